// Curves turned into model geometry by the conversion command: the node chains of splines, Bezier curves and
// fitted splines, the regular split by count and by length with its refusals, and the settings dialog.
#include "../drawtools/fixture.h"

#include <cmath>
#include <vector>

#include "model/object.h"
#include "modelling/curve.h"
#include "modelling/curve3d.h"
#include "shell/command.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"

namespace {

class Curve3D : public ToolFixture {
protected:
    void SetUp() override {
        ToolFixture::SetUp();
        flSplineTo3DStep = 0.05f;
        bSplineSplitRegular = 0;
        flSplineSplitPrecision = 0.001f;
        bPolySplitByLength = 0;
        iDDPolySplit = 2;
        flPolySplitLength = 1;
    }
    // A curve object of the given type over new nodes of the current layer, its nodes selected.
    static void curve(const char* name, const std::vector<XYZ>& points) {
        LAYER* l = pLayerCur;
        Selection_Free(nullptr);
        for (const XYZ& p : points) {
            Node_AddLone(l, p.x, p.y, p.z, 0);
            Selection_AddNode(l, l->iNbNode - 1, 0, 0, 1);
        }
        Object_CreateFromSelection(l, name, 1, 0);
        Model_CalculLayerExtrema(l);
        Project();
    }
    // The nodes of the object made by the conversion (the last one), in its order.
    static std::vector<NODE> made() {
        std::vector<NODE> out;
        const OBJECT& o = pLayerCur->pObject[pLayerCur->iNbObject - 1];
        for (int i = 0; i < o.iNbNode; ++i) out.push_back(pLayerCur->pNode[o.pNodeList[i]]);
        return out;
    }
    static int convert() { return Command_OnCommand(nullptr, 417, 0, 0); }
};

TEST_F(Curve3D, SplinesAndBezierCurvesBecomeChainsOfNodesWithTheSharedEndsMadeOnce) {
    struct Case {
        const char* name;
        std::vector<XYZ> points;
        int nodes;
    };
    const Case cases[] = {
        {"SPN", {{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}, 21},
        {"SPN", {{0, 0, 0}, {5, 5, 0}, {10, 0, 0}, {15, 5, 2}}, 41},
        {"BEZ", {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}, {5, -2, 1}, {7, -2, 1}, {8, 0, 1}}, 41},
    };
    for (const Case& c : cases) {
        Reset();
        LAYER* l = pLayerCur;
        curve(c.name, c.points);
        const int before = l->iNbNode, vectors = l->iNbVector;
        ASSERT_EQ(Command_CommandAndState(nullptr, 417, 0, 0, 0, 0) & kCmdDisabled, 0) << c.name;
        ASSERT_EQ(convert(), 0);
        EXPECT_EQ(l->iNbNode - before, c.nodes) << c.name << " " << c.points.size();
        EXPECT_EQ(l->iNbVector - vectors, c.nodes - 1) << c.name;
        const std::vector<NODE> chain = made();
        ASSERT_EQ(int(chain.size()), c.nodes);
        // From the first control point to the last: both ends of an open curve are its end points.
        EXPECT_NEAR(chain.front().x, c.points.front().x, 1e-4);
        EXPECT_NEAR(chain.back().x, c.points.back().x, 1e-4) << c.name;
        EXPECT_NEAR(chain.back().y, c.points.back().y, 1e-4) << c.name;
        for (size_t i = 1; i < chain.size(); ++i)
            EXPECT_FALSE(chain[i].x == chain[i - 1].x && chain[i].y == chain[i - 1].y) << c.name << " node " << i;
        // One undo takes the conversion away.
        UNDO_Undo(pUndoSystem, 0);
        EXPECT_EQ(l->iNbNode, before);
    }
}

TEST_F(Curve3D, AFittedSplineBecomesTwentyOneNodesWhateverItsControlNodes) {
    curve("SPF", {{0, 0, 0}, {3, 2, 0}, {6, -1, 0}, {9, 3, 0}, {12, 0, 0}});
    const int before = pLayerCur->iNbNode;
    ASSERT_EQ(convert(), 0);
    EXPECT_EQ(pLayerCur->iNbNode - before, 21);
    const std::vector<NODE> chain = made();
    EXPECT_NEAR(chain.front().x, 0, 1e-3);
    EXPECT_NEAR(chain.back().x, 12, 1e-3);
}

TEST_F(Curve3D, TheRegularSplitPlacesNodesAtEqualLengthsAndRefusesASpacingLongerThanTheCurve) {
    bSplineSplitRegular = 1;
    struct Case {
        uint8_t byLength;
        int pieces;
        float length;
        std::vector<float> at;  // along x; none: refused
    };
    const Case cases[] = {
        {0, 4, 1, {0, 2.5f, 5, 7.5f, 10}},
        {1, 2, 3, {0, 3, 6, 9}},
        {1, 2, 12, {}},
        {1, 2, 0, {}},
        {1, 2, -2, {}},
    };
    for (const Case& c : cases) {
        Reset();
        curve("SPF", {{0, 0, 0}, {10, 0, 0}});
        bPolySplitByLength = c.byLength, iDDPolySplit = c.pieces, flPolySplitLength = c.length;
        const int before = pLayerCur->iNbNode, objects = pLayerCur->iNbObject;
        ASSERT_EQ(convert(), 0);
        if (c.at.empty()) {
            EXPECT_EQ(pLayerCur->iNbNode, before) << c.length;
            EXPECT_EQ(pLayerCur->iNbObject, objects) << c.length;
            continue;
        }
        const std::vector<NODE> chain = made();
        ASSERT_EQ(chain.size(), c.at.size()) << c.length;
        for (size_t i = 0; i < chain.size(); ++i) {
            EXPECT_NEAR(chain[i].x, c.at[i], 2e-3) << c.length << " node " << i;
            EXPECT_NEAR(chain[i].y, 0, 1e-4);
        }
        EXPECT_EQ(pLayerCur->iNbVector, int(c.at.size()) - 1);
    }
    // A precision that is not positive would never reach the targets: refused too.
    Reset();
    curve("SPF", {{0, 0, 0}, {10, 0, 0}});
    bPolySplitByLength = 0, iDDPolySplit = 4, flSplineSplitPrecision = 0;
    const int before = pLayerCur->iNbNode;
    ASSERT_EQ(convert(), 0);
    EXPECT_EQ(pLayerCur->iNbNode, before);
}

TEST_F(Curve3D, TheCommandWaitsForOneUnlockedLayerWhoseSelectionLiesOnACurve) {
    Node_AddLone(pLayerCur, 0, 0, 0, 0);
    Selection_AddNode(pLayerCur, 0, 0, 0, 1);
    EXPECT_NE(Command_CommandAndState(nullptr, 417, 0, 0, 0, 0) & kCmdDisabled, 0);
    Selection_Free(nullptr);
    curve("SPN", {{0, 0, 0}, {5, 5, 0}, {10, 0, 0}});
    EXPECT_EQ(Command_CommandAndState(nullptr, 417, 0, 0, 0, 0) & kCmdDisabled, 0);
    // A second unlocked layer with a selected node: two layers, refused; locked, it does not count.
    LAYER* other = LAY_Create(2, 0, 0);
    Node_AddLone(other, 1, 1, 1, 0);
    Selection_AddNode(other, 0, 0, 0, 1);
    EXPECT_NE(Command_CommandAndState(nullptr, 417, 0, 0, 0, 0) & kCmdDisabled, 0);
    other->wFlags |= 0x2;
    EXPECT_EQ(Command_CommandAndState(nullptr, 417, 0, 0, 0, 0) & kCmdDisabled, 0);
}

TEST_F(Curve3D, TheSettingsDialogStoresItsFieldsOnOKAndItsArrowsAtOnce) {
    // OK with 1 conversion step (clamped to 2), the regular split by length 2.5.
    SetModalDialogResponder([](HWND d) {
        Edit_SetText(d, 8, "50000");
        Edit_SetText(d, 10, "1");
        Edit_SetText(d, 16, "7");
        Edit_SetText(d, 17, "2.5");
        Button_SetCheck(d, 12, 1), Button_SetCheck(d, 11, 0);
        Button_SetCheck(d, 15, 1), Button_SetCheck(d, 14, 0);
        plat::PressControl(GETDITEM(d, 1));
    });
    ASSERT_EQ(Command_OnCommand(nullptr, 545, 0, 0), 0);
    EXPECT_FLOAT_EQ(flSplineDrawStep, 1.0f / 10000);
    EXPECT_FLOAT_EQ(flSplineTo3DStep, 0.5f);
    EXPECT_EQ(iDDPolySplit, 7);
    EXPECT_FLOAT_EQ(flPolySplitLength, 2.5f);
    EXPECT_EQ(bSplineSplitRegular, 1);
    EXPECT_EQ(bPolySplitByLength, 1);
    // The arrows: up from 6 wraps to 0 (precision 0.1), and a later Cancel keeps it while the fields stay.
    flSplineSplitPrecision = 1e-7f;
    SetModalDialogResponder([](HWND d) {
        EXPECT_EQ(UTIL_GetValueCtrl(GETDITEM(d, 19)), 6);
        Edit_SetText(d, 16, "9");
        UTIL_SetValueCtrl(GETDITEM(d, 19), 0);  // the spin box reports its change as a hit
        plat::PressControl(GETDITEM(d, 2));
    });
    ASSERT_EQ(Command_OnCommand(nullptr, 545, 0, 0), 0);
    SetModalDialogResponder({});
    EXPECT_FLOAT_EQ(flSplineSplitPrecision, 0.1f);
    EXPECT_EQ(iDDPolySplit, 7);
}

}  // namespace
