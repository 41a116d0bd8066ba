// The actions of the shape tools: nodes, rectangles, circles and arcs, in the current layer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "drawing/cursor.h"
#include "drawing/ghost.h"
#include "drawing/match.h"
#include "drawing/vectorsqd.h"
#include "interactive/drawtools.h"
#include "interactive/vectoractions.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "modelling/doubler.h"
#include "modelling/polysplit.h"
#include "windowing/messages.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"

namespace {

constexpr float kTwoPi = 6.2831855f;

float& axis(CLICKNODE& c, int i) { return i == 0 ? c.x : (i == 1 ? c.y : c.z); }

// Joins two nodes of the current layer, drawn, reusing an existing pair.
void join(LAYER* layer, int a, int b) {
    const int index = Vector_Add(layer, a, b, 1, nullptr, 1, 0);
    if (hwndDraw && index >= 0) Vector_DrawByNum(layer, index, 0, nullptr, 0, &rectDrawWin);
}

// Architectural mode: the selection is turned to face the viewer.
void orient(LAYER* layer) {
    if (bArchiMode && layer->selNode.iNb > 2) Node_ListOrient(layer, layer->selNode.pList, layer->selNode.iNb);
}

// The outline a, b, c, d closed, turned to the viewer in architectural mode.
uint8_t closeFour(LAYER* layer, int a, int b, int c, int d) {
    join(layer, a, b);
    join(layer, b, c);
    join(layer, c, d);
    join(layer, d, a);
    orient(layer);
    Interactive_RefreshLayer(layer);
    return 1;
}

// The four corners P1, Q, P2, R of a rectangle from the two picked corners and the two derived ones.
uint8_t buildRectangle(CLICKNODE& p1, const CLICKNODE& q, CLICKNODE& p2, const CLICKNODE& r) {
    LAYER* layer = pLayerCur;
    const int a = Interactive_UseOrAddPick(&p1, true);
    if (a < 0 || !Node_Add2(layer, q.x, q.y, q.z, nullptr)) return 0;
    const int b = layer->iNbNode - 1;
    const int c = Interactive_UseOrAddPick(&p2, true);
    if (c < 0 || !Node_Add2(layer, r.x, r.y, r.z, nullptr)) return 0;
    const int d = layer->iNbNode - 1;
    return closeFour(layer, a, b, c, d);
}

// Adds count nodes of a circle or arc around the plane point (cu, cv) of a plane frame and joins each to the one
// before; closed joins the last to the first. at maps a plane point to the model point.
template <class At> uint8_t addPolygon(int count, double start, double step, bool closed, At at) {
    LAYER* layer = pLayerCur;
    float t = float(start);
    for (int i = 0; i < count; ++i) {
        float p[3];
        at(t, p);
        if (!Node_Add2(layer, p[0], p[1], p[2], nullptr)) return 0;
        if (i > 0) join(layer, layer->iNbNode - 1, layer->iNbNode - 2);
        t += float(step);
    }
    if (closed && count > 1) join(layer, layer->iNbNode - 1, layer->iNbNode - count);
    return 1;
}

// The circumcircle of three points, in the plane frame of the points with the first one as origin.
struct CIRCLE3 {
    float eu[3], ev[3];  // in-plane axes
    float cu, cv, r;     // centre in the frame, radius
    float o[3];          // the frame's origin
    void at(float u, float v, float* p) const {
        for (int i = 0; i < 3; ++i) p[i] = o[i] + u * eu[i] + v * ev[i];
    }
};

bool circleThrough(const CLICKNODE& p1, const CLICKNODE& p2, const CLICKNODE& p3, CIRCLE3* out) {
    auto d2 = [](const CLICKNODE& a, const CLICKNODE& b) {
        const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
        return x * x + y * y + z * z;
    };
    if (d2(p1, p2) == 0 || d2(p1, p3) == 0 || d2(p2, p3) == 0) return false;
    if (Math_Colinear(p1.x - p2.x, p1.y - p2.y, p1.z - p2.z, p1.x - p3.x, p1.y - p3.y, p1.z - p3.z)) return false;
    const float ax = p2.x - p1.x, ay = p2.y - p1.y, az = p2.z - p1.z;
    const float bx = p3.x - p2.x, by = p3.y - p2.y, bz = p3.z - p2.z;
    float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const float n = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (n == 0) return false;
    nx /= n, ny /= n, nz /= n;
    const float l = std::sqrt(ny * ny + nz * nz);
    CIRCLE3& c = *out;
    if (l != 0) {
        const float cs = nz / l, sn = -ny / l;
        c.eu[0] = l, c.eu[1] = sn * nx, c.eu[2] = -cs * nx;
        c.ev[0] = 0, c.ev[1] = cs, c.ev[2] = sn;
    } else {
        c.eu[0] = 0, c.eu[1] = 0, c.eu[2] = nx > 0 ? 1.0f : -1.0f;
        c.ev[0] = 0, c.ev[1] = 1, c.ev[2] = 0;
    }
    c.o[0] = p1.x, c.o[1] = p1.y, c.o[2] = p1.z;
    auto dot = [](const float* e, float x, float y, float z) { return x * e[0] + y * e[1] + z * e[2]; };
    const float p2u = dot(c.eu, ax, ay, az), p2v = dot(c.ev, ax, ay, az);
    const float dx = p3.x - p1.x, dy = p3.y - p1.y, dz = p3.z - p1.z;
    const float p3u = dot(c.eu, dx, dy, dz), p3v = dot(c.ev, dx, dy, dz);
    const float A = -(p2u * p2u + p2v * p2v), B = -(p3u * p3u + p3v * p3v);
    const float d = p3u * p2v - p2u * p3v;
    if (d == 0) return false;
    c.cu = (A * p3v - B * p2v) * 0.5f / d;
    c.cv = (B * p2u - A * p3u) * 0.5f / d;
    c.r = std::sqrt(c.cu * c.cu + c.cv * c.cv);
    return true;
}

float positiveAngle(double a) { return a < 0 ? float(a + kTwoPi) : float(a); }

// The facet of a closed outline, by the automatic-facet setting.
void facetFromSelection() { Facet_CreateWithNodeSelection(1, 0); }


}  // namespace

