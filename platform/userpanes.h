// Controls the program draws itself (user panes such as colour swatches) and the properties kept on controls.
//
// A user pane's paint procedure draws into a context over the control's area (its own coordinates, origin at the
// control's top-left corner); its mouse procedure sees presses, moves, entries and exits with the point in the
// control's coordinates, the button (1 left, 2 right, 3 middle) and the modifiers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics.h"
#include "platform/interface.h"

namespace plat {

enum class PaneMouse { Down, Moved, Entered, Exited };
using PanePaintProc = void (*)(Control* c, Context* ctx, void* user);
using PaneMouseProc = void (*)(Control* c, PaneMouse kind, PointF where, uint32_t button, uint32_t modifiers,
                               void* user);
// Installs the procedures (null ones: nothing for that); both null removes the pane's drawing.
void SetUserPaneProcs(Control* c, PanePaintProc paint, PaneMouseProc mouse, void* user);
void InvalidateControl(Control* c);
// Paints the control into a new map of its size (what the screen would show): a user pane through its painter on
// a transparent map, any other control as the toolkit draws it.
PixelMap* RenderControl(Control* c);
// Sends a mouse event to the pane as the pointer would (tests and replayed clicks).
void SendPaneMouse(Control* c, PaneMouse kind, PointF where, uint32_t button, uint32_t modifiers);

// Properties by (creator, tag); sizes are exact, as for window properties.
bool SetControlProperty(Control* c, uint32_t creator, uint32_t tag, const void* data, size_t size);
bool GetControlProperty(const Control* c, uint32_t creator, uint32_t tag, void* out, size_t size);
bool RemoveControlProperty(Control* c, uint32_t creator, uint32_t tag);

}  // namespace plat
