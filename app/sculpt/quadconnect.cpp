#include "sculpt/quadconnect.h"

#include <cstring>

#include "drawing/drawwin.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/heap.h"
#include "sculpt/meshbridge.h"
#include "sculpt/meshfreeze.h"
#include "view/undo.h"
#include "windowing/sound.h"

int QUAD_Generate(LAYER* layer, const QUADOPTIONS& options)
{
    const int32_t levels = NkGetLevelCount();
    MESH surface{};
    MESH_Init(&surface, layer);
    if (!layer || levels <= 0 || !MESH_Extract(&surface, uint32_t(levels - 1), 0)) {
        MESH_FreePointers(&surface, 1);
        Sound(11);
        return 0;
    }
    SURFACEWRITE how;
    how.withVirtuals = options.vectorsOnHiddenSides;
    how.acrossEdges = false;
    how.allFacets = true;
    how.cageSidesOnly = true;
    const int ok = MESH_WriteSurface(layer, &surface, how, nullptr, nullptr);
    MESH_FreePointers(&surface, 1);
    return ok;
}

int QUAD_Quadrangulate(LAYER* layer)
{
    if (!layer || layer->iNbFacet <= 0)
        return 0;
    NkRemoveMeshes();
    int32_t* facets = nullptr;
    int count = 0;
    if (layer->selFacet.iNb > 0 && layer->selFacet.pList) {
        count = layer->selFacet.iNb;
        if (!AllocPtr2_(&facets, 0, count * 4))
            return 0;
        std::memcpy(facets, layer->selFacet.pList, size_t(count) * 4);
    } else {
        facets = Facet_FacetListFromNodeList(layer, layer->selNode.pList, layer->selNode.iNb, &count);
    }
    if (!facets || !count) {
        if (facets)
            AllocPtr2_(&facets, 0, 0);
        return 0;
    }
    for (int f = 0; f < layer->iNbFacet; ++f)
        layer->pFacet[f].wFlags |= FACET_CAGEMARK;
    for (int k = 0; k < count; ++k)
        if (facets[k] >= 0 && facets[k] < layer->iNbFacet)
            layer->pFacet[facets[k]].wFlags &= uint16_t(~FACET_CAGEMARK);
    MESH* cage = MESH_GenerateCageWithFacetList(layer, 1, 0, facets, count, 0);
    AllocPtr2_(&facets, 0, 0);
    int written = 0;
    if (cage && !cage->failed && NkQuadrangulate(0.1f)) {
        Undo_AddToUndo(layer->iNum, 1, 855, 1, -1);
        written = QUAD_Generate(layer, QUADOPTIONS{});
        if (hwndDraw)
            RedrawWindow(hwndDraw, nullptr, 0, 14);
    }
    MESH_Destroy(cage);
    return written;
}
