// The core command families as a table: (command, state of the program) -> enabled or not, checked or not; then
// what executing a few of them calls and posts.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/heap.h"
#include "model/layer.h"
#include "model/model.h"
#include "model/node.h"
#include "model/facet.h"
#include "modelling/numrect.h"
#include "drawing/match.h"
#include "model/vector.h"
#include "drawing/drawwin.h"
#include "panels/grid.h"
#include "panels/palette.h"
#include "panels/linestyle.h"
#include "drawing/dispatch.h"
#include "windowing/dialog.h"
#include "platform/userpanes.h"
#include "platform/events.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "shell/appevents.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/menus.h"
#include "shell_env.h"
#include "shell/stock.h"
#include "view/fold.h"
#include "view/planes.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/messages.h"
#include "windowing/strings.h"

namespace {

std::vector<int32_t> g_ran;

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        ShellTestCommands();
        iSelMode = 0;
        bInterLayerSelect = 0;
        ASSERT_EQ(Model_InitZoomLevels(), 1);
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
        ASSERT_NE(pUndoSystem, nullptr);
        a = LAY_Create(1, 0, 0);
        b = LAY_Create(2, 0, 0);
        for (int i = 0; i < 3; ++i) Node_AddLone(a, float(i), 0, 0, 0);
        Node_AddLone(b, 5, 5, 5, 0);
        LAY_ChangeCur(a, 0);
        plat::ProcessPendingEvents();
        redolast = REDOLAST{};  // nothing to repeat yet
    }
    void TearDown() override {
        Command_SetTrace(nullptr);
        plat::ProcessPendingEvents();
        MAIN_RemoveHandlers();
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        LAY_FreeTable();
        redolast = REDOLAST{};
    }
    static int32_t state(int32_t id) { return Command_CommandAndState(nullptr, id, 0, 0, 0, 0); }
    LAYER* a = nullptr;
    LAYER* b = nullptr;
};

}  // namespace

