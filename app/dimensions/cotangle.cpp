// The geometry of the angle dimensions: the sector between two lines that holds the placement point, and the
// angle at a vertex on the placement point's side.
#include <algorithm>
#include <cmath>

#include "dimensions/cotdraw.h"
#include "model/xmath.h"

namespace {

constexpr double kTwoPi = 6.2831855;

// (u, w) of a point in the frame the angle between two lines is measured in (screen orientation, y down).
void viewFrame(int code, const COTSCREENPT& p, double* u, double* w)
{
    switch (code) {
        case 1: *u = p.x, *w = -p.y; break;
        case 2: *u = p.y, *w = -p.z; break;
        case 3: *u = p.x, *w = -p.z; break;
        case 6: *u = -p.x, *w = -p.y; break;
        case 7: *u = -p.y, *w = -p.z; break;
        case 8: *u = -p.x, *w = -p.z; break;
        default: *u = p.xs, *w = p.ys; break;
    }
}

bool orthographic(int code) { return (code >= 1 && code <= 3) || (code >= 6 && code <= 8); }

// (u, w) of a point in the plane of the view code (y up); screen positions for the other views.
void planeFrame(int code, const COTSCREENPT& p, double* u, double* w)
{
    if (code == 1 || code == 6)
        *u = p.x, *w = p.y;
    else if (code == 2 || code == 7)
        *u = p.y, *w = p.z;
    else if (code == 3 || code == 8)
        *u = p.x, *w = p.z;
    else
        *u = p.xs, *w = p.ys;
}

COTSCREENPT fromPlane(int code, double u, double w)
{
    if (code == 2 || code == 7)
        return {0, float(u), float(w), 0, 0};
    if (code == 3 || code == 8)
        return {float(u), 0, float(w), 0, 0};
    return {float(u), float(w), 0, 0, 0};
}

double angle360(double x1, double y1, double x2, double y2) { return Math_DbAngleAvecOX360(x1, y1, x2, y2); }

// x and s of the inside test: the angle from the smaller arm direction to d, and between the two arms.
void sweep(double a1, double a2, double ad, double* x, double* s)
{
    const double lo = std::min(a1, a2), hi = std::max(a1, a2);
    *x = ad - lo, *s = hi - lo;
    if (*x < 0)
        *x += kTwoPi;
    if (*s < 0)
        *s += kTwoPi;
}

bool insideAt(double vu, double vw, double au, double aw, double bu, double bw, double du, double dw)
{
    double x, s;
    sweep(angle360(vu, vw, au, aw), angle360(vu, vw, bu, bw), angle360(vu, vw, du, dw), &x, &s);
    return s <= M_PI ? x <= s : x > s;
}

void unit(double dx, double dy, double* ux, double* uy)
{
    const double len = std::sqrt(dx * dx + dy * dy);
    *ux = len > 0 ? dx / len : 0;
    *uy = len > 0 ? dy / len : 0;
}

// Whether the arms from the vertex v to a and b are collinear; inside whether d lies in the convex angle between
// them (for collinear arms, in the sweep from the smaller arm angle), order whether the arm to a has the smaller
// angle (collinear arms only).
bool sideOf(double au, double aw, double vu, double vw, double bu, double bw, double du, double dw, uint8_t* inside,
            uint8_t* order)
{
    const bool collinear = Math_Colinear(vu - au, vw - aw, 0, bu - vu, bw - vw, 0);
    if (!collinear) {
        *inside = insideAt(vu, vw, au, aw, bu, bw, du, dw);
    } else {
        const double t1 = angle360(vu, vw, au, aw), t2 = angle360(vu, vw, bu, bw);
        *order = t1 <= t2;
        double x, s;
        sweep(t1, t2, angle360(vu, vw, du, dw), &x, &s);
        *inside = x < s;
    }
    return collinear;
}

// The angle between the arm vectors (a and b), reflex on the outside; pi and false for collinear arms.
bool angleAt(bool collinear, bool inside, double ax, double ay, double bx, double by, float* angle)
{
    if (collinear) {
        *angle = float(M_PI);
        return false;
    }
    *angle = Math_AngleDeDeuxVecteurs(float(ax), float(ay), 0, float(bx), float(by), 0);
    if (!inside)
        *angle = float(kTwoPi) - *angle;
    return true;
}

// The intersection of the lines on the screen (false without one), the radius to the placement point p, and the
// arc's candidate ends: the intersection plus and minus the radius along each line.
bool candidates(const COTSCREENPT& n0, const COTSCREENPT& n1, const COTSCREENPT& n2, const COTSCREENPT& n3,
                const COTSCREENPT& p, COTSCREENPT* centre, float* radius, double cx[4], double cy[4])
{
    float ix, iy, unused;
    if (!Math_Intersection(n0.xs, n0.ys, 0, n1.xs, n1.ys, 0, n2.xs, n2.ys, 0, n3.xs, n3.ys, 0, &ix, &iy, &unused, 0,
                           0.01))
        return false;
    centre->xs = ix, centre->ys = iy;
    const double r = std::hypot(double(p.xs) - ix, double(p.ys) - iy);
    *radius = float(r);
    double d01x, d01y, d23x, d23y;
    unit(double(n1.xs) - n0.xs, double(n1.ys) - n0.ys, &d01x, &d01y);
    unit(double(n3.xs) - n2.xs, double(n3.ys) - n2.ys, &d23x, &d23y);
    const double x[4] = {ix + r * d01x, ix - r * d01x, ix + r * d23x, ix - r * d23x};
    const double y[4] = {iy + r * d01y, iy - r * d01y, iy + r * d23y, iy - r * d23y};
    for (int k = 0; k < 4; ++k)
        cx[k] = x[k], cy[k] = y[k];
    return true;
}

// The arc between two lines from the four direction angles ak of the candidates (cx, cy) and the placement
// angle: the start the largest direction below it (else the largest), the end the smallest above it (else the
// smallest), first index on ties; the sweep brought under a half turn.
void arcEnds(const double ak[4], double pa, const double cx[4], const double cy[4], COTSCREENPT* start,
             COTSCREENPT* end, float* a, float* b)
{
    int lo = -1, hi = -1, maxK = 0, minK = 0;
    for (int k = 0; k < 4; ++k) {
        if (ak[k] < pa && (lo < 0 || ak[k] > ak[lo]))
            lo = k;
        if (ak[k] > pa && (hi < 0 || ak[k] < ak[hi]))
            hi = k;
        if (ak[k] > ak[maxK])
            maxK = k;
        if (ak[k] < ak[minK])
            minK = k;
    }
    if (lo < 0)
        lo = maxK;
    if (hi < 0)
        hi = minK;
    start->xs = float(cx[lo]), start->ys = float(cy[lo]);
    end->xs = float(cx[hi]), end->ys = float(cy[hi]);
    *a = float(ak[lo]);
    *b = float(ak[hi]);
    if (std::fabs(*a - *b) > 3.1415927f) {
        if (*a >= *b)
            *b += float(kTwoPi);
        else
            *a += float(kTwoPi);
    }
}

}  // namespace

