/*
 * Adds, deletes, marks and looks up the nodes of a layer, and works on plain lists of node
 * indices: duplicates, order, normal and extrema. Vectors, facets, objects, dimensions and
 * selections refer to nodes by their index in the layer's array, so adding appends at the end,
 * while a deletion builds a map from old to new indices and hands it to each of them. For a long
 * series, Node_AddNb reserves the room first and the adding functions are then called with
 * preallocated set. The list functions use the order of the indices as a loop, whose direction
 * decides which way its normal points.
 */
#include "model/node.h"

#include "drawing/nodes.h"

#include "dimensions/cotsel.h"
#include "model/object.h"

#include <cmath>
#include <cstdio>

#include "drawing/drawwin.h"
#include "drawing/threads.h"
#include "managers/objectmanager.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/vector.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"
#include "shell/globals.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"
#include "model/xmath.h"

int iNodeStyle = 2;
NODERGB NodeRGBColor = {0xffff, 0, 0};
unsigned char bNodesNumbers = 0;

// pEye has no count of its own, so nobody could tell that it has become too short or shifted; it
// is released whenever the node array is about to change.
static void DropEye(LAYER* layer)
{
    if (layer->pEye)
        AllocPtr2_(&layer->pEye, 0, 0);
}

// Room for count more records after the node count.
static int ReserveNodes(LAYER* layer, int count)
{
    return Heap_Reserve(&layer->pNode, layer->iNbNode, count, static_cast<int>(sizeof(NODE)));
}

// Reserves room without raising iNbNode. It drops the eye array once for the whole series, which
// is why later preallocated adds may skip that step. A count of zero or less succeeds without
// reserving.
int Node_AddNb(LAYER* layer, int count)
{
    DropEye(layer);
    if (count <= 0)
        return 1;
    return ReserveNodes(layer, count);
}

int Node_AddLone(LAYER* layer, float x, float y, float z, unsigned char preallocated)
{
    if (!preallocated)
        DropEye(layer);
    // A preallocated record that is not there is grown all the same, never written past the block.
    if (!ReserveNodes(layer, 1))
        return 0;
    // The pointer is taken only after the reservation, which may move the block. The count rises
    // here too, so a failed reservation leaves the layer's nodes as they were.
    NODE* node = &layer->pNode[layer->iNbNode++];
    node->x = x;
    node->y = y;
    node->z = z;
    return 1;
}

unsigned char Node_Add2(LAYER* layer, float x, float y, float z, void* port)
{
    if (!layer || !Node_AddLone(layer, x, y, z, 0))
        return 0;
    // The screen position must be computed before the node is drawn.
    Model_CalculNode(layer, layer->iNbNode - 1);
    Node_Draw(layer, -1, static_cast<GrafPtr>(port));
    // The result is that of the selection: 0 can also mean that the node was added but not
    // selected.
    return uint8_t(Selection_AddNode(layer, -1, 0, 0, 0) != 0);
}

// Adds one node and a vector from it to each target. A vector that fails ends the work with 0, but
// the node and the vectors made before it stay in the layer.
static int AddWithVectors(LAYER* layer, float x, float y, float z, const int* targets, int n,
                          unsigned char preallocated)
{
    if (!Node_AddLone(layer, x, y, z, preallocated))
        return 0;
    int self = layer->iNbNode - 1;
    for (int i = 0; i < n; ++i) {
        // INT_MAX marks an unused place. With 10 nodes in the layer, targets 5, INT_MAX, 7,
        // INT_MAX make node 10 and the vectors 10-5 and 10-7.
        if (targets[i] == INT_MAX)
            continue;
        if (Vector_Add(layer, self, targets[i], 0, nullptr, 0, preallocated) < 0)
            return 0;
    }
    return 1;
}

int Node_Add(LAYER* layer, float x, float y, float z, int n1, int n2, int n3, int n4, unsigned char preallocated)
{
    const int targets[4] = {n1, n2, n3, n4};
    return AddWithVectors(layer, x, y, z, targets, 4, preallocated);
}

