// The projection of a million nodes in an orthographic and in a camera view, and a zone selection of half of
// them. Reported per node.
#include <benchmark/benchmark.h>

#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/node.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/selzone.h"
#include "viewpoints/pov.h"

namespace {

constexpr int kNodes = 1000000;

LAYER* g_layer = nullptr;

// Builds the layer on the first call and keeps it for all three benchmarks; later calls return at
// once, so globals such as iLastShow hold what the previous benchmark left and are set again by
// each.
void setUp()
{
    if (g_layer)
        return;
    LAY_InitTable();
    g_layer = LAY_Create(1, 0, 0);
    Node_AddNb(g_layer, kNodes);
    // A grid of 1000 by 1000 points one unit apart, with z running through 0 to 12: node 123456
    // lies at (456, 123, 4).
    for (int i = 0; i < kNodes; ++i)
        Node_AddLone(g_layer, float(i % 1000), float(i / 1000), float((i * 7) % 13), 1);
    Model_CalculLayerExtrema(g_layer);
    Model_CalculGroupExtrema(&globalModelExtrema);
    Pov_Init(&povPers);
    pCurPov = &povPers;
    flHPixPerCm = flVPixPerCm = 40.0f;
    flCurrentModelUnitToCm = 1.0f;
    flScreenHRes = flScreenVRes = 72.0f;
    flHCorrector = flVCorrector = 1.0f;
    rectDrawWin = MODELRECT{0, 0, 768, 1024};
}

void BM_CalculOrthographic(benchmark::State& state)
{
    setUp();
    iLastShow = 1;
    Model_InitXYZ();
    MODELRECT fit{0, 0, 768, 1024};
    // The fit is made once, ahead of the loop, so that it stays out of the timing.
    Model_Calcul(CALC_FITGROUP | CALC_NOMATCH, &fit);
    for (auto _ : state)
        Model_Calcul(CALC_EYE | CALC_NOMATCH, &rectDrawWin);
    state.SetItemsProcessed(state.iterations() * kNodes);
    // Inverting the rate gives seconds per node: 5 ms an iteration over a million nodes prints as
    // 5n.
    state.counters["ns_per_node"] =
        benchmark::Counter(double(kNodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CalculCamera(benchmark::State& state)
{
    setUp();
    iLastShow = 4;
    Model_InitXYZ();
    Pov_Propose(&povPers, &rectDrawWin);
    for (auto _ : state)
        Model_Calcul(CALC_EYE | CALC_NOMATCH, &rectDrawWin);
    state.SetItemsProcessed(state.iterations() * kNodes);
    state.counters["ns_per_node"] =
        benchmark::Counter(double(kNodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ZoneSelectHalf(benchmark::State& state)
{
    setUp();
    iLastShow = 1;
    Model_InitXYZ();
    MODELRECT fit{0, 0, 768, 1024};
    // The projection has to run before the next line, which reads a projected coordinate.
    Model_Calcul(CALC_FITGROUP | CALC_EYE | CALC_NOMATCH, &fit);
    // Everything left of the model's middle column.
    float middle = g_layer->pNode[500].xs;
    // Only the right edge, the last field, cuts the grid; it comes from node 500, at x = 500 in
    // the first row, truncated to a whole pixel.
    MODELRECT left{-32000, -32000, 32000, int16_t(int(middle))};
    for (auto _ : state) {
        // Timed along with the selection, so that each pass starts with nothing selected.
        Selection_Free(g_layer);
        Selection_Zone(nullptr, &left, 0);
    }
    state.counters["selected"] = g_layer->selNode.iNb;
    state.counters["ns_per_node"] =
        benchmark::Counter(double(kNodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_CalculOrthographic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculCamera)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoneSelectHalf)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