bool Cotation_PointInsideArcDimLine(const COTSCREENPT& v, const COTSCREENPT& a1, const COTSCREENPT& a2,
                                    const COTSCREENPT& d)
{
    return insideAt(v.xs, -v.ys, a1.xs, -a1.ys, a2.xs, -a2.ys, d.xs, -d.ys);
}

bool Cotation_AngleCalcul3D(const COTSCREENPT& n0, const COTSCREENPT& n1, const COTSCREENPT& n2,
                            const COTSCREENPT& n3, const COTSCREENPT& p, COTSCREENPT* centre, COTSCREENPT* start,
                            COTSCREENPT* end, float* a, float* b, float* radius, int viewCode)
{
    double u[5], w[5];
    const COTSCREENPT* pts[5] = {&n0, &n1, &n2, &n3, &p};
    for (int k = 0; k < 5; ++k)
        viewFrame(viewCode, *pts[k], &u[k], &w[k]);
    const double ak[4] = {std::atan2(w[1] - w[0], u[1] - u[0]), std::atan2(w[0] - w[1], u[0] - u[1]),
                          std::atan2(w[3] - w[2], u[3] - u[2]), std::atan2(w[2] - w[3], u[2] - u[3])};
    float iu, iw, iz;
    if (!Math_Intersection(u[0], w[0], 0, u[1], w[1], 0, u[2], w[2], 0, u[3], w[3], 0, &iu, &iw, &iz, 0, 0.01))
        return false;
    const double pa = std::atan2(w[4] - iw, u[4] - iu);
    double cx[4], cy[4];
    if (!candidates(n0, n1, n2, n3, p, centre, radius, cx, cy))
        return false;
    arcEnds(ak, pa, cx, cy, start, end, a, b);
    return true;
}

