// The layer combinations editor: a modeless window over the live combinations (the layer window follows every
// change at once), with a copy taken at opening that Cancel puts back. A padlock guards the editing buttons:
// locked, the user can only browse and show combinations.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "managers/combination.h"
#include "managers/layerdlg.h"
#include "managers/layermenu.h"
#include "managers/layerwin.h"
#include "model/layer.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "documents/filecmds.h"
#include "windowing/dialog.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"
#include "windowing/window.h"

namespace {

// Filled once the list has been checked at opening; close either drops it or assigns it back
// whole, so cancelling undoes every kind of edit at once.
std::vector<COMBINAISON> g_copy;  // the combinations at opening
// Kept parallel to the menu: entry i of LLst stands for g_menuLayers[i]. Text and number must be
// added together, or ADDL would add another layer than the one chosen.
std::vector<int> g_menuLayers;    // the layer numbers of the LLst entries
plat::HandlerRef g_handler = nullptr;

ControlRef ctl(const char (&sig)[5]) { return GrabCRef(hwndGroupEditor, plat::FourCCFromText(sig), 0); }

// The check value 1 of Cad3 is the open padlock; any other value counts as locked.
bool unlocked() { return Button_GetCheckCtl(ctl("Cad3")) == 1; }

// The selected combination's index, -1 for none.
int selected() {
    // The selection lives in the list control alone. Its row number serves directly as an index
    // into pCombinaison, so the rows must stay in vector order, and a row past the end of the
    // vector counts as no selection.
    const std::vector<int> rows = plat::ListSelectedRows(ctl("CGrp"));
    if (rows.empty() || rows.front() >= int(pCombinaison.size())) return -1;
    return rows.front();
}

// Rebuilds CLay for the combination selected in CGrp, or leaves it empty when none is. Rows keep
// the order of the stored layer list, because ADDL and DELL use a row number as a position in that
// list.
void fillLayers() {
    ControlRef list = ctl("CLay");
    while (plat::ListRowCount(list) > 0) plat::ListDeleteRow(list, 0);
    const int a = selected();
    if (a < 0) return;
    for (int n : pCombinaison[size_t(a)].layers) {
        char number[16];
        // Layer 7 gives "(0007)-" before its name; the widest int still fits the 16 bytes.
        std::snprintf(number, sizeof number, "(%.4d)-", n);
        plat::ListInsertRow(list, -1, {number + LAY_NameUtf8(LAY_GetPtr(n))});
    }
}

// Rebuilds both lists after any change to pCombinaison. A select outside the vector, such as -1,
// leaves nothing selected. The row must be selected before fillLayers runs, since that reads the
// selection back from the control.
void fillCombinations(int select) {
    ControlRef list = ctl("CGrp");
    while (plat::ListRowCount(list) > 0) plat::ListDeleteRow(list, 0);
    for (const COMBINAISON& c : pCombinaison) plat::ListInsertRow(list, -1, {Combinaison_NameUtf8(c)});
    if (select >= 0 && select < int(pCombinaison.size())) plat::ListSetRowSelected(list, select, true);
    fillLayers();
}

void enableButtons() {
    const bool sel = selected() >= 0, open = unlocked();
    Control_SetState(ctl("DELE"), open && sel);
    // These four depend on the selection alone, whatever the padlock says.
    for (const char* s : {"CAct", "CCum", "CRem", "SRT1"}) Control_SetState(GrabCRef(hwndGroupEditor, plat::FourCCFromText(s), 0), sel);
    Control_SetState(ctl("ADDE"), open);
    Control_SetState(ctl("ADDL"), open && sel);
    Control_SetState(ctl("DELL"), open && sel);
    Control_SetState(ctl("SORT"), open);
}

void fillLayerMenu() {
    ControlRef menu = ctl("LLst");
    ComboBox_PurgeMenu(menu, -1, 0);
    g_menuLayers.clear();
    // The bounds are positions in pLayer, not layer numbers; the number stored comes from iNum.
    // Locked layers are left out, so they can't be added from this menu.
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        const LAYER* l = pLayer[s];
        if (l->wFlags & (LAYER_LOCKED | LAYER_TEMPLOCKED)) continue;
        ComboBox_AddText(menu, LAY_MenuItemText(l));
        g_menuLayers.push_back(l->iNum);
    }
    if (!g_menuLayers.empty()) ComboBox_SetCurSel(menu, 0);
}

