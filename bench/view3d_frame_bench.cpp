// The 3D view's frame time on a document of a million triangles in a thousand engine objects, at 1024 x 768 off
// screen, lit with shadows: the whole client's frame (Tavrel_Draw: camera, lights, pencil, background and floor
// set from the point of view and the scene record, then the render pass) against the engine's own render call on
// the same scene with the same camera and flags, frames interleaved in one run. A third figure adds the read-back
// into the drawing window's pixels that the program does after every frame.
//
// The model: one layer of 1000 objects, each a terrain patch of 25 x 20 cells split into 1000 triangles
// (1,000,000 in all), built by objects: one engine object per model object.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display/build.h"
#include "display/scene.h"
#include "display/view3d.h"
#include "drawing/drawwin.h"
#include "model/facet.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "view/projection.h"
#include "viewpoints/pov.h"

namespace {

constexpr int kObjects = 1000, kCellsX = 25, kCellsY = 20;
constexpr int kW = 1024, kH = 768;

double ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

bool Setup(double* buildMs) {
    if (LAY_InitTable() != 1) return false;
    iLayerAction = LAYERACTION_ALL;
    Pov_Init(&povPers);
    pCurPov = &povPers;
    rectDrawWin = MODELRECT{0, 0, kH, kW};
    tvScene.size = 0;
    Tavrel_MakeOGLContext(&tvScene, 0);
    if (!tvScene.engineRunning) return false;
    LAYER* l = LAY_Create(0, 0, 0);
    if (!l) return false;
    for (int k = 0; k < kObjects; ++k) {
        const uint32_t base = uint32_t(l->iNbNode);
        const float ox = float(k % 40) * kCellsX, oy = float(k / 40) * kCellsY;
        for (int j = 0; j <= kCellsY; ++j)
            for (int i = 0; i <= kCellsX; ++i) {
                const float x = ox + i, y = oy + j;
                Node_AddLone(l, x, y, 3.0f * std::sin(x * 0.05f) * std::cos(y * 0.07f), 0);
            }
        for (int j = 0; j < kCellsY; ++j)
            for (int i = 0; i < kCellsX; ++i) {
                const uint32_t a = base + uint32_t(j * (kCellsX + 1) + i), b = a + 1, c = a + kCellsX + 2, d = a + kCellsX + 1;
                Facet_Add(l, 1, 7, 3, a, b, c, 0, nullptr, 0, 0);
                Facet_Add(l, 1, 7, 3, a, c, d, 0, nullptr, 0, 0);
            }
        const int count = l->iNbNode - int(base);
        auto* nodes = static_cast<int32_t*>(std::malloc(size_t(count) * sizeof(int32_t)));
        for (int n = 0; n < count; ++n) nodes[n] = int32_t(base) + n;
        if (!Object_AddToLayer(l, ("patch " + std::to_string(k)).c_str(), nodes, count, 0, 1)) return false;
    }
    if (!Object_RebuildHierarchyOfLayer(l)) return false;
    POV* pov = pCurPov;
    pov->iViewKind = 4;
    pov->iRenderType = 11;
    pov->dwFlags = (pov->dwFlags | POV_SHADING | POV_SHADOWS) & ~uint32_t(POV_OUTLINES);
    pov->flTargetX = 500, pov->flTargetY = 250, pov->flTargetZ = 0;
    pov->flEyeX = 1100, pov->flEyeY = -500, pov->flEyeZ = 600;
    pov->flFocal = 900;
    Pov_Calcul(pov, POVCALC_FROMEYE | POVCALC_ROLL | POVCALC_EYE | POVCALC_PYRAMID);
    iLastShow = 4;
    tvScene.displayFlags |= TVF_NOEDGEOBJECTS;
    tvScene.buildMode = 2;
    tvScene.built = 0;
    auto t0 = std::chrono::steady_clock::now();
    Tavrel_Draw(nullptr, 0, 1, &rectDrawWin, &tvScene, 1);
    *buildMs = ms(t0, std::chrono::steady_clock::now());
    return tvScene.built && tvGetSceneTriangleSize() + 2 * tvGetSceneQuadSize() >= 1000000;
}

void BM_ClientFrameAgainstEngineFrame(benchmark::State& state) {
    static double buildMs = 0;
    static bool ready = Setup(&buildMs);
    if (!ready) {
        state.SkipWithError("no OpenGL context or the scene was not built");
        return;
    }
    double client = 0, engine = 0, composited = 0;
    int n = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Tavrel_Draw(nullptr, 0, 1, &rectDrawWin, &tvScene, 1);
        glFinish();
        auto t1 = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        tvRenderAngularAutoDepth(nullptr, &tvScene.camera, tvScene.renderFlags, tvScene.renderFlags2,
                                 tvScene.renderFraction);
        glFinish();
        auto t2 = std::chrono::steady_clock::now();
        Tavrel_Draw(nullptr, 0, 1, &rectDrawWin, &tvScene, 0);
        std::vector<uint32_t> px = Tavrel_ReadBackBuffer(kW, kH);
        benchmark::DoNotOptimize(px.data());
        auto t3 = std::chrono::steady_clock::now();
        client += ms(t0, t1), engine += ms(t1, t2), composited += ms(t2, t3);
        ++n;
    }
    if (n) {
        state.counters["client_ms"] = client / n;
        state.counters["engine_ms"] = engine / n;
        state.counters["ratio"] = engine > 0 ? client / engine : 0;
        state.counters["with_readback_ms"] = composited / n;
        state.counters["build_ms"] = buildMs;
        state.counters["triangles"] = double(tvGetSceneTriangleSize() + 2 * tvGetSceneQuadSize());
        int objects = 0;
        for (int id = 0; id < 10000; ++id) objects += tvIsObject(id);
        state.counters["engine_objects"] = objects;
    }
}
BENCHMARK(BM_ClientFrameAgainstEngineFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The scene build of the same document (by objects, every object's facets gathered and handed to the engine) in
// every iteration, against the engine's own intake of the same triangles in the same objects: the same corner
// calls for the same facets, object by object, with nothing gathered. Both in turn in each iteration.
void BM_SceneBuildAgainstEngineIntake(benchmark::State& state) {
    static double buildMs = 0;
    static bool ready = Setup(&buildMs);
    if (!ready) {
        state.SkipWithError("no OpenGL context or the scene was not built");
        return;
    }
    LAYER* l = LAY_GetPtr(0);
    const float precision = Tavrel_WeldPrecision(&tvScene);
    const int perObject = 2 * kCellsX * kCellsY;
    double build = 0, intake = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = clock::now();
        tvScene.built = 0;
        Tavrel_BuildScene(&tvScene);
        const auto t1 = clock::now();
        tvResetScene(tvScene.sceneBox);
        tvBeginScene();
        for (int k = 0; k < kObjects; ++k) {
            TVOBJECTID id = -1;
            tvBeginObject(&id, unsigned(3 * perObject), 0, nullptr, nullptr, precision, 1, tvScene.creaseAngle, -1);
            tvVertexArray(&l->pNode[0].x, l->iNbNode, int(sizeof(NODE)));
            for (int f = k * perObject; f < (k + 1) * perObject; ++f) {
                const FACET& facet = l->pFacet[f];
                tvBeginPoly();
                for (int c = 0; c < 3; ++c) tvVertexIC(facet.iNode[c] & NODEWORD_INDEX, 0.5f, 0.5f, 0.5f);
                tvEndPoly();
            }
            tvEndObject();
        }
        tvEndScene();
        const auto t2 = clock::now();
        build += ms(t0, t1), intake += ms(t1, t2);
    }
    const double n = double(state.iterations());
    state.counters["build_ms"] = build / n;
    state.counters["intake_ms"] = intake / n;
    state.counters["ratio"] = build / intake;  // goal: at most 1.5
    tvScene.built = 0;
}
BENCHMARK(BM_SceneBuildAgainstEngineIntake)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
