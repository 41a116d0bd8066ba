// The document reader that takes a file chunk by chunk through its window (the reader of File > Open): any bytes
// as a document file are opened or refused, and what was opened saves again.
#include <cstdint>

#include "dimensions/cotstylefile.h"
#include "documents/natif.h"
#include "fuzz_common.h"
#include "shell/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_chunkfile");
    static const bool table = LAY_InitTable() == 1;
    if (!table) return 0;
    const std::string path = FuzzFile("document.vrxx", data, size);
    Natif_ClearHeld();
    LAY_AllDelete();
    Variable_PurgeModelVariable();
    CotationStyle_PurgeDocumentStyles();
    if (Natif_LoadFromPath(path) == 1) {
        MEMSINK out;
        Natif_WriteDocument(out);
    }
    return 0;
}
