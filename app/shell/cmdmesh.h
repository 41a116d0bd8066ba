// The dispatcher's handlers of the mesh commands: the subdivision palette, surfaces shown or not, freezing,
// quadrangulation, the preview settings, the cage selection and the smoothing levels.
#pragma once

void Command_InstallMeshHandlers();
