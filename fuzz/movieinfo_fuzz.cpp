// The sun study's movie settings from outside (the 332-byte MOVIEINFO record of the preferences): any bytes are
// refused or read into settings within their ranges, which store and read back the same.
#include <cstdint>
#include <cstring>

#include "display/sunstudy/movie.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_movieinfo");
    const std::vector<uint8_t> bytes(data, data + size);
    HELIOMOVIEINFO m;
    Heliodon_MovieInfo_Init(&m);
    if (!Heliodon_MovieInfo_Load(&m, bytes.data(), bytes.size())) return 0;
    Heliodon_QualityPosition(m.quality);
    uint8_t stored[332];
    Heliodon_MovieInfo_Store(m, stored);
    HELIOMOVIEINFO back;
    Heliodon_MovieInfo_Init(&back);
    if (!Heliodon_MovieInfo_Load(&back, stored, sizeof stored)) __builtin_trap();
    uint8_t again[332];
    Heliodon_MovieInfo_Store(back, again);
    if (std::memcmp(stored, again, sizeof stored) != 0) __builtin_trap();
    return 0;
}
