// The list window of the points of view: a list of the saved points of view and a list of their folders, each
// folder expandable into the points of view it lists, with buttons to add, replace, delete, open and save them,
// options for the way a double click applies one, and a padlock to open before renaming or deleting.
#include "viewpoints/povlist.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/scene.h"
#include "display/view3d.h"
#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "model/model.h"
#include "platform/filedialogs.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/help.h"
#include "view/zoom.h"
#include "viewpoints/animation.h"
#include "viewpoints/povarray.h"
#include "viewpoints/povfile.h"
#include "viewpoints/povfolder.h"
#include "viewpoints/povmenu.h"
#include "windowing/dialog.h"
#include "windowing/files.h"
#include "windowing/listrows.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"

// Options of the window, applied while listing or showing points of view. Two of them work against
// their names: bSeeAll hides the points of view that a folder lists, and bUseCastedShadows makes
// POVFOLDERS_ApplyPov clear the shadows bit.
bool bSeeAll = false, bUseWireFrame = false, bUseCastedShadows = false, bForceAllDimensions = false;

namespace {

constexpr uint32_t kPresentationBit = 1u << 22;
constexpr uint32_t kShadowsBit = 1u << 19;
constexpr uint32_t kAllDimensionBits = 0x181E000u;
// This is 0x181E000 with bit 19 (0x80000) added. POVFOLDERS_ApplyPov restores exactly these bits,
// so a further flag that an option overrides has to be added here.
constexpr uint32_t kKeptBits = 0x189E000u;  // the dimension switches and the shadows bit
constexpr int32_t kPovCombo = 769;
constexpr int kPovList = 0, kFolderList = 1;

// Null while no session runs. Controls are found through it, so it must be set before the lists
// are filled and cleared only after the last use of a control.
HWND g_window = nullptr;
plat::HandlerRef g_handler = nullptr;
bool g_modified = false;     // a change that Cancel warns about
bool g_editAllowed = false;  // the padlock is open
// An array index and not a row id; -1 while no name is being edited. The same holds for
// g_folderEdit.
int g_povEdit = -1;          // the point of view whose name is being edited
int g_folderEdit = -1;       // the folder whose name is being edited
// Inverted after each use, so it alternates between 1 and 0xFE; setPresentation looks at the
// lowest bit alone.
uint8_t g_checkAll = 1;      // the presentation state the next "Presentation" sets
LISTROWS g_povRowIds, g_folderRowIds;
// These references are the id vectors inside the row lists, so clearing one empties the ids that
// rowsOf works with.
std::vector<uint32_t>& g_povRows = g_povRowIds.ids;
std::vector<uint32_t>& g_folderRows = g_folderRowIds.ids;
// For each row of the folder list: its folder, and for a point of view's row its position in the folder's names.
std::vector<int> g_rowFolder, g_rowPosition;

constexpr uint32_t sig(const char (&s)[5]) { return plat::FourCC(s); }
ControlRef ctl(uint32_t s) { return g_window ? GrabCRef(g_window, s, 0) : nullptr; }
ControlRef list(int which) { return ctl(which == kPovList ? sig("PovL") : sig("PovF")); }
LISTROWS& rowsOf(int which) { return which == kPovList ? g_povRowIds : g_folderRowIds; }

// A folder's row id is its index + 1 with kPovFolderRow set. A point of view's id is its index +
// 1, with a copy number above the low 20 bits in the folder list. The test holds as long as those
// ids stay below kPovFolderRow.
bool isFolderRow(uint32_t id) { return id >= kPovFolderRow; }
int folderOfRow(uint32_t id) { return int(id & ~kPovFolderRow) - 1; }
// Drops the copy number that POVFOLDERS_GetUniqueItemID adds: 0x200003 less 1 is 0x200002, and the
// mask leaves index 2.
int povOfRow(uint32_t id) { return int((id - 1) & 0xFFFFF); }

bool inFolder(int pov) { return POVFOLDER_IsPOVInAFolder(pPovFolders, pPov[size_t(pov)].pov, nullptr) >= 0; }

std::string utf8(const char* macRoman) { return UTIL_MacRomanToUtf8(macRoman); }
// A stored name of a point of view (40 bytes) or of a folder (256) as written.
template <size_t N>
std::string shown(const char (&stored)[N]) { return plat::StoredFieldToUtf8(stored); }

std::string povRowText(int i) {
    const POV& p = pPov[size_t(i)].pov;
    std::string t = shown(p.szName);
    if (p.dwFlags & kPresentationBit) t += "   \u25B6 presentation";
    if (inFolder(i)) t += "   \u2713";
    return t;
}

std::string folderRowText(int f) {
    return std::string(pPovFolders[size_t(f)].bOpen ? "\u25BE " : "\u25B8 ") + shown(pPovFolders[size_t(f)].name);
}

std::vector<uint32_t> selectedIds(int which) { return rowsOf(which).Selected(list(which)); }
int displayRowOf(int which, uint32_t id) { return rowsOf(which).RowOf(id); }

// The two vectors describing folder rows go together with the rows; entries left behind would no
// longer match the row numbers.
void clearList(int which) {
    rowsOf(which).Clear(list(which));
    if (which == kFolderList) g_rowFolder.clear(), g_rowPosition.clear();
}

void addRow(int which, uint32_t id, const std::string& text) { rowsOf(which).Add(list(which), id, text); }

// An id is the array index + 1 even when rows are left out, so row numbers and indices may differ:
// if the first of three points of view is hidden, row 0 has id 2.
void rebuildPovList() {
    clearList(kPovList);
    for (int i = 0; i < iNbPov(); ++i)
        if (!(bSeeAll && inFolder(i))) addRow(kPovList, uint32_t(i + 1), povRowText(i));
}

// Each row added here gets one entry in g_rowFolder and one in g_rowPosition. Dragging and
// deleting look these up by row number, so the three must grow in step.
void rebuildFolderList() {
    clearList(kFolderList);
    for (int f = 0; f < iNbPovFolders(); ++f) {
        addRow(kFolderList, uint32_t(f + 1) | kPovFolderRow, folderRowText(f));
        g_rowFolder.push_back(f), g_rowPosition.push_back(-1);
        if (!pPovFolders[size_t(f)].bOpen) continue;
        const auto& names = pPovFolders[size_t(f)].names;
        for (size_t k = 0; k < names.size(); ++k) {
            const int p = POVFOLDER_GetPOVIndexFromPOVName(pPov, names[k].data());
            if (p < 0) continue;  // a name that matches no point of view shows no row
            addRow(kFolderList, POVFOLDERS_GetUniqueItemID(uint32_t(p + 1)),
                   "      " + shown(pPov[size_t(p)].pov.szName));
            // k also counts the names that were skipped, so the position is a valid index into the
            // folder's names and not a count of visible rows.
            g_rowFolder.push_back(f), g_rowPosition.push_back(int(k));
        }
    }
}

// The document's points of view or folders changed; changed() is also a change that Cancel warns about.
void docChanged() { File_FileNeedSave(1); }
void changed() {
    g_modified = true;
    docChanged();
}

void tellPopups(int32_t value) { XControl_Notify(XCN_COMBOSETVALUE, kPovCombo, value, 0); }

void endEdits() {
    plat::ListEndEditing(list(kPovList));
    plat::ListEndEditing(list(kFolderList));
}

void enable(const char (&s)[5], bool on) { Control_SetState(ctl(sig(s)), on); }

// Starts editing the name of a row: the row shows the bare name while it is edited.
void startEdit(int which, uint32_t id) {
    const int row = displayRowOf(which, id);
    // An id without a row, such as a point of view hidden by bSeeAll, starts no edit and leaves
    // the edit index and the buttons alone.
    if (row < 0) return;
    if (which == kPovList) {
        g_povEdit = int(id) - 1;
        plat::ListSetCell(list(which), row, 0, shown(pPov[size_t(g_povEdit)].pov.szName));
        // These buttons are switched on again by editEnded, so a code added to this list must be
        // added there too.
        for (const char* s : {"OK__", "Canc", "DelP", "Load", "Save", "RepP"}) Control_SetState(ctl(plat::FourCCFromText(s)), false);
    } else {
        g_folderEdit = folderOfRow(id);
        plat::ListSetCell(list(which), row, 0, shown(pPovFolders[size_t(g_folderEdit)].name));
        for (const char* s : {"OK__", "Canc", "DelF", "Load", "Save"}) Control_SetState(ctl(plat::FourCCFromText(s)), false);
    }
    POVFOLDERS_SetButtons();
    plat::ActivateWindow(g_window);
    plat::SetKeyboardFocus(g_window, list(which));
    plat::ListEditRow(list(which), row);
}

// A typed name as written: spaces trimmed at both ends, cut to `limit` bytes between letters.
std::string typedName(const std::string& utf8Text, size_t limit) {
    std::string t = utf8Text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    size_t lead = 0;
    while (lead < t.size() && t[lead] == ' ') ++lead;
    t.erase(0, lead);
    // The cut comes after the trimming, so leading spaces do not use up any of the limit.
    return plat::CutUtf8(t, limit);
}

void renamePov(int index, const std::string& typed) {
    if (index < 0 || index >= iNbPov()) return;
    char name[40] = {};
    // One byte less than the 40-byte field. A name that is empty after trimming keeps the old one.
    const std::string t = typedName(typed, 39);
    if (t.empty()) return;
    plat::StoreUtf8Name(name, t);
    Pov_DeAliasName(name, pPov, index);
    POV& p = pPov[size_t(index)].pov;
    // This exit also lets the loop below end. The loop runs until no folder lists the old name,
    // and writing an identical name would find the same entry again and again.
    if (std::strncmp(name, p.szName, 40) == 0) return;
    // Every folder listing the old name lists the new one.
    int position = 0;
    for (int f; (f = POVFOLDER_IsPOVInAFolder(pPovFolders, p, &position)) >= 0;)
        std::memcpy(pPovFolders[size_t(f)].names[size_t(position)].data(), name, 40);
    // Replaced last, because the folder search above looks for the name that p still holds.
    std::memcpy(p.szName, name, 40);
    changed();
}

// Folders are addressed by index in this window, so a new name needs no update elsewhere, unlike
// in renamePov.
void renameFolder(int f, const std::string& typed) {
    if (f < 0 || f >= iNbPovFolders()) return;
    char name[256] = {};
    const std::string t = typedName(typed, 255);
    if (t.empty()) return;
    plat::StoreUtf8Name(name, t);
    POVFOLDER_DeAliasName(pPovFolders, name, f);
    std::memcpy(pPovFolders[size_t(f)].name, name, sizeof name);
    changed();
}

// Takes the typed text from the cell, stores it and rebuilds the rows, which brings back the
// decorated text that startEdit had replaced by the bare name. Without a running edit it just
// refreshes the buttons.
void editEnded(int which) {
    if (which == kPovList && g_povEdit >= 0) {
        const int r = displayRowOf(kPovList, uint32_t(g_povEdit + 1));
        if (r >= 0) renamePov(g_povEdit, plat::ListGetCell(list(kPovList), r, 0));
        const int edited = g_povEdit;
        // Cleared before the buttons are refreshed, since POVFOLDERS_SetButtons keeps delete and
        // replace off while an index is set here. The local copy serves to select the row again.
        g_povEdit = -1;
        for (const char* s : {"OK__", "Canc", "DelP", "AddP", "Load", "Save", "RepP"}) Control_SetState(ctl(plat::FourCCFromText(s)), true);
        rebuildPovList();
        // Expanded folders show the names of points of view too, so a rename affects both lists.
        rebuildFolderList();
        POVFOLDERS_Select(kPovList, {uint32_t(edited + 1)});
        tellPopups(1);
    } else if (which == kFolderList && g_folderEdit >= 0) {
        const int r = displayRowOf(kFolderList, uint32_t(g_folderEdit + 1) | kPovFolderRow);
        if (r >= 0) renameFolder(g_folderEdit, plat::ListGetCell(list(kFolderList), r, 0));
        const int edited = g_folderEdit;
        g_folderEdit = -1;
        for (const char* s : {"OK__", "Canc", "DelF", "AddF", "Load", "Save"}) Control_SetState(ctl(plat::FourCCFromText(s)), true);
        rebuildFolderList();
        POVFOLDERS_Select(kFolderList, {uint32_t(edited + 1) | kPovFolderRow});
        tellPopups(1);
    }
    POVFOLDERS_SetButtons();
}

// The answer to a command that needs the padlock open while it is closed.
void blinkLocker() {
    Sound(1);
    UTIL_ShakeWindow(g_window);
}

void addFolder() {
    char name[256] = {};
    if (!POVFOLDER_BuildName(pPovFolders, name)) {
        Sound(1);
        return;
    }
    int f = POVFOLDER_Add(pPovFolders, name);
    docChanged();
    // After the folder of the last selected row, when there is one.
    const std::vector<uint32_t> sel = selectedIds(kFolderList);
    if (!sel.empty()) {
        const uint32_t ref = sel.back();
        int after = -2;
        if (isFolderRow(ref)) after = folderOfRow(ref);
        else after = POVFOLDER_IsPOVInAFolder(pPovFolders, pPov[size_t(povOfRow(ref))].pov, nullptr);
        const int to = after + 1;  // -1 (no folder lists it) puts it first
        if (to >= 0 && to < f) {
            // Brings the new folder from the end to its place and shifts those in between back by
            // one: A B C N with to = 1 becomes A N B C.
            std::rotate(pPovFolders.begin() + to, pPovFolders.begin() + f, pPovFolders.begin() + f + 1);
            f = to;
        }
    }
    rebuildFolderList();
    const uint32_t id = uint32_t(f + 1) | kPovFolderRow;
    POVFOLDERS_Select(kFolderList, {id});
    startEdit(kFolderList, id);
}

void addPov() {
    char name[40] = {};
    // The name goes into the current view first, because Pov_AddCurrent then stores that view as
    // the new entry.
    if (Pov_BuildName("POV", name, &pPov) && pCurPov) {
        Pov_SetNamePrefixWithView(name);
        std::memcpy(pCurPov->szName, name, sizeof name);
    }
    int index = Pov_AddCurrent(false);
    docChanged();
    const std::vector<uint32_t> sel = selectedIds(kPovList);
    if (!sel.empty()) {
        // Inserted after the last selected row.
        const int to = int(sel.back());
        if (to < index) {
            Pov_Move(index, to);
            index = to;
        }
    }
    rebuildPovList();
    // Ids in the folder list are made from array indices, which the insertion may have shifted.
    rebuildFolderList();
    POVFOLDERS_Select(kPovList, {uint32_t(index + 1)});
    startEdit(kPovList, uint32_t(index + 1));
}

void deletePovs() {
    const std::vector<uint32_t> sel = selectedIds(kPovList);
    if (sel.empty()) return;
    const int position = displayRowOf(kPovList, sel.front());
    // Going from the back keeps the remaining ids valid, since a deletion shifts the points of
    // view behind it.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) Pov_Delete(int(*it) - 1);
    docChanged();
    rebuildPovList();
    // Selects the row that took the place of the first deleted one, or the last row. Of five rows
    // with the last two deleted, position is 3 and three rows remain, so min(3, 2) gives row 2.
    if (!g_povRows.empty()) POVFOLDERS_Select(kPovList, {g_povRows[size_t(std::min<int>(position, int(g_povRows.size()) - 1))]});
    rebuildFolderList();
    tellPopups(1);
}

// Deleting a folder's row removes the folder but none of its points of view; deleting a row inside
// a folder removes just that entry from the folder.
void deleteFolders() {
    const std::vector<uint32_t> sel = selectedIds(kFolderList);
    uint32_t reselect = 0;
    if (!sel.empty()) docChanged();
    // The rows are not rebuilt until the loop ends. Working from the back keeps the recorded
    // folders and positions right for the rows still to come.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
        const uint32_t id = *it;
        if (!isFolderRow(id)) {
            // The point of view taken out of the folder it is shown in.
            const int row = displayRowOf(kFolderList, id);
            if (row >= 0 && g_rowPosition[size_t(row)] >= 0)
                POVFOLDER_RemovePovIndexFolderIndex(pPovFolders[size_t(g_rowFolder[size_t(row)])], g_rowPosition[size_t(row)]);
            reselect = id;
        } else {
            const int f = folderOfRow(id);
            if (f < 0 || f >= iNbPovFolders()) continue;
            pPovFolders.erase(pPovFolders.begin() + f);
            // The same id now means the folder that moved up. If the last folder went, the new
            // last one is taken: deleting index 2 of three leaves two, and number 2 is index 1.
            // With no folder left, 0 selects nothing.
            reselect = f >= iNbPovFolders() ? (iNbPovFolders() > 0 ? uint32_t(iNbPovFolders()) | kPovFolderRow : 0) : id;
        }
    }
    // The check mark of a point of view, and with bSeeAll its presence in the list, depend on the
    // folders.
    rebuildPovList();
    rebuildFolderList();
    if (reselect) POVFOLDERS_Select(kFolderList, {reselect});
}

