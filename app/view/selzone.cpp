/*
 * Selects what lies in a screen zone, selects or inverts everything, and puts selected nodes in
 * order along a contour. iSelMode decides which elements are tested, and results end up in the
 * layers' selection lists, with node lists derived from facet and dimension lists. Zone,
 * select-all and invert share one layer test and the depth filter. A zone selection first builds a
 * table of the polygon's crossings, which the point test uses until the selection ends. The
 * contour functions instead follow the vectors between nodes, either to order an existing
 * selection or to trace a new one from a screen point.
 */
#include "view/selzone.h"

#include <algorithm>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotsel.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "windowing/sound.h"
#include "platform/windows.h"
#include "view/depthfilter.h"
#include "view/selection.h"
#include "drawing/drawwin.h"
#include "model/xmath.h"
#include <cmath>

namespace {

// While a zone selection runs, its region's edge crossings row by row (the region is fixed for that time): each
// row's x crossings, sorted, so that a point costs a search in its row instead of a test of every edge.
struct ROWCROSSINGS {
    // The address of the region the rows were built for. It is the key regionContains compares,
    // and null means that no table is in use.
    const ZONEREGION* region = nullptr;
    int firstRow = 0;
    std::vector<std::vector<double>> rows;
};
ROWCROSSINGS g_crossings;

// Callers use this only for an edge whose ends lie on different sides of y, so yj - yi is not
// zero.
double crossingAt(double xi, double yi, double xj, double yj, double y) { return (xj - xi) * (y - yi) / (yj - yi) + xi; }

// Builds the rows for the region; none when the region is too tall for it to pay (the edges are tested then).
void buildCrossings(const ZONEREGION* r)
{
    // Emptied first, so that each early return below leaves no table and regionContains falls back
    // to testing the edges.
    g_crossings = ROWCROSSINGS{};
    if (!r || r->count < 3 || !r->xy)
        return;
    double top = r->xy[1], bottom = r->xy[1];
    for (int i = 1; i < r->count; ++i)
        top = std::min(top, double(r->xy[2 * i + 1])), bottom = std::max(bottom, double(r->xy[2 * i + 1]));
    // Written as a negation so that a height that is not a number is refused as well.
    if (!(bottom - top < 65536.0))
        return;
    // Rounded outwards so that each whole row the polygon crosses has an entry: a top of 10.5 and
    // a bottom of 12.2 give rows 10 to 13, four in all.
    const int first = int(std::floor(top)), last = int(std::ceil(bottom));
    g_crossings.firstRow = first;
    g_crossings.rows.resize(size_t(last - first + 1));
    for (int i = 0, j = r->count - 1; i < r->count; j = i++) {
        const double xi = r->xy[2 * i], yi = r->xy[2 * i + 1], xj = r->xy[2 * j], yj = r->xy[2 * j + 1];
        // The same half-open test as in the edge loop of regionContains, so both ways give the
        // same answer. A vertex exactly on a row is not counted twice when the outline passes
        // through it, and horizontal edges add no crossing.
        for (int y = first; y <= last; ++y)
            if ((yi > y) != (yj > y))
                g_crossings.rows[size_t(y - first)].push_back(crossingAt(xi, yi, xj, yj, y));
    }
    // The binary search in regionContains needs the crossings in ascending order.
    for (auto& row : g_crossings.rows)
        std::sort(row.begin(), row.end());
    // Set last: the table becomes valid only when its rows are complete and sorted.
    g_crossings.region = r;
}

bool regionContains(const ZONEREGION* r, float fx, float fy)
{
    // Even-odd rule over the polygon, with the point's coordinates truncated to whole pixels.
    double x = std::trunc(fx), y = std::trunc(fy);
    if (r == g_crossings.region) {
        const double row = y - g_crossings.firstRow;
        if (row < 0 || row >= double(g_crossings.rows.size()))
            return false;  // above or below every edge
        const std::vector<double>& c = g_crossings.rows[size_t(row)];
        // A point is inside when an odd number of crossings lie strictly to its right. With
        // crossings 10, 20, 30 and 40, x = 15 has three and is inside, x = 25 has two and is
        // outside. On a crossing, x = 10 is inside and x = 20 is outside.
        return (c.end() - std::upper_bound(c.begin(), c.end(), x)) % 2 == 1;
    }
    bool inside = false;
    for (int i = 0, j = r->count - 1; i < r->count; j = i++) {
        double xi = r->xy[2 * i], yi = r->xy[2 * i + 1], xj = r->xy[2 * j], yj = r->xy[2 * j + 1];
        if ((yi > y) != (yj > y) && x < crossingAt(xi, yi, xj, yj, y))
            inside = !inside;
    }
    return inside;
}

bool nodeTakesPart(const NODE& n, const ZONEREGION* region, const MODELRECT* rect)
{
    return !(n.bFlags & NODE_NOTDRAWN) && Selection_PointInZone(region, rect, n.xs, n.ys) &&
           DepthFilter_NodeInRange(&n.x);
}

// Every node of the dimension passes the depth filter (when it is on).
bool dimensionNodesPass(const LAYER* l, const COTATION* d)
{
    if (!bDepthFilterOn)
        return true;
    for (int k = 0; k < d->iNbNode; ++k) {
        // The mask leaves only the node index of the stored word. The unsigned comparison then
        // refuses an index past the end, which fails the whole dimension.
        const uint32_t n = uint32_t(d->piNode[k]) & COT_NODEINDEX;
        if (n >= uint32_t(l->iNbNode) || !DepthFilter_NodeInRange(&l->pNode[n].x))
            return false;
    }
    return true;
}

// Replaces the content of a selection list, whose array the list owns. An empty result frees the
// array and leaves a null pointer with a zero count. If the allocation fails, the function returns
// with iNb unchanged, so iNb is raised only after the entries have been written.
void setList(SELLIST* sel, const std::vector<int32_t>& items)
{
    if (items.empty()) {
        if (sel->pList)
            AllocPtr2_(&sel->pList, 0, 0);
        sel->iNb = 0;
        return;
    }
    int bytes = int(items.size()) * 4;
    if (!AllocPtr2_(&sel->pList, sel->pList ? -1 : 0, bytes))
        return;
    for (size_t i = 0; i < items.size(); ++i)
        sel->pList[i] = items[i];
    sel->iNb = int(items.size());
}

// Mode 0 on one layer; answers whether a node was in the zone.
bool zoneNodes(LAYER* l, const ZONEREGION* region, const MODELRECT* rect, bool live, bool shift)
{
    bool found = false;
    if (live) {
        // A live zone may be applied repeatedly over the same nodes. Without Shift only unlisted
        // nodes are passed on, with Shift only listed ones, so a node handled in one pass is not
        // flipped back by the next.
        for (int i = 0; i < l->iNbNode; ++i) {
            if (!nodeTakesPart(l->pNode[i], region, rect))
                continue;
            found = true;
            int pos;
            bool listed = Node_IsInSel(LAY_GetPos(l), i, &pos) != 0;
            if (!shift && !listed)
                Selection_AddNode(l, i, 0, 1, 1);
            else if (shift && listed)
                Selection_AddNode(l, i, 0, 1, 1);
        }
        return found;
    }
    std::vector<uint8_t> mark(size_t(l->iNbNode), 0);
    for (int k = 0; k < l->selNode.iNb && l->selNode.pList; ++k) {
        int n = l->selNode.pList[k];
        if (n >= 0 && n < l->iNbNode)
            mark[size_t(n)] = 1;
    }
    // The state before the zone is kept, because the flips below overwrite mark and the list is
    // built from both.
    std::vector<uint8_t> wasSelected = mark;
    for (int i = 0; i < l->iNbNode; ++i) {
        if (!nodeTakesPart(l->pNode[i], region, rect))
            continue;
        found = true;
        // Nodes in the zone change state, whatever Shift says. With 5, 2, 7 selected and 2 and 3
        // in the zone, the new list is 5, 7, 3.
        mark[size_t(i)] ^= 1;
    }
    // First the previously selected nodes still marked, in their old order, then the new ones in node order.
    std::vector<int32_t> list;
    // Keeps a node that the old list holds twice from being written twice.
    std::vector<uint8_t> taken(size_t(l->iNbNode), 0);
    for (int k = 0; k < l->selNode.iNb && l->selNode.pList; ++k) {
        int n = l->selNode.pList[k];
        if (n >= 0 && n < l->iNbNode && mark[size_t(n)] && !taken[size_t(n)]) {
            list.push_back(n);
            taken[size_t(n)] = 1;
        }
    }
    for (int i = 0; i < l->iNbNode; ++i)
        if (mark[size_t(i)] && !wasSelected[size_t(i)])
            list.push_back(i);
    setList(&l->selNode, list);
    return found;
}

// One corner outside the zone or the depth range is enough to refuse the facet; touching the zone
// does not select it.
bool facetInZone(const LAYER* l, const FACET* f, const ZONEREGION* region, const MODELRECT* rect)
{
    const uint32_t* words = FACET_NodeWords(f);
    int n = words ? FACET_NodeCount(f) : 0;
    for (int k = 0; k < n; ++k) {
        // The word carries more than the index, so it is masked before it is used on pNode.
        uint32_t idx = words[k] & NODEWORD_INDEX;
        if (int(idx) >= l->iNbNode)
            return false;
        const NODE& nd = l->pNode[idx];
        if (!Selection_PointInZone(region, rect, nd.xs, nd.ys) || !DepthFilter_NodeInRange(&nd.x))
            return false;
    }
    return true;
}

bool facetNodesPass(const LAYER* l, const FACET* f)
{
    const uint32_t* words = FACET_NodeWords(f);
    int n = words ? FACET_NodeCount(f) : 0;
    for (int k = 0; k < n; ++k) {
        uint32_t idx = words[k] & NODEWORD_INDEX;
        if (int(idx) >= l->iNbNode || !DepthFilter_NodeInRange(&l->pNode[idx].x))
            return false;
    }
    return true;
}

// Mode 1 on one layer with facets: answers whether any facet was found; the caller falls back to nodes.
bool zoneFacets(LAYER* l, const ZONEREGION* region, const MODELRECT* rect)
{
    // Stays empty until the first facet is found. Emptiness thus doubles as the sign that nothing
    // was hit, in which case the current facet selection is left as it was.
    std::vector<uint8_t> mark;
    for (int f = 0; f < l->iNbFacet; ++f) {
        if (!facetInZone(l, &l->pFacet[f], region, rect))
            continue;
        if (mark.empty()) {
            mark.assign(size_t(l->iNbFacet), 0);
            for (int k = 0; k < l->selFacet.iNb && l->selFacet.pList; ++k) {
                int i = l->selFacet.pList[k];
                if (i >= 0 && i < l->iNbFacet)
                    mark[size_t(i)] = 1;
            }
        }
        // The answer is not used; the call is made for what it records on the facet.
        Facet_IsPlanar(l, f, nullptr);
        mark[size_t(f)] ^= 1;
    }
    if (mark.empty())
        return false;
    // The list is rebuilt in facet order, so the order in which facets were picked earlier is
    // lost.
    std::vector<int32_t> list;
    for (int f = 0; f < l->iNbFacet; ++f)
        if (mark[size_t(f)])
            list.push_back(f);
    setList(&l->selFacet, list);
    // Has to follow setList, since the node selection is derived from the new facet list.
    Facet_NodeSelectionFromFacetSelectionForLayer(l);
    return true;
}

bool objectNodesPass(const LAYER* l, const OBJECT* o)
{
    for (int k = 0; k < o->iNbNode; ++k) {
        int n = o->pNodeList[k];
        if (n < 0 || n >= l->iNbNode || !DepthFilter_NodeInRange(&l->pNode[n].x))
            return false;
    }
    return true;
}

}  // namespace

