// Blocking mouse tracking: waits for the next mouse event of this process's windows and takes it, so that the
// windows never see it. Tracking loops (rubber bands, drags inside a view, sliders drawn by the program) call it
// until the button is released.
//
// Tests feed the events a person would make with FeedTrackedMouse: fed events are taken before any real input,
// and with nothing fed and no display the wait ends at once with a cancel, so that nothing ever waits.
#pragma once

#include <cstdint>

#include "platform/events.h"
#include "platform/windows.h"

namespace plat {

struct TrackedMouse {
    uint32_t kind = 0;         // kEventMouseDown, Up, Moved, Dragged, Entered, Exited or WheelMoved
    bool cancelled = false;    // Escape or Ctrl+. was pressed (or a cancel was fed): no mouse event
    PointF global;             // the mouse location, global
    Window* window = nullptr;  // the window the event was meant for, when one of ours
    PointF local;              // the location in that window's content
    uint32_t modifiers = 0;    // kMod... bits
    // Wheel: smooth deltas in pixels (notches × 120 / 8 when the device has no smooth scrolling), per axis.
    bool hasVertical = false, hasHorizontal = false;
    int32_t deltaX = 0, deltaY = 0;
};

// Waits with no time limit for the next mouse event or user cancel and takes it. While a button is down the
// pointer is grabbed so that moves outside the windows arrive too. Timers and posted events go on meanwhile.
TrackedMouse WaitNextMouseEvent();

// While a window holds the pointer, every move, press and release anywhere on the screen, over other programs'
// windows too, is this program's: the waits above take them, with or without a button held. Null gives the
// pointer back; a window that goes away gives it back too.
void HoldPointer(Window* window);

// The keyboard's modifier keys held now (kMod... bits), asked of the window server.
uint32_t CurrentKeyModifiers();
// The modifier keys held as the program started (kMod... bits): on X11 asked of the window server as the application
// object was made, elsewhere those held at the first call. The same at every call.
uint32_t StartKeyModifiers();

// Ends a wait that is running (from a timer or a posted event) as a user cancel; nothing when none runs.
void CancelMouseTracking();

// For tests: events taken by the next waits, in order, before any real input.
void FeedTrackedMouse(const TrackedMouse& event);
int FedTrackedMouseCount();

}  // namespace plat
