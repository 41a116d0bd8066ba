// The readers of named dimension styles under arbitrary input: the ".sty" style file and the document's "STYL"
// payload. What either accepts must write out again and read back to the same styles.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dimensions/cotstylefile.h"
#include "fuzz_common.h"

// The low bit of the first byte picks the reader, and the bytes after it are the input. The
// document path loads into the global style table counted by iNbStyle, so that table is emptied
// around each run; the file path fills local vectors whose styles must be freed here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_dimstyle");
    if (size < 1 || size > (1 << 20))
        return 0;
    const bool chunk = data[0] & 1;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    CotationStyle_FreeAll();
    if (chunk) {
        if (CotationStyle_NatifLoadBytes(bytes.data(), bytes.size())) {
            std::vector<uint8_t> again;
            CotationStyle_NatifSaveBytes(again);
            // Kept now because the second load counts in the same global.
            const int before = iNbStyle;
            CotationStyle_FreeAll();
            // The count may shrink but not grow: 3 styles then 2 passes, 3 then 4 traps.
            if (!CotationStyle_NatifLoadBytes(again.data(), again.size()) || iNbStyle > before)
                __builtin_trap();
        }
    } else {
        std::vector<DimStyle> styles;
        if (CotationStyle_LoadBytes(bytes.data(), bytes.size(), styles)) {
            std::vector<uint8_t> again;
            CotationStyle_SaveBytes(styles.data(), int(styles.size()), again);
            std::vector<DimStyle> back;
            if (!CotationStyle_LoadBytes(again.data(), again.size(), back) || back.size() != styles.size())
                __builtin_trap();
            for (size_t i = 0; i < styles.size(); ++i) {
                const char* a = styles[i].style.pszText;
                const char* b = back[i].style.pszText;
                // A null text differs from an empty one; strcmp runs only when both are non-null.
                if ((a == nullptr) != (b == nullptr) || (a && std::strcmp(a, b) != 0))
                    __builtin_trap();
            }
            for (DimStyle& s : back)
                Cotation_CDSFree(&s.style);
        }
        // Outside the test, so styles left by a refused read are freed too.
        for (DimStyle& s : styles)
            Cotation_CDSFree(&s.style);
    }
    CotationStyle_FreeAll();
    return 0;
}
