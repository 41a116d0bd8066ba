// The light sources dialog: the full editor of the lighting of the current point of view, with the tower picture
// whose spots give the lights' azimuths (plan view) and elevations (elevation view). Every change goes into pCurPov;
// Cancel puts back the point of view as it was when the dialog opened.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "display/lights/sources2.h"
#include "drawing/drawwin.h"
#include "drawing/shading.h"
#include "panels/palette.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "viewpoints/pov.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

namespace {

constexpr uint32_t kItem = plat::FourCC("Item");
HWND LightDialog = nullptr;
std::unique_ptr<POV> pPovMemo;
int32_t angles[8];
int spotSelect = -1;
bool gFilling = false;
// Centres of the plan and elevation views in the picture control's own coordinates.
constexpr int kPlanX = 52, kPlanY = 52, kElevX = 52, kElevY = 170, kRadius = 35;

ControlRef item(int n) { return LightDialog ? GrabCRef(LightDialog, kItem, n) : nullptr; }
int value(int n) {
    ControlRef c = item(n);
    return c ? plat::GetControlValue(c) : 0;
}
void setValue(int n, int v) {
    if (ControlRef c = item(n)) plat::SetControlValue(c, v);
}
void setText(int n, const std::string& t) {
    if (ControlRef c = item(n)) plat::SetControlText(c, t);
}

bool shaded() {
    if (!pCurPov) return false;
    const int t = pCurPov->iRenderType;
    return t == 1 || t == 2 || t == 3 || t == 10 || t == 11;
}

void getValues() {
    if (!pCurPov) return;
    POV& pov = *pCurPov;
    int width = 0;
    if (Edit_GetIntCtrl(LightDialog, item(7), &width, 1, 500, 1)) pov.iPenWidth = width;
    auto bit = [&](uint32_t b, bool on) { pov.dwFlags = on ? pov.dwFlags | b : pov.dwFlags & ~b; };
    bit(POV_OUTLINES, value(8));
    bit(POV_SPECULAR, value(5));
    bit(POV_SHADING, value(3));
    bit(POV_LIVEPREVIEW, value(4));
    RGBColor colour;
    if (ControlRef c = item(9); c && UTIL_GetColorControl(c, &colour, nullptr)) {
        pov.edgeColor[0] = colour.red;
        pov.edgeColor[1] = colour.green;
        pov.edgeColor[2] = colour.blue;
    }
    pov.dwFlags &= ~POV_SUNFLOAT;
    pov.flSunAzimuth = float(angles[0]);
    pov.flSunElevation = float(angles[4]);
    for (int k = 0; k < 3; ++k) {
        pov.iLightAzimuth[k] = angles[1 + k];
        pov.iLightElevation[k] = angles[5 + k];
    }
    for (int k = 0; k < 4; ++k) pov.iLightIntensity[k] = value(12 + k);
    pov.iLightIntensity[4] = value(11);
}

void liveUpdate() {
    if (!pCurPov || !(pCurPov->dwFlags & POV_LIVEPREVIEW) || !shaded()) return;
    getValues();
    Light_PersLightSources(pCurPov);
    Shadow_RecalcOmbresPropres();
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
}

void refreshBar() { Sources2_SetValues(hwndSources2Dialogbar); }

void redrawPicture() {
    if (ControlRef c = item(19)) plat::InvalidateControl(c);
    if (ControlRef c = item(16)) plat::InvalidateControl(c);
}

// Angles are shown, and kept, as the dialog's text says: from 0 to 359, growing clockwise.
int32_t normalised(long angle) { return int32_t((angle % 360 + 360) % 360); }

void showAngle(int i) {
    angles[i] = normalised(angles[i]);
    gFilling = true;
    setText(i < 4 ? 27 + 2 * i : 35 + 2 * (i - 4), std::to_string(angles[i]));
    setValue(i < 4 ? 26 + 2 * i : 34 + 2 * (i - 4), angles[i]);
    gFilling = false;
}

// An angle typed into its field: a whole number of degrees is taken as typed (the field is left as the user
// types it), its arrows follow.
void takeTypedAngle(int field) {
    const int k = field < 35 ? (field - 27) / 2 : 4 + (field - 35) / 2;
    ControlRef c = item(field);
    if (!c) return;
    const std::string typed = plat::GetControlText(c);
    char* end = nullptr;
    const long v = std::strtol(typed.c_str(), &end, 10);
    if (typed.empty() || end == typed.c_str() || *end != '\0' || v < -100000 || v > 100000) return;
    angles[k] = normalised(v);
    gFilling = true;
    setValue(field - 1, angles[k]);
    gFilling = false;
    redrawPicture();
    liveUpdate();
}

void spotCentre(int i, int* x, int* y) {
    const int cx = i < 4 ? kPlanX : kElevX, cy = i < 4 ? kPlanY : kElevY;
    const double a = angles[i] * 0.017453292519943295;
    *x = cx + int(kRadius * std::cos(a));
    *y = cy + int(kRadius * std::sin(a));
}

void paintTower(plat::Context* ctx, double cx, double cy, double halfWidth, double halfHeight) {
    plat::SetFillColour(ctx, plat::Colour{0.35, 0.3, 0.25, 1});
    plat::BeginPath(ctx);
    plat::MoveTo(ctx, cx - halfWidth, cy + halfHeight);
    plat::LineTo(ctx, cx, cy - halfHeight);
    plat::LineTo(ctx, cx + halfWidth, cy + halfHeight);
    plat::ClosePath(ctx);
    plat::FillPath(ctx);
}

// Around spot i at (x, y), a half circle of radius 15 in dark grey, as thick as the light's number: it starts where
// the spot's height over its view's centre places it and turns 180 degrees counter-clockwise on the screen.
void paintSpotArc(plat::Context* ctx, int i, int x, int y) {
    const int cx = i < 4 ? kPlanX : kElevX, cy = i < 4 ? kPlanY : kElevY;
    const int d = std::abs(y - cy) * 15 / 35;
    const int rise = int(std::sqrt(225.0 - d * d));
    const int startX = y > cy ? x - d : x + d, startY = x > cx ? y + rise : y - rise;
    const double start = std::atan2(double(startY - y), double(startX - x));
    plat::SaveState(ctx);
    plat::SetAntialias(ctx, false);
    plat::SetStrokeColour(ctx, ColourOfRGB(COLOR_DKGRAY));
    plat::SetLineWidth(ctx, i % 4 + 1);
    plat::BeginPath(ctx);
    // Counter-clockwise on a screen whose y grows downwards: towards the smaller angles.
    plat::AddArc(ctx, x, y, 15, start, start - M_PI, true);
    plat::StrokePath(ctx);
    plat::RestoreState(ctx);
}

void paintPicture(plat::Control*, plat::Context* ctx, void*) {
    if (!pCurPov) return;
    // The plan view shows the tower from above, the elevation view from the side.
    plat::SetFillColour(ctx, plat::Colour{0.35, 0.3, 0.25, 1});
    plat::BeginPath(ctx);
    plat::AddRect(ctx, plat::RectF{kPlanX - 11.0, kPlanY - 11.0, kPlanX + 11.0, kPlanY + 11.0});
    plat::FillPath(ctx);
    paintTower(ctx, kElevX, kElevY, 16, 29);
    plat::SetStrokeColour(ctx, plat::Colour{1, 0, 0, 1});
    plat::SetLineWidth(ctx, 1);
    plat::StrokeLine(ctx, kPlanX, kPlanY, kPlanX + int(50 * pCurPov->ca), kPlanY - int(50 * pCurPov->sa));
    plat::StrokeLine(ctx, kElevX, kElevY, kElevX + int(50 * pCurPov->se), kElevY - int(50 * pCurPov->ce));
    for (int i = 0; i < 8; ++i) {
        int x, y, rgb[3];
        spotCentre(i, &x, &y);
        Sources_SpotColour(value(12 + i % 4), rgb);
        plat::SetFillColour(ctx, plat::Colour{rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 1});
        plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
        plat::SetLineWidth(ctx, 1);
        plat::BeginPath(ctx);
        plat::AddEllipse(ctx, plat::RectF{x - 9.0, y - 9.0, x + 9.0, y + 9.0});
        plat::FillAndStrokePath(ctx);
        paintSpotArc(ctx, i, x, y);
        char n[4];
        std::snprintf(n, sizeof n, "%d", i % 4 + 1);
        plat::SetFillColour(ctx, plat::Colour{0, 0, 0, 1});
        plat::DrawText(ctx, x - 3.0, y + 4.0, n);
    }
}

void paintAmbient(plat::Control* c, plat::Context* ctx, void*) {
    const plat::Rect b = plat::GetControlBounds(c);
    const double level = (value(11) / 2184) / 15.0;
    plat::SetFillColour(ctx, plat::Colour{level, level, level * 0.8, 1});
    plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
    plat::BeginPath(ctx);
    plat::AddEllipse(ctx, plat::RectF{0.5, 0.5, b.right - b.left - 0.5, b.bottom - b.top - 0.5});
    plat::FillAndStrokePath(ctx);
}

// The light whose spot is under the point: every spot within 15 pixels (x and y) is hit, the last one counts; -1
// for none.
int spotHovered(plat::PointF p) {
    int hit = -1;
    for (int i = 0; i < 8; ++i) {
        int x, y;
        spotCentre(i, &x, &y);
        if (std::fabs(p.x - x) <= 15 && std::fabs(p.y - y) <= 15) hit = i;
    }
    return hit;
}

// Over a spot, the cursor of its light; elsewhere the arrow.
void showSpotCursor(plat::PointF p) {
    const int hit = spotHovered(p);
    const CURSOR* light = hit >= 0 ? GetCursor(int16_t(164 + hit % 4)) : nullptr;
    if (light) SetCursor(light);
    else SetCursorArrow();
}

void pictureMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF p, uint32_t, uint32_t, void*) {
    if (kind == plat::PaneMouse::Exited) {
        SetCursorArrow();
        return;
    }
    if (kind == plat::PaneMouse::Entered || (kind == plat::PaneMouse::Moved && spotSelect < 0)) {
        showSpotCursor(p);
        return;
    }
    if (kind == plat::PaneMouse::Down) {
        spotSelect = -1;
        for (int i = 0; i < 8 && spotSelect < 0; ++i) {
            int x, y;
            spotCentre(i, &x, &y);
            if (std::fabs(p.x - x) <= 15 && std::fabs(p.y - y) <= 15) spotSelect = i;
        }
        if (spotSelect >= 0) return;
        static const int32_t az[4] = {0, 90, 180, -90}, el[4] = {-60, -20, 20, 60};
        if (std::fabs(p.x - kPlanX) <= 11 && std::fabs(p.y - kPlanY) <= 23) {
            for (int k = 0; k < 4; ++k) angles[k] = az[k], showAngle(k);
        } else if (std::fabs(p.x - kElevX) <= 16 && std::fabs(p.y - kElevY) <= 59) {
            for (int k = 0; k < 4; ++k) angles[4 + k] = el[k], showAngle(4 + k);
        } else {
            return;
        }
        getValues();
        refreshBar();
        liveUpdate();
        plat::InvalidateControl(c);
        return;
    }
    if (kind != plat::PaneMouse::Moved || spotSelect < 0) return;
    if (!plat::MouseButtonDown()) {
        spotSelect = -1;
        refreshBar();
        showSpotCursor(p);
        return;
    }
    const int cx = spotSelect < 4 ? kPlanX : kElevX, cy = spotSelect < 4 ? kPlanY : kElevY;
    angles[spotSelect] = int(std::atan2(p.y - cy, p.x - cx) * 57.29577791868205);
    showAngle(spotSelect);
    plat::InvalidateControl(c);
    getValues();
    liveUpdate();
}

