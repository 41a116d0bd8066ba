/*
 * Keeps the toolbars: each window in g_toolBars carries a TBInfo record as a window property, and
 * layout, painting, mouse work, docking, drags, palettes and customisation start from it.
 * XToolBar_Create makes the window, XToolBar_OnCreate copies the template into the record and
 * places the bar, and XToolBar_Delete removes both. Events arrive in ToolBarEventHandler; a press
 * marks the button, and its release or the repeat timers post the command. XToolBar_Install must
 * run before the first toolbar is made, since it sets the creation hook. The records' rectangles
 * are inclusive, so a width is right - left + 1.
 */
#include "windowing/toolbar.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "documents/intfrecords.h"
#include "drawing/drawwin.h"
#include "drawing/drop.h"
#include "platform/images.h"
#include "platform/plainpixels.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/acceldlg.h"
#include "shell/command.h"
#include "shell/stock.h"
#include "windowing/capture.h"
#include "windowing/dialogbar.h"
#include "windowing/dock.h"
#include "windowing/drag.h"
#include "windowing/interface.h"
#include "windowing/tbdrag.h"
#include "windowing/tbmanager.h"
#include "windowing/gdi.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/timers.h"
#include "windowing/tooltips.h"

// Popup palettes are listed here too. XToolBar_Create appends, which XToolBar_EndDrag relies on to
// find a toolbar made again, and XToolBar_Delete erases, so a range loop over this vector must not
// create or delete toolbars.
std::vector<HWND> g_toolBars;
bool bFloatingBarsVisible = true;
bool bDockingAllowed = true;
// The button size given to new bars. Each record keeps its own iButtonWidth and iButtonHeight, so
// changing these does not resize bars that exist already.
int BTN_X_INC = 24, BTN_Y_INC = 24;

namespace {

bool g_leftButton = true;  // the last press on a toolbar was made with the left button
bool g_mouseDown = false;  // a press on a toolbar has not been released yet (the toolbar holds the capture)
Point g_pressOrigin;       // where it was made, in the toolbar's client coordinates

// ---- Stored forms -------------------------------------------------------------------------------------------

template <class T>
void put(uint8_t* p, size_t at, T v) { std::memcpy(p + at, &v, sizeof v); }
// Copies through memcpy, since an offset in the stored form need not suit the alignment of T.
template <class T>
T get(const uint8_t* p, size_t at) {
    T v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
}
// Writes 16-bit values in the order top, left, bottom, right, so a rectangle at 126 fills bytes
// 126 to 133 and the next one can start at 134.
void putRect(uint8_t* p, size_t at, const Rect& r) {
    put(p, at, r.top), put(p, at + 2, r.left), put(p, at + 4, r.bottom), put(p, at + 6, r.right);
}
Rect getRect(const uint8_t* p, size_t at) {
    return Rect{get<int16_t>(p, at), get<int16_t>(p, at + 2), get<int16_t>(p, at + 4), get<int16_t>(p, at + 6)};
}

}  // namespace

// Fills the fixed layout in the machine's own byte order and converts the whole block once at the
// end. Clearing it first gives the gaps between the fields a fixed value. The buttons are not part
// of it, just their count; they go through TBButton_ToStored.
void TBInfo_ToStored(const TBInfo& t, uint8_t out[kTBInfoStoredSize]) {
    std::memset(out, 0, kTBInfoStoredSize);
    out[0] = t.bVisible;
    put(out, 4, t.iID);
    put(out, 8, t.uFlags);
    std::memcpy(out + 12, t.szTitle, sizeof t.szTitle);
    // This byte lies just before the button count at 112 and closes the title field with a zero,
    // whatever the record held.
    out[111] = 0;
    put(out, 112, t.iNbButton);
    out[124] = t.bIconMode;
    putRect(out, 126, t.rcDocked);
    putRect(out, 134, t.rcFloating);
    put(out, 144, t.uLineBreaks);
    put(out, 152, t.iNbSize);
    put(out, 156, t.iRecreate);
    put(out, 160, t.iDockLine);
    put(out, 164, t.iPlaced);
    put(out, 168, t.iButtonWidth);
    put(out, 172, t.iButtonHeight);
    Environment_TBInfoConvertEndian(out);
}

TBInfo TBInfo_FromStored(const uint8_t in[kTBInfoStoredSize]) {
    uint8_t b[kTBInfoStoredSize];
    // The conversion works in place, so it is done on a copy and the caller's bytes stay as they
    // were.
    std::memcpy(b, in, sizeof b);
    Environment_TBInfoConvertEndian(b);
    TBInfo t;
    t.bVisible = b[0];
    t.iID = get<int32_t>(b, 4);
    t.uFlags = get<uint32_t>(b, 8);
    std::memcpy(t.szTitle, b + 12, sizeof t.szTitle);
    t.szTitle[sizeof t.szTitle - 1] = 0;
    // A negative count would otherwise reach array sizes and loops. The buttons are not read here,
    // so the caller has to supply pButton.
    t.iNbButton = std::max(0, get<int32_t>(b, 112));
    t.bIconMode = b[124];
    t.rcDocked = getRect(b, 126);
    t.rcFloating = getRect(b, 134);
    t.uLineBreaks = get<uint32_t>(b, 144);
    t.iNbSize = 0;  // the list is rebuilt by the reader
    t.iRecreate = get<int32_t>(b, 156);
    t.iDockLine = get<int32_t>(b, 160);
    t.iPlaced = get<int32_t>(b, 164);
    t.iButtonWidth = get<int32_t>(b, 168);
    t.iButtonHeight = get<int32_t>(b, 172);
    return t;
}

// uControl holds the current item of a combo while the program runs, so it is stored as 0. Working
// on the copy b leaves the live button alone.
void TBButton_ToStored(const TBButton* buttons, int n, uint8_t* out) {
    for (int i = 0; i < n; ++i) {
        TBButton b = buttons[i];
        b.uControl = 0;
        std::memcpy(out + size_t(i) * sizeof b, &b, sizeof b);
    }
    Environment_TBButtonConvertEndian(out, uint32_t(n));
}

// The out array needs room for n buttons. uControl is cleared after reading too, so a loaded combo
// starts without a value.
void TBButton_FromStored(const uint8_t* in, int n, TBButton* out) {
    std::memcpy(out, in, size_t(n) * sizeof(TBButton));
    Environment_TBButtonConvertEndian(out, uint32_t(n));
    for (int i = 0; i < n; ++i) out[i].uControl = 0;
}

// ---- Records of the windows -----------------------------------------------------------------------------------

TBInfo* XToolBar_Record(HWND window) {
    // The property holds the record's address as an integer. Null comes back for a null window,
    // for one without the property and for a toolbar whose onDestroy has begun, so a caller can
    // use this to test whether a toolbar still exists.
    uint64_t v = 0;
    if (!window || !plat::GetWindowPropertyValue(window, kXWKR, kPropToolBar, &v)) return nullptr;
    return reinterpret_cast<TBInfo*>(uintptr_t(v));
}

// The title's text ends within 96 bytes: the record keeps a mask of the toolbar's own in the last four.
constexpr size_t kTitleBytes = 96;

// Reads at most 95 bytes, so a title without a closing zero does not run into the last bytes of
// the field.
std::string XToolBar_TitleUtf8(const TBInfo* t) {
    if (!t) return std::string();
    return plat::StoredNameToUtf8(std::string(t->szTitle, strnlen(t->szTitle, kTitleBytes - 1)));
}

// The name is built aside and then padded with zeros up to byte 96; what follows in the field is
// left untouched.
void XToolBar_SetTitleUtf8(TBInfo* t, const std::string& utf8) {
    if (!t) return;
    char kept[kTitleBytes];
    const size_t n = plat::StoreUtf8Name(kept, sizeof kept, utf8);
    std::memcpy(t->szTitle, kept, n);
    std::memset(t->szTitle + n, 0, kTitleBytes - n);
}

// Lists the bars marked visible, with positions on the screen. The point given for a button is the
// middle of its rectangle: one from 48 to 71 in a window whose left edge is at 100 answers 100 +
// 59 = 159.
std::vector<TBShown> XToolBar_Shown() {
    std::vector<TBShown> out;
    for (HWND w : g_toolBars) {
        const TBInfo* t = XToolBar_Record(w);
        if (!t || !t->bVisible) continue;
        TBShown bar;
        bar.window = w;
        bar.title = XToolBar_TitleUtf8(t);
        const uint32_t f = t->uFlags;
        // Floating is tested first because a floating record can carry a side flag as well, as the
        // palettes of XToolBar_BeginPopup do with kTBTop.
        bar.side = (f & kTBFloating) ? "floating" : (f & kTBBottom) ? "bottom" : (f & kTBLeft) ? "left"
                   : (f & kTBRight) ? "right" : "top";
        bar.bounds = plat::GetWindowContentBounds(w);
        for (int i = 0; t->pButton && i < t->iNbButton; ++i) {
            const TBButton& b = t->pButton[i];
            bar.buttons.push_back({b.iIdm, int(bar.bounds.left + (b.rc.left + b.rc.right) / 2),
                                   int(bar.bounds.top + (b.rc.top + b.rc.bottom) / 2)});
        }
        out.push_back(std::move(bar));
    }
    return out;
}

namespace {

bool isSeparator(const TBButton& b) { return b.uFlags & kBtnSeparator; }
// A record with both flags counts as a separator, so its iComboWidth is not used.
bool isCombo(const TBButton& b) { return (b.uFlags & kBtnCombo) && !isSeparator(b); }
bool isDrawable(const TBButton& b) { return b.uFlags & kBtnDrawable; }

TBButton separatorRecord() {
    TBButton s;
    s.uFlags = kBtnSeparator;
    s.iIcon = -1;
    s.iIdm = s.iIdmShift = s.iIdmOption = s.iIdmCommand = s.iIdmControl = -1;
    return s;
}

// A record owns both of its arrays. Pass just records made by copyRecord: a template may borrow
// its buttons, as the one in XCustomize_MakeToolBarFromClass does.
void freeRecord(TBInfo* t) {
    if (!t) return;
    delete[] t->pButton;
    delete[] t->pSizes;
    delete t;
}

// Copies the buttons into an array of their own and drops the sizes, which XToolBar_CalcRects
// builds again. The plain copy takes over the template's pointers too, so both are reset at once;
// otherwise two records would free the same array.
TBInfo* copyRecord(const TBInfo& templ) {
    auto* t = new TBInfo(templ);
    t->pButton = nullptr;
    t->pSizes = nullptr;
    t->iNbSize = 0;
    if (templ.iNbButton > 0 && templ.pButton) {
        t->pButton = new TBButton[size_t(templ.iNbButton)];
        std::copy(templ.pButton, templ.pButton + templ.iNbButton, t->pButton);
    } else {
        // A count without an array would send the button loops through a null pointer.
        t->iNbButton = 0;
    }
    return t;
}

// Gives the index used by the dock arrays: 0 top, 1 bottom, 2 left, 3 right. With several side
// bits the first one tested wins, and with none the answer is top.
int dockIndexOf(uint32_t flags) {
    if (flags & kTBBottom) return 1;
    if (flags & kTBLeft) return 2;
    if (flags & kTBRight) return 3;
    return 0;
}

void placementOf(const void* record, Rect* floating, uint32_t* flags) {
    auto* t = static_cast<const TBInfo*>(record);
    *floating = t->rcFloating;
    *flags = t->uFlags;
}

// The main window's client area in screen coordinates.
Rect mainClient() {
    // The order is top, left, bottom, right, so without a main window the area is taken as 800
    // wide and 600 high.
    Rect r{0, 0, 600, 800};
    if (hwndMain) GetClientRectGlobal(hwndMain, &r);
    return r;
}

// The platform's rectangle excludes its right and bottom edges, hence the + 1: 0 to 99 becomes 0
// to 100, which is 100 pixels.
void setContent(HWND w, const Rect& r) {  // inclusive rectangle, screen coordinates
    plat::SetWindowContentBounds(w, plat::Rect{r.left, r.top, r.right + 1, r.bottom + 1});
}

}  // namespace

