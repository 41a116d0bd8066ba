/*
 * Runs the layer browser window: a list with one row per user layer, the buttons that act on its
 * selected rows, and a menu of layer combinations. Rows are identified by layer number plus one,
 * and two more rows follow the highest: a separator and a line of totals. populate rebuilds the
 * rows and sets g_highest, on which the cell texts, the sort order and layerOfRow rely, so it must
 * run whenever layer numbers change, while refresh is enough when only properties do. Button hits
 * arrive through browserHandler, double clicks and edits through the procedures given to the list,
 * and changes made elsewhere through Info_UpdateFromExternalCommand. Info_DialogMain opens the
 * window or, if it is open, closes it through Info_Off, which puts off the disposal to a timer.
 */
#include "managers/layerbrowser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/scene.h"
#include "documents/filecmds.h"
#include "drawing/drawwin.h"
#include "drawing/linetype.h"
#include "exchange/ifccatalog.h"
#include "managers/combination.h"
#include "managers/layerdlg.h"
#include "managers/layerpreview.h"
#include "managers/layerwin.h"
#include "managers/objectmanager.h"
#include "modelling/curve.h"
#include "panels/palette.h"
#include "platform/databrowser.h"
#include "platform/frames.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "model/heap.h"
#include "platform/system.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/undo.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/fastdialogs.h"
#include "windowing/fold.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/tooltips.h"
#include "windowing/window.h"

HWND hWndInspectorDialog = nullptr;
CGRect rInspectorSize;  // the whole window's frame while it is narrowed

