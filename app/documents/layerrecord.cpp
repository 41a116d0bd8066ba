/*
 * Tells how each run of bytes in a stored layer header is converted and applies that table in
 * place, in the direction the caller gives. The field offsets published in the header point into
 * the same image, so the two must change together.
 */
#include "documents/layerrecord.h"

// The layer number, at 4, is the second value of the first entry; the angle and the parameter, at
// 296 and 300, share one entry. The flag bytes at 268 go through bit-field conversions, the first
// byte by an entry of its own, not as a 4-byte integer.
ENDIAN_LAYOUT(kLayoutLAYER, "LAYER", kLayerRecordSize,
              {0, 2, CONV_BE4, 0, nullptr}, {8, 40, CONV_RAW, 0, nullptr}, {48, 4, CONV_RAW, 0, nullptr},
              {52, 2, CONV_BE4, 0, nullptr}, {60, 4, CONV_RAW, 0, nullptr}, {64, 1, CONV_BE4, 0, nullptr},
              {68, 4, CONV_RAW, 0, nullptr}, {72, 2, CONV_BE4, 0, nullptr}, {80, 4, CONV_RAW, 0, nullptr},
              {84, 1, CONV_BE4, 0, nullptr}, {88, 4, CONV_RAW, 0, nullptr}, {92, 1, CONV_BE4, 0, nullptr},
              {96, 4, CONV_RAW, 0, nullptr}, {100, 1, CONV_BE4, 0, nullptr}, {104, 8, CONV_RAW, 0, nullptr},
              {112, 1, CONV_BE4, 0, nullptr}, {116, 4, CONV_RAW, 0, nullptr}, {120, 1, CONV_BE4, 0, nullptr},
              {124, 4, CONV_RAW, 0, nullptr}, {128, 1, CONV_BE4, 0, nullptr}, {132, 4, CONV_RAW, 0, nullptr},
              {136, 1, CONV_BE4, 0, nullptr}, {140, 8, CONV_RAW, 0, nullptr}, {148, 1, CONV_BE4, 0, nullptr},
              {152, 4, CONV_RAW, 0, nullptr}, {156, 6, CONV_BE4, 0, nullptr}, {180, 12, CONV_BE4, 0, nullptr},
              {228, 10, CONV_BE4, 0, nullptr}, {268, 1, CONV_BITS2, 4, nullptr}, {269, 3, CONV_BITS, 0, nullptr},
              {272, 3, CONV_BE4, 0, nullptr}, {284, 4, CONV_RAW, 0, nullptr}, {288, 1, CONV_BE4, 0, nullptr},
              {292, 4, CONV_RAW, 0, nullptr}, {296, 2, CONV_BE4, 0, nullptr}, {304, 24, CONV_RAW, 0, nullptr});

void LayerRecord_Convert(void* image, int direction) { Endian_Convert(image, kLayoutLAYER, direction); }