// Reached through pfnToolBarOnCreate while the window is being made. The template stays the
// caller's; the window gets its own copy, attached before calls such as XToolBar_ComboCreate that
// look the record up by window.
void XToolBar_OnCreate(HWND window, void* templ) {
    TBInfo* t = copyRecord(*static_cast<const TBInfo*>(templ));
    t->iRecreate = 0;
    plat::SetWindowPropertyValue(window, kXWKR, kPropToolBar, uint64_t(uintptr_t(t)));
    if (t->uFlags & kTBFloating) t->uFlags |= kTBMadeFloating;
    static const uint32_t sides[4][2] = {{kTBTop, kTBCanTop}, {kTBBottom, kTBCanBottom}, {kTBLeft, kTBCanLeft},
                                         {kTBRight, kTBCanRight}};
    for (auto& s : sides)
        if (t->uFlags & s[0]) t->uFlags |= s[1];
    // Kept aside because the measuring below switches kTBFloating off and on to get both layouts;
    // the last branch puts the flag back as it was.
    bool floating = t->uFlags & kTBFloating;
    // An edge of -1 means that no rectangle was given. The docked size is then measured from a
    // docked layout: 252 by 24 pixels gives right 251 and bottom 23.
    if (t->rcDocked.top == -1 || t->rcDocked.left == -1) {
        t->uFlags &= ~kTBFloating;
        XToolBar_LayOut(t);
        int w = 0, h = 0;
        XToolBar_CalcSize(t, &w, &h);
        t->rcDocked = Rect{0, 0, int16_t(h - 1), int16_t(w - 1)};
    }
    // Without a floating place the bar takes its one-line size, centred across the client area and
    // about four fifths of the way down. In an area of 800 by 600 at the origin, a bar of 200 by
    // 24 gets left = 400 - 100 = 300 and top = 480 - 12 = 468.
    if (t->rcFloating.top == -1 || t->rcFloating.left == -1) {
        t->uFlags |= kTBFloating;
        XToolBar_CalcRects(t, false);
        Rect c = mainClient();
        int w = t->iNbSize ? t->pSizes[0].width : t->iButtonWidth, h = t->iNbSize ? t->pSizes[0].height : t->iButtonHeight;
        int left = (c.left + c.right) / 2 - w / 2;
        int top = 4 * ((c.top + c.bottom) / 5) - h / 2;
        t->rcFloating = Rect{int16_t(top), int16_t(left), int16_t(top + h - 1), int16_t(left + w - 1)};
    }
    if (floating) {
        t->uFlags |= kTBFloating;
        if (!t->pSizes) XToolBar_CalcRects(t, false);
        XToolBar_LayOut(t);
        setContent(window, t->rcFloating);
    } else {
        t->uFlags &= ~kTBFloating;
        XToolBar_LayOut(t);
        // rcDocked is relative to the dock window while rcFloating is in screen coordinates, so
        // the docked one is converted, and on a copy so that the record keeps its own form.
        Rect r = t->rcDocked;
        if (HWND dock = g_dockWindows[dockIndexOf(t->uFlags)]) _ClientToScreenForRect(dock, &r);
        setContent(window, r);
    }
    for (int i = 0; i < t->iNbButton; ++i) XToolBar_ComboCreate(window, i);
    if (t->uFlags & kTBLocked) t->uFlags |= kTBMadeLocked;
    // The reference is kept so that onDestroy can remove the handler before the record is freed.
    // The user data is the window, not the record, and the handler looks the record up again for
    // each event.
    t->hEventHandler = plat::InstallEventHandler(
        plat::GetWindowEventTarget(window),
        {{plat::kEventClassWindow, plat::kEventWindowDrawContent}, {plat::kEventClassWindow, plat::kEventWindowClose},
         {plat::kEventClassWindow, plat::kEventWindowBoundsChanged},
         {plat::kEventClassWindow, plat::kEventWindowBoundsChanging},
         {plat::kEventClassWindow, plat::kEventWindowDragCompleted},
         {plat::kEventClassMouse, plat::kEventMouseDown}, {plat::kEventClassMouse, plat::kEventMouseUp},
         {plat::kEventClassMouse, plat::kEventMouseMoved}, {plat::kEventClassMouse, plat::kEventMouseDragged}},
        ToolBarEventHandler, window);
}

namespace {

// Releases what the window's record holds and the record itself; a record asking to be recreated makes its new
// window first.
void onDestroy(HWND window) {
    TBInfo* t = XToolBar_Record(window);
    if (!t) return;
    // From here on XToolBar_Record answers null for this window, so code that runs during the rest
    // of the teardown does not find a record about to be freed.
    plat::RemoveWindowProperty(window, kXWKR, kPropToolBar);
    // The old record serves as the template, so the new window has to be made before freeRecord
    // below.
    if (t->iRecreate == 1) {
        t->iRecreate = 0;
        if (HWND w = XToolBar_Create(hwndMain, *t)) {
            TBInfo* n = XToolBar_Record(w);
            XToolBar_CalcRects(n, false);
            XToolBar_SetItemsRect(w, n);
        }
    } else if (WindowRefCaptured == window) {
        ReleaseCapture();
    }
    if (t->hEventHandler) plat::RemoveEventHandler(t->hEventHandler);
    // The repeat timers work on HwndBar and would otherwise go on for a toolbar that is gone.
    if (HwndBar == window) {
        KillTimer(window, 4), KillTimer(window, 5);
        HwndBar = nullptr;
    }
    freeRecord(t);
}

}  // namespace

// Answers null when a docked bar has no dock to go to, or when the window or its record could not
// be made. The template and its arrays remain the caller's, since XToolBar_OnCreate copies them.
HWND XToolBar_Create(HWND parent, const TBInfo& templ) {
    const char* cls = (templ.uFlags & kTBPopup) ? kClassToolBar10 : kClassToolBar09;
    if (!(templ.uFlags & kTBFloating)) {
        // A docked toolbar needs its dock window; the window would be listed nowhere.
        static const uint32_t need[4] = {1, 2, 4, 8};
        // The side needs both its bit and its window: left is index 2, so bit 4 of g_dockFlags and
        // g_dockWindows[2].
        if (!(g_dockFlags & need[dockIndexOf(templ.uFlags)]) || !g_dockWindows[dockIndexOf(templ.uFlags)])
            return nullptr;
    }
    // Docked toolbars are plain windows whose frame is their content.
    HWND w = CreateWindow((templ.uFlags & kTBFloating) ? cls : kClassToolBar10, "", 0x80000000u, 0, 0, 1, 1, parent,
                          templ.iID, nullptr, const_cast<TBInfo*>(&templ));
    if (!w) return nullptr;
    // The creation hook has attached the record by now. A window without one is of no use to the
    // rest of the code and is destroyed again.
    TBInfo* t = XToolBar_Record(w);
    if (!t) {
        DestroyWindow(w);
        return nullptr;
    }
    // XToolBar_GetDragRect reads this count to choose between the dock's own window and a strip of
    // the free area as the drop zone.
    if (!(t->uFlags & kTBFloating) && t->bVisible == 1) ++g_dockCounts[dockIndexOf(t->uFlags)];
    g_toolBars.push_back(w);
    if (hwndCustomizeTb) XToolBar_SetDragProcs(w, true);  // made while customising: it takes buttons too
    if (t->bVisible == 1) plat::ShowWindow(w);
    // Every combo shows its current value (its owner finds it among the toolbars' combos).
    for (int i = 0; i < t->iNbButton; ++i)
        if (isCombo(t->pButton[i])) XControl_SetComboActualValue(t->pButton[i].iPopup);
    return w;
}

// The window leaves both lists before onDestroy, which may append a successor to g_toolBars. A
// window that is not listed answers 0, so a second call for the same window does nothing.
int XToolBar_Delete(HWND window) {
    auto it = std::find(g_toolBars.begin(), g_toolBars.end(), window);
    if (it == g_toolBars.end()) return 0;
    g_toolBars.erase(it);
    pTabPopup.erase(std::remove(pTabPopup.begin(), pTabPopup.end(), window), pTabPopup.end());
    onDestroy(window);
    DestroyWindow(window);
    return 1;
}

// A record that asks to be recreated puts a new window at the end of the list. That one starts
// with iRecreate 0, so it is simply deleted in its turn and the loop ends.
int XToolBar_DeleteAll() {
    while (!g_toolBars.empty())
        if (!XToolBar_Delete(g_toolBars.front())) return 0;
    return 1;
}

// Does one of two jobs. With a buffer it fills an entry per toolbar, at the toolbar's index in
// g_toolBars, and gives it a button array that the caller must delete[]; an entry whose window has
// no record is left untouched. The buffer needs room for as many entries as mode 1 reports.
// Without a buffer it counts: mode 1 all listed toolbars, 2 the shown floating ones, 3 the shown
// docked ones.
int XToolBar_GetInfo(TBInfo* buffer, int mode) {
    if (buffer) {
        for (size_t i = 0; i < g_toolBars.size(); ++i) {
            const TBInfo* t = XToolBar_Record(g_toolBars[i]);
            if (!t) continue;
            buffer[i] = *t;
            buffer[i].pSizes = nullptr;
            buffer[i].pButton = nullptr;
            if (t->iNbButton > 0) {
                buffer[i].pButton = new TBButton[size_t(t->iNbButton)];
                std::copy(t->pButton, t->pButton + t->iNbButton, buffer[i].pButton);
            }
        }
        return 1;
    }
    int n = 0;
    for (HWND w : g_toolBars) {
        const TBInfo* t = XToolBar_Record(w);
        if (!t) continue;
        bool shown = plat::IsWindowVisible(w);
        if (mode == 2 && shown && (t->uFlags & kTBFloating)) ++n;
        uint32_t f = t->uFlags;
        bool docked = (f & 0x11) == 0x11 || (f & 0x22) == 0x22 || (f & 0x44) == 0x44 || (f & 0x88) == 0x88;
        if (mode == 3 && shown && docked && !(f & kTBFloating)) ++n;
    }
    if (mode == 1) return int(g_toolBars.size());
    return (mode == 2 || mode == 3) ? n : 0;
}

// One above the highest id in use and at least 1000. Bars 1000 and 1005 give 1006, so gaps are not
// filled.
int XToolBar_GetNewId() {
    int id = 1000;
    for (HWND w : g_toolBars)
        if (const TBInfo* t = XToolBar_Record(w)) id = std::max(id, t->iID + 1);
    return id;
}

// Puts the button before index, which is clamped to the range 0 to the count, so a large index
// appends. The array is replaced, and pointers or references to the old buttons go stale.
// Rectangles and sizes are not worked out here: follow with XToolBar_Refit, as XToolBar_MoveButton
// does.
int XToolBar_AddButton(HWND window, const TBButton& button, int index) {
    TBInfo* t = XToolBar_Record(window);
    if (!t) return 0;
    index = std::clamp(index, 0, t->iNbButton);
    auto* a = new TBButton[size_t(t->iNbButton + 1)];
    std::copy(t->pButton, t->pButton + index, a);
    a[index] = button;
    a[index].uControl = 0;
    std::copy(t->pButton + index, t->pButton + t->iNbButton, a + index + 1);
    delete[] t->pButton;
    t->pButton = a;
    ++t->iNbButton;
    if (isCombo(t->pButton[index])) {
        XToolBar_ComboCreate(window, index);
        XControl_SetComboActualValue(t->pButton[index].iPopup);
    }
    return 1;
}

// The array keeps its length and the count drops by one. A single remaining button is replaced by
// a separator instead, so this call does not leave a bar with no buttons.
void XToolBar_DelButton(HWND window, int index) {
    TBInfo* t = XToolBar_Record(window);
    if (!t || index < 0 || index >= t->iNbButton) return;
    if (t->iNbButton == 1) {
        t->pButton[0] = separatorRecord();
        return;
    }
    std::copy(t->pButton + index + 1, t->pButton + t->iNbButton, t->pButton + index);
    --t->iNbButton;
}

// ---- Layouts --------------------------------------------------------------------------------------------------