void setPresentation(uint8_t state) {
    const std::vector<uint32_t> sel = selectedIds(kPovList);
    for (uint32_t id : sel) {
        POV& p = pPov[size_t(id - 1)].pov;
        if (state & 1) p.dwFlags |= kPresentationBit;
        else p.dwFlags &= ~kPresentationBit;
    }
    if (!sel.empty()) docChanged();
    rebuildPovList();
    // The flags changed but not the order, so the ids taken before the rebuild still fit.
    POVFOLDERS_Select(kPovList, sel);
}

void loadFile() {
    plat::FileDialogSpec spec;
    spec.prompt = utf8(LS(496));
    spec.kinds = {{"Points of view", {"pov"}}, {"All files", {}}};
    const plat::FileDialogResult r = plat::RunFileDialog(spec);
    if (!r.accepted) return;
    POVFILECONTENT c;
    if (!Pov_Load(r.path, c)) {
        Sound(1);
        MessageBox(g_window, "This file holds no points of view that can be read.", LS(830), 0x8081);
        return;
    }
    // Scenes belong to points of view by position, so both arrays are matched before anything is
    // appended; otherwise the loaded scenes would sit beside the wrong entries.
    Pov_MatchScenes();
    // Files written before the scene records were kept give their points of view the live scene.
    while (c.scenes.size() < c.povs.size()) c.scenes.push_back(Pov_CurrentStoredScene());
    // Surplus scenes are dropped, which leaves exactly one for each loaded point of view.
    c.scenes.resize(c.povs.size());
    for (auto& e : c.povs) pPov.push_back(std::move(e));
    for (auto& s : c.scenes) pTvScene.push_back(s);
    for (auto& f : c.folders) pPovFolders.push_back(std::move(f));
    docChanged();
    rebuildPovList();
    rebuildFolderList();
}