// The pencil colour from the point of view onto its control, with the palette's entry nearest to it.
void showPencilColour(ControlRef c) {
    if (!c || !pCurPov) return;
    const RGBColor colour{pCurPov->edgeColor[0], pCurPov->edgeColor[1], pCurPov->edgeColor[2]};
    UTIL_SetColorControl(c, colour, Palette_GetNearestPaletteIndex(hPalette, &colour));
}

void setPencilColour(const RGBColor& colour) {
    pCurPov->edgeColor[0] = colour.red;
    pCurPov->edgeColor[1] = colour.green;
    pCurPov->edgeColor[2] = colour.blue;
}

// The pencil colour's control, its two halves split at its middle: the left half edits the colour in the system
// colour picker, the right half picks it in the palette, which shows the entry under the pointer in the control
// and, with live preview, in the view.
void pickPencilColour(ControlRef c, uint32_t modifiers) {
    if (!pCurPov) return;
    RGBColor colour{pCurPov->edgeColor[0], pCurPov->edgeColor[1], pCurPov->edgeColor[2]};
    if (UTIL_PickTwoHalfColor(LightDialog, &colour, UTIL_MacRomanToUtf8(LS(418)).c_str(),
                              (modifiers & plat::kModControl) ? 1 : 0, Sources_TestDrawWindow))
        setPencilColour(colour);
    showPencilColour(c);
    refreshBar();
    liveUpdate();
}

