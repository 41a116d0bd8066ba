/*
 * Runs the modal window that lists the layouts beside the folders they are filed in. Row ids carry
 * an index into the paper space, so nearly every change to the data ends in a rebuild of the lists
 * and a new selection. List and control events reach one handler, which edits the paper space
 * directly and then refreshes the preview and the buttons. Work that opens layouts, such as
 * printing or making thumbnails, is only noted as the dialog's result and done after the window
 * has closed. Folders refer to layouts by name, so renaming must keep both sides equal.
 */
#include "viewpoints/layoutlist.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "viewpoints/folders.h"
#include "platform/pdfdocs.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/help.h"
#include "view/depthfilter.h"
#include "viewpoints/layoutdraw.h"
#include "viewpoints/layoutedit.h"
#include "viewpoints/layoutimage.h"
#include "viewpoints/layoutviews.h"
#include "windowing/dialog.h"
#include "windowing/listrows.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/window.h"

namespace {

// The top four bits mark a folder's row, and the rest is the index plus 1 in both kinds of row:
// layout 0 is 1, folder 0 is 0xF0000001. The id 0 is thereby free to mean "no row".
constexpr uint32_t kFolderRow = 0xF0000000u;
constexpr int kLayoutList = 0, kFolderList = 1;
// Results of the modal dialog. closeWith passes one on, and DRAFTFOLDERS_DialogMain acts on it
// once the window is gone.
enum : int { kClose = 1, kThumbnail = 2, kAllThumbnails = 3, kOpen = 4, kPrintSelection = 5, kPrintFolder = 6 };

HWND g_window = nullptr;
// Follows the Cad3 check box. While it is false, layouts and folders cannot be deleted and a
// double click opens a layout or folds a folder instead of starting a rename.
bool g_unlocked = false;
// Set by changed() and read once after the window closes, so any number of edits marks the
// document as needing a save just once.
bool g_modified = false;
bool g_seeAll = false;  // layouts filed in a folder are left out of the layout list; kept from one opening to the next
// Index of the layout and of the folder whose name is being edited, -1 for none. They are indices
// and not row ids.
int g_layoutEdit = -1, g_folderEdit = -1;
int g_open = -1;        // the layout a double click opens
LISTROWS g_layoutRowIds, g_folderRowIds;
// Short names for the ids inside the two LISTROWS objects, not copies: clearing or rebuilding a
// list shows here at once.
std::vector<uint32_t>& g_layoutRows = g_layoutRowIds.ids;
std::vector<uint32_t>& g_folderRows = g_folderRowIds.ids;
// For each row of the folder list: its folder, and for a layout's row its position in the folder's names.
std::vector<int> g_rowFolder, g_rowPosition;
plat::PixelMap* g_thumb = nullptr;  // the thumbnail shown, read from its file
std::string g_thumbPath;

PAPERSPACE& paper() { return PaperSpace; }
// Usable only with four-letter literals, since the array parameter counts the closing zero.
constexpr uint32_t sig(const char (&s)[5]) { return plat::FourCC(s); }
// Gives null while no window is open, so a control must not be expected outside the dialog's life.
ControlRef ctl(uint32_t s, int id = 0) { return g_window ? GrabCRef(g_window, s, id) : nullptr; }
ControlRef list(int which) { return ctl(which == kLayoutList ? sig("DftL") : sig("DftF")); }
LISTROWS& rowsOf(int which) { return which == kLayoutList ? g_layoutRowIds : g_folderRowIds; }
void enable(const char (&s)[5], bool on) { Control_SetState(ctl(sig(s)), on); }

bool isFolderRow(uint32_t id) { return id >= kFolderRow; }
// Takes off the folder bits and the 1 that was added: 0xF0000003 is folder 2. It is meaningful
// only after isFolderRow has said yes.
int folderOfRow(uint32_t id) { return int(id & ~kFolderRow) - 1; }
int layoutOfRow(uint32_t id) { return int(id) - 1; }
int layoutCount() { return int(paper().layouts.size()); }
int folderCount() { return int(paper().folders.size()); }
// A stored name of a layout or a folder as written.
std::string utf8(const char (&stored)[256]) { return plat::StoredFieldToUtf8(stored); }
// The index must be valid, since the layout is taken from the vector before the search.
bool inFolder(int layout) { return DRAFTFOLDERS_IsLayoutInAFolder(&paper(), &paper().layouts[size_t(layout)], nullptr) >= 0; }

// The check mark shows that the layout is filed in some folder. The size covers all printed pages
// and the margins: 2 pages 210 wide with margins of 5 on both sides show as 43.00, from (5 + 5 + 2
// * 210) * 0.1.
std::string layoutRowText(int i) {
    const LAYOUT& l = paper().layouts[size_t(i)];
    const LAYOUT_PAPERSHEET& s = l.sheet;
    char size[64];
    std::snprintf(size, sizeof size, "%.2f x %.2f", (s.marginLeft + s.marginRight + s.pagesX * s.pageWidth) * 0.1,
                  (s.marginTop + s.marginBottom + s.pagesY * s.pageHeight) * 0.1);
    return utf8(l.name) + (inFolder(i) ? "  \u2713" : "") + "   " + size;
}

// The triangle points down for an open folder and right for a closed one. Being part of the cell's
// text, it has to be taken out before the name is edited, which startEdit does.
std::string folderRowText(int f) {
    const LAYOUTFOLDER& folder = paper().folders[size_t(f)];
    return std::string(folder.open ? "\u25BE " : "\u25B8 ") + utf8(folder.name);
}

std::vector<uint32_t> selectedIds(int which) { return rowsOf(which).Selected(list(which)); }
int displayRowOf(int which, uint32_t id) { return rowsOf(which).RowOf(id); }
void select(int which, const std::vector<uint32_t>& ids) { rowsOf(which).Select(list(which), ids, true); }

void clearList(int which) {
    rowsOf(which).Clear(list(which));
    // The two arrays run parallel to the folder list's rows and must be emptied with them, or
    // later rows would look up the wrong folder.
    if (which == kFolderList) g_rowFolder.clear(), g_rowPosition.clear();
}

void addRow(int which, uint32_t id, const std::string& text) { rowsOf(which).Add(list(which), id, text); }

// Ids come from the layout's index and not from its row, so they stay right when filed layouts are
// skipped and the rows no longer match the indices.
void rebuildLayoutList() {
    clearList(kLayoutList);
    for (int i = 0; i < layoutCount(); ++i)
        if (!(g_seeAll && inFolder(i))) addRow(kLayoutList, uint32_t(i + 1), layoutRowText(i));
}

// Each row added also adds one entry to g_rowFolder and g_rowPosition; the three must stay in
// step, since drops and deletions go from a row to its folder and name through them.
void rebuildFolderList() {
    clearList(kFolderList);
    for (int f = 0; f < folderCount(); ++f) {
        addRow(kFolderList, uint32_t(f + 1) | kFolderRow, folderRowText(f));
        // Position -1 marks the folder's own row. A drop below it then inserts at -1 + 1 = 0.
        g_rowFolder.push_back(f), g_rowPosition.push_back(-1);
        const LAYOUTFOLDER& folder = paper().folders[size_t(f)];
        if (!folder.open) continue;
        for (size_t k = 0; k < folder.names.size(); ++k) {
            const int l = DRAFTFOLDERS_GetLAYOUTIndexFromLAYOUTName(&paper(), folder.names[k].data());
            if (l < 0) continue;  // a name that matches no layout shows no row
            addRow(kFolderList, uint32_t(l + 1), "      " + utf8(paper().layouts[size_t(l)].name));
            // k is the place in the folder's names and not a count of the rows shown, so it stays
            // right after a name that was skipped.
            g_rowFolder.push_back(f), g_rowPosition.push_back(int(k));
        }
    }
}

void changed() {
    g_modified = true;
}

void rebuildBoth() {
    rebuildLayoutList();
    rebuildFolderList();
}

// ---- Buttons and the thumbnail.

void setButtons() {
    if (!g_window) return;
    const bool anyLayout = !selectedIds(kLayoutList).empty();
    enable("DelL", g_unlocked && layoutCount() > 0 && g_layoutEdit < 0 && anyLayout);
    enable("DelF", g_unlocked && folderCount() > 0 && g_folderEdit < 0 && !selectedIds(kFolderList).empty());
}

// The layout whose thumbnail shows: the one selected in the layout list, else (only while the filed layouts are
// left out of it) a layout row selected in the folder list.
int shownLayout() {
    const std::vector<uint32_t> sel = selectedIds(kLayoutList);
    // Several selected layouts show no thumbnail, and they also keep the folder list from being
    // asked.
    if (sel.size() == 1) return layoutOfRow(sel.front());
    if (!sel.empty() || !g_seeAll) return -1;
    const std::vector<uint32_t> folders = selectedIds(kFolderList);
    return !folders.empty() && !isFolderRow(folders.front()) ? layoutOfRow(folders.front()) : -1;
}

void releaseThumb() {
    if (g_thumb) plat::DisposePixelMap(g_thumb);
    g_thumb = nullptr;
    g_thumbPath.clear();
}

// Paints the preview and is also the place where the thumbnail is loaded. The file is read only
// when the path differs from the one remembered, so repainting the same layout costs no disk
// access.
void paintThumb(plat::Control* c, plat::Context* cx, void*) {
    if (!cx || !g_window) return;
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    // A chequer where no thumbnail covers the well.
    for (int y = 0; y < int(h); y += 8)
        for (int x = 0; x < int(w); x += 8) {
            const double g = ((x / 8 + y / 8) & 1) ? 0.8 : 0.95;
            plat::SetFillColour(cx, {g, g, g, 1});
            plat::FillRect(cx, {double(x), double(y), std::min(w, x + 8.0), std::min(h, y + 8.0)});
        }
    const int layout = shownLayout();
    const std::string path = layout >= 0 ? Layout_ThumbnailPath(paper().layouts[size_t(layout)].name, false) : "";
    if (path != g_thumbPath) {
        releaseThumb();
        // The path is remembered even when there is no file to read, so a layout without a
        // thumbnail is not looked up again on each repaint.
        g_thumbPath = path;
        int hd = 0, vd = 0;
        if (!path.empty() && plat::FileExists(path)) g_thumb = plat::ReadImageFile(path, &hd, &vd);
    }
    if (g_thumb) {
        double iw = plat::PixelMapWidth(g_thumb), ih = plat::PixelMapHeight(g_thumb);
        // The image is shrunk to fit and never enlarged, keeping its proportions. The factor must
        // be applied to one side before the other is overwritten. A 300 x 200 image in a well of
        // 120 x 100 becomes 150 x 100 by the first line and 120 x 80 by the second.
        if (ih > h) iw *= h / ih, ih = h;
        if (iw > w) ih *= w / iw, iw = w;
        const CGRect view{0, 0, w, h};
        CGRect image{0, 0, iw, ih};
        UTIL_CenterCGRectInCGRect(&view, &image);
        const plat::RectF r{image.x, image.y, image.x + image.width, image.y + image.height};
        plat::DrawPixelMap(cx, g_thumb, r);
        plat::SetStrokeColour(cx, {0, 0, 0, 1});
        plat::SetLineWidth(cx, 1);
        plat::StrokeRect(cx, r);
    }
    plat::SetStrokeColour(cx, {0, 0, 0, 1});
    plat::SetLineWidth(cx, 2);
    plat::StrokeRect(cx, {0, 0, w, h});
}

// Needed after a selection changes, since paintThumb finds the layout to show only when it is
// called.
void redrawThumb() { plat::InvalidateControl(ctl(sig("PreV"))); }

// ---- Names edited in place.

void endEdits() {
    plat::ListEndEditing(list(kLayoutList));
    plat::ListEndEditing(list(kFolderList));
}

// Puts one row into editing. The id must belong to a row that is shown now; for one that is not,
// such as a layout left out of the list, nothing happens.
void startEdit(int which, uint32_t id) {
    const int row = displayRowOf(which, id);
    if (row < 0) return;
    if (which == kLayoutList) {
        g_layoutEdit = layoutOfRow(id);
        // The row's text also holds the check mark and the size, so the cell is set to the bare
        // name first; otherwise they would be read back as part of the new name.
        plat::ListSetCell(list(which), row, 0, utf8(paper().layouts[size_t(g_layoutEdit)].name));
    } else {
        g_folderEdit = folderOfRow(id);
        plat::ListSetCell(list(which), row, 0, utf8(paper().folders[size_t(g_folderEdit)].name));
    }
    // OK stays off while a name is open; editEnded turns it on again.
    enable("OK__", false);
    setButtons();
    plat::ActivateWindow(g_window);
    plat::SetKeyboardFocus(g_window, list(which));
    plat::ListEditRow(list(which), row);
}

void storeName(char (&to)[256], const std::string& name) { plat::StoreUtf8Name(to, name); }

// A typed name as written: spaces trimmed at both ends, at most 255 bytes cut between letters.
std::string typedName(const std::string& utf8Text) {
    std::string t = utf8Text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    // With an empty text the search finds nothing and gives npos, which the minimum brings down to
    // 0, so that erase stays within its limits.
    t.erase(0, std::min(t.find_first_not_of(' '), t.size()));
    return plat::CutUtf8(t, size_t(kLayoutNameMax));
}

// An empty or unchanged name leaves everything as it was, without marking the document. Otherwise
// the entry in the layout's folder is renamed too, because a folder finds its layouts by name and
// the old entry would no longer match.
void renameLayout(int index, const std::string& typed) {
    const std::string name = typedName(typed);
    LAYOUT& l = paper().layouts[size_t(index)];
    if (name.empty() || name == utf8(l.name)) return;
    int position = 0;
    // The search has to come before the layout's own name changes, while the folder's entry still
    // agrees with it.
    const int folder = DRAFTFOLDERS_IsLayoutInAFolder(&paper(), &l, &position);
    if (folder >= 0) {
        auto& entry = paper().folders[size_t(folder)].names[size_t(position)];
        plat::StoreUtf8Name(entry.data(), entry.size(), name);
    }
    storeName(l.name, name);
    changed();
}

// Takes over the typed name when a list reports the end of an edit. The index being edited doubles
// as a guard: it is -1 when no edit runs, so a further report does nothing.
void editEnded(int which) {
    if (which == kLayoutList && g_layoutEdit >= 0) {
        const int r = displayRowOf(kLayoutList, uint32_t(g_layoutEdit + 1));
        // The cell is read before the rebuild below, which replaces its text. The row may be gone
        // by now, and then the name is left alone.
        if (r >= 0 && g_layoutEdit < layoutCount()) renameLayout(g_layoutEdit, plat::ListGetCell(list(kLayoutList), r, 0));
        const int edited = g_layoutEdit;
        g_layoutEdit = -1;
        // Both lists are rebuilt because a filed layout's name also shows in the folder list. This
        // also brings back the check mark and size that startEdit took out of the row.
        rebuildBoth();
        select(kLayoutList, {uint32_t(edited + 1)});
    } else if (which == kFolderList && g_folderEdit >= 0) {
        const int r = displayRowOf(kFolderList, uint32_t(g_folderEdit + 1) | kFolderRow);
        if (r >= 0 && g_folderEdit < folderCount()) {
            const std::string name = typedName(plat::ListGetCell(list(kFolderList), r, 0));
            if (!name.empty()) storeName(paper().folders[size_t(g_folderEdit)].name, name), changed();
        }
        const int edited = g_folderEdit;
        g_folderEdit = -1;
        rebuildFolderList();
        select(kFolderList, {uint32_t(edited + 1) | kFolderRow});
    }
    // Both edits must be over before OK is allowed again.
    if (g_layoutEdit < 0 && g_folderEdit < 0) enable("OK__", true);
}

// ---- Commands.

void blinkLocker() {
    Sound(1);
    UTIL_ShakeWindow(g_window);
}

// Adds a folder at the end, moves it to its place and opens its name for editing. This works
// whether the lock is open or not.
void addFolder() {
    int f = DRAFTFOLDERS_Add(&paper(), DRAFTFOLDERS_NewFolderName(&paper()).c_str());
    changed();
    // Just below the folder of the first selected row (a filed layout: its folder; the top when it is in none).
    const std::vector<uint32_t> sel = selectedIds(kFolderList);
    if (!sel.empty()) {
        const uint32_t ref = sel.front();
        // For a filed layout the folder comes from the row map, which is still the one from before
        // the new folder; adding at the end has shifted no earlier index.
        const int after = isFolderRow(ref) ? folderOfRow(ref)
                                           : g_rowFolder[size_t(std::max(0, displayRowOf(kFolderList, ref)))];
        const int to = after + 1;
        auto& folders = paper().folders;
        if (to >= 0 && to < f) {
            // Carries the last folder up to place to and shifts the ones between by one. With f 5
            // and folder 1 selected, to is 2: the new folder becomes 2, and the old 2 to 4 become
            // 3 to 5.
            std::rotate(folders.begin() + to, folders.begin() + f, folders.begin() + f + 1);
            f = to;
        }
    }
    rebuildFolderList();
    const uint32_t id = uint32_t(f + 1) | kFolderRow;
    select(kFolderList, {id});
    startEdit(kFolderList, id);
}

// Deletes what is selected in the folder list: for a folder's row the folder, for a layout's row
// just its entry there. The layouts themselves stay in the paper space.
void deleteFolders() {
    const std::vector<uint32_t> sel = selectedIds(kFolderList);
    uint32_t reselect = 0;
    auto& folders = paper().folders;
    // The row maps are rebuilt only after the loop. Going from the last selected row up means that
    // each removal shifts only what lies below the rows still to come, which relies on the
    // selection being in row order.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
        const int row = displayRowOf(kFolderList, *it);
        if (row < 0) continue;
        const int f = g_rowFolder[size_t(row)];
        if (!isFolderRow(*it)) {
            auto& names = folders[size_t(f)].names;
            const int k = g_rowPosition[size_t(row)];
            if (k >= 0 && k < int(names.size())) names.erase(names.begin() + k);
            reselect = uint32_t(f + 1) | kFolderRow;
        } else {
            folders.erase(folders.begin() + f);
            // After the erase the same id stands for the folder that moved up, so it can be
            // selected as it is. If the last of 3 folders went, f is 2 and the count is 2, so
            // folder 1 is chosen; with none left, 0 selects nothing.
            reselect = f >= folderCount() ? (folderCount() > 0 ? uint32_t(folderCount()) | kFolderRow : 0) : *it;
        }
        changed();
    }
    rebuildBoth();
    if (reselect) select(kFolderList, {reselect});
}