void saveFile() {
    if (iNbPov() == 0 && iNbPovFolders() == 0) return;
    char user[256] = {};
    UTIL_GetUserName(user);
    plat::FileDialogSpec spec;
    spec.save = true;
    spec.prompt = utf8(LS(495));
    spec.kinds = {{"Points of view", {"pov"}}};
    spec.proposedName = utf8(UTIL_CleanFileName(std::string(user[0] ? user : "views") + ".pov").c_str());
    const plat::FileDialogResult r = plat::RunFileDialog(spec);
    if (!r.accepted) return;
    // The file stores the two arrays one after the other with nothing tying a scene to its entry
    // but the position, so they are matched first.
    Pov_MatchScenes();
    Pov_Save(r.path, pPov, pTvScene, pPovFolders);
}

// Where a point of view dragged from position `from` lands when dropped above or below the row of `target`
// (0-based array positions): just above or just below it, the others keeping their order.
int landing(int from, int target, bool below) {
    // Taking the dragged entry out moves those behind it up by one. From 1, dropping below 3 lands
    // at 3 and above 3 at 2; from 3, dropping above 1 lands at 1 and below 1 at 2.
    if (target < from) return below ? target + 1 : target;
    return below ? target : target - 1;
}

std::array<char, 40> nameOf(int pov) {
    std::array<char, 40> n{};
    std::memcpy(n.data(), pPov[size_t(pov)].pov.szName, 40);
    return n;
}

