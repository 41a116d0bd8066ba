/*
 * Checks how nodes closer than a tolerance are merged and how vectors, facets, objects, snaps and
 * selections are renumbered and cleaned afterwards. Most tests build a small layer with coincident
 * nodes, call the optimizer on the layer, on its selection or through the menu command, and
 * compare what is left. The cleaning of duplicates depends on a merge having happened, which is
 * why several layers contain an extra coincident pair that nothing refers to. Tests that need undo
 * create the undo system themselves and free it before they end.
 */
#include "fixture.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/facet.h"
#include "model/heap.h"
#include "model/object.h"
#include "model/vector.h"
#include "panels/notebook.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "view/optimize.h"
#include "platform/interface.h"
#include "view/undo.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

// Sets the layer action to all layers, so that whole-model calls are not limited by a value left
// from an earlier test.
class OptimizeTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        iLayerAction = LAYERACTION_ALL;
    }
    static std::vector<float> Xs(const LAYER* l)
    {
        std::vector<float> xs;
        for (int i = 0; i < l->iNbNode; ++i)
            xs.push_back(l->pNode[i].x);
        return xs;
    }
    // The map needs one entry per node; at least one is allocated so that an empty layer still
    // passes a usable pointer.
    static int OptimizeLayer(LAYER* l, float t)
    {
        std::vector<int32_t> map(size_t(std::max(l->iNbNode, 1)));
        return Model_OptimizeALayer(l, map.data(), t);
    }
    // Masks the flag bits out of each node word, so a word such as 4 | NODEWORD_VIRTUAL compares
    // as plain index 4.
    static std::vector<uint32_t> Nodes(const LAYER* l, int f)
    {
        const FACET* facet = &l->pFacet[f];
        const uint32_t* w = FACET_NodeWords(facet);
        std::vector<uint32_t> out;
        for (int k = 0; k < FACET_NodeCount(facet); ++k)
            out.push_back(w[k] & NODEWORD_INDEX);
        return out;
    }
    // Nodes at x = 0 .. count-1 on the line y = 1, then the extra points.
    static LAYER* Line(int num, int count, std::initializer_list<XYZ> extra = {})
    {
        LAYER* l = LAY_Create(num, 0, 0);
        for (int i = 0; i < count; ++i)
            Node_AddLone(l, float(i), 1, 1, 0);
        for (const XYZ& p : extra)
            Node_AddLone(l, p.x, p.y, p.z, 0);
        return l;
    }
};

// Two nodes are compared coordinate by coordinate. 1.0005 is 0.0005 away and merges at 0.001,
// while 1.002 is 0.002 away and stays. The 0.25 case uses values a float holds exactly, so it
// really tests equality.
TEST_F(OptimizeTest, MergesWithinTheBoxTolerance)
{
    struct Case {
        float a, b, t;
        int nodesLeft;
    } cases[] = {
        {1.0f, 1.0005f, 0.001f, 1},
        {1.0f, 1.002f, 0.001f, 2},
        {1.0f, 1.25f, 0.25f, 1},     // a difference equal to the tolerance merges
        {0.0004f, -0.0004f, 0.001f, 1},
    };
    for (const Case& c : cases) {
        LAYER* l = LayerWithNodes(1, {{c.a, 2, 3}, {c.b, 2, 3}});
        OptimizeLayer(l, c.t);
        EXPECT_EQ(l->iNbNode, c.nodesLeft) << c.a << " " << c.b;
        // The next case creates layer 1 again, so this one has to go first.
        LAY_Delete(l, 0);
    }
}

// The two nodes are 0.0008 apart and merge at 0.001. The second one added survives, so the
// survivor is not simply the lowest index.
TEST_F(OptimizeTest, OppositeSignsCompareExactlyAndTheNegativeSurvives)
{
    LAYER* l = LayerWithNodes(1, {{0.0004f, 0, 0}, {-0.0004f, 0, 0}});
    OptimizeLayer(l, 0.001f);
    ASSERT_EQ(l->iNbNode, 1);
    EXPECT_FLOAT_EQ(l->pNode[0].x, -0.0004f);
}

