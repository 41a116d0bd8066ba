// A full repaint of the layer window with 2000 layers (the most a document holds), 10 of them locked, a third
// hidden, 40 combinations on the desk, into a 500 x 2100 pixel map that holds the whole grid; against the same
// number of plain rectangles filled and numbers drawn in the same map (the least any painter of those icons does).
// Both paint once in every iteration, the order alternating; "window_ms" and "plain_ms" are the medians and
// "ratio" the median of the iterations' own ratios. The goal: a repaint within a frame of 120 Hz (8 ms), the first
// one too. BM_LayerWindowRepaint repaints with the icon pictures of the earlier repaints kept (the warm case);
// BM_LayerWindowFirstRepaint drops them before every repaint, as a zoom or a change of font does, so that each one
// is the window's first (the cold case). A repaint draws the icons it has no picture of and the program makes their
// pictures when idle: after each pair, outside the timing, the bench makes them as the idle time does, and
// "pictures_ms" is their median time.
// "first_ms" is the process's first repaint as a user meets it in the running program: after what the program
// readies once the event loop runs after its start-up (LAY_PrewarmIcons, timed as "prewarm_ms"; in this process it
// also loads the toolkit's font database, which the program loads for its first frame; the icon font's digits are
// readied on a thread of their own from the start, as the program does, LAY_PrepareIconFont). The process's heap is
// still new then: the memory of the icons is the system's fresh pages. "first_cpu_ms" is the processor time of the
// same repaint (its thread's), and "picture_digest" the low bits of a digest of the window's pixels after it, which
// a change of method must keep.

#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QGuiApplication>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "paired.h"

#include "managers/combination.h"
#include "managers/layerwin.h"
#include "model/layer.h"
#include "panels/palette.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "windowing/gdi.h"

namespace {

constexpr int kWidth = 500, kHeight = 2100, kLayers = 2000;

void MakeModel() {
    static bool made = false;
    if (made) return;
    made = true;
    LAY_InitTable();
    Pal_Init();
    for (int n = 0; n < kLayers; ++n) {
        LAYER* l = LAY_Create(n, 0, 0);
        if (!l) continue;
        std::snprintf(l->szName, sizeof l->szName, "Layer %d", n);
        l->iColor = n % 256;
        if (n % 3 == 0) l->wFlags &= uint16_t(~LAYER_VISIBLE);
        else l->wFlags |= LAYER_VISIBLE;
        if (n % 200 == 7) l->wFlags |= LAYER_LOCKED;
    }
    LAY_ChangeCur(LAY_GetPtr(1), 0);
    iFirstLayerIconPosX = 30, iFirstLayerIconPosY = kHeight - 21, iThrashIconPosY = kHeight - 21;
    iFirstLayerStackIconPosY = kHeight - 64;
    for (int k = 0; k < 40; ++k) {
        COMBINAISON c = Combinaison_New();
        c.layers = {k, k + 1, k + 2};
        c.iconX = int16_t(5 + 33 * (k % 14)), c.iconY = int16_t(-30 * (k / 14));
        Combinaison_Add(c);
    }
}

// The reference: a plain rectangle and the layer's number for every icon.
void PaintPlainIcons(plat::PixelMap* map) {
    plat::Context* c = plat::BeginContext(map);
    plat::SetFillColour(c, plat::Colour{0.8, 0.8, 0.8, 1});
    plat::FillRect(c, plat::RectF{0, 0, double(kWidth), double(kHeight)});
    plat::SetFont(c, FontFamilyOfNumber(21), 9);
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        LAYERRECT r;
        LAY_IconGetRect(pLayer[s], &r);
        plat::SetFillColour(c, plat::Colour{1, 1, 1, 1});
        plat::FillRect(c, plat::RectF{double(r.left), double(r.top), double(r.right), double(r.bottom)});
        plat::SetFillColour(c, plat::Colour{0, 0, 0, 1});
        char number[16];
        std::snprintf(number, sizeof number, "%d", pLayer[s]->iNum);
        plat::DrawText(c, r.left + 4, r.top + 13, number);
    }
    plat::EndContext(c);
}

