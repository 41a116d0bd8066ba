// The tool engine driven through its functions: a script steps until a pick is awaited, a pick resumes it,
// validate leaves its loop and finishes it as one undo step, cancel takes back everything it did.
#include "../view/fixture.h"
#include "../drawing/overlay_window.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "drawing/cursor.h"
#include "interactive/drawtools.h"
#include "windowing/strings.h"
#include "interactive/script.h"
#include "interactive/tools.h"
#include "modelling/vectordlg.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"
#include <array>
#include <cmath>
#include "drawing/ghost.h"
#include "drawing/overlay.h"
#include "drawing/retained.h"
#include "panels/aidenum.h"
#include "platform/windows.h"
#include <vector>
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/grid.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "display/scene.h"
#include "shell/cmdcore.h"
#include "shell/cmddisplay.h"
#include "model/object.h"
#include "viewpoints/layout.h"
#include "viewpoints/povarray.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/stock.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "interactive/viewtools.h"

namespace {

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_interactive";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        ASSERT_TRUE(Init_LoadStock());
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

int g_epilogueRuns = 0;

// The tool's action: a node of the current layer at the last picked point, recorded for undo first.
uint8_t addNodeAtPick(const SCRIPT*) {
    Interactive_AddToUndo(pLayerCur);
    const CLICKNODE& p = pinNode[inNbNode - 1];
    return uint8_t(Node_AddLone(pLayerCur, p.x, p.y, p.z, 0));
}

SCRIPT Step(uint32_t cls, uint32_t op, int64_t param = 0, int64_t p1 = 0, int64_t p2 = 0) {
    return SCRIPT{cls, op, param, p1, p2};
}

// Each click adds a node; the mouse loop repeats until validated.
const SCRIPT kAddNodes[] = {
    Step(LC_PLAIN, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 1, 1),
    Step(LC_PLAIN, DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel), UNDO_NODES, 4),
    Step(LC_MOUSELOOP, DO_GET_NODE, SP_NEWNODE),
    Step(LC_MOUSELOOP, DO_CALL, ScriptAddr(&addNodeAtPick)),
    Step(LC_MOUSELOOP, DO_KEEP_PICKED, 0),
    Step(LC_EPILOGUE, DO_ADD_GLOBAL, ScriptAddr(&g_epilogueRuns), 1),
    Step(0, DO_END),
};

// The view fixture's model and window, an undo journal, layer 1 current.
class ToolTest : public ViewTest {
protected:
    LAYER* layer = nullptr;
    void SetUp() override {
        ViewTest::SetUp();
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.tools", "REDO.tools");
        ASSERT_NE(pUndoSystem, nullptr);
        layer = LAY_Create(1, 0, 0);
        ASSERT_NE(layer, nullptr);
        pLayerCur = layer;
        g_epilogueRuns = 0;
        Interactive_ResetPickedNodes();  // the picks a test before made are not this one's
    }
    void TearDown() override {
        if (bInteractive) {  // a test that failed midway: end the tool before the model goes
            bUserAbort = 1;
            Interactive_ScriptAction(SCRIPT_ABORT);
            Interactive_ScriptAction(SCRIPT_RESUME);
        }
        plat::DispatchPostedEvents();
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        ViewTest::TearDown();
    }
    // What the drawing window does on a valid click of a waiting get-node step.
    static void Pick(float x, float y) {
        ASSERT_EQ(bFlag[7], 1);
        CLICKNODE c;
        c.x = x, c.y = y;
        Interactive_AddInNode(&c);
        DRAW_PushClic(c);
        bFlag[7] = 0;
        Interactive_ScriptAction(SCRIPT_RESUME);
    }
};

TEST_F(ToolTest, PicksResumeTheLoopAndValidateEndsItAsOneUndoStep) {
    Interactive_PlayScript(kAddNodes, 0, 394, 0);
    // Stopped on the pick, the cursor past it.
    EXPECT_EQ(bInteractive, 1);
    EXPECT_EQ(bFlag[7], 1);
    EXPECT_EQ(iSubScriptNumber, 3);
    EXPECT_EQ(i64nParam, SP_NEWNODE);
    EXPECT_EQ(iCommand, 394);
    Pick(1, 2);
    EXPECT_EQ(layer->iNbNode, 1);
    EXPECT_EQ(inNbNode, 0);           // the loop dropped the picks and waits again
    EXPECT_EQ(iSubScriptNumber, 3);
    EXPECT_EQ(bFlag[7], 1);
    Pick(3, 4);
    EXPECT_EQ(layer->iNbNode, 2);
    EXPECT_EQ(inNbUndo, 1);           // the layer is recorded once per tool
    EXPECT_EQ(g_epilogueRuns, 0);

    // Validate: nothing runs until the resume, which leaves the loop for the epilogue and ends.
    Interactive_ScriptAction(SCRIPT_NEXT);
    EXPECT_EQ(bInteractive, 1);
    EXPECT_EQ(iSubScriptNumber, 5);
    Interactive_ScriptAction(SCRIPT_RESUME);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(g_epilogueRuns, 1);
    EXPECT_EQ(bFlag[7], 0);
    EXPECT_EQ(layer->iNbNode, 2);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
    UNDO_Undo(pUndoSystem, 0);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 0);  // the one step takes back both nodes
}

TEST_F(ToolTest, CancelRunsTheEpilogueAndUndoesTheTool) {
    Node_AddLone(layer, 9, 9, 0, 0);
    Interactive_PlayScript(kAddNodes, 0, 394, 0);
    Pick(1, 2);
    Pick(3, 4);
    ASSERT_EQ(LAY_GetPtr(1)->iNbNode, 3);
    bUserAbort = 1;
    Interactive_ScriptAction(SCRIPT_ABORT);
    Interactive_ScriptAction(SCRIPT_RESUME);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(g_epilogueRuns, 1);
    LAYER* after = LAY_GetPtr(1);
    ASSERT_EQ(after->iNbNode, 1);
    EXPECT_EQ(after->pNode[0].x, 9);
}

TEST_F(ToolTest, CancelBeforeAnyChangeUndoesNothing) {
    Node_AddLone(layer, 9, 9, 0, 0);
    Undo_AddToUndo(1, 1, 546, 1, UNDO_NODES);  // an earlier command's step stays
    Node_AddLone(layer, 8, 8, 0, 0);
    Interactive_PlayScript(kAddNodes, 0, 394, 0);
    bUserAbort = 1;
    Interactive_ScriptAction(SCRIPT_ABORT);
    Interactive_ScriptAction(SCRIPT_RESUME);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 2);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
}

TEST_F(ToolTest, OneShotAndPolishModesRunTheLoopOnce) {
    // One shot: the loop's end goes on to the epilogue.
    Interactive_PlayScript(kAddNodes, 1, 394, 0);
    Pick(1, 1);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(g_epilogueRuns, 1);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 1);

    // Polish: the node comes from the click history, nothing is awaited.
    CLICKNODE c;
    c.x = 5, c.y = 6;
    DRAW_PushClic(c);
    Interactive_PlayScript(kAddNodes, 0, 394, 1);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(g_epilogueRuns, 2);
    LAYER* after = LAY_GetPtr(1);
    ASSERT_EQ(after->iNbNode, 2);
    EXPECT_EQ(after->pNode[1].x, 5);
    EXPECT_EQ(after->pNode[1].y, 6);
}

// A tool that runs at once: its start adds 100 to the count of epilogue runs.
const SCRIPT kAtOnce[] = {Step(LC_PLAIN, DO_ADD_GLOBAL, ScriptAddr(&g_epilogueRuns), 100), Step(0, DO_END)};
uint8_t startAtOnce(const SCRIPT*) {
    Interactive_PlayScript(kAtOnce, 0, 396, 0);
    return 1;
}

// Another tool chosen while one waits: the running one ends as its cancel ends it (its epilogue runs, what it
// recorded is undone) and the new one runs. The running one stays, and the new one does not start, when a step of
// the running one starts it, or when the journal took a step after the running one's last record.
TEST_F(ToolTest, AnotherToolEndsTheRunningOneAsItsCancelDoes) {
    Node_AddLone(layer, 9, 9, 0, 0);
    Interactive_PlayScript(kAddNodes, 0, 394, 0);
    Pick(1, 2);
    ASSERT_EQ(LAY_GetPtr(1)->iNbNode, 2);
    Interactive_PlayScript(kAtOnce, 0, 395, 0);
    EXPECT_EQ(g_epilogueRuns, 101);  // the first tool's epilogue, then the second tool
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(iCommand, 395);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 1);
    EXPECT_EQ(pUndoSystem->nbSteps, 0u);
    // The second tool may wait in its turn: a third one ends it the same way.
    Interactive_PlayScript(kAddNodes, 0, 394, 0);
    Interactive_PlayScript(kAddNodes, 0, 397, 0);
    EXPECT_EQ(g_epilogueRuns, 102);
    EXPECT_EQ(bInteractive, 1);
    EXPECT_EQ(iCommand, 397);
    EXPECT_EQ(bFlag[7], 1);
    Pick(3, 3);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 2);
    Interactive_ScriptAction(SCRIPT_NEXT);
    Interactive_ScriptAction(SCRIPT_RESUME);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);

    // Another command's step after the tool's record: the tool keeps its undo step and runs on.
    g_epilogueRuns = 0;
    Interactive_PlayScript(kAddNodes, 0, 394, 0);
    Pick(4, 4);
    Undo_AddToUndo(1, 1, 546, 1, UNDO_NODES);
    Interactive_PlayScript(kAtOnce, 0, 395, 0);
    EXPECT_EQ(pCurrentScript, kAddNodes);
    EXPECT_EQ(iCommand, 394);
    EXPECT_EQ(g_epilogueRuns, 0);
    EXPECT_EQ(bFlag[7], 1);
    Interactive_ScriptAction(SCRIPT_NEXT);
    Interactive_ScriptAction(SCRIPT_RESUME);
    EXPECT_EQ(bInteractive, 0);

    // A tool started by a step of the running one.
    g_epilogueRuns = 0;
    const SCRIPT starter[] = {
        Step(LC_PLAIN, DO_CALL, ScriptAddr(&startAtOnce)),
        Step(LC_PLAIN, DO_GET_NODE, SP_NEWNODE),
        Step(LC_EPILOGUE, DO_END),
    };
    Interactive_PlayScript(starter, 0, 398, 0);
    EXPECT_EQ(pCurrentScript, starter);
    EXPECT_EQ(iCommand, 398);
    EXPECT_EQ(g_epilogueRuns, 0);
    EXPECT_EQ(bFlag[7], 1);
}

