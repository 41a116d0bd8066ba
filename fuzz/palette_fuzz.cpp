// The palette readers under arbitrary input: palette files, the documents' palette block (either byte order of its
// counts), palette desk objects and the pen table. What a reader accepts writes again and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "panels/linestyle.h"
#include "panels/palette.h"

// The first byte modulo 4 picks one of four readers and the remaining bytes are its input. Refused
// input ends the run, in two branches after checking that nothing was left behind. Apart from
// palette files, whose names are only checked for an end, accepted data is written, read again and
// compared. The palette list is global and carries over between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t which = data[0] % 4;
    ++data, --size;
    if (which == 0) {
        PALETTE* list = nullptr;
        int32_t count = 0;
        if (!Pal_LoadBytes(data, size, &list, &count)) {
            if (list || count)
                __builtin_trap();
            return 0;
        }
        for (int32_t i = 0; i < count; ++i)
            if (std::memchr(list[i].name, 0, sizeof list[i].name) == nullptr)
                __builtin_trap();
        Pal_FreeList(list, count);
    } else if (which == 1) {
        if (iNbPalette == 0)
            Pal_Init();
        const int before = iNbPalette;
        // The bit that picks the byte order stays in the block as data, since data is not advanced
        // here.
        const bool little = size > 0 && (data[0] & 1);
        if (!Pal_ReadListBlock(data, size, little)) {
            if (iNbPalette != before)
                __builtin_trap();
            return 0;
        }
        const std::vector<uint8_t> block = Pal_ListBlock();
        const int read = iNbPalette;
        // Reading the list's own block must leave the count unchanged, so a reader that appended
        // duplicates would trap.
        if (!Pal_ReadListBlock(block.data(), block.size()) || iNbPalette != read || Pal_ListBlock() != block)
            __builtin_trap();
        if (iNbPalette > 64)
            Pal_Init();  // keep the list of one run small
    } else if (which == 2) {
        PALETTE* p = Pal_ObjectDeSerialize(data, size);
        if (!p)
            return 0;
        const std::vector<uint8_t> again = Pal_ObjectSerialize(p);
        PALETTE* back = Pal_ObjectDeSerialize(again.data(), again.size());
        if (!back || std::memcmp(back->palette, p->palette, 256 * sizeof(PALETTEENTRY)) != 0)
            __builtin_trap();
        // The colour table goes first, as its pointer lives in the struct freed next.
        Palette_Dispose(back->palette);
        std::free(back);
        Palette_Dispose(p->palette);
        std::free(p);
    } else {
        USERPENSIZE pens{};
        if (!LineStyle_NatifLoadBytes(data, size, &pens))
            return 0;
        // The count is checked before it sizes the comparison below: 3 pens compare 4 + 8 * 3 = 28
        // bytes, and whatever lies past the counted pens is not compared.
        if (pens.iNb < 0 || pens.iNb > 16)
            __builtin_trap();
        const std::vector<uint8_t> saved = LineStyle_NatifSaveBytes(&pens);
        USERPENSIZE back{};
        if (!LineStyle_NatifLoadBytes(saved.data(), saved.size(), &back) ||
            std::memcmp(&back, &pens, 4 + 8 * size_t(pens.iNb)) != 0)
            __builtin_trap();
    }
    return 0;
}
