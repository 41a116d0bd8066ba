#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "model/heap.h"

TEST(Heap, SizeWordFollowsTheLastRequest)
{
    char* p = nullptr;
    ASSERT_EQ(AllocPtr2_(&p, 0, 10), 1);
    EXPECT_EQ(_msize(p), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p[i], 0);
    std::memcpy(p, "abcdefghij", 10);
    ASSERT_EQ(AllocPtr2_(&p, -1, 6), 1);
    EXPECT_EQ(_msize(p), 6);
    EXPECT_EQ(std::memcmp(p, "abcdef", 6), 0);
    ASSERT_EQ(AllocPtr2_(&p, 0, 0), 1);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(AllocPtr2_(&p, 0, 0), 0);     // a second free of the same owner is refused
    EXPECT_EQ(AllocPtr2_(&p, 4, 8), 0);     // so is a resize of a null owner
}

TEST(Heap, GrowingZeroesOnlyWithAnOldSize)
{
    unsigned char* p = nullptr;
    ASSERT_EQ(AllocPtr2_(&p, 0, 8), 1);
    std::memset(p, 0xab, 8);
    ASSERT_EQ(AllocPtr2_(&p, 8, 4096), 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p[i], 0xab);
    for (int i = 8; i < 4096; ++i)
        ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(_msize(p), 4096);
    AllocPtr2_(&p, 0, 0);
}

TEST(Heap, CloneKeepsTheSize)
{
    char* p = nullptr;
    ASSERT_EQ(AllocPtr2_(&p, 0, 37), 1);
    std::memset(p, 7, 37);
    char* q = static_cast<char*>(CloneMemoryBlock(p, _msize(p)));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(_msize(q), 37);
    EXPECT_EQ(std::memcmp(p, q, 37), 0);
    FreeDDEPtr(q);
    AllocPtr2_(&p, 0, 0);
    EXPECT_EQ(AllocDDEPtr(0), nullptr);
    EXPECT_EQ(CloneMemoryBlock(p, 0), nullptr);
}

// A large block is still mapped apart after a larger one was freed (the allocator would else take the larger size as
// its new bound and cut the next large blocks from its heap, which keeps them once freed), and freeing it gives its
// pages back at once. The blocks are larger than any the heap may hold free from the tests before.
TEST(Heap, LargeBlocksStayMappedApartAfterALargerOneIsFreed)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the system allocator's own counts are read";
#else
    Heap_MapLargeBlocksApart();
    void* volatile larger = std::malloc(size_t(30) << 20);
    ASSERT_NE(larger, nullptr);
    std::free(larger);
    const size_t mapped = mallinfo2().hblkhd;
    const size_t size = size_t(24) << 20;
    void* volatile block = std::malloc(size);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(mallinfo2().hblkhd, mapped + size);
    std::free(block);
    EXPECT_EQ(mallinfo2().hblkhd, mapped);
#endif
}

TEST(Heap, ScratchHandlesAndZeroing)
{
    Handle h = SomeTempHandle(100);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(*h, nullptr);
    (*h)[99] = 1;  // the whole size is usable
    DisposeTempHandle(h);
    DisposeTempHandle(nullptr);  // ignored
    Handle empty = SomeTempHandle(0);
    ASSERT_NE(empty, nullptr);
    DisposeTempHandle(empty);
    EXPECT_EQ(SomeTempHandle(-1), nullptr);

    char bytes[8];
    std::memset(bytes, 'x', sizeof bytes);
    ZeroMemory(bytes + 2, 4);
    EXPECT_EQ(std::memcmp(bytes, "xx\0\0\0\0xx", 8), 0);
    ZeroMemory(nullptr, 0);

    // The dialog-bar toolkit's blocks are sized heap blocks freed the same way.
    void* block = AllocDDEPtr(16);
    ASSERT_NE(block, nullptr);
    UIDLL_FreePtr(block);
}
