/*
 * Runs the settings window of the 3D view: it fills the controls from tvScene and the current
 * point of view, and writes what the user changes back into these two. Tavrel_SetupDialogMain
 * opens the window, keeps a copy of both records for cancelling and installs windowEvents, which
 * passes hits to Tavrel_OnCommand and wheel steps to Tavrel_OnWheelMove. A command changes the
 * records and picks an Ending, which finish turns into a redraw or a rebuild of the engine scene.
 * Direction controls and colour swatches have mouse procedures of their own. While code writes to
 * controls gFilling is true, so that the resulting events are not taken for user input.
 */
#include "display/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "display/capture.h"
#include "documents/filestate.h"
#include "model/heap.h"
#include "model/layer.h"
#include "display/lights/sources2.h"
#include "display/scene.h"
#include "display/sunstudy/sunbar.h"
#include "drawing/drawwin.h"
#include "interactive/viewtools.h"
#include "managers/objectdbtab.h"
#include "model/xmath.h"
#include "panels/palette.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "panels/grid.h"
#include "view/planes.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/window.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/editfield.h"
#include "windowing/fold.h"
#include "platform/frames.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "platform/controlstyle.h"
#include "modelling/altitude.h"
#include "shell/help.h"
#include "view/extrema.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/toolbar.h"

HWND hWndTavrelDialog = nullptr;
// Survives the closing of the window, so the next opening starts on the tab last used.
int16_t lastTabIndex = 4;
int32_t iTavrelIncValue = 1;
CGRect rTavrelPilotSize;

namespace {

// The array reference accepts exactly four characters and the terminator, so a literal of another
// length does not compile.
constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }
// The record as it was at opening. "Esca" copies it back, and close drops it.
std::unique_ptr<TvScene> ptvSceneMemo;
// The point of view as it was at opening: the window edits its lights, pencil and camera too, and Cancel puts
// them back with the record.
std::unique_ptr<POV> pPovMemo;
// True while code sets control values: windowEvents then swallows control hits and typed text. It
// is a flag and not a counter, so a helper that clears it, such as setClipPlane, also ends the
// guard of its caller. Call such helpers outside a guarded stretch.
bool gFilling = false;
// The indicator under the mouse in "Lumi", found while the mouse moves with no drag going on, and
// 0 when there is none. The next press drags that one.
int iWhichLight = 0;
plat::PointF tipOf[6];  // indicator tips of "Lumi" (1 to 4 the lights, 5 the camera), control coordinates

