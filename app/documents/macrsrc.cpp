/*
 * Finds the resource fork that belongs to a document and turns it into a list of resources that
 * point into the fork's bytes. MacRsrc_OpenForkOf tries the possible places in a fixed order,
 * unwraps MacBinary or AppleDouble containers where needed, and hands each candidate to
 * MacRsrc_Parse; the first that parses wins. Offsets and lengths read from a file are checked with
 * Fits before the bytes they name are read. A candidate that fails only moves the search on, and
 * running out of memory ends it with an empty fork.
 */
#include "documents/macrsrc.h"

#include <sys/xattr.h>

#include <cstring>
#include <new>

#include "documents/byteorder.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

constexpr size_t kForkHeader = 16;
constexpr size_t kMapHeader = 28;    // copy of the header, handle, file number, attributes, two list offsets
constexpr size_t kTypeEntry = 8;
constexpr size_t kReference = 12;
constexpr uint32_t kAppleDouble = 0x00051607, kAppleSingle = 0x00051600;
constexpr uint32_t kAppleResourceEntry = 2;
constexpr size_t kMacBinaryHeader = 128;

// Compares without adding `at` and `n`, which could overflow; the first test keeps the subtraction
// from going below zero. With size 100 and at 90, n = 10 fits and n = 11 does not.
bool Fits(size_t size, size_t at, size_t n) { return at <= size && n <= size - at; }

// 0 stays 0, 1 gives 128, 128 stays 128 and 129 gives 256.
size_t RoundUp128(size_t n) { return (n + 127) / 128 * 128; }

}  // namespace

int MACRESFORK::Count(uint32_t type) const
{
    int n = 0;
    for (const MACRESOURCE& r : resources)
        n += r.type == type;
    return n;
}

const MACRESOURCE* MACRESFORK::Get(uint32_t type, int index) const
{
    if (index < 1)
        return nullptr;
    // The index is counted down only on a resource of the right type, since && stops at the first
    // false test. For index 2 the first match leaves 1 and the second reaches 0.
    for (const MACRESOURCE& r : resources)
        if (r.type == type && --index == 0)
            return &r;
    return nullptr;
}

