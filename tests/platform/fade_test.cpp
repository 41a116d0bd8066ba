// Windows fading in and out on a real display (test platform_window_fades).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <QTimer>

#include "main_env.h"
#include "platform/overlay.h"
#include "platform/windows.h"
#include "platform/windows_internal.h"

namespace {

class WindowFade : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        if (!plat::HasDisplay()) GTEST_SKIP() << "runs under a display (test platform_window_fades)";
    }
    static plat::Window* window() {
        plat::Window* w = plat::CreateWindow(plat::WindowClass::Alert, plat::Rect{200, 150, 560, 400}, "Fading");
        EXPECT_NE(w, nullptr);
        return w;
    }
    // The opacity the window is shown with.
    static double shown(const plat::Window* w) { return w->widget->windowOpacity(); }
    template <class F>
    static bool runUntil(F cond, double seconds = 3.0) {
        const double end = plat::MonotonicSeconds() + seconds;
        while (!cond() && plat::MonotonicSeconds() < end) plat::RunLoopFor(0.005);
        return cond();
    }
};

// The call does not wait for the fade: a modal loop run on the window takes its answer while it fades in.
TEST_F(WindowFade, TheWindowTakesItsAnswerWhileItFadesIn) {
    plat::Window* w = window();
    ASSERT_NE(w, nullptr);
    plat::FadeInWindow(w, 5.0);
    EXPECT_TRUE(plat::IsWindowVisible(w));
    EXPECT_LT(shown(w), 0.5);
    plat::InstallTimer(0, 0, [](plat::TimerRef t, void* u) {
        plat::RemoveTimer(t);
        plat::QuitModalLoop(u, 1);
    }, w);
    // An answer lost in the fade fails here rather than hanging.
    plat::TimerRef giveUp = plat::InstallTimer(8.0, 0, [](plat::TimerRef, void* u) { plat::QuitModalLoop(u, -7); }, w);
    EXPECT_EQ(plat::RunModalLoop(w), 1);
    plat::RemoveTimer(giveUp);
    EXPECT_LT(shown(w), 1.0);  // still fading in when it was answered
    EXPECT_DOUBLE_EQ(plat::GetWindowAlpha(w), 1.0);
    plat::DisposeWindow(w);
    plat::DeleteDisposedWindows();
}

// A window's widget holds timers of its own (a moved window's end of drag, a modal loop's look): a fade is not
// taken for one of them, nor one of them for a fade.
TEST_F(WindowFade, AWindowsOwnTimersAreNotItsFade) {
    for (const bool fadingIn : {false, true}) {
        SCOPED_TRACE(fadingIn ? "while it fades in" : "before any fade");
        plat::Window* w = window();
        ASSERT_NE(w, nullptr);
        auto* own = new QTimer(w->widget);
        own->setSingleShot(true);
        own->start(60000);
        if (fadingIn) {
            plat::FadeInWindow(w, 1.0);
            plat::RunLoopFor(0.05);
            ASSERT_LT(shown(w), 0.5);
        } else {
            plat::ShowWindow(w);
        }
        plat::FadeOutWindow(w, 0.1);
        EXPECT_FALSE(plat::IsWindowVisible(w));
        plat::FadeInWindow(w, 0.1);
        EXPECT_TRUE(runUntil([&] { return std::abs(shown(w) - 1.0) < 0.005; }));
        EXPECT_EQ(own->parent(), w->widget);
        EXPECT_TRUE(own->isActive());
        plat::DisposeWindow(w);
        plat::DeleteDisposedWindows();
    }
}

// A fade-out of a window still fading in, its opacity looked at all along: it only goes down (the fade-in gave
// way to it).
void fadeOutWatched(plat::Window* w, double seconds) {
    static std::vector<double> seen;
    seen.clear();
    static plat::Window* watched;
    watched = w;
    plat::TimerRef look = plat::InstallTimer(0, 0.004, [](plat::TimerRef, void*) {
        if (plat::IsWindowVisible(watched)) seen.push_back(watched->widget->windowOpacity());
    }, nullptr);
    plat::FadeOutWindow(w, seconds);
    plat::RemoveTimer(look);
    EXPECT_GT(seen.size(), 3u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]) << "at look " << i;
}

