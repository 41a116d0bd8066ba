// A rectangle of the screen watched through an X connection of the bench's own, for the benches that time what
// reaches the screen.
#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace bench {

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
    ~ScreenWatch()
    {
        Stop();
        if (c_) xcb_disconnect(c_);
    }
    // A rectangle of the screen of any kind with left, top, width() and height().
    template <class R>
    explicit ScreenWatch(const R& r) : ScreenWatch(r.left, r.top, r.width(), r.height())
    {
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

    // A digest of the picture seen last (0 before any).
    uint64_t Current()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_.empty() ? 0 : seen_.back().second;
    }
    // The first moment after `after` at which the screen showed something else than `picture` (none: the epoch).
    std::chrono::steady_clock::time_point FirstOtherThan(uint64_t picture, std::chrono::steady_clock::time_point after)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < seen_.size(); ++i) {
            // A picture noted before `after` counts from `after` on if it was still shown then.
            const bool stillShown = i + 1 == seen_.size() || seen_[i + 1].first > after;
            if (seen_[i].second != picture && (seen_[i].first > after || stillShown))
                return std::max(seen_[i].first, after);
        }
        return {};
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

}  // namespace bench
