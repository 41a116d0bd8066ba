// Object libraries: files of reusable model parts, extension "bib".
//
// A library is a 320-byte header (BIBHEADER) followed by entries laid end to end, with no index: readers walk the
// chain from offset 320. An entry is a 504-byte big-endian record (the stored OBJECTBIBREC: name, unit, lengths, the
// point of view it was stored under, the picture description, the dimension scale and the kind 'BIBO' or 'BLOK'),
// then its model block (the style prefix of palette, line types and pens in host order, then a big-endian bloc of one
// layer), then its picture when the picture flag is set. Every count, length and offset is checked against the file
// before it is used: a damaged entry and everything after it is refused, and nothing is written to a damaged library.
// Changes are written whole through a safe save (a temporary file renamed over the library).
//
// The same entry without the file around it is the blob that desks, drags and documents carry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "documents/povrecords.h"
#include "platform/events.h"

namespace plat { struct PixelMap; }

struct LAYER;

constexpr int kBibHeaderSize = 320;
constexpr int kBibEntrySize = 504;
constexpr int kBibNameLen = 40;
constexpr uint32_t kBibKindObject = 0x4249424Fu;  // 'BIBO'
constexpr uint32_t kBibKindBlock = 0x424C4F4Bu;   // 'BLOK'
constexpr uint32_t kBibFileType = 0x43535254u;    // 'CSRT'
constexpr uint32_t kBibCreator = 0x4D7A6C74u;     // 'Mzlt'
extern const char* const szBibExtension;          // "bib"

// The style prefix: int32 256, 256 palette entries, int32 n, n line types of 80 bytes, int32 132, the pen table.
constexpr int kBibPrefixColours = 256;
constexpr int kBibPrefixBase = 4 + 4 * kBibPrefixColours + 4 + 4 + 132;  // 1168, without the line types

// One entry in memory. `rec` is the 504-byte record in host order (its two reference slots at +52 and +492 stay
// 0: the model block and the picture are owned here); `model` and `picture` hold the bytes that follow it.
struct BIBOBJECT {
    OBJECTBIBREC rec{};
    std::vector<uint8_t> model;
    std::vector<uint8_t> picture;
};

// Field access of the record in host order.
inline int32_t& Bib_Unit(BIBOBJECT& o) { return reinterpret_cast<int32_t&>(o.rec.values44[0]); }
inline uint32_t Bib_ModelLength(const BIBOBJECT& o) { return o.rec.values44[1]; }
inline bool Bib_HasPicture(const BIBOBJECT& o) { return o.rec.bytes444[0] == 1; }
inline uint32_t Bib_PictureLength(const BIBOBJECT& o) { return o.rec.values464[1]; }   // +468
inline uint32_t& Bib_PrefixFlag(BIBOBJECT& o) { return o.rec.values464[4]; }          // +480
inline uint32_t Bib_Kind(const BIBOBJECT& o) { return o.rec.values496[1]; }           // +500
// The entry's whole length in the file: 504 + model block + picture (when flagged).
uint64_t Bib_EntryLength(const BIBOBJECT& o);

// Sets the model block (its length at +48) and the picture (flag, description, length; an empty picture clears
// them). The picture's width and height go into the description.
void ObjectBib_SetModel(BIBOBJECT* o, std::vector<uint8_t> model, bool withPrefix);
void ObjectBib_SetPicture(BIBOBJECT* o, std::vector<uint8_t> picture, int width, int height);
// A fresh record: size 504, the name (cut to 39 characters), kind, unit and view scale given, the point of view
// zero unless one is given (stored form).
void ObjectBib_InitRecord(BIBOBJECT* o, const char* name, uint32_t kind, int32_t unit, float viewScale,
                          const uint8_t* storedPov);

// ---- The header.

