// Shared set-up of the shell's tests: the application object and the bundle's command tables.
#pragma once

#include <gtest/gtest.h>

#include "platform/events.h"
#include "shell/stock.h"

inline void ShellTestApplication() {
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(plat::InitApplication(argc, argv));
    ASSERT_TRUE(Init_LoadStock()) << Init_StockError();
}
