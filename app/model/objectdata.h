// The object data store: a typed key/value tree held in one sized heap block, attached to objects,
// dimensions, view robots and backbones.
//
// Block layout: an int16 count of top-level entries, then the entries back to back. An entry (DBFIELD) is
// an int32 size of the whole entry, an int16 type, a NUL-terminated name without "/", then the data.
// A directory (type 0) holds as data its own int16 count followed by its entries. Keys are paths of names
// joined by "/" ("UUID/uuid", "IDIFC/Type"); the empty key is the root.
#pragma once

#include <cstdint>
#include <string>

struct OBJECTDATABASE;  // opaque: the bytes of the block described above

enum {
    DBTYPE_DIRECTORY = 0,
    DBTYPE_BYTE = 1,
    DBTYPE_INT16 = 2,
    DBTYPE_INT32 = 3,
    DBTYPE_FLOAT = 4,
    DBTYPE_DOUBLE = 5,
    DBTYPE_2FLOATS = 6,
    DBTYPE_3FLOATS = 7,
    DBTYPE_2DOUBLES = 8,
    DBTYPE_3DOUBLES = 9,
    DBTYPE_RAW = 10,
    DBTYPE_UUID = 11,
    DBTYPE_DATE = 12,
    DBTYPE_STRING = 100,
    DBTYPE_PSTRING = 101,
    DBTYPE_BINARY = 102,
};

// Result codes of the editing and look-up operations.
enum {
    DB_OK = 0,
    DB_BADKEY = 1,      // null key, empty key where one is needed, or a path name that is no directory
    DB_EXISTS = 2,      // create: the key exists
    DB_NOTFOUND = 3,    // look-up: the last name is not found
    DB_NODELETE = 4,    // delete: the key is not found
    DB_NOSTORE = 5,     // look-up: no store, or the root of an empty store
    DB_NOMEMORY = -1,
};

enum { DBEDIT_CREATE = 0, DBEDIT_WRITE = 1, DBEDIT_DELETE = 255 };

// Data lengths of the fixed types 0 to 12 (a directory's own count for type 0).
extern const int32_t taille_elements[13];

int ObjectDataBase_CreateField(OBJECTDATABASE** store, const char* key, int16_t type, const void* data,
                               int32_t length);
int ObjectDataBase_WriteFieldData(OBJECTDATABASE** store, const char* key, int16_t type, const void* data,
                                  int32_t length);
int ObjectDataBase_DeleteField(OBJECTDATABASE** store, const char* key, int16_t type);
int ObjectDataBase_EditField(OBJECTDATABASE** store, const char* key, int16_t type, const void* data,
                             int32_t length, int mode, void* unused);
int ObjectDataBase_InsertField(OBJECTDATABASE** store, const char* key, int16_t type, const void* data,
                               int32_t dataLength, int32_t change, void* unused);

// Looks a key up. type gets 1 first; on success type, data (a pointer into the store, valid until the store
// changes) and length are set. For a directory (type 0) a new heap array of name pointers is stored in
// *names (the caller frees it); with copy set, *copyOut receives a new heap block holding the whole entry.
// Any out pointer may be null.
int ObjectDataBase_GetFieldData(OBJECTDATABASE** store, const char* key, int16_t* type, void** data,
                                int32_t* length, char*** names, int copy, void** copyOut);

int ObjectDataBase_GetBlockCount(const OBJECTDATABASE* store);
// 2 plus the sizes of the top-level entries; 5 for a null store.
int ObjectDataBase_GetDataBaseBlockSize(const OBJECTDATABASE* store);
int ObjectDataBase_GetDataBaseSize(const OBJECTDATABASE* store);

// Structural check of a block, in memory order or (bigEndian) in its stored big-endian order, made before
// the documents' converter swaps a block read from outside: 1 when every entry fits its level, every name ends inside
// its entry and every fixed-size field has its exact length; 0 otherwise. Trailing bytes after the last
// top-level entry are tolerated. Does not show anything.
int ObjectDataBase_IsSound(const void* block, int32_t blockSize, int bigEndian);

// Consistency check: 1 when the store is null or sound, 0 when it is damaged. With warn set, entries that do
// not end at the end of the block show a warning naming the layer and object (either may be null).
struct LAYER;
struct OBJECT;
int ObjectDataBase_VerifyDataBase(const OBJECTDATABASE* store, const LAYER* layer, const OBJECT* object, int warn);
int ObjectDataBase_CheckInternalBlocks(const OBJECTDATABASE* store, const LAYER* layer, const OBJECT* object,
                                       int offset, int depth, int warn);

// Text dumps appended to a growing heap block (its recorded size is its length, no terminating NUL); lines end
// with a carriage return.
int ObjectDataBase_DumpToBlock(char** text, const OBJECTDATABASE* store, int offset, int depth, int indent);
int ObjectDataBase_DumpDirectoryToBlock(char** text, const char* directory, const OBJECTDATABASE* store, int offset,
                                        int depth, int indent, int* found);
// The dump of an object's store and of its descendants', each under a heading that names the object and its layer,
// appended to a text in UTF-8 (a layer's name is shown as written).
void ObjectDataBase_DumpHierarchy(std::string& text, const LAYER* layer, const OBJECT* object, int depth);
// Puts that dump of the object and its descendants on the clipboard as text and answers it (UTF-8).
std::string ObjectDataBase_PutToClipBoard(const LAYER* layer, const OBJECT* object);
