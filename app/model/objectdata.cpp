/*
 * Keeps named, typed values in one packed memory block, edits and reads them by slash-separated
 * keys, checks the block and prints it as text. A level is a 16-bit count followed by its entries;
 * an entry is the 32-bit size of the whole entry, a 16-bit type, a zero-ended name and the data,
 * and a directory's data is itself a level. ObjectDataBase_EditField works out an entry's new size
 * and ObjectDataBase_InsertField resizes the block and corrects the enclosing directories. An edit
 * can move the block or shift its bytes, so pointers got by a look-up hold only until the next
 * edit.
 */
#include "model/objectdata.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "model/bloc.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "platform/text.h"
#include "windowing/clipboard.h"
#include "windowing/msgbox.h"
#include "drawing/drawwin.h"

// Data size in bytes, indexed by type codes 0 to 12. The checks compare an entry with it only for
// codes 1 to 9 and the UUID and date types.
const int32_t taille_elements[13] = {2, 1, 2, 4, 4, 8, 8, 12, 16, 24, 777, 16, 8};

// Stands in a name list when a directory has no entry, so that a list has at least one string. It
// is static and must not be freed.
static const char kNoDataField[] = "!! No Data Field !!";
// Bounds the recursion of the checks and dumps, since a nested directory costs a stack frame per
// level.
static constexpr int kMaxDepth = 1024;

static uint8_t* Bytes(OBJECTDATABASE* s) { return reinterpret_cast<uint8_t*>(s); }
static const uint8_t* Bytes(const OBJECTDATABASE* s) { return reinterpret_cast<const uint8_t*>(s); }

// Entries are packed with no padding, so a number can start at an odd address; copying its bytes
// avoids an unaligned access.
static int16_t Rd16(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
static int32_t Rd32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
static void Wr16(uint8_t* p, int16_t v) { std::memcpy(p, &v, 2); }
static void Wr32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

static int16_t RdBE16(const uint8_t* p) { return static_cast<int16_t>((p[0] << 8) | p[1]); }
// The bytes are widened to unsigned first: shifting a top byte of 0x80 or more in a signed int
// would run into the sign bit.
static int32_t RdBE32(const uint8_t* p)
{
    return static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
                                (static_cast<uint32_t>(p[2]) << 8) | p[3]);
}

// Length of the name of the entry at e (whose size is known to be at least 7 and inside the block), or -1
// when the name does not end inside the entry.
static int NameLength(const uint8_t* e, int32_t size)
{
    // The name starts at byte 6, so size - 6 bytes are searched. The longest name found is size -
    // 7, which keeps the data length, size - 7 - name length, from going below zero.
    const void* nul = std::memchr(e + 6, 0, static_cast<size_t>(size - 6));
    if (!nul)
        return -1;
    return static_cast<int>(static_cast<const uint8_t*>(nul) - (e + 6));
}

// ---- Walking a level and a key.

struct LevelScan {
    int found = -1;  // offset of the first matching entry
    int end = 0;     // offset after the level's last entry
};

// Scans the level whose count is at countOffset and whose entries must lie before limit.
static LevelScan ScanLevel(const uint8_t* b, int countOffset, int limit, const char* name, int nameLen,
                           bool directoryOnly)
{
    LevelScan scan;
    scan.end = countOffset + 2;
    // No room even for the count: the level is treated as empty.
    if (countOffset + 2 > limit)
        return scan;
    int count = Rd16(b + countOffset);
    int p = countOffset + 2;
    for (int i = 0; i < count; ++i) {
        // 7 bytes is the smallest entry: size, type and the zero of an empty name. The scan stops
        // at the first entry that doesn't fit, so end is the offset after the last well-formed
        // one.
        if (limit - p < 7)
            break;
        int32_t size = Rd32(b + p);
        if (size < 7 || size > limit - p)
            break;
        int nl = NameLength(b + p, size);
        if (nl < 0)
            break;
        // The first match wins if a name occurs twice, and the scan goes on because callers need
        // the end of the level too. With directoryOnly a plain field of the same name is passed
        // over.
        if (scan.found < 0 && name && nl == nameLen && std::memcmp(b + p + 6, name, static_cast<size_t>(nl)) == 0 &&
            (!directoryOnly || Rd16(b + p + 4) == DBTYPE_DIRECTORY))
            scan.found = p;
        p += size;
    }
    scan.end = p;
    return scan;
}

