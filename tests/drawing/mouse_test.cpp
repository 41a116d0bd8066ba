// The mouse in the drawing window without a display: synthetic presses, moves and releases through the window's
// event procedure; the snapped mouse point, the grid snaps, the angle constraint, the click and zone selections
// and the pick for a running tool.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "../instancefixture.h"
#include "draw_env.h"
#include "overlay_window.h"
#include "dimensions/cotation.h"
#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "documents/byteorder.h"
#include "documents/natif.h"
#include "documents/povrecords.h"
#include "managers/objectbib.h"
#include "platform/alerts.h"
#include "platform/drag.h"
#include "platform/menus.h"
#include "windowing/drag.h"
#include "platform/system.h"
#include "platform/windowpaint.h"
#include "drawing/ctxmenu.h"
#include "drawing/cursor.h"
#include "documents/filestate.h"
#include "shell/accel.h"
#include "shell/stroke.h"
#include "drawing/dispatch.h"
#include "drawing/drop.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "windowing/sound.h"
#include "drawing/overlay.h"
#include "drawing/snapframe.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/grid.h"
#include "panels/linestyle.h"
#include "interactive/script.h"
#include "shell/appevents.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/stock.h"
#include "shell/metrics.h"
#include "shell/prefs.h"
#include "windowing/strings.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"
#include "windowing/statusbar.h"
#include "windowing/window.h"

#include "../scratch.h"

namespace {

class Mouse : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        main = plat::CreateWindow(plat::WindowClass::Document, {50, 50, 850, 650}, "main");
        // A main window has a descriptor and hears the toolkit's notifications (an opened document tells its
        // scale pop-ups); this one lets them pass.
        DbInfoBar d;
        d.pfnEvent = [](plat::HandlerCall*, plat::Event&, void*) { return plat::OSStatus(plat::eventNotHandledErr); };
        SetWindowDescriptor(main, DbInfoBar_Copy(&d));
        plat::ShowWindow(main);
        hwndMain = main;
        DRAW_InstallMouseProcs();
        hwndDraw = DRAW_Create(main, 0);
        ASSERT_NE(hwndDraw, nullptr);
        savedPov = *pCurPov;
        ASSERT_EQ(LAY_InitTable(), 1);
        Pov_Init(pCurPov);
        iLastShow = 1;
        iLastLastShow = 0;
        Model_InitXYZ();
        bInterLayerSelect = 1;
        iSelMode = 0;
        iSelCursorMode = 1;
        iTempCursorMode = iCurCursorMode = 0;
        flHPixPerCm = flVPixPerCm = 40.0f;
        flCurrentModelUnitToCm = 1.0f;
        rectDrawWin = MODELRECT{0, 0, 600, 800};
        for (int i = 0; i < 3; ++i) flGridOrg[i] = 0, flGridSize[i] = 100, flThirdCote[i] = 0;
        flGridStep[0] = flGridStep[1] = flGridStep[2] = 10;
        bUsePolarGrid = bGridSVisible = bCursOnGrid = 0;
        bClosestNode = 0;
        bInteractive = 0;
        inNbNode = 0;
        Interactive_ResetPickedNodes();
        match = MATCHINFO{};
        iSelAuto = 0;
        for (auto& f : bFlag) f = 0;
        i64nParam = i64nGhostMode = 0;
        iMatchMode = 0;
        iGridChange = 0;  // no grid side under the mouse until it moves (an earlier test may have left one)
        ASSERT_EQ(Model_InitZoomLevels(), 1);
    }
    void TearDown() override {
        plat::RemovePendingEvents([](const plat::Event& e, plat::EventTarget*) { return e.eventClass() == kEventClassMZLT; });
        Interactive_ResetPickedNodes();
        bInteractive = 0;
        LAY_FreeTable();
        *pCurPov = savedPov;
        DRAW_Dispose(hwndDraw, 1);
        plat::DisposeWindow(main);
        hwndMain = nullptr;
        drawMouseProcs = {};
        DrawTest::TearDown();
    }

    static LAYER* layerWith(int num, std::initializer_list<XYZ> points) {
        LAYER* layer = LAY_Create(num, 0, 0);
        for (const XYZ& p : points) Node_AddLone(layer, p.x, p.y, p.z, 0);
        Model_CalculLayerExtrema(layer);
        return layer;
    }
    static void project() {
        Model_CalculGroupExtrema(&globalModelExtrema);
        Model_Calcul(5 | CALC_NOMATCH, &rectDrawWin);
    }
    // The window point of a model point.
    static void screenOf(float x, float y, float z, float* sx, float* sy) {
        float p[5] = {x, y, z, 0, 0};
        Model_GetScreenCoord(p, nullptr, &rectDrawWin);
        *sx = p[3], *sy = p[4];
    }

    void send(uint32_t kind, float x, float y, uint32_t modifiers = 0, uint32_t clicks = 1) {
        plat::Event e(plat::kEventClassMouse, kind);
        e.set(plat::kParamMouseButton, uint32_t(1));
        e.set(plat::kParamClickCount, clicks);
        e.set(plat::kParamWindowMouseLocation, plat::PointF{x, y});
        e.set(plat::kParamKeyModifiers, modifiers);
        DRAW_WindowProc(nullptr, e, hwndDraw);
    }
    void move(float x, float y, uint32_t m = 0) { send(plat::kEventMouseMoved, x, y, m); }
    // A right-button press at a window point (the context menu reads the global point).
    void rightPress(float x, float y) {
        const plat::Rect content = plat::GetWindowContentBounds(hwndDraw);
        plat::Event e(plat::kEventClassMouse, plat::kEventMouseDown);
        e.set(plat::kParamMouseButton, uint32_t(2));
        e.set(plat::kParamClickCount, uint32_t(1));
        e.set(plat::kParamWindowMouseLocation, plat::PointF{x, y});
        e.set(plat::kParamMouseLocation, plat::PointF{content.left + x, content.top + y});
        DRAW_WindowProc(nullptr, e, hwndDraw);
    }
    void click(float x, float y, uint32_t m = 0) {
        move(x, y, m);
        send(plat::kEventMouseDown, x, y, m);
        send(plat::kEventMouseUp, x, y, m);
    }
    void drag(float x0, float y0, float x1, float y1, uint32_t m = 0) {
        move(x0, y0, m);
        send(plat::kEventMouseDown, x0, y0, m);
        send(plat::kEventMouseDragged, (x0 + x1) / 2, (y0 + y1) / 2, m);
        send(plat::kEventMouseDragged, x1, y1, m);
        send(plat::kEventMouseUp, x1, y1, m);
    }
    static std::vector<int> selected(const LAYER* l) {
        std::vector<int> v;
        for (int i = 0; i < l->selNode.iNb; ++i) v.push_back(l->selNode.pList[i]);
        std::sort(v.begin(), v.end());
        return v;
    }
    // The command identifiers posted to the application since the last call.
    static std::vector<uint32_t> takeCommands() {
        static std::vector<uint32_t> ids;
        ids.clear();
        plat::RemovePendingEvents([](const plat::Event& e, plat::EventTarget*) {
            if (e.eventClass() != kEventClassMZLT) return false;
            if (e.eventKind() == kMZLT_Command) ids.push_back(GetMessageParams(e).p1);
            return true;
        });
        return ids;
    }

    HWND main = nullptr;
    POV savedPov;
};

}  // namespace

TEST_F(Mouse, TheClosestNodeWithinTheApertureIsTakenAndTiedToTheGridPlane) {
    LAYER* l = layerWith(1, {{0, 0, 2}, {4, 2, 3}});
    project();
    const float a[3] = {0, 0, 0};
    CLICKNODE c;
    // Every snap off: a plain point of the grid plane with the exact mouse pixels.
    ASSERT_EQ(DRAW_GetMouseWorldCoord2(123, 45, a, &c, 0), 1);
    EXPECT_EQ(c.iKind, 4);
    EXPECT_EQ(c.xs, 123.0f);
    EXPECT_EQ(bLastflX, -1.0f);
    // Closest-node snapping: the node, its plane coordinate replaced by the grid plane's, kind 0, no current layer.
    bClosestNode = 1;
    const NODE& n = l->pNode[1];
    ASSERT_EQ(DRAW_GetMouseWorldCoord2(int(n.xs) + 3, int(n.ys) - 2, a, &c, 0), 1);
    EXPECT_EQ(c.iKind, 0);
    EXPECT_EQ(c.iNode, 1);
    EXPECT_EQ(c.layer, l);
    EXPECT_EQ(c.layerCur, nullptr);
    EXPECT_FLOAT_EQ(c.x, 4);
    EXPECT_FLOAT_EQ(c.z, 0);
    EXPECT_EQ(iActiveMatchCode, 1);
    // Match mode 2 keeps the 3D point and the node's layer as the current one (node snapping off: the closest
    // node, kind 16; on: the node under the mouse, kind 1).
    iMatchMode = 2;
    match.bMatchNodes = 0;
    pLayerCur = l;
    ASSERT_EQ(DRAW_GetMouseWorldCoord2(int(n.xs), int(n.ys), a, &c, 0), 1);
    EXPECT_EQ(c.iKind, 16);
    EXPECT_FLOAT_EQ(c.z, 3);
    EXPECT_EQ(c.layerCur, l);
    match.bMatchNodes = 1;
    bClosestNode = 0;
    ASSERT_EQ(DRAW_GetMouseWorldCoord2(int(n.xs) + 4, int(n.ys), a, &c, 0), 1);
    EXPECT_EQ(c.iKind, 1);
    ASSERT_EQ(DRAW_GetMouseWorldCoord2(int(n.xs) + 6, int(n.ys), a, &c, 0), 1);
    EXPECT_EQ(c.iKind, 4);  // outside the aperture
    bClosestNode = 1;
    iMatchMode = 0;
    // Command + Option asks for the closest node without the setting.
    bClosestNode = 0;
    ASSERT_EQ(DRAW_GetMouseWorldCoord2(int(n.xs) + 1, int(n.ys), a, &c, plat::kModCmd | plat::kModOption), 1);
    EXPECT_EQ(c.iNode, 1);
}

TEST_F(Mouse, AMoveNearANodePutsTheMouseRecordOnItAndAClickSelectsIt) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 2, 0}, {-3, 1, 0}});
    pLayerCur = l;
    project();
    iMatchMode = 2;  // as the cursor choice sets it outside a tool
    const NODE n = l->pNode[1];
    // Within the aperture (5 pixels): the click selects the node and marks it; the history holds it.
    click(n.xs + 3, n.ys + 2);
    EXPECT_EQ(mouse.iNode, 1);
    EXPECT_EQ(mouse.iKind, 1);
    EXPECT_EQ(selected(l), (std::vector<int>{1}));
    EXPECT_EQ(clic[0].iNode, 1);
    EXPECT_FLOAT_EQ(iMarquageX, n.xs);
    EXPECT_EQ(selection, 0);
    // A click on another node without Shift replaces the selection; with Shift a click on a selected node removes it.
    const NODE m = l->pNode[2];
    click(m.xs, m.ys);
    EXPECT_EQ(selected(l), (std::vector<int>{2}));
    click(m.xs, m.ys, plat::kModShift);
    EXPECT_TRUE(selected(l).empty());
    // Beside the aperture the click finds nothing and clears the selection.
    click(m.xs, m.ys);
    click(m.xs + 6, m.ys);
    EXPECT_NE(mouse.iKind, 1);
    EXPECT_TRUE(selected(l).empty());
}

