/*
 * Collects closed node loops in a shared table, sorts them by nesting and joins an outer loop with
 * its holes into a single node list. A containment matrix, filled by a point-in-loop test on pairs
 * of paths, yields nesting depths; odd depths become holes, listed under their nearest container.
 * Bridges then link a hole to its container at their closest pair of nodes. Coordinates are read
 * along XX and YY throughout, so the view axes must stay the same from adding the paths to making
 * the loop.
 */
#include "modelling/paths.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/heap.h"
#include "view/projection.h"

PATHENTRY* pPathTable = nullptr;
int iNbPath = 0;
int iNbPreAllocatedPath = 0;
int8_t* pSonTable = nullptr;

namespace {

constexpr double kOnPath = 1e-4;

double Coord(const LAYER* layer, int node, int axis)
{
    const NODE& n = layer->pNode[node];
    return axis == 0 ? n.x : axis == 1 ? n.y : n.z;
}

// AllocPtr2_ is given the old and the new byte size. iNbPreAllocatedPath must still hold the old
// capacity here, so callers raise it after a success.
bool Grow(int records)
{
    const int size = static_cast<int>(sizeof(PATHENTRY));
    if (!pPathTable)
        return AllocPtr2_(&pPathTable, 0, records * size) != 0;
    return AllocPtr2_(&pPathTable, iNbPreAllocatedPath * size, records * size) != 0;
}

void FreeHierarchyOf(PATHENTRY& e)
{
    if (e.pChildList)
        AllocPtr2_(&e.pChildList, 0, 0);
    if (e.pBridgeList)
        AllocPtr2_(&e.pBridgeList, 0, 0);
    e.iNbChild = 0;
    e.iNbBridge = 0;
}

template <class T>
bool Append(T** list, int32_t* count, const T& value)
{
    const int size = static_cast<int>(sizeof(T));
    int ok = *list ? AllocPtr2_(list, *count * size, (*count + 1) * size) : AllocPtr2_(list, 0, size);
    if (!ok)
        return false;
    (*list)[(*count)++] = value;
    return true;
}

}  // namespace

void AFG_InitPathSystem()
{
    AFG_ClearPathSystem();
    if (Grow(10))
        iNbPreAllocatedPath = 10;
    iNbPath = 0;
}

int AFG_AddPNumNodeAsPath(int32_t* nodeList, int count, LAYER* layer)
{
    if (!pPathTable || iNbPath >= iNbPreAllocatedPath) {
        // A failure returns before the list is stored, so the node list still belongs to the
        // caller.
        if (!Grow(iNbPreAllocatedPath + 10))
            return 0;
        iNbPreAllocatedPath += 10;
    }
    PATHENTRY& e = pPathTable[iNbPath++];
    std::memset(&e, 0, sizeof e);
    e.iState = PATH_FREE;
    e.iNbNode = count;
    e.pNodeList = nodeList;
    // Starts inside out so that the first node replaces all four limits; a path without nodes
    // keeps a box that contains no point.
    float box[4] = {FLT_MAX, -FLT_MAX, -FLT_MAX, FLT_MAX};
    for (int i = 0; i < count; i++) {
        float x = static_cast<float>(Coord(layer, nodeList[i], XX));
        float y = static_cast<float>(Coord(layer, nodeList[i], YY));
        box[0] = std::fmin(box[0], x);
        box[1] = std::fmax(box[1], y);
        box[2] = std::fmax(box[2], x);
        box[3] = std::fmin(box[3], y);
    }
    std::memcpy(e.box, box, sizeof box);
    return 1;
}

