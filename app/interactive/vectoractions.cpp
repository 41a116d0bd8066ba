// The actions that create, delete, cut and restyle vectors, and the node tool's action.
#include <cmath>

#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/vectorsqd.h"
#include "interactive/script.h"
#include "interactive/tools.h"
#include "interactive/vectoractions.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "modelling/crossline.h"
#include "modelling/vectordlg.h"
#include "panels/linestyle.h"
#include "windowing/dialog.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"
#include "display/scene.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"

// Interactive_DelVector copies csCurrentStyle here before it loads the deleted vector's style into
// csCurrentStyle, so the user's own style is not lost while the replacements are drawn.
LINESTYLE CurrentLineStyleSave = {2, 4, 0, 1, 1, 1};

namespace {

// The last picked nodes, counted from the end (1: the last).
CLICKNODE* picked(int fromEnd) { return inNbNode >= fromEnd && pinNode ? &pinNode[inNbNode - fromEnd] : nullptr; }

// A null layer, a negative index and an index at or past iNbNode all give false, so an index that
// passes can be used on pNode directly.
bool nodeIsIn(const LAYER* layer, int node) { return layer && node >= 0 && node < layer->iNbNode; }

// A node added to a layer at a model point, projected and selected; its index, or -1.
int addNodeAt(LAYER* layer, float x, float y, float z) {
    // The count is not read until the add has succeeded: the new node is then the last one, so a
    // layer going from 8 nodes to 9 gives index 8.
    if (!Node_AddLone(layer, x, y, z, 0)) return -1;
    const int n = layer->iNbNode - 1;
    // Interactive_UseOrAddPick copies xs and ys from the node into the pick, so the projection has
    // to be done before the index is returned.
    Model_GetScreenCoord(&layer->pNode[n].x, nullptr, &rectDrawWin);
    Selection_AddNode(layer, n, 0, 0, 1);
    return n;
}

// Common ending of the parallel, constrained and triangulation actions, run once after their last
// node and vector. Only the extrema of the current layer are computed again, since these actions
// add nowhere else.
void refresh() {
    LAY_SetPointCount();
    if (pLayerCur) Model_CalculLayerExtrema(pLayerCur);
    Selection_Draw(-1);
}

}  // namespace

// A node is reused only when the pick names the current layer and its index is in range. A pick on
// a node of another layer therefore gives a new node at the same place in the current layer, and
// the other layer is left as it was. The callers take the undo step first, because this may add a
// node.
int Interactive_UseOrAddPick(CLICKNODE* pick, bool writeBack) {
    if (!pick || !pLayerCur) return -1;
    if (pick->layerCur == pLayerCur && nodeIsIn(pLayerCur, pick->iNode)) {
        Selection_AddNode(pLayerCur, pick->iNode, 0, 0, 1);
        return pick->iNode;
    }
    const int n = addNodeAt(pLayerCur, pick->x, pick->y, pick->z);
    if (n >= 0 && writeBack) {
        // Once written back, the pick passes the test at the top, so a second call with the same
        // record returns the same node instead of adding a duplicate.
        pick->layerCur = pick->layer = pLayerCur;
        pick->iNode = n;
        pick->xs = pLayerCur->pNode[n].xs, pick->ys = pLayerCur->pNode[n].ys;
    }
    return n;
}


