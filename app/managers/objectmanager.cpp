// The object manager palette: its window and panels, the object tree with its reset protocol, and the commands of
// the objects panel and of the object menus.
#include "managers/objectmanager.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "dimensions/cotsel.h"
#include "display/scene.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/cursor.h"
#include "interactive/script.h"
#include "interactive/tools.h"
#include "exchange/ifctags.h"
#include "managers/layermenu.h"
#include "managers/objectbibtab.h"
#include "managers/objectbloctab.h"
#include "managers/objectdbtab.h"
#include "managers/objectrename.h"
#include "managers/objectsnaptab.h"
#include "model/block.h"
#include "model/facet.h"
#include "model/hierarchy.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/objectdata.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "panels/notebook.h"
#include "panels/palette.h"
#include "platform/databrowser.h"
#include "platform/frames.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/operators.h"
#include "view/check.h"
#include "view/names.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/capture.h"
#include "windowing/clipboard.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/fold.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/timers.h"
#include "windowing/toolbar.h"
#include "windowing/tooltips.h"
#include "windowing/window.h"
#include "documents/filestate.h"

// While this is 1, ObjectManager_ResetNeeded and ObjectManager_Reset return at once, whatever
// their flags. It is 1 while the library, database or block panel is in front, and for a moment
// when a click in the tree changes the selection itself. Code that sets it for a moment saves the
// old value and puts that back, since it may already be 1.
unsigned char bIgnoreResetNeeded = 0;
HWND hwndObjectManager = nullptr;
// Panel numbers: 0 objects, 1 library, 2 snapshots, 3 database, 4 blocks. This is not the order of
// the tabs, which kPanelOfPage translates.
int iCurrentPanel = 0;
// An index into the layer's object array, not a tree row id: the click handlers strip the
// occurrence number before they store it. It is -1 until a row has been clicked.
int SelecteditemID = -1;
// 0 and above is the colour the selected facets share, -1 means there is no colour to show, and -2
// means the facets differ. showColour turns these three cases into the button's title, and
// colour() hands the value to the colour palette.
int iObjectColor = -1;
// 1015 while the name field is open for a rename, 1027 while it is open for a search, 0 when it is
// hidden. ObjectManager_EndEdit reads it to know what the typed text is for.
int iObjectManagerEdit = 0;

namespace {

// The parameter is an array of exactly five characters, four letters and the terminator, so a
// signature of another length does not compile.
constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }

// The control table: a control's position is its command index.
constexpr const char* kControls[90] = {
    "OTab", "Layr", "OLst", "Plac", "OCrt", "OClr", "ODel", "OTyp", "OCan", "ONam", "Ook_", "BBib", "BLst", "BWel",
    "BOpn", "BCrt", "BXtr", "BCnv", "BOnS", "BScX", "BScY", "BScZ", "BRoX", "BRoY", "BRoZ", "BNam", "Bok_", "BCan",
    "SObN", "SLst", "SCrt", "iCrt", "SDel", "SRen", "SHsp", "SCAl", "SNam", "SInf", "SCan", "Sok_", "DONm", "DSmo",
    "DApl", "DApO", "DObj", "DRub", "DEra", "KLst", "KSho", "KWel", "TScR", "ExtU", "RepU", "SinU", "ExtV", "RepV",
    "SinV", "TxtR", "TxtP", "TxtI", "PctU", "PctV", "WrpU", "WrpV", "DSmA", "TScU", "TScV", "TCpy", "TPst", "TTrR",
    "TTrU", "TTrV", "RTxt", "UCrt", "MSel", "MapT", "MapP", "MapC", "MapS", "TRtP", "TRtM", "ITyp", "BDic", "BTyp",
    "BApl", "ETyp", "BDsc", "Disc", "Caps", "Best"};

// The position found is also the command number given to ObjectManager_OnCommand: "OLst" gives 2
// and "Ook_" gives 10. Inserting a name in the middle of the table would therefore shift the case
// labels and ranges used there. Controls such as "OAll" or "BSto" are not in the table and give
// -1.
int controlIndex(uint32_t sig)
{
    for (int i = 0; i < 90; ++i)
        if (plat::FourCCFromText(kControls[i]) == sig)
            return i;
    return -1;
}

// For each object type code, the object-type popup's item (1-based); and back, the type of each item.
constexpr int kObjTypeToMenuIndex[15] = {1, 2, 3, 4, 7, 8, 5, 6, 9, 10, 14, 15, 11, 12, 13};
// The inverse of the table above, but looked up from 0 where that one yields items from 1. Type 4
// has item 7, which is position 6 here, and position 6 holds 4 again. A change in one table needs
// the matching change in the other.
constexpr int kMenuToObjType[15] = {0, 1, 2, 3, 6, 7, 4, 5, 8, 9, 12, 13, 14, 10, 11};

// The control is looked up on every call, and the result is null until the window exists, so
// callers test it before use.
ControlRef ctl(const char (&sig)[5]) { return hwndObjectManager ? GrabCRef(hwndObjectManager, FC(sig), 0) : nullptr; }
ControlRef tree() { return ctl("OLst"); }

LAYER* layer() { return pLayerObjectManager; }
// A pointer that is not null is not enough: the layer must also have a position in the layer
// table.
bool layerValid() { return pLayerObjectManager && LAY_GetPos(pLayerObjectManager) >= 0; }

// The bounds check for indices that come from tree rows and from child lists: -1, an index past
// the end and a missing layer all give null. The result points into the layer's array, so fetch it
// again after objects were created or deleted.
OBJECT* objectAt(int index)
{
    LAYER* l = layer();
    return l && l->pObject && index >= 0 && index < l->iNbObject ? &l->pObject[index] : nullptr;
}

// True when the range of user layers has been narrowed to the library's slot alone. Resets are
// dropped meanwhile, so the tree does not take up the library's objects.
bool scopeIsLibraryLayer() { return iFirstLayer == LAYER_SLOT_OBJECTBIB && iLastLayer == LAYER_SLOT_OBJECTBIB; }

bool isNTFYRefresh(const plat::Event& e, plat::EventTarget* t)
{
    return e.eventClass() == kEventClassNTFY && e.eventKind() == kNTFY_Refresh && hwndObjectManager &&
           t == plat::GetWindowEventTarget(hwndObjectManager);
}

// The deferred rebuild: this palette's pending refreshes are dropped (only them: the user's input and other
// windows' messages stay queued), then one is posted.
void postRebuild()
{
    // Removing the pending refreshes before posting makes a burst of changes cost one rebuild: ten
    // requests made before the queue is served leave a single message. Its second parameter,
    // 0xffff, comes back in paletteHandler as the flags for ObjectManager_Reset.
    plat::RemovePendingEvents(isNTFYRefresh);
    ForwardMessage(hwndObjectManager, kEventClassNTFY, kNTFY_Refresh, kObjectManagerRebuild, 0xffff, 0);
}

bool reporting = false;  // one integrity message per walk

// The support address of the integrity messages (a setting).
std::string supportAddress()
{
    std::string v;
    OPERATORS_GetManagementKey("CrashReportTo", &v);
    return v;
}

// A text in UTF-8 (it names a layer as written).
void reportBroken(const std::string& text)
{
    // A walk that starts while the message box is open and meets the same damage ends here,
    // without a second box on top of the first.
    if (reporting)
        return;
    reporting = true;
    plat::LogLine(text);
    MessageBoxText(hwndMain, text, UTIL_MacRomanToUtf8(LS(7)), 161);
    reporting = false;
}

// Opens a row whose object has children, unless the object already lies on the row's own path (a cycle in a
// damaged hierarchy would open without end).
bool onOwnPath(uint32_t id)
{
    // A row id holds the object's index in its low bits and an occurrence number above them.
    // Comparing the low bits alone recognises the object under another occurrence: if object 5
    // holds 3 and 3 holds 5, the inner row of 5 finds its index among its ancestors and is not
    // filled again.
    const uint32_t low = id & kTreeIndexMask;
    for (uint32_t p = plat::DataBrowserParent(tree(), id); p; p = plat::DataBrowserParent(tree(), p))
        if ((p & kTreeIndexMask) == low)
            return true;
    return false;
}

bool restoring = false;   // a rebuild reopens the branches flagged expanded
bool openingSame = false; // an opening that opens the other occurrences runs once

// Fills a branch at the moment it opens, so that a large hierarchy costs nothing until it is
// looked at. Child indices outside the array are skipped, and an object that has several fathers
// gets a row of its own under each of them.
void insertChildren(uint32_t id)
{
    OBJECT* o = objectAt(ObjectManager_ItemIndex(id));
    if (!o || o->iNbChild <= 0 || onOwnPath(id))
        return;
    for (int k = 0; k < o->iNbChild; ++k) {
        const int c = o->pChildList[k];
        if (!objectAt(c))
            continue;
        const uint32_t child = TreeView_InsertItem(id, c);
        OBJECT* co = objectAt(c);
        // During a rebuild, opening the child brings a notification that leads back into this
        // function for the child's own children. The flagged branches thus reopen level by level,
        // although ObjectManager_Reset starts with the top rows alone.
        if (restoring && child && co && (co->wFlags & OBJ_EXPANDED) && co->iNbChild > 0)
            plat::DataBrowserOpenContainer(tree(), child);
    }
}

// The layer popup: every user layer, the object manager's layer chosen.
void fillLayerPopup()
{
    ControlRef p = ctl("Layr");
    if (!p)
        return;
    plat::RemovePopupItems(p, 0, -1);
    int chosen = -1;
    // Each slot adds one item, so an item's position plus iFirstLayer is the layer's slot. Command
    // 1 counts on that: with iFirstLayer at 2, the item at position 3 is slot 5. Skipping a layer
    // here would make the popup choose the wrong one.
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        const int item = plat::AddPopupItem(p, LAY_MenuItemText(pLayer[s]));
        if (pLayer[s] == pLayerObjectManager)
            chosen = item;
    }
    plat::SetControlValue(p, chosen + 1);  // popups count from 1
}

void redrawTree()
{
    if (ControlRef t = tree())
        plat::DataBrowserUpdate(t);
}

void setInfo(const std::string& text)
{
    if (ControlRef p = ctl("Plac"))
        plat::SetControlText(p, text);
}

// The colour well shows the state of iObjectColor.
void showColour()
{
    ControlRef c = ctl("OClr");
    if (!c)
        return;
    std::string title = LS(247);
    if (iObjectColor >= 0)
        title += " " + std::to_string(iObjectColor);
    else if (iObjectColor == -2)
        title += " …";
    plat::SetControlText(c, title);
}

void openWalk(uint32_t item, int target)
{
    // Opens every row under `item` whose object holds the target, so that the target's row shows.
    std::vector<uint32_t> pending = {item};
    // A list of rows still to be searched takes the place of recursion. Opening a row fills it
    // through onTreeNotify, so its children are there to be listed when the row is taken from the
    // list.
    while (!pending.empty()) {
        const uint32_t id = pending.back();
        pending.pop_back();
        for (uint32_t c : plat::DataBrowserItems(tree(), id, false, false)) {
            const int ci = ObjectManager_ItemIndex(c);
            OBJECT* co = objectAt(ci);
            if (!co || co->iNbChild <= 0 || ci == target)
                continue;
            uint8_t found = 0;
            // The question goes to the object hierarchy and not to the tree, because a closed
            // branch has no rows below it yet. The flag must be 0 before each call, or the answer
            // would be taken from the last one.
            ObjectManager_IsParentOf(ci, target, layer(), &found);
            if (!found)
                continue;
            co->wFlags |= OBJ_EXPANDED;
            plat::DataBrowserOpenContainer(tree(), c);
            pending.push_back(c);
        }
    }
}