// The pencil colour's control: its colour framed in black while the pencil is on, light grey framed in dark grey
// while it is off, with a white light along its top and left edges.
void paintPencilColour(plat::Control* c, plat::Context* ctx, void*) {
    if (!UTIL_PaintColorControlPlain(c, ctx)) return;
    const plat::Rect b = plat::GetControlBounds(c);
    plat::SaveState(ctx);
    plat::SetAntialias(ctx, false);
    plat::SetStrokeColour(ctx, ColourOfRGB(COLOR_WHITE));
    plat::SetLineWidth(ctx, 1);
    plat::BeginPath(ctx);
    plat::MoveTo(ctx, b.width() - 3 + 0.5, 0.5);
    plat::LineTo(ctx, 0.5, 0.5);
    plat::LineTo(ctx, 0.5, b.height() - 2 + 0.5);
    plat::StrokePath(ctx);
    plat::RestoreState(ctx);
}

void swatchMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF p, uint32_t, uint32_t modifiers, void*) {
    UTIL_TwoHalfColorControlMouse(c, kind, p, modifiers, pickPencilColour);
}

void closeDialog() {
    if (shaded() && pCurPov) {
        Light_PersLightSources(pCurPov);
        Shadow_RecalcOmbresPropres();
        if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    }
    if (bSources2WasOn) {
        bSources2WasOn = 0;
        Command_Post(350);
    }
    pPovMemo.reset();
    HWND w = LightDialog;
    LightDialog = nullptr;
    if (w) plat::DisposeWindow(w);
    CommonDialog_DialogBox(0);
}

