// Level curves: the selection cut by a series of parallel planes, z, y or x = constant from a base value at a
// fixed spacing, or the current working plane and its parallels along its normal. The sections are inserted into
// the cut geometry or made as separate profiles; each cut is the plane cut of the selection.
#pragma once

#include <cstdint>

// Settings kept until the program quits (not saved).
extern double fdBaseAltitude;              // the first plane along the chosen axis (directions 1 to 3)
extern double fdDistanceBetweenCutPlanes;  // the spacing of the planes
extern int32_t iNbCutPlanes;               // the number of planes
extern int16_t isDirection;                // 1 z = constant, 2 y, 3 x, 4 the working plane and its parallels
extern uint8_t bInsertCurves;              // 1 the curves are inserted into the geometry, 0 profiles only
extern uint8_t bOptimizeAfterCuts;         // the model is optimised after the cuts

// The settings dialog: 1 OK, 2 Cancel.
int LevelCurves_DialogMain();
// Runs the cuts over the selection of every unlocked layer with two selected nodes: 1 when the model is to be
// optimised afterwards. *failed (when given) tells whether a cut stopped for want of memory or the working plane
// has no normal; the series then stops. The model check that closes the series records its repairs in the
// caller's undo step when given the count of layers the caller recorded in it.
int LevelCurves_CutSelectionByPlanes(int* failed = nullptr, int* undoOrdinal = nullptr);
