// Curve objects in a layer: their geometry, their drawing into off-screen pictures, hit tests near and far, the
// curve search, node insertion by kind and by the insert-node tool, and the curves made from the selection.
#include "../drawtools/fixture.h"

#include <algorithm>
#include <vector>

#include "drawing/editline.h"
#include "drawing/ghost.h"
#include "drawing/ghostsel.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "modelling/bezierfit.h"
#include "modelling/curve.h"
#include "modelling/curvedraw.h"
#include "modelling/curvehit.h"
#include "panels/linestyle.h"
#include "shell/command.h"
#include "windowing/gdi.h"

namespace {

class Curves : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        flSplineDrawStep = 0.05f;
        match = MATCHINFO{};
        LineStyle_SetDefaultStyle(&csCurrentStyle);
    }
    // A curve object of the given type over new nodes of the current layer; its index.
    static int curve(const char* name, std::initializer_list<XYZ> points) {
        LAYER* l = pLayerCur;
        Selection_Free(nullptr);
        for (const XYZ& p : points) {
            Node_AddLone(l, p.x, p.y, p.z, 0);
            Selection_AddNode(l, l->iNbNode - 1, 0, 0, 1);
        }
        Object_CreateFromSelection(l, name, 1, 0);
        Selection_Free(nullptr);
        Model_CalculLayerExtrema(l);
        Project();
        return l->iNbObject - 1;
    }
    static const OBJECT& obj(int i) { return pLayerCur->pObject[i]; }
    static CURVEPOINT model(int node) {
        const NODE& n = pLayerCur->pNode[node];
        return {n.x, n.y, n.z};
    }
    // Dense model samples of an object's curve.
    static std::vector<CURVEPOINT> samples(const OBJECT& o, float step = 0.01f) {
        std::vector<CURVEPOINT> nodes, out;
        for (int i = 0; i < o.iNbNode; ++i) nodes.push_back(model(o.pNodeList[i]));
        auto keep = [&](const CURVEPOINT& p, int, float) {
            out.push_back(p);
            return true;
        };
        if (o.iDrawType == 3) Curve_WalkBezier(nodes.data(), int(nodes.size()), step, keep);
        else Curve_WalkSpline(nodes.data(), int(nodes.size()), o.iDrawType, false, step, keep);
        return out;
    }
    static double distance(const CURVEPOINT& p, const std::vector<CURVEPOINT>& curve) {
        double best = 1e30;
        for (size_t i = 1; i < curve.size(); ++i) {
            const CURVEPOINT &a = curve[i - 1], &b = curve[i];
            const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z, len = dx * dx + dy * dy + dz * dz;
            double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy + (p.z - a.z) * dz) / len : 0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y, a.z + t * dz - p.z));
        }
        return best;
    }
    static void screenOf(float x, float y, float* sx, float* sy) {
        float p[5] = {x, y, 0, 0, 0};
        Model_GetScreenCoord(p, nullptr, &rectDrawWin);
        *sx = p[3], *sy = p[4];
    }
};

bool near(const CURVEPOINT& a, const CURVEPOINT& b, double e = 1e-6) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) < e;
}

}  // namespace

