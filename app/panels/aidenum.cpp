#include "panels/aidenum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "model/xmath.h"
#include "panels/grid.h"
#include "panels/palette.h"
#include "platform/interface.h"
#include "platform/userpanes.h"
#include "sculpt/manualcut.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "view/seltransform.h"
#include "windowing/capture.h"
#include "windowing/dialogbar.h"
#include "windowing/editfield.h"
#include "windowing/gdi.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "windowing/timers.h"

uint8_t bAideNumInUse = 0;
int32_t iFoundLast = -1;
int32_t iLastAbsolu = 0, iLastRelatif = 3, iLastPolaire = 6;
char szText[kAideNumEntries][50] = {};
NODE Node2 = {}, Node3 = {};
uint8_t bZLocked = 0;
int16_t hctlLockedID = 0, hctlLocked1ID = 0;

HWND hwndAideNum = nullptr;
ControlRef hwndChild[kAideNumEntries] = {};
Rect RectChild[kAideNumEntries] = {};
Rect RectButton[5] = {};
ControlRef hwndEdit = nullptr;

namespace {

constexpr int kLevel = 11, kGridButton = 10, kMeasured = 9;
constexpr uint32_t kSignatures[12] = {plat::FourCC("XAbs"), plat::FourCC("YAbs"), plat::FourCC("ZAbs"),
                                      plat::FourCC("XRel"), plat::FourCC("YRel"), plat::FourCC("ZRel"),
                                      plat::FourCC("Long"), plat::FourCC("AAbs"), plat::FourCC("ARel"),
                                      plat::FourCC("DVal"), plat::FourCC("Grid"), plat::FourCC("GAlt")};
constexpr uint32_t kFillButtons[4] = {plat::FourCC("dX__"), plat::FourCC("dY__"), plat::FourCC("dZ__"),
                                      plat::FourCC("Dist")};
constexpr uint32_t kLabels[3] = {plat::FourCC("L___"), plat::FourCC("Aa__"), plat::FourCC("Ar__")};
constexpr double kDegToRad = 0.017453292519943295;
constexpr float kRadToDeg = 57.29578f;
// The angle rubber band (GM_ANGLE of drawing/ghost.h, whose ghost constants clash with those of drawing/match.h).
constexpr int64_t kGhostAngle = 0x8000;
// The arc by its centre and the selection's rotation (GM_ARC_BY_CENTER, GM_SELECTION_ROTATE).
constexpr int64_t kGhostCentred = 0x10000 | 0x200;
const RGBColor COLOR_DKGREEN{0, 0x6464, 0};
constexpr float kAngleMarker = std::numeric_limits<float>::max();

int g_layout = 0;
plat::HandlerRef g_handler = nullptr;
// The fields the user typed into during the numeric session, a bit each.
uint32_t g_typed = 0;

// ---- The plane of the view.

struct Plane {
    int p, u, v, w;
};
Plane plane() {
    int p = Model_PlaneIndexOfView(iLastShow);
    if (p < 0 || p > 2) p = 0;
    static const int axes[3][3] = {{0, 1, 2}, {1, 2, 0}, {0, 2, 1}};
    return Plane{p, axes[p][0], axes[p][1], axes[p][2]};
}
bool mirrored() { return iLastShow == 6 || iLastShow == 7 || iLastShow == 8; }
bool orthographic() { return iLastShow == 1 || iLastShow == 2 || iLastShow == 3 || mirrored(); }

// The direction angle of a -> b in the working plane, radians.
double direction(const float a[3], const float b[3]) {
    Plane pl = plane();
    return Math_AngleAvecOX(a[pl.u], a[pl.v], b[pl.u], b[pl.v]);
}

float intoHalfTurn(float a) {
    while (a > 3.1415927f) a -= 6.2831855f;
    while (a < -3.1415927f) a += 6.2831855f;
    return a;
}

float& level() { return flThirdCote[plane().p]; }

bool ghostShown(int64_t mode) { return bGhost == 1 && (i64nGhostMode & mode) != 0; }
bool scaling() { return ghostShown(GM_SELECTION_SCALE_BARYCENTER | GM_SELECTION_SCALE_ON_NODE); }
bool angleMode() { return ghostShown(kGhostAngle); }

// ---- Fields.

bool zLocked(int i) { return bZLocked && (i == hctlLockedID || i == hctlLocked1ID); }

void save(int i, const char* text) {
    std::snprintf(szText[i], sizeof szText[i], "%s", text ? text : "");
}

// Writes a field and its saved text; a Z-locked field keeps only the saved text.
void show(int i, const char* text, bool keep = true) {
    if (keep) save(i, text);
    if (hwndChild[i] && !zLocked(i)) Edit_SetTextCtl(hwndChild[i], text ? text : "");
}
void showLength(int i, double v) { show(i, FloatToString(float(v), 1, iNbDecimales)); }
void showAngle(int i, double radians) { show(i, FloatToString(float(radians) * kRadToDeg, 0, iNbDecimales)); }

void saveSelected() {
    if (iFoundLast < 0 || iFoundLast >= kAideNumEntries || !hwndChild[iFoundLast]) return;
    char text[50];
    Edit_GetTextCtl(hwndChild[iFoundLast], text, sizeof text);
    save(iFoundLast, text);
}

// Reads an entry: as a length (in the units the user displays) or as a plain number.
bool readEntry(int i, double* out, bool length, bool feedback) {
    if (!hwndChild[i]) return false;
    return Edit_GetFloat(hwndChild[i], -1, out, length ? 1 : 0, feedback ? 1 : 0);
}

bool inRect(const Rect& r, int h, int v) {
    Point p;
    p.h = int16_t(h), p.v = int16_t(v);
    return r.right > r.left && _PtInRect(&r, p);
}

Rect rectOf(ControlRef c) {
    plat::Rect b = plat::GetControlBounds(c);
    Rect r;
    _SetRect(&r, b.left, b.top, b.right, b.bottom);
    return r;
}

// The base node of a relative or polar entry: the last picked node, else the newest click.
void baseNode(float out[3]) {
    if (pinNode && inNbNode > 0) {
        const CLICKNODE& n = pinNode[inNbNode - 1];
        out[0] = n.x, out[1] = n.y, out[2] = n.z;
    } else {
        out[0] = clic[0].x, out[1] = clic[0].y, out[2] = clic[0].z;
    }
}

void labelColours(int selected) {
    const RGBColor black{0, 0, 0};
    auto label = [](int i, const RGBColor& c, int16_t face) {
        if (hwndChild[i]) Static_SetTextColor(hwndChild[i], &c, face);
    };
    auto field = [](int i, const RGBColor& c) {
        if (hwndChild[i]) Edit_SetTextColor(hwndChild[i], &c);
    };
    if (selected < 6 || selected > 8) {
        for (int i = 13; i <= 15; ++i) label(i, black, 0);
        return;
    }
    label(13, COLOR_DKGREEN, 1);
    if (selected == 8) {
        label(15, COLOR_DKGREEN, 1);
        field(8, black);
        label(14, COLOR_GRAY, 0);
        field(7, COLOR_GRAY);
    } else {
        label(14, COLOR_DKGREEN, 1);
        field(7, black);
        label(15, COLOR_LTGRAY, 0);
        field(8, COLOR_LTGRAY);
    }
}

void select(int i) {
    iFoundLast = i;
    AideNum_ChangeEdit(hwndAideNum);
}

void endSession() {
    if (WindowRefCaptured == hwndAideNum) ReleaseCapture();
    AideNumResetToIdleState();
}

// A point of the bar over one of its fields or buttons.
bool overAControl(int h, int v) {
    for (int i = 0; i <= kLevel; ++i)
        if (inRect(RectChild[i], h, v)) return true;
    for (const Rect& r : RectButton)
        if (inRect(r, h, v)) return true;
    return false;
}

void redrawDrawing() {
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// The level of the working plane from the level field (with Option added, with Command taken off); false when
// the text does not read.
bool applyLevel(uint32_t modifiers) {
    double v = 0;
    if (!readEntry(kLevel, &v, true, true)) return false;
    float& l = level();
    if (modifiers & plat::kModOption) l = float(l + v);
    else if (modifiers & plat::kModCmd) l = float(l - v);
    else l = float(v);
    save(kLevel, FloatToString(l, 1, iNbDecimales));
    redrawDrawing();
    return true;
}

// Hands the point on as a click of the running tool; the session ends.
void handOn(double x, double y, double z) {
    Draw_AideNumAddNode(float(x), float(y), float(z));
    endSession();
}

// The 2D polar point: base + L (cos a1, sin a1) in the working plane, at the level.
void polarPoint(const float base[3], double L, double a1, float out[3]) {
    Plane pl = plane();
    out[pl.u] = float(base[pl.u] + L * double(float(std::cos(a1))));
    out[pl.v] = float(base[pl.v] + L * double(float(std::sin(a1))));
    out[pl.w] = level();
}

// A and B of the relative-angle rule: the last two picked nodes (swapped while the arc-by-centre rubber band is
// shown); with fewer, the first picked node and the second newest click. False with no node at all.
bool relativeNodes(float A[3], float B[3]) {
    if (!pinNode || inNbNode < 1) return false;
    const CLICKNODE* a = &pinNode[inNbNode - 1];
    const CLICKNODE* b = inNbNode >= 2 ? &pinNode[inNbNode - 2] : &clic[1];
    if (inNbNode >= 2 && ghostShown(GM_ARC_BY_CENTER)) std::swap(a, b);
    if (inNbNode < 2) a = &pinNode[0];
    A[0] = a->x, A[1] = a->y, A[2] = a->z;
    B[0] = b->x, B[1] = b->y, B[2] = b->z;
    return true;
}

void relativePoint(const float A[3], const float B[3], double a2, double L, float out[3]) {
    Math_VectorContraint(A[0], A[1], A[2], B[0], B[1], B[2], float(a2), float(L), level(), &out[0], &out[1], &out[2]);
}

// Enter: the point of the selected entry (or the scale factors, or the angle).
void enterPoint() {
    if (scaling()) {
        double s[3];
        for (int i = 0; i < 3; ++i)
            if (!readEntry(3 + i, &s[i], false, true) || !(s[i] > 0)) {
                select(3 + i);
                return;
            }
        handOn(s[0], s[1], s[2]);
        return;
    }
    if (angleMode()) {
        double a = 0;
        if (!readEntry(7, &a, false, true)) {
            select(7);
            return;
        }
        handOn(a * kDegToRad, kAngleMarker, 0);
        return;
    }
    if (ghostShown(GM_NODE_ON_VECTOR) && pCurrentEdgeAndPoint) {
        // The cut by hand: a distance along the edge under the pointer, or a percentage of it.
        const int i = iFoundLast >= 0 && iFoundLast < kAideNumEntries && hwndChild[iFoundLast] ? iFoundLast : 6;
        char text[100] = "";
        if (hwndChild[i]) Edit_GetTextCtl(hwndChild[i], text, sizeof text);
        float p[3];
        if (!MANUALCUT_TypedEntry(text, p)) {
            Sound(1);
            select(i);
            return;
        }
        handOn(p[0], p[1], p[2]);
        return;
    }
    const int sel = iFoundLast;
    if (sel < 3 || sel > 8) {  // absolute
        double p[3];
        for (int i = 0; i < 3; ++i)
            if (!readEntry(i, &p[i], true, true)) {
                select(i);
                return;
            }
        // A tool that has turned its working plane across the view (the height of a volume) asks for the depth:
        // the view's own coordinates the user did not type stay those of the last picked node, not the pointer's.
        if (orthographic() && iLastLastShow != Model_PlaneIndexOfView(iLastShow) && pinNode && inNbNode > 0) {
            const Plane view = plane();
            const CLICKNODE& n = pinNode[inNbNode - 1];
            const float last[3] = {n.x, n.y, n.z};
            for (int i : {view.u, view.v})
                if (!(g_typed & (1u << i))) p[i] = last[i];
        }
        handOn(p[0], p[1], p[2]);
        return;
    }
    float base[3];
    baseNode(base);
    if (sel <= 5) {  // relative
        double d[3];
        for (int i = 0; i < 3; ++i)
            if (!readEntry(3 + i, &d[i], true, true)) {
                select(3 + i);
                return;
            }
        handOn(base[0] + d[0], base[1] + d[1], base[2] + d[2]);
        return;
    }
    double L = 0;
    if (!readEntry(6, &L, true, true)) {
        select(6);
        return;
    }
    if (sel == 6 && !(orthographic() && bBlockZinOrthoView)) {
        // The length along the direction held in the relative fields.
        double d[3];
        for (int i = 0; i < 3; ++i)
            if (!readEntry(3 + i, &d[i], true, true)) {
                select(3 + i);
                return;
            }
        const float n = float(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
        if (!(n > 0) || !std::isfinite(n)) {  // no direction to go along
            Sound(1);
            select(3);
            return;
        }
        handOn(base[0] + d[0] * L / n, base[1] + d[1] * L / n, base[2] + d[2] * L / n);
        return;
    }
    double a1 = 0, a2 = 0;
    if (!readEntry(7, &a1, false, true)) {
        select(7);
        return;
    }
    if (!readEntry(8, &a2, false, true)) {
        select(8);
        return;
    }
    float out[3];
    if (sel == 6 || sel == 7) {
        polarPoint(base, L, a1 * kDegToRad, out);
    } else {
        float A[3], B[3];
        if (!relativeNodes(A, B)) {  // no first node to turn from
            Sound(1);
            return;
        }
        relativePoint(A, B, a2, L, out);
    }
    handOn(out[0], out[1], out[2]);
}

}  // namespace

// ---- The session.

bool AideNum_ToolAcceptsPoints() {
    return (bFlag[7] || bFlag[8] || bFlag[9]) && !(i64nParam & SP_NODEMUSTALLREADYEXIST);
}

void AideNum_ZLockedState() {
    for (int16_t i : {hctlLockedID, hctlLocked1ID})
        if (hwndChild[i]) {
            plat::ShowControl(hwndChild[i], true);
            Edit_SetTextCtl(hwndChild[i], szText[i]);
        }
    if (iLastShow == 2 || iLastShow == 7) hctlLockedID = 0, hctlLocked1ID = 3;
    else if (iLastShow == 3 || iLastShow == 8) hctlLockedID = 1, hctlLocked1ID = 4;
    else hctlLockedID = 2, hctlLocked1ID = 5;
    // The depth is held only while the tool works in the view's own plane: a tool that has turned its working
    // plane (the height of a volume) takes the depth typed.
    if (bBlockZinOrthoView && orthographic() && iLastLastShow == Model_PlaneIndexOfView(iLastShow)) {
        for (int16_t i : {hctlLockedID, hctlLocked1ID})
            if (hwndChild[i]) plat::ShowControl(hwndChild[i], false);
        bZLocked = 1;
    } else {
        bZLocked = 0;
    }
}

void AideNum_CoordSet(const float point[5], const NODE* reference, const NODE* previous, uint8_t reset) {
    if (!hwndAideNum || !AideNum_IsVisible()) return;
    if (reset && bAideNumInUse) AideNumResetToIdleState();
    Node2 = reference ? *reference : NODE{};
    Node3 = previous ? *previous : NODE{};
    auto empty = [](std::initializer_list<int> entries) {
        for (int i : entries) show(i, "");
    };
    if (scaling()) {
        const float r = DRAW_GetScaleRatio(float(int(point[3])));
        for (int i = 3; i <= 5; ++i) show(i, FloatToString(r, 1, iNbDecimales));
        empty({0, 1, 2, 6, 7, 8, 9});
        return;
    }
    if (angleMode()) {
        const float Q[3] = {Node3.x, Node3.y, Node3.z}, R[3] = {Node2.x, Node2.y, Node2.z};
        showAngle(7, intoHalfTurn(float(direction(Q, point) - direction(Q, R))));
        empty({0, 1, 2, 3, 4, 5, 6, 8, 9});
        return;
    }
    AideNum_ZLockedState();
    float R[3], Q[3];
    if (reference) R[0] = reference->x, R[1] = reference->y, R[2] = reference->z;
    else R[0] = clic[0].x, R[1] = clic[0].y, R[2] = clic[0].z;
    if (previous) Q[0] = previous->x, Q[1] = previous->y, Q[2] = previous->z;
    else Q[0] = clic[1].x, Q[1] = clic[1].y, Q[2] = clic[1].z;
    const double d[3] = {double(point[0]) - R[0], double(point[1]) - R[1], double(point[2]) - R[2]};
    for (int i = 0; i < 3; ++i) showLength(i, point[i]);
    for (int i = 0; i < 3; ++i) showLength(3 + i, d[i]);
    showLength(6, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    showAngle(7, direction(R, point));
    float rel = float(direction(R, point) - direction(R, Q));
    if (mirrored()) rel = -rel;
    if (std::isnan(rel)) rel = 0;
    showAngle(8, intoHalfTurn(rel));
    const double m = std::sqrt(double(flMesureX) * flMesureX + double(flMesureY) * flMesureY +
                               double(flMesureZ) * flMesureZ);
    show(kMeasured, FloatToString(float(m), 1, iNbDecimales), false);
    showLength(kLevel, level());
}

void AideNum_FollowPointer(const CLICKNODE& m) {
    if (!hwndAideNum) return;
    NODE r{}, q{};
    const int n = pinNode ? inNbNode : 0;
    // The last picked node is the reference and the one before it the previous node, but for an arc by its centre
    // and a rotation, where the last picked node is the centre: then the previous node is the centre, so that the
    // angle shown is the one at the centre, as its rubber band draws it.
    const bool atCentre = bGhost == 1 && (i64nGhostMode & kGhostCentred) != 0 && n >= 2;
    const int reference = atCentre ? n - 2 : n - 1, previous = atCentre ? n - 1 : n - 2;
    if (n >= 1) r.x = pinNode[reference].x, r.y = pinNode[reference].y, r.z = pinNode[reference].z;
    if (n >= 2) q.x = pinNode[previous].x, q.y = pinNode[previous].y, q.z = pinNode[previous].z;
    const float p[5] = {m.x, m.y, m.z, m.xs, m.ys};
    AideNum_CoordSet(p, n >= 1 ? &r : nullptr, n >= 2 ? &q : nullptr, 1);
}

void AideNum_StartNumericSession() {
    if (!hwndAideNum) return;
    g_typed = 0;
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, kLevel})
        if (hwndChild[i]) Edit_SetTextCtl(hwndChild[i], szText[i]);
    SetCapture(hwndAideNum);
    plat::ActivateWindow(hwndAideNum);
}

void AideNumResetToIdleState() {
    bAideNumInUse = 0;
    for (int i = 0; i <= 7; ++i)
        if (hwndChild[i]) Edit_SetTextCtl(hwndChild[i], "");
    if (hwndEdit) {
        plat::SetControlReadOnly(hwndEdit, true);
        plat::SetControlPassesClicks(hwndEdit, true);
    }
    hwndEdit = hwndChild[0];
    iFoundLast = -1;
    for (int i = 0; i <= 7; ++i)
        if (hwndChild[i] && !zLocked(i)) Edit_SetTextCtl(hwndChild[i], szText[i]);
    labelColours(-1);
    if (hwndAideNum) plat::SetKeyboardFocus(hwndAideNum, nullptr);
    // The keyboard goes back to the main window (its commands' keys).
    if (hwndMain && hwndAideNum && plat::IsWindowVisible(hwndAideNum)) plat::ActivateWindow(hwndMain);
}

void AideNum_ChangeEdit(HWND) {
    const int i = iFoundLast;
    if (i < 0 || i >= kAideNumEntries || !hwndChild[i]) return;
    if (hwndEdit && hwndEdit != hwndChild[i]) {
        plat::SetControlReadOnly(hwndEdit, true);
        plat::SetControlPassesClicks(hwndEdit, true);
    }
    hwndEdit = hwndChild[i];
    if (i != kMeasured) {
        plat::SetControlReadOnly(hwndEdit, false);
        plat::SetControlPassesClicks(hwndEdit, false);
        Edit_SetTextCtl(hwndEdit, szText[i]);
        plat::SetKeyboardFocus(hwndAideNum, hwndEdit);
        plat::SetControlSelection(hwndEdit, -1, -1);
    }
    if (i <= 2) iLastAbsolu = i;
    else if (i <= 5) iLastRelatif = i;
    else if (i <= 8) iLastPolaire = i;
    labelColours(i);
}

void AideNum_OnLButtonDown(HWND, int16_t h, int16_t v, uint32_t modifiers) {
    if (!AideNum_ToolAcceptsPoints()) {
        Sound(1);
        return;
    }
    if (inRect(RectChild[kLevel], h, v) || inRect(RectButton[4], h, v)) return;
    if (bGhost == 1) {
        int first = -1, last = -1;
        if (scaling()) first = 3, last = 5;
        else if (angleMode()) first = 7, last = 8;
        if (first >= 0) {
            for (int i = first; i <= last; ++i)
                if (inRect(RectChild[i], h, v)) {
                    if (i != iFoundLast) {
                        saveSelected();
                        select(i);
                    }
                    return;
                }
            return;
        }
    }
    const bool control = (modifiers & plat::kModControl) != 0;
    const float measured[3] = {flMesureX, flMesureY, flMesureZ};
    for (int b = 0; b < 3; ++b)
        if (inRect(RectButton[b], h, v)) {
            saveSelected();
            save(3 + b, FloatToString(control ? 0.0f : measured[b], 1, iNbDecimales));
            select(3 + b);
            return;
        }
    if (inRect(RectButton[3], h, v)) {
        if (control) {
            for (int i = 3; i <= 5; ++i) save(i, FloatToString(0.0f, 1, iNbDecimales));
            for (int i : {4, 5, 3}) select(i);
            return;
        }
        if (iFoundLast < 0 && pinNode && inNbNode > 0) {
            const CLICKNODE& n = pinNode[inNbNode - 1];
            const float p[5] = {n.x + flMesureX, n.y + flMesureY, n.z + flMesureZ, 0, 0};
            NODE ref{};
            ref.x = n.x, ref.y = n.y, ref.z = n.z;
            AideNum_CoordSet(p, &ref, nullptr, 0);
            if (!bAideNumInUse) {
                bAideNumInUse = 1;
                AideNum_StartNumericSession();
            }
            select(6);
            return;
        }
        if (iFoundLast >= 0) {
            for (int i = 0; i < 3; ++i) save(3 + i, FloatToString(measured[i], 1, iNbDecimales));
            for (int i : {4, 5, 3}) select(i);
            return;
        }
    }
    for (int i = 0; i <= kMeasured; ++i)
        if (inRect(RectChild[i], h, v)) {
            if (i == iFoundLast) return;
            saveSelected();
            select(i);
            return;
        }
}

void AideNum_OnKeyDown(HWND, uint8_t key, uint32_t modifiers) {
    switch (key) {
        case 3:
        case 13:
            if (hwndEdit == hwndChild[kLevel] || (hwndAideNum && plat::GetKeyboardFocus(hwndAideNum) == hwndChild[kLevel])) {
                if (applyLevel(modifiers)) {
                    endSession();
                    return;
                }
            }
            if (!bAideNumInUse) return;
            if (!AideNum_ToolAcceptsPoints()) {  // the tool no longer waits for a point
                endSession();
                return;
            }
            enterPoint();
            return;
        case 27:
            endSession();
            return;
        case 9: {
            if (angleMode()) return;
            const bool back = (modifiers & plat::kModShift) != 0;
            int i = iFoundLast;
            if (i < 0 || i > 8) {
                i = back ? 2 : 0;  // from no entry: the first (or last) of the absolute group
            } else {
                saveSelected();
                const int group = i / 3 * 3;
                i = group + (i - group + (back ? 2 : 1)) % 3;
            }
            select(i);
            return;
        }
        default: return;
    }
}

void AideNum_SyncAngles() {
    if (!pinNode || iFoundLast < 7 || iFoundLast > 8) return;
    double L = 0;
    if (!readEntry(6, &L, true, false)) return;
    const float N2[3] = {Node2.x, Node2.y, Node2.z}, N3[3] = {Node3.x, Node3.y, Node3.z};
    float P[3];
    if (iFoundLast == 7) {
        double a1 = 0;
        if (!readEntry(7, &a1, false, false)) return;
        float base[3];
        baseNode(base);
        polarPoint(base, L, a1 * kDegToRad, P);
        float rel = float(direction(N2, P) - direction(N2, N3));
        if (mirrored()) rel = -rel;
        showAngle(8, intoHalfTurn(rel));
    } else {
        double a2 = 0;
        if (!readEntry(8, &a2, false, false)) return;
        float A[3], B[3];
        if (!relativeNodes(A, B)) return;
        relativePoint(A, B, a2, L, P);
        showAngle(7, direction(N2, P));
    }
}

// ---- The bar window.

int AideNum_On() {
    if (!hwndAideNum) {
        // Made on its first showing (by its command or by a tool), below the top left corner of the main window.
        if (!AideNum_Create(0)) return 0;
        if (hwndMain) {
            plat::Rect m = plat::GetWindowContentBounds(hwndMain), b = plat::GetWindowContentBounds(hwndAideNum);
            plat::SetWindowContentBounds(hwndAideNum,
                                         {m.left + 20, m.top + 40, m.left + 20 + b.width(), m.top + 40 + b.height()});
        }
    }
    XDialog_SetVisible(hwndAideNum, 1);
    return 1;
}

int AideNum_Off() {
    iFoundLast = -1;
    if (!hwndAideNum) return 0;
    if (bAideNumInUse) endSession();
    XDialog_SetVisible(hwndAideNum, 0);
    return 1;
}

int AideNum_IsVisible() { return hwndAideNum && XDialog_IsVisible(hwndAideNum) == 1 ? 1 : 0; }

void AideNum_SetGridZColor() {
    if (!hwndChild[kLevel]) return;
    Edit_SetTextColor(hwndChild[kLevel], &AxisRGBColor[(plane().p + 2) % 3]);
    plat::InvalidateControl(hwndChild[kLevel]);
}

void AideNum_SetFieldsColors() {
    for (int i = 0; i < 6; ++i)
        if (hwndChild[i]) Edit_SetTextColor(hwndChild[i], &AxisRGBColor[i % 3]);
    AideNum_SetGridZColor();
}

void AideNum_OnSetUnit() {
    if (iWorldUnitCode < 0 || iWorldUnitCode >= 14) return;
    char name[11];
    std::snprintf(name, sizeof name, "%.10s", szWorldUnit[iWorldUnitCode]);
    SBAR_Action(SBAR_SETTEXT, 0, name, 0, nullptr, 0, nullptr);
}

void AideNum_OnDrawContent() {
    if (bAideNumInUse) return;
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, kLevel})
        if (hwndChild[i] && !zLocked(i)) Edit_SetTextCtl(hwndChild[i], szText[i]);
}

