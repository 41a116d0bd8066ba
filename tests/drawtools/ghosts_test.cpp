// The ghost figures of the drawing tools drawn into an image with known picked nodes and mouse: each must ink the
// points of its figure and leave the others clear; degenerate axes end the whole ghost draw.
#include "fixture.h"

#include <cmath>
#include <vector>

#include "drawing/ghost.h"
#include "interactive/thickpoly.h"
#include "modelling/doubler.h"

namespace {

struct W {
    float x, y;
};

class GhostTest : public ToolFixture {
protected:
    plat::PixelMap* map = nullptr;
    plat::Context* c = nullptr;
    void SetUp() override {
        ToolFixture::SetUp();
        Project();
        map = plat::NewPixelMap(800, 600, true);
        c = plat::BeginContext(map);
        plat::SetStrokeColour(c, plat::Colour{0, 0, 0, 1});
        plat::SetLineWidth(c, 1);
    }
    void TearDown() override {
        plat::EndContext(c);
        plat::DisposePixelMap(map);
        Interactive_ResetPickedNodes();
        ToolFixture::TearDown();
    }
    // Draws the figure of one mode with the picks (oldest first) and the mouse; its answer.
    int Draw(GHOSTMODE mode, const std::vector<W>& picks, W mouse) {
        Interactive_ResetPickedNodes();
        for (const W& p : picks) {
            const CLICKNODE k = At(p.x, p.y, 0);
            Interactive_AddInNode(&k);
        }
        const CLICKNODE m = At(mouse.x, mouse.y, 0);
        i64nGhostMode = mode;
        plat::ClearRect(c, plat::RectF{0, 0, 800, 600});
        plat::BeginPath(c);
        const GHOSTFIGURE figure = Ghost_GetFigure(mode);
        if (!figure) return -1;
        const int r = figure(c, &m);
        plat::StrokePath(c);
        return r;
    }
    // Ink within two pixels of the screen point of a model point.
    bool Inked(W p) {
        const CLICKNODE k = At(p.x, p.y, 0);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (plat::GetPixel(map, int(k.xs) + dx, int(k.ys) + dy) >> 24) return true;
        return false;
    }
};

TEST_F(GhostTest, FiguresInkTheirShapeAndNothingElse) {
    const float s = std::sqrt(2.0f);
    iDDPolyStep = 36;
    iArcPolyStep = 36;
    flDoubler_Epai1 = 1;
    bDoubler_2Epai = 0;
    THICKPOLY_Init(&ThickPoly);
    ThickPoly.flWidthStart = ThickPoly.flWidthEnd = 2;
    struct Case {
        const char* name;
        GHOSTMODE mode;
        std::vector<W> picks;
        W mouse;
        std::vector<W> inked, clear;
    } cases[] = {
        {"rectangle", GM_RECTANGLE, {{0, 0}}, {2, 1}, {{1, 0}, {2, 0.5f}, {1, 1}, {0, 0.5f}}, {{1, 0.5f}}},
        {"rectangle across the plane", GM_RECTANGLEPERP2POINTS, {{0, 0}}, {2, 1}, {{1, 0.5f}}, {{2, 0}}},
        {"parallel", GM_PARALLEL_VECTOR, {{0, 0}, {2, 0}}, {0, 1}, {{1, 1}, {2, 1}}, {{1, 0}}},
        {"perpendicular", GM_PERPENDICULAIRE_VECTOR, {{0, 0}, {4, 0}}, {1, 2}, {{1, 1}, {1, 0}}, {{3, 1}}},
        {"rectangle by three points", GM_RECTANGLE_BY_3_PTS, {{0, 0}, {2, 0}, {2, 0}}, {2, 1},
         {{1, 0}, {2, 0.5f}, {1, 1}, {0, 0.5f}}, {{1, 0.5f}}},
        {"opening by one point", GM_OPENVECTOR1, {{0, 0}, {4, 0}, {4, 0}}, {1, 0}, {{2.5f, 0}, {0.5f, 0}}, {{2, 1}}},
        {"shortening by one point", GM_TRUNCVECTOR1, {{0, 0}, {4, 0}, {4, 0}}, {1, 0}, {{2, 0}}, {{0.5f, 0}}},
        {"circle by centre", GM_CIRCLE_CENTER_RADIUS, {{0, 0}}, {2, 0}, {{0, 2}, {-2, 0}, {0, -2}}, {{0, 0}}},
        {"circle by diameter", GM_CIRCLE_DIAMETER, {{0, 0}}, {4, 0}, {{2, 2}, {2, -2}}, {{2, 0}}},
        {"circle through three points", GM_CIRCLE_BY_3_PTS, {{2, 0}, {0, 2}}, {-2, 0}, {{0, -2}, {0, 0}}, {{1, 0}}},
        {"arc through three points", GM_ARC_BY_3_PTS, {{2, 0}, {0, 2}}, {-2, 0}, {{0, 2}}, {{0, -2}}},
        {"arc by centre", GM_ARC_BY_CENTER, {{0, 0}, {2, 0}}, {0, 5}, {{s, s}}, {{-s, -s}}},
        {"wall", GM_WALL, {{0, 0}}, {4, 0}, {{2, -1}, {2, 0}}, {{2, 1}}},
        // The pick has no half widths yet: the band widens from the axis to the end width at the mouse.
        {"thick polyline", GM_THICKPOLY, {{0, 0}}, {4, 0}, {{3.9f, -0.975f}, {3.9f, 0.975f}, {2, 0.5f}, {2, -0.5f}}, {{2, 1.5f}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(Draw(k.mode, k.picks, k.mouse), 1);
        for (const W& p : k.inked) EXPECT_TRUE(Inked(p)) << p.x << ", " << p.y;
        for (const W& p : k.clear) EXPECT_FALSE(Inked(p)) << p.x << ", " << p.y;
    }
    THICKPOLY_Init(&ThickPoly);
}

TEST_F(GhostTest, CurvesBeingEnteredAreDrawnAsCurves) {
    // Three picked and selected nodes of the current layer; the mouse at (6, 3).
    Selection_Free(nullptr);
    for (W p : {W{0, 0}, W{2, 3}, W{4, 0}}) {
        Node_AddLone(pLayerCur, p.x, p.y, 0, 0);
        Selection_AddNode(pLayerCur, pLayerCur->iNbNode - 1, 0, 0, 1);
    }
    Project();
    i64nParam = 0;
    i64nParam1 = 1;  // an open curve
    struct Case {
        const char* name;
        GHOSTMODE mode;
        std::vector<W> inked, clear;
    } cases[] = {
        // The last piece, from the middle of the last two nodes through the curve near the last node.
        {"spline", GM_SPLINE, {{4, 0.75f}, {3, 1.5f}}, {{4, 0}, {1, 1.5f}}},
        // The last two nodes and the mouse twice: its middle at (4.75, 1.875), away from its control node.
        {"Bezier", GM_BEZIER, {{4.75f, 1.875f}, {2, 3}}, {{4, 0}}},
        // Through every node and the mouse.
        {"fitted spline", GM_FITTEDSPLINE, {{0, 0}, {2, 3}, {4, 0}, {6, 3}}, {{3, 3}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(Draw(k.mode, {{0, 0}, {2, 3}, {4, 0}}, {6, 3}), 1);
        for (const W& p : k.inked) EXPECT_TRUE(Inked(p)) << p.x << ", " << p.y;
        for (const W& p : k.clear) EXPECT_FALSE(Inked(p)) << p.x << ", " << p.y;
    }
    i64nParam1 = 0;
}

TEST_F(GhostTest, DegenerateAxesEndTheGhostAndMissingPicksDrawNothing) {
    EXPECT_EQ(Draw(GM_PERPENDICULAIRE_VECTOR, {{1, 1}, {1, 1}}, {3, 3}), 0);
    EXPECT_EQ(Draw(GM_CONE_CUSTOM, {{1, 1}, {1, 1}}, {3, 3}), 0);
    // Figures that read further back than there are picks draw nothing and let the ghost go on.
    for (GHOSTMODE mode : {GM_PARALLEL_VECTOR, GM_OPENVECTOR2, GM_CUBE3PTS, GM_ANGLE, GM_CIRCLE_BY_3_PTS}) {
        EXPECT_EQ(Draw(mode, {{1, 1}}, {3, 3}), 1);
        EXPECT_FALSE(Inked({2, 2}));
    }
    // Collinear points make no circle and no centre mark.
    EXPECT_EQ(Draw(GM_CIRCLE_BY_3_PTS, {{0, 0}, {1, 0}}, {2, 0}), 1);
    EXPECT_FALSE(Inked({1, 0}));
}

}  // namespace
