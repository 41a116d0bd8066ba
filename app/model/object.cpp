/*
 * Objects are records in a layer's growing array, each with its own node list, child list, snaps
 * and data store. Creation picks a name and a unique number, appends the record through
 * AppendObject, then links it into the hierarchy if wanted and stamps a UUID. Deletion unlinks the
 * object and moves the last record into the hole, so an index or OBJECT pointer held across an
 * addition or a deletion may go stale. Node edits pass through the same lists: insertion spreads
 * to the fathers, and removal renumbers, then drops objects left empty or duplicated. The name
 * dictionary is state shared by all naming calls, and it must be opened and closed in pairs.
 */
#include "model/object.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "documents/byteorder.h"
#include "documents/filestate.h"
#include "managers/objectmanager.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/node.h"
#include "panels/linestyle.h"
#include "panels/notebook.h"
#include "view/check.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "windowing/window.h"

const char* const kInstanceSnapName = "*i_snap";

// Packed entries of kNameDicEntry bytes: a zero-terminated base name in OBJECT_NAMELEN bytes, then
// the last number given to that base as a 32-bit integer.
char* pNameDic = nullptr;
// -1 means that the dictionary is closed, which differs from 0, open but still empty. CreateName
// tests for >= 0 before using it.
int iNbNameDic = -1;
// Depth of nested opens; the entries live until the outermost one is closed.
int iNbReentrance = 0;
// An object index, so Object_Delete resets it to -1: after a deletion the same index may belong to
// another object.
int iLastObjectFound = -1;

static constexpr int kNameDicEntry = 44;

// ---- Stored forms.

static uint8_t ReverseBits(uint8_t b)
{
    // Swaps the two halves, then the pairs, then the neighbouring bits: 0x01 becomes 0x10, 0x40
    // and finally 0x80. Applying it twice gives the byte back, so one function serves both reading
    // and writing.
    b = static_cast<uint8_t>((b & 0xf0) >> 4 | (b & 0x0f) << 4);
    b = static_cast<uint8_t>((b & 0xcc) >> 2 | (b & 0x33) << 2);
    b = static_cast<uint8_t>((b & 0xaa) >> 1 | (b & 0x55) << 1);
    return b;
}

// With big set, the most significant byte goes first on any host; otherwise the bytes are copied
// in the host's own order. Neither way needs p to be aligned.
static void Put32(uint8_t* p, int32_t v, int big)
{
    uint32_t u = static_cast<uint32_t>(v);
    if (big) {
        p[0] = static_cast<uint8_t>(u >> 24);
        p[1] = static_cast<uint8_t>(u >> 16);
        p[2] = static_cast<uint8_t>(u >> 8);
        p[3] = static_cast<uint8_t>(u);
    } else {
        std::memcpy(p, &u, 4);
    }
}

static int32_t Get32(const uint8_t* p, int big)
{
    uint32_t u;
    if (big)
        u = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
            (static_cast<uint32_t>(p[2]) << 8) | p[3];
    else
        std::memcpy(&u, p, 4);
    return static_cast<int32_t>(u);
}

// Direction 0 writes the object into s; any other value fills the object from s. No list is stored
// here, only its count, so after a read the counts may be positive while the pointers are still
// null. The caller has to attach the lists before anything walks them.
void Object_ConvertIndian(OBJECT* o, uint8_t s[OBJECT_STOREDSIZE], int direction, int big)
{
    if (direction == 0) {
        // Clearing first gives the bytes that no field covers, such as 50, 51 and 56 to 59, a
        // fixed value instead of leftovers.
        std::memset(s, 0, OBJECT_STOREDSIZE);
        Put32(s + 0, OBJECT_STOREDSIZE, big);
        std::memcpy(s + 4, o->szName, OBJECT_NAMELEN);
        s[4 + OBJECT_NAMELEN - 1] = 0;
        Put32(s + 44, o->iUniqueNum, big);
        uint8_t low = static_cast<uint8_t>(o->wFlags);
        // In the big form the low flag byte is stored with its bits mirrored, so a flag 0x01 is
        // written as 0x80. The high byte is written as it is, and the two bytes keep their places
        // in both forms.
        s[48] = big ? ReverseBits(low) : low;
        s[49] = static_cast<uint8_t>(o->wFlags >> 8);
        Put32(s + 52, o->iNbNode, big);
        Put32(s + 60, o->iNbChild, big);
        Put32(s + 68, o->iDrawType, big);
        // A pointer means nothing once stored, so only the presence of a data store is kept.
        // Object_StoredHasData reads it back, as the object itself has nowhere to hold it after a
        // read.
        Put32(s + 72, o->pData ? 1 : 0, big);
        Put32(s + 76, o->iNbSnap, big);
        return;
    }
    std::memset(o, 0, sizeof *o);
    // The size comes from the constant and not from the first stored word, which is ignored here.
    o->iSize = OBJECT_STOREDSIZE;
    std::memcpy(o->szName, s + 4, OBJECT_NAMELEN - 1);
    o->szName[OBJECT_NAMELEN - 1] = 0;
    o->iUniqueNum = Get32(s + 44, big);
    uint8_t low = big ? ReverseBits(s[48]) : s[48];
    o->wFlags = static_cast<uint16_t>(low | (s[49] << 8));
    o->iNbNode = Get32(s + 52, big);
    o->iNbChild = Get32(s + 60, big);
    o->iDrawType = Get32(s + 68, big);
    o->iNbSnap = Get32(s + 76, big);
}

int Object_StoredHasData(const uint8_t s[OBJECT_STOREDSIZE])
{
    // Testing the four bytes together gives the same answer in either byte order, so no such
    // argument is needed.
    return (s[72] | s[73] | s[74] | s[75]) != 0;
}