int Node_AddWith8Vectors(LAYER* layer, float x, float y, float z, const int targets[8], unsigned char preallocated)
{
    return AddWithVectors(layer, x, y, z, targets, 8, preallocated);
}

// Returns 1 on every path, also for an index out of range or when the map can't be allocated, so
// the result doesn't tell whether a node went.
int Node_Del(LAYER* layer, int k, unsigned char status)
{
    if (!layer || k < 0 || k >= layer->iNbNode)
        return 1;
    if (LAY_Ok(layer)) {
        // Read before the deletion, because record k is overwritten by its neighbour below. A node
        // at x 100, y 50 invalidates top 47, left 97, bottom 53, right 103.
        double sx = layer->pNode[k].xs, sy = layer->pNode[k].ys;
        MODELRECT around = {Math_ClampToInt16(sy - 3), Math_ClampToInt16(sx - 3), Math_ClampToInt16(sy + 3),
                            Math_ClampToInt16(sx + 3)};
        RedrawWindow(hwndDraw, &around, 0, RDW_INVALIDATE | 2);
    }
    if (layer->iNbNode == 1) {
        LAY_HandleDispose(layer);
    } else {
        int32_t* map = nullptr;
        if (!AllocPtr2_(&map, 0, layer->iNbNode * 4))
            return 1;
        // The map gives the new index of every old one, INT_MAX for the deleted node. With 5 nodes
        // and k = 2 it is 0, 1, INT_MAX, 2, 3.
        for (int i = 0; i < layer->iNbNode; ++i)
            map[i] = i < k ? i : (i == k ? INT_MAX : i - 1);
        for (int i = k + 1; i < layer->iNbNode; ++i)
            layer->pNode[i - 1] = layer->pNode[i];
        // Lowered only now, since the map and the shift above both need the old count, while the
        // new block size needs the new one.
        --layer->iNbNode;
        AllocPtr2_(&layer->pNode, -1, layer->iNbNode * static_cast<int>(sizeof(NODE)));
        DropEye(layer);
        // Each holder of node indices must go through the same map, or its indices above k would
        // name the next node along. A new kind of record that stores node indices needs its call
        // here, before the map is released.
        Vector_DelNode(layer, map, -1);
        Facet_DelNode(layer, map, -1);
        Object_DelNode(layer, map, -1);
        Cotation_DelNode(layer, map, -1);
        Selection_DelNode(layer, map, -1);
        AllocPtr2_(&map, 0, 0);
    }
    Model_CalculLayerExtrema(layer);
    if (status)
        LAY_SetPointCount();
    return 1;
}

// A null layer means all layers from iFirstLayer to iLastLayer. The count is cleared together with
// the list, so it never promises entries that are gone.
void Node_SelectionFree(LAYER* layer)
{
    auto freeOne = [](LAYER* l) {
        if (l->selNode.pList)
            AllocPtr2_(&l->selNode.pList, 0, 0);
        l->selNode.iNb = 0;
    };
    if (layer) {
        freeOne(layer);
    } else {
        for (int i = iFirstLayer; i <= iLastLayer; ++i)
            freeOne(pLayer[i]);
    }
    ObjectManager_ResetNeeded(4);
}

// Takes a slot of pLayer, not a layer's iNum. outPosition is optional and written only when the
// node is found.
int Node_IsInSel(int slot, int node, int* outPosition)
{
    const LAYER* layer = pLayer[slot];
    for (int i = 0; i < layer->selNode.iNb; ++i)
        if (layer->selNode.pList[i] == node) {
            if (outPosition)
                *outPosition = i;
            return 1;
        }
    return 0;
}

// Returns the position, or -1 when absent; 0 is a hit, so the result can't be tested as a truth
// value.
int Node_IsInNodeList(const int32_t* list, int count, int node)
{
    for (int i = 0; i < count; ++i)
        if (list[i] == node)
            return i;
    return -1;
}

