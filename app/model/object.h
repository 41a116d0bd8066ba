// Objects: named groups of the nodes of one layer, with their child lists, data store and snap frames.
#pragma once

#include <cstdint>
#include <string>

#include "model/model.h"
#include "model/objectdata.h"

constexpr int OBJECT_NAMELEN = 40;
constexpr int OBJECT_STOREDSIZE = 84;
constexpr int SNAP_STOREDSIZE = 60;

// OBJECTFLAGS: the low byte holds single-bit flags, the high byte the IFC type index.
enum : uint16_t {
    OBJ_ROOT = 0x0001,
    OBJ_VISITED = 0x0002,
    OBJ_FLAGGED = 0x0004,     // mark 1
    OBJ_MARK2 = 0x0008,
    OBJ_EXPANDED = 0x0010,
    OBJ_MARK3 = 0x0020,
    OBJ_INSTANCE = 0x0040,
    OBJ_IFCMASK = 0xff00,
};

// DRAWTYPE codes.
enum {
    DRAWTYPE_PLAIN = 0,
    DRAWTYPE_SPN = 1,
    DRAWTYPE_SPC = 2,
    DRAWTYPE_BEZ = 3,
    DRAWTYPE_CAM = 4,
    DRAWTYPE_LIT = 5,
    DRAWTYPE_SPF = 6,
    DRAWTYPE_SCF = 7,
    DRAWTYPE_CLP = 12,
    DRAWTYPE_CAGE = 13,
};
inline bool DRAWTYPE_IsCurve(int t) { return t == 1 || t == 2 || t == 3 || t == 6 || t == 7; }

// A named snap frame: origin, axis and plane nodes. No pointer: memory and stored layouts match.
struct SNAP {
    int32_t iSize;          // 60
    char szName[OBJECT_NAMELEN];
    uint32_t dwFlags;       // zero when made
    int32_t iOrigin;
    int32_t iAxis;
    int32_t iPlane;
};
static_assert(sizeof(SNAP) == SNAP_STOREDSIZE, "a SNAP is 60 bytes");

extern const char* const kInstanceSnapName;  // "*i_snap"

struct OBJECT {
    int32_t iSize;                     // 84, the stored size
    char szName[OBJECT_NAMELEN];
    int32_t iUniqueNum;
    uint16_t wFlags;                   // OBJECTFLAGS
    uint16_t wPad;
    int32_t iNbNode;
    int32_t* pNodeList;                // owned; the first node is the hot node
    int32_t iNbChild;
    int32_t* pChildList;               // owned; null when there is no child
    int32_t iDrawType;
    OBJECTDATABASE* pData;             // owned; null when the object has none
    int32_t iNbSnap;
    SNAP* pSnap;                       // owned
};

// The stored form of an object (84 bytes). direction 0 writes the record into the bytes, 1 reads the bytes
// into the record (the list pointers are cleared; the data-handle slot is returned by Object_StoredHasData).
// With bigEndian the numbers are big-endian and the flag byte is stored with its bits reversed; otherwise
// the record is in host order. The four pointer slots hold 0, except the data handle (1 with a data store).
void Object_ConvertIndian(OBJECT* object, uint8_t stored[OBJECT_STOREDSIZE], int direction, int bigEndian);
int Object_StoredHasData(const uint8_t stored[OBJECT_STOREDSIZE]);
// The stored form of a snap, converted in place between host order and big-endian (both ways).
void Object_SnapConvertIndian(SNAP* snap);

// Globals.
extern char* pNameDic;        // entries of 44 bytes: a base name of 40 characters, then the int32 last number
extern int iNbNameDic;        // -1 while the dictionary is closed
extern int iNbReentrance;
extern int iLastObjectFound;

OBJECT* Object_Add(LAYER* layer, const char* name, int32_t* nodeList, int nodeCount, int drawType,
                   unsigned char noHierarchy, unsigned char refresh, unsigned char keepName);
OBJECT* Object_AddToLayer(LAYER* layer, const char* name, int32_t* nodeList, int nodeCount, int drawType,
                          unsigned char keepName);
// Object_Add with a node list of its own copied from `nodes` (the caller keeps its array); null, nothing kept,
// for no nodes or when memory fails.
OBJECT* Object_AddCopy(LAYER* layer, const char* name, const int32_t* nodes, int nodeCount, int drawType,
                       unsigned char noHierarchy);
void Object_CreateFromSelection(LAYER* layer, const char* name, unsigned char noHierarchy, unsigned char obeySetting);
// The same from a node list (the caller keeps it) in place of the node selection, with no question asked: the
// object made, or null (with the alert sound) for no nodes or when an object of the same nodes is in the layer.
OBJECT* Object_CreateFromNodes(LAYER* layer, const char* name, const int32_t* nodes, int count,
                               unsigned char noHierarchy);
int Object_GetDrawTypeCodeFromTypeStr(const char* name);
// Rewrites the name so that no object of the user layers bears it: kept when free, else its base (the part before
// '#') with "#" and the next free number of at least three digits.
void Object_CreateNewName(char* name, int size);
// An object's name (the program's Mac Roman, at most its field's 39 bytes) as the user reads it (UTF-8).
std::string Object_NameUtf8(const OBJECT& object);
// The base of the name with "#" and the next free number, free or not: the names of the objects a tool makes.
void Object_CreateNumberedName(char* name, int size);
void Object_NameDictionnary(int open);
void Object_CleanNames();
void Object_AddUUIDtoObject(OBJECT* object);
int Object_HasUUID(const OBJECT* object);
int Object_Delete(LAYER* layer, int index);
void Object_DelBySelection();
void Object_DelAllFlaggedObjects();
int Object_DisposeHandle(OBJECT** objects, int32_t* count);
OBJECT* Object_Clone(const OBJECT* object, int drawType, const char* name);
void Object_DeleteClone(OBJECT* clone);
void Object_InsertNewNode(OBJECT* object, int existing, int node);
void Object_InsertNodeListInObjectList(LAYER* layer, const int32_t* objects, int nbObjects, const int32_t* nodes,
                                       int nbNodes, int a, int b);
void Object_InsertNodeListInObject(OBJECT* object, const int32_t* nodes, int count);
void Object_InsertNodeListInObjectWithVerify(OBJECT* object, const int32_t* nodes, int count);
void Object_InsertNodeListInAllFathers(OBJECT* start, OBJECT* target, LAYER* layer, const int32_t* selection,
                                       int selectionCount, unsigned char* found);
// The nodes joined to the target (each node once) and to every object the hierarchy holds above it, so that the
// target stays a child of its fathers; the layer's visited marks are cleared before and after. The caller rebuilds
// the hierarchy afterwards.
void Object_AddNodesToObjectAndFathers(LAYER* layer, OBJECT* target, const int32_t* nodes, int count);
void Object_InvertNodeListOfObject(OBJECT* object);
int Object_DelNode(LAYER* layer, const int32_t* map, int which);
int Object_DoesObjectExist(const int32_t* nodes, int count, const OBJECT* objects, int nbObjects, int* index);
int Object_DoesRootNamedObjectExist(const char* base, const OBJECT* objects, int nbObjects, int* index);
SNAP* Object_FindISnapInObject(const OBJECT* object);

// The largest unique number of the objects of the user layers, plus one.
int Object_NextUniqueNumber();
