// The option dialogs of the facet tools and the commands that use them: each dialog opened from its command,
// answered as a user answers it, its options kept on OK and left alone on Cancel; the merge of coplanar facets
// on a small model with its undo; the merge options through the preferences' bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "modelling/facetopts.h"
#include "modelling/patch.h"
#include "panels/linestyle.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "shell/bigendian.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell_env.h"
#include "view/selection.h"
#include "view/undo.h"
#include "view/zoom.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

namespace {

// Each test runs a command by its number and then reads the process-wide globals or the layer that
// the command changed. For a command that opens a modal dialog, a responder must be set before the
// run: it plays the user inside the dialog and ends by pressing a button that closes it. The
// responders capture nothing, so what they see in the dialog leaves through static locals. Since
// options, layers, selection and undo are shared state, the fixture builds them before a test and
// clears them after it, and a test resets some further globals itself.
constexpr uint32_t FC(const char (&s)[5]) { return plat::FourCC(s); }

class FacetOptions : public ::testing::Test {
protected:
    // Puts the merge options back to their defaults for every test. MergeOptionsAreKeptOnlyOnOk
    // counts on them: a slider at 8 and respectAttributes at 1.
    void SetUp() override {
        ShellTestCommands();
        ASSERT_EQ(Model_InitZoomLevels(), 1);
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
        ASSERT_NE(pUndoSystem, nullptr);
        FacetMerge_Init(&MergeOptions);
    }
    // The responder goes first, so that no later dialog is answered by this test's lambda. The
    // undo pointer is nulled once freed, because the global outlives the test.
    void TearDown() override {
        SetModalDialogResponder({});
        plat::ProcessPendingEvents();
        MAIN_RemoveHandlers();
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        LAY_FreeTable();
        iSelMode = 0;
    }
    // Only the disabled bit is kept, so 0 means the command can be chosen, whatever other state
    // bits it reports.
    static int32_t state(int32_t id) { return Command_CommandAndState(nullptr, id, 0, 0, 0, 0) & kCmdDisabled; }
    static void run(int32_t id) { Command_OnCommand(nullptr, id, 0, 0); }
};

}  // namespace