int AFG_PointInPath(double x, double y, const LAYER* layer, int count, const int32_t* list)
{
    if (count <= 0)
        return 2;
    auto px = [&](int i) { return Coord(layer, list[i], XX); };
    auto py = [&](int i) { return Coord(layer, list[i], YY); };
    if (std::fabs(px(0) - x) < kOnPath && std::fabs(py(0) - y) < kOnPath)
        return 0;
    for (int k = 0; k < count; k++) {
        int j = (k + 1) % count;
        double x0 = px(k), y0 = py(k), x1 = px(j), y1 = py(j);
        if (std::fabs(x1 - x) < kOnPath && std::fabs(y1 - y) < kOnPath)
            return 0;
        double minX = std::fmin(x0, x1), maxX = std::fmax(x0, x1), minY = std::fmin(y0, y1), maxY = std::fmax(y0, y1);
        if (x >= minX - kOnPath && x <= maxX + kOnPath && y >= minY - kOnPath && y <= maxY + kOnPath) {
            double distance;
            // Edges nearly parallel to an axis are measured directly, which keeps near-zero
            // divisors out of the two divisions below.
            if (maxX - minX < kOnPath)
                distance = std::fabs(x - x0);
            else if (maxY - minY < kOnPath)
                distance = std::fabs(y - y0);
            else {
                double atX = x0 + (x1 - x0) * (y - y0) / (y1 - y0);   // the line's x at the point's height
                double atY = y0 + (y1 - y0) * (x - x0) / (x1 - x0);   // its y at the point's x
                // The smaller of the horizontal and vertical gaps, not the perpendicular distance.
                // For the edge (0,0)-(4,4) and the point (2, 2.00005) both are 0.00005, so the
                // point is on the path.
                distance = std::fmin(std::fabs(x - atX), std::fabs(y - atY));
            }
            if (distance < kOnPath)
                return 0;
        }
    }
    // The crossing count, with the point moved once off any vertex height.
    x += kOnPath;
    y += kOnPath;
    int crossings = 0;
    for (int k = 0; k < count; k++) {
        int j = (k + 1) % count;
        double x0 = px(k), y0 = py(k), x1 = px(j), y1 = py(j);
        double maxX = std::fmax(x0, x1), minX = std::fmin(x0, x1), minY = std::fmin(y0, y1), maxY = std::fmax(y0, y1);
        // Counts the edges hit by a ray toward larger x. Horizontal edges fail the strict height
        // test, so the division below is never by zero. In a square from 0 to 4, the point (1,1)
        // meets just the edge x = 4 and is inside; (-1,1) meets two and is outside.
        if (maxX > x && y > minY && y < maxY) {
            if (minX > x || x0 + (x1 - x0) * (y - y0) / (y1 - y0) > x)
                crossings++;
        }
    }
    return crossings % 2 ? 1 : 2;
}

void AFG_ComputeSonMatrix(LAYER* layer)
{
    AFG_DisposeSonMatrix();
    if (iNbPath <= 0 || !AllocPtr2_(&pSonTable, 0, iNbPath * iNbPath))
        return;
    const int n = iNbPath;
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            if (i == j || pSonTable[i * n + j] == 1)
                continue;
            const PATHENTRY& container = pPathTable[i];
            const PATHENTRY& candidate = pPathTable[j];
            bool inside = false;
            if (candidate.iNbNode >= 3 && container.iNbNode >= 3) {
                // A single node, the third, decides for the whole candidate, which holds as long
                // as the paths do not cross each other. A node on the container's outline counts
                // as not inside.
                double x = Coord(layer, candidate.pNodeList[2], XX), y = Coord(layer, candidate.pNodeList[2], YY);
                inside = container.box[0] <= x && x <= container.box[2] && container.box[3] <= y && y <= container.box[1] &&
                         AFG_PointInPath(x, y, layer, container.iNbNode, container.pNodeList) == 1;
            }
            if (inside) {
                pSonTable[j * n + i] = 1;
                pSonTable[j * n + j] = -1;
            } else {
                pSonTable[j * n + i] = 0;
            }
        }
    }
}

// For squares A around B around C the depths are 0, 1 and 2: B is a hole listed under A, which
// becomes an outer path, and C stays free. The child lists must be empty on entry, as Append adds
// to what they hold.
void AFG_BuildPathHierarchy(LAYER* layer)
{
    if (iNbPath <= 0)
        return;
    AFG_ComputeSonMatrix(layer);
    if (!pSonTable)
        return;
    // Classified by nesting depth, each hole the child of its nearest container only, so that an island in a
    // hole is an outer path again and not a second hole of the outer one.
    const int n = iNbPath;
    std::vector<int> depth(static_cast<size_t>(n), 0);
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++)
            if (i != j && pSonTable[j * n + i] == 1)
                depth[j]++;
    for (int j = 0; j < n; j++)
        pPathTable[j].iState = depth[j] % 2 ? PATH_HOLE : PATH_FREE;
    for (int j = 0; j < n; j++) {
        if (depth[j] % 2 == 0)
            continue;
        int parent = -1;
        // A container of j whose depth is one less is the innermost one; on a tie the lowest index
        // is kept.
        for (int i = 0; i < n; i++)
            if (i != j && pSonTable[j * n + i] == 1 && depth[i] == depth[j] - 1)
                parent = parent < 0 ? i : parent;
        if (parent < 0)
            continue;
        if (Append(&pPathTable[parent].pChildList, &pPathTable[parent].iNbChild, static_cast<int32_t>(j)))
            pPathTable[parent].iState = PATH_OUTER;
    }
}

