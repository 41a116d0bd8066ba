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
// The grid steps, their subdivisions and the 2D axes switch are settings kept with the other globals.

// Sub-grid lines, three grids outside the orthographic views, and the main and sub-grid colours.
#include "windowing/window.h"
extern unsigned char bGridSVisible;
extern unsigned char b3Grid;
extern RGBColor GridRGBColor, GridRGBSColor;
