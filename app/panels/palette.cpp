#include "panels/palette.h"

#include <algorithm>
#include <cmath>

#include "model/heap.h"
#include "model/layer.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"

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

RGBColor* PALETTEINDEX(int index, RGBColor* out)
{
    if (index < 0)
        *out = RGBColor{0xA0A0, 0xA0A0, 0xA0A0};
    else if (index > 255)
        *out = RGBColor{0, 0, 0};
    else
        *out = RGBColor{uint16_t(peMillion[index].red * 257), uint16_t(peMillion[index].green * 257),
                        uint16_t(peMillion[index].blue * 257)};
    return out;
}

COLORUSAGE* Pal_GetProjectColors(unsigned char)
{
    COLORUSAGE* table = nullptr;
    if (!AllocPtr2_(&table, 0, 256 * int(sizeof(COLORUSAGE))))
        return nullptr;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (!layer)
            continue;
        for (int v = 0; v < layer->iNbVector; ++v) {
            uint32_t style = layer->pVector[v].dwStyle;
            int index;
            if (style & VEC_EXPLICIT) {
                index = int((style & VEC_COLORMASK) >> 8);
            } else {
                if (layer->iColor < 0 || layer->iColor > 255)
                    layer->iColor = 0;
                index = layer->iColor;
            }
            ++table[index].vectors;
        }
        for (int f = 0; f < layer->iNbFacet; ++f) {
            FACET& facet = layer->pFacet[f];
            if (facet.iColor < 0 || facet.iColor > 255)
                facet.iColor = 0;
            ++table[facet.iColor].facets;
        }
    }
    if (pCurPov && pCurPov->iBackType == 0 && pCurPov->iBackColor >= 0 && pCurPov->iBackColor <= 255)
        ++table[pCurPov->iBackColor].window;
    for (int i = 0; i < 256; ++i)
        table[i].total = table[i].vectors + table[i].facets + table[i].dimensions + table[i].window;
    return table;
}

void Pal_FreeProjectColors(COLORUSAGE* table, unsigned char)
{
    if (table)
        AllocPtr2_(&table, 0, 0);
}

void Palette_GetComplementaryColor(const RGBColor* colour, RGBColor* out)
{
    if (colour->red == colour->green && colour->green == colour->blue) {
        uint16_t v = uint16_t(65535 - colour->red);
        *out = RGBColor{v, v, v};
        return;
    }
    HSLColor hls;
    Palette_RGBtoHLS(colour, &hls);
    unsigned degrees = unsigned(hls.hue) * 360u / 65535u + 180u;
    while (degrees > 360)
        degrees -= 360;
    hls.hue = uint16_t(degrees * 65535u / 360u);
    hls.lightness = uint16_t(65535 - hls.lightness);
    Palette_HLStoRGB(&hls, out);
}

// ---- The picker: the cells are push buttons of the interface file, each painted in its colour.

namespace {

bool bPickerOpen = false;

}  // namespace

int Palette_Display(HWND owner, int, const PALETTEENTRY* palette, int current, unsigned char, void (*)(void*))
{
    if (bPickerOpen)
        return -1;
    HWND sheet = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Palette", "Palette", &sheet))
        return -1;
    bPickerOpen = true;
    const PALETTEENTRY* entries = palette ? palette : peMillion;
    for (int i = 0; i < 256; ++i) {
        ControlRef cell = GrabCRef(sheet, plat::FourCC("Pcel"), i);
        RGBColor c{uint16_t(entries[i].red * 257), uint16_t(entries[i].green * 257), uint16_t(entries[i].blue * 257)};
        // The current index is shown bold and underlined: the cell's frame.
        Static_SetTextColor(cell, &c, i == current ? 1 | 4 : 0);
    }
    if (owner)
        CenterDialog(sheet, owner);
    plat::InstallEventHandler(
        plat::GetWindowEventTarget(sheet), {{plat::kEventClassControl, plat::kEventControlHit}},
        [](plat::HandlerCall*, plat::Event& e, void* user) -> plat::OSStatus {
            if (e.value<uint32_t>(plat::kParamControlSignature) != plat::FourCC("Pcel"))
                return plat::eventNotHandledErr;
            UTIL_EndModalDialog(static_cast<HWND>(user), int(e.value<uint32_t>(plat::kParamControlId)) + 1);
            return plat::noErr;
        },
        sheet);
    ShowWindowWithFade(sheet);
    int result = UTIL_RunModalDialog(sheet);
    DialogItems_Forget(sheet);
    plat::DisposeWindow(sheet);
    bPickerOpen = false;
    return result >= 1 && result <= 256 ? result - 1 : -1;
}

// ---- Dark or light colours.
int32_t iSeuilBlackWhite = 128;

bool Palette_ColorUnderLevel(const RGBColor* c, int level) {
    uint16_t v = std::max({c->red, c->green, c->blue});
    int brightness = int(double(float(v)) * 0.00392156862745098);
    return brightness < level;
}

bool Palette_IsColorEqual(const RGBColor* a, const RGBColor* b) {
    return a->red == b->red && a->green == b->green && a->blue == b->blue;
}

RGBColor Palette_WithLightness(const RGBColor& c, int lightness) {
    HSLColor hls;
    Palette_RGBtoHLS(&c, &hls);
    hls.lightness = uint16_t(std::clamp(lightness, 0, 65535));
    RGBColor out;
    Palette_HLStoRGB(&hls, &out);
    return out;
}
