// The working grid drawn by the path-based pass: a rectangular grid of main lines with border ticks and a finer
// sub-grid, a polar grid of rings and rays, or one rectangular grid per principal plane in the camera views; and
// the moving of the grid onto a point.
#pragma once

#include "model/model.h"
#include "platform/graphics.h"

void Draw_GridQUARTZ(plat::Context* c, const MODELRECT* updateRect, const MODELRECT* view);
void DRAW_1GridQUARTZ(plat::Context* c, const MODELRECT* updateRect, int reserved, const MODELRECT* view);
void DRAW_1GridPolarQUARTZ(plat::Context* c, const MODELRECT* updateRect, int reserved, const MODELRECT* view);
// Moves the grid so that it is centred on the model point (the polar centre goes to the point itself).
void DRAW_GridChangeCenter(float x, float y, float z);
// The node of the rectangular grid nearest to the point in the current plane (the plane coordinates snapped to
// the main step from the origin; the depth is the plane's).
void DRAW_NearestGridNode(const float p[3], float out[3]);
// The unit axes of a principal plane (0 XY, 1 YZ, 2 XZ) as the rings of the polar grid use them.
void DRAW_GridPlaneAxes(int plane, float u[3], float v[3]);
