// Selection by zone (rectangle or lasso), select all and inversion, by the selection mode.
#pragma once

#include <cstdint>

#include "model/model.h"

// A lasso region as the zone code tests it: a closed polygon in window pixels.
struct ZONEREGION {
    const float* xy;  // count (x, y) pairs
    int count;
};

// Selects what lies in the zone in every examined layer, by iSelMode; 1 when something was found.
int Selection_Zone(const ZONEREGION* region, const MODELRECT* rect, unsigned char live);
void Selection_SelectAll();
// The same with the selection's marks not drawn, for a step that frees the selection again before the window is
// drawn anew.
void Selection_SelectAllUndrawn();
void Selection_Invert();
// Reorders the layer's node selection into one chain that follows its vectors (forward direction).
int Selection_Orientate(LAYER* layer, unsigned char choose);
// Turns around the successor chain that starts at the node so that it can take the new successor.
int Selection_TrouvePlace(int32_t* table, int node, int successor, int limit, int depth);

struct OBJECT;
int Selection_IsObjectInZone(const LAYER* layer, const OBJECT* object, const ZONEREGION* region,
                             const MODELRECT* rect, unsigned char all);
int Selection_ZoneObjectChild(LAYER* layer, OBJECT* object, const ZONEREGION* region, const MODELRECT* rect,
                              unsigned char toggle, unsigned char all);
// The contour of vectors next to a window point: replaces the selection (Create) or only the found layer's node
// list, the previous one kept in its saved node selection (Add). 1 and the layer, or 0.
int Selection_CreateByContour(int x, int y, LAYER** outLayer);
int Selection_AddByContour(int x, int y, LAYER** outLayer);

// 1 when a window point lies in the zone (strictly inside the rectangle, or inside the region).
int Selection_PointInZone(const ZONEREGION* region, const MODELRECT* rect, float x, float y);
// The layers the zone, select-all and inversion look at, in slot order.
int Selection_IsExaminedLayer(const LAYER* layer);
