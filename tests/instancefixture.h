// Block instances for fixtures: an object of three nodes of the layer, from the node given on, flagged an instance.
#pragma once

#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"

inline OBJECT* AddInstanceOfThreeNodes(LAYER* layer, int first)
{
    int32_t* nodes = nullptr;
    if (AllocPtr2_(&nodes, 0, 12) != 1)
        return nullptr;
    nodes[0] = first, nodes[1] = first + 1, nodes[2] = first + 2;
    OBJECT* o = Object_Add(layer, "Box", nodes, 3, 0, 1, 0, 0);
    if (o)
        o->wFlags |= OBJ_INSTANCE;
    return o;
}
