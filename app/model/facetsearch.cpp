/*
 * Answers which facets lie under a screen point, and holds a few lookups over node loops, objects
 * and selections. The point queries share one gate for layers and one polygon test on projected
 * node positions; a facet with undrawn nodes is tested through its clipped pieces in the ghost
 * layer instead. One query returns a single hit per call and remembers it, so that repeated calls
 * step through overlapping facets. The other collects the hits into a list, which the ranked query
 * then sorts by distance from the eye. The projected positions, the ghost layer and the priority
 * list must therefore be up to date before a point query.
 */
#include "model/facetsearch.h"

#include <cstring>
#include <vector>

#include "drawing/drawwin.h"
#include "drawing/priority.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/xmath.h"
#include "modelling/polygon.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "view/selection.h"
#include "windowing/window.h"

namespace {

// The last hit of Facet_Search.
int iLastSlot = -1;
// Has meaning only while iLastSlot is not -1. Facet_Search checks it against the layer's current
// facet count before going on from it, since facets may have been removed since.
int iLastFacet = 0;

// The current layer qualifies without asking LAY_Ok; other layers need inter-layer selection
// switched on as well. A layer without facets is refused, so a qualifying layer adds at least one
// to the totals below.
bool Candidate(const LAYER* layer)
{
    if (layer->iNbFacet == 0 || (layer->wFlags & LAYER_VIEWCONEMASK) == LAYER_VIEWCONE_OUT)
        return false;
    return layer == pLayerCur || (bInterLayerSelect == 1 && LAY_Ok(layer));
}

struct SCREENPOINT {
    int h, v;
};

// The points of the hit test, sized for the largest facet looked at (a facet grown by node insertion past the
// largest size Facet_Add makes is tested all the same).
std::vector<SCREENPOINT> points;

// Whether (h, v) lies in the polygon of the facet's nodes in whole screen pixels: its bounding rectangle first,
// then the even-odd rule over the closed outline.
bool HitPolygon(const LAYER* layer, const FACET* f, int h, int v)
{
    const uint32_t* words = FACET_NodeWords(f);
    int n = words ? FACET_NodeCount(f) : 0;
    if (n < 3)
        return false;
    // The buffer only grows and is shared by every call, so entries from n onwards are left over
    // from larger facets and must not be read.
    if (static_cast<int>(points.size()) < n)
        points.resize(static_cast<size_t>(n));
    // Starts inside out, so that the first node sets all four sides.
    Rect box = {INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN};
    for (int i = 0; i < n; ++i) {
        const NODE& node = layer->pNode[words[i] & NODEWORD_INDEX];
        SCREENPOINT& p = points[static_cast<size_t>(i)];
        p.h = Math_ClampToInt(node.xs);
        p.v = Math_ClampToInt(node.ys);
        if (p.v < box.top) box.top = Math_ClampToInt16(p.v);
        if (p.h < box.left) box.left = Math_ClampToInt16(p.h);
        if (p.v > box.bottom) box.bottom = Math_ClampToInt16(p.v);
        if (p.h > box.right) box.right = Math_ClampToInt16(p.h);
    }
    Point pt;
    // The point is narrowed to 16 bits for the rectangle test, so h and v must fit that range.
    pt.h = static_cast<int16_t>(h);
    pt.v = static_cast<int16_t>(v);
    if (!PtInRect(pt, &box))
        return false;
    bool inside = false;
    // Node positions are whole numbers, so y can never equal one of them: no node is counted
    // twice, and the division below never meets a zero height. For an edge from (10, 0) to (20,
    // 10) and v = 4, y is 4.5 and the crossing lies at 14.5; h = 13 gives 13.5, which is left of
    // it and flips the state, while h = 14 gives 14.5 and does not.
    double x = h + 0.5, y = v + 0.5;   // the centre of the pixel
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const SCREENPOINT &a = points[static_cast<size_t>(i)], &b = points[static_cast<size_t>(j)];
        if ((a.v > y) != (b.v > y)) {
            double cross = a.h + (y - a.v) * (static_cast<double>(b.h) - a.h) / (static_cast<double>(b.v) - a.v);
            if (x < cross)
                inside = !inside;
        }
    }
    return inside;
}

// One undrawn node is enough. The facet's own outline is then not used for the hit test, only its
// pieces in the ghost layer.
bool Clipped(const LAYER* layer, const FACET* f)
{
    const uint32_t* words = FACET_NodeWords(f);
    int n = words ? FACET_NodeCount(f) : 0;
    for (int i = 0; i < n; ++i)
        if (layer->pNode[words[i] & NODEWORD_INDEX].bFlags & NODE_NOTDRAWN)
            return true;
    return false;
}

