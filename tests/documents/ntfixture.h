// Documents of the Windows version for the tests: a generator that writes them chunk by chunk in little-endian
// order, as that version did.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "documents/byteorder.h"
#include "model/bloc.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/vector.h"

namespace {

using Bytes = std::vector<uint8_t>;

// ---- The generator.
void PutLE(Bytes& b, uint32_t v) {
  for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(v >> s));
}
void PutF(Bytes& b, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutLE(b, v);
}
Bytes LE(std::initializer_list<uint32_t> words) {
  Bytes b;
  for (uint32_t w : words) PutLE(b, w);
  return b;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct WinChunk {
  std::string tag;
  Bytes payload;
};

// A flat run of chunks: the tag's characters, the little-endian length, the payload.
Bytes Frame(const std::vector<WinChunk>& chunks, std::vector<size_t>* ends = nullptr) {
  Bytes out;
  for (const WinChunk& c : chunks) {
    out.insert(out.end(), c.tag.begin(), c.tag.end());
    PutLE(out, uint32_t(c.payload.size()));
    out.insert(out.end(), c.payload.begin(), c.payload.end());
    if (ends) ends->push_back(out.size());
  }
  return out;
}

// The 18-byte text field and the 20-byte version text.
Bytes Header(const char* version) {
  Bytes b(38, 0);
  std::memcpy(b.data(), "Windows", 7);
  std::memcpy(b.data() + 18, version, std::strlen(version));
  return b;
}

// A layer bloc of the earliest layout in host order, as the Windows version wrote it: layers 4 and 6, three
// nodes, one vector and one triangle each, no objects and no dimensions.
Bytes Geom() {
  Bytes b = LE({2, 4, 6});
  for (uint32_t number : {4u, 6u}) {
    PutLE(b, number);
    PutLE(b, 3);
    for (int i = 0; i < 3; ++i) {
      PutF(b, float(number + i));
      PutF(b, 1);
      PutF(b, 2);
    }
    PutLE(b, 1);
    VECTOR v{0, 2, 0x20};
    const uint8_t* vb = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), vb, vb + 12);
    PutLE(b, 1);
    FACET f;
    std::memset(&f, 0, sizeof f);
    f.wFlags = FACET_TRIANGLE;
    f.iColor = 7;
    f.iNode[0] = 0;
    f.iNode[1] = 1;
    f.iNode[2] = 2;
    uint8_t s[68];
    Facet_ToHostStored(&f, FACETSPARE{}, s);
    b.insert(b.end(), s, s + 68);
    PutLE(b, 0);  // objects
    PutLE(b, 0);  // dimensions
  }
  return b;
}

// A 328-byte layer header of the Windows layout.
Bytes LayerHeader(uint32_t number, const char* name, uint32_t colour) {
  Bytes h(LAYER_STOREDSIZE, 0);
  Endian_PutLE32(h.data(), LAYER_STOREDSIZE);
  Endian_PutLE32(h.data() + 4, number);
  std::memcpy(h.data() + 8, name, std::strlen(name));
  Endian_PutLE32(h.data() + 160, colour);
  Endian_PutLE32(h.data() + 172, 2);  // line type
  h[268] = 3;                         // visible and one more bit of the low two
  float angle = 0.5f;
  std::memcpy(h.data() + 296, &angle, 4);
  Endian_PutLE32(h.data() + 300, 64);
  return h;
}

Bytes LayerData() {
  return LE({3}) + LayerHeader(0, "Ground", 1) + LayerHeader(4, "Walls", 5) + LayerHeader(6, "Roof", 9);
}

// Ten older line types; the first {10, 5, 2, 5, 0, 0; 4}, the others a single dash of k.
Bytes OldLineTypes() {
  Bytes b = LE({10, 5, 2, 5, 0, 0, 4});
  for (uint32_t k = 1; k < 10; ++k) b = b + LE({k, 0, 0, 0, 0, 0, 1});
  return b;
}

// n layer combinations of `size` bytes, each listing layers 4 and 6; 64-byte records store the count big-endian.
Bytes Combinations(uint32_t size) {
  Bytes rec(size, 0);
  Endian_PutLE32(rec.data(), size);
  if (size == 64) Endian_PutBE32(rec.data() + 44, 2);
  else Endian_PutLE32(rec.data() + 44, 2);
  return LE({2}) + rec + LE({4, 6}) + rec + LE({4, 6});
}

Bytes Povs() {
  Bytes pov(364, 0);
  Endian_PutLE32(pov.data() + 252, 1);
  return LE({1}) + pov + LE({4});
}

std::vector<WinChunk> Document(const char* version = "6.030") {
  return {
      {"VRKW", Header(version)},
      {"REVL", LE({2})},
      {"LYCB", Combinations(52)},
      {"POVP", Povs()},
      {"POVC", Bytes(364, 0)},
      {"CLUT", LE({1}) + Bytes(48 + 1024, 0)},
      {"CVAR", LE({1, 4, 0, 3})},
      {"LYDT", LayerData()},
      {"LNS2", OldLineTypes()},
      {"PLAN", LE({1}) + Bytes(80, 0)},
      {"PROJ", LE({0})},
      {"CTSC", LE({0x40000000})},  // 2.0
      {"XTRA", Bytes(5, 1)},       // a chunk of no known tag
      {"GEOM", Geom()},
  };
}

[[maybe_unused]] std::vector<WinChunk> With(std::vector<WinChunk> doc, const std::string& tag, Bytes payload) {
  for (WinChunk& c : doc)
    if (c.tag == tag) c.payload = std::move(payload);
  return doc;
}

}  // namespace
