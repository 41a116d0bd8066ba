// The variable table, its document chunks and the measurement variables.
#include "shell/variables.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "documents/docrecords.h"
#include "documents/filestate.h"
#include "model/heap.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "windowing/evaluator.h"
#include "windowing/sound.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "platform/text.h"
#include "shell/bigendian.h"
#include "windowing/strings.h"

// Null while the table is empty; Variable_Resize sets the pointer and the count together.
VARIABLE* pVar = nullptr;
int32_t iNbVar = 0;
// Position in the table decides what may be done with a record: the first 6 are immutable, the
// next 5 are defaults whose value may change, and from index 11 on come the added and loaded ones.
// Code that reorders the table must keep these two ranges in front.
int32_t iNbVarImmutable = 6;
int32_t iNbVarMutable = 5;

namespace {

// String numbers of the immutable variables, in table order.
constexpr int kImmutableNames[6] = {1, 865, 866, 867, 2, 652};
constexpr int kMeasureNames[4] = {1, 865, 866, 867};
constexpr int kAngleName = 2;

// Fetches a name from string list 128, so out must hold 256 bytes.
void Name(int number, char out[256]) { UTIL_GetIndexedC_String(128, int16_t(number), out); }

// Compares with case and takes the first of equal names. The limit of the field size keeps the
// comparison inside the record.
int FindExact(const char* name) {
    for (int32_t i = 0; i < iNbVar; i++)
        if (std::strncmp(pVar[i].name, name, sizeof pVar[i].name) == 0) return i;
    return -1;
}

uint32_t Swap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// One stored record; with `swap` clear the bytes are little-endian (the earlier format).
void DecodeRecord(const uint8_t* stored, uint8_t swap, VARIABLE& v) {
    // Works on a copy, so the caller's payload stays as it was read.
    uint8_t raw[kVariableStoredSize];
    std::memcpy(raw, stored, sizeof raw);
    if (!swap) {
        // Little-endian record: turn the two numbers around so that the big-endian reader applies.
        std::reverse(raw, raw + 4);
        std::reverse(raw + 44, raw + 48);
    }
    Variable_RecordFromBytes(raw, v);
}

// The count is read as big-endian and turned round for the earlier format: bytes 0B 00 00 00 read
// as 0x0B000000 and become 11. A damaged file can give a negative count, which the callers must
// allow for.
int32_t DecodeCount(const uint8_t* raw, uint8_t swap) {
    uint32_t v = BE_Get32(raw);
    return int32_t(swap ? v : Swap32(v));
}

// PutRecord and PutCount write big-endian, so what they produce is read back with swap set.
void PutRecord(std::vector<uint8_t>& out, const VARIABLE& v) {
    uint8_t raw[kVariableStoredSize];
    Variable_RecordToBytes(v, raw);
    out.insert(out.end(), raw, raw + sizeof raw);
}

void PutCount(std::vector<uint8_t>& out, int32_t count) {
    uint8_t raw[4];
    BE_Put32(raw, uint32_t(count));
    out.insert(out.end(), raw, raw + 4);
}

// The payload as the file holds it at its position: the count, then the records up to that count or up to the end
// of the file, whichever comes first (a damaged count never asks for more memory than the file has).
std::vector<uint8_t> ReadPayload(FILEHANDLE file, uint8_t swap) {
    std::vector<uint8_t> bytes(4);
    uint32_t got = 0;
    // An empty result makes the byte loaders fail, as they need at least the 4 bytes of the count.
    if (!ReadFile(file, bytes.data(), 4, &got) || got != 4) return {};
    const int32_t count = DecodeCount(bytes.data(), swap);
    for (int32_t i = 0; i < count; i++) {
        uint8_t raw[kVariableStoredSize];
        got = 0;
        // A partial record is left out, but the count in front keeps its stored value; the loader
        // can therefore tell that records are missing.
        if (!ReadFile(file, raw, sizeof raw, &got) || got != sizeof raw) break;
        bytes.insert(bytes.end(), raw, raw + sizeof raw);
    }
    return bytes;
}

// Stops at the terminator or at the field's end and keeps the case, so the key matches names as
// FindExact does.
std::string NameKey(const char* name) { return std::string(name, strnlen(name, sizeof(VARIABLE::name))); }

}  // namespace

