// Interface files: windows and menus built from the bundle's Qt Designer files (resources/interface/NAME.ui).
//
// One file per interface file of the program; inside it, each window is a top-level child whose object name is
// the window's name, and each control's object name is its four-character signature, optionally followed by "_"
// and its number ("OKAY_1"). Menus come from a menu bar in the file; each action carries its command as a
// four-character code in the "command" property and is delivered as a command event to the application.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/windows.h"

namespace plat {

// Creates the window `name` of interface file `file` (not shown). Null when the file or the window is missing.
Window* CreateWindowFromInterface(const std::string& file, const std::string& name);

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
void SetControlText(Control* c, const std::string& textUtf8);
void EnableControl(Control* c, bool enable);
bool IsControlEnabled(const Control* c);
void ShowControl(Control* c, bool show);
EventTarget* GetControlEventTarget(Control* c);

// The menu bar of interface file `file`, menu bar `name`, installed on the given document window (or, with a null
// window, kept as the application's menu bar for the next document window). Answers false when missing.
bool SetMenuBarFromInterface(const std::string& file, const std::string& name, Window* w);

struct MenuItemInfo {
    uint32_t command = 0;  // four-character command code
    std::string title;     // UTF-8
    bool enabled = true;
    bool checked = false;
};
// The application's menu items, in menu order (top menus first, then their items, depth first).
std::vector<MenuItemInfo> MenuBarItems();
bool EnableMenuCommand(uint32_t command, bool enable);
bool CheckMenuCommand(uint32_t command, bool checked);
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

}  // namespace plat
