#include "../instancefixture.h"
#include "fixture.h"

#include "model/facet.h"
#include "model/heap.h"
#include "model/object.h"
#include "model/vector.h"
#include "platform/system.h"
#include "view/depthfilter.h"
#include "display/scene.h"
#include "viewpoints/pov.h"
#include "viewpoints/povarray.h"
#include "view/undo.h"
#include "viewpoints/printpreview.h"
#include "shell/globals.h"
#include "view/fold.h"
#include "view/planes.h"
#include "view/seltransform.h"
#include "view/selzone.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

namespace {
std::vector<int> List(const LAYER* l)
{
    return std::vector<int>(l->selNode.pList, l->selNode.pList + l->selNode.iNb);
}
}  // namespace

TEST_F(ViewTest, AddingTogglingAndVectorPairs)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    ASSERT_EQ(Selection_AddNode(l, -1, 0, 0, 1), 1);
    EXPECT_EQ(List(l), std::vector<int>{2});
    Selection_AddNode(l, 2, 0, 0, 1);  // listed, no toggle: unchanged
    EXPECT_EQ(List(l), std::vector<int>{2});
    Selection_AddNode(l, 2, 0, 1, 1);  // toggled off: the array goes
    EXPECT_EQ(l->selNode.iNb, 0);
    EXPECT_EQ(l->selNode.pList, nullptr);
    Selection_AddNode(l, 1, 0, 0, 0);
    Selection_AddNode(l, 1, 0, 0, 0);  // without the check a node can be listed twice
    EXPECT_EQ(List(l), (std::vector<int>{1, 1}));
    Selection_Free(l);
    // A vector with one end selected is completed, not deselected; with both ends it is deselected.
    Selection_AddNode(l, 0, 0, 0, 1);
    Selection_AddVectorNodes(l, 0, 1, 0, 1, 1);
    EXPECT_EQ(List(l), (std::vector<int>{0, 1}));
    Selection_AddVectorNodes(l, 0, 1, 0, 1, 1);
    EXPECT_EQ(l->selNode.iNb, 0);
}

TEST_F(ViewTest, DeletingTheSelectionRenumbersAndCountsDuplicatesOnce)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    Vector_Add(l, 0, 3, 0, nullptr, 0, 0);
    Vector_Add(l, 2, 3, 0, nullptr, 0, 0);
    // Node 1 twice: the count equals the node count minus one, yet not every node is selected.
    Selection_AddNode(l, 1, 0, 0, 0);
    Selection_AddNode(l, 1, 0, 0, 0);
    Selection_AddNode(l, 2, 0, 0, 0);
    Selection_DelInLayer(l);
    ASSERT_EQ(l->iNbNode, 2);
    EXPECT_FLOAT_EQ(l->pNode[0].x, 0.0f);
    EXPECT_FLOAT_EQ(l->pNode[1].x, 3.0f);
    ASSERT_GE(l->iNbVector, 1);
    EXPECT_EQ(l->pVector[0].iNode1, 0);
    EXPECT_EQ(l->pVector[0].iNode2, 1);
    EXPECT_EQ(l->selNode.iNb, 0);
    // Everything selected: the layer is emptied.
    Selection_AddNode(l, 0, 0, 0, 1);
    Selection_AddNode(l, 1, 0, 0, 1);
    Selection_DelInLayer(l);
    EXPECT_EQ(l->iNbNode, 0);
    EXPECT_EQ(l->iNbVector, 0);
}

TEST_F(ViewTest, HotNodeNthNodeAndCounts)
{
    LAYER* a = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}});
    LAYER* b = LayerWithNodes(2, {{5, 0, 0}});
    Selection_AddNode(a, 1, 0, 0, 1);
    Selection_AddNode(b, 0, 0, 0, 1);
    LAY_ChangeCur(b, 0);
    int node = -1;
    LAYER* layer = nullptr;
    ASSERT_EQ(Selection_GetHotNode(nullptr, &node, &layer), 1);
    EXPECT_EQ(layer, b);
    ASSERT_EQ(Selection_GetNthNode(0, nullptr, &node, &layer), 1);
    EXPECT_EQ(layer, a);
    EXPECT_EQ(node, 1);
    EXPECT_EQ(Selection_GetNthNode(2, nullptr, &node, &layer), 0);
    int total = 0, layers = 0;
    Selection_CountNodes(&total, &layers);
    EXPECT_EQ(total, 2);
    // Inter-layer selection off: only the current layer keeps its selection.
    bInterLayerSelect = 0;
    Selection_Reset(0);
    EXPECT_EQ(a->selNode.iNb, 0);
    EXPECT_EQ(b->selNode.iNb, 1);
}