// With all set, each node must be in the zone; otherwise one is enough. In both cases a node that
// is in the zone but outside the depth range refuses the object, while nodes outside the zone are
// not checked for depth. With all at 0, an object with 1 of 10 nodes in the zone is selected if
// that node passes the filter.
int Selection_IsObjectInZone(const LAYER* l, const OBJECT* o, const ZONEREGION* region, const MODELRECT* rect,
                             unsigned char all)
{
    // An object without nodes satisfies "all of them" but not "at least one".
    if (!o || o->iNbNode <= 0)
        return all ? 1 : 0;
    int inside = 0;
    for (int k = 0; k < o->iNbNode; ++k) {
        int n = o->pNodeList[k];
        if (n < 0 || n >= l->iNbNode)
            return 0;
        const NODE& nd = l->pNode[n];
        if (Selection_PointInZone(region, rect, nd.xs, nd.ys)) {
            if (!DepthFilter_NodeInRange(&nd.x))
                return 0;
            ++inside;
        } else if (all) {
            return 0;
        }
    }
    return all ? 1 : (inside > 0 ? 1 : 0);
}

// Looks through the children for those in the zone. A child that is hit is selected without
// descending further; a child that is not hit has its own children tried. The answer is 1 when
// something was selected at any depth, and child indices out of range are passed over.
int Selection_ZoneObjectChild(LAYER* l, OBJECT* o, const ZONEREGION* region, const MODELRECT* rect,
                              unsigned char toggle, unsigned char all)
{
    int added = 0;
    for (int c = 0; c < o->iNbChild; ++c) {
        int index = o->pChildList[c];
        if (index < 0 || index >= l->iNbObject)
            continue;
        OBJECT* child = &l->pObject[index];
        if (Selection_IsObjectInZone(l, child, region, rect, all)) {
            Object_AddToSelection(l, index, toggle);
            added = 1;
        } else if (Selection_ZoneObjectChild(l, child, region, rect, toggle, all)) {
            added = 1;
        }
    }
    return added;
}

