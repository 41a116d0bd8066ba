// Recolouring the scene by a palette: the palette's old colours go into a hash of 1,024 buckets, then every vertex
// colour of the chosen layers is looked up and, when found, replaced by the matching new colour.
#pragma once

#include <cstdint>

#include "base/kvapi.h"
#include "geometry/kvhash.h"

class KvScene;

struct __tvPaletteHashCell {
  uint8_t r, g, b, spare;
  uint32_t index;
  bool operator==(const __tvPaletteHashCell& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct KV_API __tvPaletteHashFx {
  uint32_t operator()(uint32_t key) const {
    uint32_t r = (key >> 16) & 0xFF, g = (key >> 8) & 0xFF, b = key & 0xFF;
    return ((r >> 4) << 6) | ((g >> 5) << 3) | (b >> 5);
  }
};

typedef KvHashTable<__tvPaletteHashCell, __tvPaletteHashFx, uint32_t> KvPaletteHashTable;

extern KV_API KvPaletteHashTable ObjPaletteHT;

// Recolours scene layers 0 (mask 1), 2 (mask 2) and 3 (mask 4): entry i of `previous` becomes entry i of `next`;
// entries are three bytes, or three floats from 0 to 1 when isFloat is set, `stride` bytes apart. A colour found
// twice in the palette takes the later entry with bytes and the earlier one with floats.
KV_API void KvChangeScenePalette(KvScene& scene, const void* previous, const void* next, uint32_t count,
                                 uint32_t stride, int isFloat, uint32_t layerMask);
