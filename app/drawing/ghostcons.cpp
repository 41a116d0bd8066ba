// The construction figures of the rubber-band ghost: rays and lines, parallels and perpendiculars, rectangles,
// the angle being swept, cones and boxes, and the figures of the vector-opening and -shortening tools.
#include "drawing/ghostfigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "drawing/clipline.h"
#include "drawing/cursor.h"
#include "drawing/match.h"
#include "model/xmath.h"
#include "panels/grid.h"
#include "panels/palette.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "drawing/dispatch.h"
#include "interactive/constools.h"
#include "interactive/script.h"
#include "viewpoints/layout.h"
#include "viewpoints/layoutviews.h"
#include "viewpoints/pov.h"

namespace ghost {

// Supplies the callbacks that paint a preview figure from the picked nodes and the mouse node,
// plus the coordinate helpers in namespace ghost. The install function at the end ties each
// callback to one GM_ mode. A callback reads the picks backwards through Picked, returns without
// drawing when too few exist, projects computed model points with Screen and adds segments to the
// path. Some figures only add to the path, while others begin, stroke or fill it themselves, so
// check which kind you are changing. The picks, the window rectangle, the shown view and the mode
// bits are shared globals.
plat::PointF Screen(float x, float y, float z) {
    float p[5] = {x, y, z, 0, 0};
    // The first three slots carry the model point in; the last two are read back as its screen
    // position within rectDrawWin.
    Model_GetScreenCoord(p, nullptr, &rectDrawWin);
    return {p[3], p[4]};
}
plat::PointF Screen(const CLICKNODE& c) { return Screen(c.x, c.y, c.z); }
// Uses the screen position stored in the node, without projecting. A copy whose x, y or z has been
// changed must go through Screen instead, or it is drawn at its old place.
plat::PointF At(const CLICKNODE& c) { return {c.xs, c.ys}; }
// Counts back from the newest pick: with three picks, Picked(1) is index 2 and Picked(3) is index
// 0. Asking for more picks than exist gives null, which the figures use as their test for being
// ready.
const CLICKNODE* Picked(int back) {
    return (pinNode && back >= 1 && inNbNode >= back) ? &pinNode[inNbNode - back] : nullptr;
}
// Returns a reference so that a figure can overwrite one coordinate of a node copy. An index other
// than 0 or 1 means z.
float& Axis(CLICKNODE& c, int i) { return i == 0 ? c.x : (i == 1 ? c.y : c.z); }
float Axis(const CLICKNODE& c, int i) { return i == 0 ? c.x : (i == 1 ? c.y : c.z); }
void Segment(plat::Context* c, plat::PointF a, plat::PointF b) {
    plat::MoveTo(c, a.x, a.y);
    plat::LineTo(c, b.x, b.y);
}
// Neither begins, closes nor strokes the path; a caller wanting a closed outline repeats its first
// point at the end.
void Poly(plat::Context* c, std::initializer_list<plat::PointF> points) {
    bool first = true;
    for (const plat::PointF& p : points) {
        if (first) plat::MoveTo(c, p.x, p.y);
        else plat::LineTo(c, p.x, p.y);
        first = false;
    }
}
int PlaneIndex() { return Model_PlaneIndexOfView(iLastShow); }
// u and v span the plane of the shown view and w is the axis left over. Any plane index other than
// 1 or 2 is treated as the x-y plane.
void PlaneAxes(int* u, int* v, int* w) {
    switch (PlaneIndex()) {
    case 1: *u = 1, *v = 2, *w = 0; break;
    case 2: *u = 0, *v = 2, *w = 1; break;
    default: *u = 0, *v = 1, *w = 2; break;
    }
}

}  // namespace ghost

using namespace ghost;