static void Reverse4(uint8_t* p)
{
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

// Converts a snap in place. Each step is its own inverse, so the same call serves both directions
// and a second call undoes the first. The fixed offsets depend on the memory layout of SNAP:
// moving a field there means changing them here.
void Object_SnapConvertIndian(SNAP* snap)
{
    uint8_t* p = reinterpret_cast<uint8_t*>(snap);
    Reverse4(p);
    // These four bytes have their bits mirrored but keep their order, unlike the words around
    // them, whose bytes are swapped.
    for (int i = 44; i < 48; ++i)
        p[i] = ReverseBits(p[i]);
    Reverse4(p + 48);
    Reverse4(p + 52);
    Reverse4(p + 56);
}

// ---- Names.

static bool AnyObjectNamed(const char* name)
{
    // Names are compared across all the layers, not just the current one, and with case.
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        const LAYER* layer = pLayer[l];
        for (int i = 0; i < layer->iNbObject; ++i)
            if (std::strcmp(layer->pObject[i].szName, name) == 0)
                return true;
    }
    return false;
}

// The number after "base#" in name, or -1 when the name is not base, '#' and a decimal number.
static long NumberAfterBase(const char* name, const char* base, size_t baseLen)
{
    if (std::strncmp(name, base, baseLen) != 0 || name[baseLen] != '#')
        return -1;
    const char* digits = name + baseLen + 1;
    // Checking the first digit rejects a sign or a space, which strtol would accept. Text after
    // the digits is ignored: with base "Box", "Box#012" gives 12 and so does "Box#012b".
    if (*digits < '0' || *digits > '9')
        return -1;
    return std::strtol(digits, nullptr, 10);
}

// The result points into the dictionary block, so it must not be kept over a DicSet, which may
// reallocate that block. A closed dictionary has a count of -1, so the loop does not run and the
// result is null.
static int32_t* DicFind(const char* base)
{
    for (int i = 0; i < iNbNameDic; ++i) {
        char* e = pNameDic + i * kNameDicEntry;
        if (std::strncmp(e, base, OBJECT_NAMELEN) == 0)
            return reinterpret_cast<int32_t*>(e + OBJECT_NAMELEN);
    }
    return nullptr;
}

// Call it only with the dictionary open, since the offset of a new entry is computed from the
// count. If the block cannot grow, the number is not recorded and the next request for that base
// scans the objects again.
static void DicSet(const char* base, int n)
{
    if (int32_t* slot = DicFind(base)) {
        *slot = n;
        return;
    }
    int old = iNbNameDic * kNameDicEntry;
    if (!(pNameDic ? AllocPtr2_(&pNameDic, old, old + kNameDicEntry) : AllocPtr2_(&pNameDic, 0, kNameDicEntry)))
        return;
    char* e = pNameDic + old;
    std::strncpy(e, base, OBJECT_NAMELEN - 1);
    e[OBJECT_NAMELEN - 1] = 0;
    int32_t v = n;
    std::memcpy(e + OBJECT_NAMELEN, &v, 4);
    ++iNbNameDic;
}

// base followed by "#%0.3i" of n; when longer than size - 1, the suffix is written over the end.
static std::string Candidate(const std::string& base, long n, int size)
{
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "#%.3li", n);
    std::string s = base + suffix;
    size_t room = size > 1 ? static_cast<size_t>(size - 1) : 0;
    // The number matters more than the base, so the base is what gets cut. With size 8, "Cylinder"
    // and 12 give "Cyl#012", seven characters and the terminator.
    if (s.size() > room) {
        size_t sl = std::strlen(suffix);
        s = (room > sl ? base.substr(0, room - sl) : std::string()) + suffix;
        // Reached when even the suffix is too long; its last characters are kept, so size 4 and
        // "#012" give "012".
        if (s.size() > room)
            s = s.substr(s.size() - room);
    }
    return s;
}

static void CreateName(char* name, int size, bool numbered);

std::string Object_NameUtf8(const OBJECT& object)
{
    return plat::MacRomanToUtf8(std::string(object.szName, strnlen(object.szName, OBJECT_NAMELEN - 1)));
}

// This one leaves a name alone when no object bears it and its base has no dictionary entry.
// Object_CreateNumberedName adds a number in every case, so "Box" becomes "Box#001" even in an
// empty project.
void Object_CreateNewName(char* name, int size) { CreateName(name, size, false); }
void Object_CreateNumberedName(char* name, int size) { CreateName(name, size, true); }

// The name is both input and result, in a buffer of size bytes. It is written once the choice is
// made, so it stays as it was if the guard runs out.
static void CreateName(char* name, int size, bool numbered)
{
    if (!name || size < 2)
        return;
    std::string current(name, strnlen(name, static_cast<size_t>(size - 1)));
    // Each restart takes a candidate that an object bears; the numbers only grow, so this ends. The bound is a
    // guard against names that the suffix keeps cutting.
    for (int guard = 0; guard < 100000; ++guard) {
        // The base ends at the first '#', so a request for "Box#004" is numbered in the same
        // series as "Box".
        std::string base = current.substr(0, current.find('#'));
        long n;
        bool fromDic = false;
        int32_t* slot = iNbNameDic >= 0 ? DicFind(base.c_str()) : nullptr;
        // A known base takes its next number without scanning the objects, which is what makes the
        // dictionary worthwhile for bulk additions. It also means that the base is numbered even
        // if the name asked for is free.
        if (slot) {
            n = static_cast<long>(*slot) + 1;
            fromDic = true;
        } else {
            bool exact = false;
            long largest = 0;
            // One scan answers two questions: is the exact name taken, and what is the largest
            // number of its base. With "Box", "Box#002" and "Box#005" present, "Box" is taken and
            // becomes "Box#006", while "Box#003" is free and is returned unchanged.
            for (int l = iFirstLayer; l <= iLastLayer; ++l) {
                const LAYER* layer = pLayer[l];
                for (int i = 0; i < layer->iNbObject; ++i) {
                    const char* other = layer->pObject[i].szName;
                    if (current == other)
                        exact = true;
                    long k = NumberAfterBase(other, base.c_str(), base.size());
                    if (k > largest)
                        largest = k;
                }
            }
            if (!exact && !numbered) {
                std::memcpy(name, current.c_str(), current.size() + 1);
                return;
            }
            n = largest + 1;
        }
        std::string candidate = Candidate(base, n, size);
        // With the dictionary, a base's number does not look at the objects: an object named with the next
        // number without going through here would give the same candidate again. Step over such names.
        while (fromDic && AnyObjectNamed(candidate.c_str()) && n < INT_MAX)
            candidate = Candidate(base, ++n, size);
        // The number is above all those of the full base, so a clash comes from a base that was
        // cut. With size 8, "Cylinder" gives "Cyl#001"; if that is taken, the next turn works on
        // base "Cyl", finds 1 as its largest number and gives "Cyl#002".
        if (!fromDic && AnyObjectNamed(candidate.c_str())) {
            current = candidate;
            continue;
        }
        // Recorded only once the candidate is accepted, so the next request for this base starts
        // from n + 1.
        if (iNbNameDic >= 0)
            DicSet(base.c_str(), static_cast<int>(n));
        std::memcpy(name, candidate.c_str(), candidate.size() + 1);
        return;
    }
}

