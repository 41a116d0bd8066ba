// The wall doubler: the ordered node selection of a layer taken as a polyline and doubled into the outline of a
// wall at a thickness on one or both sides, in the plane of the view and at a set depth, with mitred corners.
#pragma once

#include <cstdint>

struct LAYER;

// Thickness of the right and of the left wall, the left wall made, the outline's depth, every new node linked to
// the node it comes from, the polyline closed, the facets between polyline and parallel (-1 none, 3 two triangles
// per cell, other values one quadrangle).
extern float flDoubler_Epai1, flDoubler_Epai2, flDoubler_Altitude;
extern uint8_t bDoubler_2Epai, bDoubler_Raccord, bDoubler_Ferme;
extern int32_t iDoubler_Facette;

// Doubles the selected polyline of every user layer (objects "DBL_R" and "DBL_L"); the caller records the undo.
int Vector_Doublage();
// One parallel of the layer's selected polyline; its new nodes become the layer's node selection. 0 when a node
// cannot be added.
int Vector_Doublage2(LAYER* layer, float depth, float thickness, uint8_t link, uint8_t closed, uint8_t facets,
                     uint8_t right);

// The doubling dialog over the doubler's settings (altitude, thicknesses, second wall, links, closed, facet kind):
// 1 after OK (every field valid, all stored at once; the second thickness only while the second wall is on), 2 after
// Cancel.
int DoublerSel_DialogMain(float* altitude, float* thickness1, float* thickness2, uint8_t* twoWalls, uint8_t* link,
                          uint8_t* closed, int32_t* facets);
