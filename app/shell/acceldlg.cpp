// The accelerator dialog.
#include "shell/acceldlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "documents/filecmds.h"
#include "drawing/drawwin.h"
#include "platform/controlstyle.h"
#include "platform/events.h"
#include "platform/filedialogs.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "shell/speech.h"
#include "shell/stock.h"
#include "shell/stroke.h"
#include "windowing/dialog.h"
#include "windowing/files.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"

// Runs the modal dialog in which the user rebinds commands to keys, drawn gestures and spoken
// phrases. Edits go straight into the live table pAccel; Accelerator_DialogMain first takes a deep
// copy in pAccelSav, which OK frees and Cancel puts back in the table's place. Events reach
// accHandler, which turns control hits into four-character signatures for Accelerator_OnCommand
// and typed keys into Accelerator_OnKey; both end in the list and edit refreshers. While hwndAccTb
// is set, menu commands and toolbar clicks are forwarded here and select their command. The
// handlers find the dialog through g_dlg, which points at a local of Accelerator_DialogMain and so
// is valid only until that returns.
HWND hwndAccTb = nullptr;

namespace {

// Owns its own gesture arrays. It is null unless the dialog is open: OK frees it, Cancel hands it
// over to pAccel, and both null it so the clean-up in Accelerator_DialogMain has nothing left to
// free.
ACCELERATOR* pAccelSav = nullptr;  // the table as it was when the dialog opened
// A key goes in here first and reaches the table only when KCRT or KMOD is pressed. Only its key
// cap, virtual key and low four flag bits are used.
ACCELERATOR LasAcc;                // the key typed last into the key field
// Owns its arrays until SCRT moves them into a table record; after that it must be reset, or two
// owners would free the same memory.
STROKE stroke;                     // the gesture being captured or just captured
// Also blocks a second capture: captureStroke runs the event loop itself, so another press could
// arrive while the first is still being followed.
bool bStroke = false;              // a capture runs
uint8_t ShowToolTipSav = 1;

struct AccDialog {
    HWND w = nullptr;
    HWND layer = nullptr;  // the transparent layer over the gesture pane that the gestures are drawn into
    bool showCapture = false;  // the pane shows the captured gesture rather than the command's
    // The private toolbar record that draws the selected command's button.
    TBInfo bar;
    TBButton button;
    bool hasButton = false;
};
// Null when no dialog is open. Code that lets events run checks it again afterwards before
// touching the state.
AccDialog* g_dlg = nullptr;

uint32_t sig(const char* s) { return plat::FourCCFromText(s); }
// Gives null for a null window; callers test the result, so a control that cannot be fetched is
// skipped rather than used.
ControlRef ctl(HWND d, const char* s) { return d ? GrabCRef(d, sig(s), 0) : nullptr; }
void enable(HWND d, const char* s, bool on) {
    if (ControlRef c = ctl(d, s)) plat::EnableControl(c, on);
}
void setInfo(HWND d, const char* text) {
    if (ControlRef c = ctl(d, "KINF")) Static_SetTextCtrl(c, text);
}
bool speechAvailable() { return Speech_Available(); }
// Why the phrase controls are disabled: the standard text and the reason found at start-up.
std::string speechUnavailableText() {
    std::string text = LS(122);
    if (!Speech_UnavailableReason().empty()) text += " " + Speech_UnavailableReason();
    return text;
}

// Also covers missing tables, so a true result is enough to index both pAccel and pFunc; -1, the
// usual answer for no selection, fails it.
bool validIndex(int i) { return pAccel && pFunc && i >= 0 && i < iNbFunc; }

// The binding in the key field: the modifier names, then the key (the menu glyphs have no characters here).
std::string keyText(const ACCELERATOR& a) { return UTIL_MacRomanToUtf8(Accelerator_KeyToWords(a).c_str()); }

// The class number comes from the item data that fillClasses stored, not from the item's position;
// -1 when nothing is chosen.
int chosenClass(HWND d) {
    ControlRef c = ctl(d, "CATE");
    const int item = c ? ComboBox_GetCurSel(c) : -1;
    return item >= 0 ? int(ComboBox_GetItemData(c, item)) : -1;
}

// Overwrites the target without freeing it, so the target must own nothing, or hold pointers that
// belong to another record as in Accelerator_CopyTable. An empty source leaves an empty stroke.
void copyStroke(STROKE& to, const STROKE& from) {
    to = STROKE{};
    if (from.iNbPoint <= 0 || !from.pPoints) return;
    to.iNbPoint = from.iNbPoint;
    // A point is two 16-bit values, hence 4 bytes, and there is one 32-bit code fewer than points:
    // a gesture of 5 points takes 20 bytes here and 16 for the codes below.
    to.pPoints = static_cast<int16_t*>(std::malloc(size_t(from.iNbPoint) * 4));
    std::memcpy(to.pPoints, from.pPoints, size_t(from.iNbPoint) * 4);
    if (from.pFreeman && from.iNbPoint > 1) {
        to.pFreeman = static_cast<int32_t*>(std::malloc(size_t(from.iNbPoint - 1) * 4));
        std::memcpy(to.pFreeman, from.pFreeman, size_t(from.iNbPoint - 1) * 4);
    }
}

// ---- The gesture pane.

// The pane itself: white inside its frame (the focus colour while a gesture is drawn); the gestures lie on the
// layer over it.
void paintStrokePane(plat::Control* pane, plat::Context* c, void*) {
    if (!g_dlg) return;
    plat::Rect r = plat::GetControlBounds(pane);
    plat::SetFillColour(c, {1, 1, 1, 1});
    plat::FillRect(c, plat::RectF{0, 0, double(r.width()), double(r.height())});
    plat::SetLineWidth(c, bStroke ? 2 : 1);
    plat::SetStrokeColour(c, bStroke ? plat::Colour{0.25, 0.45, 0.9, 1} : plat::Colour{0, 0, 0, 1});
    // The half-pixel inset puts the centre of a 1-wide line in the middle of the edge pixels, so
    // the frame is drawn sharp and inside the pane.
    plat::StrokeRect(c, plat::RectF{0.5, 0.5, r.width() - 0.5, r.height() - 0.5});
}

// The layer over the pane, made on first use and kept on the pane's place, emptied: the gestures are drawn into
// it in the pane's own coordinates and clipped to it.
HWND clearedStrokeLayer(HWND d) {
    ControlRef p = ctl(d, "SPAN");
    if (!g_dlg || !p) return nullptr;
    const plat::Rect c = plat::GetWindowContentBounds(d), b = plat::GetControlBounds(p);
    // Pane bounds are relative to the window content, while the layer is a window placed on the
    // screen, so the content origin is added: with the content at left 100 and the pane at 20 to
    // 120, the layer spans 120 to 220.
    const plat::Rect at{c.left + b.left, c.top + b.top, c.left + b.right, c.top + b.bottom};
    if (!g_dlg->layer) {
        g_dlg->layer = plat::CreateWindow(plat::WindowClass::Overlay, at, "", d);
        if (!g_dlg->layer) return nullptr;
        plat::ShowWindow(g_dlg->layer);
    } else {
        // The place is set again on each call because the dialog may have been moved since the
        // layer was made.
        plat::SetWindowContentBounds(g_dlg->layer, at);
    }
    if (plat::Context* k = plat::BeginWindowContext(g_dlg->layer)) {
        plat::ClearRect(k, plat::RectF{0, 0, double(at.width()), double(at.height())});
        plat::EndContext(k);
    }
    return g_dlg->layer;
}

// The pane with the gesture being drawn or just drawn, else the selected command's, at once.
void redrawPane(HWND d) {
    if (ControlRef p = ctl(d, "SPAN")) plat::InvalidateControl(p);
    // This also returns null when g_dlg is null, so the lines after the check can use g_dlg
    // freely.
    HWND layer = clearedStrokeLayer(d);
    if (!layer) return;
    const int i = Accelerator_CurSel(d);
    // A running or kept capture wins over the table. With neither and no valid selection, nothing
    // is drawn and the layer stays empty.
    const STROKE* shown = g_dlg->showCapture || bStroke ? &stroke : validIndex(i) ? &pAccel[i].stroke : nullptr;
    if (shown) Stroke_Draw(layer, shown, 2);
    plat::FlushWindowPort(layer);
}

// A press in the pane: the gesture follows the mouse, read every tick, until the button is released.
void captureStroke(plat::Control* pane, plat::PointF where) {
    HWND d = g_dlg->w;
    if (ControlRef t = ctl(d, "SDST")) Static_SetTextCtrl(t, "");
    // Remembered so that the focus returns to where it was once the capture, and the search it may
    // start, are over.
    plat::Control* focus = plat::GetKeyboardFocus(d);
    bStroke = true;
    g_dlg->showCapture = true;
    Stroke_Delete(&stroke);
    // The press itself is the first point, already in pane coordinates; later points come from the
    // global mouse position and are converted in the loop.
    Stroke_SaveMousePos(nullptr, &stroke, int(where.x), int(where.y));
    redrawPane(d);
    const plat::Rect content = plat::GetWindowContentBounds(d);
    while (plat::MouseButtonDown() && g_dlg && bStroke) {
        plat::RunLoopFor(1.0 / 60);
        if (!g_dlg) return;
        const plat::Rect b = plat::GetControlBounds(pane);
        const plat::PointF m = plat::GetGlobalMouse();
        const int h = int(m.x) - content.left - b.left, v = int(m.y) - content.top - b.top;
        const int n = stroke.iNbPoint;
        // Points are stored vertical first, so with n = 3 the last one sits at indices 4
        // (vertical) and 5 (horizontal). A resting mouse adds no point, and n > 0 protects the
        // index when SCRT, handled in the loop above, has taken the arrays away.
        if (n > 0 && stroke.pPoints[2 * n - 2] == v && stroke.pPoints[2 * n - 1] == h) continue;
        Stroke_SaveMousePos(nullptr, &stroke, h, v);
        redrawPane(d);
    }
    if (g_dlg && bStroke) Accelerator_OnStrokeEnd(d);
    if (g_dlg && focus) plat::SetKeyboardFocus(d, focus);
}

void strokePaneMouse(plat::Control* pane, plat::PaneMouse kind, plat::PointF where, uint32_t button, uint32_t,
                     void*) {
    if (!g_dlg) return;
    // The bStroke test keeps a press that arrives inside the capture loop from starting a nested
    // capture and deleting the points gathered so far.
    if (kind == plat::PaneMouse::Down && button == 1 && !bStroke) return captureStroke(pane, where);
    if (kind == plat::PaneMouse::Exited) SetCursorArrow();
    else if (const CURSOR* c = GetCCursor(519)) SetCursor(c);
}

// Replays the selected command's gesture one segment every 4 ticks, from a copy of it: the dialog's events run
// meanwhile and may change the table.
void replayStroke(HWND d) {
    const int i = Accelerator_CurSel(d);
    // At least two points are needed to have a segment to draw.
    if (!validIndex(i) || pAccel[i].stroke.iNbPoint < 2 || !plat::HasDisplay()) return;
    STROKE copy;
    copyStroke(copy, pAccel[i].stroke);
    if (HWND layer = clearedStrokeLayer(d)) Stroke_Draw(layer, &copy, 1);
    Stroke_Delete(&copy);
    // Events ran during the replay, so the dialog state is checked again before the pane goes back
    // to the still picture.
    if (g_dlg) redrawPane(d);
}

// ---- The button icon.

void paintIcon(plat::Control* pane, plat::Context* c, void*) {
    if (!g_dlg || !g_dlg->hasButton) return;
    plat::Rect r = plat::GetControlBounds(pane);
    // Works on a copy, so the rectangle computed here does not end up in the dialog's button
    // record.
    TBButton b = g_dlg->button;
    const int w = g_dlg->bar.iButtonWidth, h = g_dlg->bar.iButtonHeight;
    // Centres the button, held at 0 when the pane is the smaller one. In a pane 60 wide a 40-wide
    // button gets left 10 and right 49, the right and bottom edges being the last pixel inside.
    const int left = std::max(0, (r.width() - w) / 2), top = std::max(0, (r.height() - h) / 2);
    b.rc = Rect{int16_t(top), int16_t(left), int16_t(top + h - 1), int16_t(left + w - 1)};
    XToolBar_DrawButton(c, &g_dlg->bar, b);
    plat::SetLineWidth(c, 1);
    plat::SetStrokeColour(c, {0.5, 0.5, 0.5, 1});
    plat::StrokeRect(c, plat::RectF{0.5, 0.5, r.width() - 0.5, r.height() - 0.5});
}

// ---- Notifications and controls.

void selectNotified(HWND d, int32_t id) {
    const int index = Func_IndexOf(id);
    if (!validIndex(index)) return;  // an id the command table lacks
    Accelerator_SetCurSel(d, index);
}

// One handler for the whole dialog. Events it uses up return noErr; mouse moves and typing in the
// phrase field return eventNotHandledErr so that their normal handling goes on.
plat::OSStatus accHandler(plat::HandlerCall*, plat::Event& e, void*) {
    if (!g_dlg) return plat::eventNotHandledErr;
    HWND d = g_dlg->w;
    const uint32_t cls = e.eventClass(), kind = e.eventKind();
    if (cls == kEventClassNTFY) {
        const MessageParams m = GetMessageParams(e);
        if (kind == kNTFY_ToolBarClick || kind == kNTFY_Notify) {
            selectNotified(d, int32_t(m.p1));
            return plat::noErr;
        }
        // A command posted to the dialog itself: p1 is a control signature, as
        // Accelerator_DialogMain sends KEYS to set the focus once the modal loop runs.
        if (kind == kNTFY_Deferred) {
            Accelerator_OnCommand(d, m.p1);
            return plat::noErr;
        }
        return plat::eventNotHandledErr;
    }
    if (cls == plat::kEventClassControl) {
        Accelerator_OnCommand(d, e.value<uint32_t>(plat::kParamControlSignature, 0));
        return plat::noErr;
    }
    if (cls == plat::kEventClassMouse && kind == plat::kEventMouseMoved) {
        // The key field takes the keyboard focus back whenever the mouse moves over the dialog, but for the phrase
        // field while the user types a phrase there.
        ControlRef keys = ctl(d, "KEYS");
        ControlRef focus = plat::GetKeyboardFocus(d);
        if (keys && focus != keys && focus != ctl(d, "VSTR") && !bStroke) plat::SetKeyboardFocus(d, keys);
        return plat::eventNotHandledErr;
    }
    if (cls == plat::kEventClassKeyboard && (kind == plat::kEventRawKeyDown || kind == plat::kEventRawKeyRepeat)) {
        ControlRef f = plat::GetKeyboardFocus(d);
        uint32_t cap = e.value<uint32_t>(plat::kParamKeyCap, 0);
        // Falls back to the typed character when the event carries no key cap; if both are 0, only
        // a modifier went down.
        if (cap == 0) cap = e.value<uint32_t>(plat::kParamKeyChar, 0);
        const uint32_t modifiers = e.value<uint32_t>(plat::kParamKeyModifiers, 0);
        // Escape alone cancels the dialog as in every other one, the key field holding the keyboard too; Escape
        // with a modifier is a key like any other there.
        if (kind == plat::kEventRawKeyDown && Accelerator_KeyCapOf(cap) == 27 &&
            Accelerator_ModifiersToFlags(modifiers) == 0) {
            Accelerator_OnCommand(d, sig("Canc"));
            return plat::noErr;
        }
        if (f && f == ctl(d, "KEYS")) {
            if (cap == 0) return plat::noErr;  // a modifier key alone
            Accelerator_OnKey(d, int32_t(e.value<uint32_t>(plat::kParamKeyCode, 0)), cap, modifiers);
            return plat::noErr;
        }
        // Typing in the phrase field makes the phrase buttons usable, but the key is left
        // unhandled so that the field still receives it.
        if (f && f == ctl(d, "VSTR")) {
            enable(d, "VCRT", true);
            enable(d, "VDEL", true);
        }
        return plat::eventNotHandledErr;
    }
    return plat::eventNotHandledErr;
}

void fillClasses(HWND d) {
    ControlRef c = ctl(d, "CATE");
    if (!c) return;
    plat::RemovePopupItems(c, 0, -1);
    for (int k = 0; k < iNbFuncClass; ++k) {
        const int item = ComboBox_AddString(c, pFuncClass[k].szName);
        ComboBox_SetItemData(c, item, uint64_t(k));
    }
    ComboBox_SetCurSel(c, 0);
}

void setPhrase(HWND d, const char* phraseMacRoman) {
    if (ControlRef v = ctl(d, "VSTR")) {
        Edit_SetTextCtl(v, phraseMacRoman);
        // An empty selection at 0 puts the caret at the start, which scrolls a long phrase back to
        // its first characters.
        plat::SetControlSelection(v, 0, 0);  // its beginning in view
    }
}

}  // namespace

