// Shared set-up of the shell's tests: the application object and the bundle's command tables.
#pragma once

#include <gtest/gtest.h>

#include "model/layer.h"
#include "platform/events.h"
#include "shell/appevents.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "shell/stock.h"

inline void ShellTestApplication() {
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(plat::InitApplication(argc, argv));
    ASSERT_TRUE(Init_LoadStock()) << Init_StockError();
}

// The application with its command handlers, an empty layer table and the perspective point of view current in
// the top view, with no mode flag set.
inline void ShellTestCommands() {
    ShellTestApplication();
    Main_InstallApplicationHandler();
    ASSERT_EQ(LAY_InitTable(), 1);
    Pov_Init(&povPers);
    pCurPov = &povPers;
    iLastShow = 1;
    for (auto& f : bFlag) f = 0;
}
