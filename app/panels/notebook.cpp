/*
 * Keeps two notebook texts, general and project, as UTF-16 with style runs, and writes program
 * output, styles, pictures, links and lists of views into them. Text output passes through
 * InsertInto, which inserts it in the pane's typing style, replaces the selection unless the text
 * goes to the end, and logs a Mac Roman copy in a transcript. Functions that take no pane number
 * work on the one NoteBook.curPane selects. Edits are generally framed by NoteBook_SyncFromView
 * before the text or selection is read and NoteBook_PaneChanged after it is altered. Saving turns
 * a pane into tagged big-endian chunks; loading checks such a stream into a copy before the pane
 * is replaced.
 */
#include "panels/notebook.h"
#include "documents/filestate.h"
#include "panels/notebookpovlist.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <deque>

#include "documents/byteorder.h"
#include "documents/docrecords.h"
#include "documents/povrecords.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"
#include "viewpoints/pov.h"
#include "windowing/clipboard.h"
#include "windowing/evaluator.h"
#include "windowing/files.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

// Built at start-up from the default text style and 16-bit colour channels; the notebook's own
// backColor begins as a copy of the general pane's.
NOTEBOOK NoteBook = [] {
    NOTEBOOK n;
    NoteBook_SetDefaultValues(&n);
    n.generalPane.backColor[0] = 0xFFFF, n.generalPane.backColor[1] = 0xF1F1, n.generalPane.backColor[2] = 0xC7C7;
    n.projectPane.backColor[0] = 0xD0D0, n.projectPane.backColor[1] = 0xFFFF, n.projectPane.backColor[2] = 0xC7C7;
    std::memcpy(n.backColor, n.generalPane.backColor, sizeof n.backColor);
    return n;
}();


namespace {

NBTEXT gGeneral, gProject;
// Text that goes through InsertInto or InsertListPiece is also appended here, one byte per UTF-16
// unit. Pictures and loaded files are not, and clearing a pane takes nothing away, so this holds
// all text output since the program started.
std::string gTranscript;
std::deque<NOTEBOOKRUN> gTranscriptRuns;  // a deque: a long report's runs are not moved as it grows
bool gShown = false;

// Any pane number other than 2 means the general pane, not just 1; NoteBook_Pane follows the same
// rule.
NBTEXT* Shown() { return NoteBook.curPane == 2 ? &gProject : &gGeneral; }

// Styles are compared as raw bytes, so fields such as backColor and reserved also keep runs apart.
// View blocks are compared by pointer: equal blocks allocated separately stay two links. Pictures
// are refused because each has to remain a run of its own.
bool SameRun(const NBRUN& a, const NBRUN& b)
{
    return !a.picture && !b.picture && std::memcmp(&a.style, &b.style, sizeof a.style) == 0 && a.url == b.url &&
           a.pov == b.pov;
}

std::u16string ToUnicode(const char* text)
{
    std::u16string out;
    // The bytes are read as unsigned, since Mac Roman letters above 127 could otherwise come out
    // negative.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        out += *p == '\r' ? u'\n' : char16_t(plat::MacRomanToUnicode(*p));
    return out;
}

void Transcribe(const std::u16string& text, const CALEPIN_RUNSTYLE& style)
{
    std::string mac;
    for (char16_t c : text) {
        int m = plat::UnicodeToMacRoman(c);
        mac += m < 0 ? '?' : char(m);
    }
    // Nothing to log, and a run of length zero must not be added.
    if (mac.empty())
        return;
    // Output in an unchanged style lengthens the last run: 5 bytes and then 3 more make one run of
    // 8. A new run starts at the transcript's present length, which is why the text itself is
    // appended last.
    if (!gTranscriptRuns.empty() && std::memcmp(&gTranscriptRuns.back().style, &style, sizeof style) == 0)
        gTranscriptRuns.back().length += mac.size();
    else
        gTranscriptRuns.push_back({gTranscript.size(), mac.size(), style});
    gTranscript += mac;
}

void DefaultStyle(CALEPIN_RUNSTYLE& s)
{
    // The link flag is the one field that survives the reset.
    const uint8_t link = s.hasPovLink;
    std::memset(&s, 0, sizeof s);
    static const char font[] = "Geneva";
    // The font name is a Pascal string: a length byte, here 6, then the letters without a closing
    // zero.
    s.fontName[0] = uint8_t(sizeof font - 1);
    std::memcpy(s.fontName + 1, font, sizeof font - 1);
    // The size is 16.16 fixed point, so 12 points are stored as 12 * 65536 = 786432.
    s.fontSize = 12 << 16;
    s.backColor[0] = s.backColor[1] = s.backColor[2] = 0xFFFF;
    s.hasPovLink = link;
}

// A UTF-8 text with CR or LF line ends as the panes hold it (LF line ends).
std::u16string Utf8ToUnicode(const std::string& utf8)
{
    std::u16string u = plat::Utf8ToUtf16(utf8);
    for (char16_t& c : u)
        if (c == u'\r')
            c = u'\n';
    return u;
}

void InsertInto(NBTEXT* t, std::u16string u, int atEnd, int newLineFirst)
{
    NoteBook_SyncFromView(t);
    if (t->typing.style.fontSize == 0)
        DefaultStyle(t->typing.style);  // a pane nothing was ever applied to types in the default style
    // The line feed becomes part of the inserted text, so it carries the same style and is logged
    // with it. An empty text with this flag still inserts one line feed.
    if (newLineFirst)
        u.insert(u.begin(), u'\n');
    if (!atEnd && t->selEnd > t->selStart) {
        // The selection goes: the text takes its place.
        const uint32_t a = t->selStart, b = t->selEnd;
        t->text.erase(a, b - a);
        std::vector<NBRUN> kept;
        for (NBRUN r : t->runs) {
            if (r.end <= a) {
                kept.push_back(r);
            } else if (r.start >= b) {
                r.start -= b - a, r.end -= b - a;
                kept.push_back(r);
            } else {
                // With a = 2 and b = 5, a run [0,3) is cut to [0,2) and a run [3,8) becomes [2,5).
                // A run [3,4) inside the selection ends up empty and is dropped, as is a picture
                // the selection covers.
                uint32_t s = std::min(r.start, a), e = r.end <= b ? a : r.end - (b - a);
                if (r.start < a) s = r.start;
                if (e > s && !r.picture) {
                    r.start = s, r.end = e;
                    kept.push_back(r);
                }
            }
        }
        t->runs = kept;
        t->selEnd = t->selStart;
        // Runs that the removed text kept apart may now touch and be alike.
        NBText_Merge(t);
    }
    // The typing style is passed as a whole run, so a link it carries goes onto the new text as
    // well.
    const uint32_t at = atEnd ? uint32_t(t->text.size()) : t->selStart;
    NBText_Insert(t, at, u, t->typing);
    Transcribe(u, t->typing.style);
    NoteBook_PaneChanged(t);
}

}  // namespace

// ---- Text objects.

