/*
 * Turns a layer's dimensions into a flat bloc and back, in memory or through an open file, in host
 * or big-endian order. A bloc is a count, then per dimension the 76-byte record, its node words,
 * the type extension, the text with its NUL, the designator points and a length-prefixed data
 * base, which the anteA5 form lacks. Writing a selection needs Cotation_GetSizeOfBloc first,
 * because it sets the COTFLAG_KEPT flags the writers test. Reading checks the whole bloc before
 * the layer is touched, then walks it with a bare pointer. Files in the anteA5 form are repacked
 * from a stream into a host-order bloc.
 */
#include "dimensions/cotbloc.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/motif.h"
#include "documents/dimrecords.h"
#include "model/heap.h"
#include "model/model.h"
#include "model/objectdata.h"
#include "platform/text.h"
#include "windowing/msgbox.h"

namespace {

// Entry of a renumber table for a node that is left out of the written selection.
constexpr int32_t kNotWritten = 0x7fffffff;
constexpr const char* kSource = "Sources/ENTITIES/Cotation";

// Goes through memcpy because a text of any length may precede a value, so words in a bloc need
// not be aligned.
uint32_t Get32(const uint8_t* p, bool big)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return big ? __builtin_bswap32(v) : v;
}

void Put32(uint8_t* p, uint32_t v, bool big)
{
    if (big)
        v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

// Where the text block and the designator block lie in an extension of a type (-1: none).
int TextOffset(int32_t t)
{
    // These types all begin with a COTLINEAR, whose text block follows the size and the three line
    // offsets: 4 + 12 = 16.
    if (Cotation_TypeIsLinearForm(t) || t == 3 || t == 8 || t == 12)
        return 16;
    return (t == 7 || t == 9) ? 4 : -1;
}

// Works on raw bloc bytes, where no COTATIONDATA exists yet. The offsets must agree with the
// asserted layouts and with Cotation_DesignBlock, or the check and the reader would step
// differently through the same bloc.
int DesignOffset(int32_t t)
{
    switch (t) {
        case 7: return 80;
        case 8: case 12: return 268;
        case 9: return 112;
        default: return -1;
    }
}

// Gives 0 when the points themselves are absent, so a written count cannot announce points that do
// not follow. The extension must exist: callers test pData first.
int32_t DesignCount(const COTATION* d)
{
    const E_DESIGN* g = Cotation_DesignBlock(d->pData, d->iType);
    return g && d->pData->pBlocNode ? g->iNbBlocNode : 0;
}

// One node outside the table or marked kNotWritten drops the whole dimension. The flag bits are
// masked off before the index is used; a dimension without nodes is kept.
bool Kept(const COTATION* d, const int32_t* renumber, int nodes)
{
    for (int k = 0; k < d->iNbNode; ++k) {
        const int32_t v = int32_t(uint32_t(d->piNode[k]) & COT_NODEINDEX);
        if (v >= nodes || renumber[v] == kNotWritten)
            return false;
    }
    return true;
}

// One sink for the three writers: memory in either order, and the open file.
struct Sink {
    // The caller's own pointer, moved forward as bytes are stored. It may be null, or point to
    // null, when only the file is wanted; with both set, memory and file receive the same bytes.
    uint8_t** cursor;
    FILEHANDLE file;
    bool big;
    bool failed = false;
    void Bytes(const void* data, size_t n)
    {
        // After a failure nothing more is output, so callers can go on writing and test `failed`
        // once at the end.
        if (failed || !n)
            return;
        if (cursor && *cursor) {
            std::memcpy(*cursor, data, n);
            *cursor += n;
        }
        if (file) {
            uint32_t written = 0;
            if (!WriteFile(file, data, uint32_t(n), &written)) {
                UTIL_FileError(0, kSource, __LINE__);
                failed = true;
            } else if (written != n) {
                // A short write without a system error also counts as a failure, but is not
                // reported through UTIL_FileError.
                failed = true;
            }
        }
    }
    void Word(uint32_t v)
    {
        uint8_t b[4];
        Put32(b, v, big);
        Bytes(b, 4);
    }
};

// The order of the parts here is the bloc format: the size count, the check and the reader follow
// the same sequence. All byte swapping is done on copies, so the layer stays in host order.
void WriteOne(Sink& s, const COTATION* d, const int32_t* renumber)
{
    uint8_t rec[kCotationStoredSize];
    Cotation_ToStored(d, rec);
    if (s.big)
        Cotation_BaseConvertIndian(rec);
    s.Bytes(rec, sizeof rec);
    for (int k = 0; k < d->iNbNode; ++k) {
        const uint32_t w = uint32_t(d->piNode[k]);
        s.Word(renumber ? uint32_t(renumber[w & COT_NODEINDEX]) : w);
    }
    const int size = Cotation_ExtensionSize(d->iType);
    if (size && d->pData) {
        // Large enough to be viewed as a COTATIONDATA, though the pointers behind the stored bytes
        // are left unset and must not be read.
        alignas(8) uint8_t ext[sizeof(COTATIONDATA)];
        std::memcpy(ext, d->pData->bytes, size_t(size));
        COTATIONDATA* x = reinterpret_cast<COTATIONDATA*>(ext);   // only its stored bytes are touched
        // The slots are recomputed from the owned pointers, because a reader decides from the text
        // slot whether a text follows. This must come before the swap below, as the fields are set
        // in host order.
        if (E_TEXT* t = Cotation_TextBlock(x, d->iType))
            t->textSlot = d->pData->pszText ? 1 : 0;
        if (E_DESIGN* g = Cotation_DesignBlock(x, d->iType)) {
            g->pointSlot = d->pData->pBlocNode ? 1 : 0;
            g->iNbBlocNode = DesignCount(d);
        }
        // A cached image is not part of the bloc, so the copy must not claim to have one.
        if (d->iType == COT_IMAGE) {
            x->img.Picture.imageSlot = 0;
            x->img.Picture.cState &= uint8_t(~0x08);
        }
        if (s.big)
            Cotation_pDataConvertIndian(ext, uint32_t(size), Cotation_ConvertCode(d->iType));
        s.Bytes(ext, size_t(size));
        if (d->pData->pszText && TextOffset(d->iType) >= 0) {
            const std::string text = plat::StoreUtf8Text(d->pData->pszText);
            s.Bytes(text.c_str(), text.size() + 1);
        }
        const int32_t points = DesignCount(d);
        if (points > 0) {
            std::vector<float> copy(d->pData->pBlocNode, d->pData->pBlocNode + 3 * size_t(points));
            if (s.big)
                Cotation_pBlocNodeConvertIndian(copy.data(), uint32_t(points));
            s.Bytes(copy.data(), copy.size() * sizeof(float));
        }
    } else if (size) {
        // A record of a known type always carries its extension.
        uint8_t zero[kCotationExtensionMax] = {};
        // With all but the size left zero, the text slot and point count are 0, so a reader
        // expects nothing after the extension.
        Put32(zero, uint32_t(size), s.big);
        s.Bytes(zero, size_t(size));
    }
}

// The length comes from the heap block itself. The length word is written even without a data
// base, as 0, since readers of this form expect it after each dimension.
void WriteBase(Sink& s, const COTATION* d)
{
    const int size = d->pDataBase ? _msize(d->pDataBase) : 0;
    s.Word(uint32_t(size));
    if (size <= 0)
        return;
    if (!s.big) {
        s.Bytes(d->pDataBase, size_t(size));
        return;
    }
    std::vector<uint8_t> copy(reinterpret_cast<const uint8_t*>(d->pDataBase),
                              reinterpret_cast<const uint8_t*>(d->pDataBase) + size);
    Cotation_DataBaseConvertEndianForSaving(copy.data(), uint32_t(size), 0);
    s.Bytes(copy.data(), copy.size());
}

int WritePart(LAYER* layer, Sink& s, const int32_t* renumber, bool selectionOnly)
{
    // The count precedes the records, so a first pass finds it with the same test as the writing
    // loop below.
    int32_t n = 0;
    for (int i = 0; i < layer->iNbCotation; ++i)
        if (!selectionOnly || (layer->pCotation[i].cFlags & COTFLAG_KEPT))
            ++n;
    s.Word(uint32_t(n));
    for (int i = 0; i < layer->iNbCotation && !s.failed; ++i) {
        const COTATION* d = &layer->pCotation[i];
        if (selectionOnly && !(d->cFlags & COTFLAG_KEPT))
            continue;
        WriteOne(s, d, selectionOnly ? renumber : nullptr);
        WriteBase(s, d);
    }
    return s.failed ? 0 : 1;
}

// ---- The check.

struct Cursor {
    const uint8_t* p;
    size_t left;
    bool Take(size_t n)
    {
        if (n > left)
            return false;
        p += n;
        left -= n;
        return true;
    }
};

}  // namespace

