// The arena that holds the levels' element arrays, and the 32-bit links between elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "meshlib/kvmemory.h"
#include "meshlib/nkarena.h"
#include "opsfixture.h"

using nusko::NkArenaAllocate;
using nusko::NkArenaBytesInUse;
using nusko::NkArenaFree;
using nusko::NkLink;

namespace {
int allocationErrors = 0;
void countErrors(unsigned, const char*) { ++allocationErrors; }
}  // namespace

TEST(MeshStorage, ArraysAreAlignedReusedAndMergedWhenFreed)
{
    const uint64_t before = NkArenaBytesInUse();
    // Sizes that are not multiples of the alignment, as the element records are not; the middle two are larger
    // than any array the other tests free, so that nothing else fits where they were.
    struct Case {
        size_t bytes;
    } cases[] = {{1}, {60}, {(size_t(32) << 20) + 12}, {(size_t(32) << 20) + 4}, {4096 + 12}};
    std::vector<char*> arrays;
    for (const Case& c : cases) {
        char* p = static_cast<char*>(NkArenaAllocate(c.bytes));
        ASSERT_NE(p, nullptr) << c.bytes;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << c.bytes;
        p[0] = 1, p[c.bytes - 1] = 2;  // the whole array can be written
        arrays.push_back(p);
    }
    for (size_t k = 0; k + 1 < arrays.size(); ++k)
        EXPECT_GE(arrays[k + 1] - arrays[k], int64_t(cases[k].bytes)) << "arrays overlap at " << k;
    EXPECT_GT(NkArenaBytesInUse(), before);

    // Two freed neighbours make one block: an array as large as both together goes where the first was.
    char* first = arrays[2];
    NkArenaFree(arrays[2]);
    NkArenaFree(arrays[3]);
    char* joined = static_cast<char*>(NkArenaAllocate(size_t(arrays[4] - arrays[2])));
    EXPECT_EQ(joined, first);
    NkArenaFree(joined);
    for (size_t k : {size_t(0), size_t(1), size_t(4)})
        NkArenaFree(arrays[k]);
    EXPECT_EQ(NkArenaBytesInUse(), before);
    NkArenaFree(nullptr);  // ignored
}

// A freed array keeps its pages for the next array cut where it was (what they hold stays); one freed at once gives
// its whole pages back, and they read as zeros when next handed out. Larger than any block the other tests free, so
// that each array goes where the one before it was.
TEST(MeshStorage, ArraysFreedAtOnceGiveTheirPagesBack)
{
    const size_t bytes = (size_t(96) << 20) + 100, page = 4096, written = size_t(1) << 20;
    char* guard = static_cast<char*>(NkArenaAllocate(60));
    char* p = static_cast<char*>(NkArenaAllocate(bytes));
    ASSERT_NE(p, nullptr);
    auto fill = [&](char* a) {
        std::memset(a, 0x5a, written);
        std::memset(a + bytes - written, 0x5a, written);
    };
    // The whole pages of the written ends all hold c.
    auto holds = [&](const char* a, char c) {
        const size_t head = (page - reinterpret_cast<uintptr_t>(a) % page) % page;
        for (size_t k = head; k + page <= written; ++k)
            if (a[k] != c)
                return false;
        for (size_t k = bytes - written + page; k + page <= bytes; ++k)
            if (a[k] != c)
                return false;
        return true;
    };
    fill(p);
    NkArenaFree(p);
    char* again = static_cast<char*>(NkArenaAllocate(bytes));
    ASSERT_EQ(again, p);
    EXPECT_TRUE(holds(again, 0x5a));
    nusko::NkArenaFreeNow(again);
    char* fresh = static_cast<char*>(NkArenaAllocate(bytes));
    ASSERT_EQ(fresh, p);
    EXPECT_TRUE(holds(fresh, 0));
    fresh[0] = 1, fresh[bytes - 1] = 2;  // and can be written again
    nusko::NkArenaFreeNow(fresh);
    nusko::NkArenaFreeNow(nullptr);  // ignored
    NkArenaFree(guard);
}

