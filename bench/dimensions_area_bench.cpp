// Area dimensions drawn into an off-screen map: 1000 areas filled and outlined, against the same areas hatched with
// a vector pattern as well (the same data, the same fill and outline); and one large area under a dense pattern on
// screen, whose families stop after the one during which 50 ms passed, against the same area printed whole.
#include <benchmark/benchmark.h>

#include <cstring>

#include "dimensions/cotation.h"
#include "dimensions/cotdraw.h"
#include "dimensions/cotops.h"
#include "dimensions/cotstyle.h"
#include "dimensions/motif.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/node.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "viewpoints/pov.h"

namespace {

constexpr int kAreas = 1000, kW = 1600, kH = 1200;

// A pattern of `families` families of lines `pixels` apart at 72 dots to the inch, each turned a little more.
MOTIF Pattern(int families, double pixels)
{
    MOTIF m{};
    std::strcpy(m.szName, "bench");
    m.iNbLine = families;
    for (int k = 0; k < families; ++k) {
        m.line[k].spacing = float(pixels / (0.001 * 0.39370078 * 72));
        m.line[k].angle = float(k * 7);
    }
    return m;
}

void Init()
{
    static bool done = [] {
        static int argc = 1;
        static char name[] = "dimensions_area_bench";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        LAY_InitTable();
        iLastShow = 1;
        Pov_Init(&povPers);
        pCurPov = &povPers;
        pCurPov->dwFlags |= 0x4000 | 0x1000000;
        flCurMediaHRes = flCurMediaVRes = 72.0f;
        flHCorrector = 1.0f;
        return true;
    }();
    (void)done;
}

// A layer of square areas side by side (each 30 pixels wide on the screen), hatched or not.
LAYER* Areas(int number, int count, double side, bool hatched, const MOTIF& pattern)
{
    Init();
    LAYER* l = LAY_Create(number, 0, 0);
    l->iPaintState = 2;
    Node_AddNb(l, 4 * count);
    const int perRow = int(kW / (side + 10));
    for (int i = 0; i < count; ++i) {
        const float x = float((i % perRow) * (side + 10)), y = float((i / perRow) * (side + 10));
        const float corners[4][2] = {{x, y}, {x + float(side), y}, {x + float(side), y + float(side)}, {x, y + float(side)}};
        for (const auto& p : corners) {
            Node_AddLone(l, p[0], p[1], 0, 1);
            l->pNode[l->iNbNode - 1].xs = p[0], l->pNode[l->iNbNode - 1].ys = p[1];
        }
    }
    CDS s;
    Cotation_CDSInit(&s);
    s.iType = COT_AREA;
    s.Fill.uFlags = 1 | 4 | 0x400 | 0x1000 | 0x100 | (hatched ? 0x40 : 0);
    s.Fill.uFillColor = 3;
    s.Fill.Pen = {16, 1, 1, 1.0f};
    s.Fill.HatchPen = {16, 1, 1, 1.0f};
    s.Fill.flHatchScale = 1;
    std::strcpy(s.Fill.szMotif, pattern.szName);
    for (int i = 0; i < count; ++i) {
        CLICKNODE picks[5];
        for (int k = 0; k < 5; ++k) {
            const int n = 4 * i + k % 4;
            picks[k].x = l->pNode[n].x, picks[k].y = l->pNode[n].y, picks[k].iNode = n, picks[k].layer = l;
        }
        Cotation_Add(l, 5, 0, 5, picks, &s);
    }
    Cotation_CDSFree(&s);
    for (int i = 0; i < l->iNbCotation; ++i)
        l->pCotation[i].iView = 1;
    return l;
}

void Draw(LAYER* l, int flags)
{
    static plat::PixelMap* map = plat::NewPixelMap(kW, kH);
    const MODELRECT rect{0, 0, kH, kW};
    plat::Context* c = plat::BeginContext(map);
    Cotation_DrawLayerInContext(c, l, flags, &rect, &rect);
    plat::EndContext(c);
}

void BM_ThousandAreas(benchmark::State& state)
{
    const bool hatched = state.range(0) != 0;
    Motif_FreePool();
    const MOTIF pattern = Pattern(2, 3);
    Motif_AddToPool(pattern);
    static LAYER* layers[2] = {Areas(1, kAreas, 30, false, pattern), Areas(2, kAreas, 30, true, pattern)};
    for (auto _ : state)
        Draw(layers[hatched], DRAWF_SCREEN);
    state.counters["us_per_area"] = benchmark::Counter(double(kAreas) * double(state.iterations()),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DensePattern(benchmark::State& state)
{
    const int flags = int(state.range(0));
    Motif_FreePool();
    const MOTIF pattern = Pattern(200, 1);
    Motif_AddToPool(pattern);
    static LAYER* layer = Areas(3, 1, 1100, true, pattern);
    for (auto _ : state)
        Draw(layer, flags);
}

}  // namespace

// Filled only, then hatched as well, interleaved.
BENCHMARK(BM_ThousandAreas)->Arg(0)->Arg(1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// 200 families of lines a pixel apart over a 1100-pixel square: on screen (budget) and printed (whole).
BENCHMARK(BM_DensePattern)->Arg(DRAWF_SCREEN)->Arg(DRAWF_PRINT)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
