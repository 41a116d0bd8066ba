// The four dock windows framing the main window's client area, their stored records, and the docking layout pass
// that numbers and packs the lines of docked toolbars, sizes the docks, places the toolbars and gives the drawing
// window what is left. Docking and floating a toolbar.
#pragma once

#include <cstdint>

#include "windowing/window.h"

struct TBInfo;

// The stored dock record: 10 bytes.
constexpr size_t kDockRecordSize = 10;
struct DockRecord {
    uint8_t bHasToolBars = 0;
    Rect rcFrame;  // screen coordinates
};
void DockRecord_ToStored(const DockRecord& d, uint8_t out[kDockRecordSize]);
DockRecord DockRecord_FromStored(const uint8_t in[kDockRecordSize]);

int XDock_CreateDockWindow(HWND mainWindow);
void XDock_DestroyDockWindows();
int XDock_GetInfo(DockRecord* four);
plat::OSStatus DockWindowEventHandler(plat::HandlerCall* next, plat::Event& event, void* window);

// The layout pass, and its steps (side bit 0x10 top, 0x20 bottom, 0x40 left, 0x80 right).
void XResize_Resize();
int XResize_DelEmptyLine(uint32_t side);
int XResize_ReorganiseDock(int line, uint32_t side);
void XResize_ResizeDock(uint32_t side);
void XResize_PlaceWindows(uint32_t side);
// The line and position of a toolbar dropped on a dock: drop is the toolbar's frame in screen coordinates.
void XResize_FindPos(TBInfo* t, const Rect& drop, uint32_t side);
// The free part of the main window's client area (screen coordinates), inside the docks.
Rect XResize_FreeClientRect();

// Docks a toolbar at a side, its frame dropped at the screen rectangle; floats one at a screen rectangle (its
// content's top-left corner). A change between docked and floating remakes the window from its record (the new
// window is the last of the toolbar list): the answer is the toolbar's window afterwards, or none.
HWND XToolBar_Dock(HWND window, uint32_t side, const Rect& drop);
HWND XToolBar_Float(HWND window, const Rect& content);
