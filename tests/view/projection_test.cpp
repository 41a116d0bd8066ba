#include "fixture.h"

#include <cstring>
#include <vector>

#include "platform/system.h"
#include "model/vector.h"
#include "view/clip.h"

TEST_F(ViewTest, ExtremaOfOneNodeAndOfAnEmptyDocument)
{
    MODELEXTREMA e;
    EXPECT_EQ(Model_CalculModelExtrema(&e), 0);
    EXPECT_FLOAT_EQ(e.xSize, 10.0f);
    EXPECT_EQ(Model_CalculGroupExtrema(&e), 0);
    EXPECT_FLOAT_EQ(e.zSize, 0.0f);  // the plane grid box is flat on the depth axis
    MODELRECT r;
    EXPECT_EQ(Model_GetGroupImageExtrema(&r), 0);
    EXPECT_EQ(r.left, 32767);

    LAYER* l = LayerWithNodes(1, {{-1, 2, 3}, {3, 2, 3}});
    ASSERT_EQ(Model_CalculGroupExtrema(&e), 1);
    EXPECT_FLOAT_EQ(e.xSize, 4.0f);
    EXPECT_FLOAT_EQ(e.xCenter, 1.0f);
    EXPECT_FLOAT_EQ(e.yMax, e.yMin);
    // Out of scope, the layer no longer counts for the group but still for the model.
    l->wFlags &= uint16_t(~LAYER_VISIBLE);
    iLayerAction = LAYERACTION_GROUP;
    if (!LAY_Ok(l)) {
        EXPECT_EQ(Model_CalculGroupExtrema(&e), 0);
        EXPECT_EQ(Model_CalculModelExtrema(&e), 1);
    }
}

TEST_F(ViewTest, OrthographicViewsCentreTheModelAndMirror)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {4, 2, 1}, {2, 1, 0.5f}});
    Project();
    // The centre of the extents lands on the window centre; y grows upwards on the screen.
    EXPECT_FLOAT_EQ(l->pNode[2].xs, 400.0f);
    EXPECT_FLOAT_EQ(l->pNode[2].ys, 300.0f);
    EXPECT_FLOAT_EQ(l->pNode[1].xs, 400.0f + 2 * 40.0f);
    EXPECT_FLOAT_EQ(l->pNode[1].ys, 300.0f - 1 * 40.0f);
    iLastShow = 6;
    Project();
    EXPECT_LT(l->pNode[1].xs, l->pNode[0].xs);  // larger x lies further left
    // The window point under a node gives the node back on the working plane.
    iLastShow = 1;
    Project();
    float w[5];
    ASSERT_EQ(Model_GetWorldCoord(l->pNode[1].xs, l->pNode[1].ys, w, &rectDrawWin), 1);
    EXPECT_NEAR(w[0], 4.0f, 1e-4);
    EXPECT_NEAR(w[1], 2.0f, 1e-4);
    EXPECT_FLOAT_EQ(w[2], flThirdCote[0]);
    iLastShow = 2;
    flThirdCote[1] = 7;
    ASSERT_EQ(Model_GetWorldCoord(123, 45, w, &rectDrawWin), 1);
    EXPECT_FLOAT_EQ(w[0], 7.0f);
}

TEST_F(ViewTest, CameraProjectionMatchesALookAtReference)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 2, 3}, {-2, 1, 0.5f}});
    POV& p = povPers;
    p.flTargetX = 0.5f, p.flTargetY = 0.25f, p.flTargetZ = 0.0f;
    p.flDistance = 20, p.flAzimuth = 30, p.flElevation = 60, p.flRoll = 0, p.flFocal = 600;
    Pov_Calcul(&p, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL | POVCALC_EYE | POVCALC_PYRAMID);
    iLastShow = 4;
    Project(5);
    double E[3] = {p.flEyeX, p.flEyeY, p.flEyeZ}, T[3] = {p.flTargetX, p.flTargetY, p.flTargetZ};
    double f[3] = {T[0] - E[0], T[1] - E[1], T[2] - E[2]};
    double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& c : f) c /= fl;
    double r[3] = {f[1], -f[0], 0};  // forward × world up (0, 0, 1)
    double rl = std::hypot(r[0], r[1]);
    r[0] /= rl, r[1] /= rl;
    double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
    for (int i = 0; i < l->iNbNode; ++i) {
        const NODE& n = l->pNode[i];
        double d[3] = {n.x - E[0], n.y - E[1], n.z - E[2]};
        double ex = d[0] * r[0] + d[1] * r[1] + d[2] * r[2];
        double ey = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
        double ez = d[0] * f[0] + d[1] * f[1] + d[2] * f[2];
        EXPECT_NEAR(n.xs, 400 + ex * 600 / ez, 1e-2) << i;
        EXPECT_NEAR(n.ys, 300 - ey * 600 / ez, 1e-2) << i;
        EXPECT_NEAR(l->pEye[3 * i + 2], ez, 1e-3);
    }
    // With the parallel flag, moving a point along the view direction keeps its screen position.
    p.dwFlags |= POV_FACADE;
    float a[5] = {1, 1, 1, 0, 0}, b[5] = {float(1 + 5 * f[0]), float(1 + 5 * f[1]), float(1 + 5 * f[2]), 0, 0};
    Model_GetScreenCoord(a, nullptr, &rectDrawWin);
    Model_GetScreenCoord(b, nullptr, &rectDrawWin);
    EXPECT_NEAR(a[3], b[3], 1e-3);
    EXPECT_NEAR(a[4], b[4], 1e-3);
}

