// Nodes of a layer and node lists.
#pragma once

#include <cstdint>

#include "model/model.h"

struct NODERGB {
    uint16_t red, green, blue;
};

extern int iNodeStyle;              // 1 cross, 2 square, 3 broken plus, 4 point
extern NODERGB NodeRGBColor;
extern unsigned char bNodesNumbers;

int Node_AddNb(LAYER* layer, int count);
int Node_AddLone(LAYER* layer, float x, float y, float z, unsigned char preallocated);
// A node added for a tool: appended, projected for the current view and appended to the layer's node selection.
// The port is where its mark would be drawn (null: not drawn now; the selection redraw shows it). 0 when the node
// array or the selection cannot grow.
int Node_Add2(LAYER* layer, float x, float y, float z, void* port);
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
