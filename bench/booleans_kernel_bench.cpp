// Union of two spheres of about 10^4 and 10^5 triangles each: the boolean kernel against CGAL's corefinement
// union (exact predicates, inexact constructions, its fastest kernel) of the same meshes, in the same run with
// interleaved repetitions. The counter "volume" shows that both compute the same solid.

#include "booleans/kernel/kernel.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel IK;
typedef CGAL::Surface_mesh<IK::Point_3> Mesh;

// A UV sphere of 2 * stacks * (slices - 1) triangles, wound clockwise seen from outside as the model winds it.
KMESH Sphere(double r, int stacks, int slices, double cx, double cy, double cz)
{
    KMESH m;
    m.nodes.push_back(XYZ{float(cx), float(cy), float(cz - r)});
    for (int i = 1; i < stacks; i++) {
        const double phi = -M_PI / 2 + M_PI * i / stacks;
        for (int j = 0; j < slices; j++) {
            const double th = 2 * M_PI * j / slices;
            m.nodes.push_back(XYZ{float(cx + r * std::cos(phi) * std::cos(th)),
                                  float(cy + r * std::cos(phi) * std::sin(th)), float(cz + r * std::sin(phi))});
        }
    }
    const int top = int(m.nodes.size());
    m.nodes.push_back(XYZ{float(cx), float(cy), float(cz + r)});
    auto ring = [&](int i, int j) { return 1 + (i - 1) * slices + (j % slices); };
    auto face = [&](int a, int b, int c) {
        KFACE f;
        f.flags = 0x0008;
        f.nodes = {c, b, a};
        f.marks = {0, 0, 0};
        m.faces.push_back(f);
    };
    for (int j = 0; j < slices; j++)
        face(0, ring(1, j + 1), ring(1, j));
    for (int i = 1; i + 1 < stacks; i++)
        for (int j = 0; j < slices; j++) {
            face(ring(i, j), ring(i, j + 1), ring(i + 1, j + 1));
            face(ring(i, j), ring(i + 1, j + 1), ring(i + 1, j));
        }
    for (int j = 0; j < slices; j++)
        face(ring(stacks - 1, j), ring(stacks - 1, j + 1), top);
    return m;
}

Mesh ToCgal(const KMESH& k)
{
    Mesh m;
    std::vector<Mesh::Vertex_index> v;
    for (const XYZ& p : k.nodes)
        v.push_back(m.add_vertex(IK::Point_3(p.x, p.y, p.z)));
    for (const KFACE& f : k.faces)
        m.add_face(v[size_t(f.nodes[2])], v[size_t(f.nodes[1])], v[size_t(f.nodes[0])]);
    return m;
}

struct Pair {
    KMESH a, b;
    Mesh ca, cb;
};

const Pair& Operands(int triangles)
{
    static std::map<int, Pair> cache;
    auto it = cache.find(triangles);
    if (it != cache.end())
        return it->second;
    const int stacks = int(std::sqrt(triangles / 4.0));
    const int slices = 2 * stacks;
    Pair p;
    p.a = Sphere(10.0, stacks, slices, 0, 0, 0);
    p.b = Sphere(10.0, stacks, slices, 4.3, 3.1, 1.7);
    p.ca = ToCgal(p.a);
    p.cb = ToCgal(p.b);
    return cache.emplace(triangles, std::move(p)).first->second;
}

double Volume(const KMESH& m)
{
    double v = 0;
    for (const KFACE& f : m.faces) {
        const XYZ& a = m.nodes[size_t(f.nodes[0])];
        const XYZ& b = m.nodes[size_t(f.nodes[1])];
        const XYZ& c = m.nodes[size_t(f.nodes[2])];
        v += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) - double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
              double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) / 6.0;
    }
    return -v;
}

void KernelUnion(benchmark::State& state)
{
    const Pair& p = Operands(int(state.range(0)));
    double volume = 0;
    for (auto _ : state) {
        KMESH out;
        const int16_t code = BoolKernel_Run(KACT_UNION, p.a, &p.b, false, false, &out, nullptr);
        if (code != KERR_OK)
            state.SkipWithError("the kernel failed");
        volume = Volume(out);
        benchmark::DoNotOptimize(out.faces.data());
    }
    state.counters["triangles"] = double(p.a.faces.size());
    state.counters["volume"] = volume;
}

void CgalUnion(benchmark::State& state)
{
    const Pair& p = Operands(int(state.range(0)));
    double volume = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Mesh a = p.ca, b = p.cb, out;
        state.ResumeTiming();
        if (!CGAL::Polygon_mesh_processing::corefine_and_compute_union(a, b, out))
            state.SkipWithError("CGAL failed");
        state.PauseTiming();
        volume = CGAL::to_double(CGAL::Polygon_mesh_processing::volume(out));
        state.ResumeTiming();
    }
    state.counters["triangles"] = double(p.a.faces.size());
    state.counters["volume"] = volume;
}

}  // namespace

BENCHMARK(KernelUnion)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(CgalUnion)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave.data());
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
