// The object browser window.
#include "managers/objectrename.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/scene.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "exchange/ifccatalog.h"
#include "exchange/ifctags.h"
#include "managers/objectmanager.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "panels/palette.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/names.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/editfield.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"

// Runs a window that lists model objects from one or more layers, filtered and sorted, and gives
// the chosen ones a colour, an X-ray state, a building type or a changed name. readFilter reads
// the controls, ObjectRename_BuildObjectList turns the result into entries and fillList shows them
// as rows; control events and outside requests lead back into this path. g_entries is the shared
// state: the code takes row r of the list to be g_entries[r]. Entries hold indices, not pointers,
// so they must be rebuilt once objects are added or removed. Choosing rows extends the model's
// selection, while edits go through replaceInChosen, which records undo first.
HWND hWndObjectInspector = nullptr;

namespace {

// Longest filter pattern, and longest find or replacement text, in bytes. Longer control text is
// cut to these lengths when it is read.
constexpr int kPatternMax = 199, kReplaceMax = 99;

// Colour and X-ray state are copied into the entries when the list is built. Code that changes
// either on an object must update its entry too, as replaceInChosen does, or fillRow goes on
// showing the old value.
std::vector<OBJECTRENAMEENTRY> g_entries;
int g_pending = 0;           // 1 while a rebuild request is posted and not served
bool g_filling = false;      // the list is being refilled: its selection changes are not the user's
// -1 means no colour, but the two use it differently: as a filter it matches entries whose colour
// is -1, while as the colour to apply it makes the colour step do nothing.
int g_filterColour = -1, g_applyColour = -1;
plat::HandlerRef g_handler = nullptr;

// The array type takes exactly four letters plus the terminator, so a signature of another length
// does not compile. The answer is null once the window is gone, which is why callers test it
// before use.
ControlRef ctl(const char (&sig)[5], int id = 0)
{
    return hWndObjectInspector ? GrabCRef(hWndObjectInspector, plat::FourCC(sig), id) : nullptr;
}

std::string nameOf(const OBJECT& o) { return Object_NameUtf8(o); }

// Resolves an entry's indices at each use, so no pointer into a layer's object array is kept
// between events. Only the ranges are checked: an index that has come to name a different object
// still resolves, hence the rebuild after undo and redo.
const OBJECT* objectOf(const OBJECTRENAMEENTRY& e)
{
    if (!pLayer || e.layerIndex < iFirstLayer || e.layerIndex > iLastLayer)
        return nullptr;
    const LAYER* l = pLayer[e.layerIndex];
    return l && e.objectIndex >= 0 && e.objectIndex < l->iNbObject ? &l->pObject[e.objectIndex] : nullptr;
}

// Folds only the letters A to Z. The other bytes of a UTF-8 name are compared as they are, so
// accented capitals and small letters stay different even when case is ignored.
bool foldEqual(char a, char b)
{
    auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return low(a) == low(b);
}

// Answers the byte position of the first match at or after from. An empty search text is never
// found, so callers that want it to match everything must test for it themselves.
size_t findText(const std::string& in, const std::string& what, size_t from, bool matchCase)
{
    if (what.empty() || in.size() < what.size())
        return std::string::npos;
    // The sum is compared, not a difference, so a from beyond the end simply ends the loop. In
    // "Wall" a search for "ll" tries positions 0, 1 and 2 and answers 2.
    for (size_t i = from; i + what.size() <= in.size(); ++i) {
        size_t k = 0;
        while (k < what.size() && (matchCase ? in[i + k] == what[k] : foldEqual(in[i + k], what[k])))
            ++k;
        if (k == what.size())
            return i;
    }
    return std::string::npos;
}

// The chosen button of a group of radio buttons numbered first to last; the clicked one when given.
int radioValue(const char (&sig)[5], int first, int last)
{
    for (int i = first; i <= last; ++i)
        if (ControlRef c = ctl(sig, i); c && plat::GetControlValue(c) == 1)
            return i;
    // No button is on, or the window is gone: the group's first value stands in, so a scope reads
    // as 1 and a filter as 0.
    return first;
}
// The buttons of a group are separate controls sharing a signature, so the others are switched off
// here as well; radioValue answers the first one it finds on.
void setRadio(const char (&sig)[5], int first, int last, int chosen)
{
    for (int i = first; i <= last; ++i)
        if (ControlRef c = ctl(sig, i))
            plat::SetControlValue(c, i == chosen ? 1 : 0);
}

void showColourButton(ControlRef c, int colour)
{
    if (!c)
        return;
    plat::SetControlText(c, colour < 0 ? std::string("No colour") : "Colour " + std::to_string(colour));
}

// The layer number of 'ObLN': true with a readable number from 0 to 2000.
bool readLayerNumber(int* out)
{
    ControlRef f = ctl("ObLN");
    if (!f)
        return false;
    const std::string t = plat::GetControlText(f);
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    // end must have reached the terminator, so "12a" is refused although strtol reads 12 from it.
    // A number too large for long comes back as the largest long and fails the upper limit.
    if (t.empty() || !end || *end || v < 0 || v > 2000)
        return false;
    *out = int(v);
    return true;
}

OBJECTRENAMEFILTER readFilter()
{
    OBJECTRENAMEFILTER f;
    f.scope = radioValue("ObWH", 1, 5);
    int n = -1;
    const bool readable = readLayerNumber(&n);
    // With no readable number the filter carries -1, which lies outside the 0 to 2000 the field
    // accepts.
    f.layerNumber = readable ? n : -1;
    if ((f.scope == 2 && !readable) || !LAY_GetPtr(f.layerNumber)) {
        // The number matters only to scope 2, so a bad one is signalled there alone. The filter is
        // still completed and returned, and the list is still refilled.
        if (f.scope == 2) {
            Sound(1);
            UTIL_BlinkField(hWndObjectInspector, ctl("ObLN"), 5);
        }
    }
    if (ControlRef p = ctl("ObRN"))
        f.pattern = plat::GetControlText(p).substr(0, kPatternMax);
    // A value of 1 asks for names that begin with the pattern, anything else for names that
    // contain it. A missing control leaves the filter's own default.
    if (ControlRef p = ctl("ObNO"))
        f.contains = plat::GetControlValue(p) != 1;
    if (ControlRef p = ctl("ObRM"))
        f.matchCase = plat::GetControlValue(p) == 1;
    // The buttons count from 0 and the sort keys from 1: button 1 gives key 2, which
    // ObjectRename_CompareSortObject treats as plain name order.
    f.sortKey = radioValue("ObTr", 0, 4) + 1;
    f.filter = radioValue("ObNA", 0, 3);
    f.colour = g_filterColour;
    f.buildingType = IFC_GetIFCtypeOfCombo(ctl("OTyp"));
    return f;
}

// The parts add up in a fixed order: a root that is also an instance and has three children reads
// "P I (3)".
std::string kindText(const OBJECT& o)
{
    std::string t;
    if (o.wFlags & OBJ_ROOT)
        t += "P ";
    if (o.wFlags & OBJ_INSTANCE)
        t += "I ";
    if (o.iDrawType == DRAWTYPE_CAGE)
        t += "C ";
    if (o.iNbChild > 0)
        t += "(" + std::to_string(o.iNbChild) + ")";
    return t;
}

void fillRow(ControlRef list, int row, const OBJECTRENAMEENTRY& e)
{
    const OBJECT* o = objectOf(e);
    if (!o)
        return;
    char colour[16];
    if (e.colour < 0)
        std::snprintf(colour, sizeof colour, "---");
    else
        std::snprintf(colour, sizeof colour, "%.3d", e.colour);
    // The building type is the upper byte of wFlags and the OBJ_ flags tested here share the same
    // word, so the shift drops the flags. A type without a name leaves the cell empty.
    const char* ifc = BO2GetBuildingTypeName(int32_t(o->wFlags >> 8));
    const std::vector<std::string> cells = {std::to_string(e.layerNum), nameOf(*o), kindText(*o), ifc ? ifc : "",
                                            e.xray ? "✓" : "", colour};
    // One function serves both uses: a row number past the end appends a row, as in a refill, and
    // an existing one has its cells overwritten, as after an edit.
    if (row >= plat::ListRowCount(list))
        plat::ListInsertRow(list, -1, cells);
    else
        for (int c = 0; c < int(cells.size()); ++c)
            plat::ListSetCell(list, row, c, cells[size_t(c)]);
}

// With rebuild the entries are made anew from the controls; without it the present entries are
// only shown again, which keeps the ones addSons has appended.
void fillList(bool rebuild)
{
    ControlRef list = ctl("ObOL");
    if (!list)
        return;
    // Deleting and inserting rows can report selection changes. While this is set onCommand
    // ignores them; otherwise a refill could add objects to the model's selection.
    g_filling = true;
    if (rebuild)
        g_entries = ObjectRename_BuildObjectList(readFilter());
    while (plat::ListRowCount(list) > 0)
        plat::ListDeleteRow(list, plat::ListRowCount(list) - 1);
    for (size_t i = 0; i < g_entries.size(); ++i)
        fillRow(list, int(i), g_entries[i]);
    g_filling = false;
    // The refilled list starts without chosen rows, so there is nothing to apply to until
    // rowsChosen enables the button again.
    if (ControlRef ok = ctl("ObOK"))
        plat::EnableControl(ok, false);
    plat::SetWindowTitle(hWndObjectInspector, "Object browser (" + std::to_string(g_entries.size()) + ")");
}

std::vector<int> chosenRows()
{
    ControlRef list = ctl("ObOL");
    return list ? plat::ListSelectedRows(list) : std::vector<int>{};
}

// The chosen rows add their objects' nodes to the model's selection (the earlier selection stays).
void rowsChosen()
{
    const std::vector<int> rows = chosenRows();
    if (ControlRef ok = ctl("ObOK"))
        plat::EnableControl(ok, !rows.empty());
    // Sons can be added for one object at a time, so the button needs exactly one chosen row whose
    // object has children.
    if (ControlRef sons = ctl("OSon")) {
        const OBJECT* o = rows.size() == 1 ? objectOf(g_entries[size_t(rows[0])]) : nullptr;
        plat::EnableControl(sons, o && o->iNbChild > 0);
    }
    // Scope 5 lists the objects found through the model's selection, so choosing among them leaves
    // that selection as it is.
    if (radioValue("ObWH", 1, 5) == 5)
        return;
    for (int r : rows) {
        const OBJECTRENAMEENTRY& e = g_entries[size_t(r)];
        if (objectOf(e) && LAY_Ok(pLayer[e.layerIndex]))
            Object_AddToSelection(pLayer[e.layerIndex], e.objectIndex, 0);
    }
    // The object flags, the drawing and the object manager are brought up to date once, after all
    // rows have added their nodes, rather than once per row.
    Object_ObjectFlagBySelection(0, nullptr, nullptr, 2);
    Selection_Draw(-1);
    ObjectManager_Object_UpdateFromExternalCommand(4);
}

void addSons()
{
    const std::vector<int> rows = chosenRows();
    if (rows.empty()) {
        Sound(11);
        return;
    }
    OBJECTRENAMEENTRY& first = g_entries[size_t(rows[0])];
    first.mark = 1;
    const OBJECT* o = objectOf(first);
    const LAYER* l = o ? pLayer[first.layerIndex] : nullptr;
    for (int k = 0; o && k < o->iNbChild; ++k) {
        const int son = o->pChildList[k];
        if (son < 0 || son >= l->iNbObject)
            continue;
        // Matched by layer and index: an entry of another layer is another object.
        auto it = std::find_if(g_entries.begin(), g_entries.end(), [&](const OBJECTRENAMEENTRY& e) {
            return e.layerIndex == first.layerIndex && e.objectIndex == son;
        });
        if (it != g_entries.end()) {
            it->mark = 1;
            continue;
        }
        OBJECTRENAMEENTRY e{first.layerNum, first.layerIndex, son, -1, 0, 1};
        Object_GetObjectColor(&l->pObject[son], pLayer[first.layerIndex], &e.colour);
        e.xray = uint8_t(Object_isXRay(&l->pObject[son], pLayer[first.layerIndex]));
        g_entries.push_back(e);
        o = objectOf(g_entries[size_t(rows[0])]);
    }
    // The entries are shown without a rebuild, because applying the filter again would drop the
    // sons that do not pass it. Appended sons therefore stand at the end, outside the sort order.
    fillList(false);
    ControlRef list = ctl("ObOL");
    for (size_t i = 0; i < g_entries.size(); ++i)
        if (g_entries[i].mark) {
            plat::ListSetRowSelected(list, int(i), true);
            g_entries[i].mark = 0;
        }
}

void replaceInChosen()
{
    const std::vector<int> rows = chosenRows();
    if (rows.empty()) {
        Sound(11);
        return;
    }
    auto checked = [](const char (&sig)[5]) {
        ControlRef c = ctl(sig);
        return c && plat::GetControlValue(c) == 1;
    };
    const bool colour = checked("PClr"), xray = checked("PRay"), rename = checked("PRep"), ifc = checked("PIfc");
    const int32_t ifcType = IFC_GetIFCtypeOfCombo(ctl("PTyp"));
    const bool xrayOn = checked("POff"), matchCase = checked("ObRC");
    const std::string find = ctl("ObSN") ? plat::GetControlText(ctl("ObSN")).substr(0, kReplaceMax) : "";
    const std::string by = ctl("ObBY") ? plat::GetControlText(ctl("ObBY")).substr(0, kReplaceMax) : "";
    // With none of the four changes ticked it leaves before the undo step, so no empty step is
    // recorded and the document is not marked for saving.
    if (!colour && !xray && !rename && !ifc)
        return;
    // Each layer of the chosen rows is recorded once for this step.
    int ordinal = 0;
    std::vector<int> recorded;
    for (int r : rows) {
        const int num = g_entries[size_t(r)].layerNum;
        if (std::find(recorded.begin(), recorded.end(), num) != recorded.end())
            continue;
        recorded.push_back(num);
        // This loop must finish before the first object is changed, so that the record holds the
        // earlier state. The ordinal counts layers, not rows: chosen rows in layers 4, 4 and 7
        // record layer 4 with ordinal 1 and layer 7 with ordinal 2.
        Undo_AddToUndo(num, ++ordinal, 629, 1, UNDO_FACETS | UNDO_OBJECTS | UNDO_SELECTION);
    }
    bool sceneChanged = false;
    ControlRef list = ctl("ObOL");
    for (int r : rows) {
        OBJECTRENAMEENTRY& e = g_entries[size_t(r)];
        LAYER* l = pLayer[e.layerIndex];
        OBJECT* o = const_cast<OBJECT*>(objectOf(e));
        if (!o)
            continue;
        if (colour && g_applyColour >= 0) {
            Object_SetObjectColor(o, l, g_applyColour);
            e.colour = g_applyColour;
            sceneChanged = true;
        }
        // Only the upper byte is replaced and the object's flags in the lower one survive: 0x0310
        // given type 7 becomes 0x0710.
        if (ifc)
            o->wFlags = uint16_t((o->wFlags & 0xFF) | ((uint32_t(ifcType) & 0xFF) << 8));
        // The ticked box decides whether X-ray is touched at all and the second control which way
        // it goes, so the step can also switch X-ray off.
        if (xray) {
            Object_SetXRay(o, l, xrayOn ? 1 : 0);
            e.xray = xrayOn ? 1 : 0;
            sceneChanged = true;
        }
        if (rename) {
            if (o->wFlags & OBJ_INSTANCE) {
                if (ControlRef t = ctl("ObTT"))
                    plat::SetControlText(t, "Block instances keep their names: some were left as they were.");
            } else if (find.empty()) {
                UTIL_BlinkField(hWndObjectInspector, ctl("ObSN"), 5);
            } else if (by.empty() && nameOf(*o).size() <= find.size() &&
                       findText(find, nameOf(*o), 0, matchCase) == 0 && !nameOf(*o).empty()) {
                // The whole name would go.
                Sound(1);
                UTIL_ShakeWindow(hWndObjectInspector);
                UTIL_BlinkField(hWndObjectInspector, ctl("ObBY"), 5);
            } else {
                const std::string renamed = ObjectRename_ModifyName(nameOf(*o), find, by, matchCase);
                Object_SetNameUtf8(*o, renamed);
            }
        }
        // Writing the row's cells must not be taken for the user choosing rows. The row is updated
        // in place, so an edited object stays listed until the next rebuild even if it no longer
        // passes the filter.
        g_filling = true;
        fillRow(list, r, e);
        g_filling = false;
    }
    // Colour and X-ray changes alter the rendered picture, so the scene is discarded; new names
    // and building types leave it in place.
    if (sceneChanged) {
        Tavrel_DestroyScene(&tvScene, 0);
        if (pCurPov && pCurPov->iRenderType != 0 && hwndDraw)
            RedrawWindow(hwndDraw, nullptr, 0, 6);
    }
    File_FileNeedSave(1);
    ObjectManager_Object_UpdateFromExternalCommand(4);
    // Names may have changed, and the selection update above does not cover that: the object
    // manager needs its full, deferred rebuild.
    ObjectManager_ResetNeeded(0xffff);
}

int pickColour(int current, uint32_t modifiers)
{
    const int c = Palette_Display(hWndObjectInspector, (modifiers & plat::kModControl) ? 1 : 0, hPalette, current, 1,
                                  nullptr);
    return c;
}

void onCommand(uint32_t sig, int id, uint32_t part)
{
    if (sig == plat::FourCC("ObOL")) {
        if (!g_filling && part != plat::kListPartDoubleClick)
            rowsChosen();
        // A double-click takes the row's object as a model: its name goes into the pattern and the
        // find field, its colour and building type into both the filter and the values to apply.
        if (part == plat::kListPartDoubleClick) {
            const std::vector<int> rows = chosenRows();
            if (rows.empty())
                return;
            const OBJECT* o = objectOf(g_entries[size_t(rows[0])]);
            if (!o)
                return;
            plat::SetControlText(ctl("ObRN"), nameOf(*o));
            plat::SetControlText(ctl("ObSN"), nameOf(*o));
            g_filterColour = g_applyColour = g_entries[size_t(rows[0])].colour;
            showColourButton(ctl("ObCO"), g_filterColour);
            showColourButton(ctl("PCol"), g_applyColour);
            IFC_AppendIFCtypeToCombo(ctl("PTyp"), int32_t(o->wFlags >> 8));
            IFC_AppendIFCtypeToCombo(ctl("OTyp"), int32_t(o->wFlags >> 8));
        }
        return;
    }
    switch (sig) {
    case plat::FourCC("ORed"):
        if (pUndoSystem)
            UNDO_Redo(pUndoSystem);
        // Undo and redo can change the objects behind the stored indices as well as the copied
        // colours, so the entries are rebuilt and not merely shown again.
        fillList(true);
        return;
    case plat::FourCC("OUnd"):
        if (pUndoSystem)
            UNDO_Undo(pUndoSystem, 1);
        fillList(true);
        if (ControlRef r = ctl("ORed"))
            plat::EnableControl(r, true);
        return;
    case plat::FourCC("OSon"):
        addSons();
        return;
    case plat::FourCC("ObNO"):
    case plat::FourCC("ObRM"):
        fillList(true);
        return;
    case plat::FourCC("ObRZ"):
        plat::SetControlText(ctl("ObRN"), "");
        fillList(true);
        return;
    case plat::FourCC("ObTr"):
        setRadio("ObTr", 0, 4, id);
        fillList(true);
        return;
    case plat::FourCC("ObNA"):
        setRadio("ObNA", 0, 3, id);
        fillList(true);
        return;
    case plat::FourCC("ObWH"):
        setRadio("ObWH", 1, 5, id);
        fillList(true);
        return;
    case plat::FourCC("PTyp"):
        IFC_ChooseIFCtypeFromCombo(ctl("PTyp"));
        return;
    case plat::FourCC("OTyp"):
        IFC_ChooseIFCtypeFromCombo(ctl("OTyp"));
        // A new type changes the list only while the building type filter (3) is on. The colour
        // button below does the same with filter 2.
        if (radioValue("ObNA", 0, 3) == 3)
            fillList(true);
        return;
    case plat::FourCC("ObCO"):
        g_filterColour = pickColour(g_filterColour, plat::CurrentModifiers());
        showColourButton(ctl("ObCO"), g_filterColour);
        if (radioValue("ObNA", 0, 3) == 2)
            fillList(true);
        return;
    case plat::FourCC("PCol"):
        g_applyColour = pickColour(g_applyColour, plat::CurrentModifiers());
        showColourButton(ctl("PCol"), g_applyColour);
        return;
    case plat::FourCC("ObOK"): {
        int n = -1;
        const int scope = radioValue("ObWH", 1, 5);
        const bool readable = readLayerNumber(&n);
        // The layer number is checked again at the moment of applying, but a bad one stops the
        // step only in scope 2; the other scopes do not use the field.
        if ((scope == 2 && !readable) || !LAY_GetPtr(readable ? n : -1)) {
            if (scope == 2) {
                Sound(1);
                UTIL_ShakeWindow(hWndObjectInspector);
                UTIL_BlinkField(hWndObjectInspector, ctl("ObLN"), 5);
                return;
            }
        }
        replaceInChosen();
        return;
    }
    default:
        return;
    }
}

plat::OSStatus browserHandler(plat::HandlerCall*, plat::Event& e, void*)
{
    if (e.eventClass() == kEventClassMZLT && e.eventKind() == kMZLT_Command) {
        const MessageParams m = GetMessageParams(e);
        if (!ObjectRename_IsVisible())
            return plat::noErr;
        if (m.p1 & 0x20) {
            fillList(true);
            // The request counts as served only after the refill, and from then on
            // ObjectRename_UpdateFromExternalCommand can send the next one.
            g_pending = 0;
        }
        if (m.p1 & 0x40)
            ObjectRename_Off();
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowClose) {
        ObjectRename_Off();
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassControl && e.eventKind() == plat::kEventControlHit) {
        const uint32_t part = e.has(plat::kParamControlPart) ? e.value<uint32_t>(plat::kParamControlPart) : 0;
        onCommand(e.value<uint32_t>(plat::kParamControlSignature), int(e.value<uint32_t>(plat::kParamControlId)), part);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassTextInput) {
        const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
        if (sig == plat::FourCC("ObRN"))
            fillList(true);  // the list follows the pattern as it is typed
        if (sig == plat::FourCC("ObLN")) {
            int n = -1;
            const bool ok = readLayerNumber(&n) && LAY_GetPtr(n);
            if (!ok)
                Sound(11);
            // Typing a number refills the list only when the scope is the numbered layer; in the
            // other scopes the result would be the same.
            if (radioValue("ObWH", 1, 5) == 2)
                fillList(true);
        }
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

}  // namespace

// ---- The list.

std::string ObjectRename_ModifyName(const std::string& name, const std::string& find, const std::string& by,
                                    bool matchCase)
{
    if (find.empty())
        return name;
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t at = findText(name, find, from, matchCase);
        if (at == std::string::npos)
            break;
        out += name.substr(from, at - from) + by;
        // The search goes on behind the match in the original name, so inserted text is never
        // searched again: "Wall_Wall" with "Wall" replaced by "Wallpaper" gives
        // "Wallpaper_Wallpaper" and ends there.
        from = at + find.size();
    }
    return out + name.substr(from);
}

// Negative when a comes first. Keys 1, 3, 4 and 5 order by layer number, colour, building type and
// X-ray, each falling back to the name on a tie; any other key orders by name alone. If either
// object cannot be resolved the names count as equal.
int ObjectRename_CompareSortObject(const OBJECTRENAMEENTRY& a, const OBJECTRENAMEENTRY& b, int key)
{
    const OBJECT* oa = objectOf(a);
    const OBJECT* ob = objectOf(b);
    const int byName = oa && ob ? plat::CompareTextForPeople(nameOf(*oa), nameOf(*ob)) : 0;
    switch (key) {
    case 1:
        return a.layerNum != b.layerNum ? (a.layerNum < b.layerNum ? -1 : 1) : byName;
    case 3:
        return a.colour != b.colour ? (a.colour < b.colour ? -1 : 1) : byName;
    case 4: {
        const int ta = oa ? oa->wFlags >> 8 : 0, tb = ob ? ob->wFlags >> 8 : 0;
        return ta != tb ? (ta < tb ? -1 : 1) : byName;
    }
    case 5:
        // X-ray objects come first, unlike the other keys, where the smaller value leads.
        return a.xray != b.xray ? (a.xray ? -1 : 1) : byName;
    default:
        return byName;
    }
}

std::vector<OBJECTRENAMEENTRY> ObjectRename_BuildObjectList(const OBJECTRENAMEFILTER& f)
{
    std::vector<OBJECTRENAMEENTRY> out;
    out.reserve(500);
    // The scan below picks objects by OBJ_MARK2 in this scope, so the marks are brought in line
    // with the selection beforehand.
    if (f.scope == 5)
        Object_ObjectFlagBySelection(0, nullptr, nullptr, 2);
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        bool in = false;
        switch (f.scope) {
        case 1: in = l == pLayerCur; break;
        case 2: in = l->iNum == f.layerNumber; break;
        case 3: in = (l->wFlags & LAYER_VISIBLE) != 0; break;
        case 4: in = true; break;
        case 5: in = l->selNode.iNb > 0; break;
        default: break;
        }
        // Building a list also writes to the model: every layer scanned has LAYER_MARKED2 set or
        // cleared according to the scope, including those that add no entries.
        if (in)
            l->wFlags |= LAYER_MARKED2;
        else
            l->wFlags &= uint16_t(~LAYER_MARKED2);
        if (!in)
            continue;
        for (int i = 0; i < l->iNbObject; ++i) {
            const OBJECT& o = l->pObject[i];
            if (f.scope == 5 && !(o.wFlags & OBJ_MARK2))
                continue;
            // Two numbers identify the layer: iNum is the one shown, sorted by and passed to undo,
            // while s is the slot in pLayer that objectOf needs.
            OBJECTRENAMEENTRY e{l->iNum, s, i, -1, 0, 0};
            Object_GetObjectColor(&o, l, &e.colour);
            e.xray = uint8_t(Object_isXRay(&o, l));
            bool pass = true;
            switch (f.filter) {
            case 0:
                if (!f.pattern.empty()) {
                    const std::string name = nameOf(o);
                    // For a match at the beginning, the name is first cut to the pattern's length.
                    // A name shorter than the pattern cannot match, since findText refuses a text
                    // shorter than what it seeks.
                    pass = f.contains ? findText(name, f.pattern, 0, f.matchCase) != std::string::npos
                                      : findText(name.substr(0, f.pattern.size()), f.pattern, 0, f.matchCase) == 0;
                }
                break;
            case 1: pass = e.xray != 0; break;
            case 2: pass = e.colour == f.colour; break;
            case 3: pass = int32_t(o.wFlags >> 8) == f.buildingType; break;
            default: break;
            }
            if (pass)
                out.push_back(e);
        }
    }
    std::sort(out.begin(), out.end(), [&f](const OBJECTRENAMEENTRY& a, const OBJECTRENAMEENTRY& b) {
        return ObjectRename_CompareSortObject(a, b, f.sortKey) < 0;
    });
    out.shrink_to_fit();
    return out;
}

