// Menus of the interface files as objects: pop-up and contextual menus that the program fills, counts and pops up.
//
// A menu is found by object name anywhere in an interface file (a menu of its menu bar or a free QMenu). Items
// carry a four-character command (the action's "command" property); separators are items too, as the old menus
// counted them. Tests install a pop-up responder that chooses in place of a person; without one and without a
// display, nothing is chosen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/interface.h"

namespace plat {

struct Menu;

// A new menu with the items of menu `name` of interface file `file`, its submenus copied as its items' own (each
// reached by MenuItemSubmenu, its number kept); null when either is missing.
Menu* MenuFromInterface(const std::string& file, const std::string& name);
Menu* NewMenu();
void SetMenuTitle(Menu* m, const std::string& titleUtf8);  // the title a submenu shows itself with
void DisposeMenu(Menu* m);

int MenuItemCount(const Menu* m);
// Item `index` (0-based); a separator has the title "-".
MenuItemInfo MenuItemAt(const Menu* m, int index);
// The item's title as the menu shows it: its mnemonic marks gone ("&New" reads "New", "&&" reads "&").
std::string MenuItemShownTitle(const Menu* m, int index);
// A title shown as written, its letters not read as marks: each "&" doubled.
std::string MenuLiteral(const std::string& textUtf8);
int AppendMenuItem(Menu* m, const std::string& titleUtf8, uint32_t command);  // "-" appends a separator
void DeleteMenuItems(Menu* m, int first, int count);                          // count -1: to the end
void EnableMenuItem(Menu* m, int index, bool enable);
// Checks or unchecks the item; an unchecked item that has no checked state shows no check box.
void CheckMenuItem(Menu* m, int index, bool checked);
// Integer properties of an item, by four-character tag. A chosen item's command event carries each of them as a
// parameter (int32_t) of the same tag.
void SetMenuItemProperty(Menu* m, int index, uint32_t tag, int32_t value);
bool GetMenuItemProperty(const Menu* m, int index, uint32_t tag, int32_t* value);
// Text style of an item: 1 bold, 2 italic, 4 underlined. The folder icon of the system on an item.
void SetMenuItemStyle(Menu* m, int index, uint32_t style);
void SetMenuItemFolderIcon(Menu* m, int index);
// Attaches `sub` to item `index` as its submenu; the menu takes it over (the handle `sub` stays valid while the
// menu lives, and is not to be disposed). A chosen item of a submenu posts its command like the menu's own.
void SetMenuItemSubmenuOwned(Menu* m, int index, Menu* sub);

// Pops the menu up at a global point with item `initial` under the pointer; answers the chosen index or -1.
// A chosen item with a command posts it to the application as a menu bar item would (see interface.h).
int PopUpMenuObjectAt(Menu* m, int x, int y, int initial = -1);
// When the last PopUpMenuObjectAt answered the item holding a submenu because an item of that submenu was chosen:
// the chosen item's index in the submenu; -1 otherwise.
int PopUpMenuLastSubmenuItem();

// For tests: answers in place of the person for every pop-up menu (these and PopUpMenuAt); -1 chooses nothing.
using PopUpResponder = std::function<int(const std::vector<std::string>& itemsUtf8, int x, int y)>;
void SetPopUpResponder(PopUpResponder responder);  // empty function removes it

// ---- The menus of the menu bar (SetMenuBarFromInterface).
//
// Each menu of the interface file's menu bar carries its number in the integer property "menuId" (0 when it has
// none). While the menus are used, the application target is sent (synchronously) events of class 'menu':
// kind 4 when a menu opens and kind 8 right after it (enable its items), kind 6 when the pointer moves onto an
// item, kind 5 when the menu closes. Parameters: 'mid ' the menu's number (int32_t), 'mref' the menu (uint64_t,
// a Menu* of this process, valid during the call), 'mitm' the item's index from 0 (uint32_t, kind 6) and '----'
// its command (uint32_t, kind 6).
// An item whose string property "alternate" is "option" or "control" is an alternate of the item before it: while
// that modifier is held it is shown in place of that item, else it is hidden. While the menu is closed every item
// is shown, so that the key equivalents of heads and alternates all reach the program.
constexpr uint32_t kEventClassMenu = FourCC("menu");
constexpr uint32_t kEventMenuOpening = 4;
constexpr uint32_t kEventMenuClosed = 5;
constexpr uint32_t kEventMenuTargetItem = 6;
constexpr uint32_t kEventMenuEnableItems = 8;
constexpr uint32_t kParamMenuId = FourCC("mid ");
constexpr uint32_t kParamMenuRef = FourCC("mref");
constexpr uint32_t kParamMenuItem = FourCC("mitm");

// The menu of the menu bar with that number (menus and their submenus); null when none. Not to be disposed.
Menu* MenuBarMenu(int menuId);
// Every menu of the menu bar, submenus included, in the bar's order.
std::vector<Menu*> MenuBarMenus();
int GetMenuId(const Menu* m);
// The submenu of an item, null when it has none.
Menu* MenuItemSubmenu(const Menu* m, int index);
void SetMenuItemText(Menu* m, int index, const std::string& titleUtf8);
// The modifier (kModOption or kModControl) for which the item is an alternate of the item before it; 0 when none.
uint32_t MenuItemAlternate(const Menu* m, int index);
// Makes the item an alternate of the item before it for that modifier (kModOption or kModControl), or, with 0, an
// item of its own; for the items the program makes at run time (a recent document's full path under its name).
void SetMenuItemAlternate(Menu* m, int index, uint32_t modifier);
bool IsMenuItemVisible(const Menu* m, int index);
// The item's key equivalent: a character (0: none) with kMod... modifiers, kModCmd standing for the menu key.
void SetMenuItemKey(Menu* m, int index, uint32_t keyChar, uint32_t modifiers);
// The same for a key without a printing character, given by its menu glyph code (the arrows, return, tab, escape,
// the function keys F1 to F15 and the like); a glyph of no known key leaves the item without a key.
void SetMenuItemKeyGlyph(Menu* m, int index, int glyph, uint32_t modifiers);
std::string MenuItemKeyText(const Menu* m, int index);  // as the menu shows it ("Ctrl+S"); empty for none
// Shows each alternate in place of its head while its modifier is among `modifiers`, as the menus do by
// themselves when the modifier keys change while a menu is open.
void UpdateMenuAlternates(Menu* m, uint32_t modifiers);
// Opens the menu as the user would up to the point of showing it: the opening and enable events are sent; for
// tests and for the accelerator writer.
void PrepareMenuForShow(Menu* m);

// For tests of the running program: each time a menu of the menu bar (or one of its submenus) is shown, the
// observer is told its title and its shown items with their places on the screen (mnemonic marks removed).
struct ShownMenuItem {
    std::string title;  // "-" for a separator
    uint32_t command = 0;
    bool enabled = true;
    bool submenu = false;
    bool separator = false;
    bool checked = false;  // a checkable item that shows its check mark
    bool current = false;  // the item the menu opened on (a pop-up's initial item)
    std::string help;      // the help text its tooltip shows, empty for none
    Rect place;  // global
};
using MenuShownObserver = std::function<void(const std::string& menuTitle, const std::vector<ShownMenuItem>& items)>;
void SetMenuShownObserver(MenuShownObserver observer);  // empty function removes it
// The menu bar's titles and their places on the screen, in its order; empty while no menu bar is shown.
std::vector<std::pair<std::string, Rect>> MenuBarTitlePlaces();

// Menus that the program builds: the menu's number and an item's help text (its tooltip).
void SetMenuId(Menu* m, int menuId);
void SetMenuItemHelp(Menu* m, int index, const std::string& textUtf8);
std::string MenuItemHelp(const Menu* m, int index);
std::string MenuItemText(const Menu* m, int index);  // UTF-8; empty for no such item

}  // namespace plat