// Sets the number of records, returning 1 on success and 0 on failure. The block may move, so
// pointers and references into the table must be taken again after a call.
int Variable_Resize(VARIABLE** ppVar, int32_t* piNbVar, int32_t count) {
    // The limit bounds the byte sizes that are computed below from these counts.
    if (count < 0 || count > (1 << 24)) return 0;
    // With a null table the stored count is ignored and taken as 0.
    int32_t old = *ppVar ? *piNbVar : 0;
    if (count == 0) {
        if (*ppVar && !AllocPtr2_(ppVar, old * kVariableStoredSize, 0)) return 0;
        *ppVar = nullptr;
        *piNbVar = 0;
        return 1;
    }
    // A new block is zeroed; a grown one has its new records zeroed.
    if (!AllocPtr2_(ppVar, *ppVar ? old * kVariableStoredSize : 0, count * kVariableStoredSize)) return 0;
    *piNbVar = count;
    return 1;
}

// The new record goes to the end of the table. Duplicate names are not looked for here, so callers
// check first. The name must not point into the table itself, because it is read after the resize
// that may move the block.
int Variable_Append(VARIABLE** ppVar, int32_t* piNbVar, const char* name, float value, uint8_t keep) {
    int32_t n = *ppVar ? *piNbVar : 0;
    if (!Variable_Resize(ppVar, piNbVar, n + 1)) return 0;
    VARIABLE& v = (*ppVar)[n];
    v.size = kVariableStoredSize;
    // Copies at most 39 characters; the line below makes sure of the terminator.
    std::strncpy(v.name, name ? name : "", sizeof v.name - 1);
    v.name[sizeof v.name - 1] = 0;
    v.value = value;
    v.keep = keep;
    return 1;
}

// Returns the first match without regard to case. tolower works byte by byte, so in the C locale
// only A to Z are folded and accented letters must match exactly.
int Variable_FindNoCase(const VARIABLE* table, int32_t count, const char* name) {
    if (!table || !name) return -1;
    for (int32_t i = 0; i < count; i++) {
        const char* a = table[i].name;
        const char* b = name;
        size_t k = 0;
        for (; k < sizeof table[i].name; k++) {
            if (std::tolower((unsigned char)a[k]) != std::tolower((unsigned char)b[k])) break;
            // Both names end here, since the characters at k have just been found equal.
            if (!a[k]) return i;
        }
        // A stored name that fills its field has no terminator; it matches only if the searched
        // name ends at the same length.
        if (k == sizeof table[i].name && b[k] == 0) return i;
    }
    return -1;
}

void Variable_RecordToBytes(const VARIABLE& v, uint8_t out[kVariableStoredSize]) {
    // The conversion is done on the copy in out, so the record itself keeps the processor's order.
    std::memcpy(out, &v, kVariableStoredSize);
    Variable_ConvertEndian(out, 1);
}

void Variable_RecordFromBytes(const uint8_t in[kVariableStoredSize], VARIABLE& v) {
    std::memcpy(&v, in, kVariableStoredSize);
    Variable_ConvertEndian(&v, 1);
    // Terminates a name that fills its field, so that later string functions stop inside the
    // record.
    v.name[39] = 0;
}

bool Variable_IsImmutableName(const char* name) {
    char text[256];
    // Compares with the string list and not with the table, so the answer does not depend on what
    // is loaded.
    for (int number : kImmutableNames) {
        Name(number, text);
        if (std::strcmp(text, name) == 0) return true;
    }
    return false;
}

float Variable_GetValue(const char* name) {
    int i = FindExact(name);
    // An unknown name gives -1, whereas the measure and angle getters below give 0.
    return i < 0 ? -1.0f : pVar[i].value;
}

float Variable_GetMesure() {
    char text[256];
    Name(kMeasureNames[0], text);
    int i = FindExact(text);
    return i < 0 ? 0.0f : pVar[i].value;
}

// Index 0 is the variable that Variable_GetMesure reads. An index outside 0 to 3, or a name
// missing from the table, changes nothing.
void Variable_SetMesure(float value, int which) {
    if (which < 0 || which > 3) return;
    char text[256];
    Name(kMeasureNames[which], text);
    int i = FindExact(text);
    if (i >= 0) pVar[i].value = value;
}

