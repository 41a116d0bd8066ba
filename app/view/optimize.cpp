/*
 * Merges nodes that lie within a tolerance of each other and carries the result through whatever
 * refers to them: vectors, facets, objects, dimensions and selection lists. MergeNodes finds the
 * survivors by sorting, RebuildNodes compacts the node array and fills a map from old to new
 * indices, and the later steps renumber through that map and drop what became degenerate or
 * repeated. The node count from before the compaction has to be saved, because it bounds the
 * lookups in the map. One pass treats a whole layer, another merges only among selected nodes, and
 * the command at the end asks for the tolerance and chooses between them.
 */
#include "view/optimize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotsel.h"
#include "display/scene.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "panels/notebook.h"
#include "view/clip.h"
#include "view/objcheck.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/stddlg.h"
#include "windowing/strings.h"

// The tolerance last accepted in the dialog. Model_Optimize reads it directly, while the selection
// pass receives its tolerance as an argument.
float flEcartPtsOptimize = 0.001f;

namespace {

// The partition sort of the optimiser. Which node survives a merge and which duplicate keeps its style depend
// on the order it leaves equal and near-equal entries in (the node comparison is not transitive), so this exact
// scheme is kept rather than a library sort. Pending ranges go on an explicit stack: their order does not
// change the result. Note the downward scan is bounded by entry 1 of the whole table, not by the range.
template <typename T, typename Cmp>
void PartitionSort(T* a, int first, int last, Cmp cmp)
{
    // Both bounds are inclusive. For 3 1 2 the pivot is 2: 3 and 1 are swapped, then 3 and the
    // pivot, which gives 1 2 3 in one pass.
    std::vector<std::pair<int, int>> pending;
    pending.emplace_back(first, last);
    while (!pending.empty()) {
        auto [lo, hi] = pending.back();
        pending.pop_back();
        if (lo >= hi)
            continue;
        // The pivot stays in its slot until the scans have met, so the reference remains valid
        // during the swaps.
        const T& pivot = a[hi];
        int i = lo, j = hi;
        for (;;) {
            // No bound is needed upwards: the pivot compared with itself gives 0, which stops the
            // scan at hi at the latest.
            while (cmp(a[i], pivot) < 0)
                ++i;
            --j;
            while (j >= 1 && cmp(pivot, a[j]) < 0)
                --j;
            // The downward scan may run below lo, but then j is smaller than i and the pass ends
            // without touching entries outside the range.
            if (i >= j)
                break;
            std::swap(a[i], a[j]);
            ++i;
        }
        std::swap(a[i], a[hi]);
        pending.emplace_back(i + 1, hi);
        pending.emplace_back(lo, i - 1);
    }
}

// The tolerance applies only when both values have the same sign and neither is zero. With a
// tolerance of 0.001, 0.5000 and 0.5005 are equal, but -0.0002 comes before 0.0003 and 0 also
// comes before 0.0003. This affects the sort order only; WithinBox later measures the plain
// distance.
int CompareCoord(float a, float b, float t)
{
    if (((a > 0 && b > 0) || (a < 0 && b < 0)) && std::fabs(a - b) <= t)
        return 0;
    if (a < b)
        return -1;
    if (a > b)
        return 1;
    return 0;
}

// Compares only as many nodes as the shorter facet has, so 1 2 3 and 1 2 3 4 are equal here;
// whoever looks for duplicates must also compare the node counts. Fewer than five nodes are stored
// in the entry itself, five or more in its separate list.
int FaceCompare(const OPTFACE& a, const OPTFACE& b)
{
    const int32_t* na = a.iNb < 5 ? a.node : reinterpret_cast<const int32_t*>(a.pList);
    const int32_t* nb = b.iNb < 5 ? b.node : reinterpret_cast<const int32_t*>(b.pList);
    const int n = std::min(a.iNb, b.iNb);
    for (int k = 0; k < n; ++k) {
        const int32_t x = int32_t(uint32_t(na[k]) & NODEWORD_INDEX), y = int32_t(uint32_t(nb[k]) & NODEWORD_INDEX);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

const int32_t* FaceNodes(const OPTFACE& f)
{
    return f.iNb < 5 ? f.node : reinterpret_cast<const int32_t*>(f.pList);
}

// Within the tolerance on each axis. A NaN difference is not within any tolerance.
bool WithinBox(const OPTNODE& a, const OPTNODE& b, float t)
{
    return std::fabs(a.x - b.x) <= t && std::fabs(a.y - b.y) <= t && std::fabs(a.z - b.z) <= t;
}

void StatusLayer(const LAYER* layer)
{
    char text[256];
    std::snprintf(text, sizeof text, "%s : %s %i-", LS(478), LS(29), layer->iNum);
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, "", 0, &COLOR_TIPYELLOW, 0, nullptr);
    // The layer name is appended after the conversion because it is already in UTF-8; converting
    // it as Mac Roman would garble accented letters.
    SBAR_SetPaneTextUtf8(3, UTIL_MacRomanToUtf8(text) + LAY_NameUtf8(layer));
}

// Fills, sorts and merges the node table; afterwards it is back in node order. The number of merged nodes.
int MergeNodes(const LAYER* layer, std::vector<OPTNODE>& table, float t)
{
    const int n = layer->iNbNode;
    table.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const NODE& p = layer->pNode[i];
        // Each node starts as its own target, with its old index kept so that the order can be
        // restored after sorting.
        table[size_t(i)] = OPTNODE{0, i, i, p.x, p.y, p.z};
    }
    if (n > 1)
        QuickSortNode(table.data(), 0, n - 1, t);
    int merged = 0;
    int v = 0;  // nearest earlier position not merged
    for (int u = 1; u < n; ++u) {
        // Each node is measured against the last survivor, not against its direct predecessor, so
        // a chain cannot drift. With a tolerance of 0.001, x values of 1.0000, 1.0004, 1.0008 and
        // 1.0012 merge the second and third into the first, and the fourth starts a new group.
        if (WithinBox(table[size_t(u)], table[size_t(v)], t)) {
            table[size_t(u)].bMerged = 1;
            // The target is itself never merged, so a single step through iTarget leads to the
            // survivor.
            table[size_t(u)].iTarget = table[size_t(v)].iOld;
            ++merged;
        } else {
            v = u;
        }
    }
    // Callers look up the table by old node index, which works only once entry i describes node i
    // again.
    if (n > 1)
        QuickReorderNode(table.data(), 0, n - 1);
    return merged;
}

// Keeps the nodes that stay (keep[i] true), in node order, and fills the map: kept nodes their new index, the
// others the new index of their survivor.
void RebuildNodes(LAYER* layer, const std::vector<OPTNODE>& table, const std::vector<uint8_t>& keep,
                  int32_t* map)
{
    const int n = layer->iNbNode;
    int kept = 0;
    // Survivors are numbered in a pass of their own because a merged node may have a target with a
    // higher index. If node 1 of four merges into node 3, nodes 0, 2 and 3 become 0, 1 and 2, and
    // the second pass can then give node 1 the value 2.
    for (int i = 0; i < n; ++i)
        if (keep[size_t(i)])
            map[i] = kept++;
    for (int i = 0; i < n; ++i)
        if (!keep[size_t(i)])
            map[i] = map[table[size_t(i)].iTarget];
    if (kept != n) {
        NODE* nodes = nullptr;
        if (kept > 0 && AllocPtr2_(&nodes, 0, kept * int(sizeof(NODE)))) {
            // The coordinates are copied unchanged, so a survivor keeps its exact position and is
            // not averaged with the nodes merged into it.
            for (int i = 0; i < n; ++i)
                if (keep[size_t(i)])
                    nodes[map[i]] = layer->pNode[i];
        }
        AllocPtr2_(&layer->pNode, 0, 0);
        layer->pNode = nodes;
        layer->iNbNode = nodes ? kept : 0;
    }
    layer->wFlags |= LAYER_FACETSCHANGED | LAYER_DIMSCHANGED;
}

// The new index of an old node, -1 for an index that names no node.
int32_t MapNode(const int32_t* map, int nbOld, int32_t v) { return v >= 0 && v < nbOld ? map[v] : -1; }

// Writes the surviving edges back in the order of the table, which must have been built from all
// vectors of the layer. As the table was sorted, the indices of the vectors change.
void SetVectors(LAYER* layer, const std::vector<OPTEDGE>& edges)
{
    int kept = 0;
    for (const OPTEDGE& e : edges)
        kept += !e.bRemoved;
    if (kept == 0) {
        if (layer->pVector)
            AllocPtr2_(&layer->pVector, 0, 0);
        layer->iNbVector = 0;
        return;
    }
    // The block can be cut before it is refilled, because both ends and the style of each vector
    // are already in the table.
    if (kept != layer->iNbVector)
        AllocPtr2_(&layer->pVector, -1, kept * int(sizeof(VECTOR)));
    int k = 0;
    for (const OPTEDGE& e : edges)
        if (!e.bRemoved)
            layer->pVector[k++] = VECTOR{e.n1, e.n2, e.dwStyle};
    layer->iNbVector = kept;
}

// Vectors of the whole-layer optimisation: renumbered, ordered, sorted; degenerate and repeated ones removed,
// the first in sorted order surviving.
void OptimizeVectors(LAYER* layer, const int32_t* map, int nbOld)
{
    const int n = layer->iNbVector;
    if (n <= 0 || !layer->pVector)
        return;
    std::vector<OPTEDGE> edges(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const VECTOR& v = layer->pVector[i];
        int32_t a = MapNode(map, nbOld, v.iNode1), b = MapNode(map, nbOld, v.iNode2);
        if (a < 0 || b < 0)
            a = b = -1;  // a vector to a node that does not exist goes with the degenerate ones
        // With the smaller index first, 7-3 and 3-7 become the same pair and are found as
        // duplicates.
        if (a > b)
            std::swap(a, b);
        edges[size_t(i)] = OPTEDGE{0, a, b, v.dwStyle};
    }
    QuickSortEdge(edges.data(), 0, n - 1);
    int prev = -1;
    for (int i = 0; i < n; ++i) {
        OPTEDGE& e = edges[size_t(i)];
        // Only survivors move prev on, so each edge is compared with the last one kept. Of 2-5,
        // 2-5, 3-3 and 3-4, the second and third are removed and 3-4 is compared with the first.
        if (e.n1 == e.n2 || (prev >= 0 && edges[size_t(prev)].n1 == e.n1 && edges[size_t(prev)].n2 == e.n2))
            e.bRemoved = 1;
        else
            prev = i;
    }
    SetVectors(layer, edges);
}

// Makes facets comparable that list the same loop from different starting nodes: 7 3 9 becomes 3 9
// 7. The direction is preserved, so a facet and its reversed twin remain different.
void RotateSmallestFirst(int32_t* nodes, int n)
{
    if (n <= 1)
        return;
    int m = 0;
    for (int k = 1; k < n; ++k)
        if (nodes[k] < nodes[m])
            m = k;
    std::rotate(nodes, nodes + m, nodes + n);
}

// A degenerate facet keeps the first occurrence of each node; false when fewer than 3 are left.
bool DropRepeats(OPTFACE& f)
{
    if (f.iNb == 3) {
        return f.node[0] != f.node[1] && f.node[1] != f.node[2] && f.node[0] != f.node[2];
    }
    // Compacts in place: the write position never passes the read position. The nodes 4 4 7 9
    // shrink to 4 7 9, whereas 4 4 7 7 leaves two nodes and the facet is given up.
    int32_t* nodes = f.iNb < 5 ? f.node : reinterpret_cast<int32_t*>(f.pList);
    int kept = 0;
    for (int k = 0; k < f.iNb; ++k) {
        bool seen = false;
        for (int q = 0; q < kept && !seen; ++q)
            seen = nodes[q] == nodes[k];
        if (!seen)
            nodes[kept++] = nodes[k];
    }
    if (kept == f.iNb)
        return true;
    if (kept < 3) {
        if (f.pList)
            AllocPtr2_(&f.pList, 0, 0);
        return false;
    }
    // Storage has to follow the count, since other code picks the inline nodes or the list by
    // testing for fewer than five. The nodes are therefore copied into the entry before the list
    // is freed.
    if (f.iNb >= 5 && kept <= 4) {
        std::memcpy(f.node, nodes, size_t(kept) * 4);
        AllocPtr2_(&f.pList, 0, 0);
    } else if (f.iNb >= 5) {
        AllocPtr2_(&f.pList, -1, kept * 4);
    }
    f.iNb = kept;
    return true;
}

// Facets: renumbered, each sequence started at its smallest node, sorted; duplicates and degenerate facets
// removed, the first in sorted order surviving with its colour and attributes.
void OptimizeFacets(LAYER* layer, const int32_t* map, int nbOld)
{
    const int n = layer->iNbFacet;
    if (n <= 0 || !layer->pFacet)
        return;
    // The facets are gathered in a second array because they are copied in sorted order from
    // positions scattered over the old one.
    FACET* out = nullptr;
    if (!AllocPtr2_(&out, 0, n * int(sizeof(FACET))))
        return;
    // The table takes over the polygons' lists; the old array keeps none.
    std::vector<OPTFACE> faces(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        FACET* f = &layer->pFacet[i];
        OPTFACE& e = faces[size_t(i)];
        e = OPTFACE{0, i, FACET_NodeCount(f), {0, 0, 0, 0}, nullptr};
        uint32_t* words = FACET_NodeWords(f);
        int32_t* nodes = e.node;
        if (f->wFlags & FACET_POLYGON) {
            if (words && e.iNb >= 5) {
                // A list of five or more nodes changes owner here and is renumbered in place.
                // Shorter lists are copied into the entry and released.
                e.pList = words;
                nodes = reinterpret_cast<int32_t*>(e.pList);
            } else if (words) {
                for (int k = 0; k < std::max(e.iNb, 0); ++k)
                    e.node[k] = int32_t(words[k]);
                // The source now points at the inline copy, because the list it came from is freed
                // next and the renumbering below still reads the words.
                words = reinterpret_cast<uint32_t*>(e.node);
            }
            if (f->poly.pNodeList && !e.pList)
                AllocPtr2_(&f->poly.pNodeList, 0, 0);
            f->poly.pNodeList = nullptr;
        }
        if (!words || e.iNb < 3) {
            e.bRemoved = 1;
            continue;
        }
        bool bad = false;
        for (int k = 0; k < e.iNb; ++k) {
            // Source and destination may be the same memory, which works because each word is read
            // before it is overwritten. Masking drops the other bits of the word, so the facets
            // are compared by index alone.
            nodes[k] = MapNode(map, nbOld, int32_t(words[k] & NODEWORD_INDEX));
            bad = bad || nodes[k] < 0;
        }
        if (bad) {
            e.bRemoved = 1;  // a facet over a node that does not exist
            continue;
        }
        RotateSmallestFirst(nodes, e.iNb);
    }
    QuickSortFace(faces.data(), 0, n - 1);
    int prev = -1;
    for (int i = 0; i < n; ++i) {
        OPTFACE& e = faces[size_t(i)];
        if (e.bRemoved)
            continue;
        // The counts are compared first because the sort ignores them, and because std::equal
        // reads the same number of nodes from both facets.
        if (prev >= 0 && faces[size_t(prev)].iNb == e.iNb &&
            std::equal(FaceNodes(e), FaceNodes(e) + e.iNb, FaceNodes(faces[size_t(prev)])))
            e.bRemoved = 1;
        else
            prev = i;
    }
    int kept = 0;
    // Repeated nodes are dropped only after the duplicate search, since doing so changes the
    // sequences on which the sort order rests. The loop also frees the lists of the facets that
    // are not kept.
    for (OPTFACE& e : faces) {
        if (!e.bRemoved && !DropRepeats(e))
            e.bRemoved = 1;
        if (e.bRemoved && e.pList)
            AllocPtr2_(&e.pList, 0, 0);
        kept += !e.bRemoved;
    }
    int k = 0;
    // Maps old facet positions to new ones, with -1 for a removed facet; the side tables and the
    // facet selection are moved through it below.
    std::vector<int32_t> newIndex(static_cast<size_t>(n), -1);
    for (const OPTFACE& e : faces) {
        const FACET& old = layer->pFacet[e.iFacet];
        if (e.bRemoved)
            continue;
        newIndex[size_t(e.iFacet)] = k;
        FACET& f = out[k++];
        f = old;
        // The flags are set from the final node count, so a polygon of five nodes that lost two
        // repeats is stored as a triangle. Unused inline slots are filled with 0.
        if (e.iNb <= 4) {
            f.wFlags = uint16_t(f.wFlags & ~(FACET_POLYGON | FACET_TRIANGLE));
            if (e.iNb == 3)
                f.wFlags |= FACET_TRIANGLE;
            for (int q = 0; q < 4; ++q)
                f.iNode[q] = q < e.iNb ? uint32_t(e.node[q]) : 0;
        } else {
            f.wFlags = uint16_t((f.wFlags | FACET_POLYGON) & ~FACET_TRIANGLE);
            f.poly.iNbNode = e.iNb;
            f.poly.unused = 0;
            f.poly.pNodeList = e.pList;
        }
    }
    AllocPtr2_(&layer->pFacet, 0, 0);
    if (kept == 0)
        AllocPtr2_(&out, 0, 0);
    else if (kept != n)
        AllocPtr2_(&out, -1, kept * int(sizeof(FACET)));
    layer->pFacet = out;
    layer->iNbFacet = kept;
    // The crease weights and spare fields follow their facets to their new places.
    if (layer->pCrease || layer->pSpare) {
        // Everything is read into temporary tables before the old side data are dropped. Writing
        // directly could overwrite the entry of a facet whose own data had not been read yet.
        std::vector<FACETCREASE> creases(static_cast<size_t>(kept));
        std::vector<FACETSPARE> spares(static_cast<size_t>(kept));
        for (int i = 0; i < n; ++i)
            if (newIndex[size_t(i)] >= 0) {
                creases[size_t(newIndex[size_t(i)])] = Facet_Creases(layer, i);
                spares[size_t(newIndex[size_t(i)])] = Facet_Spare(layer, i);
            }
        Facet_DropSidesFrom(layer, 0);
        for (int i = 0; i < kept; ++i) {
            Facet_SetCreases(layer, i, creases[size_t(i)]);
            Facet_SetSpare(layer, i, spares[size_t(i)]);
        }
    }
    // The facet selection follows the facets to their new places; removed facets leave it.
    SELLIST& sel = layer->selFacet;
    if (sel.pList && sel.iNb > 0) {
        int left = 0;
        for (int q = 0; q < sel.iNb; ++q) {
            const int32_t old = sel.pList[q];
            // Compacts the list in its existing order. If facet 4 was removed and facet 7 moved to
            // 2, the selection 4 7 becomes just 2.
            if (old >= 0 && old < n && newIndex[size_t(old)] >= 0)
                sel.pList[left++] = newIndex[size_t(old)];
        }
        if (left == 0)
            AllocPtr2_(&sel.pList, 0, 0);
        else if (left != sel.iNb)
            AllocPtr2_(&sel.pList, -1, left * 4);
        sel.iNb = left;
    }
    if (kept > 0)
        Facet_SetLayerVirtualFlag(layer);
    // The facet array is new: the priority list and the display scene are rebuilt at the next draw.
    Model_DisposePriorityList();
    tvScene.built = 0;
}

// Releases what the object owns but not its slot in the array, which the caller overwrites or cuts
// off.
void FreeObjectParts(OBJECT* o)
{
    if (o->pNodeList)
        AllocPtr2_(&o->pNodeList, 0, 0);
    if (o->iNbChild && o->pChildList)
        AllocPtr2_(&o->pChildList, 0, 0);
    if (o->pData)
        AllocPtr2_(&o->pData, 0, 0);
    if (o->iNbSnap && o->pSnap)
        AllocPtr2_(&o->pSnap, 0, 0);
    o->pChildList = nullptr;
    o->pSnap = nullptr;
}

// Renumbers a node list through the map; with dedup only the first occurrence of each node is kept.
void RenumberList(int32_t*& list, int32_t& count, const int32_t* map, int nbOld, std::vector<int32_t>& stamp,
                  int32_t& generation, bool dedup)
{
    int kept = 0;
    // A new generation number makes all earlier stamps stale at once, so the stamp table need not
    // be cleared for each list. It is indexed by new node numbers and must be as long as the new
    // node array.
    ++generation;
    for (int k = 0; k < count; ++k) {
        const int32_t old = list[k];
        if (old < 0 || old >= nbOld)
            continue;
        const int32_t v = map[old];
        if (dedup) {
            // If nodes 4 and 6 both map to 2, the list 4 6 4 becomes just 2; without dedup it
            // would become 2 2 2.
            if (stamp[size_t(v)] == generation)
                continue;
            stamp[size_t(v)] = generation;
        }
        list[kept++] = v;
    }
    if (kept != count) {
        if (kept == 0)
            AllocPtr2_(&list, 0, 0);
        else
            AllocPtr2_(&list, -1, kept * 4);
        count = kept;
    }
}

// Objects: node lists renumbered, duplicates of earlier objects dropped with everything they own, snaps
// renumbered and the degenerate ones dropped. Answers whether a dropped object was not a root.
bool OptimizeObjects(LAYER* layer, const int32_t* map, int nbOld, bool dedup)
{
    const int n = layer->iNbObject;
    bool droppedChild = false;
    if (n <= 0 || !layer->pObject)
        return false;
    // The node array is already compacted, so the layer's count is the new one and covers the
    // values that the map yields.
    std::vector<int32_t> stamp(size_t(std::max(layer->iNbNode, 1)), 0);
    int32_t generation = 0;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        OBJECT* o = &layer->pObject[i];
        if (o->pNodeList)
            RenumberList(o->pNodeList, o->iNbNode, map, nbOld, stamp, generation, dedup);
        bool duplicate = false;
        // Entries before kept are already renumbered and in their final places. The cheap
        // comparison of node counts comes first and spares most full comparisons.
        for (int k = 0; k < kept && !duplicate; ++k)
            duplicate = layer->pObject[k].iNbNode == o->iNbNode && Object_ObjectEqual(layer, k, i);
        if (duplicate) {
            // The caller of the selection pass uses this answer to decide whether the hierarchy
            // has to be rebuilt.
            if (!(o->wFlags & OBJ_ROOT))
                droppedChild = true;
            FreeObjectParts(o);
            continue;
        }
        int snaps = 0;
        for (int s = 0; s < o->iNbSnap && o->pSnap; ++s) {
            SNAP sn = o->pSnap[s];
            // A snap index outside the old range is left as it is instead of causing the snap to
            // be dropped.
            auto renum = [&](int32_t v) { return v >= 0 && v < nbOld ? map[v] : v; };
            sn.iOrigin = renum(sn.iOrigin);
            sn.iAxis = renum(sn.iAxis);
            sn.iPlane = renum(sn.iPlane);
            // A snap needs three distinct nodes. Merging can make two of them the same, and such a
            // snap is removed.
            if (sn.iOrigin != sn.iAxis && sn.iAxis != sn.iPlane && sn.iOrigin != sn.iPlane)
                o->pSnap[snaps++] = sn;
        }
        if (o->pSnap && snaps != o->iNbSnap) {
            if (snaps == 0)
                AllocPtr2_(&o->pSnap, 0, 0);
            else
                AllocPtr2_(&o->pSnap, -1, snaps * int(sizeof(SNAP)));
            o->iNbSnap = snaps;
        }
        // The plain copy hands the pointers over to the new slot. The old slot must not be freed,
        // as it is later overwritten or cut off with the end of the array.
        if (kept != i)
            layer->pObject[kept] = *o;
        ++kept;
    }
    if (kept != n) {
        if (kept == 0)
            AllocPtr2_(&layer->pObject, 0, 0);
        else
            AllocPtr2_(&layer->pObject, -1, kept * int(sizeof(OBJECT)));
        layer->iNbObject = kept;
    }
    return droppedChild;
}

