// PDF documents, read in the PDF module (platform/pdf_poppler.cpp) loaded at the first one, and image files.
#include "platform/pdfdocs.h"
#include "platform/pdfdocs_internal.h"
#include "platform/modules.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/files_internal.h"
#include "platform/graphics_internal.h"

namespace plat {

namespace {

// Passes PDF work to the function table of the "pdf" module and decodes image files directly with
// Qt. Calls that take a document test only the document, because a non-null one came from the
// module's own open and so proves that the table is there. Calls that start from a path test the
// table itself and report failure without it. Image files need no module.
const PdfModuleTable* pdfModule() { return Module<PdfModuleTable>("pdf"); }

}  // namespace

PixelMap* PixelMapOfImage(const QImage& image) {
    if (image.isNull()) return nullptr;
    // Four bytes a pixel leave no padding at the row ends, so the bits can be read as one tightly
    // packed block.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    return PixelMapFromRGBA(rgba.constBits(), rgba.width(), rgba.height());
}

PdfDocument* OpenPdfDocument(const std::string& path) {
    const PdfModuleTable* m = pdfModule();
    return m ? m->open(path) : nullptr;
}

// A document exists only where the module is loaded.
void ReleasePdfDocument(PdfDocument* doc) {
    if (doc) pdfModule()->release(doc);
}

int PdfPageCount(const PdfDocument* doc) { return doc ? pdfModule()->pageCount(doc) : 0; }

bool PdfPageMediaBox(const PdfDocument* doc, int page, double* width, double* height) {
    return doc && pdfModule()->mediaBox(doc, page, width, height);
}

PixelMap* RenderPdfPage(const PdfDocument* doc, int page, double dpi) {
    return doc ? pdfModule()->render(doc, page, dpi) : nullptr;
}

bool ConvertPdfToPostScript(const std::string& pdf, const std::string& out) {
    const PdfModuleTable* m = pdfModule();
    return m && m->toPostScript(pdf, out);
}

bool DrawPdfPage(Context* c, const PdfDocument* doc, int page, const RectF& destination) {
    return doc && pdfModule()->draw(c, doc, page, destination);
}

bool PlaceMarkedPdfPages(const std::string& file, const std::vector<PlacedPdfPage>& placed) {
    const PdfModuleTable* m = pdfModule();
    return m && m->placeMarked(file, placed);
}

PixelMap* ReadImageFile(const std::string& path, int* hDpi, int* vDpi) {
    // Set before the first return, so the caller has usable values even when reading fails.
    if (hDpi) *hDpi = 72;
    if (vDpi) *vDpi = 72;
    PlainFileReader file(path);
    if (!file.isOpen()) return nullptr;
    // The name's suffix tells the kind first, as for a file opened by name; the content decides otherwise.
    const size_t dot = path.rfind('.');
    // A dot followed by a slash belongs to a directory: "a.b/photo" gives no suffix, while
    // "a/Photo.PNG" gives "png".
    const QByteArray suffix = dot == std::string::npos || path.find('/', dot) != std::string::npos
                                  ? QByteArray()
                                  : QByteArray::fromStdString(path.substr(dot + 1)).toLower();
    QImageReader reader(file.device(), suffix);
    const QImage image = reader.read();
    if (image.isNull()) return nullptr;
    const int dx = image.dotsPerMeterX(), dy = image.dotsPerMeterY();
    // Both directions must be declared, or 72 stands for both. Dots per metre become rounded dots
    // per inch: 11811 * 0.0254 is 299.9994, which gives 300.
    if (dx > 0 && dy > 0) {
        if (hDpi) *hDpi = int(dx * 0.0254 + 0.5);
        if (vDpi) *vDpi = int(dy * 0.0254 + 0.5);
    }
    return PixelMapOfImage(image);
}

}  // namespace plat
