#include "platform/system.h"
#include "platform/tracking.h"
#include "win_env.h"
#include "windowing/capture.h"
#include "windowing/statusbar.h"

namespace {

struct Hits {
    int ups = 0;
};

plat::OSStatus CountUps(plat::HandlerCall*, plat::Event&, void* user) {
    ++static_cast<Hits*>(user)->ups;
    return plat::noErr;
}

}  // namespace

class CaptureTest : public WinTest {};

TEST_F(CaptureTest, MouseUpOverAnotherWindowGoesToTheCapturer) {
    DbInfoBar d;
    HWND bar = CreateWindow(kClassDialogBar, "Bar", 0x80000000u, 0, 0, 200, 40, nullptr, 0, nullptr, &d);
    HWND palette = CreateWindow(kClassToolBar09, "", 0x80000000u, 0, 100, 100, 30, nullptr, 0, nullptr, nullptr);
    ASSERT_TRUE(bar && palette);
    Hits barHits, paletteHits;
    plat::HandlerRef hb = plat::InstallEventHandler(plat::GetWindowEventTarget(bar),
                                                    {{plat::kEventClassMouse, plat::kEventMouseUp}}, CountUps, &barHits);
    plat::HandlerRef hp = plat::InstallEventHandler(plat::GetWindowEventTarget(palette),
                                                    {{plat::kEventClassMouse, plat::kEventMouseUp}}, CountUps, &paletteHits);
    ReleaseCapture();  // without a capture: nothing
    SetCapture(bar);
    EXPECT_EQ(GetWindowDescriptor(bar)->lCapture, uintptr_t(-1));
    plat::Event up(plat::kEventClassMouse, plat::kEventMouseUp);
    plat::SendEventToTarget(up, plat::GetWindowEventTarget(palette));
    EXPECT_EQ(paletteHits.ups, 0);
    EXPECT_EQ(barHits.ups, 1);
    plat::SendEventToTarget(up, plat::GetWindowEventTarget(bar));  // directly over the capturer
    EXPECT_EQ(barHits.ups, 2);

    // A second capture warns, beeps once and moves the capture.
    int beeps = plat::BeepCount();
    SetCapture(palette);
    EXPECT_EQ(plat::BeepCount(), beeps + 1);
    EXPECT_EQ(SBAR_PaneState(2)->text, "Unpaired ReleaseCapture");
    EXPECT_EQ(WindowRefCaptured, palette);
    plat::SendEventToTarget(up, plat::GetWindowEventTarget(bar));
    EXPECT_EQ(paletteHits.ups, 1);
    EXPECT_EQ(barHits.ups, 2);

    ReleaseCapture();
    EXPECT_EQ(WindowRefCaptured, nullptr);
    EXPECT_EQ(GetWindowDescriptor(bar)->lCapture, 0u);
    plat::SendEventToTarget(up, plat::GetWindowEventTarget(bar));
    EXPECT_EQ(barHits.ups, 3);
    plat::RemoveEventHandler(hb);
    plat::RemoveEventHandler(hp);
    DestroyWindow(bar);
    DestroyWindow(palette);
}

// A drag that arrives in another window reaches the capturer with the position in the capturer's own content.
TEST_F(CaptureTest, ADragOverAnotherWindowGivesTheCapturerItsOwnPosition) {
    HWND draw = CreateWindow(kClassDraw, "Draw", 0, 100, 120, 300, 200, nullptr, 0, nullptr, nullptr);
    HWND other = CreateWindow(kClassToolBar09, "", 0x80000000u, 0, 0, 100, 30, nullptr, 0, nullptr, nullptr);
    ASSERT_TRUE(draw && other);
    plat::PointF seen{-1, -1};
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::GetWindowEventTarget(draw), {{plat::kEventClassMouse, plat::kEventMouseDragged}},
        [](plat::HandlerCall*, plat::Event& e, void* user) {
            e.get(plat::kParamWindowMouseLocation, *static_cast<plat::PointF*>(user));
            return plat::noErr;
        },
        &seen);
    SetCapture(draw);
    const plat::Rect d = plat::GetWindowContentBounds(draw), o = plat::GetWindowContentBounds(other);
    const plat::PointF global{d.left + 30.0, d.top + 40.0};
    plat::Event drag(plat::kEventClassMouse, plat::kEventMouseDragged);
    drag.set(plat::kParamMouseLocation, global);
    drag.set(plat::kParamWindowMouseLocation, plat::PointF{global.x - o.left, global.y - o.top});
    plat::SendEventToTarget(drag, plat::GetWindowEventTarget(other));
    EXPECT_DOUBLE_EQ(seen.x, 30);
    EXPECT_DOUBLE_EQ(seen.y, 40);
    ReleaseCapture();
    plat::RemoveEventHandler(h);
    DestroyWindow(draw);
    DestroyWindow(other);
}

