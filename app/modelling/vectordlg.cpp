#include "modelling/vectordlg.h"

#include <cmath>
#include <initializer_list>

#include "drawing/drawwin.h"
#include "platform/interface.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "windowing/window.h"

float flLineByAngle_Angle = 90.0f, flLineByAngle_Longueur = 1.0f, flLineByAngle_Altitude = 0.0f;

namespace {

// One dialog of the file: its fields (signature, value) and the check run on OK.
struct Fields {
    HWND dialog = nullptr;
    double values[3] = {};
    int count = 0;
    const uint32_t* signatures = nullptr;
    bool (*accept)(const Fields&) = nullptr;
    double context = 0;
};

plat::OSStatus handler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* f = static_cast<Fields*>(user);
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    if (sig == kSigCancel) {
        UTIL_EndModalDialog(f->dialog, 2);
    } else if (sig == kSigOK) {
        double v[3] = {};
        for (int i = 0; i < f->count; ++i)
            if (!Edit_GetFloat(GrabCRef(f->dialog, f->signatures[i], 0), -1, &v[i], 1, 1)) return plat::noErr;
        Fields read = *f;
        for (int i = 0; i < f->count; ++i) read.values[i] = v[i];
        if (f->accept && !f->accept(read)) return plat::noErr;
        for (int i = 0; i < f->count; ++i) f->values[i] = v[i];
        UTIL_EndModalDialog(f->dialog, 1);
    } else {
        return plat::eventNotHandledErr;
    }
    return plat::noErr;
}

int run(const char* name, Fields* f) {
    if (!UTIL_GetDialogFromNIB("VRKNib_VectorEdit", name, &f->dialog)) return 2;
    for (int i = 0; i < f->count; ++i)
        Edit_SetFloatCtrl(GrabCRef(f->dialog, f->signatures[i], 0), float(f->values[i]), 1, 4);
    if (ControlRef base = GrabCRef(f->dialog, plat::FourCC("Base"), 0)) Edit_SetFloatCtrl(base, float(f->context), 1, 4);
    plat::InstallEventHandler(plat::GetWindowEventTarget(f->dialog), {{plat::kEventClassControl, plat::kEventControlHit}},
                              handler, f);
    if (hwndDraw) CenterDialog(f->dialog, hwndDraw);
    const int result = UTIL_ShowModalDialog(f->dialog, true);
    UTIL_CloseModalDialog(f->dialog, true);
    return result == 1 ? 1 : 2;
}

bool positiveLength(const Fields& f) { return f.values[0] > 0; }

bool triangle(const Fields& f) {
    const double a = f.values[0], b = f.values[1], c = f.context;
    if (a > 0 && b > 0 && a + b >= c && std::fabs(a - b) <= c) return true;
    MessageBox(f.dialog, LS(452), LS(7), 33);
    return false;
}

}  // namespace

uint32_t VectorChangeLengthNumeric_DialogMain(double length, double* out) {
    static const uint32_t sig[] = {plat::FourCC("Long")};
    Fields f;
    f.values[0] = length, f.count = 1, f.signatures = sig, f.accept = positiveLength;
    if (run("VectorLength", &f) != 1) return kSigCancel;
    *out = f.values[0];
    return kSigOK;
}

int VectorContraint_DialogMain(float* angle, float* length, float* altitude) {
    static const uint32_t sig[] = {plat::FourCC("Angl"), plat::FourCC("Long"), plat::FourCC("Alti")};
    Fields f;
    f.values[0] = *angle, f.values[1] = *length, f.values[2] = *altitude, f.count = 3, f.signatures = sig;
    if (run("VectorAngle", &f) != 1) return 2;
    *angle = float(f.values[0]), *length = float(f.values[1]), *altitude = float(f.values[2]);
    return 1;
}

int Triangulation_DialogMain(double length, float* l1, float* l2) {
    static const uint32_t sig[] = {plat::FourCC("LenA"), plat::FourCC("LenB")};
    Fields f;
    f.values[0] = *l1, f.values[1] = *l2, f.count = 2, f.signatures = sig, f.accept = triangle, f.context = length;
    if (run("Triangle", &f) != 1) return 2;
    *l1 = float(f.values[0]), *l2 = float(f.values[1]);
    return 1;
}
