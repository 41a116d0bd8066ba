// What a long session of drags keeps: 1,000 drags of a large selection out of the drawing, each with the flavours
// the drawing's selection drag gives (the model snippet, its picture, the clipping's text and name) and its drag
// image, through the platform's drag (dropped at once, as a drop target that takes it answers). The counters:
// kept_MB, the heap still in use after the 1,000 drags over what it was before; rss_growth_MB, the resident memory's
// growth over the same; per_drag_KB, the size of one drag's data and image. "recording:0" is the users' program
// (nothing asked for the record); "recording:1" a test that asked for it, which keeps every drag until it reads them.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/drag.h"
#include "platform/events.h"
#include "platform/windows.h"

namespace {

constexpr int kDrags = 1000;
constexpr size_t kSnippetBytes = 192 * 1024;  // the serialised selection
constexpr int kImageSide = 96;                 // the drag image and the picture's pixels

double HeapInUseMB() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double ResidentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One drag as the drawing makes it for a selection, its bytes different each time.
plat::DragRequest SelectionDrag(int n) {
    plat::DragRequest r;
    r.mouse = plat::PointF{400, 300};
    std::vector<uint8_t> snippet(kSnippetBytes);
    for (size_t i = 0; i < snippet.size(); ++i) snippet[i] = uint8_t(i * 31 + size_t(n));
    const std::vector<uint8_t> picture(size_t(kImageSide) * kImageSide * 4, uint8_t(n));
    const char text[] = "Model snippet";
    r.flavours.push_back({plat::FourCC("PKOB"), std::move(snippet), 0});
    r.flavours.push_back({plat::FourCC("PICT"), picture, 0});
    r.flavours.push_back({plat::FourCC("TEXT"), std::vector<uint8_t>(text, text + std::strlen(text)), 0});
    r.flavours.push_back({plat::FourCC("clnm"), std::vector<uint8_t>(text, text + std::strlen(text)), 0});
    r.imageWidth = r.imageHeight = kImageSide;
    r.imageRGBA = picture;
    r.darker = true;
    r.itemBounds = plat::Rect{352, 252, 448, 348};
    return r;
}

void BM_ThousandSelectionDrags(benchmark::State& state) {
    const bool recording = state.range(0) != 0;
    plat::SetDragResponder([](const plat::DragRequest&) { return plat::noErr; });
    plat::RecordDrags(recording);
    double kept = 0, grown = 0;
    size_t perDrag = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const double heap0 = HeapInUseMB(), rss0 = ResidentMB();
        for (int i = 0; i < kDrags; ++i) {
            const plat::DragRequest r = SelectionDrag(i);
            if (i == 0) {
                perDrag = r.imageRGBA.size();
                for (const plat::DragFlavour& f : r.flavours) perDrag += f.data.size();
            }
            benchmark::DoNotOptimize(plat::TrackDrag(r));
        }
        malloc_trim(0);
        kept = HeapInUseMB() - heap0;
        grown = ResidentMB() - rss0;
        state.PauseTiming();
        plat::TakeDragRecord();  // what a test reads, released before the next round
        state.ResumeTiming();
    }
    plat::RecordDrags(false);
    plat::SetDragResponder({});
    state.counters["kept_MB"] = kept;
    state.counters["rss_growth_MB"] = grown;
    state.counters["per_drag_KB"] = double(perDrag) / 1024.0;
}
BENCHMARK(BM_ThousandSelectionDrags)->ArgName("recording")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
