// Figures from picks in the plane of the view: an arc around a centre, the perpendicular from a point to a
// vector, the parallelogram of three corners.
#include <cmath>

#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "interactive/constools.h"
#include "interactive/constools_common.h"
#include "model/object.h"
#include "model/vector.h"
#include "modelling/patch.h"
#include "model/xmath.h"
#include "platform/windows.h"
#include "shell/globals.h"

using namespace constools;

namespace {

// Turns the latest picks into nodes and vectors of the current layer. The arc, the perpendicular
// and the parallelogram read their picks from the end of the list, record the layer for undo
// before the first change, add nodes and then join them by index, which works because a new node
// lands at iNbNode - 1. The patch action instead hands the layer to a splitting routine and makes
// an object of the result. Too few picks return 1 with nothing touched; 0 means that a node or a
// projection failed along the way.
void orientForArchitecture()
{
    if (bArchiMode && pLayerCur->selNode.pList && pLayerCur->selNode.iNb > 0)
        Node_ListOrient(pLayerCur, pLayerCur->selNode.pList, pLayerCur->selNode.iNb);
}

}  // namespace

uint8_t Interactive_AddArcByCenter(const SCRIPT*)
{
    if (inNbNode < 3 || !pinNode || !pLayerCur)
        return 1;
    const int plane = Plane(), u = AxisU(plane), v = AxisV(plane);
    // The coordinates are indexed from &x, so x, y and z must stay adjacent floats in the pick
    // record. The end pick gives only an angle; its distance from the centre has no effect.
    const float *o = &FromEnd(3).x, *s = &FromEnd(2).x, *e = &FromEnd(1).x;
    const bool reversed = (plat::CurrentModifiers() & plat::kModShift) != 0;
    const double du = double(s[u]) - o[u], dv = double(s[v]) - o[v];
    const float r = du * du + dv * dv > 0 ? float(std::sqrt(du * du + dv * dv)) : 0.0f;
    constexpr float kTurn = 6.2831855f;
    float aS = float(Math_AngleAvecOX(o[u], o[v], s[u], s[v])), aE = float(Math_AngleAvecOX(o[u], o[v], e[u], e[v]));
    // Holding Shift swaps the two ends, which yields the other part of the same circle.
    float start = reversed ? aE : aS, end = reversed ? aS : aE;
    // Negative angles gain one turn so that both ends are on the same scale when the sweep is
    // taken.
    if (start < 0)
        start += kTurn;
    if (end < 0)
        end += kTurn;
    // The sweep runs towards growing angles and may pass zero: from 0 to 90 degrees it is 90, and
    // with the ends swapped, from 90 to 0, it is 0 + 360 - 90 = 270.
    const float sweep = start <= end ? end - start : end + kTurn - start;
    const int n = iArcPolyStep;
    // An arc of no radius or no sweep would be nodes piled on one point presented as an arc: refused.
    if (n >= 1 && (r == 0 || sweep == 0)) {
        Sound(1);
        return 1;
    }
    // Recorded only after the refusal above, so a refused arc leaves no undo entry.
    Interactive_AddToUndo(pLayerCur);
    if (!Node_Add2(pLayerCur, o[0], o[1], o[2], nullptr))
        return 0;
    // n nodes span n - 1 steps, so the last one falls on the end angle: 5 nodes over 90 degrees
    // are 22.5 apart. A single node takes step 0, which avoids a division by zero.
    const float step = n > 1 ? sweep / float(n - 1) : 0.0f;
    float theta = start;
    for (int i = 0; i < n; ++i, theta += step) {
        float q[3] = {o[0], o[1], o[2]};
        q[u] = o[u] + r * std::cos(theta);
        q[v] = o[v] + r * std::sin(theta);
        if (!Node_Add2(pLayerCur, q[0], q[1], q[2], nullptr))
            return 0;
        // The first arc node is skipped because the node before it is the centre, which stays
        // unconnected.
        if (i >= 1)
            Vector_Add(pLayerCur, pLayerCur->iNbNode - 1, pLayerCur->iNbNode - 2, 1, nullptr, 1, 0);
    }
    orientForArchitecture();
    Refresh();
    return 1;
}

uint8_t Interactive_AddPerpendiculaireVector(const SCRIPT*)
{
    if (inNbNode < 3 || !pinNode || !pLayerCur)
        return 1;
    Interactive_AddToUndo(pLayerCur);
    CLICKNODE& p = pinNode[inNbNode - 1];
    const int s = UseOrAdd(p);
    if (s < 0)
        return 0;
    // These two picks only supply the line's coordinates; unlike the point, they are not turned
    // into nodes.
    const CLICKNODE &a = FromEnd(3), &b = FromEnd(2);
    float x, y, z;
    if (!Math_ProjectionOrthoPointSurDroite(p.x, p.y, p.z, a.x, a.y, a.z, b.x, b.y, b.z, &x, &y, &z))
        return 0;
    if (!Node_Add2(pLayerCur, x, y, z, nullptr))
        return 0;
    DRAW_SaveNode(pLayerCur, -1);
    Vector_Add(pLayerCur, s, pLayerCur->iNbNode - 1, 1, nullptr, 1, 0);
    Refresh();
    return 1;
}

uint8_t Interactive_AddRectangleBy3Pts(const SCRIPT*)
{
    if (inNbNode < 4 || !pinNode || !pLayerCur)
        return 1;
    Interactive_AddToUndo(pLayerCur);
    CLICKNODE &pa = pinNode[inNbNode - 4], &pb = pinNode[inNbNode - 3], &pg = pinNode[inNbNode - 1];
    const int a = UseOrAdd(pa);
    if (a < 0)
        return 0;
    const int b = UseOrAdd(pb);
    if (b < 0 || !Node_Add2(pLayerCur, pg.x, pg.y, pg.z, nullptr))
        return 0;
    // Kept now, since the next Node_Add2 moves the end of the node list.
    const int g = pLayerCur->iNbNode - 1;
    pg.layerCur = pg.layer = pLayerCur;
    pg.iNode = g;
    // The fourth corner is a + g - b: with a (0,0), b (4,0) and g (5,3) it is (1,3).
    if (!Node_Add2(pLayerCur, pa.x + pg.x - pb.x, pa.y + pg.y - pb.y, pa.z + pg.z - pb.z, nullptr))
        return 0;
    const int h = pLayerCur->iNbNode - 1;
    for (const auto& side : {std::pair{a, b}, std::pair{b, g}, std::pair{g, h}, std::pair{h, a}})
        Vector_Add(pLayerCur, side.first, side.second, 1, nullptr, 1, 0);
    orientForArchitecture();
    Refresh();
    return 1;
}

uint8_t Interactive_Patch(const SCRIPT*)
{
    if (inNbNode < 3 || !pinNode || !pLayerCur)
        return 1;
    Interactive_AddToUndo(pLayerCur);
    // Three picks take the triangular split, which has a single step; four or more take the
    // rectangular one with a step each way.
    if (inNbNode == 3)
        Polygon_DecoupeAutoTri(pLayerCur, iDecoupeAuto_PasX, bDecoupeAuto_Liaison, iDecoupeAuto_Facette, 1);
    else
        Polygon_DecoupeAutoRec(pLayerCur, iDecoupeAuto_PasX, iDecoupeAuto_PasY, bDecoupeAuto_Liaison,
                               iDecoupeAuto_Facette, 1);
    Object_CreateFromSelection(pLayerCur, "DEC", 1, 1);
    Model_CalculLayerGeometryExtrema(pLayerCur, 0);
    LAY_SetPointCount();
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    return 1;
}
