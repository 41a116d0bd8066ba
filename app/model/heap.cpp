#include "model/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "drawing/threads.h"
#include "windowing/msgbox.h"

static const char kNullPointer[] = "Tentative de création ou libération d'un pointeur NULL";

static thread_local std::string* heldReports = nullptr;

void Heap_HoldReports(std::string* into)
{
    heldReports = into;
}

static void HeapReport(const char* text)
{
    if (heldReports) {
        if (heldReports->empty())
            *heldReports = text;
        return;
    }
    GeneralError(text);
}

// The size word sits in the last four bytes of the usable size the heap reports for the block.
static void WriteSizeWord(void* block, int size)
{
    size_t usable = malloc_usable_size(block);
    int32_t word = size;
    std::memcpy(static_cast<char*>(block) + usable - sizeof(word), &word, sizeof(word));
}

int _msize(const void* block)
{
    if (!block)
        return 0;
    size_t usable = malloc_usable_size(const_cast<void*>(block));
    int32_t word;
    std::memcpy(&word, static_cast<const char*>(block) + usable - sizeof(word), sizeof(word));
    return word;
}

static void* NewBlock(int size)
{
    if (size <= 0)
        return nullptr;
    void* block = std::calloc(1, static_cast<size_t>(size) + 4);
    if (!block)
        return nullptr;
    // calloc clears what it returns, the usable tail included.
    WriteSizeWord(block, size);
    return block;
}

int AllocPtr2_(void* ppOwner, int oldSize, int newSize)
{
    void** owner = static_cast<void**>(ppOwner);
    char text[256];
    if (newSize == 0) {
        if (!*owner) {
            HeapReport(kNullPointer);
            return 0;
        }
        std::free(*owner);
        *owner = nullptr;
        return 1;
    }
    if (oldSize == 0) {
        void* block = newSize > 0 ? NewBlock(newSize) : nullptr;
        if (!block) {
            std::snprintf(text, sizeof text, "Allocation de pointeur impossible (Taille= %d)\n", newSize);
            HeapReport(text);
            return 0;
        }
        *owner = block;
        return 1;
    }
    if (!*owner) {
        HeapReport("Tentative de Reallocation d'un Pointeur NULL");
        return 0;
    }
    void* block = newSize > 0 ? std::realloc(*owner, static_cast<size_t>(newSize) + 4) : nullptr;
    if (!block) {
        std::snprintf(text, sizeof text, "Réallocation de Pointeur impossible :  NewSize: %d\n", newSize);
        HeapReport(text);
        return 0;
    }
    if (oldSize != -1 && newSize > oldSize)
        std::memset(static_cast<char*>(block) + oldSize, 0, static_cast<size_t>(newSize - oldSize));
    WriteSizeWord(block, newSize);
    *owner = block;
    return 1;
}

int Heap_FitsBlock(long long size)
{
    if (size >= 0 && size <= INT32_MAX)
        return 1;
    char text[256];
    std::snprintf(text, sizeof text, "Allocation de pointeur impossible (Taille= %lld)\n", size);
    HeapReport(text);
    return 0;
}

int Heap_Reserve(void* ppOwner, int count, int more, int record)
{
    if (more <= 0)
        return 1;
    const long long wanted = (static_cast<long long>(count > 0 ? count : 0) + more) * record;
    void* block = *static_cast<void**>(ppOwner);
    const int have = block ? _msize(block) : 0;
    if (wanted <= have)
        return 1;
    if (!Heap_FitsBlock(wanted))
        return 0;
    return AllocPtr2_(ppOwner, have, static_cast<int>(wanted));
}

// The whole pages of the range, [*from, *to); false when the range is too small to be worth a call: below a few
// pages the faults cost less than the call.
static bool WholePages(void* start, long long bytes, uintptr_t* from, uintptr_t* to)
{
    if (!start || bytes < (1LL << 20))
        return false;
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    *from = (reinterpret_cast<uintptr_t>(start) + page - 1) & ~(page - 1);
    *to = (reinterpret_cast<uintptr_t>(start) + static_cast<uintptr_t>(bytes)) & ~(page - 1);
    return *to > *from;
}

