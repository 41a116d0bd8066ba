#include "fixture.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "managers/combination.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/object.h"
#include "model/vector.h"
#include "platform/databrowser.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "view/undo.h"
#include "windowing/statusbar.h"
#include "view/depthfilter.h"
#include "view/planes.h"
#include "windowing/dialog.h"

class UndoTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
        ASSERT_NE(pUndoSystem, nullptr);
    }
    void TearDown() override
    {
        UNDO_Free(pUndoSystem, 1);
        ViewTest::TearDown();
    }
    static std::string Status() { return SBAR_PaneState(2) ? SBAR_PaneState(2)->text : std::string(); }
};

TEST_F(UndoTest, JournalsArePrivate)
{
    struct stat st;
    ASSERT_EQ(stat(UNDO_FilePath(pUndoSystem, 1), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(plat::UndoFolder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A second pair gets names of its own while the first is open.
    UNDOSYSTEM* other = UNDO_New("UNDO.suite", "REDO.suite");
    ASSERT_NE(other, nullptr);
    EXPECT_STRNE(UNDO_FilePath(other, 1), UNDO_FilePath(pUndoSystem, 1));
    UNDO_Free(other, 1);
}

TEST_F(UndoTest, AThreeLayerCommandIsOneStepAndLeavesThreeRedoBlocks)
{
    LAYER* a = LayerWithNodes(1, {{0, 0, 0}});
    LAYER* b = LayerWithNodes(2, {{1, 0, 0}});
    LAYER* c = LayerWithNodes(3, {{2, 0, 0}});
    Undo_AddToUndo(1, 1, 546, 1, UNDO_NODES);
    Undo_AddToUndo(2, 2, 546, 1, UNDO_NODES);
    Undo_AddToUndo(3, 3, 546, 1, UNDO_NODES);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
    EXPECT_EQ(Status(), "Undo steps: 1");
    for (LAYER* l : {a, b, c})
        l->pNode[0].x += 10;
    Node_AddLone(a, 5, 5, 5, 0);
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_FLOAT_EQ(a->pNode[0].x, 0.0f);
    EXPECT_EQ(a->iNbNode, 1);
    EXPECT_FLOAT_EQ(b->pNode[0].x, 1.0f);
    EXPECT_FLOAT_EQ(c->pNode[0].x, 2.0f);
    EXPECT_EQ(pUndoSystem->nbSteps, 0u);
    EXPECT_EQ(pUndoSystem->redoLastIndex, 2);
    UNDOBLOCK top;
    ASSERT_EQ(UNDO_FetchCurBlock(pUndoSystem, 2, &top, 1), 1);
    EXPECT_EQ(top.ordinal, 3);
    UNDO_Redo(pUndoSystem);
    EXPECT_FLOAT_EQ(a->pNode[0].x, 10.0f);
    EXPECT_EQ(a->iNbNode, 2);
    EXPECT_FLOAT_EQ(c->pNode[0].x, 12.0f);
    // Recording with clear-redo after an undo empties the redo journal.
    UNDO_Undo(pUndoSystem, 1);
    Undo_AddToUndo(1, 1, 546, 1, UNDO_NODES);
    int beeps = plat::BeepCount();
    UNDO_Redo(pUndoSystem);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);
}

TEST_F(UndoTest, TheStepLimitDropsTheOldestStepWhole)
{
    LayerWithNodes(1, {{0, 0, 0}});
    LayerWithNodes(2, {{0, 0, 0}});
    iUndoNbMax = 1;
    Undo_AddToUndo(1, 1, 546, 1, UNDO_NODES);
    Undo_AddToUndo(2, 2, 546, 1, UNDO_NODES);
    Undo_AddToUndo(1, 1, 547, 1, UNDO_NODES);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
    EXPECT_EQ(pUndoSystem->undoLastIndex, 0);
    UNDOBLOCK only;
    ASSERT_EQ(UNDO_FetchARootBlock(pUndoSystem, 1, 0, &only, nullptr), 1);
    EXPECT_EQ(only.command, 547);
    EXPECT_EQ(only.previous, -1);
}

TEST_F(UndoTest, NewLayerStepsDeleteAndRecreateTheLayer)
{
    LAYER* l = LAY_Create(7, 0, 0);
    Undo_AddToUndo(7, 1, kCommandNewLayer, 1, UNDO_ALL);
    Node_AddLone(l, 1, 2, 3, 0);
    EXPECT_EQ(UNDO_FindID(pUndoSystem, kCommandNewLayer), 1);
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_EQ(LAY_GetPtr(7), nullptr);
    EXPECT_EQ(UNDO_FindID(pUndoSystem, kCommandNewLayer), 0);
    UNDO_Redo(pUndoSystem);
    LAYER* back = LAY_GetPtr(7);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->iNbNode, 1);
    EXPECT_FLOAT_EQ(back->pNode[0].z, 3.0f);
}

// The combinations a layer belongs to go and come back with it: with new layers undone and redone, and with a
// layer put in the trash and taken out again, at its place in each list.
TEST_F(UndoTest, LayersComeBackInTheirCombinations)
{
    auto lists = [] {
        std::string s;
        for (const COMBINAISON& c : pCombinaison) {
            s += std::string(c.name) + ":";
            for (int n : c.layers)
                s += std::to_string(n) + ",";
            s += " ";
        }
        return s;
    };
    auto combination = [](const char* name, std::vector<int> layers) {
        COMBINAISON c = Combinaison_New();
        std::snprintf(c.name, sizeof c.name, "%s", name);
        c.layers = std::move(layers);
        c.scope = LAYERACTION_ALL;
        c.ifcType = 7;
        Combinaison_Add(c);
    };
    Combinaison_AllDelete();
    LAY_Create(0, 0, 0);
    combination("Walls", {0});
    // Three new layers in one step, gathered in a combination of their own; the second also joins another.
    for (int n = 1; n <= 3; ++n) {
        LAY_Create(n, 0, 0);
        Undo_AddToUndo(n, n, kCommandNewLayer, 1, UNDO_ALL);
    }
    combination("Color_Dispatch ", {1, 2, 3});
    pCombinaison[0].layers.push_back(2);
    const std::string made = lists();
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_EQ(lists(), "Walls:0, ");
    UNDO_Redo(pUndoSystem);
    EXPECT_EQ(lists(), made);
    EXPECT_EQ(pCombinaison[1].scope, LAYERACTION_ALL);
    EXPECT_EQ(pCombinaison[1].ifcType, 7);
    UNDO_Undo(pUndoSystem, 1);
    UNDO_Redo(pUndoSystem);
    EXPECT_EQ(lists(), made);
    // The middle layer in the trash, then out of it, then in it again by redo.
    Undo_AddToUndo(2, 1, kCommandTrashLayer, 1, UNDO_ALL);
    LAY_Delete(LAY_GetPtr(2), 0);
    EXPECT_EQ(lists(), "Walls:0, Color_Dispatch :1,3, ");
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_EQ(lists(), made);
    UNDO_Redo(pUndoSystem);
    EXPECT_EQ(lists(), "Walls:0, Color_Dispatch :1,3, ");
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_EQ(lists(), made);
    Combinaison_AllDelete();
}

TEST_F(UndoTest, FacetsObjectsSelectionAndAttributesComeBack)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Facet_Add(l, 0, 3, 4, 0, 1, 2, 3, nullptr, 0, 0);
    int32_t* nodes = nullptr;  // the object takes the heap block over
    ASSERT_EQ(AllocPtr2_(&nodes, 0, 12), 1);
    nodes[0] = 0, nodes[1] = 1, nodes[2] = 2;
    ASSERT_NE(Object_Add(l, "Wall", nodes, 3, 0, 1, 0, 0), nullptr);
    Selection_AddNode(l, 2, 0, 0, 1);
    std::strcpy(l->szName, "Ground");
    l->iColor = 17;
    Undo_AddToUndo(1, 1, 306, 1, UNDO_ALL);
    Facet_Del(l, 0, 1);
    Object_DisposeHandle(&l->pObject, &l->iNbObject);
    Selection_Free(l);
    std::strcpy(l->szName, "Changed");
    l->iColor = 3;
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_EQ(l->iNbFacet, 1);
    EXPECT_EQ(FACET_NodeCount(&l->pFacet[0]), 4);
    ASSERT_EQ(l->iNbObject, 1);
    EXPECT_STREQ(l->pObject[0].szName, "Wall");
    ASSERT_EQ(l->selNode.iNb, 1);
    EXPECT_EQ(l->selNode.pList[0], 2);
    EXPECT_STREQ(l->szName, "Ground");
    EXPECT_EQ(l->iColor, 17);
    // A block with mask 0 restores the name and attributes alone.
    Undo_AddToUndo(1, 1, 700, 1, 0);
    std::strcpy(l->szName, "Other");
    Node_AddLone(l, 9, 9, 9, 0);
    UNDO_Undo(pUndoSystem, 0);
    EXPECT_STREQ(l->szName, "Ground");
    // The counts come from the snapshot too: the node added without being recorded is no longer counted.
    EXPECT_EQ(l->iNbNode, 4);
}

