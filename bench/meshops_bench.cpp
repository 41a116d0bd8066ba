// Speed and memory of the mesh operations: two levels of Stam-Loop subdivision of a 100,000-facet mesh (wavy
// quadrangle grid, and the same grid in triangles), and one push-pull of half of it. Each iteration drops the
// levels it appended, so every run subdivides the same level 0. The counters give the bytes of the levels made.

#include "meshlib/nkhierarchy.h"
#include "meshlib/nusko.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

struct WavyGrid {
    std::vector<float> nodes;
    std::vector<MESHQUAD> quads;
    std::vector<MESHTRIANGLE> triangles;
    WavyGrid(int64_t facetCount, bool asTriangles)
    {
        // A cell makes two triangles or one quadrangle, so halving the cells keeps the facet
        // counts close: 100000 gives 316 x 316 = 99856 quadrangles, or 223 x 224 cells = 99904
        // triangles.
        const int64_t cells = asTriangles ? facetCount / 2 : facetCount;
        const int w = int(std::sqrt(double(cells)));
        const int h = int(cells / w);
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x <= w; ++x)
                nodes.insert(nodes.end(), {float(x), float(y), std::sin(0.1f * float(x)) * std::cos(0.1f * float(y))});
        auto at = [&](int x, int y) { return uint32_t(y * (w + 1) + x); };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Selects the left half of the columns, 158 of 316 for the quadrangles.
                // BM_PushPullHalf relies on this selection.
                const bool selected = x < w / 2;
                if (asTriangles) {
                    MESHTRIANGLE a{}, b{};
                    a.index[0] = at(x, y), a.index[1] = at(x + 1, y), a.index[2] = at(x + 1, y + 1);
                    b.index[0] = at(x, y), b.index[1] = at(x + 1, y + 1), b.index[2] = at(x, y + 1);
                    a.selected = b.selected = selected;
                    triangles.push_back(a);
                    triangles.push_back(b);
                } else {
                    MESHQUAD q{};
                    q.index[0] = at(x, y), q.index[1] = at(x + 1, y), q.index[2] = at(x + 1, y + 1);
                    q.index[3] = at(x, y + 1);
                    q.selected = selected;
                    quads.push_back(q);
                }
            }
    }
    int generate() const
    {
        MESHDUBIOUS* d = nullptr;
        uint32_t n = 0;
        // One of the two facet arrays is empty, depending on asTriangles, and goes in with a count
        // of 0.
        int r = NkGenerateMesh(nodes.data(), 12, uint32_t(nodes.size() / 3), triangles.data(),
                               uint32_t(triangles.size()), quads.data(), uint32_t(quads.size()), nullptr, 0, 0,
                               1000.0f, &d, &n);
        std::free(d);
        return r;
    }
};

// Counts capacities and not the elements in use, so spare room in the three arrays is included;
// other memory of the mesh is not.
double levelBytes(const nusko::NkMesh& m)
{
    return double(m.vertexCapacity) * sizeof(nusko::NkMeshVertex) + double(m.edgeCapacity) * sizeof(nusko::NkMeshEdge) +
           double(m.facetCapacity) * sizeof(nusko::NkMeshFacet);
}

void BM_StamLoopTwoLevels(benchmark::State& state)
{
    WavyGrid grid(state.range(0), state.range(1) != 0);
    NkPushContext();
    if (!grid.generate()) {
        state.SkipWithError("generation failed");
        // The early return has to undo the push itself, as the pop at the end is not reached.
        NkPopContext();
        return;
    }
    // The grid arrives half selected, so the selection is widened once, before the first
    // subdivision.
    NkMeshSelectAllFacets(1);
    double bytes = 0.0;
    int64_t facets = 0;
    for (auto _ : state) {
        // The result is compared with the number of levels asked for, so a run that stops after
        // one level is an error too.
        if (NkSubdivideMeshStamLoop(2) != 2) {
            state.SkipWithError("subdivision failed");
            break;
        }
        nusko::NkMeshHierarchy* h = nusko::NkCurrentContext();
        // Has to be read before the pop, which drops these two levels. Level 0, the input, is left
        // out of the sum.
        bytes = levelBytes(h->levels[1]) + levelBytes(h->levels[2]);
        facets = h->levels[2].facetCount;
        NkPopMeshes(2);
    }
    state.counters["level_bytes"] = bytes;
    state.counters["facets_out"] = double(facets);
    NkPopContext();
}
// The second argument picks the grid: 0 for quadrangles, 1 for triangles.
BENCHMARK(BM_StamLoopTwoLevels)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

void BM_PushPullHalf(benchmark::State& state)
{
    WavyGrid grid(state.range(0), false);
    NkPushContext();
    grid.generate();
    const float up[3] = {0.0f, 0.0f, 1.0f};
    for (auto _ : state) {
        // Pushes along +z. The selection made by the grid is left as it is, so the left half of
        // the quadrangles is what moves.
        if (NkPushPull(up, 2.0f) != 1) {
            state.SkipWithError("push-pull failed");
            break;
        }
        // Drops the one level the push-pull added, so that the next iteration starts again from
        // the generated mesh and its selection.
        NkPopMeshes(1);
    }
    NkPopContext();
}
BENCHMARK(BM_PushPullHalf)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
