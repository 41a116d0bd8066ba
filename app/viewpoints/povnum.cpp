// The camera typed by numbers, the facade view and the sheet of the parts of a point of view to replace.
#include "viewpoints/povnum.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/settings.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/priority.h"
#include "model/model.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/zoom.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"

namespace {

// Bit of dwFlags that stands for parallel projection: the check box of item 23 shows and sets it,
// and the facade view turns it on.
constexpr uint32_t kParallel = 0x1000u;
constexpr float kDegree = 3.14159265358979f / 180.0f;

// State of the one open camera dialog. The object lives on the stack of Povnum_DialogMain and
// g_num points to it only while the dialog runs, so the functions below test g_num before use. The
// point of view behind `edited` is written only by OK, which is why Cancel has nothing to undo.
struct NumState {
    HWND d = nullptr;
    POV* edited = nullptr;
    POV pov{};  // the working copy every field reads and writes
};
NumState* g_num = nullptr;

// The event carries the control as a 64-bit integer, so it goes through uintptr_t before it
// becomes a pointer again.
ControlRef hitControl(plat::Event& e) { return reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef))); }

void setLength(HWND d, int item, float v) { Edit_SetFloat(d, item, v, 1, 8); }
// Angles are wrapped to one turn before they are shown, so the text of a field can differ by whole
// turns from the value in the working copy. The OK branch of numHandler allows for that when it
// looks for edits.
void setAngle(HWND d, int item, float v) { Edit_SetFloat(d, item, UTIL_Modulo360(v), 0, 8); }

// Reads a field into *out; false (the field's error already shown) when it does not evaluate.
bool read(HWND d, int item, float* out, bool length) {
    double v = 0;
    if (!Edit_GetFloat(d, item, &v, length ? 1 : 0, 1)) return false;
    *out = float(v);
    return true;
}

void copyText(HWND d, int from, int to) {
    char text[kFieldBufferSize] = {};
    Edit_GetText(d, from, text);
    Edit_SetText(d, to, text);
}

// Reads the numeric fields in table order and stops at the first that does not evaluate. By then p
// already holds the fields before it, so the caller passes a scratch copy and drops it on false.
// The item numbers must stay paired with the same members as in Povnum_DisplayValues, or a value
// would be shown from one member and stored in another.
bool readAll(HWND d, POV& p) {
    struct Field { int item; float* at; bool length; };
    const Field fields[] = {{24, &p.flEyeX, true},     {25, &p.flEyeY, true},       {26, &p.flEyeZ, true},
                            {27, &p.flTargetX, true},  {28, &p.flTargetY, true},    {29, &p.flTargetZ, true},
                            {30, &p.flDistance, true}, {31, &p.flAzimuth, false},   {32, &p.flElevation, false},
                            {43, &p.flRoll, false},    {33, &p.flFocal, true},      {36, &p.flHalfAngleH, false},
                            {37, &p.flHalfAngleV, false}, {39, &p.flNear, true},    {38, &p.flFar, true}};
    for (const Field& f : fields)
        if (!read(d, f.item, f.at, f.length)) return false;
    return true;
}

// Handles the hits of the camera dialog. Items that change an eye or target field leave the switch
// with break and end in Povnum_CartesienToPolaire, which brings distance and angles into line.
// Items that return directly have either refreshed the fields themselves or touched nothing the
// polar form depends on.
plat::OSStatus numHandler(plat::HandlerCall*, plat::Event& e, void*) {
    NumState* st = g_num;
    if (!st) return plat::eventNotHandledErr;
    HWND d = st->d;
    const int item = GETDITEMFROMCONTROL(d, hitControl(e));
    switch (item) {
        case 1: {
            // The fields go into a copy, so a field that fails halfway leaves the working copy as
            // it was for the next attempt.
            POV p = st->pov;
            if (!readAll(d, p)) return plat::noErr;  // the dialog stays for a correction
            // An eye or a target typed (the distance and angles as shown) is taken as typed: the angles follow
            // from it, since the command places the eye from the angles afterwards.
            auto changed = [](float a, float b) { return std::fabs(a - b) > 1e-4f * std::max(1.0f, std::fabs(b)); };
            const POV& was = st->pov;
            const bool points = changed(p.flEyeX, was.flEyeX) || changed(p.flEyeY, was.flEyeY) ||
                                changed(p.flEyeZ, was.flEyeZ) || changed(p.flTargetX, was.flTargetX) ||
                                changed(p.flTargetY, was.flTargetY) || changed(p.flTargetZ, was.flTargetZ);
            // Both sides are wrapped because the field shows the wrapped angle: a stored 370 that
            // reads back as 10 is not an edit.
            const bool polar = changed(p.flDistance, was.flDistance) ||
                               changed(UTIL_Modulo360(p.flAzimuth), UTIL_Modulo360(was.flAzimuth)) ||
                               changed(UTIL_Modulo360(p.flElevation), UTIL_Modulo360(was.flElevation));
            // Typed distance or angles win: when they were edited as well, the eye is not used to
            // recompute them.
            if (points && !polar) Pov_Calcul(&p, POVCALC_FROMEYE);
            if (Button_GetCheck(d, 23) == 1) p.dwFlags |= kParallel;
            else p.dwFlags &= ~kParallel;
            // Back culling is a global and not part of the point of view, so it too is changed
            // only here, on OK.
            bBackCulling = Button_GetCheck(d, 40) == 1 ? 1 : 0;
            st->pov = p;
            *st->edited = p;
            UTIL_EndModalDialog(d, 1);
            return plat::noErr;
        }
        case 2: UTIL_EndModalDialog(d, 2); return plat::noErr;
        // Eye height taken from the target (item 29 to 26), and the reverse in the next case;
        // either way the line of sight becomes horizontal. The text is copied as typed and
        // evaluated only by the conversion after the switch.
        case 3: copyText(d, 29, 26); break;
        case 4: copyText(d, 26, 29); break;
        // The eye comes from clic[1] and the target, in the next case, from clic[0].
        case 5: setLength(d, 24, clic[1].x), setLength(d, 25, clic[1].y), setLength(d, 26, clic[1].z); break;
        case 6: setLength(d, 27, clic[0].x), setLength(d, 28, clic[0].y), setLength(d, 29, clic[0].z); break;
        case 7: break;
        case 8: Povnum_PolaireToCartesien(d); return plat::noErr;
        case 9:
            // The proposal is made on the working copy, so Cancel still discards it.
            Pov_Propose(&st->pov, &rectDrawWin);
            Povnum_DisplayValues(d);
            return plat::noErr;
        case 10:
            Edit_SetText(d, 39, "0");
            Edit_SetText(d, 38, "0");
            return plat::noErr;
        default: return plat::eventNotHandledErr;
    }
    Povnum_CartesienToPolaire(d);
    return plat::noErr;
}

}  // namespace

