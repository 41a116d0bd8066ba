// Opens arbitrary bytes as the data fork of a document of the old Mac version (its resource fork missing), then
// saves what was read as a native document.
#include <cstddef>
#include <cstdint>

#include "documents/chunkio.h"
#include "documents/natif.h"
#include "documents/natifmac.h"
#include "drawing/editline.h"
#include "fuzz_common.h"
#include "managers/combination.h"
#include "model/layer.h"
#include "panels/palette.h"
#include "shell/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart("fuzz_natifmac");
  static const bool ready = LAY_InitTable() == 1;
  if (!ready) return 0;
  Natif_ClearHeld();
  LAY_AllDelete();
  Variable_PurgeModelVariable();
  pCombinaison.clear();
  NatifMAC_SilentVerify(data, size);
  NatifMAC_ReadDocument(data, size, nullptr);
  MEMSINK out;
  Natif_WriteDocument(out);
  return 0;
}
