// Copies of the selection placed along a path: a chain of vectors walked from a picked node.
#pragma once

#include <cstdint>

struct LAYER;

extern uint8_t bDupliquerParcours_Clic;    // the reference point is a clicked selected node, else the centroid
extern uint8_t bDupliquerParcours_Aligne;  // first move the selection so that its reference lies on the path start

// The first other end (in vector order) of a vector at `node` that is not `except`; -1 when there is none.
int Path_Neighbour(const LAYER* path, int node, int except);

// One step along a chain of vectors: previous becomes current, current becomes next, and next the first other end
// (in vector order) of a vector at the new current node that differs from the new previous node, or -1. 1 when
// such a node exists, 0 at the end of the chain.
int Selection_Parcour(const LAYER* path, int* previous, int* current, int* next);

// A copy of the selection of `layer` at every node of the open path after its start, carried along the segment
// that leads there and turned in plan to follow the path (half of each corner's turn before the corner, half after).
// The reference pair is read in click mode only. Two beeps and no change for a path of fewer than two edges, a
// closed path, a start without a vector or a reference that is not a selected node of the layer.
void Selection_DupliquerParcours(LAYER* layer, LAYER* path, int start, LAYER* reference, int referenceNode);

// The dialog of the two settings above: 1 after OK, 2 after Cancel.
int DupliquerParcours_DialogMain();
