/*
 * Makes red-cyan anaglyphs and side-by-side stereo pairs of the current perspective, and runs the
 * window that controls them. A command in the window changes the shared AnaglyphData, then
 * computes two eye positions from the point of view, draws the model once from each and merges the
 * two drawings into reliefImage. While bDisplayImage is set, the drawing window is meant to show
 * that image through ANA_DisplayImage instead of the live model. Saving writes the image already
 * held, so one has to be shown first. The point of view is borrowed, whereas the image is owned
 * and replaced only through SetRelief or freed in ANA_Init.
 */
#include "exchange/relief.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "model/bloc.h"
#include "model/node.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/richtext.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/files.h"
#include "windowing/messages.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/window.h"

// The one state behind the window. The window's functions and ANA_DisplayImage use it directly,
// while the calculations receive it as a pointer.
ANAGLYPHDATA AnaglyphData;

namespace {

// The order is fixed by the numbers used elsewhere: iAlgorithm is the index here plus one and
// selects the case in ANA_CombinePixels. The same names fill the list in the window and end up in
// the file names.
constexpr const char* kMethods[] = {"Color", "HalfColor", "Grayed", "Dubois"};
constexpr int kCommandNodeSelection = 379;
uint32_t FC(const char* s) { return plat::FourCCFromText(s); }

// Must run before Byte on sums that can leave 0..1, since Byte wraps instead of saturating.
double Clamp01(double x) { return std::min(std::max(x, 0.0), 1.0); }
// The weights add up to 1, so white stays exactly at the top of the range and a grey keeps its
// level.
double Luma(double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; }
// Drops the fraction and keeps the low eight bits: 127.5 gives 127, but 256 would give 0 and -23
// would give 233.
uint32_t Byte(double x) { return uint32_t(int(x)) & 0xffu; }

// The view drawn from an eye, as the drawing window shows it, into a new image of the window's size; the point
// of view gets its own eye back afterwards.
plat::PixelMap* EyeView(ANAGLYPHDATA* d, const float eye[3])
{
    // The caller owns the returned image. It is null without a point of view, with an empty
    // drawing window, or when no offscreen world could be made.
    POV* pov = d->pReliefPov;
    const int width = rectDrawWin.right - rectDrawWin.left, height = rectDrawWin.bottom - rectDrawWin.top;
    if (!pov || width <= 0 || height <= 0)
        return nullptr;
    // Only the eye is kept, because it is the only part of the point of view that is overwritten
    // here.
    const float kept[3] = {pov->flEyeX, pov->flEyeY, pov->flEyeZ};
    pov->flEyeX = eye[0], pov->flEyeY = eye[1], pov->flEyeZ = eye[2];
    Pov_Calcul(pov, POVCALC_FROMEYE | POVCALC_AZIMUTH);
    Model_Calcul(5, &rectDrawWin);
    plat::PixelMap* view = nullptr;
    // The flag is off while drawing so that the model itself is drawn and not a relief image; the
    // earlier value comes back afterwards.
    const uint8_t shown = bDisplayImage;
    bDisplayImage = 0;
    if (GWorldPtr world = NewGWorld(Rect{0, 0, int16_t(height), int16_t(width)})) {
        plat::ErasePixelMap(GetGWorldPixMap(world), plat::Colour{1, 1, 1, 1});
        const MODELRECT area{0, 0, int16_t(height), int16_t(width)};
        DRAW_Draw(nullptr, world, &area, DRAWF_SCREEN | DRAWF_NOMARKS | DRAWF_NOSELECTION, &rectDrawWin);
        // The drawing is copied out because the offscreen world is disposed of on the next line.
        view = plat::CopyPixelMap(GetGWorldPixMap(world), plat::Rect{0, 0, width, height});
        DisposeGWorld(world);
    }
    bDisplayImage = shown;
    // This runs even when the offscreen world failed. Both calculations are repeated after the eye
    // is put back, otherwise the normal view would go on with values worked out for the shifted
    // eye.
    pov->flEyeX = kept[0], pov->flEyeY = kept[1], pov->flEyeZ = kept[2];
    Pov_Calcul(pov, POVCALC_FROMEYE | POVCALC_AZIMUTH);
    Model_Calcul(5, &rectDrawWin);
    return view;
}

// Takes ownership of the image and frees the one held before; null just drops it. Passing the
// image already held would free it and keep a dangling pointer.
void SetRelief(ANAGLYPHDATA* d, plat::PixelMap* image)
{
    if (d->reliefImage)
        plat::DisposePixelMap(d->reliefImage);
    d->reliefImage = image;
}

std::string OneDecimal(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// ---- The window.

ControlRef Ctl(HWND w, const char* sig, int n = 0) { return GrabCRef(w, FC(sig), n); }

void SetText(HWND w, const char* sig, int n, const std::string& text) { Edit_SetTextCtl(Ctl(w, sig, n), text.c_str()); }

// The value may be used only when this returns true, which takes both a readable number and one
// within the model's range.
bool FieldNumber(HWND w, const char* sig, int n, double* value)
{
    // A distance beyond the model's range is no number for the eyes (it would make the views empty).
    return Edit_GetFloat(Ctl(w, sig, n), -1, value, 0, 0) && Node_CoordinateInRange(*value);
}

void ShowCurrentMode(HWND w);

void SetCurrentValues(HWND w)
{
    // Refreshes the controls of both tabs from AnaglyphData, so it also serves after a tab change.
    // The two radio groups show the same bLeftFirst, and the two base fields the same base.
    ANAGLYPHDATA* d = &AnaglyphData;
    CheckRadioButtonCtl(w, FC("RedS"), 1, 2, d->bLeftFirst ? 1 : 2);
    CheckRadioButtonCtl(w, FC("VTyp"), 1, 2, d->bLeftFirst ? 1 : 2);
    ControlRef methods = Ctl(w, "Algo");
    // The list is filled only while it is empty, so that a second call does not add the methods
    // twice.
    if (ComboBox_GetCount(methods) == 0)
        for (const char* m : kMethods)
            ComboBox_AddString(methods, m);
    ComboBox_SetCurSel(methods, std::clamp(d->iAlgorithm, 1, 4) - 1);
    SetText(w, "FNam", 0, d->bAnaglyph ? d->szAnaglyphName : d->szStereoPairName);
    SetText(w, "Base", 0, OneDecimal(d->flStereoBase));
    SetText(w, "Base", 1, OneDecimal(d->flStereoBase));
    SetText(w, "PVal", 0, std::to_string(d->iPairWidth));
    // Pixels are turned into centimetres at 72 per inch: 500 pixels give 500 * 2.54 / 72 = 17.64,
    // shown as 17.6.
    SetText(w, "CVal", 0, OneDecimal(d->iPairWidth * 2.54 / 72));
    SetText(w, "CGap", 0, std::to_string(d->iPairGap));
    Button_SetCheckCtl(Ctl(w, "Prev"), d->bOpenAfterSave);
    Button_SetCheckCtl(Ctl(w, "HidT"), d->bHideBars);
    UTIL_SetValueCtrl(Ctl(w, "APSt"), d->bAnaglyph ? 1 : 2);
}

void Show(HWND w, const char* what)
{
    // The old image goes first, with the flag off, so a calculation that fails leaves the live
    // model in the window. A signature without a branch here, such as ShoP, uses this to return to
    // the normal view.
    ANAGLYPHDATA* d = &AnaglyphData;
    SetRelief(d, nullptr);
    bDisplayImage = 0;
    const std::string which = what;
    if (which == "ShoA")
        ANA_CalcAnaGlyph(d);
    else if (which == "ShoS")
        ANA_CalcStereoPair(d);
    else if (which == "ShoL" || which == "ShoR") {
        // The eyes are worked out again because the base, the order of the eyes or the point of
        // view may have changed since the last image.
        ANA_ComputeEyes(d);
        SetRelief(d, EyeView(d, which == "ShoL" ? d->leftEye : d->rightEye));
        d->flDisplayScale = 1;
    }
    // The results of the calculations are not looked at; whether an image exists decides what the
    // window shows.
    bDisplayImage = d->reliefImage ? 1 : 0;
    if (d->pReliefPov)
        d->iRenderType = d->pReliefPov->iRenderType;
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 13);
    (void)w;
}

void ShowCurrentMode(HWND w) { Show(w, AnaglyphData.bAnaglyph ? "ShoA" : "ShoS"); }

void Close(HWND w)
{
    // The image and the flag are cleared before the final redraw, which therefore shows the model.
    // Clearing hwndRelief lets ANA_MainDialog open the window again.
    ANAGLYPHDATA* d = &AnaglyphData;
    SetRelief(d, nullptr);
    bDisplayImage = 0;
    d->hwndRelief = nullptr;
    // The frame has to be read before the window is destroyed. It is stored as top, left, bottom,
    // right, the order ANA_MainDialog expects when it restores the position.
    Rect frame;
    GetWindowRect(w, &frame);
    d->rectRelief[0] = frame.top, d->rectRelief[1] = frame.left, d->rectRelief[2] = frame.bottom,
    d->rectRelief[3] = frame.right;
    DestroyWindow(w);
    bFlag[12] = 0;
    if (pfnToolkitModalState)
        pfnToolkitModalState(1);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 13);
}

