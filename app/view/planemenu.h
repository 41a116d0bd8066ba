// The menus of the working planes and of the projections, as their toolbar combos (commands 363 and 364) and the
// menu commands at the mouse (592 and 559) show them, and the choice of the current entry they share.
#pragma once

#include <string>

namespace plat {
struct Menu;
}
struct CTRLNOTIFY;

// The text an entry is listed by: its name without trailing blanks, or its 1-based number when the name is empty
// or a bare "-" (which a menu would take for a separator).
std::string PlaneMenu_EntryText(const char* name, int index);
// The combos' pop-up: one item per entry, the current one checked; a single disabled item "No working plane" /
// "No projection" when the list is empty. Answers the current entry's item (0 for the empty list).
int PlaneMenu_FillPlanes(plat::Menu* menu);
int PlaneMenu_FillProjections(plat::Menu* menu);
// Entry `index` of the working planes (`planes`) or the projections made current: the selection is redrawn with
// that plane or projection shown for the time of the drawing, and every combo of the list shows it. False (nothing
// changed) outside the list.
bool PlaneMenu_Choose(bool planes, int index);
// The owners of the combos of the working planes (363) and of the projections (364): 109 (an item chosen, its
// 1-based position as value) makes that entry current; 110 (the list changed) shows the current entry again; 113
// shows entry `value` (1-based); 112 and 114 need nothing more. False for other codes.
bool Plan_ComboNotify(const CTRLNOTIFY& notification);
bool Proj_ComboNotify(const CTRLNOTIFY& notification);
