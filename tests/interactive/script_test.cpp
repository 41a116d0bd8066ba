// The tool engine driven through its functions: a script steps until a pick is awaited, a pick resumes it,
// validate leaves its loop and finishes it as one undo step, cancel takes back everything it did.
#include "../view/fixture.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/cursor.h"
#include "interactive/script.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/grid.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "shell/cmdcore.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/stock.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"

namespace {

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        static char tmpl[] = "/tmp/vornik-tooltest-XXXXXX";
        if (const char* home = mkdtemp(tmpl)) {
            setenv("XDG_CONFIG_HOME", (std::string(home) + "/config").c_str(), 1);
            setenv("XDG_DATA_HOME", (std::string(home) + "/data").c_str(), 1);
            setenv("XDG_STATE_HOME", (std::string(home) + "/state").c_str(), 1);
        }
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

TEST_F(ToolTest, ASecondToolCannotStartWhileOneWaits) {
    Interactive_PlayScript(kAddNodes, 0, 394, 0);
    const SCRIPT other[] = {Step(LC_PLAIN, DO_ADD_GLOBAL, ScriptAddr(&g_epilogueRuns), 100), Step(0, DO_END)};
    Interactive_PlayScript(other, 0, 395, 0);
    EXPECT_EQ(pCurrentScript, kAddNodes);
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
    EXPECT_TRUE(Command_CommandAndState(nullptr, kCommandValidateTool, 0, 0, 0, 0) & kCmdDisabled);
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