// An array tells from where its pages read as zeros: past every byte handed out before, so never over what an array
// freed before it wrote and kept.
TEST(MeshStorage, ArraysTellWhereTheyReadAsZeros)
{
    const size_t bytes = (size_t(112) << 20) + 100, page = 4096;  // larger than any block the other tests free
    size_t zeroFrom = bytes + 1;
    char* p = static_cast<char*>(NkArenaAllocate(bytes, zeroFrom));
    ASSERT_NE(p, nullptr);
    ASSERT_LE(zeroFrom, bytes);
    bool zeros = true;
    for (size_t k = zeroFrom; k < bytes; k += page)
        zeros = zeros && p[k] == 0 && p[std::min(k + page, bytes) - 1] == 0;
    EXPECT_TRUE(zeros);
    std::memset(p, 0x5a, bytes);
    NkArenaFree(p);  // its pages kept with what they hold
    char* again = static_cast<char*>(NkArenaAllocate(bytes, zeroFrom));
    ASSERT_EQ(again, p);
    EXPECT_EQ(zeroFrom, bytes);
    EXPECT_EQ(again[bytes - 1], 0x5a);
    nusko::NkArenaFreeNow(again);
}

// Past the last array, to the end of the large page it ends in, the pages are given back (a freed array kept there
// no longer holds what it wrote): once the arrays are written, and when a scratch array there is freed at once. The
// last array and what lies past that large page keep their bytes. The last array is larger than any block the other
// tests free, so that it goes to the end.
TEST(MeshStorage, PagesPastTheLastArrayGoBack)
{
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20, kPage = 4096;
    const size_t bytes = (size_t(120) << 20) + 5000, after = size_t(3) << 20;
    for (const size_t scratch : {size_t(0), size_t(64) << 10}) {
        char* last = static_cast<char*>(NkArenaAllocate(bytes));
        char* freed = static_cast<char*>(NkArenaAllocate(after));
        ASSERT_NE(last, nullptr);
        ASSERT_NE(freed, nullptr);
        ASSERT_GE(freed, last + bytes);
        std::memset(last + bytes - kPage, 0x5a, kPage);
        std::memset(freed, 0x5a, after);
        NkArenaFree(freed);  // its pages kept with what they hold
        if (scratch) {
            char* table = static_cast<char*>(NkArenaAllocate(scratch));
            ASSERT_EQ(table, freed);
            std::memset(table, 0x3c, scratch);
            nusko::NkArenaFreeNow(table);
        } else {
            nusko::NkArenaForgetPastEnd();
        }
        const uintptr_t end = (reinterpret_cast<uintptr_t>(freed) + scratch + kLargePage - 1) / kLargePage * kLargePage;
        const size_t goneTo = size_t(end - reinterpret_cast<uintptr_t>(freed));
        bool kept = true, gone = true;
        for (size_t k = 0; k < kPage; ++k)
            kept = kept && last[bytes - kPage + k] == 0x5a;
        for (size_t k = kPage; k + kPage <= goneTo; ++k)
            gone = gone && freed[k] == 0;
        for (size_t k = goneTo; k < after; ++k)
            kept = kept && freed[k] == 0x5a;
        EXPECT_TRUE(kept) << scratch;
        EXPECT_TRUE(gone) << scratch;
        nusko::NkArenaFreeNow(last);
    }
}

