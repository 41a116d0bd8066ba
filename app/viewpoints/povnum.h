// Points of view by numbers: the camera typed in cartesian and polar form, the facade view on three selected
// nodes, and the sheet that chooses which parts of a point of view to replace.
#pragma once

#include <cstdint>

#include "viewpoints/pov.h"
#include "windowing/window.h"

// Runs the camera dialog on the point of view; 1 after OK (the point of view then holds the typed values), 2 after
// Cancel (it is untouched).
int Povnum_DialogMain(POV* pov);
// The polar form of the dialog's eye and target, and back (the fields of the working copy); 0 when a field does
// not evaluate.
int Povnum_CartesienToPolaire(HWND dialog);
int Povnum_PolaireToCartesien(HWND dialog);
void Povnum_DisplayValues(HWND dialog);
// The eye of a camera from its target, distance, azimuth and elevation (degrees).
void Povnum_EyeFromPolar(const float target[3], float distance, float azimuth, float elevation, float eye[3]);

// Aims the current point of view squarely at the plane of the first three selected nodes, with parallel
// projection; false (a message said why) when fewer than three nodes are selected.
bool FACADE_SetView();

// The sheet: the mask of the parts chosen (1 camera, 2 layers, 4 rendering, 8 lights, 16 window), 0 when
// cancelled; the parts of `disabled` cannot be chosen.
int Povupd_DialogMain(HWND parent, int disabled);