TEST_F(Commands, StatesFollowTheProgramsState) {
    struct Row {
        const char* what;
        int32_t id;
        std::function<void(LAYER*, LAYER*)> setUp;
        int32_t expected;  // the bits 2 and 8 of the answer
    } rows[] = {
        {"cut without a selection", 306, [](LAYER*, LAYER*) {}, kCmdDisabled},
        {"cut with a selection", 306, [](LAYER* a, LAYER*) { Selection_AddNode(a, 0, 0, 0, 1); }, 0},
        {"cut with a selection in a locked layer", 306,
         [](LAYER* a, LAYER*) {
             Selection_AddNode(a, 0, 0, 0, 1);
             a->wFlags |= LAYER_LOCKED;
         },
         kCmdDisabled},
        {"copy without a selection", 307, [](LAYER*, LAYER*) {}, kCmdDisabled},
        {"delete in node mode, locked selection", 310,
         [](LAYER* a, LAYER*) {
             Selection_AddNode(a, 1, 0, 0, 1);
             a->wFlags |= LAYER_LOCKED;
         },
         kCmdDisabled},
        {"delete in node mode", 310, [](LAYER* a, LAYER*) { Selection_AddNode(a, 1, 0, 0, 1); }, 0},
        {"undo with an empty journal", 311, [](LAYER*, LAYER*) {}, kCmdDisabled},
        {"redo with an empty journal", 312, [](LAYER*, LAYER*) {}, kCmdDisabled},
        {"node text of a current layer with nodes", 313, [](LAYER*, LAYER*) {}, 0},
        {"node text of an empty current layer", 313, [](LAYER*, LAYER*) { LAY_ChangeCur(LAY_Create(3, 0, 0), 0); },
         kCmdDisabled},
        {"previous zoom at the start of the history", 325, [](LAYER*, LAYER*) {}, kCmdDisabled},
        {"grid shown", 354, [](LAYER*, LAYER*) { bGridVisible = 1; }, kCmdChecked},
        {"grid hidden", 354, [](LAYER*, LAYER*) { bGridVisible = 0; }, 0},
        {"fold without a plane", 362, [](LAYER*, LAYER*) { bRabat = 0, iNbPlan = 0; }, kCmdDisabled},
        {"select all, nodes only in another layer", 371,
         [](LAYER*, LAYER* b) { LAY_ChangeCur(b, 0), b->iNbNode = 0; }, kCmdDisabled},
        {"select all across layers", 371,
         [](LAYER*, LAYER* b) {
             LAY_ChangeCur(b, 0), b->iNbNode = 0;
             bInterLayerSelect = 1;
         },
         0},
        {"node mode is the mode", 379, [](LAYER*, LAYER*) { iSelMode = 0; }, kCmdChecked},
        {"facet mode is not", 380, [](LAYER*, LAYER*) { iSelMode = 0; }, 0},
        {"dimension mode", 383, [](LAYER*, LAYER*) {}, 0},
        {"top view shown", 327, [](LAYER*, LAYER*) { iLastShow = 1; }, kCmdChecked},
        {"front view not shown", 329, [](LAYER*, LAYER*) { iLastShow = 1; }, 0},
        {"anything while a modal dialog is up", 307,
         [](LAYER* a, LAYER*) {
             Selection_AddNode(a, 0, 0, 0, 1);
             bFlag[5] = 1;
         },
         kCmdDisabled},
        {"order nodes: one layer with three selected nodes", 372,
         [](LAYER* a, LAYER*) {
             for (int i = 0; i < 3; ++i) Selection_AddNode(a, i, 0, 0, 1);
         },
         0},
        {"order nodes: two such layers", 372,
         [](LAYER* a, LAYER* b) {
             for (int i = 0; i < 3; ++i) Selection_AddNode(a, i, 0, 0, 1);
             for (int i = 0; i < 3; ++i) Node_AddLone(b, float(i), 1, 1, 0);
             for (int i = 1; i < 4; ++i) Selection_AddNode(b, i, 0, 0, 1);
         },
         kCmdDisabled},
        {"a command without a handler", 854, [](LAYER*, LAYER*) {}, kCmdDisabled},
        {"front colour picker", 388, [](LAYER*, LAYER*) {}, 0},
        {"front colour picker in paper space", 388, [](LAYER*, LAYER*) { bPaperSpaceActive = 1; }, kCmdDisabled},
        {"palette in paper space", 634, [](LAYER*, LAYER*) { bPaperSpaceActive = 1; }, kCmdDisabled},
        {"click selection tool is the tool", 374, [](LAYER*, LAYER*) { iSelCursorMode = 1; }, kCmdChecked},
        {"reticule is not", 378, [](LAYER*, LAYER*) { iSelCursorMode = 1; }, 0},
        {"scale in the top view", 365, [](LAYER*, LAYER*) { iLastShow = 1; }, 0},
        {"scale in the perspective", 365, [](LAYER*, LAYER*) { iLastShow = 4; }, kCmdDisabled},
        {"scale in the facade view", 365,
         [](LAYER*, LAYER*) {
             iLastShow = 4;
             pCurPov->dwFlags |= POV_FACADE;
         },
         0},
        {"scale with the four views", 365, [](LAYER*, LAYER*) { bFlag[1] = 1; }, kCmdDisabled},
        {"walls without two selected nodes", 409, [](LAYER* a, LAYER*) { Selection_AddNode(a, 0, 0, 0, 1); },
         kCmdDisabled},
        {"walls with two selected nodes", 409,
         [](LAYER* a, LAYER*) {
             Selection_AddNode(a, 0, 0, 0, 1);
             Selection_AddNode(a, 1, 0, 0, 1);
         },
         0},
    };
    for (const Row& r : rows) {
        Selection_Free(nullptr);
        a->wFlags &= ~LAYER_LOCKED;
        int nb = b->iNbNode;
        LAYER* cur = pLayerCur;
        r.setUp(a, b);
        EXPECT_EQ(state(r.id) & (kCmdChecked | kCmdDisabled), r.expected) << r.what;
        bFlag[5] = 0;
        bFlag[1] = 0;
        bInterLayerSelect = 0;
        bPaperSpaceActive = 0;
        iLastShow = 1;
        pCurPov->dwFlags &= ~uint32_t(POV_FACADE);
        b->iNbNode = nb;
        LAY_ChangeCur(cur, 0);
    }
}

