/*
 * Answers plane questions about point lists, mostly from signed areas. The segment test and the
 * convexity test both rest on side(), and the self-crossing test applies the segment test to pairs
 * of edges that are not neighbours. Nothing is stored between calls.
 */
#include "modelling/polytests.h"

#include <cmath>

namespace {

constexpr double kEpsilon = 1e-13;

// Which side of AB the point T lies on: +1 left, -1 right; on the line, -1 behind A, +1 beyond B (a point at B
// included), 0 between.
int side(const NODE& a, const NODE& b, const NODE& t) {
    // With A (0,0) and B (4,0), T (2,0) gives 0, T (5,0) gives +1 since 16 < 25, and T (-1,0)
    // gives -1 since 4 * -1 is negative.
    const float ux = b.x - a.x, uy = b.y - a.y, vx = t.x - a.x, vy = t.y - a.y;
    const double k = double(ux) * vy - double(vx) * uy;
    if (k > kEpsilon) return 1;
    if (k < -kEpsilon) return -1;
    if (double(ux) * vx < -kEpsilon || double(uy) * vy < -kEpsilon) return -1;
    if (double(ux) * ux + double(uy) * uy < double(vx) * vx + double(vy) * vy + kEpsilon) return 1;
    return 0;
}

}  // namespace

void Polygon_GetNormale(int n, const NODE* p, float* x, float* y, float* z) {
    double nx = 0, ny = 0, nz = 0;
    if (n == 3) {
        const float ax = p[1].x - p[0].x, ay = p[1].y - p[0].y, az = p[1].z - p[0].z;
        const float bx = p[2].x - p[1].x, by = p[2].y - p[1].y, bz = p[2].z - p[1].z;
        nx = double(ay) * bz - double(az) * by;
        ny = double(az) * bx - double(ax) * bz;
        nz = double(ax) * by - double(ay) * bx;
    } else {
        for (int i = 0; i < n; ++i) {
            const NODE &P = p[i], &R = p[(i + 1) % n], &S = p[(i + 2) % n];
            nx += R.y * (S.z - P.z);
            ny += R.z * (S.x - P.x);
            nz += R.x * (S.y - P.y);
        }
    }
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    *x = float(nx / len), *y = float(ny / len), *z = float(nz / len);
}

// Each term is the cross product of two successive points; the unit square taken counter-clockwise
// sums to 2.
bool Polygon_IsClockWise(const NODE* p, int n, float* twiceArea) {
    double s = 0;
    for (int i = 0; i < n; ++i) {
        const NODE &a = p[i], &b = p[(i + 1) % n];
        s += a.x * b.y - b.x * a.y;
    }
    if (twiceArea) *twiceArea = float(s);
    return !(s >= 0);
}

bool Polygon_IsConvex(const NODE* p, int n) {
    if (n == 3) return true;
    int left = 0, right = 0;
    for (int k = 0; k < n; ++k) {
        const int t = side(p[k], p[(k + 1) % n], p[(k + 2) % n]);
        if (t > 0) ++left;
        else if (t < 0) ++right;
    }
    return left > 0 && right == 0;
}

bool LineIntersects(const NODE* a, const NODE* b, const NODE* c, const NODE* d) {
    // Equal signs mean c and d lie on one side of ab, or both beyond the same end on its line. A 0
    // means an end lies on the segment, so touching counts as meeting.
    if (side(*a, *b, *c) * side(*a, *b, *d) > 0) return false;
    return side(*c, *d, *a) * side(*c, *d, *b) <= 0;
}

bool Polygon_IsSelfCrossing(const NODE* p, int n) {
    if (n < 3) return false;
    for (int i = 0; i <= n - 3; ++i) {
        // Edge i runs from point i to point i + 1; the closing edge n - 1 shares point 0 with edge 0.
        const int last = i == 0 ? n - 2 : n - 1;
        for (int j = i + 2; j <= last; ++j)
            if (LineIntersects(&p[i], &p[i + 1], &p[j], &p[(j + 1) % n])) return true;
    }
    return false;
}
