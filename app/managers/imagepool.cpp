/*
 * Keeps images as objects of a desk and moves them between files, the clipboard, stored documents,
 * drags and the screen. An import checks a file and decodes a thumbnail into a new entry;
 * ImagePool_Add then hands that entry to the pool's desk, which owns it from there on, while the
 * full-size picture is decoded and cached when first asked for. ImagePool_Locate is the lookup the
 * rest leans on, and its two name modes see only entries with POOLF_OPEN set, the mark that the
 * source could be read in this run. Entries read from a document get that mark from
 * ImagePool_UpdatePictPoolEntry.
 */
#include "managers/imagepool.h"

#include <algorithm>
#include <optional>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>

#include "documents/byteorder.h"
#include "documents/filestate.h"
#include "documents/docrecords.h"
#include "dimensions/cotation.h"
#include "display/texture.h"
#include "managers/desk.h"
#include "managers/imagepoolwin.h"
#include "model/model.h"
#include "model/object.h"
#include "shell/globals.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/images.h"
#include "windowing/gdi.h"
#include "windowing/clipboard.h"
#include "windowing/progress.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "platform/text.h"
#include "windowing/strings.h"

namespace {

constexpr int kMaxSide = 32767;        // the image description's sides are 16-bit
constexpr int kFolderItems = 1000;     // a folder import reads this many items
// 256u << 20 is 268,435,456 bytes, the most that the thumbnail block or the picture block may
// claim when an entry is read back.
constexpr uint32_t kMaxStoredPart = 256u << 20;

bool sameFile(const FSRef& a, const FSRef& b)
{
    // An empty path matches nothing, not even another empty one, so two entries without a file are
    // not taken for the same image.
    return a.path[0] && std::strncmp(a.path, b.path, sizeof a.path) == 0;
}

// Identifiers: from the clock, but never one that the run has already given or that the pool holds, so that two
// images imported within one tick are still told apart by the image dimensions that refer to them.
int32_t newIdentifier(DESK* pool)
{
    static int32_t last = 0;
    int32_t id = int32_t(uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count()));
    // Also covers a clock whose low 32 bits come out negative. With last at 5000 and the clock
    // still at 5000, the result is 5001.
    if (id <= last) id = last + 1;
    while (pool && ImagePool_Locate(&id, POOLLOC_ID, pool)) ++id;
    // Stored after the loop, so the numbers skipped because the pool holds them are not tried
    // again by the next call.
    last = id;
    return id;
}

plat::PixelMap* thumbnailFromFile(const std::string& path, int w, int h)
{
    // w and h are the image's full sides; the decoder is asked for the thumbnail's size directly.
    // The caller owns the map returned, and null means that the file did not decode.
    int tw = 0, th = 0;
    ImagePool_ThumbnailSize(w, h, &tw, &th);
    std::vector<uint8_t> rgba;
    if (!plat::DecodeImageFileScaled(path, tw, th, rgba)) return nullptr;
    return plat::PixelMapFromRGBA(rgba.data(), tw, th);
}

// The thumbnail of a decoded image: 80 pixels on its longer side.
plat::PixelMap* thumbnailOf(const std::vector<uint8_t>& rgba, int w, int h)
{
    plat::PixelMap* image = plat::PixelMapFromRGBA(rgba.data(), w, h);
    if (!image) return nullptr;
    int other = 0;
    // The same test as in ImagePool_ThumbnailSize: only an image taller than wide is fitted by its
    // height, so a square one goes by its width.
    plat::PixelMap* thumb = w < h ? UTIL_ChangeSizeOfCGImageFixedHeight(image, kPoolThumbnailSide, &other)
                                  : UTIL_ChangeSizeOfCGImageFixedWidth(image, kPoolThumbnailSide, &other);
    // The full-size map is released here whether or not the scaling worked; the thumbnail passes
    // to the caller.
    plat::DisposePixelMap(image);
    return thumb;
}

// Must be asked before the sides are narrowed to int16_t: 32767 passes, while 32768 would turn
// into -32768.
bool acceptedSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide; }

// The stored entry's fields besides those the converter swaps: the image description's width, height,
// resolution and data size (at 260 + 32, 34, 36, 44) and the identity matrix at 346, written big-endian.
void putDescription(uint8_t* rec, const PICTPOOLENTRY& e)
{
    // The record must come in zeroed, because the gaps between the fields written here are left as
    // they are.
    uint8_t* d = rec + 260;
    Endian_PutBE32(d, 86);
    Endian_PutBE16(d + 32, uint16_t(e.width));
    Endian_PutBE16(d + 34, uint16_t(e.height));
    // Resolution is stored as 16.16 fixed point, the same for both axes since the entry keeps one
    // value: 72 becomes 72 x 65536 = 4718592, and the reader divides by 65536 again.
    Endian_PutBE32(d + 36, uint32_t(int64_t(e.dpi * 65536.0)));
    Endian_PutBE32(d + 40, uint32_t(int64_t(e.dpi * 65536.0)));
    Endian_PutBE32(d + 44, uint32_t(e.dataSize));
    uint8_t* m = rec + 346;
    // Offsets 0, 16 and 32 are the diagonal of nine 4-byte cells. The last column of such a matrix
    // is in 2.30 fixed point, so its 1.0 is 0x40000000 and not 0x10000.
    Endian_PutBE32(m, 0x10000);
    Endian_PutBE32(m + 16, 0x10000);
    Endian_PutBE32(m + 32, 0x40000000);
}