namespace {

// The width of the widest line when the separators whose bits are set in mask start new lines.
int widestLine(const TBInfo* t, uint32_t mask) {
    // Three 24-pixel buttons, a separator and two more buttons give 72 + 4 + 48 = 124 with mask 0,
    // and the larger of 72 and 48 with mask 1. A separator that breaks takes no width, and from
    // the 33rd on a separator cannot break, as the mask has no bit for it.
    int widest = 0, x = 0, sep = 0;
    for (int i = 0; i < t->iNbButton; ++i) {
        const TBButton& b = t->pButton[i];
        if (isSeparator(b)) {
            if (sep < 32 && (mask >> sep) & 1) {
                widest = std::max(widest, x);
                x = 0;
            } else {
                x += 4;
            }
            ++sep;
        } else if (isCombo(b)) {
            x += b.iComboWidth;
        } else {
            x += t->iButtonWidth;
        }
    }
    return std::max(widest, x);
}

// The next larger number with the same count of set bits.
uint32_t nextSameBits(uint32_t v) {
    // v must not be 0. From 0011 come 0101, 0110 and 1001: the top bit of the lowest run of ones
    // moves up one place and the rest of the run drops to the bottom.
    uint32_t t = v | (v - 1);
    return (t + 1) | (((~t & -~t) - 1) >> (std::countr_zero(v) + 1));
}

void setRect(TBButton& b, int left, int top, int right, int bottom) {
    b.rc = Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

}  // namespace

// Fills pSizes with the sizes the bar can take; the buttons' rectangles come from XToolBar_LayOut.
// Entry 0 is one row and entry 1 one column. Entry k + 1 has k + 1 lines, broken at k separators.
// Two separators thus give four entries: the row, the column, and layouts of two and three lines.
int XToolBar_CalcRects(TBInfo* t, bool oneLineOnly) {
    if (!t) return 0;
    const int w = t->iButtonWidth, h = t->iButtonHeight;
    bool single = t->iNbButton == 1;
    // A single item leaves no breaks to try. If it is a separator, it is measured as a full
    // button.
    if (single) oneLineOnly = true;
    int sumW = 0, sumH = 0, nSep = 0;
    for (int i = 0; i < t->iNbButton; ++i) {
        const TBButton& b = t->pButton[i];
        if (isSeparator(b)) {
            sumW += single ? w : 4, sumH += single ? h : 4;
            ++nSep;
        } else if (isCombo(b)) {
            // A combo adds nothing to the column's height, because XToolBar_LayOut leaves combos
            // out of a column.
            sumW += b.iComboWidth;
        } else {
            sumW += w, sumH += h;
        }
    }
    int count = oneLineOnly ? 2 : 2 + nSep;
    delete[] t->pSizes;
    t->pSizes = new TBSize[size_t(count)]();
    t->iNbSize = count;
    t->pSizes[0] = TBSize{sumW, h, 0};
    t->pSizes[1] = TBSize{w, sumH, 0};
    for (int k = 1; k + 1 < count; ++k) {
        TBSize& e = t->pSizes[k + 1];
        e.height = (k + 1) * h;
        // INT_MAX marks an entry without a layout, which XToolBar_SnapToSize passes over. With 32
        // or more separators the entries stay that way, since the break mask holds 32 bits.
        e.width = INT_MAX;
        if (nSep >= 32) continue;
        // Every mask with exactly k of the n low bits set, in increasing order; the first narrowest wins.
        const uint32_t limit = (1u << nSep) - 1;
        // Starts with the k lowest bits. For three separators and k = 2 it tries 011, 101 and 110;
        // the next value, 1001, is above the limit of 111 and ends the loop.
        for (uint32_t m = (1u << k) - 1; m <= limit; m = nextSameBits(m)) {
            const int width = widestLine(t, m);
            if (width < e.width) e.width = width, e.lineBreaks = m;
        }
    }
    return 1;
}

// Measures the rectangles that the last XToolBar_LayOut left in the buttons, so that has to run
// first. A bar without buttons gives 0 by 0.
void XToolBar_CalcSize(const TBInfo* t, int* width, int* height) {
    int w = 0, h = 0;
    bool narrow = (t->uFlags & (kTBLeft | kTBRight)) && !(t->uFlags & kTBFloating);
    int maxRight = -1;
    for (int i = 0; i < t->iNbButton; ++i) maxRight = std::max<int>(maxRight, t->pButton[i].rc.right);
    // A bar that reaches no further than one button's width is treated as a column, even when it
    // floats.
    if (maxRight + 1 <= t->iButtonWidth) narrow = true;
    for (int i = 0; i < t->iNbButton; ++i) {
        const TBButton& b = t->pButton[i];
        // A column layout does not set a combo's rectangle. One left from an earlier layout would
        // make the bar too wide.
        if (narrow && isCombo(b)) continue;
        w = std::max(w, b.rc.right + 1), h = std::max(h, b.rc.bottom + 1);
    }
    if (width) *width = w;
    if (height) *height = h;
}

// Sets the buttons' rectangles from the record alone and does not touch the window. A locked bar
// keeps the rectangles it came with.
void XToolBar_LayOut(TBInfo* t) {
    if (!t || (t->uFlags & kTBLocked)) return;
    const int w = t->iButtonWidth, h = t->iButtonHeight;
    enum { Row, Rows, Column, None } kind = None;
    if (t->uFlags & kTBFloating) {
        int fw = t->rcFloating.right - t->rcFloating.left + 1, fh = t->rcFloating.bottom - t->rcFloating.top + 1;
        if (t->rcFloating.top == -1 && t->rcFloating.left == -1) fw = fh = 0;
        // With 24-pixel buttons, a floating bar 30 high becomes one row, one of 100 by 48 several
        // rows, and one of 24 by 96 a column.
        kind = fh < 2 * h ? Row : fw >= 2 * w ? Rows : Column;
    } else if (t->uFlags & (kTBTop | kTBBottom)) {
        kind = Row;
    } else if (t->uFlags & (kTBLeft | kTBRight)) {
        kind = Column;
    }
    // A separator alone on its bar gets the area of a full button, so the bar does not shrink to 4
    // pixels.
    bool single = t->iNbButton == 1;
    int x = 0, y = 0, sep = 0;
    for (int i = 0; i < t->iNbButton; ++i) {
        TBButton& b = t->pButton[i];
        bool s = isSeparator(b);
        switch (kind) {
            case Row:
                if (s) setRect(b, x, 0, single ? x + w - 1 : x + 3, h - 1), x += 4;
                else if (isCombo(b)) setRect(b, x, 2, x + b.iComboWidth - 1, h - 1), x += b.iComboWidth;
                else if (isDrawable(b)) setRect(b, x, 0, x + w - 1, h - 1), x += w;
                break;
            case Rows:
                if (s) {
                    bool brk = sep < 32 && ((t->uLineBreaks >> sep) & 1);
                    ++sep;
                    if (brk) {
                        y += h;
                        // A separator that breaks sits at the start of the new line, one pixel
                        // wide, and takes no room there. XToolBar_OnPaint tells it by its left
                        // edge and leaves it undrawn.
                        setRect(b, 0, y, 0, y + h - 1);
                        x = 0;
                    } else {
                        setRect(b, x, y, x + 3, y + h - 1), x += 4;
                    }
                } else if (isCombo(b)) {
                    setRect(b, x, y, x + b.iComboWidth - 1, y + h - 1), x += b.iComboWidth;
                } else if (isDrawable(b)) {
                    setRect(b, x, y, x + w - 1, y + h - 1), x += w;
                }
                break;
            case Column:
                if (s) setRect(b, 0, y, w - 1, single ? y + h - 1 : y + 4), y += 4;
                else if (isCombo(b)) {}
                else if (isDrawable(b)) setRect(b, 0, y, w - 1, y + h - 1), y += h;
                break;
            case None: break;
        }
    }
}

// A null info stands for the window's own record. When there is none, XToolBar_LayOut gets null
// and returns.
void XToolBar_SetItemsRect(HWND window, TBInfo* info) {
    if (!info) info = XToolBar_Record(window);
    XToolBar_LayOut(info);
}

// ---- Visibility and states ----------------------------------------------------------------------------------

int XToolBar_SetVisible(HWND window, bool show) {
    // For a single window the wish is recorded in bVisible. With a null window the bars are shown
    // or hidden as a group and bVisible stays as it is, so a later group show brings back the ones
    // that were visible before.
    if (window) {
        TBInfo* t = XToolBar_Record(window);
        if (!t) return 1;
        t->bVisible = show ? 1 : 0;
        if (show) plat::ShowWindow(window);
        else plat::HideWindow(window);
        // A docked bar takes up or gives back room, so the docks and the drawing window have to be
        // arranged again.
        if (!(t->uFlags & kTBFloating)) XResize_Resize();
        return 1;
    }
    for (HWND w : g_toolBars) {
        TBInfo* t = XToolBar_Record(w);
        if (!t || (t->uFlags & kTBLocked)) continue;
        if (show) {
            if (t->bVisible == 1) plat::ShowWindow(w);
        } else if ((t->uFlags & kTBFloating) || !bDecorationOn) {
            // Docked bars stay on the screen as long as bDecorationOn holds.
            plat::HideWindow(w);
        }
    }
    bFloatingBarsVisible = show;
    return 1;
}

// Closing all bars goes through each window and so clears bVisible, unlike XToolBar_SetVisible
// with a null window; the bars do not come back with the next group show. Docked bars are not
// closed here. A locked bar named by its window is not hidden either: its owner is told with
// XCN_BARCLOSED.
void XToolBar_Close(HWND window) {
    if (!window) {
        for (HWND w : std::vector<HWND>(g_toolBars)) {
            TBInfo* t = XToolBar_Record(w);
            if (t && (t->uFlags & kTBFloating) && !(t->uFlags & kTBLocked)) XToolBar_SetVisible(w, false);
        }
        bFloatingBarsVisible = false;
        return;
    }
    TBInfo* t = XToolBar_Record(window);
    if (!t) return;
    if (t->uFlags & kTBLocked) {
        XControl_Notify(XCN_BARCLOSED, 0, 0, 0);
        return;
    }
    if ((t->uFlags & kTBFloating) && plat::IsWindowVisible(window)) XToolBar_SetVisible(window, false);
}

// Goes through all the bars, since one command may have buttons on several. Just the selected and
// disabled bits are taken from state, so the mark of a press in progress survives. Nothing is
// repainted here.
void XToolBar_ItemSetState(int32_t id, uint32_t state) {
    for (HWND w : g_toolBars) {
        TBInfo* t = XToolBar_Record(w);
        if (!t) continue;
        for (int i = 0; i < t->iNbButton; ++i) {
            TBButton& b = t->pButton[i];
            if (isSeparator(b) || b.iIdm != id) continue;
            b.uState = (b.uState & ~(kBtnSelected | kBtnDisabled)) | (state & (kBtnSelected | kBtnDisabled));
        }
    }
}

void XToolBar_AllRedraw() {
    for (HWND w : g_toolBars)
        if (const TBInfo* t = XToolBar_Record(w); t && t->bVisible == 1) XToolBar_OnPaint(w);
}

// ---- Icons ----------------------------------------------------------------------------------------------------

namespace {

plat::PixelMap* g_iconStock = nullptr;
std::future<plat::PixelMap*> g_iconStockRead;  // the stock read ahead, until the first toolbar takes it

// The stock image is rendered from the icons' sources when the bundle is built, and written beside it as its plain
// pixels, which are taken without decoding. Null when the bundle has no stock of that form (its taker says so: read
// ahead, it may be read before the bundle is found missing).
plat::PixelMap* readIconStock() {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    std::optional<std::vector<uint8_t>> plain = plat::ReadBundleResource("icons/icons.pixels");
    if (!plain || !plat::DecodePlainPixels(std::move(*plain), rgba, &width, &height)) {
        std::optional<std::vector<uint8_t>> bytes = plat::ReadBundleResource("icons/icons.png");
        if (!bytes || !plat::DecodeImage(bytes->data(), bytes->size(), rgba, &width, &height)) width = 0;
    }
    // The stock is a grid of 23-pixel cells, 30 to a row, so the image must be 690 pixels wide and
    // its height a multiple of 23. A failed read leaves width 0 and ends here as null.
    return width == 30 * 23 && height % 23 == 0 ? plat::PixelMapFromRGBA(rgba.data(), width, height) : nullptr;
}

}  // namespace

// Does nothing when the stock is loaded or already being read. The worker just returns the image;
// g_iconStock is set by the caller of XToolBar_IconStock.
void XToolBar_PrepareIconStock() {
    if (!g_iconStock && !g_iconStockRead.valid()) g_iconStockRead = plat::StartWork(readIconStock);
}

// Waits for the read begun by XToolBar_PrepareIconStock when there is one, else reads on the spot.
// get() leaves the future invalid, so after a failure the next call reads directly and logs the
// error again if that fails too.
plat::PixelMap* XToolBar_IconStock() {
    if (g_iconStock) return g_iconStock;
    g_iconStock = g_iconStockRead.valid() ? g_iconStockRead.get() : readIconStock();
    if (!g_iconStock) plat::LogError("The icon stock icons/icons.png of the bundle cannot be read");
    return g_iconStock;
}

// ---- Painting -------------------------------------------------------------------------------------------------

namespace {

const plat::Colour kBackground{0.87, 0.87, 0.87, 1};
const plat::Colour kGray1{0.55, 0.55, 0.55, 1};  // shadow
const plat::Colour kGray{0.98, 0.98, 0.98, 1};   // light edge

// Strokes two joined segments. The added 0.5 puts a one-pixel line on the middle of its pixels
// instead of on the border between two.
void line3(plat::Context* c, const plat::Colour& col, double x0, double y0, double x1, double y1, double x2,
           double y2) {
    plat::SetStrokeColour(c, col);
    plat::BeginPath(c);
    plat::MoveTo(c, x0 + 0.5, y0 + 0.5), plat::LineTo(c, x1 + 0.5, y1 + 0.5), plat::LineTo(c, x2 + 0.5, y2 + 0.5);
    plat::StrokePath(c);
}

// True for a bar docked left or right and for a floating one exactly one button wide. It decides
// the direction in which separators are drawn.
bool isVertical(const TBInfo* t) {
    if ((t->uFlags & (kTBLeft | kTBRight)) && !(t->uFlags & kTBFloating)) return true;
    return (t->uFlags & kTBFloating) && t->rcFloating.right - t->rcFloating.left + 1 == t->iButtonWidth;
}

// Paints in the toolbar's client coordinates. Antialiasing is turned off for crisp edges, and both
// ways out have to turn it on again.
void drawButton(plat::Context* c, const TBInfo* t, const TBButton& b) {
    const Rect& r = b.rc;
    plat::SetFillColour(c, kBackground);
    plat::FillRect(c, plat::RectF{double(r.left), double(r.top), double(r.right + 1), double(r.bottom + 1)});
    plat::SetLineWidth(c, 1);
    plat::SetAntialias(c, false);
    if (isSeparator(b)) {
        if (isVertical(t)) {
            plat::SetStrokeColour(c, kGray1), plat::StrokeLine(c, r.left - 1, r.top + 2.5, r.right + 2, r.top + 2.5);
            plat::SetStrokeColour(c, kGray), plat::StrokeLine(c, r.left - 1, r.top + 3.5, r.right + 2, r.top + 3.5);
        } else {
            plat::SetStrokeColour(c, kGray1), plat::StrokeLine(c, r.left + 0.5, r.top - 1, r.left + 0.5, r.bottom + 2);
            plat::SetStrokeColour(c, kGray), plat::StrokeLine(c, r.left + 1.5, r.top - 1, r.left + 1.5, r.bottom + 2);
        }
        plat::SetAntialias(c, true);
        return;
    }
    bool pressed = (b.uState & kBtnPressed) && !(b.uState & kBtnActed);
    // The comparison works as an exclusive or: a press draws a plain button sunken and a selected
    // one raised.
    bool sunken = pressed != bool(b.uState & kBtnSelected);
    int s = sunken ? 1 : 0;
    // Centres the 22-pixel icon. In a cell from 0 to 23 the division (23 - 22) / 2 gives 0, so the
    // icon starts at x = 1 and y = 0; a sunken button shifts it by one pixel both ways.
    int x = r.left + 1 + (r.right - r.left - 22) / 2 + s, y = r.top + (r.bottom - r.top - 22) / 2 + s;
    plat::PixelMap* stock = XToolBar_IconStock();
    if (stock && b.iIcon >= 1) {
        int n = b.iIcon - 1;
        // Icon 32 has n = 31, so column 1 and row 1, and its pixels start at 24, 24. The + 1
        // passes over the first pixel of each cell, which leaves 22 of the 23.
        double sx = (n % 30) * 23 + 1, sy = (n / 30) * 23 + 1;
        plat::RectF src{sx, sy, sx + 22, sy + 22};
        // While the toolbars are being arranged every button shows its icon plainly.
        bool disabled = (b.uState & kBtnDisabled) && t->bIconMode == 1 && !hwndSetupTb && !hwndCustomizeTb;
        plat::DrawPixelMap(c, stock, plat::RectF{double(x), double(y), double(x + 22), double(y + 22)}, &src, false, disabled ? 0.35 : 1);
    }
    // An exact comparison of the flags: a toggle button with a further flag gets no tint.
    if (b.uFlags == kBtnToggle && (b.uState & kBtnSelected)) {
        const RGBColor tint = pCtrl ? pCtrl->rgbHighlight : RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
        plat::SetFillColour(c, plat::Colour{tint.red / 65535.0, tint.green / 65535.0, tint.blue / 65535.0, 0.25});
        plat::FillRect(c, plat::RectF{double(x), double(y), double(x + 22), double(y + 22)});
    }
    if (sunken && bOffice97Look) {
        // The office look: a flat frame in place of the bevel.
        plat::SetStrokeColour(c, kGray1);
        plat::StrokeRect(c, plat::RectF{r.left + 0.5, r.top + 0.5, r.right + 0.5, r.bottom + 0.5});
    } else if (sunken) {
        line3(c, plat::Colour{0, 0, 0, 1}, r.left, r.bottom - 1, r.left, r.top, r.right, r.top);
        line3(c, kGray1, r.left + 1, r.bottom - 2, r.left + 1, r.top + 1, r.right - 1, r.top + 1);
        line3(c, kGray, r.left, r.bottom, r.right, r.bottom, r.right, r.top - 1);
    }
    // Five lines, each a pixel longer than the one above, make a small triangle at the lower right
    // of a button that opens a palette.
    if (b.uFlags & kBtnPopup) {
        plat::SetStrokeColour(c, kGray1);
        for (int i = 0; i < 5; ++i)
            plat::StrokeLine(c, r.right - (2 + i) + 0.5, r.bottom - 6 + i + 0.5, r.right + 0.5, r.bottom - 6 + i + 0.5);
    }
    // A black dot of 2 by 2 pixels marks a button that has another command under Option.
    if (b.iIdmOption) {
        plat::SetFillColour(c, plat::Colour{0, 0, 0, 1});
        plat::FillRect(c, plat::RectF{double(r.right - 3), double(r.bottom - 3), double(r.right - 1), double(r.bottom - 1)});
    }
    plat::SetAntialias(c, true);
}

}  // namespace

void XToolBar_DrawButton(plat::Context* c, const TBInfo* t, const TBButton& b) { drawButton(c, t, b); }

int XToolBar_OnPaint(HWND window) {
    TBInfo* t = XToolBar_Record(window);
    if (!t) return 0;
    // The states first: the owner answers for each button, else the dispatcher's own state applies. Asking may
    // run other code, so nothing is being drawn meanwhile.
    for (int i = 0; i < t->iNbButton; ++i) {
        TBButton& b = t->pButton[i];
        if (isSeparator(b) || (b.uFlags & kBtnPopup) || b.iIdm <= 0) continue;
        if (XControl_Notify(XCN_BUTTONSTATE, b.iIdm, intptr_t(&b), 0) != plat::noErr &&
            (b.uFlags & (kBtnPush | kBtnToggle | kBtnCombo)))
            XToolBar_ItemSetState(b.iIdm, uint32_t(Command_CommandAndState(hwndMain, b.iIdm, 0, 0, 0, 0)));
        if (!XToolBar_Record(window)) return 0;
    }
    static int s_depth = 0;
    // A paint that is asked for while another is drawing has refreshed the states above and leaves
    // the drawing to the outer call.
    if (s_depth) return 1;
    ++s_depth;
    plat::Context* c = plat::BeginWindowContext(window);
    if (!c) {
        --s_depth;
        return 0;
    }
    plat::PixelMap* port = plat::ContextPixelMap(c);
    plat::SetFillColour(c, kBackground);
    plat::FillRect(c, plat::RectF{0, 0, double(plat::PixelMapWidth(port)), double(plat::PixelMapHeight(port))});
    const TBButton* previous = nullptr;
    for (int i = 0; i < t->iNbButton; ++i) {
        TBButton& b = t->pButton[i];
        if (!isSeparator(b)) {
            if (isDrawable(b)) drawButton(c, t, b);
            // A combo shows the item of its value, framed like the buttons' bevel.
            else if (isCombo(b) && b.rc.right > b.rc.left + 12)
                XToolBar_DrawComboFace(c, plat::RectF{b.rc.left + 1.0, b.rc.top + 2.0, double(b.rc.right), b.rc.bottom - 1.0},
                                       XToolBar_ComboValueText(b.iIdm, int(b.uControl)));
            previous = &b;
        } else if (t->iNbButton > 1) {
            // On a horizontal bar a separator that starts a new line lies at the left edge, not to
            // the right of the item before it, so it is not drawn.
            if (isVertical(t) || !previous || b.rc.left > previous->rc.left) drawButton(c, t, b);
        }
    }
    XSetup_DrawPick(window, c);
    plat::EndContext(c);
    --s_depth;
    plat::FlushWindowPort(window);
    return 1;
}

// ---- Presses, releases and repeats --------------------------------------------------------------------------

int32_t XCustomize_GetIdm(const TBButton& b, bool leftButton, uint32_t modifiers, uint32_t* value) {
    if (isSeparator(b)) {
        if (value) *value = 0;
        return 0;
    }
    // One modifier counts, in the order Shift, Option, Command, Control: Shift with Option gives
    // iIdmShift and the value 1. A press with another button than the left takes iIdmControl and
    // the value 2, whatever keys are down. The id may be 0 or negative, and the caller has to
    // check for that.
    int32_t id = b.iIdm;
    uint32_t v = 8;
    if (!leftButton) id = b.iIdmControl, v = 2;
    else if (modifiers & plat::kModShift) id = b.iIdmShift, v = 1;
    else if (modifiers & plat::kModOption) id = b.iIdmOption, v = 2;
    else if (modifiers & plat::kModCmd) id = b.iIdmCommand, v = 4;
    else if (modifiers & plat::kModControl) id = b.iIdmControl, v = 4;
    if (value) *value = v;
    return id;
}

// An id of 0 or less means that the button has no command under these modifiers; the call then
// sounds and answers false.
bool XToolBar_Fire(const TBButton& b, bool leftButton, uint32_t modifiers) {
    uint32_t value = 8;
    int32_t id = XCustomize_GetIdm(b, leftButton, modifiers, &value);
    if (id <= 0) {
        Sound(2);
        return false;
    }
    // The button's main id goes along even when a modifier chose another command, except for
    // commands 311 and 728, which get 0.
    Command_Post(id, (id == 311 || id == 728) ? 0u : uint32_t(b.iIdm), value);
    return true;
}

// Takes client coordinates and counts the edges as inside. The first match in button order wins.
// No match is -1, which must be tested before the result is used as an index.
int XToolBar_ButtonAt(const TBInfo* t, int x, int y) {
    if (!t) return -1;
    for (int i = 0; i < t->iNbButton; ++i) {
        const Rect& r = t->pButton[i].rc;
        if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return i;
    }
    return -1;
}

namespace {

// For a release that did not end on the pressed button: the marks are cleared on the whole bar and
// nothing is fired.
void releaseAll(HWND window, TBInfo* t) {
    for (int i = 0; i < t->iNbButton; ++i) t->pButton[i].uState &= ~(kBtnPressed | kBtnActed);
    XToolBar_OnPaint(window);
}

}  // namespace

// Answers true when the press was taken. False lets ToolBarEventHandler go on to the context menu;
// that is the case beside the buttons, on separators and for the combo ids listed in tracked.
bool XToolBar_OnLButtonDown(HWND window, int x, int y, uint32_t modifiers, bool leftButton) {
    TBInfo* t = XToolBar_Record(window);
    if (!t) return false;
    g_leftButton = leftButton;
    // XToolBar_BeginDrag needs this place later, when the mouse has already moved away from it.
    g_pressOrigin = Point{int16_t(y), int16_t(x)};
    // While customising, a press takes the button away.
    if (hwndCustomizeTb && leftButton && !(t->uFlags & kTBPopup)) return XToolBar_BeginButtonDrag(window, x, y);
    int i = XToolBar_ButtonAt(t, x, y);
    if (i < 0 || isSeparator(t->pButton[i])) return false;
    TBButton& b = t->pButton[i];
    if ((b.uFlags & kBtnPopup) && hwndSetupTb) XSetup_PickPopupButton(window, i);  // for the manager's links
    if (b.uFlags & kBtnPopup) return true;
    // While the accelerator dialog is open a click selects the button's command there, disabled or not.
    if (Accelerator_TakeToolBarClick(XCustomize_GetIdm(b, leftButton, modifiers, nullptr), modifiers, leftButton))
        return true;
    if (isCombo(b)) {
        if (XToolBar_PopComboMenu(window, b)) return true;
        uint32_t value = 8;
        int32_t id = XCustomize_GetIdm(b, leftButton, modifiers, &value);
        static const int32_t tracked[] = {0, 335, 363, 364, 365, 366, 387, 607, 615, 769, 779};
        if (std::find(std::begin(tracked), std::end(tracked), id) != std::end(tracked)) return false;
        Command_Post(id, 0, modifiers);
        return true;
    }
    if (!(b.uFlags & (kBtnPush | kBtnToggle))) return false;
    // A disabled button still takes the press; otherwise a Control click on it would go on to the
    // context menu.
    if (b.uState & kBtnDisabled) {
        Sound(2);
        return true;
    }
    // Marks the button and fires nothing yet: that is left to XToolBar_OnLButtonUp or to the
    // repeat timers.
    b.uState |= kBtnPressed;
    g_mouseDown = true;
    XToolBar_OnPaint(window);
    // Both flags are needed for repeating. Timer 5 gives the first repeat after 300 ms, and
    // XToolBar_OnTimer then starts timer 4 at 10 ms.
    if ((b.uFlags & (kBtnPush | kBtnRepeat)) == (kBtnPush | kBtnRepeat)) SetTimer(window, 5, 300);
    // With the capture, a release made outside the window still arrives here.
    SetCapture(window);
    return true;
}

void XToolBar_OnLButtonUp(HWND window, int x, int y, uint32_t modifiers) {
    // A release that ends a whole-toolbar drag is not a click. XToolBar_EndDrag wants screen
    // coordinates, so the global mouse position is passed in place of x and y.
    if (bDrag) {
        g_mouseDown = false;
        plat::PointF m = plat::GetGlobalMouse();
        XToolBar_EndDrag(window, int(m.x), int(m.y));
        return;
    }
    if (WindowRefCaptured == window) ReleaseCapture();
    g_mouseDown = false;
    KillTimer(window, 5), KillTimer(window, 4);
    TBInfo* t = XToolBar_Record(window);
    if (!t) return;
    int i = XToolBar_ButtonAt(t, x, y);
    if (i < 0) {
        // For a palette this closes the whole stack, the window itself included, so t must not be
        // used afterwards.
        if (t->uFlags & kTBPopup) XToolBar_RepliePopup(true, nullptr);
        else releaseAll(window, t);
        return;
    }
    TBButton& b = t->pButton[i];
    // Pressing one button and releasing over its neighbour fires nothing, because the neighbour
    // has no pressed mark.
    if (b.uState & kBtnPressed) {
        bool acted = b.uState & kBtnActed;
        b.uState &= ~(kBtnPressed | kBtnActed);
        if (!acted) XToolBar_Fire(b, g_leftButton, modifiers);
        if (t->uFlags & kTBPopup) XToolBar_RepliePopup(true, nullptr);
        else XToolBar_OnPaint(window);
    } else {
        releaseAll(window, t);
    }
}

// The mouse moves many times over one button, so the tip and the status text change just when
// index differs from iLastToolBarTip. XToolBar_OnMouseMove sets that back to -1 when the mouse is
// off the buttons.
void XToolBar_ShowButtonHelp(HWND window, int index, uint32_t modifiers) {
    TBInfo* t = XToolBar_Record(window);
    if (!t || index < 0 || index >= t->iNbButton || index == iLastToolBarTip) return;
    if (hwndCtlToolTip) SendMessage(hwndCtlToolTip, kMsgToolTipDeactivate, 0, 0);
    const TBButton& b = t->pButton[index];
    int32_t id = 0;
    const char* tip = XCustomize_GetToolTip(b, true, modifiers, &id);
    if (!tip || !*tip) return;
    if (bToolTipsOn && XControl_IsTooltipOn() && hwndCtlToolTip) {  // the toolbars' own switch too
        TipsText_Set(tip, MainTipAttributes);
        auto* request = new TOOLTIPREQUEST;
        request->owner = window;
        Rect hot = b.rc;
        // Turns the inclusive button rectangle into one that excludes its right and bottom edges,
        // so the last row and column of pixels belong to the hot area.
        hot.right = int16_t(hot.right + 1), hot.bottom = int16_t(hot.bottom + 1);
        _ClientToScreenForRect(window, &hot);
        request->hot = hot;
        std::snprintf(request->text, sizeof request->text, "%s", tip);
        SendMessage(hwndCtlToolTip, kMsgToolTipShow, 0, uint64_t(uintptr_t(request)));
    }
    iLastToolBarTip = index;
    std::snprintf(szLastToolTip, sizeof szLastToolTip, "%s", tip);
    // The status bar shows the button's help alone: the command's number means nothing to the user.
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, szLastToolTip, 0, &COLOR_TIPYELLOW, 0, nullptr);
}

