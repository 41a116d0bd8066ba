#include "modelling/polygon.h"

#include <cmath>

#include "model/model.h"
#include "model/vector.h"

float Polygon_Surface(const LAYER* layer, int count, const int32_t* nodes, unsigned char /*report*/)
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
    return static_cast<float>(0.5 * std::sqrt(sx * sx + sy * sy + sz * sz));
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