// Where a key leads. It holds offsets, not pointers, so it stays usable after a resize moves the
// block, as long as the bytes before the entry keep their places.
struct KeyPath {
    // Outermost first. Each of these entries contains the target, so each stored size has to
    // change by as much as the target's does.
    std::vector<int> dirs;  // offsets of the directory entries on the path
    int countOffset = 0;    // the count of the last name's level
    int levelEnd = 0;
    // Stays -1 when the level exists but has no entry of the last name; a new entry then goes at
    // levelEnd.
    int entry = -1;
    // Points into the caller's key, which must outlive the path.
    const char* last = nullptr;
    int lastLen = 0;
};

// Follows the key one segment at a time. The segments before a slash must name existing
// directories, else DB_BADKEY; the last may be missing and still gives DB_OK, so callers must test
// path->entry themselves.
static int WalkKey(const uint8_t* b, int blockSize, const char* key, KeyPath* path)
{
    int countOffset = 0;
    int limit = blockSize;
    const char* seg = key;
    for (;;) {
        const char* slash = std::strchr(seg, '/');
        int len = slash ? static_cast<int>(slash - seg) : static_cast<int>(std::strlen(seg));
        LevelScan scan = ScanLevel(b, countOffset, limit, seg, len, slash != nullptr);
        if (slash) {
            if (scan.found < 0)
                return DB_BADKEY;
            path->dirs.push_back(scan.found);
            int32_t size = Rd32(b + scan.found);
            // The directory's own level starts after its name: a directory "geo" at offset 2 has
            // its count at 2 + 7 + 3 = 12, and with a size of 20 its entries must end by offset
            // 22.
            countOffset = scan.found + 7 + NameLength(b + scan.found, size);
            limit = scan.found + size;
            seg = slash + 1;
            continue;
        }
        // An empty key, or one that ends with a slash, names no entry.
        if (len == 0)
            return DB_BADKEY;
        path->countOffset = countOffset;
        path->levelEnd = scan.end;
        path->entry = scan.found;
        path->last = seg;
        path->lastLen = len;
        return DB_OK;
    }
}

// Gives the number of data bytes to store. Types 0 to 12 have a fixed size whatever length says;
// strings are measured from the data, so "abc" takes 4 bytes with its zero and a length-prefixed
// string of 3 characters also takes 4. Other types use the caller's length, a negative one
// counting as zero.
static int32_t DataLength(int16_t type, const void* data, int32_t length)
{
    if (type >= 0 && type <= 12)
        return taille_elements[type];
    if (type == DBTYPE_STRING)
        return data ? static_cast<int32_t>(std::strlen(static_cast<const char*>(data))) + 1 : 1;
    if (type == DBTYPE_PSTRING)
        return data ? static_cast<int32_t>(*static_cast<const uint8_t*>(data)) + 1 : 1;
    return length < 0 ? 0 : length;
}

// Fills a whole entry in place; the caller has made the room. A directory is written with a zero
// count, so writing one over an existing directory drops its contents. With null data the value is
// zero-filled.
static void WriteEntry(uint8_t* e, int32_t size, int16_t type, const char* name, int nameLen, const uint8_t* data,
                       int32_t dataLen)
{
    Wr32(e, size);
    Wr16(e + 4, type);
    std::memcpy(e + 6, name, static_cast<size_t>(nameLen));
    e[6 + nameLen] = 0;
    uint8_t* d = e + 7 + nameLen;
    if (type == DBTYPE_DIRECTORY)
        Wr16(d, 0);
    else if (data)
        std::memcpy(d, data, static_cast<size_t>(dataLen));
    else
        std::memset(d, 0, static_cast<size_t>(dataLen));
}

// ---- Editing.

