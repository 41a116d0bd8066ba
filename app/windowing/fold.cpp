#include "windowing/fold.h"

#include "platform/frames.h"

bool UTIL_IsNarrowed(HWND window) {
    int32_t narrowed = 0;
    return window && plat::GetWindowProperty(window, kXWKR, kPropCollapsed, &narrowed, sizeof narrowed) &&
           narrowed == 1;
}

// The content's place and size as the frame's are taken: the frame's sides are what it has beyond the content
// (the height is the content's, which the window manager's folding leaves alone).
void UTIL_NarrowWindow(HWND window, CGRect* full, bool resizable) {
    if (!window) return;
    const plat::Rect c = plat::GetWindowContentBounds(window), f = plat::GetWindowFrameBounds(window);
    *full = CGRect{double(c.left), double(c.top), double(c.width()), double(c.height())};
    const int width = kFoldedWidth - (f.width() - c.width());
    const int left = c.left + (c.width() - width) / 2;
    plat::SetWindowResizable(window, true);
    plat::SetWindowContentBounds(window, plat::Rect{left, c.top, left + width, c.bottom});
    plat::SetWindowResizable(window, resizable);
    const int32_t one = 1;
    plat::SetWindowProperty(window, kXWKR, kPropCollapsed, &one, sizeof one);
}

void UTIL_WidenWindow(HWND window, const CGRect& full, bool resizable) {
    if (!window) return;
    const plat::Rect c = plat::GetWindowContentBounds(window);
    const int left = c.left + (c.width() - int(full.width)) / 2;
    plat::SetWindowResizable(window, true);
    plat::SetWindowContentBounds(window, plat::Rect{left, c.top, left + int(full.width), c.top + int(full.height)});
    plat::SetWindowResizable(window, resizable);
    const int32_t zero = 0;
    plat::SetWindowProperty(window, kXWKR, kPropCollapsed, &zero, sizeof zero);
}
