// The dimension part of layer blocs for a layer of 10000 linear dimensions: writing and reading it in host order
// and in the big-endian order of documents (the same dimensions, the same work), and a click search over them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotbloc.h"
#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/node.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"

namespace {

// Times three operations on a single shared layer, which Layer() builds on its first call and
// keeps for the rest of the run. Part() turns that layer's dimensions into a byte buffer: the
// write benchmark times this call, and the read benchmark prepares one buffer and loads it
// repeatedly into a second layer of its own. The search benchmark uses no bytes, only the click
// boxes stored in the shared layer.
constexpr int kDimensions = 10000;

LAYER* Layer()
{
    static LAYER* layer = [] {
        // Static, so that the argument strings outlive this lambda should the platform keep
        // pointers to them.
        static int argc = 1;
        static char name[] = "dimensions_bench";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        // Answers any alert with its default button, so that no dialog waits for a user during a
        // run.
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        LAY_InitTable();
        iLastShow = 1;
        Pov_Init(&povPers);
        pCurPov = &povPers;
        pCurPov->dwFlags |= 0x2000;
        LAYER* l = LAY_Create(1, 0, 0);
        LAY_ChangeCur(l, 0);
        // One node more than dimensions, because dimension i joins nodes i and i + 1: the last,
        // 9999, ends on node 10000.
        Node_AddNb(l, kDimensions + 1);
        for (int i = 0; i <= kDimensions; ++i)
            Node_AddLone(l, float(i * 10), 0, 0, 1);
        CDS s;
        Cotation_CDSInit(&s);
        for (int i = 0; i < kDimensions; ++i) {
            CLICKNODE picks[3];
            picks[0].x = float(i * 10), picks[0].iNode = i;
            picks[1].x = float(i * 10 + 10), picks[1].iNode = i + 1;
            picks[2].x = picks[0].x, picks[2].y = 20;
            Cotation_Add(l, 2, 0, 3, picks, &s);
            // Sets the click box by hand, with the search's second coordinate first in each pair.
            // Box i spans 100 to 110 there and i to i + 20 in the other, so a search at (5, 105)
            // lies in box 0, while -500 is below every box.
            const int box[8] = {100, i, 100, i + 20, 110, i + 20, 110, i};
            std::memcpy(l->pCotation[l->iNbCotation - 1].ptHandle, box, sizeof box);
        }
        Cotation_CDSFree(&s);
        return l;
    }();
    return layer;
}

std::vector<uint8_t> Part(bool big)
{
    LAYER* l = Layer();
    // Sized beforehand because the writers receive only a cursor, not the room left.
    std::vector<uint8_t> out(size_t(Cotation_GetSizeOfBloc(l, 0, nullptr, 0)));
    uint8_t* p = out.data();
    if (big)
        Cotation_LayerToBlocForSaving(l, &p, nullptr, 0);
    else
        Cotation_LayerToBloc(l, &p, nullptr, 0, 0);
    return out;
}

void BM_WritePart(benchmark::State& state)
{
    const bool big = state.range(0) != 0;
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> part = Part(big);
        bytes = part.size();
        benchmark::DoNotOptimize(part.data());
    }
    state.counters["bytes"] = double(bytes);
    // An inverted rate is time per item: iterations of 10 ms over 10000 dimensions give 1
    // microsecond each.
    state.counters["ns_per_dimension"] =
        benchmark::Counter(double(kDimensions) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
}

void BM_ReadPart(benchmark::State& state)
{
    const bool big = state.range(0) != 0;
    std::vector<uint8_t> part = Part(big);
    LAYER* target = LAY_Create(2, 0, 0);
    // Gives the target the same node numbers, 0 to 10000, that the dimensions were made with.
    Node_AddNb(target, kDimensions + 1);
    for (int i = 0; i <= kDimensions; ++i)
        Node_AddLone(target, 0, 0, 0, 1);
    for (auto _ : state) {
        // A fresh cursor for each pass, since the reader is given its address and can move it.
        uint8_t* p = part.data();
        Cotation_BlocToLayer(target, &p, part.size(), 0, big, 1.0f, 0, 1);
        state.PauseTiming();
        Cotation_DisposeHandle(target, 1);
        state.ResumeTiming();
    }
    state.counters["ns_per_dimension"] =
        benchmark::Counter(double(kDimensions) * double(state.iterations()), benchmark::Counter::kIsRate |
                                                                             benchmark::Counter::kInvert);
    LAY_Delete(target, 0);
}

void BM_SearchUnderTheMouse(benchmark::State& state)
{
    // Builds the layer before the loop, keeping its construction out of the timing.
    Layer();
    int l = 0, d = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Cotation_Search(int(state.range(0)), 105, &l, &d));
}

}  // namespace

// Host and big-endian forms interleaved: each pair runs on the same layer.
BENCHMARK(BM_WritePart)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPart)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// A click on a spot covered by a dimension near the start, and one that no dimension covers (the whole scan).
BENCHMARK(BM_SearchUnderTheMouse)->Arg(5)->Arg(-500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
