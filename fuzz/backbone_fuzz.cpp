// Backbone files (the extrusion paths of the sculpt tools) from outside: any bytes as a backbone file are refused
// with a reason or read; a backbone read builds a file that reads back with as many stages.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "sculpt/backbone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_backbone");
    const std::vector<uint8_t> bytes(data, data + size);
    BACKBONE b;
    std::string why;
    if (!BACKBONE_Parse(bytes.data(), bytes.size(), &b, &why)) {
        if (why.empty()) __builtin_trap();  // a refusal says why
        return 0;
    }
    BACKBONE_Text(b);
    const std::vector<uint8_t> again = BACKBONE_Build(b, "fuzz");
    BACKBONE back;
    if (!again.empty() && (!BACKBONE_Parse(again.data(), again.size(), &back, &why) || back.stages.size() != b.stages.size()))
        __builtin_trap();
    // The same bytes through the file reader.
    BACKBONE fromFile;
    BACKBONE_Read(FuzzFile("path.bbn", data, size), &fromFile, &why);
    return 0;
}
