#include "panels/palette.h"

namespace {

// The default palette until the bundle's palette file is read: black and white, the primaries and secondaries,
// then a 6 × 6 × 6 colour cube and a ramp of greys.
struct DefaultPalette {
    PALETTEENTRY e[256];
    DefaultPalette() : e{}
    {
        static const uint8_t first[10][3] = {{255, 255, 255}, {0, 0, 0},     {255, 0, 0},   {0, 255, 0},
                                             {0, 0, 255},     {255, 255, 0}, {0, 255, 255}, {255, 0, 255},
                                             {128, 128, 128}, {192, 192, 192}};
        int n = 0;
        for (auto& c : first)
            e[n++] = PALETTEENTRY{c[0], c[1], c[2], 0};
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    e[n++] = PALETTEENTRY{uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b), 0};
        for (int k = 0; n < 256; ++k)
            e[n++] = PALETTEENTRY{uint8_t(8 + 8 * k), uint8_t(8 + 8 * k), uint8_t(8 + 8 * k), 0};
    }
};

const DefaultPalette kDefault;

}  // namespace

PALETTEENTRY peMillion[256] = {};
PALETTEENTRY* hPalette = [] {
    for (int i = 0; i < 256; ++i)
        peMillion[i] = kDefault.e[i];
    return peMillion;
}();
void Pal_Init()
{
    for (int i = 0; i < 256; ++i)
        peMillion[i] = kDefault.e[i];
    hPalette = peMillion;
}

RGBColor AxisRGBColor[3] = {{0xFFFF, 0, 0}, {0x1A1A, 0x9F9F, 0}, {0, 0, 0xFFFF}};

int Palette_GetNearestPaletteIndex(const PALETTEENTRY* palette, const RGBColor* colour)
{
    if (!palette || !colour)
        return 0;
    int r = colour->red >> 8, g = colour->green >> 8, b = colour->blue >> 8;
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        long dr = palette[i].red - r, dg = palette[i].green - g, db = palette[i].blue - b;
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}
