#include "hulls/packaging.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A box request along the coordinate axes around (1, 2, 3), with the fast calculator's corners when asked.
struct BoxRequest {
    HULLREQUEST r = {};
    float corners[24] = {};
    BoxRequest(float h1, float h2, float h3, bool fastCorners)
    {
        const float centre[3] = {1, 2, 3}, h[3] = {h1, h2, h3};
        for (int k = 0; k < 3; k++) {
            r.centre[k] = centre[k];
            r.halfExtent[k] = h[k];
            r.axis[k][k] = 1.0f;
        }
        if (fastCorners) {
            r.calculator = HULL_FAST;
            r.cornerCount = 8;
            r.corners = corners;
            for (int i = 0; i < 8; i++) {
                const int bit[3] = {4, 2, 1};
                for (int j = 0; j < 3; j++)
                    corners[3 * i + j] = centre[j] + ((i & bit[j]) ? h[j] : -h[j]);
            }
        } else {
            r.calculator = HULL_EXACT;
        }
    }
};

void ExpectPoint(const double* p, std::array<double, 3> want, const char* what)
{
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(p[k], want[k], 1e-6) << what << " coordinate " << k;
}

}  // namespace

TEST(PackagingFrame, KindFromTheHalfExtents)
{
    struct Case {
        float h[3];
        int kind;
    } cases[] = {
        {{1, 1, 1}, BESTUV_COMPACT},     {{1, 1, 3}, BESTUV_ELONGATED}, {{1, 3, 3}, BESTUV_FLAT},
        {{1, 1.4f, 2.5f}, BESTUV_ELONGATED}, {{1, 1.3f, 2.5f}, BESTUV_COMPACT},
        {{3, 1, 1}, BESTUV_ELONGATED},   {{2.5f, 1.3f, 1}, BESTUV_COMPACT}, {{0, 0, 0}, BESTUV_COMPACT},
    };
    for (const Case& c : cases) {
        BoxRequest q(c.h[0], c.h[1], c.h[2], true);
        BESTUVFRAME frame = {};
        Packaging_ComputeFrame(&q.r, &frame);
        EXPECT_EQ(frame.kind, c.kind) << c.h[0] << ", " << c.h[1] << ", " << c.h[2];
    }
}

TEST(PackagingFrame, PointsOfEachKind)
{
    BESTUVFRAME frame = {};
    // Compact: the longest axis (z) is turned downward with the others, X is the thinnest.
    BoxRequest compact(1, 1, 1, true);
    Packaging_ComputeFrame(&compact.r, &frame);
    ExpectPoint(frame.origin, {1, 2, 3}, "compact origin");
    ExpectPoint(frame.uPoint, {0, 2, 3}, "compact u");
    ExpectPoint(frame.vPoint, {1, 1, 3}, "compact v");

    // Elongated: the origin at the lower end of the longest axis.
    BoxRequest elongated(1, 1, 3, true);
    Packaging_ComputeFrame(&elongated.r, &frame);
    ExpectPoint(frame.origin, {1, 2, 0}, "elongated origin");
    ExpectPoint(frame.uPoint, {0, 2, 0}, "elongated u");
    ExpectPoint(frame.vPoint, {1, 1, 0}, "elongated v");

    // Flat, fast calculator: three corners of the face across the thinnest axis, by their signs.
    BoxRequest flatFast(1, 3, 3, true);
    Packaging_ComputeFrame(&flatFast.r, &frame);
    EXPECT_EQ(frame.kind, BESTUV_FLAT);
    ExpectPoint(frame.origin, {0, -1, 6}, "flat fast origin");
    ExpectPoint(frame.uPoint, {0, 5, 6}, "flat fast u");
    ExpectPoint(frame.vPoint, {0, -1, 0}, "flat fast v");
    BoxRequest flatFastY(3, 1, 3.5f, true);
    Packaging_ComputeFrame(&flatFastY.r, &frame);
    ExpectPoint(frame.origin, {4, 3, 6.5}, "flat fast, thin along y, origin");
    ExpectPoint(frame.uPoint, {4, 3, -0.5}, "flat fast, thin along y, u");
    ExpectPoint(frame.vPoint, {-2, 3, 6.5}, "flat fast, thin along y, v");

    // Flat, exact calculator: from the centre along the turned axes.
    BoxRequest flatExact(1, 3, 3, false);
    Packaging_ComputeFrame(&flatExact.r, &frame);
    ExpectPoint(frame.origin, {0, 2, 3}, "flat exact origin");
    ExpectPoint(frame.uPoint, {0, 2, 0}, "flat exact u");
    ExpectPoint(frame.vPoint, {0, -1, 3}, "flat exact v");
}
