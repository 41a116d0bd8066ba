// What the screen shows of the drawing window, for the benches that time an open to its picture.
#pragma once

#include <algorithm>
#include <cstdint>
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

}  // namespace bench
