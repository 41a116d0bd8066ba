// The cut by hand inside the subdivision palette: its start hides the palette and works on its own copy of the
// cage, a clicked edge writes the loop into the layer and becomes the palette's cage, a cancel takes the journal
// back to where it stood at the start, and a refused click leaves the layer and the palette's cage as they were.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "platform/events.h"
#include "platform/system.h"
#include "platform/windows.h"
#include "program.h"
#include "shapes.h"
#include "sculpt/cagepalette.h"
#include "sculpt/manualcut.h"
#include "sculpt/meshbridge.h"
#include "sculpt/sculpt3d.h"
#include "sculpt/sculpttool.h"
#include "sculpt/subdivtool.h"
#include "shell/appevents.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"

namespace {

// A box of six quadrangles with a vector on every side, its nodes selected, the subdivision palette open on it
// (one linear subdivision), over the document's main journal.
class SubdivCut : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartSculptJournal("subdivcut", &layer));
        shapes::Cube(layer);
        for (int f = 0; f < layer->iNbFacet; ++f) {
            const uint32_t* w = FACET_NodeWords(&layer->pFacet[f]);
            for (int j = 0; j < 4; ++j) {
                const int a = int(w[j] & NODEWORD_INDEX), b = int(w[(j + 1) % 4] & NODEWORD_INDEX);
                if (!hasVector(a, b))
                    Vector_Add(layer, a, b, 0, nullptr, 1, 0);
            }
        }
        LAY_ChangeCur(layer, 0);
        inNbNode = 0;  // the click step took no point: the record's edge is the one clicked
        SUBDIV3D_Init(&SubDiv3D);
        SubDiv3D.type = 1;
        CAGEPALETTE_KindCount(&SubDiv3D) = 1;
        plat::ProcessPendingEvents();
    }
    void TearDown() override
    {
        if (pCurrentEdgeAndPoint)
            pCurrentEdgeAndPoint = SUBDIV3D_OnExit(pCurrentEdgeAndPoint);
        EndSculptJournal();
    }
    bool hasVector(int a, int b) const
    {
        for (int v = 0; v < layer->iNbVector; ++v)
            if ((layer->pVector[v].iNode1 == a && layer->pVector[v].iNode2 == b) ||
                (layer->pVector[v].iNode1 == b && layer->pVector[v].iNode2 == a))
                return true;
        return false;
    }
    // Opens the palette on the listed nodes.
    void open(const std::vector<int>& nodes)
    {
        Selection_Free(layer);
        for (int n : nodes)
            Selection_AddNode(layer, n, 0, 0, 0);
        SUBDIV3D_DialogMain(&SubDiv3D);
        ASSERT_TRUE(SUBDIV3D_DialogIsOpen());
        ASSERT_NE(SubDiv3D.cage, nullptr);
    }
    void openOnAll() { open({0, 1, 2, 3, 4, 5, 6, 7}); }
    static uint8_t service(int code)
    {
        const SCRIPT step{LC_PLAIN, DO_CALL, 0, code, 0};
        return SUBDIV3D_ScriptServices(&step);
    }
    // The edge a-b at k, as the click on it gives it.
    static void at(int a, int b, float k)
    {
        RINGCUT3D* r = pCurrentEdgeAndPoint;
        ASSERT_NE(r, nullptr);
        r->nodeA = a, r->nodeB = b, r->ratio = k;
        ASSERT_TRUE(RINGCUT_IsEdgeValid(r));
    }
    static bool paletteShown() { return SubDiv3D.window && plat::IsWindowVisible(SubDiv3D.window); }
    // The facet count of the palette's surface, as its ghost extracts it from the last level.
    static int surfaceFacets()
    {
        if (!SubDiv3D.cage || NkGetLevelCount() <= 0 ||
            !MESH_Extract(SubDiv3D.cage, uint32_t(NkGetLevelCount() - 1), 0))
            return -1;
        const int n = SubDiv3D.cage->triangleCount + SubDiv3D.cage->quadCount;
        MESH_Free(SubDiv3D.cage, 0, 1);
        return n;
    }
    size_t steps() const { return UNDO_Steps(pUndoSystem, 1).size(); }
    LAYER* layer = nullptr;
};

}  // namespace

