#include "panels/palette.h"

#include <algorithm>
#include <cmath>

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
RGBColor AxisRGBColor[3] = {{0xFFFF, 0, 0}, {0, 0xFFFF, 0}, {0, 0, 0xFFFF}};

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

RGBColor PALETTEINDEX(int32_t index)
{
    const PALETTEENTRY* p = hPalette ? hPalette : peMillion;
    const PALETTEENTRY& e = p[index >= 0 && index < 256 ? index : 0];
    return RGBColor{uint16_t(e.red * 257), uint16_t(e.green * 257), uint16_t(e.blue * 257)};
}

void Palette_RGBtoHLS(const RGBColor* rgb, HSLColor* hls)
{
    double r = rgb->red / 65535.0, g = rgb->green / 65535.0, b = rgb->blue / 65535.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double l = (mx + mn) / 2, h = 0, s = 0;
    if (mx > mn) {
        double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r) h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
        h /= 6;
    }
    hls->hue = uint16_t(std::lround(h * 65535));
    hls->lightness = uint16_t(std::lround(l * 65535));
    hls->saturation = uint16_t(std::lround(s * 65535));
}

void Palette_HLStoRGB(const HSLColor* hls, RGBColor* rgb)
{
    double h = hls->hue / 65535.0, l = hls->lightness / 65535.0, s = hls->saturation / 65535.0;
    auto channel = [](double p, double q, double t) {
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    double r = l, g = l, b = l;
    if (s > 0) {
        double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
        r = channel(p, q, h + 1.0 / 3);
        g = channel(p, q, h);
        b = channel(p, q, h - 1.0 / 3);
    }
    rgb->red = uint16_t(std::lround(r * 65535));
    rgb->green = uint16_t(std::lround(g * 65535));
    rgb->blue = uint16_t(std::lround(b * 65535));
}
