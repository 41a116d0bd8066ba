// Object library files: the header, the chain of entries, their blobs and the model's side (storing the selection
// as an entry and inserting an entry into a layer).
#include "managers/objectbib.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "dimensions/cotation.h"
#include "documents/macrsrc.h"
#include "display/view3d.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "drawing/linetype.h"
#include "drawing/match.h"
#include "managers/objectmanager.h"
#include "model/bloc.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/images.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/depthfilter.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "windowing/gdi.h"
#include "viewpoints/pov.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"

// Keeps parts of models in library files: a fixed header, then entries chained end to end, each a
// 504-byte big-endian record followed by its model block and an optional picture. An entry is
// known by its byte offset, found by adding up lengths from the header on, so removing one shifts
// those behind it. Changes load the whole file, walk it, edit the bytes in memory and write
// everything back. Making, renaming and drawing an entry go through one working layer, emptied
// before and after use, while ob holds the loaded entry for insertion.
const char* const szBibExtension = "bib";

BIBOBJECT ob;
// ObjectBib_ObjectGet sets this when it reads into ob, and ObjectBib_ObjectExtract inserts nothing
// while it is 0.
uint8_t bObjectLoaded = 0;
uint32_t dwCurObjectOffset = 0;
// Placement settings for the insertions: factors of 1 and rotations of 0 leave an entry's shape as
// stored. ObjectBib_ReadIntoLayer ignores them.
float flScaleX = 1, flScaleY = 1, flScaleZ = 1, flRotX = 0, flRotY = 0, flRotZ = 0;
uint8_t bExtractUnit = 0, bExtractOnSel = 0;

namespace {

// The release comment of this system: 64 characters, only the first four of which are ever tested.
constexpr char kReleaseComment[] = "Rv14 vornik object library - parts of models with their pictures";
// The array also counts its terminating zero, hence the minus one.
static_assert(sizeof kReleaseComment - 1 == 64, "the release comment is 64 characters");

// The largest model block or picture an entry may claim: what the program's 32-bit sizes hold.
constexpr uint64_t kMaxPart = 0x7FFFFFFFu;

void reportFileError(int line) { UTIL_FileError(0, "ObjectManager", line); }

uint32_t readBE32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The header of an entry read from stored bytes, checked against what the file still holds at that offset:
// record size 504, model and picture lengths within the rest. False for a damaged header.
bool decodeHeader(const uint8_t stored[kBibEntrySize], uint64_t offset, uint64_t fileSize, BIBOBJECT* out)
{
    // The sum is made in 64 bits, so an offset close to the 32-bit limit cannot wrap round and
    // pass the test.
    if (offset < uint64_t(kBibHeaderSize) || offset + kBibEntrySize > fileSize)
        return false;
    // The size is compared while the record is still big-endian, so bytes that are not a record
    // are turned away before any conversion.
    if (readBE32(stored) != uint32_t(kBibEntrySize))
        return false;
    BIBOBJECT o;
    std::memcpy(&o.rec, stored, kBibEntrySize);
    ObjectBib_ConvertEndian(&o.rec, kFromFile);
    // The reference slots mean nothing once stored, so they are cleared here as they are when an
    // entry is written.
    o.rec.slot52 = 0;
    std::memset(o.rec.bytes488 + 4, 0, 4);  // +492: no picture reference
    if (o.rec.bytes444[0] > 1)
        return false;
    // Lengths are checked against the bytes left after the record before anybody allocates or
    // skips by them. With 2000 bytes left, a model of 1500 and a picture of 600 are refused, since
    // 2100 do not fit.
    const uint64_t rest = fileSize - offset - kBibEntrySize;
    const uint64_t model = Bib_ModelLength(o), picture = Bib_HasPicture(o) ? Bib_PictureLength(o) : 0;
    if (model > kMaxPart || picture > kMaxPart || model + picture > rest)
        return false;
    // A stored name may fill its whole field; the zero makes it usable as a C string, as the
    // listing does.
    o.rec.name[kBibNameLen - 1] = 0;
    *out = std::move(o);
    return true;
}

// A library read whole; false when it cannot be read (err set).
bool readLibrary(const std::string& path, std::vector<uint8_t>* bytes, int16_t* err)
{
    return plat::ReadWholeFile(path, *bytes, err);
}

// The walk over a library in memory: the offsets of the sound entries; false when an entry is damaged (the walk
// stops there, *damaged set) or the header is short.
bool walkBytes(const std::vector<uint8_t>& bytes, std::vector<uint32_t>* offsets, std::vector<uint64_t>* lengths,
               uint64_t* damaged)
{
    // A file shorter than the header fails without setting *damaged, because no entry is to blame.
    if (bytes.size() < size_t(kBibHeaderSize))
        return false;
    uint64_t at = kBibHeaderSize;
    // The walk must land exactly on the end of the file. Each step is at least 504 bytes, so it
    // always ends; an entry with a model of 1000 and a picture of 200 bytes moves it on by 1704.
    while (at < bytes.size()) {
        BIBOBJECT o;
        if (!decodeHeader(bytes.data() + at, at, bytes.size(), &o)) {
            if (damaged)
                *damaged = at;
            return false;
        }
        offsets->push_back(uint32_t(at));
        if (lengths)
            lengths->push_back(Bib_EntryLength(o));
        at += Bib_EntryLength(o);
        // Offsets are handed out as 32-bit numbers, so a chain that runs past that range is
        // refused as a whole.
        if (at > 0xFFFFFFFFu) {
            if (damaged)
                *damaged = at;
            return false;
        }
    }
    return true;
}

void putText(uint8_t* field, size_t room, const std::string& text)
{
    std::memset(field, 0, room);
    // At most room - 1 characters are copied into the cleared field, so the text is always
    // zero-terminated, cut if need be.
    std::memcpy(field, text.data(), std::min(text.size(), room - 1));
}

// Appends the value's bytes in the machine's own order. The style prefix and the file header are
// kept that way, unlike the entry record, which is big-endian.
template <class T>
void putHost(std::vector<uint8_t>& out, T v)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

int32_t getHost32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A whole library written safely; 0 offset-style failure reported.
bool writeLibrary(const std::string& path, const std::vector<uint8_t>& bytes)
{
    int16_t err = 0;
    // The user is told of a failure here, so callers only pass the result on and show no second
    // message.
    if (!plat::WriteFileSafely(path, bytes.data(), bytes.size(), &err)) {
        UTIL_FileNotSaved(path, err, true);
        return false;
    }
    plat::SetFileTypeCreator(path, kBibFileType, kBibCreator);
    return true;
}

// The stored form of an entry: record converted to big-endian with its reference slots 0, model, picture.
void appendStored(std::vector<uint8_t>& out, const BIBOBJECT& e)
{
    // The conversion swaps bytes in place, so it works on a copy and the caller's entry stays in
    // host order.
    OBJECTBIBREC r = e.rec;
    r.slot52 = 0;
    std::memset(r.bytes488 + 4, 0, 4);
    // The stored lengths come from the blobs really held, not from the record, so the chain stays
    // walkable even if the record's own numbers were out of step.
    const uint32_t model = uint32_t(e.model.size());
    const bool pict = Bib_HasPicture(e) && !e.picture.empty();
    r.values44[1] = model;
    if (!pict) {
        r.bytes444[0] = 0;
        r.values464[1] = 0;
    } else {
        r.values464[1] = uint32_t(e.picture.size());
    }
    ObjectBib_ConvertEndian(&r, kToFile);
    const auto* p = reinterpret_cast<const uint8_t*>(&r);
    out.insert(out.end(), p, p + kBibEntrySize);
    out.insert(out.end(), e.model.begin(), e.model.end());
    if (pict)
        out.insert(out.end(), e.picture.begin(), e.picture.end());
}

}  // namespace

