// The notebook: a dialog bar of two panes of styled text, the general pane (kept between runs in the support
// folder) and the project pane (stored in the document). It holds the user's notes and is the program's report
// log: reports fill the typing style of NoteBook, apply it and append text to the shown pane.
//
// The panes are the program's own text objects: UTF-16 text in runs of one style, each run optionally carrying a
// URL and a point-of-view link; a picture run is one unit of the text. While the bar exists each pane is shown in
// a rich-text view of the bar, which the pane refreshes after its changes and reads back after the user's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "windowing/window.h"

namespace plat {
struct Control;
}

// The style of a run of text (280 bytes as stored in notebook files, big-endian there).
struct CALEPIN_RUNSTYLE {
    unsigned char fontName[256];  // length-prefixed, Mac Roman
    int32_t fontSize;             // 16.16 fixed point
    uint16_t textColor[3];
    uint16_t backColor[3];        // not read; files carry zeros
    uint8_t bold, italic, underline, strikeThrough;
    uint8_t reserved[2];
    uint8_t hasURL;
    uint8_t hasPovLink;
};
static_assert(sizeof(CALEPIN_RUNSTYLE) == 280, "a notebook run style is 280 bytes");

// One run of a pane.
struct NBRUN {
    uint32_t start = 0, end = 0;  // UTF-16 positions
    bool picture = false;
    CALEPIN_RUNSTYLE style{};     // hasURL / hasPovLink follow url / pov
    std::string url;
    std::shared_ptr<const std::vector<uint8_t>> pov;  // a HYPERPOV block, host order
    std::shared_ptr<const std::vector<uint8_t>> pict; // picture data
};

// A pane's text object.
struct NBTEXT {
    std::u16string text;
    std::vector<NBRUN> runs;  // cover the text in order; an empty text has none
    uint32_t selStart = 0, selEnd = 0;
    NBRUN typing;             // the style (and links) that text typed at the caret takes
};

struct NOTEBOOKPANE {
    plat::Control* scrollView = nullptr;
    plat::Control* textView = nullptr;
    NBTEXT* text = nullptr;
    uint16_t backColor[3] = {0, 0, 0};
    uint8_t locked = 0;
};

struct NOTEBOOK {
    HWND hwndBar = nullptr;
    plat::Control* colorSwatch = nullptr;
    char* linkText = nullptr;   // the URL or link name being applied
    NBTEXT* text = nullptr;     // the shown pane's text
    CALEPIN_RUNSTYLE style{};   // the typing style
    uint16_t backColor[3] = {0, 0, 0};
    uint8_t locked = 0;
    int32_t curPane = 1;        // 1 general, 2 project
    NOTEBOOKPANE generalPane, projectPane;
};
extern NOTEBOOK NoteBook;
constexpr uint32_t kNoteBookFileType = 0x4E4F5041;  // 'NOPA'

// ---- Report output. `bar` is NoteBook.hwndBar (the panes exist without the bar too: output is kept).
// Inserts the text (Mac Roman, CR or LF end lines) into the shown pane: at the end (atEnd) or in place of the
// selection, after a line feed when newLineFirst; in the typing style.
int NoteBook_DisplayText(HWND bar, const char* text, int atEnd, int newLineFirst);
// The same into a pane whether shown or not (2 the project pane, else the general one); activate shows pane 2.
void NoteBook_DisplayTextinPane(HWND bar, const char* text, int atEnd, int newLineFirst, int pane, int activate);
// Both for a UTF-8 text (a report that names a document or a user in any letters).
void NoteBook_DisplayUtf8Text(HWND bar, const std::string& text, int atEnd, int newLineFirst);
void NoteBook_DisplayUtf8TextinPane(HWND bar, const std::string& text, int atEnd, int newLineFirst, int pane,
                                    int activate);
void NoteBook_InsertDate(HWND bar, int atEnd, int newLineFirst);
void NoteBook_InsertTime(HWND bar, int atEnd, int newLineFirst);