TEST_F(UndoTest, TheLayerKeepsItsPresentFlagsAndIconPositionComesBack)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}});
    l->wFlags = LAYER_VISIBLE;
    l->iIconX = 12, l->iIconY = 34;
    l->iPenWidth = 2;
    Undo_AddToUndo(1, 1, 546, 1, UNDO_NODES);
    // Hidden, locked and marked since the step was recorded.
    const uint16_t now = LAYER_LOCKED | LAYER_TEMPLOCKED | LAYER_MARKED;
    l->wFlags = now;
    l->iIconX = 1, l->iIconY = 1;
    l->iPenWidth = 5;
    l->pNode[0].x = 7;
    UNDO_Undo(pUndoSystem, 0);
    EXPECT_FLOAT_EQ(l->pNode[0].x, 0.0f);
    EXPECT_EQ(l->wFlags, now | LAYER_FACETSCHANGED | LAYER_DIMSCHANGED);
    EXPECT_EQ(l->iIconX, 12);
    EXPECT_EQ(l->iIconY, 34);
    EXPECT_EQ(l->iPenWidth, 2);
}

TEST_F(UndoTest, AFailedWriteResetsBothJournalsAndUndoKeepsWorking)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}});
    Undo_AddToUndo(1, 1, 546, 1, UNDO_NODES);
    // The journal file goes away under the program's feet.
    plat::FileClose(pUndoSystem->undoFile);
    int beeps = plat::BeepCount();
    Undo_AddToUndo(1, 1, 547, 1, UNDO_NODES);
    EXPECT_GT(plat::BeepCount(), beeps);
    EXPECT_EQ(pUndoSystem->undoLastIndex, -1);
    EXPECT_EQ(pUndoSystem->nbSteps, 0u);
    EXPECT_EQ(Status(), "Undo steps: 0");
    // The next change is recorded and undone as usual.
    Undo_AddToUndo(1, 1, 548, 1, UNDO_NODES);
    l->pNode[0].x = 42;
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_FLOAT_EQ(l->pNode[0].x, 0.0f);
}

