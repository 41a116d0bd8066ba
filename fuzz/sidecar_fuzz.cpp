// The preview sidecar kept beside a document (".NAME.vkrsrc"): any bytes there are read as its records or taken as
// not the program's own; a save's records then replace them, and read back as they were written.
#include <cstdint>
#include <string>
#include <vector>

#include "documents/chunkio.h"
#include "documents/preview.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_sidecar");
    bPreviewRefuseXattr = true;  // the sidecar holds every record
    const std::string doc = FuzzFile("plan.vrxx", reinterpret_cast<const uint8_t*>("VRKY"), 4);
    FuzzFile(".plan.vrxx.vkrsrc", data, size);
    std::string name;
    std::vector<uint8_t> got;
    for (uint32_t type : {Chunk_Tag("JPEG"), Chunk_Tag("OPER"), Chunk_Tag("PICT")}) Natif_GetResource(doc, type, 128, &name, &got);
    const std::vector<uint8_t> picture = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3};
    if (!Natif_PutResource(doc, Chunk_Tag("JPEG"), 128, "Prew", picture)) __builtin_trap();
    if (!Natif_GetResource(doc, Chunk_Tag("JPEG"), 128, &name, &got) || got != picture || name != "Prew")
        __builtin_trap();
    return 0;
}
