// The dispatcher's handlers of the dimension commands.
#pragma once

void Command_InstallDimensionHandlers();
// Commands 870, 871 (a differential pair resolved), 872 (ideal points), 869 (differential display) and 1072
// (texts hidden in area fills).
void Command_InstallDifferentialHandlers();