bool take32(const uint8_t* p, size_t size, size_t* at, uint32_t* v)
{
    // *at must not exceed size, as the subtraction is unsigned. When fewer than 4 bytes are left,
    // neither *at nor *v changes.
    if (size - *at < 4) return false;
    *v = Endian_GetBE32(p + *at);
    *at += 4;
    return true;
}

// The "IMAGES" folder of the document's companion folder when it is there (nothing is made).
bool imagesFolder(FSRef* out)
{
    FSRef parent;
    if (!FILE_GetCurrentDocumentParentFolderRef(&parent)) return false;
    const std::string path = std::string(parent.path) + "/" + UTIL_MacRomanToUtf8(szCompanionFolder) + "/IMAGES";
    // The companion name is tested as well as the path: with an empty name the path would read
    // "parent//IMAGES", which may be a real folder that does not belong to the document.
    if (!szCompanionFolder[0] || !plat::IsFolder(path)) return false;
    UTIL_SetFSRef(out, path);
    return true;
}

std::string extensionOf(const std::string& name)
{
    // Only the part after the last dot counts: "plan.old.PDF" gives "pdf", a name without a dot
    // gives an empty string. The cast matters because std::tolower is undefined for negative char
    // values, which letters beyond ASCII can have.
    const size_t dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

PICTPOOLENTRY::PICTPOOLENTRY()
{
    // szName and fileSpec are written to the stored record at their full length, 256 and 70 bytes,
    // so their unused tails have to start as zeros.
    std::memset(szName, 0, sizeof szName);
    iPoolId = 0;
    width = height = 0;
    std::memset(fileSpec, 0, sizeof fileSpec);
    std::memset(&ref, 0, sizeof ref);
    flags = 0;
}

PICTPOOLENTRY::~PICTPOOLENTRY()
{
    // The entry owns both maps, the cached full-size one included, so a pointer obtained from
    // Image_Pool_GetImageAsCGImage ends with the entry.
    plat::DisposePixelMap(image);
    plat::DisposePixelMap(thumbnail);
}

DESK* ImagePool_GetDesk()
{
    // Built on the first call and kept for the run. The trash offset counts from the desk's
    // height: at a height of 300 the trash's top is at 300 - 26 = 274. iconRect has to be set here
    // because the folder import calls it through the desk.
    static DESK pool = [] {
        DESK d;
        d.trashOffsetV = -26;
        d.trashLeft = 7;
        d.iconRect = ImagePool_IconObjectGetRect;
        return d;
    }();
    return &pool;
}

void ImagePool_Clear(DESK* pool) { ObjOnDesk_AllDelete(pool); }

int ImagePool_Count(DESK* pool) { return pool ? int(pool->objects.size()) : 0; }

PICTPOOLENTRY* ImagePool_EntryAt(DESK* pool, int index)
{
    // An index outside the array or an object of another kind gives null, which callers test
    // before they use the payload. The entry lies outside the array, so its pointer stays good
    // when objects move, until the object is released.
    if (!pool || index < 0 || index >= int(pool->objects.size())) return nullptr;
    const DeskObject& o = pool->objects[size_t(index)];
    return o.kind == kDeskIMAG ? static_cast<PICTPOOLENTRY*>(o.payload) : nullptr;
}

std::string ImagePool_ShownName(const PICTPOOLENTRY* entry)
{
    if (!entry)
        return {};
    const std::string name = plat::StoredNameToUtf8(entry->szName);
    // end counts bytes and letters counts characters: the inner loop runs over the continuation
    // bytes (10xxxxxx), so a two-byte letter counts once and is not cut in half.
    size_t end = 0;
    for (int letters = 0; end < name.size() && letters < 39; ++letters)
        do
            ++end;
        while (end < name.size() && (uint8_t(name[end]) & 0xC0) == 0x80);
    return name.substr(0, end);
}

void ImagePool_SpecName(const uint8_t* fileSpec, char* name)
{
    // The length is in byte 6 and the characters follow from byte 7. Clamping to 63 keeps a
    // damaged length inside the 70-byte record and inside name, which must hold 64 bytes.
    const int n = std::min<int>(fileSpec[6], 63);
    std::memcpy(name, fileSpec + 7, size_t(n));
    name[n] = 0;
}

void ImagePool_MakeSpec(const char* nameMacRoman, uint8_t* fileSpec)
{
    std::memset(fileSpec, 0, 70);
    // Bytes 7 to 69 hold at most 63 characters and no terminator, so longer names are cut, and two
    // names that differ only after the 63rd character give the same record.
    const size_t n = std::min<size_t>(std::strlen(nameMacRoman), 63);
    fileSpec[6] = uint8_t(n);
    std::memcpy(fileSpec + 7, nameMacRoman, n);
}

void ImagePool_ThumbnailSize(int w, int h, int* tw, int* th)
{
    // The longer side gets the thumbnail side and the other its share, rounded down. With a side
    // of 80, 400 x 200 gives 80 x 40, while 32000 x 100 would give a height of 0, which is raised
    // to 1.
    if (w < h) {
        *th = kPoolThumbnailSide;
        *tw = int(int64_t(w) * kPoolThumbnailSide / std::max(h, 1));
    } else {
        *tw = kPoolThumbnailSide;
        *th = int(int64_t(h) * kPoolThumbnailSide / std::max(w, 1));
    }
    *tw = std::max(*tw, 1);
    *th = std::max(*th, 1);
}

std::unique_ptr<PICTPOOLENTRY> ImportPicture(const FSRef* file)
{
    if (!file || !file->path[0])
        return nullptr;
    // From here on the alias's target is what is read, named and remembered, not the alias itself.
    FSRef resolved = *file;
    FILE_ResolveAlias(file, &resolved);
    plat::ImageFileInfo info;
    if (!plat::ReadImageFileInfo(resolved.path, &info) || !acceptedSize(info.width, info.height))
        return nullptr;
    // The thumbnail is made by decoding the whole file: a file that does not decode to its end is refused here.
    plat::PixelMap* thumb = thumbnailFromFile(resolved.path, info.width, info.height);
    // All refusals come before the entry is made, so no identifier is used up for a file that is
    // turned down.
    if (!thumb)
        return nullptr;
    auto e = std::make_unique<PICTPOOLENTRY>();
    UTIL_FileNameFromFSRef(&resolved, e->szName, int(sizeof e->szName));
    e->iPoolId = newIdentifier(ImagePool_GetDesk());
    e->width = int16_t(info.width), e->height = int16_t(info.height);
    e->dpi = info.dpiX;
    // The field has 32 bits, so a larger data size is held at INT32_MAX rather than wrapping.
    e->dataSize = int32_t(std::min<int64_t>(info.dataSize, INT32_MAX));
    // Derived from szName, so it must follow the line that fills it.
    ImagePool_MakeSpec(e->szName, e->fileSpec);
    e->ref = resolved;
    // POOLF_PICTDATA is not set: an imported entry keeps no copy of the picture's bytes and
    // depends on its file for the full-size image.
    e->flags = POOLF_OPEN | POOLF_THUMBNAIL | POOLF_JPEGTHUMB;
    e->thumbnail = thumb;
    return e;
}

PICTPOOLENTRY* ImagePool_Add(DESK* pool, std::unique_ptr<PICTPOOLENTRY> entry, int dx)
{
    if (!pool || !entry)
        return nullptr;
    // An entry that waited before being added may carry a number the pool now holds. The newcomer
    // is the one renumbered, so references by that number keep finding the entry already there.
    if (ImagePool_Locate(&entry->iPoolId, POOLLOC_ID, pool))
        entry->iPoolId = newIdentifier(pool);
    // The desk object takes over the ownership; e stays usable because the array holds a pointer
    // to the entry, not the entry.
    PICTPOOLENTRY* e = entry.release();
    DeskObject o;
    // The pool's height is passed as dy because the image pool measures vertical positions from
    // it; dx shifts the icon to the right.
    ObjOnDesk_Make(&o, kDeskIMAG, e, kPoolEntryStoredSize, 0, 0, kDeskIMAG, dx, pool->height);
    const DeskObject* added = ObjOnDesk_Add(o, pool);
    ObjOnDesk_InvalIcon(added, pool);
    return e;
}

int ImagePool_UpdatePictPoolEntry(PICTPOOLENTRY* e)
{
    if (!e) return 0;
    // An entry already open is not read again, so calling this repeatedly costs nothing. On
    // failure the function returns 0 before it has changed any field.
    if (e->flags & POOLF_OPEN) return 1;
    // Picture bytes held by the entry take precedence over its file, which is then not looked at.
    if ((e->flags & POOLF_PICTDATA) && !e->data.empty()) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!plat::DecodeImage(e->data.data(), e->data.size(), rgba, &w, &h) || !acceptedSize(w, h)) return 0;
        e->width = int16_t(w), e->height = int16_t(h);
        e->flags |= POOLF_OPEN;
        // A thumbnail the entry already has is kept. The flags are set only when one was really
        // made, since the assignment is part of the condition.
        if (!(e->flags & POOLF_THUMBNAIL) && (e->thumbnail = thumbnailOf(rgba, w, h)))
            e->flags |= POOLF_THUMBNAIL | POOLF_JPEGTHUMB;
        return 1;
    }
    FSRef resolved = e->ref;
    FILE_ResolveAlias(&e->ref, &resolved);
    plat::ImageFileInfo info;
    if (!resolved.path[0] || !plat::ReadImageFileInfo(resolved.path, &info) || !acceptedSize(info.width, info.height))
        return 0;
    e->ref = resolved;
    e->width = int16_t(info.width), e->height = int16_t(info.height);
    e->dpi = info.dpiX;
    e->dataSize = int32_t(std::min<int64_t>(info.dataSize, INT32_MAX));
    // The name follows the file the alias led to, while fileSpec keeps what it held, so a lookup
    // by the record's name still works when the two differ.
    UTIL_FileNameFromFSRef(&resolved, e->szName, int(sizeof e->szName));
    e->flags |= POOLF_OPEN;
    if (!(e->flags & POOLF_THUMBNAIL) && (e->thumbnail = thumbnailFromFile(resolved.path, info.width, info.height)))
        e->flags |= POOLF_THUMBNAIL | POOLF_JPEGTHUMB;
    return 1;
}

