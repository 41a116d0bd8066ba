/*
 * Keeps the list of people who work on this installation and lets one be picked as the current
 * operator in a modal window. The list is read from a compressed file into the window's own copy;
 * adding, renaming and deleting change that copy, and the window writes it back only when an
 * operator is chosen. Choosing also closes the running working session and opens a new one. The
 * edits wait for a lock, opened by a password that is compared with a salted digest in the
 * bundle's settings. Command 1164 opens the window, and start-up posts the same command with p1 1.
 */
#include "shell/operators.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>


#include "drawing/drawwin.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/help.h"
#include "shell/appevents.h"
#include "shell/worksession.h"
#include "windowing/dialog.h"
#include "windowing/files.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

// More operators than any installation has: a larger length in a file is damage, not a list.
constexpr uint32_t kMostBytes = 40u * 10000u;

void putLE32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
// The top byte is widened before its shift: as a plain int, a byte of 128 or more shifted by 24
// would not fit.
uint32_t getLE32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

}  // namespace

OPERATORNAME OPERATORS_Name(const std::string& written) {
    const size_t first = written.find_first_not_of(" \t");
    const size_t last = written.find_last_not_of(" \t");
    std::string trimmed = first == std::string::npos ? std::string() : written.substr(first, last - first + 1);
    // The record starts as zeros because all its 40 bytes go into the file, not just the name. A
    // text of blanks alone gives an empty name.
    OPERATORNAME out{};
    plat::StoreUtf8Name(out.name, sizeof out.name, trimmed);
    return out;
}

// The first four bytes hold the length before compression: three operators give 120, stored as 78
// 00 00 00 in hexadecimal. An empty result means that zlib failed.
std::vector<uint8_t> OPERATORS_Encode(const std::vector<OPERATORNAME>& list, int* zlibError) {
    const uLong size = uLong(list.size() * sizeof(OPERATORNAME));
    std::vector<uint8_t> out(4 + compressBound(size));
    // Goes in as the room available and comes back as the bytes used, to which the buffer is then
    // cut.
    uLongf packed = uLongf(out.size() - 4);
    const int z = compress(out.data() + 4, &packed, reinterpret_cast<const Bytef*>(list.data()), size);
    if (zlibError) *zlibError = z;
    if (z != Z_OK) return {};
    putLE32(out.data(), uint32_t(size));
    out.resize(4 + packed);
    return out;
}

bool OPERATORS_Decode(const std::vector<uint8_t>& file, std::vector<OPERATORNAME>* list, int* zlibError) {
    if (zlibError) *zlibError = 0;
    if (file.size() < 5) return false;
    const uint32_t size = getLE32(file.data());
    // Checked before the names are allocated, so that a damaged length cannot ask for a huge
    // block. 120 passes as three names; 100 is not a whole number of 40-byte records and is
    // refused.
    if (size == 0 || size % 40 != 0 || size > kMostBytes) return false;
    std::vector<OPERATORNAME> names(size / 40);
    uLongf got = size;
    const int z = uncompress(reinterpret_cast<Bytef*>(names.data()), &got, file.data() + 4, uLong(file.size() - 4));
    if (zlibError) *zlibError = z;
    // A stream that unpacks to fewer bytes than announced still gives Z_OK, so the count is
    // compared too. The caller's list is replaced only after this test.
    if (z != Z_OK || got != size) return false;
    for (OPERATORNAME& n : names) n.name[39] = 0;  // a name without its end is cut
    *list = std::move(names);
    return true;
}

std::string OPERATORS_FilePath() {
    std::string name;
    if (!plat::BundleInfoString("Operators", name) || name.empty()) return {};
    name = plat::SanitizeFileName(name.substr(0, 39));
    return name.empty() ? std::string() : plat::SupportFolder() + "/" + name;
}

