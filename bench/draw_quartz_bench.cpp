// The path-based pass's two heavy drawers against QPainter doing the same drawing directly, in the same run:
// a layer of 10^6 vectors (the layer's colour and pen, anti-aliased as the pass draws them) against QPainter
// drawLine on the same segments with the same pen; and a priority list of 10^5 shaded quadrangles against
// QPainter drawPolygon with the same colours (aliased fills). Both sides draw into a 1280 x 800 image of the same
// format, in turn in every iteration; the lines are also drawn by QPainter's batched drawLines. Each ratio is the
// pass's time over the QPainter time of the same iterations.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <random>
#include <vector>

#include "drawing/facetdraw.h"
#include "drawing/fastline.h"
#include "drawing/priority.h"
#include "drawing/vectors.h"
#include "panels/palette.h"
#include "platform/graphics.h"
#include "shell/metrics.h"
#include "viewpoints/pov.h"
#include "windowing/gdi.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800, kVectors = 1000000, kFacets = 100000;

struct Model {
    LAYER vectors{}, facets{};
    std::vector<NODE> vNodes, fNodes;
    std::vector<VECTOR> vecs;
    std::vector<FACET> quads;
    std::vector<PRIORITY> list;
};

Model& TheModel() {
    static Model m = [] {
        Model m;
        std::mt19937 rng(4321);
        std::uniform_real_distribution<float> px(0, kWidth), py(0, kHeight), d(-12, 12), big(4, 30);
        m.vNodes.resize(2 * kVectors);
        m.vecs.resize(kVectors);
        for (int i = 0; i < kVectors; ++i) {
            NODE& a = m.vNodes[size_t(2 * i)];
            NODE& b = m.vNodes[size_t(2 * i + 1)];
            a.xs = px(rng), a.ys = py(rng);
            b.xs = a.xs + d(rng), b.ys = a.ys + d(rng);
            m.vecs[size_t(i)] = VECTOR{2 * i, 2 * i + 1, 0};
        }
        m.vectors.pNode = m.vNodes.data(), m.vectors.iNbNode = 2 * kVectors;
        m.vectors.pVector = m.vecs.data(), m.vectors.iNbVector = kVectors;
        m.vectors.iColor = 3, m.vectors.iThickness = 25, m.vectors.iPaintState = 2;
        m.fNodes.resize(4 * kFacets);
        m.quads.resize(kFacets);
        m.list.resize(kFacets);
        for (int i = 0; i < kFacets; ++i) {
            float x = px(rng), y = py(rng), w = big(rng), h = big(rng);
            NODE* n = &m.fNodes[size_t(4 * i)];
            n[0].xs = x, n[0].ys = y, n[1].xs = x + w, n[1].ys = y + 2;
            n[2].xs = x + w - 3, n[2].ys = y + h, n[3].xs = x - 2, n[3].ys = y + h - 1;
            FACET& f = m.quads[size_t(i)];
            f.iColor = 1 + i % 200;
            for (int k = 0; k < 4; ++k) f.iNode[k] = uint32_t(4 * i + k);
            m.list[size_t(i)] = PRIORITY{int16_t(i % 16), float(i % 32767), &m.facets, i};
        }
        m.facets.pNode = m.fNodes.data(), m.facets.iNbNode = 4 * kFacets;
        m.facets.pFacet = m.quads.data(), m.facets.iNbFacet = kFacets;
        return m;
    }();
    return m;
}

QColor qcolour(const RGBColor& c) { return QColor(c.red >> 8, c.green >> 8, c.blue >> 8); }

