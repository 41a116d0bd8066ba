/*
 * Keeps one table of buttons, g_table, and turns it into a column of push buttons with window and
 * mouse events around it. Creating the bar fills the table, FastDialogs_ReConfigure gives the
 * shown entries their places and the window its height, and paint draws them. A mouse press and
 * release on the same entry runs FastDialogs_OnCommand, which announces the entry's id through
 * XControl_Notify. News about palettes comes back as messages to FastDialogs_WndProc or through
 * FastDialogs_WindowShown; both change bButtonShown and lay the column out again. Table indices
 * count hidden entries too, so an index is not a position in the column.
 */
#include "windowing/fastdialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "drawing/dispatch.h"
#include "managers/layerbrowser.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "shell/command.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/gdi.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/strings.h"
#include "windowing/timers.h"

namespace {

// Hidden entries stay in the table with bButtonShown 0, so an index stays good while buttons come
// and go. Only creating or releasing the bar changes the number of entries.
std::vector<FASTDIALOGBUTTON> g_table;
// Holds the last answer of FastDialogs_GetButtonRectForDialogBar, which hands out its address.
Rect g_screenRect;
// Table index of the button under the last mouse press, -1 when there is none. It lives from mouse
// down to mouse up.
int g_pressed = -1;

// The bar's extra block: its release procedure first.
struct FastExtra {
    void (*release)(void*);
};
// Clearing the table here keeps it empty while no bar exists. The block is freed as a FastExtra,
// so pExtra must hold one made with new, as FastDialogs_OnCreate does.
void onDelete(void* block) {
    g_table.clear();
    delete static_cast<FastExtra*>(block);
}

bool isOpen(const FASTDIALOGBUTTON& e) {
    // Of the windows that are not bars, the layer browser says whether it is shown; the others count as closed.
    if (e.iBarID == 1708 && !e.hwndTarget) return Info_IsVisible();
    // Ids 1705 and 1706 lie inside the range of the other floating windows but are bars, so they
    // go on to the window test below.
    if (e.iBarID >= 1704 && e.iBarID != 1705 && e.iBarID != 1706 && !e.hwndTarget) return false;
    return e.hwndTarget && XDialog_IsVisible(e.hwndTarget) == 1;
}

// Draws the whole bar anew, so it can be called after a change of state as well as from a draw
// event. A button's label turns grey only when its entry is marked bPaperSpaceOff and paper space
// is active, the same test that makes FastDialogs_OnCommand ignore the click.
void paint(HWND bar) {
    plat::Context* c = plat::BeginWindowContext(bar);
    if (!c) return;
    plat::PixelMap* m = plat::ContextPixelMap(c);
    plat::SetFillColour(c, plat::Colour{0.87, 0.87, 0.87, 1});
    plat::FillRect(c, plat::RectF{0, 0, double(plat::PixelMapWidth(m)), double(plat::PixelMapHeight(m))});
    for (size_t i = 0; i < g_table.size(); ++i) {
        const FASTDIALOGBUTTON& e = g_table[i];
        if (!e.bButtonShown) continue;
        plat::RectF r{double(e.rcButton.left), double(e.rcButton.top), double(e.rcButton.right), double(e.rcButton.bottom)};
        bool off = e.bPaperSpaceOff && bPaperSpaceActive;
        double shade = int(i) == g_pressed ? 0.70 : 0.95;
        plat::SetFillColour(c, plat::Colour{shade, shade, shade, 1});
        plat::FillRect(c, plat::RectF{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
        plat::SetStrokeColour(c, plat::Colour{0.45, 0.45, 0.45, 1});
        plat::SetLineWidth(c, 1);
        // The half-unit inset puts the one-unit line on the middle of the pixels, so the frame
        // comes out sharp.
        plat::StrokeRect(c, plat::RectF{r.left + 0.5, r.top + 0.5, r.right - 0.5, r.bottom - 0.5});
        plat::SetFillColour(c, off ? plat::Colour{0.6, 0.6, 0.6, 1} : plat::Colour{0, 0, 0, 1});
        plat::SetFont(c, "Sans", 10, true);
        plat::DrawTextInBox(c, plat::RectF{r.left + 2, r.top + 2, r.right - 2, r.bottom - 1},
                            plat::MacRomanToUtf8(e.szCaption), 1);
    }
    plat::EndContext(c);
    plat::FlushWindowPort(bar);
}

// Works on a copy of the stored descriptor, so the flag, the event procedure and the emptied title
// do not reach the caller's record. Returns null when the interface file or the bar cannot be
// made.
HWND create(const DbInfoBar& stored) {
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_FastDialog", "FastDialog", &w)) return nullptr;
    DbInfoBar d = stored;
    d.uFlags |= kDbFromInterfaceFile;
    d.pfnEvent = FastDialogs_WndProc;
    d.szTitle[0] = 0;
    HWND bar = XDialog_Create(hwndMain, &d, w);
    if (!bar) {
        // The bar did not take over the window from the interface file, so it is disposed of here.
        plat::DisposeWindow(w);
        return nullptr;
    }
    hwndFastDialogbar = bar;
    FastDialogs_OnCreate(bar);
    UTIL_AttachAutoFade(bar, 31, 1);
    XDialog_SetVisible(bar, XDialog_IsVisible(bar) == 1);
    return bar;
}

// Command_Gate comes first: when it answers true, the call is already settled and nothing is
// switched. Otherwise the bar's state is flipped, except that a p2 of 8000 hides it whatever its
// state.
int32_t toggle(COMMANDCALL& call) {
    if (Command_Gate(call, FastDialogs_IsVisible() ? kCmdChecked : 0)) return call.state;
    if (call.p2 == 8000 || FastDialogs_IsVisible()) FastDialogs_Off();
    else FastDialogs_On();
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

const std::vector<FASTDIALOGBUTTON>& FastDialogs_Table() { return g_table; }

// Returns null for an id outside the table, and FastDialogs_OnCreate then falls back on the
// window's own title. The ids 1704, 1707, 1708 and 1709 must keep their rows, because their
// captions are used there without a test for null.
const char* FastDialogs_GetButtonCaptionForDialogBar(int32_t id) {
    static const struct {
        int32_t id;
        int ls;
    } kCaptions[] = {{1001, 748}, {1101, 752}, {1201, 749}, {1301, 750}, {1401, 753}, {1501, 754}, {1601, 751},
                     {1701, 755}, {1702, 756}, {1703, 757}, {1704, 759}, {1705, 758}, {1707, 760}, {1708, 761},
                     {1709, 919}};
    for (const auto& c : kCaptions)
        if (c.id == id) return LS(c.ls);
    return nullptr;
}

// Builds the table from nothing: first the windows of XDialog_List, then the four windows known
// only by id. The closing call of FastDialogs_ReConfigure gives the buttons their rectangles,
// which are not set before.
int FastDialogs_OnCreate(HWND bar) {
    DbInfoBar* own = GetWindowDescriptor(bar);
    if (own) own->pExtra = new FastExtra{onDelete};
    // The template button gives every button its size; it is not shown.
    int width = 94, height = 18;
    if (ControlRef t = GrabCRef(bar, plat::FourCC("Dial"), 0)) {
        plat::Rect b = plat::GetControlBounds(t);
        width = std::max(20, b.width()), height = std::max(10, b.height());
        plat::ShowControl(t, false);
    }
    g_table.clear();
    const std::vector<HWND>& bars = XDialog_List();
    // The last window in the list gets no button. Writing the test as i + 1 also copes with an
    // empty list, where size() - 1 would wrap round to a huge number.
    for (size_t i = 0; i + 1 < bars.size(); ++i) {
        FASTDIALOGBUTTON e;
        e.hwndTarget = bars[i];
        if (DbInfoBar* d = GetWindowDescriptor(bars[i])) {
            if (const char* cap = FastDialogs_GetButtonCaptionForDialogBar(d->iID))
                plat::CopyCString(e.szCaption, cap);
            else
                plat::CopyCString(e.szCaption, d->szTitle);
            // The button stands for a closed palette, so its state is the reverse of the bar's
            // visibility.
            e.bButtonShown = d->bVisible == 0 ? 1 : 0;
            e.iBarID = d->iID;
            e.bPaperSpaceOff = (d->iID == 1001 || d->iID == 1501 || d->iID == 1703) ? 1 : 0;
        }
        e.iButtonWidth = int16_t(width), e.iButtonHeight = int16_t(height);
        g_table.push_back(e);
    }
    // The four floating windows that are not bars.
    const int32_t others[4] = {1704, 1707, 1708, 1709};
    for (int32_t id : others) {
        FASTDIALOGBUTTON e;
        e.iBarID = id;
        e.bButtonShown = 1;
        e.bPaperSpaceOff = id == 1707;
        std::snprintf(e.szCaption, sizeof e.szCaption, "%s", FastDialogs_GetButtonCaptionForDialogBar(id));
        e.iButtonWidth = int16_t(width), e.iButtonHeight = int16_t(height);
        g_table.push_back(e);
    }
    FastDialogs_ReConfigure(bar);
    return 1;
}

// Stacks the shown buttons without gaps and fits the window to them. With buttons 94 wide and 18
// high, the third shown one (k = 2) gets top 36, bottom 54, left 0 and right 94, and three buttons
// make a window 54 high. Rect takes top, left, bottom, right, while plat::Rect takes left, top,
// right, bottom.
void FastDialogs_ReConfigure(HWND bar) {
    if (!bar || g_table.empty()) return;
    int k = 0;
    for (FASTDIALOGBUTTON& e : g_table) {
        if (!e.bButtonShown) continue;
        e.rcButton = Rect{int16_t(k * e.iButtonHeight), 0, int16_t((k + 1) * e.iButtonHeight), e.iButtonWidth};
        ++k;
    }
    plat::Rect c = plat::GetWindowContentBounds(bar);
    // A bar with every palette open has height 0 (the window keeps one pixel).
    plat::SetWindowContentBounds(bar, plat::Rect{c.left, c.top, c.left + g_table[0].iButtonWidth,
                                                 c.top + std::max(1, k * g_table[0].iButtonHeight)});
    if (DbInfoBar* d = GetWindowDescriptor(bar)) {
        plat::Rect n = plat::GetWindowContentBounds(bar);
        // The descriptor keeps the true height, 0 for an empty column, and not the one pixel of
        // the window.
        d->rcBounds = Rect{int16_t(n.top), int16_t(n.left), int16_t(n.top + k * g_table[0].iButtonHeight),
                           int16_t(n.right)};
    }
    XDialog_AjustPosition(bar);
    paint(bar);
}

// The right and bottom edges are outside, so a point on the border of two stacked buttons belongs
// to the lower one.
int FastDialogs_ButtonAt(int x, int y) {
    for (size_t i = 0; i < g_table.size(); ++i) {
        const FASTDIALOGBUTTON& e = g_table[i];
        if (e.bButtonShown && x >= e.rcButton.left && x < e.rcButton.right && y >= e.rcButton.top &&
            y < e.rcButton.bottom)
            return int(i);
    }
    return -1;
}

void FastDialogs_OnCommand(HWND bar, int index) {
    if (index < 0 || size_t(index) >= g_table.size()) return;
    FASTDIALOGBUTTON& e = g_table[size_t(index)];
    if (e.bPaperSpaceOff && bPaperSpaceActive) return;
    bool isBar = e.iBarID < 1704 || e.iBarID == 1705 || e.iBarID == 1706;
    // A bar's button does nothing once its window or descriptor is gone. The four other windows
    // have no handle in the table and are reached by id alone.
    if (isBar && (!e.hwndTarget || !GetWindowDescriptor(e.hwndTarget))) return;
    // The button's screen rectangle has to be in place before the notification, since the palette
    // opens while that call runs. It is switched off afterwards so that a later opening does not
    // start from this button.
    rGenieRect.on = 1;
    rGenieRect.rect = e.rcButton;
    _ClientToScreenForRect(bar, &rGenieRect.rect);
    XControl_Notify(XCN_BARTOGGLE, e.iBarID, 0, 0);
    // Without a target window, 1704, 1707 and 1709 count as closed here; their buttons leave
    // through FastDialogs_WindowShown.
    if (isOpen(e)) {
        rGenieRect.on = 0;
        e.bButtonShown = 0;
    }
    rGenieRect.on = 0;
}

// The result points to one shared rectangle that the next successful call overwrites, so copy it
// to keep it.
const Rect* FastDialogs_GetButtonRectForDialogBar(HWND window) {
    if (g_table.empty() || !hwndFastDialogbar) return nullptr;
    for (FASTDIALOGBUTTON& e : g_table)
        if (e.hwndTarget == window) {
            e.rcButtonScreen = e.rcButton;
            _ClientToScreenForRect(hwndFastDialogbar, &e.rcButtonScreen);
            g_screenRect = e.rcButtonScreen;
            return &g_screenRect;
        }
    return nullptr;
}

// Entries with a window handle are passed over; bars report their state through the 'Conf'
// message. The column is laid out again only if a button really changed.
void FastDialogs_WindowShown(int32_t id, bool shown) {
    bool changed = false;
    for (FASTDIALOGBUTTON& e : g_table)
        if (e.iBarID == id && !e.hwndTarget && e.bButtonShown != (shown ? 0 : 1)) {
            e.bButtonShown = shown ? 0 : 1;
            changed = true;
        }
    if (changed && hwndFastDialogbar) FastDialogs_ReConfigure(hwndFastDialogbar);
}

void FastDialogs_On() {
    if (!hwndFastDialogbar) XDialog_CreateUnplaced(create, 1706, 0x60300, 94, 18, true);
    else XDialog_SetVisible(hwndFastDialogbar, 1);
}
void FastDialogs_Off() { XDialog_SetVisible(hwndFastDialogbar, 0); }
bool FastDialogs_IsVisible() { return hwndFastDialogbar && XDialog_IsVisible(hwndFastDialogbar) == 1; }

plat::OSStatus FastDialogs_WndProc(plat::HandlerCall*, plat::Event& e, void* window) {
    HWND bar = static_cast<HWND>(window);
    uint32_t cls = e.eventClass(), kind = e.eventKind();
    if (cls == kEventClassNTFY && kind == kNTFY_Notify) {
        MessageParams p = GetMessageParams(e);
        // 'Updt' means that the window of bar p2 was made or replaced, so its handle is looked up
        // again by id.
        if (p.p1 == plat::FourCC("Updt")) {
            for (FASTDIALOGBUTTON& b : g_table)
                if (b.iBarID == int32_t(p.p2)) {
                    b.hwndTarget = XDialog_FindById(int32_t(p.p2));
                    break;
                }
            FastDialogs_ReConfigure(bar);
            return plat::eventNotHandledErr;
        }
        if (p.p1 == plat::FourCC("RCfg")) {
            FastDialogs_ReConfigure(bar);
            return plat::eventNotHandledErr;
        }
        // 'Conf' carries the bar's id in p2 and its visibility in p3: 1 takes the button out of
        // the column, another value brings it back.
        if (p.p1 == plat::FourCC("Conf")) {
            for (FASTDIALOGBUTTON& b : g_table)
                if (b.iBarID == int32_t(p.p2)) {
                    b.bButtonShown = p.p3 == 1 ? 0 : 1;
                    break;
                }
            FastDialogs_ReConfigure(bar);
            return plat::noErr;
        }
        return plat::eventNotHandledErr;
    }
    if (cls == plat::kEventClassWindow) {
        switch (kind) {
            case plat::kEventWindowDrawContent:
                paint(bar);
                return plat::noErr;
            case plat::kEventWindowBoundsChanging:
                return XDialog_SnapToNearestBar(bar, e) ? plat::noErr : plat::eventNotHandledErr;
            case plat::kEventWindowBoundsChanged:
                if (DbInfoBar* d = GetWindowDescriptor(bar)) {
                    plat::Rect n = plat::GetWindowContentBounds(bar);
                    d->rcBounds = Rect{int16_t(n.top), int16_t(n.left), int16_t(n.bottom), int16_t(n.right)};
                }
                return plat::eventNotHandledErr;
            case plat::kEventWindowClose:
                XControl_Notify(XCN_BARCLOSED, 1706, 0, 0);
                return plat::noErr;
            default:
                return plat::eventNotHandledErr;
        }
    }
    if (cls == plat::kEventClassMouse && (kind == plat::kEventMouseDown || kind == plat::kEventMouseUp)) {
        plat::PointF p{};
        e.get(plat::kParamWindowMouseLocation, p);
        int i = FastDialogs_ButtonAt(int(p.x), int(p.y));
        // The press only marks the button; the command runs on release, and only over the same
        // button, so sliding off cancels the click.
        if (kind == plat::kEventMouseDown) {
            g_pressed = i;
            paint(bar);
            return i >= 0 ? plat::noErr : plat::eventNotHandledErr;
        }
        int pressed = g_pressed;
        // Cleared and repainted before the command runs, so the button is drawn released before
        // the palette opens.
        g_pressed = -1;
        paint(bar);
        if (i >= 0 && i == pressed) FastDialogs_OnCommand(bar, i);
        return i >= 0 ? plat::noErr : plat::eventNotHandledErr;
    }
    return plat::eventNotHandledErr;
}

void FastDialogs_Install() {
    XDialog_RegisterCreator(1706, create);
    Command_SetHandler(786, toggle);
}
