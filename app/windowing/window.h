// Windows of the Win32-style layer: the window reference, 16-bit rectangles and points, window classes by name,
// the descriptor record that toolkit windows carry in their properties, rectangles, placement and visibility.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/events.h"
#include "platform/windows.h"

// A window is the platform's window reference; 0 is no window.
using HWND = plat::Window*;

// QuickDraw-style rectangle and point, 16-bit signed.
struct Rect {
    int16_t top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const Rect&) const = default;
};
struct Point {
    int16_t v = 0, h = 0;
};
// Floating rectangle of the newer calls.
struct CGRect {
    double x = 0, y = 0, width = 0, height = 0;
};
// 48-bit colour.
struct RGBColor {
    uint16_t red = 0, green = 0, blue = 0;
};

// The creator of every window and control property of the layer, and the tags in use.
constexpr uint32_t kXWKR = plat::FourCC("XWKR");
constexpr uint32_t kPropDescriptor = plat::FourCC("PDBI");   // DbInfoBar*
constexpr uint32_t kPropToolBar = plat::FourCC("PTBI");      // TBInfo*
constexpr uint32_t kPropToolTip = plat::FourCC("PTTI");      // tooltip record*
constexpr uint32_t kPropToolTipShown = plat::FourCC("TREF"); // {timer, request}*
constexpr uint32_t kPropCapture = plat::FourCC("CAPT");      // capture handler reference
constexpr uint32_t kPropOverlay = plat::FourCC("Ovrl");      // overlay record*
constexpr uint32_t kPropDesk = plat::FourCC("DESK");         // desk record*
constexpr uint32_t kPropEditField = plat::FourCC("FTDE");    // edit-field handler reference
constexpr uint32_t kPropCollapsed = plat::FourCC("ISTA");    // int32, 1 while collapsed
constexpr uint32_t kPropWindowAttributes = plat::FourCC("WATR");  // attributes chosen at creation (uint32)

// A window's event procedure: the handler signature of the platform. A procedure called directly by
// SendMessage or RedrawWindow receives a marker in place of the call reference (see messages.h).
using WNDEVENTPROC = plat::OSStatus (*)(plat::HandlerCall* next, plat::Event& event, void* userData);
// Drag procedures of dialog bars and the drawing window.
using DRAGRECEIVEPROC = int16_t (*)(HWND window, void* refCon, void* drag);
using DRAGTRACKPROC = int16_t (*)(int16_t message, HWND window, void* refCon, void* drag);

// One item of a dialog bar.
struct DbItem {
    int32_t iItemID = 0;
    int32_t iItemKind = 0;  // 0x80000000: a pop-up combo
    int32_t x = 0, y = 0, width = 0, height = 0;
    char szClass[100] = {};
};

// The descriptor of every toolkit window that is not a toolbar. In memory a plain record; its stored form is
// written by the environment files' converter.
struct DbInfoBar {
    uint8_t bVisible = 0;
    int32_t iID = 0;
    uint32_t uFlags = 0;
    char szTitle[100] = {};
    int32_t iNbItem = 0;
    DbItem* pItem = nullptr;
    Rect rcFolded;
    Rect rcBounds;  // top 0x7FFF: not yet placed
    WNDEVENTPROC pfnEvent = nullptr;
    DRAGRECEIVEPROC pfnReceive = nullptr;
    DRAGTRACKPROC pfnTrack = nullptr;
    plat::HandlerRef hEventHandler = nullptr;
    WNDEVENTPROC pfnEventInstalled = nullptr;
    DRAGTRACKPROC pfnTrackInstalled = nullptr;
    DRAGRECEIVEPROC pfnReceiveInstalled = nullptr;
    uintptr_t lCapture = 0;   // capture handler installed while another window holds the capture; -1 the capturer
    uintptr_t lUserData = 0;  // passed to pfnEvent by SendMessage
    void* pExtra = nullptr;   // owner's block; its first word is a release procedure
    int32_t iVariant = 0;
    int32_t iReserved = 0;
};

// Window attributes chosen by CreateWindow (kept in kPropWindowAttributes).
constexpr uint32_t kWinAttrCloseBox = 0x1, kWinAttrCollapseBox = 0x8, kWinAttrResizable = 0x10,
                   kWinAttrSideTitleBar = 0x20, kWinAttrNoActivate = 0x40, kWinAttrNoShadow = 0x80,
                   kWinAttrLiveResize = 0x100, kWinAttrStandardHandler = 0x2000000;

// Class names of CreateWindow.
extern const char* const kClassDialogBar;   // "XDialogBar#@@@02#"
extern const char* const kClassStatusBar;   // "XStatusBar#@@@08#"
extern const char* const kClassDocking;     // "XDocking#@@@03#"
extern const char* const kClassToolBar09;   // "XToolBar#@@@09#"
extern const char* const kClassToolBar10;   // "XToolBar#@@@10#"
extern const char* const kClassDraw;        // "VornikDrawClass"

