/*
 * Turns the smooth surface of cage objects into plain nodes, facets and vectors of their layer,
 * and sets or selects such objects. To freeze an object, its settings and facets are read, a
 * surface is made from them, the rest of the layer is marked as not belonging to the cage, and the
 * surface is written over the cage. That write depends on the FACET_CAGEMARK bits set just before
 * it and uses FACET_MARK as its own list of facets to remove. The commands over many objects add
 * the undo record, the new extents and the redraw, which freezing one object leaves to its caller.
 */
#include "sculpt/meshfreeze.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "display/scene.h"
#include "drawing/drawwin.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/facetmerge.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "sculpt/meshbridge.h"
#include "sculpt/sculpt3d.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/window.h"

namespace {

// The low 30 bits of a surface facet's user word are its colour; the two bits above them are read
// separately, as flags, when the facet is written to the layer.
constexpr uint32_t kColourBits = 0x3fffffffu;

// The facets of the layer whose nodes all lie in the object.
std::vector<int32_t> cageFacets(const LAYER* layer, const OBJECT* object)
{
    std::vector<int32_t> out;
    int count = 0;
    // The list comes back as a heap block, so it is copied into the vector and released here. A
    // null list gives an empty vector, which callers treat as no cage.
    if (int32_t* list = Facet_FacetListFromNodeList(layer, object->pNodeList, object->iNbNode, &count)) {
        out.assign(list, list + count);
        AllocPtr2_(&list, 0, 0);
    }
    return out;
}

template <typename F>
void eachSurfaceFacet(const MESH* s, F&& f)
{
    // Triangles come before quadrangles. The index words are handed over raw, with flag bits still
    // in them, so a callback has to mask them with NK_INDEX_MASK before using them as node
    // numbers.
    for (int32_t t = 0; t < s->triangleCount; ++t)
        f(s->triangles[t].index, 3, s->triangles[t].crease, s->triangles[t].userWord, s->triangles[t].madeBy);
    for (int32_t q = 0; q < s->quadCount; ++q)
        f(s->quads[q].index, 4, s->quads[q].crease, s->quads[q].userWord, s->quads[q].madeBy);
}

// A stretch of the surface's outline that splits an edge a-b of the layer: the new nodes along it, from a to b, as
// layer nodes, and the edge's weight before.
struct OUTLINERUN {
    // Both ends and the inserted nodes are layer numbers, already passed through the node map, not
    // surface numbers. The weight is that of the whole edge a-b, and each piece takes it
    // unchanged.
    uint32_t a = 0, b = 0;
    std::vector<int32_t> nodes;
    float weight = 0;
};

// The stretches of the surface's outline (the sides that one surface facet has) that run from a node made from a
// layer node through new nodes only to the next such node, where the layer had an edge between the two.
std::vector<OUTLINERUN> outlineRuns(const MESH* s, const std::vector<int32_t>& map, int oldNodes,
                                    const MESHEDGEWEIGHTS& weights)
{
    // One key is gathered per facet side and the keys are sorted, so a side shared by two facets
    // shows up as two equal neighbours. A key that stands alone belongs to one facet and is
    // therefore on the outline.
    std::vector<uint64_t> sides;
    eachSurfaceFacet(s, [&](const uint32_t* index, int n, const float*, uint32_t, int32_t) {
        for (int j = 0; j < n; ++j)
            sides.push_back(MESH_EdgeKey(index[j] & NK_INDEX_MASK, index[(j + 1) % n] & NK_INDEX_MASK));
    });
    std::sort(sides.begin(), sides.end());
    // For each surface node, the nodes it is joined to by outline sides. This table is indexed by
    // surface number, while the map turns those numbers into layer numbers.
    std::vector<std::vector<int32_t>> along(map.size());
    for (size_t i = 0; i < sides.size();) {
        size_t j = i + 1;
        while (j < sides.size() && sides[j] == sides[i])
            ++j;
        // The key is taken apart again into its two node numbers, the high and the low 32 bits.
        const uint32_t p = uint32_t(sides[i] >> 32), q = uint32_t(sides[i]);
        if (j == i + 1 && p < map.size() && q < map.size()) {
            along[p].push_back(int32_t(q));
            along[q].push_back(int32_t(p));
        }
        i = j;
    }
    // The map gives appended nodes numbers from oldNodes up, so this comparison alone tells a new
    // node from one that the layer already had.
    auto isNew = [&](int32_t k) { return map[size_t(k)] >= oldNodes; };
    std::vector<OUTLINERUN> runs;
    for (size_t k = 0; k < map.size(); ++k) {
        if (isNew(int32_t(k)))
            continue;
        // Each outline side leaving an old node is followed separately. With 10 old nodes and edge
        // 3-7 split by new node 12, the walk from 3 steps to 12, stores it, steps to 7 and stops,
        // giving a = 3, b = 7, nodes {12}.
        for (int32_t first : along[k]) {
            if (!isNew(first))
                continue;
            OUTLINERUN run;
            int32_t prev = int32_t(k), cur = first;
            // Through new nodes with two outline sides each (a loop of new nodes ends where it started).
            while (isNew(cur) && along[size_t(cur)].size() == 2 && run.nodes.size() < map.size()) {
                // The size test in the loop bounds the walk, since a closed loop of new nodes
                // would otherwise never reach an old one.
                run.nodes.push_back(map[size_t(cur)]);
                // Of the node's two outline neighbours, the walk goes on to the one it did not
                // come from.
                const int32_t next = along[size_t(cur)][0] == prev ? along[size_t(cur)][1] : along[size_t(cur)][0];
                prev = cur, cur = next;
            }
            // Still on a new node, the walk met a branching or a loop rather than the far end of
            // an edge, so there is no run to record.
            if (isNew(cur))
                continue;
            run.a = uint32_t(map[k]), run.b = uint32_t(map[size_t(cur)]);
            // Each stretch once, from its lower end.
            if (run.a >= run.b || !MESH_EdgeWeight(weights, run.a, run.b, &run.weight))
                continue;
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

// The facets of the layer take the new nodes of the runs on their sides: each inserted node's word carries the
// marks (hidden, shared) of the side it splits, and a facet that stays a triangle or quadrangle keeps each side's
// weight on both of its pieces (a polygon keeps its one weight).
void runsIntoFacets(LAYER* layer, const std::vector<OUTLINERUN>& runs, int firstNew)
{
    // Sorted pairs of edge key and run number. Searching for the key with run number 0 lands on
    // the first pair having that key, whatever its run number.
    std::vector<std::pair<uint64_t, size_t>> runOf;
    for (size_t r = 0; r < runs.size(); ++r)
        runOf.emplace_back(MESH_EdgeKey(runs[r].a, runs[r].b), r);
    std::sort(runOf.begin(), runOf.end());
    for (int f = 0; f < layer->iNbFacet; ++f) {
        FACET& facet = layer->pFacet[f];
        const uint32_t* w = FACET_NodeWords(&facet);
        const int n = w ? FACET_NodeCount(&facet) : 0;
        // The sides to split and the old weights are gathered before anything is inserted, because
        // an insertion changes the words being walked.
        std::vector<size_t> split;
        std::vector<std::pair<uint32_t, float>> weightFrom;  // each node's side to the next, before
        for (int j = 0; j < n; ++j) {
            const uint32_t a = w[j] & NODEWORD_INDEX, b = w[(j + 1) % n] & NODEWORD_INDEX;
            const auto it = std::lower_bound(runOf.begin(), runOf.end(), std::make_pair(MESH_EdgeKey(a, b), size_t(0)));
            if (it != runOf.end() && it->first == MESH_EdgeKey(a, b))
                split.push_back(it->second);
            float weight = 0;
            MESH_GetCreaseValueForEdge(layer, f, int(a), int(b), &weight);
            weightFrom.emplace_back(a, weight);
        }
        for (size_t r : split) {
            const OUTLINERUN& run = runs[r];
            const int32_t one = f;
            Facet_InsertNodeListInFacetList(layer, &one, 1, run.nodes.data(), int(run.nodes.size()), int(run.a),
                                            int(run.b));
            // The words and their count are fetched again after each insertion, since the facet's
            // outline is now longer.
            uint32_t* words = FACET_NodeWords(&facet);
            const int m = words ? FACET_NodeCount(&facet) : 0;
            for (int i = 0; i < m; ++i) {
                const uint32_t at = words[i] & NODEWORD_INDEX, next = words[(i + 1) % m] & NODEWORD_INDEX;
                // A facet may run along the split edge in either direction. With a = 3, b = 7 and
                // nodes {12, 13}, one facet reads 3, 12, 13, 7 and its neighbour 7, 13, 12, 3, so
                // the start of the side is either a before the first new node or b before the
                // last.
                if ((at == run.a && next == uint32_t(run.nodes.front())) ||
                    (at == run.b && next == uint32_t(run.nodes.back()))) {
                    // A side's marks sit in the word of the node it starts from. Copying them to
                    // the inserted nodes marks every piece like the whole side; the modulo is for
                    // a run that passes the end of the word list.
                    for (size_t k = 1; k <= run.nodes.size(); ++k)
                        words[(i + int(k)) % m] |= words[i] & ~NODEWORD_INDEX;
                    break;
                }
            }
        }
        // Unsplit facets already have the right weights, and the per-side weights below are
        // written only to triangles and quadrangles.
        if (split.empty() || (facet.wFlags & FACET_POLYGON))
            continue;
        const uint32_t* now = FACET_NodeWords(&facet);
        float weight = 0;
        FACETCREASE crease = Facet_Creases(layer, f);
        // An old node brings the weight of the side that left it before, and a new node repeats
        // the weight just used. A triangle 3, 7, 9 with weights 0.5, 0, 1, split to 3, 12, 7, 9,
        // gets 0.5, 0.5, 0, 1.
        for (int j = 0; j < FACET_NodeCount(&facet) && j < 4; ++j) {
            const uint32_t node = now[j] & NODEWORD_INDEX;
            if (int(node) < firstNew)
                for (const auto& [from, was] : weightFrom)
                    if (from == node)
                        weight = was;
            crease.w[j] = weight;
        }
        Facet_SetCreases(layer, f, crease);
    }
}

void redraw(int flags)
{
    // Without a drawing window there is nothing to repaint, and the model work that led here
    // stands all the same.
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, flags);
}

}  // namespace

std::vector<uint8_t> MESH_CageNodeFlags(const LAYER* layer, size_t count)
{
    // Facets carrying FACET_CAGEMARK are passed over, so that mark must be up to date before the
    // call. Node numbers at or beyond count are ignored rather than enlarging the result.
    std::vector<uint8_t> flags(count, 0);
    for (int f = 0; f < layer->iNbFacet; ++f) {
        const FACET& facet = layer->pFacet[f];
        if (facet.wFlags & FACET_CAGEMARK)
            continue;
        const uint32_t* w = FACET_NodeWords(&facet);
        for (int j = 0, n = w ? FACET_NodeCount(&facet) : 0; j < n; ++j)
            if ((w[j] & NODEWORD_INDEX) < count)
                flags[w[j] & NODEWORD_INDEX] = 1;
    }
    return flags;
}

bool MESH_FacetOnFlaggedNode(const FACET& facet, const std::vector<uint8_t>& flags)
{
    // A facet without node words, or with nodes beyond the end of the flags, counts as having no
    // flagged node.
    const uint32_t* w = FACET_NodeWords(&facet);
    for (int j = 0, n = w ? FACET_NodeCount(&facet) : 0; j < n; ++j)
        if ((w[j] & NODEWORD_INDEX) < flags.size() && flags[w[j] & NODEWORD_INDEX])
            return true;
    return false;
}

// The order matters: the node map, edge weights and outline runs are taken while the old facets
// still exist; then vectors and facets go; then nodes, split sides, new facets and vectors are
// added. The caller must first have set FACET_CAGEMARK on the facets outside the cage. A null,
// failed or empty surface returns 0 before the layer is touched.
int MESH_WriteSurface(LAYER* layer, const MESH* s, const SURFACEWRITE& how, int32_t** nodeListOut, int* nodeCountOut)
{
    if (nodeListOut)
        *nodeListOut = nullptr;
    if (nodeCountOut)
        *nodeCountOut = 0;
    if (!layer || !s || s->failed || !s->meshNodes || s->meshNodeCount <= 0)
        return 0;
    // The node map.
    const int oldNodes = layer->iNbNode;
    // Surface node to layer node. With 10 layer nodes and origins 4, -1, 7, -1 the map is 4, 10,
    // 7, 11 and two nodes are to be added.
    std::vector<int32_t> map(size_t(s->meshNodeCount));
    // Flags the layer nodes that the surface came from; only vectors with both ends among them are
    // candidates for the general removal below.
    std::vector<uint8_t> mapped(size_t(oldNodes), 0);
    int added = 0;
    for (int32_t k = 0; k < s->meshNodeCount; ++k) {
        const int32_t o = s->meshNodes[k].originNode;
        if (o >= 0 && o < oldNodes) {
            map[size_t(k)] = o;
            mapped[size_t(o)] = 1;
        } else {
            map[size_t(k)] = oldNodes + added++;
        }
    }
    // Read before any facet goes, because the new facets look up the weights of the old edges by
    // layer node number.
    const MESHEDGEWEIGHTS weights = MESH_EdgeWeights(layer);
    // Where the surface's outline splits an edge of the layer, each piece's weight is the edge's.
    const std::vector<OUTLINERUN> runs =
        how.outlineIntoOthers ? outlineRuns(s, map, oldNodes, weights) : std::vector<OUTLINERUN>();
    // Run 3-7 through 12 and 13 with weight 0.5 gives the pieces 3-12, 12-13 and 13-7, each with
    // 0.5. The whole edge 3-7 goes into splitEdges, so that its vector can be removed.
    std::vector<std::pair<uint64_t, float>> pieces;
    std::vector<uint64_t> splitEdges;
    for (const OUTLINERUN& run : runs) {
        splitEdges.push_back(MESH_EdgeKey(run.a, run.b));
        uint32_t from = run.a;
        for (int32_t node : run.nodes)
            pieces.emplace_back(MESH_EdgeKey(from, uint32_t(node)), run.weight), from = uint32_t(node);
        pieces.emplace_back(MESH_EdgeKey(from, run.b), run.weight);
    }
    std::sort(splitEdges.begin(), splitEdges.end());
    std::sort(pieces.begin(), pieces.end());
    // The cage and every facet across one of its edges go.
    for (int f = 0; f < layer->iNbFacet; ++f)
        layer->pFacet[f].wFlags &= uint16_t(~FACET_MARK);
    // FACET_MARK now gathers the facets to delete: each cage facet and those across its sides. If
    // the edge tables are not wanted or cannot be built, the other branch marks the cage facets
    // alone.
    if (how.acrossEdges && MESH_BuildWingedEgdeForLayer(layer, nullptr, nullptr)) {
        for (int f = 0; f < layer->iNbFacet; ++f) {
            FACET& facet = layer->pFacet[f];
            if (facet.wFlags & FACET_CAGEMARK)
                continue;
            facet.wFlags |= FACET_MARK;
            const uint32_t* w = FACET_NodeWords(&facet);
            const int n = w ? FACET_NodeCount(&facet) : 0;
            for (int j = 0; j < n; ++j)
                MESH_MarkConnexToMeViaEdge(layer, f, int(w[j] & NODEWORD_INDEX), int(w[(j + 1) % n] & NODEWORD_INDEX));
        }
        FacetMerge_FlushTables();
    } else {
        for (int f = 0; f < layer->iNbFacet; ++f)
            if (!(layer->pFacet[f].wFlags & FACET_CAGEMARK))
                layer->pFacet[f].wFlags |= FACET_MARK;
    }
    // This adds to the marks already set, so both ways of widening the removal can be used
    // together.
    if (how.acrossNodes && MESH_BuildWingedEgdeForLayer(layer, nullptr, nullptr)) {
        // Every facet on an edge at a node of the cage; each node is asked about once.
        std::vector<uint8_t> tagged(size_t(oldNodes), 0);
        for (int f = 0; f < layer->iNbFacet; ++f) {
            const FACET& facet = layer->pFacet[f];
            if (facet.wFlags & FACET_CAGEMARK)
                continue;
            const uint32_t* w = FACET_NodeWords(&facet);
            for (int j = 0, n = w ? FACET_NodeCount(&facet) : 0; j < n; ++j) {
                const uint32_t node = w[j] & NODEWORD_INDEX;
                if (node < tagged.size() && !tagged[node]) {
                    tagged[node] = 1;
                    MESH_TagConnexToMeViaVertex(layer, int(node));
                }
            }
        }
        FacetMerge_FlushTables();
    }
    // The vectors between two surface nodes go (with cageSidesOnly, those along a side of a going facet; with
    // keepSidesOfOthers, not those along a side of a facet that stays).
    std::vector<uint64_t> sides;
    // Sides of facets that stay, as opposed to the sides of facets that go; both lists are sorted
    // below for binary searching.
    std::vector<uint64_t> kept;
    auto sidesOf = [](const FACET& facet, std::vector<uint64_t>& out) {
        const uint32_t* w = FACET_NodeWords(&facet);
        const int n = w ? FACET_NodeCount(&facet) : 0;
        for (int j = 0; j < n; ++j) {
            const uint32_t a = w[j] & NODEWORD_INDEX, b = w[(j + 1) % n] & NODEWORD_INDEX;
            out.push_back(MESH_EdgeKey(a, b));
        }
    };
    for (int f = 0; f < layer->iNbFacet; ++f) {
        const FACET& facet = layer->pFacet[f];
        if (how.cageSidesOnly && (facet.wFlags & FACET_MARK))
            sidesOf(facet, sides);
        else if (how.keepSidesOfOthers && !(facet.wFlags & FACET_MARK))
            sidesOf(facet, kept);
    }
    std::sort(sides.begin(), sides.end());
    std::sort(kept.begin(), kept.end());
    for (int v = 0; v < layer->iNbVector;) {
        const VECTOR& vec = layer->pVector[v];
        // The range tests come first, so a vector with an end outside the old nodes never indexes
        // the flags.
        bool go = vec.iNode1 >= 0 && vec.iNode1 < oldNodes && vec.iNode2 >= 0 && vec.iNode2 < oldNodes &&
                  mapped[size_t(vec.iNode1)] && mapped[size_t(vec.iNode2)];
        const uint32_t a = uint32_t(vec.iNode1), b = uint32_t(vec.iNode2);
        const uint64_t key = MESH_EdgeKey(a, b);
        if (go && how.cageSidesOnly)
            go = std::binary_search(sides.begin(), sides.end(), key);
        if (go && how.keepSidesOfOthers)
            go = !std::binary_search(kept.begin(), kept.end(), key);
        // An edge the outline split is no side of a facet any more: its pieces get their vectors.
        go = go || std::binary_search(splitEdges.begin(), splitEdges.end(), key);
        if (go)
            Vector_DelByNum(layer, v);
        else
            ++v;
    }
    for (int f = 0; f < layer->iNbFacet;) {
        // The index does not advance after a deletion, because the facet moved into this slot may
        // be marked as well.
        if (layer->pFacet[f].wFlags & FACET_MARK)
            Facet_Del(layer, f, 0);  // the last facet takes its place
        else
            ++f;
    }
    // Room in one step each.
    const int facets = s->triangleCount + s->quadCount;
    // One vector per facet side is the most the last pass can ask for; a side shared by two facets
    // is counted twice here.
    if (!Node_AddNb(layer, added) || !Facet_AddNb(layer, facets) ||
        !Vector_AddNb(layer, 3 * s->triangleCount + 4 * s->quadCount))
        return 0;
    Selection_Free(layer);
    std::vector<int32_t> nodeList(size_t(s->meshNodeCount));
    for (int32_t k = 0; k < s->meshNodeCount; ++k) {
        const MESHNODE& m = s->meshNodes[k];
        const int32_t to = map[size_t(k)];
        // New nodes are appended in the same order in which the map numbered them, which is what
        // makes each one land on its mapped number. An old node is moved in place, so facets that
        // stay and use it follow the surface.
        if (to >= oldNodes) {
            Node_AddLone(layer, m.x, m.y, m.z, 1);
        } else {
            layer->pNode[to].x = m.x;
            layer->pNode[to].y = m.y;
            layer->pNode[to].z = m.z;
        }
        Model_CalculNode(layer, to);
        nodeList[size_t(k)] = to;
    }
    // Done after the new nodes exist and before the surface's facets are added, so that only
    // facets that stay have their sides split.
    if (!runs.empty())
        runsIntoFacets(layer, runs, oldNodes);
    eachSurfaceFacet(s, [&](const uint32_t* index, int n, const float* crease, uint32_t word, int32_t madeBy) {
        // A zero here means that no operation made the facet, and such facets are written only
        // when all are asked for.
        if (!madeBy && !how.allFacets)
            return;
        // A triangle leaves the fourth corner at 0, and the corner count passed along tells the
        // two shapes apart.
        uint32_t c[4] = {0, 0, 0, 0};
        for (int j = 0; j < n; ++j)
            c[j] = uint32_t(map[index[j] & NK_INDEX_MASK]);
        if (!Facet_Add(layer, 1, int(word & kColourBits), n, c[0], c[1], c[2], c[3], nullptr, 1, 0))
            return;
        // The facet just added is the last in the array, so its flags and weights are set there.
        FACET& f = layer->pFacet[layer->iNbFacet - 1];
        // The two top bits of the user word become facet flags: 0x80000005 gives colour 5 and a
        // transparent facet.
        if (word & 0x80000000u)
            f.wFlags |= FACET_TRANSPARENT;
        if (word & 0x40000000u)
            f.wFlags |= FACET_CAGEMARK;
        FACETCREASE weight{};
        for (int j = 0; j < n; ++j) {
            const uint64_t key = MESH_EdgeKey(c[j], c[(j + 1) % n]);
            // A side that is a piece of a split layer edge takes that edge's weight directly. For
            // other sides the old weights and the surface's own crease are both handed to
            // MESH_SideWeight.
            const auto piece = std::lower_bound(pieces.begin(), pieces.end(), key,
                                                [](const auto& e, uint64_t k) { return e.first < k; });
            weight.w[j] = piece != pieces.end() && piece->first == key
                              ? piece->second
                              : MESH_SideWeight(weights, c[j], c[(j + 1) % n], crease[j]);
        }
        Facet_SetCreases(layer, layer->iNbFacet - 1, weight);
    });
    eachSurfaceFacet(s, [&](const uint32_t* index, int n, const float*, uint32_t, int32_t) {
        for (int j = 0; j < n; ++j) {
            // A hidden side needs withVirtuals, and under the narrower option both ends must be
            // new. With 10 old nodes, a hidden side 4-11 is then left out and 11-12 gets its
            // vector. Visible sides are not filtered.
            if ((index[j] & NK_HIDDEN_SIDE) &&
                (!how.withVirtuals ||
                 (how.virtualsBetweenNewNodesOnly && (map[index[j] & NK_INDEX_MASK] < oldNodes ||
                                                      map[index[(j + 1) % n] & NK_INDEX_MASK] < oldNodes))))
                continue;
            Vector_Add(layer, map[index[j] & NK_INDEX_MASK], map[index[(j + 1) % n] & NK_INDEX_MASK], 0, nullptr, 1,
                       1);
        }
    });
    // Exact sizes.
    if (layer->pNode)
        AllocPtr2_(&layer->pNode, -1, layer->iNbNode * int(sizeof(NODE)));
    // The blocks were enlarged for the worst case and are now cut to their real counts; a count of
    // zero is passed over so that no block is resized to nothing.
    if (layer->pVector && layer->iNbVector > 0)
        AllocPtr2_(&layer->pVector, -1, layer->iNbVector * int(sizeof(VECTOR)));
    if (layer->pFacet && layer->iNbFacet > 0)
        AllocPtr2_(&layer->pFacet, -1, layer->iNbFacet * int(sizeof(FACET)));
    // The block belongs to the caller, who has to free it or hand it on. If it cannot be
    // allocated, both outputs keep the null and 0 set at the start.
    if (nodeListOut) {
        int32_t* list = nullptr;
        if (AllocPtr2_(&list, 0, int(nodeList.size()) * 4)) {
            std::memcpy(list, nodeList.data(), nodeList.size() * 4);
            *nodeListOut = list;
            if (nodeCountOut)
                *nodeCountOut = int(nodeList.size());
        }
    }
    return 1;
}

namespace {

// The surface of a cage object at its full stored level, or null (a refused cage is dropped here).
MESH* frozenSurface(LAYER* layer, OBJECT* object, SCULPT3D* settings)
{
    // Fills the caller's settings from the object, and the same settings are used later when the
    // surface is written, so they must be kept with it.
    SCULPT3D_InitSculptorFromCage(settings, object, 0);
    std::vector<int32_t> facets = cageFacets(layer, object);
    if (facets.empty())
        return nullptr;
    // The surface is handed to the caller, who passes it to freezeWith to be released; a failed
    // one is destroyed at once.
    MESH* s = MESH_GetFromSculptor(settings, layer, facets.data(), int(facets.size()), &rectDrawWin, 1);
    if (s && s->failed)
        s = MESH_Destroy(s);
    return s;
}

// Takes over the surface and releases it whether or not the write succeeds, so the caller must not
// use it afterwards.
int freezeWith(LAYER* layer, OBJECT* object, MESH* surface, const SCULPT3D& settings)
{
    // The cage facets are exactly those without the excluded mark.
    const std::vector<int32_t> cage = cageFacets(layer, object);
    // MESH_WriteSurface treats every facet without FACET_CAGEMARK as cage and removes it. Without
    // this marking, other facets of the layer could go along with the cage.
    MESH_MarkAllFacetsBut(layer, cage.data(), int(cage.size()));
    int32_t* nodes = nullptr;
    int count = 0;
    SURFACEWRITE how;
    how.withVirtuals = settings.withVirtuals;
    // Only the cage's own facets make way; a facet of the user's beside it, and its sides, stay, taking the new
    // nodes of the surface's outline so that no crack opens between them.
    how.acrossEdges = false;
    how.keepSidesOfOthers = true;
    how.outlineIntoOthers = true;
    // Unsubdivided, the surface is the cage: its facets are written back whole, none of them made by a step.
    how.allFacets = settings.level <= 1;
    const int ok = MESH_WriteSurface(layer, surface, how, &nodes, &count);
    if (ok) {
        // The object's old node list is freed and the new block becomes its own, so it is not
        // released here.
        if (object->pNodeList)
            AllocPtr2_(&object->pNodeList, 0, 0);
        object->pNodeList = nodes;
        object->iNbNode = count;
        object->iDrawType = DRAWTYPE_PLAIN;
    } else if (nodes) {
        AllocPtr2_(&nodes, 0, 0);
    }
    // What the record points to is released before the record itself, which is the last to go.
    MESH_FreePointers(surface, 1);
    NkRemoveMeshes();
    AllocPtr2_(&surface, 0, 0);
    return ok;
}

}  // namespace

int MESH_FreezeObject(LAYER* layer, OBJECT* object)
{
    // An object that is not drawn as a cage is refused, so freezing the same object twice does
    // nothing the second time.
    if (!layer || !object || object->iDrawType != DRAWTYPE_CAGE)
        return 0;
    SCULPT3D settings{};
    MESH* surface = frozenSurface(layer, object, &settings);
    if (!surface)
        return 0;
    return freezeWith(layer, object, surface, settings);
}

void MESH_FreezeMeshes()
{
    int step = 0;
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer || !LAY_Ok(layer) || LAY_IsLocked(layer))
            continue;
        bool recorded = false;
        for (int i = 0; i < layer->iNbObject; ++i) {
            OBJECT* object = &layer->pObject[i];
            if (object->iDrawType != DRAWTYPE_CAGE)
                continue;
            SCULPT3D settings{};
            // The surface is made before the undo record, so a layer whose cages all fail to give
            // one is neither recorded nor changed.
            MESH* surface = frozenSurface(layer, object, &settings);
            if (!surface)
                continue;
            // Recorded before the first change to the layer, and once however many cages it holds;
            // step numbers the recorded layers from 1.
            if (!recorded) {
                Undo_AddToUndo(layer->iNum, ++step, 853, 1, -1);
                recorded = true;
            }
            // The object is looked up again after the undo call, so the pointer does not depend on
            // where the array lay before it.
            object = &layer->pObject[i];
            freezeWith(layer, object, surface, settings);
        }
        if (recorded)
            Model_CalculLayerGeometryExtrema(layer, 0);
    }
    // The scene is dropped only if some layer was recorded, while the redraw below happens in
    // either case.
    if (step)
        Tavrel_DestroyScene(&tvScene, 0);
    redraw(14);
}

