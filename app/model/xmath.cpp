/*
 * Vector, angle, rotation, projection and intersection routines for points in space, with a few
 * helpers for rounding and comparing numbers. Many of the vector routines come in a float form and
 * a double form, the latter mostly marked by a 2. The plane and line routines build on one
 * another: a unit normal leads to the line and plane intersection, which the intersection of two
 * lines uses in turn. Those that can meet degenerate input return 0 or null for it and write their
 * outputs only once a result exists. Two constructions work in the plane of the current view, read
 * from the view variables.
 */
#include "model/xmath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "view/projection.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "windowing/window.h"

// Each component is written after its own operands are read, so dst may be a or b. The returned
// dst lets the call be nested.
XYZ* Math_VectorSub(XYZ* dst, const XYZ* a, const XYZ* b)
{
    dst->x = a->x - b->x;
    dst->y = a->y - b->y;
    dst->z = a->z - b->z;
    return dst;
}

void Math_VectorSub2(XYZD* dst, const XYZD* a, const XYZD* b)
{
    dst->x = a->x - b->x;
    dst->y = a->y - b->y;
    dst->z = a->z - b->z;
}

void Math_VectorAdd(XYZ* dst, const XYZ* a, const XYZ* b)
{
    dst->x = a->x + b->x;
    dst->y = a->y + b->y;
    dst->z = a->z + b->z;
}

XYZD* Math_VectorAdd2(XYZD* dst, const XYZD* a, const XYZD* b)
{
    dst->x = a->x + b->x;
    dst->y = a->y + b->y;
    dst->z = a->z + b->z;
    return dst;
}

void Math_VectorKMul(XYZ* dst, const XYZ* a, float k)
{
    dst->x = k * a->x;
    dst->y = k * a->y;
    dst->z = k * a->z;
}

void Math_VectorK3Mul(XYZ* dst, const XYZ* a, float kx, float ky, float kz)
{
    dst->x = kx * a->x;
    dst->y = ky * a->y;
    dst->z = kz * a->z;
}

void Math_VectorKMul2(XYZD* dst, const XYZD* a, double k)
{
    dst->x = k * a->x;
    dst->y = k * a->y;
    dst->z = k * a->z;
}

// Goes from a by k times b, as in walking along a direction: a = (1,0,0), b = (0,2,0) and k = 3
// give (1,6,0).
void Math_VectorKAdd(XYZ* dst, const XYZ* a, const XYZ* b, float k)
{
    dst->x = a->x + k * b->x;
    dst->y = a->y + k * b->y;
    dst->z = a->z + k * b->z;
}

// dst must be neither a nor b, because x is written before y and z are computed from the operands'
// x. The order sets the sign: x cross y gives +z, y cross x gives -z.
void Math_VectorCrossProduct(XYZ* dst, const XYZ* a, const XYZ* b)
{
    dst->x = a->y * b->z - a->z * b->y;
    dst->y = a->z * b->x - a->x * b->z;
    dst->z = a->x * b->y - a->y * b->x;
}

// As with the float form, dst must be a separate vector.
void Math_VectorCrossProduct2(XYZD* dst, const XYZD* a, const XYZD* b)
{
    dst->x = a->y * b->z - a->z * b->y;
    dst->y = a->z * b->x - a->x * b->z;
    dst->z = a->x * b->y - a->y * b->x;
}