std::vector<uint8_t> ImagePool_ObjectSerialize(const PICTPOOLENTRY* e)
{
    // The stored form is a fixed record followed by three blocks, each preceded by its big-endian
    // length: the thumbnail as JPEG, the entry's own picture bytes and the file's path without
    // terminator. A null entry gives an empty result.
    if (!e) return {};
    std::vector<uint8_t> jpeg;
    if ((e->flags & POOLF_THUMBNAIL) && e->thumbnail) {
        const std::vector<uint8_t> rgba = plat::PixelMapRGBA(e->thumbnail);
        jpeg = plat::EncodeImage(rgba.data(), plat::PixelMapWidth(e->thumbnail), plat::PixelMapHeight(e->thumbnail),
                                 "JPEG", 85);
    }
    const std::vector<uint8_t>& pict = (e->flags & POOLF_PICTDATA) ? e->data : std::vector<uint8_t>();
    const size_t pathLen = std::strlen(e->ref.path);
    std::vector<uint8_t> out(kPoolEntryStoredSize, 0);
    std::memcpy(out.data(), e->szName, 256);
    out[255] = 0;
    std::memcpy(out.data() + 256, &e->iPoolId, 4);
    putDescription(out.data(), *e);
    std::memcpy(out.data() + 382, e->fileSpec, 70);
    // POOLF_OPEN describes this run and is not stored. Without an encoded thumbnail both thumbnail
    // flags go too, so the record does not announce a block that is empty.
    const uint32_t storedFlags = e->flags & ~uint32_t(POOLF_OPEN | (jpeg.empty() ? POOLF_THUMBNAIL | POOLF_JPEGTHUMB : 0));
    std::memcpy(out.data() + 536, &storedFlags, 4);
    const float one = 1.0f;
    std::memcpy(out.data() + 540, &one, 4);
    // Has to come after the identifier, flags and scale were copied in the machine's order. What
    // putDescription wrote is big-endian already and is not among the swapped fields.
    ImagePool_ConvertEndian(out.data());
    auto putBlock = [&](const uint8_t* p, size_t n) {
        uint8_t len[4];
        Endian_PutBE32(len, uint32_t(n));
        out.insert(out.end(), len, len + 4);
        if (n) out.insert(out.end(), p, p + n);
    };
    // The reader takes the blocks by position, so an absent one still writes its length of 0 and
    // the order must not change.
    putBlock(jpeg.data(), jpeg.size());
    putBlock(pict.data(), pict.size());
    putBlock(reinterpret_cast<const uint8_t*>(e->ref.path), pathLen);
    return out;
}

