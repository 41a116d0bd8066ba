/*
 * Holds the steps that the modelling dialogs share. DialogRun_Modal places, wires, runs and closes
 * a dialog, while the other functions serve its handler: finding the control of an event, the
 * field under the mouse, and stepping a field by the wheel.
 */
#include "modelling/dialogrun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "drawing/drawwin.h"
#include "modelling/numtransform.h"
#include "windowing/editfield.h"

ControlRef DialogRun_Control(const plat::Event& e)
{
    return reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
}

int DialogRun_Modal(HWND dialog, plat::HandlerProc handler, void* state, ControlRef focus, bool typing)
{
    if (hwndDraw)
        CenterDialog(dialog, hwndDraw);
    std::vector<plat::EventTypeSpec> events{{plat::kEventClassControl, plat::kEventControlHit}};
    if (typing)
        events.push_back({plat::kEventClassTextInput, plat::kEventTextInputUnicode});
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog), events, handler, state);
    if (focus)
        plat::SetKeyboardFocus(dialog, focus);
    const int result = UTIL_ShowModalDialog(dialog, true);
    UTIL_CloseModalDialog(dialog, true);
    // Any ending other than 1 counts as a cancel, so callers need to test one value only.
    return result == 1 ? 1 : 2;
}

ControlRef DialogRun_FieldAt(HWND, plat::PointF at, std::initializer_list<ControlRef> fields)
{
    for (ControlRef c : fields) {
        if (!c || !plat::IsControlEnabled(c))
            continue;
        const plat::Rect b = plat::GetControlBounds(c);
        // The right and bottom edges are excluded, so a point on the border of two touching fields
        // belongs to one of them.
        if (at.x >= b.left && at.x < b.right && at.y >= b.top && at.y < b.bottom)
            return c;
    }
    return nullptr;
}

bool DialogRun_WheelStep(HWND dialog, ControlRef field, int axis, int delta, int decimals, double lo, double hi)
{
    double value = 0;
    if (!field || !Edit_GetFloat(field, -1, &value, 0, 0))
        return false;
    // With sbSpeed_Digit at -1 and a delta of 2, a field at 5.0 goes to 4.8, or to 5.2 on axis 0.
    const int notches = axis == 0 ? -delta : delta;
    value = std::clamp(value - notches * std::pow(10.0, sbSpeed_Digit), lo, hi);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    Edit_SetTextCtl(field, text);
    UTIL_EditFielSelectDigit(dialog, field, sbSpeed_Digit);
    return true;
}
