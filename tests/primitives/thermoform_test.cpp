// Thermoforming a sheet over the current layer and draping another layer onto it: the sheet's counts, the
// inverse-distance depths against depths worked out here, the plane of the view, and one undo step each.
#include "../drawtools/fixture.h"

#include <cmath>
#include <functional>

#include "model/facet.h"
#include "modelling/thermoform.h"
#include "shell/command.h"
#include "view/extrema.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

namespace {

class Thermoform : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        Thermoform_InstallCommands();
        iThermoformagePasX = iThermoformagePasY = 50;
        flThermoformageTension = 1;
        iLastShow = 1;
    }
    void TearDown() override {
        SetModalDialogResponder({});
        iLastShow = 1;
        ToolFixture::TearDown();
    }
    // A grid of n by n source nodes one unit apart in the current layer, depth from the function.
    static void grid(int n, const std::function<float(float, float)>& depth) {
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) Node_AddLone(pLayerCur, float(i), float(j), depth(float(i), float(j)), 0);
        Model_CalculLayerExtrema(pLayerCur);
    }
    // The sheet dialog confirmed with these divisions and tension.
    static void sheet(const char* divisions, const char* tension) {
        SetModalDialogResponder([=](HWND d) {
            Edit_SetText(d, 12, divisions);
            Edit_SetText(d, 13, divisions);
            Edit_SetText(d, 14, tension);
            plat::PressControl(GETDITEM(d, 1));
        });
    }
};

TEST_F(Thermoform, TheDefaultSheetHoldsFiftyOneByFiftyOneNodesInANewLayerAndIsOneUndoStep) {
    grid(3, [](float, float) { return 1.0f; });
    SetModalDialogResponder([](HWND d) { plat::PressControl(GETDITEM(d, 1)); });
    ASSERT_EQ(Command_OnCommand(nullptr, 445, 0, 0), 0);
    LAYER* target = LAY_GetPtr(iThermoformTarget);
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target, pLayerCur);
    EXPECT_EQ(target->iNbNode, 51 * 51);
    EXPECT_EQ(target->iNbFacet, 50 * 50 * (bFacetTriangle == 1 ? 2 : 1));
    // Every sheet node over a constant surface takes its depth; the sheet spans the source's extent.
    for (int i = 0; i < target->iNbNode; ++i) ASSERT_FLOAT_EQ(target->pNode[i].z, 1.0f) << i;
    Model_CalculLayerExtrema(target);
    EXPECT_FLOAT_EQ(target->extrema.xMin, 0);
    EXPECT_FLOAT_EQ(target->extrema.xMax, 2);
    const int number = target->iNum;
    UNDO_Undo(pUndoSystem, 0);
    const LAYER* after = LAY_GetPtr(number);
    EXPECT_TRUE(after == nullptr || after->iNbNode == 0);
}

TEST_F(Thermoform, TheDrapeFollowsTheNearestNodesAndTheTension) {
    // A sheet whose nodes all lie above source nodes reproduces a tilted surface exactly.
    grid(5, [](float x, float y) { return 0.5f * x + 0.25f * y; });
    sheet("4", "1");
    ASSERT_EQ(Polygon_Thermoformage(1), 1);
    const LAYER* target = LAY_GetPtr(iThermoformTarget);
    ASSERT_EQ(target->iNbNode, 25);
    for (int i = 0; i < 25; ++i) {
        const NODE& n = target->pNode[i];
        EXPECT_NEAR(n.z, 0.5f * n.x + 0.25f * n.y, 1e-5) << i;
    }
    // Between source nodes: a tension of 0 gives the plain average; the weights fall off as d^(-2 tension).
    std::vector<long double> work;
    double average = 0;
    for (int i = 0; i < pLayerCur->iNbNode; ++i) average += pLayerCur->pNode[i].z;
    average /= pLayerCur->iNbNode;
    EXPECT_NEAR(Polygon_ComputeAltitude(0.5f, 0.5f, 0, 0, pLayerCur, &work), average, 1e-5);
    double sum = 0, weights = 0;
    for (int i = 0; i < pLayerCur->iNbNode; ++i) {
        const NODE& s = pLayerCur->pNode[i];
        const double d2 = (s.x - 1.3) * (s.x - 1.3) + (s.y - 2.6) * (s.y - 2.6);
        sum += s.z / std::pow(d2, 2.0), weights += 1 / std::pow(d2, 2.0);
    }
    EXPECT_NEAR(Polygon_ComputeAltitude(1.3f, 2.6f, 0, 2, pLayerCur, &work), sum / weights, 1e-4);
    EXPECT_FLOAT_EQ(Polygon_ComputeAltitude(3, 1, 7, 2, pLayerCur, &work), 0.5f * 3 + 0.25f);
}

TEST_F(Thermoform, InTheSideViewTheSheetLiesInYZAndTheDepthGoesIntoX) {
    iLastShow = 2;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) Node_AddLone(pLayerCur, 4, float(i), float(j), 0);
    Model_CalculLayerExtrema(pLayerCur);
    sheet("2", "1");
    ASSERT_EQ(Polygon_Thermoformage(1), 1);
    const LAYER* target = LAY_GetPtr(iThermoformTarget);
    ASSERT_EQ(target->iNbNode, 9);
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(target->pNode[i].x, 4) << i;
}

TEST_F(Thermoform, MappingDrapesALayerAndRefusesAMissingOrEmptyOne) {
    grid(3, [](float x, float) { return x; });
    LAYER* other = LAY_Create(5, 0, 0);
    Node_AddLone(other, 1, 1, 9, 0);
    Node_AddLone(other, 0.5f, 0.5f, 9, 0);
    LAYER* source = pLayerCur;
    struct Case {
        const char* target;
        int result;
    };
    for (const Case& c : {Case{"5", 1}, Case{"7", 0}}) {
        SetModalDialogResponder([&](HWND d) {
            Edit_SetText(d, 5, c.target);
            Edit_SetText(d, 6, "1");
            plat::PressControl(GETDITEM(d, 1));
        });
        EXPECT_EQ(Command_CommandAndState(nullptr, 447, 0, 0, 0, 0) & kCmdDisabled, 0);
        EXPECT_EQ(Polygon_Thermoformage(0), c.result) << c.target;
    }
    EXPECT_FLOAT_EQ(other->pNode[0].z, 1.0f);
    EXPECT_GT(other->pNode[1].z, 0.0f);
    EXPECT_LT(other->pNode[1].z, 1.0f);
    // The layer draped onto itself keeps every depth.
    SetModalDialogResponder([](HWND d) {
        Edit_SetText(d, 5, "1");
        plat::PressControl(GETDITEM(d, 1));
    });
    ASSERT_EQ(Polygon_Thermoformage(0), 1);
    for (int i = 0; i < source->iNbNode; ++i) EXPECT_FLOAT_EQ(source->pNode[i].z, source->pNode[i].x);
    // Nothing to drape: the commands wait for nodes in the current layer.
    pLayerCur = LAY_Create(9, 0, 0);
    for (int id : {445, 447}) EXPECT_NE(Command_CommandAndState(nullptr, id, 0, 0, 0, 0) & kCmdDisabled, 0) << id;
}

}  // namespace
