/*
 * Runs the modal dialogs that ask for vector and polygon values. The first three fill their
 * fields, then share one routine that installs a handler keyed on control signatures and returns
 * its result; that handler writes to local copies, which reach the caller only after OK. The
 * dialogs for cutting, opening and polygon setup instead use handlers keyed on item numbers, which
 * store straight through the caller's pointers or into globals. In both groups a field that does
 * not evaluate keeps the dialog open.
 */
#include "modelling/vectordlg.h"

#include <cstdio>

#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "modelling/dialogrun.h"
#include "platform/interface.h"
#include "shell/globals.h"
#include "shell/variables.h"
#include "view/projection.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

// Describes one run for readOnOK: count consecutive items from firstItem are read into values,
// which point at locals of the calling function; base matters only when triangle is set.
struct Fields {
    HWND dialog;
    float* values[3];
    int firstItem, count;
    bool plainFirst;  // the first field is a plain number, the others lengths
    bool triangle;    // the two distances are checked against the base
    float base;
    bool disclosed = false;  // the numeric length's information pane is shown
};

constexpr int kInfoPaneHeight = 69;

// The numeric length's information pane follows its disclosure box: opened, its frame and the window grow at the
// bottom by the pane's height; closed, both shrink back.
void discloseInfo(Fields* f) {
    ControlRef box = GrabCRef(f->dialog, plat::FourCC("Info"), 0), frame = GrabCRef(f->dialog, plat::FourCC("Cadr"), 0);
    if (!box || !frame) return;
    const bool open = plat::GetControlValue(box) != 0;
    // Acts only when the box differs from the remembered state; otherwise a repeated event would
    // grow the window by another 69.
    if (open == f->disclosed) return;
    f->disclosed = open;
    const int by = open ? kInfoPaneHeight : -kInfoPaneHeight;
    plat::Rect r = plat::GetControlBounds(frame);
    r.bottom += by;
    plat::SetControlBounds(frame, r);
    const plat::Rect w = plat::GetWindowContentBounds(f->dialog);
    plat::SizeWindow(f->dialog, w.width(), w.height() + by);
}

// OK reads the fields as lengths, in order; a field that does not evaluate keeps the dialog open.
plat::OSStatus readOnOK(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* f = static_cast<Fields*>(user);
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == kSigCancel) {
        UTIL_EndModalDialog(f->dialog, 2);
    } else if (sig == plat::FourCC("Info")) {
        discloseInfo(f);
    } else if (sig == kSigOK) {
        for (int i = 0; i < f->count; ++i) {
            double d = 0;
            const uint8_t unit = (f->plainFirst && i == 0) ? 0 : 1;
            if (!Edit_GetFloat(f->dialog, f->firstItem + i, &d, unit, 1)) return plat::noErr;
            *f->values[i] = float(d);
        }
        if (f->triangle) {
            char text[200];
            if (Triangulation_Refusal(f->base, *f->values[0], *f->values[1], text, sizeof text)) {
                Sound(1);
                MessageBox(f->dialog, text, LS(7), 33);
                return plat::noErr;
            }
        }
        UTIL_EndModalDialog(f->dialog, 1);
    }
    return plat::noErr;
}

// Runs the dialog with its fields read on OK; the dialog's result (1 OK).
int run(Fields& f, ControlRef focus) {
    plat::InstallEventHandler(plat::GetWindowEventTarget(f.dialog),
                              {{plat::kEventClassControl, plat::kEventControlHit}}, readOnOK, &f);
    plat::SetKeyboardFocus(f.dialog, focus);
    if (hwndDraw) CenterDialog(f.dialog, hwndDraw);
    const int result = UTIL_ShowModalDialog(f.dialog, true);
    UTIL_CloseModalDialog(f.dialog, true);
    return result;
}

}  // namespace

// The values passed in are never shown: the fields start from the current angle, the current
// measure and a depth. They only fill the locals until OK has read all three, and a result other
// than 1 leaves the caller's values alone.
int VectorContraint_DialogMain(float* angle, float* length, float* altitude) {
    float a = *angle, l = *length, h = *altitude;
    Fields f{nullptr, {&a, &l, &h}, 6, 3, true, false, 0};
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_VectorContraint", "VectorContraint", &d)) return 2;
    f.dialog = d;
    Edit_SetFloat(d, 6, Variable_GetAngle(), 0, 8);
    Edit_SetFloat(d, 7, Variable_GetMesure(), 1, 8);
    float depth = 0;
    // The depth offered is the coordinate of clic[0] at right angles to the view plane: z for
    // plane 0, x for 1, y for 2, and 0 for any other.
    switch (Model_PlaneIndexOfView(iLastShow)) {
    case 0: depth = clic[0].z; break;
    case 1: depth = clic[0].x; break;
    case 2: depth = clic[0].y; break;
    default: break;
    }
    Edit_SetFloat(d, 8, depth, 1, 8);
    const int result = run(f, GETDITEM(d, 6));
    if (result != 1) return 2;
    *angle = a, *length = l, *altitude = h;
    return 1;
}

