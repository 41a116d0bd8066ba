// The editor of a tag dictionary: the tags one per row, added, inserted, renamed (a double-click), deleted and
// sorted while the padlock is open; OK writes the dictionary's file.
#include <algorithm>
#include <cstring>
#include <string>

#include "exchange/ifctags.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "shell/help.h"
#include "windowing/dialog.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

constexpr const char* kNewType = "New Type";

uint32_t FC(const char* s) { return plat::FourCCFromText(s); }

// One editor at a time.
struct Editor {
    // The editor works on its own copy of the tags, and row n of the list shows tags[n]. Code that
    // adds, removes or reorders tags must refill the list, or the row indexes no longer match.
    HWND window = nullptr;
    IFCTAGDICT tags;
    int which = 2;
    bool unlocked = false;
    // It is -1 when no text is waiting to be stored.
    int editing = -1;   // the row whose text is being typed
};
Editor* g_editor = nullptr;

ControlRef Ctl(const char* sig) { return GrabCRef(g_editor->window, FC(sig), 0); }
ControlRef List() { return Ctl("TAGS"); }

void SetButtons()
{
    for (const char* s : {"ADDE", "ADDA", "ADDB", "DELE"})
        Control_SetState(Ctl(s), g_editor->unlocked);
    Button_SetCheckCtl(Ctl("Cad3"), g_editor->unlocked ? 1 : 0);
}

// Rebuilds the rows from the tags, deleting from the last row up so that the remaining indexes
// stay valid. A select outside the tags, such as -1, selects nothing.
void Refill(int select)
{
    ControlRef list = List();
    while (plat::ListRowCount(list) > 0)
        plat::ListDeleteRow(list, plat::ListRowCount(list) - 1);
    for (const IFCTAG& t : g_editor->tags)
        plat::ListInsertRow(list, -1, {IFC_TagNameUtf8(t)});
    if (select >= 0 && select < int(g_editor->tags.size()))
        plat::ListSetRowSelected(list, select, true);
}

int Selected()
{
    const std::vector<int> rows = plat::ListSelectedRows(List());
    return rows.empty() ? -1 : rows.front();
}

// The row is noted before the list opens it, because EditEnded learns from it which tag to write.
void StartEditing(int row)
{
    g_editor->editing = row;
    plat::ActivateWindow(g_editor->window);
    plat::SetKeyboardFocus(g_editor->window, List());
    plat::ListEditRow(List(), row);
}

// The text typed in a row becomes its tag (blanks around it dropped, cut to 39 characters).
void EditEnded()
{
    // The row is taken and cleared first, so a second call for the same edit finds -1 and changes
    // nothing.
    const int row = g_editor->editing;
    g_editor->editing = -1;
    if (row < 0 || row >= int(g_editor->tags.size()))
        return;
    const std::string typed = plat::ListGetCell(List(), row, 0);
    g_editor->tags[size_t(row)] = IFC_TagFromText(typed.c_str());
    // The cell is written back because the stored tag can be shorter than the typed text.
    plat::ListSetCell(List(), row, 0, IFC_TagNameUtf8(g_editor->tags[size_t(row)]));
}

void EndEditing()
{
    if (plat::ListIsEditing(List()))
        plat::ListEndEditing(List());
    // If the list's edit-ended event has already stored the text, editing is -1 here; otherwise
    // the text is stored now.
    if (g_editor->editing >= 0)
        EditEnded();
}

void AddAtEnd()
{
    g_editor->tags.push_back(IFC_TagFromText(kNewType));
    const int row = int(g_editor->tags.size()) - 1;
    Refill(row);
    plat::ListRevealRow(List(), row);
    StartEditing(row);
}