// ---- Copies of the table.

ACCELERATOR* Accelerator_CopyTable(const ACCELERATOR* from) {
    if (!from || iNbFunc <= 0) return nullptr;
    auto* to = new ACCELERATOR[size_t(iNbFunc)];
    for (int i = 0; i < iNbFunc; ++i) {
        to[i] = from[i];
        // The assignment above copied the gesture pointers as well; this replaces them with arrays
        // of the copy's own. Without it an edit would reach into the saved table and both would
        // free the same arrays.
        copyStroke(to[i].stroke, from[i].stroke);
    }
    return to;
}

void Accelerator_FreeCopy(ACCELERATOR* table) {
    if (!table) return;
    for (int i = 0; i < iNbFunc; ++i) Stroke_Delete(&table[i].stroke);
    delete[] table;
}

// ---- Showing the commands.

int Accelerator_CurSel(HWND d) {
    ListHandle list = ListBox_GetHandleCtrl(d, sig("ACCL"), 0);
    const int row = list ? ListBox_GetCurSel(list) : -1;
    if (row < 0) return -1;
    // Rows store the command index plus one, so 0 can mean no command: command 0 is stored as 1,
    // and a row holding 0 comes out as -1.
    const int index = int(ListBox_GetItemData(list, row, 0)) - 1;
    return validIndex(index) ? index : -1;
}

