// The engine's memory server against the system allocator: zones of the sizes the engine asks for, taken and given
// back in the same order, in the same run. The "ratio" counter is the server's time over malloc's.
#include <benchmark/benchmark.h>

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

static void BM_ServerVersusMalloc(benchmark::State& state) {
  int alive = 0;
  auto* server = new KvMemoryServer(&alive);
  std::vector<size_t> sizes = Sizes();
  std::vector<KvMemoryServerZone*> zones(sizes.size(), nullptr);
  std::vector<void*> blocks(sizes.size(), nullptr);
  double serverTime = 0, mallocTime = 0;
  for (auto _ : state) {
    serverTime += ServerRound(*server, sizes, zones);
    mallocTime += MallocRound(sizes, blocks);
    benchmark::ClobberMemory();
  }
  state.counters["server_ns_per_pair"] =
      benchmark::Counter(serverTime * 1e9 / (double(state.iterations()) * double(sizes.size())));
  state.counters["malloc_ns_per_pair"] =
      benchmark::Counter(mallocTime * 1e9 / (double(state.iterations()) * double(sizes.size())));
  state.counters["ratio"] = benchmark::Counter(mallocTime > 0 ? serverTime / mallocTime : 0);
  delete server;
}
BENCHMARK(BM_ServerVersusMalloc);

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