void redrawLayers() {
    if (hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, RDW_INVALIDATE);
}

// A new combination of the visible layers (the current one first), its icon in the row of stacks.
void addNew() {
    COMBINAISON c = Combinaison_New();
    std::snprintf(c.name, sizeof c.name, "New Group");
    // The current layer goes in without a test of its visibility. Its place matters:
    // Combinaison_Show makes the first layer of the list current, so showing the group later
    // brings this layer back as current.
    if (pLayerCur && LAY_GetPos(pLayerCur) >= iFirstLayer) c.layers.push_back(pLayerCur->iNum);
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        const LAYER* l = pLayer[s];
        if (l != pLayerCur && (l->wFlags & LAYER_VISIBLE) && !(l->wFlags & LAYER_ICONHIDDEN)) c.layers.push_back(l->iNum);
    }
    c.scope = iLayerAction;
    // Each stack is 30 further right than the one before: with three combinations already there,
    // the fourth gets 30 * 3 + 30 = 120. The row's height is copied from the first combination.
    c.iconX = int16_t(30 * int(pCombinaison.size()) + 30);
    c.iconY = pCombinaison.empty() ? int16_t(0) : pCombinaison.front().iconY;
    c.state = COMBI_SHOWN;
    Combinaison_Add(c);
    redrawLayers();
    fillCombinations(int(pCombinaison.size()) - 1);
}

// Runs from the timer set by close. The window comes as the timer's data because hwndGroupEditor
// is already null by then.
void closeLater(plat::TimerRef, void* window) {
    HWND w = static_cast<HWND>(window);
    plat::HideWindow(w);
    DialogItems_Forget(w);
    plat::DisposeWindow(w);
}

// Common end of OK, Cancel and the close box. Keeping marks the document as changed, since the
// edits are already in pCombinaison. The restore must come before g_copy is cleared, and the
// handle is saved in w before the global is reset. A second call finds no window and does nothing.
void close(bool keep) {
    HWND w = hwndGroupEditor;
    if (!w) return;
    if (keep) File_FileNeedSave(1);
    else pCombinaison = g_copy;
    g_copy.clear();
    if (g_handler) plat::RemoveEventHandler(g_handler);
    g_handler = nullptr;
    hwndGroupEditor = nullptr;
    bQuitForbidden = 0;
    redrawLayers();
    XToolBar_AllRedraw();
    plat::InstallTimer(0, 0, closeLater, w);  // not disposed inside its own event
}

