// Menu items of the document's points of view: the static cameras, the folders as submenus and the points of
// view outside folders, each carrying its index ('INDX') and its running number in the menu ('MIDX').
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {
struct Menu;
}

// What the menus of points of view and of layouts share: a stored name as they show it (as written, an older
// document's read as Mac Roman; its characters taken literally, " " for an empty name), and a folder's entry (bold
// italic with the folder icon, disabled when it lists no names; else its submenu, attached and answered, to be
// filled).
std::string PovMenu_LiteralName(const char* name, size_t size);
plat::Menu* PovMenu_AppendFolder(plat::Menu* m, const std::string& text, bool hasNames);
// One 'SPOV' item per existing static camera; `running` counts the items appended (it starts at 0). Every menu of
// points of view numbers its entries alike: the static cameras first, then the folders and the points of view.
void PovMenu_AppendStaticCameras(plat::Menu* m, int32_t* running);
// The folders (bold italic with the folder icon, a submenu of their points of view, disabled when empty), then
// one 'RPOV' item per point of view in no folder.
void PovMenu_AppendPointsOfView(plat::Menu* m, int32_t* running);
// The point-of-view and camera section of the drawing window's view menu: each part, when it has items, after a
// separator of its own.
void PovMenu_AppendViewMenuSection(plat::Menu* m);
// The points-of-view pop-up that combos bound to command 769 show, on toolbars and on the desk: with
// `staticCameras` (the desk's), the static cameras first and a separator after them; then the folders and the
// points of view, or string 627 alone (disabled) when the document has none. Answers the entry to show under the
// pointer.
int PovMenu_BuildComboMenu(plat::Menu* m, bool staticCameras);
// The entry the point-of-view combos show (0-based), as the notifications leave it.
int PovMenu_ComboSelection();
// The number of entries of the combos (folders and points of view in no folder; 0 without points of view), and
// the entry of point of view `index`: its own, or that of the first folder listing it (-1 for no such index).
int PovMenu_EntryCount();
int32_t PovMenu_EntryOfPov(int index);
// The owner of the point-of-view combos: 109 (an entry chosen, its running number as extra) makes that entry the
// current one (`iNumCurPov`) and selects it, 110 selects the current one again, 113 the entry given as value
// (1-based); 112 and 114 need nothing here. False for other codes.
struct CTRLNOTIFY;
bool Povlist_ComboNotify(const CTRLNOTIFY& notification);
