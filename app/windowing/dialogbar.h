// Dialog bars: the floating palettes of the interface. Each bar is described by a DbInfoBar descriptor with its
// DbItem records (stored whole in environment files); at load time a descriptor becomes a window, made by the
// toolkit's own class or by the bar's owner from an interface file, and carries its own copy of the descriptor.
// The bars and the floating windows that register themselves are listed in the control block, in registration
// order. This module makes, shows, hides, keeps in place and deletes them, offers the scans that other code calls,
// snaps a dragged bar magnetically to the others or to the screen edges, and keeps the table of bar creators: the
// owner of each bar registers the function that makes its bar from a stored descriptor, by bar id.
#pragma once

#include <cstddef>
#include <cstdint>

#include "windowing/window.h"

// Stored sizes.
constexpr size_t kDbInfoBarStoredSize = 184, kDbItemStoredSize = 124;
// Descriptor flags.
constexpr uint32_t kDbFolded = 0x20, kDbKeepInside = 0x100, kDbKeepInside2 = 0x200, kDbBuiltIn = 0x20000,
                   kDbFromInterfaceFile = 0x40000;
constexpr int16_t kUnplaced = 0x7FFF;
// Item kind of a pop-up combo.
constexpr int32_t kDbItemCombo = int32_t(0x80000000u);

// The stored forms (big-endian; pointer and procedure slots and the run-time words written 0) and back: FromStored
// gives a descriptor with every run-time field cleared and no items (iNbItem as stored, pItem null).
void DbInfoBar_ToStored(const DbInfoBar& d, uint8_t out[kDbInfoBarStoredSize]);
DbInfoBar DbInfoBar_FromStored(const uint8_t in[kDbInfoBarStoredSize]);
void DbItem_ToStored(const DbItem& item, uint8_t out[kDbItemStoredSize]);
DbItem DbItem_FromStored(const uint8_t in[kDbItemStoredSize]);

// The creator of a bar from its stored descriptor (title, procedures and the owner's creation call are the
// creator's): answers the bar's window, or null when it could not be made. Registering again replaces.
using DIALOGBARCREATOR = HWND (*)(const DbInfoBar& stored);
void XDialog_RegisterCreator(int32_t id, DIALOGBARCREATOR creator);
DIALOGBARCREATOR XDialog_CreatorOf(int32_t id);
// Makes a bar from a stored descriptor by its id; null for an id without creator.
HWND XDialog_CreateById(const DbInfoBar& stored);

// Makes the window of a descriptor: by the toolkit class, or, for a descriptor with 0x40000, adopts the window
// the owner made from its interface file (`made`). Installs the event procedure for the bar's events, the drag
// procedures, shows a class bar whose bVisible is 1 and registers the window. Null when no window.
HWND XDialog_Create(HWND parent, const DbInfoBar* descriptor, HWND made = nullptr);
void XDialog_RegisterInpCtrl(HWND window);
bool XDialog_UnRegisterInpCtrl(HWND window);
bool XDialog_Delete(HWND window, bool release);
void XDialog_PBDIDelete(DbInfoBar* descriptor);
bool XDialog_DeleteAll();
void XDialog_HideAuxiliaryDialogs();
// With null: the number of registered windows that carry a descriptor; else copies of each (items copied too; the
// caller frees each with DbInfoBar_Free... or XDialog_FreeInfo) and 1.
int XDialog_GetInfo(DbInfoBar* buffer);
void XDialog_FreeInfo(DbInfoBar* buffer, int count);
void XDialog_SetVisible(HWND window, int visible);
uint8_t XDialog_IsVisible(HWND window);
// Moves the rectangle inside the area (bottom, then top, then right, then left), its size kept; true when it moved.
bool XDialog_FitInside(Rect& r, const Rect& area);
void XDialog_AjustPosition(HWND window);
void XDialog_AjustAllPositions();
// A shown bar (as restored from the environment) moved inside the screen and clear of the main window's menu bar
// and the toolbars docked at its top.
void XDialog_KeepClear(HWND window);
void XDialog_AllEnable(bool active);
void XDialog_AllRedraw();
void XDialog_HideAll();
void XDialog_HideFrontMost();
DbInfoBar* XDialog_FindDialogBarInfo(HWND window);
void XDialog_ChangeSize(HWND window, int left, int top, int width, int height, int mode);
// The registered windows (the control block's list).
const std::vector<HWND>& XDialog_List();
// The registered window whose descriptor has that id, or null.
HWND XDialog_FindById(int32_t id);

