// Encapsulated PostScript export of the current 2D view: the bundle's header, the view's screen extent, the
// bundle's prolog, a body of drawing operators in the Illustrator operator names made from the model, and the
// bundle's trailer. The body is the wire-frame (area dimensions, vectors and curves of every layer in scope) for
// the plain 2D drawing, or the facets in hidden-surface order for the render types that give vectors; the others
// give no body. Coordinates are the view's pixels, y negated so that the drawing keeps its orientation.
//
// The header and prolog ("rsrc/WSTR/500.ps", "501.ps") turn the extent into a translation that puts the drawing's
// bottom-left corner at the page origin; the writer puts the bounding box of the drawing from that origin into the
// header's comments, and the trailer ("502.ps") ends the page. The view's picture goes into the file as its preview
// (an 8-bit grey EPSI preview after the header's comments), where page layout programs of the desktop look for it:
// the desktop has no resource fork to hold a picture beside the data.
#pragma once

#include <cstdint>
#include <string>

#include "windowing/files.h"

struct LAYER;
struct EDITLINE;

// Writes the file after the options dialog (without it, with the options kept); 1 when every byte was written, 0
// after a Cancel of the dialog (no file is made) or a report in the status bar.
int EPSF_FileSave(const FSSPEC* spec, bool askOptions = true);
// The options dialog (line width, named palette colours): 1 to export (Export or Return), 0 to cancel (Cancel,
// Escape or the close box).
int EPSF_DialogMain();

// The options the dialog keeps for the run.
extern float flEpsLineThickness;   // line width written before the body
extern uint8_t bEpsUsePalette;     // stroke colours as named CMYK palette colours
extern uint8_t bEpsImage;          // the view's picture as the file's preview

// The body's fragments, for the writer and its tests: each appends to the text being written.
namespace eps {
// A number as the body writes it: three decimals (fewer from six integer digits on) and a blank.
void AppendNumber(std::string& out, double value);
// A colour as the body writes it: each component's share of full intensity as AppendNumber writes it, then the
// operator ("XA" strokes, "Xa" fills) and the line's end.
void AppendColour(std::string& out, uint16_t red, uint16_t green, uint16_t blue, const char* op);
// One layer's part of the wire-frame body.
void EncapsulateDimensions(std::string& out, LAYER* layer);
void EncapsulateVectors(std::string& out, LAYER* layer);
void EncapsulateSplines(std::string& out, LAYER* layer);
// A curve through the screen points of the listed nodes: type 1 open, 2 closed uniform quadratic B-spline.
void EncapsulateSpline(std::string& out, const LAYER* layer, const int32_t* nodes, int count, int type);
void EncapsulateBezier(std::string& out, const LAYER* layer, const int32_t* nodes, int count);
// One dashed segment between two screen points (y not yet negated).
void EncapsulateDottedLine(std::string& out, float x1, float y1, float x2, float y2, const EDITLINE* style);
// The stroke colour of a palette index, as RGB or (with the palette option) as a named CMYK colour.
void SetColor(std::string& out, int index);
// The header's box comments of a drawing of that size in points, each line ended by a line feed.
std::string BoundingBoxComments(double width, double height);
// The preview comments of a picture (RGBA rows from the top): "%%BeginPreview: width height 8 lines", its grey
// levels (0 white, 255 black) in hexadecimal, 40 pixels a comment line, then "%%EndPreview"; lines end in line feeds.
std::string PreviewComments(const uint8_t* rgba, int width, int height);
// The whole body for the current view and render type.
void EncapsulateBody(std::string& out);
// Forgets the dash state (a new file starts solid).
void ResetState();
}  // namespace eps
