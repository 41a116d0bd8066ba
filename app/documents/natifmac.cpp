/*
 * Reads a document of the old Mac program into the live model: a 512-byte header, one block per
 * layer, a trailer of object data, and the settings of the resource fork when there is one.
 * Recognition runs the same body parser on the first block as loading runs on each. Loading keeps
 * its state in one reader record and walks the sections of a block before any of it enters the
 * model, so the later code uses the offsets found without checking them again. Palettes are read
 * first because colours are matched against them; layer names come after the blocks that create
 * the layers.
 */
#include "documents/natifmac.h"
#include "viewpoints/povarray.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dimensions/cotation.h"
#include "display/scene.h"
#include "documents/byteorder.h"
#include "documents/database.h"
#include "documents/macrsrc.h"
#include "documents/natif.h"
#include "documents/natifmaccot.h"
#include "documents/povrecords.h"
#include "documents/scenerecords.h"
#include "drawing/editline.h"
#include "managers/combination.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "model/vector.h"
#include "panels/aidenum.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "platform/files.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/window.h"

namespace {

// Goes with a number to UTIL_FileError; the numbers differ by cause, so they must stay distinct to
// tell the failures apart.
const char* const kModule = "NatifMAC";
// The first layer block starts right after these bytes.
constexpr size_t kHeaderSize = 512;
// A 32-bit length, which counts these six bytes too, then the 16-bit layer number.
constexpr size_t kBlockHeader = 6;
// Bytes of a layer body before its node arrays. The arrays take 24 bytes per node, one array after
// another, not one record per node.
constexpr uint32_t kFixedBody = 172;
// Three presence words of 32 bits each give this limit, so valid layer numbers run from 0 to 95.
constexpr int kOldLayers = 96;
constexpr int kScope = LAYERACTION_GROUP;  // 505

// Packs four characters with the first in the highest byte: "clut" gives 0x636C7574. The array
// bound of 5 makes the compiler refuse a literal that is not exactly four characters long.
constexpr uint32_t Type(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
           uint32_t(uint8_t(s[3]));
}

// Big-endian fields of a range of bytes; every read is checked by the caller with Has.
struct BYTES {
    // Borrowed, not owned: the buffer has to outlive the view.
    const uint8_t* p;
    size_t size;
    // Compares by subtraction so that a huge `n` cannot wrap the sum. With size 10, at 8 and n 4,
    // the test is 4 <= 2 and fails.
    bool Has(size_t at, size_t n) const { return at <= size && n <= size - at; }
    uint8_t U8(size_t at) const { return p[at]; }
    uint16_t U16(size_t at) const { return Endian_GetBE16(p + at); }
    int16_t S16(size_t at) const { return int16_t(U16(at)); }
    uint32_t U32(size_t at) const { return Endian_GetBE32(p + at); }
    // The stored word is decoded by FFP_ToFloat; its bits are not taken as a native float.
    float F(size_t at) const { return FFP_ToFloat(U32(at)); }
};

// ---- Layer blocks.

// Where the sections of a layer body lie, found by walking it; every entry lies inside the body.
struct BODY {
    uint32_t nodes = 0, vectors = 0, facets = 0;
    // Four signed 16-bit entries per node, each a neighbour's index or -1 for none.
    uint32_t linksAt = 0;
    uint32_t linkEntries = 0;      // entries other than -1
    bool linksInRange = true;      // every entry -1 or a node index
    // Offsets from the start of the body, after the six-byte block header. Each section's offset
    // points at its count or flag word, not at its first entry.
    uint32_t textsAt = 0, splinesAt = 0, facetsAt = 0, groupsAt = 0, dimsAt = 0, endAt = 0;
    int texts = 0, splines = 0, groups = 0, dims = 0;
    // The same word as `splines` before a negative value is turned into 0. A stored 0xFFFF gives 0
    // splines but 65535 here, which lets the content test refuse it.
    uint32_t splineCountUnsigned = 0;
    // When false, the section is just its two flag bytes, whatever the facet count at the head of
    // the body says.
    bool facetFlag = false;
};

// A missing end marker is kept apart from damage because ReadBlocks handles it differently: it
// stops without a message.
enum BodyFault { BODY_OK, BODY_DAMAGED, BODY_NOEND };

// A layer with no nodes accepts no index at all.
bool NodeIndexOk(int32_t index, uint32_t n) { return index >= 0 && uint32_t(index) < n; }

// A section of entries each made of an s16 length and that many bytes; its count (0 when empty) and end.
bool WalkLengthEntries(const BYTES& b, uint32_t at, int* count, uint32_t* end)
{
    if (!b.Has(at, 2))
        return false;
    // A negative count is taken as an empty section; its two bytes are still stepped over.
    const int n = b.S16(at);
    *count = std::max(n, 0);
    uint32_t pos = at + 2;
    // With the section at 100, two entries of 3 and 5 bytes move the position from 102 to 107,
    // then to 114, which becomes `*end`.
    for (int i = 0; i < *count; ++i) {
        if (!b.Has(pos, 2))
            return false;
        const int length = b.S16(pos);
        // The sign is tested before the cast, since a negative length would turn into a huge
        // size_t.
        if (length < 0 || !b.Has(pos + 2, size_t(length)))
            return false;
        pos += 2 + uint32_t(length);
    }
    *end = pos;
    return true;
}

// The facet record at `at` of the section ending at `end`: its node count and size; false when it leaves the
// section or names a node the layer does not have.
bool FacetRecord(const BYTES& b, uint32_t at, uint32_t end, uint32_t nodes, int* count, uint32_t* size)
{
    // `at > end` has to come first: the subtraction is unsigned and would wrap to a large room if
    // the record began past the end.
    if (at > end || !b.Has(at, 8) || end - at < 8)
        return false;
    // Bit 0x20 marks a polygon with its own count at offset 6 and its indices from 8. Otherwise
    // 0x10 means a triangle and its absence a quadrilateral, both with indices from 6 in a fixed
    // 14 bytes, so a triangle leaves its last slot unread.
    const uint8_t flag = b.U8(at);
    uint32_t indicesAt = 6;
    if (flag & 0x20) {
        const int c = b.S16(at + 6);
        if (c < 0)
            return false;
        *count = c;
        *size = 8 + 2 * uint32_t(c);
        indicesAt = 8;
    } else {
        *count = (flag & 0x10) ? 3 : 4;
        *size = 14;
    }
    // Tested before the indices are read, since a polygon sets its own size: 5 nodes need 8 + 10 =
    // 18 bytes.
    if (end - at < *size)
        return false;
    // The low 14 bits of each word are the node index; the top two are masked off here, and
    // ReadBlockContent must use the same mask.
    for (int i = 0; i < *count; ++i)
        if ((b.U16(at + indicesAt + 2 * uint32_t(i)) & 0x3FFF) >= nodes)
            return false;
    return true;
}

// Walks the sections in file order, each one starting where the one before ends, and fills `*out`
// just on BODY_OK. A caller must not use the layout after another result.
BodyFault ParseBody(const BYTES& b, BODY* out)
{
    BODY r;
    if (!b.Has(0, kFixedBody))
        return BODY_DAMAGED;
    r.nodes = b.U16(0);
    r.vectors = b.U16(2);
    r.facets = b.U16(4);
    const uint32_t n = r.nodes;
    // For 10 nodes the links start at 172 + 240 = 412 and the texts at 412 + 80 = 492.
    r.linksAt = kFixedBody + 24 * n;
    // Passing this test also proves that the coordinate arrays fit, because they lie before the
    // links.
    if (!b.Has(r.linksAt, 8 * size_t(n)))
        return BODY_DAMAGED;
    // A link out of range is noted but does not fail the walk: loading skips such an entry, while
    // the content test refuses the document.
    for (uint32_t i = 0; i < 4 * n; ++i) {
        const int link = b.S16(r.linksAt + 2 * i);
        if (link != -1) {
            ++r.linkEntries;
            if (!NodeIndexOk(link, n))
                r.linksInRange = false;
        }
    }
    // Texts.
    r.textsAt = r.linksAt + 8 * n;
    uint32_t pos = 0;
    if (!WalkLengthEntries(b, r.textsAt, &r.texts, &pos))
        return BODY_DAMAGED;
    // Splines: the contents walked by their node counts, the section's end by the lengths.
    r.splinesAt = pos;
    if (!b.Has(pos, 2))
        return BODY_DAMAGED;
    r.splineCountUnsigned = b.U16(pos);
    // Two positions advance through this section: `contents` by node counts, `pos` by entry
    // lengths. They agree when a length is 6 + 2 * count: the count word, the indices and 4
    // closing bytes.
    uint32_t contents = pos + 2;
    if (!WalkLengthEntries(b, r.splinesAt, &r.splines, &pos))
        return BODY_DAMAGED;
    for (int i = 0; i < r.splines; ++i) {
        // Four bytes cover the length word and the node count; the whole entry is tested once the
        // count is known.
        if (!b.Has(contents, 4))
            return BODY_DAMAGED;
        const int c = b.S16(contents + 2);
        if (c < 0 || !b.Has(contents, 8 + 2 * size_t(c)))
            return BODY_DAMAGED;
        for (int k = 0; k < c; ++k)
            if (!NodeIndexOk(b.S16(contents + 4 + 2 * uint32_t(k)), n))
                return BODY_DAMAGED;
        contents += 8 + 2 * uint32_t(c);
    }
    // Facets: the section ends where its length says.
    r.facetsAt = pos;
    if (!b.Has(pos, 2))
        return BODY_DAMAGED;
    // Any value other than zero means that a 32-bit byte length and the facet records follow.
    r.facetFlag = b.U16(pos) != 0;
    if (r.facetFlag) {
        if (!b.Has(pos + 2, 4))
            return BODY_DAMAGED;
        const uint32_t length = b.U32(pos + 2);
        if (!b.Has(pos + 6, length))
            return BODY_DAMAGED;
        // Records that end before this point are accepted and the rest is skipped; a record that
        // crosses it is damage.
        const uint32_t end = pos + 6 + length;
        uint32_t at = pos + 6;
        // The number of records comes from the head of the body; the section itself stores just
        // its length.
        for (uint32_t i = 0; i < r.facets; ++i) {
            int count = 0;
            uint32_t size = 0;
            if (!FacetRecord(b, at, end, n, &count, &size))
                return BODY_DAMAGED;
            at += size;
        }
        pos = end;
    } else {
        pos += 2;
    }
    // Groups, by their lengths; each entry holds its nodes, 4 bytes and its name.
    r.groupsAt = pos;
    if (!WalkLengthEntries(b, r.groupsAt, &r.groups, &pos))
        return BODY_DAMAGED;
    // A second pass over entries whose lengths WalkLengthEntries has already proved to be
    // non-negative and inside the body.
    uint32_t entry = r.groupsAt + 2;
    for (int i = 0; i < r.groups; ++i) {
        const uint32_t length = b.U16(entry);
        const uint32_t entryEnd = entry + 2 + length;
        if (length >= 2) {
            const int c = b.S16(entry + 2);
            // Groups without nodes, or too short to hold a count, are left unchecked here and
            // skipped by ReadBlockContent under the same conditions.
            if (c >= 1) {
                // With 3 nodes the name's length byte is at entry + 4 + 6 + 4 = entry + 14.
                const uint32_t nameAt = entry + 4 + 2 * uint32_t(c) + 4;
                // The first half of the test guards the read of the length byte in the second
                // half.
                if (nameAt >= entryEnd || nameAt + 1 + b.U8(nameAt) > entryEnd)
                    return BODY_DAMAGED;
                for (int k = 0; k < c; ++k)
                    if (!NodeIndexOk(b.S16(entry + 4 + 2 * uint32_t(k)), n))
                        return BODY_DAMAGED;
            }
        }
        entry = entryEnd;
    }
    // Dimensions, then the end marker.
    r.dimsAt = pos;
    if (!WalkLengthEntries(b, r.dimsAt, &r.dims, &pos))
        return BODY_DAMAGED;
    r.endAt = pos;
    // The marker is six zero bytes right after the last dimension. It also confirms that the
    // lengths added up across the sections.
    if (!b.Has(pos, 6) || b.U16(pos) != 0 || b.U16(pos + 2) != 0 || b.U16(pos + 4) != 0)
        return BODY_NOEND;
    *out = r;
    return BODY_OK;
}

// ---- The header.

struct HEADER {
    // Versions up to 19 are refused by NatifMAC_ReadDocument; from 21 on, ReadTrailer requires an
    // ended trailer.
    int version = 0;
    bool present[kOldLayers] = {};
    // How many layer blocks ReadBlocks expects in the file.
    int count = 0;
};

// The lowest bit stands for layer `first`: a word of 5 with first 32 marks layers 32 and 34. All
// 32 flags are written, the false ones too, so the array need not be cleared before.
void PresenceBits(uint32_t word, int first, bool* present)
{
    for (int i = 0; i < 32; ++i)
        present[first + i] = ((word >> i) & 1) != 0;
}

void ReadPresence(const BYTES& h, HEADER* out)
{
    // The three words do not lie side by side in the header: the second and third are 48 and 52
    // bytes past the first.
    PresenceBits(h.U32(92), 0, out->present);
    PresenceBits(h.U32(140), 32, out->present);
    PresenceBits(h.U32(144), 64, out->present);
    out->count = int(std::count(out->present, out->present + kOldLayers, true));
}

// ---- Stored points of view, built in the program's memory order and converted with the record's codec.

struct POVIMAGE {
    // Holds a POVREC byte for byte in the machine's own order. Fields are set by byte offset
    // through memcpy, which avoids any question of alignment; fields that are not set stay zero
    // unless the image was seeded from a record.
    uint8_t b[kPovSize] = {};
    void F(size_t at, float v) { std::memcpy(b + at, &v, 4); }
    void I(size_t at, int32_t v) { std::memcpy(b + at, &v, 4); }
    void H(size_t at, int16_t v) { std::memcpy(b + at, &v, 2); }
    uint32_t Flags() const
    {
        uint32_t v;
        std::memcpy(&v, b + 268, 4);
        return v;
    }
    void SetFlags(uint32_t v) { std::memcpy(b + 268, &v, 4); }
    // The one place where the image turns into file order, so the setters must be given native
    // values.
    void Stored(uint8_t out[kPovSize]) const
    {
        POVREC r;
        std::memcpy(&r, b, kPovSize);
        POV_ToStored(r, out);
    }
};

// The old records hold the sun's angles as whole degrees, whatever the live record's flags say.
void SunAnglesAsWholeDegrees(POV* pov, const POVIMAGE& img)
{
    // 172 and 176 are the sixth and seventh of the thirteen integers written from offset 152, both
    // in the header's view and in the resource ones.
    int32_t az, el;
    std::memcpy(&az, img.b + 172, 4);
    std::memcpy(&el, img.b + 176, 4);
    pov->flSunAzimuth = float(az);
    pov->flSunElevation = float(el);
}

// The angles are put in last because POV_StoredToLive fills the same fields from the record and
// would overwrite them.
void ToLive(const POVIMAGE& img, POV* pov)
{
    uint8_t stored[kPovSize];
    img.Stored(stored);
    POV_StoredToLive(stored, *pov);
    SunAnglesAsWholeDegrees(pov, img);
}

// ---- Status and messages.

void Gauge(uint32_t flag, int value) { SBAR_Action(flag, 2, nullptr, value, nullptr, 0, nullptr); }

void Message(const char* text, uint32_t style) { MessageBox(nullptr, text, LS(142), style); }

// Set when reading stopped after the user was told why, so that no second message follows.
bool g_toldWhyStopped = false;

void StoppedMessage(const char* text)
{
    Message(text, 0x81);
    // Makes NatifMAC_LoadFromPath return -1 instead of 0 when reading fails.
    g_toldWhyStopped = true;
}

void FileError(int line)
{
    UTIL_FileError(0, kModule, line);
    g_toldWhyStopped = true;
}

// `ordinal` is the block's place in the file counted from 1, not its layer number, which may
// itself be damaged.
void DamagedBlock(int ordinal)
{
    char text[160];
    std::snprintf(text, sizeof text, "The layer block %d of this document is damaged. The document cannot be read.",
                  ordinal);
    StoppedMessage(text);
}

// ---- The resource passes.

std::string PascalString(const uint8_t* p, size_t room, size_t maxChars)
{
    // With no room there is not even a length byte to read.
    if (room == 0)
        return std::string();
    // The declared length is limited by the bytes after the length byte and by the caller's
    // maximum: a length byte of 50 with room 40 and a maximum of 39 gives 39 characters.
    const size_t n = std::min<size_t>({p[0], room - 1, maxChars});
    std::string s(reinterpret_cast<const char*>(p + 1), n);
    s.resize(std::strlen(s.c_str()));  // a NUL ends a name
    return s;
}

void ReadPalettes(const MACRESFORK& fork)
{
    // The palettes in memory go first, so the document's replace them instead of being added after
    // them.
    Pal_AllDelete(0);
    const uint32_t clut = Type("clut");
    // Resources are numbered from 1 and the loop ends at the first number that Get does not find.
    for (int k = 1; const MACRESOURCE* r = fork.Get(clut, k); ++k) {
        PALETTEOBJECT palette = Palette_EmptyPalette();
        if (!palette)
            continue;
        const BYTES t{fork.Data(*r), r->size};
        // A resource too short for this header still adds its palette, with the colours
        // Palette_EmptyPalette gave it.
        if (t.Has(0, 8)) {
            // The word holds the last entry's index, so 255 means 256 entries. The sum is 32-bit,
            // so 65535 becomes 65536 and is cut to 256 rather than wrapping to 0.
            const uint32_t entries = std::min<uint32_t>(t.U16(6) + 1u, 256u);
            for (uint32_t e = 0; e < entries && t.Has(8 + 8 * size_t(e), 8); ++e) {
                const size_t at = 8 + 8 * size_t(e);
                // Each entry is a word that is not used and three 16-bit components; the high byte
                // is kept, so 0xFFFF gives 255 and 0x8000 gives 128.
                palette[e].red = uint8_t(t.U16(at + 2) >> 8);
                palette[e].green = uint8_t(t.U16(at + 4) >> 8);
                palette[e].blue = uint8_t(t.U16(at + 6) >> 8);
            }
        }
        Pal_AddPalette(palette, r->name.substr(0, kPaletteNameSize - 1).c_str());
    }
    // Without any palette there is no number 0 to select, hence the other branch.
    if (iNbPalette > 0)
        Pal_ChangeCur(0, 0);
    else
        Pal_Init();
}

void ReadLayerNames(const MACRESFORK& fork, const HEADER& header)
{
    const MACRESOURCE* r = fork.Get(Type("LyNm"), 1);
    if (!r)
        return;
    for (int n = 0; n < kOldLayers; ++n) {
        // Names lie in 60-byte slots by layer number, gaps included: layer 3 has its slot at 180
        // even if layers 0 to 2 are absent.
        const size_t at = 60 * size_t(n);
        if (!header.present[n] || at >= r->size)
            continue;
        LAYER* layer = LAY_GetPtr(n);
        // A name does not create a layer, so this pass has to run after ReadBlocks.
        if (!layer)
            continue;
        const size_t room = std::min<size_t>(60, r->size - at);
        const std::string name = PascalString(fork.Data(*r) + at, room, LAYER_NAMELEN - 1);
        // Cleared in full before the copy; as the name has at most LAYER_NAMELEN - 1 characters, a
        // terminating NUL remains.
        std::memset(layer->szName, 0, LAYER_NAMELEN);
        std::memcpy(layer->szName, name.data(), name.size());
    }
}

void ReadLineTypes(const MACRESFORK& fork)
{
    const MACRESOURCE* r = fork.Get(Type("TirT"), 1);
    // Ten types of six 16-bit values make the 120 bytes; a shorter resource leaves the line types
    // as they are.
    if (!r || r->size < 120)
        return;
    const BYTES t{fork.Data(*r), r->size};
    EDITLINE types[10];
    std::memset(types, 0, sizeof types);
    for (int k = 0; k < 10; ++k) {
        int taken = 0;
        for (int j = 0; j < 6; ++j) {
            const int v = t.S16(12 * size_t(k) + 2 * size_t(j));
            // -1 ends a type early, and the entries after it stay zero.
            if (v == -1)
                break;
            const double length = double(v) * 35.27;  // points to hundredths of a millimetre, as the old version did
            // Lengths at odd places are stored negative. Stored values 4, 2, -1 give 141.08,
            // -70.54 and a count of 2.
            types[k].flDash[j] = float((j & 1) ? -length : length);
            ++taken;
        }
        types[k].iNb = taken;
    }
    EditLine_SetTable(types, 10);
}

// Layer numbers whose bits are set in three presence words.
std::vector<int32_t> LayersOfBits(uint32_t a, uint32_t b, uint32_t c)
{
    // Left uninitialised because the three calls below write all 96 flags.
    bool present[kOldLayers];
    PresenceBits(a, 0, present);
    PresenceBits(b, 32, present);
    PresenceBits(c, 64, present);
    std::vector<int32_t> out;
    // The list comes out in ascending layer order, whichever word a bit came from.
    for (int n = 0; n < kOldLayers; ++n)
        if (present[n])
            out.push_back(n);
    return out;
}

void PutBEList(std::vector<uint8_t>& out, const std::vector<int32_t>& list)
{
    // Written right after a point of view's record, whose own count field tells how many numbers
    // follow.
    for (int32_t v : list) {
        uint8_t w[4];
        Endian_PutBE32(w, uint32_t(v));
        out.insert(out.end(), w, w + 4);
    }
}

// The rectangle of a point of view's own window: the room of the main window, or a window of the stored size
// placed at its top-left corner when it fits. Without a main window there is no room, and the room is the answer.
void PovWindow(int height, int width, int16_t rc[4])
{
    Rect room{};
    if (hwndMain) {
        GetClientRectGlobal(hwndMain, &room);
        XControl_GetTrueClientRect(&room);
    }
    Rect r = room;
    // A stored size of zero in either direction means that no size is known, and the whole room is
    // used.
    if (hwndMain && height != 0 && width != 0) {
        // The frame of a floating window around its content, measured once: the same for every size.
        static const Rect margins = [] {
            // An arbitrary content rectangle is enough, since just the differences between content
            // and frame are kept.
            const Rect content{100, 100, 200, 200};
            Rect frame = content;
            ClientToStructure(plat::WindowClass::Floating, 0, &content, &frame);
            return Rect{int16_t(content.top - frame.top), int16_t(content.left - frame.left),
                        int16_t(frame.bottom - content.bottom), int16_t(frame.right - content.right)};
        }();
        // With margins of 20 above and 5 below, a stored height of 300 needs 300 + 2 + 25 = 327.
        const int frameHeight = height + 2 + margins.top + margins.bottom;
        const int frameWidth = width + margins.left + margins.right;
        if (frameHeight <= room.bottom - room.top && frameWidth <= room.right - room.left)
            r = Rect{room.top, room.left, int16_t(room.top + frameHeight), int16_t(room.left + frameWidth)};
    }
    // Order is top, left, bottom, right, as the record holds it from offset 340.
    rc[0] = r.top, rc[1] = r.left, rc[2] = r.bottom, rc[3] = r.right;
}

// One 'POVP' resource (at least 272 bytes) as a 388-byte point of view and its layer list.
POVIMAGE PovFromResource(const BYTES& p, std::vector<int32_t>* layers)
{
    POVIMAGE img;
    // The record begins with its own size.
    img.I(0, int32_t(kPovSize));
    // The name field takes 40 bytes in both layouts: 39 characters at most, and the zeroed image
    // supplies the NUL.
    const std::string name = PascalString(p.p + 4, 40, 39);
    std::memcpy(img.b + 4, name.data(), name.size());
    // These seven floats have the same offsets in the resource and in the image. From 72 on the
    // two drift apart, as the image has fields that the resource lacks.
    for (size_t at = 44; at <= 68; at += 4)
        img.F(at, p.F(at));  // target, focal length, distance, azimuth, elevation
    // This extra field puts the image 4 bytes ahead: 76 is read from 72 and 88 from 84. The two at
    // 104 and 108 widen the gap to 12, so 112 is read from 100.
    img.F(72, 0.0f);
    for (size_t k = 0; k < 3; ++k)
        img.F(76 + 4 * k, p.F(72 + 4 * k));
    for (size_t k = 0; k < 4; ++k)
        img.F(88 + 4 * k, p.F(84 + 4 * k));
    img.F(104, 0.0f);
    img.F(108, 1.0f);
    for (size_t k = 0; k < 4; ++k)
        img.F(112 + 4 * k, p.F(100 + 4 * k));
    img.F(128, p.F(158));
    img.F(132, p.F(162));
    // The four stored values count just when this word is not zero; otherwise fixed ones replace
    // them.
    if (p.U16(156) == 0) {
        img.F(136, 60.0f), img.F(140, 60.0f), img.F(144, 0.0f), img.F(148, 0.0f);
    } else {
        img.F(136, p.F(166)), img.F(140, p.F(170)), img.F(144, p.F(188)), img.F(148, p.F(192));
    }
    // Widens signed 16-bit values to 32 bits: for k = 5, image offset 172 is read from resource
    // offset 134.
    for (size_t k = 0; k < 13; ++k)
        img.I(152 + 4 * k, p.S16(124 + 2 * k));
    // The cast to int8_t keeps the sign: a byte of 0xFF becomes -1, not 255.
    img.I(204, int8_t(p.U8(151)));
    img.I(208, p.S16(152));
    // Background.
    const int kind = int8_t(p.U8(196));
    // Kinds 2 to 6 become 1 to 5; everything else, 0 and 1 included, becomes 0.
    img.I(212, kind >= 2 && kind <= 6 ? kind - 1 : 0);
    // Rescales so that 672 becomes 100: 336 gives 50. The product is taken before the division,
    // which would otherwise give 0 for values below 672.
    img.I(216, p.S16(200) * 100 / 672);
    img.I(220, kind == 0 ? 1 : p.S16(202));
    img.I(224, kind == 0 ? 1 : p.S16(204));
    // Two bytes make one choice: first byte zero gives 0, else second byte zero gives 2, else 1.
    auto gradient = [&](size_t at) { return p.U8(at) == 0 ? 0 : (p.U8(at + 1) == 0 ? 2 : 1); };
    img.I(228, gradient(206));
    img.I(232, gradient(208));
    img.I(236, int8_t(p.U8(223)));
    img.F(240, p.F(228));
    img.F(244, p.F(232));
    img.F(248, p.F(236));
    *layers = LayersOfBits(p.U32(118), p.U32(240), p.U32(244));
    // Must equal the number of layers that ReadPointsOfView writes behind the record, or the next
    // record would be looked for at the wrong place.
    img.I(252, int32_t(layers->size()));
    img.I(260, kScope);
    img.I(264, NatifMAC_ViewKind(p.S16(210)));
    // Flags.
    uint32_t flags = 0x2;
    // Only the lowest bit of the byte counts. An odd byte at 175, for instance, sets flag bit 2.
    auto bit = [&](size_t at, int n) {
        if (p.U8(at) & 1)
            flags |= 1u << n;
    };
    bit(155, 0), bit(175, 2), bit(177, 3), bit(179, 4), bit(181, 5), bit(220, 7), bit(265, 8), bit(117, 12);
    bit(266, 17);
    // Zero sets nothing. Any other value sets bit 9, to which 2 adds bit 10 and 3 adds bit 11.
    switch (int8_t(p.U8(150))) {
        case 0: break;
        case 2: flags |= (1u << 9) | (1u << 10); break;
        case 3: flags |= (1u << 9) | (1u << 11); break;
        default: flags |= 1u << 9; break;
    }
    const uint16_t options = p.U16(182);
    // The low byte is heeded just when the high byte is not zero. 0x0114 sets bits 15 and 14, from
    // 0x10 and 0x04; 0x0014 sets none.
    if (options >= 256) {
        if (options & 0x02) flags |= 1u << 13;
        if (options & 0x04) flags |= 1u << 14;
        if (options & 0x10) flags |= 1u << 15;
        if (options & 0x80) flags |= 1u << 16;
        if (options & 0x08) flags |= 1u << 23;
        if (options & 0x60) flags |= 1u << 24;
    }
    img.SetFlags(flags);
    // Window and render type.
    img.F(320, 1.0f), img.F(324, 0.25f), img.F(328, 0.5f), img.F(332, 0.75f);
    img.I(336, 324);
    int16_t rc[4];
    PovWindow(p.U16(268), p.U16(270), rc);
    for (size_t k = 0; k < 4; ++k)
        img.H(340 + 2 * k, rc[k]);
    int render = 0;
    // Render 0 when the word is zero. Otherwise -1 and 0 both give 1, and 1 to 7 give 2 to 8,
    // except that 1 with byte 267 set gives 3. Values outside that range pass unchanged.
    if (p.U16(184) != 0) {
        const int r = p.S16(186);
        if (r == 1 && p.U8(267) != 0)
            render = 3;
        else if (r >= -1 && r <= 7)
            render = r == -1 ? 1 : r + 1;
        else
            render = r;
    }
    img.I(348, render);
    const int palette = int8_t(p.U8(213));
    // A number that matches no loaded palette falls back to 0, so the palettes must have been read
    // before.
    img.I(352, palette >= 0 && palette < iNbPalette ? palette : 0);
    return img;
}

// Appends the points of view to the document's list and makes its scene table anew, one scene per point of view,
// each set up from the first one.
void ReadPointsOfView(const MACRESFORK& fork, std::vector<HELDCHUNK>& held)
{
    const uint32_t type = Type("POVP");
    // The list begins with a 32-bit count, still zero here and filled in once the resources have
    // been read.
    std::vector<uint8_t> list(4, 0);
    uint32_t count = 0;
    // Points of view already held are kept, and those of the resources go behind them.
    for (HELDCHUNK& h : held)
        if (h.tag == natif_tag::POP2 && h.payload.size() >= 4) {
            list = h.payload;
            count = Endian_GetBE32(list.data());
        }
    const uint32_t before = count;
    for (int k = 1; const MACRESOURCE* r = fork.Get(type, k); ++k) {
        // PovFromResource reads up to byte 271 without testing, so shorter resources are passed
        // over and not counted.
        if (r->size < 272)
            continue;
        std::vector<int32_t> layers;
        const POVIMAGE img = PovFromResource(BYTES{fork.Data(*r), r->size}, &layers);
        uint8_t stored[kPovSize];
        img.Stored(stored);
        list.insert(list.end(), stored, stored + kPovSize);
        PutBEList(list, layers);
        ++count;
    }
    // Nothing was added: the held chunks stay untouched, their scenes too.
    if (count == before)
        return;
    Endian_PutBE32(list.data(), count);
    // The first point of view of the list.
    POV first{};
    // There is at least one record here because `count` has grown. It may be one that was held
    // before, not one from the resources.
    POV_StoredToLive(list.data() + 4, first);
    std::vector<uint8_t> scenes(4 + size_t(count) * kTvSceneSize, 0);
    Endian_PutBE32(scenes.data(), count);
    for (uint32_t k = 0; k < count; ++k) {
        // Each scene is prepared in native order, copied, and converted in place; the fields with
        // no meaning in a file are cleared last, in the copy.
        TvScene s{};
        Tavrel_InitScene(&s, &first);
        Tavrel_ResetScene(&s, 0);
        uint8_t* at = scenes.data() + 4 + size_t(k) * kTvSceneSize;
        std::memcpy(at, &s, kTvSceneSize);
        Tavrel_TvSceneConvertEndian(at, kToFile);
        Tavrel_TvSceneClearRunTime(at);
    }
    // Existing chunks are rewritten where they stand; a chunk is appended for a tag that is not
    // held yet. The lists are copied in the loop and moved only afterwards, when no more copies
    // are needed.
    bool listHeld = false, scenesHeld = false;
    for (HELDCHUNK& h : held) {
        if (h.tag == natif_tag::POP2 && !listHeld) h.payload = list, listHeld = true;
        if (h.tag == natif_tag::SNP1 && !scenesHeld) h.payload = scenes, scenesHeld = true;
    }
    if (!listHeld)
        held.push_back(HELDCHUNK{natif_tag::POP2, std::move(list)});
    if (!scenesHeld)
        held.push_back(HELDCHUNK{natif_tag::SNP1, std::move(scenes)});
}

void ReadCombinations(const MACRESFORK& fork)
{
    const uint32_t menuType = Type("LyMn");
    // Exactly one menu is required, which is also why the result of Get just below is used without
    // a null test.
    if (fork.Count(menuType) != 1)
        return;
    const MACRESOURCE* menu = fork.Get(menuType, 1);
    const MACRESOURCE* sets = fork.Get(Type("LyCb"), 1);
    const BYTES m{fork.Data(*menu), menu->size};
    std::vector<std::string> names;
    if (m.Has(14, 1)) {
        // A title of 5 characters puts the first item at 15 + 5 = 20. Each item has a length byte,
        // its text and 4 more bytes, so a 4-character name there puts the next at 29. A zero
        // length byte ends the list.
        size_t at = 14 + 1 + m.U8(14);  // after the title
        while (m.Has(at, 1) && m.U8(at) != 0) {
            const size_t length = m.U8(at);
            // A cut item ends the walk, but the names before it are kept.
            if (!m.Has(at + 1, length + 4))
                break;
            names.push_back(PascalString(m.p + at, length + 1, LAYER_NAMELEN - 1));
            at += 1 + length + 4;
        }
    }
    // Leaves the combinations in memory as they are.
    if (!sets || sets->size == 0 || names.empty())
        return;
    const BYTES c{fork.Data(*sets), sets->size};
    std::vector<COMBINAISON> table;
    for (size_t i = 0; i < names.size(); ++i) {
        COMBINAISON combination = Combinaison_New();
        std::memcpy(combination.name, names[i].data(), std::min(names[i].size(), sizeof combination.name - 1));
        combination.scope = kScope;
        combination.state = 0;
        // A combination past the end of the sets keeps its name and shows no layer.
        if (c.Has(16 * i, 12)) {
            // Sets lie 16 bytes apart, of which the first 12 are the presence words. Menu item and
            // set are matched by position.
            const std::vector<int32_t> layers = LayersOfBits(c.U32(16 * i), c.U32(16 * i + 4), c.U32(16 * i + 8));
            combination.layers.assign(layers.begin(), layers.end());
        }
        table.push_back(std::move(combination));
    }
    // Replaced in one go, after the whole table has been built.
    pCombinaison = std::move(table);
}

// ---- One layer block.

struct READER {
    BYTES file;
    HEADER header;
    POVIMAGE current;            // the current point of view, as stored
    // Starts as a copy of gNatifHeld and is given back at the end of a successful reading, so a
    // failed one leaves the global list alone.
    std::vector<HELDCHUNK> held;
    // The layer of the last block in state 4, made current after the trailer; null leaves the
    // current layer alone.
    LAYER* currentLayer = nullptr;
    bool viewSet = false;        // iLastShow was set by a block in state 4 or by an old dimension
    // Needed besides the node test in ReadBlocks: a layer whose first block held no nodes would
    // otherwise accept a second one.
    bool seen[kOldLayers] = {};
};

// Widens the stored indices into a block that the caller must hand to Object_Add or free.
// ParseBody has already checked their range; null means that the memory was not obtained.
int32_t* NodeList(const BYTES& b, uint32_t at, int count)
{
    int32_t* list = nullptr;
    if (!AllocPtr2_(&list, 0, count * 4))
        return nullptr;
    for (int k = 0; k < count; ++k)
        list[k] = b.S16(at + 2 * uint32_t(k));
    return list;
}

// 1 read, 0 reading stops.
int ReadBlockContent(READER& rd, int number, const BYTES& b, const BODY& body)
{
    LAYER* layer = LAY_GetPtr(number);
    // A layer that already exists is reused; ReadBlocks has made sure that it holds no nodes.
    if (!layer && (layer = LAY_Create(number, 0, 1)) == nullptr) {
        FileError(717);
        return 0;
    }
    layer->iColor = NatifMAC_ColourIndex(b.U32(16));
    // Each block overwrites these fields of the shared image, so the order of blocks in the file
    // decides the result.
    rd.current.I(212, 0), rd.current.I(216, 0), rd.current.I(220, NatifMAC_ColourIndex(b.U32(12)));
    rd.current.I(224, 0), rd.current.I(228, 0), rd.current.I(232, 0);
    const int state = b.U16(6);
    // States 0 and 1 hide the layer, 4 makes it the current one and sets the view; other values
    // leave the flags unchanged.
    if (state == 0 || state == 1) {
        layer->wFlags = uint16_t(layer->wFlags & ~LAYER_VISIBLE);
    } else if (state == 4) {
        iLastShow = NatifMAC_ViewKind(b.S16(10));
        rd.viewSet = true;
        rd.currentLayer = layer;
    }
    layer->iPenWidth = b.U16(22);
    layer->iLineType = int8_t(b.U8(24));

    const uint32_t n = body.nodes;
    if (n > 0) {
        // Reserves one vector per link entry, the most that the links can produce; the surplus is
        // given back below.
        if (!Node_AddNb(layer, int(n)) || !Vector_AddNb(layer, int(4 * n)))
            return 0;
        for (uint32_t i = 0; i < n; ++i) {
            // Coordinates lie in separate arrays. For 10 nodes, node 3 has its x at 184, y at 224
            // and z at 264.
            const uint32_t at = kFixedBody + 4 * i;
            if (!Node_AddLone(layer, b.F(at), b.F(at + 4 * n), b.F(at + 8 * n), 1))
                return 0;
            // The node just added is the last one. As the layer began empty, file index and
            // position agree, which links, splines, facets and groups depend on.
            NODE& node = layer->pNode[layer->iNbNode - 1];
            node.xs = b.F(at + 12 * n);
            node.ys = b.F(at + 16 * n);
        }
        if (UTIL_DidWeStop())
            return 0;
        uint32_t found = 0;
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t k = 0; k < 4; ++k) {
                const int j = b.S16(body.linksAt + 8 * i + 2 * k);
                if (j == -1)
                    continue;
                // Counted before the skips below, so that the total compares with the stored one
                // even when an entry is unusable.
                ++found;
                if (!NodeIndexOk(j, n) || uint32_t(j) == i)
                    continue;
                // Smaller index first: a link from 5 to 2 and one from 2 to 5 both give the pair
                // 2, 5.
                Vector_Add(layer, std::min(int(i), j), std::max(int(i), j), 0, nullptr, 0, 1);
            }
        if (found != body.vectors) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "The layer %d of this document holds %d lines where it lists %d: check that layer's lines.",
                          number, int(found), int(body.vectors));
            Message(text, 0x81);
        }
        // Shrinks the array to the vectors really made, or frees it when there are none.
        if (uint32_t(layer->iNbVector) < 4 * n) {
            if (layer->iNbVector > 0)
                AllocPtr2_(&layer->pVector, -1, layer->iNbVector * int(sizeof(VECTOR)));
            else if (layer->pVector)
                AllocPtr2_(&layer->pVector, 0, 0);
        }
    }
    // Texts.
    if (UTIL_DidWeStop())
        return 0;
    uint32_t at = body.textsAt + 2;
    for (int i = 0; i < body.texts; ++i) {
        const uint32_t length = b.U16(at);
        // The conversion gets its own copy, since the document's bytes are read-only here.
        std::vector<uint8_t> block(b.p + at + 2, b.p + at + 2 + length);
        COT_MacTextBlock2PC(block.data(), block.size(), rd.header.version, layer);
        rd.viewSet = true;  // a text block's dimension sets iLastShow too
        at += 2 + length;
    }
    // Splines, by their node counts.
    if (UTIL_DidWeStop())
        return 0;
    at = body.splinesAt + 2;
    for (int i = 0; i < body.splines; ++i) {
        const int c = b.S16(at + 2);
        // A spline without nodes is still added, with a null list.
        int32_t* list = c > 0 ? NodeList(b, at + 4, c) : nullptr;
        if (c > 0 && !list)
            return 0;
        // The list is freed here just on failure; after a success it belongs to the object.
        if (!Object_Add(layer, "Spline", list, c, 1, 0, 0, 1) && list)
            AllocPtr2_(&list, 0, 0);
        // Must step as ParseBody did, by the node count and not by the length word, because the
        // indices were checked along that path.
        at += 8 + 2 * uint32_t(c);
    }
    // Facets.
    if (UTIL_DidWeStop())
        return 0;
    if (body.facetFlag && body.facets > 0) {
        if (!Facet_AddNb(layer, int(body.facets)))
            return 0;
        const uint32_t end = body.facetsAt + 6 + b.U32(body.facetsAt + 2);
        at = body.facetsAt + 6;
        for (uint32_t i = 0; i < body.facets; ++i) {
            int count = 0;
            uint32_t size = 0;
            // The result can be ignored: ParseBody accepted this same record with the same bounds.
            FacetRecord(b, at, end, n, &count, &size);
            const uint8_t flag = b.U8(at);
            const int colour = b.S16(at + 2);
            const bool polygon = (flag & 0x20) != 0;
            const uint32_t indicesAt = at + (polygon ? 8 : 6);
            uint32_t index[4] = {0, 0, 0, 0};
            for (int k = 0; k < std::min(count, 4); ++k)
                index[k] = b.U16(indicesAt + 2 * uint32_t(k)) & 0x3FFF;
            const int before = layer->iNbFacet;
            // Three or four indices go as plain arguments, more go as an allocated list. A polygon
            // of fewer than three nodes adds nothing, and its record is still stepped over.
            if (count == 3 || count == 4) {
                Facet_Add(layer, 1, colour, count, index[0], index[1], index[2], index[3], nullptr, 1, 0);
            } else if (count > 4) {
                uint32_t* list = nullptr;
                if (!AllocPtr2_(&list, 0, count * 4))
                    return 0;
                for (int k = 0; k < count; ++k)
                    list[k] = b.U16(indicesAt + 2 * uint32_t(k)) & 0x3FFF;
                if (!Facet_Add(layer, 1, colour, count, 0, 0, 0, 0, list, 1, 0))
                    AllocPtr2_(&list, 0, 0);
            }
            // The count test keeps the flag from landing on the previous facet when this one was
            // not added.
            if ((flag & 0x80) && layer->iNbFacet > before)
                layer->pFacet[layer->iNbFacet - 1].wFlags |= 1;
            at += size;
        }
    }
    // Groups, by their lengths.
    if (UTIL_DidWeStop())
        return 0;
    at = body.groupsAt + 2;
    for (int i = 0; i < body.groups; ++i) {
        const uint32_t length = b.U16(at);
        if (length >= 2 && b.S16(at + 2) >= 1) {
            const int c = b.S16(at + 2);
            const uint32_t nameAt = at + 4 + 2 * uint32_t(c) + 4;
            // The room is the length byte plus the characters it announces, which ParseBody found
            // to lie inside the entry.
            const std::string name = PascalString(b.p + nameAt, b.U8(nameAt) + 1u, OBJECT_NAMELEN - 1);
            int32_t* list = NodeList(b, at + 4, c);
            if (!list)
                return 0;
            if (!Object_Add(layer, name.c_str(), list, c, 0, 1, 0, 1))
                AllocPtr2_(&list, 0, 0);
        }
        at += 2 + length;
    }
    // Dimensions.
    if (UTIL_DidWeStop())
        return 0;
    at = body.dimsAt + 2;
    for (int i = 0; i < body.dims; ++i) {
        const uint32_t length = b.U16(at);
        std::vector<uint8_t> record(b.p + at + 2, b.p + at + 2 + length);
        // A record that cannot be converted is left out, and the next one is still found by its
        // length.
        if (COT_ConvertEndian(record.data(), record.size())) {
            COT_ConvertMacCote2PC(record.data(), record.size(), layer);
            rd.viewSet = true;  // the conversion sets iLastShow to the dimension's view
        }
        at += 2 + length;
    }
    // Comes after the nodes are in, since the extent is computed from the finished layer.
    Model_CalculLayerExtrema(layer);
    return 1;
}