// The resources are gathered in a local list and moved into the fork with the bytes only after the
// last check, so a refusal midway leaves nothing half filled.
bool MacRsrc_Parse(std::vector<uint8_t> bytes, MACRESFORK* fork)
{
    fork->bytes.clear();
    fork->resources.clear();
    const uint8_t* b = bytes.data();
    const size_t size = bytes.size();
    if (size < kForkHeader)
        return false;
    const uint32_t dataAt = Endian_GetBE32(b), mapAt = Endian_GetBE32(b + 4);
    const uint32_t dataLength = Endian_GetBE32(b + 8), mapLength = Endian_GetBE32(b + 12);
    // The map must hold its fixed part before the two list offsets at 24 and 26 are read from it.
    if (!Fits(size, dataAt, dataLength) || !Fits(size, mapAt, mapLength) || mapLength < kMapHeader)
        return false;
    const uint8_t* map = b + mapAt;
    const uint32_t typesAt = Endian_GetBE16(map + 24), namesAt = Endian_GetBE16(map + 26);
    if (!Fits(mapLength, typesAt, 2))
        return false;
    const uint8_t* types = map + typesAt;
    const size_t typesRoom = mapLength - typesAt;
    // The stored count is one less than the number of types; 0xFFFF is an empty list.
    const uint32_t nTypes = (Endian_GetBE16(types) + 1u) & 0xFFFFu;
    if (!Fits(typesRoom, 2, size_t(nTypes) * kTypeEntry))
        return false;
    std::vector<MACRESOURCE> found;
    for (uint32_t t = 0; t < nTypes; ++t) {
        const uint8_t* entry = types + 2 + t * kTypeEntry;
        const uint32_t type = Endian_GetBE32(entry);
        // Unlike the type count, this one is not wrapped to 16 bits: a stored 0 is one reference
        // and a stored 0xFFFF is 65536.
        const uint32_t count = Endian_GetBE16(entry + 4) + 1u;
        const uint32_t refsAt = Endian_GetBE16(entry + 6);  // from the start of the type list
        if (!Fits(typesRoom, refsAt, size_t(count) * kReference))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* ref = types + refsAt + i * kReference;
            MACRESOURCE r;
            r.type = type;
            // The cast keeps negative ids: 0xFFFF becomes -1.
            r.id = int16_t(Endian_GetBE16(ref));
            const uint32_t nameAt = Endian_GetBE16(ref + 2);
            r.attributes = ref[4];
            // The offset has only three bytes, as the attributes take the fourth: 01 02 03 gives
            // 0x010203.
            const uint32_t at = (uint32_t(ref[5]) << 16) | (uint32_t(ref[6]) << 8) | ref[7];
            // Checked in two steps, because the length can be read only once its own four bytes
            // are known to lie in the data area.
            if (!Fits(dataLength, at, 4))
                return false;
            const uint32_t length = Endian_GetBE32(b + dataAt + at);
            if (!Fits(dataLength, at + 4, length))
                return false;
            // Counted from the start of the fork and past the length field, as MACRESFORK::Data
            // expects: a data area at 256 and a resource at 0 in it give 260.
            r.offset = dataAt + at + 4;
            r.size = length;
            if (nameAt != 0xFFFF) {
                const size_t nameOffset = size_t(namesAt) + nameAt;
                // A name is a length byte followed by that many characters; the first test must
                // pass before the second reads the length byte.
                if (!Fits(mapLength, nameOffset, 1) || !Fits(mapLength, nameOffset + 1, map[nameOffset]))
                    return false;
                r.name.assign(reinterpret_cast<const char*>(map + nameOffset + 1), map[nameOffset]);
            }
            found.push_back(std::move(r));
        }
    }
    fork->bytes = std::move(bytes);
    fork->resources = std::move(found);
    return true;
}

// Reads only the 128 header bytes and needs the file's size just for the bounds, so a caller need
// not load the file. The outputs are set only on success.
bool MacRsrc_MacBinaryForks(const uint8_t* header, size_t fileSize, size_t* dataAt, size_t* dataLength,
                            size_t* rsrcAt, size_t* rsrcLength)
{
    if (fileSize < kMacBinaryHeader)
        return false;
    // The fixed zero bytes, a name of 1 to 63 characters, and forks that fit in the file.
    if (header[0] != 0 || header[74] != 0 || header[82] != 0 || header[1] < 1 || header[1] > 63)
        return false;
    const size_t length = Endian_GetBE32(header + 83), rsrc = Endian_GetBE32(header + 87);
    // A secondary header, when its length at 120 is not 0, lies between the header and the data
    // fork, padded to 128: length 0 puts the data at 128, length 10 at 256.
    const size_t at = kMacBinaryHeader + RoundUp128(Endian_GetBE16(header + 120));
    if (!Fits(fileSize, at, length))
        return false;
    // The data fork is padded too: 300 bytes at 128 take 384, so the resource fork starts at 512.
    const size_t second = at + RoundUp128(length);
    // An empty resource fork is not checked, since a file may end without the padding; rsrcAt can
    // then lie past the end of the file.
    if (rsrc && !Fits(fileSize, second, rsrc))
        return false;
    *dataAt = at, *dataLength = length, *rsrcAt = second, *rsrcLength = rsrc;
    return true;
}

bool MacRsrc_SplitMacBinary(const uint8_t* data, size_t size, std::vector<uint8_t>* dataFork,
                            std::vector<uint8_t>* resourceFork)
{
    size_t dataAt = 0, dataLength = 0, rsrcAt = 0, rsrcLength = 0;
    if (!MacRsrc_MacBinaryForks(data, size, &dataAt, &dataLength, &rsrcAt, &rsrcLength))
        return false;
    if (dataFork)
        dataFork->assign(data + dataAt, data + dataAt + dataLength);
    if (resourceFork)
        resourceFork->assign(data + rsrcAt, data + rsrcAt + rsrcLength);
    return true;
}

