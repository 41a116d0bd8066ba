// The vectors of a layer by their place on the screen, for the searches under the pointer on large layers.
#pragma once

#include <cstdint>

#include "model/model.h"

// Layers with at least this many vectors are searched through their screen index; smaller ones are walked.
extern int iVectorIndexFrom;

// The first vector of the layer, from index `from` on in index order, whose two ends are drawn and whose window
// segment, clipped to the drawing window, passes within the match aperture of (x, y); -1 when there is none. With
// `ghostMoves` the ends are taken where the view puts them (the selection's ghost has moved their screen places)
// and the vectors are walked.
int Vector_FirstUnder(LAYER* layer, int from, int x, int y, bool ghostMoves);

// Forgets the layer's screen index, as its contents are disposed.
void Vector_ForgetScreenIndex(const LAYER* layer);
// Whether a screen index of the layer is kept.
bool Vector_HasScreenIndex(const LAYER* layer);
// Forgets every screen index (their memory with them); the next search builds them anew.
void Vector_ReleaseScreenIndex();
