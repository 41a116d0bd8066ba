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

// Result codes of MyTrackMouseLocation.
constexpr int16_t kMouseTrackingMouseDown = 1, kMouseTrackingMouseUp = 2, kMouseTrackingMouseExited = 3,
                  kMouseTrackingMouseEntered = 4, kMouseTrackingMouseDragged = 5,
                  kMouseTrackingUserCancelled = 7, kMouseTrackingMouseMoved = 9, kMouseTrackingMouseWheel = 1000;
// The port argument: PORT_GLOBAL leaves the location global; 0 gives it in the window the event was meant for
// (the current port of the tracking view); any other window gives it in that window's content.
extern HWND const PORT_GLOBAL;

// Waits with no time limit for the next mouse event (down, up, moved, dragged, entered, exited, wheel) and takes
// it; *result is its code above, 7 when the user cancelled (Escape, Command-period). Wheel: *dx and *dy are the
// smooth horizontal and vertical deltas, *axis 2 for both, 1 for vertical only (status 0), 0 for horizontal only
// (the status of the missing vertical delta, non-zero), unchanged with neither (that status). Otherwise 0.
plat::OSStatus MyTrackMouseLocation(HWND port, Point* out, int16_t* result, int16_t* axis, int32_t* dx, int32_t* dy);

// Hides the pointer and shows the disappearing-item puff at the global point (x, desktop height - y); the next
// cursor change shows the pointer again.
void PoofAnimation(int x, int y);

// The pointer to the centre of a control's frame (global) with the focus on it, or of a window's content.
void MoveMouseToMidOfControl(HWND window, ControlRef control);
void MoveMouseToMidOfWindow(HWND window);