bool MacRsrc_FromAppleDouble(const uint8_t* data, size_t size, std::vector<uint8_t>* resourceFork)
{
    // 24 bytes of fixed header and the 2-byte entry count.
    if (size < 26)
        return false;
    const uint32_t magic = Endian_GetBE32(data);
    if (magic != kAppleDouble && magic != kAppleSingle)
        return false;
    const uint32_t n = Endian_GetBE16(data + 24);
    if (!Fits(size, 26, size_t(n) * 12))
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* e = data + 26 + i * 12;
        // An entry is an id, an offset and a length of four bytes each. The first resource entry
        // decides the result, even when its range does not fit.
        if (Endian_GetBE32(e) != kAppleResourceEntry)
            continue;
        const uint32_t at = Endian_GetBE32(e + 4), length = Endian_GetBE32(e + 8);
        if (!Fits(size, at, length))
            return false;
        resourceFork->assign(data + at, data + at + length);
        return true;
    }
    return false;
}

namespace {

// A resource fork addresses its data with 24-bit offsets and its map with 16-bit ones: nothing larger is one.
constexpr size_t kMaxResourceFork = (size_t(16) << 20) + (size_t(64) << 10) + kForkHeader;
// An AppleDouble file beside a document holds its finder information and the fork.
constexpr size_t kMaxAppleDouble = kMaxResourceFork + (size_t(64) << 10);

void LogTooLarge(const std::string& path)
{
    plat::LogLine("The resource fork in " + path + " is larger than the 16 MB a resource fork can hold: not read.");
}

// `length` bytes at `at` of the file.
bool ReadRange(plat::FileHandle h, size_t at, size_t length, std::vector<uint8_t>* out)
{
    int16_t err = 0;
    if (plat::FileSeek(h, int64_t(at), plat::SeekFrom::Start, &err) < 0)
        return false;
    out->resize(length);
    size_t got = 0;
    bool atEnd = false;
    // A short read counts as a failure, so `out` is never used with a tail that was not read.
    return plat::FileRead(h, out->data(), length, &got, &atEnd, &err) && got == length;
}

// The resource fork of a MacBinary file, read from its header and its fork alone: the data fork, which may be
// large, is not read.
bool MacBinaryFork(const std::string& path, std::vector<uint8_t>* part)
{
    int16_t err = 0;
    plat::FileHandle h = plat::FileOpen(path, plat::OpenMode::Read, &err);
    if (!h)
        return false;
    uint8_t header[kMacBinaryHeader];
    size_t got = 0;
    bool atEnd = false;
    size_t dataAt = 0, dataLength = 0, rsrcAt = 0, rsrcLength = 0;
    const int64_t size = plat::FileSize(h);
    // The size is tested first because a negative one would become huge as size_t, and the header
    // is examined only when all 128 bytes arrived.
    bool ok = size > 0 && plat::FileRead(h, header, sizeof header, &got, &atEnd, &err) && got == sizeof header &&
              MacRsrc_MacBinaryForks(header, size_t(size), &dataAt, &dataLength, &rsrcAt, &rsrcLength) &&
              rsrcLength > 0;
    if (ok && rsrcLength > kMaxResourceFork) {
        LogTooLarge(path);
        ok = false;
    }
    ok = ok && ReadRange(h, rsrcAt, rsrcLength, part);
    plat::FileClose(h);
    return ok;
}

// A file read whole when it is no larger than `limit`.
bool ReadSidecar(const std::string& path, size_t limit, std::vector<uint8_t>* bytes)
{
    int16_t err = 0;
    if (plat::ReadWholeFile(path, *bytes, &err, limit))
        return true;
    // Only a file over the limit is logged; other failures stay silent, as a missing candidate is
    // normal in the search.
    if (err == plat::kErrFileBounds)
        LogTooLarge(path);
    return false;
}

bool IsAppleDouble(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 4)
        return false;
    const uint32_t magic = Endian_GetBE32(bytes.data());
    return magic == kAppleDouble || magic == kAppleSingle;
}

}  // namespace

