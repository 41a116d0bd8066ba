// The window of one of a drawing window's overlay layers (0 to 2), read from the overlay record; null without one.
#pragma once

#include "drawing/overlay.h"

inline HWND OverlayWindow(HWND owner, int kind) {
    const OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(owner);
    if (!o) return nullptr;
    switch (kind) {
        case 0: return o->hwnd0;
        case 1: return o->hwnd1;
        case 2: return o->hwnd2;
        default: return nullptr;
    }
}