namespace {

constexpr int kCommandLayerStyle = 513, kCommandFit = 318;

// Set by populate through Info_RowIds. Identifiers above it are the separator (g_highest + 1) and
// the totals (g_highest + 2), which have no layer.
uint32_t g_highest = 0;     // the last layer row's identifier
// A count, not a flag: each call of Info_UpdateFromExternalCommand uses up one and does nothing
// else. It is raised where the browser brings its own list up to date.
int g_dontRedraw = 0;       // updates to swallow
plat::HandlerRef g_handler = nullptr;

// The two buttons whose titles tell what they do while the Option key is held.
struct OPTIONTITLE {
    char sig[5];
    int optionText;
    std::string plain;
    bool shownOption = false;
};
OPTIONTITLE g_optionTitles[] = {{"LUgp", 836, {}}, {"LDec", 837, {}}};
plat::TimerRef g_optionTimer = nullptr;

// Stands in the condition of the loops over pLayer, so that they end at once when the table is
// missing or holds no user layer.
bool userLayers() { return pLayer && iLastLayer >= iFirstLayer; }

// Row 5 is the layer numbered 4. Row 0, the separator and the totals give null, so callers must
// test the result even for a row that is really selected.
LAYER* layerOfRow(uint32_t row) { return row >= 1 && row <= g_highest ? LAY_GetPtr(int(row) - 1) : nullptr; }

// Needs hWndInspectorDialog to be set already, since the control is looked up in that window by
// its four-letter signature.
ControlRef ctl(const char (&sig)[5]) { return GrabCRef(hWndInspectorDialog, plat::FourCC(sig), 0); }

// Without its blanks at both ends, cut to `limit` bytes.
std::string trimmed(const std::string& text, size_t limit = 39) {
    // The text is first cut to 255 bytes, then stripped, then cut to the limit. For "  Wall  " a
    // is 2 and b is 5, so 4 bytes are kept from position 2; a text of blanks only gives an empty
    // string.
    std::string t = text.substr(0, 255);
    const size_t a = t.find_first_not_of(" \t"), b = t.find_last_not_of(" \t");
    t = a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
    return t.substr(0, limit);
}

// The order of the six entries is shared with countsText and with the sort by contents: nodes,
// vectors, curves, facets, objects, cotations.
void counts(const LAYER* l, int* n) {
    n[0] = l->iNbNode, n[1] = l->iNbVector, n[2] = Curve_GetCurveCount(l), n[3] = l->iNbFacet;
    n[4] = l->iNbObject, n[5] = l->iNbCotation;
}

std::string countsText(const int* n) {
    // Large enough for any values: six numbers of at most 10 digits, 12 characters of labels and 5
    // blanks make 77 bytes.
    char t[160];
    std::snprintf(t, sizeof t, "N:%u V:%u C:%u F:%u O:%u D:%u", unsigned(n[0]), unsigned(n[1]), unsigned(n[2]),
                  unsigned(n[3]), unsigned(n[4]), unsigned(n[5]));
    return t;
}

void redrawDrawing() {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
}
void redrawLayerWindow(uint32_t flags = 14) {
    if (hwndLayer) RedrawWindow(hwndLayer, nullptr, 0, flags);
}

// The preview window, when there is one, shows that layer (the current one by default).
void previewLayer(LAYER* l = nullptr) {
    if (!hWndDisplayLayer) return;
    if (!l) l = pLayerCur;
    // A layer below the user range is not prepared for display; the preview is then only updated.
    if (l && LAY_GetPos(l) >= iFirstLayer) DisplayLayer_WindowPrepare(l, hWndDisplayLayer);
    else DisplayLayer_WindowUpdate(hWndDisplayLayer);
}

// ---- The window.

plat::Control* list() { return hWndInspectorDialog ? ctl("SPCT") : nullptr; }

// Rebuilds the rows from the layer table. The sort column and direction are read before the rows
// are removed and applied again at the end, so the user's order survives.
void populate() {
    plat::Control* c = list();
    if (!c) return;
    uint32_t sortColumn = 0;
    bool ascending = true;
    sortColumn = plat::DataBrowserSortColumn(c, &ascending);
    plat::DataBrowserRemoveAll(c);
    // Info_RowIds runs once, before the first item is added, so g_highest is already right when
    // the list asks for cell texts or compares rows.
    for (uint32_t id : Info_RowIds(&g_highest)) plat::DataBrowserAddItem(c, 0, id);
    if (sortColumn) plat::DataBrowserSortBy(c, sortColumn, ascending);
}

void revealCurrent() {
    // Does nothing when the current layer lies below the user range, as it then has no row.
    if (plat::Control* c = list(); c && pLayerCur && LAY_GetPos(pLayerCur) >= iFirstLayer)
        plat::DataBrowserReveal(c, uint32_t(pLayerCur->iNum) + 1, false);
}

// Has the existing rows shown anew without touching their identifiers; after a change of layer
// numbers populate is needed instead.
void refresh() {
    if (plat::Control* c = list()) plat::DataBrowserUpdate(c);
}

void fillCombinations() {
    ControlRef menu = ctl("Grup");
    if (!menu) return;
    // The first four entries are fixed, so only those from 4 on are replaced. Entry 4 + k
    // therefore stands for pCombinaison[k], which the "Grup" branch of onButton relies on.
    ComboBox_PurgeMenu(menu, 4, ComboBox_GetCount(menu));
    for (const COMBINAISON& c : pCombinaison) ComboBox_AddText(menu, Combinaison_NameUtf8(c));
}

// The reference layer: the highest-numbered selected layer row; 0 when nothing is selected (`row` the entry).
LAYER* reference(uint32_t* row) {
    // There are three outcomes. Without a selection *row is 0 and the result null; if the highest
    // selected row is the separator or the totals, *row is set but the result is still null;
    // otherwise both are set. With g_highest 5, selecting rows 2 and 5 gives layer 4, but adding
    // the totals row 7 gives null.
    std::vector<uint32_t> sel = plat::DataBrowserSelectedItems(list());
    *row = 0;
    if (sel.empty()) return nullptr;
    std::sort(sel.begin(), sel.end());
    *row = sel.back();
    return layerOfRow(*row);
}

// Gathers the ticked boxes as kInfoSame bits. With none ticked the result is 0, for which
// Info_SimilarLayers accepts every user layer and Info_CopyProperties copies nothing.
uint32_t criteria() {
    uint32_t c = 0;
    const std::pair<const char*, uint32_t> boxes[] = {{"PCol", kInfoSameColour},   {"PTyp", kInfoSameLineType},
                                                      {"PThk", kInfoSameThickness}, {"PLok", kInfoSameLock},
                                                      {"PGrp", kInfoSameVisibility}, {"PBim", kInfoSameIfc},
                                                      {"PXRy", kInfoSameXRay}};
    for (const auto& [sig, bit] : boxes)
        if (ControlRef b = GrabCRef(hWndInspectorDialog, plat::FourCCFromText(sig), 0); b && Button_GetCheckCtl(b) == 1)
            c |= bit;
    return c;
}

// The common end of the commands that show or hide layers. The callers have refreshed the list
// already, so one external update is swallowed. tvScene.built is cleared before the drawing is
// redrawn.
void groupTail() {
    iLayerAction = LAYERACTION_GROUP;
    ++g_dontRedraw;
    redrawLayerWindow();
    tvScene.built = 0;
    redrawDrawing();
    Command_Post(kCommandFit);
}

void shiftFrom(LAYER* ref, int shift) {
    // Kept before the move, because ref->iNum can't be relied on to hold the old number
    // afterwards; the row to reveal is worked out from it.
    const int number = ref->iNum;
    if (!LAY_MoveHI(number, shift)) {
        Sound(1);
        return;
    }
    // Undo entries are recorded by layer number, so after a renumbering they could reach the wrong
    // layers; the journal is emptied.
    if (pUndoSystem) UNDO_Reset(pUndoSystem);
    ObjectManager_ResetNeeded(0xffff);
    LAY_Align(false, false);
    populate();
    if (plat::Control* c = list()) plat::DataBrowserReveal(c, uint32_t(number + shift) + 1, false);
    redrawLayerWindow(6);
}

void message(int text, int title) { MessageBox(hWndInspectorDialog, LS(text), LS(title), 1217); }

// Carries out the control with that signature. The reference is found first, so in the branches
// below row == 0 means that nothing is selected, and row without ref that the separator or the
// totals row leads the selection.
void onButton(uint32_t sig, uint32_t modifiers) {
    auto is = [sig](const char (&s)[5]) { return sig == plat::FourCC(s); };
    const bool option = modifiers & plat::kModOption;
    uint32_t row = 0;
    LAYER* ref = reference(&row);
    if (is("LNws")) {
        NewLayer_DialogMain();
        populate();
    } else if (is("LNew") || is("LIns")) {
        // With nothing selected, only "LNew" explains itself with a message; "LIns" stays silent.
        if (!row) {
            if (is("LNew")) message(842, 839);
            return;
        }
        if (!ref) {
            Sound(1);
            message(842, is("LNew") ? 839 : 840);
            return;
        }
        // The question is asked only if the next number is taken, as only then must existing
        // layers be renumbered. Answer 2 gives up.
        if (is("LIns") && LAY_GetPtr(ref->iNum + 1) && MessageBox(hWndInspectorDialog, LS(843), LS(840), 1218) == 2)
            return;
        const int made = Info_CloneLayer(ref->iNum, is("LIns"));
        if (made < 0) return;
        populate();
        if (plat::Control* c = list()) {
            plat::DataBrowserSelectItem(c, uint32_t(made) + 1, false);
            plat::DataBrowserReveal(c, uint32_t(made) + 1, false);
        }
        redrawLayerWindow();
    } else if (is("LDec") && !option) {
        if (!ref) {
            if (row) Sound(1);
            message(842, 839);
            return;
        }
        shiftFrom(ref, 1);
    } else if (is("LDec") || is("LRec")) {
        if (!row) return;
        if (!ref) {
            Sound(1);
            message(842, 840);
            return;
        }
        // Moving down needs a free number below: layer 5 can become 4 only if there is no layer 4,
        // and layer 0 can't go lower.
        if (ref->iNum == 0 || LAY_GetPtr(ref->iNum - 1)) {
            Sound(1);
            return;
        }
        shiftFrom(ref, -1);
    } else if (is("LDel")) {
        if (!row) {
            message(842, 838);
            return;
        }
        if (MessageBox(hWndInspectorDialog, LS(841), LS(838), 1218) == 2) return;
        // Old marks are cleared on every user layer first, so that just the selected rows carry
        // LAYER_MARKED2 when the layers are put in the trash.
        for (int s = iFirstLayer; userLayers() && s <= iLastLayer; ++s) pLayer[s]->wFlags &= uint16_t(~LAYER_MARKED2);
        for (uint32_t id : plat::DataBrowserSelectedItems(list()))
            if (LAYER* l = layerOfRow(id)) l->wFlags |= LAYER_MARKED2;
        // Switched on only for the deletion and then given back its former value.
        const unsigned char was = bSelectLayerGroup;
        bSelectLayerGroup = 1;
        ++g_dontRedraw;
        LAY_PutInPoubelle();
        bSelectLayerGroup = was;
        // The deletion may have used up the swallowed update or not. Lowering the count without
        // going below 0 leaves nothing over in either case: 1 becomes 0, and 0 stays 0.
        g_dontRedraw = std::max(0, g_dontRedraw - 1);
        Combinaison_CheckAll();
        populate();
        revealCurrent();
        tvScene.built = 0;
        redrawDrawing();
        redrawLayerWindow();
        Command_Post(kCommandFit);
    } else if (is("LGrp") || (is("LUgp") && !option)) {
        // Shows or hides the selected layers. The current layer is skipped, so it can't be hidden
        // here.
        for (uint32_t id : plat::DataBrowserSelectedItems(list()))
            if (LAYER* l = layerOfRow(id); l && l != pLayerCur) {
                if (is("LGrp")) l->wFlags |= LAYER_VISIBLE;
                else l->wFlags &= uint16_t(~LAYER_VISIBLE);
            }
        refresh();
        groupTail();
    } else if (is("LUgp") || is("LUgA")) {
        // Reached by "LUgA", and by "LUgp" with Option held since the branch above takes it only
        // without. Hides every user layer but the current one, whatever is selected.
        for (int s = iFirstLayer; userLayers() && s <= iLastLayer; ++s)
            if (pLayer[s] != pLayerCur) pLayer[s]->wFlags &= uint16_t(~LAYER_VISIBLE);
        refresh();
        groupTail();
    } else if (is("LSel")) {
        if (!row) return;
        if (!ref) {
            Sound(1);
            return;
        }
        // The layers found are added to the selection one by one; several ticked boxes narrow the
        // choice, since a layer must agree on all of them.
        for (int n : Info_SimilarLayers(ref->iNum, criteria())) plat::DataBrowserSelectItem(list(), uint32_t(n) + 1, true);
    } else if (is("Prop")) {
        if (row && !ref) {
            Sound(1);
            return;
        }
        // The highest selected row gives the properties and the other selected layers receive
        // them; selected rows without a layer are passed over.
        std::vector<int> targets;
        for (uint32_t id : plat::DataBrowserSelectedItems(list()))
            if (LAYER* l = layerOfRow(id); l && l != ref) targets.push_back(l->iNum);
        if (ref && !targets.empty()) Info_CopyProperties(ref->iNum, targets, criteria());
        refresh();
        redrawDrawing();
        redrawLayerWindow(6);
    } else if (is("LShw")) {
        LAYER* first = nullptr;
        if (LAY_FindFirstOfGroup(&first) >= 0 && first) plat::DataBrowserReveal(list(), uint32_t(first->iNum) + 1, false);
    } else if (is("LSho")) {
        if (DisplayLayer_IsVisible()) {
            DisplayLayer_Off();
            return;
        }
        DisplayLayer_On(hWndInspectorDialog);
        previewLayer();
    } else if (is("LHlp")) {
        // The help's own words that open its section on the browser, found nowhere else: the page opens there.
        std::snprintf(szLastToolTip, sizeof szLastToolTip, "%s", "The layer browser lists");
        Command_Post(645);
    } else if (is("LUnd") || is("LRed")) {
        if (!pUndoSystem) return;
        if (is("LUnd")) UNDO_Undo(pUndoSystem, 1);
        else UNDO_Redo(pUndoSystem);
        // Undo and Redo may add, remove or renumber layers, so the rows are rebuilt and not just
        // refreshed.
        populate();
        redrawLayerWindow();
        redrawDrawing();
    } else if (is("NGrp")) {
        char text[256] = {};
        Edit_GetTextCtl(ctl("GNam"), text, sizeof text);
        // At most 39 bytes are kept. The field is emptied before the test, so a name of blanks
        // only is wiped as well as refused.
        const std::string name = trimmed(text);
        Edit_SetTextCtl(ctl("GNam"), "");
        if (name.empty()) {
            UTIL_ShakeWindow(hWndInspectorDialog);
            Sound(1);
            return;
        }
        COMBINAISON c = Combinaison_New();
        std::snprintf(c.name, sizeof c.name, "%s", name.c_str());
        int32_t* numbers = nullptr;
        const int n = LAY_GetSelectedList(&numbers, 0);
        for (int k = 0; k < n; ++k) c.layers.push_back(numbers[k]);
        // LAY_GetSelectedList hands over an allocated array; its numbers are copied into the
        // combination and the array is released here with a size of 0.
        if (numbers) AllocPtr2_(&numbers, 0, 0);
        c.scope = LAYERACTION_GROUP;
        c.iconX = 0, c.iconY = -24;
        c.state = COMBI_SHOWN;
        Combinaison_Add(c);
        fillCombinations();
        // Selects the new combination, the last in the menu: with 3 combinations after the
        // addition, that is entry 4 + 3 - 1 = 6.
        ComboBox_SetCurSel(ctl("Grup"), 4 + int(pCombinaison.size()) - 1);
        redrawLayerWindow();
    } else if (is("Grup")) {
        // Entry 0 shows every layer, 1 shows the selected ones, 2 is the dividing line and 3 the
        // heading, which does nothing. From 4 on the entries are combinations.
        const int entry = ComboBox_GetCurSel(ctl("Grup"));
        if (entry == 0 || entry == 1) {
            if (entry == 0) {
                for (int s = iFirstLayer; userLayers() && s <= iLastLayer; ++s) pLayer[s]->wFlags |= LAYER_VISIBLE;
                iLayerAction = LAYERACTION_ALL;
            } else {
                // Only adds to what is visible: layers that are not selected keep their state.
                for (uint32_t id : plat::DataBrowserSelectedItems(list()))
                    if (LAYER* l = layerOfRow(id); l && l != pLayerCur) l->wFlags |= LAYER_VISIBLE;
                iLayerAction = LAYERACTION_GROUP;
            }
            refresh();
            redrawLayerWindow();
            tvScene.built = 0;
            redrawDrawing();
            Command_Post(kCommandFit);
        } else if (entry == 2) {
            Sound(1);
        } else if (entry >= 4 && entry - 4 < int(pCombinaison.size())) {
            // The list is rebuilt below, so one update from outside is swallowed.
            ++g_dontRedraw;
            Combinaison_Show(entry - 4, true);
            Command_Post(kCommandFit);
            populate();
            revealCurrent();
            redrawLayerWindow();
            redrawDrawing();
        }
    }
}

// A double click acts on the property of the cell pressed.
void onDoubleClick(uint32_t row) {
    LAYER* l = layerOfRow(row);
    plat::Control* c = list();
    if (!l || !c) return;
    bool left = false;
    // Besides the column, this tells whether the left part of the cell was pressed; only the
    // colour column makes a difference of it.
    const uint32_t column = plat::DataBrowserPressedColumn(c, &left);
    const plat::Rect cell = plat::DataBrowserCellScreenRect(c, row, column);
    switch (column) {
    case kInfoColumnColour:
        if (left) {
            // The left part opens a free colour choice, but a layer stores only a palette index,
            // so the picked colour is replaced by the nearest palette entry. Elsewhere in the cell
            // the index is chosen directly.
            RGBColor colour = PALETTEINDEX(l->iColor);
            if (UTIL_PickSomeColor(&colour, nullptr, nullptr) == 0)
                l->iColor = Palette_GetNearestPaletteIndex(hPalette ? hPalette : peMillion, &colour);
        } else {
            const int index = Palette_Display(hWndInspectorDialog, 1, nullptr, l->iColor, 0, nullptr);
            if (index >= 0) l->iColor = index;
        }
        break;
    case kInfoColumnLineType: {
        std::vector<std::string> items;
        // Position k in the menu is line type k, with 0 for solid, so the choice can be stored as
        // it is. A stored type outside the range is clamped just to mark an entry.
        for (int k = 0; k <= iNbLineStyle; ++k) items.push_back(k == 0 ? "Solid" : "Dotted " + std::to_string(k));
        const int chosen = plat::PopUpMenuAt(items, cell.left + 8, cell.top + 8, std::clamp(l->iLineType, 0, iNbLineStyle));
        if (chosen >= 0) l->iLineType = chosen;
        break;
    }
    case kInfoColumnIfc: {
        std::vector<std::string> items;
        std::vector<int> types;
        // Types without a name are left out, so menu positions and type numbers drift apart; types
        // leads back from the one to the other. Stopping at 127 keeps the values within cIFCType's
        // int8_t.
        for (int t = 0; t < 128; ++t)
            if (const char* name = BO2GetBuildingTypeName(t); name && *name) items.push_back(name), types.push_back(t);
        const int chosen = plat::PopUpMenuAt(items, cell.left + 8, cell.top + 8);
        if (chosen >= 0) l->cIFCType = int8_t(types[size_t(chosen)]);
        break;
    }
    case kInfoColumnLock:
        if (LAY_IsLocked(l)) LAY_UnLock(l, 1);
        else LAY_LockTemporarily(l);
        break;
    case kInfoColumnNumber:
        LAY_ChangeCur(l, 1);
        break;
    case kInfoColumnState:
        LAY_ToggleState(l);
        // Rebuilds the list so that a sort on the state column is applied again.
        populate();
        break;
    case kInfoColumnName:
    case kInfoColumnThickness:
        // Editing only begins here. onEdited stores the text and redraws when it is finished,
        // hence the return before the common redraws.
        plat::DataBrowserEditCell(c, row, column);
        return;
    case kInfoColumnXRay:
        l->wFlags ^= LAYER_XRAY;
        tvScene.built = 0;
        break;
    default:
        return;
    }
    refresh();
    redrawLayerWindow();
    redrawDrawing();
    // The lock, the number and the state columns leave the preview as it was.
    if (column != kInfoColumnLock && column != kInfoColumnNumber && column != kInfoColumnState) previewLayer(l);
}

void onEdited(uint32_t row, uint32_t column, const std::string& utf8) {
    LAYER* l = layerOfRow(row);
    // Rows without a layer and columns that take no text end here, before anything is redrawn.
    if (!l || !Info_EditCell(row, column, utf8)) return;
    if (column == kInfoColumnName) {
        redrawLayerWindow();
    } else {
        redrawDrawing();
        previewLayer(l);
    }
}

plat::OSStatus browserHandler(plat::HandlerCall*, plat::Event& e, void*) {
    if (!hWndInspectorDialog) return plat::eventNotHandledErr;
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowClose) {
        // Info_Off only hides the window and starts a timer for the disposal, so the window still
        // exists while this event is finished.
        Info_Off();
        return plat::noErr;
    }
    // Folding it from its title bar narrows the window to a column of the list, at its height, or widens it back;
    // it is never left folded.
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowCollapsed) {
        // The fold is undone at once and used as a switch between narrow and wide. Narrowing
        // stores the full frame in rInspectorSize, and the next fold widens back to it.
        plat::FoldWindow(hWndInspectorDialog, false);
        if (UTIL_IsNarrowed(hWndInspectorDialog)) UTIL_WidenWindow(hWndInspectorDialog, rInspectorSize, true);
        else UTIL_NarrowWindow(hWndInspectorDialog, &rInspectorSize, false);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassWindow) return plat::eventNotHandledErr;
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature, 0);
    // Hits in the list are left to the list, which reports them through the procedures installed
    // in Info_DialogMain.
    if (sig == plat::FourCC("SPCT")) return plat::eventNotHandledErr;
    onButton(sig, plat::CurrentModifiers());
    return plat::noErr;
}