float Math_VectorScalaire(const XYZ* a, const XYZ* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

double Math_VectorScalaire2(const XYZD* a, const XYZD* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

float Math_VectorLenght(const XYZ* v)
{
    return sqrtf(v->x * v->x + v->y * v->y + v->z * v->z);
}

double Math_VectorLenght2(const XYZD* v)
{
    return std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
}

// Scales v in place to length 1. A zero vector has no direction: it is left as it is and null is
// returned, so the result must be tested before it is used.
XYZ* Math_VectorNormalize(XYZ* v)
{
    float len = Math_VectorLenght(v);
    if (len == 0.0f)
        return nullptr;
    v->x /= len;
    v->y /= len;
    v->z /= len;
    return v;
}

XYZD* Math_VectorNormalize2(XYZD* v)
{
    double len = Math_VectorLenght2(v);
    if (len == 0.0)
        return nullptr;
    v->x /= len;
    v->y /= len;
    v->z /= len;
    return v;
}

// Writes src stretched to the given length: (3,4,0) with length 10 has k = 2 and gives (6,8,0).
// For a zero src, dst is not written and src itself is returned.
XYZD* Math_VectorScale2(XYZD* dst, const XYZD* src, double length)
{
    double len = Math_VectorLenght2(src);
    if (len == 0.0)
        return const_cast<XYZD*>(src);
    double k = length / len;
    dst->x = src->x * k;
    dst->y = src->y * k;
    dst->z = src->z * k;
    return dst;
}

// Compares the cosine of the angle with 1, ignoring its sign, so opposite vectors count as
// colinear too. The limit of 1e-6 corresponds to about 0.08 degrees whatever the lengths are. A
// zero vector is colinear with everything, which lets callers reject degenerate input with the
// same test.
int Math_Colinear(double ax, double ay, double az, double bx, double by, double bz)
{
    double la = std::sqrt(ax * ax + ay * ay + az * az);
    double lb = std::sqrt(bx * bx + by * by + bz * bz);
    if (la == 0.0 || lb == 0.0)
        return 1;
    double dot = ax * bx + ay * by + az * bz;
    return 1.0 - std::fabs(dot) / (la * lb) <= 1e-6 ? 1 : 0;
}

// Carries the step from point 1 to point 2 over to point 3, which gives the fourth corner of the
// parallelogram.
void Math_Parallele(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3, float z3,
                    float* x, float* y, float* z)
{
    *x = x3 + (x2 - x1);
    *y = y3 + (y2 - y1);
    *z = z3 + (z2 - z1);
}

// In radians from -pi to pi, for the direction from point 1 to point 2.
double Math_AngleAvecOX(double x1, double y1, double x2, double y2)
{
    return std::atan2(y2 - y1, x2 - x1);
}

double Math_DbAngleAvecOX(double x1, double y1, double x2, double y2)
{
    return Math_AngleAvecOX(x1, y1, x2, y2);
}

double Math_DbAngleAvecOX360(double x1, double y1, double x2, double y2)
{
    double a = std::atan2(y2 - y1, x2 - x1);
    // Moves the lower half turn up by a full turn, the constant being 2 pi at float precision.
    // Straight down, -pi/2, becomes about 4.712.
    if (a < 0.0)
        a += 6.2831854820251465;
    return a;
}

// Angle in radians from 0 to pi, without a sign for the sense of rotation.
double Math_AngleDeDeuxVecteurs2(double ax, double ay, double az, double bx, double by, double bz)
{
    double la = std::sqrt(ax * ax + ay * ay + az * az);
    if (la != 1.0) {
        ax /= la;
        ay /= la;
        az /= la;
    }
    double lb = std::sqrt(bx * bx + by * by + bz * bz);
    if (lb != 1.0) {
        bx /= lb;
        by /= lb;
        bz /= lb;
    }
    double dot = ax * bx + ay * by + az * bz;
    // Rounding can push the cosine of parallel vectors just past 1 in size, where acos has no
    // value. A zero vector gives 0/0 above, and since a NaN fails both comparisons it needs its
    // own test; the angle then comes out as pi.
    if (std::isnan(dot) || dot < -1.0)
        dot = -1.0;
    else if (dot > 1.0)
        dot = 1.0;
    return std::acos(dot);
}

float Math_AngleDeDeuxVecteurs(float ax, float ay, float az, float bx, float by, float bz)
{
    return static_cast<float>(Math_AngleDeDeuxVecteurs2(ax, ay, az, bx, by, bz));
}

// s and c are the sine and cosine of the angle, worked out by the caller, who can reuse them for
// many points. With s = 1 and c = 0, the point (2,0) turns about (1,0) to (1,1).
void Math_2DRotationPoint(double x, double y, double cx, double cy, double s, double c, float* ox, float* oy)
{
    *ox = static_cast<float>(cx + (x - cx) * c - (y - cy) * s);
    *oy = static_cast<float>(cy + (x - cx) * s + (y - cy) * c);
}

// A positive angle turns y towards z; TurnY turns z towards x and TurnZ x towards y. Both new
// values are computed before either is stored, as each needs the two old ones.
static void TurnX(double a, double* y, double* z)
{
    double c = std::cos(a), s = std::sin(a);
    double ny = *y * c - *z * s, nz = *y * s + *z * c;
    *y = ny;
    *z = nz;
}

static void TurnY(double a, double* x, double* z)
{
    double c = std::cos(a), s = std::sin(a);
    double nx = *x * c + *z * s, nz = *z * c - *x * s;
    *x = nx;
    *z = nz;
}

static void TurnZ(double a, double* x, double* y)
{
    double c = std::cos(a), s = std::sin(a);
    double nx = *x * c - *y * s, ny = *x * s + *y * c;
    *x = nx;
    *y = ny;
}

// Turns p by an angle in radians about the axis from a to b, following the right-hand rule along
// that direction. When a and b coincide there is no axis, and the outputs are left untouched.
void Math_RotationPoint(double px, double py, double pz, double ax, double ay, double az, double bx, double by,
                        double bz, double angle, float* x, float* y, float* z)
{
    double dx = bx - ax, dy = by - ay, dz = bz - az;
    if (dx == 0.0 && dy == 0.0 && dz == 0.0)
        return;
    // The turns go through the origin, so the point is taken relative to a, and a is added back at
    // the end.
    double qx = px - ax, qy = py - ay, qz = pz - az;
    // An axis parallel to a coordinate axis needs a single turn. If it points the negative way,
    // the angle changes sign to keep the same sense of rotation.
    if (dy == 0.0 && dz == 0.0) {
        TurnX(dx > 0 ? angle : -angle, &qy, &qz);
    } else if (dx == 0.0 && dz == 0.0) {
        TurnY(dy > 0 ? angle : -angle, &qx, &qz);
    } else if (dx == 0.0 && dy == 0.0) {
        TurnZ(dz > 0 ? angle : -angle, &qx, &qy);
    } else {
        // Bring d onto +z: about x through alpha, then about y through -beta.
        double alpha = 0.0;
        bool turnX = !(dy == 0.0 && dz == 0.0);
        if (turnX) {
            // Brings d into the plane y = 0 with z positive: (0,3,4) becomes (0,0,5). d itself is
            // turned because beta must be taken from the new dz.
            alpha = std::atan2(dy, dz);
            TurnX(alpha, &dy, &dz);
        }
        double beta = std::atan2(dx, dz);
        if (turnX)
            TurnX(alpha, &qy, &qz);
        // With the axis now on z, the wanted turn is one about z. The two alignment turns are then
        // undone in reverse order.
        TurnY(-beta, &qx, &qz);
        TurnZ(angle, &qx, &qy);
        TurnY(beta, &qx, &qz);
        if (turnX)
            TurnX(-alpha, &qy, &qz);
    }
    *x = static_cast<float>(qx + ax);
    *y = static_cast<float>(qy + ay);
    *z = static_cast<float>(qz + az);
}

// Tells on which side of the line from a to b the point p lies, in window coordinates: 0 on the
// line or when a and b coincide, else -1 or 1. For a = (0,0), b = (10,0) and p = (5,3), the signed
// distance d is 3 and the result is -1.
int Math_PuissancePoint(const NODE* p, const NODE* a, const NODE* b)
{
    double abx = static_cast<double>(b->xs) - a->xs, aby = static_cast<double>(b->ys) - a->ys;
    double len = std::sqrt(abx * abx + aby * aby);
    if (len == 0.0)
        return 0;
    double d = ((static_cast<double>(p->xs) - a->xs) * (static_cast<double>(a->ys) - b->ys) +
                (static_cast<double>(p->ys) - a->ys) * abx) / len;
    if (std::fabs(d) < 1e-5)
        return 0;
    return d > 0 ? -1 : 1;
}

// The two axes and the third of the plane of the current view: 0 x, 1 y, 2 z; 0 when there is none.
static int ViewPlaneAxes(int* first, int* second, int* third)
{
    int plane;
    switch (iLastShow) {
    case 1: case 6: plane = 0; break;
    case 2: case 7: plane = 1; break;
    case 3: case 8: plane = 2; break;
    // Any other view falls back on iLastLastShow, read directly as a plane number from 0 to 2.
    // Another value there means no plane, and the callers then give no result.
    default: plane = iLastLastShow; break;
    }
    switch (plane) {
    case 0: *first = 0; *second = 1; *third = 2; return 1;
    case 1: *first = 1; *second = 2; *third = 0; return 1;
    case 2: *first = 0; *second = 2; *third = 1; return 1;
    default: return 0;
    }
}

// Gives the point at the given length from point 1, in the direction of point 2 turned by angle,
// which is in degrees. The work is done in the view's plane, and the coordinate across it is set
// to third. Without a plane the outputs are left as they were.
void Math_VectorContraint(float x1, float y1, float z1, float x2, float y2, float z2, float angle, float length,
                          float third, float* x, float* y, float* z)
{
    int u, v, w;
    if (!ViewPlaneAxes(&u, &v, &w))
        return;
    // Views 6 to 8 share the axes of views 1 to 3 but take the angle in the opposite sense.
    if (iLastShow == 6 || iLastShow == 7 || iLastShow == 8)
        angle = -angle;
    float p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2};
    // phi, the direction from point 1 to point 2, is built from these by quadrant. atanf covers
    // only the half with du positive, so pi is added for the other half: du = -1, dv = 1 gives -45
    // + 180 = 135 degrees. When du is 0 the direction is straight up or down, and up when both
    // points coincide.
    float du = p2[u] - p1[u], dv = p2[v] - p1[v];
    const float pi = 3.1415927f;
    float phi;
    if (du != 0.0f && dv == 0.0f)
        phi = du > 0 ? 0.0f : pi;
    else if (du != 0.0f)
        phi = atanf(dv / du) + (du < 0 ? pi : 0.0f);
    else
        phi = dv >= 0 ? pi / 2 : -pi / 2;
    float theta = static_cast<float>(static_cast<double>(phi) + angle * 0.017453292519943295);
    const float turn = 6.2831855f;
    while (theta >= turn)
        theta -= turn;
    while (theta < 0.0f)
        theta += turn;
    float out[3];
    // In view 1, from (0,0) towards (1,0) with an angle of 90 and a length of 2, theta is pi/2 and
    // the point comes out at (0,2).
    out[u] = p1[u] + length * cosf(theta);
    out[v] = p1[v] + length * sinf(theta);
    out[w] = third;
    *x = out[0];
    *y = out[1];
    *z = out[2];
}

// Finds the two points of the view's plane that lie L2 from point 1 and L1 from point 2. Returns
// 0, with the outputs unwritten, when there is no such pair.
int Math_VectorTriangulation(float x1, float y1, float z1, float x2, float y2, float z2, float L1, float L2,
                             float* xa, float* ya, float* za, float* xb, float* yb, float* zb)
{
    int u, v, w;
    if (!ViewPlaneAxes(&u, &v, &w))
        return 0;
    // No triangle on a side of length 0.
    if (!(L1 > 0.0f) || !(L2 > 0.0f))
        return 0;
    float p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2};
    // Everything is divided by L1. Asking that p1 + L2 (cos t, sin t) be L1 away from p2 leaves a
    // cos t + b sin t = c. For p1 = (0,0), p2 = (6,0) and both lengths 5: a = -1.2, b = 0, r = 1
    // and c = -0.72.
    float a = (p1[u] - p2[u]) / L1, b = (p1[v] - p2[v]) / L1, r = L2 / L1;
    float c = (1.0f - r * r - a * a - b * b) / (2.0f * r);
    double disc = static_cast<double>(a) * a + static_cast<double>(b) * b - static_cast<double>(c) * c;
    // The sides cannot close over the two points: there is no apex to give.
    if (disc < 0.0 || !std::isfinite(disc))
        return 0;
    // The apex directions solve a cos t + b sin t = c: t = phi -/+ delta, the order of the half-angle solution
    // (b -/+ s) / (c + a), which has no value when c + a is 0.
    double rho = std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b);
    // Both points fall together in the view's plane, so no direction is singled out.
    if (!(rho > 0.0))
        return 0;
    double phi = std::atan2(static_cast<double>(b), static_cast<double>(a));
    // The clamp absorbs rounding when the two circles just touch. In the example phi is 180
    // degrees and delta is acos(-0.6), about 126.87, so t1 is 53.13 degrees and the points are
    // (3,4) and (3,-4).
    double delta = std::acos(std::clamp(static_cast<double>(c) / rho, -1.0, 1.0));
    double t1 = phi - delta, t2 = phi + delta;
    float o1[3], o2[3];
    o1[u] = p1[u] + L2 * static_cast<float>(std::cos(t1));
    o1[v] = p1[v] + L2 * static_cast<float>(std::sin(t1));
    o2[u] = p1[u] + L2 * static_cast<float>(std::cos(t2));
    o2[v] = p1[v] + L2 * static_cast<float>(std::sin(t2));
    // Both points take the depth of point 1; that of point 2 plays no part.
    o1[w] = o2[w] = p1[w];
    if (!std::isfinite(o1[u]) || !std::isfinite(o1[v]) || !std::isfinite(o2[u]) || !std::isfinite(o2[v]))
        return 0;
    *xa = o1[0]; *ya = o1[1]; *za = o1[2];
    *xb = o2[0]; *yb = o2[1]; *zb = o2[2];
    return 1;
}

