// The Delaunay triangulation of a cloud of nodes: the selected nodes of a layer (all of its nodes when none is
// selected) are projected into the plane of the current orthographic view and covered with triangle facets whose
// circumcircles hold no other node. The facets that lay on those nodes are removed first; the nodes themselves are
// neither moved, added nor deleted.
//
// The triangulation is CGAL's two-dimensional Delaunay triangulation with exact predicates (Devillers' Delaunay
// hierarchy over a spatially sorted insertion): every in-circle and orientation test is decided exactly, so no
// point needs perturbing or a second attempt, and the whole convex hull is covered: n points with h of them on
// the hull give 2n - 2 - h triangles. Nodes that project onto one point are one vertex (the first one met).
#pragma once

#include <cstdint>
#include <vector>

struct LAYER;

// Asks whether vectors are to be made on the triangles' edges too (the third answer stops), then triangulates
// with the busy cursor. 0 when the user stopped or nothing could be triangulated (fewer than three distinct
// points, or all on one line: told to the user, the layer unchanged), otherwise 1.
int Delaunay_MakeDelaunay(LAYER* layer);

// The triangulation alone: points as x, y pairs; triangles as three point numbers each, counter-clockwise.
// False when the points span no triangle.
bool Delaunay_TriangulatePoints(const std::vector<double>& xy, std::vector<int32_t>* triangles);

// Covers the given nodes of the layer (all of them when nodes is null) with facets in the current colour, with
// vectors on their edges when asked, the facets on those nodes removed first. The number of facets made (0: the
// layer unchanged).
int Delaunay_TriangulateNodes(LAYER* layer, const std::vector<int32_t>* nodes, bool makeVectors);