// Compares the nodes of a hole with those of the outer path and keeps the closest pair, the first
// one found on a tie. Squared distances are enough for this. Holes are looked up in pPathTable, so
// entry must belong to it.
int AFG_ComputeBridgesForPath(PATHENTRY* entry, const LAYER* layer)
{
    if (entry->iNbChild <= 0)
        return 0;
    for (int c = 0; c < entry->iNbChild; c++) {
        const PATHENTRY& hole = pPathTable[entry->pChildList[c]];
        double best = FLT_MAX;
        PATHBRIDGE bridge = {0, 0, entry->pChildList[c]};
        for (int h = 0; h < hole.iNbNode; h++) {
            double hx = Coord(layer, hole.pNodeList[h], XX), hy = Coord(layer, hole.pNodeList[h], YY);
            for (int o = 0; o < entry->iNbNode; o++) {
                double dx = Coord(layer, entry->pNodeList[o], XX) - hx, dy = Coord(layer, entry->pNodeList[o], YY) - hy;
                double d = dx * dx + dy * dy;
                if (d < best) {
                    best = d;
                    bridge.iOuterPos = o;
                    bridge.iHolePos = h;
                }
            }
        }
        Append(&entry->pBridgeList, &entry->iNbBridge, bridge);
    }
    return 1;
}

// Bridges name holes by their index in pPathTable, so table has to be that same table.
int32_t* AFG_MakepNumNodeUsingBridge(PATHENTRY* table, int count, const LAYER* layer, int* outCount)
{
    for (int p = 0; table && p < count; p++) {
        PATHENTRY& e = table[p];
        if (e.iState == PATH_HOLE)
            continue;
        if (e.iNbChild > 0 && e.iNbBridge == 0)
            AFG_ComputeBridgesForPath(&e, layer);
        std::vector<int32_t> loop;
        for (int o = 0; o < e.iNbNode; o++) {
            loop.push_back(e.pNodeList[o]);
            // An outer path a b c d bridged from b to the third node of the hole x y z gives a b z
            // x y z b c d, adding the hole's node count plus two. Several holes can hang on one
            // outer node, since the loop returns to it after each.
            for (int b = 0; b < e.iNbBridge; b++) {
                const PATHBRIDGE& bridge = e.pBridgeList[b];
                if (bridge.iOuterPos != o)
                    continue;
                const PATHENTRY& hole = table[bridge.iHole];
                for (int h = bridge.iHolePos; h < hole.iNbNode; h++)
                    loop.push_back(hole.pNodeList[h]);
                for (int h = 0; h < bridge.iHolePos; h++)
                    loop.push_back(hole.pNodeList[h]);
                loop.push_back(hole.pNodeList[bridge.iHolePos]);
                loop.push_back(e.pNodeList[o]);
            }
        }
        int32_t* block = nullptr;
        if (loop.empty() || !AllocPtr2_(&block, 0, static_cast<int>(loop.size()) * 4))
            return nullptr;
        std::memcpy(block, loop.data(), loop.size() * 4);
        *outCount = static_cast<int>(loop.size());
        return block;
    }
    return nullptr;
}

void AFG_DisposeSonMatrix()
{
    if (pSonTable)
        AllocPtr2_(&pSonTable, 0, 0);
}

// Needed before another build, else holes would be listed twice. Node lists and boxes stay.
void AFG_ResetPathHierarchy()
{
    for (int p = 0; pPathTable && p < iNbPath; p++)
        FreeHierarchyOf(pPathTable[p]);
}

void AFG_ClearPathSystem()
{
    // The lists are reached through the table, so they are freed before it, and iNbPath must keep
    // its value until this loop is done.
    for (int p = 0; pPathTable && p < iNbPath; p++) {
        FreeHierarchyOf(pPathTable[p]);
        if (pPathTable[p].pNodeList)
            AllocPtr2_(&pPathTable[p].pNodeList, 0, 0);
    }
    if (pPathTable)
        AllocPtr2_(&pPathTable, 0, 0);
    AFG_DisposeSonMatrix();
    iNbPath = 0;
    iNbPreAllocatedPath = 0;
}