// The system class and attributes CreateWindow gives a class name, style and descriptor (a DbInfoBar for the
// descriptor classes, a toolbar record for the toolbar classes; may be null).
struct WindowKind {
    plat::WindowClass cls = plat::WindowClass::Document;
    uint32_t attributes = kWinAttrStandardHandler;
    bool descriptorProperty = false;  // PDBI
    bool toolBar = false;             // PTBI through the toolbar's creation procedure
};
WindowKind CreateWindow_Kind(const char* className, uint32_t style, int width, int height, const void* descriptor);

// The toolbar module's creation procedure, called by CreateWindow for the toolbar classes with the toolbar record.
using TOOLBARCREATEPROC = void (*)(HWND window, void* toolBarRecord);
extern TOOLBARCREATEPROC pfnToolBarOnCreate;
// The toolbar module's reader of a toolbar record's floating rectangle and flags, used to choose the attributes.
using TOOLBARPLACEMENTPROC = void (*)(const void* toolBarRecord, Rect* floating, uint32_t* flags);
extern TOOLBARPLACEMENTPROC pfnToolBarPlacement;

// Creates a window; the rectangle is its content in global coordinates. parent, id and instance are not used.
// Answers 0 when the platform refuses the window.
HWND CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width, int height,
                  HWND parent, int id, void* instance, void* descriptor);
// Disposes of a window and of the descriptor copy that CreateWindow attached to it.
void DestroyWindow(HWND window);
HWND GetParent(HWND window);
uint32_t GetWindowAttributes(HWND window);

// The windows of this layer (made by CreateWindow or given a descriptor), in creation order, still alive.
std::vector<HWND> LayerWindows();

// The window's descriptor (property PDBI), or null.
DbInfoBar* GetWindowDescriptor(HWND window);
bool SetWindowDescriptor(HWND window, DbInfoBar* descriptor);
// A heap copy of a descriptor and its items; XDialog-style release with DbInfoBar_Free.
DbInfoBar* DbInfoBar_Copy(const DbInfoBar* source);
void DbInfoBar_Free(DbInfoBar* descriptor);

// Rectangles and coordinates.
int GetWindowRect(HWND window, Rect* r);
int GetClientRectGlobal(HWND window, Rect* r);
int GetClientRect(HWND window, Rect* r);
int ClientToScreen(HWND window, Point* p);
int _ClientToScreen(HWND window, Point* p);
int ScreenToClient(HWND window, Point* p);
int _ClientToScreenForRect(HWND window, Rect* r);
int _ScreenToClientForRect(HWND window, Rect* r);
int ClientToStructure(plat::WindowClass cls, int sideTitle, const Rect* content, Rect* out);
int StructureToClient(plat::WindowClass cls, int sideTitle, const Rect* frame, Rect* out);
int _ClientToStructure(HWND window, const Rect* in, Rect* out);

void _SetRect(Rect* r, int left, int top, int right, int bottom);
bool _PtInRect(const Rect* r, Point p);  // left and top inclusive, right and bottom exclusive
inline bool PtInRect(Point p, const Rect* r) { return _PtInRect(r, p); }
void UTIL_CenterRectInRect(const Rect* a, Rect* b);
void UTIL_CenterCGRectInCGRect(const CGRect* a, CGRect* b);
void UTIL_FitCGRectInCGRect(const CGRect* a, CGRect* b);

// Placement and visibility.
void SetWindowPos(HWND window, int flag, int x, int y, int width, int height);
bool _ShowWindow(HWND window, int command);
void ShowWindowWithFade(HWND window);
void HideWindowWithFade(HWND window);
void ToggleWindowWithtTransitionFromRect(HWND window, const Rect* from, int show);
// Whole-window transitions: prepared on the window, its content changed, then run for a time. Kinds: a fade (the
// window fades away), a flip (option 1 or 2 its direction), none.
constexpr int kFadeTransition = 1, kNoTransition = 7, kFlipTransition = 9;
void MakeTransition(HWND window, int option, int type);
int ApplyTransition(HWND window, double seconds);
void UTIL_CenterWindowOnParent(HWND window, HWND other);

// Screens and process.
void UTIL_GetUsableScreenRect(Rect* r);
float UTIL_GetUsableScreenBottom(const Rect* r);
struct WinSize {
    int width = 0, height = 0;
};
void UTIL_GetDeskTopSize(WinSize* size);
bool UTIL_AmIFronProcess();

// The main window, set when the shell installs it; owner of alerts and target of the toolkit's notifications.
extern HWND hwndMain;