std::unique_ptr<PICTPOOLENTRY> ImagePool_ObjectDeSerialize(const uint8_t* stored, size_t size)
{
    // Null means the fixed record or one of the first two blocks was cut short or too large; the
    // path block may be missing altogether.
    if (!stored || size < size_t(kPoolEntryStoredSize)) return nullptr;
    uint8_t rec[kPoolEntryStoredSize];
    std::memcpy(rec, stored, sizeof rec);
    ImagePool_ConvertEndian(rec);   // the same swaps both ways
    auto e = std::make_unique<PICTPOOLENTRY>();
    std::memcpy(e->szName, rec, 256);
    e->szName[255] = 0;
    std::memcpy(&e->iPoolId, rec + 256, 4);
    e->width = int16_t(Endian_GetBE16(rec + 260 + 32));
    e->height = int16_t(Endian_GetBE16(rec + 260 + 34));
    e->dpi = double(Endian_GetBE32(rec + 260 + 36)) / 65536.0;
    // Zero would be useless as a resolution, so it becomes 72.
    if (!(e->dpi > 0)) e->dpi = 72;
    e->dataSize = int32_t(Endian_GetBE32(rec + 260 + 44));
    std::memcpy(e->fileSpec, rec + 382, 70);
    std::memcpy(&e->flags, rec + 536, 4);
    // These three flags are set again below from what is really found. POOLF_JPEGTHUMB stays, as
    // it decides whether the thumbnail block is decoded.
    e->flags &= ~uint32_t(POOLF_OPEN | POOLF_PICTDATA | POOLF_THUMBNAIL);
    size_t at = kPoolEntryStoredSize;
    uint32_t t = 0, p = 0;
    if (!take32(stored, size, &at, &t) || t > kMaxStoredPart || size - at < t) return nullptr;
    if (t && (e->flags & POOLF_JPEGTHUMB)) {
        // A thumbnail larger than a thumbnail is not one: the document is damaged there.
        e->thumbnail = UTIL_UnFlattenCGImage(stored + at, int(t));
        if (e->thumbnail && (plat::PixelMapWidth(e->thumbnail) > kPoolThumbnailSide ||
                             plat::PixelMapHeight(e->thumbnail) > kPoolThumbnailSide)) {
            plat::DisposePixelMap(e->thumbnail);
            e->thumbnail = nullptr;
        }
        if (e->thumbnail) e->flags |= POOLF_THUMBNAIL | POOLF_JPEGTHUMB;
    }
    // Steps past the block even when its picture was not used, because the next length lies right
    // behind it.
    at += t;
    if (!take32(stored, size, &at, &p) || p > kMaxStoredPart || size - at < p) return nullptr;
    if (p) {
        e->data.assign(stored + at, stored + at + p);
        e->flags |= POOLF_PICTDATA;
    }
    at += p;
    // The file's path, when the writer gave it; else the name beside the document's images.
    uint32_t n = 0;
    // n must be less than the size of path to leave room for the terminator. A path that is too
    // long or cut short is ignored, and the search by name below takes over.
    if (take32(stored, size, &at, &n) && n < sizeof e->ref.path && size - at >= n) {
        std::memcpy(e->ref.path, stored + at, n);
        e->ref.path[n] = 0;
    }
    if (!e->ref.path[0]) {
        FSRef folder;
        if (imagesFolder(&folder)) FILE_ScanOneDirectoryForName(&folder, e->szName, &e->ref);
    }
    // The result is not looked at: an entry whose file cannot be read is returned all the same,
    // with its stored thumbnail but without POOLF_OPEN. It can still be found by identifier.
    ImagePool_UpdatePictPoolEntry(e.get());
    return e;
}

