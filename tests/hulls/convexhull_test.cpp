/*
 * Runs the fast and the exact hull calculators on solids, flat and degenerate input, and random
 * clouds, and checks the results by geometry instead of against stored output. A test wraps its
 * points in a request, calls one or both calculators and reads the hull, the box and the
 * calculator that answered from the same structure. The fast call can hand a request over to the
 * exact one, so tests look at the calculator field where the path matters. Helpers check what
 * holds whichever calculator answered: outward triangles, corner positions and a box no larger
 * than a random search finds.
 */
#include "hulls/convexhull.h"
#include "hulls/minbox.h"
#include "model/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <set>
#include <vector>

namespace {

using V3 = std::array<double, 3>;

V3 Sub(V3 a, V3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 Cross(V3 a, V3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double Dot(V3 a, V3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A request for the given points, released when it goes out of scope.
struct Request {
    std::vector<float> points;
    // Zeroing the structure lets tests read a null pointer, a zero count or a zero half extent as
    // a result that was not written, and tells the destructor which buffers exist.
    HULLREQUEST r = {};
    Request(std::vector<float> pts, int flags) : points(std::move(pts))
    {
        r.flags = flags;
        r.points = points.data();
        r.pointCount = static_cast<int32_t>(points.size() / 3);
    }
    ~Request()
    {
        // A call to AllocPtr2_ with size 0 releases the buffer; the test for null skips results
        // that were not asked for.
        if (r.hullVertices)
            AllocPtr2_(&r.hullVertices, 0, 0);
        if (r.hullTriangles)
            AllocPtr2_(&r.hullTriangles, 0, 0);
        if (r.corners)
            AllocPtr2_(&r.corners, 0, 0);
    }
    V3 Vertex(int i) const { return {r.hullVertices[3 * i], r.hullVertices[3 * i + 1], r.hullVertices[3 * i + 2]}; }
    // The box is given by half its size along the three axes, so the product of the half extents
    // is an eighth of the volume.
    double Volume() const { return 8.0 * r.halfExtent[0] * r.halfExtent[1] * r.halfExtent[2]; }
};

std::vector<float> CubeCorners(float size)
{
    std::vector<float> pts;
    // Bit 0 of the index chooses x, bit 1 y and bit 2 z: corner 5 is (size, 0, size). The corners
    // take indices 0 to 7, which is why tests that append other points can check for indices below
    // 8.
    for (int i = 0; i < 8; i++) {
        pts.push_back((i & 1) ? size : 0.0f);
        pts.push_back((i & 2) ? size : 0.0f);
        pts.push_back((i & 4) ? size : 0.0f);
    }
    return pts;
}

// Every triangle faces away from every hull vertex it does not hold (outward, counter-clockwise), and every
// used vertex is on some triangle; returns the number of distinct vertices used.
int CheckOutward(const Request& q)
{
    std::set<int> used;
    for (int t = 0; t < q.r.hullTriangleCount; t++) {
        const int32_t* f = q.r.hullTriangles + 3 * t;
        V3 a = q.Vertex(f[0]), b = q.Vertex(f[1]), c = q.Vertex(f[2]);
        // The normal is not scaled to unit length, so the 1e-9 below bounds a distance multiplied
        // by twice the triangle's area, not a plain distance.
        V3 n = Cross(Sub(b, a), Sub(c, a));
        for (int k = 0; k < 3; k++)
            used.insert(f[k]);
        for (int v = 0; v < q.r.hullVertexCount; v++)
            EXPECT_LE(Dot(n, Sub(q.Vertex(v), a)), 1e-9) << "triangle " << t << " vertex " << v;
    }
    return static_cast<int>(used.size());
}

// The order of the box axes is not fixed, so sizes are compared after sorting, smallest first.
std::vector<float> SortedHalfExtents(const Request& q)
{
    std::vector<float> h(q.r.halfExtent, q.r.halfExtent + 3);
    std::sort(h.begin(), h.end());
    return h;
}

// Checks that corner i sits where the calculator's sign bits say.
void CheckCorners(const Request& q)
{
    // This has to stay a void function for ASSERT_NE to compile, and a failure here leaves the
    // helper but not the test that called it.
    ASSERT_NE(q.r.corners, nullptr);
    for (int i = 0; i < 8; i++) {
        int bit[3];
        // The calculators number the corners in opposite bit orders. Corner 1 lies on the positive
        // side of axis 2 alone with the fast one, and of axis 0 alone with the exact one.
        if (q.r.calculator == HULL_FAST) {
            bit[0] = 4; bit[1] = 2; bit[2] = 1;
        } else {
            bit[0] = 1; bit[1] = 2; bit[2] = 4;
        }
        for (int j = 0; j < 3; j++) {
            float c = q.r.centre[j];
            // Starts at the centre and steps one half extent along each box axis, forwards where
            // the axis's bit is set in i and backwards where it is not.
            for (int k = 0; k < 3; k++)
                c += ((i & bit[k]) ? 1.0f : -1.0f) * q.r.halfExtent[k] * q.r.axis[k][j];
            EXPECT_NEAR(q.r.corners[3 * i + j], c, 1e-5f) << "corner " << i;
        }
    }
}

std::vector<float> Cloud(int count, unsigned seed, float sx, float sy, float sz)
{
    // A fixed seed repeats the same cloud on each run, though another standard library may turn
    // the same generator output into different floats.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> pts;
    for (int i = 0; i < count; i++) {
        pts.push_back(sx * u(rng));
        pts.push_back(sy * u(rng));
        pts.push_back(sz * u(rng));
    }
    return pts;
}

// Least volume of the boxes along random orientations (uniform rotations from random unit quaternions).
double RandomSearchVolume(const std::vector<float>& pts, int tries, unsigned seed)
{
    // Derives a seed other than the cloud's, so the orientations do not come from the same random
    // sequence as the points.
    std::mt19937 rng(seed * 977 + 5);
    std::normal_distribution<double> g(0.0, 1.0);
    double best = INFINITY;
    for (int t = 0; t < tries; t++) {
        // Four independent normal values scaled to length 1 give a uniformly distributed rotation.
        // The braces also fix the order of the draws from left to right.
        double q[4] = {g(rng), g(rng), g(rng), g(rng)};
        double l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        double w = q[0] / l, x = q[1] / l, y = q[2] / l, z = q[3] / l;
        V3 axes[3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
                      {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
                      {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
        double volume = 1;
        // The width of the cloud along an axis is its largest minus its smallest projection, and
        // the three widths multiply to the volume of the tightest box in that orientation. The
        // search can thus overestimate the least volume but not go below it, apart from rounding.
        for (const V3& a : axes) {
            double lo = INFINITY, hi = -INFINITY;
            for (size_t p = 0; p < pts.size(); p += 3) {
                double d = Dot(a, {pts[p], pts[p + 1], pts[p + 2]});
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
            volume *= hi - lo;
        }
        best = std::min(best, volume);
    }
    return best;
}

}  // namespace

TEST(ConvexHull, CubeWithInteriorPoints)
{
    std::vector<float> pts = CubeCorners(1.0f);
    for (float x : {0.25f, 0.5f, 0.75f})
        pts.insert(pts.end(), {x, 0.5f, 1.0f - x});
    pts.insert(pts.end(), {0.5f, 0.5f, 1.0f});    // on a face, not a vertex

    Request fast(pts, HULL_WANTHULL | HULL_WANTBOX);
    ASSERT_TRUE(GetConvexHull(&fast.r));
    EXPECT_EQ(fast.r.calculator, HULL_FAST);
    // The request holds 12 points: 8 corners, 3 inside and 1 on a face. The fast calculator
    // returns just the vertices in use, and a closed triangle mesh on 8 vertices has 2 · 8 - 4 =
    // 12 triangles.
    EXPECT_EQ(fast.r.hullVertexCount, 8);
    EXPECT_EQ(fast.r.hullTriangleCount, 12);
    EXPECT_EQ(CheckOutward(fast), 8);
    EXPECT_EQ(fast.r.cornerCount, 8);
    for (float h : SortedHalfExtents(fast))
        EXPECT_NEAR(h, 0.5f, 1e-6f);
    CheckCorners(fast);

    Request exact(pts, HULL_WANTHULL | HULL_WANTBOX);
    ASSERT_TRUE(GetConvexHullGTE(&exact.r));
    EXPECT_EQ(exact.r.calculator, HULL_EXACT);
    // The exact calculator hands back the whole input list as vertices, 12 here, and leaves it to
    // the triangles to show which of them are on the hull.
    EXPECT_EQ(exact.r.hullVertexCount, exact.r.pointCount);
    EXPECT_EQ(exact.r.hullTriangleCount, 12);
    EXPECT_EQ(CheckOutward(exact), 8);
    for (int t = 0; t < 3 * exact.r.hullTriangleCount; t++)
        EXPECT_LT(exact.r.hullTriangles[t], 8) << "only the corners are hull vertices";
    // The count stays 0 on the exact path although the corners are filled in, as CheckCorners
    // confirms below; code that reads them cannot go by the count.
    EXPECT_EQ(exact.r.cornerCount, 0);
    for (float h : SortedHalfExtents(exact))
        EXPECT_NEAR(h, 0.5f, 1e-6f);
    CheckCorners(exact);
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(exact.r.centre[k], 0.5f, 1e-6f);
}

TEST(ConvexHull, InputThatSpansNoSolid)
{
    // A square: the fast hull is empty and the exact calculator answers with nothing.
    {
        Request q({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, HULL_WANTHULL | HULL_WANTBOX);
        // The call still answers true when there is no solid, so success alone does not promise
        // triangles: callers must look at the triangle count.
        ASSERT_TRUE(GetConvexHull(&q.r));
        EXPECT_EQ(q.r.calculator, HULL_EXACT);
        EXPECT_EQ(q.r.hullTriangleCount, 0);
        EXPECT_EQ(q.r.hullTriangles, nullptr);
        EXPECT_EQ(q.r.cornerCount, 0);
        for (float h : q.r.halfExtent)
            EXPECT_EQ(h, 0.0f);
    }
    // Three points: the flat triangle in both windings from the fast calculator for the hull alone...
    {
        Request q({0, 0, 0, 1, 0, 0, 0, 1, 0}, HULL_WANTHULL);
        ASSERT_TRUE(GetConvexHull(&q.r));
        EXPECT_EQ(q.r.calculator, HULL_FAST);
        EXPECT_EQ(q.r.hullVertexCount, 3);
        ASSERT_EQ(q.r.hullTriangleCount, 2);
        // Equal sets mean that both triangles use the same three vertices, and the negative
        // product of their normals below means that they face opposite ways.
        std::set<int> a(q.r.hullTriangles, q.r.hullTriangles + 3), b(q.r.hullTriangles + 3, q.r.hullTriangles + 6);
        EXPECT_EQ(a, b);
        V3 n0 = Cross(Sub(q.Vertex(q.r.hullTriangles[1]), q.Vertex(q.r.hullTriangles[0])),
                      Sub(q.Vertex(q.r.hullTriangles[2]), q.Vertex(q.r.hullTriangles[0])));
        V3 n1 = Cross(Sub(q.Vertex(q.r.hullTriangles[4]), q.Vertex(q.r.hullTriangles[3])),
                      Sub(q.Vertex(q.r.hullTriangles[5]), q.Vertex(q.r.hullTriangles[3])));
        EXPECT_LT(Dot(n0, n1), 0.0);
        EXPECT_EQ(q.r.corners, nullptr);
        for (float h : q.r.halfExtent)
            EXPECT_EQ(h, 0.0f) << "no box fields are written for the hull alone";
    }
    // The same with every point given twice, and a point inside.
    {
        Request q({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0.2f, 0.2f, 0}, HULL_WANTHULL);
        ASSERT_TRUE(GetConvexHull(&q.r));
        EXPECT_EQ(q.r.calculator, HULL_FAST);
        // Seven points come in, three of them repeats and one inside the triangle, and the three
        // distinct corners remain.
        EXPECT_EQ(q.r.hullVertexCount, 3);
        EXPECT_EQ(q.r.hullTriangleCount, 2);
    }
    // ...whose box is degenerate, so that the exact calculator redoes the request.
    {
        Request q({0, 0, 0, 1, 0, 0, 0, 1, 0}, HULL_WANTHULL | HULL_WANTBOX);
        ASSERT_TRUE(GetConvexHull(&q.r));
        EXPECT_EQ(q.r.calculator, HULL_EXACT);
        EXPECT_EQ(q.r.hullTriangleCount, 0);
        EXPECT_EQ(q.r.hullVertexCount, 3);
        EXPECT_EQ(q.r.cornerCount, 0);
    }
    // Points on a line with the no-fall-back box request: false at once, nothing allocated.
    {
        Request q({0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 7, 7, 7}, HULL_BOXNOFALL);
        // With this flag a degenerate box ends the request instead of passing it on, so the
        // calculator field still names the fast one.
        EXPECT_FALSE(GetConvexHull(&q.r));
        EXPECT_EQ(q.r.calculator, HULL_FAST);
        EXPECT_EQ(q.r.hullVertices, nullptr);
        EXPECT_EQ(q.r.hullTriangles, nullptr);
        EXPECT_EQ(q.r.corners, nullptr);
    }
    // No points, or one repeated point.
    for (int n : {0, 5}) {
        std::vector<float> pts;
        for (int i = 0; i < n; i++)
            pts.insert(pts.end(), {1, 2, 3});
        Request q(pts, HULL_WANTHULL | HULL_WANTBOX);
        ASSERT_TRUE(GetConvexHull(&q.r));
        EXPECT_EQ(q.r.calculator, HULL_EXACT);
        EXPECT_EQ(q.r.hullTriangleCount, 0);
        EXPECT_EQ(q.r.hullVertexCount, n);
    }
}

TEST(ConvexHull, NearlyFlatInput)
{
    // A grid on z = 0 with one point lifted by a hair: a very thin solid.
    std::vector<float> pts;
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5; j++)
            pts.insert(pts.end(), {static_cast<float>(i), static_cast<float>(j), 0.0f});
    pts.insert(pts.end(), {2.0f, 2.0f, 1e-6f});

    Request exact(pts, HULL_WANTHULL | HULL_WANTBOX);
    ASSERT_TRUE(GetConvexHullGTE(&exact.r));
    // The hull has the 4 corners of the square and the lifted point, so 2 · 5 - 4 = 6 triangles: 4
    // sides and 2 for the base. The grid points along the edges and inside are not used.
    EXPECT_EQ(exact.r.hullTriangleCount, 6);    // a flat pyramid on the square
    // The tolerance still tells right from wrong at this thickness: a base triangle turned inside
    // out has a normal of length 16 and would see the tip 1e-6 above it, giving 1.6e-5 against the
    // 1e-9 allowed.
    EXPECT_EQ(CheckOutward(exact), 5);
    std::vector<float> h = SortedHalfExtents(exact);
    // The solid is 1e-6 thick and its base measures 4 by 4, so the half extents are 0.5e-6, 2 and
    // 2.
    EXPECT_NEAR(h[0], 0.5e-6f, 1e-9f);
    EXPECT_GT(h[0], 0.0f);
    EXPECT_NEAR(h[1] * h[2], 4.0f, 1e-4f);

    // Either calculator may answer here, so the test does not name one and asks for the same
    // triangles and a box with some volume.
    Request any(pts, HULL_WANTHULL | HULL_WANTBOX);
    ASSERT_TRUE(GetConvexHull(&any.r));
    EXPECT_EQ(any.r.hullTriangleCount, 6);
    EXPECT_GT(any.r.halfExtent[0] * any.r.halfExtent[1] * any.r.halfExtent[2], 0.0f);
}

TEST(ConvexHull, BoxOfARotatedBox)
{
    // The corners of a 4 x 2 x 1 box turned about two axes and moved: the box found is that box.
    const double half[3] = {2.0, 1.0, 0.5};
    double ca = std::cos(0.5), sa = std::sin(0.5), cb = std::cos(1.1), sb = std::sin(1.1);
    // The three rows are unit vectors at right angles to one another, so they can be compared
    // directly with the axes the calculators return.
    V3 axes[3] = {{ca, sa, 0}, {-sa * cb, ca * cb, sb}, {sa * sb, -ca * sb, cb}};
    V3 centre = {3, -1, 7};
    std::vector<float> pts;
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 3; j++) {
            double c = centre[j];
            for (int k = 0; k < 3; k++)
                c += ((i >> k) & 1 ? 1 : -1) * half[k] * axes[k][j];
            pts.push_back(static_cast<float>(c));
        }
    // Both functions share one signature, which lets the loop run the same checks on each of them.
    for (auto call : {GetConvexHull, GetConvexHullGTE}) {
        Request q(pts, HULL_WANTBOX);
        ASSERT_TRUE(call(&q.r));
        // A request for the box alone must not leave hull buffers behind.
        EXPECT_EQ(q.r.hullVertices, nullptr);
        std::vector<float> h = SortedHalfExtents(q);
        EXPECT_NEAR(h[0], 0.5f, 1e-5f);
        EXPECT_NEAR(h[1], 1.0f, 1e-5f);
        EXPECT_NEAR(h[2], 2.0f, 1e-5f);
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(q.r.centre[j], centre[j], 1e-5);
        // Each axis found is parallel to the box axis of the same half extent.
        for (int k = 0; k < 3; k++) {
            // The limits 1.5 and 0.75 lie between the expected half extents 2, 1 and 0.5, so each
            // axis found is paired by its size, whatever its position in the result.
            int match = q.r.halfExtent[k] > 1.5f ? 0 : q.r.halfExtent[k] > 0.75f ? 1 : 2;
            V3 a = {q.r.axis[k][0], q.r.axis[k][1], q.r.axis[k][2]};
            // An axis and its opposite describe the same box, hence the absolute value.
            EXPECT_NEAR(std::fabs(Dot(a, axes[match])), 1.0, 1e-5);
        }
        CheckCorners(q);
        // Every input point is a corner of the box found.
        for (int p = 0; p < 8; p++) {
            // The numbering of the corners is free, so the point is compared with the 8 corners
            // and the nearest one counts, by the sum of the coordinate differences.
            float best = 1e9f;
            for (int c = 0; c < 8; c++) {
                float d = 0;
                for (int j = 0; j < 3; j++)
                    d += std::fabs(q.r.corners[3 * c + j] - pts[3 * p + j]);
                best = std::min(best, d);
            }
            EXPECT_LT(best, 1e-4f);
        }
    }
}

TEST(ConvexHull, BoxOnlyRequestsOnTheExactPath)
{
    Request q(CubeCorners(2.0f), HULL_BOXNOFALL);
    ASSERT_TRUE(GetConvexHullGTE(&q.r));
    // This flag fills in the half extents but allocates neither corners nor a hull.
    EXPECT_EQ(q.r.corners, nullptr);
    EXPECT_EQ(q.r.hullVertices, nullptr);
    for (float h : q.r.halfExtent)
        EXPECT_NEAR(h, 1.0f, 1e-6f);
}

TEST(ConvexHull, DuplicatePointsInTheExactHull)
{
    std::vector<float> pts = CubeCorners(1.0f);
    std::vector<float> again = CubeCorners(1.0f);
    pts.insert(pts.end(), again.begin(), again.end());
    Request q(pts, HULL_WANTHULL);
    ASSERT_TRUE(GetConvexHullGTE(&q.r));
    EXPECT_EQ(q.r.hullVertexCount, 16);
    EXPECT_EQ(q.r.hullTriangleCount, 12);
    // The 12 triangles hold 36 indices. The second copy of the cube sits at indices 8 to 15 and
    // must not appear among them.
    for (int t = 0; t < 36; t++)
        EXPECT_LT(q.r.hullTriangles[t], 8) << "the first copy of each position is used";
}

TEST(ConvexHull, CloudsAgreeBetweenCalculatorsAndBeatARandomSearch)
{
    struct Case {
        int count;
        unsigned seed;
        float sx, sy, sz;
    } cases[] = {{30, 1, 1, 1, 1}, {40, 2, 5, 1, 0.3f}, {25, 3, 2, 2, 0.1f}};
    for (const Case& c : cases) {
        std::vector<float> pts = Cloud(c.count, c.seed, c.sx, c.sy, c.sz);
        Request fast(pts, HULL_WANTHULL | HULL_WANTBOX);
        Request exact(pts, HULL_WANTHULL | HULL_WANTBOX);
        ASSERT_TRUE(GetConvexHull(&fast.r));
        ASSERT_TRUE(GetConvexHullGTE(&exact.r));
        EXPECT_EQ(fast.r.calculator, HULL_FAST);
        CheckOutward(fast);
        CheckOutward(exact);
        // In a random cloud four hull points hardly ever share a plane, so the triangulation has
        // no free choice and the two calculators must agree on the number.
        EXPECT_EQ(fast.r.hullTriangleCount, exact.r.hullTriangleCount);
        EXPECT_NEAR(fast.Volume(), exact.Volume(), 1e-4 * exact.Volume()) << "seed " << c.seed;

        // Every point is inside the box.
        for (const Request* q : {&fast, &exact})
            for (int p = 0; p < c.count; p++)
                for (int k = 0; k < 3; k++) {
                    // Projects the point onto a box axis, measured from the centre; the bound adds
                    // a relative and an absolute part, so that thin boxes are not held to less
                    // than rounding allows.
                    double d = 0;
                    for (int j = 0; j < 3; j++)
                        d += (pts[3 * p + j] - q->r.centre[j]) * q->r.axis[k][j];
                    EXPECT_LE(std::fabs(d), q->r.halfExtent[k] * (1 + 1e-5) + 1e-6);
                }

        // No box along any of a few thousand random orientations is smaller.
        double theirs = RandomSearchVolume(pts, 3000, c.seed);
        // The random search gives an upper bound on the least volume, so a correct least box is at
        // most that large; the factor only absorbs rounding.
        EXPECT_LE(fast.Volume(), theirs * (1 + 1e-6)) << "seed " << c.seed;
    }
}

TEST(ConvexHull, LargeCloudKeepsEveryPointInside)
{
    // Enough points in a ball that the fast hull first drops the ones deep inside.
    std::mt19937 rng(11);
    std::normal_distribution<double> g(0.0, 1.0);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::vector<float> pts;
    for (int i = 0; i < 40000; i++) {
        double x = g(rng), y = g(rng), z = g(rng), r = std::sqrt(x * x + y * y + z * z);
        // Dividing by r puts the point on the unit sphere, and the cube root spreads the points
        // evenly through the volume: half of them lie beyond 3 · 0.794 = 2.38. The push below then
        // flattens the ball along y and moves it by 10 along x.
        double s = 3.0 * std::cbrt(u(rng)) / r;
        pts.insert(pts.end(), {static_cast<float>(x * s + 10), static_cast<float>(y * s * 0.5), static_cast<float>(z * s)});
    }
    Request q(pts, HULL_WANTHULL);
    ASSERT_TRUE(GetConvexHull(&q.r));
    ASSERT_GT(q.r.hullTriangleCount, 100);
    // This relation holds for a closed triangle mesh without holes or handles whose vertices are
    // all in use, so a gap or a leftover vertex would break it.
    EXPECT_EQ(q.r.hullTriangleCount, 2 * q.r.hullVertexCount - 4);
    // The lookup compares floats exactly, so hull vertices must be unchanged copies of input
    // points, not moved or rounded ones.
    std::set<std::array<float, 3>> input;
    for (size_t p = 0; p < pts.size(); p += 3)
        input.insert({pts[p], pts[p + 1], pts[p + 2]});
    for (int v = 0; v < q.r.hullVertexCount; v++)
        EXPECT_TRUE(input.count({q.r.hullVertices[3 * v], q.r.hullVertices[3 * v + 1], q.r.hullVertices[3 * v + 2]}));
    // Counts the misses and checks the total once, because more than 100 triangles times 40000
    // points would mean millions of separate expectations.
    int outside = 0;
    for (int t = 0; t < q.r.hullTriangleCount; t++) {
        const int32_t* f = q.r.hullTriangles + 3 * t;
        V3 a = q.Vertex(f[0]);
        V3 n = Cross(Sub(q.Vertex(f[1]), a), Sub(q.Vertex(f[2]), a));
        for (size_t p = 0; p < pts.size(); p += 3)
            outside += Dot(n, Sub({pts[p], pts[p + 1], pts[p + 2]}, a)) > 1e-9;
    }
    EXPECT_EQ(outside, 0);
}

TEST(ConvexHull, PointsThatAreNotNumbersAreLeftOut)
{
    std::vector<float> pts = CubeCorners(1.0f);
    // These are points 8, 9 and 10, with one bad coordinate each; the results must equal those of
    // the cube alone and the triangles must not refer to them.
    pts.insert(pts.end(), {NAN, 0.5f, 0.5f, 0.5f, INFINITY, 0.5f, 0.5f, 0.5f, -INFINITY});
    for (auto call : {GetConvexHull, GetConvexHullGTE}) {
        Request q(pts, HULL_WANTHULL | HULL_WANTBOX);
        ASSERT_TRUE(call(&q.r));
        EXPECT_EQ(q.r.hullTriangleCount, 12);
        for (int t = 0; t < 3 * q.r.hullTriangleCount; t++)
            EXPECT_LT(q.r.hullTriangles[t], 8);
        for (float h : SortedHalfExtents(q))
            EXPECT_NEAR(h, 0.5f, 1e-6f);
    }
}

TEST(ConvexHull, AwkwardCloudsStayValid)
{
    // Lattice points (many coplanar faces), repeated points, points near a plane and near a line: whichever
    // calculator answers, every point is inside the hull and inside the box, and the triangles face outward.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> cell(0, 3);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<std::vector<float>> clouds;
    {
        std::vector<float> lattice;
        for (int i = 0; i < 50; i++)
            lattice.insert(lattice.end(), {float(cell(rng)), float(cell(rng)), float(cell(rng))});
        clouds.push_back(lattice);
    }
    {
        std::vector<float> repeated = Cloud(10, 9, 1, 1, 1);
        std::vector<float> again = repeated;
        repeated.insert(repeated.end(), again.begin(), again.end());
        // Nine floats are three points, so the cloud has 23 points, of which 10 are distinct.
        repeated.insert(repeated.end(), again.begin(), again.begin() + 9);
        clouds.push_back(repeated);
    }
    {
        std::vector<float> slab;
        for (int i = 0; i < 40; i++)
            slab.insert(slab.end(), {u(rng), u(rng), (i % 7 == 0) ? 1e-5f * u(rng) : 0.0f});
        clouds.push_back(slab);
    }
    {
        std::vector<float> needle;
        for (int i = 0; i < 40; i++) {
            float t = u(rng);
            // Points follow the direction (1, 2, -1) and stray from it by at most 1e-4 in y and z.
            needle.insert(needle.end(), {t, 2 * t + 1e-4f * u(rng), -t + 1e-4f * u(rng)});
        }
        clouds.push_back(needle);
    }
    for (size_t c = 0; c < clouds.size(); c++) {
        const std::vector<float>& pts = clouds[c];
        for (auto call : {GetConvexHull, GetConvexHullGTE}) {
            Request q(pts, HULL_WANTHULL | HULL_WANTBOX);
            ASSERT_TRUE(call(&q.r));
            ASSERT_GT(q.r.hullTriangleCount, 0) << "cloud " << c;
            CheckCorners(q);
            for (int t = 0; t < q.r.hullTriangleCount; t++) {
                const int32_t* f = q.r.hullTriangles + 3 * t;
                V3 a = q.Vertex(f[0]);
                V3 n = Cross(Sub(q.Vertex(f[1]), a), Sub(q.Vertex(f[2]), a));
                // Tests the input points and not just the returned vertices, so a point wrongly
                // dropped from the hull is noticed as well.
                for (size_t p = 0; p < pts.size(); p += 3)
                    EXPECT_LE(Dot(n, Sub({pts[p], pts[p + 1], pts[p + 2]}, a)), 1e-9) << "cloud " << c;
            }
            for (size_t p = 0; p < pts.size(); p += 3)
                for (int k = 0; k < 3; k++) {
                    double d = 0;
                    for (int j = 0; j < 3; j++)
                        d += (pts[p + j] - q.r.centre[j]) * q.r.axis[k][j];
                    EXPECT_LE(std::fabs(d), q.r.halfExtent[k] * (1 + 1e-5) + 1e-6) << "cloud " << c;
                }
        }
    }
}

TEST(ConvexHull, LargeCloudOfRepeatedPoints)
{
    // Every point three times over, enough of them for the inner points to be dropped first.
    std::vector<float> once = Cloud(8000, 21, 2, 1, 1);
    std::vector<float> pts;
    for (int copy = 0; copy < 3; copy++)
        pts.insert(pts.end(), once.begin(), once.end());
    Request q(pts, HULL_WANTHULL);
    ASSERT_TRUE(GetConvexHull(&q.r));
    EXPECT_EQ(q.r.calculator, HULL_FAST);
    EXPECT_GT(q.r.hullTriangleCount, 8);
    // Equality means that no returned vertex is left without a triangle, as an unmerged copy of a
    // position would be.
    EXPECT_EQ(CheckOutward(q), q.r.hullVertexCount);
}

TEST(ConvexHull, TetrahedronIsWoundOutwardsAndHeldByItsCube)
{
    // The regular tetrahedron inscribed in the cube [-1, 1]^3, its corners in every order: the hull construction
    // winds a four-point hull the other way round, and the box must not depend on the labelling.
    const float t[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    // The indices start in ascending order because next_permutation stops after the last ordering;
    // from here the loop covers all 24.
    int perm[4] = {0, 1, 2, 3};
    do {
        std::vector<float> pts;
        for (int i : perm)
            pts.insert(pts.end(), t[i], t[i] + 3);
        Request fast(pts, HULL_WANTHULL | HULL_WANTBOX);
        ASSERT_TRUE(GetConvexHull(&fast.r));
        Request exact(pts, HULL_WANTHULL | HULL_WANTBOX);
        ASSERT_TRUE(GetConvexHullGTE(&exact.r));
        for (const Request* q : {&fast, &exact}) {
            ASSERT_EQ(q->r.hullTriangleCount, 4);
            EXPECT_EQ(CheckOutward(*q), 4);
            // The cube has side 2 and volume 8. The message prints the order of the corners that
            // failed.
            EXPECT_NEAR(q->Volume(), 8.0, 1e-5) << perm[0] << perm[1] << perm[2] << perm[3];
        }
    } while (std::next_permutation(perm, perm + 4));
}

TEST(ConvexHull, TheSameCloudGivesTheSameHullEveryTime)
{
    // Small and large clouds (the large ones go through the drop of inner points), before and after a call of
    // the exact calculator.
    for (int count : {4, 10, 3000, 30000}) {
        std::vector<float> pts = Cloud(count, 21u + static_cast<unsigned>(count), 1, 2, 3);
        auto hullOf = [&pts]() {
            Request q(pts, HULL_WANTHULL);
            GetConvexHull(&q.r);
            // Copies the result before the request releases its buffers, vertices first and then
            // the triangle indices, which floats hold exactly up to 2^24.
            std::vector<float> out(q.r.hullVertices, q.r.hullVertices + 3 * q.r.hullVertexCount);
            out.insert(out.end(), q.r.hullTriangles, q.r.hullTriangles + 3 * q.r.hullTriangleCount);
            return out;
        };
        const std::vector<float> first = hullOf();
        // Compares exactly, without a tolerance, so the order of vertices and triangles must
        // repeat too. The second comparison shows that the exact call in between left nothing
        // behind that changes the answer.
        EXPECT_EQ(hullOf(), first) << count;
        Request exact(pts, HULL_WANTHULL | HULL_WANTBOX);
        GetConvexHullGTE(&exact.r);
        EXPECT_EQ(hullOf(), first) << count;
    }
}