TEST_F(Curves, SplineAndBezierGeometry) {
    const CURVEPOINT n[3] = {{0, 0, 0}, {4, 8, 0}, {8, 0, 0}};
    std::vector<std::pair<int, float>> at;
    std::vector<CURVEPOINT> pts;
    auto keep = [&](const CURVEPOINT& p, int s, float u) {
        pts.push_back(p), at.push_back({s, u});
        return true;
    };
    // Open, three nodes: one quadratic from N0 to N2 with N1 as its control point; the step 0.5 samples 0, 0.5, 1.
    ASSERT_TRUE(Curve_WalkSpline(n, 3, 1, false, 0.5f, keep));
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_TRUE(near(pts[0], n[0]));
    EXPECT_TRUE(near(pts[1], CURVEPOINT{4, 4, 0}));  // (N0 + 2 N1 + N2) / 4
    EXPECT_TRUE(near(pts[2], n[2]));
    // Entered (last end kept): it ends at the middle of the last two nodes.
    pts.clear();
    Curve_WalkSpline(n, 3, 1, true, 0.5f, keep);
    EXPECT_TRUE(near(pts.back(), CURVEPOINT{6, 4, 0}));
    // Closed, three nodes: three segments through the three edge middles; the default step gives 21 samples each.
    pts.clear(), at.clear();
    Curve_WalkSpline(n, 3, 2, false, 0.05f, keep);
    ASSERT_EQ(pts.size(), 63u);
    EXPECT_TRUE(near(Curve_SplineStart(n, 2), CURVEPOINT{2, 4, 0}));
    EXPECT_TRUE(near(pts[0], CURVEPOINT{2, 4, 0}));
    EXPECT_TRUE(near(pts[21], CURVEPOINT{6, 4, 0}, 1e-5));
    EXPECT_TRUE(near(pts[42], CURVEPOINT{4, 0, 0}, 1e-5));
    EXPECT_EQ(at[62].first, 2);
    // Bezier: one segment for 4 to 6 nodes, two for 7; fewer than 4, none.
    const CURVEPOINT b[7] = {{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}, {3, -3, 0}, {6, -3, 0}, {6, 0, 0}};
    for (int count : {3, 4, 5, 6, 7}) {
        at.clear(), pts.clear();
        Curve_WalkBezier(b, count, 0.5f, keep);
        EXPECT_EQ(int(pts.size()), count < 4 ? 0 : count < 7 ? 3 : 6) << count;
    }
    EXPECT_TRUE(near(pts[1], CURVEPOINT{1.5, 2.25, 0}));
    EXPECT_TRUE(near(pts[5], b[6]));
}

TEST_F(Curves, CurvesAreDrawnIntoPicturesOnTheCurveAndNotOnTheirPolygon) {
    LAYER* l = pLayerCur;
    l->iThickness = 50;
    l->iColor = 256;  // past the palette: black
    const int spline = curve("SPN", {{-4, -2, 0}, {0, 4, 0}, {4, -2, 0}});
    const int fitted = curve("SPF", {{-4, -5, 0}, {4, -5, 0}});
    ASSERT_EQ(obj(spline).iDrawType, 1);
    ASSERT_EQ(obj(fitted).iDrawType, 6);
    float cx, cy, px, py, fx, fy;
    screenOf(0, 1, &cx, &cy);  // the spline's top: (N0 + 2 N1 + N2) / 4
    screenOf(0, 4, &px, &py);  // its control node, off the curve
    screenOf(0, -5, &fx, &fy);  // the middle of the two-node fitted spline
    auto dark = [](const plat::PixelMap* m, float x, float y) {
        int darkest = 255 * 3;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const uint32_t p = plat::GetPixel(m, int(x) + dx, int(y) + dy);
                darkest = std::min(darkest, int((p >> 16) & 255) + int((p >> 8) & 255) + int(p & 255));
            }
        return darkest < 600;
    };
    // The path-based drawer.
    plat::PixelMap* map = plat::NewPixelMap(800, 600);
    plat::ErasePixelMap(map, {1, 1, 1, 1});
    plat::Context* c = plat::BeginContext(map);
    Curve_DrawLayerQUARTZ(c, l, DRAWF_PRINT, &rectDrawWin);
    plat::EndContext(c);
    EXPECT_TRUE(dark(map, cx, cy));
    EXPECT_TRUE(dark(map, fx, fy));
    EXPECT_FALSE(dark(map, px, py));
    plat::DisposePixelMap(map);
    // The pixel-port drawer into an off-screen world.
    GWorldPtr world = NewGWorld(Rect{0, 0, 600, 800});
    GrafPtr previous = GetPort();
    SetPort(world);
    Curve_DrawLayer(world, l, DRAWF_PRINT, &rectDrawWin);
    SetPort(previous);
    EXPECT_TRUE(dark(GetGWorldPixMap(world), cx, cy));
    EXPECT_TRUE(dark(GetGWorldPixMap(world), fx, fy));
    EXPECT_FALSE(dark(GetGWorldPixMap(world), px, py));
    DisposeGWorld(world);
    // The ghost of the spline being entered strokes the curve too.
    map = plat::NewPixelMap(800, 600);
    plat::ErasePixelMap(map, {1, 1, 1, 1});
    c = plat::BeginContext(map);
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    Curve_SplineDrawGhost(c, l, obj(spline).pNodeList, 3, 1, 0);
    plat::EndContext(c);
    EXPECT_TRUE(dark(map, cx, cy));
    EXPECT_FALSE(dark(map, px, py));
    plat::DisposePixelMap(map);
}

