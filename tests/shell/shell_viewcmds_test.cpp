// The view commands as a table: (command, state of the program) -> enabled or not, checked or not; then what
// executing them does to the drawing window, the four views, the render type and the engine's scene, also when
// they come from a menu item.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "display/lights/sources2.h"
#include "display/scene.h"
#include "display/sunstudy/sunbar.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/fourviews.h"
#include "drawing/mouse.h"
#include "drawing/sizes.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "platform/events.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "shell/appevents.h"
#include "shell/cmdview.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/menus.h"
#include "shell_env.h"
#include "view/projection.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/strings.h"

namespace {

// One row of a table of command states: the command, how the program is set up, the state bits expected.
struct StateRow {
    const char* what;
    int32_t id;
    std::function<void()> setUp;
    int32_t expected;
};

class ViewCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ShellTestCommands();
        pCurPov->iWindowMode = 324;
        pCurPov->iRenderType = 0;
        ASSERT_EQ(Model_InitZoomLevels(), 1);
        LAYER* a = LAY_Create(1, 0, 0);
        for (int i = 0; i < 3; ++i) Node_AddLone(a, float(i), float(i), 0, 0);
        LAY_ChangeCur(a, 0);
        main = plat::CreateWindow(plat::WindowClass::Document, {50, 50, 450, 350}, "main");
        plat::ShowWindow(main);
        hwndMain = main;
        hwndDraw = DRAW_Create(main, 0);
        ASSERT_NE(hwndDraw, nullptr);
        savedScene = tvScene;
        plat::ProcessPendingEvents();
    }
    void TearDown() override {
        if (bFlag[1] == 1) FourViews_Destroy();
        plat::ProcessPendingEvents();
        tvScene = savedScene;
        bPaperSpaceActive = 0;
        bDisplayImage = 0;
        DRAW_Dispose(hwndDraw, 1);
        hwndDraw = nullptr;
        plat::DisposeWindow(main);
        hwndMain = nullptr;
        MAIN_RemoveHandlers();
        LAY_FreeTable();
        redolast = REDOLAST{};
    }
    static int32_t state(int32_t id) { return Command_CommandAndState(nullptr, id, 0, 0, 0, 0) & (kCmdChecked | kCmdDisabled); }
    static void run(int32_t id) { Command_OnCommand(nullptr, id, 0, 0); }
    HWND main = nullptr;
    TvScene savedScene;
};

}  // namespace

TEST_F(ViewCommands, StatesFollowTheProgramsState) {
    const StateRow rows[] = {
        {"full screen from its own window", 322, [] {}, 0},
        {"full screen when already full screen: checked, it gives the window back", 322,
         [] { pCurPov->iWindowMode = 322; }, kCmdChecked},
        {"full screen in paper space", 322, [] { bPaperSpaceActive = 1; }, kCmdDisabled},
        {"docked", 323, [] {}, 0},
        {"docked in paper space", 323, [] { bPaperSpaceActive = 1; }, kCmdDisabled},
        {"own window while in it", 324, [] {}, kCmdChecked},
        {"own window while docked", 324, [] { pCurPov->iWindowMode = 323; }, 0},
        {"four views shown", 333, [] { bFlag[1] = 1; }, kCmdChecked},
        {"four views in paper space", 333, [] { bPaperSpaceActive = 1; }, kCmdDisabled},
        {"background", 635, [] {}, 0},
        {"background in paper space", 635, [] { bPaperSpaceActive = 1; }, kCmdDisabled},
        {"image size in paper space", 539, [] { bPaperSpaceActive = 1; }, kCmdDisabled},
        {"wireframe shown", 520, [] {}, kCmdChecked},
        {"painter shown", 522, [] { pCurPov->iRenderType = 2; }, kCmdChecked},
        {"fast sort in paper space", 521, [] { bPaperSpaceActive = 1; }, kCmdDisabled},
        {"wireframe with facets shown", 646, [] { pCurPov->iRenderType = 10; }, kCmdChecked},
        {"3D view without the engine, even when chosen", 631, [] { pCurPov->iRenderType = 11; }, kCmdDisabled},
        {"3D view shown with the engine", 631,
         [] {
             tvScene.engineRunning = 1;
             pCurPov->iRenderType = 11;
         },
         kCmdChecked},
        {"X-ray without the engine", 881, [] {}, kCmdDisabled},
        {"X-ray on", 881,
         [] {
             tvScene.engineRunning = 1;
             tvScene.displayFlags |= TVF_XRAY;
         },
         kCmdChecked},
        {"2D boolean options", 880, [] {}, 0},
        {"solid union waits for its picks", 873, [] {}, kCmdDisabled},
        {"2D union waits for its picks", 876, [] {}, kCmdDisabled},
        {"bottom view in paper space", 328, [] { bPaperSpaceActive = 1; }, kCmdDisabled},
        {"top view in paper space", 327, [] { bPaperSpaceActive = 1; }, kCmdChecked},
        {"standard perspective", 527, [] {}, 0},
        {"standard perspective in paper space", 527, [] { bPaperSpaceActive = 1; }, kCmdDisabled},
    };
    for (const StateRow& r : rows) {
        r.setUp();
        EXPECT_EQ(state(r.id), r.expected) << r.what;
        pCurPov->iWindowMode = 324;
        pCurPov->iRenderType = 0;
        bFlag[1] = 0;
        bPaperSpaceActive = 0;
        tvScene = savedScene;
    }
}