namespace {

// The walk shared by freezing the selection and setting levels: the flagged cage objects of each unlocked layer
// in scope, after the layer is recorded for undo with the given parts.
template <typename F>
void eachSelectedCage(int parts, F&& act)
{
    // The objects to work on are flagged with OBJ_MARK3 from the selection; when this reports
    // none, nothing is recorded or redrawn.
    if (!Object_ObjectFlagBySelection(0, nullptr, nullptr, 4))
        return;
    int step = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer || !LAY_Ok(layer) || layer->iNbObject == 0 || LAY_IsLocked(layer))
            continue;
        bool any = false;
        // A first look through the objects, so that a layer without a flagged cage gets no undo
        // record.
        for (int i = 0; i < layer->iNbObject && !any; ++i)
            any = (layer->pObject[i].wFlags & OBJ_MARK3) && layer->pObject[i].iDrawType == DRAWTYPE_CAGE;
        if (!any)
            continue;
        Undo_AddToUndo(layer->iNum, ++step, 853, 1, parts);
        for (int i = 0; i < layer->iNbObject; ++i) {
            OBJECT* o = &layer->pObject[i];
            if ((o->wFlags & OBJ_MARK3) && o->iDrawType == DRAWTYPE_CAGE)
                act(layer, o);
        }
        Model_CalculLayerGeometryExtrema(layer, 0);
    }
    // The flags are cleared in every layer in scope, including the locked ones skipped above, so
    // none stays behind for a later use of the same bit.
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        if (LAYER* layer = pLayer[l])
            for (int i = 0; i < layer->iNbObject; ++i)
                layer->pObject[i].wFlags &= uint16_t(~OBJ_MARK3);
    Model_Calcul(5, &rectDrawWin);
    Tavrel_DestroyScene(&tvScene, 0);
    redraw(13);
}

}  // namespace