void ImagePool_MarkModelImages()
{
    DESK* pool = ImagePool_GetDesk();
    // Marks left from an earlier pass are cleared first; otherwise an image no longer used would
    // still count as used.
    for (int i = 0; i < ImagePool_Count(pool); ++i)
        if (PICTPOOLENTRY* e = ImagePool_EntryAt(pool, i)) e->flags &= ~uint32_t(POOLF_USED);
    auto mark = [](PICTPOOLENTRY* e) {
        if (e) e->flags |= POOLF_USED;
    };
    for (int l = iFirstLayer; pLayer && l <= iLastLayer; ++l) {
        LAYER* layer = pLayer[l];
        if (!layer) continue;
        for (int k = 0; k < layer->iNbCotation; ++k) {
            const COTATION& d = layer->pCotation[k];
            if (d.iType != 10 || !d.pData) continue;
            const E_PICTURE& p = d.pData->img.Picture;
            char name[41];
            // The name field may fill its 40 bytes without a terminator, hence the copy with one
            // more byte.
            std::memcpy(name, p.szName, 40);
            name[40] = 0;
            // The identifier is tried first, then the name, then the file record's name, so a
            // picture whose image was given another identifier is still matched to it.
            PICTPOOLENTRY* e = ImagePool_Locate(&p.iPoolId, POOLLOC_ID, pool);
            if (!e) e = ImagePool_Locate(name, POOLLOC_NAME, pool);
            if (!e && p.fileSpec[6]) e = ImagePool_Locate(p.fileSpec, POOLLOC_SPECNAME, pool);
            mark(e);
        }
        for (int k = 0; k < layer->iNbObject; ++k) {
            TEXTUREMAP map;
            std::memset(&map, 0, sizeof map);
            if (Tavrel_IsObjectElligibleForTexturing(&layer->pObject[k], &map))
                mark(ImagePool_Locate(map.imageName, POOLLOC_NAME, pool));
        }
    }
}

bool ImagePool_DeleteImagesNotInProject()
{
    // While the document's name is still the program's text 3, nothing is deleted: there is a beep
    // and the answer is false.
    if (std::strcmp(szCurFileName, LS(3)) == 0) {
        Sound(2);
        return false;
    }
    DESK* pool = ImagePool_GetDesk();
    ImagePool_MarkModelImages();
    // i moves on only past an image that stays, because a deletion closes the gap: with A, B and C
    // at 0 to 2, deleting A brings B to 0, which is looked at next.
    for (int i = 0; i < ImagePool_Count(pool);) {
        PICTPOOLENTRY* e = ImagePool_EntryAt(pool, i);
        if (e && (e->flags & POOLF_USED)) {
            e->flags &= ~uint32_t(POOLF_USED);
            ++i;
        } else {
            ObjOnDesk_Delete(i, pool);
        }
    }
    if (pool->window) plat::InvalidateWindow(pool->window);
    return true;
}

