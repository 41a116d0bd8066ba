/*
 * Checks how commands and notifications travel between the application, windows and their
 * descriptors. ForwardMessage posts an event that waits for DispatchPostedEvents, while
 * SendMessage reaches its receiver before it returns. A sent message goes straight to the event
 * procedure of the window's descriptor if there is one, and otherwise to the handlers installed on
 * the window. The handlers at the top write what they receive into a log or a record, which the
 * tests compare afterwards. Descriptors, the main window and the current-item numbers are shared
 * state, so each test detaches or restores what it sets.
 */
#include "dimensions/cotpalette.h"
#include "dimensions/cotstylefile.h"
#include "view/planes.h"
#include <vector>

#include "platform/interface.h"
#include "shell/appevents.h"
#include "win_env.h"
#include "windowing/interface.h"
#include "windowing/messages.h"
#include "windowing/window.h"

namespace {

// Filled by the handler and by the test itself, so the order of the lines shows what ran when.
struct Log {
    std::vector<std::string> lines;
};

// Notes the event kind and the first parameter: command 566 becomes "posted 2 566", where 2 is the
// kind kMZLT_Command.
plat::OSStatus AppCommandHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* log = static_cast<Log*>(user);
    MessageParams m = GetMessageParams(e);
    log->lines.push_back("posted " + std::to_string(e.eventKind()) + " " + std::to_string(m.p1));
    return plat::noErr;
}

// What DescriptorProc saw on its last call.
struct DirectCall {
    int calls = 0;
    bool marker = false;
    void* user = nullptr;
    CommandMessage msg;
};
// Global, because the user pointer of the procedure carries the descriptor's own lUserData, which
// is itself under test. A test clears it before sending.
DirectCall g_direct;

plat::OSStatus DescriptorProc(plat::HandlerCall* next, plat::Event& e, void* user) {
    ++g_direct.calls;
    // On a direct call there is no handler chain, and the marker passed in place of the next
    // handler lets a procedure notice that.
    g_direct.marker = next == kDirectCallMarker;
    g_direct.user = user;
    GetCommandMessage(e, &g_direct.msg);
    // A direct call must not reach the next handler.
    EXPECT_EQ(CallNextHandler(next, e), plat::eventNotHandledErr);
    return plat::noErr;
}

// Reports the event as handled only if a command message could be read from it.
plat::OSStatus InstalledHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    auto* got = static_cast<CommandMessage*>(user);
    return GetCommandMessage(e, got) ? plat::noErr : plat::eventNotHandledErr;
}

}  // namespace

class MessagesTest : public WinTest {};

TEST_F(MessagesTest, PostedCommandRunsAfterTheHandlerAndSentOneBefore) {
    Log log;
    plat::HandlerRef app = plat::InstallEventHandler(plat::ApplicationTarget(), {{kEventClassMZLT, kMZLT_Command}},
                                                     AppCommandHandler, &log);
    HWND w = CreateWindow("SomeWindow", "", 0, 10, 10, 100, 100, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    CommandMessage got;
    plat::HandlerRef h =
        plat::InstallEventHandler(plat::GetWindowEventTarget(w), {{plat::kEventClassCommand, plat::kEventCommandProcess}},
                                  InstalledHandler, &got);
    // Inside a handler: the posted command waits, the sent one runs at once.
    ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, 566, 0, 0);
    log.lines.push_back("after post");
    DbInfoBar d;
    // Having no event procedure, the descriptor can't be called directly, and the message goes to
    // the handler installed above.
    SetWindowDescriptor(w, &d);  // a descriptor without event procedure
    SendMessage(w, 379, 7, 9);
    EXPECT_EQ(got.id, 379u);
    EXPECT_EQ(got.param, 7u);
    EXPECT_EQ(got.value, 9u);
    log.lines.push_back("after send");
    plat::DispatchPostedEvents();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"after post", "after send", "posted 2 566"}));
    // The descriptor is a local variable, and DestroyWindow frees the descriptor a window still
    // holds. It has to be detached, and its property removed, before the window goes.
    SetWindowDescriptor(w, nullptr);
    plat::RemoveWindowProperty(w, kXWKR, kPropDescriptor);
    plat::RemoveEventHandler(h);
    plat::RemoveEventHandler(app);
    DestroyWindow(w);
}

