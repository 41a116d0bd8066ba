// Tests of point lists in the plane (x and y; the normal reads z too): orientation, convexity, self-crossing, the
// meeting of two segments, and the unit normal. Callers pass copies of nodes already turned into a working plane.
#pragma once

#include "model/model.h"

// The unit normal: for three points (P1 - P0) x (P2 - P1), otherwise Newell's sum over each point and its two
// successors. A list whose sum is zero gives components that are not finite.
void Polygon_GetNormale(int n, const NODE* points, float* x, float* y, float* z);
// True when the polygon turns clockwise (y upward); *twiceArea, when given, receives twice the signed area
// (positive counter-clockwise). A list whose sum is not a number counts as clockwise.
bool Polygon_IsClockWise(const NODE* points, int n, float* twiceArea);
// True when convex and turning counter-clockwise; points on the segment between their neighbours do not count.
bool Polygon_IsConvex(const NODE* points, int n);
// True when two edges that share no point meet.
bool Polygon_IsSelfCrossing(const NODE* points, int n);
// True when the closed segments ab and cd meet.
bool LineIntersects(const NODE* a, const NODE* b, const NODE* c, const NODE* d);