// Lone means used by no vector and no facet; objects and dimensions are not looked at.
int Node_IsLone(const LAYER* layer, int node)
{
    for (int i = 0; i < layer->iNbVector; ++i)
        if (layer->pVector[i].iNode1 == node || layer->pVector[i].iNode2 == node)
            return 0;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        const FACET* facet = &layer->pFacet[f];
        const uint32_t* words = FACET_NodeWords(facet);
        if (!words)
            continue;
        int n = FACET_NodeCount(facet);
        // The mask removes the two edge flags: the word 0x40000005 is node 5 and would otherwise
        // match nothing.
        for (int j = 0; j < n; ++j)
            if (static_cast<int>(words[j] & NODEWORD_INDEX) == node)
                return 0;
    }
    return 1;
}

// Only bit 0 of value counts: 3 sets the mark, 2 clears it. The projection's flags in the same
// byte are kept.
static void SetMark(NODE* node, int value)
{
    if (value & 1)
        node->bFlags |= NODE_WORKMARK;
    else
        node->bFlags &= static_cast<uint8_t>(~NODE_WORKMARK);
}

// Node -1 stands for all nodes, and another index out of range is ignored. With a null layer the
// same index is applied in every layer.
void Node_SetFlag(LAYER* layer, int node, int value)
{
    auto one = [&](LAYER* l) {
        if (node == -1) {
            for (int i = 0; i < l->iNbNode; ++i)
                SetMark(&l->pNode[i], value);
        } else if (node >= 0 && node < l->iNbNode) {
            SetMark(&l->pNode[node], value);
        }
    };
    if (layer) {
        one(layer);
        return;
    }
    for (int i = iFirstLayer; i <= iLastLayer; ++i)
        one(pLayer[i]);
}

// The index must be valid; unlike Node_SetFlag, this doesn't check it.
int Node_GetFlag(const LAYER* layer, int node)
{
    return (layer->pNode[node].bFlags & NODE_WORKMARK) ? 1 : 0;
}

// Returns 1 when an index occurs twice. For 4, 7, 9, 7 the table has 10 bytes, and the second 7
// finds its byte already set. The table must start zero-filled for this to hold.
int Node_ListIsHollowed(const int32_t* list, int count)
{
    if (count < 2)
        return 0;
    int highest = 0;
    for (int i = 0; i < count; ++i)
        if (list[i] > highest)
            highest = list[i];
    // A table of one byte per node: the test is linear in the length of the list.
    uint8_t* seen = nullptr;
    if (highest >= 0 && AllocPtr2_(&seen, 0, highest + 1)) {
        int twice = 0;
        for (int i = 0; i < count && !twice; ++i) {
            if (list[i] < 0)
                continue;
            twice = seen[list[i]];
            seen[list[i]] = 1;
        }
        AllocPtr2_(&seen, 0, 0);
        if (twice)
            return 1;
        // Negative entries can't index the table and were skipped, so they are compared pair by
        // pair.
        for (int i = 0; i < count; ++i)
            if (list[i] < 0)
                for (int j = i + 1; j < count; ++j)
                    if (list[j] == list[i])
                        return 1;
        return 0;
    }
    // Reached only without a table: slower, with the same answer.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (list[i] == list[j])
                return 1;
    return 0;
}

// Reverses in place, which also turns the loop's normal round. With an odd count the middle entry
// stays.
void Node_ListInvert(int32_t* list, int count)
{
    for (int i = 0; i < count / 2; ++i) {
        int32_t t = list[i];
        list[i] = list[count - 1 - i];
        list[count - 1 - i] = t;
    }
}

static void RotateLeft(int32_t* list, int count)
{
    int32_t first = list[0];
    for (int i = 1; i < count; ++i)
        list[i - 1] = list[i];
    list[count - 1] = first;
}