void Heap_AdviseLargePages(void* start, long long bytes)
{
#ifdef MADV_HUGEPAGE
    // The whole 2 MiB pages inside the range are asked for as such: one page to clear, map and count instead of
    // 512, which is most of the cost of filling fresh memory (the system gives small pages where it has none).
    uintptr_t from, to;
    if (!WholePages(start, bytes, &from, &to))
        return;
    constexpr uintptr_t huge = uintptr_t(1) << 21;
    const uintptr_t hugeFrom = (from + huge - 1) & ~(huge - 1), hugeTo = to & ~(huge - 1);
    if (hugeTo > hugeFrom)
        madvise(reinterpret_cast<void*>(hugeFrom), hugeTo - hugeFrom, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}

#ifdef MADV_COLLAPSE
static constexpr int kCollapse = MADV_COLLAPSE;
#else
static constexpr int kCollapse = 25;  // the system's value, where its headers are older than the call
#endif

int Heap_NewForLargePages(void* ppOwner, long long bytes)
{
    void** owner = static_cast<void**>(ppOwner);
#ifdef MADV_HUGEPAGE
    constexpr long long huge = 1LL << 21, tail = 4096;  // tail: room for the heap's own words beside the block
    const long long mapping = (bytes + 4 + tail + huge - 1) & ~(huge - 1);
    if (*owner || bytes < huge || mapping > INT32_MAX)
        return 1;
    // A mapping of whole large pages starts on a large page's boundary; the heap puts its header of a few words
    // before the block, in its first page, and the block's size word at its end, in its last: the mapping is asked
    // for as large pages before the size word is written. The last large page is left to small pages when much of it
    // lies past the block: it would be held whole for the size word alone.
    void* block = std::calloc(1, static_cast<size_t>(mapping - tail));
    if (!block) {
        char text[256];
        std::snprintf(text, sizeof text, "Allocation de pointeur impossible (Taille= %lld)\n", bytes);
        HeapReport(text);
        return 0;
    }
    const uintptr_t at = reinterpret_cast<uintptr_t>(block), from = at & ~uintptr_t(huge - 1);
    const long long large = mapping - bytes <= huge / 8 ? mapping : mapping - huge;
    if (at - from < uintptr_t(tail) && from + uintptr_t(mapping) >= at + malloc_usable_size(block)) {
        madvise(reinterpret_cast<void*>(from), static_cast<size_t>(large), MADV_HUGEPAGE);
        // The header's page, touched already, is taken into a large page with the rest of the first one.
        madvise(reinterpret_cast<void*>(from), static_cast<size_t>(huge), kCollapse);
    }
    WriteSizeWord(block, static_cast<int>(bytes));
    *owner = block;
#else
    (void)owner;
    (void)bytes;
#endif
    return 1;
}

void Heap_Populate(void* start, long long bytes)
{
#ifdef MADV_POPULATE_WRITE
    uintptr_t from, to;
    if (WholePages(start, bytes, &from, &to))
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)bytes;
#endif
}

void Heap_PopulateOnCores(void* start, long long bytes)
{
    // Shares of whole 2 MiB pages, at most four: more cores gain nothing on a system that gives its pages slowly.
    constexpr long long huge = 1LL << 21, least = 4 * huge;
    const int shares = int(std::min<long long>(std::clamp(usableCores(), 1, 4), bytes / least));
    if (shares <= 1) {
        Heap_Populate(start, bytes);
        return;
    }
    uint8_t* from = static_cast<uint8_t*>(start);
    const long long step = (bytes / shares + huge - 1) & ~(huge - 1);
    onThreads(shares, [&](int k) {
        const long long at = k * step, size = std::min(step, bytes - at);
        if (size > 0) Heap_Populate(from + at, size);
    });
}

void Heap_Prefault(void* start, long long bytes)
{
    Heap_AdviseLargePages(start, bytes);
    Heap_Populate(start, bytes);
}

void Heap_MapLargeBlocksApart()
{
#ifdef __GLIBC__
    // Left to itself, the allocator raises the size from which it maps a block apart to the largest block freed so
    // far (up to 32 MiB): after the first large array is freed, the next ones of that size are cut from its heaps,
    // and the heaps keep them once they are freed (those of the drawing threads as well), beside what comes next.
    // A fixed size keeps that from happening.
    mallopt(M_MMAP_THRESHOLD, kHeapMappedApart);
#endif
}

void Heap_GiveBackFree()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void* CloneMemoryBlock(const void* source, int count)
{
    if (count <= 0) {
        HeapReport(kNullPointer);
        return nullptr;
    }
    void* block = NewBlock(count);
    if (!block) {
        char text[256];
        std::snprintf(text, sizeof text, "Allocation de pointeur impossible (Taille= %d)\n", count);
        HeapReport(text);
        return nullptr;
    }
    std::memcpy(block, source, static_cast<size_t>(count));
    return block;
}

void* AllocDDEPtr(int count)
{
    if (count <= 0) {
        HeapReport(kNullPointer);
        return nullptr;
    }
    void* block = NewBlock(count);
    if (!block) {
        char text[256];
        std::snprintf(text, sizeof text, "Allocation de pointeur impossible (Taille= %d)\n", count);
        HeapReport(text);
    }
    return block;
}

void FreeDDEPtr(void* block)
{
    if (!block) {
        HeapReport(kNullPointer);
        return;
    }
    std::free(block);
}

void UIDLL_FreePtr(void* block)
{
    FreeDDEPtr(block);
}

void ZeroMemory(void* address, size_t count)
{
    if (count)
        std::memset(address, 0, count);
}

// A handle is a master pointer followed by the handle's size; *handle is the block.
struct TempHandleRecord {
    char* data;
    int size;
};

Handle SomeTempHandle(int count)
{
    if (count < 0)
        return nullptr;
    auto* record = static_cast<TempHandleRecord*>(std::malloc(sizeof(TempHandleRecord)));
    if (!record)
        return nullptr;
    record->size = count;
    record->data = nullptr;
    if (count > 0) {
        record->data = static_cast<char*>(std::malloc(static_cast<size_t>(count)));
        if (!record->data)
            record->data = static_cast<char*>(std::calloc(1, static_cast<size_t>(count)));
        if (!record->data) {
            std::free(record);
            return nullptr;
        }
    }
    return &record->data;
}

void DisposeTempHandle(Handle handle)
{
    if (!handle)
        return;
    auto* record = reinterpret_cast<TempHandleRecord*>(handle);
    std::free(record->data);
    std::free(record);
}