// The commands whose work belongs to windows not in this build (the current-layer combo) are shown disabled and
// refused with the standard two beeps when chosen anyway.
// A disabled item's status text names the mode that refuses its command, or says it needs something else.
TEST_F(Commands, ADisabledCommandSaysWhy) {
    int32_t refusedInDialogs = 0;
    for (int32_t id = 300; id <= iFuncIdMax && !refusedInDialogs; ++id)
        if (const FUNC* f = Func_ById(id); f && f->iPermission[5] == 0) refusedInDialogs = id;
    ASSERT_NE(refusedInDialogs, 0);
    const std::string other = Main_DisabledReason(refusedInDialogs);
    EXPECT_NE(other.find("not available now"), std::string::npos) << other;
    bFlag[5] = 1;
    EXPECT_STREQ(Main_DisabledReason(refusedInDialogs), "not while a dialog is open");
    bFlag[5] = 0;
    EXPECT_EQ(Main_DisabledReason(refusedInDialogs), other);
    EXPECT_EQ(std::string(Main_DisabledReason(5000)), other);  // no record: the general reason
}

TEST_F(Commands, CommandsWithoutTheirWindowsAreDisabledAndRefused) {
    for (int32_t id : {387}) {
        EXPECT_EQ(state(id) & kCmdDisabled, kCmdDisabled) << id;
        const int beeps = plat::BeepCount(), refused = Command_NotHandledCount();
        EXPECT_EQ(Command_OnCommand(nullptr, id, 0, 1) & kCmdDisabled, kCmdDisabled) << id;
        EXPECT_EQ(plat::BeepCount(), beeps + 2) << id;
        EXPECT_EQ(Command_NotHandledCount(), refused + 1) << id;
    }
}

// The front colour from the picker: a pick becomes the front colour, a picker closed without one changes nothing
// and leaves no repeat record.
TEST_F(Commands, TheColourPickerSetsTheFrontColour) {
    Pal_Init();
    iFrontColor = 3;
    auto grid = [](HWND w) { return GrabCRef(w, plat::FourCC("Grid"), 0); };
    static bool large = false;
    SetModalDialogResponder([&](HWND w) {
        large = plat::GetWindowContentBounds(w).width() > 16 * 12;
        plat::SendPaneMouse(grid(w), plat::PaneMouse::Down, plat::PointF{3, 14}, 1, 0);  // the second cell
    });
    bSmallPalette = 1;
    EXPECT_EQ(Command_OnCommand(nullptr, 388, 0, 0), 0);
    EXPECT_EQ(iFrontColor, 1);
    EXPECT_FALSE(large);
    iFrontColor = 3;
    redolast = REDOLAST{};
    SetModalDialogResponder([&](HWND w) { plat::SendPaneMouse(grid(w), plat::PaneMouse::Down, plat::PointF{0, 0}, 1, 0); });
    EXPECT_EQ(Command_OnCommand(nullptr, 388, 0, 4) & kCmdDisabled, 0);  // declined: the state comes back
    EXPECT_EQ(iFrontColor, 3);
    EXPECT_EQ(redolast.id, -1);
    // The palette command with the bit of value 4 picks the front colour in the large picker.
    SetModalDialogResponder([&](HWND w) {
        large = plat::GetWindowContentBounds(w).width() > 16 * 12;
        plat::SendPaneMouse(grid(w), plat::PaneMouse::Down, plat::PointF{10, 36}, 1, 0);  // the second large cell
    });
    EXPECT_EQ(Command_OnCommand(nullptr, 634, 0, 4), 0);
    EXPECT_TRUE(large);
    EXPECT_EQ(iFrontColor, 1);
    SetModalDialogResponder({});
}

