/*
 * Adds, finds, picks, measures, restyles and deletes the edges a layer holds as a packed array of
 * node-index pairs, each with a style word. New edges take their style from csCurrentStyle and are
 * stored with the smaller index first, which the lookups by node pair rely on. Operations on the
 * selection first turn the selected node list into a byte table, then test both ends of each edge
 * against it. Picking and neighbour enumeration keep their position in file-level variables, so
 * one search runs at a time and its first call must start it afresh. The last part packs a layer's
 * edges into fixed-width rows of neighbours, one row per node.
 */
#include "model/vector.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "display/scene.h"
#include "drawing/clipline.h"
#include "drawing/drawwin.h"
#include "drawing/ghost.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "model/objsearch.h"
#include "model/vecindex.h"
#include "view/selection.h"
#include "panels/linestyle.h"
#include "view/clip.h"
#include "view/projection.h"
#include "windowing/msgbox.h"
#include "windowing/strings.h"
#include "windowing/window.h"
#include "model/xmath.h"

// Where the searches stand between calls. isav and jsav are the layer slot and the vector index at
// which Vector_Find resumes, with isav at INT_MAX once the last hit left nothing more to search.
// iFirst is the next index Vector_NodeInVector looks at.
int32_t isav = 0, jsav = 0, iFirst = 0;
// Which end SetOneRay gives the next ray to: 1 for the first node, anything else for the second.
unsigned char bLastRayFirstNode = 0;
int& iVectorMatchAperture = match.iAperture;

static const int kVec = static_cast<int>(sizeof(VECTOR));

int Vector_AddNb(LAYER* layer, int n)
{
    return Heap_Reserve(&layer->pVector, layer->iNbVector, n, kVec);
}

static void ApplyCurrentColors(uint32_t* style)
{
    // With the layer's own style only the explicit flag is dropped. The colour, line type and pen
    // bits may keep old values, so a reader must test VEC_EXPLICIT before using them, as MakeTable
    // does for the colour. Otherwise the colour goes to bits 8-15, the line type to 16-23 and the
    // pen to 24-27: colour 3, line type 2 and pen 1 give 0x01020300 besides the flag.
    if (csCurrentStyle.iLayerStyle) {
        *style &= ~VEC_EXPLICIT;
        return;
    }
    *style |= VEC_EXPLICIT;
    *style &= ~(VEC_COLORMASK | VEC_LINETYPEMASK | VEC_PENMASK);
    *style |= (static_cast<uint32_t>(csCurrentStyle.iColor) & 0xff) << 8;
    *style |= (static_cast<uint32_t>(csCurrentStyle.iLineType) & 0xff) << 16;
    *style |= (static_cast<uint32_t>(csCurrentStyle.iPen) & 0xf) << 24;
}

// A new vector's ends and its style, from the current style (the kind of line and its explicit attributes).
static void SetNewVector(VECTOR* v, int a, int b)
{
    v->iNode1 = a;
    v->iNode2 = b;
    // The style word is altered in place, not assigned: a bit that neither the colours nor the
    // kind touches keeps the value it had in the record.
    ApplyCurrentColors(&v->dwStyle);
    // Kind 5 and the default always put the single ray on the second node here, whereas
    // Vector_ChangeStyle alternates the end between calls.
    switch (csCurrentStyle.iKind) {
    case 6: v->dwStyle |= VEC_RAYFIRST | VEC_RAYSECOND | VEC_CONSTRUCTION; break;
    case 3: v->dwStyle |= VEC_RAYFIRST | VEC_RAYSECOND; break;
    case 1: v->dwStyle &= ~(VEC_RAYFIRST | VEC_RAYSECOND); break;
    case 5: v->dwStyle |= VEC_RAYSECOND | VEC_CONSTRUCTION; break;
    default: v->dwStyle |= VEC_RAYSECOND; break;
    }
}

// Returns the index of the vector, new or reused, or -1 when both ends are the same node or the
// array cannot grow. The draw and port arguments have no effect.
int Vector_Add(LAYER* layer, int a, int b, unsigned char draw, void* port, unsigned char reuse,
               unsigned char preallocated)
{
    (void)draw;
    (void)port;
    // Negative indices count from the end of the node array; equal ends are refused once resolved,
    // so that (-1, N-1) cannot make a loop on one node.
    if (a < 0)
        a += layer->iNbNode;
    // With 10 nodes, -1 becomes 9. An index still out of range after this is not caught here, so
    // the caller must pass nodes of the layer.
    if (b < 0)
        b += layer->iNbNode;
    if (a == b)
        return -1;
    // The smaller index goes first, so that one comparison per record is enough here, in
    // Vector_Exist and in Vector_Del.
    if (a > b) {
        int t = a;
        a = b;
        b = t;
    }
    // Without the reuse flag the same pair can be stored twice. With it, the scan costs one pass
    // over the layer for each call, which counts when many vectors are added.
    if (reuse && layer->iNbVector) {
        for (int i = 0; i < layer->iNbVector; ++i)
            if (layer->pVector[i].iNode1 == a && layer->pVector[i].iNode2 == b)
                return i;
    }
    // The array grows before the count does, so that a failed growth leaves the layer as it was. A
    // preallocated record that is not there is grown all the same.
    if (!preallocated || (layer->pVector ? _msize(layer->pVector) : 0) < (layer->iNbVector + 1) * kVec) {
        if (!AllocPtr2_(&layer->pVector, layer->iNbVector * kVec, (layer->iNbVector + 1) * kVec))
            return -1;
    }
    ++layer->iNbVector;
    layer->wFlags |= LAYER_FACETSCHANGED | LAYER_DIMSCHANGED;
    SetNewVector(&layer->pVector[layer->iNbVector - 1], a, b);
    return layer->iNbVector - 1;
}

