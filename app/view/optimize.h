// Model optimisation: nodes within a tolerance of each other are merged, and the vectors, facets and objects
// that the merge makes duplicate or degenerate are removed, every reference being renumbered.
#pragma once

#include <cstdint>

#include "model/model.h"

constexpr int kCommandOptimize = 393;
constexpr int kCommandOptimizeSelection = 765;

// The tolerance of the optimisation commands, in model units (0.001 at start).
extern float flEcartPtsOptimize;

// Working tables of the merge and of the sorts.
struct OPTNODE {
    uint8_t bMerged;
    int32_t iOld;      // index before renumbering
    int32_t iTarget;   // survivor's old index after the merge; new index after renumbering
    float x, y, z;
};
struct OPTEDGE {
    uint8_t bRemoved;
    int32_t n1, n2;
    uint32_t dwStyle;
};
struct OPTFACE {
    uint8_t bRemoved;
    int32_t iFacet;
    int32_t iNb;
    int32_t node[4];
    uint32_t* pList;   // polygons (5 nodes or more): the facet's own list
};

// Commands 393 (the whole model) and 765 (the selection): the tolerance is asked, the selection cleared, the
// step run with undo and the view recomputed; a stopped selection step is undone at once. 0 when cancelled.
int Model_OptimizeCommand(int command);

// Every user layer with more than one node, in scope and not locked; u 1 records the step for undo (continuing
// the caller's step when given the count of layers it recorded in it). Always 1.
int Model_Optimize(unsigned char undo, int* undoOrdinal = nullptr);
int Model_OptimizeALayer(LAYER* layer, int32_t* nodeMap, float tolerance);
// The selected nodes of every user layer in scope and not locked that has selected nodes; the extra list (a
// list of node indices of those layers, may be null) is renumbered with the selection. 1 when every layer
// finished, 0 when the user stopped one.
int Model_OptimizeSelection(unsigned char undo, float tolerance, int32_t* extraList, int32_t* extraCount);
int Model_OptimizeALayerSelection(LAYER* layer, int32_t* nodeMap, float tolerance, int32_t* extraList,
                                  int32_t* extraCount);
// Selects the object's nodes (alone) and optimises them with the tolerance 0.001.
int Model_OptimizeObject(int index, LAYER* layer);
// Removes duplicate vectors of a layer; 1 when some were removed.
int Model_EliminateDoubleLinks(LAYER* layer, int ignored, unsigned char alert, unsigned char notebook);
// The number of duplicate vectors of a layer, reported like the removal but changing nothing.
int Model_CountDoubleLinks(LAYER* layer, int alert, int notebook);

int CompareSortNode(const OPTNODE* a, const OPTNODE* b, float tolerance);
void QuickSortNode(OPTNODE* table, int first, int last, float tolerance);
void QuickReorderNode(OPTNODE* table, int first, int last);
void QuickSortEdge(OPTEDGE* table, int first, int last);
void QuickSortFace(OPTFACE* table, int first, int last);
