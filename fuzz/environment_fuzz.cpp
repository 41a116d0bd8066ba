// Environment files from outside: any bytes are parsed whole, refused with a reason or accepted; an accepted file
// is written again and must read back to the same bytes. Parsing never reads past the input.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "windowing/environment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_environment");
    // A copy of exactly the input's size, so that any read beyond it is caught.
    std::vector<uint8_t> bytes(data, data + size);
    EnvImage image;
    std::string why;
    if (!Environement_Parse(bytes.data(), bytes.size(), &image, &why)) {
        if (why.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    std::vector<uint8_t> again = Environement_Serialize(image);
    EnvImage reread;
    if (!Environement_Parse(again.data(), again.size(), &reread, &why)) __builtin_trap();
    if (Environement_Serialize(reread) != again) __builtin_trap();
    return 0;
}