TEST_F(Curves, ADashedLineTypeLeavesGapsAlongTheCurve) {
    EditLine_Init();
    LAYER* l = pLayerCur;
    l->iThickness = 50;
    l->iColor = 256;  // black
    l->iLineType = 1;  // 2.5 mm dashes and gaps
    const int spline = curve("SPN", {{-4, -2, 0}, {0, 4, 0}, {4, -2, 0}});
    const std::vector<CURVEPOINT> along = samples(obj(spline), 0.005f);
    // The share of the curve's points that are inked in a picture.
    auto inkedShare = [&](const plat::PixelMap* m) {
        int inked = 0;
        for (const CURVEPOINT& p : along) {
            float x, y;
            screenOf(float(p.x), float(p.y), &x, &y);
            bool any = false;
            for (int dy = -1; dy <= 1 && !any; ++dy)
                for (int dx = -1; dx <= 1 && !any; ++dx) {
                    const uint32_t c = plat::GetPixel(m, int(x) + dx, int(y) + dy);
                    any = ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) < 600;
                }
            inked += any;
        }
        return double(inked) / double(along.size());
    };
    plat::PixelMap* map = plat::NewPixelMap(800, 600);
    plat::ErasePixelMap(map, {1, 1, 1, 1});
    plat::Context* c = plat::BeginContext(map);
    Curve_DrawLayerQUARTZ(c, l, DRAWF_PRINT, &rectDrawWin);
    plat::EndContext(c);
    const double path = inkedShare(map);
    plat::DisposePixelMap(map);
    GWorldPtr world = NewGWorld(Rect{0, 0, 600, 800});
    GrafPtr previous = GetPort();
    SetPort(world);
    Curve_DrawLayer(world, l, DRAWF_PRINT, &rectDrawWin);
    SetPort(previous);
    const double port = inkedShare(GetGWorldPixMap(world));
    DisposeGWorld(world);
    for (double share : {path, port}) {
        EXPECT_GT(share, 0.25);
        EXPECT_LT(share, 0.85);
    }
    l->iLineType = 0;
}

TEST_F(Curves, AMovedSelectionDrawsItsCurvesWhereTheyGo) {
    const int spline = curve("SPN", {{-4, -2, 0}, {0, 4, 0}, {4, -2, 0}});
    for (int k = 0; k < 3; ++k) Selection_AddNode(pLayerCur, obj(spline).pNodeList[k], 0, 0, 1);
    plat::PixelMap* map = plat::NewPixelMap(800, 600, true);
    plat::Context* c = plat::BeginContext(map);
    CLICKNODE base = At(0, 0, 0), to = At(2, 0, 0);
    Interactive_ResetPickedNodes();
    Interactive_AddInNode(&base);
    i64nGhostMode = GM_SELECTION_TRANSLATE;
    plat::BeginPath(c);
    ASSERT_EQ(GhostSel_Draw(c, &to), 1);
    plat::StrokePath(c);
    plat::EndContext(c);
    auto inked = [&](float x, float y) {
        float sx, sy;
        screenOf(x, y, &sx, &sy);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (plat::GetPixel(map, int(sx) + dx, int(sy) + dy) >> 24) return true;
        return false;
    };
    EXPECT_TRUE(inked(2, 1));   // the curve's top, two units on
    EXPECT_FALSE(inked(0, 1));  // not where it was
    EXPECT_FALSE(inked(2, 4));  // nor along its control polygon
    plat::DisposePixelMap(map);
    i64nGhostMode = 0;
    Interactive_ResetPickedNodes();
    Project();
}

