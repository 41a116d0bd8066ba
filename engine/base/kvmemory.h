// The engine's memory server. Zones of a power-of-two size are carved from pages of 4 MB; requests above one
// megabyte get blocks of their own. Address space is taken from the system without being touched, so memory
// becomes resident only where a holder writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/kvapi.h"

// Header of every zone; the holder's data follows it (8 bytes for page zones, 12 for system blocks).
struct KvMemoryServerZone {
  uint16_t page;  // page the zone was carved from, KV_SYSTEM_PAGE for a block of its own
  uint16_t size;  // size class k (zone of 2^k bytes), KV_SYSTEM_CLASS for a block of its own
  uint32_t fill;  // bytes of the data area handed out by the holder; previous free zone while on a free list
};

struct KvMemorySystemZone : KvMemoryServerZone {
  uint32_t total;  // request + 12
};

enum {
  KV_PAGE_SIZE = 4194304,
  KV_PAGE_MAX = 1024,
  KV_SYSTEM_PAGE = 2048,
  KV_SYSTEM_CLASS = 21,
  KV_CLASS_COUNT = 21,
  KV_LARGEST_ZONE = 1048576,
  KV_PAGE_HEADER = 8,
  KV_SYSTEM_HEADER = 12,
};

struct KvVirtualPage {
  char* block = nullptr;
  size_t capacity = 0;
  size_t top = 0;

  int Construct(size_t size);  // 1 when the page has a block of at least that size
  void Release();
};

class KV_API KvMemoryServer {
 public:
  explicit KvMemoryServer(int* aliveFlag);
  ~KvMemoryServer();
  KvMemoryServer(const KvMemoryServer&) = delete;
  KvMemoryServer& operator=(const KvMemoryServer&) = delete;

  void Reserve(KvMemoryServerZone*& zone, size_t bytes);
  void Close(KvMemoryServerZone*& zone);

  // Start and size of a zone's data area.
  static char* Data(KvMemoryServerZone* zone);
  static size_t DataSize(const KvMemoryServerZone* zone);

  uint64_t GetAllocatedSize() const { return _Allocated; }
  uint64_t GetReservedSize() const { return _Reserved; }
  uint64_t GetFreeSize() const { return _Free; }
  unsigned GetPageCount() const { return _PageN; }
  size_t GetPageLive(unsigned page) const { return _Page[page].live; }

  struct PageRecord {
    KvVirtualPage page;
    size_t live = 0;
  };

 private:
  KvMemoryServerZone* Carve(unsigned k);
  KvMemoryServerZone* Decode(uint32_t link) const;
  uint32_t Encode(const KvMemoryServerZone* zone) const;

  int* _IsAlive;
  PageRecord _Page[KV_PAGE_MAX];
  unsigned _PageN;
  KvMemoryServerZone* _FreeHead[KV_CLASS_COUNT];
  uint64_t _Allocated;
  uint64_t _Reserved;
  uint64_t _Free;
};

// The library's one server and its alive flag: holders give memory back only while the flag is set.
class KV_API KvMemoryClient {
 public:
  static KvMemoryServer _MServer;
};
extern KV_API int _IsMServer;

// Fixed-size elements taken from one zone; released elements are recycled.
class KV_API KvMemoryClientRegular {
 public:
  explicit KvMemoryClientRegular(uint32_t elementSize);
  ~KvMemoryClientRegular();
  KvMemoryClientRegular(const KvMemoryClientRegular&) = delete;
  KvMemoryClientRegular& operator=(const KvMemoryClientRegular&) = delete;

  // Reserves room for `count` elements; 1 on success.
  int Reserve(size_t count);
  void* Alloc();
  void Release(void* element);  // to the front of the recycle chain
  // Gives the zone back (while the server lives) and forgets every element.
  void Destroy();
  // Empties the zone without giving it back: every element is forgotten.
  void Clear();

  KvMemoryServerZone* _Zone;
  int _IsZone;
  uint32_t _Recycle;  // offset + 1 in the data area of the first recycled element, 0 when none
  uint32_t _Size;
};

// The exported counters of the library's server, in bytes.
extern "C" {
TAVREL_API uint32_t GetAllocatedMemorySize();
TAVREL_API uint32_t GetReservedMemorySize();
}
