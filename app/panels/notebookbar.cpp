// The notebook bar: its window (the interface file "VRKNib_Calepin"), the two panes' views, the style controls,
// the pane switch and the commands of its buttons and contextual menu.
#include <algorithm>
#include <cstring>
#include <map>

#include "display/scene.h"
#include "documents/povrecords.h"
#include "documents/scenerecords.h"
#include "drawing/drawwin.h"
#include "panels/notebook.h"
#include "panels/notebookpovlist.h"
#include "managers/objectmanager.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "modelling/glyph.h"
#include "platform/menus.h"
#include "platform/printing.h"
#include "platform/system.h"
#include "shell/command.h"
#include "view/extrema.h"
#include "view/optimize.h"
#include "view/undo.h"
#include "viewpoints/layout.h"
#include "panels/palette.h"
#include "platform/interface.h"
#include "platform/richtext.h"
#include "platform/text.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/window.h"
#include "windowing/clipboard.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/stddlg.h"
#include "windowing/strings.h"

void NoteBook_MarkShown(bool shown);

namespace {

// Taking an array of exactly five characters makes the compiler refuse a code that has not four
// letters, and the result can serve as a case label.
constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }

// What a pane's view holds besides styled text: the links and pictures of its runs, by key.
struct VIEWSTATE {
    // Null while there is no bar, or when the interface file has no such control; the code using a
    // view tests this first.
    plat::Control* view = nullptr;
    // The view stores no links or picture data, just a number per span. These copies of the runs
    // let NoteBook_SyncFromView put the link or picture back on a span it reads.
    std::map<uint32_t, NBRUN> keyed;
    // The user's edits set viewNewer, changes of the text object set modelNewer. While modelNewer
    // is set the view counts as stale: it is not read back, and the next push replaces its
    // content.
    bool viewNewer = false, modelNewer = false;
};
// Slot 0 is the general pane, slot 1 the project pane, so the index is the pane number less one.
VIEWSTATE gViews[2];
// Set while a refresh is scheduled, so that a series of changes shares a single timer.
plat::TimerRef gPushTimer = nullptr;

// A text object that is not the project pane's is taken to be the general pane's.
VIEWSTATE& StateOf(const NBTEXT* t) { return gViews[t == NoteBook_Pane(2) ? 1 : 0]; }

std::string FontName(const CALEPIN_RUNSTYLE& s)
{
    // The first byte is the length: 6 followed by "Geneva" gives the six letters from offset 1,
    // with no terminator needed.
    return plat::MacRomanToUtf8(std::string(reinterpret_cast<const char*>(s.fontName + 1), s.fontName[0]));
}

// The spans of a pane's runs; the runs that carry a link or a picture are numbered by the spans' keys in `keyed`.
// Links are shown as links (blue, underlined) when asked.
std::vector<plat::RichSpan> SpansOf(const NBTEXT* t, std::map<uint32_t, NBRUN>& keyed, bool showLinks)
{
    std::vector<plat::RichSpan> spans;
    // Keys restart at 1 on each call, so a key has meaning only with the map filled by the same
    // call. Key 0 is left for runs of plain text.
    keyed.clear();
    uint32_t key = 0;
    for (const NBRUN& r : t->runs) {
        plat::RichSpan s;
        s.text = t->text.substr(r.start, r.end - r.start);
        s.font = FontName(r.style);
        // From 16.16 fixed point: 786432 / 65536 gives 12 points.
        s.points = r.style.fontSize / 65536.0;
        s.red = r.style.textColor[0], s.green = r.style.textColor[1], s.blue = r.style.textColor[2];
        s.bold = r.style.bold, s.italic = r.style.italic, s.underline = r.style.underline;
        s.strike = r.style.strikeThrough;
        if (r.picture || r.pov || !r.url.empty()) {
            s.key = ++key;
            keyed[key] = r;
            // The change is made to the span alone and the run keeps its own colour and underline.
            // Black text shows as pure blue, since red and green are left as they are.
            if (!r.url.empty() && showLinks)
                s.underline = true, s.blue = 0xFFFF;
        }
        spans.push_back(std::move(s));
    }
    return spans;
}

// Replaces the view's whole content and selection with those of the text object. Edits still
// waiting in the view are lost, so callers that need them go through NoteBook_SyncFromView first.
void Push(NBTEXT* t)
{
    VIEWSTATE& v = StateOf(t);
    if (!v.view)
        return;
    const std::vector<plat::RichSpan> spans = SpansOf(t, v.keyed, true);
    plat::RichTextSetContent(v.view, spans, int(t->selStart), int(t->selEnd));
    // Cleared after the content is set, so that a change the view reports while it is being filled
    // does not stay marked as the user's edit.
    v.modelNewer = v.viewNewer = false;
}

// Runs as the timer's callback, or directly with a null timer when the view must be up to date at
// once. After a direct call the scheduled timer still fires, finds modelNewer cleared and pushes
// nothing.
void PushPending(plat::TimerRef timer, void*)
{
    if (timer)
        plat::RemoveTimer(timer);  // a one-shot timer
    if (timer == gPushTimer)
        gPushTimer = nullptr;
    for (int p = 1; p <= 2; ++p)
        if (gViews[p - 1].modelNewer)
            Push(NoteBook_Pane(p));
}

void ViewChanged(plat::Control* c, void*)
{
    // An edit made while a push is pending is not recorded, because the push is about to overwrite
    // the view.
    for (VIEWSTATE& v : gViews)
        if (v.view == c && !v.modelNewer)
            v.viewNewer = true;
}

bool ViewClicked(plat::Control* c, int position, uint32_t button, uint32_t modifiers, void*);
plat::TimerRef gStyleTimer = nullptr;  // the style controls follow the selection a click makes

void EnableStyleControls(bool on)
{
    HWND bar = NoteBook.hwndBar;
    // A control that the interface file lacks is passed over.
    for (uint32_t sig : {FC("cCol"), FC("cFnt"), FC("cSiz"), FC("sBld"), FC("sIta"), FC("sUnd"), FC("sBar"),
                         FC("sApl"), FC("sStd")})
        if (ControlRef c = GrabCRef(bar, sig, 0))
            plat::EnableControl(c, on);
}