bool OPERATORS_GetOperatorList(std::vector<OPERATORNAME>* list) {
    const std::string path = OPERATORS_FilePath();
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    // A missing or empty file is no error for the user: the answer is false without a message.
    if (path.empty() || !plat::ReadWholeFile(path, bytes, &err) || bytes.empty()) return false;
    int z = 0;
    if (OPERATORS_Decode(bytes, list, &z)) return true;
    // Only a zlib failure brings up the message. A bad length leaves z at 0 and goes to the log
    // alone.
    if (z != 0 && z != Z_OK) {
        plat::LogLine("The operators file " + path + " cannot be uncompressed (zlib " + std::to_string(z) + ").");
        MessageBoxText(hwndDraw,
                       "The file " + plat::PathDisplayText(path) +
                           " is left as it is; the program goes on without asking who works.",
                       "The list of operators cannot be read: its file is damaged.", 161);
    }
    plat::LogLine("The operators file " + path + " does not hold a list of operators.");
    return false;
}

bool OPERATORS_SaveOperatorList(const std::vector<OPERATORNAME>& list) {
    const std::string path = OPERATORS_FilePath();
    if (path.empty()) return false;
    int z = 0;
    const std::vector<uint8_t> bytes = OPERATORS_Encode(list, &z);
    // A successful packing holds at least the four length bytes, so empty can only mean failure.
    if (bytes.empty()) {
        plat::LogLine("The list of operators cannot be compressed (zlib " + std::to_string(z) + ").");
        MessageBox(hwndDraw,
                   "It could not be packed for writing: the memory is short. The file keeps the list it held before.",
                   "The list of operators could not be saved.", 161);
        return false;
    }
    // Written whole beside the old file, then put in its place: a failed write leaves the old list.
    plat::MakeFolder(plat::SupportFolder());
    int16_t err = 0;
    if (plat::WriteFileSafely(path, bytes.data(), bytes.size(), &err)) return true;
    UTIL_FileNotSaved(path, err, true);
    return false;
}

// The installation's settings: the bundle's "Management.json". The administrator password is kept there only as a
// salted digest, "sha256:SALT:DIGEST" with DIGEST the SHA-256 of SALT followed by the password.
bool OPERATORS_GetManagementKey(const char* key, std::string* valueUtf8) {
    return plat::BundleJsonString("Management.json", key, *valueUtf8);
}

bool OPERATORS_PasswordOpensLock(const std::string& typedUtf8) {
    std::string stored;
    // Without the setting, or with a value that does not start with "sha256:", no password opens
    // the lock.
    if (!OPERATORS_GetManagementKey("AdministratorPW", &stored) || stored.rfind("sha256:", 0) != 0) return false;
    const size_t colon = stored.find(':', 7);
    if (colon == std::string::npos || typedUtf8.empty()) return false;
    // The salt starts at 7, after the prefix: in "sha256:ab12:..." the second colon is at 11 and
    // the salt is the four characters between. The digests are compared as text, so the stored one
    // must be written in the same letter case as Sha256Hex gives.
    return plat::Sha256Hex(stored.substr(7, colon - 7) + typedUtf8) == stored.substr(colon + 1);
}

// ---- The window.

