/*
 * Draws the axes of a 2D view and builds horizon and arc paths by projecting model points to the
 * window. Points travel as five floats: the model x, y, z, then the screen x and y that
 * Model_GetScreenCoord fills in at indices 3 and 4. DRAW_AxeQUARTZ paints its marks itself and
 * restores the context, while the arc function only extends the caller's current path, which the
 * caller begins and paints. Arcs are computed flat around the origin and carried into their plane
 * by Mapping_Point_RotateToVector. The view, the point of view and the window size come from the
 * globals iLastShow, pCurPov and rectDrawWin.
 */
#include "drawing/axes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "drawing/drawwin.h"
#include "drawing/segclip.h"
#include "model/xmath.h"
#include "panels/grid.h"
#include "panels/palette.h"
#include "view/clip.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/gdi.h"

NORTHDEFINITION* pNorthDefinition = nullptr;
const char* const kAxisLabelFont = "DejaVu Sans Mono";

void DRAW_NorthDefinition_Init() {
    // The block is allocated once and reused, so a pointer to it stays good over later calls, but
    // each call puts the defaults back. If the allocation fails the pointer stays null.
    if (!pNorthDefinition) pNorthDefinition = static_cast<NORTHDEFINITION*>(std::calloc(1, sizeof(NORTHDEFINITION)));
    if (!pNorthDefinition) return;
    *pNorthDefinition = NORTHDEFINITION{0, 1, 0, 0, 0, COLOR_LTGRAY, COLOR_BLUE, 0, 0};
}

namespace {

// True when the model point lies inside the current view pyramid (always in the orthographic views).
bool inCone(const float p[3]) {
    // Without a point of view there is no pyramid to test against, so the point counts as inside.
    if (Model_IsOrthoView(iLastShow) || !pCurPov) return true;
    float e[3];
    Pov_ModelToEye(pCurPov, p[0], p[1], p[2], e);
    return Model_NodeInCone(e) != 0;
}

// s must have been projected already, since the centre is read from s[3] and s[4].
void dot(plat::Context* c, const float s[5], bool outlined) {
    plat::BeginPath(c);
    plat::AddArc(c, s[3], s[4], 3, 0, 2 * M_PI, true);
    plat::ClosePath(c);
    if (outlined) {
        plat::SetFillColour(c, {1, 1, 1, 1});
        plat::SetStrokeColour(c, {1, 0, 0, 1});
        plat::FillAndStrokePath(c);
    } else {
        plat::SetFillColour(c, {1, 0, 0, 1});
        plat::FillPath(c);
    }
}

// set stays false when an axis misses the window, and drawLabel then draws nothing.
struct Label {
    bool set = false;
    float x = 0, y = 0;
};

// One axis: the infinite line through O and O + 1000 along the axis, cut to the window; false ends the axes.
bool axis(plat::Context* c, float O[5], int axisIndex, const RGBColor& colour, float lo, float hiX, float loY,
          float hiY, const MODELRECT* view, Label* label) {
    const int W = rectDrawWin.right, H = rectDrawWin.bottom;
    Model_GetScreenCoord(O, nullptr, view);
    // When the start point projects outside the given box, the model point under the window's
    // centre replaces it, so the axis is drawn through the middle of the window instead of being
    // lost.
    if (O[3] < lo || O[3] > hiX || O[4] < loY || O[4] > hiY) {
        float w[5];
        if (!Model_GetWorldCoord(W * 0.5f, H * 0.5f, w, view)) return false;
        std::memcpy(O, w, 3 * sizeof(float));
        Model_GetScreenCoord(O, nullptr, view);
    }
    float Q[5] = {O[0], O[1], O[2], 0, 0};
    Q[axisIndex] += 1000;
    Model_GetScreenCoord(Q, nullptr, view);
    int x0, y0, x1, y1;
    // A line that misses the window is no failure: the label stays unset and the caller goes on to
    // the next axis. False is kept for screen positions that cannot be turned back into model
    // points.
    if (!DRAW_ClipLine(int(O[3]), int(O[4]), int(Q[3]), int(Q[4]), &x0, &y0, &x1, &y1)) return true;
    plat::SetStrokeColour(c, ColourOfRGB(colour));
    plat::BeginPath(c);
    // Half a pixel puts the line on pixel centres, so a line one unit wide fills one row or column
    // instead of straddling two.
    plat::MoveTo(c, x0 + 0.5, y0 + 0.5);
    plat::LineTo(c, x1 + 0.5, y1 + 0.5);
    plat::StrokePath(c);
    float a[5], b[5];
    if (!Model_GetWorldCoord(float(x0), float(y0), a, view) || !Model_GetWorldCoord(float(x1), float(y1), b, view))
        return false;
    // The label belongs at the positive end, which on screen can be either one. The clipped ends
    // are turned back into model points and compared along the axis: with a at -50 and b at 120
    // the label goes to x1, y1.
    bool firstLarger = a[axisIndex] > b[axisIndex];
    label->set = true;
    label->x = float(firstLarger ? x0 : x1);
    label->y = float(firstLarger ? y0 : y1);
    return true;
}

void drawLabel(plat::Context* c, Label l, const char* letter, const RGBColor& colour) {
    if (!l.set) return;
    const int W = rectDrawWin.right, H = rectDrawWin.bottom;
    // The limits keep the whole 10 by 13 box in the window. At x = 7 it starts at 2.5; in a window
    // 800 wide, x = 793 puts it from 788.5 to 798.5.
    if (l.x < 7) l.x = 7;
    else if (l.x > W - 8) l.x = float(W - 7);
    if (l.y < 8) l.y = 8;
    else if (l.y > H - 8) l.y = float(H - 8);
    RGBColor back = PALETTEINDEX(pCurPov ? pCurPov->iBackColor : 0);
    plat::RectF box{l.x - 4.5, l.y - 6.5, l.x - 4.5 + 10, l.y - 6.5 + 13};
    plat::SetFillColour(c, ColourOfRGB(back));
    plat::FillRect(c, box);
    plat::SetStrokeColour(c, ColourOfRGB(colour));
    plat::StrokeRect(c, box);
    // The letter is white on a background under the brightness threshold and black otherwise, so
    // it stays readable on any view colour.
    bool dark = Palette_ColorUnderLevel(&back, iSeuilBlackWhite);
    plat::SetFillColour(c, dark ? plat::Colour{1, 1, 1, 1} : plat::Colour{0, 0, 0, 1});
    plat::SetFont(c, kAxisLabelFont, 13);
    plat::DrawText(c, l.x - 3.5, l.y + 4.5, letter);
}

}  // namespace