static void RotateRight(int32_t* list, int count)
{
    int32_t last = list[count - 1];
    // Runs from the end so that each entry is copied before it is overwritten.
    for (int i = count - 1; i > 0; --i)
        list[i] = list[i - 1];
    list[0] = last;
}

// With search set, n and left are ignored and the list turns left until key is in front: 3, 5, 8,
// 9 with key 8 becomes 8, 9, 3, 5. If key is absent, count steps bring the list back to its first
// order.
void Node_ListRotate(int32_t* list, int count, int n, unsigned char search, int32_t key, unsigned char left)
{
    if (count < 2)
        return;
    if (search) {
        for (int step = 0; step < count && list[0] != key; ++step)
            RotateLeft(list, count);
        return;
    }
    for (int step = 0; step < n; ++step) {
        if (left)
            RotateLeft(list, count);
        else
            RotateRight(list, count);
    }
}

// The list must hold plain indices without edge flags. The normal points to the side from which
// the loop runs counter-clockwise.
void Node_ListGetNormale(const LAYER* layer, const int32_t* list, int count, float* x, float* y, float* z)
{
    double nx = 0, ny = 0, nz = 0;
    const NODE* nodes = layer->pNode;
    if (count == 3) {
        const NODE &p0 = nodes[list[0]], &p1 = nodes[list[1]], &p2 = nodes[list[2]];
        double ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
        double bx = p2.x - p1.x, by = p2.y - p1.y, bz = p2.z - p1.z;
        nx = ay * bz - az * by;
        ny = az * bx - ax * bz;
        nz = ax * by - ay * bx;
    } else {
        // Sums over all corners, so a concave or slightly bent loop still gets a usable direction.
        // The unit square (0,0), (1,0), (1,1), (0,1) at z = 0 sums to nz = 2, hence (0, 0, 1).
        for (int i = 0; i < count; ++i) {
            const NODE& p = nodes[list[i]];
            const NODE& q = nodes[list[(i + 1) % count]];
            const NODE& r = nodes[list[(i + 2) % count]];
            nx += static_cast<double>(q.y) * (r.z - p.z);
            ny += static_cast<double>(q.z) * (r.x - p.x);
            nz += static_cast<double>(q.x) * (r.y - p.y);
        }
    }
    double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A loop of zero area has no direction: its normal is the zero vector.
    if (len == 0.0 || !std::isfinite(len)) {
        *x = *y = *z = 0.0f;
        return;
    }
    *x = static_cast<float>(nx / len);
    *y = static_cast<float>(ny / len);
    *z = static_cast<float>(nz / len);
}

// Turns the loop so that its normal faces the viewer; the vector built here points from the scene
// towards the eye.
void Node_ListOrient(const LAYER* layer, int32_t* list, int count)
{
    double vx = 0, vy = 0, vz = 0;
    switch (iLastShow) {
    case 1: vz = 1; break;
    case 2: vx = 1; break;
    case 3: vy = 1; break;
    case 6: vz = -1; break;
    case 7: vx = -1; break;
    case 8: vy = -1; break;
    default:
        if (pCurPov) {
            vx = pCurPov->flEyeX - pCurPov->flTargetX;
            vy = pCurPov->flEyeY - pCurPov->flTargetY;
            vz = pCurPov->flEyeZ - pCurPov->flTargetZ;
            double len = std::sqrt(vx * vx + vy * vy + vz * vz);
            if (len > 0) {
                vx /= len;
                vy /= len;
                vz /= len;
            }
        }
        break;
    }
    float nx, ny, nz;
    Node_ListGetNormale(layer, list, count, &nx, &ny, &nz);
    // In case 1 a clockwise square has the normal (0, 0, -1), the product is -1 and the list is
    // reversed. A product of exactly 0, as for a loop seen edge-on, reverses it too.
    if (vx * nx + vy * ny + vz * nz <= 0 && count >= 2)
        Node_ListInvert(list, count);
}