TEST_F(Mouse, GridSnapsRectangularSecondaryAndPolar) {
    float p[5] = {14.9f, -15.0f, 3.0f, 0, 0};
    DRAW_GetCloserNodeOnGrid(p, 0);
    EXPECT_FLOAT_EQ(p[0], 10);
    EXPECT_FLOAT_EQ(p[1], -20);  // -1.5 rounds away from zero
    EXPECT_FLOAT_EQ(p[2], 3);
    bGridSVisible = 1;
    iGridSRatio[0] = iGridSRatio[1] = 4;
    float q[5] = {3.7f, 0, 0, 0, 0};
    DRAW_GetCloserNodeOnGrid(q, 0);
    EXPECT_FLOAT_EQ(q[0], 2.5f);
    float r[5] = {3.7f, 0, 0, 0, 0};
    DRAW_GetCloserNodeOnGrid(r, 1);  // refused: the main grid
    EXPECT_FLOAT_EQ(r[0], 0);
    bGridSVisible = 0;
    bUsePolarGrid = 1;
    flGridAngle = 30;
    flGridStep[0] = 5;
    const double a = 44 * M_PI / 180;
    float s[5] = {float(12 * std::cos(a)), float(12 * std::sin(a)), 0, 0, 0};
    DRAW_GetCloserNodeOnGrid(s, 1);
    EXPECT_NEAR(std::hypot(s[0], s[1]), 10, 1e-4);
    EXPECT_NEAR(std::atan2(s[1], s[0]) * 180 / M_PI, 30, 1e-3);
    bUsePolarGrid = 0;
    // A running tool with grid snapping: the mouse point is a grid node.
    layerWith(1, {{0, 0, 0}, {40, 30, 0}});
    project();
    bCursOnGrid = 1;
    bInteractive = 1;
    flGridStep[0] = flGridStep[1] = 10;
    float sx, sy;
    screenOf(21, 38, 0, &sx, &sy);
    const float anchor[3] = {0, 0, 0};
    CLICKNODE c;
    ASSERT_EQ(DRAW_GetMouseWorldCoord2(int(sx), int(sy), anchor, &c, 0), 1);
    EXPECT_EQ(iActiveMatchCode, 10);
    EXPECT_NEAR(c.x, 20, 1e-4);
    EXPECT_NEAR(c.y, 40, 1e-4);
}

TEST_F(Mouse, ShiftConstrainsTheAngleOfARunningTool) {
    layerWith(1, {{0, 0, 0}, {40, 30, 0}});
    project();
    bInteractive = 1;
    flContrainteAngle = 45;
    const float anchor[3] = {10, 10, 0};
    struct Case {
        double degrees;
        double expected;
    } cases[] = {{100, 90}, {22.5, 0}, {23, 45}, {200, 180}, {-30, 315}};
    for (const Case& k : cases) {
        const double a = k.degrees * M_PI / 180;
        float sx, sy;
        screenOf(float(10 + 8 * std::cos(a)), float(10 + 8 * std::sin(a)), 0, &sx, &sy);
        CLICKNODE c;
        ASSERT_EQ(DRAW_GetMouseWorldCoord2(int(std::lround(sx)), int(std::lround(sy)), anchor, &c, plat::kModShift), 1);
        EXPECT_EQ(iActiveMatchCode, 13) << k.degrees;
        double got = std::atan2(c.y - 10, c.x - 10) * 180 / M_PI;
        if (got < -1e-3) got += 360;
        // Near a tie the whole pixel of the mouse decides; the direction is always a multiple of the step.
        if (k.degrees != 22.5) { EXPECT_NEAR(got, k.expected, 1e-3) << k.degrees; }
        EXPECT_NEAR(std::fmod(got + 1e-3, 45.0), 0, 2e-3) << k.degrees;
    }
    // Exactly 90 degrees: exact cosine 0 and sine 1.
    float sx, sy;
    screenOf(10, 18, 0, &sx, &sy);
    CLICKNODE c;
    DRAW_GetMouseWorldCoord2(int(sx) - 1, int(sy), anchor, &c, plat::kModShift);
    EXPECT_EQ(c.x, 10.0f);
    // Without Shift nothing is constrained.
    DRAW_GetMouseWorldCoord2(int(sx) - 1, int(sy), anchor, &c, 0);
    EXPECT_EQ(c.iKind, 4);
}

TEST_F(Mouse, AlignmentOnANodeRowAndColumn) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 2, 0}});
    project();
    match.bAlignOnY = 1;
    match.bAlignOnX = 1;
    const NODE n = l->pNode[1];
    const float a[3] = {0, 0, 0};
    CLICKNODE c;
    // In the node's row, far to the left: the y of the node, the x of the mouse.
    ASSERT_EQ(DRAW_GetMouseWorldCoord2(int(n.xs) - 100, int(n.ys) + 2, a, &c, 0), 1);
    EXPECT_EQ(bMatchedOnY, 1);
    EXPECT_FLOAT_EQ(c.y, 2);
    EXPECT_NEAR(c.x, 4 - 100 / 40.0, 0.05);
    // Exactly one aperture off the row: no alignment.
    ASSERT_EQ(DRAW_GetMouseWorldCoord2(int(n.xs) - 100, int(n.ys) + 5 + 0, a, &c, 0), 1);
    if (n.ys == std::floor(n.ys)) {
        EXPECT_EQ(bMatchedOnY, 0);
        EXPECT_EQ(c.iKind, 4);
    }
}

TEST_F(Mouse, ZoneAndLassoSelectionsInEachMode) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {1, 1, 0}, {4, 2, 0}, {-3, -2, 0}});
    pLayerCur = l;
    project();
    float x0, y0, x1, y1;
    screenOf(-0.5f, 1.5f, 0, &x0, &y0);
    screenOf(1.5f, -0.5f, 0, &x1, &y1);
    // Nodes: the rectangle takes the two nodes inside.
    drag(x0, y0, x1, y1);
    EXPECT_EQ(selected(l), (std::vector<int>{0, 1}));
    EXPECT_EQ(selection, 0);
    // A second zone without Shift replaces; with Shift it adds.
    float a0, b0, a1, b1;
    screenOf(3.5f, 2.5f, 0, &a0, &b0);
    screenOf(4.5f, 1.5f, 0, &a1, &b1);
    drag(a0, b0, a1, b1);
    EXPECT_EQ(selected(l), (std::vector<int>{2}));
    drag(x0, y0, x1, y1, plat::kModShift);
    EXPECT_EQ(selected(l), (std::vector<int>{0, 1, 2}));
    // A drag of 4 pixels or less is a click at the press point: on empty ground it clears the selection.
    float e0, f0;
    screenOf(-2, 2, 0, &e0, &f0);
    drag(e0, f0, e0 + 4, f0 + 3);
    EXPECT_TRUE(selected(l).empty());
    // Lasso: a triangle around nodes 0 and 1 (and not 2 or 3).
    iSelCursorMode = 4;
    float t[6];
    screenOf(-1, -1, 0, &t[0], &t[1]);
    screenOf(4, -1, 0, &t[2], &t[3]);
    screenOf(-1, 4, 0, &t[4], &t[5]);
    move(t[0], t[1]);
    send(plat::kEventMouseDown, t[0], t[1]);
    send(plat::kEventMouseDragged, t[2], t[3]);
    send(plat::kEventMouseDragged, t[4], t[5]);
    send(plat::kEventMouseUp, t[4], t[5]);
    EXPECT_EQ(selected(l), (std::vector<int>{0, 1}));
    EXPECT_EQ(selection, 0);
    // Facet mode with the automatic selection on nodes: a zone over no facet selects the nodes and changes mode.
    iSelCursorMode = 1;
    Selection_Free(nullptr);
    iSelMode = 1;
    iSelAuto = 3;
    drag(a0, b0, a1, b1);
    EXPECT_EQ(iSelMode, 0);
    EXPECT_EQ(selected(l), (std::vector<int>{2}));
    // Without the automatic selection the facet mode finds nothing and stays.
    iSelMode = 1;
    iSelAuto = 0;
    Selection_Free(nullptr);
    drag(a0, b0, a1, b1);
    EXPECT_EQ(iSelMode, 1);
    EXPECT_TRUE(selected(l).empty());
}

TEST_F(Mouse, AClickOnAVectorSelectsBothEnds) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}});
    pLayerCur = l;
    ASSERT_GE(Vector_Add(l, 0, 1, 0, nullptr, 0, 0), 0);
    project();
    float sx, sy;
    screenOf(2, 0, 0, &sx, &sy);
    // With the vector snap the mouse record is on the vector; the click at its middle takes both ends.
    iMatchMode = 2;
    match.bMatchVectorEntity = 1;
    click(sx, sy);
    EXPECT_EQ(mouse.iKind, 2);
    EXPECT_EQ(selected(l), (std::vector<int>{0, 1}));
    // In facet mode too, a click on a vector selects its two nodes and not a facet.
    Selection_Free(nullptr);
    iSelMode = 1;
    click(sx, sy);
    EXPECT_EQ(selected(l), (std::vector<int>{0, 1}));
}