// Gets the window as an argument because hWndInspectorDialog is null by now, or may already name a
// newly opened window.
void closeLater(plat::TimerRef, void* window) {
    HWND w = static_cast<HWND>(window);
    DialogItems_Forget(w);
    plat::DisposeWindow(w);
}

// Swaps the titles of the Option buttons as the key goes down or up; also enables Undo and Redo by the journals.
void followOption(plat::TimerRef, void*) {
    if (!hWndInspectorDialog) return;
    const bool option = plat::CurrentModifiers() & plat::kModOption;
    for (OPTIONTITLE& t : g_optionTitles) {
        // The timer runs ten times a second; a title is set only when the key's state has changed
        // since the last one shown.
        if (t.shownOption == option) continue;
        ControlRef b = GrabCRef(hWndInspectorDialog, plat::FourCCFromText(t.sig), 0);
        if (!b) continue;
        plat::SetControlText(b, option ? UTIL_MacRomanToUtf8(LS(t.optionText)) : t.plain);
        t.shownOption = option;
    }
    // An index of -1 means that there is no step in that direction, so the button is disabled.
    if (ControlRef u = ctl("LUnd")) plat::EnableControl(u, pUndoSystem && pUndoSystem->undoLastIndex != -1);
    if (ControlRef r = ctl("LRed")) plat::EnableControl(r, pUndoSystem && pUndoSystem->redoLastIndex != -1);
}

}  // namespace

