#include "modelling/align.h"

#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/xmath.h"
#include "view/extrema.h"
#include "view/projection.h"

namespace {
bool aligns(const LAYER* l) { return l && l->selNode.iNb > 0 && l->selNode.pList && !(l->wFlags & LAYER_LOCKED); }
}  // namespace

void Selection_AlignOnCote(uint8_t bx, uint8_t by, uint8_t bz, float x, float y, float z)
{
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!aligns(l))
            continue;
        for (int k = 0; k < l->selNode.iNb; ++k) {
            const int n = l->selNode.pList[k];
            if (n < 0 || n >= l->iNbNode)
                continue;
            if (bx == 1)
                l->pNode[n].x = x;
            if (by == 1)
                l->pNode[n].y = y;
            if (bz == 1)
                l->pNode[n].z = z;
        }
        Model_CalculLayerGeometryExtrema(l, 0);
    }
}

void Selection_AlignOnDir(uint8_t mode)
{
    const CLICKNODE p1 = clic[0], p2 = clic[1];
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!aligns(l))
            continue;
        for (int k = 0; k < l->selNode.iNb; ++k) {
            const int n = l->selNode.pList[k];
            if (n < 0 || n >= l->iNbNode)
                continue;
            const NODE& node = l->pNode[n];
            float x, y, z;
            if (!Math_ProjectionOrthoPointSurDroite(node.x, node.y, node.z, p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, &x, &y,
                                                    &z))
                return;
            if (mode == 0) {
                l->pNode[n].x = x, l->pNode[n].y = y, l->pNode[n].z = z;
                continue;
            }
            if (!Node_Add(l, x, y, z, n, INT32_MAX, INT32_MAX, INT32_MAX, 0))
                return;
            l->selNode.pList[k] = l->iNbNode - 1;
        }
        Model_CalculLayerGeometryExtrema(l, 0);
        LAY_SetPointCount();
    }
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}
