// Shared set-up for the drawing tests: one application object, private folders, alerts answered at once.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/graphics.h"

inline void DrawTestApplication() {
    static bool done = [] {
        static int argc = 1;
        static char name[] = "test_drawing";
        static char* argv[] = {name, nullptr};
        return plat::InitApplication(argc, argv);
    }();
    (void)done;
}

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        DrawTestApplication();
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        plat::TakeAlertRecord();
    }
    void TearDown() override {
        plat::DispatchPostedEvents();
        plat::SetAlertResponder({});
    }
};

// Runs the event loop until done() answers true or the time runs out.
inline void RunUntil(const std::function<bool()>& done, double seconds = 3) {
    double end = plat::MonotonicSeconds() + seconds;
    while (!done() && plat::MonotonicSeconds() < end) plat::RunLoopFor(0.02);
}

// The real program started for a window test: alerts answered with their default button, the toolbars removed so
// that the drawing window fills the main window's content. False when it did not start.
bool StartProgramAlone();

// The RGB of a pixel (alpha dropped).
inline uint32_t Rgb(const plat::PixelMap* m, int x, int y) { return plat::GetPixel(m, x, y) & 0xFFFFFF; }
inline uint32_t Alpha(const plat::PixelMap* m, int x, int y) { return plat::GetPixel(m, x, y) >> 24; }