// Null when the window is closed or has no such control. The small helpers below test for it, so a
// missing control is skipped and value reports 0.
ControlRef Ctl(uint32_t sig, int id = 0) { return hWndTavrelDialog ? GrabCRef(hWndTavrelDialog, sig, id) : nullptr; }
void setValue(uint32_t sig, int id, int v) {
    if (ControlRef c = Ctl(sig, id)) plat::SetControlValue(c, v);
}
int value(uint32_t sig, int id = 0) {
    ControlRef c = Ctl(sig, id);
    return c ? plat::GetControlValue(c) : 0;
}
void setText(uint32_t sig, int id, const std::string& t) {
    if (ControlRef c = Ctl(sig, id)) plat::SetControlText(c, t);
}
std::string number(double v, int decimals = 3) {
    char t[64];
    std::snprintf(t, sizeof t, "%.*f", decimals, v);
    Math_Adjust999(t, 2);
    return t;
}
void enable(uint32_t sig, int id, bool on) {
    if (ControlRef c = Ctl(sig, id)) plat::EnableControl(c, on);
}
// bit may hold several bits at once; the "ColT" command clears the two bits of the edge colour
// mode this way.
void setBit(uint32_t& word, uint32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

// ---- Colour swatches: "Colr" n shows a float colour of the record or the point of view.

float* swatchColour(TvScene* s, int n) {
    switch (n) {
        case 1: case 2: case 3: case 4: return s->lightColours[n - 1];
        case 5: return s->lights[0].ambientRGB;
        case 6: return s->sunColour;
        case 7: return s->haloColour;
        case 8: return s->horizonColour;
        case 9: return s->zenithColour;
        case 10: return s->groundHorizonColour;
        case 11: return s->groundColour;
        case 12: return s->floorColour;
        case 13: return s->uniformColour;
        case 14: return s->backgroundColour;
        case 20: return s->sectionColour;
        default: return nullptr;
    }
}
const int kSwatches[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21};

RGBColor swatchRGB(TvScene* s, int n) {
    if (n == 21) {
        if (!pCurPov) return RGBColor{0, 0, 0};
        return RGBColor{pCurPov->edgeColor[0], pCurPov->edgeColor[1], pCurPov->edgeColor[2]};
    }
    const float* f = swatchColour(s, n);
    // The clamp comes first because a value outside 0 to 1 would not fit 16 bits after scaling.
    // 0.5 gives 32767, the fraction being cut off.
    auto c16 = [](float v) { return uint16_t(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
    return f ? RGBColor{c16(f[0]), c16(f[1]), c16(f[2])} : RGBColor{0, 0, 0};
}

// The control carries both the exact colour and the nearest palette index as properties, and the
// repaint is requested after both are stored.
void showSwatch(TvScene* s, int n) {
    ControlRef c = Ctl(FC("Colr"), n);
    if (!c) return;
    const RGBColor rgb = swatchRGB(s, n);
    const int32_t index = Palette_GetNearestPaletteIndex(hPalette, &rgb);
    plat::SetControlProperty(c, kXWKR, kPropColour, &rgb, sizeof rgb);
    plat::SetControlProperty(c, kXWKR, kPropColourIndex, &index, sizeof index);
    plat::InvalidateControl(c);
}

// The actor of a swatch takes its colour.
void Tavrel_SetActorColor(TvScene* s, int n, const RGBColor& rgb) {
    if (n == 21) {
        if (!pCurPov) return;
        pCurPov->edgeColor[0] = rgb.red;
        pCurPov->edgeColor[1] = rgb.green;
        pCurPov->edgeColor[2] = rgb.blue;
        Sources2_UpdateFromExternalCommand(0x400);
        return;
    }
    float* f = swatchColour(s, n);
    if (!f) return;
    f[0] = rgb.red / 65535.0f;
    f[1] = rgb.green / 65535.0f;
    f[2] = rgb.blue / 65535.0f;
    // Light colours are held twice, in lightColours for the window and in lights for the engine's
    // light sources. Both must change together; fillAll copies them in the same direction.
    if (n >= 1 && n <= 4) std::copy(f, f + 3, s->lights[n - 1].rgb);
    if (n == 14) s->skyOn = s->groundOn = 0;  // a plain background shows without sky and ground
    // In X-ray mode a new colour also needs the scene built again, not just drawn again.
    if (s->displayFlags & TVF_XRAY) s->built = 0;
}


void swatchMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF p, uint32_t button, uint32_t modifiers, void*) {
    if (kind != plat::PaneMouse::Down || !plat::IsControlEnabled(c)) return;
    UTIL_ColorControlClick(c, p.x, p.y, button, modifiers);
    RGBColor rgb;
    // No colour to read means that nothing was chosen, and the record stays as it is.
    if (!UTIL_GetColorControl(c, &rgb, nullptr)) return;
    Tavrel_SetActorColor(&tvScene, plat::GetControlId(c), rgb);
    // The background swatch has just switched sky and ground off in the record, so their two
    // controls are brought in line, under the guard because the record is already right.
    if (plat::GetControlId(c) == 14) {
        gFilling = true;
        setValue(FC("Skyd"), 0, 0);
        setValue(FC("Grou"), 0, 0);
        gFilling = false;
    }
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    tvScene.cutPlaneShown = 0;
}

// ---- Direction controls.

void lightDirection(const POV& pov, int k, float d[3]) {
    double a, e;
    if (k == 0) {
        const bool fractional = pov.dwFlags & POV_SUNFLOAT;
        a = fractional ? pov.flSunAzimuth : double(int(pov.flSunAzimuth));
        e = fractional ? pov.flSunElevation : double(int(pov.flSunElevation));
    } else {
        a = pov.iLightAzimuth[k - 1];
        e = pov.iLightElevation[k - 1];
    }
    a *= M_PI / 180;
    e *= M_PI / 180;
    d[0] = float(std::cos(e) * std::cos(a));
    d[1] = float(-std::cos(e) * std::sin(a));
    d[2] = float(-std::sin(e));
}

void cameraDirection(float d[3]) {
    // Without a point of view d keeps what the caller put there; loadCameraDirection starts with
    // (0, 0, 1) for that reason. The vector runs from target to eye and is not of unit length,
    // which drawIndicator makes good.
    if (!pCurPov) return;
    d[0] = pCurPov->flEyeX - pCurPov->flTargetX;
    d[1] = pCurPov->flEyeY - pCurPov->flTargetY;
    d[2] = pCurPov->flEyeZ - pCurPov->flTargetZ;
}

void setNormal(uint32_t sig, uint32_t tag, const float d[3]) {
    if (ControlRef c = Ctl(sig)) {
        // The 12 bytes are three floats. paintDirection reads them back under the same tag, so the
        // tag decides which indicator moves.
        plat::SetControlProperty(c, kXWKR, tag, d, 12);
        plat::InvalidateControl(c);
    }
}

void loadLightDirections() {
    if (!pCurPov) return;
    static const uint32_t tags[4] = {FC("NRM1"), FC("NRM2"), FC("NRM3"), FC("NRM4")};
    for (int k = 0; k < 4; ++k) {
        float d[3];
        lightDirection(*pCurPov, k, d);
        setNormal(FC("Lumi"), tags[k], d);
    }
}

void loadCameraDirection() {
    float d[3] = {0, 0, 1};
    cameraDirection(d);
    setNormal(FC("Pano"), FC("NORM"), d);
    setNormal(FC("Lumi"), FC("NRMC"), d);
}

// Draws one direction as seen from the front. A vector that points away from the viewer gets a
// dashed line. The tip is stored in control coordinates, where directionMouse looks for it. With r
// = 50 the vector (3, 0, 4) is first scaled to (0.6, 0, 0.8), and its tip lies 30 to the right of
// the centre.
void drawIndicator(plat::Context* ctx, const float dIn[3], double r, double cx, double cy, plat::Colour colour,
                   double width, plat::PointF* tip) {
    float d[3] = {dIn[0], dIn[1], dIn[2]};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len > 0) for (float& v : d) v /= len;
    // y is negated because control coordinates grow downwards.
    const int tx = int(d[0] * r), ty = int(-d[1] * r);
    plat::SetStrokeColour(ctx, colour);
    if (d[2] < 0) plat::SetLineDash(ctx, {5, 5});
    plat::SetLineWidth(ctx, width);
    plat::StrokeLine(ctx, cx, cy, cx + tx, cy + ty);
    // Dashes are switched off again before the knob is outlined and before the next indicator uses
    // the same context.
    plat::SetLineDash(ctx, {});
    plat::SetLineWidth(ctx, 0.5);
    plat::SetFillColour(ctx, plat::Colour{0.878431, 0.878431, 0.878431, 1});
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::BeginPath(ctx);
    plat::AddEllipse(ctx, plat::RectF{cx + tx - 3, cy + ty - 3, cx + tx + 3, cy + ty + 3});
    plat::FillAndStrokePath(ctx);
    if (tip) *tip = plat::PointF{cx + tx, cy + ty};
}

void paintDirection(plat::Control* c, plat::Context* ctx, void*) {
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    // mapPoint computes the same radius, half the shorter side less 6. The two must stay equal, or
    // an indicator would not sit under the mouse that drags it. A control of 120 by 100 gives 44.
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 6;
    const bool sphere = plat::GetControlSignature(c) == FC("Sphr");
    const double grey = sphere ? 0.82745 : 0.87843;
    plat::SetFillColour(ctx, plat::Colour{grey, grey, grey, 1});
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::SetLineWidth(ctx, 1);
    plat::BeginPath(ctx);
    plat::AddEllipse(ctx, plat::RectF{cx - r - 3, cy - r - 3, cx + r + 3, cy + r + 3});
    plat::FillAndStrokePath(ctx);
    plat::SetStrokeColour(ctx, plat::Colour{0.8, 0.8, 0.8, 1});
    // The seven rings lie at equal steps; the outermost reaches 0.99 of the radius.
    for (int k = 1; k <= 7; ++k) {
        const double rr = r * 0.1414213 * k;
        plat::BeginPath(ctx);
        plat::AddEllipse(ctx, plat::RectF{cx - rr, cy - rr, cx + rr, cy + rr});
        plat::StrokePath(ctx);
    }
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    for (int k = 0; k < 36; ++k) {
        // A mark each 10 degrees; k = 0, 9, 18 and 27, the four quarter directions, get the longer
        // one.
        const double a = k * 10 * M_PI / 180, from = (k % 9 == 0) ? 0.9 * r : 0.975 * r;
        plat::StrokeLine(ctx, cx + from * std::cos(a), cy - from * std::sin(a), cx + (r + 2) * std::cos(a),
                         cy - (r + 2) * std::sin(a));
    }
    float d[3];
    // A control with the "NORM" property shows a single direction and is done. "Lumi" is given the
    // tags of the lights and the camera instead and goes on to draw up to five indicators.
    if (plat::GetControlProperty(c, kXWKR, FC("NORM"), d, 12)) {
        drawIndicator(ctx, d, r, cx, cy, plat::Colour{1, 0, 0, 1}, 2, nullptr);
        return;
    }
    static const uint32_t tags[4] = {FC("NRM1"), FC("NRM2"), FC("NRM3"), FC("NRM4")};
    static const double widths[4] = {0.5, 1.25, 2.0, 2.75};
    for (int k = 0; k < 4; ++k) {
        if (!plat::GetControlProperty(c, kXWKR, tags[k], d, 12)) continue;
        const float* rgb = tvScene.lightColours[k];
        // The light's colour is dimmed by its intensity, where 32767 is full: 16384 shows at about
        // half brightness. The line width grows with the light's number, which tells them apart
        // when the colours are equal.
        const double f = pCurPov ? pCurPov->iLightIntensity[k] / 32767.0 : 1.0;
        drawIndicator(ctx, d, r, cx, cy, plat::Colour{rgb[0] * f, rgb[1] * f, rgb[2] * f, 1}, widths[k], &tipOf[k + 1]);
    }
    if (plat::GetControlProperty(c, kXWKR, FC("NRMC"), d, 12))
        drawIndicator(ctx, d, r, cx, cy, plat::Colour{1, 0, 0, 1}, 0.5, &tipOf[5]);
}

// The trackball point of a mouse position in a direction control, with the constraint keys.
void mapPoint(plat::Control* c, plat::PointF p, float out[3]) {
    const plat::Rect b = plat::GetControlBounds(c);
    const double w = b.right - b.left, h = b.bottom - b.top;
    const double r = std::min(w, h) / 2 - 6;
    // Point takes the vertical coordinate first.
    Point pt{int16_t(p.y), int16_t(p.x)}, centre{int16_t(h / 2), int16_t(w / 2)};
    PointOnUnitSphere(pt, centre, float(r), out);
}

// Adapts the mouse's point p to the keys held. q and k are the last point reached without Command
// or Control and its distance from the axis, so the constraints refer to where free movement
// stopped. With q = (0.6, 0, 0.8), k = 0.6 and p = (0, 0.3, 0.95), Command gives (0, 0.6, 0.8), a
// turn about the axis, and Control gives (0.3, 0, 0.95), a change of height alone.
void applyConstraints(plat::Control* c, uint32_t modifiers, float p[3], float q[3], float* k) {
    // Option picks the far side of the ball. The clip normal is reversed as a whole; for lights
    // and camera z alone changes sign, so the point stays under the mouse.
    if (modifiers & plat::kModOption) {
        if (plat::GetControlSignature(c) == FC("Sphr")) for (int i = 0; i < 3; ++i) p[i] = -p[i];
        else p[2] = -p[2];
    }
    const float hp = std::sqrt(p[0] * p[0] + p[1] * p[1]);
    if (modifiers & plat::kModCmd) {
        // At the very centre hp is 0 and there is no direction to scale, so p keeps its x and y.
        if (hp > 0) p[0] *= *k / hp, p[1] *= *k / hp;
        p[2] = q[2];
    } else if (modifiers & plat::kModControl) {
        const float f = *k > 0 ? hp / *k : 0;
        p[0] = q[0] * f;
        p[1] = q[1] * f;
    } else {
        std::copy(p, p + 3, q);
        *k = hp;
    }
}

// The angles of a direction, in degrees (NaN: azimuth 0, elevation -90).
void anglesOf(const float p[3], bool leftOfCentre, double* az, double* el) {
    *az = (std::atan(-p[1] / p[0]) - (leftOfCentre ? M_PI : 0)) * 180 / M_PI;
    *el = std::atan(-p[2] / std::sqrt(std::max(0.0f, 1 - p[2] * p[2]))) * 180 / M_PI;
    // At the centre x and y are both 0, and 0 / 0 gives NaN. Elsewhere atan covers -90 to 90
    // degrees and the half turn taken off for the left side supplies the rest: p = (-1, 0, 0)
    // gives -180.
    if (std::isnan(*az)) *az = 0;
    if (std::isnan(*el)) *el = -90;
}

// State of the drag in progress, shared by the direction controls: which indicator moves, and the
// reference point q with its distance k that applyConstraints uses.
struct Drag {
    bool active = false;
    int which = 0;  // "Lumi": 1 to 4 a light, 5 the camera
    float q[3] = {0, 0, 1};
    float k = 0;
} gDrag;

void storeLight(int light, const float p[3], bool left) {
    if (!pCurPov) return;
    double az, el;
    anglesOf(p, left, &az, &el);
    // The sun keeps its fractions and sets POV_SUNFLOAT, without which lightDirection would cut
    // them off again. Lights 2 to 4 are stored in whole degrees at index light - 2.
    if (light <= 1) {
        pCurPov->flSunAzimuth = float(az);
        pCurPov->flSunElevation = float(el);
        pCurPov->dwFlags |= POV_SUNFLOAT;
    } else {
        pCurPov->iLightAzimuth[light - 2] = int32_t(az);
        pCurPov->iLightElevation[light - 2] = int32_t(el);
    }
}

// Swings the eye around the target: the target and flDistance stay, and p gives the direction from
// target to eye. The values that depend on the eye are worked out again before the view changes.
void moveCamera(const float p[3]) {
    if (!pCurPov) return;
    POV& pov = *pCurPov;
    pov.flEyeX = pov.flTargetX + p[0] * pov.flDistance;
    pov.flEyeY = pov.flTargetY + p[1] * pov.flDistance;
    pov.flEyeZ = pov.flTargetZ + p[2] * pov.flDistance;
    Pov_Calcul(&pov, POVCALC_FROMEYE);
    // Coming from a view other than 4, iLastShow is first set from iLastLastShow, where 0, 1 and 2
    // become 1, 2 and 3. This has to happen before the switch to view 4.
    if (iLastShow != 4) {
        iLastShow = iLastLastShow == 0 ? 1 : iLastLastShow == 1 ? 2 : 3;
    }
    Model_SetView(4);
}

// Handles one mouse position of a drag. The first one sets the reference for the constraint keys
// and is used as it is; later ones go through applyConstraints. The result then goes to a light,
// to the clip normal or to the camera, according to the control and the indicator that was picked.
void directionStep(plat::Control* c, plat::PointF where, uint32_t modifiers, bool first) {
    float p[3];
    mapPoint(c, where, p);
    const uint32_t sig = plat::GetControlSignature(c);
    if (first) {
        std::copy(p, p + 3, gDrag.q);
        gDrag.k = std::sqrt(p[0] * p[0] + p[1] * p[1]);
    } else {
        applyConstraints(c, modifiers, p, gDrag.q, &gDrag.k);
    }
    const plat::Rect b = plat::GetControlBounds(c);
    const bool left = where.x < (b.right - b.left) / 2.0;
    if (sig == FC("Lumi") && gDrag.which != 5) {
        static const uint32_t tags[4] = {FC("NRM1"), FC("NRM2"), FC("NRM3"), FC("NRM4")};
        // A press in "Lumi" that hit no indicator has which = 0 and moves light 1, the sun.
        const int light = std::max(gDrag.which, 1);
        plat::SetControlProperty(c, kXWKR, tags[light - 1], p, 12);
        plat::InvalidateControl(c);
        storeLight(light, p, left);
        Sources2_ShadeModel(1);
        Sources2_UpdateFromExternalCommand(2);
    } else if (sig == FC("Sphr")) {
        // Brings the point to unit length before it is stored as the clip normal, which other code
        // multiplies by distances.
        const float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (n > 0) for (float& v : p) v /= n;
        plat::SetControlProperty(c, kXWKR, FC("NORM"), p, 12);
        plat::InvalidateControl(c);
        std::copy(p, p + 3, tvScene.clipNormal);
        setText(FC("NorX"), 0, number(p[0]));
        setText(FC("NorY"), 0, number(p[1]));
        setText(FC("NorZ"), 0, number(p[2]));
        tvScene.cutPlaneShown = 1;
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    } else {
        // The camera is shown in two controls, so both get the new direction whichever of them is
        // being dragged.
        setNormal(FC("Pano"), FC("NORM"), p);
        setNormal(FC("Lumi"), FC("NRMC"), p);
        moveCamera(p);
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
        // With the headlight on, the light indicators are loaded again after the camera has moved.
        if (tvScene.displayFlags & TVF_HEADLIGHT) Tavrel_UpdateFromExternalCommand(2);
    }
}

// Mouse procedure of the three direction controls. A press starts the drag and raises
// iInhibitCompositing, and the end of the drag lowers it again. The end is noticed at the next
// move that finds the button up, so the two sides of the counter meet there.
void directionMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF where, uint32_t, uint32_t modifiers, void*) {
    const bool lumi = plat::GetControlSignature(c) == FC("Lumi");
    if (kind == plat::PaneMouse::Down) {
        gDrag.active = true;
        gDrag.which = lumi ? iWhichLight : 0;
        ++iInhibitCompositing;
        directionStep(c, where, modifiers, true);
        return;
    }
    if (kind != plat::PaneMouse::Moved) return;
    if (gDrag.active) {
        if (!plat::MouseButtonDown()) {
            gDrag.active = false;
            if (iInhibitCompositing > 0) --iInhibitCompositing;
            tvScene.cutPlaneShown = 0;
            Sources2_UpdateFromExternalCommand(2);
            if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
            return;
        }
        directionStep(c, where, modifiers, false);
        return;
    }
    if (!lumi) return;
    // Looks for a tip less than 3 pixels away both ways. The tips come from the last painting, and
    // where two overlap the lower number wins.
    iWhichLight = 0;
    for (int k = 1; k <= 5; ++k)
        if (std::fabs(where.x - tipOf[k].x) < 3 && std::fabs(where.y - tipOf[k].y) < 3) {
            iWhichLight = k;
            break;
        }
}

