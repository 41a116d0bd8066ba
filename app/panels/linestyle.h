// The current line style of the line-style bar and the current front colour.
#pragma once

#include <cstdint>

struct LINESTYLE {
    int32_t iColor;       // colour index
    int32_t iPen;         // pen index
    int32_t iLineType;    // line type
    int32_t iKind;        // 1 segment, 2 half-line, 3 infinite line, 5 construction half-line, 6 infinite construction
    int32_t iLayerStyle;  // 1: the vector takes the layer's attributes
    uint32_t dwFlags;     // bit 0 visible
};
static_assert(sizeof(LINESTYLE) == 24, "a line style is 24 bytes");

extern LINESTYLE csCurrentStyle;
// The current (front) colour index, given to new facets.
extern int iFrontColor;