TEST_F(OptimizeTest, EachNodeIsComparedWithOneEarlierNeighbourInPartitionOrder)
{
    LAYER* l = LayerWithNodes(1, {{1.0f, 0, 0}, {1.0008f, 0, 0}, {1.0016f, 0, 0}});
    OptimizeLayer(l, 0.001f);
    EXPECT_EQ(Xs(l), (std::vector<float>{1.0f, 1.0016f}));
}

// Comparisons with NaN are false, so even two nodes with the same NaN stay apart and all four
// remain.
TEST_F(OptimizeTest, NotANumberIsNeverWithinTheTolerance)
{
    const float nan = std::nanf("");
    LAYER* l = LayerWithNodes(1, {{nan, 0, 0}, {nan, 0, 0}, {0, nan, 0}, {0, 0, 0}});
    OptimizeLayer(l, 0.001f);
    EXPECT_EQ(l->iNbNode, 4);
}

// The layer holds two equal vectors and two equal facets, but its three nodes are a whole unit
// apart. With no node merged, the duplicates must stay as they are.
TEST_F(OptimizeTest, NoMergeLeavesTheLayerUntouched)
{
    LAYER* l = Line(1, 3);
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    VECTOR* v = nullptr;
    AllocPtr2_(&v, 0, 2 * int(sizeof(VECTOR)));
    v[0] = v[1] = VECTOR{0, 1, 0};
    // Releases the array made by Vector_Add before the pointer is replaced by the hand-made pair.
    AllocPtr2_(&l->pVector, 0, 0);
    l->pVector = v;
    l->iNbVector = 2;
    Facet_Add(l, 1, 3, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 3, 3, 0, 1, 2, 0, nullptr, 0, 0);
    OptimizeLayer(l, 0.001f);
    EXPECT_EQ(l->iNbVector, 2);
    EXPECT_EQ(l->iNbFacet, 2);
}

TEST_F(OptimizeTest, FacetsMadeDegenerateOrDuplicateByTheMerge)
{
    // Nodes 9 and 10 merge into one, index 9 after renumbering, whichever survives.
    LAYER* l = Line(1, 10, {{9, 1, 1}});
    Facet_Add(l, 1, 1, 4, 5, 9, 10, 2, nullptr, 0, 0);   // becomes (5, 9, 9, 2): the triangle (2, 5, 9)
    Facet_Add(l, 1, 2, 3, 3, 9, 10, 0, nullptr, 0, 0);   // (3, 9, 9): removed
    uint32_t* poly = nullptr;
    AllocPtr2_(&poly, 0, 6 * 4);
    const uint32_t words[6] = {4 | NODEWORD_VIRTUAL, 9, 10, 6, 7, 8};
    std::memcpy(poly, words, sizeof words);
    // A facet of more than four nodes passes its words as a list, and the four separate indexes
    // are left 0.
    Facet_Add(l, 1, 3, 6, 0, 0, 0, 0, poly, 0, 0);      // (4, 9, 9, 6, 7, 8): the polygon (4, 9, 6, 7, 8)
    Facet_AddToSelection(l, 1, 0, 0, 0, nullptr);
    Facet_AddToSelection(l, 2, 0, 0, 0, nullptr);
    OptimizeLayer(l, 0.001f);
    ASSERT_EQ(l->selFacet.iNb, 1);   // the removed facet leaves the selection, the polygon's index follows it
    EXPECT_EQ(l->pFacet[l->selFacet.pList[0]].iColor, 3);
    ASSERT_EQ(l->iNbNode, 10);
    ASSERT_EQ(l->iNbFacet, 2);
    for (int f = 0; f < 2; ++f) {
        // Facets are recognised by colour, since their order after the cleaning is not what this
        // test checks.
        if (l->pFacet[f].iColor == 1) {
            EXPECT_TRUE(l->pFacet[f].wFlags & FACET_TRIANGLE);
            EXPECT_EQ(Nodes(l, f), (std::vector<uint32_t>{2, 5, 9}));
        } else {
            EXPECT_EQ(l->pFacet[f].iColor, 3);
            EXPECT_TRUE(l->pFacet[f].wFlags & FACET_POLYGON);
            EXPECT_EQ(Nodes(l, f), (std::vector<uint32_t>{4, 9, 6, 7, 8}));
        }
    }
}

