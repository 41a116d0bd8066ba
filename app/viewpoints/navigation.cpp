// Camera navigation: the step commands that turn, tilt, roll and move the perspective camera around its target,
// and the zoom steps of the view.
#include <cmath>

#include "drawing/drawwin.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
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
    if (bAutoScale == 1) {
        MODELRECT inset{int16_t(rectDrawWin.top + 50), int16_t(rectDrawWin.left + 50),
                        int16_t(rectDrawWin.bottom - 50), int16_t(rectDrawWin.right - 50)};
        Model_FitInWindow(&inset, 0);
    }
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
