// The record of unsaved work from outside (a file in the user's support folder): any bytes are read into entries
// whose copy is never empty, and an entry written back reads the same; the files of saves in progress are never
// empty names. A record judged whole has its first line, and a record the program writes is always judged whole.
#include <cstdint>
#include <string>
#include <vector>

#include "documents/recovery.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_recovery");
    bool valid = false;
    const std::vector<RECOVERYENTRY> entries =
        Recovery_ParseRecord(std::string(reinterpret_cast<const char*>(data), size), &valid);
    if (!valid && !entries.empty()) __builtin_trap();
    for (const RECOVERYENTRY& e : entries)
        if (e.copy.empty()) __builtin_trap();
    for (const std::string& saving : Recovery_ParseSavings(std::string(reinterpret_cast<const char*>(data), size)))
        if (saving.empty()) __builtin_trap();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (Recovery_RecordDamage(text, true).empty() && !valid) __builtin_trap();
    if (!Recovery_RecordDamage(Recovery_RecordText(entries), true).empty()) __builtin_trap();
    bool again = false;
    const std::vector<RECOVERYENTRY> back = Recovery_ParseRecord(Recovery_RecordText(entries), &again);
    if (!again || back.size() != entries.size()) __builtin_trap();
    for (size_t i = 0; i < back.size(); ++i)
        if (back[i].document != entries[i].document || back[i].copy != entries[i].copy ||
            back[i].saved != entries[i].saved)
            __builtin_trap();
    return 0;
}
