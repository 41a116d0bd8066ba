// The application and its stock (the palettes' interface files) for the tests that open palettes.
#pragma once

#include <gtest/gtest.h>

#include "model/layer.h"
#include "platform/events.h"
#include "shell/appevents.h"
#include "shell/globals.h"
#include "shell/stock.h"
#include "viewpoints/pov.h"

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

// The program started as above with its application handler, an empty layer table and the perspective view current.
inline ::testing::AssertionResult StartSculptDocument()
{
    ::testing::AssertionResult started = StartSculptProgram();
    if (!started)
        return started;
    Main_InstallApplicationHandler();
    if (LAY_InitTable() != 1)
        return ::testing::AssertionFailure() << "no layer table";
    Pov_Init(&povPers);
    pCurPov = &povPers;
    return ::testing::AssertionSuccess();
}
