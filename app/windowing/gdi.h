// The Win32-style drawing calls: ports (a window's port or an off-screen world), the current port and its pen and
// text state, pens swapped into a port, painting brackets, frames, raster copies with the program's raster codes,
// palette entries, and the image operations between pixel maps, regions and encoded images.
//
// A port draws through the platform's 2D contexts into a pixel map: a window's port is the window's own
// (plat::WindowPort), an off-screen world owns one. Drawing calls act on the current port, QuickDraw-style: the
// pen has a location, a size, a mode and a colour; rectangles are the layer's 16-bit {top, left, bottom, right}.
#pragma once

#include <cstdint>

#include "platform/graphics.h"
#include "windowing/dialog.h"
#include "windowing/window.h"

// Fixed colours of the interface.
extern const RGBColor COLOR_BLACK, COLOR_WHITE, COLOR_RED, COLOR_GREEN, COLOR_BLUE, COLOR_GRAY, COLOR_GRAY2,
    COLOR_LTGRAY, COLOR_DKGRAY, COLOR_LTYELLOW, COLOR_DKRED, COLOR_BLENDCOLOR;
plat::Colour ColourOfRGB(const RGBColor& c);  // component / 65535, opaque
RGBColor RGBOfColour(const plat::Colour& c);
// A colour of three 16-bit components from 8-bit ones, each widened as c * 257.
RGBColor RGB(uint8_t r, uint8_t g, uint8_t b);

// Pen modes (transfer modes of strokes and fills).
enum : int16_t { patCopy = 8, patOr = 9, patXor = 10 };

namespace plat {
struct PrintJob;
}

