// The image pool: the pictures that the document's image dimensions, textures and layout views use, each an entry
// that knows its file and, once opened, its pixels. Entries are found by identifier, by name or by file, imported
// from image files, and drawn into a view for an image dimension.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics.h"
#include "windowing/files.h"

struct LAYER;

// Entry flags.
enum : uint32_t {
    POOLF_OPEN = 0x01,        // the pixels can be had: an entry without it is a lost image
    POOLF_PICTDATA = 0x02,    // the entry holds its picture's data itself
    POOLF_THUMBNAIL = 0x04,
    POOLF_FROMDIM = 0x20,     // brought in by an image dimension
};

struct PICTPOOLENTRY {
    char szName[256];          // the file's name, Mac Roman, zero-terminated
    int32_t iPoolId;           // identifier, from the clock at import
    int16_t width, height;     // pixels
    uint8_t fileSpec[70];      // the file record as image dimensions store it
    FSRef ref;                 // the file
    uint32_t flags;
    std::vector<uint8_t> data; // the picture data when POOLF_PICTDATA: an encoded image file
    mutable plat::PixelMap* image = nullptr;   // the decoded image, made on first use

    PICTPOOLENTRY() = default;
    PICTPOOLENTRY(const PICTPOOLENTRY&) = delete;
    PICTPOOLENTRY& operator=(const PICTPOOLENTRY&) = delete;
    ~PICTPOOLENTRY();
};

// The pool's entries in desk order; it owns them.
struct IMAGEPOOL {
    std::vector<std::unique_ptr<PICTPOOLENTRY>> entries;
};

// The application's image pool (the pool window shows it).
IMAGEPOOL* ImagePool_GetDesk();
// Drops every entry.
void ImagePool_Clear(IMAGEPOOL* pool);

// A new entry for an image file, open, not yet in the pool; null when the file is not an image that can be read.
std::unique_ptr<PICTPOOLENTRY> ImportPicture(const FSRef* file);
// Places an entry in the pool (last); the pool owns it from then on.
PICTPOOLENTRY* ImagePool_Add(IMAGEPOOL* pool, std::unique_ptr<PICTPOOLENTRY> entry);

// Location modes.
enum {
    POOLLOC_SPECNAME = 1,   // key: a file record (70 bytes); its name among open entries
    POOLLOC_FILE = 2,       // key: an FSRef; the same file
    POOLLOC_ID = 3,         // key: an int32_t identifier
    POOLLOC_NAME = 4,       // key: a zero-terminated name among open entries, letter case kept
    POOLLOC_PICTURE = 6,    // key: an image dimension's picture block: identifier, else name, else spec name
};
// The first entry that matches, in pool order; index gets its position when not null.
PICTPOOLENTRY* ImagePool_Locate(const void* key, int mode, IMAGEPOOL* pool, int* index = nullptr);

// The name in a file record (length-prefixed at byte 6, Mac Roman), zero-terminated into name (64 bytes).
void ImagePool_SpecName(const uint8_t* fileSpec, char* name);
// A file record naming a file by its name only (volume and folder 0: beside the document).
void ImagePool_MakeSpec(const char* nameMacRoman, uint8_t* fileSpec);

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
