/*
 * Moves, turns, scales and copies the selected nodes of the layers between iFirstLayer and
 * iLastLayer, and answers questions about how that selection covers block instances. The
 * transforms edit node coordinates in place, refresh the extrema of each edited layer, and end
 * with one model recalculation. Translation and rotation also pass through the partial-instance
 * test in between, so that an edit inside one instance can be repeated on the others. The two
 * copying commands serialise marked layers into a heap bloc, clear the selection and read the bloc
 * back in.
 */
#include "view/seltransform.h"

#include "dimensions/cotops.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/xmath.h"
#include "model/block.h"
#include "model/bloc.h"
#include "managers/objectmanager.h"
#include "modelling/dupmulti.h"
#include "view/undo.h"
#include "windowing/sound.h"
#include "model/object.h"
#include "model/objsearch.h"

#include <cstring>
#include <vector>
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"

namespace {

// Layers whose selected nodes move: user layers with a node selection that are not locked. Neither the command
// scope nor the temporary lock is looked at.
bool moves(const LAYER* l) { return l && l->selNode.iNb > 0 && l->selNode.pList && !(l->wFlags & LAYER_LOCKED); }

// Calls f once per selected node, even when the node is listed twice.
template <class F>
void eachSelectedOnce(LAYER* l, F&& f)
{
    // The walk skips nodes that already carry NODE_WORKMARK, so it has to start with the marks
    // down. They are left up afterwards, and the callback must not touch them.
    Node_SetFlag(l, -1, 0);
    for (int k = 0; k < l->selNode.iNb; ++k) {
        int n = l->selNode.pList[k];
        // The range is tested before the node is read, so a stale index in the list is skipped and
        // never used to reach pNode.
        if (n < 0 || n >= l->iNbNode || (l->pNode[n].bFlags & NODE_WORKMARK))
            continue;
        l->pNode[n].bFlags |= NODE_WORKMARK;
        f(l->pNode[n]);
    }
}

// The selected-node count of each object of the layer, through a byte table of its nodes.
std::vector<int> selectedCounts(const LAYER* l)
{
    // A byte per node makes a repeated list entry count once, which keeps the counts comparable
    // with an object's iNbNode.
    std::vector<uint8_t> table(size_t(l->iNbNode), 0);
    for (int k = 0; k < l->selNode.iNb && l->selNode.pList; ++k) {
        int n = l->selNode.pList[k];
        if (n >= 0 && n < l->iNbNode)
            table[size_t(n)] = 1;
    }
    std::vector<int> counts(size_t(l->iNbObject), 0);
    for (int o = 0; o < l->iNbObject; ++o) {
        const OBJECT& obj = l->pObject[o];
        for (int k = 0; k < obj.iNbNode; ++k) {
            int n = obj.pNodeList[k];
            if (n >= 0 && n < l->iNbNode && table[size_t(n)])
                ++counts[size_t(o)];
        }
    }
    return counts;
}

bool isSelected(const LAYER* l, int node)
{
    for (int k = 0; k < l->selNode.iNb; ++k)
        if (l->selNode.pList[k] == node)
            return true;
    return false;
}

// After a translation or rotation: when the selection covers part of one instance and none of its snap nodes,
// the same edit is repeated on the block's other instances.
void followInstances()
{
    OBJECT* instance = nullptr;
    LAYER* l = Selection_IsPartialSingleInstance(&instance);
    if (l && instance)
        INSTANCE_ModifyInstancesAfterTransform(l, instance);
}

}  // namespace

// Goes by the flags that Object_ObjectFlagBySelection puts on the objects, unlike the two tests
// below, which count nodes themselves. The flagging call therefore has to come before the loop.
int Selection_ContainsInstances()
{
    Object_ObjectFlagBySelection(0, nullptr, nullptr, 1);
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb <= 0)
            continue;
        for (int o = 0; o < l->iNbObject; ++o)
            if ((l->pObject[o].wFlags & OBJ_FLAGGED) && (l->pObject[o].wFlags & OBJ_INSTANCE))
                return 1;
    }
    return 0;
}

