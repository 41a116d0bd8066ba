// Constrained Delaunay triangulation of planar regions: one outer contour and its holes.
//
// The program has one triangulation engine for regions bounded by contours, CGAL's constrained Delaunay
// triangulation with exact predicates, behind Delaunay_TriangulateContours; the mesh library's polygon
// triangulator and ConstraintDelaunay (which the booleans, the glyph facets and the hollow selection call) both
// use it. The region is the part of the plane inside the outer contour and outside the holes, found by the
// nesting of the constraint edges (a face is inside when an odd number of constraints separates it from the
// unbounded face). Coincident input points are one vertex; where constraints cross, the engine makes a vertex of
// its own at the crossing.
#pragma once

#include <cstdint>
#include <vector>

#include "booleans/clipper/polyclip.h"

// Triangulates the region bounded by the contours (contour 0 the outer one, the others holes; contour c ends
// before point contourEnds[c], points as x, y pairs). Triangles are written as three point numbers each,
// counter-clockwise; a number at or above pointCount names a vertex the engine made where constraints cross,
// whose x, y pair is madePoints[2 (number - pointCount)]. Returns 1, or 0 when the engine failed (no triangle
// is written then).
int Delaunay_TriangulateContours(const double* xy, uint32_t pointCount, const uint32_t* contourEnds,
                                 uint32_t contourCount, std::vector<uint32_t>* triangles,
                                 std::vector<double>* madePoints);

// The 2D polygon set is the polygon clipper's (CLIPVERTEX, CLIPCONTOUR, CLIPPOLYGON); a hole flag of 1 marks a
// hole, any other value a boundary.

// One malloc block: the triangle count at byte 0, then from byte 4 on three corners of (double x, double y)
// per triangle, 48 bytes each. The caller frees it with free.
struct TRIANGLELIST {
    int32_t count;
};
constexpr unsigned kTriangleListTriangleBytes = 48;
// Corner c (0 to 3 count - 1) of the list.
void TriangleList_GetCorner(const TRIANGLELIST* list, int corner, double* x, double* y);

// Triangulates the last boundary contour of the set with every hole contour, as coordinate triples. Never null;
// the count is 0 for a set without a boundary, for degenerate contours and when the engine fails. Repeated
// points and spikes (a contour running out to a point and straight back) are removed first, points that are not
// finite make the whole set empty, and a hole whose first vertex lies outside the boundary is left out.
TRIANGLELIST* ConstraintDelaunay(const CLIPPOLYGON* polygon);