// ---- Filling.

void showCaptureSize(const char* format) {
    char t[64];
    const int s = int(tvScene.tilesAcross);
    // The image is the drawing window taken tilesAcross times each way: 3 tiles of an 800 by 600
    // window make 2400 by 1800.
    std::snprintf(t, sizeof t, format, s * (rectDrawWin.right - rectDrawWin.left), s * (rectDrawWin.bottom - rectDrawWin.top));
    setText(FC("CSiz"), 0, t);
}

// Outside render type 11 near and far belong to the point of view, in it they belong to the scene
// record. The Apply command and the wheel make the same distinction, so a change here has to be
// made there too.
void showNearFar() {
    if (pCurPov && pCurPov->iRenderType != 11) {
        setText(FC("Near"), 0, number(pCurPov->flNear));
        setText(FC("Far."), 0, number(pCurPov->flFar));
    } else {
        setText(FC("Near"), 0, number(tvScene.nearDistance));
        setText(FC("Far."), 0, number(tvScene.farDistance));
    }
    if (ControlRef c = Ctl(FC("BaNF"))) plat::ShowControl(c, tvScene.built == 0);
}

// The inverse of the "SunP" command, which squares the slider's distance from its maximum. max
// must therefore match the maximum of the control. An exponent of 30 shows as int(25 - sqrt(60)) =
// 17, while position 17 stands for 64 / 2 = 32: a slider position is a rounded reading of the
// field.
int sunValue(float field, int max, bool half) { return int(max - std::sqrt(half ? 2 * field : field)); }

// Fills the whole window from the record and the point of view; a null point of view gives zeros
// or the "off" choice. It also writes to the record: the light colours are copied into lights and
// legacyAntialias is cleared. The guard covers the whole stretch, so that no control sends its
// value back.
void fillAll(TvScene* s) {
    gFilling = true;
    const POV* pov = pCurPov;
    setValue(FC("GTab"), 0, lastTabIndex);
    setValue(FC("alfa"), 0, int(s->dialogAlpha * 100));
    setValue(FC("Orto"), 0, pov && (pov->dwFlags & POV_FACADE) ? 1 : 0);
    // For a pair of radio buttons the id names the button to switch on: 1 is automatic depth, 2
    // the distances typed in.
    setValue(FC("NFar"), s->autoDepth ? 1 : 2, 1);
    showNearFar();
    for (int k = 0; k < 5; ++k) setValue(FC("Liti"), k + 1, pov ? pov->iLightIntensity[k] : 0);
    setValue(FC("Liti"), 6, int(s->edgeLightness));
    setValue(FC("OnOf"), pov && (pov->dwFlags & POV_SHADING) ? 1 : 2, 1);
    setValue(FC("Cast"), 0, pov && (pov->dwFlags & POV_SHADOWS) ? 1 : 0);
    setValue(FC("OnCa"), 0, (s->displayFlags & TVF_HEADLIGHT) ? 1 : 0);
    for (int k = 0; k < 4; ++k) std::copy(s->lightColours[k], s->lightColours[k] + 3, s->lights[k].rgb);
    for (int n : kSwatches) showSwatch(s, n);
    setValue(FC("FrCo"), 0, pov && (pov->dwFlags & POV_OUTLINES) ? 1 : 0);
    if (pov) {
        setText(FC("PSiz"), 0, std::to_string(pov->iPenWidth));
        setValue(FC("SiUD"), 0, std::clamp(pov->iPenWidth, 1, 500));
    }
    setValue(FC("Rend"), 0, int(std::clamp<uint32_t>(s->edgeMode, 1, 3)));
    const int mode = Tavrel_EdgeColourMode(s);
    // The menu counts from 1 and the stored mode from 0. Mode 3 fits two bits but has no entry, so
    // it shows as the first one.
    setValue(FC("ColT"), 0, mode == 3 ? 1 : mode + 1);
    enable(FC("Liti"), 6, mode != 0);
    setValue(FC("Skyd"), 0, s->skyOn);
    setValue(FC("Defi"), 1, int(s->skyResolution));
    setValue(FC("SunP"), 1, sunValue(s->sunExponent, 25, true));
    setValue(FC("SunP"), 2, sunValue(s->haloExponent, 40, false));
    setValue(FC("SunP"), 3, sunValue(s->horizonExponent, 20, true));
    setValue(FC("Grou"), 0, s->groundOn);
    setValue(FC("Defi"), 2, int(s->groundResolution));
    setValue(FC("SunP"), 5, sunValue(s->groundHorizonExponent, 20, true));
    setValue(FC("Flor"), 0, s->floorOn);
    setValue(FC("Fant"), s->floorTransparent ? 2 : 1, 1);
    setValue(FC("Alia"), 0, s->renderFlags2 & 1);
    s->legacyAntialias = 0;
    setValue(FC("Glia"), 0, 0);
    enable(FC("Glia"), 0, false);
    setValue(FC("PC.."), 0, int(s->renderFraction * 100));
    setValue(FC("Fadi"), 0, s->fadingOn);
    // Fading and antialiasing exclude each other: each control is enabled while the other setting
    // is off.
    enable(FC("Fadi"), 0, !(s->renderFlags2 & 1));
    enable(FC("Alia"), 0, !s->fadingOn);
    setText(FC("NDst"), 0, number(s->fadeNear));
    setText(FC("FDst"), 0, number(s->fadeFar));
    setValue(FC("FaAv"), 0, int(s->fadeNearFactor * 1000));
    setValue(FC("FaAr"), 0, int(s->fadeFarFactor * 1000));
    setValue(FC("Alti"), 0, s->colourOptions & 1);
    setValue(FC("Unif"), 0, s->uniformColourOn);
    setValue(FC("TrDi"), 0, s->fullTransparency);
    setValue(FC("Tafa"), 0, s->transparentAlphaPercent);
    setValue(FC("XRay"), 0, (s->displayFlags & TVF_XRAY) ? 1 : 0);
    setValue(FC("Xafa"), 0, s->xrayAlphaPercent);
    setValue(FC("What"), 0, s->buildMode >= 1 && s->buildMode <= 3 ? int(s->buildMode) : 1);
    setValue(FC("Orph"), 0, s->orphanFacets);
    setValue(FC("Txtr"), 0, (s->displayFlags & TVF_TEXTURES) ? 1 : 0);
    setValue(FC("TxtC"), 0, (s->displayFlags & TVF_TEXTUREDEDGES) ? 1 : 0);
    setValue(FC("Cage"), 0, (s->displayFlags & TVF_CAGES) ? 1 : 0);
    setValue(FC("SCag"), 0, (s->displayFlags & TVF_CAGEOPTION) ? 0 : 1);
    setValue(FC("GenC"), 0, (s->displayFlags & TVF_NOEDGEOBJECTS) ? 0 : 1);
    setValue(FC("Auxi"), 0, (s->displayFlags & TVF_AUXLAYERSHOWN) ? 1 : 0);
    setText(FC("AuxN"), 0, std::to_string(s->auxiliaryLayer));
    const double crease = s->creaseAngle * 180 / M_PI;
    setText(FC("Smoa"), 0, number(crease));
    setValue(FC("Sngl"), 0, int(crease));
    // The exponent -5 stands at position 1; the "Prec" command subtracts the 6 again.
    setValue(FC("Prec"), 0, int(s->weldExponent + 6));
    setValue(FC("CutP"), 0, s->clipOn);
    setValue(FC("CTop"), 0, (s->clipSides >> 1) & 1);
    setValue(FC("CBot"), 0, s->clipSides & 1);
    setValue(FC("CutF"), 0, s->clipLayerMask & 1);
    setValue(FC("CutW"), 0, (s->clipLayerMask >> 1) & 1);
    setValue(FC("CutS"), 0, (s->clipLayerMask >> 2) & 1);
    // Adding 1 or 2 to the code of "Tsp1" gives "Tsp2" and "Tsp3", which relies on the last
    // character being the lowest byte. The command handler subtracts in the same way to find the
    // colour channel.
    for (int i = 0; i < 3; ++i) setValue(FC("Tsp1") + uint32_t(i), 0, int(s->capColour[i] * 100));
    static const uint32_t pl[3] = {FC("PlnX"), FC("PlnY"), FC("PlnZ")}, no[3] = {FC("NorX"), FC("NorY"), FC("NorZ")};
    for (int i = 0; i < 3; ++i) {
        setText(pl[i], 0, number(s->clipBasePoint[i]));
        setText(no[i], 0, number(s->clipNormal[i]));
    }
    setNormal(FC("Sphr"), FC("NORM"), s->clipNormal);
    setText(FC("PlgT"), 0, number(s->clipTravel));
    setText(FC("EpsT"), 0, number(s->clipThickness));
    setValue(FC("Tran"), 0, int(s->clipWidthFactor * 1000));
    setText(FC("CSca"), 0, std::to_string(s->tilesAcross));
    setValue(FC("CSim"), 0, s->captureInView);
    setValue(FC("Chnk"), 0, s->captureInView);
    showCaptureSize("%ldx%ld");
    loadCameraDirection();
    loadLightDirections();
    if (hWndTavrelDialog) plat::SetWindowAlpha(hWndTavrelDialog, s->dialogAlpha);
    gFilling = false;
}

// Asks the engine for its texts and scores and rebuilds the menu of image formats. The buffers
// start as zeros, so a text the engine does not write is shown empty.
void fillEngineInfo() {
    char renderer[256] = {}, vendor[256] = {}, version[256] = {}, engine[256] = {};
    float overall = 0, geometry = 0, occlusion = 0, shadow = 0;
    tvGetTavrelRendererInfo(renderer, vendor, version, &overall, &geometry, &occlusion, &shadow);
    tvGetVersionString(engine);
    setText(FC("Vers"), 0, engine);
    setText(FC("Rndr"), 0, renderer);
    setText(FC("Vend"), 0, vendor);
    setText(FC("Driv"), 0, version);
    char t[64];
    std::snprintf(t, sizeof t, "%f", double(geometry));
    setText(FC("GeoD"), 0, t);
    std::snprintf(t, sizeof t, "%f", double(occlusion));
    setText(FC("Occl"), 0, t);
    std::snprintf(t, sizeof t, "%f", double(shadow));
    setText(FC("Shad"), 0, t);
    // The display server does not tell the video memory; 0 is shown then, as for a display without the property.
    setText(FC("VRam"), 0, "0 MB");
    if (ControlRef p = Ctl(FC("CapT"))) {
        plat::RemovePopupItems(p, 0, -1);
        for (const std::string& f : plat::ImageWriterFormats()) plat::AddPopupItem(p, f);
        // The inner max keeps the upper limit at 1 or more even for an empty menu, because clamp
        // needs its limits in order.
        plat::SetControlValue(p, std::clamp(iTavrelPreferedCaptureFormat, 1, std::max(1, plat::PopupItemCount(p))));
    }
}

