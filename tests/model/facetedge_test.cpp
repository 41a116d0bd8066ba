/*
 * Checks the shared and virtual flags that the layer passes write into a facet's node words. Word
 * k of a facet holds the index of corner k and the flags of the edge from that corner to the next,
 * the last one wrapping to corner 0. Each test builds a small layer, runs one pass and reads the
 * words back.
 */
#include "fixture.h"

#include <cmath>

#include "model/heap.h"

#include "model/facet.h"
#include "model/facetedge.h"
#include "model/vector.h"
#include "panels/linestyle.h"

class EdgeFlagTest : public ModelTest {
protected:
    static uint32_t Word(const LAYER* l, int f, int k) { return FACET_NodeWords(&l->pFacet[f])[k]; }

    LAYER* Cube()
    {
        LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
        // Neighbouring faces walk their common edge in opposite directions: the first face goes 0
        // -> 3, the last one 3 -> 0. A face listed the other way round would break this pairing.
        const uint32_t faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                      {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        for (const auto& q : faces)
            Facet_Add(l, 1, 1, 4, q[0], q[1], q[2], q[3], nullptr, 0, 0);
        return l;
    }
};

TEST_F(EdgeFlagTest, ClosedCubeSharesEveryEdge)
{
    LAYER* l = Cube();
    ASSERT_EQ(Facet_SetLayerMultipleFlag(l), 1);
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(Word(l, f, k) & NODEWORD_SHARED) << f << " " << k;
    // Each of the 12 edges is held once in the table.
    FACETEDGEROW* table = Facet_EdgeMakeTable(l);
    ASSERT_NE(table, nullptr);
    // Six faces of four sides make 24 walks, two for each edge, so 12 slots are filled; -1 marks a
    // free slot.
    int held = 0;
    for (int i = 0; i < l->iNbNode; ++i)
        for (int k = 0; k < 4; ++k)
            held += table[i].iNeighbour[k] != -1;
    EXPECT_EQ(held, 12);
    // The table belongs to the caller, and a size of 0 releases it.
    AllocPtr2_(&table, 0, 0);
}

TEST_F(EdgeFlagTest, OpenBordersAndSingleFacets)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // Two edges start with the flag already set. No other facet walks them, so the pass has to
    // clear old flags as well as set new ones.
    Facet_Add(l, 1, 1, 4, 0 | NODEWORD_SHARED, 1 | NODEWORD_SHARED, 2, 3, nullptr, 0, 0);
    ASSERT_EQ(Facet_SetLayerMultipleFlag(l), 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE(Word(l, 0, k) & NODEWORD_SHARED);
    LAYER* t = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Facet_Add(t, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(t, 1, 1, 3, 0, 2, 3, 0, nullptr, 0, 0);
    ASSERT_EQ(Facet_SetLayerMultipleFlag(t), 1);
    EXPECT_TRUE(Word(t, 0, 2) & NODEWORD_SHARED);    // 2 -> 0
    EXPECT_TRUE(Word(t, 1, 0) & NODEWORD_SHARED);    // 0 -> 2
    EXPECT_FALSE(Word(t, 0, 0) & NODEWORD_SHARED);
    EXPECT_FALSE(Word(t, 0, 1) & NODEWORD_SHARED);
    EXPECT_FALSE(Word(t, 1, 1) & NODEWORD_SHARED);
    EXPECT_FALSE(Word(t, 1, 2) & NODEWORD_SHARED);
}

TEST_F(EdgeFlagTest, StarCentreRelocatesEdges)
{
    // A fan of eight triangles around node 0: its row holds four edges, the others go to the rim's rows.
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}});
    for (int i = 0; i < 8; ++i)
        Node_AddLone(l, static_cast<float>(std::cos(i * 0.785)), static_cast<float>(std::sin(i * 0.785)), 0, 0);
    // The modulo closes the fan: for i = 7 the triangle is 0, 8, 1.
    for (int i = 0; i < 8; ++i)
        Facet_Add(l, 1, 1, 3, 0, 1 + i, 1 + (i + 1) % 8, 0, nullptr, 0, 0);
    ASSERT_EQ(Facet_SetLayerMultipleFlag(l), 1);
    for (int f = 0; f < 8; ++f) {
        // Words 0 and 2 are the spokes, each walked by two triangles; word 1 is the rim edge,
        // which only one triangle has.
        EXPECT_TRUE(Word(l, f, 0) & NODEWORD_SHARED);
        EXPECT_FALSE(Word(l, f, 1) & NODEWORD_SHARED);
        EXPECT_TRUE(Word(l, f, 2) & NODEWORD_SHARED);
    }
}