// The selection tools of the drawing window, and the selected polyline doubled into walls in one undo step.
TEST_F(Commands, SelectionToolsAndWalls) {
    Command_OnCommand(nullptr, 376, 0, 0);
    EXPECT_EQ(iSelCursorMode, 5);
    Command_OnCommand(nullptr, 378, 0, 0);
    EXPECT_EQ(iSelCursorMode, 14);
    Command_OnCommand(nullptr, 374, 0, 0);
    EXPECT_EQ(iSelCursorMode, 1);
    Vector_Add(a, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(a, 1, 2, 0, nullptr, 0, 0);
    for (int i = 0; i < 3; ++i) Selection_AddNode(a, i, 0, 0, 1);
    const int nodes = a->iNbNode;
    EXPECT_EQ(Command_OnCommand(nullptr, 409, 0, 0), 0);
    EXPECT_GT(a->iNbNode, nodes);
    Command_OnCommand(nullptr, 311, 0, 0);
    EXPECT_EQ(a->iNbNode, nodes);
}

// Selected vectors split where they cross: an X gives one new selected node and four vectors, a vector meeting
// another at a shared end gives none, the crossed edge of a quadrangle gets the node, and with trimming the piece
// between two crossings goes; one undo step takes it all back.
TEST_F(Commands, SelectedVectorsSplitAtTheirCrossings) {
    EXPECT_EQ(state(404) & kCmdDisabled, kCmdDisabled);  // nothing selected
    LAYER* l = LAY_Create(3, 0, 0);
    LAY_ChangeCur(l, 0);
    const float p[6][2] = {{0, 0}, {2, 2}, {0, 2}, {2, 0}, {3, 3}, {2, 4}};
    for (const auto& q : p) Node_AddLone(l, q[0], q[1], 0, 0);
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);  // the X
    Vector_Add(l, 2, 3, 0, nullptr, 0, 0);
    Vector_Add(l, 1, 4, 0, nullptr, 0, 0);  // meets the X at its end (2, 2)
    Facet_Add(l, 1, 3, 4, 0, 3, 1, 2, nullptr, 0, 0);  // its edge 0-3 is not crossed; 0-1 is a diagonal
    Facet_Add(l, 1, 3, 4, 5, 4, 3, 2, nullptr, 0, 0);  // edge 3-2 is the crossed vector
    for (int i = 0; i < 5; ++i) Selection_AddNode(l, i, 0, 0, 1);
    EXPECT_EQ(Command_OnCommand(nullptr, 404, 0, 0), 0);
    ASSERT_EQ(l->iNbNode, 7);
    EXPECT_FLOAT_EQ(l->pNode[6].x, 1.0f);
    EXPECT_FLOAT_EQ(l->pNode[6].y, 1.0f);
    EXPECT_EQ(l->iNbVector, 5);
    ASSERT_EQ(l->selNode.iNb, 1);
    EXPECT_EQ(l->selNode.pList[0], 6);
    EXPECT_EQ(FACET_NodeCount(&l->pFacet[0]), 4);
    EXPECT_EQ(FACET_NodeCount(&l->pFacet[1]), 5);  // the crossing node between 3 and 2
    Command_OnCommand(nullptr, 311, 0, 0);
    EXPECT_EQ(l->iNbNode, 6);
    EXPECT_EQ(l->iNbVector, 3);
    EXPECT_EQ(FACET_NodeCount(&l->pFacet[1]), 4);

    // A long vector crossed by two others: two nodes, and with trimming the piece between them goes.
    LAYER* m = LAY_Create(4, 0, 0);
    LAY_ChangeCur(m, 0);
    const float q[6][2] = {{0, 0}, {4, 0}, {1, -1}, {1, 1}, {3, -1}, {3, 1}};
    for (const auto& r : q) Node_AddLone(m, r[0], r[1], 0, 0);
    for (int v = 0; v < 3; ++v) Vector_Add(m, 2 * v, 2 * v + 1, 0, nullptr, 0, 0);
    Selection_Free(nullptr);
    for (int i = 0; i < 6; ++i) Selection_AddNode(m, i, 0, 0, 1);
    EXPECT_EQ(Command_OnCommand(nullptr, 543, 0, 0), 0);
    EXPECT_EQ(m->iNbNode, 8);
    EXPECT_EQ(m->iNbVector, 6);  // 3 + 4 pieces, less the one from (1, 0) to (3, 0)
    for (int v = 0; v < m->iNbVector; ++v)
        EXPECT_FALSE(m->pVector[v].iNode1 >= 6 && m->pVector[v].iNode2 >= 6) << v;
}

