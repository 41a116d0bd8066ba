/*
 * Computes bounding boxes of layers in model space (extrema) and on screen (screenBox), then joins
 * them into boxes for the model, the layers in scope or the selection. The per-layer functions
 * store their result in the LAYER, and the model and group unions read those stored boxes, so the
 * layers must be recalculated after nodes move and before a union is asked for. The selection
 * functions read the nodes directly instead. When nothing contributes, the model-space unions fill
 * in a box made from the grid and return 0.
 */
#include "view/extrema.h"

#include <cfloat>
#include <cmath>
#include <climits>
#include <initializer_list>

#include "drawing/drawwin.h"
#include "meshlib/nusko.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "panels/grid.h"
#include "sculpt/meshbridge.h"
#include "view/projection.h"
#include "view/selection.h"
#include "model/xmath.h"

MODELEXTREMA globalModelExtrema = {};

namespace {

// The largest finite float, used as the starting bound of an empty box. An ImagePlaces whose minX
// still equals it is taken to have received no place.
constexpr float kBig = 3.4028235e38f;

// INT_MAX in the first entry alone marks a layer without a screen box; the other three entries may
// then be left over from earlier.
bool hasScreenBox(const LAYER* l) { return l->screenBox[0] != INT_MAX; }
bool coneOut(const LAYER* l) { return (l->wFlags & LAYER_VIEWCONEMASK) == LAYER_VIEWCONE_OUT; }
// The ghost slot counts as in scope without asking LAY_Ok. Callers test the slot's pointer for
// null themselves.
bool inScope(int slot)
{
    return slot == LAYER_SLOT_GHOST || LAY_Ok(pLayer[slot]);
}

void startUnion(MODELEXTREMA* e)
{
    // The box starts inside out, so the first point or box added replaces both bounds of an axis.
    // Sizes and centres stay unset until Model_ExtremaFinish.
    e->xMax = e->yMax = e->zMax = -kBig;
    e->xMin = e->yMin = e->zMin = kBig;
}

void widenBy(MODELEXTREMA* e, const MODELEXTREMA& b)
{
    if (b.xMax > e->xMax) e->xMax = b.xMax;
    if (b.yMax > e->yMax) e->yMax = b.yMax;
    if (b.zMax > e->zMax) e->zMax = b.zMax;
    if (b.xMin < e->xMin) e->xMin = b.xMin;
    if (b.yMin < e->yMin) e->yMin = b.yMin;
    if (b.zMin < e->zMin) e->zMin = b.zMin;
}

void widenPoint(MODELEXTREMA* e, float x, float y, float z)
{
    // Both bounds are tested independently, with no else, because the first point after startUnion
    // has to become the maximum and the minimum at once.
    if (x > e->xMax) e->xMax = x;
    if (x < e->xMin) e->xMin = x;
    if (y > e->yMax) e->yMax = y;
    if (y < e->yMin) e->yMin = y;
    if (z > e->zMax) e->zMax = z;
    if (z < e->zMin) e->zMin = z;
}

void gridBox(MODELEXTREMA* e)
{
    e->xMin = flGridOrg[0];
    e->yMin = flGridOrg[1];
    e->zMin = flGridOrg[2];
    e->xMax = flGridOrg[0] + flGridSize[0];
    e->yMax = flGridOrg[1] + flGridSize[1];
    e->zMax = flGridOrg[2] + flGridSize[2];
    Model_ExtremaFinish(e);
}

// Picks the plane, always 0 to 2 because the result indexes flThirdCote. With iLastShow 7 it is 1;
// with iLastShow 5 it is iLastLastShow, or 0 if that is out of range.
int planeIndex()
{
    switch (iLastShow) {
    case 1: case 6: return 0;
    case 2: case 7: return 1;
    case 3: case 8: return 2;
    default: return (iLastLastShow >= 0 && iLastLastShow < 3) ? iLastLastShow : 0;
    }
}

float* axisMax(MODELEXTREMA* e, int a) { return a == 0 ? &e->xMax : a == 1 ? &e->yMax : &e->zMax; }
float* axisMin(MODELEXTREMA* e, int a) { return a == 0 ? &e->xMin : a == 1 ? &e->yMin : &e->zMin; }

// Gives a flat box, with no thickness along ZZ. The polar grid extends both ways from its origin,
// the other only upwards: origin 10 with radius 50 spans -40 to 60, origin 10 with size 50 spans
// 10 to 60.
void planeGridBox(MODELEXTREMA* e)
{
    int p = planeIndex();
    for (int a : {XX, YY}) {
        if (bUsePolarGrid) {
            *axisMin(e, a) = flGridOrg[a] - flGridRadius;
            *axisMax(e, a) = flGridOrg[a] + flGridRadius;
        } else {
            *axisMin(e, a) = flGridOrg[a];
            *axisMax(e, a) = flGridOrg[a] + flGridSize[a];
        }
    }
    *axisMin(e, ZZ) = *axisMax(e, ZZ) = flThirdCote[p];
    Model_ExtremaFinish(e);
}


// The ghost working layer's facets' nodes, their flag bit ignored.
void addGhostFacets(const LAYER* l, ImagePlaces& box)
{
    for (int f = 0; f < l->iNbFacet; ++f) {
        const FACET* facet = &l->pFacet[f];
        // A facet without node words counts as having no nodes. The mask strips the bits that are
        // not part of the index, and an index beyond the node list is skipped.
        const uint32_t* words = FACET_NodeWords(facet);
        int n = words ? FACET_NodeCount(facet) : 0;
        for (int k = 0; k < n; ++k) {
            uint32_t idx = words[k] & NODEWORD_INDEX;
            if (int(idx) < l->iNbNode)
                box.add(l->pNode[idx].xs, l->pNode[idx].ys);
        }
    }
}

void addSegments(const LAYER* l, ImagePlaces& box)
{
    // Segments are stored as five floats each; the first four are the two end places, and the
    // fifth is not needed here.
    for (int s = 0; s < l->iNbClipSeg; ++s) {
        const float* seg = l->pClipSeg + 5 * s;
        box.add(seg[0], seg[1]);
        box.add(seg[2], seg[3]);
    }
}

void addDrawnNodesAndSegments(const LAYER* l, ImagePlaces& box)
{
    for (int i = 0; i < l->iNbNode; ++i)
        if (!(l->pNode[i].bFlags & NODE_NOTDRAWN))
            box.add(l->pNode[i].xs, l->pNode[i].ys);
    addSegments(l, box);
}

// The layer's screen box of the places gathered: none when there is none.
void setScreenBox(LAYER* layer, const ImagePlaces& box)
{
    if (box.minX == kBig) {
        layer->screenBox[0] = INT_MAX;
        return;
    }
    // The order is min x, max x, min y, max y, which differs from the left, top, right, bottom
    // order widenRect takes.
    layer->screenBox[0] = Math_ClampToInt(box.minX);
    layer->screenBox[1] = Math_ClampToInt(box.maxX);
    layer->screenBox[2] = Math_ClampToInt(box.minY);
    layer->screenBox[3] = Math_ClampToInt(box.maxY);
}

// Compares in int and clamps only when storing, so a right edge of 40000 is kept as 32767 instead
// of wrapping to a negative value.
void widenRect(MODELRECT* r, int left, int top, int right, int bottom)
{
    if (left < r->left) r->left = Math_ClampToInt16(left);
    if (top < r->top) r->top = Math_ClampToInt16(top);
    if (right > r->right) r->right = Math_ClampToInt16(right);
    if (bottom > r->bottom) r->bottom = Math_ClampToInt16(bottom);
}

}  // namespace

