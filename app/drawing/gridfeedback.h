// The live outline of the working grid while the user moves it in its plane, moves it along its normal or
// resizes it by its border, drawn into the drawing window's overlay (kind 1) at every pointer move.
#pragma once

#include <cstdint>

// The grid drag in progress: 0x1 low horizontal edge, 0x2 low vertical edge, 0x4 high horizontal edge, 0x8 high
// vertical edge, 0x10 move in the plane, 0x20 move along the normal, 0x40 an outline is on screen, 0x80 the polar
// rim, 0x100 the polar centre; 0 when no grid is dragged.
extern int32_t iGridChanging;
// The model point where the drag started.
extern float nodeGridMove[3];

// Pointer positions are window pixels. With (-1, -1) the outline of a move ends: it is taken off the overlay.
void DRAW_DrawGridMovingOnPlan(int x, int y);
// x = -1 reuses the last position; the grid plane's depth follows the pointer along the normal.
void DRAW_DrawGridMovingAlti(int x, int y);
void DRAW_DrawGridSizing(int x, int y);
