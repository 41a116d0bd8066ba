// Face types from outside: the first byte picks the form, the rest is its bytes. The document's chunk "FTYP"
// (compared with the local dictionary, which it may replace when the user agrees), or a tag dictionary file (the
// object types and the face types), read and made into its menu.
#include <cstdint>
#include <vector>

#include "exchange/ifctags.h"
#include "fuzz_common.h"
#include "platform/menus.h"
#include "platform/files.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_facetypes");
    if (size < 1) return 0;
    static const bool folder = plat::MakeFolder(plat::SupportFolder()) <= 0;
    (void)folder;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    const int which = data[0] & 1 ? 1 : 2;
    if (data[0] & 2) {
        IFC_ReadFaceTypesChunk(bytes.data(), uint32_t(bytes.size()));
    } else {
        const std::string path = plat::SupportFolder() + (which == 1 ? "/ObjectTypes.tags" : "/FaceTypes.tags");
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    IFCTAGDICT dictionary;
    int count = 0;
    IFC_GetTagListAndCount(&count, &dictionary, which);
    if (count != int(dictionary.size())) __builtin_trap();
    plat::DisposeMenu(IFC_TagDictionaryBuildMenu(plat::NewMenu(), which));
    IFC_FaceTypesChunk();
    return 0;
}
