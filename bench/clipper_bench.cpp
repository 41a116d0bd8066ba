// Speed of the scan-beam polygon clipper against CGAL's two-dimensional boolean set operations and against the
// packaged polygon clipping library (Clipper 6, integer coordinates: the polygons are scaled by 10^6 beforehand)
// on the same two polygons of 10^5 vertices each (two overlapping circles with wavy radii), the four operations.
// The three engines run in turn inside each repetition, which goes first rotating from one repetition to the next;
// every timer covers the operation alone, the areas of the results are computed outside them and reported so that
// the work is seen to be the same. Each repetition gives the clipper's time over each reference's; the medians of
// those ratios (ratio_clipper6_median, ratio_cgal_median) stand beside the ratios of the totals. Goal: the clipper
// is no slower than either reference (each ratio at most 1). The counter digest, a hash of the clipper's result
// bit for bit (contours, hole flags, coordinates), shows that a change to the clipper leaves its output as it was.

#include "booleans/clipper/polyclip.h"

#include <benchmark/benchmark.h>

#include <CGAL/Boolean_set_operations_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_with_holes_2.h>
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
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

constexpr double kClipperScale = 1e6;

struct Input {
    std::vector<CLIPVERTEX> a, b;
    CLIPPOLYGON pa = {0, nullptr, nullptr}, pb = {0, nullptr, nullptr};
    CgalPolygon ca, cb;
    ClipperLib::Paths ka6, kb6;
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
        auto scaled = [](const std::vector<CLIPVERTEX>& c) {
            ClipperLib::Path p;
            for (const CLIPVERTEX& v : c)
                p.push_back(ClipperLib::IntPoint(ClipperLib::cInt(std::llround(v.x * kClipperScale)),
                                                 ClipperLib::cInt(std::llround(v.y * kClipperScale))));
            return ClipperLib::Paths{p};
        };
        ka6 = scaled(a);
        kb6 = scaled(b);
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

// FNV-1a over the result's contour count, then each contour's hole flag, vertex count and coordinates' bits;
// taken modulo a prime below 10^6, so that the counter prints it whole.
double Digest(const CLIPPOLYGON& p)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* bytes, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < n; i++)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(&p.num_contours, sizeof p.num_contours);
    for (int c = 0; c < p.num_contours; c++) {
        mix(&p.hole[c], sizeof p.hole[c]);
        mix(&p.contour[c].num_vertices, sizeof p.contour[c].num_vertices);
        mix(p.contour[c].vertex, sizeof(CLIPVERTEX) * static_cast<size_t>(p.contour[c].num_vertices));
    }
    return static_cast<double>(h % 999983u);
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

std::list<CgalWithHoles> CgalRun(int op, const CgalPolygon& a, const CgalPolygon& b)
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
    return out;
}

ClipperLib::Paths Clipper6Run(int op, const ClipperLib::Paths& a, const ClipperLib::Paths& b)
{
    // In the order of CLIP_UNION, CLIP_INTERSECTION, CLIP_DIFFERENCE and CLIP_XOR.
    static const ClipperLib::ClipType types[4] = {ClipperLib::ctUnion, ClipperLib::ctIntersection,
                                                  ClipperLib::ctDifference, ClipperLib::ctXor};
    ClipperLib::Clipper c;
    c.AddPaths(a, ClipperLib::ptSubject, true);
    c.AddPaths(b, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    c.Execute(types[op], out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return out;
}

double Clipper6Area(const ClipperLib::Paths& paths)
{
    double a = 0;
    for (const ClipperLib::Path& p : paths)
        a += ClipperLib::Area(p);  // holes run the other way: negative
    return a / (kClipperScale * kClipperScale);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t m = v.size();
    return m == 0 ? 0.0 : m % 2 ? v[m / 2] : (v[m / 2 - 1] + v[m / 2]) / 2;
}

void BM_ClipperAgainstCgalAndClipper6(benchmark::State& state)
{
    const int op = static_cast<int>(state.range(0));
    const Input& in = TheInput();
    CLIPPOLYGON a = in.pa, b = in.pb;
    double total[3] = {0, 0, 0}, ourArea = 0, ourDigest = 0, cgalArea = 0, clipper6Area = 0;
    std::vector<double> overCgal, overClipper6;
    using clock = std::chrono::steady_clock;
    auto ms = [](clock::time_point t0, clock::time_point t1) {
        return std::chrono::duration<double, std::milli>(t1 - t0).count();
    };
    // Each engine's run: its time, the area of its result taken after the timer stops.
    auto run = [&](int engine) {
        clock::time_point t0, t1;
        if (engine == 0) {
            t0 = clock::now();
            CLIPPOLYGON r;
            poly_polygon_clip(op, &a, &b, &r);
            t1 = clock::now();
            ourArea = Area(r);
            ourDigest = Digest(r);
            poly_free_polygon(&r);
        } else if (engine == 1) {
            t0 = clock::now();
            ClipperLib::Paths six = Clipper6Run(op, in.ka6, in.kb6);
            t1 = clock::now();
            clipper6Area = Clipper6Area(six);
        } else {
            t0 = clock::now();
            std::list<CgalWithHoles> theirs = CgalRun(op, in.ca, in.cb);
            t1 = clock::now();
            cgalArea = CgalArea(theirs);
        }
        return ms(t0, t1);
    };
    int turn = 0;
    for (auto _ : state) {
        double t[3];
        for (int k = 0; k < 3; ++k) {
            const int engine = (turn + k) % 3;
            t[engine] = run(engine);
        }
        ++turn;
        for (int k = 0; k < 3; ++k)
            total[k] += t[k];
        overClipper6.push_back(t[0] / t[1]);
        overCgal.push_back(t[0] / t[2]);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = total[0] / n;
    state.counters["clipper6_ms"] = total[1] / n;
    state.counters["cgal_ms"] = total[2] / n;
    state.counters["ratio_clipper6"] = total[0] / total[1];  // goal: at most 1
    state.counters["ratio_cgal"] = total[0] / total[2];      // goal: at most 1
    state.counters["ratio_clipper6_median"] = Median(overClipper6);
    state.counters["ratio_cgal_median"] = Median(overCgal);
    state.counters["area"] = ourArea;
    state.counters["digest"] = ourDigest;
    state.counters["cgal_area"] = cgalArea;
    state.counters["clipper6_area"] = clipper6Area;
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

BENCHMARK(BM_ClipperAgainstCgalAndClipper6)
    ->DenseRange(0, 3)
    ->ArgName("op")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK(BM_StripsOfTheUnion)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