// Elevation is measured from the vertical axis, not from the horizon: 0 puts the eye straight
// above the target and 90 level with it. With distance 10, azimuth 0 and elevation 90 the eye is
// the target plus (10, 0, 0).
void Povnum_EyeFromPolar(const float t[3], float distance, float azimuth, float elevation, float eye[3]) {
    const float az = azimuth * kDegree, el = elevation * kDegree;
    eye[0] = t[0] + distance * std::sin(el) * std::cos(az);
    eye[1] = t[1] + distance * std::sin(el) * std::sin(az);
    eye[2] = t[2] + distance * std::cos(el);
}

void Povnum_DisplayValues(HWND d) {
    if (!g_num) return;
    const POV& p = g_num->pov;
    setLength(d, 24, p.flEyeX), setLength(d, 25, p.flEyeY), setLength(d, 26, p.flEyeZ);
    setLength(d, 27, p.flTargetX), setLength(d, 28, p.flTargetY), setLength(d, 29, p.flTargetZ);
    setLength(d, 30, p.flDistance), setLength(d, 33, p.flFocal);
    setAngle(d, 31, p.flAzimuth), setAngle(d, 32, p.flElevation), setAngle(d, 43, p.flRoll);
    setAngle(d, 36, p.flHalfAngleH), setAngle(d, 37, p.flHalfAngleV);
    setLength(d, 39, p.flNear), setLength(d, 38, p.flFar);
}

int Povnum_CartesienToPolaire(HWND d) {
    if (!g_num) return 0;
    POV& p = g_num->pov;
    // The order follows the item numbers 24 to 29, since the loop derives each item from the
    // index.
    float* fields[6] = {&p.flEyeX, &p.flEyeY, &p.flEyeZ, &p.flTargetX, &p.flTargetY, &p.flTargetZ};
    for (int k = 0; k < 6; ++k)
        if (!read(d, 24 + k, fields[k], true)) return 0;
    Pov_Calcul(&p, POVCALC_FROMEYE);
    Povnum_DisplayValues(d);
    return 1;
}

// The inverse of Povnum_CartesienToPolaire: target, distance and angles are read and the eye is
// computed from them. The eye fields are not read, so whatever was typed there is replaced by the
// refresh.
int Povnum_PolaireToCartesien(HWND d) {
    if (!g_num) return 0;
    POV& p = g_num->pov;
    if (!read(d, 27, &p.flTargetX, true) || !read(d, 28, &p.flTargetY, true) || !read(d, 29, &p.flTargetZ, true) ||
        !read(d, 30, &p.flDistance, true) || !read(d, 31, &p.flAzimuth, false) || !read(d, 32, &p.flElevation, false))
        return 0;
    const float t[3] = {p.flTargetX, p.flTargetY, p.flTargetZ};
    float eye[3];
    Povnum_EyeFromPolar(t, p.flDistance, p.flAzimuth, p.flElevation, eye);
    p.flEyeX = eye[0], p.flEyeY = eye[1], p.flEyeZ = eye[2];
    Povnum_DisplayValues(d);
    return 1;
}

