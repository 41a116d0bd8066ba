/*
 * Runs the two minimum-volume box calculators on the same points and triangles and holds both to
 * the same expectations. Boxes built from known axes must come back unchanged, a flat triangle
 * must be refused, and tetrahedra must get a box no larger than one known or found by search.
 * MinBox_Fast takes doubles and MinBox_Exact floats, so each test derives or writes the same
 * coordinates in both types.
 */
#include "hulls/minbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The twelve outward triangles of a box whose corner i has the sign of axis k in bit k of i.
const int kBoxTriangles[36] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                               2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};

// The box a calculator should find. The rows of axes are unit vectors, and corners holds x, y, z
// for each corner in turn.
struct Turned {
    std::vector<float> corners;
    double axes[3][3];
    double half[3];
    double centre[3];
};

// Turns the box by a about z, then by b about its own first axis. The three rows stay
// perpendicular and of unit length for any angles, and a = b = 0 gives the coordinate axes.
Turned TurnedBox(double a, double b, double hx, double hy, double hz)
{
    Turned t = {{},
                {{std::cos(a), std::sin(a), 0},
                 {-std::sin(a) * std::cos(b), std::cos(a) * std::cos(b), std::sin(b)},
                 {std::sin(a) * std::sin(b), -std::cos(a) * std::sin(b), std::cos(b)}},
                {hx, hy, hz},
                {-2, 5, 1}};
    // Bit k of i picks the side along axis k, the numbering kBoxTriangles relies on: corner 5
    // (binary 101) is plus on axes 0 and 2 and minus on axis 1.
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 3; j++) {
            double c = t.centre[j];
            for (int k = 0; k < 3; k++)
                c += ((i >> k) & 1 ? 1 : -1) * t.half[k] * t.axes[k][j];
            t.corners.push_back(static_cast<float>(c));
        }
    return t;
}

// A calculator may return the axes in any order, so each one is paired with the expected axis of
// nearest half extent. With 3, 1, 0.25 expected, a returned 1 pairs with index 1. This needs
// expected half extents that differ clearly, as they do in every box the test below builds.
void ExpectSameBox(const MINBOX& box, const Turned& t)
{
    for (int k = 0; k < 3; k++) {
        int match = 0;
        for (int m = 1; m < 3; m++)
            if (std::fabs(box.halfExtent[k] - t.half[m]) < std::fabs(box.halfExtent[k] - t.half[match]))
                match = m;
        EXPECT_NEAR(box.halfExtent[k], t.half[match], 1e-5);
        double dot = 0;
        for (int j = 0; j < 3; j++)
            dot += box.axis[k][j] * t.axes[match][j];
        // An axis and its opposite describe the same box, so only the size of the dot product
        // counts.
        EXPECT_NEAR(std::fabs(dot), 1.0, 1e-6);
        EXPECT_NEAR(box.centre[k], t.centre[k], 1e-5);
    }
}

}  // namespace

TEST(MinBox, BoxOfATurnedBoxIsThatBox)
{
    for (const Turned& t : {TurnedBox(0.3, 0.9, 3, 1, 0.25), TurnedBox(1.2, -0.4, 1, 1.5, 2), TurnedBox(0, 0, 1, 2, 3)}) {
        // Widened from the rounded floats, not from the original doubles, so both calculators see
        // identical points.
        std::vector<double> xyz(t.corners.begin(), t.corners.end());
        MINBOX fast, exact;
        ASSERT_EQ(MinBox_Fast(xyz.data(), 8, kBoxTriangles, 12, &fast), 1);
        ExpectSameBox(fast, t);
        ASSERT_EQ(MinBox_Exact(t.corners.data(), 8, kBoxTriangles, 12, 8, &exact), 1);
        ExpectSameBox(exact, t);
    }
}

