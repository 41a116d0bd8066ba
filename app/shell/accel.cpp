// The accelerator table.
#include "shell/accel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "documents/intfrecords.h"
#include "platform/files.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "shell/menucodes.h"
#include "windowing/dialog.h"
#include "windowing/sound.h"
#include "shell/stock.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"

// Keeps one key binding per command in pAccel, an array parallel to pFunc: entry i binds command
// i, and both have iNbFunc entries. Accelerator_InitTable fills it from the command defaults,
// after which a saved table may be laid over it; saved entries are matched by command id, not by
// position, so the command table may be reordered between saving and loading. The lookups by key
// compare the low four flag bits with the modifiers held and pass over commands of class 100. The
// file functions wrap the same byte format in a 12-byte header.
ACCELERATOR* pAccel = nullptr;

namespace {

constexpr size_t kRecordSize = 76;
// A gesture after its record: its points (two 16-bit coordinates each), then one direction code fewer.
constexpr size_t kStrokePointSize = 4, kFreemanCodeSize = 4;
// A stroke longer than this is no gesture a person drew.
constexpr int32_t kMaxStrokePoints = 100000;

// Highest byte first, whatever the machine's own order; get32 reads the same order back. 310
// becomes 00 00 01 36.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Resetting the stroke after the frees lets it be freed again or refilled without touching the old
// blocks. An empty stroke is fine too, since free accepts null.
void freeStroke(STROKE& s) {
    std::free(s.pPoints);
    std::free(s.pFreeman);
    s = STROKE{};
}

// The 76-byte stored record of a binding (reserved words zero).
void storeRecord(const ACCELERATOR& a, uint8_t out[kRecordSize]) {
    // Zeroed first so that bytes no field fills are written as zeros and not as whatever was on
    // the stack.
    ACCELERATORREC r{};
    r.keyCap = a.iKeyCap;
    r.virtualKey = a.iVirtualKey;
    std::memcpy(r.modifiers, &a.uFlags, 4);
    r.strokeCount = a.stroke.iNbPoint;
    std::memcpy(r.rest + 8, a.szVoice, sizeof a.szVoice);
    Accelerator_ConvertIndian(&r);
    std::memcpy(out, &r, kRecordSize);
}

// The inverse of storeRecord. From the stroke it restores the point count alone; the points lie
// after the record and are the caller's to read, so the count must not be taken as proof that the
// pointers are filled.
ACCELERATOR readRecord(const uint8_t* in) {
    ACCELERATORREC r;
    std::memcpy(&r, in, kRecordSize);
    Accelerator_ConvertIndian(&r);
    ACCELERATOR a;
    a.iKeyCap = r.keyCap;
    a.iVirtualKey = r.virtualKey;
    std::memcpy(&a.uFlags, r.modifiers, 4);
    a.stroke.iNbPoint = r.strokeCount;
    std::memcpy(a.szVoice, r.rest + 8, sizeof a.szVoice);
    // The stored text may fill the whole array; the list prints it with %s and needs the
    // terminator.
    a.szVoice[sizeof a.szVoice - 1] = 0;
    return a;
}

}  // namespace

// Bits other than these four are dropped, so the result can be compared directly with the low four
// bits of a binding's flags.
uint32_t Accelerator_ModifiersToFlags(uint32_t modifiers) {
    return ((modifiers & plat::kModShift) ? ACC_SHIFT : 0) | ((modifiers & plat::kModControl) ? ACC_CONTROL : 0) |
           ((modifiers & plat::kModOption) ? ACC_OPTION : 0) | ((modifiers & plat::kModCmd) ? ACC_COMMAND : 0);
}