namespace {

// The ray from the mouse away from the point, to the window border.
void addRay(plat::Context* c, plat::PointF from, plat::PointF away) {
    // The far end lies 100000 times the distance between the points beyond the start: from 110
    // away from 100 it is 110 + 10 * 100000 = 1000110. The border clip then cuts it to the window.
    const double fx = from.x + (from.x - away.x) * 100000, fy = from.y + (from.y - away.y) * 100000;
    int x1, y1, x2, y2;
    // Keeps the far end within the range of int; converting a larger double would be undefined.
    const auto clamp = [](double v) { return int(std::max(-1e9, std::min(1e9, v))); };
    if (!DRAW_ClipLineByRect(&rectDrawWin, int(from.x), int(from.y), clamp(fx), clamp(fy), &x1, &y1, &x2, &y2)) return;
    Segment(c, {double(x1), double(y1)}, {double(x2), double(y2)});
}

int figureRay(plat::Context* c, const CLICKNODE* m) {
    if (const CLICKNODE* p1 = Picked(1)) addRay(c, At(*m), At(*p1));
    return 1;
}

int figureXLine(plat::Context* c, const CLICKNODE* m) {
    if (const CLICKNODE* p1 = Picked(1)) {
        // Two rays pointing away from each other, one starting at the mouse and one at the pick.
        // The stretch between the two points is not added here.
        addRay(c, At(*m), At(*p1));
        addRay(c, At(*p1), At(*m));
    }
    return 1;
}

int figureParallel(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE *p1 = Picked(1), *p2 = Picked(2);
    if (!p1 || !p2) return 1;
    // Carries the vector from P2 to P1 over to the mouse, in screen coordinates. With P2 at (0,
    // 0), P1 at (30, 10) and the mouse at (5, 40), the segment ends at (35, 50).
    Segment(c, At(*m), {p1->xs + m->xs - p2->xs, p1->ys + m->ys - p2->ys});
    return 1;
}

int figureRectangle(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE* p1 = Picked(1);
    if (!p1) return 1;
    CLICKNODE a = *p1, b = *m;
    // Exchanging the XX coordinate between the two opposite corners gives the other two: for (0,
    // 0) and (4, 3), XX first, they are (4, 0) and (0, 3). When both points share the same YY, the
    // copies stay as they are and the outline collapses to one line.
    if (Axis(*m, YY) != Axis(*p1, YY)) {
        Axis(a, XX) = Axis(*m, XX);
        Axis(b, XX) = Axis(*p1, XX);
    }
    Poly(c, {At(*m), Screen(a), At(*p1), Screen(b), At(*m)});
    return 1;
}

int figureRectanglePerp(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE* p1 = Picked(1);
    if (!p1) return 1;
    CLICKNODE a = *p1, b = *m;
    // Same scheme as figureRectangle, but the corners exchange ZZ, so the sides rise along that
    // axis. At equal ZZ the figure is a single line between pick and mouse.
    Axis(a, ZZ) = Axis(*m, ZZ);
    Axis(b, ZZ) = Axis(*p1, ZZ);
    Poly(c, {At(*m), Screen(a), At(*p1), Screen(b), At(*m)});
    return 1;
}

int figureAddNodeInDim(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE *p1 = Picked(1), *p2 = Picked(2);
    if (!p1 || !p2) return 1;
    plat::SetLineDash(c, {2, 2});
    Poly(c, {At(*p1), At(*m), At(*p2)});
    return 1;
}

int figureGetPlane(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE *p1 = Picked(1), *p2 = Picked(2);
    if (!p1 || !p2) return 1;
    Poly(c, {At(*p2), At(*p1), At(*m)});
    // The filled shape has to be painted before the coloured arms, because each arm begins a new
    // path.
    plat::FillAndStrokePath(c);
    auto colour = [](const RGBColor& k) {
        // Colour channels of RGBColor are 16-bit, so 65535 maps to 1.0.
        return plat::Colour{k.red / 65535.0, k.green / 65535.0, k.blue / 65535.0, 1};
    };
    plat::SetLineWidth(c, 1.5);
    plat::SetStrokeColour(c, colour(AxisRGBColor[XX]));
    plat::BeginPath(c);
    // P1 is the common origin: the arm to P2 takes the XX colour and the arm to the mouse the YY
    // colour.
    Segment(c, At(*p1), At(*p2));
    plat::StrokePath(c);
    plat::SetStrokeColour(c, colour(AxisRGBColor[YY]));
    plat::BeginPath(c);
    Segment(c, At(*p1), At(*m));
    plat::StrokePath(c);
    return 1;
}

int figureAngle(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE *p1 = Picked(1), *p2 = Picked(2);
    if (!p1 || !p2) return 1;
    int u, v, w;
    PlaneAxes(&u, &v, &w);
    // P1 is the centre of rotation and P2 fixes the reference arm. Angles and radius are measured
    // only in the u and v axes of the view, so differences in depth don't count.
    const double du = Axis(*p2, u) - Axis(*p1, u), dv = Axis(*p2, v) - Axis(*p1, v);
    const double r = std::sqrt(du * du + dv * dv);
    const double a0 = std::atan2(dv, du), a1 = std::atan2(Axis(*m, v) - Axis(*p1, v), Axis(*m, u) - Axis(*p1, u));
    // The two loops below fold the sweep into half a turn either way, so the arc takes the short
    // side: from 170 to -170 degrees the raw difference of -340 becomes +20.
    double s = a1 - a0;
    while (s > M_PI) s -= 2 * M_PI;
    while (s < -M_PI) s += 2 * M_PI;
    // A layout view turned by the mouse follows it on the sheet; its stored rotation stays until the last click.
    if (u == 0 && v == 1 && bPaperSpaceActive && iCommand == 1125)
        VIEW_PreviewRotation(&PaperSpace.edit, PaperSpace.currentView, s);
    // P2 is brought to the depth of P1, so that the arm, the arc and the sector lie in one plane
    // parallel to the view's.
    CLICKNODE q = *p1;
    Axis(q, u) = Axis(*p2, u), Axis(q, v) = Axis(*p2, v);
    const plat::PointF qs = Screen(q);
    plat::BeginPath(c);
    Segment(c, At(*p1), qs);
    plat::StrokePath(c);
    // Step i of 20 along the sweep, at the depth of P1. Step 0 points at P2 and step 20 towards
    // the mouse, but at the given radius, not at the mouse's own distance.
    auto arcPoint = [&](int i, double radius) {
        CLICKNODE k = *p1;
        Axis(k, u) = float(Axis(*p1, u) + radius * std::cos(a0 + i * s / 20));
        Axis(k, v) = float(Axis(*p1, v) + radius * std::sin(a0 + i * s / 20));
        return Screen(k);
    };
    // Only the arc is dashed; restoring the state gives the second arm the former line style back.
    plat::SaveState(c);
    plat::SetLineDash(c, {2, 2});
    plat::BeginPath(c);
    plat::MoveTo(c, qs.x, qs.y);
    for (int i = 0; i <= 20; ++i) plat::LineTo(c, arcPoint(i, r).x, arcPoint(i, r).y);
    plat::StrokePath(c);
    plat::RestoreState(c);
    plat::BeginPath(c);
    Segment(c, At(*p1), arcPoint(20, r));
    plat::StrokePath(c);
    plat::BeginPath(c);
    plat::MoveTo(c, p1->xs, p1->ys);
    // Runs out to the full radius and back along the same ray to the first arc point at three
    // quarters of it, which adds no area to the sector.
    plat::LineTo(c, qs.x, qs.y);
    for (int i = 0; i <= 20; ++i) plat::LineTo(c, arcPoint(i, 0.75 * r).x, arcPoint(i, 0.75 * r).y);
    plat::LineTo(c, p1->xs, p1->ys);
    plat::FillPath(c);
    return 1;
}

int figureConeCustom(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE *p1 = Picked(1), *p2 = Picked(2);
    if (!p1 || !p2) return 1;
    float fx, fy, fz;
    // Works in plan with z at 0. The mouse is dropped onto the line through P1 and P2 and mirrored
    // across it: with the axis along x and the mouse at (4, 3), the foot is (4, 0) and the other
    // corner (4, -3). P2 is the apex. A failed projection returns 0 with nothing drawn.
    if (!Math_ProjectionOrthoPointSurDroite(m->x, m->y, 0, p1->x, p1->y, 0, p2->x, p2->y, 0, &fx, &fy, &fz)) return 0;
    Poly(c, {At(*p2), At(*m), Screen(2 * fx - m->x, 2 * fy - m->y, 0), At(*p2)});
    plat::FillAndStrokePath(c);
    return 1;
}

int figureConeFixe(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE* p1 = Picked(1);
    if (!p1 || !pCurPov) return 1;
    const double dx = m->xs - p1->xs, dy = m->ys - p1->ys, len = std::sqrt(dx * dx + dy * dy);
    // Below one pixel the axis has no usable direction.
    if (int(len) < 1) return 1;
    // Turns the base at right angles to the axis, on screen. For a vertical axis of length 100 and
    // a half angle of 30 degrees, a is 0 and h about 57.7, so the base corners lie 57.7 left and
    // right of the mouse. The test on dx avoids a division by zero.
    const double a = dx == 0 ? 0 : M_PI / 2 - std::atan(dy / dx);
    const double h = len * std::tan(pCurPov->flHalfAngleH * M_PI / 180), cs = h * std::cos(a), e = h * std::sin(a);
    Poly(c, {{m->xs + cs, m->ys - e}, {m->xs - cs, m->ys + e}, At(*p1), {m->xs + cs, m->ys - e}});
    plat::FillAndStrokePath(c);
    return 1;
}

// Corners 0 to 3 must go round one face and 4 to 7 round the opposite face in the same order,
// since corner i is joined to i + 4. It strokes the current path without beginning one.
void boxEdges(plat::Context* c, const float k[8][3]) {
    plat::PointF s[8];
    for (int i = 0; i < 8; ++i) s[i] = Screen(k[i][0], k[i][1], k[i][2]);
    Poly(c, {s[0], s[1], s[2], s[3], s[0]});
    Poly(c, {s[4], s[5], s[6], s[7], s[4]});
    for (int i = 0; i < 4; ++i) Segment(c, s[i], s[i + 4]);
    plat::StrokePath(c);
}

int figureCube(plat::Context* c, const CLICKNODE* m) {
    // Once a pick exists, the box is left out while the fixed-cone mode is also set.
    if ((i64nGhostMode & GM_CONE_FIXE) && inNbNode >= 1) return 1;
    const CLICKNODE *p1 = Picked(1), *p2 = Picked(2);
    if (!p1 || !p2) return 1;
    plat::SetLineDash(c, {2, 2});
    float lo[3], hi[3];
    // Taking the extremes makes the order of the points irrelevant: (0, 0, 0), (4, 3, 0) and (2,
    // 1, 5) give a box from (0, 0, 0) to (4, 3, 5).
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::min({Axis(*p1, i), Axis(*p2, i), Axis(*m, i)});
        hi[i] = std::max({Axis(*p1, i), Axis(*p2, i), Axis(*m, i)});
    }
    const float k[8][3] = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]}, {lo[0], hi[1], lo[2]},
                           {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]}, {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}};
    boxEdges(c, k);
    return 1;
}