void levelText(int slider) {
    const int text = slider == 11 ? 21 : 22 + (slider - 12);
    setText(text, std::to_string(value(slider) / 2184));
}

void onCommand(int n) {
    if (!pCurPov) return;
    switch (n) {
        case 1:
            getValues();
            // The lights as the dialog opened on them are what OK compares with: a change marks the document.
            if (pPovMemo) Pov_MarkIfLookChanged(*pPovMemo);
            closeDialog();
            return;
        case 2:
            if (pPovMemo) *pCurPov = *pPovMemo;
            Sources2_SetValues(hwndSources2Dialogbar);
            closeDialog();
            return;
        case 3: case 5: refreshBar(); liveUpdate(); break;
        case 4:
            pCurPov->dwFlags = value(4) ? pCurPov->dwFlags | POV_LIVEPREVIEW : pCurPov->dwFlags & ~POV_LIVEPREVIEW;
            refreshBar();
            liveUpdate();
            break;
        case 6:
            gFilling = true;
            setText(7, std::to_string(value(6)));
            gFilling = false;
            getValues();
            refreshBar();
            liveUpdate();
            break;
        case 7: {
            int width = 0;
            if (!Edit_GetIntCtrl(LightDialog, item(7), &width, 1, 500, 0)) break;
            pCurPov->iPenWidth = width;
            gFilling = true;
            setValue(6, std::min(width, 10));
            gFilling = false;
            refreshBar();
            liveUpdate();
            break;
        }
        case 8:
            for (int k : {6, 7, 9, 10})
                if (ControlRef c = item(k)) plat::EnableControl(c, value(8) != 0);
            getValues();
            refreshBar();
            liveUpdate();
            break;
        case 11: case 12: case 13: case 14: case 15: {
            levelText(n);
            // Lights 1 to 4 are the sliders of references 0 to 3 (items 12 to 15), the ambient light reference 4.
            char tip[300];
            std::snprintf(tip, sizeof tip, "%s: %i", LS(409 + (n == 11 ? 4 : n - 12)), value(n));
            SBAR_Action(0x801000, 3, tip, 0, &COLOR_TIPYELLOW, 0, nullptr);
            getValues();
            redrawPicture();
            refreshBar();
            if (shaded() && (pCurPov->dwFlags & POV_LIVEPREVIEW)) {
                Light_PersLightSources(pCurPov);
                Shadow_RecalcOmbresPropres();
                if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
            }
            break;
        }
        default:
            if (n >= 26 && n <= 40 && n % 2 == 0) {
                const int k = n < 34 ? (n - 26) / 2 : 4 + (n - 34) / 2;
                angles[k] = int(UTIL_Modulo360(float(value(n))));
                showAngle(k);
                redrawPicture();
                liveUpdate();
            }
            break;
    }
}