// Foot of the perpendicular from p on the endless line through a and b. Returns 0 when a and b are
// closer than about 0.003, as the 1e-5 limit is on the squared distance.
static int ProjectOnLine(double px, double py, double pz, double ax, double ay, double az, double bx, double by,
                         double bz, double* x, double* y, double* z)
{
    double abx = ax - bx, aby = ay - by, abz = az - bz;
    double ab2 = abx * abx + aby * aby + abz * abz;
    if (ab2 < 1e-5)
        return 0;
    double pa2 = (px - ax) * (px - ax) + (py - ay) * (py - ay) + (pz - az) * (pz - az);
    double pb2 = (px - bx) * (px - bx) + (py - by) * (py - by) + (pz - bz) * (pz - bz);
    // A point practically on a or b gets that end's exact coordinates, without the rounding of the
    // general formula.
    if (pa2 < 1e-5) {
        *x = ax; *y = ay; *z = az;
    } else if (pb2 < 1e-5) {
        *x = bx; *y = by; *z = bz;
    } else {
        // t is 0 at b and 1 at a, and is not limited to that range. For b = (0,0,0), a = (10,0,0)
        // and p = (4,3,0) it is 40/100 = 0.4, and the foot is (4,0,0).
        double t = ((px - bx) * abx + (py - by) * aby + (pz - bz) * abz) / ab2;
        *x = bx + abx * t;
        *y = by + aby * t;
        *z = bz + abz * t;
    }
    return 1;
}

