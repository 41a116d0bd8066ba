/*
 * Runs the dialogs with which a user lists, makes, resizes, links and fills toolbars, on top of
 * plain operations that work without a dialog. Each dialog keeps its state in a local struct, and
 * its event handler turns a control's four-character signature into an operation followed by a
 * refill of the lists. The lists have parallel vectors that turn a selected row back into a
 * toolbar, class or stock index, so list and vector must be refilled together. The picked popup
 * button is shared through two globals, which toolbar clicks set and the manager reads. The
 * manager and the customisation dialog open each other, but only after the one being left has
 * undone its hooks.
 */
#include "windowing/tbmanager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "drawing/drawwin.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/stock.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/dock.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "platform/userpanes.h"
#include "windowing/sound.h"
#include "windowing/tbdrag.h"

HWND hwndSetupTb = nullptr;
bool bAdministrator = false;
bool bResizeAll = true;
HWND hwndButtonPopup = nullptr;
int iNumButtonPopup = -1;

namespace {

// The array length of 5 is four characters and the closing null, so a literal of another length
// does not compile.
constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }

bool isPilot(const char* name) { return !std::strcmp(name, "pilot_h") || !std::strcmp(name, "pilot_v"); }

// A window without a toolbar record counts as locked. Callers rely on this: once the test has
// passed, the record can be used without a null check of its own.
bool isLocked(HWND w) {
    const TBInfo* t = XToolBar_Record(w);
    return !t || (t->uFlags & kTBLocked);
}

void setTitle(TBInfo* t, const char* title) { XToolBar_SetTitleUtf8(t, title); }

}  // namespace

// ---- Operations ------------------------------------------------------------------------------------------------

std::vector<HWND> XSetup_ListedToolBars(bool rebuilt) {
    std::vector<HWND> listed;
    for (HWND w : g_toolBars) {
        const TBInfo* t = XToolBar_Record(w);
        // Popups are dropped here for both kinds of list, so callers that index the result never
        // meet one.
        if (!t || (t->uFlags & kTBPopup)) continue;  // the open popup palettes are copies, not toolbars
        if (rebuilt && (t->uFlags & kTBLocked) && !bAdministrator) continue;
        listed.push_back(w);
    }
    return listed;
}

// The result is null when the name is refused or when creation fails; the docks are laid out again
// only after a success.
HWND XSetup_NewToolBar(const char* name) {
    if (!name || !*name) return nullptr;
    const bool pilot = isPilot(name);
    if (pilot && !bAdministrator) {
        Sound(2);
        return nullptr;
    }
    TBButton separator = XToolBar_SeparatorButton();
    TBInfo t;
    t.bVisible = 1;
    t.iID = XToolBar_GetNewId();
    // The two flag values differ only in bit 0x4000, which the pilot toolbars carry in addition.
    t.uFlags = pilot ? 0x471F : 0x71F;
    setTitle(&t, name);
    t.iNbButton = 1;
    t.pButton = &separator;
    if (pCtrl) t.bIconMode = pCtrl->bIconStock;
    t.uLineBreaks = 0;
    t.iPlaced = -1;
    // Pilot toolbars take a fixed 19, below the minimum that XSetup_ClampButtonSize allows. Others
    // start with the size last set through XSetup_ResizeIcons, if it was used.
    t.iButtonWidth = pilot ? 19 : BTN_X_INC;
    t.iButtonHeight = pilot ? 19 : BTN_Y_INC;
    HWND w = XToolBar_Create(hwndMain, t);
    if (w) XResize_Resize();
    return w;
}

bool XSetup_DeleteToolBar(HWND window) {
    TBInfo* t = XToolBar_Record(window);
    if (!t) return false;
    const int32_t id = t->iID;
    // Links are held as toolbar ids, so they must be cleared on every toolbar before this id goes
    // out of use. Popup palettes are not skipped, because an open copy carries links too. Zero
    // means no link.
    for (HWND w : g_toolBars) {
        TBInfo* o = XToolBar_Record(w);
        for (int i = 0; o && i < o->iNbButton; ++i)
            if ((o->pButton[i].uFlags & kBtnPopup) && o->pButton[i].iPopup == id) o->pButton[i].iPopup = 0;
    }
    // Kept in a variable because it is needed again after the toolbar, and the record it was read
    // from, has been deleted.
    const bool docked = !(t->uFlags & kTBFloating);
    if (docked) {
        // Hiding the toolbar and laying out the docks first lets them close the gap while the
        // window still exists. The second layout below runs once the toolbar has left the list.
        t->bVisible = 0;
        plat::HideWindow(window);
        XResize_Resize();
    }
    XToolBar_Delete(window);
    if (docked) XResize_Resize();
    return true;
}

int XSetup_RowAfterDelete(int deleted, int remaining) {
    if (remaining < 2) return -1;
    // In the upper half of the list the selection stays on the same row number, in the lower half
    // it moves up one. With 5 rows left, deleting row 1 selects row 1, and deleting row 3 selects
    // row 2. Deleting the last of six, row 5, gives row 4, which still exists.
    int row = deleted >= remaining / 2 ? deleted - 1 : deleted;
    return std::clamp(row, 0, remaining - 1);
}

bool XSetup_ToggleToolBar(HWND window) {
    const TBInfo* t = XToolBar_Record(window);
    if (!t) return false;
    // Any value of bVisible other than 1 counts as hidden, so such a toolbar is shown. rowText
    // uses the same test for its "(hidden)" mark.
    XToolBar_SetVisible(window, t->bVisible != 1);
    return true;
}

