// Differential dimensions: the shared node of two aligned dimensions, the pair resolved by triangulation (moving
// the shared node or adding the ideal point), the refusals, the ideal points of the selected linear dimensions,
// and a dimension with a reference drawn in the colour of its tolerance class.
#include <string>

#include "dimensions/cotdiff.h"
#include "dimensions/cottext.h"
#include "drawfixture.h"
#include "model/object.h"
#include "panels/grid.h"
#include "shell/globals.h"
#include "platform/system.h"
#include "shell/cmddims.h"
#include "shell/command.h"
#include "shell/stock.h"
#include "windowing/dialog.h"
#include "windowing/window.h"

namespace {

// Each test builds its geometry with Node and Aligned, then scripts the layer dialog through
// AnswerLayer or Cancel before the call that opens it. The results are read back from the layer's
// node, object and dimension arrays, and refusals are recognised by the change in the beep count.
class DimDiffTest : public DimTest {
protected:
    void SetUp() override
    {
        DimTest::SetUp();
        // These globals outlive a test: the ideal-point test leaves iLayerOfIdealPoints at 5, so
        // both are cleared before each one.
        flThirdCote[0] = 0;
        iLayerOfIdealPoints = 0;
    }
    void TearDown() override
    {
        // Without this the responder of one test would still answer dialogs opened by the next.
        SetModalDialogResponder({});
        DimTest::TearDown();
    }
    int Node(float x, float y, float z = 0)
    {
        Node_AddLone(layer, x, y, z, 0);
        return layer->iNbNode - 1;
    }
    // Makes an aligned dimension (type 2) whose text carries the reference in brackets, so "5"
    // gives "\M \[5]". The check is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    COTATION& Aligned(int a, int b, const char* reference)
    {
        EXPECT_EQ(Make(2, {a, b, -1}, 2, (std::string("\\M \\[") + reference + "]").c_str()), 1);
        return layer->pCotation[layer->iNbCotation - 1];
    }
    static void AnswerLayer(int number)
    {
        // The lambda has no capture, so the number must be static to outlive this call. It is read
        // when the dialog runs, which means the latest AnswerLayer wins.
        static int n;
        n = number;
        SetModalDialogResponder([](HWND w) {
            // The number has to be in the field before OK is pressed.
            Edit_SetTextCtl(GrabCRef(w, kSigMessage, 0), std::to_string(n).c_str());
            plat::PressControl(GrabCRef(w, kSigOK, 0));
        });
    }
    static void Cancel()
    {
        SetModalDialogResponder([](HWND w) { plat::PressControl(GrabCRef(w, kSigCancel, 0)); });
    }
    static void ExpectAt(const NODE& n, float x, float y, float z)
    {
        EXPECT_NEAR(n.x, x, 1e-4);
        EXPECT_NEAR(n.y, y, 1e-4);
        EXPECT_NEAR(n.z, z, 1e-4);
    }
};

TEST_F(DimDiffTest, CommonPointsCountSharedIndices)
{
    ASSERT_EQ(Make(2, {0, 1, -1}, 2), 1);
    // Node 0 comes second here and first in the previous dimension, yet counts as shared: position
    // in the list does not matter. The closing -1 that both lists have adds nothing to the count.
    ASSERT_EQ(Make(2, {2, 0, -1}, 2), 1);
    ASSERT_EQ(Make(2, {2, 3, -1}, 2), 1);
    ASSERT_EQ(Make(0, {0, 1, 2, -3}, 3), 1);
    const COTATION* d = layer->pCotation;
    EXPECT_EQ(Cotation_HaveCommonPoints(&d[0], &d[1]), 1);
    EXPECT_EQ(Cotation_HaveCommonPoints(&d[0], &d[2]), 0);
    EXPECT_EQ(Cotation_HaveCommonPoints(&d[0], &d[3]), 2);
    // A zeroed dimension has no nodes, so it must not match even though the other one uses index
    // 0.
    COTATION empty{};
    EXPECT_EQ(Cotation_HaveCommonPoints(&d[0], &empty), 0);
}

TEST_F(DimDiffTest, ResolveMovesTheSharedNodeToTheNearerApex)
{
    // P and Q 3 apart; references 5 from P and 4 from Q: the apexes (3, 4) and (3, -4), mirror images across PQ.
    const int p = Node(0, 0), q = Node(3, 0);
    // The apex follows from the two radii: x = (25 - 16 + 9) / 6 = 3 and y = ±sqrt(25 - 9) = ±4.
    // From (2, 3) the upper apex is about 1.4 away and the lower one about 7.1, so the upper is
    // taken. The last case puts the shared node second in the first dimension.
    struct Case {
        float sx, sy;
        bool sharedFirstOfA;
        float ex, ey;
    } cases[] = {{2, 3, true, 3, 4}, {2, -3, true, 3, -4}, {1, 2, false, 3, 4}};
    for (const Case& k : cases) {
        // The depth of 7 is off the plane on purpose: finding 0 afterwards shows that z is
        // replaced along with x and y.
        const int s = Node(k.sx, k.sy, 7);
        if (k.sharedFirstOfA)
            Aligned(s, p, "5");
        else
            Aligned(p, s, "5");
        Aligned(s, q, "4");
        // Earlier passes leave their dimensions in the layer, so the current pair is always the
        // last two.
        COTATION* a = &layer->pCotation[layer->iNbCotation - 2];
        ASSERT_TRUE(Cotation_ResolveDifferential(a, a + 1, 5, 4, false));
        // The candidates lie on the working plane's depth.
        ExpectAt(layer->pNode[s], k.ex, k.ey, 0);
    }
}

TEST_F(DimDiffTest, ImpossibleTrianglesAndUnsharedNodesAreRefused)
{
    // With P at x = 0, qx is the base length. 7 equals 3 + 4, a flat triangle, and is refused like
    // the longer base 8. In the last case the radius 0 is passed as an argument while the text
    // still says 3, so the arguments decide.
    const int p = Node(0, 0), s = Node(1, 3);
    struct Case {
        float qx, ra, rb;
    } cases[] = {{7, 3, 4}, {8, 3, 4}, {3, 0, 4}};
    for (const Case& k : cases) {
        const int q = Node(k.qx, 0);
        Aligned(s, p, "3");
        Aligned(s, q, "4");
        COTATION* d = &layer->pCotation[layer->iNbCotation - 2];
        // The counter is cumulative, so only its difference over the call is meaningful.
        const int beeps = plat::BeepCount();
        EXPECT_FALSE(Cotation_ResolveDifferential(d, d + 1, k.ra, k.rb, false)) << k.qx;
        EXPECT_EQ(plat::BeepCount() - beeps, 2) << "two beeps and the message";
        ExpectAt(layer->pNode[s], 1, 3, 0);
    }
    Aligned(p, 1, "3");
    Aligned(2, 3, "4");
    COTATION* d = &layer->pCotation[layer->iNbCotation - 2];
    const int beeps = plat::BeepCount();
    EXPECT_FALSE(Cotation_ResolveDifferential(d, d + 1, 3, 4, false));
    EXPECT_EQ(plat::BeepCount(), beeps) << "no shared node: nothing, silently";
}

TEST_F(DimDiffTest, ResolveAddsTheIdealPointToTheChosenLayer)
{
    const int p = Node(0, 0), q = Node(3, 0), s = Node(2, 3);
    Aligned(s, p, "5");
    Aligned(s, q, "4");
    COTATION* a = &layer->pCotation[0];
    // The cancelled run comes first, while layer 5 does not exist yet, to show that refusing the
    // dialog creates nothing.
    Cancel();
    EXPECT_FALSE(Cotation_ResolveDifferential(a, a + 1, 5, 4, true));
    EXPECT_EQ(LAY_GetPtr(5), nullptr);
    AnswerLayer(5);
    ASSERT_TRUE(Cotation_ResolveDifferential(a, a + 1, 5, 4, true));
    LAYER* ideal = LAY_GetPtr(5);
    ASSERT_NE(ideal, nullptr);
    EXPECT_EQ(iLayerOfIdealPoints, 5);
    ASSERT_EQ(ideal->iNbNode, 1);
    ExpectAt(ideal->pNode[0], 3, 4, 0);
    ASSERT_EQ(ideal->iNbObject, 1);
    // rfind with position 0 tests for a prefix, leaving the rest of the name free.
    EXPECT_EQ(std::string(ideal->pObject[0].szName).rfind("Ideal", 0), 0u);
    // Unlike the moving mode, the shared node keeps its place.
    ExpectAt(layer->pNode[s], 2, 3, 0);
}

TEST_F(DimDiffTest, IdealPointsOfTheSelectedDimensions)
{
    const int a = Node(0, 5, 2), b = Node(1000, 8, 3), c = Node(0, 0), d = Node(10, 0);
    ASSERT_EQ(Make(0, {a, b, -3}, 2, "\\M \\[950]"), 1);   // horizontal, 950 of 1000
    ASSERT_EQ(Make(2, {c, d, -3}, 2, "\\M \\[12]"), 1);    // aligned, 12 of 10
    ASSERT_EQ(Make(2, {c, b, -3}, 2, "\\M"), 1);           // no reference
    for (int i = 0; i < 3; ++i)
        Cotation_AddToSelection(layer, i, false, false);
    // The number must be set before the run; using this layer makes the new nodes and objects
    // follow the existing ones, so they can be found from the counts taken next.
    AnswerLayer(layer->iNum);   // the ideal points go to the dimensions' own layer
    const int nodes = layer->iNbNode, objects = layer->iNbObject, beeps = plat::BeepCount();
    ASSERT_TRUE(Cotation_CreateDifferentialIdealPoints());
    EXPECT_EQ(plat::BeepCount() - beeps, 1) << "one beep for the dimension without a reference";
    ASSERT_EQ(layer->iNbNode, nodes + 4);
    ASSERT_EQ(layer->iNbObject, objects + 2);
    // Each end is placed 950 from the other along x only: 1000 - 950 = 50 and 0 + 950 = 950. Each
    // point keeps the y and z of its own node.
    ExpectAt(layer->pNode[nodes], 50, 5, 2);      // the left node's ideal place
    ExpectAt(layer->pNode[nodes + 1], 950, 8, 3);  // the right node's
    // For the aligned dimension the first point is measured from the first node, 0 + 12 = 12, and
    // the second back from the other node, 10 - 12 = -2.
    ExpectAt(layer->pNode[nodes + 2], 12, 0, 0);   // beyond the opposite ends
    ExpectAt(layer->pNode[nodes + 3], -2, 0, 0);
    EXPECT_EQ(std::string(layer->pObject[objects].szName).rfind("Ideal_H[950]", 0), 0u);
    EXPECT_EQ(std::string(layer->pObject[objects + 1].szName).rfind("Ideal_R[12]", 0), 0u);
    EXPECT_EQ(layer->pObject[objects].iNbNode, 2);
    // Cancel: nothing changes.
    Cancel();
    EXPECT_FALSE(Cotation_CreateDifferentialIdealPoints());
    EXPECT_EQ(layer->iNbNode, nodes + 4);
}

TEST_F(DimDiffTest, DirectionDimensionWithoutExtentIsSkipped)
{
    // Along a direction square to the line between its nodes: both project on one point, no ideal ends.
    ASSERT_EQ(Make(3, {0, 3, -1, -2, -3}, 2, "\\M \\[20]"), 1);
    COTATIONDATA* x = layer->pCotation[0].pData;
    const float a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    // The direction runs from A to B, here along x. Nodes 0 and 3 both have x = 0, so their
    // projected distance is zero and gives no way to orient the 20.
    std::memcpy(x->dir.flDirA, a, sizeof a);
    std::memcpy(x->dir.flDirB, b, sizeof b);
    Cotation_AddToSelection(layer, 0, false, false);
    AnswerLayer(layer->iNum);
    const int nodes = layer->iNbNode, beeps = plat::BeepCount();
    // A skipped dimension costs one beep but does not make the command fail.
    ASSERT_TRUE(Cotation_CreateDifferentialIdealPoints());
    EXPECT_EQ(layer->iNbNode, nodes);
    EXPECT_EQ(plat::BeepCount() - beeps, 1);
    // Along the nodes' own line (node 0 at the origin, node 3 at (0, 50)) the ends move 20 towards each other.
    const float up[3] = {0, 10, 0};
    std::memcpy(x->dir.flDirB, up, sizeof up);
    ASSERT_TRUE(Cotation_CreateDifferentialIdealPoints());
    ASSERT_EQ(layer->iNbNode, nodes + 2);
    // The nodes are 50 apart: 0 + 20 = 20 from the first and 50 - 20 = 30 from the second, in the
    // same order as for an aligned dimension.
    ExpectAt(layer->pNode[nodes], 0, 20, 0);
    ExpectAt(layer->pNode[nodes + 1], 0, 30, 0);
}

TEST_F(DimDiffTest, PairCommandsNeedTwoAlignedDimensionsWithReferences)
{
    const int p = Node(0, 0), q = Node(3, 0), s = Node(2, 3);
    Aligned(s, p, "5");
    Aligned(s, q, "4");
    // The static loads the table once per process, even if the test is repeated.
    static const bool stock = Init_LoadStock();   // the command table
    ASSERT_TRUE(stock);
    Command_InstallDimensionHandlers();
    EXPECT_TRUE(Command_CommandAndState(nullptr, 870, 0, 0, 0, 0) & kCmdDisabled) << "nothing selected";
    Cotation_AddToSelection(layer, 0, false, false);
    Cotation_AddToSelection(layer, 1, false, false);
    EXPECT_FALSE(Command_CommandAndState(nullptr, 870, 0, 0, 0, 0) & kCmdDisabled);
    EXPECT_FALSE(Command_CommandAndState(nullptr, 872, 0, 0, 0, 0) & kCmdDisabled);
    // No radii are passed here: the command takes 5 and 4 from the texts of the selected
    // dimensions.
    EXPECT_EQ(Command_OnCommand(nullptr, 870, 0, 0), 0);
    ExpectAt(layer->pNode[s], 3, 4, 0);
    // The selection is unchanged, so the view kind alone now disables both commands. The switches
    // below are still tested in this view.
    pCurPov->iViewKind = 4;
    EXPECT_TRUE(Command_CommandAndState(nullptr, 870, 0, 0, 0, 0) & kCmdDisabled) << "perspective";
    EXPECT_TRUE(Command_CommandAndState(nullptr, 872, 0, 0, 0, 0) & kCmdDisabled) << "perspective";
    // The two display switches: checked while on, each choice inverts.
    for (auto [id, flag] : {std::pair{869, &bUseDiffentialDisplay}, {1072, &bHideTextInFills}}) {
        EXPECT_FALSE(Command_CommandAndState(nullptr, id, 0, 0, 0, 0) & kCmdChecked) << id;
        Command_OnCommand(nullptr, id, 0, 0);
        EXPECT_EQ(*flag, 1) << id;
        EXPECT_TRUE(Command_CommandAndState(nullptr, id, 0, 0, 0, 0) & kCmdChecked) << id;
        // The second choice also puts the global flag back to 0 for the tests that follow.
        Command_OnCommand(nullptr, id, 0, 0);
        EXPECT_EQ(*flag, 0) << id;
    }
}

class DimDiffDrawTest : public DimDrawTest {
protected:
    void TearDown() override
    {
        // The test ends with the display switched on, which would recolour dimensions in later
        // drawing tests.
        bUseDiffentialDisplay = 0;
        DimDrawTest::TearDown();
    }
};

TEST_F(DimDiffDrawTest, ReferenceShownInTheColourOfItsClass)
{
    // A horizontal dimension of 100 from (100, 300) to (250, 300) on the screen, its line 1.5 px a unit below.
    bUseDiffentialDisplay = 1;
    // The nodes are 100 apart, so a reference of 90 puts the measure above it and 110 puts it
    // under.
    struct Case {
        const char* text;
        RGBColor colour;
    } cases[] = {{"\\M \\[90]\\R1", AboveToleranceColor}, {"\\M \\[110]\\R1", UnderToleranceColor}};
    for (const Case& k : cases) {
        // Each case starts from a rebuilt layer table, so its dimension is again index 0. The
        // switch is set after SetUp so that it holds whatever SetUp does.
        LAY_FreeTable();
        DimDrawTest::SetUp();
        bUseDiffentialDisplay = 1;
        ASSERT_EQ(Make(0, {0, 1, -3}, 2, k.text), 1);
        COTATION& d = layer->pCotation[0];
        d.flTextOffset[0] = 0;
        d.pData->lin.Text.uColors = 1;   // black text on white: the class colour replaces it
        d.pData->lin.Text.Font.iStyle |= 0x40;
        Map m;
        Draw(m);
        const auto px = m.rgba();
        const float* off = d.pData->lin.flLineOffset;
        float f1x, f1y, f2x, f2y;
        Screen(0, off[1], 0, &f1x, &f1y);
        Screen(100, off[1], 0, &f2x, &f2y);
        // The line, the arrows at both feet, and the text centred above the line.
        const double L = 350 * 0.001 * 72 * 0.3937007784843445, h = 17 * M_PI / 180;
        EXPECT_TRUE(InkedNear(px, (f1x + f2x) / 2, f1y));
        // L is 350 hundredths of a millimetre in pixels, about 9.92, and the barb opens by 17
        // degrees: 9.5 px along the line and 2.9 px across it. Screen y grows downwards, so the
        // left arrow is probed above the line and the right one below.
        EXPECT_TRUE(InkedNear(px, f1x + L * std::cos(h), f1y - L * std::sin(h)));
        EXPECT_TRUE(InkedNear(px, f2x - L * std::cos(h), f2y + L * std::sin(h)));
        double hx[4], hy[4];
        Handles(d, hx, hy);
        const double W = hx[1] - hx[0];
        EXPECT_GT(W, 30) << "the measure and the reference";
        // Equal heights mean the box is not turned, which lets the scan below walk plain rows and
        // columns.
        EXPECT_EQ(hy[0], hy[1]);
        EXPECT_NEAR(hx[0] + W / 2, (f1x + f2x) / 2, 1.5);
        EXPECT_NEAR(hy[3], f1y, 1.5);
        int classed = 0, black = 0;
        for (int y = int(hy[0]); y < int(hy[3]); ++y)
            for (int x = int(hx[0]); x < int(hx[1]); ++x) {
                // The tolerance of 40 also accepts pixels slightly blended with the background at
                // the glyph edges.
                classed += PixelIs(px, x, y, k.colour, 40);
                black += PixelIs(px, x, y, 0, 0, 0, 40);
            }
        EXPECT_GT(classed, 20) << k.text;
        // No black may remain anywhere in the box, so the measure changes colour together with the
        // reference.
        EXPECT_EQ(black, 0) << k.text;
    }
}

}  // namespace