// (2, 3, 1) is (1, 2, 3) started at another node, so the two are duplicates. Colour 8 survives
// although it was added second, and its nodes then read from the lowest index. (1, 3, 2) runs the
// other way round and counts as a different facet.
TEST_F(OptimizeTest, DuplicateFacetsKeepTheFirstInSortedOrderAndBothOrientations)
{
    {
        // The two nodes at x = 10 belong to no facet; they only provide the merge without which
        // the facets would not be compared.
        LAYER* l = Line(1, 4, {{10, 1, 1}, {10, 1, 1}});
        Facet_Add(l, 1, 7, 3, 1, 2, 3, 0, nullptr, 0, 0);
        Facet_Add(l, 1, 8, 3, 2, 3, 1, 0, nullptr, 0, 0);
        OptimizeLayer(l, 0.001f);
        ASSERT_EQ(l->iNbFacet, 1);
        EXPECT_EQ(l->pFacet[0].iColor, 8);
        EXPECT_EQ(Nodes(l, 0), (std::vector<uint32_t>{1, 2, 3}));
        LAY_Delete(l, 0);
    }
    LAYER* l = Line(1, 4, {{10, 1, 1}, {10, 1, 1}});
    Facet_Add(l, 1, 7, 3, 1, 2, 3, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 8, 3, 1, 3, 2, 0, nullptr, 0, 0);
    OptimizeLayer(l, 0.001f);
    EXPECT_EQ(l->iNbFacet, 2);
}

// The direction of a link does not matter: 3-7 and 7-3 are one. The pass after a merge keeps style
// 0x200, the link stored from the higher node, while Model_EliminateDoubleLinks, given two links
// of the same direction, keeps the first, 0x100.
TEST_F(OptimizeTest, DuplicateVectorsKeepDifferentStylesInTheTwoPasses)
{
    auto make = [] {
        LAYER* l = Line(1, 8, {{20, 1, 1}, {20, 1, 1}});
        VECTOR* v = nullptr;
        AllocPtr2_(&v, 0, 2 * int(sizeof(VECTOR)));
        v[0] = VECTOR{3, 7, 0x100};
        v[1] = VECTOR{7, 3, 0x200};
        l->pVector = v;
        l->iNbVector = 2;
        return l;
    };
    LAYER* l = make();
    OptimizeLayer(l, 0.001f);
    ASSERT_EQ(l->iNbVector, 1);
    EXPECT_EQ(l->pVector[0].dwStyle, 0x200u);
    LAY_Delete(l, 0);

    l = make();
    l->pVector[1] = VECTOR{3, 7, 0x200};
    EXPECT_EQ(Model_EliminateDoubleLinks(l, 0, 0, 0), 1);
    ASSERT_EQ(l->iNbVector, 1);
    EXPECT_EQ(l->pVector[0].dwStyle, 0x100u);
    // A second run finds nothing left to remove and returns 0.
    EXPECT_EQ(Model_EliminateDoubleLinks(l, 0, 0, 0), 0);
    // The notebook's report names the layer as written.
    l = make();
    l->pVector[1] = VECTOR{3, 7, 0x200};
    LAY_SetNameUtf8(l, "\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142");
    EXPECT_EQ(Model_EliminateDoubleLinks(l, 0, 0, 1), 1);
    const NBTEXT* pane = NoteBook_Pane(NoteBook_ActivePane());
    ASSERT_NE(pane, nullptr);
    // The pane holds UTF-16, so it is converted to bytes before the search for the layer name.
    const std::string report = plat::PathBytesFromUtf16(pane->text);
    EXPECT_NE(report.find("Layer " + std::to_string(l->iNum) + " (\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142): "),
              std::string::npos)
        << report;
}

