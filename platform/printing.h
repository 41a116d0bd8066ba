// Printing: the page format (paper, orientation, margins, resolution) and the print settings (destination,
// pages, copies) as plain records with a persistent byte form; the page set-up and print dialogs; print jobs
// whose pages are pixel maps drawn at the job's resolution onto a printer or into a PDF file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/richtext.h"

namespace plat {

struct PageFormat {
    std::string paperId = "A4";           // the paper's identifier ("A4", "Letter", ...), "Custom" for a size
    double widthPt = 595.2756, heightPt = 841.8898;  // paper size in points, portrait
    bool landscape = false;
    double marginLeftPt = 18, marginTopPt = 18, marginRightPt = 18, marginBottomPt = 18;
    double hRes = 300, vRes = 300;        // dots per inch of the job
};

enum class PrintDestination : int32_t { Printer = 0, File = 1 };

struct PrintSettings {
    PrintDestination destination = PrintDestination::Printer;
    std::string printer;                  // empty: the default printer
    std::string outputFile;               // the PDF file of a file destination
    int32_t firstPage = 1, lastPage = 1, minPage = 1, maxPage = 1;
    int32_t copies = 1;
    std::string jobName;
};

// The printers of the system; the default one first. Empty when none is installed.
std::vector<std::string> PrinterNames();
// The paper identifiers of a printer (empty name: the default printer).
std::vector<std::string> PrinterPapers(const std::string& printer);
// A page format on the paper of the given identifier (A4, Letter, Legal, A3 and the other standard sizes).
bool PageFormatForPaper(const std::string& paperId, PageFormat* out);

// The paper and the printable page in device pixels at the format's resolution: {left, top, right, bottom}.
void PageFormatPaperRect(const PageFormat& f, double out[4]);
void PageFormatPageRect(const PageFormat& f, double out[4]);

// Persistent forms: a versioned record; anything else (a form of another program) is refused.
std::vector<uint8_t> FlattenPageFormat(const PageFormat& f);
bool UnflattenPageFormat(const uint8_t* data, size_t size, PageFormat* out);
std::vector<uint8_t> FlattenPrintSettings(const PrintSettings& s);
bool UnflattenPrintSettings(const uint8_t* data, size_t size, PrintSettings* out);

// The dialogs: true when the user accepted (the record then holds the choices). Tests answer them through the
// responders instead (an empty function removes one).
bool RunPageSetupDialog(PageFormat* f);
bool RunPrintDialog(PrintSettings* s, const PageFormat& f);
void SetPageSetupResponder(std::function<bool(PageFormat&)> responder);
void SetPrintDialogResponder(std::function<bool(PrintSettings&)> responder);

// A job: begun on a format and settings (a status other than 0 and null when the destination cannot be opened),
// its pages given one by one as pixel maps covering the printable page, then ended.
struct PrintJob;
PrintJob* BeginPrintJob(const PageFormat& f, const PrintSettings& s, int* status);
// Vector pages: a page begun at its size in pixels of the job's resolution (the printable page), drawn through
// any number of contexts one after the other (origin at the page's top-left corner, y downward), then ended.
// Lines, fills and text stay what they are in a PDF: a sheet printed large stays sharp when zoomed. The contexts
// draw straight onto the printer: the page observer does not see vector pages by itself; whoever draws one shows
// it the same drawing in pixels (ObservePrintedPage) while PrintPagesObserved holds.
bool BeginVectorPage(PrintJob* job, int width, int height);
Context* BeginPageContext(PrintJob* job);  // null outside a vector page
bool EndVectorPage(PrintJob* job);
bool PrintPagesObserved();
void ObservePrintedPage(const PixelMap* page);
// Styled text laid out over the printable page of a format, page after page: a span whose key is among `pictures`
// stands for that picture (image bytes the desktop reads: PNG, JPEG...), each pixel a point, in place of its text.
// RichTextPageCount tells how many pages the text fills (at least 1), for the print dialog's page range;
// PrintRichText prints pages first to last of them (1-based, clamped to the text's pages) as pages of the job, the
// text staying text in a PDF (the page observer does not see these pages). False when a page could not be begun.
int RichTextPageCount(const PageFormat& f, const std::vector<RichSpan>& spans, const RichPictures& pictures);
bool PrintRichText(PrintJob* job, const std::vector<RichSpan>& spans, const RichPictures& pictures, int first,
                   int last);
// Ends the job (the file is complete, or the job is sent to the printer); false when it failed, with the reason in
// `err` when the job's file could not be written.
bool EndPrintJob(PrintJob* job, int16_t* err = nullptr);
// Tests see each page's pixels as it is printed (an empty function removes the observer).
void SetPrintPageObserver(std::function<void(const PixelMap*)> observer);

// Opens a finished file (the PDF of a job) in the desktop's viewer; false when no viewer could be started. Tests
// see the path through the responder instead (an empty function removes it).
bool ShowInViewer(const std::string& path);
void SetViewerResponder(std::function<bool(const std::string&)> responder);

}  // namespace plat
