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

// Hue, lightness and saturation of a colour and back, each 0 .. 65535.
struct HSLColor {
    uint16_t hue, lightness, saturation;
};
void Palette_RGBtoHLS(const RGBColor* rgb, HSLColor* hls);
void Palette_HLStoRGB(const HSLColor* hls, RGBColor* rgb);

// The colour of a palette index (16-bit components, from the current palette's mirror): grey below 0, black above
// 255; also the result. The second form answers the colour itself.
RGBColor* PALETTEINDEX(int index, RGBColor* out);
inline RGBColor PALETTEINDEX(int index)
{
    RGBColor c;
    PALETTEINDEX(index, &c);
    return c;
}

// One entry of the project's colour usage table (256 entries, one per index).
struct COLORUSAGE {
    int32_t total, vectors, facets, dimensions, window;
};
// A new usage table over every user layer, visible or not: vectors by their own colour or their layer's, facets
// by theirs (indices outside 0 to 255 are reset to 0 in the model), the background of the current point of view.
// Counts per layer are kept by the palette editor only: perLayer must be 0 here.
COLORUSAGE* Pal_GetProjectColors(unsigned char perLayer);
void Pal_FreeProjectColors(COLORUSAGE* table, unsigned char perLayer);

// The complementary colour: a grey gives its inverse; otherwise the hue turns by 180 degrees and the lightness
// is inverted, the saturation kept.
void Palette_GetComplementaryColor(const RGBColor* colour, RGBColor* out);

// The palette picker: a sheet of 16 x 16 colour cells over the palette, the current index framed; closes on the
// first click with the cell's index, or with -1 (Escape, closing it, or a picker already open).
int Palette_Display(HWND owner, int large, const PALETTEENTRY* palette, int current, unsigned char attach,
                    void (*hover)(void*));

// ---- Dark or light colours (the choice of black or white marks over a colour).
// The black-or-white threshold drawing code passes to Palette_ColorUnderLevel (128).
extern int32_t iSeuilBlackWhite;
// True when the colour's brightness (the value of its HSV form, 0 to 257) is under the level.
bool Palette_ColorUnderLevel(const RGBColor* colour, int level);
// Exact comparison of the three 16-bit components.
bool Palette_IsColorEqual(const RGBColor* a, const RGBColor* b);
// The colour with its HLS lightness replaced (0 to 65535, clamped).
RGBColor Palette_WithLightness(const RGBColor& colour, int lightness);