uint64_t Bib_EntryLength(const BIBOBJECT& o)
{
    // Takes the lengths from the record and not from the vectors, so it also works for an entry of
    // which only the header was read. For an entry about to be written, the record must agree with
    // its blobs, which ObjectBib_SetModel and ObjectBib_SetPicture see to.
    return uint64_t(kBibEntrySize) + Bib_ModelLength(o) + (Bib_HasPicture(o) ? Bib_PictureLength(o) : 0);
}

// Block, length and prefix flag are set together because readers trust the flag to know whether a
// style prefix must be split off before the model data.
void ObjectBib_SetModel(BIBOBJECT* o, std::vector<uint8_t> model, bool withPrefix)
{
    o->model = std::move(model);
    o->rec.values44[1] = uint32_t(o->model.size());
    Bib_PrefixFlag(*o) = withPrefix ? 1 : 0;
}

void ObjectBib_SetPicture(BIBOBJECT* o, std::vector<uint8_t> picture, int width, int height)
{
    o->picture = std::move(picture);
    OBJECTBIBREC& r = o->rec;
    // The prefix flag lies among the picture fields that are about to be cleared. Without saving
    // it, giving an entry a picture would make its model block be read as if it had no prefix.
    const uint32_t prefix = r.values464[4];
    std::memset(r.bytes444, 0, 4);
    std::memset(r.values448, 0, sizeof r.values448);
    std::memset(r.values460, 0, sizeof r.values460);
    std::memset(r.values464, 0, sizeof r.values464);
    r.values464[4] = prefix;   // +480 stays with the model block
    // An empty picture leaves the flag and every picture field 0, which is how a picture is
    // removed.
    if (o->picture.empty())
        return;
    r.bytes444[0] = 1;
    r.values448[0] = 40;
    r.values448[1] = uint32_t(width);
    r.values448[2] = uint32_t(height);
    r.values460[0] = 1;
    r.values460[1] = 32;
    r.values464[1] = uint32_t(o->picture.size());
}

void ObjectBib_InitRecord(BIBOBJECT* o, const char* name, uint32_t kind, int32_t unit, float viewScale,
                          const uint8_t* storedPov)
{
    *o = BIBOBJECT{};
    o->rec.size = kBibEntrySize;
    // The record was just zeroed and at most kBibNameLen - 1 characters are copied, so the name is
    // always terminated.
    std::strncpy(o->rec.name, name ? name : "", kBibNameLen - 1);
    o->rec.values44[0] = uint32_t(unit);
    if (storedPov) {
        POV_FromStored(storedPov, o->rec.pov);
    } else {
        o->rec.pov.size = int32_t(kPovSize);
    }
    // The slot is an integer, so the float's bits are copied unchanged; ObjectBib_DrawEntry copies
    // them back the same way.
    std::memcpy(&o->rec.values496[0], &viewScale, 4);
    o->rec.values496[1] = kind;
}

// ---- The header.

void ObjectBib_MakeHeader(uint8_t out[kBibHeaderSize], int day, int month, int year, const std::string& creator)
{
    std::memset(out, 0, kBibHeaderSize);
    const int32_t size = kBibHeaderSize;
    std::memcpy(out, &size, 4);
    char date[10];
    // Only two digits of the year are kept: 2024 gives 124 % 100 = 24, and 1999 gives 99, the
    // added 100 keeping the number positive. The remainders hold each part to two digits, so the
    // date is always 8 characters and fits.
    std::snprintf(date, sizeof date, "%02u/%02u/%02u", unsigned(day) % 100u, unsigned(month) % 100u,
                  unsigned(year - 2000 + 100) % 100u);
    putText(out + 4, 10, date);
    putText(out + 14, 50, creator);
    putText(out + 64, 256, kReleaseComment);
}

bool ObjectBib_ParseHeader(const uint8_t in[kBibHeaderSize], BIBHEADER* out)
{
    // The size is passed on unchecked, and the result is always true. The three texts are cut at
    // their last byte, so a field without a terminating zero cannot be read past its end.
    out->size = getHost32(in);
    std::memcpy(out->date, in + 4, 10);
    out->date[9] = 0;
    std::memcpy(out->creator, in + 14, 50);
    out->creator[49] = 0;
    std::memcpy(out->comment, in + 64, 256);
    out->comment[255] = 0;
    return true;
}