// The blocks from `pos`; the position after the last one, or 0 when reading stops.
size_t ReadBlocks(READER& rd, size_t pos)
{
    const BYTES& f = rd.file;
    Gauge(SBAR_GAUGEMAX, rd.header.count);
    Gauge(SBAR_GAUGEVALUE, 0);
    for (int k = 1; k <= rd.header.count; ++k) {
        Gauge(SBAR_GAUGEVALUE, k);
        // Looked at before each block, and again between the sections of a block, so that a large
        // layer can be interrupted as well.
        if (UTIL_DidWeStop())
            return 0;
        if (!f.Has(pos, kBlockHeader)) {
            FileError(695);
            return 0;
        }
        const uint32_t length = f.U32(pos);
        const int number = f.U16(pos + 4);
        // The lower bound keeps the body size from wrapping below zero and makes `pos` advance on
        // each turn.
        if (length < kBlockHeader || !f.Has(pos, length)) {
            FileError(709);
            return 0;
        }
        const BYTES body{f.p + pos + kBlockHeader, length - kBlockHeader};
        // A block of a layer the header does not mark present is damage, as is any section that leaves its block.
        if (number >= kOldLayers || !rd.header.present[number]) {
            DamagedBlock(k);
            return 0;
        }
        BODY layout;
        const BodyFault fault = ParseBody(body, &layout);
        // No message has been shown at this point, so the caller sees plain 0 and not the -1 of a
        // stop already explained.
        if (fault == BODY_NOEND)
            return 0;
        if (fault != BODY_OK) {
            DamagedBlock(k);
            return 0;
        }
        const LAYER* existing = LAY_GetPtr(number);
        if (rd.seen[number] || (existing && existing->iNbNode > 0)) {
            // Its node numbers would clash with those of the layer read before.
            char text[160];
            std::snprintf(text, sizeof text,
                          "The layer %d appears twice in this document: its second block has been left out.", number);
            Message(text, 0x81);
        } else {
            rd.seen[number] = true;
            if (!ReadBlockContent(rd, number, body, layout))
                return 0;
        }
        // A block left out as a repeat is stepped over too, and it still counts towards the
        // expected number.
        pos += length;
    }
    return pos;
}