// Opens may be nested: the outermost one starts with an empty dictionary, and the matching last
// close frees it. Inner pairs only move the counter, so a routine can open it without knowing
// whether its caller already has.
void Object_NameDictionnary(int open)
{
    if (open) {
        if (iNbReentrance == 0) {
            if (pNameDic)
                AllocPtr2_(&pNameDic, 0, 0);
            iNbNameDic = 0;
        }
        ++iNbReentrance;
        return;
    }
    // A close without an open is tolerated; the depth does not go below zero.
    if (iNbReentrance > 0)
        --iNbReentrance;
    if (iNbReentrance == 0) {
        if (pNameDic)
            AllocPtr2_(&pNameDic, 0, 0);
        iNbNameDic = -1;
    }
}

int Object_GetDrawTypeCodeFromTypeStr(const char* name)
{
    static const struct {
        const char* name;
        int code;
    } kTypes[] = {{"SPN", 1}, {"SPC", 2}, {"BEZ", 3}, {"CAM", 4}, {"LIT", 5},
                  {"SPF", 6}, {"SCF", 7}, {"CLP", 12}, {"!!CAGE!!", 13}};
    if (!name)
        return 0;
    // The whole name has to match, with case: "BEZ" gives 3, but "bez" and "BEZ#001" give 0, as do
    // null and any other name.
    for (const auto& t : kTypes)
        if (std::strcmp(name, t.name) == 0)
            return t.code;
    return 0;
}

static void Trim(char* s)
{
    size_t len = std::strlen(s);
    while (len && s[len - 1] == ' ')
        s[--len] = 0;
    size_t start = 0;
    while (s[start] == ' ')
        ++start;
    // The length has already lost the trailing spaces, and the extra byte moves the terminator.
    // For " Box " the length is 4 and the start 1, so four bytes move and leave "Box". A name made
    // only of spaces is already empty by now.
    if (start)
        std::memmove(s, s + start, len - start + 1);
}

// Three passes over all the layers, in an order that matters: collect the plain names, give the
// plain name to one object of each base that lacks it, then number the others from 001. "Box#004",
// "Box#009" and "Ball" become "Box", "Box#001" and "Ball", with one name cleaned and one
// renumbered.
void Object_CleanNames()
{
    struct Base {
        std::string name;
        int counter;
    };
    std::vector<Base> table;
    // The result points into the vector and is invalid after a push_back. The last pass, which
    // changes the counter through it, adds no entry.
    auto find = [&](const std::string& b) -> Base* {
        for (Base& e : table)
            if (e.name == b)
                return &e;
        return nullptr;
    };
    int cleaned = 0, renumbered = 0;
    // First pass: every name is trimmed, and each one without a '#' is entered once as a root.
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        for (int i = 0; i < pLayer[l]->iNbObject; ++i) {
            char* name = pLayer[l]->pObject[i].szName;
            Trim(name);
            if (!std::strchr(name, '#') && !find(name))
                table.push_back({name, 0});
        }
    // Second pass: the first object met whose base is not in the table loses its suffix and
    // becomes the root. Entering the base at once makes the later ones of the same base keep
    // theirs for the next pass.
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        for (int i = 0; i < pLayer[l]->iNbObject; ++i) {
            char* name = pLayer[l]->pObject[i].szName;
            char* hash = std::strrchr(name, '#');
            if (!hash)
                continue;
            std::string base(name, static_cast<size_t>(hash - name));
            if (!find(base)) {
                // The base is a leading part of the same name, so it always fits where it is
                // written.
                std::memcpy(name, base.c_str(), base.size() + 1);
                table.push_back({base, 0});
                ++cleaned;
            }
        }
    if (!table.empty())
        for (int l = iFirstLayer; l <= iLastLayer; ++l)
            for (int i = 0; i < pLayer[l]->iNbObject; ++i) {
                char* name = pLayer[l]->pObject[i].szName;
                char* hash = std::strrchr(name, '#');
                if (!hash)
                    continue;
                std::string base(name, static_cast<size_t>(hash - name));
                while (!base.empty() && base.back() == ' ')
                    base.pop_back();
                Base* e = find(base);
                if (!e)
                    continue;
                char text[64];
                // The counter is raised before use, so each base starts at 001. Old numbers play
                // no part, and gaps in them disappear.
                std::snprintf(text, sizeof text, "%s#%.3d", base.c_str(), ++e->counter);
                std::string s = text;
                // Too long a name loses its beginning, so that the number stays readable. The '~'
                // and OBJECT_NAMELEN - 2 characters fill the field exactly, leaving room for the
                // terminator.
                if (s.size() > OBJECT_NAMELEN - 1)
                    s = "~" + s.substr(s.size() - (OBJECT_NAMELEN - 2));
                std::memcpy(name, s.c_str(), s.size() + 1);
                ++renumbered;
            }
    // From here on everything runs whether or not a name has changed.
    ObjectManager_ResetNeeded(0xffff);
    File_FileNeedSave(1);
    NoteBook_On();
    char line[160];
    std::snprintf(line, sizeof line, "%d Objects cleaned (project now contains %d root objects and %d renumbered) ",
                  cleaned, static_cast<int>(table.size()), renumbered);
    Model_SetNoteBookStyle_REDBOLD();
    NoteBook_DisplayText(NoteBook.hwndBar, line, 1, 1);
    Model_SetNoteBookStyle_Normal();
}

// ---- Identity.

