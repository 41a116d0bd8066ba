/*
 * Keeps the program's list of 256-colour palettes, makes one of them current, and moves palettes
 * between memory, files, document blocks and desk objects. The list is pPalette with its count
 * iNbPalette, and its records own their colours. Pal_ChangeCur copies the chosen record into
 * hPalette, then into peMillion, the mirror that PALETTEINDEX reads, so a change to hPalette needs
 * Pal_RefreshMirror after it. The readers first build a separate list and touch the program's own
 * only once the data has proved whole. The remaining functions convert colours, find the nearest
 * entry, count the colours a project uses and renumber a layer's colours for another palette.
 */
#include "panels/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "documents/byteorder.h"
#include "documents/docrecords.h"
#include "documents/filestate.h"
#include "documents/natif.h"
#include "drawing/background.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "panels/brush.h"
#include "model/layer.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "viewpoints/pov.h"
#include "windowing/colorctl.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"

const RGBColor COLOR_NEARBLACK{1, 1, 1}, COLOR_YELLOW{0xFFFF, 0xFFFF, 0}, COLOR_CYAN{0, 0xFFFF, 0xFFFF},
    COLOR_MAGENTA{0xFFFF, 0, 0xFFFF}, COLOR_DKGREEN{0, 0x7F7F, 0}, COLOR_DKBLUE{0, 0, 0x7F7F},
    COLOR_DKCYAN{0, 0x7F7F, 0x7F7F}, COLOR_DKMAGENTA{0x7F7F, 0, 0x7F7F}, COLOR_XTRALTGRAY{0xE0E0, 0xE0E0, 0xE0E0},
    COLOR_SEPIA{0x7070, 0x4242, 0x1414};

// Copies red, green and blue only: the fourth byte of each output entry keeps what the caller put
// there. Nothing checks the range, so first + count must stay within the 256 entries.
void GetPaletteEntries(const PALETTEENTRY* palette, int first, int count, uint8_t (*entries)[4])
{
    if (!palette || !entries)
        return;
    for (int i = 0; i < count; ++i) {
        const PALETTEENTRY& e = palette[first + i];
        entries[i][0] = e.red;
        entries[i][1] = e.green;
        entries[i][2] = e.blue;
    }
}

// Here too the fourth member of each entry is left as it was, so a stored fourth byte never
// reaches the palette.
void SetPaletteEntries(PALETTEENTRY* palette, int first, int count, const uint8_t (*entries)[4])
{
    if (!palette || !entries)
        return;
    for (int i = 0; i < count; ++i) {
        PALETTEENTRY& e = palette[first + i];
        e.red = entries[i][0];
        e.green = entries[i][1];
        e.blue = entries[i][2];
    }
}

namespace {

constexpr uint32_t kPalType = plat::FourCC("Plet");
constexpr uint32_t kCreator = plat::FourCC("Mzlt");
constexpr uint32_t kMagic = plat::FourCC("VRPA");
// A palette in a file is its name followed by 256 entries of 4 bytes. It has no size field, unlike
// the records in a document's list block.
constexpr size_t kFilePalette = kPaletteNameSize + 1024;  // 1064
constexpr size_t kStoredRecord = sizeof(PALETTEREC);
// A Mac colour table: an 8-byte header (seed, flags, entries less one), then entries of four 16-bit numbers.
constexpr uint32_t kColourTableHead = 8, kColourTableEntry = 8;

// The built-in standard table: black and white, the primaries and secondaries, then a 6 x 6 x 6 colour cube and a
// ramp of greys.
struct BuiltIn {
    PALETTEENTRY e[256];
    // Fills exactly 256 entries: 10 fixed, 216 of the cube (6 x 6 x 6) and 30 greys. The cube's
    // colours repeat some of the first ten, and a search from index 0 meets the fixed ones first:
    // pure red is found at 2.
    BuiltIn() : e{}
    {
        static const uint8_t first[10][3] = {{255, 255, 255}, {0, 0, 0},     {255, 0, 0},   {0, 255, 0},
                                             {0, 0, 255},     {255, 255, 0}, {0, 255, 255}, {255, 0, 255},
                                             {128, 128, 128}, {192, 192, 192}};
        int n = 0;
        for (auto& c : first)
            e[n++] = PALETTEENTRY{c[0], c[1], c[2], 0};
        // The steps of 51 run from 0 to 255. A cube colour stands at 10 + 36r + 6g + b: r 1, g 2,
        // b 3 gives entry 61, the colour 51, 102, 153.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    e[n++] = PALETTEENTRY{uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b), 0};
        // n is 226 here, so k runs from 0 to 29 and the greys from 8 to 240, leaving out black and
        // white, which stand at the head of the table.
        for (int k = 0; n < 256; ++k)
            e[n++] = PALETTEENTRY{uint8_t(8 + 8 * k), uint8_t(8 + 8 * k), uint8_t(8 + 8 * k), 0};
    }
};
const BuiltIn kBuiltIn;

// Clears the whole field first, so that no tail of an older, longer name stays in the bytes later
// written to files. For the same reason the source must not lie inside the destination.
void SetName(char* to, const char* from)
{
    std::memset(to, 0, kPaletteNameSize);
    plat::CopyCString(to, kPaletteNameSize, from);
}

// The 256 entries from and to the stored 1024 bytes (their fourth bytes stored as zero).
void EntriesFromBytes(PALETTEENTRY* palette, const uint8_t* bytes)
{
    SetPaletteEntries(palette, 0, 256, reinterpret_cast<const uint8_t(*)[4]>(bytes));
}

void EntriesToBytes(const PALETTEENTRY* palette, uint8_t* bytes)
{
    // Needed because GetPaletteEntries writes three bytes out of four: without it the fourth would
    // carry whatever the buffer held.
    std::memset(bytes, 0, 1024);
    GetPaletteEntries(palette, 0, 256, reinterpret_cast<uint8_t(*)[4]>(bytes));
}

// The per-layer counts of the last usage scan with per layer 1, by layer slot.
std::vector<std::vector<int32_t>> gLayerCounts;

int PickerAdapter(HWND window, int alternate, const void* palette, int index, int, void*)
{
    return Palette_Display(window, alternate, static_cast<const PALETTEENTRY*>(palette), index, 1, nullptr);
}

int BrushAdapter(HWND window, int current) { return Brush_Display(window, current, 1, nullptr, nullptr); }

}  // namespace

