/*
 * Turns a layer's node selection into a profile of nodes and directed edges, then builds links and
 * band facets between successive copies of it. The profile and the bloc have to be taken before
 * the first copy is read, because reading a copy clears the node selection both come from. Links
 * and bands compute node numbers instead of searching for them, so they rely on the copies
 * standing one after another from n0, each in the order of the profile's nodes.
 */
#include "modelling/sweep.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>

#include "dimensions/cotsel.h"
#include "model/bloc.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "shell/metrics.h"
#include "view/selection.h"

void Sweep_Profile(LAYER* layer, int vectorCount, bool sort, const std::vector<std::array<int32_t, 2>>& seeds,
                   SWEEPPROFILE* out)
{
    SELLIST& sel = layer->selNode;
    if (sort && sel.iNb > 1)
        std::sort(sel.pList, sel.pList + sel.iNb);
    out->nodes.assign(sel.pList, sel.pList + sel.iNb);
    // This table serves both as a lookup of a node's place and as the test for being selected:
    // INT_MAX marks a node outside the profile.
    out->position.assign(size_t(layer->iNbNode), INT_MAX);
    for (size_t i = 0; i < out->nodes.size(); ++i)
        out->position[size_t(out->nodes[i])] = int32_t(i);
    // The vectors between selected nodes, and for each node the edges that end there.
    std::vector<std::array<int32_t, 2>>& edges = out->edges;
    edges.clear();
    for (int v = 0; v < vectorCount && v < layer->iNbVector; ++v) {
        const VECTOR& vec = layer->pVector[v];
        if (vec.iNode1 < 0 || vec.iNode2 < 0 || vec.iNode1 >= layer->iNbNode || vec.iNode2 >= layer->iNbNode)
            continue;
        if (out->position[size_t(vec.iNode1)] != INT_MAX && out->position[size_t(vec.iNode2)] != INT_MAX)
            edges.push_back({vec.iNode1, vec.iNode2});
    }
    const size_t n = out->nodes.size();
    // The edges at the node in place i are incident[start[i]] up to, but not including,
    // incident[start[i + 1]]. A chain 4-7-9 has 1, 2 and 1 edge ends, so start becomes 0, 1, 3, 4.
    std::vector<int32_t> start(n + 1, 0), incident(edges.size() * 2);
    for (const auto& e : edges)
        ++start[size_t(out->position[size_t(e[0])]) + 1], ++start[size_t(out->position[size_t(e[1])]) + 1];
    for (size_t i = 0; i < n; ++i)
        start[i + 1] += start[i];
    // The write positions advance in a copy, since start is still needed as the range bounds
    // below.
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    for (size_t e = 0; e < edges.size(); ++e)
        for (int end = 0; end < 2; ++end)
            incident[size_t(fill[size_t(out->position[size_t(edges[e][size_t(end)])])]++)] = int32_t(e);
    // An empty profile counts as having no loops; otherwise one node with an edge count other than
    // two is enough to clear the flag.
    uint8_t loops = n > 0 ? 1 : 0;
    for (size_t i = 0; i < n && loops; ++i)
        loops = start[i + 1] - start[i] == 2 ? 1 : 0;
    out->loopsOnly.assign(1, loops);
    // Turning: an edge whose direction is known passes it on, through both its ends, to the edges there that have
    // none yet: they leave its head and enter its tail, so that a chain runs one way throughout.
    std::vector<uint8_t> done(edges.size(), 0);
    std::deque<int32_t> queue;
    // Only the two ends of an edge may be swapped here. Its index stays the same, so incident
    // remains valid while directions change.
    auto setEdge = [&](int32_t e, int32_t from, int32_t to) {
        edges[size_t(e)] = {from, to};
        done[size_t(e)] = 1;
        queue.push_back(e);
    };
    auto spread = [&] {
        while (!queue.empty()) {
            const auto [tail, head] = edges[size_t(queue.front())];
            queue.pop_front();
            for (int32_t node : {head, tail}) {
                const size_t p = size_t(out->position[size_t(node)]);
                for (int32_t k = start[p]; k < start[p + 1]; ++k) {
                    const int32_t f = incident[size_t(k)];
                    // The first direction to reach an edge stays. This also ends the walk on
                    // closed loops and settles branches.
                    if (done[size_t(f)])
                        continue;
                    const int32_t other = edges[size_t(f)][0] == node ? edges[size_t(f)][1] : edges[size_t(f)][0];
                    // With 4 to 7 known and the neighbour stored as 9, 7, node 7 is the head, so
                    // the neighbour is rewritten as 7, 9.
                    if (node == head)
                        setEdge(f, node, other);
                    else
                        setEdge(f, other, node);
                }
            }
        }
    };
    // All seeds are placed before any spreading, so a chain cannot turn a seeded edge against its
    // seed. A pair that matches no profile edge has no effect.
    for (const auto& s : seeds) {
        if (s[0] < 0 || s[0] >= layer->iNbNode || out->position[size_t(s[0])] == INT_MAX)
            continue;
        const size_t p = size_t(out->position[size_t(s[0])]);
        for (int32_t k = start[p]; k < start[p + 1]; ++k) {
            const int32_t f = incident[size_t(k)];
            const auto& e = edges[size_t(f)];
            if (!done[size_t(f)] && ((e[0] == s[0] && e[1] == s[1]) || (e[0] == s[1] && e[1] == s[0])))
                setEdge(f, s[0], s[1]);
        }
    }
    spread();
    // Each chain no seed reached takes the stored direction of its lowest-numbered edge.
    for (size_t e = 0; e < edges.size(); ++e)
        if (!done[e]) {
            setEdge(int32_t(e), edges[e][0], edges[e][1]);
            spread();
        }
}

