// The hidden wires facet by facet through their steps (Regler_les_conflits, then the facet's own edges added as
// wires, for every entry of the list in turn), as the command ran them before it followed each facet's wires on
// their own: the reference of the hidden-wires benchmark and tests. The wires are left in Fil (and in the store until HidenWires_End).
#pragma once

#include <algorithm>
#include <climits>

#include "drawing/bsp.h"
#include "drawing/hiddenwires.h"
#include "drawing/priority.h"
#include "windowing/progress.h"
#include "windowing/sound.h"

// The entry's edges added as wires (its hidden edges too when the view is optimised): 0, or -1 out of memory.
inline int FacetEdgesToWires(int entry)
{
    const FACET* f = Priority_Facet(entry);
    const LAYER* l = pPriority[entry].layer;
    const uint32_t* words = FACET_NodeWords(f);
    const int n = FACET_NodeCount(f);
    for (int k = 0; k < n; ++k) {
        if ((words[k] & NODEWORD_VIRTUAL) && flag_optimiser_vue == 0) continue;
        const NODE& a = l->pNode[words[k] & NODEWORD_INDEX];
        const NODE& b = l->pNode[words[k + 1 == n ? 0 : k + 1] & NODEWORD_INDEX];
        if (Ajouter_Fil(a.xs, a.ys, b.xs, b.ys, uint32_t(Numero_Entree_Prhandle)) < 0) return -1;
    }
    return 0;
}

inline int HiddenWiresBySteps(int mode)
{
    flag_optimiser_vue = uint8_t(mode);
    Bsp_CalcPriorityParams();
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int i = 0; i < iNbPriority; ++i) {
        const FACET* f = Priority_Facet(i);
        left = std::min(left, int(f->sLeft)), right = std::max(right, int(f->sRight));
        top = std::min(top, int(f->sTop)), bottom = std::max(bottom, int(f->sBottom));
    }
    HidenWires_Begin(left, top, right, bottom, iNbPriority);
    for (int i = 0; i < iNbPriority; ++i) {
        Numero_Entree_Prhandle = i;
        if (Regler_les_conflits(i)) return -1;
        if (i % 100 == 0) {
            if (UTIL_DidWeStop()) break;
            Cancel_SetPos(i / 100 + 1);
            AvanceWatch(1);
        }
        if (FacetEdgesToWires(i) < 0) return -1;
    }
    HidenWires_Collect();
    return 0;
}