TEST_F(ToolTest, ConditionsSkipWholeBlocksAndGlobalsHonourTheirWidth) {
    int32_t result = -1;
    const SCRIPT script[] = {
        Step(LC_PLAIN, DO_SET_GLOBAL, ScriptAddr(&inRegA), 2, 4),
        Step(LC_PLAIN, DO_SET_GLOBAL, ScriptAddr(&inRegA), 99, 3),  // no such width: nothing stored
        Step(LC_PLAIN, DO_IF_EQUAL, ScriptAddr(&inRegA), 1, 4),     // fails: the nested block goes too
        Step(LC_PLAIN, DO_IF_EQUAL, ScriptAddr(&inRegA), 2, 4),
        Step(LC_PLAIN, DO_ADD_GLOBAL, ScriptAddr(&inRegB), 100),
        Step(LC_PLAIN, DO_ENDIF),
        Step(LC_PLAIN, DO_ADD_GLOBAL, ScriptAddr(&inRegB), 1000),
        Step(LC_PLAIN, DO_ENDIF),
        Step(LC_PLAIN, DO_IF_GREATER, ScriptAddr(&inRegA), 1),      // holds
        Step(LC_PLAIN, DO_ADD_GLOBAL, ScriptAddr(&inRegB), 10),
        Step(LC_PLAIN, DO_ENDIF),
        Step(LC_PLAIN, DO_IF_EQUAL, ScriptAddr(&inRegA), 7, 3),     // no such width: the block runs
        Step(LC_PLAIN, DO_ADD_GLOBAL, ScriptAddr(&inRegB), 1),
        Step(LC_PLAIN, DO_ENDIF),
        Step(LC_PLAIN, DO_IF_FREE_POINT),                           // nothing picked: runs
        Step(LC_PLAIN, DO_ADD_GLOBAL, ScriptAddr(&inRegB), 5),
        Step(LC_PLAIN, DO_ENDIF),
        Step(LC_PLAIN, DO_COPY_GLOBAL, ScriptAddr(&result), ScriptAddr(&inRegB), 4),
        Step(0, DO_END),
    };
    Interactive_PlayScript(script, 0, 1, 0);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(inRegA, 2);
    EXPECT_EQ(result, 16);
}

TEST_F(ToolTest, AnInnerLoopRepeatsItsPickUntilValidatedAndAJumpGoesBack) {
    // The inner loop repeats the prompt and the pick; after it, a counted jump back runs one step twice.
    const SCRIPT script[] = {
        Step(LC_PLAIN, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 0, 1),
        Step(LC_INNERLOOP, DO_ADD_GLOBAL, ScriptAddr(&inRegA), 1),
        Step(LC_INNERLOOP, DO_GET_NODE, 0, 0x7fffffff),
        Step(LC_PLAIN, DO_ADD_GLOBAL, ScriptAddr(&inRegB), 1),
        Step(LC_PLAIN, DO_IF_LESS, ScriptAddr(&inRegB), 3),
        Step(LC_PLAIN, DO_JUMP, -1),  // two steps back: the addition
        Step(LC_PLAIN, DO_ENDIF),
        Step(LC_EPILOGUE, DO_ADD_GLOBAL, ScriptAddr(&g_epilogueRuns), 1),
        Step(0, DO_END),
    };
    Interactive_PlayScript(script, 1, 2, 0);  // one shot does not stop an inner loop
    Pick(0, 0);
    Pick(1, 0);
    EXPECT_EQ(inRegA, 3);
    EXPECT_EQ(inNbNode, 2);
    Interactive_ScriptAction(SCRIPT_NEXT);
    Interactive_ScriptAction(SCRIPT_RESUME);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(inRegB, 3);
    EXPECT_EQ(g_epilogueRuns, 1);
}

TEST_F(ToolTest, AFailingActionCancelsTheToolThroughThePostedCommand) {
    const SCRIPT script[] = {
        Step(LC_PLAIN, DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel), UNDO_NODES, 4),
        Step(LC_PLAIN, DO_CALL, ScriptAddr(+[](const SCRIPT*) -> uint8_t {
                 Interactive_AddToUndo(pLayerCur);
                 Node_AddLone(pLayerCur, 1, 1, 1, 0);
                 return 0;
             })),
        Step(LC_PLAIN, DO_ADD_GLOBAL, ScriptAddr(&inRegA), 1),
        Step(LC_EPILOGUE, DO_ADD_GLOBAL, ScriptAddr(&g_epilogueRuns), 1),
        Step(0, DO_END),
    };
    Interactive_PlayScript(script, 0, 3, 0);
    EXPECT_EQ(bInteractive, 1);  // stopped, the cancel command on its way
    EXPECT_EQ(inRegA, 0);
    // What the dispatcher runs of the posted commands: the cancel, then the resume it posts.
    Interactive_InstallHandlers();
    Command_OnCommand(nullptr, kCommandCancelTool, 0, 0);
    EXPECT_EQ(bInteractive, 1);
    Command_OnCommand(nullptr, 576, 0, 0);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(g_epilogueRuns, 1);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 0);
}

}  // namespace

namespace {

// The polygon tool's step back: its own last node goes with its vectors; an existing node keeps, its vector goes.
TEST_F(ToolTest, ThePolygonToolStepsBackOverItsLastPick) {
    struct Case {
        int lastPicked;
        int nodesAfter, vectorsAfter;
    } cases[] = {{2, 2, 1}, {0, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastPicked);
        LAYER* l = LAY_GetPtr(1);
        for (int i = 0; i < 3; ++i) Node_AddLone(l, float(i), 0, 0, 0);
        Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
        Vector_Add(l, 1, 2, 0, nullptr, 0, 0);
        ASSERT_EQ(l->iNbVector, 2);
        Interactive_PlayScript(kAddNodes, 0, 408, 0);
        EXPECT_FALSE(Interactive_IsUndoAllowed());  // nothing picked yet
        CLICKNODE a, b;
        a.iNode = 1, b.iNode = c.lastPicked;
        a.layerCur = b.layerCur = l;
        Interactive_AddInNode(&a);
        Interactive_AddInNode(&b);
        ASSERT_TRUE(Interactive_IsUndoAllowed());
        Interactive_Undo();
        EXPECT_EQ(l->iNbNode, c.nodesAfter);
        EXPECT_EQ(l->iNbVector, c.vectorsAfter);
        EXPECT_EQ(inNbNode, 1);
        EXPECT_EQ(bGhost, 1);  // the rubber band from the remaining pick again
        Interactive_ScriptAction(SCRIPT_ABORT);
        Interactive_ScriptAction(SCRIPT_RESUME);
        while (l->iNbNode > 0) Node_Del(l, 0, 1);
    }
}

TEST_F(ToolTest, AViewChangeMovesThePickedNodesOnScreen) {
    Interactive_PlayScript(kAddNodes, 0, 394, 0);
    Pick(1, 1);  // the loop keeps no picks: give it one by hand
    CLICKNODE c;
    c.x = 1, c.y = 1;
    Interactive_AddInNode(&c);
    Project();
    const float before = pinNode[0].xs;
    Model_Zoom(2.0f, &rectDrawWin, 0, 0);
    EXPECT_NE(pinNode[0].xs, before);
    float p[5] = {1, 1, 0, 0, 0};
    Model_GetScreenCoord(p, nullptr, &rectDrawWin);
    EXPECT_FLOAT_EQ(pinNode[0].xs, p[3]);
    EXPECT_FLOAT_EQ(pinNode[0].ys, p[4]);
}

}  // namespace