// Derives sizes and centres from the bounds, so it has to run again after any later widening.
void Model_ExtremaFinish(MODELEXTREMA* e)
{
    e->xSize = e->xMax - e->xMin;
    e->ySize = e->yMax - e->yMin;
    e->zSize = e->zMax - e->zMin;
    e->xCenter = (e->xMin + e->xMax) * 0.5f;
    e->yCenter = (e->yMin + e->yMax) * 0.5f;
    e->zCenter = (e->zMin + e->zMax) * 0.5f;
}

// With meshFlag, widened by the box of the mesh library's last level (a tool's live result).
void Model_CalculLayerGeometryExtrema(LAYER* layer, unsigned char meshFlag)
{
    // A layer without nodes keeps its old extrema; the unions skip such layers, so the stale box
    // is not read there.
    if (!layer || layer->iNbNode <= 0)
        return;
    Node_CalculCoordListExtrema(layer->pNode, layer->iNbNode, &layer->extrema);
    float lo[3], hi[3];
    const int32_t levels = NkGetLevelCount();
    // Levels count from 0, so with 3 levels the last is 2. The lo <= hi test rejects an empty,
    // inverted box.
    if (meshFlag && levels > 0 && NkGetMeshBoundingBox(uint32_t(levels - 1), lo, hi) && lo[0] <= hi[0]) {
        widenPoint(&layer->extrema, lo[0], lo[1], lo[2]);
        widenPoint(&layer->extrema, hi[0], hi[1], hi[2]);
        Model_ExtremaFinish(&layer->extrema);
    }
}