struct GrafPort {
    HWND window = nullptr;             // the window whose port this is, or null for an off-screen world
    plat::PixelMap* map = nullptr;     // an off-screen world's own pixel map
    plat::PrintJob* page = nullptr;    // a printed page drawn as vectors (no pixel map), see NewPagePort
    plat::Context* context = nullptr;  // a context already open that the port draws through (a pane's painter)
    int16_t pageWidth = 0, pageHeight = 0;
    Point penLoc;                      // {v, h}
    Point penSize{1, 1};               // {v: height, h: width}
    int16_t penMode = patCopy;
    uint8_t penPat[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    RGBColor fore{0, 0, 0}, back{0xFFFF, 0xFFFF, 0xFFFF};
    int16_t txFont = 0, txSize = 12, txFace = 0, txMode = 0;
};
using GrafPtr = GrafPort*;
using HDC = GrafPtr;
using GWorldPtr = GrafPtr;
using PixMapHandle = plat::PixelMap*;
using RgnHandle = plat::Region*;
using CGImageRef = plat::PixelMap*;

// The port of a window (made on first use, kept until the window goes) and the current port.
GrafPtr GetWindowPort(HWND window);
GrafPtr GetPort();
void SetPort(GrafPtr port);
// The pixel map a port draws into (a window's port is sized to its content by this call).
plat::PixelMap* GetPortPixMap(GrafPtr port);
void GetPortBounds(GrafPtr port, Rect* r);
// A context on the port's pixel map; the caller ends it (plat::EndContext) before the port is shown. A port over a
// context already open (its `context` set: a user pane's painter lends its own for the time it paints) answers
// that context, its state saved; EndPortContext gives its state back and leaves it open.
plat::Context* BeginPortContext(GrafPtr port);
void EndPortContext(GrafPtr port, plat::Context* context);
// Shows what was drawn into a window's port.
void FlushPort(GrafPtr port);

// A port on the vector page being printed by the job, of that size in the job's pixels: what is drawn into it
// stays lines, fills and text; it has no pixel map (GetPortPixMap answers null).
GrafPtr NewPagePort(plat::PrintJob* job, int width, int height);
void DisposePagePort(GrafPtr port);

// Off-screen worlds: 32-bit, erased white.
GWorldPtr NewGWorld(const Rect& bounds);
void DisposeGWorld(GWorldPtr world);
PixMapHandle GetGWorldPixMap(GWorldPtr world);

// QuickDraw-style drawing on the current port.
void MoveTo(int16_t h, int16_t v);
void LineTo(int16_t h, int16_t v);
void PenSize(int16_t width, int16_t height);
void PenMode(int16_t mode);
void PenNormal();
void RGBForeColor(const RGBColor* c);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void FrameRect(const Rect* r);
void TextFont(int16_t font);
void TextSize(int16_t size);
void DrawString(const char* macRoman);  // at the pen, baseline at the pen's v; the pen advances
void DrawStringUtf8(const std::string& text);  // the same for a text as written (a name in any letters)
int16_t TextWidth(const char* macRoman);
struct FontInfo {
    int16_t ascent = 0, descent = 0, widMax = 0, leading = 0;
};
void GetFontInfo(FontInfo* info);
// Text in a box; justification 0 left, 1 centre, -1 right.
void TETextBox(const char* macRoman, const Rect* box, int16_t justification);
// The face name of a classic font number (3 and 21 a sans-serif face, 24 a narrow one, others the interface's).
const char* FontFamilyOfNumber(int16_t font);

// Ports of the Win32 shape.
GrafPtr GetDC(HWND window);                  // makes the window's port current; answers the previous port
void ReleaseDC(HWND window, GrafPtr previous);
struct PAINT {
    Rect rcPaint;       // bounds of the window's visible region
    GrafPtr port = nullptr;
    GrafPtr previous = nullptr;
};
bool BeginPaint(HWND window, PAINT* paint);
void EndPaint(HWND window, PAINT* paint);

// Pens.
struct PEN {
    Point penLoc;
    Point penSize;
    int16_t penMode = 0;
    uint8_t penPat[8] = {};
    RGBColor colour;
    GrafPtr port = nullptr;
};
PEN* Create1Pen(int pattern, int size, const RGBColor* colour);  // the one static pen
PEN* CreatePen(int pattern, int size, const RGBColor* colour);   // a heap pen, freed by DeletePen
void DeletePen(PEN* pen);
PEN* SelectPen(GrafPtr port, PEN* pen);
// Called with the colour of every selected pen: the 2D view's drawing colour follows it.
using PENCOLOURPROC = void (*)(const RGBColor* colour);
extern PENCOLOURPROC pfnPenColourChanged;

// Frames.
void DrawFocusRect(int ignored, const Rect* r);
void UTIL_ImageDrawFrame(int ignored, plat::Context* c, double x, double y, double width, double height, bool fill);

// Text style save and restore (one saved set: saves do not nest). -1 keeps a value.
void UTIL_SetWindowTextStyle(GrafPtr port, bool save, int16_t font, int16_t size, int16_t face,
                             const RGBColor* colour, int16_t mode);
extern const RGBColor* const kKeepColour;  // pass as colour to keep the foreground colour
void UTIL_RestoreWindowTextStyle(GrafPtr port);

// Raster copies from a pixel map to a port. BitBlt's codes are the program's own:
// 0x880000 srcOr, 0x880001 blend with COLOR_BLENDCOLOR, 0x880002 notSrcCopy, 0x8800C6 addOver, 0xEE0086 notSrcOr,
// anything else srcCopy (and the op colour unchanged).
constexpr uint32_t SRCOR_CODE = 0x880000, BLEND_CODE = 0x880001, NOTSRCCOPY_CODE = 0x880002,
                   ADDOVER_CODE = 0x8800C6, NOTSRCOR_CODE = 0xEE0086;
plat::TransferMode TransferModeOfRasterCode(uint32_t code, bool* setsOpColour);
extern RGBColor rgbOpColor;  // the op colour of the last blend
void BitBlt(GrafPtr port, int x, int y, int width, int height, PixMapHandle source, int sx, int sy, uint32_t code);
void BitBltColored(GrafPtr port, int x, int y, int width, int height, PixMapHandle source, int sx, int sy, int mode,
                   RGBColor foreground, RGBColor background, RGBColor op);

// Pixel maps, regions and images.
PixMapHandle UTIL_ExtractPixMapFromPixMat(PixMapHandle source, const Rect* r, GWorldPtr* out);
RgnHandle UTIL_PixMapToRegion(int ignored, PixMapHandle source, const Rect* r, bool invert);
CGImageRef UTIL_CreateCGImageWithWindowContent(HWND window, const Rect* r);
// An image of the pixel map (over a black mask: transparent pixels become black); 0 with the image in *out.
int UTIL_CreateCGImageFromPixMaps(PixMapHandle source, CGImageRef* out);
// A 32-bit world over the control's bounds extended down to twice its height, erased white, with the control drawn
// at its top.
PixMapHandle UTIL_MakeControlImage(ControlRef control, GWorldPtr* out);
// The drag-highlight frame of a control on its window's port: on, a rounded frame in the highlight colour and the
// control's frame in black; off, the same painted over in white.
void UTIL_HiliteFrame(ControlRef control, HWND window, bool on);
extern RGBColor rgbDragHighlight;
// A transparent 32-bit image of that size; null (and the report on standard error) when it cannot be made.
CGImageRef UTIL_CreateBitmapContextForImage(int width, int height);
// JPEG bytes of the image in a new heap block (free with std::free), or null with length 0.
uint8_t* UTIL_FlattenCGImage(CGImageRef image, int* length);
CGImageRef UTIL_UnFlattenCGImage(const uint8_t* data, int length);
CGImageRef UTIL_ChangeSizeOfCGImageFixedWidth(CGImageRef image, int width, int* height);
CGImageRef UTIL_ChangeSizeOfCGImageFixedHeight(CGImageRef image, int height, int* width);
void UTIL_GetCPixel(CGImageRef image, int x, int y, RGBColor* out);
// One picture of the whole desktop as the screen shows it now, in the screen's own pixels (released with
// plat::DisposePixelMap); null when the screen cannot be read. The eyedroppers read the colours under the pointer
// from it.
CGImageRef UTIL_GetDesktopImage();
// The colour of such a picture under a point of the screen (global, in points: times the display's scale); false
// off the picture.
bool UTIL_GetDesktopPixel(CGImageRef desktop, plat::PointF global, RGBColor* out);
