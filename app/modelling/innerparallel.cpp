/*
 * Offsets a plane polygon by moving each side along its normal and intersecting neighbouring
 * sides. Vector_InnerParallel copies the nodes, turns them into a horizontal plane and puts them
 * in clockwise order for Vector_InnerCompute, which does the geometry. The corners are then turned
 * back into space and into the caller's order, so that step must come after every test made in the
 * plane.
 */
#include "modelling/innerparallel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/xmath.h"
#include "modelling/polytests.h"
#include "view/fold.h"
#include "view/planes.h"

int Vector_InnerCompute(const NODE* p, int n, float distance, float level, NODE* out, int check) {
    if (!p || !out || n < 3) return 0;
    // Each side moved to its right (the inside of a clockwise polygon) by the distance.
    std::vector<NODE> start(static_cast<size_t>(n)), end(static_cast<size_t>(n));
    std::vector<uint8_t> straight(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const NODE &a = p[i], &b = p[(i + 1) % n], &c = p[(i + 2) % n];
        // A quarter turn to the right of the side's direction. A side going up from (0,0) to
        // (0,10) gives an angle of 0, so distance 2 starts the moved side at (2,0).
        const float theta = float(Math_AngleAvecOX(a.x, a.y, b.x, b.y)) - 1.5707964f;
        NODE s = a;
        s.x = a.x + distance * std::cos(theta), s.y = a.y + distance * std::sin(theta), s.z = level;
        NODE e = b;
        Math_Parallele(a.x, a.y, level, b.x, b.y, level, s.x, s.y, level, &e.x, &e.y, &e.z);
        start[size_t(i)] = s, end[size_t(i)] = e;
        straight[size_t(i)] = uint8_t(Math_Colinear(double(b.x) - a.x, double(b.y) - a.y, 0, double(c.x) - b.x,
                                                    double(c.y) - b.y, 0));
    }
    // The corner at point i + 1: where the moved sides i and i + 1 meet, or the start of side i + 1 when they are
    // in line.
    for (int i = 0; i < n; ++i) {
        const int k = (i + 1) % n;
        NODE corner = p[k];
        const NODE &s1 = start[size_t(i)], &e1 = end[size_t(i)], &s2 = start[size_t(k)], &e2 = end[size_t(k)];
        float x = s2.x, y = s2.y, z = level;
        // Sides in line have no single meeting point, so the intersection is tried only for a real
        // corner; if it fails, the same fallback point is used.
        if (!straight[size_t(i)])
            if (!Math_Intersection(s1.x, s1.y, level, e1.x, e1.y, level, s2.x, s2.y, level, e2.x, e2.y, level, &x, &y,
                                   &z, 0, 0.01))
                x = s2.x, y = s2.y;
        corner.x = x, corner.y = y, corner.z = level;
        out[k] = corner;
    }
    if (check != 1) return 1;
    // A triangle moved in beyond its centre comes out turned by half a turn, still clockwise and
    // without crossing. The quad of one side and its moved copy does cross itself then.
    if (n == 3) {
        const NODE quad[4] = {p[0], p[1], out[1], out[0]};
        return Polygon_IsSelfCrossing(quad, 4) ? 0 : 1;
    }
    return !Polygon_IsSelfCrossing(out, n) && Polygon_IsClockWise(out, n, nullptr) ? 1 : 0;
}

int Vector_InnerParallel(const LAYER* layer, const int32_t* nodes, int n, float distance, NODE* out, int check,
                         uint8_t* convex, float* area) {
    if (!layer || !nodes || !out || n < 3) return 0;
    std::vector<NODE> list(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The upper bits of a node word are flags and must go before it serves as an index.
        const int k = int(uint32_t(nodes[i]) & NODEWORD_INDEX);
        if (k < 0 || k >= layer->iNbNode) return 0;
        list[size_t(i)] = layer->pNode[k];
    }
    PLAN frame{};
    Plan_MakePlaneFromNodeList(list.data(), n, &frame);
    Model_RabatNodeList(list.data(), n, &frame);
    const float level = list[0].z;
    const bool clockwise = Polygon_IsClockWise(list.data(), n, nullptr);
    if (convex) *convex = Polygon_IsConvex(list.data(), n) ? 1 : 0;
    // The inside to the right of every side.
    if (!clockwise) std::reverse(list.begin(), list.end());
    const int result = Vector_InnerCompute(list.data(), n, distance, level, out, check);
    if (area) {
        // Measured while the corners still lie flat; the sign only tells the direction of turning.
        float twice = 0;
        Polygon_IsClockWise(out, n, &twice);
        *area = std::fabs(twice) / 2;
    }
    Model_RabatBackNodeList(out, n, &frame);
    // Undoes the reversal above, so that corner k matches input node k again.
    if (!clockwise) std::reverse(out, out + n);
    return result;
}