int figureCube3Pts(plat::Context* c, const CLICKNODE* m) {
    if ((i64nGhostMode & GM_CONE_FIXE) && inNbNode >= 1) return 1;
    // With two picks figureCube has what it needs, so this figure gives way when both modes are
    // set.
    if ((i64nGhostMode & GM_CUBE) && inNbNode >= 2) return 1;
    const CLICKNODE *p1 = Picked(1), *p3 = Picked(3), *p4 = Picked(4);
    if (!p1 || !p3 || !p4) return 1;
    float k[8][3];
    for (int i = 0; i < 3; ++i) {
        // The base uses the fourth, third and first picks counted back; the second is not read.
        // Its last corner completes a parallelogram: (0, 0, 0), (4, 0, 0) and (4, 3, 0) give (0,
        // 3, 0). The offset from the newest pick to the mouse then carries the whole base to the
        // opposite face.
        k[0][i] = Axis(*p4, i), k[1][i] = Axis(*p3, i), k[2][i] = Axis(*p1, i);
        k[3][i] = k[0][i] + k[2][i] - k[1][i];
        const float t = Axis(*m, i) - k[2][i];
        for (int j = 0; j < 4; ++j) k[j + 4][i] = k[j][i] + t;
    }
    boxEdges(c, k);
    return 1;
}

