/*
 * Asks for a number of copies and one or two offsets, each shown as three components and a length.
 * DupMulti_DialogMain fills the fields from the caller's values, runs the dialog and copies the
 * results back only after OK. While it runs, handler receives clicks and typing, and follow keeps
 * each length and its components in step. They share one State on the stack of
 * DupMulti_DialogMain, whose writing flag tells the dialog's own writes from the user's.
 */
#include "modelling/dupmulti.h"

#include <cmath>
#include <cstdio>

#include "drawing/drawwin.h"
#include "shell/variables.h"
#include "view/seltransform.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

namespace {

// The offsets here are working copies: the caller's variables are untouched until the dialog has
// closed with OK.
struct State {
    HWND dialog;
    int count;
    float first[3], second[3];
    uint8_t alternate;
    float measure;  // the measured distance when the dialog opened
    bool writing;   // the dialog is writing into its own fields
};

constexpr uint32_t kLength[2] = {plat::FourCC("Len1"), plat::FourCC("Len2")};
constexpr uint32_t kOffset[2] = {plat::FourCC("Off1"), plat::FourCC("Off2")};

// The three fields of an offset share one signature and have the ids 1, 2 and 3 for X, Y and Z.
// The length field has id 0.
ControlRef offsetField(HWND d, int group, int axis) { return GrabCRef(d, kOffset[group], axis + 1); }

void secondGroup(HWND d, bool on)
{
    Control_SetState(GrabCRef(d, kLength[1], 0), on);
    for (int k = 0; k < 3; ++k)
        Control_SetState(offsetField(d, 1, k), on);
}

// A length typed: the measured direction at that length; an offset typed: its length.
void follow(State* st, ControlRef edited)
{
    HWND d = st->dialog;
    for (int group = 0; group < 2; ++group) {
        if (edited == GrabCRef(d, kLength[group], 0)) {
            double length = 0;
            // Without a measured distance there is no direction to follow, and the division below
            // would be by zero. Text that is not a number leaves the components as they are.
            if (st->measure == 0 || !Edit_GetFloat(edited, -1, &length, 1, 0))
                return;
            // Dividing by the measured distance gives a unit direction. With (3, 0, 4) measured,
            // whose length is 5, typing 10 gives the offset (6, 0, 8).
            const float m[3] = {flMesureX, flMesureY, flMesureZ};
            // While this is set the handler ignores typing events, so filling the components
            // cannot set off a new length calculation, and so on in a circle.
            st->writing = true;
            for (int k = 0; k < 3; ++k)
                Edit_SetFloatCtrl(offsetField(d, group, k), float(m[k] / st->measure * length), 1, 8);
            st->writing = false;
            return;
        }
        for (int k = 0; k < 3; ++k)
            if (edited == offsetField(d, group, k)) {
                // All three components are needed for the length: 2, 3 and 6 give 7. If one cannot
                // be read, the old length stays.
                double v[3];
                for (int i = 0; i < 3; ++i)
                    if (!Edit_GetFloat(offsetField(d, group, i), -1, &v[i], 1, 0))
                        return;
                st->writing = true;
                Edit_SetFloatCtrl(GrabCRef(d, kLength[group], 0),
                                  float(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])), 1, 8);
                st->writing = false;
                return;
            }
    }
}

