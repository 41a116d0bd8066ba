// The camera tools: the camera drawn by clicks in the top view (348), the line of sight from two points (349) and
// the target alone (709). They set the current point of view and end in the camera view; they record no undo.
#pragma once

#include "interactive/script.h"

extern SCRIPT scriptClicView[24], scriptViewLine[12], scriptViewTarget[10];

uint8_t Interactive_ClicView(const SCRIPT* step);
uint8_t Interactive_ViewLine(const SCRIPT* step);
uint8_t Interactive_ViewTarget(const SCRIPT* step);

// Fills the tables and installs the commands that start them.
void ViewTools_Install();
