// The toolkit's own tooltips: a small yellow window without activation that shows below a hot rectangle after a
// delay, goes away after a while or when the pointer leaves, and may carry a blue link that asks for the help on
// the item. A tooltip window is driven by three messages (SendMessage): 'TSed' sets its delays, 'Tact' hides it and
// ends every pending request, 'Tgtx' schedules a request. One styled text, TipsText, holds the text of whichever
// tooltip shows; requesters may compose it themselves (runs of font, size and colour) and send an empty text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events.h"
#include "windowing/gdi.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"

constexpr uint32_t kMsgToolTipDelay = plat::FourCC("TSed");
constexpr uint32_t kMsgToolTipDeactivate = plat::FourCC("Tact");
constexpr uint32_t kMsgToolTipShow = plat::FourCC("Tgtx");

// The tooltip record (property PTTI); its first part is read like a window descriptor by SendMessage.
struct TOOLTIPRECORD {
    ToolTipProcs procs;          // TTIPS_WindowProc and the tooltip window
    double firstDelay = 0;       // seconds before showing ('TSed' selector 2)
    double repeatDelay = 0;      // period after the first firing: how long a shown tooltip stays (selector 1)
    double spareDelay = 0;       // selector 3, stored only
    int32_t reserved = 0;
    plat::HandlerRef handler = nullptr;
};

// A request, allocated by the requester with new and owned by the tooltip code once sent with 'Tgtx'.
struct TOOLTIPREQUEST {
    HWND owner = nullptr, owner2 = nullptr;
    HWND tooltip = nullptr;
    plat::TimerProc timerProc = nullptr;
    plat::TimerRef timer = nullptr;
    Point mouse;                 // global, when requested, then when shown
    Rect hot;                    // global rectangle the pointer must stay in
    char text[256] = {};         // Mac Roman; empty when TipsText was composed by the requester
    RGBColor colour{0, 0, 0};
    uint8_t shown = 0;
    uint8_t spare = 0;
    double shownAt = 0;          // monotonic seconds when it was shown
};

// The styled text of the tooltips.
struct TIPSRUN {
    std::string utf8;
    std::string font;
    double size = 13;
    RGBColor colour{0, 0, 0};
};
struct TIPSTEXT {
    std::vector<TIPSRUN> runs;
};
extern TIPSTEXT TipsText;
struct TIPSATTRIBUTES {
    const char* font;
    double size;
    RGBColor colour;
};
extern const TIPSATTRIBUTES MainTipAttributes, AccAttributes, LinkAttributes, OtherTipAttributes;
void TipsText_Set(const char* macRoman, const TIPSATTRIBUTES& style);  // replaces the text by one run
void TipsText_SetUtf8(const std::string& textUtf8, const TIPSATTRIBUTES& style);  // the same, a UTF-8 text
void TipsText_Append(const char* macRoman, const TIPSATTRIBUTES& style);
// The text's size laid out in a 500 x 500 frame (lines broken at '\n').
void TipsText_Measure(double* width, double* height);
// The run under a point of the laid-out text, or -1.
int TipsText_RunAt(double x, double y);

extern HWND hwndCtlToolTip;
extern int32_t iLastToolBarTip;
extern char szLastToolTip[501];
// Tooltips shown at all (the control block's switch).
extern uint8_t bToolTipsOn;

HWND TTIPS_CreateToolTips();
plat::OSStatus TTIPS_WindowProc(plat::HandlerCall* next, plat::Event& event, void* userData);
void TTIPS_TimerProc(plat::TimerRef timer, void* request);
void TTIPS_UnRegisterThisTimers(plat::TimerRef timer);
int TTIPS_PendingCount();
// Where a tip of that size goes for a hot rectangle: centred below it, kept on the screen's width, above it when it
// would pass the screen's bottom.
void TTIPS_PlaceTip(const Rect& hot, int width, int height, const Rect& screen, int* left, int* top);
// Disposes of a tooltip window with its record and its pending requests.
void TTIPS_Dispose(HWND tooltip);

// The help tags of dialog controls: the text a control with 'TIPI' or 'TIPM' shows. provided: 0 supplied, 2 not.
constexpr uint32_t kPropTipString = plat::FourCC("TIPI");
constexpr uint32_t kPropTipStringMatch = plat::FourCC("TIPM");
// The text (UTF-8) of the string n, with the accelerator text for 'TIPM'; it is also kept in szLastToolTip.
int TTIPS_HelpTagCntlCallBack(ControlRef control, int kind, int* provided, std::string* content);
// The help-tag procedure the dialogs install on their controls (set at start-up).
extern plat::HelpTagProc HelpTagCntlUPP;
// Gives a control the help tag of string n: property tag (kPropTipString or kPropTipStringMatch) and HelpTagCntlUPP.
void TTIPS_SetControlHelpTag(ControlRef control, uint32_t tag, int32_t n);
// The help tags of desk windows: with the tooltips on, what the tooltip procedure of the window's desk (its 'DESK'
// property) gives for the pointer (global); its text is also kept in szLastToolTip. provided: 0 supplied, 2 not.
int TTIPS_HelpTagWndCallBack(HWND window, plat::PointF mouse, int kind, int* provided, plat::HelpTagContent* content);
// The help-tag procedure the desk windows install (set at start-up).
extern plat::WindowHelpTagProc HelpTagWndUPP;
// Adds the snap options' accelerator text of string n to a tag (the accelerator module's; null: nothing added).
extern void (*pfnAddAcceleratorText)(int n, std::string* text);
