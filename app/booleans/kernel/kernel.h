// The boolean kernel on closed facetted solids.
//
// A run takes one or two operands as indexed facet meshes, checks each (shared nodes, every edge used once in
// each direction, no facet of zero area, no self-crossing polygon; facets turned against the rest of their part
// of the surface are turned back), and for the boolean Actions cuts the facets
// of both operands along their common lines, classifies every piece as lying inside or outside the other
// operand as loaded, and keeps the pieces the Action asks for. Facets of the model run clockwise seen from
// outside the solid; an operand "loaded reversed" has every facet turned over, so that its inside becomes the
// solid's outside. Every boolean is then the intersection of the two operands as loaded: union loads both
// reversed and turns the result back (InvertOutput), first minus second loads the second reversed.
//
// Tolerances are taken from the operands of each run: two points are one point within a hundred-thousandth of
// the operands' size, or less where their shortest edge is shorter than twenty times that, so that a solid gives
// the same result at any scale and however finely it is meshed. Numbers are held in double precision while the
// kernel works; nodes come in and go out in single precision.
//
// The kernel keeps its state for one run and frees it at the end of the run, failed runs included. It grows
// every table as needed; a run never writes past a table and never recurses on the size of its input. The
// 16-bit limits of the bool object (Part of the exchange with the model, see boolobject.h) are checked where
// the bool object is read and written, not here.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "model/model.h"

// Result codes (CodeErreur): 1000 success, the others as listed in the message table (kernel_Message).
enum : int16_t {
    KERR_OK = 1000,
    KERR_ORIENTATION = 1,       // facets whose orientations clash
    KERR_ZEROAREA = 2,          // a facet of zero area
    KERR_ANOTCLOSED = 3,        // the first operand is not closed
    KERR_BNOTCLOSED = 4,        // the second operand is not closed
    KERR_SELFCROSSING = 5,      // a self-crossing or self-touching facet
    KERR_NOMEMORY = 6,
    KERR_NOMEMORYRESULT = 7,
    KERR_TOOCOMPLEX = 8,        // the result has more nodes than a bool object holds
    KERR_FOURVECTORS = 9,       // a result node would need more than four vectors (kept in ErrBuck only)
    KERR_BADACTION = 10,
    KERR_TOOMANYNODES = 11,     // an operand has more nodes than a bool object holds
    KERR_TWOOBJECTS = 12,
    KERR_INTERNAL = -40,        // the pieces of a facet could not be made
};

// Operations of a run (Action).
enum {
    KACT_UNION = 1,
    KACT_INTERSECTION = 2,
    KACT_AMINUSB = 3,
    KACT_BMINUSA = 4,
    KACT_XOR = 5,
    KACT_AOUTSIDE = 6,
    KACT_BOUTSIDE = 7,
    KACT_AINSIDE = 8,
    KACT_BINSIDE = 9,
    KACT_LINES = 10,
    KACT_VOLUME = 11,
    KACT_CLOSURE = 12,
    KACT_LAST = 13,
};

// Edge marks carried on a facet corner: the edge leaving that corner towards the next one.
constexpr uint16_t KMARK_HIDDEN = 0x4000;
constexpr uint16_t KMARK_SHARED = 0x8000;

// One facet of a kernel mesh: its nodes in order and, per corner, the marks of the edge that leaves it. A facet of
// up to four corners holds them in its own record (a result's facets are triangles: no allocation of their own).
struct KFACE {
    uint16_t flags = 0;     // facet flags of the model (shape bits rewritten on output)
    int16_t colour = 0;
    int16_t attribute = 0;
    boost::container::small_vector<int32_t, 4> nodes;
    boost::container::small_vector<uint16_t, 4> marks;   // same length as nodes (or empty: no marks)
};

// An indexed facet mesh: the form in which operands reach the kernel and results leave it. Action 10 gives
// edges only.
struct KMESH {
    std::vector<XYZ> nodes;
    std::vector<KFACE> faces;
    std::vector<std::pair<int32_t, int32_t>> edges;
};

// Volume and barycentre of a closed operand (Action 11). The volume is signed: positive for a solid whose
// facets run clockwise seen from outside (the model's sense), negative for one wound counter-clockwise.
struct KVOLUME {
    double volume = 0;
    XYZD barycentre{0, 0, 0};
};

// One run. action is one of KACT_...; b is ignored for Actions 11 and 12; aOpen/bOpen accept an operand that
// is not closed. out receives the result (facets, or edges for Action 10); vol the volume for Action 11.
// Returns the result code (KERR_OK on success).
int16_t BoolKernel_Run(int action, const KMESH& a, const KMESH* b, bool aOpen, bool bOpen, KMESH* out,
                       KVOLUME* vol);

// The facets of the last failed run that show the fault (the clashing or open facets of an operand), as a
// mesh in the operand's own node numbering; empty when the run did not point at facets.
const std::vector<int32_t>& BoolKernel_FaultyFacets();

// The kernel's message for a result code (|code| 1 to 12), in the user's language, or null when the code has
// no message of its own.
const char* BoolKernel_Message(int code);

// Shows the kernel's message for a failed run: the message of the code when it has one, else a general
// internal-error message carrying the code. Nothing for KERR_OK.
void i3dglob_TraiteErreur(int code);