// The numeric rectangle from its dialog, placed with its anchor corner at the last click in the top view; a field
// that does not evaluate keeps the dialog open; the setting's stored form.
TEST_F(Commands, TheNumericRectangleLandsOnTheLastClick) {
    const NUMERICRECT saved = nrNumericRect;
    const uint8_t polish = bPolish;
    nrNumericRect = NUMERICRECT{};
    bPolish = 1;
    iLastShow = 1;
    flThirdCote[0] = 0;
    clic[0].x = 5, clic[0].y = 5, clic[0].z = 0;
    static int shown = 0;
    shown = 0;
    SetModalDialogResponder([](HWND w) {
        ++shown;
        EXPECT_EQ(plat::GetControlText(GrabCRef(w, plat::FourCC("Hori"), 0)), "10.000");
        EXPECT_EQ(Button_GetCheckCtl(GrabCRef(w, plat::FourCC("TopL"), 0)), 1);
        Edit_SetTextCtl(GrabCRef(w, plat::FourCC("Angl"), 0), "2*");
        plat::PressControl(GrabCRef(w, kSigOK, 0));  // refused: the dialog stays
        EXPECT_TRUE(plat::IsWindowVisible(w));
        Edit_SetTextCtl(GrabCRef(w, plat::FourCC("Angl"), 0), "0");
        plat::PressControl(GrabCRef(w, kSigOK, 0));
    });
    const int nodes = a->iNbNode;
    EXPECT_EQ(Command_OnCommand(nullptr, 385, 0, 0), 0);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(a->iNbNode, nodes + 4);
    const float expected[4][2] = {{5, 5}, {5, -5}, {15, -5}, {15, 5}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(a->pNode[nodes + k].x, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(a->pNode[nodes + k].y, expected[k][1]) << k;
        EXPECT_FLOAT_EQ(a->pNode[nodes + k].z, 0.0f) << k;
    }
    EXPECT_EQ(a->iNbFacet, 1);
    EXPECT_EQ(a->iNbObject, 1);
    // Turned by a quarter about its anchor corner, which keeps its place on the click.
    nrNumericRect.anchor = 3, nrNumericRect.angle = 90;
    SetModalDialogResponder([](HWND w) { plat::PressControl(GrabCRef(w, kSigOK, 0)); });
    Command_OnCommand(nullptr, 385, 0, 0);
    ASSERT_EQ(a->iNbNode, nodes + 8);
    EXPECT_NEAR(a->pNode[nodes + 4].x, 5, 1e-4);
    EXPECT_NEAR(a->pNode[nodes + 4].y, 5, 1e-4);
    EXPECT_NEAR(a->pNode[nodes + 5].x, 5, 1e-4);  // (10, 0) from the corner turned to (0, 10)
    EXPECT_NEAR(a->pNode[nodes + 5].y, 15, 1e-4);
    SetModalDialogResponder({});
    uint8_t stored[kNumericRectStoredSize];
    NumRect_Store(stored);
    nrNumericRect = NUMERICRECT{};
    EXPECT_TRUE(NumRect_Load(stored, kNumericRectStoredSize));
    EXPECT_EQ(nrNumericRect.anchor, 3);
    EXPECT_FLOAT_EQ(nrNumericRect.angle, 90.0f);
    stored[3] = 9;  // no such corner
    EXPECT_FALSE(NumRect_Load(stored, kNumericRectStoredSize));
    EXPECT_EQ(nrNumericRect.anchor, 3);
    nrNumericRect = saved;
    bPolish = polish;
}

TEST_F(Commands, ExecutionsCallAndPostInOrder) {
    // The trace of the commands run, without the selection-mode commands that undo posts itself.
    Command_SetTrace([](int32_t id, uint32_t, uint32_t) {
        if (id < 379 || id > 383) g_ran.push_back(id);
    });
    // A refused undo beeps twice and nothing else runs.
    int beeps = plat::BeepCount();
    EXPECT_EQ(Command_OnCommand(nullptr, 311, 0, 0), kCmdDisabled);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);
    // Repeat with nothing to repeat beeps and posts nothing.
    g_ran.clear();
    EXPECT_EQ(Command_OnCommand(nullptr, 392, 0, 0), 0);
    EXPECT_EQ(plat::BeepCount(), beeps + 4);
    plat::ProcessPendingEvents();
    EXPECT_EQ(g_ran, std::vector<int32_t>{392});

    // Delete three nodes in two steps, then undo both at once: 13001 posts two undo commands.
    Selection_AddNode(a, 0, 0, 0, 1);
    Command_OnCommand(nullptr, 310, 0, 0);
    Selection_AddNode(a, 0, 0, 0, 1);
    Command_OnCommand(nullptr, 310, 0, 0);
    EXPECT_EQ(a->iNbNode, 1);
    g_ran.clear();
    EXPECT_EQ(Command_OnCommand(nullptr, 13001, 0, 0), 0);
    EXPECT_EQ(g_ran, std::vector<int32_t>{13001});  // posted, not run yet
    plat::ProcessPendingEvents();
    EXPECT_EQ(g_ran, (std::vector<int32_t>{13001, 311, 311}));
    EXPECT_EQ(a->iNbNode, 3);
    // Redo once (14000), and the repeat command replays the last repeatable command with its parameters.
    Command_OnCommand(nullptr, 14000, 0, 0);
    plat::ProcessPendingEvents();
    EXPECT_EQ(a->iNbNode, 2);
    EXPECT_EQ(redolast.id, 312);
    g_ran.clear();
    Command_OnCommand(nullptr, 392, 0, 0);
    plat::ProcessPendingEvents();
    EXPECT_EQ(g_ran, (std::vector<int32_t>{392, 312}));
    EXPECT_EQ(a->iNbNode, 1);
    // Undo several steps is not run while undo itself is not allowed.
    bFlag[5] = 1;
    g_ran.clear();
    EXPECT_EQ(Command_OnCommand(nullptr, 13002, 0, 0), 0);
    plat::ProcessPendingEvents();
    EXPECT_EQ(g_ran, std::vector<int32_t>{13002});
    bFlag[5] = 0;

    // An object from a selection that spans two layers is refused with a beep and makes nothing.
    Selection_AddNode(a, 0, 0, 0, 1);
    Selection_AddNode(b, 0, 0, 0, 1);
    int objects = a->iNbObject + b->iNbObject;
    beeps = plat::BeepCount();
    EXPECT_EQ(Command_OnCommand(nullptr, 373, 0, 0), 0);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);
    EXPECT_EQ(a->iNbObject + b->iNbObject, objects);
    Selection_Free(nullptr);
    Selection_AddNode(a, 0, 0, 0, 1);
    Command_OnCommand(nullptr, 373, 0, 0);
    EXPECT_EQ(a->iNbObject, 1);
    Selection_Free(nullptr);

    // The view types and the next reference plane: XY, then YZ, XZ and XY again.
    Command_OnCommand(nullptr, 327, 0, 0);
    EXPECT_EQ(iLastShow, 1);
    Command_OnCommand(nullptr, 359, 0, 0);
    plat::ProcessPendingEvents();
    EXPECT_EQ(iLastShow, 2);
    Command_OnCommand(nullptr, 359, 0, 0);
    plat::ProcessPendingEvents();
    EXPECT_EQ(iLastShow, 3);
    Command_OnCommand(nullptr, 359, 0, 0);
    plat::ProcessPendingEvents();
    EXPECT_EQ(iLastShow, 1);
    Command_OnCommand(nullptr, 334, 0, 0);
    EXPECT_EQ(iLastShow, 4);
}

