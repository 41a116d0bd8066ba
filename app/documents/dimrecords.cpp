/*
 * Converts dimension records in place, choosing the byte runs by dimension type. Fixed records go
 * through compile-time checked layouts; type extensions and styles go through tables of number
 * runs and embedded parts, applied by ConvertTypeRuns. Vector patterns are reached through the
 * data base walk, which calls DimRawEntry for raw entries. Functions that take a direction read
 * the type or line count while it is in memory order, since it steers the rest of the conversion.
 */
#include "documents/dimrecords.h"

#include <algorithm>
#include <cstring>

#include "documents/database.h"

// The 15 numbers fill the first 60 bytes; the 16 raw bytes after them are the three pointer slots
// and the flags with their padding, which gives 76.
ENDIAN_LAYOUT(kLayoutCotation, "COTATION", kCotationSize, {0, 15, CONV_BE4, 0, nullptr},
              {60, 16, CONV_RAW, 0, nullptr});

ENDIAN_LAYOUT(kLayoutTextPart, "dimension text part", 60, {0, 15, CONV_BE4, 0, nullptr});

ENDIAN_LAYOUT(kLayoutEditLine, "EDITLINE", kEditLineSize, {0, 20, CONV_BE4, 0, nullptr});

ENDIAN_LAYOUT(kLayoutDesignPart, "dimension design part", 68, {0, 15, CONV_BE4, 0, nullptr},
              {60, 4, CONV_RAW, 0, nullptr}, {64, 1, CONV_BE4, 0, nullptr});

ENDIAN_LAYOUT(kLayoutFillPart, "dimension fill part", 108, {0, 7, CONV_BE4, 0, nullptr},
              {28, 40, CONV_RAW, 0, nullptr}, {68, 10, CONV_BE4, 0, nullptr});

// Bytes 116 to 119 are zeroed and bit 0x08 of byte 120 is cleared, so converting a picture part
// changes the record for good: a second conversion restores the numbers but not these.
ENDIAN_LAYOUT(kLayoutPicturePart, "dimension picture part", kPicturePartSize,
              {0, 116, CONV_RAW, 0, nullptr}, {116, 4, CONV_CLEAR, 0, nullptr},
              {120, 1, CONV_CLEARBITS, 0x08, nullptr}, {121, 3, CONV_RAW, 0, nullptr},
              {124, 5, CONV_BE4, 0, nullptr}, {144, 3, CONV_BE2, 0, nullptr}, {150, 2, CONV_RAW, 0, nullptr},
              {152, 5, CONV_BE4, 0, nullptr});

// These converters pass kToFile yet serve both directions, because reversing a number's bytes
// twice restores it. A run kind whose result depends on the direction, such as CONV_BITS2, could
// not be added to their layouts without also passing the direction in.
void Cotation_BaseConvertIndian(void* d) { Endian_Convert(d, kLayoutCotation, kToFile); }
void Cotation_E_TCOTEConvertIndian(void* p) { Endian_Convert(p, kLayoutTextPart, kToFile); }
void Cotation_EDITLINEConvertIndian(void* l) { Endian_Convert(l, kLayoutEditLine, kToFile); }
void EditLine_ConvertEndian(void* lines, uint32_t n) { Endian_ConvertN(lines, kLayoutEditLine, n, kToFile); }
void Cotation_E_DESIGNConvertIndian(void* p) { Endian_Convert(p, kLayoutDesignPart, kToFile); }
void Cotation_E_FILLConvertIndian(void* p) { Endian_Convert(p, kLayoutFillPart, kToFile); }
void Cotation_E_PICTUREConvertIndian(void* p) { Endian_Convert(p, kLayoutPicturePart, kToFile); }
// Each node is three 32-bit numbers, so n counts nodes, not numbers or bytes.
void Cotation_pBlocNodeConvertIndian(void* nodes, uint32_t n) { Endian_SwapInPlace(nodes, 4, n * 3); }

// Runs of 32-bit numbers: offset, count.
struct WORDRUN {
  uint16_t offset, count;
};

// A part inside a type extension, converted by its own converter.
struct PARTAT {
  // The size serves only to work out how long the enclosing record must be; the converter itself
  // goes by its own layout.
  uint16_t offset;
  uint16_t size;
  void (*convert)(void*);
};

struct TYPERUNS {
  const WORDRUN* runs;
  uint32_t n;
  const PARTAT* parts;
  uint32_t np;
};