void AideNum_Edit(int command) {
    int entry;
    switch (command) {
        case 573: entry = iLastAbsolu; break;
        case 574: entry = iLastRelatif; break;
        case 575:
            if (angleMode()) iLastPolaire = 7;
            entry = iLastPolaire;
            break;
        default: return;
    }
    if (!hwndAideNum || entry < 0 || entry > 8) return;
    ForwardMessage(hwndAideNum, kEventClassMZLT, kMZLT_LButtonDown, plat::CurrentModifiers(),
                   uint32_t(RectChild[entry].left + 2), uint32_t(RectChild[entry].top + 2));
}

void AideNum_OnCreate(HWND bar) {
    hwndAideNum = bar;
    const int n = g_layout;
    for (int i = 0; i < 12; ++i) {
        hwndChild[i] = GrabCRef(bar, kSignatures[i], n);
        RectChild[i] = hwndChild[i] ? rectOf(hwndChild[i]) : Rect{};
    }
    for (int i = 0; i <= 8; ++i)
        if (hwndChild[i]) {
            plat::SetControlReadOnly(hwndChild[i], true);
            plat::SetControlPassesClicks(hwndChild[i], true);
        }
    hwndEdit = hwndChild[0];
    for (int b = 0; b < 4; ++b) {
        ControlRef c = GrabCRef(bar, kFillButtons[b], n);
        RectButton[b] = c ? rectOf(c) : Rect{};
        // The fill buttons are the bar's own: their clicks come to its click path.
        if (c) plat::SetControlPassesClicks(c, true);
    }
    for (int l = 0; l < 3; ++l) hwndChild[13 + l] = GrabCRef(bar, kLabels[l], n);
    RectButton[4] = RectChild[kGridButton];
    hwndChild[12] = nullptr;
    for (int l = 0; l < 3; ++l) {
        ControlRef frame = GrabCRef(bar, plat::FourCC(l == 0 ? "Cdr0" : l == 1 ? "Cdr1" : "Cdr2"), 0);
        if (!frame) continue;
        plat::ShowControl(frame, l == n);
        if (l == n) {
            plat::Rect b = plat::GetControlBounds(frame);
            plat::Rect c = plat::GetWindowContentBounds(bar);
            plat::SetWindowContentBounds(bar, {c.left, c.top, c.left + b.right, c.top + b.bottom});
        }
    }
    AideNum_SetFieldsColors();
    const RGBColor black{0, 0, 0};
    for (int i : {6, 7, 8})
        if (hwndChild[i]) Edit_SetTextColor(hwndChild[i], &black);
    AideNum_OnDrawContent();
}

