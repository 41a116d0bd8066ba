// Menu items of the document's points of view: the static cameras, the folders as submenus and the points of
// view outside folders, each carrying its index ('INDX') and its running number in the menu ('MIDX').
#pragma once

#include <cstdint>

namespace plat {
struct Menu;
}

// One 'SPOV' item per existing static camera; `running` counts the items appended (it starts at 0).
void PovMenu_AppendStaticCameras(plat::Menu* m, int32_t* running);
// The folders (bold italic with the folder icon, a submenu of their points of view, disabled when empty), then
// one 'RPOV' item per point of view in no folder.
void PovMenu_AppendPointsOfView(plat::Menu* m, int32_t* running);
// The point-of-view and camera section of the drawing window's view menu: each part, when it has items, after a
// separator of its own.
void PovMenu_AppendViewMenuSection(plat::Menu* m);
