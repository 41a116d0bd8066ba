// The selection by a polygon of 64 corners (a star) drawn over 10^6 nodes filling a 1024 x 768 drawing, as the
// polygon tool's action runs it on its picks, against the selection of the same nodes by the star's bounding
// rectangle (the least any zone selection does: one test per node), in interleaved repetitions. The counter
// "ratio" is the polygon's time over the rectangle's; "seconds" must stay under 0.1.
#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "interactive/seltools.h"
#include "model/layer.h"
#include "model/node.h"
#include "platform/events.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/selzone.h"
#include "viewpoints/pov.h"

namespace {

constexpr int kSide = 1000;  // 10^6 nodes
constexpr int kCorners = 64;

LAYER* g_layer = nullptr;
MODELRECT g_box{};
double g_rectSeconds = 0;

void setUp()
{
    if (g_layer)
        return;
    LAY_InitTable();
    g_layer = LAY_Create(1, 0, 0);
    pLayerCur = g_layer;
    Node_AddNb(g_layer, kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i)
        Node_AddLone(g_layer, float(i % kSide) * 0.01f, float(i / kSide) * 0.01f, 0, 1);
    Pov_Init(&povPers);
    pCurPov = &povPers;
    iLastShow = 1;
    iLastLastShow = 0;
    Model_InitXYZ();
    flHPixPerCm = flVPixPerCm = 40.0f;
    flCurrentModelUnitToCm = 1.0f;
    rectDrawWin = MODELRECT{0, 0, 768, 1024};
    Model_CalculLayerExtrema(g_layer);
    Model_CalculGroupExtrema(&globalModelExtrema);
    Model_Calcul(CALC_FITGROUP | CALC_NOMATCH, &rectDrawWin);
    // The star's corners as picks of the tool, around the middle of the drawing.
    Interactive_ResetPickedNodes();
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (int k = 0; k < kCorners; ++k) {
        const double a = 2 * M_PI * k / kCorners, r = (k % 2 ? 150.0 : 360.0);
        CLICKNODE c;
        c.xs = float(512 + r * std::cos(a)), c.ys = float(384 + r * std::sin(a));
        Interactive_AddInNode(&c);
        left = std::min(left, double(c.xs)), right = std::max(right, double(c.xs));
        top = std::min(top, double(c.ys)), bottom = std::max(bottom, double(c.ys));
    }
    g_box = MODELRECT{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

void BM_RectangleZone(benchmark::State& state)
{
    setUp();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Selection_Free(nullptr);
        Selection_Zone(nullptr, &g_box, 0);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    g_rectSeconds = total / double(state.iterations());
    state.counters["selected"] = g_layer->selNode.iNb;
}

void BM_PolygonSelection(benchmark::State& state)
{
    setUp();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Interactive_SelByPolygon(nullptr);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double seconds = total / double(state.iterations());
    state.counters["seconds"] = seconds;
    state.counters["selected"] = g_layer->selNode.iNb;
    if (g_rectSeconds > 0)
        state.counters["ratio"] = seconds / g_rectSeconds;
}

}  // namespace

BENCHMARK(BM_RectangleZone)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PolygonSelection)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char name[] = "seltools_polygon_bench";
    static char* qargv[] = {name, nullptr};
    static int qargc = 1;
    plat::InitApplication(qargc, qargv);
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
