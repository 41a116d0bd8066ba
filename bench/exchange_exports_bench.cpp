// The exports of the view and the quantities report at the sizes their users reach.
//
// EpsFacets: the EPS export of 10^5 facets in hidden-surface order (filled, outlined), its options as kept (the
// options dialog is not timed), in megabytes written a second, paired in each repetition with a plain write of
// the same number of bytes into the same folder, the order alternating (the median of the repetitions' ratios
// says how far the formatting is from the disk's own speed); body_in_memory_ms is the body alone made in memory.
// EpsFacetsAfterPreview: the same after one export with its preview; EpsPreview: the preview's own cost.
// QuantityReport: the report of n linear dimensions over a layer of n vectors, at 10^4 and 10^5 (the time per
// dimension stays the same when the report is linear).
// ImageExport: the peak memory of an image export 8000 x 6000 pixels large.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "paired.h"

#include "dimensions/cotation.h"
#include "dimensions/cotops.h"
#include "drawing/facetqd.h"
#include "drawing/match.h"
#include "dimensions/cotstyle.h"
#include "drawing/priority.h"
#include "exchange/eps.h"
#include "exchange/picture.h"
#include "exchange/quantity.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/files.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/files.h"
#include "tests/scratch.h"

namespace {

std::string gFolder;

const char* const kExportFailed = "the export failed (its resources are copied beside the bench by the target bundle)";

void Init()
{
    static bool done = [] {
        static int argc = 1;
        static char name[] = "exchange_exports_bench";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        SetModalDialogResponder([](HWND w) { plat::PressControl(GrabCRef(w, kSigOK, 0)); });
        static const ScratchFolder scratch("vornik-exports-bench");  // removed at the end
        gFolder = scratch.path().empty() ? "/tmp" : scratch.path();
        iLastShow = 1;
        iLayerAction = LAYERACTION_ALL;
        Pov_Init(&povPers);
        pCurPov = &povPers;
        flCurMediaHRes = flCurMediaVRes = 72.0f;
        return true;
    }();
    (void)done;
}

FSSPEC Spec(const char* name)
{
    FSRef parent{};
    std::snprintf(parent.path, sizeof parent.path, "%s", gFolder.c_str());
    FSSPEC spec{};
    UTIL_MakeFSSPEC(&parent, name, &spec);
    return spec;
}

// A layer of n triangles in a strip over the screen, all in the priority list.
void FacetModel(int n)
{
    LAY_InitTable();
    LAYER* l = LAY_Create(0, 0, 0);
    LAY_ChangeCur(l, 0);
    Node_AddNb(l, n + 2);
    for (int k = 0; k < n + 2; ++k) {
        const float x = float(k % 2000) * 0.8f, y = float(k / 2000) * 12.0f + (k % 2 ? 10.0f : 0.0f);
        Node_AddLone(l, x, -y, 0, 1);
        l->pNode[k].xs = x, l->pNode[k].ys = y;
    }
    for (int k = 0; k < n; ++k)
        Facet_Add(l, 1, 3 + k % 40, 3, uint32_t(k), uint32_t(k + 1), uint32_t(k + 2), 0, nullptr, 0, 0);
    Model_CalculAllLayerImageExtrema();
    iNbPriority = 0;
    if (!Priority_Reserve(n)) return;
    for (int k = 0; k < n; ++k)
        pPriority[k] = PRIORITY{int16_t(k % 16), float(16000 + k % 1000), l, k};
    iNbPriority = n;
    pCurPov->iRenderType = 2;
    pCurPov->dwFlags |= POV_COLOURS | POV_SHADING | POV_OUTLINES;
}

// Pairs of the export without its preview against a plain write of the same bytes through the same safe write.
void EpsAgainstPlainWrite(benchmark::State& state)
{
    FSSPEC spec = Spec("bench.eps");
    bEpsImage = 0;
    // The options as kept: the dialog is not timed; this one gives the size.
    if (EPSF_FileSave(&spec, false) != 1) {
        state.SkipWithError(kExportFailed);
        bEpsImage = 1;
        return;
    }
    struct stat st {};
    ::stat((gFolder + "/bench.eps").c_str(), &st);
    const std::vector<uint8_t> same(size_t(st.st_size), 'x');
    bench::Pairs pairs;
    std::vector<double> rates;
    for (auto _ : state) {
        const bool made = pairs.Run(
            [&] {
                spec = Spec("bench.eps");
                return EPSF_FileSave(&spec, false) == 1;
            },
            [&] {
                int16_t err = 0;
                return plat::WriteFileSafely(gFolder + "/raw.bin", same.data(), same.size(), &err);
            });
        if (!made) {
            state.SkipWithError(kExportFailed);
            break;
        }
        ::stat((gFolder + "/bench.eps").c_str(), &st);
        state.SetIterationTime(pairs.OursLastMs() / 1000);
        rates.push_back(double(st.st_size) / (pairs.OursLastMs() / 1000) / 1e6);
    }
    if (state.error_occurred()) {
        bEpsImage = 1;
        return;
    }
    // The body alone, made in memory (no file): the formatting's own time.
    std::vector<double> body;
    for (int k = 0; k < 5; ++k) {
        std::string text;
        text.reserve(size_t(st.st_size));
        eps::ResetState();
        const auto t0 = std::chrono::steady_clock::now();
        eps::EncapsulateBody(text);
        body.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["body_in_memory_ms"] = bench::MedianOf(body);
    // The low bits of a digest of the file's bytes (FNV-1a): a change of method keeps them.
    std::vector<uint8_t> written;
    int16_t readErr = 0;
    plat::ReadWholeFile(gFolder + "/bench.eps", written, &readErr);
    uint64_t digest = 1469598103934665603ull;
    for (const uint8_t b : written)
        digest = (digest ^ b) * 1099511628211ull;
    state.counters["digest"] = double(digest & 0xffffffffu);
    state.counters["bytes"] = double(st.st_size);
    state.counters["MB_per_s"] = bench::MedianOf(rates);
    pairs.Report(state, "eps", "plain_write", "eps_to_plain_write");
    bEpsImage = 1;
}

// The export alone: no export with a preview before it in the process (this benchmark runs first). Goal: ratio at
// most 1.25.
void EpsFacets(benchmark::State& state)
{
    Init();
    FacetModel(int(state.range(0)));
    EpsAgainstPlainWrite(state);
    LAY_FreeTable();
}
BENCHMARK(EpsFacets)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The same export after one export with its preview in the same process (a user's export with the options as the
// dialog gives them first): what the preview leaves must not slow it. Goal: ratio at most 1.3.
void EpsFacetsAfterPreview(benchmark::State& state)
{
    Init();
    FacetModel(int(state.range(0)));
    FSSPEC spec = Spec("bench.eps");
    bEpsImage = 1;
    const auto withPreview = std::chrono::steady_clock::now();
    if (EPSF_FileSave(&spec, false) != 1) {
        state.SkipWithError(kExportFailed);
        LAY_FreeTable();
        return;
    }
    state.counters["with_preview_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - withPreview).count();
    EpsAgainstPlainWrite(state);
    LAY_FreeTable();
}
BENCHMARK(EpsFacetsAfterPreview)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The preview itself: the export with its preview against the export without, in pairs; "preview_ms" is the
// difference of the medians, and "preview_to_export" its ratio to the export without (goal: at most 1, so the ratio
// of the pairs at most 2).
void EpsPreview(benchmark::State& state)
{
    Init();
    FacetModel(int(state.range(0)));
    bench::Pairs pairs;
    for (auto _ : state) {
        const bool made = pairs.Run(
            [&] {
                FSSPEC spec = Spec("bench.eps");
                bEpsImage = 1;
                return EPSF_FileSave(&spec, false) == 1;
            },
            [&] {
                FSSPEC spec = Spec("bench.eps");
                bEpsImage = 0;
                return EPSF_FileSave(&spec, false) == 1;
            });
        if (!made) {
            state.SkipWithError(kExportFailed);
            break;
        }
        state.SetIterationTime(pairs.OursLastMs() / 1000);
    }
    bEpsImage = 1;
    pairs.Report(state, "with_preview", "without", "with_to_without");
    state.counters["preview_ms"] = pairs.OursMs() - pairs.TheirsMs();
    state.counters["preview_to_export"] = pairs.TheirsMs() > 0 ? (pairs.OursMs() - pairs.TheirsMs()) / pairs.TheirsMs() : 0;
    LAY_FreeTable();
}
BENCHMARK(EpsPreview)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// The same with the preview's facets painted one by one on this thread (as before they were painted in bands on
// several cores; the same bytes): run in turns with EpsPreview for a before and after.
void EpsPreviewFacetByFacet(benchmark::State& state)
{
    Facet_DrawThreads = 1;
    EpsPreview(state);
    Facet_DrawThreads = 0;
}
BENCHMARK(EpsPreviewFacetByFacet)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void QuantityReport(benchmark::State& state)
{
    Init();
    const int n = int(state.range(0));
    LAY_InitTable();
    LAYER* l = LAY_Create(0, 0, 0);
    LAY_ChangeCur(l, 0);
    Node_AddNb(l, 2 * n);
    for (int k = 0; k < 2 * n; ++k)
        Node_AddLone(l, float(k % 1000), float(k / 1000), 0, 1);
    Vector_AddNb(l, n);
    for (int k = 0; k < n; ++k)
        Vector_Add(l, 2 * k, 2 * k + 1, 0, nullptr, 0, 1);
    CDS s;
    Cotation_CDSInit(&s);
    s.iType = 2;
    const char text[] = "wall \\M \\H(2.5) \\N(load bearing)";
    s.pszText = static_cast<char*>(CloneMemoryBlock(text, int(sizeof text)));
    s.Text.textSlot = 1;
    s.Text.iUnit = iWorldUnitCode;
    for (int k = 0; k < n; ++k) {
        CLICKNODE picks[3];
        for (int j = 0; j < 2; ++j) {
            const NODE& p = l->pNode[2 * k + j];
            picks[j].x = p.x, picks[j].y = p.y, picks[j].z = p.z, picks[j].iNode = 2 * k + j, picks[j].layer = l;
        }
        picks[2].x = l->pNode[2 * k].x, picks[2].y = l->pNode[2 * k].y + 0.3f, picks[2].z = 0;
        Cotation_Add(l, 2, 0, 3, picks, &s);
    }
    Cotation_CDSFree(&s);
    size_t size = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::string report = Quantitatif_Report(0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        size = report.size();
        benchmark::DoNotOptimize(report.data());
    }
    state.counters["dimensions"] = double(l->iNbCotation);
    state.counters["report_bytes"] = double(size);
    state.counters["us_per_dimension"] = seconds / double(state.iterations()) / double(l->iNbCotation) * 1e6;
    LAY_FreeTable();
}
BENCHMARK(QuantityReport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The image export of a drawing 8000 x 6000 pixels large: the peak memory of the process against the picture's
// own 4 bytes a pixel (one image of the extent is made, and the writer reads it in place).
void ImageExport(benchmark::State& state)
{
    Init();
    LAY_InitTable();
    LAYER* l = LAY_Create(0, 0, 0);
    LAY_ChangeCur(l, 0);
    const float corners[4][2] = {{0, 0}, {7990, 0}, {7990, 5990}, {0, 5990}};
    for (const auto& c : corners) {
        Node_AddLone(l, c[0], -c[1], 0, 0);
        l->pNode[l->iNbNode - 1].xs = c[0], l->pNode[l->iNbNode - 1].ys = c[1];
    }
    for (int k = 0; k < 4; ++k)
        Vector_Add(l, k, (k + 1) % 4, 0, nullptr, 0, 0);
    Model_CalculAllLayerImageExtrema();
    pCurPov->iRenderType = 0;
    struct rusage before;
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        FSSPEC spec = Spec("large.png");
        PICT_FileSave(&spec);
    }
    struct rusage after;
    getrusage(RUSAGE_SELF, &after);
    state.counters["picture_MB"] = 8000.0 * 6000 * 4 / 1e6;
    state.counters["peak_MB"] = double(after.ru_maxrss) / 1024.0;
    state.counters["peak_growth_MB"] = double(after.ru_maxrss - before.ru_maxrss) / 1024.0;
    LAY_FreeTable();
}
BENCHMARK(ImageExport)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
