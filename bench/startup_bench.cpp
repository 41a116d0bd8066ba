// Start-up against a bare Qt main window of the same size with the same menu titles (bench/reference/bare_qt_window.cpp,
// given the program's interface file), both as processes of their own on the same display. Under a window manager the
// first painted frame is timed as it reaches the screen: from the fork to the moment the X server first shows
// something else than the empty desktop in a strip along the top of the window's content, where both draw the same
// titles (watched through an X connection of the bench's own; the window's content of the same paint reaches the screen
// in the same flush), on both sides; each side's place on the screen is taken from a run of its own before the timed
// ones, and each run waits for the strip to be empty before its fork. The line each process writes once its first
// frame is painted ("First frame painted") is timed beside it (vornik_line_ms, bare_window_line_ms, line_ratio); on the
// bare display, where a window's place is its own choice, the lines alone are timed. For the usable screen, the
// program's line once the splash window and the waiting message are gone, the drawing window shown and input taken
// ("Main window shown"), against the bare window's line. Then the process is killed.
// Every run of the program starts from a copy of the same home (its configuration, data and state folders as a first
// run left them: the support files are in place, as at every start but the first); the copy is made outside the
// timer. The two run in pairs, the order alternating, and "ratio" is the median of the pairs' own ratios. Run under
// xvfb-run: the windows are real. The plain benchmark runs on the bare display; the ones named "UnderWindowManager"
// start openbox on the display first (as a user's desktop has one), so that both sides go through its exchanges.
// Goals: first frame under the window manager, on the screen, at most 1.1 times the bare window's; the usable screen
// at most 8 times the bare window's first frame.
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
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop.h"
#include "paired.h"
#include "screenwatch.h"
#include "../tests/scratch.h"

