// The interface toolkit's control block and start-up. The toolkit (dock windows, toolbars, dialog bars, the status
// bar, environment files) keeps its shared state in one block, CTRL, reached through pCtrl; INTF_InitInterface
// builds the whole interface once at start-up from the user's environment file. The XControl_ services here are
// shared by toolbars, dialog bars, desks and the accelerator code: the available client area, the key glyphs and
// texts of accelerators, the accelerator defaults, the check of toolbar buttons against the known commands, the
// search of combo buttons and the decoration switch.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/accel.h"
#include "windowing/messages.h"
#include "windowing/window.h"

struct FUNC;
struct FUNCCLASS;
struct BUTTONCLASS;
struct TBButton;

struct CTRL {
    HWND hwndMain = nullptr;
    uint32_t uDockFlags = 0;  // 1 top, 2 bottom, 4 left, 8 right: always 15
    WNDEVENTPROC pfnToolBar = nullptr, pfnDock = nullptr, pfnStatus = nullptr;
    HWND hwndDockTop = nullptr, hwndDockBottom = nullptr, hwndDockLeft = nullptr, hwndDockRight = nullptr;
    int32_t iNbDockTop = 0, iNbDockBottom = 0, iNbDockLeft = 0, iNbDockRight = 0;
    std::vector<HWND>* phwndToolBar = nullptr;  // every toolbar window (the toolbar module's list)
    std::vector<HWND> phwndDialogBar;           // every dialog bar and registered floating window
    HWND hwndStatusBar = nullptr;
    int32_t iNbFuncClass = 0;
    FUNCCLASS* pFuncClass = nullptr;
    int32_t iNbFunc = 0;
    FUNC* pFunc = nullptr;
    FUNC** ppFuncById = nullptr;
    int32_t iNbButtonClass = 0;
    BUTTONCLASS* pButtonClass = nullptr;
    int32_t iNbButton = 0;
    uint8_t* pButton = nullptr;
    void* hBmpStock = nullptr;
    uint8_t bIconStock = 1;
    uint8_t bToolTip = 1;
    uint8_t bDecoration = 1;
    ACCELERATOR** ppAccel = nullptr;
    RGBColor rgbHighlight{0xFFFF, 0xFFFF, 0xFFFF};
};
extern CTRL* pCtrl;

// Builds the interface (called once by the start-up, after the command and button tables are loaded); false after
// an internal error report, and the start-up then stops.
bool INTF_InitInterface(HWND mainWindow);
int INTF_Register(HWND mainWindow, uint32_t dockFlags);
int INTF_SetAcceleratorsInAllMenus();
// The command handlers of the toolkit (status bar, decoration, dialog bars, environments).
void INTF_InstallCommands();

int XControl_SetStock(int32_t nbFuncClass, FUNCCLASS* funcClass, int32_t nbFunc, FUNC* func, FUNC** funcById,
                      int32_t nbButtonClass, BUTTONCLASS* buttonClass, int32_t nbButton, uint8_t* button,
                      void* bmpStock, uint8_t iconStock, uint8_t toolTip, uint8_t decoration, ACCELERATOR** accel);
// Shrinks a rectangle in the main window's global coordinates to the available client area: the occupied docks
// and the shown status bar are taken off. Nothing before the control block exists.
void XControl_GetTrueClientRect(Rect* rect);
// The menu glyph of a key: false for a character without one (out untouched); a function key whose virtual key
// code is not listed answers true with out untouched.
bool XControl_KeyToGlyph(int32_t character, int32_t virtualKey, int32_t* glyph);
// Appends the key name (mode 1) or glyph characters (any other mode) of one key to dest (size bytes).
void XControl_AcceleratorCapToChar(int32_t character, int32_t virtualKey, char* dest, size_t size, int mode);
void XControl_AcceleratorKeyToString(const ACCELERATOR& accel, char* dest, size_t size, int mode);
bool XControl_IsTooltipOn();
bool XControl_IsDecorationOn();
// Buttons whose commands exceed the highest command id are disabled (and their modifier commands cleared); a
// toolbar left with only such buttons is deleted.
int XControl_ButtonCheck(int32_t highestId);
// The pop-up menus of the combo buttons, by the id a combo keeps (TBButton::iPopup): the working planes, the
// projections, the drawing scales, the render types, the layers, the points of view, the dimension styles, the
// dimension scales and the layouts; the environment files.
constexpr int32_t kComboMenuPlanes = 8, kComboMenuProjections = 9, kComboMenuScales = 10, kComboMenuRenderTypes = 11,
                  kComboMenuLayers = 12, kComboMenuEnvironments = 13, kComboMenuPovs = 14, kComboMenuDimStyles = 16,
                  kComboMenuDimScales = 17, kComboMenuLayouts = 19;
// Resumable search of the next toolbar combo bound to menu id `menuId`: from (*toolbar, *button); on success the
// toolbar window and the button record, and the indices moved past it.
bool XControl_FindComboButton(int32_t menuId, HWND* window, TBButton** button, int* toolbar, int* buttonIndex);
// Shows the current value in a combo bound to that menu id (notification 113 for its command); other ids: nothing.
void XControl_SetComboActualValue(int32_t menuId);
// Every toolbar combo bound to that menu shows item `value` (1-based; 0 the item its owner holds current): what an
// owner does for each combo its search finds.
void XControl_ShowComboValue(int32_t menuId, int value);
// Rubber-band outline of a rectangle in a window (XOR: twice erases).
void XControl_DrawDragRect(const Rect* rect, HWND window, bool thick);
// Shows (on 1) or hides the occupied dock windows, top, bottom, left, right; the toolbars docked in them follow.
void Environement_DecorationShow(int on);