int Vector_AddRun(LAYER* layer, const int32_t* ends, int count)
{
    // An empty run is a success with nothing added, distinct from the -1 of a failed growth.
    if (count <= 0)
        return 0;
    // The size is worked out in 64 bits, so that a large count cannot wrap before Heap_FitsBlock
    // has judged it.
    const long long bytes = (static_cast<long long>(layer->iNbVector) + count) * kVec;
    if (!Heap_FitsBlock(bytes))
        return -1;
    // Room is made for the whole run before anything is written. Pairs dropped later for equal
    // ends merely leave spare room behind the last vector.
    if ((layer->pVector ? _msize(layer->pVector) : 0) < bytes &&
        !AllocPtr2_(&layer->pVector, layer->iNbVector * kVec, static_cast<int>(bytes)))
        return -1;
    // The current style sets, clears or keeps each bit of a new vector's style word, the same for every vector of
    // the run: which it keeps and which it sets are read once from the style given to a word of no bits and to one
    // of every bit.
    VECTOR none{0, 0, 0u}, every{0, 0, ~0u};
    SetNewVector(&none, 0, 0);
    SetNewVector(&every, 0, 0);
    // A bit the style sets is 1 in both probes, one it clears is 0 in both, and one it keeps is 0
    // in the first and 1 in the second. With the layer's own style, VEC_EXPLICIT is 0 in both and
    // so is cleared, while the colour bits differ and so are kept.
    const uint32_t set = none.dwStyle, keep = every.dwStyle & ~none.dwStyle;
    int added = 0;
    VECTOR* v = layer->pVector + layer->iNbVector;
    for (int k = 0; k < count; ++k) {
        int a = ends[2 * k], b = ends[2 * k + 1];
        if (a < 0)
            a += layer->iNbNode;
        if (b < 0)
            b += layer->iNbNode;
        // Tested after negative indices are resolved, as in Vector_Add. The write position stays
        // put, so the records remain contiguous: the pairs (0,1), (2,2), (3,1) give the records
        // (0,1), (1,3) and the result 2.
        if (a == b)
            continue;
        v->iNode1 = std::min(a, b);
        v->iNode2 = std::max(a, b);
        v->dwStyle = (v->dwStyle & keep) | set;
        ++v;
        ++added;
    }
    // The count moves once, after all the records are filled in, by the number really written
    // rather than by the size of the run.
    layer->iNbVector += added;
    if (added)
        layer->wFlags |= LAYER_FACETSCHANGED | LAYER_DIMSCHANGED;
    return added;
}

// Index of the first vector joining a and b, or -1. With order set the ends may come either way
// round; without it they are compared as given, so (5,2) does not find an edge stored as (2,5).
// Negative indices are not resolved here as they are in Vector_Add.
int Vector_Exist(const LAYER* layer, int a, int b, unsigned char order)
{
    if (a == b || layer->iNbVector == 0)
        return -1;
    if (order && a > b) {
        int t = a;
        a = b;
        b = t;
    }
    for (int i = 0; i < layer->iNbVector; ++i)
        if (layer->pVector[i].iNode1 == a && layer->pVector[i].iNode2 == b)
            return i;
    return -1;
}

// Gives the neighbours of a node one per call, and -1 after the last. The caller sets *restart to
// 1 before the first call; it is reset to 0 here, so the same variable can drive the loop. With a
// null restart each call begins again and yields the first neighbour. For the vectors (0,1),
// (1,2), (3,4) and node 1 the results are 0, 2, -1. The layer's vectors must not be removed or
// reordered during the loop.
int Vector_NodeInVector(const LAYER* layer, int node, unsigned char* restart)
{
    if (layer->iNbVector == 0)
        return -1;
    if (!restart || *restart == 1) {
        iFirst = 0;
        if (restart)
            *restart = 0;
    }
    while (iFirst < layer->iNbVector) {
        // The cursor moves past the record before it is tested, so the next call goes on behind a
        // hit instead of returning it again.
        const VECTOR& v = layer->pVector[iFirst++];
        if (v.iNode1 == node)
            return v.iNode2;
        if (v.iNode2 == node)
            return v.iNode1;
    }
    return -1;
}

// Tells whether a window point lies within the aperture of a segment, in whole pixels. The bounds
// are strict: a point exactly at the aperture distance is no hit.
int Vector_Match(int x, int y, int x1, int y1, int x2, int y2)
{
    int g = match.iAperture;
    int minX = x1 < x2 ? x1 : x2, maxX = x1 < x2 ? x2 : x1;
    int minY = y1 < y2 ? y1 : y2, maxY = y1 < y2 ? y2 : y1;
    // The box around the segment, widened by the aperture, rejects most points cheaply. It is also
    // what confines a hit to the segment, since the distances below are taken to the endless line
    // through it.
    if (!(x + g >= minX && x - g <= maxX && y + g >= minY && y - g <= maxY))
        return 0;
    // A segment of one point has no direction and would make the divisor below zero, so the
    // distance to the point is used, squared to avoid a root.
    if (x1 == x2 && y1 == y2)
        return (x - x1) * (x - x1) + (y - y1) * (y - y1) < g * g;
    if (x1 == x2)
        return std::abs(x - x1) < g;
    if (y1 == y2)
        return std::abs(y - y1) < g;
    // The distance to the line is this cross product over the segment's length. For (0,0)-(8,6)
    // and the point (4,8), num is 8*8 - 4*6 = 40 and den is 10, so the distance is 4: a hit with
    // an aperture of 5, not with 4.
    int32_t num = y * (x2 - x1) - x2 * y1 + x1 * y2 + x * (y1 - y2);
    double den = std::sqrt(static_cast<double>((y1 - y2) * (y1 - y2) + (x2 - x1) * (x2 - x1)));
    float d = static_cast<float>(num / den);
    // Dropping the fraction changes no result, because the aperture is a whole number: 4.9 is
    // below 5 and so is 4.
    int di = static_cast<int>(d);
    return std::abs(di) < g;
}

