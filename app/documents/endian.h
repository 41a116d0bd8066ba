// Byte-order converters between the records in memory and their big-endian stored forms.
#pragma once

#include <cstdint>

#include "model/model.h"

constexpr int VECTOR_STOREDSIZE = 12;
constexpr int FACET_STOREDSIZE = 68;
constexpr int MODELEXTREMA_STOREDSIZE = 48;

// Direction 0: the layer record is written into the 328 stored bytes; 1: the stored bytes are read back into
// the fields the stored form carries (pointers and counts of arrays are left as they are in the record).
void LAY_ConvertEndian(LAYER* layer, uint8_t stored[LAYER_STOREDSIZE], int direction);

// A 12-byte vector converted in place; the same call goes both ways.
void Vector_ConvertEndian(void* vector);

// Direction 0: the facet is written into the 68 stored bytes; 1: read back from them. A polygon's node list
// travels apart from the record, and so do the facet's crease weights and spare fields, kept beside it in its
// layer: written from `crease` and `spare` (null: all 0), read into them (null: not read).
void Facet_ConvertEndian(FACET* facet, uint8_t stored[FACET_STOREDSIZE], int direction, FACETCREASE* crease,
                         FACETSPARE* spare);

// Reverses the bytes of each of the twelve words in place; returns the pointer.
MODELEXTREMA* MODEL_MODELEXTREMAConvertEndian(MODELEXTREMA* extrema);