PALETTE* pPalette = nullptr;
int32_t iNbPalette = 0;
PALETTEENTRY peMillion[256] = {};
// Must stay below kBuiltIn: objects of one source file are initialised in the order of their
// definitions, and this initialiser copies that table.
PALETTEOBJECT hPalette = [] {
    // Until Pal_Init runs, the mirror and the current palette hold the built-in table.
    std::memcpy(peMillion, kBuiltIn.e, sizeof peMillion);
    return Palette_Copy(kBuiltIn.e);
}();
char szCurPaletName[kPaletteNameSize] = {};
RGBColor AxisRGBColor[3] = {{0xFFFF, 0, 0}, {0x1A1A, 0x9F9F, 0}, {0, 0, 0xFFFF}};
int32_t iSeuilBlackWhite = 128;

// All entries start as zero, that is black. The caller owns the result and gives it back through
// Palette_Dispose.
PALETTEOBJECT Palette_New()
{
    auto* p = new PALETTEENTRY[256];
    std::memset(p, 0, 256 * sizeof(PALETTEENTRY));
    return p;
}

// With a null source the result is an all-black palette, not null.
PALETTEOBJECT Palette_Copy(const PALETTEENTRY* source)
{
    PALETTEOBJECT p = Palette_New();
    if (source)
        std::memcpy(p, source, 256 * sizeof(PALETTEENTRY));
    return p;
}

void Palette_Dispose(PALETTEOBJECT palette) { delete[] palette; }

// ---- The list.

PALETTEOBJECT Palette_EmptyPalette()
{
    PALETTEOBJECT p = Palette_New();
    const RGBColor fixed[7] = {COLOR_WHITE, COLOR_RED, COLOR_YELLOW, COLOR_GREEN, COLOR_CYAN, COLOR_BLUE, COLOR_MAGENTA};
    // The fixed colours have 16 bits a channel and the palette 8, so the high byte is taken:
    // 0xFFFF gives 255.
    for (int i = 0; i < 7; ++i)
        p[i + 1] = PALETTEENTRY{uint8_t(fixed[i].red >> 8), uint8_t(fixed[i].green >> 8), uint8_t(fixed[i].blue >> 8), 0};
    // Eight colours of a 16-bit generator seeded with the time in seconds.
    uint32_t seed = uint32_t(std::time(nullptr));
    auto draw = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The high half is used because the low bits of such a generator repeat after very short
        // cycles.
        return uint16_t(seed >> 16);
    };
    for (int i = 8; i < 16; ++i) {
        // Three declarators are evaluated from left to right, so a given seed yields the same
        // colours each time. Two calls within one second therefore draw the same eight.
        uint16_t r = draw(), g = draw(), b = draw();
        p[i] = PALETTEENTRY{uint8_t(r >> 8), uint8_t(g >> 8), uint8_t(b >> 8), 0};
    }
    return p;
}

// Takes the first palette of StdPal.pal, the file Pal_SaveAsStandard writes. A file that is
// absent, unreadable or holds no palette leads to the built-in table, so the caller receives a
// palette of its own in each case.
PALETTEOBJECT Palette_DefaultPalette()
{
    FSRef ref;
    if (FILE_IsFileInSupportFolder("StdPal.pal", &ref)) {
        FILEHANDLE h = OpenFile(&ref, fsRdPerm);
        PALETTE* list = nullptr;
        int32_t count = 0;
        if (h && Pal_LoadFile(h, &list, &count)) {
            PALETTEOBJECT result = count > 0 ? Palette_Copy(list[0].palette) : nullptr;
            // The result is already a copy, so the whole loaded list can go. The handle needs no
            // closing here: Pal_LoadFile closes it whether it succeeds or not.
            Pal_FreeList(list, count);
            if (result)
                return result;
        }
    }
    return Palette_Copy(kBuiltIn.e);
}

void Pal_RefreshMirror()
{
    if (hPalette)
        std::memcpy(peMillion, hPalette, sizeof peMillion);
}

