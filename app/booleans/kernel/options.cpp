/*
 * Runs the modal dialog that puts a boolean's settings in the globals below. Dialog_Saisie loads
 * the window, lets Dialog_OnInitDialog copy the globals into the items, and waits; a control hit
 * reaches Dialog_WndProc, which passes the item number to Dialog_OnCommand. OK checks the layer
 * number and then writes the globals back, and both OK and Cancel end the modal run with the code
 * that Dialog_Saisie returns. A caller must set the names and flags before the call and use the
 * layer number only after a result of 1, because opening the dialog already overwrites it.
 */
#include "booleans/kernel/options.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "documents/filestate.h"
#include "model/layer.h"
#include "platform/interface.h"
#include "windowing/capture.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"

char szNameObjetA[kBoolNameLen];
char szNameObjetB[kBoolNameLen];
uint8_t ANotClosed;
uint8_t BNotClosed;
uint8_t COptimized;
int32_t iResultNumLayer;

namespace {

enum {
    kItemOK = 1,
    kItemCancel = 2,
    kItemANotClosed = 8,
    kItemBNotClosed = 9,
    kItemOptimized = 10,
    kItemLayer = 11,
    kItemNameA = 12,
    kItemNameB = 13,
};

}  // namespace

long Dialog_LayerNumberFromText(const char* text)
{
    // No text counts as layer 0, and so does text without digits; "12abc" gives 12.
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        text++;
    return std::strtol(text, nullptr, 10);
}

int Dialog_OnInitDialog(HWND dialog)
{
    iResultNumLayer = LAY_FindNewNum(-1);
    char text[16];
    std::snprintf(text, sizeof text, "%d", iResultNumLayer);
    Edit_SetText(dialog, kItemLayer, text);
    Button_SetCheck(dialog, kItemANotClosed, ANotClosed ? 1 : 0);
    Button_SetCheck(dialog, kItemBNotClosed, BNotClosed ? 1 : 0);
    Button_SetCheck(dialog, kItemOptimized, COptimized ? 1 : 0);
    Edit_SetText(dialog, kItemNameA, szNameObjetA);
    Edit_SetText(dialog, kItemNameB, szNameObjetB);
    return 1;
}

void Dialog_OnCommand(HWND dialog, HWND, int item)
{
    switch (item) {
    case kItemANotClosed:
    case kItemBNotClosed:
    case kItemOptimized:
        // The toolkit's check box has toggled itself already.
        break;
    case kItemOK: {
        plat::SetKeyboardFocus(dialog, GETDITEM(dialog, kItemLayer));
        char text[kFieldBufferSize];
        Edit_GetText(dialog, kItemLayer, text, sizeof text);
        long number = Dialog_LayerNumberFromText(text);
        // A number no layer can have is refused in place, like a locked layer.
        LAYER* layer = number >= 0 && number <= LAYER_MAXNUM ? LAY_GetPtr(static_cast<int>(number)) : nullptr;
        // The refusal comes before the first write to the globals, so a refused number leaves them
        // untouched and the dialog open. A number in range with no layer behind it passes, since
        // only an existing layer can be locked.
        if (number < 0 || number > LAYER_MAXNUM || (layer && LAY_IsLocked(layer))) {
            Sound(1);
            UTIL_BlinkField(dialog, GETDITEM(dialog, kItemLayer), 5);
            return;
        }
        ANotClosed = Button_GetCheck(dialog, kItemANotClosed) == 1;
        BNotClosed = Button_GetCheck(dialog, kItemBNotClosed) == 1;
        COptimized = Button_GetCheck(dialog, kItemOptimized) == 1;
        iResultNumLayer = static_cast<int32_t>(number);
        File_FileNeedSave(1);
        UTIL_EndModalDialog(dialog, 1);
        break;
    }
    case kItemCancel:
        UTIL_EndModalDialog(dialog, 2);
        break;
    default:
        break;
    }
}

plat::OSStatus Dialog_WndProc(plat::HandlerCall*, plat::Event& event, void* window)
{
    HWND dialog = static_cast<HWND>(window);
    if (event.eventClass() == plat::kEventClassControl && event.eventKind() == plat::kEventControlHit) {
        auto* control = reinterpret_cast<ControlRef>(uintptr_t(event.value<uint64_t>(plat::kParamControlRef)));
        Dialog_OnCommand(dialog, dialog, GETDITEMFROMCONTROL(dialog, control));
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

int Dialog_Saisie(HWND, int hideOptions)
{
    HWND dialog = nullptr;
    // A window that cannot be loaded gives the same 2 as Cancel, here with the globals unchanged.
    if (!UTIL_GetDialogFromNIB("VRKNib_BooleanOptions", "Dialog246", &dialog))
        return 2;
    CommonDialog_DialogBox(1);
    UTIL_MoveDialogWindowUnderMouse(dialog, GETDITEM(dialog, kItemOK));
    InstallMyEditdEventHandler(dialog, 1);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog),
                              {{plat::kEventClassControl, plat::kEventControlHit}},
                              Dialog_WndProc, dialog);
    Dialog_OnInitDialog(dialog);
    // Hidden boxes keep the checks set from the globals, and OK reads them back, so the three
    // flags survive as 0 or 1.
    if (hideOptions)
        UTIL_SetItemRangeVisibility(dialog, kItemANotClosed, kItemOptimized, false);
    ShowWindowWithFade(dialog);
    plat::SetKeyboardFocus(dialog, GETDITEM(dialog, kItemLayer));
    int result = UTIL_RunModalDialog(dialog);
    InstallMyEditdEventHandler(dialog, 0);
    plat::HideWindow(dialog);
    DialogItems_Forget(dialog);
    plat::DisposeWindow(dialog);
    CommonDialog_DialogBox(0);
    return result == 1 ? 1 : 2;
}