TEST_F(Commands, ThePlaneAndProjectionMenusChooseTheCurrentOneOrRunTheirCommands) {
    // Three planes, the second current: the menu lists them, a separator, then adding and deleting.
    Plan_Dispose();
    Proj_Dispose();
    ASSERT_EQ(Plan_Init(), 1);
    ASSERT_EQ(Proj_Init(), 1);
    PLAN extra = pPlan[0];
    for (const char* name : {"Roof", "Wall"}) {
        ASSERT_NE(AllocPtr2_(&pPlan, iNbPlan * int(sizeof(PLAN)), (iNbPlan + 1) * int(sizeof(PLAN))), 0);
        std::snprintf(extra.szName, sizeof extra.szName, "%s", name);
        pPlan[iNbPlan++] = extra;
    }
    iNumCurPlan = 1;
    static std::vector<std::string> shown;
    static std::string pick;
    plat::SetPopUpResponder([](const std::vector<std::string>& v, int, int) {
        shown = v;
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == pick) return int(i);
        return -1;
    });
    Command_SetTrace([](int32_t id, uint32_t, uint32_t) { g_ran.push_back(id); });
    struct Case {
        int32_t command;
        std::string pick;
        int plane, projection;   // the current ones afterwards
        std::vector<int32_t> ran;  // the commands run, the menu's own first
    };
    const Case cases[] = {
        {592, "Wall", 2, 0, {592}},
        {592, "", 2, 0, {592}},  // nothing chosen
        {592, "Delete the Working Plane", 0, 0, {592, 609}},
        {559, "Delete the Projection", 0, 0, {559, 611}},  // the only one: kept (it beeps)
    };
    for (const Case& c : cases) {
        pick = c.pick;
        g_ran.clear();
        EXPECT_EQ(Command_OnCommand(nullptr, c.command, 0, 0), 0) << c.pick;
        plat::ProcessPendingEvents();
        EXPECT_EQ(iNumCurPlan, c.plane) << c.pick;
        EXPECT_EQ(iNumCurProj, c.projection) << c.pick;
        EXPECT_EQ(g_ran, c.ran) << c.pick;
    }
    EXPECT_EQ(iNbPlan, 2) << "the deleted plane was the current one";
    EXPECT_EQ(std::string(pPlan[1].szName), "Roof");
    EXPECT_EQ(iNbProj, 1);
    ASSERT_EQ(shown.size(), 4u);  // the projection menu: its one entry, a separator, two commands
    EXPECT_EQ(shown[1], "-");
    EXPECT_EQ(shown[2], "Projection by Clicks");
    // In paper space both are refused.
    bPaperSpaceActive = 1;
    EXPECT_EQ(state(592) & kCmdDisabled, kCmdDisabled);
    EXPECT_EQ(state(559) & kCmdDisabled, kCmdDisabled);
    bPaperSpaceActive = 0;
    plat::SetPopUpResponder({});
}