void OnCommand(uint32_t sig)
{
    Editor& e = *g_editor;
    if (sig == kSigOK || sig == kSigCancel) {
        EndEditing();
        // A dictionary that could not be written stays in the editor, so that nothing typed is lost.
        if (sig == kSigOK && !IFC_SaveTagDictionary(e.tags, e.which))
            return;
        UTIL_EndModalDialog(e.window, sig == kSigOK ? 1 : 2);
        return;
    }
    // Help is handled before EndEditing, so opening the page leaves a row being typed in as it is.
    if (sig == FC("Help")) {
        Help_OpenPage("C242BIMIFC.htm", nullptr);
        return;
    }
    // The typed text is stored before the commands below, since they can move tags or rebuild the
    // rows it would be read from.
    EndEditing();
    if (sig == FC("Cad3")) {
        e.unlocked = Button_GetCheckCtl(Ctl("Cad3")) == 1;
        SetButtons();
    } else if (sig == FC("SORT")) {
        IFC_QuickSortTypeDictionary(e.tags, 0, int(e.tags.size()) - 1);
        Refill(-1);
    } else if (!e.unlocked) {
        return;
    } else if (sig == FC("ADDE")) {
        AddAtEnd();
    } else if (sig == FC("ADDA") || sig == FC("ADDB")) {
        const int selected = Selected();
        // With nothing selected, or "after" the last row, the tag goes to the end and opens for
        // typing; a tag inserted elsewhere is only selected.
        if (selected < 0 || (sig == FC("ADDA") && selected == int(e.tags.size()) - 1)) {
            AddAtEnd();
            return;
        }
        const int row = IFC_InsertType(e.tags, selected, sig == FC("ADDB"));
        Refill(row);
        plat::ListRevealRow(List(), row);
    } else if (sig == FC("DELE")) {
        const int row = Selected();
        // The last remaining tag cannot be deleted, so the list keeps at least one row.
        if (e.tags.size() <= 1) {
            Sound(1);
            Sound(1);
            return;
        }
        if (row < 0)
            return;
        e.tags.erase(e.tags.begin() + row);
        // The row above is selected next: deleting row 3 selects row 2, and deleting row 0 selects
        // the new row 0.
        Refill(std::max(row - 1, 0));
    }
}

plat::OSStatus Handler(plat::HandlerCall*, plat::Event& ev, void*)
{
    if (!g_editor)
        return plat::eventNotHandledErr;
    const uint32_t sig = ev.value<uint32_t>(plat::kParamControlSignature, 0);
    if (sig == FC("TAGS")) {
        const uint32_t part = ev.value<uint32_t>(plat::kParamControlPart, 0);
        if (part == plat::kListPartEditEnded) {
            EditEnded();
        } else if (part == plat::kListPartDoubleClick) {
            const int row = Selected();
            if (!g_editor->unlocked) {
                Sound(1);
                UTIL_ShakeWindow(g_editor->window);
            } else if (row >= 0) {
                StartEditing(row);
            }
        }
        return plat::noErr;
    }
    OnCommand(sig);
    return plat::noErr;
}

}  // namespace

int IFC_InsertType(IFCTAGDICT& tags, int selected, bool before)
{
    const int n = int(tags.size());
    const IFCTAG fresh = IFC_TagFromText(kNewType);
    if (selected < 0 || selected >= n || (!before && selected == n - 1)) {
        tags.push_back(fresh);
        return n;
    }
    // With 5 tags and row 2 selected, before inserts at 2 and after inserts at 3.
    const int at = before ? selected : selected + 1;
    tags.insert(tags.begin() + at, fresh);
    return at;
}

int IFC_TagDictionaryManager(HWND parent, int which)
{
    if (g_editor)
        return 0;
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_ObjectTags", "ObjectTags", &w))
        return 0;
    Editor editor;
    editor.window = w;
    editor.which = which == 1 ? 1 : 2;
    // The global points at a local variable, so it is set before the first Ctl call and cleared
    // before this function returns.
    g_editor = &editor;
    if (parent)
        CenterDialog(w, parent);
    int count = 0;
    if (!IFC_GetTagListAndCount(&count, &editor.tags, editor.which) || editor.tags.empty())
        editor.tags.assign(1, IFC_TagFromText("No Type Yet"));
    Static_SetTextCtrl(Ctl("BDsc"), editor.which == 1 ? "Object types" : "Face types");
    Refill(-1);
    SetButtons();
    plat::InstallEventHandler(plat::GetWindowEventTarget(w), {{plat::kEventClassControl, plat::kEventControlHit}},
                              Handler, nullptr);
    const int result = UTIL_ShowModalDialog(w, false);
    UTIL_CloseModalDialog(w, false);
    g_editor = nullptr;
    // OnCommand ends the dialog with 1 only once the file is saved; other results count as
    // cancelled.
    return result == 1 ? 1 : 0;
}
