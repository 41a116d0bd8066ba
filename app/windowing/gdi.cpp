// Ports, pens, raster copies and images of the Win32-style layer, drawn through the platform's 2D contexts.
#include "windowing/gdi.h"

#include "platform/printing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/images.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "windowing/strings.h"

// Keeps one current port and turns each drawing call into work on a context opened for that call.
// A call takes the colour, pen and font from the current GrafPort, opens the context through
// BeginPortContext and closes it through EndPortContext, so nothing set on a context outlasts the
// call. GetDC, BeginPaint and SelectPen change the current port and hand back or record the
// earlier one, so their uses must be undone in reverse order. Raster copies go straight between
// pixel maps and use no context. Drawing in a window port appears once the port is flushed, which
// EndPaint and UTIL_HiliteFrame do themselves.
const RGBColor COLOR_BLACK{0, 0, 0}, COLOR_WHITE{0xFFFF, 0xFFFF, 0xFFFF}, COLOR_RED{0xFFFF, 0, 0},
    COLOR_GREEN{0, 0xFFFF, 0}, COLOR_BLUE{0, 0, 0xFFFF}, COLOR_GRAY{0xA0A0, 0xA0A0, 0xA0A0},
    COLOR_GRAY2{0x7777, 0x7777, 0x7777}, COLOR_LTGRAY{0xC0C0, 0xC0C0, 0xC0C0}, COLOR_DKGRAY{0x8080, 0x8080, 0x8080},
    COLOR_LTYELLOW{0xFFFF, 0xFFFF, 0xC0C0}, COLOR_DKRED{0x8000, 0, 0}, COLOR_BLENDCOLOR{0x8000, 0x8000, 0x8000};

plat::Colour ColourOfRGB(const RGBColor& c) { return plat::Colour{c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0, 1}; }

// Clamps before scaling, since a component above 1 would otherwise wrap in 16 bits. Rounding makes
// a colour from ColourOfRGB come back unchanged; 0.5 gives 32767.5 and so 0x8000.
RGBColor RGBOfColour(const plat::Colour& c) {
    auto w = [](double v) { return uint16_t(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0)); };
    return RGBColor{w(c.r), w(c.g), w(c.b)};
}

// Multiplying by 257 repeats the byte in both halves, so 0x80 becomes 0x8080 and 0xFF reaches the
// full 0xFFFF, which a shift by 8 would not.
RGBColor RGB(uint8_t r, uint8_t g, uint8_t b) {
    return RGBColor{uint16_t(r * 257), uint16_t(g * 257), uint16_t(b * 257)};
}

namespace {

// Owns the window ports: GetWindowPort adds them and deletes those whose window is gone.
std::map<HWND, GrafPort*> g_windowPorts;
// Borrowed, never owned. Code that deletes a port must first clear this if it points there, or the
// next drawing call would use freed memory.
GrafPtr g_current = nullptr;

plat::RectF rectF(const Rect& r) { return plat::RectF{double(r.left), double(r.top), double(r.right), double(r.bottom)}; }

std::string utf8Of(const char* macRoman) { return macRoman ? UTIL_MacRomanToUtf8(macRoman) : std::string(); }

// A port size of zero or less is drawn at 12. Bits 1 and 2 of the face, bold and italic in
// QuickDraw, go on as separate flags.
void applyFont(plat::Context* c, const GrafPort* p) {
    plat::SetFont(c, FontFamilyOfNumber(p->txFont), p->txSize > 0 ? p->txSize : 12, p->txFace & 1, p->txFace & 2);
}

// A context on the current port with its pen colour and mode.
plat::Context* penContext(GrafPtr p) {
    plat::Context* c = BeginPortContext(p);
    if (!c) return nullptr;
    plat::SetStrokeColour(c, ColourOfRGB(p->fore));
    plat::SetFillColour(c, ColourOfRGB(p->fore));
    // Only patXor changes how the context draws; every other mode, patOr included, turns XOR off.
    // It is set on each call because a context lent to the port may arrive in either state.
    plat::SetXorMode(c, p->penMode == patXor);
    return c;
}

}  // namespace

