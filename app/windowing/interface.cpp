/*
 * Sets up the shared control block pCtrl and, at start-up, the toolbars, status bar, stock tables
 * and user environment, then serves the state that the bars and accelerators have in common.
 * INTF_Register must come first, because it creates the block that XControl_SetStock fills. Combo
 * values travel as notifications to the owner of a command, and an owner can write them into the
 * buttons through XControl_FindComboButton and XControl_ShowComboValue. The command handlers at
 * the end switch the same flags and windows, and INTF_InstallCommands ties them to their command
 * ids.
 */
#include "windowing/interface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/graphics.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "model/layer.h"
#include "shell/menus.h"
#include "shell/metrics.h"
#include "shell/speech.h"
#include "shell/stock.h"
#include "dimensions/cotpalette.h"
#include "dimensions/cotstylefile.h"
#include "view/planes.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/dock.h"
#include "windowing/environment.h"
#include "windowing/gdi.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"
#include "windowing/tooltips.h"

// Null until INTF_Register runs. Functions that can be called earlier test it and either do
// nothing or fall back on the global flags.
CTRL* pCtrl = nullptr;

namespace {

// One function key: its virtual key code, the glyph number for menus and the name for texts.
struct FunctionKey {
    int32_t vk, glyph;
    const char* name;
};
// The last row is an ordinary entry, not an end mark: a key whose virtual code is -1 matches it
// and gets glyph 0 and the "undetermined" name. XControl_SetStock writes -1 into default
// accelerators, so a default key with character 16 lands here.
constexpr FunctionKey kFunctionKeys[] = {
    {122, 111, "F1"},  {120, 112, "F2"},  {99, 113, "F3"},   {118, 114, "F4"},  {96, 115, "F5"},
    {97, 116, "F6"},   {98, 117, "F7"},   {100, 118, "F8"},  {101, 119, "F9"},  {109, 120, "F10"},
    {103, 121, "F11"}, {111, 122, "F12"}, {105, 135, "F13"}, {107, 136, "F14"}, {113, 137, "F15"},
    {-1, 0, "Func undetermined"},
};

// Returns null for a code that is not listed; callers then leave their output as it was.
const FunctionKey* functionKey(int32_t vk) {
    for (const FunctionKey& f : kFunctionKeys)
        if (f.vk == vk) return &f;
    return nullptr;
}

// Adds text behind what dest already holds, cut to fit and still terminated. With size 8 and 5
// characters present, 3 bytes remain: two more characters and the terminator. A full buffer, or
// one with no terminator within size, is left untouched.
void append(char* dest, size_t size, const char* text) {
    size_t n = strnlen(dest, size);
    if (n + 1 >= size) return;
    std::snprintf(dest + n, size - n, "%s", text);
}

// Turns the character into a one-character string so that the bounds check of append covers it
// too.
void appendChar(char* dest, size_t size, char c) {
    char s[2] = {c, 0};
    append(dest, size, s);
}

// The key names of the text form, by character code (LS numbers, or the text itself when the number is 0).
struct KeyName {
    // Signed, to compare directly with the signed byte that XControl_AcceleratorCapToChar makes of
    // its argument.
    int8_t character;
    int ls;
    const char* text;
};
constexpr KeyName kKeyNames[] = {{1, 609, nullptr},  {3, 604, nullptr},  {4, 0, "Bottom"},  {5, 615, nullptr},
                                 {8, 614, nullptr},  {9, 602, nullptr},  {11, 607, nullptr}, {12, 608, nullptr},
                                 {13, 603, nullptr}, {27, 606, nullptr}, {28, 610, nullptr}, {29, 612, nullptr},
                                 {30, 611, nullptr}, {31, 613, nullptr}, {32, 605, nullptr}, {127, 0, "Suppr"}};
// The glyph characters of the glyph form.
constexpr int8_t kGlyphChars[][2] = {{8, 23}, {9, 2}, {13, 11}, {27, 27}, {28, 24}, {29, 26}, {30, 25}, {31, 16}};

// Returns false so that a start-up step can report its error number and give up in one statement.
bool fail(int line) {
    Error("UInterface", line);
    return false;
}

// Dock order used throughout: 0 top, 1 bottom, 2 left, 3 right. An index outside 0 to 3 gives
// null.
HWND dockOf(int i) { return i >= 0 && i < 4 ? g_dockWindows[i] : nullptr; }

// The control block's mirrors of the dock module's own state.
void syncDocks() {
    // The copy goes one way, from the dock module to the block. The mirrors are as fresh as the
    // last call, so code that needs the present state should read g_dockWindows and g_dockCounts.
    if (!pCtrl) return;
    pCtrl->hwndDockTop = g_dockWindows[0], pCtrl->hwndDockBottom = g_dockWindows[1];
    pCtrl->hwndDockLeft = g_dockWindows[2], pCtrl->hwndDockRight = g_dockWindows[3];
    pCtrl->iNbDockTop = g_dockCounts[0], pCtrl->iNbDockBottom = g_dockCounts[1];
    pCtrl->iNbDockLeft = g_dockCounts[2], pCtrl->iNbDockRight = g_dockCounts[3];
    pCtrl->hwndStatusBar = hwndStatusBar;
}

// The modal state of a dialog: every dialog bar is enabled or disabled, and the toolbars are drawn again.
void modalState(int enable) {
    // Installed as pfnToolkitModalState by INTF_Register. Any nonzero value enables the bars.
    XDialog_AllEnable(enable != 0);
    XToolBar_AllRedraw();
}

}  // namespace

