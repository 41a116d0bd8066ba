// File > Open of an OBJ file of 10^5 material names (a face after each) in the running program, to the model's
// picture on the screen: the reading, the recolouring dialog on the file's materials (filled, and answered at once
// as the user's click would), the notebook's report and the view's computation and paint. seen_ms runs from the
// call until the X server shows the model's picture in the drawing window (watched on a thread of the bench's own),
// the loop running meanwhile as it does for the user; open_ms until File > Open returns; report_ms until the
// notebook's report is laid out to its end. The axis question of the import is answered "keep", as the file's axes
// are the model's. effects:1 is the program as it starts, its window effects on: the dialog fades in (0.2 s) and is
// answered as soon as it is shown, as a user's click may be; effects:0 with the window effects turned off in the
// preferences. picture, the low bits of a digest of the drawing window as the screen shows it at the end: a change
// of method keeps the picture. Run under xvfb-run: the program's windows are real. Goal: seen_ms under 300.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "obj_materials.h"
#include "shown.h"
#include "drawing/drawwin.h"
#include "documents/filecmds.h"
#include "panels/notebook.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/richtext.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "shell/run.h"
#include "windowing/dialog.h"
#include "windowing/files.h"
#include "tests/scratch.h"

namespace {

std::string g_folder;

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_ObjMaterialsOpenToFirstFrame(benchmark::State& state)
{
    const std::string path = bench::MaterialsFile(g_folder, int(state.range(0)));
    FSRef ref{};
    std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
    SetModalDialogResponder([](HWND w) { UTIL_EndModalDialog(w, 1); });
    const uint8_t effects = bUseGenieEffectOnWindows;
    bUseGenieEffectOnWindows = uint8_t(state.range(1));
    double open = 0, seen = 0, report = 0;
    for (auto _ : state) {
        // Each from a new document, as after start-up.
        File_New();
        plat::RunLoopFor(0.3);  // the new document on the screen
        bench::ShownChangeWatch watch;
        const auto t0 = std::chrono::steady_clock::now();
        if (File_Open(0, &ref) != 1)
            state.SkipWithError("the file did not open");
        open += Ms(t0, std::chrono::steady_clock::now());
        std::chrono::steady_clock::time_point shown;
        if (!watch.Wait(&shown))
            state.SkipWithError("the model's picture did not come on the screen");
        seen += Ms(t0, shown);
        const plat::Control* view = GrabCRef(NoteBook.hwndBar, plat::FourCC("mLTE"), 2);
        for (int turn = 0; turn < 6000 && view && plat::RichTextLayoutPending(view); ++turn)
            plat::RunLoopFor(0.005);
        report += Ms(t0, std::chrono::steady_clock::now());
    }
    SetModalDialogResponder({});
    bUseGenieEffectOnWindows = effects;
    plat::RunLoopFor(0.5);
    const std::vector<uint8_t> shown =
        plat::GrabScreenRectRGBA(plat::GetWindowContentBounds(hwndDraw), nullptr, nullptr);
    uint64_t h = 1469598103934665603ull;
    for (const uint8_t b : shown)
        h = (h ^ b) * 1099511628211ull;
    state.counters["picture"] = double(h & 0xffffffffu);
    const double n = double(state.iterations());
    state.counters["seen_ms"] = seen / n;  // goal: under 300
    state.counters["open_ms"] = open / n;
    state.counters["report_ms"] = report / n;
}
BENCHMARK(BM_ObjMaterialsOpenToFirstFrame)
    ->ArgNames({"materials", "effects"})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv)
{
    // The run's own folder, removed at the end (by exit() too).
    static const ScratchFolder scratch("vornik-objopenbench");
    g_folder = scratch.path();
    if (g_folder.empty())
        return 1;
    // Preferences of the run's own: the user's (or another run's) settings change what the picture draws.
    setenv("XDG_CONFIG_HOME", (g_folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_folder + "/data").c_str(), 1);
    setenv("XDG_STATE_HOME", (g_folder + "/state").c_str(), 1);
    // The sound server's client keeps its runtime folder there too (else one in /tmp for every run).
    setenv("XDG_RUNTIME_DIR", g_folder.c_str(), 1);
    // The axis question answered by its default button, "keep".
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    static char name[] = "vornik";
    static char* programArgv[] = {name, nullptr};
    if (Shell_Startup(1, programArgv) != 0) {
        return 1;
    }
    const double end = plat::MonotonicSeconds() + 3;
    while (plat::MonotonicSeconds() < end)
        plat::RunLoopFor(0.05);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
