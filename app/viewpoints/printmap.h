// The page mapping of a print job: points the drawing projects itself go from screen to page coordinates of the
// page being drawn (and back), text extents and scale-dependent sizes follow the print scale. Outside a job the
// scales are 1 and the offsets 0, so that the mapping leaves points as they are.
#pragma once

#include <cstdint>

// The offset of the page being drawn inside the grid of pages (0 outside a job), and the automatic scale at
// screen resolution.
extern int32_t iPrintPageXCumul, iPrintPageYCumul;
extern float flScaleAuto;

// A point laid out as a node (x, y, z, screen x, screen y): its screen position to page coordinates,
// x' = page x + scale x * x + print pan x + centring x (likewise y), and back.
void Print_AdjustNodeScreenCoord(float* point);
void Print_AdjustBackNodeScreenCoord(float* point);
// Multiplies one extent (and a second one, when given) by the horizontal print scale.
void Print_AdjustFLEXTENSION(float* extent, float* second);
// The print scale of scale-dependent sizes: the automatic one when automatic scaling is on, else the chosen scale
// over the horizontal calibration, the automatic one when the chosen scale is not above 0.
float Print_GetScale();