// The linear form: its size and line offsets, the text and tolerance numbers, then the dimension line (a text part)
// at +172 and the extension lines after it. Type 3 adds two directions; types 8 and 12 add a design part.
static constexpr WORDRUN kExtLinear[] = {{0, 6}, {56, 5}, {80, 6}, {136, 2}, {168, 1}, {232, 9}};
// The last run covers 268 to 291: two directions of three numbers each.
static constexpr WORDRUN kExt3[] = {{0, 6}, {56, 5}, {80, 6}, {136, 2}, {168, 1}, {232, 9}, {268, 6}};
static constexpr WORDRUN kExt6[] = {{0, 76}};
static constexpr WORDRUN kExt7[] = {{0, 3}, {44, 5}, {68, 3}};
static constexpr WORDRUN kExt9[] = {{0, 3}, {44, 5}, {68, 11}};
static constexpr PARTAT kLinearParts[] = {{172, 60, Cotation_E_TCOTEConvertIndian}};
static constexpr PARTAT kAngleParts[] = {{172, 60, Cotation_E_TCOTEConvertIndian},
                                         {268, 68, Cotation_E_DESIGNConvertIndian}};
// The parts follow the runs of kExt7 directly: these end at 68 + 12 = 80, the design part at 148
// and the fill part at 256.
static constexpr PARTAT kAreaParts[] = {{80, 68, Cotation_E_DESIGNConvertIndian}, {148, 108, Cotation_E_FILLConvertIndian}};
static constexpr PARTAT kPointParts[] = {{112, 68, Cotation_E_DESIGNConvertIndian}};

static TYPERUNS ExtensionRuns(int32_t type) {
  switch (type) {
    case 100: return {kExtLinear, 6, kLinearParts, 1};  // the linear form of types 0, 1, 2, 4, 5 and 11
    case 3: return {kExt3, 7, kLinearParts, 1};
    case 6: return {kExt6, 1, nullptr, 0};
    case 7: return {kExt7, 3, kAreaParts, 2};
    case 8: case 12: return {kExtLinear, 6, kAngleParts, 2};
    case 9: return {kExt9, 3, kPointParts, 1};
    default: return {nullptr, 0, nullptr, 0};
  }
}

// Takes the furthest end of any run or part, whatever their order in the tables. For type 3 that
// is 268 + 24 = 292.
static uint32_t RunsEnd(const TYPERUNS& t) {
  uint32_t end = 0;
  for (uint32_t i = 0; i < t.n; ++i) end = std::max<uint32_t>(end, t.runs[i].offset + 4u * t.runs[i].count);
  for (uint32_t i = 0; i < t.np; ++i) end = std::max<uint32_t>(end, uint32_t(t.parts[i].offset) + t.parts[i].size);
  return end;
}

// Runs and parts of one type must not overlap: a number covered twice would be swapped back to its
// old order.
static void ConvertTypeRuns(uint8_t* base, const TYPERUNS& t) {
  for (uint32_t i = 0; i < t.n; ++i) Endian_SwapInPlace(base + t.runs[i].offset, 4, t.runs[i].count);
  for (uint32_t i = 0; i < t.np; ++i) t.parts[i].convert(base + t.parts[i].offset);
}

static constexpr uint32_t kPictureInExtension = 180;

uint32_t Cotation_pDataNeededSize(int32_t type) {
  // A picture extension needs 180 + 172 = 352 bytes.
  if (type == 10) return kPictureInExtension + kPicturePartSize;
  return RunsEnd(ExtensionRuns(type));
}

int Cotation_pDataConvertIndian(void* data, uint32_t size, int32_t type) {
  if (!data) return 0;
  // The size is checked before anything changes, so a short extension stays wholly unconverted.
  // The type must be in memory order already.
  if (size < Cotation_pDataNeededSize(type)) return 0;
  uint8_t* d = static_cast<uint8_t*>(data);
  if (type == 10) {
    Cotation_E_PICTUREConvertIndian(d + kPictureInExtension);
    return 1;
  }
  ConvertTypeRuns(d, ExtensionRuns(type));
  return 1;
}

static int VectPat(void* pattern, uint32_t size, int direction) {
  if (!pattern || size < kVectPatHeadSize) return 0;
  uint8_t* p = static_cast<uint8_t*>(pattern);
  uint32_t n = 0;
  // The line count at +56 is read before its swap when saving and after it when loading; the other
  // order would give a byte-reversed count.
  if (direction == kToFile) n = Endian_HostWord(p, 56);
  Endian_SwapInPlace(p, 4, 1);
  Endian_SwapInPlace(p + 56, 4, 1);
  if (direction == kFromFile) n = Endian_HostWord(p, 56);
  // A size of 244 has room for (244 - 60) / 92 = 2 lines. A count of 3 then converts those two and
  // answers 0, without changing the stored count.
  const uint32_t room = (size - kVectPatHeadSize) / kVectPatLineSize;
  const int fits = n <= room;
  if (!fits) n = room;
  uint8_t* line = p + kVectPatHeadSize;
  for (uint32_t i = 0; i < n; ++i, line += kVectPatLineSize) {
    // A line is one number, an 80-byte EDITLINE and two more numbers: 4 + 80 + 8 = 92 bytes.
    Endian_SwapInPlace(line, 4, 1);
    Cotation_EDITLINEConvertIndian(line + 4);
    Endian_SwapInPlace(line + 84, 4, 2);
  }
  return fits;
}

