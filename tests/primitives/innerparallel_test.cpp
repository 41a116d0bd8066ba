// The inner parallel of plane polygons in any plane, against corners worked out by hand: its validity when it turns
// over, the input's convexity and the inner area.
#include "../drawtools/fixture.h"

#include <vector>

#include "modelling/innerparallel.h"

namespace {

// Builds a polygon as loose nodes in the current layer, hands their indices to
// Vector_InnerParallel and compares the corners, validity, convexity and area that come back with
// figures worked out by hand. The helper's index list carries the order of the points, so the
// result for corner k belongs to input point k. Each case starts from a Reset, and a second call
// at the end leaves the check and the optional results out.
class InnerParallel : public ToolFixture {
protected:
    // The polygon's nodes in the current layer, in order; their indices.
    static std::vector<int32_t> polygon(const std::vector<XYZ>& points) {
        std::vector<int32_t> list;
        for (const XYZ& p : points) {
            Node_AddLone(pLayerCur, p.x, p.y, p.z, 0);
            // Reading the count after the add gives the index of the node just appended, so the
            // list stays right even when the layer already holds nodes.
            list.push_back(pLayerCur->iNbNode - 1);
        }
        return list;
    }
};

TEST_F(InnerParallel, ATableOfPolygonsGivesItsCornersValidityConvexityAndArea) {
    struct Case {
        const char* name;
        std::vector<XYZ> points;
        float distance;
        // May be empty: the corner loop runs over this list, so the triangles are judged on
        // validity and convexity alone.
        std::vector<XYZ> corners;
        int valid;
        uint8_t convex;
        // A negative figure means that the area is not compared.
        float area;
    };
    // At distance 6 the square of side 10 has a side of 10 - 12 = -2, so its area is 4 and it
    // still counts as valid. The triangle's inscribed circle has a radius of about 2.93, so
    // distance 1 fits and distance 5 turns it over.
    const Case cases[] = {
        {"square", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1, {{1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 9, 0}}, 1, 1,
         64},
        {"square listed clockwise", {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, 1,
         {{1, 1, 0}, {1, 9, 0}, {9, 9, 0}, {9, 1, 0}}, 1, 1, 64},
        {"square in the wall x = 5", {{5, 0, 0}, {5, 10, 0}, {5, 10, 10}, {5, 0, 10}}, 1,
         {{5, 1, 1}, {5, 9, 1}, {5, 9, 9}, {5, 1, 9}}, 1, 1, 64},
        {"square reflected through its centre", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 6,
         {{6, 6, 0}, {4, 6, 0}, {4, 4, 0}, {6, 4, 0}}, 1, 1, 4},
        {"square enlarged", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, -1,
         {{-1, -1, 0}, {11, -1, 0}, {11, 11, 0}, {-1, 11, 0}}, 1, 1, 144},
        {"triangle", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, 1, {}, 1, 1, -1},
        {"triangle turned over", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, 5, {}, 0, 1, -1},
        {"three points in line", {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1,
         {{1, 1, 0}, {5, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 9, 0}}, 1, 1, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        const std::vector<int32_t> list = polygon(c.points);
        std::vector<NODE> out(c.points.size());
        // Neither 0 nor 1, so the comparison below also fails if the call leaves the flag
        // unwritten.
        uint8_t convex = 9;
        float area = -1;
        EXPECT_EQ(Vector_InnerParallel(pLayerCur, list.data(), int(list.size()), c.distance, out.data(), 1, &convex,
                                       &area),
                  c.valid);
        EXPECT_EQ(convex, c.convex);
        if (c.area >= 0) { EXPECT_NEAR(area, c.area, 1e-3); }
        for (size_t k = 0; k < c.corners.size(); ++k) {
            EXPECT_NEAR(out[k].x, c.corners[k].x, 1e-4) << "corner " << k;
            EXPECT_NEAR(out[k].y, c.corners[k].y, 1e-4) << "corner " << k;
            EXPECT_NEAR(out[k].z, c.corners[k].z, 1e-4) << "corner " << k;
        }
    }
    // Without the check the answer is 1 even when the inner polygon turns over.
    Reset();
    const std::vector<int32_t> list = polygon({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    NODE out[3];
    EXPECT_EQ(Vector_InnerParallel(pLayerCur, list.data(), 3, 5, out, 0, nullptr, nullptr), 1);
}

}  // namespace
