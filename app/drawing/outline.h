// The outline of a facet on the screen as the painter's algorithm tests it: whether a point lies inside, and
// whether two outlines overlap, on the nodes' screen positions (xs, ys).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/model.h"

// A facet's outline on the screen, read once for all the tests of a pair: each corner's position and the edge from
// it to the next corner (its extent, its squared length and its box). The tests give the answers of the plain
// tests on the same numbers (each edge worked out from the nodes, a division for every parameter along an edge):
// a division is left out only where its result is known beforehand (a quotient below 0, or of 1 or more), and a
// crossing of the ray only where its side is certain whatever the rounding.
class ScreenOutline {
public:
    struct Edge {
        float x, y, dx, dy, len2, minX, maxX, minY, maxY;
        float nextX, nextY;
    };
    std::vector<Edge> edges;
    // The corners' box, and the largest size of their coordinates (not below kHuge when one is too large or not a
    // number).
    float minX = 0, maxX = 0, minY = 0, maxY = 0, extent = kHuge;

    void load(const LAYER* l, const uint32_t* w, int n)
    {
        extent = kHuge;
        if (n <= 0) {
            edges.clear();
            return;
        }
        if (edges.size() != size_t(n)) edges.resize(size_t(n));
        // Each corner read once, the first again as the last edge's end; the box and the largest size as they go.
        const NODE* nodes = l->pNode;
        const NODE& first = nodes[w[0] & NODEWORD_INDEX];
        const float x0 = first.xs, y0 = first.ys;
        float ax = x0, ay = y0;
        float lowX = x0, highX = x0, lowY = y0, highY = y0, largest = 0;
        bool huge = false;
        Edge* e = edges.data();
        for (int i = 0; i < n; ++i, ++e) {
            const NODE& b = nodes[w[i + 1 < n ? i + 1 : 0] & NODEWORD_INDEX];
            const float bx = b.xs, by = b.ys;
            const float dx = bx - ax, dy = by - ay;
            e->x = ax, e->y = ay, e->dx = dx, e->dy = dy, e->len2 = dx * dx + dy * dy;
            // As least and most give them where the start is a number (made so below where it is not).
            e->minX = bx < ax ? bx : ax, e->maxX = bx > ax ? bx : ax, e->minY = by < ay ? by : ay;
            e->maxY = by > ay ? by : ay;
            e->nextX = bx, e->nextY = by;
            lowX = std::min(lowX, ax), highX = std::max(highX, ax), lowY = std::min(lowY, ay), highY = std::max(highY, ay);
            const float sx = std::fabs(ax), sy = std::fabs(ay);
            largest = std::max(std::max(largest, sx), sy);
            huge |= !((sx < kHuge) & (sy < kHuge));
            ax = bx, ay = by;
        }
        if (huge)  // a corner not a number among them
            for (Edge& f : edges)
                f.minX = least(f.x, f.nextX), f.maxX = most(f.x, f.nextX), f.minY = least(f.y, f.nextY),
                f.maxY = most(f.y, f.nextY);
        minX = lowX, maxX = highX, minY = lowY, maxY = highY;
        extent = huge ? kHuge : largest;
    }
    int size() const { return int(edges.size()); }