// Repeats are always removed here, because two selected nodes may have merged into one and a
// selection should name it once.
void RenumberSelList(int32_t*& list, int32_t& count, const int32_t* map, int nbOld, int nbNew)
{
    if (!list || count <= 0)
        return;
    std::vector<int32_t> stamp(size_t(std::max(nbNew, 1)), 0);
    int32_t generation = 0;
    RenumberList(list, count, map, nbOld, stamp, generation, true);
}

bool Optimizable(const LAYER* layer) { return LAY_Ok(layer) && !LAY_IsLocked(layer); }

// Dimensions: node lists renumbered, consecutive repeats and a closing repeat dropped (the whole-layer pass keeps
// every node of the angles at a vertex), then the dimensions without nodes and the duplicates of kept ones dropped.
void OptimizeDimensions(LAYER* layer, const int32_t* map, int nbOld, bool wholeLayer)
{
    int kept = 0;
    for (int i = 0; i < layer->iNbCotation; ++i) {
        COTATION* d = &layer->pCotation[i];
        if (!d->piNode || d->iNbNode <= 0) {
            Cotation_FreeHandle(d, 1);
            continue;
        }
        int m = 0;
        for (int k = 0; k < d->iNbNode; ++k) {
            const int old = int(uint32_t(d->piNode[k]) & COT_NODEINDEX);
            // An index beyond the old nodes is kept unchanged. In the whole-layer pass,
            // Model_CheckCotations then finds it out of range and deletes the dimension.
            const int32_t v = old < nbOld ? map[old] : old;
            d->piNode[k] = v;
        }
        const bool keepAll = wholeLayer && d->iType == COT_ANGLE3PTS;
        // With the nodes 3 3 5 3, the neighbouring repeat goes first, leaving 3 5 3, and the
        // closing test then leaves 3 5.
        for (int k = 0; k < d->iNbNode; ++k)
            if (keepAll || m == 0 || d->piNode[k] != d->piNode[m - 1])
                d->piNode[m++] = d->piNode[k];
        if (!keepAll && m > 1 && d->piNode[m - 1] == d->piNode[0])
            --m;
        if (m < d->iNbNode) {
            d->iNbNode = m;
            AllocPtr2_(&d->piNode, -1, m * 4);
        }
        // The dimension is put in its new slot before the comparison, because
        // Cotation_CotationEqual takes positions in the layer's array. If it proves a duplicate,
        // its parts are freed and the next dimension takes the slot.
        layer->pCotation[kept] = *d;
        bool duplicate = false;
        for (int j = 0; j < kept && !duplicate; ++j)
            duplicate = Cotation_CotationEqual(layer, j, kept) != 0;
        if (duplicate) {
            Cotation_FreeHandle(&layer->pCotation[kept], 1);
            continue;
        }
        ++kept;
    }
    if (kept != layer->iNbCotation) {
        layer->iNbCotation = kept;
        if (kept == 0)
            AllocPtr2_(&layer->pCotation, 0, 0);
        else
            AllocPtr2_(&layer->pCotation, -1, kept * int(sizeof(COTATION)));
        // The selection holds positions in the array, and these no longer fit once dimensions have
        // been dropped.
        Cotation_SelectionFree(layer);
    }
    layer->wFlags |= LAYER_DIMSCHANGED;
}

}  // namespace

