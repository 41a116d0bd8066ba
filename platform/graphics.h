// 2D drawing: off-screen pixel maps, drawing contexts over them, regions, raster copies with transfer modes,
// window ports, the system colour picker and the screen-change notification.
//
// A pixel map is a 32-bit image (0xAARRGGBB words, alpha premultiplied, top row first) whose bits callers may
// write directly. A context draws into one pixel map with paths, strokes, dashes, fills, gradients, text and
// images; its coordinates are the map's pixels with the origin at the top-left corner and y growing downward.
// Every window of the platform can carry a port: a pixel map of its content size (opaque for ordinary windows,
// transparent for overlays) that is shown whenever the window paints. Code draws into the port at any time (during
// the window's draw-content event or outside it) and flushes it to have it shown. No Qt type appears here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/windows.h"

namespace plat {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;  // 0 .. 1
    bool operator==(const Colour&) const = default;
};
// The 0xAARRGGBB pixel word (not premultiplied) of a colour.
uint32_t PixelOfColour(const Colour& c);

// ---- Pixel maps.
struct PixelMap;
// A new map erased to white (opaque) or to nothing (transparent). Null for a size below 1 or beyond 16384.
PixelMap* NewPixelMap(int width, int height, bool transparent = false);
void DisposePixelMap(PixelMap* map);
// A transparent map whose pixels are mapped from the system (a large one) erased back to nothing by giving its pages
// back: it holds no memory again until it is drawn into. A context may be drawing into it, between two drawings.
// False, with nothing changed, for any other map.
bool GivePixelMapPagesBack(PixelMap* map);
int PixelMapWidth(const PixelMap* map);
int PixelMapHeight(const PixelMap* map);
int PixelMapRowBytes(const PixelMap* map);
uint32_t* PixelMapBits(PixelMap* map);  // row y starts at bits + y * rowBytes / 4
bool PixelMapIsTransparent(const PixelMap* map);
// Tells that every pixel of the map is opaque and stays so (no context draws into it again): drawing the map then
// copies its pixels.
void MarkPixelMapOpaque(PixelMap* map);
// Changes the size; what fits of the old content stays at the top-left, the rest is erased. A map that a context
// is drawing into keeps its size (false unless it already has that size).
bool ResizePixelMap(PixelMap* map, int width, int height);
uint32_t GetPixel(const PixelMap* map, int x, int y);  // 0 outside
void ErasePixelMap(PixelMap* map, const Colour& c);
// RGBA bytes (not premultiplied, top row first) out of and into maps.
std::vector<uint8_t> PixelMapRGBA(const PixelMap* map);
PixelMap* PixelMapFromRGBA(const uint8_t* rgba, int width, int height);
// A copy scaled to the size with smooth (high-quality) interpolation, opaque.
PixelMap* ScaledPixelMap(const PixelMap* map, int width, int height);
PixelMap* CopyPixelMap(const PixelMap* map, const Rect& source);  // the part of the map, opaque, origin (0, 0)
// The image file formats the installed writers encode, by their usual lower-case names ("png", "jpeg", "tiff").
std::vector<std::string> ImageWriterFormats();
// Writes the map as an opaque 24-bit image file of the format, straight from its pixels (no copy of the picture),
// into a temporary file beside the path that replaces the target only when it is complete. False with *err set.
bool WritePixelMapFile(const PixelMap* map, const std::string& path, const char* format, int quality, int16_t* err);

// ---- Regions: sets of whole pixels.
struct Region;
Region* NewRegion();
Region* NewRectRegion(const Rect& r);
void DisposeRegion(Region* r);
// The pixels inside the closed polygon of count points (x, y pairs), by the even-odd rule; fewer than three points
// make an empty region.
void SetPolygonRegion(Region* r, const int* xy, int count);
void UnionRegion(const Region* a, const Region* b, Region* out);
void IntersectRegion(const Region* a, const Region* b, Region* out);
void DiffRegion(const Region* a, const Region* b, Region* out);
bool EqualRegion(const Region* a, const Region* b);
bool PointInRegion(const Region* r, int x, int y);
Rect RegionBounds(const Region* r);
// The pixels of the map's source rectangle that are not white (with invert, the white ones), offset so that the
// source rectangle's top-left corner is (0, 0).
Region* RegionFromPixelMap(const PixelMap* map, const Rect& source, bool invert);
// Inverts the region inside the rectangle.
void InvertRegionIn(Region* r, const Rect& within);

