// The covering cone of the node selection (an apex over the centroid joined to the selected ring and filled with
// triangles) and the crumple (random moves of the selected nodes within a radius), with their dialogs.
#pragma once

#include <cstdint>

extern float flCouvrage_Altitude;  // height of the apex above the centroid, towards the viewer of the view
extern uint8_t bCouvrage_Liaison;  // each selected node joined to the apex
extern uint8_t bCouvrage_Facette;  // the cone's triangles
extern float flRayonFroissage;     // the crumple radius
extern uint8_t bFroissageX, bFroissageY, bFroissageZ;

// In every unlocked layer with selected nodes: the apex over their centroid, the links, and a triangle to the apex
// from every pair of consecutive selection entries (the last with the first) joined by a vector either way; the apex
// becomes the layer's selection. No undo: the caller records it.
void Selection_Couvrage();
// Every selection entry of the unlocked layers moved by less than the radius along each axis enabled, by draws of
// the crumple's own random source in the order x, y, z. The view is recomputed and redrawn. No undo.
void Selection_Froissage();
// Restarts the crumple's random source from that seed (the program starts it from 1), so a crumple can be repeated.
void Froissage_Seed(uint32_t seed);

// The cone settings (height, links, triangles): 1 after OK, 2 after Cancel.
int Couvrage_DialogMain();
// The crumple settings over the radius and the three axis flags: 1 after OK, 2 after Cancel.
int Froissage_DialogMain(float* radius, uint8_t* x, uint8_t* y, uint8_t* z);
