// The stored layout of a layer header (the 328-byte LAYER record of documents).
#pragma once

#include <cstdint>

#include "documents/byteorder.h"

constexpr uint32_t kLayerRecordSize = 328;

extern const RECLAYOUT kLayoutLAYER;

// Offsets used by the document reader and writer.
constexpr uint32_t kLayerNumberOffset = 4;
constexpr uint32_t kLayerNameOffset = 8;
constexpr uint32_t kLayerFlagsOffset = 268;
constexpr uint32_t kLayerAngleOffset = 296;
constexpr uint32_t kLayerParamOffset = 300;

// Converts a 328-byte layer header image in place.
void LayerRecord_Convert(void* image, int direction);