// Rebuilds the rows for the chosen class. It does not refresh the fields beside the list, so
// callers follow it with Accelerator_FillEdit or Accelerator_SetCurSel when the selection may have
// changed.
void Accelerator_FillListBox(HWND d, bool keep) {
    ListHandle list = ListBox_GetHandleCtrl(d, sig("ACCL"), 0);
    if (!list || !pFunc) return;
    // Read before the reset below, which empties the list and with it the selection.
    const int kept = keep ? Accelerator_CurSel(d) : -1;
    const int k = chosenClass(d);
    ListBox_ResetContent(list);
    int select = -1;
    for (int i = 0; i < iNbFunc; ++i) {
        const FUNC& f = pFunc[i];
        if (f.iClass != k || f.szName[0] == 0) continue;
        std::string text = f.szName;
        // Bound means either half is set: a key cap other than 0 or a virtual key other than -1.
        // The same test decides elsewhere whether a command counts as bound.
        if (pAccel && (pAccel[i].iKeyCap != 0 || pAccel[i].iVirtualKey != -1))
            text += " (" + Accelerator_KeyToWords(pAccel[i]) + ")";
        const int row = ListBox_AddString(list, text.c_str());
        ListBox_SetItemData(list, row, 0, uint32_t(i + 1));
        if (i == kept) select = row;
    }
    // With no command to keep, or one that is not in this class, the first row is selected, so a
    // list that has rows also has a selection.
    if (select < 0 && ListBox_GetCount(list) > 0) select = 0;
    if (select >= 0) ListBox_SetCurSel(list, select);
}

