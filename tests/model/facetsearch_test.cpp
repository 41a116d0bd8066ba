/*
 * Checks the ways of finding facets: by screen point, by a run of nodes, by the current selection
 * and by an object's nodes. The point searches compare with the nodes' screen coordinates, which
 * the tests fill in by hand. Facet_Search remembers its last hit between calls, even from one test
 * to the next, so the order of calls decides which of several stacked facets comes back. Some
 * tests also set globals for the view and the priority list.
 */
#include "fixture.h"

#include "drawing/drawwin.h"
#include "drawing/priority.h"
#include "viewpoints/pov.h"
#include "model/facet.h"
#include "model/facetsearch.h"
#include "model/heap.h"
#include "model/object.h"

#include <cmath>

class SearchTest : public ModelTest {
protected:
    // A layer whose nodes stand at the given screen positions too.
    LAYER* ScreenLayer(int num, std::initializer_list<XYZ> points)
    {
        LAYER* l = LayerWithNodes(num, points);
        // Screen and model coordinates are made equal, so a search point can be read directly
        // against the node list. Nodes added after this call need the same copy.
        for (int i = 0; i < l->iNbNode; ++i) {
            l->pNode[i].xs = l->pNode[i].x;
            l->pNode[i].ys = l->pNode[i].y;
        }
        return l;
    }
};

TEST_F(SearchTest, CyclesThroughStackedFacets)
{
    // Layer 0 is reported as slot 7 and layer 1 as slot 8.
    LAYER* a = ScreenLayer(0, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {300, 300, 0}, {310, 300, 0},
                               {300, 310, 0}});
    Facet_Add(a, 1, 1, 4, 0, 1, 2, 3, nullptr, 0, 0);
    Facet_Add(a, 1, 1, 3, 4, 5, 6, 0, nullptr, 0, 0);   // elsewhere
    Facet_Add(a, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    LAYER* b = ScreenLayer(1, {{10, 10, 0}, {90, 10, 0}, {50, 90, 0}});
    // The point (60, 40) lies in this triangle too: at height 40 it spans x from 25 to 75.
    Facet_Add(b, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    int slot = -1, facet = -1;
    // The search goes on after the last hit of any earlier search: come round to the last stacked facet first.
    for (int i = 0; i < 3 && !(slot == 8 && facet == 0); ++i)
        ASSERT_EQ(Facet_Search(60, 40, &slot, &facet), 1);
    ASSERT_EQ(slot, 8);
    ASSERT_EQ(facet, 0);
    struct Hit {
        int slot, facet;
    } expect[] = {{7, 0}, {7, 2}, {8, 0}, {7, 0}};
    // Hits come by rising facet index within a layer, then from the next layer, then round to the
    // first. Facet 1 of the first layer is passed over, as it lies elsewhere.
    for (const Hit& e : expect) {
        ASSERT_EQ(Facet_Search(60, 40, &slot, &facet), 1);
        EXPECT_EQ(slot, e.slot);
        EXPECT_EQ(facet, e.facet);
    }
    // A miss leaves the remembered hit (7, 0) in place, so the next search gives facet 2.
    EXPECT_EQ(Facet_Search(500, 500, &slot, &facet), 0);
    ASSERT_EQ(Facet_Search(60, 40, &slot, &facet), 1);   // resumes after the last hit
    EXPECT_EQ(facet, 2);
    // Facets deleted under the remembered index: the search starts again at the first candidate layer.
    Facet_Del(a, 2, 1);
    // Deleting from the highest index down keeps index 1 naming the same facet. Only facet 0
    // remains, below the remembered index 2.
    Facet_Del(a, 1, 1);
    ASSERT_EQ(Facet_Search(60, 40, &slot, &facet), 1);
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(facet, 0);
    // A layer with this flag is skipped, so the search keeps coming back to the one facet left in
    // slot 7.
    b->wFlags |= LAYER_VIEWCONE_OUT;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Facet_Search(60, 40, &slot, &facet), 1);
        EXPECT_EQ(slot, 7);
    }
}