int ObjectDataBase_InsertField(OBJECTDATABASE** store, const char* key, int16_t type, const void* data,
                               int32_t dataLength, int32_t change, void*)
{
    // The change is the difference between the new and old entry size, the old size being 0 for a
    // missing entry. It must agree with the name and data length, as newSize = 7 + name length +
    // dataLength, or be minus the old size to remove the entry.
    if (!store || !*store || !key)
        return DB_BADKEY;
    int size = _msize(*store);
    KeyPath path;
    int r = WalkKey(Bytes(*store), size, key, &path);
    if (r != DB_OK)
        return r;
    int32_t oldSize = path.entry >= 0 ? Rd32(Bytes(*store) + path.entry) : 0;
    int32_t newSize = oldSize + change;
    // Refuses a change that takes away more than the entry holds, and the removal of an entry that
    // isn't there.
    if (newSize < 0 || (path.entry < 0 && newSize == 0))
        return DB_NODELETE;
    // The data may lie inside the store: keep a copy across the resize.
    std::vector<uint8_t> copy;
    if (data && type != DBTYPE_DIRECTORY && dataLength > 0)
        copy.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + dataLength);
    const uint8_t* source = copy.empty() ? nullptr : copy.data();
    if (change > 0) {
        if (!AllocPtr2_(store, size, size + change))
            return DB_NOMEMORY;
        // The resize may have moved the block, so its address is read again.
        uint8_t* b = Bytes(*store);
        // The headers of the enclosing directories lie before the entry, so their offsets hold
        // whether this is done before or after the bytes are shifted.
        for (int d : path.dirs)
            Wr32(b + d, Rd32(b + d) + change);
        int place = path.entry >= 0 ? path.entry : path.levelEnd;
        // Opens the gap at the entry's start. For an entry of 12 bytes at offset 2 growing by 4,
        // what followed at 14 lands at 18, and the new 16-byte entry then covers 2 to 17,
        // including the shifted remains of the old one.
        std::memmove(b + place + change, b + place, static_cast<size_t>(size - place));
        if (path.entry < 0)
            Wr16(b + path.countOffset, static_cast<int16_t>(Rd16(b + path.countOffset) + 1));
        // A new 4-byte field "abc" in an empty store gives an entry of 7 + 3 + 4 = 14 bytes at
        // offset 2, in a block grown from 2 to 16.
        WriteEntry(b + place, newSize, type, path.last, path.lastLen, source, dataLength);
        return DB_OK;
    }
    uint8_t* b = Bytes(*store);
    if (change < 0) {
        for (int d : path.dirs)
            Wr32(b + d, Rd32(b + d) + change);
        int place = path.entry;
        // The shorter entry fits inside the old one, so it can be written before the tail is drawn
        // up. A new size of zero removes the entry, and only then does the level's count go down.
        if (newSize > 0)
            WriteEntry(b + place, newSize, type, path.last, path.lastLen, source, dataLength);
        else
            Wr16(b + path.countOffset, static_cast<int16_t>(Rd16(b + path.countOffset) - 1));
        // The tail must be moved before the block is cut, or its last bytes would be lost.
        std::memmove(b + place + newSize, b + place + oldSize, static_cast<size_t>(size - (place + oldSize)));
        AllocPtr2_(store, -1, size + change);
        return DB_OK;
    }
    WriteEntry(b + path.entry, newSize, type, path.last, path.lastLen, source, dataLength);
    return DB_OK;
}

// The one entry point for create, write and delete. Create fails with DB_EXISTS on a name already
// there; write makes the field or replaces it, even with another type; delete needs it to exist.
int ObjectDataBase_EditField(OBJECTDATABASE** store, const char* key, int16_t type, const void* data,
                             int32_t length, int mode, void*)
{
    if (!key || !store)
        return DB_BADKEY;
    // The empty key stands for the whole store, which can only be deleted: the block is released
    // and the caller's pointer cleared.
    if (!*key) {
        if (mode != DBEDIT_DELETE)
            return DB_BADKEY;
        if (*store)
            AllocPtr2_(store, 0, 0);
        *store = nullptr;
        return DB_OK;
    }
    // A store is made on first use as two bytes, the count of a root level without entries.
    if (!*store && !AllocPtr2_(store, 0, 2))
        return DB_NOMEMORY;
    KeyPath path;
    int r = WalkKey(Bytes(*store), _msize(*store), key, &path);
    if (r != DB_OK)
        return r;
    if (mode == DBEDIT_CREATE && path.entry >= 0)
        return DB_EXISTS;
    if (mode == DBEDIT_DELETE && path.entry < 0)
        return DB_NODELETE;
    int32_t dataLen = DataLength(type, data, length);
    // Header, name and data: a 4-byte value named "len" needs 7 + 3 + 4 = 14 bytes. Zero tells
    // ObjectDataBase_InsertField to remove the entry.
    int32_t newSize = mode == DBEDIT_DELETE ? 0 : 7 + path.lastLen + dataLen;
    int32_t oldSize = path.entry >= 0 ? Rd32(Bytes(*store) + path.entry) : 0;
    // With an equal size no offset, count or directory size changes, so the entry is overwritten
    // where it stands.
    if (path.entry >= 0 && newSize == oldSize) {
        uint8_t* e = Bytes(*store) + path.entry;
        // The data may point into this very entry, as ObjectDataBase_GetFieldData hands out such
        // pointers; copying it first keeps the memcpy in WriteEntry from overlapping.
        std::vector<uint8_t> copy;
        if (data && type != DBTYPE_DIRECTORY)
            copy.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + dataLen);
        WriteEntry(e, newSize, type, path.last, path.lastLen, copy.empty() ? nullptr : copy.data(), dataLen);
        return DB_OK;
    }
    return ObjectDataBase_InsertField(store, key, type, data, dataLen, newSize - oldSize, nullptr);
}