void Model_CalculLayerImageExtrema(LAYER* layer)
{
    // A layer outside the view cone keeps its previous screenBox, so readers must test coneOut
    // before using it.
    if (!layer || layer->iNbNode <= 0 || coneOut(layer))
        return;
    ImagePlaces box;
    // The ghost layer is measured by its facets' nodes, drawn or not. Without facets it gets no
    // screen box, even if it has nodes.
    if (pLayer && layer == pLayer[LAYER_SLOT_GHOST]) {
        if (layer->iNbFacet == 0) {
            layer->screenBox[0] = INT_MAX;
            return;
        }
        addGhostFacets(layer, box);
    } else {
        addDrawnNodesAndSegments(layer, box);
    }
    setScreenBox(layer, box);
}

void Model_SetLayerImageExtrema(LAYER* layer, ImagePlaces drawnNodes)
{
    if (!layer || layer->iNbNode <= 0 || coneOut(layer))
        return;
    // For a caller that has already gathered the places of the drawn nodes, which saves a second
    // pass over them. The parameter is a copy, so adding the segments leaves the caller's box
    // unchanged.
    addSegments(layer, drawnNodes);
    setScreenBox(layer, drawnNodes);
}

void Model_CalculLayerExtrema(LAYER* layer)
{
    Model_CalculLayerGeometryExtrema(layer, 0);
    Model_CalculLayerImageExtrema(layer);
}

void Model_CalculAllLayerGeometryExtrema()
{
    if (!pLayer)
        return;
    for (int s = 0; s <= iLastLayer; ++s)
        if (pLayer[s] && pLayer[s]->iNbNode > 0 && inScope(s))
            Model_CalculLayerGeometryExtrema(pLayer[s], 0);
}

void Model_CalculAllLayerImageExtrema()
{
    if (!pLayer)
        return;
    for (int s = 0; s <= iLastLayer; ++s)
        if (pLayer[s] && pLayer[s]->iNbNode > 0 && inScope(s))
            Model_CalculLayerImageExtrema(pLayer[s]);
}

int Model_CalculModelExtrema(MODELEXTREMA* out)
{
    MODELEXTREMA e;
    startUnion(&e);
    bool any = false;
    for (int s = 0; pLayer && s <= iLastLayer; ++s) {
        // Layers out of scope are included here, unlike in Model_CalculGroupExtrema.
        if (!pLayer[s] || pLayer[s]->iNbNode <= 0)
            continue;
        widenBy(&e, pLayer[s]->extrema);
        any = true;
    }
    if (!any) {
        gridBox(out);
        return 0;
    }
    Model_ExtremaFinish(&e);
    *out = e;
    return 1;
}

int Model_CalculGroupExtrema(MODELEXTREMA* out)
{
    MODELEXTREMA e;
    startUnion(&e);
    bool any = false;
    for (int s = 0; pLayer && s <= iLastLayer; ++s) {
        if (!pLayer[s] || pLayer[s]->iNbNode <= 0 || !inScope(s))
            continue;
        widenBy(&e, pLayer[s]->extrema);
        any = true;
    }
    // A tool's preview (the push and pipe tools' result before it is written) is part of what is shown.
    float lo[3], hi[3];
    if (MESH_PreviewBox(lo, hi)) {
        widenPoint(&e, lo[0], lo[1], lo[2]);
        widenPoint(&e, hi[0], hi[1], hi[2]);
        // A preview alone is enough to avoid the grid fallback, even when no layer is in scope.
        any = true;
    }
    if (!any) {
        planeGridBox(out);
        return 0;
    }
    Model_ExtremaFinish(&e);
    *out = e;
    return 1;
}

int Model_CalculSelectionExtrema(MODELEXTREMA* out)
{
    MODELEXTREMA e;
    startUnion(&e);
    int visited = 0;
    for (int s = 0; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbNode <= 0 || l->selNode.iNb <= 0 || !l->selNode.pList || !inScope(s))
            continue;
        for (int i = 0; i < l->selNode.iNb; ++i) {
            int n = l->selNode.pList[i];
            // Selection entries outside the node list are skipped. If none remains valid, visited
            // stays 0 and the grid box is returned.
            if (n < 0 || n >= l->iNbNode)
                continue;
            widenPoint(&e, l->pNode[n].x, l->pNode[n].y, l->pNode[n].z);
            ++visited;
        }
    }
    if (!visited) {
        gridBox(out);
        return 0;
    }
    Model_ExtremaFinish(&e);
    *out = e;
    return 1;
}