// Backing an array's pages ahead of its writes keeps what its backed pages already hold, and takes any part of an
// array, whatever its alignment; the same on a thread of its own while the caller writes the parts behind it.
TEST(MeshStorage, PreparedPagesKeepTheirBytes)
{
    const size_t bytes = (size_t(5) << 20) + 100;  // past what is backed without a thread
    struct Case {
        size_t from, length;
    } cases[] = {{0, bytes}, {13, 5000}, {(size_t(1) << 20) - 3, 9000}, {bytes - 1, 1}, {0, 0}};
    for (bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "on a thread" : "in the call");
        unsigned char* p = static_cast<unsigned char*>(NkArenaAllocate(bytes));
        ASSERT_NE(p, nullptr);
        for (size_t k = 0; k < (size_t(1) << 20); ++k)
            p[k] = uint8_t(k * 7 + 1);   // the first MiB written before
        if (behind) {
            nusko::NkArenaPreparer prepared;
            prepared.Start({{p + cases[0].from, cases[0].length}, {p + cases[1].from, cases[1].length},
                            {p + cases[2].from, cases[2].length}, {p + cases[3].from, cases[3].length},
                            {p + cases[4].from, cases[4].length}, {nullptr, 100}});
            // Written while the pages are being backed: kept.
            for (size_t k = size_t(2) << 20; k < bytes; ++k)
                p[k] = uint8_t(k * 3 + 2);
            prepared.Wait();
        } else {
            for (const Case& c : cases)
                nusko::NkArenaPrepare(p + c.from, c.length);
            nusko::NkArenaPrepare(nullptr, 100);   // ignored
            for (size_t k = size_t(2) << 20; k < bytes; ++k)
                p[k] = uint8_t(k * 3 + 2);
        }
        bool same = true;
        for (size_t k = 0; k < (size_t(1) << 20) && same; ++k)
            same = p[k] == uint8_t(k * 7 + 1);
        for (size_t k = size_t(2) << 20; k < bytes && same; ++k)
            same = p[k] == uint8_t(k * 3 + 2);
        EXPECT_TRUE(same);
        p[bytes - 1] = 5;
        EXPECT_EQ(p[bytes - 1], 5);
        NkArenaFree(p);
    }
}

TEST(MeshStorage, LevelBeyondTheRangeIsRefusedAndReported)
{
    EXPECT_EQ(NkArenaAllocate(size_t(nusko::NkArenaReserved()) + 1), nullptr);
    const uint64_t before = NkArenaBytesInUse();
    // Each array alone fits, all three together do not: the level is left empty, nothing stays taken, one report.
    const uint32_t n = uint32_t(nusko::NkArenaReserved() / 3 / sizeof(nusko::NkMeshEdge) * 2);
    nusko::NkMesh m;
    m.Init();
    allocationErrors = 0;
    const nusko::KvErrorFxType previous = nusko::KvSetErrorFx(countErrors);
    EXPECT_EQ(m.Construct(n / 2, n, n / 2), 0);
    nusko::KvSetErrorFx(previous);
    EXPECT_EQ(allocationErrors, 1);
    EXPECT_EQ(m.vertices, nullptr);
    EXPECT_EQ(m.edges, nullptr);
    EXPECT_EQ(m.facets, nullptr);
    EXPECT_EQ(NkArenaBytesInUse(), before);
}

TEST(MeshStorage, LinksStandForTheElementsTheyWereGiven)
{
    MeshInput m = cube();
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkSubdivideMeshStamLoop(1), 1);
    const nusko::NkMesh& s = level(0);
    const nusko::NkMesh& t = level(1);
    // Links within a level and between levels read back as the pointers they were set from.
    for (int32_t i = 0; i < s.vertexCount; ++i) {
        NkLink<nusko::NkMeshVertex> l = t.vertices + i;
        EXPECT_EQ(static_cast<nusko::NkMeshVertex*>(l), t.vertices + i);
        EXPECT_EQ(t.Parent(*s.ChildOf(s.vertices[i])), &s.vertices[i]);
    }
    for (int32_t i = 0; i < s.facetCount; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(t.Parent(*s.Child(s.facets[i], k)), &s.facets[i]);
    for (int32_t i = 0; i < s.edgeCount; ++i) {
        const nusko::NkMeshEdge& e = s.edges[i];
        EXPECT_EQ(s.HalfA(e)->end0, s.ChildOf(*e.end0));
        EXPECT_EQ(s.HalfB(e)->end1, s.ChildOf(*e.end1));
        EXPECT_EQ(t.Parent(*s.HalfA(e)), &e);
        EXPECT_EQ(t.Parent(*s.HalfB(e)), &e);
    }
    NkLink<nusko::NkMeshVertex> none = nullptr;
    EXPECT_EQ(static_cast<nusko::NkMeshVertex*>(none), nullptr);
    NkRemoveMeshes();
}

