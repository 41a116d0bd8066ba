// PDF documents and image files shown inside other drawings: a PDF opened from its path, its pages counted,
// measured, rasterised at a resolution or drawn into a context (as vectors where the context keeps vectors, a
// printed page), and image files read with the resolution they declare.
//
// Pages are numbered from 1. Sizes are in points (1/72 inch). Documents are reference-free handles: the caller
// that opened one releases it once.
#pragma once

#include <string>

#include "platform/graphics.h"

namespace plat {

struct PdfDocument;
// Null when the file cannot be opened as a PDF (missing, damaged or locked).
PdfDocument* OpenPdfDocument(const std::string& path);
void ReleasePdfDocument(PdfDocument* doc);  // null does nothing
int PdfPageCount(const PdfDocument* doc);
// The page's media box, in points; false for a page that is not there.
bool PdfPageMediaBox(const PdfDocument* doc, int page, double* width, double* height);
// The page's crop box as pixels at the resolution (dots per inch), on white; null on failure.
PixelMap* RenderPdfPage(const PdfDocument* doc, int page, double dpi);
// The pages of a PDF file written as PostScript, their lines, fills and text kept as vectors: an EPS file of the
// page when the document has one page, else a PostScript document of every page, each at its own size. False when
// the PDF cannot be read or the file written.
bool ConvertPdfToPostScript(const std::string& pdf, const std::string& out);
// Draws the page's media box into the rectangle of the context's coordinates; false when the page is not there.
bool DrawPdfPage(Context* c, const PdfDocument* doc, int page, const RectF& destination);

// An image file as a pixel map, with the horizontal and vertical resolution it declares (72 when it declares
// none); null when the file is no image the installed readers decode.
PixelMap* ReadImageFile(const std::string& path, int* hDpi, int* vDpi);

}  // namespace plat
