/*
 * Runs the start window as one modal session and carries out what the user picks in it.
 * STARTSERVICES_DialogMain keeps the session's state in a local StartWindow, which the event
 * handler and the preview painter reach by pointer until the modal loop ends. A control hit goes
 * through startHandler to STARTSERVICES_OnCommand, which refreshes the panes or starts an action.
 * Choosing a recent entry refills the versions, and choosing either kind refills the preview and
 * file details. Row numbers of the recent list double as indexes into the recent-file table, so
 * the two must stay in step.
 */
#include "shell/startwin.h"
#include "shell/help.h"
#include "shell/operators.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "documents/autosave.h"
#include "documents/filecmds.h"
#include "documents/preview.h"
#include "drawing/drawwin.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/events.h"
#include "platform/filedialogs.h"
#include "platform/graphics.h"
#include "platform/images.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "windowing/dialog.h"
#include "windowing/files.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

// Non-null exactly while DialogMain runs its window; it also keeps a second start window from
// opening.
HWND hWndStartUpServices = nullptr;

namespace fs = std::filesystem;

namespace {

// The creator code given to recent entries added here and to documents made or put in place here.
constexpr uint32_t kMzlt = plat::FourCC("Mzlt");

// The state of one showing of the window. It owns the preview picture, which releasePreview frees.
struct StartWindow {
    HWND window = nullptr;
    // Row n of the VERS list stands for versions[n], so the two are cleared and filled together.
    std::vector<std::string> versions;  // paths of the versions of the chosen document, as listed
    plat::PixelMap* preview = nullptr;  // the shown file's preview picture
    // Follows the Cad3 check box; a version can be deleted only while it is true.
    bool lockOpen = false;
};

// Points at DialogMain's local variable, so it must be null again before that function returns;
// STARTSERVICES_Quit reaches the window through it.
StartWindow* current = nullptr;

// The array reference of five chars accepts only a four-letter literal with its terminator, so a
// signature of another length does not compile.
ControlRef control(HWND w, const char (&sig)[5], int number = 0) { return GrabCRef(w, plat::FourCC(sig), number); }

// A text of the strings table in UTF-8, its "^0", "^1"... replaced by the texts given (UTF-8), in one pass.
std::string textOf(int number, const std::vector<std::string>& with = {}) {
    const std::string t = UTIL_MacRomanToUtf8(LS(number));
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        // k is the number after a '^'. Characters below '0' wrap round to a huge value and a final
        // character gets with.size(), so both fail the test below and the '^' is kept. With two
        // texts, "^1" gives the second and "^2" stays as written. A text put in is not scanned
        // again, so a file name holding "^0" comes out unchanged.
        const size_t k = i + 1 < t.size() ? size_t(t[i + 1] - '0') : with.size();
        if (t[i] == '^' && k < with.size()) {
            out += with[k];
            ++i;
        } else {
            out += t[i];
        }
    }
    return out;
}