// ---- Endings.

enum class Ending { Redraw, Rebuild, RebuildErase, Quiet };

// Carries out what a command asked for. Both rebuild endings empty the engine scene before the
// redraw, so that the frame is made from the new settings; Quiet leaves scene and view alone.
// cutPlaneShown is cleared after the redraw, which limits the plane's display to the redraws that
// asked for it.
void finish(Ending e) {
    if (e == Ending::Quiet) return;
    if (e == Ending::Rebuild || e == Ending::RebuildErase) {
        tvResetScene(nullptr);
        tvScene.built = 0;
        tvScene.sceneCreated = 0;
        if (e == Ending::RebuildErase && hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 13);
    }
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    tvScene.cutPlaneShown = 0;
}

void close() {
    HWND w = hWndTavrelDialog;
    if (!w) return;
    ptvSceneMemo.reset();
    pPovMemo.reset();
    // The global is cleared before the window goes, so an event that arrives during disposal finds
    // no window and is passed on by windowEvents.
    hWndTavrelDialog = nullptr;
    plat::DisposeWindow(w);
    tvScene.settingsDialogOpen = 0;
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    ForwardMessage(hwndFastDialogbar, kEventClassNTFY, kNTFY_Notify, plat::FourCC("Conf"), 1704, 0);
}

// The digit under the caret of a field that has the keyboard becomes the digit the wheel steps in it.
void rememberDigit(HWND window, uint32_t sig, int8_t* digit) {
    ControlRef c = Ctl(sig);
    if (c && plat::GetKeyboardFocus(window) == c) *digit = UTIL_EditFielGetDigitSelector(window, c);
}

bool readFloat(uint32_t sig, float* out) {
    double v = 0;
    // On an unreadable field the function returns false and *out keeps its value.
    if (!Edit_GetFloat(Ctl(sig), -1, &v, 0, 1)) return false;
    *out = float(v);
    return true;
}

// The capture scale kept within 32765 pixels each way.
int captureSizeCheck(int s) {
    const int w = std::max(1, rectDrawWin.right - rectDrawWin.left), h = std::max(1, rectDrawWin.bottom - rectDrawWin.top);
    // In a window of 1600 by 900 a scale of 25 would be 40000 pixels wide, so it drops to 32765 /
    // 1600 = 20, which is written into the field with a sound.
    if (s * w > 32765 || s * h > 32765) {
        s = 32765 / std::max(w, h);
        setText(FC("CSca"), 0, std::to_string(s));
        Sound(1);
    }
    tvScene.tilesAcross = tvScene.tilesDown = uint32_t(s);
    showCaptureSize("%dx%d");
    return s;
}

// The common end of the commands that choose a clip plane. The normal is brought to unit length,
// and one of zero length stays zero. Record, text fields, direction control and engine all receive
// the plane, and cutPlaneShown asks for it to be drawn. It sets and clears gFilling itself, so it
// must not be called inside a guarded stretch.
void setClipPlane(const float point[3], const float normal[3]) {
    TvScene& s = tvScene;
    float n[3] = {normal[0], normal[1], normal[2]};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len > 0) for (float& v : n) v /= len;
    // The base point is where the "Trsl" slider stands at 0 and clipPoint is the shifted plane; a
    // new plane starts with the two equal.
    std::copy(point, point + 3, s.clipBasePoint);
    std::copy(point, point + 3, s.clipPoint);
    std::copy(n, n + 3, s.clipNormal);
    gFilling = true;
    static const uint32_t pl[3] = {FC("PlnX"), FC("PlnY"), FC("PlnZ")}, no[3] = {FC("NorX"), FC("NorY"), FC("NorZ")};
    for (int i = 0; i < 3; ++i) {
        setText(pl[i], 0, number(point[i]));
        setText(no[i], 0, number(n[i]));
    }
    setValue(FC("Trsl"), 0, 0);
    gFilling = false;
    // "TRSL" keeps the slider's position as a float, so that wheel steps smaller than one slider
    // unit add up. It has to be reset together with the slider.
    float zero = 0;
    if (ControlRef c = Ctl(FC("Trsl"))) plat::SetControlProperty(c, kXWKR, FC("TRSL"), &zero, sizeof zero);
    setNormal(FC("Sphr"), FC("NORM"), n);
    tvSetClipPlane(s.clipBasePoint, s.clipNormal, s.clipThickness * s.clipWidthFactor);
    s.cutPlaneShown = 1;
}

// A new working plane in the clip plane, made current: its origin the plane's point, its first axis level (along x
// when the plane is), its second the normal turned a quarter about the first. A plane without a normal makes none.
void workingPlaneFromClipPlane(const TvScene& s) {
    const float* n = s.clipNormal;
    const float nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(nn > 0)) {
        Sound(1);
        return;
    }
    float d1[3] = {1, 0, 0};
    const float h = std::sqrt(n[0] * n[0] + n[1] * n[1]);
    // (ny, -nx, 0) is level and at right angles to the normal. For a normal of (1, 0, 0) the first
    // axis is (0, -1, 0) and the second, their cross product, (0, 0, -1).
    if (h > 0) d1[0] = n[1] / h, d1[1] = -n[0] / h, d1[2] = 0;
    float d2[3] = {n[1] * d1[2] - n[2] * d1[1], n[2] * d1[0] - n[0] * d1[2], n[0] * d1[1] - n[1] * d1[0]};
    const float l2 = std::sqrt(d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2]);
    if (l2 > 0) for (float& v : d2) v /= l2;
    // Room for one more plane is made first, and on failure neither the list nor the file state
    // has changed. The reference to the new entry is taken after the call because the array may
    // have moved.
    if (!AllocPtr2_(&pPlan, iNbPlan * int(sizeof(PLAN)), (iNbPlan + 1) * int(sizeof(PLAN)))) return;
    File_FileNeedSave(1);
    PLAN& pl = pPlan[iNbPlan];
    std::memset(&pl, 0, sizeof pl);
    pl.iSize = 80;
    // Numbered after the document's own cut planes, so that every document counts from one.
    int last = 0;
    for (int i = 0; i < iNbPlan; ++i) {
        int n = 0;
        // Finds the highest number in use: with CUT#2 and CUT#7 present the new plane becomes
        // CUT#8. Names of another form do not match and are passed over.
        if (std::sscanf(pPlan[i].szName, "CUT#%d", &n) == 1 && n > last) last = n;
    }
    std::snprintf(pl.szName, sizeof pl.szName, "CUT#%i ", last + 1);
    pl.origin = XYZ{s.clipPoint[0], s.clipPoint[1], s.clipPoint[2]};
    // Axes are stored as points, the origin plus a direction; "Pcur" subtracts the origin to get
    // the directions back.
    pl.axis1 = XYZ{pl.origin.x + d1[0], pl.origin.y + d1[1], pl.origin.z + d1[2]};
    pl.axis2 = XYZ{pl.origin.x + d2[0], pl.origin.y + d2[1], pl.origin.z + d2[2]};
    // The new entry's index is the old count. The list in the toolbar is told a number one higher.
    iNumCurPlan = iNbPlan++;
    Selection_Draw(-1);
    XControl_Notify(XCN_COMBOSETVALUE, 363, iNumCurPlan + 1, 0);
}

// The clip plane in the grid's plane of the current view: the grid's origin on its two axes, the plane's depth on
// the third, the normal along the third axis.
void clipPlaneOnGrid() {
    const int k = Model_PlaneIndexOfView(iLastShow);
    float p[3];
    p[XX] = flGridOrg[XX];
    p[YY] = flGridOrg[YY];
    p[ZZ] = flThirdCote[std::clamp(k, 0, 2)];
    float a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    a[XX] = flGridSize[XX];
    b[YY] = flGridSize[YY];
    // The cross product of the two grid steps is as long as their product: steps of 2 and 3 along
    // x and y give (0, 0, 6). setClipPlane brings it to unit length.
    const float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    setClipPlane(p, c);
}

// Entry point of the window's events. It answers noErr for what it deals with and
// eventNotHandledErr for the rest, so that other handlers get their turn. Hits and typing that
// arrive while gFilling is set are swallowed.
plat::OSStatus windowEvents(plat::HandlerCall*, plat::Event& e, void*) {
    if (!hWndTavrelDialog) return plat::eventNotHandledErr;
    if (e.eventClass() == plat::kEventClassMouse && e.eventKind() == plat::kEventMouseWheelMoved) {
        // Over an active control the wheel steps it; elsewhere it is not this window's.
        ControlRef c = UTIL_ControlUnderMouse(hWndTavrelDialog, e);
        if (!c) return plat::eventNotHandledErr;
        Tavrel_OnWheelMove(hWndTavrelDialog, e.value<uint32_t>(plat::kParamWheelAxis),
                           e.value<int32_t>(plat::kParamWheelDelta), c, plat::CurrentModifiers());
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassControl && e.eventKind() == plat::kEventControlHit) {
        if (gFilling) return plat::noErr;
        Tavrel_OnCommand(hWndTavrelDialog, e.value<uint32_t>(plat::kParamControlSignature),
                         int(e.value<uint32_t>(plat::kParamControlId)), plat::CurrentModifiers());
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassTextInput) {
        if (gFilling) return plat::noErr;
        const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
        // Two fields act while the user types, the pen width and the capture scale. The other text
        // fields wait for an Apply command or a wheel step.
        if (sig == FC("PSiz")) Tavrel_OnCommand(hWndTavrelDialog, sig, 0, 0);
        else if (sig == FC("CSca")) {
            int s = 0;
            if (Edit_GetIntCtrl(hWndTavrelDialog, Ctl(sig), &s, 1, 999, 0)) captureSizeCheck(s);
        }
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowClose) {
        // The close box takes the way of the "Quit" command, so that the copies are dropped and
        // the toolbar is told.
        Tavrel_OnCommand(hWndTavrelDialog, FC("Quit"), 0, 0);
        return plat::noErr;
    }
    // Folded to its title bar, the window is a pilot strip centred on where it was; unfolded, it is whole again,
    // centred on the strip.
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowCollapsed) {
        if (!UTIL_IsNarrowed(hWndTavrelDialog))
            UTIL_NarrowWindow(hWndTavrelDialog, &rTavrelPilotSize, plat::IsWindowResizable(hWndTavrelDialog));
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowExpanded) {
        if (UTIL_IsNarrowed(hWndTavrelDialog))
            UTIL_WidenWindow(hWndTavrelDialog, rTavrelPilotSize, plat::IsWindowResizable(hWndTavrelDialog));
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

}  // namespace