// Orders by x, then y, then z, moving to the next axis only on a tie within the tolerance. With
// 0.001, x values of 1.0000 and 1.0008 tie, and so do 1.0008 and 1.0016, yet 1.0000 comes before
// 1.0016.
int CompareSortNode(const OPTNODE* a, const OPTNODE* b, float t)
{
    int c = CompareCoord(a->x, b->x, t);
    if (c)
        return c;
    c = CompareCoord(a->y, b->y, t);
    if (c)
        return c;
    return CompareCoord(a->z, b->z, t);
}

void QuickSortNode(OPTNODE* table, int first, int last, float t)
{
    PartitionSort(table, first, last,
                  [t](const OPTNODE& a, const OPTNODE& b) { return CompareSortNode(&a, &b, t); });
}

// A library sort is enough here because old indices are unique, so there are no ties whose order
// could matter.
void QuickReorderNode(OPTNODE* table, int first, int last)
{
    if (first < last)
        std::sort(table + first, table + last + 1,
                  [](const OPTNODE& a, const OPTNODE& b) { return a.iOld < b.iOld; });
}

// The style takes no part in the comparison. Among vectors with the same ends, the order left by
// the partition sort decides whose style survives.
void QuickSortEdge(OPTEDGE* table, int first, int last)
{
    PartitionSort(table, first, last, [](const OPTEDGE& a, const OPTEDGE& b) {
        if (a.n1 != b.n1)
            return a.n1 < b.n1 ? -1 : 1;
        if (a.n2 != b.n2)
            return a.n2 < b.n2 ? -1 : 1;
        return 0;
    });
}

