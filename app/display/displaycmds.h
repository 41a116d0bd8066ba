// The commands of the 3D display's windows: the display settings (632), the light sources bar (350) and dialog
// (583) and the sun study (720).
#pragma once

void Display_InstallCommands();