TEST_F(SearchTest, ConcaveOutlineAndAllHits)
{
    // An L: its bounding rectangle holds (80, 80), its outline does not.
    LAYER* l = ScreenLayer(0, {{0, 0, 0}, {100, 0, 0}, {100, 40, 0}, {40, 40, 0}, {40, 100, 0}, {0, 100, 0}});
    uint32_t* list = nullptr;
    AllocPtr2_(&list, 0, 6 * 4);
    for (uint32_t i = 0; i < 6; ++i)
        list[i] = i;
    // Beyond four nodes the indices come in the list, and the four single node arguments stay 0.
    Facet_Add(l, 1, 1, 6, 0, 0, 0, 0, list, 0, 0);
    int slot, facet, count = -1;
    EXPECT_EQ(Facet_Search(80, 80, &slot, &facet), 0);
    EXPECT_EQ(Facet_Search(20, 80, &slot, &facet), 1);
    FACETDEPTH* hits = Facet_SearchAtPoint(20, 20, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(hits[0].layer, l);
    // The list of hits is the caller's to release; without a hit it is null and the count is 0.
    AllocPtr2_(&hits, 0, 0);
    EXPECT_EQ(Facet_SearchAtPoint(80, 80, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(SearchTest, ClippedFacetsAreFoundThroughTheirPieces)
{
    LAYER* l = ScreenLayer(0, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
    Facet_Add(l, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    // With a corner not drawn, the facet's own outline no longer serves for the hit test, although
    // (80, 20) lies within it.
    l->pNode[2].bFlags |= NODE_NOTDRAWN;
    int slot, facet;
    EXPECT_EQ(Facet_Search(80, 20, &slot, &facet), 0);   // no priority list: no piece to hit
    LAYER* ghost = pLayer[LAYER_SLOT_GHOST];
    // The piece is the part of the facet below the line y = x / 2. At x = 80 it reaches up to 40
    // and holds (80, 20); at x = 90 it reaches 45 and leaves out (90, 80).
    for (XYZ p : {XYZ{0, 0, 0}, XYZ{100, 0, 0}, XYZ{100, 50, 0}}) {
        Node_AddLone(ghost, p.x, p.y, p.z, 0);
        ghost->pNode[ghost->iNbNode - 1].xs = p.x;
        ghost->pNode[ghost->iNbNode - 1].ys = p.y;
    }
    Facet_Add(ghost, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    // Ties the piece to facet 0 of the layer, so that a hit on the ghost layer is reported as slot
    // 7.
    ASSERT_EQ(Facet_SetPieceOrigin(ghost, 0, l, 0), 1);
    AllocPtr2_(&pPriority, 0, static_cast<int>(sizeof(PRIORITY)));
    pPriority[0] = {0, 0, ghost, 0};
    iNbPriority = 1;
    ASSERT_EQ(Facet_Search(80, 20, &slot, &facet), 1);
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(Facet_Search(90, 80, &slot, &facet), 0);   // in the facet, not in its piece
    // The list and its count are globals that outlive the test, so both are reset together; a
    // count left at 1 would describe a released list.
    AllocPtr2_(&pPriority, 0, 0);
    iNbPriority = 0;
}

TEST_F(SearchTest, DepthSort)
{
    FACETDEPTH list[5] = {};
    const double d[5] = {5, 1, 4, 1, 3};
    for (int i = 0; i < 5; ++i) {
        list[i].facet = i;
        list[i].distance = d[i];
    }
    // Both bounds are inclusive: 4 is the last index, not the count.
    Facet_QuickSortFacetListByDistanceOnRay(list, 0, 4);
    for (int i = 0; i + 1 < 5; ++i)
        EXPECT_LE(list[i].distance, list[i + 1].distance);
    // Facets 1 and 3 are equally far and may come in either order, so only the farthest facet has
    // a fixed place.
    EXPECT_EQ(list[4].facet, 0);
}

TEST_F(SearchTest, RunsOfNodes)
{
    // Nodes 4 to 7 repeat the positions of nodes 0 to 3, but the facet is searched by node index.
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0},
                                  {0, 1, 0}, {2, 2, 0}});
    Facet_Add(l, 1, 1, 4, 5, 6, 7, 8, nullptr, 0, 0);
    int dir = 0;
    // The edge 8 -> 5 closes the loop: node 8 is corner 3 and node 5 corner 0, so the run starts
    // at 3 and follows the facet's walk, direction 1.
    EXPECT_EQ(Facet_FacetFound(l, 0, 2, 8, 5, 0, 0, &dir), 3);
    EXPECT_EQ(dir, 1);
    // Asked for backwards, the same edge gives the same corner, with direction 2.
    EXPECT_EQ(Facet_FacetFound(l, 0, 2, 5, 8, 0, 0, &dir), 3);
    EXPECT_EQ(dir, 2);
    EXPECT_EQ(Facet_FacetFound(l, 0, 3, 6, 7, 8, 0, &dir), 1);
    // Nodes 5 and 7 are both corners but not neighbours, so they form no run.
    EXPECT_EQ(Facet_FacetFound(l, 0, 2, 5, 7, 0, 0, &dir), -1);
    EXPECT_EQ(dir, -1);
    // A run of five exceeds both the four node arguments and the facet's four corners.
    EXPECT_EQ(Facet_FacetFound(l, 0, 5, 5, 6, 7, 8, &dir), -1);
}

TEST_F(SearchTest, SelectionQuestions)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 0.5f, 0}});
    Facet_Add(l, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);   // area 2
    Facet_Add(l, 1, 1, 3, 0, 1, 4, 0, nullptr, 0, 0);   // area 0.5
    Facet_Add(l, 1, 1, 4, 0, 1, 2, 3, nullptr, 0, 0);   // area 4
    FACET* found = nullptr;
    EXPECT_EQ(Facet_IsSomeFacetInNodeSelection(l, &found, 0), -1);
    for (int n : {0, 1, 2, 3})
        Selection_AddNode(l, n, 0, 0, 1);
    // Facets 0 and 2 have all their nodes selected; facet 1 is out because node 4 is not. The last
    // argument moves the answer from facet 0 to facet 2.
    EXPECT_EQ(Facet_IsSomeFacetInNodeSelection(l, &found, 0), 0);
    EXPECT_EQ(found, &l->pFacet[0]);
    EXPECT_EQ(Facet_IsSomeFacetInNodeSelection(l, &found, 1), 2);
    // Facet 1 goes in last, at position 2 of the selection, so the 1 returned below is a facet
    // index and not a position in the list.
    for (int f : {2, 0, 1})
        Facet_AddToSelection(l, f, 0, 0, 0, nullptr);
    LAYER* where = nullptr;
    float area = 0;
    EXPECT_EQ(Facet_SelectionFindSmallestSurface(&where, &area), 1);
    EXPECT_EQ(where, l);
    EXPECT_FLOAT_EQ(area, 0.5f);
}