bool Cotation_AngleCalcul(const COTSCREENPT& n0, const COTSCREENPT& n1, const COTSCREENPT& n2,
                          const COTSCREENPT& n3, const COTSCREENPT& mouse, COTSCREENPT* centre, COTSCREENPT* start,
                          COTSCREENPT* end, float* a, float* b, float* radius)
{
    double cx[4], cy[4];
    if (!candidates(n0, n1, n2, n3, mouse, centre, radius, cx, cy))
        return false;
    const double ix = centre->xs, iy = centre->ys;
    double ak[4];
    for (int k = 0; k < 4; ++k)
        ak[k] = Math_AngleAvecOX(ix, iy, cx[k], cy[k]);
    arcEnds(ak, Math_AngleAvecOX(ix, iy, mouse.xs, mouse.ys), cx, cy, start, end, a, b);
    return true;
}

bool Cotation_AngleCalcul3Pts(const COTSCREENPT& a1, const COTSCREENPT& v, const COTSCREENPT& a2,
                              const COTSCREENPT& mouse, COTSCREENPT* p1, COTSCREENPT* p2, float* angle,
                              float* radius, uint8_t* inside, uint8_t* order)
{
    // The up frame: screen x and minus screen y.
    const double au = a1.xs, aw = -a1.ys, vu = v.xs, vw = -v.ys, bu = a2.xs, bw = -a2.ys, du = mouse.xs,
                 dw = -mouse.ys;
    const bool collinear = sideOf(au, aw, vu, vw, bu, bw, du, dw, inside, order);
    const double r = std::hypot(double(mouse.xs) - v.xs, double(mouse.ys) - v.ys);
    *radius = float(r);
    if (r == 0)
        return false;
    double ux, uy;
    unit(double(a1.xs) - v.xs, double(a1.ys) - v.ys, &ux, &uy);
    p1->xs = float(v.xs + r * ux), p1->ys = float(v.ys + r * uy);
    unit(double(a2.xs) - v.xs, double(a2.ys) - v.ys, &ux, &uy);
    p2->xs = float(v.xs + r * ux), p2->ys = float(v.ys + r * uy);
    return angleAt(collinear, *inside, au - vu, aw - vw, bu - vu, bw - vw, angle);
}

bool Cotation_AngleCalcul3Pts3D(const COTSCREENPT& a1, const COTSCREENPT& v, const COTSCREENPT& a2,
                                const COTSCREENPT& p, COTSCREENPT* p1, COTSCREENPT* p2, float* angle,
                                float* radius, uint8_t* inside, int viewCode, uint8_t* order)
{
    *angle = 0;
    double au, aw, vu, vw, bu, bw, du, dw;
    planeFrame(viewCode, a1, &au, &aw);
    planeFrame(viewCode, v, &vu, &vw);
    planeFrame(viewCode, a2, &bu, &bw);
    planeFrame(viewCode, p, &du, &dw);
    const bool collinear = sideOf(au, aw, vu, vw, bu, bw, du, dw, inside, order);
    const double rp = std::hypot(du - vu, dw - vw);
    *radius = float(rp);
    if (rp == 0)
        return false;
    if (orthographic(viewCode)) {
        double ux, uy;
        unit(au - vu, aw - vw, &ux, &uy);
        *p1 = fromPlane(viewCode, vu + rp * ux, vw + rp * uy);
        unit(bu - vu, bw - vw, &ux, &uy);
        *p2 = fromPlane(viewCode, vu + rp * ux, vw + rp * uy);
    }
    *radius = float(std::hypot(double(p.xs) - v.xs, double(p.ys) - v.ys));
    return angleAt(collinear, *inside, au - vu, aw - vw, bu - vu, bw - vw, angle);
}
