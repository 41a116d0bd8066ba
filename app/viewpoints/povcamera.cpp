#include "viewpoints/povcamera.h"

#include <cmath>
#include <cstring>

#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"
#include "windowing/strings.h"

namespace {

struct V3 {
    double x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
V3 unit(V3 a) {
    const double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return l > 0 ? a * (1 / l) : a;
}
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

}  // namespace

int Pov_CreateCamera(LAYER* layer, POV* p, float b) {
    if (!layer || !p) return 0;
    constexpr double kDegToRad = 3.14159265358979323846 / 180;
    const V3 e{p->flEyeX, p->flEyeY, p->flEyeZ};
    const V3 s = unit(V3{p->flTargetX, p->flTargetY, p->flTargetZ} - e);
    const V3 q = e + s * b;
    const V3 h = unit(V3{s.y, -s.x, 0});
    const V3 v = unit(cross(s, h));
    const V3 hh = h * (b * std::tan(p->flHalfAngleH * kDegToRad)), vv = v * (b * std::tan(p->flHalfAngleV * kDegToRad));
    const double focal = p->flFocal != 0 ? p->flFocal : 1;
    const V3 nodes[7] = {e, e + s * (5.0 * b), q + hh + vv, q - hh + vv, q - hh - vv, q + hh - vv, e + s * (5.0 * b / focal)};
    Undo_AddToUndo(layer->iNum, 1, 626, 1, 43);
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i)
        if (pLayer[i]) Node_SelectionFree(pLayer[i]);
    const int n = layer->iNbNode;
    for (const V3& k : nodes) {
        if (!Node_AddLone(layer, float(k.x), float(k.y), float(k.z), 0)) break;
        Selection_AddNode(layer, layer->iNbNode - 1, 0, 0, 0);
        Model_CalculNode(layer, layer->iNbNode - 1);
    }
    if (layer->iNbNode == n + 7) {
        Vector_Add(layer, n, n + 1, 0, nullptr, 1, 0);
        for (int c = 0; c < 4; ++c) {
            Vector_Add(layer, n + 2 + c, n, 0, nullptr, 1, 0);
            Vector_Add(layer, n + 2 + c, n + 2 + (c + 1) % 4, 0, nullptr, 1, 0);
        }
        Object_CreateFromSelection(layer, "CAM", 1, 1);
    }
    // The camera kept among the saved points of view, as a perspective.
    char name[40] = {};
    if (Pov_BuildName(LS(25), name, &pPov)) std::memcpy(p->szName, name, sizeof name);
    const int show = iLastShow;
    iLastShow = 4;
    Pov_AddCurrent(false);
    iLastShow = show;
    LAY_SetPointCount();
    Model_CalculLayerExtrema(layer);
    return 0;
}
