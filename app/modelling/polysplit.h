// Splitting a polyline (a chain of vectors through nodes of one layer) walked from a node into equal parts or
// parts of a length: the split points are inserted into the chain (its vectors rebuilt through them, by
// bInsertPolySplitNodes) or left as lone nodes, optionally linked; an object holds the split points.
#pragma once

#include <cstdint>
#include <vector>

struct LAYER;

// Without insertion, the split points are joined by vectors.
extern uint8_t PolySplitNodesLink;

// The chain from the start node in walk order (a closed one ends with the start again) and its length; false
// when no vector touches the start or the chain never ends.
bool PolySplit_MeasurePolyline(const LAYER* layer, int start, double* total, std::vector<int32_t>* walk);
// 1 after a split, 0 when nothing was done (no chain; a length not smaller than the chain's, with a message).
int PolySplit_SplitPoly(LAYER* layer, int start, int parts);
int PolySplit_SplitPolyByLength(LAYER* layer, int start, float length);

// The split settings: insertion, by length or by number, the number of parts (at least 2) and the length; 1 OK,
// 2 Cancel. A click on the link option sets PolySplitNodesLink at once.
int PolySplit_DialogMain(uint8_t* insert, uint8_t* byLength, int* parts, float* length);
