// The accelerator table: each command's key binding, gesture and spoken phrase, parallel to the command table;
// its stored form (accelerator files "VRAC" and the stream inside environment files), the text list, and the
// matching of key presses against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/menus.h"
#include "windowing/window.h"

// A drawn gesture: n points (vertical, horizontal) and the n - 1 Freeman codes between them; owned arrays.
struct STROKE {
    int32_t iNbPoint = 0;
    int16_t* pPoints = nullptr;  // 2 x n values
    int32_t* pFreeman = nullptr; // n - 1 codes, 0 to 7
};

constexpr uint32_t ACC_SHIFT = 1, ACC_CONTROL = 2, ACC_OPTION = 4, ACC_COMMAND = 8;
// Kept with the modifiers: the user took the command's key away in the keyboard dialog, so a default key the command
// was given after the table was saved stays off.
constexpr uint32_t ACC_CLEARED = 0x100;

struct ACCELERATOR {
    int32_t iKeyCap = 0;       // the key's character without modifiers, upper-cased, as a signed byte; 0 none
    int32_t iVirtualKey = -1;  // -1 none
    uint32_t uFlags = 0;       // ACC_... in bits 0 to 3; the other bits are kept as read
    STROKE stroke;
    char szVoice[52] = {};
};

extern ACCELERATOR* pAccel;  // iNbFunc records, at the index of their FUNC

// Builds the table from the command table's default keys (no virtual key, no gesture, no phrase).
bool Accelerator_InitTable();
void Accelerator_FreeTable();

// The table stream (big-endian): appended to out.
bool Accelerator_SaveTable(std::vector<uint8_t>& out);
// Reads one stream at *pos of the bytes and moves *pos after it. The whole stream is checked against the bytes
// before anything is applied: a count or size that the bytes cannot hold refuses it, changes nothing and says why
// in *error. Entries of commands this program does not have are skipped; commands the stream does not name keep
// their bindings.
bool Accelerator_LoadTable(const uint8_t* data, size_t size, size_t* pos, std::string* error);
// Checks one stream at pos without applying it: *end is the position after it.
bool Accelerator_CheckTable(const uint8_t* data, size_t size, size_t pos, size_t* end, std::string* error);

// Accelerator files: "VRAC", the writer's major and minor version, then the stream.
bool Accelerator_WriteFile(const std::string& path);
// A damaged file is refused with a message and changes nothing.
bool Accelerator_ReadFile(const std::string& path);
// The text list of the bindings, class by class (tab-separated, CR LF).
bool Accelerator_ListTable(const std::string& path);
std::string Accelerator_ListText();

// The ACC_... bits of an event's modifiers (command 0x100, shift 0x200, option 0x800, control 0x1000).
uint32_t Accelerator_ModifiersToFlags(uint32_t modifiers);
// The key cap of a character typed without modifiers.
int32_t Accelerator_KeyCapOf(uint32_t character);
// The index of the command the key press triggers, -1 for none. modifiers are the event's (command 0x100, shift
// 0x200, option 0x800, control 0x1000). *noModifiers tells whether that binding has none of the four.
int Accelerator_IsAnAccelerator(int32_t virtualKey, int32_t keyCap, uint32_t modifiers, bool* noModifiers);
// The command whose single-key binding (no command, control or option) is held down now; -1 for none.
int32_t Accelerator_GetKeyIsACommand();
// The binding in words: modifier names, then the key.
std::string Accelerator_KeyToWords(const ACCELERATOR& a);

// The first menu item of the menu bar that carries the command of that id: false when the command has no menu code
// or no item carries it.
bool Accelerator_FindMenuItem(int32_t id, plat::Menu** menu, int* item);
// Menus group alternate items that share one key and differ only in control or option, so a command shown in such
// a group must not be bound with control or option. True when the binding breaks that rule: the accelerator
// dialog's information text says so and it beeps; when not only checking (the binding is already assigned) a
// warning is shown as well and the dialog's key field is emptied. The binding itself stays. A command that has a
// menu code but no item beeps and passes.
bool Accelerator_BreaksTheDynamicMenuRule(HWND dialog, const ACCELERATOR& binding, int index, bool onlyChecking);
