// The background dialog: the kind, the two colours in their wells (split at the horizon percentage), the sky and
// ground shading samples, and a live preview in the drawing window. It edits a copy of the point of view, put back
// whole on OK.
#include <algorithm>
#include <cstdio>

#include "drawing/background.h"
#include "drawing/drawwin.h"
#include "drawing/overlay.h"
#include "model/xmath.h"
#include "panels/palette.h"
#include "platform/userpanes.h"
#include "viewpoints/pov.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"

BRUSHDISPLAYPROC pfnBrushDisplay = nullptr;

namespace {

// The dialog's working state. povFond takes the edits, and the two rectangles hold the colour
// wells: the top of the first and the bottom of the second stay fixed, while their common edge
// follows the horizon percentage.
struct FondState {
    HWND dialog = nullptr;
    POV povFond;
    Rect rcTopBtn, rcBottomBtn;
};
// Points at the state on Fond_DialogMain's stack while the dialog runs and is null otherwise. The
// pane callbacks and the event handler test it; the other helpers use it directly and may be
// called only while it is set.
FondState* g_fond = nullptr;

constexpr int kItemKind = 3, kItemWellA = 4, kItemSlider = 5, kItemWellB = 12;

Rect rect16(const plat::Rect& r) { return Rect{int16_t(r.top), int16_t(r.left), int16_t(r.bottom), int16_t(r.right)}; }
plat::Rect platRect(const Rect& r) { return plat::Rect{r.left, r.top, r.right, r.bottom}; }

// Turns an item number into the number paintItem draws by: 1 and 2 for the wells, 3 to 5 for the
// sky samples, 6 to 8 for the ground samples. Item 9 gives 6, and an unknown item gives 0.
int referenceOf(int item) {
    switch (item) {
        case kItemWellA: return 1;
        case kItemWellB: return 2;
        default: return item >= 6 && item <= 11 ? item - 3 : 0;
    }
}

void redrawItems(std::initializer_list<int> items) {
    for (int i : items) plat::InvalidateControl(GETDITEM(g_fond->dialog, i));
}

void moveBoundary() {
    FondState& s = *g_fond;
    // The percentage is the lower well's share of the joint height. With wells from 20 to 220, 25
    // percent puts the edge at 20 + 150 = 170, and 0 percent leaves the lower well without height.
    int boundary = s.rcTopBtn.top + MulDiv(s.rcBottomBtn.bottom - s.rcTopBtn.top, 100 - s.povFond.iBackPercent, 100);
    s.rcTopBtn.bottom = int16_t(boundary);
    s.rcBottomBtn.top = int16_t(boundary);
    plat::SetControlBounds(GETDITEM(s.dialog, kItemWellA), platRect(s.rcTopBtn));
    plat::SetControlBounds(GETDITEM(s.dialog, kItemWellB), platRect(s.rcBottomBtn));
}

void setDialogWidth() {
    FondState& s = *g_fond;
    int kind = s.povFond.iBackType;
    // The window ends just past the last control the kind needs, which puts those further right
    // out of sight: the slider for kind 1, the samples up to item 8 for kind 2, and the first well
    // for the rest.
    int ref = kind == 1 ? kItemSlider : kind == 2 ? 8 : kItemWellA;
    int right = plat::GetControlBounds(GETDITEM(s.dialog, ref)).right;
    // Never narrower than its OK and Cancel buttons, which must stay within reach.
    for (uint32_t sig : {kSigOK, kSigCancel})
        if (ControlRef button = GrabCRef(s.dialog, sig, 0)) right = std::max(right, plat::GetControlBounds(button).right);
    plat::Rect c = plat::GetWindowContentBounds(s.dialog);
    if (c.width() != right + 10) plat::SetWindowContentBounds(s.dialog, {c.left, c.top, c.left + right + 10, c.bottom});
}

void paintItem(plat::Control* control, plat::Context* c, void*) {
    if (!g_fond) return;
    const POV& p = g_fond->povFond;
    int reference = referenceOf(GETDITEMFROMCONTROL(g_fond->dialog, control));
    plat::Rect b = plat::GetControlBounds(control);
    // One pixel is left free on each side for the frame drawn at the end. A MODELRECT is filled in
    // the order top, left, bottom, right, unlike the RectF below it.
    MODELRECT inner{1, 1, int16_t(b.height() - 1), int16_t(b.width() - 1)};
    plat::RectF innerF{1, 1, double(b.width() - 1), double(b.height() - 1)};
    // M is the colour where the two wells meet in kind 1, the same average that
    // DRAW_DrawBackGround uses at its split.
    RGBColor A = PALETTEINDEX(p.iBackColor), B = PALETTEINDEX(p.iBackColorB), M = DRAW_AverageColour(A, B);
    if (reference == 1) {
        switch (p.iBackType) {
            case 0: Shadow_DegradeRectIn(c, &inner, A, 0); break;
            case 1: Shadow_ColorToColorRectIn(c, &inner, A, M); break;
            case 2: Shadow_DegradeRectIn(c, &inner, A, p.iSkyMode); break;
            case 3: DRAW_FillWithBrush(c, innerF, A, p.iBackBrush); break;
            case 4:
            case 5:
                Shadow_DegradeRectIn(c, &inner, A, 0);
                if (hBackgroundImage) {
                    double pw = plat::PixelMapWidth(hBackgroundImage), ph = plat::PixelMapHeight(hBackgroundImage);
                    double iw = innerF.right - innerF.left, ih = innerF.bottom - innerF.top;
                    // Kind 4 shrinks the picture by the ratio of well to drawing window, so the
                    // sample shows how much of the window it will cover: a window of 1000 by 800
                    // and a well of 100 by 100 give 0.1, and a picture 300 wide is drawn 30 wide.
                    // Kind 5, or a window without a size, fits the whole picture in the well.
                    double s = p.iBackType == 4 && rectDrawWin.right > 0 && rectDrawWin.bottom > 0
                                   ? std::min(iw / rectDrawWin.right, ih / rectDrawWin.bottom)
                                   : std::min(iw / pw, ih / ph);
                    double w = pw * s, h = ph * s, l = 1 + (iw - w) / 2, t = 1 + (ih - h) / 2;
                    plat::SaveState(c);
                    plat::ClipToRect(c, innerF);
                    plat::DrawPixelMap(c, hBackgroundImage, {l, t, l + w, t + h});
                    plat::RestoreState(c);
                }
                break;
            default: break;
        }
    } else if (reference == 2) {
        if (p.iBackType == 2) Shadow_DegradeRectIn(c, &inner, B, p.iGroundMode);
        else if (p.iBackType == 1) Shadow_ColorToColorRectIn(c, &inner, M, B);
    } else if (reference >= 3 && reference <= 8) {
        // The modes of the samples in item order, sky then ground. Reference 7 reads modes[4], the
        // plain ground sample. onCommand has the same order in its own tables, so the two must
        // change together.
        static const int modes[6] = {1, 0, 2, 1, 0, 2};
        int mode = modes[reference - 3];
        Shadow_DegradeRectIn(c, &inner, reference <= 5 ? A : B, mode);
        int current = reference <= 5 ? p.iSkyMode : p.iGroundMode;
        // The sample of the mode in force gets a second frame just inside the outer one.
        if (current == mode) {
            plat::SetStrokeColour(c, {0, 0, 0, 1});
            plat::StrokeRect(c, {1.5, 1.5, innerF.right - 0.5, innerF.bottom - 0.5});
        }
    }
    // The outer frame is drawn last and for every pane, so it lies over whatever the sample
    // painted.
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    plat::StrokeRect(c, {0.5, 0.5, b.width() - 0.5, b.height() - 0.5});
}

void paneMouse(plat::Control* control, plat::PaneMouse kind, plat::PointF, uint32_t, uint32_t, void*) {
    if (!g_fond) return;
    int item = GETDITEMFROMCONTROL(g_fond->dialog, control);
    if (kind == plat::PaneMouse::Down) {
        // A click is not acted on here. It is sent to the dialog as a message carrying the item
        // number, which fondHandler passes on to onCommand.
        if (item == kItemWellA || (item >= 6 && item <= kItemWellB))
            ForwardMessage(g_fond->dialog, kEventClassNTFY, kNTFY_Deferred, uint32_t(item), 0, 0);
        return;
    }
    if (kind == plat::PaneMouse::Exited) {
        SetCursorArrow();
        return;
    }
    // Only the wells change the cursor, and only for kinds where a click can open a picker: a
    // colour for kinds 0 to 2, a brush for kind 3.
    if (item == kItemWellA || item == kItemWellB) {
        int k = g_fond->povFond.iBackType;
        if (k >= 0 && k <= 2) SetCursor(GetCCursor(129));
        else if (k == 3) SetCursor(GetCCursor(140));
    }
}

// A colour chosen for a well: the palette window when the palettes module has it, else the system picker with
// the nearest palette entry.
bool chooseColour(int32_t* index) {
    RGBColor c = PALETTEINDEX(*index);
    if (pfnPaletteDisplay) {
        // The index is written only after a choice has been made, here and with the system picker
        // below. A cancelled picker leaves the old colour, which is why onCommand can ignore the
        // result.
        int chosen = pfnPaletteDisplay(g_fond->dialog, 0, hPalette, *index, 1, nullptr);
        if (chosen == -1) return false;
        *index = chosen;
        return true;
    }
    if (UTIL_PickSomeColor(&c, nullptr, nullptr) != 0) return false;
    *index = Palette_GetNearestPaletteIndex(hPalette ? hPalette : peMillion, &c);
    return true;
}

// The live preview: the working background painted over the drawing window, the point of view given back after.
void preview() {
    if (!hwndDraw || !pCurPov) return;
    // DRAW_DrawBackGround reads the point of view only through pCurPov, so the edited fields are
    // lent to it for the painting and put back before returning. Otherwise cancelling the dialog
    // would leave them changed.
    POV saved = *pCurPov;
    const POV& f = g_fond->povFond;
    pCurPov->iBackType = f.iBackType;
    pCurPov->iBackPercent = f.iBackPercent;
    pCurPov->iBackColor = f.iBackColor;
    pCurPov->iBackColorB = f.iBackColorB;
    pCurPov->iSkyMode = f.iSkyMode;
    pCurPov->iGroundMode = f.iGroundMode;
    // GetDC makes the drawing window's port current and answers the one before it, which ReleaseDC
    // needs at the end.
    GrafPtr previous = GetDC(hwndDraw);
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 0);
    Rect client;
    GetClientRect(hwndDraw, &client);
    MODELRECT r{client.top, client.left, client.bottom, client.right};
    DRAW_DrawBackGround(&r, GetPort());
    FlushPort(GetPort());
    pCurPov->iBackType = saved.iBackType;
    pCurPov->iBackPercent = saved.iBackPercent;
    pCurPov->iBackColor = saved.iBackColor;
    pCurPov->iBackColorB = saved.iBackColorB;
    pCurPov->iSkyMode = saved.iSkyMode;
    pCurPov->iGroundMode = saved.iGroundMode;
    ReleaseDC(hwndDraw, previous);
}

