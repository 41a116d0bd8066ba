#include <algorithm>

#include "platform/events.h"
#include "win_env.h"
#include "windowing/messages.h"
#include "shell/globals.h"
#include "windowing/statusbar.h"
#include "windowing/timers.h"

namespace {

int g_calls[10];
void CountAction(int id, HWND) { ++g_calls[id == 10 ? 1 : id]; }
bool g_ready = true;
bool Ready() { return g_ready; }

}  // namespace

class TimersTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        for (int& c : g_calls) c = 0;
        for (int id : {1, 3, 9}) TIMER_SetAction(id, CountAction);
        pfnAutoSaveReady = Ready;
        g_ready = true;
    }
    void TearDown() override {
        for (int id : {1, 3, 4, 5, 6, 9, 20, 30, 31}) KillTimer(nullptr, id);
        for (int id : {1, 3, 9}) TIMER_SetAction(id, nullptr);
        pfnAutoSaveReady = nullptr;
        bFlag[10] = 0;
        WinTest::TearDown();
    }
};

TEST_F(TimersTest, UpdateCheckPostsUpdtAfterItsFirstDelay) {
    static uint32_t code = 0;
    static double at = 0;
    auto proc = [](plat::HandlerCall*, plat::Event& e, void*) -> plat::OSStatus {
        code = GetMessageParams(e).p1;
        at = plat::MonotonicSeconds();
        return plat::noErr;
    };
    plat::HandlerRef h =
        plat::InstallEventHandler(plat::ApplicationTarget(), {{kEventClassMZLT, kMZLT_CommandCode}}, proc, nullptr);
    code = 0;
    double start = plat::MonotonicSeconds();
    SetTimer(nullptr, 6, 120);
    EXPECT_TRUE(RunUntil([] { return code != 0; }));
    EXPECT_EQ(code, plat::FourCC("Updt"));
    EXPECT_GE(at - start, 0.1);
    EXPECT_TRUE(TimerIsSet(6));  // one-shot timers keep their reference until killed
    EXPECT_EQ(KillTimer(nullptr, 6), 1);
    EXPECT_EQ(KillTimer(nullptr, 6), 0);
    plat::RemoveEventHandler(h);
}

TEST_F(TimersTest, AutosaveTimerIsOneTimerAndFiresAtOnceWhenStartedAgain) {
    SetTimer(nullptr, 1, 60000);
    plat::TimerRef first = AutoSaveTimerRef;
    SetTimer(nullptr, 1, 60000);
    SetTimer(nullptr, 10, 60000);  // changes nothing while 1 runs
    EXPECT_EQ(AutoSaveTimerRef, first);
    EXPECT_TRUE(RunUntil([] { return g_calls[1] == 1; }));
    plat::RunLoopFor(0.05);
    EXPECT_EQ(g_calls[1], 1);
    EXPECT_EQ(KillTimer(nullptr, 1), 1);
    SetTimer(nullptr, 1, 60000);
    EXPECT_TRUE(RunUntil([] { return g_calls[1] == 2; }));
}

TEST_F(TimersTest, LayoutRedrawIsPulledForwardAndRedrawsOnceAfterTheLastReset) {
    SetTimer(nullptr, 9, 0xFFFFFFFFu);
    plat::RunLoopFor(0.05);
    EXPECT_EQ(g_calls[9], 0);
    // Each reset pushes the redraw 250 ms on; a busy machine holding this process longer than that between two
    // resets lets it fire, which says nothing of the timer.
    double last = plat::MonotonicSeconds(), longest = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ResetTimer(nullptr, 9, 250), 1);
        const double now = plat::MonotonicSeconds();
        longest = std::max(longest, now - last);
        last = now;
        plat::RunLoopFor(0.02);
    }
    longest = std::max(longest, plat::MonotonicSeconds() - last);
    if (longest < 0.25) {
        EXPECT_EQ(g_calls[9], 0);
    }
    EXPECT_TRUE(RunUntil([] { return g_calls[9] == 1; }));
    plat::RunLoopFor(0.1);
    EXPECT_EQ(g_calls[9], 1);
    EXPECT_EQ(ResetTimer(nullptr, 4, 0), 0);  // other ids are ignored
}

TEST_F(TimersTest, EachFadeIdStopsOnlyItsOwnTimer) {
    SetTimer(nullptr, 30, 100000);
    SetTimer(nullptr, 31, 100000);
    EXPECT_EQ(KillTimer(nullptr, 30), 1);
    EXPECT_TRUE(TimerIsSet(31));
    EXPECT_EQ(KillTimer(nullptr, 2), 0);  // not in the plan
}