// Either shape is enough when both are given. The rectangle's borders are excluded: with left 10
// and right 20, x = 10 and x = 20 are both outside. A polygon of fewer than three points encloses
// nothing.
int Selection_PointInZone(const ZONEREGION* region, const MODELRECT* rect, float x, float y)
{
    if (rect && rect->left < x && x < rect->right && rect->top < y && y < rect->bottom)
        return 1;
    if (region && region->count >= 3 && regionContains(region, x, y))
        return 1;
    return 0;
}

// A locked layer is refused even when it is the current one. The current layer needs no further
// test; the others need bInterLayerSelect and LAY_Ok.
int Selection_IsExaminedLayer(const LAYER* l)
{
    return l && !LAY_IsLocked(l) && (l == pLayerCur || (bInterLayerSelect && LAY_Ok(l)));
}

int Selection_Zone(const ZONEREGION* region, const MODELRECT* rect, unsigned char live)
{
    if (!region && !rect)
        return 0;
    // Read once, so that all layers of this call are treated alike even if the key changes
    // meanwhile.
    bool shift = (plat::CurrentModifiers() & plat::kModShift) != 0;
    int result = 0;
    // Built before the first point test, so that all layers share the table. It works in screen
    // coordinates and does not depend on the layer.
    buildCrossings(region);
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!Selection_IsExaminedLayer(l) || (l->wFlags & LAYER_VIEWCONEMASK) == LAYER_VIEWCONE_OUT)
            continue;
        switch (iSelMode) {
        case 1:
            // Facets have priority. Only when none lies wholly in the zone are single nodes tried,
            // and the facet selection is then rebuilt from the resulting node selection.
            if (l->iNbFacet > 0) {
                // The facets found in the zone are reported as found.
                if (zoneFacets(l, region, rect)) {
                    result = 1;
                } else if (zoneNodes(l, region, rect, live != 0, shift)) {
                    result = 1;
                    Facet_SelectionFree(l);
                    Facet_SelectionCreateWithNodeSelectionForLayer(l);
                }
            }
            break;
        case 2:
            if (l->iNbCotation > 0) {
                for (int i = 0; i < l->iNbCotation; ++i) {
                    const COTATION* d = &l->pCotation[i];
                    if (!Cotation_IsVisible(l, d) || !dimensionNodesPass(l, d))
                        continue;
                    bool inside = true;
                    // The four handles are stored as pairs with y first: handle k has its x at 2k
                    // + 1 and its y at 2k. All four must be in the zone.
                    for (int k = 0; k < 4 && inside; ++k)
                        inside = Selection_PointInZone(region, rect, float(d->ptHandle[2 * k + 1]),
                                                       float(d->ptHandle[2 * k])) != 0;
                    if (!inside)
                        continue;
                    Cotation_AddToSelection(l, i, false, true);
                    result = 1;
                }
                // Done once after the loop, when the dimension list of the layer is complete.
                Cotation_SelectNodeFromCotationSelectionForLayer(l);
            }
            break;
        case 3:
            for (int o = 0; o < l->iNbObject; ++o) {
                OBJECT* obj = &l->pObject[o];
                // The search starts from root objects only; the others are reached through
                // ZoneObjectChild, so a child is not tried when its parent was already selected.
                if (!(obj->wFlags & OBJ_ROOT))
                    continue;
                if (Selection_IsObjectInZone(l, obj, region, rect, 0)) {
                    Object_AddToSelection(l, o, shift ? 1 : 0);
                    result = 1;
                } else if (Selection_ZoneObjectChild(l, obj, region, rect, shift ? 1 : 0, 0)) {
                    result = 1;
                }
            }
            break;
        case 4:
            for (int o = 0; o < l->iNbObject; ++o) {
                OBJECT* obj = &l->pObject[o];
                // A curve needs all its nodes in the zone and is toggled regardless of Shift.
                // Parents and children play no part in this mode.
                if (DRAWTYPE_IsCurve(obj->iDrawType) && Selection_IsObjectInZone(l, obj, region, rect, 1)) {
                    Object_AddToSelection(l, o, 1);
                    result = 1;
                }
            }
            break;
        default:
            if (zoneNodes(l, region, rect, live != 0, shift))
                result = 1;
            break;
        }
    }
    // The table must not outlive the call: the region belongs to the caller, and a later polygon
    // at the same address would match the old rows.
    g_crossings = ROWCROSSINGS{};
    return result;
}