// The system's quit request becomes the quit command posted to the application.
TEST_F(MessagesTest, TheQuitRequestPostsTheQuitCommand) {
    Log log;
    plat::HandlerRef app = plat::InstallEventHandler(plat::ApplicationTarget(), {{kEventClassMZLT, kMZLT_Command}},
                                                     AppCommandHandler, &log);
    Main_HandleQuitApplication();
    EXPECT_TRUE(log.lines.empty());  // posted, not run at once
    plat::DispatchPostedEvents();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"posted 2 504"}));
    plat::RemoveEventHandler(app);
}

TEST_F(MessagesTest, PostedMessagesKeepTheirOrderAndComeBeforeStandardPriority) {
    Log log;
    plat::HandlerRef app = plat::InstallEventHandler(plat::ApplicationTarget(), {{kEventClassMZLT, kMZLT_Command}},
                                                     AppCommandHandler, &log);
    plat::Event plain(kEventClassMZLT, kMZLT_Command);
    // Only the first parameter is set, which is enough for the handler, as it logs no other.
    plain.set(kParamP1TG, uint32_t(1));
    plat::PostEventToTarget(plain, plat::ApplicationTarget(), plat::Priority::Standard);
    ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, 2, 0, 0);
    ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, 3, 0, 0);
    plat::DispatchPostedEvents();
    // The plain event was posted first but comes last: forwarded messages have a higher priority
    // and keep their order among themselves.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"posted 2 2", "posted 2 3", "posted 2 1"}));
    plat::RemoveEventHandler(app);
}