TEST_F(UndoTest, AJournalThatRefusesWritesIsMadeAgainAndTheLogTellsTheWritesError)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}});
    Undo_AddToUndo(1, 1, 546, 1, UNDO_NODES);
    // The journal's descriptor now refuses every write (the file system is full).
    int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    ASSERT_GE(dup2(full, pUndoSystem->undoFile - 1), 0);
    close(full);
    testing::internal::CaptureStderr();
    Undo_AddToUndo(1, 1, 547, 1, UNDO_NODES);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Write failure (-34)"), std::string::npos) << log;
    EXPECT_EQ(pUndoSystem->undoLastIndex, -1);
    // The next change is recorded in a journal made again and undone as usual.
    Undo_AddToUndo(1, 1, 548, 1, UNDO_NODES);
    EXPECT_EQ(pUndoSystem->undoLastIndex, 0);
    l->pNode[0].x = 42;
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_FLOAT_EQ(l->pNode[0].x, 0.0f);
}

TEST_F(UndoTest, AStepWhoseWritingFailedLeavesNothingToUndo)
{
    LAYER* a = LayerWithNodes(1, {{0, 0, 0}});
    LAYER* b = LayerWithNodes(2, {{1, 0, 0}});
    // The first block of a two-layer step is lost with the journal; its second block must not be undone alone.
    plat::FileClose(pUndoSystem->undoFile);
    Undo_AddToUndo(1, 1, 546, 1, UNDO_NODES);
    Undo_AddToUndo(2, 2, 546, 1, UNDO_NODES);
    EXPECT_EQ(pUndoSystem->undoLastPos, -1);
    EXPECT_EQ(pUndoSystem->nbSteps, 0u);
    b->pNode[0].x = 7;
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_FLOAT_EQ(b->pNode[0].x, 7.0f);
    // The next step is whole again.
    Undo_AddToUndo(1, 1, 547, 1, UNDO_NODES);
    Undo_AddToUndo(2, 2, 547, 1, UNDO_NODES);
    a->pNode[0].x = 5;
    b->pNode[0].x = 6;
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_FLOAT_EQ(a->pNode[0].x, 0.0f);
    EXPECT_FLOAT_EQ(b->pNode[0].x, 7.0f);
}