float Variable_GetAngle() {
    char text[256];
    Name(kAngleName, text);
    int i = FindExact(text);
    return i < 0 ? 0.0f : pVar[i].value;
}

void Variable_SetAngle(float angle) {
    char text[256];
    Name(kAngleName, text);
    int i = FindExact(text);
    if (i >= 0) pVar[i].value = angle;
}

// Merges a document's variables into the table: a known document variable gets the loaded value,
// another record is added at the end. Returns 1 when the payload held as many records as its count
// says, or when the count is 0 or less.
int Variable_NatifLoadBytes(const uint8_t* data, size_t size, uint8_t swap) {
    if (!data || size < 4) return 0;
    const int32_t count = DecodeCount(data, swap);
    if (count <= 0) return 1;
    // The count is limited to the complete records that the payload really holds, so the loop
    // below cannot run past the data.
    const size_t whole = (size - 4) / kVariableStoredSize;
    const int32_t present = uint32_t(count) <= whole ? count : int32_t(whole);
    // A document read twice without a new document in between keeps one copy of each of its variables: names are
    // found through an index of the table (the first of equal names, as a scan from the start would find it).
    int32_t used = pVar ? iNbVar : 0;
    std::unordered_map<std::string, int32_t> at;
    at.reserve(size_t(used) + size_t(present));
    // emplace leaves an existing key alone, which is what makes the first of equal names win.
    for (int32_t i = 0; i < used; i++) at.emplace(NameKey(pVar[i].name), i);
    // The table grows once for every record the payload holds, and is cut to what was added at the end.
    if (present > 0 && !Variable_Resize(&pVar, &iNbVar, used + present)) return 0;
    const uint8_t* p = data + 4;
    for (int32_t i = 0; i < present; i++, p += kVariableStoredSize) {
        VARIABLE v;
        DecodeRecord(p, swap, v);
        auto found = at.find(NameKey(v.name));
        if (found != at.end()) {
            VARIABLE& existing = pVar[found->second];
            // Only a record behind the defaults, from index 11 on, and not marked keep 1 takes the
            // loaded value. A match with a default or a kept variable falls through, and the
            // loaded record is added under the same name.
            if (existing.keep != 1 && found->second >= iNbVarImmutable + iNbVarMutable) {
                existing.value = v.value;
                continue;
            }
        }
        VARIABLE& added = pVar[used];
        // The fields are set one by one on a cleared record; size comes from the constant and not
        // from the file.
        std::memset(&added, 0, sizeof added);
        added.size = kVariableStoredSize;
        std::memcpy(added.name, v.name, sizeof added.name);
        added.name[sizeof added.name - 1] = 0;
        added.value = v.value;
        added.keep = v.keep;
        at.emplace(NameKey(added.name), used);
        used++;
    }
    // With 13 variables and 3 loaded records, one of them already known, the table grows to 16 and
    // is cut to 15 here.
    if (used != iNbVar && !Variable_Resize(&pVar, &iNbVar, used)) return 0;
    // With a short payload the result is 0, yet the records that were present have been taken in.
    return present == count ? 1 : 0;
}

// Overwrites the mutable defaults by position, not by name: record 0 goes to slot 6 and record 4
// to slot 10, each with its stored name and keep mark. When the payload ends early the result is
// 0, and the slots already written keep their new contents.
int Variable_MutableNatifLoadBytes(const uint8_t* data, size_t size, uint8_t swap) {
    if (!data || size < 4) return 0;
    const int32_t count = DecodeCount(data, swap);
    const size_t whole = (size - 4) / kVariableStoredSize;
    for (int32_t i = 0; i < count; i++) {
        if (size_t(i) >= whole) return 0;
        VARIABLE v;
        DecodeRecord(data + 4 + size_t(i) * kVariableStoredSize, swap, v);
        // The slot is also checked against iNbVar, as the table may be shorter than the two
        // default ranges.
        int32_t slot = iNbVarImmutable + i;
        // Records beyond the mutable defaults are read and skipped.
        if (i < iNbVarMutable && slot < iNbVar) pVar[slot] = v;
    }
    return 1;
}

