/*
 * Draws line segments by storing colour values straight into a block of pixels, with the port's
 * own MoveTo and LineTo as the fallback. The setup routine records the pixels in the globals
 * below, builds a table of row offsets and only then points MyDraw_LineTo at the routine for the
 * depth. Each call starts at the pen and leaves it at the given end, so successive calls draw a
 * polyline. This state is global, so one pixel target can be prepared at a time.
 */
#include "drawing/fastline.h"

#include <cstdlib>
#include <cstring>

#include "drawing/drawwin.h"
#include "panels/palette.h"
#include "platform/graphics.h"
#include "platform/windows.h"
#include "shell/globals.h"

uint8_t bUseFastDraw = 0;
void (*MyDraw_LineTo)(int16_t x, int16_t y) = MyDraw_SystemLineTo;
int32_t mydraw_moveto_xo = 0, mydraw_moveto_yo = 0;
int32_t iMyDrawColor = 0;

uint16_t wresx = 0, wresy = 0, taille_ligne = 0, resx = 0, resy = 0;
int16_t taille_pixel = 0;
int32_t iOffsetX = 0, iOffsetY = 0;
uint8_t* bitmap256 = nullptr;
uint16_t* bitmap32k = nullptr;
uint32_t* bitmap16m = nullptr;
int32_t* adrligne = nullptr;

// Colours are converted for this depth, but pixels are written at the depth given to the setup
// routine, so the two have to agree.
int32_t iBitsPixel = 32;
uint8_t bMillionColor = 0;

GWorldPtr hdcOffScreenBuffer = nullptr;

namespace {

// Pixel words of a 32-bit port carry an opaque alpha byte over the colour value.
template <class T>
inline T pixelValue();
template <>
inline uint8_t pixelValue<uint8_t>() { return uint8_t(iMyDrawColor); }
template <>
inline uint16_t pixelValue<uint16_t>() { return uint16_t(iMyDrawColor); }
template <>
inline uint32_t pixelValue<uint32_t>() { return uint32_t(iMyDrawColor) | 0xFF000000u; }

// Clips the segment to columns 0 .. wresx - 1 and rows 0 .. wresy - 1; false when nothing is left.
bool clipSegment(int& x0, int& y0, int& x1, int& y1) {
    const int w = wresx, h = wresy;
    if (x0 >= 0 && x1 >= 0 && x0 < w && x1 < w && y0 >= 0 && y1 >= 0 && y0 < h && y1 < h) return true;
    if ((x0 < 0 && x1 < 0) || (x0 >= w && x1 >= w) || (y0 < 0 && y1 < 0) || (y0 >= h && y1 >= h)) return false;
    // A point of the segment is start + t * (dx, dy); te is the latest entry and tl the earliest
    // exit found so far. With w = 100, (-50, 10) to (50, 10) gives t = 0.5 at column 0, so te =
    // 0.5 and x0 becomes 0, while t2 = 1.49 leaves tl at 1.
    double te = 0, tl = 1;
    const double dx = double(x1) - x0, dy = double(y1) - y0;
    if (dx > 0) {
        double t = -x0 / dx;
        if (t > 1) return false;
        if (t > 0) te = t;
        double t2 = (w - 1 - x0) / dx;
        if (t2 < te) return false;
        if (t2 < 1) tl = t2;
    } else if (dx < 0) {
        double t = -x0 / dx;
        if (t < 0) return false;
        if (t < 1) tl = t;
        double t2 = (w - 1 - x0) / dx;
        if (t2 > tl) return false;
        if (t2 > 0) te = t2;
    } else if (x0 < 0 || x0 > w - 1) {
        return false;
    }
    if (dy > 0) {
        double t = -y0 / dy;
        // The rows can only narrow the span the columns left; an entry later than the exit means
        // the segment passes a corner without touching the window.
        if (t > tl) return false;
        if (t > te) te = t;
        double t2 = (h - 1 - y0) / dy;
        if (t2 < te) return false;
        if (t2 < tl) tl = t2;
    } else if (dy < 0) {
        double t = -y0 / dy;
        if (t < te) return false;
        if (t < tl) tl = t;
        double t2 = (h - 1 - y0) / dy;
        if (t2 > tl) return false;
        if (t2 > te) te = t2;
    } else if (y0 < 0 || y0 > h - 1) {
        return false;
    }
    const int sx = x0, sy = y0;
    if (tl < 1) {
        // Truncation towards zero keeps a small rounding error inside the window: a trace below 0
        // becomes 0, and a trace above w - 1 becomes w - 1.
        x1 = int(sx + tl * dx);
        y1 = int(sy + tl * dy);
    }
    if (te > 0) {
        x0 = int(sx + te * dx);
        y0 = int(sy + te * dy);
    }
    return true;
}

// Bresenham from (x0, y0) to (x1, y1), both ends included; ties take the diagonal step. Each step adds one of
// three precomputed address increments; the loop runs four pixels at a time after the remainder.
template <class T>
void lineTo(T* base, int16_t xe, int16_t ye) {
    int x0 = mydraw_moveto_xo, y0 = mydraw_moveto_yo, x1 = xe, y1 = ye;
    // The pen takes the unclipped end before any return, so the next segment starts at the true
    // point even when this one is out of view.
    mydraw_moveto_xo = x1;
    mydraw_moveto_yo = y1;
    if (!base || !adrligne || !clipSegment(x0, y0, x1, y1)) return;
    const T colour = pixelValue<T>();
    T* p = base + adrligne[y0 + iOffsetY] + x0 + iOffsetX;
    *p = colour;
    const int adx = x1 > x0 ? x1 - x0 : x0 - x1, ady = y1 > y0 ? y1 - y0 : y0 - y1;
    const ptrdiff_t sx = x1 < x0 ? -1 : 1, row = y1 < y0 ? -ptrdiff_t(resx) : ptrdiff_t(resx);
    const ptrdiff_t diagonal = row + sx;
    int count, err, incDiag, incStraight;
    ptrdiff_t straight;
    // The longer axis sets the number of steps and the sign of err picks each move. From (0, 0) to
    // (5, 2), err starts at -1 with incDiag = -6 and incStraight = 4, and the pixels after the
    // first are (1, 0), (2, 1), (3, 1), (4, 2) and (5, 2).
    if (adx < ady) {
        count = ady;
        err = 2 * adx - ady;
        incDiag = 2 * adx - 2 * ady;
        incStraight = 2 * adx;
        straight = row;
    } else {
        if (adx == 0) return;
        count = adx;
        err = 2 * ady - adx;
        incDiag = 2 * ady - 2 * adx;
        incStraight = 2 * ady;
        straight = sx;
    }
#define VORNIK_STEP                 \
    if (err >= 0) {                 \
        p += diagonal;              \
        err += incDiag;             \
    } else {                        \
        p += straight;              \
        err += incStraight;         \
    }                               \
    *p = colour;
    for (int i = count & 3; i > 0; --i) {
        VORNIK_STEP
    }
    for (int i = count >> 2; i > 0; --i) {
        VORNIK_STEP
        VORNIK_STEP
        VORNIK_STEP
        VORNIK_STEP
    }
#undef VORNIK_STEP
}

// The row table is the only memory owned here; the pixels belong to the caller, and clearing their
// pointers makes lineTo return early.
void releasePixels() {
    std::free(adrligne);
    adrligne = nullptr;
    bitmap256 = nullptr;
    bitmap32k = nullptr;
    bitmap16m = nullptr;
}

}  // namespace

