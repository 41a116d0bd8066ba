// The middle button and the context menu of the drawing window.
#pragma once

#include <cstdint>
#include <string>

#include "windowing/window.h"

namespace plat {
struct Menu;
}

void DRAW_OnMButtonDown(HWND window, int x, int y, uint32_t modifiers);
// x, y global; the first argument is not read.
void DRAW_OnRButtonDown(HWND ignored, int x, int y);
// The name of the context menu shown last ("PopUpVectors", "PopUpCotations", "PopUpFacets" or "PopUpDrawWin").
extern std::string sLastDrawContextMenu;
// The item states of the dimension menu "PopUpCotations" for the dimension under it (iNumLayerOfPopUp,
// iNumDimOfPopUp).
void DRAW_FillDimensionMenu(plat::Menu* m);
