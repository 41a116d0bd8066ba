// Byte order of stored records: numbers big-endian, text and pointer slots as held, bit-field bytes mirrored.
//
// A stored record is described by a table of runs that covers its bytes from the first to the last. Each run says
// how its bytes go between the program's memory order (little-endian, the record as the original 32-bit program
// held it) and the stored order. The tables are checked at compile time to cover exactly the record's stored size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Direction of a conversion: 0 from memory to stored order, 1 from stored order to memory.
constexpr int kToFile = 0;
constexpr int kFromFile = 1;

enum : uint8_t {
  CONV_RAW = 0,     // bytes kept as they are (text, bytes, padding, pointer slots)
  CONV_BE2,         // count × 16-bit numbers, bytes reversed
  CONV_BE4,         // count × 32-bit numbers
  CONV_BE8,         // count × 64-bit numbers
  CONV_BITS,        // count bit-field bytes, each mirrored in place
  CONV_BITS2,       // one bit-field byte mirrored, with a 2-bit field at memory bits arg, arg+1 kept in order
  CONV_BITS16,      // one 16-bit bit-field word mirrored as a whole (the two bytes change places)
  CONV_NIBBLES,     // count bytes whose two halves change places
  CONV_CLEAR,       // count bytes cleared in both directions (run-time bytes, stored as zero)
  CONV_CLEARBITS,   // one byte whose bits in arg are cleared, the others kept
  CONV_SUB,         // count × a nested record converted by its own layout
};

struct RECLAYOUT;

struct CONVRUN {
  uint16_t offset;
  uint16_t count;  // number of items (numbers, bytes, nested records)
  uint8_t kind;
  uint8_t arg;
  const RECLAYOUT* sub;
};

struct RECLAYOUT {
  const char* name;
  uint32_t size;
  const CONVRUN* runs;
  uint32_t nbRuns;
};

constexpr uint32_t Endian_RunWidth(const CONVRUN& r) {
  switch (r.kind) {
    case CONV_BE2: return 2u * r.count;
    case CONV_BE4: return 4u * r.count;
    case CONV_BE8: return 8u * r.count;
    case CONV_BITS2: return 1;
    case CONV_BITS16: return 2;
    case CONV_CLEARBITS: return 1;
    case CONV_SUB: return r.sub ? r.sub->size * r.count : 0;
    default: return r.count;
  }
}

// True when the runs follow each other without gap or overlap and end exactly at the record's size.
constexpr bool Endian_LayoutIsExact(const RECLAYOUT& l) {
  uint32_t pos = 0;
  for (uint32_t i = 0; i < l.nbRuns; ++i) {
    if (l.runs[i].offset != pos) return false;
    if (l.runs[i].kind == CONV_SUB && l.runs[i].sub == nullptr) return false;
    pos += Endian_RunWidth(l.runs[i]);
  }
  return pos == l.size;
}

#define ENDIAN_LAYOUT(ident, label, sz, ...)                                                 \
  static constexpr CONVRUN ident##_runs[] = {__VA_ARGS__};                                   \
  constexpr RECLAYOUT ident = {label, sz, ident##_runs, sizeof(ident##_runs) / sizeof(CONVRUN)}; \
  static_assert(Endian_LayoutIsExact(ident), "stored layout of " label " does not cover its size")

// Converts one record in place by its layout.
void Endian_Convert(void* record, const RECLAYOUT& layout, int direction);
// Converts n consecutive records.
void Endian_ConvertN(void* records, const RECLAYOUT& layout, uint32_t n, int direction);

// ---- Single numbers and bytes.
inline uint16_t Endian_Swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
inline uint32_t Endian_Swap32(uint32_t v) { return __builtin_bswap32(v); }
inline uint64_t Endian_Swap64(uint64_t v) { return __builtin_bswap64(v); }
void Endian_SwapInPlace(void* p, unsigned width, uint32_t n);  // n numbers of 2, 4 or 8 bytes

uint8_t Endian_MirrorByte(uint8_t b);
// A bit-field byte with a 2-bit field at memory bits k and k+1 (stored in bits 6-k and 7-k, in order).
uint8_t Endian_BitsWithPair(uint8_t b, unsigned k, int direction);
uint16_t Endian_Mirror16(uint16_t v);

// Big-endian numbers in byte buffers (framing of chunks, counts).
inline uint32_t Endian_GetBE32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}
inline void Endian_PutBE32(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v >> 24); b[1] = uint8_t(v >> 16); b[2] = uint8_t(v >> 8); b[3] = uint8_t(v);
}
inline uint16_t Endian_GetBE16(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return uint16_t((b[0] << 8) | b[1]);
}
inline void Endian_PutBE16(void* p, uint16_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v >> 8); b[1] = uint8_t(v);
}
inline uint32_t Endian_GetLE32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
inline void Endian_PutLE32(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = uint8_t(v); b[1] = uint8_t(v >> 8); b[2] = uint8_t(v >> 16); b[3] = uint8_t(v >> 24);
}
// Host-order 32-bit words of a record image (the program's memory order is little-endian).
inline uint32_t Endian_HostWord(const void* rec, size_t offset) {
  return Endian_GetLE32(static_cast<const uint8_t*>(rec) + offset);
}
inline uint32_t Endian_StoredWord(const void* rec, size_t offset) {
  return Endian_GetBE32(static_cast<const uint8_t*>(rec) + offset);
}