// ---- Raster copies. The transfer modes are the old port's: source copy, source OR (the source's dark pixels
// painted in the foreground colour), inverted copy, inverted OR, pattern XOR, blend (mixing by the op colour's
// weight per component) and add-over (component sums, wrapping).
enum class TransferMode : int { SrcCopy = 0, SrcOr = 1, NotSrcCopy = 4, NotSrcOr = 5, PatXor = 10, Blend = 32,
                                AddOver = 34 };
struct CopyColours {
    Colour foreground{0, 0, 0, 1};
    Colour background{1, 1, 1, 1};
    Colour op{0.5, 0.5, 0.5, 1};
};
// Copies source rectangle of src into destination rectangle of dst (scaled when the sizes differ), clipped to
// both maps and to the clip region when one is given (destination coordinates).
void CopyBits(const PixelMap* src, const Rect& source, PixelMap* dst, const Rect& destination, TransferMode mode,
              const CopyColours& colours = {}, const Region* clip = nullptr);

// ---- Contexts.
struct Context;
Context* BeginContext(PixelMap* map);
// A second context on the map a context draws into, in the state of a new one: what either draws is in the pixels
// as soon as it is drawn, so figures drawn through the two in turn give the pixels of the same figures drawn through
// one. Null when the context draws into no map of its own (a printed page).
Context* BeginSecondContext(Context* first);
void EndContext(Context* c);  // null does nothing
PixelMap* ContextPixelMap(Context* c);

void SaveState(Context* c);
void RestoreState(Context* c);
void Translate(Context* c, double dx, double dy);
void Scale(Context* c, double sx, double sy);
// Turns the axes by the angle in radians, clockwise on the screen (y pointing down).
void Rotate(Context* c, double radians);

void SetStrokeColour(Context* c, const Colour& colour);
void SetFillColour(Context* c, const Colour& colour);
void SetLineWidth(Context* c, double width);
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
void SetLineCap(Context* c, LineCap cap);
void SetLineJoin(Context* c, LineJoin join);
// Dash lengths in pixels (on, off, on, ...), from the phase; empty for a continuous line.
void SetLineDash(Context* c, const std::vector<double>& lengths, double phase = 0);
void SetAntialias(Context* c, bool on);
// Strokes and fills invert the pixels they touch (XOR with white) in place of painting a colour; drawing the same
// figure twice gives the pixels back. Opaque maps only; on a transparent map the figure is painted plainly and
// the caller clears and redraws instead.
void SetXorMode(Context* c, bool on);

// The current path: built, then stroked, filled or used as a clip, which empties it.
void BeginPath(Context* c);
void MoveTo(Context* c, double x, double y);
void LineTo(Context* c, double x, double y);
// An arc of the circle around (cx, cy); angles in radians, measured from the x axis toward positive y.
void AddArc(Context* c, double cx, double cy, double radius, double startAngle, double endAngle, bool clockwise);
void AddRect(Context* c, const RectF& r);
void AddRoundedRect(Context* c, const RectF& r, double radius);
void AddEllipse(Context* c, const RectF& r);
void ClosePath(Context* c);
void StrokePath(Context* c);
void FillPath(Context* c, bool evenOdd = false);
void FillAndStrokePath(Context* c);
// Fills the current path with a tile repeated from the origin, each tile pixel scale x scale units, the tiling
// rotated by angle (radians), at the opacity alpha (0 to 1); the path is then consumed.
void FillPathWithPattern(Context* c, const PixelMap* tile, double angle, double scale, double alpha);

void FillRect(Context* c, const RectF& r);
void StrokeRect(Context* c, const RectF& r);
void StrokeLine(Context* c, double x0, double y0, double x1, double y1);
// Sets the rectangle's pixels to nothing (transparent maps) or to white (opaque maps).
void ClearRect(Context* c, const RectF& r);
// Fills the rectangle (or, with usePath, the current path) with a linear gradient from p0 (colour c0) to p1 (c1).
void FillLinearGradient(Context* c, const RectF& r, PointF p0, const Colour& c0, PointF p1, const Colour& c1,
                        bool usePath = false);
