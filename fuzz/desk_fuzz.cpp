// Desk objects from outside (environment files and clippings carry them): any bytes are read as one desk blob,
// refused or rebuilt; a rebuilt object is written again and must read back. Reading never goes past the input.
#include <cstdint>
#include <vector>

#include "fuzz_common.h"
#include "managers/desk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_desk");
    // A copy of exactly the input's size, so that any read beyond it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    DeskObject o;
    if (!ObjOnDesk_DeSerialize(bytes.data(), bytes.size(), &o)) return 0;
    const std::vector<uint8_t> again = ObjOnDesk_Serialize(&o);
    if (!again.empty()) {
        DeskObject back;
        if (!ObjOnDesk_DeSerialize(again.data(), again.size(), &back)) __builtin_trap();
        if (back.kind != o.kind || back.x != o.x || back.y != o.y) __builtin_trap();
        ObjOnDesk_PurgeBlocks(&back);
    }
    ObjOnDesk_PurgeBlocks(&o);
    return 0;
}
