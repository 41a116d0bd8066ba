// Freezing cages: the smooth surface of a cage object becomes plain nodes, facets and vectors of its layer, and
// the object a plain object holding the surface nodes. Also the selection of cage objects and their smoothing
// level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/model.h"

struct MESH;
struct OBJECT;

// Writes an extracted surface into the layer in place of its cage. The cage is every facet without the excluded
// mark; it goes, and with it (acrossEdges) every facet sharing an edge with it, and the vectors between two nodes
// the surface came from (but those along a side of a facet that stays, with keepSidesOfOthers). Surface nodes made from a layer node move that node; the others are appended. Facets are made of
// the surface facets an operation made; vectors along their edges (the hidden ones only withVirtuals). The
// surface's layer nodes, in surface order, come back in a new sized heap block with their count.
struct SURFACEWRITE {
    uint8_t withVirtuals = 0;   // hidden sides get vectors too
    bool acrossEdges = true;    // the facets across the cage's edges go with it
    bool allFacets = false;     // every surface facet becomes a facet, not only those an operation made
    bool cageSidesOnly = false; // only the vectors along the cage facets' sides go (else all between surface nodes)
    bool acrossNodes = false;   // every facet with a node of the cage goes with it
    bool virtualsBetweenNewNodesOnly = false;  // withVirtuals gives vectors only to hidden sides between new nodes
    bool keepSidesOfOthers = false;  // a vector along a side of a facet that stays is kept
    // The surface's outline joins the facets that stay: where it split an edge of the layer, a facet that stays on
    // that edge takes the new nodes into its own outline (a triangle becoming a quadrangle or a polygon, a
    // quadrangle a polygon), the edge's vector gives way to the pieces', and the pieces take the weight the edge
    // had (the library makes every side of a cage's outline sharp).
    bool outlineIntoOthers = false;
};
// The nodes of the layer's facets without the excluded mark (the cage), as flags over the first `count` nodes; and
// whether a facet has a node among them.
std::vector<uint8_t> MESH_CageNodeFlags(const LAYER* layer, size_t count);
bool MESH_FacetOnFlaggedNode(const FACET& facet, const std::vector<uint8_t>& flags);

int MESH_WriteSurface(LAYER* layer, const MESH* surface, const SURFACEWRITE& how, int32_t** nodeListOut,
                      int* nodeCountOut);

// Freezes one cage object at its full stored level; anything else, or a cage without facets or surface, stays.
// Only the cage's own facets are replaced (a level-0 cage keeps its facets as they are: they are its surface);
// the user's facets beside it stay and take the new nodes of the surface's outline. 1 when frozen. Records no undo.
int MESH_FreezeObject(LAYER* layer, OBJECT* object);
// Every cage object of the unlocked layers in scope, each changed layer recorded for undo (command 853) once.
void MESH_FreezeMeshes();
// The cage objects whose nodes are all selected, in the unlocked layers in scope.
void Object_FreezeObjectsOfSelection();
// Appends the nodes of every cage object of the layer to its node selection (nodes already selected are kept
// once).
void Object_SelectCageTypeObjects(LAYER* layer);
// The smoothing level of the selected cage objects (0 to 5), recorded for undo.
void Object_SetObjectsSmoothingLevel(int level);
void ObjectSetObjectSmoothingLevel(OBJECT* object, int level);
