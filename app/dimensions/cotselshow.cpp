// The selection highlight of dimensions: each selected dimension's handle box, and the surface of selected areas
// when asked, filled in translucent blue into the drawing window's overlay.
#include "dimensions/cotselshow.h"

#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotdraw.h"
#include "dimensions/cotsel.h"
#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/model.h"
#include "shell/globals.h"

namespace {

// The mask strips the mark bits that each kind of list keeps in its words: COT_NODEINDEX for a
// dimension's own loop, NODEWORD_INDEX for a facet's words.
void fillLoop(plat::Context* c, const LAYER* layer, const uint32_t* words, int count, uint32_t mask)
{
    std::vector<plat::PointF> pts;
    for (int k = 0; k < count; ++k) {
        const uint32_t n = words[k] & mask;
        // An index past the node table is dropped, so the outline joins its two neighbours
        // directly; fewer than three remaining points draw nothing.
        if (int32_t(n) < layer->iNbNode)
            pts.push_back({layer->pNode[n].xs, layer->pNode[n].ys});
    }
    if (pts.size() >= 3)
        plat::FillPolygon(c, pts.data(), int(pts.size()));
}

}  // namespace

int Cotation_DrawSelection(plat::Context* c)
{
    if (!c && hwndDraw)
        c = OVERLAY_GetOverlayContext(hwndDraw, 0);
    if (!c || !pLayer)
        return 1;
    // From here to RestoreState the loops leave a round only by continue. An early return would
    // leave the blue fill colour and an unbalanced saved state in the context.
    plat::SaveState(c);
    plat::SetFillColour(c, {0, 0, 1, 0.25});
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer || !layer->selCotation.pList)
            continue;
        for (int s = 0; s < layer->selCotation.iNb; ++s) {
            const int i = layer->selCotation.pList[s];
            if (i < 0 || i >= layer->iNbCotation)
                continue;
            const COTATION* d = &layer->pCotation[i];
            if (!Cotation_IsVisible(layer, d))
                continue;
            plat::PointF quad[4];
            // The handle array stores y before x, so corner k has x at 2k+1 and y at 2k. The cast
            // reads the low 16 bits as signed: 0xFFF6 becomes -10, not 65526.
            for (int k = 0; k < 4; ++k)
                quad[k] = {double(int16_t(d->ptHandle[2 * k + 1])), double(int16_t(d->ptHandle[2 * k]))};
            plat::FillPolygon(c, quad, 4);
            if (d->iType != COT_AREA || !bFillSelectedSurfDims)
                continue;
            if (!Cotation_IsDimVolumeType(d)) {
                fillLoop(c, layer, reinterpret_cast<const uint32_t*>(d->piNode), d->iNbNode, COT_NODEINDEX);
                continue;
            }
            // A volume: the layer's facets made of the dimension's nodes.
            std::vector<int32_t> nodes(size_t(d->iNbNode));
            // The facet search gets a stripped copy; the dimension's own list must keep its marks.
            for (int k = 0; k < d->iNbNode; ++k)
                nodes[size_t(k)] = int32_t(uint32_t(d->piNode[k]) & COT_NODEINDEX);
            int count = 0;
            int32_t* facets = Facet_FacetListFromNodeList(layer, nodes.data(), d->iNbNode, &count);
            if (!facets)
                continue;
            // With a count of 0 or -1 this loop does nothing, and the list is still released
            // below.
            for (int f = 0; f < count; ++f)
                if (facets[f] >= 0 && facets[f] < layer->iNbFacet) {
                    FACET* facet = &layer->pFacet[facets[f]];
                    if (const uint32_t* words = FACET_NodeWords(facet))
                        fillLoop(c, layer, words, FACET_NodeCount(facet), NODEWORD_INDEX);
                }
            AllocPtr2_(&facets, 0, 0);
        }
    }
    plat::RestoreState(c);
    return 1;
}