TEST_F(ViewCommands, WindowModesGoAndComeBack) {
    run(324);  // own window -> docked
    EXPECT_EQ(pCurPov->iWindowMode, 323);
    int beeps = plat::BeepCount();
    run(323);  // already docked: one beep, nothing else
    EXPECT_EQ(plat::BeepCount(), beeps + 1);
    EXPECT_EQ(pCurPov->iWindowMode, 323);
    run(322);
    EXPECT_EQ(pCurPov->iWindowMode, 322);
    EXPECT_EQ(iDrawWindowModeSav, 323);
    EXPECT_EQ(tvScene.reattachWindow, 1);
    run(322);  // asked again while full screen: back to the mode before it
    EXPECT_EQ(pCurPov->iWindowMode, 323);
    run(322);
    run(324);  // the other way back
    EXPECT_EQ(pCurPov->iWindowMode, 323);
    run(324);
    EXPECT_EQ(pCurPov->iWindowMode, 324);
}

TEST_F(ViewCommands, FourViewsOpenAgainAndCloseWithAView) {
    pCurPov->flPanX = 30;
    run(333);
    ASSERT_EQ(bFlag[1], 1);
    EXPECT_EQ(pCurPov->flPanX, 0);
    EXPECT_EQ(iLastShowSave, 1);
    run(333);  // made again, not toggled
    EXPECT_EQ(bFlag[1], 1);
    EXPECT_NE(hwndV1, nullptr);
    run(329);  // an orthographic view closes them
    EXPECT_EQ(bFlag[1], 0);
    EXPECT_EQ(hwndV1, nullptr);
    EXPECT_EQ(iLastShow, 3);
    run(333);
    run(334);  // and so does the perspective
    EXPECT_EQ(bFlag[1], 0);
    EXPECT_EQ(iLastShow, 4);
}

// The view the program starts in: the four views closed, a shown relief image dropped, the camera proposed for the
// whole model from its standard angles.
TEST_F(ViewCommands, TheStandardPerspectiveFramesTheModelFromItsStandardAngles) {
    run(333);
    ASSERT_EQ(bFlag[1], 1);
    bDisplayImage = 1;
    pCurPov->flAzimuth = 10, pCurPov->flElevation = 0;
    run(527);
    EXPECT_EQ(bFlag[1], 0);
    EXPECT_EQ(hwndV1, nullptr);
    EXPECT_EQ(bDisplayImage, 0);
    EXPECT_EQ(iLastShow, 4);
    EXPECT_EQ(pCurPov->flAzimuth, 240.0f);
    EXPECT_EQ(pCurPov->flElevation, 60.0f);
}

