// The image pool: the pictures that the document's image dimensions, textures and layout views use, each an entry
// that knows its file and, once opened, its pixels. Entries are found by identifier, by name or by file, imported
// from image files, and drawn into a view for an image dimension.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drag.h"
#include "platform/graphics.h"
#include "windowing/files.h"

struct LAYER;
struct DESK;
struct DeskObject;

// Entry flags (stored).
enum : uint32_t {
    POOLF_OPEN = 0x01,        // the pixels can be had: an entry without it is a lost image
    POOLF_PICTDATA = 0x02,    // the entry holds its picture's data itself
    POOLF_THUMBNAIL = 0x04,
    POOLF_FROMDIM = 0x20,     // brought in by an image dimension
    POOLF_JPEGTHUMB = 0x40,   // the thumbnail is of the current form (stored as JPEG)
    POOLF_HIGHLIGHT = 0x80,   // chosen from the image list, shown at thumbnail size
    POOLF_USED = 0x100,       // used by the document, while the unused ones are purged
};

constexpr int kPoolThumbnailSide = 80;
constexpr int kPoolEntryStoredSize = 556;

// One image of the pool, the payload of an image object of the pool's desk.
struct PICTPOOLENTRY {
    char szName[256];          // the file's name, Mac Roman, zero-terminated
    int32_t iPoolId;           // identifier, unique within the run; image dimensions refer to images by it
    int16_t width, height;     // pixels
    double dpi = 72;           // horizontal resolution
    int32_t dataSize = 0;      // bytes of the image file, 0 unknown
    uint8_t fileSpec[70];      // the file record as image dimensions store it
    FSRef ref;                 // the file
    uint32_t flags;
    std::vector<uint8_t> data; // the picture data when POOLF_PICTDATA: an encoded image file
    plat::PixelMap* thumbnail = nullptr;       // 80 pixels on the longer side when POOLF_THUMBNAIL
    mutable plat::PixelMap* image = nullptr;   // the decoded image, made on first use by a view

    PICTPOOLENTRY();
    PICTPOOLENTRY(const PICTPOOLENTRY&) = delete;
    PICTPOOLENTRY& operator=(const PICTPOOLENTRY&) = delete;
    ~PICTPOOLENTRY();
};

// The image pool's desk (it lives as long as the run; the pool window shows it).
DESK* ImagePool_GetDesk();
// Deletes every image.
void ImagePool_Clear(DESK* pool);
// The entry of the image object at index, null outside the array or for another kind.
PICTPOOLENTRY* ImagePool_EntryAt(DESK* pool, int index);
int ImagePool_Count(DESK* pool);

// A new entry for an image file, open, with its thumbnail, not yet in the pool; null when the file is not an image
// that decodes whole, or is larger than 32767 pixels on a side.
std::unique_ptr<PICTPOOLENTRY> ImportPicture(const FSRef* file);
// Places an entry in the pool as a new image object at the top-left corner shifted right by dx; the pool owns it
// from then on.
PICTPOOLENTRY* ImagePool_Add(DESK* pool, std::unique_ptr<PICTPOOLENTRY> entry, int dx = 0);
// Reopens a lost entry from its picture data or its file; makes its thumbnail when it has none. 1 when it is open.
int ImagePool_UpdatePictPoolEntry(PICTPOOLENTRY* entry);
// The 80-pixel thumbnail's size for an image of w x h.
void ImagePool_ThumbnailSize(int w, int h, int* tw, int* th);

// The stored form of an entry: the 556-byte record, the thumbnail as JPEG and the picture data, each after its
// big-endian length, then the file's full path after its length (older readers stop before it).
std::vector<uint8_t> ImagePool_ObjectSerialize(const PICTPOOLENTRY* entry);
// A new entry from a stored form of size bytes (reopened when its file is there, else kept as lost); null when
// the stored form is damaged.
std::unique_ptr<PICTPOOLENTRY> ImagePool_ObjectDeSerialize(const uint8_t* stored, size_t size);