namespace {

// The command's default key from the command table.
void defaultKey(const FUNC& f, ACCELERATOR& a) {
    a.iKeyCap = f.iKey ? Accelerator_KeyCapOf(uint32_t(f.iKey)) : 0;
    a.iVirtualKey = -1;
    // Only the four modifier bits are replaced; the other flags of the entry survive.
    a.uFlags = (a.uFlags & ~0xFu) | ((f.iShift & 1) ? ACC_SHIFT : 0) | ((f.iControl & 1) ? ACC_CONTROL : 0) |
               ((f.iOption & 1) ? ACC_OPTION : 0) | ((f.iCommand & 1) ? ACC_COMMAND : 0);
}

// Commands whose default key came after tables were first saved: Delete (310). A saved table that holds such a
// command without a key, which the user did not take away, gets the default key, unless another command has it.
constexpr int32_t kLaterDefaults[] = {310};

// Runs after a load, because the entries just read may have overwritten a default with an empty
// key.
void giveLaterDefaults() {
    for (int32_t id : kLaterDefaults) {
        const int i = Func_IndexOf(id);
        if (i < 0) continue;
        ACCELERATOR& a = pAccel[i];
        if (a.iKeyCap != 0 || a.iVirtualKey != -1 || (a.uFlags & ACC_CLEARED)) continue;
        // The default is tried in a copy, so the entry stays untouched when the key turns out to
        // be taken.
        ACCELERATOR d = a;
        defaultKey(pFunc[i], d);
        if (d.iKeyCap == 0) continue;
        bool taken = false;
        // Taken means the same low byte of the key and the same four modifiers on another command.
        // Commands of class 100 do not count, as the key lookup never answers with them.
        for (int k = 0; k < iNbFunc && !taken; ++k)
            taken = k != i && int8_t(pAccel[k].iKeyCap) == int8_t(d.iKeyCap) &&
                    (pAccel[k].uFlags & 0xF) == (d.uFlags & 0xF) && pFunc[k].iClass != 100;
        // Only the key fields are copied back; voice and gesture stay those of the entry.
        if (!taken) a.iKeyCap = d.iKeyCap, a.iVirtualKey = -1, a.uFlags = d.uFlags;
    }
}

}  // namespace

// Without commands the old table is still freed and pAccel stays null, which the other functions
// test for.
bool Accelerator_InitTable() {
    Accelerator_FreeTable();
    if (!pFunc || iNbFunc <= 0) return false;
    pAccel = new ACCELERATOR[size_t(iNbFunc)];
    for (int i = 0; i < iNbFunc; ++i) defaultKey(pFunc[i], pAccel[i]);
    return true;
}

// Walks iNbFunc entries, so the count must still be the one the table was allocated with: free the
// table before changing the command list.
void Accelerator_FreeTable() {
    if (!pAccel) return;
    for (int i = 0; i < iNbFunc; ++i) freeStroke(pAccel[i].stroke);
    delete[] pAccel;
    pAccel = nullptr;
}

// Appends to `out`, which may already hold a header, and adds nothing when it fails. Layout: the
// count, then for each command its id, its 76-byte record and, if it has a gesture, the points and
// direction codes.
bool Accelerator_SaveTable(std::vector<uint8_t>& out) {
    if (!pAccel || !pFunc) return false;
    put32(out, uint32_t(iNbFunc));
    for (int i = 0; i < iNbFunc; ++i) {
        put32(out, uint32_t(pFunc[i].iId));
        uint8_t rec[kRecordSize];
        storeRecord(pAccel[i], rec);
        out.insert(out.end(), rec, rec + kRecordSize);
        const STROKE& s = pAccel[i].stroke;
        if (s.iNbPoint > 0) {
            // The gesture is converted in a copy: the table in memory stays as it is.
            const uint32_t points = uint32_t(s.iNbPoint);
            const size_t at = out.size();
            // Three points take 3 * 4 + 2 * 4 = 20 bytes; a single point takes 4 and has no
            // direction code.
            out.resize(at + kStrokePointSize * points + kFreemanCodeSize * (points - 1));
            uint8_t* p = out.data() + at;
            std::memcpy(p, s.pPoints, kStrokePointSize * points);
            Accelerator_StrokePointsConvertIndian(p, points);
            p += kStrokePointSize * points;
            if (points > 1) {
                std::memcpy(p, s.pFreeman, kFreemanCodeSize * (points - 1));
                Accelerator_FreemanConvertIndian(p, points - 1);
            }
        }
    }
    return true;
}

// Reads without changing anything, so a damaged table is refused before the load touches a
// binding. `end`, if given, receives the position just after the last entry, and is left alone on
// failure.
bool Accelerator_CheckTable(const uint8_t* data, size_t size, size_t pos, size_t* end, std::string* error) {
    auto refuse = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    size_t p = pos;
    // The order matters: size - p is unsigned and would wrap to a huge value if the position lay
    // beyond the end.
    if (size < p || size - p < 4) return refuse("The accelerator table ends before its count.");
    int32_t n = int32_t(get32(data + p));  // a count of 0 or below holds nothing
    p += 4;
    // Every entry must lie inside the bytes.
    size_t scan = p;
    for (int32_t e = 0; e < n; ++e) {
        // An entry without gesture takes 4 + 76 = 80 bytes. Since scan never passes size, the
        // subtraction cannot wrap.
        if (size - scan < 4 + kRecordSize)
            return refuse("The accelerator table announces " + std::to_string(n) + " entries but holds only " +
                          std::to_string(e) + ".");
        int32_t points = readRecord(data + scan + 4).stroke.iNbPoint;
        scan += 4 + kRecordSize;
        if (points > 0) {
            if (points > kMaxStrokePoints)
                return refuse("An entry of the accelerator table has a gesture of " + std::to_string(points) +
                              " points.");
            // The limit tested just before keeps this sum small: at most 400000 + 399996 bytes.
            size_t extra = size_t(points) * 4 + size_t(points - 1) * 4;
            if (size - scan < extra) return refuse("A gesture of the accelerator table is cut short.");
            // Each step of a gesture is one of the eight directions, 0 to 7.
            for (int32_t k = 0; k + 1 < points; ++k) {
                const uint32_t code = get32(data + scan + size_t(points) * 4 + size_t(k) * 4);
                // The code is compared unsigned, so a negative one is refused as well: FF FF FF FF
                // fails here and is reported as -1.
                if (code > 7)
                    return refuse("A gesture of the accelerator table holds the direction " +
                                  std::to_string(int32_t(code)) + ", which is not one of 0 to 7.");
            }
            scan += extra;
        }
    }
    if (end) *end = scan;
    return true;
}

