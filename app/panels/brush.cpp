/*
 * Computes the fill patterns from formulas and offers them in a picker. An index goes through
 * Brush_ListOfIndex to a list and a position, Pattern chooses the formula for that list, and Make
 * samples it into 8 bytes. Brush_PatternToImage colours those bytes into a tile, which serves both
 * the filling of paths and the picker's swatches. While the picker runs, its paint and mouse
 * handlers share a record on Brush_Display's stack and one prepared image of the swatches.
 */
#include "panels/brush.h"

#include <algorithm>
#include <cstring>

#include "panels/palette.h"
#include "platform/graphics.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "windowing/dialog.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

namespace {

// The five pattern lists, as the bundle would hold them: list 128 the 32 densities of an ordered dither (solid
// first), 129 lines, 130 dots and grids, 131 and 132 weaves, bricks, checkers and their mixtures.
constexpr int kListSize[5] = {32, 32, 32, 64, 75};
// Each threshold from 0 to 63 occurs once, so testing for values below n sets exactly n of the 64
// pixels, spread evenly over the square.
constexpr uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                  {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                                  {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                                  {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

using Bits = bool (*)(int x, int y, int k);

// Asks f about each pixel and hands k through to it, since a plain function pointer cannot carry
// captured values. Pixel x = 0 lands in the top bit.
void Make(uint8_t out[8], int k, Bits f)
{
    for (int y = 0; y < 8; ++y) {
        uint8_t row = 0;
        for (int x = 0; x < 8; ++x)
            if (f(x, y, k))
                row |= uint8_t(0x80 >> x);
        out[y] = row;
    }
}

void Pattern(int list, int position, uint8_t out[8])
{
    const int k = position - 1;
    switch (list) {
    case 128:  // densities: 64 set pixels down to 2
        Make(out, k, [](int x, int y, int k) { return kBayer[y][x] < 64 - 2 * k; });
        break;
    case 129: {  // lines: horizontal, vertical, two diagonals at periods 2 to 8, then four cross-hatches
        const int family = k / 7, period = 2 + k % 7;
        if (k >= 28) {
            // The last four positions get p = 2, 4, 8 and 8: the shift stops at 2 so that the
            // period stays within the tile.
            const int p = 2 << (k - 28 > 2 ? 2 : k - 28);
            Make(out, p, [](int x, int y, int p) { return x % p == 0 || y % p == 0; });
        } else if (family == 0) {
            Make(out, period, [](int, int y, int p) { return y % p == 0; });
        } else if (family == 1) {
            Make(out, period, [](int x, int, int p) { return x % p == 0; });
        } else if (family == 2) {
            Make(out, period, [](int x, int y, int p) { return (x + y) % p == 0; });
        } else {
            // Adding 8 * p keeps the dividend positive when y exceeds x and leaves the remainder
            // test unchanged.
            Make(out, period, [](int x, int y, int p) { return (x - y + 8 * p) % p == 0; });
        }
        break;
    }
    case 130:  // dots of one to four pixels on grids of 2, 4 and 8, shifted
        Make(out, k, [](int x, int y, int k) {
            // The range of k selects the grid, k % 4 the dot size, and k / 4 whether odd rows of
            // dots move by half a grid. For k = 5 the grid is 4, the dots are 2 x 2 and every
            // second row of dots is shifted by 2 pixels.
            const int grid = k < 8 ? 4 : k < 24 ? 8 : 2;
            const int size = 1 + (k % 4) * (grid > 2 ? 1 : 0);
            const int shift = (k / 4) % 2 ? grid / 2 : 0;
            const int xs = (x + ((y / grid) % 2 ? shift : 0)) % grid, ys = y % grid;
            return xs < std::min(size, grid) && ys < std::min(size, grid);
        });
        break;
    case 131:  // checkers, bricks and weaves
        Make(out, k, [](int x, int y, int k) {
            // k splits into a kind and two sizes from 1 to 4. For k = 20 this gives kind 0 with n
            // = m = 2, a checker of 2 x 2 squares.
            const int kind = k % 4, n = 1 + k / 16, m = 1 + (k / 4) % 4;
            switch (kind) {
            case 0: return ((x / n) + (y / m)) % 2 == 0;
            case 1: return y % 4 == 0 || (x + (y / 4 % 2) * 4) % 8 < n;
            case 2: return ((x + y * m) % 8) < n + 1;
            default: return (x % (n + 1) == 0) != (y % (m + 1) == 0);
            }
        });
        break;
    default:  // mixtures of a density and a line
        Make(out, k, [](int x, int y, int k) {
            const bool dense = kBayer[y][x] < 4 + (k % 15) * 4;
            const int line = k / 15;
            const bool l = line == 0 ? y == 0 : line == 1 ? x == 0 : line == 2 ? x == y : line == 3 ? x + y == 7 : (x == 0 || y == 0);
            // The line inverts the density under it, so it shows on sparse and dense grounds
            // alike.
            return dense != l;
        });
        break;
    }
}

// Both indexes use -1 for no cell; hovered keeps the last cell entered, even after the pointer
// leaves the grid.
struct PICKER {
    HWND window = nullptr;
    int current = -1, hovered = -1;
    void (*hover)(int, void*) = nullptr;
    void* user = nullptr;
};

plat::PixelMap* gSwatches = nullptr;  // the picker's 16 x 16 swatches while it runs

plat::PixelMap* SwatchImage()
{
    plat::PixelMap* map = plat::NewPixelMap(361, 361);
    plat::Context* ctx = plat::BeginContext(map);
    plat::SetFillColour(ctx, plat::Colour{0.85, 0.85, 0.85, 1});
    plat::FillRect(ctx, plat::RectF{0, 0, 361, 361});
    for (int i = 0; i < 256; ++i) {
        // Indexes run down each column first: i = 35 is column 2, row 3, so its swatch starts at
        // (49, 71), one unit inside its cell. Cells 235 to 255 are drawn as well, with the solid
        // pattern that Brush_ListOfIndex falls back to.
        const double x = 4 + 22 * (i / 16) + 1, y = 4 + 22 * (i % 16) + 1;
        plat::PixelMap* tile = Brush_PatternToImage(i, &COLOR_BLACK);
        // Saving and restoring the state undoes the translation, so each swatch is placed from the
        // image's origin and not from the swatch before it.
        plat::SaveState(ctx);
        plat::Translate(ctx, x, y);
        plat::BeginPath(ctx);
        plat::AddRect(ctx, plat::RectF{0, 0, 20, 20});
        plat::FillPathWithPattern(ctx, tile, 0, 2, 1);
        plat::RestoreState(ctx);
        plat::DisposePixelMap(tile);
    }
    plat::EndContext(ctx);
    return map;
}

void Frame(plat::Context* ctx, int i)
{
    if (i < 0 || i > 255)
        return;
    plat::SetStrokeColour(ctx, plat::Colour{1, 0, 0, 1});
    plat::SetLineWidth(ctx, 2);
    plat::StrokeRect(ctx, plat::RectF{4.0 + 22 * (i / 16), 4.0 + 22 * (i % 16), 26.0 + 22 * (i / 16), 26.0 + 22 * (i % 16)});
}

void Paint(plat::Control*, plat::Context* ctx, void* user)
{
    auto* p = static_cast<PICKER*>(user);
    if (gSwatches)
        plat::DrawPixelMap(ctx, gSwatches, plat::RectF{0, 0, 361, 361});
    Frame(ctx, p->hovered >= 0 ? p->hovered : p->current);
}

// A press on the border picks the hovered cell, or ends with -1 if there is none. A pick ends the
// dialog with its index plus one, which Brush_Display takes off again. Any other mouse event
// counts as a move.
void Mouse(plat::Control* c, plat::PaneMouse kind, plat::PointF at, uint32_t, uint32_t, void* user)
{
    auto* p = static_cast<PICKER*>(user);
    const int cell = Brush_CellAt(int(at.x), int(at.y));
    if (kind == plat::PaneMouse::Down) {
        const int picked = cell >= 0 ? cell : p->hovered;
        UTIL_EndModalDialog(p->window, picked >= 0 ? picked + 1 : -1);
        return;
    }
    // The callback runs once per change of cell, not for each move inside one.
    if (cell < 0 || cell == p->hovered)
        return;
    p->hovered = cell;
    plat::InvalidateControl(c);
    if (p->hover)
        p->hover(cell, p->user);
}

}  // namespace

void Brush_ListOfIndex(int index, int* list, int* position)
{
    int l = 128, pos = 1;
    if (index >= 0 && index <= 234) {
        int first = 0;
        // For index 100 the first three lists use up 96, so it falls in list 131 at position 100 -
        // 96 + 1 = 5.
        for (int k = 0; k < 5; ++k) {
            if (index < first + kListSize[k]) {
                l = 128 + k;
                pos = index - first + 1;
                break;
            }
            first += kListSize[k];
        }
    }
    if (list)
        *list = l;
    if (position)
        *position = pos;
}

uint8_t* BRUSHINDEX(int index, uint8_t out[8])
{
    int list, position;
    Brush_ListOfIndex(index, &list, &position);
    Pattern(list, position, out);
    return out;
}

plat::PixelMap* Brush_PatternToImage(int index, const RGBColor* colour)
{
    uint8_t bits[8];
    BRUSHINDEX(index, bits);
    plat::PixelMap* map = plat::NewPixelMap(8, 8);
    if (!map)
        return nullptr;
    const RGBColor c = colour ? *colour : COLOR_BLACK;
    // The high byte of each 16-bit component is scaled to the range 0 to 1: 0xFFFF gives 255 / 255
    // = 1.
    const uint32_t set = plat::PixelOfColour(plat::Colour{(c.red >> 8) / 255.0, (c.green >> 8) / 255.0, (c.blue >> 8) / 255.0, 1});
    const uint32_t clear = plat::PixelOfColour(plat::Colour{1, 1, 1, 1});
    uint32_t* px = plat::PixelMapBits(map);
    // Rows are stepped by the map's own row bytes, in 4-byte pixels, because a row may be longer
    // than the 8 pixels used.
    const int stride = plat::PixelMapRowBytes(map) / 4;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            px[y * stride + x] = (bits[y] & (0x80 >> x)) ? set : clear;
    return map;
}

void Brush_FillPathWithImage(int index, const RGBColor* colour, int transparency, plat::Context* context, float angle,
                             float scale)
{
    plat::PixelMap* tile = Brush_PatternToImage(index, colour);
    if (!tile || !context)
        return;
    plat::FillPathWithPattern(context, tile, angle, scale > 0 ? scale : 1, (100 - transparency) * 0.01);
    plat::DisposePixelMap(tile);
}

int Brush_CellAt(int x, int y)
{
    for (int col = 0; col < 16; ++col) {
        // The extra 1 lets neighbouring cells overlap on their common border, which goes to the
        // lower index because that cell is tested first: x = 26 is column 0, x = 27 column 1.
        if (x < 4 + 22 * col || x >= 4 + 22 * (col + 1) + 1)
            continue;
        for (int row = 0; row < 16; ++row)
            if (y >= 4 + 22 * row && y < 4 + 22 * (row + 1) + 1)
                return col * 16 + row;
    }
    return -1;
}

int Brush_Display(HWND, int current, unsigned char, void (*hover)(int, void*), void* user)
{
    HWND sheet = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Palette", "Palette", &sheet))
        return -1;
    // The pane handlers receive the address of p, so it has to live until the sheet has finished
    // running.
    PICKER p;
    p.window = sheet;
    p.current = current;
    p.hover = hover;
    p.user = user;
    // Drawn once before the sheet runs; a change of hover then copies this image and draws the
    // frame anew.
    gSwatches = SwatchImage();
    plat::SizeWindow(sheet, 361, 361);
    plat::SetWindowTitle(sheet, "Patterns");
    ControlRef grid = GrabCRef(sheet, plat::FourCC("Grid"), 0);
    if (grid) {
        plat::SetControlBounds(grid, plat::Rect{0, 0, 361, 361});
        plat::SetUserPaneProcs(grid, Paint, Mouse, &p);
    }
    const int result = Palette_RunPickerSheet(sheet, grid, 361, 361, LS(154));
    plat::DisposePixelMap(gSwatches);
    gSwatches = nullptr;
    // Results outside 1 to 256 count as no choice.
    return result >= 1 && result <= 256 ? result - 1 : -1;
}
