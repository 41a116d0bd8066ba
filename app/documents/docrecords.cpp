/*
 * Turns document records between host byte order and the file's big-endian order, in place. One
 * table per record type lists runs of fields as offset, count and conversion, and thin functions
 * hand a record and its table to the endian helpers. A record inside another is left raw by the
 * outer table and goes to its own converter. Tables led by a count need more care: the count is
 * readable only in host order and may claim more entries than the block holds.
 */
#include "documents/docrecords.h"

// The second number counts elements, not bytes: {56, 2, CONV_BE2} covers bytes 56 to 59. The two
// run-time bytes at 62 are cleared instead of converted.
ENDIAN_LAYOUT(kLayoutCombinaison, "COMBINAISON", 64,
              {0, 1, CONV_BE4, 0, nullptr}, {4, 40, CONV_RAW, 0, nullptr}, {44, 1, CONV_BE4, 0, nullptr},
              {48, 4, CONV_RAW, 0, nullptr}, {52, 1, CONV_BE4, 0, nullptr}, {56, 2, CONV_BE2, 0, nullptr},
              {60, 1, CONV_BITS, 0, nullptr}, {61, 1, CONV_RAW, 0, nullptr}, {62, 2, CONV_CLEAR, 0, nullptr});

// Matches the first 52 bytes of the current record; using the 64-byte table on it would run 12
// bytes past its end.
ENDIAN_LAYOUT(kLayoutCombinaisonOld1, "older COMBINAISON", 52,
              {0, 1, CONV_BE4, 0, nullptr}, {4, 40, CONV_RAW, 0, nullptr}, {44, 1, CONV_BE4, 0, nullptr},
              {48, 4, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutImagePool, "image-pool entry", 556, {0, 256, CONV_RAW, 0, nullptr},
              {256, 1, CONV_BE4, 0, nullptr}, {260, 276, CONV_RAW, 0, nullptr}, {536, 2, CONV_BE4, 0, nullptr},
              {544, 12, CONV_RAW, 0, nullptr});

// Differs from the table for reading in one field: the kind at 20 goes out with its bytes as they
// stand in memory, while reading swaps it as a 32-bit number. The two tables are not
// interchangeable.
ENDIAN_LAYOUT(kLayoutDeskObjectToFile, "DeskObject", 36,
              {0, 8, CONV_RAW, 0, nullptr}, {8, 2, CONV_BE2, 0, nullptr}, {12, 1, CONV_BE4, 0, nullptr},
              {16, 2, CONV_BE2, 0, nullptr}, {20, 4, CONV_RAW, 0, nullptr}, {24, 2, CONV_BE4, 0, nullptr},
              {32, 4, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutDeskObjectFromFile, "DeskObject", 36,
              {0, 8, CONV_RAW, 0, nullptr}, {8, 2, CONV_BE2, 0, nullptr}, {12, 1, CONV_BE4, 0, nullptr},
              {16, 2, CONV_BE2, 0, nullptr}, {20, 1, CONV_BE4, 0, nullptr}, {24, 2, CONV_BE4, 0, nullptr},
              {32, 4, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutPrintData, "LAYOUT_DOCUMENTPRINTDATA", 64,
              {0, 16, CONV_RAW, 0, nullptr}, {16, 8, CONV_BE2, 0, nullptr}, {32, 2, CONV_BE8, 0, nullptr},
              {48, 4, CONV_BE4, 0, nullptr});

// The sheet's own fields; the print data embedded at 88 has a converter of its own (LAYOUT_PAPERSHEETConvertEndian).
ENDIAN_LAYOUT(kLayoutPaperSheet, "LAYOUT_PAPERSHEET", 152,
              {0, 8, CONV_BE8, 0, nullptr}, {64, 2, CONV_BE4, 0, nullptr}, {72, 2, CONV_BE8, 0, nullptr},
              {88, 64, CONV_RAW, 0, nullptr});

// The 152 bytes at 304 are the sheet, left raw for its own converter. Clearing bit 0 at 472 keeps
// the modified mark out of the file.
ENDIAN_LAYOUT(kLayoutLayout, "Layout", 492,
              {0, 1, CONV_BE4, 0, nullptr}, {4, 268, CONV_RAW, 0, nullptr}, {272, 4, CONV_BE2, 0, nullptr},
              {280, 1, CONV_BE8, 0, nullptr}, {288, 2, CONV_BE8, 0, nullptr},
              {304, 152, CONV_RAW, 0, nullptr}, {456, 4, CONV_RAW, 0, nullptr},
              {460, 1, CONV_BE4, 0, nullptr}, {464, 8, CONV_RAW, 0, nullptr}, {472, 1, CONV_CLEARBITS, 0x01, nullptr},
              {473, 19, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutLayoutView, "layout view", 456,
              {0, 3, CONV_BE4, 0, nullptr}, {12, 4, CONV_RAW, 0, nullptr}, {16, 3, CONV_BE2, 0, nullptr},
              {22, 2, CONV_RAW, 0, nullptr}, {24, 3, CONV_BE4, 0, nullptr}, {36, 3, CONV_BE2, 0, nullptr},
              {42, 350, CONV_RAW, 0, nullptr}, {392, 2, CONV_BE4, 0, nullptr}, {400, 4, CONV_BE8, 0, nullptr},
              {432, 4, CONV_RAW, 0, nullptr}, {436, 2, CONV_BE2, 0, nullptr}, {440, 16, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutMetrics, "METRICS", kMetricsSize,
              {0, 1, CONV_BE4, 0, nullptr}, {4, 4, CONV_RAW, 0, nullptr}, {8, 15, CONV_BE8, 0, nullptr});

ENDIAN_LAYOUT(kLayoutRunStyle, "CALEPIN_RUNSTYLE", 280,
              {0, 256, CONV_RAW, 0, nullptr}, {256, 1, CONV_BE4, 0, nullptr}, {260, 6, CONV_BE2, 0, nullptr},
              {272, 8, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutPalette, "PALETTE", 48, {0, 1, CONV_BE4, 0, nullptr}, {4, 44, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutVariable, "VARIABLE", 52,
              {0, 1, CONV_BE4, 0, nullptr}, {4, 40, CONV_RAW, 0, nullptr}, {44, 1, CONV_BE4, 0, nullptr},
              {48, 4, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutUserScale, "USERSCALE", 8, {0, 4, CONV_RAW, 0, nullptr}, {4, 1, CONV_BE4, 0, nullptr});

ENDIAN_LAYOUT(kLayoutWorkSession, "WorkSession", 56, {0, 2, CONV_BE8, 0, nullptr}, {16, 40, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutOldWorkSession, "older WorkSession", 16, {0, 2, CONV_BE8, 0, nullptr});

void Combinaison_COMBINAISONConvertIndian(void* c) { Endian_Convert(c, kLayoutCombinaison, kToFile); }
void Combinaison_PCOMBINAISON_OLD1ConvertIndian(void* c) { Endian_Convert(c, kLayoutCombinaisonOld1, kToFile); }
void ImagePool_ConvertEndian(void* entry) { Endian_Convert(entry, kLayoutImagePool, kToFile); }
void ObjOnDesk_DeskObjectConvertEndian(void* o) { Endian_Convert(o, kLayoutDeskObjectToFile, kToFile); }
void ObjOnDesk_DeskObjectConvertBigToHostEndian(void* o) { Endian_Convert(o, kLayoutDeskObjectFromFile, kFromFile); }
void LAYOUT_DOCUMENTPRINTDATAConvertEndian(void* data) { Endian_Convert(data, kLayoutPrintData, kToFile); }
void LAYOUT_PAPERSHEETConvertEndian(void* sheet) {
  Endian_Convert(sheet, kLayoutPaperSheet, kToFile);
  // A second swap would undo the first, so the sheet's table leaves bytes 88 to 151 raw and they
  // are converted only here.
  LAYOUT_DOCUMENTPRINTDATAConvertEndian(static_cast<uint8_t*>(sheet) + 88);
}
// The layout's own fields, then its sheet at 304 (with the sheet's print data).
void LAYOUT_LayoutConvertEndian(void* layout) {
  Endian_Convert(layout, kLayoutLayout, kToFile);
  LAYOUT_PAPERSHEETConvertEndian(static_cast<uint8_t*>(layout) + 304);
}
void LAYOUT_ViewConvertEndian(void* view) { Endian_Convert(view, kLayoutLayoutView, kToFile); }
void METRICS_ConvertEndian(void* metrics) { Endian_Convert(metrics, kLayoutMetrics, kToFile); }
void NoteBook_CALEPIN_RUNSTYLEConvertIndian(void* style) { Endian_Convert(style, kLayoutRunStyle, kToFile); }
// n counts 16-bit units, not bytes: 10 bytes of text take n = 5.
void NoteBook_UniCodeStringConvertIndian(void* text, uint32_t n) { Endian_SwapInPlace(text, 2, n); }
void Palette_ConvertEndian(void* palettes, uint32_t n) { Endian_ConvertN(palettes, kLayoutPalette, n, kToFile); }
void Variable_ConvertEndian(void* v, uint32_t n) { Endian_ConvertN(v, kLayoutVariable, n, kToFile); }

// Converts the 8-byte header alone. Pal_ClutConvertEndian needs the size at offset 6 in host
// order, so this runs after it when storing and before it when reading.
void Pal_ColorTableConvertEndian(void* table) {
  uint8_t* t = static_cast<uint8_t*>(table);
  Endian_SwapInPlace(t, 4, 1);
  Endian_SwapInPlace(t + 4, 2, 2);
}

int Pal_ClutConvertEndian(void* table, uint32_t blockSize, int direction) {
  if (blockSize < 8) return 0;
  uint8_t* t = static_cast<uint8_t*>(table);
  // The entry count comes from the header in memory order: the entries are converted before the header when
  // storing and after it when reading, so the header is in memory order here either way.
  (void)direction;
  // Read low byte first, as a little-endian host holds it. The field is the last index, so 255
  // means 256 entries.
  const uint16_t size = uint16_t(t[6] | (t[7] << 8));
  if (size >= 0x7FFF) return 0;  // no colour table holds so many entries: left alone
  uint32_t n = uint32_t(size) + 1;
  // Entries take 8 bytes each. A block of 1032 has room for 128, so with a size of 255 only 128
  // are converted and the result is 0.
  const uint32_t room = (blockSize - 8) / 8;
  const int fits = n <= room;
  if (!fits) n = room;
  Endian_SwapInPlace(t + 8, 2, n * 4);
  return fits;
}

// The count in front is not read: n comes from the caller in host order, and the table must hold 4
// + 8 * n bytes.
void UserPenSize_ConvertEndian(void* table, uint32_t n) {
  Endian_ConvertN(static_cast<uint8_t*>(table) + 4, kLayoutUserScale, n, kToFile);
}

// Shared by the three work-session functions, which differ in direction and record size. The count
// is read in host order, so before its swap when storing and after it when reading.
static int ConvertSessions(void* table, uint32_t blockSize, int direction, const RECLAYOUT& layout) {
  if (blockSize < 4) return 0;
  uint8_t* t = static_cast<uint8_t*>(table);
  uint32_t n;
  if (direction == kToFile) {
    n = Endian_HostWord(t, 0);
    Endian_SwapInPlace(t, 4, 1);
  } else {
    Endian_SwapInPlace(t, 4, 1);
    n = Endian_HostWord(t, 0);
  }
  // A block of 284 bytes has room for (284 - 4) / 56 = 5 sessions. If the count says 7, five are
  // converted, the result is 0 and the table still says 7, so the caller must limit its own loop.
  const uint32_t room = (blockSize - 4) / layout.size;
  const int fits = n <= room;
  Endian_ConvertN(t + 4, layout, fits ? n : room, direction);
  return fits;
}

int WorkSession_ConvertLITTLEtoBIGEndian(void* table, uint32_t blockSize) {
  return ConvertSessions(table, blockSize, kToFile, kLayoutWorkSession);
}
int WorkSession_ConvertBIGtoLITTLEEndian(void* table, uint32_t blockSize) {
  return ConvertSessions(table, blockSize, kFromFile, kLayoutWorkSession);
}
// The sessions stay 16 bytes apart; they are not widened to the 56-byte form.
int WorkSession_ConvertOLDBIGtoLITTLEEndian(void* table, uint32_t blockSize) {
  return ConvertSessions(table, blockSize, kFromFile, kLayoutOldWorkSession);
}