// ---- Control block -------------------------------------------------------------------------------------------

int INTF_Register(HWND mainWindow, uint32_t dockFlags) {
    // A repeated call keeps the existing block and the stock pointers in it, and sets the fields
    // below again.
    if (!pCtrl) pCtrl = new CTRL();
    pCtrl->hwndMain = mainWindow;
    pCtrl->uDockFlags = dockFlags;
    pCtrl->rgbHighlight = RGBColor{0xFFFF, 0xFFFF, 0xFFFF};
    pCtrl->pfnToolBar = ToolBarEventHandler;
    pCtrl->pfnDock = DockWindowEventHandler;
    pCtrl->pfnStatus = StatusWindowEventHandler;
    // Points at the toolbar module's own vector, so toolbars added or deleted later show up here
    // without any syncing.
    pCtrl->phwndToolBar = &g_toolBars;
    pfnToolkitModalState = modalState;
    // The shared tooltip window with its three delays.
    if (!hwndCtlToolTip) hwndCtlToolTip = TTIPS_CreateToolTips();
    // Creating the tooltip window may fail; the interface then runs without it, and the tooltips
    // handler tests the handle again before hiding it.
    if (hwndCtlToolTip) {
        SendMessage(hwndCtlToolTip, kMsgToolTipDelay, 1, 5000);
        SendMessage(hwndCtlToolTip, kMsgToolTipDelay, 2, 1000);
        SendMessage(hwndCtlToolTip, kMsgToolTipDelay, 3, 200);
    }
    return 1;
}