// ---- The contents.

std::vector<uint32_t> Info_RowIds(uint32_t* highest) {
    std::vector<int> numbers;
    for (int s = iFirstLayer; userLayers() && s <= iLastLayer; ++s) numbers.push_back(pLayer[s]->iNum);
    std::sort(numbers.begin(), numbers.end());
    std::vector<uint32_t> ids;
    ids.reserve(numbers.size() + 2);
    for (int n : numbers) ids.push_back(uint32_t(n) + 1);
    const uint32_t m = ids.empty() ? 0 : ids.back();
    ids.push_back(m + 1);
    ids.push_back(m + 2);
    if (highest) *highest = m;
    return ids;
}

// Gives the text of one cell. *colour stays -1, meaning no swatch, except in the colour column of
// a layer row. The separator and totals are tested first, as they can't be looked up as layers.
std::string Info_CellText(uint32_t row, uint32_t column, uint32_t highest, int* colour) {
    if (colour) *colour = -1;
    char t[64];
    if (row == highest + 1) {
        if (column == kInfoColumnNumber) return "-----";
        return column == kInfoColumnName || column == kInfoColumnCounts ? "------" : "";
    }
    if (row == highest + 2) {
        int layers = 0, shown = 0, total[6] = {};
        for (int s = iFirstLayer; userLayers() && s <= iLastLayer; ++s) {
            ++layers;
            if (pLayer[s]->wFlags & LAYER_VISIBLE) ++shown;
        }
        switch (column) {
        case kInfoColumnNumber:
            return std::to_string(layers);
        case kInfoColumnName:
            std::snprintf(t, sizeof t, "%u visible", unsigned(shown));
            return t;
        case kInfoColumnCounts:
            // Model_GetEntityCounts takes the facets before the curves, while countsText expects
            // the curves at index 2 and the facets at 3, so those two addresses are crossed.
            Model_GetEntityCounts(&total[0], &total[1], &total[3], &total[2], &total[4], &total[5]);
            return countsText(total);
        default:
            return "";
        }
    }
    const LAYER* l = row >= 1 && row <= highest ? LAY_GetPtr(int(row) - 1) : nullptr;
    if (!l) return "";
    switch (column) {
    case kInfoColumnNumber:
        return std::to_string(l->iNum);
    case kInfoColumnName:
        return LAY_NameUtf8(l);
    case kInfoColumnState:
        // Visibility is tested first: a hidden layer shows nothing here, even if it is the current
        // one.
        return !(l->wFlags & LAYER_VISIBLE) ? "" : l == pLayerCur ? "\u2714 current" : "\u2713";
    case kInfoColumnLock:
        return LAY_IsLocked(l) ? "locked" : "";
    case kInfoColumnColour:
        if (colour) *colour = l->iColor;
        // At least three digits: index 7 is shown as "007".
        std::snprintf(t, sizeof t, "%.3d", l->iColor);
        return t;
    case kInfoColumnLineType:
        if (l->iLineType < 0) return "";
        if (l->iLineType == 0) return "solid";
        // A type beyond the known styles is shown as the last one: type 9 with 5 styles reads
        // "dotted 5". The stored value does not change.
        std::snprintf(t, sizeof t, "dotted %d", std::min(l->iLineType, std::max(1, iNbLineStyle)));
        return t;
    case kInfoColumnThickness:
        return std::to_string(unsigned(l->iThickness));
    case kInfoColumnIfc: {
        const char* name = BO2GetBuildingTypeName(l->cIFCType);
        return name ? name : "";
    }
    case kInfoColumnXRay:
        // Turned round on purpose of the column's title: the tick means that LAYER_XRAY is not
        // set.
        return l->wFlags & LAYER_XRAY ? "" : "\u2713";
    case kInfoColumnCounts: {
        int n[6];
        counts(l, n);
        return countsText(n);
    }
    default:
        return "";
    }
}