// Makes a palette of the list current, for the program and for the current point of view. An index
// outside the list falls back to 0. With an empty list only the view's index changes, and the
// colours and the name stay as they were.
void Pal_ChangeCur(int index, uint8_t redraw)
{
    if (index < 0 || index >= iNbPalette)
        index = 0;
    if (pCurPov)
        pCurPov->iPalette = index;
    if (iNbPalette <= 0 || !pPalette)
        return;
    // The current palette is a copy, never the list's own block: deleting or replacing a record
    // leaves hPalette valid. The copy is made before the old one is released.
    PALETTEOBJECT copy = Palette_Copy(pPalette[index].palette);
    Palette_Dispose(hPalette);
    hPalette = copy;
    // The editor's working copy is named "%s (%s %s)": the current name keeps only the palette's own name.
    SetName(szCurPaletName, pPalette[index].name);
    char prefix[200];
    std::snprintf(prefix, sizeof prefix, "%s (%s ", LS(184), LS(676));
    // If the two strings were "A" and "B", the name "A (B Sepia)" would become "Sepia": what
    // follows the prefix is kept, up to the first closing bracket. A name without the prefix stays
    // whole.
    if (const char* at = std::strstr(szCurPaletName, prefix)) {
        // A separate string is needed, since SetName clears szCurPaletName before it copies.
        std::string rest(at + std::strlen(prefix));
        size_t close = rest.find(')');
        if (close != std::string::npos)
            rest.resize(close);
        SetName(szCurPaletName, rest.c_str());
    }
    Pal_RefreshMirror();
    if (redraw == 1 && hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// Takes ownership of the palette in every case: on a bad position or a failed allocation it is
// disposed of here, and the caller must not use or free it again. The position may equal
// iNbPalette, which appends.
int Pal_InsertPalette(int at, PALETTEOBJECT palette, const char* name)
{
    if (at < 0 || at > iNbPalette) {
        Palette_Dispose(palette);
        return 0;
    }
    // A null list is allocated afresh (0). An existing one is resized with its records kept (-1),
    // which the move below relies on.
    if (!pPalette ? !AllocPtr2_(&pPalette, 0, int((iNbPalette + 1) * sizeof(PALETTE)))
                  : !AllocPtr2_(&pPalette, -1, int((iNbPalette + 1) * sizeof(PALETTE)))) {
        Palette_Dispose(palette);
        return 0;
    }
    // Opens the gap: inserting at 1 in a list of three moves two records, from slots 1 and 2 to 2
    // and 3. The areas overlap, hence memmove.
    std::memmove(pPalette + at + 1, pPalette + at, size_t(iNbPalette - at) * sizeof(PALETTE));
    PALETTE& p = pPalette[at];
    p.size = int32_t(kStoredRecord);
    p.palette = palette;
    SetName(p.name, name);
    ++iNbPalette;
    return 1;
}

// Answers the new number of palettes, which is the new record's index plus one, or 0 on failure.
// As with Pal_InsertPalette, the palette is no longer the caller's either way.
int Pal_AddPalette(PALETTEOBJECT palette, const char* name)
{
    return Pal_InsertPalette(iNbPalette, palette, name) ? iNbPalette : 0;
}

// The records after n move down by one, so indices above n held elsewhere no longer point at the
// same palette. The current colours are a copy and do not change.
void Pal_Delete(int n)
{
    if (n < 0 || n >= iNbPalette || !pPalette)
        return;
    // The colours go first: the move below overwrites the only pointer to them.
    Palette_Dispose(pPalette[n].palette);
    std::memmove(pPalette + n, pPalette + n + 1, size_t(iNbPalette - n - 1) * sizeof(PALETTE));
    --iNbPalette;
    // The last deletion frees the block and leaves pPalette null, which Pal_InsertPalette takes as
    // the sign to allocate afresh.
    if (iNbPalette == 0)
        AllocPtr2_(&pPalette, 0, 0);
    else
        AllocPtr2_(&pPalette, -1, int(iNbPalette * sizeof(PALETTE)));
}

// With keepFirst the block keeps its old size and only the count drops to 1; the next insertion
// resizes it. Without it the list ends null and empty. hPalette is not touched, so a caller
// refills the list and then calls Pal_ChangeCur.
void Pal_AllDelete(uint8_t keepFirst)
{
    if (!pPalette) {
        iNbPalette = 0;
        return;
    }
    for (int i = keepFirst ? 1 : 0; i < iNbPalette; ++i)
        Palette_Dispose(pPalette[i].palette);
    if (keepFirst && iNbPalette > 0) {
        iNbPalette = 1;
    } else {
        AllocPtr2_(&pPalette, 0, 0);
        iNbPalette = 0;
    }
}

// Starts the list again with the default palette alone, under the name in szTitre, and makes it
// current without a redraw. It can be called again: an existing list is released first.
void Pal_Init()
{
    if (pPalette)
        Pal_AllDelete(0);
    Pal_AddPalette(Palette_DefaultPalette(), szTitre);
    Pal_ChangeCur(0, 0);
    // The hooks are filled only when empty, so a handler installed earlier stays in place.
    if (!pfnPaletteDisplay)
        pfnPaletteDisplay = PickerAdapter;
    if (!pfnBrushDisplay)
        pfnBrushDisplay = BrushAdapter;
}

// ---- Colours.

RGBColor* PALETTEINDEX(int index, RGBColor* out)
{
    if (index < 0)
        *out = COLOR_GRAY;
    else if (index > 255)
        *out = COLOR_BLACK;
    else
        *out = RGBColor{uint16_t(peMillion[index].red * 257), uint16_t(peMillion[index].green * 257),
                        uint16_t(peMillion[index].blue * 257)};
    return out;
}

// Looks for an exact match first, then for the smallest squared distance between the channels.
// Both passes prefer the lowest index among equals, the second because of its strict comparison. A
// null argument gives 0, which is also a valid index.
int Palette_GetNearestPaletteIndex(const PALETTEENTRY* palette, const RGBColor* colour)
{
    if (!palette || !colour)
        return 0;
    for (int i = 0; i < 256; ++i)
        if (palette[i].red * 257 == colour->red && palette[i].green * 257 == colour->green &&
            palette[i].blue * 257 == colour->blue)
            return i;
    int best = 0;
    float bestDistance = 3.4028235e38f;
    for (int i = 0; i < 256; ++i) {
        // The distance is taken in floating point because the square of a 16-bit difference, up to
        // 65535 x 65535, does not fit a signed 32-bit integer.
        float dr = float(std::abs(palette[i].red * 257 - int(colour->red)));
        float dg = float(std::abs(palette[i].green * 257 - int(colour->green)));
        float db = float(std::abs(palette[i].blue * 257 - int(colour->blue)));
        float d = (dr * dr + dg * dg) + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

bool Palette_IsColorEqual(const RGBColor* a, const RGBColor* b)
{
    return a->red == b->red && a->green == b->green && a->blue == b->blue;
}

// Works on fractions from 0 to 1 and stores them scaled to 65535. Pure red has maximum 1 and
// minimum 0, so its lightness is 0.5 (stored as 32768), its saturation 1 and its hue 0.
void Palette_RGBtoHLS(const RGBColor* rgb, HSLColor* hls)
{
    double r = rgb->red / 65535.0, g = rgb->green / 65535.0, b = rgb->blue / 65535.0;
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    double l = (mx + mn) / 2, h = 0, s = 0;
    // A grey skips this block, which would divide by zero, and keeps hue and saturation 0.
    if (mx > mn) {
        double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        // The hue is counted in sixths of the circle, from the strongest channel. The 6 added when
        // blue exceeds green keeps it positive: magenta gives -1 + 6 = 5, thus five sixths.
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
    // One channel from its place t on the hue circle: it rises from p to q over a sixth, stays at
    // q up to a half, falls back by two thirds and then rests at p. The first two lines bring t
    // back into 0 to 1 after the shift by a third.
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
        // For pure red, p is 0 and q is 1. Red reads the circle at 1/3 and gets q, green at 0 gets
        // p, and blue at -1/3 wraps to 2/3 and gets p.
        r = channel(p, q, h + 1.0 / 3);
        g = channel(p, q, h);
        b = channel(p, q, h - 1.0 / 3);
    }
    rgb->red = uint16_t(std::lround(r * 65535));
    rgb->green = uint16_t(std::lround(g * 65535));
    rgb->blue = uint16_t(std::lround(b * 65535));
}

RGBColor Palette_WithLightness(const RGBColor& c, int lightness)
{
    HSLColor hls;
    Palette_RGBtoHLS(&c, &hls);
    // The clamp comes before the narrowing, so a caller may add to or subtract from a lightness
    // freely: -500 becomes 0 instead of wrapping to a light value.
    hls.lightness = uint16_t(std::clamp(lightness, 0, 65535));
    RGBColor out;
    Palette_HLStoRGB(&hls, &out);
    return out;
}

// Turns the hue half round and reverses the lightness. Pure red, hue 0 and lightness 32768,
// becomes hue 32767 and lightness 32767, which is cyan to within rounding.
void Palette_GetComplementaryColor(const RGBColor* colour, RGBColor* out)
{
    // A grey has no hue to turn, so its value alone is reversed: black gives white.
    if (colour->red == colour->green && colour->green == colour->blue) {
        uint16_t v = uint16_t(65535 - colour->red);
        *out = RGBColor{v, v, v};
        return;
    }
    HSLColor hls;
    Palette_RGBtoHLS(colour, &hls);
    // Whole degrees are enough here, and the products fit 32 bits: 65535 x 360 is about 23.6
    // million. The sum reaches 540 at most, which the loop brings back to 180.
    unsigned degrees = unsigned(hls.hue) * 360u / 65535u + 180u;
    while (degrees > 360)
        degrees -= 360;
    hls.hue = uint16_t(degrees * 65535u / 360u);
    hls.lightness = uint16_t(65535 - hls.lightness);
    Palette_HLStoRGB(&hls, out);
}

// The strongest channel decides, not the perceived brightness: 51400 divided by 255 gives 201
// after truncation. Pure blue therefore counts as bright as white.
int Palette_Brightness(const RGBColor* c)
{
    uint16_t v = std::max({c->red, c->green, c->blue});
    return int(double(float(v)) * 0.00392156862745098);
}

bool Palette_ColorUnderLevel(const RGBColor* c, int level) { return Palette_Brightness(c) < level; }

// Colours too light to show on paper become black. Unlike Palette_Brightness, this weighs the
// channels as the eye does: on the scale of 100 used here, yellow scores 92.78 and pure blue 7.22.
// The caller's colour is not changed.
RGBColor Palette_OnPaper(const RGBColor& c)
{
    const double luminance = (0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue) / 65535.0;
    return luminance * 100.0 >= kPaperLightLevel ? COLOR_BLACK : c;
}

// ---- Usage and transposition.

COLORUSAGE* Pal_GetProjectColors(unsigned char perLayer)
{
    COLORUSAGE* table = nullptr;
    if (!AllocPtr2_(&table, 0, 256 * int(sizeof(COLORUSAGE))))
        return nullptr;
    // Sized by slot number up to iLastLayer, not by the number of layers, so that a slot indexes
    // it directly. Null layers keep an empty vector, which Pal_LayerCount answers as 0.
    if (perLayer)
        gLayerCounts.assign(size_t(std::max(0, iLastLayer + 1)), std::vector<int32_t>());
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (!layer)
            continue;
        std::vector<int32_t>* counts = nullptr;
        if (perLayer) {
            counts = &gLayerCounts[size_t(s)];
            counts->assign(256, 0);
        }
        for (int v = 0; v < layer->iNbVector; ++v) {
            uint32_t style = layer->pVector[v].dwStyle;
            int index;
            // A vector carries its own colour, from bit 8 of its style, only when it is marked
            // explicit; otherwise it takes its layer's.
            if (style & VEC_EXPLICIT) {
                index = int((style & VEC_COLORMASK) >> 8);
            } else {
                if (layer->iColor < 0 || layer->iColor > 255)
                    layer->iColor = 0;
                index = layer->iColor;
            }
            ++table[index].vectors;
            if (counts)
                ++(*counts)[size_t(index)];
        }
        for (int f = 0; f < layer->iNbFacet; ++f) {
            FACET& facet = layer->pFacet[f];
            if (facet.iColor < 0 || facet.iColor > 255)
                facet.iColor = 0;
            ++table[facet.iColor].facets;
            if (counts)
                ++(*counts)[size_t(facet.iColor)];
        }
    }
    if (pCurPov) {
        auto count = [&](int i) {
            // A view's colour out of range is left uncounted, not corrected as the layers' are.
            if (i >= 0 && i <= 255)
                ++table[i].window;
        };
        // Background types 0 and 3 count one colour, 1 and 2 count two. If both are the same
        // index, that index is counted twice.
        if (pCurPov->iBackType == 0 || pCurPov->iBackType == 3) {
            count(pCurPov->iBackColor);
        } else if (pCurPov->iBackType == 1 || pCurPov->iBackType == 2) {
            count(pCurPov->iBackColor);
            count(pCurPov->iBackColorB);
        }
    }
    for (int i = 0; i < 256; ++i)
        table[i].total = table[i].vectors + table[i].facets + table[i].dimensions + table[i].window;
    return table;
}

// Reads the counts of the latest scan made with perLayer, vectors and facets together. After
// Pal_FreeProjectColors has cleared them, or for a slot or index out of range, the answer is 0.
int32_t Pal_LayerCount(int slot, int index)
{
    if (slot < 0 || size_t(slot) >= gLayerCounts.size() || index < 0 || index > 255 || gLayerCounts[size_t(slot)].empty())
        return 0;
    return gLayerCounts[size_t(slot)][size_t(index)];
}

void Pal_FreeProjectColors(COLORUSAGE* table, unsigned char perLayer)
{
    if (table)
        AllocPtr2_(&table, 0, 0);
    if (perLayer)
        gLayerCounts.clear();
}

// out[k] is the index in target whose colour comes nearest to source[k]. If red stands at 2 in
// source and at 5 in target, out[2] is 5. Several source colours may share one target index, so
// the mapping cannot in general be undone.
void Pal_MakeTransposeColorsTable(const PALETTEENTRY* target, const PALETTEENTRY* source, int32_t out[256])
{
    for (int k = 0; k < 256; ++k) {
        RGBColor c{uint16_t(source[k].red * 257), uint16_t(source[k].green * 257), uint16_t(source[k].blue * 257)};
        out[k] = Palette_GetNearestPaletteIndex(target, &c);
    }
}

// Renumbers a layer's colours through a table from Pal_MakeTransposeColorsTable. It belongs to one
// change of palette and is applied once: a second pass would map indices that are already new.
void Pal_TransposeColorsOfLayer(LAYER* layer, const int32_t table[256])
{
    if (!layer)
        return;
    // An index out of range is treated as colour 0, in line with the correction in
    // Pal_GetProjectColors.
    auto map = [table](int i) { return table[(i < 0 || i > 255) ? 0 : i]; };
    layer->iColor = map(layer->iColor);
    for (int v = 0; v < layer->iNbVector; ++v) {
        uint32_t& s = layer->pVector[v].dwStyle;
        // Only the colour bits are replaced, the rest of the style staying as it was. Vectors that
        // are not explicit follow the layer's colour, mapped above.
        if (s & VEC_EXPLICIT)
            s = (s & ~VEC_COLORMASK) | ((uint32_t(map(int((s & VEC_COLORMASK) >> 8))) & 0xFF) << 8);
    }
    for (int f = 0; f < layer->iNbFacet; ++f)
        layer->pFacet[f].iColor = map(layer->pFacet[f].iColor);
}

// ---- Palette files.

void Pal_FreeList(PALETTE* list, int32_t count)
{
    if (!list)
        return;
    for (int32_t i = 0; i < count; ++i)
        Palette_Dispose(list[i].palette);
    std::free(list);
}

// Reads the file form: a 16-byte header with the mark at 0 and the count at 12, then the palettes.
// True with a null list means a valid file without palettes; false leaves the outputs null and 0.
// The caller owns the list and frees it with Pal_FreeList.
bool Pal_LoadBytes(const uint8_t* data, size_t size, PALETTE** list, int32_t* count)
{
    if (!list || !count)
        return false;
    *list = nullptr;
    *count = 0;
    if (!data || size < 16 || Endian_GetBE32(data) != kMagic)
        return false;
    const int32_t n = int32_t(Endian_GetBE32(data + 12));
    // Dividing the available size, not multiplying the count, keeps a huge count from overflowing.
    // Two palettes need 16 + 2 x 1064 = 2144 bytes; extra bytes at the end are ignored.
    if (n < 0 || uint64_t(n) > (size - 16) / kFilePalette)
        return false;
    if (n == 0)
        return true;
    auto* out = static_cast<PALETTE*>(std::calloc(size_t(n), sizeof(PALETTE)));
    if (!out)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* at = data + 16 + size_t(i) * kFilePalette;
        out[i].size = int32_t(kStoredRecord);
        std::memcpy(out[i].name, at, kPaletteNameSize);
        // The stored name may fill its whole field, so the end mark is forced.
        out[i].name[kPaletteNameSize - 1] = 0;
        out[i].palette = Palette_EmptyPalette();
        EntriesFromBytes(out[i].palette, at + kPaletteNameSize);
    }
    *list = out;
    *count = n;
    return true;
}

// Takes over the handle: once it is not null, it is closed on success and on failure alike.
bool Pal_LoadFile(FILEHANDLE file, PALETTE** list, int32_t* count)
{
    if (!file)
        return false;
    // Read the header, then exactly what it announces: a file shorter than that is refused whole.
    std::vector<uint8_t> bytes(16);
    uint32_t got = 0;
    bool ok = ReadFile(file, bytes.data(), 16, &got) && got == 16 && Endian_GetBE32(bytes.data()) == kMagic;
    if (ok) {
        const int32_t n = int32_t(Endian_GetBE32(bytes.data() + 12));
        const uint64_t need = n > 0 ? uint64_t(n) * kFilePalette : 0;
        // The count is compared with the file's size before the buffer grows, so a damaged count
        // cannot ask for a huge allocation.
        ok = n >= 0 && need <= uint64_t(GetFileSize(file));
        if (ok && need) {
            bytes.resize(16 + size_t(need));
            ok = ReadFile(file, bytes.data() + 16, uint32_t(need), &got) && got == need;
        }
    }
    CloseFile(file);
    return ok && Pal_LoadBytes(bytes.data(), bytes.size(), list, count);
}

// Builds the whole file in memory, then writes it in one go. Answers 1 only when the write and the
// close both succeed; each failure is reported through UTIL_FileNotSaved before 0 is returned. A
// negative count is stored as 0 and writes the header alone.
int Pal_SaveFile(const FSSPEC* spec, const PALETTE* first, int count)
{
    const std::string path = Natif_SpecPath(spec);
    const bool existed = plat::FileExists(path);  // a new file is made empty at once: only an older one is kept
    FILEHANDLE h = CreateFile(spec, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr, kCreator,
                              kPalType);
    if (!h) {
        UTIL_FileNotSaved(path, OSErrLast, existed);
        return 0;
    }
    std::vector<uint8_t> out(16);
    Endian_PutBE32(out.data(), kMagic);
    Endian_PutBE32(out.data() + 4, uint32_t(CurrentVersionMS));
    Endian_PutBE32(out.data() + 8, uint32_t(CurrentVersionLS));
    Endian_PutBE32(out.data() + 12, uint32_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        size_t at = out.size();
        out.resize(at + kFilePalette, 0);
        std::memcpy(out.data() + at, first[i].name, kPaletteNameSize);
        EntriesToBytes(first[i].palette, out.data() + at + kPaletteNameSize);
    }
    uint32_t written = 0;
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    if (!WriteFile(h, out.data(), uint32_t(out.size()), &written) || written != out.size()) {
        // Kept before CloseFile, which can set OSErrLast itself and hide the reason the write
        // failed.
        const int16_t err = OSErrLast;
        CloseFile(h);
        UTIL_FileNotSaved(path, err, existed);
        return 0;
    }
    // A longer older file of that name keeps nothing beyond the new end.
    SetEOFatCurrentPosition(h);
    // The close is checked too, since an error may appear only when the data is finally written
    // out.
    if (!CloseFile(h)) {
        UTIL_FileNotSaved(path, OSErrLast, existed);
        return 0;
    }
    return 1;
}

namespace {

std::string UserPalName()
{
    char name[256];
    UTIL_GetUserName(name);
    std::string s = UTIL_CleanFileName(name) + ".pal";
    return s.substr(0, 499);
}

// False means the user cancelled, and path is then untouched. The program's strings are in Mac
// Roman and the dialog takes UTF-8, hence the conversions.
bool AskPath(bool save, int prompt, std::string* path)
{
    plat::FileDialogSpec spec;
    spec.save = save;
    spec.prompt = plat::MacRomanToUtf8(LS(prompt));
    spec.kinds = {{"Palette", {"pal"}}};
    if (save)
        spec.proposedName = plat::MacRomanToUtf8(UserPalName());
    plat::FileDialogResult r = plat::RunFileDialog(spec);
    if (!r.accepted)
        return false;
    *path = r.path;
    return true;
}

}  // namespace

// The answer 0 covers a cancelled dialog as well as a failure, so it is not in itself an error to
// report.
int Pal_Save(const PALETTE* first, int count)
{
    std::string path;
    FSSPEC spec;
    if (!AskPath(true, 493, &path) || !UTIL_PathToFSSPEC(path, &spec))
        return 0;
    return Pal_SaveFile(&spec, first, count);
}

// Stores one palette under the name that Palette_DefaultPalette looks for, so it becomes the
// default from the next call on. The current list does not change.
int Pal_SaveAsStandard(const PALETTE* palette)
{
    FSRef folder;
    FSSPEC spec;
    if (!FILE_GetVornikSupportFolderRef(&folder) || !UTIL_MakeFSSPEC(&folder, "StdPal.pal", &spec)) {
        WriteToConsole("WARNING : Cant Save the Standard Palette  because can't access the user's domain");
        return 0;
    }
    return Pal_SaveFile(&spec, palette, 1);
}

// A cancelled dialog answers false in silence; an unreadable file shows an error first. On success
// the caller owns the list, which may be null with a count of 0.
bool Pal_AskAndLoad(PALETTE** list, int32_t* count)
{
    std::string path;
    if (!AskPath(false, 494, &path))
        return false;
    FSRef ref;
    UTIL_SetFSRef(&ref, path);
    FILEHANDLE h = OpenFile(&ref, fsRdPerm);
    if (!h || !Pal_LoadFile(h, list, count)) {
        GeneralError("This file is not a palette file, or it is damaged: nothing was loaded.");
        return false;
    }
    return true;
}

// ---- The list block and the current colours.

std::vector<uint8_t> Pal_ListBlock()
{
    const int n = pPalette ? iNbPalette : 0;
    std::vector<uint8_t> out(4 + size_t(n) * (kStoredRecord + 1024), 0);
    Endian_PutBE32(out.data(), uint32_t(n));
    for (int i = 0; i < n; ++i) {
        // Stored through PALETTEREC, with no pointer filled in, so no address from memory reaches
        // the document.
        PALETTEREC rec{};
        rec.size = int32_t(kStoredRecord);
        std::memcpy(rec.name, pPalette[i].name, kPaletteNameSize);
        std::memcpy(out.data() + 4 + size_t(i) * kStoredRecord, &rec, kStoredRecord);
        EntriesToBytes(pPalette[i].palette, out.data() + 4 + size_t(n) * kStoredRecord + size_t(i) * 1024);
    }
    if (n)
        Palette_ConvertEndian(out.data() + 4, uint32_t(n));
    return out;
}

// Answers the bytes the block takes up, or 0 if it does not fit in the data. The two cannot be
// confused, because an empty list still takes 4 bytes.
size_t Pal_ListBlockSize(const uint8_t* data, size_t size, bool little)
{
    if (!data || size < 4)
        return 0;
    const uint32_t n = little ? Endian_GetLE32(data) : Endian_GetBE32(data);
    if (n > (size - 4) / (kStoredRecord + 1024))
        return 0;
    return 4 + size_t(n) * (kStoredRecord + 1024);
}

// The outputs are cleared first, so a refusal leaves null and 0. A block announcing no palettes
// succeeds with a null list, and callers must tell the two apart by the answer.
bool Pal_ListFromBlock(const uint8_t* data, size_t size, PALETTE** list, int32_t* count, bool little)
{
    *list = nullptr;
    *count = 0;
    if (Pal_ListBlockSize(data, size, little) == 0)
        return false;
    const uint32_t n = little ? Endian_GetLE32(data) : Endian_GetBE32(data);
    if (n == 0)
        return true;
    auto* out = static_cast<PALETTE*>(std::calloc(n, sizeof(PALETTE)));
    if (!out)
        return false;
    // The records as the program holds them: the older Windows form is in host order already.
    std::vector<PALETTEREC> recs(n);
    // Copied into aligned records because the data may start at any address, and because the
    // conversion works in place and the input is const.
    std::memcpy(recs.data(), data + 4, size_t(n) * kStoredRecord);
    if (!little)
        Palette_ConvertEndian(recs.data(), n);
    for (uint32_t i = 0; i < n; ++i) {
        out[i].size = int32_t(kStoredRecord);
        std::memcpy(out[i].name, recs[i].name, kPaletteNameSize);
        out[i].name[kPaletteNameSize - 1] = 0;
        out[i].palette = Palette_EmptyPalette();
        EntriesFromBytes(out[i].palette, data + 4 + size_t(n) * kStoredRecord + size_t(i) * 1024);
    }
    *list = out;
    *count = int32_t(n);
    return true;
}

namespace {

// The list emptied and made of the records a reader gave (the list takes their palettes).
void ReplaceList(PALETTE* list, int32_t n)
{
    Pal_AllDelete(0);
    for (int32_t i = 0; i < n; ++i)
        Pal_AddPalette(list[i].palette, list[i].name);
    std::free(list);
}

}  // namespace

bool Pal_ReadListBlock(const uint8_t* data, size_t size, bool little)
{
    PALETTE* list = nullptr;
    int32_t n = 0;
    if (!Pal_ListFromBlock(data, size, &list, &n, little))
        return false;  // a block that does not hold what it announces is refused, the list unchanged
    if (n == 0)
        return true;  // no palettes stored: the document keeps the list it has
    ReplaceList(list, n);
    // The old current copy still shows the former list. Pal_ChangeCur renews it and turns a view's
    // index beyond the new list into 0.
    Pal_ChangeCur(pCurPov ? pCurPov->iPalette : 0, 0);
    return true;
}

// Unlike Pal_ReadListBlock, an empty block here does replace the list, through Pal_Init. A refused
// block leaves the list as it was.
bool Pal_ReadEnvironmentBlock(const uint8_t* data, size_t size)
{
    PALETTE* list = nullptr;
    int32_t n = 0;
    if (!Pal_ListFromBlock(data, size, &list, &n))
        return false;
    ReplaceList(list, n);
    if (iNbPalette == 0) {
        Pal_Init();  // nothing stored (or no memory for it): the standard palette alone
        return true;
    }
    // The first palette is always the standard one, whatever colours the file kept for it.
    if (PALETTEOBJECT standard = Palette_DefaultPalette()) {
        // Only the colours of the first record are exchanged; its stored name stays.
        Palette_Dispose(pPalette[0].palette);
        pPalette[0].palette = standard;
    }
    Pal_ChangeCur(0, 0);
    return true;
}

// The caller owns the result, which does not enter the list.
PALETTEOBJECT Pal_PaletteFromColours(const uint8_t in[1024])
{
    PALETTEOBJECT p = Palette_New();
    if (p)
        EntriesFromBytes(p, in);
    return p;
}

void Pal_CurrentColours(uint8_t out[1024]) { EntriesToBytes(hPalette ? hPalette : peMillion, out); }

// Changes the working colours only: the palette in the list keeps its own until it is replaced
// there. The mirror must follow, or PALETTEINDEX would go on giving the old colours.
void Pal_SetCurrentColours(const uint8_t in[1024])
{
    if (!hPalette)
        hPalette = Palette_New();
    EntriesFromBytes(hPalette, in);
    Pal_RefreshMirror();
}

// ---- Desk objects.

std::vector<uint8_t> Pal_ObjectSerialize(const PALETTE* palette)
{
    constexpr uint32_t tableSize = kColourTableHead + 256 * kColourTableEntry;  // 2056
    if (!palette || !palette->palette)
        return {};
    std::vector<uint8_t> out(kStoredRecord + 4 + tableSize, 0);
    PALETTEREC rec{};
    rec.size = int32_t(kStoredRecord);
    std::memcpy(rec.name, palette->name, kPaletteNameSize);
    rec.name[kPaletteNameSize - 1] = 0;
    Palette_ConvertEndian(&rec, 1);
    std::memcpy(out.data(), &rec, kStoredRecord);
    Endian_PutBE32(out.data() + kStoredRecord, tableSize);
    // The colour table in the program's order (seed 0, flags 0, size 255), then its entries and its header stored.
    uint8_t* t = out.data() + kStoredRecord + 4;
    const uint16_t flagsAndSize[2] = {0, 255};
    std::memcpy(t + 4, flagsAndSize, sizeof flagsAndSize);
    for (int i = 0; i < 256; ++i) {
        // An entry is its index, then red, green and blue in 16 bits. A channel of 200 is stored
        // as 51400, whose high byte is 200 again on reading.
        const uint16_t e[4] = {uint16_t(i), uint16_t(palette->palette[i].red * 257),
                               uint16_t(palette->palette[i].green * 257), uint16_t(palette->palette[i].blue * 257)};
        std::memcpy(t + kColourTableHead + kColourTableEntry * size_t(i), e, sizeof e);
    }
    // The entries are converted while the header, with its count, is still in host order, and the
    // header last. Pal_ObjectDeSerialize goes the other way round, header first, for the same
    // reason.
    Pal_ClutConvertEndian(t, tableSize, kToFile);
    Pal_ColorTableConvertEndian(t);
    return out;
}

// The reverse of Pal_ObjectSerialize. Answers null for data that is too short, a wrong record
// size, a table length beyond the data or a failed allocation. The caller owns the record and its
// colours; Pal_FreeList with a count of 1 releases both.
PALETTE* Pal_ObjectDeSerialize(const uint8_t* payload, size_t size)
{
    if (!payload || size < kStoredRecord + 4)
        return nullptr;
    PALETTEREC stored;
    std::memcpy(&stored, payload, kStoredRecord);
    Palette_ConvertEndian(&stored, 1);
    if (stored.size != int32_t(kStoredRecord))
        return nullptr;
    const uint32_t n = Endian_GetBE32(payload + kStoredRecord);
    // Cannot wrap below zero, as the size was checked at the top to cover the record and the
    // length.
    if (n < kColourTableHead || n > size - kStoredRecord - 4)
        return nullptr;
    std::vector<uint8_t> table(payload + kStoredRecord + 4, payload + kStoredRecord + 4 + n);
    Pal_ColorTableConvertEndian(table.data());
    if (!Pal_ClutConvertEndian(table.data(), n, kFromFile))
        return nullptr;  // a table that does not hold the entries it announces
    uint16_t entriesLess1;
    std::memcpy(&entriesLess1, table.data() + 6, 2);
    // Widened before the 1 is added: 65535 gives 65536, where 16 bits would give 0.
    const uint32_t entries = uint32_t(entriesLess1) + 1;
    auto* rec = static_cast<PALETTE*>(std::calloc(1, sizeof(PALETTE)));
    if (!rec)
        return nullptr;
    rec->size = int32_t(kStoredRecord);
    std::memcpy(rec->name, stored.name, kPaletteNameSize);
    rec->name[kPaletteNameSize - 1] = 0;
    rec->palette = Palette_New();
    // Entries past 256 are ignored, and a shorter table leaves the remaining colours black, as
    // Palette_New made them.
    for (uint32_t i = 0; i < entries && i < 256; ++i) {
        uint16_t e[4];
        std::memcpy(e, table.data() + kColourTableHead + kColourTableEntry * size_t(i), sizeof e);
        rec->palette[i] = PALETTEENTRY{uint8_t(e[1] >> 8), uint8_t(e[2] >> 8), uint8_t(e[3] >> 8), 0};
    }
    return rec;
}

std::vector<uint8_t> Pal_DragData(const char* name, const PALETTEENTRY* colours)
{
    if (!colours)
        return {};
    // The const is cast away only to fill the record: Pal_ObjectSerialize takes it as const and
    // just reads the colours.
    PALETTE p{int32_t(kStoredRecord), const_cast<PALETTEENTRY*>(colours), {}};
    std::snprintf(p.name, sizeof p.name, "%s", name ? name : "");
    std::vector<uint8_t> out = Pal_ObjectSerialize(&p);
    // The drag form leaves out the first 8 bytes of the object form; Pal_FromDragData puts them
    // back.
    out.erase(out.begin(), out.begin() + 8);
    return out;
}

PALETTE* Pal_FromDragData(const uint8_t* data, size_t size)
{
    // The least that can be valid is 44 bytes: the 40 of the name and the 4 of the table length.
    if (!data || size < 44)
        return nullptr;
    std::vector<uint8_t> payload(8, 0);
    // Only the record size is restored in the 8 leading bytes, the others staying zero.
    // Pal_ObjectDeSerialize refuses a record without the right size, and makes all the other
    // checks.
    Endian_PutBE32(payload.data(), uint32_t(kStoredRecord));
    payload.insert(payload.end(), data, data + size);
    return Pal_ObjectDeSerialize(payload.data(), payload.size());
}
