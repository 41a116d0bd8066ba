#include "fixture.h"

#include <algorithm>
#include <cmath>

#include "model/bloc.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/facetmerge.h"
#include "model/heap.h"
#include "model/vector.h"
#include "sculpt/meshbridge.h"
#include "shell/globals.h"
#include "panels/linestyle.h"

class MergeTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        csCurrentStyle = {0, 0, 0, 1, 1, 1};
    }
    static void SelectAll(LAYER* l)
    {
        Facet_SelectionFree(l);
        for (int f = 0; f < l->iNbFacet; ++f)
            Facet_AddToSelection(l, f, 1, 0, 0, nullptr);
        // The node selection follows the facet selection, without repeats.
        Facet_NodeSelectionFromFacetSelectionForLayer(l);
    }
    static std::vector<uint32_t> Loop(const LAYER* l, int f)
    {
        const uint32_t* w = FACET_NodeWords(&l->pFacet[f]);
        std::vector<uint32_t> out;
        for (int i = 0; i < FACET_NodeCount(&l->pFacet[f]); ++i)
            out.push_back(w[i] & NODEWORD_INDEX);
        return out;
    }
    // Unit squares in a row, each two triangles.
    static LAYER* Strip(int squares)
    {
        LAYER* l = LAY_Create(0, 0, 0);
        Node_AddNb(l, 2 * squares + 2);
        for (int i = 0; i <= squares; ++i) {
            Node_AddLone(l, static_cast<float>(i), 0, 0, 1);
            Node_AddLone(l, static_cast<float>(i), 1, 0, 1);
        }
        Facet_AddNb(l, 2 * squares);
        for (int i = 0; i < squares; ++i) {
            uint32_t a = 2 * i, b = 2 * i + 2, c = 2 * i + 3, d = 2 * i + 1;
            Facet_Add(l, 1, 1, 3, a, b, c, 0, nullptr, 1, 0);
            Facet_Add(l, 1, 1, 3, a, c, d, 0, nullptr, 1, 0);
        }
        return l;
    }
    // Two triangles over the square 0 1 2 3, sharing the diagonal 0-2.
    LAYER* Square(float lift = 0)
    {
        LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, lift}, {0, 1, 0}});
        Facet_Add(l, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);   // walks 0 -> 1 -> 2 -> 0: the diagonal downwards
        Facet_Add(l, 1, 1, 3, 0, 2, 3, 0, nullptr, 0, 0);   // walks 0 -> 2: upwards, kept
        return l;
    }
};

