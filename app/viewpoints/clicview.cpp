/*
 * Keeps a table of lens presets editable through a modal dialog and exchangeable through files.
 * Edits in the dialog act on the live table at once: a handler turns control hits into commands,
 * and a snapshot taken at opening is put back unless the dialog ends with OK. List rows and table
 * indices correspond one to one, and row 0 stands for interactive placement, so it has no values
 * and is neither changed nor deleted. Adding, deleting, loading and cancelling all go through
 * ClicView_SetTable, which replaces the heap block, so a pointer into the table does not survive
 * them. Files hold the records converted from and to host byte order.
 */
#include "viewpoints/clicview.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>

#include "documents/povrecords.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "platform/events.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/text.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/files.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

constexpr uint32_t kPresetType = plat::FourCC("Cmra");
constexpr uint32_t kCreator = plat::FourCC("Mzlt");
constexpr const char* kExtension = "cvw";

// Items of the dialog.
constexpr int kList = 4, kChange = 5, kDelete = 6, kAdd = 7, kSaveButton = 8, kLoadButton = 9, kFocal = 10,
              kWidth = 12, kHeight = 13, kAngleH = 14, kAngleV = 15, kRatio = 16, kName = 18, kAltitude = 21;

std::string utf8(const char* macRoman) { return plat::MacRomanToUtf8(macRoman); }

// Fills the path only when the panel is accepted; on cancel the caller's string is untouched.
// `prompt` is the number of a string looked up by LS.
bool askPath(bool save, int prompt, std::string* path) {
    plat::FileDialogSpec spec;
    spec.save = save;
    spec.prompt = utf8(LS(prompt));
    spec.kinds = {{"Cameras", {kExtension}}};
    if (save) {
        // The proposed name is the user's name with the extension, cleaned as a file name before
        // it is converted to UTF-8.
        char user[256];
        UTIL_GetUserName(user);
        spec.proposedName = utf8(UTIL_CleanFileName(std::string(user) + "." + kExtension).c_str());
    }
    plat::FileDialogResult r = plat::RunFileDialog(spec);
    if (!r.accepted) return false;
    *path = r.path;
    return true;
}

// Lives on the stack of ClicView_DialogMain for as long as the dialog runs.
struct LensDialog {
    HWND w = nullptr;
    std::vector<CLICVIEW> copy;  // the table when the dialog opened
};
// Null while no dialog is open. item() and the helpers built on it dereference it unchecked, so it
// must be set before any of them is called.
LensDialog* g_lens = nullptr;

ControlRef item(int i) { return GETDITEM(g_lens->w, i); }

int selectedRow() { return ListBox_GetCurSel(item(kList)); }
void selectRow(int row) { ListBox_SetCurSel(item(kList), row); }

// Rebuilds the rows in table order, which is what lets a row number serve directly as an index in
// pClicView. Names are stored in Mac Roman and the list takes UTF-8.
void fillList() {
    ControlRef list = item(kList);
    while (plat::ListRowCount(list) > 0) plat::ListDeleteRow(list, 0);
    for (int i = 0; i < iNbClicView; ++i) plat::ListInsertRow(list, -1, {utf8(pClicView[i].szName)});
}

// Works from the text in the fields rather than from the stored preset, so the angles follow
// values that are still being typed.
void showAngles() {
    double focal = 0, width = 0, height = 0;
    if (!Edit_GetFloat(item(kFocal), -1, &focal, 0, 0) || !Edit_GetFloat(item(kWidth), -1, &width, 0, 0) ||
        !Edit_GetFloat(item(kHeight), -1, &height, 0, 0) || focal <= 0 || width <= 0 || height <= 0) {
        // While a value is missing, zero or negative the results are blanked, which also keeps a
        // zero focal length out of the division in ClicView_Angles.
        for (int i : {kAngleH, kAngleV, kRatio}) Static_SetTextCtrl(item(i), "");
        return;
    }
    CLICVIEW c{};
    c.flFocal = float(focal), c.flFilmWidth = float(width), c.flFilmHeight = float(height);
    double h, v;
    int ratio;
    ClicView_Angles(c, &h, &v, &ratio);
    char text[64];
    // 0xA1 is the degree sign in Mac Roman.
    std::snprintf(text, sizeof text, "%.1f\xA1", h);
    Static_SetTextCtrl(item(kAngleH), text);
    std::snprintf(text, sizeof text, "%.1f\xA1", v);
    Static_SetTextCtrl(item(kAngleV), text);
    std::snprintf(text, sizeof text, "%s %i%%", "Ratio.. ", ratio);
    Static_SetTextCtrl(item(kRatio), text);
}

