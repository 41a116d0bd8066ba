// The cities file of the sun study from outside: any bytes as the file are refused with a reason or read into
// cities whose names end inside their records.
#include <cstdint>
#include <string>
#include <vector>

#include "display/sunstudy/heliodon.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_cities");
    std::vector<CITY> cities;
    std::string error;
    if (!Heliodon_LoadCities(FuzzFile("Cities.txt", data, size), &cities, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (const CITY& c : cities)
        if (!memchr(c.name, 0, sizeof c.name)) __builtin_trap();
    return 0;
}