void FillRegion(Context* c, const Region* r);
// Fills with a pattern image repeated from the map's origin (8 x 8 patterns and the like).
void FillRectWithPattern(Context* c, const RectF& r, const PixelMap* pattern);

// Text. Families are mapped to installed faces ("Lucida Grande", "Geneva", "Helvetica" and "Arial" to the
// interface's sans-serif face when they are missing).
void SetFont(Context* c, const std::string& family, double pointSize, bool bold = false, bool italic = false);
// How many pixels of the context's surface a point of its fonts covers: 96 to the inch on screens and pictures,
// the job's resolution on a printed page.
double ContextPixelsPerPoint(Context* c);
struct TextExtent {
    double width = 0;    // advance of the whole text
    double ascent = 0, descent = 0, leading = 0;
};
TextExtent MeasureText(Context* c, const std::string& utf8);
TextExtent MeasureTextWith(const std::string& family, double pointSize, bool bold, const std::string& utf8);
// Draws a line of text with its baseline at y, starting at x, in the fill colour.
void DrawText(Context* c, double x, double y, const std::string& utf8);
// Lines broken at '\n' and at word ends within the box; justification 0 left, 1 centre, -1 right.
void DrawTextInBox(Context* c, const RectF& box, const std::string& utf8, int justification);
// Readies on a thread of its own what runs of digits in the font need to be measured and drawn on maps in these
// colours without the font loaded by the calling thread: its digits' glyphs, advances and ink, each colour's blend
// checked against the toolkit's own drawing. Once per process, by the thread that draws them; the first run
// measured or drawn in the font waits for it. Only for a program whose every end waits for its start's work
// (FinishStartWork).
void PrepareDigitRuns(const std::string& family, double pointSize, const std::vector<Colour>& colours);
// Many small drawings on a map one after another (a window of numbered icons), written straight into its pixels:
// runs of digits in the font readied so (in a few colours), opaque maps at their own size, plain opaque rectangles.
// What the context's own drawings check for each is checked once. Null when the context's drawings are not written
// so. Until the end the context's clip, transformation, opacity, mode, hints and font stay as they are; each drawing
// gives the pixels the context's own gives, and false when it is not written so (the context's own then). The pen
// is left as DrawText leaves it.
struct DirectRun;
DirectRun* BeginDirectRun(Context* c, const std::vector<Colour>& digitColours);
// The run of `count` digits as DrawText draws it in digitColours[colour].
bool DirectDigits(DirectRun* run, double x, double y, const char* digits, size_t count, size_t colour);
// An opaque map (MarkPixelMapOpaque) as DrawPixelMap draws it at its own size with its top left corner at (x, y).
bool DirectCopy(DirectRun* run, const PixelMap* map, int x, int y);
// The rectangle as FillRect fills it in the colour.
bool DirectFill(DirectRun* run, const RectF& r, const Colour& colour);
void EndDirectRun(DirectRun* run);

// Glyph outlines of one line of text in a font family at a size (in text units, one unit a pixel of the size):
// one glyph per character of the text, in order, with its pen position along the line (x; y the offset from the
// baseline, 0 for one line), and its outline as move, line, quadratic curve and close steps in the glyph's own
// coordinates (origin on the baseline, y down). Fonts with cubic outlines are given as quadratics, each cubic split
// in two. A character the font cannot show has glyph 0 and no outline. False when no font serves the family.
enum class OutlineStep : uint8_t { Move, Line, Quad, Close };
struct OutlineElement {
    OutlineStep step;
    PointF control;  // Quad only
    PointF to;       // Move, Line and Quad
};
struct GlyphOutline {
    uint32_t glyph = 0;
    int character = 0;  // index of its character in the text
    PointF origin;
    std::vector<OutlineElement> elements;
};
bool TextGlyphOutlines(const std::u16string& text, const std::string& family, double size,
                       std::vector<GlyphOutline>* out);

// Draws the source rectangle of the map scaled into the destination rectangle; smooth scaling when asked.
void DrawPixelMap(Context* c, const PixelMap* map, const RectF& destination, const RectF* source = nullptr,
                  bool smooth = true, double alpha = 1);

// Clipping narrows the current clip; SaveState and RestoreState bracket it.
void ClipToRect(Context* c, const RectF& r);
void ClipToPath(Context* c);  // the current path
void ClipToRegion(Context* c, const Region* r);