// Must add up exactly what WriteOne and WriteBase output. With a selection it also marks each
// dimension as kept or not, which the writers then rely on; a null table keeps none. For example,
// one dimension with 2 nodes, a 268-byte extension, no text, points or data base takes 4 + 76 + 8
// + 268 + 4 = 360 bytes.
long long Cotation_GetSizeOfBloc(LAYER* layer, uint8_t selectionOnly, const int32_t* renumber, uint8_t withoutCount)
{
    long long size = withoutCount ? 0 : 4;
    for (int i = 0; i < layer->iNbCotation; ++i) {
        COTATION* d = &layer->pCotation[i];
        if (selectionOnly) {
            if (renumber && Kept(d, renumber, layer->iNbNode))
                d->cFlags |= COTFLAG_KEPT;
            else {
                d->cFlags &= uint8_t(~COTFLAG_KEPT);
                continue;
            }
        }
        size += kCotationStoredSize + 4LL * d->iNbNode + Cotation_ExtensionSize(d->iType);
        // Measured on the converted text, since that is what gets written, plus 1 for its NUL.
        if (d->pData && d->pData->pszText && TextOffset(d->iType) >= 0)
            size += static_cast<long long>(plat::StoreUtf8Text(d->pData->pszText).size()) + 1;
        if (d->pData)
            size += 12LL * DesignCount(d);
        size += 4 + (d->pDataBase ? _msize(d->pDataBase) : 0);
    }
    return size;
}

