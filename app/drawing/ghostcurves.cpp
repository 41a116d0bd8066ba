// The curve figures of the rubber-band ghost: the circle by centre and radius, by radius and centre or by
// diameter, the circle and the arc through three points, the arc by its centre, and the spline, fitted spline
// and Bezier curve being entered; and the XOR spline of the pixel-port pass.
#include <cmath>
#include <vector>

#include "drawing/cursor.h"
#include "drawing/ghostfigures.h"
#include "drawing/match.h"
#include "interactive/script.h"
#include "modelling/curvedraw.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "model/layer.h"
#include "model/xmath.h"
#include "platform/windows.h"
#include "shell/globals.h"

using namespace ghost;

// Draws the preview of the circle, arc or free-form curve being entered. Circles and arcs are
// worked out in model space from the picks and the mouse, sampled into short segments and
// projected; the wrapper figures save the graphics state around them, because the drawing
// functions change the dash. Splines, fitted splines and Bezier curves take the current layer's
// selected nodes, add the mouse and pass the list to the Curve_ routines. Mode tests keep
// overlapping circle and arc modes from drawing twice. DRAW_SplineGhost is a separate XOR route
// that stands aside when path-based drawing is on.
void DRAW_CircleGhost(plat::Context* c, GHOSTMODE mode, const CLICKNODE* m);
int DRAW_CircleBy3PtsGhost(plat::Context* c, GHOSTMODE mode, const CLICKNODE* m);
int DRAW_ArcCenterGhost(plat::Context* c, const CLICKNODE* m, char reuse);

namespace {
uint8_t bLastS = 0;  // the Shift state at the last arc-by-centre ghost drawn with live modifiers
constexpr GHOSTMODE kTwoPointCircles = GM_CIRCLE_CENTER_RADIUS | GM_CIRCLE_RADIUS_CENTER | GM_CIRCLE_DIAMETER;
constexpr GHOSTMODE kThreePoints = GM_CIRCLE_BY_3_PTS | GM_ARC_BY_3_PTS;

// Only the lowest bit of a family draws, once for the whole family.
bool firstOf(GHOSTMODE family, GHOSTMODE bit) {
    const GHOSTMODE set = i64nGhostMode & family;
    // set & -set isolates the lowest set bit: 0110 gives 0010. Each figure of a family gets its
    // turn, but only the one whose bit survives draws; an empty set gives false.
    return set && (set & -set) == bit;
}
template <GHOSTMODE Bit> int circleFigure(plat::Context* c, const CLICKNODE* m) {
    if (!firstOf(kTwoPointCircles, Bit)) return 1;
    plat::SaveState(c);
    plat::SetLineDash(c, {2, 2});
    DRAW_CircleGhost(c, i64nGhostMode, m);
    plat::RestoreState(c);
    return 1;
}
template <GHOSTMODE Bit> int threePointFigure(plat::Context* c, const CLICKNODE* m) {
    // Two-point circles take precedence over the three-point family, and arcCenterFigure in turn
    // yields to both.
    if ((i64nGhostMode & kTwoPointCircles) || !firstOf(kThreePoints, Bit)) return 1;
    plat::SaveState(c);
    plat::SetLineDash(c, {2, 2});
    DRAW_CircleBy3PtsGhost(c, i64nGhostMode, m);
    plat::RestoreState(c);
    return 1;
}
int arcCenterFigure(plat::Context* c, const CLICKNODE* m) {
    if (i64nGhostMode & (kTwoPointCircles | kThreePoints)) return 1;
    plat::SaveState(c);
    plat::SetLineDash(c, {2, 2});
    // A reuse value of 0 makes the arc read the Shift key live.
    DRAW_ArcCenterGhost(c, m, 0);
    plat::RestoreState(c);
    return 1;
}

// A polyline of model points in the view, closed on its first point when asked.
template <class At> void polyline(plat::Context* c, int count, bool close, At at) {
    // The callback fills in the model point for an index. A closed curve needs the extra line back
    // to the first point, because its samples stop one step short of a full turn.
    plat::BeginPath(c);
    plat::PointF first{};
    for (int i = 0; i < count; ++i) {
        float p[3];
        at(i, p);
        const plat::PointF s = Screen(p[0], p[1], p[2]);
        if (i == 0) plat::MoveTo(c, s.x, s.y), first = s;
        else plat::LineTo(c, s.x, s.y);
    }
    if (close && count > 0) plat::LineTo(c, first.x, first.y);
    plat::StrokePath(c);
}
}  // namespace

