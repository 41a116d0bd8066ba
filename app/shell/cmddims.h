// The dispatcher's handlers of the dimension commands.
#pragma once

void Command_InstallDimensionHandlers();
// Commands 870, 871 (a differential pair resolved) and 872 (ideal points).
void Command_InstallDifferentialHandlers();
