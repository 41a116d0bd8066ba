// Wrapping a flat grid onto the sphere, the cylinder and the cone: every node lands on the surface, the seam
// closes, the poles and the apex are where they belong; the dialog's fields and the command's undo step.
#include <cmath>
#include <string>

#include "fixture.h"
#include "model/node.h"
#include "modelling/wrap.h"
#include "view/extrema.h"
#include "windowing/editfield.h"

namespace {

class WrapTest : public ModellingTest {
protected:
    void SetUp() override
    {
        ModellingTest::SetUp();
        iLastShow = 1;  // the top view: the grid's x across, y up
        MapWraptype = 1, WrapRadius = 1, WrapHeigth = 1, WrapCenterX = WrapCenterY = WrapCenterZ = 0;
        WrapS1Angle = WrapS2Angle = 0, WrapT1Angle = 0, WrapT2Angle = 100, WrapDir = -1, WTheArc = 360;
        WS_Selected = 0;
    }
    // A (n + 1) x (n + 1) grid over [x0, x0 + w] x [y0, y0 + h] at height 7.
    void grid(int n, float x0 = 0, float y0 = 0, float w = 1, float h = 1)
    {
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                Node_AddLone(layer, x0 + w * i / n, y0 + h * j / n, 7, 0);
        Model_CalculLayerExtrema(layer);
    }
    void wrap(int shape)
    {
        MapWraptype = shape;
        WRAP_ComputeRectangle(layer);
        ASSERT_TRUE(WRAP_ComputeCoefficients());
        WRAP_DoWrapping(layer);
    }
    void expectNode(int i, float x, float y, float z, const std::string& what)
    {
        EXPECT_NEAR(layer->pNode[i].x, x, 1e-5) << what;
        EXPECT_NEAR(layer->pNode[i].y, y, 1e-5) << what;
        EXPECT_NEAR(layer->pNode[i].z, z, 1e-5) << what;
    }
};

// Each quadric with an off-centre position, a radius other than 1 and a partial band: every node lies on the
// surface within 1e-5 of the radius and inside the band.
TEST_F(WrapTest, EveryNodeLiesOnTheSurface)
{
    struct Case {
        int shape;
        float t1, t2, s1, s2;
        int dir;
    };
    const Case cases[] = {{1, 0, 100, 0, 0, -1}, {1, 20, 70, 30, 200, 1}, {2, 0, 100, 0, 0, -1},
                          {2, 10, 60, 90, 10, -1}, {3, 0, 100, 0, 0, -1}, {3, 25, 90, 45, 300, 1}};
    for (const Case& c : cases) {
        fresh();
        grid(20, -3, 5, 4, 2);
        WrapRadius = 2.5f, WrapHeigth = 4, WrapCenterX = 1, WrapCenterY = -2, WrapCenterZ = 3;
        WrapT1Angle = c.t1, WrapT2Angle = c.t2, WrapS1Angle = c.s1, WrapS2Angle = c.s2, WrapDir = c.dir;
        WTheArc = WRAP_SweptAngle(c.s1, c.s2, c.dir);
        wrap(c.shape);
        const std::string what = "shape " + std::to_string(c.shape) + " band " + std::to_string(c.t1);
        for (int i = 0; i < layer->iNbNode; ++i) {
            const double x = layer->pNode[i].x - 1.0, y = layer->pNode[i].y + 2.0, z = layer->pNode[i].z - 3.0;
            const double rho = std::hypot(x, y);
            if (c.shape == 1) {
                EXPECT_NEAR(std::sqrt(rho * rho + z * z), 2.5, 2.5e-5) << what;
                const double t = std::acos(std::clamp(-z / 2.5, -1.0, 1.0)) / M_PI;  // the band fraction
                EXPECT_GE(t, c.t1 / 100 - 1e-4) << what;
                EXPECT_LE(t, c.t2 / 100 + 1e-4) << what;
            } else if (c.shape == 2) {
                EXPECT_NEAR(rho, 2.5, 2.5e-5) << what;
                EXPECT_GE(z, 4 * c.t1 / 100 - 1e-4) << what;
                EXPECT_LE(z, 4 * c.t2 / 100 + 1e-4) << what;
            } else {
                EXPECT_NEAR(rho, 2.5 * (1 - z / 4), 2.5e-5) << what;
                EXPECT_GE(z, 4 * c.t1 / 100 - 1e-4) << what;
                EXPECT_LE(z, 4 * c.t2 / 100 + 1e-4) << what;
            }
        }
    }
}

// The defaults on a unit cylinder: (0.25, 0.5) goes to (0, 1, 0.5); both side edges go to (1, 0, v); on the
// sphere the bottom edge is the south pole and the top the north pole; on the cone the top edge is the apex and
// the bottom lies on the base circle.
TEST_F(WrapTest, SeamPolesAndApex)
{
    grid(4);  // nodes (i/4, j/4); index j * 5 + i
    wrap(2);
    expectNode(2 * 5 + 1, 0, 1, 0.5f, "u 0.25, v 0.5");
    expectNode(2 * 5 + 0, 1, 0, 0.5f, "left edge");
    expectNode(2 * 5 + 4, 1, 0, 0.5f, "right edge");

    fresh();
    grid(4);
    WrapCenterX = 2, WrapCenterY = -1, WrapCenterZ = 5;
    wrap(1);
    for (int i = 0; i <= 4; ++i) {
        expectNode(i, 2, -1, 4, "south pole");
        expectNode(20 + i, 2, -1, 6, "north pole");
    }

    fresh();
    grid(4);
    WrapCenterX = WrapCenterY = WrapCenterZ = 0;
    wrap(3);
    for (int i = 0; i <= 4; ++i) {
        expectNode(20 + i, 0, 0, 1, "apex");
        EXPECT_NEAR(std::hypot(layer->pNode[i].x, layer->pNode[i].y), 1, 1e-5);
        EXPECT_NEAR(layer->pNode[i].z, 0, 1e-6);
    }
}

// With a selection the rectangle spans the selected nodes from their smallest to their largest coordinates,
// whatever their order; the other nodes stay.
TEST_F(WrapTest, SelectionDecidesTheRectangle)
{
    for (float x : {3.0f, 1.0f, 2.0f})
        Node_AddLone(layer, x, x, 0, 0);
    Node_AddLone(layer, 50, 50, 50, 0);
    Model_CalculLayerExtrema(layer);
    for (int i : {0, 1, 2})
        Selection_AddNode(layer, i, 0, 0, 0);
    wrap(2);
    expectNode(1, 1, 0, 0, "smallest corner");  // (u, v) = (0, 0)
    expectNode(0, 1, 0, 1, "largest corner");   // (1, 1): the seam, at the top
    expectNode(3, 50, 50, 50, "not selected");
}

TEST_F(WrapTest, SweptAngleOfEachDirection)
{
    struct Case {
        float s1, s2;
        int dir;
        float arc;
    };
    for (const Case& c : {Case{10, 100, 1, 90}, Case{10, 10, 1, 0}, Case{100, 10, 1, 270}, Case{10, 100, -1, 270},
                          Case{10, 10, -1, 360}, Case{100, 10, -1, 90}})
        EXPECT_FLOAT_EQ(WRAP_SweptAngle(c.s1, c.s2, c.dir), c.arc) << c.s1 << " " << c.s2 << " " << c.dir;
    // An empty range or band leaves nothing to map onto.
    WTheArc = 0;
    EXPECT_FALSE(WRAP_ComputeCoefficients());
    WTheArc = 360, WrapT1Angle = WrapT2Angle = 40;
    EXPECT_FALSE(WRAP_ComputeCoefficients());
}

ControlRef field(HWND d, const char (&sig)[5]) { return GrabCRef(d, plat::FourCCFromText(sig), 0); }

// The command: the dialog's fields set the shape and its size; a swept angle typed with S1 = 10 sets S2; a band
// longer than the height is cut to 100 %; OK wraps, as one undo step. Cancel changes nothing and leaves no step.
TEST_F(WrapTest, CommandThroughItsDialog)
{
    grid(4);
    selectAll();
    const std::string before = snapshot();
    SetModalDialogResponder([](HWND d) { plat::PressControl(field(d, "Canc")); });
    run(725);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(pUndoSystem->nbSteps, 0u) << "a cancelled dialog leaves no undo step";

    WrapS1Angle = 10;
    float s2 = -1, t2 = -1;
    SetModalDialogResponder([&](HWND d) {
        DialogChosen(d, field(d, "Wrap"), 2);
        DialogTyped(d, field(d, "Radi"), "3");
        DialogTyped(d, field(d, "Heig"), "2");
        DialogTyped(d, field(d, "ArcT"), "90");
        DialogTyped(d, field(d, "TrcT"), "4");  // twice the height
        char text[32];
        Edit_GetTextCtl(field(d, "TrcT"), text);
        EXPECT_STREQ(text, "2.000");
        plat::PressControl(field(d, "OK__"));
    });
    run(725);
    s2 = WrapS2Angle, t2 = WrapT2Angle;
    EXPECT_EQ(MapWraptype, 2);
    EXPECT_FLOAT_EQ(WrapRadius, 3);
    EXPECT_FLOAT_EQ(WrapHeigth, 2);
    EXPECT_FLOAT_EQ(s2, 280);
    EXPECT_FLOAT_EQ(t2, 100);
    for (int i = 0; i < layer->iNbNode; ++i)
        EXPECT_NEAR(std::hypot(layer->pNode[i].x, layer->pNode[i].y), 3, 3e-5);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
}

}  // namespace