// Only the record changes here. The caller repaints the toolbar and refills any list that shows
// the title, as the manager does after its rename command.
bool XSetup_RenameToolBar(HWND window, const char* title) {
    TBInfo* t = XToolBar_Record(window);
    if (!t || !title || !*title) return false;
    setTitle(t, title);
    return true;
}

int XSetup_ClampButtonSize(int size) { return std::clamp(size, 23, 46); }

void XSetup_ResizeIcons(bool all, HWND window, int width, int height) {
    width = XSetup_ClampButtonSize(width);
    height = XSetup_ClampButtonSize(height);
    // The clamped size becomes the default for new toolbars even when a single toolbar is being
    // resized. A request for 60 by 20 is stored as 46 by 23.
    BTN_X_INC = width;
    BTN_Y_INC = height;
    // The loop runs over a copy of the list, so a refit cannot disturb the iteration. A single
    // window takes the same path as a list of one.
    std::vector<HWND> targets = all ? g_toolBars : std::vector<HWND>{window};
    for (HWND w : targets) {
        TBInfo* t = XToolBar_Record(w);
        if (!t || (t->uFlags & kTBPopup)) continue;
        t->iButtonWidth = width;
        t->iButtonHeight = height;
        XToolBar_Refit(w);
    }
    XResize_Resize();
}

// The lock test comes first, so the record used further down is known to exist. Separators are
// cleaned before the refit, because the toolbar's size depends on the buttons that remain, and the
// docks come last because they depend on that size.
bool XCustomize_InsertButton(HWND window, int stockIndex, int index) {
    if (isLocked(window) || stockIndex < 0 || stockIndex >= iNbButton) return false;
    XToolBar_AddButton(window, XToolBar_StockButton(stockIndex), index);
    XCustomize_CheckSeparators(XToolBar_Record(window));  // a new toolbar's lone separator goes
    XToolBar_Refit(window);
    XResize_Resize();
    return true;
}

bool XCustomize_RemoveButton(HWND window, int index) {
    TBInfo* t = XToolBar_Record(window);
    // isLocked also rejects a missing record, so it has to stand before the first use of t. An
    // index of -1, meaning no selection in the list, is refused here as well.
    if (isLocked(window) || index < 0 || index >= t->iNbButton) return false;
    XToolBar_DelButton(window, index);
    XCustomize_CheckSeparators(t);
    // A toolbar keeps at least one button. When the removal and the separator cleaning leave none,
    // a lone separator is put back, the same state in which XSetup_NewToolBar creates one.
    if (t->iNbButton == 0) XToolBar_AddButton(window, XToolBar_SeparatorButton(), 0);
    XToolBar_Refit(window);
    XResize_Resize();
    return true;
}

bool XCustomize_ShiftButton(HWND window, int index, int delta) {
    const TBInfo* t = XToolBar_Record(window);
    if (isLocked(window) || index < 0 || index >= t->iNbButton) return false;
    const int to = index + delta;
    if (to < 0 || to >= t->iNbButton) return false;
    // The destination is a gap between buttons, counted while the button is still in its old
    // place. Moving button 2 down passes 4, the gap after button 3; moving it up passes 1, the gap
    // before button 1.
    return XToolBar_MoveButton(window, index, window, delta > 0 ? to + 1 : to, false);
}

// The results are positions in the whole stock table, not within the class, so they can go
// straight to XToolBar_StockButton and XCustomize_InsertButton. Without a stock table the result
// is empty.
std::vector<int> XCustomize_ClassStockIndices(int cls) {
    std::vector<int> out;
    for (int i = 0; pButton && i < iNbButton; ++i) {
        TBButton b = XToolBar_StockButton(i);
        if (b.iReserved != cls) continue;
        const bool separator = b.uFlags & kBtnSeparator;
        // Drops a leading separator and every repeat in a run; the loop at the end drops a
        // trailing one. With S for a separator, a class holding S A S S B S gives A S B.
        if (separator && (out.empty() || (XToolBar_StockButton(out.back()).uFlags & kBtnSeparator))) continue;
        out.push_back(i);
    }
    while (!out.empty() && (XToolBar_StockButton(out.back()).uFlags & kBtnSeparator)) out.pop_back();
    return out;
}

// A button with id 12 and label "Open" gives "(12)- Open". Text beyond the 300-byte buffer is cut
// off. The modifiers are passed on because the label may depend on the keys held.
std::string XCustomize_Describe(const TBButton& b, uint32_t modifiers) {
    if (b.uFlags & kBtnSeparator) return "----";
    char text[300];
    std::snprintf(text, sizeof text, "(%d)- %s", int(b.iIdm), XCustomize_GetLibelle(b, true, modifiers));
    return text;
}

// ---- The new-toolbar dialog ------------------------------------------------------------------------------------

int XNewToolBar(HWND parent, char name[256]) {
    // Emptied first, so the caller has a terminated string even when the dialog fails to load or
    // is cancelled. The function returns 1 only after a non-empty name was confirmed.
    name[0] = 0;
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_NewToolBar", "NewToolBar", &d)) return 0;
    if (parent) CenterDialog(d, parent);
    // The handler works on this local through a pointer. That holds because the modal call below
    // does not return until the dialog ends, and the handler is removed before the function does.
    struct State { HWND d; char* name; int flag = 0; } s{d, name};
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::GetWindowEventTarget(d), {{plat::kEventClassControl, plat::kEventControlHit}},
        [](plat::HandlerCall*, plat::Event& e, void* user) -> plat::OSStatus {
            State& st = *static_cast<State*>(user);
            const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
            if (sig == FC("Canc")) {
                st.flag = 0;
                UTIL_EndModalDialog(st.d, 2);
            } else if (sig == FC("OK__")) {
                const std::string text = plat::GetControlText(GrabCRef(st.d, FC("Name"), 0));
                // An empty name beeps and leaves the dialog running, since the modal loop is not
                // ended on this path.
                if (text.empty()) {
                    Sound(2);
                    return plat::noErr;
                }
                plat::StoreUtf8Name(st.name, 256, text);
                st.flag = 1;
                UTIL_EndModalDialog(st.d, 1);
            }
            return plat::noErr;
        },
        &s);
    plat::ShowWindow(d);
    UTIL_RunModalDialog(d);
    plat::RemoveEventHandler(h);
    plat::HideWindow(d);
    DialogItems_Forget(d);
    plat::DisposeWindow(d);
    return s.flag;
}

