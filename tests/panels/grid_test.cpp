// The grid settings: the fit to the model, the standard grid of each unit, the record in the document chunk, and
// the grid dialog driven through its items, whose settings then change the snapping of the pointer in the drawing
// window (synthetic mouse events).
#include <cmath>
#include <cstring>
#include <functional>

#include "panels_env.h"
#include "drawing/dispatch.h"
#include "panels/palette.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "windowing/editfield.h"

namespace {

class Grid : public PanelsTest {
protected:
    void TearDown() override {
        SetModalDialogResponder({});
        PanelsTest::TearDown();
    }
    static int dialog(std::function<void(HWND)> act) {
        SetModalDialogResponder(std::move(act));
        uint8_t r[kGridRecordSize];
        Grille_GlobalsToGRID(r);
        const int result = Grille_DialogMain(r);
        SetModalDialogResponder({});
        if (result == 1) Grille_GRIDtoGlobals(r);
        return result;
    }
    static void press(HWND w, int item) { ASSERT_TRUE(plat::PressControl(GETDITEM(w, item))) << item; }
    static void move(float x, float y) {
        plat::Event e(plat::kEventClassMouse, plat::kEventMouseMoved);
        e.set(plat::kParamMouseButton, uint32_t(0));
        e.set(plat::kParamClickCount, uint32_t(1));
        e.set(plat::kParamWindowMouseLocation, plat::PointF{x, y});
        e.set(plat::kParamKeyModifiers, uint32_t(0));
        DRAW_WindowProc(nullptr, e, hwndDraw);
    }
    static void screenOf(float x, float y, float* sx, float* sy) {
        float p[5] = {x, y, 0, 0, 0};
        Model_GetScreenCoord(p, nullptr, &rectDrawWin);
        *sx = p[3], *sy = p[4];
    }
};

}  // namespace

TEST_F(Grid, TheFitToTheModel) {
    b3Grid = 0;
    Grille_WorldAuto();  // an empty model
    for (int a = 0; a < 3; ++a) {
        EXPECT_FLOAT_EQ(flGridOrg[a], -10);
        EXPECT_FLOAT_EQ(flGridSize[a], 20);
        EXPECT_FLOAT_EQ(flGridStep[a], 1);
        EXPECT_FLOAT_EQ(flThirdCote[a], 0);
    }
    LAYER* l = layerWith(1, {{0, 0, 2}, {100, 10, 2}});
    Grille_WorldAuto();
    EXPECT_FLOAT_EQ(flGridOrg[0], -10);
    EXPECT_FLOAT_EQ(flGridSize[0], 120);
    EXPECT_FLOAT_EQ(flGridStep[0], 6);
    EXPECT_FLOAT_EQ(flGridOrg[1], -1);
    EXPECT_FLOAT_EQ(flGridSize[1], 12);
    EXPECT_FLOAT_EQ(flGridStep[1], 1);  // 0.6 is below 1
    EXPECT_FLOAT_EQ(flThirdCote[0], 2);
    b3Grid = 1;
    Grille_WorldAuto();
    EXPECT_FLOAT_EQ(flGridOrg[1], 0);
    EXPECT_FLOAT_EQ(flGridSize[1], 12);
    EXPECT_FLOAT_EQ(flGridStep[1], 1);
    Node_AddLone(l, 0, 50, 2, 0);
    Model_CalculLayerExtrema(l);
    Grille_WorldAuto();
    EXPECT_FLOAT_EQ(flGridStep[1], 3);
    EXPECT_FLOAT_EQ(flGridSize[1], 60);
    b3Grid = 0;
}

