// Measures of node loops.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

struct LAYER;

// The 3D area of the closed loop of count nodes of the layer (node indices, flag bits ignored); the outline is
// written as by Polygon_SurfaceToPoly. The report flag 1 also shows the loop report (perimeter, area, the sides
// that are vectors, the selected vectors' length).
float Polygon_Surface(const LAYER* layer, int count, const int32_t* nodes, unsigned char report);
// The area of the loop projected on the plane of the view type: |z|/2 of the area vector for 1 and 6 (XY), |x|/2
// for 2 and 7 (YZ), |y|/2 for 3 and 8 (XZ), its whole length for the other views (single-precision sums).
float Polygon_SurfaceProjected(const LAYER* layer, int count, const int32_t* nodes, int viewType);
// The perimeter of the closed loop (the last node back to the first included), in single precision; *alongVectors
// (when given) receives the length of its sides that are vectors of the layer, in either order.
float Polygon_Perimeter(const LAYER* layer, int count, const int32_t* nodes, float* alongVectors);

// The screen outline of the loop, shared by the whole program: a big-endian 16-bit size 4n + 14, the bounding box
// (top, left, bottom, right) of the n points, then n + 1 points (vertical, horizontal), the first repeated last,
// each the node's screen position rounded to the nearest pixel (flag bits of the entries ignored). The block
// grows to the size a loop needs and never shrinks; iPolySize is its size in bytes (1214 at start).
const uint8_t* Polygon_SurfaceToPoly(const LAYER* layer, int count, const int32_t* nodes);
extern const int32_t& iPolySize;
// A new region of the outline, its screen positions truncated toward zero; the caller disposes of it.
plat::Region* Polygon_SurfaceToRegion(const LAYER* layer, int count, const int32_t* nodes);
