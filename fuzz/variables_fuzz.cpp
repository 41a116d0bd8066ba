// The document variables' readers under arbitrary input: "VARS" and "VARD" payloads in either byte order. What
// was read saves again and reads back to the same table.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/variables.h"

static void FreshTable()
{
    Variable_Resize(&pVar, &iNbVar, 0);
    // Eleven built-in variables kept by the program, as at start-up.
    for (int i = 0; i < iNbVarImmutable + iNbVarMutable; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Built%d", i);
        Variable_Append(&pVar, &iNbVar, name, float(i), 1);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t swap = data[0] & 1;
    const bool mutableDefaults = (data[0] & 2) != 0;
    FreshTable();
    const int ok = mutableDefaults ? Variable_MutableNatifLoadBytes(data + 1, size - 1, swap)
                                   : Variable_NatifLoadBytes(data + 1, size - 1, swap);
    if (iNbVar < iNbVarImmutable + iNbVarMutable)
        __builtin_trap();
    for (int32_t i = 0; i < iNbVar; ++i)
        if (std::memchr(pVar[i].name, 0, sizeof pVar[i].name) == nullptr)
            __builtin_trap();
    if (!ok || mutableDefaults)
        return 0;
    // The document's own variables, saved and read into a new document, give the same records.
    std::vector<uint8_t> saved;
    Variable_NatifSaveBytes(saved);
    std::vector<VARIABLE> before(pVar, pVar + iNbVar);
    Variable_PurgeModelVariable();
    if (!Variable_NatifLoadBytes(saved.data(), saved.size(), 1))
        __builtin_trap();
    std::vector<uint8_t> again;
    Variable_NatifSaveBytes(again);
    if (again != saved)
        __builtin_trap();
    return 0;
}
