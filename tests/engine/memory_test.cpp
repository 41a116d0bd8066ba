#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "base/kvlist.h"
#include "base/kvmemory.h"
#include "engine_test_util.h"

// A server of its own for each test, so that the counters start at zero.
struct LocalServer {
  int alive = 0;
  std::unique_ptr<KvMemoryServer> server{new KvMemoryServer(&alive)};
};

TEST(EngineMemory, SizeClassesAndSystemBlocks) {
  LocalServer s;
  EXPECT_EQ(s.alive, 1);
  struct Case {
    size_t request;
    unsigned cls;
  } cases[] = {{0, 4}, {8, 4}, {9, 5}, {24, 5}, {25, 6}, {1048568, 20}};
  for (const Case& c : cases) {
    KvMemoryServerZone* z = nullptr;
    s.server->Reserve(z, c.request);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->size, c.cls) << c.request;
    EXPECT_EQ(z->fill, 0u);
    EXPECT_GE(KvMemoryServer::DataSize(z), c.request);
    s.server->Close(z);
    EXPECT_EQ(z, nullptr);
  }
  uint64_t allocated = s.server->GetAllocatedSize(), reserved = s.server->GetReservedSize();
  KvMemoryServerZone* big = nullptr;
  s.server->Reserve(big, 1048569);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->page, KV_SYSTEM_PAGE);
  EXPECT_EQ(big->size, KV_SYSTEM_CLASS);
  EXPECT_EQ(static_cast<KvMemorySystemZone*>(big)->total, 1048581u);
  EXPECT_EQ(s.server->GetAllocatedSize(), allocated + 1048581);
  EXPECT_EQ(s.server->GetReservedSize(), reserved + 1048581);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(KvMemoryServer::Data(big)) % 16, 0u);
  KvMemoryServer::Data(big)[1048568] = 1;  // the whole data area is usable
  s.server->Close(big);
  EXPECT_EQ(s.server->GetAllocatedSize(), allocated);
  EXPECT_EQ(s.server->GetReservedSize(), reserved);
}

TEST(EngineMemory, ReuseAndFreeListsKeepTheCounters) {
  LocalServer s;
  KvMemoryServerZone* z = nullptr;
  s.server->Reserve(z, 100);
  EXPECT_EQ(s.server->GetReservedSize(), 4194304u);  // the first page
  EXPECT_EQ(s.server->GetAllocatedSize(), 128u);
  z->fill = 40;
  KvMemoryServerZone* same = z;
  s.server->Reserve(z, 120);  // same class: kept, only emptied
  EXPECT_EQ(z, same);
  EXPECT_EQ(z->fill, 0u);
  EXPECT_EQ(s.server->GetAllocatedSize(), 128u);
  uint64_t freeBefore = s.server->GetFreeSize();
  s.server->Close(z);
  EXPECT_EQ(s.server->GetFreeSize(), freeBefore + 128);
  EXPECT_EQ(s.server->GetPageLive(0), 0u);
  KvMemoryServerZone* again = nullptr;
  s.server->Reserve(again, 100);
  EXPECT_EQ(again, same);  // from the free list, same page
  EXPECT_EQ(again->page, 0u);
  EXPECT_EQ(s.server->GetAllocatedSize(), 128u);
  EXPECT_EQ(s.server->GetFreeSize(), freeBefore);
  // Several zones of one class come back last closed, first served.
  KvMemoryServerZone *a = nullptr, *b = nullptr, *c = nullptr;
  s.server->Reserve(a, 100);
  s.server->Reserve(b, 100);
  KvMemoryServerZone* lastClosed = b;
  s.server->Close(a);
  s.server->Close(b);
  s.server->Reserve(c, 100);
  EXPECT_EQ(c, lastClosed);
  KvMemoryServerZone* d = nullptr;
  s.server->Reserve(d, 100);
  EXPECT_NE(d, nullptr);
  // A zone of another class is closed before the new one is taken.
  s.server->Reserve(d, 5000);
  EXPECT_EQ(d->size, 13u);
  EXPECT_EQ(s.server->GetFreeSize(), 128u);
}