int Sweep_Fits(const LAYER* layer, int64_t copies, int64_t n, int64_t vectorsPerCopy, int64_t facetsPerCopy)
{
    // Blocks are sized in 32-bit byte counts: every array must stay below that, with room for its records.
    const int64_t nodes = int64_t(layer->iNbNode) + copies * n;
    const int64_t vectors = int64_t(layer->iNbVector) + copies * vectorsPerCopy;
    const int64_t facets = int64_t(layer->iNbFacet) + copies * facetsPerCopy;
    constexpr int64_t kLimit = INT_MAX;
    // Comparing counts with the divided limit ensures that the byte products below stay within
    // INT_MAX.
    if (nodes > kLimit / int64_t(sizeof(NODE)) || vectors > kLimit / int64_t(sizeof(VECTOR)) ||
        facets > kLimit / int64_t(sizeof(FACET)))
        return Heap_FitsBlock(kLimit + 1LL);  // the report of a block too large
    return Heap_FitsBlock(nodes * int64_t(sizeof(NODE))) && Heap_FitsBlock(vectors * int64_t(sizeof(VECTOR))) &&
           Heap_FitsBlock(facets * int64_t(sizeof(FACET)));
}

int32_t* Sweep_WriteSelection(LAYER* layer)
{
    // Marks are cleared on all layers first so that this layer alone carries one during the call.
    // They are not put back afterwards.
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (pLayer[s])
            pLayer[s]->wFlags &= uint16_t(~LAYER_MARKED);
    layer->wFlags |= LAYER_MARKED;
    int32_t* bloc = nullptr;
    const int size = Model_LayerToBloc(&bloc, 1);
    layer->wFlags &= uint16_t(~LAYER_MARKED);
    if (size <= 0 || !bloc || bloc[0] <= 0) {
        if (bloc)
            AllocPtr2_(&bloc, 0, 0);
        return nullptr;
    }
    return bloc;
}

// The parameter keeps the bloc's pointer, not a copy, so the bloc has to outlive its use. Clearing
// comes first, as the reference node and scale need values other than zero.
void Sweep_ReadParam(BLOCPARAM* param, int32_t* bloc, bool skipObjects)
{
    std::memset(param, 0, sizeof *param);
    param->bloc = bloc;
    param->skipObjects = skipObjects ? 1 : 0;
    param->referenceNode = -1;
    param->unitCode = iWorldUnitCode;
    param->scale = XYZ{1, 1, 1};
}

int Sweep_ReadCopy(LAYER* layer, BLOCPARAM* param)
{
    Node_SelectionFree(layer);
    Facet_SelectionFree(layer);
    Cotation_SelectionFree(layer);
    return Model_BlocToLayer(param, nullptr, 1, 1, 0);
}