// Needs no fixture: it works on local values and a local buffer only.
TEST(FacetMergeOptions, SliderAndToleranceAndStoredBytes) {
    struct Row {
        double tolerance;
        int slider;
    } rows[] = {{1e-9, 8}, {0.1, 0}, {1e-12, 11}, {1e-3, 2}};
    // Slider position s stands for a tolerance of 10^-(s+1): position 2 gives 1e-3 and position 11
    // gives 1e-12. Both directions are checked on each row.
    for (const Row& r : rows) {
        EXPECT_EQ(FacetMerge_SliderFromTolerance(r.tolerance), r.slider) << r.tolerance;
        EXPECT_DOUBLE_EQ(FacetMerge_ToleranceFromSlider(r.slider), r.tolerance);
    }
    FACETMERGEOPTIONS o{1e-5, 1, 0, 1, 1}, back{};
    uint8_t bytes[kFacetMergeOptionsSize];
    FacetMerge_Store(o, bytes);
    // The tolerance is a big-endian double in bytes 4 to 11, so the one-byte fields start at 12.
    // It is compared exactly, as storing must not round it.
    EXPECT_EQ(BE_GetDouble(bytes + 4), 1e-5);
    EXPECT_EQ(bytes[12], 1);
    EXPECT_EQ(bytes[13], 0);
    ASSERT_TRUE(FacetMerge_Load(&back, bytes, kFacetMergeOptionsSize));
    EXPECT_EQ(back.tolerance, 1e-5);
    EXPECT_EQ(back.edgeChoice, 1);
    EXPECT_EQ(back.virtualEdges, 0);
    // A short record or a tolerance that is not a number is refused and changes nothing.
    EXPECT_FALSE(FacetMerge_Load(&back, bytes, 15));
    // The record keeps its full length here, so the tolerance alone can be the reason for refusal.
    BE_PutDouble(bytes + 4, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(FacetMerge_Load(&back, bytes, kFacetMergeOptionsSize));
    EXPECT_EQ(back.tolerance, 1e-5);
}

TEST_F(FacetOptions, MergeOptionsAreKeptOnlyOnOk) {
    static int shownSlider;
    SetModalDialogResponder([](HWND d) {
        // Read before the next line moves the slider, so it shows what the dialog was opened with.
        shownSlider = UTIL_GetValueCtrl(GrabCRef(d, FC("Copl"), 0));
        // Position 11 is a tolerance of 1e-12, the value expected after OK.
        UTIL_SetValueCtrl(GrabCRef(d, FC("Copl"), 0), 11);
        plat::PressControl(GrabCRef(d, FC("Edge"), 1));
        plat::PressControl(GrabCRef(d, FC("Virt"), 0));
        plat::PressControl(GrabCRef(d, kSigOK, 0));
    });
    run(681);
    EXPECT_EQ(shownSlider, 8);
    EXPECT_DOUBLE_EQ(MergeOptions.tolerance, 1e-12);
    EXPECT_EQ(MergeOptions.edgeChoice, 1);
    EXPECT_EQ(MergeOptions.virtualEdges, 0);
    // Cancel drops the check boxes changed before it too.
    SetModalDialogResponder([](HWND d) {
        plat::PressControl(GrabCRef(d, FC("Resp"), 0));
        plat::PressControl(GrabCRef(d, FC("Edge"), 2));
        plat::PressControl(GrabCRef(d, kSigCancel, 0));
    });
    run(681);
    EXPECT_EQ(MergeOptions.respectAttributes, 1);
    // Still the 1 kept by the first OK, not the 2 pressed before Cancel.
    EXPECT_EQ(MergeOptions.edgeChoice, 1);
}

TEST_F(FacetOptions, MergeJoinsCoplanarFacetsAndUndoSplitsThemAgain) {
    LAYER* l = LAY_Create(1, 0, 0);
    LAY_ChangeCur(l, 0);
    // Two triangles of one square, and a third one folded up along the far edge.
    const float p[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5f, 1}};
    for (const auto& q : p) Node_AddLone(l, q[0], q[1], q[2], 0);
    // This facet and the next share the diagonal from node 0 to node 2. The third hangs on the
    // edge from node 1 to node 2, and its node 4 lies at z = 1, out of the plane.
    Facet_Add(l, 1, 3, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 3, 3, 0, 2, 3, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 3, 3, 1, 4, 2, 0, nullptr, 0, 0);
    ASSERT_EQ(l->iNbFacet, 3);
    EXPECT_EQ(state(680), kCmdDisabled);  // nothing selected
    iSelMode = 1;
    double planarity = 0;
    for (int f = 0; f < 3; ++f) Facet_AddToSelection(l, f, 1, 0, 0, &planarity);
    EXPECT_EQ(state(680), 0);
    MergeOptions.virtualEdges = 0;
    run(680);
    EXPECT_EQ(l->iNbFacet, 2);  // the square in one piece, the folded facet left alone
    UNDO_Undo(pUndoSystem, 1);
    // The layer is looked up again by its number, so the test does not rely on a pointer taken
    // before the undo.
    l = LAY_GetPtr(1);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->iNbFacet, 3);
}

TEST_F(FacetOptions, ContourSettingsKeepTheFirstAngleBelowTheSecond) {
    // The angles are held in radians. The first starts at 90 degrees, above the second at 60, so
    // the dialog has to bring it down and shows 60 for both.
    flContourAutoAngle1 = float(90 * 0.017453292519943295);
    flContourAutoAngle2 = float(60 * 0.017453292519943295);
    static int shown1, shown2, dragged;
    SetModalDialogResponder([](HWND d) {
        shown1 = UTIL_GetValueCtrl(GrabCRef(d, FC("Ang1"), 0));
        shown2 = UTIL_GetValueCtrl(GrabCRef(d, FC("Ang2"), 0));
        UTIL_SetValueCtrl(GrabCRef(d, FC("Ang1"), 0), 120);  // above the second: it drags the second up
        dragged = UTIL_GetValueCtrl(GrabCRef(d, FC("Ang2"), 0));
        plat::PressControl(GrabCRef(d, FC("Actn"), 3));
        plat::PressControl(GrabCRef(d, kSigOK, 0));
    });
    run(697);
    EXPECT_EQ(shown1, 60);
    EXPECT_EQ(shown2, 60);
    EXPECT_EQ(dragged, 120);
    // Converted back to degrees; the margin allows for the rounding of a float.
    EXPECT_NEAR(flContourAutoAngle1 * 57.29577951308232, 120, 1e-3);
    EXPECT_NEAR(flContourAutoAngle2 * 57.29577951308232, 120, 1e-3);
    EXPECT_EQ(iContourAutoAction, 3);
    // TearDown does not touch this global, so the test sets it itself.
    iContourAutoAction = 1;
}

