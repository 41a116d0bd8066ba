#include "sculpt/meshbridge.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/facetmerge.h"
#include "model/heap.h"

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
    if (dropLevels == 1) {
        if (n == 0)
            NkRemoveMeshes();
        else
            NkPopMeshes(n);
    }
}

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
    uint32_t w = uint32_t(f.iColor);
    if (f.wFlags & FACET_TRANSPARENT)
        w |= 0x80000000u;
    if (f.wFlags & FACET_CAGEMARK)
        w |= 0x40000000u;
    return w;
}

}  // namespace

void MESH_CollectFaces(MESH* mesh, const LAYER* layer, const int32_t* facetList, int count, int stripMarks,
                       int withNeighbours, int32_t** nodeListOut, int* nodeCountOut)
{
    if (!mesh || !layer || layer->iNbFacet <= 0)
        return;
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
            for (int32_t f : {E.iAscFacet, E.iDescFacet})
                if (f >= 0 && mark[size_t(f)] != -1)
                    ++mark[size_t(f)];
        }
        FacetMerge_FlushTables();
    }
    const uint32_t mask = stripMarks ? NODEWORD_INDEX : (NODEWORD_INDEX | NODEWORD_VIRTUAL);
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
        const int32_t selected = mark[size_t(f)] == -1 ? 1 : 0;
        for (int j = 0; j < n && nodeListOut; ++j)
            if ((w[j] & NODEWORD_INDEX) < usedNode.size())
                usedNode[w[j] & NODEWORD_INDEX] = 1;
        // This build's facet records keep no crease weights: every side is smooth.
        if (facet.wFlags & FACET_POLYGON) {
            MESHPOLYGON& p = mesh->polygons[mesh->polygonCount];
            p.index = static_cast<uint32_t*>(std::malloc(size_t(n) * sizeof(uint32_t)));
            p.crease = static_cast<float*>(std::calloc(size_t(n), sizeof(float)));
            if (!p.index || !p.crease) {
                std::free(p.index);
                std::free(p.crease);
                p.index = nullptr;
                p.crease = nullptr;
                continue;
            }
            for (int j = 0; j < n; ++j)
                p.index[j] = w[j] & mask;
            p.count = uint32_t(n);
            p.userWord = colourWord(facet);
            p.selected = selected;
            ++mesh->polygonCount;
        } else if (facet.wFlags & FACET_TRIANGLE) {
            MESHTRIANGLE& t = mesh->triangles[mesh->triangleCount++];
            for (int j = 0; j < 3; ++j)
                t.index[j] = w[j] & mask;
            t.userWord = colourWord(facet);
            t.selected = selected;
        } else {
            MESHQUAD& q = mesh->quads[mesh->quadCount++];
            for (int j = 0; j < 4; ++j)
                q.index[j] = w[j] & mask;
            q.userWord = colourWord(facet);
            q.selected = selected;
        }
    }
    if (nodeListOut) {
        int used = 0;
        for (uint8_t u : usedNode)
            used += u;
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
    MESHDUBIOUS* dubious = nullptr;
    uint32_t dubiousCount = 0;
    int ok = mesh->triangles && mesh->nodes && NkGenerateMesh(&mesh->nodes->x, mesh->nodeStride, uint32_t(mesh->nodeCount),
                                               mesh->triangles, uint32_t(mesh->triangleCount), mesh->quads,
                                               uint32_t(mesh->quadCount), mesh->polygons,
                                               uint32_t(mesh->polygonCount), polygonsToQuads, 1000.0f, &dubious,
                                               &dubiousCount);
    if (ok) {
        MESH_FreePointers(mesh, 0);
    } else {
        mesh->failed = 1;
        mesh->dubious = dubious;
        mesh->dubiousCount = int32_t(dubiousCount);
    }
    return mesh;
}