const std::vector<OBJECTRENAMEENTRY>& ObjectRename_Entries() { return g_entries; }

// ---- The window.

void ObjectRename_DialogMain()
{
    // There is one browser window at most; a second call only shakes the open one and leaves its
    // filter and list untouched.
    if (hWndObjectInspector) {
        UTIL_ShakeWindow(hWndObjectInspector);
        return;
    }
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_ObjectInspector", "ObjectBrowser", &w))
        return;
    hWndObjectInspector = w;
    iSelMode = 0;
    plat::SetControlText(ctl("ObRN"), "");
    plat::SetControlText(ctl("ObBY"), "");
    // The window opens with sort button 1 (by name), filter 0 (by name pattern) and scope 1 (the
    // current layer).
    setRadio("ObTr", 0, 4, 1);
    setRadio("ObNA", 0, 3, 0);
    setRadio("ObWH", 1, 5, 1);
    // Any value but 1 means "contains" to readFilter, so the pattern may at first match anywhere
    // in a name.
    if (ControlRef c = ctl("ObNO"))
        plat::SetControlValue(c, 2);
    g_filterColour = g_applyColour = -1;
    showColourButton(ctl("ObCO"), -1);
    showColourButton(ctl("PCol"), -1);
    IFC_AppendIFCtypeToCombo(ctl("PTyp"), BO2GetDefaultBuildingType());
    IFC_AppendIFCtypeToCombo(ctl("OTyp"), BO2GetDefaultBuildingType());
    plat::SetControlText(ctl("ObLN"), "0");
    // Installed after the controls have their starting values, so setting them does not reach
    // browserHandler; the single fillList below then builds the first list.
    g_handler = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                          {{plat::kEventClassControl, plat::kEventControlHit},
                                           {kEventClassMZLT, kMZLT_Command},
                                           {plat::kEventClassWindow, plat::kEventWindowClose},
                                           {plat::kEventClassTextInput, plat::kEventTextInputUnicode}},
                                          browserHandler, nullptr);
    plat::CloseOnEscape(w);
    fillList(true);
    if (hwndDraw)
        UTIL_CenterWindowOnParent(w, hwndDraw);
    ShowWindowWithFade(w);
    if (hwndFastDialogbar)
        ForwardMessage(hwndFastDialogbar, kEventClassNTFY, kNTFY_Notify, plat::FourCC("Conf"), 1709, 1);
    XDialog_RegisterInpCtrl(w);
}

