// Byte strings of stored documents for the tests: big-endian words and concatenation.
#pragma once

#include <cstdint>
#include <vector>

#include "documents/byteorder.h"

namespace docbytes {

using Bytes = std::vector<uint8_t>;

inline Bytes be32(uint32_t v) {
  Bytes b(4);
  Endian_PutBE32(b.data(), v);
  return b;
}
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace docbytes