namespace {

// Saved view states and snap settings come back: by the pop step, or at the end for what is still saved.
TEST_F(ToolTest, ViewStatesAndSnapSettingsSavedByAToolComeBack) {
    bHorizVerti = 0;
    flContrainteAngle = 15;
    flThirdCote[0] = 2;
    match.bAlignOnX = match.bAlignOnY = 0;
    const SCRIPT script[] = {
        Step(LC_PLAIN, DO_PUSH_VIEW),
        Step(LC_PLAIN, DO_SET_CONSTRAINT, 1, 45),
        Step(LC_PLAIN, DO_PUSH_VIEW),
        Step(LC_PLAIN, DO_SET_CONSTRAINT, 0, 90),   // the switch only: the angle stays
        Step(LC_PLAIN, DO_SAVE_MATCH),
        Step(LC_PLAIN, DO_COPY_GLOBAL, ScriptAddr(&inRegA), ScriptAddr(&match.bAlignOnX), 1),
        Step(LC_PLAIN, DO_POP_VIEW),
        Step(LC_PLAIN, DO_COPY_GLOBAL, ScriptAddr(&inRegB), ScriptAddr(&bHorizVerti), 1),
        Step(LC_PLAIN, DO_RESTORE_MATCH),
        Step(LC_PLAIN, DO_GET_NODE),
        Step(LC_EPILOGUE, DO_END),
    };
    Interactive_PlayScript(script, 0, 1, 0);
    EXPECT_EQ(inRegA, 1);   // the save turned alignment on
    EXPECT_EQ(inRegB, 1);   // the pop restored the first push's constraint
    EXPECT_EQ(flContrainteAngle, 45);
    EXPECT_EQ(iPush, 1);
    EXPECT_EQ(match.bAlignOnX, 0);
    flThirdCote[0] = 7;
    Interactive_ScriptAction(SCRIPT_NEXT);
    Interactive_ScriptAction(SCRIPT_RESUME);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(iPush, 0);
    EXPECT_EQ(bHorizVerti, 0);
    EXPECT_EQ(flContrainteAngle, 15);
    EXPECT_EQ(flThirdCote[0], 2);
}

}  // namespace

namespace {

// A script started in place of the running one keeps the tool's undo step and starts with no picks.
TEST_F(ToolTest, ASubScriptKeepsTheToolsUndoStepAndEmptiesThePicks) {
    static const SCRIPT second[] = {
        Step(LC_PLAIN, DO_IF_EQUAL, ScriptAddr(&inNbNode), 0, 4),
        Step(LC_PLAIN, DO_ADD_GLOBAL, ScriptAddr(&inRegA), 1),
        Step(LC_PLAIN, DO_ENDIF),
        Step(LC_PLAIN, DO_GET_NODE),
        Step(LC_PLAIN, DO_CALL, ScriptAddr(&addNodeAtPick)),
        Step(LC_EPILOGUE, DO_ADD_GLOBAL, ScriptAddr(&g_epilogueRuns), 1),
        Step(0, DO_END),
    };
    const SCRIPT first[] = {
        Step(LC_PLAIN, DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel), UNDO_NODES, 4),
        Step(LC_PLAIN, DO_GET_NODE),
        Step(LC_PLAIN, DO_CALL, ScriptAddr(&addNodeAtPick)),
        Step(LC_PLAIN, DO_IF_NO_SELECTION_RUN, ScriptAddr(second)),  // nothing selected: switches
        Step(LC_PLAIN, DO_ADD_GLOBAL, ScriptAddr(&inRegB), 1),
        Step(0, DO_END),
    };
    Interactive_PlayScript(first, 0, 5, 0);
    Pick(1, 0);
    EXPECT_EQ(pCurrentScript, second);
    EXPECT_EQ(inRegA, 1);  // its picked list started empty
    Pick(2, 0);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(inRegB, 0);
    EXPECT_EQ(g_epilogueRuns, 1);
    EXPECT_EQ(inNbUndo, 1);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 2);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
}

}  // namespace

namespace {

// The dispatcher accepts validate and resume while a pick is awaited; with no tool running they are refused.
TEST_F(ToolTest, ValidateAndResumeGoThroughTheDispatcherWhileAPickIsAwaited) {
    Interactive_InstallHandlers();
    // With no tool running it leaves the view modes, or only redraws the toolbars.
    EXPECT_FALSE(Command_CommandAndState(nullptr, kCommandValidateTool, 0, 0, 0, 0) & kCmdDisabled);
    Interactive_PlayScript(kAddNodes, 0, 394, 0);
    Pick(1, 1);
    ASSERT_EQ(bFlag[7], 1);
    EXPECT_FALSE(Command_CommandAndState(nullptr, kCommandValidateTool, 0, 0, 0, 0) & kCmdDisabled);
    Command_OnCommand(nullptr, kCommandValidateTool, 0, 0);
    Command_OnCommand(nullptr, 576, 0, 0);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(g_epilogueRuns, 1);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 1);
}

}  // namespace

namespace {

// Picks without a click: the selected nodes in selection order, the first selected node, the mouse point.
TEST_F(ToolTest, StepsPickTheSelectionAndTheMouseWithoutAClick) {
    for (int i = 0; i < 3; ++i) Node_AddLone(layer, float(i), 1, 0, 0);
    Selection_AddNode(layer, 2, 0, 0, 1);
    Selection_AddNode(layer, 0, 0, 0, 1);
    mouse.x = 7, mouse.y = 8;
    const SCRIPT script[] = {
        Step(LC_PLAIN, DO_PICK_SELECTION),
        Step(LC_PLAIN, DO_AUTO_PICK, SP_MOUSE | SP_FIRST_NODE_OF_SELECTION),
        Step(LC_PLAIN, DO_GET_NODE),
        Step(0, DO_END),
    };
    Interactive_PlayScript(script, 0, 6, 0);
    ASSERT_EQ(inNbNode, 4);
    EXPECT_EQ(pinNode[0].iNode, 2);
    EXPECT_EQ(pinNode[1].iNode, 0);
    EXPECT_EQ(pinNode[2].x, 7);
    EXPECT_EQ(pinNode[2].iObject, -1);
    EXPECT_EQ(pinNode[3].iNode, 2);  // the first selected node
    EXPECT_EQ(clic[0].iNode, 2);     // each is recorded as a click too
    EXPECT_EQ(clic[1].x, 7);
}

}  // namespace

namespace {

// The working plane and its depth: the next plane after the view's, a plane by number, the depth from a pick.
TEST_F(ToolTest, StepsSetTheWorkingPlaneAndItsDepthFromAPick) {
    struct Case {
        int view, planeParam, plane;
    } cases[] = {{3, 0, 0}, {1, 0, 1}, {1, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view * 10 + c.planeParam);
        iLastShow = c.view;
        const SCRIPT script[] = {Step(LC_PLAIN, DO_SET_PLANE, c.planeParam), Step(0, DO_END)};
        Interactive_PlayScript(script, 0, 7, 0);
        EXPECT_EQ(iLastLastShow, c.plane);
    }
    iLastShow = 2;  // the YZ view: the depth is the pick's x
    flThirdCote[1] = 0;
    const SCRIPT script[] = {
        Step(LC_PLAIN, DO_GET_NODE),
        Step(LC_PLAIN, DO_SET_DEPTH, 0, 1),
        Step(0, DO_END),
    };
    Interactive_PlayScript(script, 0, 7, 0);
    Pick(4, 5);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(flThirdCote[1], 4);
}

}  // namespace

namespace {

// Polish mode with the perpendicular forcing: the clicked point is moved onto the perpendicular through the last
// pick to the line of the two picks before it.
TEST_F(ToolTest, APolishPickIsForcedOntoThePerpendicular) {
    // The line from (0,0) to (4,0), then (4,3) off it: the perpendicular is x = 4; the newest click (6,5).
    const float history[4][2] = {{6, 5}, {4, 3}, {4, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) clic[i] = CLICKNODE{}, clic[i].x = history[i][0], clic[i].y = history[i][1];
    const SCRIPT script[] = {
        Step(LC_PLAIN, DO_SET_GLOBAL, ScriptAddr(&bPolishAllowed), 1, 1),
        Step(LC_PLAIN, DO_GET_NODE, 0, 3),
        Step(LC_PLAIN, DO_GET_NODE, 0, 2),
        Step(LC_PLAIN, DO_GET_NODE, 0, 1),
        Step(LC_PLAIN, DO_GET_NODE, SP_FORCAGE_PERPENDICULAIRE, 0),
        Step(LC_PLAIN, DO_GET_NODE, 0, 0x7fffffff),  // always waits: the forced point can be looked at
        Step(0, DO_END),
    };
    Interactive_PlayScript(script, 0, 8, 1);
    ASSERT_EQ(inNbNode, 4);
    EXPECT_NEAR(pinNode[3].x, 4, 1e-5);
    EXPECT_NEAR(pinNode[3].y, 5, 1e-5);
    EXPECT_EQ(pinNode[3].layer, nullptr);
}

}  // namespace

namespace {

// While a tool runs, undo answers for the tool: refused where the tool has no step back, the journal untouched.
TEST_F(ToolTest, UndoWhileAToolRunsStaysInsideTheTool) {
    Command_InstallCoreHandlers();
    Interactive_PlayScript(kAddNodes, 0, 394, 0);
    Pick(1, 1);
    ASSERT_EQ(pUndoSystem->nbSteps, 1u);
    EXPECT_TRUE(Command_CommandAndState(nullptr, 311, 0, 0, 0, 0) & kCmdDisabled);
    Command_OnCommand(nullptr, 311, 0, 0);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 1);
    EXPECT_EQ(bInteractive, 1);
}

}  // namespace