bool MacRsrc_OpenForkOf(const std::string& documentPath, MACRESFORK* fork)
{
    fork->bytes.clear();
    fork->resources.clear();
    try {
        const size_t slash = documentPath.rfind('/');
        // The folder keeps its slash: "/a/b.doc" gives "/a/" and "b.doc". A path without a slash
        // gives an empty folder, so names stay relative.
        const std::string folder = slash == std::string::npos ? std::string() : documentPath.substr(0, slash + 1);
        const std::string name = slash == std::string::npos ? documentPath : documentPath.substr(slash + 1);
        std::vector<uint8_t> bytes, part;

        // The document itself: a MacBinary file, or a fork kept in an extended attribute.
        if (MacBinaryFork(documentPath, &part) && MacRsrc_Parse(std::move(part), fork))
            return true;
        const char* attribute = "user.com.apple.ResourceFork";
        // A call with no buffer returns only the attribute's size, or -1 when there is none.
        const ssize_t length = getxattr(documentPath.c_str(), attribute, nullptr, 0);
        if (length > 0 && size_t(length) <= kMaxResourceFork) {
            part.resize(size_t(length));
            const ssize_t got = getxattr(documentPath.c_str(), attribute, part.data(), part.size());
            if (got > 0) {
                // The attribute may have shrunk between the two calls; if it grew, the second call
                // fails and the search goes on.
                part.resize(size_t(got));
                if (MacRsrc_Parse(std::move(part), fork))
                    return true;
            }
        }
        // Beside it.
        if (ReadSidecar(folder + "._" + name, kMaxAppleDouble, &bytes) &&
            MacRsrc_FromAppleDouble(bytes.data(), bytes.size(), &part) && MacRsrc_Parse(std::move(part), fork))
            return true;
        // "NAME.rsrc" and "NAME.bin" after the whole name, then after the name without its extension (once when
        // it has none). Each file is read once.
        const size_t dot = name.rfind('.');
        std::vector<std::string> stems = {documentPath};
        // A dot at the start marks a hidden file, not an extension, and cutting there would leave
        // an empty name. For "/a/b.doc" the stems are "/a/b.doc" and "/a/b".
        if (dot != std::string::npos && dot != 0)
            stems.push_back(folder + name.substr(0, dot));
        for (const std::string& stem : stems)
            if (ReadSidecar(stem + ".rsrc", kMaxAppleDouble, &bytes)) {
                if (!IsAppleDouble(bytes)) {
                    // The file was read under the larger AppleDouble limit, so the raw fork limit
                    // is tested again here.
                    if (bytes.size() <= kMaxResourceFork && MacRsrc_Parse(std::move(bytes), fork))
                        return true;
                    continue;
                }
                // A raw fork whose data area starts at 333319 (0x00051607) begins with the same
                // four bytes as an AppleDouble file, so it is tried as a raw fork first. The bytes
                // are copied, not moved, because the AppleDouble attempt still needs them.
                if (MacRsrc_Parse(bytes, fork))
                    return true;
                if (MacRsrc_FromAppleDouble(bytes.data(), bytes.size(), &part) && MacRsrc_Parse(std::move(part), fork))
                    return true;
            }
        // MacBinary files come last, after the ".rsrc" files of both stems.
        for (const std::string& stem : stems)
            if (MacBinaryFork(stem + ".bin", &part) && MacRsrc_Parse(std::move(part), fork))
                return true;
    } catch (const std::bad_alloc&) {
        // Lack of memory is logged but returned as a missing fork, so callers have one failure to
        // handle.
        plat::LogLine("Not enough memory to read the resource fork of " + documentPath + ".");
        fork->bytes.clear();
        fork->resources.clear();
    }
    return false;
}
