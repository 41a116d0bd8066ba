/*
 * Computes the points of the curve types, reads the style and tension data stored with an object,
 * and creates or retypes objects from the node selection. The walkers pass samples to a callback,
 * whose false answer ends the walk. Spline and Bezier points come from plain formulas without
 * state, whereas a FittedSpline must be prepared successfully first and then carries its search
 * position from one evaluation to the next. The commands check the selection, record the undo,
 * make the object and finish, in that order.
 */
#include "modelling/curve.h"

#include <cmath>
#include <cstring>

#include "documents/byteorder.h"
#include "drawing/drawwin.h"
#include "managers/objectmanager.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "modelling/bezierfit.h"
#include "modelling/curve3d.h"
#include "modelling/curvedraw.h"
#include "modelling/spline.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/strings.h"

namespace {

CURVEPOINT mid(const CURVEPOINT& a, const CURVEPOINT& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2}; }
CURVEPOINT mirror(const CURVEPOINT& a, const CURVEPOINT& b) { return {2 * a.x - b.x, 2 * a.y - b.y, 2 * a.z - b.z}; }

// The samples of one segment: u = 0, s, 2s, ... while u <= 1 + s/2, u summed in single precision.
template <class F> bool segmentSamples(float step, F point) {
    // Written as a negation so that a NaN step is caught along with zero and negative ones, which
    // would never end the loop. No samples counts as not stopped.
    if (!(step > 0)) return true;
    // The half step of slack lets the sample near 1 survive rounding. The last u need not be 1:
    // step 0.3 ends at 0.9, as 1.2 exceeds 1.15, while step 0.35 ends at 1.05.
    for (float u = 0; u <= 1 + step / 2; u += step)
        if (!point(u)) return false;
    return true;
}

}  // namespace

CURVEPOINT Curve_SplinePoint(const CURVEPOINT& l, const CURVEPOINT& m, const CURVEPOINT& r, double u) {
    // At u = 0 this is the middle of L and M, at u = 1 the middle of M and R, so the next segment
    // starts where this one ends. With L 0, M 4, R 8 it runs from 2 through 4 to 6.
    auto one = [u](double L, double M, double R) { return (L + M) / 2 + u * (M - L) + u * u * ((L + R) / 2 - M); };
    return {one(l.x, m.x, r.x), one(l.y, m.y, r.y), one(l.z, m.z, r.z)};
}

CURVEPOINT Curve_SplineStart(const CURVEPOINT* nodes, int type) { return type == 2 ? mid(nodes[0], nodes[1]) : nodes[0]; }

bool Curve_WalkSpline(const CURVEPOINT* nodes, int n, int type, bool keepLastEnd, float step,
                      const CURVESAMPLE& sample) {
    if (!nodes || n < 3) return false;
    const bool closed = type == 2;
    // Five nodes give three segments when open; when closed they give five, the last two taking
    // control points from the start of the list through the modulo.
    const int segments = closed ? n : n - 2;
    for (int i = 0; i < segments; ++i) {
        CURVEPOINT l = nodes[i], m = nodes[(i + 1) % n], r = nodes[(i + 2) % n];
        // The middle of 2a - b and b is a, so replacing the outer control point by this reflection
        // makes the curve start exactly at the first node. The next line does the same for the
        // last node.
        if (!closed && i == 0) l = mirror(nodes[0], nodes[1]);
        if (!closed && i == segments - 1 && !keepLastEnd) r = mirror(nodes[n - 1], nodes[n - 2]);
        if (!segmentSamples(step, [&](float u) { return sample(Curve_SplinePoint(l, m, r, u), i, u); })) return false;
    }
    return true;
}

CURVEPOINT Curve_BezierPoint(const CURVEPOINT* p, double t) {
    auto one = [t](double p0, double p1, double p2, double p3) {
        // Power-basis coefficients, evaluated by Horner's rule below: t = 0 leaves p0, and at t =
        // 1 the terms add up to p3.
        const double a = p3 - p0 + 3 * (p1 - p2), b = 3 * (p2 - 2 * p1 + p0), c = 3 * (p1 - p0);
        return ((a * t + b) * t + c) * t + p0;
    };
    return {one(p[0].x, p[1].x, p[2].x, p[3].x), one(p[0].y, p[1].y, p[2].y, p[3].y),
            one(p[0].z, p[1].z, p[2].z, p[3].z)};
}

