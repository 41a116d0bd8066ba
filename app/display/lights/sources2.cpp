/*
 * Keeps a lighting palette and the current point of view in step, in both directions. Loading
 * copies the fields of pCurPov into the controls and into tabAngle, the working copy of the eight
 * angles that the two mini controls paint and drag. User input arrives in barEvents or in the pane
 * procedures, which store the new value in pCurPov, relight a shaded view and announce the change
 * with a mask. The bar has to be filled from the point of view before Sources2_GetValues runs,
 * because that call writes the whole bar back. Code that sets controls itself raises gFilling, so
 * its own changes are not taken for commands.
 */
#include "display/lights/sources2.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/scene.h"
#include "display/settings.h"
#include "drawing/drawwin.h"
#include "drawing/shading.h"
#include "panels/palette.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "platform/windows.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "viewpoints/pov.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"
#include "windowing/editfield.h"
#include "windowing/messages.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/sound.h"
#include "windowing/timers.h"
#include "windowing/toolbar.h"
#include "windowing/tooltips.h"

HWND hwndSources2Dialogbar = nullptr;
// Shared by painting, dragging and both transfer functions. The starting values are the ones a
// double press on a mini control restores.
int32_t tabAngle[8] = {0, 90, 180, -90, -60, -20, 20, 60};
// Set when item 21 hides the bar in favour of the dialog of command 583.
uint8_t bSources2WasOn = 0;

namespace {

constexpr int32_t kBarId = 1501;
constexpr uint32_t kBarFlags = kDbKeepInside | kDbFromInterfaceFile;
constexpr uint32_t kItem = plat::FourCC("Item");
constexpr int kDeployedExtra = 206;
// 206 - 90 gives 116. The fold command and the bounds handler both use this difference, so the two
// stored forms of the bar agree.
constexpr int kDeployedGrowth = kDeployedExtra - 90;  // how much taller the deployed bar is than the collapsed one

// The light being dragged, counted from 1 so that 0 can mean none. A press sets it; the first move
// with the button up clears it.
int iHit = 0;
// While true, barEvents drops control hits and text input. It is a flag and not a counter: a
// filler called inside another one ends the guard for both.
bool gFilling = false;
// Hit squares of the spots, indexed like tabAngle and recorded by paintMini in the control's own
// coordinates. Before the first painting they are empty and no point falls in them.
plat::Rect rLights[8];

// Null when the bar has not been created, which is why callers test the result before touching a
// control.
ControlRef item(int n) { return hwndSources2Dialogbar ? GrabCRef(hwndSources2Dialogbar, kItem, n) : nullptr; }

// These render types are the ones relight works on; for others, or without a point of view, it
// returns at once, so most callers need no test of their own.
bool shadedView() {
    if (!pCurPov) return false;
    const int t = pCurPov->iRenderType;
    return t == 1 || t == 2 || t == 3 || t == 10 || t == 11;
}

// The lights recomputed for a shaded view and the view redrawn with the given flags.
void relight(int flags) {
    if (!shadedView()) return;
    Light_PersLightSources(pCurPov);
    // Both recalculations come before the redraw, so that the window is drawn from their results.
    // Render type 11 goes without this one.
    if (pCurPov->iRenderType != 11) Shadow_RecalcOmbresPropres();
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, flags);
}
// For changes that show at once only with live preview on. The re-light button, item 8, calls
// relight directly and so works with the preview off.
void liveRelight() {
    if (pCurPov && (pCurPov->dwFlags & POV_LIVEPREVIEW)) relight(6);
}

void setFlag(uint32_t bit, bool on) {
    if (!pCurPov) return;
    if (on) pCurPov->dwFlags |= bit;
    else pCurPov->dwFlags &= ~bit;
}

void setCheck(int n, bool on) {
    if (ControlRef c = item(n)) plat::SetControlValue(c, on ? 1 : 0);
}

// The width's arrows and field, the colour and the button that puts the width back to 1. They are
// enabled only while the outlines switch, item 15, is on.
void enablePencil(bool on) {
    for (int n : {13, 14, 16, 17})
        if (ControlRef c = item(n)) plat::EnableControl(c, on);
}