bool Image_ImportClipboard(const FSRef* folder, FSRef* file)
{
    std::optional<std::vector<uint8_t>> png = GetPasteboardAsImage();
    if (!png || !folder || !folder->path[0]) return false;
    // The name is fixed, so each paste writes over the file of the one before. The file must exist
    // before the import, which reads from disk and not from the clipboard.
    const std::string path = std::string(folder->path) + "/ClipBoard.png";
    int16_t err = 0;
    if (!plat::WriteFileSafely(path, png->data(), png->size(), &err)) return false;
    FSRef ref{};
    UTIL_SetFSRef(&ref, path);
    std::unique_ptr<PICTPOOLENTRY> e = ImportPicture(&ref);
    if (!e) return false;
    DESK* pool = ImagePool_GetDesk();
    int index = -1;
    if (ImagePool_Locate("ClipBoard.png", POOLLOC_NAME, pool, &index) && index >= 0) {
        // The earlier paste is replaced where it lies.
        DeskObject& o = pool->objects[size_t(index)];
        // The old icon is invalidated before the change and the new one after it, since the two
        // pictures may differ in size.
        ObjOnDesk_InvalIcon(&o, pool);
        ObjOnDesk_PurgeBlocks(&o);
        DeskObject made;
        // Made in a separate object so that the old one keeps its place and scale; only the
        // payload and the unscaled size are carried over. The new entry has a new identifier.
        ObjOnDesk_Make(&made, kDeskIMAG, e.release(), kPoolEntryStoredSize, 0, 0, kDeskIMAG, 0, pool->height);
        o.payload = made.payload;
        o.width = made.width, o.height = made.height;
        ObjOnDesk_InvalIcon(&o, pool);
    } else {
        ImagePool_Add(pool, std::move(e));
        index = ImagePool_Count(pool) - 1;
    }
    // Taken after the image went in, as adding an object can move the array and leave an earlier
    // pointer dangling.
    pObjOnDeskSelect = &pool->objects[size_t(index)];
    iObjOnDeskSelectIndex = index;
    if (file) *file = ref;
    return true;
}

int ImagePool_ImportDocumentImages()
{
    FSRef folder;
    if (!imagesFolder(&folder)) return 0;
    const int added = Image_ImportImagesFromFolderRef(&folder, ImagePool_GetDesk());
    // Runs after every import, even one that added nothing, but not when the document has no
    // images folder.
    ImagePool_ExecuteFunc(1068, ImagePool_GetDesk());
    return added;
}

int Image_ImportImagesFromFolderRef(const FSRef* folder, DESK* pool)
{
    if (!folder || !pool) return 0;
    std::vector<FILEITEM> items;
    if (!FILE_ListFolder(folder, items) || items.empty()) return 0;
    // Cut before the loop so that the gauge's percentages refer to the items really visited.
    if (items.size() > size_t(kFolderItems)) items.resize(kFolderItems);
    // The user can stop with Escape; the pool and the gauge are painted as the images come in.
    plat::BeginBusy();
    // An Escape pressed earlier would otherwise stop this import at once; the second clearing at
    // the end keeps this one from stopping the next task.
    plat::ClearUserCancel();
    Cancel_Create();
    int added = 0, offset = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Cancel_SetPos(int32_t((i + 1) * 100 / items.size()));
        // Stopping leaves the loop but not the function: the images added so far stay, and the
        // gauge and busy state are still ended below.
        if (Cancel_Get()) break;
        const FILEITEM& it = items[i];
        if (it.flags & kFileItemFolder) continue;
        char name[256];
        UTIL_FileNameFromFSRef(&it.ref, name, int(sizeof name));
        // Compared by name alone, so a file named like an open image of the pool is skipped even
        // when it comes from another folder.
        if (extensionOf(name) == "pdf" || ImagePool_Locate(name, POOLLOC_NAME, pool)) continue;
        std::unique_ptr<PICTPOOLENTRY> e = ImportPicture(&it.ref);
        // A file that cannot be imported is named in the status bar and the import goes on with
        // the next.
        if (!e) {
            SBAR_SetPaneTextUtf8(3, UTIL_ShownParamText(LS(3830), plat::PathDisplayText(name)));
            continue;
        }
        ImagePool_Add(pool, std::move(e), offset);
        LAYERRECT r;
        pool->iconRect(&pool->objects.back(), &r, pool);
        // Sets the icons side by side with 5 pixels between them: icons 80 pixels wide get the
        // offsets 0, 85, 170. The image just added is the last of the array, which is why back()
        // is the right one to measure.
        offset += r.right - r.left + 5;
        ++added;
    }
    Cancel_Destroy();
    plat::EndBusy();
    plat::ClearUserCancel();
    return added;
}

