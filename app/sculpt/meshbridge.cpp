/*
 * Carries facets from a layer to the mesh library and results back. Marked or listed facets are
 * collected into the arrays of a MESH record, generate() hands them over as level 0, subdivision
 * adds levels, and MESH_Extract reads one level back into the same record. The levels live in the
 * library's current context and not in the record, so freeing a record and dropping levels are
 * separate acts that callers must pair. The rest keeps crease weights by edge, marks facets
 * through the global edge table, which has to be built first, and measures preview meshes.
 */
#include "sculpt/meshbridge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "drawing/drawwin.h"
#include "meshlib/nkmesh.h"
#include "model/facet.h"
#include "model/facetmerge.h"
#include "model/heap.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "sculpt/sculpt3d.h"
#include "view/projection.h"

// The block has to come zeroed: MESH_Init sets neither the face lists nor meshNodes, yet
// MESH_FreePointers frees them all, so stray values there would be passed to free.
MESH* MESH_New()
{
    MESH* mesh = nullptr;
    if (!AllocPtr2_(&mesh, 0, int(sizeof(MESH))))
        return nullptr;
    return mesh;
}

void MESH_Init(MESH* mesh, const LAYER* layer)
{
    if (!mesh || !layer)
        return;
    mesh->size = 68;
    // Points at the layer's own array rather than a copy, so the record goes stale once
    // layer->pNode is moved or resized; MESH_FreePointers leaves this pointer alone.
    mesh->nodes = layer->pNode;
    mesh->nodeCount = layer->iNbNode;
    mesh->nodeStride = int32_t(sizeof(NODE));
    mesh->presetA = 1000.0f;
    mesh->presetB = 0.1f;
    mesh->failed = 0;
    mesh->dubious = nullptr;
    mesh->dubiousCount = 0;
}

void MESH_FreePointers(MESH* mesh, int alsoNodes)
{
    if (!mesh)
        return;
    std::free(mesh->triangles);
    std::free(mesh->quads);
    for (int32_t k = 0; k < mesh->polygonCount && mesh->polygons; ++k) {
        std::free(mesh->polygons[k].index);
        std::free(mesh->polygons[k].crease);
    }
    std::free(mesh->polygons);
    std::free(mesh->dubious);
    // Cleared pointers make a second call harmless, since freeing null does nothing, so
    // MESH_Destroy may follow MESH_Free.
    mesh->triangles = nullptr;
    mesh->quads = nullptr;
    mesh->polygons = nullptr;
    mesh->dubious = nullptr;
    mesh->triangleCount = mesh->quadCount = mesh->polygonCount = mesh->dubiousCount = 0;
    mesh->failed = 0;
    if (alsoNodes) {
        std::free(mesh->meshNodes);
        mesh->meshNodes = nullptr;
        mesh->meshNodeCount = 0;
    }
}

void MESH_Free(MESH* mesh, int dropLevels, uint32_t n)
{
    if (!mesh)
        return;
    MESH_FreePointers(mesh, 1);
    // Only the exact value 1 touches the library's levels: n = 0 removes them all, another n pops
    // that many from the top. The record itself stays allocated.
    if (dropLevels == 1) {
        if (n == 0)
            NkRemoveMeshes();
        else
            NkPopMeshes(n);
    }
}

// Removes all levels of the library's current context, not just those this record produced, so
// destroying one record also empties the context for others. Returns null for the caller to store
// over its pointer.
MESH* MESH_Destroy(MESH* mesh)
{
    if (!mesh)
        return nullptr;
    MESH_FreePointers(mesh, 1);
    NkRemoveMeshes();
    AllocPtr2_(&mesh, 0, 0);
    return nullptr;
}

namespace {

// The colour word handed to the library: the colour, bit 31 for a transparent facet, bit 30 for an excluded one.
uint32_t colourWord(const FACET& f)
{
    // The colour must leave bits 30 and 31 free: 0x0000FF on a facet both transparent and excluded
    // becomes 0xC00000FF.
    uint32_t w = uint32_t(f.iColor);
    if (f.wFlags & FACET_TRANSPARENT)
        w |= 0x80000000u;
    if (f.wFlags & FACET_CAGEMARK)
        w |= 0x40000000u;
    return w;
}

void collectMarked(MESH* mesh, const LAYER* layer, const std::vector<int16_t>& mark, int stripMarks,
                   int32_t** nodeListOut, int* nodeCountOut);

}  // namespace