plat::OSStatus handler(plat::HandlerCall*, plat::Event& e, void* user)
{
    auto* st = static_cast<State*>(user);
    ControlRef control = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    if (e.eventClass() == plat::kEventClassTextInput) {
        if (!st->writing)
            follow(st, control);
        // Reporting the event as not handled lets the field's normal processing of the typing go
        // on.
        return plat::eventNotHandledErr;
    }
    uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == kSigCancel) {
        UTIL_EndModalDialog(st->dialog, 2);
    } else if (sig == plat::FourCC("Altr")) {
        secondGroup(st->dialog, Button_GetCheckCtl(control) == 1);
    } else if (sig == plat::FourCC("Cp12")) {
        // The first offset copied into the second, which is then used.
        double length = 0;
        // An empty, unreadable or zero first length copies nothing and leaves the second offset as
        // it was.
        if (!Edit_GetFloat(GrabCRef(st->dialog, kLength[0], 0), -1, &length, 1, 0) || length == 0)
            return plat::noErr;
        char text[kFieldBufferSize];
        // The text itself is copied, not a number read from it, so the second group shows exactly
        // what was typed in the first.
        Edit_GetTextCtl(GrabCRef(st->dialog, kLength[0], 0), text);
        Edit_SetTextCtl(GrabCRef(st->dialog, kLength[1], 0), text);
        for (int k = 0; k < 3; ++k) {
            Edit_GetTextCtl(offsetField(st->dialog, 0, k), text);
            Edit_SetTextCtl(offsetField(st->dialog, 1, k), text);
        }
        Button_SetCheckCtl(GrabCRef(st->dialog, plat::FourCC("Altr"), 0), 1);
        secondGroup(st->dialog, true);
    } else if (sig == kSigOK) {
        int count = 0;
        if (!Edit_GetIntCtrl(st->dialog, GrabCRef(st->dialog, plat::FourCC("NbCp"), 0), &count, 1, 10000, 1))
            return plat::noErr;
        const bool alternate = Button_GetCheckCtl(GrabCRef(st->dialog, plat::FourCC("Altr"), 0)) == 1;
        // The second half starts from the stored offset. When the second offset is off its fields
        // are not read, and the former values go back to the caller unchanged.
        float v[6] = {0, 0, 0, st->second[0], st->second[1], st->second[2]};
        for (int k = 0; k < (alternate ? 6 : 3); ++k) {
            double d = 0;
            // k / 3 is the group and k % 3 the axis, so k = 4 is Y of the second offset. A refused
            // field returns with the dialog still open and State unchanged.
            if (!Edit_GetFloat(offsetField(st->dialog, k / 3, k % 3), -1, &d, 1, 1))
                return plat::noErr;
            v[k] = float(d);
        }
        st->count = count;
        for (int k = 0; k < 3; ++k) {
            st->first[k] = v[k];
            st->second[k] = v[3 + k];
        }
        st->alternate = alternate ? 1 : 0;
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
    // writing starts as true, so the filling of the fields below does not count as typing. It is
    // cleared once they all hold their values.
    State st{dialog, *count, {*x1, *y1, *z1}, {*x2, *y2, *z2}, *alternate, Variable_GetMesure(), true};
    // The number of copies starts at 1 each time, whatever count the caller passes in.
    Edit_SetTextCtl(GrabCRef(dialog, plat::FourCC("NbCp"), 0), "1");
    for (int k = 0; k < 3; ++k) {
        Edit_SetFloatCtrl(offsetField(dialog, 0, k), st.first[k], 1, 8);
        Edit_SetFloatCtrl(offsetField(dialog, 1, k), st.second[k], 1, 8);
    }
    for (int group = 0; group < 2; ++group) {
        const float* v = group == 0 ? st.first : st.second;
        Edit_SetFloatCtrl(GrabCRef(dialog, kLength[group], 0),
                          float(std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2])), 1, 8);
        // A typed length needs the measured direction, so without a measure the field is disabled
        // and only shows the length of the offset.
        if (st.measure == 0)
            Control_SetState(GrabCRef(dialog, kLength[group], 0), false);
    }
    Button_SetCheckCtl(GrabCRef(dialog, plat::FourCC("Altr"), 0), *alternate ? 1 : 0);
    if (!*alternate)
        secondGroup(dialog, false);
    if (st.measure == 0)
        Control_SetState(GrabCRef(dialog, kLength[1], 0), false);
    st.writing = false;
    if (hwndDraw)
        CenterDialog(dialog, hwndDraw);
    // This call and the InstallMyEditdEventHandler call after it are each undone with 0 once the
    // modal run is over, so no return may be put between them.
    CommonDialog_DialogBox(1);
    InstallMyEditdEventHandler(dialog, 1);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassTextInput, plat::kEventTextInputUnicode}},
                              handler, &st);
    if (st.measure != 0)
        plat::SetKeyboardFocus(dialog, GrabCRef(dialog, kLength[0], 0));
    ShowWindowWithFade(dialog);
    int result = UTIL_RunModalDialog(dialog);
    InstallMyEditdEventHandler(dialog, 0);
    // The dialog's items are forgotten while the window still exists, before it is disposed of.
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
