// The Delaunay triangulation of a layer's nodes against CGAL's Delaunay triangulation alone, on the same 10^6
// random points: "ours" covers a layer of 10^6 nodes with facets (projection, triangulation, the facets written
// into the layer), "cgal" inserts the same points with their indices and lists the triangles. Both run in turn in
// every iteration; the layer is emptied of facets outside the timer. Goal: ratio at most 1.5.

#include <benchmark/benchmark.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <chrono>
#include <random>
#include <vector>

#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "modelling/delaunaynodes.h"
#include "view/projection.h"

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int32_t, K>;
using DT = CGAL::Delaunay_triangulation_2<K, CGAL::Triangulation_data_structure_2<Vb>>;

void LayerAgainstCgal(benchmark::State& state)
{
    const int n = int(state.range(0));
    static LAYER* layer = nullptr;
    if (!layer) {
        LAY_InitTable();
        layer = LAY_Create(1, 0, 0);
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1000, 1000);
    layer->iNbNode = 0;
    Node_AddNb(layer, n);
    std::vector<std::pair<K::Point_2, int32_t>> points;
    for (int i = 0; i < n; ++i) {
        const float x = u(rng), y = u(rng);
        Node_AddLone(layer, x, y, 0, 1);
        points.emplace_back(K::Point_2(x, y), i);
    }
    iLastShow = 1;
    using clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0, facets = 0, cgalFaces = 0;
    for (auto _ : state) {
        Facet_DisposeHandle(layer);
        const auto t0 = clock::now();
        facets = Delaunay_TriangulateNodes(layer, nullptr, false);
        const auto t1 = clock::now();
        DT t;
        t.insert(points.begin(), points.end());
        std::vector<int32_t> triangles;
        triangles.reserve(size_t(t.number_of_faces()) * 3);
        for (auto f = t.finite_faces_begin(); f != t.finite_faces_end(); ++f)
            for (int k = 0; k < 3; ++k)
                triangles.push_back(f->vertex(k)->info());
        const auto t2 = clock::now();
        cgalFaces = double(triangles.size() / 3);
        ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
        theirs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double it = double(state.iterations());
    state.counters["facets"] = facets;
    state.counters["cgal_triangles"] = cgalFaces;
    state.counters["ours_ms"] = ours / it;
    state.counters["cgal_ms"] = theirs / it;
    state.counters["ratio"] = ours / theirs;  // goal: at most 1.5
}

}  // namespace

BENCHMARK(LayerAgainstCgal)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
