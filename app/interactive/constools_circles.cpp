// Where circles meet each other or a line, tangents from a point and common tangents, in the plane of the view at
// the working-plane depth; the node where a line crosses the plane of three picks and the foot of a perpendicular.
#include <cmath>

#include "interactive/constools.h"
#include "interactive/constools_common.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "panels/grid.h"

using namespace constools;

namespace {

// Constructs points from the clicked nodes, often with vectors between them, and adds them to the
// current layer. Most circle tools bring the centres to the working-plane depth and let
// triangulate find the two points at given distances from them; the circle and line case solves an
// angle equation instead. The circle actions return 1 after a refusal and 0 when a node could not
// be added. The two GetNodes functions run the same calculations with a moving point and write to
// the caller's nodes, leaving the layer alone.
constexpr const char* kCirclesApart = "The two circles do not cross: they lie apart, one inside the other, or touch.";

struct Pt {
    float p[3];
};

// Expects x, y and z next to each other: callers pass the address of a node's x, so the three
// fields must stay consecutive floats.
Pt at(const float* xyz)
{
    return Pt{{xyz[0], xyz[1], xyz[2]}};
}

// Distance in the drawing plane, 0 for coincident points.
float planeDistance(const float* a, const float* b, int plane)
{
    // The depth is left out, so a radius or a gap between centres is what the view shows even if
    // the picks lie at different depths.
    const double du = double(a[AxisU(plane)]) - b[AxisU(plane)], dv = double(a[AxisV(plane)]) - b[AxisV(plane)];
    const double s = du * du + dv * dv;
    return s > 0 ? float(std::sqrt(s)) : 0.0f;
}

// The point taken at the working-plane depth.
Pt onWorkPlane(const float* xyz, int plane)
{
    Pt r = at(xyz);
    // Both centres need the same depth before a triangulation, otherwise their distance in space
    // would differ from the planeDistance on which the lengths rest.
    r.p[AxisW(plane)] = flThirdCote[plane];
    return r;
}

// The two points at distance h from A and g from B, in the fixed order of the triangulation.
bool triangulate(const Pt& a, const Pt& b, float g, float h, Pt& o1, Pt& o2)
{
    return Math_VectorTriangulation(a.p[0], a.p[1], a.p[2], b.p[0], b.p[1], b.p[2], g, h, &o1.p[0], &o1.p[1],
                                    &o1.p[2], &o2.p[0], &o2.p[1], &o2.p[2]) != 0;
}

bool addNode(const Pt& q) { return Node_Add2(pLayerCur, q.p[0], q.p[1], q.p[2], nullptr) != 0; }

// Tangent points from p to the circle (centre o, radius r); false when p lies inside or on it.
bool pointTangents(const float* o, float r, const float* p, int plane, Pt& t1, Pt& t2)
{
    const float d = planeDistance(o, p, plane);
    if (!(d > r))
        return false;
    // Radius and tangent meet at a right angle: with d = 5 and r = 3 each tangent point lies 4
    // from p and 3 from o, and these two distances fix the pair.
    const float length = float(std::sqrt(double(d) * d - double(r) * r));
    return triangulate(onWorkPlane(p, plane), onWorkPlane(o, plane), r, length, t1, t2);
}

// Common tangents of two circles: inner[0..1] on the big circle, inner[2..3] on the small one; outer[0..1] on the
// small circle, outer[2..3] on the big one. -1 nested, 0 outer only, 1 both.
int commonTangents(const float* o1, float r1, const float* o2, float r2, int plane, Pt inner[4], Pt outer[4])
{
    const bool firstBig = r1 > r2;
    const float* ob = firstBig ? o1 : o2;
    const float* os = firstBig ? o2 : o1;
    const float rb = firstBig ? r1 : r2, rs = firstBig ? r2 : r1;
    const float d = planeDistance(o1, o2, plane);
    // Circles that touch from inside count as nested too: rb = 4, rs = 1 and d = 3 give -1.
    if (d + rs <= rb)
        return -1;
    const Pt b = onWorkPlane(ob, plane), s = onWorkPlane(os, plane);
    const double shift = (double(rb) - rs) * (double(rb) - rs);
    const double d2 = double(d) * d;
    // The outer tangent has the squared length d2 - shift. A touching point is one radius from its
    // own centre and, by the right angle at the tangent's other end, sqrt(other radius squared +
    // length squared) from the other centre. With rb = 4, rs = 1, d = 10 the squared length is 91,
    // so the points on the small circle lie sqrt(107) from the big centre.
    if (!triangulate(b, s, rs, float(std::sqrt(double(rb) * rb - shift + d2)), outer[0], outer[1]) ||
        !triangulate(b, s, float(std::sqrt(double(rs) * rs - shift + d2)), rb, outer[2], outer[3]))
        return -1;
    if (!(rb + rs < d))
        return 0;
    // The inner tangents cross at h, which splits the line of centres in the ratio of the radii.
    // With rb = 4, rs = 1, d = 10, k is 0.2 and h lies 8 from the big centre and 2 from the small
    // one; each circle then becomes the case of tangents from an outside point.
    const double k = double(rs) / (double(rb) + rs);
    Pt h = b;
    for (int i = 0; i < 3; ++i)
        h.p[i] = float(s.p[i] + (b.p[i] - s.p[i]) * k);
    const double db = double(d) * rb / (double(rb) + rs), ds = double(d) * rs / (double(rb) + rs);
    // The product form avoids subtracting two nearly equal squares. On failure outer is already
    // filled, hence 0; inner may be read only after 1.
    if (!triangulate(b, h, float(std::sqrt((db - rb) * (db + rb))), rb, inner[0], inner[1]) ||
        !triangulate(s, h, float(std::sqrt((ds - rs) * (ds + rs))), rs, inner[2], inner[3]))
        return 0;
    return 1;
}

// Four nodes added from index n: the vectors (n + 3, n + 1) and (n + 2, n).
bool addTangentPair(const Pt q[4])
{
    // Pairing 0 with 2 and 1 with 3 relies on the fixed order of triangulate. The outer calls
    // share one base direction, so matching points lie on the same side of the centre line; the
    // inner calls run towards h from opposite ends, so theirs lie on opposite sides, as crossing
    // tangents must.
    const int n = pLayerCur->iNbNode;
    for (int i = 0; i < 4; ++i)
        if (!addNode(q[i]))
            return false;
    Vector_Add(pLayerCur, n + 3, n + 1, 1, nullptr, 1, 0);
    Vector_Add(pLayerCur, n + 2, n, 1, nullptr, 1, 0);
    return true;
}

void writeNode(const Pt& q, NODE* out)
{
    out->x = q.p[0], out->y = q.p[1], out->z = q.p[2];
}

}  // namespace

