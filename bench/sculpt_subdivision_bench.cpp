// Two levels of Stam-Loop subdivision of a closed surface of 100,000 triangles (a torus), against CGAL's Loop
// subdivision of the same surface, in the same run. Both sides do the same work in the timed rounds and in the
// memory children: the surface built in the library's own structure from the same float nodes and triangles (ours:
// NkGenerateMesh into a pushed context's level 0; CGAL: a Surface_mesh filled with add_vertex and add_face), then
// subdivided twice (NkSubdivideMeshStamLoop(2); Loop_subdivision with two iterations), the result left in that
// structure and released with it (NkPopContext; the Surface_mesh's destructor). Nothing is read out of either result
// there. Time: each iteration runs both, one after the other (the order alternating), so the pair sees the same
// machine state; the counters give each side's milliseconds and their ratio over all rounds, the median of the
// rounds' own ratios, and the ratio of the first round alone. These rounds are warm: both sides reuse the memory
// their allocators kept from earlier rounds. The first run, as a user meets it: each side runs once in a new
// process of its own (this program started again, which builds the surface's arrays untimed, then times the one
// side: its code, its allocator and its memory all fresh), measured for its peak resident size too; the processes
// come in pairs, the order alternating, and the medians of the pairs' own ratios are reported (fresh_time_ratio,
// memory_ratio). Extra counters, not part of the pairs: our side with the
// last level extracted into caller arrays as well (NkGetMesh, the arrays freed after), in rounds of its own after
// the pairs and in a child of its own, its milliseconds, peak and ratios to CGAL's plain figures; and in new
// processes paired with CGAL's of their own (FreshExtracted), as a user gets the mesh.
// The check, outside the timed rounds: one more run of each side whose results are read (ours through NkGetMesh,
// CGAL's through its points), the vertex counts of both and the largest distance between corresponding limit
// positions (matched through the coarse vertices, which both keep in order), and the digest of our side's levels as
// the library holds them, which a change of method must keep.

#include "meshlib/nkhierarchy.h"
#include "meshlib/nusko.h"
#include "paired.h"

#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/subdivision_method_3.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using Surface = CGAL::Surface_mesh<Kernel::Point_3>;

struct Torus {
    std::vector<float> nodes;
    std::vector<MESHTRIANGLE> triangles;
    int w = 250, h = 200;
    Torus()
    {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const double u = 2 * M_PI * i / w, v = 2 * M_PI * j / h;
                nodes.insert(nodes.end(), {float((4 + std::cos(v)) * std::cos(u)), float((4 + std::cos(v)) * std::sin(u)),
                                           float(std::sin(v))});
            }
        auto at = [&](int i, int j) { return uint32_t(((j + h) % h) * w + (i + w) % w); };
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                MESHTRIANGLE a{}, b{};
                a.index[0] = at(i, j), a.index[1] = at(i + 1, j), a.index[2] = at(i + 1, j + 1);
                b.index[0] = at(i, j), b.index[1] = at(i + 1, j + 1), b.index[2] = at(i, j + 1);
                a.selected = b.selected = 1;
                triangles.push_back(a);
                triangles.push_back(b);
            }
    }
    Surface surface() const
    {
        Surface s;
        for (size_t k = 0; k < nodes.size() / 3; ++k)
            s.add_vertex({nodes[3 * k], nodes[3 * k + 1], nodes[3 * k + 2]});
        for (const MESHTRIANGLE& t : triangles)
            s.add_face(Surface::Vertex_index(t.index[0]), Surface::Vertex_index(t.index[1]),
                       Surface::Vertex_index(t.index[2]));
        return s;
    }
};

const Torus& torus()
{
    static const Torus t;
    return t;
}