TEST_F(ViewCommands, RenderTypesSwitchBetweenTheDrawingAndThe3DView) {
    hwndMain = nullptr;  // the fixture's main window has no combos to notify
    run(631);  // refused without the engine
    EXPECT_EQ(pCurPov->iRenderType, 0);
    tvScene.engineRunning = 1;
    tvScene.built = 1;
    bDisplayImage = 1;
    run(631);
    EXPECT_EQ(pCurPov->iRenderType, 11);
    EXPECT_EQ(tvScene.built, 0);
    EXPECT_EQ(bDisplayImage, 0);
    run(631);  // chosen again: off, back to the drawing it replaced
    EXPECT_EQ(pCurPov->iRenderType, 0);
    pCurPov->iRenderType = 2;
    run(631);
    EXPECT_EQ(pCurPov->iRenderType, 11);
    run(631);
    EXPECT_EQ(pCurPov->iRenderType, 2) << "the 3D view turned off into another drawing than the one it replaced";
    // Leaving the 3D view releases the engine's scene first.
    struct Case {
        int32_t id;
        int32_t type;
        uint8_t imageKept;
    } cases[] = {{520, 0, 0}, {521, 1, 0}, {522, 2, 0}, {523, 3, 1}, {646, 10, 0}};
    for (const Case& c : cases) {
        pCurPov->iRenderType = 11;
        tvScene.built = tvScene.sceneCreated = 1;
        tvScene.reattachWindow = 0;
        bDisplayImage = 1;
        run(c.id);
        EXPECT_EQ(pCurPov->iRenderType, c.type) << c.id;
        EXPECT_EQ(tvScene.built, 0) << c.id;
        EXPECT_EQ(tvScene.reattachWindow, 1) << c.id;
        EXPECT_EQ(bDisplayImage, c.imageKept) << c.id;
    }
    // From a 2D render type the scene is left alone.
    tvScene.sceneCreated = 1;
    run(520);
    EXPECT_EQ(tvScene.sceneCreated, 1);
    // X-ray switches the see-through display and shows the 3D view.
    uint32_t flags = tvScene.displayFlags;
    run(881);
    EXPECT_EQ(pCurPov->iRenderType, 11);
    EXPECT_EQ(tvScene.displayFlags ^ flags, TVF_XRAY);
    run(881);
    EXPECT_EQ(tvScene.displayFlags, flags);
}

TEST_F(ViewCommands, MenuItemsReachTheCommands) {
    // An item of a command without a code of its own carries its digits.
    EXPECT_TRUE(Main_MenuCommand(plat::FourCCFromText("646"), 0, false));
    EXPECT_EQ(pCurPov->iWindowMode, 324);
    EXPECT_EQ(pCurPov->iRenderType, 10);
    // The fixed drawing-area sizes.
    pCurPov->iWindowMode = 323;
    EXPECT_TRUE(Main_MenuCommand(plat::FourCC("Sz02"), 0, false));
    plat::ProcessPendingEvents();
    EXPECT_EQ(pCurPov->iWindowMode, 324);
    plat::Rect c = plat::GetWindowContentBounds(hwndDraw);
    EXPECT_EQ(c.width(), 640);
    EXPECT_EQ(c.height(), 480);
}

TEST_F(ViewCommands, DialogsOfTheViewAreShownAndAnswered) {
    int shown = 0;
    SetModalDialogResponder([&shown](HWND w) {
        ++shown;
        UTIL_EndModalDialog(w, 1);
    });
    // The image size confirmed: the record is kept and the view is fitted to it.
    curSizeImage = SIZEIMAGE{100, 50, -1, SIZEIMAGE_CUSTOM};
    hwndMain = nullptr;  // the fixture's main window has no combos to notify
    pCurPov->flPanX = 77;
    run(539);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(curSizeImage.iWidth, 100);
    EXPECT_EQ(curSizeImage.iHeight, 50);
    EXPECT_EQ(pCurPov->flPanX, 0);
    run(635);
    EXPECT_EQ(shown, 2);
    run(880);
    EXPECT_EQ(shown, 3);
    // The zoom factors: the zoom-out factor shows as its reciprocal; a factor of 0 keeps the dialog open.
    flZoomFactorAV = 2.0f;
    flZoomFactorAR = 0.5f;
    static char shownOut[64];
    static int refusals;
    refusals = 0;
    SetModalDialogResponder([](HWND d) {
        Edit_GetText(d, 6, shownOut, sizeof shownOut);
        Edit_SetText(d, 6, "0");
        int beeps = plat::BeepCount();
        plat::PressControl(GETDITEM(d, 1));
        refusals = plat::BeepCount() - beeps;
        Edit_SetText(d, 4, "1+2");
        Edit_SetText(d, 6, "4");
        plat::PressControl(GETDITEM(d, 1));
    });
    run(540);
    EXPECT_EQ(std::atof(shownOut), 2.0);
    EXPECT_EQ(refusals, 1);
    EXPECT_FLOAT_EQ(flZoomFactorAV, 3.0f);
    EXPECT_FLOAT_EQ(flZoomFactorAR, 0.25f);
    SetModalDialogResponder([](HWND d) {
        Edit_SetText(d, 4, "9");
        plat::PressControl(GETDITEM(d, 2));
    });
    run(540);
    EXPECT_FLOAT_EQ(flZoomFactorAV, 3.0f);
    SetModalDialogResponder({});
    flZoomFactorAV = 2.0f;
    flZoomFactorAR = 0.5f;
}