void OnCommand(HWND w, uint32_t sig)
{
    // Dispatches on the signature of the control that was hit. It is also called directly with a
    // field's signature to take in that field's value.
    ANAGLYPHDATA* d = &AnaglyphData;
    double v = 0;
    if (sig == FC("APSt")) {
        const bool anaglyph = UTIL_GetValueCtrl(Ctl(w, "APSt")) == 1;
        // Choosing the tab already in use must change nothing, so the fields are not refilled over
        // what is being typed.
        if (anaglyph == bool(d->bAnaglyph))
            return;
        // The base typed in the tab being left goes with the user to the other one.
        if (FieldNumber(w, "Base", d->bAnaglyph ? 0 : 1, &v))
            d->flStereoBase = float(v);
        d->bAnaglyph = anaglyph;
        SetCurrentValues(w);
    } else if (sig == FC("Algo")) {
        d->iAlgorithm = ComboBox_GetCurSel(Ctl(w, "Algo")) + 1;
        Show(w, "ShoA");
    } else if (sig == FC("RedS")) {
        d->bLeftFirst = GetCheckedRadioButtonCtl(w, FC("RedS"), 1, 2) == 1;
        Show(w, "ShoA");
    } else if (sig == FC("VTyp")) {
        d->bLeftFirst = GetCheckedRadioButtonCtl(w, FC("VTyp"), 1, 2) == 1;
        Show(w, "ShoS");
    } else if (sig == FC("RedL") || sig == FC("RedR")) {
        // A picture chooses as its radio button does.
        d->bLeftFirst = sig == FC("RedL");
        CheckRadioButtonCtl(w, FC("RedS"), 1, 2, d->bLeftFirst ? 1 : 2);
        Show(w, "ShoA");
    } else if (sig == FC("Cros") || sig == FC("Parl")) {
        d->bLeftFirst = sig == FC("Cros");
        CheckRadioButtonCtl(w, FC("VTyp"), 1, 2, d->bLeftFirst ? 1 : 2);
        Show(w, "ShoS");
    } else if (sig == FC("Base")) {
        for (int n : {0, 1})
            if (FieldNumber(w, "Base", n, &v) && v > 0)
                d->flStereoBase = float(v);
    } else if (sig == FC("PVal")) {
        if (FieldNumber(w, "PVal", 0, &v)) {
            d->iPairWidth = std::clamp(int(v), 0, 500);
            SetText(w, "CVal", 0, OneDecimal(d->iPairWidth * 2.54 / 72));
        }
    } else if (sig == FC("CVal")) {
        if (FieldNumber(w, "CVal", 0, &v) && v >= 0) {
            // The factor is 72 / 2.54, the inverse of the conversion to centimetres, and the limit
            // of 500 is applied before the conversion to int. The fraction is dropped, so typing
            // the displayed 17.6 gives 498 pixels and not 500.
            d->iPairWidth = int(std::min(v * 28.346457118634458, 500.0));
            SetText(w, "PVal", 0, std::to_string(d->iPairWidth));
        }
    } else if (sig == FC("CGap")) {
        if (FieldNumber(w, "CGap", 0, &v))
            d->iPairGap = std::clamp(int(v), 0, 500);
    } else if (sig == FC("Stdr") || sig == FC("Sugg")) {
        // Stdr sets the fixed 6.5 cm base. Sugg derives it from the far distance when
        // Pov_CalculNearFar returns nonzero and from the near one otherwise, the same choice as on
        // opening the window.
        float nearDistance = 0, farDistance = 0;
        if (sig == FC("Stdr"))
            d->flStereoBase = 6.5f;
        else if (d->pReliefPov)
            d->flStereoBase = Pov_CalculNearFar(d->pReliefPov, &nearDistance, &farDistance)
                                  ? ANA_SuggestedBase(farDistance)
                                  : ANA_SuggestedBase(nearDistance);
        SetText(w, "Base", 0, OneDecimal(d->flStereoBase));
        SetText(w, "Base", 1, OneDecimal(d->flStereoBase));
        ShowCurrentMode(w);
    } else if (sig == FC("ShoA") || sig == FC("ShoS") || sig == FC("ShoL") || sig == FC("ShoR") ||
               sig == FC("ShoP")) {
        // The fields' values count at once, typed or not confirmed.
        OnCommand(w, FC("Base"));
        OnCommand(w, FC("PVal"));
        OnCommand(w, FC("CGap"));
        // Show compares signatures as text, so the code is turned back into its four letters.
        Show(w, plat::FourCCText(sig).c_str());
    } else if (sig == FC("ASav")) {
        // The buffer is as long as the 40 bytes allowed for the stored name, terminator included.
        char name[40] = {};
        Edit_GetTextCtl(Ctl(w, "FNam"), name, sizeof name);
        std::snprintf(d->bAnaglyph ? d->szAnaglyphName : d->szStereoPairName, 40, "%s", name);
        ANA_SaveRelief(d);
        // ANA_FileName cuts the stored name at its first point, so the field is refreshed:
        // "Anaglyph.png" reads "Anaglyph" after a save.
        SetText(w, "FNam", 0, d->bAnaglyph ? d->szAnaglyphName : d->szStereoPairName);
    } else if (sig == FC("Prev")) {
        d->bOpenAfterSave = Button_GetCheckCtl(Ctl(w, "Prev")) == 1;
    } else if (sig == FC("HidT")) {
        d->bHideBars = Button_GetCheckCtl(Ctl(w, "HidT")) == 1;
    } else if (sig == kSigOK) {
        Close(w);
    }
}

