// The view and display commands.
#pragma once

#include <cstdint>
#include <string>

void Command_InstallDisplayCommands();
// Whether a display command says why it is off, and why it is now, for its menu item (empty while it is on, and
// for a command that does not say it).
bool Display_GivesReasons(int32_t command);
std::string Display_DisabledReason(int32_t command);