// Keeps the pointers without copying the tables, so the caller's arrays must live as long as the
// block uses them. Returns 0 if INTF_Register has not run.
int XControl_SetStock(int32_t nbFuncClass, FUNCCLASS* funcClass, int32_t nbFunc, FUNC* func, FUNC** funcById,
                      int32_t nbButtonClass, BUTTONCLASS* buttonClass, int32_t nbButton, uint8_t* button,
                      void* bmpStock, uint8_t iconStock, uint8_t toolTip, uint8_t decoration, ACCELERATOR** accel) {
    if (!pCtrl) return 0;
    pCtrl->iNbFuncClass = nbFuncClass, pCtrl->pFuncClass = funcClass;
    pCtrl->iNbFunc = nbFunc, pCtrl->pFunc = func, pCtrl->ppFuncById = funcById;
    pCtrl->iNbButtonClass = nbButtonClass, pCtrl->pButtonClass = buttonClass;
    pCtrl->iNbButton = nbButton, pCtrl->pButton = button;
    pCtrl->hBmpStock = bmpStock, pCtrl->bIconStock = iconStock;
    pCtrl->bToolTip = toolTip, pCtrl->bDecoration = decoration;
    pCtrl->ppAccel = accel;
    // An empty accelerator table takes each command's default key.
    if (accel && !*accel && nbFunc > 0 && func) {
        // One entry per command, in the order of func. The new array is handed over through
        // *accel, so the caller's own pointer sees it; a table that already exists is left alone.
        auto* table = new ACCELERATOR[size_t(nbFunc)];
        for (int i = 0; i < nbFunc; ++i) {
            ACCELERATOR& a = table[i];
            a.iKeyCap = func[i].iKey;
            // No virtual key is known for a default, and -1 selects the last row of kFunctionKeys
            // if the key is a function key.
            a.iVirtualKey = -1;
            // The lowest bit of each field decides. A command with iShift 1 and iCommand 1, the
            // other two 0, gets ACC_SHIFT | ACC_COMMAND.
            a.uFlags = (func[i].iShift & 1 ? ACC_SHIFT : 0) | (func[i].iControl & 1 ? ACC_CONTROL : 0) |
                       (func[i].iOption & 1 ? ACC_OPTION : 0) | (func[i].iCommand & 1 ? ACC_COMMAND : 0);
            a.szVoice[0] = 0;
        }
        *accel = table;
    }
    return 1;
}

// Just the value 1 counts as on. Before the block exists, the global of the same name answers.
bool XControl_IsTooltipOn() { return pCtrl ? pCtrl->bToolTip == 1 : bToolTip == 1; }
bool XControl_IsDecorationOn() { return pCtrl ? pCtrl->bDecoration == 1 : bDecoration == 1; }

void XControl_GetTrueClientRect(Rect* r) {
    if (!pCtrl || !r) return;
    syncDocks();
    Rect f{};
    // An occupied dock takes its width plus a gap of 2: with a left dock 40 wide, a left edge of 0
    // becomes 42. A dock with no toolbars, no window or no readable rectangle takes nothing.
    if (g_dockCounts[2] && dockOf(2) && GetWindowRect(dockOf(2), &f)) r->left = int16_t(r->left + (f.right - f.left) + 2);
    if (g_dockCounts[3] && dockOf(3) && GetWindowRect(dockOf(3), &f)) r->right = int16_t(r->right - (f.right - f.left) - 2);
    // The top dock leaves a gap of 5, where the other three leave 2.
    if (g_dockCounts[0] && dockOf(0) && GetWindowRect(dockOf(0), &f)) r->top = int16_t(r->top + (f.bottom - f.top) + 5);
    if (g_dockCounts[1] && dockOf(1) && GetWindowRect(dockOf(1), &f))
        r->bottom = int16_t(r->bottom - (f.bottom - f.top) - 2);
    if (hwndStatusBar) r->bottom = int16_t(r->bottom - SBAR_GetHeight(hStatusBar));
}

// ---- Keys ------------------------------------------------------------------------------------------------------

bool XControl_KeyToGlyph(int32_t character, int32_t virtualKey, int32_t* glyph) {
    // Pairs of character code and menu glyph. Code 16 is absent because it stands for any function
    // key and is settled by the virtual key first.
    static const int8_t kTable[][2] = {{1, 102},  {3, 4},    {4, 105},  {5, 103},  {8, 23},   {9, 2},
                                       {11, 98},  {12, 107}, {13, 11},  {27, 27},  {28, 100}, {29, 101},
                                       {30, 104}, {31, 106}, {32, 9},   {127, 28}};
    // Codes from 128 to 255 turn negative and match no row: 200 becomes -56, and the answer is
    // false.
    int8_t c = int8_t(character);  // read as a signed byte
    if (c == 16) {
        // Virtual key 96 (F5) gives glyph 115. The glyph pointer may be null when the caller just
        // wants the yes or no.
        if (const FunctionKey* f = functionKey(virtualKey); f && glyph) *glyph = f->glyph;
        return true;
    }
    for (const auto& e : kTable)
        if (e[0] == c) {
            if (glyph) *glyph = e[1];
            return true;
        }
    return false;
}

