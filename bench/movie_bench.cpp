// Writing a movie: the program's writer against the ffmpeg command on the same 300 frames of 1280x720, with the
// same codec (H.264 through libx264) and the same settings: constant rate factor, preset, a key frame every 25
// frames (the writer's one a second) and one encoding thread (the writer's). "ours" encodes the frames from memory
// into a .mov; "ffmpeg" reads the same frames from a raw file (written once, outside the timer) into a .mov. Both run
// once in every iteration, the order alternating, and the ratio is the median of the iterations' own ratios; the
// sizes of the two files show that both did the same work. Goal: ratio at most 1.2.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "paired.h"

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
                                "' -c:v libx264 -preset veryfast -crf 22 -g 25 -threads 1 -pix_fmt yuv420p '" + theirs + "'";
    bench::Pairs pairs;
    std::string error;
    auto writeOurs = [&] {
        plat::MovieSpec spec;
        spec.path = ours;
        spec.width = kWidth, spec.height = kHeight;
        spec.framesPerSecond = 25;
        spec.quality = 768;
        plat::MovieWriter m;
        if (!m.Open(spec)) {
            error = m.Error();
            return false;
        }
        for (int f = 0; f < kFrames; ++f) m.AddFrame(frames.data() + size_t(f) * kWidth * kHeight * 4, kWidth * 4);
        m.Finish();
        return true;
    };
    auto writeTheirs = [&] {
        if (std::system(command.c_str()) == 0) return true;
        error = "ffmpeg failed";
        return false;
    };
    for (auto _ : state)
        if (!pairs.Run(writeOurs, writeTheirs)) {
            state.SkipWithError(error.c_str());
            break;
        }
    pairs.Report(state, "ours", "ffmpeg");  // goal: ratio at most 1.2
    struct stat a {}, b {};
    if (::stat(ours.c_str(), &a) == 0 && ::stat(theirs.c_str(), &b) == 0) {
        state.counters["ours_bytes"] = double(a.st_size);
        state.counters["ffmpeg_bytes"] = double(b.st_size);
    }
    std::remove(raw.c_str());
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
}

}  // namespace

BENCHMARK(OursAgainstFfmpeg)->Unit(benchmark::kMillisecond)->Iterations(6);

BENCHMARK_MAIN();