void NBText_Split(NBTEXT* t, uint32_t at)
{
    // Makes a run border at the given position: a run [0,10) split at 4 becomes [0,4) and [4,10),
    // both with the same style and links. A position already on a border, or outside the runs,
    // changes nothing. Pictures are never cut.
    for (size_t i = 0; i < t->runs.size(); ++i) {
        NBRUN& r = t->runs[i];
        if (at > r.start && at < r.end && !r.picture) {
            NBRUN second = r;
            second.start = at;
            r.end = at;
            t->runs.insert(t->runs.begin() + long(i) + 1, second);
            // Leaving at once is necessary: the insertion may move the vector's storage, and r
            // would no longer be valid. One position can lie inside only one run anyway.
            return;
        }
    }
}

// Restores the run rules after an edit: empty runs go, link flags follow the actual links, and
// touching runs that are alike become one. It compares neighbours only, so the runs must already
// be in text order.
void NBText_Merge(NBTEXT* t)
{
    std::vector<NBRUN> out;
    for (NBRUN& r : t->runs) {
        if (r.end <= r.start)
            continue;
        // The flags are refreshed before the comparison because SameRun sees them as part of the
        // style bytes.
        r.style.hasURL = r.url.empty() ? 0 : 1;
        r.style.hasPovLink = r.pov ? 1 : 0;
        if (!out.empty() && out.back().end == r.start && SameRun(out.back(), r))
            out.back().end = r.end;
        else
            out.push_back(r);
    }
    t->runs = std::move(out);
}

// Puts text at a position in the given run's style and links, moves later runs and adjusts the
// selection. The bounds and any picture in the style argument are ignored, so callers can pass a
// typing style as it is.
void NBText_Insert(NBTEXT* t, uint32_t at, const std::u16string& text, const NBRUN& style)
{
    if (text.empty())
        return;
    // A position beyond the text means its end.
    at = std::min<uint32_t>(at, uint32_t(t->text.size()));
    const uint32_t n = uint32_t(text.size());
    NBRUN run = style;
    run.picture = false;
    run.pict.reset();
    run.start = at, run.end = at + n;
    if (at == t->text.size() && (t->runs.empty() || t->runs.back().end == at)) {
        // Appended after the last run, as the program's own reports are: that run grows or a new one follows,
        // without a walk over the others, so that long reports are written in time proportional to their length.
        t->text.append(text);
        // This path does not reach NBText_Merge, so it sets the flags itself; with stale ones
        // SameRun would keep like runs apart.
        run.style.hasURL = run.url.empty() ? 0 : 1;
        run.style.hasPovLink = run.pov ? 1 : 0;
        if (!t->runs.empty() && SameRun(t->runs.back(), run))
            t->runs.back().end = run.end;
        else
            t->runs.push_back(std::move(run));
    } else {
        // With one run [0,4) and two units inserted at 2, the split gives [0,2) and [2,4). The
        // second moves to [4,6), and the new run [2,4) goes between them.
        NBText_Split(t, at);
        t->text.insert(at, text);
        // The run count stands for "no later run found yet", and is also the right place if none
        // is found.
        size_t insertAt = t->runs.size();
        for (size_t i = 0; i < t->runs.size(); ++i) {
            NBRUN& r = t->runs[i];
            if (r.start >= at) {
                if (insertAt == t->runs.size())
                    insertAt = i;
                r.start += n, r.end += n;
            }
        }
        t->runs.insert(t->runs.begin() + long(insertAt), run);
        NBText_Merge(t);
    }
    // The caret after the text when it was at the insertion point; a selection after it moves with its text.
    if (t->selStart >= at && !(t->selStart == at && t->selEnd > at))
        t->selStart += n;
    // A selection that starts exactly at the insertion point keeps its start while its end moves,
    // so it takes in the new text: 3 to 6 with two units inserted at 3 becomes 3 to 8. A mere
    // caret there moves to 5.
    if (t->selEnd >= at)
        t->selEnd += n;
    if (t->selStart > t->selEnd)
        t->selStart = t->selEnd;
}

// A picture occupies one U+FFFC unit in the text, so text positions and run bounds work for it as
// for a letter. The image bytes are shared and hang on the run that covers that unit.
void NBText_InsertPicture(NBTEXT* t, uint32_t at, std::shared_ptr<const std::vector<uint8_t>> data)
{
    NBRUN run;
    NBText_Insert(t, at, u"\uFFFC", run);
    // The placeholder may have been merged into a neighbour of the same style, so the run that
    // holds it has to be found and cut on both sides.
    for (NBRUN& r : t->runs)
        if (r.start <= at && at < r.end) {
            // Its own run, one unit long.
            NBText_Split(t, at);
            NBText_Split(t, at + 1);
            // The splits insert into the vector being walked, so the loop must not go on after
            // them.
            break;
        }
    // Only now is the run exactly one unit long and fit to be marked; marked sooner, NBText_Split
    // would have refused to cut it.
    for (NBRUN& r : t->runs)
        if (r.start == at && r.end == at + 1) {
            r.picture = true;
            r.pict = std::move(data);
        }
}

// The typing style is left alone, so text inserted after a clear still uses it unless the caller
// resets it.
void NBText_Clear(NBTEXT* t)
{
    t->text.clear();
    t->runs.clear();
    t->selStart = t->selEnd = 0;
}

// Gives exactly one byte per UTF-16 unit, with '?' for what Mac Roman lacks, so offsets in the
// result match offsets from start. NoteBook_EvaluateFormula counts on that.
std::string NBText_MacRoman(const NBTEXT* t, uint32_t start, uint32_t end)
{
    std::string out;
    end = std::min<uint32_t>(end, uint32_t(t->text.size()));
    for (uint32_t i = start; i < end; ++i) {
        int m = plat::UnicodeToMacRoman(t->text[i]);
        out += m < 0 ? '?' : char(m);
    }
    return out;
}

// ---- Output.

NBTEXT* NoteBook_Pane(int pane) { return pane == 2 ? &gProject : &gGeneral; }

// Takes Mac Roman text for the pane being shown. The result is 0 in every case and says nothing
// about success.
int NoteBook_DisplayText(HWND, const char* text, int atEnd, int newLineFirst)
{
    if (!text)
        return 0;
    InsertInto(Shown(), ToUnicode(text), atEnd, newLineFirst);
    return 0;
}

void NoteBook_DisplayUtf8Text(HWND, const std::string& text, int atEnd, int newLineFirst)
{
    InsertInto(Shown(), Utf8ToUnicode(text), atEnd, newLineFirst);
}

void NoteBook_DisplayTextinPane(HWND, const char* text, int atEnd, int newLineFirst, int pane, int activate)
{
    if (!text)
        return;
    // Converting to UTF-8 first lets both kinds of text share one path into the pane.
    NoteBook_DisplayUtf8TextinPane(NoteBook.hwndBar, plat::MacRomanToUtf8(text), atEnd, newLineFirst, pane, activate);
}