void XControl_AcceleratorCapToChar(int32_t character, int32_t virtualKey, char* dest, size_t size, int mode) {
    // Appends, so dest must already hold a terminated string; XControl_AcceleratorKeyToString
    // clears it first.
    if (!dest || !size) return;
    int8_t c = int8_t(character);
    if (c == 16) {
        if (const FunctionKey* f = functionKey(virtualKey)) append(dest, size, f->name);
        return;
    }
    // In glyph form, a key without a glyph character falls through to the names below: code 4
    // gives "Bottom" in both forms, while code 13 gives character 11 here and the text LS(603) in
    // mode 1.
    if (mode != 1)
        for (const auto& g : kGlyphChars)
            if (g[0] == c) {
                appendChar(dest, size, char(g[1]));
                return;
            }
    for (const KeyName& k : kKeyNames)
        if (k.character == c) {
            append(dest, size, k.ls ? LS(k.ls) : k.text);
            return;
        }
    // An ordinary character stands for itself. The cast back restores the original byte of codes
    // above 127, and code 0 adds nothing.
    if (c) appendChar(dest, size, char(c));
}

void XControl_AcceleratorKeyToString(const ACCELERATOR& a, char* dest, size_t size, int mode) {
    if (!dest || !size) return;
    // Starts from an empty string, so earlier content of dest is replaced, even when the
    // accelerator has no modifiers and no key.
    dest[0] = 0;
    // The three arrays run in parallel and fix the order of the modifiers: shift, control, option,
    // command. Shift and command with the key S give the bytes 5, 17 and 'S' in glyph form, or
    // LS(598), LS(601) and "S" in mode 1, with no separator added between the parts.
    const uint32_t bits[] = {ACC_SHIFT, ACC_CONTROL, ACC_OPTION, ACC_COMMAND};
    const int names[] = {598, 599, 600, 601};
    const char glyphs[] = {5, 6, 7, 17};
    for (int i = 0; i < 4; ++i)
        if (a.uFlags & bits[i]) {
            if (mode == 1) append(dest, size, LS(names[i]));
            else appendChar(dest, size, glyphs[i]);
        }
    XControl_AcceleratorCapToChar(a.iKeyCap, a.iVirtualKey, dest, size, mode);
}

int INTF_SetAcceleratorsInAllMenus() {
    Main_SetAcceleratorsInMenuBar();
    return 1;
}

// ---- Buttons and combos ----------------------------------------------------------------------------------------

int XControl_ButtonCheck(int32_t highestId) {
    // The loop has no step of its own, because deleting a toolbar moves the next one into place i;
    // i advances just when the toolbar stays.
    for (size_t i = 0; i < g_toolBars.size();) {
        HWND w = g_toolBars[i];
        TBInfo* t = XToolBar_Record(w);
        if (!t) {
            ++i;
            continue;
        }
        int marked = 0;
        for (int b = 0; b < t->iNbButton; ++b) {
            TBButton& k = t->pButton[b];
            if (k.uFlags & kBtnSeparator) continue;
            // With highestId 500, a toolbar of two buttons with ids 510 and 520 ends with marked 2
            // out of 2 and is deleted below. With ids 510 and 480 it stays, its first button
            // disabled.
            if (k.iIdm > highestId) {
                k.uState = kBtnDisabled;
                ++marked;
            }
            // Modifier commands are checked one by one, even on a button whose main command is
            // known, so an unknown one becomes 0 while the button stays usable.
            for (int32_t* id : {&k.iIdmShift, &k.iIdmOption, &k.iIdmCommand, &k.iIdmControl})
                if (*id > highestId) *id = 0;
        }
        // The test for more than zero buttons keeps an empty toolbar, where 0 == 0 would otherwise
        // delete it.
        if (t->iNbButton > 0 && marked == t->iNbButton) {
            XToolBar_Delete(w);  // closes the gap: the next toolbar comes into place i
            continue;
        }
        ++i;
    }
    return 1;
}