// An instance is partly selected when its count is neither zero nor its full node number: with 8
// nodes, 3 selected answers 1, while 0 or 8 goes on to the next object.
int Selection_ContainsPartialInstances()
{
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbObject <= 0 || l->selNode.iNb <= 0)
            continue;
        std::vector<int> counts = selectedCounts(l);
        for (int o = 0; o < l->iNbObject; ++o) {
            const OBJECT& obj = l->pObject[o];
            if ((obj.wFlags & OBJ_INSTANCE) && obj.iNbNode > 0 && counts[size_t(o)] != 0 &&
                counts[size_t(o)] != obj.iNbNode)
                return 1;
        }
    }
    return 0;
}

int Selection_ContainsFullOrPartialInstances()
{
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbObject <= 0 || l->selNode.iNb <= 0)
            continue;
        std::vector<int> counts = selectedCounts(l);
        for (int o = 0; o < l->iNbObject; ++o)
            if ((l->pObject[o].wFlags & OBJ_INSTANCE) && counts[size_t(o)] > 0)
                return 1;
    }
    return 0;
}

LAYER* Selection_ContainsSingleLayerInstance(OBJECT** out)
{
    if (out)
        *out = nullptr;
    LAYER* only = nullptr;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb <= 0)
            continue;
        // A second layer with a node selection rules out a single owner, whatever its objects are.
        if (only)
            return nullptr;
        only = l;
    }
    if (!only || only->iNbObject <= 0)
        return nullptr;
    std::vector<int> counts = selectedCounts(only);
    for (int o = 0; o < only->iNbObject; ++o) {
        OBJECT& obj = only->pObject[o];
        // The count is of distinct nodes and iNb is the length of the list. Equality means that
        // the whole selection lies in this object: 5 selected nodes with 4 in the instance is no
        // match.
        if ((obj.wFlags & OBJ_INSTANCE) && counts[size_t(o)] != 0 && counts[size_t(o)] == only->selNode.iNb) {
            if (out)
                *out = &obj;
            return only;
        }
    }
    return nullptr;
}

LAYER* Selection_IsPartialSingleInstance(OBJECT** out)
{
    if (out)
        *out = nullptr;
    // The tests run from general to specific: some instance is partly covered, one instance holds
    // the whole selection, no other instance of that layer is touched, and none of its snap nodes
    // is selected. The out pointer is filled only after the last one passes, so it stays null on
    // failure.
    if (!Selection_ContainsPartialInstances())
        return nullptr;
    OBJECT* instance = nullptr;
    LAYER* l = Selection_ContainsSingleLayerInstance(&instance);
    if (!l || !instance || INSTANCE_CountInstancesWithSel(l) != 1)
        return nullptr;
    SNAP snap;
    if (!INSTANCE_GetInstanceSnap(instance, l, &snap))
        return nullptr;
    if (isSelected(l, snap.iOrigin) || isSelected(l, snap.iAxis) || isSelected(l, snap.iPlane))
        return nullptr;
    if (out)
        *out = instance;
    return l;
}

// An empty selection answers 0. Without partly covered instances the answer is 1, and with them it
// depends on the single-instance test, the same one that lets an edit be repeated on the other
// instances.
int Selection_CanBeModified()
{
    bool any = false;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (pLayer[s] && pLayer[s]->selNode.iNb > 0)
            any = true;
    if (!any)
        return 0;
    if (!Selection_ContainsPartialInstances())
        return 1;
    return Selection_IsPartialSingleInstance(nullptr) ? 1 : 0;
}

int Selection_ContainsAnyCage()
{
    Object_ObjectFlagBySelection(0, nullptr, nullptr, 1);
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb <= 0)
            continue;
        for (int o = 0; o < l->iNbObject; ++o)
            if ((l->pObject[o].wFlags & OBJ_FLAGGED) && l->pObject[o].iDrawType == DRAWTYPE_CAGE)
                return 1;
    }
    return 0;
}

