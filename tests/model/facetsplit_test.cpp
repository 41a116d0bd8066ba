#include "fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "model/facet.h"
#include "model/facetsplit.h"
#include "model/heap.h"

class SplitTest : public ModelTest {
protected:
    // A polygon facet over the nodes of an outline given in order.
    LAYER* Outline(std::initializer_list<XYZ> points)
    {
        LAYER* l = LAY_Create(-1, 0, 0);
        for (const XYZ& p : points)
            Node_AddLone(l, p.x, p.y, p.z, 0);
        int n = static_cast<int>(points.size());
        if (n <= 4) {
            Facet_Add(l, 1, 7, n, 0, 1, 2, n == 4 ? 3 : 0, nullptr, 0, 0);
        } else {
            uint32_t* list = nullptr;
            AllocPtr2_(&list, 0, n * 4);
            for (int i = 0; i < n; ++i)
                list[i] = static_cast<uint32_t>(i);
            Facet_Add(l, 1, 7, n, 0, 0, 0, 0, list, 0, 0);
        }
        return l;
    }

    // Every piece has at most max nodes, is convex and turns the way the outline does; the pieces cover it.
    static void CheckPieces(const LAYER* l, int first, int max, int outlineNodes, double outlineArea)
    {
        int removed = 0;
        double area = 0;
        for (int f = first; f < l->iNbFacet; ++f) {
            const FACET* facet = &l->pFacet[f];
            int n = FACET_NodeCount(facet);
            const uint32_t* w = FACET_NodeWords(facet);
            EXPECT_LE(n, max);
            EXPECT_EQ(facet->iColor, 7);
            removed += n - 2;
            double a = 0;
            for (int i = 0; i < n; ++i) {
                const NODE& p = l->pNode[w[i] & NODEWORD_INDEX];
                const NODE& q = l->pNode[w[(i + 1) % n] & NODEWORD_INDEX];
                const NODE& r = l->pNode[w[(i + 2) % n] & NODEWORD_INDEX];
                double cross = (q.x - p.x) * (r.y - q.y) - (q.y - p.y) * (r.x - q.x);
                EXPECT_GE(cross * (outlineArea > 0 ? 1 : -1), -1e-9) << "piece " << f << " is not convex";
                a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
            }
            area += a / 2;
        }
        EXPECT_EQ(removed, outlineNodes - 2);
        EXPECT_NEAR(area, outlineArea, 1e-4);
    }
};

TEST_F(SplitTest, ConvexHexagon)
{
    for (int max : {3, 4}) {
        LAYER* l = Outline({{2, 0, 0}, {1, 1.7f, 0}, {-1, 1.7f, 0}, {-2, 0, 0}, {-1, -1.7f, 0}, {1, -1.7f, 0}});
        ASSERT_EQ(Facet_Divide(l, 0, max), 1) << max;
        CheckPieces(l, 1, max, 6, 10.2);
        if (max == 3)
            EXPECT_EQ(l->iNbFacet - 1, 4);
        else
            EXPECT_EQ(l->iNbFacet - 1, 2);   // the sizes add up: two quadrangles, not a quadrangle and a triangle
    }
}

