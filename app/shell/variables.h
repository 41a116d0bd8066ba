// Named numbers: the user's variables, the document's variables and the program's own measurement variables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "windowing/files.h"

// One named number. The in-memory record has the stored layout (52 bytes, no pointers); the document chunks
// store it big-endian through Variable_RecordToBytes / Variable_RecordFromBytes.
struct VARIABLE {
    int32_t size;      // 52 for records made at run time, 0 for the built-in defaults
    char name[40];     // zero-terminated
    float value;       // in the model unit for lengths
    uint8_t keep;      // 1: outlives documents (stored in the preferences); 0: belongs to the document
    uint8_t pad[3];
};
static_assert(sizeof(VARIABLE) == 52, "VARIABLE is stored as 52 bytes");

constexpr int kVariableStoredSize = 52;

extern VARIABLE* pVar;           // heap block of iNbVar records
extern int32_t iNbVar;
extern int32_t iNbVarImmutable;  // 6: measured distance, measures 1 to 3, measured angle, LS 652
extern int32_t iNbVarMutable;    // 5: the mutable defaults that follow the immutable ones

// Table growth (every change in the size of a variable table goes through these, on any table).
// Appends one record (size 52, the name cut to 39 characters, the value and keep flag); 1 on success.
int Variable_Append(VARIABLE** ppVar, int32_t* piNbVar, const char* name, float value, uint8_t keep);
// Sets the number of records, zeroing the new ones; 0 frees the table. 1 on success.
int Variable_Resize(VARIABLE** ppVar, int32_t* piNbVar, int32_t count);
// Index of the first variable whose name equals `name` without regard to ASCII case, -1 when none.
int Variable_FindNoCase(const VARIABLE* table, int32_t count, const char* name);

// Stored form: size (int32), name (40 bytes), value (float32), keep flag, 3 pad bytes; integers and floats
// big-endian. The name is always terminated within its 40 bytes on reading.
void Variable_RecordToBytes(const VARIABLE& v, uint8_t out[kVariableStoredSize]);
void Variable_RecordFromBytes(const uint8_t in[kVariableStoredSize], VARIABLE& v);

float Variable_GetValue(const char* name);  // exact, case-sensitive; -1 when absent
float Variable_GetMesure();
void Variable_SetMesure(float value, int which);  // 0 distance, 1 to 3 measures 1 to 3
float Variable_GetAngle();
void Variable_SetAngle(float angle);

// Document chunks: "VARS" (the document's variables) and "VARD" (the values of the mutable defaults).
// Readers read at the file position; `swap` 1 for big-endian files. 1 when every record was read.
int Variable_NatifLoadFile(FILEHANDLE file, uint8_t swap);
// The same over a payload in memory (the count, then the records); a count past the payload's records reads what
// is there and answers 0. Near-linear in the records and the table.
int Variable_NatifLoadBytes(const uint8_t* data, size_t size, uint8_t swap);
int Variable_MutableNatifLoadBytes(const uint8_t* data, size_t size, uint8_t swap);
// The payloads appended to `out` (big-endian).
void Variable_NatifSaveBytes(std::vector<uint8_t>& out);
void Variable_MutableNatifSaveBytes(std::vector<uint8_t>& out);
int Variable_MutableNatifLoadFile(FILEHANDLE file, uint8_t swap);
// Removes every variable whose keep flag is not 1 (a new document).
void Variable_PurgeModelVariable();

// The texts of the variables' popup menu: every name in table order, or, with `values` 1, every value with
// iNbDecimales decimals, each text once.
std::vector<std::string> Variable_PopupTexts(int values);
namespace plat { struct Menu; }
// Appends those texts to a menu as items without a command; nothing when the table is empty.
void Variable_FillPopupMenu(plat::Menu* menu, int values);

// True when `name` is one of the six immutable names.
bool Variable_IsImmutableName(const char* name);

// The variables dialog's name clean-up: accents removed, blanks and the operator characters dropped, trimmed,
// at most 39 characters. Answers 1 when the cleaned name may be added (not empty, not a number, not the name of
// an existing variable).
int Variable_CleanName(const char* typed, char out[40]);
int Variable_NameIsAcceptable(const char* cleaned);

// ---- The variables dialog (command 390).
// What the dialog enables, from the name field and the selected row (-1 none).
struct VARBUTTONS {
    bool add, modify, remove, nameField, documentRadio;
};
VARBUTTONS Variable_SetButtons(const char* nameField, int selection);
// Add: the cleaned name and the evaluated value field as a new variable (keep 1: stored with the settings).
// Answers 0 for a refused name (the dialog shakes and blinks the name field), -1 when the value does not
// evaluate (nothing changes), 1 when added, 2 when added and the value's own assignment created a variable too.
// *value receives the evaluated value.
int Variable_DialogAdd(const char* typedName, const char* valueText, uint8_t keep, double* value);
// Modify the selected variable: the same answers; immutable variables are never modified.
int Variable_DialogModify(int selection, const char* typedName, const char* valueText, uint8_t keep,
                          double* value);
// Delete the selected variable (only the user's); 1 on success.
int Variable_DialogDelete(int selection);
// The modal dialog over the interface file "VRKNib_Variables"; always 0.
int Variable_DialogMain();
