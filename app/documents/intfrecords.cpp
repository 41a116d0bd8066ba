/*
 * Describes in tables which bytes of each stored interface record are 4-byte values, 2-byte
 * values, bit-fields or raw bytes, and converts record images in place by them. An entry gives an
 * offset and a count, in elements for numbers and in bytes for raw runs, and the entries of a
 * table cover its record without a gap. The converters that use a table pass kToFile; stroke
 * points and Freeman codes are plain arrays, swapped without one.
 */
#include "documents/intfrecords.h"

// The runs add up to the record: 8 + 4 + 4 + 60 = 76 bytes, so a field that grows moves each entry
// after it.
ENDIAN_LAYOUT(kLayoutAccelerator, "ACCELERATOR", 76,
              {0, 2, CONV_BE4, 0, nullptr}, {8, 4, CONV_BITS, 0, nullptr}, {12, 1, CONV_BE4, 0, nullptr},
              {16, 60, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutDbInfoBar, "DbInfoBar", 184,
              {0, 4, CONV_RAW, 0, nullptr}, {4, 2, CONV_BE4, 0, nullptr}, {12, 100, CONV_RAW, 0, nullptr},
              {112, 1, CONV_BE4, 0, nullptr}, {116, 4, CONV_RAW, 0, nullptr}, {120, 8, CONV_BE2, 0, nullptr},
              {136, 40, CONV_RAW, 0, nullptr}, {176, 2, CONV_BE4, 0, nullptr});

ENDIAN_LAYOUT(kLayoutDbItem, "DbItem", 124, {0, 6, CONV_BE4, 0, nullptr}, {24, 100, CONV_RAW, 0, nullptr});

// The first 116 bytes are laid out as in DbInfoBar; then ten raw bytes instead of four put the
// eight 2-byte values at 126 instead of 120.
ENDIAN_LAYOUT(kLayoutTBInfo, "TBInfo", 192,
              {0, 4, CONV_RAW, 0, nullptr}, {4, 2, CONV_BE4, 0, nullptr}, {12, 100, CONV_RAW, 0, nullptr},
              {112, 1, CONV_BE4, 0, nullptr}, {116, 10, CONV_RAW, 0, nullptr}, {126, 8, CONV_BE2, 0, nullptr},
              {142, 2, CONV_RAW, 0, nullptr}, {144, 1, CONV_BE4, 0, nullptr}, {148, 4, CONV_RAW, 0, nullptr},
              {152, 6, CONV_BE4, 0, nullptr}, {176, 16, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutTBButton, "TBButton", 60,
              {0, 10, CONV_BE4, 0, nullptr}, {40, 4, CONV_BE2, 0, nullptr}, {48, 2, CONV_BE4, 0, nullptr},
              {56, 4, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutStatusBarPane, "status-bar pane", kStatusBarPaneSize,
              {0, 6, CONV_BE2, 0, nullptr}, {12, 256, CONV_RAW, 0, nullptr}, {268, 10, CONV_BE2, 0, nullptr},
              {288, 260, CONV_RAW, 0, nullptr}, {548, 3, CONV_BE2, 0, nullptr}, {554, 2, CONV_RAW, 0, nullptr},
              {556, 1, CONV_BE2, 0, nullptr}, {558, 2, CONV_RAW, 0, nullptr}, {560, 1, CONV_BE2, 0, nullptr},
              {562, 22, CONV_RAW, 0, nullptr});

// The status bar's own fields; its five panes follow at 16, each converted as a pane.
constexpr uint32_t kStatusBarPanes = 5, kStatusBarFirstPane = 16;
static_assert(kStatusBarFirstPane + kStatusBarPanes * kStatusBarPaneSize == kStatusBarSize);
// The panes are one raw run here because SBAR_StatusBarConvertEndian converts them afterwards;
// number entries for them in this table would swap them twice.
ENDIAN_LAYOUT(kLayoutStatusBar, "status bar", kStatusBarSize, {0, 4, CONV_BE4, 0, nullptr},
              {kStatusBarFirstPane, kStatusBarPanes * kStatusBarPaneSize, CONV_RAW, 0, nullptr});

void Accelerator_ConvertIndian(void* a) { Endian_Convert(a, kLayoutAccelerator, kToFile); }
// n counts points, each of two 16-bit values: 3 points swap 6 values, 12 bytes.
void Accelerator_StrokePointsConvertIndian(void* points, uint32_t n) { Endian_SwapInPlace(points, 2, n * 2); }
void Accelerator_FreemanConvertIndian(void* codes, uint32_t n) { Endian_SwapInPlace(codes, 4, n); }
void Environment_DbInfoBarConvertEndian(void* d) { Endian_Convert(d, kLayoutDbInfoBar, kToFile); }
void Environment_DbItemConvertEndian(void* items, uint32_t n) { Endian_ConvertN(items, kLayoutDbItem, n, kToFile); }
void Environment_TBInfoConvertEndian(void* t) { Endian_Convert(t, kLayoutTBInfo, kToFile); }
void Environment_TBButtonConvertEndian(void* b, uint32_t n) { Endian_ConvertN(b, kLayoutTBButton, n, kToFile); }
void SBAR_StatusBarPaneConvertEndian(void* p) { Endian_Convert(p, kLayoutStatusBarPane, kToFile); }
void SBAR_StatusBarConvertEndian(void* s) {
    Endian_Convert(s, kLayoutStatusBar, kToFile);
    // The last pane, i = 4, starts at 16 + 4 * 584 = 2352 and ends at 2936, the end of the record.
    for (uint32_t i = 0; i < kStatusBarPanes; ++i)
        SBAR_StatusBarPaneConvertEndian(static_cast<uint8_t*>(s) + kStatusBarFirstPane + i * kStatusBarPaneSize);
}
