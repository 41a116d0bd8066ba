// The clipboard's owner followed as other clients take and leave it, on a real display (test
// platform_clipboard_owner).
#include <gtest/gtest.h>

#include "main_env.h"
#include "other_client.h"
#include "platform/system.h"
#include "platform/windows_internal.h"

namespace {

// Whether the program comes to see the clipboard as owned as wanted, its loop running (at most two seconds).
bool seesOwned(bool wanted) {
    const double end = plat::MonotonicSeconds() + 2;
    while (plat::ClipboardHasNoOwner() == wanted && plat::MonotonicSeconds() < end) plat::RunLoopFor(0.01);
    return plat::ClipboardHasNoOwner() != wanted;
}

}  // namespace

// Taken, left, taken by the program itself, taken again and left by the owner's window going: each change is seen
// once it is told, after the first look.
TEST(ClipboardOwner, EveryChangeOfOwnerIsSeen) {
    EnsureTestApplication();
    if (!plat::HasDisplay()) GTEST_SKIP() << "runs under a display (test platform_clipboard_owner)";
    OtherClient other;
    ASSERT_TRUE(other.Ready());
    other.Own(false);
    EXPECT_TRUE(seesOwned(false));
    other.Own(true);
    EXPECT_TRUE(seesOwned(true));
    other.Own(false);
    EXPECT_TRUE(seesOwned(false));
    ASSERT_TRUE(plat::ClipboardPutText("mine"));
    EXPECT_TRUE(seesOwned(true));
    other.Own(true);
    EXPECT_TRUE(seesOwned(true));
    EXPECT_FALSE(plat::ClipboardHasFlavour("application/x-vornik-none"));
    other.CloseWindow();
    EXPECT_TRUE(seesOwned(false));
}