TEST_F(SubdivCut, AClickedEdgeCutsTheRingIntoTheLayerAndThePaletteSubdividesTheCut)
{
    const int32_t opening = pUndoSystem->undoLastIndex;
    Undo_AddToUndo(layer->iNum, 1, 852, 0, -1);  // as the menu command records the layer before the palette opens
    openOnAll();
    SUBDIV3D_SetLevelBeforeOpening(opening);
    ASSERT_EQ(surfaceFacets(), 24);
    const int paletteLevels = NkGetLevelCount();
    const uint8_t nodeSnap = match.bMatchNodes = 1;
    const size_t before = steps();
    ASSERT_EQ(service(1), 1);
    ASSERT_NE(pCurrentEdgeAndPoint, nullptr);
    EXPECT_FALSE(paletteShown());
    EXPECT_EQ(match.bMatchNodes, 0);
    EXPECT_EQ(match.bMatchVectorEntity, 1);
    EXPECT_EQ(NkGetLevelCount(), 1);  // the cut's own copy of the cage
    EXPECT_EQ(pCurrentEdgeAndPoint->vectorsOnNewEdges, 1);
    EXPECT_FALSE(MANUALCUT_CheckUNDOPossible());  // Undo waits for a cut: the palette's step is not the cut's
    // Halfway along 0-1: the ring of the bottom, front, top and back gets four new nodes; each of its quadrangles
    // becomes two.
    at(0, 1, 0.5f);
    ASSERT_EQ(service(2), 1);
    EXPECT_EQ(layer->iNbNode, 12);
    EXPECT_EQ(layer->iNbFacet, 10);
    const std::vector<UNDOSTEP> after = UNDO_Steps(pUndoSystem, 1);
    ASSERT_EQ(after.size(), before + 1);
    EXPECT_EQ(after.front().command, 854);
    EXPECT_TRUE(MANUALCUT_CheckUNDOPossible());
    // The palette's own context is on top again, holding the cut cage subdivided once: 10 quadrangles, 40 facets,
    // as a cage rebuilt from the layer gives.
    EXPECT_EQ(NkGetLevelCount(), paletteLevels);
    EXPECT_EQ(SubDiv3D.level, 2);
    EXPECT_EQ(surfaceFacets(), 40);
    ASSERT_EQ(service(4), 1);
    EXPECT_EQ(pCurrentEdgeAndPoint, nullptr);
    EXPECT_TRUE(paletteShown());
    EXPECT_EQ(match.bMatchNodes, nodeSnap);
    EXPECT_EQ(surfaceFacets(), 40);
    ASSERT_EQ(SUBDIV3D_RegenCageWithMarkedFacet(&SubDiv3D), 1);
    EXPECT_EQ(surfaceFacets(), 40);
    // The palette's Cancel takes the cut back with the rest, and the step recorded before the palette opened.
    SUBDIV3D_OnCommand(&SubDiv3D, plat::FourCC("Clos"));
    plat::ProcessPendingEvents();
    EXPECT_FALSE(SUBDIV3D_DialogIsOpen());
    EXPECT_EQ(layer->iNbNode, 8);
    EXPECT_EQ(layer->iNbFacet, 6);
    EXPECT_EQ(steps(), before - 1);
}

// The palette's "Subdivide" after a cut writes the surface of the cut cage.
TEST_F(SubdivCut, TheSurfaceWrittenAfterACutIsTheCutCages)
{
    openOnAll();
    ASSERT_EQ(service(1), 1);
    at(1, 2, 0.25f);
    ASSERT_EQ(service(2), 1);
    ASSERT_EQ(service(4), 1);
    SUBDIV3D_OnCommand(&SubDiv3D, plat::FourCC("OK__"));
    plat::ProcessPendingEvents();
    EXPECT_FALSE(SUBDIV3D_DialogIsOpen());
    EXPECT_EQ(layer->iNbFacet, 40);
}

// Cancelling the cut puts the journal back at its level when the cut began, whatever happened since, and leaves
// the palette's cage on top of the library again.
TEST_F(SubdivCut, CancellingGoesBackToTheLevelAtTheStart)
{
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "after a cut" : "without a cut");
        TearDown();
        SetUp();
        openOnAll();
        const int paletteLevels = NkGetLevelCount();
        const size_t before = steps();
        ASSERT_EQ(service(1), 1);
        if (cut) {
            at(0, 3, 0.5f);
            ASSERT_EQ(service(2), 1);
            ASSERT_EQ(layer->iNbNode, 12);
        }
        ASSERT_EQ(service(3), 1);
        EXPECT_EQ(pCurrentEdgeAndPoint, nullptr);
        EXPECT_TRUE(paletteShown());
        EXPECT_EQ(steps(), before);
        EXPECT_EQ(layer->iNbNode, 8);
        EXPECT_EQ(layer->iNbFacet, 6);
        EXPECT_EQ(NkGetLevelCount(), paletteLevels);
        EXPECT_EQ(surfaceFacets(), 24);
    }
}

