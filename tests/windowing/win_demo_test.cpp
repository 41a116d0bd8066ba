// A demonstration on a real display: a floating palette and a dialog from the interface files, shown side by side.
#include <set>
#include <vector>

#include "platform/interface.h"
#include "win_env.h"
#include "platform/tracking.h"
#include "windowing/capture.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/dialog.h"
#include "windowing/window.h"

class WinDemo : public WinTest {};

TEST_F(WinDemo, FloatingPaletteAndDialogAreShown) {
    if (!plat::HasDisplay()) GTEST_SKIP() << "runs under a display (test windowing_demo)";
    HWND palette = nullptr, dialog = nullptr;
    ASSERT_TRUE(UTIL_GetDialogFromNIB("VRKNib_WinFixture", "Palette", &palette));
    ASSERT_TRUE(UTIL_GetDialogFromNIB("VRKNib_WinFixture", "Items", &dialog));
    SetWindowPos(palette, 0, 40, 60, 180, 90);
    SetWindowPos(dialog, 0, 260, 60, 390, 300);
    _ShowWindow(palette, 1);
    ShowWindowWithFade(dialog);
    Edit_SetTextCtl(GrabCRef(dialog, kSigMessage, 0), "12.5");
    RunUntil([&] { return plat::IsWindowVisible(palette) && plat::IsWindowVisible(dialog); });
    plat::RunLoopFor(0.2);
    EXPECT_TRUE(plat::IsWindowVisible(palette));
    EXPECT_TRUE(plat::IsWindowVisible(dialog));
    EXPECT_EQ(plat::GetWindowClass(palette), plat::WindowClass::Floating);
    Rect r;
    GetClientRect(dialog, &r);
    EXPECT_EQ(r.right, 390);
    EXPECT_EQ(r.bottom, 300);
    GetClientRect(palette, &r);
    EXPECT_EQ(r.right, 180);
    // The screenshots: the size of each content, and something drawn in it (not one flat colour).
    struct Shot {
        HWND window;
        int width, height;
    };
    for (Shot s : {Shot{dialog, 390, 300}, Shot{palette, 180, 90}}) {
        int w = 0, h = 0;
        std::vector<uint8_t> px = plat::GrabWindowRGBA(s.window, &w, &h);
        EXPECT_EQ(w, s.width);
        EXPECT_EQ(h, s.height);
        ASSERT_EQ(px.size(), size_t(w) * size_t(h) * 4);
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            colours.insert(uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2]);
        EXPECT_GT(colours.size(), 8u);
    }
    // The fades end where a plain show or hide would, with the window's own opacity kept for the next show.
    EXPECT_DOUBLE_EQ(plat::GetWindowAlpha(dialog), 1.0);
    HideWindowWithFade(dialog);
    EXPECT_FALSE(plat::IsWindowVisible(dialog));
    EXPECT_DOUBLE_EQ(plat::GetWindowAlpha(dialog), 1.0);
    DestroyWindow(dialog);
    DestroyWindow(palette);
}

TEST_F(WinDemo, TrackingTakesARealPointerMove) {
    if (!plat::HasDisplay()) GTEST_SKIP() << "runs under a display (test windowing_demo)";
    HWND w = CreateWindow(kClassDraw, "Draw", 0, 300, 300, 200, 150, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    _ShowWindow(w, 1);
    RunUntil([&] { return plat::IsWindowVisible(w); });
    plat::RunLoopFor(0.2);
    plat::MovePointerTo(10, 10);
    plat::RunLoopFor(0.1);
    plat::Rect c = plat::GetWindowContentBounds(w);
    static plat::Rect s_content;
    s_content = c;
    // Moves the pointer into the window once the wait runs; a watchdog ends the wait if nothing comes.
    plat::InstallTimer(0.05, 0, [](plat::TimerRef t, void*) {
        plat::RemoveTimer(t);
        plat::MovePointerTo(s_content.left + 50, s_content.top + 60);
    }, nullptr);
    plat::TimerRef watchdog = plat::InstallTimer(5.0, 0, [](plat::TimerRef, void*) { plat::CancelMouseTracking(); },
                                                 nullptr);
    Point p;
    int16_t result = 0;
    MyTrackMouseLocation(w, &p, &result, nullptr, nullptr, nullptr);
    plat::RemoveTimer(watchdog);
    EXPECT_TRUE(result == kMouseTrackingMouseEntered || result == kMouseTrackingMouseMoved) << result;
    if (result == kMouseTrackingMouseMoved) {
        EXPECT_EQ(p.h, 50);
        EXPECT_EQ(p.v, 60);
    }
    DestroyWindow(w);
}

TEST_F(WinDemo, SheetStaysOpenOnItsWindowAndNoticesComeAndGo) {
    if (!plat::HasDisplay()) GTEST_SKIP() << "runs under a display (test windowing_demo)";
    plat::SetAlertResponder({});  // a real sheet: nobody answers it here
    HWND w = plat::CreateWindow(plat::WindowClass::Document, plat::Rect{100, 100, 500, 400}, "Owner");
    plat::ShowWindow(w);
    RunUntil([&] { return plat::IsWindowVisible(w); });
    EXPECT_EQ(MessageBox(w, "The file is locked.", "Vornik", 0x8000 | 0x0002), MB_SHEETPENDING);
    plat::RunLoopFor(0.1);
    EXPECT_EQ(plat::OpenSheetCount(), 1);  // still up after the call and a pass of the loop
    size_t windows = plat::WindowsInOrder().size();
    PoofAnimation(300, 300);
    HWND box = MessageBlackBox(1, w, "Loading", nullptr);
    ASSERT_NE(box, nullptr);
    plat::RunLoopFor(0.4);  // the puff fades and goes by itself
    MessageBlackBox(0, nullptr, nullptr, nullptr);
    plat::RunLoopFor(0.05);
    EXPECT_EQ(plat::WindowsInOrder().size(), windows);
    SetCursorArrow();
    plat::DisposeWindow(w);  // the sheet goes with its window
    plat::RunLoopFor(0.05);
    EXPECT_EQ(plat::OpenSheetCount(), 0);
}
