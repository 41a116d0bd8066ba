// Selection lists of the layers: the operations the model core relies on.
#pragma once

#include <cstdint>

#include "model/model.h"

// 0 nodes, 1 facets, 2 dimensions, 3 objects, 4 curves.
extern int iSelMode;
// 1: every layer in scope may hold a selection; 0: only the current layer.
extern unsigned char bInterLayerSelect;

int Selection_AddNode(LAYER* layer, int node, unsigned char noGrow, unsigned char toggle, unsigned char check);
int Selection_AddNodeNb(LAYER* layer, int n);
int Selection_DelNode(LAYER* layer, const int32_t* map, int which);
void Selection_Free(LAYER* layer);
void Selection_Reset(unsigned char mode);
int Selection_IsEmpty();
int Selection_IsEligible(const uint32_t* list, int count, const int32_t* map);

int Selection_AddVectorNodes(LAYER* layer, int a, int b, unsigned char noGrow, unsigned char toggle,
                             unsigned char check);
// Deletes the layer's selected nodes and everything that depends on them.
void Selection_DelInLayer(LAYER* layer);
void Selection_Del();
// mode: 1 clear only, -1 clear and draw, other values draw over what is there. 0 when the drawing window has
// no overlay.
int Selection_Draw(int mode);
int Selection_GetHotNode(NODE* copy, int* outNode, LAYER** outLayer);
int Selection_GetNthNode(unsigned int n, NODE* copy, int* outNode, LAYER** outLayer);
int Selection_CountNodes(int* outTotal, int* outLayers);
