/*
 * Pairs a snap frame of the one selected object with a snap frame of an object that holds the node
 * under the mouse, and returns each frame as an origin and two vectors. DRAW_SnapSetNextAction
 * stores the action wanted, and DRAW_SnapCheck carries an action out. The position g_i to g_l
 * outlives the call, so a later step goes on from the pair shown last. bCurrentlySnaped tells
 * whether the last check gave a pair, and action 1 depends on it.
 */
#include "drawing/snapframe.h"

#include "drawing/cursor.h"
#include "drawing/match.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "shell/globals.h"

uint8_t bCurrentlySnaped = 0;
int32_t iNextSnapAction = 0;

namespace {

int g_i = 0, g_j = 0, g_k = 0, g_l = 0;  // target object, position of the mouse node in it, target and moved frames

bool holdsNode(const OBJECT& o, int node) {
    for (int p = 0; p < o.iNbNode; ++p)
        if (o.pNodeList && o.pNodeList[p] == node) return true;
    return false;
}

// The two vectors are plain node differences, not unit vectors: an origin at x 10 and an axis node
// at x 14 give 4. The nodes are read unchecked, so frameNodesValid must have passed first.
void frameOf(const LAYER* layer, const SNAP& s, float o[3], float ax[3], float pl[3]) {
    const NODE &n0 = layer->pNode[s.iOrigin], &n1 = layer->pNode[s.iAxis], &n2 = layer->pNode[s.iPlane];
    o[0] = n0.x, o[1] = n0.y, o[2] = n0.z;
    ax[0] = n1.x - n0.x, ax[1] = n1.y - n0.y, ax[2] = n1.z - n0.z;
    pl[0] = n2.x - n0.x, pl[1] = n2.y - n0.y, pl[2] = n2.z - n0.z;
}

bool frameNodesValid(const LAYER* l, const SNAP& s) {
    auto ok = [&](int n) { return n >= 0 && n < l->iNbNode; };
    return ok(s.iOrigin) && ok(s.iAxis) && ok(s.iPlane);
}

// The positions of the target's node list that hold the mouse node, from `from` in the direction given.
int nextPosition(const OBJECT& o, int node, int from, int step) {
    // A start outside the list gives -1 without reading it. A null pNodeList is not tested here;
    // callers have been through isTarget, whose holdsNode finds nothing in a null list.
    for (int p = from; p >= 0 && p < o.iNbNode; p += step)
        if (o.pNodeList[p] == node) return p;
    return -1;
}

}  // namespace

