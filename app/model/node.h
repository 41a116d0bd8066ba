// Nodes of a layer and node lists.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/model.h"

struct NODERGB {
    uint16_t red, green, blue;
};

extern int iNodeStyle;              // 1 cross, 2 square, 3 broken plus, 4 point
extern NODERGB NodeRGBColor;
extern unsigned char bNodesNumbers;

// The range of a coordinate that a reader takes from outside (a file, a field): a finite number whose square is
// still a float, so that lengths and extents computed from it stay numbers. A reader refuses any other value.
constexpr double kLargestCoordinate = 1e18;
inline bool Node_CoordinateInRange(double v) { return std::isfinite(v) && std::fabs(v) <= kLargestCoordinate; }

int Node_AddNb(LAYER* layer, int count);
int Node_AddLone(LAYER* layer, float x, float y, float z, unsigned char preallocated);
// The interactive addition: the node is appended, given its screen position in the current view and appended to
// the layer's node selection. The port is where a mark would be drawn; the drawing window repaints its nodes
// itself, so none is drawn here. 0 when the node array or the selection cannot grow.
unsigned char Node_Add2(LAYER* layer, float x, float y, float z, void* port);
int Node_Add(LAYER* layer, float x, float y, float z, int n1, int n2, int n3, int n4, unsigned char preallocated);
int Node_AddWith8Vectors(LAYER* layer, float x, float y, float z, const int targets[8], unsigned char preallocated);
int Node_Del(LAYER* layer, int node, unsigned char status);
void Node_SelectionFree(LAYER* layer);
int Node_IsInSel(int slot, int node, int* outPosition);
int Node_IsInNodeList(const int32_t* list, int count, int node);
int Node_IsLone(const LAYER* layer, int node);
void Node_SetFlag(LAYER* layer, int node, int value);
int Node_GetFlag(const LAYER* layer, int node);
int Node_ListIsHollowed(const int32_t* list, int count);
void Node_ListInvert(int32_t* list, int count);
void Node_ListRotate(int32_t* list, int count, int n, unsigned char search, int32_t key, unsigned char left);
void Node_ListGetNormale(const LAYER* layer, const int32_t* list, int count, float* x, float* y, float* z);
void Node_ListOrient(const LAYER* layer, int32_t* list, int count);
void Node_CalculCoordListExtrema(const NODE* nodes, int count, MODELEXTREMA* out);
// The text shown for a node in the status bar; 0 for an index out of range.
int Node_NumberText(const LAYER* layer, int node, char* text, int size);
// Shows the node's identity and coordinates in the status bar; two beeps for an index out of range.
void Node_ShowNumber(LAYER* layer, int node);