void deleteLayouts() {
    // The button is disabled while locked, but the delete keys come here directly, so the lock is
    // tested again.
    if (!g_unlocked) return blinkLocker();
    const std::vector<uint32_t> sel = selectedIds(kLayoutList);
    if (sel.empty()) return;
    if (MessageBox(g_window, LS(2071), LS(2072), 18) == 2) return;
    // The row has to be noted before the rebuild; it decides which layout is selected afterwards.
    const int position = displayRowOf(kLayoutList, sel.back());
    std::vector<int> indices;
    for (uint32_t id : sel) indices.push_back(layoutOfRow(id));
    // Highest index first, because deleting a layout moves the later ones down: of 1 and 3, taking
    // 1 first would leave the other at 2.
    std::sort(indices.rbegin(), indices.rend());
    const uint8_t robots = Button_GetCheckCtl(ctl(sig("DelR"))) == 1, documents = Button_GetCheckCtl(ctl(sig("DelP"))) == 1;
    UTIL_SavDrawParam(0);
    for (int i : indices) {
        Layout_DeleteAllViewsAttachements(&paper(), i, robots, documents);
        Layout_Delete(&paper(), i);
    }
    UTIL_SavDrawParam(1);
    // The indices have shifted, so the old current index could now stand for another layout.
    paper().current = -1;
    changed();
    rebuildBoth();
    // Selects whatever has moved into the last deleted row, or the new last row when the list has
    // become too short. With 10 rows, 3 deleted and the last of them in row 8, that is row 6.
    if (!g_layoutRows.empty()) select(kLayoutList, {g_layoutRows[size_t(std::min(position, int(g_layoutRows.size()) - 1))]});
}

