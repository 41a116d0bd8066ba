// The inner parallel of a plane polygon: the polygon whose sides run parallel to the given ones at a distance inside
// it (outside for a negative distance), with mitred corners, checked for turning over or crossing itself.
#pragma once

#include <cstdint>

#include "model/model.h"

// The polygon of the n nodes of the layer, in list order; out receives n corners (x, y, z), corner k matching
// input node k. With check 1 the result tells whether the inner polygon is still valid, else it is 1. convex
// (when given) tells whether the input is convex, area (when given) the inner polygon's area.
int Vector_InnerParallel(const LAYER* layer, const int32_t* nodes, int n, float distance, NODE* out, int check,
                         uint8_t* convex, float* area);
// The same on points already turned into the horizontal plane at height level, turning clockwise.
int Vector_InnerCompute(const NODE* points, int n, float distance, float level, NODE* out, int check);
