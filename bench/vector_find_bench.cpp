// The search for the vector under the pointer (as every move of the pointer over the drawing window makes it) on
// the grid of the open bench's large document: one layer of 10^6 nodes and the 1,998,000 vectors of the sides of
// its 999 x 999 cells, seen whole in a window of 1600 x 1200 pixels. The search through the layer's screen index
// against the walk over every vector, alternating, a ratio per pair; both give the same answer, checked each pair.
#include <benchmark/benchmark.h>

#include <climits>

#include "bench/paired.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vecindex.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "view/selection.h"

namespace {

constexpr int kCols = 1000;  // nodes a side

LAYER* Grid()
{
    static LAYER* grid = [] {
        static int argc = 1;
        static char name[] = "vector_find_bench";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        LAY_InitTable();
        iLayerAction = LAYERACTION_ALL;
        bInterLayerSelect = 1;
        csCurrentStyle = {0, 0, 0, 1, 1, 1};
        LAYER* l = LAY_Create(0, 0, 0);
        Node_AddNb(l, kCols * kCols);
        for (int r = 0; r < kCols; ++r)
            for (int c = 0; c < kCols; ++c) Node_AddLone(l, float(c), float(r), 0, 1);
        Vector_AddNb(l, 2 * (kCols - 1) * kCols);
        for (int r = 0; r < kCols; ++r)
            for (int c = 0; c < kCols; ++c) {
                const int a = r * kCols + c;
                if (c + 1 < kCols) Vector_Add(l, a, a + 1, 0, nullptr, 0, 1);
                if (r + 1 < kCols) Vector_Add(l, a, a + kCols, 0, nullptr, 0, 1);
            }
        l->iPaintState = 2;
        LAY_ChangeCur(l, 0);
        rectDrawWin = MODELRECT{0, 0, 1200, 1600};
        match.iAperture = 5;
        match.bNodeLayerOption = 0;
        return l;
    }();
    return grid;
}

// The grid's screen places: narrower towards the top as a perspective shows a plane, shifted by `shift` pixels.
void Project(LAYER* l, float shift)
{
    for (int r = 0; r < kCols; ++r) {
        const float scale = 0.9f + 0.6f * float(r) / kCols, left = 800 - 0.5f * scale * kCols;
        for (int c = 0; c < kCols; ++c) {
            NODE& n = l->pNode[r * kCols + c];
            n.xs = left + scale * float(c) + shift, n.ys = 50 + 1.1f * float(r);
        }
    }
}

// The pointer's places of one pass: over the grid near its first and its last rows, in its middle, and off it
// (where the walk reads every vector to find none).
constexpr int kPoints[][2] = {{800, 60}, {400, 600}, {803, 640}, {1100, 1140}, {40, 1190}, {1590, 20}};

// One pass of searches; the digest of their answers.
long Pass()
{
    long digest = 0;
    for (const auto& p : kPoints) {
        LAYER* layer = nullptr;
        int a = -1, b = -1;
        digest = digest * 31 + Vector_Find(p[0], p[1], &layer, &a, &b, 0, 0) * (1 + a + 3 * b);
    }
    return digest;
}

long Timed(bool indexed)
{
    iVectorIndexFrom = indexed ? 4096 : INT_MAX;
    return Pass();
}

// The pointer moving over one picture: the index is made at the first search and read by the others.
void BM_HoverSearch(benchmark::State& state)
{
    LAYER* l = Grid();
    Project(l, 0);
    Timed(true);  // the index of this picture
    bench::Pairs pairs;
    for (auto _ : state) {
        long walk = 0, indexed = 0;
        pairs.Run([&] { return (indexed = Timed(true)), true; }, [&] { return (walk = Timed(false)), true; });
        if (walk != indexed) state.SkipWithError("the index and the walk found different vectors");
    }
    pairs.Report(state, "indexed", "walk");
    state.counters["searches_a_pass"] = double(std::size(kPoints));
}
BENCHMARK(BM_HoverSearch)->Unit(benchmark::kMillisecond)->Iterations(20);

// The first move after every new picture (a pan of one pixel between the pairs): the index is made again first.
void BM_HoverSearchAfterNewView(benchmark::State& state)
{
    LAYER* l = Grid();
    bench::Pairs pairs;
    float shift = 0;
    for (auto _ : state) {
        pairs.Run(
            [&] {
                Project(l, shift += 1);
                return benchmark::DoNotOptimize(Timed(true)), true;
            },
            [&] {
                Project(l, shift += 1);
                return benchmark::DoNotOptimize(Timed(false)), true;
            });
        Project(l, shift += 1);
        if (Timed(true) != Timed(false)) state.SkipWithError("the index and the walk found different vectors");
    }
    pairs.Report(state, "indexed", "walk");
}
BENCHMARK(BM_HoverSearchAfterNewView)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
