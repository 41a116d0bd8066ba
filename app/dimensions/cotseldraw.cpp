// The selection overlay of dimensions: the text boxes of the selected dimensions filled in translucent blue, and
// the selected areas themselves (their loop, or the facets of the object a volume area bounds) when asked for.
#include <cmath>

#include "dimensions/cotation.h"
#include "dimensions/cotsel.h"
#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "shell/globals.h"

namespace {

// Adds the closed polygon of node words (flag bits masked) to the path.
template <class Word>
void loop(plat::Context* c, const LAYER* l, const Word* words, int count)
{
    bool first = true;
    for (int k = 0; k < count; ++k) {
        const uint32_t i = uint32_t(words[k]) & COT_NODEINDEX;
        if (i >= uint32_t(l->iNbNode))
            continue;
        const NODE& n = l->pNode[i];
        if (first)
            plat::MoveTo(c, n.xs, n.ys);
        else
            plat::LineTo(c, n.xs, n.ys);
        first = false;
    }
    if (!first)
        plat::ClosePath(c);
}

void area(plat::Context* c, LAYER* l, const COTATION& d)
{
    plat::BeginPath(c);
    if (!Cotation_IsDimVolumeType(&d)) {
        loop(c, l, d.piNode, d.iNbNode);
    } else {
        int count = 0;
        int32_t* facets = Facet_FacetListFromNodeList(l, d.piNode, d.iNbNode, &count);
        if (!facets || count == -1) {
            if (facets)
                AllocPtr2_(&facets, 0, 0);
            return;
        }
        for (int k = 0; k < count; ++k)
            if (facets[k] >= 0 && facets[k] < l->iNbFacet) {
                FACET* f = &l->pFacet[facets[k]];
                if (const uint32_t* words = FACET_NodeWords(f))
                    loop(c, l, words, FACET_NodeCount(f));
            }
        AllocPtr2_(&facets, 0, 0);
    }
    plat::FillPath(c);
}

}  // namespace

int Cotation_DrawSelection(plat::Context* c)
{
    if (!c) {
        const OVERLAYINFO* o = hwndDraw ? OVERLAY_GetOverlayInfoPtr(hwndDraw) : nullptr;
        c = o ? o->ctx1 : nullptr;
        if (!c)
            return 1;
    }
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
