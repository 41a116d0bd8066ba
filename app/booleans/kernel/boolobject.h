// The bool object: the flat block in which operands reach the boolean kernel and its result comes back, and
// its conversions to and from the model.
//
// Layout (host order, no padding), with N nodes and F facets:
//   int16 nodeCount, vectorCount, reserved (0), facetCount;
//   float32 x[N], y[N], z[N];
//   int16 vectorSlots[4N]   (per node four neighbour indices, -1 empty; each vector held once);
//   F facet records: uint16 flags, int16 colour, int16 attribute, [int16 count for a polygon (flag 0x0004)],
//   then count references for a polygon, else four (a triangle's fourth is -1 or a copy).
// A reference holds the node index in bits 0-13 and the hidden mark of the edge leaving that node in bit 14;
// bit 15 may be set in results and is ignored. An operand holds at most 16384 nodes, a result 16382.
#pragma once

#include <cstdint>

#include "booleans/kernel/kernel.h"
#include "model/model.h"

constexpr int BOOLOBJECT_HEADER = 8;
constexpr int BOOLOBJECT_MAXNODES = 16384;
constexpr int BOOLOBJECT_MAXRESULTNODES = 16382;

// The empty bool object (the header with four zero counts), newly allocated; null when out of memory.
uint8_t* BoolObject_NewEmpty();
// Shrinks a bool object to the empty one; nothing when *object is null.
void KillObj(uint8_t** object);
// Frees a bool object and clears the pointer.
void BoolObject_Free(uint8_t** object);
int BoolObject_NodeCount(const uint8_t* object);
int BoolObject_FacetCount(const uint8_t* object);

// Reads a bool object into a kernel mesh; 0 when the block is malformed (a count or a reference beyond the
// block), 1 otherwise.
int BoolObject_ToMesh(const uint8_t* object, KMESH* mesh);
// Writes a kernel mesh as a new bool object in *object: the result code (KERR_OK, or KERR_TOOCOMPLEX when
// it has more nodes than a result holds). A node that would need a fifth vector that no neighbour can take
// drops that vector and sets *dropped (the kernel's ErrBuck 9).
int16_t BoolObject_FromMesh(const KMESH& mesh, uint8_t** object, int* dropped);

// The object objectIndex of the layer in slot layerSlot as a new bool object in *out: its nodes in the order
// of its node list, the vectors and facets among them. The layer's node selection becomes the object's node
// list. 1 on success, 0 on failure (no such object, no nodes, or a node carrying vectors that the four slots
// cannot hold: "Not enought room").
int Boolean_ObjectToBoolObject(int layerSlot, int objectIndex, uint8_t** out);
// The same for a list of node indices of a layer (the top two bits of each index are ignored); the layer's
// selections are left as they were.
int Boolean_NodeListToBoolObject(LAYER* layer, const int32_t* nodes, int count, uint8_t** out);
// Writes a bool object into the layer numbered layerNumber (created when missing) as one undo step under
// undoCommand: its nodes (object "BOOL"), vectors and facets; the new nodes become the only selection.
// Failures are reported to the user; 1 when everything was written.
int Boolean_BoolObjectToObject(int layerNumber, const uint8_t* object, int undoCommand);
