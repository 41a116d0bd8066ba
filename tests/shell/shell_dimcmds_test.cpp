// The dimension commands through the dispatcher, as the Dimensions menu and the toolbar run them: their states
// follow the dimension selection, and running them changes the dimensions with an undo step.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotops.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "platform/events.h"
#include "shell/appevents.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell_env.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"

namespace {

// Runs command ids through the dispatcher against a small drawing and checks the flags returned,
// the dimension selection and the dimensions themselves. Before each test the fixture builds one
// layer with two dimensions and an undo system. The tests share that state through globals such as
// iSelMode and pUndoSystem, so set-up and tear-down must stay paired. A test selects dimensions
// first, then sends the command, then reads the layer.
class DimensionCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestCommands();
        iSelMode = 2;
        bInterLayerSelect = 0;
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.dimcmds", "REDO.dimcmds");
        ASSERT_NE(pUndoSystem, nullptr);
        layer = LAY_Create(1, 0, 0);
        for (int i = 0; i < 5; ++i)
            Node_AddLone(layer, float(100 * i), float(i % 2), 0, 0);
        // The commands are sent without a layer, so the one under test has to be the current one.
        LAY_ChangeCur(layer, 0);
        // A chain of four nodes and a two-node dimension.
        std::vector<CLICKNODE> picks(5);
        for (int i = 0; i < 4; ++i) {
            picks[size_t(i)].x = layer->pNode[i].x;
            picks[size_t(i)].y = layer->pNode[i].y;
            picks[size_t(i)].iNode = i;
        }
        // The fifth pick names no node to measure: it only places the dimension line, which is why
        // four nodes need five picks.
        picks[4].y = 50;
        CDS s;
        Cotation_CDSInit(&s);
        ASSERT_EQ(Cotation_Add(layer, 4, 0, 5, picks.data(), &s), 1);
        // Starting at the third pick gives nodes 2 and 3 plus the same placing pick, so this
        // dimension shares both its nodes with the chain. Node 4 belongs to neither.
        ASSERT_EQ(Cotation_Add(layer, 2, 0, 3, picks.data() + 2, &s), 1);
        Cotation_CDSFree(&s);
        plat::ProcessPendingEvents();
    }
    void TearDown() override
    {
        plat::ProcessPendingEvents();
        MAIN_RemoveHandlers();
        // The pointer is global, so it is cleared once freed to keep the next test from seeing a
        // dead undo system.
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        LAY_FreeTable();
        iSelMode = 0;
    }
    // Masks out the other flags, such as the check mark, so the result is either 0 or
    // kCmdDisabled.
    static int32_t state(int32_t id) { return Command_CommandAndState(nullptr, id, 0, 0, 0, 0) & kCmdDisabled; }
    LAYER* layer = nullptr;
};

}  // namespace

TEST_F(DimensionCommands, StatesFollowTheDimensionSelection)
{
    for (int32_t id : {470, 471, 473, 664, 666, 667, 891, 310})
        EXPECT_EQ(state(id), kCmdDisabled) << id;
    EXPECT_EQ(state(472), kCmdDisabled);
    Cotation_AddToSelection(layer, 0, false, false);
    for (int32_t id : {470, 471, 473, 474, 475, 664, 666, 667, 891, 310})
        EXPECT_EQ(state(id), 0) << id;
    EXPECT_EQ(state(472), kCmdDisabled);   // alignment needs two
    Cotation_AddToSelection(layer, 1, false, false);
    EXPECT_EQ(state(472), 0);
    EXPECT_EQ(state(474), kCmdDisabled);   // every dimension selected: nothing to reorder
}

TEST_F(DimensionCommands, BreakingDeletingAndUndoing)
{
    Cotation_AddToSelection(layer, 0, false, false);
    Command_OnCommand(nullptr, 473, 0, 0);
    // The chain over nodes 0 to 3 breaks into its three intervals, and with the untouched second
    // dimension that makes 4.
    ASSERT_EQ(layer->iNbCotation, 4);
    EXPECT_EQ(layer->pCotation[0].iNbNode, 2);
    Command_OnCommand(nullptr, 311, 0, 0);   // undo
    ASSERT_EQ(layer->iNbCotation, 2);
    EXPECT_EQ(layer->pCotation[0].iNbNode, 4);
    // Delete in the dimension selection mode takes the selected dimensions only.
    Cotation_SelectionFree(nullptr);
    Cotation_AddToSelection(layer, 1, false, false);
    Command_OnCommand(nullptr, 310, 0, 0);
    ASSERT_EQ(layer->iNbCotation, 1);
    EXPECT_EQ(layer->iNbNode, 5);
    Command_OnCommand(nullptr, 311, 0, 0);
    EXPECT_EQ(layer->iNbCotation, 2);
}

TEST_F(DimensionCommands, TheDimensionModeSelectsTheDimensionsOfTheSelectedNodes)
{
    // Starts outside the dimension mode, so that command 383 has a switch to make.
    iSelMode = 0;
    pCurPov->dwFlags |= 0x2000;
    for (int n : {2, 3})
        Selection_AddNode(layer, n, 0, 0, 1);
    Command_OnCommand(nullptr, 383, 0, 0);
    EXPECT_EQ(iSelMode, 2);
    // Nodes 2 and 3 also lie on the chain, but its nodes 0 and 1 are not selected. Only dimension
    // 1, with all its nodes selected, is taken.
    ASSERT_EQ(layer->selCotation.iNb, 1);
    EXPECT_EQ(layer->selCotation.pList[0], 1);
    EXPECT_EQ(Command_CommandAndState(nullptr, 383, 0, 0, 0, 0) & kCmdChecked, kCmdChecked);
    Command_OnCommand(nullptr, 379, 0, 0);
    EXPECT_EQ(layer->selCotation.iNb, 0);
}

TEST_F(DimensionCommands, TextsParallelToTheirLines)
{
    EXPECT_EQ(state(1092), kCmdDisabled);
    // A vertical dimension with a moved text takes its line's 90 degrees; the chain in its standard place goes back
    // to automatic; undo gives the angles back.
    COTATION& chain = layer->pCotation[0];
    COTATION& moved = layer->pCotation[1];
    moved.iType = COT_VERTICAL;
    moved.flTextOffset[1] = 5;
    // 33 differs from both expected results, 0 and 90, so the command's change and its undoing
    // both show.
    Cotation_TextBlock(chain.pData, chain.iType)->flAngle = 33;
    Cotation_AddToSelection(layer, 0, false, false);
    Cotation_AddToSelection(layer, 1, false, false);
    EXPECT_EQ(state(1092), 0);
    Command_OnCommand(nullptr, 1092, 0, 0);
    EXPECT_EQ(Cotation_TextBlock(chain.pData, chain.iType)->flAngle, 0.0f);
    EXPECT_EQ(Cotation_TextBlock(moved.pData, moved.iType)->flAngle, 90.0f);
    Command_OnCommand(nullptr, 311, 0, 0);
    // Looked up again through the layer, since references taken before the undo need not outlive
    // it.
    EXPECT_EQ(Cotation_TextBlock(layer->pCotation[0].pData, layer->pCotation[0].iType)->flAngle, 33.0f);
}