struct BIBHEADER {
    int32_t size = 0;       // 320, in host order
    char date[10] = {};
    char creator[50] = {};
    char comment[256] = {};
};
// The header bytes of a new library: its size in host order, the date "dd/mm/yy", the creator and the release
// comment, each NUL-padded.
void ObjectBib_MakeHeader(uint8_t out[kBibHeaderSize], int day, int month, int year, const std::string& creator);
bool ObjectBib_ParseHeader(const uint8_t in[kBibHeaderSize], BIBHEADER* out);
// Reads the header of a library; false when the file cannot be opened or is shorter than 320 bytes.
bool ObjectBib_ReadHeader(const std::string& path, BIBHEADER* out);
// Writes a new library holding only its header (today's date, the user's short name); a file of that name is
// replaced. 1 on success; a failure is reported as a file error.
int ObjectBib_CreateLibrary(const std::string& path);
// The release of a library: 1 current ("Rv14" comment), 2 too old (no "Rv14" and a creator beginning "g5"),
// 0 any other, -1 when its header cannot be read.
int ObjectBib_LibraryRelease(const std::string& path);

// ---- Walking and reading.

struct BIBLISTENTRY {
    uint32_t offset = 0;
    std::string name;
};
// The entries of a library in file order. Answers 1 when the whole file was walked, 0 when the library cannot be
// opened or its header is short (nothing listed), -1 when an entry is damaged: the sound entries before it are
// listed and *damagedAt (when given) receives its offset.
int ObjectBib_ListEntries(const std::string& path, std::vector<BIBLISTENTRY>* out, uint32_t* damagedAt = nullptr);
// Reads the entry at the offset: the header alone or the whole entry. 1 on success; 0 for an unreadable library,
// an offset that names no sound entry, or a short read. `out` is left as it was on failure.
int ObjectBib_ObjectGet(const std::string& path, BIBOBJECT* out, uint32_t offset, bool headerOnly);

// ---- Changing a library (whole, through a safe save; a damaged library is refused untouched).

// Appends the entry; answers its offset, or 0 on failure (reported as a file error).
uint32_t ObjectBib_ObjectAdd(const std::string& path, const BIBOBJECT& entry);
// Removes the entry at the offset, moving the following ones forward. 0 on success, 1 on failure; *removed
// (when given) receives the removed length, which the callers subtract from the offsets behind it.
int ObjectBib_ObjectDelete(const std::string& path, uint32_t offset, uint32_t* removed = nullptr);
// Removes the picture of the entry at the offset (its style prefix flag and model block kept). 1 on success.
int ObjectBib_ObjectBitmapDelete(const std::string& path, uint32_t offset);
// Replaces the entry at the offset by `entry`: it is appended first, then the old one removed, in one safe save,
// so that a failure loses neither. Answers the new offset, 0 on failure.
uint32_t ObjectBib_ObjectReplace(const std::string& path, uint32_t offset, const BIBOBJECT& entry);

// ---- Blobs.

std::vector<uint8_t> ObjectBib_ObjectSerialize(const BIBOBJECT& entry);
// The entry of a blob (kind 'BIBO' whatever was stored); false when the blob is short or its lengths exceed it.
bool ObjectBib_ObjectDeSerialize(const uint8_t* blob, size_t size, BIBOBJECT* out);

// ---- Clipping files: what the desktop keeps of a library object or block dragged out of the program on the Mac,
// a file whose resource fork holds the object's blob.

struct MACRESFORK;
// The library object of a clipping's fork: its first 'PKOB' resource, else its first 'PKOL' (a block clipping,
// 'BKOB', is not read back); false when it holds neither or the blob is damaged.
bool ObjectBib_ClippingObject(const MACRESFORK& fork, BIBOBJECT* out);
// The same from the clipping file at the path (its fork found where copies of Mac files keep it).
bool ObjectBib_ReadClippingFile(const std::string& path, BIBOBJECT* out);

// ---- The style prefix of a model block.

// Palette (256 entries of red, green, blue, flags), line types and pens, as the model block begins.
std::vector<uint8_t> ObjectBib_MakeModelBlock(const uint8_t palette[4 * kBibPrefixColours], const void* lineTypes,
                                              int lineTypeCount, const void* penTable, const void* bloc, int blocSize);