// What the program has loaded by its first frame: the font database, through its interface font.
void LoadFontDatabase() {
    QFontMetricsF(QGuiApplication::font()).boundingRect(QStringLiteral("File"));
}

// The low 32 bits of a digest of the map's pixels.
double pictureDigest(plat::PixelMap* map) {
    const uint32_t* bits = plat::PixelMapBits(map);
    const int stride = plat::PixelMapRowBytes(map) / 4;
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) h = (h ^ bits[y * stride + x]) * 1099511628211ull;
    return double(h & 0xffffffffu);
}

// One repaint of the window and one of the plain icons per iteration; with `cold` the icon pictures are dropped
// before each. Without `prepared`, the process's first repaint comes before what the program readies when idle.
void repaintPairs(benchmark::State& state, bool cold, bool prepared = true) {
    MakeModel();
    static double prewarm = -1;
    if (prewarm < 0 && prepared) {
        const auto t0 = std::chrono::steady_clock::now();
        LAY_PrewarmIcons();
        prewarm = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    } else if (!prepared) {
        LoadFontDatabase();
        // The work the start-up began on threads of its own (the icon font's digits) is done by the program's first
        // frame, a few hundred milliseconds of start-up later: the repaint does not wait for it.
        plat::WaitForStartedWork();
    }
    plat::PixelMap* map = plat::NewPixelMap(kWidth, kHeight);
    bench::Pairs pairs;
    double first = -1, firstCpu = -1, digest = 0;
    std::vector<double> pictures;
    for (auto _ : state) {
        if (cold) {
            LAY_KeepIconPictures(false);
            LAY_KeepIconPictures(true);
        }
        timespec cpu0{}, cpu1{};
        pairs.Run(
            [&] {
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
                plat::Context* c = plat::BeginContext(map);
                LAY_PaintAll(c, kWidth, kHeight);
                plat::EndContext(c);
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
                return true;
            },
            [&] {
                PaintPlainIcons(map);
                return true;
            });
        if (first < 0) {
            first = pairs.OursLastMs();
            firstCpu = double(cpu1.tv_sec - cpu0.tv_sec) * 1e3 + double(cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
            // The window's picture, before the reference paints over it.
            plat::Context* c = plat::BeginContext(map);
            LAY_PaintAll(c, kWidth, kHeight);
            plat::EndContext(c);
            digest = pictureDigest(map);
        }
        const auto t0 = std::chrono::steady_clock::now();
        LAY_MakeIconPictures();
        pictures.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    pairs.Report(state, "window", "plain");  // goal: window_ms under 8
    state.counters["first_ms"] = first;
    state.counters["first_cpu_ms"] = firstCpu;
    state.counters["picture_digest"] = digest;
    state.counters["prewarm_ms"] = prewarm;
    state.counters["pictures_ms"] = bench::MedianOf(pictures);
    plat::DisposePixelMap(map);
}

void BM_LayerWindowFirstRepaint(benchmark::State& state) { repaintPairs(state, true); }
void BM_LayerWindowRepaint(benchmark::State& state) { repaintPairs(state, false); }
// The first repaint before the idle preparation has run: first_ms counts only when this runs first in its process
// (--benchmark_filter=FirstRepaintUnprepared).
void BM_LayerWindowFirstRepaintUnprepared(benchmark::State& state) { repaintPairs(state, true, false); }

}  // namespace

BENCHMARK(BM_LayerWindowFirstRepaint)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_LayerWindowRepaint)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_LayerWindowFirstRepaintUnprepared)->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char** argv) {
    static int qargc = 1;
    static char name[] = "layerwin_bench";
    static char* qargv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(qargc, qargv);
    // As the program does once its application object is made.
    LAY_PrepareIconFont();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The icon font's preparation works in the toolkit's caches, which go with the application object.
    plat::WaitForStartedWork();
    return 0;
}