bool ObjectBib_ReadHeader(const std::string& path, BIBHEADER* out)
{
    int16_t err = 0;
    plat::FileHandle h = plat::FileOpen(path, plat::OpenMode::Read, &err);
    if (!h)
        return false;
    uint8_t b[kBibHeaderSize];
    size_t got = 0;
    bool atEnd = false;
    // A short read counts as failure, so the parser never sees a partly filled header.
    const bool ok = plat::FileRead(h, b, sizeof b, &got, &atEnd, &err) && got == sizeof b;
    plat::FileClose(h);
    return ok && ObjectBib_ParseHeader(b, out);
}

int ObjectBib_CreateLibrary(const std::string& path)
{
    // The struct tm counts months from 0 and years from 1900, hence the additions below.
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    uint8_t b[kBibHeaderSize];
    ObjectBib_MakeHeader(b, t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, plat::UserShortName());
    std::vector<uint8_t> bytes(b, b + kBibHeaderSize);
    return writeLibrary(path, bytes) ? 1 : 0;
}

// Gives -1 for an unreadable header, 1 when the comment starts with the current release mark, 2
// when only the creator text starts with the other mark, and 0 for anything else. The comment is
// tested first and wins when both match.
int ObjectBib_LibraryRelease(const std::string& path)
{
    BIBHEADER h;
    if (!ObjectBib_ReadHeader(path, &h))
        return -1;
    if (std::strncmp(h.comment, "Rv14", 4) == 0)
        return 1;
    if (std::strncmp(h.creator, "g5", 2) == 0)
        return 2;
    return 0;
}

// ---- Walking and reading.

int ObjectBib_ListEntries(const std::string& path, std::vector<BIBLISTENTRY>* out, uint32_t* damagedAt)
{
    out->clear();
    int16_t err = 0;
    plat::FileHandle h = plat::FileOpen(path, plat::OpenMode::Read, &err);
    if (!h)
        return 0;
    const int64_t size = plat::FileSize(h);
    if (size < kBibHeaderSize) {
        plat::FileClose(h);
        return 0;
    }
    // Only the headers are read: one seek and one 504-byte read per entry.
    uint64_t at = kBibHeaderSize;
    int result = 1;
    while (at < uint64_t(size)) {
        uint8_t stored[kBibEntrySize];
        size_t got = 0;
        bool atEnd = false;
        BIBOBJECT o;
        if (at > 0xFFFFFFFFu || plat::FileSeek(h, int64_t(at), plat::SeekFrom::Start, &err) < 0 ||
            !plat::FileRead(h, stored, sizeof stored, &got, &atEnd, &err) || got != sizeof stored ||
            !decodeHeader(stored, at, uint64_t(size), &o)) {
            if (damagedAt)
                *damagedAt = uint32_t(std::min<uint64_t>(at, 0xFFFFFFFFu));
            result = -1;
            break;
        }
        out->push_back({uint32_t(at), o.rec.name});
        // The model and picture are stepped over by the lengths in the record, so listing costs
        // little even for entries with large pictures.
        at += Bib_EntryLength(o);
    }
    plat::FileClose(h);
    return result;
}

int ObjectBib_ObjectGet(const std::string& path, BIBOBJECT* out, uint32_t offset, bool headerOnly)
{
    int16_t err = 0;
    plat::FileHandle h = plat::FileOpen(path, plat::OpenMode::Read, &err);
    if (!h) {
        if (out == &ob)
            bObjectLoaded = 0;
        return 0;
    }
    const int64_t size = plat::FileSize(h);
    uint8_t stored[kBibEntrySize];
    size_t got = 0;
    bool atEnd = false;
    // The entry is built in a local and moved to *out only when everything was read, so a failed
    // read never leaves *out half filled.
    BIBOBJECT o;
    bool ok = size >= kBibHeaderSize && plat::FileSeek(h, offset, plat::SeekFrom::Start, &err) >= 0 &&
              plat::FileRead(h, stored, sizeof stored, &got, &atEnd, &err) && got == sizeof stored &&
              decodeHeader(stored, offset, uint64_t(size), &o);
    if (ok && !headerOnly) {
        // The reads follow the file's order: the position is just behind the record, so the model
        // comes first and the picture right after it, with no further seek. The header check has
        // already bounded both sizes by the file's length.
        o.model.resize(Bib_ModelLength(o));
        if (!o.model.empty())
            ok = plat::FileRead(h, o.model.data(), o.model.size(), &got, &atEnd, &err) && got == o.model.size();
        if (ok && Bib_HasPicture(o)) {
            o.picture.resize(Bib_PictureLength(o));
            if (!o.picture.empty())
                ok = plat::FileRead(h, o.picture.data(), o.picture.size(), &got, &atEnd, &err) &&
                     got == o.picture.size();
        }
    }
    plat::FileClose(h);
    if (!ok)
        return 0;
    *out = std::move(o);
    if (out == &ob)
        bObjectLoaded = 1;
    return 1;
}

// ---- Changing a library.

uint32_t ObjectBib_ObjectAdd(const std::string& path, const BIBOBJECT& entry)
{
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    std::vector<uint32_t> offsets;
    if (!readLibrary(path, &bytes, &err) || !walkBytes(bytes, &offsets, nullptr, nullptr)) {
        reportFileError(__LINE__);
        return 0;
    }
    const uint64_t at = bytes.size();
    // Keeping the end within 32 bits keeps the library walkable, as the walk refuses a longer
    // chain.
    if (at + Bib_EntryLength(entry) > 0xFFFFFFFFu) {
        UTIL_FileNotSaved(path, plat::kErrFileBounds, true);
        return 0;
    }
    appendStored(bytes, entry);
    return writeLibrary(path, bytes) ? uint32_t(at) : 0;
}

