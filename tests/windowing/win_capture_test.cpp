/*
 * Exercises mouse capture and mouse tracking with made-up events, checking which window or
 * out-parameter each one reaches. The capture tests install handlers on two windows, send an event
 * to one of them and look at which handler ran as SetCapture and ReleaseCapture change the route.
 * The tracking tests queue records with FeedTrackedMouse and take them back through
 * MyTrackMouseLocation, one per call and in the order fed. The capture is shared state, seen in
 * WindowRefCaptured and in the window descriptor's lCapture, so a test that captures also releases
 * before it destroys its windows.
 */
#include "platform/system.h"
#include "platform/tracking.h"
#include "win_env.h"
#include "windowing/capture.h"
#include "windowing/statusbar.h"

namespace {

struct Hits {
    int ups = 0;
};

// The user pointer must be the Hits passed at installation. Those counters are locals of the test,
// so the handlers have to be removed before it returns.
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
    // The descriptor marks the capture with all bits set, and goes back to 0 once it is released.
    EXPECT_EQ(GetWindowDescriptor(bar)->lCapture, uintptr_t(-1));
    plat::Event up(plat::kEventClassMouse, plat::kEventMouseUp);
    // The event is addressed to the palette, yet the palette's own handler must not run: the
    // capture diverts it to the bar.
    plat::SendEventToTarget(up, plat::GetWindowEventTarget(palette));
    EXPECT_EQ(paletteHits.ups, 0);
    EXPECT_EQ(barHits.ups, 1);
    // The count goes from 1 to 2, not 3, so an event that already targets the capturer is
    // delivered once and not forwarded to it again.
    plat::SendEventToTarget(up, plat::GetWindowEventTarget(bar));  // directly over the capturer
    EXPECT_EQ(barHits.ups, 2);

    // A second capture warns, beeps once and moves the capture.
    int beeps = plat::BeepCount();
    // No ReleaseCapture comes between the two captures; that is what sets off the warning in pane
    // 2 and the single beep.
    SetCapture(palette);
    EXPECT_EQ(plat::BeepCount(), beeps + 1);
    EXPECT_EQ(SBAR_PaneState(2)->text, "Unpaired ReleaseCapture");
    EXPECT_EQ(WindowRefCaptured, palette);
    // The roles are now swapped: an event sent to the bar lands on the palette, and the bar's
    // count stays at 2.
    plat::SendEventToTarget(up, plat::GetWindowEventTarget(bar));
    EXPECT_EQ(paletteHits.ups, 1);
    EXPECT_EQ(barHits.ups, 2);

    ReleaseCapture();
    EXPECT_EQ(WindowRefCaptured, nullptr);
    EXPECT_EQ(GetWindowDescriptor(bar)->lCapture, 0u);
    // With the capture gone, the same event reaches the window it was sent to, taking the bar from
    // 2 to 3.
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
    // Starts at a position the drag can't produce, so a handler that never runs fails the checks
    // below.
    plat::PointF seen{-1, -1};
    plat::HandlerRef h = plat::InstallEventHandler(
        plat::GetWindowEventTarget(draw), {{plat::kEventClassMouse, plat::kEventMouseDragged}},
        [](plat::HandlerCall*, plat::Event& e, void* user) {
            // Reads the window-relative position, not the global one, so the conversion must be
            // done before the capturer's handler is called.
            e.get(plat::kParamWindowMouseLocation, *static_cast<plat::PointF*>(user));
            return plat::noErr;
        },
        &seen);
    SetCapture(draw);
    const plat::Rect d = plat::GetWindowContentBounds(draw), o = plat::GetWindowContentBounds(other);
    const plat::PointF global{d.left + 30.0, d.top + 40.0};
    plat::Event drag(plat::kEventClassMouse, plat::kEventMouseDragged);
    drag.set(plat::kParamMouseLocation, global);
    // The position is relative to the window under the pointer, not to the capturer. If draw's
    // content began at (100, 120) and other's at (0, 0), the event would carry (130, 160) and draw
    // would still have to see (30, 40).
    drag.set(plat::kParamWindowMouseLocation, plat::PointF{global.x - o.left, global.y - o.top});
    plat::SendEventToTarget(drag, plat::GetWindowEventTarget(other));
    EXPECT_DOUBLE_EQ(seen.x, 30);
    EXPECT_DOUBLE_EQ(seen.y, 40);
    ReleaseCapture();
    plat::RemoveEventHandler(h);
    DestroyWindow(draw);
    DestroyWindow(other);
}

