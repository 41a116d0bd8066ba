// Arbitrary bytes as the resource fork of an old Mac document: taken as a raw fork, as an AppleDouble file and as a
// MacBinary file, and each fork that parses is read with a small sound data fork (one layer of two nodes).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "documents/byteorder.h"
#include "documents/chunkio.h"
#include "documents/macrsrc.h"
#include "documents/natif.h"
#include "documents/natifmac.h"
#include "drawing/editline.h"
#include "fuzz_common.h"
#include "managers/combination.h"
#include "model/layer.h"
#include "panels/palette.h"
#include "shell/variables.h"

namespace {

// Version 21, layer 0 present with two nodes joined by one vector, and the trailer's end byte.
std::vector<uint8_t> DataFork() {
  std::vector<uint8_t> d(512, 0);
  Endian_PutBE16(d.data(), 21);
  Endian_PutBE16(d.data() + 90, 1);
  Endian_PutBE32(d.data() + 92, 1);
  std::vector<uint8_t> body(172, 0);
  Endian_PutBE16(body.data(), 2);
  Endian_PutBE16(body.data() + 2, 1);
  Endian_PutBE16(body.data() + 6, 4);
  body.resize(body.size() + 24 * 2, 0);
  const int16_t links[8] = {1, -1, -1, -1, -1, -1, -1, -1};
  for (int16_t l : links) {
    body.push_back(uint8_t(uint16_t(l) >> 8));
    body.push_back(uint8_t(l));
  }
  body.resize(body.size() + 2 + 2 + 2 + 2 + 2 + 6, 0);  // five empty sections and the end marker
  std::vector<uint8_t> head(6);
  Endian_PutBE32(head.data(), uint32_t(6 + body.size()));
  d.insert(d.end(), head.begin(), head.end());
  d.insert(d.end(), body.begin(), body.end());
  d.push_back(0xFF);
  return d;
}

void Read(const std::vector<uint8_t>& forkBytes) {
  static const std::vector<uint8_t> data = DataFork();
  MACRESFORK fork;
  if (!MacRsrc_Parse(forkBytes, &fork)) return;
  Natif_ClearHeld();
  LAY_AllDelete();
  Variable_PurgeModelVariable();
  pCombinaison.clear();
  NatifMAC_ReadDocument(data.data(), data.size(), &fork);
  MEMSINK out;
  Natif_WriteDocument(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart("fuzz_macrsrc");
  static const bool ready = LAY_InitTable() == 1;
  if (!ready) return 0;
  Read(std::vector<uint8_t>(data, data + size));
  std::vector<uint8_t> part, inner;
  if (MacRsrc_FromAppleDouble(data, size, &part)) Read(part);
  if (MacRsrc_SplitMacBinary(data, size, &inner, &part)) Read(part);
  return 0;
}