static void SelectAll(bool draw)
{
    // Clears the selection of all layers, not only of those examined below, so nothing from before
    // remains in a layer that is skipped.
    Selection_Free(nullptr);
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!Selection_IsExaminedLayer(l))
            continue;
        if (iSelMode == 0) {
            std::vector<int32_t> list;
            for (int i = 0; i < l->iNbNode; ++i)
                if (!bDepthFilterOn || DepthFilter_NodeInRange(&l->pNode[i].x))
                    list.push_back(i);
            // Replaces the list directly in node order. When the depth filter lets nothing
            // through, this leaves the layer without a selection.
            setList(&l->selNode, list);
        } else if (iSelMode == 1) {
            std::vector<int32_t> list;
            list.reserve(size_t(std::max(l->iNbFacet, 0)));
            for (int f = 0; f < l->iNbFacet; ++f)
                if (!bDepthFilterOn || facetNodesPass(l, &l->pFacet[f])) {
                    list.push_back(f);
                    if (FACET_NodeCount(&l->pFacet[f]) != 3)  // a triangle is planar, and keeps its mark
                        Facet_IsPlanar(l, f, nullptr);
                }
            setList(&l->selFacet, list);
        } else if (iSelMode == 2) {
            std::vector<int32_t> list;
            for (int i = 0; i < l->iNbCotation; ++i)
                if (Cotation_IsVisible(l, &l->pCotation[i]) && dimensionNodesPass(l, &l->pCotation[i]))
                    list.push_back(i);
            setList(&l->selCotation, list);
        } else if (iSelMode == 3 || iSelMode == 4) {
            for (int o = 0; o < l->iNbObject; ++o) {
                const OBJECT* obj = &l->pObject[o];
                if (iSelMode == 4 && !DRAWTYPE_IsCurve(obj->iDrawType))
                    continue;
                if (!bDepthFilterOn || objectNodesPass(l, obj))
                    Object_AddToSelection(l, o, 0);
            }
        }
    }
    // The facet and dimension lists of all layers are complete here, so one call derives the node
    // selections for the whole model.
    if (iSelMode == 1)
        Facet_NodeSelectionFromFacetSelection();
    if (iSelMode == 2)
        Cotation_SelectNodeFromCotationSelection();
    if (draw)
        Selection_Draw(-1);
    ObjectManager_ResetNeeded(4);
}