TEST_F(SplitTest, ConcaveOutlineBothWays)
{
    // An L: the reflex corner at (1, 1).
    LAYER* ccw = Outline({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
    ASSERT_EQ(Facet_Divide(ccw, 0, 4), 1);
    CheckPieces(ccw, 1, 4, 6, 3.0);
    LAYER* cw = Outline({{0, 2, 0}, {1, 2, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}, {0, 0, 0}});
    ASSERT_EQ(Facet_Divide(cw, 0, 4), 1);
    CheckPieces(cw, 1, 4, 6, -3.0);
    // The same outline standing in a vertical plane divides the same way.
    LAYER* wall = Outline({{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}, {1, 0, 2}, {0, 0, 2}});
    ASSERT_EQ(Facet_Divide(wall, 0, 3), 1);
    EXPECT_EQ(wall->iNbFacet - 1, 4);
}

TEST_F(SplitTest, SmallOrDegenerateFacets)
{
    LAYER* quad = Outline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_EQ(Facet_Divide(quad, 0, 4), 0);
    ASSERT_EQ(Facet_Divide(quad, 0, 3), 1);
    EXPECT_EQ(quad->iNbFacet, 3);
    LAYER* twice = Outline({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_EQ(Facet_Divide(twice, 0, 3), 0);
    EXPECT_EQ(twice->iNbFacet, 1);
    LAYER* line = Outline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    EXPECT_EQ(Facet_Divide(line, 0, 3), 0);
    EXPECT_EQ(line->iNbFacet, 1);
}

TEST_F(SplitTest, FailureLeavesNoPieces)
{
    // This outline crosses itself: the division makes a first piece, then finds no other and gives up. The
    // piece it had made goes with it, so that no face overlaps the facet that stays whole.
    LAYER* l = Outline({{3, 0, 0}, {4, 1, 0}, {0, 0, 0}, {0, 5, 0}, {5, 3, 0}});
    EXPECT_EQ(Facet_Divide(l, 0, 3), 0);
    EXPECT_EQ(l->iNbFacet, 1);
    EXPECT_EQ(FACET_NodeCount(&l->pFacet[0]), 5);
    EXPECT_EQ(_msize(l->pFacet), static_cast<int>(sizeof(FACET)));
}

TEST_F(SplitTest, SelectionAndLayerDivide)
{
    LAYER* l = Outline({{2, 0, 0}, {1, 1.7f, 0}, {-1, 1.7f, 0}, {-2, 0, 0}, {-1, -1.7f, 0}, {1, -1.7f, 0}});
    Facet_Add(l, 1, 7, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_AddToSelection(l, 0, 0, 0, 0, nullptr);
    int slot = -1, facet = -1;
    EXPECT_EQ(Facet_SelectionDivide(3, 1, &slot, &facet), 1);
    EXPECT_EQ(l->iNbFacet, 5);
    EXPECT_EQ(l->selFacet.iNb, 0);
    for (int f = 0; f < l->iNbFacet; ++f)
        EXPECT_EQ(FACET_NodeCount(&l->pFacet[f]), 3);
    LAYER* m = Outline({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
    Facet_LayerDivide(m, 3, 0);
    EXPECT_EQ(m->iNbFacet, 4);
}

TEST_F(SplitTest, CleaningALoop)
{
    uint32_t loop[6] = {1, 2, 2, 3, 4, 3};
    int n = 6;
    Facet_CheckAndCorrectNodes(loop, &n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(loop[0], 1u);
    EXPECT_EQ(loop[1], 2u);
    EXPECT_EQ(loop[2], 3u);
}

TEST_F(SplitTest, CutThroughAQuadrangle)
{
    // Quadrangle 0 1 2 3 cut through the edges 0-1 and 2-3: the cut inserted the nodes 4 and 5 for the first
    // side (marks 7 and 8) and their copies 6 and 7 for the second side (marks 1 and 6); 0 and 3 lie on the
    // first side (3), 1 and 2 on the second (2).
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0},
                                  {1, 1, 0}});
    uint32_t* list = nullptr;
    AllocPtr2_(&list, 0, 8 * 4);
    const uint32_t words[8] = {0, 4, 6, 1, 2, 7, 5, 3};
    std::memcpy(list, words, sizeof words);
    Facet_Add(l, 1, 3, 8, 0, 0, 0, 0, list, 0, 0);
    AllocPtr2_(&l->pScratch, 0, 8 * 4);
    const int32_t marks[8] = {3, 2, 2, 3, 7, 8, 1, 6};
    std::memcpy(l->pScratch, marks, sizeof marks);
    const int32_t facets[] = {0};
    Facet_SplitFacetsInList(l, facets, 1);
    ASSERT_EQ(l->iNbFacet, 2);
    const uint32_t first[4] = {0, 4, 5, 3}, second[4] = {6, 1, 2, 7};
    EXPECT_EQ(l->pFacet[0].wFlags & (FACET_POLYGON | FACET_TRIANGLE), 0);
    EXPECT_EQ(std::memcmp(l->pFacet[0].iNode, first, 16), 0);
    EXPECT_EQ(std::memcmp(l->pFacet[1].iNode, second, 16), 0);
    EXPECT_EQ(l->pFacet[1].iColor, 3);
    ASSERT_EQ(l->iNbVector, 2);
    EXPECT_EQ(l->pVector[0].iNode1, 4);
    EXPECT_EQ(l->pVector[0].iNode2, 5);
    EXPECT_EQ(l->pVector[1].iNode1, 6);
    EXPECT_EQ(l->pVector[1].iNode2, 7);
    AllocPtr2_(&l->pScratch, 0, 0);
}
