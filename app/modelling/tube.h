// The tube: a profile (the selected nodes of one layer and their vectors) swept along a path of vectors.
#pragma once

#include <cstdint>

struct LAYER;

// The tube settings.
extern uint8_t bTubage_Dim, bTubage_DimLin, bTubage_Rot, bTubage_RotLin, bTubage_Clic, bTubage_Aligne,
    bTubage_SelectifProfil, bTubage_SelectifParcours, bTubage_Liaison, bTubage_Facette, bTubage_Facette3;
extern float flTubage_SX, flTubage_SY, flTubage_SZ, flTubage_AnglePar;

// A ring at every path node after the start, carried along the incoming segment onto the mitre plane of that node,
// scaled and twisted along the path as set; the rings joined by vectors and skinned by facets as set. The reference
// pair is read in click mode only. Two beeps and no change for a path of fewer than two edges, a start without a
// vector, or a reference that is not a selected node of the profile layer; a message and no change for settings
// that would not give finite rings (a final scale factor of 0 or below).
void Selection_Tubage(LAYER* profile, LAYER* path, int start, LAYER* reference, int referenceNode);

// The tube dialog over the settings: 1 after OK (every field valid, all stored at once), 2 after Cancel. With
// scaling on, a final factor of 0 or below is refused with a message (the rings would pass through nothing).
int Tubage_DialogMain();
