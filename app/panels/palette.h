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

// The index of an entry with exactly that colour, else of the nearest one (least squared distance of the
// high bytes); the lower index wins ties.
int Palette_GetNearestPaletteIndex(const PALETTEENTRY* palette, const RGBColor* colour);

// The colour of an index of the current palette, 16 bits per component (8-bit entries widened by 257); indices
// outside 0 .. 255 give entry 0.
RGBColor PALETTEINDEX(int32_t index);
// Hue, lightness and saturation of a colour and back, each 0 .. 65535.
struct HSLColor {
    uint16_t hue, lightness, saturation;
};
void Palette_RGBtoHLS(const RGBColor* rgb, HSLColor* hls);
void Palette_HLStoRGB(const HSLColor* hls, RGBColor* rgb);
