// Top-level windows: classes, content and frame bounds, showing, order, titles and window properties.
//
// A window is also an event target: the platform delivers real input to it as events (see events.h) and callers
// install handlers on it. Properties are keyed by (creator, tag), both four-character codes, and hold bytes or a
// pointer-sized value for records that live in this process; nothing stored in a property is ever written out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/events.h"

namespace plat {

struct Window;

enum class WindowClass {
    Document,  // plain document window with title bar
    Floating,  // floating utility: palettes, dialog bars, tool windows (stays above documents)
    HelpTag,   // borderless tag
    Sheet,     // window-modal on its parent
    Alert,     // modal alert
    Overlay,   // transparent, click-through layer over another window's content
    Plain,     // borderless, takes clicks but never the activation (status bar, dock windows)
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// Every window of another class than Document or Overlay belongs to a window: to `parent` when given, else to the
// application's main window once there is one (SetMainWindow). It is transient for that window, so that a window
// manager keeps it above it, and it goes with it.
Window* CreateWindow(WindowClass cls, const Rect& contentBounds, const std::string& titleUtf8 = {},
                     Window* parent = nullptr);
// Makes a window of an interface file, not shown yet, a sheet of `parent`: window-modal on it (the parent and the
// windows it belongs to take no input while the sheet is shown) and placed as a sheet is, its top against the top of
// the parent's content, centred across it.
void MakeSheetOfWindow(Window* w, Window* parent);
// The application's main window: the floating, plain and dialog windows made before and after belong to it.
void SetMainWindow(Window* w);
void DisposeWindow(Window* w);
// The windows disposed of go at once, with the pixels that back them on the screen (else they go when the loop
// next runs). Only from outside any window's own event handling.
void DeleteDisposedWindows();
bool IsValidWindow(const Window* w);

WindowClass GetWindowClass(const Window* w);
EventTarget* GetWindowEventTarget(Window* w);

// Bounds in global (screen) coordinates. The frame includes the title bar and borders.
Rect GetWindowContentBounds(const Window* w);
Rect GetWindowFrameBounds(const Window* w);
void SetWindowContentBounds(Window* w, const Rect& r);
void MoveWindowTo(Window* w, int left, int top);
void SizeWindow(Window* w, int width, int height);
// The smallest and largest content sizes the window may be given (its interface file's minimum and maximum sizes).
bool GetWindowResizeLimits(const Window* w, int* minWidth, int* minHeight, int* maxWidth, int* maxHeight);
// Sets them for a resizable window (one made not resizable keeps its size): the user's resizes and SizeWindow stay
// within them, and the window is brought within them now.
void SetWindowResizeLimits(Window* w, int minWidth, int minHeight, int maxWidth, int maxHeight);

void ShowWindow(Window* w);
// Makes a top-level window's system window, if it has none yet, and the pixels the toolkit keeps for it (its backing
// store) at the window's size, and has a thread take their pages from the system while the program goes on: the
// window's first paint would otherwise fault them in one by one (megabytes for a main window) while its frame waits.
// Called before the window is first shown.
void PrepareWindowBackingStore(Window* w);
// Lets events run until the main window has painted its first frame, for at most `seconds`; false when it did not
// come. Under a window manager a window is drawn only once the manager has taken it, which takes longer than one
// pass of the queue.
bool WaitForFirstFrame(double seconds);
void HideWindow(Window* w);
bool IsWindowVisible(const Window* w);
// While it lives (at most `limitSeconds`), the display serves this program alone: the windows made and shown
// meanwhile are taken up by the window manager together once it ends. A window manager holds the display while it
// takes up a new window, and the program, which asks the display a few questions for each window it makes and
// shows, would otherwise wait on it window by window. A modal session or a read of another program's clipboard
// (which would wait on that program) ends the hold first. Nothing without an X display.
class DisplayHold {
public:
    explicit DisplayHold(double limitSeconds);
    ~DisplayHold();
    DisplayHold(const DisplayHold&) = delete;
    DisplayHold& operator=(const DisplayHold&) = delete;

private:
    bool holds_ = false;  // this one took the display (one hold at a time)
};
// Asks the window to close as a click in its close box does: its close event is delivered.
void ClickCloseBox(Window* w);

// Order, front to back, of the windows of this process that are shown. A window brought to the front keeps the
// windows that belong to it above it (also without a window manager, which would otherwise keep them there).
void BringToFront(Window* w);
// Escape typed anywhere in the window asks its handlers to close it (the close event of its close box); with no
// handler taking it the window is hidden.
void CloseOnEscape(Window* w);
// The close box of a window that the program adopted (one of an interface file that is no dialog) asks its
// handlers first, as that of the program's own windows does; with no handler taking it the window is hidden.
void CloseBoxAsksHandlers(Window* w);
// The close box of a window that the program adopted closes it as the toolkit closes it (hidden at once, the keyboard
// going where the window manager sends it); once it is hidden, its handlers are told by its close event, delivered
// later from the event loop, so that what shows the window knows it is gone (its shown state, its menu item's
// mark). A window shown again by then, or closed by no close box, is not reported.
void CloseBoxTellsHandlers(Window* w);
// Makes the window the one that receives the keyboard (raised and activated).
void ActivateWindow(Window* w);
// A window brought back to the user: out of the task bar when minimised, raised and given the keyboard.
void RestoreAndActivateWindow(Window* w);
Window* FrontWindow();  // the front visible window, any class
std::vector<Window*> WindowsInOrder();

// For tests of the running program: each modal window (our modal loops, alerts, sheets, file panels and the
// toolkit's dialogs), once shown, is told to the observer with its title and its buttons (then the entries of its pop-ups,
// then its shown labels), their texts (mnemonic marks removed), states and places on the screen (`shown` true); when its modal session
// ends (a sheet: once it is answered), it is told again with no buttons (`shown` false).
struct ModalButton {
    std::string title;
    bool enabled = true;
    Rect place;  // global
    bool popupEntry = false;  // an entry of a pop-up (its place is the pop-up's), not a button
    bool text = false;        // a text the window shows (a label), not a button
};
using ModalWindowObserver =
    std::function<void(const std::string& title, const std::vector<ModalButton>& buttons, bool shown)>;
void SetModalWindowObserver(ModalWindowObserver observer);  // empty function removes it
// A modeless dialog once shown is told to the same observer, so that the tests find its buttons too.
void ReportDialogShown(Window* w);

void SetWindowTitle(Window* w, const std::string& titleUtf8);
std::string GetWindowTitle(const Window* w);
void SetWindowModified(Window* w, bool modified);

void SetWindowAlpha(Window* w, double alpha);  // 0.1 .. 1.0; kept even when no compositor shows it
double GetWindowAlpha(const Window* w);

// A reference constant per window, pointer-sized.
void SetWindowRefCon(Window* w, uint64_t refCon);
uint64_t GetWindowRefCon(const Window* w);

// Properties. Sizes are exact: a read into a buffer of another size fails.
bool SetWindowProperty(Window* w, uint32_t creator, uint32_t tag, const void* data, size_t size);
bool GetWindowProperty(const Window* w, uint32_t creator, uint32_t tag, void* out, size_t size);
bool GetWindowPropertySize(const Window* w, uint32_t creator, uint32_t tag, size_t* size);
bool RemoveWindowProperty(Window* w, uint32_t creator, uint32_t tag);
bool SetWindowPropertyValue(Window* w, uint32_t creator, uint32_t tag, uint64_t value);
bool GetWindowPropertyValue(const Window* w, uint32_t creator, uint32_t tag, uint64_t* value);

// Repaint requests: the window's draw-content event (class 'wind', kind 2) is sent when it paints.
void InvalidateWindow(Window* w);
void InvalidateWindowRect(Window* w, const Rect& r);

// Content area as a child area of a document window: a window inside another (the main window's drawing area).
Window* CreateChildWindow(Window* parent, const Rect& boundsInParent);

// The pointer: its global position, and moving it (answers false where the display server refuses).
PointF GetGlobalMouse();
bool MovePointerTo(double x, double y);
bool CanMovePointer();
uint32_t CurrentModifiers();  // kMod... bits held now
bool MouseButtonDown();
// Whether the point (global coordinates) lies on the window itself, not on another window of the program shown over
// it (a palette, a dialog) nor outside it.
bool WindowShownAt(const Window* w, PointF global);
// Whether the key of that native key code ('kcod' of key events) is held down now, as far as the program's windows
// saw it pressed and not released.
bool IsKeyDown(uint32_t nativeKey);

// Cursors: theme cursors and cursors from the bundle's images (PNG with a hot spot).
enum class ThemeCursor { Arrow, IBeam, Cross, ClosedHand, OpenHand, PointingHand, NotAllowed, Busy, Wait,
                         ResizeLeftRight, ResizeUpDown, DisappearingItem, Copy };
struct Cursor;
Cursor* CursorFromImage(const std::string& bundleRelativePath, int hotX, int hotY);  // null when missing
void SetThemeCursor(ThemeCursor c);
void SetCursor(Cursor* c);
// The cursor last set: a theme cursor's name in lower case ("arrow", "cross", ...) or an image's path in the
// bundle ("cursors/164.png").
std::string CurrentCursorName();

// Pixels per inch of the main screen, horizontally and vertically (physical when the screen tells, else 72).
void MainScreenDpi(double* horizontal, double* vertical);
double MainScreenScale();  // backing pixels per point

// The window's content as it was last painted: RGBA, 8 bits each, top row first.
std::vector<uint8_t> GrabWindowRGBA(Window* w, int* width, int* height);

// The main screen as it is shown now (every program's windows): RGBA, 8 bits each, top row first.
std::vector<uint8_t> GrabScreenRGBA(int* width, int* height);
// The part of the main screen in a rectangle of global coordinates, as it is shown now.
std::vector<uint8_t> GrabScreenRectRGBA(const Rect& global, int* width, int* height);

// Available screen area of the main screen (global coordinates).
Rect MainScreenAvailableBounds();

// Event classes and kinds the platform sends to windows.
constexpr uint32_t kEventClassWindow = FourCC("wind");
constexpr uint32_t kEventWindowDrawContent = 2;
constexpr uint32_t kEventWindowActivated = 5;
constexpr uint32_t kEventWindowDeactivated = 6;
// Sent before kEventWindowBoundsChanged when the user moved a window: 'boun' holds the proposed content bounds
// (RectF left, top, right, bottom), 'batr' the change attributes (kBoundsUserDrag); a handler that answers noErr
// may rewrite 'boun', and the window is moved there.
constexpr uint32_t kEventWindowBoundsChanging = 26;
constexpr uint32_t kParamBoundsAttributes = FourCC("batr");
constexpr uint32_t kBoundsUserDrag = 0x1;
constexpr uint32_t kBoundsUserResize = 0x2;
// 'boun' holds the new content bounds. 'batr' has kBoundsUserResize when the window system changed the size (the
// user resized the window through its frame), and so do the size changes that the handlers make meanwhile to
// the windows inside it; a size change the program made has no 'batr'.
constexpr uint32_t kEventWindowBoundsChanged = 27;
// Sent once the user has let go of a window dragged by its title bar (it stopped moving for a moment).
constexpr uint32_t kEventWindowDragCompleted = 31;
constexpr uint32_t kEventWindowClose = 72;
// Folding to the title bar. On the desktop the window manager folds a window to its title bar from its own title
// bar or window menu, as its user set it up; the window is then sent kEventWindowCollapsed, and
// kEventWindowExpanded once it is unfolded (also when a window folded is hidden), and its handlers lay it out for
// that form. FoldWindow asks the window manager to fold or unfold a shown top-level window (the same events
// follow); false when no window manager that folds windows runs.
constexpr uint32_t kEventWindowCollapsed = 67;
constexpr uint32_t kEventWindowExpanded = 70;
bool CanFoldWindows();
bool FoldWindow(Window* w, bool folded);
bool IsWindowFolded(const Window* w);  // as the window manager last told
// The application became the active one (kind 1) or another application did (kind 2); sent to the application
// target.
constexpr uint32_t kEventClassApplication = FourCC("appl");
constexpr uint32_t kEventAppActivated = 1;
constexpr uint32_t kEventAppDeactivated = 2;
constexpr uint32_t kEventClassMouse = FourCC("mous");
constexpr uint32_t kEventMouseDown = 1;
constexpr uint32_t kEventMouseUp = 2;
constexpr uint32_t kEventMouseMoved = 5;
constexpr uint32_t kEventMouseDragged = 6;
constexpr uint32_t kEventMouseEntered = 8;
constexpr uint32_t kEventMouseExited = 9;
constexpr uint32_t kEventMouseWheelMoved = 10;
constexpr uint32_t kEventClassKeyboard = FourCC("keyb");
constexpr uint32_t kEventRawKeyDown = 1;
constexpr uint32_t kEventRawKeyRepeat = 2;
constexpr uint32_t kEventRawKeyUp = 3;
constexpr uint32_t kEventRawKeyModifiersChanged = 4;
// Parameters: 'mloc' global point (PointF), 'wloc' point in the window (PointF), 'mbtn' button (uint32_t),
// 'ccnt' click count (uint32_t), 'kmod' modifiers (uint32_t), 'kchr' character (uint32_t), 'kcod' key code,
// 'mwdl' wheel delta (int32_t), 'mwax' wheel axis (uint32_t), 'boun' new bounds (RectF).
constexpr uint32_t kParamMouseLocation = FourCC("mloc");
constexpr uint32_t kParamWindowMouseLocation = FourCC("wloc");
constexpr uint32_t kParamMouseButton = FourCC("mbtn");
constexpr uint32_t kParamClickCount = FourCC("ccnt");
constexpr uint32_t kParamKeyModifiers = FourCC("kmod");
constexpr uint32_t kParamKeyChar = FourCC("kchr");
constexpr uint32_t kParamKeyCode = FourCC("kcod");
// The key's character without modifiers (uint32_t): letters upper-case; 1 home, 3 enter, 4 end, 5 help,
// 8 backspace, 9 tab, 11 page up, 12 page down, 13 return, 27 escape, 28 to 31 left, right, up, down, 127 delete,
// 16 every function key; 0 for a key without one.
constexpr uint32_t kParamKeyCap = FourCC("kcap");
constexpr uint32_t kParamWheelDelta = FourCC("mwdl");
constexpr uint32_t kParamWheelAxis = FourCC("mwax");
constexpr uint32_t kParamBounds = FourCC("boun");
// Modifier bits, as the old platform numbered them.
constexpr uint32_t kModCmd = 0x0100, kModShift = 0x0200, kModAlphaLock = 0x0400, kModOption = 0x0800,
                   kModControl = 0x1000;

}  // namespace plat
