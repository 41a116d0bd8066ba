// Start-up to the first painted frame: the program started with no document, against a bare Qt main window of the
// same size (bench/reference/bare_qt_window.cpp), both as processes of their own on the same display. Each run is
// timed from the fork to the line its first painted frame writes on the standard error ("First frame painted"),
// then the process is killed. Every run of the program starts from a copy of the same home (its configuration,
// data and state folders as a first run left them: the support files are in place, as at every start but the
// first); the copy is made outside the timer. The two run in pairs, the order alternating, and "ratio" is the median
// of the pairs' own ratios. Run under xvfb-run: the windows are real. Goal: ratio at most 1.5.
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

// Starts argv with the homes under `home`, waits for its first-frame line (at most 60 s), kills it. The
// milliseconds from the fork to the line, -1 when none came; `line` gets the line.
double timeToFirstFrame(const std::vector<std::string>& args, const std::string& home, std::string* line)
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
        const size_t at = seen.find("First frame painted");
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

void BM_StartUpAgainstBareWindow(benchmark::State& state)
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
            ms[ours ? 0 : 1] = ours ? timeToFirstFrame({g_program}, home, &line)
                                    : timeToFirstFrame({g_bare, "--size", g_size}, home, nullptr);
            if (ours)
                std::sscanf(line.c_str(), "First frame painted after %lf", &ownFigure);
            fs::remove_all(home);
        }
        if (ms[0] < 0 || ms[1] < 0) {
            state.SkipWithError("a first frame did not come");
            break;
        }
        pairs.Add(ms[0], ms[1]);
    }
    pairs.Report(state, "vornik", "bare_window");  // goal: ratio at most 1.5
    state.counters["vornik_own_s"] = ownFigure;    // the program's own figure of its last run, from exec
}
BENCHMARK(BM_StartUpAgainstBareWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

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
    if (timeToFirstFrame({g_program}, g_folder + "/template", &line) < 0) {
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
    timeToFirstFrame({g_bare, "--size", g_size}, g_folder + "/template", nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(g_folder);
    return 0;
}