void NoteBook_DisplayUtf8TextinPane(HWND, const std::string& text, int atEnd, int newLineFirst, int pane, int activate)
{
    InsertInto(NoteBook_Pane(pane), Utf8ToUnicode(text), atEnd, newLineFirst);
    if (activate)
        NoteBook_ActivatePane(NoteBook.hwndBar, 2);
}

namespace {

// Formats the local time now and sends it through NoteBook_DisplayText, which expects Mac Roman;
// hence the conversion from the UTF-8 buffer.
void Stamp(HWND bar, const char* format, int atEnd, int newLineFirst)
{
    std::time_t now = std::time(nullptr);
    char buffer[256];
    std::strftime(buffer, sizeof buffer, format, std::localtime(&now));
    std::string mac;
    plat::Utf8ToMacRoman(buffer, mac);
    NoteBook_DisplayText(bar, mac.c_str(), atEnd, newLineFirst);
}

// The typing style's features applied to a run.
void ApplyFeature(NBRUN& r, int feature, const CALEPIN_RUNSTYLE& s, const std::vector<uint8_t>* value)
{
    // A code without a case here, such as 5, leaves the look and the links alone; the flags below
    // are refreshed all the same.
    switch (feature) {
    case 1: r.style.bold = s.bold; break;
    case 2: r.style.italic = s.italic; break;
    case 3: r.style.underline = s.underline; break;
    case 4: r.style.strikeThrough = s.strikeThrough; break;
    case 6: r.style.fontSize = s.fontSize; break;
    case 7: std::memcpy(r.style.textColor, s.textColor, sizeof s.textColor); break;
    // The address comes from NoteBook.linkText, not from the style. A null or empty text removes
    // the link.
    case 8: r.url = NoteBook.linkText ? NoteBook.linkText : ""; break;
    // A view link is drawn red and underlined. Without a block only the look changes, and a view
    // the run already has stays.
    case 11:
        r.style.textColor[0] = 0xFFFF, r.style.textColor[1] = r.style.textColor[2] = 0;
        r.style.underline = 1;
        if (value)
            r.pov = std::make_shared<const std::vector<uint8_t>>(*value);
        break;
    // Takes off both kinds of link but not the colour or underline that came with them.
    case -1:
        r.url.clear();
        r.pov.reset();
        break;
    default: break;
    }
    r.style.hasURL = r.url.empty() ? 0 : 1;
    r.style.hasPovLink = r.pov ? 1 : 0;
}

void ApplyWholeStyle(NBTEXT* t, uint32_t a, uint32_t b)
{
    const CALEPIN_RUNSTYLE s = NoteBook.style;
    NBText_Apply(t, a, b, [&](NBRUN& r) {
        std::memcpy(r.style.fontName, s.fontName, sizeof s.fontName);
        // Size, colour, bold, italic, underline and strike-through are set in turn, then -1 strips
        // the links. Giving text a whole style therefore turns linked text into plain text.
        for (int f : {6, 7, 1, 2, 3, 4, -1})
            ApplyFeature(r, f, s, nullptr);
    });
}

}  // namespace

void NoteBook_InsertDate(HWND bar, int atEnd, int newLineFirst) { Stamp(bar, "%A %d %B %Y", atEnd, newLineFirst); }
void NoteBook_InsertTime(HWND bar, int atEnd, int newLineFirst) { Stamp(bar, "%H:%M:%S", atEnd, newLineFirst); }

// ---- Styles.

void NoteBook_SetDefaultValues(NOTEBOOK* notebook)
{
    if (notebook)
        DefaultStyle(notebook->style);
}

void NoteBook_SetCurrentTextStyle(HWND)
{
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    // The caret goes to the end of the pane first, so the style is applied to an empty range there
    // and not to the text that was selected.
    t->selStart = t->selEnd = uint32_t(t->text.size());
    ApplyWholeStyle(t, t->selStart, t->selEnd);
    NoteBook_PaneChanged(t);  // the caret moved
}

// Unlike NoteBook_SetCurrentTextStyle, this restyles the selection where it stands and does not
// move it.
void NoteBook_SetCurrentTextStyleForSelection(HWND)
{
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    ApplyWholeStyle(t, t->selStart, t->selEnd);
    NoteBook_PaneChanged(t);
}

void NoteBook_SetCurrentTextStyleFeature(HWND, int feature, const std::vector<uint8_t>* value)
{
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    // One feature is taken from the notebook's style and the rest of each run is kept. The value
    // matters for feature 11 alone, where it is the view block to link.
    const CALEPIN_RUNSTYLE s = NoteBook.style;
    NBText_Apply(t, t->selStart, t->selEnd, [&](NBRUN& r) { ApplyFeature(r, feature, s, value); });
    NoteBook_PaneChanged(t);
}

void NoteBook_SetCurrentTextStyleFont(HWND)
{
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    // The font name is copied directly because ApplyFeature has no code for it.
    NBText_Apply(t, t->selStart, t->selEnd,
                 [](NBRUN& r) { std::memcpy(r.style.fontName, NoteBook.style.fontName, sizeof r.style.fontName); });
    NoteBook_PaneChanged(t);
}

void NoteBook_SetDefaultTextStyleInPane(NOTEBOOK* notebook, int pane)
{
    if (!notebook)
        return;
    // The notebook's style is reset before ApplyWholeStyle runs, since that function reads its
    // values from NoteBook.style.
    DefaultStyle(notebook->style);
    NBTEXT* t = NoteBook_Pane(pane);
    NoteBook_SyncFromView(t);
    t->selStart = t->selEnd = uint32_t(t->text.size());
    ApplyWholeStyle(t, t->selStart, t->selEnd);
    NoteBook_PaneChanged(t);
}

// ---- Contents.

void NoteBook_Clear(NOTEBOOK*)
{
    // No sync is needed first, as everything the pane held is thrown away.
    NBText_Clear(Shown());
    NoteBook_PaneChanged(Shown());
}

void NoteBook_ClearPane(NOTEBOOK* notebook, int pane)
{
    NBText_Clear(NoteBook_Pane(pane));
    NoteBook_SetDefaultTextStyleInPane(notebook, pane);
    NoteBook_PaneChanged(NoteBook_Pane(pane));
}

uint32_t NoteBook_GetSize(NOTEBOOK*)
{
    NoteBook_SyncFromView(Shown());
    // The size is in bytes, two for each UTF-16 unit: "abc" gives 6.
    return uint32_t(Shown()->text.size() * 2);
}

uint32_t NoteBook_GetEndOfText(NOTEBOOK*)
{
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    // More than a query: the caret is moved to the end of the pane, and any selection is lost.
    t->selStart = t->selEnd = uint32_t(t->text.size());
    NoteBook_PaneChanged(t);
    return t->selEnd;
}

void NoteBook_SetSelection(NOTEBOOK*, uint32_t start, uint32_t end)
{
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    const uint32_t n = uint32_t(t->text.size());
    // Both ends are held within the text and in order. In a text of 10 units, 7 to 3 becomes a
    // caret at 7, and 12 to 20 a caret at 10.
    t->selStart = std::min(start, n);
    t->selEnd = std::min(std::max(end, t->selStart), n);
    NoteBook_PaneChanged(t);
}

