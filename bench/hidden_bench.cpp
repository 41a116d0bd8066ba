// The painter's algorithm, the partition tree and the hidden wires on 10^4 and 10^5 random triangles in a camera
// view, sized so that each pixel is covered about four times whatever their number. Reported per run; the longest
// time between two looks at the stop during the hidden wires is reported as the counter poll_ms.
// BM_HiddenWiresAgainstSteps sets the hidden wires on one thread and on every core against the facet by facet
// steps (the method they replace), in turns, the same list (digest) required of both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <random>

#include <cstdlib>
#include <cstring>

#include "drawing/bsp.h"
#include "drawing/hiddenwires.h"
#include "drawing/painter.h"
#include "hidden_steps.h"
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
    // The splitters drawn from a fixed seed, so that every run (and two builds) do the same work.
    Bsp_FixedSeed = 99;
    for (auto _ : state) benchmark::DoNotOptimize(order(3));
    Bsp_FixedSeed = 0;
    state.counters["entries"] = iNbPriority;
    state.counters["digest"] = orderDigest();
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
    HidenWires_Threads = int(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(HidenWires_Compute(1));
    HidenWires_Threads = 0;
    state.counters["wires"] = double(Fil.size());
    state.counters["digest"] = wireDigest();
    state.counters["poll_ms"] = 1000.0 * HidenWires_LongestPoll;
    Fil.clear();
}
BENCHMARK(BM_HiddenWires)
    ->ArgNames({"facets", "threads"})
    ->ArgsProduct({{300, 1000, 3000, 10000, 100000}, {1, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The growth from 10^5 to 10^6 facets on one thread: each size's scene built once (untimed), then timed `runs`
// times (after `prepare`, untimed); the medians, and their ratio "growth" (ten times the facets: a linear method gives 10, an n log n one
// about 12). Goal: growth at most 10 for the partition tree and for the hidden wires, 12 for the painter's order.
template <class Prepare, class Run>
void growth(benchmark::State& state, int runs, Prepare prepare, Run run)
{
    std::vector<double> ms[2];
    for (auto _ : state)
        for (int size = 0; size < 2; ++size) {
            scene(size == 0 ? 100000 : 1000000);
            for (int k = 0; k < runs; ++k) {
                prepare();
                const auto t0 = std::chrono::steady_clock::now();
                run();
                ms[size].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            }
        }
    std::sort(ms[0].begin(), ms[0].end());
    std::sort(ms[1].begin(), ms[1].end());
    const double small = ms[0][ms[0].size() / 2], large = ms[1][ms[1].size() / 2];
    state.counters["facets_1e5_ms"] = small;
    state.counters["facets_1e6_ms"] = large;
    state.counters["growth"] = small > 0 ? large / small : 0;
}

void BM_PainterGrowth(benchmark::State& state)
{
    growth(state, 3, [] { Model_DisposePriorityList(); }, [] { benchmark::DoNotOptimize(order(2)); });
    state.counters["digest_1e6"] = orderDigest();  // the order of the larger scene, the same by either search
}
BENCHMARK(BM_PainterGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same with the entries to compare found by scanning the list (the method the index of screen boxes replaced,
// which gives the same order): run in turns with BM_PainterGrowth for a before and after.
void BM_PainterGrowthByScan(benchmark::State& state)
{
    Peintre_SearchByIndex = 0;
    growth(state, 3, [] { Model_DisposePriorityList(); }, [] { benchmark::DoNotOptimize(order(2)); });
    state.counters["digest_1e6"] = orderDigest();  // the order of the larger scene, the same by either search
    Peintre_SearchByIndex = 1;
}
BENCHMARK(BM_PainterGrowthByScan)->Unit(benchmark::kMillisecond)->Iterations(1);

// The partition tree's growth, its splitters drawn from the fixed seed of BM_Partition; digest_1e6 is the order of
// the larger scene, kept by any change of method.
void BM_PartitionGrowth(benchmark::State& state)
{
    Bsp_FixedSeed = 99;
    growth(state, 3, [] { Model_DisposePriorityList(); }, [] { benchmark::DoNotOptimize(order(3)); });
    Bsp_FixedSeed = 0;
    state.counters["digest_1e6"] = orderDigest();
}
BENCHMARK(BM_PartitionGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HiddenWiresGrowth(benchmark::State& state)
{
    HidenWires_Threads = 1;
    growth(state, 3, [] { order(2); }, [] { benchmark::DoNotOptimize(HidenWires_Compute(1)); });
    HidenWires_Threads = 0;
    state.counters["wires_1e6"] = double(Fil.size());
    state.counters["digest_1e6"] = wireDigest();  // the wires of the larger scene, kept by any change of method
    Fil.clear();
}
BENCHMARK(BM_HiddenWiresGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Each iteration runs the steps, the wires on one thread and the wires on every core, in an order that turns
// with the iteration; per pair the ratio of wall times (and of CPU times) to the steps'. The counters are medians;
// same = 1 when every run gave the steps' digest.
void BM_HiddenWiresAgainstSteps(benchmark::State& state)
{
    scene(int(state.range(0)));
    order(2);
    std::vector<double> wall[3], cpu[3], ratio[3], cpuRatio[3];
    double same = 1;
    int turn = 0;
    for (auto _ : state) {
        double w[3], c[3], digest[3];
        for (int k = 0; k < 3; ++k) {
            const int which = (turn + k) % 3;
            HidenWires_Threads = which == 1 ? 1 : 0;
            const double c0 = cpuSeconds();
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(which == 0 ? HiddenWiresBySteps(1) : HidenWires_Compute(1));
            w[which] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            c[which] = cpuSeconds() - c0;
            digest[which] = wireDigest();
            if (which == 0) HidenWires_End();
            Fil.clear();
        }
        ++turn;
        same *= digest[1] == digest[0] && digest[2] == digest[0];
        for (int k = 0; k < 3; ++k) {
            wall[k].push_back(1000 * w[k]), cpu[k].push_back(1000 * c[k]);
            ratio[k].push_back(w[k] / w[0]), cpuRatio[k].push_back(c[k] / c[0]);
        }
    }
    HidenWires_Threads = 0;
    state.counters["steps_ms"] = median(wall[0]);
    state.counters["steps_cpu_ms"] = median(cpu[0]);
    state.counters["one_ms"] = median(wall[1]);
    state.counters["one_cpu_ms"] = median(cpu[1]);
    state.counters["all_ms"] = median(wall[2]);
    state.counters["all_cpu_ms"] = median(cpu[2]);
    state.counters["one_ratio"] = median(ratio[1]);
    state.counters["all_ratio"] = median(ratio[2]);
    state.counters["one_cpu_ratio"] = median(cpuRatio[1]);
    state.counters["all_cpu_ratio"] = median(cpuRatio[2]);
    state.counters["same"] = same;
}
BENCHMARK(BM_HiddenWiresAgainstSteps)
    ->Arg(300)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9);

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