bool Curve_WalkBezier(const CURVEPOINT* nodes, int n, float step, const CURVESAMPLE& sample) {
    if (!nodes || n < 4) return false;
    // Neighbouring segments share a node, and nodes that do not fill a segment are ignored: nine
    // nodes give two segments over nodes 0 to 6, and nodes 7 and 8 have no effect.
    for (int k = 0; k < (n - 1) / 3; ++k) {
        const CURVEPOINT* p = nodes + 3 * k;
        if (!segmentSamples(step, [&](float u) { return sample(Curve_BezierPoint(p, u), k, u); })) return false;
    }
    return true;
}

bool FittedSpline::Prepare(const std::vector<XYZ>& points, int type, float sigma, float startAngle,
                           float endAngle) {
    closed_ = type == 7;
    n_ = int(points.size());
    // The spline routines get arrays whose points sit at 1 to n; element 0 is only a placeholder.
    p_.assign(size_t(n_) + 1, XYZ{0, 0, 0});
    for (int i = 0; i < n_; ++i) p_[size_t(i) + 1] = points[size_t(i)];
    Spline_PurgeNodeList(p_.data(), &n_);
    if (n_ < 2) return false;
    // Sized after the purge, which may have lowered n_.
    m_.assign(size_t(n_) + 1, XYZ{0, 0, 0});
    work_.assign(2 * (size_t(n_) + 1), 0.0f);
    sigma_ = sigma;
    if (closed_) {
        Spline_ClosedPrepareData(n_, p_.data(), m_.data(), work_.data(), &S_, &sigma_);
    } else if (!Spline_PrepareData(n_, p_.data(), &startAngle, &endAngle, m_.data(), work_.data(), &S_, &sigma_)) {
        return false;
    }
    // A preparation can finish and still leave NaN or infinite coefficients, so success is judged
    // on the results as well.
    for (const XYZ& m : m_)
        if (!std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(m.z)) return false;
    return std::isfinite(S_) && S_ > 0;
}

XYZ FittedSpline::At(float t, bool restart) {
    XYZ out{0, 0, 0};
    // The sign carries the restart choice and the magnitude carries t. Without a restart the
    // search goes on from index_ and run_, so evaluations of one pass depend on their order.
    const float arg = restart ? std::fabs(t) : -std::fabs(t);
    if (closed_) Spline_ClosedGet3DNode(arg, &out, n_, p_.data(), m_.data(), S_, sigma_, &index_, &run_);
    else Spline_Get3DNode(arg, &out, n_, p_.data(), m_.data(), S_, sigma_, &index_, &run_);
    return out;
}

bool Curve_WalkFitted(FittedSpline& curve, float s, const std::function<bool(const XYZ&, int, float)>& sample) {
    const int n = curve.Count();
    if (n < 1 || !(s > 0)) return true;
    const float step = s / float(n);
    if (step > 1) return true;
    // No call here restarts the search, so the caller evaluates the start with restart set before
    // walking. With s 0.5 and five points the step is 0.1, and t runs from 0.1 to about 1.
    for (float t = step; t <= 1 + step / 2; t += step) {
        const XYZ p = curve.At(t, false);
        if (!sample(p, curve.Segment(), t)) return false;
    }
    return true;
}

void Curve_FittedParameters(const OBJECT* object, float* sigma, float* startAngle, float* endAngle) {
    // Read into locals because Curve_GetFittedData may fail after writing some of its outputs; the
    // caller then gets the defaults as a complete set.
    float s = 0, a = 0, b = 0;
    if (object && Curve_GetFittedData(object, &s, &a, &b) && std::isfinite(s) && std::isfinite(a) &&
        std::isfinite(b)) {
        // A tension next to zero has no single-precision solution (0/0 terms): the smallest one that has.
        constexpr float kLeast = 0.05f;
        // A tension of 0.02 becomes 0.05 and -0.02 becomes -0.05; signbit also sends negative zero
        // to -0.05.
        if (std::fabs(s) < kLeast) s = std::signbit(s) ? -kLeast : kLeast;
        *sigma = s, *startAngle = a, *endAngle = b;
    } else {
        *sigma = -0.15f, *startAngle = 0, *endAngle = 0;
    }
}

