// Shared set-up for the settings panels tests: one application object, private folders, alerts and modal dialogs
// answered at once, and a drawing window over a small projected model.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <unistd.h>

#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "model/layer.h"
#include "model/node.h"
#include "panels/grid.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"

// The application is initialised by a function-local static, so the lambda runs on the first call
// only and later tests in the same process reuse it. The argument arrays are static too and keep
// their storage after the lambda returns.
inline void PanelsTestApplication() {
    static bool done = [] {
        static int argc = 1;
        static char name[] = "test_panels";
        static char* argv[] = {name, nullptr};
        return plat::InitApplication(argc, argv);
    }();
    (void)done;
}

struct XYZ3 {
    float x, y, z;
};

// The tested code works on globals, so SetUp gives them known values before each test. A derived
// fixture that overrides SetUp or TearDown has to call these as well.
class PanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PanelsTestApplication();
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        main = plat::CreateWindow(plat::WindowClass::Document, {50, 50, 850, 650}, "main");
        plat::ShowWindow(main);
        hwndMain = main;
        DRAW_InstallMouseProcs();
        hwndDraw = DRAW_Create(main, 0);
        ASSERT_NE(hwndDraw, nullptr);
        // Copied before Pov_Init resets the viewpoint in place; TearDown writes the copy back
        // through pCurPov.
        savedPov = *pCurPov;
        ASSERT_EQ(LAY_InitTable(), 1);
        Pov_Init(pCurPov);
        iLastShow = 1;
        iLastLastShow = 0;
        Model_InitXYZ();
        flHPixPerCm = flVPixPerCm = 40.0f;
        flCurrentModelUnitToCm = 1.0f;
        iWorldUnitCode = kUnitMetre;
        bMetricDisplay = 1;
        // The extents of the main window: 650 - 50 = 600 and 850 - 50 = 800.
        rectDrawWin = MODELRECT{0, 0, 600, 800};
        // On each axis the grid starts at -50 and spans 100, so it ends at 50, with a step of 10.
        for (int i = 0; i < 3; ++i) flGridOrg[i] = -50, flGridSize[i] = 100, flThirdCote[i] = 0, flGridStep[i] = 10;
        bUsePolarGrid = bGridSVisible = bCursOnGrid = b3Grid = 0;
        bClosestNode = 0;
        bInteractive = 0;
        Interactive_ResetPickedNodes();
        for (auto& f : bFlag) f = 0;
        for (auto& c : clic) c = CLICKNODE{};
        i64nParam = i64nGhostMode = 0;
        bGhost = 0;
        iSelCursorMode = 1;
        iTempCursorMode = iCurCursorMode = 0;
        ASSERT_EQ(Model_InitZoomLevels(), 1);
    }
    void TearDown() override {
        // Events of this class that a test left queued are dropped before the windows go, so they
        // cannot reach the next test.
        plat::RemovePendingEvents([](const plat::Event& e, plat::EventTarget*) { return e.eventClass() == kEventClassMZLT; });
        Interactive_ResetPickedNodes();
        bInteractive = 0;
        for (auto& f : bFlag) f = 0;
        bGhost = 0;
        i64nGhostMode = 0;
        LAY_FreeTable();
        *pCurPov = savedPov;
        DRAW_Dispose(hwndDraw, 1);
        hwndDraw = nullptr;
        plat::DisposeWindow(main);
        hwndMain = nullptr;
        drawMouseProcs = {};
        plat::DispatchPostedEvents();
        // Cleared last, so an alert raised while the posted events are dispatched still gets its
        // default button.
        plat::SetAlertResponder({});
    }

    // Needs the layer table that SetUp creates. Nodes are added in list order, and the layer's
    // extrema are computed once all are in.
    static LAYER* layerWith(int num, std::initializer_list<XYZ3> points) {
        LAYER* layer = LAY_Create(num, 0, 0);
        for (const XYZ3& p : points) Node_AddLone(layer, p.x, p.y, p.z, 0);
        Model_CalculLayerExtrema(layer);
        return layer;
    }
    // Call it after the layers are built: the group extrema are refreshed first, then the model is
    // calculated for rectDrawWin.
    static void project() {
        Model_CalculGroupExtrema(&globalModelExtrema);
        Model_Calcul(5 | CALC_NOMATCH, &rectDrawWin);
    }

    HWND main = nullptr;
    POV savedPov;
};
