/*
 * Walks a curve with its drawing samples, tests each step between two samples against a window
 * point, and then cuts or refines the curve at the place found. The matchers share Hit, which
 * keeps the previous sample and records the segment and parameter of the step hit; Curve_Match
 * picks the matcher by draw type. Curve_InsertNode runs the whole path: it clears the selection,
 * finds the curve under the last pick, takes an undo record and calls the insertion for that type.
 * The selection must be empty before a spline is cut, because the pieces are built from selected
 * nodes.
 */
#include "modelling/curvehit.h"

#include <cmath>
#include <vector>

#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "modelling/curve.h"
#include "modelling/curvedraw.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "windowing/sound.h"

namespace {

// The caller sets px and py to the start of the curve; left at 0 they would make the first step
// begin at the window origin.
struct Hit {
    int x, y;
    int px = 0, py = 0;  // the previous sample, truncated
    int* segment;
    float* parameter;
    // Tests the step from the previous sample to (sx, sy); true on a hit.
    bool test(double sx, double sy, int seg, float u) {
        // Truncation drops the fraction, so 12.9 is tested as 12.
        const int qx = int(sx), qy = int(sy);
        if (Vector_Match(x, y, px, py, qx, qy)) {
            *segment = seg, *parameter = u;
            return true;
        }
        px = qx, py = qy;
        return false;
    }
};

std::vector<CURVEPOINT> screenPoints(const std::vector<NODE>& nodes) {
    std::vector<CURVEPOINT> out;
    for (const NODE& n : nodes) out.push_back({n.xs, n.ys, 0});
    return out;
}


void screenOf(const XYZ& p, int* x, int* y) {
    float q[5] = {p.x, p.y, p.z, 0, 0};
    Model_GetScreenCoord(q, nullptr, &rectDrawWin);
    *x = int(q[3]), *y = int(q[4]);
}

// A new node of the layer at the point (selected, with its screen position); its index or -1.
int addNode(LAYER* l, const CURVEPOINT& p) {
    if (!Node_Add2(l, float(p.x), float(p.y), float(p.z), nullptr)) return -1;
    return l->iNbNode - 1;
}

// The object's node list replaced by the given one.
bool setNodeList(OBJECT* o, const std::vector<int32_t>& list) {
    // AllocPtr2_ takes the old and new sizes in bytes, four per index. The count is written after
    // it has succeeded, so a failure leaves the object's count as it was.
    const int oldSize = o->pNodeList ? o->iNbNode * 4 : 0;
    if (!AllocPtr2_(&o->pNodeList, oldSize, int(list.size()) * 4)) return false;
    for (size_t i = 0; i < list.size(); ++i) o->pNodeList[i] = list[i];
    o->iNbNode = int(list.size());
    return true;
}

// Returned by value, so the point stays valid when new nodes make pNode move.
CURVEPOINT modelOf(const LAYER* l, int node) {
    const NODE& n = l->pNode[node];
    return {n.x, n.y, n.z};
}
CURVEPOINT lerp(const CURVEPOINT& a, const CURVEPOINT& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

bool Curve_PrepareFitted(const OBJECT* object, const std::vector<NODE>& nodes, int type, FittedSpline* curve) {
    std::vector<XYZ> points;
    for (const NODE& n : nodes) points.push_back(XYZ{n.x, n.y, n.z});
    float sigma, a, b;
    Curve_FittedParameters(object, &sigma, &a, &b);
    return curve->Prepare(points, type, sigma, b, a);
}

int Curve_SplineMatch(const LAYER* layer, const int32_t* list, int count, int type, int x, int y, int* segment,
                      float* parameter) {
    std::vector<NODE> nodes;
    if (count < 3 || !Curve_NodesOf(layer, list, count, &nodes)) return 0;
    const std::vector<CURVEPOINT> p = screenPoints(nodes);
    Hit hit{x, y, int(p[0].x), int(p[0].y), segment, parameter};
    // The visitor answers false on a hit to stop the walk, so a walk that reached its end means no
    // hit and gives 0.
    return Curve_WalkSpline(p.data(), count, type, false, flSplineDrawStep,
                            [&](const CURVEPOINT& q, int seg, float u) { return !hit.test(q.x, q.y, seg, u); })
               ? 0
               : 1;
}

int Curve_BezierMatch(const LAYER* layer, const int32_t* list, int count, int, int x, int y, int* segment,
                      float* parameter) {
    std::vector<NODE> nodes;
    if (count < 4 || !Curve_NodesOf(layer, list, count, &nodes)) return 0;
    const std::vector<CURVEPOINT> p = screenPoints(nodes);
    Hit hit{x, y, int(p[0].x), int(p[0].y), segment, parameter};
    return Curve_WalkBezier(p.data(), count, flSplineDrawStep,
                            [&](const CURVEPOINT& q, int seg, float u) { return !hit.test(q.x, q.y, seg, u); })
               ? 0
               : 1;
}

int Curve_FittedSplineMatch(const LAYER* layer, const OBJECT* object, const int32_t* list, int count, int type,
                            int x, int y, int* segment, float* parameter) {
    std::vector<NODE> nodes;
    if (count < 2 || !Curve_NodesOf(layer, list, count, &nodes)) return 0;
    FittedSpline curve;
    if (!Curve_PrepareFitted(object, nodes, type, &curve)) return 0;
    const float s = flSplineDrawStep;
    // A step longer than the whole curve leaves nothing to test: a step of 5 with a Count of 4
    // gives 1.25.
    if (s / float(curve.Count()) > 1) return 0;
    Hit hit{x, y, 0, 0, segment, parameter};
    // A fitted spline runs through model positions, so its samples are projected one by one
    // instead of being computed between screen positions.
    screenOf(curve.At(0, true), &hit.px, &hit.py);
    return Curve_WalkFitted(curve, s,
                            [&](const XYZ& p, int seg, float t) {
                                int sx, sy;
                                screenOf(p, &sx, &sy);
                                return !hit.test(sx, sy, seg, t);
                            })
               ? 0
               : 1;
}

int Curve_Match(const LAYER* layer, const OBJECT* o, int x, int y, int* segment, float* parameter) {
    if (!layer || !o) return 0;
    switch (o->iDrawType) {
    case 1: case 2: return Curve_SplineMatch(layer, o->pNodeList, o->iNbNode, o->iDrawType, x, y, segment, parameter);
    case 3: return Curve_BezierMatch(layer, o->pNodeList, o->iNbNode, 3, x, y, segment, parameter);
    case 6: case 7:
        return Curve_FittedSplineMatch(layer, o, o->pNodeList, o->iNbNode, o->iDrawType, x, y, segment, parameter);
    default: return 0;
    }
}

int Curve_Search(int x, int y, int* layerSlot, int* object) {
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        const LAYER* l = pLayer[s];
        // The current layer is searched whatever LAY_Ok says. The lowest slot wins, and within it
        // the lowest object index.
        if (!l || !(l == pLayerCur || (bInterLayerSelect == 1 && LAY_Ok(l)))) continue;
        for (int i = 0; i < l->iNbObject; ++i) {
            int segment;
            float u;
            if (Curve_Match(l, &l->pObject[i], x, y, &segment, &u)) {
                *layerSlot = s, *object = i;
                return 1;
            }
        }
    }
    return 0;
}

// Segment i is shaped by the nodes i, i + 1 and i + 2, so an open curve has count - 2 segments and
// a closed one, whose indexes wrap round, has count. The segment becomes a spline of its own with
// six new nodes, and the rest of the curve is cut off at its two ends.
void Curve_SplineInsertNode(LAYER* l, int index, int i) {
    if (!l || index < 0 || index >= l->iNbObject) return;
    const OBJECT& o = l->pObject[index];
    const int count = o.iNbNode;
    const bool closed = o.iDrawType == 2;
    if (count < 3 || i < 0 || i >= (closed ? count : count - 2)) return;
    // Copied because objects are added and this object's list is replaced below, while the old
    // indexes are still needed.
    const std::vector<int32_t> nodes(o.pNodeList, o.pNodeList + count);
    for (int32_t n : nodes)
        if (n < 0 || n >= l->iNbNode) return;
    auto at = [&](int k) { return nodes[size_t(k % count)]; };
    const CURVEPOINT L = modelOf(l, at(i)), M = modelOf(l, at(i + 1)), R = modelOf(l, at(i + 2));
    const bool first = !closed && i == 0, last = !closed && count == i + 3;
    // A piece starts and ends midway between neighbouring nodes, except at the ends of an open
    // curve, where it meets the node itself.
    const CURVEPOINT S = first ? L : lerp(L, M, 0.5), E = last ? R : lerp(M, R, 0.5);
    const CURVEPOINT V = {(2 * M.x + S.x + E.x) / 4, (2 * M.y + S.y + E.y) / 4, (2 * M.z + S.z + E.z) / 4};
    const CURVEPOINT MS = lerp(M, S, 0.5), ME = lerp(M, E, 0.5);
    // The quadratic piece S, M, E is halved twice. Along one axis S = 0, M = 4, E = 8 give V = 4,
    // MS = 2, ME = 6 and the nodes 0, 1, 3, 5, 7, 8; their inner middles 2, 4 and 6 lie on the old
    // piece.
    const CURVEPOINT refined[6] = {S, lerp(MS, S, 0.5), lerp(MS, V, 0.5), lerp(V, ME, 0.5), lerp(ME, E, 0.5), E};
    int added[6];
    for (int k = 0; k < 6; ++k)
        if ((added[k] = addNode(l, refined[k])) < 0) return;
    // The refined piece, then the part before it; the curve keeps the part after it.
    Curve_SplineCreateFromSelection(0);
    std::vector<int32_t> rest;
    if (closed) {
        // Cut open at the segment: from its end round the loop back to its start, an open spline of the same shape.
        rest.push_back(added[5]);
        // With four nodes and i = 1 the list becomes E, 3, 0, 1, S; node 2, the middle one of the
        // segment, drops out.
        for (int k = i + 2; k <= i + count; ++k) rest.push_back(at(k));
        rest.push_back(added[0]);
    } else if (!last) {
        // Nothing lies before segment 0. With five nodes and i = 1 the part before is 0, 1, S and
        // the rest is E, 3, 4.
        if (i > 0) {
            Selection_Free(l);
            for (int k = 0; k <= i; ++k) Selection_AddNode(l, nodes[size_t(k)], 0, 0, 1);
            Selection_AddNode(l, added[0], 0, 0, 1);
            Curve_SplineCreateFromSelection(0);
        }
        rest.push_back(added[5]);
        rest.insert(rest.end(), nodes.begin() + i + 2, nodes.end());
    } else {
        // S replaces the last two nodes: five nodes and i = 2 leave 0, 1, 2, S.
        rest.assign(nodes.begin(), nodes.end() - 2);
        rest.push_back(added[0]);
    }
    // A curve left with fewer than three nodes draws nothing: the refined piece takes its place.
    if (rest.size() < 3) {
        Object_Delete(l, index);
    } else {
        setNodeList(&l->pObject[index], rest);
        // A closed curve has been cut open, so it must become type 1 as well.
        l->pObject[index].iDrawType = 1;
    }
}

// Segment k uses the nodes 3k to 3k + 3, so k = 1 needs at least seven nodes. Its four nodes
// become seven: the two old handles move and three new nodes follow them. Along one axis 0, 0, 8,
// 8 split at t = 0.5 gives 0, 0, 2, 4, 6, 8, 8.
void Curve_BezierInsertNode(LAYER* l, int index, int k, float t) {
    if (!l || index < 0 || index >= l->iNbObject) return;
    OBJECT* o = &l->pObject[index];
    if (k < 0 || 3 * k + 3 >= o->iNbNode) return;
    const int32_t* q = o->pNodeList + 3 * k;
    for (int j = 0; j < 4; ++j)
        if (q[j] < 0 || q[j] >= l->iNbNode) return;
    // Read out now, because the insertions below change the list that q points into.
    const int n1 = q[1], n2 = q[2];
    const CURVEPOINT P0 = modelOf(l, q[0]), P1 = modelOf(l, n1), P2 = modelOf(l, n2), P3 = modelOf(l, q[3]);
    const CURVEPOINT P01 = lerp(P0, P1, t), P12 = lerp(P1, P2, t), P23 = lerp(P2, P3, t);
    const CURVEPOINT P012 = lerp(P01, P12, t), P123 = lerp(P12, P23, t), P0123 = lerp(P012, P123, t);
    auto move = [&](int node, const CURVEPOINT& p) {
        NODE& n = l->pNode[node];
        n.x = float(p.x), n.y = float(p.y), n.z = float(p.z);
        Model_CalculNode(l, node);
    };
    move(n1, P01);
    move(n2, P012);
    int anchor = n2;
    for (const CURVEPOINT& p : {P0123, P123, P23}) {
        const int node = addNode(l, p);
        if (node < 0) return;
        Object_InsertNewNode(&l->pObject[index], anchor, node);
        anchor = node;
    }
}

void Curve_FittedSplineInsertNode(LAYER* l, int index, int segment, float t) {
    if (!l || index < 0 || index >= l->iNbObject) return;
    const OBJECT& o = l->pObject[index];
    std::vector<NODE> nodes;
    if (!Curve_NodesOf(l, o.pNodeList, o.iNbNode, &nodes)) return;
    FittedSpline curve;
    if (!Curve_PrepareFitted(&o, nodes, o.iDrawType, &curve)) return;
    curve.At(0, true);
    const XYZ p = curve.At(t, false);
    // The node of every purged point, as the purge keeps them.
    std::vector<int32_t> kept;
    // Segments count the purged points, so they cannot index the object's list directly. If nodes
    // 0 and 1 of the list 0, 1, 2, 3 coincide, the kept nodes are 0, 2, 3 and segment 1 starts at
    // node 2.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const NODE& a = nodes[i];
        if (!kept.empty()) {
            const NODE& b = l->pNode[kept.back()];
            if (a.x == b.x && a.y == b.y && a.z == b.z) continue;
        }
        kept.push_back(o.pNodeList[i]);
    }
    if (kept.size() > 1) {
        const NODE &a = l->pNode[kept.back()], &b = l->pNode[kept.front()];
        if (a.x == b.x && a.y == b.y && a.z == b.z) kept.pop_back();
    }
    // The closing segment, -1, starts at the last kept node, so the new node goes in after that
    // one.
    const int at = segment < 0 ? int(kept.size()) - 1 : segment;
    if (at < 0 || at >= int(kept.size())) return;
    const int node = addNode(l, CURVEPOINT{p.x, p.y, p.z});
    if (node >= 0) Object_InsertNewNode(&l->pObject[index], kept[size_t(at)], node);
}

