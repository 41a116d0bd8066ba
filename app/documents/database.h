// Byte order of key/value data bases (the object data base and the data bases of dimensions and view robots).
//
// A data base is one block: a 16-bit entry count, then that many entries, each a 32-bit entry size (header, name
// and data, a directory's children included), a 16-bit type, a NUL-terminated name and the data. Directories
// (type 0) hold a nested data base in their data. Walkers check every size against the entry and the block.
#pragma once

#include <cstdint>

// Converts the data of a raw-byte entry (type 102) by its name; answers 1 when it handled the entry.
using DBRAWHOOK = int (*)(const char* name, uint8_t* data, uint32_t size, int direction);

// Walks the data base that starts at `position` of the block and converts it. Answers the position where the walk
// ended: equal to `blockSize` for a sound block whose walk started at 0; smaller when an entry did not fit.
uint32_t DataBase_Convert(void* block, uint32_t blockSize, uint32_t position, int direction, DBRAWHOOK hook);

// Stored to memory order. Answers 1 when the walk ends exactly at the block's size, 0 when the data base looks
// corrupted: it is still converted as far as its entries go, and the warning is shown over the drawing window
// ("Layer %s : Object %s" with the names when both are given, else the function's name).
int ObjectDataBase_ConvertBig2LittleIndian(void* block, uint32_t blockSize, uint32_t position,
                                           const char* layerName = nullptr, const char* objectName = nullptr);
// Memory to stored order; no check of the end.
void ObjectDataBase_ConvertLittle2BigIndian(void* block, uint32_t blockSize, uint32_t position);

// The warning shown when a data base looks corrupted.
extern const char* const kDataBaseCorruptedTitle;  // "Warning:  DataBase looks corrupted"
// Shows that warning over the drawing window with `text` (Mac Roman).
void DataBase_WarnCorrupted(const char* text);
// While one lives (a document being read), only the first warning is shown: the others go to the log, so that a
// damaged document of many objects asks for one answer, not one per object.
struct DATABASEWARNINGSCOPE {
  DATABASEWARNINGSCOPE();
  ~DATABASEWARNINGSCOPE();
  DATABASEWARNINGSCOPE(const DATABASEWARNINGSCOPE&) = delete;
  DATABASEWARNINGSCOPE& operator=(const DATABASEWARNINGSCOPE&) = delete;
};
