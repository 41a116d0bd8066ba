// Application messages: events of the program's own classes posted to the main queue (ForwardMessage), numbered
// messages delivered at once to a window's handler (SendMessage), the toolkit's notifications to the main window
// (message 8869) and the internal error report.
#pragma once

#include <cstdint>

#include "platform/events.h"
#include "windowing/window.h"

// Classes and parameters of the program's own events.
constexpr uint32_t kEventClassMZLT = plat::FourCC("MZLT");
constexpr uint32_t kEventClassNTFY = plat::FourCC("NTFY");
constexpr uint32_t kParamP1TG = plat::FourCC("P1TG");
constexpr uint32_t kParamP2TG = plat::FourCC("P2TG");
constexpr uint32_t kParamP3TG = plat::FourCC("P3TG");

// Kinds of class MZLT.
constexpr uint32_t kMZLT_Command = 2;      // application: P1 command id, P2 and P3 its parameters
constexpr uint32_t kMZLT_CommandCode = 3;  // application: P1 four-character code ('Updt', 'RGen', 'LLAY', ...)
constexpr uint32_t kMZLT_Cursor = 4;       // drawing window: P2 1 or -1
constexpr uint32_t kMZLT_LButtonDown = 5;  // drawing window: P1 modifiers, P2 x, P3 y
constexpr uint32_t kMZLT_LButtonUp = 6;    // drawing window: P1 modifiers, P2 x, P3 y
constexpr uint32_t kMZLT_MouseMove = 7;    // drawing window: P1 global x, P2 global y, P3 modifiers
// Kinds of class NTFY.
constexpr uint32_t kNTFY_ToolBarClick = 1;
constexpr uint32_t kNTFY_Notify = 2;
constexpr uint32_t kNTFY_Refresh = 3;
constexpr uint32_t kNTFY_Deferred = 4;

// The target of ForwardMessage that names the application.
inline HWND const HWND_APPLICATION = reinterpret_cast<HWND>(intptr_t(-1));

// Posts an event of class cls and kind to the window's target, or to the application for HWND_APPLICATION, with
// high priority; it runs after the current handler has returned. Posted events of one priority keep their order.
// The queue keeps the target itself: a posted event carries no addresses.
void ForwardMessage(HWND target, uint32_t cls, uint32_t kind, uint32_t p1, uint32_t p2, uint32_t p3);

// The three parameters of a posted message (0 for a missing one).
struct MessageParams {
    uint32_t p1 = 0, p2 = 0, p3 = 0;
};
MessageParams GetMessageParams(const plat::Event& event);

// Delivers the numbered message to the window at once as a command-process event (class 'cmds', kind 1): command
// id = message, menu field = param, 'kmod' = value. The window's descriptor procedure (property PDBI, else PTTI) is
// called directly with the marker kDirectCallMarker as call reference; without a procedure the event goes through
// the window's installed handlers. Window 0: nothing. Answers the handler's status.
plat::OSStatus SendMessage(HWND window, uint32_t message, uint64_t param, uint64_t value);
// The event procedure SendMessage and RedrawWindow call for a window and its user data: the descriptor's (PDBI),
// else the tooltip record's (PTTI). False when the window has neither property (a toolbar window).
bool GetWindowEventProc(HWND window, WNDEVENTPROC* proc, uintptr_t* user);

// Parameters of the command-process event: command id ('----', uint32_t), menu field ('mfld', uint64_t) and
// value ('kmod', uint64_t for messages, uint32_t for the platform's own menu commands), attributes ('attr').
constexpr uint32_t kParamMenuField = plat::FourCC("mfld");
constexpr uint32_t kParamCommandAttributes = plat::FourCC("attr");
constexpr uint32_t kCommandAttrUserEvent = 1;
struct CommandMessage {
    uint32_t id = 0;
    uint64_t param = 0;
    uint64_t value = 0;
};
// Reads a command-process event; false for another kind of event.
bool GetCommandMessage(const plat::Event& event, CommandMessage* out);

// Markers passed in place of a call reference by the direct calls of SendMessage and RedrawWindow. A handler called
// with one must not call the next handler; CallNextHandler answers not handled for them.
inline plat::HandlerCall* const kDirectCallMarker = reinterpret_cast<plat::HandlerCall*>(uintptr_t(0xAAAA));
inline plat::HandlerCall* const kRedrawCallMarker = reinterpret_cast<plat::HandlerCall*>(uintptr_t(0xBBBB));
bool IsDirectCall(const plat::HandlerCall* next);
plat::OSStatus CallNextHandler(plat::HandlerCall* next, plat::Event& event);

// The tooltip record's first fields, which SendMessage reads like a descriptor's: the event procedure and the
// user-data word.
struct ToolTipProcs {
    WNDEVENTPROC pfnEvent = nullptr;
    uintptr_t lUserData = 0;
};
// Where the tooltip module keeps these two fields for a tooltip window (property PTTI points at the record).
using TOOLTIPPROCSPROC = bool (*)(const void* toolTipRecord, ToolTipProcs* out);
extern TOOLTIPPROCSPROC pfnToolTipProcs;

// Notifications of the toolkit to the main window (message 8869).
constexpr uint32_t WM_XCONTROLNOTIFY = 8869;
struct CTRLNOTIFY {
    int32_t code = 0;
    int32_t id = 0;
    intptr_t value = 0;  // an index, a four-character code or a record pointer (valid during the call only)
    intptr_t extra = 0;
};
enum : int32_t {
    XCN_BARCLOSED = 100,
    XCN_BUTTONSTATE = 104,
    XCN_BUTTONPAINT = 105,
    XCN_TOOLTIP = 106,
    XCN_TOOLTIPPLAIN = 107,
    XCN_TOOLTIP2 = 108,
    XCN_COMBOSELECT = 109,
    XCN_COMBOREFILL = 110,
    XCN_COMBOCREATE = 112,
    XCN_COMBOSETVALUE = 113,
    XCN_COMBOMEASURE = 114,
    XCN_COMBOCLEAR = 115,
    XCN_MAINSIZE = 116,
    XCN_BARTOGGLE = 117,
};
// Builds the record on the stack and sends it with SendMessage(hwndMain, 8869, &record, 0).
plat::OSStatus XControl_Notify(int32_t code, int32_t id, intptr_t value, intptr_t extra);

// Internal error of the windowing layer: "Internal error (%s - line %i)" with the source name and the line, shown with
// GeneralError. Answers 0; the caller goes on.
int Error(const char* file, int line);
