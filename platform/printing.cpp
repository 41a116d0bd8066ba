// Printing: the page format and print settings records and their byte forms, the responders that answer the dialogs
// in tests; the rest is in the print module (platform/printing_qt.cpp, Qt's print support), loaded at its first use.
#include "platform/printing.h"
#include "platform/printing_internal.h"

#include "platform/graphics_internal.h"
#include "platform/modules.h"

#include <QDesktopServices>
#include <QPageSize>
#include <QSizeF>
#include <QUrl>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace plat {

namespace {

// Turns page formats and print settings into bytes and back, works out paper and page rectangles,
// and passes dialogs and jobs to the print module through its table of function pointers. Calls
// that can come first load the module; calls that carry a job or painter only look up the one
// already loaded. The functions held here are shared by the whole process: a responder that is set
// answers in place of the module or the desktop. When the module is absent, calls fall back to an
// empty list, false, null or a count of one page.
std::function<bool(PageFormat&)> g_pageSetupResponder;
std::function<bool(PrintSettings&)> g_printResponder;
std::function<void(const PixelMap*)> g_pageObserver;
std::function<bool(const std::string&)> g_viewerResponder;

const PrintModuleTable* printModule() { return Module<PrintModuleTable>("print"); }

// A job exists only where the module is loaded.
const PrintModuleTable* jobModule(const PrintJob* job) { return job ? LoadedModule<PrintModuleTable>("print") : nullptr; }

// The byte form: "VRPF" or "VRPS", a version byte, then fields as length-prefixed strings and 8-byte numbers.
struct Writer {
    std::vector<uint8_t> out;
    // Copies four characters without the terminating zero; the 1 after them is the version that
    // Reader::tag insists on.
    void tag(const char* t) { out.insert(out.end(), t, t + 4), out.push_back(1); }
    // The length goes out as a number like the others, so "A4" takes 10 bytes: eight for 2.0, then
    // the two characters.
    void str(const std::string& s) {
        num(double(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    // The double's bits go out highest byte first by shifting, so the form does not depend on the
    // machine's byte order: 1.0 becomes 3F F0 and six zero bytes.
    void num(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 7; i >= 0; --i) out.push_back(uint8_t(bits >> (8 * i)));
    }
};

// Walks bytes it does not own, so they must outlive it. `at` never passes `n`, because each step
// checks what is left before advancing; the unsigned `n - at` therefore cannot wrap.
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
        // Infinity and NaN are refused here, so callers can compare and convert the value without
        // testing for them.
        return std::isfinite(*v);
    }
    bool str(std::string* s) {
        double len;
        // The length is checked as a double before it is converted: a negative one, one over 4096
        // or one beyond the remaining bytes is refused before anything is copied.
        if (!num(&len) || len < 0 || len > 4096 || double(n - at) < len) return false;
        s->assign(reinterpret_cast<const char*>(p + at), size_t(len));
        at += size_t(len);
        return true;
    }
};

}  // namespace

std::vector<std::string> PrinterNames() {
    const PrintModuleTable* m = printModule();
    return m ? m->printerNames() : std::vector<std::string>{};
}

std::vector<std::string> PrinterPapers(const std::string& printer) {
    const PrintModuleTable* m = printModule();
    return m ? m->printerPapers(printer) : std::vector<std::string>{};
}

// Sets only the paper's identifier and size; orientation, margins and resolution stay as the
// caller had them. An unknown identifier leaves the whole record alone.
bool PageFormatForPaper(const std::string& paperId, PageFormat* out) {
    if (!out) return false;
    for (int id = 0; id < QPageSize::LastPageSize; ++id) {
        const QPageSize s(static_cast<QPageSize::PageSizeId>(id));
        if (!s.isValid() || s.key().compare(QString::fromStdString(paperId), Qt::CaseInsensitive) != 0) continue;
        const QSizeF pt = s.size(QPageSize::Point);
        // Stores Qt's own spelling of the key, so "a4" is recorded as "A4".
        out->paperId = s.key().toStdString();
        out->widthPt = pt.width(), out->heightPt = pt.height();
        return true;
    }
    return false;
}

void PageFormatPaperRect(const PageFormat& f, double out[4]) {
    // Sizes are kept as portrait, so landscape swaps them here. A4 at 300 dots per inch is about
    // 2480 x 3508 pixels, and 3508 x 2480 in landscape.
    const double w = f.landscape ? f.heightPt : f.widthPt, h = f.landscape ? f.widthPt : f.heightPt;
    out[0] = 0, out[1] = 0, out[2] = w * f.hRes / 72.0, out[3] = h * f.vRes / 72.0;
}

void PageFormatPageRect(const PageFormat& f, double out[4]) {
    double paper[4];
    PageFormatPaperRect(f, paper);
    // Margins belong to the sides of the page as it is turned and are not swapped: 18 points at
    // 300 dots per inch put the left edge at 75 pixels.
    out[0] = f.marginLeftPt * f.hRes / 72.0;
    out[1] = f.marginTopPt * f.vRes / 72.0;
    out[2] = paper[2] - f.marginRightPt * f.hRes / 72.0;
    out[3] = paper[3] - f.marginBottomPt * f.vRes / 72.0;
}

