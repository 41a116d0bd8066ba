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

// The extrusion dialog over the stored settings: 1 after OK (every field valid, all stored at once), 2 after Cancel.
int Elevation_DialogMain();
