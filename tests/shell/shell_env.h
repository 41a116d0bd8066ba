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
#include "shell/metrics.h"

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

// A screen of 72 dots per inch with no correction while it lives (start-up takes the screen's own, and tests of
// the metrics set others), the one before given back after.
class ShellTestScreenAt72 {
public:
    ShellTestScreenAt72()
        : h_(flScreenHRes), v_(flScreenVRes), hc_(flHCorrector), vc_(flVCorrector), mh_(flCurMediaHRes),
          mv_(flCurMediaVRes) {
        flScreenHRes = flScreenVRes = flCurMediaHRes = flCurMediaVRes = 72.0f;
        flHCorrector = flVCorrector = 1.0f;
        Metrics_CalculGlobales();
    }
    ~ShellTestScreenAt72() {
        flScreenHRes = h_, flScreenVRes = v_, flHCorrector = hc_, flVCorrector = vc_;
        flCurMediaHRes = mh_, flCurMediaVRes = mv_;
        Metrics_CalculGlobales();
    }
    ShellTestScreenAt72(const ShellTestScreenAt72&) = delete;
    ShellTestScreenAt72& operator=(const ShellTestScreenAt72&) = delete;

private:
    float h_, v_, hc_, vc_, mh_, mv_;
};