// The object data trailer from `pos`. 1 complete, 0 reading stops.
int ReadTrailer(const READER& rd, size_t pos)
{
    const BYTES& f = rd.file;
    // The bytes ran out where a record or the 0xFF end was due: an error from version 21 on, a
    // normal end for version 20.
    auto endOfFile = [&]() {
        if (rd.header.version >= 21) {
            FileError(1061);
            return 0;
        }
        return 1;
    };
    if (!f.Has(pos, 1))
        return endOfFile();
    uint8_t number = f.U8(pos++);
    // A record is a layer number, a name length, the name, a 32-bit size and the data. A
    // 4-character name with 20 bytes of data takes 1 + 1 + 4 + 4 + 20 = 30 bytes. 0xFF cannot
    // clash with a layer, as those end at 95.
    while (number != 0xFF) {
        if (!f.Has(pos, 1)) {
            FileError(1056);
            return 0;
        }
        const uint8_t nameLength = f.U8(pos++);
        // An empty name or a zero size is reported but ends the trailer with success, so the
        // layers already read are kept.
        if (nameLength == 0) {
            FileError(1072);
            return 1;
        }
        // Covers the name and the size field behind it in one test.
        if (!f.Has(pos, nameLength + 4u)) {
            FileError(1056);
            return 0;
        }
        const std::string name(reinterpret_cast<const char*>(f.p + pos), nameLength);
        pos += nameLength;
        const uint32_t size = f.U32(pos);
        pos += 4;
        if (size == 0) {
            FileError(1080);
            return 1;
        }
        if (!f.Has(pos, size)) {
            FileError(1056);
            return 0;
        }
        LAYER* layer = LAY_GetPtr(number);
        // Data for a layer that does not exist ends the trailer quietly, and any later records are
        // not read.
        if (!layer)
            return 1;
        for (int i = 0; i < layer->iNbObject; ++i) {
            OBJECT& o = layer->pObject[i];
            // A name that fills the whole field or more matches nothing. The first object with the
            // name takes the data, because each path after a match leaves the loop.
            if (std::strncmp(o.szName, name.c_str(), OBJECT_NAMELEN) != 0 || name.size() >= OBJECT_NAMELEN)
                continue;
            // A data base whose entries do not fit their levels is dropped.
            if (!ObjectDataBase_IsSound(f.p + pos, int32_t(size), 1))
                break;
            // Converted in a copy that the object will own; the document's bytes stay as they are.
            void* block = CloneMemoryBlock(f.p + pos, int(size));
            if (!block)
                break;
            if (!ObjectDataBase_ConvertBig2LittleIndian(block, size, 0, layer->szName, o.szName)) {
                AllocPtr2_(&block, 0, 0);
                break;
            }
            // Data the object already had is freed only once the new block has been converted, so
            // a failure leaves it in place.
            if (o.pData)
                AllocPtr2_(&o.pData, 0, 0);
            o.pData = static_cast<OBJECTDATABASE*>(block);
            // The old data bases carry no identifier: the one the object was given stays.
            if (!Object_HasUUID(&o))
                Object_AddUUIDtoObject(&o);
            break;
        }
        // Moves on whether or not an object took the data.
        pos += size;
        if (!f.Has(pos, 1))
            return endOfFile();
        number = f.U8(pos++);
    }
    return 1;
}