void MESH_CollectFaces(MESH* mesh, const LAYER* layer, const int32_t* facetList, int count, int stripMarks,
                       int withNeighbours, int32_t** nodeListOut, int* nodeCountOut)
{
    if (!mesh || !layer || layer->iNbFacet <= 0)
        return;
    // -1 is a listed facet, 0 one left out, and a positive count a neighbour; collectMarked skips
    // the zeros and calls only -1 selected.
    std::vector<int16_t> mark(size_t(layer->iNbFacet), 0);
    for (int k = 0; k < count && facetList; ++k)
        if (facetList[k] >= 0 && facetList[k] < layer->iNbFacet)
            mark[size_t(facetList[k])] = -1;
    if (withNeighbours && FacetMerge_BuildTables(layer, nullptr, layer->iNbFacet, 0)) {
        // Every facet sharing a node with a listed facet borders the cage.
        std::vector<uint8_t> cageNode(size_t(layer->iNbNode), 0);
        for (int f = 0; f < layer->iNbFacet; ++f) {
            if (mark[size_t(f)] != -1)
                continue;
            const FACET& facet = layer->pFacet[f];
            const uint32_t* w = FACET_NodeWords(&facet);
            for (int j = 0; w && j < FACET_NodeCount(&facet); ++j)
                if ((w[j] & NODEWORD_INDEX) < uint32_t(layer->iNbNode))
                    cageNode[w[j] & NODEWORD_INDEX] = 1;
        }
        for (int e = 0; e < iNextUsedEdge; ++e) {
            const MERGEEDGE& E = pEdgesTable[e];
            if (!cageNode[size_t(E.iLower)] && !cageNode[size_t(E.iHigher)])
                continue;
            // A listed facet must be passed over: counting up from -1 would give 0 and drop it
            // from the cage. For the others the number of touching edges does not matter, only
            // that it is not 0.
            for (int32_t f : {E.iAscFacet, E.iDescFacet})
                if (f >= 0 && mark[size_t(f)] != -1)
                    ++mark[size_t(f)];
        }
        // The edge table is global, so one built earlier with MESH_BuildWingedEgdeForLayer is gone
        // after a call with neighbours.
        FacetMerge_FlushTables();
    }
    collectMarked(mesh, layer, mark, stripMarks, nodeListOut, nodeCountOut);
}