// Edits are ended first, while the window and its lists still exist. The window itself is closed
// later by DRAFTFOLDERS_DialogMain.
void closeWith(int result) {
    endEdits();
    UTIL_EndModalDialog(g_window, result);
}

// Carries out a button or check box by its signature. Commands that need a selection only give a
// sound without one and leave the dialog open; a signature not listed here does nothing.
void onCommand(uint32_t s, int id) {
    const bool checked = ctl(s, id) && Button_GetCheckCtl(ctl(s, id)) == 1;
    if (s == sig("AddF")) addFolder();
    else if (s == sig("Cad3")) {
        g_unlocked = checked;
        // Locking also ends a name edit that is still open.
        if (!g_unlocked) endEdits();
    } else if (s == sig("OpnA") || s == sig("ClsA")) {
        for (LAYOUTFOLDER& f : paper().folders) f.open = s == sig("OpnA") ? 1 : 0;
        rebuildFolderList();
    } else if (s == sig("DelF")) {
        if (!g_unlocked) return blinkLocker();
        deleteFolders();
    } else if (s == sig("DelL")) deleteLayouts();
    else if (s == sig("Help")) Help_OpenPage("C33-1MEP.htm", "GEREMEP");
    else if (s == sig("OK__")) closeWith(kClose);
    else if (s == sig("SeeA")) {
        // The box means "show all", the opposite of the flag, so the value is turned round here
        // and again when the dialog is set up.
        g_seeAll = !checked;
        rebuildLayoutList();
    } else if (s == sig("Vigt")) {
        // Two buttons share this signature: id 0 works on the selection, any other id on all
        // layouts, so each has its own test for having nothing to do.
        if (id == 0 ? selectedIds(kLayoutList).empty() : layoutCount() == 0) return Sound(1);
        closeWith(id == 0 ? kThumbnail : kAllThumbnails);
    } else if (s == sig("XSel")) {
        if (selectedIds(kLayoutList).empty()) return Sound(1);
        closeWith(kPrintSelection);
    } else if (s == sig("XFld")) {
        const std::vector<uint32_t> sel = selectedIds(kFolderList);
        if (sel.empty() || !isFolderRow(sel.front())) return Sound(1);
        closeWith(kPrintFolder);
    }
}

