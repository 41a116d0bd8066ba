// Measures of node loops.
#pragma once

#include <cstdint>

struct LAYER;

// The 3D area of the closed loop of count nodes of the layer (node indices, flag bits ignored). Nothing is
// shown with the report flag 0.
float Polygon_Surface(const LAYER* layer, int count, const int32_t* nodes, unsigned char report);