int figurePerpendicular(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE *p1 = Picked(1), *p2 = Picked(2);
    if (!p1 || !p2) return 1;
    float fx, fy, fz;
    // Takes the foot of the perpendicular in full 3D, unlike figureConeCustom, which flattens z.
    // Failure returns 0 before the current path is touched.
    if (!Math_ProjectionOrthoPointSurDroite(m->x, m->y, m->z, p1->x, p1->y, p1->z, p2->x, p2->y, p2->z, &fx, &fy, &fz))
        return 0;
    plat::BeginPath(c);
    Segment(c, At(*m), Screen(fx, fy, fz));
    plat::StrokePath(c);
    return 1;
}

int figurePerpendicularPlane(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE *p1 = Picked(1), *p2 = Picked(2), *p3 = Picked(3);
    if (!p1 || !p2 || !p3) return 1;
    float fx, fy, fz;
    if (!Math_ProjectionOrthoPointSurPlan(m->x, m->y, m->z, p1->x, p1->y, p1->z, p2->x, p2->y, p2->z, p3->x, p3->y,
                                          p3->z, &fx, &fy, &fz))
        return 0;
    plat::BeginPath(c);
    Segment(c, At(*m), Screen(fx, fy, fz));
    plat::StrokePath(c);
    return 1;
}