TEST_F(ViewTest, ZoneSelectionFlipsOrdersAndRespectsTheDepthFilter)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 5}});
    Project();
    MODELRECT all{0, 0, 600, 800};
    Selection_AddNode(l, 2, 0, 0, 1);
    Selection_AddNode(l, 0, 0, 0, 1);
    // A batch zone over nodes 0 and 1 deselects 0 and adds 1 after the kept ones.
    MODELRECT left{0, 0, 600, short(int(l->pNode[1].xs) + 1)};
    EXPECT_EQ(Selection_Zone(nullptr, &left, 0), 1);
    EXPECT_EQ(List(l), (std::vector<int>{2, 1}));
    // A node exactly on the border is outside.
    Selection_Free(l);
    MODELRECT border{0, short(l->pNode[3].xs), 600, 800};
    EXPECT_EQ(Selection_Zone(nullptr, &border, 0), 0);
    // The depth filter keeps node 3 (z 5) out.
    bDepthFilterOn = 1;
    bDepthFilterOnZ = 1;
    flDepthFilterMinZ = -1, flDepthFilterMaxZ = 1;
    Selection_Zone(nullptr, &all, 0);
    EXPECT_EQ(List(l), (std::vector<int>{0, 1, 2}));
    // A lasso region works like the rectangle.
    Selection_Free(l);
    float poly[] = {l->pNode[0].xs - 5, 0, l->pNode[0].xs + 5, 0, l->pNode[0].xs + 5, 600, l->pNode[0].xs - 5, 600};
    ZONEREGION lasso{poly, 4};
    EXPECT_EQ(Selection_Zone(&lasso, nullptr, 0), 1);
    EXPECT_EQ(List(l), std::vector<int>{0});
    // Inverting keeps the filter; inverting a fully selected layer empties it.
    Selection_Invert();
    EXPECT_EQ(List(l), (std::vector<int>{1, 2}));
    bDepthFilterOn = 0;
    Selection_SelectAll();
    EXPECT_EQ(l->selNode.iNb, 4);
    Selection_Invert();
    EXPECT_EQ(l->selNode.iNb, 0);
}

TEST_F(ViewTest, FacetModeReportsTheFacetsItFinds)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {9, 9, 0}});
    Facet_Add(l, 0, 1, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Project();
    iSelMode = 1;
    MODELRECT all{0, 0, 600, 800};
    EXPECT_EQ(Selection_Zone(nullptr, &all, 0), 1);
    EXPECT_EQ(l->selFacet.iNb, 1);
    EXPECT_EQ(l->selNode.iNb, 3);
}

TEST_F(ViewTest, DepthFilterRanges)
{
    float p[3] = {5, 0, 0};
    bDepthFilterOn = 1;
    bDepthFilterOnX = bDepthFilterOnY = bDepthFilterOnZ = 0;
    EXPECT_EQ(DepthFilter_NodeInRange(p), 1);  // no axis on: every node passes
    bDepthFilterOnX = 1;
    flDepthFilterMinX = 5, flDepthFilterMaxX = 6;
    EXPECT_EQ(DepthFilter_NodeInRange(p), 1);  // on the minimum
    flDepthFilterMinX = 10, flDepthFilterMaxX = 0;
    EXPECT_EQ(DepthFilter_NodeInRange(p), 0);  // minimum above maximum
    bDepthFilterOn = 0;
    EXPECT_EQ(DepthFilter_NodeInRange(p), 1);
}

TEST_F(ViewTest, DepthFilterDialogCancelLeavesTheValues)
{
    float minX = 1, maxX = 2, minY = 3, maxY = 4, minZ = 5, maxZ = 6;
    unsigned char onX = 1, onY = 1, onZ = 0;
    // The user types a new x range, a bad y minimum, presses OK (refused), then Cancel.
    SetModalDialogResponder([](HWND dialog) {
        Edit_SetText(dialog, 8, "7");
        Edit_SetText(dialog, 10, "1+*");
        plat::PressControl(GETDITEM(dialog, 1));
        plat::PressControl(GETDITEM(dialog, 2));
    });
    EXPECT_EQ(DepthFilter_DialogMain(&minX, &maxX, &onX, &minY, &maxY, &onY, &minZ, &maxZ, &onZ), 2);
    EXPECT_FLOAT_EQ(minX, 1.0f);
    SetModalDialogResponder([](HWND dialog) {
        Edit_SetText(dialog, 9, "12.5");
        plat::PressControl(GETDITEM(dialog, 1));
    });
    EXPECT_EQ(DepthFilter_DialogMain(&minX, &maxX, &onX, &minY, &maxY, &onY, &minZ, &maxZ, &onZ), 1);
    EXPECT_FLOAT_EQ(maxX, 12.5f);
    EXPECT_FLOAT_EQ(minY, 3.0f);
    SetModalDialogResponder({});
}