namespace {

// During a sort: the layer of each row identifier and the rank of each row's name.
bool g_keyed = false;
std::vector<const LAYER*> g_rowLayer;
std::vector<int> g_nameRank;

// Reads the table built by Info_SortKeys while a sort runs, and looks the layer up directly
// otherwise. Either way a row without a layer gives null.
const LAYER* sortLayer(uint32_t row) {
    if (g_keyed) return row < g_rowLayer.size() ? g_rowLayer[row] : nullptr;
    return LAY_GetPtr(int(row) - 1);
}

}  // namespace

// Called with starting true before a sort and false after it. Layers are then found by index and
// names ranked once, instead of looked up and compared anew for each pair. The table holds plain
// pointers, so it is emptied when the sort ends.
void Info_SortKeys(uint32_t column, bool starting) {
    g_keyed = starting;
    g_rowLayer.clear();
    g_nameRank.clear();
    if (!starting) return;
    std::vector<std::string> names;
    std::vector<uint32_t> rows;
    for (int s = iFirstLayer; userLayers() && s <= iLastLayer; ++s) {
        const uint32_t row = uint32_t(pLayer[s]->iNum) + 1;
        // The table is indexed by row identifier: a first row of 5 makes 6 entries, and numbers
        // without a layer stay null.
        if (row >= g_rowLayer.size()) g_rowLayer.resize(row + 1, nullptr);
        g_rowLayer[row] = pLayer[s];
        if (column == kInfoColumnName) names.push_back(LAY_NameUtf8(pLayer[s])), rows.push_back(row);
    }
    if (column != kInfoColumnName) return;
    const std::vector<int> rank = plat::RankTextsForPeople(names);
    g_nameRank.assign(g_rowLayer.size(), 0);
    // rank follows the order in which the names were collected; here it is turned into a table by
    // row identifier.
    for (size_t k = 0; k < rows.size(); ++k) g_nameRank[rows[k]] = rank[k];
}

