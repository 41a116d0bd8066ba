// Screen coordinates of far nodes (a document may hold coordinates of 1e25 and more): every conversion to a
// window integer is held to the integer's range instead of overflowing.
#include "fixture.h"
#include "../view/fixture.h"

#include <climits>
#include <cmath>
#include <limits>

#include "model/facet.h"
#include "model/facetsearch.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "view/extrema.h"

class ScreenCoordTest : public ModelTest {};

TEST(ClampToInt, Table)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct {
        double v;
        int i;
        int16_t s;
    } cases[] = {
        {0.0, 0, 0},           {12.9, 12, 12},         {-12.9, -12, -12},      {1e25, INT_MAX, INT16_MAX},
        {-1e25, INT_MIN, INT16_MIN}, {inf, INT_MAX, INT16_MAX}, {-inf, INT_MIN, INT16_MIN}, {nan, 0, 0},
        {40000.0, 40000, INT16_MAX}, {-40000.0, -40000, INT16_MIN}, {2147483647.5, INT_MAX, INT16_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Math_ClampToInt(c.v), c.i) << c.v;
        EXPECT_EQ(Math_ClampToInt16(c.v), c.s) << c.v;
    }
}

TEST_F(ScreenCoordTest, FarNodesGiveTheWidestImageBox)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    const float screen[3][2] = {{1e25f, -1e25f}, {-1e25f, 1e25f}, {10, 20}};
    for (int i = 0; i < 3; ++i) {
        l->pNode[i].xs = screen[i][0];
        l->pNode[i].ys = screen[i][1];
        l->pNode[i].bFlags &= static_cast<uint8_t>(~NODE_NOTDRAWN);
    }
    l->wFlags &= static_cast<uint16_t>(~LAYER_VIEWCONEMASK);
    Model_CalculLayerImageExtrema(l);
    EXPECT_EQ(l->screenBox[0], INT_MIN);
    EXPECT_EQ(l->screenBox[1], INT_MAX);
    EXPECT_EQ(l->screenBox[2], INT_MIN);
    EXPECT_EQ(l->screenBox[3], INT_MAX);
    MODELRECT r{};
    ASSERT_EQ(Model_GetGroupImageExtrema(&r), 1);
    EXPECT_EQ(r.left, INT16_MIN);
    EXPECT_EQ(r.right, INT16_MAX);
    EXPECT_EQ(r.top, INT16_MIN);
    EXPECT_EQ(r.bottom, INT16_MAX);
}

TEST_F(ScreenCoordTest, FarRayKeepsItsDirection)
{
    // A ray from a node far off the window through one inside it: 10^5 times their distance passes the int
    // range, yet the clipped ray still runs along (2, 1).
    NODE far{}, near{};
    far.xs = -30000;
    far.ys = -15000;
    near.xs = 10;
    near.ys = 5;
    const MODELRECT window{0, 0, 1000, 1000};
    int x1, y1, x2, y2;
    ASSERT_EQ(Vector_CalculRay(&far, &near, &x1, &y1, &x2, &y2, 0, &window), 1);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 5);
    EXPECT_EQ(x2, 1000);
    EXPECT_NEAR(y2, 5 + (1000 - 10) / 2.0, 1.0);
}

class FarDocumentTest : public ViewTest {};

TEST_F(FarDocumentTest, FarNodesProjectAndBoxInEveryView)
{
    // Coordinates a document may hold: far beyond any window once projected at 40 pixels a unit.
    LAYER* l = LayerWithNodes(0, {{1e25f, 1e25f, 1e25f}, {-1e25f, 3e38f, -3e38f}, {0, 0, 0}, {1, 1, 1}});
    ASSERT_EQ(Facet_Add(l, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0), 1);
    for (int view : {1, 2, 3, 4, 5}) {
        iLastShow = view;
        Model_InitXYZ();
        Project();
        Model_CalculLayerImageExtrema(l);
        if (l->screenBox[0] != INT_MAX) {
            EXPECT_LE(l->screenBox[0], l->screenBox[1]) << view;
            EXPECT_LE(l->screenBox[2], l->screenBox[3]) << view;
        }
        MODELRECT r{};
        Model_CalculGroupImageExtrema(&r, &rectDrawWin);
        EXPECT_LE(r.left, r.right) << view;
        int slot, facet;
        Facet_Search(400, 300, &slot, &facet);
    }
}