TEST_F(ViewTest, TransformsMoveEachNodeOnceAndSkipLockedLayers)
{
    LAYER* l = LayerWithNodes(1, {{1, 1, 1}, {3, 3, 3}});
    LAYER* locked = LayerWithNodes(2, {{0, 0, 0}});
    Selection_AddNode(l, 0, 0, 0, 0);
    Selection_AddNode(l, 0, 0, 0, 0);  // listed twice
    Selection_AddNode(l, 1, 0, 0, 0);
    Selection_AddNode(locked, 0, 0, 0, 0);
    locked->wFlags |= LAYER_LOCKED;
    Selection_Translate(1, 0, 0);
    EXPECT_FLOAT_EQ(l->pNode[0].x, 2.0f);
    EXPECT_FLOAT_EQ(locked->pNode[0].x, 0.0f);
    // A temporarily locked layer moves.
    locked->wFlags = uint16_t((locked->wFlags & ~LAYER_LOCKED) | LAYER_TEMPLOCKED);
    Selection_Translate(1, 0, 0);
    EXPECT_FLOAT_EQ(locked->pNode[0].x, 1.0f);
    Selection_Free(locked);
    // Scaling about the centroid keeps it.
    Selection_Scale(1, 2, 2, 2, 0, 0, 0);
    EXPECT_FLOAT_EQ((l->pNode[0].x + l->pNode[1].x) * 0.5f, 4.0f);
    EXPECT_FLOAT_EQ(l->pNode[1].x - l->pNode[0].x, 4.0f);
    // A quarter turn about z.
    Selection_Free(l);
    Selection_AddNode(l, 1, 0, 0, 1);
    float x = l->pNode[1].x, y = l->pNode[1].y;
    Selection_Rotate(float(M_PI / 2), 0, 0, 0, 0, 0, 1, 0);
    EXPECT_NEAR(l->pNode[1].x, -y, 1e-4);
    EXPECT_NEAR(l->pNode[1].y, x, 1e-4);
}

TEST_F(ViewTest, FoldingOntoAVerticalPlaneAndBack)
{
    ASSERT_EQ(Plan_Init(), 1);
    LAYER* l = LayerWithNodes(1, {{2, 5, 3}, {-1, 7, 0.5f}});
    pPlan[0].origin = {0, 5, 0};
    pPlan[0].axis1 = {1, 5, 0};
    pPlan[0].axis2 = {0, 5, 1};
    Model_Rabat();
    ASSERT_EQ(bRabat, 1);
    EXPECT_NEAR(l->pNode[0].x, 2.0f, 1e-5);
    EXPECT_NEAR(l->pNode[0].y, 3.0f, 1e-5);
    EXPECT_NEAR(l->pNode[0].z, 0.0f, 1e-5);
    Model_Rabat();
    EXPECT_EQ(bRabat, 0);
    EXPECT_NEAR(l->pNode[0].y, 5.0f, 1e-5);
    EXPECT_NEAR(l->pNode[1].x, -1.0f, 1e-5);
    EXPECT_NEAR(l->pNode[1].y, 7.0f, 1e-5);
    EXPECT_NEAR(l->pNode[1].z, 0.5f, 1e-5);
    EXPECT_NEAR(pPlan[0].origin.y, 5.0f, 1e-5);
    // A plane with colinear axes beeps and leaves the state.
    pPlan[0].axis2 = {2, 5, 0};
    int beeps = plat::BeepCount();
    Model_Rabat();
    EXPECT_EQ(bRabat, 0);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);
}

