// Printing over Qt's print support: QPrinter (a printer through CUPS, or PDF), QPageSetupDialog, QPrintDialog.
#include "platform/printing.h"


#include "platform/files.h"
#include "platform/graphics_internal.h"
#include "platform/pdfplace_internal.h"
#include "platform/richtext_internal.h"
#include "platform/system.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QUrl>

#include "platform/windows_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

namespace {

std::function<bool(PageFormat&)> g_pageSetupResponder;
std::function<bool(PrintSettings&)> g_printResponder;
std::function<void(const PixelMap*)> g_pageObserver;
std::function<bool(const std::string&)> g_viewerResponder;

QPageLayout layoutOf(const PageFormat& f) {
    const QPageSize size(QSizeF(f.widthPt, f.heightPt), QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, f.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(f.marginLeftPt, f.marginTopPt, f.marginRightPt, f.marginBottomPt),
                       QPageLayout::Point);
}

void formatFromLayout(const QPageLayout& l, PageFormat* f) {
    const QSizeF s = l.pageSize().size(QPageSize::Point);
    f->widthPt = s.width(), f->heightPt = s.height();
    f->landscape = l.orientation() == QPageLayout::Landscape;
    const QMarginsF m = l.margins(QPageLayout::Point);
    f->marginLeftPt = m.left(), f->marginTopPt = m.top(), f->marginRightPt = m.right(), f->marginBottomPt = m.bottom();
    const QString key = l.pageSize().key();
    f->paperId = l.pageSize().id() == QPageSize::Custom ? "Custom" : key.toStdString();
}

void applyPrinter(QPrinter& p, const PageFormat& f, const PrintSettings* s) {
    if (s && s->destination == PrintDestination::File) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromStdString(s->outputFile));
    } else if (s && !s->printer.empty()) {
        p.setPrinterName(QString::fromStdString(s->printer));
    }
    p.setResolution(int(std::lround(f.hRes)));
    p.setPageLayout(layoutOf(f));
    p.setFullPage(false);
    if (s) {
        p.setCopyCount(std::max(1, int(s->copies)));
        p.setFromTo(0, 0);
        if (!s->jobName.empty()) p.setDocName(QString::fromStdString(s->jobName));
    }
}

