// What the actions of the drawing tools share: the vector actions of the engine (interactive/tools.h), the style
// of a vector a tool deletes, the start of a line from a reference vector, the refresh of a changed layer and the
// plane the tools draw in.
#pragma once

#include <cstdint>

#include "drawing/drawwin.h"
#include "interactive/script.h"
#include "interactive/tools.h"
#include "panels/linestyle.h"

// The style of a vector deleted by a tool, kept while its replacements take it (Interactive_DelVector).
extern LINESTYLE CurrentLineStyleSave;

// The refresh after a change of a layer: status-bar counts, the layer's extrema, the selection highlights.
void Interactive_RefreshLayer(LAYER* layer);
// The plane index (0 XY, 1 YZ, 2 XZ) of the view the tools draw in.
int Interactive_DrawingPlane();
// The two in-plane axes and the depth axis of a plane index (0 x, 1 y, 2 z).
void Interactive_PlaneAxes(int plane, int* u, int* v, int* w);