// Returns 0 on success and 1 on failure, the reverse of the other changing functions. *removed
// receives the length cut out, by which the offsets of the entries behind it go down: after
// removing 1704 bytes at 2000, an entry at 5000 is at 3296.
int ObjectBib_ObjectDelete(const std::string& path, uint32_t offset, uint32_t* removed)
{
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    std::vector<uint32_t> offsets;
    std::vector<uint64_t> lengths;
    if (!readLibrary(path, &bytes, &err) || !walkBytes(bytes, &offsets, &lengths, nullptr)) {
        reportFileError(__LINE__);
        return 1;
    }
    // Only an offset the walk itself has met is accepted, so a stale one cannot cut through the
    // middle of an entry.
    const auto it = std::find(offsets.begin(), offsets.end(), offset);
    if (it == offsets.end())
        return 1;
    const uint64_t length = lengths[size_t(it - offsets.begin())];
    bytes.erase(bytes.begin() + offset, bytes.begin() + int64_t(offset + length));
    if (!writeLibrary(path, bytes))
        return 1;
    if (removed)
        *removed = uint32_t(length);
    return 0;
}

int ObjectBib_ObjectBitmapDelete(const std::string& path, uint32_t offset)
{
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    std::vector<uint32_t> offsets;
    if (!readLibrary(path, &bytes, &err) || !walkBytes(bytes, &offsets, nullptr, nullptr)) {
        reportFileError(__LINE__);
        return 0;
    }
    if (std::find(offsets.begin(), offsets.end(), offset) == offsets.end())
        return 0;
    BIBOBJECT o;
    // The walk has already accepted this offset, so the decoding cannot fail here and its result
    // is not tested.
    decodeHeader(bytes.data() + offset, offset, bytes.size(), &o);
    // The picture bytes lie behind the record and the model. They are cut out before the record is
    // rewritten, because their length is still needed and ObjectBib_SetPicture clears it.
    if (Bib_HasPicture(o)) {
        const uint64_t start = uint64_t(offset) + kBibEntrySize + Bib_ModelLength(o);
        bytes.erase(bytes.begin() + int64_t(start), bytes.begin() + int64_t(start + Bib_PictureLength(o)));
    }
    ObjectBib_SetPicture(&o, {}, 0, 0);
    o.model.resize(0);
    // The model length in the record is left alone, since the model bytes stay in the file. The
    // record lies before the removed bytes, so its offset is still valid.
    OBJECTBIBREC r = o.rec;
    ObjectBib_ConvertEndian(&r, kToFile);
    std::memcpy(bytes.data() + offset, &r, kBibEntrySize);
    return writeLibrary(path, bytes) ? 1 : 0;
}

// The new version goes to the end of the library, not to the old place, and its new offset is
// returned, 0 on failure. Offsets behind the old entry go down by its length.
uint32_t ObjectBib_ObjectReplace(const std::string& path, uint32_t offset, const BIBOBJECT& entry)
{
    std::vector<uint8_t> bytes;
    int16_t err = 0;
    std::vector<uint32_t> offsets;
    std::vector<uint64_t> lengths;
    if (!readLibrary(path, &bytes, &err) || !walkBytes(bytes, &offsets, &lengths, nullptr)) {
        reportFileError(__LINE__);
        return 0;
    }
    const auto it = std::find(offsets.begin(), offsets.end(), offset);
    if (it == offsets.end())
        return 0;
    const uint64_t length = lengths[size_t(it - offsets.begin())];
    // Appending first keeps the old entry's offset valid for the erase. In a file of 5000 bytes,
    // replacing 1000 bytes at 2000 by an entry of 1200 gives 6200, then 5200 bytes, and the new
    // entry is at 5200 - 1200 = 4000.
    appendStored(bytes, entry);
    bytes.erase(bytes.begin() + offset, bytes.begin() + int64_t(offset + length));
    const uint64_t at = bytes.size() - Bib_EntryLength(entry);
    return writeLibrary(path, bytes) ? uint32_t(at) : 0;
}

// ---- Blobs.

std::vector<uint8_t> ObjectBib_ObjectSerialize(const BIBOBJECT& entry)
{
    std::vector<uint8_t> out;
    appendStored(out, entry);
    return out;
}

// Reads one entry from a block of memory, with looser rules than for a file: the size field is not
// compared and bytes left over at the end are ignored. *out is changed only on success.
bool ObjectBib_ObjectDeSerialize(const uint8_t* blob, size_t size, BIBOBJECT* out)
{
    if (!blob || size < size_t(kBibEntrySize))
        return false;
    BIBOBJECT o;
    std::memcpy(&o.rec, blob, kBibEntrySize);
    ObjectBib_ConvertEndian(&o.rec, kFromFile);
    o.rec.slot52 = 0;
    std::memset(o.rec.bytes488 + 4, 0, 4);
    o.rec.name[kBibNameLen - 1] = 0;
    const uint64_t model = Bib_ModelLength(o), picture = Bib_PictureLength(o);
    // The size was tested to hold a record at the start, so this subtraction cannot go below zero.
    if (model + picture > size - kBibEntrySize)
        return false;
    // Whatever kind the blob names, the result is a plain object entry. The picture flag is
    // likewise set from the bytes found and not from the stored flag.
    o.rec.values496[1] = kBibKindObject;
    o.model.assign(blob + kBibEntrySize, blob + kBibEntrySize + model);
    o.picture.assign(blob + kBibEntrySize + model, blob + kBibEntrySize + model + picture);
    o.rec.bytes444[0] = o.picture.empty() ? 0 : 1;
    *out = std::move(o);
    return true;
}

bool ObjectBib_ClippingObject(const MACRESFORK& fork, BIBOBJECT* out)
{
    // The first of the two types that is present decides. If its data turns out damaged, the
    // second is not tried.
    for (const char* type : {"PKOB", "PKOL"})
        if (const MACRESOURCE* r = fork.Get(plat::FourCCFromText(type), 1))
            return ObjectBib_ObjectDeSerialize(fork.Data(*r), r->size, out);
    return false;
}

bool ObjectBib_ReadClippingFile(const std::string& path, BIBOBJECT* out)
{
    MACRESFORK fork;
    return MacRsrc_OpenForkOf(path, &fork) && ObjectBib_ClippingObject(fork, out);
}

// ---- The style prefix.