TEST_F(Grid, TheStandardGridOfEachUnit) {
    iGridSRatio[0] = 5;
    bUsePolarGrid = 1;
    Grille_SetStandardGrid(3);
    for (int a = 0; a < 3; ++a) {
        EXPECT_FLOAT_EQ(flGridSize[a], 10);
        EXPECT_FLOAT_EQ(flGridStep[a], 0.5f);
        EXPECT_FLOAT_EQ(flGridOrg[a], -5);
        EXPECT_EQ(iGridSRatio[a], 2);
    }
    EXPECT_FLOAT_EQ(flGridRadius, 5);
    EXPECT_EQ(bUsePolarGrid, 0);
    flGridSize[0] = 40, flGridSize[1] = 60;
    Grille_SetStandardGrid(12);  // yards: the sizes kept, steps 5 % of the x size, centred on 0
    EXPECT_FLOAT_EQ(flGridSize[0], 40);
    EXPECT_FLOAT_EQ(flGridStep[1], 2);
    EXPECT_FLOAT_EQ(flGridOrg[1], -30);
    EXPECT_FLOAT_EQ(flGridRadius, 20);
}

TEST_F(Grid, TheChunkRecordComesBackAsWritten) {
    flGridStep[1] = 0.1f;
    iGridSRatio[2] = 7;
    flGridAngleShift = 12.5f;
    AxisRGBColor[1] = RGBColor{0x1234, 0x5678, 0x9ABC};
    bCursOnGrid = 1;
    uint8_t r[kGridRecordSize];
    Grille_GlobalsToGRID(r);
    Grille_ConvertEndian(r);
    EXPECT_EQ(r[32 + 8], 0x3F);   // the doubles are big-endian in the chunk
    EXPECT_EQ(r[18], 0x34);       // the axis colours stay little-endian
    flGridStep[1] = 9, iGridSRatio[2] = 1, flGridAngleShift = 0, AxisRGBColor[1] = {}, bCursOnGrid = 0;
    Grille_GRIDtoGlobals(Grille_ConvertEndian(r));
    EXPECT_FLOAT_EQ(flGridStep[1], 0.1f);
    EXPECT_EQ(iGridSRatio[2], 7);
    EXPECT_FLOAT_EQ(flGridAngleShift, 12.5f);
    EXPECT_EQ(AxisRGBColor[1].green, 0x5678);
    EXPECT_EQ(bCursOnGrid, 1);
    bCursOnGrid = 0;
    // A record with no division (or a negative one) gives one division: the sub-grid step stays a step.
    const double none = 0, negative = -3;
    std::memcpy(r + 56, &none, 8);
    std::memcpy(r + 64, &negative, 8);
    Grille_GRIDtoGlobals(r);
    EXPECT_EQ(iGridSRatio[0], 1);
    EXPECT_EQ(iGridSRatio[1], 1);
}