// ---- The toolbar manager ---------------------------------------------------------------------------------------

namespace {

// Lives on the stack of SetupToolBar for as long as the dialog runs.
struct Manager {
    HWND d = nullptr;
    // Row i of the list control stands for rows[i]. fillList replaces both together.
    std::vector<HWND> rows;
    // The value SetupToolBar returns; 8 makes it go on into the customisation dialog.
    int result = 0;
    // The toolbar just created, on which the customisation dialog then starts; null makes that
    // dialog start on its first one.
    HWND made = nullptr;
};

// Lets the functions called from toolbar clicks reach the dialog's state. It points to a local of
// SetupToolBar, so it must be null again before that function returns.
Manager* g_manager = nullptr;  // the open manager

ListHandle managerList(const Manager& m) { return ListBox_GetHandleCtrl(m.d, FC("List"), 0); }

// Checks the pick afresh on each call, because the toolbar may have been deleted or lost buttons
// since the click. The pointer leads into the toolbar's own button array, so it must not be kept
// across changes to that toolbar.
const TBButton* pickedButton() {
    const TBInfo* t = XToolBar_Record(hwndButtonPopup);
    if (!t || iNumButtonPopup < 0 || iNumButtonPopup >= t->iNbButton) return nullptr;
    return &t->pButton[iNumButtonPopup];
}

// The pick's mark goes with the pick.
void forgetPick() {
    // The globals are cleared before the repaint, so XSetup_DrawPick no longer matches this
    // toolbar and the mark disappears.
    HWND w = hwndButtonPopup;
    hwndButtonPopup = nullptr;
    iNumButtonPopup = -1;
    if (XToolBar_Record(w)) XToolBar_OnPaint(w);
}

HWND toolBarOfId(int32_t id) {
    for (HWND w : g_toolBars)
        if (const TBInfo* t = XToolBar_Record(w); t && t->iID == id && !(t->uFlags & kTBPopup)) return w;
    return nullptr;
}

// Null when nothing is selected. The bounds check covers a selection that does not match the
// vector.
HWND selectedToolBar(const Manager& m) {
    int row = ListBox_GetCurSel(managerList(m));
    return row >= 0 && row < int(m.rows.size()) ? m.rows[size_t(row)] : nullptr;
}

void setInt(HWND d, uint32_t sig, int v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    Edit_SetTextCtl(GrabCRef(d, sig, 0), text);
}

// Call this after anything that changes the selection, the title field, the pick or its link, as
// the enabled states are worked out only here.
void checkButtons(const Manager& m) {
    const std::string title = plat::GetControlText(GrabCRef(m.d, FC("Titl"), 0));
    const bool selected = selectedToolBar(m) != nullptr;
    if (hwndButtonPopup && !pickedButton()) forgetPick();  // its toolbar went
    // Looked up again because the line above may just have dropped the pick.
    const TBButton* picked = pickedButton();
    plat::EnableControl(GrabCRef(m.d, FC("Link"), 0), picked && !g_toolBars.empty());
    plat::EnableControl(GrabCRef(m.d, FC("Ulnk"), 0), picked && picked->iPopup != 0);
    plat::EnableControl(GrabCRef(m.d, FC("Renm"), 0), !title.empty() && selected);
    plat::EnableControl(GrabCRef(m.d, FC("Dele"), 0), selected);
    plat::EnableControl(GrabCRef(m.d, FC("Show"), 0), selected);
}

// The selected row's title and button size in the fields.
void showSelection(const Manager& m) {
    HWND w = selectedToolBar(m);
    const TBInfo* t = XToolBar_Record(w);
    plat::SetControlText(GrabCRef(m.d, FC("Titl"), 0), XToolBar_TitleUtf8(t));
    // Without a selected toolbar the size fields keep the numbers they had.
    if (t) {
        setInt(m.d, FC("BtnW"), t->iButtonWidth);
        setInt(m.d, FC("BtnH"), t->iButtonHeight);
    }
    checkButtons(m);
}

std::string rowText(HWND w) {
    const TBInfo* t = XToolBar_Record(w);
    std::string s = t && t->szTitle[0] ? XToolBar_TitleUtf8(t) : "Toolbar";
    if (t && t->bVisible != 1) s += "  (hidden)";
    return s;
}

// The list is refilled from g_toolBars each time instead of being patched. This also refreshes the
// fields and enabled states through showSelection, so title text typed but not yet applied is
// replaced.
void fillList(Manager& m, bool rebuilt, HWND select) {
    ListHandle list = managerList(m);
    ListBox_ResetContent(list);
    m.rows = XSetup_ListedToolBars(rebuilt);
    int row = -1;
    for (size_t i = 0; i < m.rows.size(); ++i) {
        ListBox_AddStringUtf8(list, rowText(m.rows[i]));
        if (m.rows[i] == select) row = int(i);
    }
    // Falls back to the first row when the wanted toolbar is null or not listed, for example a
    // locked one that a rebuilt list leaves out.
    if (row < 0 && !m.rows.empty()) row = 0;
    if (row >= 0) ListBox_SetCurSel(list, row);
    showSelection(m);
}

void onManagerCommand(Manager& m, uint32_t sig) {
    // Read before any branch refills the list, since a refill may move the selection.
    HWND w = selectedToolBar(m);
    // Reset on every command, so that 8 survives only when the command that ends the dialog has
    // set it.
    m.result = 0;
    if (sig == FC("OK__") || sig == FC("Canc") || sig == FC("NewT") || sig == FC("Cust")) forgetPick();
    if (sig == FC("OK__") || sig == FC("Canc")) {
        UTIL_EndModalDialog(m.d, 1);
    } else if (sig == FC("Link")) {
        XSetup_LinkPopup(w);
    } else if (sig == FC("Ulnk")) {
        XSetup_LinkPopup(nullptr);
    } else if (sig == FC("List")) {
        showSelection(m);
    } else if (sig == FC("NewT")) {
        char name[256];
        // Cancelling the name dialog leaves the manager open with result 0. The pick has been
        // forgotten by then all the same.
        if (!XNewToolBar(m.d, name)) return;
        HWND made = XSetup_NewToolBar(name);
        if (!made) return;
        fillList(m, true, made);
        m.made = made;
        m.result = 8;  // on into the customisation dialog to give it buttons
        UTIL_EndModalDialog(m.d, 8);
    } else if (sig == FC("Cust")) {
        m.result = 8;
        UTIL_EndModalDialog(m.d, 8);
    } else if (sig == FC("Dele")) {
        if (!w) return Sound(1);
        // The row number has to be taken before fillList, which resets the list and selects the
        // first row.
        const int row = ListBox_GetCurSel(managerList(m));
        XSetup_DeleteToolBar(w);
        fillList(m, true, nullptr);
        const int next = XSetup_RowAfterDelete(row, int(m.rows.size()));
        // Fewer than two rows left means no selection, so the title that fillList has just shown
        // is cleared again. The checkButtons call at the end then disables the commands that need
        // a toolbar.
        if (next < 0) {
            ListBox_DeselectAll(managerList(m));
            Edit_SetTextCtl(GrabCRef(m.d, FC("Titl"), 0), "");
        } else {
            ListBox_SetCurSel(managerList(m), next);
            showSelection(m);
        }
    } else if (sig == FC("Show")) {
        if (!w) return Sound(1);
        XSetup_ToggleToolBar(w);
        // A hidden toolbar stays in the list with its mark, so the same row can show it again.
        fillList(m, true, w);
    } else if (sig == FC("Renm")) {
        const std::string title = plat::GetControlText(GrabCRef(m.d, FC("Titl"), 0));
        if (w && XSetup_RenameToolBar(w, title.c_str())) {
            XToolBar_OnPaint(w);
            fillList(m, true, w);
        }
    } else if (sig == FC("Tips")) {
        if (pCtrl) pCtrl->bToolTip = pCtrl->bToolTip ? 0 : 1;
        // The check mark is set from the stored value and not from the click, so without pCtrl the
        // box returns to unchecked.
        Button_SetCheckCtl(GrabCRef(m.d, FC("Tips"), 0), pCtrl && pCtrl->bToolTip);
    } else if (sig == FC("RAll")) {
        bResizeAll = !bResizeAll;
        Button_SetCheckCtl(GrabCRef(m.d, FC("RAll"), 0), bResizeAll);
    } else if (sig == FC("Hilt")) {
        // The system colour picker, the toolbars following the colour while it moves; cancelled, the colour stays.
        if (!pCtrl) return;
        const RGBColor old = pCtrl->rgbHighlight;
        RGBColor colour = old;
        // Has no captures so that it can be passed as a plain callback; it reaches the setting
        // through the global pCtrl.
        auto live = [](const RGBColor* c, void*) {
            pCtrl->rgbHighlight = *c;
            XToolBar_AllRedraw();
        };
        // The live callback has already overwritten the setting, so any non-zero answer must put
        // the saved colour back. The redraw that follows makes the toolbars show the final value.
        pCtrl->rgbHighlight = UTIL_PickSomeColor(&colour, live, nullptr) == 0 ? colour : old;
        XToolBar_AllRedraw();
    } else if (sig == FC("Size")) {
        int width = 0, height = 0;
        char text[100] = {};
        Edit_GetTextCtl(GrabCRef(m.d, FC("BtnW"), 0), text);
        // Reads a leading number and ignores what follows it, so "30px" counts as 30. Empty text
        // or text without a leading number fails, and nothing is resized.
        const bool okW = std::sscanf(text, "%d", &width) == 1;
        Edit_GetTextCtl(GrabCRef(m.d, FC("BtnH"), 0), text);
        const bool okH = std::sscanf(text, "%d", &height) == 1;
        if (!okW || !okH) return Sound(1);
        // Without a selected toolbar a size can only be applied when it goes to all of them.
        if (!w && !bResizeAll) return Sound(1);
        XSetup_ResizeIcons(bResizeAll, w, width, height);
        // Showing the selection again also puts the clamped size in the fields: 60 typed becomes
        // 46.
        fillList(m, true, w);
    }
    checkButtons(m);
}

}  // namespace

