// The hidden wires facet by facet through their steps (Regler_les_conflits, then Convertir_en_fils, for every entry
// of the list in turn), as the command ran them before it followed each facet's wires on
// their own: the reference of the hidden-wires benchmark and tests. The wires are left in Fil (and in the store until HidenWires_End).
#pragma once

#include <algorithm>
#include <climits>

#include "drawing/bsp.h"
#include "drawing/hiddenwires.h"
#include "drawing/priority.h"
#include "windowing/progress.h"
#include "windowing/sound.h"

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
        if (Convertir_en_fils(i) < 0) return -1;
    }
    HidenWires_Collect();
    return 0;
}