// One step of a little arrows' control, up or down, as a click on its arrow gives it (the pen width's arrows
// hold 1 to 10: at their end the field still takes their value).
void stepArrows(int n, bool up) {
    ControlRef c = item(n);
    if (!c) return;
    int v = plat::GetControlValue(c) + (up ? 1 : -1);
    if (n == 6) v = std::clamp(v, 1, 10);
    gFilling = true;
    plat::SetControlValue(c, v);
    gFilling = false;
    onCommand(n);
}

// The wheel: over empty space it changes the dialog's transparency, over an angle's or the pen width's arrows it
// steps them, over a light's slider it moves the slider by 254 per notch (away from the user raises it).
plat::OSStatus wheel(plat::Event& e) {
    const int32_t delta = e.value<int32_t>(plat::kParamWheelDelta);
    const bool vertical = e.value<uint32_t>(plat::kParamWheelAxis) != 0;
    ControlRef c = UTIL_ControlUnderMouse(LightDialog, e);
    if (!c) {
        if (const CURSOR* translucency = GetCCursor(132)) SetCursor(translucency);
        const double alpha = plat::GetWindowAlpha(LightDialog) + 0.01 * delta;
        plat::SetWindowAlpha(LightDialog, std::clamp(alpha, 0.1, 1.0));
        return plat::eventNotHandledErr;
    }
    if (plat::GetControlSignature(c) != kItem || delta == 0) return plat::eventNotHandledErr;
    const int n = plat::GetControlId(c);
    if (n == 6 || (n >= 26 && n <= 40 && n % 2 == 0)) {
        stepArrows(n, (vertical ? delta : -delta) >= 1);
        return plat::noErr;
    }
    if (n >= 11 && n <= 15) {
        const int step = 254 * (vertical ? delta : -delta);
        gFilling = true;
        plat::SetControlValue(c, std::min(plat::GetControlValue(c) + step, 32767));
        gFilling = false;
        onCommand(n);
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

plat::OSStatus events(plat::HandlerCall*, plat::Event& e, void*) {
    if (!LightDialog) return plat::eventNotHandledErr;
    if (e.eventClass() == plat::kEventClassMouse && e.eventKind() == plat::kEventMouseWheelMoved) return wheel(e);
    if (e.eventClass() == plat::kEventClassMouse && e.eventKind() == plat::kEventMouseMoved) {
        // Over no control, the arrow (the wheel's translucency cursor goes).
        if (!UTIL_ControlUnderMouse(LightDialog, e)) SetCursorArrow();
        return plat::eventNotHandledErr;
    }
    if (e.eventClass() == plat::kEventClassControl && e.eventKind() == plat::kEventControlHit) {
        if (gFilling || e.value<uint32_t>(plat::kParamControlSignature) != kItem) return plat::noErr;
        onCommand(int(e.value<uint32_t>(plat::kParamControlId)));
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassTextInput) {
        const int n = int(e.value<uint32_t>(plat::kParamControlId));
        if (!gFilling && n == 7) onCommand(7);
        else if (!gFilling && n >= 27 && n <= 41 && n % 2 == 1) takeTypedAngle(n);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowClose) {
        onCommand(2);
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

}  // namespace

HWND Sources_Dialog() { return LightDialog; }

void Sources_ShowPencilColour(ControlRef c) { showPencilColour(c); }

void Sources_PreviewPencilColour(ControlRef c, const RGBColor& colour, void (*relight)()) {
    if (!c || !pCurPov) return;
    const RGBColor kept{pCurPov->edgeColor[0], pCurPov->edgeColor[1], pCurPov->edgeColor[2]};
    setPencilColour(colour);
    showPencilColour(c);
    if (relight) relight();
    // The view has been drawn with the previewed colour; the control paints after this returns and keeps showing it
    // while the palette is open: the pick, or no pick, then sets the control from the point of view.
    setPencilColour(kept);
}

void Sources_TestDrawWindow(PALETEVENTDATA* hovered) {
    if (hovered) Sources_PreviewPencilColour(item(9), hovered->colour, liveUpdate);
}

void Sources_SpotCentre(int spot, int* x, int* y) { spotCentre(std::clamp(spot, 0, 7), x, y); }

int Sources_DialogMain() {
    if (!pCurPov) return 0;
    if (LightDialog) {
        plat::BringToFront(LightDialog);
        return 0;
    }
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Sources", "Dialog167", &w)) return 0;
    pPovMemo = std::make_unique<POV>(*pCurPov);
    CommonDialog_DialogBox(1);
    LightDialog = w;
    plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassTextInput, plat::kEventTextInputUnicode},
                               {plat::kEventClassWindow, plat::kEventWindowClose},
                               {plat::kEventClassMouse, plat::kEventMouseMoved},
                               {plat::kEventClassMouse, plat::kEventMouseWheelMoved}},
                              events, nullptr);
    // The mouse over the dialog's empty space, and the wheel over its sliders and arrows, reach the handler.
    plat::DeliverInputOfInterfaceWindow(w, true);
    if (ControlRef c = item(19)) plat::SetUserPaneProcs(c, paintPicture, pictureMouse, nullptr);
    if (ControlRef c = item(16)) plat::SetUserPaneProcs(c, paintAmbient, nullptr, nullptr);
    const POV& pov = *pCurPov;
    gFilling = true;
    setValue(3, pov.dwFlags & POV_SHADING ? 1 : 0);
    setValue(4, pov.dwFlags & POV_LIVEPREVIEW ? 1 : 0);
    setValue(5, pov.dwFlags & POV_SPECULAR ? 1 : 0);
    setValue(8, pov.dwFlags & POV_OUTLINES ? 1 : 0);
    for (int k : {6, 7, 9, 10})
        if (ControlRef c = item(k)) plat::EnableControl(c, (pov.dwFlags & POV_OUTLINES) != 0);
    setValue(6, std::min(std::max(pov.iPenWidth, 1), 10));
    setText(7, std::to_string(pov.iPenWidth));
    if (ControlRef c = item(9)) {
        const RGBColor colour{pov.edgeColor[0], pov.edgeColor[1], pov.edgeColor[2]};
        UTIL_InstallColorControl(w, c, &colour, Palette_GetNearestPaletteIndex(hPalette, &colour));
        plat::SetUserPaneProcs(c, paintPencilColour, swatchMouse, nullptr);
        plat::EnableControl(c, (pov.dwFlags & POV_OUTLINES) != 0);
    }
    for (int k = 0; k < 4; ++k) setValue(12 + k, pov.iLightIntensity[k]);
    setValue(11, pov.iLightIntensity[4]);
    for (int n = 11; n <= 15; ++n) levelText(n);
    Sources2_AnglesFromPov(pov, angles);
    gFilling = false;
    for (int i = 0; i < 8; ++i) showAngle(i);
    if (hwndDraw) CenterDialog(w, hwndDraw);
    plat::SetWindowAlpha(w, 0.75);
    plat::ShowWindow(w);
    plat::BringToFront(w);
    plat::ReportDialogShown(w);
    return 0;
}
