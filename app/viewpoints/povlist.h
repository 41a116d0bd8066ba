// The list window of the document's points of view and their folders: it works on the document's arrays
// directly (every change is live); Cancel only asks for a confirmation when something it counts as a change
// happened since it opened.
#pragma once

#include <cstdint>
#include <vector>

#include "windowing/window.h"

void POVFOLDERS_On();
void POVFOLDERS_Off();  // as OK
bool POVFOLDERS_IsVisible();
HWND POVFOLDERS_Window();

// Closes the window as its button "OK__" or "Canc" would; answers false when the user kept it open.
bool POVFOLDERS_EndManage(uint32_t signature);
// Runs the command of a control of the window, by its signature.
void POVFOLDERS_OnCommand(uint32_t signature);
void POVFOLDERS_SetButtons();
// The rows shown again after the points of view changed outside the window (nothing when it is closed).
void POVFOLDERS_Refresh();

// The rows of the two lists: a point of view's row is its index + 1; a folder's (index + 1) | 0xF0000000; a point
// of view listed in an expanded folder (k << 20) | (index + 1), k making it unique in the folder list.
constexpr uint32_t kPovFolderRow = 0xF0000000u;
std::vector<uint32_t> POVFOLDERS_PovRows();     // in display order
std::vector<uint32_t> POVFOLDERS_FolderRows();  // in display order
// Selects rows of a list (0 the points of view, 1 the folders) by identifier; the others are deselected.
void POVFOLDERS_Select(int list, const std::vector<uint32_t>& rows);
// The identifier a new row of point of view number m (index + 1) takes in the folder list.
uint32_t POVFOLDERS_GetUniqueItemID(uint32_t m);

// Applies saved point of view `index` as a double click does, with the window's options; the stored point of
// view is left as it was.
void POVFOLDERS_ApplyPov(int index);

// The animation dialog of a folder closed: the window's Film button works again.
void POVFOLDERS_FilmClosed();

// The options kept between openings for the rest of the run.
extern bool bSeeAll, bUseWireFrame, bUseCastedShadows, bForceAllDimensions;
