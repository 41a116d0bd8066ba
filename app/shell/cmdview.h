// The handlers of the view commands whose work the drawing window and the display engine do: the drawing window
// modes, the four views, the background and image-size dialogs, the render types and the display-engine switch,
// and the options of the 2D booleans.
#pragma once

#include <cstdint>

void Command_InstallViewHandlers();

// The drawing-area sizes of the Window menu: 'Sz01' .. 'Sz10' give the drawing window a fixed size, 'SzOt' and
// 'RSIZ' ask for one. True when the code is one of them (and it was run).
bool Command_DrawingAreaSize(uint32_t code);

// The window mode in force before full screen (324 until full screen is first asked for).
extern int32_t iDrawWindowModeSav;

// Switches the interactive perspective on or off (command 524): while it is on the camera follows the mouse moves
// and, by the interactive style, the view is drawn as a wireframe or as the layers' boxes only.
void Command_StartStopInteractivePerspective();