// The byte form: "VRPF" or "VRPS", a version byte, then fields as length-prefixed strings and 8-byte numbers.
struct Writer {
    std::vector<uint8_t> out;
    void tag(const char* t) { out.insert(out.end(), t, t + 4), out.push_back(1); }
    void str(const std::string& s) {
        num(double(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    void num(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 7; i >= 0; --i) out.push_back(uint8_t(bits >> (8 * i)));
    }
};

struct Reader {
    const uint8_t* p;
    size_t n, at = 0;
    bool tag(const char* t) {
        if (n < 5 || std::memcmp(p, t, 4) != 0 || p[4] != 1) return false;
        at = 5;
        return true;
    }
    bool num(double* v) {
        if (n - at < 8) return false;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = (bits << 8) | p[at + i];
        at += 8;
        std::memcpy(v, &bits, 8);
        return std::isfinite(*v);
    }
    bool str(std::string* s) {
        double len;
        if (!num(&len) || len < 0 || len > 4096 || double(n - at) < len) return false;
        s->assign(reinterpret_cast<const char*>(p + at), size_t(len));
        at += size_t(len);
        return true;
    }
};

}  // namespace

std::vector<std::string> PrinterNames() {
    std::vector<std::string> names;
    const QString def = QPrinterInfo::defaultPrinterName();
    if (!def.isEmpty()) names.push_back(def.toStdString());
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        if (n != def) names.push_back(n.toStdString());
    return names;
}

std::vector<std::string> PrinterPapers(const std::string& printer) {
    QPrinterInfo info = printer.empty() ? QPrinterInfo::defaultPrinter()
                                        : QPrinterInfo::printerInfo(QString::fromStdString(printer));
    std::vector<std::string> papers;
    if (info.isNull()) return papers;
    for (const QPageSize& s : info.supportedPageSizes()) papers.push_back(s.key().toStdString());
    return papers;
}

bool PageFormatForPaper(const std::string& paperId, PageFormat* out) {
    if (!out) return false;
    for (int id = 0; id < QPageSize::LastPageSize; ++id) {
        const QPageSize s(static_cast<QPageSize::PageSizeId>(id));
        if (!s.isValid() || s.key().compare(QString::fromStdString(paperId), Qt::CaseInsensitive) != 0) continue;
        const QSizeF pt = s.size(QPageSize::Point);
        out->paperId = s.key().toStdString();
        out->widthPt = pt.width(), out->heightPt = pt.height();
        return true;
    }
    return false;
}

void PageFormatPaperRect(const PageFormat& f, double out[4]) {
    const double w = f.landscape ? f.heightPt : f.widthPt, h = f.landscape ? f.widthPt : f.heightPt;
    out[0] = 0, out[1] = 0, out[2] = w * f.hRes / 72.0, out[3] = h * f.vRes / 72.0;
}

void PageFormatPageRect(const PageFormat& f, double out[4]) {
    double paper[4];
    PageFormatPaperRect(f, paper);
    out[0] = f.marginLeftPt * f.hRes / 72.0;
    out[1] = f.marginTopPt * f.vRes / 72.0;
    out[2] = paper[2] - f.marginRightPt * f.hRes / 72.0;
    out[3] = paper[3] - f.marginBottomPt * f.vRes / 72.0;
}

std::vector<uint8_t> FlattenPageFormat(const PageFormat& f) {
    Writer w;
    w.tag("VRPF");
    w.str(f.paperId);
    for (double v : {f.widthPt, f.heightPt, f.landscape ? 1.0 : 0.0, f.marginLeftPt, f.marginTopPt, f.marginRightPt,
                     f.marginBottomPt, f.hRes, f.vRes})
        w.num(v);
    return w.out;
}

bool UnflattenPageFormat(const uint8_t* data, size_t size, PageFormat* out) {
    if (!data || !out) return false;
    Reader r{data, size};
    PageFormat f;
    double land = 0;
    if (!r.tag("VRPF") || !r.str(&f.paperId)) return false;
    for (double* v : {&f.widthPt, &f.heightPt, &land, &f.marginLeftPt, &f.marginTopPt, &f.marginRightPt,
                      &f.marginBottomPt, &f.hRes, &f.vRes})
        if (!r.num(v)) return false;
    if (f.widthPt <= 0 || f.heightPt <= 0 || f.hRes < 1 || f.vRes < 1) return false;
    f.landscape = land != 0;
    *out = f;
    return true;
}

std::vector<uint8_t> FlattenPrintSettings(const PrintSettings& s) {
    Writer w;
    w.tag("VRPS");
    w.str(s.printer);
    w.str(s.outputFile);
    w.str(s.jobName);
    for (double v : {double(int(s.destination)), double(s.firstPage), double(s.lastPage), double(s.minPage),
                     double(s.maxPage), double(s.copies)})
        w.num(v);
    return w.out;
}

bool UnflattenPrintSettings(const uint8_t* data, size_t size, PrintSettings* out) {
    if (!data || !out) return false;
    Reader r{data, size};
    PrintSettings s;
    double v[6];
    if (!r.tag("VRPS") || !r.str(&s.printer) || !r.str(&s.outputFile) || !r.str(&s.jobName)) return false;
    for (double& x : v)
        if (!r.num(&x) || std::fabs(x) > 1e9) return false;
    s.destination = v[0] == 1 ? PrintDestination::File : PrintDestination::Printer;
    s.firstPage = int32_t(v[1]), s.lastPage = int32_t(v[2]), s.minPage = int32_t(v[3]), s.maxPage = int32_t(v[4]);
    s.copies = int32_t(v[5]);
    *out = s;
    return true;
}

void SetPrintPageObserver(std::function<void(const PixelMap*)> observer) { g_pageObserver = std::move(observer); }

void SetViewerResponder(std::function<bool(const std::string&)> responder) { g_viewerResponder = std::move(responder); }

bool ShowInViewer(const std::string& path) {
    if (g_viewerResponder) return g_viewerResponder(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void SetPageSetupResponder(std::function<bool(PageFormat&)> responder) { g_pageSetupResponder = std::move(responder); }
void SetPrintDialogResponder(std::function<bool(PrintSettings&)> responder) { g_printResponder = std::move(responder); }

bool RunPageSetupDialog(PageFormat* f) {
    if (!f) return false;
    if (g_pageSetupResponder) {
        PageFormat copy = *f;
        if (!g_pageSetupResponder(copy)) return false;
        *f = copy;
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    applyPrinter(printer, *f, nullptr);
    QPageSetupDialog dialog(&printer, OwnerWidgetFor(WindowClass::Alert, nullptr));
    if (!RunToolkitDialog(dialog)) return false;
    formatFromLayout(printer.pageLayout(), f);
    return true;
}

bool RunPrintDialog(PrintSettings* s, const PageFormat& f) {
    if (!s) return false;
    if (g_printResponder) {
        PrintSettings copy = *s;
        if (!g_printResponder(copy)) return false;
        *s = copy;
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    applyPrinter(printer, f, s);
    // Without a printer the dialog still offers printing to a PDF file: the one the settings propose, else one in the
    // documents folder.
    if (PrinterNames().empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(s->outputFile.empty()
                                      ? QDir(QString::fromStdString(DocumentsFolder())).filePath("MyViewPDF.pdf")
                                      : QString::fromStdString(s->outputFile));
    }
    QPrintDialog dialog(&printer, OwnerWidgetFor(WindowClass::Alert, nullptr));
    dialog.setWindowTitle("Print");  // the job's name goes to the printer, not into the title bar
    dialog.setMinMax(s->minPage, std::max(s->minPage, s->maxPage));
    printer.setFromTo(s->firstPage, s->lastPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, s->maxPage > 1);
    if (!RunToolkitDialog(dialog)) return false;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        s->destination = PrintDestination::File;
        // A bare name typed in goes into the documents folder, not wherever the program was started from.
        s->outputFile = QDir(QString::fromStdString(DocumentsFolder())).absoluteFilePath(printer.outputFileName()).toStdString();
    } else {
        s->destination = PrintDestination::Printer;
        s->printer = printer.printerName().toStdString();
    }
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        s->firstPage = printer.fromPage();
        s->lastPage = printer.toPage();
    } else {
        s->firstPage = s->minPage;
        s->lastPage = s->maxPage;
    }
    s->copies = printer.copyCount();
    return true;
}

namespace {

// A PDF written whole ends with its end-of-file mark: a write that failed on the way (a full disk) leaves none.
bool wholePdf(FileHandle h) {
    const int64_t size = FileSize(h);
    char tail[32] = {};
    const size_t want = size_t(std::min<int64_t>(size, int64_t(sizeof tail)));
    int16_t err = kErrNone;
    size_t got = 0;
    bool atEnd = false;
    if (size < 8 || FileSeek(h, size - int64_t(want), SeekFrom::Start, &err) < 0 ||
        !FileRead(h, tail, want, &got, &atEnd, &err) || got != want)
        return false;
    return std::string(tail, want).find("%%EOF") != std::string::npos;
}

}  // namespace

struct PrintJob {
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    PageFormat format;
    int pages = 0;
    bool failed = false;
    bool onPage = false;  // a vector page is being drawn
    // Printing to a file writes beside it; the file is replaced once the job has ended whole.
    std::string temp, target;
    // The PDF pages placed on the job's pages, by the number their marks carry (their index).
    std::vector<PlacedPdfPage> placed;
};

namespace {

std::vector<PrintJob*> g_pdfJobs;  // the jobs that print to a PDF file, while they run

QImage markOf(uint32_t number) {
    QImage mark(4, 1, QImage::Format_RGB32);
    mark.setPixel(0, 0, qRgb(kMarkFirst[0], kMarkFirst[1], kMarkFirst[2]));
    mark.setPixel(1, 0, qRgb(int(number >> 16) & 0xFF, int(number >> 8) & 0xFF, int(number) & 0xFF));
    mark.setPixel(2, 0, qRgb(kMarkThird[0], kMarkThird[1], kMarkThird[2]));
    mark.setPixel(3, 0, qRgb(kMarkLast[0], kMarkLast[1], kMarkLast[2]));
    return mark;
}

}  // namespace

bool PlacePdfPageInPrintJob(QPainter* painter, const std::string& path, int page, const QRectF& target) {
    if (!painter || path.empty() || page < 1) return false;
    PrintJob* job = nullptr;
    for (PrintJob* j : g_pdfJobs)
        if (&j->painter == painter) job = j;
    if (!job || job->placed.size() >= 0xFFFFFF) return false;
    const QImage mark = markOf(uint32_t(job->placed.size()));
    job->placed.push_back({path, page});
    painter->save();
    painter->setRenderHint(QPainter::LosslessImageRendering, true);
    painter->drawImage(target, mark);
    painter->restore();
    return true;
}

PrintJob* BeginPrintJob(const PageFormat& f, const PrintSettings& s, int* status) {
    if (status) *status = 0;
    if (s.destination == PrintDestination::Printer && PrinterNames().empty()) {
        if (status) *status = -30871;  // no printer to print to
        return nullptr;
    }
    if (s.destination == PrintDestination::File && s.outputFile.empty()) {
        if (status) *status = -43;
        return nullptr;
    }
    auto job = std::make_unique<PrintJob>();
    job->format = f;
    applyPrinter(job->printer, f, &s);
    if (s.destination == PrintDestination::File) {
        int16_t err = kErrNone;
        const FileHandle beside = FileCreateBeside(s.outputFile, &job->temp, &err);
        if (!beside) {
            if (status) *status = err;
            return nullptr;
        }
        FileClose(beside);
        job->target = s.outputFile;
        job->printer.setOutputFileName(QString::fromStdString(job->temp));
    }
    if (!job->painter.begin(&job->printer)) {
        if (!job->temp.empty()) FileDelete(job->temp);
        if (status) *status = -30870;
        return nullptr;
    }
    if (!job->temp.empty() && job->printer.outputFormat() == QPrinter::PdfFormat) g_pdfJobs.push_back(job.get());
    return job.release();
}

bool BeginVectorPage(PrintJob* job, int width, int height) {
    if (!job || job->failed || job->onPage || width < 1 || height < 1) return false;
    if (job->pages > 0 && !job->printer.newPage()) return job->failed = true, false;
    ++job->pages;
    job->onPage = true;
    job->painter.save();
    // Job pixels onto the printer's own resolution, clipped to the printable page.
    job->painter.scale(job->printer.resolution() / job->format.hRes, job->printer.resolution() / job->format.vRes);
    job->painter.setClipRect(QRectF(0, 0, width, height));
    return true;
}

Context* BeginPageContext(PrintJob* job) {
    if (!job || !job->onPage) return nullptr;
    return BeginContextOnPainter(&job->painter);
}

bool EndVectorPage(PrintJob* job) {
    if (!job || !job->onPage) return false;
    job->painter.restore();
    job->onPage = false;
    return true;
}

namespace {

// The text laid out on a printer's printable page, in its device pixels (the points of its fonts at its resolution).
QSizeF layOutRichText(QTextDocument& doc, QPrinter& printer, const std::vector<RichSpan>& spans,
                      const RichPictures& pictures) {
    doc.documentLayout()->setPaintDevice(&printer);
    doc.setDocumentMargin(0);
    FillRichDocument(&doc, spans, pictures, printer.resolution() / 72.0);
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    doc.setPageSize(page);
    return page;
}

}  // namespace

int RichTextPageCount(const PageFormat& f, const std::vector<RichSpan>& spans, const RichPictures& pictures) {
    // Laid out as a PDF job of the format lays it out.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    applyPrinter(printer, f, nullptr);
    QTextDocument doc;
    layOutRichText(doc, printer, spans, pictures);
    return std::max(1, doc.pageCount());
}

bool PrintRichText(PrintJob* job, const std::vector<RichSpan>& spans, const RichPictures& pictures, int first,
                   int last) {
    if (!job || job->failed || job->onPage) return false;
    QTextDocument doc;
    const QSizeF page = layOutRichText(doc, job->printer, spans, pictures);
    const int pages = std::max(1, doc.pageCount());
    first = std::clamp(first, 1, pages), last = std::clamp(last, first, pages);
    for (int p = first; p <= last; ++p) {
        if (job->pages > 0 && !job->printer.newPage()) return job->failed = true, false;
        ++job->pages;
        const QRectF shown(0, (p - 1) * page.height(), page.width(), page.height());
        job->painter.save();
        job->painter.translate(0, -shown.top());
        job->painter.setClipRect(shown);
        QAbstractTextDocumentLayout::PaintContext context;
        // The lines of the pages before and after (touching the page's edges) are left out, not only hidden: a
        // PDF would keep their text.
        context.clip = shown.adjusted(0, 0.5, 0, -0.5);
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&job->painter, context);
        job->painter.restore();
    }
    return true;
}

bool PrintPagesObserved() { return bool(g_pageObserver); }

void ObservePrintedPage(const PixelMap* page) {
    if (g_pageObserver && page) g_pageObserver(page);
}

bool EndPrintJob(PrintJob* job) {
    if (!job) return false;
    if (job->onPage) EndVectorPage(job);
    g_pdfJobs.erase(std::remove(g_pdfJobs.begin(), g_pdfJobs.end(), job), g_pdfJobs.end());
    bool ok = !job->failed && job->painter.end();
    if (ok && !job->placed.empty()) ok = PlaceMarkedPdfPages(job->temp, job->placed);
    if (!job->temp.empty()) {
        int16_t err = kErrNone;
        const FileHandle written = ok ? FileOpen(job->temp, OpenMode::Read, &err) : 0;
        if (written) ok = FinishSafeSave(written, job->temp, job->target, wholePdf(written), &err);
        else FileDelete(job->temp), ok = false;
    }
    delete job;
    return ok;
}

}  // namespace plat
