#include "win_env.h"
#include "platform/events.h"
#include "windowing/window.h"

class WindowTest : public WinTest {};

TEST_F(WindowTest, DialogBarSideTitleBarWhenAtLeastAsWideAsHigh) {
    struct Case {
        int w, h;
        bool side;
    };
    for (Case c : {Case{300, 40, true}, Case{40, 300, false}, Case{100, 100, true}}) {
        WindowKind k = CreateWindow_Kind(kClassDialogBar, 0x80000000u, c.w, c.h, nullptr);
        EXPECT_EQ(bool(k.attributes & kWinAttrSideTitleBar), c.side) << c.w << "x" << c.h;
        EXPECT_EQ(k.cls, plat::WindowClass::Floating);
        EXPECT_TRUE(k.descriptorProperty);
    }
    WindowKind draw = CreateWindow_Kind(kClassDraw, 0xC00000, 10, 10, nullptr);
    EXPECT_EQ(draw.cls, plat::WindowClass::Floating);
    // The drawing window in another display mode, the docked toolbars and any other name are plain windows,
    // which SetWindowPos sizes the same by their content or their frame.
    for (const char* cls : {kClassDraw, kClassToolBar10, "AnyOtherClass"}) {
        EXPECT_EQ(CreateWindow_Kind(cls, 0, 10, 10, nullptr).cls, plat::WindowClass::Plain) << cls;
        HWND w = CreateWindow(cls, "", 0, 0, 0, 200, 20, nullptr, 0, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        for (int flag : {0, 1}) {
            SetWindowPos(w, flag, 30, 40, 120, 60);
            EXPECT_EQ(plat::GetWindowContentBounds(w), (plat::Rect{30, 40, 150, 100})) << cls << " " << flag;
        }
        DestroyWindow(w);
    }
    // An unplaced toolbar gets a side title bar whatever its other fields.
    WindowKind tb = CreateWindow_Kind(kClassToolBar09, 0x80000000u, 1, 1, nullptr);
    EXPECT_TRUE(tb.attributes & kWinAttrSideTitleBar);
    EXPECT_TRUE(tb.toolBar);
    // The status bar and the dock windows: plain, borderless, never activated.
    for (const char* cls : {kClassStatusBar, kClassDocking}) {
        HWND w = CreateWindow(cls, "", 0, 0, 0, 200, 20, nullptr, 0, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(plat::GetWindowClass(w), plat::WindowClass::Plain);
        EXPECT_EQ(plat::GetWindowFrameBounds(w), plat::GetWindowContentBounds(w));
        EXPECT_TRUE(GetWindowAttributes(w) & kWinAttrNoActivate);
        DestroyWindow(w);
    }
}

TEST_F(WindowTest, DescriptorCopyTakesItsItemsAndTheFlagCopies) {
    DbItem items[2];
    items[1].iItemID = 7;
    DbInfoBar d;
    d.uFlags = 0x190;
    d.iNbItem = 2;
    d.pItem = items;
    HWND w = CreateWindow(kClassDialogBar, "Snap", 0x80000000u, 20, 30, 200, 60, nullptr, 0, nullptr, &d);
    ASSERT_NE(w, nullptr);
    DbInfoBar* copy = GetWindowDescriptor(w);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &d);
    EXPECT_EQ(copy->uFlags, 0x399u);
    ASSERT_NE(copy->pItem, items);
    EXPECT_EQ(copy->pItem[1].iItemID, 7);
    EXPECT_EQ(plat::GetWindowTitle(w), "Snap");
    EXPECT_TRUE(GetWindowAttributes(w) & kWinAttrSideTitleBar);
    DestroyWindow(w);
}

TEST_F(WindowTest, RectanglesAndPlacement) {
    HWND w = CreateWindow(kClassDialogBar, "", 0x80000000u, 0, 0, 50, 50, nullptr, 0, nullptr, nullptr);
    SetWindowPos(w, 0, 10, 20, 100, 50);
    Rect r;
    GetClientRectGlobal(w, &r);
    EXPECT_EQ(r, (Rect{20, 10, 70, 110}));
    GetClientRect(w, &r);
    EXPECT_EQ(r, (Rect{0, 0, 50, 100}));
    Point p{5, 6};
    ClientToScreen(w, &p);
    EXPECT_EQ(p.v, 25);
    EXPECT_EQ(p.h, 16);
    ScreenToClient(w, &p);
    EXPECT_EQ(p.v, 5);
    EXPECT_EQ(p.h, 6);
    EXPECT_EQ(_ClientToScreen(w, &p), 1);
    EXPECT_EQ(p.v, 25);
    EXPECT_EQ(p.h, 16);
    EXPECT_FALSE(_ShowWindow(w, 2));
    EXPECT_TRUE(_ShowWindow(w, 1));
    EXPECT_TRUE(plat::IsWindowVisible(w));
    EXPECT_TRUE(_ShowWindow(w, 0));
    EXPECT_FALSE(plat::IsWindowVisible(w));
    EXPECT_EQ(GetParent(w), w);
    // The program is the front process when the system makes it the active application (never headless).
    EXPECT_EQ(UTIL_AmIFronProcess(), plat::IsApplicationActive());
    DestroyWindow(w);
}

TEST_F(WindowTest, RectangleArithmetic) {
    CGRect a{5, 5, 100, 100}, b{0, 0, 200, 100};
    CGRect c{0, 0, 40, 10};
    UTIL_CenterCGRectInCGRect(&a, &c);  // centred, the size kept
    EXPECT_DOUBLE_EQ(c.x, 35);
    EXPECT_DOUBLE_EQ(c.y, 50);
    EXPECT_DOUBLE_EQ(c.width, 40);
    UTIL_FitCGRectInCGRect(&a, &b);
    EXPECT_DOUBLE_EQ(b.x, 5);
    EXPECT_DOUBLE_EQ(b.y, 5);
    EXPECT_DOUBLE_EQ(b.width, 100);
    EXPECT_DOUBLE_EQ(b.height, 50);
    // Odd sums round toward zero in each centre.
    Rect outer{-3, -3, 0, 0}, inner{0, 0, 1, 1};
    UTIL_CenterRectInRect(&outer, &inner);
    EXPECT_EQ(inner, (Rect{-1, -1, 0, 0}));
    Rect offscreen{-30000, -30000, -29000, -29000};
    EXPECT_FLOAT_EQ(UTIL_GetUsableScreenBottom(&offscreen), 100000.0f - 100.0f);
}

// A fade takes the shown window away over the time, its opacity kept for its next show; a flip, which this desktop
// cannot show, and no transition (kind 7) change nothing and do not wait. A transition prepared on another window
// is not run.
TEST_F(WindowTest, TransitionsByKind) {
    struct Case {
        int kind;
        bool shownAfter, waits;
    };
    for (Case c : {Case{kNoTransition, true, false}, Case{kFlipTransition, true, false},
                   Case{kFadeTransition, false, true}}) {
        HWND w = CreateWindow("Plain", "", 0, 0, 0, 50, 50, nullptr, 0, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        plat::SetWindowAlpha(w, 0.9);
        plat::ShowWindow(w);
        HWND other = CreateWindow("Plain", "", 0, 60, 0, 50, 50, nullptr, 0, nullptr, nullptr);
        MakeTransition(other, 1, c.kind);
        EXPECT_EQ(ApplyTransition(w, 0.5), 0);
        EXPECT_TRUE(plat::IsWindowVisible(w)) << c.kind;
        MakeTransition(w, 1, c.kind);
        const double t = plat::MonotonicSeconds();
        EXPECT_EQ(ApplyTransition(w, 0.5), 0);
        const double took = plat::MonotonicSeconds() - t;
        EXPECT_EQ(plat::IsWindowVisible(w), c.shownAfter) << c.kind;
        if (c.waits && plat::HasDisplay()) {
            EXPECT_GE(took, 0.45) << c.kind;
        } else if (!c.waits) {
            EXPECT_LT(took, 0.2) << c.kind;
        }
        EXPECT_DOUBLE_EQ(plat::GetWindowAlpha(w), 0.9) << c.kind;
        // Applied, it is over: a second run does nothing.
        plat::ShowWindow(w);
        EXPECT_EQ(ApplyTransition(w, 0.5), 0);
        EXPECT_TRUE(plat::IsWindowVisible(w)) << c.kind;
        DestroyWindow(other);
        DestroyWindow(w);
    }
}

TEST_F(WindowTest, FramesAroundContentAndCentring) {
    Rect content{100, 200, 300, 500}, frame, back;
    ASSERT_EQ(ClientToStructure(plat::WindowClass::Floating, 0, &content, &frame), 1);
    EXPECT_LE(frame.top, content.top);
    EXPECT_LE(frame.left, content.left);
    ASSERT_EQ(StructureToClient(plat::WindowClass::Floating, 0, &frame, &back), 1);
    EXPECT_EQ(back, content);

    HWND big = CreateWindow(kClassDialogBar, "", 0x80000000u, 0, 0, 400, 300, nullptr, 0, nullptr, nullptr);
    HWND small = CreateWindow(kClassDialogBar, "", 0x80000000u, 700, 700, 100, 50, nullptr, 0, nullptr, nullptr);
    Rect before;
    GetWindowRect(small, &before);
    UTIL_CenterWindowOnParent(small, big);
    Rect a, b;
    GetWindowRect(big, &a);
    GetWindowRect(small, &b);
    EXPECT_EQ((a.left + a.right) / 2, (b.left + b.right) / 2);
    EXPECT_EQ((a.top + a.bottom) / 2, (b.top + b.bottom) / 2);
    EXPECT_EQ(b.right - b.left, before.right - before.left);  // the size does not change
    EXPECT_EQ(b.bottom - b.top, before.bottom - before.top);
    Rect in{50, 60, 150, 260}, out;
    ASSERT_EQ(_ClientToStructure(small, &in, &out), 1);
    EXPECT_EQ(out.bottom - out.top, b.bottom - b.top);
    EXPECT_EQ(out.right - out.left, b.right - b.left);
    DestroyWindow(big);
    DestroyWindow(small);
}
