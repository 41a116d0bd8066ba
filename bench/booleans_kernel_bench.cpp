// Unions by the boolean kernel against CGAL's corefinement union (exact predicates, inexact constructions, its
// fastest kernel) of the same meshes, on four shape pairs: two overlapping spheres of about 10^4, 10^5 and 10^6
// triangles each (the finest with edges about the poles shorter than 0.0004), a cube crossing a torus, and two
// cylinders crossing at right angles. Both run once in every
// iteration, the order alternating (CGAL's copies of its operands are made before the pair, outside its timer), and
// "ratio" is the median of the iterations' own ratios; the counters "volume" and "cgal_volume" show that both
// compute the same solid. Goal: ratio at most 1 (0.9 for the spheres of 10^5 triangles).
// The spheres of 10^6 triangles run three pairs only.

#include "booleans/kernel/kernel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <vector>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

#include "paired.h"
#include "tests/booleans/kernel_meshes.h"

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel IK;
typedef CGAL::Surface_mesh<IK::Point_3> Mesh;

// CGAL's copy: every facet fanned into triangles, wound counter-clockwise seen from outside as CGAL expects.
Mesh ToCgal(const KMESH& k)
{
    Mesh m;
    std::vector<Mesh::Vertex_index> v;
    for (const XYZ& p : k.nodes)
        v.push_back(m.add_vertex(IK::Point_3(p.x, p.y, p.z)));
    for (const KFACE& f : k.faces)
        for (size_t i = 1; i + 1 < f.nodes.size(); i++)
            m.add_face(v[size_t(f.nodes[i + 1])], v[size_t(f.nodes[i])], v[size_t(f.nodes[0])]);
    return m;
}

struct Pair {
    KMESH a, b;
    Mesh ca, cb;
};

enum Shapes { kSpheres10k, kSpheres100k, kCubeAndTorus, kCrossingCylinders, kSpheres1M };

const Pair& Operands(int shapes)
{
    static std::map<int, Pair> cache;
    auto it = cache.find(shapes);
    if (it != cache.end())
        return it->second;
    Pair p;
    switch (shapes) {
    case kSpheres10k:
    case kSpheres100k:
    case kSpheres1M: {
        const int triangles = shapes == kSpheres10k ? 10000 : (shapes == kSpheres100k ? 100000 : 1000000);
        const int stacks = int(std::sqrt(triangles / 4.0));
        p.a = kernel_test::Sphere(10.0, stacks, 2 * stacks, 0, 0, 0);
        p.b = kernel_test::Sphere(10.0, stacks, 2 * stacks, 4.3, 3.1, 1.7);
        break;
    }
    case kCubeAndTorus:
        p.a = kernel_test::Torus(5.0, 1.5, 200, 50);
        p.b = kernel_test::Box(3.1, -2.3, -2.2, 8.3, 2.7, 2.4, 0.2, 0.1, 0.3);
        break;
    default:
        p.a = kernel_test::Cylinder(2.0, -6.0, 6.0, 2000);
        p.b = kernel_test::QuarterTurnAboutY(kernel_test::Cylinder(1.5, -6.0, 6.0, 1500, 0.3, 0.2));
        break;
    }
    p.ca = ToCgal(p.a);
    p.cb = ToCgal(p.b);
    return cache.emplace(shapes, std::move(p)).first->second;
}

void KernelAgainstCgalUnion(benchmark::State& state)
{
    const Pair& p = Operands(int(state.range(0)));
    bench::Pairs pairs;
    double volume = 0, cgalVolume = 0;
    for (auto _ : state) {
        Mesh a = p.ca, b = p.cb, cout;
        KMESH out;
        const bool ok = pairs.Run(
            [&] { return BoolKernel_Run(KACT_UNION, p.a, &p.b, false, false, &out, nullptr) == KERR_OK; },
            [&] { return CGAL::Polygon_mesh_processing::corefine_and_compute_union(a, b, cout); });
        if (!ok) {
            state.SkipWithError("a union failed");
            break;
        }
        volume = -kernel_test::SignedVolume(out);
        cgalVolume = CGAL::to_double(CGAL::Polygon_mesh_processing::volume(cout));
    }
    state.counters["triangles"] = double(p.a.faces.size() + p.b.faces.size());
    pairs.Report(state, "ours", "cgal");  // goal: ratio at most 1
    state.counters["volume"] = volume;
    state.counters["cgal_volume"] = cgalVolume;
}

}  // namespace

BENCHMARK(KernelAgainstCgalUnion)
    ->Arg(kSpheres10k)
    ->Arg(kSpheres100k)
    ->Arg(kCubeAndTorus)
    ->Arg(kCrossingCylinders)
    ->ArgName("shapes")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);
BENCHMARK(KernelAgainstCgalUnion)->Arg(kSpheres1M)->ArgName("shapes")->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
