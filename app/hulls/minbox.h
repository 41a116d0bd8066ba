// The smallest-volume oriented box that holds a convex polyhedron.
//
// The search rests on O'Rourke's theorem: a box of least volume around a convex polyhedron has two adjacent
// faces each flush with an edge of the polyhedron. Either one box face also lies on a face of the polyhedron
// (the face search: for each face, the least rectangle of the silhouette, whose side is flush with a silhouette
// edge), or the two box normals each sweep the arc of normals that supports their edge (the edge search: for
// each pair of edges, the one-parameter family of boxes they allow, minimised along the parameter).
#pragma once

struct MINBOX {
    double centre[3];
    double axis[3][3];        // unit length, mutually perpendicular
    double halfExtent[3];     // along each axis, in the order of the axes
};

// Double-precision search over the polyhedron given as vertices (x, y, z packed) and outward triangles (three
// indices each; vertices no triangle uses are ignored). Deterministic. Returns 1, or 0 when the polyhedron spans
// no solid; the half extents are then -1.
int MinBox_Fast(const double* vertices, int vertexCount, const int* triangles, int triangleCount, MINBOX* box);

// The same search with the boxes compared in exact rational arithmetic; the face search is spread over the
// given number of worker threads, started and joined inside the call, while the edge search runs on the
// calling thread. Returns 1, or 0 when there are no triangles or no solid; the half extents are then all 0.
int MinBox_Exact(const float* vertices, int vertexCount, const int* triangles, int triangleCount, int threads,
                 MINBOX* box);