TEST_F(Mouse, CurvesByClickInCurveModeAndByTheAutomaticSelection) {
    // An open spline over three nodes (its top at (0, 1)) and a lone node elsewhere.
    LAYER* l = layerWith(1, {{-4, -2, 0}, {0, 4, 0}, {4, -2, 0}, {6, 6, 0}});
    pLayerCur = l;
    LineStyle_SetDefaultStyle(&csCurrentStyle);  // the curve follows its layer
    for (int i = 0; i < 3; ++i) Selection_AddNode(l, i, 0, 0, 1);
    Object_CreateFromSelection(l, "SPN", 1, 0);
    Selection_Free(nullptr);
    ASSERT_EQ(l->pObject[0].iDrawType, 1);
    l->iColor = 5;
    project();
    float cx, cy, fx, fy;
    screenOf(0, 1, 0, &cx, &cy);
    screenOf(0, -2, 0, &fx, &fy);  // on the chord of the curve's ends, far from the curve
    // Curve mode: a click on the curve switches its nodes; the line-style bar takes the curve's style.
    iSelMode = 4;
    click(cx, cy);
    EXPECT_EQ(selected(l), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(csCurrentStyle.iColor, 5);
    click(cx, cy, plat::kModShift);
    EXPECT_TRUE(selected(l).empty());
    // A click off the curve selects nothing.
    click(fx, fy);
    EXPECT_TRUE(selected(l).empty());
    // The automatic selection with its curve bit, from node mode: the curve, and the mode becomes curves.
    iSelMode = 0;
    iSelAuto = 0x1 | 0x8;
    click(cx, cy);
    EXPECT_EQ(selected(l), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(iSelMode, 4);
    // A locked layer's curve is not taken.
    Selection_Free(nullptr);
    iSelMode = 0;
    l->wFlags |= LAYER_LOCKED;
    click(cx, cy);
    EXPECT_TRUE(selected(l).empty());
    EXPECT_EQ(iSelMode, 0);
    l->wFlags &= uint16_t(~LAYER_LOCKED);
}

TEST_F(Mouse, TheReleasePicksForARunningToolAndPostsTheResumeCommand) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 2, 0}});
    pLayerCur = l;
    project();
    bClosestNode = 1;
    bInteractive = 1;
    bFlag[7] = 1;
    takeCommands();
    const NODE n = l->pNode[1];
    click(n.xs + 1, n.ys);
    EXPECT_EQ(inNbNode, 1);
    EXPECT_EQ(pinNode[0].iNode, 1);
    EXPECT_EQ(clic[0].iNode, 1);
    EXPECT_EQ(bFlag[7], 0);
    EXPECT_EQ(takeCommands(), (std::vector<uint32_t>{576}));
    // A step that wants a new node refuses an existing node of the current layer: a beep, nothing recorded.
    bFlag[7] = 1;
    i64nParam = SP_NEWNODE;
    iMatchMode = 2;  // the record keeps its current-layer field
    int beeps = plat::BeepCount();
    click(n.xs, n.ys);
    EXPECT_GT(plat::BeepCount(), beeps);
    EXPECT_EQ(inNbNode, 1);
    EXPECT_EQ(bFlag[7], 1);
    EXPECT_TRUE(takeCommands().empty());
    iMatchMode = 0;
    // Scale by the pointer: exactly 1 at the middle of the window.
    i64nParam = 0;
    bGhost = 1;
    i64nGhostMode = GM_SELECTION_SCALE_BARYCENTER;
    bClosestNode = 0;
    click(400, 100);
    bGhost = 0;
    i64nGhostMode = 0;
    EXPECT_EQ(inNbNode, 2);
    EXPECT_FLOAT_EQ(pinNode[1].x, 1.0f);
    EXPECT_FLOAT_EQ(DRAW_GetScaleRatio(800), std::exp(3.0f));
    EXPECT_FLOAT_EQ(DRAW_GetScaleRatio(200), 0.5f);
    EXPECT_EQ(takeCommands(), (std::vector<uint32_t>{576}));
    // A vector by one click: a click beside every vector does nothing at all.
    bFlag[9] = 1;
    beeps = plat::BeepCount();
    click(700, 50);
    EXPECT_EQ(plat::BeepCount(), beeps);
    EXPECT_EQ(bFlag[9], 1);
    EXPECT_TRUE(takeCommands().empty());
}

TEST_F(Mouse, ADoubleClickOnAGridHandleFitsTheGrid) {
    layerWith(1, {{3, 4, 0}, {27, 18, 0}});
    project();
    flGridOrg[0] = flGridOrg[1] = 0;
    flGridSize[0] = flGridSize[1] = 100;
    iGridChange = 0x4;  // the high edge of x
    send(plat::kEventMouseDown, 10, 10, 0, 2);
    EXPECT_FLOAT_EQ(flGridSize[0], 30);  // one step beyond the maximum 27
    EXPECT_FLOAT_EQ(flGridOrg[0], 0);
    // Already enclosing within a step: only the beep.
    int beeps = plat::BeepCount();
    send(plat::kEventMouseDown, 10, 10, 0, 2);
    EXPECT_GT(plat::BeepCount(), beeps);
    EXPECT_FLOAT_EQ(flGridSize[0], 30);
    iGridChange = 0;
}

TEST_F(Mouse, TheGridBorderScanFlagsTheSidesUnderTheMouse) {
    layerWith(1, {{0, 0, 0}, {10, 10, 0}});
    project();
    flGridSize[0] = flGridSize[1] = 10;
    float sx, sy;
    screenOf(0, 0, 0, &sx, &sy);  // the origin corner: two sides
    EXPECT_EQ(DRAW_ScanGridBorder(int(sx), int(sy), 0), 1);
    EXPECT_EQ(iGridChange, 0x3);
    EXPECT_EQ(DRAW_ScanGridBorder(int(sx), int(sy), plat::kModCmd), 1);
    EXPECT_EQ(iGridChange, 0x23);
    EXPECT_EQ(DRAW_ScanGridBorder(int(sx), int(sy), plat::kModCmd | plat::kModShift), 1);
    EXPECT_EQ(iGridChange, 0x13);
    screenOf(5, 5, 0, &sx, &sy);
    EXPECT_EQ(DRAW_ScanGridBorder(int(sx), int(sy), 0), 0);
    // During an automatic-node polygon with one picked node nothing is scanned.
    screenOf(0, 0, 0, &sx, &sy);
    bFlag[7] = 1;
    i64nParam = SP_NODEAUTO;
    iPolygonMode = 0;
    inNbNode = 1;
    EXPECT_EQ(DRAW_ScanGridBorder(int(sx), int(sy), 0), 0);
    inNbNode = 0;
    iPolygonMode = -1;
}

TEST_F(Mouse, ContextMenusForAVectorAFacetAndTheView) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {-3, -3, 0}, {-2, -3, 0}});
    pLayerCur = l;
    ASSERT_GE(Vector_Add(l, 4, 5, 0, nullptr, 0, 0), 0);
    ASSERT_GE(Facet_Add(l, 1, 5, 4, 0, 1, 2, 3, nullptr, 0, 0), 0);
    project();
    static std::vector<std::string> items;
    plat::SetPopUpResponder([](const std::vector<std::string>& v, int, int) {
        items = v;
        return -1;
    });
    auto rightClick = [&](float x, float y) {
        items.clear();
        rightPress(x, y);
    };
    // On the vector: the vector menu, its two ends pushed on the click history.
    float sx, sy;
    screenOf(-2.5f, -3, 0, &sx, &sy);
    rightClick(sx, sy);
    EXPECT_EQ(sLastDrawContextMenu, "PopUpVectors");
    EXPECT_EQ(items, (std::vector<std::string>{"Change the Vector's Length", "Cut the Vector", "Delete the Vector",
                                               "Apply the Line Style"}));
    EXPECT_EQ(clic[0].iNode + clic[1].iNode, 9);
    // On a selected facet in facet mode: the facet menu; on an unselected one the view menu with the window size.
    iSelMode = 1;
    screenOf(2, 1.5f, 0, &sx, &sy);
    rightClick(sx, sy);
    EXPECT_EQ(sLastDrawContextMenu, "PopUpDrawWin");
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), "Drawing window : 800 x 600");
    double value = 0;
    Facet_AddToSelection(l, 0, 1, 0, 1, &value);
    rightClick(sx, sy);
    EXPECT_EQ(sLastDrawContextMenu, "PopUpFacets");
    EXPECT_EQ(items, (std::vector<std::string>{"Paint with the Current Colour", "Take the Facet's Colour",
                                               "Turn the Facets Over", "Show the Normals", "Split the Facets…",
                                               "Merge the Coplanar Facets", "Delete the Facets"}));
    // A locked layer's vector gives no vector menu.
    iSelMode = 0;
    l->wFlags |= LAYER_LOCKED;
    screenOf(-2.5f, -3, 0, &sx, &sy);
    rightClick(sx, sy);
    EXPECT_EQ(sLastDrawContextMenu, "PopUpDrawWin");
    l->wFlags &= uint16_t(~LAYER_LOCKED);
    plat::SetPopUpResponder({});
}

// The items of the vector and facet menus go through the application's command path and act on what lay under
// the pointer: the vector's ends are the tool's picks, the facet is the selected one.
TEST_F(Mouse, TheVectorAndFacetMenuItemsAct) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}, {-3, -3, 0}, {-2, -3, 0}, {-3, 5, 0},
                             {-2, 5, 0}});
    pLayerCur = l;
    ASSERT_GE(Vector_Add(l, 4, 5, 0, nullptr, 0, 0), 0);
    ASSERT_GE(Vector_Add(l, 6, 7, 0, nullptr, 0, 0), 0);
    ASSERT_GE(Facet_Add(l, 1, 5, 4, 0, 1, 2, 3, nullptr, 0, 0), 0);
    project();
    if (iNbFunc == 0) { ASSERT_TRUE(Init_LoadStock()); }  // the command table the dispatcher checks
    Main_InstallApplicationHandler();
    static std::string choice;
    plat::SetPopUpResponder([](const std::vector<std::string>& v, int, int) {
        auto it = std::find(v.begin(), v.end(), choice);
        return it == v.end() ? -1 : int(it - v.begin());
    });
    auto choose = [&](const char* item, float mx, float my, float mz) {
        choice = item;
        float x, y;
        screenOf(mx, my, mz, &x, &y);
        rightPress(x, y);
        plat::ProcessPendingEvents();
        if (bInteractive) Command_OnCommand(nullptr, kCommandCancelTool, 0, 0);
        plat::ProcessPendingEvents();
    };
    // Delete: the vector under the pointer goes, the other stays.
    choose("Delete the Vector", -2.5f, -3, 0);
    EXPECT_LT(Vector_Exist(l, 4, 5, 0), 0);
    EXPECT_GE(Vector_Exist(l, 6, 7, 0), 0);
    // Cut: the vector is cut in pieces at new nodes.
    const int nodes = l->iNbNode;
    choose("Cut the Vector", -2.5f, 5, 0);
    EXPECT_GT(l->iNbNode, nodes);
    EXPECT_LT(Vector_Exist(l, 6, 7, 0), 0);

    // The facet menu on the selected facet.
    iSelMode = 1;
    double value = 0;
    Facet_AddToSelection(l, 0, 1, 0, 1, &value);
    iFrontColor = 7;
    choose("Paint with the Current Colour", 2, 1.5f, 0);
    EXPECT_EQ(l->pFacet[0].iColor, 7);
    l->pFacet[0].iColor = 3;
    choose("Take the Facet's Colour", 2, 1.5f, 0);
    EXPECT_EQ(iFrontColor, 3);
    const uint32_t before[4] = {l->pFacet[0].iNode[0], l->pFacet[0].iNode[1], l->pFacet[0].iNode[2],
                                l->pFacet[0].iNode[3]};
    choose("Turn the Facets Over", 2, 1.5f, 0);
    float nx, ny, nz;
    Facet_GetNormale(l, 0, &nx, &ny, &nz);
    EXPECT_FALSE(std::equal(before, before + 4, l->pFacet[0].iNode));
    EXPECT_LT(nz, 0);
    // Split into triangles (the side count asked first, then whether to stop at a facet that cannot be split).
    plat::SetAlertResponder([](const plat::AlertSpec&) { return 2; });
    SetModalDialogResponder([](HWND w) {
        Edit_SetTextCtl(GrabCRef(w, kSigMessage, 0), "3");
        plat::PressControl(GrabCRef(w, kSigOK, 0));
    });
    choose("Split the Facets…", 2, 1.5f, 0);
    SetModalDialogResponder({});
    plat::SetAlertResponder({});
    EXPECT_EQ(l->iNbFacet, 2);
    choose("Delete the Facets", 1, 2, 0);
    EXPECT_EQ(l->iNbFacet, 0);
    plat::SetPopUpResponder({});
    MAIN_RemoveHandlers();
}

