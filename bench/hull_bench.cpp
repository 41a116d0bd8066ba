// Speed of the convex hull against qhull on the same points, and the volume of the smallest box against the
// approximate box of CGAL's optimal-bounding-box package.
//
// qhull (Debian's libqhull-dev) is loaded at run time, so that the program builds without it; when it is not
// installed the reference counters are left out. CGAL's package is given a small 3 x 3 matrix of ours in place
// of the Eigen matrices it otherwise asks for.

#include "hulls/convexhull.h"
#include "hulls/minbox.h"
#include "model/heap.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#if __has_include(<libqhull_r/libqhull_r.h>)
extern "C" {
#include <libqhull_r/libqhull_r.h>
}
#define HULLS_BENCH_QHULL 1
#endif

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Optimal_bounding_box/oriented_bounding_box.h>

namespace {

using ObbKernel = CGAL::Exact_predicates_inexact_constructions_kernel;

struct ObbMatrix {
    double m[3][3] = {};
    void set(std::size_t i, std::size_t j, double v) { m[i][j] = v; }
    double operator()(std::size_t i, std::size_t j) const { return m[i][j]; }
    std::size_t number_of_rows() const { return 3; }
    std::size_t number_of_columns() const { return 3; }
};

struct ObbVector {
    double v[3] = {};
    explicit ObbVector(std::size_t = 3) {}
    void set(std::size_t i, double x) { v[i] = x; }
    double operator()(std::size_t i) const { return v[i]; }
};

ObbMatrix operator*(const ObbMatrix& a, const ObbMatrix& b)
{
    ObbMatrix r;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            for (int k = 0; k < 3; k++)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

ObbMatrix operator+(const ObbMatrix& a, const ObbMatrix& b)
{
    ObbMatrix r;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            r.m[i][j] = a.m[i][j] + b.m[i][j];
    return r;
}

ObbMatrix operator*(double s, const ObbMatrix& a)
{
    ObbMatrix r;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            r.m[i][j] = s * a.m[i][j];
    return r;
}

ObbVector operator*(const ObbMatrix& a, const ObbVector& x)
{
    ObbVector r;
    for (int i = 0; i < 3; i++)
        r.v[i] = a.m[i][0] * x.v[0] + a.m[i][1] * x.v[1] + a.m[i][2] * x.v[2];
    return r;
}

struct ObbTraits : ObbKernel {
    using FT = ObbKernel::FT;
    using Aff_transformation_3 = CGAL::Aff_transformation_3<ObbKernel>;
    using Matrix = ObbMatrix;
    using Vector = ObbVector;

    // The orthonormal factor of the QR decomposition: Gram-Schmidt on the columns, a column that falls into
    // the span of the earlier ones being replaced by a direction perpendicular to them.
    static Matrix get_Q(const Matrix& a)
    {
        Matrix q;
        for (int j = 0; j < 3; j++) {
            double c[3] = {a.m[0][j], a.m[1][j], a.m[2][j]};
            for (int attempt = 0; attempt < 4; attempt++) {
                for (int k = 0; k < j; k++) {
                    double d = c[0] * q.m[0][k] + c[1] * q.m[1][k] + c[2] * q.m[2][k];
                    for (int i = 0; i < 3; i++)
                        c[i] -= d * q.m[i][k];
                }
                double l = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
                if (l > 1e-12) {
                    for (int i = 0; i < 3; i++)
                        q.m[i][j] = c[i] / l;
                    break;
                }
                for (int i = 0; i < 3; i++)
                    c[i] = (i == attempt % 3) ? 1.0 : 0.0;
            }
        }
        return q;
    }
};

}  // namespace

namespace {

enum Distribution { kBall = 0, kSphere = 1 };

const std::vector<float>& Points(int distribution, int count)
{
    static std::map<std::pair<int, int>, std::vector<float>> cache;
    auto& pts = cache[{distribution, count}];
    if (!pts.empty())
        return pts;
    std::mt19937 rng(12345 + count + distribution);
    std::normal_distribution<double> g(0.0, 1.0);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    pts.reserve(3 * static_cast<size_t>(count));
    for (int i = 0; i < count; i++) {
        double x = g(rng), y = g(rng), z = g(rng);
        double r = std::sqrt(x * x + y * y + z * z);
        double scale = (distribution == kSphere ? 1.0 : std::cbrt(u(rng))) / r;
        pts.push_back(static_cast<float>(x * scale));
        pts.push_back(static_cast<float>(y * scale));
        pts.push_back(static_cast<float>(z * scale));
    }
    return pts;
}

void Release(HULLREQUEST* r)
{
    if (r->hullVertices)
        AllocPtr2_(&r->hullVertices, 0, 0);
    if (r->hullTriangles)
        AllocPtr2_(&r->hullTriangles, 0, 0);
    if (r->corners)
        AllocPtr2_(&r->corners, 0, 0);
}

#ifdef HULLS_BENCH_QHULL
// The few qhull entry points used, looked up in the shared library.
struct Qhull {
    void (*zero)(qhT*, FILE*) = nullptr;
    int (*newQhull)(qhT*, int, int, coordT*, boolT, char*, FILE*, FILE*) = nullptr;
    void (*freeQhull)(qhT*, boolT) = nullptr;
    void (*memFreeShort)(qhT*, int*, int*) = nullptr;
    bool ok = false;

