// Start-up against a bare Qt main window of the same size (bench/reference/bare_qt_window.cpp), both as processes
// of their own on the same display. Each run is timed from the fork to a line the process writes on the standard
// error, then the process is killed: for the first painted frame, the line its first frame writes ("First frame
// painted"), on both sides; for the usable screen, the program's line once the splash window and the waiting message
// are gone, the drawing window shown and input taken ("Main window shown"), against the bare window's first frame.
// Every run of the program starts from a copy of the same home (its configuration, data and state folders as a first
// run left them: the support files are in place, as at every start but the first); the copy is made outside the
// timer. The two run in pairs, the order alternating, and "ratio" is the median of the pairs' own ratios. Run under
// xvfb-run: the windows are real. The plain benchmark runs on the bare display; the ones named "UnderWindowManager"
// start openbox on the display first (as a user's desktop has one), so that both sides go through its exchanges.
// Goals: first frame under the window manager at most 1.5 times the bare window's; the usable screen at most 8
// times the bare window's first frame.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop.h"
#include "paired.h"

namespace {

namespace fs = std::filesystem;

std::string g_folder;    // this run's own folder
std::string g_program;   // the program
std::string g_bare;      // the reference
std::string g_size;      // the program's first frame, "WxH"

std::string besideMe(const char* name)
{
    return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

const char* const kFirstFrame = "First frame painted";
const char* const kUsable = "Main window shown";

// Starts argv with the homes under `home`, waits for a line holding `marker` (at most 60 s), kills it. The
// milliseconds from the fork to the line, -1 when none came; `line` gets the line.
double timeToLine(const std::vector<std::string>& args, const std::string& home, const char* marker,
                  std::string* line)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        setpgid(0, 0);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string seen;
    double ms = -1;
    char buffer[4096];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 60000) <= 0)
            break;
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, size_t(n));
        const size_t at = seen.find(marker);
        if (at != std::string::npos && seen.find('\n', at) != std::string::npos) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (line)
                *line = seen.substr(at, seen.find('\n', at) - at);
            break;
        }
    }
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return ms;
}

// A home as the first run of the program left it, copied for each run.
std::string freshHome(int run)
{
    const std::string home = g_folder + "/run" + std::to_string(run);
    fs::remove_all(home);
    fs::copy(g_folder + "/template", home, fs::copy_options::recursive);
    return home;
}

// Pairs of the program up to `marker` against the bare window up to its first frame.
void againstBareWindow(benchmark::State& state, const char* marker)
{
    bench::Pairs pairs;
    int run = 0;
    double ownFigure = 0;
    for (auto _ : state) {
        double ms[2] = {0, 0};
        const bool oursFirst = pairs.OursFirstNext();
        for (int k = 0; k < 2; ++k) {
            const bool ours = (k == 0) == oursFirst;
            const std::string home = freshHome(run++);
            std::string line;
            ms[ours ? 0 : 1] = ours ? timeToLine({g_program}, home, marker, &line)
                                    : timeToLine({g_bare, "--size", g_size}, home, kFirstFrame, nullptr);
            if (ours)
                std::sscanf(line.c_str(), "First frame painted after %lf", &ownFigure);
            fs::remove_all(home);
        }
        if (ms[0] < 0 || ms[1] < 0) {
            state.SkipWithError("a line awaited did not come");
            break;
        }
        pairs.Add(ms[0], ms[1]);
    }
    pairs.Report(state, "vornik", "bare_window");
    if (marker == kFirstFrame)
        state.counters["vornik_own_s"] = ownFigure;  // the program's own figure of its last run, from its own start
}

// The first frame on the bare display.
void BM_StartUpAgainstBareWindow(benchmark::State& state) { againstBareWindow(state, kFirstFrame); }
BENCHMARK(BM_StartUpAgainstBareWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

void underWindowManager(benchmark::State& state, const char* marker)
{
    bench::WindowManager wm;
    if (!wm.Ready()) {
        state.SkipWithError("openbox did not start");
        return;
    }
    againstBareWindow(state, marker);
}

// The first frame under openbox (goal: ratio at most 1.5).
void BM_StartUpUnderWindowManager(benchmark::State& state) { underWindowManager(state, kFirstFrame); }
BENCHMARK(BM_StartUpUnderWindowManager)->Unit(benchmark::kMillisecond)->Iterations(10);

// The usable screen under openbox, against the bare window's first frame (goal: ratio at most 8).
void BM_UsableScreenUnderWindowManager(benchmark::State& state) { underWindowManager(state, kUsable); }
BENCHMARK(BM_UsableScreenUnderWindowManager)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "startup_bench needs a display: run it under xvfb-run\n");
        return 1;
    }
    g_program = besideMe("vornik");
    g_bare = besideMe("bare_qt_window");
    g_folder = fs::temp_directory_path().string() + "/vornik-startup-bench-XXXXXX";
    if (!mkdtemp(g_folder.data()))
        return 1;
    // The first run makes the home (and gives the window's size); the bare window's first run warms its libraries.
    fs::create_directories(g_folder + "/template");
    std::string line;
    if (timeToLine({g_program}, g_folder + "/template", kFirstFrame, &line) < 0) {
        std::fprintf(stderr, "the program showed no first frame\n");
        fs::remove_all(g_folder);
        return 1;
    }
    int w = 0, h = 0;
    const size_t open = line.find('(');
    if (open == std::string::npos || std::sscanf(line.c_str() + open, "(%d x %d)", &w, &h) != 2) {
        fs::remove_all(g_folder);
        return 1;
    }
    g_size = std::to_string(w) + "x" + std::to_string(h);
    timeToLine({g_bare, "--size", g_size}, g_folder + "/template", kFirstFrame, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(g_folder);
    return 0;
}