// Computes in double and narrows at the end; the outputs are untouched when the line is
// degenerate.
int Math_ProjectionOrthoPointSurDroite(double px, double py, double pz, double ax, double ay, double az, double bx,
                                       double by, double bz, float* x, float* y, float* z)
{
    double dx, dy, dz;
    if (!ProjectOnLine(px, py, pz, ax, ay, az, bx, by, bz, &dx, &dy, &dz))
        return 0;
    *x = static_cast<float>(dx);
    *y = static_cast<float>(dy);
    *z = static_cast<float>(dz);
    return 1;
}

int Math_ProjectionOrthoPointSurDroite2(double px, double py, double pz, double ax, double ay, double az, double bx,
                                        double by, double bz, double* x, double* y, double* z)
{
    return ProjectOnLine(px, py, pz, ax, ay, az, bx, by, bz, x, y, z);
}

// Unit normal of the plane through A, B, K: v x u with u = A - B and v = B - K; 0 when degenerate.
static int PlaneNormal(double ax, double ay, double az, double bx, double by, double bz, double kx, double ky,
                       double kz, XYZD* n)
{
    XYZD u = {ax - bx, ay - by, az - bz}, v = {bx - kx, by - ky, bz - kz};
    if (Math_VectorLenght2(&u) * Math_VectorLenght2(&v) == 0.0)
        return 0;
    // Three points on one line span no plane. This is tested by angle, so it also catches long,
    // nearly straight triples whose cross product is not exactly zero.
    if (Math_Colinear(u.x, u.y, u.z, v.x, v.y, v.z))
        return 0;
    Math_VectorCrossProduct2(n, &v, &u);
    return Math_VectorNormalize2(n) != nullptr;
}