// Nusko: level 0 generated, two levels appended, the result left in the context (its vertex count read from the
// last level). With extract, the last level is extracted into caller arrays too (freed after), and with positions
// the extracted limit positions of the coarse vertices are kept.
uint32_t nuskoSubdivide(bool extract, std::vector<float>* positions)
{
    const Torus& t = torus();
    NkPushContext();
    MESHDUBIOUS* d = nullptr;
    uint32_t n = 0;
    uint32_t vertices = 0;
    if (NkGenerateMesh(t.nodes.data(), 12, uint32_t(t.nodes.size() / 3), t.triangles.data(),
                       uint32_t(t.triangles.size()), nullptr, 0, nullptr, 0, 0, 1000.0f, &d, &n) &&
        NkSubdivideMeshStamLoop(2) == 2) {
        if (nusko::NkCurrentContext())
            vertices = uint32_t(nusko::NkCurrentContext()->Last().vertexCount);
        if (extract || positions) {
            MESHNODE* nodes = nullptr;
            MESHTRIANGLE* tr = nullptr;
            MESHQUAD* q = nullptr;
            uint32_t nt = 0, nq = 0;
            vertices = 0;
            if (NkGetMesh(2, 0, 0, 1, 0.001f, 0, &nodes, &vertices, &tr, &nt, &q, &nq, nullptr, nullptr) && positions) {
                positions->assign(size_t(t.nodes.size()), 0.0f);
                for (uint32_t k = 0; k < vertices; ++k)
                    if (nodes[k].originNode >= 0 && size_t(nodes[k].originNode) * 3 + 2 < positions->size()) {
                        float* p = &(*positions)[size_t(nodes[k].originNode) * 3];
                        p[0] = nodes[k].x, p[1] = nodes[k].y, p[2] = nodes[k].z;
                    }
            }
            std::free(nodes), std::free(tr), std::free(q);
        }
    }
    std::free(d);
    NkPopContext();
    return vertices;
}

// A digest of our side's result as the library holds it, so that a change of method that must keep the result can be
// checked to keep it: every level's vertices (position bits, caller node, flags and crease counts), edges (ends,
// facets, crease bits and flags) and facets (sides, the corner each starts at, traits), in the arrays' order; the
// low 32 bits, printed as the counter "digest".
double nuskoDigest()
{
    const Torus& t = torus();
    NkPushContext();
    MESHDUBIOUS* d = nullptr;
    uint32_t n = 0;
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    if (NkGenerateMesh(t.nodes.data(), 12, uint32_t(t.nodes.size() / 3), t.triangles.data(),
                       uint32_t(t.triangles.size()), nullptr, 0, nullptr, 0, 0, 1000.0f, &d, &n) &&
        NkSubdivideMeshStamLoop(2) == 2) {
        const nusko::NkMeshHierarchy& hierarchy = *nusko::NkCurrentContext();
        for (uint32_t l = 0; l < hierarchy.levelCount; ++l) {
            const nusko::NkMesh& m = hierarchy.levels[l];
            auto place = [](const void* p, const void* first, size_t size) -> uint64_t {
                if (!p)
                    return 0;
                return uint64_t((static_cast<const char*>(p) - static_cast<const char*>(first)) / ptrdiff_t(size)) + 1;
            };
            auto vertex = [&](const nusko::NkMeshVertex* v) { return place(v, m.vertices, sizeof *v); };
            auto edge = [&](const nusko::NkMeshEdge* e) { return place(e, m.edges, sizeof *e); };
            auto facet = [&](const nusko::NkMeshFacet* f) { return place(f, m.facets, sizeof *f); };
            auto bits = [](float f) {
                uint32_t b;
                std::memcpy(&b, &f, 4);
                return uint64_t(b);
            };
            mix(uint64_t(m.vertexCount)), mix(uint64_t(m.edgeCount)), mix(uint64_t(m.facetCount));
            for (int32_t i = 0; i < m.vertexCount; ++i) {
                const nusko::NkMeshVertex& v = m.vertices[i];
                mix(bits(v.position.x)), mix(bits(v.position.y)), mix(bits(v.position.z));
                mix(uint64_t(uint32_t(m.OriginNode(v)))), mix(edge(v.firstEdge));
                const nusko::NkVertexMarks marks = m.Marks(v);
                mix(uint64_t(uint8_t(marks.flags)) | uint64_t(marks.hardCount) << 8 | uint64_t(marks.softCount) << 16);
                mix(bits(m.Sharpness(v)));
            }
            for (int32_t i = 0; i < m.edgeCount; ++i) {
                const nusko::NkMeshEdge& e = m.edges[i];
                mix(vertex(e.end0)), mix(vertex(e.end1)), mix(facet(e.facet0)), mix(facet(e.facet1));
                mix(edge(e.Next0())), mix(edge(e.Next1())), mix(bits(m.Crease(e)));
                mix(uint64_t(e.hidden) | uint64_t(e.quadDiagonal) << 1 | uint64_t(e.mark) << 2);
            }
            for (int32_t i = 0; i < m.facetCount; ++i) {
                const nusko::NkMeshFacet& f = m.facets[i];
                for (int k = 0; k < 4; ++k)
                    mix(edge(f.side[k]));
                mix(uint64_t(f.cornerAtEnd0) | uint64_t(uint8_t(f.settled)) << 8 | uint64_t(f.madeByIndex) << 16);
                const nusko::NkFacetTraits& traits = m.Traits(f);
                mix(uint64_t(uint32_t(traits.group))), mix(traits.userWord), mix(uint64_t(uint32_t(traits.selected)));
            }
        }
    }
    std::free(d);
    NkPopContext();
    return double(h & 0xffffffffu);
}

