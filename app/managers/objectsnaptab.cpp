// The snapshots panel of the object manager.
#include "managers/objectsnaptab.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "documents/filestate.h"
#include "drawing/overlay.h"
#include "drawing/retained.h"
#include "hulls/packaging.h"
#include "model/block.h"
#include "model/node.h"
#include "drawing/drawwin.h"
#include "managers/layerbrowser.h"
#include "managers/objectbib.h"
#include "managers/objectmanager.h"
#include "model/bloc.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "panels/grid.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "view/depthfilter.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"
#include "windowing/window.h"

// Nothing below keeps a pointer to the edited object: it is found again from g_object and the
// fixed working slot, so reloading or emptying that layer leaves no stale pointer, only an index
// to look up again.
int iSnapFromTab = 0;
int iSnapLayerPos = -1, iSnapNumObject = -1;
unsigned char bSnapListModified = 0;

namespace {

constexpr const char* kUVSnapName = "UV_snap";
constexpr int kCommandWireframe = 520;

// Guards the push and pop of UTIL_SavDrawParam: set by enterMode, cleared by leaveMode, and tested
// on leaving the tab, so a refused entry has nothing to undo.
bool g_mode = false;               // a drawing state is pushed for the isolated object
int g_object = -1;                 // the edited object's index in the working layer
int g_edit = 0;                    // the control that opened the edit zone (30, 32, 33, 35)
uint32_t g_entryOffset = 0;        // the library entry edited (0: a model object)
// Filled only for a model object; cleared on each entry of the tab.
std::vector<int32_t> g_modelNodes; // node k of the working layer is node g_modelNodes[k] of the model layer
// The layer window and the layer browser, put away while the tab shows its object alone: shown again on leaving.
bool bLayerSystemWasVisible = false, bLayerInspectorWasVisible = false;

// Null when the palette is closed, so the callers test the result and the snapshot code can run
// without a window.
ControlRef ctl(const char* sig)
{
    return hwndObjectManager ? GrabCRef(hwndObjectManager, plat::FourCCFromText(sig), 0) : nullptr;
}

LAYER* work() { return pLayer ? pLayer[LAYER_SLOT_OBJECTBIB] : nullptr; }

// Null as soon as g_object is out of the working layer's range, which also covers the -1 of
// "nothing edited".
OBJECT* edited()
{
    LAYER* w = work();
    return w && g_object >= 0 && g_object < w->iNbObject ? &w->pObject[g_object] : nullptr;
}

// The length is bounded by the field, so a name without its closing zero is not read past the end.
std::string snapName(const SNAP& s) { return plat::StoredNameToUtf8(std::string(s.szName, strnlen(s.szName, OBJECT_NAMELEN - 1))); }

// The object of the working layer that holds every node of it, -1 when none.
int wholeObject()
{
    LAYER* w = work();
    // The test on iNbNode keeps an object without nodes from matching an empty layer.
    for (int i = 0; w && i < w->iNbObject; ++i)
        if (w->pObject[i].iNbNode == w->iNbNode && w->iNbNode > 0)
            return i;
    return -1;
}

int selectedRow()
{
    ControlRef l = ctl("SLst");
    if (!l)
        return -1;
    const std::vector<int> rows = plat::ListSelectedRows(l);
    return rows.empty() ? -1 : rows.front();
}

// A row out of range is ignored, so callers may pass row 0 for an empty list or -1 for no choice.
void selectRow(int row)
{
    ControlRef l = ctl("SLst");
    if (l && row >= 0 && row < plat::ListRowCount(l))
        plat::ListSetRowSelected(l, row, true);
}

// Leaves the edit zone open: the callers return right after it, and the user can correct the name
// and confirm again.
void refuse()
{
    Sound(1);
    UTIL_ShakeWindow(hwndObjectManager);
    UTIL_BlinkField(hwndObjectManager, ctl("SNam"), 5);
}

// Closing also forgets the pending operation, so a confirmation that arrives with the zone closed
// changes no snapshot.
void editZone(bool open)
{
    for (const char* sig : {"SNmL", "SNam", "SInL", "SInf", "SCan", "Sok_"})
        if (ControlRef c = ctl(sig))
            plat::ShowControl(c, open);
    if (!open)
        g_edit = 0;
}

// The list of the edited object's snapshots, the first one shown.
void loadList()
{
    ControlRef l = ctl("SLst");
    // Emptied from the bottom, and before the object is looked up, so that an object without
    // snapshots shows an empty list.
    if (l)
        while (plat::ListRowCount(l) > 0)
            plat::ListDeleteRow(l, plat::ListRowCount(l) - 1);
    OBJECT* o = edited();
    if (!o || o->iNbSnap <= 0)
        return;
    // Row i is snapshot i. Selecting, renaming and deleting by row all rely on this, so the list
    // must not be sorted on its own.
    if (l)
        for (int i = 0; i < o->iNbSnap; ++i)
            plat::ListInsertRow(l, -1, {snapName(o->pSnap[i])});
    selectRow(0);
    ObjectBib_Snap_SnapShow(0);
}

// Snapshot mode: the working layer alone is drawn (as wireframe, with its nodes), in the entry's point of view
// when one is given.
void enterMode(const BIBOBJECT* entry)
{
    // The push comes before the first change below, since everything set here (layer range, point
    // of view, grid, axes) is meant to come back with leaveMode.
    UTIL_SavDrawParam(0);
    g_mode = true;
    LAYER* w = work();
    // The working layer is emptied here, so the object has to be read into it after this call,
    // never before.
    LAY_HandleDispose(w);
    // First and last layer are the same slot, which leaves the working layer as the only one in
    // the drawn range.
    iFirstLayer = iLastLayer = LAYER_SLOT_OBJECTBIB;
    pLayerCur = w;
    if (entry && pCurPov) {
        uint8_t stored[kPovSize];
        POV_ToStored(entry->rec.pov, stored);
        POV pov = *pCurPov;
        POV_StoredToLive(stored, pov);
        // A view kind outside 1 to 8 falls back to 4: a stored 6 stays 6, a stored 0 or 12 becomes
        // 4.
        pov.iViewKind = entry->rec.pov.viewKind >= 1 && entry->rec.pov.viewKind <= 8 ? entry->rec.pov.viewKind : 4;
        *pCurPov = pov;
        povPers = pov;
        iLastShow = pov.iViewKind;
    }
    if (hwndMain)
        SendMessage(hwndMain, kCommandWireframe, 0, 0);
    bGridVisible = 0;
    bAxe2DVisible = 0;
    bNodesOfTheGroup = 1;
    w->iColor = 2;
    w->iPenWidth = 1;
    w->iThickness = 25;
    w->wFlags |= LAYER_VISIBLE;
}

void leaveMode()
{
    // Makes a second call harmless: the saved state is popped once for each push.
    if (!g_mode)
        return;
    g_mode = false;
    UTIL_SavDrawParam(1);
}

void showIsolated()
{
    if (pCurPov)
        Pov_Calcul(pCurPov, 47);
    // Calculated twice: the fit needs the projected nodes, and as it changes the view they have to
    // be projected again before drawing.
    Model_Calcul(CALC_EYE | CALC_NOSTAMP, &rectDrawWin);
    // A margin of 50 pixels on each side, kept at least one pixel wide and high in a small window:
    // with top 0 and bottom 80 the inset runs from 50 to max(51, 30) = 51.
    const MODELRECT inset{int16_t(rectDrawWin.top + 50), int16_t(rectDrawWin.left + 50),
                          int16_t(std::max<int>(rectDrawWin.top + 51, rectDrawWin.bottom - 50)),
                          int16_t(std::max<int>(rectDrawWin.left + 51, rectDrawWin.right - 50))};
    Model_FitInWindow(&inset, 0);
    Model_Calcul(CALC_EYE | CALC_NOSTAMP, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    // Besides its use by the toolbar, this flag lets ObjectBib_Snap_Labels answer labels; without
    // it the list is empty.
    bFlag[10] = 1;
    XToolBar_AllRedraw();
    // The visibility is noted before hiding, so that only windows that were open are shown again
    // on leaving.
    bLayerSystemWasVisible = hwndLayerDialogbar && XDialog_IsVisible(hwndLayerDialogbar) == 1;
    if (bLayerSystemWasVisible)
        XDialog_SetVisible(hwndLayerDialogbar, 0);
    bLayerInspectorWasVisible = Info_IsVisible();
    if (bLayerInspectorWasVisible)
        Info_SetVisible(false);
}

void showLayerWindowsAgain()
{
    if (bLayerSystemWasVisible && hwndLayerDialogbar)
        XDialog_SetVisible(hwndLayerDialogbar, 1);
    if (bLayerInspectorWasVisible)
        Info_SetVisible(true);
    // Cleared once used, so that a later call does not open windows the user has closed since.
    bLayerSystemWasVisible = bLayerInspectorWasVisible = false;
}

// Reads a big-endian bloc into the working layer as it was stored.
bool readBloc(std::vector<uint8_t>& bloc, bool selectResult)
{
    LAYER* w = work();
    if (!w || bloc.empty())
        return false;
    BLOCPARAM param = {};
    param.bloc = reinterpret_cast<int32_t*>(bloc.data());
    param.blocSize = int32_t(bloc.size());
    param.keepObjectIdentity = 1;
    param.referenceNode = -1;
    param.selectResult = selectResult ? 1 : 0;
    // The target layer's number goes in the upper 16 bits and the "all" mark is or-ed in: for iNum
    // 3 the upper part is 0x00030000. The map points at this local, so it is valid for this call
    // only.
    const uint32_t entry = (uint32_t(w->iNum) << 16) | LAYERMAP_ALL;
    const LAYERMAP map = {&entry, 1};
    return Model_BlocToLayer(&param, &map, 1, 1, 1) == 1;
}

// The snapshots written back: into the library entry (stored again at the end of its library) or into the model
// object, their nodes renumbered from the working layer's to the model layer's.
void updateObject(int source)
{
    LAYER* w = work();
    OBJECT* o = edited();
    if (!w || !o)
        return;
    // Source 1 is the library, any other value the model object designated by iSnapLayerPos and
    // iSnapNumObject.
    if (source == 1) {
        // The entry is read again from the library before its model is replaced from the working
        // layer; if either step fails the library is left as it was.
        BIBOBJECT e;
        if (!ObjectBib_ObjectGet(szCurBibName, &e, g_entryOffset, false) || !ObjectBib_LayerToEntryModel(w, &e)) {
            Sound(1);
            return;
        }
        // Storing gives the entry a new offset, which the current offset has to follow; 0 means
        // nothing was stored and the old offset stays.
        const uint32_t at = ObjectBib_ObjectReplace(szCurBibName, g_entryOffset, e);
        if (at != 0)
            dwCurObjectOffset = at;
        // The loaded copy dates from before the edit, so it is dropped.
        ob = BIBOBJECT{};
        bObjectLoaded = 0;
        return;
    }
    if (iSnapLayerPos < 0 || !pLayer[iSnapLayerPos] || iSnapNumObject < 0 ||
        iSnapNumObject >= pLayer[iSnapLayerPos]->iNbObject)
        return;
    OBJECT* target = &pLayer[iSnapLayerPos]->pObject[iSnapNumObject];
    // The model object's old array is released first, because its pointer is overwritten below
    // with the edited one.
    if (target->pSnap)
        AllocPtr2_(&target->pSnap, 0, 0);
    target->iNbSnap = 0;
    // Working node numbers from n up have no counterpart in the model layer.
    const int n = int(g_modelNodes.size());
    int kept = 0;
    for (int i = 0; i < o->iNbSnap; ++i) {
        SNAP& s = o->pSnap[i];
        if (s.iOrigin < 0 || s.iOrigin >= n || s.iAxis < 0 || s.iAxis >= n || s.iPlane < 0 || s.iPlane >= n)
            continue;  // a frame on a node the model object does not have
        // With g_modelNodes {12, 15, 9}, a frame on working nodes 2, 0, 1 becomes one on model
        // nodes 9, 12, 15.
        s.iOrigin = g_modelNodes[size_t(s.iOrigin)];
        s.iAxis = g_modelNodes[size_t(s.iAxis)];
        s.iPlane = g_modelNodes[size_t(s.iPlane)];
        // Compacted in place: kept never passes i, so no snapshot is overwritten before it has
        // been read.
        o->pSnap[kept++] = s;
    }
    if (kept > 0) {
        // The array changes owner instead of being copied, and is then shortened if some frames
        // were dropped.
        target->pSnap = o->pSnap;
        target->iNbSnap = kept;
        if (kept != o->iNbSnap)
            AllocPtr2_(&target->pSnap, -1, kept * int(sizeof(SNAP)));
    } else if (o->pSnap) {
        AllocPtr2_(&o->pSnap, 0, 0);
    }
    // The working object must let go of the array, otherwise emptying the working layer would
    // release memory the model object now owns.
    o->pSnap = nullptr;
    o->iNbSnap = 0;
}

bool threeSelected() { return work() && work()->selNode.iNb == 3; }

// Appends a snapshot of the three selected nodes; refused (beep, shake) without exactly three or when the name
// is taken.
bool appendSelected(const char* name)
{
    OBJECT* o = edited();
    LAYER* w = work();
    // The order of selection decides the roles: the first node picked is the origin, the second
    // the axis node, the third the plane node.
    if (!o || !threeSelected() ||
        !ObjectBib_SnapAppend(o, name, w->selNode.pList[0], w->selNode.pList[1], w->selNode.pList[2])) {
        Sound(1);
        UTIL_ShakeWindow(hwndObjectManager);
        return false;
    }
    bSnapListModified = 1;
    if (ControlRef l = ctl("SLst"))
        plat::ListInsertRow(l, -1, {name});
    // The new snapshot is the last one, so its row is the new count less one. Showing it replaces
    // the selection by its three nodes.
    selectRow(o->iNbSnap - 1);
    ObjectBib_Snap_SnapShow(o->iNbSnap - 1);
    return true;
}

// Opens the edit zone for one operation; endEdit carries it out. 30 adds, 32 deletes, 33 renames
// and 35 finds and replaces.
void beginEdit(int what)
{
    OBJECT* o = edited();
    const int row = selectedRow();
    std::string text;
    // Adding needs three selected nodes but no chosen row; the other operations need a row that
    // exists.
    if (what == 30) {
        if (!threeSelected()) {
            Sound(1);
            return;
        }
    } else if (row < 0 || !o || row >= o->iNbSnap) {
        Sound(1);
        return;
    }
    // The chosen row's name is offered as the starting text, for adding too if a row is chosen.
    if (o && row >= 0 && row < o->iNbSnap)
        text = snapName(o->pSnap[row]);
    g_edit = what;
    editZone(true);
    const int title = what == 30 ? 400 : what == 32 ? 401 : what == 33 ? 402 : 405;
    if (ControlRef ok = ctl("Sok_"))
        plat::SetControlText(ok, LS(title));
    if (ControlRef f = ctl("SInf")) {
        // Only find-and-replace takes a second text.
        plat::EnableControl(f, what == 35);
        plat::SetControlText(f, "");
    }
    if (ControlRef f = ctl("SNam")) {
        plat::SetControlText(f, text);
        // For a deletion the name is shown just to tell which snapshot goes, so it cannot be
        // edited.
        plat::EnableControl(f, what != 32);
        if (what != 32) {
            plat::SetKeyboardFocus(hwndObjectManager, f);
            plat::SetControlSelection(f, -1, -1);
        }
    }
}

// 39 confirms and any other code cancels. On a refusal the zone stays open with its operation
// pending; otherwise it is closed at the end.
void endEdit(int code)
{
    if (code != 39) {
        editZone(false);
        return;
    }
    OBJECT* o = edited();
    ControlRef f = ctl("SNam");
    std::string text = f ? plat::GetControlText(f) : std::string();
    {
        // The name as its field will keep it: cut between two letters.
        char kept[OBJECT_NAMELEN];
        // Done before the comparisons below, so two long names that differ only past the cut count
        // as the same name.
        text.assign(kept, plat::StoreUtf8Name(kept, sizeof kept, text));
    }
    const int row = selectedRow();
    switch (g_edit) {
    case 30: {
        bool taken = false;
        // Checked here although ObjectBib_SnapAppend checks too: this way the name field blinks
        // and shows what is wrong.
        for (int i = 0; o && i < o->iNbSnap; ++i)
            taken = taken || snapName(o->pSnap[i]) == text;
        if (text.empty() || taken || !o) {
            refuse();
            return;
        }
        // Fails when the three nodes are no longer selected, for instance; the zone then stays
        // open for another try.
        if (!appendSelected(text.c_str()))
            return;
        break;
    }
    case 32:
        if (!o || row < 0 || row >= o->iNbSnap) {
            refuse();
            return;
        }
        ObjectBib_SnapDelete(o, row);
        bSnapListModified = 1;
        // The whole list is built again because a deletion moves the last snapshot into the freed
        // place.
        loadList();
        break;
    case 33: {
        if (text.empty()) {
            refuse();
            return;
        }
        if (!o || row < 0 || row >= o->iNbSnap) {
            Sound(1);
            break;
        }
        // An unchanged name closes the zone without marking the document or the list as modified.
        if (text == snapName(o->pSnap[row]))
            break;
        // The row itself is left out of the search for duplicates.
        for (int i = 0; i < o->iNbSnap; ++i)
            if (i != row && snapName(o->pSnap[i]) == text) {
                refuse();
                return;
            }
        File_FileNeedSave(1);
        plat::StoreUtf8Name(o->pSnap[row].szName, OBJECT_NAMELEN, text);
        bSnapListModified = 1;
        if (ControlRef l = ctl("SLst"))
            plat::ListSetCell(l, row, 0, text);
        selectRow(row);
        break;
    }
    case 35: {
        ControlRef by = ctl("SInf");
        const std::string replacement = by ? plat::GetControlText(by) : std::string();
        // An empty search text or an empty replacement is not carried out, so this cannot be used
        // to cut text out of names.
        if (text.empty() || replacement.empty() || !o)
            return;
        ObjectBib_SnapReplaceInNames(o, text, replacement);
        bSnapListModified = 1;
        loadList();
        // Loading the list selects row 0, so the row chosen before is selected again.
        selectRow(row);
        break;
    }
    default:
        break;
    }
    editZone(false);
}

// The hot spot (first node) of a library entry moved to the first selected node, or shown.
void changeHotSpot()
{
    LAYER* w = work();
    if (!w || g_object < 0)
        return;
    // With no node selected, the command only shows the present hot spot by selecting node 0.
    if (w->selNode.iNb <= 0) {
        Selection_Free(nullptr);
        if (w->iNbNode > 0)
            Selection_AddNode(w, 0, 0, 0, 1);
        if (hwndDraw)
            RedrawWindow(hwndDraw, nullptr, 0, 14);
        return;
    }
    // Noted before the selection is emptied, since the list it comes from goes with it.
    const int hot = w->selNode.pList[0];
    Selection_Free(nullptr);
    Object_AddToSelection(w, g_object, 0);
    for (int i = 0; i < w->selNode.iNb; ++i)
        if (w->selNode.pList[i] == hot) {
            // The bloc is written in selection order, so the node moved to the front becomes node
            // 0 when read back. For nodes 0, 1, 2, 3 and hot spot 2 the order becomes 2, 1, 0, 3.
            std::swap(w->selNode.pList[0], w->selNode.pList[i]);
            break;
        }
    // The bloc must be complete before the layer is emptied: from then on it is the only copy of
    // the edited object. An empty bloc leaves the layer untouched.
    std::vector<uint8_t> bloc = ObjectBib_SelectionOfLayer(w);
    if (bloc.empty())
        return;
    Selection_Free(nullptr);
    LAY_HandleDispose(w);
    readBloc(bloc, false);
    // The object was made anew, so its index is looked up again.
    g_object = wholeObject();
    Selection_Free(nullptr);
    if (w->iNbNode > 0)
        Selection_AddNode(w, 0, 0, 0, 1);
    bSnapListModified = 1;
    loadList();
}

void tellRefusal(int text)
{
    Sound(1);
    MessageBox(hwndObjectManager ? hwndObjectManager : hwndMain, LS(text), LS(785), 1);
}

}  // namespace

int ObjectBib_Snap_OnSnapTabSwitch(int panelLeft, int* backTo)
{
    // The state of an earlier visit is cleared before any test, so that a refusal leaves no object
    // edited.
    iSnapFromTab = panelLeft;
    bSnapListModified = 0;
    g_object = -1;
    g_entryOffset = 0;
    g_modelNodes.clear();
    editZone(false);
    if (!work())
        return 0;
    if (panelLeft == 1) {
        BIBOBJECT e;
        if (dwCurObjectOffset == 0 || !ObjectBib_ObjectGet(szCurBibName, &e, dwCurObjectOffset, false)) {
            *backTo = 1;
            tellRefusal(788);
            return 0;
        }
        iSnapLayerPos = iSnapNumObject = -1;
        g_entryOffset = dwCurObjectOffset;
        enterMode(&e);
        // The caller's value is put back rather than 0, so that the flag also survives when it was
        // already set.
        const unsigned char ignored = bIgnoreResetNeeded;
        bIgnoreResetNeeded = 1;
        ObjectBib_ReadIntoLayer(e, work());
        bIgnoreResetNeeded = ignored;
        ob = BIBOBJECT{};
        bObjectLoaded = 0;
    } else {
        int slot = -1, index = -1;
        // The selection has to designate one object outside the working layer, which is about to
        // be emptied.
        if (Object_ObjectFlagBySelection(1, &slot, &index, 1) != 1 || slot < 0 || slot == LAYER_SLOT_OBJECTBIB ||
            !pLayer[slot] || index < 0 || index >= pLayer[slot]->iNbObject) {
            iSnapLayerPos = iSnapNumObject = -1;
            *backTo = panelLeft;
            tellRefusal(786);
            return 0;
        }
        LAYER* l = pLayer[slot];
        // The object alone: its nodes selected in their order, which the working layer's numbering follows.
        Selection_Free(nullptr);
        Object_AddToSelection(l, index, 0);
        // Copied while the object is still selected: entry k is the model node that becomes node k
        // of the working layer, as the bloc below is made from this same selection.
        g_modelNodes.assign(l->selNode.pList, l->selNode.pList + l->selNode.iNb);
        std::vector<uint8_t> bloc = ObjectBib_SelectionOfLayer(l);
        Selection_Free(nullptr);
        iSnapLayerPos = slot;
        iSnapNumObject = index;
        enterMode(nullptr);
        const unsigned char ignored = bIgnoreResetNeeded;
        bIgnoreResetNeeded = 1;
        readBloc(bloc, false);
        bIgnoreResetNeeded = ignored;
    }
    if (ControlRef h = ctl("SHsp"))
        plat::EnableControl(h, panelLeft == 1);
    // The edit needs one object that owns every node of the layer; a part read back as several
    // objects is refused.
    g_object = wholeObject();
    if (g_object < 0) {
        // Nothing that holds the whole part: the state of before comes back at once.
        LAY_HandleDispose(work());
        leaveMode();
        iSnapLayerPos = iSnapNumObject = -1;
        *backTo = panelLeft;
        tellRefusal(786);
        return 0;
    }
    // Comes before loadList, which shows the first snapshot: the labels need the flag set here and
    // the nodes' final screen positions.
    showIsolated();
    loadList();
    if (ControlRef n = ctl("SObN"))
        plat::SetControlText(n, Object_NameUtf8(*edited()));
    bSnapListModified = 0;
    return 1;
}

// The write-back reads the working layer, so in each branch it comes before that layer is emptied.
int ObjectBib_Snap_OnExiTab(int fromTab)
{
    if (!g_mode)
        return 0;
    editZone(false);
    if (fromTab == 1) {
        if (bSnapListModified)
            updateObject(1);
        leaveMode();
        // Sent after the entry was stored, since storing moves it to a new offset.
        if (hwndObjectManager)
            ForwardMessage(hwndObjectManager, kEventClassNTFY, kNTFY_Refresh, 11, 0, 0);  // the list again
    } else if (fromTab == 0) {
        leaveMode();
        if (bSnapListModified && iSnapLayerPos >= 0 && pLayer[iSnapLayerPos]) {
            // Recorded before updateObject, so that the undo step holds the old snapshots; nothing
            // is recorded when nothing changed.
            Undo_AddToUndo(pLayer[iSnapLayerPos]->iNum, 1, 629, 1, UNDO_OBJECTS | UNDO_SELECTION);
            updateObject(0);
        }
    } else {
        if (bSnapListModified)
            updateObject(0);
        leaveMode();
    }
    Selection_Free(work());
    LAY_HandleDispose(work());
    g_object = -1;
    g_entryOffset = 0;
    bSnapListModified = 0;
    // The point of view is the restored one again, so the projection is calculated for it before
    // drawing.
    if (pCurPov)
        Pov_Calcul(pCurPov, 47);
    Model_Calcul(CALC_EYE, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    bFlag[10] = 0;
    XToolBar_AllRedraw();
    showLayerWindowsAgain();
    Info_UpdateFromExternalCommand(1);
    return 1;
}

void ObjectBib_Snap_OnCommand(int id, int code)
{
    switch (id) {
    // A click in the list: shows the row's snapshot by selecting its nodes.
    case 29: {
        const int row = selectedRow();
        if (row >= 0)
            ObjectBib_Snap_SnapShow(row);
        return;
    }
    case 30:
    case 32:
    case 33:
    case 35:
        beginEdit(id);
        return;
    // Added at once under a fixed name, without the edit zone; refused when the object already has
    // a snapshot of that name.
    case 31:
        appendSelected(kInstanceSnapName);
        return;
    case 73:
        appendSelected(kUVSnapName);
        return;
    case 34:
        changeHotSpot();
        // The layer was read again and its nodes are new, so their screen positions must be
        // calculated before drawing.
        Model_Calcul(CALC_EYE | CALC_NOSTAMP, &rectDrawWin);
        if (hwndDraw)
            RedrawWindow(hwndDraw, nullptr, 0, 6);
        return;
    case 38:
    case 39:
        endEdit(id);
        return;
    case 1050: {
        OBJECT* o = edited();
        const int n = o ? o->iNbSnap : 0;
        if (n == 0)
            return;
        const int from = selectedRow();
        const char key[2] = {char(code), 0};
        for (int k = 1; k <= n; ++k) {
            // The search starts after the chosen row and wraps, so pressing the same key again
            // steps through the matches: with n = 4 and row 2 chosen it tries 3, 0, 1, 2. Without
            // a choice (-1) it starts at row 0.
            const int r = (from + k + n) % n;
            if (strncasecmp(o->pSnap[r].szName, key, 1) == 0) {
                selectRow(r);
                ObjectBib_Snap_SnapShow(r);
                return;
            }
        }
        return;
    }
    default:
        return;
    }
}

namespace {

int g_labelled = -1;  // the snapshot whose nodes are labelled, -1 none

// The labels of the shown snapshot's nodes, drawn with the selection as long as the panel shows it.
uint8_t drawSnapLabels(int)
{
    const std::vector<SnapLabel> labels = ObjectBib_Snap_Labels();
    if (labels.empty() || !hwndDraw)
        return 0;
    OVERLAYINFO* info = OVERLAY_GetOverlayInfoPtr(hwndDraw);
    plat::Context* c = info ? info->ctx0 : nullptr;
    if (!c)
        return 1;
    plat::SaveState(c);
    plat::SetFillColour(c, plat::Colour{0, 0, 0, 1});
    plat::SetFont(c, "Lucida Grande", 12);
    // The labels give their top edge; the text is placed 12 lower, the size of the font.
    for (const SnapLabel& l : labels)
        plat::DrawText(c, l.x, l.y + 12, l.text);
    plat::RestoreState(c);
    return 1;
}

}  // namespace

std::vector<SnapLabel> ObjectBib_Snap_Labels()
{
    std::vector<SnapLabel> out;
    OBJECT* o = edited();
    LAYER* w = work();
    // The index may outlive its snapshot after a deletion or a change of object, so it is checked
    // against the current count each time.
    if (!o || !w || g_labelled < 0 || g_labelled >= o->iNbSnap || !bFlag[10])
        return out;
    const SNAP& snap = o->pSnap[g_labelled];
    const bool uv = std::strncmp(snap.szName, "UV_snap", OBJECT_NAMELEN) == 0;
    const char* names[3] = {"O", uv ? "U" : "X", uv ? "V" : "Y"};
    const int nodes[3] = {snap.iOrigin, snap.iAxis, snap.iPlane};
    // A node number out of range gives no label, so fewer than three may come back. A node at
    // (100, 40) is labelled at (105, 45).
    for (int k = 0; k < 3; ++k)
        if (nodes[k] >= 0 && nodes[k] < w->iNbNode)
            out.push_back({names[k], int(w->pNode[nodes[k]].xs) + 5, int(w->pNode[nodes[k]].ys) + 5});
    return out;
}

void ObjectBib_Snap_SnapShow(int index)
{
    OBJECT* o = edited();
    LAYER* w = work();
    if (!o || !w || index < 0 || index >= o->iNbSnap)
        return;
    Selection_Free(nullptr);
    for (int node : {o->pSnap[index].iOrigin, o->pSnap[index].iAxis, o->pSnap[index].iPlane})
        if (node >= 0 && node < w->iNbNode)
            Selection_AddNode(w, node, 0, 0, 1);
    g_labelled = index;
    // Removed before it is added, so that showing one snapshot after another keeps a single
    // registration.
    pRetainedGhostDrawings = RETAINEDGHOST_RemoveProc(pRetainedGhostDrawings, drawSnapLabels);
    pRetainedGhostDrawings = RETAINEDGHOST_Add(pRetainedGhostDrawings, drawSnapLabels);
    Selection_Draw(-1);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 14);
}

void ObjectBib_SnapDelete(OBJECT* object, int index)
{
    if (!object || index < 0 || index >= object->iNbSnap)
        return;
    File_FileNeedSave(1);
    // Fills the gap without shifting the rest: deleting index 1 of A, B, C, D leaves A, D, C.
    // Indexes held from before are no longer reliable.
    object->pSnap[index] = object->pSnap[object->iNbSnap - 1];
    object->iNbSnap -= 1;
    // The last snapshot gone, the array is released instead of being resized to nothing.
    if (object->iNbSnap == 0)
        AllocPtr2_(&object->pSnap, 0, 0);
    else
        AllocPtr2_(&object->pSnap, -1, object->iNbSnap * int(sizeof(SNAP)));
}

bool ObjectBib_SnapAppend(OBJECT* object, const char* name, int origin, int axis, int plane)
{
    if (!object || !name || !*name)
        return false;
    // Names are compared decoded, as the panel shows them, and case counts.
    for (int i = 0; i < object->iNbSnap; ++i)
        if (snapName(object->pSnap[i]) == plat::StoredNameToUtf8(name))
            return false;
    const int bytes = (object->iNbSnap + 1) * int(sizeof(SNAP));
    // On failure the count has not been raised, so the object still describes the snapshots it
    // had.
    if (!(object->pSnap ? AllocPtr2_(&object->pSnap, object->iNbSnap * int(sizeof(SNAP)), bytes)
                        : AllocPtr2_(&object->pSnap, 0, bytes)))
        return false;
    File_FileNeedSave(1);
    SNAP& s = object->pSnap[object->iNbSnap];
    s = SNAP{};
    s.iSize = SNAP_STOREDSIZE;
    plat::StoreUtf8Name(s.szName, OBJECT_NAMELEN, name);
    s.iOrigin = origin;
    s.iAxis = axis;
    s.iPlane = plane;
    // Raised last, once the new place is filled. The node numbers are stored as given; they must
    // be those of the layer that holds the object.
    object->iNbSnap += 1;
    return true;
}

int ObjectBib_SnapReplaceInNames(OBJECT* object, const std::string& find, const std::string& by)
{
    if (!object || find.empty())
        return 0;
    int changed = 0;
    for (int i = 0; i < object->iNbSnap; ++i) {
        std::string name = snapName(object->pSnap[i]);
        // Only the first occurrence: "Wheel_Wheel" with "Wheel" replaced by "Rim" gives
        // "Rim_Wheel".
        const size_t at = name.find(find);
        if (at == std::string::npos)
            continue;
        name.replace(at, find.size(), by);
        plat::StoreUtf8Name(object->pSnap[i].szName, OBJECT_NAMELEN, name);
        File_FileNeedSave(1);
        ++changed;
    }
    return changed;
}

std::vector<std::string> ObjectBib_Snap_Rows()
{
    std::vector<std::string> rows;
    if (OBJECT* o = edited())
        for (int i = 0; i < o->iNbSnap; ++i)
            rows.push_back(snapName(o->pSnap[i]));
    return rows;
}

OBJECT* ObjectBib_Snap_Object() { return edited(); }

int ObjectBib_Snap_BestUV(OBJECT* object, LAYER* layer)
{
    if (!object || !layer || object->iNbNode <= 0 || !object->pNodeList)
        return -1;
    std::vector<float> points;
    points.reserve(size_t(object->iNbNode) * 3);
    for (int k = 0; k < object->iNbNode; ++k) {
        // A node word carries flags beside the number, so it is masked before use as an index.
        const int n = object->pNodeList[k] & int32_t(NODEWORD_INDEX);
        if (n < 0 || n >= layer->iNbNode)
            continue;
        points.insert(points.end(), {layer->pNode[n].x, layer->pNode[n].y, layer->pNode[n].z});
    }
    auto uvIndex = [object] {
        for (int i = 0; i < object->iNbSnap; ++i)
            if (std::strncmp(object->pSnap[i].szName, "UV_snap", OBJECT_NAMELEN) == 0)
                return i;
        return -1;
    };
    BESTUVFRAME frame;
    std::memset(&frame, 0, sizeof frame);
    if (!points.empty() && Packaging_ComputeBoxes(layer, points.data(), int(points.size() / 3), PACK_UVFRAME, &frame)) {
        // Taken before the additions: in a layer of 20 nodes the origin, U and V points become
        // nodes 20, 21 and 22.
        const int first = layer->iNbNode;
        for (const double* p : {frame.origin, frame.uPoint, frame.vPoint})
            if (!Node_AddLone(layer, float(p[0]), float(p[1]), float(p[2]), 0))
                return -1;
        // The frame there before keeps its place under a name of its own.
        if (const int old = uvIndex(); old >= 0) {
            static bool seeded = false;
            if (!seeded)
                std::srand(unsigned(std::time(nullptr))), seeded = true;
            std::snprintf(object->pSnap[old].szName, OBJECT_NAMELEN, "%s_%.2d", "UV_snap", std::rand() % 10);
        }
        const int32_t added[3] = {first, first + 1, first + 2};
        // The new nodes are lone ones until they are put into the object, whose frame is about to
        // refer to them.
        Object_InsertNodeListInObject(object, added, 3);
        if (!ObjectBib_SnapAppend(object, "UV_snap", first, first + 1, first + 2))
            return -1;
        File_FileNeedSave(1);
        return frame.kind >= 1 && frame.kind <= 3 ? frame.kind : 1;
    }
    // Without a box the old frame is deleted, not renamed, and the new one is made from the
    // object's own nodes.
    if (const int old = uvIndex(); old >= 0)
        ObjectBib_SnapDelete(object, old);
    if (!INSTANCE_MakeInstanceSnap(object, layer, nullptr, "UV_snap"))
        return -1;
    File_FileNeedSave(1);
    return 1;
}