// What follows the last dot: "plan.v2.vrxx" gives "vrxx", and a name with no dot, or ending in
// one, gives an empty text.
std::string extensionOf(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string withoutExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The recent entry chosen in the list, -1 for none (or an empty slot).
int chosenRecent(HWND w) {
    // An empty slot has a row of its own in the list, so a selected row still has to be checked
    // against its entry.
    std::vector<int> rows = plat::ListSelectedRows(control(w, "RCEN"));
    if (rows.empty()) return -1;
    const MRUENTRY* e = File_MRUEntry(rows[0]);
    return e && !e->path.empty() ? rows[0] : -1;
}

// The chosen row as an index into st->versions, or -1 when no row is selected or the row lies
// beyond the vector.
int chosenVersion(StartWindow* st) {
    std::vector<int> rows = plat::ListSelectedRows(control(st->window, "VERS"));
    return rows.empty() || size_t(rows[0]) >= st->versions.size() ? -1 : rows[0];
}

std::string recentPath(int index) {
    const MRUENTRY* e = File_MRUEntry(index);
    return e ? e->path : std::string();
}

// Clearing the pointer lets this be called again at once, and makes paintPreview draw the bare
// checkerboard.
void releasePreview(StartWindow* st) {
    if (st->preview) plat::DisposePixelMap(st->preview);
    st->preview = nullptr;
}

std::string formatDate(time_t t) {
    char text[96];
    std::strftime(text, sizeof text, "%A %e %b %Y %H:%M:%S", std::localtime(&t));
    return text[0] == ' ' ? text + 1 : text;
}

// The preview picture, the dates, the size, the folder, the name and the operator of a file; empty fields when it
// is not there.
void STARTSERVICES_SetFilePreviewAndInfos(StartWindow* st, const std::string& path) {
    // Everything is emptied first, so that the early return for a missing file leaves nothing of
    // the file shown before.
    HWND w = st->window;
    releasePreview(st);
    // CREA with number 0 is the creation date's text; the button that creates a project has the
    // same signature with number 1.
    for (const char* sig : {"MODI", "SIZE", "LOCA", "PRNM", "CREA"})
        Static_SetTextCtrl(GrabCRef(w, plat::FourCCFromText(sig), 0), "");
    Static_SetTextCtrl(control(w, "BYOP"), "Anonymous");
    struct stat info {};
    // A folder or a device is turned away like a missing file. The well is still redrawn, to take
    // the former picture off the screen.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        plat::InvalidateControl(control(w, "PREV"));
        return;
    }
    std::string name;
    std::vector<uint8_t> data;
    // A file without a stored picture, or with one that cannot be decoded, keeps the null preview
    // and still gets its other details.
    if (Natif_GetResource(path, plat::FourCC("JPEG"), 128, &name, &data) && !data.empty()) {
        std::vector<uint8_t> rgba;
        int width = 0, height = 0;
        if (plat::DecodeImage(data.data(), data.size(), rgba, &width, &height) && width > 0 && height > 0)
            st->preview = plat::PixelMapFromRGBA(rgba.data(), width, height);
    }
    data.clear();
    if (Natif_GetResource(path, plat::FourCC("OPER"), 128, &name, &data) && !data.empty()) {
        // At most 40 bytes are copied into 41 zeroed ones, so the name is terminated even when the
        // record is longer or has no terminator.
        char op[41] = {};
        std::memcpy(op, data.data(), std::min<size_t>(data.size(), 40));
        if (op[0]) plat::SetControlText(control(w, "BYOP"), plat::StoredNameToUtf8(op));  // as written
    }
    Static_SetTextCtrl(control(w, "MODI"), formatDate(info.st_mtime).c_str());
    // A creation date where the file system keeps one, else the last status change.
    time_t created = info.st_ctime;
#ifdef STATX_BTIME
    struct statx sx {};
    // statx can succeed without knowing the birth time; the returned mask tells whether the field
    // was filled, and otherwise the status change time stands.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        created = time_t(sx.stx_btime.tv_sec);
#endif
    Static_SetTextCtrl(control(w, "CREA"), formatDate(created).c_str());
    // The document's own size, as a file manager shows it (the hidden records beside it are not the document),
    // its thousands grouped.
    const std::string plain = std::to_string((long long)info.st_size);
    std::string digits;
    // A comma goes before a digit when the count of digits left, itself included, is a multiple of
    // three: for 1234567 that is at i = 1 (six left) and i = 4 (three left), giving 1,234,567.
    for (size_t i = 0; i < plain.size(); ++i) {
        if (i > 0 && (plain.size() - i) % 3 == 0) digits += ',';
        digits += plain[i];
    }
    fs::path p(path);
    Static_SetTextCtrl(control(w, "SIZE"), (digits + (info.st_size == 1 ? " byte" : " bytes")).c_str());
    // The folder and the name as written, whatever their letters.
    auto shown = [](ControlRef c, const std::string& bytes) {
        if (c) plat::SetControlText(c, plat::PathDisplayText(bytes));
    };
    shown(control(w, "LOCA"), p.parent_path().string());
    shown(control(w, "PRNM"), p.filename().string());
    plat::InvalidateControl(control(w, "PREV"));
}

void STARTSERVICES_SetRecentBrowser(HWND w) {
    ControlRef list = control(w, "RCEN");
    while (plat::ListRowCount(list) > 0) plat::ListDeleteRow(list, 0);
    bool any = false;
    // An empty slot still gets a blank row. Leaving it out would shift the rows below, and a later
    // choice would open or remove the wrong entry.
    for (int i = 0; i < File_MRUCount(); ++i) {
        std::string path = recentPath(i);
        any = any || !path.empty();
        plat::ListInsertRow(list, -1, {path.empty() ? std::string() : plat::PathDisplayText(fs::path(path).filename().string())});
    }
    // These four buttons act on a chosen entry; they are enabled as soon as one slot holds a path,
    // so their handlers check the selection again.
    Control_SetState(control(w, "OPNR"), any);
    Control_SetState(control(w, "DELR"), any);
    Control_SetState(control(w, "MRGR"), any);
    Control_SetState(control(w, "REOR"), any);
}