// Returns once the dialog has closed, and with result 8 only after the customisation dialog has
// closed as well. That dialog can open the manager again, so these calls may nest.
int SetupToolBar() {
    Manager m;
    if (!UTIL_GetDialogFromNIB("VRKNib_ToolBarManager", "ToolBarManager", &m.d)) {
        Sound(1);
        return 0;
    }
    // From here on, clicks on toolbars and docking changes reach the manager; the functions they
    // call do nothing while this is null.
    hwndSetupTb = m.d;
    g_manager = &m;
    for (HWND w : g_toolBars)
        if (!XToolBar_Record(w)) MessageBox(hwndDraw, "Bad ToolBar detected", "ToolBar Manager", 161);
    // The first list includes the locked toolbars; the later refills in this dialog ask for the
    // rebuilt form.
    fillList(m, false, nullptr);
    Button_SetCheckCtl(GrabCRef(m.d, FC("Tips"), 0), pCtrl && pCtrl->bToolTip);
    Button_SetCheckCtl(GrabCRef(m.d, FC("RAll"), 0), bResizeAll);
    if (hwndDraw) CenterDialog(m.d, hwndDraw);
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::GetWindowEventTarget(m.d),
        {{plat::kEventClassControl, plat::kEventControlHit}, {kEventClassNTFY, kNTFY_Refresh}},
        [](plat::HandlerCall*, plat::Event& e, void* user) -> plat::OSStatus {
            Manager& m = *static_cast<Manager*>(user);
            if (e.eventClass() == kEventClassNTFY) {
                // A toolbar floated, docked or picked meanwhile: the list shows it.
                MessageParams p = GetMessageParams(e);
                // The message carries a toolbar id, not a window, so one that no longer exists
                // simply gives null. A "wdcg" message rebuilds the list even then, while "slcg"
                // needs a toolbar to select and is otherwise passed on as not handled.
                HWND w = toolBarOfId(int32_t(p.p2));
                if (p.p1 == FC("wdcg")) fillList(m, true, w);
                else if (p.p1 == FC("slcg") && w) fillList(m, true, w);
                else return plat::eventNotHandledErr;
                return plat::noErr;
            }
            onManagerCommand(m, e.value<uint32_t>(plat::kParamControlSignature));
            return plat::noErr;
        },
        &m);
    checkButtons(m);
    UTIL_ShowModalDialog(m.d, true);
    plat::RemoveEventHandler(h);
    // The pick is dropped while hwndSetupTb is still set, then the pointer to the local state is
    // cleared, before the window is closed.
    forgetPick();
    g_manager = nullptr;
    UTIL_CloseModalDialog(m.d, true);
    hwndSetupTb = nullptr;
    XToolBar_AllRedraw();
    // Opened only after the manager's window and globals are gone, so the two dialogs are not open
    // together.
    if (m.result == 8) CustomizeToolBar(m.made);
    return m.result;
}

