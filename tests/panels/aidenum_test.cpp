// The numeric entry bar: clicks on its fields, typed texts and Return give the running tool its point, in every
// mode (absolute, relative, polar, relative angle, length along a direction, scale factors, angle), in model
// units, feet and inches and expressions; the Z lock, bad input, Tab, Escape and the live display.
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "panels_env.h"
#include "panels/aidenum.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "view/seltransform.h"
#include "windowing/capture.h"

namespace {

// The bar's layout, as its descriptor keeps it (0 without a bar).
int Layout() {
    const DbInfoBar* d = hwndAideNum ? GetWindowDescriptor(hwndAideNum) : nullptr;
    return d ? d->iVariant : 0;
}

class AideNum : public PanelsTest {
protected:
    void SetUp() override {
        PanelsTest::SetUp();
        layerWith(1, {{-10, -10, 0}, {10, 10, 0}});
        project();
        ASSERT_NE(AideNum_Create(0), nullptr);
        AideNum_On();
        bBlockZinOrthoView = 0;
        bInteractive = 1;
        bFlag[7] = 1;
        for (auto& t : szText) t[0] = 0;
        iLastAbsolu = 0, iLastRelatif = 3, iLastPolaire = 6;
        flMesureX = flMesureY = flMesureZ = 0;
        iNbDecimales = 3;  // the program's precision at start (the preferences' tests change it)
    }
    void TearDown() override {
        AideNum_Destroy();
        bBlockZinOrthoView = 1;
        bMetricDisplay = 1;
        PanelsTest::TearDown();
    }
    static void pick(float x, float y, float z) {
        CLICKNODE c;
        c.x = x, c.y = y, c.z = z;
        Interactive_AddInNode(&c);
    }
    static plat::OSStatus deliver(plat::Event& e) { return AideNumDialogbar_WndProc(nullptr, e, hwndAideNum); }
    static void clickAt(int h, int v, uint32_t modifiers = 0) {
        plat::Event e(plat::kEventClassMouse, plat::kEventMouseDown);
        e.set(plat::kParamWindowMouseLocation, plat::PointF{double(h), double(v)});
        e.set(plat::kParamKeyModifiers, modifiers);
        deliver(e);
    }
    static void clickEntry(int i, uint32_t modifiers = 0) { clickAt(RectChild[i].left + 2, RectChild[i].top + 2, modifiers); }
    static void clickButton(int b, uint32_t modifiers = 0) {
        clickAt(RectButton[b].left + 2, RectButton[b].top + 2, modifiers);
    }
    static void key(uint32_t cap, uint32_t modifiers = 0) {
        plat::Event e(plat::kEventClassKeyboard, plat::kEventRawKeyDown);
        e.set(plat::kParamKeyCap, cap);
        e.set(plat::kParamKeyChar, cap);
        e.set(plat::kParamKeyModifiers, modifiers);
        deliver(e);
    }
    static void type(int i, const char* text) { Edit_SetTextCtl(hwndChild[i], text); }
    static std::string text(int i) {
        char b[100];
        Edit_GetTextCtl(hwndChild[i], b, sizeof b);
        return b;
    }
    // The picked nodes after the one(s) the case began with.
    static const CLICKNODE* typed(int before) { return inNbNode > before ? &pinNode[inNbNode - 1] : nullptr; }
};

struct EntryCase {
    const char* name;
    int view;                            // iLastShow
    std::vector<std::array<float, 3>> picked;
    int clicked;                         // the entry clicked to start the session
    std::map<int, const char*> texts;    // typed texts by entry
    uint8_t metric;                      // bMetricDisplay
    bool accepted;
    float x, y, z;
};

}  // namespace

