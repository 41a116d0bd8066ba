// Snap-frame pairing: while a selection that is one object with snap frames is translated and the mouse rests on
// a node of an object with snap frames, a frame of the moved object is paired with a frame of the target.
#pragma once

#include <cstdint>

#include "drawing/drawwin.h"

extern uint8_t bCurrentlySnaped;  // the last pairing succeeded
extern int32_t iNextSnapAction;   // the action the translate ghost asks for at its next drawing

// action: 0 the nearest pair, 1 keep the current pair, 569 the next pair, others the previous pair. A is the
// moved object's frame (origin, X axis, plane axis), B the target's. 1 with the outputs filled, else 0.
int DRAW_SnapCheck(const CLICKNODE& mouseRecord, int action, float a[3], float a1[3], float a2[3], float b[3],
                   float b1[3], float b2[3]);
// A new document: the pairing position starts again from its first object and frames (the position it had named
// the objects of the document that went).
void DRAW_SnapForgetPairing();
// During the selection-translate ghost on a node of a layer with objects: the next drawing uses the action.
void DRAW_SnapSetNextAction(int action);