void Selection_SelectAll() { SelectAll(true); }
void Selection_SelectAllUndrawn() { SelectAll(false); }

// Inverts layer by layer within the elements of the current mode. What was selected always drops
// out, but an unselected element comes in only if it passes the depth filter, and for dimensions
// only if visible. With the filter on, inverting twice therefore need not give back the first
// selection.
void Selection_Invert()
{
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!Selection_IsExaminedLayer(l) || l->iNbNode <= 0)
            continue;
        if (iSelMode == 0) {
            std::vector<uint8_t> mark(size_t(l->iNbNode), 0);
            int marked = 0;
            for (int k = 0; k < l->selNode.iNb && l->selNode.pList; ++k) {
                int n = l->selNode.pList[k];
                if (n >= 0 && n < l->iNbNode && !mark[size_t(n)]) {
                    mark[size_t(n)] = 1;
                    // Counts distinct nodes, so the comparison with iNbNode below holds even if
                    // the list repeats an entry.
                    ++marked;
                }
            }
            std::vector<int32_t> list;
            // When everything was selected the list simply stays empty, and setList clears the
            // selection without another pass over the nodes.
            if (marked != l->iNbNode)
                for (int i = 0; i < l->iNbNode; ++i)
                    if (!mark[size_t(i)] && (!bDepthFilterOn || DepthFilter_NodeInRange(&l->pNode[i].x)))
                        list.push_back(i);
            setList(&l->selNode, list);
        } else if (iSelMode == 1 && l->iNbFacet > 0) {
            std::vector<uint8_t> mark(size_t(l->iNbFacet), 0);
            int marked = 0;
            for (int k = 0; k < l->selFacet.iNb && l->selFacet.pList; ++k) {
                int f = l->selFacet.pList[k];
                if (f >= 0 && f < l->iNbFacet && !mark[size_t(f)]) {
                    mark[size_t(f)] = 1;
                    ++marked;
                }
            }
            if (marked == l->iNbFacet) {
                setList(&l->selFacet, {});
                continue;
            }
            std::vector<int32_t> list;
            for (int f = 0; f < l->iNbFacet; ++f)
                if (!mark[size_t(f)] && (!bDepthFilterOn || facetNodesPass(l, &l->pFacet[f])))
                    list.push_back(f);
            setList(&l->selFacet, list);
            if (!list.empty())
                Facet_NodeSelectionFromFacetSelection();
        } else if (iSelMode == 2 && l->iNbCotation > 0) {
            std::vector<uint8_t> mark(size_t(l->iNbCotation), 0);
            for (int k = 0; k < l->selCotation.iNb && l->selCotation.pList; ++k) {
                const int d = l->selCotation.pList[k];
                if (d >= 0 && d < l->iNbCotation)
                    mark[size_t(d)] = 1;
            }
            std::vector<int32_t> list;
            for (int i = 0; i < l->iNbCotation; ++i)
                if (!mark[size_t(i)] && Cotation_IsVisible(l, &l->pCotation[i]) &&
                    dimensionNodesPass(l, &l->pCotation[i]))
                    list.push_back(i);
            setList(&l->selCotation, list);
        } else if (iSelMode == 3 || iSelMode == 4) {
            // Object and curve selections are read from the node selection. The marks are taken
            // before the list is emptied, since Object_AddToSelection then fills that same list
            // again.
            std::vector<uint8_t> mark(size_t(l->iNbNode), 0);
            for (int k = 0; k < l->selNode.iNb && l->selNode.pList; ++k) {
                int n = l->selNode.pList[k];
                if (n >= 0 && n < l->iNbNode)
                    mark[size_t(n)] = 1;
            }
            setList(&l->selNode, {});
            for (int o = 0; o < l->iNbObject; ++o) {
                const OBJECT* obj = &l->pObject[o];
                if (iSelMode == 4 && !DRAWTYPE_IsCurve(obj->iDrawType))
                    continue;
                // One selected node is enough for an object to count as selected and be left out.
                // If objects A and B share a node and A was selected, B is not added either.
                bool touched = false;
                for (int k = 0; k < obj->iNbNode && !touched; ++k) {
                    int n = obj->pNodeList[k];
                    touched = n >= 0 && n < l->iNbNode && mark[size_t(n)];
                }
                if (!touched && (!bDepthFilterOn || objectNodesPass(l, obj)))
                    Object_AddToSelection(l, o, 0);
            }
        }
    }
    if (iSelMode == 2)
        Cotation_SelectNodeFromCotationSelection();
    Selection_Draw(-1);
    ObjectManager_ResetNeeded(4);
}