uint8_t Interactive_AddVector(const SCRIPT*) {
    CLICKNODE *ps = picked(2), *pe = picked(1);
    if (!ps || !pe || !pLayerCur) return 0;
    // Taken before the two picks are resolved, as either of them may add a node: the same undo
    // step then covers the nodes and the vector.
    Interactive_AddToUndo(pLayerCur);
    const int start = Interactive_UseOrAddPick(ps, true);
    if (start < 0) return 0;
    const int end = Interactive_UseOrAddPick(pe, true);
    if (end < 0) return 0;
    // The index alone does not tell a new vector from one that was already there, so the count is
    // compared as well; the style of an existing vector must not be changed by the ray commands
    // below.
    const int before = pLayerCur->iNbVector;
    const int index = Vector_Add(pLayerCur, start, end, 0, nullptr, 1, 0);
    if (pLayerCur->iNbVector == before || index < 0) return 1;  // the pair had a vector, or one node twice
    uint32_t& style = pLayerCur->pVector[index].dwStyle;
    if (iCommand == 652) {
        style |= VEC_RAYFIRST | VEC_RAYSECOND | VEC_CONSTRUCTION;
    } else if (iCommand == 651) {
        // The ray runs beyond the second pick: the end whose index is the higher one when start < end.
        style |= VEC_CONSTRUCTION;
        // With start 5 and end 9 the second end is the open one; with start 9 and end 5 it is the
        // first. The opposite flag is cleared so that the ray stays open on one side only.
        if (start < end) style = (style | VEC_RAYSECOND) & ~uint32_t(VEC_RAYFIRST);
        else style = (style | VEC_RAYFIRST) & ~uint32_t(VEC_RAYSECOND);
    }
    if (hwndDraw) Vector_DrawByNum(pLayerCur, index, 0, nullptr, 1, &rectDrawWin);
    Selection_Draw(-1);
    LAY_SetPointCount();
    // The next vector starts where this one ended.
    if (!bScriptShotMode) DRAW_SaveNode(pLayerCur, end);
    Model_CalculLayerExtrema(pLayerCur);
    return 1;
}

// The third and second picks from the end give only a direction and a length and never become
// nodes here; the last pick is the start. A reference from (0,0,0) to (3,4,0) with a start at
// (10,0,0) puts the new end at (13,4,0).
uint8_t Interactive_AddParallelVector(const SCRIPT*) {
    CLICKNODE *pa = picked(3), *pb = picked(2), *ps = picked(1);
    if (!pa || !pb || !ps || !pLayerCur) return 0;
    Interactive_AddToUndo(pLayerCur);
    const int s = Interactive_UseOrAddPick(ps, true);
    if (s < 0) return 0;
    // S is read only to form the arguments of addNodeAt, so nothing depends on the reference once
    // the layer has a further node.
    const NODE& S = pLayerCur->pNode[s];
    const int p = addNodeAt(pLayerCur, S.x + (pb->x - pa->x), S.y + (pb->y - pa->y), S.z + (pb->z - pa->z));
    if (p < 0) return 0;
    DRAW_SaveNode(pLayerCur, -1);
    const int index = Vector_Add(pLayerCur, s, p, 1, nullptr, 1, 0);
    if (index >= 0 && hwndDraw) Vector_DrawByNum(pLayerCur, index, 0, nullptr, 1, &rectDrawWin);
    refresh();
    return 1;
}

// Works in the layer of the last pick, which need not be the current one. With p2 1 a missing
// vector cancels the tool; otherwise it is no error and the answer is still 1.
uint8_t Interactive_DelVector(const SCRIPT* step) {
    CLICKNODE *pa = picked(2), *pb = picked(1);
    if (!pa || !pb || !pb->layer) return 1;
    LAYER* layer = pb->layer;
    // p2 1: the vector is replaced (an opening, a shortening): the deleted vector's style becomes the current one,
    // for the vectors that replace it. Two picked nodes that no vector joins have nothing to replace: the tool
    // stops and says so (in polish mode the nodes came from the clicks made before the command).
    if (step && step->i64Param2 == 1) {
        const int index = Vector_Exist(layer, pa->iNode, pb->iNode, 1);
        if (index < 0) {
            if (binPolish) Interactive_TellVectorFirst();
            else Sound(1);
            return 0;
        }
        Interactive_AddToUndo(layer);
        // The order is fixed: the current style is saved before the next line overwrites it, and
        // the vector's style is read while index still names it, before Vector_Del.
        CurrentLineStyleSave = csCurrentStyle;
        LineStyle_SetStyleFromVector(layer, index, &csCurrentStyle);
    } else if (Vector_Exist(layer, pa->iNode, pb->iNode, 1) < 0) {
        // Nothing to delete: no undo step, and the user is told when the command asks it.
        Vector_Del(layer, pa->iNode, pb->iNode, uint8_t(step && step->i64Param1 == 1));
        return 1;
    } else {
        Interactive_AddToUndo(layer);
    }
    Vector_Del(layer, pa->iNode, pb->iNode, uint8_t(step && step->i64Param1 == 1));
    tvScene.sceneCreated = 0;
    return 1;
}