std::vector<uint8_t> FlattenPageFormat(const PageFormat& f) {
    Writer w;
    w.tag("VRPF");
    w.str(f.paperId);
    // The order is the format: UnflattenPageFormat reads the same nine numbers in the same
    // sequence, so a change here needs the same change there.
    for (double v : {f.widthPt, f.heightPt, f.landscape ? 1.0 : 0.0, f.marginLeftPt, f.marginTopPt, f.marginRightPt,
                     f.marginBottomPt, f.hRes, f.vRes})
        w.num(v);
    return w.out;
}

bool UnflattenPageFormat(const uint8_t* data, size_t size, PageFormat* out) {
    if (!data || !out) return false;
    Reader r{data, size};
    // Filled in a local record, so refused bytes leave `*out` as it was.
    PageFormat f;
    double land = 0;
    if (!r.tag("VRPF") || !r.str(&f.paperId)) return false;
    for (double* v : {&f.widthPt, &f.heightPt, &land, &f.marginLeftPt, &f.marginTopPt, &f.marginRightPt,
                      &f.marginBottomPt, &f.hRes, &f.vRes})
        if (!r.num(v)) return false;
    // A size must be positive and a resolution at least 1; the print module later divides by the
    // resolution when it scales a vector page.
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
    // Page numbers and copies travel as doubles, which hold any 32-bit integer exactly.
    // UnflattenPrintSettings takes them back by position, v[0] to v[5].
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
    // The bound of 1e9 keeps the conversions to int32_t below within range, since converting a
    // double that does not fit is undefined.
    for (double& x : v)
        if (!r.num(&x) || std::fabs(x) > 1e9) return false;
    // Any value other than 1 is read as a printer destination.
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
    // fromLocalFile takes the text as a file path, so a "#" or "%" in a name is not read as URL
    // syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void SetPageSetupResponder(std::function<bool(PageFormat&)> responder) { g_pageSetupResponder = std::move(responder); }
void SetPrintDialogResponder(std::function<bool(PrintSettings&)> responder) { g_printResponder = std::move(responder); }

bool RunPageSetupDialog(PageFormat* f) {
    if (!f) return false;
    if (g_pageSetupResponder) {
        // The responder works on a copy, so declining leaves the caller's format unchanged even if
        // it had already altered some fields.
        PageFormat copy = *f;
        if (!g_pageSetupResponder(copy)) return false;
        *f = copy;
        return true;
    }
    const PrintModuleTable* m = printModule();
    // The module writes to `*f` only after the dialog is accepted.
    return m && m->pageSetupDialog(f);
}

bool RunPrintDialog(PrintSettings* s, const PageFormat& f) {
    if (!s) return false;
    if (g_printResponder) {
        PrintSettings copy = *s;
        if (!g_printResponder(copy)) return false;
        *s = copy;
        return true;
    }
    const PrintModuleTable* m = printModule();
    return m && m->printDialog(s, f);
}

// The job returned belongs to the caller until EndPrintJob. `status` may be null; it is cleared
// first, so an old error does not survive a successful start.
PrintJob* BeginPrintJob(const PageFormat& f, const PrintSettings& s, int* status) {
    if (status) *status = 0;
    const PrintModuleTable* m = printModule();
    if (!m) {
        if (status) *status = -30870;  // the print support could not be loaded
        return nullptr;
    }
    return m->beginJob(f, s, status);
}

bool BeginVectorPage(PrintJob* job, int width, int height) {
    // A null job gives no module, so the call returns false without reaching the table.
    const PrintModuleTable* m = jobModule(job);
    return m && m->beginVectorPage(job, width, height);
}

Context* BeginPageContext(PrintJob* job) {
    const PrintModuleTable* m = jobModule(job);
    return m ? m->beginPageContext(job) : nullptr;
}

bool EndVectorPage(PrintJob* job) {
    const PrintModuleTable* m = jobModule(job);
    return m && m->endVectorPage(job);
}

int RichTextPageCount(const PageFormat& f, const std::vector<RichSpan>& spans, const RichPictures& pictures) {
    const PrintModuleTable* m = printModule();
    // One page without the module keeps the promised minimum, so a page range built from the count
    // is still valid.
    return m ? m->richTextPageCount(f, spans, pictures) : 1;
}

bool PrintRichText(PrintJob* job, const std::vector<RichSpan>& spans, const RichPictures& pictures, int first,
                   int last) {
    const PrintModuleTable* m = jobModule(job);
    return m && m->printRichText(job, spans, pictures, first, last);
}

bool PrintPagesObserved() { return bool(g_pageObserver); }

void ObservePrintedPage(const PixelMap* page) {
    // Does nothing for a null page, so an observer need not test for one.
    if (g_pageObserver && page) g_pageObserver(page);
}

// The module deletes the job whether or not it succeeds, so the pointer must not be used
// afterwards. With a null job, `err` is not written.
bool EndPrintJob(PrintJob* job, int16_t* err) {
    const PrintModuleTable* m = jobModule(job);
    return m && m->endJob(job, err);
}

// A painter of a print job exists only where the module is loaded.
bool PlacePdfPageInPrintJob(QPainter* painter, const std::string& path, int page, const QRectF& target) {
    const PrintModuleTable* m = LoadedModule<PrintModuleTable>("print");
    // The module finds the job by comparing the painter's address with those of its running PDF
    // jobs; a painter that belongs to none of them gives false, and nothing is drawn.
    return m && m->placePdfPage(painter, path, page, target);
}

}  // namespace plat
