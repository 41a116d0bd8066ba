// The blocks panel of the object manager: the document's blocks (the block objects of the layer window's desk) in
// a list, the chosen block's picture in a well, and the switch that shows blocks on the desk.
#pragma once

#include <string>
#include <vector>

// The chosen block's row, -1 when none.
extern int iSelectedBlock;

// Fills the panel as it becomes current; the first block is chosen.
void ObjectBib_Block_OnTabSwitch(int panelLeft);
// The panel's controls: 47 the list, 48 the desk switch.
void ObjectBib_Block_OnCommand(int id, int code);
// After outside changes, while the panel is current: 1 the list again, 2 the desk switch.
void ObjectBib_Block_UpdateFromExternalCommand(int flags);
// Makes the well draw through the panel's painter (once, with the palette).
void ObjectBib_Block_OnInitDialog();
// Drags the block shown in the well (flavour 'BKOB', the library entry the block holds), the block recorded as the
// desk object dragged.
void ObjectBib_Block_OnDragStart();

// What the panel shows, for the tests of the running program.
std::vector<std::string> ObjectBib_Block_Rows();
// "empty" or "picture WxH" (as drawn in the well).
std::string ObjectBib_Block_WellState();