TEST_F(ViewCommands, CameraStepsTurnAndMoveAroundTheTarget) {
    Model_SetView(4);
    POV& p = *pCurPov;
    p.flAzimuth = 0;
    p.flDistance = 50;
    iCurMoveMode = 1;  // fast steps
    flIncFastAngle = 10;
    flIncFast = 10;
    float tx = p.flTargetX, ty = p.flTargetY, tz = p.flTargetZ;
    for (int i = 0; i < 37; ++i) run(341);
    EXPECT_FLOAT_EQ(p.flAzimuth, 10.0f);  // 370 comes back to 10
    EXPECT_EQ(p.flTargetX, tx);
    EXPECT_EQ(p.flTargetY, ty);
    EXPECT_EQ(p.flTargetZ, tz);
    run(343);
    EXPECT_FLOAT_EQ(p.flDistance, 40.0f);
    double dx = p.flEyeX - tx, dy = p.flEyeY - ty, dz = p.flEyeZ - tz;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 40.0, 1e-3);
    // A step larger than the distance is refused with a beep, yet counts as a change.
    int beeps = plat::BeepCount();
    EXPECT_EQ(Pov_Change(&p, 343, 5.0f), 1);
    EXPECT_EQ(plat::BeepCount(), beeps + 1);
    EXPECT_FLOAT_EQ(p.flDistance, 40.0f);
    EXPECT_EQ(Pov_Change(&p, -1, 1.0f), 17);
    EXPECT_EQ(Pov_Change(&p, 999, 1.0f), 0);
    // From an orthographic view the first step goes to the perspective view without moving the camera.
    Model_SetView(1);
    float az = p.flAzimuth;
    run(338);
    EXPECT_EQ(iLastShow, 4);
    EXPECT_EQ(p.flAzimuth, az);
    iCurMoveMode = 0;
}

TEST_F(ViewCommands, InteractivePerspectiveShowsTheBoxesAndFollowsTheMouse) {
    int first = iFirstLayer, last = iLastLayer, action = iLayerAction, style = iBoxStyle;
    const uint8_t quartz = bDrawWithQuartz, fast = bDrawWithFastDraw;
    iBoxStyle = 2;
    pCurPov->iRenderType = 2;
    bDrawWithQuartz = 1, bDrawWithFastDraw = 0;
    run(524);
    EXPECT_EQ(bFlag[0], 1);
    EXPECT_EQ(bInteractif, 1);
    EXPECT_EQ(pCurPov->iRenderType, 0);
    EXPECT_EQ(bDrawWithQuartz, 0);  // the fast lines while the camera moves
    EXPECT_EQ(bDrawWithFastDraw, 1);
    EXPECT_EQ(iFirstLayer, 0);
    EXPECT_EQ(iLastLayer, 0);
    EXPECT_EQ(pLayer[LAYER_SLOT_WORKING]->iNbNode, 8);  // one layer in scope: its box
    EXPECT_EQ(pLayer[LAYER_SLOT_WORKING]->iNbVector, 12);
    // Drawn in thin dotted lines, and shown.
    pLayer[LAYER_SLOT_WORKING]->wFlags &= uint16_t(~LAYER_VISIBLE);
    run(524), run(524);
    EXPECT_EQ(pLayer[LAYER_SLOT_WORKING]->iPenWidth, 1);
    EXPECT_EQ(pLayer[LAYER_SLOT_WORKING]->iThickness, 20);
    EXPECT_EQ(pLayer[LAYER_SLOT_WORKING]->iLineType, 3);
    EXPECT_TRUE(pLayer[LAYER_SLOT_WORKING]->wFlags & LAYER_VISIBLE);
    // The first move takes the anchor; the next turns the camera right by one step per pixel.
    iCurMoveMode = 0;
    flIncSlowAngle = 1;
    pCurPov->flAzimuth = 100;
    DRAW_OnMouseMove(hwndDraw, 50, 50, 0);
    EXPECT_EQ(pCurPov->flAzimuth, 100);
    DRAW_OnMouseMove(hwndDraw, 56, 52, 0);  // the larger component, dx = 6, turns right
    EXPECT_FLOAT_EQ(pCurPov->flAzimuth, 106.0f);  // without Shift: the slow step of 1 degree per pixel
    run(524);
    EXPECT_EQ(bFlag[0], 0);
    EXPECT_EQ(pCurPov->iRenderType, 2);
    EXPECT_EQ(bDrawWithQuartz, 1);  // the user's drawing path, both switches
    EXPECT_EQ(bDrawWithFastDraw, 0);
    EXPECT_EQ(iFirstLayer, first);
    EXPECT_EQ(iLastLayer, last);
    EXPECT_EQ(iLayerAction, action);
    EXPECT_EQ(pLayer[LAYER_SLOT_WORKING]->iNbNode, 0);
    iBoxStyle = style;
    bDrawWithQuartz = quartz, bDrawWithFastDraw = fast;
    pCurPov->iRenderType = 0;
}