int ObjectDataBase_CreateField(OBJECTDATABASE** store, const char* key, int16_t type, const void* data,
                               int32_t length)
{
    return ObjectDataBase_EditField(store, key, type, data, length, DBEDIT_CREATE, nullptr);
}

int ObjectDataBase_WriteFieldData(OBJECTDATABASE** store, const char* key, int16_t type, const void* data,
                                  int32_t length)
{
    return ObjectDataBase_EditField(store, key, type, data, length, DBEDIT_WRITE, nullptr);
}

// The type isn't compared with the stored one: the key alone decides. Deleting a directory takes
// everything below it, since its size covers its contents.
int ObjectDataBase_DeleteField(OBJECTDATABASE** store, const char* key, int16_t type)
{
    return ObjectDataBase_EditField(store, key, type, nullptr, 0, DBEDIT_DELETE, nullptr);
}

// ---- Look-up.

static int NameList(const uint8_t* b, int countOffset, int limit, char*** names)
{
    // Builds an array of pointers to the names of one level. The caller owns the array and
    // releases it, but the strings lie in the store. The array has no closing null.
    if (!names)
        return DB_OK;
    *names = nullptr;
    std::vector<char*> list;
    int count = countOffset + 2 <= limit ? Rd16(b + countOffset) : 0;
    int p = countOffset + 2;
    for (int i = 0; i < count; ++i) {
        if (limit - p < 7)
            break;
        int32_t size = Rd32(b + p);
        if (size < 7 || size > limit - p || NameLength(b + p, size) < 0)
            break;
        list.push_back(reinterpret_cast<char*>(const_cast<uint8_t*>(b + p + 6)));
        p += size;
    }
    if (list.empty())
        list.push_back(const_cast<char*>(kNoDataField));
    if (!AllocPtr2_(names, 0, static_cast<int>(list.size() * sizeof(char*))))
        return DB_NOMEMORY;
    std::memcpy(*names, list.data(), list.size() * sizeof(char*));
    return DB_OK;
}

// Looks up a key and fills just the outputs asked for. The data and names point into the store;
// only copyOut and the names array are separate blocks, which the caller releases. On a failed
// look-up type is left at 1.
int ObjectDataBase_GetFieldData(OBJECTDATABASE** store, const char* key, int16_t* type, void** data,
                                int32_t* length, char*** names, int copy, void** copyOut)
{
    if (type)
        *type = 1;
    if (!key)
        return DB_BADKEY;
    if (!store || !*store)
        return DB_NOSTORE;
    uint8_t* b = Bytes(*store);
    int size = _msize(*store);
    // The empty key reads the root level as if it were a directory. A root without entries gives
    // DB_NOSTORE, while an empty subdirectory is found normally.
    if (!*key) {
        if (type)
            *type = DBTYPE_DIRECTORY;
        if (size < 2 || Rd16(b) <= 0)
            return DB_NOSTORE;
        int used = ObjectDataBase_GetDataBaseBlockSize(*store);
        if (data)
            *data = b;
        if (length)
            *length = used;
        if (NameList(b, 0, size, names) != DB_OK)
            return DB_NOMEMORY;
        if (copy && copyOut) {
            // The root has no entry header of its own, so the copy gets one, which gives it the
            // same form as a copied directory. With a 10-character name and 16 used bytes the copy
            // is 7 + 10 + 16 = 33 bytes.
            char name[40];
            std::snprintf(name, sizeof name, "ROOT(%ld)", static_cast<long>(reinterpret_cast<intptr_t>(b)));
            int nl = static_cast<int>(std::strlen(name));
            int entrySize = 7 + nl + used;
            *copyOut = nullptr;
            if (!AllocPtr2_(copyOut, 0, entrySize)) {
                // The names array is already made at this point and would leak if the failure were
                // returned without releasing it.
                if (names && *names)
                    AllocPtr2_(names, 0, 0);
                return DB_NOMEMORY;
            }
            uint8_t* e = static_cast<uint8_t*>(*copyOut);
            Wr32(e, entrySize);
            Wr16(e + 4, DBTYPE_DIRECTORY);
            std::memcpy(e + 6, name, static_cast<size_t>(nl) + 1);
            std::memcpy(e + 7 + nl, b, static_cast<size_t>(used));
        }
        return DB_OK;
    }
    KeyPath path;
    int r = WalkKey(b, size, key, &path);
    if (r != DB_OK)
        return r;
    if (path.entry < 0)
        return DB_NOTFOUND;
    uint8_t* e = b + path.entry;
    int32_t entrySize = Rd32(e);
    int nl = path.lastLen;
    int16_t t = Rd16(e + 4);
    if (type)
        *type = t;
    if (data)
        *data = e + 7 + nl;
    if (length)
        *length = entrySize - 7 - nl;
    if (t == DBTYPE_DIRECTORY) {
        if (NameList(b, path.entry + 7 + nl, path.entry + entrySize, names) != DB_OK)
            return DB_NOMEMORY;
    } else if (names) {
        *names = nullptr;
    }
    if (copy && copyOut) {
        *copyOut = CloneMemoryBlock(e, entrySize);
        if (!*copyOut) {
            if (names && *names)
                AllocPtr2_(names, 0, 0);
            return DB_NOMEMORY;
        }
    }
    return DB_OK;
}

