#include "meshlib/nkarena.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "meshlib/kvmemory.h"

namespace nusko {

char* gNkArenaBase = nullptr;
uint64_t gNkArenaSize = 0;

namespace {

constexpr uint64_t kAlign = 64;
constexpr uint64_t kPage = 4096;
constexpr uint64_t kHugeFrom = uint64_t(1) << 20;  // arrays from this size ask for huge pages

struct Arena {
    std::mutex lock;
    uint64_t size = 0;  // reserved bytes
    uint64_t top = 0;   // first byte never handed out
    uint64_t inUse = 0;
    std::map<uint64_t, uint64_t> free;  // offset -> bytes, merged
    std::map<uint64_t, uint64_t> live;  // offset -> bytes

    bool Reserve()
    {
        if (gNkArenaBase)
            return true;
        // 16 GiB is what a 32-bit link in 4-byte units reaches; a smaller range is taken where the system refuses.
        for (uint64_t want = uint64_t(16) << 30; want >= (uint64_t(256) << 20); want /= 2) {
            void* p = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (p == MAP_FAILED)
                continue;
            gNkArenaBase = static_cast<char*>(p);
            size = want;
            gNkArenaSize = want;
            top = kAlign;  // offset 0 is the null link
            return true;
        }
        return false;
    }

    // Hands the whole pages inside [from, to) back to the system (they read as zeros when next touched).
    void Release(uint64_t from, uint64_t to)
    {
        const uint64_t a = (from + kPage - 1) / kPage * kPage, b = to / kPage * kPage;
        if (b > a)
            madvise(gNkArenaBase + a, b - a, MADV_DONTNEED);
    }
};

Arena& arena()
{
    static Arena a;
    return a;
}

}  // namespace

void* NkArenaAllocate(size_t bytes)
{
    Arena& A = arena();
    std::lock_guard<std::mutex> guard(A.lock);
    if (!A.Reserve()) {
        KvError(kMessageAllocation);
        return nullptr;
    }
    const uint64_t need = (uint64_t(bytes ? bytes : 1) + kAlign - 1) / kAlign * kAlign;
    uint64_t at = 0;
    for (auto it = A.free.begin(); it != A.free.end(); ++it)
        if (it->second >= need) {
            at = it->first;
            const uint64_t rest = it->second - need;
            A.free.erase(it);
            if (rest)
                A.free[at + need] = rest;
            break;
        }
    if (!at) {
        if (need > A.size - A.top) {
            KvError(kMessageAllocation);
            return nullptr;
        }
        at = A.top;
        A.top += need;
        if (need >= kHugeFrom) {
            // Large arrays are written from end to end right away: huge pages spare most of the page faults.
            const uint64_t a = (at + kPage - 1) / kPage * kPage, b = (at + need) / kPage * kPage;
            if (b > a)
                madvise(gNkArenaBase + a, b - a, MADV_HUGEPAGE);
        }
    }
    A.live[at] = need;
    A.inUse += need;
    return gNkArenaBase + at;
}

void NkArenaFree(void* p)
{
    if (!p)
        return;
    Arena& A = arena();
    std::lock_guard<std::mutex> guard(A.lock);
    const uint64_t at = uint64_t(static_cast<char*>(p) - gNkArenaBase);
    auto it = A.live.find(at);
    if (it == A.live.end()) {
        std::fprintf(stderr, "mesh arena: freeing an array it did not hand out\n");
        std::abort();
    }
    uint64_t from = at, to = at + it->second;
    A.inUse -= it->second;
    A.live.erase(it);
    auto next = A.free.lower_bound(to);
    if (next != A.free.end() && next->first == to) {
        to += next->second;
        A.free.erase(next);
    }
    auto prev = A.free.lower_bound(from);
    if (prev != A.free.begin()) {
        --prev;
        if (prev->first + prev->second == from) {
            from = prev->first;
            A.free.erase(prev);
        }
    }
    A.Release(from, to);
    if (to == A.top)
        A.top = from;  // the block at the top goes back to the unused end
    else
        A.free[from] = to - from;
}

uint64_t NkArenaBytesInUse()
{
    Arena& A = arena();
    std::lock_guard<std::mutex> guard(A.lock);
    return A.inUse;
}

uint64_t NkArenaReserved()
{
    Arena& A = arena();
    std::lock_guard<std::mutex> guard(A.lock);
    return A.size;
}

void NkArenaOutside()
{
    std::fprintf(stderr, "mesh arena: a link to an element outside the level arrays\n");
    std::abort();
}

}  // namespace nusko