// Host order, to memory, to the file or to both. The memory must hold the size given by
// Cotation_GetSizeOfBloc for the same selection.
int Cotation_LayerToBloc(LAYER* layer, uint8_t** cursor, const int32_t* renumber, FILEHANDLE file,
                         uint8_t selectionOnly)
{
    Sink s{cursor, file, false};
    return WritePart(layer, s, renumber, selectionOnly != 0);
}

// The same bloc in big-endian order, to memory only.
int Cotation_LayerToBlocForSaving(LAYER* layer, uint8_t** cursor, const int32_t* renumber, uint8_t selectionOnly)
{
    Sink s{cursor, 0, true};
    return WritePart(layer, s, renumber, selectionOnly != 0);
}

// Walks the bloc without changing it and returns the bytes it occupies, or -1 if a part runs past
// the end or a value is out of range. Bytes after the last dimension are allowed. A negative
// `nodes` leaves the node indices unchecked.
long long Cotation_CheckBloc(const uint8_t* start, size_t length, int bigEndian, long long nodes, int anteA5)
{
    const bool big = bigEndian != 0;
    Cursor c{start, length};
    if (c.left < 4)
        return -1;
    const int32_t n = int32_t(Get32(c.p, big));
    c.Take(4);
    // Each dimension takes at least its 76-byte record, which bounds the count before the loop:
    // with 1000 bytes left, at most 13 can fit. Dividing rather than multiplying avoids overflow
    // here and in the tests below.
    if (n < 0 || size_t(n) > c.left / kCotationStoredSize)
        return -1;
    for (int32_t i = 0; i < n; ++i) {
        if (c.left < size_t(kCotationStoredSize))
            return -1;
        const int32_t type = int32_t(Get32(c.p + 4, big));
        const int32_t count = int32_t(Get32(c.p + 56, big));
        c.Take(kCotationStoredSize);
        if (count < 0 || size_t(count) > c.left / 4)
            return -1;
        for (int32_t k = 0; k < count; ++k) {
            const uint32_t w = Get32(c.p + 4 * size_t(k), big) & COT_NODEINDEX;
            if (nodes >= 0 && w >= uint64_t(nodes))
                return -1;
        }
        c.Take(4 * size_t(count));
        const int size = Cotation_ExtensionSize(type);
        if (c.left < size_t(size))
            return -1;
        const uint8_t* ext = c.p;
        c.Take(size_t(size));
        if (size) {
            const int to = TextOffset(type);
            // The slot is only compared with 0, so its byte order does not matter. The NUL must
            // lie within the bloc, because the reader later builds a string from this position
            // without a limit.
            if (to >= 0 && Get32(ext + to + 60, false) != 0) {
                const void* nul = std::memchr(c.p, 0, c.left);
                if (!nul)
                    return -1;
                c.Take(size_t(static_cast<const uint8_t*>(nul) - c.p) + 1);
            }
            const int go = DesignOffset(type);
            if (go >= 0) {
                // The point count alone says how many points follow; the point slot is not
                // consulted, here or in the reader.
                const int32_t points = int32_t(Get32(ext + go + 64, big));
                if (points < 0 || size_t(points) > c.left / 12)
                    return -1;
                c.Take(12 * size_t(points));
            }
        }
        if (!anteA5) {
            if (c.left < 4)
                return -1;
            const int32_t l = int32_t(Get32(c.p, big));
            c.Take(4);
            if (l < 0 || size_t(l) > c.left)
                return -1;
            // A data base is either absent or at least 2 bytes long and accepted by
            // ObjectDataBase_IsSound.
            if (l > 0 && (l < 2 || !ObjectDataBase_IsSound(c.p, l, bigEndian)))
                return -1;
            c.Take(size_t(l));
        }
    }
    return static_cast<long long>(length - c.left);
}