// During a press neither help nor palettes appear; the move is just measured from the button's top
// left corner. With the button's left edge at 48, x = 98 is still a press and x = 99 starts the
// drag.
void XToolBar_OnMouseMove(HWND window, int x, int y, uint32_t) {
    TBInfo* t = XToolBar_Record(window);
    if (!t || bDrag) return;
    // A press pulled far from its button fires nothing: the whole toolbar is dragged instead.
    for (int i = 0; i < t->iNbButton; ++i) {
        TBButton& b = t->pButton[i];
        if (!(b.uState & kBtnPressed)) continue;
        if (std::abs(x - b.rc.left) > 50 || std::abs(y - b.rc.top) > 50) {
            // The mark is cleared and the bar painted before the drag starts, because
            // XToolBar_BeginDrag takes a picture of the window, which should not show a pressed
            // button.
            b.uState &= ~(kBtnPressed | kBtnActed);
            KillTimer(window, 5), KillTimer(window, 4);
            XToolBar_OnPaint(window);
            XToolBar_BeginDrag(window);
            return;
        }
        return;  // a press in progress: no palettes
    }
    Rect client{};
    GetClientRectGlobal(window, &client);
    Point global{int16_t(client.top + y), int16_t(client.left + x)};
    int i = XToolBar_ButtonAt(t, x, y);
    if (t->uFlags & kTBPopup) {
        Rect frame{};
        GetWindowRect(window, &frame);
        if (!_PtInRect(&frame, global)) {
            // This window may be among the palettes closed here, so the method has to return
            // without using t again.
            XToolBar_RepliePopup(false, &global);
            return;
        }
    }
    if (i < 0 || isSeparator(t->pButton[i])) {
        if (iLastToolBarTip >= 0 && hwndCtlToolTip) SendMessage(hwndCtlToolTip, kMsgToolTipDeactivate, 0, 0);
        iLastToolBarTip = -1;
        return;
    }
    XToolBar_ShowButtonHelp(window, i, plat::CurrentModifiers());
    // Closes the palettes stacked above the one under the mouse, or all of them when the mouse is
    // over none, before a new one may open below.
    XToolBar_RepliePopup(false, &global);
    const TBButton& b = t->pButton[i];
    if ((b.uFlags & kBtnPopup) && b.iPopup && XToolBar_Record(window)) {
        // Not again while its palette is up.
        for (HWND p : pTabPopup) {
            Rect r{};
            GetWindowRect(p, &r);
            if (_PtInRect(&r, global)) return;
        }
        XToolBar_BeginPopup(window, i, nullptr);
    }
}