plat::OSStatus Handler(plat::HandlerCall*, plat::Event& e, void* user)
{
    // The window travels as the handler's user pointer. Its close box and the OK button both end
    // in Close, so the position is saved and the flags reset either way.
    HWND w = static_cast<HWND>(user);
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowClose) {
        Close(w);
        return plat::noErr;
    }
    if (e.eventClass() == plat::kEventClassControl && e.eventKind() == plat::kEventControlHit) {
        OnCommand(w, e.value<uint32_t>(plat::kParamControlSignature));
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

}  // namespace

void ANA_Init(ANAGLYPHDATA* d)
{
    // The image must be freed before the structure is reset, which would lose the pointer. On
    // entry reliefImage therefore has to be null or a live image.
    if (d->reliefImage)
        plat::DisposePixelMap(d->reliefImage);
    *d = ANAGLYPHDATA{};
    std::strcpy(d->szAnaglyphName, "Anaglyph.png");
    std::strcpy(d->szStereoPairName, "StereoPair.png");
    d->flStereoBase = 6.5f;
    d->iAlgorithm = 1;
    d->bLeftFirst = 1;
    d->bAnaglyph = 1;
    d->iPairWidth = 500;
    d->iPairGap = 10;
    d->pReliefPov = pCurPov;
    if (pCurPov)
        for (float* eye : {d->leftEye, d->rightEye})
            eye[0] = pCurPov->flEyeX, eye[1] = pCurPov->flEyeY, eye[2] = pCurPov->flEyeZ;
    d->flDisplayScale = 1;
}