// Each call first sweeps the whole map, then finds or makes the port for this window. A GrafPtr
// therefore lasts only as long as its window: any later call for another window may delete it.
GrafPtr GetWindowPort(HWND window) {
    if (!window || !plat::IsValidWindow(window)) return nullptr;
    // Forget ports of windows that went away (their handles may be reused).
    for (auto it = g_windowPorts.begin(); it != g_windowPorts.end();) {
        if (!plat::IsValidWindow(it->first)) {
            // Has to come before the delete, so that drawing calls see no current port and do
            // nothing.
            if (g_current == it->second) g_current = nullptr;
            delete it->second;
            // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
            it = g_windowPorts.erase(it);
        } else {
            ++it;
        }
    }
    // The reference is to the map's own slot, which is created null for a new window; assigning to
    // p below therefore stores the port in the map.
    GrafPort*& p = g_windowPorts[window];
    if (!p) {
        p = new GrafPort;
        p->window = window;
    }
    return p;
}

GrafPtr GetPort() { return g_current; }
void SetPort(GrafPtr port) { g_current = port; }

// A window's map is asked for afresh each time and not kept in the port. A page port has neither
// window nor map and gives null, which is how raster copies come to skip it.
plat::PixelMap* GetPortPixMap(GrafPtr port) {
    if (!port) return nullptr;
    if (port->window) return plat::WindowPort(port->window);
    return port->map;
}

// A page port has no pixel map to measure, so its stored size is answered first. The rectangle
// always starts at 0, 0, and its members are in the order top, left, bottom, right.
void GetPortBounds(GrafPtr port, Rect* r) {
    if (port && port->page) {
        if (r) *r = Rect{0, 0, port->pageHeight, port->pageWidth};
        return;
    }
    plat::PixelMap* m = GetPortPixMap(port);
    if (r) *r = Rect{0, 0, int16_t(plat::PixelMapHeight(m)), int16_t(plat::PixelMapWidth(m))};
}

// The order of the tests matters: a lent context wins over the page, and the page over the pixel
// map. The lent one gets SaveState because its owner goes on painting with it after this call.
plat::Context* BeginPortContext(GrafPtr port) {
    if (port && port->context) {
        plat::SaveState(port->context);
        return port->context;
    }
    if (port && port->page) return plat::BeginPageContext(port->page);
    return plat::BeginContext(GetPortPixMap(port));
}

// Must be given the port that the context was begun on. The comparison tells a lent context, which
// only gets its state back, from one opened for the call, which is ended.
void EndPortContext(GrafPtr port, plat::Context* context) {
    if (port && port->context && port->context == context) plat::RestoreState(context);
    else plat::EndContext(context);
}

GrafPtr NewPagePort(plat::PrintJob* job, int width, int height) {
    // The upper limit is what the port's 16-bit sizes and coordinates can hold.
    if (!job || width < 1 || height < 1 || width > 32767 || height > 32767) return nullptr;
    auto* p = new GrafPort;
    p->page = job;
    p->pageWidth = int16_t(width), p->pageHeight = int16_t(height);
    return p;
}

// Deletes only the port; the print job stays with its owner. Ports of other kinds are left alone.
void DisposePagePort(GrafPtr port) {
    if (!port || !port->page) return;
    if (g_current == port) g_current = nullptr;
    delete port;
}

void FlushPort(GrafPtr port) {
    if (port && port->window) plat::FlushWindowPort(port->window);
}

// Only the size of the bounds is used, so the world's own coordinates start at 0, 0 wherever the
// bounds lay. The port owns the map and both go in DisposeGWorld.
GWorldPtr NewGWorld(const Rect& bounds) {
    plat::PixelMap* m = plat::NewPixelMap(bounds.right - bounds.left, bounds.bottom - bounds.top, false);
    if (!m) return nullptr;
    auto* p = new GrafPort;
    p->map = m;
    return p;
}

void DisposeGWorld(GWorldPtr world) {
    // A window's port is refused here because g_windowPorts owns it and would be left with a
    // dangling pointer.
    if (!world || world->window) return;
    if (g_current == world) g_current = nullptr;
    plat::DisposePixelMap(world->map);
    delete world;
}

PixMapHandle GetGWorldPixMap(GWorldPtr world) { return world ? world->map : nullptr; }

// ---- QuickDraw-style drawing.

void MoveTo(int16_t h, int16_t v) {
    if (g_current) g_current->penLoc = Point{v, h};
}