// Returns null when the three lengths form a real triangle, otherwise the caller's buffer with the
// reason. Flat triangles are refused too: with a base of 10, distances 4 and 6 fail because 10 <
// 10 is false, 4 and 15 fail because 15 >= 14, and 4 and 7 pass.
const char* Triangulation_Refusal(float base, float first, float second, char* text, int size) {
    char m[64];
    std::snprintf(m, sizeof m, "%s", FloatToString(base, 1, iNbDecimales));
    const char* what = LS(530);
    // Zero is tested first so it gets its own message. The comparison of the base with the sum is
    // negated so that a distance that is not a number is refused as well.
    if (first == 0) std::snprintf(text, size_t(size), "%s !\nL1 = 0", what);
    else if (second == 0) std::snprintf(text, size_t(size), "%s !\nL2 = 0", what);
    else if (!(base < first + second)) std::snprintf(text, size_t(size), "%s !\rL1 + L2 <= %s", what, m);
    else if (second >= base + first) std::snprintf(text, size_t(size), "%s !\rL2 >= %s + L1", what, m);
    else if (first >= base + second) std::snprintf(text, size_t(size), "%s !\rL1 >= %s + L2", what, m);
    else return nullptr;
    return text;
}

// The base is only displayed and never read back; both distances are returned together, and just
// when they form a triangle with it.
int Triangulation_DialogMain(float base, float* first, float* second) {
    float a = *first, b = *second;
    Fields f{nullptr, {&a, &b, nullptr}, 6, 2, false, true, base};
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Triangulation", "Triangulation", &d)) return 2;
    f.dialog = d;
    Edit_SetTextCtl(GrabCRef(d, plat::FourCC("Base"), 0), FloatToString(base, 1, iNbDecimales));
    Edit_SetFloat(d, 6, a, 1, 8);
    Edit_SetFloat(d, 7, b, 1, 8);
    const int result = run(f, GETDITEM(d, 6));
    if (result != 1) return 2;
    *first = a, *second = b;
    return 1;
}

// Unlike its neighbours this answers with control signatures, kSigOK or kSigCancel, and a dialog
// that cannot be loaded counts as cancelled.
uint32_t VectorChangeLengthNumeric_DialogMain(double present, double* newLength) {
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_NumericLength", "NumericLength", &d)) return kSigCancel;
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", present);
    Edit_SetTextCtl(GrabCRef(d, plat::FourCC("OLen"), 0), text);
    Edit_SetTextCtl(GrabCRef(d, plat::FourCC("NLen"), 0), text);
    float value = float(present);
    // The length field is found by signature but readOnOK reads by item number, so its number is
    // looked up here and the count is 1.
    Fields f{d, {&value, nullptr, nullptr}, GETDITEMFROMCONTROL(d, GrabCRef(d, plat::FourCC("NLen"), 0)), 1, false,
             false, 0};
    const int result = run(f, GrabCRef(d, plat::FourCC("NLen"), 0));
    if (result != 1) return kSigCancel;
    *newLength = value;
    return kSigOK;
}

namespace {

struct CutState {
    HWND d;
    int* parts;
    uint8_t* insert;
    int* type;
};

plat::OSStatus cutHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<CutState*>(user);
    HWND d = st->d;
    switch (GETDITEMFROMCONTROL(d, DialogRun_Control(e))) {
    case 1: {
        int n = 0;
        // A cut needs at least 2 parts, hence the lower limit.
        if (!Edit_GetInt(d, 5, &n, 2, 2147483647, 1)) return plat::noErr;
        *st->parts = n;
        *st->insert = Button_GetCheck(d, 6) == 1 ? 1 : 0;
        // Items 7 to 9 give types 0 to 2; item 10, or no choice at all, gives 3.
        const int chosen = GetCheckedRadioButton(d, 7, 4);
        *st->type = chosen >= 7 && chosen <= 9 ? chosen - 7 : 3;
        UTIL_EndModalDialog(d, 1);
        return plat::noErr;
    }
    case 2: UTIL_EndModalDialog(d, 2); return plat::noErr;
    case 7: case 8: case 9: case 10:
        CheckRadioButton(d, 7, 4, GETDITEMFROMCONTROL(d, DialogRun_Control(e)));
        return plat::noErr;
    default: return plat::eventNotHandledErr;
    }
}

struct OpenState {
    HWND d;
    uint8_t* centred;
    float *width, *distance;
};

plat::OSStatus openHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<OpenState*>(user);
    HWND d = st->d;
    const int item = GETDITEMFROMCONTROL(d, DialogRun_Control(e));
    if (item == 1) {
        double v = 0;
        if (!Edit_GetFloat(d, 4, &v, 1, 1)) return plat::noErr;
        *st->width = float(v);
        if (!Edit_GetFloat(d, 7, &v, 1, 1)) return plat::noErr;
        *st->distance = float(v);
        *st->centred = Button_GetCheck(d, 6) == 1 ? 1 : 0;
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    } else if (item == 5 || item == 6) {
        CheckRadioButton(d, 5, 2, item);
    } else {
        return plat::eventNotHandledErr;
    }
    return plat::noErr;
}

