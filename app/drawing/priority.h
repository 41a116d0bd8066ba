// The hidden-surface priority list: one entry per facet to draw.
#pragma once

#include <cstdint>

struct LAYER;

struct PRIORITY {
    int16_t shade;     // light level 0 to 32767
    float light;       // the same as a float
    LAYER* layer;      // the layer of the facet (the ghost layer for cut pieces)
    int32_t facet;
};

extern PRIORITY* pPriority;
extern int iNbPriority;
