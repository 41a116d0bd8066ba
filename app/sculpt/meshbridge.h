// The mesh bridge: facets of a layer become the input of the mesh library, the library builds the mesh in its
// current context, and the result comes back as flat arrays.
//
// A MESH record first carries the cage (the listed facets, as the library's input records) to the library,
// then, once the library holds the mesh, the arrays of an extraction. Facets that only border the cage take
// part unselected. The record's arrays are the record's own; MESH_FreePointers and MESH_Destroy free them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "meshlib/nusko.h"
#include "model/model.h"
#include "view/projection.h"

struct MESH {
    int32_t size;  // 68, the size of the original record
    const NODE* nodes;
    int32_t nodeCount;
    int32_t nodeStride;  // 24
    MESHNODE* meshNodes;
    int32_t meshNodeCount;
    MESHTRIANGLE* triangles;
    int32_t triangleCount;
    MESHQUAD* quads;
    int32_t quadCount;
    MESHPOLYGON* polygons;
    int32_t polygonCount;
    float presetA;  // 1000.0
    float presetB;  // 0.1
    uint8_t failed;  // the library refused the cage
    MESHDUBIOUS* dubious;
    int32_t dubiousCount;
};

MESH* MESH_New();
void MESH_Init(MESH* mesh, const LAYER* layer);
void MESH_FreePointers(MESH* mesh, int alsoNodes);
// Frees the arrays; with dropLevels, n 0 removes every mesh of the current context, any other n the last n levels.
void MESH_Free(MESH* mesh, int dropLevels, uint32_t n);
// Frees the arrays and the record and removes the current context's meshes; returns null.
MESH* MESH_Destroy(MESH* mesh);
// The cage records of the listed facets (and, with neighbours, every facet sharing a node with one of them,
// unselected); with nodeListOut, the sorted nodes of the collected facets in a new sized heap block.
void MESH_CollectFaces(MESH* mesh, const LAYER* layer, const int32_t* facetList, int count, int stripMarks,
                       int withNeighbours, int32_t** nodeListOut, int* nodeCountOut);
// A record for the listed facets whose mesh the library generated in its current context (failed set and the
// cage arrays kept when it refused them); null only for a layer without facets.
MESH* MESH_GenerateCageWithFacetList(const LAYER* layer, int stripMarks, int withNeighbours,
                                     const int32_t* facetList, int count, int polygonsToQuads);
// The cage of every facet of the layer without the excluded mark (selected), with the excluded ones as
// unselected borders when withExcluded; the third and fourth arguments are not read.
void MESH_CollectFacesForSculptingMode(MESH* mesh, const LAYER* layer, const int32_t* unused, int unusedCount,
                                       int stripMarks, int withExcluded, int32_t** nodeListOut, int* nodeCountOut);
// Rebuilds the layer's edge table (with facet normals); 0 for a layer without facets. The flags tell whether
// some facet was dubious and whether some edge has more than two facets. The caller ends with
// FacetMerge_FlushTables.
int MESH_BuildWingedEgdeForLayer(const LAYER* layer, uint8_t* dubiousFacetsOut, uint8_t* dubiousEdgesOut);
// The mesh of the layer's current cage. Mode 1: its facets without the excluded mark; any other mode: the facet
// selection, else the facets the node selection spans, else the first cage object's. Null without facets.
MESH* MESH_GenerateCage(LAYER* layer, int stripMarks, int withNeighbours, int mode, int32_t** nodeListOut,
                        int* nodeCountOut);
// The surface of the listed facets as the settings smooth it, extracted from the last level (every facet with
// the model's winding, no polygons); with project, each surface node also gets its screen place in the view.
// A refused cage comes back with failed set when the library named the refused facets; null when there is
// nothing to show. The library keeps its levels until MESH_Free (mesh, 1, 0) or MESH_Destroy.
struct SCULPT3D;
MESH* MESH_GetFromSculptor(SCULPT3D* settings, const LAYER* layer, const int32_t* facetList, int count,
                           const MODELRECT* view, int project);
