// Cage objects in the display engine: each cage object's surface, made at its full stored level, is sent as one
// engine object of coloured polygons followed by one of its edges. The cage facets get the work mark so that
// the scene builder does not send them as ordinary facets.
#pragma once

#include "model/model.h"

struct OBJECT;
struct TvScene;
struct MESH;

// With an object: sends it when it is a cage object not yet sent. Without: every unsent cage object of the
// layer, each marked sent (OBJ_VISITED). The result of the last send, 0 when none.
int MESH_DrawTavrelCageObjects(LAYER* layer, OBJECT* object, float weld, float crease, const TvScene* scene);
// 1 when the object's surface was sent; 0 without cage facets, surface, or with a refused cage.
int MESH_AddTavrelCageObject(LAYER* layer, OBJECT* object, float weld, float crease, const TvScene* scene);
// The surface's edges as an engine object; the engine's verdict on it.
int MESH_FrameTavrelCageObject(float weld, float crease, const TvScene* scene, const MESH* surface);