void MyDraw_LineTo256(int16_t x, int16_t y) { lineTo(bitmap256, x, y); }
void MyDraw_LineTo16Bits(int16_t x, int16_t y) { lineTo(bitmap32k, x, y); }
void MyDraw_LineTo24Bits(int16_t x, int16_t y) { lineTo(bitmap16m, x, y); }

void MyDraw_SystemLineTo(int16_t x, int16_t y) {
    // The fast routines do not move the port's own pen, so it is placed before each line.
    MoveTo(int16_t(mydraw_moveto_xo), int16_t(mydraw_moveto_yo));
    LineTo(x, y);
    mydraw_moveto_xo = x;
    mydraw_moveto_yo = y;
}

uint8_t MyDraw_InitMyLinetoOnPixels(void* base, int rowBytesOfPixels, int depth, int width, int height) {
    // Every failure below returns with the system routine in place, so MyDraw_LineTo can still be
    // called.
    MyDraw_LineTo = MyDraw_SystemLineTo;
    if (!base || width <= 0 || height <= 0 || rowBytesOfPixels <= 0) return 0;
    void (*routine)(int16_t, int16_t) = nullptr;
    if (depth == 32) routine = MyDraw_LineTo24Bits;
    else if (depth == 16) routine = MyDraw_LineTo16Bits;
    else if (depth == 8) routine = MyDraw_LineTo256;
    else return 0;
    wresx = uint16_t(width);
    wresy = uint16_t(height);
    iOffsetX = 0;
    iOffsetY = 0;
    taille_ligne = uint16_t(rowBytesOfPixels);
    taille_pixel = int16_t(depth);
    bitmap256 = depth == 8 ? static_cast<uint8_t*>(base) : nullptr;
    bitmap32k = depth == 16 ? static_cast<uint16_t*>(base) : nullptr;
    bitmap16m = depth == 32 ? static_cast<uint32_t*>(base) : nullptr;
    resy = uint16_t(height);
    // Rows may be padded: 4096 bytes at 32 bits give 1024 pixels per row even for a width of 1000.
    // Rows are stepped by resx but clipped to wresx.
    resx = uint16_t(taille_ligne * 8 / taille_pixel);
    std::free(adrligne);
    adrligne = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * resy));
    if (!adrligne) {
        releasePixels();
        return 0;
    }
    // Offsets count pixels, not bytes, because lineTo adds them to a typed pointer.
    for (int i = 0; i < resy; ++i) adrligne[i] = i * resx;
    MyDraw_LineTo = routine;
    return 1;
}

