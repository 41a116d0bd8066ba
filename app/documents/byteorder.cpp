/*
 * Converts records in place between the program's memory order and their stored form, driven by
 * layout tables of runs. Endian_ConvertN steps through an array and hands each record to
 * Endian_Convert, which applies the runs in table order and goes back to Endian_ConvertN for
 * nested records. The same table serves both directions, since the swaps and mirrors undo
 * themselves; only the bit-pair run looks at the direction.
 */
#include "documents/byteorder.h"

#include <bit>

// The swaps below are unconditional, so a big-endian build would reverse bytes already in order.
static_assert(std::endian::native == std::endian::little,
              "stored records are converted from the little-endian memory order of the program");

// Swaps nibbles, then bit pairs, then neighbouring bits: 0x01 becomes 0x10, 0x40, 0x80.
uint8_t Endian_MirrorByte(uint8_t b) {
  b = uint8_t(((b & 0xF0) >> 4) | ((b & 0x0F) << 4));
  b = uint8_t(((b & 0xCC) >> 2) | ((b & 0x33) << 2));
  b = uint8_t(((b & 0xAA) >> 1) | ((b & 0x55) << 1));
  return b;
}

// Bit i moves to 15 - i, which exchanges the bytes too: 0x0001 becomes 0x8000.
uint16_t Endian_Mirror16(uint16_t v) {
  return uint16_t((Endian_MirrorByte(uint8_t(v & 0xFF)) << 8) | Endian_MirrorByte(uint8_t(v >> 8)));
}

static uint8_t SwapBitPair(uint8_t b, unsigned lo) {
  const uint8_t a = (b >> lo) & 1, c = (b >> (lo + 1)) & 1;
  b = uint8_t(b & ~((1u << lo) | (1u << (lo + 1))));
  return uint8_t(b | (c << lo) | (a << (lo + 1)));
}

uint8_t Endian_BitsWithPair(uint8_t b, unsigned k, int direction) {
  // Memory bit i goes to stored bit 7 - i, except that the pair (k, k+1) lands on (6 - k, 7 - k) in order.
  if (k > 6) return Endian_MirrorByte(b);
  // With k = 2, 0x04 mirrors to 0x20 and the swap of bits 4 and 5 gives 0x10; reading undoes the
  // two steps in reverse order.
  if (direction == kToFile) return SwapBitPair(Endian_MirrorByte(b), 6 - k);
  return Endian_MirrorByte(SwapBitPair(b, 6 - k));
}

// memcpy lets fields lie unaligned; a width other than 2, 4 or 8 changes nothing.
void Endian_SwapInPlace(void* p, unsigned width, uint32_t n) {
  uint8_t* b = static_cast<uint8_t*>(p);
  for (uint32_t i = 0; i < n; ++i, b += width) {
    switch (width) {
      case 2: { uint16_t v; memcpy(&v, b, 2); v = Endian_Swap16(v); memcpy(b, &v, 2); break; }
      case 4: { uint32_t v; memcpy(&v, b, 4); v = Endian_Swap32(v); memcpy(b, &v, 4); break; }
      case 8: { uint64_t v; memcpy(&v, b, 8); v = Endian_Swap64(v); memcpy(b, &v, 8); break; }
      default: break;
    }
  }
}

void Endian_Convert(void* record, const RECLAYOUT& layout, int direction) {
  uint8_t* base = static_cast<uint8_t*>(record);
  for (uint32_t i = 0; i < layout.nbRuns; ++i) {
    const CONVRUN& r = layout.runs[i];
    uint8_t* p = base + r.offset;
    switch (r.kind) {
      case CONV_RAW: break;
      case CONV_BE2: Endian_SwapInPlace(p, 2, r.count); break;
      case CONV_BE4: Endian_SwapInPlace(p, 4, r.count); break;
      case CONV_BE8: Endian_SwapInPlace(p, 8, r.count); break;
      case CONV_BITS:
        for (uint32_t j = 0; j < r.count; ++j) p[j] = Endian_MirrorByte(p[j]);
        break;
      case CONV_BITS2: p[0] = Endian_BitsWithPair(p[0], r.arg, direction); break;
      case CONV_BITS16: {
        uint16_t v; memcpy(&v, p, 2);
        v = Endian_Mirror16(v);
        memcpy(p, &v, 2);
        break;
      }
      case CONV_NIBBLES:
        for (uint32_t j = 0; j < r.count; ++j) p[j] = uint8_t((p[j] >> 4) | (p[j] << 4));
        break;
      case CONV_CLEAR: memset(p, 0, r.count); break;
      // The mask applies to the byte as earlier runs left it, so its place in the table matters.
      case CONV_CLEARBITS: p[0] = uint8_t(p[0] & ~r.arg); break;
      case CONV_SUB: Endian_ConvertN(p, *r.sub, r.count, direction); break;
      default: break;
    }
  }
}

void Endian_ConvertN(void* records, const RECLAYOUT& layout, uint32_t n, int direction) {
  uint8_t* p = static_cast<uint8_t*>(records);
  for (uint32_t i = 0; i < n; ++i, p += layout.size) Endian_Convert(p, layout, direction);
}

