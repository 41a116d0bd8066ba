/*
 * Hands out memory zones through the holder's own pointer and takes them back. A small request is
 * rounded up to a power of two and served from the free list of its class, then from the last
 * page, then from a new page; a large one gets its own mapping. One static server feeds the
 * fixed-size element client, which cuts its zone into elements and chains released ones inside
 * their own storage. The alive flag keeps clients from touching the server after its destruction.
 */
#include "base/kvmemory.h"

#include <sys/mman.h>

#include <cstring>

#include "base/kverror.h"

// Pages and large blocks are mapped without reserving swap: nothing is resident until it is written.
static void* MapBlock(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

static void UnmapBlock(void* p, size_t bytes) {
  if (p) munmap(p, bytes);
}

// A block of its own keeps its 12-byte header right before a 16-byte aligned data area.
enum { SYSTEM_LEAD = 4, SYSTEM_SLACK = SYSTEM_LEAD + KV_SYSTEM_HEADER };

int KvVirtualPage::Construct(size_t size) {
  // A block that is already large enough is kept and only rewound; its old contents are not
  // cleared.
  if (block && capacity >= size) {
    top = 0;
    return 1;
  }
  Release();
  block = static_cast<char*>(MapBlock(size));
  if (!block) return 0;
  capacity = size;
  top = 0;
  return 1;
}

void KvVirtualPage::Release() {
  UnmapBlock(block, capacity);
  block = nullptr;
  capacity = 0;
  top = 0;
}

KvMemoryServer::KvMemoryServer(int* aliveFlag)
    : _IsAlive(aliveFlag), _PageN(0), _FreeHead(), _Allocated(0), _Reserved(0), _Free(0) {
  if (_IsAlive) *_IsAlive = 1;
}

KvMemoryServer::~KvMemoryServer() {
  for (unsigned i = 0; i < _PageN; ++i) {
    _Page[i].page.Release();
    _Page[i].live = 0;
  }
  _PageN = 0;
  // Clients destroyed after the server test this flag and skip Close, whose pages are unmapped by
  // then.
  if (_IsAlive) *_IsAlive = 0;
  for (PageRecord& r : _Page) r.page.Release();
  for (KvMemoryServerZone*& h : _FreeHead) h = nullptr;
}

char* KvMemoryServer::Data(KvMemoryServerZone* zone) {
  return reinterpret_cast<char*>(zone) + (zone->page == KV_SYSTEM_PAGE ? KV_SYSTEM_HEADER : KV_PAGE_HEADER);
}

size_t KvMemoryServer::DataSize(const KvMemoryServerZone* zone) {
  if (zone->page == KV_SYSTEM_PAGE) return static_cast<const KvMemorySystemZone*>(zone)->total - KV_SYSTEM_HEADER;
  return (size_t(1) << zone->size) - KV_PAGE_HEADER;
}

// Free-list links are 32-bit words inside the zones: page index in the top ten bits, offset in the page below
// (a multiple of 16), and the lowest bit set so that 0 stays the empty link.
uint32_t KvMemoryServer::Encode(const KvMemoryServerZone* zone) const {
  if (!zone) return 0;
  size_t offset = reinterpret_cast<const char*>(zone) - _Page[zone->page].page.block;
  // Page 3 with offset 0x40 gives 0xC00041. Offsets are multiples of 16 because the smallest zone
  // has 16 bytes, which leaves the low bits free.
  return (uint32_t(zone->page) << 22) | uint32_t(offset) | 1u;
}

KvMemoryServerZone* KvMemoryServer::Decode(uint32_t link) const {
  if (!link) return nullptr;
  return reinterpret_cast<KvMemoryServerZone*>(_Page[link >> 22].page.block + (link & 0x3ffff0u));
}

static uint32_t& NextLink(KvMemoryServerZone* zone) {
  // The link takes the first four data bytes, so closing a zone overwrites the start of what its
  // holder stored.
  return *reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(zone) + KV_PAGE_HEADER);
}

