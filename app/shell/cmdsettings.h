// The handlers of the settings commands: the preferences (391, 532), the accelerators (389), the grid dialog (541, 591) and the fit of the
// grid (588), the numeric entry bar (367) and its fields (573, 574, 575).
#pragma once

void Command_InstallSettingsHandlers();