TEST_F(FacetOptions, PatchCutKeepsAValidFirstFieldAndStoresNoFacets) {
    iDecoupeAuto_PasX = 10, iDecoupeAuto_PasY = 10, iDecoupeAuto_Facette = 3;
    static int beeps;
    SetModalDialogResponder([](HWND d) {
        Edit_SetText(d, 5, "7");
        Edit_SetText(d, 6, "x");
        // The beep count is a running total, so only the difference belongs to this press.
        const int before = plat::BeepCount();
        plat::PressControl(GETDITEM(d, 1));  // refused: the dialog stays open
        beeps = plat::BeepCount() - before;
        plat::PressControl(GETDITEM(d, 2));
    });
    run(620);
    EXPECT_GE(beeps, 1);
    // The 7 stays although the dialog was then cancelled: the refused OK had already stored the
    // valid first field. The unreadable second field leaves its 10.
    EXPECT_EQ(iDecoupeAuto_PasX, 7);
    EXPECT_EQ(iDecoupeAuto_PasY, 10);
    EXPECT_EQ(iDecoupeAuto_Facette, 3);
    SetModalDialogResponder([](HWND d) {
        plat::PressControl(GETDITEM(d, 8));  // make facets off
        plat::PressControl(GETDITEM(d, 1));
    });
    run(620);
    // Switching facets off is stored as -1 in the same global that otherwise holds the facet kind.
    EXPECT_EQ(iDecoupeAuto_Facette, -1);
    static bool radiosOff;
    SetModalDialogResponder([](HWND d) {
        // The dialog opened on -1 shows item 8 unchecked, while item 10 is still checked.
        radiosOff = Button_GetCheck(d, 8) == 0 && Button_GetCheck(d, 10) == 1;
        plat::PressControl(GETDITEM(d, 2));
    });
    run(620);
    EXPECT_TRUE(radiosOff);
    iDecoupeAuto_Facette = 3;
}

TEST_F(FacetOptions, WireframeSwitchesAllOffStoreZero) {
    // 31 is five bits set, and the five items 3 to 7 all start on; pressing each once leaves 0.
    iFilairePlusFacet = 31;
    SetModalDialogResponder([](HWND d) {
        for (int item = 3; item <= 7; ++item) plat::PressControl(GETDITEM(d, item));
        plat::PressControl(GETDITEM(d, 1));
    });
    run(662);
    EXPECT_EQ(iFilairePlusFacet, 0);
    SetModalDialogResponder([](HWND d) {
        plat::PressControl(GETDITEM(d, 3));
        plat::PressControl(GETDITEM(d, 2));
    });
    run(662);
    // Item 3 was switched on, but item 2 cancels, so the 0 stays.
    EXPECT_EQ(iFilairePlusFacet, 0);
    iFilairePlusFacet = 31;
}