// Lays the saved entries over the present table. Commands the data does not mention keep their
// binding, and of two entries with the same id the later wins. `*pos` moves past the table only on
// success.
bool Accelerator_LoadTable(const uint8_t* data, size_t size, size_t* pos, std::string* error) {
    auto refuse = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!pAccel || !pFunc) return refuse("There is no accelerator table to load into.");
    // Everything the second pass relies on is proven here; it reads without bounds checks of its
    // own.
    if (!Accelerator_CheckTable(data, size, *pos, nullptr, error)) return false;
    size_t p = *pos;
    int32_t n = int32_t(get32(data + p));
    p += 4;
    // Second pass: apply.
    for (int32_t e = 0; e < n; ++e) {
        int32_t id = int32_t(get32(data + p));
        ACCELERATOR a = readRecord(data + p + 4);
        p += 4 + kRecordSize;
        // A negative count is treated as no gesture, as in the check, so both passes advance by
        // the same number of bytes.
        int32_t points = a.stroke.iNbPoint > 0 ? a.stroke.iNbPoint : 0;
        int index = Func_IndexOf(id);
        if (index >= 0) {
            // The old gesture belongs to the table and must go before the entry is overwritten, or
            // its blocks would leak.
            freeStroke(pAccel[index].stroke);
            // Clears the count taken from the record, so an entry without points ends with an
            // empty stroke.
            a.stroke = STROKE{};
            if (points > 0) {
                a.stroke.iNbPoint = points;
                a.stroke.pPoints = static_cast<int16_t*>(std::malloc(size_t(points) * 4));
                // One code more than is copied, so a gesture of a single point still asks for a
                // block of non-zero size.
                a.stroke.pFreeman = static_cast<int32_t*>(std::malloc(size_t(points) * 4));
                std::memcpy(a.stroke.pPoints, data + p, kStrokePointSize * size_t(points));
                Accelerator_StrokePointsConvertIndian(a.stroke.pPoints, uint32_t(points));
                std::memcpy(a.stroke.pFreeman, data + p + kStrokePointSize * size_t(points),
                            kFreemanCodeSize * size_t(points - 1));
                Accelerator_FreemanConvertIndian(a.stroke.pFreeman, uint32_t(points - 1));
            }
            pAccel[index] = a;
        }
        // Also done for an id no command has; otherwise the next entry would be read from the
        // middle of this gesture.
        if (points > 0) p += size_t(points) * 4 + size_t(points - 1) * 4;
    }
    giveLaterDefaults();
    *pos = p;
    return true;
}

bool Accelerator_WriteFile(const std::string& path) {
    // The header is 12 bytes: the mark and two version words. Accelerator_ReadFile starts the
    // table at 12 and does not look at the versions.
    std::vector<uint8_t> out = {'V', 'R', 'A', 'C'};
    put32(out, uint32_t(CurrentVersionMS));
    put32(out, uint32_t(CurrentVersionLS));
    if (!Accelerator_SaveTable(out)) return false;
    int16_t err = 0;
    if (!plat::WriteFileSafely(path, out.data(), out.size(), &err)) {
        UTIL_FileNotSaved(path, err, true);
        return false;
    }
    plat::SetFileTypeCreator(path, plat::FourCC("KbEq"), plat::FourCC("Mzlt"));
    return true;
}