void onSlider() {
    FondState& s = *g_fond;
    int v = std::clamp(int(plat::GetControlValue(GETDITEM(s.dialog, kItemSlider))), 0, 100);
    char text[40];
    std::snprintf(text, sizeof text, "Horizon %i%%", v);
    SBAR_Action(0x801000, 3, text, 0, &COLOR_TIPYELLOW, 0, nullptr);
    // The percentage has to be stored first, since moving the wells, repainting them and the
    // preview all read it from the working copy.
    s.povFond.iBackPercent = v;
    moveBoundary();
    redrawItems({kItemWellA, kItemWellB});
    preview();
}

void onCommand(int item) {
    FondState& s = *g_fond;
    POV& p = s.povFond;
    switch (item) {
        case 1:
            // OK is the one place where the edits reach the real point of view, all fields at
            // once.
            if (pCurPov) *pCurPov = p;
            UTIL_EndModalDialog(s.dialog, 1);
            break;
        case 2: UTIL_EndModalDialog(s.dialog, 2); break;
        case kItemKind: {
            int kind = ComboBox_GetCurSel(GETDITEM(s.dialog, kItemKind));
            // Choosing the same kind again must not reset the horizon below, and a negative index
            // means nothing is selected.
            if (kind == p.iBackType || kind < 0) break;
            p.iBackType = kind;
            // Kinds 1 and 2 start with the horizon in the middle. The others have no split, and 0
            // gives the first well the full height.
            p.iBackPercent = (kind == 1 || kind == 2) ? 50 : 0;
            // The picture of kinds 4 and 5 is taken from the clipboard here, once.
            if ((kind == 4 || kind == 5) && !DRAW_TakeBackgroundPicture() && !hBackgroundImage) Sound(1);
            // The slider is set to match by hand, because the percentage was changed here and not
            // by the user dragging it.
            plat::SetControlValue(GETDITEM(s.dialog, kItemSlider), p.iBackPercent);
            moveBoundary();
            setDialogWidth();
            redrawItems({kItemWellA, kItemWellB});
            break;
        }
        case kItemWellA:
            if (p.iBackType >= 0 && p.iBackType <= 2) {
                chooseColour(&p.iBackColor);
            } else if (p.iBackType == 3 && pfnBrushDisplay) {
                // An answer of -1 means no brush was chosen and keeps the present one.
                int brush = pfnBrushDisplay(s.dialog, p.iBackBrush);
                if (brush != -1) p.iBackBrush = brush;
            }
            // Well B is included because in kind 1 its ramp starts from the average of both
            // colours, and items 6 to 8 because the sky samples are shaded from colour A.
            redrawItems({kItemWellA, kItemWellB, 6, 7, 8});
            break;
        case kItemSlider: onSlider(); break;
        case 6:
        case 7:
        case 8: {
            static const int modes[3] = {1, 0, 2};
            // Clicking the mode already in force changes nothing, so the repaint is skipped.
            if (p.iSkyMode == modes[item - 6]) break;
            p.iSkyMode = modes[item - 6];
            redrawItems({kItemWellA, kItemWellB, 6, 7, 8});
            break;
        }
        case 9:
        case 10:
        case 11: {
            static const int modes[3] = {1, 0, 2};
            if (p.iGroundMode == modes[item - 9]) break;
            p.iGroundMode = modes[item - 9];
            redrawItems({kItemWellA, kItemWellB, 9, 10, 11});
            break;
        }
        case kItemWellB:
            if (p.iBackType == 1 || p.iBackType == 2) chooseColour(&p.iBackColorB);
            // The ground samples are shaded from colour B, and well A ends in the average of both
            // colours in kind 1, so both are redrawn with well B.
            redrawItems({kItemWellA, kItemWellB, 9, 10, 11});
            break;
        default: break;
    }
}