TEST_F(MergeTest, TwoCoplanarTriangles)
{
    LAYER* l = Square();
    SelectAll(l);
    FacetMerge_MergeFacetsOfSelection(0, 0, 1, 1e-9, 0);
    ASSERT_EQ(l->iNbFacet, 1);
    EXPECT_EQ(FACET_NodeCount(&l->pFacet[0]), 4);
    EXPECT_EQ(Loop(l, 0), (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(pEdgesTable, nullptr);   // tables released
}

TEST_F(MergeTest, VectorOnTheSharedEdge)
{
    LAYER* l = Square();
    Vector_Add(l, 0, 2, 0, nullptr, 0, 0);
    SelectAll(l);
    FacetMerge_MergeFacetsOfSelection(1, 0, 1, 1e-9, 0);
    EXPECT_EQ(l->iNbFacet, 2);
    SelectAll(l);
    FacetMerge_MergeFacetsOfSelection(0, 1, 1, 1e-9, 0);
    EXPECT_EQ(l->iNbFacet, 1);
    EXPECT_EQ(l->iNbVector, 0);
}

TEST_F(MergeTest, ToleranceOnTheNormals)
{
    LAYER* l = Square(0.01f);
    SelectAll(l);
    FacetMerge_MergeFacetsOfSelection(0, 0, 1, 1e-9, 0);
    EXPECT_EQ(l->iNbFacet, 2);
    double nx, ny, nz, mx, my, mz;
    Facet_GetNormalePF(l, &l->pFacet[0], &nx, &ny, &nz);
    Facet_GetNormalePF(l, &l->pFacet[1], &mx, &my, &mz);
    double gap = std::fabs(1 - std::fabs(nx * mx + ny * my + nz * mz));
    SelectAll(l);
    FacetMerge_MergeFacetsOfSelection(0, 0, 1, gap * 1.01, 0);
    EXPECT_EQ(l->iNbFacet, 1);
}

TEST_F(MergeTest, AttributesMustMatch)
{
    LAYER* l = Square();
    l->pFacet[1].iColor = 2;
    SelectAll(l);
    FacetMerge_MergeFacetsOfSelection(0, 0, 1, 1e-9, 0);
    EXPECT_EQ(l->iNbFacet, 2);
    SelectAll(l);
    FacetMerge_MergeFacetsOfSelection(0, 0, 0, 1e-9, 0);
    EXPECT_EQ(l->iNbFacet, 1);
}

TEST_F(MergeTest, DisagreeingOrientationsAreDubious)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Facet_Add(l, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 1, 3, 2, 0, 3, 0, nullptr, 0, 0);   // walks 2 -> 0 as the first one does: reversed
    SelectAll(l);
    ASSERT_EQ(FacetMerge_BuildTables(l, l->selFacet.pList, l->selFacet.iNb, 1), 1);
    EXPECT_GT(iDubiousFacets, 0);
    FacetMerge_FlushTables();
    FacetMerge_MergeFacetsOfSelection(0, 0, 1, 1e-9, 0);
    EXPECT_EQ(l->iNbFacet, 2);   // the layer is reported and left unmerged
}

TEST_F(MergeTest, ThreeFacetsOnOneEdge)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}});
    Facet_Add(l, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 1, 3, 1, 0, 3, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 1, 3, 0, 1, 4, 0, nullptr, 0, 0);
    ASSERT_EQ(FacetMerge_BuildTables(l, nullptr, 3, 0), 1);
    EXPECT_EQ(iDubiousFacets, 3);
    EXPECT_EQ(iDubiousEdges, 1);
    FacetMerge_FlushTables();
}

TEST_F(MergeTest, StripMergesInOnePass)
{
    // Four unit squares in a row, each two triangles: one polygon of the ten outline nodes remains.
    LAYER* l = Strip(4);
    SelectAll(l);
    FacetMerge_MergeFacetsOfSelection(0, 0, 1, 1e-9, 0);
    ASSERT_EQ(l->iNbFacet, 1);
    EXPECT_TRUE(l->pFacet[0].wFlags & FACET_POLYGON);
    EXPECT_EQ(FACET_NodeCount(&l->pFacet[0]), 10);
    double nx, ny, nz;
    Facet_GetNormalePF(l, &l->pFacet[0], &nx, &ny, &nz);
    EXPECT_NEAR(nz, 1.0, 1e-9);
    EXPECT_EQ(l->selFacet.iNb, 1);
}

TEST_F(MergeTest, FacetEdgesOnTheDiagonal)
{
    LAYER* l = Square();
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(l, 1, 2, 0, nullptr, 0, 0);
    Vector_Add(l, 2, 3, 0, nullptr, 0, 0);
    Vector_Add(l, 3, 0, 0, nullptr, 0, 0);
    SelectAll(l);
    FacetMerge_MakeFacetEdges();
    ASSERT_EQ(l->iNbVector, 5);
    EXPECT_EQ(l->pVector[4].iNode1, 0);
    EXPECT_EQ(l->pVector[4].iNode2, 2);
    Facet_SetLayerVirtualFlag(l);   // the edge flags follow the new vector
    FacetMerge_DeleteVirtualEdges(l);
    ASSERT_EQ(l->iNbVector, 4);
    EXPECT_EQ(l->iNbFacet, 2);
}