void onTreeNotify(uint32_t id, uint32_t message, uint32_t modifiers)
{
    switch (message) {
    case plat::kDataBrowserContainerOpened: {
        // The children come first: what follows opens and searches rows below this one, and they
        // have to exist by then.
        insertChildren(id);
        if (OBJECT* o = objectAt(ObjectManager_ItemIndex(id)))
            o->wFlags |= OBJ_EXPANDED;
        // Openings made by a rebuild or by another opening stop here, with their rows filled and
        // the flag set. Without this test each of them would again open every occurrence of its
        // object, and each of those openings would do the same.
        if (restoring || openingSame)
            return;
        openingSame = true;
        TreeView_OpenSameObjects(id);
        if (!bIgnoreResetNeeded && !scopeIsLibraryLayer() && ObjectManager_IsVisible()) {
            // With the objects panel following the model, opening a branch also works out the
            // marks of the selected objects again and opens the way to them. That opens further
            // rows, so openingSame stays set until it is done.
            pLayerObjectManager = pLayerCur;
            ObjectManager_TreeViewResetSelection(1, 1);
        }
        openingSame = false;
        return;
    }
    case plat::kDataBrowserContainerClosed:
        if (restoring || openingSame)
            return;
        // Closing the other occurrences sends this same notification for each of them; the flag
        // makes those return above.
        openingSame = true;
        TreeView_CloseSameObjects(id);
        openingSame = false;
        return;
    case plat::kDataBrowserItemClicked:
        ObjectManager_OnItemClicked(id, modifiers);
        return;
    case plat::kDataBrowserItemDoubleClicked:
        ObjectManager_OnItemDoubleClicked(id);
        return;
    case plat::kDataBrowserContextClicked:
        ObjectManager_OnContextualClick(id);
        return;
    default:
        return;
    }
}

// Pops a menu of the bundle's interface file up at the mouse; its items post their commands.
void popUpMenu(const char* name, int initial)
{
    plat::Menu* m = UTIL_GetMenuFromNIB("VRKNibRes", name, nullptr);
    if (!m)
        return;
    const plat::PointF at = plat::GetGlobalMouse();
    plat::PopUpMenuObjectAt(m, int(at.x), int(at.y), initial);
    // The menu is loaded from the interface file for each use, so it is disposed of as soon as the
    // pop-up returns.
    plat::DisposeMenu(m);
}

bool treeLook(uint32_t id, plat::DataBrowserItemLook* look)
{
    // When the palette's layer is no longer in the table, this row gets no look, and the palette
    // moves to the current layer for the calls that follow.
    if (!layerValid()) {
        pLayerObjectManager = pLayerCur;
        return false;
    }
    const OBJECT* o = objectAt(ObjectManager_ItemIndex(id));
    if (!o)
        return false;
    // The name sits in an array of fixed size. It is read as text only when a terminator lies
    // inside that array; otherwise the reading would run on into the fields behind it, and a
    // marker is shown instead.
    if (std::memchr(o->szName, 0, OBJECT_NAMELEN))
        look->text = Object_NameUtf8(*o);
    else
        look->text = "!!!!****!!!!";
    look->container = o->iNbChild > 0;
    look->bold = (o->wFlags & OBJ_MARK2) != 0;
    look->rgb = 0;
    if (o->wFlags & OBJ_INSTANCE)
        look->rgb = 0x8B008B;
    // Tested after the instance colour, so an object that is both takes this colour and the
    // italics.
    if (Object_isXRay(o, layer())) {
        look->italic = true;
        look->rgb = 0x8B0000;
    }
    return true;
}

// Works out OBJ_MARK2, the mark of a fully selected object, which the callers read right
// afterwards. The call works on the current layer, so the palette's layer stands in for it and
// selection across layers is switched off; both are put back, because the rest of the program
// reads them.
void setFlagsBySelection()
{
    const unsigned char inter = bInterLayerSelect;
    bInterLayerSelect = 0;
    LAYER* keep = pLayerCur;
    pLayerCur = layer() ? layer() : pLayerCur;
    Object_ObjectFlagBySelection(0, nullptr, nullptr, 2);
    pLayerCur = keep;
    bInterLayerSelect = inter;
}

}  // namespace

// ---- The reset protocol.

int ObjectManager_ResetNeeded(int flags)
{
    // The entry for code that has changed the model. Flag 8 empties the tree at once, even when
    // the palette is hidden; 0xffff posts a full rebuild for later; a value with bit 4 acts at
    // once. A value without that bit, such as 2, does nothing here, though ObjectManager_Reset
    // knows it.
    if (bIgnoreResetNeeded == 1 || scopeIsLibraryLayer())
        return 0;
    if (flags == 8) {
        ObjectManager_Reset(8);
        return 0;
    }
    if (!hwndObjectManager || !ObjectManager_IsVisible())
        return 0;
    if (flags == 0xffff)
        postRebuild();
    else if (flags & 4)
        ObjectManager_Reset(flags);
    else if (flags == 6)
        ObjectManager_Reset(flags);
    return 0;
}

void ObjectManager_Reset(int flags)
{
    if (bIgnoreResetNeeded == 1)
        return;
    // Each reset takes the palette back to the current layer. Whoever wants to show another layer
    // makes it current first, as the layer popup does.
    pLayerObjectManager = pLayerCur;
    ControlRef t = tree();
    // Compared as a whole value and before the visibility test: ObjectManager_Off calls this when
    // the window is already hidden, and the rows must still go.
    if (flags == 8) {
        if (t)
            plat::DataBrowserRemoveAll(t);
        ObjectRename_UpdateFromExternalCommand(0x20);
        return;
    }
    if (!t || !ObjectManager_IsVisible())
        return;
    // A full rebuild removes the rows before it lists the roots, so that the occurrence numbers
    // start from 0 again. The OBJ_EXPANDED flags live on the objects and not on the rows, which is
    // why the open branches can be found again afterwards.
    if ((flags & 0xffff) == 0xffff) {
        plat::DataBrowserRemoveAll(t);
        ObjectRename_UpdateFromExternalCommand(0x20);
        fillLayerPopup();
        ObjectManager_TreeViewFill();
        if (LAYER* l = layer(); l && l->iNbObject > 0) {
            // Reopen the branches that were open.
            restoring = true;
            for (uint32_t id : plat::DataBrowserItems(t, 0, false, false)) {
                OBJECT* o = objectAt(ObjectManager_ItemIndex(id));
                if (o && (o->wFlags & OBJ_EXPANDED) && o->iNbChild > 0)
                    plat::DataBrowserOpenContainer(t, id);
            }
            restoring = false;
        }
        // The second argument is 0 here: the branches stay as they were just restored, instead of
        // being opened to show the selected objects.
        ObjectManager_TreeViewResetSelection(1, 0);
        ObjectManager_SetSelectionInfo();
        redrawTree();
        return;
    }
    // From here on the bits can be combined: 2 adds a row for the newest object, 1 refreshes the
    // information line, 4 derives the marks from the selection again and opens the way to them,
    // and 0x10 takes away the chosen row. A value of 6 does the steps of 2 and of 4.
    if (flags & 0x02) {
        // The newest object is taken to be the last of the array. It gets a row at the top level
        // only when it is a root; a child appears when its father's branch is opened.
        if (LAYER* l = layer(); l && l->iNbObject > 0 && (l->pObject[l->iNbObject - 1].wFlags & OBJ_ROOT))
            TreeView_InsertItem(0, l->iNbObject - 1);
        ObjectRename_UpdateFromExternalCommand(0x20);
    }
    if (flags & 0x01)
        ObjectManager_SetSelectionInfo();
    if (flags & 0x04) {
        ObjectManager_TreeViewResetSelection(1, 1);
        ObjectManager_SetSelectionInfo();
    }
    if (flags & 0x10) {
        plat::DataBrowserSetSelected(t, 0);
        ObjectRename_UpdateFromExternalCommand(0x20);
    }
    redrawTree();
}

// ---- The tree.

uint32_t TreeView_InsertItem(uint32_t parent, int index)
{
    // Returns the new row's id, or 0 when there is no tree, the index does not fit the id's low
    // bits, or no occurrence number is free. As a parent, 0 means the top level, so test the
    // result before using it as one. An object whose rows use occurrences 0 and 1 gets 2.
    ControlRef t = tree();
    if (!t || index < 0 || index >= int(kTreeIndexMask))
        return 0;
    // The first free occurrence number: the rows of one object are few, so this is constant time.
    for (int occurrence = 0; occurrence < 4096; ++occurrence) {
        const uint32_t id = ObjectManager_ItemId(index, occurrence);
        if (plat::DataBrowserItemExists(t, id))
            continue;
        return plat::DataBrowserAddItem(t, parent, id) ? id : 0;
    }
    return 0;
}

void ObjectManager_TreeViewFill()
{
    LAYER* l = layer();
    if (!l || !l->pObject)
        return;
    Hourglass(1, 1);
    // Every root object is listed (the branches fill when they open).
    for (int i = 0; i < l->iNbObject; ++i)
        if (l->pObject[i].wFlags & OBJ_ROOT)
            TreeView_InsertItem(0, i);
    Hourglass(0, 0);
}

void ObjectManager_TreeViewResetSelection(uint8_t reveal, uint8_t openParents)
{
    if (!ObjectManager_IsVisible())
        return;
    LAYER* l = layer();
    if (!l)
        return;
    // The marks are worked out first, since everything below looks for OBJ_MARK2. With openParents
    // set, each marked object has the roots above it opened down to its row; with reveal set, the
    // first marked object is scrolled into view.
    setFlagsBySelection();
    int first = -1;
    for (int i = 0; i < l->iNbObject; ++i) {
        if (!(l->pObject[i].wFlags & OBJ_MARK2))
            continue;
        if (first < 0)
            first = i;
        // Without openParents only the first marked object matters, so the scan can end here.
        if (!openParents)
            break;
        for (int k = 0; k < l->iNbObject; ++k) {
            if (k == i || !(l->pObject[k].wFlags & OBJ_ROOT) || l->pObject[k].iNbChild <= 0)
                continue;
            uint8_t found = 0;
            ObjectManager_IsParentOf(k, i, l, &found);
            if (!found)
                continue;
            l->pObject[k].wFlags |= OBJ_EXPANDED;
            // A rebuild lists the roots before it opens a branch, so the row a root has at the top
            // level is its occurrence 0.
            const uint32_t row = ObjectManager_ItemId(k, 0);
            plat::DataBrowserOpenContainer(tree(), row);
            openWalk(row, i);
        }
    }
    if (reveal == 1 && first >= 0)
        plat::DataBrowserReveal(tree(), ObjectManager_ItemId(first, 0), true);
    redrawTree();
    ObjectManager_SetSelectionInfo();
}

std::string ObjectManager_InfoText()
{
    ControlRef p = ctl("Plac");
    return p ? plat::GetControlText(p) : std::string();
}

namespace {

// The building-type button shows the type of the selected objects when the tree has a chosen row: their common
// type, or the one object's designated by the selection; nothing when they differ.
void showIFCType()
{
    // Nothing changes when no row is chosen in the tree, even if objects are selected in the
    // drawing.
    ControlRef b = ctl("ITyp");
    if (!b || ObjectManager_TreeViewGetFirstSelectedItem() < 0)
        return;
    // An answer of -1 gives no common type. When the selection designates exactly one object, that
    // object's own type is shown; otherwise the button is cleared.
    int t = Object_GetIFCTypeBySelection(1);
    if (t == -1) {
        int slot = 0, index = 0;
        if (Object_ObjectFlagBySelection(1, &slot, &index, 1) != 1 || slot < 0 || !pLayer[slot] || index < 0 ||
            index >= pLayer[slot]->iNbObject) {
            IFC_ClearIFCtypeOfCombo(b);
            return;
        }
        // The upper byte of wFlags holds the building type and the lower byte the object's flags:
        // 0x2A05 gives type 0x2A, which is 42.
        t = pLayer[slot]->pObject[index].wFlags >> 8;
    }
    IFC_AppendIFCtypeToCombo(b, t);
}

}  // namespace