TEST(EngineMemory, NewPageWhenTheNewestHasNoRoomAndLimitReported) {
  LocalServer s;
  ErrorRecorder rec;
  KvMemoryServerZone* small = nullptr;
  s.server->Reserve(small, 100);  // page 0 is no longer empty
  std::vector<KvMemoryServerZone*> zones;
  for (int i = 0; i < 4; ++i) {
    KvMemoryServerZone* z = nullptr;
    s.server->Reserve(z, 1048568);
    zones.push_back(z);
  }
  // Three 1 MB zones fit behind the small one; the fourth opens page 1 although page 0 has room left.
  EXPECT_EQ(zones[2]->page, 0u);
  EXPECT_EQ(zones[3]->page, 1u);
  EXPECT_EQ(s.server->GetPageCount(), 2u);
  // Fill every page: 1024 pages of four 1 MB zones.
  while (s.server->GetPageCount() < KV_PAGE_MAX || zones.back()->page != KV_PAGE_MAX - 1 ||
         (zones.size() - 3) % 4 != 0) {
    KvMemoryServerZone* z = nullptr;
    s.server->Reserve(z, 1048568);
    ASSERT_NE(z, nullptr);
    zones.push_back(z);
  }
  EXPECT_TRUE(rec.records().empty());
  KvMemoryServerZone* none = nullptr;
  s.server->Reserve(none, 1048568);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(rec.Count("Dalm error (A0001)"), 1);
  EXPECT_EQ(rec.Count("Dalm error (A0002)"), 1);
  EXPECT_EQ(s.server->GetReservedSize(), uint64_t(KV_PAGE_MAX) * KV_PAGE_SIZE);
}

TEST(EngineMemory, TeardownReleasesPagesAndClearsTheAliveFlag) {
  LocalServer s;
  KvMemoryServerZone* z = nullptr;
  s.server->Reserve(z, 1000);
  s.server.reset();
  EXPECT_EQ(s.alive, 0);
}

TEST(EngineMemory, RegularClientHandsOutFixedElementsAndRecycles) {
  ErrorRecorder rec;
  KvMemoryClientRegular tiny(2);
  EXPECT_EQ(rec.Count("Virtual Memory Error : Static Size < 4 bytes"), 1);

  KvMemoryClientRegular client(16);
  ASSERT_EQ(client.Reserve(3), 1);  // 48 bytes: a 64-byte zone with 56 data bytes
  EXPECT_EQ(client._Zone->size, 6u);
  char* base = KvMemoryServer::Data(client._Zone);
  void* e0 = client.Alloc();
  void* e1 = client.Alloc();
  void* e2 = client.Alloc();
  EXPECT_EQ(e0, base);
  EXPECT_EQ(e1, base + 16);
  EXPECT_EQ(e2, base + 32);
  EXPECT_EQ(client.Alloc(), nullptr);
  EXPECT_EQ(client._Zone->fill, 48u);
  client.Release(e1);
  client.Release(e0);
  EXPECT_EQ(client.Alloc(), e0);
  EXPECT_EQ(client.Alloc(), e1);
  EXPECT_EQ(client.Alloc(), nullptr);
}

TEST(EngineMemory, ExportedCountersFollowTheLibraryServer) {
  uint32_t allocated = GetAllocatedMemorySize(), reserved = GetReservedMemorySize();
  KvMemoryServerZone* z = nullptr;
  KvMemoryClient::_MServer.Reserve(z, 2000000);
  EXPECT_EQ(GetAllocatedMemorySize(), allocated + 2000012);
  EXPECT_EQ(GetReservedMemorySize(), reserved + 2000012);
  KvMemoryClient::_MServer.Close(z);
  EXPECT_EQ(GetAllocatedMemorySize(), allocated);
  // Reserving and closing the same small zone again and again costs nothing more after the first time.
  KvMemoryClient::_MServer.Reserve(z, 300);
  uint32_t after = GetAllocatedMemorySize();
  for (int i = 0; i < 10; ++i) {
    KvMemoryClient::_MServer.Close(z);
    KvMemoryClient::_MServer.Reserve(z, 300);
  }
  EXPECT_EQ(GetAllocatedMemorySize(), after);
  KvMemoryClient::_MServer.Close(z);
}

