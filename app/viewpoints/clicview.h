// The camera lens presets (focal length and film frame) and the eye altitude of the tool that places a camera by
// clicks in a plan view: their dialog, and the preset files ('Cmra', extension "cvw") that exchange tables.
// The table itself (pClicView, iNbClicView, iCurClicView, flClicViewAltitude) lives with the preferences.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/globals.h"
#include "windowing/window.h"

// The preset dialog: 1 when confirmed, 0 when cancelled (the table as it was when it opened).
int ClicView_DialogMain();
// Ask for a file and write the whole table: 1 on success.
int ClicView_Save();
// Ask for a preset file and replace the table with it: 1 after reading.
int ClicView_Load(HWND dialog);

// The file forms, without the panels. Writing reports a refused creation or write with its message.
int ClicView_SaveFile(const std::string& path);
// A file of no preset, or whose size is not a whole number of presets, is refused (0) and the table kept.
int ClicView_LoadFile(const std::string& path);

// Replaces the table (iNbClicView presets on their sized heap block); false when it cannot be allocated.
bool ClicView_SetTable(const CLICVIEW* presets, int32_t count);
// The view angles (degrees) and the frame ratio (percent of height over width) of a preset.
void ClicView_Angles(const CLICVIEW& preset, double* horizontal, double* vertical, int* ratio);