// Calls hit(piece) for every piece of a clipped facet in the ghost layer that contains the point.
template <typename Hit>
void ForEachHitPiece(LAYER* layer, int facet, int h, int v, Hit hit)
{
    LAYER* ghost = pLayer[LAYER_SLOT_GHOST];
    for (int e = 0; e < iNbPriority; ++e) {
        const PRIORITY& p = pPriority[e];
        // The priority list mixes layers, and the index must be checked before the ghost layer's
        // facets are read with it.
        if (p.layer != ghost || p.facet < 0 || p.facet >= ghost->iNbFacet)
            continue;
        const FACET* piece = &ghost->pFacet[p.facet];
        int32_t originFacet = 0;
        if (Facet_PieceOrigin(ghost, p.facet, &originFacet) != layer || originFacet != facet)
            continue;
        // The callback returns true to go on to the next piece and false to stop. Pieces come in
        // the order of the priority list.
        if (HitPolygon(ghost, piece, h, v) && !hit())
            return;
    }
}

bool HitFacet(LAYER* layer, int facet, int h, int v)
{
    const FACET* f = &layer->pFacet[facet];
    if (!Clipped(layer, f))
        return HitPolygon(layer, f, h, v);
    bool found = false;
    ForEachHitPiece(layer, facet, h, v, [&] {
        found = true;
        // One piece under the point settles the question, so the walk ends here.
        return false;
    });
    return found;
}

}  // namespace

// Returns 1 and the next facet under the point in cyclic order, or 0 with the outputs untouched.
// The search starts just after the last hit and examines each candidate facet once, so the last
// hit comes up again only when nothing else matches: with five facets in one layer and a last hit
// of 2, the order is 3, 4, 0, 1, 2.
int Facet_Search(int h, int v, int* outSlot, int* outFacet)
{
    int total = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        if (Candidate(pLayer[s]))
            total += pLayer[s]->iNbFacet;
    if (total == 0)
        return 0;
    int slot, facet;
    if (iLastSlot >= iFirstLayer && iLastSlot <= iLastLayer && Candidate(pLayer[iLastSlot]) &&
        iLastFacet < pLayer[iLastSlot]->iNbFacet) {
        slot = iLastSlot;
        facet = iLastFacet + 1;
    } else {
        iLastSlot = -1;
        slot = iFirstLayer;
        // Ends because total is above zero, so at least one slot in the range qualifies.
        while (!Candidate(pLayer[slot]))
            ++slot;
        facet = 0;
    }
    for (int examined = 0; examined < total;) {
        LAYER* layer = pLayer[slot];
        // Passing over a slot does not count as examined. The index may also start one past the
        // end, when the last hit was the layer's final facet.
        if (!Candidate(layer) || facet >= layer->iNbFacet) {
            slot = slot == iLastLayer ? iFirstLayer : slot + 1;
            facet = 0;
            continue;
        }
        ++examined;
        if (HitFacet(layer, facet, h, v)) {
            iLastSlot = slot;
            iLastFacet = facet;
            *outSlot = slot;
            *outFacet = facet;
            return 1;
        }
        ++facet;
    }
    return 0;
}

// Lists the hits in layer and facet order, not by depth, and fills in only layer and facet;
// Facet_Search1 works out positions and distances. A clipped facet gets an entry for each of its
// pieces under the point. The caller owns the list and releases it with AllocPtr2_(&list, 0, 0);
// it is null when nothing was hit.
FACETDEPTH* Facet_SearchAtPoint(int h, int v, int* outCount)
{
    *outCount = 0;
    int total = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        if (Candidate(pLayer[s]))
            total += pLayer[s]->iNbFacet;
    if (total == 0)
        return nullptr;
    FACETDEPTH* list = nullptr;
    int n = 0;
    auto append = [&](LAYER* layer, int facet) {
        if (!AllocPtr2_(&list, n * static_cast<int>(sizeof(FACETDEPTH)), (n + 1) * static_cast<int>(sizeof(FACETDEPTH))))
            return false;
        list[n].layer = layer;
        list[n].facet = facet;
        ++n;
        return true;
    };
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (!Candidate(layer))
            continue;
        for (int f = 0; f < layer->iNbFacet; ++f) {
            if (!Clipped(layer, &layer->pFacet[f])) {
                if (HitPolygon(layer, &layer->pFacet[f], h, v) && !append(layer, f))
                    break;
            } else {
                ForEachHitPiece(layer, f, h, v, [&] { return append(layer, f); });
            }
        }
    }
    *outCount = n;
    return list;
}