// Whether the match system's node option lets the layer be searched.
static bool MatchLayerAllowed(const LAYER* layer)
{
    // Option 0 admits every layer, 1 the current one, and any other value none.
    switch (match.bNodeLayerOption) {
    case 0: return true;
    case 1: return layer == pLayerCur;
    default: return false;
    }
}

// The far end of a window ray from (x, y) along (dx, dy): far enough to leave any window, near enough that its
// coordinates stay whole numbers of the int range, in the ray's own direction.
static void RayEnd(double x, double y, double dx, double dy, int* ex, int* ey)
{
    // The ray normally reaches 100000 times (dx, dy). When that passes 1e9 on the longer
    // component, both are scaled by the same smaller factor, as clamping them one by one would
    // bend the ray. For (20000, 5000) k falls to 50000, and the end lies 1e9 and 2.5e8 away. A
    // zero direction keeps k and never reaches the division.
    double k = 100000.0, d = std::fmax(std::fabs(dx), std::fabs(dy));
    if (d * k > 1e9)
        k = 1e9 / d;
    *ex = Math_ClampToInt(x + dx * k);
    *ey = Math_ClampToInt(y + dy * k);
}

// Goes round the layers once, beginning with the current one, and stops at the first vector under
// the point. Each hit leaves in isav and jsav the place where a call with resume set to 1 goes on,
// so repeated calls step through overlapping vectors. The current layer should stay the same
// between these calls, since it marks the end of the round. The outputs are written on a hit only.
int Vector_Find(int x, int y, LAYER** outLayer, int* outNear, int* outFar, unsigned char resume, unsigned char mode)
{
    int slot, start;
    if (resume == 1) {
        // The previous hit was the last vector of the last layer in the round.
        if (isav == INT_MAX)
            return 0;
        slot = isav;
        start = jsav;
    } else {
        slot = LAY_GetPos(pLayerCur);
        start = 0;
        if (slot < 0)
            return 0;
    }
    const int current = LAY_GetPos(pLayerCur);
    if (slot < iFirstLayer || slot > iLastLayer)
        return 0;
    const bool ghostMoves = DRAW_GhostMovesSelection();
    for (;;) {
        LAYER* layer = pLayer[slot];
        // A layer is passed over when it has no vectors, fails LAY_Ok, is marked outside the view
        // cone or has a paint state of 0. After that, mode 1 follows the snap option, and other
        // modes take the current layer, or all of them when bInterLayerSelect is 1.
        bool searched = layer->iNbVector > 0 && LAY_Ok(layer) &&
                        (layer->wFlags & LAYER_VIEWCONEMASK) != LAYER_VIEWCONE_OUT && layer->iPaintState != 0 &&
                        (mode == 1 ? MatchLayerAllowed(layer) : (bInterLayerSelect == 1 || layer == pLayerCur));
        if (searched) {
            const int i = Vector_FirstUnder(layer, start, x, y, ghostMoves);
            if (i >= 0) {
                const VECTOR& v = layer->pVector[i];
                // The ends are taken as viewed with the same ghostMoves value that the search got,
                // so that near and far are judged at the positions where the vector was found.
                const NODE a = DRAW_NodeAsViewed(layer->pNode[v.iNode1], ghostMoves);
                const NODE b = DRAW_NodeAsViewed(layer->pNode[v.iNode2], ghostMoves);
                // Squared distances are enough to rank the two ends. On a tie the first node
                // counts as the nearer.
                float da = (a.xs - x) * (a.xs - x) + (a.ys - y) * (a.ys - y);
                float db = (b.xs - x) * (b.xs - x) + (b.ys - y) * (b.ys - y);
                *outLayer = layer;
                *outNear = db < da ? v.iNode2 : v.iNode1;
                *outFar = db < da ? v.iNode1 : v.iNode2;
                // After a hit on vector 4 of 10, the next call resumes at 5 in the same layer.
                // After a hit on vector 9 it resumes at 0 in the following layer, or is marked
                // finished if that layer is the current one, where the round began.
                if (i + 1 < layer->iNbVector) {
                    jsav = i + 1;
                    isav = slot;
                } else {
                    jsav = 0;
                    int next = slot == iLastLayer ? iFirstLayer : slot + 1;
                    isav = next == current ? INT_MAX : next;
                }
                return 1;
            }
        }
        // The resume index belongs to the first layer looked at; the others are searched from
        // their first vector.
        start = 0;
        slot = slot == iLastLayer ? iFirstLayer : slot + 1;
        // The slots wrap from the last layer to the first, so coming back to the current one ends
        // the round. A single layer wraps onto itself and ends at once.
        if (slot == current || iLastLayer == iFirstLayer)
            return 0;
    }
}