uint32_t nuskoAlone() { return nuskoSubdivide(false, nullptr); }
uint32_t nuskoExtracted() { return nuskoSubdivide(true, nullptr); }

// CGAL: the Surface_mesh built and subdivided, the result left in it; with positions, the limit positions of the
// coarse vertices read from its points.
uint32_t cgalSubdivide(std::vector<float>* positions)
{
    Surface s = torus().surface();
    CGAL::Subdivision_method_3::Loop_subdivision(s, CGAL::parameters::number_of_iterations(2));
    if (positions) {
        const size_t coarse = torus().nodes.size() / 3;
        positions->resize(coarse * 3);
        for (size_t k = 0; k < coarse; ++k) {
            const auto& p = s.point(Surface::Vertex_index(uint32_t(k)));
            (*positions)[3 * k] = float(p.x()), (*positions)[3 * k + 1] = float(p.y()), (*positions)[3 * k + 2] = float(p.z());
        }
    }
    return uint32_t(s.number_of_vertices());
}

uint32_t cgalAlone() { return cgalSubdivide(nullptr); }

double milliseconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

struct ChildRun {
    double ms = 0, peakMB = 0;
};

uint32_t (*const kSides[])() = {nuskoAlone, cgalAlone, nuskoExtracted};
const char* const kFreshSide = "--fresh-side";

// In the new process: the surface's arrays built, then the side timed; its milliseconds on the standard output.
int freshSide(int side)
{
    if (side < 0 || side > 2)
        return 1;
    torus();
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(kSides[side]());
    const double ms = milliseconds(t0, std::chrono::steady_clock::now());
    return write(1, &ms, sizeof ms) == sizeof ms ? 0 : 1;
}

// One side run once in a new process of its own: its time, measured there, and its peak resident size.
ChildRun inChild(uint32_t (*side)())
{
    const int which = int(std::find(std::begin(kSides), std::end(kSides), side) - std::begin(kSides));
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], 1);
        close(fds[1]);
        const std::string arg = std::to_string(which);
        execl("/proc/self/exe", "sculpt_subdivision_bench", kFreshSide, arg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    ChildRun r;
    if (read(fds[0], &r.ms, sizeof r.ms) != sizeof r.ms)
        r.ms = 0;
    close(fds[0]);
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    r.peakMB = double(usage.ru_maxrss) / 1024.0;
    return r;
}

// Pairs of new processes, our side (ours) and CGAL's, the order alternating: their times and peaks.
void freshPairs(benchmark::State& state, uint32_t (*ours)(), bench::Pairs& time, bench::Pairs& memory)
{
    for (auto _ : state) {
        ChildRun a, b;
        if (time.OursFirstNext())
            a = inChild(ours), b = inChild(&cgalAlone);
        else
            b = inChild(&cgalAlone), a = inChild(ours);
        time.Add(a.ms, b.ms);
        memory.Add(a.peakMB, b.peakMB);
    }
}

