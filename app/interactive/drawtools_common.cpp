/*
 * Gives the tools a common refresh after a change to a layer, and the way a view's plane splits
 * the coordinates into two drawing axes and a depth axis.
 */
#include "interactive/vectoractions.h"

#include "drawing/cursor.h"
#include "drawing/match.h"
#include "model/layer.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"

void Interactive_RefreshLayer(LAYER* layer) {
    LAY_SetPointCount();
    if (layer) Model_CalculLayerExtrema(layer);
    Selection_Draw(-1);
}

int Interactive_DrawingPlane() { return Model_PlaneIndexOfView(iLastShow); }

void Interactive_PlaneAxes(int plane, int* u, int* v, int* w) {
    switch (plane) {
    case 1: *u = 1, *v = 2, *w = 0; break;
    case 2: *u = 0, *v = 2, *w = 1; break;
    default: *u = 0, *v = 1, *w = 2; break;
    }
}
