/*
 * Fills, saves and restores the smoothing settings shared by the sculpt and subdivision palettes.
 * Settings start from fixed defaults, which a cage object's own keys may then override. They
 * travel in two separate forms: a 68-byte big-endian block, packed and unpacked by a mirrored pair
 * that must agree on every offset, and four keyed values in an object's database, written and read
 * back by another pair that must agree on names and lengths.
 */
#include "sculpt/sculpt3d.h"

#include <cstring>

#include "model/object.h"
#include "model/objectdata.h"
#include "shell/bigendian.h"
#include "shell/globals.h"

// Value-initialised, so the window and cage pointers are null before any initialiser runs; the
// initialisers below leave both pointers alone.
SCULPT3D Sculpt3D{};
SUBDIV3D SubDiv3D{};

// Leaves window, rect and cage as they were, so a reset doesn't lose an open palette or its place.
// The current level starts at 0 although each kind's own count starts at 1.
void SCULPT3D_Init(SCULPT3D* s)
{
    if (!s)
        return;
    s->type = 3;
    s->level = 0;
    s->linearLevel = s->stamLoopLevel = s->adaptiveLevel = 1;
    s->tolerance = 0.0f;
    s->reserved1 = 0;
    s->creaseValue = 1.0f;
    s->reserved2[0] = s->reserved2[1] = 0;
    s->cageViewFlag = 1;
    s->withBorder = 0;
    s->showFacets = 1;
    s->showEdges = 1;
    s->polygonOutput = 0;
    s->locked = 1;
    s->creaseColours = 0;
    s->creaseNumbers = 0;
    s->withVirtuals = 1;
    s->creaseStep = -5;
    s->toleranceStep = -3;
    s->reserved3[0] = s->reserved3[1] = 0;
}

void SUBDIV3D_Init(SUBDIV3D* s)
{
    if (!s)
        return;
    // SCULPT3D_Init overwrites the wheel steps and reserved3, so they are set aside first and put
    // back after it. On a record that was only zeroed, the steps therefore stay 0 rather than
    // becoming -5 and -3.
    const int8_t creaseStep = s->creaseStep, toleranceStep = s->toleranceStep;
    const int32_t last[2] = {s->reserved3[0], s->reserved3[1]};
    SCULPT3D_Init(s);
    s->withVirtuals = 0;
    s->creaseStep = creaseStep;
    s->toleranceStep = toleranceStep;
    s->reserved3[0] = last[0];
    s->reserved3[1] = last[1];
}

namespace {

// The value of a key of the object's store, copied when it has the expected length.
bool readKey(OBJECT* o, const char* key, void* out, int32_t length)
{
    // On any failure out is untouched, so the caller's initial value or default stands.
    if (!o || !o->pData)
        return false;
    int16_t type = 0;
    void* data = nullptr;
    int32_t got = 0;
    if (ObjectDataBase_GetFieldData(&o->pData, key, &type, &data, &got, nullptr, 0, nullptr) != DB_OK || !data ||
        got != length)
        return false;
    std::memcpy(out, data, size_t(length));
    return true;
}

}  // namespace

void SCULPT3D_InitSculptorFromCage(SCULPT3D* s, OBJECT* object, int display)
{
    if (!s)
        return;
    SCULPT3D_Init(s);
    int16_t type = 0, count = 0;
    // Type and Level count only as a pair: if either is missing or has another length, the
    // fallback at the end applies.
    if (readKey(object, "SCULPTOR/Type", &type, 2) && readKey(object, "SCULPTOR/Level", &count, 2)) {
        s->type = type;
        s->level = count;
        s->showEdges = 1;
        if (display) {
            // With a preview maximum of 3, a stored level of 5 becomes 3 and a stored 2 stays 2.
            // The capped figure is also what goes into the per-kind count below.
            if (s->level != 0 && s->level > iMeshViewMaxLevel)
                s->level = iMeshViewMaxLevel;
            s->showEdges = bMeshSimplifiedProfile ? 0 : 1;
        }
        // Only the count of the object's own kind takes the level; the other two keep the default
        // of 1. Any type other than 2 or 3 lands in the linear count.
        if (type == 2)
            s->stamLoopLevel = s->level;
        else if (type == 3)
            s->adaptiveLevel = s->level;
        else
            s->linearLevel = s->level;
        float tolerance = 0;
        if (readKey(object, "SCULPTOR/Tolerance", &tolerance, 4))
            s->tolerance = tolerance;
        uint8_t virtuals = 0;
        if (readKey(object, "SCULPTOR/WithVirtuals", &virtuals, 1))
            s->withVirtuals = virtuals;
        return;
    }
    // An object without usable keys, or a null object, is treated as Stam-Loop at the preview
    // level, whatever display says.
    s->type = 2;
    s->stamLoopLevel = s->level = iMeshViewMaxLevel;
    s->withVirtuals = s->showEdges = bMeshSimplifiedProfile ? 0 : 1;
}


