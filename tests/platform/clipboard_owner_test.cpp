// The clipboard's owner followed as other clients take and leave it, on a real display (test
// platform_clipboard_owner).
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "main_env.h"
#include "platform/system.h"
#include "platform/windows_internal.h"

namespace {

// Another client of the display, with a window to own the clipboard by.
class OtherClient {
public:
    OtherClient() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const char name[] = "CLIPBOARD";
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        if (r) clipboard_ = r->atom;
        std::free(r);
    }
    ~OtherClient() { xcb_disconnect(c_); }
    bool Ready() const { return !xcb_connection_has_error(c_) && clipboard_ != XCB_ATOM_NONE; }
    void Own(bool own) { set(own ? window_ : xcb_window_t(XCB_WINDOW_NONE)); }
    void CloseWindow() {
        xcb_destroy_window(c_, window_);
        sync();
    }

private:
    void set(xcb_window_t owner) {
        xcb_set_selection_owner(c_, owner, clipboard_, XCB_CURRENT_TIME);
        sync();
    }
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
};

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