int Math_ProjectionOrthoPointSurPlan(double px, double py, double pz, double ax, double ay, double az, double bx,
                                     double by, double bz, double kx, double ky, double kz, float* x, float* y,
                                     float* z)
{
    XYZD n;
    if (!PlaneNormal(ax, ay, az, bx, by, bz, kx, ky, kz, &n))
        return 0;
    // Signed distance from the plane along the unit normal. Taking it off along the same normal
    // cancels the sign, so the order of the plane's points does not matter.
    double d = n.x * (px - ax) + n.y * (py - ay) + n.z * (pz - az);
    *x = static_cast<float>(px - n.x * d);
    *y = static_cast<float>(py - n.y * d);
    *z = static_cast<float>(pz - n.z * d);
    return 1;
}

// Meets the endless line through p and q with the plane through a, b and k. Returns 0 for a
// degenerate plane or a line parallel to it.
int Math_IntersectionDroitePlanDP(double ax, double ay, double az, double bx, double by, double bz, double kx,
                                  double ky, double kz, double px, double py, double pz, double qx, double qy,
                                  double qz, double* x, double* y, double* z)
{
    XYZD n;
    if (!PlaneNormal(ax, ay, az, bx, by, bz, kx, ky, kz, &n))
        return 0;
    double ex = qx - px, ey = qy - py, ez = qz - pz;
    double ne = n.x * ex + n.y * ey + n.z * ez;
    // The direction from p to q is not normalized, so this limit also depends on how far apart the
    // two points are.
    if (std::fabs(ne) <= 1e-5)
        return 0;
    // t is 0 at p and 1 at q, and may lie outside that range. For the plane z = 0, p = (0,0,4) and
    // q = (0,0,2), t is -4/-2 = 2, which gives z = 0.
    double t = (n.x * (kx - px) + n.y * (ky - py) + n.z * (kz - pz)) / ne;
    *x = px + t * ex;
    *y = py + t * ey;
    *z = pz + t * ez;
    return 1;
}

