// Saving and opening a document of 50 layers and 2,000,000 facets, plain and compressed, against zlib's own
// compress of the same bytes. Reports MB/s (bytes_per_second) and the peak resident memory (peak_rss_mb).
//
// The layer blocs of the GEOM chunks are made here from stored facet and node records of a triangulated grid,
// as large as the layers' blocs would be; the documents module saves and opens them as the document holds them.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "documents/endian.h"
#include "documents/natif.h"
#include "documents/natifzip.h"
#include "model/layer.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/system.h"
#include "shell/variables.h"

namespace {

constexpr int kLayers = 50;
constexpr int kFacets = 2000000;

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

// One layer's bloc: its nodes (three floats each) and its facets, stored big-endian.
std::vector<uint8_t> LayerBloc(int layer, int facets) {
  const int side = 200;
  const int nodes = (side + 1) * (facets / (2 * side) + 2);
  std::vector<uint8_t> b(4 + size_t(nodes) * 12 + 4 + size_t(facets) * FACET_STOREDSIZE);
  uint8_t* p = b.data();
  Endian_PutBE32(p, uint32_t(nodes));
  p += 4;
  for (int i = 0; i < nodes; ++i, p += 12) {
    const float xyz[3] = {float(i % (side + 1)), float(i / (side + 1)), float(layer)};
    for (int k = 0; k < 3; ++k) {
      uint32_t v;
      memcpy(&v, &xyz[k], 4);
      Endian_PutBE32(p + 4 * k, v);
    }
  }
  Endian_PutBE32(p, uint32_t(facets));
  p += 4;
  for (int f = 0; f < facets; ++f, p += FACET_STOREDSIZE) {
    FACET facet;
    memset(&facet, 0, sizeof facet);
    facet.wFlags = FACET_TRIANGLE;
    facet.iColor = 1 + (f / 1000) % 200;
    const uint32_t cell = uint32_t(f / 2), row = cell / side, col = cell % side;
    const uint32_t a = row * (side + 1) + col;
    facet.iNode[0] = a;
    facet.iNode[1] = (f & 1) ? a + side + 2 : a + 1;
    facet.iNode[2] = (f & 1) ? a + side + 1 : a + side + 2;
    facet.plane[2] = 1.0f;
    facet.plane[3] = float(layer);
    Facet_ConvertEndian(&facet, p, 0);
  }
  return b;
}

struct Document {
  std::vector<HELDCHUNK> held;
  size_t blocBytes = 0;
};

const Document& BigDocument() {
  static Document doc = [] {
    Document d;
    static int argc = 1;
    static char name[] = "documents_save";
    static char* argv[] = {name, nullptr};
    plat::InitApplication(argc, argv);
    plat::SetAlertResponder([](const plat::AlertSpec&) { return 1; });
    LAY_InitTable();
    for (int l = 0; l < kLayers; ++l) {
      LAY_Create(l, 0, 0);
      std::vector<uint8_t> bloc = LayerBloc(l, kFacets / kLayers);
      std::vector<uint8_t> payload(4);
      Endian_PutBE32(payload.data(), uint32_t(bloc.size()));
      payload.insert(payload.end(), bloc.begin(), bloc.end());
      d.blocBytes += payload.size();
      d.held.push_back(HELDCHUNK{natif_tag::GEOM, std::move(payload)});
    }
    return d;
  }();
  return doc;
}

std::string Path(const char* name) { return plat::TempFolder() + "/" + name; }

void Use(const Document& d) { gNatifHeld = d.held; }

void Report(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  state.counters["peak_rss_mb"] = PeakRssMb();
  state.counters["file_mb"] = double(bytes) / 1e6;
}

void BM_SavePlain(benchmark::State& state) {
  const Document& d = BigDocument();
  Use(d);
  const std::string path = Path("bench-plain.vrxx");
  for (auto _ : state) benchmark::DoNotOptimize(Natif_SaveToPath(path));
  std::vector<uint8_t> bytes;
  int16_t err;
  plat::ReadWholeFile(path, bytes, &err);
  Report(state, bytes.size());
}

void BM_OpenPlain(benchmark::State& state) {
  const Document& d = BigDocument();
  Use(d);
  const std::string path = Path("bench-plain.vrxx");
  Natif_SaveToPath(path);
  std::vector<uint8_t> bytes;
  int16_t err;
  plat::ReadWholeFile(path, bytes, &err);
  for (auto _ : state) {
    Natif_ClearHeld();
    benchmark::DoNotOptimize(Natif_LoadFromPath(path));
  }
  Report(state, bytes.size());
}

void BM_SaveCompressed(benchmark::State& state) {
  const Document& d = BigDocument();
  Use(d);
  const std::string path = Path("bench-whole.vrzz");
  for (auto _ : state) benchmark::DoNotOptimize(Natif_FileZipSaveToPath(path, int(state.range(0))));
  MEMSINK plain;
  Natif_WriteDocument(plain);
  Report(state, plain.bytes.size());  // MB/s of the plain document compressed
}

void BM_ZlibCompressSameBytes(benchmark::State& state) {
  const Document& d = BigDocument();
  Use(d);
  MEMSINK plain;
  Natif_WriteDocument(plain);
  std::vector<uint8_t> out(compressBound(uLong(plain.bytes.size())));
  for (auto _ : state) {
    uLongf len = uLongf(out.size());
    benchmark::DoNotOptimize(compress(out.data(), &len, plain.bytes.data(), uLong(plain.bytes.size())));
  }
  Report(state, plain.bytes.size());
}

void BM_OpenCompressed(benchmark::State& state) {
  const Document& d = BigDocument();
  Use(d);
  const std::string path = Path("bench-whole.vrzz");
  Natif_FileZipSaveToPath(path, int(state.range(0)));
  MEMSINK plain;
  Natif_WriteDocument(plain);
  for (auto _ : state) {
    Natif_ClearHeld();
    benchmark::DoNotOptimize(Natif_FileZipLoadFromPath(path));
  }
  Report(state, plain.bytes.size());
}

}  // namespace

BENCHMARK(BM_SavePlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveCompressed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ZlibCompressSameBytes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenCompressed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_MAIN();