void DRAW_AxeQUARTZ(plat::Context* c, const MODELRECT* view) {
    if (!c || !view) return;
    plat::SaveState(c);
    const int plane = Model_PlaneIndexOfView(iLastShow);
    const float depth = flThirdCote[plane];
    float O[5] = {0, 0, 0, 0, 0};
    O[ZZ] = depth;
    Model_GetScreenCoord(O, nullptr, view);
    // The outlined dot marks the origin moved to the view's current depth, the solid one the
    // model's origin. At depth 0 they coincide and the solid one, painted last, covers the other's
    // middle.
    if (inCone(O)) dot(c, O, true);
    float W0[5] = {0, 0, 0, 0, 0};
    Model_GetScreenCoord(W0, nullptr, view);
    if (inCone(W0)) dot(c, W0, false);
    const int W = rectDrawWin.right, H = rectDrawWin.bottom;
    // The border band: outer rectangle one way round, inner one the other way.
    plat::BeginPath(c);
    plat::MoveTo(c, 1, 1);
    plat::LineTo(c, W, 1);
    plat::LineTo(c, W, H);
    plat::LineTo(c, 1, H);
    plat::ClosePath(c);
    // The divisions are on integers, so the inner edge falls on whole pixels: W = 1010 gives ix =
    // 50 and iw = 909. Because this rectangle turns the other way, the clip has a hole there, and
    // axes and labels show only in the band along the border until the state is restored.
    double ix = W / 20, iy = H / 20, iw = 18 * W / 20, ih = 18 * H / 20;
    plat::MoveTo(c, ix, iy);
    plat::LineTo(c, ix, iy + ih);
    plat::LineTo(c, ix + iw, iy + ih);
    plat::LineTo(c, ix + iw, iy);
    plat::ClosePath(c);
    plat::ClipToPath(c);
    Label h, v;
    float P[5] = {0, 0, 0, 0, 0};
    P[ZZ] = depth;
    bool ok = axis(c, P, XX, AxisRGBColor[XX], float(W / 20), float(19 * W / 20), float(H / 20), float(19 * H / 20),
                   view, &h);
    if (ok) {
        float P2[5] = {0, 0, 0, 0, 0};
        P2[ZZ] = depth;
        // The second axis has a tighter box, so its start point gives way to the window's centre
        // sooner: in a window 1000 wide, outside 100 to 900 rather than 50 to 950.
        ok = axis(c, P2, YY, AxisRGBColor[YY], float(W / 10), float(9 * W / 10), float(H / 10), float(9 * H / 10),
                  view, &v);
    }
    if (ok) {
        // The letters name the model axes seen in this plane, while the colours follow the first
        // and second axis on screen. Plane 1 shows Y and Z, plane 2 X and Z, and the others X and
        // Y.
        const char* first = plane == 1 ? "Y" : "X";
        const char* second = (plane == 1 || plane == 2) ? "Z" : "Y";
        drawLabel(c, h, first, AxisRGBColor[XX]);
        drawLabel(c, v, second, AxisRGBColor[YY]);
    }
    plat::RestoreState(c);
}