void DRAW_CircleGhost(plat::Context* c, GHOSTMODE mode, const CLICKNODE* m) {
    const CLICKNODE* p1 = Picked(1);
    // A step count below 1 would lead to a division by zero in the sampling below.
    if (!p1 || !m || iDDPolyStep < 1) return;
    float q[3] = {0, 0, 0}, r[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        // q becomes the centre and r a point on the rim. For a diameter from (0, 0) to (10, 0), q
        // is (5, 0) and r is (0, 0), giving radius 5. If several bits are set, the first one
        // tested here wins.
        if (mode & GM_CIRCLE_CENTER_RADIUS) q[i] = Axis(*p1, i), r[i] = Axis(*m, i);
        else if (mode & GM_CIRCLE_RADIUS_CENTER) q[i] = Axis(*m, i), r[i] = Axis(*p1, i);
        else if (mode & GM_CIRCLE_DIAMETER) q[i] = Axis(*p1, i) + (Axis(*m, i) - Axis(*p1, i)) / 2, r[i] = Axis(*p1, i);
    }
    int u, v, w;
    PlaneAxes(&u, &v, &w);
    // Measured only in the plane of the view; the circle is drawn at the depth of q, whatever the
    // depth of r.
    const float radius = std::hypot(q[u] - r[u], q[v] - r[v]);
    const int n = iDDPolyStep;
    polyline(c, n, true, [&](int i, float* p) {
        const double t = i * 2 * M_PI / n;
        p[0] = q[0], p[1] = q[1], p[2] = q[2];
        p[u] += float(radius * std::cos(t));
        p[v] += float(radius * std::sin(t));
    });
}

