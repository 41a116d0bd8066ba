// The dimension figures of the rubber-band ghost drawn into an off-screen map from known picks and mouse: the
// lines a dimension will sit on with the line kept between steps, the dragged handle frames of the selected
// dimensions of the view, and the arcs and sectors of the two angle dimensions.
#include <vector>

#include "drawfixture.h"
#include "drawing/ghost.h"
#include "drawing/match.h"
#include "shell/globals.h"

namespace {

class DimGhostTest : public DimDrawTest {
protected:
    void TearDown() override
    {
        Interactive_ResetPickedNodes();
        i64nParam = -1;
        iCommandOriginal = 0;
        DimDrawTest::TearDown();
    }
    static CLICKNODE Screen(double x, double y)
    {
        CLICKNODE k;
        k.xs = float(x), k.ys = float(y);
        return k;
    }
    // The figure of the mode drawn with the picks and the mouse (screen points), black lines, opaque blue fills.
    std::vector<uint8_t> Draw(GHOSTMODE mode, const std::vector<plat::PointF>& picks, plat::PointF mouse)
    {
        Interactive_ResetPickedNodes();
        for (const plat::PointF& p : picks) {
            const CLICKNODE k = Screen(p.x, p.y);
            Interactive_AddInNode(&k);
        }
        const CLICKNODE m = Screen(mouse.x, mouse.y);
        Map map;
        plat::ErasePixelMap(map.map, {1, 1, 1, 1});
        plat::Context* c = plat::BeginContext(map.map);
        plat::SetAntialias(c, false);
        plat::SetStrokeColour(c, {0, 0, 0, 1});
        plat::SetFillColour(c, {0, 0, 1, 1});
        plat::SetLineWidth(c, 1);
        plat::BeginPath(c);
        EXPECT_EQ(Ghost_GetFigure(mode)(c, &m), 1);
        plat::StrokePath(c);
        plat::EndContext(c);
        return map.rgba();
    }
    static bool Blue(const std::vector<uint8_t>& px, double x, double y) { return PixelIs(px, int(x), int(y), 0, 0, 255); }
    // Dashed ink along the screen circle about (cx, cy) at the angle t (screen, y down).
    static bool OnArc(const std::vector<uint8_t>& px, double cx, double cy, double r, double t)
    {
        return InkedNear(px, cx + r * std::cos(t), cy + r * std::sin(t), 2);
    }
};

TEST_F(DimGhostTest, LinesOfHorizontalVerticalAndAlignedDimensions)
{
    Ghost_InstallEngineFigures();
    // A horizontal line through the mouse over the whole width; kept for the next step, drawn with it for type 4.
    i64nParam = SP_GHOST_NOT_CLEAR;
    auto px = Draw(GM_COTATION_HORIZONTALE, {}, {50, 120});
    EXPECT_TRUE(InkedNear(px, 1, 120, 1) && InkedNear(px, 598, 120, 1) && InkedNear(px, 300, 120, 1));
    EXPECT_EQ(node1Save.ys, 120);
    i64nParam = 0;
    iCommandOriginal = 4;
    px = Draw(GM_COTATION_HORIZONTALE, {}, {60, 200});
    EXPECT_TRUE(InkedNear(px, 300, 120, 1) && InkedNear(px, 300, 200, 1));
    iCommandOriginal = 0;
    px = Draw(GM_COTATION_HORIZONTALE, {}, {60, 200});
    EXPECT_FALSE(InkedNear(px, 300, 120, 1));
    // Vertical lines the same way.
    i64nParam = SP_GHOST_NOT_CLEAR;
    Draw(GM_COTATION_VERTICALE, {}, {70, 10});
    EXPECT_EQ(node1Save.xs, 70);
    i64nParam = 0;
    iCommandOriginal = 5;
    px = Draw(GM_COTATION_VERTICALE, {}, {400, 10});
    EXPECT_TRUE(InkedNear(px, 70, 2, 1) && InkedNear(px, 70, 397, 1) && InkedNear(px, 400, 200, 1));

    // Aligned: parallel to the first two picks through the mouse, from edge to edge.
    iCommandOriginal = 0;
    struct Case {
        plat::PointF p0, p1;
        std::vector<plat::PointF> on, off;
    } cases[] = {
        {{100, 100}, {100.6f, 300}, {{250, 2}, {250, 397}}, {{100, 200}}},     // same whole-pixel x: vertical
        {{100, 100}, {300, 100.4f}, {{2, 150}, {597, 150}}, {{300, 100}}},     // same y: horizontal
        {{0, 0}, {10, 10}, {{150, 50}, {400, 300}}, {{250, 100}}},            // slope 1: left edge to right edge
        {{0, 0}, {10, 20}, {{175, 1}, {374.5f, 398}, {300, 250}}, {{300, 150}}},   // steep: top to bottom
    };
    for (const Case& k : cases) {
        px = Draw(GM_COTATION_REELLE, {k.p0, k.p1}, {250, 150});
        for (plat::PointF p : k.on)
            EXPECT_TRUE(InkedNear(px, p.x, p.y, 2)) << p.x << ", " << p.y;
        for (plat::PointF p : k.off)
            EXPECT_FALSE(InkedNear(px, p.x, p.y, 2)) << p.x << ", " << p.y;
    }
    // The kept line of an aligned baseline is drawn with the new one.
    i64nParam = SP_GHOST_NOT_CLEAR;
    Draw(GM_COTATION_REELLE, {{100, 100}, {300, 100}}, {250, 50});
    EXPECT_EQ(node1Save.ys, 50);
    EXPECT_EQ(node2Save.xs, 600);
    i64nParam = 0;
    iCommandOriginal = 11;
    px = Draw(GM_COTATION_REELLE, {{100, 100}, {300, 100}}, {250, 300});
    EXPECT_TRUE(InkedNear(px, 400, 50, 1) && InkedNear(px, 400, 300, 1));
    // With fewer than two picks there is no line.
    px = Draw(GM_COTATION_REELLE, {{100, 100}}, {250, 300});
    EXPECT_FALSE(InkedNear(px, 400, 300, 1));
}

TEST_F(DimGhostTest, HandleFramesMoveWithTheMouseInTheirOwnView)
{
    Ghost_InstallEngineFigures();
    ASSERT_EQ(Make(0, {0, 1, -3}, 2), 1);
    ASSERT_EQ(Make(0, {0, 1, -3}, 2), 1);
    // Frames from (100, 50) to (140, 60), stored vertical coordinate first.
    const int32_t box[8] = {50, 100, 50, 140, 60, 140, 60, 100};
    for (int i = 0; i < 2; ++i) {
        std::memcpy(layer->pCotation[i].ptHandle, box, sizeof box);
        Cotation_AddToSelection(layer, i, false, false);
    }
    layer->pCotation[0].iView = iLastShow;
    layer->pCotation[1].iView = 3;
    layer->pCotation[1].ptHandle[0] = layer->pCotation[1].ptHandle[2] = 150;   // its own place, lower
    layer->pCotation[1].ptHandle[4] = layer->pCotation[1].ptHandle[6] = 160;
    const auto px = Draw(GM_COTATION_HANDLE, {{10, 10}}, {40.7f, 30.9f});   // moved by (30, 20)
    EXPECT_TRUE(Blue(px, 150, 75));
    EXPECT_FALSE(Inked(px, 120, 55)) << "the frame's old place";
    EXPECT_FALSE(Inked(px, 150, 175)) << "a dimension of another view stays";
    EXPECT_EQ(layer->pCotation[0].ptHandle[1], 100) << "the record is not changed";
}

TEST_F(DimGhostTest, AngleArcsAndSectors)
{
    Ghost_InstallEngineFigures();
    // Two lines from (100, 300): along x and at 30 degrees upwards; the mouse in the narrow sector, 100 away.
    const double t = M_PI / 6, r = 100;
    const plat::PointF o{100, 300}, x{300, 300}, up{float(100 + 200 * std::cos(t)), float(300 - 200 * std::sin(t))};
    auto px = Draw(GM_COTATION_ANGLE, {o, x, o, up}, {float(100 + r * std::cos(t / 2)), float(300 - r * std::sin(t / 2))});
    for (int k = 0; k <= 6; ++k)
        EXPECT_TRUE(OnArc(px, 100, 300, r, -k * t / 6)) << "arc step " << k;
    EXPECT_TRUE(Blue(px, 100 + 60 * std::cos(t / 2), 300 - 60 * std::sin(t / 2))) << "the sector";
    EXPECT_FALSE(Inked(px, int(100 + 60 * std::cos(t + 0.3)), int(300 - 60 * std::sin(t + 0.3))));
    // The wide sector when the mouse lies there; nothing for parallel lines.
    px = Draw(GM_COTATION_ANGLE, {o, x, o, up}, {float(100 + r * std::cos(2.0)), float(300 - r * std::sin(2.0))});
    EXPECT_TRUE(OnArc(px, 100, 300, r, -2.0));
    EXPECT_TRUE(Blue(px, 100 + 60 * std::cos(2.0), 300 - 60 * std::sin(2.0)));
    EXPECT_FALSE(Inked(px, int(100 + 60 * std::cos(t / 2)), int(300 - 60 * std::sin(t / 2))));
    px = Draw(GM_COTATION_ANGLE, {o, x, {100, 200}, {300, 200}}, {200, 250});
    bool any = false;
    for (int y = 0; y < kH && !any; y += 2)
        for (int xx = 0; xx < kW && !any; xx += 2)
            any = Inked(px, xx, y);
    EXPECT_FALSE(any);

    // At a vertex (100, 300), arms right and straight up, picked end, vertex, vertex, other end.
    const plat::PointF v{100, 300}, right{300, 300}, top{100, 100};
    px = Draw(GM_COTATION_ANGLE3PTS, {right, v, v, top}, {150, 250});   // inside the right angle
    const double rr = std::hypot(50.0, 50.0);
    EXPECT_TRUE(OnArc(px, 100, 300, rr, -M_PI / 4));
    EXPECT_TRUE(OnArc(px, 100, 300, rr, -M_PI / 2 + 0.05));
    EXPECT_TRUE(Blue(px, 100 + 30 * std::cos(-M_PI / 4), 300 + 30 * std::sin(-M_PI / 4)));
    EXPECT_FALSE(OnArc(px, 100, 300, rr, M_PI / 2));
    px = Draw(GM_COTATION_ANGLE3PTS, {right, v, v, top}, {50, 350});    // outside: the other 270 degrees
    EXPECT_TRUE(OnArc(px, 100, 300, rr, 3 * M_PI / 4));
    EXPECT_TRUE(OnArc(px, 100, 300, rr, M_PI / 4));
    EXPECT_FALSE(Inked(px, int(100 + rr * std::cos(-M_PI / 4)), int(300 + rr * std::sin(-M_PI / 4))));
    // Collinear arms: a half turn.
    px = Draw(GM_COTATION_ANGLE3PTS, {right, v, v, {0, 300}}, {100, 250});
    EXPECT_TRUE(OnArc(px, 100, 300, 50, -M_PI / 2) || OnArc(px, 100, 300, 50, M_PI / 2));
    EXPECT_NE(OnArc(px, 100, 300, 50, -M_PI / 2), OnArc(px, 100, 300, 50, M_PI / 2)) << "one half only";
}

}  // namespace
