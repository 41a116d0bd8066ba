// The ring cut written into a layer: the loop of new edges across a band of quadrangles, its start edge, its
// place on the edge, and the cut by hand's edge under the pointer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/facetedge.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "platform/events.h"
#include "sculpt/manualcut.h"
#include "sculpt/meshbridge.h"
#include "sculpt/ringcut.h"
#include "shell/globals.h"
#include "shapes.h"
#include "view/selection.h"
#include "view/undo.h"

namespace {

class RingCut : public ::testing::Test {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_sculpt";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(plat::InitApplication(argc, argv));
        ASSERT_EQ(LAY_InitTable(), 1);
        ASSERT_EQ(NkPushContext(), 1);
        layer = LAY_Create(1, 0, 0);
        ASSERT_NE(layer, nullptr);
        pLayerCur = layer;
        RINGCUT_Init(&r);
    }
    void TearDown() override
    {
        r.cage = MESH_Destroy(r.cage);
        NkPopContext();
        pLayerCur = nullptr;
        LAY_FreeTable();
    }
    void cube() { shapes::Cube(layer); }
    void cylinder() { shapes::Cylinder(layer); }
    void grid() { shapes::Grid(layer); }
    // A vector on every facet side, as a drawn model has.
    void vectorsOnSides()
    {
        for (int f = 0; f < layer->iNbFacet; ++f) {
            const uint32_t* w = FACET_NodeWords(&layer->pFacet[f]);
            const int n = FACET_NodeCount(&layer->pFacet[f]);
            for (int j = 0; j < n; ++j)
                Vector_Add(layer, int(w[j] & NODEWORD_INDEX), int(w[(j + 1) % n] & NODEWORD_INDEX), 0, nullptr, 1, 0);
        }
    }
    // Every facet of the layer works, the cage built as the palette builds it.
    void allWorking()
    {
        for (int f = 0; f < layer->iNbFacet; ++f)
            layer->pFacet[f].wFlags &= uint16_t(~FACET_CAGEMARK);
        Facet_SetLayerVirtualFlag(layer);
        RINGCUT_RegenCageWithMarkedFacet(&r, 1);
    }
    using Sides = shapes::Sides;
    Sides sides() const { return shapes::SidesOf(layer); }
    int quads() const { return shapes::QuadCount(layer); }
    LAYER* layer = nullptr;
    RINGCUT3D r;
};

}  // namespace

