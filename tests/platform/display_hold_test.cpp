// The display held for the program alone while it makes its windows, on a real display (test
// platform_display_hold): another client waits until the hold ends, by the program, by its limit, by a modal session
// or by a read of the clipboard that client owns.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "main_env.h"
#include "other_client.h"
#include "platform/events.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "platform/windows_internal.h"

namespace {

using namespace std::chrono_literals;

bool answered(std::future<void>& f, std::chrono::milliseconds within) {
    return f.wait_for(within) == std::future_status::ready;
}

class DisplayHold : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        if (!plat::HasDisplay()) GTEST_SKIP() << "runs under a display (test platform_display_hold)";
        ASSERT_TRUE(other.Ready());
    }
    OtherClient other;
};

}  // namespace

// Held, the other client waits; the hold's end lets it go. A second hold while one is on takes nothing.
TEST_F(DisplayHold, OtherClientsWaitUntilItEnds) {
    std::future<void> asked;
    {
        plat::DisplayHold hold(10);
        asked = other.Ask();
        EXPECT_FALSE(answered(asked, 300ms));
        { plat::DisplayHold inner(10); }
        EXPECT_FALSE(answered(asked, 100ms)) << "the inner hold ended the outer one";
    }
    EXPECT_TRUE(answered(asked, 2000ms));
}

// A hold that outlives its limit ends there.
TEST_F(DisplayHold, EndsAtItsLimit) {
    plat::DisplayHold hold(0.2);
    std::future<void> asked = other.Ask();
    EXPECT_TRUE(answered(asked, 3000ms));
}

// A modal session is put up by the window manager and answered by the user: it ends the hold as it begins.
TEST_F(DisplayHold, EndsWhenAModalSessionBegins) {
    plat::DisplayHold hold(10);
    std::future<void> asked = other.Ask();
    static int key;
    static std::future<void>* waiting;
    static bool seenInside;
    waiting = &asked;
    seenInside = false;
    plat::InstallTimer(0.3, 0, [](plat::TimerRef t, void*) {
        plat::RemoveTimer(t);
        seenInside = answered(*waiting, 2000ms);
        plat::QuitModalLoop(&key, 1);
    }, nullptr);
    EXPECT_EQ(plat::RunModalLoop(&key), 1);
    EXPECT_TRUE(seenInside) << "the other client still waited during the modal session";
}

// Asked for what the other client holds, the program does not wait on that client while the display waits on the
// program: the hold ends first.
TEST_F(DisplayHold, EndsBeforeAnotherClientsClipboardIsRead) {
    other.OwnAndRefuse();
    const double seen = plat::MonotonicSeconds() + 2;
    while (plat::ClipboardHasNoOwner() && plat::MonotonicSeconds() < seen) plat::RunLoopFor(0.01);
    ASSERT_FALSE(plat::ClipboardHasNoOwner());
    plat::DisplayHold hold(10);
    const double start = plat::MonotonicSeconds();
    EXPECT_FALSE(plat::ClipboardHasFlavour("application/x-vornik-none"));
    EXPECT_LT(plat::MonotonicSeconds() - start, 2.0);
}
