// The address range that holds the element arrays of every mesh level, and the 32-bit links between elements.
//
// A subdivided level holds millions of vertices, edges and facets, each linked to its neighbours and to its
// counterparts in the adjacent levels. Stored as 64-bit pointers those links were most of a level's memory. All
// element arrays are therefore cut from one range of address space reserved once for the whole run (pages are
// only backed once they are written), and a link is the element's offset in that range in 4-byte units: 32 bits
// reach 16 GiB of arrays. A link behaves like the pointer it stands for: it converts to and from a pointer, null
// included (offset 0 is never handed out).
//
// The range is backed in the system's large pages (2 MiB) where the system gives them on request: a subdivided
// level writes hundreds of MiB of fresh memory, and backing it 4 KiB at a time was most of a level's build.
//
// Arrays are handed out 64-byte aligned, first fit over the free blocks (freed neighbours are merged). A freed
// array keeps its pages (at most 1 GiB of them) until the arena is next called two seconds or more later, so that
// a surface rebuilt on every change of a tool's settings reuses them; then they are given back to the system. Its
// tables are kept under a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <vector>

namespace nusko {

// Base and size of the reserved range (set up before the first array is handed out).
extern char* gNkArenaBase;
extern uint64_t gNkArenaSize;

// An array of the given size in bytes, 64-byte aligned and uninitialised; null when the range is full or could
// not be reserved (the caller reports the library's allocation error).
void* NkArenaAllocate(size_t bytes);
// The same, with the place in the array from which its pages read as zeros (never written since the range was
// reserved); what lies before it may hold anything.
void* NkArenaAllocate(size_t bytes, size_t& zeroFrom);
// Gives back an array handed out by NkArenaAllocate; null is ignored.
void NkArenaFree(void* p);
// The same, its whole pages given back to the system at once rather than kept (a scratch table no level is rebuilt
// into).
void NkArenaFreeNow(void* p);
// Gives back the whole pages inside a part of an array that holds nothing to be read (room past what a level
// filled): they read as zeros when next touched, and the array keeps its size. A large page the part shares with
// what is kept is split for it.
void NkArenaForget(void* p, size_t bytes);
// Gives back the pages past the last array handed out, to the end of the large page it ends in: the system backs a
// large page whole once any of it is written, and the rest of that page holds nothing (once the arrays at the end
// are written; freed arrays there no longer keep their pages).
void NkArenaForgetPastEnd();
// Backs the pages of a part of an array that is about to be written from end to end, in one request instead of a
// page fault for each page (pages already backed stay as they are; what they hold is kept).
void NkArenaPrepare(void* p, size_t bytes);
// The same for several parts (Start), on a thread of its own while the caller goes on writing them: the caller
// writes the parts in the order given, behind the thread, and a page its writes reach first is faulted in by them as
// it would be without the request. Where the parts are small (a few MiB together), the process has one processor
// to run on or no thread can be had, the pages are backed before Start returns. Wait (the destructor too) returns
// once the thread is done: the parts' arrays are not given back before.
class NkArenaPreparer {
public:
    struct Part {
        void* p;
        size_t bytes;
    };
    NkArenaPreparer() = default;
    ~NkArenaPreparer() { Wait(); }
    void Start(std::initializer_list<Part> parts);
    NkArenaPreparer(const NkArenaPreparer&) = delete;
    NkArenaPreparer& operator=(const NkArenaPreparer&) = delete;
    void Wait();

private:
    std::vector<Part> parts;
    std::thread thread;
};
// A table of scratch records cut from the arena and given back with its pages when it goes (a freed block of the
// process's heap stays resident), zeroed where asked; null when the arena has no room.
template <class T>
class NkScratch {
public:
    explicit NkScratch(size_t n, bool zeroed = false)
    {
        size_t zeroFrom = 0;
        records = n ? static_cast<T*>(NkArenaAllocate(n * sizeof(T), zeroFrom)) : nullptr;
        if (records && zeroed)
            std::memset(static_cast<void*>(records), 0, zeroFrom);
    }
    ~NkScratch() { NkArenaFreeNow(records); }
    NkScratch(const NkScratch&) = delete;
    NkScratch& operator=(const NkScratch&) = delete;
    T* get() const { return records; }
    T& operator[](size_t i) const { return records[i]; }

private:
    T* records;
};
// Asks the system to back the whole large pages inside a block of fresh memory (the arena's range, or a large
// block handed to a caller) with large pages as it is written; the rest keeps small pages. A system without them
// backs the block as before.
void NkPreferLargePages(void* p, size_t bytes);
// Bytes handed out and not given back, and the size of the reserved range (reserved by the call if need be).
uint64_t NkArenaBytesInUse();
uint64_t NkArenaReserved();

// Stops the program: an address outside the arena cannot be linked, and a link to the wrong element would
// corrupt the mesh without a trace.
[[noreturn]] void NkArenaOutside();

// The 4-byte unit of an address inside the arena (0 for null).
inline uint32_t NkArenaSlot(const void* p)
{
    if (!p)
        return 0;
    const uint64_t offset = uint64_t(static_cast<const char*>(p) - gNkArenaBase);
    if (offset >= gNkArenaSize || (offset & 3))
        NkArenaOutside();
    return uint32_t(offset >> 2);
}

template <class T>
class NkLink {
public:
    NkLink() = default;
    NkLink(T* p) : slot(NkArenaSlot(p)) {}
    NkLink(std::nullptr_t) : slot(0) {}
    NkLink& operator=(T* p)
    {
        slot = NkArenaSlot(p);
        return *this;
    }
    NkLink& operator=(std::nullptr_t)
    {
        slot = 0;
        return *this;
    }
    operator T*() const
    {
        T* p = reinterpret_cast<T*>(gNkArenaBase + size_t(slot) * 4);
        return slot ? p : nullptr;
    }
    T* operator->() const { return *this; }
    T& operator*() const { return *static_cast<T*>(*this); }
    // The link as its slot (0 for null), and the link of a slot: for the builds that work out the places of their
    // records from their indices, where every record lies in an array of the arena.
    uint32_t Slot() const { return slot; }
    static NkLink AtSlot(uint32_t s)
    {
        NkLink l;
        l.slot = s;
        return l;
    }

private:
    uint32_t slot;
};

}  // namespace nusko