const MODELRECT kAll{0, 0, kHeight, kWidth};
using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The layer's vectors by the pass, then the same segments by QPainter one line at a time and in one batched
// drawLines call, in turn in every iteration; the ratios are of the paired times.
void BM_VectorsAgainstQPainter(benchmark::State& state) {
    Model& m = TheModel();
    plat::PixelMap* map = plat::NewPixelMap(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    const RGBColor colour = Vector_ContrastColour(m.vectors.iColor, 1);
    const double width = Vector_DeviceWidth(m.vectors.iThickness);
    std::vector<QLineF> lines;
    for (const VECTOR& v : m.vecs) {
        const NODE& a = m.vNodes[size_t(v.iNode1)];
        const NODE& b = m.vNodes[size_t(v.iNode2)];
        lines.emplace_back(a.xs, a.ys, b.xs, b.ys);
    }
    auto paint = [&](bool batch) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(qcolour(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (batch) p.drawLines(lines.data(), int(lines.size()));
        else
            for (const QLineF& l : lines) p.drawLine(l);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    };
    double mine = 0, single = 0, batched = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plat::ErasePixelMap(map, {1, 1, 1, 1});
        plat::Context* c = plat::BeginContext(map);
        plat::SetAntialias(c, true);
        plat::SetLineCap(c, plat::LineCap::Round);
        plat::SetLineJoin(c, plat::LineJoin::Round);
        Vector_DrawLayerQUARTZ(c, &m.vectors, 1, &kAll);
        plat::EndContext(c);
        benchmark::DoNotOptimize(plat::PixelMapBits(map));
        const auto t1 = Clock::now();
        paint(false);
        const auto t2 = Clock::now();
        paint(true);
        const auto t3 = Clock::now();
        mine += Ms(t0, t1), single += Ms(t1, t2), batched += Ms(t2, t3);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = mine / n;
    state.counters["drawLine_ms"] = single / n;
    state.counters["drawLines_ms"] = batched / n;
    state.counters["ratio_drawLine"] = mine / single;
    state.counters["ratio_drawLines"] = mine / batched;
    plat::DisposePixelMap(map);
}

// The priority list's shaded quadrangles by the pass, then by QPainter drawPolygon, in turn in every iteration.
void BM_FacetsAgainstQPainter(benchmark::State& state) {
    Model& m = TheModel();
    plat::PixelMap* map = plat::NewPixelMap(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    PRIORITY* savedList = pPriority;
    int savedCount = iNbPriority;
    pPriority = m.list.data(), iNbPriority = kFacets;
    pCurPov->dwFlags = POV_COLOURS | POV_SHADING;
    pCurPov->iRenderType = 2;
    double mine = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        plat::ErasePixelMap(map, {1, 1, 1, 1});
        plat::Context* c = plat::BeginContext(map);
        Facet_DrawPriorityQUARTZ(c, &kAll, &kAll);
        plat::EndContext(c);
        benchmark::DoNotOptimize(plat::PixelMapBits(map));
        const auto t1 = Clock::now();
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        QPointF pts[4];
        for (const PRIORITY& e : m.list) {
            const FACET& f = m.quads[size_t(e.facet)];
            for (int k = 0; k < 4; ++k) {
                const NODE& nd = m.fNodes[f.iNode[k]];
                pts[k] = QPointF(nd.xs, nd.ys);
            }
            p.setBrush(qcolour(Facet_ShadedColour(f.iColor, e.light)));
            p.drawPolygon(pts, 4, Qt::WindingFill);
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
        const auto t2 = Clock::now();
        mine += Ms(t0, t1), theirs += Ms(t1, t2);
    }
    pPriority = savedList, iNbPriority = savedCount;
    const double n = double(state.iterations());
    state.counters["ours_ms"] = mine / n;
    state.counters["qpainter_ms"] = theirs / n;
    state.counters["ratio"] = mine / theirs;
    plat::DisposePixelMap(map);
}

}  // namespace

BENCHMARK(BM_VectorsAgainstQPainter)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FacetsAgainstQPainter)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    static int qargc = 1;
    static char name[] = "draw_quartz_bench";
    static char* qargv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(qargc, qargv);
    for (int i = 1; i <= 200; ++i) peMillion[i] = PALETTEENTRY{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
    peMillion[3] = PALETTEENTRY{0, 0, 0, 0};
    pCurPov = &povOrtho;
    pCurPov->iBackColor = 255;
    peMillion[255] = PALETTEENTRY{255, 255, 255, 0};
    bMillionColor = 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
