// The tiled export of an 8000 x 6000 image: ten by ten tiles of an 800 x 600 view of the box on its floor,
// rendered one tile row at a time and written row by row. Counters: the pixel memory held for tiles at once, the
// growth of the process's peak resident size during the export, and the file's size.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "display/capture.h"
#include "display/scene.h"
#include "testmodel.h"
#include "display/view3d.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "view/projection.h"
#include "viewpoints/pov.h"

namespace {

long PeakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_TiledExport8000x6000(benchmark::State& state) {
    if (LAY_InitTable() != 1) return state.SkipWithError("no layers");
    iLayerAction = LAYERACTION_ALL;
    Pov_Init(&povPers);
    pCurPov = &povPers;
    rectDrawWin = MODELRECT{0, 0, 600, 800};
    tvScene.size = 0;
    Tavrel_MakeOGLContext(&tvScene, 0);
    if (!tvScene.engineRunning) return state.SkipWithError("no OpenGL context");
    Tavrel_MakeBoxOnFloor();
    Tavrel_Draw(nullptr, 0, 1, &rectDrawWin, &tvScene, 1);
    const std::string path = "/tmp/vornik-export-bench.png";
    TVTILEDEXPORT info;
    long before = PeakKiB();
    bool ok = true;
    for (auto _ : state) {
        tvScene.tilesAcross = tvScene.tilesDown = 10;
        ok = Tavrel_ExportTiledImage(&tvScene, path, &info) && ok;
    }
    long after = PeakKiB();
    struct stat st{};
    ::stat(path.c_str(), &st);
    std::remove(path.c_str());
    if (!ok) return state.SkipWithError("the export failed");
    state.counters["width"] = info.width;
    state.counters["height"] = info.height;
    state.counters["tile_MB"] = double(info.peakTileBytes) / 1e6;
    state.counters["peak_rss_growth_MB"] = double(after - before) / 1024.0;
    state.counters["peak_rss_MB"] = double(after) / 1024.0;
    state.counters["file_MB"] = double(st.st_size) / 1e6;
}
BENCHMARK(BM_TiledExport8000x6000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