namespace {

// Corner k of a facet of n corners handed to the library, which winds the other way from the model: the model's
// corners in reverse order from corner 0, each carrying the hidden mark of the side it now starts (the model's
// side between the same two nodes).
uint32_t libraryCorner(const uint32_t* w, int n, int k, uint32_t mask)
{
    // For n = 4 the corners come out as 0, 3, 2, 1 and their sides as 3, 2, 1, 0: library corner 1
    // is the model's corner 3 heading for corner 2, which is model side 2.
    const uint32_t node = w[(n - k) % n] & NODEWORD_INDEX, side = w[(2 * n - k - 1) % n] & NODEWORD_VIRTUAL;
    return (node | side) & mask;
}

void collectMarked(MESH* mesh, const LAYER* layer, const std::vector<int16_t>& mark, int stripMarks,
                   int32_t** nodeListOut, int* nodeCountOut)
{
    const uint32_t mask = stripMarks ? NODEWORD_INDEX : (NODEWORD_INDEX | NODEWORD_VIRTUAL);
    // The first pass counts to size the lists and the second fills them; the second must not take
    // a facet the count left out, or it would write past the end.
    int triangles = 0, quads = 0, polygons = 0;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        if (!mark[size_t(f)])
            continue;
        const FACET& facet = layer->pFacet[f];
        if (facet.wFlags & FACET_POLYGON)
            polygons += facet.poly.pNodeList != nullptr;
        else if (facet.wFlags & FACET_TRIANGLE)
            ++triangles;
        else
            ++quads;
    }
    // The extra entry keeps each list non-null even when it holds nothing, because calloc of 0 may
    // return null. Null then means lack of memory, and generate() reads a null triangle list as a
    // failed collection.
    mesh->triangles = static_cast<MESHTRIANGLE*>(std::calloc(size_t(triangles) + 1, sizeof(MESHTRIANGLE)));
    mesh->quads = static_cast<MESHQUAD*>(std::calloc(size_t(quads) + 1, sizeof(MESHQUAD)));
    mesh->polygons = static_cast<MESHPOLYGON*>(std::calloc(size_t(polygons) + 1, sizeof(MESHPOLYGON)));
    mesh->triangleCount = mesh->quadCount = mesh->polygonCount = 0;
    if (!mesh->triangles || !mesh->quads || !mesh->polygons) {
        MESH_FreePointers(mesh, 0);
        return;
    }
    std::vector<uint8_t> usedNode(nodeListOut ? size_t(layer->iNbNode) : 0, 0);
    for (int f = 0; f < layer->iNbFacet; ++f) {
        if (!mark[size_t(f)])
            continue;
        const FACET& facet = layer->pFacet[f];
        const uint32_t* w = FACET_NodeWords(&facet);
        int n = w ? FACET_NodeCount(&facet) : 0;
        if (n <= 0)
            continue;
        const FACETCREASE crease = Facet_Creases(layer, f);
        const int32_t selected = mark[size_t(f)] == -1 ? 1 : 0;
        for (int j = 0; j < n && nodeListOut; ++j)
            if ((w[j] & NODEWORD_INDEX) < usedNode.size())
                usedNode[w[j] & NODEWORD_INDEX] = 1;
        if (facet.wFlags & FACET_POLYGON) {
            MESHPOLYGON& p = mesh->polygons[mesh->polygonCount];
            p.index = static_cast<uint32_t*>(std::malloc(size_t(n) * sizeof(uint32_t)));
            p.crease = static_cast<float*>(std::calloc(size_t(n), sizeof(float)));
            // A polygon that gets no memory is left out and the count is not raised, so the next
            // polygon reuses its slot.
            if (!p.index || !p.crease) {
                std::free(p.index);
                std::free(p.crease);
                p.index = nullptr;
                p.crease = nullptr;
                continue;
            }
            for (int j = 0; j < n; ++j) {
                p.index[j] = libraryCorner(w, n, j, mask);
                p.crease[j] = crease.w[0];
            }
            p.count = uint32_t(n);
            p.userWord = colourWord(facet);
            p.selected = selected;
            ++mesh->polygonCount;
        } else if (facet.wFlags & FACET_TRIANGLE) {
            MESHTRIANGLE& t = mesh->triangles[mesh->triangleCount++];
            for (int j = 0; j < 3; ++j) {
                t.index[j] = libraryCorner(w, 3, j, mask);
                // The weights follow the sides through the same reversal as libraryCorner: for j =
                // 0, 1, 2 the model side is 2, 1, 0, and for a quadrangle 3, 2, 1, 0.
                t.crease[j] = crease.w[(5 - j) % 3];
            }
            t.userWord = colourWord(facet);
            t.selected = selected;
        } else {
            MESHQUAD& q = mesh->quads[mesh->quadCount++];
            for (int j = 0; j < 4; ++j) {
                q.index[j] = libraryCorner(w, 4, j, mask);
                q.crease[j] = crease.w[(7 - j) % 4];
            }
            q.userWord = colourWord(facet);
            q.selected = selected;
        }
    }
    if (nodeListOut) {
        int used = 0;
        for (uint8_t u : usedNode)
            used += u;
        // The list holds each used node once, in rising order, and belongs to the caller, who
        // releases it with AllocPtr2_. With no memory or no nodes it is null and the count 0.
        int32_t* list = nullptr;
        if (used && AllocPtr2_(&list, 0, used * 4)) {
            int k = 0;
            for (size_t i = 0; i < usedNode.size(); ++i)
                if (usedNode[i])
                    list[k++] = int32_t(i);
        }
        *nodeListOut = list;
        if (nodeCountOut)
            *nodeCountOut = list ? used : 0;
    }
}

}  // namespace

namespace {

// Level 0 of the current context from the record's cage lists: on success the lists are dropped; on refusal they
// stay with the refused facets and the failed mark.
int generate(MESH* mesh, int polygonsToQuads)
{
    MESHDUBIOUS* dubious = nullptr;
    uint32_t dubiousCount = 0;
    const int ok = mesh->triangles && mesh->nodes &&
                   NkGenerateMesh(&mesh->nodes->x, mesh->nodeStride, uint32_t(mesh->nodeCount), mesh->triangles,
                                  uint32_t(mesh->triangleCount), mesh->quads, uint32_t(mesh->quadCount),
                                  mesh->polygons, uint32_t(mesh->polygonCount), polygonsToQuads, 1000.0f, &dubious,
                                  &dubiousCount);
    if (ok) {
        std::free(dubious);
        MESH_FreePointers(mesh, 0);
        return 1;
    }
    mesh->failed = 1;
    mesh->dubious = dubious;
    mesh->dubiousCount = int32_t(dubiousCount);
    return 0;
}

}  // namespace