namespace {

namespace fs = std::filesystem;

std::string g_folder;    // this run's own folder
std::string g_program;   // the program
std::string g_bare;      // the reference
std::string g_size;      // the program's first frame, "WxH"
std::string g_menus;     // the program's interface file, whose menu titles the bare window shows

std::string besideMe(const char* name)
{
    return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

const char* const kFirstFrame = "First frame painted";
const char* const kUsable = "Main window shown";

// A strip of the screen along the top of a window's content: its menu bar.
struct Strip {
    int x = 0, y = 0, w = 0, h = 0;
    uint64_t empty = 0;  // the digest of what the strip shows with no window over it
    bool Known() const { return w > 0 && h > 0; }
};

// The menu bar's strip of the visible window of process `pid` whose name matches `name` (any when empty).
Strip menuStripOf(pid_t pid, const std::string& name)
{
    Strip s;
    const std::string window = bench::FirstLine("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                                (name.empty() ? std::string() : " --name '" + name + "'") +
                                                " 2>/dev/null");
    int x = 0, y = 0, w = 0, h = 0;
    if (window.empty() || !bench::WindowPlace(window, &x, &y, &w, &h) || w < 100 || h < 40)
        return s;
    // The titles' row, clear of the bar's edges.
    s.x = x;
    s.y = y + 2;
    s.w = std::min(w, 640);
    s.h = 16;
    return s;
}

// What one run gave: the milliseconds from the fork to the line awaited and, with a strip watched, to the moment
// the screen first showed something else than the empty strip there (the window's first frame); -1 for what did not
// come.
struct Timed {
    double lineMs = -1;
    double shownMs = -1;
};

// Starts argv with the homes under `home`, waits for a line holding `marker` (at most 60 s); with a strip, watches it
// on the screen from before the fork (once it shows the empty strip: the window of the run before is gone) until the
// window's first frame came there (at most 5 s after the line); with `atLine`, calls it with the process once the line
// came. Then kills the process, the program once its start is over (its line "Main window shown", at most 10 s
// more): a window killed while the window manager takes it up is left on the screen by openbox as an empty frame of
// a window it still counts as its own, over the windows of the runs that follow and in the way of their placing
// (the bare window then comes up in a corner). `line` gets the line.
Timed timeToLine(const std::vector<std::string>& args, const std::string& home, const char* marker,
                 std::string* line, const Strip& strip = Strip{},
                 const std::function<void(pid_t)>& atLine = nullptr)
{
    Timed timed;
    int fds[2];
    if (pipe(fds) != 0)
        return timed;
    std::optional<bench::ScreenWatch> watch;
    if (strip.Known()) {
        watch.emplace(strip.x, strip.y, strip.w, strip.h);
        for (int i = 0; i < 300 && watch->Current() != strip.empty; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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
            timed.lineMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (line)
                *line = seen.substr(at, seen.find('\n', at) - at);
            break;
        }
    }
    if (timed.lineMs >= 0 && watch && watch->Watching()) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::chrono::steady_clock::time_point first;
        while ((first = watch->FirstOtherThan(strip.empty, t0)) == std::chrono::steady_clock::time_point{} &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        watch->Stop();
        if (first > t0)
            timed.shownMs = std::chrono::duration<double, std::milli>(first - t0).count();
    }
    if (timed.lineMs >= 0 && atLine)
        atLine(child);
    if (timed.lineMs >= 0 && args.front() == g_program && std::strcmp(marker, kUsable) != 0)
        for (pollfd p{fds[0], POLLIN, 0}; seen.find(kUsable) == std::string::npos && poll(&p, 1, 10000) > 0;) {
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            seen.append(buffer, size_t(n));
        }
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return timed;
}

// A home as the first run of the program left it, copied for each run.
std::string freshHome(int run)
{
    const std::string home = g_folder + "/run" + std::to_string(run);
    fs::remove_all(home);
    fs::copy(g_folder + "/template", home, fs::copy_options::recursive);
    return home;
}

std::vector<std::string> bareWindow() { return {g_bare, "--size", g_size, "--menus", g_menus}; }

// Pairs of the program up to `marker` against the bare window up to its first frame; with `onScreen`, both timed to
// their first frame on the screen (ratio), the lines beside (line_ratio).
void againstBareWindow(benchmark::State& state, const char* marker, bool onScreen)
{
    Strip strips[2];  // where each side's menu bar comes on this display, from a run of each before the timed ones
    if (onScreen) {
        const std::string home = freshHome(-1);
        timeToLine({g_program}, home, kFirstFrame, nullptr, Strip{},
                   [&](pid_t p) { strips[0] = menuStripOf(p, "^[Vv]ornik"); });
        timeToLine(bareWindow(), home, kFirstFrame, nullptr, Strip{}, [&](pid_t p) { strips[1] = menuStripOf(p, ""); });
        fs::remove_all(home);
        // What each strip shows with neither window on the screen.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (Strip& s : strips)
            if (s.Known()) {
                bench::ScreenWatch empty(s.x, s.y, s.w, s.h);
                s.empty = empty.Current();
            }
        if (!strips[0].Known() || !strips[1].Known()) {
            state.SkipWithError("a window's place on the screen was not found");
            return;
        }
    }
    bench::Pairs pairs, lines;
    int run = 0;
    double ownFigure = 0;
    for (auto _ : state) {
        Timed t[2];
        const bool oursFirst = pairs.OursFirstNext();
        for (int k = 0; k < 2; ++k) {
            const bool ours = (k == 0) == oursFirst;
            const std::string home = freshHome(run++);
            std::string line;
            t[ours ? 0 : 1] = ours ? timeToLine({g_program}, home, marker, &line, strips[0])
                                   : timeToLine(bareWindow(), home, kFirstFrame, nullptr, strips[1]);
            if (ours)
                std::sscanf(line.c_str(), "First frame painted after %lf", &ownFigure);
            fs::remove_all(home);
        }
        if (t[0].lineMs < 0 || t[1].lineMs < 0 || (onScreen && (t[0].shownMs < 0 || t[1].shownMs < 0))) {
            state.SkipWithError(t[0].lineMs < 0 || t[1].lineMs < 0 ? "a line awaited did not come"
                                                                   : "a menu bar did not come on the screen");
            break;
        }
        lines.Add(t[0].lineMs, t[1].lineMs);
        if (onScreen)
            pairs.Add(t[0].shownMs, t[1].shownMs);
    }
    if (onScreen) {
        pairs.Report(state, "vornik", "bare_window");
        lines.Report(state, "vornik_line", "bare_window_line", "line_ratio");
    } else {
        lines.Report(state, "vornik", "bare_window");
    }
    if (marker == kFirstFrame)
        state.counters["vornik_own_s"] = ownFigure;  // the program's own figure of its last run, from its own start
}

// The first frame on the bare display, by the lines (without a window manager, a window's place is its own choice).
void BM_StartUpAgainstBareWindow(benchmark::State& state) { againstBareWindow(state, kFirstFrame, false); }
BENCHMARK(BM_StartUpAgainstBareWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

void underWindowManager(benchmark::State& state, const char* marker, bool onScreen)
{
    bench::WindowManager wm;
    if (!wm.Ready()) {
        state.SkipWithError("openbox did not start");
        return;
    }
    againstBareWindow(state, marker, onScreen);
}

// The first frame under openbox, on the screen (goal: ratio at most 1.1).
void BM_StartUpUnderWindowManager(benchmark::State& state) { underWindowManager(state, kFirstFrame, true); }
BENCHMARK(BM_StartUpUnderWindowManager)->Unit(benchmark::kMillisecond)->Iterations(10);

// The usable screen under openbox, against the bare window's first frame (goal: ratio at most 8).
void BM_UsableScreenUnderWindowManager(benchmark::State& state) { underWindowManager(state, kUsable, false); }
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
    g_menus = besideMe("resources/interface/VRKNibRes.ui");
    static const ScratchFolder scratch("vornik-startup-bench");  // removed at the end
    g_folder = scratch.path();
    if (g_folder.empty())
        return 1;
    // The programs' sound server client keeps its runtime folder there (else one in /tmp for every run).
    setenv("XDG_RUNTIME_DIR", g_folder.c_str(), 1);
    // The first run makes the home (and gives the window's size); the bare window's first run warms its libraries.
    fs::create_directories(g_folder + "/template");
    std::string line;
    if (timeToLine({g_program}, g_folder + "/template", kFirstFrame, &line).lineMs < 0) {
        std::fprintf(stderr, "the program showed no first frame\n");
        return 1;
    }
    // The socket a running program listens on for later launches goes with the process (a home is not copied with it).
    for (const auto& entry : fs::recursive_directory_iterator(g_folder + "/template"))
        if (entry.is_socket())
            fs::remove(entry.path());
    int w = 0, h = 0;
    const size_t open = line.find('(');
    if (open == std::string::npos || std::sscanf(line.c_str() + open, "(%d x %d)", &w, &h) != 2) {
        return 1;
    }
    g_size = std::to_string(w) + "x" + std::to_string(h);
    timeToLine(bareWindow(), g_folder + "/template", kFirstFrame, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