uint8_t Interactive_InterCircleCircle(const SCRIPT*)
{
    if (inNbNode < 4 || !pinNode || !pLayerCur)
        return 1;
    const int plane = Plane();
    const float *o1 = &FromEnd(4).x, *s1 = &FromEnd(3).x, *o2 = &FromEnd(2).x, *s2 = &FromEnd(1).x;
    const float r1 = planeDistance(o1, s1, plane), r2 = planeDistance(o2, s2, plane), d = planeDistance(o1, o2, plane);
    Pt a, b;
    // The strict triangle inequalities come before triangulate: radii 3 and 4 with d = 5 pass,
    // while d = 7 is refused because the circles only touch.
    if (!(r1 < d + r2 && r2 < r1 + d && d < r1 + r2) || r1 == 0 || r2 == 0 || d == 0 ||
        !triangulate(onWorkPlane(o2, plane), onWorkPlane(o1, plane), r1, r2, a, b)) {
        Refuse(kCirclesApart);
        return 1;
    }
    // Saved after the refusals and before the first change, so a refused construction leaves no
    // undo step.
    Interactive_AddToUndo(pLayerCur);
    if (!addNode(a) || !addNode(b))
        return 0;
    Refresh();
    return 1;
}

uint8_t Interactive_InterCircleLine(const SCRIPT*)
{
    if (inNbNode < 4 || !pinNode || !pLayerCur)
        return 1;
    const int plane = Plane(), u = AxisU(plane), v = AxisV(plane);
    const float *o = &FromEnd(4).x, *s = &FromEnd(3).x, *l1 = &FromEnd(2).x, *l2 = &FromEnd(1).x;
    const double r = planeDistance(o, s, plane);
    // The unbounded line through the two picks is a*u + b*v = c. With centre (0, 0), r = 5 and
    // picks (3, -1) and (3, 1): a = 2, b = 0, c = 6, k = 1.2, hence phi = 0, cos delta = 0.6 and
    // the nodes (3, 4) and (3, -4).
    const double a = double(l2[v]) - l1[v], b = double(l1[u]) - l2[u];
    const double c = double(l2[v]) * l1[u] - double(l2[u]) * l1[v];
    const double rho = std::sqrt(a * a + b * b);
    const double k = r > 0 ? (c - a * o[u] - b * o[v]) / r : 0;
    // a cos t + b sin t = k, solved as t = phi +/- delta (the half-angle form 2 atan((b +/- t) / (k + a)) in a
    // form that also holds when k + a is 0).
    if (!(r > 0) || !(rho > 0) || a * a + b * b - k * k < 0) {
        Refuse(453);
        return 1;
    }
    Interactive_AddToUndo(pLayerCur);
    // The clamp keeps rounding from pushing k / rho past 1 for a touching line, where acos would
    // give NaN; both angles then yield one point.
    const double phi = std::atan2(b, a), delta = std::acos(std::fmax(-1.0, std::fmin(1.0, k / rho)));
    for (double t : {phi + delta, phi - delta}) {
        Pt q = onWorkPlane(o, plane);
        q.p[u] = float(o[u] + r * std::cos(t));
        q.p[v] = float(o[v] + r * std::sin(t));
        if (!addNode(q))
            return 0;
    }
    Refresh();
    return 1;
}

