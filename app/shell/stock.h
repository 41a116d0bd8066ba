// The bundle's command and button stock: the command table FuncList with its classes, and the stock of toolbar
// buttons with theirs. The four files are raw arrays of fixed-size records in the processor's own little-endian
// order, without header; each must hold exactly its fixed count of records.
#pragma once

#include <cstdint>
#include <string>

#pragma pack(push, 4)
// One command of the table (200 bytes, as stored).
struct FUNC {
    int32_t iId;              // command identifier, 300 upward, unique
    int32_t iClass;           // index of its FUNCCLASS; 100: never bound to a key
    char szName[60];
    char szHelp[60];          // status-bar help and tooltip
    int32_t iPermission[13];  // while mode flag bFlag[i] is 1 the command is refused unless word i is not 0
    int32_t iKey;             // default key character (0 none)
    int32_t iShift, iControl, iOption, iCommand;  // default modifiers (low bit)
};
static_assert(sizeof(FUNC) == 200);
struct FUNCCLASS {
    char szName[30];
};
static_assert(sizeof(FUNCCLASS) == 30);
struct BUTTONCLASS {
    char szName[30];
};
static_assert(sizeof(BUTTONCLASS) == 30);
#pragma pack(pop)

constexpr int kNbFunc = 569, kNbFuncClass = 27, kNbButtonClass = 30, kNbButton = 426;
constexpr int kTBButtonSize = 60;

extern FUNC* pFunc;
extern int32_t iNbFunc;
extern FUNCCLASS* pFuncClass;
extern int32_t iNbFuncClass;
extern BUTTONCLASS* pButtonClass;
extern int32_t iNbButtonClass;
extern uint8_t* pButton;  // iNbButton stock toolbar buttons of 60 bytes each
extern int32_t iNbButton;
extern FUNC** ppFuncById;  // iFuncIdMax + 1 entries; null where no record carries the identifier
extern int32_t iFuncIdMax;

// Reads the four tables from the bundle. False when a file is missing, unreadable or not exactly its size, or when
// FuncList holds a duplicate identifier; the reason is in Init_StockError().
bool Init_LoadStock();
// The same from another folder (the bundle's resources folder by default).
bool Init_LoadStockFrom(const std::string& folder);
const std::string& Init_StockError();
// Frees the tables (a later load starts afresh).
void Init_FreeStock();

// The record of a command identifier, null when none.
const FUNC* Func_ById(int32_t id);
// The index of the command's record in pFunc, -1 when none.
int Func_IndexOf(int32_t id);