// Lists the versions found from the folder of the recent entry; an index of -1 or an empty slot
// just empties the list.
void STARTSERVICES_SetVersionBrowserFromMRU(StartWindow* st, int index) {
    ControlRef list = control(st->window, "VERS");
    while (plat::ListRowCount(list) > 0) plat::ListDeleteRow(list, 0);
    st->versions.clear();
    std::string path = index >= 0 ? recentPath(index) : std::string();
    if (!path.empty()) st->versions = File_GetVersions(fs::path(path).parent_path().string());
    for (const std::string& v : st->versions) plat::ListInsertRow(list, -1, {fs::path(v).filename().string()});
    // The rebuilt list has no chosen version yet, so both version buttons wait for chooseVersion.
    Control_SetState(control(st->window, "OPNV"), false);
    Control_SetState(control(st->window, "DELV"), false);
}

// Brings the whole window in line with the selected recent entry. It also serves when nothing is
// selected: the versions and the file details are then emptied.
void chooseRecent(StartWindow* st) {
    HWND w = st->window;
    int i = chosenRecent(w);
    STARTSERVICES_SetVersionBrowserFromMRU(st, i);
    std::string path = i >= 0 ? recentPath(i) : std::string();
    STARTSERVICES_SetFilePreviewAndInfos(st, path);
    // The project fields change only for a document that exists; otherwise they keep their text.
    // PNAM is also the field createProject reads the new name from.
    if (!path.empty() && fs::exists(path)) {
        fs::path folder = fs::path(path).parent_path();
        // The project's name and place as written, whatever their letters.
        plat::SetControlText(control(w, "PNAM"), plat::PathDisplayText(folder.filename().string()));
        plat::SetControlText(control(w, "PINF"), plat::PathDisplayText(folder.parent_path().string()));
    }
}

void chooseVersion(StartWindow* st) {
    int v = chosenVersion(st);
    Control_SetState(control(st->window, "OPNV"), v >= 0);
    // Deleting needs both a chosen version and the open lock. The Cad3 branch of OnCommand applies
    // the same rule when the lock changes.
    Control_SetState(control(st->window, "DELV"), v >= 0 && st->lockOpen);
    if (v >= 0) STARTSERVICES_SetFilePreviewAndInfos(st, st->versions[size_t(v)]);
}

// Only ends the modal loop; the window itself is closed by DialogMain after UTIL_ShowModalDialog
// returns, so st is still valid after this call.
void closeWindow(StartWindow* st) { UTIL_EndModalDialog(st->window, 1); }

// Opens a file with the waiting message over the window; the window closes whatever the outcome.
void openWithMessage(StartWindow* st, int recentIndex, const std::string& shownName) {
    HWND box = MessageBlackBoxText(1, st->window, UTIL_MacRomanToUtf8(LS(142)), shownName);
    File_Open(recentIndex, nullptr);
    closeWindow(st);
    MessageBlackBox(0, box, nullptr, nullptr);
}

void createProject(StartWindow* st) {
    HWND w = st->window;
    ControlRef field = control(w, "PNAM");
    // The name as typed, in UTF-8: it becomes the project's folder and document names.
    const std::string utf8 = plat::GetControlText(field);
    // The limit is in bytes, not letters: 250 plus the five of ".vrxx" make 255, the longest file
    // name common file systems take. A leading dot would make a hidden folder.
    if (utf8.empty() || utf8.size() > 250 || utf8.find('/') != std::string::npos || utf8 == "." || utf8 == ".." ||
        utf8[0] == '.') {
        Sound(11);
        UTIL_ShakeWindow(w);
        plat::SetKeyboardFocus(w, field);
        return;
    }
    plat::FileDialogSpec spec;
    spec.folders = true;
    spec.prompt = UTIL_MacRomanToUtf8(LS(828));
    CommonDialog_DialogBox(1);
    plat::FileDialogResult r = plat::RunFileDialog(spec);
    // Comes before the test of the answer, so that the call with 1 is matched on cancelling too.
    CommonDialog_DialogBox(0);
    if (!r.accepted) return;
    std::string why;
    if (!STARTSERVICES_CreateProject(r.path, utf8, &why)) {
        // An empty reason means the failed save has already told the user, so no second message is
        // shown.
        if (why.empty()) return;
        const std::string text = textOf(3973, {utf8, fs::path(r.path).filename().string(), why});
        MessageBoxText(w, text, textOf(3974), 129);
        return;
    }
    closeWindow(st);
}

