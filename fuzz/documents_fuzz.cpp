// Opens arbitrary bytes as a native document, plain and compressed.
#include <cstddef>
#include <cstdint>

#include "documents/natif.h"
#include "documents/natifzip.h"
#include "model/layer.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "shell/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    static int argc = 1;
    static char name[] = "fuzz_documents";
    static char* argv[] = {name, nullptr};
    plat::InitApplication(argc, argv);
    plat::SetAlertResponder([](const plat::AlertSpec&) { return 1; });
    return LAY_InitTable() == 1;
  }();
  if (!ready) return 0;
  plat::TakeAlertRecord();  // the warnings of damaged input pile up in the record otherwise
  for (int form = 0; form < 2; ++form) {
    Natif_ClearHeld();
    LAY_AllDelete();
    Variable_PurgeModelVariable();
    if (form == 0) Natif_ReadDocument(data, size);
    else Natif_ReadZipDocument(data, size);
    // Whatever was read must save again.
    MEMSINK out;
    Natif_WriteDocument(out);
  }
  return 0;
}
