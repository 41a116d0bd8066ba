// The object manager's tree and the object libraries, at the sizes users reach.
//
// Tree: a full rebuild of the tree of a layer of N root objects (25,000, 50,000 and 100,000), as opening the
// palette or any model change does, against the same N rows added to the same data browser by hand (the least any
// tree of those rows costs). The counter "ratio" is the rebuild's time over the reference's for the same N
// (interleaved repetitions); the fitted complexity shows the growth (linear: the row ids are found in constant
// time). The goal: within 0.5 s at 100,000.
//
// Library: listing a library of 1,000 entries of 32 KB each (about 32 MB) against reading the same file whole;
// "ratio" is the listing's time over the whole read. The goal: within 0.2 s.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "managers/objectbib.h"
#include "managers/objectmanager.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "panels/palette.h"
#include "platform/databrowser.h"
#include "platform/events.h"
#include "platform/files.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "tests/scratch.h"

namespace {

using Clock = std::chrono::steady_clock;

// A layer of n root objects of one node each, current, and the palette shown.
void MakeLayer(int n)
{
    static int made = -1;
    if (made == n)
        return;
    made = n;
    LAY_InitTable();
    Pal_Init();
    Pov_Init(&povPers);
    pCurPov = &povPers;
    LAYER* l = LAY_Create(1, 0, 0);
    for (int i = 0; i < n; ++i)
        Node_AddLone(l, float(i), 0, 0, 0);
    bIgnoreResetNeeded = 1;
    for (int i = 0; i < n; ++i) {
        int32_t* list = nullptr;
        AllocPtr2_(&list, 0, 4);
        list[0] = i;
        char name[40];
        std::snprintf(name, sizeof name, "Part %d", i);
        if (OBJECT* o = Object_Add(l, name, list, 1, 0, 1, 0, 1))
            o->wFlags |= OBJ_ROOT;
    }
    bIgnoreResetNeeded = 0;
    LAY_ChangeCur(l, 0);
    ObjectManager_CreateBar();
    ObjectManager_On();
    plat::DispatchPostedEvents();
}

ControlRef Tree() { return GrabCRef(hwndObjectManager, plat::FourCC("OLst"), 0); }

std::vector<double> g_reference(4, 0);
int Slot(int n) { return n == 25000 ? 0 : n == 50000 ? 1 : 2; }

void BM_RowsAddedByHand(benchmark::State& state)
{
    const int n = int(state.range(0));
    MakeLayer(n);
    ControlRef tree = Tree();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plat::DataBrowserRemoveAll(tree);
        for (int i = 0; i < n; ++i)
            plat::DataBrowserAddItem(tree, 0, ObjectManager_ItemId(i, 0));
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    g_reference[size_t(Slot(n))] = total / double(state.iterations());
    state.SetComplexityN(n);
}

void BM_TreeRebuild(benchmark::State& state)
{
    const int n = int(state.range(0));
    MakeLayer(n);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ObjectManager_Reset(0xffff);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    if (ObjectManager_TreeViewCountItems() != n)
        state.SkipWithError("the tree does not list every object");
    const double mine = total / double(state.iterations());
    if (g_reference[size_t(Slot(n))] > 0)
        state.counters["ratio"] = mine / g_reference[size_t(Slot(n))];
    state.counters["ms"] = mine * 1000;
    state.SetComplexityN(n);
}

// ---- The library.

constexpr int kEntries = 1000, kModelBytes = 32 * 1024 - 504;

const std::string& Library()
{
    static std::string path;
    if (!path.empty())
        return path;
    static const ScratchFolder folder("vornik-objectmanagerbench");  // removed at the end
    path = folder.path() + "/objectmanager_bench.bib";
    std::vector<uint8_t> bytes(kBibHeaderSize);
    ObjectBib_MakeHeader(bytes.data(), 1, 1, 2026, "bench");
    for (int i = 0; i < kEntries; ++i) {
        BIBOBJECT e;
        char name[40];
        std::snprintf(name, sizeof name, "Entry %d", i);
        ObjectBib_InitRecord(&e, name, kBibKindObject, 3, 1, nullptr);
        ObjectBib_SetModel(&e, std::vector<uint8_t>(size_t(kModelBytes), uint8_t(i)), false);
        const std::vector<uint8_t> blob = ObjectBib_ObjectSerialize(e);
        bytes.insert(bytes.end(), blob.begin(), blob.end());
    }
    int16_t err = 0;
    plat::WriteFileSafely(path, bytes.data(), bytes.size(), &err);
    return path;
}

double g_wholeRead = 0;

void BM_LibraryReadWhole(benchmark::State& state)
{
    const std::string& path = Library();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::vector<uint8_t> bytes;
        int16_t err = 0;
        plat::ReadWholeFile(path, bytes, &err);
        benchmark::DoNotOptimize(bytes.data());
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    g_wholeRead = total / double(state.iterations());
}

void BM_LibraryList(benchmark::State& state)
{
    const std::string& path = Library();
    double total = 0;
    size_t listed = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::vector<BIBLISTENTRY> rows;
        ObjectBib_ListEntries(path, &rows);
        listed = rows.size();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    if (listed != size_t(kEntries))
        state.SkipWithError("the library does not list every entry");
    const double mine = total / double(state.iterations());
    if (g_wholeRead > 0)
        state.counters["ratio"] = mine / g_wholeRead;
    state.counters["ms"] = mine * 1000;
}

}  // namespace

BENCHMARK(BM_RowsAddedByHand)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)->Complexity(benchmark::oN);
BENCHMARK(BM_TreeRebuild)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)->Complexity(benchmark::oN);
BENCHMARK(BM_LibraryReadWhole)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_LibraryList)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv)
{
    static int qargc = 1;
    static char name[] = "objectmanager_bench";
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