TEST_F(ViewTest, FrameToFrameAndTheTransposer)
{
    LAYER* l = LayerWithNodes(1, {{1, 2, 3}});
    Selection_AddNode(l, 0, 0, 0, 1);
    float o[3] = {0, 0, 0}, u[3] = {1, 0, 0}, w[3] = {0, 1, 0};
    Model_RotateToVector(o, u, w, o, u, w, 0, 1);
    EXPECT_NEAR(l->pNode[0].x, 1.0f, 1e-5);
    EXPECT_NEAR(l->pNode[0].z, 3.0f, 1e-5);
    // Onto a frame turned a quarter about z and moved by (10, 0, 0).
    float to[3] = {10, 0, 0}, tu[3] = {0, 1, 0}, tw[3] = {-1, 0, 0};
    Model_RotateToVector(o, u, w, to, tu, tw, 0, 1);
    EXPECT_NEAR(l->pNode[0].x, 8.0f, 1e-4);
    EXPECT_NEAR(l->pNode[0].y, 1.0f, 1e-4);
    EXPECT_NEAR(l->pNode[0].z, 3.0f, 1e-4);

    LAYER* t = LayerWithNodes(2, {{1, 2, 3}});
    Model_RotateFromOrtoViewToOrthoView(t, 1, 2);
    EXPECT_FLOAT_EQ(t->pNode[0].x, 3.0f);
    EXPECT_FLOAT_EQ(t->pNode[0].y, 1.0f);
    EXPECT_FLOAT_EQ(t->pNode[0].z, 2.0f);
    Model_RotateFromOrtoViewToOrthoView(t, 2, 1);
    EXPECT_FLOAT_EQ(t->pNode[0].x, 1.0f);
    EXPECT_FLOAT_EQ(t->pNode[0].y, 2.0f);
    EXPECT_FLOAT_EQ(t->pNode[0].z, 3.0f);

    // The dialog: from XY, YZ is proposed; OK on the current layer transposes it.
    LAY_ChangeCur(t, 0);
    povPers.iViewKind = 1;
    SetModalDialogResponder([](HWND dialog) {
        CheckRadioButtonCtl(dialog, plat::FourCC("TGrp"), 1, 2, 1);
        plat::PressControl(GrabCRef(dialog, kSigOK, 0));
    });
    Model_TransposeOrthoView();
    SetModalDialogResponder({});
    EXPECT_FLOAT_EQ(t->pNode[0].x, 3.0f);
    EXPECT_FLOAT_EQ(t->pNode[0].y, 1.0f);
}

TEST_F(ViewTest, DrawStateStackRestoresTheGlobals)
{
    LayerWithNodes(1, {{0, 0, 0}});
    LAYER* ghost = pLayer[LAYER_SLOT_GHOST];
    flGridAngle = 33;
    iLayerAction = LAYERACTION_GROUP;
    UTIL_SavDrawParam(0);
    EXPECT_EQ(iLayerAction, LAYERACTION_ALL);
    EXPECT_NE(pLayer[LAYER_SLOT_GHOST], ghost);
    EXPECT_EQ(Model_IsEmptyFromDrawStack(), 0);
    flGridAngle = 1;
    UTIL_SavDrawParam(0);
    UTIL_SavDrawParam(1);
    EXPECT_FLOAT_EQ(flGridAngle, 1.0f);
    UTIL_SavDrawParam(1);
    EXPECT_FLOAT_EQ(flGridAngle, 33.0f);
    EXPECT_EQ(iLayerAction, LAYERACTION_GROUP);
    EXPECT_EQ(pLayer[LAYER_SLOT_GHOST], ghost);
    EXPECT_EQ(UTIL_DrawStackDepth(), 0);
    UTIL_SavDrawParam(2);  // does nothing
    EXPECT_EQ(UTIL_DrawStackDepth(), 0);
}