void Object_AddUUIDtoObject(OBJECT* object)
{
    if (!object)
        return;
    static std::random_device device;
    uint8_t uuid[16];
    for (int i = 0; i < 16; i += 4) {
        uint32_t r = device();
        std::memcpy(uuid + i, &r, 4);
    }
    // Marks the bytes as a random UUID, version 4: the high half of byte 6 becomes 4 and the top
    // two bits of byte 8 become 10. For instance 0xA7 becomes 0x47 in byte 6, and 0xFF becomes
    // 0xBF in byte 8.
    uuid[6] = static_cast<uint8_t>((uuid[6] & 0x0f) | 0x40);
    uuid[8] = static_cast<uint8_t>((uuid[8] & 0x3f) | 0x80);
    int16_t type;
    // The directory has to exist before the two fields are written under it.
    if (ObjectDataBase_GetFieldData(&object->pData, "UUID", &type, nullptr, nullptr, nullptr, 0, nullptr) != DB_OK)
        ObjectDataBase_CreateField(&object->pData, "UUID", DBTYPE_DIRECTORY, nullptr, 0);
    double now = plat::AbsoluteTime();
    ObjectDataBase_WriteFieldData(&object->pData, "UUID/uuid", DBTYPE_UUID, uuid, 16);
    ObjectDataBase_WriteFieldData(&object->pData, "UUID/created", DBTYPE_DATE, &now, 8);
}

int Object_HasUUID(const OBJECT* object)
{
    if (!object || !object->pData)
        return 0;
    // The lookup wants the address of a store pointer, which a const object cannot give, so a
    // local copy of the pointer is passed.
    OBJECTDATABASE* store = object->pData;
    return ObjectDataBase_GetFieldData(&store, "UUID/uuid", nullptr, nullptr, nullptr, nullptr, 0, nullptr) == DB_OK;
}

// ---- Creation.

int Object_NextUniqueNumber()
{
    int32_t largest = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l)
        for (int i = 0; i < pLayer[l]->iNbObject; ++i)
            if (pLayer[l]->pObject[i].iUniqueNum > largest)
                largest = pLayer[l]->pObject[i].iUniqueNum;
    // At INT_MAX the number is returned as it is, since adding one would overflow.
    return largest == INT_MAX ? largest : largest + 1;
}

// Here owner is the address of the block's pointer, whatever its type. A null or zero-sized block
// cannot be extended, so it is replaced by a fresh one, after freeing any block that the pointer
// still holds.
static int GrowBlock(void* owner, int oldBytes, int newBytes)
{
    if (!*static_cast<void**>(owner) || oldBytes == 0) {
        if (*static_cast<void**>(owner))
            AllocPtr2_(owner, 0, 0);
        return AllocPtr2_(owner, 0, newBytes);
    }
    return AllocPtr2_(owner, oldBytes, newBytes);
}

// The common part of the additions. The object takes over nodeList itself, not a copy, but only on
// success: when null is returned the caller still owns the list and has to free it.
static OBJECT* AppendObject(LAYER* layer, const char* name, int32_t* nodeList, int nodeCount, int drawType,
                            unsigned char keepName)
{
    if (!layer)
        return nullptr;
    char text[OBJECT_NAMELEN] = {0};
    if (name)
        std::strncpy(text, name, OBJECT_NAMELEN - 1);
    // The name and the unique number are both chosen before the record exists, so the new object
    // does not count as a bearer of its own name.
    if (!keepName)
        Object_CreateNewName(text, OBJECT_NAMELEN);
    int unique = Object_NextUniqueNumber();
    int n = layer->iNbObject;
    const int rec = static_cast<int>(sizeof(OBJECT));
    if (!GrowBlock(&layer->pObject, n * rec, (n + 1) * rec))
        return nullptr;
    OBJECT* o = &layer->pObject[n];
    std::memset(o, 0, sizeof *o);
    o->iSize = OBJECT_STOREDSIZE;
    std::memcpy(o->szName, text, OBJECT_NAMELEN);
    o->iUniqueNum = unique;
    // A new object starts as a root without children; linking it under others is left to the
    // caller.
    o->wFlags = OBJ_ROOT;
    o->pNodeList = nodeList;
    // Without a list the count is forced to 0, whatever was passed, so that loops over the nodes
    // do not follow a null pointer.
    o->iNbNode = nodeList ? nodeCount : 0;
    o->iDrawType = drawType;
    // The count is raised last, when the record is complete, so a scan of the layer does not meet
    // a half-filled object.
    layer->iNbObject = n + 1;
    return o;
}

// The plain addition: the hierarchy is not touched and no refresh is requested. As in
// AppendObject, nodeList belongs to the object once the result is not null.
OBJECT* Object_AddToLayer(LAYER* layer, const char* name, int32_t* nodeList, int nodeCount, int drawType,
                          unsigned char keepName)
{
    OBJECT* o = AppendObject(layer, name, nodeList, nodeCount, drawType, keepName);
    if (o)
        Object_AddUUIDtoObject(o);
    return o;
}

// For callers that keep their own array: the object receives a clone of nodes. An empty list is
// refused, and the name always goes through the naming rules.
OBJECT* Object_AddCopy(LAYER* layer, const char* name, const int32_t* nodes, int nodeCount, int drawType,
                       unsigned char noHierarchy)
{
    if (!nodes || nodeCount <= 0)
        return nullptr;
    auto* list = static_cast<int32_t*>(CloneMemoryBlock(nodes, nodeCount * 4));
    if (!list)
        return nullptr;
    OBJECT* o = Object_Add(layer, name, list, nodeCount, drawType, noHierarchy, 0, 0);
    // The failed addition did not take the clone over, so it is freed here.
    if (!o)
        AllocPtr2_(&list, 0, 0);
    return o;
}

// Adds an object that takes over nodeList, then links it into the hierarchy unless noHierarchy is
// exactly 1. The object manager is told only when refresh is set and the layer is the current one.
OBJECT* Object_Add(LAYER* layer, const char* name, int32_t* nodeList, int nodeCount, int drawType,
                   unsigned char noHierarchy, unsigned char refresh, unsigned char keepName)
{
    OBJECT* o = AppendObject(layer, name, nodeList, nodeCount, drawType, keepName);
    if (!o)
        return nullptr;
    int index = layer->iNbObject - 1;
    if (noHierarchy != 1) {
        Object_AddToHierarchy(layer, index);
        if (refresh && layer == pLayerCur)
            ObjectManager_ResetNeeded(0xffff);
    } else if (refresh && layer == pLayerCur) {
        ObjectManager_ResetNeeded(6);
    }
    // The record is found again by its index, because the hierarchy step works on the layer's
    // objects and the earlier pointer may no longer be right.
    o = &layer->pObject[index];
    Object_AddUUIDtoObject(o);
    return o;
}

