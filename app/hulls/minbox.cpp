#include "hulls/minbox.h"

#include <boost/multiprecision/gmp.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Vec3 {
    double x, y, z;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }

// A convex polyhedron with what the searches walk on: compact vertices, faces with unit normals, the edges
// between faces that are not coplanar, and each vertex's neighbours.
struct Polytope {
    std::vector<Vec3> P;
    std::vector<int> original;              // index of each compact vertex in the caller's array
    std::vector<std::array<int, 3>> F;
    std::vector<Vec3> N;
    struct Edge {
        int a, b, fa, fb;
    };
    std::vector<Edge> E;
    std::vector<int> adjStart, adj;

    // Largest dot product of u with a vertex, by steepest ascent over the vertex graph from *start; on a convex
    // polyhedron a vertex no neighbour improves on is a maximum. *start is left on the maximum.
    double Max(Vec3 u, int* start) const
    {
        int v = *start;
        double best = Dot(u, P[v]);
        for (;;) {
            int next = -1;
            for (int k = adjStart[v]; k < adjStart[v + 1]; k++) {
                double d = Dot(u, P[adj[k]]);
                if (d > best) {
                    best = d;
                    next = adj[k];
                }
            }
            if (next < 0)
                break;
            v = next;
        }
        *start = v;
        return best;
    }
};

// Builds the polytope from the caller's vertices and triangles. Returns false when fewer than four vertices
// are used or no triangle has an area.
bool BuildPolytope(const std::vector<Vec3>& vertices, const int* triangles, int triangleCount, Polytope* p)
{
    int n = static_cast<int>(vertices.size());
    std::vector<int> compact(n, -1);
    for (int t = 0; t < triangleCount; t++) {
        std::array<int, 3> f;
        for (int k = 0; k < 3; k++) {
            int v = triangles[3 * t + k];
            if (v < 0 || v >= n)
                return false;
            if (compact[v] < 0) {
                compact[v] = static_cast<int>(p->P.size());
                p->P.push_back(vertices[v]);
                p->original.push_back(v);
            }
            f[k] = compact[v];
        }
        Vec3 normal = Cross(p->P[f[1]] - p->P[f[0]], p->P[f[2]] - p->P[f[0]]);
        double length = Length(normal);
        if (!(length > 0.0))
            continue;    // a sliver with no direction of its own; its edges are kept by its neighbours
        p->F.push_back(f);
        p->N.push_back((1.0 / length) * normal);
    }
    if (p->P.size() < 4 || p->F.size() < 4)
        return false;
    // Triangles wound the other way round (inwards) are turned over, so that the searches see outward normals
    // whatever winding the caller's hull came with.
    double volume = 0.0;
    for (const auto& f : p->F)
        volume += Dot(p->P[f[0]], Cross(p->P[f[1]], p->P[f[2]]));
    if (volume < 0.0) {
        for (size_t f = 0; f < p->F.size(); f++) {
            std::swap(p->F[f][1], p->F[f][2]);
            p->N[f] = -p->N[f];
        }
    }

    // Edges: each undirected vertex pair with the faces on its two sides.
    std::vector<std::pair<uint64_t, int>> halfEdges;
    halfEdges.reserve(p->F.size() * 3);
    for (int f = 0; f < static_cast<int>(p->F.size()); f++) {
        for (int k = 0; k < 3; k++) {
            uint64_t a = static_cast<uint64_t>(p->F[f][k]), b = static_cast<uint64_t>(p->F[f][(k + 1) % 3]);
            uint64_t key = a < b ? (a << 32) | b : (b << 32) | a;
            halfEdges.push_back({key, f});
        }
    }
    std::sort(halfEdges.begin(), halfEdges.end());
    std::vector<std::vector<int>> neighbours(p->P.size());
    for (size_t i = 0; i < halfEdges.size();) {
        size_t j = i + 1;
        while (j < halfEdges.size() && halfEdges[j].first == halfEdges[i].first)
            j++;
        int a = static_cast<int>(halfEdges[i].first >> 32), b = static_cast<int>(halfEdges[i].first & 0xffffffffu);
        neighbours[a].push_back(b);
        neighbours[b].push_back(a);
        if (j - i == 2) {
            int fa = halfEdges[i].second, fb = halfEdges[i + 1].second;
            if (Length(Cross(p->N[fa], p->N[fb])) > 0.0 || Dot(p->N[fa], p->N[fb]) < 0.0)
                p->E.push_back({a, b, fa, fb});
        }
        i = j;
    }
    p->adjStart.assign(p->P.size() + 1, 0);
    for (size_t v = 0; v < p->P.size(); v++)
        p->adjStart[v + 1] = p->adjStart[v] + static_cast<int>(neighbours[v].size());
    p->adj.reserve(p->adjStart.back());
    for (auto& list : neighbours)
        p->adj.insert(p->adj.end(), list.begin(), list.end());
    return true;
}

