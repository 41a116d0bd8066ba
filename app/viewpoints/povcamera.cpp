/*
 * Turns a point of view into camera geometry in a layer. Pov_CameraNodes works out seven positions
 * from the eye, the target and the half angles. Pov_CreateCamera appends them as selected nodes,
 * links them with vectors, makes an object of the selection and then stores the current view as a
 * new saved point of view. The link table refers to positions in that array, so the two must
 * change together.
 */
#include "viewpoints/povcamera.h"

#include <cmath>
#include <cstring>

#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "windowing/strings.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"

namespace {

using V3 = std::array<float, 3>;

V3 add(V3 a, V3 b, float k) { return {a[0] + k * b[0], a[1] + k * b[1], a[2] + k * b[2]}; }

// A zero vector comes back as zero instead of dividing by zero, so an eye lying on its target
// gives seven coinciding positions.
V3 normalised(V3 a) {
    const float n = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (n <= 0) return {0, 0, 0};
    return {a[0] / n, a[1] / n, a[2] / n};
}

V3 cross(V3 a, V3 b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

constexpr float kDegree = float(M_PI / 180.0);

}  // namespace

std::array<V3, 7> Pov_CameraNodes(const POV& p, float b) {
    const V3 eye = {p.flEyeX, p.flEyeY, p.flEyeZ};
    const V3 s = normalised({p.flTargetX - p.flEyeX, p.flTargetY - p.flEyeY, p.flTargetZ - p.flEyeZ});
    const V3 h = normalised({s[1], -s[0], 0});
    const V3 v = normalised(cross(s, h));
    // With b = 2 and a half angle of 45 degrees a corner lies 2 away from the axis, as tan 45° is
    // 1.
    const float th = b * std::tan(p.flHalfAngleH * kDegree), tv = b * std::tan(p.flHalfAngleV * kDegree);
    const V3 q = add(eye, s, b);
    auto corner = [&](float kh, float kv) { return add(add(q, h, kh * th), v, kv * tv); };
    // A focal of 0 counts as 1, which avoids a division by zero and puts the mark on the aim
    // point; a focal of 5 puts it at distance b.
    const float focal = p.flFocal != 0 ? p.flFocal : 1;
    return {eye, add(eye, s, 5 * b), corner(1, 1), corner(-1, 1), corner(-1, -1), corner(1, -1),
            add(eye, s, 5 * b / focal)};
}

int Pov_CreateCamera(LAYER* layer, POV* p, float b) {
    if (!layer || !p) return 0;
    const std::array<V3, 7> at = Pov_CameraNodes(*p, b);
    Undo_AddToUndo(layer->iNum, 1, 626, 1, 43);
    // The object is built from the selection, so earlier selections are dropped in each layer
    // before the new nodes are selected.
    for (int i = 0; i < iNbLayer; ++i)
        if (pLayer[i]) Node_SelectionFree(pLayer[i]);

    // The nodes first, then their vectors in the order the table of the object lists them (a corner's vector
    // to the next corner reaches forward, so every node has to exist first).
    const int n = layer->iNbNode;
    for (const V3& a : at) {
        if (!Node_AddLone(layer, a[0], a[1], a[2], 0)) return 0;
        const int k = layer->iNbNode - 1;
        Selection_AddNode(layer, k, 0, 0, 0);
        Model_CalculNode(layer, k);
    }
    // Pairs are relative to n, the index of the eye: with n = 10, {2, 0} runs from node 12 to node
    // 10. The focal mark, position 6, gets no vector.
    static const int kLinks[][2] = {{0, 1}, {2, 0}, {2, 3}, {3, 0}, {3, 4}, {4, 0}, {4, 5}, {5, 0}, {5, 2}};
    for (const auto& l : kLinks) Vector_Add(layer, n + l[0], n + l[1], 0, nullptr, 0, 0);
    Object_CreateFromSelection(layer, "CAM", 1, 1);

    // The view is kept as a perspective named after the camera.
    char name[40] = {};
    if (Pov_BuildName(LS(25), name, &pPov)) std::memcpy(pCurPov->szName, name, sizeof name);
    const int32_t shown = iLastShow;
    iLastShow = 4;
    Pov_AddCurrent(false);
    iLastShow = shown;

    LAY_SetPointCount();
    Model_CalculLayerExtrema(layer);
    return 0;
}