// Counts the entries of the root level only, not those inside directories.
int ObjectDataBase_GetBlockCount(const OBJECTDATABASE* store)
{
    if (!store)
        return 0;
    return Rd16(Bytes(store));
}

// The bytes in use, found by walking the root entries; it is less than the allocated size when
// other bytes follow the last entry.
int ObjectDataBase_GetDataBaseBlockSize(const OBJECTDATABASE* store)
{
    if (!store)
        return 5;
    return ScanLevel(Bytes(store), 0, _msize(store), nullptr, 0, false).end;
}

int ObjectDataBase_GetDataBaseSize(const OBJECTDATABASE* store)
{
    return ObjectDataBase_GetDataBaseBlockSize(store);
}

// ---- Structural check.

static bool CheckLevel(const uint8_t* b, int countOffset, int limit, bool big, int depth)
{
    // Checks a block in either byte order before its numbers are relied on. It is looser than
    // CheckInternal: unknown types pass, and a string may have bytes after its zero. The data
    // "ab", zero, "xyz" passes here but fails there, where the length would have to be 3.
    if (depth > kMaxDepth || limit - countOffset < 2)
        return false;
    int count = big ? RdBE16(b + countOffset) : Rd16(b + countOffset);
    if (count < 0)
        return false;
    int p = countOffset + 2;
    for (int i = 0; i < count; ++i) {
        if (limit - p < 7)
            return false;
        int32_t size = big ? RdBE32(b + p) : Rd32(b + p);
        int16_t type = big ? RdBE16(b + p + 4) : Rd16(b + p + 4);
        if (size < 7 || size > limit - p)
            return false;
        int nl = NameLength(b + p, size);
        if (nl < 0)
            return false;
        int dataStart = p + 7 + nl;
        int32_t dataLen = size - 7 - nl;
        const uint8_t* d = b + dataStart;
        if (type == DBTYPE_DIRECTORY) {
            // The nested level is limited to its own entry, so it can't reach into the next one.
            if (!CheckLevel(b, dataStart, p + size, big, depth + 1))
                return false;
        } else if ((type >= 1 && type <= 9) || type == DBTYPE_UUID || type == DBTYPE_DATE) {
            if (dataLen != taille_elements[type])
                return false;
        } else if (type == DBTYPE_STRING) {
            if (dataLen < 1 || !std::memchr(d, 0, static_cast<size_t>(dataLen)))
                return false;
        } else if (type == DBTYPE_PSTRING) {
            // The first byte is the character count, so a count of 5 needs at least 6 bytes of
            // data.
            if (dataLen < 1 || d[0] + 1 > dataLen)
                return false;
        }
        p += size;
    }
    return true;
}

