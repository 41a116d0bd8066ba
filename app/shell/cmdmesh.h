// The dispatcher's handlers of the mesh commands: the subdivision palette, surfaces shown or not, freezing,
// quadrangulation, the preview settings, the cage selection and the smoothing levels.
#pragma once

#include <cstdint>

// Disabled (8) while a mesh tool window is open: the subdivision, sculpt, ring cut or pipe palette.
int32_t Command_ToolsGate();

void Command_InstallMeshHandlers();