// Brings a command into view whatever class is showing, then refreshes all its fields. A command
// without a name has no row; the selection then stays on the row it had and that one is shown.
void Accelerator_SetCurSel(HWND d, int index) {
    if (!validIndex(index)) return;
    ControlRef cate = ctl(d, "CATE");
    ListHandle list = ListBox_GetHandleCtrl(d, sig("ACCL"), 0);
    if (!cate || !list) return;
    if (chosenClass(d) != pFunc[index].iClass) {
        int item = -1;
        for (int k = 0; k < ComboBox_GetCount(cate); ++k)
            if (int(ComboBox_GetItemData(cate, k)) == pFunc[index].iClass) item = k;
        if (item < 0) return;  // no class item carries it
        ComboBox_SetCurSel(cate, item);
        // The popup alone does not change the rows, so the list must be refilled before the row
        // search below can find the command.
        Accelerator_FillListBox(d, false);
    }
    for (int row = 0; row < ListBox_GetCount(list); ++row)
        if (int(ListBox_GetItemData(list, row, 0)) == index + 1) {
            ListBox_SetCurSel(list, row);
            break;
        }
    // Must come before the refresh, which redraws the pane: the newly selected command's gesture
    // should show, not the last drawing.
    if (g_dlg) g_dlg->showCapture = false;
    Accelerator_FillEdit(d, false, 0);
}

