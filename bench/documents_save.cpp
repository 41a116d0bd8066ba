// Saving and opening a document of 50 layers and 2,000,000 facets, plain and compressed, against zlib's own
// compress of the same bytes. Reports MB/s (bytes_per_second) and the peak resident memory (peak_rss_mb); the
// whole-document save against compress is paired with it (order alternating, the median of the pairs' ratios).
//
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "documents/endian.h"
#include "paired.h"
#include "documents/natif.h"
#include "documents/natifzip.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/variables.h"
#include "tests/scratch.h"

namespace {

constexpr int kLayers = 50;
constexpr int kFacets = 2000000;

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

// A layer of a triangulated grid: (side + 1) × rows nodes and `facets` triangles.
void FillLayer(LAYER* layer, int facets) {
  const int side = 200;
  const int rows = facets / (2 * side) + 2;
  Node_AddNb(layer, (side + 1) * rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c <= side; ++c) Node_AddLone(layer, float(c), float(r), float(layer->iNum), 1);
  Facet_AddNb(layer, facets);
  for (int f = 0; f < facets; ++f) {
    const uint32_t cell = uint32_t(f / 2), row = cell / side, col = cell % side;
    const uint32_t a = row * (side + 1) + col;
    const uint32_t b = (f & 1) ? a + side + 2 : a + 1;
    const uint32_t c = (f & 1) ? a + side + 1 : a + side + 2;
    Facet_Add(layer, 1, 1 + (f / 1000) % 200, 3, a, b, c, 0, nullptr, 1, 0);
  }
}

size_t MakeDocument() {
  static size_t facets = [] {
    static int argc = 1;
    static char name[] = "documents_save";
    static char* argv[] = {name, nullptr};
    plat::InitApplication(argc, argv);
    plat::SetAlertResponder([](const plat::AlertSpec&) { return 1; });
    LAY_InitTable();
    size_t total = 0;
    for (int l = 0; l < kLayers; ++l) {
      LAYER* layer = LAY_Create(l, 0, 0);
      FillLayer(layer, kFacets / kLayers);
      total += size_t(layer->iNbFacet);
    }
    LAY_ChangeCur(LAY_GetPtr(0), 0);
    return total;
  }();
  return facets;
}

// The run's own folder in the temporary folder: the documents (well over 100 MB) go with it when the run ends.
std::string Path(const char* name) {
  static const ScratchFolder folder("vornik-savebench");
  if (folder.path().empty()) std::abort();
  return folder.path() + "/" + name;
}


void Report(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["peak_rss_mb"] = PeakRssMb();
  state.counters["file_mb"] = double(bytes) / 1e6;
  state.counters["facets"] = double(MakeDocument());
}

void BM_SavePlain(benchmark::State& state) {
  MakeDocument();
  const std::string path = Path("bench-plain.vrxx");
  for (auto _ : state) benchmark::DoNotOptimize(Natif_SaveToPath(path));
  std::vector<uint8_t> bytes;
  int16_t err;
  plat::ReadWholeFile(path, bytes, &err);
  Report(state, bytes.size());
}

void BM_OpenPlain(benchmark::State& state) {
  MakeDocument();
  const std::string path = Path("bench-plain.vrxx");
  Natif_SaveToPath(path);
  std::vector<uint8_t> bytes;
  int16_t err;
  plat::ReadWholeFile(path, bytes, &err);
  for (auto _ : state) {
    // Opening over the open document finds every layer by its number and adds the blocs again: the layers
    // are emptied first, as a new document would.
    state.PauseTiming();
    Natif_ClearHeld();
    LAY_AllDelete();
    state.ResumeTiming();
    benchmark::DoNotOptimize(Natif_LoadFromPath(path));
  }
  Report(state, bytes.size());
}

void BM_SaveCompressed(benchmark::State& state) {
  MakeDocument();
  const std::string path = Path("bench-whole.vrzz");
  for (auto _ : state) benchmark::DoNotOptimize(Natif_FileZipSaveToPath(path, int(state.range(0))));
  MEMSINK plain;
  Natif_WriteDocument(plain);
  Report(state, plain.bytes.size());  // MB/s of the plain document compressed
}

void BM_ZlibCompressSameBytes(benchmark::State& state) {
  MakeDocument();
  MEMSINK plain;
  Natif_WriteDocument(plain);
  std::vector<uint8_t> out(compressBound(uLong(plain.bytes.size())));
  for (auto _ : state) {
    uLongf len = uLongf(out.size());
    benchmark::DoNotOptimize(compress(out.data(), &len, plain.bytes.data(), uLong(plain.bytes.size())));
  }
  Report(state, plain.bytes.size());
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The whole-document compressed save against zlib's compress of the same plain bytes, paired within each
// iteration (the order alternating), so that both see the same machine. `ratio` is the median of the iterations'
// own ratios of elapsed time, save over compress; `cpu_ratio` the same in processor time of every thread (the save
// deflates on a thread of its own while the document is made: this is the work, the ratio the wait); `plain_ms` is
// the making of the plain document alone, in processor time, outside the pairs.
void BM_WholeDocumentSaveAgainstCompress(benchmark::State& state) {
  MakeDocument();
  const std::string path = Path("bench-whole.vrzz");
  MEMSINK plain;
  Natif_WriteDocument(plain);
  std::vector<uint8_t> out(compressBound(uLong(plain.bytes.size())));
  bench::Pairs wall, cpu;
  double plainCpu = 0;
  for (auto _ : state) {
    double cpuMs[2] = {0, 0};  // the save, compress
    auto inCpu = [&](int which, auto&& work) {
      const double c = CpuSeconds();
      const bool ok = work();
      cpuMs[which] = 1000 * (CpuSeconds() - c);
      return ok;
    };
    const bool ok = wall.Run([&] { return inCpu(0, [&] { return Natif_FileZipSaveToPath(path, 0) == 1; }); },
                             [&] {
                               return inCpu(1, [&] {
                                 uLongf len = uLongf(out.size());
                                 return compress(out.data(), &len, plain.bytes.data(), uLong(plain.bytes.size())) == Z_OK;
                               });
                             });
    if (!ok) {
      state.SkipWithError("a save or a compress failed");
      break;
    }
    cpu.Add(cpuMs[0], cpuMs[1]);
    const double c = CpuSeconds();
    MEMSINK again;
    Natif_WriteDocument(again);
    plainCpu += CpuSeconds() - c;
  }
  wall.Report(state, "save", "compress");
  state.counters["cpu_ratio"] = cpu.Ratio();
  state.counters["plain_ms"] = 1000 * plainCpu / double(std::max<int64_t>(1, int64_t(wall.Count())));
  Report(state, plain.bytes.size());
}

void BM_OpenCompressed(benchmark::State& state) {
  MakeDocument();
  const std::string path = Path("bench-whole.vrzz");
  Natif_FileZipSaveToPath(path, int(state.range(0)));
  MEMSINK plain;
  Natif_WriteDocument(plain);
  for (auto _ : state) {
    state.PauseTiming();
    Natif_ClearHeld();
    LAY_AllDelete();
    state.ResumeTiming();
    benchmark::DoNotOptimize(Natif_FileZipLoadFromPath(path));
  }
  Report(state, plain.bytes.size());
}

}  // namespace

BENCHMARK(BM_SavePlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveCompressed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ZlibCompressSameBytes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WholeDocumentSaveAgainstCompress)->Unit(benchmark::kMillisecond)->Iterations(7)->Repetitions(3);
BENCHMARK(BM_OpenCompressed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