// Shows preset `row`; the first one (interactive placement) or none has no values and cannot be changed.
void showSelection(int row) {
    // A row outside the table falls back to row 0, in the list as well as in the fields. With an
    // empty table row 0 does not exist either, hence the second test on the name below.
    if (row < 0 || row >= iNbClicView) row = 0, selectRow(0);
    const bool values = row > 0;
    Control_SetState(item(kChange), values);
    Control_SetState(item(kDelete), values);
    Edit_SetTextCtl(item(kName), row < iNbClicView ? pClicView[row].szName : "");
    if (!values) {
        for (int i : {kFocal, kWidth, kHeight}) Edit_SetTextCtl(item(i), "");
        for (int i : {kAngleH, kAngleV, kRatio}) Static_SetTextCtrl(item(i), "");
        return;
    }
    const CLICVIEW& c = pClicView[row];
    Edit_SetFloatCtrl(item(kFocal), c.flFocal, 0, 3);
    Edit_SetFloatCtrl(item(kWidth), c.flFilmWidth, 0, 3);
    Edit_SetFloatCtrl(item(kHeight), c.flFilmHeight, 0, 3);
    showAngles();
}

// The preset the fields describe; false, with the feedback given, when a value or the name is not acceptable
// (`self`: the row being changed, whose own name does not count as taken).
bool readFields(CLICVIEW* out, int self) {
    double v[3];
    const int fields[3] = {kFocal, kWidth, kHeight};
    for (int k = 0; k < 3; ++k) {
        if (!Edit_GetFloat(item(fields[k]), -1, &v[k], 0, 1)) return false;
        // Written as a negated comparison so that a NaN is refused along with zero and negative
        // values; infinity needs the separate test.
        if (!(v[k] > 0) || !std::isfinite(v[k])) {
            Sound(1);
            UTIL_BlinkField(g_lens->w, item(fields[k]), 5);
            return false;
        }
    }
    char name[sizeof out->szName];
    Edit_GetTextCtl(item(kName), name, sizeof name);
    // An empty name starts out as taken and so is refused the same way as a duplicate. With `self`
    // at -1, as when adding, every row's name counts.
    bool taken = name[0] == 0;
    for (int i = 0; i < iNbClicView && !taken; ++i) taken = i != self && std::strcmp(pClicView[i].szName, name) == 0;
    if (taken) {
        Sound(1);
        return false;
    }
    // The callers pass an uninitialised record, and whole records are copied and written to files,
    // so the bytes behind the name are cleared too. Nothing is written to `out` before all the
    // checks have passed.
    std::memset(out, 0, sizeof *out);
    std::snprintf(out->szName, sizeof out->szName, "%s", name);
    out->flFocal = float(v[0]), out->flFilmWidth = float(v[1]), out->flFilmHeight = float(v[2]);
    return true;
}

void onCommand(int i) {
    LensDialog& d = *g_lens;
    switch (i) {
        case 1: {
            double altitude;
            // An unacceptable altitude leaves the dialog open with neither setting changed.
            if (!Edit_GetFloat(item(kAltitude), -1, &altitude, 1, 1)) return;
            flClicViewAltitude = float(altitude);
            // With no row selected the current preset becomes 0, interactive placement.
            iCurClicView = std::max(0, selectedRow());
            UTIL_EndModalDialog(d.w, 1);
            return;
        }
        // The restoring itself happens in ClicView_DialogMain, for any result other than 1.
        case 2: UTIL_EndModalDialog(d.w, 0); return;  // the table goes back as it was
        case kChange: {
            const int row = selectedRow();
            CLICVIEW c;
            if (row <= 0 || row >= iNbClicView || !readFields(&c, row)) return;
            pClicView[row] = c;
            plat::ListSetCell(item(kList), row, 0, utf8(c.szName));
            showSelection(row);
            return;
        }
        case kAdd: {
            CLICVIEW c;
            if (!readFields(&c, -1)) return;
            // The longer table is built aside and handed over whole. Afterwards iNbClicView is the
            // new count: adding to 4 presets gives 5, and the new one is row 4.
            std::vector<CLICVIEW> t(pClicView, pClicView + iNbClicView);
            t.push_back(c);
            if (!ClicView_SetTable(t.data(), int32_t(t.size()))) return;
            plat::ListInsertRow(item(kList), -1, {utf8(c.szName)});
            selectRow(iNbClicView - 1);
            showSelection(iNbClicView - 1);
            return;
        }
        case kDelete: {
            const int row = selectedRow();
            if (row <= 0 || row >= iNbClicView) return;
            std::vector<CLICVIEW> t(pClicView, pClicView + iNbClicView);
            t.erase(t.begin() + row);
            if (!ClicView_SetTable(t.data(), int32_t(t.size()))) return;
            plat::ListDeleteRow(item(kList), row);
            // The count has already dropped here, so the same row now shows the preset that
            // followed. Of rows 0 to 4, deleting 2 selects 2 again, while deleting 4 leaves a
            // count of 4 and selects 0.
            const int next = row < iNbClicView ? row : 0;
            selectRow(next);
            showSelection(next);
            return;
        }
        case kSaveButton: ClicView_Save(); return;
        case kLoadButton: ClicView_Load(d.w); return;
        case kList: showSelection(selectedRow()); return;
        default: return;
    }
}