void RefreshInterface()
{
    // Follows a change of iWorldUnitCode. Each list is refilled before its value is set, so that
    // the value applies to the new list.
    AideNum_OnSetUnit();
    XControl_Notify(XCN_COMBOREFILL, 365, plat::FourCC("aech"), 0);
    XControl_Notify(XCN_COMBOSETVALUE, 365, plat::FourCC("aech"), 0);
    XControl_Notify(XCN_COMBOREFILL, 607, plat::FourCC("aech"), 0);
    XControl_Notify(XCN_COMBOSETVALUE, 607, plat::FourCC("aech"), 0);
}

// The content test over the first `available` bytes of a data fork of `size` bytes: the header and the first block
// must be among them.
int VerifyPrefix(const uint8_t* data, size_t available, size_t size)
{
    const BYTES f{data, available};
    // `size` is the full length of the fork and `available` what was read of it; the first must go
    // beyond the header, as a block has to follow.
    if (size <= kHeaderSize || available < kHeaderSize)
        return 0;
    const int version = f.U16(0);
    // The header states its layer count in two parts. Their sum has to equal the number of
    // presence bits, a cross-check that other kinds of file are unlikely to pass.
    const int first = f.S16(90), second = f.S16(152);
    if (version < 20 || version > 1000 || f.U16(76) > 8 || first + second > kOldLayers)
        return 0;
    HEADER header;
    ReadPresence(f, &header);
    if (header.count != first + second)
        return 0;
    if (!f.Has(kHeaderSize, kBlockHeader))
        return 0;
    const uint32_t length = f.U32(kHeaderSize);
    const int number = f.U16(kHeaderSize + 4);
    // A header that marks no layer fails here, since the first block must belong to a layer marked
    // present.
    if (length > size || length < kBlockHeader || !f.Has(kHeaderSize, length) || number >= kOldLayers ||
        !header.present[number])
        return 0;
    BODY body;
    if (ParseBody(BYTES{data + kHeaderSize + kBlockHeader, length - kBlockHeader}, &body) != BODY_OK)
        return 0;
    // Stricter than loading, which tolerates links out of range and merely warns about a wrong
    // line count.
    return body.linksInRange && body.linkEntries == body.vectors && body.texts <= 100 &&
                   body.splineCountUnsigned <= 2000
               ? 1
               : 0;
}

