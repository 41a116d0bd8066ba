/*
 * Runs a small modal dialog that edits the angle step of constrained rotations. The handler gets
 * the window itself as its user data and keeps no state of its own: the text in the angle field is
 * the working value, rewritten by typing, the wheel or a preset. The global step is read once to
 * fill the field and written only on OK, so closing in another way leaves it alone.
 */
#include "modelling/anglestep.h"

#include <cstdio>

#include "modelling/dialogrun.h"
#include "modelling/numtransform.h"
#include "shell/globals.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

namespace {

constexpr uint32_t kAngle = plat::FourCC("Angl");
constexpr uint32_t kValues = plat::FourCC("Vals");

void writeAngle(HWND d, double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    Edit_SetTextCtl(GrabCRef(d, kAngle, 0), text);
}

plat::OSStatus stepHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    HWND d = static_cast<HWND>(user);
    if (e.eventClass() == plat::kEventClassMouse) {
        ControlRef field = DialogRun_FieldAt(d, e.value<plat::PointF>(plat::kParamWindowMouseLocation),
                                             {GrabCRef(d, kAngle, 0)});
        if (!field || e.eventKind() != plat::kEventMouseWheelMoved)
            return plat::eventNotHandledErr;
        // The wheel acts only while the pointer is over the angle field; elsewhere the event is
        // left to other handlers.
        DialogRun_WheelStep(d, field, int(e.value<uint32_t>(plat::kParamWheelAxis)),
                            e.value<int32_t>(plat::kParamWheelDelta), 2, -360, 360);
        return plat::noErr;
    }
    const bool typed = e.eventClass() == plat::kEventClassTextInput;
    if (!typed && (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit))
        return plat::eventNotHandledErr;
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    ControlRef angle = GrabCRef(d, kAngle, 0);
    if (sig == kAngle) {
        double v = 0;
        if (Edit_GetFloat(angle, -1, &v, 0, 0)) {
            sbSpeed_Digit = UTIL_EditFielGetDigitSelector(d, angle);
            // Only a value out of range is rewritten, so text within it is left as typed: 400
            // becomes 360.00, while 45.5 stays.
            if (v > 360 || v < 0)
                writeAngle(d, v > 360 ? 360 : 0, 2);
        }
        // A text event is reported as not handled even after this work, so that it can still go on
        // to the field's own handling.
        return typed ? plat::eventNotHandledErr : plat::noErr;
    }
    if (typed)
        return plat::eventNotHandledErr;
    if (sig == kValues) {
        ControlRef c = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
        const int value = UTIL_GetValueCtrl(c);
        const double presets[2][3] = {{22.5, 45, 90}, {15, 30, 60}};
        // The control's id picks the row and its value, counted from 1, the column: id 1 with
        // value 2 writes 30.000. Other values write nothing.
        if (value >= 1 && value <= 3)
            writeAngle(d, presets[e.value<uint32_t>(plat::kParamControlId) == 0 ? 0 : 1][value - 1], 3);
    } else if (sig == kSigOK) {
        double v = 0;
        // A field that does not read as a number keeps the dialog open and the stored step
        // unchanged.
        if (!Edit_GetFloat(angle, -1, &v, 0, 1))
            return plat::noErr;
        flContrainteAngle = float(v);
        UTIL_EndModalDialog(d, 1);
    }
    return plat::noErr;
}

}  // namespace

void ANGLESTEP_DialogMain()
{
    HWND d = nullptr;
    // Leaves before CommonDialog_DialogBox(1), so that call and its closing counterpart stay
    // paired.
    if (!UTIL_GetDialogFromNIB("VRKNib_RotationStep", "RotStep", &d))
        return;
    CommonDialog_DialogBox(1);
    UTIL_MoveDialogWindowUnderMouse(d, GrabCRef(d, kAngle, 0));
    plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassTextInput, plat::kEventTextInputUnicode},
                               {plat::kEventClassMouse, plat::kEventMouseWheelMoved}},
                              stepHandler, d);
    InstallMyEditdEventHandler(d, 1);
    writeAngle(d, flContrainteAngle, 2);
    sbSpeed_Digit = -1;
    plat::SetKeyboardFocus(d, GrabCRef(d, kAngle, 0));
    ShowWindowWithFade(d);
    UTIL_RunModalDialog(d);
    // Taken down in the reverse sense of the setup: the edit handler and the item records go while
    // the window still exists, and the window is disposed of last.
    InstallMyEditdEventHandler(d, 0);
    HideWindowWithFade(d);
    DialogItems_Forget(d);
    plat::DisposeWindow(d);
    CommonDialog_DialogBox(0);
}