namespace {

// The drawing window and its overlay for the tools that draw their rubber band.
class VectorToolTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        hwndDraw = plat::CreateWindow(plat::WindowClass::Document, {0, 0, 400, 300});
        OVERLAY_CreateOverlayWindow(hwndDraw);
        ASSERT_NE(OVERLAY_GetOverlayInfoPtr(hwndDraw), nullptr);
        Interactive_InstallHandlers();
        Interactive_ScripInitAll();
        bInteractiveShot = 0;
        bPolish = 0;
        AideNum_Off();
    }
    void TearDown() override {
        ToolTest::TearDown();
        OVERLAY_DisposeOverlayWindow(hwndDraw);
        plat::DisposeWindow(hwndDraw);
        hwndDraw = nullptr;
    }
    static uint32_t GhostAlpha(int x, int y) {
        return plat::GetPixel(plat::WindowPort(OverlayWindow(hwndDraw, 1)), x, y) >> 24;
    }
    // A pick on screen, as the drawing window records it.
    static void PickAt(float x, float y, float sx, float sy) {
        ASSERT_EQ(bFlag[7], 1);
        CLICKNODE c;
        c.x = x, c.y = y, c.xs = sx, c.ys = sy;
        Interactive_GhostClear();
        Interactive_AddInNode(&c);
        DRAW_PushClic(c);
        bFlag[7] = 0;
        Interactive_ScriptAction(SCRIPT_RESUME);
    }
    // A pick on an existing node of the current layer.
    void PickNode(int n) {
        ASSERT_EQ(bFlag[7], 1);
        CLICKNODE c = DRAW_ClicFromNode(layer, n);
        Interactive_GhostClear();
        Interactive_AddInNode(&c);
        bFlag[7] = 0;
        Interactive_ScriptAction(SCRIPT_RESUME);
    }
    static void Validate() {
        Command_OnCommand(nullptr, kCommandValidateTool, 0, 0);
        Command_OnCommand(nullptr, 576, 0, 0);
    }
};

// The vector tool from its command: the state after each pick, the rubber band armed between the two picks and
// drawn on the overlay, the vector added by the second; the loop waits again; cancel takes the vectors back.
TEST_F(VectorToolTest, TheVectorToolArmsItsRubberBandBetweenTwoPicksAndCancelUndoesIt) {
    ASSERT_NE(AideNum_Create(0), nullptr);  // the numeric-entry bar, hidden, as the program makes it at start
    Command_OnCommand(nullptr, 395, 0, 0);
    ASSERT_EQ(bInteractive, 1);
    EXPECT_EQ(iCommand, 395);
    EXPECT_EQ(iSubScriptNumber, 11);  // waiting on the first pick
    EXPECT_EQ(bGhost, 0);
    EXPECT_EQ(i64nGhostMode, 0);
    EXPECT_TRUE(AideNum_IsVisible());
    EXPECT_EQ(bAideNumWasOff, 1);

    PickAt(0, 0, 10, 10);
    EXPECT_EQ(iSubScriptNumber, 22);  // waiting on the second
    EXPECT_EQ(bGhost, 1);
    EXPECT_EQ(i64nGhostMode, GM_RUBBERBAND);
    EXPECT_EQ(layer->iNbNode, 0);

    // The first draw after arming only marks the band as shown; the next draws it from the pick to the mouse.
    mouse.xs = 110, mouse.ys = 110;
    DRAW_XorGhost(0, SINT64MINUSONE);
    EXPECT_EQ(GhostAlpha(60, 60), 0u);
    DRAW_XorGhost(0, SINT64MINUSONE);
    EXPECT_GT(GhostAlpha(60, 60), 0u);
    EXPECT_EQ(GhostAlpha(60, 20), 0u);
    EXPECT_EQ(mouseSav.xs, 110);
    // A mode given for one draw is put back; an erase clears the layer and keeps mouseSav in use.
    DRAW_XorGhost(0, GM_XLINE);
    EXPECT_EQ(i64nGhostMode, GM_RUBBERBAND);
    DRAW_XorGhost(1, SINT64MINUSONE);
    EXPECT_EQ(GhostAlpha(60, 60), 0u);
    EXPECT_EQ(DRAW_GetMouseUse()->xs, 110);

    PickAt(3, 4, 110, 110);
    ASSERT_EQ(layer->iNbNode, 2);
    ASSERT_EQ(layer->iNbVector, 1);
    EXPECT_EQ(bGhost, 0);
    EXPECT_EQ(iSubScriptNumber, 11);  // the loop waits for the next vector
    EXPECT_EQ(inNbNode, 0);
    EXPECT_EQ(clic[0].iNode, 1);      // the next vector starts at the end of this one

    PickNode(1);  // on the node just made: reused
    PickAt(5, 4, 150, 110);
    EXPECT_EQ(layer->iNbNode, 3);
    EXPECT_EQ(layer->iNbVector, 2);

    Command_OnCommand(nullptr, kCommandCancelTool, 0, 0);
    Command_OnCommand(nullptr, 576, 0, 0);  // the resume the cancel posts
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 0);
    EXPECT_EQ(LAY_GetPtr(1)->iNbVector, 0);
    EXPECT_FALSE(AideNum_IsVisible());
    AideNum_Destroy();
}

// A ray lies beyond the second pick whatever the order of the node indices; a line is open at both ends.
TEST_F(VectorToolTest, RaysAndLinesAreMarkedOnTheSideOfTheirSecondPick) {
    Node_AddLone(layer, 0, 0, 0, 0);
    Node_AddLone(layer, 1, 0, 0, 0);
    Command_OnCommand(nullptr, 651, 0, 0);
    EXPECT_EQ(iCommand, 651);
    PickNode(1);
    EXPECT_EQ(i64nGhostMode, GM_RAY | GM_RUBBERBAND);
    PickAt(2, 0, 0, 0);  // new node 2: the ray beyond the higher index
    ASSERT_EQ(layer->iNbVector, 1);
    EXPECT_EQ(layer->pVector[0].dwStyle & (VEC_RAYFIRST | VEC_RAYSECOND | VEC_CONSTRUCTION),
              uint32_t(VEC_RAYSECOND | VEC_CONSTRUCTION));
    PickAt(5, 5, 0, 0);  // new node 3 to the existing node 0: beyond the lower index
    PickNode(0);
    ASSERT_EQ(layer->iNbVector, 2);
    EXPECT_EQ(layer->pVector[1].dwStyle & (VEC_RAYFIRST | VEC_RAYSECOND), uint32_t(VEC_RAYFIRST));
    Validate();
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(layer->iNbVector, 2);  // validated: the tool's work stays

    Command_OnCommand(nullptr, 652, 0, 0);
    PickNode(0);
    EXPECT_EQ(i64nGhostMode, GM_RUBBERBAND | GM_XLINE);
    PickNode(1);
    ASSERT_EQ(layer->iNbVector, 3);
    EXPECT_EQ(layer->pVector[2].dwStyle & (VEC_RAYFIRST | VEC_RAYSECOND | VEC_CONSTRUCTION),
              uint32_t(VEC_RAYFIRST | VEC_RAYSECOND | VEC_CONSTRUCTION));
}

// The crossing-line tool cuts what its line crosses, and records only the layers it changed.
TEST_F(VectorToolTest, TheCrossingLineDeletesOrSelectsTheVectorsItCrosses) {
    for (XYZ p : {XYZ{0, 0, 0}, XYZ{0, 10, 0}, XYZ{5, 0, 0}, XYZ{5, 10, 0}}) Node_AddLone(layer, p.x, p.y, p.z, 0);
    Vector_Add(layer, 0, 1, 0, nullptr, 1, 0);
    Vector_Add(layer, 2, 3, 0, nullptr, 1, 0);
    LAYER* other = LAY_Create(2, 0, 0);
    Node_AddLone(other, 50, 50, 0, 0);
    Node_AddLone(other, 60, 50, 0, 0);
    Vector_Add(other, 0, 1, 0, nullptr, 1, 0);
    Project();
    const float y = (layer->pNode[0].ys + layer->pNode[1].ys) / 2;
    const float x0 = layer->pNode[0].xs - 5, x1 = (layer->pNode[0].xs + layer->pNode[2].xs) / 2;
    for (int32_t command : {781, 774}) {
        Command_OnCommand(nullptr, command, 0, 0);
        ASSERT_EQ(bInteractive, 1);
        PickAt(0, 0, x0, y);
        PickAt(0, 0, x1, y);  // across the first vector only
        if (command == 781) {
            EXPECT_EQ(layer->iNbVector, 2);
            EXPECT_EQ(layer->selNode.iNb, 2);
        } else {
            ASSERT_EQ(layer->iNbVector, 1);
            EXPECT_EQ(layer->pVector[0].iNode1, 2);
        }
        EXPECT_EQ(inNbUndo, 1);  // the other layer had no crossing: not recorded
        EXPECT_EQ(other->wFlags & LAYER_MARKED2, 0);
        Validate();
        EXPECT_EQ(bInteractive, 0);
    }
}