// Stored layout: 0 window slot, 4 rect, 12 cage slot, 16 type, 18 level, 20 the three counts, 28 tolerance,
// 32 a word, 36 crease weight, 40 two words, 48 the eleven bytes, 59 a pad byte, 60 two words.
void SCULPT3D_Store(const SCULPT3D& s, uint8_t out[SCULPT3D_STOREDSIZE])
{
    // Clearing first gives zeros to the pointer slots, bytes 26 and 27 and the pad at 59, which
    // nothing below writes, so equal settings give identical bytes.
    std::memset(out, 0, SCULPT3D_STOREDSIZE);
    for (int i = 0; i < 4; ++i)
        BE_Put16(out + 4 + 2 * i, uint16_t(s.rect[i]));
    BE_Put16(out + 16, uint16_t(s.type));
    BE_Put16(out + 18, uint16_t(s.level));
    BE_Put16(out + 20, uint16_t(s.linearLevel));
    BE_Put16(out + 22, uint16_t(s.stamLoopLevel));
    BE_Put16(out + 24, uint16_t(s.adaptiveLevel));
    BE_PutFloat(out + 28, s.tolerance);
    BE_Put32(out + 32, uint32_t(s.reserved1));
    BE_PutFloat(out + 36, s.creaseValue);
    BE_Put32(out + 40, uint32_t(s.reserved2[0]));
    BE_Put32(out + 44, uint32_t(s.reserved2[1]));
    // The order here is the stored order at offsets 48 to 58, and the loader indexes it the same
    // way. A negative step is kept as its two's complement byte: -5 is stored as 251 and the
    // int8_t cast on loading restores -5.
    const uint8_t bytes[11] = {s.cageViewFlag, s.withBorder, s.showFacets, s.showEdges, s.polygonOutput, s.locked,
                               s.creaseColours, s.creaseNumbers, s.withVirtuals, uint8_t(s.creaseStep),
                               uint8_t(s.toleranceStep)};
    std::memcpy(out + 48, bytes, 11);
    BE_Put32(out + 60, uint32_t(s.reserved3[0]));
    BE_Put32(out + 64, uint32_t(s.reserved3[1]));
}

bool SCULPT3D_Load(SCULPT3D* s, const uint8_t* in, int size)
{
    if (!s || !in || size != SCULPT3D_STOREDSIZE)
        return false;
    // Every check that can refuse the block comes before the first write to s, so a refused load
    // leaves the record whole.
    const int16_t type = int16_t(BE_Get16(in + 16));
    const int16_t counts[3] = {int16_t(BE_Get16(in + 20)), int16_t(BE_Get16(in + 22)), int16_t(BE_Get16(in + 24))};
    const float tolerance = BE_GetFloat(in + 28);
    // The range test is written as a negation so that a NaN tolerance, which fails both
    // comparisons, is refused too.
    if (type < 1 || type > 3 || !(tolerance >= 0.0f && tolerance <= 1.0f))
        return false;
    for (int16_t c : counts)
        if (c < 0 || c > 10)
            return false;
    // The block carries no pointers, so both become null. Nothing is released here; a cage still
    // held must be dealt with by the caller beforehand.
    s->window = nullptr;
    s->cage = nullptr;
    for (int i = 0; i < 4; ++i)
        s->rect[i] = int16_t(BE_Get16(in + 4 + 2 * i));
    s->type = type;
    s->level = int16_t(BE_Get16(in + 18));
    s->linearLevel = counts[0];
    s->stamLoopLevel = counts[1];
    s->adaptiveLevel = counts[2];
    s->tolerance = tolerance;
    s->reserved1 = int32_t(BE_Get32(in + 32));
    s->creaseValue = BE_GetFloat(in + 36);
    // A bad crease weight, NaN included, falls back to 1 instead of failing the load.
    if (!(s->creaseValue >= 0.0f && s->creaseValue <= 1000.0f))
        s->creaseValue = 1.0f;
    s->reserved2[0] = int32_t(BE_Get32(in + 40));
    s->reserved2[1] = int32_t(BE_Get32(in + 44));
    const uint8_t* b = in + 48;
    s->cageViewFlag = b[0], s->withBorder = b[1], s->showFacets = b[2], s->showEdges = b[3];
    s->polygonOutput = b[4], s->locked = b[5], s->creaseColours = b[6], s->creaseNumbers = b[7];
    s->withVirtuals = b[8], s->creaseStep = int8_t(b[9]), s->toleranceStep = int8_t(b[10]);
    s->reserved3[0] = int32_t(BE_Get32(in + 60));
    s->reserved3[1] = int32_t(BE_Get32(in + 64));
    return true;
}

void SCULPT3D_WriteKeys(OBJECT* object, int16_t type, int16_t count, float tolerance, uint8_t withVirtuals)
{
    if (!object)
        return;
    // The lookup only tests whether the directory exists; t is discarded. The directory is created
    // before the fields beneath it are written.
    int16_t t = 0;
    if (ObjectDataBase_GetFieldData(&object->pData, "SCULPTOR", &t, nullptr, nullptr, nullptr, 0, nullptr) != DB_OK)
        ObjectDataBase_CreateField(&object->pData, "SCULPTOR", DBTYPE_DIRECTORY, nullptr, 0);
    // The lengths 2, 2, 4 and 1 must match those SCULPT3D_InitSculptorFromCage asks for, since
    // readKey rejects any other size.
    ObjectDataBase_WriteFieldData(&object->pData, "SCULPTOR/Type", DBTYPE_INT16, &type, 2);
    ObjectDataBase_WriteFieldData(&object->pData, "SCULPTOR/Level", DBTYPE_INT16, &count, 2);
    ObjectDataBase_WriteFieldData(&object->pData, "SCULPTOR/Tolerance", DBTYPE_FLOAT, &tolerance, 4);
    ObjectDataBase_WriteFieldData(&object->pData, "SCULPTOR/WithVirtuals", DBTYPE_BYTE, &withVirtuals, 1);
}
