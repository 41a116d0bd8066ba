// A request of another launch from outside: any bytes are waited for, refused or taken as absolute paths.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "platform/instance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_instance");
    const std::string request(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> documents;
    const int parsed = plat::ParseOpenRequest(request, &documents);
    if (parsed != 1 && !documents.empty()) __builtin_trap();
    for (const std::string& d : documents)
        if (d.empty() || d[0] != '/' || d.find('\0') != std::string::npos) __builtin_trap();
    return 0;
}