// Dimensions under the pointer: a click selects one in dimension mode and the automatic selection switches to
// that mode; the right button selects it alone, keeps it for the dimension menu and gives that menu's states.
TEST_F(Mouse, DimensionsByClickAndTheirMenu) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {-3, -3, 0}, {3, -3, 0}});
    pLayerCur = l;
    pCurPov->dwFlags |= 0x2000 | 0x4000 | 0x8000 | 0x10000 | 0x800000 | 0x1000000;  // dimensions shown
    project();
    auto add = [&](int a, int b) {
        CDS style;
        Cotation_CDSInit(&style);
        style.iType = 0;
        std::vector<CLICKNODE> picks(3);
        for (int k = 0; k < 2; ++k) {
            const int n = k ? b : a;
            picks[k].x = l->pNode[n].x, picks[k].y = l->pNode[n].y, picks[k].z = l->pNode[n].z;
            picks[k].iNode = n, picks[k].layer = l;
        }
        picks[2].x = l->pNode[a].x, picks[2].y = l->pNode[a].y - 1, picks[2].z = 0;  // the line's place
        ASSERT_EQ(Cotation_Add(l, 2, 0, 3, picks.data(), &style), 1);
        Cotation_CDSFree(&style);
    };
    add(0, 1);
    add(3, 4);
    ASSERT_EQ(l->iNbCotation, 2);
    // Text boxes on screen, clear of the nodes.
    auto box = [&](int d, int x, int y) {
        const int32_t p[8] = {y, x, y, x + 40, y + 16, x + 40, y + 16, x};
        std::copy(p, p + 8, l->pCotation[d].ptHandle);
    };
    box(0, 100, 100);
    box(1, 300, 100);
    // Dimension mode: a click selects the dimension under the pointer, a second one releases it.
    iSelMode = 2;
    click(120, 108);
    EXPECT_EQ(l->selCotation.iNb, 1);
    click(120, 108, plat::kModShift);
    EXPECT_EQ(l->selCotation.iNb, 0);
    // The automatic selection in node mode takes a dimension and switches to its mode.
    iSelMode = 0;
    iSelAuto = 0x21;
    click(320, 108);
    EXPECT_EQ(iSelMode, 2);
    ASSERT_EQ(l->selCotation.iNb, 1);
    EXPECT_EQ(l->selCotation.pList[0], 1);
    iSelAuto = 0;

    static std::vector<std::string> items;
    plat::SetPopUpResponder([](const std::vector<std::string>& v, int, int) {
        items = v;
        return -1;
    });
    // A right click on the other dimension selects it alone and opens the dimension menu about it.
    rightPress(120, 108);
    EXPECT_EQ(sLastDrawContextMenu, "PopUpCotations");
    // Its items, then its measured value and the quantities of the selection, each after a separator.
    ASSERT_EQ(items.size(), 22u);
    EXPECT_EQ(items[1], "Modify the Dimensions…");
    EXPECT_EQ(items[19].rfind(LS(649), 0), 0u) << items[19];
    EXPECT_EQ(items[21], LS(672));
    EXPECT_EQ(l->selCotation.iNb, 1);
    EXPECT_EQ(l->selCotation.pList[0], 0);
    EXPECT_EQ(iNumDimOfPopUp, 0);
    EXPECT_EQ(pLayer[iNumLayerOfPopUp], l);
    // Its states: a two-node linear dimension can take a length; no chain to break.
    plat::Menu* m = plat::MenuFromInterface("VRKNibRes", "PopUpCotations");
    ASSERT_NE(m, nullptr);
    DRAW_FillDimensionMenu(m);
    EXPECT_TRUE(plat::MenuItemAt(m, 4).enabled);
    EXPECT_TRUE(plat::MenuItemAt(m, 12).enabled);
    EXPECT_FALSE(plat::MenuItemAt(m, 13).enabled);
    EXPECT_TRUE(plat::MenuItemAt(m, 16).enabled);
    plat::DisposeMenu(m);
    // On a selected one the selection stays, and with two selected the tags are not offered.
    click(320, 108, plat::kModShift);
    ASSERT_EQ(l->selCotation.iNb, 2);
    rightPress(120, 108);
    EXPECT_EQ(l->selCotation.iNb, 2);
    m = plat::MenuFromInterface("VRKNibRes", "PopUpCotations");
    DRAW_FillDimensionMenu(m);
    EXPECT_FALSE(plat::MenuItemAt(m, 12).enabled);
    EXPECT_FALSE(plat::MenuItemAt(m, 16).enabled);
    plat::DisposeMenu(m);
    // Its "Delete" goes through the command path and deletes the selected dimensions.
    if (iNbFunc == 0) { ASSERT_TRUE(Init_LoadStock()); }
    Main_InstallApplicationHandler();
    plat::SetPopUpResponder([](const std::vector<std::string>& v, int, int) {
        return int(std::find(v.begin(), v.end(), "Delete") - v.begin());
    });
    rightPress(120, 108);
    plat::ProcessPendingEvents();
    EXPECT_EQ(l->iNbCotation, 0);
    MAIN_RemoveHandlers();
    // Outside dimension mode the view menu opens.
    iSelMode = 0;
    rightPress(120, 108);
    EXPECT_EQ(sLastDrawContextMenu, "PopUpDrawWin");
    plat::SetPopUpResponder({});
}

// A dimension's link: the text after "\\L(" up to the first ")"; a double click outside dimension mode offers to
// open a web address (after showing it) and refuses any other kind of address.
TEST_F(Mouse, ADimensionsLinkOnADoubleClick) {
    struct Case {
        const char* text;
        const char* link;
    };
    for (const Case& c : {Case{"see \\L(https://example.org/a) here", "https://example.org/a"},
                          Case{"\\L(x) and \\L(y)", "x"}, Case{"\\L(no end", ""}, Case{"no link)", ""},
                          Case{"\\L()", ""}, Case{"", ""}}) {
        char link[256] = "old";
        EXPECT_EQ(DRAW_CotationLink(c.text, link, sizeof link), *c.link != 0) << c.text;
        EXPECT_STREQ(link, c.link) << c.text;
    }
    char small[6];
    DRAW_CotationLink("\\L(abcdefgh)", small, sizeof small);
    EXPECT_STREQ(small, "abcde");

    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 0, 0}});
    pLayerCur = l;
    pCurPov->dwFlags |= 0x2000 | 0x4000 | 0x8000 | 0x10000 | 0x800000 | 0x1000000;
    project();
    static std::vector<std::string> asked;
    plat::SetAlertResponder([](const plat::AlertSpec& a) {
        asked.push_back(a.message + "|" + a.explanation);
        return 2;  // no
    });
    for (const char* text : {"\\L(https://example.org/plan)", "\\L(file:///etc/passwd)"}) {
        CDS style;
        Cotation_CDSInit(&style);
        style.iType = 0;
        style.pszText = static_cast<char*>(CloneMemoryBlock(text, int(std::strlen(text) + 1)));
        style.Text.textSlot = 1;
        std::vector<CLICKNODE> picks(3);
        for (int k = 0; k < 2; ++k) {
            picks[k].x = l->pNode[k].x, picks[k].y = 0, picks[k].z = 0;
            picks[k].iNode = k, picks[k].layer = l;
        }
        picks[2].y = -1;
        ASSERT_EQ(Cotation_Add(l, 2, 0, 3, picks.data(), &style), 1);
        Cotation_CDSFree(&style);
        COTATION& d = l->pCotation[l->iNbCotation - 1];
        const int32_t p[8] = {100, 100, 100, 140, 116, 140, 116, 100};
        std::copy(p, p + 8, d.ptHandle);
        asked.clear();
        send(plat::kEventMouseDown, 120, 108, 0, 2);
        send(plat::kEventMouseUp, 120, 108, 0, 2);
        if (std::strstr(text, "https")) {
            EXPECT_STREQ(szCotationLink, "https://example.org/plan");
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0], "https://example.org/plan|Open this address in the browser?");
        } else {
            EXPECT_STREQ(szCotationLink, "file:///etc/passwd");
            EXPECT_TRUE(asked.empty());
        }
        // In dimension mode the dimension's menu shows its link after its own items; choosing it asks the same
        // way.
        iSelMode = 2;
        static std::string lastItem;
        plat::SetPopUpResponder([](const std::vector<std::string>& v, int, int) {
            for (size_t i = 0; i < v.size(); ++i)
                if (v[i] == szCotationLink) {
                    lastItem = v[i];
                    return int(i);
                }
            lastItem.clear();
            return -1;
        });
        asked.clear();
        rightPress(120, 108);
        EXPECT_EQ(lastItem, szCotationLink);
        EXPECT_EQ(asked.size(), std::strstr(text, "https") ? 1u : 0u);
        plat::SetPopUpResponder({});
        iSelMode = 0;
        Cotation_Del(l, l->iNbCotation - 1, true);
    }
    plat::SetAlertResponder({});
}

TEST_F(Mouse, AMiddleClickSwitchesThePanModeOnAndALeftPressEndsIt) {
    layerWith(1, {{0, 0, 0}, {4, 2, 0}});
    project();
    iCurCursorMode = 3;
    auto middle = [&](uint32_t kind, float x, float y) {
        plat::Event e(plat::kEventClassMouse, kind);
        e.set(plat::kParamMouseButton, uint32_t(3));
        e.set(plat::kParamClickCount, uint32_t(1));
        e.set(plat::kParamWindowMouseLocation, plat::PointF{x, y});
        DRAW_WindowProc(nullptr, e, hwndDraw);
    };
    middle(plat::kEventMouseDown, 100, 100);
    middle(plat::kEventMouseUp, 100, 100);
    EXPECT_EQ(bFlag[4], 1);
    EXPECT_EQ(iCurCursorMode, 8);
    // Moving without a button pans the view.
    const float panBefore = pCurPov->flPanX;
    move(130, 100);
    EXPECT_NE(pCurPov->flPanX, panBefore);
    // A left press ends the mode and gives the tool's cursor back.
    send(plat::kEventMouseDown, 130, 100);
    EXPECT_EQ(bFlag[4], 0);
    EXPECT_EQ(iCurCursorMode, 3);
    EXPECT_EQ(bPanning, 0);
}