// The adjust commands reach the scanner of the waiting step: the stretch scanner swaps the ends of the picked
// vector; a segment count stays within its bounds; no scanner, nothing happens.
TEST_F(VectorToolTest, AdjustCommandsReachTheWaitingStepsScanner) {
    const SCRIPT script[] = {
        Step(LC_PLAIN, DO_GET_NODE, 0, 0, ScriptAddr(&Interactive_StretchScanner)),
        Step(LC_PLAIN, DO_GET_NODE, 0, 0, ScriptAddr(&Interactive_CircleScanner)),
        Step(LC_PLAIN, DO_GET_NODE),
        Step(LC_EPILOGUE, DO_END),
    };
    Interactive_PlayScript(script, 0, 1, 0);
    for (float x : {1.0f, 2.0f, 1.0f}) {
        CLICKNODE c;
        c.x = x;
        Interactive_AddInNode(&c);
    }
    pinNode[2].x = 9;
    Command_OnCommand(nullptr, 569, 0, 0);
    EXPECT_EQ(pinNode[0].x, 2);
    EXPECT_EQ(pinNode[1].x, 1);
    EXPECT_EQ(pinNode[2].x, 2);  // the new first end is the one that moves
    PickAt(0, 0, 0, 0);
    iDDPolyStep = 999;
    Command_OnCommand(nullptr, 569, 0, 0);
    EXPECT_EQ(iDDPolyStep, 999);
    iDDPolyStep = 3;
    Command_OnCommand(nullptr, 570, 0, 0);
    EXPECT_EQ(iDDPolyStep, 3);
    Command_OnCommand(nullptr, 569, 0, 0);
    EXPECT_EQ(iDDPolyStep, 4);
    PickAt(0, 0, 0, 0);
    Command_OnCommand(nullptr, 569, 0, 0);  // no scanner on this step
    EXPECT_EQ(iDDPolyStep, 4);
    EXPECT_EQ(bInteractive, 1);
}

// With no tool running, 569 and 570 step through the nodes of the current layer.
TEST_F(VectorToolTest, SteppingWithoutAToolWalksTheNodesOfTheCurrentLayer) {
    for (int i = 0; i < 3; ++i) Node_AddLone(layer, float(i), 0, 0, 0);
    iSelMode = 0;
    Command_OnCommand(nullptr, 569, 0, 0);
    ASSERT_EQ(layer->selNode.iNb, 1);
    EXPECT_EQ(layer->selNode.pList[0], 0);  // nothing selected: the first node, not the second
    Command_OnCommand(nullptr, 570, 0, 0);
    EXPECT_EQ(layer->selNode.pList[0], 2);  // before the first: the last
    Command_OnCommand(nullptr, 569, 0, 0);
    EXPECT_EQ(layer->selNode.pList[0], 0);  // after the last: the first
    EXPECT_EQ(clic[0].iNode, 0);
}

// Guards of the interpreter: a second start leaves the running tool as it was, an eleventh saved view cancels the
// tool, and the retained-ghost steps keep their list.
uint8_t g_calls[3];
uint8_t procA(int) { return ++g_calls[0], 0; }
uint8_t procB(int) { return ++g_calls[1], 1; }
uint8_t procC(int) { return ++g_calls[2], 1; }

TEST_F(ToolTest, RetainedGhostListsAndTheInterpretersGuards) {
    g_calls[0] = g_calls[1] = g_calls[2] = 0;
    RETAINEDGHOST* list = nullptr;
    list = RETAINEDGHOST_Add(list, procA);
    list = RETAINEDGHOST_Add(list, procB);
    list = RETAINEDGHOST_Add(list, procC);
    list = RETAINEDGHOST_Draw(list);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->iNb, 2);
    EXPECT_EQ(list->proc[0], procC);  // the last entry took the dropped one's place
    EXPECT_EQ(list->proc[1], procB);
    EXPECT_EQ(g_calls[0] + g_calls[1] + g_calls[2], 3);
    list = RETAINEDGHOST_RemoveProc(list, procA);  // not there: unchanged
    EXPECT_EQ(list->iNb, 2);
    list = RETAINEDGHOST_Remove(list);
    list = RETAINEDGHOST_RemoveProc(list, procB);  // one entry, another procedure: kept
    ASSERT_NE(list, nullptr);
    list = RETAINEDGHOST_RemoveProc(list, procC);
    EXPECT_EQ(list, nullptr);

    const SCRIPT retained[] = {
        Step(LC_PLAIN, DO_ADD_RETAINED_GHOST, 0, ScriptAddr(&procB)),
        Step(LC_PLAIN, DO_ADD_RETAINED_GHOST, 0, ScriptAddr(&procC)),
        Step(LC_PLAIN, DO_REMOVE_RETAINED_GHOST, 0, ScriptAddr(&procB)),
        Step(LC_PLAIN, DO_GET_NODE),
        Step(LC_PLAIN, DO_CLEAR_RETAINED_GHOSTS),
        Step(LC_EPILOGUE, DO_END),
    };
    Interactive_PlayScript(retained, 0, 7, 0);
    ASSERT_NE(pRetainedGhostDrawings, nullptr);
    EXPECT_EQ(pRetainedGhostDrawings->iNb, 1);
    EXPECT_EQ(pRetainedGhostDrawings->proc[0], procC);
    Pick(1, 1);
    EXPECT_EQ(pRetainedGhostDrawings, nullptr);
    EXPECT_EQ(bInteractive, 0);

    std::vector<SCRIPT> pushes(11, Step(LC_PLAIN, DO_PUSH_VIEW));
    pushes.push_back(Step(LC_EPILOGUE, DO_ADD_GLOBAL, ScriptAddr(&g_epilogueRuns), 1));
    pushes.push_back(Step(0, DO_END));
    Interactive_PlayScript(pushes.data(), 0, 8, 0);
    EXPECT_EQ(iPush, 10);
    EXPECT_EQ(bInteractive, 1);  // the eleventh push posted the cancel
    Interactive_InstallHandlers();
    Command_OnCommand(nullptr, kCommandCancelTool, 0, 0);
    Command_OnCommand(nullptr, 576, 0, 0);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(g_epilogueRuns, 1);
    EXPECT_EQ(iPush, 0);
}

}  // namespace

namespace {

uint32_t AlphaAt(plat::PixelMap* m, int x, int y) { return plat::GetPixel(m, x, y) >> 24; }

// The plain rubber band and its variants, drawn into an image: the band from the last pick to the mouse, the
// closing side of a selection polygon, the chord kept for the next step, and no band without a pick; the
// dispatcher still ends such a draw, and a kept band survives the pick.
TEST_F(VectorToolTest, TheRubberBandAndItsVariants) {
    plat::PixelMap* image = plat::NewPixelMap(200, 200, true);
    plat::Context* c = plat::BeginContext(image);
    CLICKNODE m;
    m.xs = 150, m.ys = 20;
    auto draw = [&] {
        plat::ClearRect(c, {0, 0, 200, 200});
        plat::SetStrokeColour(c, {0, 0, 0, 1});
        plat::BeginPath(c);
        EXPECT_EQ(Ghost_RubberBand(c, &m), 1);
        plat::StrokePath(c);
    };
    draw();  // nothing picked: nothing drawn
    EXPECT_EQ(AlphaAt(image, 150, 20), 0u);
    Interactive_PlayScript(kAddNodes, 0, 394, 0);
    for (float x : {20.0f, 50.0f}) {
        CLICKNODE p;
        p.xs = x, p.ys = 150;
        Interactive_AddInNode(&p);
    }
    i64nParam = SP_GHOST_NOT_CLEAR;
    iSelCursorMode = 5;
    draw();
    EXPECT_GT(AlphaAt(image, 100, 85), 0u);  // the band from P1 (50, 150) to the mouse
    EXPECT_GT(AlphaAt(image, 85, 85), 0u);   // the closing side from the mouse to P[0] (20, 150)
    EXPECT_EQ(node1Save.xs, 150);
    EXPECT_EQ(node2Save.xs, 50);
    iSelCursorMode = 0;
    draw();
    EXPECT_EQ(AlphaAt(image, 85, 85), 0u);
    plat::EndContext(c);
    plat::DisposePixelMap(image);

    // The dispatcher: a band armed with SP_GHOST_NOT_CLEAR stays on screen after the pick.
    bGhost = 1;
    bGhostOnscreen = 1;
    i64nGhostMode = GM_RUBBERBAND;
    mouse.xs = 150, mouse.ys = 20;
    DRAW_XorGhost(0, SINT64MINUSONE);
    EXPECT_GT(GhostAlpha(100, 85), 0u);
    i64nParam1 = 0;
    Interactive_GhostClear();
    EXPECT_EQ(bGhost, 0);
    EXPECT_GT(GhostAlpha(100, 85), 0u);
    i64nParam = 0;
}

}  // namespace