uint8_t Interactive_AddNode(const SCRIPT* step) {
    LAYER* layer = pLayerCur;
    if (!layer || inNbNode < 1 || !pinNode) return 0;
    Interactive_AddToUndo(layer);
    CLICKNODE& p = pinNode[inNbNode - 1];
    const bool fresh = step && step->i64Param1 != 0;
    if (fresh || p.layerCur != layer || p.iNode < 0 || p.iNode >= layer->iNbNode) {
        if (!Node_Add2(layer, p.x, p.y, p.z, nullptr)) return 0;
        p.layerCur = p.layer = layer;
        p.iNode = layer->iNbNode - 1;
    } else {
        Selection_AddNode(layer, p.iNode, 0, 0, 1);
    }
    Interactive_RefreshLayer(layer);
    return 1;
}

uint8_t Interactive_Rectangle(const SCRIPT*) {
    LAYER* layer = pLayerCur;
    if (!layer || inNbNode < 2 || !pinNode) return 0;
    Interactive_AddToUndo(layer);
    int u, v, w;
    Interactive_PlaneAxes(Interactive_DrawingPlane(), &u, &v, &w);
    CLICKNODE &p1 = pinNode[inNbNode - 2], &p2 = pinNode[inNbNode - 1];
    CLICKNODE q = p1, r = p2;
    const int k = axis(p1, u) != axis(p2, u) ? u : v;
    axis(q, k) = axis(p2, k);
    axis(r, k) = axis(p1, k);
    return buildRectangle(p1, q, p2, r);
}

uint8_t Interactive_RectanglePerp2Points(const SCRIPT*) {
    LAYER* layer = pLayerCur;
    if (!layer || inNbNode < 2 || !pinNode) return 0;
    Selection_Draw(1);
    Interactive_AddToUndo(layer);
    int u, v, w;
    Interactive_PlaneAxes(Interactive_DrawingPlane(), &u, &v, &w);
    CLICKNODE &p1 = pinNode[inNbNode - 2], &p2 = pinNode[inNbNode - 1];
    CLICKNODE q = p1, r = p2;
    axis(q, w) = axis(p2, w);
    axis(r, w) = axis(p1, w);
    return buildRectangle(p1, q, p2, r);
}


uint8_t Interactive_ArchiMode(const SCRIPT*) {
    if (pLayerCur) orient(pLayerCur);
    return 1;
}