TEST_F(ViewTest, NodesBehindTheEyeAreFlaggedAndLayersBehindTheNearPlaneAreOut)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {0, 0, 100}});
    POV& p = povPers;
    p.flAzimuth = 0, p.flElevation = 0, p.flDistance = 10, p.flFocal = 400;  // eye straight above the target
    Pov_Calcul(&p, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL | POVCALC_EYE | POVCALC_PYRAMID);
    iLastShow = 4;
    Project(5);
    EXPECT_FALSE(l->pNode[0].bFlags & NODE_NOTDRAWN);
    EXPECT_EQ(l->pNode[1].bFlags & (NODE_NOTDRAWN | NODE_DEPTHOUT), NODE_NOTDRAWN | NODE_DEPTHOUT);
    LAYER* behind = LayerWithNodes(2, {{0, 0, 50}, {1, 1, 60}});
    p.flNear = 1;
    Project(5);
    EXPECT_EQ(behind->wFlags & LAYER_VIEWCONEMASK, LAYER_VIEWCONE_OUT);
}

// Layers of many nodes (in pieces on several threads), one partly in the camera's cone with nodes behind the eye and
// places that are no number, one wholly in it, one wholly out of it: each node's screen place and flags, and each
// layer's image extremes, are those of its eye coordinates one node at a time, whether the eye coordinates are made
// again or not.
TEST_F(ViewTest, CameraNodesAndImageExtremesAreThoseOfEachNode)
{
    auto grid = [](int num, float x0, float y0, int side) {
        LAYER* layer = LAY_Create(num, 0, 0);
        for (int i = 0; i < side * side; ++i)
            Node_AddLone(layer, x0 + float(i % side) * 0.25f, y0 + float(i / side) * 0.25f, i % 997 == 5 ? NAN : 0, 0);
        Model_CalculLayerExtrema(layer);
        return layer;
    };
    LAYER* partly = grid(1, -40, -40, 320);  // 102,400 nodes, wider than the view, some behind the eye
    LAYER* inside = grid(2, -1, -1, 8);
    LAYER* outside = grid(3, 500, 0, 8);
    Vector_Add(partly, 0, 319, 0, nullptr, 0, 0);  // a line leaving the cone: clipped
    ASSERT_EQ(partly->iNbVector, 1);
    POV& p = povPers;
    p.flTargetX = 0, p.flTargetY = 0, p.flTargetZ = 0;
    p.flDistance = 30, p.flAzimuth = 90, p.flElevation = 75, p.flRoll = 0, p.flFocal = 500, p.flNear = 0, p.flFar = 0;
    p.iRenderType = 0;
    Pov_Calcul(&p, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL | POVCALC_EYE | POVCALC_PYRAMID);
    iLastShow = 4;
    for (const int flags : {5, 0}) {
        SCOPED_TRACE(flags);
        Project(flags);
        EXPECT_EQ(partly->wFlags & LAYER_VIEWCONEMASK, LAYER_VIEWCONE_PART);
        EXPECT_EQ(inside->wFlags & LAYER_VIEWCONEMASK, 0);
        EXPECT_EQ(outside->wFlags & LAYER_VIEWCONEMASK, LAYER_VIEWCONE_OUT);
        int behind = 0, outOfCone = 0;
        for (LAYER* l : {partly, inside}) {
            const bool part = l == partly;
            for (int i = 0; i < l->iNbNode; ++i) {
                const float* e = l->pEye + 3 * i;
                float xs, ys;
                Model_EyeToScreen(e, &rectDrawWin, &xs, &ys);
                const NODE& n = l->pNode[i];
                ASSERT_TRUE((std::isnan(xs) && std::isnan(n.xs)) || xs == n.xs) << i;
                ASSERT_TRUE((std::isnan(ys) && std::isnan(n.ys)) || ys == n.ys) << i;
                const bool depthOut = e[2] <= 0 || e[2] <= p.flNear;
                const bool cut = part && !Model_NodeInCone(e);
                behind += depthOut, outOfCone += cut && !depthOut;
                ASSERT_EQ(n.bFlags & (NODE_NOTDRAWN | NODE_DEPTHOUT),
                          (depthOut ? NODE_NOTDRAWN | NODE_DEPTHOUT : 0) | (cut ? NODE_NOTDRAWN : 0))
                    << i;
            }
            const int box[4] = {l->screenBox[0], l->screenBox[1], l->screenBox[2], l->screenBox[3]};
            Model_CalculLayerImageExtrema(l);  // from the nodes' flags and places, one by one
            EXPECT_EQ(std::vector<int>(box, box + 4), std::vector<int>(l->screenBox, l->screenBox + 4));
        }
        EXPECT_GT(behind, 0);
        EXPECT_GT(outOfCone, 0);
        EXPECT_GT(partly->iNbClipSeg, 0);
    }
}