// The ray from a away from b, as a window segment clipped to the drawing window.
static bool TestRay(const NODE& a, const NODE& b, int x, int y)
{
    int fx, fy;
    RayEnd(a.xs, a.ys, double(a.xs) - b.xs, double(a.ys) - b.ys, &fx, &fy);
    int cx1, cy1, cx2, cy2;
    // Clipping comes before the match because a ray end can be up to about 1e9 away, while
    // Vector_Match multiplies coordinates as 32-bit integers. A ray that misses the window cannot
    // be hit.
    if (!DRAW_ClipLineByRect(&rectDrawWin, Math_ClampToInt(a.xs), Math_ClampToInt(a.ys), fx, fy, &cx1, &cy1, &cx2,
                             &cy2))
        return false;
    return Vector_Match(x, y, cx1, cy1, cx2, cy2) != 0;
}

// Tests only the rays that leave a vector's ends, not the stretch between them. The first hit in
// the round of layers from the current one is returned, and there is no way to resume behind it.
int Vector_EpureFind(int x, int y, LAYER** outLayer, int* outFirst, int* outSecond)
{
    const int current = LAY_GetPos(pLayerCur);
    if (current < iFirstLayer)
        return 0;
    int slot = current;
    do {
        LAYER* layer = pLayer[slot];
        if (layer->iNbVector > 0 && LAY_Ok(layer) && MatchLayerAllowed(layer)) {
            for (int i = 0; i < layer->iNbVector; ++i) {
                const VECTOR& v = layer->pVector[i];
                const NODE& a = layer->pNode[v.iNode1];
                const NODE& b = layer->pNode[v.iNode2];
                // One undrawn end is enough to leave the vector out, whichever end carries the
                // ray.
                if ((a.bFlags & NODE_NOTDRAWN) || (b.bFlags & NODE_NOTDRAWN))
                    continue;
                // The ray of the first node leaves it away from the second, and the other way
                // round, hence the swapped arguments.
                if (((v.dwStyle & VEC_RAYFIRST) && TestRay(a, b, x, y)) ||
                    ((v.dwStyle & VEC_RAYSECOND) && TestRay(b, a, x, y))) {
                    *outLayer = layer;
                    *outFirst = v.iNode1;
                    *outSecond = v.iNode2;
                    return 1;
                }
            }
        }
        slot = slot == iLastLayer ? iFirstLayer : slot + 1;
    } while (slot != current);
    return 0;
}

int Vector_CalculRay(const NODE* F, const NODE* S, int* x1, int* y1, int* x2, int* y2, int flags,
                     const MODELRECT* rect)
{
    // Without flag bits 1 and 8 the nodes' stored window coordinates are used, and the result is
    // whatever the clip to rect gives. With either bit set the ray is built in model space and
    // projected, and its ends are clamped to the int range but not clipped to rect.
    if (!(flags & 1) && !(flags & 8)) {
        int fx, fy;
        // The far end is measured from F through S, while the clipped segment starts at S, so the
        // stretch between the two nodes is left out.
        RayEnd(F->xs, F->ys, double(S->xs) - F->xs, double(S->ys) - F->ys, &fx, &fy);
        return DRAW_ClipLineByRect(rect, Math_ClampToInt(S->xs), Math_ClampToInt(S->ys), fx, fy, x1, y1, x2, y2);
    }
    // Model coordinates in the first three places; the window position is read back from places 3
    // and 4 after Model_GetScreenCoord.
    float s[5] = {S->x, S->y, S->z, 0, 0};
    float p[5] = {F->x + (S->x - F->x) * 100000.0f, F->y + (S->y - F->y) * 100000.0f,
                  F->z + (S->z - F->z) * 100000.0f, 0, 0};
    // In view 4 the ray is cut in model space first, with both points passed by address. This has
    // to come before the projection, and a negative result means there is nothing to show.
    if (iLastShow == 4 && Model_ClipVectorByPyramid(&s[0], &s[1], &s[2], &p[0], &p[1], &p[2]) < 0)
        return 0;
    Model_GetScreenCoord(s, nullptr, rect);
    Model_GetScreenCoord(p, nullptr, rect);
    *x1 = Math_ClampToInt(std::round(s[3]));
    *y1 = Math_ClampToInt(std::round(s[4]));
    *x2 = Math_ClampToInt(std::round(p[3]));
    *y2 = Math_ClampToInt(std::round(p[4]));
    return 1;
}

// Closes the gap by moving the later records down one place, so the order is kept but each index
// above the removed one drops by one. The index must be valid; both callers make sure of it.
// Removing vector 1 of 4 moves two records, and removing the last moves none.
static void RemoveKeepingOrder(LAYER* layer, int index)
{
    std::memmove(&layer->pVector[index], &layer->pVector[index + 1],
                 static_cast<size_t>(layer->iNbVector - index - 1) * sizeof(VECTOR));
    --layer->iNbVector;
    // An emptied array is released instead of being resized to zero bytes.
    if (layer->iNbVector == 0)
        AllocPtr2_(&layer->pVector, 0, 0);
    else
        AllocPtr2_(&layer->pVector, -1, layer->iNbVector * kVec);
    layer->wFlags |= LAYER_FACETSCHANGED | LAYER_DIMSCHANGED;
}

// Removes the first vector joining a and b, given in either order, and returns 1. If the pair was
// stored more than once, the others stay. When nothing matches, or a equals b, the result is 0,
// with a message if message is 1.
int Vector_Del(LAYER* layer, int a, int b, unsigned char message)
{
    if (a != b) {
        int lo = a < b ? a : b, hi = a < b ? b : a;
        for (int i = 0; i < layer->iNbVector; ++i)
            if (layer->pVector[i].iNode1 == lo && layer->pVector[i].iNode2 == hi) {
                RemoveKeepingOrder(layer, i);
                tvScene.built = 0;
                return 1;
            }
    }
    if (message == 1)
        MessageBox(hwndMain, LS(406), LS(7), 0x21);
    return 0;
}