int DRAW_SnapCheck(const CLICKNODE& m, int action, float a[3], float a1[3], float a2[3], float b[3], float b1[3],
                   float b2[3]) {
    // This reads the result of the previous check, so it must stand before the flag is cleared
    // below.
    if (action == 1 && !bCurrentlySnaped) return 0;
    bCurrentlySnaped = 0;
    LAYER* tl = m.layer;
    if (match.bSnapFrames != 1 || m.iKind != 1 || !tl || tl->iNbObject <= 0 || !tl->pObject) return 0;
    int mSlot = -1, mIndex = -1;
    if (Object_ObjectFlagBySelection(1, &mSlot, &mIndex, 1) != 1 || mSlot < 0) return 0;
    LAYER* ml = pLayer[mSlot];
    const OBJECT& M = ml->pObject[mIndex];
    if (M.iNbSnap <= 0 || !M.pSnap) return 0;
    const int node = m.iNode;
    // Both frames are tested before anything is written, so a refused pair leaves the six outputs
    // untouched and the flag at 0.
    auto output = [&](const OBJECT& target, int k, int l) {
        if (!frameNodesValid(ml, M.pSnap[l]) || !frameNodesValid(tl, target.pSnap[k])) return 0;
        frameOf(ml, M.pSnap[l], a, a1, a2);
        frameOf(tl, target.pSnap[k], b, b1, b2);
        bCurrentlySnaped = 1;
        return 1;
    };
    // The target frame is the one whose origin lies nearest the mouse node, compared by squared
    // distance; on a tie the first found stays. The moved frame is the first whose origin is the
    // node of pinNode[0].
    if (action == 0) {
        int bestObject = -1, bestFrame = -1;
        double best = 0;
        const NODE& mn = tl->pNode[node];
        for (int i = 0; i < tl->iNbObject; ++i) {
            const OBJECT& o = tl->pObject[i];
            if (o.iNbSnap <= 0 || !o.pSnap || !holdsNode(o, node)) continue;
            for (int k = 0; k < o.iNbSnap; ++k) {
                if (!frameNodesValid(tl, o.pSnap[k])) continue;
                const NODE& on = tl->pNode[o.pSnap[k].iOrigin];
                double d = double(on.x - mn.x) * (on.x - mn.x) + double(on.y - mn.y) * (on.y - mn.y) +
                           double(on.z - mn.z) * (on.z - mn.z);
                if (bestFrame < 0 || d < best) best = d, bestObject = i, bestFrame = k;
            }
        }
        if (bestFrame < 0 || inNbNode <= 0 || !pinNode) return 0;
        int l = -1;
        for (int f = 0; f < M.iNbSnap && l < 0; ++f)
            if (M.pSnap[f].iOrigin == pinNode[0].iNode) l = f;
        if (l < 0) return 0;
        g_k = bestFrame, g_l = l;
        return output(tl->pObject[bestObject], g_k, g_l);
    }
    // The stored position no longer fitting the objects starts again from zero.
    if (g_i >= tl->iNbObject || g_j >= tl->pObject[g_i].iNbNode || g_k >= tl->pObject[g_i].iNbSnap ||
        g_l >= M.iNbSnap)
        g_i = g_j = g_k = g_l = 0;
    // The moved object itself, same layer and same index, is no target, or it could be paired with
    // its own frames.
    auto isTarget = [&](int i) {
        const OBJECT& o = tl->pObject[i];
        return !(tl == ml && i == mIndex) && o.iNbSnap > 0 && o.pSnap && holdsNode(o, node);
    };
    if (action == 1) {
        for (int i = 0; i < tl->iNbObject; ++i)
            if (isTarget(i) && g_k < tl->pObject[i].iNbSnap) return output(tl->pObject[i], g_k, g_l);
        return 0;
    }
    const int step = action == 569 ? 1 : -1;
    const int n = tl->iNbObject;
    // The current object and position, when they are a target.
    bool onTarget = isTarget(g_i) && g_j < tl->pObject[g_i].iNbNode && tl->pObject[g_i].pNodeList[g_j] == node;
    // The position counts like an odometer: the moved frame turns fastest, then the target frame,
    // then the node's place in the list, then the object. With 2 moved frames, a step forward from
    // k 0, l 1 takes l past the end, so l becomes 0 and k 1; a step back from there gives k 0, l 1
    // again.
    if (onTarget) {
        const OBJECT& t = tl->pObject[g_i];
        g_l += step;
        if (g_l >= 0 && g_l < M.iNbSnap) return output(t, g_k, g_l);
        g_l = step > 0 ? 0 : M.iNbSnap - 1;
        g_k += step;
        if (g_k >= 0 && g_k < t.iNbSnap) return output(t, g_k, g_l);
        g_k = step > 0 ? 0 : t.iNbSnap - 1;
        int p = nextPosition(t, node, g_j + step, step);
        if (p >= 0) {
            g_j = p;
            return output(t, g_k, g_l);
        }
    }
    // The next target object, wrapping round.
    for (int visited = 0; visited <= n + 1; ++visited) {
        // Adding n before the second remainder keeps a backward step in range: with 5 objects, 0 -
        // 1 gives -1, then 4. The loop runs long enough to come back to the starting object, so a
        // lone target begins again with itself.
        g_i = ((g_i + step) % n + n) % n;
        if (!isTarget(g_i)) continue;
        const OBJECT& t = tl->pObject[g_i];
        g_j = nextPosition(t, node, step > 0 ? 0 : t.iNbNode - 1, step);
        g_k = step > 0 ? 0 : t.iNbSnap - 1;
        g_l = step > 0 ? 0 : M.iNbSnap - 1;
        return output(t, g_k, g_l);
    }
    return 0;
}

void DRAW_SnapForgetPairing() {
    g_i = g_j = g_k = g_l = 0;
    bCurrentlySnaped = 0;
}

// The action is stored only under conditions that DRAW_SnapCheck also needs, such as a mouse
// record of kind 1 on a layer with objects; otherwise the earlier value stays.
void DRAW_SnapSetNextAction(int action) {
    if (!(i64nGhostMode & GM_SELECTION_TRANSLATE) || inNbNode <= 0 || match.bSnapFrames != 1 || mouse.iKind != 1 ||
        !mouse.layer || mouse.layer->iNbObject <= 0)
        return;
    iNextSnapAction = action;
    DRAW_ResetMatchSystem();
}