TEST_F(ViewTest, PyramidClippingOfPointsAndSegments)
{
    POV& p = povPers;
    p.flHalfAngleH = 45, p.flHalfAngleV = 45, p.flNear = 0, p.flFar = 0;
    Pov_Calcul(&p, POVCALC_PYRAMID);
    float onSide[3] = {10, 0, 10};
    EXPECT_EQ(Model_NodeInCone(onSide), 1);
    float nanPoint[3] = {NAN, 0, 5};
    EXPECT_EQ(Model_NodeInCone(nanPoint), 0);
    // Both ends behind the eye.
    float a[3] = {0, 0, -1}, b[3] = {1, 1, -2};
    EXPECT_EQ(Model_ClipVectorByPyramidInEyeCoord(&a[0], &a[1], &a[2], &b[0], &b[1], &b[2]), -1);
    // From behind the eye to the front: cut where it crosses a side plane, not at the eye.
    float c[3] = {0, 0, -10}, d[3] = {0, 0, 10};
    float c2[3] = {5, 0, -10}, d2[3] = {5, 0, 10};
    EXPECT_EQ(Model_ClipVectorByPyramidInEyeCoord(&c2[0], &c2[1], &c2[2], &d2[0], &d2[1], &d2[2]), 1);
    EXPECT_NEAR(c2[2], 5.0f, 1e-4);  // x = z on the right plane
    (void)c, (void)d;
    // A segment whose ends coincide is tested as a point.
    float e[3] = {0, 0, 5}, e2[3] = {0, 0, 5};
    EXPECT_EQ(Model_ClipVectorByPyramidInEyeCoord(&e[0], &e[1], &e[2], &e2[0], &e2[1], &e2[2]), 0);
}

TEST_F(ViewTest, ZoomRingKeepsTheLastHundredLevels)
{
    LayerWithNodes(1, {{0, 0, 0}, {1, 1, 0}});
    Project();
    for (int i = 0; i < 101; ++i) {
        povPers.flOrthoScale = float(i + 1);
        Model_AddToZoomLevel();
    }
    int beeps = plat::BeepCount();
    for (int i = 0; i < 99; ++i)
        Model_RestoreZoomLevel(1);
    EXPECT_EQ(plat::BeepCount(), beeps);
    EXPECT_FLOAT_EQ(povPers.flOrthoScale, 2.0f);  // the oldest kept level: the first one fell out
    Model_RestoreZoomLevel(1);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);  // Sound(1) beeps twice
    // Recording after stepping back makes the current level the newest: forward beeps.
    Model_AddToZoomLevel();
    beeps = plat::BeepCount();
    Model_RestoreZoomLevel(0);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);
}