// ---- containers

static std::vector<int> Forward(const KvDoubleListLinks<int>& l) {
  std::vector<int> v;
  for (auto* n = l.Head(); n; n = n->next) v.push_back(n->element);
  return v;
}

static std::vector<int> Backward(const KvDoubleListLinks<int>& l) {
  std::vector<int> v;
  for (auto* n = l.Tail(); n; n = n->prev) v.insert(v.begin(), n->element);
  return v;
}

#define EXPECT_LIST(l, ...)                              \
  do {                                                   \
    std::vector<int> want = {__VA_ARGS__};               \
    EXPECT_EQ(Forward(l), want);                         \
    EXPECT_EQ(Backward(l), want);                        \
    EXPECT_EQ((l).Count(), want.size());                 \
  } while (0)

TEST(EngineContainers, InsertionsKeepHeadTailAndCount) {
  KvDoubleList<int> list;
  ASSERT_EQ(list.Reserve(16), 1);
  auto* only = list.InsertAfter(nullptr, 1);
  EXPECT_EQ(list.Head(), only);
  EXPECT_EQ(list.Tail(), only);
  EXPECT_EQ(only->next, nullptr);
  EXPECT_EQ(only->prev, nullptr);
  list.InsertAfter(list.Tail(), 3);
  EXPECT_LIST(list, 1, 3);
  list.InsertAfter(list.Head(), 2);
  EXPECT_LIST(list, 1, 2, 3);
  list.PushFront(0);
  list.PushBack(4);
  EXPECT_LIST(list, 0, 1, 2, 3, 4);
}

TEST(EngineContainers, DisplaceAfterMovesNodesInPlace) {
  KvDoubleList<int> list;
  ASSERT_EQ(list.Reserve(16), 1);
  KvDoubleList<int>::Iterator n[4];
  for (int i = 0; i < 4; ++i) n[i] = list.PushBack(i);
  list.DisplaceAfter(n[0], n[1]);  // already there
  EXPECT_LIST(list, 0, 1, 2, 3);
  list.DisplaceAfter(n[3], n[3]);  // the tail after itself
  EXPECT_LIST(list, 0, 1, 2, 3);
  list.DisplaceAfter(n[3], n[0]);  // the head after the tail
  EXPECT_LIST(list, 1, 2, 3, 0);
  EXPECT_EQ(list.Head(), n[1]);
  EXPECT_EQ(list.Tail(), n[0]);
  list.DisplaceAfter(n[1], n[0]);  // the tail into the middle
  EXPECT_LIST(list, 1, 0, 2, 3);
  list.DisplaceAfter(n[2], n[1]);  // the head into the middle
  EXPECT_LIST(list, 0, 2, 1, 3);
}

TEST(EngineContainers, RemovedNodesAreReusedAndFullListsRefuse) {
  KvDoubleList<int> list;
  ASSERT_EQ(list.Reserve(2), 1);
  auto* a = list.PushBack(1);
  list.Remove(a);
  EXPECT_EQ(a, nullptr);
  EXPECT_LIST(list);
  EXPECT_EQ(list.Head(), nullptr);
  auto* b = list.PushBack(2);
  auto* c = list.PushBack(3);
  EXPECT_NE(b, nullptr);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(list.PushBack(4), nullptr);  // capacity reached
  list.Remove(b);
  EXPECT_NE(list.PushBack(5), nullptr);
  EXPECT_LIST(list, 3, 5);
  list.Destroy();
  EXPECT_LIST(list);
  EXPECT_EQ(list.IsReserved(), 0);
}