// Imports the image files of a folder (its first 1000 items; folders, PDF documents and names already open in the
// pool skipped) side by side from the top-left corner, with progress that the user can stop. The number imported.
int Image_ImportImagesFromFolderRef(const FSRef* folder, DESK* pool);
// Marks the images that the document uses (POOLF_USED): those of its image dimensions (by identifier, else name,
// else file record name) and of its textured objects (by name).
void ImagePool_MarkModelImages();
// Deletes the images that the document does not use; false (a beep) for an untitled document.
bool ImagePool_DeleteImagesNotInProject();
// The clipboard's picture written as "ClipBoard.png" into the folder and imported: it replaces the pool's open
// "ClipBoard.png" in place, else comes in at the top-left corner; selected. False without a picture on the
// clipboard or when it cannot be written or read.
bool Image_ImportClipboard(const FSRef* folder, FSRef* file = nullptr);

// After a document is opened: the pictures of its companion folder's "IMAGES" come into the pool, which is then
// arranged. The number imported.
int ImagePool_ImportDocumentImages();

// Location modes.
enum {
    POOLLOC_SPECNAME = 1,   // key: a file record (70 bytes); its name among open entries
    POOLLOC_FILE = 2,       // key: an FSRef; the same file
    POOLLOC_ID = 3,         // key: an int32_t identifier
    POOLLOC_NAME = 4,       // key: a zero-terminated name among open entries, letter case kept
    POOLLOC_PICTURE = 6,    // key: an image dimension's picture block: identifier, else name, else spec name
};
// The first entry that matches, in pool order; index gets its position when not null.
PICTPOOLENTRY* ImagePool_Locate(const void* key, int mode, DESK* pool, int* index = nullptr);

// The entry's name as the user reads it on the desks and in the image wells, UTF-8: its file's name as written, cut
// after its 39th character (never inside one).
std::string ImagePool_ShownName(const PICTPOOLENTRY* entry);
// The name in a file record (length-prefixed at byte 6, Mac Roman), zero-terminated into name (64 bytes).
void ImagePool_SpecName(const uint8_t* fileSpec, char* name);
// A file record naming a file by its name only (volume and folder 0: beside the document).
void ImagePool_MakeSpec(const char* nameMacRoman, uint8_t* fileSpec);

// Whether the file is an image that the program takes as a texture: one of the image kinds its readers decode
// (PNG, JPEG, TIFF, GIF, BMP and the others they know), told by the file's content, not its name.
bool ImagePool_IsTextureOfSupportedTypes(const FSRef* file);
// The pool's entry for an image file; the file is imported into the pool first when no entry has it. Null when the
// file is not an image the pool takes.
PICTPOOLENTRY* ImagePool_TakeFile(const FSRef* file);

// A texture image that a drop carries: a file of a supported kind (taken into the pool when it is not there yet)
// or an image of the pool or of a desk that has its thumbnail and a file of a supported kind.
struct DroppedTexture {
    std::string name;                   // the file's name, or the pool entry's
    FSRef file{};
    const PICTPOOLENTRY* entry = nullptr;
};
// False when the drop carries no such image (nothing is then imported). A drop on a texture well and a drop on
// a facet take their texture through it.
bool ImagePool_TextureOfDrop(const plat::DropRequest& drop, DroppedTexture* out);
// Whether a drag under way would give a texture, without importing anything (for the highlight of a target).
bool ImagePool_DragCarriesTexture(const plat::DropRequest& drag);

// The entry's full image, decoded once and held by the entry (from its picture data, else from its file); null
// when it cannot be had.
const plat::PixelMap* Image_Pool_GetImageAsCGImage(const PICTPOOLENTRY* entry);

// Draws a pool image for an image dimension: clipped to the loop of the listed nodes (their screen positions)
// with clip and more than 2 nodes; turned by angle degrees about the pivot, the pivot then being the image's
// top-left corner or, with centred, its centre; otherwise placed at origin; drawn over rect's width and height;
// translucent at (65535 - transparency) / 65535 when alpha; the pivot marked by a small red dot unless noMark.
// Uses the given image, or the entry's own when null. The image drawn, or null.
const plat::PixelMap* ImagePool_Draw1(plat::Context* c, const plat::PixelMap* image, const PICTPOOLENTRY* entry,
                                      float angle, plat::PointF origin, plat::PointF pivot, const plat::RectF& rect,
                                      bool alpha, uint16_t transparency, bool clip, const LAYER* layer, int count,
                                      const int32_t* nodes, bool centred, bool noMark);