void Selection_Translate(float dx, float dy, float dz)
{
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!moves(l))
            continue;
        eachSelectedOnce(l, [&](NODE& n) {
            n.x += dx;
            n.y += dy;
            n.z += dz;
        });
        // The layer's extrema follow from its node positions, so they are recomputed once the
        // whole layer has moved.
        Model_CalculLayerGeometryExtrema(l, 0);
    }
    // Runs after all layers have moved, because it repeats a finished edit, and before
    // Model_Calcul, so that the recalculation also covers the other instances.
    followInstances();
    Model_Calcul(5, &rectDrawWin);
}

void Selection_Rotate(float angle, float ax, float ay, float az, float bx, float by, float bz,
                      unsigned char followDimensions)
{
    // The dimensions are handled while the nodes still hold their positions from before the
    // rotation.
    if (followDimensions)
        Cotation_FollowRotation(angle, ax, ay, az, bx, by, bz);
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!moves(l))
            continue;
        eachSelectedOnce(l, [&](NODE& n) {
            Math_RotationPoint(n.x, n.y, n.z, ax, ay, az, bx, by, bz, angle, &n.x, &n.y, &n.z);
        });
        Model_CalculLayerGeometryExtrema(l, 0);
    }
    followInstances();
    Model_Calcul(5, &rectDrawWin);
}

// With centroid set, the mean of the moving nodes replaces the given centre. For x values 0 and 4
// and sx = 2 the centre is 2 and the nodes go to -2 and 6. A factor of 1 keeps an axis as it is,
// and 0 flattens it onto the centre.
void Selection_Scale(unsigned char centroid, float sx, float sy, float sz, float cx, float cy, float cz)
{
    if (centroid) {
        double x = 0, y = 0, z = 0;
        int count = 0;
        for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
            LAYER* l = pLayer[s];
            if (!moves(l))
                continue;
            // The sums cover all moving layers together, giving one common centre, and a node
            // listed twice weighs once.
            eachSelectedOnce(l, [&](NODE& n) {
                x += n.x;
                y += n.y;
                z += n.z;
                ++count;
            });
        }
        // With nothing to average, the centre passed in stays and the division by zero is avoided.
        if (count > 0) {
            float r = 1.0f / float(count);
            cx = float(x) * r;
            cy = float(y) * r;
            cz = float(z) * r;
        }
    }
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!moves(l))
            continue;
        eachSelectedOnce(l, [&](NODE& n) {
            n.x = cx + (n.x - cx) * sx;
            n.y = cy + (n.y - cy) * sy;
            n.z = cz + (n.z - cz) * sz;
        });
        Model_CalculLayerGeometryExtrema(l, 0);
    }
    Model_Calcul(5, &rectDrawWin);
}

int Selection_Duplicate(const LAYERMAP* map, bool skipObjects)
{
    bool any = false;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l)
            continue;
        // Marks from earlier commands are taken off every layer in the range, locked ones
        // included, so that only the layers chosen here are marked for the bloc.
        l->wFlags &= uint16_t(~LAYER_MARKED);
        if (moves(l))
            l->wFlags |= LAYER_MARKED, any = true;
    }
    if (!any)
        return 0;
    int32_t* bloc = nullptr;
    const int size = Model_LayerToBloc(&bloc, 1);
    int ok = 0;
    // bloc[0] is the number of layers in the bloc. The old selection is dropped only once there is
    // something to read back, so an empty bloc leaves it alone.
    if (size > 0 && bloc && bloc[0] > 0) {
        Selection_Free(nullptr);
        Object_NameDictionnary(1);
        BLOCPARAM p;
        std::memset(&p, 0, sizeof p);
        p.bloc = bloc;
        p.selectResult = 1;
        p.skipObjects = skipObjects ? 1 : 0;
        p.referenceNode = -1;
        ok = map ? Model_FastBlocToLayer(&p, map, 1, 0, nullptr) : Model_BlocToLayer(&p, nullptr, 1, 1, 0);
        Object_NameDictionnary(0);
    }
    // The bloc belongs to this function and is released even when its size or layer count was
    // refused.
    if (bloc)
        AllocPtr2_(&bloc, 0, 0);
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (pLayer[s])
            pLayer[s]->wFlags &= uint16_t(~LAYER_MARKED);
    ObjectManager_ResetNeeded(0xffff);
    return ok;
}