// Returns 1 even for an index out of range, which changes nothing, so the result does not tell
// whether a vector went.
int Vector_DelByNum(LAYER* layer, int index)
{
    if (index >= 0 && index < layer->iNbVector)
        RemoveKeepingOrder(layer, index);
    return 1;
}

// Removes in constant time by moving the last vector into the gap, so order is lost: deleting 1 of
// 5 puts vector 4 at index 1. A loop that deletes as it goes must look at the same index again or
// run from the end. The result is 0 in all cases, and the layer's change flags are not touched.
int Vector_Delete(LAYER* layer, int index, unsigned char shrink)
{
    if (index < 0 || index >= layer->iNbVector)
        return 0;
    layer->pVector[index] = layer->pVector[layer->iNbVector - 1];
    --layer->iNbVector;
    // With shrink off the block keeps its size, which spares a reallocation for each vector when
    // many are deleted in a row.
    if (shrink == 1) {
        if (layer->iNbVector == 0)
            AllocPtr2_(&layer->pVector, 0, 0);
        else
            AllocPtr2_(&layer->pVector, -1, layer->iNbVector * kVec);
    }
    return 0;
}

// Follows a deletion of nodes. map gives the new index of each old node, INT_MAX for a deleted
// one, and a vector that loses an end goes too. With map {0, INT_MAX, 1, 2} the vectors (0,1) and
// (2,3) become the single vector (1,2). The ends are not sorted again, so the map must keep the
// nodes in their order for the pair lookups to go on working.
int Vector_DelNode(LAYER* layer, const int32_t* map, int /*which*/)
{
    if (layer->iNbVector == 0 || !layer->pVector)
        return 1;
    int kept = 0;
    for (int i = 0; i < layer->iNbVector; ++i) {
        VECTOR v = layer->pVector[i];
        int32_t a = map[v.iNode1], b = map[v.iNode2];
        if (a == INT_MAX || b == INT_MAX)
            continue;
        v.iNode1 = a;
        v.iNode2 = b;
        // kept is never ahead of i, so the survivors are packed in place without overwriting a
        // record still to be read.
        layer->pVector[kept++] = v;
    }
    if (kept != layer->iNbVector) {
        layer->iNbVector = kept;
        layer->wFlags |= LAYER_FACETSCHANGED | LAYER_DIMSCHANGED;
        if (kept == 0)
            AllocPtr2_(&layer->pVector, 0, 0);
        else
            AllocPtr2_(&layer->pVector, -1, kept * kVec);
    }
    return 1;
}

// Byte table of the selected nodes of a layer (cleared first); the table holds the largest node array.
static void MarkSelection(const LAYER* layer, uint8_t* table)
{
    std::memset(table, 0, static_cast<size_t>(layer->iNbNode));
    // Selected indices outside the node array are ignored. Only the first iNbNode bytes are
    // cleared and valid, so the table must be marked again for each layer.
    for (int i = 0; i < layer->selNode.iNb; ++i) {
        int n = layer->selNode.pList[i];
        if (n >= 0 && n < layer->iNbNode)
            table[n] = 1;
    }
}

// Deletes the vectors whose two ends are both selected, on all unlocked layers. One table, sized
// for the layer with the most nodes, serves them all.
int Vector_DelSelection()
{
    int most = LAY_GetLayersMaxNode();
    uint8_t* table = nullptr;
    if (most > 0 && !AllocPtr2_(&table, 0, most))
        return 1;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        // A vector has two different ends, so fewer than two selected nodes cannot cover one.
        if (layer->selNode.iNb < 2 || (layer->wFlags & LAYER_LOCKED) || layer->iNbVector == 0)
            continue;
        // A selection as long as the node array is taken to hold every node, and then all vectors
        // go without a table. This rests on the selection list having no repeated nodes.
        if (layer->selNode.iNb < layer->iNbNode) {
            MarkSelection(layer, table);
            int kept = 0;
            for (int i = 0; i < layer->iNbVector; ++i) {
                const VECTOR& v = layer->pVector[i];
                if (table[v.iNode1] && table[v.iNode2])
                    continue;
                layer->pVector[kept++] = v;
            }
            if (kept != layer->iNbVector) {
                layer->iNbVector = kept;
                layer->wFlags |= LAYER_FACETSCHANGED | LAYER_DIMSCHANGED;
                if (kept == 0)
                    AllocPtr2_(&layer->pVector, 0, 0);
                else
                    AllocPtr2_(&layer->pVector, -1, kept * kVec);
            }
        } else {
            AllocPtr2_(&layer->pVector, 0, 0);
            layer->iNbVector = 0;
            layer->wFlags |= LAYER_FACETSCHANGED | LAYER_DIMSCHANGED;
        }
    }
    if (table)
        AllocPtr2_(&table, 0, 0);
    tvScene.built = 0;
    return 1;
}

