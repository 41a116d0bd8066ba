// A digest of the ordered priority list, so that a change of the ordering's method that must keep the order can be
// checked to keep it: each entry in turn, its layer, its facet and the screen positions of the facet's corners (cut
// pieces are new facets of the ghost layer, so their corners tell them apart). The reference of the painter's
// benchmarks and tests.
#pragma once

#include <cstdint>
#include <cstring>

#include "drawing/priority.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"

inline uint64_t PriorityDigest()
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (int i = 0; i < iNbPriority; ++i) {
        const FACET* f = Priority_Facet(i);
        const uint32_t* w = FACET_NodeWords(f);
        mix(uint64_t(pPriority[i].layer->iNum)), mix(uint64_t(pPriority[i].facet));
        for (int k = 0; k < FACET_NodeCount(f); ++k) {
            const NODE& nd = pPriority[i].layer->pNode[w[k] & NODEWORD_INDEX];
            uint32_t xy[2];
            std::memcpy(&xy[0], &nd.xs, 4), std::memcpy(&xy[1], &nd.ys, 4);
            mix(xy[0]), mix(xy[1]), mix(w[k] & NODEWORD_VIRTUAL);
        }
    }
    return h;
}