float Mapping_DrawACircularHorizonQUARTZ(plat::Context* c, float step, const MODELRECT* view) {
    // A step of 0 or less would never carry the angle past 360, and the loop below has no other
    // end.
    if (step <= 0) return 0;
    // This is the largest finite float, standing in for an infinite radius. A sine or cosine times
    // it still fits in a float.
    const double F = 3.4028234663852886e38;
    float row = 0;
    NODE prev{};
    for (int k = 0;; ++k) {
        // Multiplying by k avoids the drift of repeated addition. Step 60 gives seven vertices,
        // the last at 360 closing the circle; step 50 stops at 350 and leaves the last 10 degrees
        // open.
        double a = double(k) * step;
        if (a > 360) break;
        double r = a * M_PI / 180.0;
        NODE p{float(std::sin(r) * F), float(std::cos(r) * F), 0, 0, 0, 0, {}};
        Model_GetScreenCoord(&p.x, nullptr, view);
        if (p.ys > 0 && p.ys < view->bottom) row = p.ys;
        if (k > 0) {
            // Copies are passed because the drawing call takes its ends by non-const pointer, and
            // p is still needed as the start of the next segment.
            NODE a0 = prev, b0 = p;
            Draw_DrawLocalVectorClippedQUARTZ(c, &a0, &b0, 0, view);
        }
        prev = p;
    }
    return row;
}

void Mapping_DrawACircleInAPlaneQUARTZ(const double centre[3], float radius, float start, float end, float step,
                                       const float u[3], const float v[3], float height, int pie,
                                       const MODELRECT* view, plat::Context* c) {
    if (!c) return;
    // The sign of the step must agree with the direction from start to end, otherwise nothing is
    // added. A step of 0 passes when start is not below end, and gives a single vertex.
    if (step > 0 ? start > end : start < end) return;
    static const double o1[3] = {0, 0, 0};
    static const float a1[3] = {1, 0, 0}, b1[3] = {0, 1, 0};
    auto project = [&](float p[5]) {
        // The arc is built around the z axis in the standard frame, at the given height, so this
        // one call moves it to the centre and tilts it into the plane of u and v.
        Mapping_Point_RotateToVector(o1, a1, b1, centre, u, v, p);
        Model_GetScreenCoord(p, nullptr, view);
    };
    bool first = true;
    if (pie) {
        float m[5] = {0, 0, height, 0, 0};
        project(m);
        plat::MoveTo(c, m[3], m[4]);
        first = false;
    }
    float firstPt[2] = {0, 0};
    int guard = 0;
    // The end angle is reached only if the step divides the range: 0 to 100 by 30 stops at 90. The
    // guard ends the loop after 100000 vertices when the step is tiny.
    for (double t = start; (step > 0 ? t <= end : t >= end) && guard < 100000; t += step, ++guard) {
        double r = t * (1.0 / 180.0) * M_PI;
        float p[5] = {float(radius * std::cos(r)), float(radius * std::sin(r)), height, 0, 0};
        project(p);
        if (first) {
            plat::MoveTo(c, p[3], p[4]);
            first = false;
        } else {
            plat::LineTo(c, p[3], p[4]);
        }
        (void)firstPt;
        if (step == 0) break;
    }
    if (pie) {
        float m[5] = {0, 0, height, 0, 0};
        project(m);
        plat::LineTo(c, m[3], m[4]);
    }
}