// Builds a node list on the AllocPtr2_ heap for Object_Add; the tests don't free it after handing
// it over.
static int32_t* List(std::initializer_list<int32_t> nodes)
{
    int32_t* list = nullptr;
    AllocPtr2_(&list, 0, int(nodes.size() * 4));
    int k = 0;
    for (int32_t n : nodes)
        list[k++] = n;
    return list;
}

// After node 4 becomes node 3, Second holds {3, 0, 1}, the same nodes as First in another order,
// and is removed. Third shrinks from five entries to {0, 1, 2, 3}.
TEST_F(OptimizeTest, ObjectsAndSnapsAfterTheMerge)
{
    LAYER* l = Line(1, 4, {{3, 1, 1}});   // node 4 merges with node 3
    Object_Add(l, "First", List({0, 1, 3}), 3, 0, 1, 0, 1);
    OBJECT* second = Object_Add(l, "Second", List({4, 0, 1}), 3, 0, 1, 0, 1);
    // Gives the object that will be removed a data field, so that the removal also covers attached
    // data.
    ObjectDataBase_CreateField(&second->pData, "NOTE", DBTYPE_INT32, nullptr, 0);
    OBJECT* third = Object_Add(l, "Third", List({0, 1, 2, 3, 4}), 5, 0, 1, 0, 1);
    AllocPtr2_(&third->pSnap, 0, 2 * int(sizeof(SNAP)));
    third->iNbSnap = 2;
    third->pSnap[0] = SNAP{60, "kept", 0, 0, 1, 2};
    // Nodes 3 and 4 become one, so this snap would name the same node twice and is dropped.
    third->pSnap[1] = SNAP{60, "merged", 0, 3, 4, 1};
    OptimizeLayer(l, 0.001f);
    ASSERT_EQ(l->iNbNode, 4);
    ASSERT_EQ(l->iNbObject, 2);
    EXPECT_STREQ(l->pObject[0].szName, "First");
    EXPECT_STREQ(l->pObject[1].szName, "Third");
    EXPECT_EQ(l->pObject[1].iNbNode, 4);  // the repeated node is kept once
    ASSERT_EQ(l->pObject[1].iNbSnap, 1);
    EXPECT_STREQ(l->pObject[1].pSnap[0].szName, "kept");
}

// Only nodes 0 and 3 are selected, so five nodes become four. The equal vectors between nodes 1
// and 2 have no part in that merge, yet one of them is removed.
TEST_F(OptimizeTest, SelectionMergesOnlySelectedNodesButStillCleansTheLayer)
{
    LAYER* l = Line(1, 3, {{0, 1, 1}, {2, 1, 1}});   // 3 near 0, 4 near 2
    Selection_AddNode(l, 0, 0, 0, 0);
    Selection_AddNode(l, 3, 0, 0, 0);
    VECTOR* v = nullptr;
    AllocPtr2_(&v, 0, 2 * int(sizeof(VECTOR)));
    v[0] = v[1] = VECTOR{1, 2, 0};
    l->pVector = v;
    l->iNbVector = 2;
    std::vector<int32_t> map(5);
    EXPECT_EQ(Model_OptimizeALayerSelection(l, map.data(), 0.001f, nullptr, nullptr), 1);
    EXPECT_EQ(l->iNbNode, 4);        // node 4 is not selected and stays
    EXPECT_EQ(l->iNbVector, 1);
    ASSERT_EQ(l->selNode.iNb, 1);    // the two selected nodes are one now
    EXPECT_EQ(l->iNbNode, 4);
}

