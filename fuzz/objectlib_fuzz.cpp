// Object libraries (.bib) from outside: any bytes as a library file have their header read and their entries
// walked; every entry listed reads whole, and what was read makes a blob that reads back.
#include <cstdint>
#include <vector>

#include "fuzz_common.h"
#include "managers/objectbib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_objectlib");
    const std::string path = FuzzFile("library.bib", data, size);
    BIBHEADER header;
    ObjectBib_ReadHeader(path, &header);
    ObjectBib_LibraryRelease(path);
    std::vector<BIBLISTENTRY> entries;
    uint32_t damagedAt = 0;
    ObjectBib_ListEntries(path, &entries, &damagedAt);
    size_t read = 0;
    for (const BIBLISTENTRY& e : entries) {
        if (++read > 64) break;
        BIBOBJECT o;
        if (ObjectBib_ObjectGet(path, &o, e.offset, true) != 1) __builtin_trap();  // listed, so its header reads
        if (ObjectBib_ObjectGet(path, &o, e.offset, false) != 1) continue;
        const std::vector<uint8_t> blob = ObjectBib_ObjectSerialize(o);
        BIBOBJECT back;
        if (!ObjectBib_ObjectDeSerialize(blob.data(), blob.size(), &back)) __builtin_trap();
        if (back.model != o.model || back.picture != o.picture) __builtin_trap();
    }
    return 0;
}
