// Between the PDF documents' entry points and the PDF module (platform/pdf_poppler.cpp, platform/pdfplace.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/pdfdocs.h"
#include "platform/pdfplace_internal.h"

class QImage;

namespace plat {

// The module's entry points, as their namesakes in platform/pdfdocs.h and platform/pdfplace_internal.h.
struct PdfModuleTable {
    PdfDocument* (*open)(const std::string& path);
    void (*release)(PdfDocument* doc);
    int (*pageCount)(const PdfDocument* doc);
    bool (*mediaBox)(const PdfDocument* doc, int page, double* width, double* height);
    bool (*cropBox)(const PdfDocument* doc, int page, double* width, double* height);
    PixelMap* (*render)(const PdfDocument* doc, int page, double dpi);
    bool (*toPostScript)(const std::string& pdf, const std::string& out);
    bool (*draw)(Context* c, const PdfDocument* doc, int page, const RectF& destination);
    bool (*placeMarked)(const std::string& file, const std::vector<PlacedPdfPage>& placed);
};

// The image as a pixel map; null for a null image.
PixelMap* PixelMapOfImage(const QImage& image);

}  // namespace plat