TEST_F(MessagesTest, AllThirtyTwoBitsOfTheParametersArrive) {
    MessageParams got;
    auto proc = [](plat::HandlerCall*, plat::Event& e, void* user) -> plat::OSStatus {
        *static_cast<MessageParams*>(user) = GetMessageParams(e);
        return plat::noErr;
    };
    plat::HandlerRef app =
        plat::InstallEventHandler(plat::ApplicationTarget(), {{kEventClassNTFY, kNTFY_Refresh}}, proc, &got);
    // With all bits set, a parameter cut to 16 bits or changed on its way would no longer compare
    // equal.
    ForwardMessage(HWND_APPLICATION, kEventClassNTFY, kNTFY_Refresh, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    plat::DispatchPostedEvents();
    EXPECT_EQ(got.p1, 0xFFFFFFFFu);
    EXPECT_EQ(got.p2, 0xFFFFFFFFu);
    EXPECT_EQ(got.p3, 0xFFFFFFFFu);
    plat::RemoveEventHandler(app);
}

TEST_F(MessagesTest, DescriptorProcedureIsCalledDirectlyWithItsUserData) {
    HWND w = CreateWindow(kClassDialogBar, "Bar", 0x80000000u, 0, 0, 200, 50, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    DbInfoBar d;
    d.pfnEvent = DescriptorProc;
    d.lUserData = 0x1234;
    // The window gets a heap copy, which it then owns. The local original can't be given away,
    // since destroying the window frees the descriptor.
    DbInfoBar* copy = DbInfoBar_Copy(&d);
    SetWindowDescriptor(w, copy);
    g_direct = {};
    // The parameter has 40 bits set, more than a 32-bit field could carry, because it also has to
    // hold addresses. The value has its top bit set, which would expose a sign change.
    SendMessage(w, 8869, 0xFFFFFFFFFFull, 0xABCDEF01u);
    EXPECT_EQ(g_direct.calls, 1);
    EXPECT_TRUE(g_direct.marker);
    EXPECT_EQ(g_direct.user, reinterpret_cast<void*>(uintptr_t(0x1234)));
    EXPECT_EQ(g_direct.msg.id, 8869u);
    EXPECT_EQ(g_direct.msg.param, 0xFFFFFFFFFFull);
    EXPECT_EQ(g_direct.msg.value, 0xABCDEF01u);
    DestroyWindow(w);  // frees the copy
}

TEST_F(MessagesTest, WindowWithoutRecordReportsAnErrorAndStillGetsTheMessage) {
    // Created through the platform layer directly, so it lacks the record that CreateWindow
    // attaches.
    HWND w = plat::CreateWindow(plat::WindowClass::Document, plat::Rect{0, 0, 50, 50});
    ASSERT_NE(w, nullptr);
    CommandMessage got;
    plat::HandlerRef h =
        plat::InstallEventHandler(plat::GetWindowEventTarget(w), {{plat::kEventClassCommand, plat::kEventCommandProcess}},
                                  InstalledHandler, &got);
    SendMessage(w, 631, 1, 2);
    EXPECT_EQ(got.id, 631u);
    auto alerts = plat::TakeAlertRecord();
    // The missing record is reported once and does not stop the delivery. The responder of the
    // base class answers the alert, so the test doesn't wait for a person.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].message.find("(Events - line 175)"), std::string::npos);
    plat::RemoveEventHandler(h);
    plat::DisposeWindow(w);

    SendMessage(nullptr, 631, 1, 2);  // window 0: nothing
    EXPECT_TRUE(plat::TakeAlertRecord().empty());
}

TEST_F(MessagesTest, NotificationGoesToTheMainWindowWithItsRecord) {
    HWND main = CreateWindow("MainWindow", "", 0, 0, 0, 100, 100, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    // Static, because the event procedure is a lambda without captures and the descriptor stores
    // it as a plain function.
    static CTRLNOTIFY seen;
    DbInfoBar d;
    d.pfnEvent = [](plat::HandlerCall*, plat::Event& e, void*) -> plat::OSStatus {
        CommandMessage m;
        GetCommandMessage(e, &m);
        // Other messages to the main window are passed over, so they can't be mistaken for a
        // notification.
        if (m.id != WM_XCONTROLNOTIFY) return plat::eventNotHandledErr;
        // The parameter is the address of the notification record. Its contents are copied because
        // the checks run after the call has ended.
        seen = *reinterpret_cast<const CTRLNOTIFY*>(uintptr_t(m.param));
        return plat::noErr;
    };
    DbInfoBar* copy = DbInfoBar_Copy(&d);
    SetWindowDescriptor(main, copy);
    HWND saved = hwndMain;
    // Notifications go to the window in this global, so it is pointed at the test window for a
    // while.
    hwndMain = main;
    EXPECT_EQ(XControl_Notify(XCN_COMBOSETVALUE, 711, 0, 5), plat::noErr);
    EXPECT_EQ(seen.code, XCN_COMBOSETVALUE);
    EXPECT_EQ(seen.id, 711);
    EXPECT_EQ(seen.extra, 5);
    // A combo bound to a menu shows its current value: menu 10, the drawing-mode combo (365), the current mode; a
    // menu of no combo notifies nothing.
    XControl_SetComboActualValue(10);
    EXPECT_EQ(seen.id, 365);
    // The drawing mode is sent as its four-character code and not as an index.
    EXPECT_EQ(seen.value, intptr_t(plat::FourCC("aech")));
    // The planes, projections and dimension scales show their current entry counted from 1; the style pop-up finds
    // its item by the style's own number.
    const int plan = iNumCurPlan, proj = iNumCurProj, style = iNumCurDimStyle, styles = iNbStyle;
    const int32_t scale = iNumCurDimScale;
    iNumCurPlan = 2;
    iNumCurProj = 0;
    iNumCurDimStyle = 3;
    iNbStyle = 5;
    iNumCurDimScale = 4;
    // With the numbers set above, plane 2 shows as entry 3, projection 0 as 1 and scale 4 as 5,
    // each one higher. Style 3 stays 3, because its item is found by number.
    const struct { int32_t menu, id; intptr_t value; } cases[] = {{8, 363, 3}, {9, 364, 1}, {16, 615, 3}, {17, 607, 5}};
    for (const auto& c : cases) {
        // Cleared on each round, so a menu that sends nothing can't pass on the record of the one
        // before.
        seen = CTRLNOTIFY{};
        XControl_SetComboActualValue(c.menu);
        EXPECT_EQ(seen.id, c.id) << "menu " << c.menu;
        EXPECT_EQ(seen.value, c.value) << "menu " << c.menu;
    }
    iNumCurPlan = -1;
    XControl_SetComboActualValue(8);
    // Adding 1 to -1 would give 0, which is no entry, so the result is raised to the first one.
    EXPECT_EQ(seen.value, 1);  // no plane: the first entry
    iNumCurPlan = plan;
    iNumCurProj = proj;
    iNumCurDimStyle = style;
    iNbStyle = styles;
    iNumCurDimScale = scale;
    seen = CTRLNOTIFY{};
    XControl_SetComboActualValue(99);
    // The identifier is still 0 from the clearing above, which shows that nothing was sent for
    // menu 99.
    EXPECT_EQ(seen.id, 0);
    // Restored before the window is destroyed, so the global never names a window that is gone.
    hwndMain = saved;
    DestroyWindow(main);
}