void LineTo(int16_t h, int16_t v) {
    GrafPtr p = g_current;
    if (!p) return;
    if (plat::Context* c = penContext(p)) {
        // The pen hangs below and to the right of its location: a 1 x 1 pen covers the pixel at the point.
        double w = std::max<int16_t>(1, p->penSize.h), hgt = std::max<int16_t>(1, p->penSize.v);
        // The context has a single line width, so a pen of unequal sides strokes with the larger
        // one.
        plat::SetLineWidth(c, std::max(w, hgt));
        // Square caps add half a width at each end, so both end pixels are covered. With a 1 x 1
        // pen, a line from h 10 to h 15 at v 20 is stroked from 10.5 to 15.5 along 20.5 and fills
        // 10 to 16 by 20 to 21.
        plat::SetLineCap(c, plat::LineCap::Square);
        double ox = w / 2, oy = hgt / 2;
        plat::BeginPath(c);
        plat::MoveTo(c, p->penLoc.h + ox, p->penLoc.v + oy);
        // A line back to its own start gets a length of 0.01, which gives the caps a direction;
        // this is how a single point is drawn.
        plat::LineTo(c, h + ox + (h == p->penLoc.h && v == p->penLoc.v ? 0.01 : 0), v + oy);
        plat::StrokePath(c);
        EndPortContext(p, c);
    }
    // The pen moves even when no context could be opened, so a chain of LineTo calls keeps its
    // positions.
    p->penLoc = Point{v, h};
}

void PenSize(int16_t width, int16_t height) {
    if (g_current) g_current->penSize = Point{height, width};
}
void PenMode(int16_t mode) {
    if (g_current) g_current->penMode = mode;
}
// Resets size, mode and pattern only; the pen's location and the port's colours stay as they are.
void PenNormal() {
    if (!g_current) return;
    g_current->penSize = Point{1, 1};
    g_current->penMode = patCopy;
    std::memset(g_current->penPat, 0xFF, 8);
}
void RGBForeColor(const RGBColor* c) {
    if (g_current && c) g_current->fore = *c;
}

// Fills through penContext, so the pen mode counts here too: with patXor the rectangle is XORed.
// EraseRect takes the back colour and ignores the pen mode.
void PaintRect(const Rect* r) {
    if (!g_current || !r) return;
    if (plat::Context* c = penContext(g_current)) {
        plat::FillRect(c, rectF(*r));
        EndPortContext(g_current, c);
    }
}

void EraseRect(const Rect* r) {
    if (!g_current || !r) return;
    if (plat::Context* c = BeginPortContext(g_current)) {
        plat::SetFillColour(c, ColourOfRGB(g_current->back));
        plat::FillRect(c, rectF(*r));
        EndPortContext(g_current, c);
    }
}

void FrameRect(const Rect* r) {
    GrafPtr p = g_current;
    if (!p || !r || r->right <= r->left || r->bottom <= r->top) return;
    if (plat::Context* c = penContext(p)) {
        // The frame lies inside the rectangle, pen-size thick.
        int w = std::max<int16_t>(1, p->penSize.h), h = std::max<int16_t>(1, p->penSize.v);
        double L = r->left, T = r->top, R = r->right, B = r->bottom;
        plat::FillRect(c, {L, T, R, std::min(B, T + h)});
        plat::FillRect(c, {L, std::max(T, B - h), R, B});
        // The side strips run only between the top and bottom ones, so no corner is painted twice,
        // which in XOR mode would undo it. For a 10 x 10 rectangle and a 2 x 2 pen the strips are
        // 0 to 2 and 8 to 10 across the full width, then the sides from 2 to 8.
        plat::FillRect(c, {L, T + h, std::min(R, L + w), B - h});
        plat::FillRect(c, {std::max(L, R - w), T + h, R, B - h});
        EndPortContext(p, c);
    }
}

void TextFont(int16_t font) {
    if (g_current) g_current->txFont = font;
}
void TextSize(int16_t size) {
    if (g_current) g_current->txSize = size;
}

const char* FontFamilyOfNumber(int16_t font) {
    switch (font) {
        case 3: return "Geneva";
        case 21: return "Helvetica";
        case 24: return "Charcoal";
        default: return "Lucida Grande";
    }
}

void DrawString(const char* text) {
    if (text) DrawStringUtf8(utf8Of(text));
}

void DrawStringUtf8(const std::string& s) {
    GrafPtr p = g_current;
    if (!p) return;
    plat::Context* c = BeginPortContext(p);
    if (!c) return;
    applyFont(c, p);
    plat::SetFillColour(c, ColourOfRGB(p->fore));
    plat::DrawText(c, p->penLoc.h, p->penLoc.v, s);
    // Measured while the context is still open, because it carries the font just applied. The
    // rounded width moves the pen, so the next string starts where this one ended.
    int advance = int(std::lround(plat::MeasureText(c, s).width));
    EndPortContext(p, c);
    p->penLoc.h = int16_t(p->penLoc.h + advance);
}

