// The dispatcher's handlers of the dimension commands.
#pragma once

void Command_InstallDimensionHandlers();