MESH* MESH_GenerateCageWithFacetList(const LAYER* layer, int stripMarks, int withNeighbours,
                                     const int32_t* facetList, int count, int polygonsToQuads)
{
    if (!layer || layer->iNbFacet <= 0)
        return nullptr;
    MESH* mesh = MESH_New();
    if (!mesh)
        return nullptr;
    MESH_Init(mesh, layer);
    MESH_CollectFaces(mesh, layer, facetList, count, stripMarks, withNeighbours, nullptr, nullptr);
    // The outcome shows only in the record: a refused cage is returned like a good one, so the
    // caller has to test `failed`.
    generate(mesh, polygonsToQuads);
    return mesh;
}

// The facet list and count are ignored: the excluded marks already on the layer decide, so they
// must be set beforehand, as MESH_MarkAllFacetsBut does.
void MESH_CollectFacesForSculptingMode(MESH* mesh, const LAYER* layer, const int32_t*, int, int stripMarks,
                                       int withExcluded, int32_t** nodeListOut, int* nodeCountOut)
{
    if (!mesh || !layer || layer->iNbFacet <= 0)
        return;
    std::vector<int16_t> mark(size_t(layer->iNbFacet), 0);
    for (int f = 0; f < layer->iNbFacet; ++f)
        mark[size_t(f)] = !(layer->pFacet[f].wFlags & FACET_CAGEMARK) ? -1 : withExcluded ? 1 : 0;
    collectMarked(mesh, layer, mark, stripMarks, nodeListOut, nodeCountOut);
}

int MESH_BuildWingedEgdeForLayer(const LAYER* layer, uint8_t* dubiousFacetsOut, uint8_t* dubiousEdgesOut)
{
    if (dubiousFacetsOut)
        *dubiousFacetsOut = 0;
    if (dubiousEdgesOut)
        *dubiousEdgesOut = 0;
    if (!layer || layer->iNbFacet <= 0)
        return 0;
    // On success the edge table is left standing, unlike in MESH_CollectFaces, because
    // MESH_GetEdgeIndex and the marking functions below read it. Dubious facets or edges do not
    // make the call fail; they only show in the two flags.
    if (!FacetMerge_BuildTables(layer, nullptr, layer->iNbFacet, 1))
        return 0;
    if (dubiousFacetsOut)
        *dubiousFacetsOut = iDubiousFacets != 0;
    if (dubiousEdgesOut)
        *dubiousEdgesOut = iDubiousEdges != 0;
    return 1;
}

MESH* MESH_GenerateCage(LAYER* layer, int stripMarks, int withNeighbours, int mode, int32_t** nodeListOut,
                        int* nodeCountOut)
{
    if (!layer || layer->iNbFacet <= 0)
        return nullptr;
    MESH* mesh = nullptr;
    // Mode 1 takes the facets without the excluded mark. Any other mode tries the selected facets,
    // then the facets of the selected nodes, then those of the layer's cage object, and stops at
    // the first that yields any.
    if (mode == 1) {
        bool any = false;
        for (int f = 0; f < layer->iNbFacet && !any; ++f)
            any = !(layer->pFacet[f].wFlags & FACET_CAGEMARK);
        if (!any || !(mesh = MESH_New()))
            return nullptr;
        MESH_Init(mesh, layer);
        MESH_CollectFacesForSculptingMode(mesh, layer, nullptr, 0, stripMarks, withNeighbours, nodeListOut,
                                          nodeCountOut);
    } else {
        int32_t* facets = nullptr;
        int count = 0;
        if (layer->selFacet.iNb > 0 && layer->selFacet.pList) {
            count = layer->selFacet.iNb;
            if (AllocPtr2_(&facets, 0, count * 4))
                std::memcpy(facets, layer->selFacet.pList, size_t(count) * 4);
            else
                count = 0;
        }
        if (!count && layer->selNode.iNb > 0)
            facets = Facet_FacetListFromNodeList(layer, layer->selNode.pList, layer->selNode.iNb, &count);
        if (!count) {
            if (facets)
                AllocPtr2_(&facets, 0, 0);
            facets = nullptr;
            if (const OBJECT* cage = Object_GetSpecialObjectOfLayer(layer, DRAWTYPE_CAGE))
                facets = Facet_FacetListFromNodeList(layer, cage->pNodeList, cage->iNbNode, &count);
        }
        if (!facets || !count || !(mesh = MESH_New())) {
            if (facets)
                AllocPtr2_(&facets, 0, 0);
            return nullptr;
        }
        MESH_Init(mesh, layer);
        MESH_CollectFaces(mesh, layer, facets, count, stripMarks, withNeighbours, nodeListOut, nodeCountOut);
        AllocPtr2_(&facets, 0, 0);
    }
    generate(mesh, 0);
    return mesh;
}