// Bytes after the last root entry don't make the block unsound; only the entries themselves are
// checked.
int ObjectDataBase_IsSound(const void* block, int32_t blockSize, int bigEndian)
{
    if (!block || blockSize < 2)
        return 0;
    return CheckLevel(static_cast<const uint8_t*>(block), 0, blockSize, bigEndian != 0, 0) ? 1 : 0;
}

// ---- Consistency check.

static void WarnCorrupted(const LAYER* layer, const OBJECT* object)
{
    std::string text = "ObjectDataBase_CheckInternalBlocks";
    // Without a layer the message names neither layer nor object. The layer number has at least
    // two digits, as in "03-".
    if (layer) {
        char number[16];
        std::snprintf(number, sizeof number, "%.2i-", layer->iNum);
        text += " - Layer " + (number + LAY_NameUtf8(layer)) + " - Object " + (object ? Object_NameUtf8(*object) : "");
    }
    MessageBoxText(hwndDraw, text, "Warning:  DataBase looks corrupted", 129);
}

// The strict check of a store in host order: strings must fill their data exactly, and a type that
// is neither listed here nor binary must have no data.
static int CheckInternal(const uint8_t* b, int size, const LAYER* layer, const OBJECT* object, int countOffset,
                         int limit, int depth, int warn)
{
    if (depth > kMaxDepth || limit - countOffset < 2)
        return 0;
    int count = Rd16(b + countOffset);
    if (count < 0)
        return 0;
    int p = countOffset + 2;
    for (int i = 0; i < count; ++i) {
        if (limit - p < 7)
            return 0;
        int32_t entrySize = Rd32(b + p);
        if (entrySize < 7 || entrySize > limit - p)
            return 0;
        int nl = NameLength(b + p, entrySize);
        if (nl < 0)
            return 0;
        int16_t type = Rd16(b + p + 4);
        const uint8_t* d = b + p + 7 + nl;
        int32_t dataLen = entrySize - 7 - nl;
        if (type == DBTYPE_DIRECTORY) {
            // A directory needs at least its own count of 2 bytes.
            if (dataLen < 2 || !CheckInternal(b, size, layer, object, p + 7 + nl, p + entrySize, depth + 1, warn))
                return 0;
        } else if ((type >= 1 && type <= 9) || type == DBTYPE_UUID || type == DBTYPE_DATE) {
            if (dataLen != taille_elements[type])
                return 0;
        } else if (type == DBTYPE_STRING) {
            if (dataLen < 1 || static_cast<int32_t>(strnlen(reinterpret_cast<const char*>(d), dataLen)) + 1 != dataLen)
                return 0;
        } else if (type == DBTYPE_PSTRING) {
            if (dataLen < 1 || d[0] + 1 != dataLen)
                return 0;
        } else if (type != DBTYPE_BINARY) {
            if (dataLen != 0)
                return 0;
        }
        p += entrySize;
    }
    // Only the root level can be compared with the block size, as a nested one ends at its entry.
    // Leftover bytes raise the warning but the check still succeeds.
    if (depth == 0 && p != size && warn)
        WarnCorrupted(layer, object);
    return 1;
}

int ObjectDataBase_CheckInternalBlocks(const OBJECTDATABASE* store, const LAYER* layer, const OBJECT* object,
                                       int offset, int depth, int warn)
{
    if (!store)
        return 1;
    int size = _msize(store);
    return CheckInternal(Bytes(store), size, layer, object, offset, size, depth, warn);
}

// An object with no store passes. A block too short for a count, or with a negative count, fails
// before the walk.
int ObjectDataBase_VerifyDataBase(const OBJECTDATABASE* store, const LAYER* layer, const OBJECT* object, int warn)
{
    if (!store)
        return 1;
    if (_msize(store) < 2 || Rd16(Bytes(store)) < 0)
        return 0;
    return ObjectDataBase_CheckInternalBlocks(store, layer, object, 0, 0, warn);
}

// ---- Text dumps.

static int Append(char** text, const char* s, size_t n)
{
    if (n == 0)
        return 1;
    // The text has no closing zero: its length is the size of its block, so a reader must take it
    // from _msize. The pointer must be null or a valid block on the first call.
    int old = *text ? _msize(*text) : 0;
    if (!AllocPtr2_(text, old, old + static_cast<int>(n)))
        return 0;
    std::memcpy(*text + old, s, n);
    return 1;
}
static int Append(char** text, const std::string& s) { return Append(text, s.data(), s.size()); }