namespace {
// Both markers lie above the node indices, so a value below kNoSuccessor is a real successor.
// kOutside stands for an unselected node, kNoSuccessor for a selected one that has no link leaving
// it yet.
constexpr int32_t kOutside = 0x7fffffff;
constexpr int32_t kNoSuccessor = 0x7ffffffe;
}  // namespace

// Gives e the successor v by turning round the chain that leaves e. With 1 to 2 to 3 in the table,
// placing 9 after 1 first sets 3 to 2, then 2 to 1, then 1 to 9, which reads 3, 2, 1, 9. Writing
// happens only on the way back, so reaching the depth limit, as on a closed chain, leaves the
// table untouched.
int Selection_TrouvePlace(int32_t* table, int e, int v, int limit, int depth)
{
    if (depth >= limit)
        return 0;
    int32_t s = table[e];
    if (s != kOutside && s != kNoSuccessor) {
        if (!Selection_TrouvePlace(table, s, e, limit, depth + 1))
            return 0;
    }
    table[e] = v;
    return 1;
}

// Puts the selected nodes in the order in which vectors join them. The links are gathered in a
// successor table, checked to form one open chain or closed contour, and then followed to produce
// the new list. It needs at least two nodes, and the refusals return 0 before the selection is
// changed.
int Selection_Orientate(LAYER* l, unsigned char /*choose*/)
{
    if (!l || l->selNode.iNb < 2 || !l->selNode.pList)
        return 0;
    int count = l->selNode.iNb;
    std::vector<int32_t> table(size_t(l->iNbNode), kOutside);
    for (int k = 0; k < count; ++k) {
        int n = l->selNode.pList[k];
        if (n < 0 || n >= l->iNbNode)
            return 0;
        table[size_t(n)] = kNoSuccessor;
    }
    // A link has no direction of its own, so it is stored at whichever end still has no successor.
    // Only when both ends have one is the chain behind e reversed to make room.
    auto link = [&](int e, int n) -> bool {
        if (table[size_t(e)] == kNoSuccessor)
            table[size_t(e)] = n;
        else if (table[size_t(n)] == kNoSuccessor)
            table[size_t(n)] = e;
        else if (!Selection_TrouvePlace(table.data(), e, n, count, 0))
            return false;
        return true;
    };
    int links = 0;
    for (int k = 0; k < count; ++k) {
        int e = l->selNode.pList[k];
        unsigned char restart = 1;
        for (int n = Vector_NodeInVector(l, e, &restart); n >= 0; n = Vector_NodeInVector(l, e, &restart)) {
            // Skips unselected neighbours and links already in the table in either direction,
            // because each vector turns up again from its other end.
            if (n >= l->iNbNode || table[size_t(n)] == kOutside || table[size_t(n)] == e || table[size_t(e)] == n)
                continue;
            if (!link(e, n)) {
                Sound(1);
                return 0;
            }
            ++links;
        }
    }
    // An open chain of 4 nodes has 3 links and a closed contour has 4. Fewer leave a gap and more
    // mean a branch.
    if (links < count - 1 || links > count) {
        Sound(1);
        return 0;
    }
    std::vector<int> preds(size_t(l->iNbNode), 0);
    for (int i = 0; i < l->iNbNode; ++i)
        if (table[size_t(i)] >= 0 && table[size_t(i)] < kNoSuccessor)
            ++preds[size_t(table[size_t(i)])];
    int from = -1, to = -1;  // the link that closes an open chain
    if (links == count - 1) {
        // Three places are enough, as a third end already proves that this is no single chain. In
        // a to b to c the ends are a, which has a successor but no predecessor, and c, which has
        // no successor and one predecessor.
        int ends[3], nbEnds = 0;
        for (int i = 0; i < l->iNbNode && nbEnds < 3; ++i) {
            if (table[size_t(i)] == kOutside)
                continue;
            bool hasSucc = table[size_t(i)] != kNoSuccessor;
            if ((hasSucc && preds[size_t(i)] == 0) || (!hasSucc && preds[size_t(i)] == 1))
                ends[nbEnds++] = i;
        }
        if (nbEnds != 2) {
            Sound(1);
            return 0;
        }
        // The end without a successor is linked to the other one. The chain becomes a ring that
        // can be walked from any node, and from and to remember which link was added.
        int a = ends[0], b = ends[1];
        if (table[size_t(a)] == kNoSuccessor) {
            table[size_t(a)] = b;
            from = a, to = b;
        } else if (table[size_t(b)] == kNoSuccessor) {
            table[size_t(b)] = a;
            from = b, to = a;
        } else {
            Sound(1);
            return 0;
        }
    } else {
        // There are as many links as nodes, so if no node lacks a predecessor, each has exactly
        // one and the table has no branch.
        for (int k = 0; k < count; ++k)
            if (preds[size_t(l->selNode.pList[k])] == 0) {
                Sound(1);
                return 0;
            }
    }
    int lowest = l->iNbNode;
    for (int k = 0; k < count; ++k)
        if (l->selNode.pList[k] < lowest)
            lowest = l->selNode.pList[k];
    // The ring from the lowest node; an open chain runs from the end after its closing link to the other end.
    std::vector<int32_t> ring;
    int start = lowest;
    bool chainOnRing = false;
    // The step limit ends the walk even if the links never lead back to the start.
    for (int cur = start, steps = 0; steps <= count; ++steps) {
        ring.push_back(cur);
        if (cur == from)
            chainOnRing = true;
        int next = table[size_t(cur)];
        if (next < 0 || next >= kNoSuccessor || next == start)
            break;
        cur = next;
    }
    std::vector<int32_t> order;
    // For a chain 5, 2, 8 the added link goes from 8 to 5. The ring from the lowest node reads 2,
    // 8, 5, and starting at to gives back 5, 2, 8. A contour that was closed from the beginning
    // keeps the ring order and starts at its lowest node.
    if (from >= 0 && chainOnRing) {
        for (int cur = to, steps = 0; steps < count; ++steps) {
            order.push_back(cur);
            if (cur == from)
                break;
            cur = table[size_t(cur)];
        }
    } else {
        order = ring;
    }
    // The order is already held in its own vector, so the old list can be released before the new
    // one is written.
    Selection_Free(nullptr);
    setList(&l->selNode, order);
    Selection_Draw(-1);
    return 1;
}

