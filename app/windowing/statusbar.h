// The status bar: a plain window along the bottom of the main window, divided into panes that show texts, the
// coordinates of a node, a progress bar or a busy indicator. All output goes through SBAR_Action, whose flag bits
// select what to do. The record behind it (StatusBar, 2936 bytes) is held in the stored layout in memory order and
// is saved whole in environment files; its window and control slots stay 0 in the record (the live window is
// hwndStatusBar, the panes' controls are kept beside the record), so nothing read from a file is ever used as one.
// The user drags the dividers between panes, drags the top edge to change the height, and opens the bar's menu.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "windowing/window.h"

extern const RGBColor COLOR_TIPYELLOW;  // 0xFFFF, 0xFFFF, 0x8CCC

constexpr uint32_t SBAR_SHOW = 0x1, SBAR_HIDE = 0x2, SBAR_DEFAULTINIT = 0x4, SBAR_DRAWALL = 0x10,
                   SBAR_TEXTCOLOR = 0x800, SBAR_BACKCOLOR = 0x1000, SBAR_BUSY = 0x2000, SBAR_GAUGE = 0x4000,
                   SBAR_GAUGEVALUE = 0x8000, SBAR_GAUGEMIN = 0x10000, SBAR_GAUGEMAX = 0x20000,
                   SBAR_DISPOSECONTROL = 0x40000, SBAR_DISPOSECONTROL2 = 0x80000, SBAR_DRAWPANE = 0x100000,
                   SBAR_CLEARPANE = 0x200000, SBAR_ALLOCATE = 0x400000, SBAR_SETTEXT = 0x800000,
                   SBAR_ALERTTEXT = 0x2000000;

#pragma pack(push, 2)
// One pane: 584 bytes.
struct StatusBarPane {
    Rect rcPane;              // window coordinates
    int16_t iKind = 0;        // 0 text, 4 point coordinates, other: frame and control only
    int16_t iWidth = 0;
    uint8_t szFontName[256] = {};  // length-prefixed
    int16_t iFont = 3, iFace = 0, iTextSize = 10, iJust = 0;
    RGBColor rgbText{0, 0, 0};
    RGBColor rgbBack{0xFFFF, 0xFFFF, 0x8CCC};
    char szText[256] = {};
    uint32_t hControlSlot = 0;  // always 0: the control is kept beside the record
    int16_t sUnused[3] = {0, 100, 0};
    uint8_t pad1[2] = {};
    int32_t lCode = 0;          // 'ics8', memory order
    int16_t sUnused2 = 0;
    uint8_t pad2[2] = {};
    int32_t lUnused = 0;
    float fX = 0, fY = 0, fZ = 0;
    int16_t iNode = -1;
    uint8_t pad3[2] = {};
};
constexpr int kStatusPanes = 5;
// The record: 2936 bytes.
struct StatusBar {
    int32_t lSize = 2936;
    int32_t bShown = 1;
    uint32_t hwndSlot = 0;  // always 0: the window is hwndStatusBar
    int32_t iNbPane = 0;
    StatusBarPane pane[kStatusPanes];
};
#pragma pack(pop)
static_assert(sizeof(StatusBarPane) == 584 && offsetof(StatusBarPane, szFontName) == 12 &&
              offsetof(StatusBarPane, iFont) == 268 && offsetof(StatusBarPane, rgbText) == 276 &&
              offsetof(StatusBarPane, rgbBack) == 282 && offsetof(StatusBarPane, szText) == 288 &&
              offsetof(StatusBarPane, hControlSlot) == 544 && offsetof(StatusBarPane, lCode) == 556 &&
              offsetof(StatusBarPane, lUnused) == 564 && offsetof(StatusBarPane, fX) == 568 &&
              offsetof(StatusBarPane, iNode) == 580,
              "the status-bar pane is stored as held");
static_assert(sizeof(StatusBar) == 2936 && offsetof(StatusBar, pane) == 16, "the status bar is stored as held");

// The record (made on first use with the default layout, so that messages given before the window exists are
// kept) and the status-bar window (null when it could not be made: every window operation then does nothing).
extern StatusBar* hStatusBar;
extern HWND hwndStatusBar;

// All status-bar output; every bit of one call is honoured in the order of the flag table; answers 0.
int SBAR_Action(uint32_t flags, int pane, const char* text, int32_t number, const RGBColor* colour, int unused,
                HWND window);

bool SBAR_CreateWindow(HWND mainWindow, HWND* out);
void SBAR_DefaultInit(StatusBar* bar);
// After an environment file replaced the record: the live window, the stored height and pane 0 and 1 against the
// new right edge, shown or hidden by bShown.
void SBAR_SetStatusBarWindow(StatusBar* bar);
void SBAR_SetPaneText(StatusBar* bar, int pane, const char* text, int number);
// A text in UTF-8 for a pane of the status bar (one that holds a file's name or path, which Mac Roman cannot spell):
// shown as written until the pane's next text.
void SBAR_SetPaneTextUtf8(int pane, const std::string& textUtf8);
void SBAR_SetPaneForeColor(StatusBar* bar, int pane, const RGBColor* colour);
void SBAR_SetPaneBackColor(StatusBar* bar, int pane, const RGBColor* colour);
void SBAR_ClearPane(StatusBar* bar, int pane);
void SBAR_DrawPane(StatusBar* bar, int pane);
void SBAR_SetScrollControl(StatusBar* bar, int pane, bool on);
void SBAR_SetGaugeControl(StatusBar* bar, int pane, bool on);
// Commands: 705 toggles the bar; 1009 taller, 1010 shorter, 1011 default layout, 1012 and 1013 hide it.
void SBAR_Toggle(StatusBar* bar);
void SBAR_Resize(int32_t commandId);
// The window's frame height, 0 when hidden or without window.
int SBAR_GetHeight(StatusBar* bar);
// The press of a click in the bar (global point): divider drags and the top-edge drag. The moves of the drag are
// given by the caller's tracking (SBAR_TrackTo), which the event handler feeds from the mouse.
void SBAR_ClicInStatusBar(StatusBar* bar, Point global);
void SBAR_TrackTo(StatusBar* bar, Point global);
void SBAR_EndTrack();
// The divider strip (0 to iNbPane - 2) holding the window point, -1 none.
int SBAR_DividerAt(const StatusBar* bar, Point local);
// The text a kind-4 pane shows.
std::string SBAR_PointText(const StatusBarPane& p);
plat::OSStatus StatusWindowEventHandler(plat::HandlerCall* next, plat::Event& event, void* window);
// Lays the bar along the bottom of the main window's client area, keeping its height.
void SBAR_Place();
// Number of times each pane was drawn (a pane redrawn only when its text changes).
int SBAR_DrawCount(int pane);

// What a pane shows, for the callers that read it back.
struct StatusPaneState {
    std::string text;  // Mac Roman
    std::string shown;  // UTF-8, as drawn
    RGBColor rgbText{0, 0, 0};
    RGBColor rgbBack{0xFFFF, 0xFFFF, 0x8CCC};
    bool gauge = false, busy = false;
    int32_t gaugeMin = 0, gaugeMax = 100, gaugeValue = 0;
};
const StatusPaneState* SBAR_PaneState(int pane);
