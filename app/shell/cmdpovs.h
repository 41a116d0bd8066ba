// The commands that make a saved point of view or a static camera current.
#pragma once

#include <cstdint>

void Command_InstallPovHandlers();

// A chosen point-of-view menu item ('RPOV' a saved point of view, 'SPOV' a static camera) with its 'INDX' and
// 'MIDX' values: posts the command that shows it. False when the item is not handled (a value missing).
bool Command_PovMenuItem(uint32_t code, bool hasIndex, int32_t index, bool hasRunning, int32_t running);