// Appends the count and then the records with keep 0. The test is the same in both loops and must
// stay so, or the count would not match the records behind it.
void Variable_NatifSaveBytes(std::vector<uint8_t>& out) {
    int32_t n = 0;
    for (int32_t i = 0; i < iNbVar; i++)
        if (pVar[i].keep == 0) n++;
    out.reserve(out.size() + 4 + size_t(n) * kVariableStoredSize);
    PutCount(out, n);
    for (int32_t i = 0; i < iNbVar; i++)
        if (pVar[i].keep == 0) PutRecord(out, pVar[i]);
}

void Variable_MutableNatifSaveBytes(std::vector<uint8_t>& out) {
    int32_t n = iNbVarMutable;
    // Saves only defaults that exist: a table of 8 gives 2 records, and one of 4 gives none.
    if (iNbVarImmutable + n > iNbVar) n = iNbVar - iNbVarImmutable < 0 ? 0 : iNbVar - iNbVarImmutable;
    PutCount(out, n);
    for (int32_t i = 0; i < n; i++) PutRecord(out, pVar[iNbVarImmutable + i]);
}

int Variable_NatifLoadFile(FILEHANDLE file, uint8_t swap) {
    // ReadPayload reads as many records as the count asks for, used or not, so a complete payload
    // leaves the file position just behind it.
    const std::vector<uint8_t> bytes = ReadPayload(file, swap);
    return Variable_NatifLoadBytes(bytes.data(), bytes.size(), swap);
}

int Variable_MutableNatifLoadFile(FILEHANDLE file, uint8_t swap) {
    const std::vector<uint8_t> bytes = ReadPayload(file, swap);
    return Variable_MutableNatifLoadBytes(bytes.data(), bytes.size(), swap);
}


void Variable_PurgeModelVariable() {
    int32_t kept = 0;
    // The table is packed in place. kept never passes i, so no unread record is overwritten, and
    // the order is preserved; the defaults hold their positions only if each of them has keep 1.
    for (int32_t i = 0; i < iNbVar; i++)
        if (pVar[i].keep == 1) pVar[kept++] = pVar[i];
    if (kept != iNbVar) Variable_Resize(&pVar, &iNbVar, kept);
}

namespace {

// The base letter of an accented Latin letter (Unicode code point), or the code point itself.
uint32_t WithoutAccent(uint32_t u) {
    // One entry for each code point from U+00C0 to U+00FF, with "?" where the character stays as
    // it is. U+00E9 is entry 41, an "e".
    static const char kBase[] = "AAAAAA?CEEEEIIII?NOOOOO?OUUUUY??aaaaaa?ceeeeiiii?nooooo?ouuuuy?y";
    if (u >= 0xC0 && u <= 0xFF && kBase[u - 0xC0] != '?') return uint32_t(kBase[u - 0xC0]);
    return u;
}

}  // namespace

int Variable_CleanName(const char* typed, char out[40]) {
    std::string name;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(typed ? typed : ""); *p; p++) {
        unsigned char c = *p;
        // c is not 0 here, so strchr cannot match the terminator of its list.
        if (std::strchr(" ()*+,-./:;=\\", c) || c == 0xB8 || c == 0xB9) continue;
        if (c >= 0x80) {
            uint32_t u = WithoutAccent(plat::MacRomanToUnicode(c));
            int m = plat::UnicodeToMacRoman(u);
            // Without a Mac Roman equivalent the typed byte is kept.
            if (m > 0) c = (unsigned char)m;
        }
        name.push_back(char(c));
    }
    // Spaces are gone by now, so what this removes from the ends is tabs.
    size_t a = name.find_first_not_of(" \t");
    name = a == std::string::npos ? "" : name.substr(a, name.find_last_not_of(" \t") - a + 1);
    // 39 characters and the terminator fill the 40 bytes of out exactly.
    if (name.size() > 39) name.resize(39);
    std::memcpy(out, name.c_str(), name.size() + 1);
    return Variable_NameIsAcceptable(out);
}