std::vector<uint8_t> ObjectBib_MakeModelBlock(const uint8_t palette[4 * kBibPrefixColours], const void* lineTypes,
                                              int lineTypeCount, const void* penTable, const void* bloc, int blocSize)
{
    std::vector<uint8_t> out;
    // Negative counts are taken as 0 here and below, so they reserve and write nothing.
    out.reserve(size_t(kBibPrefixBase + 80 * std::max(0, lineTypeCount) + std::max(0, blocSize)));
    putHost<int32_t>(out, kBibPrefixColours);
    out.insert(out.end(), palette, palette + 4 * kBibPrefixColours);
    putHost<int32_t>(out, std::max(0, lineTypeCount));
    if (lineTypeCount > 0) {
        const auto* l = static_cast<const uint8_t*>(lineTypes);
        out.insert(out.end(), l, l + 80 * size_t(lineTypeCount));
    }
    putHost<int32_t>(out, 132);
    const auto* p = static_cast<const uint8_t*>(penTable);
    out.insert(out.end(), p, p + 132);
    if (blocSize > 0) {
        const auto* b = static_cast<const uint8_t*>(bloc);
        out.insert(out.end(), b, b + blocSize);
    }
    return out;
}

// The pointers in *out lead into the model vector and own nothing, so they hold only while that
// vector lives unchanged. Without a prefix the whole vector is the block and the style pointers
// stay null.
bool ObjectBib_SplitModelBlock(const std::vector<uint8_t>& model, bool withPrefix, BIBPREFIX* out)
{
    *out = BIBPREFIX{};
    const uint8_t* p = model.data();
    size_t rest = model.size();
    if (withPrefix) {
        if (rest < size_t(kBibPrefixBase) || getHost32(p) != kBibPrefixColours)
            return false;
        out->palette = p + 4;
        const int32_t n = getHost32(p + 4 + 4 * kBibPrefixColours);
        // The count is multiplied in 64 bits and compared with what follows the fixed part, so a
        // huge count cannot wrap to a small size. With 800 bytes left, 10 line types pass and 11
        // do not.
        if (n < 0 || uint64_t(n) * 80 > rest - kBibPrefixBase)
            return false;
        out->lineTypeCount = n;
        out->lineTypes = p + 8 + 4 * kBibPrefixColours;
        const uint8_t* pens = out->lineTypes + 80 * size_t(n);
        // The number before the pens must be the table's size; any other value means that the
        // parts do not line up, and the block is refused.
        if (getHost32(pens) != 132)
            return false;
        out->penTable = pens + 4;
        const size_t used = size_t(kBibPrefixBase) + 80 * size_t(n);
        p += used;
        rest -= used;
    }
    out->bloc = p;
    out->blocSize = uint32_t(rest);
    return true;
}

// ---- The model.

namespace {

// The object-library working layer, emptied.
LAYER* workingLayer()
{
    LAYER* l = pLayer ? pLayer[LAYER_SLOT_OBJECTBIB] : nullptr;
    if (l)
        LAY_HandleDispose(l);
    return l;
}

// Serialises the marked layers (big-endian) of the range [first, last] into a vector; empty when nothing.
std::vector<uint8_t> serialiseRange(int first, int last, bool selectionOnly)
{
    // Model_LayerToBlocForFileSaving takes its range from these globals, so they are narrowed for
    // the one call and put back before anything else can see them. The caller sets and clears the
    // layer marks.
    const int f = iFirstLayer, l = iLastLayer;
    iFirstLayer = first;
    iLastLayer = last;
    int32_t* bloc = nullptr;
    const int size = Model_LayerToBlocForFileSaving(&bloc, selectionOnly ? 1 : 0);
    iFirstLayer = f;
    iLastLayer = l;
    std::vector<uint8_t> out;
    if (size > 0 && bloc)
        out.assign(reinterpret_cast<uint8_t*>(bloc), reinterpret_cast<uint8_t*>(bloc) + size);
    // The block belongs to this function once made, so it is freed here even when its size was 0
    // or less, after its bytes were copied.
    if (bloc)
        AllocPtr2_(&bloc, 0, 0);
    return out;
}

}  // namespace

namespace {

// Reads an entry's model block into a layer (every layer section of it goes there), its style prefix consumed:
// colours transposed into the current palette, its line types and pens handed to the reader. `param` holds the
// placement; a damaged block is refused with a beep and nothing read.
int readEntry(const BIBOBJECT& entry, LAYER* layer, BLOCPARAM param)
{
    // One map entry sends all sections to a single layer: the target's number in the upper 16
    // bits, the code for every source layer in the lower. For layer 5 the upper half is 5.
    const uint32_t map1 = (uint32_t(layer->iNum) << 16) | LAYERMAP_ALL;
    const LAYERMAP map = {&map1, 1};
    BIBPREFIX prefix;
    if (!ObjectBib_SplitModelBlock(entry.model, entry.rec.values464[4] == 1, &prefix) || prefix.blocSize == 0 ||
        prefix.blocSize > 0x7FFFFFFFu || !Model_BlocIsReadable(prefix.bloc, int32_t(prefix.blocSize), 1, &map)) {
        Sound(1);
        return 0;
    }
    // The reader takes writable pointers while the entry is const, so it gets copies. They must
    // live until Model_BlocToLayer returns, as param only points into them.
    std::vector<uint8_t> bloc(prefix.bloc, prefix.bloc + prefix.blocSize);
    std::vector<uint8_t> lineTypes(prefix.lineTypes, prefix.lineTypes + 80 * size_t(prefix.lineTypeCount));
    std::vector<uint8_t> pens(prefix.penTable ? prefix.penTable : nullptr,
                              prefix.penTable ? prefix.penTable + 132 : nullptr);
    param.bloc = reinterpret_cast<int32_t*>(bloc.data());
    param.blocSize = int32_t(bloc.size());
    // Colours, line types and pens are handed over only when the entry has a palette and the
    // program has a current one to match it with. Otherwise these fields stay as the caller set
    // them.
    if (prefix.palette && hPalette) {
        Pal_MakeTransposeColorsTable(hPalette, reinterpret_cast<const PALETTEENTRY*>(prefix.palette),
                                     param.colourMap);
        param.transposeStyles = 1;
        param.sourceColourCount = kBibPrefixColours;
        param.lineStyleCount = prefix.lineTypeCount;
        param.lineStyles = lineTypes.empty() ? nullptr : lineTypes.data();
        // The pen table: its count, then 16 pens.
        const int32_t penCount = pens.empty() ? 0 : getHost32(pens.data());
        // A table of 132 bytes is a count of 4 and 16 pens of 8 bytes, so a larger stored count is
        // cut to 16 and a negative one becomes 0.
        param.penCount = penCount < 0 ? 0 : std::min(penCount, 16);
        param.pens = param.penCount > 0 ? pens.data() + 4 : nullptr;
    }
    return Model_BlocToLayer(&param, &map, 1, 1, 1) == 1 ? 1 : 0;
}

}  // namespace