// A name put into folder f at position `at` (kept within the folder), and the first entry of a name taken out.
void insertName(int f, int at, const std::array<char, 40>& name) {
    // The insertion takes the position of the entry before, hence at - 1: at = 0 becomes -1, the
    // first place.
    at = std::clamp(at, 0, pPovFolders[size_t(f)].iNbPovNames());
    POVFOLDER_InsertPovNameInFolderIndex(pPovFolders, f, at - 1, name.data());
}

void removeName(int f, const std::array<char, 40>& name) {
    POVFOLDER_RemovePovNameFromFolderIndex(pPovFolders, f, name.data());
}

// Rows dropped on the list of points of view: reordering, a point of view taken out of its folder, a folder
// emptied.
void dropOnPovList(uint32_t source, int targetRow, bool below) {
    // The event names the list the drag came from but not the rows, so these are read from that
    // list's selection. This list accepts a single row at a time.
    const std::vector<uint32_t> dragged = selectedIds(source == sig("PovL") ? kPovList : kFolderList);
    if (dragged.size() != 1) return;
    // Row ids begin at 1, so 0 can stand for a drop beside the rows.
    const uint32_t t = targetRow >= 0 && size_t(targetRow) < g_povRows.size() ? g_povRows[size_t(targetRow)] : 0;
    const uint32_t id = dragged.front();
    int moved = -1;
    if (source == sig("PovF") && isFolderRow(id)) {
        POVFOLDER_RemoveAllPovFromFolderIndex(pPovFolders, folderOfRow(id));
    } else if (source == sig("PovF")) {
        const int row = displayRowOf(kFolderList, id);
        if (row < 0 || g_rowPosition[size_t(row)] < 0) return Sound(11);
        POVFOLDER_RemovePovIndexFolderIndex(pPovFolders[size_t(g_rowFolder[size_t(row)])], g_rowPosition[size_t(row)]);
        // Without a target row u equals s: the point of view leaves its folder and keeps its place
        // in the array.
        const int s = povOfRow(id), u = t ? int(t) - 1 : s;
        moved = s;
        if (u != s) Pov_Move(s, moved = landing(s, u, below));
    } else {
        const int s = int(id) - 1;
        // Reordering needs a target other than the dragged row. Leaving here, or with the sound
        // below, marks no change in the document.
        if (!t) return;
        if (int(t) - 1 == s) return Sound(11);
        Pov_Move(s, moved = landing(s, int(t) - 1, below));
        tellPopups(1);
    }
    changed();
    rebuildPovList();
    rebuildFolderList();
    if (moved >= 0) POVFOLDERS_Select(kPovList, {uint32_t(moved + 1)});
}