// Refreshes the information line, the colour button and the two type controls from the selection.
// It reads the OBJ_MARK2 marks as they stand, so a caller that has changed the selection runs
// setFlagsBySelection first.
void ObjectManager_SetSelectionInfo()
{
    LAYER* l = layer();
    ControlRef type = ctl("OTyp");
    if (!l || l->selNode.iNb <= 0 || l->iNbObject <= 0) {
        iObjectColor = -1;
        showColour();
        if (type)
            plat::SetControlValue(type, 0);
        setInfo("");
        return;
    }
    // One byte per node, so that a node shared by several selected objects counts once: objects
    // with nodes 1, 2, 3 and 3, 4 give 4 nodes and not 5. Node numbers outside the layer are left
    // out of the count.
    std::vector<uint8_t> marked(size_t(std::max(0, l->iNbNode)), 0);
    int nodes = 0;
    for (int i = 0; i < l->iNbObject; ++i) {
        const OBJECT& o = l->pObject[i];
        if (!(o.wFlags & OBJ_MARK2))
            continue;
        for (int k = 0; k < o.iNbNode; ++k) {
            const int n = o.pNodeList[k];
            if (n >= 0 && n < l->iNbNode && !marked[size_t(n)]) {
                marked[size_t(n)] = 1;
                ++nodes;
            }
        }
    }
    LAYER* keep = pLayerCur;
    // The selection queries that follow work on the current layer, so the palette's layer takes
    // its place until they are done. A return added before the pointer is put back would leave the
    // program on the wrong layer.
    pLayerCur = l;
    const int n = Object_FlagFacetsBySelection();
    bool shown = false;
    if (n == 0) {
        iObjectColor = -1;
    } else {
        int c = -1;
        if (Object_GetFacetsColor(&c)) {
            iObjectColor = c;
            shown = c >= 0;
        } else {
            iObjectColor = -2;
        }
    }
    char text[256];
    if (shown)
        std::snprintf(text, sizeof text, "%s: %i - %s: %i - %s: %i", LS(653), nodes, LS(654), n, LS(247), iObjectColor);
    else
        std::snprintf(text, sizeof text, "%s: %i - %s: %i", LS(653), nodes, LS(654), n);
    // The labels are Mac Roman text and the numbers plain ASCII, so the finished line is converted
    // once as a whole.
    setInfo(UTIL_MacRomanToUtf8(text));
    showColour();
    int t = Object_GetDrawTypeBySelection(1);
    int item = -1;
    if (t >= 0 && t <= 14) {
        // The table counts items from 1 and item counts from 0: type 4 gives 7, hence item 6, and
        // the control gets 7 again at the end. A type outside 0 to 14 leaves item at -1, which
        // shows no entry.
        item = kObjTypeToMenuIndex[t] - 1;
    } else if (t == -1) {
        int slot = 0, index = 0;
        if (Object_ObjectFlagBySelection(1, &slot, &index, 1) == 1 && slot >= 0 && pLayer[slot] &&
            index >= 0 && index < pLayer[slot]->iNbObject) {
            const int dt = pLayer[slot]->pObject[index].iDrawType;
            if (dt >= 0 && dt <= 14)
                item = kObjTypeToMenuIndex[dt] - 1;
        }
    }
    showIFCType();
    pLayerCur = keep;
    if (type)
        plat::SetControlValue(type, item + 1);  // popups count from 1; 0 shows none
}

int ObjectManager_TreeViewCountItems() { return tree() ? plat::DataBrowserCountItems(tree()) : 0; }

// The chosen row is a different thing from the selected objects: a row is chosen in the tree,
// while OBJ_MARK2 follows the nodes selected in the drawing. This gives the object index of the
// chosen row, or -1; several commands need both to agree.
int ObjectManager_TreeViewGetFirstSelectedItem()
{
    const uint32_t id = tree() ? plat::DataBrowserSelected(tree()) : 0;
    return id ? ObjectManager_ItemIndex(id) : -1;
}

OBJECT* ObjectManager_TreeViewGetFirstSelectedItemObjPtr()
{
    const uint32_t id = tree() ? plat::DataBrowserSelected(tree()) : 0;
    if (!(id & kTreeIndexMask))
        return nullptr;
    return objectAt(ObjectManager_ItemIndex(id));
}

// The two directions differ: closing affects this row alone, while opening goes through
// ObjectManager_TreeViewExpandItem and opens the whole branch below it.
void ObjectManager_TreeViewToggleItem(uint32_t id)
{
    OBJECT* o = objectAt(ObjectManager_ItemIndex(id));
    if (!o || o->iNbChild <= 0)
        return;
    if (plat::DataBrowserIsOpen(tree(), id)) {
        plat::DataBrowserCloseContainer(tree(), id);
        o->wFlags &= uint16_t(~OBJ_EXPANDED);
        return;
    }
    ObjectManager_TreeViewExpandItem(id);
}

void ObjectManager_TreeViewExpandItem(uint32_t id)
{
    OBJECT* o = objectAt(ObjectManager_ItemIndex(id));
    if (!o || o->iNbChild <= 0)
        return;
    plat::DataBrowserOpenContainer(tree(), id);
    o->wFlags |= OBJ_EXPANDED;
    // Then every closed branch below it, until none is left.
    for (;;) {
        bool opened = false;
        // Opening a row adds rows below it, so the list is out of date after one opening; the
        // inner loop stops there and the list is taken anew. Rows that lie on their own path are
        // passed over, since they never fill and the search would otherwise not end in a looping
        // hierarchy.
        for (uint32_t c : plat::DataBrowserItems(tree(), id, true, false)) {
            OBJECT* co = objectAt(ObjectManager_ItemIndex(c));
            if (!co || co->iNbChild <= 0 || plat::DataBrowserIsOpen(tree(), c) || onOwnPath(c))
                continue;
            plat::DataBrowserOpenContainer(tree(), c);
            co->wFlags |= OBJ_EXPANDED;
            opened = true;
            break;
        }
        if (!opened)
            break;
    }
}

// First opens the branches that lead to the object under each of its fathers, then opens its other
// rows. onTreeNotify calls it with openingSame set, which keeps the openings made here from
// starting the same work again.
void TreeView_OpenSameObjects(uint32_t id)
{
    LAYER* l = layer();
    if (!l)
        return;
    const int t = ObjectManager_ItemIndex(id);
    for (int i = 0; i < l->iNbObject; ++i) {
        if (l->pObject[i].iNbChild <= 0)
            continue;
        uint8_t found = 0;
        ObjectManager_IsParentOf(i, t, l, &found);
        if (!found)
            continue;
        l->pObject[i].wFlags |= OBJ_EXPANDED;
        const uint32_t row = ObjectManager_ItemId(i, 0);
        plat::DataBrowserOpenContainer(tree(), row);
        openWalk(row, t);
    }
    // Every other row of the same object opens too.
    for (uint32_t other : plat::DataBrowserItems(tree(), 0, true, false))
        if ((other & kTreeIndexMask) == (id & kTreeIndexMask) && other != id)
            plat::DataBrowserOpenContainer(tree(), other);
}

void TreeView_CloseSameObjects(uint32_t id)
{
    LAYER* l = layer();
    if (!l || !l->pObject)
        return;
    // The row the call came from is among those closed. The flag is cleared once afterwards,
    // because it belongs to the object and not to one of its rows.
    for (uint32_t other : plat::DataBrowserItems(tree(), 0, true, false))
        if ((other & kTreeIndexMask) == (id & kTreeIndexMask))
            plat::DataBrowserCloseContainer(tree(), other);
    if (OBJECT* o = objectAt(ObjectManager_ItemIndex(id)))
        o->wFlags &= uint16_t(~OBJ_EXPANDED);
}

void ObjectManager_TreeViewFlagExpandedObject()
{
    // Without the tree there are no rows to read: the flags stay as the rows last left them.
    LAYER* l = layer();
    if (!layerValid() || !tree())
        return;
    // Clears the flag everywhere and sets it again for the objects that have an open row. An
    // object counts as expanded when one of its rows is open, even if its others are closed.
    for (int i = 0; i < l->iNbObject; ++i)
        l->pObject[i].wFlags &= uint16_t(~OBJ_EXPANDED);
    for (uint32_t id : plat::DataBrowserItems(tree(), 0, true, true))
        if (OBJECT* o = objectAt(ObjectManager_ItemIndex(id)))
            o->wFlags |= OBJ_EXPANDED;
}

void ObjectManager_OnItemClicked(uint32_t id, uint32_t modifiers)
{
    LAYER* l = layer();
    const int index = ObjectManager_ItemIndex(id);
    if (!l || !objectAt(index))
        return;
    SelecteditemID = index;
    // A click with the control key only notes the object and leaves the selection as it is, so
    // that a contextual menu can act on it.
    if (modifiers & plat::kModControl)
        return;
    const bool shift = (modifiers & plat::kModShift) != 0;
    if (!shift) {
        // Changing the selection can ask for resets of this palette. They are held off here, and
        // the tree and the information line are refreshed once, further down.
        const unsigned char keep = bIgnoreResetNeeded;
        bIgnoreResetNeeded = 1;
        Selection_Free(nullptr);
        bIgnoreResetNeeded = keep;
    }
    // A shift-click on a fully selected object takes its nodes out; every other click adds them.
    const int toggle = shift && (l->pObject[index].wFlags & OBJ_MARK2) ? 1 : 0;
    {
        const unsigned char keep = bIgnoreResetNeeded;
        bIgnoreResetNeeded = 1;
        Object_AddToSelection(l, index, toggle);
        bIgnoreResetNeeded = keep;
    }
    // The click selects nodes. In dimension or facet mode the selection of that kind is then
    // derived from them, so that the mode in use has something to work on.
    if (iSelMode == 2)
        Cotation_CreateSelectionWithNodeSelection(false);
    else if (iSelMode == 1)
        Facet_CreateSelectionWithNodeSelection();
    Selection_Draw(-1);
    if (ObjectManager_IsVisible()) {
        setFlagsBySelection();
        redrawTree();
        ObjectManager_SetSelectionInfo();
    }
    Object_ShowNumber(l, index, 1);
    XToolBar_AllRedraw();
    // The object's first node answers a tool that waits for an object's node.
    const OBJECT& o = l->pObject[index];
    if (o.iNbNode > 0 && o.pNodeList[0] >= 0 && o.pNodeList[0] < l->iNbNode) {
        const NODE& n = l->pNode[o.pNodeList[0]];
        CLICKNODE c;
        c.x = n.x, c.y = n.y, c.z = n.z, c.xs = n.xs, c.ys = n.ys;
        c.layer = l;
        c.layerCur = l == pLayerCur ? l : nullptr;
        c.iNode = o.pNodeList[0];
        c.iKind = 1;
        c.iObject = index;
        // The waiting flag is lowered before the node is handed over, so that one click answers
        // one request.
        if (bFlag[7] && (i64nParam & SP_OBJECTNODE)) {
            bFlag[7] = 0;
            Interactive_AddInNode(&c);
            DRAW_SaveNodeDirect(c);
            Command_Post(576);
        } else if (bPolish) {
            DRAW_SaveNodeDirect(c);
        }
    }
    ObjectRename_UpdateFromExternalCommand(0x20);
}

void ObjectManager_OnItemDoubleClicked(uint32_t id)
{
    ObjectManager_TreeViewToggleItem(id);
    const int index = ObjectManager_ItemIndex(id);
    OBJECT* o = objectAt(index);
    if (!o || !pCurPov)
        return;
    SelecteditemID = index;
    float x = 0, y = 0, z = 0;
    // The point of view is aimed at the object's barycentre. All three target coordinates are set
    // before the view is recalculated from them.
    Object_GetBarycentre(layer(), o, &x, &y, &z);
    pCurPov->flTargetX = x;
    pCurPov->flTargetY = y;
    pCurPov->flTargetZ = z;
    Pov_Calcul(pCurPov, 0x40);
    Model_SetView(4);
}

ObjectManagerRowPlace ObjectManager_RowPlace(uint32_t id)
{
    const plat::Rect r = tree() ? plat::DataBrowserItemScreenRect(tree(), id) : plat::Rect{};
    return {r.left, r.top, r.right, r.bottom};
}

void ObjectManager_OnContextualClick(uint32_t id)
{
    if (bFlag[5] || !hwndObjectManager)
        return;
    plat::BringToFront(hwndObjectManager);
    plat::SetKeyboardFocus(hwndObjectManager, tree());
    // The commands of the menu act on the row clicked.
    if (id && plat::DataBrowserItemExists(tree(), id)) {
        plat::DataBrowserSetSelected(tree(), id);
        SelecteditemID = ObjectManager_ItemIndex(id);
    }
    popUpMenu("PopUpObjects", 2);
}

std::vector<uint32_t> ObjectManager_TreeItems()
{
    return tree() ? plat::DataBrowserItems(tree(), 0, true, false) : std::vector<uint32_t>{};
}

bool ObjectManager_RowIsOpen(uint32_t id) { return tree() && plat::DataBrowserIsOpen(tree(), id); }