uint8_t Interactive_InterCircleTangent(const SCRIPT*)
{
    if (inNbNode < 3 || !pinNode || !pLayerCur)
        return 1;
    const int plane = Plane();
    const CLICKNODE& p = FromEnd(1);
    const float *o = &FromEnd(3).x, *s = &FromEnd(2).x;
    Pt t1, t2;
    if (!pointTangents(o, planeDistance(o, s, plane), &p.x, plane, t1, t2)) {
        Refuse(454);
        return 1;
    }
    Interactive_AddToUndo(pLayerCur);
    if (!addNode(t1) || !addNode(t2))
        return 0;
    // Vectors are added only when the outside point is itself a node of this layer. The count is
    // read after the additions, so the tangent points are n - 1 and n - 2.
    if (p.layerCur == pLayerCur && p.iNode >= 0 && p.iNode < pLayerCur->iNbNode) {
        const int n = pLayerCur->iNbNode;
        Vector_Add(pLayerCur, n - 1, p.iNode, 1, nullptr, 1, 0);
        Vector_Add(pLayerCur, n - 2, p.iNode, 1, nullptr, 1, 0);
    }
    Refresh();
    return 1;
}

uint8_t Interactive_InterCircleTangentGetNodes(const NODE* point, NODE* t1, NODE* t2)
{
    const int p = Model_PlaneIndexOfView(iLastShow);
    // Picks are counted from the start here, as the tool's last point is still moving and comes in
    // as an argument.
    if (inNbNode < 2 || !pinNode || p < 0 || p > 2)
        return 0;
    Pt a, b;
    if (!pointTangents(&pinNode[0].x, planeDistance(&pinNode[0].x, &pinNode[1].x, p), &point->x, p, a, b))
        return 0;
    writeNode(a, t1);
    writeNode(b, t2);
    return 1;
}