int Variable_NameIsAcceptable(const char* cleaned) {
    if (!cleaned || !*cleaned) return 0;  // an empty name could never be typed back
    bool number = true;
    for (const char* p = cleaned; *p; p++)
        if (!((*p >= '0' && *p <= '9') || *p == ',' || *p == '.')) number = false;
    // A name made only of digits, commas and points, such as "12,5", looks like a number and is
    // refused; "2x" passes.
    if (number) return 0;
    // Only a name equal in case counts as taken here, unlike the test that Variable_SetButtons
    // makes.
    return FindExact(cleaned) < 0 ? 1 : 0;
}

std::vector<std::string> Variable_PopupTexts(int values) {
    std::vector<std::string> texts;
    for (int32_t i = 0; pVar && i < iNbVar; i++) {
        std::string text;
        if (values != 1) {
            text = pVar[i].name;
        } else {
            char format[16], number[64];
            // Builds the format from the display setting, held between 0 and 9: 3 decimals give
            // "%.3f", and 1.5 is then shown as "1.500".
            std::snprintf(format, sizeof format, "%%.%if", iNbDecimales < 0 ? 0 : iNbDecimales > 9 ? 9 : iNbDecimales);
            std::snprintf(number, sizeof number, format, double(pVar[i].value));
            text = number;
            // Values that print alike are listed once, so in this mode a place in the list is not
            // an index into pVar.
            if (std::find(texts.begin(), texts.end(), text) != texts.end()) continue;
        }
        texts.push_back(text);
    }
    return texts;
}

void Variable_FillPopupMenu(plat::Menu* menu, int values) {
    if (!menu) return;
    for (const std::string& text : Variable_PopupTexts(values)) {
        std::string item = UTIL_MacRomanToUtf8(text.c_str());
        if (item == "-") item += " ";  // a name, never a separator
        plat::AppendMenuItem(menu, item, 0);
    }
}

namespace {

std::string Trimmed(const char* text) {
    std::string t = text ? text : "";
    size_t a = t.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return t.substr(a, t.find_last_not_of(" \t") - a + 1);
}

}  // namespace

// Decides from the typed name and the selected row which controls may be used. With the default
// ranges row 3 allows no change, row 8 a new value only, and row 12 also a new name, another keep
// mark and removal.
VARBUTTONS Variable_SetButtons(const char* nameField, int selection) {
    VARBUTTONS b{false, false, false, true, true};
    std::string name = Trimmed(nameField);
    // Cut to the length a record can store, so the comparison sees the name as it would be kept.
    if (name.size() > 39) name.resize(39);
    int same = name.empty() ? -1 : Variable_FindNoCase(pVar, iNbVar, name.c_str());
    b.add = !name.empty() && same < 0;
    bool canModify = !name.empty();
    // A name that belongs to another row blocks modifying and removing, since it would be unclear
    // which of the two is meant.
    if (selection < 0 || selection >= iNbVar || (same >= 0 && same != selection)) {
        b.modify = b.remove = false;
        return b;
    }
    if (selection < iNbVarImmutable) {
        b.modify = b.remove = b.nameField = b.documentRadio = false;
    } else if (selection < iNbVarImmutable + iNbVarMutable) {
        b.modify = canModify;
        b.remove = b.nameField = b.documentRadio = false;
    } else {
        b.modify = canModify;
        b.remove = true;
    }
    return b;
}

// Returns 1 when the variable was added, 2 when it was added and the evaluator returned 2, 0 when
// the name is refused, and -1 when the value cannot be evaluated or the table cannot grow.
int Variable_DialogAdd(const char* typedName, const char* valueText, uint8_t keep, double* value) {
    char name[40];
    // The name is checked before the evaluation, which can itself assign variables; a refused name
    // therefore leaves the table unchanged.
    if (!Variable_CleanName(typedName, name)) return 0;
    double v = 0;
    int r = Imperial_Evaluate(valueText, &pVar, &iNbVar, &v, iWorldUnitCode, bMetricDisplay);
    if (value) *value = v;
    if (r == 0) return -1;
    if (!Variable_NameIsAcceptable(name)) return 0;  // the value's own assignment took the name
    if (!Variable_Append(&pVar, &iNbVar, name, float(v), keep ? 1 : 0)) return -1;
    return r == 2 ? 2 : 1;
}

