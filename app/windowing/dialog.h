// Dialog items and controls. Dialogs are windows of the bundle's interface files ("VRKNib_" and the dialog's
// name); their controls are reached by item number (1 upward, in the interface file's order) or by control id
// {four-character signature, number} with GrabCRef, and through small Win32-shaped accessors. Texts are Mac Roman.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "windowing/window.h"

using ControlRef = plat::Control*;
using ListHandle = plat::Control*;  // a list-box control
using MenuRef = plat::Menu*;

// Signatures of the standard windows.
constexpr uint32_t kSigOK = plat::FourCC("OK__");
constexpr uint32_t kSigCancel = plat::FourCC("Canc");
constexpr uint32_t kSigMessage = plat::FourCC("Mesg");
constexpr uint32_t kSigHead = plat::FourCC("Head");
constexpr uint32_t kSigCheck = plat::FourCC("Chck");

// The item looked up last by GETDITEM, UTIL_SetItemVisibility, ListBox_Update or a failing value reader.
extern int16_t itemType;
extern ControlRef itemHandle;
extern Rect itemRect;

// Dialogs and placement.
bool UTIL_GetDialogFromNIB(const char* file, const char* name, HWND* out);  // *out unchanged on failure
// A new menu from the interface file (the caller disposes of it with plat::DisposeMenu); null and *out unchanged
// when the file or the menu is missing.
MenuRef UTIL_GetMenuFromNIB(const char* file, const char* name, MenuRef* out);
int GetMenuItemCount(MenuRef menu);
// Enter 1 puts the interface in its modal state around a modal dialog, 0 leaves it; the cursor becomes the arrow.
void CommonDialog_DialogBox(int enter);
bool CommonDialog_IsModal();
// The toolkit's procedure that enables (1) or disables (0) every dialog bar and toolbar and redraws the toolbars.
using MODALSTATEPROC = void (*)(int enable);
extern MODALSTATEPROC pfnToolkitModalState;
void CenterDialog(HWND dialog, HWND parent);
void UTIL_MoveDialogWindowUnderMouse(HWND window, ControlRef control);
void UTIL_MoveDialogWindowWithinVisibleArea(HWND window);
// Moves the window's frame inside the area (global): bottom then top, right then left; the size never changes.
void UTIL_MoveDialogWindowWithinArea(HWND window, const Rect* area);
// The toolkit's client area of the main window less the docked bars (global); null: the main window's content.
using TRUECLIENTRECTPROC = void (*)(Rect* rect);
extern TRUECLIENTRECTPROC pfnTrueClientRect;

// Modal loops of dialogs. The loop runs until UTIL_EndModalDialog gives its result (the window's reference value
// keeps it too); timers and posted events go on inside. Tests install a responder that acts in the dialog once its
// loop runs; with none and no display, the dialog's 'OK__' button (else 'Canc') is pressed so that nothing waits.
// While the loop runs, the dialog's close box and Escape press its cancel button (CancelButtonOf); without one the
// loop ends with -1.
int UTIL_RunModalDialog(HWND window);
ControlRef CancelButtonOf(HWND dialog);
void UTIL_EndModalDialog(HWND window, int result);
void SetModalDialogResponder(std::function<void(HWND)> responder);  // empty function removes it
// The usual frame of a dialog run as the application's modal state: UTIL_ShowModalDialog enters the modal state,
// installs the edit fields' handler when asked, fades the dialog in and runs its loop (the result); the caller reads
// the controls, then UTIL_CloseModalDialog removes the handler, fades the dialog out, forgets and disposes of it and
// leaves the modal state.
int UTIL_ShowModalDialog(HWND dialog, bool editFields);
void UTIL_CloseModalDialog(HWND dialog, bool editFields);

ControlRef GETDITEM(HWND dialog, int item);
int GETDITEMFROMCONTROL(HWND dialog, ControlRef control);  // 1 upward, -1 for none
// The item of the dialog's control that a control event names (1 upward); -1 for any other event.
int DialogItemOfControlEvent(HWND dialog, const plat::Event& e);
ControlRef GrabCRef(HWND window, uint32_t signature, int number);
// The enabled, shown control of the window under the mouse of a mouse event (its window-relative place); null
// when there is none.
ControlRef UTIL_ControlUnderMouse(HWND window, const plat::Event& e);
void UTIL_SetItemVisibility(HWND dialog, int item, bool visible);
void UTIL_SetItemVisibilityCtrl(ControlRef control, bool visible);
void UTIL_SetItemRangeVisibility(HWND dialog, int first, int last, bool visible);
// Shows panel `panel` (from 1) of a tabbed dialog: the 'tab*' resource `resId` of the bundle
// ("rsrc/tab*/<id>.bin": two words not read, a big-endian count, then one item-list id per panel) names the item
// list of each panel, the window "Items" of interface file "DITL_<id>". The items after the first `baseItems` are
// removed, the panel's items appended (numbered from baseItems + 1) and item `baseItems`, the tab control, takes
// the panel as its value. A missing resource, panel or item list changes nothing.
void UTIL_TabPanelShow(HWND dialog, int baseItems, int16_t resId, int panel);
// Swallows mouse-wheel events of the window: filter 0 none, 1 horizontal, 2 vertical, 3 all (kept in 'WAxs').
void StopMouseWheeling(HWND window, int filter);

