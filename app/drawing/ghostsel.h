// The ghost figures of the five selection-transform modes (move, rotate, two-stage move, the two scales).
#pragma once

#include "drawing/ghost.h"

// Installs the five figures in the ghost table.
void GhostSel_Install();
// Moves the selection on screen by the mode in i64nGhostMode and adds its vectors to the context's path (brown,
// width 0.5); the two-stage move strokes its guide itself. Always 1.
int GhostSel_Draw(plat::Context* c, const CLICKNODE* mouseUse);
// The text of the last scale label ("x f", a line break, "(p%)").
const char* GhostSel_LastLabel();
