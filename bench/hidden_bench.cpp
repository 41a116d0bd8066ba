// The painter's algorithm, the partition tree and the hidden wires on 10^4 and 10^5 random triangles in a camera
// view, sized so that each pixel is covered about four times whatever their number. Reported per run; the stop
// poll interval of the hidden wires (every 100 facets) is reported as the counter poll_ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

#include <cstdlib>
#include <cstring>

#include "drawing/hiddenwires.h"
#include "platform/events.h"
#include "drawing/priority.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "shell/metrics.h"
#include "view/clip.h"
#include "view/projection.h"
#include "viewpoints/pov.h"

namespace {

const MODELRECT kRect{0, 0, 768, 1024};

void scene(int n)
{
    LAY_InitTable();
    LAYER* l = LAY_Create(1, 0, 0);
    Pov_Init(&povPers);
    pCurPov = &povPers;
    iLastShow = 4;
    iLayerAction = 506;
    povPers.flFocal = 1000;
    povPers.flDistance = 10;
    povPers.flAzimuth = povPers.flElevation = povPers.flRoll = 0;
    povPers.dwFlags &= ~(POV_FACADE | POV_SHADING);
    Pov_Calcul(&povPers, POVCALC_AZIMUTH | POVCALC_ELEVATION | POVCALC_ROLL);
    std::mt19937 rng(7);
    // Screen 1024 x 768 at depth 10 spans about 10 x 7.7 units; triangles of area a cover it four times.
    const float side = std::sqrt(4.0f * 10.0f * 7.7f * 2.0f / float(n));
    std::uniform_real_distribution<float> ux(-5, 5), uy(-3.8f, 3.8f), uz(9, 11), uo(-side, side);
    Node_AddNb(l, 3 * n);
    Facet_AddNb(l, n);
    std::vector<float> eye;
    for (int i = 0; i < n; ++i) {
        const float x = ux(rng), y = uy(rng), z = uz(rng);
        for (int k = 0; k < 3; ++k) {
            Node_AddLone(l, 0, 0, 0, 1);
            eye.insert(eye.end(), {x + uo(rng), y + uo(rng), z + uo(rng) * 0.3f});
        }
        Facet_Add(l, 1, 2, 3, uint32_t(3 * i), uint32_t(3 * i + 1), uint32_t(3 * i + 2), 0, nullptr, 1, 0);
    }
    AllocPtr2_(&l->pEye, 0, l->iNbNode * 12);
    for (int i = 0; i < l->iNbNode; ++i) {
        float* e = l->pEye + 3 * i;
        std::copy(&eye[size_t(3 * i)], &eye[size_t(3 * i)] + 3, e);
        Model_EyeToScreen(e, &kRect, &l->pNode[i].xs, &l->pNode[i].ys);
    }
}

// A digest of the ordered list (each entry's layer number, facet and depth), so that a change of method that must
// keep the order can be checked to keep it: printed as the counter "digest" (the low 32 bits).
double orderDigest()
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (int i = 0; i < iNbPriority; ++i) {
        const FACET* f = Priority_Facet(i);
        uint32_t z;
        std::memcpy(&z, &f->flZMax, 4);
        mix(uint64_t(pPriority[i].layer->iNum)), mix(uint64_t(pPriority[i].facet)), mix(z);
    }
    return double(h & 0xffffffffu);
}

double wireDigest()
{
    uint64_t h = 1469598103934665603ull;
    for (const WIRE& w : Fil) {
        uint32_t v[5];
        std::memcpy(v, &w.x1, 16);
        v[4] = w.source;
        for (uint32_t x : v) h = (h ^ x) * 1099511628211ull;
    }
    return double(h & 0xffffffffu);
}

int order(int render)
{
    Model_DisposePriorityList();
    pCurPov->iRenderType = render;
    return DRAW_InitPriority(nullptr, nullptr, 0, &kRect);
}

void BM_Painter(benchmark::State& state)
{
    scene(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(order(2));
    state.counters["entries"] = iNbPriority;
    state.counters["digest"] = orderDigest();
}
BENCHMARK(BM_Painter)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_Partition(benchmark::State& state)
{
    scene(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(order(3));
    state.counters["entries"] = iNbPriority;
}
BENCHMARK(BM_Partition)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_FastSort(benchmark::State& state)
{
    scene(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(order(1));
}
BENCHMARK(BM_FastSort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_HiddenWires(benchmark::State& state)
{
    scene(int(state.range(0)));
    order(2);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(HidenWires_Compute(1));
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["wires"] = double(Fil.size());
    state.counters["digest"] = wireDigest();
    state.counters["poll_ms"] = 1000.0 * seconds / (iNbPriority / 100.0);
    Fil.clear();
}
BENCHMARK(BM_HiddenWires)->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    static int qargc = 1;
    static char name[] = "hidden_bench";
    static char* qargv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    plat::InitApplication(qargc, qargv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
