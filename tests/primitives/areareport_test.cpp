// The area reports of a loop of selected nodes and of the selected facets, in metric and imperial display, and the
// screen outline of a loop that the reports and the surface dimensions share.
#include "../drawtools/fixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "model/facet.h"
#include "model/vector.h"
#include "modelling/areareport.h"
#include "modelling/polygon.h"
#include "platform/system.h"
#include "shell/cmdselops.h"
#include "shell/command.h"
#include "shell/metrics.h"
#include "windowing/strings.h"

namespace {

class AreaReports : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        Command_InstallSelectionOperationHandlers();
        bMetricDisplay = 1;
        iNbDecimales = 2;
        std::snprintf(szWorldUnit[kUnitMetre], sizeof szWorldUnit[0], "m");
        iWorldUnitCode = kUnitMetre;
        flCurrentModelUnitToCm = 100;
    }
    void TearDown() override {
        bMetricDisplay = 1;
        bFootInchType = 0;
        ToolFixture::TearDown();
    }
    // A square of the side in the XY plane, its corners selected in order.
    static std::vector<int32_t> square(float side) {
        std::vector<int32_t> loop;
        const float corners[4][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
        for (const auto& c : corners) {
            Node_AddLone(pLayerCur, c[0], c[1], 0, 0);
            loop.push_back(pLayerCur->iNbNode - 1);
            Selection_AddNode(pLayerCur, pLayerCur->iNbNode - 1, 0, 0, 1);
        }
        Project();
        return loop;
    }
    static std::string unit() { return szWorldUnit[iWorldUnitCode]; }
};

TEST_F(AreaReports, TheLoopReportGivesPerimeterAreaTheSidesThatAreVectorsAndTheSelectedVectors) {
    const std::vector<int32_t> loop = square(2);
    // Two sides are vectors; a third vector, between two selected nodes, is no side of the loop.
    Vector_Add(pLayerCur, loop[0], loop[1], 0, nullptr, 0, 0);
    Vector_Add(pLayerCur, loop[2], loop[1], 0, nullptr, 0, 0);
    Vector_Add(pLayerCur, loop[0], loop[2], 0, nullptr, 0, 0);
    ASSERT_EQ(Command_OnCommand(nullptr, 480, 0, 0), 0);
    const std::string& text = AreaReport_Last();
    const std::string u = unit();
    EXPECT_NE(text.find(std::string(LS(181)) + " " + FloatToString(8, 1, 2) + " " + u), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(LS(182)) + " " + FloatToString(4, 1, 2) + " " + u + "2\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find(std::string(LS(668)) + " = " + FloatToString(4, 1, 2) + " " + u), std::string::npos) << text;
    const std::string diagonal = FloatToString(4 + std::sqrt(8.0f), 1, 2);
    EXPECT_NE(text.find(std::string(LS(664)) + " = " + diagonal + " " + u), std::string::npos) << text;
    EXPECT_EQ(plat::ClipboardGetText().value_or(""), text);
}

TEST_F(AreaReports, TheFacetReportSumsTheSelectedFacetsInTheDisplayUnit) {
    struct Case {
        uint8_t metric, feet;
        const char* figure;
        const char* suffix;
    };
    const Case cases[] = {{1, 0, "2.00", nullptr}, {0, 1, "21.53", "'"}, {0, 0, "3100", "\""}};
    for (const Case& c : cases) {
        Reset();
        Node_AddLone(pLayerCur, 0, 0, 0, 0), Node_AddLone(pLayerCur, 1, 0, 0, 0);
        Node_AddLone(pLayerCur, 1, 1, 0, 0), Node_AddLone(pLayerCur, 0, 1, 0, 0);
        Node_AddLone(pLayerCur, 0, 0, 1, 0), Node_AddLone(pLayerCur, 1, 0, 1, 0);
        Node_AddLone(pLayerCur, 1, 1, 1, 0);
        // A unit square and two triangles of half a square unit each.
        Facet_Add(pLayerCur, 0, 0, 4, 0, 1, 2, 3, nullptr, 0, 0);
        Facet_Add(pLayerCur, 0, 0, 3, 4, 5, 6, 0, nullptr, 0, 0);
        Facet_Add(pLayerCur, 0, 0, 3, 4, 6, 5, 0, nullptr, 0, 0);
        for (int n = 0; n < pLayerCur->iNbNode; ++n) Selection_AddNode(pLayerCur, n, 0, 0, 1);
        bMetricDisplay = c.metric, bFootInchType = c.feet;
        ASSERT_EQ(Command_OnCommand(nullptr, 481, 0, 0), 0);
        const std::string suffix = c.suffix ? c.suffix : unit();
        const std::string& text = AreaReport_Last();
        EXPECT_EQ(text.substr(0, text.find(' ')), std::string(LS(183)).substr(0, text.find(' '))) << text;
        EXPECT_NE(text.find(std::string(" : ") + c.figure), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.size() - suffix.size() - 1), suffix + "2") << text;
    }
    // Without the report flag the raw total comes back and nothing is shown.
    Facet_CreateSelectionWithNodeSelection();
    const std::string before = AreaReport_Last();
    EXPECT_FLOAT_EQ(Polygon_SurfaceSelection(0), 2.0f);
    EXPECT_EQ(AreaReport_Last(), before);
}