MESH* MESH_GetFromSculptor(SCULPT3D* settings, const LAYER* layer, const int32_t* facetList, int count,
                           const MODELRECT* view, int project)
{
    if (!settings || !layer || layer->iNbFacet <= 0 || !facetList || count <= 0)
        return nullptr;
    MESH* mesh = MESH_New();
    if (!mesh)
        return nullptr;
    MESH_Init(mesh, layer);
    MESH_CollectFaces(mesh, layer, facetList, count, 1, 0, nullptr, nullptr);
    if (!generate(mesh, 0)) {
        // A refusal with facets to show goes back to the caller as a failed record; one without
        // any gives null.
        if (mesh->dubiousCount > 0)
            return mesh;
        return MESH_Destroy(mesh);
    }
    // `level` is stored as the library's answer plus one: if the call answers 2, it becomes 3 and
    // level 2 is extracted below. Negative settings are raised to 0 first, or the cast to unsigned
    // would make them huge. Another type keeps the level already stored.
    switch (settings->type) {
        case 1: settings->level = int16_t(NkSubdivideMeshLinear(uint32_t(std::max<int16_t>(0, settings->linearLevel))) + 1); break;
        case 2: settings->level = int16_t(NkSubdivideMeshStamLoop(uint32_t(std::max<int16_t>(0, settings->stamLoopLevel))) + 1); break;
        case 3:
            settings->level = int16_t(NkSubdivideMeshAdaptiveStamLoop(uint32_t(std::max<int16_t>(0, settings->adaptiveLevel)),
                                                               settings->tolerance) + 1);
            break;
        default: break;
    }
    if (!MESH_Extract(mesh, uint32_t(std::max<int16_t>(1, settings->level) - 1), 0))
        return MESH_Destroy(mesh);
    if (project && view)
        for (int32_t k = 0; k < mesh->meshNodeCount; ++k)
            Model_GetScreenCoord(&mesh->meshNodes[k].x, nullptr, view);
    return mesh;
}

int MESH_Extract(MESH* mesh, uint32_t level, int wantPolygons)
{
    if (!mesh)
        return 0;
    // The library fills in fresh arrays, so the old ones go first; if it then refuses, the former
    // mesh is gone all the same.
    MESH_FreePointers(mesh, 1);
    uint32_t nn = 0, nt = 0, nq = 0, np = 0;
    if (!NkGetMesh(level, wantPolygons, 0, 1, 0.001f, 1, &mesh->meshNodes, &nn, &mesh->triangles, &nt, &mesh->quads,
                   &nq, wantPolygons ? &mesh->polygons : nullptr, wantPolygons ? &np : nullptr))
        return 0;
    mesh->meshNodeCount = int32_t(nn);
    mesh->triangleCount = int32_t(nt);
    mesh->quadCount = int32_t(nq);
    mesh->polygonCount = int32_t(np);
    return nt + nq + np > 0;
}

namespace {

// The slot of the facet edge between two nodes: the position of the node the edge starts from in the facet's
// own order; -1 when the facet has no such edge.
int creaseSlot(const FACET* facet, int a, int b)
{
    const int start = Facet_FindNodePairInFacet(facet, a, b);
    if (start < 0)
        return -1;
    const uint32_t* w = FACET_NodeWords(facet);
    const int n = FACET_NodeCount(facet);
    // Both ends are compared, so a polygon that passes a node twice still gives the right side. In
    // a quadrangle 7, 9, 4, 2 the pair 4, 9 is the side from 9 to 4, slot 1.
    for (int i = 0; i < n; ++i)
        if (int(w[i] & NODEWORD_INDEX) == start && int(w[(i + 1) % n] & NODEWORD_INDEX) == (start == a ? b : a))
            return i;
    return -1;
}

// The crease weight a facet keeps for the side of that slot: polygons, and quadrangles past their fourth node, keep
// one weight for all sides, in the first slot.
float slotWeight(const FACET& facet, const FACETCREASE& crease, int slot)
{
    return (facet.wFlags & FACET_POLYGON) || slot >= 4 ? crease.w[0] : crease.w[slot];
}

}  // namespace

