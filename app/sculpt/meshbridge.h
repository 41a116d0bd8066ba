// The mesh bridge: facets of a layer become the input of the mesh library, the library builds the mesh in its
// current context, and the result comes back as flat arrays.
//
// A MESH record first carries the cage (the listed facets, as the library's input records) to the library,
// then, once the library holds the mesh, the arrays of an extraction. Facets that only border the cage take
// part unselected. The record's arrays are the record's own; MESH_FreePointers and MESH_Destroy free them.
#pragma once

#include <cstdint>

#include "meshlib/nusko.h"
#include "model/model.h"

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