// Sets VEC_FLAGGED on the vectors whose two ends are selected and returns how many there are,
// locked layers included. With exact at 1 the flag is also cleared on the others; with 0, flags
// from an earlier call stay. The result is also 0 when there are no nodes or no memory, and then
// no flag is changed.
int Vector_FlagBySelection(unsigned char exact)
{
    int most = LAY_GetLayersMaxNode();
    if (most == 0)
        return 0;
    uint8_t* table = nullptr;
    if (!AllocPtr2_(&table, 0, most))
        return 0;
    int count = 0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (layer->iNbVector == 0)
            continue;
        // With nothing selected no vector can qualify, so the table is not built and there are
        // only old flags to clear.
        if (layer->selNode.iNb == 0) {
            if (exact == 1)
                for (int i = 0; i < layer->iNbVector; ++i)
                    layer->pVector[i].dwStyle &= ~VEC_FLAGGED;
            continue;
        }
        MarkSelection(layer, table);
        for (int i = 0; i < layer->iNbVector; ++i) {
            VECTOR& v = layer->pVector[i];
            if (table[v.iNode1] && table[v.iNode2]) {
                v.dwStyle |= VEC_FLAGGED;
                ++count;
            } else if (exact == 1) {
                v.dwStyle &= ~VEC_FLAGGED;
            }
        }
    }
    AllocPtr2_(&table, 0, 0);
    return count;
}

double Vector_GetLength(const XYZ* p, const XYZ* q)
{
    // Widened before subtracting, so the difference of two close or very large coordinates is not
    // rounded to float.
    double dx = static_cast<double>(q->x) - p->x, dy = static_cast<double>(q->y) - p->y,
           dz = static_cast<double>(q->z) - p->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double Vector_GetLength(const NODE* p, const NODE* q)
{
    const XYZ a = {p->x, p->y, p->z}, b = {q->x, q->y, q->z};
    return Vector_GetLength(&a, &b);
}

// Clears all flags itself before setting the new ones. If Vector_FlagBySelection then gives up
// early, no old flag is left to be counted and the total is 0. The flags stay set afterwards, and
// vectors on locked layers count as well.
double Vector_GetLengthOfAllVectorsInSel()
{
    for (int s = iFirstLayer; s <= iLastLayer; ++s)
        for (int i = 0; i < pLayer[s]->iNbVector; ++i)
            pLayer[s]->pVector[i].dwStyle &= ~VEC_FLAGGED;
    Vector_FlagBySelection(0);
    double total = 0.0;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        const LAYER* layer = pLayer[s];
        for (int i = 0; i < layer->iNbVector; ++i) {
            const VECTOR& v = layer->pVector[i];
            if (v.dwStyle & VEC_FLAGGED)
                total += Vector_GetLength(&layer->pNode[v.iNode1], &layer->pNode[v.iNode2]);
        }
    }
    return total;
}

// Types 0 and 4 measure along the first axis of the view's plane and 1 and 5 along the second,
// with the same axes for each view as ViewPlaneAxes. These results are signed and are 0 for the
// other views. Any other type gives the true length. From (1,2,3) to (4,6,3) in view 1, type 0
// gives 3, type 1 gives 4 and type 2 gives 5.
double Vector_GetLengthByCotView(const XYZ* p, const XYZ* q, int type, int view)
{
    if (type == 0 || type == 4) {
        switch (view) {
        case 1: case 3: case 6: case 8: return static_cast<double>(q->x - p->x);
        case 2: case 7: return static_cast<double>(q->y - p->y);
        default: return 0.0;
        }
    }
    if (type == 1 || type == 5) {
        switch (view) {
        case 2: case 3: case 7: case 8: return static_cast<double>(q->z - p->z);
        case 1: case 6: return static_cast<double>(q->y - p->y);
        default: return 0.0;
        }
    }
    return Vector_GetLength(p, q);
}

static void SetOneRay(uint32_t* style)
{
    *style &= ~(VEC_RAYFIRST | VEC_RAYSECOND);
    // The end alternates from one call to the next, whichever vector is passed. Calling twice on
    // the same vector therefore flips its ray, and a loop over several vectors gives them rays at
    // alternating ends.
    if (bLastRayFirstNode == 1) {
        *style |= VEC_RAYFIRST;
        bLastRayFirstNode = 0;
    } else {
        *style |= VEC_RAYSECOND;
        bLastRayFirstNode = 1;
    }
}

// Gives an existing vector the current style. Unlike SetNewVector, each kind here also clears the
// ray and construction bits it does not use, because the vector may carry them from its former
// style.
void Vector_ChangeStyle(LAYER* layer, int index)
{
    if (index < 0 || index >= layer->iNbVector)
        return;
    uint32_t* style = &layer->pVector[index].dwStyle;
    ApplyCurrentColors(style);
    switch (csCurrentStyle.iKind) {
    case 6:
        *style |= VEC_RAYFIRST | VEC_RAYSECOND | VEC_CONSTRUCTION;
        break;
    case 3:
        *style |= VEC_RAYFIRST | VEC_RAYSECOND;
        *style &= ~VEC_CONSTRUCTION;
        break;
    case 1:
        *style &= ~(VEC_RAYFIRST | VEC_RAYSECOND | VEC_CONSTRUCTION);
        break;
    case 5:
        *style |= VEC_CONSTRUCTION;
        SetOneRay(style);
        break;
    default:
        *style &= ~VEC_CONSTRUCTION;
        SetOneRay(style);
        break;
    }
}