uint8_t Interactive_Inter2CircleTangent(const SCRIPT*)
{
    if (inNbNode < 4 || !pinNode || !pLayerCur)
        return 1;
    const int plane = Plane();
    const float *o1 = &FromEnd(4).x, *s1 = &FromEnd(3).x, *o2 = &FromEnd(2).x, *s2 = &FromEnd(1).x;
    Pt inner[4], outer[4];
    const int kind =
        commonTangents(o1, planeDistance(o1, s1, plane), o2, planeDistance(o2, s2, plane), plane, inner, outer);
    if (kind < 0) {
        Refuse(455);
        return 1;
    }
    Interactive_AddToUndo(pLayerCur);
    if ((kind == 1 && !addTangentPair(inner)) || !addTangentPair(outer))
        return 0;
    Refresh();
    return 1;
}

int Interactive_Inter2CircleTangentGetNodes(const NODE* point, NODE* o1, NODE* o2, NODE* o3, NODE* o4, NODE* o5,
                                            NODE* o6, NODE* o7, NODE* o8)
{
    const int p = Model_PlaneIndexOfView(iLastShow);
    if (inNbNode < 3 || !pinNode || p < 0 || p > 2)
        return -1;
    const float* c1 = &pinNode[0].x;
    const float* c2 = &pinNode[2].x;
    Pt inner[4], outer[4];
    const int kind = commonTangents(c1, planeDistance(c1, &pinNode[1].x, p), c2, planeDistance(c2, &point->x, p), p,
                                    inner, outer);
    if (kind < 0)
        return -1;
    NODE* out[8] = {o1, o2, o3, o4, o5, o6, o7, o8};
    for (int i = 0; i < 4; ++i)
        writeNode(outer[i], out[4 + i]);
    if (kind == 1)
        for (int i = 0; i < 4; ++i)
            writeNode(inner[i], out[i]);
    return kind;
}

uint8_t Interactive_IntersectionDroitePlan(const SCRIPT*)
{
    // Five picks are needed: 0 to 2 give the plane, 3 and 4 the line.
    if (inNbNode <= 4 || !pinNode || !pLayerCur)
        return 1;
    const CLICKNODE *k = pinNode;
    float x, y, z;
    if (!Math_IntersectionDroitePlan(k[0].x, k[0].y, k[0].z, k[1].x, k[1].y, k[1].z, k[2].x, k[2].y, k[2].z, k[3].x,
                                     k[3].y, k[3].z, k[4].x, k[4].y, k[4].z, &x, &y, &z)) {
        Refuse(545, 546);
        return 1;
    }
    Interactive_AddToUndo(pLayerCur);
    if (!Node_AddLone(pLayerCur, x, y, z, 0))
        return 1;
    Model_CalculNode(pLayerCur, -1);
    Selection_Free(nullptr);
    Selection_AddNode(pLayerCur, -1, 0, 0, 0);
    Selection_Draw(-1);
    LAY_SetPointCount();
    Model_CalculLayerExtrema(pLayerCur);
    return 1;
}

uint8_t Interactive_PerpendiculairePointPlan(const SCRIPT*)
{
    if (inNbNode < 4 || !pinNode || !pLayerCur)
        return 1;
    // Undo comes before UseOrAdd, which can already add the fourth pick to the layer.
    Interactive_AddToUndo(pLayerCur);
    CLICKNODE& p = pinNode[3];
    const int s = UseOrAdd(p);
    if (s < 0)
        return 0;
    const CLICKNODE* k = pinNode;
    float x, y, z;
    if (!Math_ProjectionOrthoPointSurPlan(p.x, p.y, p.z, k[0].x, k[0].y, k[0].z, k[1].x, k[1].y, k[1].z, k[2].x,
                                          k[2].y, k[2].z, &x, &y, &z)) {
        Refuse(545, 546);
        return 0;
    }
    if (!Node_Add2(pLayerCur, x, y, z, nullptr))
        return 0;
    Vector_Add(pLayerCur, s, pLayerCur->iNbNode - 1, 1, nullptr, 1, 0);
    Refresh();
    return 1;
}