KvMemoryServerZone* KvMemoryServer::Carve(unsigned k) {
  size_t bytes = size_t(1) << k;
  // Only the newest page is tried; room left at the end of an older page is not carved later.
  if (_PageN) {
    KvVirtualPage& p = _Page[_PageN - 1].page;
    if (p.block && p.top + bytes <= p.capacity) {
      auto* zone = reinterpret_cast<KvMemoryServerZone*>(p.block + p.top);
      p.top += bytes;
      zone->page = static_cast<uint16_t>(_PageN - 1);
      return zone;
    }
  }
  return nullptr;
}

void KvMemoryServer::Reserve(KvMemoryServerZone*& zone, size_t n) {
  // The largest request served from a page is 1048568 bytes, which fills a one-megabyte zone
  // together with its header.
  if (n + KV_PAGE_HEADER > KV_LARGEST_ZONE) {
    if (zone && zone->page == KV_SYSTEM_PAGE && static_cast<KvMemorySystemZone*>(zone)->total == n + KV_SYSTEM_HEADER) {
      zone->fill = 0;
      return;
    }
    // Nothing is carried over from the old zone. Close also nulls the caller's pointer, so the
    // error returns below leave it null.
    if (zone) Close(zone);
    // The limit keeps total within its 32 bits.
    if (n > 0xffffffffu - SYSTEM_SLACK) {
      KvError("Dalm error (A0002)");
      return;
    }
    char* base = static_cast<char*>(MapBlock(n + SYSTEM_SLACK));
    if (!base) {
      KvError("Dalm error (A0002)");
      return;
    }
    auto* sys = reinterpret_cast<KvMemorySystemZone*>(base + SYSTEM_LEAD);
    sys->page = KV_SYSTEM_PAGE;
    sys->size = KV_SYSTEM_CLASS;
    sys->fill = 0;
    sys->total = static_cast<uint32_t>(n + KV_SYSTEM_HEADER);
    _Allocated += sys->total;
    _Reserved += sys->total;
    zone = sys;
    return;
  }

  // For n = 100 the need is 108, so k becomes 7 and the zone of 128 bytes offers 120 for data. The
  // start at k = 4 keeps every zone at 16 bytes or more.
  size_t need = n + KV_PAGE_HEADER < 12 ? 12 : n + KV_PAGE_HEADER;
  unsigned k = 4;
  while ((size_t(1) << k) < need) ++k;

  if (zone && zone->size == k && zone->page != KV_SYSTEM_PAGE) {
    zone->fill = 0;
    return;
  }
  if (zone) Close(zone);

  size_t bytes = size_t(1) << k;
  if (KvMemoryServerZone* head = _FreeHead[k]) {
    KvMemoryServerZone* next = Decode(NextLink(head));
    // The new head has no predecessor, and its fill held the link to the zone being taken.
    if (next) next->fill = 0;
    _FreeHead[k] = next;
    head->size = static_cast<uint16_t>(k);
    head->fill = 0;
    _Page[head->page].live += bytes;
    // _Allocated stays as it is: it counts zones from the moment they are carved, including those
    // on free lists, and _Free is the part on the lists.
    _Free -= bytes;
    zone = head;
    return;
  }

  KvMemoryServerZone* carved = Carve(k);
  if (!carved) {
    if (_PageN < KV_PAGE_MAX) {
      PageRecord& r = _Page[_PageN];
      if (r.page.Construct(KV_PAGE_SIZE)) {
        r.live = 0;
        ++_PageN;
        _Reserved += KV_PAGE_SIZE;
        carved = Carve(k);
      }
    } else {
      KvError("Dalm error (A0001)");
      carved = Carve(k);
    }
  }
  if (!carved) {
    zone = nullptr;
    KvError("Dalm error (A0002)");
    return;
  }
  carved->size = static_cast<uint16_t>(k);
  carved->fill = 0;
  _Page[carved->page].live += bytes;
  _Allocated += bytes;
  zone = carved;
}

