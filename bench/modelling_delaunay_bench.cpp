// The Delaunay triangulation of a layer's nodes against CGAL's Delaunay triangulation alone, on the same 10^6
// random points. The command triangulates with CGAL itself (the same Delaunay_triangulation_2), so this is not a
// race against another triangulator: it measures what the command adds around CGAL's work. "ours" covers a layer
// of 10^6 nodes with facets (projection, the CGAL triangulation, the facets written into the layer), "cgal" inserts
// the same points with their indices and lists the triangles. Both run once in every iteration, the order
// alternating, and "ratio" is the median of the iterations' own ratios; the layer is emptied of facets outside the
// timer. Goal: ratio at most 1.5 (the command's own share of the work at most half of CGAL's).

#include <benchmark/benchmark.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <random>
#include <vector>

#include "paired.h"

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
    bench::Pairs pairs;
    double facets = 0, cgalFaces = 0;
    for (auto _ : state) {
        Facet_DisposeHandle(layer);
        pairs.Run(
            [&] {
                facets = Delaunay_TriangulateNodes(layer, nullptr, false);
                return true;
            },
            [&] {
                DT t;
                t.insert(points.begin(), points.end());
                std::vector<int32_t> triangles;
                triangles.reserve(size_t(t.number_of_faces()) * 3);
                for (auto f = t.finite_faces_begin(); f != t.finite_faces_end(); ++f)
                    for (int k = 0; k < 3; ++k)
                        triangles.push_back(f->vertex(k)->info());
                cgalFaces = double(triangles.size() / 3);
                return true;
            });
    }
    state.counters["facets"] = facets;
    state.counters["cgal_triangles"] = cgalFaces;
    pairs.Report(state, "ours", "cgal");  // goal: ratio at most 1.5
}

}  // namespace

BENCHMARK(LayerAgainstCgal)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4);

BENCHMARK_MAIN();
