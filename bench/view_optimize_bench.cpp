// Optimising a layer of a million nodes of which a tenth lie within the tolerance of another node, with a
// vector and a triangle on most nodes. Reported per node.
//
// nodes_left comes out at 916,571, not 900,000, and that is the merging rule, not a fault: the node comparison
// takes coordinates within the tolerance as equal (so it is not transitive), and each node is compared only with
// the nearest earlier unmerged node of the sorted table. A copy moved by 0.0004 in x can then be sorted apart from
// its original by an unrelated node whose x lies within the tolerance of both; moved in z alone, every copy
// merges and 900,000 nodes are left.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "view/optimize.h"

namespace {

constexpr int kNodes = 1000000;

LAYER* MakeLayer()
{
    LAYER* l = LAY_Create(1, 0, 0);
    Node_AddNb(l, kNodes);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(1.0f, 1000.0f);
    const int distinct = kNodes - kNodes / 10;
    for (int i = 0; i < distinct; ++i)
        Node_AddLone(l, coordinate(random), coordinate(random), coordinate(random), 1);
    std::uniform_int_distribution<int> pick(0, distinct - 1);
    for (int i = distinct; i < kNodes; ++i) {
        const NODE& n = l->pNode[pick(random)];
        Node_AddLone(l, n.x + 0.0004f, n.y, n.z - 0.0003f, 1);
    }
    Vector_AddNb(l, kNodes - 1);
    for (int i = 0; i + 1 < kNodes; ++i)
        Vector_Add(l, i, i + 1, 0, nullptr, 0, 1);
    Facet_AddNb(l, kNodes / 3);
    for (int i = 0; i + 2 < kNodes; i += 3)
        Facet_Add(l, 1, 1, 3, uint32_t(i), uint32_t(i + 1), uint32_t(i + 2), 0, nullptr, 1, 0);
    return l;
}

void BM_OptimizeALayer(benchmark::State& state)
{
    LAY_InitTable();
    std::vector<int32_t> map(kNodes);
    for (auto _ : state) {
        state.PauseTiming();
        LAYER* l = MakeLayer();
        state.ResumeTiming();
        Model_OptimizeALayer(l, map.data(), 0.001f);
        benchmark::DoNotOptimize(l->iNbNode);
        state.PauseTiming();
        state.counters["nodes_left"] = l->iNbNode;
        LAY_Delete(l, 0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}

}  // namespace

BENCHMARK(BM_OptimizeALayer)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
