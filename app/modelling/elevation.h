// Extrusion: copies of the node selection of every unlocked layer laid down along a vector, joined by vectors and
// facets, and the dialog of its settings.
#pragma once

#include <cstdint>

// The stored settings (for the run of the program).
extern int32_t iElevation_NbEtages;                         // number of copies, at least 1
extern float flElevation_DX, flElevation_DY, flElevation_DZ;  // the vector, model units
extern uint8_t bElevation_Liaison;                          // 1: each node joined to its copies
extern int32_t iElevation_Facette;                          // facets between copies: -1 none, 3 triangles, 4 quads

// Copy k of the selection lies at k times the vector. Link joins every node to its copies; facets adds one band of
// facets per copy along every vector between selected nodes. A selected face (all its nodes selected) is copied
// with each copy; with facets it closes the base and the last copy as caps facing away from the solid, and the bands
// face outward with them. Afterwards the nodes of all copies are the selection. No undo: the caller records it.
// A sweep whose arrays would pass the largest heap block is refused with a message, that layer unchanged.
void Selection_Elevation(int count, float dx, float dy, float dz, uint8_t link, uint8_t facets);

// Fillet extrusion of the current layer's selected polyline (taken as closed): offset copies following a quarter of
// a circle (radiusType 1) or of an ellipse of the radii given, in steps, from the depth of its first selected node;
// close adds the straight middle part up to the height and the mirrored second quarter. Profile types 1 to 8. No
// undo: the caller records it.
void Selection_ElevationConge(int type, int steps, int radiusType, float radius, float radius1, uint8_t close,
                              float height);
// One quarter profile from the depth base.
void Selection_ElevationConge_BuildAConge(int type, int steps, int radiusType, float radius, float radius1,
                                          float base);
// The sideways offset and the rise of the profile of that type at the angle of sine s and cosine c.
void Selection_ElevationConge_GetThickness(int type, int radiusType, float radius, float radius1, double s, double c,
                                           float* offset, float* height);
// The profile type of the mirrored second quarter.
int Selection_ElevationConge_Mirror(int type);
// The fillet dialog over the stored fillet settings: "OK__" (all fields valid, all stored at once) or "Canc".
uint32_t ElevationConge_DialogMain();

// The extrusion dialog over the stored settings: 1 after OK (every field valid, all stored at once), 2 after Cancel.
int Elevation_DialogMain();
