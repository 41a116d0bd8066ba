// Drops into the drawing window: files from the desktop in a format the program reads, and the announcement of a
// toolbar dropped on the window.
#pragma once

#include <cstdint>

#include "windowing/window.h"

// Set to 'INDW' when a toolbar's drag is dropped on the drawing window, so that its source knows where it landed.
extern int32_t iDragDroppedInDrawWIn;

// drag: the platform's drop request. 0 when a flavour was taken, -1857 (not accepted) otherwise.
int16_t DRAW_DragReceiveProc(HWND window, void* refCon, void* drag);
// Tracking messages: 1 enter handler, 2 enter window, 3 in window, 4 leave window, 5 leave handler. Answers 0.
int16_t DRAW_DragTrackProc(int16_t message, HWND window, void* refCon, void* drag);