void Vector_SetSelectionFullStyle()
{
    // The exact mode clears flags left by earlier calls, which would otherwise restyle vectors
    // outside the selection.
    if (Vector_FlagBySelection(1) != 0) {
        for (int s = iFirstLayer; s <= iLastLayer; ++s) {
            LAYER* layer = pLayer[s];
            // Flagging covers locked layers too, so they have to be left out here.
            if (layer->selNode.iNb < 2 || (layer->wFlags & LAYER_LOCKED))
                continue;
            for (int i = 0; i < layer->iNbVector; ++i)
                if (layer->pVector[i].dwStyle & VEC_FLAGGED)
                    Vector_ChangeStyle(layer, i);
        }
    }
    // The curves whose nodes are all selected keep the style in their data store.
    if (Object_ObjectFlagBySelection(0, nullptr, nullptr, 1) == 0)
        return;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (layer->selNode.iNb < 2 || (layer->wFlags & LAYER_LOCKED))
            continue;
        for (int i = 0; i < layer->iNbObject; ++i) {
            OBJECT* o = &layer->pObject[i];
            int type = o->iDrawType;
            if (!(o->wFlags & 0x0004) || !(type == 1 || type == 2 || type == 3 || type == 6 || type == 7))
                continue;
            // The parent field is created before the style is written beneath it. The style is
            // stored as the raw bytes of csCurrentStyle, so a change to that structure's layout
            // changes the stored data.
            ObjectDataBase_CreateField(&o->pData, "DRAWSTYLE", 0, nullptr, 0);
            ObjectDataBase_WriteFieldData(&o->pData, "DRAWSTYLE/STYLE", 102, &csCurrentStyle,
                                          static_cast<int32_t>(sizeof csCurrentStyle));
        }
    }
}

// Hides the selected vectors when visible is 0 and shows them otherwise. Locked layers are left
// alone, and the scene and layer are marked as changed only where a flagged vector was met.
void Vector_SetSelectionVibility(int visible)
{
    if (Vector_FlagBySelection(1) == 0)
        return;
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYER* layer = pLayer[s];
        if (layer->selNode.iNb < 2 || (layer->wFlags & LAYER_LOCKED))
            continue;
        for (int i = 0; i < layer->iNbVector; ++i) {
            VECTOR& v = layer->pVector[i];
            if (!(v.dwStyle & VEC_FLAGGED))
                continue;
            if (visible == 0)
                v.dwStyle |= VEC_HIDDEN;
            else
                v.dwStyle &= ~VEC_HIDDEN;
            layer->wFlags |= LAYER_FACETSCHANGED | LAYER_DIMSCHANGED;
            tvScene.built = 0;
        }
    }
}

namespace {

// Edge tables: `width` neighbour slots per node, -1 free. A segment (a, b) is held in the row of a (as b) or in
// the row of b (as a). The colour and hidden columns, when present, run beside the neighbour slots.
struct EdgeTable {
    // Slot k of a row sits at width * row + k, in the neighbour table and in both side columns
    // alike.
    int width;
    int32_t* slot;
    int16_t* colors = nullptr;
    uint8_t* hidden = nullptr;

