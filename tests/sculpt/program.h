// The application and its stock (the palettes' interface files) for the tests that open palettes.
#pragma once

#include <gtest/gtest.h>

#include "platform/events.h"
#include "shell/stock.h"

inline ::testing::AssertionResult StartSculptProgram()
{
    static int argc = 1;
    static char name[] = "test_sculpt";
    static char* argv[] = {name, nullptr};
    if (!plat::InitApplication(argc, argv))
        return ::testing::AssertionFailure() << "the application did not start";
    if (!Init_LoadStock())
        return ::testing::AssertionFailure() << Init_StockError();
    return ::testing::AssertionSuccess();
}