// Shows either the given command or, when explicitIndex is false, the selected one. It writes the
// information text and resets the buttons, so callers that want another message or state set it
// afterwards.
void Accelerator_FillEdit(HWND d, bool explicitIndex, int index) {
    const int i = explicitIndex ? index : Accelerator_CurSel(d);
    ControlRef keys = ctl(d, "KEYS");
    if (!validIndex(i)) {
        if (keys) plat::SetControlText(keys, "");
        setInfo(d, "");
        setPhrase(d, "");
        for (const char* s : {"KCRT", "KMOD", "KDEL", "SCRT", "SDEL", "VCRT", "VDEL"}) enable(d, s, false);
        return;
    }
    const ACCELERATOR& a = pAccel[i];
    const bool bound = a.iKeyCap != 0 || a.iVirtualKey != -1;
    if (keys) plat::SetControlText(keys, keyText(a));
    // No new key has been typed for this command yet, so there is nothing to assign;
    // Accelerator_OnKey enables one of the two.
    enable(d, "KCRT", false);
    enable(d, "KMOD", false);
    enable(d, "KDEL", bound);
    setInfo(d, bound ? LS(115) : "");
    enable(d, "SCRT", true);
    enable(d, "SDEL", true);
    // Without speech the phrase controls were disabled when the dialog opened, and skipping them
    // here keeps them so.
    if (speechAvailable()) {
        setPhrase(d, a.szVoice);
        if (a.szVoice[0]) Speech_SpeakString(a.szVoice);
        enable(d, "VDEL", a.szVoice[0] != 0);
        enable(d, "VCRT", false);
    }
    Accelerator_RedrawStroke(d, explicitIndex, index);
    Accelerator_DrawFunctionIcon(d, i, 0, true);
}

void Accelerator_RedrawStroke(HWND d, bool, int) {
    redrawPane(d);
}

// Shows where else the command can be found: its toolbar button and its menu. Both controls are
// hidden first and come back only if a match is found.
void Accelerator_DrawFunctionIcon(HWND d, int index, int menuItem, bool explicitIndex) {
    const int i = explicitIndex ? index : Accelerator_CurSel(d);
    ControlRef icon = ctl(d, "UICN"), menu = ctl(d, "UMNU");
    if (icon) plat::ShowControl(icon, false);
    if (menu) plat::ShowControl(menu, false);
    if (g_dlg) g_dlg->hasButton = false;
    if (!validIndex(i)) return;
    const int32_t id = pFunc[i].iId;
    for (int s = 0; s < iNbButton && g_dlg; ++s) {
        const TBButton b = XToolBar_StockButton(s);
        if (b.iIcon <= 0) continue;
        // A stock button can carry up to five commands, one plain and one for each modifier. A
        // match on any of them shows the button, and the first button found wins.
        if (b.iIdm != id && b.iIdmShift != id && b.iIdmOption != id && b.iIdmCommand != id && b.iIdmControl != id)
            continue;
        g_dlg->button = b;
        g_dlg->button.uState = 0;
        g_dlg->hasButton = true;
        if (icon) {
            plat::ShowControl(icon, true);
            plat::InvalidateControl(icon);
        }
        break;
    }
    // The menu that holds the command, shown disabled with the command's item chosen.
    plat::Menu* m = nullptr;
    int item = -1;
    if (menu && Accelerator_FindMenuItem(id, &m, &item)) {
        plat::EnableControl(menu, true);
        plat::RemovePopupItems(menu, 0, -1);
        const int n = plat::MenuItemCount(m);
        for (int k = 0; k < n; ++k) {
            const std::string title = plat::MenuItemShownTitle(m, k);
            // An item without a title still gets an entry, so positions in the popup match those
            // in the menu and the item index found above selects the right line.
            plat::AddPopupItem(menu, title.empty() ? "-" : title);
        }
        // A menuItem above 0 overrides the item that was found; 0 means use the found one.
        ComboBox_SetCurSel(menu, menuItem > 0 ? menuItem : item);
        plat::EnableControl(menu, false);
        plat::ShowControl(menu, true);
    }
}

// ---- Keys and gestures.

void Accelerator_OnKey(HWND d, int32_t virtualKey, uint32_t character, uint32_t modifiers) {
    const int32_t cap = Accelerator_KeyCapOf(character);
    bool plain = false;
    const int taken = Accelerator_IsAnAccelerator(virtualKey, cap, modifiers, &plain);
    if (taken >= 0) {
        Accelerator_SetCurSel(d, taken);
        setInfo(d, LS(115));
        return;
    }
    LasAcc.iKeyCap = cap;
    LasAcc.iVirtualKey = virtualKey;
    // Replaces just the four modifier bits. Command with shift, event bits 0x300, gives 8 + 1 = 9.
    LasAcc.uFlags = (LasAcc.uFlags & ~0xFu) | Accelerator_ModifiersToFlags(modifiers);
    if (ControlRef keys = ctl(d, "KEYS")) plat::SetControlText(keys, keyText(LasAcc));
    const int i = Accelerator_CurSel(d);
    const bool bound = validIndex(i) && (pAccel[i].iKeyCap != 0 || pAccel[i].iVirtualKey != -1);
    // Create is offered for a command without a key and modify for one that has a key; with no
    // selection both stay off.
    enable(d, "KCRT", validIndex(i) && !bound);
    enable(d, "KDEL", bound);
    enable(d, "KMOD", bound);
    // When the rule is broken, the check has already written its own information text, so the
    // usual one must not overwrite it.
    if (!Accelerator_BreaksTheDynamicMenuRule(d, LasAcc, i, true)) setInfo(d, LS(116));
}

STROKE* Accelerator_CapturedStroke() { return &stroke; }

