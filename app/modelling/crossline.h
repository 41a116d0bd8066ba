// Where vectors cross: the selected vectors split at their crossings in space, and the vectors of a layer whose
// screen image crosses a line drawn on the screen.
#pragma once

#include "model/model.h"

// 1 when at least one vector of the layer crosses the screen line (x1, y1)-(x2, y2), else 0. The report-only form
// answers at the first crossing and changes nothing; otherwise the crossing vectors are deleted, or with select
// their end nodes are added to the layer's node selection. Nothing crosses in the four views, nor in the
// perspective while the layer holds its clipped segments.
int Vector_HandleCrossingLine(LAYER* layer, float x1, float y1, float x2, float y2, unsigned char reportOnly,
                              unsigned char select);

// The vectors whose two ends are selected, in every unlocked user layer, are split where they cross each other: a
// node is added (and selected) at each crossing, both vectors are cut there and the node goes into the facets along
// the cut edges. With trim, the pieces between two new crossing nodes are removed. 0 when a node cannot be added;
// the caller records the undo.
int Vector_InterMulti(unsigned char trim);
