/*
 * Maps old palette colours to new ones in the scene's vertex buffers. KvChangeScenePalette fills
 * the hash with the old entries and their numbers, then hands Recolour to the scene as a callback
 * that looks a colour up and reads its replacement. The callback gets no context, so palettes,
 * stride and format reach it through the statics here, and one call must end before another
 * starts.
 */
#include "scene/kvpalette.h"

#include "base/kvconvert.h"
#include "scene/kvscene.h"

KvPaletteHashTable ObjPaletteHT;

static const unsigned char* ObjPalettePrevious = nullptr;
static const unsigned char* ObjPaletteNext = nullptr;
static uint32_t ObjPaletteStride = 0;
static int IsObjPaletteFloat = 0;

static void Entry(const unsigned char* base, uint32_t i, uint8_t* rgb) {
  const unsigned char* at = base + size_t(i) * ObjPaletteStride;
  if (IsObjPaletteFloat) {
    const float* f = reinterpret_cast<const float*>(at);
    for (int k = 0; k < 3; ++k) rgb[k] = KvColourByte(f[k]);
  } else {
    for (int k = 0; k < 3; ++k) rgb[k] = at[k];
  }
}

// Packs the bytes as 0xRRGGBB: 255, 128, 0 gives 0xFF8000, which hashes to bucket 992.
static uint32_t Key(const uint8_t* rgb) { return (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2]; }

static void Recolour(const unsigned char* rgb, unsigned char* out) {
  __tvPaletteHashCell cell = {rgb[0], rgb[1], rgb[2], 0, 0};
  uint32_t bucket;
  KvPaletteHashTable::Node* node;
  // A colour outside the palette leaves out untouched, so the caller must put the old colour there
  // first.
  if (!ObjPaletteHT.Search(Key(rgb), cell, bucket, node)) return;
  Entry(ObjPaletteNext, node->element.index, out);
}

void KvChangeScenePalette(KvScene& scene, const void* previous, const void* next, uint32_t count, uint32_t stride,
                          int isFloat, uint32_t layerMask) {
  if (!previous || !next || !count) return;
  ObjPalettePrevious = static_cast<const unsigned char*>(previous);
  ObjPaletteNext = static_cast<const unsigned char*>(next);
  ObjPaletteStride = stride;
  IsObjPaletteFloat = isFloat;
  // The node zone holds every entry of the palette, however long.
  if (!ObjPaletteHT.Reserve(1024, count)) return;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t rgb[3];
    Entry(ObjPalettePrevious, i, rgb);
    __tvPaletteHashCell cell = {rgb[0], rgb[1], rgb[2], 0, i};
    KvPaletteHashTable::Node* node;
    if (isFloat) ObjPaletteHT.PushBack(Key(rgb), cell, node);
    else ObjPaletteHT.Insert(Key(rgb), cell, node);
  }
  static const uint32_t kLayer[3] = {0, 2, 3};
  for (int i = 0; i < 3; ++i)
    if (layerMask & (1u << i)) scene.ChangeLayerPalette(kLayer[i], Recolour);
  ObjPaletteHT.Destroy();
  ObjPalettePrevious = ObjPaletteNext = nullptr;
}
