// The menus: the menu command path, the items' enabling, check marks and texts from the command states, the
// accelerator keys written into the items, and the help text of the highlighted item in the status bar.
#pragma once

#include <cstdint>

namespace plat {
struct Menu;
}

extern int32_t iLastMenuFuncSelected;  // command of the highlighted item, -1 none
extern plat::Menu* hLastMenuRef;
extern int32_t iLastItem;              
// The 'INDX' and 'MIDX' values a dynamic menu item carries.
struct MENUITEMVALUES {
    bool hasIndex = false, hasRunning = false;
    int32_t index = 0, running = 0;
};
// A menu command (command-process event): answers true when it was handled. fromMenuKey: the item was chosen by its
// key equivalent.
bool Main_MenuCommand(uint32_t code, uint32_t modifiers, bool fromMenuKey, const MENUITEMVALUES& values = {});
// Observes every menu command as it comes (done false) and once it has been carried out (done true: a modal dialog
// it showed is closed by then; a tool it started runs); the test hook's log of choices.
using MENUCOMMANDPROC = void (*)(uint32_t code, bool done);
void Main_SetMenuCommandObserver(MENUCOMMANDPROC proc);

void Main_OnMenuPopup(plat::Menu* menu);
void Main_OnMenuEnableItems(plat::Menu* menu, bool forKeyEvent);
// The number of the text that the item of command id shows for its state: an item with two texts (state bit 16)
// shows its first text unchecked and its second checked; 0 for an item that keeps the text it has.
int32_t Main_ItemTextNumber(int32_t id, int32_t state);
// item counts from 1, as the menus number their items.
void Main_OnMenuTargetItem(plat::Menu* menu, int item, uint32_t code);
// Why a disabled command cannot be chosen now, for the status bar (the mode that refuses it when one does), in
// UTF-8.
const char* Main_DisabledReason(int32_t id);
// Writes the accelerator keys of the first count items (0: all of them).
void Main_SetAcceleratorsInMenu(plat::Menu* menu, int count);
// Every menu of the menu bar gets its accelerators (start-up, after the interface is built).
void Main_SetAcceleratorsInMenuBar();