int Cotation_VectPatConvertEndian(void* pattern, uint32_t size) { return VectPat(pattern, size, kFromFile); }

// A style holds the parts of its type 36 bytes further than an extension does (the dimension line at +208, the
// design part at +304 and the fill part at +372).
static constexpr WORDRUN kStyleA[] = {{52, 2}, {92, 5}, {116, 6}, {172, 2}, {204, 1}, {268, 9}};
static constexpr WORDRUN kStyle6[] = {{512, 76}};
// Here the numbers lie 48 bytes further than in the extension: 44 becomes 92 and 68 becomes 116.
// The gap at +112 is the text pointer slot, kept as held.
static constexpr WORDRUN kStyle7[] = {{52, 2}, {92, 5}, {116, 3}};
// The 11 numbers that kExt9 has in one run are split here: three at +116 and eight at +480.
static constexpr WORDRUN kStyle9[] = {{52, 2}, {92, 5}, {116, 3}, {480, 8}};
static constexpr PARTAT kStyleLinearParts[] = {{208, 60, Cotation_E_TCOTEConvertIndian}};
static constexpr PARTAT kStyleAngleParts[] = {{208, 60, Cotation_E_TCOTEConvertIndian},
                                              {304, 68, Cotation_E_DESIGNConvertIndian}};
static constexpr PARTAT kStyleAreaParts[] = {{304, 68, Cotation_E_DESIGNConvertIndian},
                                             {372, 108, Cotation_E_FILLConvertIndian}};
static constexpr PARTAT kStylePointParts[] = {{304, 68, Cotation_E_DESIGNConvertIndian}};

static TYPERUNS StyleRuns(int32_t type) {
  switch (type) {
    // Type 3 shares the plain linear runs here; the two directions of its extension have no run in
    // a style.
    case 0: case 1: case 2: case 3: case 4: case 5: case 11: return {kStyleA, 6, kStyleLinearParts, 1};
    case 6: return {kStyle6, 1, nullptr, 0};
    case 7: return {kStyle7, 3, kStyleAreaParts, 2};
    case 8: case 12: return {kStyleA, 6, kStyleAngleParts, 2};
    case 9: return {kStyle9, 4, kStylePointParts, 1};
    default: return {nullptr, 0, nullptr, 0};
  }
}

// The run of type 6 reaches furthest: 512 + 76 * 4 = 816.
static_assert(816 <= kDimStyleSize, "the longest style run ends inside the record");

// No size is passed in, so the caller must supply a whole record of kDimStyleSize bytes. The size
// field and the type are swapped for every style, and an unlisted type gets nothing more.
void Cotation_DimStyleConvertIndian(void* style, int direction) {
  uint8_t* s = static_cast<uint8_t*>(style);
  int32_t type = 0;
  if (direction == kToFile) type = int32_t(Endian_HostWord(s, 48));
  Endian_SwapInPlace(s, 4, 1);
  Endian_SwapInPlace(s + 48, 4, 1);
  if (direction == kFromFile) type = int32_t(Endian_HostWord(s, 48));
  ConvertTypeRuns(s, StyleRuns(type));
}

static int DimRawEntry(const char* name, uint8_t* data, uint32_t size, int direction) {
  // The walk has already found the name's NUL inside the entry, so comparing it as a string stays
  // within the block.
  if (strcmp(name, "Definition") != 0) return 0;
  if (direction == kFromFile) Cotation_VectPatConvertEndian(data, size);
  else VectPat(data, size, direction);
  return 1;
}

int Cotation_DataBaseConvertEndian(void* block, uint32_t blockSize, uint32_t position) {
  if (DataBase_Convert(block, blockSize, position, kFromFile, DimRawEntry) == blockSize) return 1;
  DataBase_WarnCorrupted("Cotation_DataBaseConvertEndian : ");
  return 0;
}

// The block itself is left in stored order, so a caller that goes on using it in memory must
// convert it back first.
void Cotation_DataBaseConvertEndianForSaving(void* block, uint32_t blockSize, uint32_t position) {
  DataBase_Convert(block, blockSize, position, kToFile, DimRawEntry);
}
