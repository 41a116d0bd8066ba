// Operators: the people who work on this installation. The list lives in a compressed file of the support folder;
// the operators window chooses the current one, and adding, renaming and deleting operators needs the administrator
// lock opened first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windowing/window.h"

struct OPERATORNAME {
    char name[40];  // NUL-terminated, at most 39 bytes: UTF-8, or Mac Roman in older files
};

// The operators file as stored (the list's length, 32-bit little-endian, then the list compressed with zlib) and
// back. Decoding answers false (with the zlib code in *zlibError, 0 for a malformed file) when the bytes do not hold
// a list of whole names of the announced length.
std::vector<uint8_t> OPERATORS_Encode(const std::vector<OPERATORNAME>& list, int* zlibError);
bool OPERATORS_Decode(const std::vector<uint8_t>& file, std::vector<OPERATORNAME>* list, int* zlibError);

// The file of the support folder named by the bundle's "Operators" key ("" without one).
std::string OPERATORS_FilePath();
bool OPERATORS_GetOperatorList(std::vector<OPERATORNAME>* list);  // false: missing, empty or unreadable
bool OPERATORS_SaveOperatorList(const std::vector<OPERATORNAME>& list);

// A value of the installation's management settings ("AdministratorPW", "DefaultUser"); false when missing.
bool OPERATORS_GetManagementKey(const char* key, std::string* valueUtf8);
// Whether the typed text is the administrator password of the management settings.
bool OPERATORS_PasswordOpensLock(const std::string& typedUtf8);

// The name as stored, as written (UTF-8; the records of older files hold Mac Roman, read by plat::StoredNameToUtf8):
// blanks before and after removed, cut to 39 bytes between two characters.
OPERATORNAME OPERATORS_Name(const std::string& written);

// The operators window; returns when it closes.
void OPERATORS_DialogMain(int centre, HWND parent);
// At start-up: the window when the installation has more than one operator to choose from.
void OPERATORS_OnStart();
void Command_InstallOperatorHandlers();  // 1164