int MESH_GetCreaseValueForEdge(const LAYER* layer, int facet, int a, int b, float* value)
{
    if (!layer || facet < 0 || facet >= layer->iNbFacet || !value)
        return 0;
    const FACET* f = &layer->pFacet[facet];
    const int slot = creaseSlot(f, a, b);
    if (slot < 0)
        return 0;
    *value = slotWeight(*f, Facet_Creases(layer, facet), slot);
    return 1;
}

MESHEDGEWEIGHTS MESH_EdgeWeights(const LAYER* layer)
{
    MESHEDGEWEIGHTS out;
    if (!layer)
        return out;
    // Kept as a limit: MESH_EdgeWeight refuses nodes numbered from here on, such as ones added
    // after the table was made.
    out.nodes = layer->iNbNode;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        const FACET& facet = layer->pFacet[f];
        const uint32_t* w = FACET_NodeWords(&facet);
        const int n = w ? FACET_NodeCount(&facet) : 0;
        const FACETCREASE crease = Facet_Creases(layer, f);
        for (int j = 0; j < n; ++j) {
            const uint32_t a = w[j] & NODEWORD_INDEX, b = w[(j + 1) % n] & NODEWORD_INDEX;
            // An edge shared by two facets is entered twice, usually from opposite directions, so
            // MESH_EdgeKey must give one key for both orders.
            out.edges.emplace_back(MESH_EdgeKey(a, b), slotWeight(facet, crease, j));
        }
    }
    // By edge, the heaviest weight first; one entry an edge.
    std::sort(out.edges.begin(), out.edges.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first : x.second > y.second;
    });
    // unique keeps the first entry of a run, which the sort made the heaviest: weights 0.3 and 0.8
    // on one edge leave 0.8. The order by key remains, as the binary search in MESH_EdgeWeight
    // needs.
    out.edges.erase(std::unique(out.edges.begin(), out.edges.end(),
                                [](const auto& x, const auto& y) { return x.first == y.first; }),
                    out.edges.end());
    return out;
}

bool MESH_EdgeWeight(const MESHEDGEWEIGHTS& weights, uint32_t a, uint32_t b, float* weight)
{
    if (a >= uint32_t(weights.nodes) || b >= uint32_t(weights.nodes))
        return false;
    const uint64_t key = MESH_EdgeKey(a, b);
    const auto it = std::lower_bound(weights.edges.begin(), weights.edges.end(), key,
                                     [](const auto& e, uint64_t k) { return e.first < k; });
    if (it == weights.edges.end() || it->first != key)
        return false;
    if (weight)
        *weight = it->second;
    return true;
}

float MESH_SideWeight(const MESHEDGEWEIGHTS& weights, uint32_t a, uint32_t b, float crease)
{
    // Only a side with exactly kBorderCrease is looked up; if the table lacks that edge, the
    // border value itself comes back.
    float before = crease;
    return crease == nusko::kBorderCrease && MESH_EdgeWeight(weights, a, b, &before) ? before : crease;
}

int MESH_SetCreaseValueForEdge(LAYER* layer, int facet, int a, int b, float value)
{
    if (!layer || facet < 0 || facet >= layer->iNbFacet)
        return 0;
    const FACET* f = &layer->pFacet[facet];
    const int slot = creaseSlot(f, a, b);
    if (slot < 0)
        return 0;
    // All weights are read first because Facet_SetCreases takes the whole set, and the other sides
    // have to keep theirs. For a polygon both branches set the first slot, the one slotWeight
    // reads.
    FACETCREASE crease = Facet_Creases(layer, facet);
    if ((f->wFlags & FACET_POLYGON) && slot >= 4) {
        for (float& c : crease.w)
            c = value;
    } else if (f->wFlags & FACET_POLYGON) {
        crease.w[0] = value;
    } else {
        crease.w[slot] = value;
    }
    return Facet_SetCreases(layer, facet, crease);
}