void NoteBook_CopySelectionToScrap(NOTEBOOK*)
{
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    // As the pane holds it, any letter: the Mac Roman flavour beside it as far as that holds.
    const uint32_t end = std::min<uint32_t>(t->selEnd, uint32_t(t->text.size()));
    // The ends are clamped before substr, which throws if its start lies beyond the text. With no
    // selection an empty string is put on the scrap.
    const uint32_t start = std::min(t->selStart, end);
    PutUtf8StringToScrap(plat::Utf16ToUtf8(t->text.substr(start, end - start)));
}

// Searches from the end of the selection, or from the start of the pane when asked, and selects
// what it finds. Repeated calls thus step from one match to the next and wrap around at the end of
// the text.
bool NoteBook_FindAString(HWND, const char* text, int fromStart)
{
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    std::u16string wanted = ToUnicode(text);
    if (wanted.empty())
        return false;
    // Only ASCII letters are matched without regard to case; an accented letter has to match
    // exactly.
    auto lower = [](char16_t c) { return c < 128 ? char16_t(std::tolower(int(c))) : c; };
    auto find = [&](uint32_t from) -> long {
        // The bound keeps the comparison inside the text, and a wanted string longer than the pane
        // never enters the loop.
        for (size_t i = from; i + wanted.size() <= t->text.size(); ++i) {
            size_t k = 0;
            while (k < wanted.size() && lower(t->text[i + k]) == lower(wanted[k]))
                ++k;
            if (k == wanted.size())
                return long(i);
        }
        return -1;
    };
    long at = find(fromStart ? 0 : t->selEnd);
    if (at < 0) {
        // The search starts over from the top. If that fails too, the caret stays at 0, so the
        // earlier selection is not kept on a miss.
        t->selStart = t->selEnd = 0;
        at = find(0);
    }
    if (at < 0) {
        Sound(2);
        NoteBook_PaneChanged(t);
        return false;
    }
    t->selStart = uint32_t(at);
    t->selEnd = uint32_t(at + long(wanted.size()));
    NoteBook_PaneChanged(t);
    return true;
}

// Evaluates the selected text as a formula, writes " = " and the value after it, and leaves that
// result selected. It returns 0 both for an empty selection and for a syntax error, so 0 alone
// does not mean failure.
double NoteBook_EvaluateFormula(HWND bar)
{
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    if (t->selEnd <= t->selStart)
        return 0;
    std::string text = NBText_MacRoman(t, t->selStart, t->selEnd);
    uint32_t insertAt = t->selEnd;
    // A selection often takes in the line's end. For "2+3" and a line feed, selected from 0 to 4,
    // the line feed becomes a space for the evaluator and insertAt drops from 4 to 3, so the
    // result stays on the formula's line.
    for (char end : {'\r', '\n'}) {
        size_t at = text.rfind(end);
        if (at != std::string::npos) {
            text[at] = ' ';
            --insertAt;
        }
    }
    double value = 0;
    if (!Imperial_Evaluate(text.c_str(), &pVar, &iNbVar, &value, iWorldUnitCode, bMetricDisplay)) {
        Sound(1);
        Sound(1);
        SBAR_Action(0x800000, 3, "!!! Syntax Error !!!", 0, nullptr, 0, nullptr);
        return 0;
    }
    char result[128];
    std::snprintf(result, sizeof result, " = %f", value);
    t->selStart = t->selEnd = insertAt;
    NoteBook_PaneChanged(t);  // the result goes after the formula, not in its place
    NoteBook_DisplayText(bar, result, 0, 0);
    t->selStart = insertAt;
    // For "2+3" the inserted text is " = 5.000000", 11 characters, so the selection runs from 3 to
    // 14.
    t->selEnd = insertAt + uint32_t(std::strlen(result));
    NoteBook_PaneChanged(t);
    return value;
}

int NoteBook_DisplayScrapPicture(HWND bar, int atEnd, int newLineFirst)
{
    // The line feed is written before the scrap is looked at, so it stays even when there is no
    // picture and the result is 0.
    if (newLineFirst)
        NoteBook_DisplayText(bar, "", atEnd, 1);
    auto data = Clipboard_GetFlavor(kScrapFlavorPICT);
    if (!data || data->empty())
        return 0;
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    // Read after the line feed went in, so the picture lands behind it.
    const uint32_t at = atEnd ? uint32_t(t->text.size()) : t->selStart;
    NBText_InsertPicture(t, at, std::make_shared<const std::vector<uint8_t>>(std::move(*data)));
    NoteBook_PaneChanged(t);
    return 1;
}

// ---- Panes.

void NoteBook_Lock(NOTEBOOK* notebook, uint8_t value)
{
    if (!notebook)
        return;
    // Only the value 1 locks; any other unlocks. The state is kept twice, on the notebook and on
    // the pane it currently shows, and the other pane's lock is not touched.
    notebook->locked = value == 1 ? 1 : 0;
    (notebook->curPane == 2 ? notebook->projectPane : notebook->generalPane).locked = notebook->locked;
    NoteBook_PaneChanged(nullptr);
}

uint8_t NoteBook_IsPaneLocked(HWND, int pane)
{
    if (pane == 1)
        return NoteBook.generalPane.locked;
    if (pane == 2)
        return NoteBook.projectPane.locked;
    // A pane number that does not exist counts as unlocked.
    return 0;
}

// ---- Files.

namespace {

// Each tag is the four ASCII letters of its constant's name, read as one big-endian number.
constexpr uint32_t kNBOK = 0x4E424F4B, kREVL = 0x5245564C, kUTXT = 0x55545854, kPICT = 0x50494354,
                   kENDB = 0x454E4442;
// The fixed part of a view block: a 4-byte version, the view record, then a scene record whose
// size depends on the version. The layer entries, 4 bytes each, follow it.
constexpr uint32_t kHyperHead2 = 4 + kPovSize + 1068;  // 1460
constexpr uint32_t kHyperHead1 = 4 + kPovSize + 892;   // 1284

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4];
    Endian_PutBE32(b, v);
    out.insert(out.end(), b, b + 4);
}