int Selection_IsMultiLayer(unsigned char list, void*** outLayers, int* outCount)
{
    int count = 0;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (pLayer[s] && pLayer[s]->selNode.iNb > 0)
            ++count;
    // Set to zero first, so a failed allocation leaves a count of 0 beside an untouched outLayers.
    // The array, when made, is the caller's to free. The return value depends on neither.
    if (outCount)
        *outCount = 0;
    if (list && count > 0 && outLayers && outCount) {
        void** layers = nullptr;
        if (AllocPtr2_(&layers, 0, count * int(sizeof(void*)))) {
            int k = 0;
            for (int s = iFirstLayer; s <= iLastLayer; ++s)
                if (pLayer[s] && pLayer[s]->selNode.iNb > 0)
                    layers[k++] = pLayer[s];
            *outLayers = layers;
            *outCount = count;
        }
    }
    return count > 1 ? 1 : 0;
}

float flMesureX = 0, flMesureY = 0, flMesureZ = 0;

void Selection_MultiCopy()
{
    // The number of copies and the second-offset switch keep their values between calls, while the
    // offsets start again from the measured distances and zero.
    static int iNb = 1;
    static uint8_t bSecond = 0;
    float x1 = flMesureX, y1 = flMesureY, z1 = flMesureZ, x2 = 0, y2 = 0, z2 = 0;
    if (DupMulti_DialogMain(&iNb, &x1, &y1, &z1, &x2, &y2, &z2, &bSecond) == 2)
        return;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (pLayer[s])
            pLayer[s]->wFlags |= LAYER_MARKED;
    bIgnoreResetNeeded = 1;
    Hourglass(1, 1);
    int32_t* bloc = nullptr;
    int size = Model_LayerToBloc(&bloc, 1);
    // From here on each way out goes through this lambda: it ends the hourglass, frees the bloc
    // and lowers bIgnoreResetNeeded, which would otherwise stay raised after the command.
    auto finish = [&](bool redraw) {
        Hourglass(0, 0);
        if (bloc)
            AllocPtr2_(&bloc, 0, 0);
        bIgnoreResetNeeded = 0;
        if (redraw) {
            Model_Calcul(5, &rectDrawWin);
            RedrawWindow(hwndDraw, nullptr, 0, 6);
        }
        ObjectManager_ResetNeeded(0xffff);
    };
    if (size <= 0 || !bloc || bloc[0] <= 0) {
        finish(false);
        return;
    }
    for (int k = 0; k < bloc[0]; ++k) {
        LAYER* l = LAY_GetPtr(bloc[1 + k]);
        if (!l || LAY_IsLocked(l)) {
            finish(false);
            return;
        }
        Undo_AddToUndo(l->iNum, k + 1, 546, 1, UNDO_ALL);
    }
    Selection_Free(nullptr);
    Object_NameDictionnary(1);
    float tx = 0, ty = 0, tz = 0;
    bool failed = false;
    for (int copy = 1; copy <= iNb && !failed; ++copy) {
        // Every copy is read from the same bloc, so its offset is the running total from the
        // original. With 4 copies, x1 = 10 and x2 = 3 the offsets are 10, 13, 23 and 26; without
        // the second offset they are 10, 20, 30 and 40.
        if (bSecond && copy % 2 == 0) {
            tx += x2, ty += y2, tz += z2;
        } else {
            tx += x1, ty += y1, tz += z1;
        }
        BLOCPARAM p;
        std::memset(&p, 0, sizeof p);
        p.bloc = bloc;
        p.selectResult = 1;
        p.referenceNode = -1;
        p.translation = XYZ{tx, ty, tz};
        if (!Model_BlocToLayer(&p, nullptr, 1, 1, 0))
            failed = true;
    }
    // Also reached after a failed copy, so the dictionary call is paired and the copies already
    // made are drawn.
    Object_NameDictionnary(0);
    finish(true);
}