int Math_IntersectionDroitePlan(double ax, double ay, double az, double bx, double by, double bz, double kx,
                                double ky, double kz, double px, double py, double pz, double qx, double qy,
                                double qz, float* x, float* y, float* z)
{
    double dx, dy, dz;
    if (!Math_IntersectionDroitePlanDP(ax, ay, az, bx, by, bz, kx, ky, kz, px, py, pz, qx, qy, qz, &dx, &dy, &dz))
        return 0;
    *x = static_cast<float>(dx);
    *y = static_cast<float>(dy);
    *z = static_cast<float>(dz);
    return 1;
}

// Intersects the endless lines ab and ef, which may pass each other in space; the result lies on
// ab. maxDist2 is a squared limit on how far the lines may be from a common plane, measured at one
// end of ef, with 0 for no limit. When ask is 1, messages tell of parallel lines and let the user
// decide when the limit is passed.
int Math_Intersection(double ax, double ay, double az, double bx, double by, double bz, double ex, double ey,
                      double ez, double fx, double fy, double fz, float* x, float* y, float* z, unsigned char ask,
                      double maxDist2)
{
    XYZD ab = {ax - bx, ay - by, az - bz}, ef = {ex - fx, ey - fy, ez - fz};
    if (Math_VectorLenght2(&ab) < 1e-5 || Math_VectorLenght2(&ef) < 1e-5)
        return 0;
    if (Math_Colinear(ab.x, ab.y, ab.z, ef.x, ef.y, ef.z)) {
        if (ask == 1)
            MessageBox(hwndMain, LS(327), LS(326), 161);
        return 0;
    }
    double X[3] = {ex, ey, ez}, Y[3] = {fx, fy, fz};
    XYZD ae = {ax - ex, ay - ey, az - ez};
    // X must lie off the line ab, because a, b and X define the plane used below. If e is on that
    // line the ends change places, and if f is on it as well there is nothing to intersect.
    if (Math_VectorLenght2(&ae) == 0.0 || Math_Colinear(ae.x, ae.y, ae.z, ab.x, ab.y, ab.z)) {
        XYZD af = {ax - fx, ay - fy, az - fz};
        if (Math_VectorLenght2(&af) == 0.0 || Math_Colinear(af.x, af.y, af.z, ab.x, ab.y, ab.z))
            return 0;
        X[0] = fx; X[1] = fy; X[2] = fz;
        Y[0] = ex; Y[1] = ey; Y[2] = ez;
    }
    XYZD ax_ = {ax - X[0], ay - X[1], az - X[2]}, dir;
    // A normal of the plane through a, b and X. Following it from Y gives yp, the foot of Y on
    // that plane.
    Math_VectorCrossProduct2(&dir, &ax_, &ab);
    double yp[3];
    if (!Math_IntersectionDroitePlanDP(ax, ay, az, bx, by, bz, X[0], X[1], X[2], Y[0], Y[1], Y[2], Y[0] + dir.x,
                                       Y[1] + dir.y, Y[2] + dir.z, &yp[0], &yp[1], &yp[2]))
        return 0;
    double dist2 = (Y[0] - yp[0]) * (Y[0] - yp[0]) + (Y[1] - yp[1]) * (Y[1] - yp[1]) + (Y[2] - yp[2]) * (Y[2] - yp[2]);
    if (maxDist2 != 0.0 && dist2 > maxDist2) {
        if (ask != 1)
            return 0;
        // An answer of 2 gives up; any other goes on with the flattened line.
        if (MessageBox(hwndMain, LS(328), LS(326), 18) == 2)
            return 0;
    }
    // In the common plane the lines are a + t d1 and X + s d2, solved for t. For a = (0,0,0), b =
    // (4,0,0), e = (2,2,0) and f = (2,0,3), yp is (2,0,0) with a squared distance of 9. Then det
    // is -8, t is 0.5 and the point is (2,0,0).
    double d1[3] = {bx - ax, by - ay, bz - az};
    double d2[3] = {yp[0] - X[0], yp[1] - X[1], yp[2] - X[2]};
    double xa[3] = {X[0] - ax, X[1] - ay, X[2] - az};
    // Two of the three coordinates are enough, but a plane seen edge-on has a zero determinant in
    // that pair, so the next pair is tried.
    static const int planes[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pl : planes) {
        int i = pl[0], j = pl[1];
        double det = d1[i] * d2[j] - d1[j] * d2[i];
        if (std::fabs(det) > 1e-5) {
            double t = (xa[i] * d2[j] - xa[j] * d2[i]) / det;
            *x = static_cast<float>(ax + t * d1[0]);
            *y = static_cast<float>(ay + t * d1[1]);
            *z = static_cast<float>(az + t * d1[2]);
            return 1;
        }
    }
    return 0;
}