// The data fork of a file, or of the MacBinary file it is.
bool DataForkOf(const std::string& path, std::vector<uint8_t>* data)
{
    int16_t err = 0;
    if (!plat::ReadWholeFile(path, *data, &err))
        return false;
    std::vector<uint8_t> inner;
    // The inner fork is taken just when it passes the content test itself; a plain document that
    // happens to look like MacBinary keeps all its bytes.
    if (MacRsrc_SplitMacBinary(data->data(), data->size(), &inner, nullptr) &&
        NatifMAC_SilentVerify(inner.data(), inner.size()))
        *data = std::move(inner);
    return true;
}

}  // namespace

int NatifMAC_ViewKind(int code)
{
    // Indexed by code + 3, so -3 gives 8, 0 gives 4 and 5 gives 9. Codes outside -3 to 6 are
    // returned unchanged.
    static const int kinds[10] = {8, 7, 6, 4, 1, 2, 3, 4, 9, 4};
    return code >= -3 && code <= 6 ? kinds[code + 3] : code;
}

int NatifMAC_ColourIndex(uint32_t code)
{
    // Stays black for any code not listed.
    const RGBColor* colour = &COLOR_BLACK;
    switch (code) {
        case 30: colour = &COLOR_WHITE; break;
        case 69: colour = &COLOR_YELLOW; break;
        case 137: colour = &COLOR_MAGENTA; break;
        case 205: colour = &COLOR_RED; break;
        case 273: colour = &COLOR_CYAN; break;
        case 341: colour = &COLOR_GREEN; break;
        case 409: colour = &COLOR_BLUE; break;
        default: break;
    }
    // The result is an index into hPalette as it stands at the call, so it must not be worked out
    // before the palettes are in place.
    return Palette_GetNearestPaletteIndex(hPalette, colour);
}

