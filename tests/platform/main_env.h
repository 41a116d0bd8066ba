// Shared set-up for the platform tests: one application object for the whole program, private folders.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/events.h"

inline void EnsureTestApplication() {
    static bool done = [] {
        setenv("VORNIK_BUNDLE", VORNIK_TEST_DATA "/bundle", 1);
        static int argc = 1;
        static char name[] = "test_platform";
        static char* argv[] = {name, nullptr};
        return plat::InitApplication(argc, argv);
    }();
    (void)done;
}
