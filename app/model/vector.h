// Vectors: the edges of a layer, and the old-style per-node edge tables.
#pragma once

#include <cstdint>

#include "model/model.h"

extern int32_t isav, jsav, iFirst;
extern unsigned char bLastRayFirstNode;

int Vector_Add(LAYER* layer, int a, int b, unsigned char draw, void* port, unsigned char reuse,
               unsigned char preallocated);
int Vector_AddNb(LAYER* layer, int n);
// count new vectors, the k-th from node ends[2k] to node ends[2k + 1], as count calls of
// Vector_Add(layer, a, b, 0, nullptr, 0, 1) make them, the array grown at most once: the number added, -1 (none
// added) when the array cannot grow.
int Vector_AddRun(LAYER* layer, const int32_t* ends, int count);
int Vector_Exist(const LAYER* layer, int a, int b, unsigned char order);
int Vector_NodeInVector(const LAYER* layer, int node, unsigned char* restart);
int Vector_Match(int x, int y, int x1, int y1, int x2, int y2);
// The match aperture of the snap settings, in pixels (the same value as match.iAperture).
extern int& iVectorMatchAperture;
// Picks a vector under the window point: its layer and its nearer and farther ends; with the continue flag the
// next one after the last hit. Mode 1 chooses the layers by the node option of the snap settings.
int Vector_Find(int x, int y, LAYER** outLayer, int* outNear, int* outFar, unsigned char resume, unsigned char mode);
// Picks a vector's ray (half-line) under the window point.
int Vector_EpureFind(int x, int y, LAYER** outLayer, int* outFirst, int* outSecond);
// The window segment of the half-line from the second node away from the first.
int Vector_CalculRay(const NODE* first, const NODE* second, int* x1, int* y1, int* x2, int* y2, int flags,
                     const MODELRECT* rect);
int Vector_Del(LAYER* layer, int a, int b, unsigned char message);
int Vector_DelByNum(LAYER* layer, int index);
int Vector_Delete(LAYER* layer, int index, unsigned char shrink);
int Vector_DelNode(LAYER* layer, const int32_t* map, int which);
int Vector_DelSelection();
int Vector_FlagBySelection(unsigned char exact);
double Vector_GetLength(const XYZ* p, const XYZ* q);
double Vector_GetLength(const NODE* p, const NODE* q);
double Vector_GetLengthOfAllVectorsInSel();
double Vector_GetLengthByCotView(const XYZ* p, const XYZ* q, int type, int view);
void Vector_ChangeStyle(LAYER* layer, int index);
void Vector_SetSelectionFullStyle();
void Vector_SetSelectionVibility(int visible);

// Edge tables: 8 (or 4) int32 neighbour slots per node, -1 free; every segment held once, in the row of one of
// its two nodes (repeated segments share the entry: the first one's colour, hidden only when all copies are).
// Null after message 180 when a node's segments find no room within ten rows, or when memory fails.
int32_t* Vector_OldFashionVectorMakeTable(int slot, int16_t** outColors, uint8_t** outHidden);
int32_t* Vector_OldFashionVectorMakeTable4Entries(int slot);
// Places m in row n of such a table (8 or 4 slots a row), starting at depth d: a full row hands one of its
// entries on to the row at the entry's other end, along the shortest chain that ends in a row with room
// within depth 10; the colour and hidden tables, when given, follow their entries. 1 when placed; 0, nothing
// changed, otherwise.
int Vector_OldFashionVectorFindPlace(int32_t* table, int n, int m, int color, int16_t* colors, int hidden,
                                     uint8_t* hiddenTable, int depth);
int Vector_OldFashionVectorFindPlace4Entries(int32_t* table, int n, int m, int depth);
int Vector_GetColorIndexFromColorTable(const int32_t* table, const int16_t* colors, int a, int b);
