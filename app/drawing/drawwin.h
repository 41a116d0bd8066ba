// The drawing window as the view code sees it: its window, its client rectangle, the last mouse position,
// the repaint request and the perspective pick onto the working plane.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "windowing/window.h"

extern HWND hwndDraw;
extern MODELRECT rectDrawWin;

// The drawing window's mouse record: the last mouse position in window pixels.
struct MOUSEINFO {
    float xs, ys;
};
extern MOUSEINFO mouse;

// The snap (match) settings the view code reads.
struct MATCHINFO {
    int32_t iAperture;          // pixels within which a point picks a node or a segment
    uint8_t bNodeLayerOption;   // 0 any layer, 1 only the current layer, other values none
    uint8_t bConstructionLines; // 1: rays and infinite lines of vectors are shown
};
extern MATCHINFO match;

// RedrawWindow flags: 1 erase at once with the overlay, 4 invalidate, 8 update at once, 16 drop the retained
// rubber bands; 2 has no effect.
enum : int {
    RDW_ERASENOW = 1,
    RDW_INVALIDATE = 4,
    RDW_UPDATENOW = 8,
    RDW_DROPGHOSTS = 16,
};
void RedrawWindow(HWND window, const MODELRECT* rect, int unused, int flags);

// The model point where the view ray through a screen point (relative to the window centre) meets the
// working plane of the current plane index at its third coordinate.
void DRAW_GetXYZ_Pers(float sx, float sy, float out[3]);
// Before a paint: every layer's paint state, 0 not painted, 1 its screen box crosses the area, 2 wholly inside.
void LAY_InitNeedPaint(const MODELRECT* area);

// Asks the drawing window to evaluate the snap state again at the mouse.
void DRAW_ResetMatchSystem();