void BM_FreshProcessAgainstCgalLoop(benchmark::State& state)
{
    bench::Pairs time, memory;
    ChildRun extracted;
    freshPairs(state, &nuskoAlone, time, memory);
    extracted = inChild(&nuskoExtracted);
    time.Report(state, "fresh_nusko", "fresh_cgal", "fresh_time_ratio");  // goal: at most 1
    state.counters["nusko_peak_MB"] = memory.OursMs();
    state.counters["cgal_peak_MB"] = memory.TheirsMs();
    state.counters["memory_ratio"] = memory.Ratio();  // goal: at most 1.5
    state.counters["nusko_extracted_peak_MB"] = extracted.peakMB;
    state.counters["extracted_memory_ratio"] = memory.TheirsMs() > 0 ? extracted.peakMB / memory.TheirsMs() : 0;
    state.counters["fresh_nusko_extracted_ms"] = extracted.ms;
}
BENCHMARK(BM_FreshProcessAgainstCgalLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same pairs of new processes with our side's last level taken out as a mesh (NkGetMesh), as a user gets it:
// fresh_extracted_ratio, the median of the pairs' own ratios (goal: at most 0.9).
void BM_FreshExtractedAgainstCgalLoop(benchmark::State& state)
{
    bench::Pairs time, memory;
    freshPairs(state, &nuskoExtracted, time, memory);
    time.Report(state, "fresh_nusko_extracted", "fresh_cgal", "fresh_extracted_ratio");
}
BENCHMARK(BM_FreshExtractedAgainstCgalLoop)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_TwoLevelsAgainstCgalLoop(benchmark::State& state)
{
    torus();
    double ours = 0, theirs = 0, oursFirstRound = 0, theirsFirstRound = 0, oursExtracted = 0;
    int rounds = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        double pair[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const bool oursNow = ((rounds + k) % 2) == 0;
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(oursNow ? nuskoAlone() : cgalAlone());
            const auto t1 = std::chrono::steady_clock::now();
            (oursNow ? ours : theirs) += milliseconds(t0, t1);
            pair[oursNow ? 0 : 1] = milliseconds(t0, t1);
            if (rounds == 0)
                (oursNow ? oursFirstRound : theirsFirstRound) = milliseconds(t0, t1);
        }
        if (pair[1] > 0)
            ratios.push_back(pair[0] / pair[1]);
        ++rounds;
    }
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(nuskoExtracted());
        oursExtracted += milliseconds(t0, std::chrono::steady_clock::now());
    }
    std::sort(ratios.begin(), ratios.end());
    std::vector<float> a, b;
    const uint32_t va = nuskoSubdivide(true, &a), vb = cgalSubdivide(&b);
    double worst = 0;
    for (size_t k = 0; k + 2 < std::min(a.size(), b.size()); k += 3)
        worst = std::max(worst, std::hypot(double(a[k]) - b[k], double(a[k + 1]) - b[k + 1], double(a[k + 2]) - b[k + 2]));
    state.counters["nusko_ms"] = ours / rounds;
    state.counters["cgal_ms"] = theirs / rounds;
    state.counters["time_ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["median_pair_ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["first_round_ratio"] = theirsFirstRound > 0 ? oursFirstRound / theirsFirstRound : 0;
    state.counters["nusko_extracted_ms"] = oursExtracted / rounds;
    state.counters["extracted_time_ratio"] = theirs > 0 ? oursExtracted / theirs : 0;
    state.counters["nusko_vertices"] = va;
    state.counters["cgal_vertices"] = vb;
    state.counters["largest_position_gap"] = worst;
    state.counters["digest"] = nuskoDigest();
}
BENCHMARK(BM_TwoLevelsAgainstCgalLoop)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], kFreshSide) == 0)
        return freshSide(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