void KvMemoryServer::Close(KvMemoryServerZone*& zone) {
  if (!zone) return;
  if (zone->page == KV_SYSTEM_PAGE) {
    auto* sys = static_cast<KvMemorySystemZone*>(zone);
    uint32_t total = sys->total;
    _Allocated -= total;
    _Reserved -= total;
    // The mapping starts 4 bytes before the header and is 4 bytes longer than total: a request of
    // 2000000 has total 2000012 and a mapping of 2000016.
    UnmapBlock(reinterpret_cast<char*>(sys) - SYSTEM_LEAD, size_t(total) - KV_SYSTEM_HEADER + SYSTEM_SLACK);
  } else {
    size_t bytes = size_t(1) << zone->size;
    KvMemoryServerZone* head = _FreeHead[zone->size];
    zone->fill = 0;
    NextLink(zone) = Encode(head);
    if (head) head->fill = Encode(zone);
    _FreeHead[zone->size] = zone;
    _Page[zone->page].live -= bytes;
    _Free += bytes;
  }
  zone = nullptr;
}

// ---- the library's server

int _IsMServer = 0;
// _IsMServer gets its 0 by constant initialization, before this constructor runs, so the 1 set
// here is not overwritten. A client that reserves earlier gets 0.
KvMemoryServer KvMemoryClient::_MServer(&_IsMServer);

static uint32_t Clamp32(uint64_t v) { return v > 0xffffffffu ? 0xffffffffu : static_cast<uint32_t>(v); }

uint32_t GetAllocatedMemorySize() { return Clamp32(KvMemoryClient::_MServer.GetAllocatedSize()); }

uint32_t GetReservedMemorySize() { return Clamp32(KvMemoryClient::_MServer.GetReservedSize()); }

// ---- fixed-size elements

KvMemoryClientRegular::KvMemoryClientRegular(uint32_t elementSize)
    : _Zone(nullptr), _IsZone(0), _Recycle(0), _Size(elementSize) {
  // A released element must hold the 4-byte recycle link.
  if (elementSize < 4) KvError("Virtual Memory Error : Static Size < 4 bytes");
}

KvMemoryClientRegular::~KvMemoryClientRegular() { Destroy(); }

int KvMemoryClientRegular::Reserve(size_t count) {
  if (!_IsMServer) return 0;
  KvMemoryClient::_MServer.Reserve(_Zone, count * _Size);
  _IsZone = _Zone != nullptr;
  // Even when the server keeps the same zone, its fill is reset, so old recycle offsets must go
  // too.
  _Recycle = 0;
  return _IsZone;
}

void* KvMemoryClientRegular::Alloc() {
  if (_Recycle) {
    char* element = KvMemoryServer::Data(_Zone) + (_Recycle - 1);
    // The element holds the link to the next recycled one; memcpy is used because elements need
    // not be 4-byte aligned.
    std::memcpy(&_Recycle, element, sizeof _Recycle);
    return element;
  }
  if (!_Zone) return nullptr;
  if (_Zone->fill + size_t(_Size) > KvMemoryServer::DataSize(_Zone)) return nullptr;
  char* element = KvMemoryServer::Data(_Zone) + _Zone->fill;
  _Zone->fill += _Size;
  return element;
}

void KvMemoryClientRegular::Release(void* element) {
  if (!element || !_Zone) return;
  std::memcpy(element, &_Recycle, sizeof _Recycle);
  // The added 1 tells offset 0 from an empty chain: an element at offset 48 is stored as 49.
  _Recycle = static_cast<uint32_t>(static_cast<char*>(element) - KvMemoryServer::Data(_Zone)) + 1;
}

void KvMemoryClientRegular::Destroy() {
  // Once the server is gone the zone is only forgotten. The fields are reset either way, so a
  // second Destroy does nothing.
  if (_IsMServer && _IsZone && _Zone) KvMemoryClient::_MServer.Close(_Zone);
  _Zone = nullptr;
  _IsZone = 0;
  _Recycle = 0;
}

void KvMemoryClientRegular::Clear() {
  if (_Zone) _Zone->fill = 0;
  _Recycle = 0;
}