// The field shows the stored width as it is, while the arrows take it limited to 1 to 500: a
// stored 0 reads "0" in the field and 1 in the arrows. Callers hold gFilling meanwhile.
void showPencilWidth() {
    if (!pCurPov) return;
    if (ControlRef c = item(14)) plat::SetControlText(c, std::to_string(pCurPov->iPenWidth));
    if (ControlRef c = item(13)) plat::SetControlValue(c, std::min(std::max(pCurPov->iPenWidth, 1), 500));
}

void showPencilColour() { Sources_ShowPencilColour(item(16)); }

void showSliders() {
    if (!pCurPov) return;
    for (int k = 0; k < 5; ++k)
        if (ControlRef c = item(k + 1)) plat::SetControlValue(c, pCurPov->iLightIntensity[k]);
}

// The spots take their place from tabAngle and their colour from the intensities, so a change to
// either shows only after this.
void repaintMiniControls() {
    for (int n : {10, 11})
        if (ControlRef c = item(n)) plat::InvalidateControl(c);
}

// A bar without a stored record counts as deployed; only the kDbFolded flag says otherwise.
bool deployed() {
    const DbInfoBar* d = hwndSources2Dialogbar ? XDialog_FindDialogBarInfo(hwndSources2Dialogbar) : nullptr;
    return !d || (d->uFlags & kDbFolded) == 0;
}

// ---- The two mini direction controls.

void paintMini(plat::Control* c, plat::Context* ctx, void*) {
    // A folded bar paints nothing here, and rLights then keeps the squares of the last painting.
    if (!pCurPov || !deployed()) return;
    const bool azimuths = plat::GetControlId(c) == 10;
    const plat::Rect b = plat::GetControlBounds(c);
    const int w = b.right - b.left, h = b.bottom - b.top;
    // The halves are integer divisions, and the 4 leaves room for half a spot on the rim. A
    // control 61 wide has its centre at 30 and a radius of 26, so the rightmost spot ends at 30 +
    // 26 + 4 = 60.
    const double cx = w / 2, cy = h / 2, r = w / 2 - 4;
    plat::SetFillColour(ctx, plat::Colour{0.9, 0.9, 0.9, 1});
    plat::SetStrokeColour(ctx, plat::Colour{0.4, 0.4, 0.4, 1});
    plat::SetLineWidth(ctx, 1);
    plat::BeginPath(ctx);
    plat::AddEllipse(ctx, plat::RectF{cx - r, cy - r, cx + r, cy + r});
    plat::FillAndStrokePath(ctx);
    // The camera.
    plat::SetStrokeColour(ctx, plat::Colour{1, 0, 0, 1});
    if (azimuths) plat::StrokeLine(ctx, cx, cy, cx + int(r * pCurPov->ca), cy - int(r * pCurPov->sa));
    else plat::StrokeLine(ctx, cx, cy, cx + int(r * pCurPov->se), cy - int(r * pCurPov->ce));
    for (int k = 0; k < 4; ++k) {
        const int slot = azimuths ? k : k + 4;
        // Degrees to radians: 90 gives 180 * 3.14159 / 360 = 1.5708. The sine is added to the
        // centre, so 90 lies toward the bottom edge and -90 toward the top.
        const float t = float(2 * tabAngle[slot]) * 3.1415927f / 360.0f;
        const int x = int(cx + int(r * std::cos(t))), y = int(cy + int(r * std::sin(t)));
        // The same 8 by 8 square as the ellipse drawn below, kept for hitLight. Changing the size
        // of one means changing the other.
        rLights[slot] = plat::Rect{x - 4, y - 4, x + 4, y + 4};
        int rgb[3];
        Sources_SpotColour(pCurPov->iLightIntensity[k], rgb);
        plat::SetFillColour(ctx, plat::Colour{rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 1});
        plat::SetStrokeColour(ctx, plat::Colour{0, 0, 0, 1});
        plat::BeginPath(ctx);
        plat::AddEllipse(ctx, plat::RectF{double(x - 4), double(y - 4), double(x + 4), double(y + 4)});
        plat::FillAndStrokePath(ctx);
    }
}

