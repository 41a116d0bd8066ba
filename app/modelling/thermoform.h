// Thermoforming and mapping: a regular sheet of nodes, vectors and facets laid over the extent of the current layer
// in the plane of the view and draped onto it, or the nodes of another layer draped onto it. Every draped node
// takes the inverse-distance-weighted average of the depths of the current layer's nodes, the tension being the
// power of the weighting (0 the plain average; larger values pull closer to the nearest nodes).
#pragma once

#include <cstdint>
#include <vector>

struct LAYER;

// The draped depth of a point of the working plane: a source node exactly under it gives its depth; no source node
// gives the point's own depth. work receives the squared distances (resized to the source's node count).
float Polygon_ComputeAltitude(float x, float y, float z, float tension, const LAYER* source,
                              std::vector<long double>* work);
// create 1 thermoforms into a new or numbered layer, any other value drapes a layer; 1 on success, 0 when
// cancelled or failed. Each call is one undo step.
int Polygon_Thermoformage(int create);

// The sheet dialog (two sizes, two division counts, tension, target layer) and the mapping dialog (target layer,
// tension); 1 OK (the values stored), 2 Cancel.
int Thermoform_DialogMain(float* first, float* second, int* divisionsX, int* divisionsY, float* tension, int* target);
int Mapping_DialogMain(int* target, float* tension);

// The layer the last thermoforming or mapping went to.
extern int32_t iThermoformTarget;

// Installs the thermoforming and mapping commands.
void Thermoform_InstallCommands();