// Handles the control hits and the close event of the window. The edit branches test the padlock
// and the selection again instead of relying on the state of the buttons. Those that change a list
// refill the rows, and enableButtons then brings the buttons in line with the new selection.
plat::OSStatus editorHandler(plat::HandlerCall*, plat::Event& e, void*) {
    if (!hwndGroupEditor) return plat::eventNotHandledErr;
    // The close box cancels, as the Cancel button does: otherwise the hidden editor would keep the layer commands
    // and Quit refused.
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowClose) {
        close(false);
        return plat::noErr;
    }
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature, 0);
    const int a = selected();
    auto is = [sig](const char (&s)[5]) { return sig == plat::FourCCFromText(s); };
    if (is("OK__")) {
        close(true);
        // Returns at once: the common end of the function would look up controls in a window
        // handle that is now null.
        return plat::noErr;
    }
    if (is("Canc")) {
        close(false);
        return plat::noErr;
    }
    if (is("Cad3") || is("CGrp")) {
        if (is("CGrp")) fillLayers();
    } else if (is("ADDE") && unlocked()) {
        addNew();
    } else if (is("DELE") && unlocked() && a >= 0) {
        Combinaison_Delete(a);
        // The selection moves to the combination above; deleting the first one leaves none
        // selected.
        fillCombinations(a >= 1 ? a - 1 : -1);
    } else if (is("ADDL") && unlocked()) {
        const int item = ComboBox_GetCurSel(ctl("LLst"));
        if (a < 0 || item < 0 || item >= int(g_menuLayers.size())) {
            Sound(1);
        } else {
            const std::vector<int> rows = plat::ListSelectedRows(ctl("CLay"));
            // With a row selected in CLay the new layer goes in before that row, otherwise at the
            // end.
            Combinaison_AddLayer(&pCombinaison[size_t(a)], g_menuLayers[size_t(item)], rows.empty() ? -1 : rows.front());
            fillLayers();
            redrawLayers();
        }
    } else if (is("DELL") && unlocked() && a >= 0) {
        std::vector<int> rows = plat::ListSelectedRows(ctl("CLay"));
        // Erasing from the highest row down keeps the remaining row numbers valid: for rows 1 and
        // 3, erasing 1 first would move the old row 3 to 2.
        std::sort(rows.rbegin(), rows.rend());
        std::vector<int>& list = pCombinaison[size_t(a)].layers;
        for (int r : rows)
            if (r >= 0 && r < int(list.size())) list.erase(list.begin() + r);
        fillLayers();
    } else if (is("CAct") && a >= 0) {
        Combinaison_Show(a, true);
        // Showing a combination whose layers are all gone removes it, so the old index may lie
        // past the end. With three combinations and a = 2, a removal leaves two and the selection
        // becomes 1; an empty list gives -1.
        fillCombinations(std::min(a, int(pCombinaison.size()) - 1));
    } else if ((is("CCum") || is("CRem")) && a >= 0) {
        Combinaison_SetStackVisibility(a, is("CCum"));
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 5);
        fillCombinations(std::min(a, int(pCombinaison.size()) - 1));
    } else if (is("SORT") && unlocked()) {
        Combinaison_QuickSortCombin(pCombinaison, 0, int(pCombinaison.size()) - 1);
        // Sorting moves the combinations to other indexes, so the old selection is dropped.
        fillCombinations(-1);
    } else if (is("SRT1") && a >= 0) {
        std::vector<int>& list = pCombinaison[size_t(a)].layers;
        // Item 0 of Crit sorts by name, another item by number.
        Combinaison_QuickSortLayerList(list, 0, int(list.size()) - 1, ComboBox_GetCurSel(ctl("Crit")) != 0);
        fillLayers();
    } else {
        return plat::eventNotHandledErr;
    }
    enableButtons();
    return plat::noErr;
}

}  // namespace

void Combinaison_DialogMain() {
    if (hwndGroupEditor) {
        Sound(2);
        UTIL_ShakeWindow(hwndGroupEditor);
        return;
    }
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_LayerCombin", "LayerGroups", &w)) return;
    hwndGroupEditor = w;
    // Must precede the copy and the filling of the lists: it removes numbers without a layer and
    // combinations left empty, so Cancel puts back the checked list.
    Combinaison_CheckAll();
    Button_SetCheckCtl(ctl("Cad3"), 0);  // locked at each opening
    g_copy = pCombinaison;
    fillLayerMenu();
    fillCombinations(pCombinaison.empty() ? -1 : 0);
    enableButtons();
    g_handler = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                          {{plat::kEventClassControl, plat::kEventControlHit},
                                           {plat::kEventClassWindow, plat::kEventWindowClose}},
                                          editorHandler, w);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    ShowWindowWithFade(w);
    // Stays set while the editor is open; close sets it back to 0.
    bQuitForbidden = 1;
}