int Curve_GetStyle(const LAYER* layer, const OBJECT* object, LINESTYLE* style) {
    // Following the layer is the default, and it stands when the object has no stored style or one
    // that is too short.
    style->iLayerStyle = 1;
    if (object && object->pData) {
        OBJECTDATABASE* store = object->pData;
        int16_t type = 0;
        void* data = nullptr;
        int32_t size = 0;
        if (ObjectDataBase_GetFieldData(&store, "DRAWSTYLE/STYLE", &type, &data, &size, nullptr, 0, nullptr) ==
                DB_OK &&
            data && size >= int32_t(sizeof(LINESTYLE))) {
            // Raw bytes, kept in the order of the machine that wrote them: little-endian.
            const uint8_t* b = static_cast<const uint8_t*>(data);
            style->iColor = int32_t(Endian_GetLE32(b));
            style->iPen = int32_t(Endian_GetLE32(b + 4));
            style->iLineType = int32_t(Endian_GetLE32(b + 8));
            style->iKind = int32_t(Endian_GetLE32(b + 12));
            style->iLayerStyle = int32_t(Endian_GetLE32(b + 16));
            style->dwFlags = Endian_GetLE32(b + 20);
            if (style->iLayerStyle == 0) return 1;
        }
    }
    // Only colour, pen and line type come from the layer. iKind and dwFlags keep the stored
    // values, or whatever the caller had there when nothing was stored.
    if (layer) {
        style->iColor = layer->iColor;
        style->iPen = LineStyle_FindNearest(float(layer->iThickness), &tabUserPens);
        style->iLineType = layer->iLineType;
    }
    return 1;
}

int Curve_GetFittedData(const OBJECT* object, float* sigma, float* startAngle, float* endAngle) {
    if (!object || !object->pData) return 0;
    OBJECTDATABASE* store = object->pData;
    // Longer data is accepted and only the first size bytes are used; memcpy makes no demand on
    // the alignment of the stored bytes.
    auto field = [&](const char* key, void* out, int32_t size) {
        int16_t type = 0;
        void* data = nullptr;
        int32_t length = 0;
        if (ObjectDataBase_GetFieldData(&store, key, &type, &data, &length, nullptr, 0, nullptr) != DB_OK || !data ||
            length < size)
            return false;
        std::memcpy(out, data, size_t(size));
        return true;
    };
    float tension = 0;
    if (!field("DRAWSTYLE/Tension", &tension, 4)) return 0;
    *sigma = tension;
    // Each tangent is an x, y pair of doubles. A start tangent (0, 1) gives -pi/2 - pi = -3pi/2,
    // and the same end tangent gives -pi/2 + pi = pi/2.
    double start[2], end[2];
    if (!field("DRAWSTYLE/StartTangent", start, 16)) return 0;
    *startAngle = float(std::atan2(-start[1], start[0]) - M_PI);
    if (!field("DRAWSTYLE/EndTangent", end, 16)) return 0;
    *endAngle = float(std::atan2(-end[1], end[0]) + M_PI);
    return 1;
}