int figureRectangleBy3Pts(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE *p2 = Picked(2), *p3 = Picked(3);
    if (!p2 || !p3) return 1;
    plat::BeginPath(c);
    // The fourth corner is P3 shifted by the vector from P2 to the mouse, so the outline is always
    // a parallelogram; it has right angles only if the mouse lies square to P2-P3.
    Poly(c, {At(*p3), At(*p2), At(*m), Screen(p3->x + m->x - p2->x, p3->y + m->y - p2->y, p3->z + m->z - p2->z),
             At(*p3)});
    plat::StrokePath(c);
    return 1;
}

// The mouse mirrored through the middle of P2-P3.
plat::PointF mirrored(const CLICKNODE& p2, const CLICKNODE& p3, const CLICKNODE& m) {
    // With P2 at (0, 0, 0), P3 at (10, 0, 0) and the mouse at (2, 1, 0), the result is (8, -1, 0).
    return Screen(p2.x + p3.x - m.x, p2.y + p3.y - m.y, p2.z + p3.z - m.z);
}

int figureOpen1(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE *p2 = Picked(2), *p3 = Picked(3);
    if (!p2 || !p3) return 1;
    // The two pieces are equally long in the model, because the mirrored point is as far from P3
    // as the mouse is from P2.
    Segment(c, At(*m), At(*p2));
    Segment(c, mirrored(*p2, *p3, *m), At(*p3));
    plat::StrokePath(c);
    return 1;
}

int figureOpen2(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE *p1 = Picked(1), *p3 = Picked(3), *p5 = Picked(5);
    if (!p1 || !p3 || !p5) return 1;
    Segment(c, At(*m), At(*p5));
    Segment(c, At(*p1), At(*p3));
    plat::StrokePath(c);
    return 1;
}

// The tangents of the tangent tools, dashed: from the mouse to the circle being used, or common to two circles.
plat::PointF ScreenOf(const NODE& n) { return Screen(n.x, n.y, n.z); }

// Saving the state confines the dash pattern to these segments. The node pointers are used only
// during the call, so callers may pass their locals.
void strokeDashed(plat::Context* c, std::initializer_list<std::pair<const NODE*, const NODE*>> segments) {
    plat::SaveState(c);
    plat::SetLineDash(c, {6, 2});
    plat::BeginPath(c);
    for (const auto& [a, b] : segments) Segment(c, ScreenOf(*a), ScreenOf(*b));
    plat::StrokePath(c);
    plat::RestoreState(c);
}