// Rows dropped on the folder list: points of view put into folders or moved between them, folders reordered
// or merged.
void dropOnFolderList(uint32_t source, int targetRow, bool below) {
    const std::vector<uint32_t> dragged = selectedIds(source == sig("PovL") ? kPovList : kFolderList);
    if (dragged.empty()) return;
    bool made = false;
    if (targetRow < 0 || size_t(targetRow) >= g_folderRows.size()) {
        // A drop beside the rows is ignored once folders exist. With none, a first folder is made
        // to receive the rows, and its name is opened for editing at the end.
        if (iNbPovFolders() > 0) return;
        char name[256] = {};
        POVFOLDER_BuildName(pPovFolders, name);
        POVFOLDER_Add(pPovFolders, name);
        rebuildFolderList();
        targetRow = 0, below = true, made = true;
    }
    const uint32_t t = g_folderRows[size_t(targetRow)];
    // q is -1 when the target is a folder's own row; otherwise it is the position of the target
    // entry among the names of folder g.
    const int g = g_rowFolder[size_t(targetRow)], q = g_rowPosition[size_t(targetRow)];
    // The dragged rows' folders and positions, taken before anything moves.
    struct Item { uint32_t id; int folder, position; };
    std::vector<Item> items;
    for (uint32_t id : dragged) {
        Item it{id, -1, -1};
        if (source == sig("PovF")) {
            const int row = displayRowOf(kFolderList, id);
            if (row >= 0) it.folder = g_rowFolder[size_t(row)], it.position = g_rowPosition[size_t(row)];
        }
        items.push_back(it);
    }
    // Rows dropped beside an entry go in at one fixed place, so the last goes first: A and B
    // dropped below X are inserted as B, then A, and read X A B.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (source == sig("PovF") && isFolderRow(it->id)) {
            const int f = it->folder;
            if (!isFolderRow(t)) {
                if (f == g) return Sound(11);  // a folder merged into itself would lose its names
                // A folder dropped on an entry of another folder hands its names over behind that
                // entry, again from the last to the first to keep their order. The emptied folder
                // itself stays in the list.
                const auto names = pPovFolders[size_t(f)].names;
                for (auto n = names.rbegin(); n != names.rend(); ++n) insertName(g, q + 1, *n);
                pPovFolders[size_t(f)].names.clear();
            } else if (f != g) {
                const int to = landing(f, g, below);
                // Moving down rotates one way and moving up the other, and just the folders in
                // between shift: A B C D with f = 0 and to = 2 becomes B C A D.
                if (f < to) std::rotate(pPovFolders.begin() + f, pPovFolders.begin() + f + 1, pPovFolders.begin() + to + 1);
                else std::rotate(pPovFolders.begin() + to, pPovFolders.begin() + f, pPovFolders.begin() + f + 1);
            }
        } else if (source == sig("PovF")) {
            if (it->folder < 0) continue;
            const std::array<char, 40> name = nameOf(povOfRow(it->id));
            POVF& from = pPovFolders[size_t(it->folder)];
            if (!isFolderRow(t)) {
                // A placeholder keeps the removal right when the point of view moves inside its own folder.
                std::array<char, 40> mark{};
                std::memcpy(mark.data(), "[;-{()", 6);
                // Overwriting instead of erasing leaves q pointing at the same entry. Moving A
                // below C in A B C gives mark B C, then mark B C A, and finally B C A.
                from.names[size_t(it->position)] = mark;
                insertName(g, below ? q + 1 : q, name);
                removeName(it->folder, mark);
            } else {
                // A folder's row takes names from other folders and puts them first. This goes on
                // to the next row instead of returning, since the remaining rows may come from
                // elsewhere.
                if (it->folder == g) {
                    Sound(11);
                    continue;
                }
                removeName(it->folder, name);
                insertName(g, 0, name);
            }
        } else {
            // A point of view dragged from the main list is added to the folder without being
            // taken out of others that list it.
            const std::array<char, 40> name = nameOf(int(it->id) - 1);
            if (!isFolderRow(t)) insertName(g, below ? q + 1 : q, name);
            else {
                // Above a folder's row is the end of the folder before it.
                const int into = below || g == 0 ? g : g - 1;
                insertName(into, pPovFolders[size_t(into)].iNbPovNames(), name);
                // Opened so that the new entry is visible after the rebuild.
                pPovFolders[size_t(into)].bOpen = 1;
            }
        }
    }
    changed();
    rebuildPovList();
    rebuildFolderList();
    // The folder made above is the sole one, so its number is 1.
    if (made) startEdit(kFolderList, 1u | kPovFolderRow);
}