// Whatever happens to a window before its fade-in ends leaves it sound: at its own opacity, shown or hidden as it
// was left, no fade working on it afterwards, and nothing touched once it is disposed.
TEST_F(WindowFade, WhatHappensDuringTheFadeLeavesTheWindowSound) {
    struct Case {
        const char* what;
        double fade;  // long enough, but for the first, that it still runs when the case acts
        void (*midway)(plat::Window*);
        bool settled;  // the fade-in over once the case has acted
        bool disposed;
        bool visible;  // at the end
        double alpha;  // the window's own opacity at the end, and the one shown
    };
    const Case cases[] = {
        {"runs to its end", 0.1, [](plat::Window*) {}, false, false, true, 1.0},
        {"its own opacity changed", 1.0, [](plat::Window* w) { plat::SetWindowAlpha(w, 0.5); }, false, false, true,
         0.5},
        {"hidden, then shown plainly", 1.0, [](plat::Window* w) {
             plat::HideWindow(w);
             plat::RunLoopFor(0.05);
             plat::ShowWindow(w);
         }, true, false, true, 1.0},
        {"faded out", 1.0, [](plat::Window* w) { fadeOutWatched(w, 0.2); }, true, false, false, 1.0},
        {"faded out, then in anew", 1.0, [](plat::Window* w) {
             fadeOutWatched(w, 0.2);
             plat::FadeInWindow(w, 0.1);
         }, false, false, true, 1.0},
        // The fade that runs goes on as it is: it ends after its own second, not after the new call's half minute.
        {"shown again", 1.0, [](plat::Window* w) { plat::FadeInWindow(w, 30.0); }, false, false, true, 1.0},
        {"disposed", 1.0, [](plat::Window* w) { plat::DisposeWindow(w); }, true, true, false, 1.0},
        {"disposed while it fades out", 1.0, [](plat::Window* w) {
             plat::InstallTimer(0.03, 0, [](plat::TimerRef t, void* u) {
                 plat::RemoveTimer(t);
                 plat::DisposeWindow(static_cast<plat::Window*>(u));
                 plat::DeleteDisposedWindows();
             }, w);
             plat::FadeOutWindow(w, 1.0);
         }, true, true, false, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::Window* w = window();
        ASSERT_NE(w, nullptr);
        const double start = plat::MonotonicSeconds();
        plat::FadeInWindow(w, c.fade);
        plat::RunLoopFor(0.05);
        if (c.fade >= 1) {
            ASSERT_LT(shown(w), 0.5);
        }
        c.midway(w);
        if (c.disposed) {
            EXPECT_FALSE(plat::IsValidWindow(w));
            plat::RunLoopFor(0.1);  // a fade outliving its window, its widget not deleted yet, would work on it here
            plat::DeleteDisposedWindows();
            continue;
        }
        ASSERT_TRUE(plat::IsValidWindow(w));
        if (c.settled) {
            plat::RunLoopFor(0.05);
            EXPECT_NEAR(shown(w), c.alpha, 0.005) << "a fade left behind works on it";
        }
        // Past the time the fade had: what it left is the end.
        plat::RunLoopFor(std::max(0.0, start + c.fade + 0.1 - plat::MonotonicSeconds()));
        // The toolkit keeps a window's opacity in steps of 1/255.
        EXPECT_TRUE(runUntil([&] { return std::abs(shown(w) - c.alpha) < 0.005; }));
        plat::RunLoopFor(0.1);  // and it stays there
        EXPECT_EQ(plat::IsWindowVisible(w), c.visible);
        EXPECT_DOUBLE_EQ(plat::GetWindowAlpha(w), c.alpha);
        EXPECT_NEAR(shown(w), c.alpha, 0.005);
        plat::DisposeWindow(w);
        plat::DeleteDisposedWindows();
    }
}

}  // namespace
