// The dimension-font list file (DimFonts.plist) under arbitrary text: it is read or refused, never more than its
// elements, and the names it gives stay within 255 characters.
#include <cstdint>
#include <string>
#include <vector>

#include "panels/dimfonts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<DIMFONTENTRY> fonts;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (CotationFonts_ParsePlist(text, &fonts)) {
        if (fonts.size() > size / 2 + 1)
            __builtin_trap();
        for (const DIMFONTENTRY& f : fonts)
            if (f.name.size() > 255 || f.kept > 1)
                __builtin_trap();
    }
    return 0;
}