// Room for all links is reserved at once, and nothing is added if that fails. With n0 100 and
// three profile nodes, the node in place 1 is linked to 101, then 101 to 104.
void Sweep_Links(LAYER* layer, const SWEEPPROFILE& p, int32_t n0, int count)
{
    if (count < 1 || p.nodes.empty() || !Vector_AddNb(layer, int(int64_t(count) * int64_t(p.nodes.size()))))
        return;
    for (int32_t node : p.nodes)
        for (int k = 1; k <= count; ++k)
            Vector_Add(layer, Sweep_Node(p, n0, k - 1, node), Sweep_Node(p, n0, k, node), 0, nullptr, 0, 1);
}

int Sweep_Bands(LAYER* layer, const SWEEPPROFILE& p, int32_t n0, int count, int kind)
{
    // Taken before anything is added, so when no band is made the result equals the facet count
    // and a loop from it visits nothing.
    const int first = layer->iNbFacet;
    // Triangles need two facets per band: 10 edges over 36 steps reserve 720, quadrangles 360.
    const int perBand = kind == 3 ? 2 : 1;
    if (count < 1 || p.edges.empty() ||
        !Facet_AddNb(layer, int(int64_t(count) * int64_t(p.edges.size()) * perBand)))
        return first;
    for (const auto& e : p.edges)
        for (int k = 1; k <= count; ++k)
            Facet_Add4ou23(layer, 1, iFrontColor, uint32_t(Sweep_Node(p, n0, k - 1, e[0])),
                           uint32_t(Sweep_Node(p, n0, k - 1, e[1])), uint32_t(Sweep_Node(p, n0, k, e[1])),
                           uint32_t(Sweep_Node(p, n0, k, e[0])), nullptr, 1, 0, kind == 3 ? 1 : 0);
    return first;
}

void Sweep_SelectNew(LAYER* layer, int32_t n0, int64_t total)
{
    Node_SelectionFree(layer);
    Facet_SelectionFree(layer);
    Cotation_SelectionFree(layer);
    // The range is cut at the layer's node count: n0 100 and total 30 in a layer of 120 nodes
    // select 100 to 119. The 64-bit sum cannot overflow.
    const int64_t last = std::min<int64_t>(int64_t(n0) + total, layer->iNbNode);
    if (last <= n0 || !Selection_AddNodeNb(layer, int(last - n0)))
        return;
    for (int64_t node = n0; node < last; ++node)
        layer->selNode.pList[layer->selNode.iNb++] = int32_t(node);
}

// The result is not of unit length: its size is twice the facet's area. A unit square running
// counter-clockwise in the XY plane gives (0, 0, 2). Without node words it is the zero vector.
XYZD Sweep_Normal(const LAYER* layer, const FACET* f)
{
    XYZD n{0, 0, 0};
    const uint32_t* w = FACET_NodeWords(f);
    const int count = FACET_NodeCount(f);
    if (!w)
        return n;
    for (int i = 0; i < count; ++i) {
        const NODE& a = layer->pNode[w[i] & NODEWORD_INDEX];
        const NODE& b = layer->pNode[w[(i + 1) % count] & NODEWORD_INDEX];
        n.x += (double(a.y) - b.y) * (double(a.z) + b.z);
        n.y += (double(a.z) - b.z) * (double(a.x) + b.x);
        n.z += (double(a.x) - b.x) * (double(a.y) + b.y);
    }
    return n;
}

// Each facet is split into a fan of triangles from its first node, and each triangle adds six
// times the signed volume of its tetrahedron with the origin. The triangle (1,0,0), (0,1,0),
// (0,0,1) adds 1, which the final division makes 1/6. For a surface that is not closed the result
// depends on where the origin lies.
double Sweep_SignedVolume(const LAYER* layer, int first)
{
    double v = 0;
    for (int i = first; i < layer->iNbFacet; ++i) {
        const FACET* f = &layer->pFacet[i];
        const uint32_t* w = FACET_NodeWords(f);
        const int count = FACET_NodeCount(f);
        if (!w)
            continue;
        const NODE& a = layer->pNode[w[0] & NODEWORD_INDEX];
        for (int k = 1; k + 1 < count; ++k) {
            const NODE& b = layer->pNode[w[k] & NODEWORD_INDEX];
            const NODE& c = layer->pNode[w[k + 1] & NODEWORD_INDEX];
            v += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                 double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                 double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
        }
    }
    return v / 6;
}