TEST_F(ViewCommands, ZoomWindowAndPanModesToggleTheCursor) {
    hwndMain = nullptr;  // the fixture's main window has no combos to notify
    iCurCursorMode = 3;
    run(317);
    EXPECT_EQ(bFlag[3], 1);
    EXPECT_EQ(iCurCursorMode, 9);
    EXPECT_EQ(state(317), kCmdChecked);
    run(317);
    EXPECT_EQ(bFlag[3], 0);
    EXPECT_EQ(iCurCursorMode, 3);
    run(319);
    EXPECT_EQ(iCurCursorMode, 8);
    run(319);
    EXPECT_EQ(iCurCursorMode, 3);
    iCurCursorMode = 0;
    int move = iCurMoveMode;
    run(336);
    EXPECT_EQ(iCurMoveMode, move == 1 ? 0 : 1);
    run(352);
    EXPECT_EQ(iCurCameraMode, 1);
    EXPECT_EQ(state(352), kCmdChecked);
    run(351);
    iCurMoveMode = move;
}

// The display toggles of nodes, vectors and curves, the last chosen scale, the follow mode, and the windows of the
// 3D display (its settings, the lights, the sun study), which paper space refuses.
TEST_F(ViewCommands, DisplayTogglesScaleFollowAndTheDisplayWindows) {
    const StateRow rows[] = {
        {"nodes shown", 516, [] { pCurPov->dwFlags |= POV_SHOWNODES; }, kCmdChecked},
        {"nodes hidden", 516, [] { pCurPov->dwFlags &= ~POV_SHOWNODES; }, 0},
        {"vectors shown", 517, [] { pCurPov->dwFlags |= 0x10; }, kCmdChecked},
        {"curves hidden", 518, [] { pCurPov->dwFlags &= ~0x20u; }, 0},
        {"last scale in the perspective", 533, [] { iLastShow = 4; }, kCmdDisabled},
        {"last scale in four views", 533, [] { iLastShow = 1; bFlag[1] = 1; }, kCmdDisabled},
        {"last scale from above", 533, [] { iLastShow = 1; }, 0},
        {"follow with the automatic scale", 625, [] { bAutoScale = 1; bPovOrImage = 1; }, kCmdDisabled},
        {"follow on in the perspective", 625, [] { bAutoScale = 0; bPovOrImage = 1; iLastShow = 4; }, kCmdChecked},
        {"follow from the front", 625, [] { bAutoScale = 0; bPovOrImage = 0; iLastShow = 3; }, kCmdDisabled},
        {"display settings", 632, [] {}, 0},
        {"display settings in paper space", 632, [] { bPaperSpaceActive = 1; }, kCmdDisabled},
        {"light sources bar in paper space", 350, [] { Sources2_Off(); bPaperSpaceActive = 1; }, kCmdDisabled},
        {"light sources dialog in paper space", 583, [] { bPaperSpaceActive = 1; }, kCmdDisabled},
        {"sun study in paper space", 720, [] { Heliodon_Off(); bPaperSpaceActive = 1; }, kCmdDisabled},
        {"depth filter in paper space", 636, [] { bPaperSpaceActive = 1; }, kCmdDisabled},
    };
    const int savedShow = iLastShow;
    const uint8_t savedAuto = bAutoScale, savedFollow = bPovOrImage;
    const uint32_t savedFlags = pCurPov->dwFlags;
    for (const StateRow& r : rows) {
        r.setUp();
        EXPECT_EQ(state(r.id), r.expected) << r.what;
        bFlag[1] = 0;
        bPaperSpaceActive = 0;
        iLastShow = savedShow;
        bAutoScale = savedAuto;
        bPovOrImage = savedFollow;
        pCurPov->dwFlags = savedFlags;
    }
    // Executed: the toggles invert their bit; the last scale zooms, the pans following the same factor.
    run(517);
    EXPECT_EQ(pCurPov->dwFlags & 0x10, (savedFlags & 0x10) ^ 0x10);
    run(517);
    EXPECT_EQ(pCurPov->dwFlags, savedFlags);
    iLastShow = 1;
    const uint8_t mimic = bMimicAutoCadZoom;
    bMimicAutoCadZoom = 0;
    pCurPov->flOrthoScale = 2;
    pCurPov->flPanX = 10;
    pCurPov->flPanY = -4;
    const float last = flLastSelectedScale;
    flLastSelectedScale = 8;
    hwndMain = nullptr;  // no scale combo to tell here
    run(533);
    hwndMain = main;
    EXPECT_FLOAT_EQ(pCurPov->flOrthoScale, 8);
    EXPECT_FLOAT_EQ(pCurPov->flPanX, 40);
    EXPECT_FLOAT_EQ(pCurPov->flPanY, -16);
    flLastSelectedScale = last;
    bMimicAutoCadZoom = mimic;
    iLastShow = savedShow;
}

