// Speed of the mesh library: generation and extraction of up to a million triangles (the time per triangle
// should not grow with the count), and the constrained triangulation of a 100,000-point polygon with holes
// against CGAL's own constrained Delaunay triangulation of the same input, in the same loop, each running first
// in every other iteration (goal: ConstraintDelaunay, which cleans the contours and marks the region, within 1.5
// times CGAL's time).

#include "meshlib/delaunay.h"
#include "meshlib/nusko.h"

#include <benchmark/benchmark.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <vector>

namespace {

// A wavy grid of w x h cells, each split into two triangles.
struct Grid {
    std::vector<float> nodes;
    std::vector<MESHTRIANGLE> triangles;
    explicit Grid(int64_t triangleCount)
    {
        // The width is the whole square root of the cell count and the height is whatever fits, so
        // the mesh comes out at or just under the asked size: 262144 gives w = 362 and h = 262144
        // / 724 = 362, hence 262088 triangles. The count must be at least 2, because a width of 0
        // would divide by zero on the next line.
        int w = int(std::sqrt(double(triangleCount) / 2.0));
        int h = int(triangleCount / (2 * int64_t(w)));
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x <= w; ++x)
                nodes.insert(nodes.end(), {float(x), float(y), std::sin(0.1f * float(x)) * std::cos(0.1f * float(y))});
        // Must follow the order of the node loop above: rows of w + 1 nodes, x running fastest.
        auto at = [&](int x, int y) { return uint32_t(y * (w + 1) + x); };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                MESHTRIANGLE a{}, b{};
                // The flag is packed into the index word of the third corner, from which the
                // diagonal shared with b runs back to the first.
                a.index[0] = at(x, y), a.index[1] = at(x + 1, y), a.index[2] = at(x + 1, y + 1) | NK_HIDDEN_SIDE;
                b.index[0] = at(x, y), b.index[1] = at(x + 1, y + 1), b.index[2] = at(x, y + 1);
                a.selected = b.selected = 1;
                triangles.push_back(a);
                triangles.push_back(b);
            }
    }
    // Returns the library's result, which BM_Generation takes as a failure when zero. The list
    // written through d belongs to the caller, so it is released here on each call, and that
    // release is part of the time measured.
    int generate() const
    {
        MESHDUBIOUS* d = nullptr;
        uint32_t n = 0;
        int r = NkGenerateMesh(nodes.data(), 12, uint32_t(nodes.size() / 3), triangles.data(),
                               uint32_t(triangles.size()), nullptr, 0, nullptr, 0, 0, 1000.0f, &d, &n);
        std::free(d);
        return r;
    }
};