bool XControl_FindComboButton(int32_t menuId, HWND* window, TBButton** button, int* toolbar, int* buttonIndex) {
    // Both indices are needed as the search position; window and button may be null. When nothing
    // is found, the position and the outputs stay as they were.
    if (!toolbar || !buttonIndex) return false;
    for (int t = std::max(0, *toolbar); t < int(g_toolBars.size()); ++t) {
        TBInfo* info = XToolBar_Record(g_toolBars[size_t(t)]);
        // The button index applies to the toolbar where the search resumes; later toolbars are
        // searched from their first button. Negative positions count as 0.
        int start = t == *toolbar ? std::max(0, *buttonIndex) : 0;
        if (!info) continue;
        for (int b = start; b < info->iNbButton; ++b) {
            TBButton& k = info->pButton[b];
            if (!(k.uFlags & kBtnCombo) || k.iPopup != menuId) continue;
            if (window) *window = g_toolBars[size_t(t)];
            if (button) *button = &k;
            // The position moves past the hit. A match on the last of 5 buttons of toolbar 2
            // leaves toolbar 3, button 0; a match on button 1 leaves toolbar 2, button 2.
            if (b + 1 >= info->iNbButton) {
                *buttonIndex = 0;
                *toolbar = t + 1;
            } else {
                *buttonIndex = b + 1;
                *toolbar = t;
            }
            return true;
        }
    }
    return false;
}

void XControl_ShowComboValue(int32_t menuId, int value) {
    HWND window = nullptr;
    TBButton* button = nullptr;
    // Starts at the very first button; the loop ends because each hit moves the position forward.
    int toolbar = 0, index = 0;
    while (XControl_FindComboButton(menuId, &window, &button, &toolbar, &index))
        XToolBar_ComboSetValue(window, button, value);
}

void XControl_SetComboActualValue(int32_t menuId) {
    // Sends the value to the owner of the command instead of writing the buttons here. What the
    // value means depends on the menu: an item number, a pointer, a style number or a
    // four-character code.
    switch (menuId) {
        case kComboMenuRenderTypes: {
            int v = 1;
            // The item order differs from the type numbers: type 7 is item 6, while type 11 is
            // item 5. With no current point of view, or a type not listed, item 1 is shown.
            if (pCurPov) switch (pCurPov->iRenderType) {
                    case 1: v = 2; break;
                    case 2: v = 3; break;
                    case 3: v = 4; break;
                    case 7: v = 6; break;
                    case 11: v = 5; break;
                    default: v = 1; break;
                }
            XControl_Notify(XCN_COMBOSETVALUE, 335, v, 0);
            return;
        }
        case kComboMenuLayers:
            // Passes the layer pointer itself, not an item number, so the owner must take the
            // value as a pointer.
            XControl_Notify(XCN_COMBOSETVALUE, 387, intptr_t(pLayerCur), 0);
            return;
        case kComboMenuScales:
            XControl_Notify(XCN_COMBOSETVALUE, 365, plat::FourCC("aech"), 0);
            return;
        case kComboMenuPlanes:
            // Indices count from 0 and menu items from 1: plane 2 shows item 3. A negative index,
            // meaning no current plane, shows item 1; the projections and points of view below
            // follow the same rule.
            XControl_Notify(XCN_COMBOSETVALUE, 363, iNumCurPlan >= 0 ? iNumCurPlan + 1 : 1, 0);
            return;
        case kComboMenuProjections:
            XControl_Notify(XCN_COMBOSETVALUE, 364, iNumCurProj >= 0 ? iNumCurProj + 1 : 1, 0);
            return;
        case kComboMenuPovs:
            XControl_Notify(XCN_COMBOSETVALUE, 769, iNumCurPov >= 0 ? iNumCurPov + 1 : 1, 0);
            return;
        // The style pop-ups find their item by the style's own number (none: the first item).
        case kComboMenuDimStyles:
            XControl_Notify(XCN_COMBOSETVALUE, 615, iNbStyle > 0 ? iNumCurDimStyle : 1, 0);
            return;
        case kComboMenuDimScales:
            XControl_Notify(XCN_COMBOSETVALUE, 607, iNumCurDimScale + 1, 0);
            return;
        // Environments and layouts have no case, so they end here without a notification.
        default: return;
    }
}

