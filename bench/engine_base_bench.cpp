// The engine's memory server against the system allocator: zones of the sizes the engine asks for, taken and given
// back in the same order, in the same run. The "ratio" counter is the server's time over malloc's. glibc gives the
// freed top of its heap back to the system and faults it in again at the next round, which is most of malloc's
// figure: the comparison is made with that trimming on (glibc's default) and off, each for a whole benchmark so
// that one setting never pays for the other's heap.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "base/kvmemory.h"

static std::vector<size_t> Sizes() {
  std::vector<size_t> sizes;
  uint32_t x = 12345;
  for (int i = 0; i < 1024; ++i) {
    x = x * 1103515245u + 12345u;
    sizes.push_back(16u << ((x >> 16) % 12));  // 16 bytes to 32 KB
  }
  return sizes;
}

static double ServerRound(KvMemoryServer& server, const std::vector<size_t>& sizes,
                          std::vector<KvMemoryServerZone*>& zones) {
  auto t0 = std::chrono::steady_clock::now();
  for (size_t i = 0; i < sizes.size(); ++i) {
    server.Reserve(zones[i], sizes[i]);
    *KvMemoryServer::Data(zones[i]) = 1;
  }
  for (size_t i = 0; i < sizes.size(); ++i) server.Close(zones[i]);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

static double MallocRound(const std::vector<size_t>& sizes, std::vector<void*>& blocks) {
  auto t0 = std::chrono::steady_clock::now();
  for (size_t i = 0; i < sizes.size(); ++i) {
    blocks[i] = std::malloc(sizes[i]);
    *static_cast<char*>(blocks[i]) = 1;
  }
  for (size_t i = 0; i < sizes.size(); ++i) std::free(blocks[i]);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// glibc's default: the top of the heap is trimmed once 128 KB of it are free.
const int kDefaultTrim = 128 * 1024;

static void Trimming(bool on) { mallopt(M_TRIM_THRESHOLD, on ? kDefaultTrim : 1 << 30); }

static void ServerVersusMalloc(benchmark::State& state, bool trimming) {
  int alive = 0;
  auto* server = new KvMemoryServer(&alive);
  std::vector<size_t> sizes = Sizes();
  std::vector<KvMemoryServerZone*> zones(sizes.size(), nullptr);
  std::vector<void*> blocks(sizes.size(), nullptr);
  Trimming(trimming);
  double serverTime = 0, mallocTime = 0;
  for (auto _ : state) {
    serverTime += ServerRound(*server, sizes, zones);
    mallocTime += MallocRound(sizes, blocks);
    benchmark::ClobberMemory();
  }
  Trimming(true);
  double pairs = double(state.iterations()) * double(sizes.size());
  state.counters["server_ns_per_pair"] = benchmark::Counter(serverTime * 1e9 / pairs);
  state.counters["malloc_ns_per_pair"] = benchmark::Counter(mallocTime * 1e9 / pairs);
  state.counters["ratio"] = benchmark::Counter(mallocTime > 0 ? serverTime / mallocTime : 0);
  delete server;
}

static void BM_ServerVersusMalloc(benchmark::State& state) { ServerVersusMalloc(state, true); }
static void BM_ServerVersusMallocWithoutTrimming(benchmark::State& state) { ServerVersusMalloc(state, false); }
BENCHMARK(BM_ServerVersusMalloc);
BENCHMARK(BM_ServerVersusMallocWithoutTrimming);

static void BM_ServerReserveClose(benchmark::State& state) {
  int alive = 0;
  auto* server = new KvMemoryServer(&alive);
  std::vector<size_t> sizes = Sizes();
  std::vector<KvMemoryServerZone*> zones(sizes.size(), nullptr);
  for (auto _ : state) ServerRound(*server, sizes, zones);
  state.SetItemsProcessed(state.iterations() * int64_t(sizes.size()));
  delete server;
}
BENCHMARK(BM_ServerReserveClose);

static void BM_MallocFree(benchmark::State& state) {
  std::vector<size_t> sizes = Sizes();
  std::vector<void*> blocks(sizes.size(), nullptr);
  for (auto _ : state) MallocRound(sizes, blocks);
  state.SetItemsProcessed(state.iterations() * int64_t(sizes.size()));
}
BENCHMARK(BM_MallocFree);

// Fixed-size elements from one zone, released to the recycle chain and taken again.
static void BM_RegularClientAllocRelease(benchmark::State& state) {
  KvMemoryClientRegular client(24);
  client.Reserve(32768);
  std::vector<void*> elements(4096);
  for (auto _ : state) {
    for (void*& e : elements) e = client.Alloc();
    for (void* e : elements) client.Release(e);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(elements.size()));
}
BENCHMARK(BM_RegularClientAllocRelease);

BENCHMARK_MAIN();