// Acts on the first selected row. With the lock open it starts a rename; locked, it opens a layout
// from the layout list, or folds or unfolds a folder. A layout's row in the folder list does not
// react.
void doubleClicked(int which) {
    const std::vector<uint32_t> sel = selectedIds(which);
    if (sel.empty()) return;
    const uint32_t id = sel.front();
    if (which == kLayoutList) {
        plat::ListEndEditing(list(kFolderList));
        if (g_unlocked) return startEdit(kLayoutList, id);
        // Kept as an index because the selection cannot be asked for once the window is closed;
        // DRAFTFOLDERS_DialogMain posts the command.
        g_open = layoutOfRow(id);
        return closeWith(kOpen);
    }
    plat::ListEndEditing(list(kLayoutList));
    if (!isFolderRow(id)) return;
    if (g_unlocked) return startEdit(kFolderList, id);
    LAYOUTFOLDER& f = paper().folders[size_t(folderOfRow(id))];
    f.open = f.open ? 0 : 1;
    rebuildFolderList();
    select(kFolderList, {id});
}

// A layout selected in the layout list shows its folder's row, opened.
void layoutSelected() {
    const std::vector<uint32_t> sel = selectedIds(kLayoutList);
    if (sel.size() != 1) return;
    const int f = DRAFTFOLDERS_IsLayoutInAFolder(&paper(), &paper().layouts[size_t(layoutOfRow(sel.front()))], nullptr);
    if (f < 0) return;
    if (!paper().folders[size_t(f)].open) {
        paper().folders[size_t(f)].open = 1;
        rebuildFolderList();
    }
    // A layout has the same id in both lists, so the selected id can be looked up in the folder
    // list directly. That must follow the rebuild, as the row exists only while its folder is
    // open.
    const int row = displayRowOf(kFolderList, sel.front());
    if (row >= 0) plat::ListRevealRow(list(kFolderList), row);
}