void BM_Generation(benchmark::State& state)
{
    Grid grid(state.range(0));
    // The grid's arrays are built before the loop, so the time covers the library's work and not
    // the making of its input.
    NkPushContext();
    for (auto _ : state) {
        if (!grid.generate())
            state.SkipWithError("generation failed");
    }
    NkPopContext();
    // The fit uses the triangles really made, not the requested range, since the grid rounds down.
    state.SetComplexityN(int64_t(grid.triangles.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(grid.triangles.size()));
}
// Doubling from 2^17 to 2^20 gives four sizes; the linear fit's coefficient is then the time per
// triangle.
BENCHMARK(BM_Generation)
    ->RangeMultiplier(2)
    ->Range(1 << 17, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Complexity(benchmark::oN);

void BM_Extraction(benchmark::State& state)
{
    Grid grid(state.range(0));
    NkPushContext();
    // One mesh is generated before the loop and read back in every iteration, so generation stays
    // out of the figure.
    grid.generate();
    for (auto _ : state) {
        MESHNODE* nodes;
        MESHTRIANGLE* tri;
        MESHQUAD* quads;
        uint32_t nn, nt, nq;
        // The last two arguments are null because no polygons are wanted here;
        // BM_PolygonsOfAFlatRing passes real ones.
        if (!NkGetMesh(0, 0, 0, 1, 0.001f, 1, &nodes, &nn, &tri, &nt, &quads, &nq, nullptr, nullptr))
            state.SkipWithError("extraction failed");
        benchmark::DoNotOptimize(tri);
        // The three arrays come back owned by the caller. Freeing them inside the loop keeps
        // memory from growing with the iterations, at the price of timing the release too.
        std::free(nodes);
        std::free(tri);
        std::free(quads);
    }
    NkPopContext();
    state.SetComplexityN(int64_t(grid.triangles.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(grid.triangles.size()));
}
BENCHMARK(BM_Extraction)
    ->RangeMultiplier(2)
    ->Range(1 << 17, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Complexity(benchmark::oN);

// Polygons read back from a flat 200 x 200 grid of quadrangles around a 20 x 20 hole: the flat region has two
// border loops, so it cannot become one polygon and stays as facets.
void BM_PolygonsOfAFlatRing(benchmark::State& state)
{
    std::vector<float> nodes;
    std::vector<MESHQUAD> quads;
    const int n = 200;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            nodes.insert(nodes.end(), {float(x), float(y), 0.0f});
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Leaves out 400 of the 40000 cells, so 39600 quadrangles remain. The 19 x 19 nodes
            // strictly inside the hole stay in the node array with no facet using them.
            if (x >= 90 && x < 110 && y >= 90 && y < 110)
                continue;
            MESHQUAD q{};
            uint32_t a = uint32_t(y * (n + 1) + x);
            // A row holds n + 1 = 201 nodes, so the corner above a is a + 201: the first cell gets
            // 0, 1, 202, 201, going round the cell in order.
            q.index[0] = a, q.index[1] = a + 1, q.index[2] = a + n + 2, q.index[3] = a + n + 1;
            quads.push_back(q);
        }
    NkPushContext();
    MESHDUBIOUS* d = nullptr;
    uint32_t nd = 0;
    NkGenerateMesh(nodes.data(), 12, uint32_t(nodes.size() / 3), nullptr, 0, quads.data(), uint32_t(quads.size()),
                   nullptr, 0, 0, 1000.0f, &d, &nd);
    std::free(d);
    for (auto _ : state) {
        MESHNODE* mn;
        MESHTRIANGLE* tri;
        MESHQUAD* mq;
        MESHPOLYGON* poly;
        uint32_t nn, nt, nq, np;
        // A successful call that returns a polygon counts as an error as well, since the time
        // would then be that of a different result.
        if (!NkGetMesh(0, 1, 0, 1, 0.001f, 1, &mn, &nn, &tri, &nt, &mq, &nq, &poly, &np) || np != 0)
            state.SkipWithError("unexpected polygons");
        std::free(mn);
        std::free(tri);
        std::free(mq);
        std::free(poly);
    }
    NkPopContext();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(quads.size()));
}
BENCHMARK(BM_PolygonsOfAFlatRing)->Unit(benchmark::kMillisecond);

// A wavy ring of 50,000 points around 50 star holes of 1,000 points each.
struct HolePolygon {
    // The vertices live in rings; contours points into them, and polygon points into flags and
    // contours. The vectors must therefore not grow after the constructor, and a copy of this
    // struct would still point at the original's buffers.
    std::vector<std::vector<CLIPVERTEX>> rings;
    std::vector<int32_t> flags;
    std::vector<CLIPCONTOUR> contours;
    CLIPPOLYGON polygon{};
    HolePolygon()
    {
        auto ring = [](double cx, double cy, double r, double wave, int n, bool clockwise) {
            std::vector<CLIPVERTEX> v;
            for (int k = 0; k < n; ++k) {
                // Counting k down from n reverses the direction, so the holes run opposite to the
                // outer ring.
                double a = 6.283185307179586 * (clockwise ? n - k : k) / n;
                // The sine gives 37 waves round the ring, and the factor 0.995 pulls every even
                // point slightly inwards, so that neighbouring points form a fine zigzag and not a
                // smooth curve.
                double rad = r * (1 + wave * std::sin(37 * a)) * (k % 2 ? 1.0 : 0.995);
                v.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
            }
            return v;
        };
        rings.push_back(ring(0, 0, 1000, 0.05, 50000, false));
        flags.push_back(0);
        for (int i = 0; i < 50; ++i) {
            // Holes alternate between distances 350 and 600 from the centre and reach at most 30
            // from their own. The outermost extent is thus 630, well within the outer ring's
            // smallest radius of about 945, and two neighbours at distance 350 have centres about
            // 88 apart, so no contours cross.
            double a = 6.283185307179586 * i / 50, r = i % 2 ? 600 : 350;
            rings.push_back(ring(r * std::cos(a), r * std::sin(a), 25, 0.2, 1000, true));
            flags.push_back(1);
        }
        // Runs after the last ring is added, when the sizes and data pointers are final.
        for (auto& r : rings)
            contours.push_back({int32_t(r.size()), r.data()});
        polygon = {int32_t(rings.size()), flags.data(), contours.data()};
    }
};

// CGAL's own triangulation of the same contours: points and constraints inserted in one call, the region
// marked by the nesting of the constraints, the inner triangles counted.
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
// A level of -1 means not yet visited. After the marking, 0 is outside the outer ring, 1 between
// it and the holes, and 2 inside a hole.
struct Nesting {
    int level = -1;
};
using Fb = CGAL::Constrained_triangulation_face_base_2<K, CGAL::Triangulation_face_base_with_info_2<Nesting, K>>;
using Tds = CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_2<K>, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

size_t cgalTriangulation(const HolePolygon& p)
{
    std::vector<K::Point_2> points;
    std::vector<std::pair<std::size_t, std::size_t>> edges;
    for (const auto& r : p.rings) {
        size_t first = points.size();
        for (size_t k = 0; k < r.size(); ++k) {
            points.emplace_back(r[k].x, r[k].y);
            // The modulo closes the ring: the first hole starts at point 50000, and its last edge
            // joins 50999 back to 50000.
            edges.emplace_back(first + k, first + (k + 1) % r.size());
        }
    }
    CDT cdt;
    cdt.insert_constraints(points.begin(), points.end(), edges.begin(), edges.end());
    std::deque<CDT::Face_handle> queue{cdt.infinite_face()};
    std::deque<CDT::Edge> border;
    // Floods one region with a level, stopping at constrained edges. Those are put in border for
    // the loop below, which starts the regions behind them.
    auto fill = [&](CDT::Face_handle start, int level) {
        queue.assign(1, start);
        while (!queue.empty()) {
            CDT::Face_handle f = queue.front();
            queue.pop_front();
            // Two neighbours can queue the same face before it is marked, so the second visit is
            // dropped here.
            if (f->info().level != -1)
                continue;
            f->info().level = level;
            for (int i = 0; i < 3; ++i) {
                if (f->neighbor(i)->info().level != -1)
                    continue;
                // An edge is named by a face and the index of the opposite corner, so edge i is
                // the one shared with neighbor(i).
                if (cdt.is_constrained(CDT::Edge(f, i)))
                    border.push_back(CDT::Edge(f, i));
                else
                    queue.push_back(f->neighbor(i));
            }
        }
    };
    fill(cdt.infinite_face(), 0);
    while (!border.empty()) {
        CDT::Edge e = border.front();
        border.pop_front();
        // A region is bordered by many edges, but the first one taken marks it whole; the others
        // find the level set and are skipped.
        if (e.first->neighbor(e.second)->info().level == -1)
            fill(e.first->neighbor(e.second), e.first->info().level + 1);
    }
    size_t inside = 0;
    // Odd levels lie inside the region; the outside (0) and the hole interiors (2) are even and
    // add nothing.
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
        inside += f->info().level % 2 == 1;
    return inside;
}

void BM_TriangulationAgainstCGAL(benchmark::State& state)
{
    HolePolygon p;
    double ours = 0, cgal = 0;
    size_t ourTriangles = 0, cgalTriangles = 0;
    bool oursFirst = true;  // the two take turns at running first
    using clock = std::chrono::steady_clock;
    auto runOurs = [&] {
        const auto t0 = clock::now();
        TRIANGLELIST* list = ConstraintDelaunay(&p.polygon);
        // The clock stops before the list is read and freed, so its release is not counted.
        ours += std::chrono::duration<double>(clock::now() - t0).count();
        ourTriangles = size_t(list->count);
        std::free(list);
    };
    auto runCgal = [&] {
        const auto t0 = clock::now();
        // This time includes copying the points and edges, the marking and the destruction of the
        // triangulation, since all of it happens before the function returns.
        cgalTriangles = cgalTriangulation(p);
        cgal += std::chrono::duration<double>(clock::now() - t0).count();
    };
    for (auto _ : state) {
        // Taking turns spreads the effects of warm caches and of the heap's state over both sides.
        if (oursFirst) runOurs(), runCgal();
        else runCgal(), runOurs();
        oursFirst = !oursFirst;
    }
    // Compares the triangle counts of the last iteration, not the triangles themselves.
    if (ourTriangles != cgalTriangles)
        state.SkipWithError("the two triangulations differ");
    double n = double(state.iterations());
    // The benchmark's own time covers both runs together; the separate means are found in these
    // counters.
    state.counters["ours_ms"] = 1000 * ours / n;
    state.counters["cgal_ms"] = 1000 * cgal / n;
    state.counters["ratio"] = ours / cgal;
    state.counters["triangles"] = double(ourTriangles);
}
BENCHMARK(BM_TriangulationAgainstCGAL)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