TEST_F(Curves, HitTestsNearAndFarAndTheSearch) {
    const int spline = curve("SPN", {{-4, -2, 0}, {0, 4, 0}, {4, -2, 0}});
    const int bezier = curve("BEZ", {{-4, -6, 0}, {-4, -9, 0}, {4, -9, 0}, {4, -6, 0}});
    const int fitted = curve("SPF", {{6, 0, 0}, {8, 3, 0}, {10, 0, 0}});
    int seg;
    float u;
    float x, y;
    struct Case {
        int object;
        float mx, my;  // a model point
        int dy;        // pixels off it
        bool hit;
    } cases[] = {
        {spline, 0, 1, 0, true},    // the top of the curve
        {spline, 0, 1, 4, true},    // 4 pixels beside it
        {spline, 0, 1, 12, false},  // farther than the pick distance
        {spline, 0, -2, 0, false},  // the chord between its ends, far under the curve
        {bezier, 0, -8.25, 0, true},
        {bezier, 0, -6, 0, false},
        {fitted, 8, 3, 0, true},  // a fitted spline passes through its nodes
        {fitted, 8, 0, 0, false},
    };
    for (const Case& k : cases) {
        screenOf(k.mx, k.my, &x, &y);
        EXPECT_EQ(Curve_Match(pLayerCur, &obj(k.object), int(x), int(y) + k.dy, &seg, &u) == 1, k.hit)
            << k.object << " at " << k.mx << "," << k.my << " +" << k.dy;
    }
    screenOf(0, 1, &x, &y);
    ASSERT_EQ(Curve_SplineMatch(pLayerCur, obj(spline).pNodeList, 3, 1, int(x), int(y), &seg, &u), 1);
    EXPECT_EQ(seg, 0);
    EXPECT_NEAR(u, 0.5, 0.06);
    int slot = -1, index = -1;
    screenOf(0, -8.25, &x, &y);
    ASSERT_EQ(Curve_Search(int(x), int(y), &slot, &index), 1);
    EXPECT_EQ(pLayer[slot], pLayerCur);
    EXPECT_EQ(index, bezier);
    EXPECT_EQ(Curve_Search(0, 0, &slot, &index), 0);
}