int Povnum_DialogMain(POV* edited) {
    if (!edited) return 2;
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_PovNum", "PovNum", &d)) return 2;
    NumState st{d, edited, *edited};
    g_num = &st;
    Povnum_DisplayValues(d);
    Button_SetCheck(d, 23, (st.pov.dwFlags & kParallel) ? 1 : 0);
    Button_SetCheck(d, 40, bBackCulling ? 1 : 0);
    plat::SetKeyboardFocus(d, GETDITEM(d, 24));
    if (hwndDraw) CenterDialog(d, hwndDraw);
    // The handler finds its state through g_num, hence the null user pointer. It is removed before
    // the window closes and before st goes out of scope.
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, numHandler, nullptr);
    const int result = UTIL_ShowModalDialog(d, true);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(d, true);
    g_num = nullptr;
    return result == 1 ? 1 : 2;
}

// Aims the current point of view along the normal of the triangle of nodes, with their centre as
// target. The order of selection decides the side seen: nodes (0,0,0), (1,0,0), (0,1,0) give a
// normal along -z, and swapping two of them turns it to +z.
bool FACADE_SetView() {
    NODE n[3];
    for (unsigned k = 0; k < 3; ++k)
        if (!Selection_GetNthNode(k, &n[k], nullptr, nullptr)) {
            MessageBox(hwndDraw, LS(774), "Fa\x8D" "ade View", MB_ONEBUTTON | MB_TINTRED);
            return false;
        }
    auto unit = [](float x, float y, float z, float* out) {
        const float l = std::sqrt(x * x + y * y + z * z);
        // A zero vector stays zero instead of dividing by zero, which happens when two of the
        // nodes coincide.
        out[0] = l > 0 ? x / l : 0, out[1] = l > 0 ? y / l : 0, out[2] = l > 0 ? z / l : 0;
    };
    float u1[3], u2[3];
    unit(n[2].x - n[1].x, n[2].y - n[1].y, n[2].z - n[1].z, u1);
    unit(n[2].x - n[0].x, n[2].y - n[0].y, n[2].z - n[0].z, u2);
    const float normal[3] = {u1[1] * u2[2] - u1[2] * u2[1], u1[2] * u2[0] - u1[0] * u2[2], u1[0] * u2[1] - u1[1] * u2[0]};
    const float third = 0.33333334f;
    const float g[3] = {(n[0].x + n[1].x + n[2].x) * third, (n[0].y + n[1].y + n[2].y) * third,
                        (n[0].z + n[1].z + n[2].z) * third};
    POV* p = pCurPov;
    if (!p) return false;
    p->flEyeX = g[0] + 10000.0f * normal[0];
    p->flEyeY = g[1] + 10000.0f * normal[1];
    p->flEyeZ = g[2] + 10000.0f * normal[2];
    p->flTargetX = g[0], p->flTargetY = g[1], p->flTargetZ = g[2];
    Metrics_CalculGlobales();
    // The focal length, in pixels, that shows an object 10000 units away at the orthographic
    // scale. With 40 pixels per cm, a unit of 1 cm and a scale of 0.5 it is 200000, so one unit
    // covers 200000 / 10000 = 20 pixels, or 0.5 cm.
    p->flFocal = flHPixPerCm * 10000.0f * flCurrentModelUnitToCm * p->flOrthoScale;
    Pov_Calcul(p, POVCALC_FROMEYE);
    p->dwFlags |= kParallel;
    if (iLastLastShow >= 0 && iLastLastShow <= 2) iLastShow = iLastLastShow + 1;
    Model_SetView(4);
    Tavrel_UpdateFromExternalCommand(4100);
    return true;
}

namespace {

int g_sheetResult = 0;

plat::OSStatus sheetHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    HWND d = static_cast<HWND>(user);
    const int item = GETDITEMFROMCONTROL(d, hitControl(e));
    if (item == 1) {
        static const int bits[5] = {1, 2, 4, 8, 16};
        g_sheetResult = 0;
        // Check boxes 3 to 7 stand for bits 1 to 16 in order: boxes 3 and 6 checked give 1 + 8 =
        // 9.
        for (int k = 0; k < 5; ++k)
            if (Button_GetCheck(d, 3 + k) == 1) g_sheetResult |= bits[k];
        UTIL_EndModalDialog(d, 1);
        return plat::noErr;
    }
    if (item == 2) {
        g_sheetResult = 0;
        UTIL_EndModalDialog(d, 2);
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

}  // namespace

int Povupd_DialogMain(HWND parent, int disabled) {
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_PovUpdate", "PovUpdate", &d)) return 0;
    // Cleared before the sheet runs, so an ending that does not pass through OK yields 0 and not
    // the choice of an earlier run.
    g_sheetResult = 0;
    for (int k = 0; k < 5; ++k) {
        // Each box starts unchecked, so a disabled one cannot add its bit to the result.
        Button_SetCheck(d, 3 + k, 0);
        if (disabled & (1 << k)) Button_SetState(d, 3 + k, false);
    }
    if (parent) CenterDialog(d, parent);
    plat::HandlerRef h = plat::InstallEventHandler(plat::GetWindowEventTarget(d),
                                                   {{plat::kEventClassControl, plat::kEventControlHit}}, sheetHandler, d);
    UTIL_ShowModalDialog(d, false);
    plat::RemoveEventHandler(h);
    UTIL_CloseModalDialog(d, false);
    return g_sheetResult;
}
