// The notebook stream reader under arbitrary input, with and without the file header and at a base inside a pane.
// A stream it refuses leaves the pane as it was; one it accepts writes again and reads back to the same pane.
#include <cstdint>
#include <vector>

#include "panels/notebook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool header = data[0] & 1;
    const uint32_t base = (data[0] >> 1) & 7;
    ++data, --size;
    NBTEXT pane;
    NBText_Insert(&pane, 0, u"seven..", NBRUN{});
    const std::u16string before = pane.text;
    if (!NoteBook_ReadStream(&pane, data, size, header, base)) {
        if (pane.text != before)
            __builtin_trap();
        return 0;
    }
    uint32_t at = 0;
    for (const NBRUN& r : pane.runs) {
        if (r.start != at || r.end <= r.start || r.end > pane.text.size())
            __builtin_trap();
        at = r.end;
    }
    if (at != pane.text.size())
        __builtin_trap();
    const std::vector<uint8_t> written = NoteBook_WriteStream(&pane, true);
    NBTEXT back;
    if (!NoteBook_ReadStream(&back, written.data(), written.size(), true, 0) || back.text != pane.text ||
        NoteBook_WriteStream(&back, true) != written)
        __builtin_trap();
    return 0;
}
