/*
 * Measures closed node loops and turns them into a drawn outline or a region. The two area
 * functions sum cross products of neighbouring nodes and, as a side effect, rewrite the shared
 * outline through Polygon_SurfaceToPoly. The perimeter and region functions leave that buffer
 * alone. Node words are masked with NODEWORD_INDEX before they index the node table.
 */
#include "modelling/polygon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/model.h"
#include "model/vector.h"
#include "modelling/areareport.h"

float Polygon_Surface(const LAYER* layer, int count, const int32_t* nodes, unsigned char report)
{
    // Half the length of the loop's area vector.
    double sx = 0, sy = 0, sz = 0;
    for (int i = 0; i < count; ++i) {
        const NODE& p = layer->pNode[static_cast<uint32_t>(nodes[i]) & NODEWORD_INDEX];
        const NODE& q = layer->pNode[static_cast<uint32_t>(nodes[(i + 1) % count]) & NODEWORD_INDEX];
        sx += static_cast<double>(p.y) * q.z - static_cast<double>(p.z) * q.y;
        sy += static_cast<double>(p.z) * q.x - static_cast<double>(p.x) * q.z;
        sz += static_cast<double>(p.x) * q.y - static_cast<double>(p.y) * q.x;
    }
    // The rectangle (0,0), (3,0), (3,2), (0,2) sums to sz = 12, hence an area of 6. Taking the
    // length drops the sign, so the loop's direction does not matter.
    const float area = static_cast<float>(0.5 * std::sqrt(sx * sx + sy * sy + sz * sz));
    Polygon_SurfaceToPoly(layer, count, nodes);
    if (report == 1)
        AreaReport_ShowLoop(layer, count, nodes, area);
    return area;
}

float Polygon_SurfaceProjected(const LAYER* layer, int count, const int32_t* nodes, int viewType)
{
    float sx = 0, sy = 0, sz = 0;
    for (int i = 0; i < count; ++i) {
        const NODE& p = layer->pNode[static_cast<uint32_t>(nodes[i]) & NODEWORD_INDEX];
        const NODE& q = layer->pNode[static_cast<uint32_t>(nodes[(i + 1) % count]) & NODEWORD_INDEX];
        sx += p.y * q.z - p.z * q.y;
        sy += p.z * q.x - p.x * q.z;
        sz += p.x * q.y - p.y * q.x;
    }
    Polygon_SurfaceToPoly(layer, count, nodes);
    // A component of the area vector is twice the area projected along that axis: a wall parallel
    // to z gives 0 for types 1 and 6.
    switch (viewType) {
        case 1: case 6: return std::fabs(sz) / 2;
        case 2: case 7: return std::fabs(sx) / 2;
        case 3: case 8: return std::fabs(sy) / 2;
        default: return 0.5f * std::sqrt(sx * sx + sy * sy + sz * sz);
    }
}

float Polygon_Perimeter(const LAYER* layer, int count, const int32_t* nodes, float* alongVectors)
{
    float total = 0, along = 0;
    for (int i = 0; i < count; ++i) {
        // Adding count before the modulo keeps the index from going negative; i = 0 measures the
        // closing edge from the last node to the first.
        const int a = int(static_cast<uint32_t>(nodes[(i + count - 1) % count]) & NODEWORD_INDEX);
        const int b = int(static_cast<uint32_t>(nodes[i]) & NODEWORD_INDEX);
        const NODE& p = layer->pNode[a];
        const NODE& q = layer->pNode[b];
        const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        total += length;
        if (Vector_Exist(layer, a, b, 1) >= 0)
            along += length;
    }
    if (alongVectors)
        *alongVectors = along;
    return total;
}

namespace {

// The outline shared by the whole program (room for 300 points at start); its size never shrinks.
std::vector<uint8_t> g_poly(1214);
// 4 * 300 + 14: ten bytes for size and box, four per point, four for the first point repeated at
// the end.
int32_t g_polySize = 1214;

// High byte first; -2 is stored as ff fe. Bits above the low 16 are dropped.
void put16(size_t at, int v)
{
    g_poly[at] = uint8_t(uint16_t(v) >> 8);
    g_poly[at + 1] = uint8_t(uint16_t(v) & 0xff);
}

}  // namespace

const int32_t& iPolySize = g_polySize;

// The returned pointer holds until the next call, which overwrites the buffer and may move it
// while growing. Unusable input returns the previous outline unchanged.
const uint8_t* Polygon_SurfaceToPoly(const LAYER* layer, int count, const int32_t* nodes)
{
    if (!layer || count < 1 || !nodes)
        return g_poly.data();
    const int32_t needed = 4 * count + 14;
    if (g_polySize < needed) {
        g_poly.resize(size_t(needed));
        g_polySize = needed;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    for (int i = 0; i <= count; ++i) {
        const NODE& n = layer->pNode[uint32_t(nodes[i % count]) & NODEWORD_INDEX];
        const int v = int(std::lround(n.ys)), h = int(std::lround(n.xs));
        if (i == 0) {
            top = bottom = v, left = right = h;
        } else {
            top = std::min(top, v), bottom = std::max(bottom, v);
            left = std::min(left, h), right = std::max(right, h);
        }
        put16(10 + 4 * size_t(i), v);
        put16(12 + 4 * size_t(i), h);
    }
    // The size of this outline, not of the buffer, which may be larger after an earlier loop: a
    // triangle gives 26.
    put16(0, needed);
    put16(2, top), put16(4, left), put16(6, bottom), put16(8, right);
    return g_poly.data();
}

// Unusable input still yields a new region, with no polygon set in it.
plat::Region* Polygon_SurfaceToRegion(const LAYER* layer, int count, const int32_t* nodes)
{
    plat::Region* r = plat::NewRegion();
    if (!layer || count < 1 || !nodes)
        return r;
    std::vector<int> xy;
    for (int i = 0; i <= count; ++i) {
        const NODE& n = layer->pNode[uint32_t(nodes[i % count]) & NODEWORD_INDEX];
        // Cut toward zero, where the outline rounds: 10.6 gives 10 here and 11 there.
        xy.push_back(int(n.xs));
        xy.push_back(int(n.ys));
    }
    plat::SetPolygonRegion(r, xy.data(), int(xy.size() / 2));
    return r;
}