void ANA_ComputeEyes(ANAGLYPHDATA* d)
{
    // Places the eyes half the base to either side of the point of view's eye, at right angles to
    // the horizontal direction of view and at the same height. Without a point of view, the
    // earlier eyes stay.
    const POV* p = d->pReliefPov;
    if (!p)
        return;
    double dx = double(p->flTargetX) - p->flEyeX, dy = double(p->flTargetY) - p->flEyeY;
    const double length = std::hypot(dx, dy);
    // When the target is straight above or below the eye there is no horizontal direction. The
    // offsets are then zero and both eyes coincide.
    if (length > 0)
        dx /= length, dy /= length;
    // The base is in centimetres and the eyes in model units: 6.5 cm gives 3.25 at 1 cm per unit,
    // and 0.0325 at 100 cm per unit. The sign of the base is ignored; only bLeftFirst swaps the
    // eyes.
    double h = std::fabs(d->flStereoBase) * 0.5 / (flCurrentModelUnitToCm > 0 ? flCurrentModelUnitToCm : 1);
    if (!d->bLeftFirst)
        h = -h;
    // Looking along +x, the direction is (1, 0), so leftEye moves by +h in y and rightEye by -h.
    d->leftEye[0] = float(p->flEyeX - dy * h), d->leftEye[1] = float(p->flEyeY + dx * h), d->leftEye[2] = p->flEyeZ;
    d->rightEye[0] = float(p->flEyeX + dy * h), d->rightEye[1] = float(p->flEyeY - dx * h), d->rightEye[2] = p->flEyeZ;
}