namespace {

// The triangle tool: the distances typed in its dialog place two apexes joined to the vector's second end; a base
// of no length asks nothing; distances that make no triangle keep the dialog open with their reason.
TEST_F(VectorToolTest, TheTriangleToolAsksTwoDistancesAndRefusesImpossibleOnes) {
    char text[200];
    EXPECT_EQ(Triangulation_Refusal(10, 3, 8, text, sizeof text), nullptr);
    ASSERT_NE(Triangulation_Refusal(10, 3, 7, text, sizeof text), nullptr);
    EXPECT_NE(std::string(text).find("L1 + L2 <="), std::string::npos);
    ASSERT_NE(Triangulation_Refusal(10, 0, 0, text, sizeof text), nullptr);
    EXPECT_NE(std::string(text).find("L1 = 0"), std::string::npos);

    Node_AddLone(layer, 0, 0, 0, 0);
    Node_AddLone(layer, 4, 0, 0, 0);
    Vector_Add(layer, 0, 1, 0, nullptr, 1, 0);
    static int shown;
    shown = 0;
    SetModalDialogResponder([](HWND dialog) {
        ++shown;
        Edit_SetTextCtl(GETDITEM(dialog, 6), shown == 1 ? "1" : "3");  // 1 and 5 over 4: refused; 3 and 5 taken
        Edit_SetTextCtl(GETDITEM(dialog, 7), "5");
        plat::PressControl(GrabCRef(dialog, kSigOK, 0));
        if (plat::IsValidWindow(dialog) && plat::IsWindowVisible(dialog)) {
            ++shown;
            Edit_SetTextCtl(GETDITEM(dialog, 6), "3");
            plat::PressControl(GrabCRef(dialog, kSigOK, 0));
        }
    });
    Command_OnCommand(nullptr, 399, 0, 0);
    ASSERT_EQ(bFlag[8], 1);  // waiting on a vector
    for (int n : {0, 1}) {
        CLICKNODE c = DRAW_ClicFromNode(layer, n);
        Interactive_AddInNode(&c);
    }
    bFlag[8] = 0;
    Interactive_ScriptAction(SCRIPT_RESUME);
    SetModalDialogResponder({});
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(flTriangulation_L1, 3);
    EXPECT_EQ(flTriangulation_L2, 5);
    ASSERT_EQ(layer->iNbNode, 4);     // the two apexes (4, +-3): L1 from the vector's second end, L2 from its first
    EXPECT_NEAR(layer->pNode[2].x, 4, 1e-4);
    EXPECT_NEAR(std::fabs(layer->pNode[2].y), 3, 1e-4);
    EXPECT_EQ(layer->iNbVector, 3);  // each joined to the second end
    EXPECT_EQ(inNbNode, 2);          // the base vector stays picked for the next triangle
}

}  // namespace

namespace {

// The guides drawn on the overlay's first layer: the text-dimension polyline waits for its third pick, the
// circle of the intersection tools follows the segment count, the plane triangle needs three picks.
TEST_F(VectorToolTest, GuidesWaitForTheirPicksAndFollowTheSegmentCount) {
    plat::PixelMap* layer0 = plat::WindowPort(OverlayWindow(hwndDraw, 0));
    auto lit = [&](int x, int y) { return plat::GetPixel(layer0, x, y) >> 24; };
    EXPECT_EQ(Interactive_RedrawPinNodePoints(0), 0);  // no picked list: dropped from the retained list
    Interactive_PlayScript(kAddNodes, 0, 394, 0);
    for (XYZ p : {XYZ{20, 20, 0}, XYZ{120, 20, 0}}) {
        CLICKNODE c;
        c.xs = p.x, c.ys = p.y;
        Interactive_AddInNode(&c);
    }
    EXPECT_EQ(Interactive_RedrawPinNodePointsForTextDim(0), 1);
    EXPECT_EQ(lit(70, 20) + lit(71, 20) + lit(72, 20) + lit(73, 20), 0u);  // two picks: nothing yet
    EXPECT_EQ(Interactive_RedrawPinNodePoints(0), 1);
    EXPECT_GT(lit(70, 20) + lit(71, 20) + lit(72, 20) + lit(73, 20) + lit(74, 20) + lit(75, 20), 0u);
    EXPECT_EQ(Interactive_PlaneDrawGhost(0), 1);  // two picks: no triangle, kept in the list

    // A circle through picked node 1 about node 0 in model units: with three segments, a triangle.
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 0);
    Project();
    pinNode[0].x = pinNode[0].y = 0;
    pinNode[1].x = 2, pinNode[1].y = 0;
    iDDPolyStep = 3;
    EXPECT_EQ(Interactive_InterCircleCircleDrawGhost(0), 1);
    iDDPolyStep = 0;  // no segments: nothing drawn, no division
    EXPECT_EQ(Interactive_InterCircleCircleDrawGhost(0), 1);
    iDDPolyStep = 36;
    EXPECT_EQ(Interactive_InterCircleTangentDrawGhost(nullptr), 0);  // no node in the current layer: cancels
}

// The commands posted to the application and not run yet (taken off the queue).
std::vector<uint32_t> PostedCommands() {
    std::vector<uint32_t> posted;
    plat::RemovePendingEvents([&](const plat::Event& e, plat::EventTarget*) {
        if (e.eventClass() == kEventClassMZLT && e.eventKind() == kMZLT_Command)
            posted.push_back(GetMessageParams(e).p1);
        return true;
    });
    return posted;
}

// With no tool running, cancel and validate leave the first view mode that is on: with the zoom and the pan modes
// both on, only the zoom mode's command is posted.
TEST_F(VectorToolTest, CancelWithoutAToolLeavesTheZoomMode) {
    plat::DispatchPostedEvents();
    bFlag[3] = bFlag[4] = 1;  // zoom window and pan
    Command_OnCommand(nullptr, kCommandValidateTool, 0, 0);
    bFlag[3] = bFlag[4] = 0;
    EXPECT_EQ(PostedCommands(), std::vector<uint32_t>{317});
    EXPECT_EQ(bInteractive, 0);
}

}  // namespace

namespace {

// The move's base point cycles through the selected nodes: with N1, N2, N3 selected and the base on N3, 569 takes
// N1 and 570 N3 again; a base off the selection goes to the first (569) or the last (570) selected node. The
// two-stage move walks its stages both ways.
TEST_F(VectorToolTest, TheMoveScannersCycleTheBasePointAndTheStages) {
    for (int i = 0; i < 4; ++i) Node_AddLone(layer, float(i), 0, 0, 0);
    for (int n : {1, 2, 3}) Selection_AddNode(layer, n, 0, 0, 1);
    const SCRIPT script[] = {
        Step(LC_PLAIN, DO_GET_NODE, 0, 0, ScriptAddr(&Interactive_TranslateScanner)),
        Step(LC_EPILOGUE, DO_END),
    };
    Interactive_PlayScript(script, 0, 454, 0);
    CLICKNODE base = DRAW_ClicFromNode(layer, 3);
    Interactive_AddInNode(&base);
    Command_OnCommand(nullptr, 569, 0, 0);
    EXPECT_EQ(pinNode[0].iNode, 1);
    EXPECT_EQ(pinNode[0].x, 1);
    Command_OnCommand(nullptr, 570, 0, 0);
    EXPECT_EQ(pinNode[0].iNode, 3);
    pinNode[0] = DRAW_ClicFromNode(layer, 0);  // not selected
    Command_OnCommand(nullptr, 570, 0, 0);
    EXPECT_EQ(pinNode[0].iNode, 3);
    pinNode[0] = DRAW_ClicFromNode(layer, 0);
    Command_OnCommand(nullptr, 569, 0, 0);
    EXPECT_EQ(pinNode[0].iNode, 1);
    iK_RotationAngleInScanner = 0;
    Command_OnCommand(nullptr, 864, 0, 0);  // no snap frame: a rotation step
    EXPECT_EQ(iK_RotationAngleInScanner, 1);

    iHorseScannerState = 0;
    std::vector<int> stages;
    for (int32_t event : {569, 569, 569, 570, 570, 570}) {
        Interactive_HorseTranslateScanner(nullptr, event);
        stages.push_back(iHorseScannerState);
    }
    EXPECT_EQ(stages, (std::vector<int>{1, 2, 0, 2, 1, 0}));
}

}  // namespace

namespace {

// Deleting a vector for the tools that replace it: its style becomes the current one, the old one saved.
TEST_F(VectorToolTest, ADeletedVectorCanHandItsStyleOn) {
    Node_AddLone(layer, 0, 0, 0, 0);
    Node_AddLone(layer, 1, 0, 0, 0);
    const int v = Vector_Add(layer, 0, 1, 0, nullptr, 1, 0);
    layer->pVector[v].dwStyle = VEC_EXPLICIT | (7u << 8) | (2u << 16) | VEC_RAYSECOND;
    csCurrentStyle.iColor = 1;
    const SCRIPT script[] = {
        Step(LC_PLAIN, DO_CALL, ScriptAddr(&Interactive_DelVector), 0, 1),
        Step(LC_EPILOGUE, DO_END),
    };
    Interactive_PlayScript(script, 0, 405, 0);  // ended already: picks are given before it runs
    for (int n : {1, 0}) {
        CLICKNODE c = DRAW_ClicFromNode(layer, n);
        Interactive_AddInNode(&c);
    }
    EXPECT_EQ(Interactive_DelVector(&script[0]), 1);
    EXPECT_EQ(layer->iNbVector, 0);
    EXPECT_EQ(CurrentLineStyleSave.iColor, 1);
    EXPECT_EQ(csCurrentStyle.iColor, 7);
    EXPECT_EQ(csCurrentStyle.iLineType, 2);
    EXPECT_EQ(csCurrentStyle.iKind, 2);  // a half-line
    csCurrentStyle = CurrentLineStyleSave;
}

}  // namespace