void QuickSortFace(OPTFACE* table, int first, int last) { PartitionSort(table, first, last, FaceCompare); }

// The map is supplied by the caller and needs room for one entry per node of the layer. It is
// filled only when something merges.
int Model_OptimizeALayer(LAYER* layer, int32_t* map, float t)
{
    if (!layer || layer->iNbNode <= 0 || !layer->pNode)
        return 1;
    StatusLayer(layer);
    std::vector<OPTNODE> table;
    // Without a merged node the layer is left as it is, so duplicate vectors or facets that were
    // there before also remain.
    if (MergeNodes(layer, table, t) == 0)
        return 1;
    // RebuildNodes lowers the layer's node count, while the map keeps its old length, so the old
    // count is saved first.
    const int nbOld = layer->iNbNode;
    std::vector<uint8_t> keep(static_cast<size_t>(nbOld));
    for (int i = 0; i < nbOld; ++i)
        keep[size_t(i)] = !table[size_t(i)].bMerged;
    RebuildNodes(layer, table, keep, map);
    OptimizeVectors(layer, map, nbOld);
    OptimizeFacets(layer, map, nbOld);
    if (layer->iNbObject > 0) {
        OptimizeObjects(layer, map, nbOld, true);
        // The object positions and node lists have changed, so the hierarchy is discarded and
        // built again from the new state.
        Object_DeleteHierarchy(layer);
        Object_RebuildHierarchyByQZR(layer);
    }
    if (layer->iNbCotation > 0) {
        OptimizeDimensions(layer, map, nbOld, true);
        // Merging can leave a dimension with fewer nodes than its type needs. This repair deletes
        // such dimensions without an alert or a notebook entry.
        Model_CheckCotations(layer, 1, 0, 0);
    }
    RenumberSelList(layer->selNode.pList, layer->selNode.iNb, map, nbOld, layer->iNbNode);
    RenumberSelList(layer->selNodeSaved.pList, layer->selNodeSaved.iNb, map, nbOld, layer->iNbNode);
    return 1;
}

