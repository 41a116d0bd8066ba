// Drags into and out of the drawing window: drops of files from the desktop in a format the program reads, of
// library objects and desk objects and the announcement of a toolbar dropped on the window; the selection dragged
// out as a library object.
#pragma once

#include <cstdint>

#include "platform/events.h"
#include "windowing/window.h"

// Set to 'INDW' when a toolbar's drag is dropped on the drawing window, so that its source knows where it landed.
extern int32_t iDragDroppedInDrawWIn;

// drag: the platform's drop request. 0 when a flavour was taken, -1857 (not accepted) otherwise.
int16_t DRAW_DragReceiveProc(HWND window, void* refCon, void* drag);
// Tracking messages: 1 enter handler, 2 enter window, 3 in window, 4 leave window, 5 leave handler. Answers 0.
int16_t DRAW_DragTrackProc(int16_t message, HWND window, void* refCon, void* drag);
// The press (its event) on a node of the selection with Option and Control held: the selection of the user layers
// is dragged out as a library object ('PKOB', named "Model snippet" or after the one object the selection
// designates, with its picture), which the layer window's desk and layer icons take, and as a clipping of that
// name. Returns when the drag ends: 1 when it ran, 0 when there was nothing to drag.
int DRAW_DragSelection(plat::Event* event);
