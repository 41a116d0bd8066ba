// The colour palette as the model's tools use it: 256 entries of red, green, blue and flags bytes, the nearest
// entry to a colour, and the colours of the three axes.
#pragma once

#include <cstdint>

#include "windowing/window.h"

struct PALETTEENTRY {
    uint8_t red, green, blue, flags;
};

// The current palette (256 entries) and the palette handle that points to it.
extern PALETTEENTRY peMillion[256];
extern PALETTEENTRY* hPalette;
// The colours of the x, y and z axes, 16-bit components.
extern RGBColor AxisRGBColor[3];

// Makes the standard palette current again.
void Pal_Init();

// The index of an entry with exactly that colour, else of the nearest one (least squared distance of the
// high bytes); the lower index wins ties.
int Palette_GetNearestPaletteIndex(const PALETTEENTRY* palette, const RGBColor* colour);