// The genie rectangle: when `on`, the next shown bar grows out of it (a fade here).
struct GENIERECT {
    Rect rect;
    uint8_t on = 0;
};
extern GENIERECT rGenieRect;

// The bar windows of the table (set by their creators, cleared when their bar is deleted and by XDialog_DeleteAll,
// as are the sun study's, the light sources', the object manager's and the image pool's).
extern HWND hwndStampDialogbar, hwndStamp, hwndMatchBoxDialogbar, hwndFastDialogbar, hwndLineStyleDialogbar;
// The layer dialog bar and its window (the same window).
extern HWND hwndLayerDialogbar, hwndLayer;

// ---- Snapping of a dragged bar.

// Magnetic or screen-edge placement. S is the dragged bar's frame (from the proposed content bounds), P the
// proposed content bounds, moved by each snap. Answers true when P was changed (and is to be written back).
// bars and toolbars are the candidates' frame rectangles (already filtered: visible, not the dragged one).
struct SnapInput {
    Rect frame;       // S
    Rect content;     // P
    uint32_t modifiers = 0;
    bool userDrag = true;
    Rect screen;      // D, the main screen
    int menuBar = 0;  // M
    int statusHeight = 0;  // H
    Rect statusFrame;      // the status bar's frame (empty when hidden)
    std::vector<Rect> bars, toolbars;
};
bool XDialog_SnapRects(const SnapInput& in, Rect* content);
// The event procedure's half: reads the bounds-changing event, snaps against the registered bars and toolbars
// and writes the new bounds into the event. True when it did.
bool XDialog_SnapToNearestBar(HWND window, plat::Event& event);
// The same with the candidates given: the first ones, then the second ones when none of the first snapped.
bool XDialog_SnapEvent(HWND window, plat::Event& event, std::vector<Rect> first, std::vector<Rect> second);

// What a bar's toggle command does: makes the bar, shown and unplaced, when it does not exist (an item of the
// given size); hides it when it is shown or when the command comes from its close box (value 8000); else shows it.
void XDialog_ToggleBar(HWND bar, uint32_t value, DIALOGBARCREATOR create, int32_t id, uint32_t flags, int width,
                       int height);
// Makes the bar of a descriptor from a window of an interface file (flag 0x40000 added), with its event procedure:
// the bar's window, or null (the interface window disposed of) when it could not be made.
HWND XDialog_CreateFromInterface(HWND parent, const DbInfoBar& stored, const char* file, const char* window,
                                 WNDEVENTPROC proc);
// A bar of an interface file moved or resized: its descriptor's bounds take its window's content bounds (which the
// fit inside the main window works on); folded to its title bar, the bounds keep their size at the strip's corner.
void XDialog_KeepBounds(HWND bar);
// The window events every owner-made bar answers alike: snapped while dragged; its close box sends the bar's
// command (message 100 with the bar's id). eventNotHandledErr for any other event.
plat::OSStatus XDialog_CommonBarEvent(HWND bar, plat::Event& event);
// Makes a bar that has no stored descriptor yet: unplaced, with one item of the given size, shown or not.
HWND XDialog_CreateUnplaced(DIALOGBARCREATOR create, int32_t id, uint32_t flags, int width, int height, bool visible);

// The toggle commands of the bars that this module's neighbours own (quick dialogs) and the decoration.
void XDialog_InstallCommands();
