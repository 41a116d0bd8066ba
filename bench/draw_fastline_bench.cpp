// 10^6 short segments written into the drawing window's pixel map by the fast lines, against the same segments
// drawn by QPainter directly on a QImage of the same size and format (aliased one-pixel pen), in the same run.
// Both sides clip to the map; a tenth of the segments cross its edges. The counter "ratio" of the fast side is
// its time over the QPainter time of the same repetition order (interleaved repetitions).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <random>
#include <vector>

#include "drawing/fastline.h"
#include "platform/graphics.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800, kSegments = 1000000;

struct Seg {
    int16_t x0, y0, x1, y1;
};

const std::vector<Seg>& Segments() {
    static std::vector<Seg> s = [] {
        std::mt19937 rng(12345);
        std::uniform_int_distribution<int> px(0, kWidth - 1), py(0, kHeight - 1), d(-12, 12), edge(0, 9);
        std::vector<Seg> out(kSegments);
        for (Seg& g : out) {
            int x = px(rng), y = py(rng);
            if (edge(rng) == 0) x = (x % 2) ? -5 : kWidth + 3;  // a tenth start outside
            g = Seg{int16_t(x), int16_t(y), int16_t(x + d(rng)), int16_t(y + d(rng))};
        }
        return out;
    }();
    return s;
}

double g_qpainterSeconds = 0;

void BM_QPainterOnQImage(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const auto& segs = Segments();
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(255, 128, 0), 0));
        for (const Seg& g : segs) p.drawLine(g.x0, g.y0, g.x1, g.y1);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    g_qpainterSeconds = total / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * kSegments);
}

void BM_FastLinesIntoPixelMap(benchmark::State& state) {
    plat::PixelMap* map = plat::NewPixelMap(kWidth, kHeight);
    const auto& segs = Segments();
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        bUseFastDraw = MyDraw_InitMyLinetoOnPixels(plat::PixelMapBits(map), plat::PixelMapRowBytes(map), 32, kWidth,
                                                   kHeight);
        RGBColor c{0xFFFF, 0x8080, 0};
        MyDraw_SetColorbyRGB(&c);
        for (const Seg& g : segs) {
            mydraw_moveto_xo = g.x0;
            mydraw_moveto_yo = g.y0;
            MyDraw_LineTo(g.x1, g.y1);
        }
        MyDraw_free_mylineto(nullptr);
        benchmark::DoNotOptimize(plat::PixelMapBits(map));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double mine = total / double(state.iterations());
    if (g_qpainterSeconds > 0) state.counters["ratio"] = mine / g_qpainterSeconds;
    state.SetItemsProcessed(int64_t(state.iterations()) * kSegments);
    plat::DisposePixelMap(map);
}

}  // namespace

BENCHMARK(BM_QPainterOnQImage)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FastLinesIntoPixelMap)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv) {
    static int qargc = 1;
    static char name[] = "draw_fastline_bench";
    static char* qargv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(qargc, qargv);
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(interleave);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