namespace {

// A cancelled tool whose epilogue undoes its own step is undone once: the user's earlier step stays; a tool that
// recorded nothing undoes nothing in its epilogue.
TEST_F(ToolTest, AnEpilogueUndoAndTheCancelTakeBackOneStep) {
    Undo_AddToUndo(layer->iNum, 1, 394, 1, UNDO_NODES);  // the user's earlier step: one node
    Node_AddLone(layer, 1, 1, 0, 0);
    ASSERT_EQ(pUndoSystem->nbSteps, 1u);
    const SCRIPT script[] = {
        Step(LC_PLAIN, DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel), UNDO_NODES, 4),
        Step(LC_MOUSELOOP, DO_GET_NODE),
        Step(LC_MOUSELOOP, DO_CALL, ScriptAddr(&addNodeAtPick)),
        Step(LC_EPILOGUE, DO_IF_EQUAL, ScriptAddr(&bUserAbort), 1, 1),
        Step(LC_EPILOGUE, DO_CALL, ScriptAddr(&Interactive_ExecuteUndo)),
        Step(LC_EPILOGUE, DO_ENDIF),
        Step(0, DO_END),
    };
    Interactive_PlayScript(script, 0, 808, 0);
    Pick(5, 5);
    ASSERT_EQ(LAY_GetPtr(1)->iNbNode, 2);
    bUserAbort = 1;
    Interactive_ScriptAction(SCRIPT_ABORT);
    Interactive_ScriptAction(SCRIPT_RESUME);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 1);  // the tool's node went, the user's stayed
}

}  // namespace

namespace {

// The plane switch of the box tools skips the plane the tool started in; the layer walk alternates between the
// layers holding the selection and its cancel brings the first current layer back.
TEST_F(VectorToolTest, PlaneSwitchAndLayerWalk) {
    plat::DispatchPostedEvents();
    iLastShow = 1;  // XY
    inRegA = 0;
    Interactive_SwitchGridScanner(nullptr, 569);
    EXPECT_EQ(PostedCommands(), std::vector<uint32_t>{329});  // to YZ
    inRegA = 1;
    Interactive_SwitchGridScanner(nullptr, 569);
    EXPECT_EQ(PostedCommands(), std::vector<uint32_t>{327});  // YZ skipped: to XZ

    LAYER* second = LAY_Create(2, 0, 0);
    Node_AddLone(layer, 0, 0, 0, 0);
    Node_AddLone(second, 0, 0, 0, 0);
    Selection_AddNode(layer, 0, 0, 0, 1);
    Selection_AddNode(second, 0, 0, 0, 1);
    pLayerCur = layer;
    Interactive_LayerScannerInit(nullptr);
    std::vector<LAYER*> walk;
    for (int i = 0; i < 3; ++i) {
        Interactive_RotateLayer(nullptr);
        walk.push_back(pLayerCur);
    }
    EXPECT_EQ(walk, (std::vector<LAYER*>{second, layer, second}));
    Interactive_LayerScannerAbort(nullptr);
    EXPECT_EQ(pLayerCur, layer);
    Interactive_LayerScannerDispose(nullptr);
    Selection_Free(nullptr);
    Interactive_LayerScannerInit(nullptr);  // no selection: the walk stays where it is
    Interactive_RotateLayer(nullptr);
    EXPECT_EQ(pLayerCur, layer);
}

}  // namespace

namespace {

// Without a tool, 864 turns the selection by the constraint angle about the hot node, in the plane of the view.
TEST_F(VectorToolTest, TheConstraintAngleTurnsTheSelectionWithoutATool) {
    Node_AddLone(layer, 0, 0, 0, 0);
    Node_AddLone(layer, 1, 0, 0, 0);
    Selection_AddNode(layer, 0, 0, 0, 1);
    Selection_AddNode(layer, 1, 0, 0, 1);
    flContrainteAngle = 90;
    iLastShow = 1;
    Command_OnCommand(nullptr, 864, 0, 0);
    EXPECT_NEAR(layer->pNode[1].x, 0, 1e-5);
    EXPECT_NEAR(layer->pNode[1].y, 1, 1e-5);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
}

}  // namespace

namespace {

// The Selection menu's delete-vector item runs the tool on the two clicks made before it (polish mode): the vector
// between them goes at once and the tool ends; without such a vector the message says so and nothing changes.
TEST_F(VectorToolTest, TheMenusDeleteVectorTakesTheTwoClicksMadeBefore) {
    Node_AddLone(layer, 0, 0, 0, 0);
    Node_AddLone(layer, 1, 0, 0, 0);
    Node_AddLone(layer, 2, 0, 0, 0);
    Vector_Add(layer, 0, 1, 0, nullptr, 1, 0);
    EXPECT_TRUE(Command_CommandAndState(nullptr, 693, 0, 0, 0, 0) == 0);
    DRAW_SaveNode(layer, 0);
    DRAW_SaveNode(layer, 1);
    Command_OnCommand(nullptr, 693, 0, 0);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(iCommand, 396);
    EXPECT_EQ(layer->iNbVector, 0);
    UNDO_Undo(pUndoSystem, 0);
    EXPECT_EQ(LAY_GetPtr(1)->iNbVector, 1);  // one undo step
    layer = LAY_GetPtr(1);
    pLayerCur = layer;
    DRAW_SaveNode(layer, 2);
    DRAW_SaveNode(layer, 0);
    plat::TakeAlertRecord();
    Command_OnCommand(nullptr, 693, 0, 0);
    EXPECT_EQ(layer->iNbVector, 1);
    EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);  // "no such vector"
}

// The Selection menu's delete, length and cut items with no vector clicked before them say so in an alert and
// change nothing.
TEST_F(VectorToolTest, TheMenusVectorItemsSayWhyWithoutTwoClickedNodes) {
    DrawTools_Install();
    Node_AddLone(layer, 0, 0, 0, 0);
    Node_AddLone(layer, 1, 0, 0, 0);
    Vector_Add(layer, 0, 1, 0, nullptr, 1, 0);
    for (int32_t id : {693, 694, 695}) {
        SCOPED_TRACE(id);
        for (CLICKNODE& k : clic) k = CLICKNODE{};
        plat::TakeAlertRecord();
        Command_OnCommand(nullptr, id, 0, 0);
        const std::vector<plat::AlertSpec> alerts = plat::TakeAlertRecord();
        ASSERT_EQ(alerts.size(), 1u);
        // One heading for every vector item; the text names the command.
        std::string text = LS(3871);
        text.replace(text.find("^0"), 2, Func_ById(id)->szName);
        EXPECT_EQ(alerts[0].message + alerts[0].explanation, "No Vector Chosen" + text);
        Command_OnCommand(nullptr, kCommandCancelTool, 0, 0);  // the cancel the tool posted, then its resume
        Command_OnCommand(nullptr, int32_t(kCommandResumeTool), 0, 0);
        EXPECT_EQ(bInteractive, 0);
        EXPECT_EQ(layer->iNbVector, 1);
        EXPECT_FLOAT_EQ(layer->pNode[1].x, 1.0f);
    }
}

}  // namespace

// The camera tools: the line of sight from two clicks, the target alone, and the camera drawn in the top view with
// its field of view from the edge click; each ends in the camera view.
TEST_F(VectorToolTest, CameraToolsSetTheEyeTheTargetAndTheFieldOfView) {
    ViewTools_Install();
    Model_SetView(1);
    Command_OnCommand(nullptr, 349, 0, 0);
    ASSERT_EQ(bInteractive, 1);
    PickAt(0, -10, 100, 200);
    PickAt(0, 0, 100, 100);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(iLastShow, 4);
    EXPECT_FLOAT_EQ(pCurPov->flEyeY, -10.0f);
    EXPECT_FLOAT_EQ(pCurPov->flTargetY, 0.0f);
    EXPECT_NEAR(pCurPov->flDistance, 10.0, 1e-4);

    Model_SetView(1);
    Command_OnCommand(nullptr, 709, 0, 0);
    PickAt(5, 0, 150, 100);
    EXPECT_FLOAT_EQ(pCurPov->flTargetX, 5.0f);
    EXPECT_FLOAT_EQ(pCurPov->flEyeY, -10.0f);  // the eye stays
    EXPECT_EQ(iLastShow, 4);

    // Without a lens preset: eye, target, then the edge of the view cone at 30 degrees.
    iCurClicView = 0;
    flClicViewAltitude = 0;
    Command_OnCommand(nullptr, 348, 0, 0);
    PickAt(0, 0, 100, 100);
    PickAt(10, 0, 200, 100);
    PickAt(float(10 * std::cos(0.5235987755982988)), float(10 * std::sin(0.5235987755982988)), 190, 50);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_NEAR(pCurPov->flHalfAngleH, 30.0, 1e-3);
    EXPECT_NEAR(pCurPov->flFocal, rectDrawWin.right * 0.5 / std::tan(0.5235987755982988), 1e-2);
    EXPECT_FLOAT_EQ(pCurPov->flTargetX, 10.0f);
    EXPECT_EQ(iLastShow, 4);
}

