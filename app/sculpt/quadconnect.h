// One-shot mesh commands on the selected facets of a layer: pairing triangles into quadrangles.
#pragma once

#include <cstdint>

#include "model/model.h"

struct QUADOPTIONS {
    float tolerance = 0.1f;
    uint8_t vectorsOnHiddenSides = 1;
};

// The selected facets (or those the node selection spans) quadrangulated in place, recorded for undo (855).
// 1 when written.
int QUAD_Quadrangulate(LAYER* layer);
// Writes the library's last level into the layer in place of the facets without the excluded mark.
int QUAD_Generate(LAYER* layer, const QUADOPTIONS& options);
