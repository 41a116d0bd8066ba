// The lock beside a document from outside (any program may have written it): any bytes are refused or read into a
// holder with its process and machine.
#include <cstdint>
#include <string>

#include "documents/docguard.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_doclock");
    DOCLOCKHOLDER holder;
    if (DocGuard_ParseLock(std::string(reinterpret_cast<const char*>(data), size), &holder) && holder.host.empty())
        __builtin_trap();
    return 0;
}