// Reads the entry as stored: transform stays 0, so the insertion settings have no part in it.
int ObjectBib_ReadIntoLayer(const BIBOBJECT& entry, LAYER* layer)
{
    if (!layer)
        return 0;
    BLOCPARAM param = {};
    param.keepObjectIdentity = 1;
    param.referenceNode = -1;
    return readEntry(entry, layer, param);
}

int ObjectBib_ReadIntoLayerWithInsertionSettings(const BIBOBJECT& entry, LAYER* layer)
{
    if (!layer)
        return 0;
    BLOCPARAM param = {};
    param.keepObjectIdentity = 1;
    param.referenceNode = -1;
    param.transform = 1;
    param.scale = {flScaleX, flScaleY, flScaleZ};
    param.rotation = {flRotX, flRotY, flRotZ};
    param.unitCode = int32_t(entry.rec.values44[0]);
    return readEntry(entry, layer, param);
}

// Replaces only the entry's model block, packing the whole layer with the current palette, line
// types and user pens. The other fields of the record stay, and on failure the entry is unchanged.
bool ObjectBib_LayerToEntryModel(LAYER* layer, BIBOBJECT* out)
{
    const int slot = layer ? LAY_GetPos(layer) : -1;
    if (slot < 0)
        return false;
    layer->wFlags |= LAYER_MARKED;
    std::vector<uint8_t> bloc = serialiseRange(slot, slot, false);
    // The mark comes off before the result is looked at, so the early return below cannot leave
    // the layer marked.
    layer->wFlags &= uint16_t(~LAYER_MARKED);
    if (bloc.empty())
        return false;
    // Without a current palette the colours are stored as zeros, since the prefix has a fixed size
    // and cannot leave them out.
    uint8_t palette[4 * kBibPrefixColours] = {};
    if (hPalette)
        std::memcpy(palette, hPalette, sizeof palette);
    ObjectBib_SetModel(out,
                       ObjectBib_MakeModelBlock(palette, pLineStyle, pLineStyle ? iNbLineStyle : 0, &tabUserPens,
                                                bloc.data(), int(bloc.size())),
                       true);
    return true;
}

// Gives the bare block of the layer's selected part, without a style prefix, so it is not ready to
// be an entry's model with the prefix flag set. It is empty when nothing could be serialised.
std::vector<uint8_t> ObjectBib_SelectionOfLayer(LAYER* layer)
{
    const int slot = layer ? LAY_GetPos(layer) : -1;
    if (slot < 0)
        return {};
    layer->wFlags |= LAYER_MARKED;
    std::vector<uint8_t> bloc = serialiseRange(slot, slot, true);
    layer->wFlags &= uint16_t(~LAYER_MARKED);
    return bloc;
}

// Serialises the selection of all layers, reads it back into the working layer, makes sure that an
// object bearing the name covers the whole part, and packs that layer as the entry's model. A
// missing or empty name, or an empty selection, gives false.
bool ObjectBib_MakeEntryFromSelection(const char* name, BIBOBJECT* out)
{
    LAYER* work = workingLayer();
    if (!work || !name || !*name)
        return false;
    char cut[kBibNameLen] = {};
    std::strncpy(cut, name, kBibNameLen - 1);
    uint8_t pov[kPovSize] = {};
    if (pCurPov)
        POV_LiveToStored(*pCurPov, nullptr, pov);
    ObjectBib_InitRecord(out, cut, kBibKindObject, iWorldUnitCode, flCotationViewScale, pov);
    // The point of view was copied from the live one, whose layer list has no meaning in a
    // library, so the list is emptied.
    out->rec.pov.layerCount = 0;
    out->rec.pov.layerListSlot = 0;
    out->rec.pov.value260 = 506;
    out->rec.pov.viewKind = iLastShow;

    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        pLayer[s]->wFlags |= LAYER_MARKED;
    std::vector<uint8_t> selection = serialiseRange(iFirstLayer, iLastLayer, true);
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        pLayer[s]->wFlags &= uint16_t(~LAYER_MARKED);
    if (selection.empty())
        return false;

    // Reset requests are held back while the working layer is filled and emptied. The old value is
    // put back, not 0, because a caller may already have set it.
    const unsigned char ignored = bIgnoreResetNeeded;
    bIgnoreResetNeeded = 1;
    BLOCPARAM param = {};
    param.bloc = reinterpret_cast<int32_t*>(selection.data());
    param.blocSize = int32_t(selection.size());
    param.keepObjectIdentity = 1;
    param.referenceNode = -1;
    const uint32_t entry = (uint32_t(work->iNum) << 16) | LAYERMAP_ALL;
    const LAYERMAP map = {&entry, 1};
    bool ok = Model_BlocToLayer(&param, &map, 1, 1, 1) == 1 && work->iNbNode > 0;
    if (ok) {
        // One object of the whole part carries the entry's name.
        OBJECT* whole = nullptr;
        // An object with as many nodes as the layer is taken as the whole part. In a part of 12
        // nodes an object of 12 is renamed and one of 8 is left; if none has 12, a new object
        // listing nodes 0 to 11 is added.
        for (int i = 0; i < work->iNbObject; ++i)
            if (work->pObject[i].iNbNode == work->iNbNode) {
                whole = &work->pObject[i];
                break;
            }
        if (whole) {
            std::memset(whole->szName, 0, OBJECT_NAMELEN);
            plat::CopyCString(whole->szName, OBJECT_NAMELEN, cut);
        } else {
            int32_t* all = nullptr;   // the object takes the list over
            if (AllocPtr2_(&all, 0, work->iNbNode * 4)) {
                for (int i = 0; i < work->iNbNode; ++i)
                    all[i] = i;
                Object_Add(work, cut, all, work->iNbNode, 0, 0, 0, 1);
            }
        }
        ok = ObjectBib_LayerToEntryModel(work, out);
    }
    LAY_HandleDispose(work);
    bIgnoreResetNeeded = ignored;
    return ok;
}


