// The middle button and the context menu of the drawing window.
#pragma once

#include <cstdint>
#include <string>

#include "windowing/window.h"

void DRAW_OnMButtonDown(HWND window, int x, int y, uint32_t modifiers);
// x, y global; the first argument is not read.
void DRAW_OnRButtonDown(HWND ignored, int x, int y);
// The name of the context menu shown last ("PopUpVectors", "PopUpFacets" or "PopUpDrawWin").
extern std::string sLastDrawContextMenu;