// ---- Drops.

std::array<char, 256> nameArray(const char* name) { return FOLDERS_Entry<LAYOUTFOLDER>(name); }

void insertName(LAYOUTFOLDER& f, int at, const std::array<char, 256>& name) { FOLDERS_Insert(f, at, name); }

void removeName(LAYOUTFOLDER& f, const std::array<char, 256>& name) { FOLDERS_Remove(f, name.data()); }

// Rows dropped on the layout list: layouts reordered, a layout taken out of its folder, a folder emptied.
void dropOnLayoutList(uint32_t source, int targetRow, bool below) {
    const std::vector<uint32_t> dragged = selectedIds(source == sig("DftL") ? kLayoutList : kFolderList);
    // Only a single dragged row is taken here; a drop of several changes nothing.
    if (dragged.size() != 1) return;
    // 0 stands for a drop outside the rows. A layout already in this list needs a target row,
    // while one dragged from a folder may do without and then just leaves its folder.
    const uint32_t t = targetRow >= 0 && size_t(targetRow) < g_layoutRows.size() ? g_layoutRows[size_t(targetRow)] : 0;
    const uint32_t id = dragged.front();
    int moved = -1;
    if (source == sig("DftF") && isFolderRow(id)) {
        // The folder remains, without entries, and its layouts become unfiled.
        paper().folders[size_t(folderOfRow(id))].names.clear();
    } else if (source == sig("DftF")) {
        const int row = displayRowOf(kFolderList, id);
        if (row < 0 || g_rowPosition[size_t(row)] < 0) return Sound(11);
        auto& names = paper().folders[size_t(g_rowFolder[size_t(row)])].names;
        names.erase(names.begin() + g_rowPosition[size_t(row)]);
        moved = layoutOfRow(id);
        // Besides leaving its folder, the layout takes the place it was dropped at, unless that
        // row is its own.
        if (t && layoutOfRow(t) != moved) moved = DRAFTFOLDERS_MoveLayout(&paper(), moved, layoutOfRow(t), below);
    } else {
        if (!t) return;
        if (t == id) return Sound(11);
        moved = DRAFTFOLDERS_MoveLayout(&paper(), layoutOfRow(id), layoutOfRow(t), below);
    }
    changed();
    rebuildBoth();
    // The id is made anew from the index that DRAFTFOLDERS_MoveLayout returned, since the old id
    // now belongs to another layout.
    if (moved >= 0) select(kLayoutList, {uint32_t(moved + 1)});
}

