// The dispatcher's handlers of the tools' yes/no options and switches, the layer-position lock and the Window items
// without a window of their own.
#pragma once

void Command_InstallOptionHandlers();