uint8_t Interactive_HandleVectorsCrossingLine(const SCRIPT* step) {
    CLICKNODE *pa = picked(2), *pb = picked(1);
    if (!pa || !pb) return 1;
    // p2 may hold the address of a command number; when it is 0 the running command decides. Only
    // 774 gives select 0.
    const int32_t* command = reinterpret_cast<const int32_t*>(intptr_t(step->i64Param2));
    const uint8_t select = (command ? *command : iCommand) != 774;
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i) {
        LAYER* l = pLayer[i];
        if (!l || !LAY_Ok(l) || LAY_IsLocked(l) || l->iNbVector <= 0) continue;
        // The first call, with 1, serves as a test. Only a layer where it answers non-zero gets an
        // undo step and the second call, with 0, so layers the line does not concern add nothing
        // to the undo list.
        if (!Vector_HandleCrossingLine(l, pa->xs, pa->ys, pb->xs, pb->ys, 1, select)) continue;
        Interactive_AddToUndo(l);
        Vector_HandleCrossingLine(l, pa->xs, pa->ys, pb->xs, pb->ys, 0, select);
    }
    tvScene.built = 0;
    return 1;
}

uint8_t Interactive_SetVectorStyle(const SCRIPT*) {
    CLICKNODE *pa = picked(2), *pb = picked(1);
    if (!pa || !pb || !pb->layer) return 1;
    LAYER* layer = pb->layer;
    if (!nodeIsIn(layer, pa->iNode) || !nodeIsIn(layer, pb->iNode)) return 1;
    Interactive_AddToUndo(layer);
    // Vector_Add serves as the lookup here: its index is used whether or not the vector is new, so
    // a pair not yet joined gains a vector before its style is changed.
    const int index = Vector_Add(layer, pa->iNode, pb->iNode, 0, nullptr, 1, 0);
    if (index >= 0) Vector_ChangeStyle(layer, index);
    return 1;
}

// The third pick from the end is the node to move and the last one its destination; the second is
// not read. The node itself moves, so every vector that ends on it follows.
uint8_t Interactive_VectorChangeLength(const SCRIPT*) {
    CLICKNODE *moved = picked(3), *to = picked(1);
    if (!moved || !to || !pLayerCur || !nodeIsIn(pLayerCur, moved->iNode)) return 1;
    Interactive_AddToUndo(pLayerCur);
    NODE& n = pLayerCur->pNode[moved->iNode];
    n.x = to->x, n.y = to->y, n.z = to->z;
    Model_CalculLayerExtrema(pLayerCur);
    Model_Calcul(5, &rectDrawWin);
    tvScene.built = 0;
    return 1;
}

// ---- The vector tools that ask for numbers.

float flLineByAngle_Angle = 90, flLineByAngle_Longueur = 1, flLineByAngle_Altitude = 0;
float flTriangulation_L1 = 1, flTriangulation_L2 = 1;

