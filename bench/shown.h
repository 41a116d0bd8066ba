// What the screen shows of the drawing window, for the benches that time an open to its picture.
#pragma once

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#include "drawing/drawwin.h"
#include "platform/events.h"
#include "platform/system.h"
#include "platform/windows.h"

namespace bench {

// The middle of the drawing window as the screen shows it.
inline std::vector<uint8_t> ShownMiddle()
{
    const plat::Rect r = plat::GetWindowContentBounds(hwndDraw);
    const int w = std::min(200, r.width()), h = std::min(200, r.height());
    const int x = r.left + (r.width() - w) / 2, y = r.top + (r.height() - h) / 2;
    return plat::GrabScreenRectRGBA(plat::Rect{x, y, x + w, y + h}, nullptr, nullptr);
}

// Runs the loop until the screen shows something else than `before` in the drawing window (at most 20 s).
inline bool WaitForShownChange(const std::vector<uint8_t>& before)
{
    const double end = plat::MonotonicSeconds() + 20;
    while (plat::MonotonicSeconds() < end) {
        plat::ProcessPendingEvents();
        if (ShownMiddle() != before)
            return true;
    }
    return false;
}

// The moment the X server shows the picture the drawing window comes to, watched through a connection of its own on
// a thread of its own, whatever the program's loop does meanwhile: a picture sent to the server is seen when the
// server has it, not when the program's loop next lets the bench look. The watch notes each new picture of the
// window's middle with its moment; once the loop has shown something else than before (as WaitForShownChange
// waits), the moment is that of the last picture's first showing (what the window showed on the way, such as the
// outlines of the painter's order, does not count).
class ShownChangeWatch {
public:
    ShownChangeWatch()
    {
        const plat::Rect r = plat::GetWindowContentBounds(hwndDraw);
        w_ = uint16_t(std::min(200, r.width())), h_ = uint16_t(std::min(200, r.height()));
        x_ = int16_t(r.left + (r.width() - w_) / 2), y_ = int16_t(r.top + (r.height() - h_) / 2);
        before_ = ShownMiddle();
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        note();
        thread_ = std::thread([this] {
            while (!stop_) {
                note();
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    ~ShownChangeWatch()
    {
        stop();
        if (c_) xcb_disconnect(c_);
    }
    ShownChangeWatch(const ShownChangeWatch&) = delete;
    ShownChangeWatch& operator=(const ShownChangeWatch&) = delete;
    // Runs the loop until the window shows something else than before (at most 20 s); the moment the server first
    // showed what it shows then, in *at.
    bool Wait(std::chrono::steady_clock::time_point* at)
    {
        if (!thread_.joinable()) return false;
        const bool changed = WaitForShownChange(before_);
        stop();
        note();
        if (!changed || seen_.empty()) return false;
        size_t first = seen_.size() - 1;
        while (first > 0 && seen_[first - 1].second == seen_.back().second) --first;
        *at = seen_[first].first;
        return true;
    }

private:
    void stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // The picture now, noted when it differs from the last one.
    void note()
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, x_, y_, w_, h_, ~0u), nullptr);
        if (!reply) return;
        const auto when = std::chrono::steady_clock::now();
        const uint8_t* d = xcb_get_image_data(reply);
        uint64_t h = 1469598103934665603ull;
        for (int i = 0, n = xcb_get_image_data_length(reply); i < n; ++i) h = (h ^ d[i]) * 1099511628211ull;
        std::free(reply);
        if (seen_.empty() || seen_.back().second != h) seen_.emplace_back(when, h);
    }
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    int16_t x_ = 0, y_ = 0;
    uint16_t w_ = 0, h_ = 0;
    std::vector<uint8_t> before_;
    std::vector<std::pair<std::chrono::steady_clock::time_point, uint64_t>> seen_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

}  // namespace bench
