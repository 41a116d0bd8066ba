#include "meshlib/nkarena.h"
#include "meshlib/nkparts.h"

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>

namespace nusko {

char* gNkArenaBase = nullptr;
uint64_t gNkArenaSize = 0;

namespace {

constexpr uint64_t kAlign = 64;
constexpr uint64_t kPage = 4096;
constexpr uint64_t kLargePage = uint64_t(2) << 20;
// Freed arrays keep their pages for a while, so that the next level built (a tool regenerates its surface on
// every change) finds them ready instead of faulting fresh zeroed pages in again: pages freed this long ago are
// given back at the next call, and never more than this much is kept.
constexpr int64_t kKeepMilliseconds = 2000;
// Parts to back smaller than this together are backed by the caller itself.
constexpr size_t kThreadBytes = size_t(4) << 20;
constexpr uint64_t kKeepBytes = uint64_t(1) << 30;

int64_t nowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Kept {
    uint64_t end;
    int64_t freedAt;
};

struct Arena {
    std::mutex lock;
    uint64_t size = 0;  // reserved bytes
    uint64_t top = 0;   // first byte of the unused end
    uint64_t highest = 0;  // first byte never handed out since the range was reserved
    uint64_t inUse = 0;
    std::map<uint64_t, uint64_t> free;  // offset -> bytes, merged
    std::map<uint64_t, uint64_t> live;  // offset -> bytes
    std::map<uint64_t, Kept> kept;      // freed ranges whose pages are still backed
    uint64_t keptBytes = 0;