TEST(MeshStorage, WhatRecordsWorkOutReadsBackAsItWasMade)
{
    // A cube with a triangle-fanned face, its faces in two groups with their own words, one face not selected.
    MeshInput m = cube();
    for (size_t k = 0; k < m.quads.size(); ++k)
        m.quads[k].group = int32_t(k % 2), m.quads[k].userWord = uint32_t(10 + k);
    m.quads[5].selected = 0;
    const MESHQUAD side = m.quads[1];
    m.quads.erase(m.quads.begin() + 1);
    m.tri(side.index[0], side.index[1], side.index[2]).userWord = 20;
    m.tri(side.index[0], side.index[2], side.index[3]).userWord = 21;
    ASSERT_EQ(m.generate(), 1);
    ASSERT_EQ(NkSubdivideMeshStamLoop(2), 2);
    for (uint32_t l = 0; l < 3; ++l) {
        nusko::NkMesh& L = level(l);
        // The smoothed levels have no normals until they are asked for, and then those of their facets.
        EXPECT_EQ(L.facetNormals == nullptr, l > 0) << l;
        for (int32_t i = 0; i < L.facetCount; ++i) {
            const nusko::NkMeshFacet& f = L.facets[i];
            const nusko::TqFloat4& n = L.Normal(f);
            nusko::TqFloat4 direct;
            nusko::TqStore(direct, nusko::NkMesh::FacetNormal(f));
            EXPECT_TRUE(n.x == direct.x && n.y == direct.y && n.z == direct.z) << l << " " << i;
            // Side k runs from corner k to corner k + 1.
            const int c = f.CornerCount();
            for (int k = 0; k < c; ++k) {
                const nusko::NkMeshEdge* e = f.side[k];
                const nusko::NkMeshVertex *a = f.Corner(k), *b = f.Corner((k + 1) % c);
                EXPECT_TRUE((e->end0 == a && e->end1 == b) || (e->end0 == b && e->end1 == a)) << l << " " << i;
            }
            EXPECT_EQ(f.Corner(3) != nullptr, c == 4);
            if (l == 2)
                continue;
            // Children carry their parent's traits but no polygon; a split quadrangle finds its centre.
            for (int k = 0; k < 4 && L.Child(f, k); ++k) {
                const nusko::NkFacetTraits& t = level(l + 1).Traits(*L.Child(f, k));
                EXPECT_TRUE(t == L.Traits(f).Derived()) << l << " " << i;
                EXPECT_EQ(L.Child(f, k)->MadeBy(), nusko::NkCode("KERN"));
            }
            if (L.FacePoint(f)) {
                EXPECT_EQ(level(l + 1).ParentFacet(*L.FacePoint(f)), &f);
            }
        }
        for (int32_t i = 0; i < L.edgeCount && l < 2; ++i)
            if (const nusko::NkMeshVertex* mid = L.Midpoint(L.edges[i])) {
                EXPECT_EQ(level(l + 1).ParentEdge(*mid), &L.edges[i]);
            }
    }
    // A new selection keeps every other trait.
    std::vector<nusko::NkFacetTraits> before;
    for (int32_t i = 0; i < level(2).facetCount; ++i)
        before.push_back(level(2).Traits(level(2).facets[i]));
    NkMeshSelectAllFacets(7);
    for (int32_t i = 0; i < level(2).facetCount; ++i) {
        nusko::NkFacetTraits t = before[size_t(i)];
        t.selected = 7;
        EXPECT_TRUE(level(2).Traits(level(2).facets[i]) == t) << i;
    }
    NkRemoveMeshes();
}

TEST(MeshStorageDeathTest, ProgramEndsCleanlyWithLevelsStillHeld)
{
    // The contexts give their levels back to the arena while the program's statics are destroyed.
    EXPECT_EXIT(
        {
            MeshInput m = cube();
            if (m.generate() == 1 && NkSubdivideMeshStamLoop(1) == 1 && NkPushContext() && m.generate() == 1)
                std::exit(0);
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(MeshStorageDeathTest, LinkToAnElementOutsideTheLevelsStops)
{
    nusko::NkMeshVertex outside{};
    EXPECT_DEATH(
        {
            NkLink<nusko::NkMeshVertex> l = &outside;
            (void)l;
        },
        "outside the level arrays");
}
