// The live scene record of the display engine client: the fields the model reads and writes.
#pragma once

#include <cstdint>

struct TvScene {
    uint8_t bBuilt;          // 0: the scene is rebuilt from the layers at the next 3D draw
    uint32_t dwFlags;        // 0x10: the auxiliary layer is projected even out of scope
    int16_t iAuxLayer;       // number of the auxiliary layer
};

extern TvScene tvScene;

struct OBJECT;
struct LAYER;
// The next object of an object's hierarchy in children-before-parent order that is not marked visited
// (OBJ_FLAGGED): the object itself when it has no children or *found is set; otherwise the first unvisited child,
// descended into; an object whose children are all visited sets *found and is the answer. The caller clears
// *found before each call and marks the answer visited.
OBJECT* Tavrel_GetDeepest(OBJECT* object, LAYER* layer, bool* found);
