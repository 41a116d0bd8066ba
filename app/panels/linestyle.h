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

// The user's pens: a count (at most 16), then 16 entries of a system-pen byte and a width in hundredths of a
// millimetre. A vector's pen index i selects entry i.
struct USERPEN {
    uint8_t bSystemPen;
    uint8_t pad[3];
    float flWidth;
};
struct USERPENSIZE {
    int32_t iNb;
    USERPEN pen[16];
};
static_assert(sizeof(USERPENSIZE) == 132, "the pen table is 132 bytes");
extern USERPENSIZE tabUserPens;

// The default style: the front colour, pen 4, line type 0, segments, drawn with its own attributes, visible.
void LineStyle_SetDefaultStyle(LINESTYLE* style);
// The default pens: eight system pens of 10, 15, 20, 25, 30, 50, 80 and 100 hundredths of a millimetre; with
// `alternative`, the last one is a user pen of 20. Slots 8 to 15 are left as they are.
void LineStyle_SetDefaultSizes(USERPENSIZE* pens, int alternative);

struct VECTOR;
struct LAYER;
// Fills a line style from a vector of a layer: its own colour, line type and pen with an explicit style (a pen past
// the user pens becomes the last one, in the vector too), else the layer's colour and line type and the user pen
// nearest to its width; the kind from its ray and construction bits; visible unless it is a hidden edge.
void LineStyle_SetStyleFromVector(LAYER* layer, int index, LINESTYLE* style);
// With an explicit style (bit 7), the vector's pen index becomes that of the user pen nearest in width to the
// source pen (a source index past the source table is first brought to its last pen).
void LineStyle_TransposePenOfVector(VECTOR* vector, const USERPENSIZE* source, const USERPENSIZE* user);
