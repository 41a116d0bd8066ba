/*
 * Checks the plane fit against answers that are known by construction or worked out separately in
 * double precision. A plane is four floats, a unit normal and an offset, with normal · point +
 * offset = 0 for points on it. The sign of the normal is free, so the tests compare absolute
 * values or multiply the offset by the normal's sign. Strides are given in bytes, 12 for packed
 * points and 4 for packed weights. The last test goes one level down, to the eigenvalue solver
 * itself.
 */
#include "hulls/bestfit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Smallest-eigenvalue eigenvector of a symmetric matrix, by cyclic Jacobi rotations in double precision.
void SmallestEigenvector(double a[3][3], double out[3])
{
    // The columns of v gather the product of the rotations and end up as the eigenvectors, while a
    // is overwritten and tends to a diagonal matrix of eigenvalues.
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int sweep = 0; sweep < 50; sweep++) {
        for (int p = 0; p < 3; p++) {
            for (int q = p + 1; q < 3; q++) {
                // An entry that is already zero needs no rotation, and dividing by it below would
                // fail.
                if (std::fabs(a[p][q]) < 1e-300)
                    continue;
                // Picks the smaller of the two angles that bring a[p][q] to zero. With diagonal
                // entries 2 and 2 and a[p][q] = 1, theta is 0, t is 1 and c = s = 0.707, which
                // leaves 1 and 3 on the diagonal.
                double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
                double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
                double c = 1 / std::sqrt(t * t + 1), s = t * c;
                for (int k = 0; k < 3; k++) {
                    double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                // The columns were turned first and the rows follow, so the pair of loops applies
                // the rotation on both sides and a stays symmetric with the same eigenvalues.
                for (int k = 0; k < 3; k++) {
                    double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; k++) {
                    double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    int smallest = 0;
    for (int i = 1; i < 3; i++)
        if (a[i][i] < a[smallest][smallest])
            smallest = i;
    for (int k = 0; k < 3; k++)
        out[k] = v[k][smallest];
}

float Length(const float* n) { return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]); }

}  // namespace

TEST(BestFitPlane, PointsOnAHorizontalPlane)
{
    const float pts[] = {0, 0, 5, 3, 0, 5, 3, 2, 5, 0, 2, 5};
    float plane[4];
    EXPECT_EQ(getBestFitPlane(4, pts, 12, nullptr, 0, plane), 0);
    EXPECT_NEAR(plane[0], 0.0f, 1e-6f);
    EXPECT_NEAR(plane[1], 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(plane[2]), 1.0f, 1e-6f);
    // The points have z = 5, so the offset is -5 times the normal's z, whichever way the normal
    // points.
    EXPECT_NEAR(plane[3], -5.0f * plane[2], 1e-5f);
}

TEST(BestFitPlane, NoisyCloudsMatchTheSmallestEigenvector)
{
    std::mt19937 rng(7);
    std::normal_distribution<float> spread(0.0f, 1.0f);
    struct Case {
        float sx, sy, sz, noise;
        bool weighted;
    } cases[] = {{4, 2, 0, 0.05f, false}, {1, 5, 0, 0.2f, true}, {3, 3, 0, 0.01f, false}, {6, 1, 0, 0.3f, true}};
    for (const Case& c : cases) {
        // A tilted, shifted slab: spread along two in-plane directions, thin across.
        std::vector<float> pts, weights;
        for (int i = 0; i < 200; i++) {
            // The three spreads go along (0.6, 0, -0.8), (0, 1, 0) and (0.8, 0, 0.6), which are
            // orthonormal; the last is the thin one and so the expected normal.
            float u = c.sx * spread(rng), v = c.sy * spread(rng), w = c.noise * spread(rng);
            pts.push_back(10 + 0.6f * u + 0.8f * w);
            pts.push_back(-3 + v);
            pts.push_back(2 + -0.8f * u + 0.6f * w);
            pts.push_back(0.0f);    // a fourth float per point, to exercise the stride
            weights.push_back(0.5f + (i % 5) * 0.25f);
        }
        const float* w = c.weighted ? weights.data() : nullptr;
        float plane[4];
        getBestFitPlane(200, pts.data(), 16, w, 4, plane);

        double sum = 0, cx = 0, cy = 0, cz = 0;
        for (int i = 0; i < 200; i++) {
            double wi = w ? w[i] : 1.0;
            sum += wi;
            cx += wi * pts[4 * i];
            cy += wi * pts[4 * i + 1];
            cz += wi * pts[4 * i + 2];
        }
        cx /= sum; cy /= sum; cz /= sum;
        double m[3][3] = {};
        for (int i = 0; i < 200; i++) {
            double wi = w ? w[i] : 1.0;
            // The weight multiplies the difference itself, so it enters the products below
            // squared, while the centroid above takes it once. The reference has to keep this
            // weighting to be comparable with the fit; dividing by the sum merely scales the
            // matrix and leaves its eigenvectors alone.
            double d[3] = {wi * (pts[4 * i] - cx), wi * (pts[4 * i + 1] - cy), wi * (pts[4 * i + 2] - cz)};
            for (int r = 0; r < 3; r++)
                for (int k = 0; k < 3; k++)
                    m[r][k] += d[r] * d[k] / sum;
        }
        double n[3];
        SmallestEigenvector(m, n);
        double dot = plane[0] * n[0] + plane[1] * n[1] + plane[2] * n[2];
        EXPECT_NEAR(Length(plane), 1.0f, 1e-4f);
        // 0.9999 allows an angle of about 0.8 degrees between the two normals, in either
        // direction.
        EXPECT_GT(std::fabs(dot), 0.9999) << "slab " << c.sx << " x " << c.sy;
        EXPECT_NEAR(plane[3], -(plane[0] * cx + plane[1] * cy + plane[2] * cz), 1e-3);
    }
}

TEST(BestFitPlane, WeightsOfZeroIgnorePointsAndAZeroStrideSharesOneWeight)
{
    // Three points on z = 1 and one far off it with weight 0.
    const float pts[] = {0, 0, 1, 4, 0, 1, 0, 3, 1, 2, 2, 40};
    const float weights[] = {1, 2, 1, 0};
    float plane[4];
    getBestFitPlane(4, pts, 12, weights, 4, plane);
    EXPECT_NEAR(std::fabs(plane[2]), 1.0f, 1e-5f);
    EXPECT_NEAR(plane[3], -plane[2], 1e-4f);

    const float cloud[] = {0, 0, 0, 3, 0, 1, 0, 2, 0, 3, 2, 1, 1, 1, 0.2f};
    float unweighted[4], shared[4];
    const float one = 3.0f;
    // A stride of 0 makes the five points read the same weight of 3. A common factor scales the
    // whole matrix and not its eigenvectors, so the plane must equal the unweighted one.
    getBestFitPlane(5, cloud, 12, nullptr, 0, unweighted);
    getBestFitPlane(5, cloud, 12, &one, 0, shared);
    float dot = unweighted[0] * shared[0] + unweighted[1] * shared[1] + unweighted[2] * shared[2];
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
    // Here dot is about 1 or -1 and brings the two offsets to the same sign.
    EXPECT_NEAR(unweighted[3] * dot, shared[3], 1e-4f);
}

TEST(BestFitPlane, DiagonalAndCollinearSpreads)
{
    // Spread along the coordinate axes, least along y: the Householder step is skipped.
    const float axes[] = {-3, 0, 0, 3, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, -2, 0, 0, 2};
    float plane[4];
    // The squares add up to 18 along x, 2 along y and 8 along z, and the mixed products are zero,
    // so the normal is the y axis.
    getBestFitPlane(6, axes, 12, nullptr, 0, plane);
    EXPECT_NEAR(std::fabs(plane[1]), 1.0f, 1e-6f);

    const float line[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 5, 5, 5};
    getBestFitPlane(4, line, 12, nullptr, 0, plane);
    EXPECT_NEAR(Length(plane), 1.0f, 1e-5f);
    // Many planes hold this line, so the test asks just for a unit normal at right angles to (1,
    // 1, 1).
    EXPECT_NEAR(plane[0] + plane[1] + plane[2], 0.0f, 1e-5f);
}

TEST(BestFitPlane, NothingToFitGivesADefaultPlane)
{
    // Starting from NaN shows whether the call writes the plane even when it answers -1.
    float plane[4] = {NAN, NAN, NAN, NAN};
    EXPECT_EQ(getBestFitPlane(0, nullptr, 12, nullptr, 0, plane), -1);
    EXPECT_EQ(plane[2], 1.0f);
    const float pts[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float zero[] = {0, 0, 0};
    std::fill(plane, plane + 4, NAN);
    EXPECT_EQ(getBestFitPlane(3, pts, 12, zero, 4, plane), -1);
    for (float v : plane)
        EXPECT_FALSE(std::isnan(v));
}

TEST(BestFitEigen, SortsDecreasinglyIntoARotation)
{
    BestFit::Eigen es;
    const float m[3][3] = {{2, 1, 0.5f}, {1, 3, 0.2f}, {0.5f, 0.2f, 1}};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            es.element[r][c] = m[r][c];
    es.DecrSortEigenStuff();
    EXPECT_GE(es.diag[0], es.diag[1]);
    EXPECT_GE(es.diag[1], es.diag[2]);
    // The off-diagonal entries left over must have vanished, or diag would not hold the
    // eigenvalues.
    for (float s : es.subd)
        EXPECT_LT(std::fabs(s), 1e-6f * es.diag[0]) << "negligible beside the eigenvalues";
    // Columns are eigenvectors of m, and the matrix of columns has determinant +1.
    for (int c = 0; c < 3; c++)
        for (int r = 0; r < 3; r++) {
            float mv = 0;
            for (int k = 0; k < 3; k++)
                mv += m[r][k] * es.element[k][c];
            EXPECT_NEAR(mv, es.diag[c] * es.element[r][c], 1e-5f);
        }
    const auto& e = es.element;
    // A determinant of -1 would mean a reflection, with the three axes forming a left-handed set.
    float det = e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
    EXPECT_NEAR(det, 1.0f, 1e-5f);
}