    bool Reserve()
    {
        if (gNkArenaBase)
            return true;
        // 16 GiB is what a 32-bit link in 4-byte units reaches; a smaller range is taken where the system refuses.
        for (uint64_t want = uint64_t(16) << 30; want >= (uint64_t(256) << 20); want /= 2) {
            void* p = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (p == MAP_FAILED)
                continue;
            NkPreferLargePages(p, want);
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

    // Offsets rounded down and up to the system's large pages (their boundaries are those of the addresses).
    static uint64_t LargeDown(uint64_t offset)
    {
        const uint64_t base = reinterpret_cast<uintptr_t>(gNkArenaBase);
        return (base + offset) / kLargePage * kLargePage - base;
    }
    uint64_t LargeUp(uint64_t offset) const { return std::min(size, LargeDown(offset + kLargePage - 1)); }

    // Gives back the whole pages inside [from, to), of kept ranges too.
    void Forget(uint64_t from, uint64_t to)
    {
        if (from >= to)
            return;
        Unkeep(from, to);
        Release(from, to);
    }

    // A range handed out again is no longer kept (the parts of kept ranges outside it stay kept).
    void Unkeep(uint64_t from, uint64_t to)
    {
        auto it = kept.upper_bound(from);
        if (it != kept.begin())
            --it;
        while (it != kept.end() && it->first < to) {
            const uint64_t a = it->first, b = it->second.end;
            const int64_t t = it->second.freedAt;
            if (b <= from) {
                ++it;
                continue;
            }
            it = kept.erase(it);
            keptBytes -= b - a;
            if (a < from) {
                kept[a] = {from, t};
                keptBytes += from - a;
            }
            if (b > to) {
                kept[to] = {b, t};
                keptBytes += b - to;
                break;
            }
        }
    }

    // Gives back the pages of ranges kept too long, then of the oldest while too much is kept.
    void Purge(int64_t now)
    {
        for (auto it = kept.begin(); it != kept.end();)
            if (now - it->second.freedAt >= kKeepMilliseconds) {
                Release(it->first, it->second.end);
                keptBytes -= it->second.end - it->first;
                it = kept.erase(it);
            } else {
                ++it;
            }
        while (keptBytes > kKeepBytes) {
            auto oldest = kept.begin();
            for (auto it = kept.begin(); it != kept.end(); ++it)
                if (it->second.freedAt < oldest->second.freedAt)
                    oldest = it;
            Release(oldest->first, oldest->second.end);
            keptBytes -= oldest->second.end - oldest->first;
            kept.erase(oldest);
        }
    }
};

// Never destroyed: the library's contexts give their levels back from their own destructors at exit, which may
// run after any static of this file is gone.
Arena& arena()
{
    static Arena& a = *new Arena;
    return a;
}

}  // namespace

void* NkArenaAllocate(size_t bytes)
{
    size_t zeroFrom = 0;
    return NkArenaAllocate(bytes, zeroFrom);
}

void* NkArenaAllocate(size_t bytes, size_t& zeroFrom)
{
    Arena& A = arena();
    std::lock_guard<std::mutex> guard(A.lock);
    if (!A.Reserve())
        return nullptr;
    A.Purge(nowMilliseconds());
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
        if (need > A.size - A.top)
            return nullptr;
        at = A.top;
        A.top += need;
    }
    A.Unkeep(at, at + need);
    A.live[at] = need;
    A.inUse += need;
    // The whole pages past the highest byte handed out before were never written.
    const uint64_t clean = std::max((A.highest + kPage - 1) / kPage * kPage, at);
    zeroFrom = size_t(std::min(clean, at + uint64_t(bytes)) - at);
    A.highest = std::max(A.highest, at + need);
    return gNkArenaBase + at;
}

namespace {

void giveBack(void* p, bool keepPages)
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
    const uint64_t arrayEnd = to;
    A.inUse -= it->second;
    A.live.erase(it);
    const int64_t now = nowMilliseconds();
    if (keepPages) {
        A.kept[from] = {to, now};
        A.keptBytes += to - from;
    }
    A.Purge(now);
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
    // An array freed at once gives back its pages, and as the system backs a large page whole once any of it is
    // written, the rest of the large pages it lay in goes back too where no array is (the free room beside it, kept
    // pages included, or the unused end).
    if (!keepPages) {
        const uint64_t largeEnd = A.LargeUp(arrayEnd);
        A.Forget(std::max(from, A.LargeDown(at)), to == A.top ? std::max(to, largeEnd) : std::min(to, largeEnd));
    }
    if (to == A.top)
        A.top = from;  // the block at the top goes back to the unused end
    else
        A.free[from] = to - from;
}

}  // namespace

void NkArenaFree(void* p) { giveBack(p, true); }
void NkArenaFreeNow(void* p) { giveBack(p, false); }

void NkArenaPrepare(void* p, size_t bytes)
{
    if (!p || !gNkArenaBase)
        return;
    const uint64_t from = uint64_t(static_cast<char*>(p) - gNkArenaBase);
    const uint64_t a = (from + kPage - 1) / kPage * kPage, b = (from + bytes) / kPage * kPage;
    // A system without the request leaves the pages to be faulted in one by one, as before.
    if (b > a)
        madvise(gNkArenaBase + a, b - a, MADV_POPULATE_WRITE);
}

void NkArenaForget(void* p, size_t bytes)
{
    if (!p || !gNkArenaBase || !bytes)
        return;
    Arena& A = arena();
    const uint64_t from = uint64_t(static_cast<char*>(p) - gNkArenaBase);
    A.Release(from, from + bytes);
}

void NkArenaForgetPastEnd()
{
    Arena& A = arena();
    std::lock_guard<std::mutex> guard(A.lock);
    if (!gNkArenaBase)
        return;
    A.Forget(A.top, A.LargeUp(A.top));
}

void NkPreferLargePages(void* p, size_t bytes)
{
    const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + kLargePage - 1) / kLargePage * kLargePage,
                    b = (reinterpret_cast<uintptr_t>(p) + bytes) / kLargePage * kLargePage;
    if (p && b > a)
        madvise(reinterpret_cast<void*>(a), b - a, MADV_HUGEPAGE);
}

void NkArenaPreparer::Start(std::initializer_list<Part> list)
{
    Wait();
    parts.assign(list);
    auto prepare = [this] {
        for (const Part& part : parts)
            NkArenaPrepare(part.p, part.bytes);
    };
    // Small parts are backed sooner than a thread is started.
    size_t bytes = 0;
    for (const Part& part : parts)
        bytes += part.p ? part.bytes : 0;
    if (bytes >= kThreadBytes && NkProcessorCount() > 1) {
        try {
            thread = std::thread(prepare);
            return;
        } catch (const std::system_error&) {
            // no thread: backed here
        }
    }
    prepare();
}

void NkArenaPreparer::Wait()
{
    if (thread.joinable())
        thread.join();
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
    A.Reserve();
    return A.size;
}

void NkArenaOutside()
{
    std::fprintf(stderr, "mesh arena: a link to an element outside the level arrays\n");
    std::abort();
}

}  // namespace nusko