TEST_F(AideNum, TypedCoordinatesGiveTheToolItsPoint) {
    const float none = 0;
    const std::vector<EntryCase> cases = {
        {"absolute", 1, {}, 0, {{0, "10"}, {1, "20"}, {2, "5"}}, 1, true, 10, 20, 5},
        {"absolute expressions", 1, {}, 1, {{0, "2*3+1"}, {1, "(4+6)/2"}, {2, "sqrt(16)"}}, 1, true, 7, 5, 4},
        {"absolute with units", 1, {}, 0, {{0, "250cm"}, {1, "25mm"}, {2, "1.5km"}}, 1, true, 2.5f, 0.025f, 1500},
        {"feet and inches", 1, {}, 0, {{0, "12"}, {1, "2'"}, {2, "0"}}, 0, true, 0.3048f, 0.6096f, 0},
        {"relative to the last picked node", 1, {{1, 2, 3}}, 3, {{3, "5"}, {4, "-2"}, {5, "1"}}, 1, true, 6, 0, 4},
        {"relative without a picked node: the newest click", 1, {}, 4, {{3, "1"}, {4, "1"}, {5, "1"}}, 1, true,
         8, 9, 10},
        {"polar by direction angle", 1, {{1, 2, 3}}, 7, {{6, "10"}, {7, "90"}, {8, "0"}}, 1, true, 1, 12, 0},
        {"polar in the YZ plane", 2, {{1, 2, 3}}, 7, {{6, "2"}, {7, "0"}, {8, "0"}}, 1, true, 0, 4, 3},
        {"relative angle", 1, {{10, 0, 0}, {0, 0, 0}}, 8, {{6, "5"}, {7, "0"}, {8, "90"}}, 1, true, 0, 5, 0},
        {"relative angle in minus XY", 6, {{10, 0, 0}, {0, 0, 0}}, 8, {{6, "5"}, {7, "0"}, {8, "90"}}, 1, true, 0, -5,
         0},
        {"length along the relative direction in perspective", 4, {{1, 1, 1}}, 6,
         {{3, "3"}, {4, "4"}, {5, "0"}, {6, "10"}}, 1, true, 7, 9, 1},
        {"a zero direction is refused", 4, {{1, 1, 1}}, 6, {{3, "0"}, {4, "0"}, {5, "0"}, {6, "10"}}, 1, false,
         none, none, none},
        {"a bad expression is refused", 1, {}, 0, {{0, "3+"}, {1, "1"}, {2, "1"}}, 1, false, none, none, none},
        {"an unknown word is refused", 1, {{0, 0, 0}}, 3, {{3, "abc"}, {4, "1"}, {5, "1"}}, 1, false, none, none,
         none},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        Interactive_ResetPickedNodes();
        clic[0].x = 7, clic[0].y = 8, clic[0].z = 9;
        for (const auto& p : c.picked) pick(p[0], p[1], p[2]);
        const int before = inNbNode;
        iLastShow = c.view;
        bMetricDisplay = c.metric;
        bFlag[7] = 1;
        AideNumResetToIdleState();
        clickEntry(c.clicked);
        ASSERT_EQ(bAideNumInUse, 1);
        ASSERT_EQ(iFoundLast, c.clicked);
        for (const auto& [i, t] : c.texts) type(i, t);
        const int beeps = plat::BeepCount();
        key(13);
        const CLICKNODE* n = typed(before);
        if (!c.accepted) {
            EXPECT_EQ(n, nullptr);
            EXPECT_GT(plat::BeepCount(), beeps);
            EXPECT_EQ(bAideNumInUse, 1);  // the session goes on with the bad field selected
            key(27);
            EXPECT_EQ(bAideNumInUse, 0);
            continue;
        }
        ASSERT_NE(n, nullptr);
        EXPECT_NEAR(n->x, c.x, 1e-4);
        EXPECT_NEAR(n->y, c.y, 1e-4);
        EXPECT_NEAR(n->z, c.z, 1e-4);
        EXPECT_EQ(bAideNumInUse, 0);
        EXPECT_EQ(iFoundLast, -1);
        EXPECT_EQ(bFlag[7], 0);  // the tool resumes (command 576 posted)
        EXPECT_EQ(WindowRefCaptured, nullptr);
    }
}

TEST_F(AideNum, TheLockedThirdCoordinateKeepsThePointersDepth) {
    bBlockZinOrthoView = 1;
    iLastShow = 1;
    const float pointer[5] = {1, 2, 7, 100, 100};
    AideNum_CoordSet(pointer, nullptr, nullptr, 1);
    EXPECT_EQ(bZLocked, 1);
    EXPECT_EQ(hctlLockedID, 2);
    EXPECT_EQ(hctlLocked1ID, 5);
    EXPECT_EQ(text(0), "1.000");
    clickEntry(0);
    type(0, "4");
    type(1, "5");
    key(13);
    ASSERT_EQ(inNbNode, 1);
    EXPECT_FLOAT_EQ(pinNode[0].x, 4);
    EXPECT_FLOAT_EQ(pinNode[0].y, 5);
    EXPECT_FLOAT_EQ(pinNode[0].z, 7);
    // In the YZ view the x pair is the locked one.
    iLastShow = 2;
    AideNum_CoordSet(pointer, nullptr, nullptr, 1);
    EXPECT_EQ(hctlLockedID, 0);
    EXPECT_EQ(hctlLocked1ID, 3);
}

