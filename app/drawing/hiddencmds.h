// The commands of the hidden-surface views.
#pragma once

void Command_InstallHiddenHandlers();
