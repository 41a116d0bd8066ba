// What the screen shows of the drawing window, for the benches that time an open to its picture.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "screenwatch.h"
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