int Model_CalculSelectionImageExtrema(MODELRECT* out)
{
    ImagePlaces box;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbNode <= 0 || coneOut(l) || !LAY_Ok(l) || !l->selNode.pList)
            continue;
        for (int i = 0; i < l->selNode.iNb; ++i) {
            int n = l->selNode.pList[i];
            if (n >= 0 && n < l->iNbNode && !(l->pNode[n].bFlags & NODE_NOTDRAWN))
                box.add(l->pNode[n].xs, l->pNode[n].ys);
        }
    }
    // With no drawn selected node, out is left untouched, so the caller must check the result
    // before reading it.
    if (box.minX == kBig)
        return 0;
    out->top = Math_ClampToInt16(box.minY);
    out->left = Math_ClampToInt16(box.minX);
    out->bottom = Math_ClampToInt16(box.maxY);
    out->right = Math_ClampToInt16(box.maxX);
    return 1;
}

int Model_GetGroupImageExtrema(MODELRECT* out)
{
    // Starts inverted at the 16-bit limits. If nothing is added, out keeps these values, and
    // Model_CalculGroupImageExtrema relies on that to go on widening it.
    out->left = out->top = 32767;
    out->right = out->bottom = -32768;
    int any = 0;
    for (int s = 0; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbNode <= 0 || coneOut(l) || !hasScreenBox(l) || !inScope(s))
            continue;
        widenRect(out, l->screenBox[0], l->screenBox[2], l->screenBox[1], l->screenBox[3]);
        any = 1;
    }
    // A tool's preview: the corners of its box where the view shows them.
    float lo[3], hi[3];
    if (MESH_PreviewBox(lo, hi))
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose the corner: i = 5 takes hi x, lo y, hi z. The last
            // two entries receive the projected screen x and y.
            float c[5] = {(i & 1) ? hi[0] : lo[0], (i & 2) ? hi[1] : lo[1], (i & 4) ? hi[2] : lo[2], 0, 0};
            Model_GetScreenCoord(c, nullptr, &rectDrawWin);
            // A corner without a finite projection is dropped before the conversion to int, where
            // it would distort the rectangle.
            if (!std::isfinite(c[3]) || !std::isfinite(c[4]))
                continue;
            const int x = Math_ClampToInt(c[3]), y = Math_ClampToInt(c[4]);
            widenRect(out, x, y, x, y);
            any = 1;
        }
    return any;
}

int Model_CalculGroupImageExtrema(MODELRECT* out, const MODELRECT* viewRect)
{
    // The failed call leaves out as an inverted rectangle, so the grid corners below can widen it
    // directly. The 0 returned at the end means the rectangle shows the grid, not that it is
    // empty.
    if (Model_GetGroupImageExtrema(out))
        return 1;
    // No layer: the plane grid's corners as they project in this view.
    int p = planeIndex();
    for (int i = 0; i < 4; ++i) {
        float c[5] = {0, 0, 0, 0, 0};
        c[XX] = flGridOrg[XX] + ((i & 1) ? flGridSize[XX] : 0.0f);
        c[YY] = flGridOrg[YY] + ((i & 2) ? flGridSize[YY] : 0.0f);
        c[ZZ] = flThirdCote[p];
        Model_GetScreenCoord(c, nullptr, viewRect);
        int x = Math_ClampToInt(c[3]), y = Math_ClampToInt(c[4]);
        widenRect(out, x, y, x, y);
    }
    return 0;
}

int Model_CalculGroupImageFloatExtrema(float* minX, float* minY, float* maxX, float* maxY)
{
    // Gathers the node places again rather than joining the screenBox values, since those are
    // whole numbers and the fractions would be lost. The stored box only decides whether a layer
    // takes part.
    ImagePlaces box;
    for (int s = 0; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbNode <= 0 || coneOut(l) || !hasScreenBox(l) || !inScope(s))
            continue;
        if (s == LAYER_SLOT_GHOST)
            addGhostFacets(l, box);
        addDrawnNodesAndSegments(l, box);
    }
    *minX = box.minX;
    *minY = box.minY;
    *maxX = box.maxX;
    *maxY = box.maxY;
    // The four outputs are written even when this is false, and then hold the bounds of an empty
    // box.
    return box.minX != kBig;
}

void Model_GetEntityCounts(int* nodes, int* vectors, int* facets, int* curves, int* objects, int* dimensions)
{
    *nodes = *vectors = *facets = *curves = *objects = *dimensions = 0;
    // Layers count whether or not LAY_Ok accepts them, but slots below iFirstLayer are left out.
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l)
            continue;
        *nodes += l->iNbNode;
        *vectors += l->iNbVector;
        *facets += l->iNbFacet;
        *objects += l->iNbObject;
        *dimensions += l->iNbCotation;
        // Curves are a subset of the objects: a layer with 5 objects, 2 of them curves, adds 5 to
        // objects and 2 to curves.
        for (int o = 0; o < l->iNbObject; ++o)
            if (DRAWTYPE_IsCurve(l->pObject[o].iDrawType))
                ++*curves;
    }
}