void openVersion(StartWindow* st) {
    int i = chosenRecent(st->window), v = chosenVersion(st);
    if (i < 0 || v < 0) return;
    // Copies of both paths are taken before any file is moved.
    std::string document = recentPath(i), version = st->versions[size_t(v)];
    // The folder's versions can include those of other documents; one that does not match the
    // chosen document is left alone without a message.
    if (!STARTSERVICES_VersionBelongsTo(fs::path(version).filename().string(),
                                        fs::path(document).filename().string()))
        return;
    if (!STARTSERVICES_PutVersionInPlace(version, document)) {
        MessageBox(st->window, LS(825), LS(822), 33441);
        return;
    }
    // The version now bears the document's path, so opening the recent entry opens the version.
    // The message still shows the version's own name.
    openWithMessage(st, i, fs::path(version).filename().string());
}

void deleteVersion(StartWindow* st) {
    int v = chosenVersion(st);
    if (v < 0 || !st->lockOpen) return;
    // Only the answer 1 goes on to the deletion.
    if (MessageBox(st->window, LS(826), LS(823), 33570) != 1) return;
    FSRef ref;
    UTIL_SetFSRef(&ref, st->versions[size_t(v)]);
    FILE_MoveToTrash(&ref);
    // The list is read from disk again, so what it shows is what the folder now holds, even if the
    // move to the trash failed.
    STARTSERVICES_SetVersionBrowserFromMRU(st, chosenRecent(st->window));
}

// Acts on one control hit. A double click in a list is turned into its open button's signature and
// falls through to that branch, while any other hit in the list only refreshes the panes and
// returns.
void STARTSERVICES_OnCommand(StartWindow* st, uint32_t sig, int number, uint32_t part) {
    HWND w = st->window;
    if (sig == plat::FourCC("RCEN")) {
        if (part == plat::kListPartDoubleClick) sig = plat::FourCC("OPNR");
        else return chooseRecent(st);
    }
    if (sig == plat::FourCC("VERS")) {
        if (part == plat::kListPartDoubleClick) sig = plat::FourCC("OPNV");
        else return chooseVersion(st);
    }
    if (sig == plat::FourCC("OPNR")) {
        int i = chosenRecent(w);
        if (i >= 0) openWithMessage(st, i, plat::PathDisplayText(fs::path(recentPath(i)).filename().string()));
    } else if (sig == plat::FourCC("OPNV")) {
        openVersion(st);
    } else if (sig == plat::FourCC("OPNO")) {
            int opened = File_Open(-1, nullptr);
            // An open that read the file has drawn and shown its picture; what any other leaves is drawn anew.
            if (hwndDraw && opened != 1) RedrawWindow(hwndDraw, nullptr, 0, 14);
        // An answer of 0 keeps the window up for another choice.
        if (opened) closeWindow(st);
    } else if (sig == plat::FourCC("NEWD")) {
        File_New();
        closeWindow(st);
    } else if (sig == plat::FourCC("Canc")) {
        // Nothing chosen: the open document stays as it was.
        UTIL_EndModalDialog(w, 0);
    } else if (sig == plat::FourCC("CREA") && number == 1) {
        createProject(st);
    } else if (sig == plat::FourCC("ADDO")) {
        std::string path;
        // Only a file actually picked is added; the list is then redrawn and saved at once.
        uint32_t type = 0, creator = 0;
        if (FileName_NavGetFile(LS(129), &path, &type, &creator)) {
            File_AddToMRU(path.c_str(), type, kMzlt);
            STARTSERVICES_SetRecentBrowser(w);
            File_SaveMRUtoPrefs();
        }
    } else if (sig == plat::FourCC("DELR")) {
        int i = chosenRecent(w);
        if (i < 0) return;
        File_RemoveFromMRU(i);
        STARTSERVICES_SetRecentBrowser(w);
        File_SaveMRUtoPrefs();
        // The removal moves or clears entries, so the versions and details are filled again from
        // whatever is selected now.
        chooseRecent(st);
    } else if (sig == plat::FourCC("Cad3")) {
        st->lockOpen = Button_GetCheckCtl(control(w, "Cad3")) != 0;
        Control_SetState(control(w, "DELV"), st->lockOpen && chosenVersion(st) >= 0);
    } else if (sig == plat::FourCC("DELV")) {
        deleteVersion(st);
    } else if (sig == plat::FourCC("OPRA")) {
        // Over the start window, hidden meanwhile.
        plat::HideWindow(w);
        // w is handed over as the owner, and it is shown again once the dialog returns.
        OPERATORS_DialogMain(1, w);
        plat::ShowWindow(w);
    } else if (sig == plat::FourCC("Help")) {
        Help_OpenPage("C05PROJE.htm", "LeProjet");
    } else if (sig == plat::FourCC("MRGR") || sig == plat::FourCC("REOR")) {
        // The chosen document is merged into a new one, or reorganised into it, once the window has closed.
        int i = chosenRecent(w);
        // i is read while the list still exists, and without a chosen entry the open document is
        // not given up.
        if (i < 0) return;
        File_New();
        closeWindow(st);
        // The chosen entry travels as 10000 plus its index: entry 2 is sent as 10002.
        Command_Post(sig == plat::FourCC("MRGR") ? 303 : 1178, 0, uint32_t(10000 + i));
    }
}