// Needs no context, so it also works before anything is drawn. Without a current port it measures
// with a default port's settings, font 0 at size 12.
int16_t TextWidth(const char* text) {
    GrafPort fallback;
    const GrafPort* p = g_current ? g_current : &fallback;
    return int16_t(std::lround(
        plat::MeasureTextWith(FontFamilyOfNumber(p->txFont), p->txSize, p->txFace & 1, utf8Of(text)).width));
}

void GetFontInfo(FontInfo* info) {
    if (!info) return;
    GrafPort fallback;
    const GrafPort* p = g_current ? g_current : &fallback;
    plat::TextExtent e = plat::MeasureTextWith(FontFamilyOfNumber(p->txFont), p->txSize, p->txFace & 1, "W");
    // Each measure is rounded up, so a line height added up from them is never smaller than the
    // font's own.
    info->ascent = int16_t(std::ceil(e.ascent));
    info->descent = int16_t(std::ceil(e.descent));
    info->leading = int16_t(std::ceil(e.leading));
    info->widMax = int16_t(std::ceil(e.width));
}

// Replaces what was in the box: it is filled with the back colour first, then the text is drawn
// clipped to it. The clip ends with the context, and the port's pen does not move.
void TETextBox(const char* text, const Rect* box, int16_t justification) {
    GrafPtr p = g_current;
    if (!p || !text || !box) return;
    plat::Context* c = BeginPortContext(p);
    if (!c) return;
    applyFont(c, p);
    plat::SetFillColour(c, ColourOfRGB(p->back));
    plat::FillRect(c, rectF(*box));
    plat::SetFillColour(c, ColourOfRGB(p->fore));
    plat::ClipToRect(c, rectF(*box));
    plat::DrawTextInBox(c, rectF(*box), utf8Of(text), justification);
    EndPortContext(p, c);
}

// ---- Ports of the Win32 shape.

GrafPtr GetDC(HWND window) {
    GrafPtr previous = g_current;
    if (GrafPtr p = GetWindowPort(window)) g_current = p;
    return previous;
}

// Only puts the port back. What was drawn is not flushed here, unlike in EndPaint.
void ReleaseDC(HWND, GrafPtr previous) { g_current = previous; }

// The rectangle to paint is the port's whole bounds. False means only that the current port did
// not change, as when the window's port was already current, and EndPaint is still the matching
// call.
bool BeginPaint(HWND window, PAINT* paint) {
    if (!paint) return false;
    paint->previous = g_current;
    paint->port = GetWindowPort(window);
    GetPortBounds(paint->port, &paint->rcPaint);
    if (paint->port) g_current = paint->port;
    return paint->previous != g_current;
}

void EndPaint(HWND, PAINT* paint) {
    if (!paint) return;
    // Flushes the port noted by BeginPaint, not the current one, which the painting code may have
    // changed in between.
    FlushPort(paint->port);
    g_current = paint->previous;
}

// ---- Pens.

PENCOLOURPROC pfnPenColourChanged = nullptr;

