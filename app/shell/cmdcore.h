// The handlers of the core command families (clipboard, delete, undo and redo, zoom and fit, display toggles,
// selection, repeat): installed into the dispatcher at start-up.
#pragma once

void Command_InstallCoreHandlers();