TEST_F(FacetOptions, FacetsFromTheSelectedNodesAndDeletedByColour) {
    LAYER* l = LAY_Create(1, 0, 0);
    LAYER* other = LAY_Create(2, 0, 0);
    LAY_ChangeCur(l, 0);
    // Nodes 0 to 1 and 2 to 3 are the two diagonals, so joining the nodes by index would cross.
    const float p[4][3] = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}};  // a crossing order of a square
    for (const auto& q : p) Node_AddLone(l, q[0], q[1], q[2], 0);
    for (int i = 0; i < 3; ++i) Node_AddLone(other, float(i), 5, 0, 0);
    for (int i = 0; i < 4; ++i) Selection_AddNode(l, i, 0, 0, 1);
    // The facet command takes one layer with three selected nodes or more.
    for (int i = 0; i < 3; ++i) Selection_AddNode(other, i, 0, 0, 1);
    // Two layers with enough nodes each are one too many.
    EXPECT_EQ(state(434), kCmdDisabled);
    Selection_Free(other);
    for (int i = 0; i < 2; ++i) Selection_AddNode(other, i, 0, 0, 1);
    // Two nodes on the second layer are too few for a facet, yet they still disable the command.
    EXPECT_EQ(state(434), kCmdDisabled);
    Selection_Free(other);
    EXPECT_EQ(state(434), 0);
    run(434);
    ASSERT_EQ(l->iNbFacet, 1);
    EXPECT_EQ(FACET_NodeCount(&l->pFacet[0]), 4);
    UNDO_Undo(pUndoSystem, 1);
    l = LAY_GetPtr(1);
    EXPECT_EQ(l->iNbFacet, 0);
    // Three facets, two of the front colour: 435 deletes those two, 436 the other one.
    Facet_Add(l, 1, 3, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 3, 3, 0, 3, 1, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 5, 3, 1, 2, 3, 0, nullptr, 0, 0);
    iSelMode = 1;
    double planarity = 0;
    // Captures l by reference, so after an undo it works on the layer looked up anew. The old
    // selection is dropped first, and the current facet count sets the loop.
    auto selectAll = [&] {
        Selection_Free(nullptr);
        for (int f = 0; f < l->iNbFacet; ++f) Facet_AddToSelection(l, f, 1, 0, 0, &planarity);
    };
    selectAll();
    iFrontColor = 3;
    run(435);
    ASSERT_EQ(l->iNbFacet, 1);
    EXPECT_EQ(l->pFacet[0].iColor, 5);
    UNDO_Undo(pUndoSystem, 1);
    l = LAY_GetPtr(1);
    ASSERT_EQ(l->iNbFacet, 3);
    // Command 436 gets the same full selection as 435 did, so only the colour decides which facets
    // go.
    selectAll();
    run(436);
    ASSERT_EQ(l->iNbFacet, 2);
    EXPECT_EQ(l->pFacet[0].iColor, 3);
    EXPECT_EQ(l->pFacet[1].iColor, 3);
}

TEST_F(FacetOptions, FacetAttributeCommandsSetTheSelectedFacetsOnly) {
    LAYER* l = LAY_Create(1, 0, 0);
    ASSERT_NE(l, nullptr);
    LAY_ChangeCur(l, 0);
    for (float x : {0.0f, 1.0f, 1.0f, 0.0f, 5.0f, 6.0f, 6.0f, 5.0f})
        Node_AddLone(l, x, x == 1.0f || x == 6.0f ? 0.0f : 1.0f, 0, 0);
    Facet_Add(l, 1, 3, 4, 0, 1, 2, 3, nullptr, 0, 0);
    Facet_Add(l, 1, 3, 4, 4, 5, 6, 7, nullptr, 0, 0);
    iSelMode = 1;
    Facet_AddToSelection(l, 0, 1, 0, 0, nullptr);
    // Each command's kind and value, on the selected facet; the other stays as it was.
    struct Row {
        int32_t id;
        uint16_t mask, value;
    } rows[] = {{1077, FACET_TRANSPARENT, FACET_TRANSPARENT}, {1078, FACET_TRANSPARENT, 0},
                {1079, FACET_WIREFRAME, FACET_WIREFRAME},     {1080, FACET_WIREFRAME, 0},
                {1082, FACET_UNSHADED, FACET_UNSHADED},       {1081, FACET_UNSHADED, 0},
                {1085, FACET_FINISHMASK, 2 << 6},             {1086, FACET_FINISHMASK, 3 << 6},
                {1083, FACET_FINISHMASK, 0}};
    // The rows run in order on one facet, and their order matters: a row expecting 0 follows one
    // that set the same bits, so it proves a real clearing. The finish goes 128, 192, then 0
    // within its mask.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(state(r.id), 0);
        run(r.id);
        EXPECT_EQ(l->pFacet[0].wFlags & r.mask, r.value);
        // The second facet is checked after every command, so a change that a later row would undo
        // is still caught.
        EXPECT_EQ(l->pFacet[1].wFlags & r.mask, 0);
    }
}