TEST_F(RingCut, TheLoopSplitsEveryQuadrangleOfItsBandAndLeavesTheSurfaceWhole)
{
    // The cube cut from a vertical edge: the loop runs round its four sides and closes (4 new nodes, each side in
    // two). The tube: round its six sides, the fans untouched. The grid cut from its bottom edge: the loop crosses
    // the left column to the border (3 new nodes, its two quadrangles in two, two more border sides).
    struct Case {
        const char* name;
        void (RingCut::*make)();
        int a, b;
        int nodes, facets, quads, edges, border, vectors;
    } cases[] = {
        {"cube", &RingCut::cube, 0, 4, 12, 10, 10, 20, 0, 20},
        {"cylinder", &RingCut::cylinder, 0, 6, 20, 24, 12, 42, 0, 42},
        {"grid patch", &RingCut::grid, 0, 1, 12, 6, 6, 17, 10, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        (this->*c.make)();
        vectorsOnSides();
        const int nodesBefore = layer->iNbNode;
        allWorking();
        r.nodeA = c.a, r.nodeB = c.b, r.ratio = 0.25f;
        ASSERT_TRUE(RINGCUT_IsEdgeValid(&r));
        ASSERT_EQ(RINGCUT_Cut(&r), 1);
        ASSERT_TRUE(RINGCUT_Generate(&r, layer, 852));
        EXPECT_EQ(layer->iNbNode, c.nodes);
        EXPECT_EQ(layer->iNbFacet, c.facets);
        EXPECT_EQ(quads(), c.quads);
        const Sides s = sides();
        EXPECT_EQ(s.twice, 0);
        EXPECT_EQ(s.border, c.border);
        EXPECT_EQ(s.inner + s.border, c.edges);
        EXPECT_EQ(layer->iNbVector, c.vectors);
        // Each new node lies a quarter along the edge it cut, measured from the side of the start node.
        const NODE& A = layer->pNode[r.nodeA];
        const NODE& B = layer->pNode[r.nodeB];
        const NODE& first = layer->pNode[nodesBefore];
        const float along = ((first.x - A.x) * (B.x - A.x) + (first.y - A.y) * (B.y - A.y) + (first.z - A.z) * (B.z - A.z)) /
                            (r.edgeLength * r.edgeLength);
        EXPECT_NEAR(along, 0.25f, 1e-4f);
    }
}

TEST_F(RingCut, TheStartEdgeRunsAsItsFacetRunsAndItsPlaceStaysOnIt)
{
    grid();
    shapes::ModelWinding(layer, 0);  // the facets turned back to 0-1-4-3 and so on: their own order is what counts
    allWorking();
    // Given from its end to its start (the facet 0-1-4-3 runs from 0 to 1), the edge is turned.
    r.nodeA = 1, r.nodeB = 0, r.ratio = 0.25f;
    ASSERT_TRUE(RINGCUT_IsEdgeValid(&r));
    EXPECT_EQ(r.nodeA, 0);
    EXPECT_EQ(r.nodeB, 1);
    EXPECT_NEAR(r.cutPoint[0], 0.25f, 1e-6f);
    EXPECT_NEAR(r.distance, 0.25f, 1e-6f);
    // A distance beyond the edge stops at its end, one before its start at the start.
    struct { float distance, ratio, kept; } cases[] = {{0.5f, 0.5f, 0.5f}, {3.0f, 1.0f, 1.0f}, {-2.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        r.distance = c.distance;
        ASSERT_TRUE(RINGCUT_Get_K_FromDistance(&r));
        EXPECT_FLOAT_EQ(r.ratio, c.ratio);
        EXPECT_FLOAT_EQ(r.distance, c.kept);
        EXPECT_FLOAT_EQ(r.cutPoint[0], c.ratio);
    }
    // Two nodes that are no side of a working facet are no edge; without nodes neither conversion runs.
    r.nodeA = 0, r.nodeB = 4;
    EXPECT_FALSE(RINGCUT_IsEdgeValid(&r));
    layer->pFacet[0].wFlags |= FACET_CAGEMARK;
    r.nodeA = 0, r.nodeB = 1;
    EXPECT_FALSE(RINGCUT_IsEdgeValid(&r));
    r.nodeA = r.nodeB = -1;
    EXPECT_FALSE(RINGCUT_Get_K_FromDistance(&r));
    EXPECT_FALSE(RINGCUT_Get_DistanceFrom_K(&r));
    // The presets of the palette's pop-up.
    EXPECT_FLOAT_EQ(RINGCUT_PresetRatio(3), 0.5f);
    EXPECT_FLOAT_EQ(RINGCUT_PresetRatio(6), 0.618034f);
    EXPECT_EQ(RINGCUT_PresetRatio(0), 0.0f);
    EXPECT_EQ(RINGCUT_PresetRatio(7), 0.0f);
}

TEST_F(RingCut, TheNewNodesJoinTheObjectAndOnlyTheNewHiddenSidesGetVectors)
{
    // The grid without vectors: every side is hidden. With vectors on new edges, only the sides between two new
    // nodes get one (the loop's two segments); without, none. The new nodes join the grid's object.
    for (uint8_t withVectors : {uint8_t(1), uint8_t(0)}) {
        SCOPED_TRACE(int(withVectors));
        TearDown();
        SetUp();
        grid();
        int32_t* list = nullptr;
        ASSERT_TRUE(AllocPtr2_(&list, 0, 9 * 4));
        for (int k = 0; k < 9; ++k)
            list[k] = k;
        ASSERT_NE(Object_AddToLayer(layer, "grid", list, 9, DRAWTYPE_PLAIN, 1), nullptr);
        allWorking();
        r.object = 0;
        r.vectorsOnNewEdges = withVectors;
        r.nodeA = 0, r.nodeB = 1, r.ratio = 0.5f;
        ASSERT_TRUE(RINGCUT_IsEdgeValid(&r));
        ASSERT_EQ(RINGCUT_Cut(&r), 1);
        ASSERT_TRUE(RINGCUT_Generate(&r, layer, 852));
        EXPECT_EQ(layer->iNbVector, withVectors ? 2 : 0);
        ASSERT_EQ(layer->pObject[0].iNbNode, 12);
        for (int k = 9; k < 12; ++k)
            EXPECT_EQ(layer->pObject[0].pNodeList[k], k);
    }
}

TEST_F(RingCut, APointAtAnEndOfTheEdgeIsRefusedAndTheLayerStays)
{
    cube();
    vectorsOnSides();
    allWorking();
    r.nodeA = 0, r.nodeB = 4;
    ASSERT_TRUE(RINGCUT_IsEdgeValid(&r));
    for (float k : {0.0f, 1.0f}) {
        r.ratio = k;
        ASSERT_TRUE(RINGCUT_Get_DistanceFrom_K(&r));
        EXPECT_EQ(RINGCUT_Cut(&r), 0);
    }
    // The library keeps the cage alone; the layer is as it was.
    EXPECT_EQ(layer->iNbNode, 8);
    EXPECT_EQ(layer->iNbFacet, 6);
    EXPECT_EQ(NkGetLevelCount(), 1);
}

namespace {

// The cut by hand over a grid whose nodes lie on the screen 100 pixels apart, with the main journal of a document.
class ManualCut : public RingCut {
public:
    void SetUp() override
    {
        RingCut::SetUp();
        pUndoSystem = UNDO_New("UNDO.manualcut", "REDO.manualcut");
        ASSERT_NE(pUndoSystem, nullptr);
        grid();
        vectorsOnSides();
        for (int k = 0; k < layer->iNbNode; ++k) {
            layer->pNode[k].xs = layer->pNode[k].x * 100;
            layer->pNode[k].ys = 300 - layer->pNode[k].y * 100;
        }
        layer->iPaintState = 1;
        iFirstLayer = iLastLayer = LAY_GetPos(layer);
        ASSERT_TRUE(Selection_AddNodeNb(layer, layer->iNbNode));
        for (int k = 0; k < layer->iNbNode; ++k)
            layer->selNode.pList[layer->selNode.iNb++] = k;
    }
    void TearDown() override
    {
        if (pCurrentEdgeAndPoint)
            pCurrentEdgeAndPoint = MANUALCUT_OnExit(pCurrentEdgeAndPoint);
        if (pUndoSystem)
            UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        RingCut::TearDown();
    }
    // The edge a-b at k, as the pointer over it gives it.
    void at(int a, int b, float k)
    {
        RINGCUT3D* m = pCurrentEdgeAndPoint;
        m->nodeA = a, m->nodeB = b, m->ratio = k;
        ASSERT_TRUE(RINGCUT_IsEdgeValid(m));
    }
};

}  // namespace

TEST_F(ManualCut, TheEdgeUnderThePointerAndItsOtherEnd)
{
    pCurrentEdgeAndPoint = MANUALCUT_OnInit(layer);
    ASSERT_NE(pCurrentEdgeAndPoint, nullptr);
    RINGCUT3D* m = pCurrentEdgeAndPoint;
    // A quarter along the bottom edge 0-1 from node 0; after the scanner, from node 1 (k = 1 - k).
    ASSERT_TRUE(MANUALCUT_EdgeUnder(m, 25, 300));
    EXPECT_EQ(m->nodeA, 0);
    EXPECT_EQ(m->nodeB, 1);
    EXPECT_NEAR(m->ratio, 0.25f, 1e-5f);
    EXPECT_NEAR(m->cutPoint[0], 0.25f, 1e-5f);
    ASSERT_EQ(MANUALCUT_InteractiveScanner(nullptr, 569), 1);
    ASSERT_TRUE(MANUALCUT_EdgeUnder(m, 25, 300));
    EXPECT_EQ(m->nodeA, 1);
    EXPECT_EQ(m->nodeB, 0);
    EXPECT_NEAR(m->ratio, 0.75f, 1e-5f);
    EXPECT_NEAR(m->distance, 0.75f, 1e-5f);
    // Away from every vector: no edge, and a click there changes nothing.
    EXPECT_FALSE(MANUALCUT_EdgeUnder(m, 50, 50));
    EXPECT_EQ(m->nodeA, -1);
    EXPECT_FALSE(MANUALCUT_Cut(m));
    EXPECT_EQ(layer->iNbNode, 9);
    EXPECT_FALSE(MANUALCUT_CheckUNDOPossible());
}

TEST_F(ManualCut, CancellingTakesBackEveryCutAndEndingKeepsEachAsAStep)
{
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "ended");
        TearDown();
        SetUp();
        pCurrentEdgeAndPoint = MANUALCUT_OnInit(layer);
        ASSERT_NE(pCurrentEdgeAndPoint, nullptr);
        // The point on the end node is refused; then three cuts, each a step of the main journal: across the left
        // column (3 new nodes), the right column (3), and the bottom row, now of four quadrangles (5).
        at(0, 1, 1.0f);
        EXPECT_FALSE(MANUALCUT_Cut(pCurrentEdgeAndPoint));
        EXPECT_FALSE(MANUALCUT_CheckUNDOPossible());
        const int nodes[] = {12, 15, 20};
        const int edges[][2] = {{0, 1}, {1, 2}, {0, 3}};
        for (int k = 0; k < 3; ++k) {
            at(edges[k][0], edges[k][1], 0.5f);
            ASSERT_TRUE(MANUALCUT_Cut(pCurrentEdgeAndPoint));
            EXPECT_EQ(layer->iNbNode, nodes[k]);
            EXPECT_EQ(pCurrentEdgeAndPoint->nodeA, -1);  // the edge waits for the pointer again
            EXPECT_TRUE(MANUALCUT_CheckUNDOPossible());
        }
        EXPECT_EQ(UNDO_Steps(pUndoSystem, 1).size(), 3u);
        if (cancel) {
            pCurrentEdgeAndPoint = MANUALCUT_OnCancel(pCurrentEdgeAndPoint);
            EXPECT_EQ(layer->iNbNode, 9);
            EXPECT_EQ(layer->iNbFacet, 4);
            EXPECT_EQ(layer->iNbVector, 12);
            EXPECT_TRUE(UNDO_Steps(pUndoSystem, 1).empty());
        } else {
            pCurrentEdgeAndPoint = MANUALCUT_OnExit(pCurrentEdgeAndPoint);
            EXPECT_EQ(layer->iNbNode, 20);
            const std::vector<UNDOSTEP> steps = UNDO_Steps(pUndoSystem, 1);
            ASSERT_EQ(steps.size(), 3u);
            for (const UNDOSTEP& s : steps)
                EXPECT_EQ(s.command, 854);
            UNDO_Undo(pUndoSystem, 1);
            EXPECT_EQ(layer->iNbNode, 15);
        }
        EXPECT_EQ(pCurrentEdgeAndPoint, nullptr);
        EXPECT_EQ(NkGetLevelCount(), 0);
    }
}