// Turns a float between 0 and 1 into the double nearest to its short decimal form, dropping the
// digits that widening would expose: 0.1f becomes 0.1 rather than 0.10000000149. Values outside
// that range, negative ones included, are only widened.
double Math_FloatToDouble(float v)
{
    if (v <= 0.0f || v >= 1.0f)
        return v;
    int n = 0;
    float scale = 10.0f;
    for (int decimals = 7; decimals <= 14; ++decimals, scale *= 10.0f) {
        // Finds the first significant digit, so that about seven are kept: 0.05 reaches 1 at scale
        // 100, which gives 8 decimals. A value too small for the last scale, below about 1e-8,
        // leaves n at 0 and yields 0.
        if (v * scale >= 1.0f) {
            n = decimals;
            break;
        }
    }
    if (n == 0)
        return 0.0;
    double p = std::pow(10.0, n);
    return std::floor(static_cast<double>(v) * p + 0.5) / p;
}

// Compares two floats by how many representable values lie between them, so the tolerance grows
// with their size: 1.0f and the next float above it differ by 1.
int Math_FloatAlmostEqual(float a, float b, int32_t maxUlps)
{
    int32_t ia, ib;
    std::memcpy(&ia, &a, 4);
    std::memcpy(&ib, &b, 4);
    // The bit patterns of negative floats grow as the value falls. This mirrors them so that the
    // integers follow the order of the floats, and -0.0 maps to 0 like +0.0.
    if (ia < 0)
        ia = static_cast<int32_t>(0x80000000u - static_cast<uint32_t>(ia));
    if (ib < 0)
        ib = static_cast<int32_t>(0x80000000u - static_cast<uint32_t>(ib));
    // Taken in 64 bits, because the gap between a large positive and a large negative float does
    // not fit in 32.
    int64_t diff = static_cast<int64_t>(ia) - ib;
    if (diff < 0)
        diff = -diff;
    return diff <= maxUlps ? 1 : 0;
}

