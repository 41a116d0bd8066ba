// Points of view from outside: the first byte picks the form, the rest is its bytes. A points-of-view file (.pov,
// its entries, scenes and folders), or one of the document's chunks (the list POP2, the folders POVF, the scenes
// SNP1, the static cameras CAM1 to CAM4) taken into the live arrays, which then write their chunks again.
#include <cstdint>
#include <vector>

#include "documents/chunkio.h"
#include "documents/natif.h"
#include "fuzz_common.h"
#include "viewpoints/povarray.h"
#include "viewpoints/povfile.h"
#include "viewpoints/povfolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_pov");
    static const bool table = LAY_InitTable() == 1;
    if (!table || size < 1) return 0;
    namespace t = natif_tag;
    static const uint32_t kTags[7] = {t::POP2, t::POVF, t::SNP1, t::CAM1, t::CAM2, t::CAM3, t::CAM4};
    const uint8_t form = data[0] % 9;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (form == 0) {
        POVFILECONTENT content;
        Pov_Load(FuzzFile("points.pov", bytes.data(), bytes.size()), content);
        POVFOLDER_ReleaseObj(content.folders);
        return 0;
    }
    if (form == 1) {
        std::vector<POVF> folders;
        POVFOLDER_ReadStored(bytes.data(), bytes.size(), folders);
        POVFOLDER_ReleaseObj(folders);
        return 0;
    }
    std::vector<HELDCHUNK> held{HELDCHUNK{kTags[form - 2], bytes}};
    Pov_TakeDocumentChunks(held);
    if (!held.empty()) __builtin_trap();  // every chunk of points of view is taken
    MEMSINK out;
    for (uint32_t tag : kTags)
        if (!Pov_WriteDocumentChunk(out, tag)) __builtin_trap();
    return 0;
}
