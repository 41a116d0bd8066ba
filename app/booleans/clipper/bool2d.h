// Two-dimensional booleans of objects: two flat objects, each one or more closed contours in one principal
// plane, are projected to the plane, combined by the polygon clipper and written back into the current layer
// as nodes, vectors and objects ("CONTOUR", "HOLE", "BOOL2D" and the bridged loop "PNG_HOLES"), optionally
// filled with facets. Also the moves of contours between layer nodes and the projection plane.
#pragma once

#include <cstdint>

#include "booleans/clipper/polyclip.h"
#include "model/model.h"
#include "platform/events.h"

// Command 580 opens the options; 876 to 879 run the operations 0 to 3.
constexpr int kCommandPolyOptions = 580;

// One boolean (operation code 0 to 3) of object A (subject) and object B (clip), given by layer slot and
// object index, into the current layer.
void CSG_BooleanPolyDo(int op, int slotA, int objectA, int slotB, int objectB, int command);
// 1 when every contour of both operands faces the dominant axis of A's first contour (1 YZ, 2 XZ, 0 XY), that
// axis and the absolute normal of the last contour examined; 0 otherwise.
int CSG_BooleanPolyChekFeasibility(int slotA, int objectA, int slotB, int objectB, int* axis, float normal[3]);
// The modal options dialog (the two option bytes, stored at once; no cancel).
void CSG_BooleanPolyOptions();
plat::OSStatus CSG_BooleanPoly_WndProc(plat::HandlerCall* next, plat::Event& event, void* window);
// The nodes of the list projected on the current plane: a new heap block of count vertices (count >= 1); the
// dropped coordinate of the last node in *depth.
CLIPVERTEX* CSG_MakeNodeListFromPNodes(const LAYER* layer, const int32_t* list, int count, double* depth);
// Appends count nodes at the vertices and the depth, mapped back from the current plane; with noVectors 0 each
// node after the first is joined to the one before. The caller has grown the node (and vector) arrays.
void CSG_BooleanPolyNodeAdd(LAYER* layer, const CLIPVERTEX* vertices, int count, double depth, int noVectors);
// The triangles of the strips as facets over new nodes (one per strip vertex, at the depth, mapped back from the
// current plane), every one turned the same way in the plane; degenerate triangles are left out.
void CSG_BooleanPolyStripFacets(LAYER* layer, const CLIPSTRIPS* strips, double depth);
// 1 when a contour of the set is a hole; the index of the last outer contour (0 when none), the outer and the
// hole counts, each pointer may be null.
int CSG_BooleanPolyHasHoles(const CLIPPOLYGON* set, int* lastOuter, int* outerCount, int* holeCount);