// The comparison for the list's sort. Equal rows must give false both ways round, so each case
// either falls back on the layer number or leaves ties as ties.
bool Info_RowBefore(uint32_t a, uint32_t b, uint32_t column, uint32_t highest) {
    // The separator and the totals come after every layer whatever the column, and neither comes
    // before the other.
    if (a > highest) return false;
    if (b > highest) return true;
    const LAYER* la = sortLayer(a);
    const LAYER* lb = sortLayer(b);
    if (!la || !lb) return a < b;
    auto byNumber = [&] { return la->iNum < lb->iNum; };
    switch (column) {
    case kInfoColumnName: {
        // Outside a sort there are no ranks, so the two names are compared directly. Equal names
        // are ordered by layer number.
        const int order = g_keyed && a < g_nameRank.size() && b < g_nameRank.size()
                              ? g_nameRank[a] - g_nameRank[b]
                              : plat::CompareTextForPeople(LAY_NameUtf8(la), LAY_NameUtf8(lb));
        return order != 0 ? order < 0 : byNumber();
    }
    case kInfoColumnState: {
        const bool va = la->wFlags & LAYER_VISIBLE, vb = lb->wFlags & LAYER_VISIBLE;
        if (va != vb) return va;
        // Visible layers come first, by number. Two hidden layers count as equal.
        return va && byNumber();
    }
    case kInfoColumnLock: {
        const bool ka = LAY_IsLocked(la), kb = LAY_IsLocked(lb);
        // Unlocked layers come first and count as equal among themselves; only locked ones are
        // ordered by number.
        if (ka != kb) return !ka;
        return ka && byNumber();
    }
    case kInfoColumnColour:
        return la->iColor != lb->iColor ? la->iColor < lb->iColor : byNumber();
    case kInfoColumnThickness:
        return la->iThickness != lb->iThickness ? la->iThickness < lb->iThickness : byNumber();
    case kInfoColumnLineType:
        return la->iLineType != lb->iLineType ? la->iLineType < lb->iLineType : byNumber();
    case kInfoColumnIfc:
        return la->cIFCType < lb->cIFCType;
    case kInfoColumnXRay: {
        const bool xa = la->wFlags & LAYER_XRAY, xb = lb->wFlags & LAYER_XRAY;
        // Layers with LAYER_XRAY set come first, so those with an empty cell precede the ticked
        // ones.
        if (xa != xb) return xa;
        return xa && byNumber();
    }
    case kInfoColumnCounts: {
        int na[6], nb[6];
        counts(la, na);
        counts(lb, nb);
        // Nodes decide first and the next count matters only on a tie: "N:5 V:9" comes before "N:6
        // V:0".
        return std::lexicographical_compare(na, na + 6, nb, nb + 6);
    }
    default:
        return byNumber();
    }
}

