// A facet in the older 68-byte stored form (big-endian documents of versions 1 and 2), for fixtures of the readers
// that still take it: the flag bytes bit-reversed, the numbers big-endian.
#pragma once

#include <cstdint>
#include <cstring>

#include "documents/byteorder.h"
#include "model/model.h"

// With the facet's crease weights and spare fields (none: all 0).
inline void OldStoredFacet(const FACET& f, uint8_t s[68], const FACETCREASE& crease = {},
                           const FACETSPARE& spare = {})
{
    std::memset(s, 0, 68);
    s[0] = Endian_MirrorByte(static_cast<uint8_t>(f.wFlags >> 8));
    s[1] = Endian_MirrorByte(static_cast<uint8_t>(f.wFlags));
    std::memcpy(s + 2, spare.pad, 2);
    Endian_PutBE32(s + 4, static_cast<uint32_t>(f.iColor));
    s[8] = f.bAttr;
    s[9] = f.bState;
    std::memcpy(s + 10, spare.unused, 2);
    auto putFloat = [](uint8_t* p, float value) {
        uint32_t v;
        std::memcpy(&v, &value, 4);
        Endian_PutBE32(p, v);
    };
    putFloat(s + 12, f.flZMin);
    putFloat(s + 16, f.flZMax);
    const int16_t box[4] = {f.sLeft, f.sRight, f.sTop, f.sBottom};
    for (int i = 0; i < 4; ++i)
        Endian_PutBE16(s + 20 + 2 * i, static_cast<uint16_t>(box[i]));
    for (int i = 0; i < 4; ++i)
        putFloat(s + 28 + 4 * i, crease.w[i]);
    if (f.wFlags & FACET_POLYGON)
        Endian_PutBE32(s + 44, static_cast<uint32_t>(f.poly.iNbNode));
    else
        for (int i = 0; i < 4; ++i)
            Endian_PutBE32(s + 44 + 4 * i, f.iNode[i]);
    std::memcpy(s + 64, &spare.iOriginFacet, 4);
}