// The edges of a selection made without the merge tables are the merge tables' edges, in their order: on a mesh
// of every kind of side (shared either way, walked three times, a polygon, a repeated node, vectors on some), the
// vectors added are those of the tables' edges that no vector joins, in the tables' order.
TEST_F(MergeTest, FacetEdgesFollowTheMergeTablesOrder)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0},
                                  {1, 2, 0}, {2, 2, 0}, {1, 3, 0}});
    Facet_Add(l, 1, 1, 3, 0, 1, 4, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 1, 3, 0, 4, 3, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 1, 4, 1, 2, 5, 4, nullptr, 0, 0);
    Facet_Add(l, 1, 1, 3, 4, 1, 5, 0, nullptr, 0, 0);   // walks 4-1 the same way as the first: a flipped facet
    Facet_Add(l, 1, 1, 3, 3, 4, 7, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 1, 3, 4, 7, 3, 0, nullptr, 0, 0);   // 3-4 and 4-7 a third time
    Facet_Add(l, 1, 1, 3, 6, 6, 7, 0, nullptr, 0, 0);   // a repeated node: no side 6-6
    uint32_t* ring = nullptr;
    ASSERT_TRUE(AllocPtr2_(&ring, 0, 5 * 4));
    const uint32_t loop[5] = {4, 5, 8, 9, 7};
    std::copy(loop, loop + 5, ring);
    Facet_Add(l, 1, 1, 5, 0, 0, 0, 0, ring, 0, 0);
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(l, 5, 8, 0, nullptr, 0, 0);
    SelectAll(l);
    FacetMerge_SetSelectionVirtualFlag(l);
    ASSERT_EQ(FacetMerge_BuildTables(l, l->selFacet.pList, l->selFacet.iNb, 0), 1);
    std::vector<std::pair<int, int>> expected;
    for (int e = 0; e < iNextUsedEdge; ++e)
        if (pEdgesTable[e].iVirtual == static_cast<int32_t>(NODEWORD_VIRTUAL))
            expected.emplace_back(pEdgesTable[e].iLower, pEdgesTable[e].iHigher);
    FacetMerge_FlushTables();
    ASSERT_EQ(expected.size(), 13u);   // fifteen sides, two with vectors
    const int before = l->iNbVector;
    FacetMerge_MakeFacetEdges();
    std::vector<std::pair<int, int>> made;
    for (int v = before; v < l->iNbVector; ++v)
        made.emplace_back(l->pVector[v].iNode1, l->pVector[v].iNode2);
    EXPECT_EQ(made, expected);
    EXPECT_EQ(pEdgesTable, nullptr);
}

TEST_F(MergeTest, ContourAlongFolds)
{
    // Two squares meeting at a right angle along 1-2 (a fold of 90 degrees), and a flat diagonal 0-2 (180).
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}});
    Facet_Add(l, 1, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 1, 3, 0, 2, 3, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 1, 4, 1, 4, 5, 2, nullptr, 0, 0);
    SelectAll(l);
    const float a1 = flContourAutoAngle1, a2 = flContourAutoAngle2;
    const int action = iContourAutoAction;
    iContourAutoAction = 2;
    flContourAutoAngle1 = flContourAutoAngle2 = 1.7453293f;   // 100 degrees
    Facet_SelectionContourAuto(0);
    ASSERT_EQ(l->iNbVector, 1);   // only the fold of 90 degrees
    EXPECT_EQ(l->pVector[0].iNode1, 1);
    EXPECT_EQ(l->pVector[0].iNode2, 2);
    Facet_SelectionContourAuto(0);
    EXPECT_EQ(l->iNbVector, 1);   // no second vector on the same pair
    iContourAutoAction = 1;
    Facet_SelectionContourAuto(0);
    EXPECT_EQ(l->iNbVector, 2);   // the flat diagonal is beyond 100 degrees
    iContourAutoAction = 5;
    Facet_SelectionContourAuto(0);
    EXPECT_EQ(l->iNbVector, 1);
    iContourAutoAction = 3;   // between 75 and 75: only a fold of exactly 75 degrees
    flContourAutoAngle1 = flContourAutoAngle2 = 1.3089969f;
    Vector_Del(l, 0, 2, 0);
    Facet_SelectionContourAuto(0);
    EXPECT_EQ(l->iNbVector, 0);
    flContourAutoAngle1 = a1;
    flContourAutoAngle2 = a2;
    iContourAutoAction = action;
}