// Two percent of the distance, in centimetres, but at least 6.5. At 1 cm per unit, a distance of
// 1000 gives 20, while 100 would give 2 and is raised to 6.5.
float ANA_SuggestedBase(float distance) { return std::max(distance * 0.02f * flCurrentModelUnitToCm, 6.5f); }

void ANA_CombinePixels(uint32_t* first, const uint32_t* second, size_t count, int algorithm)
{
    // The result replaces the first row and the second is only read. Pixels are 0xAARRGGBB; their
    // alpha is ignored and the result is opaque. In the first three methods red comes from the
    // first view, and green and blue from the second.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t a = first[i], b = second[i];
        const double Lr = ((a >> 16) & 255) / 255.0, Lg = ((a >> 8) & 255) / 255.0, Lb = (a & 255) / 255.0;
        const double Rr = ((b >> 16) & 255) / 255.0, Rg = ((b >> 8) & 255) / 255.0, Rb = (b & 255) / 255.0;
        uint32_t r, g, bl;
        switch (algorithm) {
            case 1:
                // A pure red pixel over a pure green one, 0xffff0000 and 0xff00ff00, gives yellow,
                // 0xffffff00.
                r = Byte(255 * Lr), g = Byte(255 * Rg), bl = Byte(255 * Rb);
                break;
            case 2:
                // Red now carries the brightness of the first view: its pure red pixel gives 0.299
                // * 255, cut to 76, instead of 255.
                r = Byte(255 * Clamp01(Luma(Lr, Lg, Lb))), g = Byte(255 * Rg), bl = Byte(255 * Rb);
                break;
            case 3: {
                const double y = Clamp01(Luma(Rr, Rg, Rb));
                r = Byte(255 * Clamp01(Luma(Lr, Lg, Lb))), g = Byte(255 * y), bl = Byte(255 * y);
                break;
            }
            case 4:
                // The least-squares red-cyan matrices: both eyes' weighted sums added, then clamped, so that the
                // negative weights of one eye take back the crosstalk of the other.
                r = Byte(255 * Clamp01(0.4561 * Lr + 0.500484 * Lg + 0.176381 * Lb - 0.0434706 * Rr -
                                       0.0879388 * Rg - 0.00155529 * Rb));
                g = Byte(255 * Clamp01(-0.0400822 * Lr - 0.0378246 * Lg - 0.0157589 * Lb + 0.378476 * Rr +
                                       0.73364 * Rg - 0.0184503 * Rb));
                bl = Byte(255 * Clamp01(-0.01521617 * Lr - 0.0205971 * Lg - 0.00546856 * Lb - 0.0721527 * Rr -
                                        0.112961 * Rg + 1.2264 * Rb));
                break;
            default:
                // An unknown method keeps the first view's colours.
                r = (a >> 16) & 255, g = (a >> 8) & 255, bl = a & 255;
                break;
        }
        first[i] = 0xff000000u | r << 16 | g << 8 | bl;
    }
}

bool ANA_CalcAnaGlyph(ANAGLYPHDATA* d)
{
    // The left view becomes the anaglyph in place and passes to the structure; the right one is
    // freed. On failure the function returns before SetRelief, so an image already held is kept.
    ANA_ComputeEyes(d);
    plat::PixelMap* left = EyeView(d, d->leftEye);
    plat::PixelMap* right = EyeView(d, d->rightEye);
    if (!left || !right) {
        plat::DisposePixelMap(left);
        plat::DisposePixelMap(right);
        return false;
    }
    // Both views are drawn at the size of the same window, so the left one's size serves for both.
    const int w = plat::PixelMapWidth(left), h = plat::PixelMapHeight(left);
    const int clientWidth = rectDrawWin.right - rectDrawWin.left;
    d->flDisplayScale = clientWidth > 0 ? float(w) / float(clientWidth) : 1.0f;
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by their byte length, not by the width, since a row may be padded. The
        // division by 4 turns bytes into pixels.
        uint32_t* a = plat::PixelMapBits(left) + size_t(y) * size_t(plat::PixelMapRowBytes(left) / 4);
        const uint32_t* b = plat::PixelMapBits(right) + size_t(y) * size_t(plat::PixelMapRowBytes(right) / 4);
        ANA_CombinePixels(a, b, size_t(w), d->iAlgorithm);
    }
    plat::DisposePixelMap(right);
    SetRelief(d, left);
    return true;
}

