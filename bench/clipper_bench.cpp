// Speed of the scan-beam polygon clipper against CGAL's two-dimensional boolean set operations on the same two
// polygons of 10^5 vertices each (two overlapping circles with wavy radii), the four operations, both engines
// run in turn inside each repetition. The areas of both results are reported so that the work is seen to be
// the same. Goal: the clipper is no slower than CGAL (ratio at most 1).

#include "booleans/clipper/polyclip.h"

#include <benchmark/benchmark.h>

#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_with_holes_2.h>

#include <chrono>
#include <cmath>
#include <iterator>
#include <list>
#include <vector>

namespace {

using K = CGAL::Exact_predicates_exact_constructions_kernel;
using CgalPolygon = CGAL::Polygon_2<K>;
using CgalWithHoles = CGAL::Polygon_with_holes_2<K>;

std::vector<CLIPVERTEX> Wavy(int n, double cx, double cy, double r, double amplitude, int waves)
{
    std::vector<CLIPVERTEX> c;
    for (int i = 0; i < n; i++) {
        double t = 2 * M_PI * i / n;
        double rr = r * (1 + amplitude * std::sin(waves * t));
        c.push_back({cx + rr * std::cos(t), cy + rr * std::sin(t)});
    }
    return c;
}

struct Input {
    std::vector<CLIPVERTEX> a, b;
    CLIPPOLYGON pa = {0, nullptr, nullptr}, pb = {0, nullptr, nullptr};
    CgalPolygon ca, cb;
    Input()
    {
        a = Wavy(100000, 0, 0, 100, 0.05, 40);
        b = Wavy(100000, 60, 30, 90, 0.08, 25);
        CLIPCONTOUR ka = {static_cast<int32_t>(a.size()), a.data()};
        CLIPCONTOUR kb = {static_cast<int32_t>(b.size()), b.data()};
        poly_add_contour(&pa, &ka, 0);
        poly_add_contour(&pb, &kb, 0);
        for (const CLIPVERTEX& v : a)
            ca.push_back(K::Point_2(v.x, v.y));
        for (const CLIPVERTEX& v : b)
            cb.push_back(K::Point_2(v.x, v.y));
    }
};

const Input& TheInput()
{
    static Input input;
    return input;
}

double Area(const CLIPPOLYGON& p)
{
    double total = 0;
    for (int c = 0; c < p.num_contours; c++) {
        double s = 0;
        const CLIPCONTOUR& k = p.contour[c];
        for (int i = 0; i < k.num_vertices; i++) {
            const CLIPVERTEX &u = k.vertex[i], &v = k.vertex[(i + 1) % k.num_vertices];
            s += u.x * v.y - v.x * u.y;
        }
        total += (p.hole[c] ? -1 : 1) * std::fabs(s / 2);
    }
    return total;
}

double CgalArea(const std::list<CgalWithHoles>& list)
{
    double a = 0;
    for (const CgalWithHoles& p : list) {
        a += CGAL::to_double(p.outer_boundary().area());
        for (auto h = p.holes_begin(); h != p.holes_end(); ++h)
            a += CGAL::to_double(h->area());
    }
    return a;
}

double CgalRun(int op, const CgalPolygon& a, const CgalPolygon& b)
{
    std::list<CgalWithHoles> out;
    switch (op) {
    case CLIP_UNION: {
        CgalWithHoles joined;
        if (CGAL::join(a, b, joined))
            out.push_back(joined);
        break;
    }
    case CLIP_INTERSECTION:
        CGAL::intersection(a, b, std::back_inserter(out));
        break;
    case CLIP_DIFFERENCE:
        CGAL::difference(a, b, std::back_inserter(out));
        break;
    default:
        CGAL::symmetric_difference(a, b, std::back_inserter(out));
        break;
    }
    return CgalArea(out);
}

void BM_ClipperAgainstCgal(benchmark::State& state)
{
    const int op = static_cast<int>(state.range(0));
    const Input& in = TheInput();
    CLIPPOLYGON a = in.pa, b = in.pb;
    double ours = 0, theirs = 0, ourArea = 0, theirArea = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        CLIPPOLYGON r;
        poly_polygon_clip(op, &a, &b, &r);
        auto t1 = std::chrono::steady_clock::now();
        ourArea = Area(r);
        poly_free_polygon(&r);
        auto t2 = std::chrono::steady_clock::now();
        theirArea = CgalRun(op, in.ca, in.cb);
        auto t3 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        theirs += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["cgal_ms"] = theirs / n;
    state.counters["ratio"] = ours / theirs;   // goal: at most 1
    state.counters["area"] = ourArea;
    state.counters["cgal_area"] = theirArea;
}

// The strips of the same union, for the cost of the strip output beside the contours.
void BM_StripsOfTheUnion(benchmark::State& state)
{
    const Input& in = TheInput();
    CLIPPOLYGON a = in.pa, b = in.pb;
    for (auto _ : state) {
        CLIPSTRIPS s;
        poly_compute_Facets(CLIP_UNION, &a, &b, &s);
        state.counters["strips"] = s.num_strips;
        poly_dispose_groups(&s);
    }
}

}  // namespace

BENCHMARK(BM_ClipperAgainstCgal)
    ->DenseRange(0, 3)
    ->ArgName("op")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_StripsOfTheUnion)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