uint8_t Interactive_VectorChangeLengthNumeric(const SCRIPT*) {
    CLICKNODE *pa = picked(2), *pb = picked(1);
    if (!pa || !pb || !pLayerCur || !nodeIsIn(pLayerCur, pa->iNode) || !nodeIsIn(pLayerCur, pb->iNode)) return 1;
    NODE &a = pLayerCur->pNode[pa->iNode], &b = pLayerCur->pNode[pb->iNode];
    const double present = Vector_GetLength(&a, &b);
    double wanted = present;
    // Two nodes at the same place give no direction to lengthen along, so nothing is changed
    // whatever was typed. Leaving here also comes before the undo step.
    if (VectorChangeLengthNumeric_DialogMain(present, &wanted) != kSigOK || present <= 0) return 1;
    Interactive_AddToUndo(pLayerCur);
    // The first node stays and the second slides along the line between them. From (0,0,0) and
    // (3,4,0), a wanted length of 10 instead of 5 moves the second to (6,8,0).
    XYZD along{double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    Math_VectorScale2(&along, &along, wanted);
    b.x = float(a.x + along.x), b.y = float(a.y + along.y), b.z = float(a.z + along.z);
    Model_CalculLayerExtrema(pLayerCur);
    Model_Calcul(5, &rectDrawWin);
    tvScene.built = 0;
    return 1;
}

uint8_t Interactive_VectorContraint(const SCRIPT*) {
    CLICKNODE *pa = picked(2), *pb = picked(1);
    if (!pa || !pb || !pLayerCur) return 0;
    // A dialog that is not accepted ends the action before the undo step and before any node is
    // added.
    if (VectorContraint_DialogMain(&flLineByAngle_Angle, &flLineByAngle_Longueur, &flLineByAngle_Altitude) != 1)
        return 1;
    float x, y, z;
    Math_VectorContraint(pb->x, pb->y, pb->z, pa->x, pa->y, pa->z, flLineByAngle_Angle, flLineByAngle_Longueur,
                         flLineByAngle_Altitude, &x, &y, &z);
    Interactive_AddToUndo(pLayerCur);
    // Only the last pick, the base of the new vector, becomes or stays a node of the current
    // layer; the one before it just gives the reference direction.
    const int end = Interactive_UseOrAddPick(pb, true);
    if (end < 0) return 0;
    const int n = addNodeAt(pLayerCur, x, y, z);
    if (n < 0) return 0;
    const int index = Vector_Add(pLayerCur, n, end, 0, nullptr, 1, 0);
    if (index >= 0 && hwndDraw) Vector_DrawByNum(pLayerCur, index, 0, nullptr, 1, &rectDrawWin);
    refresh();
    return 1;
}

uint8_t Interactive_VectorTriangulation(const SCRIPT*) {
    CLICKNODE *pa = picked(2), *pb = picked(1);
    if (!pa || !pb || !pLayerCur) return 0;
    const XYZ A{pa->x, pa->y, pa->z}, B{pb->x, pb->y, pb->z};
    const float base = float(Vector_GetLength(&A, &B));
    if (base <= 0) return 1;  // a vector of no length makes no triangle
    if (Triangulation_DialogMain(base, &flTriangulation_L1, &flTriangulation_L2) != 1) return 1;
    float p[6];
    // The two possible apexes come back as p[0..2] and p[3..5]. When there is no solution the
    // action ends with the layer unchanged.
    if (!Math_VectorTriangulation(A.x, A.y, A.z, B.x, B.y, B.z, flTriangulation_L1, flTriangulation_L2, &p[0], &p[1],
                                  &p[2], &p[3], &p[4], &p[5]))
        return 1;
    Interactive_AddToUndo(pLayerCur);
    // The apexes are joined to the last pick only if it is already a node of the current layer. A
    // bare point is not turned into a node, and the tool then leaves two lone nodes.
    const bool join = pb->layerCur == pLayerCur && nodeIsIn(pLayerCur, pb->iNode);
    for (int k = 0; k < 2; ++k) {
        const int n = addNodeAt(pLayerCur, p[3 * k], p[3 * k + 1], p[3 * k + 2]);
        if (n < 0) return 0;
        if (!join) continue;
        const int index = Vector_Add(pLayerCur, n, pb->iNode, 0, nullptr, 1, 0);
        if (index >= 0 && hwndDraw) Vector_DrawByNum(pLayerCur, index, 0, nullptr, 1, &rectDrawWin);
    }
    refresh();
    return 1;
}
