// Blocs of a large layer (10^6 nodes, 2·10^6 triangles) written and read back in host and big-endian order,
// the read against a memcpy of the same bytes into fresh memory; and the hierarchy rebuild of 10^4 nested
// objects. Throughput is reported as bytes_per_second (the bloc's size). The goal for the big-endian read is a
// read_over_memcpy of 1.5 at most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/bloc.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "platform/alerts.h"
#include "platform/events.h"

namespace {

constexpr int kNodes = 1000000;
constexpr int kFacets = 2000000;

void Application()
{
    static bool done = [] {
        static int argc = 1;
        static char name[] = "model_bloc_bench";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        LAY_InitTable();
        return true;
    }();
    (void)done;
}

LAYER* BigLayer()
{
    static LAYER* layer = [] {
        Application();
        LAYER* l = LAY_Create(1, 0, 0);
        Node_AddNb(l, kNodes);
        for (int i = 0; i < kNodes; ++i) {
            NODE* n = &l->pNode[i];
            std::memset(n, 0, sizeof *n);
            n->x = static_cast<float>(i % 1000);
            n->y = static_cast<float>(i / 1000);
            n->z = static_cast<float>(i % 7);
        }
        l->iNbNode = kNodes;
        Facet_AddNb(l, kFacets);
        for (int i = 0; i < kFacets; ++i) {
            FACET* f = &l->pFacet[i];
            std::memset(f, 0, sizeof *f);
            f->wFlags = FACET_TRIANGLE;
            f->iColor = i % 256;
            int a = (i / 2) % (kNodes - 1001);
            f->iNode[0] = static_cast<uint32_t>(a);
            f->iNode[1] = static_cast<uint32_t>(a + 1);
            f->iNode[2] = static_cast<uint32_t>(a + 1000 + (i & 1));
        }
        l->iNbFacet = kFacets;
        return l;
    }();
    return layer;
}

int32_t* Written(bool big, int* size)
{
    LAYER* layer = BigLayer();
    layer->wFlags |= LAYER_MARKED;
    int32_t* bloc = nullptr;
    *size = big ? Model_LayerToBlocForFileSaving(&bloc, 0) : Model_LayerToBloc(&bloc, 0);
    layer->wFlags &= static_cast<uint16_t>(~LAYER_MARKED);
    return bloc;
}

void BM_BlocWrite(benchmark::State& state)
{
    const bool big = state.range(0) != 0;
    int size = 0;
    for (auto _ : state) {
        int32_t* bloc = Written(big, &size);
        benchmark::DoNotOptimize(bloc);
        state.PauseTiming();
        AllocPtr2_(&bloc, 0, 0);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
    state.SetLabel(big ? "big-endian" : "host order");
}

// The read of the bloc into an emptied layer against a memcpy of the same bytes into fresh memory, and against the
// same memcpy into fresh memory that the heap first prepares as the read prepares its arrays (Heap_Prefault: pages
// asked for in one call, large pages where the system has them). The three are taken in turns within each
// iteration, which goes first rotating, so that all see the same machine state. The iteration time is the read's;
// the counters give the mean times, the ratio of the totals and the median of the ratios of each iteration's pair
// (read_over_memcpy_median, read_over_prepared_median), which a burst of load on one iteration does not move.
void BM_BlocReadAgainstMemcpy(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const bool big = state.range(0) != 0;
    int size = 0;
    int32_t* bloc = Written(big, &size);
    constexpr int kTarget = 2;
    LAYER* target = LAY_GetPtr(kTarget) ? LAY_GetPtr(kTarget) : LAY_Create(kTarget, 0, 0);
    const uint32_t entry[] = {(uint32_t(kTarget) << 16) | LAYERMAP_ALL};
    LAYERMAP map{entry, 1};
    double seconds[3] = {0, 0, 0};
    std::vector<double> overCopy, overPrepared;
    int turn = 0;
    for (auto _ : state) {
        auto read = [&] {
            BLOCPARAM param;
            std::memset(&param, 0, sizeof param);
            param.bloc = bloc;
            param.keepObjectIdentity = 1;
            param.keepDisplayCaches = 1;
            param.referenceNode = -1;
            auto t0 = Clock::now();
            int ok = Model_FastBlocToLayer(&param, &map, 1, big, nullptr);
            double t = std::chrono::duration<double>(Clock::now() - t0).count();
            if (!ok || target->iNbFacet != kFacets)
                state.SkipWithError("the bloc was refused");
            LAY_HandleDispose(target);
            return t;
        };
        auto copy = [&](bool prepared) {
            auto t0 = Clock::now();
            void* fresh = std::malloc(static_cast<size_t>(size));
            if (prepared)
                Heap_Prefault(fresh, size);
            std::memcpy(fresh, bloc, static_cast<size_t>(size));
            benchmark::DoNotOptimize(fresh);
            benchmark::ClobberMemory();
            double t = std::chrono::duration<double>(Clock::now() - t0).count();
            std::free(fresh);
            return t;
        };
        double t[3];
        for (int k = 0; k < 3; ++k) {
            const int which = (turn + k) % 3;
            t[which] = which == 0 ? read() : copy(which == 2);
        }
        ++turn;
        for (int k = 0; k < 3; ++k)
            seconds[k] += t[k];
        overCopy.push_back(t[0] / t[1]);
        overPrepared.push_back(t[0] / t[2]);
        state.SetIterationTime(t[0]);
    }
    LAY_Delete(target, 0);
    AllocPtr2_(&bloc, 0, 0);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const size_t m = v.size();
        return m == 0 ? 0.0 : m % 2 ? v[m / 2] : (v[m / 2 - 1] + v[m / 2]) / 2;
    };
    const double n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = 1000 * seconds[0] / n;
    state.counters["memcpy_ms"] = 1000 * seconds[1] / n;
    state.counters["prepared_memcpy_ms"] = 1000 * seconds[2] / n;
    state.counters["read_over_memcpy"] = seconds[0] / seconds[1];
    state.counters["read_over_memcpy_median"] = median(overCopy);
    state.counters["read_over_prepared_median"] = median(overPrepared);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
    state.SetLabel(big ? "big-endian" : "host order");
}

// 10^4 objects nested four to a father: each leaf holds three nodes of its own, each father the union of its
// children's nodes.
void BM_HierarchyRebuild(benchmark::State& state)
{
    Application();
    LAYER* layer = LAY_Create(3, 0, 0);
    const int leaves = 7813, fanout = 4;
    Node_AddNb(layer, leaves * 3);
    for (int i = 0; i < leaves * 3; ++i)
        Node_AddLone(layer, static_cast<float>(i), 0, 0, 1);
    std::vector<std::vector<int32_t>> level;
    for (int i = 0; i < leaves; ++i)
        level.push_back({3 * i, 3 * i + 1, 3 * i + 2});
    std::vector<std::vector<int32_t>> all = level;
    while (level.size() > 1 && all.size() < 10000) {
        std::vector<std::vector<int32_t>> up;
        for (size_t i = 0; i < level.size(); i += fanout) {
            std::vector<int32_t> u;
            for (size_t k = i; k < std::min(level.size(), i + fanout); ++k)
                u.insert(u.end(), level[k].begin(), level[k].end());
            up.push_back(u);
        }
        all.insert(all.end(), up.begin(), up.end());
        level = up;
    }
    all.resize(10000, all.back());
    for (const auto& s : all) {
        int32_t* list = static_cast<int32_t*>(CloneMemoryBlock(s.data(), static_cast<int>(s.size() * 4)));
        Object_AddToLayer(layer, "Part", list, static_cast<int>(s.size()), 0, 1);
    }
    for (auto _ : state) {
        Object_DeleteHierarchy(layer);
        Object_RebuildHierarchyOfLayer(layer);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * layer->iNbObject);
    LAY_Delete(layer, 0);
}

}  // namespace

BENCHMARK(BM_BlocWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BlocReadAgainstMemcpy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_HierarchyRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
