// The desk's dropped flavours from outside: the first byte picks the flavour, the rest is its data. 'PKOB' (a
// library object blob, also 'BKOB' and 'PKOL'), 'BOBJ' (a row's 504-byte record), 'BLOB' (a stored desk object) and
// 'KLUT' (a palette of the palette editor): each is refused or read, and what was read is written and read again.
// A first byte of 4 gives the resource fork of a clipping file dropped from the desktop, whose library object is read.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "documents/macrsrc.h"
#include "fuzz_common.h"
#include "managers/desk.h"
#include "managers/objectbib.h"
#include "managers/objectbibtab.h"
#include "panels/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_deskflavours");
    if (size < 1) return 0;
    // A copy of exactly the data's size, so that any read beyond it is caught.
    const std::vector<uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 5) {
    case 0: {
        BIBOBJECT o;
        if (!ObjectBib_ObjectDeSerialize(bytes.data(), bytes.size(), &o)) break;
        const std::vector<uint8_t> again = ObjectBib_ObjectSerialize(o);
        BIBOBJECT back;
        if (!ObjectBib_ObjectDeSerialize(again.data(), again.size(), &back) || back.model != o.model) __builtin_trap();
        break;
    }
    case 1: {
        BIBOBJECT o;
        ObjectBib_LoadedEntryOfRecord(bytes, &o);
        break;
    }
    case 2: {
        DeskObject o;
        if (!ObjOnDesk_DeSerialize(bytes.data(), bytes.size(), &o)) break;
        const std::vector<uint8_t> again = ObjOnDesk_Serialize(&o);
        DeskObject back;
        if (!again.empty() && !ObjOnDesk_DeSerialize(again.data(), again.size(), &back)) __builtin_trap();
        ObjOnDesk_PurgeBlocks(&back);
        ObjOnDesk_PurgeBlocks(&o);
        break;
    }
    case 4: {
        MACRESFORK fork;
        BIBOBJECT o;
        if (!MacRsrc_Parse(bytes, &fork) || !ObjectBib_ClippingObject(fork, &o)) break;
        const std::vector<uint8_t> again = ObjectBib_ObjectSerialize(o);
        BIBOBJECT back;
        if (!ObjectBib_ObjectDeSerialize(again.data(), again.size(), &back) || back.model != o.model) __builtin_trap();
        break;
    }
    default:
        if (PALETTE* p = Pal_FromDragData(bytes.data(), bytes.size())) {
            Palette_Dispose(p->palette);
            std::free(p);
        }
        break;
    }
    return 0;
}