namespace {

// The state of one showing of the window. It lives on the stack of OPERATORS_DialogMain, and the
// event handler gets its address. Row i of the list control shows list[i], so each change to one
// must be made to the other.
struct OperatorsWindow {
    HWND window = nullptr;
    std::vector<OPERATORNAME> list;
    bool open = false;     // the administrator lock
    int editing = -1;      // the operator whose name the name field edits
};

// The array reference of five accepts only a literal of four characters and its NUL, the length of
// a control signature.
ControlRef control(HWND w, const char (&sig)[5]) { return GrabCRef(w, plat::FourCC(sig), 0); }

// A stored name as the user reads it: as written, or an older record's Mac Roman.
std::string utf8(const char* stored) { return plat::StoredNameToUtf8(stored); }

// The first selected row as an index into the list, or -1 when there is none or it lies past the
// end.
int selected(OperatorsWindow& o) {
    std::vector<int> rows = plat::ListSelectedRows(control(o.window, "OPER"));
    return rows.empty() || rows[0] >= int(o.list.size()) ? -1 : rows[0];
}

void fill(OperatorsWindow& o, int select) {
    ControlRef l = control(o.window, "OPER");
    while (plat::ListRowCount(l) > 0) plat::ListDeleteRow(l, 0);
    for (const OPERATORNAME& n : o.list) plat::ListInsertRow(l, -1, {utf8(n.name)});
    if (select >= 0 && select < int(o.list.size())) plat::ListSetRowSelected(l, select, true);
}

// The name field: editable for the operator being edited, else empty and shut.
void showEditing(OperatorsWindow& o) {
    ControlRef f = control(o.window, "ONAM");
    const bool on = o.editing >= 0 && o.editing < int(o.list.size());
    plat::SetControlText(f, on ? utf8(o.list[size_t(o.editing)].name) : std::string());
    plat::EnableControl(f, on);
    if (on) plat::SetKeyboardFocus(o.window, f);
}

void startEditing(OperatorsWindow& o, int row) {
    o.editing = row;
    showEditing(o);
}

// The edited name goes into the list, without its blanks and cut to 39 characters.
void endEditing(OperatorsWindow& o) {
    // With nothing being edited this does no more than reset the index, so callers can begin with
    // it unconditionally.
    if (o.editing < 0 || o.editing >= int(o.list.size())) {
        o.editing = -1;
        return;
    }
    const OPERATORNAME n = OPERATORS_Name(plat::GetControlText(control(o.window, "ONAM")));
    if (n.name[0]) o.list[size_t(o.editing)] = n;  // an emptied name keeps the old one
    plat::ListSetCell(control(o.window, "OPER"), o.editing, 0, utf8(o.list[size_t(o.editing)].name));
    // Reset before showEditing, which reads the index to decide that the field is emptied and
    // shut.
    o.editing = -1;
    showEditing(o);
}

void showLock(OperatorsWindow& o) {
    plat::SetControlText(control(o.window, "Cad3"), o.open ? "Lock" : "Unlock");
    plat::EnableControl(control(o.window, "ADDO"), o.open);
    plat::EnableControl(control(o.window, "DELO"), o.open);
    plat::LogLine(std::string("Operators lock ") + (o.open ? "open" : "closed"));
}

// One button works both ways. An edit under way is finished first, so locking keeps the name typed
// so far. A refused password stays in its field; an accepted one is cleared from it.
void onLock(OperatorsWindow& o) {
    endEditing(o);
    if (o.open) {
        o.open = false;
    } else {
        ControlRef pw = control(o.window, "HABI");
        if (!OPERATORS_PasswordOpensLock(plat::GetControlText(pw))) {
            Sound(1);
            UTIL_ShakeWindow(o.window);
            UTIL_BlinkField(o.window, pw, 5);
            showLock(o);
            return;
        }
        o.open = true;
        plat::SetControlText(pw, "");
    }
    showLock(o);
}

// The edit is ended first so that a name still in the field is part of what is chosen and saved.
// Without a selected row the window stays open. A failed save does not stop the choice.
void choose(OperatorsWindow& o) {
    endEditing(o);
    const int row = selected(o);
    if (row < 0) return;
    std::snprintf(CurrentOperators, sizeof CurrentOperators, "%s", o.list[size_t(row)].name);
    if (!OPERATORS_SaveOperatorList(o.list)) plat::LogLine("The operators file could not be written.");
    // The time so far belongs to the operator who worked; the new one starts at 0.
    Session_SuspendWorkingSession(&CurrentWorkingSession);
    Session_AddSessionToDocumentSession(&CurrentWorkingSession, &gDocSessions);
    Session_StoreTable();
    // Worked out before the new session is opened and set again afterwards, so the clock goes on
    // for the new operator if it was running or the application is in front.
    const bool running = CurrentWorkingSession.running || bApplicationIsActive;
    Session_OpenWorkingSession(&CurrentWorkingSession);
    CurrentWorkingSession.running = running;
    plat::LogLine(std::string("Operator chosen: ") + utf8(CurrentOperators));
    UTIL_EndModalDialog(o.window, 1);
}

plat::OSStatus onEvent(plat::HandlerCall* next, plat::Event& e, void* user) {
    OperatorsWindow& o = *static_cast<OperatorsWindow*>(user);
    if (e.eventClass() == plat::kEventClassKeyboard) {
        // Return in the name field ends its editing.
        const uint32_t cap = e.value<uint32_t>(plat::kParamKeyCap, 0);
        // 13 is Return and 3 is Enter on the keypad. The key is consumed here, so it does only
        // this while a name is being edited.
        if (o.editing >= 0 && (cap == 13 || cap == 3)) {
            endEditing(o);
            return plat::noErr;
        }
        return plat::CallNextEventHandler(next, e);
    }
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature, 0);
    const uint32_t part = e.value<uint32_t>(plat::kParamControlPart, 0);
    if (sig == plat::FourCC("OPER")) {
        if (part != plat::kListPartDoubleClick) {
            // A click on the row being edited leaves the edit open; a move to another row stores
            // the name.
            if (o.editing >= 0 && selected(o) != o.editing) endEditing(o);
            return plat::noErr;
        }
        const int row = selected(o);
        if (o.open && row >= 0) startEditing(o, row);
        else if (!o.open) UTIL_BlinkField(o.window, control(o.window, "Cad3"), 5);
    } else if (sig == plat::FourCC("Cad3")) {
        onLock(o);
    } else if (sig == plat::FourCC("ADDO")) {
        endEditing(o);
        std::string name;
        // Without this setting the new name starts empty, and the row stays blank until a name is
        // typed.
        OPERATORS_GetManagementKey("DefaultUser", &name);
        o.list.push_back(OPERATORS_Name(name));
        fill(o, int(o.list.size()) - 1);
        startEditing(o, int(o.list.size()) - 1);
    } else if (sig == plat::FourCC("DELO")) {
        endEditing(o);
        const int row = selected(o);
        if (row < 0) return plat::noErr;
        // The last operator cannot be deleted, so the list is never emptied here.
        if (o.list.size() < 2) {
            Sound(1);
            return plat::noErr;
        }
        o.list.erase(o.list.begin() + row);
        // Selects the row above the deleted one: after row 3 it is row 2, and after row 0 the new
        // row 0.
        fill(o, std::max(0, row - 1));
    } else if (sig == plat::FourCC("OPRA")) {
        choose(o);
    } else if (sig == plat::FourCC("Help")) {
        Help_OpenPage("C05PROJE.htm", nullptr);
    } else if (sig == plat::FourCC("Canc")) {
        UTIL_EndModalDialog(o.window, 0);  // the current operator stays, the list edits go
    } else {
        return plat::CallNextEventHandler(next, e);
    }
    return plat::noErr;
}