// Uses the same results as Variable_DialogAdd. A selection of -1 is below the first range and is
// refused along with the immutable rows.
int Variable_DialogModify(int selection, const char* typedName, const char* valueText, uint8_t keep,
                          double* value) {
    if (selection < iNbVarImmutable || selection >= iNbVar) return 0;
    std::string name = Trimmed(typedName);
    if (name.size() > 39) name.resize(39);
    bool fixedName = selection < iNbVarImmutable + iNbVarMutable;  // the mutable defaults keep their names
    if (!fixedName) {
        int same = Variable_FindNoCase(pVar, iNbVar, name.c_str());
        if (name.empty() || (same >= 0 && same != selection)) return 0;
    }
    double v = 0;
    int r = Imperial_Evaluate(valueText, &pVar, &iNbVar, &v, iWorldUnitCode, bMetricDisplay);
    if (value) *value = v;
    if (r == 0) return -1;
    // The reference is taken only after the evaluation, which receives the table's address and may
    // move it.
    VARIABLE& rec = pVar[selection];
    if (!fixedName) {
        // Clearing the field first leaves the terminator in place, because the name has at most 39
        // characters.
        std::memset(rec.name, 0, sizeof rec.name);
        std::memcpy(rec.name, name.data(), name.size());
        rec.keep = keep ? 1 : 0;
    }
    rec.value = float(v);
    return r == 2 ? 2 : 1;
}

int Variable_DialogDelete(int selection) {
    // Neither range of defaults can be deleted, so the rows in front keep their positions.
    if (selection < iNbVarImmutable + iNbVarMutable || selection >= iNbVar) return 0;
    // The ranges overlap, hence memmove. With 14 variables and row 12 selected, one record moves
    // down; for the last row the length is 0.
    std::memmove(pVar + selection, pVar + selection + 1, size_t(iNbVar - selection - 1) * sizeof(VARIABLE));
    if (!Variable_Resize(&pVar, &iNbVar, iNbVar - 1)) {
        Error("Variables", 482);
        return 0;
    }
    return 1;
}

// ---- The dialog window.