uint8_t Interactive_AddCircle(const SCRIPT*) {
    LAYER* layer = pLayerCur;
    if (!layer || inNbNode < 2 || !pinNode) return 0;
    Interactive_AddToUndo(layer);
    CLICKNODE &last = pinNode[inNbNode - 1], &before = pinNode[inNbNode - 2];
    CLICKNODE centre, radius = before;
    CLICKNODE* centrePick = nullptr;  // the pick that is the centre, reused when it is a node of the layer
    if (i64nGhostMode & GM_CIRCLE_RADIUS_CENTER) {
        centre = last, centrePick = &last;
    } else if (i64nGhostMode & GM_CIRCLE_DIAMETER) {
        centre = last;
        centre.x = (before.x - last.x) * 0.5f + last.x;
        centre.y = (before.y - last.y) * 0.5f + last.y;
        centre.z = (before.z - last.z) * 0.5f + last.z;
    } else {
        centre = before, centrePick = &before, radius = last;
    }
    const int plane = Interactive_DrawingPlane();
    int u, v, w;
    Interactive_PlaneAxes(plane, &u, &v, &w);
    const float du = axis(centre, u) - axis(radius, u), dv = axis(centre, v) - axis(radius, v);
    const float r = std::sqrt(du * du + dv * dv);
    const int n = iDDPolyStep;
    if (!addPolygon(n, 0, kTwoPi / float(n), true, [&](float t, float* p) {
            p[0] = centre.x, p[1] = centre.y, p[2] = centre.z;
            p[u] += r * std::cos(t);
            p[v] += r * std::sin(t);
        }))
        return 0;
    orient(layer);
    facetFromSelection();
    bool ok;
    if (centrePick) {
        ok = Interactive_UseOrAddPick(centrePick, false) >= 0;
    } else {
        ok = Node_Add2(layer, centre.x, centre.y, centre.z, nullptr);
    }
    if (!ok) return 0;
    Interactive_RefreshLayer(layer);
    return 1;
}

namespace {
// The circle or arc through the last three picks, or its centre alone.
uint8_t circleBy3(bool centreOnly) {
    LAYER* layer = pLayerCur;
    if (!layer || inNbNode < 3 || !pinNode) return 0;
    Interactive_AddToUndo(layer);
    const CLICKNODE &p1 = pinNode[inNbNode - 3], &p2 = pinNode[inNbNode - 2], &p3 = pinNode[inNbNode - 1];
    CIRCLE3 c;
    if (!circleThrough(p1, p2, p3, &c)) {
        Sound(1);
        return 1;
    }
    float centre[3];
    c.at(c.cu, c.cv, centre);
    if (centreOnly) {
        if ((i64nGhostMode & GM_ARC_BY_3_PTS) && !Node_Add2(layer, centre[0], centre[1], centre[2], nullptr))
            return 0;
        Interactive_RefreshLayer(layer);
        return 1;
    }
    if (i64nGhostMode & GM_CIRCLE_BY_3_PTS) {
        const int n = iDDPolyStep;
        if (!addPolygon(n, 0, kTwoPi / float(n), true, [&](float t, float* p) {
                c.at(c.cu + c.r * std::cos(t), c.cv + c.r * std::sin(t), p);
            }))
            return 0;
        orient(layer);
        facetFromSelection();
        if (!Node_Add2(layer, centre[0], centre[1], centre[2], nullptr)) return 0;
    } else if (i64nGhostMode & GM_ARC_BY_3_PTS) {
        auto angle = [&](const CLICKNODE& p) {
            float q[3] = {p.x - c.o[0], p.y - c.o[1], p.z - c.o[2]};
            const float pu = q[0] * c.eu[0] + q[1] * c.eu[1] + q[2] * c.eu[2];
            const float pv = q[0] * c.ev[0] + q[1] * c.ev[1] + q[2] * c.ev[2];
            return positiveAngle(Math_AngleAvecOX(c.cu, c.cv, pu, pv));
        };
        const float a0 = angle(p1), a1 = angle(p2), a2 = angle(p3);
        float sweep = 0;
        if (a0 < a1 && a1 < a2) sweep = a2 - a0;
        else if ((a0 < a2 && a2 < a1) || (a1 < a0 && a0 < a2)) sweep = a2 - a0 - kTwoPi;
        else if ((a1 < a2 && a2 < a0) || (a0 < a1 && a2 < a0)) sweep = kTwoPi - a0 + a2;
        else if (a2 < a1 && a1 < a0) sweep = a2 - a0;
        const int n = iArcPolyStep;
        const double step = n > 1 ? double(sweep) / (n - 1) : 0;
        if (!addPolygon(n, a0, step, false, [&](float t, float* p) {
                c.at(c.cu + c.r * std::cos(t), c.cv + c.r * std::sin(t), p);
            }))
            return 0;
        orient(layer);
        facetFromSelection();
        Node_Add2(layer, centre[0], centre[1], centre[2], nullptr);
    }
    Interactive_RefreshLayer(layer);
    return 1;
}
}  // namespace

