// The object hierarchy of a layer: each object's child list and root bit follow from the node sets.
#pragma once

#include <cstdint>

#include "model/model.h"

struct OBJECT;

void Object_AddToHierarchy(LAYER* layer, int index);
void Object_DelFromHierarchy(LAYER* layer, int index);
// Adds one to table[d] for every descendant d of the object, once per path (entries stop at 255).
void Object_FlagChild(const LAYER* layer, const OBJECT* object, uint8_t* table);
void Object_DeleteHierarchy(LAYER* layer);
// 1 when rebuilt, 0 when the layer has too many objects (refused with a message) or memory failed.
int Object_RebuildHierarchyOfLayer(LAYER* layer);
void Object_RebuildHierarchyByQZR(LAYER* layer);
void Object_SortLayerObjects(LAYER* layer);
void Object_QuickSortObjects(OBJECT* objects, int first, int last);

// Largest object count the rebuild accepts (its square stays within 10^9).
constexpr int HIERARCHY_MAXOBJECTS = 31622;