plat::OSStatus lensHandler(plat::HandlerCall*, plat::Event& e, void*) {
    if (!g_lens) return plat::eventNotHandledErr;
    if (e.eventClass() == kEventClassNTFY && e.eventKind() == kNTFY_Deferred) {
        // The deferred message carries the item concerned: the list shows its new selection,
        // anything else refreshes the angles.
        if (GetMessageParams(e).p1 == kList) showSelection(selectedRow());
        else showAngles();
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassKeyboard) {
        // The angles follow the values once the field has taken the key; in the list the keys move the selection,
        // which is shown once the list has moved it.
        ControlRef focus = plat::GetKeyboardFocus(g_lens->w);
        // One message with kFocal serves all three fields, because showAngles reads them all
        // again.
        if (focus == item(kFocal) || focus == item(kWidth) || focus == item(kHeight))
            ForwardMessage(g_lens->w, kEventClassNTFY, kNTFY_Deferred, kFocal, 0, 0);
        else if (focus == item(kList))
            ForwardMessage(g_lens->w, kEventClassNTFY, kNTFY_Deferred, kList, 0, 0);
        // The key is reported as not handled so that the focused control still receives it;
        // handling it here would stop the typing.
        return plat::eventNotHandledErr;
    }
    const int i = DialogItemOfControlEvent(g_lens->w, e);
    if (i < 1) return plat::eventNotHandledErr;
    onCommand(i);
    return plat::noErr;
}

}  // namespace

// A count of zero or less empties the table and succeeds. The old block is given up before the new
// one is requested, so a false answer means an empty table, with pointer and count in agreement.
bool ClicView_SetTable(const CLICVIEW* presets, int32_t count) {
    std::vector<CLICVIEW> t(presets, presets + std::max(0, count));  // the presets may lie in the old block
    if (pClicView) AllocPtr2_(&pClicView, _msize(pClicView), 0);
    pClicView = nullptr;
    iNbClicView = 0;
    if (t.empty()) return true;
    if (!AllocPtr2_(&pClicView, 0, int(t.size()) * kClicViewStoredSize)) return false;
    // The block is sized with kClicViewStoredSize and filled by sizeof(CLICVIEW), so the two must
    // stay equal.
    std::memcpy(pClicView, t.data(), t.size() * sizeof(CLICVIEW));
    iNbClicView = int32_t(t.size());
    return true;
}

void ClicView_Angles(const CLICVIEW& c, double* horizontal, double* vertical, int* ratio) {
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    *horizontal = 2 * std::atan(c.flFilmWidth / 2.0 / c.flFocal) * kDegrees;
    *vertical = 2 * std::atan(c.flFilmHeight / 2.0 / c.flFocal) * kDegrees;
    *ratio = c.flFilmWidth > 0 ? int(c.flFilmHeight / c.flFilmWidth * 100.0) : 0;
}