// The object of the node list (in the layer, no object with the same nodes in it), its list a copy.
static OBJECT* AddObjectOfNodes(LAYER* layer, const char* name, const int32_t* nodes, int count,
                                unsigned char noHierarchy)
{
    int32_t* list = static_cast<int32_t*>(CloneMemoryBlock(nodes, count * 4));
    if (!list)
        return nullptr;
    int drawType = Object_GetDrawTypeCodeFromTypeStr(name);
    OBJECT* o = Object_Add(layer, name, list, count, drawType, noHierarchy, 1, 0);
    if (!o) {
        AllocPtr2_(&list, 0, 0);
        return nullptr;
    }
    // A curve keeps the line style that is current at its creation, so later changes to
    // csCurrentStyle do not alter it.
    if (DRAWTYPE_IsCurve(drawType)) {
        ObjectDataBase_CreateField(&o->pData, "DRAWSTYLE", DBTYPE_DIRECTORY, nullptr, 0);
        // Raw bytes that the data store does not convert: six little-endian integers on every host, as the
        // documents of the original machines hold them.
        const LINESTYLE& st = csCurrentStyle;
        // The loop fills six words of four bytes, 24 in all, and the whole array is stored.
        // LINESTYLE therefore has to stay exactly that size, and a field added to it needs a word
        // here too.
        uint8_t raw[sizeof(LINESTYLE)];
        const uint32_t words[6] = {uint32_t(st.iColor), uint32_t(st.iPen), uint32_t(st.iLineType),
                                   uint32_t(st.iKind), uint32_t(st.iLayerStyle), st.dwFlags};
        for (int i = 0; i < 6; ++i) Endian_PutLE32(raw + 4 * i, words[i]);
        ObjectDataBase_WriteFieldData(&o->pData, "DRAWSTYLE/STYLE", DBTYPE_BINARY, raw, int32_t(sizeof raw));
    }
    return o;
}

static bool NewObjectNodes(const LAYER* layer, const int32_t* nodes, int count)
{
    // The order of the tests matters: the layer is checked before its objects are read. A
    // duplicate is looked for in this layer only.
    return layer && count > 0 && nodes &&
           !Object_DoesObjectExist(nodes, count, layer->pObject, layer->iNbObject, nullptr);
}

void Object_CreateFromSelection(LAYER* layer, const char* name, unsigned char noHierarchy, unsigned char obeySetting)
{
    // The arguments are evaluated before the function can test the layer, hence the null tests
    // here as well. This check comes before the setting, so an empty or duplicate selection beeps
    // even when automatic creation is off.
    if (!NewObjectNodes(layer, layer ? layer->selNode.pList : nullptr, layer ? layer->selNode.iNb : 0)) {
        Sound(1);
        return;
    }
    // With obeySetting at 1, an iObjectAuto of 0 creates nothing and 2 asks first, giving up when
    // the answer is 2. Any other value of obeySetting skips both tests.
    if (obeySetting == 1 && iObjectAuto == 0)
        return;
    if (obeySetting == 1 && iObjectAuto == 2 && MessageBox(hwndMain, LS(179), LS(7), 18) == 2)
        return;
    AddObjectOfNodes(layer, name, layer->selNode.pList, layer->selNode.iNb, noHierarchy);
}

OBJECT* Object_CreateFromNodes(LAYER* layer, const char* name, const int32_t* nodes, int count,
                               unsigned char noHierarchy)
{
    if (!NewObjectNodes(layer, nodes, count)) {
        Sound(1);
        return nullptr;
    }
    return AddObjectOfNodes(layer, name, nodes, count, noHierarchy);
}

// ---- Deletion.

static void FreeObjectParts(OBJECT* o)
{
    if (o->pNodeList)
        AllocPtr2_(&o->pNodeList, 0, 0);
    if (o->pChildList)
        AllocPtr2_(&o->pChildList, 0, 0);
    if (o->pSnap)
        AllocPtr2_(&o->pSnap, 0, 0);
    if (o->pData)
        AllocPtr2_(&o->pData, 0, 0);
    o->iNbNode = o->iNbChild = o->iNbSnap = 0;
}

int Object_Delete(LAYER* layer, int index)
{
    if (!layer || index < 0 || index >= layer->iNbObject)
        return 0;
    // The unlinking comes first, while the index and the child lists still describe this object.
    Object_DelFromHierarchy(layer, index);
    iLastObjectFound = -1;
    FreeObjectParts(&layer->pObject[index]);
    int last = layer->iNbObject - 1;
    // The hole is filled by the last record, and its blocks go along with the copied pointers, so
    // they must not be freed at the old place. Of five objects, deleting 1 moves object 4 into
    // slot 1, and each child list that held 4 must now say 1.
    if (index != last) {
        layer->pObject[index] = layer->pObject[last];
        // A root is in no child list, so the search is needed only for other objects. It goes on
        // through all the objects because a child may have several fathers; the break only leaves
        // the list of one of them.
        if (!(layer->pObject[index].wFlags & OBJ_ROOT))
            for (int i = 0; i < last; ++i) {
                if (i == index)
                    continue;
                OBJECT* o = &layer->pObject[i];
                for (int k = 0; k < o->iNbChild; ++k)
                    if (o->pChildList[k] == last) {
                        o->pChildList[k] = index;
                        break;
                    }
            }
    }
    layer->iNbObject = last;
    // An empty array is freed, so the pointer does not keep a block of zero objects.
    if (last == 0)
        AllocPtr2_(&layer->pObject, 0, 0);
    else
        AllocPtr2_(&layer->pObject, -1, last * static_cast<int>(sizeof(OBJECT)));
    if (layer == pLayerCur)
        ObjectManager_ResetNeeded(0xffff);
    return 1;
}