int Model_OptimizeALayerSelection(LAYER* layer, int32_t* map, float t, int32_t* extraList, int32_t* extraCount)
{
    if (!layer || layer->iNbNode <= 0 || !layer->pNode)
        return 1;
    StatusLayer(layer);
    std::vector<OPTNODE> table;
    if (MergeNodes(layer, table, t) == 0)
        return 1;
    const int nbOld = layer->iNbNode;
    std::vector<uint8_t> selected(size_t(nbOld), 0);
    for (int k = 0; k < layer->selNode.iNb; ++k) {
        const int32_t v = layer->selNode.pList[k];
        if (v >= 0 && v < nbOld)
            selected[size_t(v)] = 1;
    }
    std::vector<uint8_t> keep(size_t(nbOld), 1);
    for (int i = 0; i < nbOld; ++i) {
        const OPTNODE& e = table[size_t(i)];
        // The candidates come from the whole layer, and a merge is carried out only if both the
        // node and its survivor are selected. If nodes 5 and 8 are selected but both were assigned
        // to the unselected node 2, all three stay.
        if (e.bMerged && selected[size_t(i)] && selected[size_t(e.iTarget)])
            keep[size_t(i)] = 0;
    }
    RebuildNodes(layer, table, keep, map);

    // Vectors: renumbered in place and ordered, duplicates removed, then the degenerate ones.
    if (layer->iNbVector > 0 && layer->pVector) {
        for (int i = 0; i < layer->iNbVector; ++i) {
            VECTOR& v = layer->pVector[i];
            v.iNode1 = MapNode(map, nbOld, v.iNode1);
            v.iNode2 = MapNode(map, nbOld, v.iNode2);
            if (v.iNode1 < 0 || v.iNode2 < 0)
                v.iNode1 = v.iNode2 = -1;  // removed with the degenerate ones below
            if (v.iNode1 > v.iNode2)
                std::swap(v.iNode1, v.iNode2);
        }
        // The ends had to be ordered first, because this search compares them as stored. It keeps
        // the last of several equal vectors, unlike the whole-layer pass, which keeps the first.
        Model_EliminateDoubleLinks(layer, 0, 0, 0);
        int kept = 0;
        for (int i = 0; i < layer->iNbVector; ++i)
            if (layer->pVector[i].iNode1 != layer->pVector[i].iNode2)
                layer->pVector[kept++] = layer->pVector[i];
        if (kept != layer->iNbVector) {
            if (kept == 0)
                AllocPtr2_(&layer->pVector, 0, 0);
            else
                AllocPtr2_(&layer->pVector, -1, kept * int(sizeof(VECTOR)));
            layer->iNbVector = kept;
            layer->wFlags |= LAYER_FACETSCHANGED | LAYER_DIMSCHANGED;
        }
    }
    if (layer->iNbFacet > 0) {
        OptimizeFacets(layer, map, nbOld);
        if (layer->iNbFacet > 0)
            Facet_SetLayerVirtualFlag(layer);
    }
    // Objects keep repeated nodes in their lists here, and the hierarchy is rebuilt only when a
    // dropped object was not a root.
    if (layer->iNbObject > 0 && OptimizeObjects(layer, map, nbOld, false)) {
        Object_DeleteHierarchy(layer);
        Object_RebuildHierarchyByQZR(layer);
    }
    if (layer->iNbCotation > 0)
        OptimizeDimensions(layer, map, nbOld, false);
    RenumberSelList(layer->selNode.pList, layer->selNode.iNb, map, nbOld, layer->iNbNode);
    // The caller's list is renumbered in place and loses repeats and invalid indices. The block is
    // not resized; only the count tells how much of it is still in use.
    if (extraList && extraCount && *extraCount > 0) {
        std::vector<int32_t> stamp(size_t(std::max(layer->iNbNode, 1)), 0);
        int32_t generation = 1;
        int kept = 0;
        for (int k = 0; k < *extraCount; ++k) {
            const int32_t old = extraList[k];
            if (old < 0 || old >= nbOld)
                continue;
            const int32_t v = map[old];
            if (stamp[size_t(v)] == generation)
                continue;
            stamp[size_t(v)] = generation;
            extraList[kept++] = v;
        }
        *extraCount = kept;
    }
    return 1;
}

