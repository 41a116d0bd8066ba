/*
 * Turns each unlocked layer's selected nodes, in selection order, into a chain of cubic Bezier
 * segments. A segment is fitted by least squares with its end tangents fixed; if it strays too far
 * from the nodes, the run is split at the worst node and both parts are fitted in turn. Finished
 * segments are written straight into the layer's selection as a control polygon, which then
 * becomes an object. The parts must therefore be emitted from first to last, and the original
 * selection is copied before it is cleared.
 */
#include "modelling/bezierfit.h"

#include <cmath>

#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "modelling/curvedraw.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

namespace {

XYZD add(const XYZD& a, const XYZD& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
XYZD sub(const XYZD& a, const XYZD& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
XYZD mul(const XYZD& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(const XYZD& a, const XYZD& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double len(const XYZD& a) { return std::sqrt(dot(a, a)); }
XYZD unit(const XYZD& a) {
    const double l = len(a);
    // A zero vector stays zero instead of dividing by zero; callers test for that or let it fall
    // through to the straight segment.
    return l > 0 ? mul(a, 1 / l) : XYZD{0, 0, 0};
}

XYZD point(const LAYER* l, const int32_t* nodes, int i) {
    const NODE& n = l->pNode[nodes[i]];
    return {double(n.x), double(n.y), double(n.z)};
}

// The four cubic Bernstein weights, which add up to 1 for any u: at 0.5 they are 0.125, 0.375,
// 0.375 and 0.125.
double B0(double u) { return (1 - u) * (1 - u) * (1 - u); }
double B1(double u) { return 3 * u * (1 - u) * (1 - u); }
double B2(double u) { return 3 * u * u * (1 - u); }
double B3(double u) { return u * u * u; }

// The segment's inner control points become nodes; the polygon goes on in the selection.
void emit(LAYER* l, const int32_t* nodes, int first, int last, const std::vector<XYZD>& b) {
    // Neighbouring segments share an end node, so only the segment that starts the run adds its
    // first node. Two segments thus give 7 entries, not 8.
    if (first == 0) Selection_AddNode(l, nodes[0], 0, 0, 1);
    for (int k : {1, 2})
        if (!Node_Add2(l, float(b[size_t(k)].x), float(b[size_t(k)].y), float(b[size_t(k)].z), nullptr)) return;
    Selection_AddNode(l, nodes[last], 0, 0, 1);
}

std::vector<XYZD> straight(const XYZD& p0, const XYZD& p3, const XYZD& t1, const XYZD& t2) {
    // The inner points lie a third of the chord from their ends, along the tangents. For ends 3
    // apart on the x axis and tangents facing each other, they fall at 1 and 2.
    const double d = len(sub(p3, p0)) / 3;
    return {p0, add(p0, mul(t1, d)), add(p3, mul(t2, d)), p3};
}

std::vector<double> reparameterize(const LAYER* l, const int32_t* nodes, int first, int last,
                                   const std::vector<double>& u, const std::vector<XYZD>& b) {
    std::vector<double> out(u.size());
    for (int i = first; i <= last; ++i)
        out[size_t(i - first)] = Spline_NewtonRaphsonRootFind(l, b, nodes[i], u[size_t(i - first)]);
    return out;
}

}  // namespace

// Repeated interpolation between neighbours, which needs degree + 1 points. It can work in place
// because w[k] is overwritten only after its last use, while w[k + 1] still holds the level
// before.
XYZD Spline_Bezier(int degree, const XYZD* points, double t) {
    std::vector<XYZD> w(points, points + degree + 1);
    for (int level = 1; level <= degree; ++level)
        for (int k = 0; k <= degree - level; ++k) w[size_t(k)] = add(mul(w[size_t(k)], 1 - t), mul(w[size_t(k) + 1], t));
    return w[0];
}

// Parameters are the travelled distance over the total: nodes at x = 0, 1 and 4 give 0, 0.25 and
// 1. When all nodes coincide the division is 0 by 0, and the caller recognises the run by its last
// value not being finite.
std::vector<double> Spline_ChordlengthParametrize(const LAYER* l, const int32_t* nodes, int first, int last) {
    std::vector<double> u(size_t(last - first + 1), 0);
    for (int i = first + 1; i <= last; ++i)
        u[size_t(i - first)] = u[size_t(i - first - 1)] + len(sub(point(l, nodes, i), point(l, nodes, i - 1)));
    const double total = u.back();
    for (size_t i = 1; i < u.size(); ++i) u[i] /= total;
    return u;
}

// The ends and tangent directions are given, so only the two distances along the tangents are
// unknown. The loop sums the 2 by 2 normal equations for them, with tmp as the part of each node
// the fixed ends do not explain, and Cramer's rule solves them.
std::vector<XYZD> Spline_GenerateBezier(const LAYER* l, const int32_t* nodes, int first, int last,
                                        const std::vector<double>& u, const XYZD& t1, const XYZD& t2) {
    const XYZD p0 = point(l, nodes, first), p3 = point(l, nodes, last);
    double c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
    for (int i = first; i <= last; ++i) {
        const double ui = u[size_t(i - first)];
        const XYZD a0 = mul(t1, B1(ui)), a1 = mul(t2, B2(ui));
        c00 += dot(a0, a0), c01 += dot(a0, a1), c11 += dot(a1, a1);
        const XYZD tmp = sub(point(l, nodes, i), add(mul(p0, B0(ui) + B1(ui)), mul(p3, B2(ui) + B3(ui))));
        x0 += dot(a0, tmp), x1 += dot(a1, tmp);
    }
    double det = c00 * c11 - c01 * c01;
    if (det == 0) det = c00 * c11 * 1e-11;
    const double al = (x0 * c11 - x1 * c01) / det, ar = (c00 * x1 - c01 * x0) / det;
    // A negative distance would put a control point behind its end and make a loop. A zero tangent
    // makes the distances NaN, which fails the test too, so both cases take the straight segment.
    if (al >= 0 && ar >= 0) return {p0, add(p0, mul(t1, al)), add(p3, mul(t2, ar)), p3};
    return straight(p0, p3, t1, t2);
}

double Spline_BezierComputeMaxError(const LAYER* l, const int32_t* nodes, int first, int last,
                                    const std::vector<XYZD>& b, const std::vector<double>& u, int* split) {
    *split = (last - first + 1) / 2;
    double worst = 0;
    for (int i = first + 1; i < last; ++i) {
        const XYZD d = sub(Spline_Bezier(3, b.data(), u[size_t(i - first)]), point(l, nodes, i));
        // The error is a squared distance, so a limit of 1e-4 allows the curve to pass 0.01 model
        // units from a node.
        const double e = dot(d, d);
        // Taking equal errors as well means the last of several equal nodes wins, and that a node
        // strictly inside the run is chosen even when all errors are zero.
        if (e >= worst) worst = e, *split = i;
    }
    return worst;
}

double Spline_NewtonRaphsonRootFind(const LAYER* l, const std::vector<XYZD>& q, int node, double u) {
    // Control points of the first and second derivative. The step below moves u towards the place
    // where the line from curve to node stands at right angles to the curve; a zero or infinite
    // denominator leaves u as it was.
    const XYZD q1[3] = {mul(sub(q[1], q[0]), 3), mul(sub(q[2], q[1]), 3), mul(sub(q[3], q[2]), 3)};
    const XYZD q2[2] = {mul(sub(q1[1], q1[0]), 2), mul(sub(q1[2], q1[1]), 2)};
    const NODE& n = l->pNode[node];
    const XYZD d = sub(Spline_Bezier(3, q.data(), u), XYZD{n.x, n.y, n.z});
    const XYZD d1 = Spline_Bezier(2, q1, u), d2 = Spline_Bezier(1, q2, u);
    const double den = dot(d1, d1) + dot(d, d2);
    return den != 0 && std::isfinite(den) ? u - dot(d, d1) / den : u;
}

void Spline_BezierFitCubic(LAYER* l, const int32_t* nodes, int first, int last, const XYZD* t1, const XYZD* t2,
                           double error) {
    if (!l || !nodes || last <= first) return;
    const XYZD p0 = point(l, nodes, first), p3 = point(l, nodes, last);
    std::vector<double> u = Spline_ChordlengthParametrize(l, nodes, first, last);
    // Two nodes, or a run whose nodes all lie at one place: the straight segment.
    if (last - first == 1 || !std::isfinite(u.back())) return emit(l, nodes, first, last, straight(p0, p3, *t1, *t2));
    std::vector<XYZD> b = Spline_GenerateBezier(l, nodes, first, last, u, *t1, *t2);
    int split = first;
    double worst = Spline_BezierComputeMaxError(l, nodes, first, last, b, u, &split);
    if (worst <= error) return emit(l, nodes, first, last, b);
    if (worst <= error * error) {
        for (int round = 0; round < 24; ++round) {
            const std::vector<double> u2 = reparameterize(l, nodes, first, last, u, b);
            b = Spline_GenerateBezier(l, nodes, first, last, u2, *t1, *t2);
            worst = Spline_BezierComputeMaxError(l, nodes, first, last, b, u2, &split);
            if (worst <= error) return emit(l, nodes, first, last, b);
            u = u2;
        }
    }
    // The two differences add up to the step from the node after the split to the node before it,
    // so this tangent points back along the run. That suits the end of the left part; the right
    // part starts with its negative. The split lies strictly inside the run, so both neighbours
    // exist.
    const XYZD centre = unit(mul(add(sub(point(l, nodes, split - 1), point(l, nodes, split)),
                                     sub(point(l, nodes, split), point(l, nodes, split + 1))),
                                 0.5));
    const XYZD back = mul(centre, -1);
    // Left before right, since emitting appends to the selection. Each part has fewer nodes than
    // the whole, so the recursion ends at two nodes at the latest.
    Spline_BezierFitCubic(l, nodes, first, split, t1, &centre, error);
    Spline_BezierFitCubic(l, nodes, split, last, &back, t2, error);
}

void Curve_BezierCreateFromSelection() {
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->selNode.iNb < 3 || !l->selNode.pList || LAY_IsLocked(l)) continue;
        // A copy, because the selection is freed below and then refilled with the control polygon
        // while these nodes are still being read.
        const std::vector<int32_t> run(l->selNode.pList, l->selNode.pList + l->selNode.iNb);
        const int n = int(run.size());
        // A tangent from an end towards the nearest node that lies elsewhere.
        auto tangent = [&](int from, int step) {
            for (int i = from + step; i >= 0 && i < n; i += step) {
                const XYZD d = sub(point(l, run.data(), i), point(l, run.data(), from));
                if (len(d) > 0) return unit(d);
            }
            return XYZD{0, 0, 0};
        };
        // Both tangents point into the run, the second one backwards from the last node, as the
        // fit expects. Testing the first is enough: it is zero only if all nodes coincide.
        const XYZD t1 = tangent(0, 1), t2 = tangent(n - 1, -1);
        if (len(t1) == 0) {
            Sound(1);  // every selected node at one place: no curve
            continue;
        }
        Selection_Free(l);
        Spline_BezierFitCubic(l, run.data(), 0, n - 1, &t1, &t2, 1e-4);
        const int before = l->iNbObject;
        Object_CreateFromSelection(l, LS(167), 0, 0);
        // The object is drawn only if the count grew; the last entry is then the new one, and
        // otherwise would be an older object.
        if (l->iNbObject > before) {
            const OBJECT& o = l->pObject[l->iNbObject - 1];
            Curve_BezierDraw(nullptr, l, nullptr, 1, o.pNodeList, o.iNbNode, 3);
        }
        LAY_SetPointCount();
    }
    Selection_Draw(-1);
}