// Works as a switch: with the window open it closes it and returns 0, otherwise it opens it and
// returns 1. It also returns 0 when the window cannot be loaded, and then nothing has changed. The
// result goes to the toolbar as the state of its button.
int Tavrel_SetupDialogMain(TvScene* scene) {
    int result;
    if (scene->settingsDialogOpen == 1 && hWndTavrelDialog) {
        Tavrel_OnCommand(hWndTavrelDialog, FC("Quit"), 0, 0);
        result = 0;
    } else {
        HWND w = nullptr;
        if (!UTIL_GetDialogFromNIB("VRKNib_Tavrel", "Tavrel", &w)) return 0;
        hWndTavrelDialog = w;
        // The copies are taken before the controls are filled, because filling already writes to
        // the record.
        ptvSceneMemo = std::make_unique<TvScene>(*scene);
        if (pCurPov) pPovMemo = std::make_unique<POV>(*pCurPov);
        plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                                  {{plat::kEventClassControl, plat::kEventControlHit},
                                   {plat::kEventClassTextInput, plat::kEventTextInputUnicode},
                                   {plat::kEventClassWindow, plat::kEventWindowClose},
                                   {plat::kEventClassWindow, plat::kEventWindowCollapsed},
                                   {plat::kEventClassWindow, plat::kEventWindowExpanded},
                                   {plat::kEventClassMouse, plat::kEventMouseWheelMoved}},
                                  windowEvents, nullptr);
        const int32_t whole = 0;
        plat::SetWindowProperty(w, kXWKR, kPropCollapsed, &whole, sizeof whole);
        // The wheel over a field or a slider reaches the window's handler.
        plat::DeliverInputOfInterfaceWindow(w);
        for (uint32_t sig : {FC("Pano"), FC("Lumi"), FC("Sphr")})
            if (ControlRef c = Ctl(sig)) plat::SetUserPaneProcs(c, paintDirection, directionMouse, nullptr);
        for (int n : kSwatches)
            if (ControlRef c = Ctl(FC("Colr"), n)) plat::SetUserPaneProcs(c, UTIL_PaintColorControlPane, swatchMouse, nullptr);
        // The help page of the engine's scores, as a link.
        if (ControlRef c = Ctl(FC("Prof"))) {
            plat::ControlTextStyle link;
            link.useColour = link.useFace = true;
            link.red = COLOR_BLUE.red, link.green = COLOR_BLUE.green, link.blue = COLOR_BLUE.blue;
            link.face = plat::kFaceUnderline;
            plat::SetControlTextStyle(c, link);
            plat::SetStaticTextReportsClicks(c);
        }
        // The depth range of a built scene as the engine sees it from the eye.
        if (scene->built && scene->autoDepth) {
            const tvAngularCamera& cam = scene->camera;
            float d[3] = {cam.target[0] - cam.eye[0], cam.target[1] - cam.eye[1], cam.target[2] - cam.eye[2]};
            const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (len > 0) {
                for (float& v : d) v /= len;
                float nearZ = 0, farZ = 0;
                const bool shadows = pCurPov && (pCurPov->dwFlags & POV_SHADOWS);
                // With shadows on, the range is asked for including them. The record takes the new
                // distances when the engine reports success; otherwise the old ones stay and are
                // shown.
                if ((shadows ? tvGetSceneWithShadowNearAndFar(nullptr, cam.eye, d, &nearZ, &farZ)
                             : tvGetSceneNearAndFar(nullptr, cam.eye, d, &nearZ, &farZ))) {
                    scene->nearDistance = nearZ;
                    scene->farDistance = farZ;
                }
            }
        }
        fillEngineInfo();
        // Comes after the depth query, so that the near and far fields show the fresh values.
        Tavrel_InitFromTvScene(w, scene);
        if (hwndDraw) CenterDialog(w, hwndDraw);
        plat::ShowWindow(w);
        plat::BringToFront(w);
        scene->settingsDialogOpen = 1;
        plat::ReportDialogShown(w);
        result = 1;
    }
    ForwardMessage(hwndFastDialogbar, kEventClassNTFY, kNTFY_Notify, plat::FourCC("Conf"), 1704, uint32_t(result));
    return result;
}

void Tavrel_Off() {
    if (tvScene.settingsDialogOpen == 1 && hWndTavrelDialog) Tavrel_OnCommand(hWndTavrelDialog, FC("Quit"), 0, 0);
}

void Tavrel_InitFromTvScene(HWND window, TvScene* scene) {
    if (!window || window != hWndTavrelDialog) return;
    fillAll(scene);
}

// Lets other windows report what they changed: each bit of mask names a group of controls to
// refresh. Most bits just copy values into controls, but 0x10 and 0x20 also set the fading
// distances back to their bases, and 0x40 ends with the "AppP" command. Nothing happens while the
// window is closed or without a point of view.
void Tavrel_UpdateFromExternalCommand(uint32_t mask) {
    if (!tvScene.settingsDialogOpen || !hWndTavrelDialog || !pCurPov) return;
    gFilling = true;
    const POV& pov = *pCurPov;
    if (mask & 0x1) setValue(FC("Cast"), 0, (pov.dwFlags & POV_SHADOWS) ? 1 : 0);
    if (mask & 0x2) loadLightDirections();
    if (mask & 0x4) loadCameraDirection();
    if (mask & 0x8)
        for (int k = 0; k < 5; ++k) setValue(FC("Liti"), k + 1, pov.iLightIntensity[k]);
    if (mask & 0x10) {
        // 1000 on the slider stands for a factor of 1, the distance equal to its base.
        setValue(FC("FaAv"), 0, 1000);
        setText(FC("NDst"), 0, number(tvScene.fadeNearBase));
        tvScene.fadeNear = tvScene.fadeNearBase;
    }
    if (mask & 0x20) {
        setValue(FC("FaAr"), 0, 1000);
        setText(FC("FDst"), 0, number(tvScene.fadeFarBase));
        tvScene.fadeFar = tvScene.fadeFarBase;
    }
    if (mask & 0x40) {
        static const uint32_t pl[3] = {FC("PlnX"), FC("PlnY"), FC("PlnZ")};
        for (int i = 0; i < 3; ++i) setText(pl[i], 0, number(tvScene.clipBasePoint[i]));
    }
    if (mask & 0x100) setValue(FC("OnOf"), (pov.dwFlags & POV_SHADING) ? 1 : 2, 1);
    if (mask & 0x200) setValue(FC("FrCo"), 0, (pov.dwFlags & POV_OUTLINES) ? 1 : 0);
    if (mask & 0x400) showSwatch(&tvScene, 21);
    if (mask & 0x800) {
        setText(FC("PSiz"), 0, std::to_string(pov.iPenWidth));
        setValue(FC("SiUD"), 0, std::clamp(pov.iPenWidth, 1, 500));
    }
    if (mask & 0x1000) {
        setValue(FC("Orto"), 0, (pov.dwFlags & POV_FACADE) ? 1 : 0);
        showNearFar();
    }
    if (mask & 0x2000) {
        setText(FC("CSca"), 0, std::to_string(tvScene.tilesAcross));
        setValue(FC("CSim"), 0, tvScene.captureInView);
        showCaptureSize("%ldx%ld");
    }
    if (mask & 0x20000) setValue(FC("Txtr"), 0, (tvScene.displayFlags & TVF_TEXTURES) ? 1 : 0);
    if (mask & 0x100000) setValue(FC("Auxi"), 0, (tvScene.displayFlags & TVF_AUXLAYERSHOWN) ? 1 : 0);
    if (mask & 0x200000) setValue(FC("XRay"), 0, (tvScene.displayFlags & TVF_XRAY) ? 1 : 0);
    gFilling = false;
    // "AppP" reads the point back from the text fields, so it has to follow their filling, and it
    // sets gFilling for itself.
    if (mask & 0x40) Tavrel_OnCommand(hWndTavrelDialog, FC("AppP"), 0, 0);  // the plane through the new point
}

