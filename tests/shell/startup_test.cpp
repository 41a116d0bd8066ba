#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/events.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "shell/run.h"

// The whole start-up in this process: the menu bar comes from the bundle, the main window shows with its drawing
// window, and the Quit item of the menu ends the loop with status 0.
TEST(Startup, ShowsTheMainWindowAndQuitsFromTheMenu) {
    static char tmpl[] = "/tmp/vornik-shell-XXXXXX";
    const char* home = mkdtemp(tmpl);
    ASSERT_NE(home, nullptr);
    setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
    setenv("XDG_STATE_HOME", (std::string(home) + "/state").c_str(), 1);
    static char name[] = "vornik";
    static char* argv[] = {name, nullptr};
    ASSERT_EQ(Shell_Startup(1, argv), 0);
    ASSERT_TRUE(plat::IsWindowVisible(Shell_MainWindow()));
    ASSERT_TRUE(plat::IsValidWindow(Shell_DrawWindow()));

    bool hasQuit = false;
    for (auto& item : plat::MenuBarItems()) hasQuit |= item.command == plat::kCommandQuit;
    ASSERT_TRUE(hasQuit);

    plat::TimerRef quit = plat::InstallTimer(
        0.05, 0, [](plat::TimerRef, void*) { plat::TriggerMenuCommand(plat::kCommandQuit); }, nullptr);
    // A safety net so that a broken quit path fails the test instead of hanging it.
    plat::TimerRef net =
        plat::InstallTimer(10.0, 0, [](plat::TimerRef, void*) { plat::QuitApplicationEventLoop(99); }, nullptr);
    EXPECT_EQ(plat::RunApplicationEventLoop(), 0);
    plat::RemoveTimer(quit);
    plat::RemoveTimer(net);
    Shell_Shutdown();
}
