// Convex hull and tight oriented box of a point cloud, by a fast calculator with an exact one behind it.
#pragma once

#include <cstdint>

// Which calculator produced a result.
enum : int32_t {
    HULL_FAST = 1,     // double-precision box, hull by exact predicates
    HULL_EXACT = 2,    // exact hull and exact comparison of boxes
};

// What is wanted.
enum : int32_t {
    HULL_WANTHULL = 1,     // the hull's vertices and triangles
    HULL_WANTBOX = 2,      // the box and its eight corners
    HULL_BOXNOFALL = 4,    // the box, and no fall-back to the exact calculator on an empty fast hull
};

// Request and result. The caller zero-fills it, sets flags, points and pointCount, calls GetConvexHull and
// releases the three result arrays, heap blocks made here, with AllocPtr2_ and a size of 0. An array that was
// not produced stays null.
struct HULLREQUEST {
    int32_t calculator;         // HULL_FAST or HULL_EXACT, set by the computation
    int32_t flags;              // HULL_WANTHULL | HULL_WANTBOX | HULL_BOXNOFALL
    float* points;              // pointCount packed x, y, z; the caller's
    int32_t pointCount;
    float* hullVertices;        // hullVertexCount packed x, y, z
    int32_t hullVertexCount;
    int32_t* hullTriangles;     // hullTriangleCount index triples, counter-clockwise seen from outside
    int32_t hullTriangleCount;
    float* corners;             // 8 packed x, y, z (96 bytes)
    int32_t cornerCount;        // 8 when the fast calculator filled corners; the exact one leaves it
    float centre[3];
    float axis[3][3];           // unit, mutually perpendicular, handedness not fixed
    float halfExtent[3];        // along each axis, in axis order
};

// Corner i is centre + s0 h0 axis0 + s1 h1 axis1 + s2 h2 axis2, each sign +1 when its bit of i is set. The fast
// calculator drives axis0 by bit 2, axis1 by bit 1 and axis2 by bit 0; the exact one axis0 by bit 0, axis1 by
// bit 1 and axis2 by bit 2. Corner 0 is all minus and corner 7 all plus with both.
//
// The fast calculator returns only the hull's own vertices; the exact one returns a copy of every input point
// in input order, the triangles indexing into it (a duplicated position is used through one copy only).

// Fast calculator first, the exact one when the fast hull is empty or its box degenerate. False only when the
// fast hull is empty and HULL_BOXNOFALL is set (calculator is then HULL_FAST and nothing is allocated).
bool GetConvexHull(HULLREQUEST* request);

// The exact calculator alone; worker threads are started and joined inside the call. Always true; input that
// spans no solid gives no triangles and a box whose half extents are all 0.
bool GetConvexHullGTE(HULLREQUEST* request);