static std::string Indent(int indent, int depth)
{
    // An indent of 1 and a depth of 2 give three spaces, then "|   " and "|-->"; at depth 0 there
    // are just the spaces.
    std::string s(static_cast<size_t>(3 * indent), ' ');
    for (int i = 1; i < depth; ++i)
        s += "|   ";
    if (depth >= 1)
        s += "|-->";
    return s;
}

static std::string UuidText(const uint8_t* u)
{
    char s[40];
    std::snprintf(s, sizeof s, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", u[0], u[1],
                  u[2], u[3], u[4], u[5], u[6], u[7], u[8], u[9], u[10], u[11], u[12], u[13], u[14], u[15]);
    return s;
}

static std::string DateText(double seconds)
{
    // Seconds since 1 January 2001 00:00 GMT; 978307200 seconds separate it from the Unix epoch.
    // A date from a document may be any bits: only a finite value in the range of the clock is shown.
    double unix = seconds + 978307200.0;
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too. The
    // bound also keeps the cast to time_t within a 64-bit range.
    if (!(unix > -1e15 && unix < 1e15))
        return "";
    time_t t = static_cast<time_t>(unix);
    // Zero seconds is midnight GMT on 1 January 2001, but the text shows it in the local time
    // zone.
    struct tm tmv;
    char s[100];
    if (!localtime_r(&t, &tmv) || !std::strftime(s, sizeof s, "%d %b %Y %H:%M:%S", &tmv))
        return "";
    return s;
}

static std::string FieldValue(int16_t type, const uint8_t* d, int32_t len, bool directoryStyle)
{
    char s[160];
    // Values are copied out by memcpy because they may be unaligned in the packed entry.
    auto f = [&](int i) {
        float v;
        std::memcpy(&v, d + 4 * i, 4);
        return static_cast<double>(v);
    };
    auto g = [&](int i) {
        double v;
        std::memcpy(&v, d + 8 * i, 8);
        return v;
    };
    switch (type) {
    case DBTYPE_BYTE: {
        // The byte is read as signed, so 0xFF shows as "-1 (0xFFFFFFFF)" in the directory style
        // and with brackets round the -1 otherwise.
        int v = static_cast<int8_t>(d[0]);
        std::snprintf(s, sizeof s, directoryStyle ? "%i (0x%X)" : "(%i) (0x%X)", v, static_cast<unsigned>(v));
        return s;
    }
    case DBTYPE_INT16: std::snprintf(s, sizeof s, "%u", static_cast<unsigned>(static_cast<uint16_t>(Rd16(d)))); return s;
    case DBTYPE_INT32: std::snprintf(s, sizeof s, "%d", Rd32(d)); return s;
    case DBTYPE_FLOAT: std::snprintf(s, sizeof s, "%f", f(0)); return s;
    case DBTYPE_DOUBLE: std::snprintf(s, sizeof s, "%f", g(0)); return s;
    case DBTYPE_2FLOATS: std::snprintf(s, sizeof s, "(%f,%f)", f(0), f(1)); return s;
    case DBTYPE_3FLOATS: std::snprintf(s, sizeof s, "(%f,%f,%f)", f(0), f(1), f(2)); return s;
    case DBTYPE_2DOUBLES: std::snprintf(s, sizeof s, "(%f,%f)", g(0), g(1)); return s;
    // Large doubles can need hundreds of digits in this format; snprintf cuts the text to fit the
    // buffer.
    case DBTYPE_3DOUBLES: std::snprintf(s, sizeof s, "(%f,%f,%f)", g(0), g(1), g(2)); return s;
    case DBTYPE_UUID: return UuidText(d);
    case DBTYPE_DATE: return DateText(g(0));
    case DBTYPE_STRING: return std::string(reinterpret_cast<const char*>(d), strnlen(reinterpret_cast<const char*>(d), len));
    case DBTYPE_PSTRING: return std::string(reinterpret_cast<const char*>(d + 1), d[0]);
    case DBTYPE_BINARY: std::snprintf(s, sizeof s, "Binary field of length %ld\n", static_cast<long>(len)); return s;
    default: return "";
    }
}