int MESH_GetEdgeIndex(int a, int b)
{
    if (!pEdgesTable || !pEdgesOrigin || a < 0 || b < 0)
        return -1;
    const int lower = std::min(a, b), higher = std::max(a, b);
    // Edges are chained by their lower node. Both numbers must be nodes of the layer the table was
    // built from, since pEdgesOrigin is indexed with the lower one.
    for (int e = pEdgesOrigin[lower]; e >= 0 && e < iNextUsedEdge; e = pEdgesTable[e].iNext)
        if (pEdgesTable[e].iLower == lower && pEdgesTable[e].iHigher == higher)
            return e;
    return -1;
}

void MESH_MarkFacets(LAYER* layer, const int32_t* list, int count, bool excluded)
{
    for (int k = 0; k < count; ++k) {
        const int32_t f = list[k];
        if (f < 0 || f >= layer->iNbFacet)
            continue;
        if (excluded)
            layer->pFacet[f].wFlags |= FACET_CAGEMARK;
        else
            layer->pFacet[f].wFlags &= uint16_t(~FACET_CAGEMARK);
    }
}

void MESH_MarkAllFacetsBut(LAYER* layer, const int32_t* list, int count)
{
    for (int f = 0; f < layer->iNbFacet; ++f)
        layer->pFacet[f].wFlags |= FACET_CAGEMARK;
    // With an empty list the whole layer ends up excluded.
    MESH_MarkFacets(layer, list, count, false);
}

void MESH_MarkConnexToMeViaEdge(LAYER* layer, int facet, int a, int b)
{
    const int e = MESH_GetEdgeIndex(a, b);
    if (!layer || e < 0)
        return;
    // An edge entry names at most two facets; when the given facet is neither of them, or the
    // other place is empty, nothing is marked.
    const MERGEEDGE& E = pEdgesTable[e];
    int other = -1;
    if (E.iAscFacet == facet)
        other = E.iDescFacet;
    else if (E.iDescFacet == facet)
        other = E.iAscFacet;
    if (other >= 0 && other < layer->iNbFacet)
        layer->pFacet[other].wFlags |= FACET_MARK;
}

namespace {

// The used entries of the edge table by each of their two nodes, worked out in one pass over the table the first
// time a node is asked about, so that tagging around every node of a cage reads each entry a few times instead of
// scanning the whole table for each node.
struct NodeEdges {
    uint32_t stamp = 0;
    int entries = -1;
    std::vector<int32_t> first;  // per node + 1: where its entries start in edges
    std::vector<int32_t> edges;
};

const NodeEdges& nodeEdges()
{
    static NodeEdges index;
    // The index is reused while the table's stamp and entry count both match, so whatever rebuilds
    // the table has to change one of them. It starts with -1 entries, so the first call builds it.
    if (index.stamp == iEdgesTableStamp && index.entries == iNextUsedEdge)
        return index;
    index.stamp = iEdgesTableStamp;
    index.entries = iNextUsedEdge;
    int32_t nodes = 0;
    for (int e = 0; e < iNextUsedEdge; ++e)
        nodes = std::max({nodes, pEdgesTable[e].iLower + 1, pEdgesTable[e].iHigher + 1});
    // Counts go one place up, so the running sum turns them into start positions: edges 0-1 and
    // 1-2 give 0, 1, 2, 1, then 0, 1, 3, 4, and node 1 owns places 1 and 2 of `edges`.
    index.first.assign(size_t(nodes) + 1, 0);
    for (int e = 0; e < iNextUsedEdge; ++e)
        for (int32_t n : {pEdgesTable[e].iLower, pEdgesTable[e].iHigher})
            if (n >= 0)
                ++index.first[size_t(n) + 1];
    for (size_t n = 1; n < index.first.size(); ++n)
        index.first[n] += index.first[n - 1];
    index.edges.assign(size_t(index.first.back()), 0);
    std::vector<int32_t> at(index.first.begin(), index.first.end() - 1);
    for (int e = 0; e < iNextUsedEdge; ++e) {
        const MERGEEDGE& E = pEdgesTable[e];
        for (int32_t n : {E.iLower, E.iHigher})
            if (n >= 0)
                index.edges[size_t(at[size_t(n)]++)] = e;
    }
    return index;
}

}  // namespace

void MESH_TagConnexToMeViaVertex(LAYER* layer, int node)
{
    if (!layer || !pEdgesTable || node < 0)
        return;
    const NodeEdges& index = nodeEdges();
    if (size_t(node) + 1 >= index.first.size())
        return;
    for (int32_t k = index.first[size_t(node)]; k < index.first[size_t(node) + 1]; ++k) {
        const MERGEEDGE& E = pEdgesTable[index.edges[size_t(k)]];
        for (int32_t f : {E.iAscFacet, E.iDescFacet})
            if (f >= 0 && f < layer->iNbFacet)
                layer->pFacet[f].wFlags |= FACET_MARK;
    }
}

