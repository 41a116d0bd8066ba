// Toolbars: the toolbar and button records and their stored forms, creation and destruction of toolbar windows,
// buttons added and removed, the button layouts and the size list of floating toolbars, visibility and states,
// painting, presses, releases and auto-repeat posting the buttons' commands, and buttons moved between toolbars.
// The dock windows and the docking layout are in dock.h.
#pragma once

namespace plat {
struct Menu;
}

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/graphics.h"
#include "windowing/window.h"

// Toolbar flags.
constexpr uint32_t kTBCanTop = 0x1, kTBCanBottom = 0x2, kTBCanLeft = 0x4, kTBCanRight = 0x8;
constexpr uint32_t kTBTop = 0x10, kTBBottom = 0x20, kTBLeft = 0x40, kTBRight = 0x80, kTBSides = 0xF0;
constexpr uint32_t kTBFloating = 0x100, kTBMadeFloating = 0x200, kTBDraggedOut = 0x400, kTBPopup = 0x800;
constexpr uint32_t kTBLocked = 0x4000, kTBMadeLocked = 0x8000;
// Button flags and states.
constexpr uint32_t kBtnSeparator = 0x1, kBtnPush = 0x2, kBtnToggle = 0x4, kBtnCombo = 0x8, kBtnPopup = 0x10,
                   kBtnSwatch = 0x20, kBtnRepeat = 0x40, kBtnDrawable = 0x16;
constexpr uint32_t kBtnPressed = 1, kBtnSelected = 2, kBtnActed = 4, kBtnDisabled = 8;

#pragma pack(push, 4)
// One button: 60 bytes, the form of the bundle's button stock (native order in memory, big-endian in files).
struct TBButton {
    int32_t iReserved = 0;
    uint32_t uFlags = 0;
    int32_t iIcon = 0;       // 1-based in the icon stock; -1 separator
    int32_t iIdm = 0;        // plain click
    int32_t iIdmShift = 0;
    int32_t iIdmOption = 0;  // non-zero: a dot in the bottom-right corner
    int32_t iIdmCommand = 0;
    int32_t iIdmControl = 0; // also any button but the left one
    int32_t iReserved2 = 0;
    int32_t iComboWidth = 0;
    Rect rc;                 // client coordinates, right and bottom inclusive
    uint32_t uState = 0;
    int32_t iPopup = 0;      // combo: its menu; popup button: the palette's toolbar id
    uint32_t uControl = 0;   // run-time slot of a combo's control: the item it shows (1-based, 0 none yet);
                             // meaningless in files
};
#pragma pack(pop)
static_assert(sizeof(TBButton) == 60);

// One entry of the size list of a floating toolbar.
struct TBSize {
    int32_t width = 0, height = 0;
    uint32_t lineBreaks = 0;
};

// The toolbar record. In memory a plain record; its stored form is 192 bytes (TBInfo_ToStored).
struct TBInfo {
    uint8_t bVisible = 0;
    int32_t iID = 0;
    uint32_t uFlags = 0;
    char szTitle[100] = {};
    int32_t iNbButton = 0;
    TBButton* pButton = nullptr;
    uint8_t bIconMode = 1;    // 1: icons drawn through their masks
    Rect rcDocked{-1, -1, -1, -1};
    Rect rcFloating{-1, -1, -1, -1};
    uint32_t uLineBreaks = 0;
    TBSize* pSizes = nullptr;
    int32_t iNbSize = 0;
    int32_t iRecreate = 0;
    int32_t iDockLine = -1;
    int32_t iPlaced = -1;
    int32_t iButtonWidth = 24, iButtonHeight = 24;
    plat::HandlerRef hEventHandler = nullptr;
    int32_t iCapture = 0;
};
constexpr size_t kTBInfoStoredSize = 192;

// The stored form (big-endian where stored, run-time slots zero) and back; FromStored leaves the buttons and the
// size list to the caller (pointers null).
void TBInfo_ToStored(const TBInfo& info, uint8_t out[kTBInfoStoredSize]);
TBInfo TBInfo_FromStored(const uint8_t in[kTBInfoStoredSize]);
void TBButton_ToStored(const TBButton* buttons, int n, uint8_t* out);
void TBButton_FromStored(const uint8_t* in, int n, TBButton* out);

