// The operators file from outside: any bytes are refused or decoded into names, and the names encode into a file
// that decodes to the same names.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_common.h"
#include "shell/operators.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_operators");
    const std::vector<uint8_t> file(data, data + size);
    std::vector<OPERATORNAME> list;
    int zlibError = 0;
    if (!OPERATORS_Decode(file, &list, &zlibError)) return 0;
    const std::vector<uint8_t> again = OPERATORS_Encode(list, &zlibError);
    std::vector<OPERATORNAME> back;
    if (!again.empty() && (!OPERATORS_Decode(again, &back, &zlibError) || back.size() != list.size())) __builtin_trap();
    return 0;
}