bool MESH_WithSelectionAtScreenPlaces(LAYER* layer, void (*during)(void*), void* data)
{
    if (!layer || layer->selNode.iNb <= 0 || !layer->selNode.pList)
        return false;
    struct Saved {
        int node;
        float x, y, z;
    };
    std::vector<Saved> saved;
    const int plane = Model_PlaneIndexOfView(iLastShow);
    // In an orthogonal view the axis looked along cannot be read from the screen, so it is left as
    // it was: axis 2 for plane 0, 0 for plane 1, 1 otherwise. In other views -1 matches no axis
    // and all three are replaced.
    const int depth = Model_IsOrthoView(iLastShow) ? (plane == 0 ? 2 : plane == 1 ? 0 : 1) : -1;
    for (int k = 0; k < layer->selNode.iNb; ++k) {
        const int n = layer->selNode.pList[k];
        if (n < 0 || n >= layer->iNbNode)
            continue;
        NODE& node = layer->pNode[n];
        float world[5];
        if (!Model_GetWorldCoord(node.xs, node.ys, world, &rectDrawWin))
            continue;
        saved.push_back({n, node.x, node.y, node.z});
        float* own = &node.x;
        for (int axis = 0; axis < 3; ++axis)
            if (axis != depth)
                own[axis] = world[axis];
    }
    if (saved.empty())
        return false;
    during(data);
    // Nodes are found again by number through layer->pNode, so `during` must not renumber them;
    // what it writes to the positions of moved nodes is lost.
    for (const Saved& v : saved) {
        NODE& node = layer->pNode[v.node];
        node.x = v.x, node.y = v.y, node.z = v.z;
    }
    return true;
}

float BBoxMin[3] = {1, 1, 1}, BBoxMax[3] = {-1, -1, -1};

void MESH_SetPreviewBox(const MESH* mesh)
{
    // Starts inside out at the float limits so that the first node sets both ends; a null or empty
    // mesh leaves it that way, which MESH_PreviewBox reads as no box.
    for (int k = 0; k < 3; ++k)
        BBoxMin[k] = 3.4028235e38f, BBoxMax[k] = -3.4028235e38f;
    for (int32_t i = 0; mesh && mesh->meshNodes && i < mesh->meshNodeCount; ++i) {
        const float* p = &mesh->meshNodes[i].x;
        for (int k = 0; k < 3; ++k)
            BBoxMin[k] = std::min(BBoxMin[k], p[k]), BBoxMax[k] = std::max(BBoxMax[k], p[k]);
    }
}

bool MESH_PreviewBox(float minimum[3], float maximum[3])
{
    // Testing x is enough, as the three axes are filled together. A box is no longer given out
    // once the library holds no levels.
    if (BBoxMin[0] > BBoxMax[0] || NkGetLevelCount() <= 0)
        return false;
    for (int k = 0; k < 3; ++k)
        minimum[k] = BBoxMin[k], maximum[k] = BBoxMax[k];
    return true;
}

float MeshMinXS = 0, MeshMinYS = 0, MeshMaxXS = 0, MeshMaxYS = 0;

void MESH_GetScreenMinMax(const MESHNODE* nodes, int count)
{
    // A null array gives a zero box, while a count of 0 with an array leaves the minimum above the
    // maximum.
    if (!nodes) {
        MeshMinXS = MeshMinYS = MeshMaxXS = MeshMaxYS = 0;
        return;
    }
    MeshMinXS = MeshMinYS = 3.4028235e38f;
    MeshMaxXS = MeshMaxYS = -3.4028235e38f;
    for (int k = 0; k < count; ++k) {
        float xs, ys;
        // The screen position sits in the caller words as the bits of two floats, so it is copied
        // byte for byte rather than converted.
        std::memcpy(&xs, &nodes[k].caller[0], 4);
        std::memcpy(&ys, &nodes[k].caller[1], 4);
        MeshMinXS = std::min(MeshMinXS, xs);
        MeshMaxXS = std::max(MeshMaxXS, xs);
        MeshMinYS = std::min(MeshMinYS, ys);
        MeshMaxYS = std::max(MeshMaxYS, ys);
    }
}