plat::OSStatus startHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    // user is DialogMain's local StartWindow, the same pointer given when the handler was
    // installed.
    auto* st = static_cast<StartWindow*>(user);
    STARTSERVICES_OnCommand(st, e.value<uint32_t>(plat::kParamControlSignature),
                            int(e.value<uint32_t>(plat::kParamControlId)), e.value<uint32_t>(plat::kParamControlPart));
    return plat::noErr;
}

// The preview over a checkerboard, fitted into the well with its proportions, framed.
void paintPreview(plat::Control* c, plat::Context* ctx, void* user) {
    auto* st = static_cast<StartWindow*>(user);
    plat::Rect b = plat::GetControlBounds(c);
    const double w = b.width(), h = b.height();
    for (int y = 0; y * 8 < h; ++y)
        for (int x = 0; x * 8 < w; ++x) {
            double g = ((x + y) & 1) ? 0.8 : 1.0;
            plat::SetFillColour(ctx, {g, g, g, 1});
            plat::FillRect(ctx, {x * 8.0, y * 8.0, 8, 8});
        }
    plat::SetStrokeColour(ctx, {0, 0, 0, 1});
    if (st->preview) {
        double pw = plat::PixelMapWidth(st->preview), ph = plat::PixelMapHeight(st->preview);
        // The smaller ratio makes the whole picture fit with 4 points left on each side at least.
        // In a 100 by 60 well, a 200 by 100 picture gets k = min(0.46, 0.52) = 0.46 and is drawn
        // 92 by 46 at (4, 7). A small picture is enlarged the same way.
        double k = std::min((w - 8) / pw, (h - 8) / ph);
        plat::RectF r{(w - pw * k) / 2, (h - ph * k) / 2, pw * k, ph * k};
        plat::DrawPixelMap(ctx, st->preview, r);
        plat::SetLineWidth(ctx, 1);
        plat::StrokeRect(ctx, r);
    }
    // The line is centred on its path, so a width of 2 inset by 1 lies just inside the well's
    // edge.
    plat::SetLineWidth(ctx, 2);
    plat::StrokeRect(ctx, {1, 1, w - 2, h - 2});
}

}  // namespace

bool STARTSERVICES_VersionBelongsTo(const std::string& versionName, const std::string& documentName) {
    char root[512];
    std::snprintf(root, sizeof root, "%s", versionName.c_str());
    // Cuts the version's name down to its root within the buffer, hence the copy.
    FILE_GetRootNameFromVersionName(root);
    std::string rootName = root, ve = extensionOf(versionName), de = extensionOf(documentName);
    // Letter case counts here. The kinds must pair too: a "vrxv" version never matches a "vrzz"
    // document, even with the same root.
    if (withoutExtension(rootName) != withoutExtension(documentName)) return false;
    return (ve == "vrxv" && de == "vrxx") || (ve == "vrzv" && de == "vrzz");
}

