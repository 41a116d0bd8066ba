// Packaging volumes: the convex hull (soft packaging) and the smallest box (hard packaging) of a set of points,
// added to a layer as objects and reported; and the texture-mapping frame derived from the box.
#pragma once

#include "hulls/convexhull.h"

#include <cstdint>

struct LAYER;

// What to make (handed on as the hull request's flags).
enum : int32_t {
    PACK_SOFT = 1,       // the hull object "PACK_SOFT" (command 893)
    PACK_HARD = 2,       // the box object "PACK_HARD" (command 894); both: grouped under "PACK" (command 892)
    PACK_UVFRAME = 4,    // the mapping frame only: no object, no report
};

// Kinds of mapping frame.
enum : int32_t {
    BESTUV_FLAT = 1,
    BESTUV_ELONGATED = 2,
    BESTUV_COMPACT = 3,
};

// Texture-mapping frame of a box; the caller zero-fills it.
struct BESTUVFRAME {
    int32_t kind;          // BESTUV_FLAT, BESTUV_ELONGATED or BESTUV_COMPACT
    double origin[3];
    double uPoint[3];
    double vPoint[3];
};

// The frame of the box that a hull request holds: its kind from the ratios of the sorted half extents, and three
// points in the box, the longest axis turned downward. Flat boxes of the fast calculator take three corners of
// the face across the thinnest axis from the request's corners; the exact calculator's (no corner count) are
// built from the centre.
void Packaging_ComputeFrame(const HULLREQUEST* request, BESTUVFRAME* frame);