int NatifMAC_SilentVerify(const uint8_t* data, size_t size) { return VerifyPrefix(data, size, size); }

int NatifMAC_AcceptPath(const std::string& path)
{
    // Only the header and the first block are looked at, so only they are read: a large file of another kind
    // costs two short reads.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    const size_t fileSize = size_t(st.st_size);
    uint8_t head[128];
    const int64_t got = Natif_ReadFirstBytes(path, head, sizeof head);
    size_t dataAt = 0, dataLength = 0, rsrcAt = 0, rsrcLength = 0;
    const bool macBinary = got == int64_t(sizeof head) &&
                           MacRsrc_MacBinaryForks(head, fileSize, &dataAt, &dataLength, &rsrcAt, &rsrcLength);
    // Pass 0 tries the data fork inside a MacBinary file, pass 1 the file as a whole. The second
    // also runs when the first fails, since the MacBinary test looks at nothing but the head and
    // the file size.
    for (int pass = macBinary ? 0 : 1; pass < 2; ++pass) {
        const size_t at = pass == 0 ? dataAt : 0, size = pass == 0 ? dataLength : fileSize;
        if (size <= kHeaderSize)
            continue;
        std::vector<uint8_t> prefix(at + kHeaderSize + kBlockHeader);
        if (Natif_ReadFirstBytes(path, prefix.data(), prefix.size()) != int64_t(prefix.size()))
            continue;
        const uint32_t length = Endian_GetBE32(prefix.data() + at + kHeaderSize);
        // Bounds the length by the file before the buffer grows, so a wild value cannot ask for a
        // huge allocation.
        if (length < kBlockHeader || length > size - kHeaderSize)
            continue;
        // Reads from the start of the file again: with the fork at 128 and a block of 1000 bytes,
        // 128 + 512 + 1000 = 1640 bytes.
        prefix.resize(at + kHeaderSize + length);
        if (Natif_ReadFirstBytes(path, prefix.data(), prefix.size()) == int64_t(prefix.size()) &&
            VerifyPrefix(prefix.data() + at, kHeaderSize + length, size))
            return 1;
    }
    return 0;
}