int ObjectBib_ExtractAt(const BIBOBJECT& entry, LAYER* layer, float x, float y, float z, bool recordUndo)
{
    if (!layer)
        return 0;
    BLOCPARAM param = {};
    param.selectResult = 1;
    param.transform = 1;
    param.referenceNode = 0;  // the entry's first node (its hot spot) on the point
    param.translation = {x, y, z};
    param.scale = {flScaleX, flScaleY, flScaleZ};
    param.rotation = {flRotX, flRotY, flRotZ};
    // The unit stored with the entry counts only when bExtractUnit is 1; otherwise the current
    // world unit is passed.
    param.unitCode = bExtractUnit == 1 ? int32_t(entry.rec.values44[0]) : iWorldUnitCode;
    // The undo record must come before the reading, so that it holds the layer without the
    // inserted part.
    if (recordUndo)
        Undo_AddToUndo(layer->iNum, 1, 630, 1, UNDO_ALL);
    return readEntry(entry, layer, param);
}

// Unpacks the entry into the working layer, renames each object that covers the whole part, and
// packs it again with the current styles. The record's own name is changed last, so a failure
// leaves the entry with its old name and model.
bool ObjectBib_Object_UpdateObjectNameInBloc(BIBOBJECT* entry, const char* name)
{
    LAYER* work = workingLayer();
    if (!work || !name)
        return false;
    const unsigned char ignored = bIgnoreResetNeeded;
    bIgnoreResetNeeded = 1;
    BLOCPARAM param = {};
    param.keepObjectIdentity = 1;
    param.referenceNode = -1;
    bool ok = readEntry(*entry, work, param) == 1;
    if (ok) {
        for (int i = 0; i < work->iNbObject; ++i)
            if (work->pObject[i].iNbNode == work->iNbNode) {
                std::memset(work->pObject[i].szName, 0, OBJECT_NAMELEN);
                std::strncpy(work->pObject[i].szName, name, OBJECT_NAMELEN - 1);
            }
        ok = ObjectBib_LayerToEntryModel(work, entry);
    }
    if (ok) {
        std::memset(entry->rec.name, 0, kBibNameLen);
        std::strncpy(entry->rec.name, name, kBibNameLen - 1);
    }
    LAY_HandleDispose(work);
    bIgnoreResetNeeded = ignored;
    return ok;
}

// Inserts ob at the clicked point or, with bExtractOnSel, once at each selected node of every
// layer. With undoDone the caller has already recorded the undo. The result is 1 when at least one
// insertion worked.
int ObjectBib_ObjectExtract(LAYER* layer, bool undoDone)
{
    if (!bObjectLoaded || !layer)
        return 0;
    int done = 0;
    if (bExtractOnSel == 1) {
        bool any = false;
        for (int s = iFirstLayer; s <= iLastLayer; ++s)
            any = any || pLayer[s]->selNode.iNb > 0;
        // With nothing selected the setting itself is switched off, not just passed over, and the
        // entry goes to the clicked point.
        if (!any)
            bExtractOnSel = 0;
    }
    if (bExtractOnSel == 1) {
        struct Kept {
            LAYER* layer;
            std::vector<NODE> at;
        };
        std::vector<Kept> kept;
        for (int s = iFirstLayer; s <= iLastLayer; ++s) {
            LAYER* l = pLayer[s];
            if (l->selNode.iNb <= 0)
                continue;
            Kept k{l, {}};
            // The nodes are copied by value because the selection is freed before the insertions,
            // and each insertion adds nodes to the layer and selects its result. Reading the lists
            // during the loop would follow the new parts.
            for (int i = 0; i < l->selNode.iNb; ++i)
                k.at.push_back(l->pNode[l->selNode.pList[i]]);
            kept.push_back(std::move(k));
        }
        Selection_Free(nullptr);
        int ordinal = 0;
        for (Kept& k : kept) {
            // Each layer gets one undo record, numbered from 1, before its first insertion. Three
            // selected nodes in one layer and one in another make four insertions but only records
            // 1 and 2.
            if (!undoDone)
                Undo_AddToUndo(k.layer->iNum, ++ordinal, 630, 1, UNDO_ALL);
            for (const NODE& n : k.at)
                done += ObjectBib_ExtractAt(ob, k.layer, n.x, n.y, n.z, false);
        }
    } else {
        Selection_Free(nullptr);
        done = ObjectBib_ExtractAt(ob, layer, clic[0].x, clic[0].y, clic[0].z, !undoDone);
    }
    ObjectManager_ResetNeeded(0xffff);
    return done > 0 ? 1 : 0;
}

// ---- Pictures.