TEST(EngineContainers, SequencesShareOneNodeStore) {
  KvDoubleListSequence<int> seq;
  ASSERT_EQ(seq.Reserve(8, 4), 1);
  EXPECT_EQ(seq.Count(), 8u);
  seq[3].PushBack(30);
  seq[3].PushFront(29);
  seq[5].PushBack(50);
  seq[0].PushBack(1);
  while (seq[7].PushBack(70)) {
  }  // the zone is rounded up to its size class: at least the four nodes asked for
  // Every node of the shared store is now in a list: the four placed first and what the last list took.
  const size_t capacity = KvMemoryServer::DataSize(seq._Alloc._Zone) / seq._Alloc._Size;
  EXPECT_GE(capacity, 4u);
  EXPECT_EQ(4u + seq[7].Count(), capacity);
  EXPECT_EQ(seq[6].PushBack(60), nullptr);
  EXPECT_LIST(seq[3], 29, 30);
  auto* head = seq[3].Head();
  seq[3].Remove(head);
  EXPECT_NE(seq[6].PushBack(60), nullptr);
  EXPECT_EQ(seq.Reserve(2, 2), 1);  // in use: unchanged
  EXPECT_EQ(seq.Count(), 8u);
  seq.Destroy();
  EXPECT_EQ(seq.Count(), 0u);
  EXPECT_EQ(seq.Reserve(2, 2), 1);
  EXPECT_EQ(seq.Count(), 2u);
}

TEST(EngineContainers, StacksFillFromTheFront) {
  KvStack<uint32_t> stack;
  ASSERT_EQ(stack.Reserve(100), 1);
  EXPECT_GE(stack.Capacity(), 100u);
  stack.PushBack(7);
  stack.PushNBack(3);
  stack[3] = 9;
  EXPECT_EQ(stack.Count(), 4u);
  EXPECT_EQ(stack[0], 7u);
  EXPECT_EQ(stack[3], 9u);
  EXPECT_EQ(stack._Zone->fill, 16u);
  stack.Release();
  EXPECT_EQ(stack.Count(), 0u);
  EXPECT_EQ(stack.Data(), nullptr);
}

// After the library's server is gone, containers only clear their own fields. The server cannot come back within
// a process, so this runs in a child.
TEST(EngineContainersDeathTest, ReleasingAfterTheServerIsGoneClosesNothing) {
  EXPECT_EXIT(
      {
        KvDoubleList<int> list;
        list.Reserve(4);
        auto* n = list.PushBack(1);
        KvStack<int> stack;
        stack.Reserve(4);
        KvMemoryClient::_MServer.~KvMemoryServer();
        int ok = _IsMServer == 0;
        list.Remove(n);
        ok &= n == nullptr && list.Count() == 1;
        list.Destroy();
        stack.Release();
        ok &= list.Count() == 0 && list.Head() == nullptr && stack.Data() == nullptr;
        _exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Zones are address space until they are written: reserving large stores costs no resident memory.
static long ResidentKB() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(EngineMemory, ReservedZonesAreNotResidentUntilWritten) {
  long before = ResidentKB();
  {
    KvStack<char> big;
    ASSERT_EQ(big.Reserve(size_t(200) << 20), 1);
    KvDoubleList<int> list;
    ASSERT_EQ(list.Reserve(1 << 20), 1);
    KvMemoryServerZone* pageZones[8] = {};
    for (auto& z : pageZones) KvMemoryClient::_MServer.Reserve(z, 1000000);
    EXPECT_LT(ResidentKB() - before, 4096);
    big[size_t(100) << 20] = 1;  // a write commits its page only
    EXPECT_LT(ResidentKB() - before, 4096);
    for (auto& z : pageZones) KvMemoryClient::_MServer.Close(z);
  }
}
