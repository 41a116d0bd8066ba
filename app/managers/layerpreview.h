// The layer preview window: a small modeless window that shows one layer alone in its own point of view, with
// buttons that turn that view, switch it to a top, right or front view (from the other side with the Ctrl key
// held, as a secondary click) or propose a perspective. It follows the layer picked in the layer browser or the
// current layer. Only one exists at a time.
#pragma once

#include <cstdint>

#include "model/layer.h"
#include "windowing/window.h"

extern HWND hWndDisplayLayer;  // the window, null when there is none

// Creates the window over the parent, installs its handler and the preview's painter, and shows it. Callers
// follow with DisplayLayer_WindowPrepare.
void DisplayLayer_StartManage(HWND parent);
// Shows it (made first when there is none); nothing when it is shown.
void DisplayLayer_On(HWND parent);
// Hides it; it is kept.
void DisplayLayer_Off();
// Disposes of it.
void DisplayLayer_Dispose();
bool DisplayLayer_IsOn();
bool DisplayLayer_IsVisible();
// Titles the window after the layer and previews it in the current point of view, in the view kind the layer was
// made in (plain 2D drawing).
void DisplayLayer_WindowPrepare(LAYER* layer, HWND window);
// The preview takes the current point of view whole (its view kind and render type too).
void DisplayLayer_WindowUpdate(HWND window);
// One button: 'Left', 'Up__', 'Rigt', 'Down' turn the camera; 'VTop', 'VRit', 'VFrt' the views (button 1 the
// primary, any other the secondary); 'VPrs' a perspective framing the layer.
void DisplayLayer_OnCommand(HWND window, uint32_t control, int button);
