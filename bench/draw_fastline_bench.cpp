// 10^6 short segments written into the drawing window's pixel map by the fast lines, against the same segments
// drawn by QPainter on a QImage of the same size and format (aliased one-pixel pen), one call per line and in one
// batched call, all three in turn in every iteration. Every side clips to the map; a tenth of the segments cross
// its edges. The ratios are the fast lines' time over each QPainter time of the same iterations.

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

// The same segments as QLines for QPainter's batched call, made once.
const std::vector<QLine>& Lines() {
    static std::vector<QLine> lines = [] {
        std::vector<QLine> out;
        for (const Seg& g : Segments()) out.emplace_back(g.x0, g.y0, g.x1, g.y1);
        return out;
    }();
    return lines;
}

// Each iteration draws the segments three ways in turn: the fast lines into the pixel map, QPainter one line at a
// time, QPainter's batched drawLines (the fairer reference). The ratios are of the paired times.
void BM_FastLinesAgainstQPainter(benchmark::State& state) {
    plat::PixelMap* map = plat::NewPixelMap(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const auto& segs = Segments();
    const auto& lines = Lines();
    using clock = std::chrono::steady_clock;
    double fast = 0, single = 0, batched = 0;
    auto paint = [&](bool batch) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(255, 128, 0), 0));
        if (batch) p.drawLines(lines.data(), int(lines.size()));
        else
            for (const Seg& g : segs) p.drawLine(g.x0, g.y0, g.x1, g.y1);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    };
    for (auto _ : state) {
        const auto t0 = clock::now();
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
        const auto t1 = clock::now();
        paint(false);
        const auto t2 = clock::now();
        paint(true);
        const auto t3 = clock::now();
        fast += std::chrono::duration<double, std::milli>(t1 - t0).count();
        single += std::chrono::duration<double, std::milli>(t2 - t1).count();
        batched += std::chrono::duration<double, std::milli>(t3 - t2).count();
    }
    const double n = double(state.iterations());
    state.counters["fast_ms"] = fast / n;
    state.counters["drawLine_ms"] = single / n;
    state.counters["drawLines_ms"] = batched / n;
    state.counters["ratio_drawLine"] = fast / single;
    state.counters["ratio_drawLines"] = fast / batched;
    plat::DisposePixelMap(map);
}

}  // namespace

BENCHMARK(BM_FastLinesAgainstQPainter)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    static int qargc = 1;
    static char name[] = "draw_fastline_bench";
    static char* qargv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(qargc, qargv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
