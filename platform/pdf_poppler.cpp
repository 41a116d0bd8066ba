// The PDF module: PDF documents through poppler (platform/pdfdocs.h) and the placing of other files' pages on a
// printed PDF through qpdf (platform/pdfplace.cpp).
#include "platform/pdfdocs.h"
#include "platform/pdfdocs_internal.h"

#include <poppler-qt6.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/files_internal.h"
#include "platform/graphics_internal.h"
#include "platform/modules.h"

namespace plat {

struct PdfDocument {
    std::unique_ptr<PlainFileReader> file;  // read by the document as it draws: it outlives it
    std::unique_ptr<Poppler::Document> doc;
    std::string path;
};


namespace {

std::unique_ptr<Poppler::Page> pageOf(const PdfDocument* d, int page) {
    if (!d || !d->doc || page < 1 || page > d->doc->numPages()) return nullptr;
    return d->doc->page(page - 1);
}

PdfDocument* openDocument(const std::string& path) {
    auto file = std::make_unique<PlainFileReader>(path);
    if (!file->isOpen()) return nullptr;
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(file->device());
    if (!doc || doc->isLocked()) return nullptr;
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    auto* d = new PdfDocument;
    d->file = std::move(file);
    d->doc = std::move(doc);
    d->path = path;
    return d;
}

void release(PdfDocument* doc) { delete doc; }

int pageCount(const PdfDocument* doc) { return doc && doc->doc ? doc->doc->numPages() : 0; }

bool mediaBox(const PdfDocument* doc, int page, double* width, double* height) {
    std::unique_ptr<Poppler::Page> p = pageOf(doc, page);
    if (!p) return false;
    const QSizeF s = p->pageSizeF();
    if (width) *width = s.width();
    if (height) *height = s.height();
    return true;
}

bool cropBox(const PdfDocument* doc, int page, double* width, double* height) {
    // The renderer shows the crop box; its size is the page size it reports.
    return mediaBox(doc, page, width, height);
}

PixelMap* render(const PdfDocument* doc, int page, double dpi) {
    std::unique_ptr<Poppler::Page> p = pageOf(doc, page);
    if (!p || !(dpi > 0)) return nullptr;
    const QSizeF s = p->pageSizeF();
    const double w = std::floor(s.width() * dpi / 72.0), h = std::floor(s.height() * dpi / 72.0);
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return nullptr;
    doc->doc->setRenderBackend(Poppler::Document::SplashBackend);
    return PixelMapOfImage(p->renderToImage(dpi, dpi));
}

bool toPostScript(const std::string& pdf, const std::string& out) {
    PdfDocument* doc = openDocument(pdf);
    if (!doc) return false;
    const int pages = doc->doc->numPages();
    std::unique_ptr<Poppler::Page> first = pageOf(doc, 1);
    bool ok = false;
    if (pages >= 1 && first) {
        std::unique_ptr<Poppler::PSConverter> ps = doc->doc->psConverter();
        QList<int> list;
        for (int p = 1; p <= pages; ++p) list.append(p);
        const QSizeF size = first->pageSizeF();
        ps->setPageList(list);
        ps->setPaperWidth(int(std::lround(size.width())));
        ps->setPaperHeight(int(std::lround(size.height())));
        ps->setOutputFileName(QString::fromStdString(out));
        Poppler::PSConverter::PSOptions options = Poppler::PSConverter::Printing;
        if (pages == 1) options |= Poppler::PSConverter::PrintToEPS;
        ps->setPSOptions(options);
        ok = ps->convert();
    }
    release(doc);
    return ok;
}

bool draw(Context* c, const PdfDocument* doc, int page, const RectF& r) {
    std::unique_ptr<Poppler::Page> p = pageOf(doc, page);
    QPainter* painter = ContextPainter(c);
    if (!p || !painter) return false;
    const QSizeF s = p->pageSizeF();
    if (s.width() <= 0 || s.height() <= 0) return false;
    // Printed to a PDF file, the page goes in whole, as the file has it.
    if (PlacePdfPageInPrintJob(painter, doc->path, page, QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top)))
        return true;
    // The painter back end draws the page's own lines, fills and text, but sets the painter's world transform
    // absolutely: the destination goes into the view transform (window to viewport), which it leaves alone. The
    // page is rendered at 100 units a point so that the whole-number window keeps its precision.
    const QTransform t = painter->combinedTransform();
    if (std::abs(t.m12()) > 1e-9 || std::abs(t.m21()) > 1e-9) {
        // A turned page: drawn from pixels at the device's own scale.
        const double scale = std::hypot(t.m11(), t.m12()) * (r.right - r.left) / s.width();
        PixelMap* m = render(doc, page, std::clamp(scale * 72.0, 36.0, 600.0));
        if (!m) return false;
        DrawPixelMap(c, m, r, nullptr, true, 1);
        DisposePixelMap(m);
        return true;
    }
    const QRectF device = t.mapRect(QRectF(r.left, r.top, r.right - r.left, r.bottom - r.top));
    doc->doc->setRenderBackend(Poppler::Document::QPainterBackend);
    painter->save();
    painter->resetTransform();
    painter->setViewTransformEnabled(true);
    painter->setWindow(QRect(0, 0, int(std::lround(s.width() * 100)), int(std::lround(s.height() * 100))));
    painter->setViewport(device.toRect());
    const bool ok = p->renderToPainter(painter, 7200, 7200, -1, -1, -1, -1, Poppler::Page::Rotate0,
                                       Poppler::Page::NoPainterFlags);
    painter->restore();
    return ok;
}

const PdfModuleTable kTable = {openDocument, release, pageCount, mediaBox, cropBox, render, toPostScript, draw,
                                PlaceMarkedPages};

}  // namespace

}  // namespace plat

VORNIK_MODULE_ENTRY(pdf, plat::PdfModuleTable) { return &plat::kTable; }