TEST_F(AreaReports, TheOutlineRepeatsItsFirstPointAndItsBlockNeverShrinks) {
    std::vector<int32_t> loop;
    // Screen positions on a grid of 20 by 20, a little off the whole pixels.
    for (int i = 0; i < 400; ++i) {
        Node_AddLone(pLayerCur, float(i % 20), float(i / 20), 0, 0);
        pLayerCur->pNode[i].xs = 10.4f + 5 * float(i % 20);
        pLayerCur->pNode[i].ys = 300.6f - 5 * float(i / 20);
        loop.push_back(i);
    }
    const uint8_t* poly = Polygon_SurfaceToPoly(pLayerCur, 400, loop.data());
    EXPECT_EQ(iPolySize, 1614);
    EXPECT_EQ((poly[0] << 8) | poly[1], 1614);
    auto word = [&](int at) { return int(int16_t((poly[at] << 8) | poly[at + 1])); };
    // The last point is the first again; every point is a node's rounded screen position (vertical first).
    const NODE& first = pLayerCur->pNode[0];
    EXPECT_EQ(word(10), int(std::lround(first.ys)));
    EXPECT_EQ(word(12), int(std::lround(first.xs)));
    EXPECT_EQ(word(10 + 4 * 400), word(10));
    EXPECT_EQ(word(12 + 4 * 400), word(12));
    // The bounding box holds the extreme points.
    int top = 1 << 30, left = 1 << 30, bottom = -(1 << 30), right = -(1 << 30);
    for (int i = 0; i < 400; ++i) {
        const NODE& n = pLayerCur->pNode[i];
        top = std::min(top, int(std::lround(n.ys))), bottom = std::max(bottom, int(std::lround(n.ys)));
        left = std::min(left, int(std::lround(n.xs))), right = std::max(right, int(std::lround(n.xs)));
    }
    EXPECT_EQ(word(2), top);
    EXPECT_EQ(word(4), left);
    EXPECT_EQ(word(6), bottom);
    EXPECT_EQ(word(8), right);
    const int32_t ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    poly = Polygon_SurfaceToPoly(pLayerCur, 10, ten);
    EXPECT_EQ(iPolySize, 1614);
    EXPECT_EQ((poly[0] << 8) | poly[1], 54);
    // The region holds the inside of the outline.
    const int32_t square[4] = {0, 19, 399, 380};
    plat::Region* r = Polygon_SurfaceToRegion(pLayerCur, 4, square);
    const NODE &a = pLayerCur->pNode[0], &c = pLayerCur->pNode[399];
    EXPECT_TRUE(plat::PointInRegion(r, int((a.xs + c.xs) / 2), int((a.ys + c.ys) / 2)));
    EXPECT_FALSE(plat::PointInRegion(r, int(std::max(a.xs, c.xs)) + 5, int(std::max(a.ys, c.ys)) + 5));
    plat::DisposeRegion(r);
}

}  // namespace