TEST_F(Mouse, TheClickHistoryPointingAndNumericEntry) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    LAYER* other = layerWith(2, {{5, 5, 5}});
    pLayerCur = l;
    project();
    // Seven pushes keep the last six, newest first.
    for (int i = 0; i < 7; ++i) {
        CLICKNODE c;
        c.iNode = 100 + i;
        DRAW_SaveNodeDirect(c);
    }
    EXPECT_EQ(clic[0].iNode, 106);
    EXPECT_EQ(clic[5].iNode, 101);
    // Index -1: the last node; an index equal to the count: node 0's coordinates under the index given.
    DRAW_SaveNode(l, -1);
    EXPECT_EQ(clic[0].iNode, 2);
    EXPECT_FLOAT_EQ(clic[0].x, 2);
    EXPECT_EQ(clic[0].iKind, 0);
    DRAW_SaveNode(l, 3);
    EXPECT_EQ(clic[0].iNode, 3);
    EXPECT_FLOAT_EQ(clic[0].x, 0);
    DRAW_SaveNode(other, 0);
    EXPECT_EQ(clic[0].layerCur, nullptr);
    EXPECT_EQ(clic[0].layer, other);
    // Pointing on a selected node that is not first in the selection brings it first.
    Selection_AddNode(l, 0, 0, 0, 1);
    Selection_AddNode(l, 2, 0, 0, 1);
    mouse.iKind = 4;
    EXPECT_EQ(DRAW_Pointage(int(l->pNode[2].xs), int(l->pNode[2].ys)), 1);
    EXPECT_EQ(l->selNode.pList[0], 2);
    EXPECT_FLOAT_EQ(iMarquageX, l->pNode[2].xs);
    EXPECT_EQ(DRAW_Pointage(int(l->pNode[2].xs), int(l->pNode[2].ys)), 0);  // already first
    // A double click after a pointing draws the cross-hair and forgets the mark.
    send(plat::kEventMouseDown, 10, 10, 0, 2);
    EXPECT_EQ(iMarquageX, -1.0f);
    // Numeric entry: only while a node is awaited; a point without y reaches the tool but not the history.
    takeCommands();
    EXPECT_EQ(Draw_AideNumAddNode(1, 2, 3), 0);
    bFlag[7] = 1;
    ASSERT_EQ(Draw_AideNumAddNode(1, 2, 3), 1);
    EXPECT_EQ(inNbNode, 1);
    EXPECT_FLOAT_EQ(clic[0].z, 3);
    EXPECT_EQ(clic[0].iObject, -1);
    EXPECT_EQ(bFlag[7], 0);
    EXPECT_EQ(takeCommands(), (std::vector<uint32_t>{576}));
    bFlag[7] = 1;
    ASSERT_EQ(Draw_AideNumAddNode(4, std::numeric_limits<float>::max(), 0), 1);
    EXPECT_EQ(inNbNode, 2);
    EXPECT_FLOAT_EQ(clic[0].z, 3);
    takeCommands();
    // A vector awaited by two nodes: the typed point is its first end and the step waits for the second.
    bFlag[8] = 1;
    ASSERT_EQ(Draw_AideNumAddNode(7, 7, 0), 1);
    EXPECT_EQ(bFlag[7], 1);
    EXPECT_EQ(bFlag[8], 0);
    EXPECT_EQ(i64nGhostMode, GM_RUBBERBAND);
    EXPECT_TRUE(takeCommands().empty());
    bGhost = 0;
    i64nGhostMode = 0;
}

TEST_F(Mouse, RepeatedClicksInFacetModeStepThroughStackedFacets) {
    // Two squares over each other in the top view, at different heights.
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 2}, {4, 0, 2}, {4, 4, 2}, {0, 4, 2}});
    pLayerCur = l;
    ASSERT_GE(Facet_Add(l, 1, 5, 4, 0, 1, 2, 3, nullptr, 0, 0), 0);
    ASSERT_GE(Facet_Add(l, 1, 7, 4, 4, 5, 6, 7, nullptr, 0, 0), 0);
    project();
    iSelMode = 1;
    float sx, sy;
    screenOf(1.3f, 2.7f, 0, &sx, &sy);
    auto selectedFacets = [&] {
        std::vector<int> v;
        for (int i = 0; i < l->iNbFacet; ++i) {
            int pos;
            if (Facet_IsInSel(LAY_GetPos(l), i, &pos)) v.push_back(i);
        }
        return v;
    };
    click(sx, sy);
    std::vector<int> first = selectedFacets();
    ASSERT_EQ(first.size(), 1u);
    click(sx + 1, sy);  // nearly the same place: the next facet down
    std::vector<int> second = selectedFacets();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0], first[0]);
    click(sx, sy + 1);  // after the last, the front one again
    EXPECT_EQ(selectedFacets(), first);
    // Option takes the clicked facet's colour as the current colour.
    click(sx + 40, sy + 40, plat::kModOption);
    click(sx, sy, plat::kModOption);
    EXPECT_TRUE(iFrontColor == 5 || iFrontColor == 7);
}

TEST_F(Mouse, ADroppedDocumentFileIsOpenedAfterTheSaveQuestion) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}});
    const ScratchFolder scratch("vornik-drop");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& dir = scratch.path();
    const std::string path = dir + "/dropped.vrk";
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    auto drop = [&](const std::string& file) {
        plat::DropRequest r;
        r.flavours.push_back(plat::DragFlavour{plat::FourCC("hfs "), std::vector<uint8_t>(file.begin(), file.end()), 0});
        return plat::DeliverDrop(hwndDraw, r);
    };
    auto nodes = [] {
        int n = 0;
        for (int s = iFirstLayer; s <= iLastLayer; ++s) n += pLayer[s] ? pLayer[s]->iNbNode : 0;
        return n;
    };
    // Over a modified model the save question comes first: Cancel keeps the model as it is.
    Node_AddLone(l, 9, 9, 9, 0);
    bFileNeedSave = 1;
    static int asked;
    asked = 0;
    plat::SetAlertResponder([](const plat::AlertSpec&) { return ++asked, 3; });
    EXPECT_EQ(drop(path), plat::dragNotAcceptedErr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(nodes(), 4);
    // Don't Save: the dropped file replaces the model.
    plat::SetAlertResponder([](const plat::AlertSpec&) { return ++asked, 2; });
    EXPECT_EQ(drop(path), plat::noErr);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(nodes(), 3);
    plat::SetAlertResponder({});
    // Into an empty model another document is opened without a question (the open one's own file, dropped again,
    // is only told to be open already).
    const std::string other = dir + "/other.vrk";
    ASSERT_EQ(Natif_SaveToPath(other), 1);
    LAY_FreeTable();
    ASSERT_EQ(LAY_InitTable(), 1);
    ASSERT_EQ(nodes(), 0);
    EXPECT_EQ(drop(other), plat::noErr);
    EXPECT_EQ(nodes(), 3);
    // In paper space a file is not opened.
    bPaperSpaceActive = 1;
    LAY_FreeTable();
    ASSERT_EQ(LAY_InitTable(), 1);
    EXPECT_EQ(drop(path), plat::dragNotAcceptedErr);
    EXPECT_EQ(nodes(), 0);
    bPaperSpaceActive = 0;
    // A file of another format is refused; a toolbar's drag is announced.
    LAY_FreeTable();
    ASSERT_EQ(LAY_InitTable(), 1);
    const std::string text = dir + "/notes.txt";
    FILE* f = fopen(text.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("hello", f);
    fclose(f);
    EXPECT_EQ(drop(text), plat::dragNotAcceptedErr);
    EXPECT_EQ(nodes(), 0);
    plat::DropRequest bar;
    bar.flavours.push_back(plat::DragFlavour{plat::FourCC("ATOB"), {}, 0});
    bar.fromThisProgram = true;
    iDragDroppedInDrawWIn = 0;
    EXPECT_EQ(plat::DeliverDrop(hwndDraw, bar), plat::noErr);
    EXPECT_EQ(iDragDroppedInDrawWIn, int32_t(plat::FourCC("INDW")));
    // A locked current layer refuses every drop.
    pLayerCur = LAY_Create(1, 0, 0);
    ASSERT_NE(pLayerCur, nullptr);
    pLayerCur->wFlags |= LAYER_LOCKED;
    EXPECT_EQ(plat::DeliverDrop(hwndDraw, bar), plat::dragNotAcceptedErr);
    pLayerCur->wFlags &= uint16_t(~LAYER_LOCKED);
}

TEST_F(Mouse, ALibraryObjectOverTheDrawingShowsTheCopyCursor) {
    const auto theme = [] { return GetCurrentCursor() ? GetCurrentCursor()->theme : plat::ThemeCursor::Arrow; };
    struct Case { uint32_t flavour; bool fromThisProgram; plat::ThemeCursor during; };
    const uint32_t bobj = plat::FourCC("BOBJ"), bibo = plat::FourCC("BIBO"), pkob = plat::FourCC("PKOB");
    for (const Case& c : {Case{bobj, true, plat::ThemeCursor::Copy}, Case{bibo, true, plat::ThemeCursor::Copy},
                          Case{pkob, true, plat::ThemeCursor::Arrow}, Case{bobj, false, plat::ThemeCursor::Arrow}}) {
        SCOPED_TRACE(plat::FourCCText(c.flavour));
        SetCursorArrow();
        plat::DropRequest r;
        r.flavours.push_back(plat::DragFlavour{c.flavour, {}, 0});
        r.fromThisProgram = c.fromThisProgram;
        DRAW_DragTrackProc(plat::kDragTrackingInWindow, hwndDraw, nullptr, &r);
        EXPECT_EQ(theme(), c.during);
        DRAW_DragTrackProc(plat::kDragTrackingLeaveWindow, hwndDraw, nullptr, &r);
        EXPECT_EQ(theme(), plat::ThemeCursor::Arrow);
    }
}

TEST_F(Mouse, SnapFramesPairTheMovedObjectWithTheObjectUnderTheMouse) {
    // Object 0 (moved): nodes 0 to 3; object 1 (target): nodes 4 to 7; two frames on each.
    LAYER* l = layerWith(1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}, {6, 1, 0}});
    pLayerCur = l;
    auto addObject = [&](int first) {
        int32_t* list = nullptr;
        ASSERT_TRUE(AllocPtr2_(&list, 0, 4 * int(sizeof(int32_t))));
        for (int i = 0; i < 4; ++i) list[i] = first + i;
        OBJECT* o = Object_Add(l, "part", list, 4, 0, 1, 0, 1);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(AllocPtr2_(&o->pSnap, 0, 2 * int(sizeof(SNAP))));
        o->iNbSnap = 2;
        o->pSnap[0] = SNAP{int32_t(sizeof(SNAP)), "a", 0, first, first + 1, first + 2};
        o->pSnap[1] = SNAP{int32_t(sizeof(SNAP)), "b", 0, first + 3, first + 2, first + 1};
    };
    addObject(0);
    addObject(4);
    project();
    DRAW_SnapForgetPairing();  // as a new document starts
    match.bSnapFrames = 1;
    for (int i = 0; i < 4; ++i) Selection_AddNode(l, i, 0, 0, 1);
    CLICKNODE picked = DRAW_ClicFromNode(l, 0);  // the first picked node: the origin of the moved frame 0
    ASSERT_EQ(Interactive_AddInNode(&picked), 1);
    CLICKNODE m = DRAW_ClicFromNode(l, 7);
    m.iKind = 1;
    float a[3], a1[3], a2[3], b[3], b1[3], b2[3];
    // Nearest pair: the target frame whose origin is nearest to node 7 (frame 1, origin 7), moved frame 0.
    ASSERT_EQ(DRAW_SnapCheck(m, 0, a, a1, a2, b, b1, b2), 1);
    EXPECT_FLOAT_EQ(b[0], 6);
    EXPECT_FLOAT_EQ(b[1], 1);
    EXPECT_FLOAT_EQ(a[0], 0);
    EXPECT_FLOAT_EQ(a1[0], 1);  // node 1 minus node 0
    // Next requests: the stored object position is still the moved object's, so the first one reaches the target
    // at (k, l) = (0, 0); then l steps fastest, then k, and after the last pair the only target comes round again.
    std::vector<std::pair<float, float>> seen;  // (target origin x, moved origin x)
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(DRAW_SnapCheck(m, 569, a, a1, a2, b, b1, b2), 1);
        seen.push_back({b[0], a[0]});
    }
    const std::vector<std::pair<float, float>> expected = {{5, 0}, {5, 1}, {6, 0}, {6, 1}, {5, 0}};
    EXPECT_EQ(seen, expected);
    // Previous goes back.
    ASSERT_EQ(DRAW_SnapCheck(m, 570, a, a1, a2, b, b1, b2), 1);
    EXPECT_EQ(std::make_pair(b[0], a[0]), std::make_pair(6.0f, 1.0f));
    ASSERT_EQ(DRAW_SnapCheck(m, 1, a, a1, a2, b, b1, b2), 1);  // keep
    EXPECT_EQ(std::make_pair(b[0], a[0]), std::make_pair(6.0f, 1.0f));
    // A selection that is not exactly one object never pairs; a keep request after a failure answers 0 at once.
    Selection_AddNode(l, 4, 0, 0, 1);
    EXPECT_EQ(DRAW_SnapCheck(m, 0, a, a1, a2, b, b1, b2), 0);
    EXPECT_EQ(bCurrentlySnaped, 0);
    EXPECT_EQ(DRAW_SnapCheck(m, 1, a, a1, a2, b, b1, b2), 0);
    // The first picked node not being a frame origin of the moved object: no nearest pair.
    Selection_Free(nullptr);
    for (int i = 0; i < 4; ++i) Selection_AddNode(l, i, 0, 0, 1);
    pinNode[0].iNode = 1;
    EXPECT_EQ(DRAW_SnapCheck(m, 0, a, a1, a2, b, b1, b2), 0);
}

