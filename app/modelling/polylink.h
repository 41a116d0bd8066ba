// Linking two polyline objects of one layer node by node, like the rungs of a ladder: vectors between corresponding
// nodes and, optionally, a band of facets between the two.
#pragma once

#include <cstdint>

// The link settings: with vectors, with facets, facets as triangles; 1 after OK, 0 after Cancel (unchanged).
int LINKPOLYLINES_DialogMain(uint8_t* withVectors, uint8_t* withFacets, uint8_t* triangles);
// Node i of the first object is linked to node i of the second; the layers are slots of the layer table and all
// new entities go into the layer of the first object. Always 1.
int LINKPOLYLINES_Do(int firstLayer, int firstObject, int secondLayer, int secondObject, uint8_t triangles,
                     uint8_t withFacets, uint8_t withVectors);
