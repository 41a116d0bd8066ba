// Recording a change of a layer of a million nodes in the undo journal, and undoing it; beside them, writing
// the same number of bytes to a plain file in the same folder, as the yardstick of the journal write.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/layer.h"
#include "model/node.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "view/undo.h"
#include "tests/scratch.h"

namespace {

constexpr int kNodes = 1000000;
LAYER* g_layer = nullptr;

// Builds the layer and the undo system on the first call only; the three benchmarks share them.
void setUp()
{
    if (g_layer)
        return;
    static const ScratchFolder home("vornik-undobench");  // removed at the end
    // Set before UNDO_New and before the yardstick asks for the undo folder, so that both see the
    // same setting; without a scratch folder the environment is left as it was.
    if (!home.path().empty())
        setenv("XDG_STATE_HOME", home.c_str(), 1);
    LAY_InitTable();
    g_layer = LAY_Create(1, 0, 0);
    Node_AddNb(g_layer, kNodes);
    for (int i = 0; i < kNodes; ++i)
        Node_AddLone(g_layer, float(i % 1000), float(i / 1000), 0, 1);
    iUndoNbMax = 100;
    pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
}

void BM_RecordNodes(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        Undo_AddToUndo(1, 1, 546, 1, UNDO_NODES);
        state.PauseTiming();
        // Emptied outside the timing after every record, so that entries do not pile up from one
        // iteration to the next.
        UNDO_Reset(pUndoSystem);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kNodes) * int64_t(sizeof(NODE)));
}

void BM_RecordAndUndo(benchmark::State& state)
{
    setUp();
    for (auto _ : state) {
        Undo_AddToUndo(1, 1, 546, 1, UNDO_NODES);
        // Changes one coordinate after the record, so that the layer differs from the recorded
        // state when the undo runs.
        g_layer->pNode[0].x += 1;
        UNDO_Undo(pUndoSystem, 1);
        // Fetched again because the next iteration writes through this pointer, which must follow
        // the layer table after an undo.
        g_layer = LAY_GetPtr(1);
        state.PauseTiming();
        UNDO_Reset(pUndoSystem);
        state.ResumeTiming();
    }
    // Counts the nodes' bytes once per iteration, although the time covers both the record and the
    // undo.
    state.SetBytesProcessed(state.iterations() * int64_t(kNodes) * int64_t(sizeof(NODE)));
}

void BM_PlainFileWriteOfTheSameBytes(benchmark::State& state)
{
    setUp();
    const std::string path = plat::UndoFolder() + "/plain.bin";
    const size_t bytes = size_t(kNodes) * sizeof(NODE);
    for (auto _ : state) {
        // Opening with "wb" truncates the file, so it holds one copy of the nodes however many
        // iterations run.
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            state.SkipWithError("cannot write the yardstick file");
            return;
        }
        std::fwrite(g_layer->pNode, 1, bytes, f);
        // Closing is timed because it flushes what stdio still buffers; nothing here waits for the
        // disk itself.
        std::fclose(f);
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

}  // namespace

BENCHMARK(BM_RecordNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordAndUndo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFileWriteOfTheSameBytes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