void PaintSwatch(plat::Control* c, plat::Context* ctx, void*)
{
    RGBColor colour{NoteBook.style.textColor[0], NoteBook.style.textColor[1], NoteBook.style.textColor[2]};
    // SetControlsFromTextStyle stores this property. The typing style's colour read above is the
    // starting value for a swatch that has not been given one.
    plat::GetControlProperty(c, kXWKR, kPropColour, &colour, sizeof colour);
    plat::Rect b = plat::GetControlBounds(c);
    // The 16-bit components become fractions: 65535 gives 1.0 and 0 gives 0.0.
    plat::SetFillColour(ctx, plat::Colour{colour.red / 65535.0, colour.green / 65535.0, colour.blue / 65535.0, 1});
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::BeginPath(ctx);
    plat::AddRect(ctx, plat::RectF{0.5, 0.5, double(b.right - b.left) - 0.5, double(b.bottom - b.top) - 0.5});
    plat::FillAndStrokePath(ctx);
}

void SwatchMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF, uint32_t button, uint32_t modifiers, void*);

// Goes one way, from NoteBook.style to the controls. Code that changes the typing style must call
// it, or the bar goes on showing the old values.
void SetControlsFromTextStyle()
{
    HWND bar = NoteBook.hwndBar;
    if (!bar)
        return;
    const CALEPIN_RUNSTYLE& s = NoteBook.style;
    const uint32_t boxes[4] = {FC("sBld"), FC("sIta"), FC("sUnd"), FC("sBar")};
    const uint8_t values[4] = {s.bold, s.italic, s.underline, s.strikeThrough};
    for (int i = 0; i < 4; ++i)
        if (ControlRef c = GrabCRef(bar, boxes[i], 0))
            plat::SetControlValue(c, values[i] ? 1 : 0);
    if (ControlRef f = GrabCRef(bar, FC("cFnt"), 0)) {
        // The popup's items are UTF-8 family names, so the Mac Roman name is converted before
        // comparing. A font that is not in the list leaves the popup as it was.
        std::string name = FontName(s);
        for (int i = 0; i < plat::PopupItemCount(f); ++i)
            if (plat::PopupItemText(f, i) == name) {
                ComboBox_SetCurSel(f, i);
                break;
            }
    }
    if (ControlRef z = GrabCRef(bar, FC("cSiz"), 0)) {
        // The shift drops the fraction: a size of 12.5 points is shown as 12.
        const std::string size = std::to_string(s.fontSize >> 16);
        for (int i = 0; i < plat::PopupItemCount(z); ++i)
            if (plat::PopupItemText(z, i) == size)
                ComboBox_SetCurSel(z, i);
        // Written whether or not an item matched, so that a size missing from the list, such as
        // 13, still appears in the field.
        plat::SetControlText(z, size);
    }
    if (ControlRef w = GrabCRef(bar, FC("cCol"), 0)) {
        RGBColor colour{s.textColor[0], s.textColor[1], s.textColor[2]};
        // PaintSwatch draws from this property, so it has to be set before the swatch is redrawn.
        plat::SetControlProperty(w, kXWKR, kPropColour, &colour, sizeof colour);
        plat::InvalidateControl(w);
    }
}

// The style of the selection into the typing style.
void SetStyleFromSelection()
{
    NBTEXT* t = NoteBook.curPane == 2 ? NoteBook_Pane(2) : NoteBook_Pane(1);
    // Brings in the user's latest edits and selection; without it the test below would use the
    // selection of the last exchange.
    NoteBook_SyncFromView(t);
    // A bare caret leaves the typing style alone, so a style chosen for the next text is not lost
    // by clicking.
    if (t->selEnd <= t->selStart)
        return;
    // The first text run that overlaps the selection gives the style, even when later runs differ.
    // Ends are exclusive: with a selection from 5 to 10, a run from 0 to 5 does not count.
    for (const NBRUN& r : t->runs)
        if (!r.picture && r.end > t->selStart && r.start < t->selEnd) {
            // Fields are copied one by one, which leaves the link flags and the background colour
            // of the typing style as they were.
            std::memcpy(NoteBook.style.fontName, r.style.fontName, sizeof r.style.fontName);
            NoteBook.style.fontSize = r.style.fontSize;
            std::memcpy(NoteBook.style.textColor, r.style.textColor, sizeof r.style.textColor);
            NoteBook.style.bold = r.style.bold, NoteBook.style.italic = r.style.italic;
            NoteBook.style.underline = r.style.underline, NoteBook.style.strikeThrough = r.style.strikeThrough;
            break;
        }
    SetControlsFromTextStyle();
}

// A HYPERPOV block (stored form) of the current view named `name`.
std::vector<uint8_t> BlockOfCurrentView(const char* name)
{
    // The block is a four-byte head, the view record, then the scene record. It starts as zeros,
    // and the view part stays so when there is no current view.
    std::vector<uint8_t> block(4 + kPovSize + kTvSceneSize, 0);
    Endian_PutBE32(block.data(), 2);
    if (pCurPov) {
        // A copy is renamed, so the current view keeps its own name.
        POV view = *pCurPov;
        // Emptied in full first, so that no letters of a longer old name remain behind the new one
        // in the stored record.
        std::memset(view.szName, 0, sizeof view.szName);
        plat::CopyCString(view.szName, name);
        POV_LiveToStored(view, nullptr, block.data() + 4);
    }
    Tavrel_SceneToStored(&tvScene, block.data() + 4 + kPovSize);
    return block;
}

void PreviewColour(PALETEVENTDATA* record)
{
    // The feature call takes its colour from the typing style, so the candidate is put there for
    // the call and the former colour restored after it. That leaves ChooseColour the old colour to
    // apply again when the palette is cancelled.
    const uint16_t saved[3] = {NoteBook.style.textColor[0], NoteBook.style.textColor[1], NoteBook.style.textColor[2]};
    NoteBook.style.textColor[0] = record->colour.red, NoteBook.style.textColor[1] = record->colour.green;
    NoteBook.style.textColor[2] = record->colour.blue;
    NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, 7);
    std::memcpy(NoteBook.style.textColor, saved, sizeof saved);
    // Pushed at once rather than left to the timer, so that the text shows the candidate while the
    // palette is still open.
    PushPending(nullptr, nullptr);
}

