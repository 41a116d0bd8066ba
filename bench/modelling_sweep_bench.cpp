// Extrusion and revolution of a closed profile of 10^4 nodes in 64 steps, with links and quadrangles, and the cut
// of a surface of 10^5 quadrangles by a plane across it. Each is timed on the full size and on a quarter of it, the
// two runs interleaved in every iteration, on the same kind of data built afresh: ratio is the time of the full
// size over four times the time of the quarter, near 1 when the work grows linearly with the size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "drawing/drawwin.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "modelling/cutplane.h"
#include "modelling/elevation.h"
#include "modelling/revolution.h"
#include "platform/events.h"
#include "shell/globals.h"
#include "view/planes.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"

namespace {

constexpr int kProfile = 10000;
constexpr int kSteps = 64;
constexpr int kGrid = 316;  // 316 x 316 quadrangles: very nearly 10^5

void initModel()
{
    LAY_InitTable();
    Pov_Init(&povPers);
    pCurPov = &povPers;
    iLastShow = 1;
    Model_InitXYZ();
    rectDrawWin = MODELRECT{0, 0, 600, 800};
    Model_InitZoomLevels();
}

// A circle of n nodes of radius 5 about (20, 0, 0) in the XZ plane, joined into a loop, all selected.
LAYER* profile(int n)
{
    LAYER* l = LAY_Create(1, 0, 0);
    Node_AddNb(l, n);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.141592653589793 * i / n;
        Node_AddLone(l, float(20 + 5 * std::cos(a)), 0, float(5 * std::sin(a)), 1);
    }
    Vector_AddNb(l, n);
    for (int i = 0; i < n; ++i)
        Vector_Add(l, i, (i + 1) % n, 0, nullptr, 0, 1);
    Selection_AddNodeNb(l, n);
    for (int i = 0; i < n; ++i)
        l->selNode.pList[l->selNode.iNb++] = i;
    return l;
}

// A wavy surface of side x side quadrangles with vectors on every edge, all selected.
LAYER* surface(int side)
{
    LAYER* l = LAY_Create(1, 0, 0);
    const int row = side + 1;
    Node_AddNb(l, row * row);
    for (int j = 0; j < row; ++j)
        for (int i = 0; i < row; ++i)
            Node_AddLone(l, float(i), float(j), float(std::sin(i * 0.3) * std::cos(j * 0.2)), 1);
    Vector_AddNb(l, 2 * side * row);
    Facet_AddNb(l, side * side);
    for (int j = 0; j < row; ++j)
        for (int i = 0; i < row; ++i) {
            const int n = j * row + i;
            if (i < side)
                Vector_Add(l, n, n + 1, 0, nullptr, 0, 1);
            if (j < side)
                Vector_Add(l, n, n + row, 0, nullptr, 0, 1);
            if (i < side && j < side)
                Facet_Add(l, 1, 1, 4, uint32_t(n), uint32_t(n + 1), uint32_t(n + row + 1), uint32_t(n + row), nullptr,
                          1, 0);
        }
    Selection_AddNodeNb(l, row * row);
    for (int i = 0; i < row * row; ++i)
        l->selNode.pList[l->selNode.iNb++] = i;
    return l;
}

// Times the operation on data of the full size and of a quarter, alternately, and reports both and their ratio.
void pairOfSizes(benchmark::State& state, const std::function<LAYER*(bool full)>& build,
                 const std::function<void()>& operation)
{
    initModel();
    double full = 0, quarter = 0;
    for (auto _ : state) {
        double iteration = 0;
        for (bool large : {false, true}) {
            LAYER* l = build(large);
            const auto start = std::chrono::steady_clock::now();
            operation();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            (large ? full : quarter) += seconds;
            if (large)
                iteration = seconds;
            benchmark::DoNotOptimize(l->iNbNode);
            LAY_Delete(l, 0);
        }
        state.SetIterationTime(iteration);
    }
    const double n = double(state.iterations());
    state.counters["full_ms"] = full / n * 1000;
    state.counters["quarter_ms"] = quarter / n * 1000;
    state.counters["ratio"] = full / (4 * quarter);
}

void BM_Extrusion(benchmark::State& state)
{
    iElevation_Facette = 4;
    pairOfSizes(
        state, [](bool full) { return profile(full ? kProfile : kProfile / 4); },
        [] { Selection_Elevation(kSteps, 0, 0, 1, 1, 1); });
}

void BM_Revolution(benchmark::State& state)
{
    REVOLUTION settings;
    settings.iPas = kSteps;
    settings.iFacet = 4;
    pairOfSizes(
        state, [](bool full) { return profile(full ? kProfile : kProfile / 4); },
        [&] { Selection_RevolutionRun(REVOLUTIONAXIS{}, settings); });
}

void BM_CutByPlane(benchmark::State& state)
{
    PLAN plane{};
    // The plane x = y + 0.5, across the whole surface.
    plane.origin = XYZ{0.5f, 0, 0}, plane.axis1 = XYZ{1.5f, 1, 0}, plane.axis2 = XYZ{1.5f, 1, 1};
    bProfilOnly = 0;
    pairOfSizes(
        state, [](bool full) { return surface(full ? kGrid : kGrid / 2); },
        [&] { Selection_CutByPlane(&plane, 1); });
}

}  // namespace

BENCHMARK(BM_Extrusion)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Revolution)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CutByPlane)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char name[] = "modelling_sweep_bench";
    static char* qargv[] = {name, nullptr};
    static int qargc = 1;
    plat::InitApplication(qargc, qargv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
