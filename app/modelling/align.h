// Aligning the selected nodes of every unlocked layer: on a coordinate, or onto the line of the two newest clicks.
#pragma once

#include <cstdint>

// Each selected node takes x when bx is 1, y when by is 1, z when bz is 1. No undo, no redraw.
void Selection_AlignOnCote(uint8_t bx, uint8_t by, uint8_t bz, float x, float y, float z);
// Projects the selected nodes onto the line through clicks 0 and 1: mode 0 moves them onto it, mode 1 adds a node
// on the line joined to each selected node and selects it in place of that node. Nothing happens when the two
// clicks lie closer than 1e-5. The view is recomputed and redrawn.
void Selection_AlignOnDir(uint8_t mode);

// The alignment dialog over three values and their flags; 1 after OK (all values valid, all stored at once), 2 after
// Cancel.
int AlignCote_DialogMain(float* x, uint8_t* bx, float* y, uint8_t* by, float* z, uint8_t* bz);
// The dialog proposing the newest click and the flags of its last run, then the alignment, the view recomputed and
// redrawn; 1, or 0 after Cancel with nothing changed.
int Selection_AlignCote();

// Mode 1: every selected node of the unlocked layers to its nearest grid point. Mode 0: each layer's first selected
// node to its nearest grid point and the layer's other selected nodes moved with it within the view's plane, their
// depth kept. The view is recomputed and redrawn. No undo.
void Selection_SnapOnGrid(uint8_t mode);