// Rounds up a decimal text that has a run of at least n nines after the point: with n = 3,
// "1.2999" becomes "1.3000" and "9.999" becomes "10.000". Other texts are left alone. The result
// can be one character longer, so the caller's buffer needs room for it.
void Math_Adjust999(char* text, int n)
{
    char work[258];
    // The copy is cut to 255 characters, which leaves room in work for the digit a carry may
    // insert.
    std::snprintf(work, 256, "%s", text);
    char* dot = std::strchr(work, '.');
    if (!dot || n <= 0)
        return;
    char* run = nullptr;
    int len = 0;
    for (char* p = dot + 1; *p; ++p) {
        if (*p == '9') {
            if (len == 0)
                run = p;
            if (++len >= n)
                break;
        } else {
            len = 0;
        }
    }
    if (len < n)
        return;
    // Everything from the start of the run becomes 0, including digits behind it that are not
    // nines. The carry then moves left from the character before the run.
    for (char* p = run; *p; ++p)
        *p = '0';
    char* p = run - 1;
    for (;;) {
        // The carry went past the first digit, so a new leading 1 is inserted. This is tested
        // before p is read, as p then points in front of the buffer.
        if (p < work) {
            std::memmove(work + 1, work, std::strlen(work) + 1);
            work[0] = '1';
            break;
        }
        if (*p == '.') {
            --p;
            continue;
        }
        // In a negative number the new 1 goes behind the sign: "-9.999" becomes "-10.000".
        if (*p == '-') {
            std::memmove(p + 2, p + 1, std::strlen(p + 1) + 1);
            p[1] = '1';
            break;
        }
        if (*p == '9') {
            *p = '0';
            --p;
            continue;
        }
        if (*p >= '0' && *p <= '8')
            *p += 1;
        break;
    }
    std::strcpy(text, work);
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    // The product keeps its low 32 bits, so a * b has to fit in an int32_t for a true quotient.
    // Multiplying as unsigned keeps the wrap defined. The division drops the fraction towards
    // zero, 7 * 3 / 2 giving 10, and c must not be 0.
    int32_t product = static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
    return product / c;
}
