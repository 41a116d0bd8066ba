// Camera navigation: the step commands that turn, tilt, roll and move the perspective camera around its target,
// and the zoom steps of the view.
#include <cmath>

#include "drawing/drawwin.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/editfield.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

float linearStep() { return iCurMoveMode == 1 ? flIncFast : flIncSlow; }
float angularStep() { return iCurMoveMode == 1 ? flIncFastAngle : flIncSlowAngle; }

// A zoom step of x: the factor raised to 1 for x up to 1, else to the smallest integer not below x.
int zoomStep(float factor, float x) {
    int k = x <= 1.0f ? 1 : int(std::ceil(x));
    Model_Zoom(float(std::pow(double(factor), k)), &rectDrawWin, 0, 0);
    return -1;
}

int changeDistance(POV* p, float delta) {
    float d = p->flDistance + delta;
    if (d <= 0.0f) {
        Sound(11);  // the camera cannot pass through its target
        return 1;
    }
    p->flDistance = d;
    Pov_Calcul(p, POVCALC_EYE);
    return 1;
}

void turn(POV* p, float* angle, float delta, int flags) {
    *angle = UTIL_Modulo360(*angle + delta);
    Pov_Calcul(p, flags);
}

// The view recomputation, the fit of the automatic scale and the redraw after a step.
void afterStep(int r, int redrawFlags) {
    if (r == -1) return;
    Model_Calcul(r | 4, &rectDrawWin);
    if (bAutoScale == 1) Model_FitAll();
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, redrawFlags);
}

}  // namespace

int Pov_Change(POV* p, int32_t command, float x) {
    if (!p) return 0;
    const float a = angularStep() * x, s = linearStep() * x;
    switch (command) {
        case 338: turn(p, &p->flAzimuth, -a, POVCALC_AZIMUTH | POVCALC_EYE); return 1;
        case 339: turn(p, &p->flElevation, -a, POVCALC_ELEVATION | POVCALC_EYE); return 1;
        case 340: turn(p, &p->flElevation, a, POVCALC_ELEVATION | POVCALC_EYE); return 1;
        case 341: turn(p, &p->flAzimuth, a, POVCALC_AZIMUTH | POVCALC_EYE); return 1;
        case 342: return changeDistance(p, s);
        case 343: return changeDistance(p, -s);
        case 344: turn(p, &p->flRoll, -a, POVCALC_ROLL); return 1;
        case 345: turn(p, &p->flRoll, a, POVCALC_ROLL); return 1;
        case 346: return zoomStep(flZoomFactorAV, x);
        case 347: return zoomStep(flZoomFactorAR, x);
        case -1: Pov_Calcul(p, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_EYE); return 17;
        default: return 0;
    }
}

void Pov_ChangeAndRedraw(POV* p, int32_t command, float x) { afterStep(Pov_Change(p, command, x), 14); }

void Pov_ChangeAndRedrawNoControlRefresh(POV* p, int32_t command, float x) {
    afterStep(Pov_Change(p, command, x), 30);
}

// ---- The zoom set-up dialog: the zoom-in factor and the reciprocal of the zoom-out factor, as expressions.

namespace {

struct ZoomSetup {
    HWND dialog;
    float* factors;
};

plat::OSStatus zoomSetupHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* st = static_cast<ZoomSetup*>(user);
    uint64_t ref = e.value<uint64_t>(plat::kParamControlRef);
    int item = GETDITEMFROMCONTROL(st->dialog, reinterpret_cast<ControlRef>(uintptr_t(ref)));
    if (item == 2) {
        UTIL_EndModalDialog(st->dialog, 2);
        return plat::noErr;
    }
    if (item != 1) return plat::eventNotHandledErr;
    double in = 0, out = 0;
    if (!Edit_GetFloat(st->dialog, 4, &in, 0, 1) || !Edit_GetFloat(st->dialog, 6, &out, 0, 1)) return plat::noErr;
    if (in <= 0 || out <= 0) {
        // A factor of 0 or below would zoom to nothing or to infinity: the dialog stays open.
        Sound(11);
        return plat::noErr;
    }
    st->factors[0] = float(in);
    st->factors[1] = float(1.0 / out);
    UTIL_EndModalDialog(st->dialog, 1);
    return plat::noErr;
}

}  // namespace

int Zoomsetup_DialogMain(float* factors) {
    HWND dialog = nullptr;
    if (!factors || !UTIL_GetDialogFromNIB("VRKNib_ZoomSetup", "ZoomSetup", &dialog)) return 2;
    ZoomSetup st{dialog, factors};
    Edit_SetFloat(dialog, 4, factors[0], 0, 8);
    Edit_SetFloat(dialog, 6, factors[1] != 0 ? 1.0f / factors[1] : 0.0f, 0, 8);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog),
                              {{plat::kEventClassControl, plat::kEventControlHit}}, zoomSetupHandler, &st);
    InstallMyEditdEventHandler(dialog, 1);
    if (hwndDraw) CenterDialog(dialog, hwndDraw);
    int result = UTIL_ShowModalDialog(dialog, true);
    UTIL_CloseModalDialog(dialog, true);
    return result == 1 ? 1 : 2;
}
