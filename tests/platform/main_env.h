// Shared set-up for the platform tests: one application object for the whole program, private folders.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/events.h"

inline void EnsureTestApplication() {
    static bool done = [] {
        static char tmpl[] = "/tmp/vornik-test-XXXXXX";
        const char* home = mkdtemp(tmpl);
        if (home) {
            setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
            setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
            setenv("XDG_STATE_HOME", (std::string(home) + "/state").c_str(), 1);
        }
        setenv("VORNIK_BUNDLE", VORNIK_TEST_DATA "/bundle", 1);
        static int argc = 1;
        static char name[] = "test_platform";
        static char* argv[] = {name, nullptr};
        return plat::InitApplication(argc, argv);
    }();
    (void)done;
}