    // 0 on a corner or an edge (within the tolerance), 1 inside, 2 outside; by a ray towards +x.
    int where(float x, float y, float tolerance) const
    {
        const float e = tolerance;
        // A point farther from the corners' box than twice the tolerance and the rounding is outside: near no corner
        // or edge, and the ray crosses the outline an even number of times (every time an edge's ends lie on either
        // side of y, when the point lies to the left, since the outline closes; never otherwise).
        if (extent < kHuge && std::fabs(x) < kHuge && std::fabs(y) < kHuge) {
            const float gap = 2 * e + 4e-6f * std::max({extent, std::fabs(x), std::fabs(y)});
            if ((x + gap <= minX) | (x - gap >= maxX) | (y + gap <= minY) | (y - gap >= maxY)) return 2;
        }
        int crossings = 0;
        for (const Edge& a : edges) {
            if (std::fabs(a.x - x) < e && std::fabs(a.y - y) < e) return 0;
            // On the edge: within e of the segment's point nearest to the point, at t along it (t clamped to 0..1).
            if (a.len2 > 0) {
                const float along = (x - a.x) * a.dx + (y - a.y) * a.dy;
                float px, py;
                if (a.len2 < kHuge && along <= 0) {
                    px = a.x - x, py = a.y - y;  // t is 0
                } else if (a.len2 < kHuge && along >= a.len2) {
                    px = a.x + a.dx - x, py = a.y + a.dy - y;  // t is 1
                } else {
                    const float t = std::clamp(along / a.len2, 0.0f, 1.0f);
                    px = a.x + t * a.dx - x, py = a.y + t * a.dy - y;
                }
                if (px * px + py * py < e * e) return 0;
            }
            // The ray towards +x crosses the edge when the edge's ends lie on either side of y, an end at y
            // counting with the ends above it (so that a ray through a vertex counts that vertex once, or twice,
            // never by chance), and the edge meets y to the right of x. Where both ends lie to one side of x by more
            // than the rounding of the meeting point (a few millionths of the numbers' size), that side is the
            // meeting point's.
            if ((a.y > y) == (a.nextY > y)) continue;
            const float size = std::max({std::fabs(a.x), std::fabs(a.nextX), std::fabs(x)});
            if (size < kHuge) {
                const float margin = 4e-6f * size;
                if (a.x > x + margin && a.nextX > x + margin) {
                    ++crossings;
                    continue;
                }
                if (a.x < x - margin && a.nextX < x - margin) continue;
            }
            const float xi = a.x + a.dx * (y - a.y) / a.dy;
            if (xi > x) ++crossings;
        }
        return (crossings & 1) ? 1 : 2;
    }

    // 1 when the outlines overlap on the screen: two edges cross (away from their ends by the margin m, a share of
    // their lengths), or a corner of one lies inside the other (within e pixel of its edges counting as neither), or
    // every corner of one lies on the other's edges.
    static int Overlap(const ScreenOutline& A, const ScreenOutline& B, float m, float e)
    {
        if (A.size() == 0) return 1;
        // Each pair of edges tested whole, without a branch until a pair may cross: their boxes meet, and t = nt /
        // den and u = nu / den both lie strictly between 0 and 1 (to lie between m and 1 - m). Parallel edges
        // (den 0) and numbers that are not numbers pass neither side's test.
        for (const Edge& a : A.edges)
            for (const Edge& b : B.edges) {
                const bool boxes = (a.maxX > b.minX) & (a.minX < b.maxX) & (a.maxY > b.minY) & (a.minY < b.maxY);
                const float den = a.dx * b.dy - a.dy * b.dx;
                const float ox = b.x - a.x, oy = b.y - a.y;
                const float nt = ox * b.dy - oy * b.dx, nu = ox * a.dy - oy * a.dx;
                const bool above = den > 0;
                const bool within = (above & (nt > 0) & (nt < den) & (nu > 0) & (nu < den)) |
                                    (!above & (nt < 0) & (nt > den) & (nu < 0) & (nu > den));
                if (!(boxes & within)) continue;
                const float t = nt / den, u = nu / den;
                if (t > m && t < 1 - m && u > m && u < 1 - m) return 1;
            }
        bool outside = false;
        for (const Edge& a : A.edges) {
            const int r = B.where(a.x, a.y, e);
            if (r == 1) return 1;
            if (r == 2) outside = true;
        }
        if (!outside) return 1;
        outside = false;
        for (const Edge& b : B.edges) {
            const int r = A.where(b.x, b.y, e);
            if (r == 1) return 1;
            if (r == 2) outside = true;
        }
        return outside ? 0 : 1;
    }

private:
    static constexpr float kHuge = 1e30f;
    // std::fmin and std::fmax without the call: the number when the other is not one.
    static float least(float a, float b)
    {
        const float m = b < a ? b : a;
        return std::isnan(a) ? b : m;
    }
    static float most(float a, float b)
    {
        const float m = b > a ? b : a;
        return std::isnan(a) ? b : m;
    }
};