int DRAW_CircleBy3PtsGhost(plat::Context* c, GHOSTMODE mode, const CLICKNODE* m) {
    // The points run in order of entry: a is the older pick, b the newest, and the mouse is the
    // third.
    const CLICKNODE *b = Picked(1), *a = Picked(2);
    if (!a || !b || !m) return 0;
    const double A[3] = {a->x, a->y, a->z}, B[3] = {b->x, b->y, b->z}, K[3] = {m->x, m->y, m->z};
    auto d2 = [](const double* p, const double* q) {
        return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
    };
    // Coincident or collinear points define no circle. These tests, and those on len and det
    // below, return 0 before anything is drawn and protect the divisions.
    if (d2(A, B) == 0 || d2(A, K) == 0 || d2(B, K) == 0) return 0;
    if (Math_Colinear(A[0] - B[0], A[1] - B[1], A[2] - B[2], A[0] - K[0], A[1] - K[1], A[2] - K[2])) return 0;
    const double ab[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]}, bk[3] = {K[0] - B[0], K[1] - B[1], K[2] - B[2]};
    // The cross product of the two chords is the normal of the plane through the three points, so
    // the circle need not lie parallel to the view.
    double n[3] = {ab[1] * bk[2] - ab[2] * bk[1], ab[2] * bk[0] - ab[0] * bk[2], ab[0] * bk[1] - ab[1] * bk[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len == 0) return 0;
    for (double& x : n) x /= len;
    // Builds two unit vectors at right angles to the normal and to each other. l is zero only when
    // the normal runs along x; the formula would then divide by zero, so a fixed pair is used.
    const double l = std::sqrt(n[1] * n[1] + n[2] * n[2]);
    double e1[3], e2[3];
    if (l != 0) {
        e1[0] = l, e1[1] = -n[0] * n[1] / l, e1[2] = -n[0] * n[2] / l;
        e2[0] = 0, e2[1] = n[2] / l, e2[2] = -n[1] / l;
    } else {
        e1[0] = 0, e1[1] = 0, e1[2] = n[0] > 0 ? 1 : -1;
        e2[0] = 0, e2[1] = 1, e2[2] = 0;
    }
    auto dot = [](const double* p, const double* q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; };
    const double ak[3] = {K[0] - A[0], K[1] - A[1], K[2] - A[2]};
    // Expresses the other two points in the plane, with A as the origin.
    const double bu = dot(ab, e1), bv = dot(ab, e2), ku = dot(ak, e1), kv = dot(ak, e2);
    const double det = 2 * (bu * kv - bv * ku);
    if (det == 0) return 0;
    const double bb = bu * bu + bv * bv, kk = ku * ku + kv * kv;
    // W and X are the centre in plane coordinates, and since A is the origin, their length is the
    // radius. For B at (4, 0) and K at (0, 2), det is 16, the centre is (2, 1) and the radius is
    // the square root of 5.
    const double W = (bb * kv - kk * bv) / det, X = (bu * kk - ku * bb) / det, r = std::hypot(W, X);
    auto at = [&](double t, float* p) {
        for (int i = 0; i < 3; ++i) p[i] = float(A[i] + (W + r * std::cos(t)) * e1[i] + (X + r * std::sin(t)) * e2[i]);
    };
    if (mode & GM_CIRCLE_BY_3_PTS) {
        const int count = iDDPolyStep;
        if (count >= 1) polyline(c, count, true, [&](int i, float* p) { at(i * 2 * M_PI / count, p); });
    } else {
        // Angles are brought into the range from 0 to a full turn so that the comparisons below
        // can order them.
        auto angle = [&](double pu, double pv) {
            double t = std::atan2(pv - X, pu - W);
            return t < 0 ? t + 2 * M_PI : t;
        };
        const double al = angle(0, 0), be = angle(bu, bv), ga = angle(ku, kv);
        // The sweep leads from the first point to the mouse by the side that contains the middle
        // point, and its sign gives the direction. With al at 10, be at 200 and ga at 90 degrees,
        // going up would miss be, so s is 90 - 10 - 360 = -280. If two angles come out equal, no
        // case applies and s stays 0.
        double s = 0;
        if (al < be && be < ga) s = ga - al;
        else if ((al < ga && ga < be) || (be < al && al < ga)) s = ga - al - 2 * M_PI;
        else if ((be < ga && ga < al) || (ga < al && al < be)) s = ga + 2 * M_PI - al;
        else if (ga < be && be < al) s = ga - al;
        // An arc includes both of its ends, so the step divides by count - 1 and at least two
        // points are needed.
        const int count = iArcPolyStep;
        if (count >= 2) polyline(c, count, false, [&](int i, float* p) { at(al + i * s / (count - 1), p); });
    }
    float centre[3];
    for (int i = 0; i < 3; ++i) centre[i] = float(A[i] + W * e1[i] + X * e2[i]);
    const plat::PointF o = Screen(centre[0], centre[1], centre[2]);
    // Switches to solid lines for the small centre mark; the wrapper's restore brings the old dash
    // back.
    plat::SetLineDash(c, {});
    plat::BeginPath(c);
    plat::AddEllipse(c, plat::RectF{o.x - 1.5, o.y - 1.5, o.x + 1.5, o.y + 1.5});
    plat::FillAndStrokePath(c);
    return 1;
}

int DRAW_ArcCenterGhost(plat::Context* c, const CLICKNODE* m, char reuse) {
    // The older pick q is the centre and the newest pick s sets the radius and one end; the mouse
    // supplies only the direction of the other end.
    const CLICKNODE *s = Picked(1), *q = Picked(2);
    if (!s || !q || !m) return 0;
    // With reuse at 1 the Shift state of the previous live drawing is kept, so the same arc can be
    // repeated after the key has changed.
    if (reuse != 1) bLastS = (plat::CurrentModifiers() & plat::kModShift) ? 1 : 0;
    int u, v, w;
    PlaneAxes(&u, &v, &w);
    const double r = std::hypot(Axis(*s, u) - Axis(*q, u), Axis(*s, v) - Axis(*q, v));
    double as = std::atan2(Axis(*s, v) - Axis(*q, v), Axis(*s, u) - Axis(*q, u));
    double am = std::atan2(Axis(*m, v) - Axis(*q, v), Axis(*m, u) - Axis(*q, u));
    // Shift exchanges the two ends, which selects the complementary part of the circle, since the
    // sweep always runs towards increasing angles.
    double start = bLastS ? am : as, end = bLastS ? as : am;
    if (start < 0) start += 2 * M_PI;
    if (end < 0) end += 2 * M_PI;
    // Keeps the sweep from turning negative: from 350 to 10 degrees the end becomes 370 and the
    // arc covers 20. With the ends exchanged it runs from 10 to 350 and covers 340.
    if (end < start) end += 2 * M_PI;
    const int n = iArcPolyStep;
    if (n < 2) return 0;
    const double step = (end - start) / (n - 1);
    auto point = [&](int i) {
        CLICKNODE k = *q;
        Axis(k, u) = float(Axis(*q, u) + r * std::cos(start + i * step));
        Axis(k, v) = float(Axis(*q, v) + r * std::sin(start + i * step));
        return Screen(k);
    };
    plat::BeginPath(c);
    for (int i = 1; i < n; ++i) Segment(c, point(i - 1), point(i));
    plat::StrokePath(c);
    // The two radii are solid, unlike the arc. They go to its computed ends, so the one towards
    // the mouse stops at the radius and not at the cursor.
    plat::SetLineDash(c, {});
    plat::BeginPath(c);
    const plat::PointF centre = Screen(*q);
    Segment(c, centre, point(0));
    Segment(c, centre, point(n - 1));
    plat::StrokePath(c);
    return 1;
}

