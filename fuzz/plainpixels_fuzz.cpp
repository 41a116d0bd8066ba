// The pixels stored without decoding (the start-up pictures' form) under arbitrary input: a read never passes the
// bytes, and pixels read fill the size read.
#include <cstdint>
#include <vector>

#include "platform/plainpixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so that a read past its end is seen.
    std::vector<uint8_t> bytes(data, data + size);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (plat::DecodePlainPixels(bytes.data(), bytes.size(), rgba, &w, &h) &&
        (w < 1 || h < 1 || rgba.size() != size_t(w) * size_t(h) * 4))
        __builtin_trap();
    return 0;
}