static void DeleteFlagged(bool needSelection)
{
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (LAY_IsLocked(layer) || layer->iNbObject == 0)
            continue;
        if (needSelection && layer->selNode.iNb == 0)
            continue;
        // Going down is what makes the deletion work inside the loop: the record moved into slot i
        // comes from a higher index and has already been examined. The count is tested again
        // because each deletion lowers it.
        for (int i = layer->iNbObject - 1; i >= 0; --i)
            if (i < layer->iNbObject && (layer->pObject[i].wFlags & OBJ_FLAGGED))
                Object_Delete(layer, i);
    }
}

// The selection only decides which layers are visited, those with at least one selected node.
// Within them it is the flag that marks an object for deletion. Locked layers are skipped by both
// functions.
void Object_DelBySelection() { DeleteFlagged(true); }
void Object_DelAllFlaggedObjects() { DeleteFlagged(false); }

// Frees an array of objects with all that they own, then clears the caller's pointer and count, so
// a second call does nothing. The count has to be given for the parts to be freed; without it only
// the array goes.
int Object_DisposeHandle(OBJECT** objects, int32_t* count)
{
    if (objects && *objects) {
        for (int i = 0; i < (count ? *count : 0); ++i)
            FreeObjectParts(&(*objects)[i]);
        AllocPtr2_(objects, 0, 0);
    }
    if (objects)
        *objects = nullptr;
    if (count)
        *count = 0;
    return 1;
}

// The copy is shallow: its node list, children, snaps and data are the original's own blocks. It
// must not be used after the original is gone, and it is released with Object_DeleteClone, which
// frees the record alone.
OBJECT* Object_Clone(const OBJECT* object, int drawType, const char* name)
{
    if (!object)
        return nullptr;
    OBJECT* c = nullptr;
    if (!AllocPtr2_(&c, 0, static_cast<int>(sizeof(OBJECT))))
        return nullptr;
    *c = *object;
    c->iSize = OBJECT_STOREDSIZE;
    std::memset(c->szName, 0, OBJECT_NAMELEN);
    if (name)
        std::strncpy(c->szName, name, OBJECT_NAMELEN - 1);
    c->iDrawType = drawType;
    c->wFlags = static_cast<uint16_t>(object->wFlags & OBJ_ROOT);
    // A clone is in no layer, so its number is not seen by the next scan: two clones made in a row
    // get the same one.
    c->iUniqueNum = Object_NextUniqueNumber();
    return c;
}

void Object_DeleteClone(OBJECT* clone)
{
    if (clone)
        AllocPtr2_(&clone, 0, 0);
}

// ---- Node lists.

static int InsertAt(OBJECT* o, int position, int32_t node)
{
    int n = o->iNbNode;
    if (!GrowBlock(&o->pNodeList, n * 4, (n + 1) * 4))
        return 0;
    std::memmove(o->pNodeList + position + 1, o->pNodeList + position, static_cast<size_t>(n - position) * 4);
    o->pNodeList[position] = node;
    o->iNbNode = n + 1;
    return 1;
}

void Object_InsertNewNode(OBJECT* object, int existing, int node)
{
    if (!object)
        return;
    // Puts the node after the first occurrence only, and does nothing when existing is absent. The
    // words are compared whole, without masking to the index.
    for (int i = 0; i < object->iNbNode; ++i)
        if (object->pNodeList[i] == existing) {
            InsertAt(object, i + 1, node);
            return;
        }
}

// Inserts nodes between a and b in each listed object. They are given in the order from a to b:
// with 1, 2, 3, 4 and nodes 10, 11, the pair a = 2, b = 3 gives 1, 2, 10, 11, 3, 4, while a = 3, b
// = 2 gives 1, 2, 11, 10, 3, 4.
void Object_InsertNodeListInObjectList(LAYER* layer, const int32_t* objects, int nbObjects, const int32_t* nodes,
                                       int nbNodes, int a, int b)
{
    if (!layer || !objects || nbObjects <= 0 || !nodes || nbNodes <= 0)
        return;
    for (int k = 0; k < nbObjects; ++k) {
        int index = objects[k];
        if (index < 0 || index >= layer->iNbObject)
            continue;
        OBJECT* o = &layer->pObject[index];
        int n = o->iNbNode;
        int after = -1;
        bool reverse = false;
        for (int i = 0; i < n && after < 0; ++i) {
            int cur = o->pNodeList[i] & static_cast<int32_t>(NODEWORD_INDEX);
            // The remainder makes the last node a neighbour of the first, so the closing edge of
            // an outline is found too. An empty list does not enter the loop, so there is no
            // division by zero.
            int next = o->pNodeList[(i + 1) % n] & static_cast<int32_t>(NODEWORD_INDEX);
            if (cur == a && next == b)
                after = i;
            else if (cur == b && next == a) {
                after = i;
                reverse = true;
            }
        }
        // The two nodes are not neighbours: if the object has both, the new nodes follow the first
        // a in the given order, otherwise the object is left alone.
        if (after < 0) {
            int posA = -1;
            bool hasB = false;
            for (int i = 0; i < n; ++i) {
                int cur = o->pNodeList[i] & static_cast<int32_t>(NODEWORD_INDEX);
                if (cur == a && posA < 0)
                    posA = i;
                if (cur == b)
                    hasB = true;
            }
            if (posA < 0 || !hasB)
                continue;
            after = posA;
        }
        for (int j = 0; j < nbNodes; ++j)
            InsertAt(o, after + 1 + j, reverse ? nodes[nbNodes - 1 - j] : nodes[j]);
    }
}

// Appends at the end in a single growth and does not look for duplicates. The values are copied,
// so the caller keeps its array.
void Object_InsertNodeListInObject(OBJECT* object, const int32_t* nodes, int count)
{
    if (!object || !nodes || count <= 0)
        return;
    int n = object->iNbNode;
    if (!GrowBlock(&object->pNodeList, n * 4, (n + count) * 4))
        return;
    std::memcpy(object->pNodeList + n, nodes, static_cast<size_t>(count) * 4);
    object->iNbNode = n + count;
}

void Object_InsertNodeListInObjectWithVerify(OBJECT* object, const int32_t* nodes, int count)
{
    if (!object || !nodes || count <= 0)
        return;
    std::vector<int32_t> add;
    int n = object->iNbNode;
    // Each node is compared with the list as it stood on entry, not with the other incoming ones.
    // If all are present, the append receives a count of 0 and returns at once.
    for (int k = 0; k < count; ++k)
        if (Node_IsInNodeList(object->pNodeList, n, nodes[k]) < 0)
            add.push_back(nodes[k]);
    Object_InsertNodeListInObject(object, add.data(), static_cast<int>(add.size()));
}