bool ANA_CalcStereoPair(ANAGLYPHDATA* d)
{
    ANA_ComputeEyes(d);
    // The width field accepts 0, which would leave nothing to scale, so at least one pixel is
    // used.
    const int width = std::max(d->iPairWidth, 1);
    plat::PixelMap* views[2] = {EyeView(d, d->leftEye), EyeView(d, d->rightEye)};
    plat::PixelMap* scaled[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k)
        if (views[k]) {
            // The height follows the proportions of the view: 1000 by 600 scaled to a width of 500
            // gives 300 rows. A very flat window still gets one row.
            const int h = std::max(1, int(std::lround(double(plat::PixelMapHeight(views[k])) * width /
                                                      plat::PixelMapWidth(views[k]))));
            scaled[k] = plat::ScaledPixelMap(views[k], width, h);
            plat::DisposePixelMap(views[k]);
        }
    plat::PixelMap* pair = nullptr;
    if (scaled[0] && scaled[1]) {
        const int h = plat::PixelMapHeight(scaled[0]);
        pair = plat::NewPixelMap(2 * width + d->iPairGap, h);
        if (pair) {
            // The black fill remains visible only in the gap, as the two views cover the rest.
            plat::ErasePixelMap(pair, plat::Colour{0, 0, 0, 1});
            for (int k = 0; k < 2; ++k) {
                // Offsets count pixels: with a width of 500 and a gap of 10, the second view
                // starts at 510 in an image 1010 wide.
                const int x0 = k == 0 ? 0 : width + d->iPairGap;
                for (int y = 0; y < h; ++y)
                    std::memcpy(plat::PixelMapBits(pair) + size_t(y) * size_t(plat::PixelMapRowBytes(pair) / 4) + x0,
                                plat::PixelMapBits(scaled[k]) + size_t(y) * size_t(plat::PixelMapRowBytes(scaled[k]) / 4),
                                size_t(width) * 4);
            }
        }
    }
    plat::DisposePixelMap(scaled[0]);
    plat::DisposePixelMap(scaled[1]);
    d->flDisplayScale = 1;
    // A failed pair is passed on as null, which also drops the previous image, unlike a failed
    // anaglyph.
    SetRelief(d, pair);
    return pair != nullptr;
}

std::string ANA_FileName(ANAGLYPHDATA* d, const std::string& folder)
{
    // The cut is made in the stored name itself and at the first point, so "my.view.png" becomes
    // "my".
    char* base = d->bAnaglyph ? d->szAnaglyphName : d->szStereoPairName;
    if (char* point = std::strchr(base, '.'))
        *point = 0;
    const std::string name = plat::SanitizeFileName(plat::MacRomanToUtf8(base));
    // Counts up until a name is free, so earlier saves are not overwritten. The first anaglyph
    // with the default settings is "Anaglyph-000 (6.5cm-Color).png".
    for (int n = 0;; ++n) {
        char text[200];
        if (d->bAnaglyph)
            std::snprintf(text, sizeof text, "%s-%03d (%.1fcm-%s).png", name.c_str(), n, double(d->flStereoBase),
                          kMethods[std::clamp(d->iAlgorithm, 1, 4) - 1]);
        else
            std::snprintf(text, sizeof text, "%s-%03d (%.1fcm-%dpix).png", name.c_str(), n, double(d->flStereoBase),
                          d->iPairWidth);
        const std::string path = folder + "/" + text;
        if (!plat::FileExists(path))
            return path;
    }
}