int figureDualTangents(plat::Context* c, const CLICKNODE* m) {
    NODE at{}, t1{}, t2{};
    at.x = m->x, at.y = m->y, at.z = m->z;
    // The tangent points are drawn only on a result of 1; any other result leaves the ghost empty.
    if (Interactive_InterCircleTangentGetNodes(&at, &t1, &t2) == 1) strokeDashed(c, {{&at, &t1}, {&at, &t2}});
    return 1;
}

int figureEightTangents(plat::Context* c, const CLICKNODE* m) {
    NODE at{}, e[8]{};
    at.x = m->x, at.y = m->y, at.z = m->z;
    // Tangent ends are paired two apart: 0 with 2, 1 with 3, 4 with 6 and 5 with 7. A result other
    // than 0 or 1 draws nothing.
    const int found = Interactive_Inter2CircleTangentGetNodes(&at, &e[0], &e[1], &e[2], &e[3], &e[4], &e[5], &e[6],
                                                              &e[7]);
    // The outer tangents whenever the circles are apart or cross; the inner ones only when they are apart.
    if (found == 1) strokeDashed(c, {{&e[4], &e[6]}, {&e[5], &e[7]}, {&e[0], &e[2]}, {&e[1], &e[3]}});
    else if (found == 0) strokeDashed(c, {{&e[4], &e[6]}, {&e[5], &e[7]}});
    return 1;
}

int figureTrunc1(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE *p2 = Picked(2), *p3 = Picked(3);
    if (!p2 || !p3) return 1;
    plat::BeginPath(c);
    // The segment is centred on the middle of P2-P3, so moving the mouse shifts both ends
    // symmetrically.
    Segment(c, At(*m), mirrored(*p2, *p3, *m));
    plat::StrokePath(c);
    return 1;
}

int figureTrunc2(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE* p1 = Picked(1);
    if (!p1) return 1;
    plat::BeginPath(c);
    Segment(c, At(*m), At(*p1));
    plat::StrokePath(c);
    return 1;
}

}  // namespace

// Several mode bits can be set at once, which is why some figures test i64nGhostMode for another
// mode before drawing. A new figure that overlaps an existing one needs the same kind of test.
void DrawTools_InstallConstructionGhosts() {
    Ghost_SetFigure(GM_GETPLANE, figureGetPlane);
    Ghost_SetFigure(GM_RAY, figureRay);
    Ghost_SetFigure(GM_XLINE, figureXLine);
    Ghost_SetFigure(GM_ADD_NODE_IN_DIM, figureAddNodeInDim);
    Ghost_SetFigure(GM_PARALLEL_VECTOR, figureParallel);
    Ghost_SetFigure(GM_RECTANGLE, figureRectangle);
    Ghost_SetFigure(GM_RECTANGLEPERP2POINTS, figureRectanglePerp);
    Ghost_SetFigure(GM_ANGLE, figureAngle);
    Ghost_SetFigure(GM_CONE_CUSTOM, figureConeCustom);
    Ghost_SetFigure(GM_CONE_FIXE, figureConeFixe);
    Ghost_SetFigure(GM_CUBE, figureCube);
    Ghost_SetFigure(GM_CUBE3PTS, figureCube3Pts);
    Ghost_SetFigure(GM_PERPENDICULAIRE_VECTOR, figurePerpendicular);
    Ghost_SetFigure(GM_PERPENDICULAIRE_PLAN, figurePerpendicularPlane);
    Ghost_SetFigure(GM_RECTANGLE_BY_3_PTS, figureRectangleBy3Pts);
    Ghost_SetFigure(GM_OPENVECTOR1, figureOpen1);
    Ghost_SetFigure(GM_OPENVECTOR2, figureOpen2);
    Ghost_SetFigure(GM_TRUNCVECTOR1, figureTrunc1);
    Ghost_SetFigure(GM_TRUNCVECTOR2, figureTrunc2);
    Ghost_SetFigure(GM_DUALTANGENTS, figureDualTangents);
    Ghost_SetFigure(GM_EIGHTTANGENTS, figureEightTangents);
}