TEST_F(AideNum, TheLiveDisplayShowsAbsoluteRelativeAndPolarValues) {
    iLastShow = 1;
    NODE r{}, q{};
    r.x = 1, r.y = 1;
    q.x = 1, q.y = 5;  // the previous segment goes along +y from the reference
    const float p[5] = {4, 5, 0, 10, 10};
    flMesureX = 3, flMesureY = 4;
    AideNum_CoordSet(p, &r, &q, 1);
    EXPECT_EQ(text(3), "3.000");
    EXPECT_EQ(text(4), "4.000");
    EXPECT_EQ(text(6), "5.000");
    EXPECT_EQ(text(7), "53.130");
    EXPECT_EQ(text(8), "-36.870");
    EXPECT_EQ(text(9), "5.000");
    // In the mirrored view the relative angle changes its sign.
    iLastShow = 6;
    AideNum_CoordSet(p, &r, &q, 1);
    EXPECT_EQ(text(8), "36.870");
    // The scaling rubber band shows the ratio in the relative fields only.
    iLastShow = 1;
    bGhost = 1;
    i64nGhostMode = GM_SELECTION_SCALE_BARYCENTER;
    const float middle[5] = {0, 0, 0, 400, 0};
    AideNum_CoordSet(middle, &r, &q, 1);
    EXPECT_EQ(text(3), "1.000");
    EXPECT_EQ(text(0), "");
    // The hidden bar shows nothing.
    bGhost = 0;
    i64nGhostMode = 0;
    AideNum_Off();
    AideNum_CoordSet(p, &r, &q, 1);
    EXPECT_EQ(text(0), "");
}

TEST_F(AideNum, ScaleFactorsAndAnglesForTheToolsThatAskForThem) {
    pick(0, 0, 0);
    bGhost = 1;
    i64nGhostMode = GM_SELECTION_SCALE_ON_NODE;
    clickEntry(0);  // only the scale fields can be chosen
    EXPECT_EQ(iFoundLast, -1);
    clickEntry(4);
    EXPECT_EQ(iFoundLast, 4);
    type(3, "2");
    type(4, "0");
    type(5, "1");
    key(13);
    EXPECT_EQ(inNbNode, 1);  // a factor of 0 is refused
    EXPECT_EQ(iFoundLast, 4);
    type(4, "3");
    key(13);
    ASSERT_EQ(inNbNode, 2);
    EXPECT_FLOAT_EQ(pinNode[1].x, 2);
    EXPECT_FLOAT_EQ(pinNode[1].y, 3);
    EXPECT_FLOAT_EQ(pinNode[1].z, 1);
    // The angle rubber band: the direction-angle field, whatever was chosen, and the angle marker.
    bGhost = 1;
    bFlag[7] = 1;
    i64nGhostMode = 0x8000;  // GM_ANGLE
    clickEntry(8);
    type(7, "45");
    key(13);
    ASSERT_EQ(inNbNode, 3);
    EXPECT_NEAR(pinNode[2].x, M_PI / 4, 1e-6);
    EXPECT_EQ(pinNode[2].y, std::numeric_limits<float>::max());
}