namespace {

// State of one run of the dialog. It lives on the stack of Variable_DialogMain, and the event
// handler and the timer get its address, so both must be removed before that function returns.
struct VarDialog {
    plat::Window* window = nullptr;
    plat::Control *list = nullptr, *name = nullptr, *value = nullptr, *keepRadio = nullptr, *docRadio = nullptr,
                  *add = nullptr, *modify = nullptr, *remove = nullptr;
    // The whole table as it was at the start, put back on Cancel.
    std::vector<VARIABLE> saved;
    // The selected row, which is also the index into pVar; -1 for none.
    int selection = -1;
    std::string lastName;  // the name field as the buttons last saw it
};

std::string Utf8(const char* macRoman) { return UTIL_MacRomanToUtf8(macRoman); }
// The table holds Mac Roman and the controls hold UTF-8, so text is converted in each direction.
std::string MacRoman(plat::Control* c) { return UTIL_Utf8ToMacRoman(plat::GetControlText(c)); }

void UpdateButtons(VarDialog& d) {
    // Remembered so that PollDialog reacts only to a later change of the field.
    d.lastName = plat::GetControlText(d.name);
    VARBUTTONS b = Variable_SetButtons(MacRoman(d.name).c_str(), d.selection);
    plat::EnableControl(d.add, b.add);
    plat::EnableControl(d.modify, b.modify);
    plat::EnableControl(d.remove, b.remove);
    plat::EnableControl(d.name, b.nameField);
    plat::EnableControl(d.docRadio, b.documentRadio);
}

void FillList(VarDialog& d) {
    while (plat::ListRowCount(d.list) > 0) plat::ListDeleteRow(d.list, 0);
    for (int32_t i = 0; i < iNbVar; i++) plat::ListInsertRow(d.list, -1, {Utf8(pVar[i].name)});
    // After the last of 14 rows is deleted, selection 13 becomes 12.
    if (d.selection >= iNbVar) d.selection = iNbVar - 1;
    if (d.selection >= 0) plat::ListSetRowSelected(d.list, d.selection, true);
}

void ShowSelection(VarDialog& d) {
    if (d.selection < 0 || d.selection >= iNbVar) {
        // An index outside the table is brought back to -1, the value the other methods expect for
        // no selection.
        d.selection = -1;
        plat::SetControlText(d.name, "");
        plat::SetControlText(d.value, "");
    } else {
        const VARIABLE& v = pVar[d.selection];
        plat::SetControlText(d.name, Utf8(v.name));
        plat::SetControlText(d.value, Utf8(FloatToString(v.value, 0, iNbDecimales)));
        plat::SetControlValue(d.keepRadio, v.keep ? 1 : 0);
        plat::SetControlValue(d.docRadio, v.keep ? 0 : 1);
    }
    // The name field was just rewritten, so the buttons and lastName must follow.
    UpdateButtons(d);
}

void Refuse(VarDialog& d) {
    Sound(1);
    UTIL_ShakeWindow(d.window);
}

// A variable's name is read by the expressions, which know the Western letters only: a name with other letters is
// refused with its reason rather than kept with "?" in their place.
bool WesternName(VarDialog& d) {
    const std::string typed = plat::GetControlText(d.name);
    std::string western;
    if (plat::Utf8ToMacRoman(typed, western)) return true;
    Sound(1);
    MessageBoxText(d.window,
                   "The name \u201c" + typed + "\u201d cannot be used: a variable's name is written in Western letters, "
                   "digits and signs, which the expressions that use it read.",
                   "Variables", MB_ONEBUTTON);
    return false;
}

void ShowValue(VarDialog& d, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    plat::SetControlText(d.value, text);
}

// The list and the name field do not announce their changes: the dialog follows them a few times a second.
void PollDialog(plat::TimerRef, void* user) {
    VarDialog& d = *static_cast<VarDialog*>(user);
    std::vector<int> rows = plat::ListSelectedRows(d.list);
    int selection = rows.empty() ? -1 : rows[0];
    // The fields are refilled only when the selection changes; doing it on each tick would
    // overwrite what the user is typing.
    if (selection != d.selection) {
        d.selection = selection;
        ShowSelection(d);
    } else if (plat::GetControlText(d.name) != d.lastName) {
        UpdateButtons(d);
    }
}

plat::OSStatus OnDialogEvent(plat::HandlerCall* next, plat::Event& event, void* user) {
    VarDialog& d = *static_cast<VarDialog*>(user);
    if (event.eventClass() == plat::kEventClassKeyboard) {
        // The key is passed on first so that the name field already holds the new character when
        // the buttons are worked out.
        plat::OSStatus r = plat::CallNextEventHandler(next, event);
        UpdateButtons(d);
        return r;
    }
    if (event.eventClass() != plat::kEventClassControl || event.eventKind() != plat::kEventControlHit)
        return plat::CallNextEventHandler(next, event);
    uint32_t sig = event.value<uint32_t>(plat::kParamControlSignature, 0);
    // Read before the branches, because adding and modifying both pass it on.
    uint8_t keep = plat::GetControlValue(d.keepRadio) ? 1 : 0;
    double value = 0;
    if (sig == plat::FourCC("OK__")) {
        plat::QuitModalLoop(d.window, 1);
    } else if (sig == plat::FourCC("Canc")) {
        plat::QuitModalLoop(d.window, 2);
    } else if (sig == plat::FourCC("VLST")) {
        std::vector<int> rows = plat::ListSelectedRows(d.list);
        d.selection = rows.empty() ? -1 : rows[0];
        ShowSelection(d);
    } else if (sig == plat::FourCC("VKEP") || sig == plat::FourCC("VDOC")) {
        bool kept = sig == plat::FourCC("VKEP");
        // The two radio buttons are switched here by hand, so that exactly one is on.
        plat::SetControlValue(d.keepRadio, kept ? 1 : 0);
        plat::SetControlValue(d.docRadio, kept ? 0 : 1);
    } else if ((sig == plat::FourCC("VADD") || sig == plat::FourCC("VMOD")) && !WesternName(d)) {
        UpdateButtons(d);
    } else if (sig == plat::FourCC("VADD")) {
        // 0 refuses the name with a sound and a blinking field. With -1 the typed text stays and
        // only the buttons are refreshed.
        int r = Variable_DialogAdd(MacRoman(d.name).c_str(), MacRoman(d.value).c_str(), keep, &value);
        if (r == 0) {
            Refuse(d);
            UTIL_BlinkField(d.window, d.name, 5);
        } else if (r > 0) {
            ShowValue(d, value);
            // The new record is the last one; the selection is set before FillList, which
            // highlights it.
            d.selection = iNbVar - 1;
            FillList(d);
        }
        UpdateButtons(d);
    } else if (sig == plat::FourCC("VMOD")) {
        int r = Variable_DialogModify(d.selection, MacRoman(d.name).c_str(), MacRoman(d.value).c_str(), keep, &value);
        if (r == 0) Refuse(d);
        if (r > 0) {
            ShowValue(d, value);
            // The list is rebuilt because the name may have changed and an assignment in the value
            // may have added variables.
            FillList(d);
        }
        UpdateButtons(d);
    } else if (sig == plat::FourCC("VDEL")) {
        if (Variable_DialogDelete(d.selection)) {
            // FillList brings the selection back into range, and ShowSelection then loads the row
            // that took the deleted one's place.
            FillList(d);
            ShowSelection(d);
        }
    } else {
        return plat::CallNextEventHandler(next, event);
    }
    return plat::noErr;
}

}  // namespace