TEST_F(ViewCommands, DisplaySwitchesCamerasAndBackgrounds) {
    // Each switch inverts its bit of the current point of view and shows it checked, but 858, checked while clear.
    struct Switch { int32_t id; uint32_t bit; bool markWhenClear; };
    const Switch switches[] = {{787, 1u << 6, false}, {788, 1u << 21, false}, {858, 1u << 30, true},
                               {1074, 1u << 27, false}, {1177, 1u << 29, false}, {729, 1u << 19, false}};
    for (const Switch& s : switches) {
        pCurPov->dwFlags &= ~s.bit;
        EXPECT_EQ(state(s.id), s.markWhenClear ? kCmdChecked : 0) << s.id;
        run(s.id);
        EXPECT_TRUE(pCurPov->dwFlags & s.bit) << s.id;
        EXPECT_EQ(state(s.id), s.markWhenClear ? 0 : kCmdChecked) << s.id;
        run(s.id);
        EXPECT_FALSE(pCurPov->dwFlags & s.bit) << s.id;
        bPaperSpaceActive = 1;
        if (s.id != 858 && s.id != 1074) { EXPECT_EQ(state(s.id) & kCmdDisabled, kCmdDisabled) << s.id; }
        bPaperSpaceActive = 0;
    }
    // The axonometric view: the camera in parallel projection, 804 and 805 checked together.
    pCurPov->dwFlags &= ~(1u << 12);
    EXPECT_EQ(state(804), 0);
    run(804);
    EXPECT_EQ(iLastShow, 4);
    EXPECT_TRUE(pCurPov->dwFlags & (1u << 12));
    EXPECT_EQ(state(804), kCmdChecked);
    EXPECT_EQ(state(805), kCmdChecked);
    // No clipping.
    pCurPov->flNear = 3, pCurPov->flFar = 30;
    run(772);
    EXPECT_EQ(pCurPov->flNear, 0.0f);
    EXPECT_EQ(pCurPov->flFar, 0.0f);
    // A static camera stored and shown again; with its layer gone it is released with a beep.
    const float azimuth = pCurPov->flAzimuth;
    run(887);
    ASSERT_FALSE(StaticCam[0].empty());
    EXPECT_STREQ(Pov_StaticCameraName(1).data(), "Cam1");
    pCurPov->flAzimuth = azimuth + 40;
    Pov_Calcul(pCurPov, 47);
    run(883);
    EXPECT_FLOAT_EQ(pCurPov->flAzimuth, azimuth);
    run(886);  // no fourth camera: only a beep
    LAY_AllDelete();
    run(883);
    EXPECT_TRUE(StaticCam[0].empty()) << "a camera whose layers are all gone is released";
    // A black, then a white background.
    run(1168);
    const int black = pCurPov->iBackColor;
    run(1169);
    EXPECT_NE(pCurPov->iBackColor, black);
    EXPECT_EQ(pCurPov->iBackColor, pCurPov->iBackColorB);
    EXPECT_EQ(pCurPov->iBackType, 0);
}