    // Gives a position within the row, not within the table, or -1 when the row is full. Find
    // follows the same rule.
    int FreeIn(int row) const
    {
        for (int k = 0; k < width; ++k)
            if (slot[width * row + k] == -1)
                return k;
        return -1;
    }
    int Find(int row, int value) const
    {
        for (int k = 0; k < width; ++k)
            if (slot[width * row + k] == value)
                return k;
        return -1;
    }
    void Set(int at, int value, int color, int hid)
    {
        // An entry is written with its colour and hidden value together, so that the columns
        // cannot drift apart when entries move.
        slot[at] = value;
        if (colors)
            colors[at] = static_cast<int16_t>(color);
        if (hidden)
            hidden[at] = static_cast<uint8_t>(hid);
    }
};

// The rows reached by one placement, each once, with the slot of the row it was reached from.
struct Reached {
    int32_t row;
    int32_t parent;   // index in the list, -1 for the first row
    int32_t slot;
};

// Places m in row n at depth d. A full row makes room by handing one of its entries (n, c) over to row c,
// which may hand one of its own on, and so on down to depth 10: the shortest such chain is taken, its entries
// moving with their colour and hidden value. Each row is looked at once per placement, so the cost is bounded
// by the rows within reach, where following every chain of full rows cost 8^9 steps. Nothing changes on
// failure.
bool Place(EdgeTable& t, int n, int m, int color, int hid, int depth)
{
    constexpr int kDepth = 10;
    // The usual case: row n has a free slot, and neither the list nor the set below is built.
    int k = t.FreeIn(n);
    if (k >= 0) {
        t.Set(t.width * n + k, m, color, hid);
        return true;
    }
    std::vector<Reached> reached{{n, -1, -1}};
    std::unordered_set<int32_t> seen{n};
    // Rows are visited breadth first, so the first row with room ends the shortest chain. levelEnd
    // marks where the rows of the current depth stop in the list; once they are all visited the
    // depth goes up by one, and the search ends at 10.
    size_t levelEnd = 1;
    for (size_t head = 0; head < reached.size() && depth < kDepth; ++head) {
        const int row = reached[head].row;
        for (int s = 0; s < t.width; ++s) {
            const int c = t.slot[t.width * row + s];
            // Leaves out free slots and rows already reached. Row n is in the set from the start,
            // so a chain cannot lead back to it.
            if (c < 0 || !seen.insert(c).second)
                continue;
            reached.push_back({c, static_cast<int32_t>(head), s});
            const int free = t.FreeIn(c);
            if (free < 0)
                continue;
            // Along the chain back to n, each row takes over the entry that pointed at it.
            int at = t.width * c + free;
            // Entries move from the far end back, so each slot is copied before it is overwritten.
            // Say row 0 holds 5 in slot 2, row 5 holds 9 in slot 0, and row 9 has room. Then 5
            // goes into row 9, 0 into slot 0 of row 5, and m into slot 2 of row 0. The segments
            // stay the same, as (5, 9) is now held by row 9 instead of row 5.
            for (size_t i = reached.size() - 1; reached[i].parent >= 0; i = static_cast<size_t>(reached[i].parent)) {
                const Reached& r = reached[i];
                const int from = t.width * reached[static_cast<size_t>(r.parent)].row + r.slot;
                t.Set(at, reached[static_cast<size_t>(r.parent)].row, t.colors ? t.colors[from] : 0,
                      t.hidden ? t.hidden[from] : 0);
                at = from;
            }
            t.Set(at, m, color, hid);
            return true;
        }
        if (head + 1 == levelEnd) {
            levelEnd = reached.size();
            ++depth;
        }
    }
    return false;
}

// One segment: a repeated one shares the first one's entry and colour, and is hidden only when every copy is.
bool Add(EdgeTable& t, int a, int b, int color, int hid)
{
    // The segment may sit in the row of either node, whichever had room or took it over in a move,
    // so both rows are searched.
    int k = t.Find(a, b);
    int at = k >= 0 ? t.width * a + k : -1;
    if (at < 0 && (k = t.Find(b, a)) >= 0)
        at = t.width * b + k;
    if (at >= 0) {
        if (t.hidden && !hid)
            t.hidden[at] = 0;
        return true;
    }
    // The row of a is tried with its whole chain of moves before that of b. A failed attempt
    // leaves the table as it was, so the second starts from the same state.
    if (t.width == 4)
        return Vector_OldFashionVectorFindPlace4Entries(t.slot, a, b, 1) ||
               Vector_OldFashionVectorFindPlace4Entries(t.slot, b, a, 1);
    return Vector_OldFashionVectorFindPlace(t.slot, a, b, color, t.colors, hid, t.hidden, 1) ||
           Vector_OldFashionVectorFindPlace(t.slot, b, a, color, t.colors, hid, t.hidden, 1);
}

// Builds the table for the layer in a slot. Null also stands for a layer without nodes. The out
// pointers are written only on success, and the caller then owns the table and the columns it
// asked for.
int32_t* MakeTable(int slot, int width, int16_t** outColors, uint8_t** outHidden)
{
    const LAYER* layer = pLayer[slot];
    const int n = layer->iNbNode;
    const long long bytes = static_cast<long long>(n) * width * 4;
    int32_t* table = nullptr;
    if (n <= 0 || bytes > INT_MAX || !AllocPtr2_(&table, 0, static_cast<int>(bytes)))
        return nullptr;
    // Bytes of 0xff make each 32-bit slot -1, the mark of a free one. The side columns get no such
    // mark: their values mean something only beside a slot in use.
    std::memset(table, 0xff, static_cast<size_t>(bytes));
    EdgeTable t{width, table};
    auto release = [&] {
        AllocPtr2_(&table, 0, 0);
        if (t.colors)
            AllocPtr2_(&t.colors, 0, 0);
        if (t.hidden)
            AllocPtr2_(&t.hidden, 0, 0);
        return nullptr;
    };
    // The size products stay within int, as the larger table size was checked above.
    if (outColors && !AllocPtr2_(&t.colors, 0, n * width * 2))
        return release();
    if (outHidden && !AllocPtr2_(&t.hidden, 0, n * width))
        return release();
    for (int i = 0; i < layer->iNbVector; ++i) {
        const VECTOR& v = layer->pVector[i];
        // A vector that points outside the node array is skipped, since its index would address a
        // row beyond the table.
        if (v.iNode1 < 0 || v.iNode1 >= n || v.iNode2 < 0 || v.iNode2 >= n)
            continue;
        // The explicit colour is read from the bits where ApplyCurrentColors puts it; without the
        // explicit flag the layer's colour stands in.
        int color = (v.dwStyle & VEC_EXPLICIT) ? static_cast<int>((v.dwStyle >> 8) & 0xff) : layer->iColor;
        int hid = (v.dwStyle & VEC_HIDDEN) ? 1 : 0;
        if (!Add(t, v.iNode1, v.iNode2, color, hid)) {
            MessageBox(hwndMain, LS(180), LS(7), 0x21);
            return release();
        }
    }
    if (outColors)
        *outColors = t.colors;
    if (outHidden)
        *outHidden = t.hidden;
    return table;
}

}  // namespace

int Vector_OldFashionVectorFindPlace(int32_t* table, int n, int m, int color, int16_t* colors, int hidden,
                                     uint8_t* hiddenTable, int depth)
{
    EdgeTable t{8, table, colors, hiddenTable};
    return Place(t, n, m, color, hidden, depth) ? 1 : 0;
}

int Vector_OldFashionVectorFindPlace4Entries(int32_t* table, int n, int m, int depth)
{
    // No colour or hidden column is attached, so the two zeros passed on are never stored.
    EdgeTable t{4, table};
    return Place(t, n, m, 0, 0, depth) ? 1 : 0;
}

int32_t* Vector_OldFashionVectorMakeTable(int slot, int16_t** outColors, uint8_t** outHidden)
{
    return MakeTable(slot, 8, outColors, outHidden);
}

int32_t* Vector_OldFashionVectorMakeTable4Entries(int slot)
{
    return MakeTable(slot, 4, nullptr, nullptr);
}

// Looks in the row of a, then in that of b, as the segment is held in one of them. It works for
// tables of 8 slots a row only. The result is 0 when the segment is missing, which cannot be told
// from a stored colour of 0.
int Vector_GetColorIndexFromColorTable(const int32_t* table, const int16_t* colors, int a, int b)
{
    for (int k = 0; k < 8; ++k)
        if (table[8 * a + k] == b)
            return colors[8 * a + k];
    for (int k = 0; k < 8; ++k)
        if (table[8 * b + k] == a)
            return colors[8 * b + k];
    return 0;
}