// ---- Window ports.
// The window's port, made at its content size on first use and resized to it by every later call (content kept at
// the top-left); overlay-class windows get a transparent port. Null for an invalid window.
PixelMap* WindowPort(Window* w);
// Readies the window to show its port from its next paint on. The port's pixels are made meanwhile, at the window's
// present size, on a thread of their own; the first WindowPort call or paint, whichever comes first, takes them
// (waiting for them if need be) and gives them the window's size of then.
void PrepareWindowPort(Window* w);
// Draws the content of a window shown (and readied by PrepareWindowPort) into its port now, as its next paint would
// (its draw-content handlers run): that paint then shows the port as it is, unless the window was invalidated,
// resized or shown again meanwhile. For the time the window system takes to put a new window on the screen.
void DrawWindowContentAhead(Window* w);
// A context on the window's port; end it with EndContext before the next flush.
Context* BeginWindowContext(Window* w);
// Shows the port's pixels (the whole window, or one rectangle of it) at the next paint.
void FlushWindowPort(Window* w);
// Paints the window now: its draw-content event runs and the port is shown before this returns.
void PaintWindowNow(Window* w);

// ---- The screen.
Rect MainScreenBounds();  // the whole main screen, global coordinates
// Display reconfiguration: the procedure is called on the main thread after a screen was added, removed, or
// changed size or resolution. flags: 0x10 a screen was added, 0x20 removed, 0x40 its geometry changed.
using ScreenChangeProc = void (*)(uint32_t flags, void* user);
void SetScreenChangeHandler(ScreenChangeProc proc, void* user);

// ---- The system colour picker: modal, starting at the colour; true with the chosen colour when the user
// accepts. The live procedure (may be empty) sees each colour the user moves to. Tests install a responder that
// answers in place of a person; with none and no display, the picker is cancelled.
bool PickColour(const Colour& start, const std::string& titleUtf8, Colour* chosen,
                const std::function<void(const Colour&)>& live = {});
using ColourPickerResponder = std::function<bool(const Colour& start, Colour* chosen)>;
void SetColourPickerResponder(ColourPickerResponder responder);

// ---- Direct drawing of many small figures (the drawing pass's vectors and facets): the same result as building
// the path and stroking or filling it, without a path object per figure.
// Strokes the segment with the current stroke colour, width, cap and dash; the current path is left as it is.
void StrokeSegment(Context* c, double x0, double y0, double x1, double y1);
// Strokes count segments of whole pixels, four values each (x0, y0, x1, y1), with the pixels that StrokeSegment
// gives each of them in turn. In a thin aliased pen (a width of at most one pixel, no dash) on a map drawn plainly,
// with no transformation or clip, the short ones are written into the map's pixels straight. With centred, each end
// lies in the middle of its pixel (half a pixel right of and below its whole coordinates). With threads over 1,
// many segments all written straight are written on as many threads at once, a band of the map's rows each.
void StrokeSegments(Context* c, const int16_t* xy, size_t count, bool centred = false, int threads = 1);
// Fills the closed polygon with the current fill colour (non-zero winding); the current path is left as it is.
// Aliased, a small polygon of whole-pixel corners filled with an opaque colour on a map drawn plainly is written
// into the map's pixels straight.
void FillPolygon(Context* c, const PointF* points, int count);
// Many small figures of whole pixels in a row, filled through one context and stroked through another on the same
// map (or the same context), with the checks of their straight writing made once: the contexts' state (pen, clip,
// transformation, composition, anti-aliasing) may not change between the begin and the end. Null when a context is
// null or the two draw on different maps.
struct SmallFigures;
SmallFigures* BeginSmallFigures(Context* fills, Context* lines, bool centred);
void EndSmallFigures(SmallFigures* figures);
// As SetFillColour(fills, colour) then FillPolygon(fills, ...) with count corners of whole pixels (x, y each); the
// fill colour of the context is left as it was when the polygon is written straight.
void FillSmallPolygon(SmallFigures* figures, const int32_t* xy, int count, const Colour& colour);
// As StrokeSegments(lines, xy, count, centred).
void StrokeSmallSegments(SmallFigures* figures, const int16_t* xy, size_t count);

}  // namespace plat