TEST_F(Grid, TheDialogReadsItsFieldsAndChecksTheDensity) {
    for (int a = 0; a < 3; ++a) flGridStep[a] = 1, flGridSize[a] = 20, iGridSRatio[a] = 2;
    // Cancel discards every change.
    EXPECT_EQ(dialog([](HWND w) {
                  Edit_SetText(w, 6, "5");
                  press(w, 53);
                  press(w, 2);
              }),
              2);
    EXPECT_FLOAT_EQ(flGridStep[0], 1);
    EXPECT_EQ(bCursOnGrid, 0);
    // Ratios truncated toward zero (and at least one division), sizes at least their step and positive.
    EXPECT_EQ(dialog([](HWND w) {
                  Edit_SetText(w, 11, "2.9");
                  Edit_SetText(w, 12, "-1.5");
                  Edit_SetText(w, 6, "2");
                  Edit_SetText(w, 36, "-30");
                  press(w, 1);
              }),
              1);
    EXPECT_EQ(iGridSRatio[0], 2);
    EXPECT_EQ(iGridSRatio[1], 1);  // at least one division
    EXPECT_FLOAT_EQ(flGridSize[0], 30);
    // A size below its step becomes the step, and OK then asks about the density: one alert for two axes,
    // whose OK makes each failing step a tenth of its size.
    int alerts = 0;
    plat::SetAlertResponder([&](const plat::AlertSpec&) { return ++alerts, 1; });
    EXPECT_EQ(dialog([](HWND w) {
                  Edit_SetText(w, 36, "0.5");
                  Edit_SetText(w, 7, "1");
                  Edit_SetText(w, 37, "1001");
                  press(w, 1);
                  if (Grille_DialogWindow()) press(w, 2);
              }),
              1);
    EXPECT_EQ(alerts, 1);
    EXPECT_FLOAT_EQ(flGridSize[0], 2);
    EXPECT_FLOAT_EQ(flGridStep[0], 0.2f);
    EXPECT_NEAR(flGridStep[1], 100.1, 1e-4);
    // 1000 steps pass; Cancel in the alert keeps the dialog open.
    plat::SetAlertResponder([](const plat::AlertSpec&) { return 2; });
    int result = dialog([](HWND w) {
        Edit_SetText(w, 7, "1");
        Edit_SetText(w, 37, "1000");
        Edit_SetText(w, 6, "1");
        Edit_SetText(w, 36, "3000");
        press(w, 1);
        EXPECT_NE(Grille_DialogWindow(), nullptr);  // still open
        Edit_SetText(w, 36, "20");
        press(w, 1);
        if (Grille_DialogWindow()) press(w, 2);
    });
    EXPECT_EQ(result, 1);
    EXPECT_FLOAT_EQ(flGridStep[1], 1);
    EXPECT_FLOAT_EQ(flGridSize[1], 1000);
    // A step of 0 is refused.
    result = dialog([](HWND w) {
        Edit_SetText(w, 8, "0");
        press(w, 1);
        EXPECT_NE(Grille_DialogWindow(), nullptr);
        press(w, 2);
    });
    EXPECT_EQ(result, 2);
}

TEST_F(Grid, ThePolarPanelAndTheFitButton) {
    bUsePolarGrid = 0;
    int result = dialog([](HWND w) {
        EXPECT_EQ(Grille_DialogPanel(), 1);
        press(w, 45);  // fit to the (empty) model: into the fields only
        // The tab changed as a click changes it: the handler reads the tab chosen and shows its panel.
        plat::SetControlValue(GETDITEM(w, 3), 2);
        plat::DispatchPostedEvents();
        EXPECT_EQ(Grille_DialogPanel(), 2);
        press(w, 4);
        Edit_SetText(w, 8, "15");
        press(w, 1);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(bUsePolarGrid, 1);
    EXPECT_FLOAT_EQ(flGridAngle, 15);
    bUsePolarGrid = 0;
}

TEST_F(Grid, TheDialogsSettingsChangeThePointersSnap) {
    layerWith(1, {{-4, -4, 0}, {4, 4, 0}});
    project();
    bInteractive = 1;
    bFlag[7] = 1;
    float sx, sy;
    screenOf(1.3f, 1.2f, &sx, &sy);
    // Snapping off: the pointer's point is where it is.
    move(sx, sy);
    EXPECT_NEAR(mouse.x, 1.3, 0.05);
    // Snapping on with a step of 5.
    ASSERT_EQ(dialog([](HWND w) {
                  press(w, 53);
                  Edit_SetText(w, 6, "0.5");
                  Edit_SetText(w, 7, "0.5");
                  press(w, 1);
              }),
              1);
    EXPECT_EQ(bCursOnGrid, 1);
    move(sx, sy);
    EXPECT_NEAR(mouse.x, 1.5, 1e-4);
    EXPECT_NEAR(mouse.y, 1.0, 1e-4);
    // A step of 1: the same pointer goes to another node.
    ASSERT_EQ(dialog([](HWND w) {
                  Edit_SetText(w, 6, "1");
                  Edit_SetText(w, 7, "1");
                  press(w, 1);
              }),
              1);
    move(sx, sy);
    EXPECT_NEAR(mouse.x, 1, 1e-4);
    EXPECT_NEAR(mouse.y, 1, 1e-4);
    bCursOnGrid = 0;
}