// Rows dropped on the folder list: layouts filed or moved between folders, folders reordered or merged.
void dropOnFolderList(uint32_t source, int targetRow, bool below) {
    const std::vector<uint32_t> dragged = selectedIds(source == sig("DftL") ? kLayoutList : kFolderList);
    if (dragged.empty()) return;
    bool made = false;
    if (targetRow < 0 || size_t(targetRow) >= g_folderRows.size()) {
        // A drop outside the rows counts only when there are no folders at all. One is then made
        // to take the layouts, and row 0 becomes the target.
        if (folderCount() > 0) return;
        DRAFTFOLDERS_Add(&paper(), DRAFTFOLDERS_NewFolderName(&paper()).c_str());
        rebuildFolderList();
        targetRow = 0, below = true, made = true;
    }
    const uint32_t t = g_folderRows[size_t(targetRow)];
    const int g = g_rowFolder[size_t(targetRow)], q = g_rowPosition[size_t(targetRow)];
    struct Item { uint32_t id; int folder, position; };
    std::vector<Item> items;
    // Folder and position of each dragged row are read before anything moves, while the row maps
    // still match the data.
    for (uint32_t id : dragged) {
        Item it{id, -1, -1};
        if (source == sig("DftF")) {
            const int row = displayRowOf(kFolderList, id);
            if (row >= 0) it.folder = g_rowFolder[size_t(row)], it.position = g_rowPosition[size_t(row)];
        }
        items.push_back(it);
    }
    auto& folders = paper().folders;
    // Backwards, because names inserted one after another at the same place end up reversed:
    // putting B and then A at place 2 leaves A before B, as they were dragged.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (source == sig("DftF") && isFolderRow(it->id)) {
            const int f = it->folder;
            if (!isFolderRow(t)) {
                if (f == g) continue;  // onto a layout of its own: nothing changes
                const auto names = folders[size_t(f)].names;
                // The folder's names are merged in just after the target layout, again from the
                // last to the first to keep their order. The emptied folder itself stays.
                for (auto n = names.rbegin(); n != names.rend(); ++n) insertName(folders[size_t(g)], q + 1, *n);
                folders[size_t(f)].names.clear();
            } else if (f != g) {
                // Index the folder will have after the move. Taking it out shifts later folders
                // down by one, which matters when it comes from before the target: from 0 to above
                // 2 gives 1, from 0 to below 2 gives 2, from 3 to below 1 gives 2.
                const int to = below ? (g < f ? g + 1 : g) : (g < f ? g : g - 1);
                if (f < to) std::rotate(folders.begin() + f, folders.begin() + f + 1, folders.begin() + to + 1);
                else std::rotate(folders.begin() + to, folders.begin() + f, folders.begin() + f + 1);
            }
        } else if (source == sig("DftF")) {
            if (it->folder < 0) {
                Sound(11);
                continue;
            }
            const std::array<char, 256> name = nameArray(paper().layouts[size_t(layoutOfRow(it->id))].name);
            LAYOUTFOLDER& from = folders[size_t(it->folder)];
            if (!isFolderRow(t)) {
                // A marker holds the entry's place while the name moves, within its own folder too.
                const std::array<char, 256> mark = nameArray("[;-{()");
                // In the names A, B, C, dropping A below C gives mark, B, C, then mark, B, C, A,
                // then B, C, A. The mark keeps q valid until the insert is done, and it can be
                // removed by name without touching the entry just inserted.
                from.names[size_t(it->position)] = mark;
                insertName(folders[size_t(g)], below ? q + 1 : q, name);
                removeName(from, mark);
            } else if (it->folder == g) {
                Sound(11);
                continue;
            } else {
                // Dropped on another folder's row, the layout leaves its old folder and goes to
                // the top of the new one, whichever half of the row was hit.
                removeName(from, name);
                DRAFTFOLDERS_AddLayoutNameToFolderIndexAtBegining(&paper(), g, name.data());
            }
        } else {
            const std::array<char, 256> name = nameArray(paper().layouts[size_t(layoutOfRow(it->id))].name);
            if (!isFolderRow(t)) {
                insertName(folders[size_t(g)], below ? q + 1 : q, name);
            } else {
                // Above a folder's row is the end of the folder before it.
                LAYOUTFOLDER& f = folders[size_t(below || g == 0 ? g : g - 1)];
                insertName(f, int(f.names.size()), name);
                f.open = 1;
            }
        }
    }
    changed();
    rebuildBoth();
    if (made) {
        // The folder made by this drop is named straight away even when locked. The flag is raised
        // just for the start of the edit and then goes back to what the check box says.
        g_unlocked = true;
        startEdit(kFolderList, 1u | kFolderRow);
        g_unlocked = Button_GetCheckCtl(ctl(sig("Cad3"))) == 1;
    }
}