TEST_F(SearchTest, DepthSortedPick)
{
    // Two squares stacked under the same screen rectangle, at heights 0 and 1, seen from above.
    LAYER* l = ScreenLayer(0, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}});
    for (XYZ p : {XYZ{0, 0, 1}, XYZ{100, 0, 1}, XYZ{100, 100, 1}, XYZ{0, 100, 1}}) {
        Node_AddLone(l, p.x, p.y, p.z, 0);
        l->pNode[l->iNbNode - 1].xs = p.x;
        l->pNode[l->iNbNode - 1].ys = p.y;
    }
    Facet_Add(l, 1, 1, 4, 0, 1, 2, 3, nullptr, 0, 0);
    Facet_Add(l, 1, 1, 4, 4, 5, 6, 7, nullptr, 0, 0);
    rectDrawWin = MODELRECT{0, 0, 100, 100};
    // The eye stands at height 100 straight above the target, so the square at height 1 is met at
    // distance 99 and the one at height 0 at distance 100.
    pCurPov->flEyeX = 50;
    pCurPov->flEyeY = 50;
    pCurPov->flEyeZ = 100;
    pCurPov->flTargetX = 50;
    pCurPov->flTargetY = 50;
    pCurPov->flTargetZ = 0;
    pCurPov->flFocal = 50;
    int slot = -1, facet = -1, count = 0;
    float x, y, z;
    // Rank 0 asks for the nearest hit, while the count tells how many facets lie under the point.
    ASSERT_EQ(Facet_Search1(50, 50, &slot, &facet, &x, &y, &z, 0, &count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(slot, 7);
    EXPECT_EQ(facet, 1);
    EXPECT_NEAR(z, 1.0f, 1e-4);
    ASSERT_EQ(Facet_Search1(50, 50, &slot, &facet, &x, &y, &z, 1, &count), 1);
    EXPECT_EQ(facet, 0);
    EXPECT_NEAR(z, 0.0f, 1e-4);
    // A rank past the last comes round to the nearest.
    ASSERT_EQ(Facet_Search1(50, 50, &slot, &facet, nullptr, nullptr, nullptr, 2, nullptr), 1);
    EXPECT_EQ(facet, 1);
    // The hit position and the count are optional and may be null.
    EXPECT_EQ(Facet_Search1(500, 500, &slot, &facet, nullptr, nullptr, nullptr, 0, nullptr), 0);
}

TEST_F(SearchTest, TheLargestFacetIsHitAndGrowsNoFurther)
{
    // A polygon of 0x4000 nodes, the largest facet: the hit test is sized for it, and inserting one more node is
    // refused (message 497), since no bloc or document could hold the grown facet.
    const int n = 0x4000;
    LAYER* l = LAY_Create(0, 0, 0);
    // Room for the ring and for one spare node, which has index n.
    Node_AddNb(l, n + 1);
    for (int i = 0; i < n; ++i) {
        // The ring has radius 90 around (100, 100), so it spans 10 to 190: the centre is a hit and
        // (5, 5) a miss.
        double a = 2 * M_PI * i / n;
        Node_AddLone(l, static_cast<float>(100 + 90 * std::cos(a)), static_cast<float>(100 + 90 * std::sin(a)), 0, 1);
    }
    Node_AddLone(l, 195, 100, 0, 1);
    for (int i = 0; i <= n; ++i) {
        l->pNode[i].xs = l->pNode[i].x;
        l->pNode[i].ys = l->pNode[i].y;
    }
    uint32_t* list = nullptr;
    AllocPtr2_(&list, 0, n * 4);
    for (int i = 0; i < n; ++i)
        list[i] = static_cast<uint32_t>(i);
    ASSERT_EQ(Facet_Add(l, 1, 1, n, 0, 0, 0, 0, list, 0, 0), 1);
    EXPECT_EQ(Facet_InsertNewNode(&l->pFacet[0], 0, static_cast<uint32_t>(n)), 0);
    EXPECT_EQ(FACET_NodeCount(&l->pFacet[0]), n);
    // A refused insertion must leave the list as it was, with nothing shifted: entry 1 is still
    // node 1.
    EXPECT_EQ(l->pFacet[0].poly.pNodeList[1], 1u);
    int slot, facet;
    EXPECT_EQ(Facet_Search(100, 100, &slot, &facet), 1);
    EXPECT_EQ(Facet_Search(5, 5, &slot, &facet), 0);
}

TEST_F(SearchTest, FacetInsideAnObjectAndOverlaps)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}});
    // One corner carries a flag bit, so only the index part of the word may be compared with the
    // object's nodes.
    Facet_Add(l, 1, 1, 3, 0, 1 | NODEWORD_VIRTUAL, 2, 0, nullptr, 0, 0);
    int32_t nodes[3] = {2, 0, 1};
    OBJECT o = {};
    o.iNbNode = 3;
    o.pNodeList = nodes;
    // One byte for each node of the layer. The 9s show that the buffer is rewritten: node 3 is not
    // in the object and gets 0.
    uint8_t buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(Facet_IsFacetInObject(l, &l->pFacet[0], &o, buffer), 1);
    EXPECT_EQ(buffer[3], 0);
    // With a count of 2 the object holds only nodes 2 and 0, and one missing corner is enough to
    // rule the facet out.
    o.iNbNode = 2;
    EXPECT_EQ(Facet_IsFacetInObject(l, &l->pFacet[0], &o, buffer), 0);
    // Rectangles a and b share only the corner (10, 10), while c begins at x = 11, one past the
    // right side of a.
    MODELRECT a = {0, 0, 10, 10}, b = {10, 10, 20, 20}, c = {11, 0, 20, 10};
    EXPECT_EQ(Facet_ClipPolygontByRect(nullptr, nullptr, nullptr, &a, &b), 1);   // edges included
    EXPECT_EQ(Facet_ClipPolygontByRect(nullptr, nullptr, nullptr, &a, &c), 0);
}
