// The commands of paper space: layouts made, opened, left, printed and deleted; the views of the current layout.
#pragma once

#include <cstdint>

void Command_InstallLayoutHandlers();
// A layout item of a layout menu or combo ('RLAY' with its index and its entry's position): the layout combos
// select that entry and the layout opens. False for any other item.
bool Command_LayoutMenuItem(uint32_t code, bool hasIndex, int32_t index, bool hasRunning, int32_t running);