void PreviewBackground(PALETEVENTDATA* record)
{
    // Only the view changes; NoteBook.backColor keeps the chosen colour, from which ShowBackground
    // can restore the view after a cancel.
    VIEWSTATE& v = gViews[NoteBook.curPane == 2 ? 1 : 0];
    if (v.view)
        plat::RichTextSetBackground(v.view, record->colour.red, record->colour.green, record->colour.blue);
}

void ShowBackground()
{
    VIEWSTATE& v = gViews[NoteBook.curPane == 2 ? 1 : 0];
    if (v.view)
        plat::RichTextSetBackground(v.view, NoteBook.backColor[0], NoteBook.backColor[1], NoteBook.backColor[2]);
}

void ChooseColour(bool background, bool large)
{
    RGBColor now = background ? RGBColor{NoteBook.backColor[0], NoteBook.backColor[1], NoteBook.backColor[2]}
                              : RGBColor{NoteBook.style.textColor[0], NoteBook.style.textColor[1],
                                         NoteBook.style.textColor[2]};
    // The palette opens on the entry nearest to the present colour, which need not be a palette
    // colour itself. While it is open the preview function shows the candidates.
    int picked = Palette_Display(NoteBook.hwndBar, large ? 1 : 0, hPalette, Palette_GetNearestPaletteIndex(hPalette, &now),
                                 1, background ? PreviewBackground : PreviewColour);
    // A negative index means that nothing was picked: the present colour is applied again over the
    // last preview.
    if (picked < 0) {
        if (background)
            ShowBackground();
        else
            NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, 7);
        return;
    }
    RGBColor c = PALETTEINDEX(picked);
    if (background) {
        NoteBook.backColor[0] = c.red, NoteBook.backColor[1] = c.green, NoteBook.backColor[2] = c.blue;
        NOTEBOOKPANE& pane = NoteBook.curPane == 2 ? NoteBook.projectPane : NoteBook.generalPane;
        // Kept in the pane's record as well, since NoteBook_ActivatePane reloads the shared colour
        // from there on each switch.
        std::memcpy(pane.backColor, NoteBook.backColor, sizeof pane.backColor);
        ShowBackground();
    } else {
        NoteBook.style.textColor[0] = c.red, NoteBook.style.textColor[1] = c.green, NoteBook.style.textColor[2] = c.blue;
        NoteBook_SetCurrentTextStyleFeature(NoteBook.hwndBar, 7);
        SetControlsFromTextStyle();
    }
}

void SwatchMouse(plat::Control*, plat::PaneMouse kind, plat::PointF, uint32_t button, uint32_t modifiers, void*)
{
    if (kind != plat::PaneMouse::Down)
        return;
    // The option key chooses the pane's background instead of the text colour. A button other than
    // the first, or the control key, asks for the large palette.
    ChooseColour(modifiers & plat::kModOption, button != 1 || (modifiers & plat::kModControl));
}

void ContextualMenu();

// Dispatches on the control's signature. The style controls follow one pattern: the new value goes
// into NoteBook.style, then the matching feature is applied to the selection from there.
void OnControl(HWND bar, uint32_t sig, int id)
{
    NBTEXT* shown = NoteBook.curPane == 2 ? NoteBook_Pane(2) : NoteBook_Pane(1);
    if (sig == FC("sFIO")) {
        // The two switch buttons share a signature, and their id is the pane number.
        NoteBook_ActivatePane(bar, id);
    } else if (sig == FC("cFnt")) {
        ControlRef f = GrabCRef(bar, sig, 0);
        std::string mac;
        plat::Utf8ToMacRoman(plat::PopupItemText(f, ComboBox_GetCurSel(f)), mac);
        // The length must fit the single byte in front of the name.
        mac.resize(std::min<size_t>(mac.size(), 255));
        NoteBook.style.fontName[0] = uint8_t(mac.size());
        std::memcpy(NoteBook.style.fontName + 1, mac.data(), mac.size());
        NoteBook_SetCurrentTextStyleFont(bar);
    } else if (sig == FC("cSiz")) {
        // Cutting the entry to four characters keeps the shift below within 32 bits: the largest,
        // 9999, gives 655294464. An entry such as "abc" reads as 0 and is ignored, while "12 pt"
        // gives 12.
        int n = std::atoi(plat::GetControlText(GrabCRef(bar, sig, 0)).substr(0, 4).c_str());
        if (n > 0) {
            NoteBook.style.fontSize = n << 16;
            NoteBook_SetCurrentTextStyleFeature(bar, 6);
        }
    } else if (sig == FC("sBld") || sig == FC("sIta") || sig == FC("sUnd") || sig == FC("sBar")) {
        const uint8_t v = plat::GetControlValue(GrabCRef(bar, sig, 0)) == 1 ? 1 : 0;
        // The numbers are those NoteBook_SetCurrentTextStyleFeature expects, and they also choose
        // the field of the typing style that takes the value.
        int feature = sig == FC("sBld") ? 1 : sig == FC("sIta") ? 2 : sig == FC("sUnd") ? 3 : 4;
        (feature == 1 ? NoteBook.style.bold : feature == 2 ? NoteBook.style.italic
                      : feature == 3 ? NoteBook.style.underline : NoteBook.style.strikeThrough) = v;
        NoteBook_SetCurrentTextStyleFeature(bar, feature);
    } else if (sig == FC("sApl")) {
        NoteBook_SetCurrentTextStyleForSelection(bar);
        // NoteBook_SetCurrentTextStyle moves the caret to the end of the pane, so the selection is
        // noted before that call and put back after it.
        const uint32_t a = shown->selStart, b = shown->selEnd;
        NoteBook_SetCurrentTextStyle(bar);
        shown->selStart = a, shown->selEnd = b;
        // Schedules a refresh, which carries the restored selection to the view.
        NoteBook_PaneChanged(shown);
    } else if (sig == FC("sStd")) {
        NoteBook_SetDefaultValues(&NoteBook);
        SetControlsFromTextStyle();
        NoteBook_SetCurrentTextStyleForSelection(bar);
    } else if (sig == FC("sSea")) {
        std::string mac;
        plat::Utf8ToMacRoman(plat::GetControlText(GrabCRef(bar, sig, 0)), mac);
        // A search control with id 0 starts from the top of the text, one with another id goes on
        // from the selection.
        if (!mac.empty())
            NoteBook_FindAString(bar, mac.c_str(), id == 0);
    } else {
        // Signatures not treated above are taken as command codes, the same ones the contextual
        // menu uses; an unknown one has no effect.
        NoteBook_OnCommandCode(bar, sig);
    }
}