// One handler for the window's close box, the keyboard and the controls. A close counts as kClose,
// the same as OK.
plat::OSStatus handler(plat::HandlerCall*, plat::Event& e, void*) {
    if (!g_window) return plat::eventNotHandledErr;
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowClose) {
        closeWith(kClose);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassKeyboard) {
        // Delete and backspace delete the selected layouts (a name being edited takes its keys itself).
        const uint32_t c = e.value<uint32_t>(plat::kParamKeyChar, 0);
        if (c != 127 && c != 8) return plat::eventNotHandledErr;
        deleteLayouts();
        redrawThumb();
        setButtons();
        return plat::noErr;
    }
    const uint32_t s = e.value<uint32_t>(plat::kParamControlSignature, 0);
    const uint32_t part = e.value<uint32_t>(plat::kParamControlPart, 0);
    if (s == sig("DftL") || s == sig("DftF")) {
        const int which = s == sig("DftL") ? kLayoutList : kFolderList;
        if (part == plat::kListPartEditEnded) editEnded(which);
        else if (part == plat::kListPartDrop) {
            const uint32_t source = e.value<uint32_t>(plat::kParamDropSource, 0);
            // A drop without a row arrives as the largest unsigned value and turns into -1 here,
            // which both drop functions take as "outside the rows".
            const int row = int(e.value<uint32_t>(plat::kParamDropRow, uint32_t(-1)));
            const bool below = e.value<uint32_t>(plat::kParamDropBelow, 0) != 0;
            if (which == kLayoutList) dropOnLayoutList(source, row, below);
            else dropOnFolderList(source, row, below);
        } else if (part == plat::kListPartDoubleClick) doubleClicked(which);
        else if (which == kLayoutList) {
            // A click in one list ends a name edit still open in the other.
            plat::ListEndEditing(list(kFolderList));
            layoutSelected();
        } else {
            plat::ListEndEditing(list(kLayoutList));
        }
        // Reached after each kind of list event, since edits, drops and clicks may all change the
        // selection that the preview and the buttons depend on.
        redrawThumb();
        setButtons();
        return plat::noErr;
    }
    ControlRef c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    onCommand(s, c ? plat::GetControlId(c) : 0);
    setButtons();
    return plat::noErr;
}

// The layouts of `indices` opened in turn in the layout editor, each printed to its PDF file in the exports folder.
void printLayouts(const std::vector<int>& indices) {
    PaperSpace_ForEachLayout(&paper(), indices, [](LAYOUT* l) { Layout_PrintPaperSheet(l, kLayoutToExportsPdf, nullptr, 0); });
}

}  // namespace

int DRAFTFOLDERS_Add(PAPERSPACE* ps, const char* name) { return ps ? FOLDERS_Add(ps->folders, name) : -1; }

std::string DRAFTFOLDERS_NewFolderName(const PAPERSPACE* ps) {
    char name[256];
    if (!ps) return "DraftFolder#1";
    FOLDERS_NewName(ps->folders, "DraftFolder", name);
    return name;
}

// The folder index is checked here; the return value is 0 when it is out of range or an argument
// is null, else 1.
int DRAFTFOLDERS_AddLayoutNameToFolderIndexAtBegining(PAPERSPACE* ps, int folder, const char* name) {
    if (!ps || !name || folder < 0 || folder >= int(ps->folders.size())) return 0;
    insertName(ps->folders[size_t(folder)], 0, nameArray(name));
    return 1;
}

// Moves a layout to just above or below another and returns its new index, or from unchanged when
// an index is out of range. Folder entries need no update, as they hold names and not indices. The
// two indices must differ, which dropOnLayoutList sees to before both of its calls.
int DRAFTFOLDERS_MoveLayout(PAPERSPACE* ps, int from, int target, bool below) {
    const int n = ps ? int(ps->layouts.size()) : 0;
    if (from < 0 || from >= n || target < 0 || target >= n) return from;
    // Moving down, the layouts between shift up by one, so the target counts one less: from 1 to
    // above 3 gives 2, to below 3 gives 3. Moving up, from 4 to below 1 gives 2.
    const int to = target < from ? (below ? target + 1 : target) : (below ? target : target - 1);
    auto& l = ps->layouts;
    if (from < to) std::rotate(l.begin() + from, l.begin() + from + 1, l.begin() + to + 1);
    else if (to < from) std::rotate(l.begin() + to, l.begin() + from, l.begin() + from + 1);
    return to;
}