// The pointer's direction from the centre becomes the light's angle; its distance does not matter.
// The result goes to tabAngle first and from there, with the rest of the bar, to the point of
// view.
void miniDrag(plat::Control* c, plat::PointF p) {
    if (!iHit || !pCurPov) return;
    const bool azimuths = plat::GetControlId(c) == 10;
    const plat::Rect b = plat::GetControlBounds(c);
    const double cx = (b.right - b.left) / 2, cy = (b.bottom - b.top) / 2;
    // The inverse of the placing in paintMini: a pointer straight below the centre gives atan2 of
    // a positive y and 0, which is 90 degrees.
    double a = std::atan2(p.y - cy, p.x - cx) * 57.29577791868205;
    if (std::isnan(a)) a = azimuths ? 0 : -90;
    // The fraction is cut toward zero: 44.9 becomes 44 and -44.9 becomes -44.
    const int angle = int(float(a));
    tabAngle[(azimuths ? 0 : 4) + iHit - 1] = angle;
    Sources2_GetValues(hwndSources2Dialogbar);
    plat::InvalidateControl(c);
    char tip[300];
    std::snprintf(tip, sizeof tip, "%s %i : %i", LS(2), iHit, angle);
    SBAR_Action(0x801000, 3, tip, 0, &COLOR_TIPYELLOW, 0, nullptr);
}

// The light (1 to 4) whose spot of this control lies under the point, 0 for none; over a spot the cursor of its
// light, elsewhere the arrow.
int hitLight(plat::Control* c, plat::PointF p) {
    const bool azimuths = plat::GetControlId(c) == 10;
    int hit = 0;
    // The search stops at the first hit, so where spots overlap the light with the lowest number
    // is taken.
    for (int k = 0; k < 4 && !hit; ++k) {
        const plat::Rect& r = rLights[(azimuths ? 0 : 4) + k];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) hit = k + 1;
    }
    // Lights 1 to 4 use cursors 164 to 167. If the cursor cannot be had, the arrow is shown, but
    // the hit still counts.
    const CURSOR* light = hit ? GetCursor(int16_t(163 + hit)) : nullptr;
    if (light) SetCursor(light);
    else SetCursorArrow();
    return hit;
}

// A press chooses the light, and moves with the button down drag it. There is no branch for the
// release: it is noticed at the next move that finds the button up.
void miniMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF p, uint32_t, uint32_t, void*) {
    if (kind == plat::PaneMouse::Exited) {
        // Leaving the control in the middle of a drag keeps the light's cursor.
        if (!plat::MouseButtonDown()) SetCursorArrow();
        return;
    }
    // The object is named so that it lives until the function returns, around each change made
    // below; a bare temporary would end on this line.
    const PovLookEdit edit;
    const bool azimuths = plat::GetControlId(c) == 10;
    if (kind == plat::PaneMouse::Down) {
        // Starting at -10 keeps the very first press from passing as the second of a pair, even if
        // the clock starts at zero.
        static double lastDown = -10;
        static int lastControl = 0;
        const double now = plat::MonotonicSeconds();
        // Two presses within 0.4 seconds count only on the same control, so a quick press on each
        // of the two does not reset anything.
        const bool twice = now - lastDown < 0.4 && lastControl == plat::GetControlId(c);
        lastDown = now;
        lastControl = plat::GetControlId(c);
        if (twice) {
            static const int32_t az[4] = {0, 90, 180, -90}, el[4] = {-60, -20, 20, 60};
            // Only the four angles this control shows are reset; the other control's four stay as
            // they are.
            for (int k = 0; k < 4; ++k) tabAngle[(azimuths ? 0 : 4) + k] = azimuths ? az[k] : el[k];
            plat::InvalidateControl(c);
            Sources2_GetValues(hwndSources2Dialogbar);
            liveRelight();
            Tavrel_UpdateFromExternalCommand(2);
            return;
        }
        // A press beside the spots gives 0, and the moves that follow then drag nothing.
        iHit = hitLight(c, p);
        return;
    }
    if (kind != plat::PaneMouse::Moved && kind != plat::PaneMouse::Entered) return;
    if (!iHit || !plat::MouseButtonDown()) {
        iHit = 0;
        if (deployed()) hitLight(c, p);
        return;
    }
    // Raised and lowered as a pair around the drag's redraws. A return added between the two would
    // leave it raised.
    ++iInhibitCompositing;
    miniDrag(c, p);
    // A light with intensity 0 causes no redraw, though its new angle has been stored and is still
    // announced below. iHit is 1 to 4 here, so the index is in range.
    if (pCurPov && (pCurPov->dwFlags & POV_LIVEPREVIEW) && pCurPov->iLightIntensity[iHit - 1] != 0 && shadedView())
        relight(14);
    Tavrel_UpdateFromExternalCommand(2);
    --iInhibitCompositing;
}

