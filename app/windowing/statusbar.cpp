#include "windowing/statusbar.h"

#include <cstring>

#include "windowing/strings.h"

const RGBColor COLOR_TIPYELLOW{0xFFFF, 0xFFFF, 0xCC8C};

namespace {
StatusPaneState g_panes[kStatusPanes];
}

const StatusPaneState* SBAR_PaneState(int pane) {
    if (pane < 0 || pane >= kStatusPanes) return nullptr;
    return &g_panes[pane];
}

int SBAR_Action(uint32_t flags, int pane, const char* text, int32_t number, const RGBColor* colour, int /*unused*/,
                HWND window) {
    if (pane < 0 || pane >= kStatusPanes) return 0;
    StatusPaneState& p = g_panes[pane];
    if ((flags & SBAR_TEXTCOLOR) && colour) p.rgbText = *colour;
    if ((flags & SBAR_BACKCOLOR) && colour) p.rgbBack = *colour;
    if (flags & SBAR_SETTEXT) {
        const char* t = text ? text : LS800(number);
        std::string s(t, strnlen(t, 499));
        if (s.size() > 254) s.resize(254);
        if (s != p.text) p.text = s;
    }
    if (flags & SBAR_GAUGE) {
        p.gauge = (number & 0xFF) != 0;
        if (p.gauge) p.gaugeValue = p.gaugeMin;
    }
    if ((flags & SBAR_GAUGEMIN) && p.gauge) p.gaugeMin = number;
    if (flags & SBAR_GAUGEMAX) p.gaugeMax = number;
    if (flags & SBAR_GAUGEVALUE) p.gaugeValue = number;
    if (flags & (SBAR_DISPOSECONTROL | SBAR_DISPOSECONTROL2)) p.gauge = false;
    if (flags & SBAR_CLEARPANE) p.text.clear();
    if (window && plat::IsValidWindow(window)) plat::InvalidateWindow(window);
    return 0;
}
