// Two polyline objects of one layer joined node by node, like the rungs of a ladder: a vector between each pair
// of corresponding nodes and, optionally, a band of facets between the two polylines.
#pragma once

#include <cstdint>

// Node i of the first object's list is joined to node i of the second's, for every i the two lists share. The new
// vectors and facets go into the first object's layer (slots index the layer table); facets as the pairs of
// triangles (a_i, a_i+1, b_i), (a_i+1, b_i+1, b_i) or the quadrangles (a_i, a_i+1, b_i+1, b_i), in the current front
// colour. 1, also when nothing was asked; 0 when a slot or an object does not exist.
int LINKPOLYLINES_Do(int slotA, int objectA, int slotB, int objectB, uint8_t triangles, uint8_t withFacets,
                     uint8_t withEdges);