// ---- The typing style.
// Caret to the end of the shown pane, then the whole typing style applied there (links removed).
void NoteBook_SetCurrentTextStyle(HWND bar);
// The whole typing style on the selection (or the caret).
void NoteBook_SetCurrentTextStyleForSelection(HWND bar);
// One feature on the selection: 1 bold, 2 italic, 3 underline, 4 strike-through, 6 size, 7 colour (from the
// typing style), 8 URL (from NoteBook.linkText), 11 point-of-view link (value: the block), -1 removes the links.
void NoteBook_SetCurrentTextStyleFeature(HWND bar, int feature, const std::vector<uint8_t>* value = nullptr);
void NoteBook_SetCurrentTextStyleFont(HWND bar);
// The default typing style (Geneva 12, black, plain) into the record; hasPovLink keeps its value.
void NoteBook_SetDefaultValues(NOTEBOOK* notebook);
void NoteBook_SetDefaultTextStyleInPane(NOTEBOOK* notebook, int pane);

// ---- Contents and selection of the shown pane.
void NoteBook_Clear(NOTEBOOK* notebook);
void NoteBook_ClearPane(NOTEBOOK* notebook, int pane);
uint32_t NoteBook_GetSize(NOTEBOOK* notebook);  // bytes: two per unit
uint32_t NoteBook_GetEndOfText(NOTEBOOK* notebook);
void NoteBook_SetSelection(NOTEBOOK* notebook, uint32_t start, uint32_t end);
// Copies the selection of the shown pane to the clipboard as text.
void NoteBook_CopySelectionToScrap(NOTEBOOK* notebook);
// Selects the next occurrence of the text (case ignored) from the start or from the selection's end, wrapping
// once; false (a beep) when there is none.
bool NoteBook_FindAString(HWND bar, const char* text, int fromStart);
// The selected formula evaluated, " = %f" inserted after it and selected; 0 without a selection or on a syntax error.
double NoteBook_EvaluateFormula(HWND bar);
// The selected text of the shown pane turned into outlines in the current layer (one undo step), each piece of a
// run between tabs and line ends in its font and size at the place it is drawn in the pane.
void NoteBook_VectorizeSelection(HWND bar);

// Prints the shown pane: its text with its fonts, sizes, colours and styles and its pictures, laid out over the pages
// chosen in the page set-up (its links and background are not printed), then the print dialog and the job.
void NoteBook_Print(NOTEBOOK* notebook);

// Inserts the clipboard's picture into the shown pane (after a line feed when asked); 1 when there was one.
int NoteBook_DisplayScrapPicture(HWND bar, int atEnd, int newLineFirst);

// ---- Panes and the bar.
void NoteBook_On();
void NoteBook_Off();
bool NoteBook_IsVisible();
void NoteBook_ActivatePane(HWND bar, int pane);
uint8_t NoteBook_IsPaneLocked(HWND bar, int pane);
void NoteBook_Lock(NOTEBOOK* notebook, uint8_t value);
// The text object of a pane (1 general, 2 project).
NBTEXT* NoteBook_Pane(int pane);
// The bar window (dialog bar 1705), made through the dialog-bar table from its interface file and set up (unplaced,
// not shown; the existing one when there is one); null when it cannot be.
HWND NoteBook_CreateBar();
// While off (the start-up arrangement), a notebook bar made from a stored arrangement stays hidden whatever it
// stored: it shows when it is asked for or written into. An arrangement opened later restores it as it was.
void NoteBook_RestoreShownBars(bool restore);
// Registers the bar's creator (id 1705), so that environment files make it at its stored place and size.
void NoteBook_Install();
// The toolkit's creation function on a new bar window; 1.
int NoteBook_OnCreate(HWND bar);
// The deletion hook (run when the bar's window goes): saves the general pane, forgets the window.
void NoteBook_OnDelete();
// The bar's commands by their four-character codes (the buttons and the contextual menu); false when not one.
bool NoteBook_OnCommandCode(HWND bar, uint32_t code);

// The bar's side of a pane: its view is refreshed after a change of the text object (null: the lock changed), and
// the user's edits of the view are read back before the text object is used.
void NoteBook_PaneChanged(NBTEXT* text);
void NoteBook_SyncFromView(NBTEXT* text);

// The record as the preferences keep it (the key "NoteBook", 428 bytes, host order): the typing style, the shown
// pane's and each pane's background colour and lock flag, the shown pane; the slots of the running program are
// written as zeros. Reading takes the colours and lock flags only (false for an image of another size).
std::vector<uint8_t> NoteBook_PreferenceImage();
bool NoteBook_ReadPreferenceImage(const uint8_t* image, size_t size);

