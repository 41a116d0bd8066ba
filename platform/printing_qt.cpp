// Printing over Qt's print support, the print module: QPrinter (a printer through CUPS, or PDF), QPageSetupDialog,
// QPrintDialog. The program loads it at its first printer, dialog or job (platform/printing.cpp), not at its start.
#include "platform/printing.h"
#include "platform/printing_internal.h"

#include "platform/files.h"
#include "platform/graphics_internal.h"
#include "platform/modules.h"
#include "platform/pdfplace_internal.h"
#include "platform/richtext_internal.h"
#include "platform/system.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

#include "platform/windows_internal.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace plat {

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

QPageLayout layoutOf(const PageFormat& f) {
    const QPageSize size(QSizeF(f.widthPt, f.heightPt), QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, f.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(f.marginLeftPt, f.marginTopPt, f.marginRightPt, f.marginBottomPt),
                       QPageLayout::Point);
}

// Typing in a list of names picks the name typed whole before any longer one: "A3" is A3, not the next name that
// starts with it after the current one ("A3 Extra" after A4). Other typing keeps the toolkit's search.
class ExactNamePick : public QObject {
public:
    explicit ExactNamePick(QComboBox* combo) : QObject(combo), combo_(combo) {
        combo->installEventFilter(this);
        combo->view()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            typed_.clear();
            return false;
        }
        if (!clock_.isValid() || clock_.elapsed() > QApplication::keyboardInputInterval()) typed_.clear();
        clock_.restart();
        typed_ += text;
        const int at = combo_->findText(typed_, Qt::MatchFixedString);
        if (at < 0) return false;
        QAbstractItemView* view = combo_->view();
        if (watched == view) view->setCurrentIndex(combo_->model()->index(at, combo_->modelColumn()));
        else combo_->setCurrentIndex(at);
        return true;
    }

private:
    QComboBox* combo_;
    QString typed_;
    QElapsedTimer clock_;
};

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

std::vector<std::string> printerNames() {
    std::vector<std::string> names;
    const QString def = QPrinterInfo::defaultPrinterName();
    if (!def.isEmpty()) names.push_back(def.toStdString());
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        if (n != def) names.push_back(n.toStdString());
    return names;
}

std::vector<std::string> printerPapers(const std::string& printer) {
    QPrinterInfo info = printer.empty() ? QPrinterInfo::defaultPrinter()
                                        : QPrinterInfo::printerInfo(QString::fromStdString(printer));
    std::vector<std::string> papers;
    if (info.isNull()) return papers;
    for (const QPageSize& s : info.supportedPageSizes()) papers.push_back(s.key().toStdString());
    return papers;
}

bool pageSetupDialog(PageFormat* f) {
    QPrinter printer(QPrinter::HighResolution);
    applyPrinter(printer, *f, nullptr);
    QPageSetupDialog dialog(&printer, OwnerWidgetFor(WindowClass::Alert, nullptr));
    for (QComboBox* combo : dialog.findChildren<QComboBox*>())
        if (!combo->isEditable()) new ExactNamePick(combo);
    if (!RunToolkitDialog(dialog)) return false;
    formatFromLayout(printer.pageLayout(), f);
    return true;
}

bool printDialog(PrintSettings* s, const PageFormat& f) {
    QPrinter printer(QPrinter::HighResolution);
    applyPrinter(printer, f, s);
    // Without a printer the dialog still offers printing to a PDF file: the one the settings propose, else one in the
    // documents folder.
    if (printerNames().empty()) {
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

std::vector<PrintJob*> g_pdfJobs;  // the jobs that print to a PDF file, while they run

QImage markOf(uint32_t number) {
    QImage mark(4, 1, QImage::Format_RGB32);
    mark.setPixel(0, 0, qRgb(kMarkFirst[0], kMarkFirst[1], kMarkFirst[2]));
    mark.setPixel(1, 0, qRgb(int(number >> 16) & 0xFF, int(number >> 8) & 0xFF, int(number) & 0xFF));
    mark.setPixel(2, 0, qRgb(kMarkThird[0], kMarkThird[1], kMarkThird[2]));
    mark.setPixel(3, 0, qRgb(kMarkLast[0], kMarkLast[1], kMarkLast[2]));
    return mark;
}

bool placePdfPage(QPainter* painter, const std::string& path, int page, const QRectF& target) {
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

PrintJob* beginJob(const PageFormat& f, const PrintSettings& s, int* status) {
    if (status) *status = 0;
    if (s.destination == PrintDestination::Printer && printerNames().empty()) {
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

bool beginVectorPage(PrintJob* job, int width, int height) {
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

Context* beginPageContext(PrintJob* job) {
    if (!job || !job->onPage) return nullptr;
    return BeginContextOnPainter(&job->painter);
}

bool endVectorPage(PrintJob* job) {
    if (!job || !job->onPage) return false;
    job->painter.restore();
    job->onPage = false;
    return true;
}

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

int richTextPageCount(const PageFormat& f, const std::vector<RichSpan>& spans, const RichPictures& pictures) {
    // Laid out as a PDF job of the format lays it out.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    applyPrinter(printer, f, nullptr);
    QTextDocument doc;
    layOutRichText(doc, printer, spans, pictures);
    return std::max(1, doc.pageCount());
}

bool printRichText(PrintJob* job, const std::vector<RichSpan>& spans, const RichPictures& pictures, int first,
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

// A PDF cut short on a disk without a free block was cut by the full disk.
int16_t cutShortReason(const std::string& path) {
    const size_t slash = path.rfind('/');
    struct statvfs vfs;
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return ::statvfs(folder.c_str(), &vfs) == 0 && vfs.f_bavail == 0 ? kErrDiskFull : kErrIO;
}

bool endJob(PrintJob* job, int16_t* reason) {
    if (!job) return false;
    if (job->onPage) endVectorPage(job);
    g_pdfJobs.erase(std::remove(g_pdfJobs.begin(), g_pdfJobs.end(), job), g_pdfJobs.end());
    bool ok = !job->failed && job->painter.end();
    if (ok && !job->placed.empty()) ok = PlaceMarkedPdfPages(job->temp, job->placed);
    if (!job->temp.empty()) {
        int16_t err = kErrNone;
        const FileHandle written = ok ? FileOpen(job->temp, OpenMode::Read, &err) : 0;
        const bool whole = written && wholePdf(written);
        const int16_t cut = written && !whole ? cutShortReason(job->temp) : kErrNone;
        if (written) ok = FinishSafeSave(written, job->temp, job->target, whole, &err);
        else FileDelete(job->temp), ok = false;
        if (!ok && reason) *reason = cut != kErrNone ? cut : err != kErrNone ? err : kErrIO;
    }
    delete job;
    return ok;
}

const PrintModuleTable kTable = {printerNames,  printerPapers,      pageSetupDialog, printDialog,
                                  beginJob,      beginVectorPage,    beginPageContext, endVectorPage,
                                  richTextPageCount, printRichText, endJob,          placePdfPage};

}  // namespace

}  // namespace plat

VORNIK_MODULE_ENTRY(print, plat::PrintModuleTable) { return &plat::kTable; }
