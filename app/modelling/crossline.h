// The vectors of a layer whose screen image crosses a line drawn on the screen.
#pragma once

#include "model/model.h"

// 1 when at least one vector of the layer crosses the screen line (x1, y1)-(x2, y2), else 0. The report-only form
// answers at the first crossing and changes nothing; otherwise the crossing vectors are deleted, or with select
// their end nodes are added to the layer's node selection. Nothing crosses in the four views, nor in the
// perspective while the layer holds its clipped segments.
int Vector_HandleCrossingLine(LAYER* layer, float x1, float y1, float x2, float y2, unsigned char reportOnly,
                              unsigned char select);
