// The solid boolean of two objects with the BSP-tree engine, and the conversions between layers, the flat
// facet list CSGOBJECT that carries an object's facets to the engine and the result back, and the engine's
// models. The result is written into the layer the user names in the boolean options dialog as one new
// object named "BOOL", welded and with its coplanar triangles merged.
#pragma once

#include <cstdint>
#include <vector>

#include "booleans/bsp/csgjs.h"
#include "model/model.h"

// Commands of the alternate engines: 873 union, 874 intersection, 875 subtraction with the BSP trees;
// 876 union, 877 intersection, 878 difference, 879 exclusive-or of flat objects.
constexpr int kCommandCsgUnion = 873;
constexpr int kCommandCsgIntersect = 874;
constexpr int kCommandCsgSubtract = 875;
constexpr int kCommandPolyUnion = 876;
constexpr int kCommandPolyXor = 879;

// One heap block (AllocPtr2_), host byte order, no gaps: this header, then the records one after the other.
struct CSGOBJECT {
    int32_t iNbNodeTotal;   // sum of the records' node counts; filled in results only
    int32_t iNbRecord;
};
// One facet: this header, then n x 3 float positions; 24 + 12 n bytes.
struct CSGFACET {
    uint8_t bFlag;          // bit 0 of the facet's flags
    uint8_t pad0;
    int16_t iColor;         // the low 16 bits of the facet's colour index
    int16_t pad1;
    int16_t iAttribute;     // the facet's attribute byte; 0 in results
    int32_t iNbNode;
    float normal[3];        // operands only; never read by the engine
};
static_assert(sizeof(CSGOBJECT) == 8, "the CSGOBJECT header is 8 bytes");
static_assert(sizeof(CSGFACET) == 24, "a CSGFACET header is 24 bytes");

// The record after this one, and a record's positions.
const CSGFACET* CSG_NextFacet(const CSGFACET* record);
const float* CSG_FacetPositions(const CSGFACET* record);
const CSGFACET* CSG_FirstFacet(const CSGOBJECT* object);

// Operation codes 0 union, 1 intersection, 2 subtraction (first minus second); for the commands 876 to 879
// the codes 0 to 3 of the polygon clipper. Commands 876 to 879 go to the two-dimensional booleans.
void CSG_BooleanDo(int op, int slotA, int objectA, int slotB, int objectB, int command);
// The facets of the layer whose nodes all belong to the object, as a new operand; null when memory ran out.
CSGOBJECT* CSG_ObjectToCSGObject(LAYER* layer, int object);
// op(a, b) as a new result, or null for any other code than 0, 1 or 2.
CSGOBJECT* CSG_Do(const CSGOBJECT* a, const CSGOBJECT* b, int op);
csgjs_model CSG_CSGObjetToCSGModel(const CSGOBJECT* object);
CSGOBJECT* CSG_CSGModelToCSGObjet(const std::vector<csgjs_polygon>& polygons);
// Writes the result into the layer of that number (made when missing) as an object "BOOL", recorded for undo
// under the command; an empty result only beeps.
void CSG_CSGObjectToObject(const CSGOBJECT* result, int layerNum, int command);
// Releases a block of this module.
void CSG_Free(CSGOBJECT** object);
