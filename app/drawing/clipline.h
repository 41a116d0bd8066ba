// Clipping of window segments to a rectangle.
#pragma once

#include "model/model.h"

// Clips the integer segment (x1, y1)-(x2, y2) to the rectangle, edges included; 1 and the clipped ends when a
// part of it is inside, else 0.
int DRAW_ClipLineByRect(const MODELRECT* rect, int x1, int y1, int x2, int y2, int* ox1, int* oy1, int* ox2,
                        int* oy2);
