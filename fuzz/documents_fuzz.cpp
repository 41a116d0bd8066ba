// Opens arbitrary bytes as a native document, plain and compressed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dimensions/cotstylefile.h"
#include "documents/endian.h"
#include "documents/natif.h"
#include "documents/natifzip.h"
#include "managers/desk.h"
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
  // The input as a plain document, as a compressed document, and as the plain document inside a sound
  // whole-document stream (whose claimed size the first byte may put off by a little), so that the inflation and
  // the plain reader behind it see valid streams too.
  std::vector<uint8_t> wrapped;
  if (size > 0 && size < (1 << 20)) {
    MEMSINK z;
    if (Natif_WriteSuperZip(z, std::vector<uint8_t>(data, data + size))) {
      wrapped = std::move(z.bytes);
      const int delta = (data[0] & 7) == 0 ? int(data[0] >> 3) - 16 : 0;
      Endian_PutLE32(wrapped.data() + 62, uint32_t(int64_t(size) + delta));
    }
  }
  for (int form = 0; form < 3; ++form) {
    Natif_ClearHeld();
    LAY_AllDelete();
    Variable_PurgeModelVariable();
    CotationStyle_PurgeDocumentStyles();
    ObjOnDesk_AllDelete(ObjOnDesk_LayerDesk());  // the blocks a document put on the desk
    if (form == 0) Natif_ReadDocument(data, size);
    else if (form == 1) Natif_ReadZipDocument(data, size);
    else if (!wrapped.empty()) Natif_ReadZipDocument(wrapped.data(), wrapped.size());
    else continue;
    // Whatever was read must save again.
    MEMSINK out;
    Natif_WriteDocument(out);
  }
  return 0;
}