namespace {
// The spline, fitted-spline and Bezier figures draw the curve being entered: the current layer's selected nodes
// extended to the mouse. While the curve has one node, a rubber band from the mouse to the last pick.

// The kind the spline tool was started with (1 open): the waiting step names the register that holds it.
int64_t curveKind() { return i64nParam1 == ScriptAddr(&inRegA) ? inRegA : i64nParam1; }

// The current layer's selected nodes, in selection order; false when one is outside the layer.
bool selectedNodes(const LAYER* l, std::vector<NODE>* out) {
    return l && l->selNode.pList && Curve_NodesOf(l, l->selNode.pList, l->selNode.iNb, out);
}

// Copies the screen position as well as the model point, because splineFigure works from xs and
// ys.
NODE mouseNode(const CLICKNODE& m) {
    NODE n{};
    n.x = m.x, n.y = m.y, n.z = m.z, n.xs = m.xs, n.ys = m.ys;
    return n;
}

// True means that the band was added and the caller has nothing more to draw. It needs exactly one
// selected node as well as a pick.
bool oneNodeBand(plat::Context* c, const CLICKNODE* m) {
    const LAYER* l = pLayerCur;
    const CLICKNODE* p1 = Picked(1);
    if (!l || l->selNode.iNb != 1 || !p1) return false;
    Segment(c, At(*m), At(*p1));
    return true;
}

bool dashedLayer() { return pLayerCur && pLayerCur->iLineType != 0; }

int splineFigure(plat::Context* c, const CLICKNODE* m) {
    if (!m || !pLayerCur || oneNodeBand(c, m)) return 1;
    std::vector<NODE> sel;
    if (!selectedNodes(pLayerCur, &sel) || sel.size() < 2) return 1;
    const NODE& s1 = sel[sel.size() - 1];
    const NODE& s2 = sel[sel.size() - 2];
    NODE n1{}, n0 = mouseNode(*m);
    // With two picks the curve piece starts from the earlier node itself; otherwise it starts
    // halfway between the last two nodes, so (0, 0) and (10, 4) give (5, 2). Only the screen
    // coordinates are filled in.
    n1.xs = inNbNode == 2 ? s2.xs : (s1.xs + s2.xs) / 2;
    n1.ys = inNbNode == 2 ? s2.ys : (s1.ys + s2.ys) / 2;
    const int type = curveKind() == 1 ? 1 : 2;
    // Paints what is already on the path before the curve routine runs; the BeginPath at the end
    // leaves an empty path behind.
    plat::StrokePath(c);
    Curve_SplineGhostNodes(c, dashedLayer(), {n1, s1, n0}, type, 1);
    // The second piece extends the control point past the mouse, so that the mouse is the midpoint
    // between s1 and n0: s1 at (10, 0) and the mouse at (14, 2) give (18, 4).
    n0.xs = 2 * m->xs - s1.xs, n0.ys = 2 * m->ys - s1.ys;
    Curve_SplineGhostNodes(c, dashedLayer(), {n1, s1, n0}, type, 1);
    plat::BeginPath(c);
    return 1;
}

int fittedFigure(plat::Context* c, const CLICKNODE* m) {
    if (!m || !pLayerCur || oneNodeBand(c, m)) return 1;
    std::vector<NODE> nodes;
    if (!selectedNodes(pLayerCur, &nodes) || nodes.empty()) return 1;
    // The mouse goes in as the last node, so the curve is previewed as if it had just been
    // clicked.
    nodes.push_back(mouseNode(*m));
    plat::StrokePath(c);
    Curve_FittedGhostNodes(c, dashedLayer(), nodes, curveKind() == 1 ? 6 : 7, 0, 0, 0, &rectDrawWin);
    plat::BeginPath(c);
    return 1;
}

int bezierFigure(plat::Context* c, const CLICKNODE* m) {
    LAYER* l = pLayerCur;
    if (!m || !l || l->selNode.iNb < 2 || !l->selNode.pList) return 1;
    const int count = l->selNode.iNb;
    const int b = l->selNode.pList[count - 1], a = l->selNode.pList[count - 2];
    // The selection list holds indices into pNode, so both are checked against the node count
    // before use.
    if (a < 0 || b < 0 || a >= l->iNbNode || b >= l->iNbNode) return 1;
    std::vector<NODE> nodes;
    if (i64nParam & SP_BEZIER) {
        // The handle opposite the mouse: the node before the end point follows it.
        NODE& A = l->pNode[a];
        const NODE& B = l->pNode[b];
        // This moves the layer's own node, not a copy, so the model changes while the mouse moves.
        // With B at (10, 0, 0) and the mouse at (13, 2, 0), A goes to (7, -2, 0).
        A.x = 2 * B.x - m->x, A.y = 2 * B.y - m->y, A.z = 2 * B.z - m->z;
        // Has to come between the move and the segment, which reads the node's screen coordinates.
        Model_CalculNode(l, a);
        Segment(c, plat::PointF{A.xs, A.ys}, plat::PointF{B.xs, B.ys});
        // The last four selected nodes form the piece, and the third of them is the node just
        // moved. With fewer than four, only the handle line is added to the path.
        if (count < 4 || !Curve_NodesOf(l, l->selNode.pList + count - 4, 4, &nodes)) return 1;
    } else {
        // While no handle is being dragged, the mouse serves as both the third and the fourth
        // node.
        nodes = {l->pNode[a], l->pNode[b], mouseNode(*m), mouseNode(*m)};
    }
    plat::StrokePath(c);
    Curve_BezierGhostNodes(c, dashedLayer(), nodes);
    plat::BeginPath(c);
    return 1;
}
}  // namespace

