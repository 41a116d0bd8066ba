// The small geometric services under the 2D drawing: a screen segment cut to a rectangle (float form; the integer
// form is in clipline.h), a line extended across the drawing window, a point against a rectangle, a layer's screen
// box widened by a node, and the segments between two model points projected, clipped and drawn.
#pragma once

#include "model/model.h"
#include "platform/graphics.h"

// Cuts the segment to the rectangle in place, edges included; 1 when a part of it is inside, else 0 (untouched).
int DRAW_ClipLineByRectFloat(const MODELRECT* rect, float* x0, float* y0, float* x1, float* y1);
// The line through the two points across the drawing window (rectDrawWin); 0 only for two equal points.
int DRAW_ClipLine(int x0, int y0, int x1, int y1, int* ox0, int* oy0, int* ox1, int* oy1);
// 1 when left <= x <= right and top <= y <= bottom.
int DRAW_PointInRectFloat(const MODELRECT* rect, float x, float y);
// Widens the layer's screen box by the node's screen position, each coordinate rounded.
void DRAW_UpdateLayerImageExtrema(LAYER* layer, const NODE* node);

// The segment between two model points (NODE records, screen positions written back) for the current view:
// projected, cut by the view pyramid outside the orthographic views, and added to the context's path.
void Draw_DrawLocalVectorClippedQUARTZ(plat::Context* c, NODE* a, NODE* b, int reserved, const MODELRECT* view);
// The same drawn into the current port, or by the fast pixel lines when they are on, cut to the view rectangle.
void DRAW_DrawLocalVectorClipped(int reserved, NODE* a, NODE* b, int reserved2, const MODELRECT* view);