void XControl_DrawDragRect(const Rect* r, HWND window, bool thick) {
    if (!r || !window) return;
    plat::Context* c = plat::BeginWindowContext(window);
    if (!c) return;
    // White in XOR mode inverts the pixels, so a second call restores them, provided that the
    // rectangle and the thickness are the same as in the first.
    plat::SetXorMode(c, true);
    plat::SetStrokeColour(c, plat::Colour{1, 1, 1, 1});
    plat::SetLineWidth(c, thick ? 2 : 1);
    plat::StrokeRect(c, plat::RectF{double(r->left), double(r->top), double(r->right), double(r->bottom)});
    plat::EndContext(c);
    // Brings the outline to the screen at once, which a drag needs for its feedback.
    plat::FlushWindowPort(window);
}

void Environement_DecorationShow(int on) {
    // Three copies of the switch are set together. XControl_IsDecorationOn reads the block's copy,
    // or bDecoration before the block exists, so changing one alone would make the answers differ.
    bDecorationOn = on != 0;
    if (pCtrl) pCtrl->bDecoration = on ? 1 : 0;
    bDecoration = on ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
        HWND d = g_dockWindows[i];
        // An empty dock is neither shown nor hidden.
        if (!d || !g_dockCounts[i]) continue;
        if (on) plat::ShowWindow(d);
        else plat::HideWindow(d);
    }
    // The toolbars docked in them follow their docks (the main window is the document window here and stays).
    for (HWND w : g_toolBars) {
        TBInfo* t = XToolBar_Record(w);
        // Floating and pop-up toolbars lie outside the docks and keep their state; the
        // floatingBars handler switches the floating ones.
        if (!t || (t->uFlags & (kTBFloating | kTBPopup))) continue;
        // bVisible is read but not changed, so a toolbar the user had closed stays hidden when the
        // decoration comes back.
        if (on && t->bVisible) plat::ShowWindow(w);
        else if (!on) plat::HideWindow(w);
    }
    // Comes after the windows have changed, since the room left for the document depends on them;
    // the status bar is then placed again.
    XResize_Resize();
    SBAR_Place();
}

// ---- Start-up --------------------------------------------------------------------------------------------------

