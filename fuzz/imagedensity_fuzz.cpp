// The density read from an image file's first bytes under arbitrary input: never past the bytes, never negative.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so that a read past its end is seen.
    std::vector<uint8_t> bytes(data, data + size);
    const double dpi = plat::ImageDensityOfHeader(bytes.data(), bytes.size());
    if (!(dpi >= 0))
        __builtin_trap();
    return 0;
}