plat::PixelMap* ObjectBib_DrawEntry(const BIBOBJECT& entry, int width, int height, bool throughEngine)
{
    LAYER* work = pLayer ? pLayer[LAYER_SLOT_OBJECTBIB] : nullptr;
    if (!work || !pCurPov || width <= 0 || height <= 0 || entry.model.empty())
        return nullptr;
    const unsigned char ignored = bIgnoreResetNeeded;
    bIgnoreResetNeeded = 1;
    // This call and UTIL_SavDrawParam(1) bracket the changes to the drawing's globals. All the
    // early returns lie before it, so the pair is never left open.
    UTIL_SavDrawParam(0);
    LAY_HandleDispose(work);
    iFirstLayer = iLastLayer = LAYER_SLOT_OBJECTBIB;
    // The entry's point of view: its kind when it is one of the eight views, else the perspective.
    uint8_t stored[kPovSize];
    POV_ToStored(entry.rec.pov, stored);
    POV pov = *pCurPov;
    POV_StoredToLive(stored, pov);
    // Kinds 1 to 8 are kept; a stored 0 or 9, for example, becomes 4.
    const int kind = entry.rec.pov.viewKind >= 1 && entry.rec.pov.viewKind <= 8 ? entry.rec.pov.viewKind : 4;
    pov.iViewKind = kind;
    const bool engine = throughEngine && pov.iRenderType == 11;
    if (pov.iRenderType == 11 && !engine)
        pov.iRenderType = 2;  // the engine's view is drawn by the painter here
    *pCurPov = pov;
    povPers = pov;
    iLastShow = kind;
    float viewScale = 0;
    std::memcpy(&viewScale, &entry.rec.values496[0], 4);
    // A scale of 0 or less and a unit outside 0 to 13 are not usable, so the current values stay
    // in force for them.
    if (viewScale > 0)
        flCotationViewScale = viewScale;
    const int32_t unit = int32_t(entry.rec.values44[0]);
    if (unit >= 0 && unit < 14)
        iWorldUnitCode = unit;
    flCurrentModelUnitToCm = Metrics_CalculCurrentModelUnitToCm(iWorldUnitCode);
    bGridVisible = 0;
    bAxe2DVisible = 0;
    bShowCutFacet = 0;
    if (pLayerCur && pLayerCur != work) {
        work->iColor = pLayerCur->iColor;
        work->iPenWidth = pLayerCur->iPenWidth;
        work->iThickness = pLayerCur->iThickness;
    }
    work->wFlags |= LAYER_VISIBLE;
    pLayerCur = work;

    BLOCPARAM param = {};
    param.keepObjectIdentity = 1;
    param.referenceNode = -1;
    param.unitCode = iWorldUnitCode;
    plat::PixelMap* picture = nullptr;
    if (readEntry(entry, work, param) == 1 && work->iNbNode > 0) {
        const MODELRECT area{0, 0, int16_t(height), int16_t(width)};
        // A margin of 10 pixels is left round the part. The lower limit of 11 keeps the rectangle
        // from turning inside out: a width of 15 would give a right edge of 5, left of the left
        // edge at 10.
        const MODELRECT inset{10, 10, int16_t(std::max(11, height - 10)), int16_t(std::max(11, width - 10))};
        Pov_Calcul(pCurPov, 47);
        // The fitting needs projected coordinates, so they are calculated first, and once more
        // afterwards because the fitting changes the view they depend on.
        Model_Calcul(CALC_EYE | CALC_NOSTAMP, &area);
        Model_FitInWindow(&inset, 0);
        Model_Calcul(CALC_EYE | CALC_NOSTAMP, &area);
        match.bConstructionLines = 0;  // the pop below brings it back
        if (engine)
            picture = Tavrel_DrawDeskObject(&area);
        // The painter's path serves when the engine was not asked for or gave no picture.
        GWorldPtr world = picture ? nullptr : NewGWorld(Rect{0, 0, int16_t(height), int16_t(width)});
        if (world) {
            plat::ErasePixelMap(GetGWorldPixMap(world), plat::Colour{1, 1, 1, 1});
            DRAW_Draw(nullptr, world, &area, DRAWF_SCREEN | DRAWF_NOMARKS | DRAWF_NOSELECTION, &area);
            // The picture is a copy, since the drawing world and its pixels are disposed of right
            // after.
            picture = plat::CopyPixelMap(GetGWorldPixMap(world), plat::Rect{0, 0, width, height});
            DisposeGWorld(world);
        }
    }
    LAY_HandleDispose(work);
    UTIL_SavDrawParam(1);
    // The projection was last calculated for the entry's view, so it is done again for the
    // restored one, and the model for the drawing window's rectangle.
    if (pCurPov)
        Pov_Calcul(pCurPov, 47);
    Model_Calcul(CALC_EYE | CALC_NOMATCH, &rectDrawWin);
    bIgnoreResetNeeded = ignored;
    return picture;
}

bool ObjectBib_ObjectCreatePicture(int width, int height, BIBOBJECT* entry)
{
    if (!entry)
        return false;
    plat::PixelMap* drawn = ObjectBib_DrawEntry(*entry, width, height);
    if (!drawn) {
        // A failed drawing also removes the picture the entry had, so an old picture never stays
        // with a changed model.
        ObjectBib_SetPicture(entry, {}, 0, 0);
        return false;
    }
    const std::vector<uint8_t> rgba = plat::PixelMapRGBA(drawn);
    plat::DisposePixelMap(drawn);
    std::vector<uint8_t> png = plat::EncodeImage(rgba.data(), width, height, "PNG");
    // This is tested before the bytes are moved away, since the vector cannot be relied on
    // afterwards.
    const bool ok = !png.empty();
    ObjectBib_SetPicture(entry, std::move(png), ok ? width : 0, ok ? height : 0);
    return ok;
}

// Returns a new pixel map that the caller must dispose of, or null when the entry has no picture
// or its bytes cannot be decoded.
plat::PixelMap* ObjectBib_PictureImage(const BIBOBJECT& entry)
{
    if (!Bib_HasPicture(entry) || entry.picture.empty())
        return nullptr;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!plat::DecodeImage(entry.picture.data(), entry.picture.size(), rgba, &w, &h) || w <= 0 || h <= 0)
        return nullptr;
    return plat::PixelMapFromRGBA(rgba.data(), w, h);
}

plat::RectF ObjectBib_FitPicture(int pictureWidth, int pictureHeight, int wellWidth, int wellHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || wellWidth <= 0 || wellHeight <= 0)
        return {};
    // The smaller ratio makes the whole picture fit with its proportions kept, and small pictures
    // are enlarged too. A picture of 200 x 100 in a well of 100 x 100 gets 0.5, so it becomes 100
    // x 50 with left 0 and top 25.
    const double k = std::min(double(wellHeight) / pictureHeight, double(wellWidth) / pictureWidth);
    const double w = pictureWidth * k, h = pictureHeight * k;
    const double left = (wellWidth - w) / 2, top = (wellHeight - h) / 2;
    return {left, top, left + w, top + h};
}
