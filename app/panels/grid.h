// The drawing grid: origin, extent, steps and the depth of the working plane per plane.
#pragma once

#include <cstdint>

#include "shell/globals.h"

extern float flGridOrg[3];       // origin, model units
extern float flGridSize[3];      // extent, model units
extern float flThirdCote[3];     // depth of the working plane for XY (0), YZ (1) and XZ (2)
extern unsigned char bUsePolarGrid;
extern float flGridRadius;
extern float flGridAngle, flGridAngleShift, flGridAngleStart, flGridAngleEnd;
extern unsigned char bGridVisible;
extern unsigned char bGridSVisible;  // the minor grid lines are drawn
extern unsigned char b3Grid;         // the perspective views show the grid of all three planes
// Colours of the major and minor grid lines, 16-bit channels.
struct RGBColor;
extern RGBColor GridRGBColor, GridRGBSColor;
// The grid steps, their subdivisions and the 2D axes switch are settings kept with the other globals.
