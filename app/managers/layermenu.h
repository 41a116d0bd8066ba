// Layer menus and the layer combos: the menu that lists the layers to choose from ("%03i - %s", the current layer
// underlined, locked layers left out) by number or, while the layer list is in alphabetical order, by name; the
// combos of the toolbars (command 387) pop it up and make the chosen layer current.
#pragma once

#include <vector>

#include "model/layer.h"
#include "windowing/messages.h"

namespace plat {
struct Menu;
}

// Every user layer in the menus' order: by number, or by name (equal names by number) while bLayerListOrderAlpha.
std::vector<LAYER*> LAY_MenuOrder();
// The text of a layer's item (UTF-8): its number on at least three digits, " - ", its name.
std::string LAY_MenuItemText(const LAYER* layer);
// Fills the menu afresh with one item per unlocked user layer (each carrying its number as property 'PLAY');
// the item count. Without user layers the menu is left alone and 1 answered.
int LAY_BuildMenu(plat::Menu* menu);
// The layer of item `index` (0-based) of the menu built last; null for none.
LAYER* LAY_MenuLayer(int index);
// The owner of the layer combos: a choice makes its layer current; the other notifications (a layer value being
// the layer now current) only redraw the combos.
bool LAY_ComboNotify(const CTRLNOTIFY& notification);
// The filler of the combos' menu: the item of the current layer under the pointer.
int LAY_ComboMenu(plat::Menu* menu);