TEST_F(Mouse, TheMatchSettingsAreKeptInThePreferences) {
    const char* domain = "test-match-settings";
    match.iAperture = 9;
    match.bAlignOnX = 1;
    match.dfMatchDistance = 2.5;
    match.iDivisions = 4;
    Prefs_SavePreferences(nullptr, domain);
    auto stored = plat::PrefsGet(domain, "Match system");
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 40u);
    match = MATCHINFO{};
    EXPECT_EQ(Prefs_LoadPreferences(domain), 1);
    EXPECT_EQ(match.iAperture, 9);
    EXPECT_EQ(match.bAlignOnX, 1);
    EXPECT_EQ(match.iDivisions, 4);
    EXPECT_DOUBLE_EQ(match.dfMatchDistance, 2.5);
    // A value too short, or an aperture out of the palette's range, leaves the settings as they are.
    std::vector<uint8_t> bad = *stored;
    bad[15] = 99;
    plat::PrefsSet(domain, "Match system", bad.data(), bad.size());
    match = MATCHINFO{};
    Prefs_LoadPreferences(domain);
    EXPECT_EQ(match.iAperture, 5);
    plat::PrefsSet(domain, "Match system", bad.data(), 12);
    Prefs_LoadPreferences(domain);
    EXPECT_EQ(match.iAperture, 5);
    // A longer value is read by its first 40 bytes.
    std::vector<uint8_t> longer = *stored;
    longer.resize(48, 0xAB);
    plat::PrefsSet(domain, "Match system", longer.data(), longer.size());
    Prefs_LoadPreferences(domain);
    EXPECT_EQ(match.iAperture, 9);
    match = MATCHINFO{};
}

TEST_F(Mouse, MatchMarksAndTheReticuleInTheOverlay) {
    plat::PixelMap* port = plat::WindowPort(OverlayWindow(hwndDraw, 1));
    ASSERT_NE(port, nullptr);
    // The node mark with aperture 5 at (100, 50): the square from (95, 45) of side 10.
    DRAW_XorMatchNode(100, 50, 1);
    EXPECT_GT(Alpha(port, 95, 50), 0u);
    EXPECT_GT(Alpha(port, 105, 50), 0u);
    EXPECT_GT(Alpha(port, 100, 45), 0u);
    EXPECT_EQ(Alpha(port, 100, 50), 0u);  // hollow
    EXPECT_EQ(Alpha(port, 90, 50), 0u);
    // A column alignment with the mouse above the node ends 21 pixels above the mouse.
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 1);
    bMatchedOnX = 1, bMatchedOnY = 0;
    PtMatchOnX[0] = 300, PtMatchOnX[1] = 200;  // {v, h}
    DRAW_XorMatchOrtho(200, 100);
    int top = -1;
    for (int y = 0; y < 300 && top < 0; ++y)
        if (Alpha(port, 200, y) > 0) top = y;
    EXPECT_NEAR(top, 79, 2);
    bMatchedOnX = 0;
    // A reticule on a point that is not a node: only the two lines to the axes (none towards the grid plane).
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 1);
    layerWith(1, {{0, 0, 0}, {4, 3, 0}});
    project();
    spNodeReticule = CLICKNODE{};
    spNodeReticule.x = 2, spNodeReticule.y = 1, spNodeReticule.z = 5;
    spNodeReticule.iKind = 4;
    DRAW_Reticule(0);
    float px, py, ax, ay;
    screenOf(2, 1, 5, &px, &py);
    screenOf(2, 0, 5, &ax, &ay);  // the foot on the horizontal axis
    int inked = 0;
    for (int y = int(std::min(py, ay)) + 1; y < int(std::max(py, ay)); ++y) inked += Alpha(port, int(px), y) > 0;
    EXPECT_GT(inked, 0);
    DRAW_Reticule(1);
    EXPECT_EQ(Alpha(port, int(px), int((py + ay) / 2)), 0u);
    spNodeReticule.x = std::numeric_limits<float>::max();
}

TEST_F(Mouse, TheMagnetSelectsWhatThePointerPassesOver) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}});
    pLayerCur = l;
    ASSERT_GE(Vector_Add(l, 2, 3, 0, nullptr, 0, 0), 0);
    project();
    iSelCursorMode = 6;
    // Nodes without the vector snap: the small square under the pointer.
    move(l->pNode[0].xs + 2, l->pNode[0].ys);
    move(l->pNode[1].xs, l->pNode[1].ys - 2);
    EXPECT_EQ(selected(l), (std::vector<int>{0, 1}));
    // With the vector snap: hovering over a vector adds both ends; with Shift it removes them.
    match.bMatchVectors = 1;
    float sx, sy;
    screenOf(2, 3, 0, &sx, &sy);
    move(sx, sy);
    EXPECT_EQ(selected(l), (std::vector<int>{0, 1, 2, 3}));
    move(sx + 1, sy, plat::kModShift);
    EXPECT_EQ(selected(l), (std::vector<int>{0, 1}));
    match.bMatchVectors = 0;
}

// A move over a window that waits for its paint (a document just opened) shows the picture first: the paint runs
// before the pointer's snap and searches, which then answer as before.
TEST_F(Mouse, AMoveOverAWindowWaitingForItsPaintPaintsItFirst) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 0, 0}});
    pLayerCur = l;
    ASSERT_GE(Vector_Add(l, 0, 1, 0, nullptr, 0, 0), 0);
    project();
    static std::vector<float> seen;  // the mouse record's world x at each paint
    seen.clear();
    plat::HandlerRef painted = plat::InstallEventHandler(
        plat::GetWindowEventTarget(hwndDraw), {{plat::kEventClassWindow, plat::kEventWindowDrawContent}},
        [](plat::HandlerCall*, plat::Event&, void*) -> plat::OSStatus {
            seen.push_back(mouse.x);
            return plat::eventNotHandledErr;
        },
        nullptr);
    plat::RunLoopFor(0.2);
    seen.clear();
    // The cursor of the vector under the pointer (a right click would act on it), asked for by the move.
    auto vectorCursorAsked = [] {
        static int asked;
        asked = 0;
        plat::RemovePendingEvents([](const plat::Event& e, plat::EventTarget*) {
            if (e.eventClass() != kEventClassMZLT || e.eventKind() != kMZLT_Cursor) return false;
            if (GetMessageParams(e).p2 == uint32_t(-1)) ++asked;
            return true;
        });
        return asked == 1;
    };
    float sx, sy;
    screenOf(2, 0, 0, &sx, &sy);
    // Nothing waits: the move paints nothing.
    mouse.x = -77;
    move(sx, sy);
    EXPECT_TRUE(seen.empty());
    EXPECT_NEAR(mouse.x, 2, 0.5f);
    EXPECT_TRUE(vectorCursorAsked());
    // The window asked to be drawn again: its paint comes before the snap.
    plat::InvalidateWindow(hwndDraw);
    EXPECT_TRUE(plat::WindowContentWaits(hwndDraw));
    mouse.x = -77;
    move(sx, sy);
    EXPECT_EQ(seen, (std::vector<float>{-77}));
    EXPECT_FALSE(plat::WindowContentWaits(hwndDraw));
    EXPECT_NEAR(mouse.x, 2, 0.5f);
    EXPECT_TRUE(vectorCursorAsked());
    // Drawn into its port and flushed outside a paint, as the redraw of an open draws it (its paint's request taken
    // meanwhile by a paint during the long steps): the picture goes to the screen before the snap too.
    plat::RunLoopFor(0.1);
    ASSERT_FALSE(plat::WindowContentWaits(hwndDraw));
    plat::Context* c = plat::BeginWindowContext(hwndDraw);
    ASSERT_NE(c, nullptr);
    plat::EndContext(c);
    plat::FlushWindowPort(hwndDraw);
    EXPECT_TRUE(plat::WindowContentWaits(hwndDraw));
    seen.clear();
    mouse.x = -77;
    move(sx, sy);
    EXPECT_EQ(seen, (std::vector<float>{-77}));
    EXPECT_FALSE(plat::WindowContentWaits(hwndDraw));
    EXPECT_NEAR(mouse.x, 2, 0.5f);
    // Its paint shows the port: nothing waits any more, and the next move paints nothing.
    seen.clear();
    move(sx + 1, sy);
    EXPECT_TRUE(seen.empty());
    plat::RemoveEventHandler(painted);
}