// The alert of that text, naming a stored name (of a point of view or a folder) as written when there is one.
void message(int text, const char* name, size_t size = 0) {
    // The name may come from a 40-byte or a 256-byte field, so its size has to be passed along;
    // the default of 0 goes with a null name.
    Sound(1);
    MessageBoxText(g_window, name ? UTIL_ShownParamText(LS(text), plat::StoredFieldToUtf8(name, size))
                                  : UTIL_MacRomanToUtf8(LS(text)),
                   UTIL_MacRomanToUtf8(LS(830)), MB_ONEBUTTON | MB_TINTRED);
}

// A movie of the selected folder: a folder of two points of view at least, the first one shown by the 3D engine.
void film() {
    const std::vector<uint32_t> sel = selectedIds(kFolderList);
    // The last selected row counts, and it must be a folder's row and not one of its entries.
    if (sel.empty() || !isFolderRow(sel.back())) return message(832, nullptr);
    const int folder = folderOfRow(sel.back());
    const POVF& f = pPovFolders[size_t(folder)];
    if (f.iNbPovNames() < 2) return message(834, f.name, sizeof f.name);
    // Just the first entry is looked up and tested here. If it matches no point of view, the alert
    // shows the entry's own text, as there is no stored name to take.
    const int p = POVFOLDER_GetPOVIndexFromPOVName(pPov, f.names[0].data());
    if (p < 0) return message(833, f.names[0].data(), f.names[0].size());
    if (pPov[size_t(p)].pov.iRenderType != 11)
        return message(833, pPov[size_t(p)].pov.szName, sizeof pPov[size_t(p)].pov.szName);
    // The button stays off while the movie dialog is up; POVFOLDERS_FilmClosed turns it on again.
    if (Anim_SetUpMovieDialogMain(folder)) enable("Film", false);
}

// The first selected point of view of the list selects its folder's row and expands it.
void povRowSelected() {
    const std::vector<uint32_t> sel = selectedIds(kPovList);
    // Several selected rows may lie in different folders, so the folder list is left as it is.
    if (sel.size() != 1) return;
    const int f = POVFOLDER_IsPOVInAFolder(pPovFolders, pPov[size_t(sel.front() - 1)].pov, nullptr);
    if (f >= 0 && !pPovFolders[size_t(f)].bOpen) {
        pPovFolders[size_t(f)].bOpen = 1;
        rebuildFolderList();
    }
}

// The padlock decides what a double click does: open, it edits the name; closed, it applies a
// point of view or expands and collapses a folder. An entry inside a folder is applied in both
// cases.
void listDoubleClicked(int which) {
    const std::vector<uint32_t> sel = selectedIds(which);
    if (sel.empty()) return;
    const uint32_t id = sel.front();
    if (which == kPovList) {
        if (g_editAllowed) startEdit(kPovList, id);
        else POVFOLDERS_ApplyPov(int(id) - 1);
        return;
    }
    if (!isFolderRow(id)) {
        POVFOLDERS_ApplyPov(povOfRow(id));
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
        return;
    }
    if (g_editAllowed) {
        startEdit(kFolderList, id);
    } else {
        POVF& f = pPovFolders[size_t(folderOfRow(id))];
        f.bOpen = f.bOpen ? 0 : 1;
        // The rebuild discards the rows, so the folder's row is selected anew.
        rebuildFolderList();
        POVFOLDERS_Select(kFolderList, {id});
    }
}

// GrpA, SeeA and Shad show the inverse of their variables. POVFOLDERS_OnCommand reads them back
// with the same inversion, so a change on one side needs the other.
void setChecks() {
    Button_SetCheckCtl(ctl(sig("Wfrm")), bUseWireFrame ? 1 : 0);
    Button_SetCheckCtl(ctl(sig("GrpA")), (iPovShowFlag & POVGROUP_LAYERS) ? 0 : 1);
    Button_SetCheckCtl(ctl(sig("SeeA")), bSeeAll ? 0 : 1);
    Button_SetCheckCtl(ctl(sig("Shad")), bUseCastedShadows ? 0 : 1);
    Button_SetCheckCtl(ctl(sig("ExpP")), bExpandPresentations ? 1 : 0);
    Button_SetCheckCtl(ctl(sig("DimA")), bForceAllDimensions ? 1 : 0);
    Button_SetCheckCtl(ctl(sig("Cad3")), g_editAllowed ? 1 : 0);
}

// Runs from the timer that POVFOLDERS_EndManage installs. The window arrives as the argument
// because g_window is null by then, or may already hold a newer session's window.
void closeLater(plat::TimerRef, void* window) {
    HWND w = static_cast<HWND>(window);
    plat::HideWindow(w);
    DialogItems_Forget(w);
    plat::DisposeWindow(w);
}

plat::OSStatus handler(plat::HandlerCall*, plat::Event& e, void*) {
    // Once the session has ended, an event that still arrives is left to other handlers.
    if (!g_window) return plat::eventNotHandledErr;
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowClose) {
        POVFOLDERS_EndManage(sig("OK__"));
        return plat::noErr;
    }
    const uint32_t s = e.value<uint32_t>(plat::kParamControlSignature, 0);
    const uint32_t part = e.value<uint32_t>(plat::kParamControlPart, 0);
    if (s == sig("PovL") || s == sig("PovF")) {
        const int which = s == sig("PovL") ? kPovList : kFolderList;
        if (part == plat::kListPartEditEnded) editEnded(which);
        else if (part == plat::kListPartDrop) {
            const uint32_t source = e.value<uint32_t>(plat::kParamDropSource, 0);
            // A drop event without a row reads as -1, which both drop functions treat as a drop
            // beside the rows.
            const int row = int(e.value<uint32_t>(plat::kParamDropRow, uint32_t(-1)));
            const bool below = e.value<uint32_t>(plat::kParamDropBelow, 0) != 0;
            if (which == kPovList) dropOnPovList(source, row, below);
            else dropOnFolderList(source, row, below);
        }
        else if (part == plat::kListPartDoubleClick) listDoubleClicked(which);
        else if (which == kPovList) povRowSelected();
        if (g_window) POVFOLDERS_SetButtons();
        return plat::noErr;
    }
    POVFOLDERS_OnCommand(s);
    // The command may have been OK or Cancel, after which there are no buttons left to set.
    if (g_window) POVFOLDERS_SetButtons();
    return plat::noErr;
}

}  // namespace