// Any call whose p1 is not 1 opens the window whatever the list holds. The start-up call reads the
// list first and, with one name or no file, finishes without showing anything.
int32_t operatorsCommand(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    std::vector<OPERATORNAME> list;
    // At start-up (p1 1), only when there is more than one operator to choose from.
    if (call.p1 != 1 || (OPERATORS_GetOperatorList(&list) && list.size() > 1)) OPERATORS_DialogMain(1, hwndDraw);
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

void OPERATORS_DialogMain(int centre, HWND parent) {
    OperatorsWindow o;
    if (!UTIL_GetDialogFromNIB("VRKNib_Operators", "Operators", &o.window)) return;
    if (!OPERATORS_GetOperatorList(&o.list) || o.list.empty()) {
        const char* user = std::getenv("USER");
        // Without a usable list the window offers one operator, named after the login user. This
        // list reaches the file only if an operator is chosen.
        o.list = {OPERATORS_Name(user ? user : "")};
    }
    // The first row is selected when no stored name equals the current operator's; among equal
    // names the last one wins.
    int current = 0;
    for (size_t i = 0; i < o.list.size(); ++i)
        if (std::strncmp(o.list[i].name, CurrentOperators, sizeof CurrentOperators) == 0) current = int(i);
    fill(o, current);
    plat::SetControlText(control(o.window, "HABI"), "");
    showEditing(o);
    showLock(o);
    plat::InstallEventHandler(plat::GetWindowEventTarget(o.window),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassKeyboard, plat::kEventRawKeyDown}},
                              onEvent, &o);
    if (centre && parent) CenterDialog(o.window, parent);
    // The handler holds the address of the local o, so the modal loop has to end and the window be
    // closed before this function returns.
    UTIL_ShowModalDialog(o.window, true);
    UTIL_CloseModalDialog(o.window, true);
}

void OPERATORS_OnStart() { Command_Post(1164, 1); }

void Command_InstallOperatorHandlers() { Command_SetHandler(1164, operatorsCommand); }
