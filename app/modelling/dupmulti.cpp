#include "modelling/dupmulti.h"

#include <cstdio>

#include "drawing/drawwin.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

namespace {

struct State {
    HWND dialog;
    int count;
    float first[3], second[3];
    uint8_t alternate;
};

plat::OSStatus handler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* st = static_cast<State*>(user);
    uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == kSigCancel) {
        UTIL_EndModalDialog(st->dialog, 2);
    } else if (sig == kSigOK) {
        int count = 0;
        if (!Edit_GetIntCtrl(st->dialog, GrabCRef(st->dialog, plat::FourCC("NbCp"), 0), &count, 1, 10000, 1))
            return plat::noErr;
        float v[6];
        for (int k = 0; k < 6; ++k) {
            double d = 0;
            ControlRef field = GrabCRef(st->dialog, plat::FourCC(k < 3 ? "Off1" : "Off2"), k % 3 + 1);
            if (!Edit_GetFloat(field, -1, &d, 1, 1))
                return plat::noErr;
            v[k] = float(d);
        }
        st->count = count;
        for (int k = 0; k < 3; ++k) {
            st->first[k] = v[k];
            st->second[k] = v[3 + k];
        }
        st->alternate = Button_GetCheckCtl(GrabCRef(st->dialog, plat::FourCC("Altr"), 0)) == 1 ? 1 : 0;
        UTIL_EndModalDialog(st->dialog, 1);
    }
    return plat::noErr;
}

}  // namespace

int DupMulti_DialogMain(int* count, float* x1, float* y1, float* z1, float* x2, float* y2, float* z2,
                        uint8_t* alternate)
{
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_DupMulti", "DupMulti", &dialog))
        return 2;
    State st{dialog, *count, {*x1, *y1, *z1}, {*x2, *y2, *z2}, *alternate};
    char text[32];
    std::snprintf(text, sizeof text, "%d", *count);
    Edit_SetTextCtl(GrabCRef(dialog, plat::FourCC("NbCp"), 0), text);
    for (int k = 0; k < 3; ++k) {
        Edit_SetFloatCtrl(GrabCRef(dialog, plat::FourCC("Off1"), k + 1), st.first[k], 1, 8);
        Edit_SetFloatCtrl(GrabCRef(dialog, plat::FourCC("Off2"), k + 1), st.second[k], 1, 8);
    }
    Button_SetCheckCtl(GrabCRef(dialog, plat::FourCC("Altr"), 0), *alternate ? 1 : 0);
    if (hwndDraw)
        CenterDialog(dialog, hwndDraw);
    CommonDialog_DialogBox(1);
    InstallMyEditdEventHandler(dialog, 1);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog), {{plat::kEventClassControl, plat::kEventControlHit}},
                              handler, &st);
    ShowWindowWithFade(dialog);
    int result = UTIL_RunModalDialog(dialog);
    InstallMyEditdEventHandler(dialog, 0);
    DialogItems_Forget(dialog);
    plat::DisposeWindow(dialog);
    CommonDialog_DialogBox(0);
    if (result != 1)
        return 2;
    *count = st.count;
    *x1 = st.first[0], *y1 = st.first[1], *z1 = st.first[2];
    *x2 = st.second[0], *y2 = st.second[1], *z2 = st.second[2];
    *alternate = st.alternate;
    return 1;
}