TEST_F(Mouse, AReleaseOnTheSelectionAsksForTheDirectTranslation) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 2, 0}});
    pLayerCur = l;
    project();
    iMatchMode = 2;
    bTranslateDirect = 1;
    Selection_AddNode(l, 1, 0, 0, 1);
    takeCommands();
    const NODE n = l->pNode[1];
    click(n.xs, n.ys, plat::kModOption);
    EXPECT_EQ(takeCommands(), (std::vector<uint32_t>{454}));
    EXPECT_EQ(selected(l), (std::vector<int>{1}));  // the selection is left as it is
    bTranslateDirect = 0;
}

// A release on a selection that holds parts of two block instances starts nothing: the alert says why the
// selection cannot be moved (it is not empty), and Option moves it all the same.
TEST_F(Mouse, ASelectionHoldingPartsOfInstancesIsNotMovedAndTheAlertSaysWhy) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
    for (int first : {0, 3})
        ASSERT_NE(AddInstanceOfThreeNodes(l, first), nullptr);
    pLayerCur = l;
    project();
    iMatchMode = 2;
    bTranslateDirect = 1;
    Selection_AddNode(l, 1, 0, 0, 1);
    Selection_AddNode(l, 4, 0, 0, 1);
    takeCommands();
    static std::vector<std::string> shown;
    shown.clear();
    plat::SetAlertResponder([](const plat::AlertSpec& a) {
        shown.push_back(a.message + "|" + a.explanation);
        return 1;
    });
    const NODE n = l->pNode[1];
    click(n.xs, n.ys);
    EXPECT_TRUE(takeCommands().empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The selection cannot be moved.|It holds parts of block instances: select whole instances, or "
                        "part of a single instance without its snap nodes.");
    shown.clear();
    click(n.xs, n.ys, plat::kModOption);
    EXPECT_EQ(takeCommands(), (std::vector<uint32_t>{454}));
    EXPECT_TRUE(shown.empty());
    plat::SetAlertResponder({});
    bTranslateDirect = 0;
}

// Option and Control held on a node of the selection drag the selection out as a library object ('PKOB'): its
// stored header (big-endian, fixed offsets, no address in it) names "Model snippet" or the one object the
// selection designates, carries the unit, the dimension scale, the point of view (its view kind the view shown,
// no layer list, scope 506) and the kind 'BIBO', and its model block holds the selected nodes of every user layer
// and nothing else. Other keys, a node outside the selection and a locked layer drag nothing; the drag dropped
// back on the drawing window is not taken.
TEST_F(Mouse, OptionControlOnTheSelectionDragsItOutAsALibraryObject) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 2, 0}, {8, 0, 0}});
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(l, 1, 2, 0, nullptr, 0, 0);
    LAYER* other = layerWith(2, {{1, 5, 0}, {3, 5, 0}});
    pLayerCur = l;
    project();
    const int32_t unit = iWorldUnitCode;
    const float viewScale = flCotationViewScale;
    iWorldUnitCode = 3;
    flCotationViewScale = 50.0f;
    iMatchMode = 2;
    bTranslateDirect = 1;
    iLastShow = 1;
    // Nodes 0 and 1 of the layer and node 1 of the other (a press that drags nothing is a click, which may
    // change the selection).
    auto reselect = [&](bool both) {
        Selection_Free(nullptr);
        Selection_AddNode(l, 0, 0, 0, 1);
        Selection_AddNode(l, 1, 0, 0, 1);
        if (both) Selection_AddNode(other, 1, 0, 0, 1);
    };
    std::vector<plat::DragRequest> drags;
    plat::SetDragResponder([&drags](const plat::DragRequest& r) {
        drags.push_back(r);
        EXPECT_EQ(iDragSelectionState, 1);  // while the drag runs
        return plat::noErr;
    });
    const uint32_t optionControl = plat::kModOption | plat::kModControl;
    bool withObject = false;
    auto press = [&](int node, uint32_t modifiers) {
        drags.clear();
        reselect(!withObject);
        const NODE n = l->pNode[node];
        move(n.xs, n.ys, modifiers);
        send(plat::kEventMouseDown, n.xs, n.ys, modifiers);
        send(plat::kEventMouseUp, n.xs, n.ys, modifiers);
    };

    // What drags nothing.
    struct Case { const char* what; int node; uint32_t modifiers; bool locked; };
    for (const Case& c : {Case{"Option alone", 1, plat::kModOption, false},
                          Case{"Control alone", 1, plat::kModControl, false},
                          Case{"Option, Control and Command", 1, optionControl | plat::kModCmd, false},
                          Case{"a node outside the selection", 2, optionControl, false},
                          Case{"a locked layer", 1, optionControl, true}}) {
        SCOPED_TRACE(c.what);
        if (c.locked) l->wFlags |= LAYER_LOCKED;
        press(c.node, c.modifiers);
        l->wFlags &= uint16_t(~LAYER_LOCKED);
        EXPECT_TRUE(drags.empty());
    }

    // The drag, with and without an object that the selection designates.
    struct Named { const char* what; bool object; const char* name; };
    for (const Named& c : {Named{"no object", false, "Model snippet"}, Named{"an object", true, "Bracket"}}) {
        SCOPED_TRACE(c.what);
        withObject = c.object;
        if (c.object) {
            int32_t* nodes = nullptr;  // the object takes the list over
            ASSERT_TRUE(AllocPtr2_(&nodes, 0, 8));
            nodes[0] = 0, nodes[1] = 1;
            Object_Add(l, "Bracket", nodes, 2, 0, 0, 0, 1);
        }
        const int layerNodes = l->iNbNode, otherNodes = other->iNbNode;
        press(1, optionControl | plat::kModAlphaLock);  // Caps Lock does not count
        ASSERT_EQ(drags.size(), 1u);
        EXPECT_EQ(iDragSelectionState, 0);
        EXPECT_EQ(drags[0].source, hwndDraw);
        // The object, then the same as a clipping: its picture, the line of text and its name.
        ASSERT_EQ(drags[0].flavours.size(), 4u);
        const plat::DragFlavour& f = drags[0].flavours[0];
        EXPECT_EQ(f.type, plat::FourCC("PKOB"));
        EXPECT_EQ(drags[0].flavours[1].type, plat::FourCC("PICT"));
        EXPECT_FALSE(drags[0].flavours[1].data.empty());
        EXPECT_EQ(drags[0].flavours[2].type, plat::FourCC("TEXT"));
        EXPECT_EQ(drags[0].flavours[2].data.size(), std::strlen(kClippingText));
        EXPECT_EQ(drags[0].flavours[3].type, plat::FourCC("clnm"));
        EXPECT_EQ(drags[0].flavours[3].data, UTIL_ClippingName(c.name));
        EXPECT_EQ(f.flags & plat::kFlavorSenderOnly, 0u);  // the bytes themselves travel, for other windows
        EXPECT_GT(drags[0].imageWidth, 16);                // the picture under the pointer
        ASSERT_GT(f.data.size(), size_t(kBibEntrySize));

        // The stored header.
        const uint8_t* h = f.data.data();
        const size_t pov = offsetof(OBJECTBIBREC, pov);
        EXPECT_EQ(Endian_GetBE32(h + 0), uint32_t(kBibEntrySize));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + 4), strnlen(reinterpret_cast<const char*>(h + 4), 40)), c.name);
        EXPECT_EQ(h[4 + 39], 0);
        EXPECT_EQ(Endian_GetBE32(h + 44), 3u);                                      // the model unit
        EXPECT_EQ(Endian_GetBE32(h + 52), 0u);                                      // no address of the block
        EXPECT_EQ(Endian_GetBE32(h + pov + offsetof(POVREC, layerCount)), 0u);      // no layer list
        EXPECT_EQ(Endian_GetBE32(h + pov + offsetof(POVREC, layerListSlot)), 0u);
        EXPECT_EQ(Endian_GetBE32(h + pov + offsetof(POVREC, value260)), 506u);      // the layer scope
        EXPECT_EQ(Endian_GetBE32(h + pov + offsetof(POVREC, viewKind)), 1u);        // the view shown
        uint32_t scale = 0;
        std::memcpy(&scale, &flCotationViewScale, 4);
        EXPECT_EQ(Endian_GetBE32(h + 496), scale);                                  // the dimension view scale
        EXPECT_EQ(Endian_GetBE32(h + 500), kBibKindObject);
        EXPECT_EQ(h[444], 1);                                                       // with its picture
        const uint32_t model = Endian_GetBE32(h + 48), picture = Endian_GetBE32(h + 468);
        EXPECT_EQ(size_t(kBibEntrySize) + model + picture, f.data.size());

        // The block: the selected nodes of both layers and the vector between two of them.
        BIBOBJECT entry;
        ASSERT_TRUE(ObjectBib_ObjectDeSerialize(f.data.data(), f.data.size(), &entry));
        BIBPREFIX prefix;
        EXPECT_TRUE(ObjectBib_SplitModelBlock(entry.model, true, &prefix));
        EXPECT_GT(prefix.blocSize, 0u);
        LAYER* back = LAY_Create(7, 0, 0);
        ASSERT_EQ(ObjectBib_ReadIntoLayer(entry, back), 1);
        std::vector<std::pair<float, float>> points;
        for (int i = 0; i < back->iNbNode; ++i) points.emplace_back(back->pNode[i].x, back->pNode[i].y);
        std::sort(points.begin(), points.end());
        const std::vector<std::pair<float, float>> expected =
            c.object ? std::vector<std::pair<float, float>>{{0, 0}, {4, 2}}
                     : std::vector<std::pair<float, float>>{{0, 0}, {3, 5}, {4, 2}};
        EXPECT_EQ(points, expected);
        EXPECT_EQ(back->iNbVector, 1);
        LAY_Delete(back, 0);

        // The model is left as it was; the drag dropped back on the drawing window is not taken.
        EXPECT_EQ(l->iNbNode, layerNodes);
        EXPECT_EQ(other->iNbNode, otherNodes);
        EXPECT_EQ(selected(l), (std::vector<int>{0, 1}));
        plat::DropRequest drop;
        drop.flavours.push_back(f);
        drop.fromThisProgram = drop.insideSender = true;
        EXPECT_EQ(DRAW_DragReceiveProc(hwndDraw, nullptr, &drop), -1857);
        EXPECT_EQ(l->iNbNode, layerNodes);
    }
    plat::SetDragResponder(nullptr);
    bTranslateDirect = 0;
    iWorldUnitCode = unit;
    flCotationViewScale = viewScale;
}