PICTPOOLENTRY* ImagePool_Locate(const void* key, int mode, DESK* pool, int* index)
{
    // The mode decides what key must point to: a 70-byte file record, an FSRef, an int32_t, a
    // terminated name or a picture block. The search runs in array order and stops at the first
    // match; index is written only on success.
    if (!key || !pool)
        return nullptr;
    char keyName[64] = {0};
    if (mode == POOLLOC_SPECNAME)
        ImagePool_SpecName(static_cast<const uint8_t*>(key), keyName);
    for (size_t i = 0; i < pool->objects.size(); ++i) {
        PICTPOOLENTRY* e = ImagePool_EntryAt(pool, int(i));
        if (!e) continue;
        const bool open = e->flags & POOLF_OPEN;
        char specName[64];
        ImagePool_SpecName(e->fileSpec, specName);
        bool match = false;
        switch (mode) {
            case POOLLOC_SPECNAME:
                // An empty record name matches nothing, so entries without one are not confused
                // with each other.
                match = open && specName[0] && std::strcmp(specName, keyName) == 0;
                break;
            case POOLLOC_FILE:
                match = sameFile(e->ref, *static_cast<const FSRef*>(key));
                break;
            case POOLLOC_ID:
                // Does not ask for POOLF_OPEN, so an entry whose file is gone still holds its
                // number, which newIdentifier relies on.
                match = e->iPoolId == *static_cast<const int32_t*>(key);
                break;
            case POOLLOC_NAME:
                match = open && std::strcmp(e->szName, static_cast<const char*>(key)) == 0;
                break;
            case POOLLOC_PICTURE: {
                // The picture block: name (40 bytes), identifier at 40, file record at 44.
                const uint8_t* p = static_cast<const uint8_t*>(key);
                int32_t id;
                // Copied byte by byte because the block may lie at an address not aligned for an
                // int32_t.
                std::memcpy(&id, p + 40, 4);
                char name[41];
                std::memcpy(name, p, 40);
                name[40] = 0;
                char pictureSpec[64];
                ImagePool_SpecName(p + 44, pictureSpec);
                // One agreement of the three is enough within an entry, so an earlier image with
                // the same name is returned before a later one with the same identifier.
                match = e->iPoolId == id || std::strcmp(e->szName, name) == 0 ||
                        (specName[0] && std::strcmp(specName, pictureSpec) == 0);
                break;
            }
            default:
                return nullptr;
        }
        if (match) {
            if (index)
                *index = int(i);
            return e;
        }
    }
    return nullptr;
}

const plat::PixelMap* Image_Pool_GetImageAsCGImage(const PICTPOOLENTRY* entry)
{
    if (!entry)
        return nullptr;
    // The decoded picture is cached in the entry, which owns it; callers must not dispose of it. A
    // failure is not remembered, so the next call tries again.
    if (!entry->image) {
        std::vector<uint8_t> bytes, rgba;
        int16_t err = 0;
        int w = 0, h = 0;
        if ((entry->flags & POOLF_PICTDATA) && !entry->data.empty())
            bytes = entry->data;
        else if (!plat::ReadImageFileInfo(entry->ref.path, nullptr) || !plat::ReadWholeFile(entry->ref.path, bytes, &err))
            return nullptr;
        if (!plat::DecodeImage(bytes.data(), bytes.size(), rgba, &w, &h) || w <= 0 || h <= 0)
            return nullptr;
        entry->image = plat::PixelMapFromRGBA(rgba.data(), w, h);
    }
    return entry->image;
}

const plat::PixelMap* ImagePool_Draw1(plat::Context* c, const plat::PixelMap* image, const PICTPOOLENTRY* entry,
                                      float angle, plat::PointF origin, plat::PointF pivot, const plat::RectF& rect,
                                      bool alpha, uint16_t transparency, bool clip, const LAYER* layer, int count,
                                      const int32_t* nodes, bool centred, bool noMark)
{
    // A caller may pass the image it already has, or null to have it fetched from the entry. The
    // image used is returned, even without a context to draw in.
    if (!image)
        image = Image_Pool_GetImageAsCGImage(entry);
    if (!c || !image)
        return image;
    plat::SaveState(c);
    // The pivot mark, 8 pixels across, is drawn before the clip is set and before the image, so
    // the image covers it where they overlap.
    if (!noMark) {
        plat::BeginPath(c);
        plat::AddEllipse(c, {pivot.x - 4, pivot.y - 4, pivot.x + 4, pivot.y + 4});
        plat::SetFillColour(c, {1, 0, 0, 0.5});
        plat::SetStrokeColour(c, {0, 0, 0, 0.5});
        plat::SetLineWidth(c, 1);
        plat::FillAndStrokePath(c);
    }
    if (clip && count > 2 && layer && nodes) {
        plat::BeginPath(c);
        for (int k = 0; k < count; ++k) {
            // The low 30 bits are the node's number; the two upper bits are dropped before it is
            // compared with the layer's node count.
            const uint32_t n = uint32_t(nodes[k]) & 0x3fffffffu;
            if (int32_t(n) >= layer->iNbNode)
                continue;
            const NODE& p = layer->pNode[n];
            if (k == 0)
                plat::MoveTo(c, p.xs, p.ys);
            else
                plat::LineTo(c, p.xs, p.ys);
        }
        plat::ClosePath(c);
        // The clip lasts until RestoreState below, so the caller's context is not affected.
        plat::ClipToPath(c);
    }
    // Only the size is taken from rect; the place comes from origin or, for a turned image, from
    // pivot.
    const double w = rect.right - rect.left, h = rect.bottom - rect.top;
    plat::RectF to{origin.x, origin.y, origin.x + w, origin.y + h};
    if (angle != 0) {
        // The angle turns counter-clockwise with y upwards: clockwise on the screen for a negative angle.
        plat::Translate(c, pivot.x, pivot.y);
        plat::Rotate(c, -angle * M_PI / 180.0);
        // The coordinates are now relative to the pivot. An image of 100 x 60 goes to (-50, -30,
        // 50, 30) when centred, else its top-left corner lies on the pivot. Without an angle,
        // centred has no effect.
        to = centred ? plat::RectF{-w / 2, -h / 2, w / 2, h / 2} : plat::RectF{0, 0, w, h};
    }
    // A transparency of 0 is opaque and 65535 invisible; 13107 gives an opacity of 0.8. Without
    // alpha the value is ignored.
    plat::DrawPixelMap(c, image, to, nullptr, true, alpha ? (65535.0 - transparency) / 65535.0 : 1.0);
    plat::RestoreState(c);
    return image;
}