// Moves the cursor past a bloc without loading it; the cursor stays where it was when the check
// fails.
int Cotation_SkipBloc(uint8_t** cursor, size_t length, int bigEndian, int anteA5)
{
    const long long n = Cotation_CheckBloc(*cursor, length, bigEndian, -1, anteA5);
    if (n < 0)
        return 0;
    *cursor += n;
    return 1;
}

// Appends the bloc's dimensions to the layer, all or none. The cursor stays in place on failure.
// After the check succeeds, `p` advances with no further bounds tests, so every step must match
// Cotation_CheckBloc.
int Cotation_BlocToLayer(LAYER* layer, uint8_t** cursor, size_t length, int nodeOffset, int bigEndian,
                         float unitFactor, int anteA5, int checkIndices)
{
    const bool big = bigEndian != 0;
    // Stored indices count from the bloc's own first node, and its nodes must already be in the
    // layer. With 120 nodes and an offset of 100, indices 0 to 19 are accepted and become 100 to
    // 119.
    const long long nodes = checkIndices ? static_cast<long long>(layer->iNbNode) - nodeOffset : -1;
    if (checkIndices && nodes < 0)
        return 0;
    const long long bytes = Cotation_CheckBloc(*cursor, length, bigEndian, nodes, anteA5);
    if (bytes < 0)
        return 0;
    const uint8_t* p = *cursor;
    const int32_t n = int32_t(Get32(p, big));
    p += 4;
    // An empty bloc moves the cursor but returns 1 only for the anteA5 form, so a result of 0 does
    // not by itself mean that the cursor stood still.
    if (n == 0) {
        *cursor += bytes;
        return anteA5 ? 1 : 0;
    }
    // May replace the array, so pointers into it are taken only afterwards.
    if (!Cotation_GrowArray(layer, n))
        return 0;
    const int first = layer->iNbCotation;
    // The dimension being built is not yet in the count, so it is released separately, before
    // those already appended. The count then returns to its starting value.
    auto fail = [&](COTATION* d) {
        Cotation_FreeHandle(d, 1);
        for (int i = first; i < layer->iNbCotation; ++i)
            Cotation_FreeHandle(&layer->pCotation[i], 1);
        layer->iNbCotation = first;
        return 0;
    };
    for (int32_t i = 0; i < n; ++i) {
        COTATION* d = &layer->pCotation[layer->iNbCotation];
        uint8_t rec[kCotationStoredSize];
        std::memcpy(rec, p, sizeof rec);
        p += sizeof rec;
        if (big)
            Cotation_BaseConvertIndian(rec);
        // Leaves the owned pointers null, which lets `fail` release a half-built dimension.
        Cotation_FromStored(d, rec);
        // Both marks describe the layer that was written, not the one being loaded.
        d->cFlags &= uint8_t(~(COTFLAG_KEPT | COTFLAG_SELECTED));
        if (d->iNbNode > 0) {
            if (!AllocPtr2_(&d->piNode, 0, d->iNbNode * 4))
                return fail(d);
            for (int k = 0; k < d->iNbNode; ++k) {
                const uint32_t w = Get32(p, big);
                p += 4;
                // Only the index bits are shifted; the flag bits stay. With an offset of 100,
                // 0x40000005 becomes 0x40000069.
                d->piNode[k] = int32_t((w & ~COT_NODEINDEX) | ((w & COT_NODEINDEX) + uint32_t(nodeOffset)));
            }
        } else {
            d->iNbNode = 0;
        }
        const int size = Cotation_ExtensionSize(d->iType);
        if (size) {
            if (!(d->pData = Cotation_NewExtension(d->iType)))
                return fail(d);
            COTATIONDATA* x = d->pData;
            // Fills the stored bytes only; the native pointers behind them keep the null state of
            // a new extension.
            std::memcpy(x->bytes, p, size_t(size));
            p += size;
            if (big)
                Cotation_pDataConvertIndian(x->bytes, uint32_t(size), Cotation_ConvertCode(d->iType));
            if (E_TEXT* t = Cotation_TextBlock(x, d->iType)) {
                const bool present = t->textSlot != 0;
                // The stored slot is remembered, then cleared, so the extension does not claim a
                // text before it owns one.
                t->textSlot = 0;
                if (present) {
                    const std::string stored = reinterpret_cast<const char*>(p);
                    p += stored.size() + 1;
                    if (!Cotation_SetText(x, d->iType, plat::StoredTextToUtf8(stored).c_str()))
                        return fail(d);
                }
            }
            if (E_DESIGN* g = Cotation_DesignBlock(x, d->iType)) {
                // The count is cleared for the same reason until Cotation_SetDesignPoints supplies
                // the points.
                const int32_t points = g->iNbBlocNode;
                g->pointSlot = 0;
                g->iNbBlocNode = 0;
                if (points > 0) {
                    // Copied out first, as the bloc may be unaligned and must not be swapped in
                    // place.
                    std::vector<float> list(size_t(points) * 3);
                    std::memcpy(list.data(), p, list.size() * sizeof(float));
                    p += list.size() * sizeof(float);
                    if (big)
                        Cotation_pBlocNodeConvertIndian(list.data(), uint32_t(points));
                    if (!Cotation_SetDesignPoints(x, d->iType, list.data(), points))
                        return fail(d);
                }
            }
            if (d->iType == COT_IMAGE) {
                x->img.Picture.imageSlot = 0;
                x->img.Picture.cState &= uint8_t(~0x08);
            }
            Cotation_ConvertToModelUnit(d, unitFactor);
        }
        if (!anteA5) {
            const int32_t l = int32_t(Get32(p, big));
            p += 4;
            if (l > 0) {
                if (!AllocPtr2_(&d->pDataBase, 0, l))
                    return fail(d);
                std::memcpy(d->pDataBase, p, size_t(l));
                if (big)
                    Cotation_DataBaseConvertEndian(d->pDataBase, uint32_t(l), 0);
                // Comes after the conversion, so the data base is already in host order when its
                // motif is looked up.
                Motif_AddCotMotifToMotifPool(d);
            }
            p += l;
        }
        // Counted only once complete, which is what `fail` depends on.
        ++layer->iNbCotation;
    }
    layer->wFlags |= LAYER_DIMSCHANGED;
    *cursor += bytes;
    return 1;
}