// Called when the button is released. Up to two points count as a click; a longer gesture is
// encoded, shown and, if SSRC is checked, looked up among the commands.
void Accelerator_OnStrokeEnd(HWND d) {
    bStroke = false;
    if (stroke.iNbPoint <= 2) {
        // A click: nothing is kept, the selected command's gesture replays.
        Stroke_Delete(&stroke);
        if (g_dlg) g_dlg->showCapture = false;
        replayStroke(d);
        return;
    }
    // The codes must exist before the search below and before SCRT moves the gesture into the
    // table.
    Stroke_CalculFreeman(&stroke);
    redrawPane(d);
    ControlRef test = ctl(d, "SSRC");
    if (!test || Button_GetCheckCtl(test) != 1) return;
    ControlRef slider = ctl(d, "STOL");
    // Goes in as the tolerance, the slider value over 100 so that 35 becomes 0.35, and is read
    // after the search as the result's distance.
    float threshold = float(slider ? plat::GetControlValue(slider) : 0) * 0.01f;
    int64_t micros = 0;
    const int found = Stroke_FindNearest(&stroke, &threshold, &micros);
    char text[64];
    // With 2500 microseconds and a distance of 0.25 the text reads "2.5 ms - 75.00 %".
    std::snprintf(text, sizeof text, "%.1f ms - %.2f %c", double(micros) / 1000.0, 100.0 * (1.0 - threshold), '%');
    if (ControlRef t = ctl(d, "SDST")) Static_SetTextCtrl(t, text);
    if (found >= 0) {
        Accelerator_SetCurSel(d, found);
        // Accelerator_SetCurSel has just cleared this flag and drawn the command's own gesture, so
        // it is set again here and the pane is redrawn at the end.
        if (g_dlg) g_dlg->showCapture = true;  // the drawn gesture stays in view
        setInfo(d, LS(117));
    } else {
        setInfo(d, LS(118));
    }
    redrawPane(d);
}

// Carries out a control's action, named by its four-character signature. It is reached from
// control hits, deferred notifications and the Escape key, so a branch cannot rely on its button
// being enabled and checks the selection itself.
void Accelerator_OnCommand(HWND d, uint32_t signature) {
    const std::string s = plat::FourCCText(signature);
    const int i = Accelerator_CurSel(d);
    const bool selected = validIndex(i);
    if (s == "KEYS") {
        if (ControlRef k = ctl(d, "KEYS")) plat::SetKeyboardFocus(d, k);
    } else if (s == "CATE") {
        Accelerator_FillListBox(d, false);
        if (g_dlg) g_dlg->showCapture = false;
        Accelerator_FillEdit(d, false, 0);
    } else if (s == "ACCL") {
        if (g_dlg) g_dlg->showCapture = false;
        Accelerator_FillEdit(d, false, 0);
    } else if (s == "KCRT" || s == "KMOD") {
        if (!selected) return;
        ACCELERATOR& a = pAccel[i];
        a.iKeyCap = LasAcc.iKeyCap;
        a.iVirtualKey = LasAcc.iVirtualKey;
        // Takes the four modifier bits from the typed key and drops ACC_CLEARED, because the
        // command has a key again: 0x103 with typed flags 8 becomes 8.
        a.uFlags = (a.uFlags & ~(0xFu | ACC_CLEARED)) | (LasAcc.uFlags & 0xFu);
        Accelerator_BreaksTheDynamicMenuRule(d, a, i, false);
        Accelerator_FillListBox(d, true);
        Accelerator_SetCurSel(d, i);
        // The refresh above wrote its text for a bound command and set the buttons, so the final
        // state has to be set after it.
        setInfo(d, "");
        enable(d, "KCRT", false);
        enable(d, "KMOD", false);
        enable(d, "KDEL", true);
    } else if (s == "KDEL") {
        if (!selected) return;
        pAccel[i].iKeyCap = 0;
        pAccel[i].iVirtualKey = -1;
        // Clears the modifiers and records that the user removed the key, so that 9 becomes 0x100;
        // the remaining bits are kept.
        pAccel[i].uFlags = (pAccel[i].uFlags & ~0xFu) | ACC_CLEARED;
        Accelerator_FillListBox(d, true);
        Accelerator_FillEdit(d, false, 0);
        setInfo(d, "");
    } else if (s == "KLIS") {
        Accelerator_List();
    } else if (s == "KSAV") {
        Accelerator_Save();
    } else if (s == "KLOD") {
        // False means cancelled or refused, with the table unchanged, so the list needs no refill.
        if (Accelerator_Load()) {
            Accelerator_FillListBox(d, false);
            Accelerator_FillEdit(d, false, 0);
        }
        Accelerator_RedrawStroke(d, false, 0);
    } else if (s == "SCRT") {
        if (stroke.iNbPoint < 2) {
            Sound(1);
            return;
        }
        if (!selected) return;
        // The old arrays are freed before the pointers are overwritten; the capture is then reset
        // so that its later deletion does not free what the record now owns.
        Stroke_Delete(&pAccel[i].stroke);
        pAccel[i].stroke = stroke;  // the arrays move into the record
        stroke = STROKE{};
        if (g_dlg) g_dlg->showCapture = false;
        Accelerator_FillListBox(d, true);
        redrawPane(d);
    } else if (s == "SDEL") {
        if (!selected) return;
        if (pAccel[i].stroke.iNbPoint <= 0) {
            Sound(1);
            return;
        }
        Stroke_Delete(&pAccel[i].stroke);
        if (g_dlg) g_dlg->showCapture = false;
        redrawPane(d);
    } else if (s == "SSRC") {
        const bool on = Button_GetCheckCtl(ctl(d, "SSRC")) == 1;
        for (const char* c : {"STOL", "STA1", "STA2", "STA3", "STA4"}) enable(d, c, on);
    } else if (s == "STOL") {
        // Takes effect at once for later matching: a slider at 40 gives 0.4.
        if (ControlRef c = ctl(d, "STOL")) flStrokeDiscriminant = float(plat::GetControlValue(c)) * 0.01f;
    } else if (s == "VCRT") {
        if (!selected || !speechAvailable()) return;
        // Zeroed and one byte larger than the length asked for, so at most 51 characters and a
        // terminator fit szVoice, which is also 52 bytes.
        char phrase[52] = {};
        if (ControlRef v = ctl(d, "VSTR")) Edit_GetTextCtl(v, phrase, 51);
        if (!phrase[0]) {
            Sound(1);
            return;
        }
        // A phrase says one command only.
        for (int k = 0; k < iNbFunc; ++k)
            if (pFunc[k].iClass != 100 && strcasecmp(pAccel[k].szVoice, phrase) == 0) {
                Accelerator_SetCurSel(d, k);
                setInfo(d, LS(115));
                Sound(1);
                Speech_SpeakString(" This command is already defined !");
                return;
            }
        std::memset(pAccel[i].szVoice, 0, sizeof pAccel[i].szVoice);
        std::memcpy(pAccel[i].szVoice, phrase, std::strlen(phrase));
        // The recogniser works from its own model, so a changed phrase counts only after a
        // rebuild.
        Speech_RebuildLanguageModel(&theSpeechInfo);
        Speech_SpeakString(phrase);
        enable(d, "VCRT", false);
        enable(d, "VDEL", true);
    } else if (s == "VDEL") {
        if (!selected || !speechAvailable()) return;
        std::memset(pAccel[i].szVoice, 0, sizeof pAccel[i].szVoice);
        Accelerator_FillEdit(d, false, 0);
        Speech_RebuildLanguageModel(&theSpeechInfo);
    } else if (s == "VICN") {
        char phrase[256] = {};
        if (ControlRef v = ctl(d, "VSTR")) Edit_GetTextCtl(v, phrase, sizeof phrase);
        // Speaks what stands in the field, whether or not it has been stored.
        Speech_SpeakString(phrase);
    } else if (s == "VVOI") {
        if (!speechAvailable()) return;
        bSpeechReconON = bSpeechReconON ? 0 : 1;
        if (bSpeechReconON) {
            if (Speech_StartSpeechRecognition(&theSpeechInfo) != 0) {
                // A start that fails switches the flag back, so the check box and VICN below show
                // the real state.
                bSpeechReconON = 0;
                Sound(1);
            }
        } else {
            Speech_StopSpeechRecognition(&theSpeechInfo);
        }
        Button_SetCheckCtl(ctl(d, "VVOI"), bSpeechReconON ? 1 : 0);
        enable(d, "VICN", bSpeechReconON != 0);
    } else if (s == "OK__") {
        Accelerator_FreeCopy(pAccelSav);
        pAccelSav = nullptr;
        Stroke_Delete(&stroke);
        // Menus show the keys beside their items, so they take over the new bindings once the
        // edits are final.
        INTF_SetAcceleratorsInAllMenus();
        UTIL_EndModalDialog(d, 1);
    } else if (s == "Canc") {
        // The edited table is freed before the saved copy takes its place. pAccelSav is then
        // nulled, since the clean-up after the modal loop would otherwise free the table now in
        // use.
        Accelerator_FreeTable();
        pAccel = pAccelSav;
        pAccelSav = nullptr;
        if (pCtrl) pCtrl->ppAccel = &pAccel;
        Stroke_Delete(&stroke);
        // The phrases as they were before the dialog.
        Speech_RebuildLanguageModel(&theSpeechInfo);
        UTIL_EndModalDialog(d, 2);
    }
}