bool ObjectRename_IsVisible() { return hWndObjectInspector && plat::IsWindowVisible(hWndObjectInspector); }

void ObjectRename_Off()
{
    if (!hWndObjectInspector)
        return;
    HWND w = hWndObjectInspector;
    HideWindowWithFade(w);
    XDialog_UnRegisterInpCtrl(w);
    // The handler goes before the window is disposed of, so events raised by the disposal no
    // longer reach it. The global is cleared first as well, so anything that asks in the meantime
    // finds the browser closed.
    if (g_handler)
        plat::RemoveEventHandler(g_handler);
    g_handler = nullptr;
    g_entries.clear();
    g_pending = 0;
    hWndObjectInspector = nullptr;
    plat::DisposeWindow(w);
    if (hwndFastDialogbar)
        ForwardMessage(hwndFastDialogbar, kEventClassNTFY, kNTFY_Notify, plat::FourCC("Conf"), 1709, 0);
    // Every object name unique again, whatever was changed.
    Model_ConformToAC(0, 0, 1);
}

void ObjectRename_UpdateFromExternalCommand(int flags)
{
    if (!ObjectRename_IsVisible())
        return;
    if (flags & 0x20) {
        // A rebuild reads everything afresh, so one waiting request covers all those that follow
        // until it is served.
        if (g_pending > 0)
            return;
        // Set before the message is sent, so the handler's reset to 0 comes later even if the
        // message is served at once.
        g_pending = 1;
    }
    ForwardMessage(hWndObjectInspector, kEventClassMZLT, kMZLT_Command, uint32_t(flags), 0, 0);
}