// A chunk is a tag, a payload length and the payload. The length leaves out these first 8 bytes,
// which lets a reader skip tags it does not know.
void Chunk(std::vector<uint8_t>& out, uint32_t tag, const std::vector<uint8_t>& payload)
{
    Put32(out, tag);
    Put32(out, uint32_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
}

// Files carry zeros in the background colour and the reserved bytes.
void StyleToStored(const CALEPIN_RUNSTYLE& s, uint8_t out[sizeof(CALEPIN_RUNSTYLE)])
{
    // Works on a copy, because the conversion swaps bytes in place and the pane's own style must
    // stay usable.
    CALEPIN_RUNSTYLE stored = s;
    std::memset(stored.backColor, 0, sizeof stored.backColor);
    std::memset(stored.reserved, 0, sizeof stored.reserved);
    std::memcpy(out, &stored, sizeof stored);
    NoteBook_CALEPIN_RUNSTYLEConvertIndian(out);
}

void StyleFromStored(const uint8_t in[sizeof(CALEPIN_RUNSTYLE)], CALEPIN_RUNSTYLE& s)
{
    std::memcpy(&s, in, sizeof s);
    NoteBook_CALEPIN_RUNSTYLEConvertIndian(&s);
    // A loaded run thus has a zero background where DefaultStyle gives 0xFFFF, so SameRun does not
    // join it to text in the default style.
    std::memset(s.backColor, 0, sizeof s.backColor);
    std::memset(s.reserved, 0, sizeof s.reserved);
    s.bold = s.bold ? 1 : 0, s.italic = s.italic ? 1 : 0, s.underline = s.underline ? 1 : 0;
    s.strikeThrough = s.strikeThrough ? 1 : 0;
    // The link flags count only when exactly 1. NoteBook_ReadStream uses them to decide whether
    // link data follows the style.
    s.hasURL = s.hasURL == 1, s.hasPovLink = s.hasPovLink == 1;
}

// A point-of-view block as stored (big-endian), checked: its size against its version and its layer count.
// Version 1 blocks become version 2 (the older scene record is not carried: the view's own record is).
std::shared_ptr<const std::vector<uint8_t>> PovBlock(const uint8_t* p, uint32_t m)
{
    if (m < 4)
        return nullptr;
    const uint32_t version = Endian_GetBE32(p);
    // Any version other than 1 is measured with the version 2 layout.
    const uint32_t head = version == 1 ? kHyperHead1 : kHyperHead2;
    if (m < head)
        return nullptr;
    const uint32_t layers = Endian_GetBE32(p + 4 + 252);
    // Dividing the space that is left avoids a product that could overflow: 40 bytes after the
    // head allow at most 10 layers. A count read from the file is thus checked before memory is
    // reserved for it.
    if (layers > (m - head) / 4)
        return nullptr;
    // The result has the version 2 layout whatever came in. A version 1 block with 2 layers, 1284
    // + 8 = 1292 bytes, becomes 1460 + 8 = 1468 bytes, and its scene record stays zero.
    auto block = std::make_shared<std::vector<uint8_t>>(kHyperHead2 + 4 * size_t(layers), 0);
    Endian_PutBE32(block->data(), 2);
    std::memcpy(block->data() + 4, p + 4, kPovSize);
    std::memset(block->data() + 4 + 256, 0, 4);  // attached data: a run-time address, never read
    if (version != 1)
        std::memcpy(block->data() + 4 + kPovSize, p + 4 + kPovSize, 1068);
    std::memcpy(block->data() + kHyperHead2, p + head, 4 * size_t(layers));
    return block;
}

// A cursor over bytes it does not own; the buffer must outlive it and the pointers Take hands out.
// A failed read does not move it.
struct Reader {
    const uint8_t* p;
    size_t n, at = 0;
    bool Take(size_t k, const uint8_t** out)
    {
        // Written as a subtraction because at never exceeds n, so it cannot wrap, whereas at + k
        // could for a huge length from a file.
        if (k > n - at)
            return false;
        *out = p + at;
        at += k;
        return true;
    }
    bool U32(uint32_t* v)
    {
        const uint8_t* b;
        if (!Take(4, &b))
            return false;
        *v = Endian_GetBE32(b);
        return true;
    }
};

}  // namespace

// Writes an optional empty header chunk, a revision chunk, one chunk for each run and an end
// chunk. The header is for separate notebook files; the project's stream goes without it, and
// NoteBook_ReadStream must be told which to expect.
std::vector<uint8_t> NoteBook_WriteStream(const NBTEXT* t, bool withHeader)
{
    std::vector<uint8_t> out;
    if (withHeader)
        Chunk(out, kNBOK, {});
    Chunk(out, kREVL, {0, 0, 0, 1});
    for (const NBRUN& r : t->runs) {
        std::vector<uint8_t> p;
        Put32(p, r.start);
        Put32(p, r.end);
        // A picture chunk holds the run's bounds, the image size and the image; it has no style. A
        // run without image data is written with size 0.
        if (r.picture) {
            const size_t size = r.pict ? r.pict->size() : 0;
            Put32(p, uint32_t(size));
            if (size)
                p.insert(p.end(), r.pict->begin(), r.pict->end());
            Chunk(out, kPICT, p);
            continue;
        }
        // The text length is stored in bytes: the run "Hi" at the start of the pane writes 0, 2
        // and 4, then 4 bytes of text. An end beyond the text is cut back here.
        const uint32_t units = std::min<uint32_t>(r.end, uint32_t(t->text.size())) - r.start;
        Put32(p, units * 2);
        const size_t at = p.size();
        p.resize(at + size_t(units) * 2);
        if (units) {
            std::memcpy(p.data() + at, t->text.data() + r.start, size_t(units) * 2);
            NoteBook_UniCodeStringConvertIndian(p.data() + at, units);
        }
        CALEPIN_RUNSTYLE s = r.style;
        // The flags are taken from the links actually present, since they tell the reader which of
        // the optional parts below to expect.
        s.hasURL = r.url.empty() ? 0 : 1;
        s.hasPovLink = r.pov ? 1 : 0;
        uint8_t stored[sizeof(CALEPIN_RUNSTYLE)];
        StyleToStored(s, stored);
        p.insert(p.end(), stored, stored + sizeof stored);
        if (s.hasURL) {
            // An address is cut to 999 bytes, and the stored length counts the closing zero, so at
            // most 1000 is written.
            std::string url = r.url.substr(0, 999);
            Put32(p, uint32_t(url.size() + 1));
            p.insert(p.end(), url.begin(), url.end());
            p.push_back(0);
        }
        if (s.hasPovLink) {
            Put32(p, uint32_t(r.pov->size()));
            p.insert(p.end(), r.pov->begin(), r.pov->end());
        }
        Chunk(out, kUTXT, p);
    }
    Chunk(out, kENDB, {});
    return out;
}