bool STARTSERVICES_PutVersionInPlace(const std::string& versionPath, const std::string& documentPath) {
    std::error_code ec;
    fs::path folder = fs::path(documentPath).parent_path();
    fs::path moved = folder / fs::path(versionPath).filename();
    // The step most likely to fail comes first, while the document is still untouched.
    fs::rename(versionPath, moved, ec);
    if (ec) return false;
    std::string pushed = documentPath;
    // The document has to leave before the last rename, which would otherwise replace it. When
    // there is no document, the version simply takes the free name.
    if (fs::exists(documentPath) && !File_PushFileToVersionFolder(&pushed)) {
        fs::rename(moved, versionPath, ec);  // as it was
        return false;
    }
    fs::rename(moved, documentPath, ec);
    if (ec) return false;
    FSRef ref;
    UTIL_SetFSRef(&ref, documentPath);
    bool compressed = extensionOf(documentPath) == "vrzz";
    // The type follows the document's extension, since the file has just come from a version's
    // kind.
    SetCreatorAndFileType(&ref, kMzlt, plat::FourCC(compressed ? "vrzz" : "vrxx"));
    return true;
}

bool STARTSERVICES_CreateProject(const std::string& parentFolder, const std::string& nameUtf8, std::string* why) {
    auto refuse = [why](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    if (nameUtf8.empty() || nameUtf8.size() > 255 || nameUtf8.find('/') != std::string::npos || nameUtf8[0] == '.')
        return refuse(textOf(3970));
    std::error_code ec;
    fs::path project = fs::path(parentFolder) / nameUtf8;
    // An existing folder of that name is no error for create_directory and is used as it is;
    // creating the document below is what refuses a second project there.
    fs::create_directory(project, ec);
    if (ec) return refuse(plat::WriteFailureReason(plat::ErrnoToFileError(ec.value())));
    if (!fs::is_directory(project)) return refuse(textOf(3971));
    fs::path document = project / (nameUtf8 + ".vrxx");
    {
        // Made new or not at all: an existing document is never written over.
        int16_t err = 0;
        plat::FileHandle made = plat::FileCreate(document.string(), false, &err);
        if (!made)
            return refuse(err == plat::kErrDuplicate ? textOf(3972, {document.filename().string()})
                                                    : plat::WriteFailureReason(err));
        plat::FileClose(made);
    }
    FSRef ref;
    UTIL_SetFSRef(&ref, document.string());
    SetCreatorAndFileType(&ref, kMzlt, plat::FourCC("YMDL"));
    // The open document is given up only here, after the new file exists, so the refusals above
    // leave it alone. The current name is set after File_New and before the save.
    File_New();
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s", document.string().c_str());
    if (!File_Save()) return refuse("");  // the save told why
    // The references are not used; the calls are made for the sub-folders themselves.
    for (int selector = 11; selector <= 15; ++selector) {
        FSRef sub;
        FILE_GetCompanionSubFolderRef(selector, &sub);
    }
    fs::create_directory(project / UTIL_MacRomanToUtf8(szVersionFolder[0] ? szVersionFolder : "Versions"), ec);
    return true;
}

void STARTSERVICES_DialogMain() {
    // A second call while the window is up does nothing.
    if (hWndStartUpServices) return;
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_StartUpService", "StartUp", &w)) return;
    StartWindow st;
    st.window = w;
    current = &st;
    hWndStartUpServices = w;
    plat::InstallEventHandler(plat::GetWindowEventTarget(w), {{plat::kEventClassControl, plat::kEventControlHit}},
                              startHandler, &st);
    // The painter reads st.preview at each drawing, so a new picture needs only the well to be
    // invalidated.
    plat::SetUserPaneProcs(control(w, "PREV"), paintPreview, nullptr, &st);
    Button_SetCheckCtl(control(w, "Cad3"), 0);
    STARTSERVICES_SetRecentBrowser(w);
    if (File_MRUCount() > 0) plat::ListSetRowSelected(control(w, "RCEN"), 0, true);
    // Called in any case, so that an empty recent list also starts with empty details and disabled
    // version buttons.
    chooseRecent(&st);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    UTIL_ShowModalDialog(w, true);
    UTIL_CloseModalDialog(w, true);
    // Done after the window has closed, when the well can no longer ask for the picture.
    releasePreview(&st);
    hWndStartUpServices = nullptr;
    current = nullptr;
}

void STARTSERVICES_Quit() {
    if (current && hWndStartUpServices) closeWindow(current);
}