// Minimum and maximum for each mode in turn, in the same order as items 7 to 12. Mode 1 therefore
// uses entries 2 and 3 and items 9 and 10; the handler, the enabling and the loading loop all
// count on this.
float* const kPolygonRange[6] = {&flPolygonXMin, &flPolygonXMax, &flPolygonYMin,
                                 &flPolygonYMax, &flPolygonLMin, &flPolygonLMax};

// The modes only while the constraint is on; a mode's two fields only while it is chosen.
void polygonEnabling(HWND d) {
    const bool on = Button_GetCheck(d, 3) == 1;
    const int mode = GetCheckedRadioButton(d, 4, 3) - 4;
    for (int k = 0; k < 3; ++k) {
        Button_SetState(d, 4 + k, on);
        Button_SetState(d, 7 + 2 * k, on && mode == k);
        Button_SetState(d, 8 + 2 * k, on && mode == k);
    }
}

plat::OSStatus polygonHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    HWND d = static_cast<HWND>(user);
    const int item = GETDITEMFROMCONTROL(d, DialogRun_Control(e));
    if (item == 1) {
        const bool on = Button_GetCheck(d, 3) == 1;
        // Stays -1 when the constraint is off or no mode is chosen. Only the chosen mode's pair is
        // read, so the other ranges keep their values.
        int mode = -1;
        if (on) {
            const int chosen = GetCheckedRadioButton(d, 4, 3);
            if (chosen >= 4 && chosen <= 6) {
                mode = chosen - 4;
                double lo = 0, hi = 0;
                if (!Edit_GetFloat(d, 7 + 2 * mode, &lo, 1, 1)) return plat::noErr;
                *kPolygonRange[2 * mode] = float(lo);
                if (!Edit_GetFloat(d, 8 + 2 * mode, &hi, 1, 1)) return plat::noErr;
                *kPolygonRange[2 * mode + 1] = float(hi);
            }
        }
        bPolygonAuto = on ? 1 : 0;
        iPolygonMode = mode;
        UTIL_EndModalDialog(d, 1);
    } else if (item == 2) {
        UTIL_EndModalDialog(d, 2);
    } else if (item >= 3 && item <= 6) {
        if (item >= 4) CheckRadioButton(d, 4, 3, item);
        polygonEnabling(d);
    } else {
        return plat::eventNotHandledErr;
    }
    return plat::noErr;
}

}  // namespace

uint8_t bPolygonAuto = 0;
float flPolygonXMin = 0, flPolygonXMax = 0, flPolygonYMin = 0, flPolygonYMax = 0, flPolygonLMin = 0, flPolygonLMax = 0;

int VectorCut_DialogMain(int* parts, uint8_t* insert, int* type) {
    HWND d = nullptr;
    if (!parts || !insert || !type || !UTIL_GetDialogFromNIB("VRKNib_VectorCut", "VectorCut", &d)) return 2;
    Edit_SetInt(d, 5, *parts);
    Button_SetCheck(d, 6, *insert ? 1 : 0);
    if (*type >= 0 && *type <= 3) CheckRadioButton(d, 7, 4, 7 + *type);
    CutState st{d, parts, insert, type};
    return DialogRun_Modal(d, cutHandler, &st, GETDITEM(d, 5), false);
}

int VectorOpen_DialogMain(uint8_t* centred, float* width, float* distance) {
    HWND d = nullptr;
    if (!centred || !width || !distance || !UTIL_GetDialogFromNIB("VRKNib_VectorOpen", "VectorOpen", &d)) return 2;
    Edit_SetFloat(d, 4, *width, 1, 8);
    Edit_SetFloat(d, 7, *distance, 1, 8);
    CheckRadioButton(d, 5, 2, *centred ? 6 : 5);
    OpenState st{d, centred, width, distance};
    return DialogRun_Modal(d, openHandler, &st, GETDITEM(d, 4), false);
}

// Returns 0 after OK and Cancel alike; the outcome is visible only in the polygon globals. The
// handler needs no state beyond the window, so the window itself is passed to it.
int PolygonSetup_DialogMain() {
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_PolygonSetup", "PolygonSetup", &d)) return 0;
    Button_SetCheck(d, 3, bPolygonAuto ? 1 : 0);
    if (iPolygonMode >= 0 && iPolygonMode <= 2) CheckRadioButton(d, 4, 3, 4 + iPolygonMode);
    for (int k = 0; k < 6; ++k) Edit_SetFloat(d, 7 + k, *kPolygonRange[k], 1, 8);
    polygonEnabling(d);
    DialogRun_Modal(d, polygonHandler, d, nullptr, false);
    return 0;
}