HWND DRAFTFOLDERS_Window() { return g_window; }

// Gives the cells as displayed, including check mark and size, and an empty list when the window
// is closed.
std::vector<std::string> DRAFTFOLDERS_LayoutRows() {
    std::vector<std::string> out;
    for (int r = 0; g_window && r < plat::ListRowCount(list(kLayoutList)); ++r)
        out.push_back(plat::ListGetCell(list(kLayoutList), r, 0));
    return out;
}

std::vector<std::string> DRAFTFOLDERS_FolderRows() {
    std::vector<std::string> out;
    for (int r = 0; g_window && r < plat::ListRowCount(list(kFolderList)); ++r)
        out.push_back(plat::ListGetCell(list(kFolderList), r, 0));
    return out;
}

// Runs the dialog from opening to the work chosen in it and returns 0 in every case. A call while
// the window is already open does nothing, because all the state above belongs to that one window.
int DRAFTFOLDERS_DialogMain() {
    if (g_window) return 0;
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_DRAFTList", "DraftList", &w)) return 0;
    g_window = w;
    g_modified = false;
    g_unlocked = false;
    g_layoutEdit = g_folderEdit = -1;
    g_open = -1;
    // g_seeAll outlives the window, so the box is set from it before the layout list is built by
    // it.
    Button_SetCheckCtl(ctl(sig("SeeA")), g_seeAll ? 0 : 1);
    Button_SetCheckCtl(ctl(sig("Cad3")), 0);
    rebuildLayoutList();
    if (!g_layoutRows.empty()) select(kLayoutList, {g_layoutRows.front()});
    // The folders open closed, whatever they were left as.
    for (LAYOUTFOLDER& f : paper().folders) f.open = 0;
    rebuildFolderList();
    if (!g_folderRows.empty()) select(kFolderList, {g_folderRows.front()});
    plat::ListSetRowDrags(list(kLayoutList), true, true);
    plat::ListSetRowDrags(list(kFolderList), true, true);
    plat::SetUserPaneProcs(ctl(sig("PreV")), paintThumb, nullptr, nullptr);
    setButtons();
    if (hwndDraw) CenterDialog(w, hwndDraw);
    plat::DeliverInputOfInterfaceWindow(w);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit},
                                                    {plat::kEventClassKeyboard, plat::kEventRawKeyDown},
                                                    {plat::kEventClassWindow, plat::kEventWindowClose}},
                                                   handler, w);
    const int result = UTIL_ShowModalDialog(w, false);
    // What the result works on, read before the window goes.
    std::vector<int> chosen;
    // The selected layouts serve kThumbnail and kPrintSelection. For kPrintFolder they are
    // replaced below by the folder's layouts, in the folder's order and without names that match
    // no layout.
    for (uint32_t id : selectedIds(kLayoutList)) chosen.push_back(layoutOfRow(id));
    const std::vector<uint32_t> folderSel = selectedIds(kFolderList);
    if (result == kPrintFolder && !folderSel.empty() && isFolderRow(folderSel.front())) {
        chosen.clear();
        for (const auto& name : paper().folders[size_t(folderOfRow(folderSel.front()))].names) {
            const int l = DRAFTFOLDERS_GetLAYOUTIndexFromLAYOUTName(&paper(), name.data());
            if (l >= 0) chosen.push_back(l);
        }
    }
    plat::RemoveEventHandler(h);
    // The painter is taken away before the thumbnail is released, so no repaint can load it again.
    plat::SetUserPaneProcs(ctl(sig("PreV")), nullptr, nullptr, nullptr);
    releaseThumb();
    g_layoutRows.clear(), g_folderRows.clear(), g_rowFolder.clear(), g_rowPosition.clear();
    // Cleared before the window is closed: from here on handler and paintThumb return at once, and
    // ctl gives null.
    g_window = nullptr;
    UTIL_CloseModalDialog(w, false);
    XControl_Notify(XCN_COMBOSETVALUE, 779, paper().current, 0);
    // Asked for here, before the chosen work starts, and only if something was changed. Opening or
    // closing folders alone does not count as a change.
    if (g_modified) File_FileNeedSave(1);
    switch (result) {
    case kThumbnail:
        if (!chosen.empty())
            PaperSpace_ForEachLayout(&paper(), {chosen.front()},
                                     [](LAYOUT* l) { Layout_MakeThumbNail(l, kLayoutThumbnailSide); });
        Command_Post(1161);
        break;
    case kAllThumbnails:
        Layout_MakeAllThumbNail(&paper());
        Command_Post(1161);
        break;
    case kOpen:
        if (g_open >= 0) Command_Post(779, 0, uint32_t(g_open));
        break;
    case kPrintSelection:
    case kPrintFolder:
        printLayouts(chosen);
        Command_Post(1161);
        break;
    default:
        break;
    }
    return 0;
}