// ---- Popup links while the manager is open -------------------------------------------------------------------

namespace {
int32_t idOf(HWND w) {
    const TBInfo* t = XToolBar_Record(w);
    return t ? t->iID : 0;
}
}  // namespace

void XSetup_PickPopupButton(HWND toolbar, int index) {
    const TBInfo* t = XToolBar_Record(toolbar);
    // Clicks count only while the manager is open and only on popup buttons. Any other click
    // leaves the current pick as it was.
    if (!hwndSetupTb || !t || index < 0 || index >= t->iNbButton || !(t->pButton[index].uFlags & kBtnPopup)) return;
    // Must come before the new values are stored: it repaints the previously picked toolbar
    // without its mark and resets both globals.
    forgetPick();
    hwndButtonPopup = toolbar;
    iNumButtonPopup = index;
    XToolBar_OnPaint(toolbar);
    if (g_manager) checkButtons(*g_manager);
    // With no link, or one whose toolbar is gone, no toolbar is found and the list keeps its
    // selection.
    if (HWND opened = toolBarOfId(t->pButton[index].iPopup)) XSetup_SetListBoxCurSel(opened);
}

int XSetup_SetListBoxCurSel(HWND toolbar) {
    if (!hwndSetupTb || !g_manager) return 0;
    const auto& rows = g_manager->rows;
    // Answers 0 for a toolbar that the list does not show, so no message is sent that could not be
    // honoured. The selection itself changes in the manager's handler.
    if (std::find(rows.begin(), rows.end(), toolbar) == rows.end()) return 0;
    ForwardMessage(hwndSetupTb, kEventClassNTFY, kNTFY_Refresh, FC("slcg"), uint32_t(idOf(toolbar)), 0);
    return 1;
}

// Unlike the selection message this does not require the toolbar to be listed, because the handler
// reads the whole list again. An unknown toolbar is sent as id 0.
void XSetup_SetListBoxRebuild(HWND toolbar) {
    if (!hwndSetupTb) return;
    ForwardMessage(hwndSetupTb, kEventClassNTFY, kNTFY_Refresh, FC("wdcg"), uint32_t(idOf(toolbar)),
                   plat::CurrentModifiers());
}

bool XSetup_LinkPopup(HWND toolbar) {
    const TBInfo* picked = XToolBar_Record(hwndButtonPopup);
    if (!picked || iNumButtonPopup < 0 || iNumButtonPopup >= picked->iNbButton) return false;
    const TBInfo* opened = XToolBar_Record(toolbar);
    // The link is stored as an id, which XSetup_DeleteToolBar relies on to find and clear it. A
    // toolbar without a record stores 0, which is how unlinking works.
    picked->pButton[iNumButtonPopup].iPopup = opened ? opened->iID : 0;
    if (g_manager) checkButtons(*g_manager);
    return true;
}