TEST_F(ViewTest, ZoomKeepsThePointUnderTheMouseAndCameraAnglesStayInRange)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {4, 2, 0}});
    Project();
    bMimicAutoCadZoom = 1;
    mouse.xs = l->pNode[1].xs;
    mouse.ys = l->pNode[1].ys;
    float x = l->pNode[1].xs, y = l->pNode[1].ys;
    Model_Zoom(2.0f, &rectDrawWin, 0, 0);
    EXPECT_NEAR(l->pNode[1].xs, x, 1e-3);
    EXPECT_NEAR(l->pNode[1].ys, y, 1e-3);
    Model_Zoom(0.5f, &rectDrawWin, 0, 0);
    EXPECT_NEAR(povPers.flOrthoScale, 1.0f, 1e-6);

    iLastShow = 4;
    Model_Zoom(1e9f, &rectDrawWin, 0, 0);
    EXPECT_FLOAT_EQ(povPers.flHalfAngleH, 0.00001f);
    EXPECT_FLOAT_EQ(povPers.flHalfAngleV, 0.00001f);
    Model_Zoom(1e-12f, &rectDrawWin, 0, 0);
    EXPECT_FLOAT_EQ(povPers.flHalfAngleH, 89.98f);

    // A zoom onto a rectangle without size beeps instead of dividing by zero.
    iLastShow = 1;
    int beeps = plat::BeepCount();
    MODELRECT empty{100, 100, 100, 100};
    Model_ZoomFenetre(&empty, &rectDrawWin);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);
    MODELRECT tiny{0, 0, 9, 400};
    float panX = povPers.flPanX;
    EXPECT_EQ(Model_FitInWindow(&tiny, 0), 0);
    EXPECT_FLOAT_EQ(povPers.flPanX, panX);
}

TEST_F(ViewTest, ViewTypesKeepTheCameraPlaneAndTitles)
{
    std::strcpy(szCurFileName, "/home/me/Documents/House");
    iLastShow = 4;
    iLastLastShow = 2;
    Model_SetView(1);
    EXPECT_EQ(iLastLastShow, 0);
    EXPECT_EQ(XX, 0);
    Model_SetView(4);
    EXPECT_EQ(iLastLastShow, 2);
    EXPECT_EQ(XX, 0);
    EXPECT_EQ(YY, 2);
    char title[512];
    Model_WindowTitleText(title, sizeof title);
    EXPECT_NE(std::strstr(title, "(House)"), nullptr) << title;
    EXPECT_NE(std::strstr(title, " (XZ)"), nullptr) << title;
    Model_SetView(9);
    Model_WindowTitleText(title, sizeof title);
    EXPECT_EQ(std::strstr(title, " (XZ)"), nullptr) << title;
    // A flat view's name holds its plane already: it is not repeated.
    Model_SetView(1);
    Model_WindowTitleText(title, sizeof title);
    EXPECT_NE(std::strstr(title, "(House) Top (XY)"), nullptr) << title;
    EXPECT_EQ(std::strstr(title, "(XY) (XY)"), nullptr) << title;
    // The name as the file system has it: a ':' is a letter of it, and any letter shows as written.
    std::strcpy(szCurFileName, "/home/me/Plan 10:30 \xd0\x94\xd0\xbe\xd0\xbc.vrxx");
    Model_WindowTitleText(title, sizeof title);
    EXPECT_NE(std::strstr(title, "(Plan 10:30 \xd0\x94\xd0\xbe\xd0\xbc.vrxx)"), nullptr) << title;
}

TEST_F(ViewTest, CVARChunkRoundTrips)
{
    LAYER* l = LAY_Create(12, 0, 0);
    LAY_ChangeCur(l, 0);
    iLastShow = 3;
    iLayerAction = LAYERACTION_ALL;
    uint8_t bytes[kCVARSize];
    Model_WriteCVAR(bytes);
    EXPECT_EQ(bytes[3], 3);
    EXPECT_EQ(bytes[7], 12);
    EXPECT_EQ((bytes[10] << 8) | bytes[11], 506);
    iLastShow = 1;
    iLayerAction = LAYERACTION_CURRENT;
    int num = -1;
    ASSERT_EQ(Model_ReadCVAR(bytes, kCVARSize, &num), 1);
    EXPECT_EQ(iLastShow, 3);
    EXPECT_EQ(iLayerAction, 506);
    EXPECT_EQ(num, 12);
    EXPECT_EQ(Model_ReadCVAR(bytes, 15, &num), 0);  // truncated
}

// Fitted into the whole 16-bit plane: the model's wider extent spans the plane's width, about the window's centre.
TEST_F(ViewTest, FitIntoTheWholeCoordinatePlane)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {4, 2, 1}, {2, 1, 0.5f}});
    iLastShow = 1;
    Project();
    Model_FitInQDPLane();
    Project();
    EXPECT_NEAR(l->pNode[2].xs, 400.0f, 1.0f);
    EXPECT_NEAR(l->pNode[2].ys, 300.0f, 1.0f);
    EXPECT_NEAR(l->pNode[1].xs - l->pNode[0].xs, 65534.0f, 2.0f);
}