// The mark keeps an object that is reached through several fathers from being handled twice. It
// has to be cleared on all objects before a walk begins.
static void AddSelectionOnce(OBJECT* o, const int32_t* selection, int count)
{
    if (o->wFlags & OBJ_VISITED)
        return;
    Object_InsertNodeListInObjectWithVerify(o, selection, count);
    o->wFlags |= OBJ_VISITED;
}

static void AllFathers(OBJECT* start, OBJECT* target, LAYER* layer, const int32_t* selection, int count,
                       unsigned char* found, int depth)
{
    // No chain of distinct objects can be deeper than their number, so a greater depth means a
    // loop in the hierarchy, and the descent stops.
    if (!start || depth > layer->iNbObject)
        return;
    for (int k = 0; k < start->iNbChild; ++k) {
        int c = start->pChildList[k];
        if (c < 0 || c >= layer->iNbObject)
            continue;
        OBJECT* child = &layer->pObject[c];
        // The target is a direct child, so it and this father receive the nodes, and the other
        // children of this father need no visit.
        if (child == target) {
            AddSelectionOnce(target, selection, count);
            AddSelectionOnce(start, selection, count);
            if (found)
                *found = 1;
            return;
        }
        AllFathers(child, target, layer, selection, count, found, depth + 1);
        // The mark carries the result upwards. With R over A over T, the inner call marks T and A,
        // and back in R the mark on A makes R receive the nodes as well.
        if (child->wFlags & OBJ_VISITED)
            AddSelectionOnce(start, selection, count);
    }
}

void Object_InsertNodeListInAllFathers(OBJECT* start, OBJECT* target, LAYER* layer, const int32_t* selection,
                                       int selectionCount, unsigned char* found)
{
    if (!layer || !selection || selectionCount <= 0)
        return;
    AllFathers(start, target, layer, selection, selectionCount, found, 0);
}

void Object_AddNodesToObjectAndFathers(LAYER* layer, OBJECT* target, const int32_t* nodes, int count)
{
    if (!layer || !target || !nodes || count <= 0)
        return;
    Object_InsertNodeListInObjectWithVerify(target, nodes, count);
    // Marks left by an earlier operation would make the walk skip objects, so all are cleared
    // before the target is marked as done.
    for (int i = 0; i < layer->iNbObject; ++i)
        layer->pObject[i].wFlags &= uint16_t(~OBJ_VISITED);
    target->wFlags |= OBJ_VISITED;
    for (int i = 0; i < layer->iNbObject; ++i) {
        OBJECT* root = &layer->pObject[i];
        // The walks start from the roots, and a root already marked has its nodes. Only node lists
        // grow in here, not the object array, so root and target stay valid throughout.
        if (!(root->wFlags & OBJ_ROOT) || (root->wFlags & OBJ_VISITED))
            continue;
        uint8_t found = 0;
        Object_InsertNodeListInAllFathers(root, target, layer, nodes, count, &found);
        if (found)
            Object_InsertNodeListInObjectWithVerify(root, nodes, count);
    }
    for (int i = 0; i < layer->iNbObject; ++i)
        layer->pObject[i].wFlags &= uint16_t(~OBJ_VISITED);
}

void Object_InvertNodeListOfObject(OBJECT* object)
{
    if (object && object->pNodeList)
        Node_ListInvert(object->pNodeList, object->iNbNode);
}

// Texture parametrisation: P0, P1 and P2 of dir must be positions in the node list.
static bool ParametrisationInRange(OBJECTDATABASE** store, const char* dir, int count)
{
    static const char* kFields[] = {"P0", "P1", "P2"};
    for (const char* f : kFields) {
        std::string key = std::string(dir) + "/" + f;
        int16_t type;
        void* data = nullptr;
        int32_t len = 0;
        // A field that is missing or shorter than an integer is passed over, so an incomplete
        // parametrisation is not a failure in itself. With a count of 4 the last valid position is
        // 3, and a stored 4 gives false.
        if (ObjectDataBase_GetFieldData(store, key.c_str(), &type, &data, &len, nullptr, 0, nullptr) != DB_OK ||
            len < 4)
            continue;
        int32_t v;
        std::memcpy(&v, data, 4);
        if (v >= count)
            return false;
    }
    return true;
}

