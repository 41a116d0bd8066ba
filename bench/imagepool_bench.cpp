// Importing photographs into the image pool: each import reads the file's header and makes the 80-pixel
// thumbnail (JPEG decoded straight at the small size), keeping nothing else. The reference decodes the same files
// whole, which is what an import that kept the image (or scaled it after decoding) would do at least.
// 200 JPEG files of 1600 x 1200 pixels, written once; interleaved repetitions; the counter "ratio" of the import
// is its time over the reference's (set on whichever of the two runs second). The memory of a large import is
// measured in the running program (tests/managers/image_pool.sh reports its peak).
// The goal: a folder of 1000 such photographs imported in seconds, memory growing by the thumbnails only.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "managers/imagepool.h"
#include "platform/images.h"
#include "tests/scratch.h"

namespace {

constexpr int kFiles = 200, kWidth = 1600, kHeight = 1200;

const std::vector<std::string>& Files() {
    static std::vector<std::string> paths;
    if (!paths.empty()) return paths;
    static const ScratchFolder scratch("vornik-poolbench");  // removed at the end
    const std::string dir = scratch.path().empty() ? "/tmp" : scratch.path();
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
    for (int i = 0; i < kFiles; ++i) {
        for (size_t p = 0; p < rgba.size(); p += 4) {
            const size_t x = (p / 4) % kWidth, y = (p / 4) / kWidth;
            rgba[p] = uint8_t(x + i), rgba[p + 1] = uint8_t(y * 2), rgba[p + 2] = uint8_t((x ^ y) + i), rgba[p + 3] = 255;
        }
        const std::vector<uint8_t> jpeg = plat::EncodeImage(rgba.data(), kWidth, kHeight, "JPEG", 85);
        const std::string path = dir + "/photo" + std::to_string(i) + ".jpg";
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
        paths.push_back(path);
    }
    return paths;
}

double g_reference = 0, g_import = 0;


void BM_DecodeWhole(benchmark::State& state) {
    const auto& files = Files();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const std::string& f : files) {
            std::ifstream in(f, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            std::vector<uint8_t> rgba;
            int w = 0, h = 0;
            benchmark::DoNotOptimize(plat::DecodeImage(bytes.data(), bytes.size(), rgba, &w, &h));
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    g_reference = total / double(state.iterations());
    if (g_import > 0) state.counters["ratio"] = g_import / g_reference;
}

void BM_ImportPicture(benchmark::State& state) {
    const auto& files = Files();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<PICTPOOLENTRY>> kept;
        for (const std::string& f : files) {
            FSRef ref{};
            std::snprintf(ref.path, sizeof ref.path, "%s", f.c_str());
            kept.push_back(ImportPicture(&ref));
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(kept.data());
    }
    g_import = total / double(state.iterations());
    if (g_reference > 0) state.counters["ratio"] = g_import / g_reference;
    state.counters["ms_per_image"] = g_import * 1000 / kFiles;
}

}  // namespace

BENCHMARK(BM_DecodeWhole)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_ImportPicture)->Unit(benchmark::kMillisecond)->Repetitions(3);

int main(int argc, char** argv) {
    static int qargc = 1;
    static char name[] = "imagepool_bench";
    static char* qargv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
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