// Adds a stream's runs to a pane, with stored positions counted from base. It returns false at the
// first thing that does not fit. Redrawing is left to the caller, which has to call
// NoteBook_PaneChanged.
bool NoteBook_ReadStream(NBTEXT* t, const uint8_t* data, size_t size, bool expectHeader, uint32_t base)
{
    if (!t || (!data && size))
        return false;
    // Read into a copy: a damaged stream leaves the pane as it was.
    NBTEXT work = *t;
    // Stored positions are relative: with base 10, a run stored at 3 goes in at 13.
    base = std::min<uint32_t>(base, uint32_t(work.text.size()));
    Reader in{data, size};
    bool first = true;
    for (;;) {
        // Running out of bytes between chunks ends the stream normally, so an empty stream or one
        // without an end chunk is accepted. A tag without its length or its whole payload is an
        // error.
        uint32_t tag, length;
        if (!in.U32(&tag))
            break;  // the end of the stream
        if (!in.U32(&length))
            return false;
        const uint8_t* payload;
        // With a header expected, the first chunk has to be the empty header; a file of another
        // kind is turned away here.
        if (first && expectHeader) {
            if (tag != kNBOK || length != 0)
                return false;
            first = false;
            continue;
        }
        first = false;
        if (!in.Take(length, &payload))
            return false;
        // The second reader is bounded by this chunk, so a wrong length inside it cannot run into
        // the next one.
        Reader c{payload, length};
        if (tag == kENDB)
            break;
        if (tag == kREVL) {
            if (length < 4)
                return false;
        } else if (tag == kUTXT || tag == kPICT) {
            uint32_t start, end, bytes;
            const uint8_t* body;
            if (!c.U32(&start) || !c.U32(&end) || !c.U32(&bytes) || !c.Take(bytes, &body))
                return false;
            const uint32_t at = base + start;
            // A run may start no further than the end of the text read so far; without this check,
            // insertion would silently move it to the end and misplace it.
            if (start > work.text.size() - base || end < start)
                return false;
            if (tag == kPICT) {
                NBText_InsertPicture(&work, at, std::make_shared<const std::vector<uint8_t>>(body, body + bytes));
                continue;
            }
            if (bytes % 2)
                return false;
            std::u16string text(bytes / 2, u'\0');
            if (bytes) {
                std::memcpy(text.data(), body, bytes);
                NoteBook_UniCodeStringConvertIndian(text.data(), bytes / 2);
            }
            const uint8_t* stored;
            if (!c.Take(sizeof(CALEPIN_RUNSTYLE), &stored))
                return false;
            NBRUN run;
            StyleFromStored(stored, run.style);
            if (run.style.hasURL) {
                uint32_t n;
                const uint8_t* url;
                if (!c.U32(&n) || !c.Take(n, &url))
                    return false;
                // The closing zero is looked for inside the stored length only, so an address
                // without one cannot be read past its chunk.
                const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(url, 0, n));
                if (!nul)
                    return false;
                run.url.assign(reinterpret_cast<const char*>(url), size_t(nul - url));
            }
            if (run.style.hasPovLink) {
                uint32_t m;
                const uint8_t* block;
                if (!c.U32(&m) || !c.Take(m, &block) || !(run.pov = PovBlock(block, m)))
                    return false;
            }
            // Where a run brings text, its bounds have to agree with that text's length.
            if (end - start != text.size() && !text.empty())
                return false;
            NBText_Insert(&work, at, text, run);
            // The remaining text is checked by subtraction, so a huge stored end cannot wrap
            // around and pass.
            if (text.empty() && end > start && end - start <= work.text.size() - at) {
                // A run without its own text styles what the positions hold.
                NBText_Apply(&work, at, base + end, [&run](NBRUN& r) {
                    NBRUN kept = run;
                    // The whole run is replaced, style and links together, but its place in the
                    // text has to stay.
                    kept.start = r.start, kept.end = r.end;
                    r = kept;
                });
            }
        }
        // Other tags are passed over by their length.
    }
    // The caret ends up after all the text of the pane, not just after what was read.
    work.selStart = work.selEnd = uint32_t(work.text.size());
    *t = std::move(work);
    return true;
}

namespace {

std::vector<uint8_t> ReadAll(const FSRef* ref, bool* ok, int16_t* err = nullptr)
{
    std::vector<uint8_t> bytes;
    int16_t e = 0;
    *ok = plat::ReadWholeFile(ref->path, bytes, &e);
    if (err)
        *err = e;
    return bytes;
}

bool WriteAll(const FSSPEC* spec, const std::vector<uint8_t>& bytes)
{
    FILEHANDLE h = CreateFile(spec, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr,
                              0x4D7A6C74 /* 'Mzlt' */, kNoteBookFileType);
    if (!h)
        return false;
    uint32_t written = 0;
    // A short write counts as a failure even when the call itself succeeds.
    bool ok = WriteFile(h, bytes.data(), uint32_t(bytes.size()), &written) && written == bytes.size();
    if (ok)
        SetEOFatCurrentPosition(h);  // nothing of a longer older file stays after the new end
    // CloseFile stands first so that the file is closed after a failed write too.
    return CloseFile(h) && ok;
}

void CorruptLine()
{
    // The report goes to the end of the project pane on a new line, whichever notebook was
    // damaged, and does not bring that pane forward.
    NoteBook_DisplayTextinPane(NoteBook.hwndBar, "!!!!  NOTEBOOK CORRUPTED !!!!!", 1, 1, 2, 0);
}

}  // namespace

void NoteBook_SaveGeneral(NOTEBOOK*)
{
    FSRef folder;
    FSSPEC spec;
    // Without the support folder or a usable file name, nothing is saved and no message appears.
    if (!FILE_GetVornikSupportFolderRef(&folder) || !UTIL_MakeFSSPEC(&folder, "NoteBook.nbook", &spec))
        return;
    NoteBook_SyncFromView(&gGeneral);
    if (!WriteAll(&spec, NoteBook_WriteStream(&gGeneral, true)))
        UTIL_WriteFailedAlert(hwndMain, "Your general notebook could not be saved", OSErrLast,
                              "It keeps what it held when it was last saved.", false);
}

void NoteBook_LoadGeneral(NOTEBOOK*, uint32_t base)
{
    FSRef ref;
    // The user's saved notebook comes first; the welcome text in the application bundle is used
    // when there is none.
    bool found = FILE_IsFileInSupportFolder("NoteBook.nbook", &ref);
    if (!found) {
        std::string welcome = plat::BundleResourcePath("Welcome.nbook");
        found = !welcome.empty() && UTIL_PathNameToFSRef(welcome.c_str(), &ref);
    }
    if (!found)
        return;
    bool ok = false;
    std::vector<uint8_t> bytes = ReadAll(&ref, &ok);
    if (ok && !NoteBook_ReadStream(&gGeneral, bytes.data(), bytes.size(), true, base))
        CorruptLine();
    NoteBook_PaneChanged(&gGeneral);
}

// Reloads the general notebook and, unless it is locked, adds a heading for the new session: a
// line of dashes, the date, the time on its own line and a closing line feed.
void NoteBook_LoadTheGeneralBook(NOTEBOOK* notebook)
{
    NBText_Clear(&gGeneral);
    NoteBook_LoadGeneral(notebook, 0);
    // The lock has to be tested before the heading, so that a locked notebook gains no text.
    if (NoteBook.generalPane.locked)
        return;
    const int shown = NoteBook.curPane;
    // The functions called below write to the current pane, so the general one is made current for
    // the heading and the former choice is put back at the end.
    NoteBook.curPane = 1;
    NoteBook_SetDefaultValues(&NoteBook);
    NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
    NoteBook_DisplayText(NoteBook.hwndBar, "------------------------------------------\n", 1, 0);
    NoteBook_InsertDate(NoteBook.hwndBar, 1, 0);
    NoteBook_DisplayText(NoteBook.hwndBar, " ", 1, 0);
    NoteBook_InsertTime(NoteBook.hwndBar, 1, 1);
    NoteBook_DisplayText(NoteBook.hwndBar, "\n", 1, 0);
    NoteBook.curPane = shown;
}

