/*
 * Runs the modal dialog that edits iSelAuto, one check box per bit: the boxes are set from the
 * global before the dialog runs, and the handler writes the global back only on OK.
 */
#include "modelling/selauto.h"

#include "modelling/dialogrun.h"
#include "shell/globals.h"
#include "windowing/dialog.h"

namespace {

// The check box of each bit of iSelAuto, from bit 0.
constexpr int kItemOfBit[6] = {8, 3, 4, 5, 6, 7};

plat::OSStatus selAutoHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    HWND d = static_cast<HWND>(user);
    const int item = DialogItemOfControlEvent(d, e);
    if (item == 1) {
        // The value is built from zero, so bits above the sixth are dropped. Items 8 and 4 ticked
        // alone set bits 0 and 2, giving 5.
        int32_t bits = 0;
        for (int b = 0; b < 6; ++b)
            if (Button_GetCheck(d, kItemOfBit[b]) == 1)
                bits |= 1 << b;
        iSelAuto = bits;
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    }
    return plat::noErr;
}

}  // namespace

int SelAuto_DialogMain()
{
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_SelAuto", "Dialog209", &d))
        return 2;
    for (int b = 0; b < 6; ++b)
        Button_SetCheck(d, kItemOfBit[b], (iSelAuto >> b) & 1);
    return DialogRun_Modal(d, selAutoHandler, d, nullptr, false);
}