TEST_F(Curves, InsertingIntoOpenSplinesKeepsTheirShape) {
    // Segment 0 of five nodes: the six-node piece from N0 to the middle of N1 and N2, and the curve reduced to
    // that end node followed by N2, N3, N4.
    const int five = curve("SPN", {{0, 0, 0}, {2, 4, 0}, {4, 0, 0}, {6, 4, 0}, {8, 0, 0}});
    const std::vector<CURVEPOINT> before = samples(obj(five));
    Curve_SplineInsertNode(pLayerCur, five, 0);
    ASSERT_EQ(pLayerCur->iNbObject, 2);
    const OBJECT &rest = obj(five), &piece = obj(1);
    ASSERT_EQ(piece.iNbNode, 6);
    EXPECT_TRUE(near(model(piece.pNodeList[0]), CURVEPOINT{0, 0, 0}));
    EXPECT_TRUE(near(model(piece.pNodeList[5]), CURVEPOINT{3, 2, 0}));
    ASSERT_EQ(rest.iNbNode, 4);
    EXPECT_EQ(rest.pNodeList[0], piece.pNodeList[5]);
    EXPECT_EQ(std::vector<int>(rest.pNodeList + 1, rest.pNodeList + 4), (std::vector<int>{2, 3, 4}));
    for (int i : {0, 1})
        for (const CURVEPOINT& p : samples(obj(i))) EXPECT_LT(distance(p, before), 1e-3);
    // A middle segment of six nodes: three splines, joined at the piece's ends, on the old curve.
    Reset();
    const int six = curve("SPN", {{0, 0, 0}, {2, 4, 0}, {4, 0, 0}, {6, 4, 0}, {8, 0, 0}, {10, 4, 0}});
    const std::vector<CURVEPOINT> old = samples(obj(six));
    Curve_SplineInsertNode(pLayerCur, six, 2);
    ASSERT_EQ(pLayerCur->iNbObject, 3);
    const OBJECT &after = obj(0), &middle = obj(1), &start = obj(2);
    EXPECT_EQ(start.pNodeList[start.iNbNode - 1], middle.pNodeList[0]);
    EXPECT_EQ(after.pNodeList[0], middle.pNodeList[5]);
    EXPECT_EQ(start.iNbNode, 4);  // N0, N1, N2 and the middle of N2 and N3
    EXPECT_EQ(after.iNbNode, 3);  // the middle of N3 and N4, then N4 and N5
    double far = 0;
    for (int i : {0, 1, 2})
        for (const CURVEPOINT& p : samples(obj(i))) far = std::max(far, distance(p, old));
    EXPECT_LT(far, 1e-3);
    // A closed spline is cut open at the segment: the refined piece and an open spline round the rest of the loop.
    Reset();
    const int ring = curve("SPC", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
    ASSERT_EQ(obj(ring).iDrawType, 2);
    const std::vector<CURVEPOINT> loop = samples(obj(ring));
    Curve_SplineInsertNode(pLayerCur, ring, 1);
    ASSERT_EQ(pLayerCur->iNbObject, 2);
    EXPECT_EQ(obj(ring).iDrawType, 1);
    ASSERT_EQ(obj(ring).iNbNode, 5);
    EXPECT_EQ(obj(ring).pNodeList[0], obj(1).pNodeList[5]);
    EXPECT_EQ(obj(ring).pNodeList[4], obj(1).pNodeList[0]);
    EXPECT_TRUE(near(model(obj(1).pNodeList[0]), CURVEPOINT{4, 2, 0}));  // the middle of N1 and N2
    EXPECT_TRUE(near(model(obj(1).pNodeList[5]), CURVEPOINT{2, 4, 0}));  // the middle of N2 and N3
    far = 0;
    for (int i : {0, 1})
        for (const CURVEPOINT& p : samples(obj(i))) far = std::max(far, distance(p, loop));
    EXPECT_LT(far, 1e-3);
}

TEST_F(Curves, InsertingIntoBezierAndFittedCurves) {
    // Bezier at t = 0.5: one more segment, the same drawing.
    const int bez = curve("BEZ", {{0, 0, 0}, {0, 4, 0}, {6, 4, 0}, {6, 0, 0}});
    const std::vector<CURVEPOINT> before = samples(obj(bez));
    Curve_BezierInsertNode(pLayerCur, bez, 0, 0.5f);
    ASSERT_EQ(obj(bez).iNbNode, 7);
    EXPECT_TRUE(near(model(obj(bez).pNodeList[3]), CURVEPOINT{3, 3, 0}));
    double far = 0;
    for (const CURVEPOINT& p : samples(obj(bez))) far = std::max(far, distance(p, before));
    EXPECT_LT(far, 1e-3);
    // Fitted: the point of the curve at the hit's parameter becomes a node after the segment's start.
    Reset();
    const int fit = curve("SPF", {{0, 0, 0}, {4, 4, 0}, {8, 0, 0}});
    // The curve before, densely, with the tension the operations use.
    std::vector<CURVEPOINT> fitted;
    {
        FittedSpline f;
        ASSERT_TRUE(f.Prepare({{0, 0, 0}, {4, 4, 0}, {8, 0, 0}}, 6, -0.15f, 0, 0));
        const XYZ p0 = f.At(0, true);
        fitted.push_back({p0.x, p0.y, p0.z});
        Curve_WalkFitted(f, 0.003f, [&](const XYZ& p, int, float) {
            fitted.push_back({p.x, p.y, p.z});
            return true;
        });
    }
    float x, y, u;
    int seg;
    screenOf(6, 3, &x, &y);
    // The curve near (6, 3): find where it passes on that column.
    bool hit = false;
    for (int dy = -40; dy <= 40 && !hit; ++dy) hit = Curve_Match(pLayerCur, &obj(fit), int(x), int(y) + dy, &seg, &u);
    ASSERT_TRUE(hit);
    EXPECT_EQ(seg, 1);
    Curve_FittedSplineInsertNode(pLayerCur, fit, seg, u);
    ASSERT_EQ(obj(fit).iNbNode, 4);
    EXPECT_EQ(obj(fit).pNodeList[2], pLayerCur->iNbNode - 1);
    // The new node is the curve's point at the hit's parameter: on the curve, near the click.
    const CURVEPOINT added = model(obj(fit).pNodeList[2]);
    EXPECT_LT(distance(added, fitted), 1e-3);
    float ax, ay;
    screenOf(float(added.x), float(added.y), &ax, &ay);
    EXPECT_LT(std::fabs(ax - x), 6);
}

TEST_F(Curves, TheInsertNodeToolAndTheCurvesFromTheSelection) {
    const int spline = curve("SPN", {{-4, -2, 0}, {0, 4, 0}, {4, -2, 0}, {8, 4, 0}});
    // A click over no curve changes nothing; a click on the curve cuts it with a refined piece.
    ASSERT_EQ(Command_OnCommand(nullptr, 418, 0, 0), 0);
    ASSERT_EQ(bInteractive, 1);
    const int nodes = pLayerCur->iNbNode;
    Click(0, -6, 0, false);
    EXPECT_EQ(pLayerCur->iNbNode, nodes);
    EXPECT_EQ(pLayerCur->iNbObject, 1);
    Click(-0.5f, 1.75f, 0, false);  // the middle of the first segment
    EXPECT_EQ(pLayerCur->iNbNode, nodes + 6);
    EXPECT_EQ(pLayerCur->iNbObject, 2);
    EXPECT_EQ(obj(spline).iNbNode, 3);
    Cancel();
    // The selection of a plain object's nodes made a spline retypes that object; a new selection makes a new one.
    Reset();
    Selection_Free(nullptr);
    for (int i = 0; i < 3; ++i) {
        Node_AddLone(pLayerCur, float(i), float(i % 2), 0, 0);
        Selection_AddNode(pLayerCur, i, 0, 0, 1);
    }
    Object_CreateFromSelection(pLayerCur, "plain", 1, 0);
    ASSERT_EQ(obj(0).iDrawType, 0);
    // The commands want one unlocked layer with selected nodes (three for the Bezier curve).
    for (int id : {415, 416, 655}) EXPECT_EQ(Command_CommandAndState(nullptr, id, 0, 0, 0, 0) & kCmdDisabled, 0) << id;
    Selection_Free(nullptr);
    for (int id : {415, 416, 655}) EXPECT_NE(Command_CommandAndState(nullptr, id, 0, 0, 0, 0) & kCmdDisabled, 0) << id;
    Selection_AddNode(pLayerCur, 0, 0, 0, 1);
    EXPECT_NE(Command_CommandAndState(nullptr, 416, 0, 0, 0, 0) & kCmdDisabled, 0);
    for (int i = 1; i < 3; ++i) Selection_AddNode(pLayerCur, i, 0, 0, 1);
    ASSERT_EQ(Command_OnCommand(nullptr, 415, 0, 0), 0);
    EXPECT_EQ(pLayerCur->iNbObject, 1);
    EXPECT_EQ(obj(0).iDrawType, 1);
    EXPECT_EQ(Curve_Find(pLayerCur), 0);
    Selection_Free(nullptr);
    Node_AddLone(pLayerCur, 5, 5, 0, 0);
    Node_AddLone(pLayerCur, 6, 5, 0, 0);
    Selection_AddNode(pLayerCur, 3, 0, 0, 1);
    EXPECT_EQ(Curve_Find(pLayerCur), -1);
    Selection_AddNode(pLayerCur, 4, 0, 0, 1);
    ASSERT_EQ(Command_OnCommand(nullptr, 655, 0, 0), 0);
    EXPECT_EQ(pLayerCur->iNbObject, 2);
    EXPECT_EQ(obj(1).iDrawType, 6);
    EXPECT_EQ(Curve_GetCurveCount(pLayerCur), 2);
    // Without a style of its own a curve takes its layer's.
    LINESTYLE st{};
    pLayerCur->iColor = 7, pLayerCur->iLineType = 2;
    Curve_GetStyle(pLayerCur, &obj(1), &st);
    EXPECT_EQ(st.iColor, 7);
    EXPECT_EQ(st.iLineType, 2);
    EXPECT_EQ(st.iLayerStyle, 1);
}

TEST_F(Curves, BezierFittingOfTheSelection) {
    // Three collinear evenly spaced nodes with tangents along the line: one segment whose inner control points are
    // its end points (both weights 0).
    LAYER* l = pLayerCur;
    for (int i = 0; i < 3; ++i) Node_AddLone(l, float(i), 0, 0, 0);
    const int32_t run[3] = {0, 1, 2};
    const XYZD along{1, 0, 0}, back{-1, 0, 0};
    Selection_Free(nullptr);
    Spline_BezierFitCubic(l, run, 0, 2, &along, &back, 1e-4);
    ASSERT_EQ(l->selNode.iNb, 4);
    ASSERT_EQ(l->iNbNode, 5);
    EXPECT_EQ(l->selNode.pList[0], 0);
    EXPECT_EQ(l->selNode.pList[3], 2);
    EXPECT_TRUE(near(model(3), CURVEPOINT{0, 0, 0}));
    EXPECT_TRUE(near(model(4), CURVEPOINT{2, 0, 0}));
    // Equal errors at two inner nodes: the later one is the split.
    Reset();
    for (XYZ p : {XYZ{0, 0, 0}, XYZ{1, 1, 0}, XYZ{2, 1, 0}, XYZ{3, 0, 0}}) Node_AddLone(pLayerCur, p.x, p.y, 0, 0);
    const int32_t four[4] = {0, 1, 2, 3};
    const std::vector<XYZD> flat = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    int split = -1;
    EXPECT_NEAR(Spline_BezierComputeMaxError(pLayerCur, four, 0, 3, flat, {0, 1 / 3.0, 2 / 3.0, 1}, &split), 1, 1e-12);
    EXPECT_EQ(split, 2);
    // Command 416 over nodes on a half circle: a Bezier object of 3k + 1 nodes that passes by every node.
    Reset();
    Selection_Free(nullptr);
    for (int i = 0; i <= 12; ++i) {
        const double a = M_PI * i / 12;
        Node_AddLone(pLayerCur, float(4 * std::cos(a)), float(4 * std::sin(a)), 0, 0);
        Selection_AddNode(pLayerCur, i, 0, 0, 1);
    }
    std::vector<CURVEPOINT> given;
    for (int i = 0; i <= 12; ++i) given.push_back(model(i));
    ASSERT_EQ(Command_OnCommand(nullptr, 416, 0, 0), 0);
    ASSERT_EQ(pLayerCur->iNbObject, 1);
    const OBJECT& bez = obj(0);
    EXPECT_EQ(bez.iDrawType, 3);
    EXPECT_EQ((bez.iNbNode - 1) % 3, 0);
    EXPECT_GT(bez.iNbNode, 4);  // more than one segment for a half circle within 0.01
    const std::vector<CURVEPOINT> drawn = samples(bez, 0.002f);
    for (const CURVEPOINT& p : given) EXPECT_LT(distance(p, drawn), 0.011);
    // Every selected node at one place: refused, nothing made.
    Reset();
    Selection_Free(nullptr);
    for (int i = 0; i < 3; ++i) {
        Node_AddLone(pLayerCur, 1, 1, 0, 0);
        Selection_AddNode(pLayerCur, i, 0, 0, 1);
    }
    Command_OnCommand(nullptr, 416, 0, 0);
    EXPECT_EQ(pLayerCur->iNbObject, 0);
    EXPECT_EQ(pLayerCur->iNbNode, 3);
}

TEST_F(Curves, StoredTensionAndStyleFromDocuments) {
    // A fitted spline whose document gives it the tension 0: taken as the least tension, so that drawing, hits and
    // insertion stay finite.
    const int fit = curve("SPF", {{0, 0, 0}, {4, 4, 0}, {8, 0, 0}});
    OBJECT& o = pLayerCur->pObject[fit];
    const float zero = 0;
    const double start[2] = {1, 0}, end[2] = {0, 1};
    ASSERT_EQ(ObjectDataBase_CreateField(&o.pData, "DRAWSTYLE/Tension", DBTYPE_FLOAT, &zero, 4), DB_OK);
    ASSERT_EQ(ObjectDataBase_CreateField(&o.pData, "DRAWSTYLE/StartTangent", DBTYPE_2DOUBLES, start, 16), DB_OK);
    ASSERT_EQ(ObjectDataBase_CreateField(&o.pData, "DRAWSTYLE/EndTangent", DBTYPE_2DOUBLES, end, 16), DB_OK);
    float sigma = 9, a = 9, b = 9;
    ASSERT_EQ(Curve_GetFittedData(&o, &sigma, &a, &b), 1);
    EXPECT_EQ(sigma, 0);
    EXPECT_NEAR(a, -M_PI, 1e-6);      // atan2(-0, 1) - pi
    EXPECT_NEAR(b, -M_PI / 2 + M_PI, 1e-6);  // atan2(-1, 0) + pi
    Curve_FittedParameters(&o, &sigma, &a, &b);
    EXPECT_EQ(sigma, 0.05f);
    float x, y, u;
    int seg;
    screenOf(4, 4, &x, &y);
    ASSERT_EQ(Curve_Match(pLayerCur, &o, int(x), int(y), &seg, &u), 1);
    Curve_FittedSplineInsertNode(pLayerCur, fit, seg, u);
    const NODE& added = pLayerCur->pNode[pLayerCur->iNbNode - 1];
    EXPECT_TRUE(std::isfinite(added.x) && std::isfinite(added.y) && std::isfinite(added.z));
    // A step of zero samples nothing (and does not hang).
    const CURVEPOINT n[3] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    int count = 0;
    Curve_WalkSpline(n, 3, 1, false, 0, [&](const CURVEPOINT&, int, float) { return ++count < 1000; });
    EXPECT_EQ(count, 0);
    // The style of a new curve is stored as little-endian integers.
    Reset();
    LineStyle_SetDefaultStyle(&csCurrentStyle);
    csCurrentStyle.iColor = 0x01020304;
    const int spline = curve("SPN", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    OBJECTDATABASE* store = obj(spline).pData;
    int16_t type = 0;
    void* data = nullptr;
    int32_t size = 0;
    ASSERT_EQ(ObjectDataBase_GetFieldData(&store, "DRAWSTYLE/STYLE", &type, &data, &size, nullptr, 0, nullptr), DB_OK);
    ASSERT_EQ(size, 24);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(bytes[3], 1);
    LINESTYLE st{};
    Curve_GetStyle(pLayerCur, &obj(spline), &st);
    EXPECT_EQ(st.iLayerStyle, 1);  // follows its layer
    LineStyle_SetDefaultStyle(&csCurrentStyle);
}

TEST_F(Curves, TheSplineToolTakesItsNodesInTheSingleShotModeToo) {
    // One tool run at a time (the preference's default): the spline still takes every click until validated.
    bInteractiveShot = 1;
    ASSERT_EQ(Command_OnCommand(nullptr, 413, 0, 0), 0);
    Click(0, 0, 0, false);
    Click(2, 3, 0, false);
    ASSERT_EQ(bInteractive, 1);
    Click(4, 0, 0, false);
    Validate();
    EXPECT_FALSE(bInteractive);
    ASSERT_EQ(pLayerCur->iNbObject, 1);
    EXPECT_EQ(obj(0).iDrawType, 1);
    EXPECT_EQ(obj(0).iNbNode, 3);
    bInteractiveShot = 0;
}