// Intersects the ray from the eye through the screen point with the plane of each listed facet,
// sorts by distance and returns the entry at rank, 0 being the nearest. The position and count
// outputs may be null, but outSlot and outFacet may not. On 0 no output is written.
int Facet_Search1(int h, int v, int* outSlot, int* outFacet, float* x, float* y, float* z, int rank, int* outCount)
{
    int count = 0;
    FACETDEPTH* list = Facet_SearchAtPoint(h, v, &count);
    if (!list)
        return 0;
    float target[3];
    if (!pCurPov || !Model_GetNewTarget(static_cast<float>(h), static_cast<float>(v), target, 0, &rectDrawWin)) {
        AllocPtr2_(&list, 0, 0);
        return 0;
    }
    const double ex = pCurPov->flEyeX, ey = pCurPov->flEyeY, ez = pCurPov->flEyeZ;
    for (int i = 0; i < count; ++i) {
        FACETDEPTH& e = list[i];
        // For a clipped facet this is the original, not the piece that was hit.
        const FACET* f = &e.layer->pFacet[e.facet];
        const uint32_t* w = FACET_NodeWords(f);
        int n = FACET_NodeCount(f);
        const NODE& p0 = e.layer->pNode[w[0] & NODEWORD_INDEX];
        const NODE& p1 = e.layer->pNode[w[1] & NODEWORD_INDEX];
        const NODE* p2 = &e.layer->pNode[w[n - 1] & NODEWORD_INDEX];
        // Three nodes on one line give no plane, so the third is the first one off the line
        // through p0 and p1. If nodes 0, 1 and 2 are in line and node 3 is not, node 3 is taken;
        // the last node stands in when none is found.
        for (int k = 2; k < n; ++k) {
            const NODE& c = e.layer->pNode[w[k] & NODEWORD_INDEX];
            if (!Math_Colinear(static_cast<double>(p1.x) - p0.x, static_cast<double>(p1.y) - p0.y,
                               static_cast<double>(p1.z) - p0.z, static_cast<double>(c.x) - p0.x,
                               static_cast<double>(c.y) - p0.y, static_cast<double>(c.z) - p0.z)) {
                p2 = &c;
                break;
            }
        }
        if (!Math_IntersectionDroitePlanDP(p0.x, p0.y, p0.z, p1.x, p1.y, p1.z, p2->x, p2->y, p2->z, ex, ey, ez,
                                           target[0], target[1], target[2], &e.x, &e.y, &e.z)) {
            // A plane along the ray is met nowhere: it sorts behind every other.
            e.x = target[0];
            e.y = target[1];
            e.z = target[2];
            e.distance = 1.7976931348623157e308;
            continue;
        }
        // Left squared, since only the order matters.
        e.distance = (e.x - ex) * (e.x - ex) + (e.y - ey) * (e.y - ey) + (e.z - ez) * (e.z - ez);
    }
    Facet_QuickSortFacetListByDistanceOnRay(list, 0, count - 1);
    // The rank must name an entry: one past the last comes round to the nearest again.
    if (rank < 0 || rank >= count)
        rank = rank < 0 ? 0 : rank % count;
    // A reference into the list, so everything needed from it must be copied out before the list
    // is released below.
    const FACETDEPTH& hit = list[rank];
    *outFacet = hit.facet;
    *outSlot = LAY_GetPos(hit.layer);
    if (x)
        *x = static_cast<float>(hit.x);
    if (y)
        *y = static_cast<float>(hit.y);
    if (z)
        *z = static_cast<float>(hit.z);
    if (outCount)
        *outCount = count;
    AllocPtr2_(&list, 0, 0);
    return 1;
}

// Both bounds are inclusive, and an empty or single-entry range is left alone. Entries at equal
// distance may change their relative order.
void Facet_QuickSortFacetListByDistanceOnRay(FACETDEPTH* list, int first, int last)
{
    while (first < last) {
        double pivot = list[last].distance;
        int i = first - 1;
        for (int j = first; j < last; ++j)
            if (list[j].distance < pivot) {
                ++i;
                FACETDEPTH t = list[i];
                list[i] = list[j];
                list[j] = t;
            }
        // Everything up to i is nearer than the pivot, so the pivot's final place is i + 1.
        // Distances 5, 1, 9, 4 become 1, 4, 9, 5 with p = 1; the left side is then sorted by
        // recursion and the right by the loop.
        FACETDEPTH t = list[i + 1];
        list[i + 1] = list[last];
        list[last] = t;
        int p = i + 1;
        // The smaller side by recursion, the larger by the loop: the depth stays logarithmic.
        if (p - first < last - p) {
            Facet_QuickSortFacetListByDistanceOnRay(list, first, p - 1);
            first = p + 1;
        } else {
            Facet_QuickSortFacetListByDistanceOnRay(list, p + 1, last);
            last = p - 1;
        }
    }
}