// Carries out one control's command. The control's value is read once into v, which is 0 for a
// missing control. Each branch changes the record or the point of view and may replace the default
// ending, a redraw. Branches that close the window return before finish. Other functions call it
// directly with a code to reuse a branch, and gFilling does not stop such calls.
void Tavrel_OnCommand(HWND window, uint32_t sig, int id, uint32_t modifiers) {
    if (!window || window != hWndTavrelDialog) return;
    TvScene& s = tvScene;
    POV* pov = pCurPov;
    const int v = value(sig, id);
    auto is = [sig](const char (&t)[5]) { return sig == FC(t); };
    Ending ending = Ending::Redraw;
    if (is("Quit")) {
        close();
        return;
    } else if (is("Esca")) {
        // The record as it was at opening; the live engine and context state stay as they are now and the scene
        // is rebuilt, so that the record never names an engine state that has gone.
        if (ptvSceneMemo) {
            // The current record is kept aside because the copy from opening time overwrites its
            // engine fields too.
            TvScene kept = s;
            s = *ptvSceneMemo;
            s.engineRunning = kept.engineRunning;
            s.sceneCreated = kept.sceneCreated;
            s.aglContext = kept.aglContext;
            s.pixelFormat = kept.pixelFormat;
            s.contextPending = kept.contextPending;
            s.reattachWindow = kept.reattachWindow;
            s.built = 0;
        }
        if (pPovMemo && pCurPov) {
            *pCurPov = *pPovMemo;
            Sources2_SetValues(hwndSources2Dialogbar);
        }
        close();
        return;
    } else if (is("Rein")) {
        // Back to the defaults: the engine scene is emptied, the record set up anew and the window
        // closed. Command 632, bound to settingsCommand below, then opens it again with the new
        // values; since close has cleared settingsDialogOpen, the command opens instead of
        // closing.
        tvResetScene(nullptr);
        Tavrel_InitScene(&s, pCurPov);
        s.built = 0;
        close();
        Command_Post(632);
        return;
    } else if (is("Alia")) {
        setBit(s.renderFlags2, 1, v);
        enable(FC("Fadi"), 0, !v);
        // Switching antialiasing on suspends fading without touching its check box, so switching
        // it off again restores what the box still shows. The "Fadi" branch does the same the
        // other way round, as do "Alti" and "Unif".
        s.fadingOn = v ? 0 : uint8_t(value(FC("Fadi")));
    } else if (is("Fadi")) {
        s.fadingOn = uint8_t(v);
        enable(FC("Alia"), 0, !v);
        setBit(s.renderFlags2, 1, !v && value(FC("Alia")));
    } else if (is("Alti")) {
        setBit(s.colourOptions, 1, v);
        enable(FC("Unif"), 0, !v);
        s.uniformColourOn = v ? 0 : uint8_t(value(FC("Unif")));
        ending = Ending::Rebuild;
    } else if (is("Unif")) {
        s.uniformColourOn = uint8_t(v);
        enable(FC("Alti"), 0, !v);
        setBit(s.colourOptions, 1, !v && value(FC("Alti")));
    } else if (is("Cage") || is("SCag") || is("GenC") || is("Txtr") || is("TxtC")) {
        const uint32_t bit = is("Cage") ? TVF_CAGES : is("SCag") ? TVF_CAGEOPTION : is("GenC") ? TVF_NOEDGEOBJECTS
                             : is("Txtr") ? TVF_TEXTURES : TVF_TEXTUREDEDGES;
        // These two boxes show the opposite of their bits: a ticked "GenC" means that
        // TVF_NOEDGEOBJECTS is clear. fillAll inverts them in the same way.
        const bool inverted = is("SCag") || is("GenC");
        setBit(s.displayFlags, bit, inverted ? !v : v);
        if (bit == TVF_TEXTURES) ObjectBib_DB_UpdateFromExternalCommand(0x20000);
        ending = Ending::RebuildErase;
    } else if (is("XRay")) {
        setBit(s.displayFlags, TVF_XRAY, v);
        // X-ray switches full transparency on with it. Leaving X-ray does not take it back.
        if (v) {
            s.fullTransparency = 1;
            gFilling = true;
            setValue(FC("TrDi"), 0, 1);
            gFilling = false;
        }
        // finish is called here and not at the end, so that the toolbars are redrawn after the
        // scene has been emptied and drawn again.
        finish(Ending::Rebuild);
        XToolBar_AllRedraw();
        return;
    } else if (is("Xafa") || is("Tafa")) {
        (is("Xafa") ? s.xrayAlphaPercent : s.transparentAlphaPercent) = uint8_t(std::clamp(v, 0, 100));
        ending = Ending::Rebuild;
    } else if (is("Orph")) {
        s.orphanFacets = uint8_t(v);
        ending = Ending::Rebuild;
    } else if (is("Prec")) {
        s.weldExponent = float(v - 6);
        ending = Ending::Rebuild;
    } else if (is("What")) {
        // Choosing the same mode again leads to a plain redraw and spares the rebuild.
        if (uint32_t(v) != s.buildMode) {
            s.buildMode = uint32_t(v);
            ending = Ending::Rebuild;
        }
    } else if (is("Rend")) {
        s.edgeMode = uint32_t(v);
        if (s.displayFlags & TVF_XRAY) ending = Ending::Rebuild;
    } else if (is("TrDi")) {
        s.fullTransparency = uint8_t(v);
    } else if (is("Skyd")) {
        s.skyOn = uint8_t(v);
    } else if (is("Grou")) {
        s.groundOn = uint8_t(v);
    } else if (is("Flor")) {
        s.floorOn = uint8_t(v);
    } else if (is("Fant")) {
        // Here and in the other radio pairs the id of the button that was hit carries the choice,
        // not its value.
        s.floorTransparent = id == 2;
    } else if (is("PC..")) {
        s.renderFraction = v * 0.01f;
    } else if (is("NFar")) {
        s.autoDepth = id == 1;
    } else if (is("Orto")) {
        if (pov) setBit(pov->dwFlags, POV_FACADE, v & 1);
        s.axonometric = uint8_t(v & 1);
    } else if (is("OnOf")) {
        if (pov) setBit(pov->dwFlags, POV_SHADING, id == 1);
        Sources2_UpdateFromExternalCommand(0x100);
    } else if (is("FrCo")) {
        if (pov) setBit(pov->dwFlags, POV_OUTLINES, v == 1);
        Sources2_UpdateFromExternalCommand(0x200);
    } else if (is("Cast")) {
        if (pov) setBit(pov->dwFlags, POV_SHADOWS, v & 1);
        Sources2_UpdateFromExternalCommand(0x1);
        XToolBar_AllRedraw();
    } else if (is("OnCa")) {
        setBit(s.displayFlags, TVF_HEADLIGHT, v & 1);
        // Lines the fourth light, index 2 in the arrays, up with the camera. An azimuth of 30
        // becomes -30, and an elevation of 90 becomes 0; fractions are cut off.
        if ((v & 1) && pov) {
            pov->iLightAzimuth[2] = int32_t(-pov->flAzimuth);
            pov->iLightElevation[2] = int32_t(pov->flElevation - 90);
            Sources2_UpdateFromExternalCommand(2);
            Tavrel_UpdateFromExternalCommand(2);
            Sources2_ShadeModel(1);
        }
    } else if (is("CutP")) {
        s.clipOn = uint8_t(v);
        s.cutPlaneShown = 1;
    } else if (is("CTop") || is("CBot")) {
        setBit(s.clipSides, is("CTop") ? 2 : 1, v);
    } else if (is("CutF") || is("CutW") || is("CutS")) {
        setBit(s.clipLayerMask, is("CutF") ? 1 : is("CutW") ? 2 : 4, v);
    } else if (is("Chnk")) {
        s.captureInView = uint8_t(v);
        ending = Ending::Quiet;
    } else if (is("CapT")) {
        iTavrelPreferedCaptureFormat = v;
        ending = Ending::Quiet;
    } else if (is("alfa")) {
        s.dialogAlpha = v * 0.01f;
        plat::SetWindowAlpha(window, s.dialogAlpha);
        ending = Ending::Quiet;
    } else if (is("GTab")) {
        if (v != lastTabIndex) {
            // The panes change with no transition (its direction would follow the tabs' order).
            MakeTransition(window, v == 6 ? 0 : v > lastTabIndex ? 1 : 2, kNoTransition);
            lastTabIndex = int16_t(v);
            gFilling = true;
            // The pane about to appear gets fresh values for what can also be changed elsewhere,
            // such as by dragging the camera or picking a plain background.
            if (v == 1) {
                showNearFar();
                loadCameraDirection();
            } else if (v == 2) {
                loadLightDirections();
                loadCameraDirection();
            } else if (v == 3) {
                setValue(FC("Skyd"), 0, s.skyOn);
                setValue(FC("Grou"), 0, s.groundOn);
            }
            gFilling = false;
            plat::ReportDialogShown(window);  // the controls of the tab shown, for whoever follows the dialogs
            ApplyTransition(window, 0.5);
        }
        ending = Ending::Quiet;
    } else if (is("Liti") && id >= 1 && id <= 5) {
        if (pov) pov->iLightIntensity[id - 1] = v;
        char tip[64];
        static const char* names[] = {"Sun", "Light 2", "Light 3", "Light 4", "Ambient light"};
        std::snprintf(tip, sizeof tip, "%s: %i", names[id - 1], v);
        SBAR_Action(0x801000, 3, tip, 0, &COLOR_TIPYELLOW, 0, nullptr);
        // The other light controls are told first, then the shading is worked out again unless
        // Control is held, and last this window's indicators are refreshed.
        Sources2_UpdateFromExternalCommand(0x8 | 0x2);
        if (!(modifiers & plat::kModControl) && pov && (pov->dwFlags & POV_SHADING)) Sources2_ShadeModel(1);
        Tavrel_UpdateFromExternalCommand(2);
    } else if (is("Liti") && id == 6) {
        s.edgeLightness = uint32_t(v);
        s.built = 0;
        // The scene is marked for rebuilding in both cases. Without outlines the change is not
        // visible yet, so the rebuild waits for the next frame drawn for another reason.
        if (!(pov && (pov->dwFlags & POV_OUTLINES))) ending = Ending::Quiet;
    } else if (is("ColT")) {
        // The two bits must be cleared before the new mode is put in. Menu entry 3 becomes mode 2,
        // stored as 4 in bits 1 and 2. Entry 1, the pencil colour, takes no lightness, so that
        // slider is disabled.
        setBit(s.displayFlags, TVF_EDGECOLOURMASK, false);
        s.displayFlags |= uint32_t(std::clamp(v, 1, 3) - 1) << 1;
        enable(FC("Liti"), 6, v != 1);
        if (pov && (pov->dwFlags & POV_OUTLINES)) s.built = 0;
        else ending = Ending::Quiet;
    } else if (is("SiUD") || is("PSiz")) {
        int width = 0;
        // Slider and field show the same width, and the one that was used updates the other under
        // the guard, or the two would keep sending commands for each other's change.
        if (is("SiUD")) {
            width = v;
            gFilling = true;
            setText(FC("PSiz"), 0, std::to_string(width));
            gFilling = false;
            if (pov) pov->iPenWidth = width;
        } else if (Edit_GetIntCtrl(window, Ctl(FC("PSiz")), &width, 1, 500, 1)) {
            if (pov) pov->iPenWidth = width;
            gFilling = true;
            setValue(FC("SiUD"), 0, width);
            gFilling = false;
            if (pov && (pov->dwFlags & POV_LIVEPREVIEW)) Sources2_ShadeModel(0);
        }
        Sources2_UpdateFromExternalCommand(0x800);
    } else if (is("Defi")) {
        (id == 1 ? s.skyResolution : s.groundResolution) = float(v);
    } else if (is("FaAv") || is("FaAr")) {
        const bool nearSide = is("FaAv");
        (nearSide ? s.fadeNearFactor : s.fadeFarFactor) = v * 0.001f;
        // The distance is computed from its base, which stays as it is, so moving the slider to
        // and fro loses nothing. A base of 200 at position 500 gives 100.
        if (nearSide) s.fadeNear = s.fadeNearFactor * s.fadeNearBase;
        else s.fadeFar = s.fadeFarFactor * s.fadeFarBase;
        gFilling = true;
        setText(nearSide ? FC("NDst") : FC("FDst"), 0, number(nearSide ? s.fadeNear : s.fadeFar));
        gFilling = false;
    } else if (is("Sngl")) {
        s.creaseAngle = float(v * M_PI / 180);
        gFilling = true;
        setText(FC("Smoa"), 0, number(v, 2));
        gFilling = false;
        // Marks the scene for rebuilding without drawing it, so the new angle shows with the next
        // frame.
        s.built = 0;
        ending = Ending::Quiet;
    } else if (is("SunP")) {
        int lo = 0, max = 0;
        if (ControlRef c = Ctl(sig, id)) plat::GetControlMinMax(c, &lo, &max);
        // Squaring the distance from the slider's end gives fine steps near the maximum and wide
        // ones far from it: position 15 of 25 stores 100 / 2 = 50. sunValue turns this back.
        const float q = float((max - v) * (max - v));
        if (id == 1) s.sunExponent = q / 2;
        else if (id == 2) s.haloExponent = q;
        else if (id == 3) s.horizonExponent = q / 2;
        else if (id == 5) s.groundHorizonExponent = q / 2;
    } else if (is("Tran")) {
        // The field shows the scaled thickness, while clipThickness keeps the value the factor
        // refers to. "AppP" later takes the number in the field as the new thickness and sets the
        // factor to 1.
        s.clipWidthFactor = v * 0.001f;
        gFilling = true;
        setText(FC("EpsT"), 0, number(s.clipWidthFactor * s.clipThickness, iNbDecimales));
        gFilling = false;
        s.cutPlaneShown = 1;
    } else if (is("Trsl")) {
        float f = float(v);
        if (ControlRef c = Ctl(sig)) plat::SetControlProperty(c, kXWKR, FC("TRSL"), &f, sizeof f);
        // Always measured from the base point, so positions do not add up. With a travel of 10,
        // position 500 puts the plane 5 units along the normal and -500 puts it 5 units the other
        // way.
        for (int i = 0; i < 3; ++i) s.clipPoint[i] = s.clipBasePoint[i] + s.clipNormal[i] * (0.001f * f * s.clipTravel);
        gFilling = true;
        setText(FC("PlnX"), 0, number(s.clipPoint[0]));
        setText(FC("PlnY"), 0, number(s.clipPoint[1]));
        setText(FC("PlnZ"), 0, number(s.clipPoint[2]));
        gFilling = false;
        s.cutPlaneShown = 1;
    } else if (is("Tsp1") || is("Tsp2") || is("Tsp3")) {
        s.capColour[sig - FC("Tsp1")] = v * 0.01f;
    } else if (is("Blan")) {
        // Makes the lights white in both places where their colours are kept, and the ambient
        // colour with them, then shows swatches 1 to 5 again.
        for (auto& c : s.lightColours) c[0] = c[1] = c[2] = 1.0f;
        for (auto& l : s.lights) std::fill(l.rgb, l.rgb + 3, 1.0f);
        std::fill(s.lights[0].ambientRGB, s.lights[0].ambientRGB + 3, 1.0f);
        for (int n = 1; n <= 5; ++n) showSwatch(&s, n);
    } else if (is("Auxi")) {
        setBit(s.displayFlags, TVF_AUXLAYERSHOWN, v);
        if (v) {
            int layer = 0;
            // A number that cannot be read or lies outside 0 to 2000 falls back to layer 0, and
            // the field is rewritten to show the layer in use.
            if (!Edit_GetIntCtrl(window, Ctl(FC("AuxN")), &layer, 0, 2000, 1)) layer = 0;
            s.auxiliaryLayer = uint16_t(layer);
            gFilling = true;
            setText(FC("AuxN"), 0, std::to_string(layer));
            gFilling = false;
        }
        s.built = 0;
    } else if (is("Appl") || is("Apli")) {
        // One branch for three Apply buttons, told apart by id: 0 the depth range, 1 the fading
        // distances, 2 the crease angle. "Apli" counts as 0.
        const int which = is("Apli") ? 0 : id;
        if (which == 0) {
            rememberDigit(window, FC("Near"), &sbSpeed_CameraNear);
            rememberDigit(window, FC("Far."), &sbSpeed_CameraFar);
            float n = 0, f = 0;
            // Both fields must be readable before either distance is stored.
            if (readFloat(FC("Near"), &n) && readFloat(FC("Far."), &f)) {
                if (pov && pov->iRenderType != 11) {
                    pov->flNear = n;
                    pov->flFar = f;
                } else {
                    s.nearDistance = n;
                    s.farDistance = f;
                }
            }
        } else if (which == 1) {
            if (readFloat(FC("NDst"), &s.fadeNearBase) && readFloat(FC("FDst"), &s.fadeFarBase)) {
                gFilling = true;
                setValue(FC("FaAv"), 0, 1000);
                setValue(FC("FaAr"), 0, 1000);
                gFilling = false;
                // The typed distances are the new bases, so the factors return to 1 and the
                // sliders to 1000.
                s.fadeNearFactor = s.fadeFarFactor = 1;
                s.fadeNear = s.fadeNearBase;
                s.fadeFar = s.fadeFarBase;
            }
        } else if (which == 2) {
            rememberDigit(window, FC("Smoa"), &sbSpeed_SmoothAngle);
            float d = 0;
            if (readFloat(FC("Smoa"), &d)) {
                d = std::clamp(d, 0.0f, 180.0f);
                s.creaseAngle = d * 0.017453293005625408f;
                s.built = 0;
                gFilling = true;
                setValue(FC("Sngl"), 0, int(d));
                gFilling = false;
            }
        }
    } else if (is("Bbox")) {
        // The fading distances from the scene: from the perspective camera, its near and halfway to its far depth;
        // in a plane view, across the scene's depth from 100.
        if (!s.built) {
            Sound(1);
        } else {
            if (iLastShow == 4) {
                const tvAngularCamera& cam = s.camera;
                float d[3] = {cam.target[0] - cam.eye[0], cam.target[1] - cam.eye[1], cam.target[2] - cam.eye[2]};
                const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                if (len > 0)
                    for (float& x : d) x /= len;
                tvGetSceneNearAndFar(nullptr, cam.eye, d, &s.nearDistance, &s.farDistance);
                s.fadeNearBase = s.nearDistance;
                s.fadeFarBase = (s.nearDistance + s.farDistance) / 2;
            } else {
                // The axis that looks into the picture: z for views 1 and 6, x for 2 and 7, y for
                // 3 and 8. Another view gives -1 and keeps the bases.
                const int axis = iLastShow == 1 || iLastShow == 6   ? 2
                                 : iLastShow == 2 || iLastShow == 7 ? 0
                                 : iLastShow == 3 || iLastShow == 8 ? 1
                                                                    : -1;
                if (axis >= 0) {
                    s.fadeNearBase = 100;
                    // sceneBox holds the three lower limits followed by the three upper ones. A
                    // scene from z = 0 to 30 seen in view 1 fades from 100 to 130.
                    s.fadeFarBase = 100 + (s.sceneBox[axis + 3] - s.sceneBox[axis]);
                }
            }
            gFilling = true;
            setValue(FC("FaAv"), 0, 1000);
            setValue(FC("FaAr"), 0, 1000);
            setText(FC("NDst"), 0, number(s.fadeNearBase));
            setText(FC("FDst"), 0, number(s.fadeFarBase));
            gFilling = false;
            s.fadeNearFactor = s.fadeFarFactor = 1;
            s.fadeNear = s.fadeNearBase;
            s.fadeFar = s.fadeFarBase;
        }
    } else if (is("AltA")) {
        // The altitude colours spread over the heights of the layers in scope.
        MODELEXTREMA e;
        if (Model_CalculGroupExtrema(&e)) AltitudeColorizer_ColorizeRange(e.zMin, e.zMax);
    } else if (is("Prof")) {
        Help_OpenPage("Profil.htm", nullptr);
        ending = Ending::Quiet;
    } else if (is("GtAv") || is("GtAr") || is("GetN")) {
        // A click in the view gives the near or the far fading distance, or the point of the clip plane.
        SBAR_Action(0x801000, 3, LS(467), 0, &COLOR_TIPYELLOW, 0, nullptr);
        // The last but one argument tells the script what the click is for: 1 the near distance, 2
        // the far one, 3 the point of the clip plane.
        Interactive_PlayScript(scriptFadingTarget, bInteractiveShot, is("GtAv") ? 1 : is("GtAr") ? 2 : 3, bPolish);
    } else if (is("AppP")) {
        rememberDigit(window, FC("EpsT"), &sbSpeed_SliceSize);
        rememberDigit(window, FC("PlgT"), &sbSpeed_Translate);
        float p[3], n[3], t, travel;
        // Eight numbers are read before anything is changed, so one unreadable field leaves the
        // plane as it was.
        if (readFloat(FC("PlnX"), &p[0]) && readFloat(FC("PlnY"), &p[1]) && readFloat(FC("PlnZ"), &p[2]) &&
            readFloat(FC("NorX"), &n[0]) && readFloat(FC("NorY"), &n[1]) && readFloat(FC("NorZ"), &n[2]) &&
            readFloat(FC("EpsT"), &t) && readFloat(FC("PlgT"), &travel)) {
            s.clipThickness = t;
            s.clipTravel = travel;
            // Must be 1 before setClipPlane runs, which sends thickness times factor to the
            // engine.
            s.clipWidthFactor = 1;
            gFilling = true;
            setValue(FC("Tran"), 0, 1000);
            gFilling = false;
            setClipPlane(p, n);
        }
    } else if (is("Poth")) {
        if (pov) {
            // The plane passes through the camera's target and faces along the line of sight, from
            // eye to target.
            const float p[3] = {pov->flTargetX, pov->flTargetY, pov->flTargetZ};
            const float n[3] = {pov->flTargetX - pov->flEyeX, pov->flTargetY - pov->flEyeY, pov->flTargetZ - pov->flEyeZ};
            setClipPlane(p, n);
        }
    } else if (is("P3pt")) {
        NODE n[3];
        if (Selection_GetNthNode(0, &n[0], nullptr, nullptr) && Selection_GetNthNode(1, &n[1], nullptr, nullptr) &&
            Selection_GetNthNode(2, &n[2], nullptr, nullptr)) {
            // The plane goes through the middle of the first three selected nodes, and their order
            // decides which way it faces. For (0, 0, 0), (3, 0, 0) and (0, 3, 0) the point is (1,
            // 1, 0) and the normal (0, 0, -9), which becomes (0, 0, -1).
            const float p[3] = {(n[0].x + n[1].x + n[2].x) / 3, (n[0].y + n[1].y + n[2].y) / 3,
                                (n[0].z + n[1].z + n[2].z) / 3};
            const float a[3] = {n[2].x - n[0].x, n[2].y - n[0].y, n[2].z - n[0].z};
            const float b[3] = {n[1].x - n[0].x, n[1].y - n[0].y, n[1].z - n[0].z};
            const float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            setClipPlane(p, c);
        } else {
            Sound(1);
        }
    } else if (is("Pcur")) {
        // Without a list of planes or a valid current one the command leaves the clip plane alone.
        if (pPlan && iNumCurPlan >= 0 && iNumCurPlan < iNbPlan) {
            const PLAN& pl = pPlan[iNumCurPlan];
            const float p[3] = {pl.origin.x, pl.origin.y, pl.origin.z};
            const float a[3] = {pl.axis1.x - p[0], pl.axis1.y - p[1], pl.axis1.z - p[2]};
            const float b[3] = {pl.axis2.x - p[0], pl.axis2.y - p[1], pl.axis2.z - p[2]};
            const float c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
            setClipPlane(p, c);
        }
    } else if (is("Pgri") || is("Rgri")) {
        if (is("Rgri")) {
            switch (iLastShow) {
                case 1: case 6: iLastLastShow = 1; break;
                case 2: case 7: iLastLastShow = 2; break;
                case 3: case 8: iLastLastShow = 0; break;
                // In the other views each use of the command moves on to the next of three planes:
                // 0, 1, 2 and back to 0.
                default: iLastLastShow = (iLastLastShow + 1) % 3; break;
            }
            Model_InitXYZ();
        }
        clipPlaneOnGrid();
    } else if (is("Epai") || is("Plag")) {
        // Takes the length of the last measurement, so (3, 4, 0) gives 5. "Epai" makes it the
        // slice thickness, "Plag" the reach of the "Trsl" slider.
        const float len = std::sqrt(flMesureX * flMesureX + flMesureY * flMesureY + flMesureZ * flMesureZ);
        gFilling = true;
        if (is("Epai")) {
            s.clipThickness = len;
            setText(FC("EpsT"), 0, number(len));
            setValue(FC("Tran"), 0, 1000);
        } else {
            s.clipTravel = len;
            setText(FC("PlgT"), 0, number(len));
            // The old position would mean another distance under the new travel, so the slider and
            // its "TRSL" property both go back to 0.
            setValue(FC("Trsl"), 0, 0);
            float zero = 0;
            if (ControlRef c = Ctl(FC("Trsl"))) plat::SetControlProperty(c, kXWKR, FC("TRSL"), &zero, sizeof zero);
        }
        gFilling = false;
    } else if (is("Pset")) {
        workingPlaneFromClipPlane(s);
    } else if (is("NFCa")) {
        float n = 0, f = 0;
        // Works out a depth range and puts it in the two fields; nothing is stored until Apply
        // reads them. In render type 11 the engine measures its own scene from its camera,
        // otherwise the point of view is asked.
        if (pov && pov->iRenderType == 11) {
            const tvAngularCamera& cam = s.camera;
            float d[3] = {cam.target[0] - cam.eye[0], cam.target[1] - cam.eye[1], cam.target[2] - cam.eye[2]};
            const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (len > 0) for (float& x : d) x /= len;
            tvGetSceneNearAndFar(tvGetSceneBBox(), cam.eye, d, &n, &f);
        } else if (pov) {
            Pov_CalculNearFar(pov, &n, &f);
        }
        gFilling = true;
        setText(FC("Near"), 0, number(n));
        setText(FC("Far."), 0, number(f));
        gFilling = false;
    } else if (is("Heli")) {
        Heliodon_On();
        if (hHeliodonWindow) plat::BringToFront(hHeliodonWindow);
    } else if (is("Capt")) {
        if (!pov || pov->iRenderType != 11) {
            Sound(1);
        } else {
            int scale = 0;
            if (Edit_GetIntCtrl(window, Ctl(FC("CSca")), &scale, 1, 999, 1)) {
                scale = captureSizeCheck(scale);
                // A scale above 1 needs the tiled capture: captureOn is set and command 631
                // posted, with no redraw from here. At scale 1 the window is captured at once.
                s.captureOn = scale > 1;
                if (scale > 1) {
                    Command_Post(631);
                    ending = Ending::Quiet;
                } else {
                    Tavrel_Capture(&rectDrawWin, (modifiers & plat::kModOption) ? 1 : 0);
                }
            }
        }
    } else if (is("Lumi") || is("Pano") || is("Sphr") || is("Colr") || is("CSca")) {
        ending = Ending::Quiet;  // handled by their own mouse procedures or the text handler
    }
    finish(ending);
}