// Edits the live table directly and undoes it from the saved copy unless the dialog ends with 1.
// The return value is 0 in each case.
int Variable_DialogMain() {
    VarDialog d;
    d.window = plat::CreateWindowFromInterface("VRKNib_Variables", "Variables");
    if (!d.window) {
        plat::LogError("The variables dialog is missing from the interface files.");
        Sound(1);
        return 0;
    }
    auto find = [&](const char* sig) { return plat::FindControl(d.window, plat::FourCCFromText(sig), 0); };
    d.list = find("VLST");
    d.name = find("VNAM");
    d.value = find("VVAL");
    d.keepRadio = find("VKEP");
    d.docRadio = find("VDOC");
    d.add = find("VADD");
    d.modify = find("VMOD");
    d.remove = find("VDEL");
    // The code behind this point uses all eight controls without testing them again.
    if (!d.list || !d.name || !d.value || !d.keepRadio || !d.docRadio || !d.add || !d.modify || !d.remove) {
        plat::LogError("The variables dialog lacks some of its controls.");
        plat::DisposeWindow(d.window);
        Sound(1);
        return 0;
    }
    // Taken before the dialog can change anything; a null table gives an empty copy.
    d.saved.assign(pVar, pVar + (pVar ? iNbVar : 0));
    d.selection = iNbVar > 0 ? 0 : -1;
    FillList(d);
    ShowSelection(d);
    // Comes after ShowSelection, which sets the radios from the selected record, so the dialog
    // opens with the document choice on.
    plat::SetControlValue(d.keepRadio, 0);
    plat::SetControlValue(d.docRadio, 1);
    plat::HandlerRef handler = plat::InstallEventHandler(
        plat::GetWindowEventTarget(d.window),
        {{plat::kEventClassControl, plat::kEventControlHit}, {plat::kEventClassKeyboard, plat::kEventRawKeyDown}},
        OnDialogEvent, &d);
    plat::TimerRef poll = plat::InstallTimer(0.1, 0.1, PollDialog, &d);
    plat::ShowWindow(d.window);
    int result = plat::RunModalLoop(d.window);
    // Both callbacks use d and its controls, so they go before the window is disposed of.
    plat::RemoveTimer(poll);
    plat::RemoveEventHandler(handler);
    plat::HideWindow(d.window);
    plat::DisposeWindow(d.window);
    // OK marks the document as needing a save even if nothing was edited.
    if (result == 1) File_FileNeedSave(1);
    if (result != 1) {
        // Cancel: the table as it was when the dialog opened, assignments typed in its fields included.
        int32_t n = int32_t(d.saved.size());
        // Resizing to 0 leaves pVar null, so the copy is made only when there are records to put
        // back.
        if (Variable_Resize(&pVar, &iNbVar, n) && n > 0) std::memcpy(pVar, d.saved.data(), size_t(n) * sizeof(VARIABLE));
    }
    return 0;
}
