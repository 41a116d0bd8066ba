// A child window's handlers told of its bounds as the program sets them.
#include <gtest/gtest.h>

#include <vector>

#include "main_env.h"
#include "platform/events.h"
#include "platform/windows.h"

using namespace plat;

namespace {

OSStatus recordBounds(HandlerCall*, Event& e, void* user) {
    RectF r;
    e.get(kParamBounds, r);
    static_cast<std::vector<RectF>*>(user)->push_back(r);
    return eventNotHandledErr;
}

}  // namespace

// Moved and resized in one call, the window is told once, of its final bounds; set to the bounds it has, not at all.
TEST(ChildBounds, OneCallIsToldOnceWithTheFinalBounds) {
    EnsureTestApplication();
    Window* parent = CreateWindow(WindowClass::Document, Rect{100, 100, 600, 500}, "Parent");
    ASSERT_NE(parent, nullptr);
    ShowWindow(parent);
    Window* child = CreateChildWindow(parent, Rect{0, 0, 200, 100});
    ASSERT_NE(child, nullptr);
    ShowWindow(child);
    std::vector<RectF> told;
    InstallEventHandler(GetWindowEventTarget(child), {{kEventClassWindow, kEventWindowBoundsChanged}}, recordBounds,
                        &told);
    struct Case {
        const char* what;
        Rect bounds;
        size_t times;
    };
    for (const Case& c : {Case{"moved and resized", Rect{10, 20, 250, 150}, 1},
                          Case{"resized", Rect{10, 20, 260, 170}, 1}, Case{"moved", Rect{30, 40, 280, 190}, 1},
                          Case{"as it is", Rect{30, 40, 280, 190}, 0}}) {
        SCOPED_TRACE(c.what);
        told.clear();
        SetWindowContentBounds(child, c.bounds);
        ASSERT_EQ(told.size(), c.times);
        if (c.times == 0) continue;
        const Rect now = GetWindowContentBounds(child);
        EXPECT_EQ(told.back().left, now.left);
        EXPECT_EQ(told.back().top, now.top);
        EXPECT_EQ(told.back().right - told.back().left, c.bounds.width());
        EXPECT_EQ(told.back().bottom - told.back().top, c.bounds.height());
    }
    DisposeWindow(parent);
}