namespace {

// Fields not set here keep the defaults of TrackedMouse; the wheel test fills in its deltas
// afterwards.
plat::TrackedMouse Fed(uint32_t kind, double x, double y, HWND w = nullptr) {
    plat::TrackedMouse m;
    m.kind = kind;
    m.global = plat::PointF{x, y};
    m.window = w;
    return m;
}

}  // namespace

TEST_F(CaptureTest, TrackingAnswersTheCodeOfEachMouseEventAndTheLocationInThePort) {
    HWND w = CreateWindow(kClassDraw, "Draw", 0, 100, 120, 300, 200, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    plat::Rect c = plat::GetWindowContentBounds(w);
    struct Case {
        uint32_t kind;
        int16_t code;
    };
    const Case cases[] = {{plat::kEventMouseDown, 1},    {plat::kEventMouseUp, 2},      {plat::kEventMouseExited, 3},
                          {plat::kEventMouseEntered, 4}, {plat::kEventMouseDragged, 5}, {plat::kEventMouseMoved, 9}};
    // All six records are queued before the first is read, so the next loop also proves that they
    // come back in order.
    for (const Case& k : cases) plat::FeedTrackedMouse(Fed(k.kind, c.left + 30, c.top + 40, w));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        Point p;
        int16_t result = 0;
        EXPECT_EQ(MyTrackMouseLocation(nullptr, &p, &result, nullptr, nullptr, nullptr), plat::noErr);
        EXPECT_EQ(result, k.code);
        EXPECT_EQ(p.h, 30);  // port 0: the window the event was for
        EXPECT_EQ(p.v, 40);
    }
    // Global, and in another port.
    plat::FeedTrackedMouse(Fed(plat::kEventMouseMoved, c.left + 5, c.top + 6, w));
    // This record names no window, so the read that passes w as its port must work out (5, 6) from
    // the global position and that port.
    plat::FeedTrackedMouse(Fed(plat::kEventMouseMoved, c.left + 5, c.top + 6, nullptr));
    Point p;
    int16_t result = 0;
    MyTrackMouseLocation(PORT_GLOBAL, &p, &result, nullptr, nullptr, nullptr);
    EXPECT_EQ(p.h, c.left + 5);
    EXPECT_EQ(p.v, c.top + 6);
    MyTrackMouseLocation(w, &p, &result, nullptr, nullptr, nullptr);
    EXPECT_EQ(p.h, 5);
    EXPECT_EQ(p.v, 6);
    DestroyWindow(w);
}

TEST_F(CaptureTest, TrackingWheelDeltasGiveTheAxisAndACancelGivesSeven) {
    struct Case {
        bool vertical, horizontal;
        int16_t axis;
        bool ok;
    };
    // Both axes give 2, vertical alone 1 and horizontal alone 0, the last with a status other than
    // noErr. With neither, the status is again an error and the axis keeps the caller's 77.
    const Case cases[] = {{true, true, 2, true}, {true, false, 1, true}, {false, true, 0, false},
                          {false, false, 77, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.axis);
        plat::TrackedMouse m = Fed(plat::kEventMouseWheelMoved, 10, 10);
        m.hasVertical = k.vertical;
        m.hasHorizontal = k.horizontal;
        m.deltaY = k.vertical ? -45 : 0;
        m.deltaX = k.horizontal ? 30 : 0;
        plat::FeedTrackedMouse(m);
        // The starting values show what the call writes: axis may stay at 77, but dx and dy must
        // always lose their 99, becoming 0 for an axis that did not move.
        int16_t result = 0, axis = 77;
        int32_t dx = 99, dy = 99;
        plat::OSStatus st = MyTrackMouseLocation(PORT_GLOBAL, nullptr, &result, &axis, &dx, &dy);
        EXPECT_EQ(result, 1000);
        EXPECT_EQ(axis, k.axis);
        EXPECT_EQ(st == plat::noErr, k.ok);
        EXPECT_EQ(dy, k.vertical ? -45 : 0);
        EXPECT_EQ(dx, k.horizontal ? 30 : 0);
    }
    plat::TrackedMouse cancel;
    cancel.cancelled = true;
    plat::FeedTrackedMouse(cancel);
    int16_t result = 0;
    // A cancel is reported through the result code, while the status is still noErr.
    EXPECT_EQ(MyTrackMouseLocation(PORT_GLOBAL, nullptr, &result, nullptr, nullptr, nullptr), plat::noErr);
    EXPECT_EQ(result, 7);
    // Nothing fed and nobody to move a mouse: the wait ends at once as a cancel.
    if (!plat::HasDisplay()) {
        // Cleared first, because the 7 left by the previous call would otherwise satisfy the
        // check.
        result = 0;
        MyTrackMouseLocation(PORT_GLOBAL, nullptr, &result, nullptr, nullptr, nullptr);
        EXPECT_EQ(result, 7);
    }
}
