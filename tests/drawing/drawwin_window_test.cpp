// The real drawing window of the program's start-up, on a display: resized, collapsed and restored, switched
// through its three modes and into the four views, with a screenshot of each state checked for its size and for
// the background it paints (blue sky over green ground, split in the middle).
#include <functional>
#include <string>
#include <vector>

#include "draw_env.h"
#include "drawing/drawwin.h"
#include "drawing/fourviews.h"
#include "drawing/overlay.h"
#include "panels/grid.h"
#include "platform/frames.h"
#include "shell/globals.h"
#include "shell/run.h"
#include "viewpoints/pov.h"
#include "windowing/interface.h"
#include "windowing/statusbar.h"

namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    uint32_t at(int x, int y) const {
        const uint8_t* p = &px[(size_t(y) * width + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

Shot Grab(HWND w) {
    plat::RunLoopFor(0.1);
    Shot s;
    s.px = plat::GrabWindowRGBA(w, &s.width, &s.height);
    return s;
}

// Blue in the upper half, green in the lower half of the picture.
void ExpectSkyAndGround(const Shot& s, const char* what) {
    ASSERT_GT(s.width, 4) << what;
    ASSERT_GT(s.height, 4) << what;
    EXPECT_EQ(s.at(s.width / 2, 1), 0x0000FFu) << what;
    EXPECT_EQ(s.at(s.width / 2, s.height / 4), 0x0000FFu) << what;
    EXPECT_EQ(s.at(s.width / 2, s.height * 3 / 4), 0x00FF00u) << what;
    EXPECT_EQ(s.at(2, s.height - 2), 0x00FF00u) << what;
}

plat::Rect Frame() { return plat::GetWindowFrameBounds(DRAW_FrameWindow()); }

}  // namespace

class DrawWindow : public ::testing::Test {};

TEST_F(DrawWindow, ResizeCollapseModesAndFourViews) {
    DrawTestApplication();
    if (!plat::HasDisplay()) GTEST_SKIP() << "runs under a display (test drawing_window)";
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    static char name[] = "vornik";
    static char* argv[] = {name, nullptr};
    ASSERT_EQ(Shell_Startup(1, argv), 0);
    ASSERT_NE(hwndDraw, nullptr);
    ASSERT_NE(OVERLAY_GetOverlayInfoPtr(hwndDraw), nullptr);
    // Sky (palette 4, blue) over ground (palette 3, green), plain, split in the middle.
    pCurPov->iBackType = 2;
    pCurPov->iBackColor = 4;
    pCurPov->iBackColorB = 3;
    pCurPov->iBackPercent = 50;
    pCurPov->iSkyMode = pCurPov->iGroundMode = 0;
    pCurPov->dwFlags &= ~POV_HORIZON;
    bGridVisible = 0, bAxe2DVisible = 0;  // the background alone
    RunUntil([] { return plat::IsWindowVisible(hwndDraw); });

    // Windowed at a chosen frame: the content follows, and so does the projection's rectangle.
    pCurPov->rcWindow[0] = 60, pCurPov->rcWindow[1] = 40, pCurPov->rcWindow[2] = 560, pCurPov->rcWindow[3] = 740;
    DRAW_SetDrawWindowMode(DRAWMODE_WINDOWED, 1, 0, 0);
    RunUntil([] { return Frame().width() == 700; });
    EXPECT_EQ(Frame(), (plat::Rect{40, 60, 740, 560}));
    EXPECT_TRUE(plat::IsWindowResizable(DRAW_FrameWindow()));
    plat::Rect content = plat::GetWindowContentBounds(hwndDraw);
    Shot windowed = Grab(hwndDraw);
    EXPECT_EQ(windowed.width, content.width());
    EXPECT_EQ(windowed.height, content.height());
    EXPECT_EQ(rectDrawWin.right, content.width());
    EXPECT_EQ(rectDrawWin.bottom, content.height());
    ExpectSkyAndGround(windowed, "windowed");

    // A resize by the frame: new content size, overlay fitted to it, new picture.
    SetWindowPos(DRAW_FrameWindow(), 1, 40, 60, 900, 600);
    RunUntil([] { return plat::GetWindowContentBounds(hwndDraw).width() == 900; });
    content = plat::GetWindowContentBounds(hwndDraw);
    EXPECT_EQ(content.width(), 900);
    RunUntil([] { return rectDrawWin.right == 900; });
    EXPECT_EQ(rectDrawWin.right, 900);
    OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(hwndDraw);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->rect1.width, 900);
    EXPECT_EQ(o->rect1.height, content.height());
    Shot resized = Grab(hwndDraw);
    EXPECT_EQ(resized.width, 900);
    EXPECT_EQ(resized.height, content.height());
    ExpectSkyAndGround(resized, "resized");
    // Once painted, the window stays quiet: no paint follows another by itself.
    static int paints;
    paints = 0;
    plat::HandlerRef counter = plat::InstallEventHandler(
        plat::GetWindowEventTarget(hwndDraw), {{plat::kEventClassWindow, plat::kEventWindowDrawContent}},
        [](plat::HandlerCall*, plat::Event&, void*) -> plat::OSStatus {
            ++paints;
            return plat::eventNotHandledErr;
        },
        nullptr);
    plat::RunLoopFor(0.5);
    EXPECT_LE(paints, 1);
    plat::RemoveEventHandler(counter);
    EXPECT_EQ(pCurPov->rcWindow[3] - pCurPov->rcWindow[1], 900);  // the point of view keeps the real frame

    // Collapse to a bar 234 wide centred on the frame, then restore at the saved size.
    plat::Rect before = Frame();
    DRAW_CollapseWindow(hwndDraw);
    RunUntil([] { return Frame().width() == 234; });
    EXPECT_EQ(Frame().width(), 234);
    EXPECT_EQ(Frame().left, before.left + (before.width() - 234) / 2);
    int32_t collapsed = 0;
    plat::GetWindowProperty(hwndDraw, kXWKR, kPropCollapsed, &collapsed, sizeof collapsed);
    EXPECT_EQ(collapsed, 1);
    EXPECT_EQ(bNoDisplay, 1);
    EXPECT_EQ(OVERLAY_GetOverlayInfoPtr(hwndDraw), nullptr);
    EXPECT_LE(plat::GetWindowContentBounds(hwndDraw).width(), 234);
    DRAW_ResurectWindow(hwndDraw);
    RunUntil([&] { return Frame().width() == before.width(); });
    EXPECT_EQ(Frame(), before);
    plat::GetWindowProperty(hwndDraw, kXWKR, kPropCollapsed, &collapsed, sizeof collapsed);
    EXPECT_EQ(collapsed, 0);
    EXPECT_EQ(bNoDisplay, 0);
    EXPECT_NE(OVERLAY_GetOverlayInfoPtr(hwndDraw), nullptr);
    RedrawWindow(hwndDraw, nullptr, 0, 14);
    Shot restored = Grab(hwndDraw);
    EXPECT_EQ(restored.width, 900);
    ExpectSkyAndGround(restored, "restored");

    // Docked: the frame takes the whole available screen, not resizable, and the drawing what the docked bars and
    // the status bar leave of it.
    DRAW_SetDrawWindowMode(DRAWMODE_DOCKED, 0, 0, 0);
    plat::Rect avail = plat::MainScreenAvailableBounds();
    RunUntil([&] { return Frame().width() == avail.width(); });
    EXPECT_EQ(Frame(), avail);
    EXPECT_FALSE(plat::IsWindowResizable(DRAW_FrameWindow()));
    EXPECT_EQ(pCurPov->iWindowMode, DRAWMODE_DOCKED);
    Shot docked = Grab(hwndDraw);
    Rect room{0, 0, int16_t(avail.height()), int16_t(avail.width())};
    XControl_GetTrueClientRect(&room);
    // The docked bars keep their own room beside it (the true client rect also keeps the gaps between them).
    EXPECT_GE(docked.width, room.right - room.left);
    EXPECT_LE(docked.width, room.right - room.left + 2);
    ExpectSkyAndGround(docked, "docked");

    // Full screen: no menu bar, the drawing content covers the whole screen.
    DRAW_SetDrawWindowMode(DRAWMODE_FULLSCREEN, 1, 0, 0);
    plat::Rect screen = plat::MainScreenBounds();
    RunUntil([&] { return plat::GetWindowContentBounds(hwndDraw).height() == screen.height(); });
    EXPECT_FALSE(plat::IsMenuBarVisible(hwndMain));
    content = plat::GetWindowContentBounds(hwndDraw);
    EXPECT_EQ(content, screen);
    Shot full = Grab(hwndDraw);
    EXPECT_EQ(full.width, screen.width());
    EXPECT_EQ(full.height, screen.height());
    ExpectSkyAndGround(full, "full screen");
    // Escape goes back to the mode before full screen (docked), with the menu bar.
    plat::Event escape(plat::kEventClassKeyboard, plat::kEventRawKeyDown);
    escape.set(plat::kParamKeyChar, uint32_t(27));
    plat::SendEventToTarget(escape, plat::GetWindowEventTarget(hwndDraw));
    EXPECT_EQ(pCurPov->iWindowMode, DRAWMODE_DOCKED);
    EXPECT_TRUE(plat::IsMenuBarVisible(hwndMain));

    // Back to windowed: the menu bar comes back, the frame is re-placed with its size kept.
    DRAW_SetDrawWindowMode(DRAWMODE_WINDOWED, 1, 0, 0);
    RunUntil([] { return plat::IsMenuBarVisible(hwndMain); });
    EXPECT_TRUE(plat::IsMenuBarVisible(hwndMain));
    EXPECT_EQ(pCurPov->iWindowMode, DRAWMODE_WINDOWED);
    // Any other mode is windowed with re-placement at the available area's corner.
    DRAW_SetDrawWindowMode(0, 0, 0, 0);
    RunUntil([&] { return Frame().left == avail.left + 2; });
    EXPECT_EQ(Frame().left, avail.left + 2);
    EXPECT_EQ(Frame().right, avail.right - 2);
    EXPECT_EQ(pCurPov->iWindowMode, DRAWMODE_WINDOWED);
    Shot replaced = Grab(hwndDraw);
    ExpectSkyAndGround(replaced, "re-placed");

    // The four views: four panes laid over the content by the table, each painting its view.
    SetWindowPos(DRAW_FrameWindow(), 1, 40, 60, 801, 660);
    RunUntil([] { return rectDrawWin.right == 801; });
    float focal = pCurPov->flFocal;
    ASSERT_EQ(FourViews_Create(), 1);
    EXPECT_EQ(bFlag[1], 1);
    plat::Rect origin = plat::GetWindowContentBounds(hwndDraw);
    HWND panes[4] = {hwndV1, hwndV2, hwndV3, hwndV4};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(panes[i], nullptr);
        MODELRECT r;
        FourViews_PaneRect(i, &rectDrawWin, &r);
        RunUntil([&] { return plat::IsWindowVisible(panes[i]); });
        plat::Rect c = plat::GetWindowContentBounds(panes[i]);
        EXPECT_EQ(c.left - origin.left, r.left) << i;
        EXPECT_EQ(c.top - origin.top, r.top) << i;
        EXPECT_EQ(c.width(), r.right - r.left) << i;
        Shot pane = Grab(panes[i]);
        EXPECT_EQ(pane.width, r.right - r.left) << i;
        EXPECT_EQ(pane.height, r.bottom - r.top) << i;
        ExpectSkyAndGround(pane, "pane");
        int32_t kind = 0;
        plat::GetWindowProperty(panes[i], kXWKR, kPropViewType, &kind, sizeof kind);
        EXPECT_EQ(kind, FourViews_PaneViewKind(i));
    }
    pCurPov->iRenderType = 3;  // a render type changed meanwhile survives the closing
    pCurPov->flFocal = focal * 2;
    FourViews_Destroy();
    EXPECT_EQ(hwndV1, nullptr);
    EXPECT_EQ(bFlag[1], 0);
    EXPECT_EQ(pCurPov->iRenderType, 3);
    EXPECT_FLOAT_EQ(pCurPov->flFocal, focal);
    pCurPov->iRenderType = 0;
    Shot after = Grab(hwndDraw);
    ExpectSkyAndGround(after, "after the four views");

    // The size is shown only while the user resizes: a resize by the program leaves the status bar as it was; a
    // resize marked as the user's shows the drawing area's new size there.
    ASSERT_TRUE(plat::IsMenuBarVisible(hwndMain));
    ASSERT_TRUE(hStatusBar && hStatusBar->bShown);
    SBAR_Action(SBAR_SETTEXT, 1, "", 0, nullptr, 0, nullptr);
    const int widthBefore = plat::GetWindowContentBounds(hwndDraw).width();
    SetWindowPos(DRAW_FrameWindow(), 1, 40, 60, 760, 600);
    RunUntil([&] { return plat::GetWindowContentBounds(hwndDraw).width() != widthBefore; });
    plat::RunLoopFor(0.3);
    EXPECT_EQ(SBAR_PaneState(1)->text, "");
    plat::Rect afterResize = plat::GetWindowContentBounds(hwndDraw);
    plat::Event byUser(plat::kEventClassWindow, plat::kEventWindowBoundsChanged);
    byUser.set(plat::kParamBoundsAttributes, plat::kBoundsUserResize);
    plat::SendEventToTarget(byUser, plat::GetWindowEventTarget(hwndDraw));
    EXPECT_EQ(SBAR_PaneState(1)->text,
              std::to_string(afterResize.width()) + " x " + std::to_string(afterResize.height()));

    Shell_Shutdown();
    plat::SetAlertResponder({});
}

