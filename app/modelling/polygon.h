// Measures of node loops.
#pragma once

#include <cstdint>

struct LAYER;

// The 3D area of the closed loop of count nodes of the layer (node indices, flag bits ignored). Nothing is
// shown with the report flag 0.
float Polygon_Surface(const LAYER* layer, int count, const int32_t* nodes, unsigned char report);
// The area of the loop projected on the plane of the view type: |z|/2 of the area vector for 1 and 6 (XY), |x|/2
// for 2 and 7 (YZ), |y|/2 for 3 and 8 (XZ), its whole length for the other views (single-precision sums).
float Polygon_SurfaceProjected(const LAYER* layer, int count, const int32_t* nodes, int viewType);
// The perimeter of the closed loop (the last node back to the first included), in single precision; *alongVectors
// (when given) receives the length of its sides that are vectors of the layer, in either order.
float Polygon_Perimeter(const LAYER* layer, int count, const int32_t* nodes, float* alongVectors);