// ---- Textures.

bool ImagePool_IsTextureOfSupportedTypes(const FSRef* file)
{
    plat::ImageFileInfo info;
    // Less strict than ImportPicture, which also limits the sides and decodes the file, so a file
    // accepted here can still be refused by the import.
    return file && file->path[0] && plat::ReadImageFileInfo(file->path, &info) && info.width > 0 && info.height > 0;
}

PICTPOOLENTRY* ImagePool_TakeFile(const FSRef* file)
{
    DESK* pool = ImagePool_GetDesk();
    if (!pool || !file || !UTIL_FSRefIsValid(file))
        return nullptr;
    if (PICTPOOLENTRY* e = ImagePool_Locate(file, POOLLOC_FILE, pool))
        return e;
    std::unique_ptr<PICTPOOLENTRY> e = ImportPicture(file);
    if (!e)
        return nullptr;
    PICTPOOLENTRY* added = ImagePool_Add(pool, std::move(e));
    // Reached only when the pool has gained an image; a file it already held does not mark the
    // document as changed.
    File_FileNeedSave(1);
    return added;
}

namespace {

constexpr uint32_t kHFS = 0x68667320u, kOODK = 0x4f4f444bu;

// The pool image a desk object of this program's drag carries, when it can serve as a texture.
const PICTPOOLENTRY* draggedImage(const plat::DropRequest& drop, const plat::DragFlavour& f)
{
    // The flavour refers to an object in this program's memory, so the same flavour from elsewhere
    // means nothing here.
    if (f.type != kOODK || !drop.fromThisProgram)
        return nullptr;
    const DeskObject* o = ObjOnDesk_DraggedObject(f.data);
    if (!o || o->kind != kDeskIMAG || !o->payload)
        return nullptr;
    const auto* e = static_cast<const PICTPOOLENTRY*>(o->payload);
    // The image's file must be readable on disk: one that exists only as bytes within its entry is
    // not taken as a texture.
    if (!(e->flags & POOLF_THUMBNAIL) || !e->thumbnail || !ImagePool_IsTextureOfSupportedTypes(&e->ref))
        return nullptr;
    return e;
}

bool droppedFile(const plat::DragFlavour& f, FSRef* ref)
{
    // The data is a path without terminator, so it must be shorter than the field to leave room
    // for one.
    if (f.type != kHFS || f.data.empty() || f.data.size() >= sizeof ref->path)
        return false;
    UTIL_SetFSRef(ref, std::string(f.data.begin(), f.data.end()));
    return UTIL_FSRefIsValid(ref) && ImagePool_IsTextureOfSupportedTypes(ref);
}

}  // namespace

bool ImagePool_DragCarriesTexture(const plat::DropRequest& drag)
{
    // A file first, as the first item of the drag; else an image among the desk objects' flavours.
    FSRef ref{};
    // When the first flavour is a file it decides alone: if that file is refused, the others are
    // not tried. ImagePool_TextureOfDrop keeps the same order, so both judge the same item.
    // Nothing is imported here.
    if (!drag.flavours.empty() && drag.flavours.front().type == kHFS)
        return droppedFile(drag.flavours.front(), &ref);
    for (const plat::DragFlavour& f : drag.flavours)
        if (draggedImage(drag, f))
            return true;
    return false;
}

bool ImagePool_TextureOfDrop(const plat::DropRequest& drop, DroppedTexture* out)
{
    if (!out)
        return false;
    if (!drop.flavours.empty() && drop.flavours.front().type == kHFS) {
        FSRef ref{};
        if (!droppedFile(drop.flavours.front(), &ref))
            return false;
        // Brings the file into the pool when it is not there yet, so unlike the test during the
        // drag this can change the document.
        const PICTPOOLENTRY* e = ImagePool_TakeFile(&ref);
        if (!e)
            return false;
        char name[256];
        UTIL_FileNameFromFSRef(&ref, name, int(sizeof name));
        out->name = name;
        out->file = ref;
        out->entry = e;
        return true;
    }
    for (const plat::DragFlavour& f : drop.flavours)
        if (const PICTPOOLENTRY* e = draggedImage(drop, f)) {
            out->name = e->szName;
            out->file = e->ref;
            // The entry still belongs to the pool and the receiver must not delete it. On every
            // path that returns false, out is left as it was.
            out->entry = e;
            return true;
        }
    return false;
}
