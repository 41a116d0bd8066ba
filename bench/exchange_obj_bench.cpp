// OBJ export and import of a layer of 10^6 triangles (a 708 x 708 grid of nodes). The import is paired with the
// assimp library's own import of the same file (no post-processing, as ours makes none): both run once in every
// iteration, the order alternating, and "ratio" is the median of the iterations' own ratios. Export throughput is reported as bytes_per_second of the file.
// The files live in a folder of the run's own, removed at the end. Goal: the import ratio at most 0.4.
// Also the import of 10^3 and 10^5 material names (within 2 s) against assimp on the same file, with the time
// until the notebook's view has laid out the import's report and shows its end.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "exchange/obj.h"
#include "obj_materials.h"
#include "paired.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "panels/notebook.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/richtext.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/files.h"
#include "tests/scratch.h"

namespace {

constexpr int kSide = 708;

std::string Folder()
{
    static std::string folder = [] {
        static int argc = 1;
        static char name[] = "exchange_obj_bench";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        // The import's axis question is answered "keep".
        plat::SetAlertResponder([](const plat::AlertSpec&) { return 2; });
        // The files of the run (a few hundred megabytes) go with the folder when the run ends.
        static const ScratchFolder scratch("vornik-objbench");
        if (scratch.path().empty()) std::abort();
        return scratch.path();
    }();
    return folder;
}

FSSPEC Spec(const char* name)
{
    FSRef parent{};
    std::snprintf(parent.path, sizeof parent.path, "%s", Folder().c_str());
    FSSPEC spec{};
    UTIL_MakeFSSPEC(&parent, name, &spec);
    return spec;
}

void GridModel()
{
    LAY_FreeTable();
    LAY_InitTable();
    Pov_Init(&povPers);
    pCurPov = &povPers;
    iLayerAction = LAYERACTION_ALL;
    LAYER* l = LAY_Create(0, 0, 0);
    Node_AddNb(l, kSide * kSide);
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i)
            Node_AddLone(l, float(i) * 0.25f, float(j) * 0.25f, float((i * 7 + j * 3) % 11) * 0.1f, 1);
    Facet_AddNb(l, 2 * (kSide - 1) * (kSide - 1));
    for (int j = 0; j + 1 < kSide; ++j)
        for (int i = 0; i + 1 < kSide; ++i) {
            uint32_t a = uint32_t(j * kSide + i), b = a + 1, c = a + kSide + 1, d = a + kSide;
            Facet_Add(l, 1, 2 + (i / 64) % 8, 3, a, b, c, 0, nullptr, 1, 0);
            Facet_Add(l, 1, 2 + (i / 64) % 8, 3, a, c, d, 0, nullptr, 1, 0);
        }
}

std::string ExportedFile()
{
    static std::string path = [] {
        GridModel();
        FSSPEC spec = Spec("grid.obj");
        OBJ_Export(&spec, false, false);
        return Folder() + "/grid.obj";
    }();
    return path;
}

// A digest of the model an import made (FNV-1a over the layers' nodes, facets, vectors, objects and selections;
// the objects' data stores, which hold their creation dates, left out): a change of method keeps it.
uint64_t ModelDigest()
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t size) {
        const auto* b = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    auto word = [&](int64_t v) { mix(&v, sizeof v); };
    for (int s = iFirstLayer; s <= iLastLayer; ++s) {
        const LAYER* l = pLayer[s];
        if (!l) continue;
        word(l->iNbNode), word(l->iNbFacet), word(l->iNbVector), word(l->iNbObject), word(l->wFlags);
        word(l->selNode.iNb), word(l->selFacet.iNb);
        for (int n = 0; n < l->iNbNode; ++n)
            mix(&l->pNode[n], sizeof(float) * 3);
        for (int f = 0; f < l->iNbFacet; ++f) {
            const FACET& facet = l->pFacet[f];
            word(facet.wFlags), word(facet.iColor), word(facet.bAttr), word(facet.bState);
            const uint32_t* words = FACET_NodeWords(&facet);
            const int n = words ? FACET_NodeCount(&facet) : 0;
            word(n);
            mix(words, size_t(n) * 4);
        }
        mix(l->pVector, size_t(l->iNbVector) * sizeof(VECTOR));
        for (int o = 0; o < l->iNbObject; ++o) {
            const OBJECT& ob = l->pObject[o];
            mix(ob.szName, sizeof ob.szName);
            word(ob.iUniqueNum), word(ob.wFlags), word(ob.iDrawType), word(ob.iNbNode), word(ob.iNbChild);
            word(ob.pData != nullptr), word(ob.iNbSnap);
            mix(ob.pNodeList, size_t(ob.iNbNode) * 4);
            mix(ob.pChildList, size_t(ob.iNbChild) * 4);
        }
    }
    return h;
}