struct BIBPREFIX {
    const uint8_t* palette = nullptr;     // 256 x 4 bytes
    int32_t lineTypeCount = 0;
    const uint8_t* lineTypes = nullptr;   // lineTypeCount x 80 bytes, host order
    const uint8_t* penTable = nullptr;    // 132 bytes, host order
    const uint8_t* bloc = nullptr;
    uint32_t blocSize = 0;
};
// Splits a model block; the prefix is read only when `withPrefix`. False when a count or length does not fit.
bool ObjectBib_SplitModelBlock(const std::vector<uint8_t>& model, bool withPrefix, BIBPREFIX* out);

// ---- Pictures (PNG images, kept after the model block).

// The entry's part drawn under its stored point of view (through the object-library working layer, the model and
// its view left as they were), fitted inside the size given less 10 pixels all round, on white; null when nothing
// could be drawn (an empty or damaged model block). The caller disposes of the image.
// With `throughEngine`, an entry whose point of view renders with the display engine is rendered by the 3D view's
// context (the painter draws it when the engine is not there).
plat::PixelMap* ObjectBib_DrawEntry(const BIBOBJECT& entry, int width, int height, bool throughEngine = false);
// Gives the entry such a picture; false (the entry then has none) when nothing could be drawn.
bool ObjectBib_ObjectCreatePicture(int width, int height, BIBOBJECT* entry);
// The entry's picture decoded (the caller disposes of it); null when it has none or it is not an image.
plat::PixelMap* ObjectBib_PictureImage(const BIBOBJECT& entry);
// Where a picture goes in a well: scaled by the smaller of the two ratios, centred (well coordinates).
plat::RectF ObjectBib_FitPicture(int pictureWidth, int pictureHeight, int wellWidth, int wellHeight);

// ---- The model.

// The current library object, whether it holds a loaded entry and its offset (the current library's path is
// szCurBibName, kept in the preferences).
extern BIBOBJECT ob;
extern uint8_t bObjectLoaded;
extern uint32_t dwCurObjectOffset;
// Insertion settings of the library tab.
extern float flScaleX, flScaleY, flScaleZ, flRotX, flRotY, flRotZ;  // rotations in radians
extern uint8_t bExtractUnit, bExtractOnSel;

// Reads the entry's part into the layer where it was stored (no placement), its style prefix consumed; 1 on
// success, 0 for a damaged model block (nothing read).
int ObjectBib_ReadIntoLayer(const BIBOBJECT& entry, LAYER* layer);
// The same, the part scaled and turned about the origin by the insertion settings and brought from the entry's
// unit into the current one (what the desk inserts).
int ObjectBib_ReadIntoLayerWithInsertionSettings(const BIBOBJECT& entry, LAYER* layer);
// The layer serialised whole as the entry's model block, behind a fresh style prefix. False when it is empty.
bool ObjectBib_LayerToEntryModel(LAYER* layer, BIBOBJECT* out);
// The selected part of the layer serialised (big-endian, the nodes numbered in selection order).
std::vector<uint8_t> ObjectBib_SelectionOfLayer(LAYER* layer);

// Makes an entry of that name from the selection of all user layers (through the object-library working layer):
// one object of the whole part carries the name. False when nothing is selected.
bool ObjectBib_MakeEntryFromSelection(const char* name, BIBOBJECT* out);
// Gives `name` to the entry and to the part inside its model block (every object of the whole part), the block
// written again with a fresh style prefix. False when the block cannot be read.
bool ObjectBib_Object_UpdateObjectNameInBloc(BIBOBJECT* entry, const char* name);
// Inserts `entry` into the layer at the point (its first node on the point), scaled and turned by the settings;
// the inserted part becomes the selection. With `recordUndo` the layer is recorded first. 1 on success; a
// damaged model block is refused with nothing changed.
int ObjectBib_ExtractAt(const BIBOBJECT& entry, LAYER* layer, float x, float y, float z, bool recordUndo);
// The extraction of the library tab: `ob` into the layer at the last click, or at every selected node when
// bExtractOnSel is set (cleared when nothing is selected). 1 on success.
int ObjectBib_ObjectExtract(LAYER* layer, bool undoDone);