// Each way of failing leaves its reason in `why`, and one message at the end shows it. A refused
// file leaves the bindings as they were.
bool Accelerator_ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    std::string why;
    if (!plat::ReadWholeFile(path, bytes, &err))
        why = plat::ReadFailureText(err);
    else if (bytes.size() < 12 || std::memcmp(bytes.data(), "VRAC", 4) != 0)
        why = "It is no accelerator file.";
    else {
        size_t pos = 12;
        if (Accelerator_LoadTable(bytes.data(), bytes.size(), &pos, &why)) return true;
    }
    GeneralError(("The accelerators of " + path + " were not loaded: " + why).c_str());
    return false;
}

// The modifier words come in bit order, then the key: Shift with key 65 gives the word for Shift,
// a space and "A". Without a key the text is empty, even if modifiers are set.
std::string Accelerator_KeyToWords(const ACCELERATOR& a) {
    if (a.iKeyCap == 0 && a.iVirtualKey == -1) return "";
    std::string s;
    const int names[4] = {598, 599, 600, 601};  // Shift, Control, Option, Command
    for (int b = 0; b < 4; ++b)
        if (a.uFlags & (1u << b)) s += std::string(LS(names[b])) + " ";
    switch (a.iKeyCap) {
        case 8: return s + "Backspace";
        case 9: return s + "Tab";
        case 13: return s + "Return";
        case 27: return s + "Escape";
        case 28: return s + "Left";
        case 29: return s + "Right";
        case 30: return s + "Up";
        case 31: return s + "Down";
        case 32: return s + "Space";
        case 127: return s + "Delete";
        case 16:
            // The display server names function keys F1 (0xFFBE) to F35 in order.
            if (a.iVirtualKey >= 0xFFBE && a.iVirtualKey < 0xFFBE + 35) return s + "F" + std::to_string(a.iVirtualKey - 0xFFBE + 1);
            return s + "F(" + std::to_string(a.iVirtualKey) + ")";
        default: return s + char(a.iKeyCap);
    }
}

// Rows are grouped by class, and within a class follow the command table. Commands without a name
// are left out; without a table only the heading row is returned.
std::string Accelerator_ListText() {
    std::string out = "FUNC ID\tCLASS\tFUNCTION\tKEY\tVOICE\tSTROKE\r\n";
    if (!pAccel) return out;
    for (int c = 0; c < iNbFuncClass; ++c)
        for (int i = 0; i < iNbFunc; ++i) {
            const FUNC& f = pFunc[i];
            if (f.iClass != c || f.szName[0] == 0) continue;
            char line[256];
            std::snprintf(line, sizeof line, "%i\t%s\t%s\t%s\t%s\t%s\r\n", f.iId, pFuncClass[c].szName, f.szName,
                          Accelerator_KeyToWords(pAccel[i]).c_str(), pAccel[i].szVoice,
                          pAccel[i].stroke.iNbPoint > 0 ? "Stroke" : " ");
            out += line;
        }
    return out;
}

bool Accelerator_ListTable(const std::string& path) {
    std::string text = Accelerator_ListText();
    int16_t err = 0;
    if (!plat::WriteFileSafely(path, text.data(), text.size(), &err)) {
        UTIL_FileNotSaved(path, err, true);
        return false;
    }
    plat::SetFileTypeCreator(path, plat::FourCC("TEXT"), plat::FourCC("XCEL"));
    return true;
}

// Gives the form in which keys are stored and compared. The accented letters become one-byte Mac
// Roman codes, negative as int8_t: 0x88 is -120. Lower case becomes upper case, 'a' (97) giving
// 65, and other characters from 0x80 up become '?'.
int32_t Accelerator_KeyCapOf(uint32_t c) {
    switch (c) {
        case 0xE0: case 0xC0: return int8_t(0x88);  // à (the toolkit names the key by its capital)
        case 0xE7: case 0xC7: return int8_t(0x8D);  // ç
        case 0xE9: case 0xC9: return int8_t(0x8E);  // é
        case 0xE8: case 0xC8: return int8_t(0x8F);  // è
        case 0xF9: case 0xD9: return int8_t(0x9D);  // ù
        case 0xA7: return int8_t(0xA4);  // §
        default: break;
    }
    if (c >= 0x80) return '?';
    if (c >= 'a' && c <= 'z') c -= 32;
    return int32_t(c);
}