// Tells whether b lies anywhere below a, not only among its direct children: with 1 holding 2 and
// 2 holding 3, the pair 1, 3 gives 1 and the pair 3, 1 gives 0. The flag behind found must be 0 on
// entry, because a value left from an earlier call is returned at once as the answer.
int ObjectManager_IsParentOf(int a, int b, LAYER* l, uint8_t* found)
{
    if (*found)
        return 1;
    if (!l || a < 0 || b < 0 || a >= l->iNbObject || b >= l->iNbObject) {
        reportBroken("Broken Object " + std::to_string(a) + " or " + std::to_string(b) + " in Layer " +
                     LAY_NameUtf8(l) +
                     ": the objects named do not exist. Please Save-As your project and send the file to " +
                     supportAddress() + "\n");
        return 0;
    }
    if (l->pObject[a].iNbChild <= 0) {
        *found = 0;
        return 0;
    }
    // Depth first over the descendants, each object once: a damaged hierarchy cannot make it loop.
    std::vector<uint8_t> seen(size_t(l->iNbObject), 0);
    std::vector<int> stack = {a};
    seen[size_t(a)] = 1;
    while (!stack.empty()) {
        const int o = stack.back();
        stack.pop_back();
        const OBJECT& ob = l->pObject[o];
        for (int k = 0; k < ob.iNbChild; ++k) {
            const int d = ob.pChildList[k];
            // A child index outside the array, or an object listed as its own child, ends the
            // whole search with "not found" after the message, even if b could be reached through
            // another branch.
            if (d == o || d < 0 || d >= l->iNbObject) {
                reportBroken("Broken Object " + Object_NameUtf8(ob) + " in Layer " + LAY_NameUtf8(l) + " (Child " +
                             std::to_string(d) + " / " + std::to_string(l->iNbObject) +
                             "\n. Please Save-As your project and send the file to " + supportAddress() + "\n");
                *found = 0;
                return 0;
            }
            if (d == b) {
                *found = 1;
                return 1;
            }
            if (!seen[size_t(d)]) {
                seen[size_t(d)] = 1;
                stack.push_back(d);
            }
        }
    }
    return 0;
}

// ---- Commands of the objects panel and of the object menus.

