// Planar polygon sets and the scan-beam polygon clipper.
//
// The clipper follows Vatti's algorithm (B. R. Vatti, "A generic solution to polygon clipping", CACM 35(7),
// 1992) in the form of Alan Murta's General Polygon Clipper: every contour is split into bounds, runs of
// edges strictly rising in y from a local minimum; the plane is swept in horizontal beams between
// consecutive vertex heights; an active edge table is kept in x order along each beam; coincident edges are
// grouped into bundles; the crossings of edges inside a beam are found and handled in height order; output
// contours grow at both ends and are merged when they meet. Inside and outside follow the even-odd rule: the
// hole flags given with the input are ignored and the result carries hole flags of its own.
//
// The same sweep builds triangle strips that cover the inside of a result exactly (poly_compute_Facets).
//
// Every array of a set is a sized heap block (AllocPtr2_). Everything is double precision; the only
// tolerance is the machine epsilon, which decides whether two edges coincide or are parallel.
#pragma once

#include <cstdint>

struct CLIPVERTEX {
    double x, y;
};

// One closed contour (closed implicitly, last vertex back to the first) or one triangle strip.
struct CLIPCONTOUR {
    int32_t num_vertices;
    CLIPVERTEX* vertex;
};

// A polygon set: one hole flag per contour (1 hole, 0 outer). An empty set has 0 and null pointers.
struct CLIPPOLYGON {
    int32_t num_contours;
    int32_t* hole;
    CLIPCONTOUR* contour;
};

// Triangle strips: vertices k, k+1, k+2 of a strip make its triangle k.
struct CLIPSTRIPS {
    int32_t num_strips;
    CLIPCONTOUR* strip;
};

// Operation codes.
enum : int {
    CLIP_UNION = 0,
    CLIP_INTERSECTION = 1,
    CLIP_DIFFERENCE = 2,     // subject minus clip
    CLIP_XOR = 3,
};

// Appends a copy of the contour (at least one vertex) with the hole flag; 0 when memory ran out.
int poly_add_contour(CLIPPOLYGON* set, const CLIPCONTOUR* contour, int hole);
void poly_free_polygon(CLIPPOLYGON* set);

// op(subject, clip) into result, which is overwritten without being freed, except that it may be the subject
// or the clip set: that set is then freed once the sweep is done and receives the result. An
// operation code other than 0 to 3 gives the empty set.
void poly_polygon_clip(int op, CLIPPOLYGON* subject, CLIPPOLYGON* clip, CLIPPOLYGON* result);

// The strips covering op(subject, clip), written into strips (not freed first).
void poly_compute_Facets(int op, CLIPPOLYGON* subject, CLIPPOLYGON* clip, CLIPSTRIPS* strips);
// The strips covering the inside of one set.
void poly_get_facets(CLIPPOLYGON* set, CLIPSTRIPS* strips);
void poly_dispose_groups(CLIPSTRIPS* strips);
