/*
 * Finds where vectors cross a screen line or each other. Both entry points ask Math_Intersection
 * for a point, then discard it when it coincides with an end or falls outside either segment. The
 * screen test uses the projected xs, ys and gathers its hits before it changes the layer; the
 * splitting works on model x, y, z and cuts while it scans, with VEC_FLAGGED marking the vectors
 * that take part.
 */
#include "modelling/crossline.h"

#include <cmath>
#include <vector>

#include "drawing/drawwin.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "view/projection.h"
#include "view/selection.h"

namespace {
// The tolerance is absolute, in screen or model units, and does not scale with the segment's
// length.
bool near(double a, double b) { return std::fabs(a - b) < 1e-4; }
bool sameXYZ(double x, double y, double z, const NODE& n) { return near(x, n.x) && near(y, n.y) && near(z, n.z); }
bool sameXY(double x, double y, double px, double py) { return near(x, px) && near(y, py); }
// Within the segment's x range, or its y range when it is vertical; bounds included.
bool within(double x, double y, double ax, double ay, double bx, double by) {
    // One coordinate is enough because the callers pass a point already computed as an
    // intersection with the segment's line: for (0,0)-(10,5), x = 4 settles it.
    if (ax != bx) return x >= std::fmin(ax, bx) && x <= std::fmax(ax, bx);
    return y >= std::fmin(ay, by) && y <= std::fmax(ay, by);
}
}  // namespace

int Vector_HandleCrossingLine(LAYER* layer, float x1, float y1, float x2, float y2, unsigned char reportOnly,
                              unsigned char select) {
    if (!layer || iLastShow == 9 || (iLastShow == 4 && layer->pClipSeg)) return 0;
    std::vector<int> crossed;
    for (int i = 0; i < layer->iNbVector; ++i) {
        const VECTOR& v = layer->pVector[i];
        if (v.iNode1 < 0 || v.iNode2 < 0 || v.iNode1 >= layer->iNbNode || v.iNode2 >= layer->iNbNode) continue;
        const NODE &a = layer->pNode[v.iNode1], &b = layer->pNode[v.iNode2];
        float px, py, pz;
        if (!Math_Intersection(x1, y1, 0, x2, y2, 0, a.xs, a.ys, 0, b.xs, b.ys, 0, &px, &py, &pz, 0, 0)) continue;
        // A touch at an end is not a crossing, so a line drawn from a node leaves that node's
        // vectors alone.
        if (sameXY(px, py, x1, y1) || sameXY(px, py, x2, y2) || sameXY(px, py, a.xs, a.ys) ||
            sameXY(px, py, b.xs, b.ys))
            continue;
        if (!within(px, py, x1, y1, x2, y2) || !within(px, py, a.xs, a.ys, b.xs, b.ys)) continue;
        if (reportOnly) return 1;
        crossed.push_back(i);
    }
    if (crossed.empty()) return 0;
    if (select) {
        for (int i : crossed) {
            Selection_AddNode(layer, layer->pVector[i].iNode1, 0, 0, 1);
            Selection_AddNode(layer, layer->pVector[i].iNode2, 0, 0, 1);
        }
        return 1;
    }
    // The highest index goes first, so that a deletion does not shift the indexes still to come:
    // 2, 5, 9 are deleted as 9, 5, 2.
    for (auto it = crossed.rbegin(); it != crossed.rend(); ++it) Vector_DelByNum(layer, *it);
    return 1;
}

namespace {

// On the segment, judged on x, or on y when the segment is vertical in x; bounds included.
bool onSegment(double x, double y, const NODE& a, const NODE& b) { return within(x, y, a.x, a.y, b.x, b.y); }

// Vector `index` is cut at node `p`: a piece from p to its second end, in its own style and flagged, and its second
// end becomes p; the facets along the edge get p between the two ends.
void cutAt(LAYER* layer, int index, int p, const std::vector<int32_t>& facets) {
    // This is a copy, since Vector_Add may move the array and the old second end is still needed
    // once the entry is overwritten. Vector 3-8 cut at 20 becomes 3-20, with the piece 20-8.
    const VECTOR v = layer->pVector[index];
    const int piece = Vector_Add(layer, p, v.iNode2, 0, nullptr, 0, 0);
    if (piece >= 0) layer->pVector[piece].dwStyle = v.dwStyle | VEC_FLAGGED;
    layer->pVector[index].iNode2 = p;
    if (!facets.empty())
        Facet_InsertNodeInFacetList(layer, facets.data(), int(facets.size()), v.iNode1, v.iNode2, p);
}

}  // namespace

int Vector_InterMulti(unsigned char trim) {
    // The flags are set before the loop, because the loop frees the node selection they are
    // derived from.
    if (Vector_FlagBySelection(1) == 0) return 1;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (!layer || layer->selNode.iNb == 0 || LAY_IsLocked(layer) || layer->iNbVector == 0) continue;
        // Nodes from this index on are crossings made below; the trim test relies on that.
        const int firstNew = layer->iNbNode;
        Selection_Free(layer);
        std::vector<int32_t> facets(size_t(layer->iNbFacet));
        for (int f = 0; f < layer->iNbFacet; ++f) facets[size_t(f)] = f;
        // The array grows while it is scanned: the pieces appended take part.
        for (int i = 0; i < layer->iNbVector; ++i) {
            if (!(layer->pVector[i].dwStyle & VEC_FLAGGED)) continue;
            for (int j = i + 1; j < layer->iNbVector; ++j) {
                if (!(layer->pVector[j].dwStyle & VEC_FLAGGED)) continue;
                // Both are read again for each j because an earlier cut may have shortened vector
                // i; the part cut off is a vector of its own at the end of the array.
                const VECTOR vi = layer->pVector[i], vj = layer->pVector[j];
                // This also keeps the pieces of a cut from being tested against each other at
                // their common node.
                if (vi.iNode1 == vj.iNode1 || vi.iNode1 == vj.iNode2 || vi.iNode2 == vj.iNode1 || vi.iNode2 == vj.iNode2)
                    continue;
                const NODE a = layer->pNode[vi.iNode1], b = layer->pNode[vi.iNode2];
                const NODE c = layer->pNode[vj.iNode1], d = layer->pNode[vj.iNode2];
                float px, py, pz;
                if (!Math_Intersection(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, d.x, d.y, d.z, &px, &py, &pz, 0, 0.01))
                    continue;
                if (sameXYZ(px, py, pz, a) || sameXYZ(px, py, pz, b) || sameXYZ(px, py, pz, c) || sameXYZ(px, py, pz, d))
                    continue;
                if (!onSegment(px, py, a, b) || !onSegment(px, py, c, d)) continue;
                if (!Node_Add2(layer, px, py, pz, nullptr)) return 0;
                const int p = layer->iNbNode - 1;
                cutAt(layer, i, p, facets);
                cutAt(layer, j, p, facets);
            }
        }
        LAY_SetPointCount();
        // With firstNew 10, a vector 1-2 crossed at 10 and 11 is by now 1-10, 10-11 and 11-2, and
        // only the middle piece goes. A vector crossed once keeps both halves.
        if (trim && layer->iNbNode > firstNew)
            for (int k = layer->iNbVector - 1; k >= 0; --k)
                if (layer->pVector[k].iNode1 >= firstNew && layer->pVector[k].iNode2 >= firstNew) Vector_DelByNum(layer, k);
    }
    if (iSelMode == 1) Facet_CreateSelectionWithNodeSelection();
    if (trim) {
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    } else {
        Selection_Draw(-1);
    }
    return 1;
}
