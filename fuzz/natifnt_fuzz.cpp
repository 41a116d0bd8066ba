// Opens arbitrary bytes as a document of the Windows version, then saves what was read as a native document.
#include <cstddef>
#include <cstdint>

#include "documents/chunkio.h"
#include "documents/natif.h"
#include "documents/natifnt.h"
#include "fuzz_common.h"
#include "model/layer.h"
#include "shell/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStart("fuzz_natifnt");
  static const bool ready = LAY_InitTable() == 1;
  if (!ready) return 0;
  Natif_ClearHeld();
  LAY_AllDelete();
  Variable_PurgeModelVariable();
  NatifNT_ReadDocument(data, size);
  MEMSINK out;
  Natif_WriteDocument(out);
  return 0;
}