// Replaces the record's arrays by a level of the current context (model winding); 0 when the level has no facet.
int MESH_Extract(MESH* mesh, uint32_t level, int wantPolygons);

// The crease weight of a facet's edge between two nodes (a polygon keeps one weight in slot 0; setting an edge
// from its fifth node on sets all four slots). 0 when the facet has no such edge.
int MESH_GetCreaseValueForEdge(const LAYER* layer, int facet, int nodeA, int nodeB, float* value);
// 0 as well when memory ran out for the layer's weights.
int MESH_SetCreaseValueForEdge(LAYER* layer, int facet, int nodeA, int nodeB, float value);
// An edge's key, the same whichever way round its ends are given: the lower node in the high word.
inline uint64_t MESH_EdgeKey(uint32_t a, uint32_t b) { return (uint64_t(a < b ? a : b) << 32) | (a < b ? b : a); }

// The crease weight of every edge of the layer's facets (the heaviest of its facets' slots), taken before a tool
// writes its result over them: the library gives every side on a cage's border the border crease, which is no
// weight of the user's where that side is an edge the layer had, shared with a facet that stays.
struct MESHEDGEWEIGHTS {
    std::vector<std::pair<uint64_t, float>> edges;  // (lower node << 32 | higher node, weight), in key order
    int nodes = 0;                                  // the layer's node count when they were taken
};
MESHEDGEWEIGHTS MESH_EdgeWeights(const LAYER* layer);
// The weight the edge between two layer nodes had when they were taken; false when the layer had no such edge.
bool MESH_EdgeWeight(const MESHEDGEWEIGHTS& weights, uint32_t a, uint32_t b, float* weight);
// The weight to store on a written side between two layer nodes that the library gave that crease: the edge's
// weight before, when the library marked it as the border and the layer had that edge; else the crease itself.
float MESH_SideWeight(const MESHEDGEWEIGHTS& weights, uint32_t a, uint32_t b, float crease);
// The entry of the edge table between two nodes, -1 when none.
int MESH_GetEdgeIndex(int nodeA, int nodeB);
// The work mark on the facet across the edge from the given one / on every facet of every edge of the node.
void MESH_MarkConnexToMeViaEdge(LAYER* layer, int facet, int nodeA, int nodeB);
void MESH_TagConnexToMeViaVertex(LAYER* layer, int node);
// The excluded mark (FACET_CAGEMARK) set or cleared on the listed facets (entries outside the layer are skipped) /
// set on every facet of the layer but the listed ones, which make the cage.
void MESH_MarkFacets(LAYER* layer, const int32_t* list, int count, bool excluded);
void MESH_MarkAllFacetsBut(LAYER* layer, const int32_t* list, int count);

// The model box of a tool's preview (the push and pipe tools' result before it is written), which the model's
// extents include while the library holds a level: set from a mesh's extracted nodes, emptied (minimum above
// maximum) by a null mesh. MESH_PreviewBox answers it when it is set and the library holds a level.
extern float BBoxMin[3], BBoxMax[3];
void MESH_SetPreviewBox(const MESH* mesh);
bool MESH_PreviewBox(float minimum[3], float maximum[3]);

// The follow of a drag: while a tool drags the layer's selected nodes on screen (their screen places moved, their
// coordinates not yet), each is put for a moment at the model point under its screen place (in the plan and
// elevation views keeping its own depth), `during` runs (a tool's cage rebuilt as it will be), and the nodes go
// back. False when no selected node could be placed.
bool MESH_WithSelectionAtScreenPlaces(LAYER* layer, void (*during)(void* data), void* data);

// Screen extents of a shown mesh, read by the model extents.
extern float MeshMinXS, MeshMinYS, MeshMaxXS, MeshMaxYS;
void MESH_GetScreenMinMax(const MESHNODE* nodes, int count);