plat::OSStatus BarHandler(plat::HandlerCall*, plat::Event& e, void*)
{
    HWND bar = NoteBook.hwndBar;
    if (!bar)
        return plat::eventNotHandledErr;
    if (e.eventClass() == plat::kEventClassControl && e.eventKind() == plat::kEventControlHit) {
        OnControl(bar, e.value<uint32_t>(plat::kParamControlSignature), int(e.value<uint32_t>(plat::kParamControlId)));
        // A hit is reported as handled whatever its signature; other events are left to the next
        // handler.
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

bool ViewClicked(plat::Control*, int position, uint32_t button, uint32_t modifiers, void*)
{
    // Tested before the position, so the menu also opens on a spot where there is no text.
    if (button == 2 || (modifiers & plat::kModControl)) {
        ContextualMenu();
        return true;
    }
    if (position < 0)
        return false;
    // The selection is read 0.05 seconds later, to let the click change it first. Further clicks
    // within that time share the waiting timer.
    if (!gStyleTimer)
        gStyleTimer = plat::InstallTimer(0.05, 0, [](plat::TimerRef timer, void*) {
            plat::RemoveTimer(timer);
            gStyleTimer = nullptr;
            SetStyleFromSelection();
        }, nullptr);
    // A point-of-view link is followed by a plain click and comes before a URL on the same run; a
    // URL needs the command key as well.
    if (NoteBook_FollowPovLinkAt(uint32_t(position))) {
        // The linked view becomes the current one.
        Model_Calcul(5 | CALC_NOMATCH, &rectDrawWin);
        if (hwndDraw)
            RedrawWindow(hwndDraw, nullptr, 0, 6);
        return true;
    }
    // A URL: its target is shown first; only plain web, mail and call addresses are opened.
    NBTEXT* t = NoteBook.curPane == 2 ? NoteBook_Pane(2) : NoteBook_Pane(1);
    for (const NBRUN& r : t->runs)
        if (!r.url.empty() && uint32_t(position) >= r.start && uint32_t(position) < r.end &&
            (modifiers & plat::kModCmd)) {
            std::string mac;
            plat::Utf8ToMacRoman(r.url, mac);
            // Shown before the scheme is tested, so the user also sees the target of a link that
            // is refused with a sound.
            SBAR_Action(0x800000, 3, mac.c_str(), 0, nullptr, 0, nullptr);
            if (NoteBook_URLIsOpenable(r.url))
                plat::OpenURL(r.url);
            else
                Sound(1);
            return true;
        }
    return false;
}

// The contextual menu: its items, the command of each, and when each is offered.
enum : uint8_t { kAlways = 0, kUnlocked = 1, kText = 2, kSelection = 4, kPicture = 8 };
struct MENUITEM {
    const char* title;
    uint32_t code;
    // Conditions that must hold together, as a sum of the flags above; kAlways (0) asks for none.
    uint8_t needs;
};
// The rows appear in the menu in this order. A new row needs a case for its code in
// NoteBook_OnCommandCode, otherwise choosing it does nothing.
const MENUITEM kMenu[] = {
    {"Insert the date", FC("cDAT"), kUnlocked},          {"Insert the time", FC("cTIM"), kUnlocked},
    {"Paste the picture", FC("cPIC"), kUnlocked | kPicture}, {"Evaluate the formula", FC("cFOR"), kUnlocked | kSelection},
    {"Web link...", FC("cURL"), kUnlocked | kSelection}, {"Mail link...", FC("cMAL"), kUnlocked | kSelection},
    {"Call link...", FC("cPHO"), kUnlocked | kSelection}, {"Link to this view...", FC("cPOV"), kUnlocked | kSelection},
    {"Remove the links", FC("cUMD"), kUnlocked | kSelection}, {"Background colour...", FC("cFND"), kUnlocked},
    {"Lock the pane", FC("cLOK"), kUnlocked},             {"Unlock the pane", FC("cULO"), kAlways},
    {"Load a notebook...", FC("cLOD"), kUnlocked},       {"Save the pane...", FC("cSAV"), kText},
    {"Clear the pane", FC("cCLR"), kUnlocked | kText},    {"Insert the list of layouts", FC("cLay"), kUnlocked},
    {"Insert the list of points of view", FC("cPdV"), kUnlocked},
    {"Print the pane...", FC("cPNT"), kText},
    {"Convert into outlines", FC("cVEC"), kSelection},  {"Outline options...", FC("cOPT"), kAlways},
};

void ContextualMenu()
{
    NBTEXT* t = NoteBook.curPane == 2 ? NoteBook_Pane(2) : NoteBook_Pane(1);
    // The text and selection tested below must be those the user sees, not those of the last
    // exchange with the view.
    NoteBook_SyncFromView(t);
    uint8_t state = 0;
    if (!NoteBook.locked)
        state |= kUnlocked;
    if (!t->text.empty())
        state |= kText;
    if (t->selEnd > t->selStart)
        state |= kSelection;
    if (IsClipboardFormatAvailable(kScrapFlavorPICT))
        state |= kPicture;
    // Only what can be done now is offered.
    std::vector<std::string> items;
    std::vector<uint32_t> codes;
    // Every needed flag must be present. Pasting a picture needs 1 + 8 = 9: a locked pane with
    // text and a picture on the clipboard has state 2 + 8 = 10, and 9 & 10 is 8, so the item is
    // left out.
    for (const MENUITEM& m : kMenu)
        if ((m.needs & state) == m.needs) {
            items.push_back(m.title);
            // Filled in step with the titles, because the menu's answer counts the offered items
            // and not the rows of kMenu.
            codes.push_back(m.code);
        }
    plat::PointF at = plat::GetGlobalMouse();
    plat::Menu* menu = plat::NewMenu();
    plat::SetMenuTitle(menu, "Notebook");
    for (const std::string& item : items)
        plat::AppendMenuItem(menu, item, 0);
    const int chosen = plat::PopUpMenuObjectAt(menu, int(at.x), int(at.y));
    plat::DisposeMenu(menu);
    // A negative answer means that nothing was chosen.
    if (chosen >= 0 && chosen < int(codes.size()))
        NoteBook_OnCommandCode(NoteBook.hwndBar, codes[size_t(chosen)]);
}

// A key typed into a locked pane: refused, with the message over the bar for a second.
plat::TimerRef gOverlayTimer = nullptr;
// Not null while the message is up, which also keeps a second one from being opened.
HWND gOverlay = nullptr;
void HideOverlay(plat::TimerRef timer, void*)
{
    plat::RemoveTimer(timer);
    gOverlayTimer = nullptr;
    if (gOverlay)
        MessageBlackBox(0, gOverlay, nullptr, nullptr);
    gOverlay = nullptr;
}
void KeyRefused(plat::Control*, void*)
{
    Sound(11);
    // The sound answers each refused key, but while a message is showing further keys neither open
    // another nor prolong it.
    if (gOverlay || !NoteBook.hwndBar)
        return;
    gOverlay = MessageBlackBox(1, NoteBook.hwndBar, LS(694), nullptr);
    gOverlayTimer = plat::InstallTimer(1.0, 0, HideOverlay, nullptr);
}

}  // namespace

// ---- Views and their text objects.

void NoteBook_PaneChanged(NBTEXT* t)
{
    // Without the bar the text object alone holds the change; NoteBook_OnCreate fills the views
    // from it later.
    if (!NoteBook.hwndBar)
        return;
    if (!t) {
        // The lock state changed.
        const bool locked = NoteBook.locked;
        // The lock applies to the shown pane, so the other view is made writable here.
        // NoteBook_ActivatePane sets the lock again after a switch for that reason.
        for (VIEWSTATE& v : gViews)
            if (v.view)
                plat::RichTextSetReadOnly(v.view, locked && v.view == gViews[NoteBook.curPane == 2 ? 1 : 0].view);
        EnableStyleControls(!locked);
        return;
    }
    VIEWSTATE& v = StateOf(t);
    if (!v.view)
        return;
    // From here until the push, NoteBook_SyncFromView leaves the text object alone, so the old
    // content of the view cannot overwrite the change.
    v.modelNewer = true;
    // With a delay of zero the refresh runs from the event loop after the current work: a report
    // that appends 200 lines in one go refreshes the view once.
    if (!gPushTimer)
        gPushTimer = plat::InstallTimer(0, 0, PushPending, nullptr);
}

void NoteBook_SyncFromView(NBTEXT* t)
{
    VIEWSTATE& v = StateOf(t);
    if (!v.view || v.modelNewer)
        return;  // no view, or the view is about to show the text object's newer state
    if (!v.viewNewer) {
        // The text is the view's already; the user may have moved the selection.
        int a = 0, b = 0;
        if (plat::RichTextGetSelection(v.view, &a, &b)) {
            const uint32_t n = uint32_t(t->text.size());
            // Both ends are held within the text and in order: -1 becomes 0, and an end lying
            // before the start is moved up to it.
            t->selStart = std::min(uint32_t(std::max(0, a)), n);
            t->selEnd = std::min(uint32_t(std::max(a, b)), n);
        }
        return;
    }
    v.viewNewer = false;
    std::vector<plat::RichSpan> spans;
    if (!plat::RichTextGetContent(v.view, &spans))
        return;
    // The new state is built apart and moved into place at the end, so a failed read above leaves
    // the text as it was. The typing style is carried over because the spans do not hold it.
    NBTEXT fresh;
    fresh.typing = t->typing;
    for (const plat::RichSpan& s : spans) {
        NBRUN run;
        // A span without a key, or with one not in the map, becomes plain text without links.
        auto found = s.key ? v.keyed.find(s.key) : v.keyed.end();
        if (found != v.keyed.end()) {
            run.url = found->second.url;
            run.pov = found->second.pov;
            // The stored style is the base, as it holds what a span does not carry; the values
            // read from the view are laid over it below.
            run.style = found->second.style;
        }
        std::string mac;
        plat::Utf8ToMacRoman(s.font, mac);
        mac.resize(std::min<size_t>(mac.size(), 255));
        run.style.fontName[0] = uint8_t(mac.size());
        std::memcpy(run.style.fontName + 1, mac.data(), mac.size());
        // Back to 16.16 fixed point: 12.5 points give 819200.
        run.style.fontSize = int32_t(s.points * 65536.0);
        // A URL run is displayed in the link colour and underlined by SpansOf. Reading those two
        // back would turn the display into the text's real style, so the stored values stand.
        if (found == v.keyed.end() || found->second.url.empty()) {
            run.style.textColor[0] = s.red, run.style.textColor[1] = s.green, run.style.textColor[2] = s.blue;
            run.style.underline = s.underline;
        }
        run.style.bold = s.bold, run.style.italic = s.italic, run.style.strikeThrough = s.strike;
        // A picture is recognised by its key together with the single object replacement
        // character. A keyed span whose text has become something else is inserted as text.
        if (found != v.keyed.end() && found->second.picture && s.text == u"\uFFFC") {
            NBText_InsertPicture(&fresh, uint32_t(fresh.text.size()), found->second.pict);
            continue;
        }
        NBText_Insert(&fresh, uint32_t(fresh.text.size()), s.text, run);
    }
    int a = 0, b = 0;
    plat::RichTextGetSelection(v.view, &a, &b);
    fresh.selStart = uint32_t(std::max(0, a)), fresh.selEnd = uint32_t(std::max(a, b));
    *t = std::move(fresh);
}

// ---- The bar.

void NoteBook_ActivatePane(HWND, int pane)
{
    // Asking for the pane already shown just renews the text pointer, and a number other than 1 or
    // 2 changes nothing.
    if ((pane != 1 && pane != 2) || NoteBook.curPane == pane) {
        if (pane == 1 || pane == 2)
            NoteBook.text = NoteBook_Pane(pane);
        return;
    }
    // The edits of the pane being left are read while curPane still names it.
    NoteBook_SyncFromView(NoteBook_Pane(NoteBook.curPane));
    NOTEBOOKPANE& p = pane == 2 ? NoteBook.projectPane : NoteBook.generalPane;
    NoteBook.text = NoteBook_Pane(pane);
    std::memcpy(NoteBook.backColor, p.backColor, sizeof NoteBook.backColor);
    NoteBook.locked = p.locked;
    // Set before the calls below, because ShowBackground and the lock's refresh find their view
    // through curPane.
    NoteBook.curPane = pane;
    if (HWND bar = NoteBook.hwndBar) {
        // The transition is prepared before the controls change and run after the last of them, at
        // ApplyTransition, so that it covers the whole switch.
        MakeTransition(bar, pane, kFlipTransition);
        for (int k = 1; k <= 2; ++k) {
            if (ControlRef c = GrabCRef(bar, FC("mLTE"), k))
                plat::ShowControl(c, k == pane);
            if (ControlRef r = GrabCRef(bar, FC("sFIO"), k))
                plat::SetControlValue(r, k == pane ? 1 : 0);
        }
        ShowBackground();
        NoteBook_Lock(&NoteBook, p.locked);
        // The focus goes to the new pane's view, so typing does not continue in the hidden one.
        if (ControlRef c = GrabCRef(bar, FC("mLTE"), pane))
            plat::SetKeyboardFocus(bar, c);
        ApplyTransition(bar, 0.5);
    }
}

int NoteBook_OnCreate(HWND bar)
{
    if (!bar)
        return 0;
    // Recorded first: SetControlsFromTextStyle and NoteBook_PaneChanged do nothing while this is
    // null.
    NoteBook.hwndBar = bar;
    uint32_t collapsed = 0;
    plat::SetWindowProperty(bar, kXWKR, kPropCollapsed, &collapsed, sizeof collapsed);
    NoteBook.colorSwatch = GrabCRef(bar, FC("cCol"), 0);
    if (NoteBook.colorSwatch)
        plat::SetUserPaneProcs(NoteBook.colorSwatch, PaintSwatch, SwatchMouse, nullptr);
    if (ControlRef f = GrabCRef(bar, FC("cFnt"), 0)) {
        plat::RemovePopupItems(f, 0, -1);
        std::vector<std::string> families = plat::FontFamilies();
        // Geneva is the font of the default typing style and the popup is searched by name, so it
        // is listed even where the system does not have it.
        if (std::find(families.begin(), families.end(), "Geneva") == families.end())
            families.insert(families.begin(), "Geneva");
        for (const std::string& name : families)
            plat::AddPopupItem(f, name);
    }
    if (ControlRef z = GrabCRef(bar, FC("cSiz"), 0)) {
        plat::RemovePopupItems(z, 0, -1);
        for (int size : {9, 10, 11, 12, 14, 18, 24, 36, 48})
            plat::AddPopupItem(z, std::to_string(size));
    }
    for (int k = 1; k <= 2; ++k) {
        ControlRef view = GrabCRef(bar, FC("mLTE"), k);
        // Starts afresh, so that no keys or flags of an earlier bar are applied to the new view.
        gViews[k - 1] = VIEWSTATE{};
        gViews[k - 1].view = view;
        if (view) {
            plat::RichTextSetChangedProc(view, ViewChanged, nullptr);
            plat::RichTextSetClickProc(view, ViewClicked, nullptr);
            plat::RichTextSetRefusedKeyProc(view, KeyRefused, nullptr);
            // Shows what was written into the pane before the bar existed.
            Push(NoteBook_Pane(k));
        }
    }
    plat::InstallEventHandler(plat::GetWindowEventTarget(bar), {{plat::kEventClassControl, plat::kEventControlHit}},
                              BarHandler, nullptr);
    const int shown = NoteBook.curPane;
    // Zero is no pane's number, so the call below does not take its early return for a pane
    // already shown and sets up the views, buttons, background and lock in full.
    NoteBook.curPane = 0;
    NoteBook_ActivatePane(bar, shown == 2 ? 2 : 1);
    SetControlsFromTextStyle();
    return 1;
}

namespace {

constexpr int32_t kBarId = 1705;
constexpr uint32_t kBarFlags = kDbKeepInside | kDbKeepInside2 | kDbBuiltIn | kDbFromInterfaceFile;

// The owner's block on the bar's descriptor: when the bar goes, the general pane is saved and the record forgets
// the window.
struct BarExtra {
    void (*release)(void*);
};
void releaseBar(void* block)
{
    NoteBook_OnDelete();
    // The block is allocated in createBar and freed here, so nothing else may delete it.
    delete static_cast<BarExtra*>(block);
}

bool g_asked = false;  // the bar is being made to be shown (not from the stored arrangement)
bool g_restoreShown = true;  // a stored arrangement's shown notebook is shown (off at start-up)

// The bar's window events: its size kept in its descriptor, the others common to the bars.
plat::OSStatus barWindowProc(plat::HandlerCall*, plat::Event& e, void*)
{
    HWND bar = NoteBook.hwndBar;
    if (bar && e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowBoundsChanged) {
        XDialog_KeepBounds(bar);
        // Reported as not handled, so that the usual treatment of a size change still follows.
        return plat::eventNotHandledErr;
    }
    return XDialog_CommonBarEvent(bar, e);
}

// Makes the bar from its interface file and a stored (or a new, unplaced) descriptor; a placed bar also takes the
// stored size.
HWND createBar(const DbInfoBar& stored)
{
    // There is one bar at most: a second request gets the existing window, and the descriptor
    // passed with it is not used.
    if (NoteBook.hwndBar)
        return NoteBook.hwndBar;
    HWND made = XDialog_CreateFromInterface(hwndMain, stored, "VRKNib_Calepin", "Calepin", barWindowProc);
    if (!made)
        return nullptr;
    const Rect r = stored.rcBounds;
    // An unplaced descriptor, or one whose width or height is 20 or less, leaves the window at the
    // size it was made with.
    if (r.top != kUnplaced && r.right - r.left > 20 && r.bottom - r.top > 20)
        plat::SetWindowContentBounds(made, plat::Rect{r.left, r.top, r.right, r.bottom});
    // Needed here because barWindowProc records a change of bounds only once NoteBook.hwndBar is
    // set, which happens in NoteBook_OnCreate below.
    XDialog_KeepBounds(made);
    plat::CloseOnEscape(made);
    NoteBook_OnCreate(made);
    GetWindowDescriptor(made)->pExtra = new BarExtra{releaseBar};
    // At start-up the notebook shows when it is asked for or written into, not because it was open when the
    // program last quit: the start-up arrangement gives only its place.
    const bool visible = g_asked || (g_restoreShown && XDialog_IsVisible(made) == 1);
    // With both flags off, a bar stored as open is made hidden. With g_asked on it is shown
    // whatever the descriptor or g_restoreShown says.
    NoteBook_MarkShown(visible);
    // Waiting changes are pushed before the window appears, so that it does not open with old
    // text.
    if (visible)
        PushPending(nullptr, nullptr);
    XDialog_SetVisible(made, visible ? 1 : 0);
    return made;
}

HWND createUnplaced(bool visible)
{
    // The creator's one parameter is the descriptor, so the wish to show the bar reaches createBar
    // through this flag. It is cleared after the call even when no bar was made, or a later stored
    // arrangement would count as a request.
    g_asked = visible;
    HWND made = XDialog_CreateUnplaced(createBar, kBarId, kBarFlags, 223, 273, visible);
    g_asked = false;
    return made;
}

}  // namespace

HWND NoteBook_CreateBar()
{
    return NoteBook.hwndBar ? NoteBook.hwndBar : createUnplaced(false);
}

void NoteBook_OnDelete()
{
    // Comes before the views are forgotten: without a view NoteBook_SyncFromView returns at once,
    // and the user's last edits could no longer be read for the saving.
    NoteBook_SaveGeneral(&NoteBook);
    for (VIEWSTATE& v : gViews)
        v = VIEWSTATE{};
    NoteBook.hwndBar = nullptr;
    NoteBook.colorSwatch = nullptr;
}

void NoteBook_On()
{
    NoteBook_MarkShown(true);
    if (!NoteBook.hwndBar) {
        createUnplaced(true);
        return;
    }
    // The text is brought up to date before the window is made visible.
    PushPending(nullptr, nullptr);
    XDialog_SetVisible(NoteBook.hwndBar, 1);
}

void NoteBook_Off()
{
    NoteBook_MarkShown(false);
    if (NoteBook.hwndBar)
        XDialog_SetVisible(NoteBook.hwndBar, 0);
}

void NoteBook_RestoreShownBars(bool restore) { g_restoreShown = restore; }

void NoteBook_Install() { XDialog_RegisterCreator(kBarId, createBar); }

bool NoteBook_IsVisible() { return NoteBook.hwndBar && XDialog_IsVisible(NoteBook.hwndBar) == 1; }

// ---- Commands.

void NoteBook_SetURLonSelection(HWND bar, int kind)
{
    if (kind == -1) {
        NoteBook_SetCurrentTextStyleFeature(bar, -1);
        return;
    }
    // The field starts with the link already on the selection, else with a pattern for the kind.
    // It holds 999 characters and the terminator, which is the limit given to the dialog.
    char buffer[1000] = {};
    std::string actual;
    if (NoteBook_GetTheActualURL(&actual))
        std::snprintf(buffer, sizeof buffer, "%s", actual.c_str());
    else if (kind == 8)
        std::snprintf(buffer, sizeof buffer, "http://...");
    else if (kind == 9)
        std::snprintf(buffer, sizeof buffer, "mailto:...@...?subject=...&body=...Message...");
    else if (kind == 10)
        std::snprintf(buffer, sizeof buffer, "callto://...SkypeID...");
    else if (kind == 11)
        std::snprintf(buffer, sizeof buffer, "%s", LS(692));
    if (StdDlg_DialogMain(-1, LS(690), LS(691), STDDLG_TEXT, buffer, 999, 0, 0) != 1)
        return;
    if (kind == 11) {
        // For this kind the text entered is the name of the view and not an address, so it skips
        // the test for spaces below.
        std::vector<uint8_t> block = BlockOfCurrentView(buffer);
        NoteBook_SetCurrentTextStyleFeature(bar, 11, &block);
        return;
    }
    std::string url = buffer;
    if (url.empty() || url.find_first_of(" \t") != std::string::npos) {
        Sound(1);
        Sound(1);
        SBAR_Action(0x800000, 3, "Bad URL syntax", 0, nullptr, 0, nullptr);
        return;
    }
    // The pointer is to the local buffer and valid for this call only, so it is cleared before the
    // function returns.
    NoteBook.linkText = buffer;
    NoteBook_SetCurrentTextStyleFeature(bar, 8);
    NoteBook.linkText = nullptr;
}

void NoteBook_Print(NOTEBOOK* notebook)
{
    if (!notebook)
        return;
    // The paper and the printer chosen last in this run are offered again.
    static plat::PageFormat format;
    static plat::PrintSettings settings;
    NBTEXT* t = notebook->curPane == 2 ? NoteBook_Pane(2) : NoteBook_Pane(1);
    NoteBook_SyncFromView(t);
    // A copy of the pane's text and pictures: its links and background stay on the screen.
    std::map<uint32_t, NBRUN> keyed;
    // A local map is used, which leaves the view's own keys untouched. Links are not marked, so
    // linked text prints in its own colour.
    const std::vector<plat::RichSpan> spans = SpansOf(t, keyed, false);
    plat::RichPictures pictures;
    // The pictures go under the same keys as the spans, which is how the printing finds the data
    // for a picture span.
    for (const auto& [key, run] : keyed)
        if (run.picture)
            pictures[key] = run.pict;
    if (!plat::RunPageSetupDialog(&format))
        return;
    // Counted after the page set-up, since the layout depends on the paper chosen there.
    const int pages = plat::RichTextPageCount(format, spans, pictures);
    settings.jobName = notebook->curPane == 2 ? "Project notebook" : "Notebook";
    settings.minPage = settings.firstPage = 1;
    settings.maxPage = settings.lastPage = pages;
    // The settings outlive the call, so a file chosen in an earlier print is kept and the default
    // is used just the first time.
    if (settings.outputFile.empty())
        settings.outputFile = plat::DocumentsFolder() + "/Notebook.pdf";
    if (!plat::RunPrintDialog(&settings, format))
        return;
    int status = 0;
    plat::PrintJob* job = plat::BeginPrintJob(format, settings, &status);
    bool printed = false;
    if (job) {
        const bool drawn = plat::PrintRichText(job, spans, pictures, settings.firstPage, settings.lastPage);
        // The job is ended even when drawing failed, which is why the call stands before the test
        // of `drawn`.
        printed = plat::EndPrintJob(job) && drawn;
    }
    if (!printed) {
        // In words: the status code tells the user nothing, and a job that began did start.
        const std::string text = job ? std::string("The notebook was not printed: the printing failed before its end.")
                                     : std::string(LS(586)) + ".";
        MessageBox(notebook->hwndBar, text.c_str(), LS(7), MB_ONEBUTTON | MB_TINTRED);
        plat::LogLine("Notebook not printed: status " + std::to_string(status));
        return;
    }
    // Both page numbers are included: printing 2 to 4 counts 3 pages.
    plat::LogLine("Notebook printed: " + std::to_string(settings.lastPage - settings.firstPage + 1) + " of " +
                  std::to_string(pages) + " pages");
}

void NoteBook_VectorizeSelection(HWND)
{
    LAYER* layer = pLayerCur;
    NBTEXT* t = NoteBook.curPane == 2 ? NoteBook_Pane(2) : NoteBook_Pane(1);
    const NOTEBOOKPANE& pane = NoteBook.curPane == 2 ? NoteBook.projectPane : NoteBook.generalPane;
    if (!layer || !t)
        return;
    NoteBook_SyncFromView(t);
    // Recorded before the layer is touched, so that one undo takes all the outlines away.
    Undo_AddToUndo(layer->iNum, 1, 629, 1, 45);
    if (t->selEnd <= t->selStart)
        return;
    int pieces = 0;
    for (const NBRUN& r : t->runs) {
        if (r.picture || r.end <= t->selStart || r.start >= t->selEnd)
            continue;
        const std::string family =
            plat::MacRomanToUtf8(std::string(reinterpret_cast<const char*>(r.style.fontName + 1), r.style.fontName[0]));
        // The part of the run inside the selection: a run from 0 to 10 with a selection from 4 to
        // 20 gives 4 to 10.
        const uint32_t from = std::max(r.start, t->selStart), to = std::min(r.end, t->selEnd);
        // Pieces between tabs and line ends, each at the place its first character is drawn in the pane.
        uint32_t start = from;
        // Runs up to and including `to`, so that the last piece is closed too. That position is
        // tested before the text is read there, since it may be the end of the text. For "ab", a
        // tab and "cd" the pieces are 0 to 2 and 3 to 5.
        for (uint32_t k = from; k <= to; ++k) {
            const bool breaks = k == to || t->text[k] == u'\t' || t->text[k] == u'\n' || t->text[k] == u'\v' ||
                                t->text[k] == u'\f' || t->text[k] == u'\r' || t->text[k] == u'\u2029';
            if (!breaks)
                continue;
            // Two breaks in a row, or one at the start, leave nothing between them and give no
            // piece.
            if (k > start) {
                double x = 0, baseline = 0;
                plat::RichTextCharacterPlace(pane.textView, int(start), &x, &baseline);
                const std::string piece = NBText_MacRoman(t, start, k);
                if (GLYPH_ConvertStringTo3D(piece.c_str(), layer, family, r.style.fontSize, float(x), float(baseline),
                                            GlyphVectorizer))
                    ++pieces;
            }
            start = k + 1;
        }
    }
    if (GlyphVectorizer.bOptimize)
        Model_OptimizeALayer(layer, nullptr, 0.001f);
    // The layer's hierarchy and extents were worked out without the new outlines, so both are made
    // again once all pieces are in.
    Object_DeleteHierarchy(layer);
    Object_RebuildHierarchyOfLayer(layer);
    Model_CalculLayerExtrema(layer);
    ObjectManager_ResetNeeded(0xFFFF);
    plat::LogLine("Notebook text converted into outlines: " + std::to_string(pieces) + " pieces");
    Command_Post(321);
    Command_Post(318);
}

// The single entry for commands, reached from the buttons through OnControl and from the
// contextual menu. It does not test the lock or the selection itself; the menu does that by what
// it offers.
bool NoteBook_OnCommandCode(HWND bar, uint32_t code)
{
    switch (code) {
    case FC("cCLR"): NoteBook_Clear(&NoteBook); return true;
    case FC("cDAT"): NoteBook_InsertDate(bar, 0, 0); return true;
    // The zeros mean in place of the selection and without a line feed first, as for the date and
    // the picture.
    case FC("cTIM"): NoteBook_InsertTime(bar, 0, 0); return true;
    case FC("cFND"): ChooseColour(true, false); return true;
    case FC("cFOR"): NoteBook_EvaluateFormula(bar); return true;
    case FC("cLOD"): NoteBook_LoadFromFile(&NoteBook); return true;
    case FC("cSAV"): NoteBook_SaveInFile(&NoteBook); return true;
    case FC("cLOK"): NoteBook_Lock(&NoteBook, 1); return true;
    case FC("cULO"): NoteBook_Lock(&NoteBook, 0); return true;
    case FC("cURL"): NoteBook_SetURLonSelection(bar, 8); return true;
    case FC("cMAL"): NoteBook_SetURLonSelection(bar, 9); return true;
    case FC("cPHO"): NoteBook_SetURLonSelection(bar, 10); return true;
    case FC("cPOV"): NoteBook_SetURLonSelection(bar, 11); return true;
    case FC("cUMD"): NoteBook_SetURLonSelection(bar, -1); return true;
    case FC("cPIC"): NoteBook_DisplayScrapPicture(bar, 0, 0); return true;
    case FC("cLay"): {
        std::vector<std::string> names;
        for (const LAYOUT& l : PaperSpace.layouts)
            names.push_back(l.name);
        NoteBook_InsertLayoutList(names);
        return true;
    }
    case FC("cPdV"): NoteBook_InsertPOVList(pPov, pTvScene, pPovFolders, StaticCam); return true;
    case FC("cPNT"): NoteBook_Print(&NoteBook); return true;
    case FC("cVEC"): NoteBook_VectorizeSelection(bar); return true;
    case FC("cOPT"): GLYPH_VectorizeOptions(&GlyphVectorizer); return true;
    default: return false;
    }
}