TEST_F(ViewTest, ChainOrderingFollowsTheVectors)
{
    // A square 0-1-2-3 selected out of order becomes a ring from its lowest node.
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 0}});
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(l, 1, 2, 0, nullptr, 0, 0);
    Vector_Add(l, 2, 3, 0, nullptr, 0, 0);
    Vector_Add(l, 3, 0, 0, nullptr, 0, 0);
    for (int n : {2, 0, 3, 1})
        Selection_AddNode(l, n, 0, 0, 1);
    ASSERT_EQ(Selection_Orientate(l, 0), 1);
    std::vector<int> ring = List(l);
    ASSERT_EQ(ring.size(), 4u);
    EXPECT_EQ(ring[0], 0);
    for (size_t i = 0; i < ring.size(); ++i)
        EXPECT_TRUE(Vector_Exist(l, ring[i], ring[(i + 1) % 4], 0) >= 0 ||
                    Vector_Exist(l, ring[(i + 1) % 4], ring[i], 0) >= 0)
            << i;
    // Two disconnected pieces beep and change nothing.
    Selection_Free(l);
    Selection_AddNode(l, 0, 0, 0, 1);
    Selection_AddNode(l, 4, 0, 0, 1);
    int beeps = plat::BeepCount();
    EXPECT_EQ(Selection_Orientate(l, 0), 0);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);
    EXPECT_EQ(List(l), (std::vector<int>{0, 4}));
    // An open chain 1-2-3 runs from one end to the other.
    Selection_Free(l);
    for (int n : {2, 3, 1})
        Selection_AddNode(l, n, 0, 0, 1);
    ASSERT_EQ(Selection_Orientate(l, 0), 1);
    std::vector<int> chain = List(l);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[1], 2);
    EXPECT_TRUE((chain[0] == 1 && chain[2] == 3) || (chain[0] == 3 && chain[2] == 1));
}

TEST_F(ViewTest, ContourSelectionWalksTheLoopFromTheLowerEnd)
{
    // A square drawn in the XY view; the click falls on its left edge.
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(l, 1, 2, 0, nullptr, 0, 0);
    Vector_Add(l, 2, 3, 0, nullptr, 0, 0);
    Vector_Add(l, 3, 0, 0, nullptr, 0, 0);
    LAY_ChangeCur(l, 0);
    Project();
    int x = int(l->pNode[0].xs), y = int((l->pNode[0].ys + l->pNode[3].ys) / 2);
    LAYER* found = nullptr;
    ASSERT_EQ(Selection_CreateByContour(x, y, &found), 1);
    EXPECT_EQ(found, l);
    std::vector<int> loop = List(l);
    ASSERT_EQ(loop.size(), 4u);
    EXPECT_EQ(loop[0], 0);  // the lower end of the clicked vector (larger screen y)
    EXPECT_EQ(loop[1], 3);
    // A click on a horizontal edge beeps and leaves the selection empty.
    int beeps = plat::BeepCount();
    int hx = int((l->pNode[0].xs + l->pNode[1].xs) / 2), hy = int(l->pNode[0].ys);
    EXPECT_EQ(Selection_CreateByContour(hx, hy, &found), 0);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);
    EXPECT_EQ(l->selNode.iNb, 0);
}

TEST_F(ViewTest, ObjectModeTakesAnObjectWithOneNodeInside)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {9, 9, 0}});
    int32_t* nodes = nullptr;
    ASSERT_EQ(AllocPtr2_(&nodes, 0, 12), 1);
    nodes[0] = 0, nodes[1] = 1, nodes[2] = 2;
    ASSERT_NE(Object_Add(l, "Beam", nodes, 3, 0, 1, 0, 0), nullptr);
    Project();
    iSelMode = 3;
    MODELRECT firstOnly{0, 0, 600, short(int(l->pNode[0].xs) + 2)};
    EXPECT_EQ(Selection_Zone(nullptr, &firstOnly, 0), 1);
    EXPECT_EQ(l->selNode.iNb, 3);
    // A node inside that the depth filter rejects keeps the object out.
    Selection_Free(l);
    bDepthFilterOn = 1;
    bDepthFilterOnX = 1;
    flDepthFilterMinX = 5, flDepthFilterMaxX = 10;
    EXPECT_EQ(Selection_Zone(nullptr, &firstOnly, 0), 0);
    EXPECT_EQ(l->selNode.iNb, 0);
    bDepthFilterOn = 0;
}

TEST_F(ViewTest, InstanceTestsDecideWhetherTheSelectionMayMove)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}});
    for (int first : {0, 3})
        ASSERT_NE(AddInstanceOfThreeNodes(l, first), nullptr);
    EXPECT_EQ(Selection_CanBeModified(), 0);  // nothing selected
    Selection_AddNode(l, 1, 0, 0, 1);
    EXPECT_EQ(Selection_ContainsPartialInstances(), 1);
    EXPECT_EQ(Selection_ContainsInstances(), 0);
    OBJECT* inst = nullptr;
    EXPECT_EQ(Selection_ContainsSingleLayerInstance(&inst), l);
    EXPECT_EQ(inst, &l->pObject[0]);
    // Two instances partly selected: the selection may not be transformed.
    Selection_AddNode(l, 4, 0, 0, 1);
    EXPECT_EQ(Selection_CanBeModified(), 0);
    // Whole instances may move.
    for (int n : {0, 2, 3, 5})
        Selection_AddNode(l, n, 0, 0, 1);
    EXPECT_EQ(Selection_ContainsPartialInstances(), 0);
    EXPECT_EQ(Selection_ContainsInstances(), 1);
    EXPECT_EQ(Selection_CanBeModified(), 1);
}

