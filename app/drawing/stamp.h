// The stamp navigator (dialog bar 1201): the whole model as the current view sees it, fitted into a small bar, from
// which the user moves the drawing window's view: a click or drag pans the view (orthographic views) or
// retargets the camera (other views), a rectangle dragged with Shift and Option (or the third button) zooms onto
// that part, and the wheel or an Option-drag sets the bar's transparency. It paints by transforming the drawing
// window's cached screen projection into the bar and back, never projecting the model again.
#pragma once

#include <cstdint>

#include "drawing/drawwin.h"
#include "windowing/window.h"

// The transform from drawing-window screen coordinates to stamp coordinates used by the last paint:
// x' = (x + pan x) * scale + centre x, likewise for y.
extern float stamp_flScaleRatio, stamp_flPanX, stamp_flPanY, stamp_flCenterX, stamp_flCenterY;
extern Rect rectStampImage;
extern uint8_t bStampButtonDown;
extern int32_t iTempCursor;

// The fit of a box E (drawing-window pixels) into a W x H stamp with 5 pixels of margin; a box of zero width or
// height counts as one pixel.
void Stamp_Fit(int W, int H, const MODELRECT& E, float* scale, float* panX, float* panY, float* cx, float* cy);

void Stamp_On();
void Stamp_Off();
bool Stamp_IsVisible();
void Stamp_OnPaint(HWND window);
int Stamp_OnSetCursor();
void Stamp_OnLButtonDown(HWND window, int flags, int x, int y);
void Stamp_OnMouseMove(HWND window, int x, int y);
void Stamp_OnLButtonUp(HWND window);
void Stamp_OnWheelMove(HWND window, int unused, int delta);
// Moves the view to the stamp point (stamp client coordinates); false (and a beep) when nothing moved.
bool Stamp_Action(HWND window, int x, int y);
// The rectangle of a released zoom gesture in drawing-window coordinates, from its anchor and its last corner
// (lastX INT32_MIN: no corner was drawn) in stamp coordinates.
MODELRECT Stamp_ZoomRect(int anchorX, int anchorY, int lastX, int lastY, const MODELRECT& E);
// Reduces the bar to its title or gives back its full size.
void Stamp_ToggleReduced(HWND window);
plat::OSStatus Stamp_WndProc(plat::HandlerCall* next, plat::Event& event, void* window);
// Registers the bar's creator and its toggle command (320).
void Stamp_Install();