void DRAW_SplineGhost(GrafPtr port) {
    LAYER* l = pLayerCur;
    if (!l || l->selNode.iNb < 2 || !l->selNode.pList) return;
    // The path-based pass keeps the curve being entered on the overlay; the XOR curve is the pixel-port pass's.
    if (bDrawWithQuartz || (pCurPov && (pCurPov->dwFlags & POV_QUARTZ))) return;
    GrafPtr previous = GetPort();
    SetPort(port ? port : GetWindowPort(hwndDraw));
    // In XOR mode, drawing the same curve a second time restores the pixels, so the ghost can be
    // erased without a repaint.
    PenMode(patXor);
    Curve_SplineDraw(GetPort(), l, nullptr, 1, l->selNode.pList, l->selNode.iNb, 1, 1);
    // The pen belongs to the port, so it is reset before the previous port is made current again.
    PenNormal();
    // Only the window's own port is flushed here; a port passed in is left to its caller.
    if (!port && GetPort()) FlushPort(GetPort());
    SetPort(previous);
}

void DrawTools_InstallCurveGhosts() {
    Ghost_SetFigure(GM_SPLINE, splineFigure);
    Ghost_SetFigure(GM_FITTEDSPLINE, fittedFigure);
    Ghost_SetFigure(GM_BEZIER, bezierFigure);
    // One template serves each family; the bit given as its argument tells every instance which
    // mode it stands for, which firstOf needs.
    Ghost_SetFigure(GM_CIRCLE_CENTER_RADIUS, circleFigure<GM_CIRCLE_CENTER_RADIUS>);
    Ghost_SetFigure(GM_CIRCLE_RADIUS_CENTER, circleFigure<GM_CIRCLE_RADIUS_CENTER>);
    Ghost_SetFigure(GM_CIRCLE_DIAMETER, circleFigure<GM_CIRCLE_DIAMETER>);
    Ghost_SetFigure(GM_CIRCLE_BY_3_PTS, threePointFigure<GM_CIRCLE_BY_3_PTS>);
    Ghost_SetFigure(GM_ARC_BY_3_PTS, threePointFigure<GM_ARC_BY_3_PTS>);
    Ghost_SetFigure(GM_ARC_BY_CENTER, arcCenterFigure);
}
