// The least of the status bar: its panes' texts, colours and progress gauge, driven by SBAR_Action.
#pragma once

#include <cstdint>
#include <string>

#include "windowing/window.h"

extern const RGBColor COLOR_TIPYELLOW;  // 0xFFFF, 0xFFFF, 0xCC8C

constexpr uint32_t SBAR_TEXTCOLOR = 0x800, SBAR_BACKCOLOR = 0x1000, SBAR_SETTEXT = 0x800000,
                   SBAR_GAUGE = 0x4000, SBAR_GAUGEMIN = 0x10000, SBAR_GAUGEMAX = 0x20000, SBAR_GAUGEVALUE = 0x8000,
                   SBAR_DISPOSECONTROL = 0x40000, SBAR_DISPOSECONTROL2 = 0x80000, SBAR_CLEARPANE = 0x200000;

// All status-bar output. Flags: 0x800 text colour, 0x1000 background, 0x800000 the text (or string `number` of
// table 800 when text is null), 0x4000 gauge on (low byte of number non-zero) or off, 0x10000 / 0x20000 / 0x8000
// gauge minimum / maximum / value, 0x40000 and 0x80000 remove the pane's gauge, 0x200000 clear the pane. Answers 0.
int SBAR_Action(uint32_t flags, int pane, const char* text, int32_t number, const RGBColor* colour, int unused,
                HWND window);

// What a pane shows.
struct StatusPaneState {
    std::string text;  // Mac Roman
    RGBColor rgbText{0, 0, 0};
    RGBColor rgbBack{0xFFFF, 0xFFFF, 0x8CCC};
    bool gauge = false;
    int32_t gaugeMin = 0, gaugeMax = 100, gaugeValue = 0;
};
constexpr int kStatusPanes = 5;
const StatusPaneState* SBAR_PaneState(int pane);
