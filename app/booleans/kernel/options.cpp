// The boolean options dialog ("VRKNib_Boolean", window "BoolOptions"): the two objects' names, the
// not-closed boxes of the two operands, the merge box and the result layer number.
#include "booleans/kernel/options.h"

#include <cctype>
#include <cstdio>

#include "drawing/drawwin.h"
#include "documents/filestate.h"
#include "model/layer.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"

char szNameObjetA[40];
char szNameObjetB[40];
unsigned char ANotClosed;
unsigned char BNotClosed;
unsigned char COptimized;
int32_t iResultNumLayer;

namespace {

constexpr uint32_t kSigNotClosedA = plat::FourCC("NtCA");
constexpr uint32_t kSigNotClosedB = plat::FourCC("NtCB");
constexpr uint32_t kSigMerge = plat::FourCC("Optm");
constexpr uint32_t kSigLayer = plat::FourCC("LyTo");
constexpr uint32_t kSigNameA = plat::FourCC("NamA");
constexpr uint32_t kSigNameB = plat::FourCC("NamB");

struct OptionsState {
    HWND dialog;
};

plat::OSStatus OptionsHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* st = static_cast<OptionsState*>(user);
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == kSigOK) {
        ControlRef field = GrabCRef(st->dialog, kSigLayer, 0);
        char text[64] = {0};
        Edit_GetTextCtl(field, text, sizeof text);
        const int number = Dialog_LayerNumberFromText(text);
        LAYER* existing = LAY_GetPtr(number);
        if ((existing && LAY_IsLocked(existing)) || number > LAYER_MAXNUM) {
            Sound(1);
            UTIL_BlinkField(st->dialog, field, 5);
            return plat::noErr;
        }
        ANotClosed = Button_GetCheckCtl(GrabCRef(st->dialog, kSigNotClosedA, 0)) == 1;
        BNotClosed = Button_GetCheckCtl(GrabCRef(st->dialog, kSigNotClosedB, 0)) == 1;
        COptimized = Button_GetCheckCtl(GrabCRef(st->dialog, kSigMerge, 0)) == 1;
        iResultNumLayer = number;
        File_FileNeedSave(1);
        UTIL_EndModalDialog(st->dialog, 1);
    } else if (sig == kSigCancel) {
        UTIL_EndModalDialog(st->dialog, 2);
    }
    return plat::noErr;
}

}  // namespace

int Dialog_LayerNumberFromText(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        text++;
    long value = 0;
    while (std::isdigit(static_cast<unsigned char>(*text)) && value < 100000)
        value = value * 10 + (*text++ - '0');
    return int(value);
}

int Dialog_Saisie(void* /*parentWindow*/)
{
    HWND dialog = nullptr;
    CommonDialog_DialogBox(1);
    if (!UTIL_GetDialogFromNIB("VRKNib_Boolean", "BoolOptions", &dialog)) {
        CommonDialog_DialogBox(0);
        return 2;
    }
    UTIL_MoveDialogWindowUnderMouse(dialog, GrabCRef(dialog, kSigOK, 0));
    OptionsState st{dialog};
    InstallMyEditdEventHandler(dialog, 1);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog), {{plat::kEventClassControl, plat::kEventControlHit}},
                              OptionsHandler, &st);
    // The proposal is made afresh each time: the first layer number not in use.
    iResultNumLayer = LAY_FindNewNum(-1);
    char number[16];
    std::snprintf(number, sizeof number, "%d", iResultNumLayer);
    Edit_SetTextCtl(GrabCRef(dialog, kSigLayer, 0), number);
    Button_SetCheckCtl(GrabCRef(dialog, kSigNotClosedA, 0), ANotClosed ? 1 : 0);
    Button_SetCheckCtl(GrabCRef(dialog, kSigNotClosedB, 0), BNotClosed ? 1 : 0);
    Button_SetCheckCtl(GrabCRef(dialog, kSigMerge, 0), COptimized ? 1 : 0);
    char name[41];
    std::snprintf(name, sizeof name, "%.40s", szNameObjetA);
    Static_SetTextCtrl(GrabCRef(dialog, kSigNameA, 0), name);
    std::snprintf(name, sizeof name, "%.40s", szNameObjetB);
    Static_SetTextCtrl(GrabCRef(dialog, kSigNameB, 0), name);
    plat::SetKeyboardFocus(dialog, GrabCRef(dialog, kSigLayer, 0));
    ShowWindowWithFade(dialog);
    const int result = UTIL_RunModalDialog(dialog);
    plat::HideWindow(dialog);
    InstallMyEditdEventHandler(dialog, 0);
    DialogItems_Forget(dialog);
    plat::DisposeWindow(dialog);
    CommonDialog_DialogBox(0);
    return result == 1 ? 1 : 2;
}