TEST_F(EdgeFlagTest, VirtualEdgesFromVectors)
{
    csCurrentStyle = {0, 0, 0, 1, 1, 1};
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    Facet_Add(l, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    // This vector runs 2 -> 1, against the facet's walk 1 -> 2; the list pass below finds it all
    // the same.
    Vector_Add(l, 2, 1, 0, nullptr, 0, 0);
    l->pVector[1].dwStyle |= VEC_HIDDEN;
    ASSERT_EQ(Facet_SetLayerVirtualFlag(l), 1);
    EXPECT_FALSE(Word(l, 0, 0) & NODEWORD_VIRTUAL);   // 0-1 has a vector
    EXPECT_TRUE(Word(l, 0, 1) & NODEWORD_VIRTUAL);    // 1-2 only a hidden one
    EXPECT_TRUE(Word(l, 0, 2) & NODEWORD_VIRTUAL);    // 2-0 none
    const int32_t list[] = {0};
    Facet_SetListVirtualFlag(l, list, 1);
    EXPECT_FALSE(Word(l, 0, 1) & NODEWORD_VIRTUAL);   // a hidden vector counts here
    EXPECT_TRUE(Word(l, 0, 2) & NODEWORD_VIRTUAL);
    // A list of no facets counts as success.
    EXPECT_EQ(Facet_SetListVirtualFlag(l, list, 0), 1);
}

TEST_F(EdgeFlagTest, VirtualEdgesWithRepeatedSegments)
{
    // A triangle among many repeated segments (pasted node text): a repeated segment with one visible copy is a
    // visible edge, and the flags are set at once.
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0},
                                  {3, 0, 0}, {3, 1, 0}, {4, 0, 0}, {4, 1, 0}});
    Facet_Add(l, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    auto put = [&](int a, int b, uint32_t style) {
        // Room is made before the record is written at the end, and repeated pairs stay separate
        // records. A failed ASSERT leaves only the lambda, not the test.
        ASSERT_EQ(Vector_AddNb(l, 1), 1);
        l->pVector[l->iNbVector++] = VECTOR{a, b, style};
    };
    // The hidden copy of 0-1 comes before the visible one, so a search that stopped at the first
    // match would wrongly call the edge virtual.
    put(0, 1, VEC_HIDDEN);
    put(0, 1, 0);
    put(1, 2, VEC_HIDDEN);
    // Ten nodes give 45 pairs; without the triangle's three sides 42 remain, so three rounds add
    // 126 vectors to the three above.
    for (int copy = 0; copy < 3; ++copy)
        for (int a = 0; a < 10; ++a)
            for (int b = a + 1; b < 10; ++b)
                if (!(a == 0 && b == 1) && !(a == 1 && b == 2) && !(a == 0 && b == 2))
                    put(a, b, 0);
    ASSERT_EQ(Facet_SetLayerVirtualFlag(l), 1);
    EXPECT_FALSE(Word(l, 0, 0) & NODEWORD_VIRTUAL);
    EXPECT_TRUE(Word(l, 0, 1) & NODEWORD_VIRTUAL);
    EXPECT_TRUE(Word(l, 0, 2) & NODEWORD_VIRTUAL);
}