// ---- Text objects.
void NBText_Insert(NBTEXT* t, uint32_t at, const std::u16string& text, const NBRUN& style);
void NBText_InsertPicture(NBTEXT* t, uint32_t at, std::shared_ptr<const std::vector<uint8_t>> data);
void NBText_Clear(NBTEXT* t);
// Changes the runs of [start, end) (text runs only) with `change`; an empty range changes the typing style.
template <typename F>
void NBText_Apply(NBTEXT* t, uint32_t start, uint32_t end, F change);
void NBText_Split(NBTEXT* t, uint32_t at);
void NBText_Merge(NBTEXT* t);
std::string NBText_MacRoman(const NBTEXT* t, uint32_t start, uint32_t end);

template <typename F>
void NBText_Apply(NBTEXT* t, uint32_t start, uint32_t end, F change)
{
    if (start == end) {
        change(t->typing);
        return;
    }
    NBText_Split(t, start);
    NBText_Split(t, end);
    for (NBRUN& r : t->runs)
        if (!r.picture && r.start >= start && r.end <= end)
            change(r);
    NBText_Merge(t);
}

// ---- Files. The stream of a pane: "NBOK" (stand-alone files only), "REVL" 1, one "UTXT" or "PICT" per run,
// "ENDB".
std::vector<uint8_t> NoteBook_WriteStream(const NBTEXT* t, bool withHeader);
// Reads a stream into the text at base (positions + base). Every count and size is checked against the chunk that
// holds it: a damaged stream is refused whole with false and the text left as it was.
bool NoteBook_ReadStream(NBTEXT* t, const uint8_t* data, size_t size, bool expectHeader, uint32_t base);
// The general notebook, "NoteBook.nbook" in the support folder (else "Welcome.nbook" of the bundle).
void NoteBook_SaveGeneral(NOTEBOOK* notebook);
void NoteBook_LoadGeneral(NOTEBOOK* notebook, uint32_t base);
void NoteBook_LoadTheGeneralBook(NOTEBOOK* notebook);
// Saves the shown pane in a notebook file chosen in a save panel; loads one and appends it to the shown pane.
void NoteBook_SaveInFile(NOTEBOOK* notebook);
// The name the save panel proposes for a document's notebook, from the document's path (the file system's bytes,
// or an old "Plans:house.vrxx"): "/home/u/Plans/house.vrxx" gives "house.nbook", the name's bytes kept.
std::string NoteBook_DefaultFileName(const char* documentPath);
void NoteBook_LoadFromFile(NOTEBOOK* notebook);
// Reads a notebook file into the shown pane, after emptying it when asked, else after its text; false after a
// message when the file cannot be read or is not a whole notebook.
bool NoteBook_LoadPath(const std::string& utf8Path, bool empty);
// The document chunk "NBOK": the project pane's stream without the header, and its reading.
std::vector<uint8_t> NoteBook_ProjectChunk();
bool NoteBook_ReadProjectChunk(const uint8_t* data, size_t size);

// ---- Links.
// Puts a link of the kind on the selection: 8 web, 9 mail, 10 call URLs (asked for), 11 a point-of-view link to the
// current view (its name asked for), -1 removes the links.
void NoteBook_SetURLonSelection(HWND bar, int kind);
// The URL or linked view's name of a selection lying within one linked run; false otherwise.
bool NoteBook_GetTheActualURL(std::string* out);
// A URL may be opened only with the schemes http, https, mailto and callto.
bool NoteBook_URLIsOpenable(const std::string& url);
// Follows the point-of-view link of a run holding the text position; false when none.
bool NoteBook_FollowPovLinkAt(uint32_t position);
// Inserts the names of the document's layouts, one per line, at the caret.
void NoteBook_InsertLayoutList(const std::vector<std::string>& names);

// ---- What was written by the output operations, in order, whatever the pane (Mac Roman, lines ended by "\n"),
// and the style runs of that transcript.
struct NOTEBOOKRUN {
    size_t start;
    size_t length;
    CALEPIN_RUNSTYLE style;
};
const std::string& NoteBook_Text();
const std::deque<NOTEBOOKRUN>& NoteBook_Runs();
int NoteBook_ActivePane();
bool NoteBook_IsShown();