TEST_F(MergeTest, ATemporarilyLockedLayerIsLeftAloneLikeALockedOne)
{
    for (uint16_t lock : {LAYER_LOCKED, LAYER_TEMPLOCKED}) {
        LAYER* l = Square();
        SelectAll(l);
        l->wFlags |= lock;
        FacetMerge_MergeFacetsOfSelection(0, 0, 1, 1e-9, 0);
        EXPECT_EQ(l->iNbFacet, 2) << lock;
        FacetMerge_MakeFacetEdges();
        EXPECT_EQ(l->iNbVector, 0) << lock;
        Vector_Add(l, 0, 2, 0, nullptr, 0, 0);
        Facet_SetLayerVirtualFlag(l);
        FacetMerge_DeleteVirtualEdges(l);
        EXPECT_EQ(l->iNbVector, 1) << lock;
        l->wFlags &= uint16_t(~lock);
        FacetMerge_DeleteVirtualEdges(l);
        EXPECT_EQ(l->iNbVector, 0) << lock;
        LAY_Delete(l, 0);
    }
}

TEST_F(MergeTest, MergingStopsAtTheLargestFacet)
{
    // A strip of 0x2000 squares would merge into one loop of 0x4002 nodes: the merges stop below the largest
    // facet, so that the layer still travels in a bloc.
    LAYER* l = Strip(0x2000);
    SelectAll(l);
    FacetMerge_MergeFacetsOfSelection(0, 0, 1, 1e-9, 0);
    ASSERT_GE(l->iNbFacet, 2);
    int largest = 0, corners = 0;
    for (int f = 0; f < l->iNbFacet; ++f) {
        largest = std::max(largest, FACET_NodeCount(&l->pFacet[f]));
        corners += FACET_NodeCount(&l->pFacet[f]);
    }
    EXPECT_LE(largest, FACET_MAXNODES);
    EXPECT_GT(largest, FACET_MAXNODES / 2);
    l->wFlags |= LAYER_MARKED;
    int32_t* bloc = nullptr;
    int size = Model_LayerToBlocForFileSaving(&bloc, 0);
    ASSERT_GT(size, 0);
    EXPECT_EQ(Model_BlocIsReadable(bloc, size, 1, nullptr), 1);
    AllocPtr2_(&bloc, 0, 0);
    EXPECT_GT(corners, 0);
}

// Over the edge tables: every facet of every edge at a node gets the work mark, and no other facet.
TEST_F(MergeTest, FacetsAroundANodeAreMarked)
{
    LAYER* l = Strip(3);  // nodes 0..7, facets 0..5; node 2 lies on the first two squares
    for (int f = 0; f < l->iNbFacet; ++f)
        l->pFacet[f].wFlags &= uint16_t(~FACET_MARK);
    ASSERT_EQ(FacetMerge_BuildTables(l, nullptr, l->iNbFacet, 0), 1);
    MESH_TagConnexToMeViaVertex(l, 2);
    FacetMerge_FlushTables();
    std::vector<int> marked;
    for (int f = 0; f < l->iNbFacet; ++f)
        if (l->pFacet[f].wFlags & FACET_MARK)
            marked.push_back(f);
    // The edges at node 2: 0-2 and 2-3 of facet 0 (0 2 3), 2-4 and 2-5 of facet 2 (2 4 5), 2-5 and 3-2 of facet
    // 3 (2 5 3); facet 1 (0 3 1) only touches facet 0 along 3-0.
    EXPECT_EQ(marked, (std::vector<int>{0, 2, 3}));
    MESH_TagConnexToMeViaVertex(l, 2);  // without tables: nothing
    // Tables made anew of facets 2 and 3 alone: the node's edges are those of the new tables.
    for (int f = 0; f < l->iNbFacet; ++f)
        l->pFacet[f].wFlags &= uint16_t(~FACET_MARK);
    const int32_t two[] = {2, 3};
    ASSERT_EQ(FacetMerge_BuildTables(l, two, 2, 0), 1);
    MESH_TagConnexToMeViaVertex(l, 2);
    MESH_TagConnexToMeViaVertex(l, 99);  // a node no edge has
    FacetMerge_FlushTables();
    marked.clear();
    for (int f = 0; f < l->iNbFacet; ++f)
        if (l->pFacet[f].wFlags & FACET_MARK)
            marked.push_back(f);
    EXPECT_EQ(marked, (std::vector<int>{2, 3}));
}