// Buttons and values.
void Button_SetCheck(HWND dialog, int item, int16_t value);
void Button_SetCheckCtl(ControlRef control, int32_t value);
int16_t Button_GetCheck(HWND dialog, int item);
int32_t Button_GetCheckCtl(ControlRef control);
int32_t Button_AdvanceCheckCtl(ControlRef control);  // 0 -> 1 -> 2 -> 0
void Button_SetState(HWND dialog, int item, bool active);
void Control_SetState(ControlRef control, bool active);
// The control size of an item: 0 normal, 1 small, 2 large, 3 mini.
void Control_SetSize(HWND dialog, int item, int16_t size);
void CheckRadioButton(HWND dialog, int first, int count, int chosen);
void CheckRadioButtonCtl(HWND window, uint32_t signature, int first, int count, int chosen);
int GetCheckedRadioButton(HWND dialog, int first, int count);
int GetCheckedRadioButtonCtl(HWND window, uint32_t signature, int first, int count);
int16_t Slider_GetValue(HWND dialog, int item);
void Slider_SetValue(HWND dialog, int item, int32_t value);
int32_t UTIL_GetValueCtrl(ControlRef control);
void UTIL_SetValueCtrl(ControlRef control, int32_t value);  // clamped to the control's range
void UTIL_LittleArrowsControlAction(ControlRef control, int16_t part);  // 20 up, 21 down by 'incr' (1)

// Texts. Every reader copies at most size - 1 bytes and terminates; the default size is that of the 100-byte
// field buffers of the program.
constexpr size_t kFieldBufferSize = 100;
void Edit_SetText(HWND dialog, int item, const char* text);
int Edit_GetText(HWND dialog, int item, char* buffer, size_t size = kFieldBufferSize);
void Edit_SetTextCtl(ControlRef control, const char* text);
int Edit_GetTextCtl(ControlRef control, char* buffer, size_t size = kFieldBufferSize);
int Edit_GetTextLimitedCtl(ControlRef control, char* buffer, size_t size);
int Edit_GetTextLength(ControlRef control);
void Static_SetText(HWND dialog, int item, const char* text);  // cut to 255 characters
void Static_SetTextCtl(HWND dialog, int item, const char* text);
void Static_SetTextCtrl(ControlRef control, const char* text);
int Static_GetTextCtrl(ControlRef control, char* buffer, size_t size = kFieldBufferSize);
void Static_SetIntCtl(ControlRef control, int value, bool pad, int width);
// The text colour and face (bold 1, italic 2, underline 4) of a control's text, dimmed while it is disabled.
void Static_SetTextColor(ControlRef control, const RGBColor* colour, int16_t face);
// Colours the whole text of an edit field or text view; nothing while it has no text.
void Edit_SetTextColor(ControlRef control, const RGBColor* colour);

// Popup menus (combos), entries counted from 0.
void ComboBox_PurgeMenu(ControlRef control, int first, int count);  // first < 0: every entry
int ComboBox_AddString(ControlRef control, const char* text);
int ComboBox_AddText(ControlRef control, const std::string& textUtf8);  // a text as written (a name in any letters)
void ComboBox_SetItemData(ControlRef control, int index, uint64_t value);
uint64_t ComboBox_GetItemData(ControlRef control, int index);  // 1 when none is stored
void ComboBox_SetItemBinaryData(ControlRef control, int index, const void* data, size_t size);
size_t ComboBox_GetItemBinaryData(ControlRef control, int index, void* buffer, size_t size);
int ComboBox_GetCurSel(ControlRef control);
void ComboBox_SetCurSel(ControlRef control, int index);
void ComboBox_GetText(ControlRef control, char* buffer, size_t size);
void ComboBox_GetLBText(ControlRef control, int index, char* buffer, size_t size = 256);
int ComboBox_GetCount(ControlRef control);

// List boxes: rows of cells, text in column 0, 4 bytes of data per cell, at most 32768 bytes of cell texts.
ListHandle ListBox_GetHandle(HWND dialog, int item, ControlRef* control = nullptr);
ListHandle ListBox_GetHandleCtrl(HWND window, uint32_t signature, int number, ControlRef* control = nullptr);
int ListBox_GetCount(ListHandle list);
uint32_t ListBox_GetItemData(ListHandle list, int row, int column);
void ListBox_SetItemData(ListHandle list, int row, int column, uint32_t value);
void ListBox_SetItemText(ListHandle list, int row, int column, const char* text);
void ListBox_GetText(ListHandle list, int row, char* buffer, size_t size = 256);
int ListBox_AddString(ListHandle list, const char* text);
// Appends one row per text (Mac Roman), in order, in one pass: a text that would take the list's cell data past
// 32768 bytes gets no row, as with ListBox_AddString. Answers the number of rows added.
int ListBox_AddStrings(ListHandle list, const std::vector<const char*>& texts);
int ListBox_InsertString(ListHandle list, int row, const char* text);
void ListBox_DeleteString(ListHandle list, int row);
void ListBox_ResetContent(ListHandle list);
void ListBox_DeselectAll(ListHandle list);
void ListBox_SetCurSel(ListHandle list, int row);
int ListBox_GetCurSel(ListHandle list);
bool ListBox_GetSel(ListHandle list, int row);
int ListBox_CountSelected(ListHandle list);
void ListBox_Update(HWND dialog, int item);
void ListBox_UpdateCtrl(HWND window, uint32_t signature, int number);

// Drops what the accessors keep for the controls of a window (called when the window goes).
void DialogItems_Forget(HWND window);
