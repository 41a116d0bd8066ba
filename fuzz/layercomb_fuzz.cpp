// Layer combinations from outside (the document chunk "LYCB"): any bytes as the chunk in every layout it comes in
// (the 64- and 52-byte records of this program, the 52-, 56- and 64-byte little-endian ones of the Windows
// version) are refused or read; what was read writes a chunk that reads back the same.
#include <cstdint>
#include <vector>

#include "fuzz_common.h"
#include "managers/combination.h"

namespace {

bool same(const std::vector<COMBINAISON>& a, const std::vector<COMBINAISON>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::strcmp(a[i].name, b[i].name) != 0 || a[i].layers != b[i].layers || a[i].scope != b[i].scope)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_layercomb");
    const std::vector<uint8_t> bytes(data, data + size);
    for (int windows = 0; windows < 2; ++windows) {
        std::vector<COMBINAISON> read;
        const bool ok = windows ? Combinaison_ReadWindowsChunk(bytes.data(), uint32_t(bytes.size()), &read)
                                : Combinaison_ReadChunk(bytes.data(), uint32_t(bytes.size()), &read);
        if (!ok) continue;
        for (COMBINAISON& c : read) c.name[39] = 0;
        const std::vector<uint8_t> again = Combinaison_ChunkPayload(read);
        std::vector<COMBINAISON> back;
        if (!Combinaison_ReadChunk(again.data(), uint32_t(again.size()), &back)) __builtin_trap();
        if (!same(read, back)) __builtin_trap();
    }
    return 0;
}