plat::OSStatus AideNumDialogbar_WndProc(plat::HandlerCall*, plat::Event& e, void*) {
    HWND bar = hwndAideNum;
    if (!bar) return plat::eventNotHandledErr;
    const uint32_t cls = e.eventClass(), kind = e.eventKind();
    auto clickPath = [&](int h, int v, uint32_t modifiers) {
        if (!bAideNumInUse && !AideNum_ToolAcceptsPoints()) {
            if (inRect(RectChild[kLevel], h, v) || inRect(RectButton[4], h, v)) return plat::eventNotHandledErr;
            Sound(1);
            return plat::noErr;
        }
        bool inEntry = false;
        for (int i = 0; i <= 8; ++i) inEntry = inEntry || inRect(RectChild[i], h, v);
        for (int b = 0; b < 4; ++b) inEntry = inEntry || inRect(RectButton[b], h, v);
        if (!bAideNumInUse && inEntry) {
            bAideNumInUse = 1;
            AideNum_StartNumericSession();
        }
        AideNum_OnLButtonDown(bar, int16_t(h), int16_t(v), modifiers);
        return plat::noErr;
    };
    if (cls == kEventClassMZLT && kind == kMZLT_LButtonDown) {
        MessageParams m = GetMessageParams(e);
        return clickPath(int(m.p2), int(m.p3), m.p1);
    }
    if (cls == kEventClassMZLT && kind == kMZLT_MouseMove) return plat::noErr;
    if (cls == kEventClassNTFY && kind == kNTFY_Deferred) {
        AideNum_SyncAngles();
        return plat::noErr;
    }
    if (cls == plat::kEventClassControl) {
        uint64_t ref = e.value<uint64_t>(plat::kParamControlRef);
        if (reinterpret_cast<ControlRef>(uintptr_t(ref)) == hwndChild[kGridButton] && hwndChild[kGridButton]) {
            saveSelected();
            if (applyLevel(plat::CurrentModifiers())) endSession();
        }
        return plat::eventNotHandledErr;
    }
    if (cls == plat::kEventClassKeyboard && (kind == plat::kEventRawKeyDown || kind == plat::kEventRawKeyRepeat)) {
        const uint32_t cap = e.value<uint32_t>(plat::kParamKeyCap, 0);
        const uint32_t ch = e.value<uint32_t>(plat::kParamKeyChar, 0);
        const uint32_t key = (cap == 3 || cap == 9 || cap == 13 || cap == 27) ? cap : ch;
        const uint32_t mods = e.value<uint32_t>(plat::kParamKeyModifiers, 0);
        if (key == 3 || key == 9 || key == 13 || key == 27) {
            AideNum_OnKeyDown(bar, uint8_t(key), mods);
            return plat::noErr;
        }
        // The field takes the key; the angles follow it afterwards.
        if (iFoundLast >= 0 && iFoundLast < 32) g_typed |= 1u << iFoundLast;
        ForwardMessage(bar, kEventClassNTFY, kNTFY_Deferred, 0, 0, 0);
        return plat::eventNotHandledErr;
    }
    if (cls == plat::kEventClassMouse && kind == plat::kEventMouseDown) {
        plat::PointF p = e.value<plat::PointF>(plat::kParamWindowMouseLocation);
        if (e.value<uint32_t>(plat::kParamClickCount, 1) == 2 && !overAControl(int(p.x), int(p.y))) {
            // The title bar belongs to the window manager here: a double click on the bar's own background stands
            // for the one in its title bar, and the bar is made again in its next layout once this event is done.
            plat::InstallTimer(0, 0, [](plat::TimerRef, void*) { AideNum_NextLayout(); }, nullptr);
            return plat::noErr;
        }
        return clickPath(int(p.x), int(p.y), e.value<uint32_t>(plat::kParamKeyModifiers, 0));
    }
    if (cls == plat::kEventClassMouse && kind == plat::kEventMouseMoved) {
        plat::PointF p = e.value<plat::PointF>(plat::kParamWindowMouseLocation);
        SetCursorArrow();
        bool overFill = false;
        for (int b = 0; b < 4; ++b) overFill = overFill || inRect(RectButton[b], int(p.x), int(p.y));
        if (overFill && (bFlag[7] || bFlag[8]) && AideNum_ToolAcceptsPoints()) {
            SetCursor(hCurREADYTOHANDLE);
            return plat::noErr;
        }
        return plat::eventNotHandledErr;
    }
    if (cls == plat::kEventClassWindow && kind == plat::kEventWindowDrawContent) {
        AideNum_OnDrawContent();
        return plat::eventNotHandledErr;
    }
    if (cls == plat::kEventClassWindow && kind == plat::kEventWindowClose) {
        AideNum_Off();
        return plat::noErr;
    }
    return plat::eventNotHandledErr;
}

