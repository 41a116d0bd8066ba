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
// The same for the unsent cage objects that carry a texture mapping, each sent textured (MESH_AddTexturedObject);
// in the layer-wide pass each is marked sent whatever the result, so that a cage whose texture cannot be
// prepared reaches the engine by its cage facets.
struct TEXTUREMAP;
int MESH_DrawTexturedObjects(LAYER* layer, OBJECT* object, float weld, float crease, const TvScene* scene);
// One cage object's surface with the texture coordinates of its mapping; 0 as well when the texture cannot be
// prepared (nothing marked then).
int MESH_AddTexturedObject(LAYER* layer, OBJECT* object, const TEXTUREMAP* map, float weld, float crease,
                           const TvScene* scene);
// The u of each corner of a facet brought to the side of the mapping's seam where the facet's centre lies (u
// centre, period 1 / the u scale); a corner whose u is undefined (at a pole) first takes the u of the facet's
// second corner, else of a later one that is defined, else 0, and keeps it in `u`. A planar mapping (kind 1) has
// no seam: the corners are left as they are. The corners' u to use go to `out`.
void MESH_SeamFacetU(int mapType, float* u, uint8_t* undefined, int count, double centreU, double period, float* out);
// The surface's edges as an engine object; the engine's verdict on it.
int MESH_FrameTavrelCageObject(float weld, float crease, const TvScene* scene, const MESH* surface);