// Warm starts of the six support walks (maximum and minimum along each axis) of one search.
struct Walks {
    int v[6] = {0, 0, 0, 0, 0, 0};
};

double Volume(const Polytope& p, const Vec3 axes[3], Walks* walks)
{
    double volume = 1.0;
    for (int k = 0; k < 3; k++) {
        double hi = p.Max(axes[k], &walks->v[2 * k]);
        double lo = -p.Max(-axes[k], &walks->v[2 * k + 1]);
        volume *= hi - lo;
    }
    return volume;
}

struct Candidate {
    double volume = std::numeric_limits<double>::infinity();
    Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool found = false;
};

// Boxes with one face on a face of the polyhedron: for each face, each silhouette edge of the view along the
// face normal gives the box whose second axis is perpendicular to it in the face's plane.
void FaceSearch(const Polytope& p, int faceBegin, int faceEnd, Candidate* best)
{
    Walks walks;
    std::vector<std::pair<double, Vec3>> silhouette;
    for (int f = faceBegin; f < faceEnd; f++) {
        Vec3 n = p.N[f];
        // A frame of the face's plane, to visit the silhouette edges in turn around it: the support walks then
        // start next to where they end.
        Vec3 u = std::fabs(n.x) < 0.6 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        u = Cross(n, u);
        u = (1.0 / Length(u)) * u;
        Vec3 v = Cross(n, u);
        silhouette.clear();
        for (const auto& e : p.E) {
            double sa = Dot(n, p.N[e.fa]), sb = Dot(n, p.N[e.fb]);
            if ((sa > 0.0 && sb > 0.0) || (sa < 0.0 && sb < 0.0))
                continue;
            Vec3 w = Cross(n, p.P[e.b] - p.P[e.a]);
            double lw = Length(w);
            if (!(lw > 0.0))
                continue;
            w = (1.0 / lw) * w;
            double angle = std::atan2(Dot(w, v), Dot(w, u));
            if (angle < 0.0) {
                angle += M_PI;
                w = -w;
            }
            silhouette.push_back({angle, w});
        }
        std::sort(silhouette.begin(), silhouette.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        // The width across the face is the same for every box on it.
        double across = Dot(n, p.P[p.F[f][0]]) + p.Max(-n, &walks.v[1]);
        for (const auto& [angle, w] : silhouette) {
            Vec3 axes[3] = {n, w, Cross(n, w)};
            double volume = across;
            for (int k = 1; k < 3; k++)
                volume *= p.Max(axes[k], &walks.v[2 * k]) + p.Max(-axes[k], &walks.v[2 * k + 1]);
            if (volume < best->volume) {
                best->volume = volume;
                std::copy(axes, axes + 3, best->axes);
                best->found = true;
            }
        }
    }
}

// Boxes whose first two faces are flush with two edges e1 and e2 and touch no face: the first normal n1 runs
// along the arc of normals of e1, the second is the direction perpendicular to both n1 and e2, valid while it
// lies in the arc of e2 (up to its sign). Each pair's valid stretch of the arc is sampled and the best sample
// refined by golden section when a smaller box than the best so far may lie near it.
void EdgeSearch(const Polytope& p, Candidate* best)
{
    const double kGolden = 0.6180339887498949;
    const int kMaxSamples = 16;
    Walks walks;
    Vec3 lastW = {1, 0, 0};
    std::vector<std::pair<double, int>> partners;
    int edgeCount = static_cast<int>(p.E.size());

    for (int i = 0; i < edgeCount; i++) {
        const auto& e1 = p.E[i];
        Vec3 na = p.N[e1.fa], nb = p.N[e1.fb];
        double c = Dot(na, nb);
        Vec3 bv = nb - c * na;
        double s = Length(bv);
        if (!(s > 1e-12))
            continue;
        Vec3 b = (1.0 / s) * bv;
        double theta = std::atan2(s, c);

        // The partners that may give a box, visited in turn around the first normal (see the face search).
        partners.clear();
        Vec3 mid = std::cos(0.5 * theta) * na + std::sin(0.5 * theta) * b;
        Vec3 u = Cross(mid, b);
        // Every other edge, in either role: the sampling of the arc of the first edge must not decide, through
        // the order in which the hull happens to list its edges, which boxes are found.
        for (int j = 0; j < edgeCount; j++) {
            if (j == i)
                continue;
            const auto& e2 = p.E[j];
            Vec3 ma = p.N[e2.fa], mb = p.N[e2.fb];
            double p0 = Dot(ma, na), p1 = Dot(ma, nb), q0 = Dot(mb, na), q1 = Dot(mb, nb);
            // Each of ma.n1(t) and mb.n1(t) is a sinusoid with at most one zero on an arc shorter than a half
            // turn; when all four end values share a sign, the product never drops to zero or below.
            if ((p0 > 0 && p1 > 0 && q0 > 0 && q1 > 0) || (p0 < 0 && p1 < 0 && q0 < 0 && q1 < 0))
                continue;
            Vec3 w = Cross(p.P[e2.b] - p.P[e2.a], mid);
            double angle = std::atan2(Dot(w, b), Dot(w, u));
            if (angle < 0.0)
                angle += M_PI;
            partners.push_back({angle, j});
        }
        std::sort(partners.begin(), partners.end());

        for (const auto& [partnerAngle, j] : partners) {
            const auto& e2 = p.E[j];
            Vec3 ma = p.N[e2.fa], mb = p.N[e2.fb];
            double p0 = Dot(ma, na);
            double pb = Dot(ma, b), qb = Dot(mb, b);
            double cuts[4] = {0.0, 0.0, 0.0, theta};
            int cutCount = 1;
            for (auto [alpha, beta] : {std::pair{p0, pb}, std::pair{Dot(mb, na), qb}}) {
                double t = std::atan2(-alpha, beta);
                if (t < 0.0)
                    t += M_PI;
                if (t > 0.0 && t < theta)
                    cuts[cutCount++] = t;
            }
            if (cutCount == 3 && cuts[2] < cuts[1])
                std::swap(cuts[1], cuts[2]);
            cuts[cutCount++] = theta;

            Vec3 d2 = p.P[e2.b] - p.P[e2.a];
            d2 = (1.0 / Length(d2)) * d2;
            auto axesAt = [&](double t, Vec3 axes[3]) {
                Vec3 n1 = std::cos(t) * na + std::sin(t) * b;
                Vec3 w = Cross(d2, n1);
                double lw = Length(w);
                if (!(lw > 1e-9))
                    return false;
                w = (1.0 / lw) * w;
                if (Dot(w, lastW) < 0.0)
                    w = -w;    // the same axis; keeps the support walks short
                lastW = w;
                axes[0] = n1;
                axes[1] = w;
                axes[2] = Cross(axes[0], axes[1]);
                return true;
            };
            auto volumeAt = [&](double t) {
                Vec3 axes[3];
                if (!axesAt(t, axes))
                    return std::numeric_limits<double>::infinity();
                return Volume(p, axes, &walks);
            };

            for (int k = 0; k + 1 < cutCount; k++) {
                double t0 = cuts[k], t1 = cuts[k + 1];
                if (!(t1 - t0 > 1e-12))
                    continue;
                double tm = 0.5 * (t0 + t1);
                Vec3 nm = std::cos(tm) * na + std::sin(tm) * b;
                if (Dot(ma, nm) * Dot(mb, nm) > 0.0)
                    continue;

                // Long stretches (the arcs of a small polyhedron) get more samples than the short arcs of a
                // finely facetted one, over which the volume hardly varies.
                int samples = std::clamp(static_cast<int>((t1 - t0) / 0.04) + 2, 2, kMaxSamples);
                double ts[kMaxSamples + 1], vs[kMaxSamples + 1];
                int bestSample = 0;
                for (int q = 0; q <= samples; q++) {
                    ts[q] = t0 + (t1 - t0) * q / samples;
                    vs[q] = volumeAt(ts[q]);
                    if (vs[q] < vs[bestSample])
                        bestSample = q;
                }
                // Refine only where a smaller box than the best may lie: at an end, when the volume first drops
                // going inwards; inside, see below.
                double lo, hi;
                if (bestSample == 0 || bestSample == samples) {
                    double step = (t1 - t0) / samples;
                    double inward = bestSample == 0 ? 1e-4 * step : -1e-4 * step;
                    if (!(volumeAt(ts[bestSample] + inward) < vs[bestSample]))
                        continue;
                    lo = bestSample == 0 ? ts[0] : ts[samples - 1];
                    hi = bestSample == 0 ? ts[1] : ts[samples];
                } else {
                    double vm = vs[bestSample - 1], v0 = vs[bestSample], vp = vs[bestSample + 1];
                    // The volume is a product of widths, each the largest of smooth functions: smooth between
                    // the points where a support vertex changes, and at such a point it may kink into a minimum
                    // (as |t| does at 0), which a parabola through the samples misses. Its slope around the best
                    // sample being no steeper than between the samples, it stays above v0 less the larger rise
                    // to a neighbour.
                    double bound = v0 - std::max(vm - v0, vp - v0);
                    if (!(bound < best->volume * (1.0 + 1e-9)))
                        continue;
                    lo = ts[bestSample - 1];
                    hi = ts[bestSample + 1];
                }
                double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
                double v1 = volumeAt(x1), v2 = volumeAt(x2);
                for (int it = 0; it < 40 && hi - lo > 1e-7; it++) {
                    if (v1 < v2) {
                        hi = x2; x2 = x1; v2 = v1;
                        x1 = hi - kGolden * (hi - lo);
                        v1 = volumeAt(x1);
                    } else {
                        lo = x1; x1 = x2; v1 = v2;
                        x2 = lo + kGolden * (hi - lo);
                        v2 = volumeAt(x2);
                    }
                }
                double tBest = ts[bestSample], vBest = vs[bestSample];
                if (v1 < vBest) { tBest = x1; vBest = v1; }
                if (v2 < vBest) { tBest = x2; vBest = v2; }
                if (vBest < best->volume) {
                    Vec3 axes[3];
                    if (axesAt(tBest, axes)) {
                        best->volume = vBest;
                        std::copy(axes, axes + 3, best->axes);
                        best->found = true;
                    }
                }
            }
        }
    }
}

// The box along the given axes that holds every vertex.
void BoxAlong(const Polytope& p, const Vec3 axes[3], MINBOX* box)
{
    Vec3 centre = {0, 0, 0};
    for (int k = 0; k < 3; k++) {
        double hi = -std::numeric_limits<double>::infinity(), lo = std::numeric_limits<double>::infinity();
        for (const Vec3& v : p.P) {
            double d = Dot(axes[k], v);
            hi = std::max(hi, d);
            lo = std::min(lo, d);
        }
        centre = centre + (0.5 * (hi + lo)) * axes[k];
        box->halfExtent[k] = 0.5 * (hi - lo);
        box->axis[k][0] = axes[k].x;
        box->axis[k][1] = axes[k].y;
        box->axis[k][2] = axes[k].z;
    }
    box->centre[0] = centre.x;
    box->centre[1] = centre.y;
    box->centre[2] = centre.z;
}

void EmptyBox(MINBOX* box, double halfExtent)
{
    for (int k = 0; k < 3; k++) {
        box->centre[k] = 0.0;
        box->halfExtent[k] = halfExtent;
        for (int j = 0; j < 3; j++)
            box->axis[k][j] = (j == k) ? 1.0 : 0.0;
    }
}

// ---- exact comparisons of face boxes

using Rational = boost::multiprecision::number<boost::multiprecision::gmp_rational, boost::multiprecision::et_off>;

struct QVec {
    Rational x, y, z;
};

QVec QSub(const QVec& a, const QVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Rational QDot(const QVec& a, const QVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
QVec QCross(const QVec& a, const QVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
bool QIsZero(const QVec& a) { return a.x == 0 && a.y == 0 && a.z == 0; }

// The exact polytope: rational vertices and face normals (not normalised), with the edges of the double one.
struct QPolytope {
    std::vector<QVec> P;
    std::vector<QVec> N;
    std::vector<Vec3> D;       // the same vertices in double precision (exactly: they come from floats)
    double largest = 0.0;      // largest absolute coordinate
};

// Width of the vertices along u, times |u|. The extremes are looked for in double precision first; only the
// vertices within a margin far above the rounding error of that search are then compared exactly, so that the
// extremes found are the exact ones.
Rational QWidth(const QPolytope& q, const QVec& u)
{
    Vec3 ud = {u.x.convert_to<double>(), u.y.convert_to<double>(), u.z.convert_to<double>()};
    double hi = -INFINITY, lo = INFINITY;
    for (const Vec3& v : q.D) {
        double d = Dot(ud, v);
        hi = std::max(hi, d);
        lo = std::min(lo, d);
    }
    double margin = 1e-9 * (std::fabs(ud.x) + std::fabs(ud.y) + std::fabs(ud.z)) * q.largest;
    bool haveHi = false, haveLo = false;
    Rational exactHi, exactLo;
    for (size_t i = 0; i < q.D.size(); i++) {
        double d = Dot(ud, q.D[i]);
        bool nearHi = d >= hi - margin, nearLo = d <= lo + margin;
        if (!nearHi && !nearLo)
            continue;
        Rational e = QDot(u, q.P[i]);
        if (nearHi && (!haveHi || e > exactHi)) {
            exactHi = e;
            haveHi = true;
        }
        if (nearLo && (!haveLo || e < exactLo)) {
            exactLo = e;
            haveLo = true;
        }
    }
    return exactHi - exactLo;
}

// A box along the orthogonal axes n, w and n x w (none normalised) has the volume
// width(n) width(w) width(n x w) / (|n|^2 |w|^2), kept as a fraction.
struct QCandidate {
    Rational num, den;
    QVec n, w;
    bool found = false;
};

bool QSmaller(const Rational& num, const Rational& den, const QCandidate& best)
{
    return !best.found || num * best.den < best.num * den;
}

void QEvaluate(const QPolytope& q, const QVec& n, const QVec& w, QCandidate* best)
{
    QVec third = QCross(n, w);
    Rational num = QWidth(q, n) * QWidth(q, w) * QWidth(q, third);
    Rational den = QDot(n, n) * QDot(w, w);
    if (QSmaller(num, den, *best)) {
        best->num = num;
        best->den = den;
        best->n = n;
        best->w = w;
        best->found = true;
    }
}

void QFaceSearch(const Polytope& p, const QPolytope& q, int faceBegin, int faceEnd, QCandidate* best)
{
    for (int f = faceBegin; f < faceEnd; f++) {
        const QVec& n = q.N[f];
        for (const auto& e : p.E) {
            int sa = QDot(n, q.N[e.fa]).sign(), sb = QDot(n, q.N[e.fb]).sign();
            if (sa * sb > 0)
                continue;
            QVec w = QCross(n, QSub(q.P[e.b], q.P[e.a]));
            if (QIsZero(w))
                continue;
            QEvaluate(q, n, w, best);
        }
    }
}

void QBoxAlong(const QPolytope& q, const QVec& n, const QVec& w, MINBOX* box)
{
    QVec axes[3] = {n, w, QCross(n, w)};
    double centre[3] = {0, 0, 0};
    for (int k = 0; k < 3; k++) {
        Rational hi = QDot(axes[k], q.P[0]), lo = hi;
        for (size_t i = 1; i < q.P.size(); i++) {
            Rational d = QDot(axes[k], q.P[i]);
            if (d > hi)
                hi = d;
            if (d < lo)
                lo = d;
        }
        Rational norm2 = QDot(axes[k], axes[k]);
        double length = std::sqrt(norm2.convert_to<double>());
        double along = Rational((hi + lo) / (2 * norm2)).convert_to<double>();
        double u[3] = {axes[k].x.convert_to<double>(), axes[k].y.convert_to<double>(), axes[k].z.convert_to<double>()};
        for (int j = 0; j < 3; j++) {
            centre[j] += along * u[j];
            box->axis[k][j] = u[j] / length;
        }
        box->halfExtent[k] = Rational(hi - lo).convert_to<double>() / (2.0 * length);
    }
    for (int j = 0; j < 3; j++)
        box->centre[j] = centre[j];
}

QVec ToRational(Vec3 v) { return {Rational(v.x), Rational(v.y), Rational(v.z)}; }

}  // namespace

int MinBox_Fast(const double* vertices, int vertexCount, const int* triangles, int triangleCount, MINBOX* box)
{
    std::vector<Vec3> points(vertexCount);
    for (int i = 0; i < vertexCount; i++)
        points[i] = {vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]};
    Polytope p;
    if (!BuildPolytope(points, triangles, triangleCount, &p)) {
        EmptyBox(box, -1.0);
        return 0;
    }
    Candidate best;
    FaceSearch(p, 0, static_cast<int>(p.F.size()), &best);
    EdgeSearch(p, &best);
    BoxAlong(p, best.axes, box);
    if (!best.found || !(box->halfExtent[0] > 0.0 && box->halfExtent[1] > 0.0 && box->halfExtent[2] > 0.0)) {
        EmptyBox(box, -1.0);
        return 0;
    }
    return 1;
}

int MinBox_Exact(const float* vertices, int vertexCount, const int* triangles, int triangleCount, int threads,
                 MINBOX* box)
{
    std::vector<Vec3> points(vertexCount);
    for (int i = 0; i < vertexCount; i++)
        points[i] = {vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]};
    Polytope p;
    if (triangleCount <= 0 || !BuildPolytope(points, triangles, triangleCount, &p)) {
        EmptyBox(box, 0.0);
        return 0;
    }

    QPolytope q;
    q.P.reserve(p.P.size());
    for (int v : p.original) {
        const float* xyz = vertices + 3 * v;
        q.P.push_back({Rational(xyz[0]), Rational(xyz[1]), Rational(xyz[2])});
        q.D.push_back({xyz[0], xyz[1], xyz[2]});
        for (int k = 0; k < 3; k++)
            q.largest = std::max(q.largest, std::fabs(static_cast<double>(xyz[k])));
    }
    q.N.reserve(p.F.size());
    for (const auto& f : p.F)
        q.N.push_back(QCross(QSub(q.P[f[1]], q.P[f[0]]), QSub(q.P[f[2]], q.P[f[0]])));

    // The edge search, in double precision on this thread; its best box is then measured exactly.
    Candidate faceGuess;
    FaceSearch(p, 0, static_cast<int>(p.F.size()), &faceGuess);
    Candidate edgeBest = faceGuess;
    edgeBest.found = false;
    EdgeSearch(p, &edgeBest);
    QCandidate edgeBox;
    if (edgeBest.found) {
        QVec n = ToRational(edgeBest.axes[0]);
        QVec w = QCross(n, ToRational(edgeBest.axes[2]));    // exactly perpendicular to n
        if (!QIsZero(n) && !QIsZero(w))
            QEvaluate(q, n, w, &edgeBox);
    }

    // The face search in exact arithmetic, one contiguous range of faces per worker.
    int faceCount = static_cast<int>(p.F.size());
    threads = std::max(1, std::min(threads, faceCount));
    std::vector<QCandidate> results(threads);
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (int t = 0; t < threads; t++) {
        int begin = static_cast<int>(static_cast<int64_t>(faceCount) * t / threads);
        int end = static_cast<int>(static_cast<int64_t>(faceCount) * (t + 1) / threads);
        workers.emplace_back(QFaceSearch, std::cref(p), std::cref(q), begin, end, &results[t]);
    }
    QCandidate faceBox;
    for (int t = 0; t < threads; t++) {
        workers[t].join();
        if (results[t].found && QSmaller(results[t].num, results[t].den, faceBox))
            faceBox = results[t];
    }

    const QCandidate* chosen = &faceBox;
    if (edgeBox.found && (!faceBox.found || edgeBox.num * faceBox.den < faceBox.num * edgeBox.den))
        chosen = &edgeBox;
    if (!chosen->found || chosen->num == 0) {
        EmptyBox(box, 0.0);
        return 0;
    }
    QBoxAlong(q, chosen->n, chosen->w, box);
    return 1;
}