// A click with no edge, or on the end node, beeps; a click on an edge of no cage facet is silent. Neither changes
// the layer, and the end of the cut gives the palette its own cage back.
TEST_F(SubdivCut, ARefusedClickLeavesTheLayerAndThePalettesCage)
{
    struct Case {
        const char* name;
        int a, b;
        float k;
        bool onCage;  // the edge is a side of a cage facet
        int beeps;
    };
    const Case cases[] = {
        {"no edge", -1, -1, 0.5f, false, 1},
        {"on the end node", 0, 1, 1.0f, true, 1},
        {"beside the cage", 0, 1, 0.5f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Beside the cage: the palette works on the top alone, the edge 0-1 lies below it.
        if (c.onCage || c.a < 0)
            openOnAll();
        else
            open({4, 5, 6, 7});
        const int paletteLevels = NkGetLevelCount();
        const int surface = surfaceFacets();
        const size_t before = steps();
        ASSERT_EQ(service(1), 1);
        RINGCUT3D* r = pCurrentEdgeAndPoint;
        ASSERT_NE(r, nullptr);
        if (c.onCage) {
            at(c.a, c.b, c.k);
        } else {
            r->nodeA = c.a, r->nodeB = c.b, r->ratio = c.k;
            if (c.a >= 0) {
                r->edgeLength = 1.0f, r->distance = c.k;
                r->cutPoint[0] = c.k, r->cutPoint[1] = r->cutPoint[2] = 0;
            }
        }
        const int beeps = plat::BeepCount();
        ASSERT_EQ(service(2), 1);
        EXPECT_EQ(plat::BeepCount() - beeps, c.beeps);
        EXPECT_EQ(layer->iNbNode, 8);
        EXPECT_EQ(layer->iNbFacet, 6);
        EXPECT_EQ(steps(), before);
        ASSERT_EQ(service(4), 1);
        EXPECT_EQ(NkGetLevelCount(), paletteLevels);
        EXPECT_EQ(surfaceFacets(), surface);
        EXPECT_TRUE(paletteShown());
    }
}

// A cut of part of the layer keeps the facets beside the cage: the layer comes out as the cut by hand leaves it
// from the same selection, the four sides still there (the front and back split at the new nodes on their top).
TEST_F(SubdivCut, ACutOfTheTopKeepsTheSidesAsTheCutByHandDoes)
{
    Selection_Free(layer);
    for (int n : {4, 5, 6, 7})
        Selection_AddNode(layer, n, 0, 0, 0);
    pCurrentEdgeAndPoint = MANUALCUT_OnInit(layer);
    ASSERT_NE(pCurrentEdgeAndPoint, nullptr);
    at(4, 5, 0.5f);
    ASSERT_TRUE(MANUALCUT_Cut(pCurrentEdgeAndPoint));
    pCurrentEdgeAndPoint = MANUALCUT_OnExit(pCurrentEdgeAndPoint);
    const int byHandNodes = layer->iNbNode, byHandFacets = layer->iNbFacet;
    ASSERT_EQ(byHandNodes, 10);
    ASSERT_EQ(byHandFacets, 11);
    TearDown();
    SetUp();
    open({4, 5, 6, 7});
    ASSERT_EQ(service(1), 1);
    at(4, 5, 0.5f);
    ASSERT_EQ(service(2), 1);
    ASSERT_EQ(service(4), 1);
    EXPECT_EQ(layer->iNbNode, byHandNodes);
    EXPECT_EQ(layer->iNbFacet, byHandFacets);
    // The palette shows the surface of the cut top, as it builds it from the layer.
    const int shown = surfaceFacets();
    ASSERT_EQ(SUBDIV3D_RegenCageWithMarkedFacet(&SubDiv3D), 1);
    EXPECT_EQ(shown, surfaceFacets());
}