// ---- Moves and resizes of floating toolbars -----------------------------------------------------------------

int XToolBar_SnapToSize(HWND window, int width, int height) {
    // Picks the size with the smallest squared distance and answers its index, or -1 when there is
    // none to pick. With sizes of 252 by 24 and 124 by 48, a request for 150 by 40 gives 10404 +
    // 256 = 10660 against 676 + 64 = 740 and takes the second. On a tie the earlier entry wins.
    TBInfo* t = XToolBar_Record(window);
    if (!t || !(t->uFlags & kTBFloating)) return -1;
    if (!t->pSizes) XToolBar_CalcRects(t, false);
    int best = -1;
    long long bestDistance = 0;
    for (int i = 0; i < t->iNbSize; ++i) {
        const TBSize& e = t->pSizes[i];
        if (e.width == INT_MAX) continue;
        long long dx = width - e.width, dy = height - e.height;
        long long d = dx * dx + dy * dy;
        if (best < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    if (best < 0) return -1;
    const TBSize& e = t->pSizes[best];
    // The breaks and the rectangle must be in the record before XToolBar_LayOut, which reads both
    // to choose between row, rows and column.
    t->uLineBreaks = e.lineBreaks;
    t->rcFloating.right = int16_t(t->rcFloating.left + e.width - 1);
    t->rcFloating.bottom = int16_t(t->rcFloating.top + e.height - 1);
    XToolBar_LayOut(t);
    plat::Rect c = plat::GetWindowContentBounds(window);
    // A bounds event caused by this finds the new size already in the record, so onBoundsChanged
    // does not snap a second time.
    if (c.width() != e.width || c.height() != e.height) setContent(window, t->rcFloating);
    XToolBar_OnPaint(window);
    return best;
}

namespace {

void onBoundsChanged(HWND window) {
    TBInfo* t = XToolBar_Record(window);
    // A palette is left out because its rcFloating is not where its window is: XToolBar_BeginPopup
    // places the window 3 pixels up and left of it.
    if (!t || !(t->uFlags & kTBFloating) || (t->uFlags & kTBPopup)) return;
    plat::Rect c = plat::GetWindowContentBounds(window);
    int w = t->rcFloating.right - t->rcFloating.left + 1, h = t->rcFloating.bottom - t->rcFloating.top + 1;
    // The position follows the window and the size follows the record. A plain move therefore
    // changes the origin alone, while a size that differs from the record goes to
    // XToolBar_SnapToSize to become one of pSizes.
    t->rcFloating = Rect{int16_t(c.top), int16_t(c.left), int16_t(c.top + h - 1), int16_t(c.left + w - 1)};
    if (c.width() != w || c.height() != h) XToolBar_SnapToSize(window, c.width(), c.height());
}

}  // namespace

// ---- Whole-toolbar drags ------------------------------------------------------------------------------------

bool bDrag = false;
// The dragged bar in screen coordinates, set when the drag begins and moved to the drop place by
// XToolBar_EndDrag.
Rect rcDrag;

namespace {

// The place of the press in screen coordinates, from which the distance of the drop is measured.
Point g_dragOriginScreen;

bool inside(const Rect& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

// A candidate of size w x h at the rectangle's corner, centred on the mouse when the mouse is not inside it.
Rect candidate(const Rect& at, int w, int h, int x, int y) {
    Rect r{at.top, at.left, int16_t(at.top + h - 1), int16_t(at.left + w - 1)};
    if (!inside(r, x, y)) {
        // With a width of 100 and the mouse at 300, left is 300 - 49 = 251 and right is 350.
        int left = x - (w - 1) / 2, top = y - (h - 1) / 2;
        r = Rect{int16_t(top), int16_t(left), int16_t(top + h - 1), int16_t(left + w - 1)};
    }
    return r;
}

}  // namespace

// Answers the side whose dock would take the bar at x, y, as an index from 0 to 3, or 4 for none;
// rect is changed just when a side is found. Holding Command keeps the bar floating even over a
// dock.
int XToolBar_GetDragRect(HWND window, int x, int y, Rect* rect) {
    TBInfo* t = XToolBar_Record(window);
    if (!t || !rect) return 4;
    if (!bDecorationOn || (plat::CurrentModifiers() & plat::kModCmd) || !bDockingAllowed || (t->uFlags & kTBLocked))
        return 4;
    if (!t->pSizes || t->iNbSize < 2) XToolBar_CalcRects(t, false);
    Rect open = XResize_FreeClientRect();
    for (int side = 0; side < 4; ++side) {
        HWND dock = g_dockWindows[side];
        if (!dock || !(g_dockFlags & (1u << side))) continue;
        bool h = side < 2;
        // The top and bottom docks hold a bar as a row, which is size 0; the left and right ones
        // hold it as a column, size 1.
        const TBSize& e = t->pSizes[h ? 0 : 1];
        Rect zone{};
        // A dock that has bars is its own drop zone. For an empty one the zone is a strip as thick
        // as the bar along that edge of the free area: at the bottom, with the area ending at 599
        // and a bar 24 high, it runs from 576 to 599.
        if (g_dockCounts[side] > 0) {
            GetWindowRect(dock, &zone);
            zone.bottom = int16_t(zone.bottom - 1), zone.right = int16_t(zone.right - 1);
        } else {
            zone = open;
            zone.bottom = int16_t(zone.bottom - 1), zone.right = int16_t(zone.right - 1);
            if (side == 0) zone.bottom = int16_t(zone.top + e.height - 1);
            if (side == 1) zone.top = int16_t(zone.bottom - e.height + 1);
            if (side == 2) zone.right = int16_t(zone.left + e.width - 1);
            if (side == 3) zone.left = int16_t(zone.right - e.width + 1);
        }
        // Where zones overlap, as they can in a corner, the first side in the order top, bottom,
        // left, right wins.
        if (inside(zone, x, y)) {
            *rect = candidate(*rect, e.width, e.height, x, y);
            return side;
        }
    }
    return 4;
}

// Carries the drag through from start to drop. A torn-off palette first replaces the other
// toolbars with its id; after the drop the bar either stays, when its buttons went to the layer
// window, or goes to XToolBar_EndDrag to be docked or floated.
int XToolBar_BeginDrag(HWND window) {
    TBInfo* t = XToolBar_Record(window);
    if (!t) return 0;
    if (WindowRefCaptured == window) ReleaseCapture();
    if (t->uFlags & kTBPopup) {
        // A palette torn off: off the stack, the other palettes closed, the other copies of its toolbar gone.
        auto it = std::find(pTabPopup.begin(), pTabPopup.end(), window);
        if (it == pTabPopup.end()) Error("ToolbarManager", 2785);
        else pTabPopup.erase(it);
        // Loops over a copy, because XToolBar_Delete erases each window from pTabPopup.
        for (HWND p : std::vector<HWND>(pTabPopup)) XToolBar_Delete(p);
        pTabPopup.clear();
        // It takes the place of the toolbar it was copied from.
        for (size_t i = g_toolBars.size(); i-- > 0;) {
            // The loop runs from the end because XToolBar_Delete erases this entry, and the
            // entries below it keep their index.
            HWND o = g_toolBars[i];
            TBInfo* s = XToolBar_Record(o);
            if (o == window || !s || s->iID != t->iID) continue;
            const bool docked = !(s->uFlags & kTBFloating);
            if (docked) s->bVisible = 0;
            XToolBar_Delete(o);
            if (docked) XResize_Resize();
        }
    }
    Rect r{};
    GetClientRectGlobal(window, &r);
    // From where the press was made.
    g_dragOriginScreen = Point{int16_t(r.top + g_pressOrigin.v), int16_t(r.left + g_pressOrigin.h)};
    // The client rectangle excludes its right and bottom edges while rcDrag includes them, hence
    // the - 1.
    rcDrag = Rect{r.top, r.left, int16_t(r.bottom - 1), int16_t(r.right - 1)};
    iDragDroppedInDrawWIn = 0;
    // The toolbar as it is shown follows the mouse; the drag carries its id.
    DragImage image;
    image.rgba = plat::GrabWindowRGBA(window, &image.width, &image.height);
    // The highest byte comes first: id 1001 is sent as 0, 0, 3, 233.
    uint8_t id[4] = {uint8_t(t->iID >> 24), uint8_t(t->iID >> 16), uint8_t(t->iID >> 8), uint8_t(t->iID)};
    Rect bar{0, 0, int16_t(r.bottom - r.top), int16_t(r.right - r.left)};
    plat::Event down(plat::kEventClassMouse, plat::kEventMouseDown);
    down.set(plat::kParamMouseLocation, plat::PointF{double(g_dragOriginScreen.h), double(g_dragOriginScreen.v)});
    // While this is set XToolBar_OnMouseMove does nothing, and a release that reaches
    // XToolBar_OnLButtonUp ends the drag instead of firing a button.
    bDrag = true;
    UTIL_MyDoDragBarWithCGImage(down, window, &bar, image.rgba.empty() ? nullptr : &image, &bar, nullptr,
                                kDragDarkerTranslucency, plat::FourCC("ATOB"), id, sizeof id, nullptr,
                                plat::kFlavorSenderOnly, false);
    // The toolbar may have been deleted during the drag, and then its record must not be read any
    // more.
    if (!XToolBar_Record(window)) return bDrag = false, 1;
    if (iDragDroppedInDrawWIn == int32_t(plat::FourCC("INLW"))) {
        // Its buttons went onto the layer window's desk: the toolbar stays where it was.
        bDrag = false;
        XToolBar_RepliePopup(true, nullptr);
        if (WindowRefCaptured == window) ReleaseCapture();
        return 1;
    }
    // Let go: the toolbar docks in the zone under the mouse or floats there, whichever window took the drop.
    plat::PointF end = plat::LastDragEndLocation();
    XToolBar_EndDrag(window, int(end.x), int(end.y));
    return 1;
}

// Takes screen coordinates and answers the window the bar has afterwards. That is not the one
// passed in when a palette was made again as a toolbar, and it is null when the record is gone.
HWND XToolBar_EndDrag(HWND window, int x, int y) {
    bDrag = false;
    if (WindowRefCaptured == window) ReleaseCapture();
    TBInfo* t = XToolBar_Record(window);
    if (!t) return nullptr;
    // The drop rectangle follows the mouse from where the press was.
    int dx = x - g_dragOriginScreen.h, dy = y - g_dragOriginScreen.v;
    // The bar moves as far as the mouse did. Pressed at 110 on a bar whose left edge is at 100 and
    // dropped at 400, it moves by 290 and its left edge lands at 390.
    Rect r = rcDrag;
    r.left = int16_t(r.left + dx), r.right = int16_t(r.right + dx), r.top = int16_t(r.top + dy),
    r.bottom = int16_t(r.bottom + dy);
    int target = XToolBar_GetDragRect(window, x, y, &r);
    rcDrag = r;
    if (t->uFlags & kTBPopup) {
        // A palette torn off becomes a toolbar of its own: made again as a floating one.
        pTabPopup.erase(std::remove(pTabPopup.begin(), pTabPopup.end(), window), pTabPopup.end());
        // The dragged palette has just been taken off the stack; otherwise this call would delete
        // it along with the rest.
        XToolBar_RepliePopup(true, nullptr);
        t->uFlags = (t->uFlags & ~kTBPopup) | kTBFloating | kTBDraggedOut;
        t->bVisible = 1;
        if (target == 4) {
            t->rcFloating = r;
            t->iPlaced = -1;
            // XToolBar_Create chooses the window class from kTBPopup, so the bar needs a new
            // window. With iRecreate set, XToolBar_Delete makes one from this record, and being
            // appended it is the last in g_toolBars.
            t->iRecreate = 1;
            XToolBar_Delete(window);
            window = g_toolBars.empty() ? nullptr : g_toolBars.back();
            XResize_Resize();
            return window;
        }
    }
    if (target == 4) return XToolBar_Float(window, Rect{r.top, r.left, r.bottom, r.right});
    static const uint32_t sides[4] = {kTBTop, kTBBottom, kTBLeft, kTBRight};
    return XToolBar_Dock(window, sides[target], r);
}

// Serves both repeat timers. Timer 5 is the pause before repeating and ends with its first expiry,
// which fires once and starts timer 4; that one fires at intervals of 10 ms while the button is
// held.
void XToolBar_OnTimer(int id, HWND window) {
    TBInfo* t = XToolBar_Record(window);
    if (!t) {
        KillTimer(window, id);
        return;
    }
    if (id == 5) KillTimer(window, 5);
    // An expiry can still come after the release, and it must not fire the command again.
    if (!g_mouseDown) {
        if (id == 4) KillTimer(window, 4);
        return;
    }
    for (int i = 0; i < t->iNbButton; ++i) {
        TBButton& b = t->pButton[i];
        // An exact comparison: a button that is also selected, disabled or marked as acted does
        // not repeat.
        if (b.uState != kBtnPressed) continue;
        XToolBar_Fire(b, g_leftButton, 0);
        break;
    }
    if (id == 5) SetTimer(window, 4, 10);
}

// An answer of noErr ends the event here, while eventNotHandledErr lets it go on, as after a
// bounds change or a finished window drag. The mouse position is read in window coordinates; menus
// and drops take the global one.
plat::OSStatus ToolBarEventHandler(plat::HandlerCall* next, plat::Event& event, void* user) {
    HWND window = static_cast<HWND>(user);
    if (!XToolBar_Record(window)) {
        Sound(11);
        return plat::eventNotHandledErr;
    }
    auto local = [&](int* x, int* y) {
        plat::PointF p = event.value<plat::PointF>(plat::kParamWindowMouseLocation, plat::PointF{});
        *x = int(p.x), *y = int(p.y);
    };
    uint32_t mods = event.value<uint32_t>(plat::kParamKeyModifiers, 0);
    int x = 0, y = 0;
    if (event.eventClass() == plat::kEventClassMouse) {
        local(&x, &y);
        switch (event.eventKind()) {
            case plat::kEventMouseDown: {
                uint32_t button = event.value<uint32_t>(plat::kParamMouseButton, 1);
                // Buttons 2 and 3 both count as not left and ask for the button's control command,
                // but of the two just button 2 opens the menu below.
                if (XToolBar_OnLButtonDown(window, x, y, mods, button != 2 && button != 3)) return plat::noErr;
                // Beside the buttons, the right button or Control opens the context menu.
                if (button == 2 || (mods & plat::kModControl)) {
                    plat::PointF g = plat::GetGlobalMouse();
                    XToolBar_MenuPopup(int(g.x), int(g.y));
                    return plat::noErr;
                }
                return plat::CallNextEventHandler(next, event);
            }
            case plat::kEventMouseUp: XToolBar_OnLButtonUp(window, x, y, mods); return plat::noErr;
            case plat::kEventMouseMoved:
            case plat::kEventMouseDragged: XToolBar_OnMouseMove(window, x, y, mods); return plat::noErr;
        }
    } else if (event.eventClass() == plat::kEventClassWindow) {
        if (event.eventKind() == plat::kEventWindowDrawContent) {
            XToolBar_OnPaint(window);
            return plat::noErr;
        }
        if (event.eventKind() == plat::kEventWindowClose) {
            XToolBar_Close(window);
            return plat::noErr;
        }
        if (event.eventKind() == plat::kEventWindowBoundsChanged) onBoundsChanged(window);
        if (event.eventKind() == plat::kEventWindowBoundsChanging)
            return XToolBar_SnapMove(window, event) ? plat::noErr : plat::eventNotHandledErr;
        if (event.eventKind() == plat::kEventWindowDragCompleted) {
            plat::PointF m = plat::GetGlobalMouse();
            XToolBar_DragCompleted(window, int(m.x), int(m.y));
        }
    }
    return plat::eventNotHandledErr;
}

void XToolBar_Install() {
    pfnToolBarOnCreate = XToolBar_OnCreate;
    pfnToolBarPlacement = placementOf;
    TIMER_SetAction(4, XToolBar_OnTimer);
    TIMER_SetAction(5, XToolBar_OnTimer);
}

// ---- Popup palettes -------------------------------------------------------------------------------------------

std::vector<HWND> pTabPopup;

// Opens the toolbar whose iID equals the button's iPopup as a temporary copy. The copy keeps that
// iID, by which XToolBar_BeginDrag finds the original when the palette is torn off. Without such a
// toolbar the answer is 0.
int XToolBar_BeginPopup(HWND window, int index, HWND* palette) {
    const TBInfo* opener = XToolBar_Record(window);
    if (!opener || index < 0 || index >= opener->iNbButton) return 0;
    const TBButton& button = opener->pButton[index];
    const TBInfo* source = nullptr;
    for (HWND w : g_toolBars)
        if (const TBInfo* t = XToolBar_Record(w); t && t->iID == button.iPopup && !(t->uFlags & kTBPopup)) source = t;
    if (!source) return 0;
    // A shallow copy: pButton still points at the source's buttons until XToolBar_Create makes the
    // window's own array, so this one must not be freed.
    TBInfo copy = *source;
    copy.uFlags = (copy.uFlags & ~(kTBBottom | kTBLeft | kTBRight)) | kTBFloating | kTBPopup | kTBTop;
    // Made hidden and shown by XToolBar_SetVisible below, once its size and place are known.
    copy.bVisible = 0;
    copy.iRecreate = 0;
    HWND w = XToolBar_Create(hwndMain, copy);
    TBInfo* t = XToolBar_Record(w);
    if (!t) return 0;
    XToolBar_CalcRects(t, true);
    Rect client{};
    GetClientRectGlobal(window, &client);
    int top = client.top + button.rc.top, left = client.left + button.rc.left;
    uint32_t f = opener->uFlags;
    bool floating = f & kTBFloating;
    // The palette opens across its opener: as a row from a vertical bar and as a column from a
    // horizontal one. A floating bar counts as vertical when it is taller than wide.
    bool tall = floating && opener->rcFloating.bottom - opener->rcFloating.top > opener->rcFloating.right -
                                                                                   opener->rcFloating.left;
    bool row = floating ? tall : (f & (kTBLeft | kTBRight)) != 0;
    const TBSize& e = t->pSizes[row ? 0 : 1];
    int pTop = top + 3, pLeft = left + 3;
    // From the right or bottom dock the palette is moved back toward the inside. With BTN_X_INC at
    // 24 and a width of 120, pLeft is left + 50 - 120 = left - 70.
    if (!floating && (f & kTBRight)) pLeft = left + BTN_X_INC + 26 - e.width;
    if (!floating && (f & kTBBottom)) pTop = top + BTN_Y_INC + 26 - e.height;
    t->rcFloating = Rect{int16_t(pTop), int16_t(pLeft), int16_t(pTop + e.height - 1), int16_t(pLeft + e.width - 1)};
    XToolBar_LayOut(t);
    plat::SetWindowContentBounds(w, plat::Rect{pLeft - 3, pTop - 3, pLeft - 3 + e.width, pTop - 3 + e.height});
    XToolBar_SetVisible(w, true);
    plat::BringToFront(w);
    XToolBar_OnPaint(w);
    pTabPopup.push_back(w);
    if (palette) *palette = w;
    return 1;
}

// Closes palettes from the newest down. Unless all is set it stops at the first one that holds the
// point, so the palette under the mouse and those it was opened from stay. A null point stands for
// the current mouse position.
void XToolBar_RepliePopup(bool all, const Point* point) {
    Point p;
    if (point) p = *point;
    else {
        plat::PointF m = plat::GetGlobalMouse();
        p = Point{int16_t(m.y), int16_t(m.x)};
    }
    while (!pTabPopup.empty()) {
        HWND top = pTabPopup.back();
        Rect r{};
        GetWindowRect(top, &r);
        if (!all && _PtInRect(&r, p)) break;
        // Taken off before the deletion, so the loop moves on even when XToolBar_Delete does not
        // find the window.
        pTabPopup.pop_back();
        XToolBar_Delete(top);
    }
}

// ---- Context menu ---------------------------------------------------------------------------------------------

namespace {

// Describes the menu of the combos with one command id. fill adds the items and answers the
// current one, counted from 0; deskFill, when there is one, replaces it for a menu opened on the
// desk. A choice is reported with XCN_COMBOSELECT when notify is set.
struct ComboMenu {
    int32_t id;
    int32_t menuId;
    ComboMenuFill fill;
    bool notify;
    ComboMenuFill deskFill;
};
std::vector<ComboMenu> g_comboMenus;

// An entry without a fill counts as no owner. The pointer leads into g_comboMenus and may go stale
// when another entry is added.
const ComboMenu* comboOwner(int32_t id) {
    for (const ComboMenu& m : g_comboMenus)
        if (m.id == id) return m.fill ? &m : nullptr;
    return nullptr;
}

}  // namespace

// Registering an id again replaces its entry, so there is one per id.
void XToolBar_SetComboMenu(int32_t id, int32_t menuId, ComboMenuFill fill, bool notify, ComboMenuFill deskFill) {
    for (ComboMenu& m : g_comboMenus)
        if (m.id == id) {
            m.menuId = menuId, m.fill = fill, m.notify = notify, m.deskFill = deskFill;
            return;
        }
    g_comboMenus.push_back({id, menuId, fill, notify, deskFill});
}

void XToolBar_ComboCreate(HWND window, int index) {
    TBInfo* t = XToolBar_Record(window);
    if (!t || index < 0 || index >= t->iNbButton || !isCombo(t->pButton[index])) return;
    TBButton& b = t->pButton[index];
    // iPopup takes the owner's menu id, which is what XToolBar_Create and XToolBar_AddButton then
    // pass to XControl_SetComboActualValue.
    if (const ComboMenu* owner = comboOwner(b.iIdm)) b.iPopup = owner->menuId;
    b.uControl = 0;  // none yet: the item its owner shows now, until the owner gives it its value
}

// Values count the items from 1, and 0 means none yet. A negative value is ignored, and an
// unchanged one returns early without a repaint.
void XToolBar_ComboSetValue(HWND window, TBButton* button, int value) {
    if (!button || value < 0 || button->uControl == uint32_t(value)) return;
    button->uControl = uint32_t(value);
    if (const TBInfo* t = XToolBar_Record(window); t && t->bVisible == 1) XToolBar_OnPaint(window);
}

// Answers whether a menu was opened, not whether something was chosen. When it answers false,
// XToolBar_OnLButtonDown goes on with the combo's own command.
bool XToolBar_PopComboMenu(HWND window, const TBButton& b, bool onDesk) {
    const ComboMenu* owner = comboOwner(b.iIdm);
    if (!owner) return false;
    plat::Menu* menu = plat::NewMenu();
    if (!menu) return false;
    int initial = onDesk && owner->deskFill ? owner->deskFill(menu) : owner->fill(menu);
    // uControl counts from 1 and the menu from 0, so a value of 3 preselects item 2. A value
    // beyond the last item leaves the choice that the owner's fill gave.
    if (!onDesk && b.uControl >= 1 && int(b.uControl) <= plat::MenuItemCount(menu)) initial = int(b.uControl) - 1;
    const plat::Rect c = plat::GetWindowContentBounds(window);
    // Copied before the menu opens: if a combo menu is registered while it is up, the entries of
    // g_comboMenus can move and owner would point at nothing.
    const int32_t id = owner->id;
    const bool notify = owner->notify;
    const int chosen = plat::PopUpMenuObjectAt(menu, c.left + b.rc.left, c.top + b.rc.bottom, initial);
    plat::DisposeMenu(menu);
    // The position is passed counted from 1 and again counted from 0. A negative result means that
    // nothing was chosen, and then nobody is told.
    if (chosen >= 0 && notify) XControl_Notify(XCN_COMBOSELECT, id, chosen + 1, chosen);
    XToolBar_AllRedraw();
    return true;
}

// Fills a menu just to read one text from it, so the owner's fill runs each time a combo is
// painted. An item of 0 gives the text of the entry that the owner names as current.
std::string XToolBar_ComboValueText(int32_t id, int item) {
    const ComboMenu* owner = comboOwner(id);
    if (!owner) return {};
    plat::Menu* menu = plat::NewMenu();
    if (!menu) return {};
    const int current = owner->fill(menu);
    const std::string text = plat::MenuItemText(menu, item >= 1 ? item - 1 : current);
    plat::DisposeMenu(menu);
    return text;
}

void XToolBar_DrawComboFace(plat::Context* c, const plat::RectF& face, const std::string& text) {
    plat::SetFillColour(c, {1, 1, 1, 1});
    plat::FillRect(c, face);
    plat::SetFillColour(c, {0, 0, 0, 1});
    plat::SetFont(c, "Lucida Grande", 10);
    // The text box ends 12 pixels before the right edge, which leaves room for the arrow between
    // 10 and 4 pixels from it.
    plat::DrawTextInBox(c, plat::RectF{face.left + 3, face.top + 2, face.right - 12, face.bottom - 1}, text, 0);
    plat::BeginPath(c);  // the pop-up's arrow
    plat::MoveTo(c, face.right - 10, face.top + (face.bottom - face.top) / 2 - 2);
    plat::LineTo(c, face.right - 4, face.top + (face.bottom - face.top) / 2 - 2);
    plat::LineTo(c, face.right - 7, face.top + (face.bottom - face.top) / 2 + 2);
    plat::ClosePath(c);
    plat::FillPath(c);
}

// Lists the toolbars with a check on the visible ones; choosing one reverses its visibility.
// Answers the position in the menu, or -1 when nothing was chosen.
int XToolBar_MenuPopup(int x, int y) {
    if (bFlag[5]) return -1;  // a modal dialog is up
    // Holds the windows in the order of the menu items. Palettes are passed over, so a menu
    // position cannot be used as an index into g_toolBars.
    std::vector<HWND> listed;
    plat::Menu* m = plat::NewMenu();
    for (HWND w : g_toolBars) {
        const TBInfo* t = XToolBar_Record(w);
        if (!t || (t->uFlags & kTBPopup)) continue;
        plat::AppendMenuItem(m, t->szTitle[0] ? plat::MenuLiteral(XToolBar_TitleUtf8(t)) : "Toolbar", 0);
        plat::CheckMenuItem(m, int(listed.size()), t->bVisible == 1);
        listed.push_back(w);
    }
    int chosen = listed.empty() ? -1 : plat::PopUpMenuObjectAt(m, x, y, listed.size() > 1 ? 1 : 0);
    plat::DisposeMenu(m);
    if (chosen < 0 || chosen >= int(listed.size())) return -1;
    HWND w = listed[size_t(chosen)];
    // Looked up again, because the toolbar may have gone while the menu was open.
    const TBInfo* t = XToolBar_Record(w);
    if (t) XToolBar_SetVisible(w, t->bVisible != 1);
    return chosen;
}

// ---- Customisation --------------------------------------------------------------------------------------------

namespace {

const FUNC* chosenFunc(const TBButton& b, bool leftButton, uint32_t modifiers, int32_t* id, const char** none) {
    *id = isSeparator(b) ? 0 : XCustomize_GetIdm(b, leftButton, modifiers, nullptr);
    *none = "??";
    if (*id <= 0 || *id > 999) return nullptr;
    const FUNC* f = Func_ById(*id);
    if (!f) *none = "Not Implemented";
    return f;
}

}  // namespace

const char* XCustomize_GetLibelle(const TBButton& b, bool leftButton, uint32_t modifiers) {
    int32_t id = 0;
    const char* none = nullptr;
    const FUNC* f = chosenFunc(b, leftButton, modifiers, &id, &none);
    return f ? f->szName : none;
}

const char* XCustomize_GetToolTip(const TBButton& b, bool leftButton, uint32_t modifiers, int32_t* out) {
    int32_t id = 0;
    const char* none = nullptr;
    const FUNC* f = chosenFunc(b, leftButton, modifiers, &id, &none);
    if (out) *out = id;
    return f ? f->szHelp : none;
}

// Drops separators at the start, at the end and directly after another one: separator, A, two
// separators, B, separator becomes A, separator, B. The array is used again at its old length, and
// a bar of separators alone ends with a count of 0.
void XCustomize_CheckSeparators(TBInfo* t) {
    if (!t || !t->pButton) return;
    std::vector<TBButton> kept;
    for (int i = 0; i < t->iNbButton; ++i) {
        const TBButton& b = t->pButton[i];
        if (isSeparator(b) && (kept.empty() || isSeparator(kept.back()))) continue;
        kept.push_back(b);
    }
    while (!kept.empty() && isSeparator(kept.back())) kept.pop_back();
    std::copy(kept.begin(), kept.end(), t->pButton);
    t->iNbButton = int(kept.size());
}

// The rectangles of -1 make XToolBar_OnCreate work out a docked and a floating place. The new
// record belongs to the caller, who releases it with freeRecord.
TBInfo* XCustomize_CreeDoublon(const TBInfo& source) {
    TBInfo* t = copyRecord(source);
    t->iID = XToolBar_GetNewId();
    t->bVisible = 1;
    t->uFlags = 1807;
    t->rcDocked = Rect{-1, -1, -1, -1};
    t->rcFloating = Rect{-1, -1, -1, -1};
    t->iButtonWidth = BTN_X_INC, t->iButtonHeight = BTN_Y_INC;
    if (!std::strcmp(t->szTitle, "pilot_h") || !std::strcmp(t->szTitle, "pilot_v")) {
        t->iButtonWidth = t->iButtonHeight = 19;
        t->uFlags |= kTBLocked;
    }
    return t;
}

// A stock button carries its class number in iReserved. The buttons come back in stock order.
std::vector<TBButton> XCustomize_ClassButtons(int cls) {
    std::vector<TBButton> buttons;
    for (int i = 0; pButton && i < iNbButton; ++i) {
        TBButton b = XToolBar_StockButton(i);
        if (b.iReserved == cls) buttons.push_back(b);
    }
    return buttons;
}

HWND XCustomize_MakeToolBarFromClass(int cls) {
    if (!pButton || cls < 0 || cls >= iNbButtonClass) return nullptr;
    std::vector<TBButton> buttons = XCustomize_ClassButtons(cls);
    // This record borrows the vector's buttons and is not freed. XCustomize_CreeDoublon makes a
    // copy that owns its array, XToolBar_Create makes another for the window, and the first copy
    // is then released.
    TBInfo area;
    area.iNbButton = int(buttons.size());
    area.pButton = buttons.data();
    XCustomize_CheckSeparators(&area);
    if (area.iNbButton == 0) return nullptr;
    TBInfo* t = XCustomize_CreeDoublon(area);
    t->uLineBreaks = 0;
    // Bounded to the 96 bytes of the title's text, so the bytes after them in the field are not
    // touched.
    std::snprintf(t->szTitle, 96, "%s", pButtonClass[cls].szName);
    HWND w = XToolBar_Create(hwndMain, *t);
    freeRecord(t);
    if (TBInfo* made = XToolBar_Record(w)) XToolBar_CalcRects(made, false);
    return w;
}

// ---- Buttons moved between toolbars -------------------------------------------------------------------------

bool XToolBar_MoveButton(HWND from, int index, HWND to, int toIndex, bool copy) {
    TBInfo* a = XToolBar_Record(from);
    TBInfo* b = XToolBar_Record(to);
    if (!a || !b || index < 0 || index >= a->iNbButton) return false;
    if ((a->uFlags & kTBLocked) || (b->uFlags & kTBLocked)) return false;
    // Taken as a copy, because deleting shifts the buttons and adding replaces the array.
    TBButton moved = a->pButton[index];
    moved.uState = 0;
    if (from == to && !copy) {
        XToolBar_DelButton(from, index);
        // Taking the button out moves the later ones down. To move button 2 before position 5 of
        // the same bar, the target becomes 4.
        if (toIndex > index) --toIndex;
    } else if (!copy) {
        XToolBar_DelButton(from, index);
    }
    XToolBar_AddButton(to, moved, toIndex);
    XToolBar_Refit(from);
    if (to != from) XToolBar_Refit(to);
    // Comes after both bars have their new sizes. XToolBar_Refit changes just the record of a
    // docked bar and leaves placing its window to this call.
    XResize_Resize();
    return true;
}

// Offers each floating bar's rectangle to XDialog_FitInside and moves the window just when that
// answers true. Docked bars are passed over.
void XToolBar_AjustPosition() {
    if (!hwndMain) return;
    // The main window's open client area (less the docks and the status bar), inset by 2 pixels.
    Rect area{};
    GetClientRectGlobal(hwndMain, &area);
    XControl_GetTrueClientRect(&area);
    area.top = int16_t(area.top + 2), area.left = int16_t(area.left + 2);
    area.bottom = int16_t(area.bottom - 2), area.right = int16_t(area.right - 2);
    for (HWND w : g_toolBars) {
        TBInfo* t = XToolBar_Record(w);
        if (!t || !(t->uFlags & kTBFloating)) continue;
        if (XDialog_FitInside(t->rcFloating, area)) setContent(w, t->rcFloating);
        if (t->bVisible) plat::BringToFront(w);
    }
}

// To be called when the buttons of a bar have changed. XToolBar_LayOut must come before
// XToolBar_CalcSize, which measures the rectangles it sets. The top left corner stays, and the
// right and bottom edges follow the new size.
void XToolBar_Refit(HWND w) {
    TBInfo* t = XToolBar_Record(w);
    if (!t) return;
    XToolBar_CalcRects(t, false);
    XToolBar_LayOut(t);
    int width = 0, height = 0;
    XToolBar_CalcSize(t, &width, &height);
    if (t->uFlags & kTBFloating) {
        t->rcFloating.right = int16_t(t->rcFloating.left + width - 1);
        t->rcFloating.bottom = int16_t(t->rcFloating.top + height - 1);
        setContent(w, t->rcFloating);
    } else {
        t->rcDocked.right = int16_t(t->rcDocked.left + width - 1);
        t->rcDocked.bottom = int16_t(t->rcDocked.top + height - 1);
    }
    XToolBar_OnPaint(w);
}

// The stock is a block of records kTBButtonSize bytes apart, copied out with memcpy so that their
// alignment does not matter. An index outside the stock, or no stock at all, gives a separator.
TBButton XToolBar_StockButton(int i) {
    TBButton b;
    if (!pButton || i < 0 || i >= iNbButton) return separatorRecord();
    std::memcpy(&b, pButton + size_t(i) * kTBButtonSize, sizeof b);
    b.uState = 0;
    b.uControl = 0;
    return b;
}

TBButton XToolBar_SeparatorButton() { return separatorRecord(); }

// ---- Default toolbars ---------------------------------------------------------------------------------------

namespace {

// After the main window's own handling of a size change, the docks follow it and the drawing window takes what
// they leave.
plat::OSStatus mainResized(plat::HandlerCall* next, plat::Event& event, void*) {
    plat::OSStatus status = plat::CallNextEventHandler(next, event);
    XResize_Resize();
    XDialog_AjustAllPositions();  // the bars that keep inside the main window follow it
    return status;
}

}  // namespace

// Can be called again: the tooltip window is made once, and the resize handler is not installed a
// second time for the same main window. XToolBar_CreateDefaults calls it on its own.
int XToolBar_InstallInterface(HWND mainWindow) {
    XToolBar_Install();
    if (!hwndCtlToolTip && (hwndCtlToolTip = TTIPS_CreateToolTips())) {
        SendMessage(hwndCtlToolTip, kMsgToolTipDelay, 2, 600);   // shown after 0.6 s
        SendMessage(hwndCtlToolTip, kMsgToolTipDelay, 1, 6000);  // for 6 s
    }
    static HWND s_resizeWatched = nullptr;
    if (mainWindow && s_resizeWatched != mainWindow) {
        s_resizeWatched = mainWindow;
        plat::InstallEventHandler(plat::GetWindowEventTarget(mainWindow),
                                  {{plat::kEventClassWindow, plat::kEventWindowBoundsChanged}}, mainResized, nullptr);
    }
    return XDock_CreateDockWindow(mainWindow);
}

// The interface is installed in any case; without stock buttons no toolbars are made.
void XToolBar_CreateDefaults(HWND mainWindow) {
    XToolBar_InstallInterface(mainWindow);
    if (!pButton || iNbButton <= 0) return;
    struct Default { const char* title; uint32_t side; int line; std::vector<int> buttons; };
    // Stock indices; -1 is a separator.
    const Default defaults[] = {
        {"Standard", kTBTop, 1, {0, 1, 2, -1, 4, 5, -1, 6, 7, 8, -1, 9, 10}},
        {"View", kTBTop, 1, {15, 16, 17, 18, -1, 19, 20, 21, 22}},
        {"Tools", kTBLeft, 1, {23, 24, 25, 26, -1, 27, 28, 29, 30, 31, -1, 32, 33}},
        // Polygon, wall, rectangles, circles, arcs; parallel, perpendicular, intersection, trim, opening, cut, fillet.
        {"Drawing", kTBLeft, 1, {107, 109, 111, 110, 118, 121, 122, 123, -1, 99, 100, 101, 102, 104, 106, 125}},
        // Box, sphere, hemisphere, cylinder, pyramid, cone.
        {"Primitives", kTBLeft, 1, {181, 182, 183, 184, 185, 186}},
    };
    for (const Default& d : defaults) {
        std::vector<TBButton> buttons;
        for (int i : d.buttons)
            if (i < 0) buttons.push_back(separatorRecord());
            else if (i < iNbButton) buttons.push_back(XToolBar_StockButton(i));
        // This template borrows the vector's buttons for the length of the call. The window has
        // its own copy by the time the vector goes out of scope.
        TBInfo t;
        t.bVisible = 1;
        t.iID = XToolBar_GetNewId();
        t.uFlags = d.side;
        std::snprintf(t.szTitle, sizeof t.szTitle, "%s", d.title);
        t.iNbButton = int(buttons.size());
        t.pButton = buttons.data();
        t.iDockLine = d.line;
        t.iButtonWidth = BTN_X_INC, t.iButtonHeight = BTN_Y_INC;
        HWND w = XToolBar_Create(mainWindow, t);
        // Toolbars of one line follow each other in the order of the table.
        TBInfo* made = XToolBar_Record(w);
        // No window was made, for instance because the side has no dock.
        if (!made) continue;
        for (HWND o : g_toolBars) {
            const TBInfo* p = XToolBar_Record(o);
            if (o == w || !p || (p->uFlags & kTBSides) != d.side || p->iDockLine != d.line) continue;
            bool h = d.side & (kTBTop | kTBBottom);
            // When an earlier bar of the line ends at 251, end is 252, and a bar from 0 to 203
            // moves to 252 to 455. The far edge is changed first, since it needs the old near
            // edge.
            int end = (h ? p->rcDocked.right : p->rcDocked.bottom) + 1;
            int16_t& lo = h ? made->rcDocked.left : made->rcDocked.top;
            int16_t& hi = h ? made->rcDocked.right : made->rcDocked.bottom;
            if (lo < end) hi = int16_t(hi + end - lo), lo = int16_t(end);
        }
    }
    XResize_Resize();
    for (HWND w : g_toolBars) XToolBar_OnPaint(w);
}