int Model_Optimize(unsigned char undo, int* undoOrdinal)
{
    const int most = LAY_GetLayersMaxNode();
    if (most <= 0)
        return 1;
    Hourglass(1, 1);
    // One map, sized for the largest layer, serves all layers in turn.
    std::vector<int32_t> map(static_cast<size_t>(most));
    auto chosen = [](const LAYER* l) { return l && l->iNbNode > 1 && Optimizable(l); };
    // Every layer that is changed is recorded, and only those: one undo step brings them all back.
    if (undo == 1) {
        int ownOrdinal = 0;
        // With a caller's counter, the numbering continues from its value and the last number used
        // is handed back; otherwise it starts at 1.
        int& ordinal = undoOrdinal ? *undoOrdinal : ownOrdinal;
        for (int i = iFirstLayer; i <= iLastLayer; ++i)
            if (chosen(pLayer[i]))
                Undo_AddToUndo(pLayer[i]->iNum, ++ordinal, kCommandOptimize, 1, UNDO_ALL);
    }
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        if (chosen(pLayer[i]))
            Model_OptimizeALayer(pLayer[i], map.data(), flEcartPtsOptimize);
    File_FileNeedSave(1);
    LAY_SetPointCount();
    Hourglass(0, 1);
    ObjectManager_ResetNeeded(0xffff);
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, LS(489), 0, &COLOR_TIPYELLOW, 0, nullptr);
    return 1;
}