// A layer table with one empty current layer, for the next import.
void EmptyLayerTable()
{
    LAY_FreeTable();
    LAY_InitTable();
    LAY_ChangeCur(LAY_Create(0, 0, 0), 0);
}

void BM_ObjExport(benchmark::State& state)
{
    GridModel();
    FSSPEC spec = Spec("export.obj");
    for (auto _ : state)
        benchmark::DoNotOptimize(OBJ_Export(&spec, false, false));
    struct stat st {};
    stat((Folder() + "/export.obj").c_str(), &st);
    state.SetBytesProcessed(int64_t(state.iterations()) * st.st_size);
}

// Our import and assimp's of the same file, paired in each iteration (which goes first alternates); the model is
// emptied and the import's bill of materials released outside the timers. The import is the file read into the
// model (its nodes, facets, objects and edges), as assimp's is the file read into its scene (and freed): the
// recolouring dialog that Open shows after it on the file's materials is not timed.
void BM_ObjImportAgainstAssimp(benchmark::State& state)
{
    std::string path = ExportedFile();
    FSRef ref{};
    std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
    bench::Pairs pairs;
    for (auto _ : state) {
        state.PauseTiming();
        EmptyLayerTable();
        state.ResumeTiming();
        const bool ok = pairs.Run(
            [&] {
                OBJIMPORTCOUNTS counts;
                return OBJ_Import(&ref, &counts) == 1;
            },
            [&] {
                Assimp::Importer importer;
                const aiScene* scene = importer.ReadFile(path, 0);
                benchmark::DoNotOptimize(scene);
                importer.FreeScene();
                return scene != nullptr;
            });
        if (pBillOfMaterial) AllocPtr2_(&pBillOfMaterial, 0, 0);
        if (!ok) {
            state.SkipWithError("an import failed");
            break;
        }
    }
    pairs.Report(state, "ours", "assimp");  // goal: ratio at most 0.4
    state.counters["digest"] = double(ModelDigest() & 0xffffffffu);
}

// A file of n faces, each after a material of its own: the import of many material names, its recolouring dialog
// filled and answered at once, against assimp reading the same file. Items are material names.
std::string MaterialsFile(int n) { return bench::MaterialsFile(Folder(), n); }

void BM_ObjImportMaterials(benchmark::State& state)
{
    const std::string path = MaterialsFile(int(state.range(0)));
    FSRef ref{};
    std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
    SetModalDialogResponder([](HWND w) { UTIL_EndModalDialog(w, 1); });
    using clock = std::chrono::steady_clock;
    double imported = 0, shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EmptyLayerTable();
        NoteBook_ClearPane(&NoteBook, 2);  // each import reports into an empty project pane
        NoteBook_On();
        state.ResumeTiming();
        const auto t0 = clock::now();
        benchmark::DoNotOptimize(Txt_ReadTrimble(&ref));
        const auto t1 = clock::now();
        // The report's pane laid out to its end (the program answers events meanwhile).
        const plat::Control* view = GrabCRef(NoteBook.hwndBar, plat::FourCC("mLTE"), 2);
        for (int turn = 0; turn < 6000 && view && plat::RichTextLayoutPending(view); ++turn)
            plat::RunLoopFor(0.005);
        const auto t2 = clock::now();
        imported += std::chrono::duration<double, std::milli>(t1 - t0).count();
        shown += std::chrono::duration<double, std::milli>(t2 - t0).count();
    }
    SetModalDialogResponder({});
    state.counters["digest"] = double(ModelDigest() & 0xffffffffu);
    state.counters["import_ms"] = imported / double(state.iterations());
    state.counters["shown_ms"] = shown / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_AssimpImportMaterials(benchmark::State& state)
{
    const std::string path = MaterialsFile(int(state.range(0)));
    for (auto _ : state) {
        Assimp::Importer importer;
        benchmark::DoNotOptimize(importer.ReadFile(path, 0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_ObjImportMaterials)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_AssimpImportMaterials)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ObjExport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ObjImportAgainstAssimp)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK_MAIN();
