// Checks that keep a layer's objects and dimensions consistent with its nodes.
#pragma once

#include "model/model.h"

// The object array: its block, child lists, node lists, data stores, unique identifiers and snaps. Without
// repair nothing is changed. 1 when a fault was found.
int Model_CheckObjects(LAYER* layer, int repair, int alert, int notebook);
// The dimension array against its count. The dimensions' own node lists are checked by the dimension code,
// which keeps their records. 1 when a fault was found.
int Model_CheckCotations(LAYER* layer, int repair, int alert, int notebook);