// Three layers change but share a single undo step, so one undo has to restore them all.
TEST_F(OptimizeTest, SelectionRecordsEveryLayerItChangesAndSparesLockedOnes)
{
    iUndoNbMax = 100;
    pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
    ASSERT_NE(pUndoSystem, nullptr);
    LAYER* layers[4];
    for (int i = 0; i < 4; ++i) {
        layers[i] = LayerWithNodes(i + 1, {{1, 1, 1}, {1, 1, 1}});
        Selection_AddNode(layers[i], 0, 0, 0, 0);
        Selection_AddNode(layers[i], 1, 0, 0, 0);
    }
    layers[3]->wFlags |= LAYER_LOCKED;
    EXPECT_EQ(Model_OptimizeSelection(1, 0.001f, nullptr, nullptr), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(layers[i]->iNbNode, 1);
    EXPECT_EQ(layers[3]->iNbNode, 2);   // locked: left alone
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
    UNDO_Undo(pUndoSystem, 1);
    // Layers are looked up again by number, so the check does not depend on pointers taken before
    // the undo.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(LAY_GetPtr(i + 1)->iNbNode, 2);
    UNDO_Free(pUndoSystem, 1);
    // The pointer is global; clearing it keeps later tests from seeing the freed system.
    pUndoSystem = nullptr;
}

// Nodes 2 and 3 coincide, so the object's list {1, 2, 3} becomes {1, 2, 2}: still three entries,
// but only two distinct nodes in the selection.
TEST_F(OptimizeTest, OptimizeObjectLeavesItsRenumberedSelection)
{
    LAYER* l = Line(1, 3, {{2, 1, 1}});
    Object_Add(l, "Obj", List({1, 2, 3}), 3, 0, 1, 0, 1);
    EXPECT_EQ(Model_OptimizeObject(0, l), 1);
    EXPECT_EQ(l->iNbNode, 3);
    EXPECT_EQ(l->selNode.iNb, 2);
    EXPECT_EQ(l->pObject[0].iNbNode, 3);  // the selection variant keeps repeated nodes in objects
}

// The result is 1 even with no layers, so it does not tell whether something was merged.
TEST_F(OptimizeTest, NothingToOptimize)
{
    EXPECT_EQ(Model_Optimize(0), 1);
    LAYER* l = LayerWithNodes(1, {{1, 1, 1}, {1, 1, 1}});
    EXPECT_EQ(Model_Optimize(0), 1);
    EXPECT_EQ(l->iNbNode, 1);
}

TEST_F(OptimizeTest, TheCommandsAskTheToleranceAndKeepIt)
{
    iUndoNbMax = 100;
    pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
    ASSERT_NE(pUndoSystem, nullptr);
    // The first two nodes are 0.04 apart: too far for 0.001, close enough for the 0.05 typed
    // below.
    LAYER* l = LayerWithNodes(1, {{1, 1, 1}, {1.04f, 1, 1}, {5, 5, 5}});
    Selection_AddNode(l, 0, 0, 0, 0);
    SetModalDialogResponder([](HWND dialog) { plat::PressControl(GrabCRef(dialog, kSigCancel, 0)); });
    // Cancelling returns 0 before anything is touched, so nodes and selection are both intact.
    EXPECT_EQ(Model_OptimizeCommand(kCommandOptimize), 0);
    EXPECT_EQ(l->iNbNode, 3);
    EXPECT_EQ(l->selNode.iNb, 1);
    SetModalDialogResponder([](HWND dialog) {
        Edit_SetTextCtl(GrabCRef(dialog, kSigMessage, 0), "0.05");
        plat::PressControl(GrabCRef(dialog, kSigOK, 0));
    });
    EXPECT_EQ(Model_OptimizeCommand(kCommandOptimize), 1);
    SetModalDialogResponder({});
    // The typed tolerance remains in the global after the command.
    EXPECT_FLOAT_EQ(flEcartPtsOptimize, 0.05f);
    EXPECT_EQ(l->iNbNode, 2);
    EXPECT_EQ(l->selNode.iNb, 0);   // the whole selection is cleared first
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 3);
    UNDO_Free(pUndoSystem, 1);
    pUndoSystem = nullptr;
    // Puts the global tolerance back to 0.001, so that later tests don't inherit 0.05.
    flEcartPtsOptimize = 0.001f;
}
