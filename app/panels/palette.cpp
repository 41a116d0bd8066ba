#include "panels/palette.h"

#include <algorithm>
#include <cmath>

#include "model/heap.h"
#include "windowing/dialog.h"
#include "model/layer.h"
#include "viewpoints/pov.h"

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

namespace {

// Hue, saturation and lightness on 0 to 65535, from and to 16-bit components.
void RgbToHsl(const RGBColor& c, double* h, double* s, double* l)
{
    double r = c.red / 65535.0, g = c.green / 65535.0, b = c.blue / 65535.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double light = (mx + mn) / 2, hue = 0, sat = 0;
    if (mx > mn) {
        double d = mx - mn;
        sat = light > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r)
            hue = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g)
            hue = (b - r) / d + 2;
        else
            hue = (r - g) / d + 4;
        hue /= 6;
    }
    *h = hue * 65535, *s = sat * 65535, *l = light * 65535;
}

double HueToChannel(double p, double q, double t)
{
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return p + (q - p) * 6 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3)
        return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

RGBColor HslToRgb(double h, double s, double l)
{
    h /= 65535, s /= 65535, l /= 65535;
    double r = l, g = l, b = l;
    if (s > 0) {
        double q = l < 0.5 ? l * (1 + s) : l + s - l * s, p = 2 * l - q;
        r = HueToChannel(p, q, h + 1.0 / 3);
        g = HueToChannel(p, q, h);
        b = HueToChannel(p, q, h - 1.0 / 3);
    }
    auto c = [](double v) { return uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535)); };
    return RGBColor{c(r), c(g), c(b)};
}

}  // namespace

void Palette_GetComplementaryColor(const RGBColor* colour, RGBColor* out)
{
    if (colour->red == colour->green && colour->green == colour->blue) {
        uint16_t v = uint16_t(65535 - colour->red);
        *out = RGBColor{v, v, v};
        return;
    }
    double h, s, l;
    RgbToHsl(*colour, &h, &s, &l);
    unsigned degrees = unsigned(h) * 360u / 65535u + 180u;
    while (degrees > 360)
        degrees -= 360;
    *out = HslToRgb(double(degrees * 65535u / 360u), s, 65535 - l);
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