int Model_OptimizeSelection(unsigned char undo, float t, int32_t* extraList, int32_t* extraCount)
{
    Hourglass(1, 1);
    // The layers changed are the layers recorded: those with selected nodes that a command may change.
    auto chosen = [](const LAYER* l) { return l && l->selNode.iNb > 0 && l->iNbNode > 0 && Optimizable(l); };
    if (undo == 1) {
        int ordinal = 0;
        for (int i = iFirstLayer; i <= iLastLayer; ++i)
            if (chosen(pLayer[i]))
                Undo_AddToUndo(pLayer[i]->iNum, ++ordinal, kCommandOptimizeSelection, 0, UNDO_ALL);
    }
    int result = 1;
    for (int i = iFirstLayer; i <= iLastLayer; ++i) {
        LAYER* l = pLayer[i];
        if (!chosen(l))
            continue;
        // The size is taken before the call, because the node count may be lower afterwards.
        std::vector<int32_t> map(static_cast<size_t>(l->iNbNode));
        if (!Model_OptimizeALayerSelection(l, map.data(), t, extraList, extraCount))
            result = 0;
    }
    File_FileNeedSave(1);
    Hourglass(0, 1);
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, LS(489), 0, &COLOR_TIPYELLOW, 0, nullptr);
    return result;
}