TEST_F(Mouse, TheThreePlaneGridTakesThePlaneInFrontOfTheCamera) {
    layerWith(1, {{0, 0, 0}, {1, 2, 3}});
    POV& p = *pCurPov;
    p.flTargetX = 0, p.flTargetY = 0, p.flTargetZ = 0;
    p.flDistance = 20, p.flAzimuth = 30, p.flElevation = 60, p.flRoll = 0, p.flFocal = 600;
    Pov_Calcul(&p, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL | POVCALC_EYE | POVCALC_PYRAMID);
    iLastShow = 4;
    project();
    bGridVisible = b3Grid = b3GridAutoChange = 1;
    // Along the view line through the window centre: the ground plane at the target (depth 20), the plane x
    // beyond it (depth 40), the plane y behind the camera.
    const float fx = (p.flTargetX - p.flEyeX) / 20, fy = (p.flTargetY - p.flEyeY) / 20;
    flThirdCote[0] = 0;
    flThirdCote[1] = p.flEyeX + 40 * fx;
    flThirdCote[2] = p.flEyeY - 40 * fy;
    iLastLastShow = 1;
    Model_InitXYZ();
    const float a[3] = {0, 0, 0};
    CLICKNODE c;
    ASSERT_EQ(DRAW_GetMouseWorldCoord(400, 300, a, &c, 0), 1);
    EXPECT_EQ(iLastLastShow, 0);
    EXPECT_NEAR(c.z, 0, 1e-3);
    EXPECT_NEAR(c.x, 0, 1e-2);  // the centre of the window looks at the target
    // In an orthographic view the grid plane is never changed.
    iLastShow = 1;
    iLastLastShow = 0;
    Model_InitXYZ();
    ASSERT_EQ(DRAW_GetMouseWorldCoord(400, 300, a, &c, 0), 1);
    EXPECT_EQ(iLastLastShow, 0);
    bGridVisible = b3Grid = b3GridAutoChange = 0;
    flThirdCote[1] = flThirdCote[2] = 0;
}

TEST_F(Mouse, AGridDragShowsItsOutlineWhileThePointerMoves) {
    layerWith(1, {{0, 0, 0}, {40, 30, 0}});
    project();
    plat::PixelMap* port = plat::WindowPort(OverlayWindow(hwndDraw, 1));
    ASSERT_NE(port, nullptr);
    // The high x edge (x = 20) dragged to x = 10: the outline runs through the new edge before the release.
    flGridSize[0] = flGridSize[1] = 20;
    float sx, sy, ex, ey, mx, my;
    screenOf(20, 10, 0, &sx, &sy);
    screenOf(10, 10, 0, &ex, &ey);
    screenOf(15, 10, 0, &mx, &my);
    iTempCursorMode = 24;
    iGridChange = 0x4;
    send(plat::kEventMouseDown, sx, sy);
    send(plat::kEventMouseDragged, ex, ey);
    EXPECT_TRUE(iGridChanging & 0x40);
    EXPECT_GT(Alpha(port, int(ex + 0.5f), int(ey + 0.5f)), 0u);
    EXPECT_EQ(Alpha(port, int(mx + 0.5f), int(my + 0.5f)), 0u);  // stroked, not filled
    send(plat::kEventMouseUp, ex, ey);
    EXPECT_EQ(iGridChanging, 0);
    EXPECT_FLOAT_EQ(flGridSize[0], 10);
    EXPECT_EQ(Alpha(port, int(ex + 0.5f), int(ey + 0.5f)), 0u);  // taken off at the release
    iTempCursorMode = 0;
    iGridChange = 0;
}

TEST_F(Mouse, GridEditsZoomBoxAndTheVectorPickByTwoNodes) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {40, 30, 0}, {10, 10, 0}, {20, 10, 0}});
    pLayerCur = l;
    ASSERT_GE(Vector_Add(l, 2, 3, 0, nullptr, 0, 0), 0);
    project();
    flGridSize[0] = flGridSize[1] = 20;
    // Resize by the high x edge to the grid node under the release.
    float sx, sy;
    screenOf(31, 12, 0, &sx, &sy);
    iTempCursorMode = 24;
    iGridChange = 0x4;
    send(plat::kEventMouseDown, sx, sy);
    EXPECT_EQ(iGridChanging, 0x4);
    send(plat::kEventMouseUp, sx, sy);
    EXPECT_EQ(iGridChanging, 0);
    EXPECT_FLOAT_EQ(flGridSize[0], 30);
    // Dragging the low x edge across the high one leaves one step.
    screenOf(48, 12, 0, &sx, &sy);
    iGridChange = 0x1;
    send(plat::kEventMouseDown, sx, sy);
    send(plat::kEventMouseUp, sx, sy);
    EXPECT_FLOAT_EQ(flGridOrg[0], 50);
    EXPECT_FLOAT_EQ(flGridSize[0], 10);
    iTempCursorMode = 0;
    iGridChange = 0;
    // A vector by two nodes: a click beside every vector takes the first end and waits for the second.
    bInteractive = 1;
    bFlag[8] = 1;
    takeCommands();
    click(700, 50);
    EXPECT_EQ(inNbNode, 1);
    EXPECT_EQ(bFlag[8], 0);
    EXPECT_EQ(bFlag[7], 1);
    EXPECT_EQ(i64nGhostMode, GM_RUBBERBAND);
    EXPECT_EQ(iCurCursorMode, 17);
    EXPECT_TRUE(takeCommands().empty());
    // A click on a vector takes both ends and resumes the tool.
    Interactive_ResetPickedNodes();
    bFlag[7] = 0;
    bFlag[8] = 1;
    bGhost = 0;
    i64nGhostMode = 0;
    iMatchMode = 2;
    match.bMatchVectorEntity = 1;
    screenOf(15, 10, 0, &sx, &sy);
    click(sx, sy);
    EXPECT_EQ(inNbNode, 2);
    EXPECT_EQ(pinNode[0].iNode + pinNode[1].iNode, 5);
    EXPECT_EQ(bFlag[8], 0);
    EXPECT_EQ(takeCommands(), (std::vector<uint32_t>{576}));
    iCurCursorMode = 0;
    bInteractive = 0;
    // A zoom box: a plain click zooms in by the zoom factor about the press point.
    const float scale = pCurPov->flOrthoScale;
    iTempCursorMode = 9;
    send(plat::kEventMouseDown, 400, 300);
    EXPECT_EQ(selection, 2);
    send(plat::kEventMouseUp, 400, 300);
    EXPECT_EQ(selection, 0);
    EXPECT_EQ(iTempCursorMode, 0);
    EXPECT_NE(pCurPov->flOrthoScale, scale);
}

TEST_F(Mouse, TheNodeMarkFollowsTheSnapAndGoesWithIt) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 2, 0}});
    pLayerCur = l;
    project();
    iMatchMode = 2;
    plat::PixelMap* port = plat::WindowPort(OverlayWindow(hwndDraw, 1));
    const NODE n = l->pNode[1];
    move(n.xs + 1, n.ys + 1);
    EXPECT_EQ(mouse.iKind, 1);
    const int a = match.iAperture;
    EXPECT_GT(Alpha(port, int(std::lround(n.xs)) - a, int(std::lround(n.ys))), 0u);
    // The same snapped point again keeps the stored position; moving away takes the mark off.
    EXPECT_FLOAT_EQ(bLastflX, n.xs);
    move(n.xs + 60, n.ys + 60);
    EXPECT_EQ(mouse.iKind, 4);
    EXPECT_EQ(bLastflX, -1.0f);
    EXPECT_EQ(Alpha(port, int(std::lround(n.xs)) - a, int(std::lround(n.ys))), 0u);
}

TEST_F(Mouse, ALeftButtonPanMovesThePixelsThenPansTheViewOnceAtTheRelease) {
    layerWith(1, {{0, 0, 0}, {4, 2, 0}});
    project();
    plat::PixelMap* port = plat::WindowPort(hwndDraw);
    ASSERT_NE(port, nullptr);
    plat::Context* c = plat::BeginContext(port);
    plat::SetFillColour(c, {1, 0, 0, 1});
    plat::FillRect(c, {100, 100, 110, 110});
    plat::EndContext(c);
    const uint32_t red = Rgb(port, 105, 105);
    const float panBefore = pCurPov->flPanX;
    iTempCursorMode = 8;
    send(plat::kEventMouseDown, 200, 200);
    send(plat::kEventMouseDragged, 230, 210);
    EXPECT_EQ(Rgb(port, 135, 115), red);       // the square moved with the pointer
    EXPECT_EQ(pCurPov->flPanX, panBefore);     // the view is not panned yet
    send(plat::kEventMouseUp, 230, 210);
    EXPECT_NE(pCurPov->flPanX, panBefore);
    EXPECT_EQ(bPanning, 0);
    iTempCursorMode = 0;
}

// A gesture drawn with the Command key held is matched against the commands' gestures: the one found runs (here
// select all), and a gesture that matches none beeps and runs nothing.
TEST_F(Mouse, AGestureRunsTheCommandWhoseGestureItMatches) {
    LAYER* l = layerWith(1, {{0, 0, 0}, {4, 2, 0}, {-3, 1, 0}});
    pLayerCur = l;
    project();
    if (iNbFunc == 0) { ASSERT_TRUE(Init_LoadStock()); }
    ASSERT_TRUE(Accelerator_InitTable());
    Main_InstallApplicationHandler();
    STROKE& right = pAccel[Func_IndexOf(371)].stroke;
    for (auto [h, v] : {std::pair{0, 0}, std::pair{40, 0}, std::pair{80, 0}}) Stroke_SaveMousePos(nullptr, &right, h, v);
    Stroke_CalculFreeman(&right);
    auto gesture = [&](std::initializer_list<std::pair<float, float>> points) {
        iTempCursorMode = 7;
        auto p = points.begin();
        send(plat::kEventMouseDown, p->first, p->second, plat::kModCmd);
        EXPECT_TRUE(DRAW_GestureRunning());
        for (++p; p != points.end(); ++p) send(plat::kEventMouseDragged, p->first, p->second, plat::kModCmd);
        send(plat::kEventMouseUp, (points.end() - 1)->first, (points.end() - 1)->second, plat::kModCmd);
        EXPECT_FALSE(DRAW_GestureRunning());
        plat::ProcessPendingEvents();
    };
    Selection_Free(nullptr);
    gesture({{100, 300}, {160, 302}, {220, 301}, {300, 300}});
    EXPECT_EQ(l->selNode.iNb, 3);
    EXPECT_EQ(iTempCursorMode, 0);
    Selection_Free(nullptr);
    const int beeps = plat::BeepCount();
    gesture({{100, 100}, {100, 200}, {100, 300}});  // straight down: no command has it
    EXPECT_EQ(l->selNode.iNb, 0);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);  // the refusal sound
    MAIN_RemoveHandlers();
    Accelerator_FreeTable();
}
