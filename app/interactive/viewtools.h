// The camera tools: the camera drawn by clicks in the top view (348), the line of sight from two points (349), the
// target alone (709), the camera of a camera object (627) and the front and rear clipping distances by a click (770,
// 771). They set the current point of view and end in the camera view; they record no undo.
#pragma once

#include "interactive/script.h"

extern SCRIPT scriptClicView[24], scriptViewLine[12], scriptViewTarget[10], scriptFrustrumClipPlane[16],
    scriptUseCamera[12], scriptFadingTarget[16], scriptRotateLayoutView[32];

uint8_t Interactive_ClicView(const SCRIPT* step);
uint8_t Interactive_ViewLine(const SCRIPT* step);
// The camera object nearest the pick gives the point of view its eye, line of sight, focal length and field angles,
// and the camera view is shown; a pick that is not on a camera object beeps and changes nothing. 0 (the tool
// ends) when the pick is a free point.
uint8_t Interactive_UseCamera(const SCRIPT* step);
uint8_t Interactive_ViewTarget(const SCRIPT* step);
// The distance from the eye to the foot of the pick on the line of sight becomes the near (770) or the far (771)
// clipping distance; the command is read through the step's first parameter.
uint8_t Interactive_SetFrustrumClipPlane(const SCRIPT* step);

// The fading and clip-plane targets, started by the display settings with the command 1 (near fading), 2 (far
// fading) or 3 (the clip plane's point): the depth of the pick (from the eye in the perspective, from 100 units
// outside the model along a flat view's axis; nothing in the other views) becomes the distance, or the pick the
// plane's point, and the open settings show it.
uint8_t Interactive_FadingNearTarget(const SCRIPT* step);
uint8_t Interactive_FadingFarTarget(const SCRIPT* step);
uint8_t Interactive_CutPlaneTarget(const SCRIPT* step);

// The current view of the edited layout turned (1125): by the angle from the reference direction (centre to the
// second click) to the new one (centre to the third click, or from a long-clicked third point to a fourth), added
// to its rotation; an angle typed in the numeric entry (degrees) replaces the rotation.
uint8_t Interactive_RotateView(const SCRIPT* step);

// Fills the tables and installs the commands that start them.
void ViewTools_Install();