std::vector<uint8_t> NoteBook_ProjectChunk()
{
    NoteBook_SyncFromView(&gProject);
    return NoteBook_WriteStream(&gProject, false);
}

bool NoteBook_ReadProjectChunk(const uint8_t* data, size_t size)
{
    // The document's notebook replaces the project pane; a damaged one leaves it empty but for the report.
    NoteBook_ClearPane(&NoteBook, 2);
    // The project stream has no header chunk, just as NoteBook_ProjectChunk writes it.
    if (!NoteBook_ReadStream(&gProject, data, size, false, 0)) {
        CorruptLine();
        return false;
    }
    NoteBook_PaneChanged(&gProject);
    return true;
}

std::string NoteBook_DefaultFileName(const char* documentPath)
{
    // The document's name without its folder and extension, then ".nbook"; the name keeps its bytes.
    std::string name = documentPath ? documentPath : "";
    // Both slash and colon count as folder separators.
    size_t folderEnd = name.find_last_of("/:");
    if (folderEnd != std::string::npos)
        name = name.substr(folderEnd + 1);
    // Only the last extension goes: "plan.v2.doc" becomes "plan.v2.nbook". A name whose only dot
    // comes first, such as ".plan", is kept whole.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return UTIL_CleanFileName(name) + ".nbook";
}

void NoteBook_SaveInFile(NOTEBOOK*)
{
    const std::string name = NoteBook_DefaultFileName(szCurFileName);
    plat::FileDialogSpec spec;
    spec.save = true;
    spec.prompt = plat::MacRomanToUtf8(LS(688));
    spec.kinds = {{"Notebook", {"nbook"}}};
    spec.proposedName = plat::PathDisplayText(name);
    plat::FileDialogResult r = plat::RunFileDialog(spec);
    if (!r.accepted)
        return;
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    FSSPEC target;
    if (!UTIL_PathToFSSPEC(r.path, &target)) {
        UTIL_FileNotSaved(r.path, plat::kErrDirNotFound, false);
        return;
    }
    const bool existed = plat::FileExists(r.path);  // a new file is made empty at once: only an older one is kept
    if (!WriteAll(&target, NoteBook_WriteStream(t, true)))
        UTIL_FileNotSaved(r.path, OSErrLast, existed);
}

// Reads a notebook file into the current pane, either in place of its text or after it. The user
// is told about each failure here, so callers need not report it again.
bool NoteBook_LoadPath(const std::string& utf8Path, bool empty)
{
    FSRef ref;
    UTIL_SetFSRef(&ref, utf8Path);
    bool ok = false;
    int16_t err = 0;
    std::vector<uint8_t> bytes = ReadAll(&ref, &ok, &err);
    if (!ok) {
        GeneralError(("This notebook was not read: " + plat::ReadFailureText(err)).c_str());
        return false;
    }
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    // Read into a copy: a damaged file changes nothing of the pane.
    NBTEXT work = *t;
    // Only the copy is emptied; the pane keeps its text until the whole file has been accepted.
    if (empty)
        NBText_Clear(&work);
    // The copy's length is the base, so the file's text follows what is there, or starts at 0
    // after the clear.
    if (!ok || !NoteBook_ReadStream(&work, bytes.data(), bytes.size(), true, uint32_t(work.text.size()))) {
        // Without a slash, rfind gives npos, and npos + 1 is 0, so the whole path serves as the
        // name.
        const std::string name = plat::PathDisplayText(utf8Path.substr(utf8Path.rfind('/') + 1));
        GeneralErrorText("\u201c" + name + "\u201d is not a notebook, or it is damaged: nothing was read.");
        return false;
    }
    *t = std::move(work);
    NoteBook_PaneChanged(t);
    return true;
}

void NoteBook_LoadFromFile(NOTEBOOK*)
{
    plat::FileDialogSpec spec;
    spec.prompt = plat::MacRomanToUtf8(LS(689));
    spec.kinds = {{"Notebook", {"nbook"}}};
    plat::FileDialogResult r = plat::RunFileDialog(spec);
    if (r.accepted)
        NoteBook_LoadPath(r.path, false);
}

// ---- Links.

bool NoteBook_GetTheActualURL(std::string* out)
{
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    if (t->selEnd <= t->selStart)
        return false;
    // The selection has to touch exactly one run. One that spans a link and plain text, or two
    // links, gives no address.
    const NBRUN* only = nullptr;
    for (const NBRUN& r : t->runs)
        if (r.end > t->selStart && r.start < t->selEnd) {
            if (only)
                return false;
            only = &r;
        }
    if (!only || only->picture)
        return false;
    if (!only->url.empty()) {
        *out = only->url.substr(0, 999);
        return true;
    }
    // For a view link the view's name is returned in place of an address. It takes up to 40 bytes
    // from offset 8, hence the minimum of 48, and strnlen stops at a zero or at the field's end.
    if (only->pov && only->pov->size() >= 4 + 44) {
        const char* name = reinterpret_cast<const char*>(only->pov->data() + 8);
        *out = std::string(name, strnlen(name, 40));
        return true;
    }
    return false;
}

bool NoteBook_URLIsOpenable(const std::string& url)
{
    std::string lower;
    for (char c : url)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* scheme : {"http://", "https://", "mailto:", "callto:"})
        if (lower.rfind(scheme, 0) == 0)
            return true;
    return false;
}

bool NoteBook_FollowPovLinkAt(uint32_t position)
{
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    for (const NBRUN& r : t->runs) {
        // Both ends of a run count, so a position just after its last letter still follows the
        // link. Where two linked runs touch, the first one wins.
        if (position < r.start || position > r.end || !r.pov || r.picture)
            continue;
        // The block must hold a full version 2 head before its view record is read, and there has
        // to be a current view to receive it.
        if (r.pov->size() < kHyperHead2 || !pCurPov)
            return false;
        t->selStart = r.start, t->selEnd = r.end;
        // The first 4 bytes are the block's version; the view record follows them.
        POV_StoredToLive(r.pov->data() + 4, *pCurPov);
        Pov_Calcul(pCurPov, 47);
        NoteBook_PaneChanged(t);
        return true;
    }
    return false;
}

void NoteBook_InsertLayoutList(const std::vector<std::string>& names)
{
    // Names are cut to 255 bytes and written at the caret, one to a line. The first replaces any
    // selection, and each of the others follows the one before.
    for (const std::string& name : names)
        NoteBook_DisplayText(NoteBook.hwndBar, (name.substr(0, 255) + "\n").c_str(), 0, 0);
}