void XSetup_DrawPick(HWND toolbar, plat::Context* c) {
    const TBInfo* t = XToolBar_Record(toolbar);
    // Returns at once for any toolbar but the picked one, so it can be called after each toolbar's
    // painting. The index is checked again because buttons may have been removed since the pick.
    if (toolbar != hwndButtonPopup || !t || iNumButtonPopup < 0 || iNumButtonPopup >= t->iNbButton) return;
    const Rect& r = t->pButton[iNumButtonPopup].rc;
    plat::SetStrokeColour(c, plat::Colour{0.85, 0.1, 0.1, 1});
    plat::SetLineWidth(c, 2);
    plat::StrokeRect(c, plat::RectF{r.left + 1.0, r.top + 1.0, double(r.right), double(r.bottom)});
}

// ---- The customisation dialog ----------------------------------------------------------------------------------

namespace {

struct Customize {
    HWND d = nullptr;
    std::vector<int> classes;   // the listed classes (stock order, pilot classes left out)
    std::vector<int> buttons;   // the stock indices of the chosen class's buttons
    std::vector<HWND> targets;  // the toolbars of the target popup
    // Set when the user asks for the manager, which CustomizeToolBar opens after its own cleanup.
    bool manager = false;
    // The icon area: the chosen class's buttons laid out as a toolbar, taken from there by dragging.
    TBInfo area;
    // The area's pButton points into this vector, so refilling it means setting that pointer and
    // the count again. The area's size list is a separate array, which this dialog frees.
    std::vector<TBButton> areaButtons;
};

// Margin on each side of the icon area. Painting shifts by it and mouse positions have it
// subtracted, so the layout itself starts at 0.
constexpr int kAreaInset = 4;

ListHandle cList(const Customize& c, const char (&sig)[5]) { return ListBox_GetHandleCtrl(c.d, FC(sig), 0); }

HWND targetToolBar(const Customize& c) {
    int i = ComboBox_GetCurSel(GrabCRef(c.d, FC("Targ"), 0));
    return i >= 0 && i < int(c.targets.size()) ? c.targets[size_t(i)] : nullptr;
}

void fillTargets(Customize& c, HWND select);

// The class's buttons laid out in the icon area: the layout of the size list that fills its width best.
void fillIconArea(Customize& c) {
    ControlRef pane = GrabCRef(c.d, FC("Icon"), 0);
    c.areaButtons.clear();
    for (int i : c.buttons) c.areaButtons.push_back(XToolBar_StockButton(i));
    TBInfo& a = c.area;
    // Must precede the reset of the record, which would otherwise lose the only pointer to the
    // previous class's size list.
    delete[] a.pSizes;
    a = TBInfo{};
    a.uFlags = 8448;
    std::snprintf(a.szTitle, sizeof a.szTitle, "CustomizeDial");
    a.iButtonWidth = a.iButtonHeight = 23;
    a.iPlaced = -1;
    if (pCtrl) a.bIconMode = pCtrl->bIconStock;
    a.iNbButton = int(c.areaButtons.size());
    a.pButton = c.areaButtons.data();
    // Fills the size list that is searched below, one entry for each way of breaking the buttons
    // into lines.
    XToolBar_CalcRects(&a, false);
    plat::Rect r = pane ? plat::GetControlBounds(pane) : plat::Rect{};
    const int width = r.width() - 2 * kAreaInset;
    int best = -1, slack = 0;
    for (int i = 0; i < a.iNbSize; ++i) {
        // Negative slack means too wide; among the rest the smallest slack wins, and the first one
        // on a tie. For a width of 200, entries of 231, 185 and 139 give -30, 16 and 62, so 185 is
        // chosen. The extra 1 lets an entry one unit wider than the area pass.
        const int s = width - a.pSizes[i].width + 1;
        if (s >= 0 && (best < 0 || s < slack)) best = i, slack = s;
    }
    if (best >= 0) {
        a.uLineBreaks = a.pSizes[best].lineBreaks;
        a.rcFloating = Rect{0, 0, int16_t(a.pSizes[best].height - 1), int16_t(a.pSizes[best].width - 1)};
    } else {
        // No entry fits, or there are none, so the buttons are laid out in the whole area.
        a.rcFloating = Rect{0, 0, int16_t(r.height() - 1), int16_t(width - 1)};
    }
    a.rcDocked = Rect{};
    XToolBar_LayOut(&a);
    if (pane) plat::InvalidateControl(pane);
}

void paintIconArea(plat::Control*, plat::Context* ctx, void* user) {
    const Customize& c = *static_cast<const Customize*>(user);
    plat::SaveState(ctx);
    plat::Translate(ctx, kAreaInset, kAreaInset);
    for (int i = 0; i < c.area.iNbButton; ++i)
        if (!(c.area.pButton[i].uFlags & kBtnSeparator)) XToolBar_DrawButton(ctx, &c.area, c.area.pButton[i]);
    plat::RestoreState(ctx);
}

void iconAreaMouse(plat::Control* pane, plat::PaneMouse kind, plat::PointF where, uint32_t button, uint32_t mods,
                   void* user) {
    Customize& c = *static_cast<Customize*>(user);
    const int x = int(where.x) - kAreaInset, y = int(where.y) - kAreaInset;
    // Leaving the pane counts as being over no button, which clears the text and restores the
    // arrow cursor below.
    const int i = kind == plat::PaneMouse::Exited ? -1 : XToolBar_ButtonAt(&c.area, x, y);
    const bool onButton = i >= 0 && !(c.area.pButton[i].uFlags & kBtnSeparator);
    if (kind == plat::PaneMouse::Down && onButton && button == 1) {
        // The button goes where it is dropped; the area keeps its own.
        TBButton b = c.area.pButton[i];
        plat::Rect p = plat::GetControlBounds(pane);
        Rect r = b.rc;
        // Button rectangles are relative to the inset area and must be moved into the window. With
        // the pane at left 20, a button at left 23 lands at 23 + 20 + 4 = 47.
        const int dx = p.left + kAreaInset, dy = p.top + kAreaInset;
        r.left = int16_t(r.left + dx), r.right = int16_t(r.right + dx);
        r.top = int16_t(r.top + dy), r.bottom = int16_t(r.bottom + dy);
        plat::Rect d = plat::GetWindowContentBounds(c.d);
        // The start point adds the window's content origin to the pane's origin and the raw
        // position. The raw position already includes the inset, so x and y are not used here.
        XToolBar_DoButtonDrag(c.d, b, 0, i, r, Point{int16_t(d.top + p.top + int(where.y)),
                                                     int16_t(d.left + p.left + int(where.x))});
        return;
    }
    Static_SetTextCtrl(GrabCRef(c.d, FC("Mesg"), 0), onButton ? XCustomize_Describe(c.area.pButton[i], mods).c_str() : "");
    if (onButton) plat::SetThemeCursor(plat::ThemeCursor::OpenHand);  // ready to be taken
    else SetCursorArrow();
}

void showClass(Customize& c) {
    const int row = ListBox_GetCurSel(cList(c, "Clas"));
    ListHandle list = cList(c, "Btns");
    ListBox_ResetContent(list);
    // Row numbers of the button list index this vector, so it is replaced whenever the list is. No
    // selected class gives an empty list and an empty icon area.
    c.buttons = row >= 0 && row < int(c.classes.size()) ? XCustomize_ClassStockIndices(c.classes[size_t(row)])
                                                         : std::vector<int>{};
    for (int i : c.buttons) ListBox_AddString(list, XCustomize_Describe(XToolBar_StockButton(i), 0).c_str());
    if (!c.buttons.empty()) ListBox_SetCurSel(list, 0);
    fillIconArea(c);
}

void showTarget(Customize& c, int select) {
    ListHandle list = cList(c, "Tbar");
    ListBox_ResetContent(list);
    const TBInfo* t = XToolBar_Record(targetToolBar(c));
    for (int i = 0; t && i < t->iNbButton; ++i) ListBox_AddString(list, XCustomize_Describe(t->pButton[i], 0).c_str());
    // Callers may pass the position they had before a change. After the last of four buttons is
    // removed, 3 is asked for and clamped to 2.
    if (t && t->iNbButton > 0) ListBox_SetCurSel(list, std::clamp(select, 0, t->iNbButton - 1));
}

void fillTargets(Customize& c, HWND select) {
    ControlRef combo = GrabCRef(c.d, FC("Targ"), 0);
    ComboBox_PurgeMenu(combo, -1, 0);
    c.targets.clear();
    // The first toolbar is chosen when the wanted one is null or cannot be edited.
    int chosen = 0;
    for (HWND w : XSetup_ListedToolBars(true)) {
        // The administrator's list still contains locked toolbars, but the insert, remove and move
        // operations refuse them, so they are not offered as targets.
        if (isLocked(w)) continue;
        if (w == select) chosen = int(c.targets.size());
        c.targets.push_back(w);
        ComboBox_AddText(combo, XToolBar_TitleUtf8(XToolBar_Record(w)));
    }
    if (!c.targets.empty()) ComboBox_SetCurSel(combo, chosen);
    showTarget(c, 0);
}

void describe(Customize& c, const char (&sig)[5]) {
    const int row = ListBox_GetCurSel(cList(c, sig));
    std::string text;
    // The first letter tells the two lists apart: B is the class's stock buttons, T the target
    // toolbar's buttons. No valid row leaves the text empty, which clears the message.
    if (sig[0] == 'B' && row >= 0 && row < int(c.buttons.size()))
        text = XCustomize_Describe(XToolBar_StockButton(c.buttons[size_t(row)]), 0);
    const TBInfo* t = XToolBar_Record(targetToolBar(c));
    if (sig[0] == 'T' && t && row >= 0 && row < t->iNbButton) text = XCustomize_Describe(t->pButton[row], 0);
    Static_SetTextCtrl(GrabCRef(c.d, FC("Mesg"), 0), text.c_str());
}

void onCustomizeCommand(Customize& c, uint32_t sig) {
    HWND target = targetToolBar(c);
    // -1 when no button is selected; the remove and move operations refuse it, which ends in a
    // beep.
    const int onBar = ListBox_GetCurSel(cList(c, "Tbar"));
    if (sig == FC("OK__") || sig == FC("Canc")) {
        UTIL_EndModalDialog(c.d, 1);
    } else if (sig == FC("Mngr")) {
        c.manager = true;
        UTIL_EndModalDialog(c.d, 3);
    } else if (sig == FC("Clas")) {
        showClass(c);
    } else if (sig == FC("Btns")) {
        describe(c, "Btns");
    } else if (sig == FC("Tbar")) {
        describe(c, "Tbar");
    } else if (sig == FC("Targ")) {
        showTarget(c, 0);
    } else if (sig == FC("Add_")) {
        const int row = ListBox_GetCurSel(cList(c, "Btns"));
        if (!target || row < 0 || row >= int(c.buttons.size())) return Sound(1);
        // After the selected button of the toolbar, or at its end.
        const TBInfo* t = XToolBar_Record(target);
        const int at = onBar >= 0 ? onBar + 1 : t->iNbButton;
        XCustomize_InsertButton(target, c.buttons[size_t(row)], at);
        const TBInfo* after = XToolBar_Record(target);
        // The count is read again because the insertion may also have removed separators. On a new
        // toolbar whose lone separator is selected, at is 1, but afterwards only one button
        // remains, so row 0 is selected.
        showTarget(c, std::min(at, after->iNbButton - 1));
    } else if (sig == FC("Remv")) {
        if (!XCustomize_RemoveButton(target, onBar)) return Sound(1);
        showTarget(c, onBar);
    } else if (sig == FC("Up__") || sig == FC("Down")) {
        const int delta = sig == FC("Up__") ? -1 : 1;
        if (!XCustomize_ShiftButton(target, onBar, delta)) return Sound(1);
        // The selection follows the moved button, so repeated presses carry it further.
        showTarget(c, onBar + delta);
    } else if (sig == FC("NewT")) {
        const int row = ListBox_GetCurSel(cList(c, "Clas"));
        if (row < 0 || row >= int(c.classes.size())) return;
        HWND made = XCustomize_MakeToolBarFromClass(c.classes[size_t(row)]);
        if (made) fillTargets(c, made);
        // Steps on to the next class, so pressing the button repeatedly makes a toolbar from one
        // class after another. The last class stays selected.
        if (row + 1 < int(c.classes.size())) {
            ListBox_SetCurSel(cList(c, "Clas"), row + 1);
            showClass(c);
        }
    }
}

}  // namespace