bool INTF_InitInterface(HWND mainWindow) {
    // Must be the first step: it creates the block used on the next line, and XControl_SetStock
    // refuses to work without it.
    INTF_Register(mainWindow, 15);
    pCtrl->uDockFlags = 15;
    if (!XToolBar_InstallInterface(mainWindow)) return fail(35);
    HWND status = nullptr;
    if (!SBAR_CreateWindow(mainWindow, &status)) {
        // A missing status bar is reported but does not stop the start-up, unlike the failures
        // that return through fail.
        Error("UInterface", 38);
        hwndStatusBar = nullptr;
    }
    SBAR_Action(SBAR_ALLOCATE | SBAR_DEFAULTINIT, 0, nullptr, 0, nullptr, 0, hwndStatusBar);
    SBAR_Place();
    // Passes the address of pAccel, so an empty accelerator table is filled with the defaults
    // here, before the accelerators are set in the menus further down.
    if (!XControl_SetStock(iNbFuncClass, pFuncClass, iNbFunc, pFunc, ppFuncById, iNbButtonClass, pButtonClass,
                           iNbButton, pButton, XToolBar_IconStock(), 1, bToolTip, bDecoration, &pAccel))
        return fail(46);
    Environement_PopupCreate();
    if (!Environement_LoadWithUserName()) return fail(61);
    // Runs after the environment is loaded, because it acts on the docks and toolbars that exist
    // by then.
    Environement_DecorationShow(bDecoration);
    INTF_SetAcceleratorsInAllMenus();
    // The status bar's first texts: the message pane in dark red with its greeting, the others black.
    const RGBColor black{0, 0, 0};
    SBAR_Action(SBAR_TEXTCOLOR, 3, nullptr, 0, &COLOR_DKRED, 0, hwndStatusBar);
    SBAR_Action(SBAR_SETTEXT, 3, nullptr, 1, nullptr, 0, hwndStatusBar);
    SBAR_Action(SBAR_TEXTCOLOR, 2, nullptr, 0, &black, 0, hwndStatusBar);
    SBAR_Action(SBAR_TEXTCOLOR, 1, nullptr, 0, &black, 0, hwndStatusBar);
    SBAR_Action(SBAR_TEXTCOLOR, 1, nullptr, 0, &black, 0, hwndStatusBar);
    // Spoken commands, when the user keeps them on and they can be heard here.
    if (bSpeechReconON && (!Speech_Available() || Speech_StartSpeechRecognition(&theSpeechInfo) != 0))
        bSpeechReconON = 0;
    // The world unit in pane 0.
    if (iWorldUnitCode >= 0 && iWorldUnitCode < 14)
        SBAR_Action(SBAR_SETTEXT, 0, szWorldUnit[iWorldUnitCode], 0, nullptr, 0, hwndStatusBar);
    // The owners of the stock's combos attach and measure their menus; then the current values.
    for (int i = 0; pButton && i < iNbButton; ++i) {
        // pButton is a byte array of records kTBButtonSize bytes long, so record i starts at byte
        // i * kTBButtonSize. The step must be that constant, not one taken from the pointer type.
        auto* b = reinterpret_cast<TBButton*>(pButton + size_t(i) * kTBButtonSize);
        if (!(b->uFlags & kBtnCombo)) continue;
        // The owner receives the address of the stock record, first to attach its menu and then to
        // measure it; measuring needs the menu in place.
        XControl_Notify(XCN_COMBOCREATE, b->iIdm, intptr_t(b), 0);
        XControl_Notify(XCN_COMBOMEASURE, b->iIdm, intptr_t(b), 0);
    }
    XControl_Notify(XCN_COMBOSETVALUE, 365, plat::FourCC("aech"), 0);
    XControl_Notify(XCN_COMBOREFILL, 615, 0, 0);
    XControl_Notify(XCN_COMBOREFILL, 779, 0, 0);
    // Done last, so that the mirrors hold the docks as the start-up leaves them.
    syncDocks();
    return true;
}

// ---- Commands --------------------------------------------------------------------------------------------------

