// The selection ghost of the move tool on 10^5 selected nodes joined by 10^5 vectors: one ghost frame (every node
// moved on screen, every vector with a selected end added to the path and stroked into an 1024 x 768 overlay map),
// against stroking the same vectors from the nodes' current screen points (the least any drawing of the moved
// selection does), both in turn in every iteration. The counter "ratio" is the ghost frame's time over the plain
// stroke's of the same iterations; "frames_per_s" tells whether the ghost follows the mouse at event rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/ghost.h"
#include "drawing/ghostsel.h"
#include "drawing/match.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"

namespace {

constexpr int kNodes = 100000;

LAYER* g_layer = nullptr;
plat::PixelMap* g_map = nullptr;

void setUp()
{
    if (g_layer)
        return;
    LAY_InitTable();
    g_layer = LAY_Create(1, 0, 0);
    Node_AddNb(g_layer, kNodes);
    for (int i = 0; i < kNodes; ++i)
        Node_AddLone(g_layer, float(i % 400) * 0.05f, float(i / 400) * 0.05f, 0, 1);
    for (int i = 0; i + 1 < kNodes; ++i)
        Vector_Add(g_layer, i, i + 1, 0, nullptr, 0, 0);
    Selection_AddNodeNb(g_layer, kNodes);
    for (int i = 0; i < kNodes; ++i)
        g_layer->selNode.pList[g_layer->selNode.iNb++] = i;
    Pov_Init(&povPers);
    pCurPov = &povPers;
    iLastShow = 1;
    iLastLastShow = 0;
    Model_InitXYZ();
    flHPixPerCm = flVPixPerCm = 40.0f;
    flCurrentModelUnitToCm = 1.0f;
    rectDrawWin = MODELRECT{0, 0, 768, 1024};
    Model_CalculLayerExtrema(g_layer);
    Model_CalculGroupExtrema(&globalModelExtrema);
    Model_Calcul(CALC_FITGROUP | CALC_NOMATCH, &rectDrawWin);
    g_map = plat::NewPixelMap(1024, 768, true);
    GhostSel_Install();
    CLICKNODE base;
    Interactive_ResetPickedNodes();
    Interactive_AddInNode(&base);
}

// The ghost frame and the plain stroke in turn in every iteration; the ratio is of their paired times.
void BM_GhostFrameAgainstPlainStroke(benchmark::State& state)
{
    setUp();
    i64nGhostMode = GM_SELECTION_TRANSLATE;
    using clock = std::chrono::steady_clock;
    double ghost = 0, plain = 0;
    int k = 0;
    for (auto _ : state) {
        mouse.x = 0.5f + 0.01f * float(++k % 50), mouse.y = 0.25f;
        const auto t0 = clock::now();
        plat::Context* c = plat::BeginContext(g_map);
        plat::BeginPath(c);
        Ghost_GetFigure(GM_SELECTION_TRANSLATE)(c, &mouse);
        plat::StrokePath(c);
        plat::EndContext(c);
        const auto t1 = clock::now();
        c = plat::BeginContext(g_map);
        plat::SetLineWidth(c, 0.5);
        plat::BeginPath(c);
        for (int v = 0; v < g_layer->iNbVector; ++v) {
            const NODE &a = g_layer->pNode[g_layer->pVector[v].iNode1], &b = g_layer->pNode[g_layer->pVector[v].iNode2];
            plat::MoveTo(c, a.xs, a.ys);
            plat::LineTo(c, b.xs, b.ys);
        }
        plat::StrokePath(c);
        plat::EndContext(c);
        const auto t2 = clock::now();
        ghost += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["frames_per_s"] = ghost > 0 ? n / ghost : 0;
    state.counters["ghost_ms"] = 1000 * ghost / n;
    state.counters["plain_ms"] = 1000 * plain / n;
    state.counters["ratio"] = ghost / plain;
}

}  // namespace

BENCHMARK(BM_GhostFrameAgainstPlainStroke)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static char name[] = "ghostsel_bench";
    static char* qargv[] = {name, nullptr};
    static int qargc = 1;
    plat::InitApplication(qargc, qargv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
