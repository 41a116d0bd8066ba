// The planar tests of point lists on a table of shapes, against answers worked out by hand, and the segment test
// on its touching and collinear cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modelling/polytests.h"

namespace {

std::vector<NODE> Points(std::initializer_list<std::pair<float, float>> xy) {
    std::vector<NODE> p;
    for (const auto& [x, y] : xy) {
        NODE n{};
        n.x = x, n.y = y, n.z = 0;
        p.push_back(n);
    }
    return p;
}

struct Shape {
    const char* name;
    std::vector<NODE> points;
    bool clockwise, convex, selfCrossing;
    float twiceArea;
};

TEST(PolygonTests, ATableOfShapes) {
    const Shape shapes[] = {
        {"square clockwise", Points({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), true, false, false, -2},
        {"square counter-clockwise", Points({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), false, true, false, 2},
        {"triangle clockwise", Points({{0, 0}, {0, 2}, {2, 0}}), true, true, false, -4},
        {"concave arrow", Points({{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}), false, false, false, 20},
        {"bow tie", Points({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), false, false, true, 0},
        {"point on the side", Points({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}), false, true, false, 8},
        {"convex pentagon", Points({{0, 0}, {2, 0}, {3, 2}, {1, 3}, {-1, 2}}), false, true, false, 16},
        {"star of five", Points({{0, 3}, {2, -3}, {-3, 1}, {3, 1}, {-2, -3}}), true, false, true, 0},
        {"hexagon folded back on a side", Points({{0, 0}, {3, 0}, {3, 2}, {1, 2}, {1, -1}, {0, -1}}), false, false, true,
         0},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const int n = int(s.points.size());
        float twice = 99;
        EXPECT_EQ(Polygon_IsClockWise(s.points.data(), n, &twice), s.clockwise);
        if (!s.selfCrossing) { EXPECT_FLOAT_EQ(twice, s.twiceArea); }
        EXPECT_EQ(Polygon_IsConvex(s.points.data(), n), s.convex);
        EXPECT_EQ(Polygon_IsSelfCrossing(s.points.data(), n), s.selfCrossing);
    }
}

TEST(PolygonTests, SegmentsMeetWhenTheyTouchOrOverlap) {
    struct Case {
        std::vector<NODE> p;
        bool meet;
    } cases[] = {
        {Points({{0, 0}, {2, 2}, {0, 2}, {2, 0}}), true},   // crossing
        {Points({{0, 0}, {1, 0}, {0, 0}, {0, 1}}), true},   // the second starts at the first's first point
        {Points({{0, 0}, {2, 0}, {1, 0}, {3, 0}}), true},   // collinear, overlapping
        {Points({{0, 0}, {1, 0}, {2, 0}, {3, 0}}), false},  // collinear, apart
        {Points({{0, 0}, {1, 0}, {1, 0}, {1, 1}}), false},  // touching at the first's second point
        {Points({{0, 0}, {1, 1}, {2, 0}, {3, 1}}), false},  // side by side
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineIntersects(&c.p[0], &c.p[1], &c.p[2], &c.p[3]), c.meet)
            << c.p[0].x << "," << c.p[0].y << "-" << c.p[1].x << "," << c.p[1].y << " / " << c.p[2].x << ","
            << c.p[2].y << "-" << c.p[3].x << "," << c.p[3].y;
}

TEST(PolygonTests, TheNormalIsTheUnitVectorOfTheTurn) {
    std::vector<NODE> tri = Points({{0, 0}, {1, 0}, {0, 1}});
    float x, y, z;
    Polygon_GetNormale(3, tri.data(), &x, &y, &z);
    EXPECT_FLOAT_EQ(z, 1);
    // A square standing in the XZ plane, listed so that it turns about -y; Newell's sum for more than three.
    std::vector<NODE> wall(4);
    const float xz[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    for (int i = 0; i < 4; ++i) wall[i] = NODE{}, wall[i].x = xz[i][0], wall[i].z = xz[i][1];
    Polygon_GetNormale(4, wall.data(), &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, -1);
    EXPECT_FLOAT_EQ(z, 0);
    // Collinear points have no normal.
    std::vector<NODE> line = Points({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    Polygon_GetNormale(4, line.data(), &x, &y, &z);
    EXPECT_FALSE(std::isfinite(x));
}

}  // namespace