namespace {

// One walk of the contour: from cur, away from prev, turning by the largest (forward) or smallest turn value.
bool contourWalk(LAYER* l, int prev, int cur, bool forward, int stopAt, std::vector<int32_t>& out, bool* closed)
{
    const double twoPi = 2 * M_PI;
    // The nodes in out count as visited, so the caller must seed it with the two starting nodes.
    std::vector<uint8_t> taken(size_t(l->iNbNode), 0);
    for (int n : out)
        taken[size_t(n)] = 1;
    // Bounds the walk by the number of nodes in the layer.
    for (int guard = 0; guard <= l->iNbNode; ++guard) {
        const NODE& c = l->pNode[cur];
        // The direction back to the previous node is the reference for the turns at this node.
        double base = Math_DbAngleAvecOX360(c.xs, c.ys, l->pNode[prev].xs, l->pNode[prev].ys);
        int winner = -1;
        double best = forward ? -1.0 : 3.4028235e38;
        unsigned char restart = 1;
        for (int n = Vector_NodeInVector(l, cur, &restart); n >= 0; n = Vector_NodeInVector(l, cur, &restart)) {
            if (n == prev || n >= l->iNbNode)
                continue;
            // Brings the turn into the range above 0 up to a full circle. With the previous node
            // at pi, a neighbour at pi/2 gives a turn of pi/2 and one at 3 pi/2 gives 3 pi/2;
            // forward takes the second, backward the first.
            double turn = base + twoPi - Math_DbAngleAvecOX360(c.xs, c.ys, l->pNode[n].xs, l->pNode[n].ys);
            while (turn > twoPi)
                turn -= twoPi;
            if (forward ? turn > best : turn < best) {
                best = turn;
                winner = n;
            }
        }
        if (winner < 0)
            return false;
        // Tested before taken, since the stopping node is itself marked as visited and would
        // otherwise end the walk as a failure.
        if (winner == stopAt) {
            if (closed)
                *closed = true;
            return true;
        }
        // Meeting another visited node means that the path runs into itself without closing at the
        // start.
        if (taken[size_t(winner)])
            return false;
        if (!Selection_AddNode(l, winner, 0, 0, 0))
            return false;
        out.push_back(winner);
        taken[size_t(winner)] = 1;
        prev = cur;
        cur = winner;
    }
    return false;
}

// Looks for the first vector to the right of the point and follows the outline from it. The
// forward walk goes round until it is back at the start; if it does not close, a backward walk
// collects the part on the other side of the first vector. Returns 1 even for an open outline, and
// 0 with a sound when no usable vector is found.
int byContour(int x, int y, LAYER** outLayer, bool keepOthers)
{
    if (outLayer)
        *outLayer = nullptr;
    LAY_InitNeedPaint(&rectDrawWin);
    LAYER* layer = nullptr;
    int a = -1, b = -1;
    // The scan advances by almost the width of the search aperture: an aperture of 5 gives steps
    // of 8. The minimum of 1 keeps the loop moving when the aperture is 1 or less.
    int step = 2 * match.iAperture - 2;
    if (step < 1)
        step = 1;
    bool found = false;
    for (int sx = x; sx <= rectDrawWin.right; sx += step) {
        if (Vector_Find(sx, y, &layer, &a, &b, 0, 0) && layer && a >= 0 && b >= 0) {
            found = true;
            break;
        }
    }
    if (!found) {
        Selection_Draw(-1);
        Sound(1);
        return 0;
    }
    if (keepOthers) {
        if (layer->selNodeSaved.pList)
            AllocPtr2_(&layer->selNodeSaved.pList, 0, 0);
        // The array changes owner: the earlier saved list is freed first, and selNode is then
        // reset so that the two lists do not share one array.
        layer->selNodeSaved = layer->selNode;
        layer->selNode = SELLIST{nullptr, 0};
        Facet_SelectionFree(layer);
        if (layer->selCotation.pList)
            AllocPtr2_(&layer->selCotation.pList, 0, 0);
        layer->selCotation.iNb = 0;
    } else {
        Selection_Free(nullptr);
    }
    // The walk starts from the end with the larger ys towards the other, which a vector level on
    // the screen cannot decide.
    if (layer->pNode[a].ys == layer->pNode[b].ys) {
        Sound(1);
        return 0;
    }
    int P = layer->pNode[a].ys > layer->pNode[b].ys ? a : b, Q = P == a ? b : a;
    Selection_AddNode(layer, P, 0, 0, 0);
    Selection_AddNode(layer, Q, 0, 0, 0);
    // Seeded with both ends, which contourWalk needs in order to recognise them as visited.
    std::vector<int32_t> list = {P, Q};
    bool closed = false;
    contourWalk(layer, P, Q, true, P, list, &closed);
    if (!closed) {
        size_t before = list.size();
        // Starts from all nodes found so far, so the backward walk does not take a node of the
        // forward part again.
        std::vector<int32_t> back = list;
        contourWalk(layer, Q, P, false, Q, back, nullptr);
        // The part the backward walk appended is reversed in place.
        std::reverse(back.begin() + long(before), back.end());
        // If forward found f1, f2 and backward found b1, b2, the list is P, Q, f1, f2, b2, b1.
        // Read round from b2 it is the open outline from one end to the other. It replaces the
        // order in which the walks added the nodes.
        setList(&layer->selNode, back);
    }
    Selection_Draw(-1);
    if (outLayer)
        *outLayer = layer;
    return 1;
}

}  // namespace

int Selection_CreateByContour(int x, int y, LAYER** outLayer) { return byContour(x, y, outLayer, false); }

int Selection_AddByContour(int x, int y, LAYER** outLayer) { return byContour(x, y, outLayer, true); }
