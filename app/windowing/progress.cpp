/*
 * Runs a single progress gauge in pane 2 of the status bar, through flags and values given to
 * SBAR_Action, and passes on the answer of UTIL_DidWeStop.
 */
#include "windowing/progress.h"

#include "windowing/sound.h"
#include "windowing/statusbar.h"

namespace {
constexpr int kGaugePane = 2;
}

void Cancel_Create() {
    SBAR_Action(SBAR_GAUGE | SBAR_GAUGEVALUE, kGaugePane, nullptr, 1, nullptr, 0, nullptr);
    // The call above passes 1 under both flags, so a second call sets the gauge's value to 0.
    SBAR_Action(SBAR_GAUGEVALUE, kGaugePane, nullptr, 0, nullptr, 0, nullptr);
}

void Cancel_SetPos(int32_t value) { SBAR_Action(SBAR_GAUGEVALUE, kGaugePane, nullptr, value, nullptr, 0, nullptr); }

void Cancel_Destroy() { SBAR_Action(SBAR_GAUGE, kGaugePane, nullptr, 0, nullptr, 0, nullptr); }

bool Cancel_Get() { return UTIL_DidWeStop(); }