// The toolbar windows in creation order, and each one's record (property PTBI).
extern std::vector<HWND> g_toolBars;
TBInfo* XToolBar_Record(HWND window);
// A toolbar's title as the user reads it (UTF-8): as written, or an older arrangement's Mac Roman; and a title the
// user wrote stored into the record, cut between two letters within the title's 96 bytes.
std::string XToolBar_TitleUtf8(const TBInfo* t);
void XToolBar_SetTitleUtf8(TBInfo* t, const std::string& utf8);
// A shown toolbar as a report sees it: its title, where it stands ("top", "bottom", "left", "right" or
// "floating"), its content bounds on the screen, and each button's command and centre on the screen (separators
// and empty places included, with their own command numbers).
struct TBShownButton {
    int32_t command = 0;
    int x = 0, y = 0;
};
struct TBShown {
    HWND window = nullptr;
    std::string title;
    const char* side = "top";
    plat::Rect bounds{};
    std::vector<TBShownButton> buttons;
};
// The shown toolbars in creation order (nothing changes).
std::vector<TBShown> XToolBar_Shown();
// The dock flags (1 top, 2 bottom, 4 left, 8 right) and the dock windows, top, bottom, left, right (dock.cpp).
extern uint32_t g_dockFlags;
extern HWND g_dockWindows[4];
extern int g_dockCounts[4];
extern bool bFloatingBarsVisible;
extern bool bDockingAllowed;
extern bool bDecorationOn;
extern int BTN_X_INC, BTN_Y_INC;

void XToolBar_Install();  // the creation procedures of CreateWindow and the repeat timers' actions
HWND XToolBar_Create(HWND parent, const TBInfo& templ);
void XToolBar_OnCreate(HWND window, void* templ);
int XToolBar_Delete(HWND window);
int XToolBar_DeleteAll();
int XToolBar_GetInfo(TBInfo* buffer, int mode);
int XToolBar_GetNewId();
int XToolBar_AddButton(HWND window, const TBButton& button, int index);
void XToolBar_DelButton(HWND window, int index);
int XToolBar_CalcRects(TBInfo* info, bool oneLineOnly);
void XToolBar_CalcSize(const TBInfo* info, int* width, int* height);
void XToolBar_SetItemsRect(HWND window, TBInfo* info);
// The layout of the record alone (no window: no combo control to move).
void XToolBar_LayOut(TBInfo* info);
int XToolBar_SetVisible(HWND window, bool show);
void XToolBar_Close(HWND window);
void XToolBar_ItemSetState(int32_t id, uint32_t state);
void XToolBar_AllRedraw();

// Painting.
int XToolBar_OnPaint(HWND window);
// One button of a record as a toolbar draws it (client coordinates of the context).
void XToolBar_DrawButton(plat::Context* c, const TBInfo* t, const TBButton& b);
// The icon stock: 22 x 22 icons in cells of 23 x 23, 30 a row, the alpha channel their mask; rendered at build
// time from the sources resources/icons/*.txt into the bundle's icons/icons.png.
plat::PixelMap* XToolBar_IconStock();
// Starts reading the icon stock on a thread of its own, for the first toolbar that draws (the start-up calls it before
// its windows are made; every end of the program waits for the thread).
void XToolBar_PrepareIconStock();

// Mouse and timers (client coordinates).
int XToolBar_ButtonAt(const TBInfo* info, int x, int y);
// The tooltip (when tooltips are on) and the status-bar help of the button resting under the mouse.
void XToolBar_ShowButtonHelp(HWND window, int index, uint32_t modifiers);
bool XToolBar_OnLButtonDown(HWND window, int x, int y, uint32_t modifiers, bool leftButton);
void XToolBar_OnLButtonUp(HWND window, int x, int y, uint32_t modifiers);
void XToolBar_OnMouseMove(HWND window, int x, int y, uint32_t modifiers);
void XToolBar_OnTimer(int id, HWND window);
plat::OSStatus ToolBarEventHandler(plat::HandlerCall* next, plat::Event& event, void* window);

// The command a button fires with these modifiers and mouse button, and the modifier value posted with it
// (1 Shift, 2 Option or a button other than the left one, 4 Command or Control, 8 none).
int32_t XCustomize_GetIdm(const TBButton& button, bool leftButton, uint32_t modifiers, uint32_t* modifierValue);
// Posts the button's command as a toolbar does; false (and a beep) when the chosen command is 0.
bool XToolBar_Fire(const TBButton& button, bool leftButton, uint32_t modifiers);

// A floating toolbar resized to a proposed content size takes the layout of its size list whose corner is nearest
// (the first on ties); answers the entry's index. A move only keeps the floating rectangle up to date.
int XToolBar_SnapToSize(HWND window, int width, int height);

// Whole-toolbar drags: a pressed button pulled more than 50 pixels away starts one; the release docks the toolbar
// in the dock zone under the mouse or floats it there. GetDragRect answers the target (0 top, 1 bottom, 2 left,
// 3 right, 4 float) for the screen point and sets the drop rectangle (screen, inclusive).
extern bool bDrag;
extern Rect rcDrag;
int XToolBar_GetDragRect(HWND window, int x, int y, Rect* rect);
int XToolBar_BeginDrag(HWND window);
// Ends the drag at the screen point; answers the toolbar's window afterwards.
HWND XToolBar_EndDrag(HWND window, int x, int y);