// A point of view listed in several folders needs a different id for each row. The copy number
// counts up above the low 20 bits until the id is free: m = 3 gives 3, then 0x100003, then
// 0x200003. This needs m below 0x100000, and it sees just the rows added so far, so rows must be
// added one by one.
uint32_t POVFOLDERS_GetUniqueItemID(uint32_t m) {
    for (uint32_t k = 0;; ++k) {
        const uint32_t id = (k << 20) | m;
        if (std::find(g_folderRows.begin(), g_folderRows.end(), id) == g_folderRows.end()) return id;
    }
}

std::vector<uint32_t> POVFOLDERS_PovRows() { return g_povRows; }
std::vector<uint32_t> POVFOLDERS_FolderRows() { return g_folderRows; }
HWND POVFOLDERS_Window() { return g_window; }
bool POVFOLDERS_IsVisible() { return g_window != nullptr; }

void POVFOLDERS_Select(int which, const std::vector<uint32_t>& ids) { rowsOf(which).Select(list(which), ids, false); }

// Ids and rows are derived from the arrays, so both lists are made anew when the arrays have
// changed outside this window. Nothing happens while it is closed.
void POVFOLDERS_Refresh() {
    if (!POVFOLDERS_IsVisible()) return;
    rebuildPovList();
    rebuildFolderList();
    POVFOLDERS_SetButtons();
}

// Derives the states afresh from selection, padlock and edit index, and so has to run after each
// change of these. Replacing needs exactly one selected row, as one view replaces one entry.
void POVFOLDERS_SetButtons() {
    if (!g_window) return;
    const size_t s = selectedIds(kPovList).size();
    const bool anyPov = iNbPov() > 0;
    enable("DelP", g_editAllowed && s > 0 && anyPov && g_povEdit < 0);
    enable("RepP", g_editAllowed && s == 1 && anyPov && g_povEdit < 0);
    enable("DelF", g_editAllowed && !selectedIds(kFolderList).empty() && iNbPovFolders() > 0 && g_folderEdit < 0);
    enable("Save", anyPov || iNbPovFolders() > 0);
    enable("AllP", g_editAllowed && s > 0);
}

// Shows a saved point of view with the window's options applied. The options are written into the
// saved entry itself, because Pov_MakeSavedCurrent takes an index, and the entry's own values are
// put back afterwards. An index outside the array does nothing.
void POVFOLDERS_ApplyPov(int index) {
    if (index < 0 || index >= iNbPov()) return;
    POV& p = pPov[size_t(index)].pov;
    const int32_t renderType = p.iRenderType, windowMode = p.iWindowMode;
    const uint32_t flags = p.dwFlags;
    if (bUseWireFrame) p.iRenderType = 0;
    if ((p.dwFlags & kShadowsBit) && bUseCastedShadows) p.dwFlags &= ~kShadowsBit;
    if (bForceAllDimensions) p.dwFlags |= kAllDimensionBits;
    if (p.dwFlags & kPresentationBit) p.iWindowMode = DRAWMODE_FULLSCREEN;
    if (hwndDraw) Tavrel_DrawableGoingAway(&tvScene);
    Pov_MakeSavedCurrent(index);  // the scene, the layers' X-ray states, every group, the back-end
    if (bExpandPresentations) {
        // The two switches are forced on for the fit alone and then return to their previous
        // values.
        const uint8_t autoScale = bAutoScale, povOrImage = bPovOrImage;
        bAutoScale = bPovOrImage = 1;
        MODELRECT r = rectDrawWin;
        // A margin of 50 on each side: a window 800 wide is fitted into 700.
        r.left += 50, r.top += 50, r.right -= 50, r.bottom -= 50;
        Model_FitInWindow(&r, 0);
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
        bAutoScale = autoScale, bPovOrImage = povOrImage;
    }
    // Looked up again by index, so the restoring does not rely on the reference taken before the
    // scene was applied.
    POV& stored = pPov[size_t(index)].pov;
    stored.iRenderType = renderType, stored.iWindowMode = windowMode;
    // Only the bits an option may have touched return to their old values; the other flags keep
    // what they hold now.
    stored.dwFlags = (stored.dwFlags & ~kKeptBits) | (flags & kKeptBits);
    iNumCurPov = PovMenu_EntryOfPov(index);
    if (pCurPov) Pov_UpdateInterfaceWithPOV(*pCurPov);
    XControl_Notify(XCN_COMBOSELECT, kPovCombo, 1, 1000);
    bDisplayImage = 0;
}