// Reads from a stream whose length is unknown, so counts are capped rather than checked against
// remaining bytes. The output is appended to `out` in host order and has no data base lengths, so
// it must be read back as an anteA5 bloc with bigEndian 0. When 0 is returned, `out` may hold a
// partial bloc.
int Cotation_RepackFromFile(const std::function<bool(void*, uint32_t)>& read, int bigEndian, int legacy,
                            std::vector<uint8_t>& out)
{
    const bool big = bigEndian != 0;
    auto word = [&](uint32_t* v) {
        uint8_t b[4];
        if (!read(b, 4))
            return false;
        *v = Get32(b, big);
        return true;
    };
    auto put = [&](const void* data, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(data);
        out.insert(out.end(), b, b + n);
    };
    auto putWord = [&](uint32_t v) { put(&v, 4); };
    uint32_t n;
    if (!word(&n))
        return 0;
    if (legacy) {
        // Passed over: 264-byte records, each followed by as many 4-byte values as its first word says.
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t rec[264];
            if (!read(rec, sizeof rec))
                return 0;
            const uint32_t extra = Get32(rec, big);
            if (extra > (1u << 26))
                return 0;
            for (uint32_t k = 0; k < extra; ++k) {
                uint32_t v;
                if (!word(&v))
                    return 0;
            }
        }
        // The result is a valid bloc with no dimensions.
        putWord(0);
        return 1;
    }
    if (int32_t(n) < 0 || n > (1u << 24))
        return 0;
    putWord(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t rec[kCotationStoredSize];
        if (!read(rec, sizeof rec))
            return 0;
        // Swapped before it is stored, so the type and the node count below are read in host
        // order.
        if (big)
            Cotation_BaseConvertIndian(rec);
        put(rec, sizeof rec);
        const int32_t type = int32_t(Get32(rec + 4, false));
        const int32_t count = int32_t(Get32(rec + 56, false));
        if (count < 0 || count > (1 << 26))
            return 0;
        for (int32_t k = 0; k < count; ++k) {
            uint32_t v;
            if (!word(&v))
                return 0;
            putWord(v);
        }
        const int size = Cotation_ExtensionSize(type);
        // A type without an extension has neither text nor points, so the next record follows at
        // once.
        if (!size)
            continue;
        uint8_t ext[kCotationExtensionMax];
        if (!read(ext, uint32_t(size)))
            return 0;
        if (big)
            Cotation_pDataConvertIndian(ext, uint32_t(size), Cotation_ConvertCode(type));
        put(ext, size_t(size));
        const int to = TextOffset(type);
        if (to >= 0 && Get32(ext + to + 60, false) != 0) {
            // The text, one byte at a time until its NUL.
            char ch;
            do {
                if (!read(&ch, 1))
                    return 0;
                // The text keeps its stored encoding; Cotation_BlocToLayer converts it to UTF-8
                // later.
                put(&ch, 1);
            } while (ch);
        }
        const int go = DesignOffset(type);
        if (go >= 0) {
            const int32_t points = int32_t(Get32(ext + go + 64, false));
            if (points < 0 || points > (1 << 24))
                return 0;
            // At most 1024 points at a time: the count is not trusted before the bytes are there.
            float chunk[3 * 1024];
            for (int32_t done = 0; done < points;) {
                // For example, 2500 points are read as 1024, 1024 and 452.
                const int32_t now = std::min<int32_t>(points - done, 1024);
                if (!read(chunk, uint32_t(now) * 12))
                    return 0;
                if (big)
                    Cotation_pBlocNodeConvertIndian(chunk, uint32_t(now));
                put(chunk, size_t(now) * 12);
                done += now;
            }
        }
    }
    return 1;
}