// Looks for two to four nodes standing next to each other in the facet's loop, wrapping past its
// end. The direction becomes 1 for the given order, 2 for the reverse and -1 for no match. The
// result is the loop position where the run starts, which in the reverse case holds the last given
// node: in the loop 7, 8, 9, 4, both 4, 7 and 7, 4 give position 3, with directions 1 and 2.
int Facet_FacetFound(const LAYER* layer, int facet, int run, int a, int b, int c, int d, int* direction)
{
    *direction = -1;
    if (run < 2 || run > 4)
        return -1;
    const FACET* f = &layer->pFacet[facet];
    const uint32_t* words = FACET_NodeWords(f);
    int n = words ? FACET_NodeCount(f) : 0;
    if (n < run)
        return -1;
    const int given[4] = {a, b, c, d};
    for (int s = 0; s < n; ++s) {
        bool same = true, reversed = true;
        for (int i = 0; i < run; ++i) {
            int node = static_cast<int>(words[(s + i) % n] & NODEWORD_INDEX);
            same = same && node == given[i];
            reversed = reversed && node == given[run - 1 - i];
        }
        if (same) {
            *direction = 1;
            return s;
        }
        if (reversed) {
            *direction = 2;
            return s;
        }
    }
    return -1;
}

// Returns 1 when every node of the facet is in the object's node list. The buffer is the caller's
// scratch space, at least one byte per node of the layer; it is cleared on each call, so nothing
// carries over.
int Facet_IsFacetInObject(const LAYER* layer, const FACET* facet, const OBJECT* object, uint8_t* buffer)
{
    std::memset(buffer, 0, static_cast<size_t>(layer->iNbNode));
    for (int i = 0; i < object->iNbNode; ++i) {
        int32_t n = object->pNodeList[i];
        if (n >= 0 && n < layer->iNbNode)
            buffer[n] = 1;
    }
    const uint32_t* words = FACET_NodeWords(facet);
    if (!words)
        return 0;
    int n = FACET_NodeCount(facet);
    for (int k = 0; k < n; ++k) {
        uint32_t node = words[k] & NODEWORD_INDEX;
        if (node >= static_cast<uint32_t>(layer->iNbNode) || !buffer[node])
            return 0;
    }
    return 1;
}

// Clips nothing: it only tells whether the two rectangles meet, and ignores the first three
// arguments. Touching sides count, so spans 0 to 10 and 10 to 20 overlap.
int Facet_ClipPolygontByRect(const void*, const void*, const void*, const MODELRECT* a, const MODELRECT* b)
{
    return b->right >= a->left && a->right >= b->left && b->bottom >= a->top && a->bottom >= b->top;
}

// Finds the first facet, from index first onwards, whose nodes are all selected. Passing the
// result plus one finds the next. It returns -1 with a null outFacet when there is none or the
// marks cannot be allocated.
int Facet_IsSomeFacetInNodeSelection(LAYER* layer, FACET** outFacet, int first)
{
    if (outFacet)
        *outFacet = nullptr;
    if (layer->selNode.iNb == 0 || layer->iNbFacet == 0)
        return -1;
    uint8_t* mark = nullptr;
    if (!AllocPtr2_(&mark, 0, layer->iNbNode))
        return -1;
    // Only selected nodes are written, so the other bytes must already be zero from the
    // allocation.
    for (int i = 0; i < layer->selNode.iNb; ++i)
        mark[layer->selNode.pList[i]] = 1;
    int found = -1;
    for (int f = first < 0 ? 0 : first; f < layer->iNbFacet && found < 0; ++f) {
        const FACET* facet = &layer->pFacet[f];
        const uint32_t* words = FACET_NodeWords(facet);
        int n = words ? FACET_NodeCount(facet) : 0;
        // A facet without nodes must not count as wholly selected.
        bool all = n > 0;
        for (int k = 0; k < n && all; ++k)
            all = mark[words[k] & NODEWORD_INDEX] != 0;
        if (all)
            found = f;
    }
    AllocPtr2_(&mark, 0, 0);
    if (found >= 0 && outFacet)
        *outFacet = &layer->pFacet[found];
    return found;
}

// With no facet selected it returns -1, sets outArea to the largest float and leaves outLayer
// alone.
int Facet_SelectionFindSmallestSurface(LAYER** outLayer, float* outArea)
{
    float best = 3.40282347e38f;
    int bestFacet = -1;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        for (int k = 0; k < layer->selFacet.iNb; ++k) {
            int f = layer->selFacet.pList[k];
            const FACET* facet = &layer->pFacet[f];
            const uint32_t* words = FACET_NodeWords(facet);
            int n = words ? FACET_NodeCount(facet) : 0;
            float area = Polygon_Surface(layer, n, reinterpret_cast<const int32_t*>(words), 0);
            // The strict comparison keeps the first of equal areas, in layer order and then
            // selection order.
            if (area < best) {
                best = area;
                bestFacet = f;
                if (outLayer)
                    *outLayer = layer;
            }
        }
    }
    *outArea = best;
    return bestFacet;
}
