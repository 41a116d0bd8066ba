// The dispatcher's handlers of the mesh commands: the subdivision palette, surfaces shown or not, freezing,
// quadrangulation, the preview settings, the cage selection and the smoothing levels.
#pragma once

#include <cstdint>

// Disabled (8) while a mesh tool window is open: the subdivision, sculpt, ring cut or pipe palette.
int32_t Command_ToolsGate();
// The mesh tool window that Command_ToolsGate waits for, by its title ("Ring Cut"); null while none is open.
const char* Command_OpenToolWindow();

void Command_InstallMeshHandlers();
