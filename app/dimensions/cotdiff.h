// Differential dimensions: the reference value a linear dimension's text carries turned into geometry. Two
// aligned dimensions that share a node have the shared node moved to (or an "Ideal" point added at) the place that
// satisfies both references; selected linear dimensions get the two places their ends would take if they measured
// their reference.
#pragma once

#include <cstdint>

struct COTATION;

// The layer number that receives ideal points (asked each time, starting from the last value; not saved).
extern int32_t iLayerOfIdealPoints;

// The number of pairs (i, j) for which node i of the first dimension and node j of the second have the same
// index; 0 when either has no nodes.
int Cotation_HaveCommonPoints(const COTATION* a, const COTATION* b);

// Two dimensions of the current layer sharing one of their first two nodes, with their references (model units):
// the point at reference A from A's other end and reference B from B's other end, in the plane of the view, the
// candidate nearer to the shared node. It becomes the shared node's place, or (addObject) an "Ideal" object of
// one node in the layer of ideal points. False when the dimensions share no node, when the references cannot
// close a triangle over the other ends (beep and message), or when the layer dialog is cancelled or the layer
// cannot be made.
bool Cotation_ResolveDifferential(COTATION* a, COTATION* b, double referenceA, double referenceB, bool addObject);

// For every selected linear dimension of two nodes with a reference: its two ideal ends as two nodes and an object
// "Ideal_H[...]", "Ideal_V[...]", "Ideal_R[...]" or "Ideal_P[...]" in the layer of ideal points; a dimension that
// does not qualify beeps and is skipped. False when the layer dialog is cancelled or the layer cannot be made.
bool Cotation_CreateDifferentialIdealPoints();