// Replaces the layer's selection with the object and then merges among the selected nodes. The
// tolerance is fixed at 0.001, whatever was entered in the dialog, and no undo step is recorded
// here. The result is 0 for a missing layer or a position outside the array.
int Model_OptimizeObject(int index, LAYER* layer)
{
    if (!layer || index < 0 || index >= layer->iNbObject)
        return 0;
    Selection_Free(layer);
    Object_AddToSelectionWithoutCheck(layer, index);
    if (layer->iNbNode <= 0)
        return 1;
    std::vector<int32_t> map(static_cast<size_t>(layer->iNbNode));
    return Model_OptimizeALayerSelection(layer, map.data(), 0.001f, nullptr, nullptr);
}

namespace {

// The vectors of the layer in sorted order, each duplicate of the next one marked removed (so of several equal
// vectors the last in sorted order survives). The number removed.
int FindDoubleLinks(const LAYER* layer, std::vector<OPTEDGE>& edges)
{
    const int n = layer->iNbVector;
    edges.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (i % 100 == 0)
            AvanceWatch(1);
        const VECTOR& v = layer->pVector[i];
        // The ends are taken as stored, so 3-7 and 7-3 count as different vectors unless the
        // caller has ordered them beforehand.
        edges[size_t(i)] = OPTEDGE{0, v.iNode1, v.iNode2, v.dwStyle};
    }
    AvanceWatch(1);
    QuickSortEdge(edges.data(), 0, n - 1);
    AvanceWatch(1);
    int removed = 0;
    // Each edge is compared with its successor: of three equal vectors the first two are marked,
    // and the result is 2.
    for (int i = 0; i + 1 < n; ++i)
        if (edges[size_t(i)].n1 == edges[size_t(i + 1)].n1 && edges[size_t(i)].n2 == edges[size_t(i + 1)].n2) {
            edges[size_t(i)].bRemoved = 1;
            ++removed;
        }
    return removed;
}

void ReportDoubleLinks(const LAYER* layer, int alert, int notebook)
{
    if (!alert && !notebook)
        return;
    const std::string num = std::to_string(layer->iNum), name = LAY_NameUtf8(layer);
    const std::string text = UTIL_ShownParamText(LS(801), num, &name);
    if (alert)
        GeneralErrorText(text);
    if (notebook)
        NoteBook_DisplayUtf8Text(NoteBook.hwndBar, text, 1, 1);
}

}  // namespace

// Answers 1 when something was removed and 0 otherwise. With 0 the vectors also keep their order,
// because the sorted table is written back only after a find.
int Model_EliminateDoubleLinks(LAYER* layer, int, unsigned char alert, unsigned char notebook)
{
    if (!layer || layer->iNbVector <= 0 || !layer->pVector)
        return 0;
    std::vector<OPTEDGE> edges;
    if (!FindDoubleLinks(layer, edges))
        return 0;
    AvanceWatch(1);
    SetVectors(layer, edges);
    ReportDoubleLinks(layer, alert, notebook);
    return 1;
}

// Gives the number of surplus vectors and leaves the layer's vectors unchanged, since the marks
// exist only in the temporary table.
int Model_CountDoubleLinks(LAYER* layer, int alert, int notebook)
{
    if (!layer || layer->iNbVector <= 0 || !layer->pVector)
        return 0;
    std::vector<OPTEDGE> edges;
    const int removed = FindDoubleLinks(layer, edges);
    if (removed)
        ReportDoubleLinks(layer, alert, notebook);
    return removed;
}

int Model_OptimizeCommand(int command)
{
    const bool selection = command == kCommandOptimizeSelection;
    float tolerance = flEcartPtsOptimize;
    // A result other than 1 ends the command with the stored tolerance unchanged. Zero is accepted
    // for the whole layer and merges only nodes at the same position, while the selection needs at
    // least 0.00001.
    if (StdDlg_DialogMain(-1, LS(selection ? 479 : 478), LS(480), STDDLG_FLOAT, &tolerance, 0,
                          selection ? 0.00001f : 0.0f, std::numeric_limits<float>::max()) != 1)
        return 0;
    flEcartPtsOptimize = tolerance;
    if (selection) {
        for (int i = iFirstLayer; i <= iLastLayer; ++i) {
            LAYER* l = pLayer[i];
            // Facet and dimension selections are emptied because their positions may change; the
            // node selection stays, as it determines what may be merged.
            if (l->selFacet.pList)
                AllocPtr2_(&l->selFacet.pList, 0, 0);
            l->selFacet.iNb = 0;
            if (l->selCotation.pList)
                AllocPtr2_(&l->selCotation.pList, 0, 0);
            l->selCotation.iNb = 0;
        }
        // The count is taken before the optimiser records its layers, so that UNDO_SettleStep can
        // tell which steps belong to this command. It also receives whether the optimisation
        // failed.
        const uint64_t begun = UNDO_StepsBegun();
        UNDO_SettleStep(pUndoSystem, begun, !Model_OptimizeSelection(1, flEcartPtsOptimize, nullptr, nullptr));
    } else {
        // Called while the selection lists still exist, since the loop after it frees them.
        Selection_Draw(0);
        for (int i = iFirstLayer; i <= iLastLayer; ++i)
            Selection_Free(pLayer[i]);
        Model_Optimize(1);
    }
    // The view is recalculated before the redraw, because the node positions and counts it was
    // based on may have changed.
    Model_Calcul(5, &rectDrawWin);
    RedrawWindow(hwndDraw, nullptr, 0, 6);
    ObjectManager_ResetNeeded(0xffff);
    return 1;
}
