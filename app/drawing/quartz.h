// The path-based drawing pass: one complete 2D picture of the model in a fixed order (background, paper sheet,
// grid and axes, horizon, the layers by number with their rays, vectors, nodes, curves, meshes and dimensions, the
// facets in priority order, the dimensions on top), with each layer clipped to its clipping contour when the
// point of view asks for it.
#pragma once

#include "drawing/dispatch.h"
#include "model/model.h"
#include "platform/graphics.h"
#include "windowing/gdi.h"

// The context of the pass in progress, or null between passes (the dimension and hatch drawing read it).
extern plat::Context* pQuartzContext;

// The layer drawers of the pass that belong to other modules (nodes, node numbers, curves, meshes); they put
// themselves here, and the pass calls the ones that are there.
struct QUARTZPASS {
    void (*nodeLayer)(plat::Context* c, LAYER* layer, int flags, const MODELRECT* rect) = nullptr;
    void (*nodeNumbers)(plat::Context* c, LAYER* layer, int flags, const MODELRECT* rect) = nullptr;
    void (*curveLayer)(plat::Context* c, LAYER* layer, int flags, const MODELRECT* view) = nullptr;
    void (*meshLayer)(plat::Context* c, LAYER* layer, int flags, const MODELRECT* view) = nullptr;
};
extern QUARTZPASS quartzPass;

void DRAW_DrawQUARTZ(HWND window, GrafPtr port, const MODELRECT* updateRect, int flags, const MODELRECT* view);
// Prepares a fresh context: anti-aliasing, round joins and caps, width 0.75, the 12-point label font.
void DRAW_DrawQUARTZInitContext(plat::Context* c);
// Paints the view background of the current point of view over the rectangle. Kinds 0 and 1 are painted in the
// context; the others by the pixel-port painter, for which the context is ended and begun again (the new one is
// returned).
plat::Context* DRAW_DrawBackGroundQuartz(const MODELRECT* rect, plat::Context* c, GrafPtr port);
// Narrows the clip to the layer's clipping contour (type 12 object) when the view asks for it in plain 2D.
void LAY_ClipToObjQUARTZ(plat::Context* c, LAYER* layer);
// The same for a context whose y grows upward from the given height.
void LAY_ClipToObjForDimQUARTZ(plat::Context* c, LAYER* layer, float height);