int ANA_SaveRelief(ANAGLYPHDATA* d)
{
    if (!d->reliefImage) {
        Sound(1);
        return 0;
    }
    FSRef ref;
    // The companion folder is preferred and the desktop is the fallback. If neither gives a path,
    // nothing is written and the result is 0.
    std::string folder;
    if (FILE_GetCompanionSubFolderRef(14, &ref))
        folder = ref.path;
    else if (FILE_GetUserDeskTopFolder(&ref))
        folder = ref.path;
    if (folder.empty()) {
        Sound(11);
        return 0;
    }
    folder += "/Relief (Anaglyphs_Stereo Pairs)";
    plat::MakeFolder(folder, 0755);
    const std::string path = ANA_FileName(d, folder);
    int16_t err = 0;
    if (!plat::WritePixelMapFile(d->reliefImage, path, "png", -1, &err)) {
        UTIL_FileNotSaved(path, err, true);
        return 0;
    }
    if (d->bOpenAfterSave)
        plat::OpenURL("file://" + path);
    return 1;
}

bool ANA_DisplayImage(GrafPtr port, const MODELRECT* clientRect)
{
    const ANAGLYPHDATA* d = &AnaglyphData;
    // False means that there is no relief to draw. True is returned even when the port gives no
    // context, after a sound, so it does not prove that the image was drawn.
    if (!d->reliefImage || !port || !clientRect)
        return false;
    plat::Context* c = BeginPortContext(port);
    if (!c) {
        Sound(1);
        return true;
    }
    const double W = clientRect->right - clientRect->left, H = clientRect->bottom - clientRect->top;
    plat::ClearRect(c, {0, 0, W, H});
    plat::SetAntialias(c, d->flDisplayScale > 1);
    // The scale is a divisor and must not be zero, which is why ANA_Init and the calculations set
    // it along with the image.
    const double w = std::floor(plat::PixelMapWidth(d->reliefImage) / d->flDisplayScale);
    const double h = std::floor(plat::PixelMapHeight(d->reliefImage) / d->flDisplayScale);
    // Centres the image: 1010 pixels in a client width of 1200 run from 95 to 1105. A client width
    // of 900 gives -55, so the image overhangs both sides equally.
    plat::DrawPixelMap(c, d->reliefImage, {(W - w) / 2, (H - h) / 2, (W - w) / 2 + w, (H - h) / 2 + h});
    plat::EndContext(c);
    return true;
}

void ANA_MainDialog(POV* pov)
{
    ANAGLYPHDATA* d = &AnaglyphData;
    // Only one relief window may be open, because its settings and image live in the single
    // AnaglyphData.
    if (d->hwndRelief || !pov)
        return;
    float nearDistance = 0, farDistance = 0;
    const int inside = Pov_CalculNearFar(pov, &nearDistance, &farDistance);
    // The base is suggested anew on every opening, while the other settings keep their last
    // values.
    d->flStereoBase = ANA_SuggestedBase(inside ? farDistance : nearDistance);
    d->pReliefPov = pov;
    d->iRenderType = pov->iRenderType;
    ANA_ComputeEyes(d);
    ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, kCommandNodeSelection, 0, 0);
    if (pfnToolkitModalState)
        pfnToolkitModalState(0);
    bFlag[12] = 1;
    HWND w = nullptr;
    // If the window cannot be loaded, the flag and the toolkit state set just before must be
    // undone, as Close will not run.
    if (!UTIL_GetDialogFromNIB("VRKNib_Relief", "Relief", &w)) {
        bFlag[12] = 0;
        if (pfnToolkitModalState)
            pfnToolkitModalState(1);
        return;
    }
    d->hwndRelief = w;
    plat::InstallEventHandler(plat::GetWindowEventTarget(w),
                              {{plat::kEventClassControl, plat::kEventControlHit},
                               {plat::kEventClassWindow, plat::kEventWindowClose}},
                              Handler, w);
    // The pictures of the choices, from the bundle.
    for (const auto& [sig, name] : {std::pair{"RedL", "RedLeft"}, std::pair{"RedR", "RedRight"},
                                    std::pair{"Cros", "PairCross"}, std::pair{"Parl", "PairParal"}})
        if (auto png = plat::ReadBundleResource(std::string("images/") + name + ".png"))
            plat::SetButtonPicture(Ctl(w, sig), *png);
    SetCurrentValues(w);
    // Equal top and bottom mean that no position has been saved yet, so the window is centred on
    // the drawing window instead.
    if (d->rectRelief[0] != d->rectRelief[2])
        SetWindowPos(w, 0, d->rectRelief[1], d->rectRelief[0], 0, 0);
    else if (hwndDraw)
        CenterDialog(w, hwndDraw);
    _ShowWindow(w, 1);
    plat::ReportDialogShown(w);
}