namespace {

constexpr int32_t kBarId = 1101;

// Forgets the bar's window and controls (the window itself goes with its caller).
void forgetBar() {
    if (g_handler) plat::RemoveEventHandler(g_handler);
    g_handler = nullptr;
    if (hwndAideNum) DialogItems_Forget(hwndAideNum);
    hwndAideNum = nullptr;
    hwndEdit = nullptr;
    for (auto& c : hwndChild) c = nullptr;
    for (auto& r : RectChild) r = Rect{};
    for (auto& r : RectButton) r = Rect{};
}

// The owner's block on the bar's descriptor: when the dialog-bar layer deletes the bar (an environment loaded),
// the session ends and the bar is forgotten.
struct BarExtra {
    void (*release)(void*);
};
void releaseBar(void* block) {
    if (bAideNumInUse) endSession();
    forgetBar();
    delete static_cast<BarExtra*>(block);
}

// The framework's half of the bar's window events: snapped while dragged (the bar's own procedure has the rest,
// its close box included).
plat::OSStatus barWindowProc(plat::HandlerCall*, plat::Event& e, void*) {
    if (e.eventClass() == plat::kEventClassWindow && e.eventKind() == plat::kEventWindowBoundsChanging)
        return XDialog_CommonBarEvent(hwndAideNum, e);
    return plat::eventNotHandledErr;
}

// The window of a layout, from the interface file, set up with its own procedure; hidden and not yet a bar.
HWND makeWindow(int layout) {
    AideNum_Destroy();
    g_layout = layout >= 0 && layout <= 2 ? layout : 0;
    HWND bar = plat::CreateWindowFromInterface("VRKNib_AideNumV", "AideNumV");
    if (!bar) return nullptr;
    plat::DeliverInputOfInterfaceWindow(bar);
    AideNum_OnCreate(bar);
    g_handler = plat::InstallEventHandler(plat::GetWindowEventTarget(bar),
                                          {{kEventClassMZLT, kMZLT_LButtonDown},
                                           {kEventClassMZLT, kMZLT_MouseMove},
                                           {kEventClassNTFY, kNTFY_Deferred},
                                           {plat::kEventClassControl, plat::kEventControlHit},
                                           {plat::kEventClassKeyboard, plat::kEventRawKeyDown},
                                           {plat::kEventClassKeyboard, plat::kEventRawKeyRepeat},
                                           {plat::kEventClassMouse, plat::kEventMouseDown},
                                           {plat::kEventClassMouse, plat::kEventMouseMoved},
                                           {plat::kEventClassWindow, plat::kEventWindowDrawContent},
                                           {plat::kEventClassWindow, plat::kEventWindowClose}},
                                          AideNumDialogbar_WndProc, nullptr);
    return bar;
}

// Makes the bar of a stored (or a new, unplaced) descriptor in the descriptor's layout.
HWND createBar(const DbInfoBar& stored) {
    HWND w = makeWindow(stored.iVariant);
    if (!w) return nullptr;
    DbInfoBar d = stored;
    d.uFlags |= kDbFromInterfaceFile;
    d.iVariant = g_layout;
    std::snprintf(d.szTitle, sizeof d.szTitle, "%s", LS(11));
    d.pfnEvent = barWindowProc;
    HWND made = XDialog_Create(hwndMain, &d, w);
    if (!made) {
        AideNum_Destroy();
        return nullptr;
    }
    GetWindowDescriptor(made)->pExtra = new BarExtra{releaseBar};
    // The descriptor takes the size of this layout (the bounds of another layout, or of none, came with it).
    const plat::Rect size = plat::GetWindowContentBounds(made);
    XDialog_ChangeSize(made, 0, 0, size.width(), size.height(), 2);
    UTIL_AttachAutoFade(made, 20, 1);
    XDialog_SetVisible(made, XDialog_IsVisible(made) == 1);
    return made;
}

}  // namespace

