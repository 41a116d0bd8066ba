// The cut of the selection by a plane: where selected vectors and facets cross the plane new nodes are made, the
// nodes on the plane are doubled for the lower side, and facets and objects that straddle it are split, so that the
// part above and the part below become separate pieces meeting along the section. In profile-only mode the geometry
// is left whole and only the section is traced, as lone nodes joined facet by facet.
#pragma once

#include <cstdint>

struct LAYER;
struct PLAN;

// Side marks of a node during a cut or a projection, one per node.
enum : int32_t {
    PLANESIDE_NONE = 0,      // not selected
    PLANESIDE_BELOW = 2,
    PLANESIDE_ABOVE = 3,
    PLANESIDE_LOWERDOUBLE = 6,  // the double of a node on the plane, on the lower side
    PLANESIDE_SECTION = 5,   // a section node of the profile-only cut
    PLANESIDE_ON = 8,        // within 0.00001 of the plane
};

// The plane through P0 (origin), P1 and P2 of the record: its unit normal (towards the upper side, by the winding)
// and its distance from the origin. 0 when the two sides P1 - P0 and P2 - P1 are parallel or empty.
int Plane_Equation(const PLAN* plan, double normal[3], double* distance);
// The mark of a point: 8 on the plane (|distance| < 0.00001), 3 above, 2 below.
int32_t Plane_Side(const double normal[3], double distance, float x, float y, float z);

// The cut of every unlocked user layer with two or more selected nodes. fromCommand 1: in profile-only mode only
// the facet selections are cleared (the section stays selected); otherwise every node, facet and dimension
// selection is cleared. A degenerate plane beeps and changes nothing. 0 when memory failed in the middle of a
// layer (the caller takes the step back), 1 otherwise.
int Selection_CutByPlane(const PLAN* plan, uint8_t fromCommand);