// An item with two texts shows its first while its command is unchecked and its second while checked; an item
// without them keeps the text it has.
TEST_F(Commands, ItemsWithTwoTextsShowTheOneTheirStateChooses) {
    struct Row {
        int32_t id, state, number;
    } rows[] = {
        {596, kCmdSecondText, 57},
        {596, kCmdSecondText | kCmdChecked, 56},
        {596, kCmdSecondText | kCmdChecked | kCmdDisabled, 56},
        {596, kCmdChecked, 0},  // without the bit the item keeps its text
        {1195, kCmdSecondText, 902},
        {1195, kCmdSecondText | kCmdChecked, 903},
        {1069, kCmdSecondText | kCmdChecked, 56},
        {510, kCmdSecondText, 3890},
        {510, kCmdSecondText | kCmdChecked, 3891},
        {306, kCmdSecondText | kCmdChecked, 0},  // a command with one text
    };
    for (const Row& r : rows)
        EXPECT_EQ(Main_ItemTextNumber(r.id, r.state), r.number) << r.id << " in state " << r.state;
    // The texts are the bundle's, a different one for each state.
    for (int32_t n : {56, 57, 902, 903, 3890, 3891}) EXPECT_STRNE(LS(n), "Dubious string") << n;
    EXPECT_STRNE(LS(56), LS(57));

    // A menu of such items, as it is about to be shown.
    plat::Menu* m = plat::NewMenu();
    plat::AppendMenuItem(m, "Confirm", plat::FourCC("lpro"));
    plat::AppendMenuItem(m, "Lock", plat::FourCC("lokp"));
    plat::AppendMenuItem(m, "Cut", plat::FourCC("cut "));
    const auto title = [&](int i) { return plat::MenuItemAt(m, i).title; };
    bProtectLayer = 0;
    bLayerPositionLocked = 0;
    Main_OnMenuEnableItems(m, false);
    EXPECT_EQ(title(0), plat::MacRomanToUtf8(LS(3890)));
    EXPECT_EQ(title(1), plat::MacRomanToUtf8(LS(902)));
    EXPECT_EQ(title(2), "Cut");
    EXPECT_FALSE(plat::MenuItemAt(m, 1).checked);
    bLayerPositionLocked = 1;
    Main_OnMenuEnableItems(m, false);
    EXPECT_EQ(title(0), plat::MacRomanToUtf8(LS(3890)));
    EXPECT_EQ(title(1), plat::MacRomanToUtf8(LS(903)));
    EXPECT_TRUE(plat::MenuItemAt(m, 1).checked);
    bProtectLayer = 1;
    bLayerPositionLocked = 0;
    Main_OnMenuEnableItems(m, false);
    EXPECT_EQ(title(0), plat::MacRomanToUtf8(LS(3891)));
    EXPECT_EQ(title(1), plat::MacRomanToUtf8(LS(902)));
    bProtectLayer = 0;
    plat::DisposeMenu(m);
}