uint8_t MyDraw_InitMyLineto(int32_t flags, GrafPtr port) {
    MyDraw_LineTo = MyDraw_SystemLineTo;
    if (!bDrawWithFastDraw) return 0;
    // Bit 8 is refused unless 0x40 comes with it: 0x8 returns 0, 0x48 goes on.
    if ((flags & 8) && !(flags & 0x40)) return 0;
    plat::PixelMap* map = GetPortPixMap(port);
    if (!map) return 0;
    return MyDraw_InitMyLinetoOnPixels(plat::PixelMapBits(map), plat::PixelMapRowBytes(map), 32,
                                       plat::PixelMapWidth(map), plat::PixelMapHeight(map));
}

void MyDraw_free_mylineto(GrafPtr port) {
    if (!bUseFastDraw) return;
    releasePixels();
    MyDraw_LineTo = MyDraw_SystemLineTo;
    bUseFastDraw = 0;
    FlushPort(port);
}

void MyDraw_SetColorbyRGB(const RGBColor* c) {
    if (!c) return;
    if (iBitsPixel == 16) {
        // Keeps the top five bits of each 16-bit component: full red gives 0x7C00, full green
        // 0x3E0 and full blue 0x1F.
        iMyDrawColor = int32_t(((c->red >> 1) & 0x7C00) | ((c->green >> 6) & 0x3E0) | (c->blue >> 11));
    } else if (iBitsPixel == 8) {
        iMyDrawColor = Palette_GetNearestPaletteIndex(hPalette ? hPalette : peMillion, c);
    } else {
        // Keeps the top byte of each component: 0x1234, 0x5678, 0x9ABC becomes 0x12569A.
        iMyDrawColor = int32_t(((uint32_t(c->red) << 8) & 0xFF0000) | (c->green & 0xFF00) | (c->blue >> 8));
    }
}

void MyDraw_SetColorbyPalIndex(int32_t index) {
    const PALETTEENTRY* pal = hPalette ? hPalette : peMillion;
    if (index < 0 || index > 255) index = 0;
    const PALETTEENTRY& e = pal[index];
    if (iBitsPixel == 16 || iBitsPixel == 8) {
        RGBColor c = RGB(e.red, e.green, e.blue);
        MyDraw_SetColorbyRGB(&c);
    } else {
        iMyDrawColor = int32_t((uint32_t(e.red) << 16) | (uint32_t(e.green) << 8) | e.blue);
    }
}

uint8_t MyDraw_Init(HWND window) {
    // The bounds from the window's size: its port's pixels are made when it is first drawn, not here.
    const plat::Rect r = plat::GetWindowContentBounds(window);
    if (r.bottom < r.top) return 0;
    // The ports the lines are written into are 32-bit whatever the screen's own depth.
    iBitsPixel = 32;
    bMillionColor = 1;
    return 1;
}

uint8_t MyDraw_OnDisplayChange() {
    if (hdcOffScreenBuffer) {
        DisposeGWorld(hdcOffScreenBuffer);
        hdcOffScreenBuffer = nullptr;
    }
    return hwndDraw ? MyDraw_Init(hwndDraw) : 0;
}

void MyDisplayChangedProc(uint32_t, uint32_t flags, void*) {
    if (flags & 1) return;
    // The usable part of the main display (the desktop's panels play the menu bar's part).
    plat::Rect s = plat::MainScreenAvailableBounds();
    // The main window is resized first, so the bounds MyDraw_Init then checks are those in force
    // after the resize.
    if (hwndMain) SetWindowPos(hwndMain, 1, s.left, s.top, s.width(), s.height());
    MyDraw_OnDisplayChange();
}

int16_t MyDraw_InstallDMProc() {
    plat::SetScreenChangeHandler([](uint32_t flags, void* user) { MyDisplayChangedProc(0, flags, user); }, nullptr);
    return 0;
}
