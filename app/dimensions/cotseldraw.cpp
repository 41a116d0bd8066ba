// The selection overlay of dimensions: the text boxes of the selected dimensions filled in translucent blue, and
// the selected areas themselves (their loop, or the facets of the object a volume area bounds) when asked for.
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotdrawstep.h"
#include "dimensions/cotsel.h"
#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "shell/globals.h"

namespace {

void area(plat::Context* c, LAYER* l, const COTATION& d)
{
    plat::BeginPath(c);
    if (!Cotation_IsDimVolumeType(&d)) {
        Cotation_MakePathFromPoly(c, l, d.iNbNode, d.piNode, nullptr);
    } else {
        // The list without the edge marks its indices carry.
        std::vector<int32_t> nodes(d.piNode, d.piNode + d.iNbNode);
        for (int32_t& n : nodes)
            n = int32_t(uint32_t(n) & COT_NODEINDEX);
        int count = 0;
        int32_t* facets = Facet_FacetListFromNodeList(l, nodes.data(), d.iNbNode, &count);
        if (!facets || count == -1) {
            if (facets)
                AllocPtr2_(&facets, 0, 0);
            return;
        }
        for (int k = 0; k < count; ++k)
            if (facets[k] >= 0 && facets[k] < l->iNbFacet) {
                FACET* f = &l->pFacet[facets[k]];
                if (const uint32_t* words = FACET_NodeWords(f))
                    Cotation_MakePathFromPoly(c, l, FACET_NodeCount(f), reinterpret_cast<const int32_t*>(words),
                                              nullptr);
            }
        AllocPtr2_(&facets, 0, 0);
    }
    plat::FillPath(c);
}

}  // namespace

int Cotation_DrawSelection(plat::Context* c)
{
    // Without a context: the selection layer of the drawing window's overlay.
    if (!c && hwndDraw)
        c = OVERLAY_GetOverlayContext(hwndDraw, 0);
    if (!c)
        return 1;
    plat::SaveState(c);
    plat::SetFillColour(c, {0, 0, 1, 0.25});
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || !l->pCotation)
            continue;
        for (int k = 0; k < l->selCotation.iNb; ++k) {
            const int i = l->selCotation.pList[k];
            if (i < 0 || i >= l->iNbCotation || !Cotation_IsVisible(l, &l->pCotation[i]))
                continue;
            const COTATION& d = l->pCotation[i];
            plat::BeginPath(c);
            for (int j = 0; j < 4; ++j) {
                const double x = d.ptHandle[2 * j + 1], y = d.ptHandle[2 * j];
                if (j == 0)
                    plat::MoveTo(c, x, y);
                else
                    plat::LineTo(c, x, y);
            }
            plat::ClosePath(c);
            plat::FillPath(c);
            if (d.iType == COT_AREA && bFillSelectedSurfDims && d.piNode)
                area(c, l, d);
        }
    }
    plat::RestoreState(c);
    return 1;
}