// A camera object made from the point of view (half angles 45, distance 100: its corners 10 from the eye along the
// line of sight and 10 to each side, up and down, its aim node 50 from the eye), then the camera taken back from it
// by a click on one of its nodes after the view was changed; a click on a node that is not a camera's beeps and
// changes nothing. Without a camera in reach the command does not start.
TEST_F(VectorToolTest, CameraObjectMadeFromTheViewAndUsedAgain) {
    ViewTools_Install();
    Command_InstallDisplayCommands();
    EXPECT_NE(Command_CommandAndState(nullptr, 627, 0, 0, 0, 0) & kCmdDisabled, 0);
    Node_AddLone(layer, 50, 50, 0, 0);  // a plain node, no camera's
    POV& v = *pCurPov;
    v.flEyeX = 0, v.flEyeY = -100, v.flEyeZ = 5;
    v.flTargetX = 0, v.flTargetY = 0, v.flTargetZ = 5;
    v.flHalfAngleH = v.flHalfAngleV = 45;
    v.flFocal = 400;
    Pov_Calcul(pCurPov, POVCALC_FROMEYE);
    const size_t povs = pPov.size();
    Command_OnCommand(nullptr, 626, 0, 0);
    ASSERT_EQ(layer->iNbNode, 8);
    ASSERT_EQ(layer->iNbObject, 1);
    EXPECT_EQ(layer->pObject[0].iDrawType, 4);
    EXPECT_EQ(pPov.size(), povs + 1);
    const NODE* k = layer->pNode + 1;
    EXPECT_NEAR(k[1].y, -50, 1e-3);  // the aim node
    const float corners[4][3] = {{10, -90, -5}, {-10, -90, -5}, {-10, -90, 15}, {10, -90, 15}};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_NEAR(std::fabs(k[2 + c].x), 10, 1e-3);
        EXPECT_NEAR(k[2 + c].y, corners[c][1], 1e-3);
        EXPECT_NEAR(k[2 + c].z, corners[c][2], 1e-3);
    }
    EXPECT_NEAR(k[6].y, -100 + 50.0 / 400, 1e-4);

    v.flEyeX = 30, v.flEyeY = 30, v.flEyeZ = 30;
    v.flHalfAngleH = v.flHalfAngleV = 20;
    v.flFocal = 100;
    Model_SetView(1);
    ASSERT_EQ(Command_CommandAndState(nullptr, 627, 0, 0, 0, 0) & kCmdDisabled, 0);
    Command_OnCommand(nullptr, 627, 0, 0);
    ASSERT_EQ(bInteractive, 1);
    PickNode(0);  // not a camera's node: a beep, the view stays
    EXPECT_EQ(bInteractive, 0);
    EXPECT_FLOAT_EQ(v.flEyeX, 30);
    Command_OnCommand(nullptr, 627, 0, 0);
    PickNode(1 + 3);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(iLastShow, 4);
    EXPECT_NEAR(v.flEyeX, 0, 1e-4);
    EXPECT_NEAR(v.flEyeY, -100, 1e-4);
    EXPECT_NEAR(v.flEyeZ, 5, 1e-4);
    EXPECT_NEAR(v.flTargetY, 0, 1e-3);  // twice the aim distance
    EXPECT_NEAR(v.flHalfAngleH, 45, 1e-3);
    EXPECT_NEAR(v.flHalfAngleV, 45, 1e-3);
    EXPECT_NEAR(v.flFocal, 400, 0.05);
}

// The fading targets by a click, as the display settings start them: in the front view of a model spanning y from 0
// to 50 a near pick at y = 20 lies 120 from the plane 100 units in front of the model; in the perspective the far
// distance is the eye's distance to the pick; in the four views nothing is stored; the clip plane's point is the
// pick itself.
TEST_F(VectorToolTest, FadingAndClipPlaneTargetsByAClick) {
    ViewTools_Install();
    Node_AddLone(layer, 0, 0, 0, 0);
    Node_AddLone(layer, 10, 50, 5, 0);
    Model_CalculLayerExtrema(layer);
    pCurPov->flEyeX = 0, pCurPov->flEyeY = -10, pCurPov->flEyeZ = 0;
    pCurPov->flTargetX = pCurPov->flTargetY = pCurPov->flTargetZ = 0;
    Pov_Calcul(pCurPov, POVCALC_FROMEYE);
    tvScene.fadeNearBase = tvScene.fadeFarBase = 1;
    const struct {
        const char* name;
        int view, command;
        float x, y, z;
        float nearAfter, farAfter;
        float clip[3];
    } cases[] = {
        {"near, front view", 3, 1, 3, 20, 1, 120, 1, {0, 0, 0}},
        {"far, perspective", 4, 2, 3, -6, 0, 120, 5, {0, 0, 0}},
        {"near, four views", 5, 1, 7, 7, 7, 120, 5, {0, 0, 0}},
        {"clip plane point", 1, 3, 2, 3, 4, 120, 5, {2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        iLastShow = c.view;
        Interactive_PlayScript(scriptFadingTarget, 1, c.command, 0);
        ASSERT_EQ(bInteractive, 1);
        ASSERT_EQ(bFlag[7], 1);
        CLICKNODE k;
        k.x = c.x, k.y = c.y, k.z = c.z, k.xs = 100, k.ys = 100;
        Interactive_AddInNode(&k);
        DRAW_PushClic(k);
        bFlag[7] = 0;
        Interactive_ScriptAction(SCRIPT_RESUME);
        EXPECT_EQ(bInteractive, 0);
        EXPECT_NEAR(tvScene.fadeNearBase, c.nearAfter, 1e-4);
        EXPECT_NEAR(tvScene.fadeFarBase, c.farAfter, 1e-4);
        if (c.command == 3) {
            for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(tvScene.clipBasePoint[i], c.clip[i]);
        }
    }
}

// The current view of a layout turned by clicks: the centre, the reference direction, then the new direction, a
// quarter turn added to its rotation; with a long click on the third point the new direction runs from it to a
// fourth; a typed angle replaces the rotation. Without a document in the view the command does not start.
TEST_F(VectorToolTest, ALayoutViewTurnsByTheAngleBetweenTwoClickedDirections) {
    ViewTools_Install();
    Model_SetView(1);
    const uint8_t paper = bPaperSpaceActive;
    bPaperSpaceActive = 1;
    LAYOUT& l = PaperSpace.edit;
    ASSERT_EQ(VIEW_Create(&l), 0);
    PaperSpace.currentView = 0;
    EXPECT_NE(Command_CommandAndState(nullptr, 1125, 0, 0, 0, 0) & kCmdDisabled, 0);
    l.pView[0].kind = kViewPdf;
    l.pView[0].rotation = 0.25;
    struct Case {
        const char* name;
        std::vector<std::array<float, 2>> picks;  // after the centre (0, 0) and the reference (2, 0)
        bool longThird;
        double rotationAfter;
    } cases[] = {
        {"a quarter turn", {{0, 3}}, false, 0.25 + M_PI / 2},
        {"from a long-clicked point", {{5, 5}, {5, 4}}, true, 0.25 - M_PI / 2},
        {"typed", {{30, 3.4028235e38f}}, false, M_PI / 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        l.pView[0].rotation = 0.25;
        ASSERT_EQ(Command_CommandAndState(nullptr, 1125, 0, 0, 0, 0) & kCmdDisabled, 0);
        Command_OnCommand(nullptr, 1125, 0, 0);
        ASSERT_EQ(bInteractive, 1);
        PickAt(0, 0, 100, 100);
        PickAt(2, 0, 120, 100);
        for (size_t i = 0; i < c.picks.size(); ++i) {
            dwClicTime = c.longThird ? dwLongClicTime + 100 : 10;  // the fourth pick is not timed
            PickAt(c.picks[i][0], c.picks[i][1], 150, 150);
        }
        EXPECT_EQ(bInteractive, 0);
        EXPECT_NEAR(l.pView[0].rotation, c.rotationAfter, 1e-5);
    }
    VIEW_DeleteAll(&l);
    PaperSpace.currentView = -1;
    bPaperSpaceActive = paper;
}

// The front and rear clipping distances by a click in the camera view: the distance from the eye to the click's foot
// on the line of sight; outside the camera view, where they cut nothing, the commands do not start.
TEST_F(VectorToolTest, ClipPlanesByAClickSetTheNearAndFarDistances) {
    ViewTools_Install();
    pCurPov->flEyeX = 0, pCurPov->flEyeY = -10, pCurPov->flEyeZ = 0;
    pCurPov->flTargetX = pCurPov->flTargetY = pCurPov->flTargetZ = 0;
    pCurPov->flNear = pCurPov->flFar = 0;
    Pov_Calcul(pCurPov, POVCALC_FROMEYE);
    Model_SetView(4);
    const struct {
        int32_t command;
        float x, y, z;
        float nearAfter, farAfter;
    } cases[] = {{770, 3, -6, 1, 4, 0}, {771, -2, 5, 0, 4, 15}, {770, 0, -9, 0, 1, 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Command_OnCommand(nullptr, c.command, 0, 0);
        ASSERT_EQ(bInteractive, 1);
        ASSERT_EQ(bFlag[7], 1);
        CLICKNODE k;
        k.x = c.x, k.y = c.y, k.z = c.z, k.xs = 100, k.ys = 100;
        Interactive_GhostClear();
        Interactive_AddInNode(&k);
        DRAW_PushClic(k);
        bFlag[7] = 0;
        Interactive_ScriptAction(SCRIPT_RESUME);
        EXPECT_EQ(bInteractive, 0);
        EXPECT_NEAR(pCurPov->flNear, c.nearAfter, 1e-4);
        EXPECT_NEAR(pCurPov->flFar, c.farAfter, 1e-4);
        EXPECT_EQ(iLastShow, 4);
    }
    Model_SetView(1);
    Command_OnCommand(nullptr, 771, 0, 0);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_NEAR(pCurPov->flFar, 15, 1e-4);
}