TEST_F(ManualCut, AValueTypedIntoTheEntryBarPlacesTheCutOnTheLastEdgeUnderThePointer)
{
    pCurrentEdgeAndPoint = MANUALCUT_OnInit(layer);
    ASSERT_NE(pCurrentEdgeAndPoint, nullptr);
    RINGCUT3D* m = pCurrentEdgeAndPoint;
    float p[3];
    // Before the pointer has been over an edge nothing is taken.
    EXPECT_FALSE(MANUALCUT_TypedEntry("25%", p));
    ASSERT_TRUE(MANUALCUT_EdgeUnder(m, 60, 300));  // the bottom edge 0-1
    struct { const char* text; bool taken; float ratio, x; } cases[] = {
        {"25%", true, 0.25f, 0.25f},
        {"0.5", true, 0.5f, 0.5f},
        {"2*0.3", true, 0.6f, 0.6f},
        {"5", true, 1.0f, 1.0f},  // longer than the edge: at its end
        {"two", false, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MANUALCUT_TypedEntry(c.text, p), c.taken);
        EXPECT_NEAR(m->ratio, c.ratio, 1e-5f);
        if (c.taken) {
            EXPECT_NEAR(p[0], c.x, 1e-5f);
        }
    }
    // The pointer gone from the edge: a value still applies to the edge it was over.
    m->nodeA = m->nodeB = -1;
    ASSERT_TRUE(MANUALCUT_TypedEntry("25%", p));
    EXPECT_EQ(m->nodeA, 0);
    EXPECT_NEAR(p[0], 0.25f, 1e-5f);
    ASSERT_TRUE(MANUALCUT_Cut(m));
    EXPECT_EQ(layer->iNbNode, 12);
}
