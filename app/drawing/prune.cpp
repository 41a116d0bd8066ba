/*
 * Walks the list from its last entry, which is painted last and lies nearest, back to the first,
 * growing one region that is the union of the outlines met so far. An entry whose outline adds
 * nothing to that union is taken out of the list; one that adds something enlarges it. Transparent
 * facets neither count as cover nor get removed.
 */
#include "drawing/prune.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/heap.h"
#include "windowing/progress.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

bool OptimizeView_FacetToRgn(const LAYER* l, const FACET* f, plat::Region* region, std::vector<int>& points,
                             bool skipTransparent)
{
    if (skipTransparent && (f->wFlags & FACET_TRANSPARENT)) return false;
    const uint32_t* w = FACET_NodeWords(f);
    const int n = FACET_NodeCount(f);
    points.clear();
    for (int k = 0; w && k < n; ++k) {
        const NODE& nd = l->pNode[w[k] & NODEWORD_INDEX];
        points.push_back(int(std::roundf(nd.xs)));
        points.push_back(int(std::roundf(nd.ys)));
    }
    plat::SetPolygonRegion(region, points.data(), int(points.size() / 2));
    return true;
}

int OptimizeView_Priority()
{
    if (iNbPriority < 2 || !pPriority) return 0;
    Cancel_Create();
    AvanceWatch(1);
    std::vector<int> points;
    plat::Region* accumulated = plat::NewRegion();
    plat::Region* facet = plat::NewRegion();
    plat::Region* united = plat::NewRegion();
    const int n0 = iNbPriority;
    int i = iNbPriority - 1;
    while (i >= 0 && !OptimizeView_FacetToRgn(pPriority[i].layer, Priority_Facet(i), accumulated, points, true)) --i;
    int removed = 0;
    if (i >= 0) {
        int shown = 0, processed = 0;
        for (--i; i >= 0; --i) {
            if (!OptimizeView_FacetToRgn(pPriority[i].layer, Priority_Facet(i), facet, points, true)) continue;
            plat::UnionRegion(accumulated, facet, united);
            // A union equal to what was covered before means that no pixel of this facet lies
            // outside the nearer ones.
            if (plat::EqualRegion(united, accumulated)) {
                // Closing the gap moves just the entries already examined, so the walk down goes
                // on undisturbed: removing entry 3 of 10 moves entries 4 to 9 down by one.
                std::memmove(&pPriority[i], &pPriority[i + 1], size_t(iNbPriority - i - 1) * sizeof(PRIORITY));
                --iNbPriority;
                ++removed;
            } else {
                // The larger union becomes the cover, and the old region serves as the target of
                // the next union.
                std::swap(accumulated, united);
            }
            const int p = 100 - int(int64_t(i) * 100 / iNbPriority);
            if (p > shown + 1) {
                shown = p;
                Cancel_SetPos(p);
                AvanceWatch(1);
            }
            // Stopping early leaves a valid list, as the entries not yet reached simply stay in
            // it.
            if (++processed % 1000 == 0 && UTIL_DidWeStop()) break;
        }
        if (removed) Priority_Reserve(iNbPriority);
        char text[200];
        std::snprintf(text, sizeof text, "%s %i/%i", LS(581), removed, n0);
        Cancel_Destroy();
        SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, text, 0, &COLOR_TIPYELLOW, 0, nullptr);
    } else {
        Cancel_Destroy();
    }
    plat::DisposeRegion(accumulated);
    plat::DisposeRegion(facet);
    plat::DisposeRegion(united);
    return removed;
}
