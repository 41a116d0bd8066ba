// Aligning the selected nodes of every unlocked layer: on a coordinate, or onto the line of the two newest clicks.
#pragma once

#include <cstdint>

// Each selected node takes x when bx is 1, y when by is 1, z when bz is 1. No undo, no redraw.
void Selection_AlignOnCote(uint8_t bx, uint8_t by, uint8_t bz, float x, float y, float z);
// Projects the selected nodes onto the line through clicks 0 and 1: mode 0 moves them onto it, mode 1 adds a node
// on the line joined to each selected node and selects it in place of that node. Nothing happens when the two
// clicks lie closer than 1e-5. The view is recomputed and redrawn.
void Selection_AlignOnDir(uint8_t mode);
