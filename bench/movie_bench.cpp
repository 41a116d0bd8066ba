// Writing a movie: the program's writer against the ffmpeg command on the same 300 frames of 1280x720, with the
// same codec (H.264 through libx264), the same constant rate factor and preset. "ours" encodes the frames from
// memory into a .mov; "ffmpeg" reads the same frames from a raw file (written once, outside the timer) into a .mov.
// Both run in turn in every iteration. Goal: ratio at most 1.2.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/movie.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kFrames = 300;

// A moving scene: a gradient with a bright disc that travels, so that every frame differs.
std::vector<uint8_t> Frames() {
    std::vector<uint8_t> all(size_t(kWidth) * kHeight * 4 * kFrames);
    for (int f = 0; f < kFrames; ++f) {
        uint8_t* p = all.data() + size_t(f) * kWidth * kHeight * 4;
        const int cx = 100 + f * 3, cy = 360;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x, p += 4) {
                const int dx = x - cx, dy = y - cy;
                const bool disc = dx * dx + dy * dy < 80 * 80;
                p[0] = disc ? 250 : uint8_t(x * 255 / kWidth);
                p[1] = disc ? 240 : uint8_t(y * 255 / kHeight);
                p[2] = disc ? 40 : uint8_t((x + y + f) & 0xFF);
                p[3] = 255;
            }
    }
    return all;
}

void OursAgainstFfmpeg(benchmark::State& state) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    const std::vector<uint8_t> frames = Frames();
    const std::string base = "/tmp/vornik-movie-bench-" + std::to_string(getpid());
    const std::string raw = base + ".rgba", ours = base + "-ours.mov", theirs = base + "-ffmpeg.mov";
    std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(frames.data()), std::streamsize(frames.size()));
    // The same quality: 768 of 1023 is a rate factor of 22 for this writer.
    const std::string command = "ffmpeg -v error -y -f rawvideo -pix_fmt rgba -s 1280x720 -r 25 -i '" + raw +
                                "' -c:v libx264 -preset veryfast -crf 22 -pix_fmt yuv420p '" + theirs + "'";
    using clock = std::chrono::steady_clock;
    double oursMs = 0, theirsMs = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        plat::MovieSpec spec;
        spec.path = ours;
        spec.width = kWidth, spec.height = kHeight;
        spec.framesPerSecond = 25;
        spec.quality = 768;
        plat::MovieWriter m;
        if (!m.Open(spec)) {
            state.SkipWithError(m.Error().c_str());
            break;
        }
        for (int f = 0; f < kFrames; ++f) m.AddFrame(frames.data() + size_t(f) * kWidth * kHeight * 4, kWidth * 4);
        m.Finish();
        const auto t1 = clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        const auto t2 = clock::now();
        oursMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        theirsMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double it = double(std::max<int64_t>(1, state.iterations()));
    state.counters["ours_ms"] = oursMs / it;
    state.counters["ffmpeg_ms"] = theirsMs / it;
    state.counters["ratio"] = oursMs / std::max(1e-9, theirsMs);  // goal: at most 1.2
    std::remove(raw.c_str());
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
}

}  // namespace

BENCHMARK(OursAgainstFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