void AideNum_Install() { XDialog_RegisterCreator(kBarId, createBar); }

HWND AideNum_Create(int layout) {
    DbInfoBar d;
    d.bVisible = 0;
    d.iID = kBarId;
    d.uFlags = kDbKeepInside | kDbFromInterfaceFile;
    d.iVariant = layout;
    d.rcBounds = d.rcFolded = Rect{kUnplaced, kUnplaced, kUnplaced, kUnplaced};
    return createBar(d);
}

void AideNum_Destroy() {
    if (!hwndAideNum) return;
    if (bAideNumInUse) endSession();
    HWND w = hwndAideNum;
    // A bar deletes itself through the dialog-bar layer, whose release of the owner's block forgets it.
    if (GetWindowDescriptor(w) && XDialog_Delete(w, true)) return;
    forgetBar();
    plat::DisposeWindow(w);
}


void AideNum_NextLayout() {
    if (!hwndAideNum) return;
    // Made again from its own descriptor, at the same place, in the next layout.
    const DbInfoBar* own = GetWindowDescriptor(hwndAideNum);
    if (!own) return;
    DbInfoBar d = *own;
    std::vector<DbItem> items(own->pItem, own->pItem + std::max(0, own->iNbItem));
    d.pItem = items.empty() ? nullptr : items.data();
    d.pExtra = nullptr;
    plat::Rect at = plat::GetWindowContentBounds(hwndAideNum);
    d.rcBounds = Rect{int16_t(at.top), int16_t(at.left), int16_t(at.bottom), int16_t(at.right)};
    d.iVariant = (g_layout + 1) % 3;
    AideNum_Destroy();
    createBar(d);
}
