/*
 * Converts layers, facets, vectors and model extrema between memory and the big-endian bytes of a
 * document. Layers and facets are copied between the struct and a separate byte buffer, where
 * direction 0 stores and any other value reads. Vectors and extrema are converted in place by
 * functions that undo themselves, so they take no direction. Several flag bytes are stored with
 * their bits reversed, and helpers keep the two-bit values inside them readable.
 */
#include "documents/endian.h"

#include <cstring>

// The converters write at literal offsets, so a changed size has to stop the build here. VECTOR
// and MODELEXTREMA must match their stored size exactly, as they are converted in place.
static_assert(LAYER_STOREDSIZE == 328, "the stored layer record is 328 bytes");
static_assert(VECTOR_STOREDSIZE == sizeof(VECTOR), "a stored vector is the 12-byte record");
static_assert(FACET_STOREDSIZE == 68, "the stored facet record is 68 bytes");
static_assert(MODELEXTREMA_STOREDSIZE == sizeof(MODELEXTREMA), "stored extrema are twelve words");

static void Put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

static uint32_t Get32(const uint8_t* p)
{
    // The casts come before the shifts: a byte of 0x80 or more, shifted by 24 as an int, would
    // reach the sign bit.
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

static void PutI(uint8_t* p, int32_t v) { Put32(p, static_cast<uint32_t>(v)); }
static int32_t GetI(const uint8_t* p) { return static_cast<int32_t>(Get32(p)); }

static void PutF(uint8_t* p, float f)
{
    uint32_t v;
    // Copies the bits and does not convert the value: 1.0f is 0x3F800000 and is stored as 3F 80 00
    // 00.
    std::memcpy(&v, &f, 4);
    Put32(p, v);
}

static float GetF(const uint8_t* p)
{
    uint32_t v = Get32(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

static void Put16(uint8_t* p, int16_t v)
{
    p[0] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    p[1] = static_cast<uint8_t>(v);
}

static int16_t Get16(const uint8_t* p)
{
    return static_cast<int16_t>((p[0] << 8) | p[1]);
}

static uint8_t ReverseBits(uint8_t b)
{
    // Swaps halves, then pairs, then neighbours: 0x13 becomes 0x31, 0xC4 and at last 0xC8. A
    // second call restores the byte.
    b = static_cast<uint8_t>((b & 0xf0) >> 4 | (b & 0x0f) << 4);
    b = static_cast<uint8_t>((b & 0xcc) >> 2 | (b & 0x33) << 2);
    b = static_cast<uint8_t>((b & 0xaa) >> 1 | (b & 0x55) << 1);
    return b;
}

// The first flag byte: reversed, except that the two bits of the view-cone state keep their value
// (memory bits 4 and 5 stored as bits 2 and 3).
static uint8_t LayerFlagsToStored(uint8_t b)
{
    // 0x21 holds state 2 in bits 4 and 5. With these masked out, 0x01 reverses to 0x80, and the
    // state returns as 0x08, giving 0x88. A plain reversal would give 0x84, which reads as state
    // 1.
    return static_cast<uint8_t>(ReverseBits(static_cast<uint8_t>(b & ~0x30)) | (((b >> 4) & 3) << 2));
}

static uint8_t LayerFlagsFromStored(uint8_t s)
{
    return static_cast<uint8_t>(ReverseBits(static_cast<uint8_t>(s & ~0x0c)) | (((s >> 2) & 3) << 4));
}

// Reading does not mirror storing: the counts and capacities at 52 to 156 are written but not
// taken back, and the layer keeps what it held there. A caller that needs them has to get them
// from s.
void LAY_ConvertEndian(LAYER* l, uint8_t s[LAYER_STOREDSIZE], int direction)
{
    if (direction == 0) {
        // Offsets that nothing below writes, such as 60 and 284, are stored as zero.
        std::memset(s, 0, LAYER_STOREDSIZE);
        PutI(s + 0, LAYER_STOREDSIZE);
        PutI(s + 4, l->iNum);
        std::memcpy(s + 8, l->szName, LAYER_NAMELEN);
        s[8 + LAYER_NAMELEN - 1] = 0;
        PutI(s + 52, l->iNbNode);
        PutI(s + 56, l->iNodeCapacity);
        PutI(s + 64, l->iNbVector);
        PutI(s + 72, l->iNbFacet);
        PutI(s + 76, l->iFacetCapacity);
        PutI(s + 84, l->iNbObject);
        PutI(s + 92, l->iNbCotation);
        PutI(s + 100, l->iNbClipSeg);
        PutI(s + 112, l->selNode.iNb);
        PutI(s + 120, l->selNodeSaved.iNb);
        PutI(s + 128, l->selFacet.iNb);
        PutI(s + 136, l->selCotation.iNb);
        PutI(s + 148, l->iNbReserved);
        PutI(s + 156, l->iReserved2);
        PutI(s + 160, l->iColor);
        PutI(s + 164, l->iPenWidth);
        PutI(s + 168, l->iThickness);
        PutI(s + 172, l->iLineType);
        PutI(s + 176, l->iGraphic);
        // Works on a copy, since the conversion is in place and would leave the live layer's
        // extrema in file order.
        MODELEXTREMA extrema = l->extrema;
        std::memcpy(s + 180, MODEL_MODELEXTREMAConvertEndian(&extrema), MODELEXTREMA_STOREDSIZE);
        for (int i = 0; i < 6; ++i)
            PutF(s + 228 + 4 * i, l->eyeBox[i]);
        for (int i = 0; i < 4; ++i)
            PutI(s + 252 + 4 * i, l->screenBox[i]);
        s[268] = LayerFlagsToStored(static_cast<uint8_t>(l->wFlags));
        s[269] = ReverseBits(static_cast<uint8_t>(l->wFlags >> 8));
        s[270] = ReverseBits(l->bFlagsExtra[0]);
        s[271] = ReverseBits(l->bFlagsExtra[1]);
        PutI(s + 272, l->iPaintState);
        PutI(s + 276, l->iIconX);
        PutI(s + 280, l->iIconY);
        PutF(s + 296, l->flAngle);
        PutI(s + 300, l->iParam);
        // The view kind and the building type keep the byte order of the original memory (little-endian).
        std::memcpy(s + 304, l->reserved4, 4);
        s[308] = static_cast<uint8_t>(static_cast<uint16_t>(l->iViewKind));
        s[309] = static_cast<uint8_t>(static_cast<uint16_t>(l->iViewKind) >> 8);
        s[310] = static_cast<uint8_t>(l->cIFCType);
        std::memcpy(s + 311, l->reserved5, sizeof l->reserved5);
        return;
    }
    // The size stored at s + 0 is not looked at; s must hold a full 328-byte record.
    l->iSize = LAYER_STOREDSIZE;
    l->iNum = GetI(s + 4);
    std::memcpy(l->szName, s + 8, LAYER_NAMELEN - 1);
    l->szName[LAYER_NAMELEN - 1] = 0;
    l->iColor = GetI(s + 160);
    l->iPenWidth = GetI(s + 164);
    l->iThickness = GetI(s + 168);
    l->iLineType = GetI(s + 172);
    l->iGraphic = GetI(s + 176);
    std::memcpy(&l->extrema, s + 180, MODELEXTREMA_STOREDSIZE);
    MODEL_MODELEXTREMAConvertEndian(&l->extrema);
    for (int i = 0; i < 6; ++i)
        l->eyeBox[i] = GetF(s + 228 + 4 * i);
    for (int i = 0; i < 4; ++i)
        l->screenBox[i] = GetI(s + 252 + 4 * i);
    // The low flag byte is stored first, unlike the numbers Put16 writes, and only it has the
    // view-cone exception.
    l->wFlags = static_cast<uint16_t>(LayerFlagsFromStored(s[268]) | (ReverseBits(s[269]) << 8));
    l->bFlagsExtra[0] = ReverseBits(s[270]);
    l->bFlagsExtra[1] = ReverseBits(s[271]);
    l->iPaintState = GetI(s + 272);
    l->iIconX = GetI(s + 276);
    l->iIconY = GetI(s + 280);
    l->flAngle = GetF(s + 296);
    l->iParam = GetI(s + 300);
    std::memcpy(l->reserved4, s + 304, 4);
    l->iViewKind = static_cast<int16_t>(s[308] | (s[309] << 8));
    l->cIFCType = static_cast<int8_t>(s[310]);
    std::memcpy(l->reserved5, s + 311, sizeof l->reserved5);
}

static void Reverse4(uint8_t* p)
{
    uint8_t t = p[0];
    p[0] = p[3];
    p[3] = t;
    t = p[1];
    p[1] = p[2];
    p[2] = t;
}

// Reverses two 32-bit words, reverses the bits of byte 8 and swaps the halves of byte 11 (0x12
// becomes 0x21); bytes 9 and 10 stay. Each step is its own inverse, so the same call stores and
// reads.
void Vector_ConvertEndian(void* vector)
{
    uint8_t* p = static_cast<uint8_t*>(vector);
    Reverse4(p);
    Reverse4(p + 4);
    p[8] = ReverseBits(p[8]);
    p[11] = static_cast<uint8_t>((p[11] >> 4) | (p[11] << 4));
}

// Low flag byte of a facet: bits 0-5 reversed into stored bits 7-2, the finish value in stored bits 1-0.
static uint8_t FacetFlagsToStored(uint8_t b)
{
    // 0x81 has bit 0 set and finish 2: bit 0 moves to bit 7 and the finish to the low bits, giving
    // 0x82.
    return static_cast<uint8_t>((ReverseBits(static_cast<uint8_t>(b & 0x3f)) & 0xfc) | ((b >> 6) & 3));
}

static uint8_t FacetFlagsFromStored(uint8_t s)
{
    return static_cast<uint8_t>((ReverseBits(static_cast<uint8_t>(s & 0xfc)) & 0x3f) | ((s & 3) << 6));
}

// crease and spare may be null: storing then leaves zeros in their places, and reading skips them.
void Facet_ConvertEndian(FACET* f, uint8_t s[FACET_STOREDSIZE], int direction, FACETCREASE* crease,
                         FACETSPARE* spare)
{
    if (direction == 0) {
        std::memset(s, 0, FACET_STOREDSIZE);
        s[0] = FacetFlagsToStored(static_cast<uint8_t>(f->wFlags));
        // The high byte keeps its bit order; only the low one is rearranged.
        s[1] = static_cast<uint8_t>(f->wFlags >> 8);
        PutI(s + 4, f->iColor);
        s[8] = f->bAttr;
        s[9] = f->bState;
        PutF(s + 12, f->flZMin);
        PutF(s + 16, f->flZMax);
        Put16(s + 20, f->sLeft);
        Put16(s + 22, f->sRight);
        Put16(s + 24, f->sTop);
        Put16(s + 26, f->sBottom);
        for (int i = 0; i < 4; ++i)
            PutF(s + 28 + 4 * i, crease ? crease->w[i] : 0.0f);
        // Both kinds use the bytes from 44 on: a polygon stores just its node count, other facets
        // four node numbers up to byte 59. A polygon's nodes themselves are not stored by this
        // function.
        if (f->wFlags & FACET_POLYGON) {
            PutI(s + 44, f->poly.iNbNode);
        } else {
            for (int i = 0; i < 4; ++i)
                Put32(s + 44 + 4 * i, f->iNode[i]);
        }
        if (spare) {
            s[2] = spare->pad[0];
            s[3] = spare->pad[1];
            s[10] = spare->unused[0];
            s[11] = spare->unused[1];
            // The origin facet is a working field, written as it is; the layer it names is kept by the ghost layer.
            std::memcpy(s + 64, &spare->iOriginFacet, 4);
        }
        return;
    }
    uint16_t flags = static_cast<uint16_t>(FacetFlagsFromStored(s[0]) | (s[1] << 8));
    std::memset(f, 0, sizeof *f);
    f->wFlags = flags;
    f->iColor = GetI(s + 4);
    f->bAttr = s[8];
    f->bState = s[9];
    f->flZMin = GetF(s + 12);
    f->flZMax = GetF(s + 16);
    f->sLeft = Get16(s + 20);
    f->sRight = Get16(s + 22);
    f->sTop = Get16(s + 24);
    f->sBottom = Get16(s + 26);
    for (int i = 0; crease && i < 4; ++i)
        crease->w[i] = Facet_SoundCrease(GetF(s + 28 + 4 * i));
    // Tested on the decoded flags, because FACET_POLYGON is a mask for the order in memory. For a
    // polygon, the memset above leaves the rest of poly zero.
    if (flags & FACET_POLYGON) {
        f->poly.iNbNode = GetI(s + 44);
    } else {
        for (int i = 0; i < 4; ++i)
            f->iNode[i] = Get32(s + 44 + 4 * i);
    }
    if (spare) {
        spare->pad[0] = s[2];
        spare->pad[1] = s[3];
        spare->unused[0] = s[10];
        spare->unused[1] = s[11];
        std::memcpy(&spare->iOriginFacet, s + 64, 4);
    }
}

// Reverses twelve 4-byte words in place, so a second call restores them. Returning the argument
// lets the layer code pass the result straight to memcpy.
MODELEXTREMA* MODEL_MODELEXTREMAConvertEndian(MODELEXTREMA* extrema)
{
    uint8_t* p = reinterpret_cast<uint8_t*>(extrema);
    for (int i = 0; i < 12; ++i)
        Reverse4(p + 4 * i);
    return extrema;
}