// A disabled item says the plain cause its enabling test found, beside itself and in the status bar: each row, from
// the fixture's document (two layers of nodes, nothing done, no dimension, no layout open), sets one thing up and
// names the cause said; an enabled command says none.
TEST_F(Commands, ADisabledCommandSaysItsPlainCause) {
    struct Row {
        int32_t id;
        std::function<void(LAYER*)> setUp;
        const char* why;
    };
    auto nothing = [](LAYER*) {};
    const Row rows[] = {
        {311, nothing, "nothing to undo: no change has been made"},
        {597, nothing, "nothing to undo: no change has been made"},
        {312, nothing, "nothing to redo: no change has been undone"},
        {1076, nothing, "nothing to redo: no change has been undone"},
        {717, nothing, "the undo and redo journals are empty already"},
        {511, [](LAYER* l) { l->wFlags |= LAYER_LOCKED; }, "the current layer is locked already"},
        {699, nothing, "the current layer is not locked for now"},
        {470, nothing, "the model has no dimension"},
        {1090, nothing, "the model has no dimension"},
        {1097, nothing, "no layout is open: open one from the Layouts menu"},
        {1125, nothing, "no layout is open: open one from the Layouts menu"},
        {1112, nothing, "the document has no layout"},
        {492, nothing, "the current layer holds fewer than two objects"},
        {492, [](LAYER*) { bPaperSpaceActive = 1; }, "not in the layout editor: go back to the model first"},
        {441, nothing, "only in facet selection mode"},
        {444, nothing, "only in facet selection mode"},
        {628, [](LAYER*) { pCurPov->iRenderType = 0; }, "only while the facets are drawn hidden-surface (Render menu)"},
        {1167, nothing, "the current layer has no object"},
        {892, nothing, "fewer than three nodes of a layer are selected"},
        {700, nothing, "fewer than two nodes of an unlocked layer are selected"},
        {432, [](LAYER*) { iNbPlan = 0; }, "no working plane is defined: define one first"},
    };
    for (const Row& r : rows) {
        const uint16_t flags = a->wFlags;
        const int render = pCurPov->iRenderType, planes = iNbPlan;
        r.setUp(a);
        EXPECT_EQ(state(r.id) & kCmdDisabled, kCmdDisabled) << r.id << " " << r.why;
        EXPECT_STREQ(Main_DisabledReason(r.id), r.why) << r.id;
        a->wFlags = flags;
        pCurPov->iRenderType = render;
        iNbPlan = planes;
        bPaperSpaceActive = 0;
    }
    // Once a change is made Undo is enabled and says nothing; Redo, asked in between, keeps its own cause.
    Undo_AddToUndo(a->iNum, 1, 310, 1, UNDO_ALL);
    EXPECT_EQ(state(311) & kCmdDisabled, 0);
    EXPECT_EQ(Command_DisabledWhy(311), "");
    EXPECT_EQ(Command_DisabledWhy(312), "nothing to redo: no change has been undone");
    // A command whose test says no cause keeps the general reason.
    EXPECT_NE(std::string(Main_DisabledReason(5000)).find("not available now"), std::string::npos);
}