// The map gives for each old node index its new one, or INT_MAX for a deleted node, so it has to
// cover every index in use. A which of -1 treats all objects. The comparison for duplicates at the
// end covers the whole layer in either case.
int Object_DelNode(LAYER* layer, const int32_t* map, int which)
{
    if (!layer || !map)
        return 1;
    for (int i = 0; i < layer->iNbObject; ++i) {
        if (which != -1 && i != which)
            continue;
        OBJECT* o = &layer->pObject[i];
        if (o->iNbNode <= 0 || !o->pNodeList ||
            !Selection_IsEligible(reinterpret_cast<const uint32_t*>(o->pNodeList), o->iNbNode, map))
            continue;
        // The list is packed in place, which works because the write position never passes the
        // read position. With the map 0, INT_MAX, 1, 2 the list 0, 1, 2, 3 becomes 0, 1, 2.
        int kept = 0;
        for (int k = 0; k < o->iNbNode; ++k) {
            int32_t m = map[o->pNodeList[k] & static_cast<int32_t>(NODEWORD_INDEX)];
            if (m != INT_MAX)
                o->pNodeList[kept++] = m;
        }
        if (kept == 0) {
            // The deletion moves the last object into this slot, so the index steps back to
            // examine it. When a single object was asked for the loop ends instead, as the slot
            // now holds another one.
            Object_Delete(layer, i);
            if (which != -1)
                break;
            --i;
            continue;
        }
        AllocPtr2_(&o->pNodeList, -1, kept * 4);
        o->iNbNode = kept;
        // A snap needs all three of its nodes, so losing one removes it. The last snap takes its
        // place and s does not advance, so that one is examined next; the order of the snaps is
        // therefore not kept.
        for (int s = 0; s < o->iNbSnap;) {
            SNAP* snap = &o->pSnap[s];
            int32_t* idx[3] = {&snap->iOrigin, &snap->iAxis, &snap->iPlane};
            bool lost = false;
            for (int32_t* p : idx) {
                // The range is tested before the map is read, so an index that is negative or
                // INT_MAX counts as a lost node.
                int32_t m = (*p >= 0 && *p < INT_MAX) ? map[*p] : INT_MAX;
                if (m == INT_MAX)
                    lost = true;
                else
                    *p = m;
            }
            if (!lost) {
                ++s;
                continue;
            }
            o->pSnap[s] = o->pSnap[o->iNbSnap - 1];
            --o->iNbSnap;
            if (o->iNbSnap == 0)
                AllocPtr2_(&o->pSnap, 0, 0);
            else
                AllocPtr2_(&o->pSnap, -1, o->iNbSnap * static_cast<int>(sizeof(SNAP)));
        }
        // The parametrisation holds positions in the node list, which has just become shorter. If
        // one of them now lies past the end, the whole "Tresk" directory is dropped.
        if (o->pData) {
            int16_t type;
            bool drop = false;
            if (ObjectDataBase_GetFieldData(&o->pData, "Tresk/ParametrisationImage", &type, nullptr, nullptr, nullptr,
                                            0, nullptr) == DB_OK) {
                drop = !ParametrisationInRange(&o->pData, "Tresk/ParametrisationImage", kept);
                if (!drop && ObjectDataBase_GetFieldData(&o->pData, "Tresk/ParametrisationMaterial", &type, nullptr,
                                                         nullptr, nullptr, 0, nullptr) == DB_OK)
                    drop = !ParametrisationInRange(&o->pData, "Tresk/ParametrisationMaterial", kept);
            }
            if (drop) {
                ObjectDataBase_DeleteField(&o->pData, "Tresk", 0);
                // A store left without blocks is freed, so that a non-null pData keeps meaning
                // that there is data.
                if (ObjectDataBase_GetBlockCount(o->pData) == 0)
                    AllocPtr2_(&o->pData, 0, 0);
            }
        }
    }
    // Objects that now share a node set: one of each pair goes, the root one when only one is a root.
    if (layer->iNbObject > 1 && layer->iNbNode > 0) {
        // Counts how often each node occurs in object o, so that another object can be compared
        // with it in one pass over its list, whatever the order of its nodes.
        std::vector<int32_t> table(static_cast<size_t>(layer->iNbNode));
        for (int o = 0; o < layer->iNbObject - 1; ++o) {
            std::fill(table.begin(), table.end(), 0);
            const OBJECT* a = &layer->pObject[o];
            for (int k = 0; k < a->iNbNode; ++k) {
                int32_t v = a->pNodeList[k];
                if (v >= 0 && v < layer->iNbNode)
                    ++table[static_cast<size_t>(v)];
            }
            for (int c = o + 1; c < layer->iNbObject;) {
                const OBJECT* b = &layer->pObject[c];
                // Read again on each turn, because a deletion resizes the array and the pointer
                // may have changed.
                a = &layer->pObject[o];
                // A duplicate has the same number of nodes, and each of them occurs exactly once
                // in a.
                bool dup = b->iNbNode == a->iNbNode;
                for (int k = 0; dup && k < b->iNbNode; ++k) {
                    int32_t v = b->pNodeList[k];
                    dup = v >= 0 && v < layer->iNbNode && table[static_cast<size_t>(v)] == 1;
                }
                if (!dup) {
                    ++c;
                    continue;
                }
                if (a->wFlags & OBJ_ROOT) {
                    Object_Delete(layer, o);
                    --o;  // look at the object moved into this slot
                    break;
                }
                // Read before the deletion, after which b no longer points to that object. On the
                // next turn c stays the same, because the slot has been filled by the last record.
                bool cRoot = (b->wFlags & OBJ_ROOT) != 0;
                Object_Delete(layer, c);
                if (cRoot)
                    break;
            }
        }
    }
    return 1;
}

// ---- Existence tests.

int Object_DoesObjectExist(const int32_t* nodes, int count, const OBJECT* objects, int nbObjects, int* index)
{
    int maxNode = LAY_GetLayersMaxNode();
    if (maxNode <= 0 || !nodes)
        return 0;
    // Marking the nodes in a table makes each object cost one pass over its own list, and objects
    // with another count are rejected before that.
    std::vector<uint8_t> table(static_cast<size_t>(maxNode));
    for (int k = 0; k < count; ++k)
        if (nodes[k] >= 0 && nodes[k] < maxNode)
            table[static_cast<size_t>(nodes[k])] = 1;
    for (int i = 0; i < nbObjects; ++i) {
        const OBJECT* o = &objects[i];
        if (o->iNbNode != count)
            continue;
        bool all = true;
        for (int k = 0; all && k < o->iNbNode; ++k)
            all = o->pNodeList[k] >= 0 && o->pNodeList[k] < maxNode && table[static_cast<size_t>(o->pNodeList[k])];
        if (all) {
            if (index)
                *index = i;
            return 1;
        }
    }
    return 0;
}

int Object_DoesRootNamedObjectExist(const char* base, const OBJECT* objects, int nbObjects, int* index)
{
    if (!base)
        return 0;
    for (int i = 0; i < nbObjects; ++i) {
        std::string name = objects[i].szName;
        // The name is cut at its last '#' and compared without case, so "box" finds "Box#003". The
        // base is taken as given and should carry no number of its own.
        size_t hash = name.rfind('#');
        if (hash != std::string::npos)
            name.resize(hash);
        if (strcasecmp(name.c_str(), base) == 0) {
            if (index)
                *index = i;
            return 1;
        }
    }
    return 0;
}

// Gives the first snap that bears the reserved name, or null. The pointer leads into the object's
// own array, so it does not survive a change to the snaps, such as the removals in Object_DelNode.
SNAP* Object_FindISnapInObject(const OBJECT* object)
{
    if (!object)
        return nullptr;
    for (int i = 0; i < object->iNbSnap; ++i)
        if (std::strncmp(object->pSnap[i].szName, kInstanceSnapName, OBJECT_NAMELEN) == 0)
            return &object->pSnap[i];
    return nullptr;
}