void Object_FreezeObjectsOfSelection()
{
    // The instance flag is cleared only on objects that really were frozen; one that stays a cage
    // keeps it.
    eachSelectedCage(-1, [](LAYER* layer, OBJECT* o) {
        if (MESH_FreezeObject(layer, o))
            o->wFlags &= uint16_t(~OBJ_INSTANCE);
    });
}

void Object_SetObjectsSmoothingLevel(int level)
{
    eachSelectedCage(40, [level](LAYER*, OBJECT* o) { ObjectSetObjectSmoothingLevel(o, level); });
}

void ObjectSetObjectSmoothingLevel(OBJECT* object, int level)
{
    if (!object)
        return;
    // The read passes no buffer for the value: it only finds out whether the object already stores
    // a level.
    int16_t type = 0;
    const int16_t count = int16_t(level);
    if (ObjectDataBase_GetFieldData(&object->pData, "SCULPTOR/Level", &type, nullptr, nullptr, nullptr, 0,
                                    nullptr) != DB_OK) {
        // With no stored level the sculptor keys are written with this level; otherwise the single
        // field below is overwritten and the object's other settings are left alone.
        SCULPT3D_WriteKeys(object, 2, count, 0.0f, 1);
        return;
    }
    // The level is stored as a 16-bit number exactly as given, so keeping it in range is up to the
    // caller.
    ObjectDataBase_WriteFieldData(&object->pData, "SCULPTOR/Level", DBTYPE_INT16, &count, 2);
}

