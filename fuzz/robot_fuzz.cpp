// View robots from outside: any bytes as a robot file (.robt) are refused or read, and a robot read writes the same
// file again; the same bytes as the views' clipboard flavour 'MEPV' pasted into a layout being edited.
#include <cstdint>
#include <vector>

#include "fuzz_common.h"
#include "model/heap.h"
#include "viewpoints/layout.h"
#include "viewpoints/layoutviews.h"
#include "viewpoints/povrobot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStart("fuzz_robot");
    static const bool table = LAY_InitTable() == 1;
    if (!table) return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    if (uint8_t* robot = POVROBOT_FromFileBytes(bytes.data(), bytes.size())) {
        POVROBOT_Name(robot);
        std::vector<uint8_t> field;
        POVROBOT_Field(robot, "hALias", &field);
        const std::vector<uint8_t> again = POVROBOT_ToFileBytes(robot);
        uint8_t* back = POVROBOT_FromFileBytes(again.data(), again.size());
        if (!back) __builtin_trap();
        if (POVROBOT_ToFileBytes(back) != again) __builtin_trap();
        AllocPtr2_(&back, 0, 0);
        AllocPtr2_(&robot, 0, 0);
    }
    // The paste into a fresh layout every time.
    static PAPERSPACE ps;
    VIEW_DeleteAll(&ps.edit);
    if (ps.edit.draft) Layout_DraftLayerDelete(ps.edit.draft);
    ps.edit.draft = Layout_CreateNewDraftLayer(-1);
    if (ps.edit.draft) VIEW_PasteFlavour(&ps, bytes.data(), bytes.size());
    return 0;
}