    Qhull()
    {
        void* lib = dlopen("libqhull_r.so.8.0", RTLD_NOW);
        if (!lib)
            return;
        zero = reinterpret_cast<decltype(zero)>(dlsym(lib, "qh_zero"));
        newQhull = reinterpret_cast<decltype(newQhull)>(dlsym(lib, "qh_new_qhull"));
        freeQhull = reinterpret_cast<decltype(freeQhull)>(dlsym(lib, "qh_freeqhull"));
        memFreeShort = reinterpret_cast<decltype(memFreeShort)>(dlsym(lib, "qh_memfreeshort"));
        ok = zero && newQhull && freeQhull && memFreeShort;
    }

    // Triangulated hull of the points; returns its facet count, -1 on failure.
    int Hull(const std::vector<float>& pts)
    {
        std::vector<coordT> coords(pts.begin(), pts.end());
        qhT qh;
        zero(&qh, stderr);
        char options[] = "qhull Qt";
        int exitCode = newQhull(&qh, 3, static_cast<int>(pts.size() / 3), coords.data(), False, options, nullptr,
                                stderr);
        int facets = exitCode ? -1 : qh.num_facets;
        freeQhull(&qh, !qh_ALL);
        int curlong, totlong;
        memFreeShort(&qh, &curlong, &totlong);
        return facets;
    }
};

Qhull& TheQhull()
{
    static Qhull q;
    return q;
}
#endif

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

// The fast hull of the points against qhull on the same points, in interleaved repetitions (ours, then qhull's,
// in each iteration), so that both see the same state of the machine; the medians and their ratio as counters.
void BM_Hull(benchmark::State& state)
{
    const std::vector<float>& pts = Points(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int triangles = 0;
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        HULLREQUEST r = {};
        r.flags = HULL_WANTHULL;
        r.points = const_cast<float*>(pts.data());
        r.pointCount = static_cast<int32_t>(pts.size() / 3);
        GetConvexHull(&r);
        triangles = r.hullTriangleCount;
        Release(&r);
        ours.push_back(Milliseconds(t0));
#ifdef HULLS_BENCH_QHULL
        if (TheQhull().ok) {
            state.PauseTiming();
            auto t1 = std::chrono::steady_clock::now();
            int facets = TheQhull().Hull(pts);
            theirs.push_back(Milliseconds(t1));
            state.counters["qhull_triangles"] = facets;
            state.ResumeTiming();
        }
#endif
    }
    state.counters["triangles"] = triangles;
    state.counters["ours_ms"] = Median(ours);
    if (!theirs.empty()) {
        state.counters["qhull_ms"] = Median(theirs);
        state.counters["ratio"] = Median(ours) / Median(theirs);    // goal: at most 2
    }
}

// The smallest box of the fast hull of the points, and the volume of CGAL's approximate box for comparison.
void BM_Box(benchmark::State& state)
{
    const std::vector<float>& pts = Points(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    HULLREQUEST hull = {};
    hull.flags = HULL_WANTHULL;
    hull.points = const_cast<float*>(pts.data());
    hull.pointCount = static_cast<int32_t>(pts.size() / 3);
    GetConvexHull(&hull);
    std::vector<double> vertices(hull.hullVertices, hull.hullVertices + 3 * hull.hullVertexCount);
    MINBOX box = {};
    for (auto _ : state)
        MinBox_Fast(vertices.data(), hull.hullVertexCount, hull.hullTriangles, hull.hullTriangleCount, &box);
    double volume = 8.0 * box.halfExtent[0] * box.halfExtent[1] * box.halfExtent[2];
    state.counters["hull_vertices"] = hull.hullVertexCount;
    state.counters["volume"] = volume;
    std::vector<ObbKernel::Point_3> cgal;
    for (int v = 0; v < hull.hullVertexCount; v++)
        cgal.emplace_back(vertices[3 * v], vertices[3 * v + 1], vertices[3 * v + 2]);
    std::array<ObbKernel::Point_3, 8> obb;
    auto t0 = std::chrono::steady_clock::now();
    CGAL::oriented_bounding_box(cgal, obb, CGAL::parameters::use_convex_hull(false).geom_traits(ObbTraits()));
    state.counters["cgal_obb_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::vector<double> d;
    for (int k = 1; k < 8; k++)
        d.push_back(std::sqrt(CGAL::squared_distance(obb[0], obb[k])));
    std::sort(d.begin(), d.end());
    double theirs = d[0] * d[1] * d[2];
    state.counters["cgal_obb_volume"] = theirs;
    state.counters["volume_ratio"] = volume / theirs;    // goal: never above 1
    state.counters["not_larger"] = volume <= theirs * (1 + 1e-9) ? 1 : 0;    // equal up to rounding
    state.counters["excess_ppb"] = (volume - theirs) / theirs * 1e9;
    Release(&hull);
}

// The exact calculator on its own (hull and box), for the clouds it is meant for.
void BM_Exact(benchmark::State& state)
{
    const std::vector<float>& pts = Points(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        HULLREQUEST r = {};
        r.flags = HULL_WANTHULL | HULL_WANTBOX;
        r.points = const_cast<float*>(pts.data());
        r.pointCount = static_cast<int32_t>(pts.size() / 3);
        GetConvexHullGTE(&r);
        state.counters["triangles"] = r.hullTriangleCount;
        Release(&r);
    }
}

// A flat cloud (a disc on a tilted plane) with a hull and box request: the fast hull is empty and the exact
// calculator answers that there is no solid.
void BM_FlatFallback(benchmark::State& state)
{
    const std::vector<float>& disc = Points(kBall, static_cast<int>(state.range(0)));
    std::vector<float> pts;
    for (size_t i = 0; i < disc.size(); i += 3)
        pts.insert(pts.end(), {disc[i], disc[i + 1], disc[i]});
    for (auto _ : state) {
        HULLREQUEST r = {};
        r.flags = HULL_WANTHULL | HULL_WANTBOX;
        r.points = pts.data();
        r.pointCount = static_cast<int32_t>(pts.size() / 3);
        GetConvexHull(&r);
        state.counters["calculator"] = r.calculator;
        state.counters["triangles"] = r.hullTriangleCount;
        Release(&r);
    }
}

}  // namespace

BENCHMARK(BM_FlatFallback)->Arg(100000)->ArgName("points")->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_Exact)
    ->Args({kBall, 1000})
    ->Args({kBall, 10000})
    ->Args({kSphere, 300})
    ->ArgNames({"sphere", "points"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(BM_Hull)
    ->ArgsProduct({{kBall, kSphere}, {10000, 100000, 1000000}})
    ->ArgNames({"sphere", "points"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

BENCHMARK(BM_Box)
    ->Args({kBall, 100000})
    ->Args({kBall, 1000000})
    ->Args({kSphere, 2000})
    ->Args({kSphere, 10000})
    ->ArgNames({"sphere", "points"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