int NatifMAC_Accept(const FSRef* file) { return file ? NatifMAC_AcceptPath(file->path) : 0; }

// Returns 1 when read and 0 when stopped, with g_toldWhyStopped telling whether the user knows
// why. A stop midway does not remove the layers already added. A null `fork` means geometry alone.
int NatifMAC_ReadDocument(const uint8_t* data, size_t size, const MACRESFORK* fork)
{
    Gauge(SBAR_GAUGEMAX, 3);
    Gauge(SBAR_GAUGEVALUE, 0);
    if (fork)
        ReadPalettes(*fork);
    LineStyle_SetDefaultStyle(&csCurrentStyle);
    LineStyle_SetStyle(&csCurrentStyle);

    READER rd{BYTES{data, size}, {}, {}, gNatifHeld, nullptr, 0, {}};
    const BYTES& h = rd.file;
    if (size < kHeaderSize)
        return 0;
    rd.header.version = h.U16(0);
    if (rd.header.version <= 19) {
        StoppedMessage("This document was made by a version of the old Mac program too old to be converted. It was "
                       "not opened.");
        return 0;
    }
    Gauge(SBAR_GAUGEVALUE, 1);

    // The current point of view.
    POV* pov = pCurPov;
    // Stands in when there is no current point of view; the values then survive through the held
    // chunk written further down.
    POV fresh{};
    if (!pov)
        pov = &fresh;
    Pov_Init(pov);
    iWorldUnitCode = h.U16(76);
    Metrics_CalculGlobales();
    {
        // Seeds the image from the freshly initialised point of view, so that fields the header
        // does not supply keep their defaults.
        uint8_t stored[kPovSize];
        POV_LiveToStored(*pov, nullptr, stored);
        POVREC r;
        POV_FromStored(stored, r);
        std::memcpy(rd.current.b, &r, kPovSize);
    }
    POVIMAGE& c = rd.current;
    const float ortho = h.F(82);
    c.F(240, ortho);
    flMacViewScale = ortho;
    flCotationViewScale = h.F(128);
    c.F(244, h.F(225));
    c.F(248, h.F(229));
    const int height = h.U16(233), width = h.U16(235);
    // Top and left are 0, so bottom and right equal the stored height and width; no window frame
    // is added here, unlike in PovWindow.
    c.H(340, 0), c.H(342, 0), c.H(344, int16_t(height)), c.H(346, int16_t(width));
    c.I(336, 324);
    c.I(348, 0);
    c.I(260, kScope);
    iLayerAction = kScope;
    // Seven floats from header offset 2 land at image offset 44: the one at 26 goes to 68.
    for (size_t at = 2; at <= 26; at += 4)
        c.F(44 + (at - 2), h.F(at));  // target, focal length, distance, azimuth, elevation
    c.F(72, 0.0f);
    for (size_t k = 0; k < 3; ++k)
        c.F(76 + 4 * k, h.F(30 + 4 * k));
    c.F(136, 45.0f), c.F(140, 45.0f);
    c.F(144, h.F(86));
    c.F(148, h.F(124));
    // The same thirteen integers as in the resources; header offset 106 gives the azimuth at image
    // offset 172.
    for (size_t k = 0; k < 13; ++k)
        c.I(152 + 4 * k, h.S16(96 + 2 * k));
    // A first conversion, so that the live point of view is filled while the blocks are read; it
    // is repeated after them because they change the image.
    ToLive(c, pov);
    Pov_Calcul(pov, POVCALC_AZIMUTH | POVCALC_ELEVATION);
    Gauge(SBAR_GAUGEVALUE, 2);

    // The layer blocks and the trailer.
    ReadPresence(h, &rd.header);
    size_t pos = kHeaderSize;
    // Positions start at 512, so 0 is free to mean that reading stopped. With no layer marked, the
    // trailer follows the header directly.
    if (rd.header.count > 0 && (pos = ReadBlocks(rd, pos)) == 0)
        return 0;
    if (!ReadTrailer(rd, pos))
        return 0;

    // What the blocks decided: the current layer, the view kind (the block in state 4, then each old dimension
    // converted after it), which the current point of view takes because the open command reads it from there,
    // and the background of the last block.
    if (rd.viewSet)
        c.I(264, iLastShow);
    if (rd.currentLayer)
        LAY_ChangeCur(rd.currentLayer, 0);
    ToLive(c, pov);
    Pov_Calcul(pov, POVCALC_AZIMUTH | POVCALC_ELEVATION);
    {
        std::vector<uint8_t> stored(kPovSize);
        c.Stored(stored.data());
        bool held = false;
        // All chunks with this tag get the new record, and one is added when none was held.
        for (HELDCHUNK& k : rd.held)
            if (k.tag == natif_tag::POC2) k.payload = stored, held = true;
        if (!held)
            rd.held.push_back(HELDCHUNK{natif_tag::POC2, std::move(stored)});
    }

    // The rest of the resources.
    if (!fork) {
        Message("The resources kept beside this document (its layer names, palettes, line types and points of view) "
                "were not found: only its geometry was read.",
                1);
    } else {
        Gauge(SBAR_GAUGEMAX, 4);
        Gauge(SBAR_GAUGEVALUE, 0);
        ReadLayerNames(*fork, rd.header);
        Gauge(SBAR_GAUGEVALUE, 1);
        ReadLineTypes(*fork);
        Gauge(SBAR_GAUGEVALUE, 2);
        ReadPointsOfView(*fork, rd.held);
        Gauge(SBAR_GAUGEVALUE, 3);
        ReadCombinations(*fork);
    }
    gNatifHeld = std::move(rd.held);
    // Takes its chunks from the global list, which therefore has to be stored just before.
    Pov_TakeDocumentChunks(gNatifHeld);  // the points of view become the document's live ones
    RefreshInterface();
    return 1;
}

int NatifMAC_LoadFromPath(const std::string& path)
{
    std::vector<uint8_t> data;
    // Read-only: a document that cannot be written opens all the same.
    if (!DataForkOf(path, &data)) {
        // An unreadable file leaves no layers behind.
        LAY_AllDelete();
        return 0;
    }
    MACRESFORK fork;
    const bool hasFork = MacRsrc_OpenForkOf(path, &fork);
    // Cleared for each load, or the reason given for an earlier document would turn a plain 0 into
    // -1.
    g_toldWhyStopped = false;
    const int read = NatifMAC_ReadDocument(data.data(), data.size(), hasFork ? &fork : nullptr);
    // 1 means read, -1 stopped with the user already told why, 0 stopped without an explanation.
    return read == 0 && g_toldWhyStopped ? -1 : read;
}

int NatifMAC_FileLoad(const FSRef* file) { return file ? NatifMAC_LoadFromPath(file->path) : 0; }
