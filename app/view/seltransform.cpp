#include "view/seltransform.h"

#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/xmath.h"
#include "view/extrema.h"
#include "view/projection.h"

namespace {

// Layers whose selected nodes move: user layers with a node selection that are not locked. Neither the command
// scope nor the temporary lock is looked at.
bool moves(const LAYER* l) { return l && l->selNode.iNb > 0 && l->selNode.pList && !(l->wFlags & LAYER_LOCKED); }

// Calls f once per selected node, even when the node is listed twice.
template <class F>
void eachSelectedOnce(LAYER* l, F&& f)
{
    Node_SetFlag(l, -1, 0);
    for (int k = 0; k < l->selNode.iNb; ++k) {
        int n = l->selNode.pList[k];
        if (n < 0 || n >= l->iNbNode || (l->pNode[n].bFlags & NODE_WORKMARK))
            continue;
        l->pNode[n].bFlags |= NODE_WORKMARK;
        f(l->pNode[n]);
    }
}

}  // namespace

void Selection_Translate(float dx, float dy, float dz)
{
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!moves(l))
            continue;
        eachSelectedOnce(l, [&](NODE& n) {
            n.x += dx;
            n.y += dy;
            n.z += dz;
        });
        Model_CalculLayerGeometryExtrema(l, 0);
    }
    Model_Calcul(5, &rectDrawWin);
}

void Selection_Rotate(float angle, float ax, float ay, float az, float bx, float by, float bz, unsigned char)
{
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!moves(l))
            continue;
        eachSelectedOnce(l, [&](NODE& n) {
            Math_RotationPoint(n.x, n.y, n.z, ax, ay, az, bx, by, bz, angle, &n.x, &n.y, &n.z);
        });
        Model_CalculLayerGeometryExtrema(l, 0);
    }
    Model_Calcul(5, &rectDrawWin);
}

void Selection_Scale(unsigned char centroid, float sx, float sy, float sz, float cx, float cy, float cz)
{
    if (centroid) {
        double x = 0, y = 0, z = 0;
        int count = 0;
        for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
            LAYER* l = pLayer[s];
            if (!moves(l))
                continue;
            eachSelectedOnce(l, [&](NODE& n) {
                x += n.x;
                y += n.y;
                z += n.z;
                ++count;
            });
        }
        if (count > 0) {
            float r = 1.0f / float(count);
            cx = float(x) * r;
            cy = float(y) * r;
            cz = float(z) * r;
        }
    }
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!moves(l))
            continue;
        eachSelectedOnce(l, [&](NODE& n) {
            n.x = cx + (n.x - cx) * sx;
            n.y = cy + (n.y - cy) * sy;
            n.z = cz + (n.z - cz) * sz;
        });
        Model_CalculLayerGeometryExtrema(l, 0);
    }
    Model_Calcul(5, &rectDrawWin);
}

int Selection_IsMultiLayer(unsigned char list, void*** outLayers, int* outCount)
{
    int count = 0;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
        if (pLayer[s] && pLayer[s]->selNode.iNb > 0)
            ++count;
    if (outCount)
        *outCount = 0;
    if (list && count > 0 && outLayers && outCount) {
        void** layers = nullptr;
        if (AllocPtr2_(&layers, 0, count * int(sizeof(void*)))) {
            int k = 0;
            for (int s = iFirstLayer; s <= iLastLayer; ++s)
                if (pLayer[s] && pLayer[s]->selNode.iNb > 0)
                    layers[k++] = pLayer[s];
            *outLayers = layers;
            *outCount = count;
        }
    }
    return count > 1 ? 1 : 0;
}
