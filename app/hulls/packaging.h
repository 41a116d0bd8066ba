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

// Computes the volumes of count points (packed x, y, z) and adds them to the layer: PACK_SOFT makes the hull
// object "PACK_SOFT", PACK_HARD the box object "PACK_HARD" with its twelve edges, both together grouped under
// "PACK"; volume and surface go to the project notebook and, for a single object, to the clipboard. With
// PACK_UVFRAME and a frame, the frame of the box is filled and nothing is added or reported. False when the
// computation gave nothing usable (nothing is added then); true otherwise, also when no object could be made.
bool Packaging_ComputeBoxes(LAYER* layer, const float* points, int count, int flags, BESTUVFRAME* frame);

// The packaging commands 892 (both), 893 (hull) and 894 (box): one undo block of the current layer, the volumes
// of the selection added to it, the drawing window redrawn.
void Packaging_Command(int command);

// The same over the selected nodes of every user layer, in layer order and selection order. True when nothing is
// selected (nothing is done) or the computation succeeded; on failure the user is told (sound 11 and a sheet on
// the drawing window) and the result is false.
bool Packaging_ComputeSelectionBoxes(LAYER* layer, int flags, BESTUVFRAME* frame);

// Adds the hull of a request (its vertices and triangles, which are released) to the layer as new nodes and
// outward triangles making the object "PACK_SOFT"; input points that the exact calculator hands back without
// using them are not kept. line receives the object's volume and surface when it can be measured; coplanar
// triangles are then merged. 1 when the object was made.
int Packaging_AddSoftPackage(LAYER* layer, HULLREQUEST* request, char* line, int size);

// Adds the box of a request to the layer as the object "PACK_HARD": its eight corners, six quadrangles (the faces
// across the longest axis in the colour longColour, across the middle axis in colour 6, across the thinnest in
// colour 8) and its twelve edges. line receives the measures as for the hull. 1 when the object was made.
int Packaging_AddHardPackage(LAYER* layer, const HULLREQUEST* request, int longColour, char* line, int size);

// The frame of the box that a hull request holds: its kind from the ratios of the sorted half extents, and three
// points in the box, the longest axis turned downward. Flat boxes of the fast calculator take three corners of
// the face across the thinnest axis from the request's corners; the exact calculator's (no corner count) are
// built from the centre.
void Packaging_ComputeFrame(const HULLREQUEST* request, BESTUVFRAME* frame);