// Brings two sources together in onCommand: pane clicks, which arrive as deferred messages with
// the item in p1, and hits on ordinary controls, whose item is looked up from the control. A
// control without an item number is left for other handlers.
plat::OSStatus fondHandler(plat::HandlerCall*, plat::Event& e, void*) {
    if (!g_fond) return plat::eventNotHandledErr;
    if (e.eventClass() == kEventClassNTFY && e.eventKind() == kNTFY_Deferred) {
        onCommand(int(GetMessageParams(e).p1));
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassControl) {
        uint64_t ref = e.value<uint64_t>(plat::kParamControlRef);
        int item = GETDITEMFROMCONTROL(g_fond->dialog, reinterpret_cast<ControlRef>(uintptr_t(ref)));
        if (item < 1) return plat::eventNotHandledErr;
        onCommand(item);
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

}  // namespace

int Fond_DialogMain() {
    if (!pCurPov) return 2;
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Background", "Background", &dialog)) return 2;
    FondState state;
    state.dialog = dialog;
    // All editing is done on this copy, so cancelling needs no undo.
    state.povFond = *pCurPov;
    // This must come before moveBoundary and setDialogWidth, which reach the state through g_fond.
    g_fond = &state;
    // The wells' outer edges are read before moveBoundary first resizes them; from then on each
    // new split is computed from these two rectangles.
    state.rcTopBtn = rect16(plat::GetControlBounds(GETDITEM(dialog, kItemWellA)));
    state.rcBottomBtn = rect16(plat::GetControlBounds(GETDITEM(dialog, kItemWellB)));
    ComboBox_SetCurSel(GETDITEM(dialog, kItemKind), state.povFond.iBackType);
    plat::SetControlMinMax(GETDITEM(dialog, kItemSlider), 0, 100);
    plat::SetControlValue(GETDITEM(dialog, kItemSlider), state.povFond.iBackPercent);
    moveBoundary();
    // The two wells and the six samples are panes that share one painter and one mouse callback,
    // which tell them apart by item number.
    for (int item : {4, 12, 6, 7, 8, 9, 10, 11}) plat::SetUserPaneProcs(GETDITEM(dialog, item), paintItem, paneMouse, nullptr);
    setDialogWidth();
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(dialog),
                                                   {{plat::kEventClassControl, plat::kEventControlHit},
                                                    {kEventClassNTFY, kNTFY_Deferred}},
                                                   fondHandler, nullptr);
    if (hwndDraw) CenterDialog(dialog, hwndDraw);
    CommonDialog_DialogBox(1);
    ShowWindowWithFade(dialog);
    int result = UTIL_RunModalDialog(dialog);
    // Teardown follows an order: the handler goes first, and g_fond is cleared before the window
    // is disposed, so a late paint or mouse callback returns at its null test instead of reaching
    // the state of a closed dialog.
    plat::RemoveEventHandler(h);
    HideWindowWithFade(dialog);
    DialogItems_Forget(dialog);
    g_fond = nullptr;
    plat::DisposeWindow(dialog);
    CommonDialog_DialogBox(0);
    if (result == 1 && hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
    // Any way of closing other than OK is reported as a cancel.
    return result == 1 ? 1 : 2;
}