namespace {

// A frame reduced to at most three plane rotations; a sine of 2 marks a skipped rotation.
struct Rotations {
    // No real sine can be 2, so the mark cannot be confused with a turn by some angle.
    double s1 = 2, c1 = 1, s2 = 2, c2 = 1, s3 = 2, c3 = 1;
};

// Finds the turns that bring the frame onto the standard axes: about x and y until the normal A x
// B points along +z, then about z until A points along +x. A is carried through the first two
// turns so that the third sees its turned position. A and B must not be parallel, or the normal
// has no direction. For A = (0, 1, 0) and B = (-1, 0, 0) the normal is already (0, 0, 1), so only
// the third turn is set, by 90 degrees.
Rotations rotationsOf(const float A[3], const float B[3]) {
    Rotations r;
    double ax = A[0], ay = A[1], az = A[2];
    double nx = double(A[1]) * B[2] - double(A[2]) * B[1];
    double ny = double(A[2]) * B[0] - double(A[0]) * B[2];
    double nz = double(A[0]) * B[1] - double(A[1]) * B[0];
    if (!(nz > 0 && ny == 0)) {
        double t = Math_DbAngleAvecOX(0, 0, nz, ny);
        r.s1 = std::sin(t), r.c1 = std::cos(t);
        nz = nz * r.c1 + ny * r.s1;
        double y = ay * r.c1 - az * r.s1, z = ay * r.s1 + az * r.c1;
        ay = y, az = z;
    }
    if (nx != 0) {
        double t = Math_DbAngleAvecOX(0, 0, nz, nx);
        r.s2 = std::sin(t), r.c2 = std::cos(t);
        double x = ax * r.c2 + az * std::sin(-t);
        double z = -ax * std::sin(-t) + az * r.c2;
        ax = x, az = z;
    }
    if (!(ay == 0 && ax > 0)) {
        double t = Math_DbAngleAvecOX(0, 0, ax, ay);
        r.s3 = std::sin(t), r.c3 = std::cos(t);
    }
    return r;
}

// Turns about x by the angle (s, c), about y by minus the angle, about z by minus the angle; sign -1 the inverse.
void turnX(double p[3], double s, double c) {
    double y = p[1] * c - p[2] * s, z = p[1] * s + p[2] * c;
    p[1] = y, p[2] = z;
}
void turnY(double p[3], double s, double c) {  // about y by -t
    double x = p[0] * c - p[2] * s, z = p[0] * s + p[2] * c;
    p[0] = x, p[2] = z;
}
void turnZ(double p[3], double s, double c) {  // about z by -t
    double x = p[0] * c + p[1] * s, y = -p[0] * s + p[1] * c;
    p[0] = x, p[1] = y;
}

}  // namespace

void Mapping_Point_RotateToVector(const double o1[3], const float a1[3], const float b1[3], const double o2[3],
                                  const float a2[3], const float b2[3], float point[3]) {
    // The source turns take the point into the standard frame; the destination turns are then
    // undone with negated sines in the reverse order, z, y, x, since rotations do not commute.
    // With a standard source frame and a destination of a2 = (0, 1, 0), b2 = (-1, 0, 0), both
    // origins at 0, the point (1, 0, 0) lands on (0, 1, 0). The vectors' lengths have no effect,
    // as only angles are taken from them.
    Rotations src = rotationsOf(a1, b1), dst = rotationsOf(a2, b2);
    double p[3] = {point[0] - o1[0], point[1] - o1[1], point[2] - o1[2]};
    if (src.s1 != 2) turnX(p, src.s1, src.c1);
    if (src.s2 != 2) turnY(p, src.s2, src.c2);
    if (src.s3 != 2) turnZ(p, src.s3, src.c3);
    if (dst.s3 != 2) turnZ(p, -dst.s3, dst.c3);
    if (dst.s2 != 2) turnY(p, -dst.s2, dst.c2);
    if (dst.s1 != 2) turnX(p, -dst.s1, dst.c1);
    point[0] = float(p[0] + o2[0]);
    point[1] = float(p[1] + o2[1]);
    point[2] = float(p[2] + o2[2]);
}
