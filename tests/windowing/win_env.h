// Shared set-up for the windowing tests: one application object, private folders, an alert responder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/alerts.h"
#include "platform/events.h"

#include "../scratch.h"

// The test program's own folder (its home): files a test writes go there, so that two test programs run at once
// never write the same file.
inline const std::string& WinTestFolder() { return TestHome(); }

inline void WinTestApplication() {
    static bool done = [] {
        static int argc = 1;
        static char name[] = "test_windowing";
        static char* argv[] = {name, nullptr};
        return plat::InitApplication(argc, argv);
    }();
    (void)done;
}

// Every test of the windowing layer answers alerts at once with the default button unless it says otherwise.
class WinTest : public ::testing::Test {
protected:
    void SetUp() override {
        WinTestApplication();
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        plat::TakeAlertRecord();
        plat::DispatchPostedEvents();
    }
    void TearDown() override {
        plat::DispatchPostedEvents();
        plat::SetAlertResponder({});
    }
    // Runs the loop until the condition holds or the time is up.
    template <class F>
    static bool RunUntil(F cond, double seconds = 2.0) {
        double end = plat::MonotonicSeconds() + seconds;
        while (!cond() && plat::MonotonicSeconds() < end) plat::RunLoopFor(0.005);
        return cond();
    }
};