namespace {

// Handler of the menu or toolbar command: it opens or closes the window unless the gate refuses.
// The view is redrawn when the window has just been opened over the 3D view.
int32_t settingsCommand(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    const bool wasOpen = tvScene.settingsDialogOpen;
    const int opened = Tavrel_SetupDialogMain(&tvScene);
    if (!wasOpen && opened && pCurPov && pCurPov->iRenderType == 11 && hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

}  // namespace

void Tavrel_InstallCommands() { Command_SetHandler(632, settingsCommand); }

// The decimal place the wheel steps in each field, as a power of ten: 0 steps by 1 and -2 by 0.01.
// rememberDigit sets these from the caret, and they outlast the window.
int8_t sbSpeed_CameraNear = 0, sbSpeed_CameraFar = 0, sbSpeed_SliceSize = 0, sbSpeed_Translate = 0,
       sbSpeed_SmoothAngle = -2;

// Steps the control under the mouse. Text fields are read, stepped and rewritten under gFilling,
// so the change does not come back as typing. Some branches store the result themselves, others
// call Tavrel_OnCommand, which reads the control again; there the new value must be in the control
// before the call.
void Tavrel_OnWheelMove(HWND window, uint32_t axis, int32_t delta, plat::Control* control, uint32_t modifiers) {
    if (!window || window != hWndTavrelDialog || !control) return;
    TvScene& s = tvScene;
    const uint32_t sig = plat::GetControlSignature(control);
    const int id = plat::GetControlId(control);
    auto is = [sig](const char (&t)[5]) { return sig == FC(t); };
    // Most branches subtract d, so on axis 0 a positive delta raises the value.
    const double d = axis != 0 ? double(delta) : -double(delta);
    const bool shift = (modifiers & plat::kModShift) != 0;
    const double fine = shift ? 1.0 : 0.05;
    // Shift moves the remembered place to the units and steps by 1. Otherwise the step is ten to
    // the power of the digit.
    auto digitStep = [shift](int8_t* digit) {
        if (shift) *digit = 0;
        return shift ? 1.0 : std::pow(10.0, double(*digit));
    };
    // The counter is raised for this one redraw and lowered straight after, so the pair stays
    // balanced.
    auto redraw = [] {
        if (!hwndDraw) return;
        ++iInhibitCompositing;
        RedrawWindow(hwndDraw, nullptr, 0, 14);
        --iInhibitCompositing;
    };
    auto show = [&](uint32_t field, double v, int decimals) {
        gFilling = true;
        setText(field, 0, number(v, decimals));
        gFilling = false;
    };
    double v = 0;
    auto read = [&](uint32_t field) { return Edit_GetFloat(Ctl(field), -1, &v, 0, 0); };
    if (is("Near") || is("Far.") || is("EpsT") || is("PlgT")) {
        int8_t* digit = is("Near") ? &sbSpeed_CameraNear : is("Far.") ? &sbSpeed_CameraFar
                        : is("EpsT") ? &sbSpeed_SliceSize : &sbSpeed_Translate;
        if (!read(sig)) return;
        v -= d * digitStep(digit);
        show(sig, v, iNbDecimales);
        // The text has just been replaced, so the digit is marked again for the next step.
        UTIL_EditFielSelectDigit(window, control, *digit);
        const float f = float(v);
        // Near and far go where the Apply button puts them: the point of view's outside the 3D view.
        const bool own = pCurPov && pCurPov->iRenderType != 11;
        if (is("Near")) (own ? pCurPov->flNear : s.nearDistance) = f;
        else if (is("Far.")) (own ? pCurPov->flFar : s.farDistance) = f;
        else if (is("EpsT")) s.clipThickness = f, s.cutPlaneShown = 1;
        else s.clipTravel = f;
        redraw();
    } else if (is("Smoa")) {
        if (!read(sig)) return;
        // With the digit at -2, one step up takes 21 to 21.01. The limits are the same 0 and 180
        // degrees that Apply uses.
        v = std::clamp(v - d * digitStep(&sbSpeed_SmoothAngle), 0.0, 180.0);
        show(sig, v, 3);
        UTIL_EditFielSelectDigit(window, control, sbSpeed_SmoothAngle);
        s.creaseAngle = float(v * 0.017453293005625408);
        s.built = 0;
        gFilling = true;
        setValue(FC("Sngl"), 0, int(v));
        gFilling = false;
        redraw();
    } else if (is("NDst") || is("FDst")) {
        if (!read(sig)) return;
        show(sig, v - d * fine, 3);
        Tavrel_OnCommand(window, FC("Appl"), 1, 0);
    } else if (is("PlnX") || is("PlnY") || is("PlnZ")) {
        if (!read(sig)) return;
        show(sig, v - d * fine, 3);
        Tavrel_OnCommand(window, FC("AppP"), 0, 0);
    } else if (is("NorX") || is("NorY") || is("NorZ")) {
        if (!read(sig)) return;
        // Components move by 0.001, or 0.01 with Shift. "AppP" then brings the whole normal to
        // unit length, so the other two fields can change as well.
        show(sig, std::clamp(v - d * (shift ? 0.01 : 0.001), -1.0, 1.0), 3);
        Tavrel_OnCommand(window, FC("AppP"), 0, 0);
    } else if (is("Tran")) {
        gFilling = true;
        setValue(sig, 0, int(double(value(sig)) - d * fine));
        gFilling = false;
        Tavrel_OnCommand(window, sig, 0, 0);
    } else if (is("Trsl")) {
        // Moves the plane along its normal and then fits the slider to it. With a travel of 10 and
        // Shift held, d = -1 moves the point forward by 1, and the position p grows by 1000 / 10 =
        // 100.
        for (int i = 0; i < 3; ++i) s.clipPoint[i] -= float(double(s.clipNormal[i]) * d * fine);
        show(FC("PlnX"), s.clipPoint[0], 3);
        show(FC("PlnY"), s.clipPoint[1], 3);
        show(FC("PlnZ"), s.clipPoint[2], 3);
        float p = 0;
        plat::GetControlProperty(control, kXWKR, FC("TRSL"), &p, sizeof p);
        if (s.clipTravel != 0) p += float(-1000.0 * d * fine / double(s.clipTravel));
        // Past the slider's end the travel is stretched instead: p = 1100 with a travel of 10
        // becomes p = 1000 with a travel of 11, which is the same place in the model.
        if (std::fabs(p) > 1000) {
            s.clipTravel *= std::fabs(p) * 0.001f;
            show(FC("PlgT"), s.clipTravel, 3);
            p = p > 0 ? 1000.0f : -1000.0f;
        }
        plat::SetControlProperty(control, kXWKR, FC("TRSL"), &p, sizeof p);
        // The base point follows, so that the slider's position and the point keep meaning one another.
        for (int i = 0; i < 3; ++i) s.clipBasePoint[i] = s.clipPoint[i] - s.clipNormal[i] * (0.001f * p * s.clipTravel);
        gFilling = true;
        setValue(sig, 0, int(p));
        gFilling = false;
        s.cutPlaneShown = 1;
        redraw();
    } else if (is("Liti") && id >= 1 && id <= 5) {
        int lo = 0, hi = 0;
        plat::GetControlMinMax(control, &lo, &hi);
        gFilling = true;
        // One wheel unit is 254 steps of intensity, kept within the control's own limits. The
        // command reads the value from there, so it is set first.
        setValue(sig, id, std::clamp(int(double(value(sig, id)) + d * 254), lo, hi));
        gFilling = false;
        Tavrel_OnCommand(window, sig, id, modifiers);
    } else if (is("PSiz") || is("SiUD")) {
        const bool up = is("PSiz") ? d < 0 : d > 0;
        int lo = 1, hi = 500;
        if (ControlRef ud = Ctl(FC("SiUD"))) plat::GetControlMinMax(ud, &lo, &hi);
        gFilling = true;
        // The width changes by 1 however large delta is. The slider is the one that is stepped,
        // and its command updates the field and the point of view.
        setValue(FC("SiUD"), 0, std::clamp(value(FC("SiUD")) + (up ? 1 : -1), std::max(1, lo), hi));
        gFilling = false;
        Tavrel_OnCommand(window, FC("SiUD"), 0, 0);
    } else if (is("CSca")) {
        int n = 1;
        // If the field cannot be read, the count in use is the starting point. captureSizeCheck
        // then stores the new one, lowered where the image would be too large.
        if (!Edit_GetIntCtrl(window, control, &n, 1, 999, 0)) n = s.tilesAcross;
        n = captureSizeCheck(std::max(1, int(double(n) - d)));
        gFilling = true;
        setText(sig, 0, std::to_string(n));
        gFilling = false;
    } else if (is("AuxN")) {
        int n = 0;
        // A readable number is stepped and kept within 0 to 2000; otherwise the current layer's
        // number takes its place, or 0 without a current layer.
        if (Edit_GetIntCtrl(window, control, &n, 0, 2000, 0)) n = std::clamp(int(double(n) - d), 0, 2000);
        else n = pLayerCur ? pLayerCur->iNum : 0;
        gFilling = true;
        setText(sig, 0, std::to_string(n));
        gFilling = false;
        s.auxiliaryLayer = uint16_t(n);
        s.built = 0;
        redraw();
    } else if (is("alfa")) {
        // The lower limit of 0.1 keeps the window from fading out of sight while the wheel is
        // turned. Rounding, not cutting, sets the slider, so that 0.29 shows as 29.
        const float alpha = std::clamp(s.dialogAlpha + float(d * 0.01), 0.1f, 1.0f);
        s.dialogAlpha = alpha;
        gFilling = true;
        setValue(sig, 0, int(std::lround(alpha * 100)));
        gFilling = false;
        plat::SetWindowAlpha(window, alpha);
    }
}