namespace {
PEN g_staticPen;

// Out-of-range values fall back: a size below 1 becomes 1, and a pattern outside 0 to 4 becomes
// solid. Mode 0 is a pen record's way of saying patCopy, which SelectPen translates in both
// directions.
void fillPen(PEN* pen, int pattern, int size, const RGBColor* colour) {
    pen->penLoc = Point{0, 0};
    int16_t s = int16_t(size > 0 ? size : 1);
    pen->penSize = Point{s, s};
    pen->penMode = 0;
    // The system pattern list: 0 and 1 solid black, 2 dark grey, 3 grey, 4 light grey, others solid.
    static const uint8_t patterns[5][8] = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                           {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                           {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77},
                                           {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
                                           {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
    std::memcpy(pen->penPat, patterns[pattern >= 0 && pattern < 5 ? pattern : 0], 8);
    pen->colour = colour ? *colour : COLOR_BLACK;
    pen->port = nullptr;
}
}  // namespace

// Every call refills the same record. A selected pen holds the port's saved state, so it must be
// selected back before the next Create1Pen, which would overwrite that state.
PEN* Create1Pen(int pattern, int size, const RGBColor* colour) {
    fillPen(&g_staticPen, pattern, size, colour);
    return &g_staticPen;
}

PEN* CreatePen(int pattern, int size, const RGBColor* colour) {
    PEN* pen = new PEN;
    fillPen(pen, pattern, size, colour);
    return pen;
}

void DeletePen(PEN* pen) {
    // The static pen was never allocated, so it passes through here untouched and callers may
    // delete either kind.
    if (pen != &g_staticPen) delete pen;
}

// Works as an exchange, so one record serves for both selecting and restoring. Say A is current
// and a new pen is selected into B: B takes the pen's state, the record takes B's and notes A, and
// B becomes current. Calling again with the same record gives B its old state and makes A current.
PEN* SelectPen(GrafPtr port, PEN* pen) {
    if (!pen) return pen;
    GrafPtr previous = g_current;
    if (port) g_current = port;
    GrafPtr p = g_current;
    if (!p) return pen;
    // Swap the record's pen state and colour with the port's; the record then holds what was there and the port
    // that was current, so a second call with it puts everything back.
    PEN saved;
    saved.penLoc = p->penLoc;
    saved.penSize = p->penSize;
    saved.penMode = p->penMode;
    std::memcpy(saved.penPat, p->penPat, 8);
    saved.colour = p->fore;
    // Read before the record is overwritten below. It is null in a pen not yet selected, and this
    // is what tells a first call from the one that restores.
    GrafPtr restorePort = pen->port;
    p->penLoc = pen->penLoc;
    p->penSize = pen->penSize;
    p->penMode = pen->penMode == 0 ? int16_t(patCopy) : pen->penMode;
    std::memcpy(p->penPat, pen->penPat, 8);
    p->fore = pen->colour;
    // Called on restoring as well, so the listener also hears of the old colour coming back. It is
    // handed the address of the port's own colour.
    if (pfnPenColourChanged) pfnPenColourChanged(&p->fore);
    *pen = saved;
    // Turns patCopy back into the record's 0, the reverse of the translation above, so the record
    // keeps one form through any number of exchanges.
    if (pen->penMode == patCopy) pen->penMode = 0;
    pen->port = previous;
    if (restorePort) g_current = restorePort;
    return pen;
}

// ---- Frames.

void DrawFocusRect(int, const Rect* r) {
    GrafPtr p = g_current;
    if (!p || !r) return;
    Point size = p->penSize;
    int16_t mode = p->penMode;
    RGBColor fore = p->fore;
    p->penSize = Point{2, 2};
    p->penMode = patXor;
    p->fore = COLOR_GRAY;
    FrameRect(r);
    p->penSize = size;
    p->penMode = mode;
    p->fore = fore;
}

void UTIL_ImageDrawFrame(int, plat::Context* c, double x, double y, double width, double height, bool fill) {
    if (!c) return;
    plat::SaveState(c);
    if (fill) {
        plat::SetFillColour(c, {1, 1, 1, 0.5});
        plat::FillRect(c, {x, y, x + width, y + height});
    }
    plat::SetAntialias(c, true);
    plat::SetStrokeColour(c, {1, 1, 1, 1});
    // A stroke is centred on its path, so 3.5 of the 7 units fall outside the given rectangle
    // unless the caller has clipped. The thin black outline comes second, to stay visible over the
    // white.
    plat::SetLineWidth(c, 7);
    plat::BeginPath(c);
    plat::AddRoundedRect(c, {x, y, x + width, y + height}, 10);
    plat::StrokePath(c);
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    plat::SetLineWidth(c, 1);
    plat::StrokeRect(c, {x, y, x + width, y + height});
    plat::RestoreState(c);
}

// ---- Text style.

namespace {
// The -1 values mean that nothing has been saved yet; the restore then leaves font, size and mode
// alone.
struct SavedTextStyle {
    int16_t font = -1, size = -1, face = 0, mode = -1;
    RGBColor colour;
} g_savedStyle;
// Recognised by its address, not its value: an ordinary colour that happens to be 1, 2, 3 is still
// applied.
const RGBColor g_keepColourMarker{1, 2, 3};
}  // namespace

const RGBColor* const kKeepColour = &g_keepColourMarker;

void UTIL_SetWindowTextStyle(GrafPtr port, bool save, int16_t font, int16_t size, int16_t face,
                             const RGBColor* colour, int16_t mode) {
    if (!port) return;
    // Saved before anything changes. There is one slot for all ports, so a second save before the
    // restore replaces the first.
    if (save) g_savedStyle = {port->txFont, port->txSize, port->txFace, port->txMode, port->fore};
    if (font != -1) port->txFont = font;
    if (size != -1) port->txSize = size;
    // The face has no keep value: it is set on every call, so pass 0 for plain text.
    port->txFace = face;
    if (mode != -1) port->txMode = mode;
    if (colour && colour != kKeepColour) port->fore = *colour;
}

void UTIL_RestoreWindowTextStyle(GrafPtr port) {
    if (!port) return;
    if (g_savedStyle.font != -1) port->txFont = g_savedStyle.font;
    if (g_savedStyle.size != -1) port->txSize = g_savedStyle.size;
    // Face and colour come back without a test, so call this only after a call that saved, and
    // with the same port.
    port->txFace = g_savedStyle.face;
    if (g_savedStyle.mode != -1) port->txMode = g_savedStyle.mode;
    port->fore = g_savedStyle.colour;
}

// ---- Palettes.

// ---- Raster copies.

RGBColor rgbOpColor{0x8000, 0x8000, 0x8000};

// Any code not listed becomes a plain copy. Only the blend reports an op colour, which tells
// BitBlt whether to touch rgbOpColor.
plat::TransferMode TransferModeOfRasterCode(uint32_t code, bool* setsOpColour) {
    bool op = false;
    plat::TransferMode m = plat::TransferMode::SrcCopy;
    switch (code) {
        case SRCOR_CODE: m = plat::TransferMode::SrcOr; break;
        case BLEND_CODE: m = plat::TransferMode::Blend; op = true; break;
        case NOTSRCCOPY_CODE: m = plat::TransferMode::NotSrcCopy; break;
        case ADDOVER_CODE: m = plat::TransferMode::AddOver; break;
        case NOTSRCOR_CODE: m = plat::TransferMode::NotSrcOr; break;
        default: break;
    }
    if (setsOpColour) *setsOpColour = op;
    return m;
}

namespace {
// A null port means the current one. Source and destination rectangles have the same size, so
// nothing is scaled.
void copyToPort(GrafPtr port, int x, int y, int width, int height, PixMapHandle source, int sx, int sy,
                plat::TransferMode mode, const RGBColor& fore, const RGBColor& back, const RGBColor& op) {
    plat::PixelMap* dst = GetPortPixMap(port ? port : g_current);
    if (!dst || !source) return;
    plat::CopyColours colours{ColourOfRGB(fore), ColourOfRGB(back), ColourOfRGB(op)};
    plat::CopyBits(source, plat::Rect{sx, sy, sx + width, sy + height}, dst, plat::Rect{x, y, x + width, y + height},
                   mode, colours);
}
}  // namespace

void BitBlt(GrafPtr port, int x, int y, int width, int height, PixMapHandle source, int sx, int sy, uint32_t code) {
    bool setsOp = false;
    plat::TransferMode mode = TransferModeOfRasterCode(code, &setsOp);
    // Set only for a blend, so the colour of the last blend stays in rgbOpColor through other
    // copies.
    if (setsOp) rgbOpColor = COLOR_BLENDCOLOR;
    copyToPort(port, x, y, width, height, source, sx, sy, mode, COLOR_BLACK, COLOR_WHITE, rgbOpColor);
}

// Here the mode is a plat::TransferMode number, not one of the raster codes BitBlt takes. The op
// argument counts only for Blend; for other modes the stored rgbOpColor is passed on.
void BitBltColored(GrafPtr port, int x, int y, int width, int height, PixMapHandle source, int sx, int sy, int mode,
                   RGBColor foreground, RGBColor background, RGBColor op) {
    if (mode == int(plat::TransferMode::Blend)) rgbOpColor = op;
    copyToPort(port, x, y, width, height, source, sx, sy, plat::TransferMode(mode), foreground, background,
               rgbOpColor);
}

// ---- Pixel maps, regions and images.

PixMapHandle UTIL_ExtractPixMapFromPixMat(PixMapHandle source, const Rect* r, GWorldPtr* out) {
    if (!source || !r) return nullptr;
    GWorldPtr world = NewGWorld(Rect{0, 0, int16_t(r->bottom - r->top), int16_t(r->right - r->left)});
    if (!world) return nullptr;
    plat::CopyBits(source, plat::Rect{r->left, r->top, r->right, r->bottom}, world->map,
                   plat::Rect{0, 0, r->right - r->left, r->bottom - r->top}, plat::TransferMode::SrcCopy);
    if (out) *out = world;
    return world->map;
}

RgnHandle UTIL_PixMapToRegion(int, PixMapHandle source, const Rect* r, bool invert) {
    if (!source || !r) return nullptr;
    int w = r->right - r->left, h = r->bottom - r->top;
    // The inverted-source-OR copy into an erased 1-bit world sets the pixels that are white in the source; the
    // world's bounds are then framed.
    plat::Region* region = plat::RegionFromPixelMap(source, plat::Rect{r->left, r->top, r->right, r->bottom}, true);
    // One pixel in from each side, so that whole minus inner leaves a one-pixel frame: for 10 x 8,
    // the inner rectangle runs from 1, 1 to 9, 7.
    plat::Region* inner = plat::NewRectRegion(plat::Rect{1, 1, w - 1, h - 1});
    plat::Region* whole = plat::NewRectRegion(plat::Rect{0, 0, w, h});
    plat::Region* frame = plat::NewRegion();
    plat::DiffRegion(whole, inner, frame);
    plat::UnionRegion(region, frame, region);
    // Comes after the union, so an inverted region lacks the frame as well as the white pixels.
    // Coordinates are relative to the corner of r, and the caller owns the region.
    if (invert) plat::InvertRegionIn(region, plat::Rect{0, 0, w, h});
    plat::DisposeRegion(inner);
    plat::DisposeRegion(whole);
    plat::DisposeRegion(frame);
    return region;
}

CGImageRef UTIL_CreateCGImageWithWindowContent(HWND window, const Rect* r) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba = plat::GrabWindowRGBA(window, &w, &h);
    if (rgba.empty()) return nullptr;
    plat::PixelMap* whole = plat::PixelMapFromRGBA(rgba.data(), w, h);
    // Without a rectangle the full picture itself goes to the caller; otherwise a separate copy of
    // the part does, and the full one is disposed of here.
    if (!r || !whole) return whole;
    plat::PixelMap* part = plat::CopyPixelMap(whole, plat::Rect{r->left, r->top, r->right, r->bottom});
    plat::DisposePixelMap(whole);
    return part;
}

CGImageRef UTIL_CreateBitmapContextForImage(int width, int height) {
    plat::PixelMap* m = plat::NewPixelMap(width, height, true);
    if (!m) std::fputs("Context not created!\n", stderr);
    return m;
}

uint8_t* UTIL_FlattenCGImage(CGImageRef image, int* length) {
    // Zeroed first, so every failing return below leaves a length of 0 beside the null.
    if (length) *length = 0;
    if (!image) return nullptr;
    std::vector<uint8_t> rgba = plat::PixelMapRGBA(image);
    std::vector<uint8_t> jpeg =
        plat::EncodeImage(rgba.data(), plat::PixelMapWidth(image), plat::PixelMapHeight(image), "JPEG");
    if (jpeg.empty()) return nullptr;
    // Allocated with malloc because the caller releases it with std::free; the vector's own
    // storage ends with this function.
    auto* block = static_cast<uint8_t*>(std::malloc(jpeg.size()));
    if (!block) return nullptr;
    std::memcpy(block, jpeg.data(), jpeg.size());
    if (length) *length = int(jpeg.size());
    return block;
}

CGImageRef UTIL_UnFlattenCGImage(const uint8_t* data, int length) {
    if (!data || length <= 0) return nullptr;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!plat::DecodeImage(data, size_t(length), rgba, &w, &h)) return nullptr;
    return plat::PixelMapFromRGBA(rgba.data(), w, h);
}

CGImageRef UTIL_ChangeSizeOfCGImageFixedWidth(CGImageRef image, int width, int* height) {
    if (!image || width <= 0) return nullptr;
    float ratio = float(plat::PixelMapHeight(image)) / float(plat::PixelMapWidth(image));
    // The fraction is cut off, not rounded: 400 x 300 at width 200 gives 0.75 * 200 = 150, while
    // 401 x 300 gives 149.6 and so 149.
    int h = int(ratio * float(width));
    if (height) *height = h;
    return plat::ScaledPixelMap(image, width, h);
}

CGImageRef UTIL_ChangeSizeOfCGImageFixedHeight(CGImageRef image, int height, int* width) {
    if (!image || height <= 0) return nullptr;
    float ratio = float(plat::PixelMapWidth(image)) / float(plat::PixelMapHeight(image));
    int w = int(ratio * float(height));
    if (width) *width = w;
    return plat::ScaledPixelMap(image, w, height);
}

void UTIL_GetCPixel(CGImageRef image, int x, int y, RGBColor* out) {
    if (!out) return;
    // The pixel is read as red, green and blue from bit 16 downward and the top byte is ignored:
    // 0x00FF8000 gives 0xFF, 0x80, 0, which RGB widens to 16 bits.
    uint32_t p = plat::GetPixel(image, x, y);
    *out = RGB(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
}

CGImageRef UTIL_GetDesktopImage() {
    int width = 0, height = 0;
    const std::vector<uint8_t> screen = plat::GrabScreenRGBA(&width, &height);
    if (screen.empty() || width <= 0 || height <= 0) return nullptr;
    return plat::PixelMapFromRGBA(screen.data(), width, height);
}

bool UTIL_GetDesktopPixel(CGImageRef desktop, plat::PointF global, RGBColor* out) {
    if (!desktop || !out) return false;
    const double scale = plat::MainScreenScale();
    // Floored before the range test, so that a point just off the edge, at -0.3, becomes -1 and is
    // refused; a plain cast would make it 0. At scale 2, 100.6 becomes 201.2 and picks pixel 201.
    const double x = std::floor(global.x * scale), y = std::floor(global.y * scale);
    if (x < 0 || y < 0 || x >= plat::PixelMapWidth(desktop) || y >= plat::PixelMapHeight(desktop)) return false;
    UTIL_GetCPixel(desktop, int(x), int(y), out);
    return true;
}

// Answers -50 for a null argument and -108 when the map cannot be made; *out is written only on
// success, and the caller then owns the image.
int UTIL_CreateCGImageFromPixMaps(PixMapHandle source, CGImageRef* out) {
    if (!source || !out) return -50;
    int w = plat::PixelMapWidth(source), h = plat::PixelMapHeight(source);
    plat::PixelMap* img = plat::NewPixelMap(w, h, false);
    if (!img) return -108;
    plat::ErasePixelMap(img, {0, 0, 0, 1});
    plat::CopyBits(source, plat::Rect{0, 0, w, h}, img, plat::Rect{0, 0, w, h}, plat::TransferMode::SrcCopy);
    // Transparent source pixels stay on the black mask.
    uint32_t* bits = plat::PixelMapBits(img);
    // Rows are stepped by their stored length in 4-byte pixels, which need not equal the width.
    // The OR sets the top byte of each pixel to 0xFF and leaves its colour alone.
    int stride = plat::PixelMapRowBytes(img) / 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bits[y * stride + x] |= 0xFF000000u;
    *out = img;
    return 0;
}

// If the control cannot be rendered, the result is still a world, just blank. The map belongs to
// the world in *out, as with UTIL_ExtractPixMapFromPixMat.
PixMapHandle UTIL_MakeControlImage(ControlRef control, GWorldPtr* out) {
    if (!control) return nullptr;
    plat::Rect b = plat::GetControlBounds(control);
    GWorldPtr world = NewGWorld(Rect{0, 0, int16_t(2 * b.height()), int16_t(b.width())});
    if (!world) return nullptr;
    if (plat::PixelMap* drawn = plat::RenderControl(control)) {
        if (plat::Context* c = plat::BeginContext(world->map)) {
            plat::DrawPixelMap(c, drawn, {0, 0, double(b.width()), double(b.height())}, nullptr, false);
            plat::EndContext(c);
        }
        plat::DisposePixelMap(drawn);
    }
    if (out) *out = world;
    return world->map;
}

RGBColor rgbDragHighlight{0x3333, 0x6666, 0xFFFF};

void UTIL_HiliteFrame(ControlRef control, HWND window, bool on) {
    if (!control || !window) return;
    plat::Context* c = plat::BeginWindowContext(window);
    if (!c) return;
    plat::Rect b = plat::GetControlBounds(control);
    plat::RectF f{double(b.left), double(b.top), double(b.right), double(b.bottom)};
    // The clip keeps the inner half of the 7-wide stroke, about 3.5 units, and stops the frame
    // from marking the window around the control.
    plat::ClipToRect(c, f);
    if (on) {
        plat::SetAntialias(c, true);
        plat::SetStrokeColour(c, ColourOfRGB(rgbDragHighlight));
        plat::SetLineWidth(c, 7);
        plat::BeginPath(c);
        plat::AddRoundedRect(c, f, 10);
        plat::StrokePath(c);
        plat::SetStrokeColour(c, {0, 0, 0, 1});
        plat::SetLineWidth(c, 1);
        plat::StrokeRect(c, f);
    } else {
        // Uses the same rounded path, width and clip as the highlight, so the white covers it
        // exactly, provided the control has not moved or changed size in between.
        UTIL_ImageDrawFrame(0, c, f.left, f.top, f.right - f.left, f.bottom - f.top, false);
    }
    plat::EndContext(c);
    plat::FlushWindowPort(window);
}