// Dumps the entries of the level at countOffset; only entries named `only` at depth 0 when it is given.
static int DumpLevel(char** text, const uint8_t* b, int countOffset, int limit, int depth, int indent,
                     const char* only, int* found, bool directoryStyle)
{
    if (depth > kMaxDepth || limit - countOffset < 2)
        return 0;
    int count = Rd16(b + countOffset);
    int p = countOffset + 2;
    for (int i = 0; i < count; ++i) {
        if (limit - p < 7)
            break;
        int32_t size = Rd32(b + p);
        if (size < 7 || size > limit - p)
            break;
        int nl = NameLength(b + p, size);
        if (nl < 0)
            break;
        const char* name = reinterpret_cast<const char*>(b + p + 6);
        int16_t type = Rd16(b + p + 4);
        // The filter applies to root names only. Skipped entries still advance the offset, so the
        // end returned is that of the whole level.
        if (only && depth == 0 && std::strcmp(name, only) != 0) {
            p += size;
            continue;
        }
        if (only && depth == 0 && found)
            *found = 1;
        std::string line = Indent(indent, depth) + name;
        if (type == DBTYPE_DIRECTORY) {
            line += '\r';
            Append(text, line);
            // Everything below a chosen directory is dumped, so the filter is not passed on.
            DumpLevel(text, b, p + 7 + nl, p + size, depth + 1, indent, nullptr, nullptr, directoryStyle);
        } else {
            line += ": ";
            bool known = (type >= 1 && type <= 9) || (type >= 11 && type <= 12) || (type >= 100 && type <= 102);
            if (known) {
                line += FieldValue(type, b + p + 7 + nl, size - 7 - nl, directoryStyle);
                line += '\r';
            }
            Append(text, line);
        }
        p += size;
    }
    return p;
}

static int DumpStore(char** text, const OBJECTDATABASE* store, int offset, int depth, int indent, const char* only,
                     int* found, bool directoryStyle)
{
    if (!store)
        return Append(text, std::string(static_cast<size_t>(3 * indent), ' ') + "No DataBase for this object\r");
    const uint8_t* b = Bytes(store);
    int size = _msize(store);
    int end = DumpLevel(text, b, offset, size, depth, indent, only, found, directoryStyle);
    // The walk's end can be compared with the block size only when it began at the root; a damaged
    // entry stops it early and so shows up here as well.
    if (depth == 0 && offset == 0 && end != size)
        MessageBox(hwndDraw, "Object DataBase Problem...", "Object DataBase looks corrupted.", 129);
    return 1;
}

int ObjectDataBase_DumpToBlock(char** text, const OBJECTDATABASE* store, int offset, int depth, int indent)
{
    return DumpStore(text, store, offset, depth, indent, nullptr, nullptr, false);
}

int ObjectDataBase_DumpDirectoryToBlock(char** text, const char* directory, const OBJECTDATABASE* store, int offset,
                                        int depth, int indent, int* found)
{
    // The filter works at depth 0 only. found is set to 1 on a match but never cleared, so the
    // caller must set it to 0 first.
    return DumpStore(text, store, offset, depth, indent, depth == 0 ? directory : nullptr, found, true);
}

void ObjectDataBase_DumpHierarchy(std::string& text, const LAYER* layer, const OBJECT* object, int depth)
{
    // The depth limit also ends the recursion if child lists lead back to an object above.
    if (!layer || !object || depth > kMaxDepth)
        return;
    text += "\r" + std::string(static_cast<size_t>(3 * depth), ' ') + "DataBase of object " +
            Object_NameUtf8(*object) + " in Layer " + LAY_NameUtf8(layer) + "\r";
    // Starts at null because Append takes the size of whatever block it is given.
    char* store = nullptr;
    ObjectDataBase_DumpToBlock(&store, object->pData, 0, 0, depth);
    if (store) {
        // Names and strings in the store are Mac Roman, while the text is UTF-8, so each dump is
        // converted before it is joined on.
        text += plat::MacRomanToUtf8(std::string(store, static_cast<size_t>(_msize(store))));
        AllocPtr2_(&store, 0, 0);
    }
    for (int i = 0; i < object->iNbChild; ++i) {
        int c = object->pChildList[i];
        // Children are indexes into the layer's objects; one outside the array is passed over.
        if (c >= 0 && c < layer->iNbObject)
            ObjectDataBase_DumpHierarchy(text, layer, &layer->pObject[c], depth + 1);
    }
}

// Puts the dump of the object and its descendants on the clipboard and returns the same text. With
// a null layer or object that text is a single carriage return.
std::string ObjectDataBase_PutToClipBoard(const LAYER* layer, const OBJECT* object)
{
    std::string text = "\r";
    ObjectDataBase_DumpHierarchy(text, layer, object, 0);
    PutUtf8StringToScrap(text);
    return text;
}