TEST_F(UndoTest, ABlockOfALayerThatIsGoneIsConsumed)
{
    LAYER* l = LayerWithNodes(4, {{0, 0, 0}});
    Undo_AddToUndo(4, 1, 546, 1, UNDO_NODES);
    LAY_Delete(l, 0);
    UNDO_Undo(pUndoSystem, 0);
    EXPECT_EQ(LAY_GetPtr(4), nullptr);
    EXPECT_EQ(pUndoSystem->undoLastPos, -1);
}

TEST_F(UndoTest, UndoingAChangeOfOriginBringsThePlanesBackWithTheNodes)
{
    ASSERT_EQ(Plan_Init(), 1);
    LAYER* l = LayerWithNodes(1, {{10, 0, 0}, {20, 0, 0}});
    SetModalDialogResponder([](HWND dialog) {
        Edit_SetText(dialog, 3, "10");
        Edit_SetText(dialog, 4, "0");
        Edit_SetText(dialog, 5, "0");
        plat::PressControl(GETDITEM(dialog, 1));
    });
    Model_SetOrigin();
    SetModalDialogResponder({});
    EXPECT_FLOAT_EQ(l->pNode[0].x, 0.0f);
    EXPECT_FLOAT_EQ(pPlan[0].origin.x, -10.0f);
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_FLOAT_EQ(l->pNode[0].x, 10.0f);
    EXPECT_FLOAT_EQ(pPlan[0].origin.x, 0.0f);
    UNDO_Redo(pUndoSystem);
    EXPECT_FLOAT_EQ(l->pNode[1].x, 10.0f);
    EXPECT_FLOAT_EQ(pPlan[0].origin.x, -10.0f);
}

TEST_F(UndoTest, AChangeOfOriginMovesTemporarilyLockedLayersAndKeepsLockedOnes)
{
    LAYER* free = LayerWithNodes(1, {{10, 0, 0}});
    LAYER* temp = LayerWithNodes(2, {{20, 0, 0}});
    LAYER* locked = LayerWithNodes(3, {{30, 0, 0}});
    temp->wFlags |= LAYER_TEMPLOCKED;
    locked->wFlags |= LAYER_LOCKED;
    SetModalDialogResponder([](HWND dialog) {
        Edit_SetText(dialog, 3, "10");
        Edit_SetText(dialog, 4, "0");
        Edit_SetText(dialog, 5, "0");
        plat::PressControl(GETDITEM(dialog, 1));
    });
    Model_SetOrigin();
    SetModalDialogResponder({});
    EXPECT_FLOAT_EQ(free->pNode[0].x, 0.0f);
    EXPECT_FLOAT_EQ(temp->pNode[0].x, 10.0f);
    EXPECT_FLOAT_EQ(locked->pNode[0].x, 30.0f);
    // Both moved layers were recorded, so undo brings them back together.
    UNDO_Undo(pUndoSystem, 0);
    EXPECT_FLOAT_EQ(free->pNode[0].x, 10.0f);
    EXPECT_FLOAT_EQ(temp->pNode[0].x, 20.0f);
    EXPECT_FLOAT_EQ(locked->pNode[0].x, 30.0f);
}

