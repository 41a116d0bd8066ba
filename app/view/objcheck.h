// Checks that keep a layer's objects and dimensions consistent with its nodes.
#pragma once

#include "model/model.h"

// The object array: its block, child lists, node lists, data stores, unique identifiers and snaps. Without
// repair nothing is changed. 1 when a fault was found.
int Model_CheckObjects(LAYER* layer, int repair, int alert, int notebook);
// The dimension array against its count, then each dimension: its nodes, its node indices, the nodes its type
// needs, and its colour indices. With repair the faulty dimensions are deleted. 1 when a fault was found.
int Model_CheckCotations(LAYER* layer, int repair, int alert, int notebook);
// Resets the colour indices of 256 and above inside the dimensions' extensions; the number reset.
int Model_CheckCotationsColorIndex(LAYER* layer);