// ---- The pencil colour's control: its left half opens the colour picker, its right half the palette.

void onCommand(int n);

void pickPencilColour(ControlRef, uint32_t) {
    // This way in does not pass through barEvents, which makes such an object for control hits, so
    // it needs its own.
    const PovLookEdit edit;
    onCommand(16);
}

void swatchMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF p, uint32_t, uint32_t modifiers, void*) {
    UTIL_TwoHalfColorControlMouse(c, kind, p, modifiers, pickPencilColour);
}

// The palette's hovered entry is drawn in the view at once, before the point of view takes its own colour back.
void previewRelight() {
    if (pCurPov && (pCurPov->dwFlags & POV_LIVEPREVIEW)) relight(14);
}

// ---- Commands.

bool readPencilWidth() {
    int width = 0;
    if (!Edit_GetIntCtrl(hwndSources2Dialogbar, item(14), &width, 1, 500, 1)) return false;
    if (pCurPov) pCurPov->iPenWidth = width;
    return true;
}

// Carries out the command of one item: control to point of view, then relight, then announcement.
// It creates no PovLookEdit itself; barEvents, wheel and pickPencilColour each hold one while
// calling.
void onCommand(int n) {
    if (!pCurPov) return;
    POV& pov = *pCurPov;
    auto check = [](int i) { ControlRef c = item(i); return c && plat::GetControlValue(c) != 0; };
    if (n >= 1 && n <= 5) {
        ControlRef s = item(n);
        const int v = s ? plat::GetControlValue(s) : 0;
        // Lights 1 to 4 are the sliders of references 0 to 3 (items 1 to 4), the ambient light reference 4.
        char tip[300];
        // The slider's name is found by its item number: item 3 takes string 409 + 3 - 1 = 411,
        // the same string as its help tag.
        std::snprintf(tip, sizeof tip, "%s: %i", LS(409 + n - 1), v);
        SBAR_Action(0x801000, 3, tip, 0, &COLOR_TIPYELLOW, 0, nullptr);
        // All five sliders are read, not just the one that moved, so the point of view matches the
        // bar as a whole.
        for (int k = 0; k < 5; ++k)
            if (ControlRef c = item(k + 1)) pov.iLightIntensity[k] = plat::GetControlValue(c);
        repaintMiniControls();
        ++iInhibitCompositing;
        if ((pov.dwFlags & POV_SHADING) && (pov.dwFlags & POV_LIVEPREVIEW)) relight(14);
        --iInhibitCompositing;
        Tavrel_UpdateFromExternalCommand(8);
        // Returning here skips the redraw at the end of the function, so with the lights or the
        // preview off a moving slider redraws no view.
        return;
    }
    switch (n) {
        case 6:
            setFlag(POV_SHADING, check(6));
            Tavrel_UpdateFromExternalCommand(0x100);
            // Switching the lights relights a shaded view even with live preview off, unlike the
            // switches that go through liveRelight.
            relight(6);
            break;
        case 7:
            setFlag(POV_LIVEPREVIEW, check(7));
            relight(6);
            break;
        case 8: relight(6); break;
        case 9: {
            HWND bar = hwndSources2Dialogbar;
            DbInfoBar* d = XDialog_FindDialogBarInfo(bar);
            const plat::Rect r = plat::GetWindowContentBounds(bar);
            const bool open = check(9);
            // The flag must change before the window is resized: the bounds handler asks
            // deployed() which of the two forms the new size belongs to.
            if (d) d->uFlags = open ? (d->uFlags & ~kDbFolded) : (d->uFlags | kDbFolded);
            ControlRef last = item(9);
            // The collapsed bar ends 4 below item 9. If that item's bottom is at 86, the bar is 90
            // high collapsed and 90 + 116 = 206 deployed.
            const int collapsed = last ? plat::GetControlBounds(last).bottom + 4 : r.height();
            plat::SizeWindow(bar, r.width(), open ? collapsed + kDeployedGrowth : collapsed);
            repaintMiniControls();
            break;
        }
        case 13:
            // The arrows' value goes into the field first and is then read back from there, so
            // both ways of setting the width pass through readPencilWidth.
            if (ControlRef a = item(13)) {
                if (ControlRef f = item(14)) plat::SetControlText(f, std::to_string(plat::GetControlValue(a)));
            }
            readPencilWidth();
            liveRelight();
            Tavrel_UpdateFromExternalCommand(0x800);
            break;
        case 14:
            if (readPencilWidth())
                if (ControlRef a = item(13)) {
                    // Here the field leads and the arrows follow. Without the guard, setting them
                    // could come back as a hit on item 13.
                    gFilling = true;
                    plat::SetControlValue(a, pov.iPenWidth);
                    gFilling = false;
                }
            liveRelight();
            Tavrel_UpdateFromExternalCommand(0x800);
            break;
        case 15:
            enablePencil(check(15));
            setFlag(POV_OUTLINES, check(15));
            liveRelight();
            Tavrel_UpdateFromExternalCommand(0x200);
            break;
        case 16: {
            // A local copy: the point of view takes the colour only when the picker reports a
            // choice.
            RGBColor colour{pov.edgeColor[0], pov.edgeColor[1], pov.edgeColor[2]};
            if (UTIL_PickTwoHalfColor(hwndSources2Dialogbar, &colour, UTIL_MacRomanToUtf8(LS(418)).c_str(), 0,
                                      Sources2_TestDrawWindow)) {
                pov.edgeColor[0] = colour.red;
                pov.edgeColor[1] = colour.green;
                pov.edgeColor[2] = colour.blue;
            }
            // Needed after a cancelled choice too, since hovering over the palette may have left a
            // previewed colour in the control.
            showPencilColour();
            liveRelight();
            Tavrel_UpdateFromExternalCommand(0x400);
            break;
        }
        case 17:
            pov.iPenWidth = 1;
            gFilling = true;
            showPencilWidth();
            gFilling = false;
            liveRelight();
            break;
        case 18:
            setFlag(POV_SPECULAR, check(18));
            liveRelight();
            break;
        case 21:
            bSources2WasOn = 1;
            // The bar is hidden here whether or not the command goes on to open the dialog.
            Command_Post(583);
            Sources2_Off();
            break;
        case 22: setFlag(POV_BIT17, check(22)); liveRelight(); break;
        case 23: setFlag(POV_HORIZON, check(23)); liveRelight(); break;
        case 24:
            setFlag(POV_SHADOWS, check(24));
            liveRelight();
            XToolBar_AllRedraw();
            Tavrel_UpdateFromExternalCommand(1);
            break;
        default: break;
    }
    // Reached by every item but the sliders. It brings a changed switch to the window even when
    // relight did nothing because live preview is off or the view is not shaded. Render type 11 is
    // left out while bTavrelSwapBuffers is set.
    if (!(pov.iRenderType == 11 && bTavrelSwapBuffers) && hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
}

// The wheel: over a light's slider it moves the slider by 254 a notch (away from the user raises it), over the
// pencil width's arrows or field it steps the width by one.
plat::OSStatus wheel(plat::Event& e) {
    ControlRef c = UTIL_ControlUnderMouse(hwndSources2Dialogbar, e);
    const int32_t delta = e.value<int32_t>(plat::kParamWheelDelta);
    if (!c || plat::GetControlSignature(c) != kItem || !plat::IsControlEnabled(c) || delta == 0)
        return plat::eventNotHandledErr;
    // On axis 0 the sign is turned round: a delta of -1 becomes a step of +1 and raises a slider
    // from 100 to 354.
    const int step = e.value<uint32_t>(plat::kParamWheelAxis) != 0 ? delta : -delta;
    const int n = plat::GetControlId(c);
    const PovLookEdit edit;
    gFilling = true;
    if (n >= 1 && n <= 5) {
        // Held to the range 0 to 32767: one notch up from 32700 would give 32954 and stops at
        // 32767.
        plat::SetControlValue(c, std::clamp(plat::GetControlValue(c) + 254 * step, 0, 32767));
    } else if ((n == 13 || n == 14) && item(13)) {
        // Only the direction counts here: a step of 5 still changes the width by 1. The arrows are
        // changed even when the pointer is over the field.
        plat::SetControlValue(item(13), std::clamp(plat::GetControlValue(item(13)) + (step >= 1 ? 1 : -1), 1, 500));
    } else {
        gFilling = false;
        return plat::eventNotHandledErr;
    }
    gFilling = false;
    // The new width is in the arrows, so the field's command is replaced by theirs. Command 14
    // would read the old text and set the arrows back.
    onCommand(n == 14 ? 13 : n);
    return plat::noErr;
}

plat::OSStatus barEvents(plat::HandlerCall*, plat::Event& e, void*) {
    if (e.eventClass() == plat::kEventClassMouse && e.eventKind() == plat::kEventMouseWheelMoved) return wheel(e);
    if (e.eventClass() == plat::kEventClassMouse && e.eventKind() == plat::kEventMouseMoved) {
        // Over no control, the arrow.
        if (!UTIL_ControlUnderMouse(hwndSources2Dialogbar, e)) SetCursorArrow();
        return plat::eventNotHandledErr;
    }
    if (e.eventClass() == plat::kEventClassControl && e.eventKind() == plat::kEventControlHit) {
        // Hits caused by filling the bar are reported as handled, so they end here and change
        // nothing.
        if (gFilling || e.value<uint32_t>(plat::kParamControlSignature) != kItem) return plat::noErr;
        const PovLookEdit edit;
        onCommand(int(e.value<uint32_t>(plat::kParamControlId)));
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassTextInput) {
        const PovLookEdit edit;
        if (!gFilling && e.value<uint32_t>(plat::kParamControlId) == 14) onCommand(14);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowBoundsChanged) {
        // Both forms follow the bar: the one shown takes its bounds, the other its place and width.
        HWND bar = hwndSources2Dialogbar;
        XDialog_KeepBounds(bar);
        if (DbInfoBar* d = XDialog_FindDialogBarInfo(bar)) {
            const bool open = deployed();
            Rect other = d->rcBounds;
            // This relies on rcBounds holding the window's present bounds after
            // XDialog_KeepBounds. A folded bar from 100 to 190 gets a deployed form from 100 to
            // 190 + 116 = 306.
            other.bottom = int16_t(other.bottom + (open ? -kDeployedGrowth : kDeployedGrowth));
            if (open) {
                d->rcFolded = other;
            } else {
                // The folded form must be copied before rcBounds is overwritten. Either way
                // rcBounds ends up as the deployed form and rcFolded as the collapsed one.
                d->rcFolded = d->rcBounds;
                d->rcBounds = other;
            }
        }
        return plat::eventNotHandledErr;
    }
    return XDialog_CommonBarEvent(hwndSources2Dialogbar, e);
}

// There is at most one bar: a second call hands back the existing window and ignores the stored
// record.
HWND createBar(const DbInfoBar& stored) {
    if (hwndSources2Dialogbar) return hwndSources2Dialogbar;
    HWND made = XDialog_CreateFromInterface(hwndMain, stored, "VRKNib_Sources2", "Sources2", barEvents);
    if (!made) return nullptr;
    // Set before the controls are prepared, since item() and Sources2_SetValues look at this
    // variable and would otherwise find nothing.
    hwndSources2Dialogbar = made;
    plat::SetWindowTitle(made, LS(15));
    plat::InstallEventHandler(plat::GetWindowEventTarget(made),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassTextInput, plat::kEventTextInputUnicode},
                               {plat::kEventClassMouse, plat::kEventMouseMoved},
                               {plat::kEventClassMouse, plat::kEventMouseWheelMoved}},
                              barEvents, nullptr);
    // The mouse over the bar's empty space, and the wheel over its sliders and the pencil width, reach the handler.
    plat::DeliverInputOfInterfaceWindow(made, true);
    for (int n : {10, 11})
        if (ControlRef c = item(n)) plat::SetUserPaneProcs(c, paintMini, miniMouse, nullptr);
    if (ControlRef c = item(16)) {
        UTIL_InstallColorControl(made, c, nullptr, 0);
        // Set after the colour control is installed, so that these procedures are the ones in
        // force.
        plat::SetUserPaneProcs(c, UTIL_PaintColorControlPane, swatchMouse, nullptr);
    }
    if (ControlRef c = item(9)) plat::SetControlValue(c, 1);
    Sources2_ToolTipInit();
    Sources2_SetValues(made);
    UTIL_AttachAutoFade(made, 27, 1);
    XDialog_SetVisible(made, XDialog_IsVisible(made) == 1);
    return made;
}

