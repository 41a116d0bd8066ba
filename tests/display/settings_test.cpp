/*
 * Drives the display settings window as a user would and checks what reaches the scene record, the
 * point of view and the controls themselves. The fixture opens the window on fresh records; its
 * helpers find a control by four-character signature and number, give it a value or text, and then
 * run the command or send the event that follows. Changes apply at once to the global tvScene and
 * povPers, and Cancel puts the earlier values back. Some work is posted rather than done on the
 * spot, so posted events are dispatched before results are read. The last test also borrows the
 * grid, selection, layer and working plane globals, and restores or frees them itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/scene.h"
#include "display/settings.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/node.h"
#include "panels/grid.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "view/planes.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/seltransform.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/dialogbar.h"

namespace {

// The array of 5 is four characters and the closing zero, so a literal of another length does not
// compile. Signatures held as plain pointers go through FourCCFromText instead.
constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }

// The display settings window on a fresh record and point of view, with a drawing window of 800 x 600.
class DisplaySettings : public ::testing::Test {
protected:
    // The order matters: the point of view must be ready before the scene is initialised from it,
    // and the record and the drawing window's size before the dialog opens and shows them.
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_display";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(plat::InitApplication(argc, argv));
        Pov_Init(&povPers);
        pCurPov = &povPers;
        tvScene = TvScene{};
        Tavrel_InitScene(&tvScene, pCurPov);
        tvScene.size = 1068;
        Tavrel_ResetScene(&tvScene, 1);
        rectDrawWin = MODELRECT{0, 0, 600, 800};  // top, left, bottom, right
        ASSERT_EQ(Tavrel_SetupDialogMain(&tvScene), 1);
        // This is a copy of the global handle. A test that closes and reopens the window must take
        // it again, or the helpers would look in the old one.
        window = hWndTavrelDialog;
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        Tavrel_Off();
        // Runs what closing has posted, so that nothing queued for this window is left for the
        // next test.
        plat::DispatchPostedEvents();
    }
    ControlRef Ctl(const char (&sig)[5], int id = 0) { return GrabCRef(window, FC(sig), id); }
    // What a click on a check box or a choice in a popup does: the control takes the value, then its command runs.
    void Set(const char* sig, int value, int id = 0) {
        ControlRef c = GrabCRef(window, plat::FourCCFromText(sig), id);
        ASSERT_NE(c, nullptr) << sig;
        plat::SetControlValue(c, value);
        // Setting a value does not run the command by itself here, so it is called directly, after
        // the value is in place for it to read.
        Tavrel_OnCommand(window, plat::FourCCFromText(sig), id, 0);
        plat::DispatchPostedEvents();
    }
    // A key typed into a field: its new text, then the window hears of it.
    void Type(const char (&sig)[5], const std::string& text) {
        ControlRef c = Ctl(sig);
        ASSERT_NE(c, nullptr) << sig;
        plat::SetControlText(c, text);
        // The event names the field but does not carry its text, which is why the text is set
        // first.
        plat::Event e(plat::kEventClassTextInput, plat::kEventTextInputUnicode);
        e.set(plat::kParamControlSignature, FC(sig));
        e.set(plat::kParamControlId, uint32_t(0));
        plat::SendEventToTarget(e, plat::GetWindowEventTarget(window));
    }
    HWND window = nullptr;
};

}  // namespace

TEST_F(DisplaySettings, OpensOnTheLastTabAndToggles) {
    EXPECT_EQ(tvScene.settingsDialogOpen, 1);
    EXPECT_EQ(plat::GetControlValue(Ctl("GTab")), 4) << "the first opening shows the scene tab";
    EXPECT_EQ(plat::GetControlValue(Ctl("Alia")), 1);
    EXPECT_EQ(plat::GetControlValue(Ctl("Flor")), 1);
    Set("GTab", 2);
    EXPECT_EQ(lastTabIndex, 2);
    // The same call opens and closes: it returns 1 when it has opened the window and 0 when it has
    // closed it.
    EXPECT_EQ(Tavrel_SetupDialogMain(&tvScene), 0) << "asked again, it closes";
    EXPECT_EQ(tvScene.settingsDialogOpen, 0);
    EXPECT_EQ(hWndTavrelDialog, nullptr);
    ASSERT_EQ(Tavrel_SetupDialogMain(&tvScene), 1);
    window = hWndTavrelDialog;
    EXPECT_EQ(plat::GetControlValue(Ctl("GTab")), 2) << "it reopens on the tab shown last";
    Tavrel_UpdateFromExternalCommand(0);  // nothing asked, nothing changes
    // The tab index outlives the window, so it goes back to 4, the value the first opening
    // expects.
    lastTabIndex = 4;
}

// Saving, quitting and the other commands that first close the auxiliary floating windows close this one too.
TEST_F(DisplaySettings, ClosesWithTheAuxiliaryWindows) {
    ASSERT_EQ(tvScene.settingsDialogOpen, 1);
    XDialog_HideAuxiliaryDialogs();
    // The handle and the open mark are checked after the posted events have run, since closing may
    // finish there.
    plat::DispatchPostedEvents();
    EXPECT_EQ(tvScene.settingsDialogOpen, 0);
    EXPECT_EQ(hWndTavrelDialog, nullptr);
}

TEST_F(DisplaySettings, AntialiasingAndFadingExcludeEachOther) {
    Set("Fadi", 1);
    EXPECT_EQ(tvScene.fadingOn, 1);
    // Only the record's bit is cleared; the box keeps its tick although it is disabled. That tick
    // is what decides, once fading ends, whether antialiasing comes back.
    EXPECT_EQ(tvScene.renderFlags2 & 1, 0u) << "fading switches antialiasing off";
    EXPECT_FALSE(plat::IsControlEnabled(Ctl("Alia")));
    Set("Fadi", 0);
    EXPECT_EQ(tvScene.renderFlags2 & 1, 1u) << "and back on, as its box is still on";
    Set("Alia", 0);
    EXPECT_EQ(tvScene.renderFlags2 & 1, 0u);
    Set("Fadi", 1);
    Set("Fadi", 0);
    EXPECT_EQ(tvScene.renderFlags2 & 1, 0u) << "antialiasing stays off when its box is off";
}

TEST_F(DisplaySettings, CaptureScaleFitsTheLargestImage) {
    const int beeps = plat::BeepCount();
    Type("CSca", "40");
    EXPECT_EQ(tvScene.tilesAcross, 40u);
    // The view is 800 x 600, so a scale of 40 gives 40 * 800 = 32000 by 40 * 600 = 24000.
    EXPECT_EQ(plat::GetControlText(Ctl("CSiz")), "32000x24000");
    EXPECT_EQ(plat::BeepCount(), beeps);
    Type("CSca", "41");
    // 41 * 800 = 32800 is over the limit of 32765, so the scale falls back to 40 both ways, the
    // field is rewritten and a beep tells the user.
    EXPECT_EQ(tvScene.tilesAcross, 40u) << "32765 / 800";
    EXPECT_EQ(tvScene.tilesDown, 40u);
    EXPECT_EQ(plat::GetControlText(Ctl("CSca")), "40");
    EXPECT_GT(plat::BeepCount(), beeps);
}

TEST_F(DisplaySettings, SwitchesChangeTheRecordAndCancelPutsEverythingBack) {
    // Copies by value, taken while the window is open. They are compared field by field at the
    // end, because fields such as settingsDialogOpen rightly differ after Cancel.
    const TvScene before = tvScene;
    const POV povBefore = povPers;
    struct Case {
        const char* sig;
        int id, value;
        // The lambdas capture nothing, so they convert to plain function pointers; they read the
        // global records.
        bool (*changed)();
    };
    const Case cases[] = {
        {"Skyd", 0, 1, [] { return tvScene.skyOn == 1; }},
        {"Flor", 0, 0, [] { return tvScene.floorOn == 0; }},
        {"XRay", 0, 1, [] { return (tvScene.displayFlags & TVF_XRAY) && tvScene.fullTransparency == 1; }},
        {"SCag", 0, 0, [] { return (tvScene.displayFlags & TVF_CAGEOPTION) != 0; }},
        {"Prec", 0, 9, [] { return tvScene.weldExponent == 3.0f; }},
        {"PC..", 0, 50, [] { return tvScene.renderFraction == 0.5f; }},
        {"SunP", 2, 30, [] { return tvScene.haloExponent == 100.0f; }},
        {"FrCo", 0, 0, [] { return (povPers.dwFlags & POV_OUTLINES) == 0; }},
        {"Cast", 0, 0, [] { return (povPers.dwFlags & POV_SHADOWS) == 0; }},
        {"Liti", 2, 5000, [] { return povPers.iLightIntensity[1] == 5000; }},
        {"ColT", 0, 2, [] { return Tavrel_EdgeColourMode(&tvScene) == 1; }},
    };
    // The changes pile up, none being undone before the next, so one Cancel has to restore them
    // all. Some values are not stored as shown: SCag at 0 sets its flag, PC.. at 50 becomes 0.5,
    // and choice 2 of ColT is mode 1.
    for (const Case& c : cases) {
        Set(c.sig, c.value, c.id);
        EXPECT_TRUE(c.changed()) << c.sig;
    }
    EXPECT_TRUE(plat::IsControlEnabled(Ctl("Liti", 6))) << "the lightness applies to the facet colours";
    plat::PressControl(GrabCRef(window, FC("Esca"), 0));
    plat::DispatchPostedEvents();
    EXPECT_EQ(hWndTavrelDialog, nullptr) << "Cancel closes";
    EXPECT_EQ(tvScene.settingsDialogOpen, 0);
    EXPECT_EQ(tvScene.skyOn, before.skyOn);
    EXPECT_EQ(tvScene.floorOn, before.floorOn);
    EXPECT_EQ(tvScene.displayFlags, before.displayFlags);
    EXPECT_EQ(tvScene.weldExponent, before.weldExponent);
    EXPECT_EQ(tvScene.haloExponent, before.haloExponent);
    // Putting the old fields back is not enough, as the scene may have been built with the changed
    // ones.
    EXPECT_EQ(tvScene.built, 0) << "the restored record is built again";
    EXPECT_EQ(povPers.dwFlags, povBefore.dwFlags);
    EXPECT_EQ(povPers.iLightIntensity[1], povBefore.iLightIntensity[1]);
}

TEST_F(DisplaySettings, TheWheelStepsFieldsAndSlidersAndAppliesThem) {
    // One notch down (delta -1 on the vertical axis) over each control: the value it gives, in the field and in
    // the record.
    pCurPov->iRenderType = 11;
    plat::SetControlText(Ctl("Near"), "2.000");
    // The speed is a power of ten: 0 steps by 1, so 2 becomes 3, and -1 steps by 0.1, so a notch
    // the other way gives 2.9. A negative delta raises a field.
    sbSpeed_CameraNear = 0;
    Tavrel_OnWheelMove(window, 1, -1, Ctl("Near"), 0);
    EXPECT_FLOAT_EQ(tvScene.nearDistance, 3.0f) << "by ten to the power of the field's digit";
    sbSpeed_CameraNear = -1;
    Tavrel_OnWheelMove(window, 1, 1, Ctl("Near"), 0);
    EXPECT_FLOAT_EQ(tvScene.nearDistance, 2.9f);
    Tavrel_OnWheelMove(window, 1, -1, Ctl("Near"), plat::kModShift);
    EXPECT_FLOAT_EQ(tvScene.nearDistance, 3.9f) << "Shift steps by ones";
    // Shift does not just override the step for one notch: it leaves the speed at 0.
    EXPECT_EQ(sbSpeed_CameraNear, 0);
    // The crease angle stays within 0 to 180 and keeps its slider in step.
    plat::SetControlText(Ctl("Smoa"), "179.9");
    sbSpeed_SmoothAngle = 0;
    Tavrel_OnWheelMove(window, 1, -1, Ctl("Smoa"), 0);
    // The field and its slider are in degrees, the record in radians. 179.9 + 1 would be 180.9, so
    // it stops at 180, which is pi.
    EXPECT_NEAR(tvScene.creaseAngle, float(M_PI), 1e-5);
    EXPECT_EQ(plat::GetControlValue(Ctl("Sngl")), 180);
    // The clip plane's normal by thousandths, never beyond 1, applied at once.
    plat::SetControlText(Ctl("NorX"), "0.9995");
    plat::SetControlText(Ctl("NorY"), "0");
    plat::SetControlText(Ctl("NorZ"), "0");
    Tavrel_OnWheelMove(window, 1, -1, Ctl("NorX"), 0);
    // 0.9995 + 0.001 = 1.0005 is held at 1.
    EXPECT_EQ(plat::GetControlText(Ctl("NorX")), "1.000");
    EXPECT_FLOAT_EQ(tvScene.clipNormal[0], 1.0f);
    // The dialog's transparency by hundredths, within 0.1 to 1.
    tvScene.dialogAlpha = 0.15f;
    for (int k = 0; k < 10; ++k) Tavrel_OnWheelMove(window, 1, -1, Ctl("alfa"), 0);
    // On this slider a negative delta lowers the value: ten steps of 0.01 from 0.15 would reach
    // 0.05, so it stops at 0.1. The control shows hundredths, hence 10.
    EXPECT_FLOAT_EQ(tvScene.dialogAlpha, 0.1f);
    EXPECT_EQ(plat::GetControlValue(Ctl("alfa")), 10);
    // The travel slider moves the plane along its normal; past its end the travel grows.
    tvScene.clipNormal[0] = 1, tvScene.clipNormal[1] = tvScene.clipNormal[2] = 0;
    tvScene.clipPoint[0] = 5;
    tvScene.clipTravel = 1;
    Tavrel_OnWheelMove(window, 1, 1, Ctl("Trsl"), plat::kModShift);
    EXPECT_FLOAT_EQ(tvScene.clipPoint[0], 4.0f);
    EXPECT_FLOAT_EQ(tvScene.clipTravel, 1.0f);
    // With Shift one notch covers the whole travel of 1: the plane goes from 5 to 4 and the slider
    // to its end at -1000.
    EXPECT_EQ(plat::GetControlValue(Ctl("Trsl")), -1000);
    Tavrel_OnWheelMove(window, 1, 1, Ctl("Trsl"), plat::kModShift);
    EXPECT_FLOAT_EQ(tvScene.clipPoint[0], 3.0f);
    // The plane is now 2 from where it began at 5, more than a travel of 1 can show, so the travel
    // becomes 2 and the point 3.
    EXPECT_FLOAT_EQ(tvScene.clipTravel, 2.0f) << "the travel doubles when the slider would pass its end";
    // The auxiliary layer's number: a text that is no number becomes the current layer's.
    plat::SetControlText(Ctl("AuxN"), "12");
    Tavrel_OnWheelMove(window, 1, -1, Ctl("AuxN"), 0);
    EXPECT_EQ(tvScene.auxiliaryLayer, 13);
    plat::SetControlText(Ctl("AuxN"), "0");
    Tavrel_OnWheelMove(window, 1, 1, Ctl("AuxN"), 0);
    EXPECT_EQ(tvScene.auxiliaryLayer, 0) << "never below 0";
}

TEST_F(DisplaySettings, TheClipPlaneComesFromTheSelectionTheWorkingPlaneAndTheGrid) {
    // Three selected nodes: the plane through them at their centroid, its normal (P2 - P0) x (P1 - P0).
    ASSERT_EQ(LAY_InitTable(), 1);
    LAYER* l = LAY_Create(1, 0, 0);
    ASSERT_NE(l, nullptr);
    LAY_ChangeCur(l, 0);
    const float nodes[3][3] = {{0, 0, 3}, {3, 0, 3}, {0, 3, 3}};
    for (const auto& p : nodes) Node_AddLone(l, p[0], p[1], p[2], 0);
    int beeps = plat::BeepCount();
    Set("P3pt", 0);
    // The nodes exist but none is selected yet, and refusing gives two beeps.
    EXPECT_EQ(plat::BeepCount(), beeps + 2) << "fewer than three selected nodes";
    for (int n = 0; n < 3; ++n) Selection_AddNode(l, n, 0, 0, 1);
    Set("P3pt", 0);
    EXPECT_FLOAT_EQ(tvScene.clipBasePoint[0], 1.0f);
    EXPECT_FLOAT_EQ(tvScene.clipBasePoint[2], 3.0f);
    // P2 - P0 = (0, 3, 0) and P1 - P0 = (3, 0, 0), whose cross product (0, 0, -9) has the unit
    // normal -z. The centroid is (1, 1, 3).
    EXPECT_FLOAT_EQ(tvScene.clipNormal[2], -1.0f);
    EXPECT_EQ(plat::GetControlText(Ctl("PlnZ")), "3.000");

    // The current working plane: its origin, the normal of its two axes.
    Plan_Dispose();
    ASSERT_EQ(Plan_Init(), 1);
    pPlan[0].origin = {1, 2, 3};
    // The axes are given as end points, not directions. Less the origin they are (0, 0, 10) and
    // (0, 10, 0), and their cross product points along -x.
    pPlan[0].axis1 = {1, 2, 13};
    pPlan[0].axis2 = {1, 12, 3};
    Set("Pcur", 0);
    EXPECT_FLOAT_EQ(tvScene.clipPoint[1], 2.0f);
    EXPECT_FLOAT_EQ(tvScene.clipNormal[0], -1.0f);
    EXPECT_EQ(plat::GetControlText(Ctl("NorX")), "-1.000");

    // The grid in the view YZ, and its next plane (XZ's) from there.
    const float org[3] = {flGridOrg[0], flGridOrg[1], flGridOrg[2]}, size[3] = {flGridSize[0], flGridSize[1], flGridSize[2]},
                third[3] = {flThirdCote[0], flThirdCote[1], flThirdCote[2]};
    const int show = iLastShow, lastShow = iLastLastShow;
    // Each value is different, so a wrong index shows: origin 1, 2, 3, size 10, 20, 30 and depths
    // 5, 6, 7.
    for (int i = 0; i < 3; ++i) flGridOrg[i] = float(i + 1), flGridSize[i] = 10.0f * float(i + 1), flThirdCote[i] = float(i + 5);
    iLastShow = 2;
    // Called after the view and grid globals change, and again once they are restored, so that
    // what it sets up matches them.
    Model_InitXYZ();
    Set("Pgri", 0);
    // In the YZ view x is the depth, flThirdCote[1] = 6, while y and z are the grid's origin, 2
    // and 3.
    EXPECT_EQ(plat::GetControlText(Ctl("PlnX")) + " " + plat::GetControlText(Ctl("PlnY")) + " " +
                  plat::GetControlText(Ctl("PlnZ")),
              "6.000 2.000 3.000");
    EXPECT_FLOAT_EQ(tvScene.clipNormal[0], 1.0f);
    iLastShow = 4;
    // iLastLastShow counts the planes from 0 where iLastShow counts from 1, so 1 is YZ here and
    // the step to 2 is XZ, whose depth is flThirdCote[2] = 7.
    iLastLastShow = 1;
    Set("Rgri", 0);
    EXPECT_EQ(iLastLastShow, 2);
    EXPECT_FLOAT_EQ(tvScene.clipBasePoint[1], 7.0f) << "the depth of the XZ plane";
    EXPECT_FLOAT_EQ(tvScene.clipNormal[1], -1.0f) << "x cross z";

    // Working planes from the clip plane: CUT#1 and CUT#2, each current, the first axis level.
    const int planes = iNbPlan;
    tvScene.clipNormal[0] = tvScene.clipNormal[1] = 0, tvScene.clipNormal[2] = 1;
    tvScene.clipPoint[0] = tvScene.clipPoint[1] = tvScene.clipPoint[2] = 0;
    Set("Pset", 0);
    Set("Pset", 0);
    ASSERT_EQ(iNbPlan, planes + 2);
    EXPECT_EQ(iNumCurPlan, planes + 1);
    EXPECT_STREQ(pPlan[planes].szName, "CUT#1 ");
    EXPECT_STREQ(pPlan[planes + 1].szName, "CUT#2 ");
    // The origin is 0, so the axes' end points are also their directions: x and y, square to the
    // normal z.
    EXPECT_FLOAT_EQ(pPlan[planes].axis1.x, 1.0f);
    EXPECT_FLOAT_EQ(pPlan[planes].axis2.y, 1.0f);
    tvScene.clipNormal[2] = 0;
    beeps = plat::BeepCount();
    Set("Pset", 0);
    EXPECT_EQ(iNbPlan, planes + 2) << "a plane without a normal makes no working plane";
    EXPECT_EQ(plat::BeepCount(), beeps + 2);

    // The last measured length as the travel and as the width.
    flMesureX = 3, flMesureY = 4, flMesureZ = 0;
    Set("Plag", 0);
    Set("Epai", 0);
    // The measured length is sqrt(3 * 3 + 4 * 4 + 0) = 5.
    EXPECT_FLOAT_EQ(tvScene.clipTravel, 5.0f);
    EXPECT_FLOAT_EQ(tvScene.clipThickness, 5.0f);
    EXPECT_EQ(plat::GetControlText(Ctl("EpsT")), "5.000");

    // The grid and view globals are shared by the whole program, so they go back before
    // Model_InitXYZ runs again.
    for (int i = 0; i < 3; ++i) flGridOrg[i] = org[i], flGridSize[i] = size[i], flThirdCote[i] = third[i];
    iLastShow = show, iLastLastShow = lastShow;
    Model_InitXYZ();
    Plan_Dispose();
    LAY_FreeTable();
}