int Curve_Find(const LAYER* layer) {
    if (!layer || layer->iNbObject <= 0 || layer->selNode.iNb <= 0 || !layer->selNode.pList) return -1;
    std::vector<uint8_t> marked(size_t(std::max(0, layer->iNbNode)));
    for (int i = 0; i < layer->iNbObject; ++i) {
        const OBJECT& o = layer->pObject[i];
        if (!DRAWTYPE_IsCurve(o.iDrawType)) continue;
        // The marks are cleared for each curve, so nodes of an earlier one cannot complete the
        // match. The curve may hold more nodes than are selected.
        std::fill(marked.begin(), marked.end(), 0);
        for (int k = 0; k < o.iNbNode; ++k)
            if (o.pNodeList[k] >= 0 && o.pNodeList[k] < layer->iNbNode) marked[size_t(o.pNodeList[k])] = 1;
        bool all = true;
        for (int k = 0; all && k < layer->selNode.iNb; ++k) {
            const int node = layer->selNode.pList[k];
            all = node >= 0 && node < layer->iNbNode && marked[size_t(node)];
        }
        if (all) return i;
    }
    return -1;
}

LAYER* Curve_SingleSelectedLayer(int least) {
    LAYER* found = nullptr;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb < least || LAY_IsLocked(l)) continue;
        // Layers below the minimum do not count as a second match: with least 3, layers with 5 and
        // 2 selected nodes still give the first.
        if (found) return nullptr;
        found = l;
    }
    return found;
}

int Curve_GetCurveCount(const LAYER* layer) {
    int count = 0;
    for (int i = 0; layer && i < layer->iNbObject; ++i) count += DRAWTYPE_IsCurve(layer->pObject[i].iDrawType);
    return count;
}

namespace {

// The spline and fitted-spline creation: retype an object of exactly the selected nodes, else make a new one.
void createFromSelection(int type, int nameString, int draw) {
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb <= 0 || !l->selNode.pList || LAY_IsLocked(l)) continue;
        int index = -1;
        // An object on exactly these nodes is retyped, which avoids a second object over the same
        // list.
        if (Object_DoesObjectExist(l->selNode.pList, l->selNode.iNb, l->pObject, l->iNbObject, &index)) {
            l->pObject[index].iDrawType = type;
            ObjectManager_ResetNeeded(4);
        } else {
            const int before = l->iNbObject;
            Object_CreateFromSelection(l, LS(nameString), 0, 0);
            // An unchanged count means no object was made, so there is nothing to draw and the
            // next layer is tried.
            if (l->iNbObject == before) continue;
            index = l->iNbObject - 1;
        }
        if (!draw) continue;
        // Taken only now, as creating an object may have moved the array.
        const OBJECT& o = l->pObject[index];
        if (type == 1) Curve_SplineDraw(nullptr, l, nullptr, 1, o.pNodeList, o.iNbNode, 1, 0);
        else Curve_FittedSplineDraw(nullptr, l, nullptr, o.pNodeList, o.iNbNode, 6, 0, 0, 1, &rectDrawWin);
    }
}

int32_t createCommand(COMMANDCALL& call) {
    const bool bezier = call.id == 416;
    // The creation functions walk all layers, but the undo below covers just this one; requiring a
    // single eligible layer keeps the two in step.
    LAYER* l = Curve_SingleSelectedLayer(bezier ? 3 : 1);
    const char* why = bezier ? "select three nodes or more in one unlocked layer (the selection lies in none or several)"
                             : "select nodes in one unlocked layer (the selection lies in none or several)";
    if (Command_Gate(call, l ? 0 : Command_Off(why))) return call.state;
    // Recorded before anything changes. The Bezier fit adds its inner control points as nodes, so
    // only that command saves the nodes too.
    Undo_AddToUndo(l->iNum, 1, call.id, 1, (bezier ? UNDO_NODES : 0) | UNDO_OBJECTS | UNDO_SELECTION);
    if (call.id == 415) Curve_SplineCreateFromSelection(1);
    else if (bezier) Curve_BezierCreateFromSelection();
    else Curve_FittedCreateFromSelection(1);
    return Command_Finish(call, CommandOutcome::Acted, true);
}

}  // namespace

void Curve_SplineCreateFromSelection(int draw) { createFromSelection(1, 165, draw); }
void Curve_FittedCreateFromSelection(int draw) { createFromSelection(6, 168, draw); }

void Curve_InstallCommands() {
    Command_SetHandler(415, createCommand);
    Command_SetHandler(416, createCommand);
    Command_SetHandler(655, createCommand);
    Curve3D_InstallCommands();
}