// Stores an edited text and returns true only if it was taken. Just the name and the thickness can
// be edited; a missing layer or another column gives false.
bool Info_EditCell(uint32_t row, uint32_t column, const std::string& utf8) {
    LAYER* l = row >= 1 ? LAY_GetPtr(int(row) - 1) : nullptr;
    if (!l) return false;
    if (column == kInfoColumnName) {
        LAY_SetNameUtf8(l, trimmed(utf8, 255));  // cut to the field between letters
        return true;
    }
    // Text that is not a number reads as 0 and is raised to 1 below, while 5000 is lowered to
    // 1000, so an edit always leaves a thickness in range.
    const std::string text = trimmed(UTIL_Utf8ToMacRoman(utf8));
    if (column != kInfoColumnThickness) return false;
    // Within the edit dialog's range, hundredths of a millimetre.
    l->iThickness = int32_t(std::clamp(std::atol(text.c_str()), 1L, 1000L));
    return true;
}

// Returns the numbers, in ascending order, of the user layers that agree with the reference on
// every property asked for. A missing reference gives an empty list.
std::vector<int> Info_SimilarLayers(int referenceNumber, uint32_t criteria) {
    std::vector<int> out;
    const LAYER* r = LAY_GetPtr(referenceNumber);
    if (!r) return out;
    for (int s = iFirstLayer; userLayers() && s <= iLastLayer; ++s) {
        const LAYER* l = pLayer[s];
        if ((criteria & kInfoSameColour) && l->iColor != r->iColor) continue;
        if ((criteria & kInfoSameLineType) && l->iLineType != r->iLineType) continue;
        if ((criteria & kInfoSameThickness) && l->iThickness != r->iThickness) continue;
        if ((criteria & kInfoSameIfc) && l->cIFCType != r->cIFCType) continue;
        if ((criteria & kInfoSameLock) && LAY_IsLocked(l) != LAY_IsLocked(r)) continue;
        // Only the masked bit is compared, as the other flags of two similar layers may differ.
        if ((criteria & kInfoSameVisibility) && (l->wFlags & LAYER_VISIBLE) != (r->wFlags & LAYER_VISIBLE)) continue;
        if ((criteria & kInfoSameXRay) && (l->wFlags & LAYER_XRAY) != (r->wFlags & LAYER_XRAY)) continue;
        out.push_back(l->iNum);
    }
    std::sort(out.begin(), out.end());
    return out;
}

void Info_CopyProperties(int referenceNumber, const std::vector<int>& targets, uint32_t criteria) {
    const LAYER* r = LAY_GetPtr(referenceNumber);
    if (!r) return;
    // All the targets are recorded for undo before any is changed, under one command and numbered
    // 1, 2, 3 and so on; targets that no longer exist take no number.
    int ordinal = 0;
    for (int n : targets)
        if (LAY_GetPtr(n)) Undo_AddToUndo(n, ++ordinal, kCommandLayerStyle, 1, UNDO_SELECTION);
    for (int n : targets) {
        LAYER* l = LAY_GetPtr(n);
        if (!l || l == r) continue;
        if (criteria & kInfoSameColour) l->iColor = r->iColor;
        if (criteria & kInfoSameLineType) l->iLineType = r->iLineType;
        if (criteria & kInfoSameThickness) l->iThickness = r->iThickness;
        if (criteria & kInfoSameIfc) l->cIFCType = r->cIFCType;
        // Replaces just the lock bits and keeps the layer's other flags; visibility and LAYER_XRAY
        // are copied in the same way.
        if (criteria & kInfoSameLock)
            l->wFlags = uint16_t((l->wFlags & ~LAYER_ANYLOCK) | (r->wFlags & LAYER_ANYLOCK));
        // The current layer stays shown, and is left alone from here on.
        if ((criteria & kInfoSameVisibility) && l == pLayerCur) continue;
        if (criteria & kInfoSameVisibility)
            l->wFlags = uint16_t((l->wFlags & ~LAYER_VISIBLE) | (r->wFlags & LAYER_VISIBLE));
        if (criteria & kInfoSameXRay) l->wFlags = uint16_t((l->wFlags & ~LAYER_XRAY) | (r->wFlags & LAYER_XRAY));
    }
    tvScene.built = 0;
}

// Copies a layer to a new number and returns that number, or -1 if nothing was made. Inserting
// uses the number after the reference, otherwise a free one is asked for.
int Info_CloneLayer(int referenceNumber, bool insert) {
    const LAYER* r = LAY_GetPtr(referenceNumber);
    if (!r) return -1;
    int number = insert ? referenceNumber + 1 : LAY_FindNewNum(-1);
    if (number < 0 || number > LAYER_MAXNUM) {
        Sound(1);
        return -1;
    }
    bool shifted = false;
    // Room is made only if the number is taken: to insert after layer 3 when 4 exists, the layers
    // are moved up by one from 4, and the copy becomes the new 4.
    if (insert && LAY_GetPtr(number)) {
        if (!LAY_MoveHI(number, 1)) {
            Sound(1);
            return -1;
        }
        shifted = true;
        // Fetched again, since the move may have left the earlier pointer out of date.
        r = LAY_GetPtr(referenceNumber);
    }
    if (!LAY_Clone(number, 1, r)) return -1;
    // A renumbering can't be kept in the undo journal, so it is emptied. A copy made at a free
    // number is recorded as one undoable step.
    if (shifted) {
        if (pUndoSystem) UNDO_Reset(pUndoSystem);
        ObjectManager_ResetNeeded(0xffff);
        LAY_Align(false, false);
    } else {
        Undo_AddToUndo(number, 1, kCommandNewLayer, 1, 0);
    }
    return number;
}

// ---- The window's life.

void Info_UpdateFromExternalCommand(int flags) {
    // A swallowed update skips the preview and the combinations as well as the list.
    if (g_dontRedraw > 0) {
        --g_dontRedraw;
        return;
    }
    // Comes before the test of the browser window, so the preview is brought up to date even
    // without it.
    previewLayer();
    if (!hWndInspectorDialog) return;
    // Bit 1 asks for rebuilt rows, needed when layers came, went or changed number; without it
    // only the cells are refreshed. Bit 2 refills the combinations.
    if (flags & 1) {
        populate();
        revealCurrent();
    } else {
        refresh();
    }
    if (flags & 2) fillCombinations();
}

