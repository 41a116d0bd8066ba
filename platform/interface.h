// Interface files: windows and menus built from the bundle's Qt Designer files (resources/interface/NAME.ui).
//
// One file per interface file of the program; inside it, each window is a top-level child whose object name is
// the window's name, and each control's object name is its four-character signature, optionally followed by "_"
// and its number ("OKAY_1"). Menus come from a menu bar in the file; each action carries its command as a
// four-character code in the "command" property and is delivered as a command event to the application.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/windows.h"

namespace plat {

// Creates the window `name` of interface file `file` (not shown). Null when the file or the window is missing.
// A window whose string property "windowClass" is "floating" is a floating utility window, any other a document.
Window* CreateWindowFromInterface(const std::string& file, const std::string& name);

// Appends the controls of window `name` of interface file `file` to window w, over its content at their places in
// that window (the panels of tabbed dialogs); answers how many were added, -1 when the file or window is missing.
int AppendControlsFromInterface(Window* w, const std::string& file, const std::string& name);
// Removes the controls of w after the first `keep` (in the window's order); they are destroyed.
void RemoveControlsAfter(Window* w, int keep);

// Controls of such a window.
struct Control;
Control* FindControl(Window* w, uint32_t signature, int id);
std::vector<Control*> WindowControls(Window* w);
uint32_t GetControlSignature(const Control* c);
int GetControlId(const Control* c);
Window* GetControlWindow(const Control* c);
int32_t GetControlValue(const Control* c);
void SetControlValue(Control* c, int32_t value);
std::string GetControlText(const Control* c);  // UTF-8
// A box of choices chooses the item of that text; one that takes typing shows any other text as typed.
void SetControlText(Control* c, const std::string& textUtf8);
void EnableControl(Control* c, bool enable);
bool IsControlEnabled(const Control* c);
void ShowControl(Control* c, bool show);
bool IsControlVisible(const Control* c);  // shown in its window (whether the window itself is shown or not)
// Presses a button as a click would (the default button on Return, the cancel button on Escape).
bool PressControl(Control* c);
// Puts a picture (the bytes of a PNG file) on a push button, fitted within the button less a margin; false when
// the control is no button or the bytes no picture.
bool SetButtonPicture(Control* c, const std::vector<uint8_t>& png);

// Windows of interface files receive only control hits. A window that needs the raw input as well (a bar that
// chooses its fields itself, a dialog that records keys) asks for it: its window target then receives the mouse
// events of its content and the keys typed in its edit fields before the fields take them; a key a handler takes
// never reaches the field. With wheelOverControls, the wheel over a slider or a spin box (which step themselves)
// reaches the window's target first too, at the window's coordinates; the control gets only a turn it leaves.
void DeliverInputOfInterfaceWindow(Window* w, bool wheelOverControls = false);
// The same for the window's own moves and size changes (a palette that snaps to others while it is dragged and
// keeps its bounds): its target then receives the bounds-changing events of the user's moves, the bounds-changed
// events and the drag-completed event as the program's own windows do.
void DeliverBoundsOfInterfaceWindow(Window* w);
// A control that lets the clicks through to what lies beneath it (its window), or takes them again.
void SetControlPassesClicks(Control* c, bool passes);
// A control whose right or middle click (or a click with the Control key, kModControl) goes to its window's target
// as a mouse-down event (button 2, 3 or 1, the global and content locations, the modifiers) in place of the
// control's own menu. When no handler takes the event, the control gets the click as before.
void SetControlReportsContextClicks(Control* c);
// A static text that takes clicks: a press of the primary button released inside it sends a control hit of part
// kStaticTextPartClick, as a button would (labels that reset the field beside them, say).
void SetStaticTextReportsClicks(Control* c);
constexpr uint32_t kStaticTextPartClick = 10;
// An edit field that shows its text without letting it be edited (true), or editable again.
void SetControlReadOnly(Control* c, bool readOnly);
// The help tag of a control: when the pointer rests on it, the procedure is asked for the text (kind 0, supply);
// it sets provided to 0 and gives the text (UTF-8) to show it below the control, or sets provided to 2 for no tag
// at all. A null procedure removes the control's tag.
using HelpTagProc = int (*)(Control* c, int kind, int* provided, std::string* textUtf8);
void SetControlHelpTag(Control* c, HelpTagProc proc);
// The text the control's tag would show now (empty: none), as asked when the pointer rests on it.
std::string ControlHelpTagText(Control* c);
// The help tag of a window's content, for the pointer where no control of the window shows a tag of its own: the
// procedure is asked (kind 0, supply) with the global pointer; it sets provided to 0 and fills the content to show
// it, or sets provided to 2 for no tag. The tag shows below the hot rectangle, centred, and goes once the pointer
// leaves it; the extended text, when there is one, shows in place of the text while the command key is held. A
// null procedure removes the window's tag.
struct HelpTagContent {
    std::string textUtf8;
    std::string extendedUtf8;
    Rect hot;  // global; empty: the window's content
};
using WindowHelpTagProc = int (*)(Window* w, PointF globalMouse, int kind, int* provided, HelpTagContent* content);
void SetWindowHelpTag(Window* w, WindowHelpTagProc proc);
// What the window's tag would show for the pointer at a global point, as asked when the pointer rests there; false
// for none.
bool WindowHelpTagContent(Window* w, PointF globalMouse, HelpTagContent* content);

enum class ControlKind { Unknown, PushButton, CheckBox, Radio, Popup, Slider, LittleArrows, Edit, StaticText, List,
                         Tabs, Image, Progress, Group, TextArea };
ControlKind GetControlKind(const Control* c);
void SetControlMinMax(Control* c, int32_t min, int32_t max);
void GetControlMinMax(const Control* c, int32_t* min, int32_t* max);
Rect GetControlBounds(const Control* c);  // in its window's content coordinates
// Whether the control shows with its window (its own and its parents' visibility).
bool IsControlShown(const Control* c);
// The bounds of one tab (counted from 1) of a tab pane, in its window's content coordinates; empty for a control
// without that tab.
Rect GetControlTabBounds(const Control* c, int tab);
// The bounds of every text the window shows (labels and buttons with a title, whether or not they are controls),
// in its content's coordinates.
std::vector<Rect> WindowTextBounds(Window* w);
// Every item the window shows, whether or not it is a control, for a check of its layout: its name in the
// interface file, its kind, its bounds in the content's coordinates, the bounds of the item that holds it (the
// content for an item of the window itself), its text, and the size that text needs in its own font (0 without
// text; a label that wraps needs the height of its lines at its width). A holder (a group, a tab pane, a panel
// with items of its own) may have other items inside it; `holderIndex` is the index of an item's holder in the list
// (-1 for an item of the window itself), `parentBounds` that holder's bounds (the content's for -1).
struct ShownItem {
    std::string name;
    ControlKind kind = ControlKind::Unknown;
    Rect bounds;
    Rect parentBounds;
    int holderIndex = -1;
    std::string text;  // UTF-8
    int neededWidth = 0;
    int neededHeight = 0;
    bool holder = false;
};
std::vector<ShownItem> WindowShownItems(Window* w);
void SetControlBounds(Control* c, const Rect& r);
// A named property of the interface file ("incr", ...) as text; empty when absent.
std::string GetControlAttribute(const Control* c, const std::string& name);

// Keyboard focus and the selection of edit fields and text areas.
void SetKeyboardFocus(Window* w, Control* c);  // c null clears the focus
Control* GetKeyboardFocus(Window* w);
void SetControlSelection(Control* c, int start, int end);  // -1, -1 selects all
void GetControlSelection(const Control* c, int* start, int* end);

// Popup (combo) items, counted from 0.
int AddPopupItem(Control* c, const std::string& textUtf8);
void RemovePopupItems(Control* c, int first, int count);  // count -1: to the end
int PopupItemCount(const Control* c);
std::string PopupItemText(const Control* c, int index);
void EnablePopupItem(Control* c, int index, bool enable);

// Lists: rows of column texts.
int ListRowCount(const Control* c);
int ListColumnCount(const Control* c);
int ListInsertRow(Control* c, int row, const std::vector<std::string>& columnsUtf8);  // row -1 appends
void ListDeleteRow(Control* c, int row);
void ListSetCell(Control* c, int row, int column, const std::string& textUtf8);
std::string ListGetCell(const Control* c, int row, int column);
void ListSetRowSelected(Control* c, int row, bool selected);
bool ListIsRowSelected(const Control* c, int row);
std::vector<int> ListSelectedRows(const Control* c);
void ListRevealRow(Control* c, int row);  // scrolls the row into sight
// Opens the in-place editor of a row's text (lists of one column). When the editor closes, whether the text was
// taken (Return, a click elsewhere) or not (Escape), the list sends a hit of part kListPartEditEnded; the row then
// shows the text the user left.
bool ListEditRow(Control* c, int row);
bool ListIsEditing(const Control* c);
void ListEndEditing(Control* c);  // takes the text being typed, as a click elsewhere would
// Rows dragged between the lists of one window: a list that drags its selected rows, and a list that takes them.
// A drop sends the taking list a hit of part kListPartDrop with 'dsig' the signature of the list the rows came
// from, 'drow' the row dropped on (-1 below the last row) and 'dbel' 1 when the pointer was in its lower half;
// the rows are the source list's selected rows. Nothing moves by itself.
void ListSetRowDrags(Control* c, bool drags, bool takes);
constexpr uint32_t kListPartDrop = 4;
// A list whose rows are dragged out to other windows: a press on a row moved beyond the system's drag distance
// selects that row (the list tells its owner as for a click) and calls `start` with it, once per press; the caller
// runs the drag (TrackDrag). An empty function stops it.
void ListSetRowDragOut(Control* c, std::function<void(int row)> start);
constexpr uint32_t kParamDropSource = FourCC("dsig");
constexpr uint32_t kParamDropRow = FourCC("drow");
constexpr uint32_t kParamDropBelow = FourCC("dbel");
// Where a row of a list (or a table) shows, in its window's content coordinates (empty when it is scrolled out of
// sight).
Rect ListRowBounds(const Control* c, int row);

// The menu bar of interface file `file`, menu bar `name`, installed on the given document window (or, with a null
// window, kept as the application's menu bar for the next document window). Answers false when missing.
bool SetMenuBarFromInterface(const std::string& file, const std::string& name, Window* w);
// Starts reading that menu bar on a thread of its own (before the application object exists, too), for the next
// SetMenuBarFromInterface of the same file and name, which then only makes its menus and items.
void PrepareMenuBarFromInterface(const std::string& file, const std::string& name);
// The menus of the bar show their titles at once; their items are made when a menu is first opened or asked for,
// or by this call (once the window that shows the bar is on the screen).
void FinishMenuBar();
// Starts loading the library that makes windows from interface files on a thread of its own, so that the first
// window made from one (a dialog bar of the start-up) finds it loaded. Only for a program whose every end calls
// FinishStartWork.
void PrepareInterfaceLoader();

struct MenuItemInfo {
    uint32_t command = 0;  // four-character command code
    std::string title;     // UTF-8
    bool enabled = true;
    bool checked = false;
    bool checkable = false;  // the item has a checked state (and shows a check box)
    std::string statusTip;   // what the item does, as the interface file says it (UTF-8; empty for none)
};
// The application's menu items, in menu order (top menus first, then their items, depth first).
std::vector<MenuItemInfo> MenuBarItems();
// A pop-up menu at a global point; answers the chosen item's index or -1 (always -1 without a display).
// Items "-" are separators.
int PopUpMenuAt(const std::vector<std::string>& itemsUtf8, int x, int y, int initialItem = -1);

// Triggers the item of that command as the user would: a command event is posted to the application.
bool TriggerMenuCommand(uint32_t command);

// Command events: class 'cmds', kind 1, parameter '----' the four-character command (uint32_t) and 'kmod' the
// modifiers held (uint32_t).
constexpr uint32_t kEventClassCommand = FourCC("cmds");
constexpr uint32_t kEventCommandProcess = 1;
constexpr uint32_t kParamDirectObject = FourCC("----");
constexpr uint32_t kCommandQuit = FourCC("quit");

// Control hits: class 'cntl', kind 1, sent to the control's target and, when not handled there, to its window's.
// Parameters: 'ctrl' the control (uint64_t, a Control* of this process), 'csig' its signature, 'cid ' its number.
constexpr uint32_t kEventClassControl = FourCC("cntl");
constexpr uint32_t kEventControlHit = 1;
constexpr uint32_t kParamControlRef = FourCC("ctrl");
constexpr uint32_t kParamControlSignature = FourCC("csig");
constexpr uint32_t kParamControlId = FourCC("cid ");
constexpr uint32_t kParamControlPart = FourCC("cprt");  // part code (uint32_t): the row of a list, the tab...
constexpr uint32_t kListPartDoubleClick = 2;            // the part of a hit that a double click on a list row sends
constexpr uint32_t kListPartEditEnded = 3;              // the in-place editor of a row closed
constexpr uint32_t kListPartContextClick = 5;           // a secondary click on a list that asked for them
// A list that sends its secondary clicks as hits of part kListPartContextClick (the row under the pointer is
// selected first).
void SetListContextClicks(Control* c);
// Text typed into an edit field: class 'text', kind 2, sent to the field's window after the field took the key,
// with the field's 'ctrl', 'csig' and 'cid '.
constexpr uint32_t kEventClassTextInput = FourCC("text");
constexpr uint32_t kEventTextInputUnicode = 2;

}  // namespace plat