namespace {

constexpr int kUndoObjects = UNDO_OBJECTS | UNDO_SELECTION;  // 40
constexpr int kUndoFacets = UNDO_FACETS | UNDO_SELECTION;    // 36

// Takes the state as it is now, so it has to run before the change it is for. Callers place it
// after their checks, so that a refused command adds no empty step. Without a layer nothing is
// recorded.
void recordUndo(int command, int parts)
{
    if (LAYER* l = layer())
        Undo_AddToUndo(l->iNum, 1, command, 1, parts);
}

void sceneReset() { Tavrel_DestroyScene(&tvScene, 0); }
void redraw3D()
{
    if (pCurPov && pCurPov->iRenderType != 0 && hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

void foldEdit()
{
    // Hides the four controls of the edit zone and ends the edit. The names here are plain
    // pointers, which ctl() does not accept, so the controls are looked up directly.
    for (const char* sig : {"ONam", "Ook_", "OCan", "ONmL"})
        if (ControlRef c = hwndObjectManager ? GrabCRef(hwndObjectManager, plat::FourCCFromText(sig), 0) : nullptr)
            plat::ShowControl(c, false);
    iObjectManagerEdit = 0;
}

void create()
{
    LAYER* l = layer();
    if (!l) {
        Sound(1);
        return;
    }
    const int before = l->iNbObject;
    SendMessage(hwndMain, 373, 0, 0);
    // A larger count is the sign that the command made an object. When it was refused or given up
    // the count is the same, and no name edit is started. The new object is chosen through a
    // message, after this command has returned.
    if (l->iNbObject > before)
        ForwardMessage(hwndObjectManager, kEventClassNTFY, kNTFY_Notify, 1035, uint32_t(l->iNbObject), 0);
}

// 1035: the new object chosen in the tree and its name edited at once.
void selectNewObject()
{
    LAYER* l = layer();
    if (!l || l->iNbObject <= 0)
        return;
    // The rebuild is done directly and not posted, because the new object's row is needed in the
    // next lines.
    ObjectManager_Reset(0xffff);
    const uint32_t id = ObjectManager_ItemId(l->iNbObject - 1, 0);
    TreeView_OpenSameObjects(id);
    // An object that is not a root may still have no row; it then gets one at the top level, so
    // that there is something to choose and to reveal.
    if (!plat::DataBrowserItemExists(tree(), id))
        TreeView_InsertItem(0, l->iNbObject - 1);
    plat::DataBrowserSetSelected(tree(), id);
    SelecteditemID = l->iNbObject - 1;
    plat::DataBrowserReveal(tree(), id, true);
    // The rename is posted, so it starts after the choice of the row has been dealt with.
    ForwardMessage(hwndObjectManager, kEventClassNTFY, kNTFY_Notify, 1015, 0, 0);
}

void colour(int modifiers)
{
    LAYER* keep = pLayerCur;
    if (layer())
        pLayerCur = layer();
    // Asked here to learn whether there are facets to colour, before the colour palette is opened
    // for nothing.
    const int n = Object_FlagFacetsBySelection();
    pLayerCur = keep;
    if (n == 0) {
        Sound(1);
        return;
    }
    const int c = Palette_Display(hwndObjectManager, (modifiers & plat::kModControl) ? 1 : 0, hPalette, iObjectColor, 1,
                                  nullptr);
    // Nothing has been recorded or changed up to here, so leaving the colour palette without a
    // choice has no effect.
    if (c < 0)
        return;
    iObjectColor = c;
    recordUndo(439, kUndoFacets);
    Object_SetFacetAttributes(1, c);
    ObjectManager_SetSelectionInfo();
    sceneReset();
    redraw3D();
    File_FileNeedSave(1);
}

void objectType()
{
    LAYER* l = layer();
    ControlRef popup = ctl("OTyp");
    if (!l || !l->pObject || !popup) {
        if (popup)
            plat::SetControlValue(popup, 0);
        Sound(1);
        return;
    }
    const int s = plat::GetControlValue(popup) - 1;
    if (s < 0 || s > 14)
        return;
    recordUndo(629, kUndoObjects);
    const int index = ObjectManager_TreeViewGetFirstSelectedItem();
    // The type goes to one object, the one of the chosen row, and only when it is also fully
    // selected. If either is missing nothing changes, and ObjectManager_SetSelectionInfo sets the
    // popup back to the true type.
    if (OBJECT* o = objectAt(index); o && (o->wFlags & OBJ_MARK2)) {
        // Position 9 makes the object an instance by a flag and leaves its drawing type alone. The
        // other positions go through the table: position 11 becomes type 13, the one choice that
        // passes 1 for the object's cage facets.
        if (s == 9) {
            o->wFlags |= OBJ_INSTANCE;
            SNAP snap;
            INSTANCE_GetInstanceSnap(o, l, &snap);
            ObjectManager_ResetNeeded(0xffff);
            Object_FlagFacetOfCageObject(l, o, 0);
        } else {
            o->iDrawType = kMenuToObjType[s];
            Object_FlagFacetOfCageObject(l, o, s == 11 ? 1 : 0);
        }
        File_FileNeedSave(1);
    }
    ObjectManager_SetSelectionInfo();
    if (pCurPov && pCurPov->iRenderType == 11)
        sceneReset();
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

void facetAttributes(int id)
{
    // Each row gives a command, the kind of attribute and its value: command 1024 sets attribute 3
    // to 1. A command not listed changes nothing and records no undo step.
    static const int kinds[][3] = {{1021, 2, 0}, {1022, 2, 1}, {1023, 3, 0}, {1024, 3, 1},
                                   {1025, 3, 2}, {1026, 3, 3}, {1203, 6, 255}, {1204, 6, 0}};
    for (const auto& k : kinds) {
        if (k[0] != id)
            continue;
        recordUndo(439, kUndoFacets);
        Object_FlagFacetsBySelection();
        Object_SetFacetAttributes(k[1], k[2]);
        sceneReset();
        if (k[1] == 6)
            redrawTree();
        redraw3D();
        File_FileNeedSave(1);
        return;
    }
}

// 1020: the selected facets turned over, from any selection mode.
void turnFacets()
{
    recordUndo(439, kUndoFacets);
    if (iSelMode == 1) {
        SendMessage(hwndMain, 437, 0, 0);
        return;
    }
    const int mode = iSelMode;
    // Outside facet mode the command switches to facets, turns them, and returns to the mode it
    // came from through the table: mode 2 sends 383, for example. The 0 stands at facet mode,
    // which has returned above.
    SendMessage(hwndMain, 380, 0, 0);
    SendMessage(hwndMain, 437, 0, 0);
    const int back[] = {379, 0, 383, 382, 381};
    if (mode >= 0 && mode <= 4 && back[mode])
        SendMessage(hwndMain, uint32_t(back[mode]), 0, 0);
}

void rebuildHierarchy()
{
    // The old links are removed before they are worked out again; the caller then has the tree
    // rebuilt from the new ones.
    if (LAYER* l = layer()) {
        Object_DeleteHierarchy(l);
        Object_RebuildHierarchyByQZR(l);
    }
}

void addSelectionToObjectAndFathers()
{
    LAYER* l = layer();
    OBJECT* target = ObjectManager_TreeViewGetFirstSelectedItemObjPtr();
    if (!l || !target || Selection_IsMultiLayer(1, nullptr, nullptr) > 1 || l->selNode.iNb <= 0)
        return;
    recordUndo(629, kUndoObjects);
    // The nodes are copied, so that the list handed over does not depend on the selection's own
    // storage while objects are being changed.
    std::vector<int32_t> nodes(l->selNode.pList, l->selNode.pList + l->selNode.iNb);
    Object_AddNodesToObjectAndFathers(l, target, nodes.data(), int(nodes.size()));
    // More nodes can change which object contains which, so the links are worked out again before
    // the tree is rebuilt from them.
    Object_DeleteHierarchy(l);
    Object_RebuildHierarchyOfLayer(l);
    ObjectManager_ResetNeeded(0xffff);
    File_FileNeedSave(1);
}

void listToNotebook(const std::string& text)
{
    PutUtf8StringToScrap(text);
    SBAR_Action(0x801000, 1, LS800(312), 0, nullptr, 0, nullptr);
    NoteBook_ActivatePane(NoteBook.hwndBar, 2);
    Model_SetNoteBookStyle_Normal();
    NoteBook_DisplayUtf8TextinPane(NoteBook.hwndBar, text, 1, 1, 2, 1);
    NoteBook_On();
}

void exportChildren(const LAYER* l, int object, int depth, std::string& out, std::vector<uint8_t>& onPath)
{
    const OBJECT& o = l->pObject[object];
    for (int k = 0; k < o.iNbChild; ++k) {
        const int c = o.pChildList[k];
        // onPath marks the objects between the root and this one, not all those already written.
        // An object with two fathers is therefore listed under both, while a link back to an
        // ancestor is dropped and the recursion ends.
        if (c < 0 || c >= l->iNbObject || onPath[size_t(c)])
            continue;  // a broken or looping link is not followed
        // A root's line starts with one tab and its children, at depth 0, with two, so each level
        // adds one.
        out.append(size_t(depth + 2), '\t');
        out += Object_NameUtf8(l->pObject[c]) + '\r';
        if (l->pObject[c].iNbChild > 0) {
            onPath[size_t(c)] = 1;
            exportChildren(l, c, depth + 1, out, onPath);
            onPath[size_t(c)] = 0;
        }
    }
}

void nameListChildren(const LAYER* l, int object, int depth, std::vector<OBJECTNAMEENTRY>& out,
                      std::vector<uint8_t>& onPath)
{
    const OBJECT& o = l->pObject[object];
    for (int k = 0; k < o.iNbChild; ++k) {
        const int c = o.pChildList[k];
        if (c < 0 || c >= l->iNbObject || onPath[size_t(c)])
            continue;
        // Objects that are not selected are left out of the list but still walked through, so the
        // depth is the true one: a selected grandchild of an unselected root is entered with depth
        // 2.
        if (l->pObject[c].wFlags & OBJ_MARK2)
            out.push_back({c, depth + 1});
        if (l->pObject[c].iNbChild > 0) {
            onPath[size_t(c)] = 1;
            nameListChildren(l, c, depth + 1, out, onPath);
            onPath[size_t(c)] = 0;
        }
    }
}

// Rename (1015) and find (1027) through the name field.
void openNameField(int command)
{
    for (const char* sig : {"ONam", "Ook_", "OCan", "ONmL"})
        if (ControlRef c = GrabCRef(hwndObjectManager, plat::FourCCFromText(sig), 0))
            plat::ShowControl(c, true);
    (void)command;
}

}  // namespace

void ObjectManager_BeginEdit(int command)
{
    LAYER* l = layer();
    if (!l || l->iNbObject <= 0 || !hwndObjectManager) {
        Sound(1);
        return;
    }
    iObjectManagerEdit = command;
    std::string text;
    // The edit starts from the name of the chosen row. A search keeps its first three letters, so
    // "Window_12" offers "Win", which also finds the objects named alike. With no row chosen the
    // field opens empty.
    if (OBJECT* o = objectAt(ObjectManager_TreeViewGetFirstSelectedItem())) {
        text = Object_NameUtf8(*o);
        if (command == 1027)
            text = plat::FirstLetters(text, 3);
    }
    openNameField(command);
    ControlRef ok = ctl("Ook_"), cancel = ctl("OCan"), field = ctl("ONam");
    if (ok)
        plat::SetControlText(ok, command == 1015 ? LS(402) : LS(403));
    (void)cancel;
    if (field) {
        plat::SetControlText(field, text);
        // The pointer goes to the field, which takes the keys: the name is typed at once.
        MoveMouseToMidOfControl(hwndObjectManager, field);
        plat::SetControlSelection(field, -1, -1);
        UTIL_BlinkField(hwndObjectManager, field, 5);
    }
}

void ObjectManager_EndEdit(int index)
{
    ControlRef field = ctl("ONam");
    auto close = [] { foldEdit(); };
    // 10 is the position of "Ook_" in the control table. Any other index, such as 8 for "OCan",
    // closes the field and drops the text.
    if (index != 10 || !field) {
        close();
        return;
    }
    std::string text = plat::GetControlText(field);
    if (text.empty()) {
        Sound(1);
        close();
        return;
    }
    LAYER* l = layer();
    if (iObjectManagerEdit == 1015) {
        char name[OBJECT_NAMELEN] = {};
        // The typed text is filtered into a buffer of the object name's size, and it is this
        // filtered name that is compared and stored.
        Model_FiltreSz(text.c_str(), name);
        const int k = ObjectManager_TreeViewGetFirstSelectedItem();
        OBJECT* target = objectAt(k);
        if (!target) {
            Sound(1);
            return;
        }
        for (int s = iFirstLayer; s <= iLastLayer; ++s)
            for (int i = 0; i < pLayer[s]->iNbObject; ++i) {
                const OBJECT& o = pLayer[s]->pObject[i];
                // A name must be unique over all the user layers, not just this one. The object
                // itself is passed over, so confirming its unchanged name is accepted. For a name
                // already taken the field stays open, with the text still in it to be corrected.
                if (&o == target || Object_NameUtf8(o) != name)
                    continue;
                Sound(1);
                UTIL_ShakeWindow(hwndObjectManager);
                UTIL_BlinkField(hwndObjectManager, field, 5);
                return;
            }
        recordUndo(629, kUndoObjects);
        File_FileNeedSave(1);
        Object_SetNameUtf8(*target, name);
        redrawTree();
    } else if (iObjectManagerEdit == 1027 && l) {
        Hourglass(1, 1);
        // The search replaces the current selection with every object whose name contains the
        // text. Case counts: "Win" finds "Window_12" but not "window_12".
        Selection_Free(nullptr);
        for (int i = 0; i < l->iNbObject; ++i)
            if (Object_NameUtf8(l->pObject[i]).find(text) != std::string::npos)
                Object_AddToSelection(l, i, 0);
        Selection_Draw(-1);
        ObjectManager_TreeViewResetSelection(1, 1);
        Hourglass(0, 0);
    }
    close();
}

// Takes five commands: 1016 deletes the object of the chosen row, 1017 the fully selected objects,
// 1018 all objects of the layer, 1019 the descendants of the chosen row's object, and 1205 the
// descendants of the selected ones. A refused command returns from its case, before the scene is
// dropped and drawn again.
void ObjectManager_Delete(int command)
{
    LAYER* l = layer();
    if (!l) {
        Sound(1);
        return;
    }
    switch (command) {
    case 1016: {
        const int k = ObjectManager_TreeViewGetFirstSelectedItem();
        if (!objectAt(k)) {
            Sound(2);
            return;
        }
        recordUndo(629, kUndoObjects);
        Object_Delete(l, k);
        ObjectManager_ResetNeeded(0xffff);
        File_FileNeedSave(1);
        break;
    }
    case 1017: {
        // The marks may be older than the selection, so they are worked out again before they
        // decide what is deleted.
        setFlagsBySelection();
        bool any = false;
        for (int i = 0; i < l->iNbObject && !any; ++i)
            any = (l->pObject[i].wFlags & OBJ_MARK2) != 0;
        if (!any) {
            Sound(1);
            return;
        }
        recordUndo(629, kUndoObjects);
        // From the end to the start: a deletion then does not move the objects that are still to
        // be looked at.
        for (int i = l->iNbObject - 1; i >= 0; --i)
            if (l->pObject[i].wFlags & OBJ_MARK2)
                Object_Delete(l, i);
        ObjectManager_ResetNeeded(0xffff);
        File_FileNeedSave(1);
        break;
    }
    case 1018:
        if (l->iNbObject <= 0) {
            Sound(1);
            return;
        }
        recordUndo(629, kUndoObjects);
        Object_DisposeHandle(&l->pObject, &l->iNbObject);
        ObjectManager_ResetNeeded(0xffff);
        File_FileNeedSave(1);
        break;
    case 1019: {
        const int k = ObjectManager_TreeViewGetFirstSelectedItem();
        if (!objectAt(k)) {
            Sound(2);
            return;
        }
        recordUndo(629, kUndoObjects);
        ObjectManager_DeleteChildren(l, k);
        break;
    }
    case 1205: {
        setFlagsBySelection();
        bool any = false;
        for (int i = 0; i < l->iNbObject && !any; ++i)
            any = (l->pObject[i].wFlags & OBJ_MARK2) && l->pObject[i].iNbChild > 0;
        if (!any) {
            Sound(1);
            return;
        }
        // One step is recorded for all the fathers, since ObjectManager_DeleteChildren records
        // none itself.
        recordUndo(629, kUndoObjects);
        // Each father's descendants go; the scan goes on from the end of the shrunken array (a handled father has
        // no children left, so looking at it again does nothing).
        for (int i = l->iNbObject - 1; i >= 0; --i) {
            if (i >= l->iNbObject) {
                i = l->iNbObject;
                continue;
            }
            if ((l->pObject[i].wFlags & OBJ_MARK2) && l->pObject[i].iNbChild > 0) {
                ObjectManager_DeleteChildren(l, i);
                i = l->iNbObject;
            }
        }
        File_FileNeedSave(1);
        break;
    }
    default:
        return;
    }
    sceneReset();
    redraw3D();
}

// Sets OBJ_FLAGGED on all descendants, at any depth, but not on the object itself. Flags left by
// earlier work are not cleared here, so the caller clears them first.
void ObjectManager_RecursiveMarkAllChildren(LAYER* l, int object)
{
    if (!l || object < 0 || object >= l->iNbObject)
        return;
    // Each descendant once: a damaged hierarchy cannot loop.
    std::vector<int> stack = {object};
    std::vector<uint8_t> seen(size_t(l->iNbObject), 0);
    seen[size_t(object)] = 1;
    while (!stack.empty()) {
        const OBJECT& o = l->pObject[stack.back()];
        stack.pop_back();
        for (int k = 0; k < o.iNbChild; ++k) {
            const int c = o.pChildList[k];
            if (c < 0 || c >= l->iNbObject || seen[size_t(c)])
                continue;
            seen[size_t(c)] = 1;
            l->pObject[c].wFlags |= OBJ_FLAGGED;
            stack.push_back(c);
        }
    }
}

void ObjectManager_DeleteChildren(LAYER* l, int object)
{
    if (!l || object < 0 || object >= l->iNbObject)
        return;
    // The links are worked out afresh before anything is deleted, so that the descendants are
    // those of the objects as they are now. The object can turn out to have no children, and then
    // nothing is deleted.
    Object_DeleteHierarchy(l);
    Object_RebuildHierarchyByQZR(l);
    if (object >= l->iNbObject || l->pObject[object].iNbChild <= 0)
        return;
    for (int i = 0; i < l->iNbObject; ++i)
        l->pObject[i].wFlags &= uint16_t(~OBJ_FLAGGED);
    ObjectManager_RecursiveMarkAllChildren(l, object);
    l->pObject[object].wFlags &= uint16_t(~OBJ_FLAGGED);
    // The descendants are found by their flag and not by a list of indices, because indices change
    // as the array shrinks. Going downwards keeps the part still to be scanned in place.
    for (int i = l->iNbObject - 1; i >= 0; --i)
        if (l->pObject[i].wFlags & OBJ_FLAGGED)
            Object_Delete(l, i);
    File_FileNeedSave(1);
    // The child lists hold array indices, which the deletions have changed, so the links are made
    // anew before the tree reads them.
    Object_DeleteHierarchy(l);
    Object_RebuildHierarchyByQZR(l);
    ObjectManager_ResetNeeded(0xffff);
}

std::string ObjectManager_MakeExportList(LAYER* l)
{
    if (!l)
        return {};
    std::string out = "------------------\n" + UTIL_MacRomanToUtf8(LS(393)) + " \"" + LAY_NameUtf8(l) +
                      "\"\n------------------\n";
    // The list starts from the roots, the way the tree does. A layer without objects still gives
    // its heading, and a null layer gives an empty text, which the command answers with a sound.
    std::vector<uint8_t> onPath(size_t(std::max(0, l->iNbObject)), 0);
    for (int i = 0; i < l->iNbObject; ++i) {
        if (!(l->pObject[i].wFlags & OBJ_ROOT))
            continue;
        out += '\t' + Object_NameUtf8(l->pObject[i]) + '\r';
        onPath[size_t(i)] = 1;
        exportChildren(l, i, 0, out, onPath);
        onPath[size_t(i)] = 0;
    }
    return out;
}

std::string ObjectManager_MakeGroupExportList()
{
    std::string out;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (LAY_Ok(pLayer[s]) && pLayer[s]->iNbObject > 0)
            out += ObjectManager_MakeExportList(pLayer[s]);
    return out;
}

// The entries come in the order of the tree, each with its depth, 0 for a root. An object that
// lies under several fathers appears once for each of them.
std::vector<OBJECTNAMEENTRY> ObjectManager_MakeNameListOfSelected(LAYER* l)
{
    std::vector<OBJECTNAMEENTRY> out;
    if (!l || l->iNbObject <= 0)
        return out;
    std::vector<uint8_t> onPath(size_t(l->iNbObject), 0);
    for (int i = 0; i < l->iNbObject; ++i) {
        if (!(l->pObject[i].wFlags & OBJ_ROOT))
            continue;
        if (l->pObject[i].wFlags & OBJ_MARK2)
            out.push_back({i, 0});
        onPath[size_t(i)] = 1;
        nameListChildren(l, i, 0, out, onPath);
        onPath[size_t(i)] = 0;
    }
    return out;
}

void ObjectManager_OnCommand(int id, int code)
{
    // Two ranges of numbers meet here: 0 to 89 are positions in the control table, higher ones are
    // menu commands. What code means depends on the control: the tab's value for 0, the modifier
    // keys for the colour button, the key or list part for the lists.
    if (id >= 0 && id <= 89) {
        switch (id) {
        case 0:
            ObjectManager_SwitchPanel(code);
            return;
        case 1: {
            // The layer popup makes its layer current.
            ControlRef p = ctl("Layr");
            const int item = p ? plat::GetControlValue(p) - 1 : -1;
            if (item >= 0 && iFirstLayer + item <= iLastLayer)
                LAY_ChangeCur(pLayer[iFirstLayer + item], 1);
            ObjectManager_Reset(0xffff);
            return;
        }
        case 4:
            create();
            return;
        case 5:
            colour(code);
            return;
        case 6:
            ObjectManager_Delete(1016);
            return;
        case 7:
            objectType();
            return;
        case 8:
        case 10:
            ObjectManager_EndEdit(id);
            // The field is hidden by now, so the keys go back to the tree.
            plat::SetKeyboardFocus(hwndObjectManager, tree());
            return;
        case 81:
            if (ControlRef b = ctl("ITyp")) {
                const int32_t t = IFC_ChooseIFCtypeFromCombo(b);
                if (t >= 0)
                    ObjectManager_SetIFCType(t);
            }
            return;
        case 74:
            if (ControlRef c = ctl("MSel"))
                bSelectTopDown = plat::GetControlValue(c) == 1 ? 1 : 0;
            return;
        case 87:
            ObjectManager_OnCommand(1028, 0);
            return;
        case 88:
            ObjectManager_OnCommand(1029, 0);
            return;
        default:
            // The other panels' controls are passed on by range. 73 also lies inside the database
            // range 50 to 86, so the snapshot test has to stay before it. Positions that no range
            // takes, such as 2 or 49, do nothing.
            if ((id >= 11 && id <= 27))
                ObjectBibTab_OnCommand(id, code);
            else if ((id >= 29 && id <= 39) || id == 73)
                ObjectBib_Snap_OnCommand(id, code);
            else if (id == 47 || id == 48)
                ObjectBib_Block_OnCommand(id, code);
            else if ((id >= 40 && id <= 46) || (id >= 50 && id <= 86) || id == 89)
                ObjectBib_DB_OnCommand(id, code);
            return;
        }
    }
    if (id >= 1036 && id <= 1049) {
        ObjectBibTab_OnCommand(id, code);
        return;
    }
    if (id == 1050) {
        ObjectBib_Snap_OnCommand(id, code);
        return;
    }
    switch (id) {
    case 1014:
        create();
        break;
    case 1015:
    case 1027:
        ObjectManager_BeginEdit(id);
        break;
    case 1016:
    case 1017:
    case 1018:
    case 1019:
    case 1205:
        ObjectManager_Delete(id);
        break;
    case 1020:
        turnFacets();
        break;
    case 1021: case 1022: case 1023: case 1024: case 1025: case 1026: case 1203: case 1204:
        facetAttributes(id);
        break;
    case 1028:
        for (uint32_t r : plat::DataBrowserItems(tree(), 0, false, false))
            ObjectManager_TreeViewExpandItem(r);
        redrawTree();
        break;
    case 1029:
        for (uint32_t r : plat::DataBrowserItems(tree(), 0, false, false))
            if (plat::DataBrowserIsOpen(tree(), r)) {
                // The flags are cleared while the rows still exist, since they are the way to the
                // open objects below. Otherwise the next rebuild would open these branches again.
                for (uint32_t c : plat::DataBrowserItems(tree(), r, true, true))
                    if (OBJECT* o = objectAt(ObjectManager_ItemIndex(c)))
                        o->wFlags &= uint16_t(~OBJ_EXPANDED);
                if (OBJECT* o = objectAt(ObjectManager_ItemIndex(r)))
                    o->wFlags &= uint16_t(~OBJ_EXPANDED);
                // Held during the closing so that the notification does not go on to close the
                // same object elsewhere; the loop deals with each top row itself.
                openingSame = true;
                plat::DataBrowserCloseContainer(tree(), r);
                openingSame = false;
            }
        // The list is known to have a row before its first one is read.
        if (ObjectManager_TreeViewCountItems() > 0)
            plat::DataBrowserReveal(tree(), plat::DataBrowserItems(tree(), 0, false, false).front(), false);
        break;
    case 1030:
        // Opens the branches that lead to the selected objects, without scrolling to the first of
        // them.
        ObjectManager_TreeViewResetSelection(0, 1);
        break;
    case 1031:
        rebuildHierarchy();
        ObjectManager_ResetNeeded(0xffff);
        break;
    case 1032:
    case 1176: {
        const std::string text = id == 1032 ? ObjectManager_MakeExportList(layer()) : ObjectManager_MakeGroupExportList();
        if (text.empty()) {
            Sound(1);
            break;
        }
        listToNotebook(text);
        break;
    }
    case 1033: {
        // The database of the chosen object and its descendants, on the clipboard and in the notebook.
        OBJECT* o = ObjectManager_TreeViewGetFirstSelectedItemObjPtr();
        if (!layer() || !layer()->pObject || !o)
            break;
        const std::string text = ObjectDataBase_PutToClipBoard(layer(), o);
        NoteBook_ActivatePane(NoteBook.hwndBar, 2);
        Model_SetNoteBookStyle_Normal();
        NoteBook_DisplayUtf8TextinPane(NoteBook.hwndBar, text, 1, 1, 2, 1);
        NoteBook_On();
        break;
    }
    case 1035:
        selectNewObject();
        break;
    case 1158:
        if (OBJECT* o = ObjectManager_TreeViewGetFirstSelectedItemObjPtr()) {
            Object_InvertNodeListOfObject(o);
            File_FileNeedSave(1);
        }
        break;
    case 1188:
        Object_ChangeHotNode();
        break;
    case 1163:
        addSelectionToObjectAndFathers();
        break;
    default:
        break;
    }
}

// ---- The building type.

void ObjectManager_SetIFCType(int32_t type)
{
    LAYER* l = layer();
    if (!l || l->iNbObject <= 0) {
        IFC_ClearIFCtypeOfCombo(ctl("ITyp"));
        Sound(1);
        return;
    }
    // The objects that take the type; one that cannot (a type of closed volumes for an open object) is told
    // and left out, and an undo step is recorded only when some object takes it.
    auto accepts = [&](int index) {
        // One type alone has a condition; the others are accepted without looking at the geometry.
        if (type != kIFCTypeNeedsClosedVolume)
            return true;
        OBJECT& o = l->pObject[index];
        double volume = 0;
        float area = 0, centroid[3] = {};
        MODELEXTREMA extent{};
        if (Object_GetTopologyDataFromNodeList(l, o.pNodeList, o.iNbNode, &volume, &area, centroid, &extent) == 1)
            return true;
        Sound(11);
        MessageBoxText(hwndObjectManager ? hwndObjectManager : hwndMain, UTIL_ShownParamText(LS(918), Object_NameUtf8(o)),
                       UTIL_MacRomanToUtf8(LS(7)), 0xA1);
        return false;
    };
    std::vector<int> taking;
    ControlRef all = ctl("OAll");
    const bool many = all && plat::GetControlValue(all) == 1;
    if (many) {
        std::unordered_set<int> done;
        for (uint32_t id : ObjectManager_TreeItems()) {
            const int index = ObjectManager_ItemIndex(id);
            // An object can have several rows, so the set lets each one through once. The order of
            // the tests matters: accepts() can show a message, and standing last it is asked once
            // per object, and only about selected ones.
            if (index >= 0 && index < l->iNbObject && (l->pObject[index].wFlags & OBJ_MARK2) && done.insert(index).second &&
                accepts(index))
                taking.push_back(index);
        }
    } else {
        const int index = ObjectManager_TreeViewGetFirstSelectedItem();
        if (index >= 0 && index < l->iNbObject && accepts(index))
            taking.push_back(index);
    }
    if (!taking.empty()) {
        recordUndo(629, kUndoObjects);
        for (int index : taking) {
            OBJECT& o = l->pObject[index];
            // Replaces the upper byte and keeps the flags in the lower one: 0x0105 with type 0x2A
            // becomes 0x2A05.
            o.wFlags = uint16_t((o.wFlags & 0xFF) | ((uint32_t(type) & 0xFF) << 8));
        }
        File_FileNeedSave(1);
    } else {
        showIFCType();  // the button shows the type the objects kept
    }
    if (many)
        ObjectManager_SetSelectionInfo();
    ObjectRename_UpdateFromExternalCommand(32);
}

// ---- The hot node.

void Object_ChangeHotNodeScriptProc()
{
    // Runs when the picking script has its node. A script that ended without a pick changes
    // nothing.
    if (inNbNode < 1 || !pinNode)
        return;
    const CLICKNODE& pick = pinNode[0];
    LAYER* l = pLayerCur;
    const int slot = l ? LAY_GetPos(l) : -1;
    int at = -1;
    if (slot < 0 || pick.layer != l || pick.iNode < 0 || !Node_IsInSel(slot, pick.iNode, &at)) {
        Sound(1);
        Command_Post(1188, 0, 0);  // not a selected node of the current layer: pick again
        return;
    }
    OBJECT* o = ObjectManager_TreeViewGetFirstSelectedItemObjPtr();
    // The node must also belong to the object of the chosen row. Unlike a wrong pick above, this
    // ends the command instead of asking again, since another pick might not help while that row
    // is chosen.
    if (!o || Node_IsInNodeList(o->pNodeList, o->iNbNode, pick.iNode) < 0) {
        Sound(11);
        return;
    }
    Node_ListRotate(o->pNodeList, o->iNbNode, 0, 1, pick.iNode, 1);
    // The picked node also moves to the front of the selection, by one exchange: found at position
    // 4, it changes places with the entry at 0 and the others stay where they are.
    std::swap(l->selNode.pList[0], l->selNode.pList[at]);
    File_FileNeedSave(1);
    Selection_Draw(-1);
}

void Object_ChangeHotNode()
{
    // Set before the script starts, because the script hands its result to whatever client is
    // registered.
    ClientOfGetNodeScriptProc = Object_ChangeHotNodeScriptProc;
    Interactive_PlayScript(scriptStandardGetANode, 1, 379, bPolish);
}

// ---- The palette.

namespace {
constexpr uint32_t kPaletteHeight = 506, kPaletteMinHeight = 210, kPaletteMaxHeight = 2000;
// The height to report while there is no placed palette to measure; ObjectManager_SetStoredHeight
// keeps it within the limits above.
uint32_t g_storedHeight = kPaletteHeight;
plat::Rect g_laidOut;  // the content bounds the controls were last laid out for
CGRect rObjManagerSize;  // the content bounds of the palette while it is folded

// The panels the tab widget has, page by page.
constexpr int kPanelOfPage[] = {0, 1, 2, 4, 3};
// Pages count from 0, and the last two are crossed: panel 4, the blocks, is page 3, so the tab
// control gets the value 4. An unknown panel gives the first page.
int pageOfPanel(int panel)
{
    for (int p = 0; p < int(std::size(kPanelOfPage)); ++p)
        if (kPanelOfPage[p] == panel)
            return p;
    return 0;
}

// Hides the other panel's controls: the tab widget shows its pages, this keeps the edit zone folded.
void showPanel(int panel)
{
    if (ControlRef t = ctl("OTab"); t && plat::GetControlValue(t) != pageOfPanel(panel) + 1)
        plat::SetControlValue(t, pageOfPanel(panel) + 1);
}

// Keys with the focus on a control of the palette: Return in a number field of the Data tab applies it; in the
// library and snapshot lists the moving keys move the selection (the list first, then the entry follows), the
// left and right arrows are kept from the list, and a letter selects the next row beginning with it.
plat::OSStatus paletteKey(plat::Event& e)
{
    ControlRef f = plat::GetKeyboardFocus(hwndObjectManager);
    const int i = f ? controlIndex(plat::GetControlSignature(f)) : -1;
    const uint32_t cap = e.value<uint32_t>(plat::kParamKeyCap, 0), ch = e.value<uint32_t>(plat::kParamKeyChar, 0);
    const uint32_t mods = e.value<uint32_t>(plat::kParamKeyModifiers, 0);
    // Combinations with the command or control key are not for these fields and lists, so they go
    // on to whoever handles shortcuts.
    if (mods & (plat::kModCmd | plat::kModControl))
        return plat::eventNotHandledErr;
    if ((i == 64 || i == 65 || i == 66 || i == 70 || i == 71) && (cap == 13 || cap == 3)) {
        ObjectManager_OnCommand(i, int(cap));
        return plat::noErr;
    }
    if (i != 12 && i != 29)
        return plat::eventNotHandledErr;
    if (cap == 1 || cap == 11 || cap == 12 || cap == 30 || cap == 31) {
        // Posted and not called, because the list has not moved its selection yet. The key is
        // reported as not handled so that the list takes it, and the message arrives once the new
        // row is chosen, with the same code a plain click sends.
        ForwardMessage(hwndObjectManager, kEventClassNTFY, kNTFY_Deferred, uint32_t(i), FC("slcg"), 0);
        return plat::eventNotHandledErr;
    }
    if (cap == 28 || cap == 29)
        return plat::noErr;
    // Printable ASCII without the space. The character travels as the command's code, to the
    // library for position 12 and to the snapshots for 29.
    if (ch > 32 && ch < 127) {
        ObjectManager_OnCommand(i == 12 ? 1046 : 1050, int(ch));
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

plat::OSStatus paletteHandler(plat::HandlerCall*, plat::Event& e, void*)
{
    if (e.eventClass() == kEventClassNTFY) {
        const MessageParams m = GetMessageParams(e);
        // Tested before the general case below, where the rebuild number would be taken for a
        // command. While bFlag[5] is set the rebuild is dropped, not put off, but the message
        // still counts as handled.
        if (e.eventKind() == kNTFY_Refresh && m.p1 == kObjectManagerRebuild) {
            if (!bFlag[5])
                ObjectManager_Reset(int(m.p2));
            return plat::noErr;
        }
        if (e.eventKind() == kNTFY_Notify || e.eventKind() == kNTFY_Refresh) {
            ObjectManager_OnCommand(int(m.p1), 0);
            return plat::noErr;
        }
        if (e.eventKind() == kNTFY_Deferred) {  // a key the list has handled first
            // Here the second parameter is passed on as the code, unlike the messages above, whose
            // commands get 0.
            ObjectManager_OnCommand(int(m.p1), int(m.p2));
            return plat::noErr;
        }
        return plat::eventNotHandledErr;
    }
    if (e.eventClass() == plat::kEventClassKeyboard &&
        (e.eventKind() == plat::kEventRawKeyDown || e.eventKind() == plat::kEventRawKeyRepeat))
        return paletteKey(e);
    if (e.eventClass() == plat::kEventClassMouse && e.eventKind() == plat::kEventMouseWheelMoved) {
        // The wheel is for the database panel's number fields. With another panel in front a null
        // control is passed.
        ControlRef c = iCurrentPanel == 3 ? UTIL_ControlUnderMouse(hwndObjectManager, e) : nullptr;
        return ObjectBib_DB_OnWheel(c, e.value<uint32_t>(plat::kParamWheelAxis), e.value<int32_t>(plat::kParamWheelDelta))
                   ? plat::noErr
                   : plat::eventNotHandledErr;
    }
    if (e.eventClass() == plat::kEventClassControl && e.eventKind() == plat::kEventControlHit) {
        const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
        const uint32_t part = e.has(plat::kParamControlPart) ? e.value<uint32_t>(plat::kParamControlPart) : 0;
        // These three library buttons have no place in the control table, so they are matched by
        // signature and sent on as their menu commands.
        if (sig == FC("BSto")) {
            ObjectManager_OnCommand(1039, 0);
            return plat::noErr;
        }
        if (sig == FC("BRen")) {
            ObjectManager_OnCommand(1041, 0);
            return plat::noErr;
        }
        if (sig == FC("BDel")) {
            ObjectManager_OnCommand(1042, 0);
            return plat::noErr;
        }
        const int i = controlIndex(sig);
        if (i < 0)
            return plat::eventNotHandledErr;
        if (i == 0) {
            ControlRef t = ctl("OTab");
            const int page = t ? plat::GetControlValue(t) - 1 : 0;
            // The tab gives a page from 1 and ObjectManager_SwitchPanel expects a panel number
            // plus 1. The fourth tab is page 3, which holds panel 4, so 5 is sent. A value outside
            // the pages falls back to 1, the objects panel.
            ObjectManager_OnCommand(0, page >= 0 && page < int(std::size(kPanelOfPage)) ? kPanelOfPage[page] + 1 : 1);
            return plat::noErr;
        }
        if (i == 12) {
            if (part == plat::kListPartContextClick) {
                // The entry under the mouse is chosen before the menu opens, so that the menu's
                // commands act on it.
                ObjectManager_OnCommand(12, int(FC("slcg")));
                if (!bFlag[5])
                    popUpMenu("PopUpLibrary", 3);
                return plat::noErr;
            }
            ObjectManager_OnCommand(12, part == plat::kListPartDoubleClick ? 2 : int(FC("slcg")));
            return plat::noErr;
        }
        ObjectManager_OnCommand(i, int(plat::CurrentModifiers()));
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

// The user sizes the palette between 235 x 210 and 500 wide by the bottom of the usable screen it is on.
void limitSize(HWND w)
{
    const plat::Rect f = plat::GetWindowFrameBounds(w);
    const Rect on{int16_t(f.top), int16_t(f.left), int16_t(f.bottom), int16_t(f.right)};
    plat::SetWindowResizeLimits(w, 235, int(kPaletteMinHeight), 500, int(UTIL_GetUsableScreenBottom(&on)));
}

// Folded from its title bar the palette keeps its place and becomes a strip of the folded width, not resizable
// meanwhile; unfolded it takes its size back where the strip is. The content bounds of before are kept in
// rObjManagerSize, and 'ISTA' is 1 while it is folded (set first, so that the bounds change is no user resize).
void foldPalette(bool fold)
{
    static bool wasResizable = true;
    HWND w = hwndObjectManager;
    // A repeated request is ignored. Folding twice would otherwise store the strip's own bounds in
    // rObjManagerSize, and the full size would be lost.
    if (!w || UTIL_IsNarrowed(w) == fold)
        return;
    const plat::Rect c = plat::GetWindowContentBounds(w), f = plat::GetWindowFrameBounds(w);
    const int32_t folded = 1, whole = 0;
    if (fold) {
        rObjManagerSize = CGRect{double(c.left), double(c.top), double(c.width()), double(c.height())};
        wasResizable = plat::IsWindowResizable(w);
        plat::SetWindowProperty(w, kXWKR, kPropCollapsed, &folded, sizeof folded);
    }
    // Made resizable for the moment of the change; afterwards the strip is fixed, and the unfolded
    // palette gets back what it had.
    plat::SetWindowResizable(w, true);
    // kFoldedWidth is meant for the whole frame, so the borders are taken off for the content.
    // With a frame of 360 around a content of 352, the content becomes 8 narrower than
    // kFoldedWidth.
    if (fold)
        plat::SetWindowContentBounds(w, plat::Rect{c.left, c.top, c.left + kFoldedWidth - (f.width() - c.width()),
                                                   c.bottom});
    else
        plat::SetWindowContentBounds(w, plat::Rect{c.left, c.top, c.left + int(rObjManagerSize.width),
                                                   c.top + int(rObjManagerSize.height)});
    plat::SetWindowResizable(w, fold ? false : wasResizable);
    if (!fold) {
        limitSize(w);
        // The mark is cleared after the size is back, so the bounds handler takes that change for
        // no resize by the user; the layout is then adjusted once, here, from the bounds it was
        // last made for.
        plat::SetWindowProperty(w, kXWKR, kPropCollapsed, &whole, sizeof whole);
        ObjectManager_MoveObjectTabControls(g_laidOut, plat::GetWindowContentBounds(w));
    }
}

// The window manager folds the palette from its title bar (a double click there, as its user set it up). While a
// snapshot or the database tab limits the commands, it is unfolded at once and shaken instead.
plat::OSStatus foldEvent(plat::Event& e)
{
    if (e.eventKind() == plat::kEventWindowCollapsed) {
        if (bFlag[10] || bFlag[11]) {
            plat::FoldWindow(hwndObjectManager, false);
            UTIL_ShakeWindow(hwndObjectManager);
        } else {
            foldPalette(true);
        }
    } else {
        foldPalette(false);
    }
    return plat::noErr;
}

HWND createBar(const DbInfoBar& stored)
{
    // One palette exists at a time; a second request gets the window already made.
    if (hwndObjectManager)
        return hwndObjectManager;
    HWND made = XDialog_CreateFromInterface(
        hwndMain, stored, "VRKNib_ObjectManager", "ObjectManager",
        [](plat::HandlerCall*, plat::Event& e, void*) {
            if (e.eventClass() == plat::kEventClassWindow &&
                (e.eventKind() == plat::kEventWindowCollapsed || e.eventKind() == plat::kEventWindowExpanded))
                return foldEvent(e);
            const plat::OSStatus r = XDialog_CommonBarEvent(hwndObjectManager, e);
            // A resize by the user lays the controls out for the new size (folded, the strip is no new size).
            if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowBoundsChanged &&
                hwndObjectManager && g_laidOut.width() > 0 && !UTIL_IsNarrowed(hwndObjectManager))
                ObjectManager_MoveObjectTabControls(g_laidOut, plat::GetWindowContentBounds(hwndObjectManager));
            return r;
        });
    if (!made)
        return nullptr;
    // Set before the controls are touched, because ctl() finds nothing without it. The event
    // function above can already run during the creation, which is why it tests the handle before
    // it lays anything out.
    hwndObjectManager = made;
    // Notes the bounds the interface file gave. If setting the limits then changes the window's
    // size, the layout call moves the controls by the difference; if not, it does nothing.
    g_laidOut = plat::GetWindowContentBounds(made);
    limitSize(made);
    ObjectManager_MoveObjectTabControls(g_laidOut, plat::GetWindowContentBounds(made));
    plat::SetWindowTitle(made, LS(16));
    plat::InstallEventHandler(plat::GetWindowEventTarget(made),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassMouse, plat::kEventMouseWheelMoved},
                               {plat::kEventClassKeyboard, plat::kEventRawKeyDown},
                               {plat::kEventClassKeyboard, plat::kEventRawKeyRepeat},
                               {kEventClassNTFY, kNTFY_Notify},
                               {kEventClassNTFY, kNTFY_Refresh},
                               {kEventClassNTFY, kNTFY_Deferred}},
                              paletteHandler, nullptr);
    if (ControlRef t = ctl("OLst"))
        plat::DataBrowserInstall(t, {treeLook, onTreeNotify});
    if (ControlRef c = ctl("MSel"))
        plat::SetControlValue(c, bSelectTopDown ? 1 : 0);
    if (ControlRef c = ctl("BLst"))
        plat::SetListContextClicks(c);
    foldEdit();
    iCurrentPanel = 0;
    showPanel(0);
    iObjectColor = -1;
    showColour();
    ObjectBib_Object_OnInitDialog();
    ObjectBib_Block_OnInitDialog();
    ObjectDB_OnInitDialog();
    ObjectManager_ToolTipInit(made);
    UTIL_AttachAutoFade(made, 24, 1);
    const int32_t whole = 0;
    plat::SetWindowProperty(made, kXWKR, kPropCollapsed, &whole, sizeof whole);
    // With resets held off, the palette keeps the layer it had, in the same way as
    // ObjectManager_Reset leaves it alone then.
    if (!bIgnoreResetNeeded)
        pLayerObjectManager = pLayerCur;
    XDialog_SetVisible(made, XDialog_IsVisible(made) == 1);
    return made;
}

}  // namespace

void ObjectManager_ToolTipInit(HWND)
{
    // The controls and the strings of their help tags (the layer popup's and the library's Open button's stand
    // apart: the table's 351 and 363 are the texts of other windows).
    static const struct {
        char sig[5];
        int16_t tip;
    } tips[] = {{"Layr", 377}, {"OLst", 352}, {"OCrt", 353}, {"ODel", 354}, {"OTyp", 355}, {"OClr", 356},
                {"ONam", 357}, {"Ook_", 358}, {"OCan", 359}, {"BBib", 360}, {"BLst", 361}, {"BWel", 362},
                {"BOpn", 438}, {"BCrt", 364}, {"BXtr", 365}, {"BCnv", 366}, {"BOnS", 367}, {"BScX", 368},
                {"BScY", 369}, {"BScZ", 370}, {"BRoX", 371}, {"BRoY", 372}, {"BRoZ", 373}, {"BNam", 374},
                {"Bok_", 375}, {"BCan", 376}, {"SLst", 378}, {"SCrt", 379}, {"SDel", 380}, {"SRen", 381},
                {"SHsp", 382}, {"SCAl", 383}, {"SNam", 384}, {"SInf", 385}, {"SCan", 386}, {"Sok_", 387},
                {"KLst", 388}, {"KWel", 389}, {"KSho", 390}};
    for (const auto& t : tips)
        TTIPS_SetControlHelpTag(ctl(t.sig), kPropTipString, t.tip);
}

namespace {

HWND createUnplaced(bool visible)
{
    return XDialog_CreateUnplaced(createBar, kObjectManagerBarId, kDbKeepInside | kDbFromInterfaceFile, 352, 506,
                                  visible);
}

// 897: the object browser, shaken when it is open already.
int32_t browserCommand(COMMANDCALL& call)
{
    // When the gate answers true the call is over and its state is the reply, without the command
    // being carried out. The handlers below begin the same way.
    if (Command_Gate(call, Command_PaperGate()))
        return call.state;
    ObjectRename_DialogMain();
    return Command_Finish(call, CommandOutcome::Acted);
}

// 629 and 630: the palette shown or hidden through its own services (8000 in p2 always hides it).
int32_t toggleCommand(COMMANDCALL& call)
{
    if (Command_Gate(call, ObjectManager_IsVisible() ? kCmdChecked : 0))
        return call.state;
    // 8000 hides the palette even when it is hidden already, so a caller can ask for that without
    // knowing its state.
    if (call.p2 == 8000 || ObjectManager_IsVisible()) {
        ObjectManager_Off();
    } else {
        ObjectManager_On();
        ObjectManager_ResetNeeded(0xFFFF);
    }
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// The object commands: available by their rule, then handed to the palette, which carries them out when it takes
// the message.
bool layerHasSelection() { return pLayerCur && pLayerCur->selNode.iNb > 0; }
bool layerHasObjects() { return pLayerCur && pLayerCur->iNbObject > 0; }
bool treeSelection() { return ObjectManager_TreeViewGetFirstSelectedItem() != -1; }
bool treeHasItems() { return ObjectManager_TreeViewCountItems() != 0; }
// Asking also sets the facets' selection flags anew, so this rule does a little more than read.
bool flaggedFacets() { return Object_FlagFacetsBySelection() != 0; }
// Needs a chosen row, nodes selected in no more than one layer, and no instance, either as the
// target or among the selected objects. The rule for the hot node below is the same without the
// condition on layers.
bool instanceRule()
{
    OBJECT* o = ObjectManager_TreeViewGetFirstSelectedItemObjPtr();
    return o && Selection_IsMultiLayer(1, nullptr, nullptr) <= 1 && layerHasSelection() &&
           !Selection_ContainsFullOrPartialInstances() && !INSTANCE_isObjectAnInstance(o);
}

bool hotNodeRule()
{
    OBJECT* o = ObjectManager_TreeViewGetFirstSelectedItemObjPtr();
    return o && layerHasSelection() && !Selection_ContainsFullOrPartialInstances() && !INSTANCE_isObjectAnInstance(o);
}

// Commands that are not listed are available at all times, so a new one with a condition needs a
// case here. The handlers check again for themselves, because their message is taken later, when
// the model may have changed.
bool available(int id)
{
    switch (id) {
    case 1014: case 1017: case 1039: return layerHasSelection();
    case 1015: case 1016: case 1019: case 1030: case 1033: case 1158: return treeSelection();
    case 1018: case 1027: case 1028: case 1029: return treeHasItems();
    case 1020: case 1021: case 1022: case 1023: case 1024: case 1025: case 1026: case 1203: case 1204:
        return flaggedFacets();
    case 1031: case 1032: case 1040: case 1176: return layerHasObjects();
    case 1036: case 1037: case 1041: case 1042: case 1043: case 1044: case 1045: case 1046: case 1048: case 1049:
        return ObjectBib_ObjectLoaded() != 0;
    case 1163: return instanceRule();
    case 1188: return hotNodeRule();
    case 1205: return layerHasObjects() && layerHasSelection();
    default: return true;
    }
}

int32_t objectCommand(COMMANDCALL& call)
{
    if (Command_Gate(call, available(call.id) ? 0 : kCmdDisabled))
        return call.state;
    // The palette is created hidden if there is none, so these commands also work when it was
    // never shown. The command number travels as the first parameter and arrives in
    // ObjectManager_OnCommand with code 0.
    ForwardMessage(ObjectManager_CreateBar(), kEventClassNTFY, kNTFY_Notify, uint32_t(call.id), 0, 0);
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

bool ObjectManager_IsVisible() { return hwndObjectManager && XDialog_IsVisible(hwndObjectManager) == 1; }

void ObjectManager_On()
{
    const bool wasShown = ObjectManager_IsVisible();
    if (!hwndObjectManager)
        createUnplaced(true);
    else
        XDialog_SetVisible(hwndObjectManager, 1);
    // Shown, the palette follows the model's changes while its tree is the panel in front; a new palette fills it.
    if (!wasShown && ObjectManager_IsVisible())
        bIgnoreResetNeeded = iCurrentPanel == 0 ? 0 : 1;
    if (iCurrentPanel == 0)
        ObjectManager_Reset(0xffff);
}

void ObjectManager_Off()
{
    if (hwndObjectManager)
        XDialog_SetVisible(hwndObjectManager, 0);
    // Empties the tree of a palette that no longer follows the model. While another panel holds
    // resets off, this call does nothing.
    ObjectManager_Reset(8);
}


uint32_t ObjectManager_StoredHeight()
{
    if (hwndObjectManager)
        if (const DbInfoBar* d = XDialog_FindDialogBarInfo(hwndObjectManager); d && d->rcBounds.top != kUnplaced)
            return uint32_t(std::max(0, d->rcBounds.bottom - d->rcBounds.top));
    return g_storedHeight;
}

void ObjectManager_SetStoredHeight(uint32_t height)
{
    // Limited to 210 to 2000, so a stored value of 100 becomes 210. It is kept even without a
    // window, for ObjectManager_StoredHeight to give back.
    g_storedHeight = std::clamp(height, kPaletteMinHeight, kPaletteMaxHeight);
    if (!hwndObjectManager)
        return;
    // The bounds are measured before and after, because the window may not take exactly the height
    // asked for; the bar's record and the layout follow the size it really has.
    const plat::Rect before = plat::GetWindowContentBounds(hwndObjectManager);
    plat::SizeWindow(hwndObjectManager, before.width(), int(g_storedHeight));
    const plat::Rect after = plat::GetWindowContentBounds(hwndObjectManager);
    if (DbInfoBar* d = XDialog_FindDialogBarInfo(hwndObjectManager); d && d->rcBounds.top != kUnplaced)
        XDialog_ChangeSize(hwndObjectManager, d->rcBounds.left, d->rcBounds.top, after.width(), after.height(), 0);
    ObjectManager_MoveObjectTabControls(before, after);
}

void ObjectManager_MoveObjectTabControls(const plat::Rect& before, const plat::Rect& after)
{
    // Noted even when nothing moves. The controls are shifted by differences, so before must be
    // the bounds of the last layout; any other value would move them away from their places.
    g_laidOut = after;
    const int dw = after.width() - before.width(), dh = after.height() - before.height();
    if ((dw == 0 && dh == 0) || !hwndObjectManager)
        return;
    auto shift = [](ControlRef c, int x, int y, int w, int h) {
        if (!c)
            return;
        plat::Rect r = plat::GetControlBounds(c);
        r.left += x, r.right += x + w, r.top += y, r.bottom += y + h;
        plat::SetControlBounds(c, r);
    };
    shift(ctl("OTab"), 0, 0, dw, dh);
    shift(ctl("OLst"), 0, 0, dw, dh);
    // The controls under the tree keep their distance to the bottom and stay centred.
    for (const char* sig : {"Plac", "OCrt", "ODel", "OClr", "OTyp", "MSel", "ONam", "OCan", "Ook_", "ONmL", "Disc",
                            "Caps", "ITyp", "OAll"})
        shift(GrabCRef(hwndObjectManager, plat::FourCCFromText(sig), 0), dw / 2, dh, 0, 0);
    shift(ctl("Layr"), dw / 2, 0, 0, 0);
}

HWND ObjectManager_CreateBar() { return hwndObjectManager ? hwndObjectManager : createUnplaced(false); }

void ObjectManager_Object_UpdateFromExternalCommand(int flags)
{
    if (!hwndObjectManager)
        return;
    if (flags & 4)
        if (ControlRef c = ctl("MSel"))
            plat::SetControlValue(c, bSelectTopDown ? 1 : 0);
    // The switch to the objects panel comes before the reset, since resets are ignored while most
    // of the other panels are in front.
    if (flags & 8)
        ObjectManager_OnCommand(0, 1);
    if (flags & 4)
        ObjectManager_Reset(flags);
}

namespace {
// The objects panel, its tree rebuilt.
void showObjectsPanel()
{
    iCurrentPanel = 0;
    showPanel(0);
    // Lowered before the request, which would otherwise be dropped.
    bIgnoreResetNeeded = 0;
    ObjectManager_ResetNeeded(0xffff);
}
}  // namespace

void ObjectManager_SwitchPanel(int tabValue)
{
    // The value counts from 1, the panels from 0. Asking for the panel already in front, or for a
    // number outside 0 to 4, does nothing.
    const int next = tabValue - 1, old = iCurrentPanel;
    if (next == old || next < 0 || next > 4)
        return;
    if (next == 3) {
        // The snapshots panel gives its drawing state back first: the selection then designates the objects.
        if (old == 2)
            ObjectBib_Snap_OnExiTab(iSnapFromTab);
        if (ObjectBib_DB_OnDBTabSwitch(old) != 1) {
            // The snapshots have already been left at this point, so a refusal cannot simply go
            // back to them; the objects panel is shown instead. From any other panel the tab
            // returns to where it was.
            if (old == 2)
                showObjectsPanel();
            else
                showPanel(old);
            return;
        }
        if (old == 4)
            iSelectedBlock = -1;
        bIgnoreResetNeeded = 1;
        iCurrentPanel = 3;
        showPanel(3);
        return;
    }
    // Leaving the database panel comes before the entry of the next one, whichever that is.
    if (old == 3)
        ObjectBib_DB_OnExitTab();
    if (next == 2) {
        // Starts as the panel of before. The snapshots may change it while refusing, to send the
        // user to another panel; the tab is then set back first, and the switch is made by a
        // second call, again with the number plus 1.
        int backTo = old;
        if (bPaperSpaceActive) {
            Sound(1);
        } else if (ObjectBib_Snap_OnSnapTabSwitch(old, &backTo) == 1) {
            iCurrentPanel = 2;
            showPanel(2);
            return;
        }
        // Refused: the panel of before, or the one the refusal asks for.
        showPanel(old);
        if (backTo != old)
            ObjectManager_SwitchPanel(backTo + 1);
        return;
    }
    if (old == 2)
        ObjectBib_Snap_OnExiTab(iSnapFromTab);
    if (old == 4)
        iSelectedBlock = -1;
    if (next == 4) {
        // Held off before the block panel is entered, so that changes made on the way do not
        // rebuild the tree behind it.
        bIgnoreResetNeeded = 1;
        ObjectBib_Block_OnTabSwitch(old);
        iCurrentPanel = 4;
        showPanel(4);
        return;
    }
    if (next == 0) {
        showObjectsPanel();
    } else {
        bIgnoreResetNeeded = 1;
        iCurrentPanel = 1;
        showPanel(1);
        ObjectBib_Object_OnTabSwitch();
    }
}

// Connects the command numbers to the handlers above. 1035 is not registered because create()
// sends it straight to the palette, and 1050 comes from a key in the snapshot list in the same
// direct way.
void ObjectManager_Install()
{
    XDialog_RegisterCreator(kObjectManagerBarId, createBar);
    Command_SetHandler(629, toggleCommand);
    Command_SetHandler(630, toggleCommand);
    Command_SetHandler(897, browserCommand);
    for (int id = 1014; id <= 1033; ++id)
        Command_SetHandler(id, objectCommand);
    for (int id : {1036, 1037, 1038, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048, 1049, 1158, 1163,
                   1176, 1188, 1203, 1204, 1205})
        Command_SetHandler(id, objectCommand);
}