TEST_F(ViewTest, MultipleCopiesLieAtTheOffsetsAndAreSelected)
{
    iUndoNbMax = 100;
    pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
    ASSERT_NE(pUndoSystem, nullptr);
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}});
    Selection_AddNode(l, 0, 0, 0, 1);
    SetModalDialogResponder([](HWND dialog) {
        Edit_SetTextCtl(GrabCRef(dialog, plat::FourCC("NbCp"), 0), "3");
        Edit_SetTextCtl(GrabCRef(dialog, plat::FourCC("Off1"), 1), "1");
        Edit_SetTextCtl(GrabCRef(dialog, plat::FourCC("Off1"), 2), "0");
        Edit_SetTextCtl(GrabCRef(dialog, plat::FourCC("Off1"), 3), "0");
        Edit_SetTextCtl(GrabCRef(dialog, plat::FourCC("Off2"), 2), "1");
        Button_SetCheckCtl(GrabCRef(dialog, plat::FourCC("Altr"), 0), 1);
        plat::PressControl(GrabCRef(dialog, kSigOK, 0));
    });
    Selection_MultiCopy();
    SetModalDialogResponder({});
    ASSERT_EQ(l->iNbNode, 4);
    EXPECT_FLOAT_EQ(l->pNode[1].x, 1.0f);
    EXPECT_FLOAT_EQ(l->pNode[2].x, 1.0f);
    EXPECT_FLOAT_EQ(l->pNode[2].y, 1.0f);
    EXPECT_FLOAT_EQ(l->pNode[3].x, 2.0f);
    EXPECT_FLOAT_EQ(l->pNode[3].y, 1.0f);
    EXPECT_EQ(List(l), (std::vector<int>{1, 2, 3}));
    UNDO_Undo(pUndoSystem, 0);
    EXPECT_EQ(l->iNbNode, 1);
    UNDO_Free(pUndoSystem, 1);
}

TEST_F(ViewTest, PrintPreviewSlotSavesAndRestores)
{
    flScale = 2;
    iNbPageX = 3;
    bPrintGroup = 1;
    UTIL_SavPrintPreviewParams(0);
    flScale = 5;
    iNbPageX = 9;
    bPrintGroup = 0;
    UTIL_SavPrintPreviewParams(2);  // does nothing
    EXPECT_FLOAT_EQ(flScale, 5.0f);
    UTIL_SavPrintPreviewParams(1);
    EXPECT_FLOAT_EQ(flScale, 2.0f);
    EXPECT_EQ(iNbPageX, 3);
    EXPECT_EQ(bPrintGroup, 1);
}

// A new origin moves what holds model coordinates with the nodes: the saved points of view, the live display scene's
// clip points and those of the scenes kept with the points of view.
TEST_F(ViewTest, ANewOriginMovesSavedPointsOfViewAndScenes)
{
    const TvScene liveBefore = tvScene;
    tvScene.clipPoint[0] = 5;
    TvScene kept = tvScene;
    kept.clipPoint[1] = 7;
    pTvScene.assign(1, STOREDSCENE{});
    Tavrel_SceneToStored(&kept, pTvScene[0].data());
    pPov.assign(1, POVENTRY{});
    pPov[0].pov.flEyeX = 10;
    pPov[0].pov.flTargetY = 4;
    Model_MoveToOrigin(1, 2, 3);
    EXPECT_FLOAT_EQ(pPov[0].pov.flEyeX, 9);
    EXPECT_FLOAT_EQ(pPov[0].pov.flTargetY, 2);
    EXPECT_FLOAT_EQ(tvScene.clipPoint[0], 4);
    TvScene back{};
    ASSERT_TRUE(Tavrel_SceneFromStored(pTvScene[0].data(), pTvScene[0].size(), &back));
    EXPECT_FLOAT_EQ(back.clipPoint[1], 5);
    Model_MoveToOrigin(-1, -2, -3);  // the planes and the other tests' state back where they were
    pPov.clear();
    pTvScene.clear();
    tvScene = liveBefore;
}