// Gives the index of the first matching command, not its id, or -1.
int Accelerator_IsAnAccelerator(int32_t virtualKey, int32_t keyCap, uint32_t modifiers, bool* noModifiers) {
    if (!pAccel || !pFunc || iNbFunc <= 0) return -1;
    uint32_t flags = Accelerator_ModifiersToFlags(modifiers);
    for (int i = 0; i < iNbFunc; ++i) {
        if (pFunc[i].iClass == 100) continue;
        const ACCELERATOR& a = pAccel[i];
        if ((a.uFlags & 0xF) != flags) continue;
        // Set as soon as some command has the held modifiers, even if no key matches in the end;
        // when none has them the caller's value is left as it was.
        if (noModifiers) *noModifiers = flags == 0;
        // Both sides are cut to 8 signed bits, so 0x88 given as 136 or as -120 is the same key. A
        // binding with key 0 has no key and must not match.
        if (int8_t(a.iKeyCap) != int8_t(keyCap) || a.iKeyCap == 0) continue;
        if (keyCap == 16 && a.iVirtualKey != virtualKey) continue;  // function keys differ by their key only
        return i;
    }
    return -1;
}

// Polls the keys held down now instead of taking an event, and returns the command's id where
// Accelerator_IsAnAccelerator returns an index.
int32_t Accelerator_GetKeyIsACommand() {
    if (!pAccel || !pFunc) return -1;
    bool shift = (plat::CurrentModifiers() & plat::kModShift) != 0;
    uint32_t others = plat::CurrentModifiers() & (plat::kModOption | plat::kModControl);
    if (others) return -1;
    for (int i = 0; i < iNbFunc; ++i) {
        if (pFunc[i].iClass == 100) continue;
        const ACCELERATOR& a = pAccel[i];
        // Default bindings carry -1 as virtual key and cannot be polled; only those with a
        // recorded key take part.
        if (a.uFlags & (ACC_COMMAND | ACC_CONTROL | ACC_OPTION) || a.iVirtualKey == -1) continue;
        if (((a.uFlags & ACC_SHIFT) != 0) != shift) continue;
        if (plat::IsKeyDown(uint32_t(a.iVirtualKey))) return pFunc[i].iId;
    }
    return -1;
}

bool Accelerator_FindMenuItem(int32_t id, plat::Menu** menu, int* item) {
    const uint32_t c = Main_ConvertIDToCommand(id);
    // A command without a menu code has to stop here, or an item bearing the same placeholder
    // could be taken for it.
    if (c == 0 || c == plat::FourCC("unkn")) return false;
    for (plat::Menu* m : plat::MenuBarMenus()) {
        const int n = plat::MenuItemCount(m);
        for (int i = 0; i < n; ++i)
            if (plat::MenuItemAt(m, i).command == c) {
                if (menu) *menu = m;
                if (item) *item = i;
                return true;
            }
    }
    return false;
}

// True when a binding with Control or Option falls on an item that belongs to a group of
// alternates. With `onlyChecking` the user just gets the note in the dialog and the sound;
// otherwise also the message, and the key field is emptied.
bool Accelerator_BreaksTheDynamicMenuRule(HWND dialog, const ACCELERATOR& a, int index, bool onlyChecking) {
    if (!(a.uFlags & (ACC_CONTROL | ACC_OPTION)) || !pFunc || index < 0 || index >= iNbFunc) return false;
    const int32_t id = pFunc[index].iId;
    const uint32_t c = Main_ConvertIDToCommand(id);
    if (c == 0 || c == plat::FourCC("unkn")) return false;
    plat::Menu* m = nullptr;
    int i = -1;
    if (!Accelerator_FindMenuItem(id, &m, &i)) {
        Sound(1);
        return false;
    }
    // The head of a group is followed by its alternates; an alternate follows its head.
    const bool dynamic = plat::MenuItemAlternate(m, i) != 0 ||
                         (i + 1 < plat::MenuItemCount(m) && plat::MenuItemAlternate(m, i + 1) != 0);
    // If item 4 is marked as an alternate, item 4 passes by its own mark and item 3 by that of its
    // follower; an item with neither is free to use these modifiers.
    if (!dynamic) return false;
    // Gives null without a dialog, so each control below is tested before use and the check can
    // run with no window.
    auto ctl = [dialog](const char* s) { return dialog ? GrabCRef(dialog, plat::FourCCFromText(s), 0) : nullptr; };
    if (!onlyChecking) {
        if (dialog) UTIL_ShakeWindow(dialog);
        MessageBox(dialog, LS(7), LS(776), 0x8089);  // the rule broken is the headline
        if (ControlRef k = ctl("KEYS")) plat::SetControlText(k, "");
        if (ControlRef b = ctl("KCRT")) plat::EnableControl(b, false);
        if (ControlRef b = ctl("KMOD")) plat::EnableControl(b, false);
        if (ControlRef b = ctl("KDEL")) plat::EnableControl(b, true);
    }
    if (ControlRef t = ctl("KINF")) Static_SetTextCtrl(t, LS(777));
    Sound(1);
    return true;
}
