// The drawing dispatch: DRAW_Draw chooses the display-engine path, the path-based pass or the pixel-port pass by
// the point of view's render type and the preferences, and the pixel-port pass paints a view in its fixed order:
// background, paper sheet or grid and axes, horizon, the wire pass over the layers by number, the facet pass in
// priority order, the dimensions, and the end-of-paint marks.
//
// The drawers of each kind of element (vectors, nodes, curves, meshes, dimensions, facets, grids, axes, the
// path-based pass itself) belong to the modules that draw them; they put themselves into drawPass, and the
// dispatch calls the ones that are there.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "panels/grid.h"
#include "windowing/gdi.h"

// Drawing flags of every 2D drawer.
enum : int {
    DRAWF_SCREEN = 1,       // screen paint of a view window
    DRAWF_SKETCH = 4,       // quick sketch (stamp navigator)
    DRAWF_PRINT = 8,        // printing or an off-screen page
    DRAWF_NOMARKS = 0x20,   // no end-of-paint marks
    DRAWF_PREVIEW = 0x40,   // no selection highlight after the path-based pass
    DRAWF_NOSELECTION = 0x80,
};

struct DRAWPASS {
    // Whole passes.
    void (*drawQuartz)(HWND window, GrafPtr port, const MODELRECT* paintRect, int flags,
                       const MODELRECT* clientRect) = nullptr;
    // The display engine's frame; answers 1 when it drew (the engine is running).
    int (*drawEngine)(HWND window, GrafPtr port, const MODELRECT* paintRect, int flags,
                      const MODELRECT* clientRect) = nullptr;
    // Elements of the pixel-port pass.
    void (*paperSheet)(GrafPtr port) = nullptr;
    // Paper space: a double click on a view of the sheet, and the wheel over the current view (f the zoom factor,
    // step the wheel's notches); each answers true when it took the event.
    bool (*paperViewClick)(int x, int y, uint32_t modifiers) = nullptr;
    bool (*paperViewWheel)(float f, int step, int x, int y, uint32_t modifiers) = nullptr;
    // Paper space: a plain click (no tool, no drag) on a view's picture or frame makes that view current.
    bool (*paperViewPick)(int x, int y) = nullptr;
    // Paper space: whether a point lies in the current view; a pan started there moves that view's document (by
    // the pixels of each move), and a zoom rectangle drawn from there zooms the document to it.
    bool (*paperViewHit)(int x, int y) = nullptr;
    void (*paperViewPan)(int dx, int dy) = nullptr;
    void (*paperViewZoomBox)(const MODELRECT* rect) = nullptr;
    void (*grid)(plat::Context* c, const MODELRECT* paintRect, const MODELRECT* clientRect) = nullptr;
    void (*axes)(plat::Context* c, const MODELRECT* clientRect) = nullptr;
    void (*planeTriad)(plat::Context* c) = nullptr;
    void (*rayXLineLayer)(GrafPtr port, LAYER* layer, int flags, const MODELRECT* rect) = nullptr;
    void (*vectorLayer)(GrafPtr port, LAYER* layer, int flags, const MODELRECT* rect) = nullptr;
    void (*nodeLayer)(GrafPtr port, LAYER* layer, int flags, const MODELRECT* rect) = nullptr;
    void (*nodeNumbers)(GrafPtr port, LAYER* layer, int flags, const MODELRECT* rect) = nullptr;
    void (*curveLayer)(GrafPtr port, LAYER* layer, int flags, const MODELRECT* rect) = nullptr;
    void (*meshLayer)(GrafPtr port, LAYER* layer, int flags, const MODELRECT* rect) = nullptr;
    void (*cotationLayer)(GrafPtr port, LAYER* layer, int flags, const MODELRECT* paintRect,
                          const MODELRECT* clientRect) = nullptr;
    void (*cotationInvalidate)(LAYER* layer) = nullptr;
    void (*facetFlags)(LAYER* layer) = nullptr;  // virtual-edge and single-edge marks of a layer whose facets changed
    // Builds and orders the priority list; 0 ends the draw (nothing to order, failure, stop).
    int (*initPriority)(HWND window, GrafPtr port, int flags, const MODELRECT* clientRect) = nullptr;
    // Draws the facets in list order; 0 when the user stopped.
    int (*facetPriority)(GrafPtr port, const MODELRECT* paintRect, const MODELRECT* clientRect, int flags) = nullptr;
    // End-of-paint marks.
    void (*gridCursor)(GrafPtr port) = nullptr;
    void (*reticule)(int mode) = nullptr;
    void (*splineGhost)(GrafPtr port) = nullptr;
    // The relief image shown in place of the view while the relief window keeps one; 1 when it drew.
    bool (*reliefImage)(GrafPtr port, const MODELRECT* clientRect) = nullptr;
};
extern DRAWPASS drawPass;

// The state the pass reads.
extern uint8_t bUseFastDraw;
extern uint8_t bPaperSpaceActive;  // the layout editor's paper space is shown
extern uint8_t bMeshesShown;
extern uint8_t bComputeAllDimHandles;
extern uint8_t bGhost, bGhostOnscreen;
extern double nanoSecs0;  // the last draw's duration

void DRAW_Draw(HWND window, GrafPtr port, const MODELRECT* paintRect, int flags, const MODELRECT* clientRect);
void DRAW_DrawQUICKDRAW(HWND window, GrafPtr port, const MODELRECT* paintRect, int flags, const MODELRECT* clientRect);
// The user layers in increasing order of their numbers, ties to the first slot.
int DRAW_LayersByNumber(LAYER** out, int capacity);
// The horizon of the view in the pixel port: none in the top and bottom views, a polygon at the horizon in the
// camera view, a line through the projected origin elsewhere.
void DRAW_DrawHorizon(const MODELRECT* clientRect);
