// Mouse capture of the toolkit's windows, and moving the pointer onto a control or a window.
#pragma once

#include "platform/events.h"
#include "windowing/dialog.h"
#include "windowing/window.h"

// The capturing window, or 0.
extern HWND WindowRefCaptured;

// Sends every mouse event (down, up, moved, dragged and the replayed move MZLT 7) of the layer's other windows to
// the window. A second capture ends the first with "Unpaired ReleaseCapture" in status pane 2 and a beep.
// Windows with a descriptor keep the handler in its capture word (-1 on the capturer); the others in 'CAPT'.
void SetCapture(HWND window);
void ReleaseCapture();
plat::OSStatus SetCaptureEventHandler(plat::HandlerCall* next, plat::Event& event, void* window);

// Hides the pointer and shows the disappearing-item puff at the global point (x, desktop height - y); the next
// cursor change shows the pointer again.
void PoofAnimation(int x, int y);

// The pointer to the centre of a control's frame (global) with the focus on it, or of a window's content.
void MoveMouseToMidOfControl(HWND window, ControlRef control);
void MoveMouseToMidOfWindow(HWND window);