// A window whose pixels for the window system are made before it is shown, as the main window's are at start-up,
// shows its first paint on the screen, also when it is resized between the two.
TEST_F(DrawWindow, BackingStoreMadeBeforeTheShowHoldsTheFirstPaint) {
    DrawTestApplication();
    if (!plat::HasDisplay()) GTEST_SKIP() << "runs under a display (test drawing_window)";
    for (bool resized : {false, true}) {
        SCOPED_TRACE(resized);
        plat::Window* w = plat::CreateWindow(plat::WindowClass::Document, {100, 100, 500, 400}, "prepared");
        ASSERT_NE(w, nullptr);
        plat::Window* child = plat::CreateChildWindow(w, {0, 0, 320, 240});
        ASSERT_NE(child, nullptr);
        plat::ShowWindow(child);
        plat::Context* c = plat::BeginWindowContext(child);
        plat::SetFillColour(c, {1, 0, 0, 1});
        plat::FillRect(c, {0, 0, 160, 240});
        plat::EndContext(c);
        plat::FlushWindowPort(child);
        plat::PrepareWindowBackingStore(w);
        if (resized) plat::SizeWindow(w, 360, 280);
        plat::ShowWindow(w);
        RunUntil([&] { return plat::IsWindowVisible(w); });
        plat::RunLoopFor(0.3);
        const plat::Rect content = plat::GetWindowContentBounds(w);
        EXPECT_EQ(content.width(), resized ? 360 : 400);
        int width = 0, height = 0;
        const std::vector<uint8_t> px = plat::GrabScreenRectRGBA(content, &width, &height);
        ASSERT_EQ(width, content.width());
        ASSERT_EQ(height, content.height());
        Shot s{width, height, px};
        EXPECT_EQ(s.at(10, 10), 0xFF0000u);
        EXPECT_EQ(s.at(150, 230), 0xFF0000u);
        EXPECT_EQ(s.at(300, 10), 0xFFFFFFu);
        plat::DisposeWindow(w);
    }
}