namespace {

// One piece of the list at the caret, in the typing font and size with the given colour, bold and underline, linked
// to a view when a block is given; the caret goes after it.
void InsertListPiece(NBTEXT* t, const std::string& utf8, bool red, bool bold, bool underline,
                     const std::vector<uint8_t>* block)
{
    NBRUN run;
    run.style = t->typing.style;
    std::memcpy(run.style.fontName, NoteBook.style.fontName, sizeof run.style.fontName);
    run.style.fontSize = NoteBook.style.fontSize;
    run.style.textColor[0] = red ? 0xFFFF : 0;
    run.style.textColor[1] = run.style.textColor[2] = 0;
    run.style.bold = bold ? 1 : 0;
    run.style.underline = underline ? 1 : 0;
    // The block is copied and shared by the run, so the caller's vector need not outlive the call.
    if (block && !block->empty())
        run.pov = std::make_shared<const std::vector<uint8_t>>(*block);
    const std::u16string u = Utf8ToUnicode(utf8);
    const uint32_t at = t->selStart;
    NBText_Insert(t, at, u, run);
    Transcribe(u, run.style);
    // The caret is set past the piece so that the next one follows it; NoteBook_InsertPOVList
    // builds its lines this way.
    t->selStart = t->selEnd = at + uint32_t(u.size());
}

// A folder's or a view's name as written (an older document's Mac Roman read as its letters).
std::string NameOf(const char* name, size_t size) { return plat::StoredFieldToUtf8(name, size); }

}  // namespace

// Lists the views as links: each folder's name in bold with its members indented below it, then
// the views in no folder, then the cameras. Each link carries its own block, so following it does
// not depend on the view list. The result is always 1.
int NoteBook_InsertPOVList(const std::vector<POVENTRY>& povs, const std::vector<STOREDSCENE>& scenes,
                           const std::vector<POVF>& folders, const std::array<std::vector<uint8_t>, 4>& cameras)
{
    NBTEXT* t = Shown();
    NoteBook_SyncFromView(t);
    if (t->typing.style.fontSize == 0)
        DefaultStyle(t->typing.style);
    if (t->selEnd > t->selStart) {
        // The selection goes: the list takes its place.
        t->selStart = t->selEnd = t->selStart;
    }
    const CALEPIN_RUNSTYLE kept = NoteBook.style;
    const auto blockOf = [&](size_t k) {
        // Where there are fewer scenes than views, the views beyond them get the current scene.
        return Pov_MakeHyperPOVfromSaved(povs[k], k < scenes.size() ? scenes[k] : Pov_CurrentStoredScene());
    };
    for (const POVF& folder : folders) {
        if (folder.names.empty())
            continue;
        InsertListPiece(t, NameOf(folder.name, sizeof folder.name) + "\n", false, true, false, nullptr);
        for (const auto& member : folder.names) {
            const std::string name = NameOf(member.data(), member.size());
            // Folders hold their members by name; a name that matches no view is left out of the
            // list.
            const int k = POVFOLDER_GetPOVIndexFromPOVName(povs, name.c_str());
            if (k < 0)
                continue;
            const std::vector<uint8_t> block = blockOf(size_t(k));
            InsertListPiece(t, "\t", false, false, false, nullptr);
            InsertListPiece(t, name + "\n", true, false, true, &block);
        }
    }
    for (size_t k = 0; k < povs.size(); ++k) {
        if (POVFOLDER_IsPOVInAFolder(folders, povs[k].pov, nullptr) != -1)
            continue;
        const std::vector<uint8_t> block = blockOf(k);
        InsertListPiece(t, NameOf(povs[k].pov.szName, sizeof povs[k].pov.szName) + "\n", true, false, true, &block);
    }
    for (const std::vector<uint8_t>& camera : cameras) {
        // A camera with less than a full block head is treated as not set.
        if (camera.size() < kHyperHead2)
            continue;
        POV pov{};
        POV_StoredToLive(camera.data() + 4, pov);
        InsertListPiece(t, NameOf(pov.szName, sizeof pov.szName) + "\n", true, false, true, &camera);
    }
    NoteBook_PaneChanged(t);
    NoteBook.style.bold = kept.bold, NoteBook.style.underline = kept.underline;
    std::memcpy(NoteBook.style.textColor, kept.textColor, sizeof kept.textColor);
    // Links are taken off the selection first, then the notebook's style is applied to it and
    // finally at the end of the pane, where the caret stays.
    NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, -1, nullptr);
    NoteBook_SetCurrentTextStyleForSelection(NoteBook.hwndBar);
    NoteBook_SetCurrentTextStyle(NoteBook.hwndBar);
    return 1;
}

// ---- The preference image.

std::vector<uint8_t> NoteBook_PreferenceImage()
{
    // A fixed layout of 428 bytes, zero wherever nothing is written below. The offsets have to
    // agree with NoteBook_ReadPreferenceImage, which refuses any other size.
    std::vector<uint8_t> image(428, 0);
    // The style goes in as it lies in memory and has to fit the 280 bytes before offset 316.
    std::memcpy(image.data() + 36, &NoteBook.style, sizeof NoteBook.style);
    std::memcpy(image.data() + 316, NoteBook.backColor, 6);
    image[322] = NoteBook.locked;
    Endian_PutLE32(image.data() + 328, uint32_t(NoteBook.curPane));
    const NOTEBOOKPANE* panes[2] = {&NoteBook.generalPane, &NoteBook.projectPane};
    for (int k = 0; k < 2; ++k) {
        // Pane records are 32 bytes apart from offset 332: the general pane has its colour at 344
        // and its lock at 360, the project pane at 376 and 392.
        std::memcpy(image.data() + 332 + 32 * k + 12, panes[k]->backColor, 6);
        image[332 + 32 * k + 28] = panes[k]->locked;
    }
    return image;
}

bool NoteBook_ReadPreferenceImage(const uint8_t* image, size_t size)
{
    if (!image || size != 428)
        return false;
    // Only colours and locks are taken back. The stored style and pane number are not read, so
    // both keep their present values.
    std::memcpy(NoteBook.backColor, image + 316, 6);
    NoteBook.locked = image[322] == 1;
    NOTEBOOKPANE* panes[2] = {&NoteBook.generalPane, &NoteBook.projectPane};
    for (int k = 0; k < 2; ++k) {
        std::memcpy(panes[k]->backColor, image + 332 + 32 * k + 12, 6);
        // A lock byte other than 1 counts as unlocked, as in NoteBook_Lock.
        panes[k]->locked = image[332 + 32 * k + 28] == 1;
    }
    return true;
}

// ---- The transcript.

const std::string& NoteBook_Text() { return gTranscript; }
// Run starts and lengths are byte offsets into NoteBook_Text. Both are live references that change
// with the next output, so a caller that needs a fixed state must copy them.
const std::deque<NOTEBOOKRUN>& NoteBook_Runs() { return gTranscriptRuns; }
int NoteBook_ActivePane() { return NoteBook.curPane; }
bool NoteBook_IsShown() { return gShown; }
// Only records the state for NoteBook_IsShown; it neither opens nor closes anything.
void NoteBook_MarkShown(bool shown) { gShown = shown; }
