// Speed of the model core on large layers: bulk creation, the edge table, renumbering after a node deletion,
// and the merging of a flat grid. Each figure is also given per element ("ns_per_element").
#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>

#include "model/facet.h"
#include "model/facetmerge.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "view/selection.h"

namespace {

void Application()
{
    // The initialiser of a local static runs once, so every benchmark can call this first and the
    // application is still set up a single time. The argument variables are static too, so they
    // outlive the call.
    static bool done = [] {
        static int argc = 1;
        static char name[] = "model_bench";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        // Answers an alert with its default button, so that a run does not wait for a user.
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        return true;
    }();
    (void)done;
}

// A side x side grid of nodes in one layer, preallocated.
LAYER* GridNodes(int side)
{
    LAYER* l = LAY_Create(-1, 0, 0);
    Node_AddNb(l, side * side);
    // Node (i, j) gets index j * side + i in a new layer; GridTriangles and GridVectors compute
    // their indices from this order.
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            Node_AddLone(l, static_cast<float>(i), static_cast<float>(j), 0, 1);
    return l;
}

// Two triangles per cell of the grid.
void GridTriangles(LAYER* l, int side)
{
    Facet_AddNb(l, 2 * (side - 1) * (side - 1));
    for (int j = 0; j + 1 < side; ++j)
        for (int i = 0; i + 1 < side; ++i) {
            // With a side of 1000 the first cell has a = 0, b = 1, c = 1001, d = 1000. Both
            // triangles share the diagonal a-c and turn the same way.
            uint32_t a = j * side + i, b = a + 1, c = a + side + 1, d = a + side;
            Facet_Add(l, 1, 1, 3, a, b, c, 0, nullptr, 1, 0);
            Facet_Add(l, 1, 1, 3, a, c, d, 0, nullptr, 1, 0);
        }
}

void GridVectors(LAYER* l, int side)
{
    // There are side * (side - 1) edges in each direction: 1998000 in total for a side of 1000.
    // The triangles' diagonals get no vector.
    Vector_AddNb(l, 2 * side * (side - 1));
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            int a = j * side + i;
            // The last column has no right neighbour and the last row none above; without these
            // tests the index would wrap to the next row or pass the end.
            if (i + 1 < side)
                Vector_Add(l, a, a + 1, 0, nullptr, 0, 1);
            if (j + 1 < side)
                Vector_Add(l, a, a + side, 0, nullptr, 0, 1);
        }
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// To be called once per iteration, as the benchmarks use manual time. The elements must not be
// zero. For example, 0.3 s over 2996002 elements gives about 100 ns each; the counter keeps the
// value of the last iteration.
void Report(benchmark::State& state, double seconds, double elements)
{
    state.SetIterationTime(seconds);
    state.SetItemsProcessed(static_cast<int64_t>(elements));
    state.counters["ns_per_element"] = seconds * 1e9 / elements;
}

// 10^6 nodes and 2 * 10^6 triangles (999 * 999 * 2) in one layer.
void BM_CreateNodesAndFacets(benchmark::State& state)
{
    Application();
    for (auto _ : state) {
        LAY_InitTable();
        // The clock starts after the table is set up and stops before it is freed, so it covers
        // the reservations and the additions alone.
        auto start = std::chrono::steady_clock::now();
        LAYER* l = GridNodes(1000);
        GridTriangles(l, 1000);
        double s = Seconds(start);
        Report(state, s, l->iNbNode + static_cast<double>(l->iNbFacet));
        LAY_FreeTable();
    }
}
BENCHMARK(BM_CreateNodesAndFacets)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The 8-slot edge table of a layer of 10^6 nodes and 2 * 10^6 vectors.
void BM_VectorTable(benchmark::State& state)
{
    Application();
    csCurrentStyle = {0, 0, 0, 1, 1, 1};
    LAY_InitTable();
    LAYER* l = GridNodes(1000);
    GridVectors(l, 1000);
    // The table maker takes the layer's position in the layer table, not its pointer.
    int slot = LAY_GetPos(l);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int16_t* colors = nullptr;
        int32_t* table = Vector_OldFashionVectorMakeTable(slot, &colors, nullptr);
        double s = Seconds(start);
        Report(state, s, l->iNbVector);
        // A size of zero releases the block. Both arrays are made anew by each call, so they are
        // dropped here, after the clock has stopped.
        AllocPtr2_(&table, 0, 0);
        AllocPtr2_(&colors, 0, 0);
    }
    LAY_FreeTable();
}
BENCHMARK(BM_VectorTable)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Every tenth node of the 10^6-node layer deleted: the nodes close up and the vectors, facets and selection
// are renumbered through one old-to-new map.
void BM_RenumberAfterDeletingEveryTenthNode(benchmark::State& state)
{
    Application();
    csCurrentStyle = {0, 0, 0, 1, 1, 1};
    for (auto _ : state) {
        // Deleting changes the layer, so each iteration builds a fresh one, outside the measured
        // time.
        LAY_InitTable();
        LAYER* l = GridNodes(1000);
        GridTriangles(l, 1000);
        GridVectors(l, 1000);
        Selection_AddNodeNb(l, l->iNbNode);
        // Selects every node, so that the selection too has a full list to renumber.
        for (int i = 0; i < l->iNbNode; ++i)
            Selection_AddNode(l, i, 1, 0, 0);
        // Taken before the deletion, while the counts are whole: 1000000 nodes, 1998000 vectors
        // and 1996002 facets.
        double elements = l->iNbNode + static_cast<double>(l->iNbVector) + l->iNbFacet;
        auto start = std::chrono::steady_clock::now();
        int32_t* map = nullptr;
        AllocPtr2_(&map, 0, l->iNbNode * 4);
        int kept = 0;
        for (int i = 0; i < l->iNbNode; ++i) {
            if (i % 10 == 0) {
                // INT_MAX marks a deleted node in the map; other entries hold the new index.
                map[i] = INT_MAX;
                continue;
            }
            map[i] = kept;
            // Closing up in place works because kept is never above i, so no unread node is
            // overwritten. Node 0 goes, 1 becomes 0, 9 becomes 8, 10 goes and 11 becomes 9,
            // leaving 900000.
            l->pNode[kept++] = l->pNode[i];
        }
        // The count changes only after the loop, which uses it as its bound; the array is then cut
        // to the new size.
        l->iNbNode = kept;
        AllocPtr2_(&l->pNode, -1, kept * static_cast<int>(sizeof(NODE)));
        // Until these three calls return, the vectors, facets and selection still hold old
        // indices, so the map must live until the last of them is done.
        Vector_DelNode(l, map, -1);
        Facet_DelNode(l, map, -1);
        Selection_DelNode(l, map, -1);
        AllocPtr2_(&map, 0, 0);
        double s = Seconds(start);
        Report(state, s, elements);
        LAY_FreeTable();
    }
}
BENCHMARK(BM_RenumberAfterDeletingEveryTenthNode)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A flat grid of 200 x 200 cells, two triangles each, all selected and merged.
void BM_MergeCoplanarGrid200(benchmark::State& state)
{
    Application();
    for (auto _ : state) {
        LAY_InitTable();
        // 201 nodes a side make the 200 cells, hence 80000 triangles.
        LAYER* l = GridNodes(201);
        GridTriangles(l, 201);
        // The facet selection is written straight into the layer: the list is allocated and filled
        // first, then its count is set.
        AllocPtr2_(&l->selFacet.pList, 0, l->iNbFacet * 4);
        for (int f = 0; f < l->iNbFacet; ++f)
            l->selFacet.pList[f] = f;
        l->selFacet.iNb = l->iNbFacet;
        Selection_AddNodeNb(l, l->iNbNode);
        for (int i = 0; i < l->iNbNode; ++i)
            Selection_AddNode(l, i, 1, 0, 0);
        // Read before the merge, which changes the facet count; facets_left below is read after
        // it.
        double elements = l->iNbFacet;
        auto start = std::chrono::steady_clock::now();
        // Gets no pointer to the layer or a list, so the selection above has to be in place before
        // the call.
        FacetMerge_MergeFacetsOfSelection(0, 0, 1, 1e-9, 0);
        double s = Seconds(start);
        Report(state, s, elements);
        state.counters["facets_left"] = l->iNbFacet;
        LAY_FreeTable();
    }
}
BENCHMARK(BM_MergeCoplanarGrid200)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