TEST_F(TimersTest, DialogBarFadesAfterTheMouseLeaves) {
    HWND bar = plat::CreateWindow(plat::WindowClass::Floating, plat::Rect{0, 0, 100, 40});
    ASSERT_NE(bar, nullptr);
    UTIL_AttachAutoFade(bar, 20, 0);
    EXPECT_DOUBLE_EQ(plat::GetWindowAlpha(bar), 0.5);
    EXPECT_EQ(AutoFade_Window(20), bar);

    plat::Event entered(plat::kEventClassMouse, 8);
    plat::SendEventToTarget(entered, plat::GetWindowEventTarget(bar));
    EXPECT_DOUBLE_EQ(plat::GetWindowAlpha(bar), 1.0);
    EXPECT_FALSE(TimerIsSet(20));

    plat::Event exited(plat::kEventClassMouse, 9);
    plat::SendEventToTarget(exited, plat::GetWindowEventTarget(bar));
    EXPECT_TRUE(TimerIsSet(20));
    // The expiry fades from 1.0 down to the last value not below 0.6.
    ExpireTimerProc(nullptr, reinterpret_cast<void*>(intptr_t(20)));
    EXPECT_NEAR(plat::GetWindowAlpha(bar), 0.6, 0.001);
    EXPECT_GE(plat::GetWindowAlpha(bar), 0.6 - 1e-6);
    KillTimer(nullptr, 20);
    plat::DisposeWindow(bar);
}

TEST_F(TimersTest, TimersKeepFiringInsideANestedLoop) {
    SetTimer(nullptr, 3, 30);
    // A modal loop is a nested loop of the platform: the click timer fires inside it.
    EXPECT_TRUE(RunUntil([] { return g_calls[3] == 1; }));
}

TEST_F(TimersTest, FadeSwitchedOffLeavesBarsOpaque) {
    HWND bar = plat::CreateWindow(plat::WindowClass::Floating, plat::Rect{0, 0, 100, 40});
    bAutoFadeDialogBars = 0;
    UTIL_AttachAutoFade(bar, 21, 0);
    EXPECT_DOUBLE_EQ(plat::GetWindowAlpha(bar), 1.0);
    plat::SetWindowAlpha(bar, 0.7);
    ExpireTimerProc(nullptr, reinterpret_cast<void*>(intptr_t(21)));
    EXPECT_DOUBLE_EQ(plat::GetWindowAlpha(bar), 1.0);
    bAutoFadeDialogBars = 1;
    plat::DisposeWindow(bar);
}

TEST_F(TimersTest, AutosaveRunsOnlyWhenAllowedAndIsAnnounced) {
    SBAR_Action(SBAR_CLEARPANE, 3, nullptr, 0, nullptr, 0, nullptr);
    g_ready = false;
    ExpireTimerProc(nullptr, reinterpret_cast<void*>(intptr_t(1)));
    g_ready = true;
    bFlag[10] = 1;
    ExpireTimerProc(nullptr, reinterpret_cast<void*>(intptr_t(1)));
    EXPECT_EQ(g_calls[1], 0);
    EXPECT_EQ(SBAR_PaneState(3)->text, "");
    bFlag[10] = 0;
    ExpireTimerProc(nullptr, reinterpret_cast<void*>(intptr_t(10)));
    EXPECT_EQ(g_calls[1], 1);
    EXPECT_EQ(SBAR_PaneState(3)->text, "AutoSave time !!");
}

// The autosave shows a box of its own while it writes: never while a dialog, an alert or a file panel is up, where
// it would come between the user and that window (a name typed for Save As, Return for a dialog's OK).
TEST_F(TimersTest, AutosaveWaitsWhileAModalWindowIsUp) {
    auto fire = [] { ExpireTimerProc(nullptr, reinterpret_cast<void*>(intptr_t(1))); };
    // Inside the modal loop of a dialog.
    static int key;
    plat::InstallTimer(0.05, 0, [](plat::TimerRef, void*) {
        EXPECT_TRUE(plat::ModalWindowShown());
        ExpireTimerProc(nullptr, reinterpret_cast<void*>(intptr_t(1)));
        plat::QuitModalLoop(&key, 1);
    }, nullptr);
    EXPECT_EQ(plat::RunModalLoop(&key), 1);
    EXPECT_EQ(g_calls[1], 0) << "the autosave ran over a modal dialog";
    bFlag[5] = 1;  // a file panel of the program's own
    fire();
    EXPECT_EQ(g_calls[1], 0) << "the autosave ran over a file panel";
    bFlag[5] = 0;
    EXPECT_FALSE(plat::ModalWindowShown());
    fire();
    EXPECT_EQ(g_calls[1], 1) << "the autosave did not run once the windows were closed";
}
