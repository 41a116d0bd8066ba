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

// A new menu with the items of menu `name` of interface file `file`; null when either is missing.
Menu* MenuFromInterface(const std::string& file, const std::string& name);
Menu* NewMenu();
void DisposeMenu(Menu* m);

int MenuItemCount(const Menu* m);
// Item `index` (0-based); a separator has the title "-".
MenuItemInfo MenuItemAt(const Menu* m, int index);
int AppendMenuItem(Menu* m, const std::string& titleUtf8, uint32_t command);  // "-" appends a separator
void DeleteMenuItems(Menu* m, int first, int count);                          // count -1: to the end
void EnableMenuItem(Menu* m, int index, bool enable);
void CheckMenuItem(Menu* m, int index, bool checked);

// Pops the menu up at a global point with item `initial` under the pointer; answers the chosen index or -1.
// A chosen item with a command posts it to the application as a menu bar item would (see interface.h).
int PopUpMenuObjectAt(Menu* m, int x, int y, int initial = -1);

// For tests: answers in place of the person for every pop-up menu (these and PopUpMenuAt); -1 chooses nothing.
using PopUpResponder = std::function<int(const std::vector<std::string>& itemsUtf8, int x, int y)>;
void SetPopUpResponder(PopUpResponder responder);  // empty function removes it

}  // namespace plat
