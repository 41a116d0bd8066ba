// Sized heap blocks: every growing array of the model lives in one, and the block keeps the size that was
// last requested for it, so that an array needs no capacity field beside its count.
#pragma once

#include <cstddef>
#include <string>

// One routine for the three operations, chosen by the sizes (in bytes):
//   new size 0: the owner's block is freed and the owner set to null;
//   old size 0: a new zeroed block is stored in the owner (what the owner held is not read);
//   otherwise:  the block is resized; with an old size other than -1 the grown bytes are zeroed.
// ppOwner is the address of the pointer variable that owns the block. 1 on success, 0 on failure
// (reported; the owner is left as it was).
int AllocPtr2_(void* ppOwner, int oldSize, int newSize);

// While a string is given, the calling thread's failures are not shown: the first one's text is kept in it, for the
// thread that tells the user (a thread of its own may not show a message). Null: they are shown again.
void Heap_HoldReports(std::string* into);

// 1 when a block of that many bytes can be asked for; 0 after a report when it passes the largest block.
int Heap_FitsBlock(long long size);

// Room for `more` records of `record` bytes after the first `count` ones of the block that *ppOwner holds (a new
// block when it holds none); a block with room already is left as it is. 1 on success; 0 after a report when
// memory fails or the records would not fit in one block.
int Heap_Reserve(void* ppOwner, int count, int more, int record);
// A new block of `bytes` for *ppOwner when it holds none, laid out for large pages (for an array about to be
// written whole, as a reader's fresh records): its mapping made of whole 2 MiB pages on their boundaries and asked
// for as large pages before any of it is touched, but for a last page that would lie mostly past the block. Nothing
// is done when the owner holds a block or when the block is smaller than a large page: the owner's block is then
// made as before, by Heap_Reserve. 1 on success; 0 after a report when memory fails.
int Heap_NewForLargePages(void* ppOwner, long long bytes);
// Asks the system for the pages of a range about to be written whole (a large read into fresh records), in one
// call rather than one fault a page, as large pages where it can; nothing changes when the system cannot.
void Heap_Prefault(void* start, long long bytes);
// The two halves of it: the whole 2 MiB pages of the range asked for as large pages when they are first touched
// (nothing is faulted in), and the pages of the range faulted in at once.
void Heap_AdviseLargePages(void* start, long long bytes);
void Heap_Populate(void* start, long long bytes);
// The same on several cores at once, a share of the range each, for a large range: where the system is slow to give
// fresh pages, as it clears them, it clears them side by side.
void Heap_PopulateOnCores(void* start, long long bytes);

// Every block of kHeapMappedApart bytes or more is mapped apart from the heap, so that its pages go back to the
// system as soon as it is freed: the large arrays of a document and of a drawing (the painter's work lists, the
// pictures and outlines of the drawing threads) do not stay held in the heap after their use. Called once, at
// start-up.
constexpr int kHeapMappedApart = 1 << 20;
void Heap_MapLargeBlocksApart();

// Gives the system back the pages of the heap that hold no block any more (the holes that freed blocks leave
// between those still held), so that what a new document reads is not added on top of memory nobody uses.
void Heap_GiveBackFree();

// The size most recently requested for a sized heap block.
int _msize(const void* block);

// A new sized heap block holding a copy of count bytes from source; null after a report on failure.
void* CloneMemoryBlock(const void* source, int count);

// A new zeroed sized heap block, or null after a report.
void* AllocDDEPtr(int count);

// Free a sized heap block; the caller clears its own pointer. A null block is reported.
void FreeDDEPtr(void* block);
void UIDLL_FreePtr(void* block);

void ZeroMemory(void* address, size_t count);

// Relocatable scratch handles: *handle is the block.
typedef char** Handle;
Handle SomeTempHandle(int count);
void DisposeTempHandle(Handle handle);
