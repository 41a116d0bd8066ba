// The two edge flags of facet node words: bit 30 virtual (no visible vector on the edge), bit 31 shared
// (two facets or more use the edge).
#pragma once

#include <cstdint>

#include "model/model.h"

// One row of the shared-edge table: four neighbours (-1 free), their marks (1: met twice or more), a stamp.
struct FACETEDGEROW {
    int32_t iNeighbour[4];
    uint8_t bMark[4];
    int32_t iStamp;
};

int Facet_SetLayerVirtualFlag(LAYER* layer);
int Facet_SetListVirtualFlag(LAYER* layer, const int32_t* facets, int count);
int Facet_SetSelectionVirtualFlag(LAYER* layer);
int Facet_SetLayerMultipleFlag(LAYER* layer);
// The shared-edge table of the layer's facets (the caller frees it), or null after a report.
FACETEDGEROW* Facet_EdgeMakeTable(LAYER* layer);
int Facet_EdgeFindPlace(FACETEDGEROW* table, int a, int b, int mark, int depth, int stamp);