uint8_t Interactive_AddCircleBy3Pts(const SCRIPT*) { return circleBy3(false); }
uint8_t Interactive_AddCircleCenterBy3Pts(const SCRIPT*) { return circleBy3(true); }



// A run that comes back to its first point is closed. Its last point is then the first node clicked again, or a
// node of its own at the first one's place (typed again): that node gives way to the first, so that the last leg
// ends on the first node. Answers whether the run is closed; `run` keeps each corner once.
namespace {
bool closeWallRun(LAYER* layer, std::vector<int32_t>& run) {
    if (run.size() < 3) return false;
    const int first = run.front(), last = run.back();
    if (first == last) {
        run.pop_back();
        return run.size() >= 3;
    }
    const NODE& a = layer->pNode[first];
    const NODE& b = layer->pNode[last];
    const float near = 1e-4f * std::max(1.0f, std::max(std::fabs(a.x), std::max(std::fabs(a.y), std::fabs(a.z))));
    if (std::fabs(a.x - b.x) <= near && std::fabs(a.y - b.y) <= near && std::fabs(a.z - b.z) <= near &&
        run.size() >= 4) {
        const int before = run[run.size() - 2];
        Vector_Del(layer, before, last, 0);
        Vector_Add(layer, before, first, 0, nullptr, 1, 0);
        run.pop_back();
        if (Vector_NodeInVector(layer, last, nullptr) == -1) {
            Node_Del(layer, last, 0);
            for (int32_t& node : run)
                if (node > last) --node;
        }
        return true;
    }
    // The first node clicked again: the run's newest leg joins it to the last corner (a vector there before the
    // run does not close it).
    if (layer->iNbVector < 1) return false;
    const VECTOR& leg = layer->pVector[layer->iNbVector - 1];
    return (leg.iNode1 == last && leg.iNode2 == first) || (leg.iNode1 == first && leg.iNode2 == last);
}
}  // namespace

uint8_t Interactive_AddWall(const SCRIPT*) {
    LAYER* layer = pLayerCur;
    if (!layer || layer->selNode.iNb == 0) return 0;
    Interactive_AddToUndo(layer);
    std::vector<int32_t> polyline(layer->selNode.pList, layer->selNode.pList + layer->selNode.iNb);
    const bool closed = closeWallRun(layer, polyline);
    if (closed) {
        Selection_Free(layer);
        for (int32_t node : polyline) Selection_AddNode(layer, node, 0, 0, 0);
    }
    const int facets = layer->iNbFacet;
    const uint8_t closedSetting = bDoubler_Ferme;
    if (closed) bDoubler_Ferme = 1;
    Vector_Doublage();
    bDoubler_Ferme = closedSetting;
    layer = pLayerCur;
    if (bArchiMode)
        for (int f = facets; f < layer->iNbFacet; ++f) Facet_OrientOnView(layer, f);
    for (int32_t node : polyline) Selection_AddNode(layer, node, 0, 0, 1);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 14);
    Interactive_RefreshLayer(layer);
    return 1;
}

uint8_t Interactive_SplitPoly(const SCRIPT*) {
    if (inNbNode < 1 || !pinNode) return 0;
    const CLICKNODE& p = pinNode[0];
    LAYER* layer = p.layer;
    if (!layer || p.iNode < 0) return 0;
    if (p.iKind != 1 && p.iKind != 16 && binPolish != 1) return 0;
    Interactive_AddToUndo(layer);
    if (bPolySplitByLength) PolySplit_SplitPolyByLength(layer, p.iNode, flPolySplitLength);
    else PolySplit_SplitPoly(layer, p.iNode, iDDPolySplit);
    Interactive_RefreshLayer(layer);
    return 1;
}