TEST_F(ViewCommands, CameraObjectIsTheViewAsGeometryAndANewPointOfView) {
    // Eye 100 units from the target along -x, both half angles 45: b = 10.
    pCurPov->flEyeX = -100, pCurPov->flEyeY = 0, pCurPov->flEyeZ = 0;
    pCurPov->flTargetX = pCurPov->flTargetY = pCurPov->flTargetZ = 0;
    pCurPov->flDistance = 100;
    pCurPov->flHalfAngleH = pCurPov->flHalfAngleV = 45;
    pCurPov->flFocal = 2;
    iObjectAuto = 1;
    iUndoNbMax = 100;
    pUndoSystem = UNDO_New("UNDO.camera", "REDO.camera");
    ASSERT_NE(pUndoSystem, nullptr);
    LAYER* l = pLayerCur;
    const int n = l->iNbNode, vectors = l->iNbVector;
    const int povs = iNbPov();
    const size_t scenes = pTvScene.size();
    EXPECT_EQ(state(626), 0);
    run(626);
    ASSERT_EQ(l->iNbNode, n + 7);
    // Eye, aim point 5b ahead, the four corners b ahead and b to each side and up and down, the focal mark.
    // (h = (0, -1, 0) and v = s x h = (0, 0, -1) for this line of sight.)
    const float expected[7][3] = {{-100, 0, 0},  {-50, 0, 0},   {-90, -10, -10}, {-90, 10, -10},
                                  {-90, 10, 10}, {-90, -10, 10}, {-75, 0, 0}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(l->pNode[n + i].x, expected[i][0], 1e-3) << i;
        EXPECT_NEAR(l->pNode[n + i].y, expected[i][1], 1e-3) << i;
        EXPECT_NEAR(l->pNode[n + i].z, expected[i][2], 1e-3) << i;
    }
    // The eye to its aim point and to each corner, and the outline of the four corners.
    for (auto [a, b] : {std::pair{0, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 2}})
        EXPECT_GE(Vector_Exist(l, n + a, n + b, 1), 0) << a << "-" << b;
    EXPECT_LT(Vector_Exist(l, n + 1, n + 6, 1), 0);
    EXPECT_EQ(l->iNbVector, vectors + 9);
    EXPECT_EQ(Object_CountType(l, "CAM"), 1);
    EXPECT_EQ(l->selNode.iNb, 7) << "the camera's nodes are the selection";
    // The view is kept as a new perspective named after the camera, with its scene.
    ASSERT_EQ(iNbPov(), povs + 1);
    EXPECT_EQ(pTvScene.size(), scenes + 1);
    EXPECT_EQ(pPov.back().pov.iViewKind, 4);
    EXPECT_NE(std::string(pPov.back().pov.szName).find(LS(25)), std::string::npos) << pPov.back().pov.szName;
    // One undo step takes the geometry away again.
    run(311);
    EXPECT_EQ(l->iNbNode, n);
    EXPECT_EQ(l->iNbVector, vectors);
    EXPECT_EQ(Object_CountType(l, "CAM"), 0);
    // In paper space the command is refused.
    bPaperSpaceActive = 1;
    EXPECT_EQ(state(626), kCmdDisabled);
    bPaperSpaceActive = 0;
    Pov_AllDelete();
    UNDO_Free(pUndoSystem, 1);
    pUndoSystem = nullptr;
}
