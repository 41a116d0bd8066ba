#include "modelling/crossline.h"

#include <cmath>
#include <vector>

#include "model/vector.h"
#include "model/xmath.h"
#include "view/projection.h"
#include "view/selection.h"

namespace {
bool near(double a, double b) { return std::fabs(a - b) < 1e-4; }
bool sameXY(double x, double y, double px, double py) { return near(x, px) && near(y, py); }
// Within the segment's x range, or its y range when it is vertical; bounds included.
bool within(double x, double y, double ax, double ay, double bx, double by) {
    if (ax != bx) return x >= std::fmin(ax, bx) && x <= std::fmax(ax, bx);
    return y >= std::fmin(ay, by) && y <= std::fmax(ay, by);
}
}  // namespace

int Vector_HandleCrossingLine(LAYER* layer, float x1, float y1, float x2, float y2, unsigned char reportOnly,
                              unsigned char select) {
    if (!layer || iLastShow == 9 || (iLastShow == 4 && layer->pClipSeg)) return 0;
    std::vector<int> crossed;
    for (int i = 0; i < layer->iNbVector; ++i) {
        const VECTOR& v = layer->pVector[i];
        if (v.iNode1 < 0 || v.iNode2 < 0 || v.iNode1 >= layer->iNbNode || v.iNode2 >= layer->iNbNode) continue;
        const NODE &a = layer->pNode[v.iNode1], &b = layer->pNode[v.iNode2];
        float px, py, pz;
        if (!Math_Intersection(x1, y1, 0, x2, y2, 0, a.xs, a.ys, 0, b.xs, b.ys, 0, &px, &py, &pz, 0, 0)) continue;
        if (sameXY(px, py, x1, y1) || sameXY(px, py, x2, y2) || sameXY(px, py, a.xs, a.ys) ||
            sameXY(px, py, b.xs, b.ys))
            continue;
        if (!within(px, py, x1, y1, x2, y2) || !within(px, py, a.xs, a.ys, b.xs, b.ys)) continue;
        if (reportOnly) return 1;
        crossed.push_back(i);
    }
    if (crossed.empty()) return 0;
    if (select) {
        for (int i : crossed) {
            Selection_AddNode(layer, layer->pVector[i].iNode1, 0, 0, 1);
            Selection_AddNode(layer, layer->pVector[i].iNode2, 0, 0, 1);
        }
        return 1;
    }
    for (auto it = crossed.rbegin(); it != crossed.rend(); ++it) Vector_DelByNum(layer, *it);
    return 1;
}