// ---- Routing while the dialog is open.

bool Accelerator_TakeMenuCommand(int32_t id) {
    if (!hwndAccTb) return false;
    ForwardMessage(hwndAccTb, kEventClassNTFY, kNTFY_Notify, uint32_t(id), 0, 0);
    return true;
}

bool Accelerator_TakeToolBarClick(int32_t id, uint32_t modifiers, bool leftButton) {
    if (!hwndAccTb) return false;
    ForwardMessage(hwndAccTb, kEventClassNTFY, kNTFY_ToolBarClick, uint32_t(id), modifiers, leftButton ? 1u : 0u);
    return true;
}

// ---- The dialog.

int Accelerator_DialogMain() {
    if (hwndAccTb || !pAccel || !pFunc) {
        Sound(1);
        return 0;
    }
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Accelerators", "Accelerators", &w)) {
        Sound(1);
        return 0;
    }
    AccDialog state;
    state.w = w;
    g_dlg = &state;
    plat::DeliverInputOfInterfaceWindow(w);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::GetWindowEventTarget(w),
        {{plat::kEventClassControl, plat::kEventControlHit},
         {plat::kEventClassKeyboard, plat::kEventRawKeyDown},
         {plat::kEventClassKeyboard, plat::kEventRawKeyRepeat},
         {plat::kEventClassMouse, plat::kEventMouseMoved},
         {kEventClassNTFY, kNTFY_ToolBarClick},
         {kEventClassNTFY, kNTFY_Notify},
         {kEventClassNTFY, kNTFY_Deferred}},
        accHandler, nullptr);
    if (ControlRef p = ctl(w, "SPAN")) plat::SetUserPaneProcs(p, paintStrokePane, strokePaneMouse, nullptr);
    if (ControlRef p = ctl(w, "UICN")) plat::SetUserPaneProcs(p, paintIcon, nullptr, nullptr);
    // The table as it is now, for Cancel.
    Accelerator_FreeCopy(pAccelSav);
    // Must be taken before the modal loop starts, because the buttons edit pAccel directly.
    pAccelSav = Accelerator_CopyTable(pAccel);
    Stroke_Delete(&stroke);
    LasAcc = ACCELERATOR{};
    // The private toolbar record of the icon pane.
    state.bar.iNbButton = 1;
    state.bar.pButton = &state.button;
    // The record stands for no real toolbar; it only gives XToolBar_DrawButton a button size and
    // icon mode.
    state.bar.iPlaced = -1;
    state.bar.iButtonWidth = BTN_X_INC + 23;
    state.bar.iButtonHeight = BTN_Y_INC + 23;
    if (pCtrl) state.bar.bIconMode = pCtrl->bIconStock;
    fillClasses(w);
    Accelerator_FillListBox(w, false);
    if (ControlRef k = ctl(w, "KEYS")) {
        plat::SetControlReadOnly(k, false);
        plat::SetKeyboardFocus(w, k);
    }
    // Adding a half rounds to the nearest step, so 0.29 gives 29 even if the product falls just
    // below it.
    if (ControlRef s = ctl(w, "STOL")) plat::SetControlValue(s, int32_t(flStrokeDiscriminant * 100 + 0.5f));
    // Gesture search starts switched off; the SSRC branch enables these when its box is checked.
    for (const char* c : {"STOL", "STA1", "STA2", "STA3", "STA4"}) enable(w, c, false);
    if (pCtrl) {
        // Tooltips are forced on while the dialog is open, and the user's setting is kept here to
        // be put back at the end.
        ShowToolTipSav = pCtrl->bToolTip;
        pCtrl->bToolTip = 1;
    }
    Button_SetCheckCtl(ctl(w, "VVOI"), bSpeechReconON ? 1 : 0);
    if (!speechAvailable()) {
        // Why, whole, on a line of its own under the phrase field (which the sentence would overflow).
        if (ControlRef why = ctl(w, "VWHY")) Static_SetTextCtrl(why, speechUnavailableText().c_str());
        setPhrase(w, "");
        Speech_SpeakString(LS(122));
        for (const char* c : {"VVOI", "VSTR", "VCRT", "VDEL", "VICN"}) enable(w, c, false);
    } else {
        enable(w, "VICN", bSpeechReconON != 0);
    }
    Accelerator_FillEdit(w, false, 0);
    // Set only after the fields are filled, so a command routed to the dialog finds the lists
    // ready.
    hwndAccTb = w;
    // The key field has the keyboard focus once the dialog is shown.
    ForwardMessage(w, kEventClassNTFY, kNTFY_Deferred, sig("KEYS"), 0, 0);
    const uint8_t minimise = bMinimizeIfInactive;
    // Switched off for the modal loop alone; the previous value is restored as soon as it returns.
    bMinimizeIfInactive = 0;
    const int result = UTIL_ShowModalDialog(w, false);
    bMinimizeIfInactive = minimise;
    (void)result;
    // A dialog ended without its buttons (no display) keeps the table as it is.
    Accelerator_FreeCopy(pAccelSav);
    pAccelSav = nullptr;
    Stroke_Delete(&stroke);
    bStroke = false;
    hwndAccTb = nullptr;
    // The handler and the pane procedures go before g_dlg is nulled and the window closed, so they
    // do not run on a state that is about to disappear.
    plat::RemoveEventHandler(h);
    if (ControlRef p = ctl(w, "SPAN")) plat::SetUserPaneProcs(p, nullptr, nullptr, nullptr);
    if (ControlRef p = ctl(w, "UICN")) plat::SetUserPaneProcs(p, nullptr, nullptr, nullptr);
    if (state.layer) plat::DisposeWindow(state.layer);
    g_dlg = nullptr;
    UTIL_CloseModalDialog(w, false);
    if (pCtrl) pCtrl->bToolTip = ShowToolTipSav;
    XToolBar_AllRedraw();
    return 0;
}

