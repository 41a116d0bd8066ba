// Unions by the boolean kernel, run as the program runs it, against CGAL's corefinement union (exact predicates,
// inexact constructions, its fastest kernel; one thread, as ours) of the same meshes, on four shape pairs: two
// overlapping spheres of about 10^4, 10^5 and 10^6 triangles each (the finest with edges about the poles shorter
// than 0.0004), a cube crossing a torus of 2 x 10^4 and of 10^5 triangles, and two cylinders crossing at right
// angles, of 2000 and 1500 sides in one row (3500 facets) and in 25 and 33 rows (10^5 triangles in all). Both run
// once in every iteration, the order alternating (CGAL's copies of its operands are made before the pair, outside
// its timer), and "ratio" is the median of the iterations' own ratios; the counters "volume" and "cgal_volume" show
// that both compute the same solid, and the label's digest is a hash of our result mesh bit for bit (nodes,
// facets, their marks and attributes, in order), which a change of the kernel that keeps its result keeps.
// The spheres of 10^6 triangles run three pairs only.

#include "booleans/kernel/kernel.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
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

enum Shapes {
    kSpheres10k,
    kSpheres100k,
    kCubeAndTorus,
    kCrossingCylinders,
    kSpheres1M,
    kCubeAndTorus100k,
    kCrossingCylinders100k
};

// FNV-1a over the result mesh: its nodes' bits, then every facet's nodes, marks, flags, colour and attribute.
std::string Digest(const KMESH& m)
{
    uint64_t h = 0xcbf29ce484222325ull;
    auto eat = [&h](const void* data, size_t size) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; i++)
            h = (h ^ b[i]) * 0x100000001b3ull;
    };
    eat(m.nodes.data(), m.nodes.size() * sizeof(XYZ));
    for (const KFACE& f : m.faces) {
        const uint32_t n = uint32_t(f.nodes.size());
        eat(&n, sizeof n);
        eat(f.nodes.data(), f.nodes.size() * sizeof(int32_t));
        eat(f.marks.data(), f.marks.size() * sizeof(uint16_t));
        eat(&f.flags, sizeof f.flags);
        eat(&f.colour, sizeof f.colour);
        eat(&f.attribute, sizeof f.attribute);
    }
    char text[40];
    std::snprintf(text, sizeof text, "digest=%016" PRIx64, h);
    return text;
}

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
    case kCubeAndTorus100k:
        p.a = shapes == kCubeAndTorus ? kernel_test::Torus(5.0, 1.5, 200, 50) : kernel_test::Torus(5.0, 1.5, 500, 100);
        p.b = kernel_test::Box(3.1, -2.3, -2.2, 8.3, 2.7, 2.4, 0.2, 0.1, 0.3);
        break;
    default: {
        const bool rows = shapes == kCrossingCylinders100k;
        p.a = kernel_test::Cylinder(2.0, -6.0, 6.0, 2000, 0, 0, rows ? 25 : 1);
        p.b = kernel_test::QuarterTurnAboutY(kernel_test::Cylinder(1.5, -6.0, 6.0, 1500, 0.3, 0.2, rows ? 33 : 1));
        break;
    }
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
    std::string digest;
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
        digest = Digest(out);
        cgalVolume = CGAL::to_double(CGAL::Polygon_mesh_processing::volume(cout));
    }
    state.counters["triangles"] = double(p.a.faces.size() + p.b.faces.size());
    pairs.Report(state, "ours", "cgal");  // goal: ratio at most 0.5
    state.counters["volume"] = volume;
    state.counters["cgal_volume"] = cgalVolume;
    state.SetLabel(digest);
}

// How far the result is from closed: its directed edges used more than once, and those whose reverse no facet
// uses.
std::string Closure(const KMESH& m)
{
    std::map<std::pair<int, int>, int> use;
    for (const KFACE& f : m.faces)
        for (size_t i = 0; i < f.nodes.size(); i++)
            use[{f.nodes[i], f.nodes[(i + 1) % f.nodes.size()]}]++;
    int twice = 0, alone = 0;
    for (const auto& [e, n] : use) {
        twice += n > 1;
        alone += !use.count({e.second, e.first});
    }
    return " edges_twice=" + std::to_string(twice) + " edges_alone=" + std::to_string(alone);
}

// Our side alone, for a profile of it; the label gives the result's digest, its volume to ten digits and how far
// it is from closed.
void KernelUnionAlone(benchmark::State& state)
{
    const Pair& p = Operands(int(state.range(0)));
    KMESH out;
    for (auto _ : state) {
        if (BoolKernel_Run(KACT_UNION, p.a, &p.b, false, false, &out, nullptr) != KERR_OK) {
            state.SkipWithError("the union failed");
            break;
        }
    }
    char volume[48];
    std::snprintf(volume, sizeof volume, " volume=%.10g", -kernel_test::SignedVolume(out));
    state.SetLabel(Digest(out) + volume + Closure(out));
}

}  // namespace

BENCHMARK(KernelUnionAlone)->DenseRange(kSpheres10k, kCrossingCylinders100k)->ArgName("shapes")->Unit(benchmark::kMillisecond);
BENCHMARK(KernelAgainstCgalUnion)
    ->Arg(kSpheres10k)
    ->Arg(kSpheres100k)
    ->Arg(kCubeAndTorus)
    ->Arg(kCrossingCylinders)
    ->Arg(kCubeAndTorus100k)
    ->Arg(kCrossingCylinders100k)
    ->ArgName("shapes")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);
BENCHMARK(KernelAgainstCgalUnion)->Arg(kSpheres1M)->ArgName("shapes")->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
