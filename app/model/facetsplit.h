// Division of facets into convex pieces, and the split of facets along a cut.
#pragma once

#include <cstdint>
#include <functional>

#include "model/model.h"

// Divides one facet into convex pieces of at most maxNodes nodes (at least 3), appended to the layer; the
// caller deletes the divided facet. 1 when divided; 0 when nothing was done (the facet is small enough,
// degenerate, or cannot be divided), and then the layer is as it was.
int Facet_Divide(LAYER* layer, int facet, int maxNodes);
// The convex pieces of at most maxNodes nodes of a facet, each handed to `piece` (the layer and the piece's facet
// index), and the layer left as it was: the pieces are appended for the visit and dropped after it. A facet small
// enough is its own one piece. 1 when visited, 0 when the facet cannot be divided (nothing is visited).
int Facet_VisitPieces(LAYER* layer, int facet, int maxNodes, const std::function<void(LAYER*, int)>& piece);
int Facet_SelectionDivide(int maxNodes, unsigned char stop, int* outSlot, int* outFacet);
void Facet_LayerDivide(LAYER* layer, int maxNodes, unsigned char busy);
void Facet_SplitFacetsInList(LAYER* layer, const int32_t* facets, int count);
// Removes repeated and back-and-forth nodes from a closed loop of node words.
void Facet_CheckAndCorrectNodes(uint32_t* nodes, int* count);
