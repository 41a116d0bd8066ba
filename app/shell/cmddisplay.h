// The view and display commands.
#pragma once

void Command_InstallDisplayCommands();
