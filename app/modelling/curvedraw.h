// The drawing of curve objects into the 2D view: a family for the pixel-port pass (the port's pen), a family for
// the path-based pass (a context) and a ghost family for a curve being entered (the context's stroke as the caller
// set it). Each family has a drawer per geometry; the layer drawers walk a layer's curve objects.
//
// Samples follow the curve geometry with the step flSplineDrawStep. The style is the curve's own or its layer's;
// on screen a black curve over a dark background is drawn white and a white one over a light background black
// (not when printing, flag 8, nor in paper space). Dashed line types draw every sample step as its own piece.
//
// Fitted splines are prepared on every draw. While an interactive tool runs, a pass with repeat 0 stops as soon
// as the mouse moves and remembers how many steps it drew; a pass with repeat 1 draws that many steps.
#pragma once

#include <cstdint>
#include <vector>

#include "model/model.h"
#include "platform/graphics.h"
#include "windowing/gdi.h"

struct OBJECT;

// The pixel-port family (a null port is the drawing window's).
void Curve_DrawLayer(GrafPtr port, LAYER* layer, int flags, const MODELRECT* rect);
// keepLastEnd 1: an open spline ends at the middle of its last two nodes (a curve being entered).
void Curve_SplineDraw(GrafPtr port, LAYER* layer, const OBJECT* object, int flags, const int32_t* nodes, int count,
                      int type, int keepLastEnd);
void Curve_BezierDraw(GrafPtr port, LAYER* layer, const OBJECT* object, int flags, const int32_t* nodes, int count,
                      int type);
// flat 1: the nodes' screen positions placed in the plane of the view; 0: their model positions, projected.
void Curve_FittedSplineDraw(GrafPtr port, LAYER* layer, const OBJECT* object, const int32_t* nodes, int count,
                            int type, int flat, int repeat, int flags, const MODELRECT* rect);

// The path-based family.
void Curve_DrawLayerQUARTZ(plat::Context* c, LAYER* layer, int flags, const MODELRECT* rect);
void Curve_SplineDrawQUARTZ(plat::Context* c, LAYER* layer, const OBJECT* object, int flags, const int32_t* nodes,
                            int count, int type, int keepLastEnd);
void Curve_BezierDrawQUARTZ(plat::Context* c, LAYER* layer, const OBJECT* object, int flags, const int32_t* nodes,
                            int count, int type);
void Curve_FittedSplineDrawQUARTZ(plat::Context* c, LAYER* layer, const OBJECT* object, const int32_t* nodes,
                                  int count, int type, int flat, int repeat, int flags, const MODELRECT* rect);

// The ghost family: screen positions of the listed nodes (fitted splines with the default tension); dashed
// {2, 8} when the layer's line type is not solid.
void Curve_SplineDrawGhost(plat::Context* c, const LAYER* layer, const int32_t* nodes, int count, int type,
                           int keepLastEnd);
void Curve_BezierDrawGhost(plat::Context* c, const LAYER* layer, const int32_t* nodes, int count, int type);
void Curve_FittedSplineDrawGhost(plat::Context* c, LAYER* layer, const int32_t* nodes, int count, int type,
                                 int flat, int repeat, int flags, const MODELRECT* rect);

// The same from the curve's nodes themselves (the ghost figures add the mouse's point to them).
void Curve_SplineGhostNodes(plat::Context* c, bool dashed, const std::vector<NODE>& nodes, int type, int keepLastEnd);
void Curve_BezierGhostNodes(plat::Context* c, bool dashed, const std::vector<NODE>& nodes);
void Curve_FittedGhostNodes(plat::Context* c, bool dashed, const std::vector<NODE>& nodes, int type, int flat,
                            int repeat, int flags, const MODELRECT* rect);

// The nodes of a list of a layer, in list order; false when an index is outside the layer.
bool Curve_NodesOf(const LAYER* layer, const int32_t* list, int count, std::vector<NODE>* out);
// The points of a fitted spline's nodes as the drawers place them: screen positions in the plane of the view
// (flat) or model positions.
XYZ Curve_FlatPoint(const NODE& node);