bool Info_IsVisible() { return hWndInspectorDialog && plat::IsWindowVisible(hWndInspectorDialog); }

void Info_SetVisible(bool visible) {
    if (visible) {
        // Info_DialogMain closes a window that is already open, so it is called only when there is
        // none.
        if (!hWndInspectorDialog) {
            Info_DialogMain();
        } else {
            ShowWindowWithFade(hWndInspectorDialog);
            plat::BringToFront(hWndInspectorDialog);
        }
    } else if (hWndInspectorDialog) {
        // Hiding keeps the window and its rows for the next time, unlike Info_Off, which gives
        // them up.
        HideWindowWithFade(hWndInspectorDialog);
        DisplayLayer_Off();
    }
}

void Info_Off() {
    HWND w = hWndInspectorDialog;
    if (!w) return;
    bQuitForbidden = 0;
    // The handler is removed and the window's variable cleared before the window is hidden, so
    // that nothing set off by hiding it finds the browser still open.
    if (g_handler) plat::RemoveEventHandler(g_handler);
    g_handler = nullptr;
    hWndInspectorDialog = nullptr;
    // A count left over would make the next window miss its first updates.
    g_dontRedraw = 0;
    if (g_optionTimer) plat::RemoveTimer(g_optionTimer);
    g_optionTimer = nullptr;
    plat::HideWindow(w);
    FastDialogs_WindowShown(1708, false);
    XControl_Notify(109, 387, reinterpret_cast<intptr_t>(pLayerCur), 0);
    DisplayLayer_Dispose();
    plat::InstallTimer(0, 0, closeLater, w);  // not disposed inside its own event
}

void Info_DialogMain() {
    if (hWndInspectorDialog) {
        Info_Off();
        return;
    }
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_LayerEdit", "LayerBrowser", &w)) return;
    // Set before the first call of ctl, which looks for controls in this window.
    hWndInspectorDialog = w;
    plat::Control* c = ctl("SPCT");
    plat::DataBrowserProcs procs;
    procs.cell = [](uint32_t id, uint32_t column, plat::DataBrowserItemLook* look) {
        int colour = -1;
        look->text = Info_CellText(id, column, g_highest, &colour);
        if (colour >= 0) {
            const RGBColor rgb = PALETTEINDEX(colour);
            // The components have 16 bits; the upper 8 of each are packed as 0xRRGGBB, so full red
            // gives 0xFF0000.
            look->swatch = int32_t((rgb.red >> 8) << 16 | (rgb.green >> 8) << 8 | (rgb.blue >> 8));
        }
        const LAYER* l = layerOfRow(id);
        look->bold = l && l == pLayerCur;
        return true;
    };
    // g_highest is read at each comparison, not when the procedure is installed, so it fits the
    // rows of the latest populate.
    procs.before = [](uint32_t a, uint32_t b, uint32_t column) { return Info_RowBefore(a, b, column, g_highest); };
    procs.edited = onEdited;
    procs.sorting = Info_SortKeys;
    procs.notify = [](uint32_t id, uint32_t message, uint32_t) {
        if (message == plat::kDataBrowserItemDoubleClicked) onDoubleClick(id);
        else if (message == plat::kDataBrowserItemClicked) {
            if (LAYER* l = layerOfRow(id)) previewLayer(l);
        }
    };
    // The procedures and columns must be in place before populate adds rows, since the list gets
    // its texts and order from them.
    plat::DataBrowserInstall(c, procs);
    plat::DataBrowserSetColumns(c, {{kInfoColumnNumber, "Number", 60},
                                    {kInfoColumnName, "Name", 150, true},
                                    {kInfoColumnState, "Shown", 70},
                                    {kInfoColumnLock, "Lock", 50},
                                    {kInfoColumnColour, "Colour", 70},
                                    {kInfoColumnLineType, "Line type", 70},
                                    {kInfoColumnThickness, "Thickness", 70, true},
                                    {kInfoColumnIfc, "Building type", 110},
                                    {kInfoColumnXRay, "Hidden-surface", 100},
                                    {kInfoColumnCounts, "Contents", 220}});
    ControlRef menu = ctl("Grup");
    ComboBox_PurgeMenu(menu, -1, 0);
    // These must remain exactly four entries, as fillCombinations and onButton count the
    // combinations from 4.
    for (const char* entry : {"Show every layer", "Show the selected layers", "-", "Combinations:"})
        ComboBox_AddString(menu, entry);
    fillCombinations();
    ComboBox_SetCurSel(menu, 3);
    populate();
    revealCurrent();
    g_handler = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                          {{plat::kEventClassControl, plat::kEventControlHit},
                                           {plat::kEventClassWindow, plat::kEventWindowClose},
                                           {plat::kEventClassWindow, plat::kEventWindowCollapsed},
                                           {plat::kEventClassWindow, plat::kEventWindowExpanded}},
                                          browserHandler, w);
    plat::CloseBoxTellsHandlers(w);  // its close box ends it as the toggle does
    const int32_t whole = 0;
    plat::SetWindowProperty(w, kXWKR, kPropCollapsed, &whole, sizeof whole);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    // The titles are read before the timer starts, since followOption puts this text back when
    // Option is released. If the key is already down, the first tick swaps them.
    for (OPTIONTITLE& t : g_optionTitles)
        if (ControlRef b = ctl(t.sig)) t.plain = plat::GetControlText(b), t.shownOption = false;
    g_optionTimer = plat::InstallTimer(0.1, 0.1, followOption, nullptr);
    ShowWindowWithFade(w);
    plat::ReportDialogShown(w);
    FastDialogs_WindowShown(1708, true);
    bQuitForbidden = 1;
}