// Popup palettes: a popup button opens a copy of the toolbar named by its popup field over itself, extending away
// from its dock's edge; palettes stack, and close when the mouse goes to another button or a release fires.
extern std::vector<HWND> pTabPopup;
int XToolBar_BeginPopup(HWND window, int index, HWND* palette);
// Closes every palette (all), or those on top of the stack that do not hold the screen point.
void XToolBar_RepliePopup(bool all, const Point* point);

// The toolbars' context menu at the global point: every toolbar by its title, checked when shown; choosing one
// shows or hides it. Nothing while a modal dialog is up. Answers the chosen toolbar's index, or -1.
int XToolBar_MenuPopup(int x, int y);

// The menu a combo button pops up, filled by its owner when the button is clicked: the filler appends the items and
// answers the item to show under the pointer (-1: none). A chosen item with a command of its own posts it; with
// `notify`, the owner also hears of the choice (XCN_COMBOSELECT with the item's 1-based position in the value and
// its 0-based one in the extra field).
// A combo kept on the layer window's desk shows `deskFill`'s form of the menu when its owner gives one.
// The owner names its menu by `menuId`, the id its combo buttons keep (XControl_FindComboButton finds them by it).
using ComboMenuFill = int (*)(plat::Menu* menu);
void XToolBar_SetComboMenu(int32_t id, int32_t menuId, ComboMenuFill fill, bool notify,
                           ComboMenuFill deskFill = nullptr);
// Gives a toolbar's combo button its control: its owner's menu, and no value until its owner gives it one (the
// combo shows meanwhile the item its owner holds current).
void XToolBar_ComboCreate(HWND window, int index);
// Shows item `value` (1-based; 0 the item its owner holds current) in a combo of a toolbar, redrawn when that
// changes what it shows.
void XToolBar_ComboSetValue(HWND window, TBButton* button, int value);
// Pops the menu of a combo button up under it, opened on the item the combo shows (the desk's form for a combo on
// the desk, opened on its owner's current item); false when its command has no menu.
bool XToolBar_PopComboMenu(HWND window, const TBButton& button, bool onDesk = false);
// The text of item `item` (1-based) of the menu a combo of that command pops up, or with 0 of the item its owner
// shows now (its owner's menu made and read); empty when it has none.
std::string XToolBar_ComboValueText(int32_t id, int item = 0);
// A combo's face: a white box with the text it shows and the pop-up's arrow.
void XToolBar_DrawComboFace(plat::Context* c, const plat::RectF& face, const std::string& text);

// Customisation. The button's label and tooltip text for the command chosen by the modifiers: "??" for a
// separator or an id of 0 or above 999, "Not Implemented" for an id without a command.
const char* XCustomize_GetLibelle(const TBButton& button, bool leftButton, uint32_t modifiers);
const char* XCustomize_GetToolTip(const TBButton& button, bool leftButton, uint32_t modifiers, int32_t* id);
// Removes separators at the start, at the end and after another separator.
void XCustomize_CheckSeparators(TBInfo* info);
// A new record copying the source's buttons: new id, visible, flags 1807, rectangles unplaced, the button step.
TBInfo* XCustomize_CreeDoublon(const TBInfo& source);
// The stock buttons of a class, in stock order.
std::vector<TBButton> XCustomize_ClassButtons(int buttonClass);
// Makes a floating toolbar of every stock button of the class, titled by the class name; none for an empty class.
HWND XCustomize_MakeToolBarFromClass(int buttonClass);

// Moves (copy false) or copies the button at index of one toolbar to index of another (or the same); locked
// toolbars give and take nothing. Both toolbars are laid out again and their docks re-laid.
bool XToolBar_MoveButton(HWND from, int index, HWND to, int toIndex, bool copy);
// Lays a toolbar's buttons out again after its buttons or their size changed, sizes its window and repaints it
// (the docks are the caller's to re-lay).
void XToolBar_Refit(HWND window);
// Keeps every floating toolbar inside the main window's open client area and in front of it.
void XToolBar_AjustPosition();
// A copy of the stock button at index (a separator for an index outside the stock), run-time slots cleared.
TBButton XToolBar_StockButton(int index);
TBButton XToolBar_SeparatorButton();

// The toolbars' procedures and timers, the shared tooltip window, the layout that follows the main window's size and
// the four dock windows (made once); answers what making the docks answered.
int XToolBar_InstallInterface(HWND mainWindow);
// The default toolbars of a new environment, docked (dock windows made first).
void XToolBar_CreateDefaults(HWND mainWindow);
