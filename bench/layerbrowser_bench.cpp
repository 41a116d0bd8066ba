// The layer browser with up to 2000 layers (the most a document holds).
//
// Repopulation: the browser filled again after a change (every row removed and added again, the sort kept), for
// 500, 1000 and 2000 layers, against the same rows added to the same browser by hand (the least any list of those
// rows costs). "ratio" is the browser's time over the reference's for the same count (interleaved repetitions);
// the fitted complexity shows the growth (the goal: linear in the layers).
//
// Sort: the 2002 rows sorted by the layers' names (the dearest column: texts compared in the reader's order), against
// the same rows sorted by number through the same browser. "ratio" is the names' time over the numbers'; the goal:
// within one frame (16 ms).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "managers/layerbrowser.h"
#include "model/layer.h"
#include "panels/palette.h"
#include "platform/databrowser.h"
#include "platform/events.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"

namespace {

using Clock = std::chrono::steady_clock;

// n layers with names in no particular order, and the browser open on them.
void MakeLayers(int n) {
    static int made = -1;
    if (made == n) return;
    made = n;
    if (hWndInspectorDialog) Info_Off();
    plat::DispatchPostedEvents();
    LAY_InitTable();
    Pal_Init();
    Pov_Init(&povPers);
    pCurPov = &povPers;
    for (int k = 0; k < n; ++k)
        if (LAYER* l = LAY_Create(k, 0, 0)) {
            std::snprintf(l->szName, sizeof l->szName, "%c%c Storey %d", 'A' + (k * 7919) % 26, 'a' + (k * 31) % 26, k);
            l->iColor = k % 256;
        }
    LAY_ChangeCur(LAY_GetPtr(0), 0);
    Info_DialogMain();
    plat::DispatchPostedEvents();
}

ControlRef List() { return GrabCRef(hWndInspectorDialog, plat::FourCC("SPCT"), 0); }

std::vector<double> g_reference(3, 0);
int Slot(int n) { return n == 500 ? 0 : n == 1000 ? 1 : 2; }

void BM_RowsAddedByHand(benchmark::State& state) {
    const int n = int(state.range(0));
    MakeLayers(n);
    ControlRef list = List();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plat::DataBrowserRemoveAll(list);
        for (int k = 1; k <= n + 2; ++k) plat::DataBrowserAddItem(list, 0, uint32_t(k));
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    g_reference[size_t(Slot(n))] = total / double(state.iterations());
    state.SetComplexityN(n);
}

void BM_BrowserRepopulation(benchmark::State& state) {
    const int n = int(state.range(0));
    MakeLayers(n);
    ControlRef list = List();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Info_UpdateFromExternalCommand(1);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    if (plat::DataBrowserCountItems(list) != n + 2) state.SkipWithError("the browser does not list every layer");
    const double mine = total / double(state.iterations());
    if (const double ref = g_reference[size_t(Slot(n))]; ref > 0) state.counters["ratio"] = mine / ref;
    state.counters["ms"] = mine * 1000;
    state.SetComplexityN(n);
}

double g_byNumber = 0;

double SortTime(benchmark::State& state, uint32_t column) {
    MakeLayers(2000);
    ControlRef list = List();
    double total = 0;
    bool ascending = false;
    for (auto _ : state) {
        ascending = !ascending;
        const auto t0 = Clock::now();
        plat::DataBrowserSortBy(list, column, ascending);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    return total / double(state.iterations());
}

void BM_SortByNumber(benchmark::State& state) { g_byNumber = SortTime(state, kInfoColumnNumber); }

void BM_SortByName(benchmark::State& state) {
    const double mine = SortTime(state, kInfoColumnName);
    if (g_byNumber > 0) state.counters["ratio"] = mine / g_byNumber;
    state.counters["ms"] = mine * 1000;
}

}  // namespace

BENCHMARK(BM_RowsAddedByHand)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(3)->Complexity(benchmark::oN);
BENCHMARK(BM_BrowserRepopulation)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(3)->Complexity(benchmark::oN);
BENCHMARK(BM_SortByNumber)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv) {
    static int qargc = 1;
    static char name[] = "layerbrowser_bench";
    static char* qargv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    plat::InitApplication(qargc, qargv);
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
