// Printing a layout sheet to PDF at 300 dpi against the plain print of the same model, interleaved: a model of
// 100 352 facets (a grid of quadrangles with their edges) is printed to a PDF by the model's print; the sheet is an
// A4 layout whose one full-page view shows that PDF, printed to another PDF. Each iteration does both, timed
// apart; the counters give each one's time, their ratio (sheet / model, the goal is within 1.5), the files' sizes
// and the growth of the process's peak resident size over the first run of each (the sheet's first).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "drawing/drawwin.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "platform/events.h"
#include "platform/filedialogs.h"
#include "platform/printing.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "viewpoints/layout.h"
#include "viewpoints/layoutdraw.h"
#include "viewpoints/layoutedit.h"
#include "viewpoints/pov.h"
#include "viewpoints/print.h"

namespace {

long PeakKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long FileSize(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : 0;
}

// A grid of n x n quadrangles, each with two of its edges as vectors (the grid's lines).
void MakeGrid(LAYER* l, int n) {
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) Node_AddLone(l, float(i), float(j), 0, 0);
    auto at = [n](int i, int j) { return uint32_t(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            Facet_Add(l, 1, 3, 4, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), nullptr, 0, 0);
            Vector_Add(l, int(at(i, j)), int(at(i + 1, j)), 0, nullptr, 0, 0);
            Vector_Add(l, int(at(i, j)), int(at(i, j + 1)), 0, nullptr, 0, 0);
        }
    Model_CalculLayerExtrema(l);
}

void BM_SheetAgainstModelPrint300dpi(benchmark::State& state) {
    if (LAY_InitTable() != 1) return state.SkipWithError("no layers");
    iLayerAction = LAYERACTION_ALL;
    Pov_Init(&povPers);
    pCurPov = &povPers;
    iLastShow = 1;
    rectDrawWin = MODELRECT{0, 0, 800, 1000};
    Print_InitPrintEngin();
    LAYER* l = LAY_Create(1, 0, 0);
    LAY_ChangeCur(l, 0);
    MakeGrid(l, 317);
    Pov_Calcul(pCurPov, 47);
    Model_Calcul(0, &rectDrawWin);
    const std::string model = "/tmp/vornik-bench-model.pdf", sheet = "/tmp/vornik-bench-sheet.pdf";
    static std::string target;
    plat::SetFileDialogResponder([](const plat::FileDialogSpec&) {
        plat::FileDialogResult r;
        r.accepted = true, r.path = target;
        return r;
    });
    if (!Print_Print(0, 2, model)) return state.SkipWithError("the model did not print");
    // The sheet: a full-page view of the model's print.
    PAPERSPACE& ps = PaperSpace;
    ps.edit = LAYOUT{};
    std::strcpy(ps.edit.name, "Bench");
    plat::PageFormatForPaper("A4", &ps.edit.sheet.print.format);
    ps.edit.sheet.print.hasFormat = true;
    Layout_SheetFromPageFormat(&ps.edit.sheet);
    ps.current = -1;
    PaperSpace_EnterPaperSpace(&ps, 0);
    Layout_CreateMaxiView(&ps);
    if (ps.edit.iNbView != 1 || !VIEW_SetDocument(&ps.edit, 0, model.c_str()))
        return state.SkipWithError("the view did not take the model's print");
    double sheetSeconds = 0, modelSeconds = 0;
    long sheetGrowth = -1, modelGrowth = -1;
    bool ok = true;
    for (auto _ : state) {
        long before = PeakKiB();
        auto t0 = std::chrono::steady_clock::now();
        target = sheet;
        ok = Layout_PrintPaperSheet(&ps.edit, kLayoutToPdf, nullptr, 1) && ok;
        sheetSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (sheetGrowth < 0) sheetGrowth = PeakKiB() - before;
        // The model's print, from model space as its command runs.
        PaperSpace_ExitPaperSpace(&ps, 1);
        before = PeakKiB();
        t0 = std::chrono::steady_clock::now();
        ok = Print_Print(0, 2, model) && ok;
        modelSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (modelGrowth < 0) modelGrowth = PeakKiB() - before;
        PaperSpace_EnterPaperSpace(&ps, 1);
        Layout_UpdateAView(&ps.edit, 0, 0, 0);  // the view reads the model's print afresh
    }
    if (!ok) return state.SkipWithError("a print failed");
    const double n = double(state.iterations());
    state.counters["sheet_ms"] = sheetSeconds / n * 1000;
    state.counters["model_ms"] = modelSeconds / n * 1000;
    state.counters["sheet_over_model"] = modelSeconds > 0 ? sheetSeconds / modelSeconds : 0;
    state.counters["sheet_peak_growth_MB"] = double(sheetGrowth) / 1024.0;
    state.counters["model_peak_growth_MB"] = double(modelGrowth) / 1024.0;
    state.counters["sheet_file_MB"] = double(FileSize(sheet)) / 1e6;
    state.counters["model_file_MB"] = double(FileSize(model)) / 1e6;
    PaperSpace_ExitPaperSpace(&ps, 0);
    plat::SetFileDialogResponder({});
    std::remove(model.c_str());
    std::remove(sheet.c_str());
}
BENCHMARK(BM_SheetAgainstModelPrint300dpi)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int qargc = 1;
    static char name[] = "layout_print_bench";
    static char* qargv[] = {name, nullptr};
    plat::InitApplication(qargc, qargv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