TEST_F(AideNum, TabEscapeFillButtonsAndRefusals) {
    clickEntry(2);
    key(9);
    EXPECT_EQ(iFoundLast, 0);  // 2 -> 0
    clickEntry(6);
    key(9, plat::kModShift);
    EXPECT_EQ(iFoundLast, 8);  // Shift-Tab 6 -> 8
    key(27);
    EXPECT_EQ(bAideNumInUse, 0);
    EXPECT_EQ(inNbNode, 0);
    // The dx button fills the relative x field with the measured vector's x.
    flMesureX = 2.5f;
    clickButton(0);
    EXPECT_EQ(iFoundLast, 3);
    EXPECT_EQ(text(3), "2.500");
    key(27);
    // Dist with no entry selected and a picked node: the length field of the point at node + measured vector.
    pick(1, 1, 0);
    flMesureX = 3, flMesureY = 4;
    iLastShow = 1;
    clickButton(3);
    EXPECT_EQ(bAideNumInUse, 1);
    EXPECT_EQ(iFoundLast, 6);
    EXPECT_EQ(text(6), "5.000");
    key(27);
    // No tool waiting: two beeps and no session; the level field is left to itself.
    bFlag[7] = 0;
    int beeps = plat::BeepCount();
    clickEntry(0);
    EXPECT_GT(plat::BeepCount(), beeps);
    EXPECT_EQ(bAideNumInUse, 0);
    // A step that insists on an existing node takes no typed point either.
    bFlag[7] = 1;
    i64nParam = SP_NODEMUSTALLREADYEXIST;
    beeps = plat::BeepCount();
    AideNum_Edit(573);
    plat::DispatchPostedEvents();
    EXPECT_GT(plat::BeepCount(), beeps);
    EXPECT_EQ(bAideNumInUse, 0);
    i64nParam = 0;
    // Command 575 while the angle rubber band is shown focuses the direction angle.
    bGhost = 1;
    i64nGhostMode = 0x8000;
    AideNum_Edit(575);
    plat::DispatchPostedEvents();
    EXPECT_EQ(iFoundLast, 7);
    key(27);
}

TEST_F(AideNum, TheLevelFieldSetsTheWorkingPlane) {
    iLastShow = 2;  // the YZ plane: level of x
    type(11, "3");
    plat::SetKeyboardFocus(hwndAideNum, hwndChild[11]);
    key(13);
    EXPECT_FLOAT_EQ(flThirdCote[1], 3);
    type(11, "2");
    plat::SetKeyboardFocus(hwndAideNum, hwndChild[11]);
    key(13, plat::kModOption);
    EXPECT_FLOAT_EQ(flThirdCote[1], 5);
    flThirdCote[1] = 0;
}

TEST_F(AideNum, TheAnglesFollowEachOtherWhileTyping) {
    pick(0, 0, 0);
    iLastShow = 1;
    NODE r{}, q{};
    q.x = 10;  // previous segment along +x
    const float p[5] = {0, 5, 0, 0, 0};
    AideNum_CoordSet(p, &r, &q, 1);
    clickEntry(7);
    type(6, "5");
    type(7, "30");
    AideNum_SyncAngles();
    EXPECT_EQ(text(8), "30.000");
}

TEST_F(AideNum, TheLayoutsCycleAndKeepTheSavedTexts) {
    const float p[5] = {1.5f, 2, 0, 0, 0};
    AideNum_CoordSet(p, nullptr, nullptr, 1);
    // Each layout's size is the one its descriptor keeps (what keeps the bar inside the main window works on it).
    auto keepsItsSize = [] {
        const plat::Rect c = plat::GetWindowContentBounds(hwndAideNum);
        const DbInfoBar* d = GetWindowDescriptor(hwndAideNum);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->rcBounds.right - d->rcBounds.left, c.width());
        EXPECT_EQ(d->rcBounds.bottom - d->rcBounds.top, c.height());
    };
    keepsItsSize();
    for (int expected : {1, 2, 0}) {
        AideNum_NextLayout();
        EXPECT_EQ(Layout(), expected);
        keepsItsSize();
        ASSERT_NE(hwndChild[0], nullptr);
        EXPECT_EQ(plat::GetControlId(hwndChild[0]), expected);
        EXPECT_EQ(text(0), "1.500");
        EXPECT_TRUE(AideNum_IsVisible());
    }
    // A double click on the bar's background stands for the one in its title bar: the next layout.
    plat::Event e(plat::kEventClassMouse, plat::kEventMouseDown);
    e.set(plat::kParamWindowMouseLocation, plat::PointF{2, 2});
    e.set(plat::kParamClickCount, uint32_t(2));
    deliver(e);
    for (int i = 0; i < 20 && Layout() == 0; ++i) plat::ProcessPendingEvents();
    EXPECT_EQ(Layout(), 1);
    // The level field takes the colour of the axis normal to the plane.
    iLastShow = 3;
    AideNum_SetFieldsColors();
    EXPECT_EQ(iLastShow, 3);
}