// The step lists of the undo and redo menus: one entry per step (its first block), newest first, each with its
// layer and command; an undone step moves from the one list to the other.
TEST_F(UndoTest, TheStepListsNameEachStepNewestFirst)
{
    LayerWithNodes(1, {{0, 0, 0}});
    LayerWithNodes(2, {{1, 0, 0}});
    EXPECT_TRUE(UNDO_Steps(pUndoSystem, 1).empty());
    Undo_AddToUndo(1, 1, 455, 1, UNDO_NODES);
    Undo_AddToUndo(2, 1, 546, 1, UNDO_NODES);  // a step over two layers: one entry, of its first block
    Undo_AddToUndo(1, 2, 546, 1, UNDO_NODES);
    Undo_AddToUndo(2, 1, 310, 1, UNDO_NODES);
    std::vector<UNDOSTEP> steps = UNDO_Steps(pUndoSystem, 1);
    ASSERT_EQ(steps.size(), 3u);
    const int expected[3][2] = {{2, 310}, {2, 546}, {1, 455}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[size_t(i)].layerNum, expected[i][0]) << i;
        EXPECT_EQ(steps[size_t(i)].command, expected[i][1]) << i;
    }
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_EQ(UNDO_Steps(pUndoSystem, 1).size(), 2u);
    steps = UNDO_Steps(pUndoSystem, 2);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].command, 310);
    EXPECT_TRUE(UNDO_Steps(pUndoSystem, 3).empty());  // no such journal
    UNDO_Reset(pUndoSystem);
    EXPECT_TRUE(UNDO_Steps(pUndoSystem, 1).empty());
    EXPECT_TRUE(UNDO_Steps(pUndoSystem, 2).empty());
}

// The step list dialog: its rows are the journal's steps, newest first, the newest chosen to begin with; OK on row s
// answers the command that takes s steps of that journal, Cancel and OK on no row answer nothing.
TEST_F(UndoTest, TheStepListAnswersTheCommandOfTheChosenNumberOfSteps)
{
    LayerWithNodes(1, {{0, 0, 0}});
    for (int i = 0; i < 3; ++i) Undo_AddToUndo(1, 1, 455, 1, UNDO_NODES);
    UNDO_Undo(pUndoSystem, 1);  // two undo steps, one redo step
    struct {
        int journal;       // bSiUndo
        uint32_t row;      // chosen before the button, 0: the one chosen to begin with
        bool ok;
        int32_t expected;
    } cases[] = {
        {1, 0, true, 13000}, {1, 2, true, 13001}, {1, 2, false, -1}, {0, 0, true, 14000}, {0, 1, true, 14000},
    };
    for (const auto& c : cases) {
        int rows = -1;
        uint32_t first = 99;
        SetModalDialogResponder([&](HWND w) {
            ControlRef list = GrabCRef(w, plat::FourCC("ULst"), 0);
            rows = plat::DataBrowserCountItems(list);
            first = plat::DataBrowserSelected(list);
            if (c.row) plat::DataBrowserSetSelected(list, c.row);
            plat::PressControl(GrabCRef(w, c.ok ? kSigOK : kSigCancel, 0));
        });
        bSiUndo = uint8_t(c.journal);
        EXPECT_EQ(UNDO_GetList(pUndoSystem), c.expected) << c.journal << " " << c.row;
        EXPECT_EQ(rows, c.journal ? 2 : 1);
        EXPECT_EQ(first, 1u);
    }
    // An empty journal shows no list.
    UNDO_Reset(pUndoSystem);
    bool shown = false;
    SetModalDialogResponder([&](HWND w) {
        shown = true;
        plat::PressControl(GrabCRef(w, kSigCancel, 0));
    });
    bSiUndo = 1;
    EXPECT_EQ(UNDO_GetList(pUndoSystem), -1);
    EXPECT_FALSE(shown);
    SetModalDialogResponder({});
}