void POVFOLDERS_OnCommand(uint32_t s) {
    if (!g_window) return;
    const bool checked = ctl(s) && Button_GetCheckCtl(ctl(s)) == 1;
    if (s == sig("AddF")) addFolder();
    else if (s == sig("AddP")) addPov();
    else if (s == sig("AllP")) {
        // Checked here as well as in the button's state, since this function can be called
        // directly with any control code.
        if (!g_editAllowed) return blinkLocker();
        setPresentation(g_checkAll);
        g_checkAll = uint8_t(~g_checkAll);
    } else if (s == sig("Cad3")) {
        g_editAllowed = checked;
        // Closing the padlock also ends a name edit that is still running.
        if (!g_editAllowed) endEdits();
    } else if (s == sig("Canc") || s == sig("OK__")) POVFOLDERS_EndManage(s);
    else if (s == sig("OpnA") || s == sig("ClsA")) {
        for (POVF& f : pPovFolders) f.bOpen = s == sig("OpnA") ? 1 : 0;
        rebuildFolderList();
    } else if (s == sig("DelF")) {
        if (!g_editAllowed) return blinkLocker();
        deleteFolders();
    } else if (s == sig("DelP")) {
        if (!g_editAllowed) return blinkLocker();
        deletePovs();
    } else if (s == sig("DimA")) bForceAllDimensions = checked;
    else if (s == sig("ExpP")) bExpandPresentations = checked ? 1 : 0;
    else if (s == sig("GrpA")) {
        if (checked) iPovShowFlag &= ~POVGROUP_LAYERS;
        else iPovShowFlag |= POVGROUP_LAYERS;
    } else if (s == sig("Film")) film();
    else if (s == sig("Help")) Help_OpenPage("C03VIEW.htm", nullptr);
    else if (s == sig("Load")) loadFile();
    else if (s == sig("RepP")) {
        if (!g_editAllowed) return blinkLocker();
        const std::vector<uint32_t> sel = selectedIds(kPovList);
        if (sel.size() == 1) Pov_ReplaceWithCurrent(int(sel.front()) - 1), docChanged();
        rebuildPovList();
        POVFOLDERS_Select(kPovList, sel);
    } else if (s == sig("Save")) saveFile();
    else if (s == sig("SeeA")) {
        bSeeAll = !checked;
        rebuildPovList();
    } else if (s == sig("Shad")) bUseCastedShadows = !checked;
    else if (s == sig("Wfrm")) bUseWireFrame = checked;
}

bool POVFOLDERS_EndManage(uint32_t s) {
    if (!g_window) return true;
    // Cancel asks when there are changes, and the answer 2 keeps the window open; false tells the
    // caller that the session goes on.
    if (s == sig("Canc") && g_modified && MessageBox(g_window, LS(773), "Points of View", 146) == 2) return false;
    HWND w = g_window;
    // Must come before g_window is cleared, because list() finds its controls through it.
    endEdits();
    if (g_handler) plat::RemoveEventHandler(g_handler);
    g_handler = nullptr;
    // From here on the window counts as closed, and POVFOLDERS_On may open a new one before the
    // timer has disposed of this one.
    g_window = nullptr;
    g_povRows.clear();
    g_folderRows.clear();
    g_povEdit = g_folderEdit = -1;
    plat::InstallTimer(0, 0, closeLater, w);  // not disposed inside its own event
    if (s == sig("OK__")) {
        tellPopups(iNumCurPov + 1);
        XToolBar_AllRedraw();
    }
    return true;
}

void POVFOLDERS_On() {
    if (g_window) return;
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_POVList", "POVList", &w)) return;
    // Set before the lists and check boxes are filled, which look up their controls through it.
    g_window = w;
    g_modified = false;
    g_editAllowed = false;
    g_povEdit = g_folderEdit = -1;
    Pov_MatchScenes();
    // The name the next "Add" gives.
    char name[40] = {};
    if (pCurPov && Pov_BuildName("POV", name, &pPov)) {
        Pov_SetNamePrefixWithView(name);
        std::memcpy(pCurPov->szName, name, sizeof name);
    }
    setChecks();
    // An empty list starts with the view as it is: Cancel asks about it, but only opened, the document stays
    // unchanged.
    if (iNbPov() == 0) {
        Pov_AddCurrent(false);
        g_modified = true;
        // The entry just stored has used the proposed name, so the current view gets the next one.
        if (pCurPov && Pov_BuildName("POV", name, &pPov)) std::memcpy(pCurPov->szName, name, sizeof name);
    }
    tellPopups(1);
    rebuildPovList();
    // The folders open collapsed; those that were expanded open again at the first rebuild.
    std::vector<uint8_t> open;
    for (POVF& f : pPovFolders) open.push_back(f.bOpen), f.bOpen = 0;
    rebuildFolderList();
    // The flag is part of the stored folder record, so collapsing the rows for this opening must
    // not change it.
    for (size_t f = 0; f < open.size(); ++f) pPovFolders[f].bOpen = open[f];
    iPovShowFlag |= POVGROUP_DISPLAY;
    plat::ListSetRowDrags(list(kPovList), true, true);
    plat::ListSetRowDrags(list(kFolderList), true, true);
    POVFOLDERS_SetButtons();
    // Installed after the lists are filled and the buttons set, so the handler finds a complete
    // window from its first event.
    g_handler = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                          {{plat::kEventClassControl, plat::kEventControlHit},
                                           {plat::kEventClassWindow, plat::kEventWindowClose}},
                                          handler, w);
    plat::CloseBoxAsksHandlers(w);  // its close box ends the session as OK does
    if (hwndDraw) CenterDialog(w, hwndDraw);
    ShowWindowWithFade(w);
    plat::ReportDialogShown(w);
    XToolBar_AllRedraw();
}

void POVFOLDERS_FilmClosed() { enable("Film", true); }

void POVFOLDERS_Off() {
    // Ends the session as OK does, so no question about changes is asked.
    if (g_window) POVFOLDERS_EndManage(sig("OK__"));
}