namespace {

int32_t statusToggle(COMMANDCALL& call) {
    // The handlers here share one pattern: work out the command's own state, let Command_Gate
    // decide whether to stop and return call.state, then act and report through Command_Finish.
    // Nothing may be changed before the gate, as it can end the call without the command being
    // carried out.
    int32_t own = hStatusBar && hStatusBar->bShown ? kCmdChecked : 0;
    if (Command_Gate(call, own)) return call.state;
    // With no status bar record yet, SBAR_PaneState(0) is called for its effect alone, and
    // hStatusBar is then read again for the toggle.
    SBAR_Toggle(hStatusBar ? hStatusBar : (SBAR_PaneState(0), hStatusBar));
    return Command_Finish(call, CommandOutcome::Acted);
}

int32_t statusResize(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    // One handler serves the ids 1009 to 1013; the id itself tells the status bar which size is
    // wanted.
    SBAR_Resize(call.id);
    return Command_Finish(call, CommandOutcome::Acted);
}

// Dialog bars and toolbars brought back inside the main window (784, 785).
int32_t dialogBarsOnScreen(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    // Positions are corrected first, then the visible bars are raised; hidden ones are not shown
    // by this command.
    XDialog_AjustAllPositions();
    for (HWND w : XDialog_List())
        if (plat::IsWindowVisible(w)) plat::BringToFront(w);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}
int32_t toolBarsOnScreen(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    XToolBar_AjustPosition();
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

int32_t decoration(COMMANDCALL& call) {
    if (Command_Gate(call, XControl_IsDecorationOn() ? kCmdChecked : 0)) return call.state;
    Environement_DecorationShow(XControl_IsDecorationOn() ? 0 : 1);
    return Command_Finish(call, CommandOutcome::Acted);
}

// The floating toolbars and the dialog bars hidden all at once and shown again (702); nothing to hide leaves it
// disabled.
int32_t floatingBars(COMMANDCALL& call) {
    int32_t own = bFloatingBarsVisible ? kCmdChecked : 0;
    // The command is disabled just while the bars count as visible and there is nothing to hide.
    // Once they are hidden it stays enabled, or the user could not bring them back.
    if (XControl_IsDecorationOn() && bFloatingBarsVisible && XToolBar_GetInfo(nullptr, 2) == 0 &&
        XDialog_GetInfo(nullptr) == 0)
        own |= kCmdDisabled;
    if (Command_Gate(call, own)) return call.state;
    // Read once before the calls, so that dialog bars and toolbars go the same way even if one of
    // the calls changes the flag.
    const bool show = !bFloatingBarsVisible;
    XDialog_SetVisible(nullptr, show ? 1 : 0);
    XToolBar_SetVisible(nullptr, show);
    return Command_Finish(call, CommandOutcome::Acted);
}

// The tooltips of the toolbars and the help tags of the dialogs switched off and on (703).
int32_t tooltips(COMMANDCALL& call) {
    if (Command_Gate(call, XControl_IsTooltipOn() ? kCmdChecked : 0)) return call.state;
    const uint8_t on = XControl_IsTooltipOn() ? 0 : 1;
    // The block's copy is the one XControl_IsTooltipOn reads, so it must change along with the two
    // globals.
    if (pCtrl) pCtrl->bToolTip = on;
    bToolTip = on;
    bToolTipsOn = on;
    // A tip already on screen would otherwise stay there after the switch.
    if (!on && hwndCtlToolTip) plat::HideWindow(hwndCtlToolTip);
    return Command_Finish(call, CommandOutcome::Acted);
}

// The office look of the bars switched (602): the pressed and selected buttons drawn flat.
int32_t officeLook(COMMANDCALL& call) {
    // The bits from Command_PaperGate are joined to the check mark, so the gate sees both in one
    // state.
    if (Command_Gate(call, (bOffice97Look ? kCmdChecked : 0) | Command_PaperGate())) return call.state;
    bOffice97Look = bOffice97Look ? 0 : 1;
    XDialog_AllRedraw();
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// The dialog bar in front closed (802), or every dialog bar (803).
int32_t closeFrontBar(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    XDialog_HideFrontMost();
    return Command_Finish(call, CommandOutcome::Acted);
}
int32_t closeAllBars(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    XDialog_HideAll();
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

void INTF_InstallCommands() {
    Command_SetHandler(705, statusToggle);
    Command_SetHandler(706, decoration);
    Command_SetHandler(784, dialogBarsOnScreen);
    Command_SetHandler(785, toolBarsOnScreen);
    Command_SetHandler(602, officeLook);
    Command_SetHandler(702, floatingBars);
    Command_SetHandler(703, tooltips);
    Command_SetHandler(802, closeFrontBar);
    Command_SetHandler(803, closeAllBars);
    // Both ends are included, which makes five ids for the one handler.
    for (int32_t id = 1009; id <= 1013; ++id) Command_SetHandler(id, statusResize);
    // The dialog bar and environment modules register their own commands, so this one call
    // installs the whole toolkit's handlers.
    XDialog_InstallCommands();
    Environement_InstallCommands();
}