int ClicView_SaveFile(const std::string& path) {
    FSSPEC spec;
    if (!UTIL_PathToFSSPEC(path, &spec)) return 0;
    const bool existed = plat::FileExists(path);  // a new file is made empty at once: only an older one is kept
    FILEHANDLE h = CreateFile(&spec, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr, kCreator,
                              kPresetType);
    if (!h) {
        UTIL_FileNotSaved(path, OSErrLast, existed);
        return 0;
    }
    // The byte order is converted in a copy, because the live table must stay in host order.
    std::vector<CLICVIEW> out(pClicView, pClicView + std::max(0, iNbClicView));
    if (!out.empty()) ClicView_ConvertEndian(out.data(), uint32_t(out.size()));
    const uint32_t size = uint32_t(out.size() * sizeof(CLICVIEW));
    uint32_t written = 0;
    SetFilePointer(h, 0, nullptr, FILE_BEGIN);
    if (!WriteFile(h, out.data(), size, &written)) {
        // The error is taken before the file is closed, since closing may set OSErrLast anew.
        const int16_t err = OSErrLast;
        CloseFile(h);
        UTIL_FileNotSaved(path, err, existed);
        return 0;
    }
    SetEOFatCurrentPosition(h);
    if (!CloseFile(h)) {
        UTIL_FileNotSaved(path, OSErrLast, existed);
        return 0;
    }
    return written == size ? 1 : 0;
}

// Everything is read and checked in a local vector first; the live table is replaced only once the
// whole file has arrived.
int ClicView_LoadFile(const std::string& path) {
    FSRef ref;
    UTIL_SetFSRef(&ref, path);
    FILEHANDLE h = OpenFile(&ref, fsRdPerm);
    if (!h) return 0;
    const uint32_t size = GetFileSize(h);
    if (size == 0 || size % kClicViewStoredSize != 0) {
        CloseFile(h);
        return 0;
    }
    std::vector<CLICVIEW> t(size / kClicViewStoredSize);
    uint32_t read = 0;
    const bool whole = ReadFile(h, t.data(), size, &read) && read == size;
    CloseFile(h);
    if (!whole) return 0;
    ClicView_ConvertEndian(t.data(), uint32_t(t.size()));
    // The last byte of each name is forced to zero because a file may hold a name that fills its
    // field, and the names are later used as C strings.
    for (CLICVIEW& c : t) c.szName[sizeof c.szName - 1] = 0;
    if (!ClicView_SetTable(t.data(), int32_t(t.size()))) return 0;
    // A shorter table can leave the current index past its end: with 7 current and 5 presets
    // loaded, it becomes 0.
    if (iCurClicView >= iNbClicView) iCurClicView = 0;
    return 1;
}

int ClicView_Save() {
    std::string path;
    if (!askPath(true, 592, &path)) return 0;
    return ClicView_SaveFile(path);
}

int ClicView_Load(HWND dialog) {
    std::string path;
    if (!askPath(false, 591, &path) || !ClicView_LoadFile(path)) return 0;
    // The list is refreshed only when the caller's window is the open preset dialog; with a null
    // window just the table changes.
    if (dialog && g_lens && g_lens->w == dialog) {
        fillList();
        selectRow(0);
        showSelection(0);
    }
    return 1;
}

int ClicView_DialogMain() {
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_ClicView", "ClicView", &w)) {
        Sound(1);
        return 0;
    }
    LensDialog state;
    state.w = w;
    // The snapshot must precede any command, as the commands change the live table directly.
    state.copy.assign(pClicView, pClicView + std::max(0, iNbClicView));
    LensDialog* outer = g_lens;
    g_lens = &state;
    plat::DeliverInputOfInterfaceWindow(w);
    StopMouseWheeling(w, 3);
    fillList();
    // A current index outside the table opens the dialog on row 0.
    const int current = iCurClicView >= 0 && iCurClicView < iNbClicView ? iCurClicView : 0;
    selectRow(current);
    showSelection(current);
    Edit_SetFloatCtrl(item(kAltitude), flClicViewAltitude, 1, 8);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                                   {{plat::kEventClassControl, plat::kEventControlHit},
                                                    {plat::kEventClassKeyboard, plat::kEventRawKeyDown},
                                                    {plat::kEventClassKeyboard, plat::kEventRawKeyRepeat},
                                                    {kEventClassNTFY, kNTFY_Deferred}},
                                                   lensHandler, nullptr);
    const int result = UTIL_ShowModalDialog(w, true);
    plat::RemoveEventHandler(h);
    // Closed any other way than by OK, the dialog leaves the table as it found it.
    if (result != 1) ClicView_SetTable(state.copy.data(), int32_t(state.copy.size()));
    // `state` ends with this function, so g_lens must stop pointing to it before the return.
    g_lens = outer;
    UTIL_CloseModalDialog(w, true);
    return result == 1 ? 1 : 0;
}
