// What the screen shows of the drawing window, for the benches that time an open to its picture.
#pragma once

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "drawing/drawwin.h"
#include "platform/events.h"
#include "platform/system.h"
#include "platform/windows.h"

namespace bench {

// The middle of the drawing window on the screen, and what the screen shows there.
inline plat::Rect ShownMiddleRect()
{
    const plat::Rect r = plat::GetWindowContentBounds(hwndDraw);
    const int w = std::min(200, r.width()), h = std::min(200, r.height());
    const int x = r.left + (r.width() - w) / 2, y = r.top + (r.height() - h) / 2;
    return plat::Rect{x, y, x + w, y + h};
}
inline std::vector<uint8_t> ShownMiddle() { return plat::GrabScreenRectRGBA(ShownMiddleRect(), nullptr, nullptr); }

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

// The pictures the X server shows in a rectangle of the screen, watched through a connection of its own on a thread
// of its own, whatever the program's loop does meanwhile: each new picture is noted with the moment it was first
// seen (a picture sent to the server is seen when the server has it, not when a loop next looks).
class ScreenWatch {
public:
    ScreenWatch(int x, int y, int w, int h)
        : x_(int16_t(x)), y_(int16_t(y)), w_(uint16_t(w)), h_(uint16_t(h))
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        Look();
        thread_ = std::thread([this] {
            while (!stop_) {
                Look();
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    explicit ScreenWatch(const plat::Rect& r) : ScreenWatch(r.left, r.top, r.width(), r.height()) {}
    ~ScreenWatch()
    {
        Stop();
        if (c_) xcb_disconnect(c_);
    }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;
    bool Watching() const { return thread_.joinable(); }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // The moment the picture shown now was first seen, and how many pictures were seen in all.
    std::chrono::steady_clock::time_point LastChange(size_t* count = nullptr)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (count) *count = seen_.size();
        return seen_.empty() ? std::chrono::steady_clock::time_point{} : seen_.back().first;
    }

    // The picture now, noted when it differs from the last one.
    void Look()
    {
        if (!c_ || xcb_connection_has_error(c_)) return;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, x_, y_, w_, h_, ~0u), nullptr);
        if (!reply) return;
        const auto when = std::chrono::steady_clock::now();
        const uint8_t* d = xcb_get_image_data(reply);
        uint64_t h = 1469598103934665603ull;
        for (int i = 0, n = xcb_get_image_data_length(reply); i < n; ++i) h = (h ^ d[i]) * 1099511628211ull;
        std::free(reply);
        std::lock_guard<std::mutex> lock(mutex_);
        if (seen_.empty() || seen_.back().second != h) seen_.emplace_back(when, h);
    }

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    int16_t x_ = 0, y_ = 0;
    uint16_t w_ = 0, h_ = 0;
    std::mutex mutex_;
    std::vector<std::pair<std::chrono::steady_clock::time_point, uint64_t>> seen_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

// The moment the X server shows the picture the drawing window comes to: once the loop has shown something else
// than before (as WaitForShownChange waits), the moment is that of the last picture's first showing (what the window
// showed on the way, such as the outlines of the painter's order, does not count).
class ShownChangeWatch {
public:
    ShownChangeWatch()
        : before_(ShownMiddle()), watch_(ShownMiddleRect())
    {
    }
    // Runs the loop until the window shows something else than before (at most 20 s); the moment the server first
    // showed what it shows then, in *at.
    bool Wait(std::chrono::steady_clock::time_point* at)
    {
        if (!watch_.Watching()) return false;
        const bool changed = WaitForShownChange(before_);
        watch_.Stop();
        watch_.Look();  // the loop's last picture
        size_t count = 0;
        *at = watch_.LastChange(&count);
        return changed && count > 0;
    }

private:
    std::vector<uint8_t> before_;
    ScreenWatch watch_;
};

}  // namespace bench