void Object_SelectCageTypeObjects(LAYER* layer)
{
    if (!layer || layer->iNbNode <= 0)
        return;
    // One flag per layer node, first set from the present selection. With nodes 2 and 5 selected
    // and a cage on 5, 6 and 8, only 6 and 8 are added.
    std::vector<uint8_t> chosen(size_t(layer->iNbNode), 0);
    for (int k = 0; k < layer->selNode.iNb && layer->selNode.pList; ++k)
        if (layer->selNode.pList[k] >= 0 && layer->selNode.pList[k] < layer->iNbNode)
            chosen[size_t(layer->selNode.pList[k])] = 1;
    std::vector<int32_t> add;
    for (int i = 0; i < layer->iNbObject; ++i) {
        const OBJECT& o = layer->pObject[i];
        if (o.iDrawType != DRAWTYPE_CAGE)
            continue;
        for (int k = 0; k < o.iNbNode && o.pNodeList; ++k) {
            const int32_t n = o.pNodeList[k];
            if (n >= 0 && n < layer->iNbNode && !chosen[size_t(n)]) {
                // Flagged as soon as it is found, so a node shared by two cages is added once.
                chosen[size_t(n)] = 1;
                add.push_back(n);
            }
        }
    }
    // Room is made for all the nodes in one step before any is written; if that fails, the loop
    // that appends them is not reached.
    if (add.empty() || !Selection_AddNodeNb(layer, int(add.size())))
        return;
    // The count rises with each node written, as the call above provides only the space.
    for (int32_t n : add)
        layer->selNode.pList[layer->selNode.iNb++] = n;
}