uint8_t Curve_InsertNode(const SCRIPT*) {
    Selection_Draw(1);
    Selection_Free(nullptr);
    LAYER* target = nullptr;
    int index = -1, segment = 0;
    float t = 0;
    if (pinNode && inNbNode > 0) {
        const CLICKNODE& pick = pinNode[inNbNode - 1];
        const int x = int(pick.xs), y = int(pick.ys);
        for (int s = iFirstLayer; pLayer && s <= iLastLayer && !target; ++s) {
            LAYER* l = pLayer[s];
            for (int i = 0; l && i < l->iNbObject; ++i)
                if (Curve_Match(l, &l->pObject[i], x, y, &segment, &t)) {
                    target = l, index = i;
                    break;
                }
        }
    }
    if (target) {
        // Asked before the layer's geometry is touched; the answer 2 ends the step with nothing
        // inserted.
        if (Interactive_AddToUndo(target) == 2) return 0;
        switch (target->pObject[index].iDrawType) {
        case 1: case 2: Curve_SplineInsertNode(target, index, segment); break;
        case 3: Curve_BezierInsertNode(target, index, segment, t); break;
        // Curve_Match reports hits for types 1, 2, 3, 6 and 7, so the two fitted types arrive
        // here.
        default: Curve_FittedSplineInsertNode(target, index, segment, t); break;
        }
    } else {
        Sound(1);
    }
    LAY_SetPointCount();
    if (LAYER* l = target ? target : pLayerCur) Model_CalculLayerExtrema(l);
    Selection_Draw(-1);
    return 1;
}