TEST_F(UndoTest, AFacetSelectionComesBackWithTheFacetsItNames)
{
    // Putting the facets back empties their selection list: the selection recorded with them must survive it, or
    // undo leaves the facet mode for the node mode.
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Facet_Add(l, 0, 3, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(l, 0, 3, 3, 0, 2, 3, 0, nullptr, 0, 0);
    Facet_AddToSelection(l, 1, 0, 0, 0, nullptr);
    ASSERT_EQ(l->selFacet.iNb, 1);
    Undo_AddToUndo(1, 1, 444, 1, UNDO_FACETS | UNDO_SELECTION);
    l->pFacet[1].iColor = 9;
    UNDO_Undo(pUndoSystem, 1);
    ASSERT_EQ(l->selFacet.iNb, 1);
    EXPECT_EQ(l->selFacet.pList[0], 1);
    UNDO_Redo(pUndoSystem);
    EXPECT_EQ(l->pFacet[1].iColor, 9);
    ASSERT_EQ(l->selFacet.iNb, 1);
    EXPECT_EQ(l->selFacet.pList[0], 1);
}

TEST_F(UndoTest, ACagesCreaseWeightsComeBackWithItsFacets)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Facet_Add(l, 0, 3, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(l, 0, 3, 3, 0, 2, 3, 0, nullptr, 0, 0);
    ASSERT_TRUE(Facet_SetCreases(l, 1, FACETCREASE{{0.5f, 0.0f, 2.0f, 0.0f}}));
    // The stored bytes a facet keeps without using them come back with it as well.
    const FACETSPARE spare{{0x12, 0x34}, {0x56, 0x78}, 0x01020304};
    ASSERT_TRUE(Facet_SetSpare(l, 1, spare));
    Undo_AddToUndo(1, 1, 444, 1, UNDO_FACETS);
    // The weights dropped and the first facet recoloured: undo gives the weights back.
    ASSERT_TRUE(Facet_SetCreases(l, 1, FACETCREASE{{1.0f, 1.0f, 1.0f, 0.0f}}));
    Facet_DropSidesFrom(l, 0);
    l->pFacet[0].iColor = 9;
    UNDO_Undo(pUndoSystem, 1);
    ASSERT_EQ(l->iNbFacet, 2);
    const FACETCREASE back = Facet_Creases(l, 1);
    EXPECT_EQ(back.w[0], 0.5f);
    EXPECT_EQ(back.w[2], 2.0f);
    EXPECT_EQ(Facet_Creases(l, 0).w[0], 0.0f);
    const FACETSPARE spareBack = Facet_Spare(l, 1);
    EXPECT_EQ(std::memcmp(&spareBack, &spare, sizeof spare), 0);
    EXPECT_EQ(Facet_Spare(l, 0).iOriginFacet, 0);
    // Redo gives the smooth facets of the change.
    UNDO_Redo(pUndoSystem);
    EXPECT_EQ(l->pFacet[0].iColor, 9);
    EXPECT_EQ(Facet_Creases(l, 1).w[0], 0.0f);
    EXPECT_EQ(Facet_Creases(l, 1).w[2], 0.0f);
    EXPECT_EQ(l->pSpare, nullptr);
}

TEST_F(UndoTest, AStepSettledAfterItsCommandIsKeptOnlyWhenTheCommandChangedSomething)
{
    LAYER* l = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}});
    // Something to redo first.
    Undo_AddToUndo(1, 1, 546, 1, UNDO_ALL);
    l->pNode[0].x = 5;
    UNDO_Undo(pUndoSystem, 1);
    ASSERT_EQ(pUndoSystem->redoLastIndex, 0);
    struct Case {
        const char* what;
        bool change, failed, kept;
    };
    for (const Case& c : {Case{"nothing changed", false, false, false}, Case{"failed half-way", true, true, false},
                          Case{"changed", true, false, true}}) {
        SCOPED_TRACE(c.what);
        const int32_t undoBefore = pUndoSystem->undoLastIndex;
        const uint64_t begun = UNDO_StepsBegun();
        Undo_AddToUndo(1, 1, 700, 0, UNDO_ALL);
        ASSERT_EQ(pUndoSystem->redoLastIndex, 0) << "the redo journal is kept while the command runs";
        if (c.change)
            l->pNode[1].y = 7;
        EXPECT_EQ(UNDO_SettleStep(pUndoSystem, begun, c.failed), c.kept);
        EXPECT_EQ(pUndoSystem->undoLastIndex, c.kept ? undoBefore + 1 : undoBefore);
        EXPECT_EQ(pUndoSystem->redoLastIndex, c.kept ? -1 : 0);
        EXPECT_FLOAT_EQ(l->pNode[1].y, c.kept ? 7.0f : 0.0f);
    }
    // Nothing recorded, nothing settled: the step before stays.
    const uint64_t begun = UNDO_StepsBegun();
    EXPECT_FALSE(UNDO_SettleStep(pUndoSystem, begun, true));
    EXPECT_EQ(pUndoSystem->undoLastIndex, 0);
    EXPECT_FLOAT_EQ(l->pNode[1].y, 7.0f);
}