int32_t toggle(COMMANDCALL& call) {
    // The check mark follows the bar's visibility. When the gate answers true, the call ends with
    // the state it left and the bar is not touched.
    if (Command_Gate(call, Command_PaperGate() | (Sources2_IsVisible() ? kCmdChecked : 0))) return call.state;
    // A p2 of 8000 means hide: the bar is then never shown, even if it is hidden already.
    if (Sources2_IsVisible() || call.p2 == 8000) Sources2_Off();
    else Sources2_On();
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

int32_t lightsDialog(COMMANDCALL& call) {
    if (Command_Gate(call, Command_PaperGate())) return call.state;
    Sources_DialogMain();
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

}  // namespace

void Sources_SpotColour(int32_t v, int rgb[3]) {
    static const int R[16] = {0, 64, 95, 115, 135, 155, 175, 195, 215, 235, 255, 255, 255, 255, 255, 255};
    int level;
    // Each level covers 2184, and 34944 is 16 of them. An intensity of 10000 gives level 4 and the
    // colour 135, 121, 0; 32767 gives level 15 and 255, 255, 255.
    if (v >= 34944) level = 15;
    else if (v <= -2184) level = 0;
    else level = std::min(std::max(v / 2184, 0), 15);
    rgb[0] = R[level];
    rgb[1] = level > 9 ? 255 : int(0.9 * rgb[0]);
    // Blue starts at level 8 with 256 - 225 = 31 and reaches 255 at level 15. At level 7 the
    // formula would already give -1, hence the test.
    rgb[2] = level > 7 ? 32 * level - 225 : 0;
}

void Sources2_AnglesFromPov(const POV& pov, int32_t angles[8]) {
    if (pov.dwFlags & POV_SUNFLOAT) {
        // With POV_SUNFLOAT set, 45.5 becomes 46 and -45.5 becomes -46; without it the fraction is
        // simply cut off.
        angles[0] = int32_t(std::lround(pov.flSunAzimuth));
        angles[4] = int32_t(std::lround(pov.flSunElevation));
    } else {
        angles[0] = int32_t(pov.flSunAzimuth);
        angles[4] = int32_t(pov.flSunElevation);
    }
    // The sun is light 1, so entry 0 of the point of view's arrays belongs to light 2 and goes to
    // slots 1 and 5.
    for (int k = 0; k < 3; ++k) {
        angles[1 + k] = pov.iLightAzimuth[k];
        angles[5 + k] = pov.iLightElevation[k];
    }
}

void Sources2_TestDrawWindow(PALETEVENTDATA* hovered) {
    if (hovered) Sources_PreviewPencilColour(item(16), hovered->colour, previewRelight);
}

// Items may share a string: the width's arrows and field both use 423, and items 25 to 27 repeat
// the strings of 22 to 24.
void Sources2_ToolTipInit() {
    // The bar's items and the strings of their help tags.
    static const int16_t tips[][2] = {{1, 409},  {2, 410},  {3, 411},  {4, 412},  {5, 413},  {6, 414},
                                      {7, 415},  {8, 416},  {21, 417}, {10, 420}, {11, 421}, {13, 423},
                                      {14, 423}, {15, 422}, {16, 418}, {17, 424}, {18, 419}, {22, 425},
                                      {23, 426}, {24, 427}, {25, 425}, {26, 426}, {27, 427}};
    for (const auto& t : tips) TTIPS_SetControlHelpTag(item(t[0]), kPropTipString, t[1]);
}

// Live preview is not asked for here, so a caller gets its relight with the preview off too, as
// long as the view is shaded.
void Sources2_ShadeModel(int redrawNow) { relight(redrawNow ? 14 : 6); }

// The bits combine: 0xA refreshes the angles and the intensities in one call. Without a bar or a
// point of view nothing happens.
void Sources2_UpdateFromExternalCommand(uint32_t mask) {
    if (!hwndSources2Dialogbar || !pCurPov) return;
    gFilling = true;
    const POV& pov = *pCurPov;
    if (mask & 0x1) setCheck(24, pov.dwFlags & POV_SHADOWS);
    if (mask & 0x2) {
        // Besides the picture this renews the working angles. Left out, the next
        // Sources2_GetValues would write the old ones over the new.
        Sources2_AnglesFromPov(pov, tabAngle);
        repaintMiniControls();
    }
    if (mask & 0x8) showSliders();
    if (mask & 0x100) setCheck(6, pov.dwFlags & POV_SHADING);
    if (mask & 0x200) {
        setCheck(15, pov.dwFlags & POV_OUTLINES);
        enablePencil(pov.dwFlags & POV_OUTLINES);
    }
    if (mask & 0x400) showPencilColour();
    if (mask & 0x800) showPencilWidth();
    gFilling = false;
}

void Sources2_SetValues(HWND bar) {
    // Another window is refused because the helpers below always work on the bar's own controls,
    // whatever is passed in.
    if (!bar || bar != hwndSources2Dialogbar || !pCurPov) return;
    const POV& pov = *pCurPov;
    gFilling = true;
    showSliders();
    setCheck(6, pov.dwFlags & POV_SHADING);
    setCheck(7, pov.dwFlags & POV_LIVEPREVIEW);
    setCheck(15, pov.dwFlags & POV_OUTLINES);
    setCheck(18, pov.dwFlags & POV_SPECULAR);
    setCheck(22, pov.dwFlags & POV_BIT17);
    setCheck(23, pov.dwFlags & POV_HORIZON);
    setCheck(24, pov.dwFlags & POV_SHADOWS);
    enablePencil(pov.dwFlags & POV_OUTLINES);
    showPencilWidth();
    showPencilColour();
    Sources2_AnglesFromPov(pov, tabAngle);
    gFilling = false;
    repaintMiniControls();
}

// Writes everything the bar holds, not only what the user touched, so a stale control or angle
// overwrites the point of view.
void Sources2_GetValues(HWND bar) {
    if (!bar || !pCurPov) return;
    POV& pov = *pCurPov;
    int width = 0;
    if (Edit_GetIntCtrl(bar, item(14), &width, 1, 500, 1)) pov.iPenWidth = width;
    RGBColor colour;
    if (ControlRef c = item(16); c && UTIL_GetColorControl(c, &colour, nullptr)) {
        pov.edgeColor[0] = colour.red;
        pov.edgeColor[1] = colour.green;
        pov.edgeColor[2] = colour.blue;
    }
    for (int k = 0; k < 5; ++k)
        if (ControlRef c = item(k + 1)) pov.iLightIntensity[k] = plat::GetControlValue(c);
    // A control that cannot be found reads as unchecked, so its flag is cleared below.
    auto check = [](int i) { ControlRef c = item(i); return c && plat::GetControlValue(c) != 0; };
    setFlag(POV_SHADING, check(6));
    setFlag(POV_LIVEPREVIEW, check(7));
    setFlag(POV_SPECULAR, check(18));
    setFlag(POV_OUTLINES, check(15));
    setFlag(POV_BIT17, check(22));
    setFlag(POV_HORIZON, check(23));
    setFlag(POV_SHADOWS, check(24));
    // The bar knows whole degrees only. A sun at 45.5 was loaded as 46 and is stored as 46.0, with
    // the mark for fractional angles removed.
    pov.dwFlags &= ~POV_SUNFLOAT;
    pov.flSunAzimuth = float(tabAngle[0]);
    pov.flSunElevation = float(tabAngle[4]);
    for (int k = 0; k < 3; ++k) {
        pov.iLightAzimuth[k] = tabAngle[1 + k];
        pov.iLightElevation[k] = tabAngle[5 + k];
    }
}

void Sources2_On() {
    if (!hwndSources2Dialogbar) XDialog_CreateUnplaced(createBar, kBarId, kBarFlags, 250, 404, false);
    if (!hwndSources2Dialogbar) return;
    // A hidden bar may have missed changes to the point of view, so it is filled again before each
    // showing.
    Sources2_SetValues(hwndSources2Dialogbar);
    XDialog_SetVisible(hwndSources2Dialogbar, 1);
    plat::ReportDialogShown(hwndSources2Dialogbar);
}
// The window is only hidden: its handle stays valid, and the next Sources2_On shows the same bar.
void Sources2_Off() {
    if (hwndSources2Dialogbar) XDialog_SetVisible(hwndSources2Dialogbar, 0);
}
bool Sources2_IsVisible() { return hwndSources2Dialogbar && XDialog_IsVisible(hwndSources2Dialogbar) == 1; }

void Sources2_Install() {
    XDialog_RegisterCreator(kBarId, createBar);
    Command_SetHandler(350, toggle);
    Command_SetHandler(583, lightsDialog);
}