// ---- Accelerator files through the panels.

namespace {

// A file panel over the modal state: the chosen path, empty when cancelled.
std::string choosePath(bool save, int prompt, const char* kind, const char* extension, const std::string& name) {
    plat::FileDialogSpec spec;
    spec.save = save;
    spec.prompt = UTIL_MacRomanToUtf8(LS(prompt));
    spec.kinds.push_back({kind, {extension}});
    spec.proposedName = name;
    FSRef folder;
    if (FILE_GetVornikSupportFolderRef(&folder)) spec.directory = folder.path;
    // Brackets the panel: the call with 1 must be matched by the one with 0 on the way out,
    // whether or not a file was chosen.
    CommonDialog_DialogBox(1);
    const plat::FileDialogResult r = plat::RunFileDialog(spec);
    CommonDialog_DialogBox(0);
    return r.accepted ? r.path : std::string();
}

}  // namespace

bool Accelerator_Save() {
    char user[256] = "";
    UTIL_GetUserName(user);
    std::string name = UTIL_MacRomanToUtf8(user);
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    while (!name.empty() && name[0] == '.') name.erase(0, 1);
    if (name.empty()) name = "Accelerators";
    const std::string path = choosePath(true, 119, "Accelerators", "acc", name + ".acc");
    return !path.empty() && Accelerator_WriteFile(path);
}

bool Accelerator_Load() {
    const std::string path = choosePath(false, 120, "Accelerators", "acc", "");
    // An empty path means the panel was cancelled, and the table is not touched; the result then
    // tells Accelerator_OnCommand to leave the list as it is.
    return !path.empty() && Accelerator_ReadFile(path);
}

bool Accelerator_List() {
    const std::string path = choosePath(true, 121, "Text", "txt", "Accelerators.txt");
    return !path.empty() && Accelerator_ListTable(path);
}
