#include "interactive/vectoractions.h"

#include "display/scene.h"
#include "drawing/cursor.h"
#include "drawing/match.h"
#include "drawing/vectorsqd.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"

LINESTYLE CurrentLineStyleSave = {2, 4, 0, 1, 1, 1};

int Interactive_UseOrAddPicked(CLICKNODE& pick, bool update) {
    LAYER* layer = pLayerCur;
    if (!layer) return -1;
    if (pick.layerCur == layer && pick.iNode >= 0 && pick.iNode < layer->iNbNode) {
        if (!Selection_AddNode(layer, pick.iNode, 0, 0, 1)) return -1;
        return pick.iNode;
    }
    if (!Node_Add2(layer, pick.x, pick.y, pick.z, nullptr)) return -1;
    const int index = layer->iNbNode - 1;
    if (update) {
        pick.layerCur = pick.layer = layer;
        pick.iNode = index;
    }
    return index;
}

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

namespace {
void drawVector(LAYER* layer, int index) {
    if (hwndDraw && index >= 0) Vector_DrawByNum(layer, index, 0, nullptr, 0, &rectDrawWin);
}
}  // namespace

uint8_t Interactive_AddVector(const SCRIPT*) {
    LAYER* layer = pLayerCur;
    if (!layer || inNbNode < 2 || !pinNode) return 0;
    Interactive_AddToUndo(layer);
    const int a = Interactive_UseOrAddPicked(pinNode[inNbNode - 2], true);
    if (a < 0) return 0;
    const int b = Interactive_UseOrAddPicked(pinNode[inNbNode - 1], true);
    if (b < 0) return 0;
    const int before = layer->iNbVector;
    const int index = Vector_Add(layer, a, b, 0, nullptr, 1, 0);
    if (layer->iNbVector == before) return 1;
    uint32_t& style = layer->pVector[index].dwStyle;
    if (iCommand == 652) {
        style |= VEC_RAYFIRST | VEC_RAYSECOND | VEC_CONSTRUCTION;
    } else if (iCommand == 651) {
        // The ray runs on beyond the second pick, whichever end of the stored pair it is.
        style |= VEC_CONSTRUCTION;
        if (a < b) style = (style | VEC_RAYSECOND) & ~uint32_t(VEC_RAYFIRST);
        else style = (style | VEC_RAYFIRST) & ~uint32_t(VEC_RAYSECOND);
    }
    drawVector(layer, index);
    Selection_Draw(-1);
    LAY_SetPointCount();
    // The end node becomes the newest click, so that the next point is measured from it.
    if (!bScriptShotMode) DRAW_SaveNode(layer, b);
    Model_CalculLayerExtrema(layer);
    return 1;
}

int Interactive_StartFromReference(CLICKNODE* a, CLICKNODE* b) {
    LAYER* layer = pLayerCur;
    if (!layer || inNbNode < 3 || !pinNode) return -1;
    Interactive_AddToUndo(layer);
    *a = pinNode[inNbNode - 3], *b = pinNode[inNbNode - 2];
    return Interactive_UseOrAddPicked(pinNode[inNbNode - 1], true);
}

uint8_t Interactive_AddParallelVector(const SCRIPT*) {
    LAYER* layer = pLayerCur;
    CLICKNODE a, b;
    const int s = Interactive_StartFromReference(&a, &b);
    if (s < 0) return 0;
    const CLICKNODE& start = pinNode[inNbNode - 1];
    if (!Node_Add2(layer, start.x + (b.x - a.x), start.y + (b.y - a.y), start.z + (b.z - a.z), nullptr)) return 0;
    const int p = layer->iNbNode - 1;
    DRAW_SaveNode(layer, -1);
    drawVector(layer, Vector_Add(layer, s, p, 1, nullptr, 1, 0));
    Interactive_RefreshLayer(layer);
    return 1;
}

uint8_t Interactive_DelVector(const SCRIPT* step) {
    if (inNbNode < 2 || !pinNode) return 0;
    const CLICKNODE &a = pinNode[inNbNode - 2], &b = pinNode[inNbNode - 1];
    LAYER* layer = b.layer;
    if (!layer) return 1;
    Interactive_AddToUndo(layer);
    if (step && step->i64Param2 == 1) {
        const int index = Vector_Exist(layer, a.iNode, b.iNode, 1);
        if (index >= 0) {
            CurrentLineStyleSave = csCurrentStyle;
            LineStyle_SetStyleFromVector(layer, index, &csCurrentStyle);
        }
    }
    Vector_Del(layer, a.iNode, b.iNode, uint8_t(step && step->i64Param1 == 1));
    tvScene.sceneCreated = 0;
    return 1;
}
