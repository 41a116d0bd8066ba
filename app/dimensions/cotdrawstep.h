// What the type branches of the dimension drawing loop share with it: the state of one layer drawing and the
// pen, segment and projection rules of the loop, for the branches drawn in their own files.
#pragma once

#include "dimensions/cotdraw.h"

// The state of one layer drawing.
struct COTDRAWSTATE {
    plat::Context* c = nullptr;
    LAYER* layer = nullptr;
    int flags = 0;
    bool paper = false;       // printing or print preview
    float ratio = 1;          // the view-scale ratio of the flags
    const MODELRECT* clip = nullptr;
    const MODELRECT* view = nullptr;
    int penWidth = 1;         // pixels, from the last pen setup
    // The measures of the last area drawn in this call (an area of a layer that is not painted shows them).
    double areaValue = 0;
    float areaProjected = 0;
};

// The pen setup: width in pixels, the colour of the pen's palette index turned to stay visible on screen.
void CotDraw_SetPen(COTDRAWSTATE& s, const E_PEN& pen);
// A segment in line type t (0 none, 1 solid, n >= 2 the dash pattern n - 2), solid ends rounded or truncated.
void CotDraw_Segment(COTDRAWSTATE& s, int type, float x1, float y1, float x2, float y2, bool truncateEnds);
// The text of a dimension anchored at its first node: moved by a one-point designator or drawn at the end of a
// leader of two or more points, then by the text offset; measure and second are the values the text shows.
void CotDraw_TextAtFirstNode(COTDRAWSTATE& s, COTATION* d, const CDS& st, double measure, float second);

// Marks each edge k of the layer's area dimensions (node k to node k + 1; not the closing one) with the no-vector
// bit when no vector of the layer joins its nodes, and clears it when one does. False when a node index lies past
// the layer's nodes or the edge table cannot be built.
bool Cotation_SetLayerVirtualFlag(LAYER* layer);

// The area branch: fill, vector hatch, outline and text of an area dimension (st is the loop's style copy).
void Cotation_DrawAreaDimension(COTDRAWSTATE& s, COTATION* d, CDS& st);

// Adds the closed loop of the nodes' screen positions to the context's current path. With the bounds of a port
// whose y grows upwards, every y becomes (bottom - top) - y; with null the screen positions are used as they are.
namespace plat {
struct Rect;
}
void Cotation_MakePathFromPoly(plat::Context* c, const LAYER* layer, int count, const int32_t* nodes,
                               const plat::Rect* upwardBounds);