int CustomizeToolBar(HWND target) {
    Customize c;
    if (!UTIL_GetDialogFromNIB("VRKNib_CustomizeToolBar", "CustomizeToolBar", &c.d)) {
        Sound(1);
        return 0;
    }
    hwndCustomizeTb = c.d;
    // The pane procedures hold the address of the local c, so they are taken off again below
    // before c goes out of scope.
    if (ControlRef pane = GrabCRef(c.d, FC("Icon"), 0)) plat::SetUserPaneProcs(pane, paintIconArea, iconAreaMouse, &c);
    // After every button drag the lists show the toolbars as they are now.
    static Customize* s_open = nullptr;
    // The hook is a plain function pointer and cannot capture c; a static pointer needs no
    // capture.
    s_open = &c;
    pfnButtonDragEnded = [] {
        if (s_open) fillTargets(*s_open, targetToolBar(*s_open));
    };
    // Every toolbar takes dropped buttons, on one line.
    XCustomize_SetBarsVertOrHoriz();
    // Set on every toolbar for the time the dialog is open, and reversed by the matching loop
    // after it closes.
    for (HWND w : g_toolBars) XToolBar_SetDragProcs(w, true);
    XResize_Resize();
    XToolBar_AllRedraw();
    ListHandle classes = cList(c, "Clas");
    for (int i = 0; i < iNbButtonClass; ++i) {
        // Leaving classes out makes row numbers differ from class numbers, so c.classes has to
        // translate between them.
        if (isPilot(pButtonClass[i].szName)) continue;
        c.classes.push_back(i);
        ListBox_AddString(classes, pButtonClass[i].szName);
    }
    if (!c.classes.empty()) ListBox_SetCurSel(classes, 0);
    showClass(c);
    fillTargets(c, target);
    if (hwndDraw) CenterDialog(c.d, hwndDraw);
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::GetWindowEventTarget(c.d),
        {{plat::kEventClassControl, plat::kEventControlHit}, {plat::kEventClassMouse, plat::kEventMouseWheelMoved}},
        [](plat::HandlerCall*, plat::Event& e, void* user) -> plat::OSStatus {
            Customize& c = *static_cast<Customize*>(user);
            if (e.eventClass() == plat::kEventClassMouse) {
                // The wheel steps through the classes.
                if (c.classes.empty()) return plat::noErr;
                const int row = ListBox_GetCurSel(cList(c, "Clas"));
                // A positive delta moves up the list, and the ends stop the movement. From row 2 a
                // delta of 1 goes to row 1 and a delta of 3 to row 0.
                const int to = std::clamp(row - e.value<int32_t>(plat::kParamWheelDelta, 0), 0,
                                          int(c.classes.size()) - 1);
                if (to != row) {
                    ListBox_SetCurSel(cList(c, "Clas"), to);
                    showClass(c);
                }
                return plat::noErr;
            }
            uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
            // A double click on a class makes its toolbar.
            if (sig == FC("Clas") && e.value<uint32_t>(plat::kParamControlPart, 0) == plat::kListPartDoubleClick)
                sig = FC("NewT");
            onCustomizeCommand(c, sig);
            return plat::noErr;
        },
        &c);
    UTIL_ShowModalDialog(c.d, false);
    plat::RemoveEventHandler(h);
    if (ControlRef pane = GrabCRef(c.d, FC("Icon"), 0)) plat::SetUserPaneProcs(pane, nullptr, nullptr, nullptr);
    UTIL_CloseModalDialog(c.d, false);
    hwndCustomizeTb = nullptr;
    // Frees the last size list; fillIconArea freed the earlier ones as classes changed.
    delete[] c.area.pSizes;
    c.area.pSizes = nullptr;
    for (HWND w : g_toolBars) XToolBar_SetDragProcs(w, false);
    // The hook works on c through the static pointer, so it must be cleared before this function
    // returns.
    pfnButtonDragEnded = nullptr;
    XCustomize_SetBarsPreviousOrganisation();
    XResize_Resize();
    XToolBar_AllRedraw();
    // Comes last, so the toolbars have their earlier arrangement back and this dialog's hooks are
    // gone before the manager appears.
    if (c.manager) SetupToolBar();
    return 0;
}
