#include "modelling/polygon.h"

#include <cmath>

#include "model/model.h"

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