TEST(MinBox, NoSolidIsReported)
{
    const float flat[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // One triangle in both windings: a closed surface that encloses no volume.
    const int both[] = {0, 1, 2, 0, 2, 1};
    const double flatD[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    MINBOX box;
    EXPECT_EQ(MinBox_Fast(flatD, 3, both, 2, &box), 0);
    EXPECT_LE(box.halfExtent[0], 0.0);
    EXPECT_EQ(MinBox_Exact(flat, 3, both, 2, 8, &box), 0);
    EXPECT_EQ(MinBox_Exact(flat, 3, nullptr, 0, 8, &box), 0);
    // The exact calculator must leave exact zeros, while the fast one above need only leave a
    // first half extent that is not positive.
    for (double h : box.halfExtent)
        EXPECT_EQ(h, 0.0);
}

TEST(MinBox, RegularTetrahedronNeedsTheEdgeSearch)
{
    // No box resting on a face does better than 16; the cube the tetrahedron is inscribed in, whose faces each
    // hold one of its edges, has volume 8.
    const float v[] = {1, 1, 1, 1, -1, -1, -1, 1, -1, -1, -1, 1};
    const double vd[] = {1, 1, 1, 1, -1, -1, -1, 1, -1, -1, -1, 1};
    const int tri[] = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    MINBOX fast, exact;
    ASSERT_EQ(MinBox_Fast(vd, 4, tri, 4, &fast), 1);
    ASSERT_EQ(MinBox_Exact(v, 4, tri, 4, 8, &exact), 1);
    for (const MINBOX& box : {fast, exact}) {
        // Half extents are half the sides, hence the factor 8: the cube from -1 to 1 gives 8 * 1 *
        // 1 * 1 = 8.
        EXPECT_NEAR(8 * box.halfExtent[0] * box.halfExtent[1] * box.halfExtent[2], 8.0, 1e-6);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(box.centre[k], 0.0, 1e-6);
    }
}

namespace {

// The least volume a local search over rotations finds for the box of the points: random restarts, each
// improved by random steps of a shrinking size.
double LocalSearchVolume(const std::vector<double>& pts, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> g(0.0, 1.0);
    // Volume of the tightest box whose axes are the rows of the rotation given by quaternion q0.
    // Dividing by the length first lets the search add steps freely without keeping q0 at unit
    // length.
    auto volumeAt = [&pts](const double q0[4]) {
        double l = std::sqrt(q0[0] * q0[0] + q0[1] * q0[1] + q0[2] * q0[2] + q0[3] * q0[3]);
        double w = q0[0] / l, x = q0[1] / l, y = q0[2] / l, z = q0[3] / l;
        const double m[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                                {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                                {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
        double volume = 1;
        for (const auto& row : m) {
            // The spread of the points projected on one axis is the box's side along it. Starting
            // from the infinities makes the first point set both ends.
            double lo = INFINITY, hi = -INFINITY;
            for (size_t p = 0; p < pts.size(); p += 3) {
                double d = row[0] * pts[p] + row[1] * pts[p + 1] + row[2] * pts[p + 2];
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
            volume *= hi - lo;
        }
        return volume;
    };
    double best = INFINITY;
    for (int start = 0; start < 60; start++) {
        double q[4] = {g(rng), g(rng), g(rng), g(rng)};
        double current = volumeAt(q), step = 0.3;
        for (int k = 0; k < 600; k++) {
            double r[4] = {q[0] + step * g(rng), q[1] + step * g(rng), q[2] + step * g(rng), q[3] + step * g(rng)};
            double v = volumeAt(r);
            // Only improvements are kept, so current never rises and is the volume of a real box
            // around the points. The true minimum can therefore not exceed the result.
            if (v < current) {
                current = v;
                std::copy(r, r + 4, q);
            } else {
                // Only a failed step shrinks the next one. Even if all 600 fail, the step ends
                // near 0.3 * 0.993^600, about 0.004, so the search refines but does not stall at
                // zero.
                step *= 0.993;
            }
        }
        best = std::min(best, current);
    }
    return best;
}

}  // namespace

TEST(MinBox, RandomTetrahedraAreNeverBoxedWorseThanALocalSearch)
{
    // Fixed seeds here and in the search make every run test the same tetrahedra.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int it = 0; it < 40; it++) {
        std::vector<float> v(12);
        for (float& x : v)
            x = u(rng);
        std::vector<double> vd(v.begin(), v.end());
        int outward[12] = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
        double a[3], b[3], c[3];
        for (int k = 0; k < 3; k++)
            a[k] = vd[3 + k] - vd[k], b[k] = vd[6 + k] - vd[k], c[k] = vd[9 + k] - vd[k];
        // The index table winds outwards when a . (b x c) is negative, as for the regular
        // tetrahedron above, where it is -16. A positive value means the mirrored arrangement, so
        // two indices of each triangle are swapped.
        if (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                a[2] * (b[0] * c[1] - b[1] * c[0]) > 0)
            for (int f = 0; f < 4; f++)
                std::swap(outward[3 * f + 1], outward[3 * f + 2]);
        int inward[12];
        for (int f = 0; f < 4; f++)
            inward[3 * f] = outward[3 * f], inward[3 * f + 1] = outward[3 * f + 2], inward[3 * f + 2] = outward[3 * f + 1];
        // Computed once for both windings, since the search looks at the points alone.
        const double local = LocalSearchVolume(vd, 100u + static_cast<unsigned>(it));
        for (const int* tri : {outward, inward}) {
            MINBOX fast, exact;
            ASSERT_EQ(MinBox_Fast(vd.data(), 4, tri, 4, &fast), 1);
            ASSERT_EQ(MinBox_Exact(v.data(), 4, tri, 4, 8, &exact), 1);
            // One-sided: a calculator may beat the search, but may exceed it by no more than one
            // part in ten thousand.
            for (const MINBOX& box : {fast, exact})
                EXPECT_LE(8 * box.halfExtent[0] * box.halfExtent[1] * box.halfExtent[2], local * (1 + 1e-4))
                    << "tetrahedron " << it << (tri == inward ? " wound inwards" : "");
        }
    }
}