// With no nodes, out is left untouched.
void Node_CalculCoordListExtrema(const NODE* nodes, int count, MODELEXTREMA* out)
{
    if (count <= 0)
        return;
    // Each bound starts at the first node's and takes a value only when it lies strictly beyond it, so that a place
    // that is no number is left out past the first node; the parts of a long list are taken in turn on several cores
    // and met in their order, the same rule keeping the earlier of two equal bounds (as one pass does).
    struct Bounds {
        float lo[3], hi[3];
    };
    const Bounds first{{nodes[0].x, nodes[0].y, nodes[0].z}, {nodes[0].x, nodes[0].y, nodes[0].z}};
    auto widen = [](Bounds& b, const float v[3]) {
        for (int a = 0; a < 3; ++a) {
            b.hi[a] = v[a] > b.hi[a] ? v[a] : b.hi[a];
            b.lo[a] = v[a] < b.lo[a] ? v[a] : b.lo[a];
        }
    };
    constexpr int kLeastInParts = 1 << 18, kMostParts = 8;
    Bounds parts[kMostParts];
    const int n = count < kLeastInParts ? 1 : std::clamp(usableCores(), 1, kMostParts);
    onThreads(n, [&](int t) {
        // The product is formed in 64 bits because count times t can exceed an int. One part's end
        // is the next one's begin: 1,000,000 nodes in 3 parts split at 333,333 and 666,666.
        const int begin = int(int64_t(count) * t / n), end = int(int64_t(count) * (t + 1) / n);
        Bounds b = first;
        for (int i = begin; i < end; ++i) {
            const float v[3] = {nodes[i].x, nodes[i].y, nodes[i].z};
            widen(b, v);
        }
        // Each part writes only its own slot, once, so no lock is needed.
        parts[t] = b;
    });
    Bounds all = parts[0];
    for (int k = 1; k < n; ++k) {
        widen(all, parts[k].hi);
        widen(all, parts[k].lo);
    }
    const float* maxv = all.hi;
    const float* minv = all.lo;
    out->xMax = maxv[0]; out->yMax = maxv[1]; out->zMax = maxv[2];
    out->xMin = minv[0]; out->yMin = minv[1]; out->zMin = minv[2];
    out->xSize = maxv[0] - minv[0]; out->ySize = maxv[1] - minv[1]; out->zSize = maxv[2] - minv[2];
    out->xCenter = (minv[0] + maxv[0]) * 0.5f;
    out->yCenter = (minv[1] + maxv[1]) * 0.5f;
    out->zCenter = (minv[2] + maxv[2]) * 0.5f;
}

void Node_ShowNumber(LAYER* layer, int node)
{
    char text[256];
    if (!Node_NumberText(layer, node, text, sizeof text)) {
        Sound(1);
        return;
    }
    SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, text, 0, &COLOR_TIPYELLOW, 0, nullptr);
    LAY_AutoChangeCur(layer);
}

// Returns 0 and leaves text unwritten when the layer is null or the index out of range.
int Node_NumberText(const LAYER* layer, int node, char* text, int size)
{
    if (!layer || node < 0 || node >= layer->iNbNode)
        return 0;
    const NODE& n = layer->pNode[node];
    char x[64], y[64], z[64];
    // Each number is copied before the next call, so the final line is right even if FloatToString
    // reuses its buffer.
    std::snprintf(x, sizeof x, "%s", FloatToString(n.x, 1, iNbDecimales));
    std::snprintf(y, sizeof y, "%s", FloatToString(n.y, 1, iNbDecimales));
    std::snprintf(z, sizeof z, "%s", FloatToString(n.z, 1, iNbDecimales));
    std::snprintf(text, static_cast<size_t>(size), "%s=%i %s=%i  X=%s  Y=%s  Z=%s", LS(29), layer->iNum, LS(32),
                  node, x, y, z);
    return 1;
}
