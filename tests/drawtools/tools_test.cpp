// The drawing tools run as a user runs them: the command starts the tool, clicks at model points resume it, long
// clicks and validate end its loops; each run's added nodes, vectors and facets are checked exactly, cancelling
// mid-way leaves the model as it was, and one undo takes the tool's work back.
#include "fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dimensions/cotops.h"
#include "dimensions/cotstyle.h"
#include "interactive/drawtools.h"
#include "interactive/thickpoly.h"
#include "model/facet.h"
#include "model/object.h"
#include "model/vector.h"
#include "modelling/doubler.h"
#include "modelling/elevation.h"
#include "modelling/polysplit.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "windowing/dialog.h"

namespace {

struct XYZF {
    float x, y, z;
};
struct EDGE {
    int a, b;
};
// One user action of a run.
struct ACT {
    enum Kind { Click, LongClick, Typed, Vector, Validate } kind;
    XYZF p{};       // the point clicked (a node of the current layer there is snapped to)
    int near = -1;  // a picked vector: its end nearer the click, then the other
    int far = -1;
};
ACT C(float x, float y, float z = 0) { return {ACT::Click, {x, y, z}}; }
ACT L(float x, float y, float z = 0) { return {ACT::LongClick, {x, y, z}}; }
ACT V(int near, int far) { return {ACT::Vector, {}, near, far}; }
ACT T(float x, float y, float z = 0) { return {ACT::Typed, {x, y, z}}; }  // typed into the numeric entry bar
const ACT kValidate{ACT::Validate};

struct RUN {
    const char* name;
    int32_t command;
    std::vector<XYZF> before;        // nodes of the current layer before the tool
    std::vector<EDGE> beforeEdges;
    std::vector<ACT> acts;
    std::vector<XYZF> nodesAfter;    // the whole node array after the tool
    std::vector<EDGE> edgesAfter;    // the whole vector array (lower index first), in order
    int facetsAfter;
};

class DrawToolsTest : public ToolFixture {
protected:
    // The opening of a set width asks its settings first: they are confirmed as they stand.
    void SetUp() override {
        ToolFixture::SetUp();
        THICKPOLY_Init(&ThickPoly);  // the thick polylines of the cases are drawn at the default width
        SetModalDialogResponder([](HWND d) { plat::PressControl(GETDITEM(d, 1)); });
    }
    void TearDown() override {
        SetModalDialogResponder({});
        ToolFixture::TearDown();
    }
    void Prepare(const RUN& r) {
        LAYER* l = LAY_GetPtr(1);
        for (const XYZF& p : r.before) Node_AddLone(l, p.x, p.y, p.z, 0);
        for (const EDGE& e : r.beforeEdges) Vector_Add(l, e.a, e.b, 0, nullptr, 0, 0);
        Project();
    }
    // Plays the actions; false when the tool was not waiting for what the action gives.
    bool Play(const std::vector<ACT>& acts) {
        for (const ACT& a : acts) {
            if (a.kind == ACT::Validate) {
                Validate();
                continue;
            }
            if (!bInteractive) return false;
            if (a.kind == ACT::Vector) {
                if (bFlag[8] != 1 && bFlag[9] != 1) return false;
                PickVector(a.near, a.far);
            } else if (a.kind == ACT::Typed) {
                // As the numeric entry bar hands it on: a point of its own, on no node.
                if (bFlag[7] != 1) return false;
                CLICKNODE c;
                c.x = a.p.x, c.y = a.p.y, c.z = a.p.z;
                Interactive_GhostClear();
                Interactive_AddInNode(&c);
                DRAW_PushClic(c);
                bFlag[7] = 0;
                Interactive_ScriptAction(SCRIPT_RESUME);
            } else {
                if (bFlag[7] != 1) return false;
                Click(a.p.x, a.p.y, a.p.z, a.kind == ACT::LongClick);
            }
        }
        return true;
    }
    static void ExpectModel(const RUN& r) {
        const LAYER* l = LAY_GetPtr(1);
        ASSERT_EQ(l->iNbNode, int(r.nodesAfter.size()));
        for (int i = 0; i < l->iNbNode; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(l->pNode[i].x, r.nodesAfter[i].x, 1e-5);
            EXPECT_NEAR(l->pNode[i].y, r.nodesAfter[i].y, 1e-5);
            EXPECT_NEAR(l->pNode[i].z, r.nodesAfter[i].z, 1e-5);
        }
        ASSERT_EQ(l->iNbVector, int(r.edgesAfter.size()));
        for (int i = 0; i < l->iNbVector; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(l->pVector[i].iNode1, r.edgesAfter[i].a);
            EXPECT_EQ(l->pVector[i].iNode2, r.edgesAfter[i].b);
        }
        EXPECT_EQ(l->iNbFacet, r.facetsAfter);
    }
    static bool Unchanged(const RUN& r) {
        if (r.facetsAfter || r.nodesAfter.size() != r.before.size() || r.edgesAfter.size() != r.beforeEdges.size())
            return false;
        for (size_t i = 0; i < r.before.size(); ++i)
            if (r.before[i].x != r.nodesAfter[i].x || r.before[i].y != r.nodesAfter[i].y ||
                r.before[i].z != r.nodesAfter[i].z)
                return false;
        return true;
    }
    static void ExpectUnchanged(const RUN& r) {
        RUN same = r;
        same.nodesAfter = r.before;
        same.edgesAfter = r.beforeEdges;
        same.facetsAfter = 0;
        ExpectModel(same);
    }
};

const float kS = std::sqrt(2.0f);
const float kC = 1 - std::cos(float(M_PI) / 6), kD = 1 - std::sin(float(M_PI) / 6);  // the fillet's inner nodes

const RUN kRuns[] = {
    {"rectangle", 412, {}, {}, {C(0, 0), C(4, 2), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}, 1},
    {"rectangle on an existing corner", 412, {{0, 0, 0}}, {}, {C(0, 0), C(4, 2), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}, 1},
    {"rectangle standing in x = 1", 412, {}, {}, {C(1, 0, 0), C(1, 2, 3), kValidate},
     {{1, 0, 0}, {1, 2, 0}, {1, 2, 3}, {1, 0, 3}}, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}, 1},
    {"rectangle across the view", 688, {}, {}, {C(0, 0, 0), C(10, 5, 3), kValidate},
     {{0, 0, 0}, {0, 0, 3}, {10, 5, 3}, {10, 5, 0}}, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}, 1},
    {"rectangle by three points", 411, {}, {}, {C(0, 0), C(4, 0), C(4, 3), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}, 1},
    {"open polygon", 408, {}, {}, {C(0, 0), C(4, 0), L(4, 3), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, {{0, 1}, {1, 2}}, 1},
    {"closed polygon", 408, {}, {}, {C(0, 0), C(4, 0), C(4, 3), L(0, 0), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, {{0, 1}, {1, 2}, {0, 2}}, 1},
    {"two polygons in one run", 408, {}, {}, {C(0, 0), C(4, 0), L(4, 3), C(10, 0), C(14, 0), L(14, 3), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {10, 0, 0}, {14, 0, 0}, {14, 3, 0}}, {{0, 1}, {1, 2}, {3, 4}, {4, 5}}, 2},
    {"polygon of two nodes", 408, {}, {}, {C(0, 0), L(4, 0), kValidate}, {{0, 0, 0}, {4, 0, 0}}, {{0, 1}}, 0},
    {"circle by centre and radius", 419, {}, {}, {C(0, 0), C(2, 0), kValidate},
     {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}, {0, 0, 0}}, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}, 1},
    {"circle on an existing centre", 419, {{0, 0, 0}}, {}, {C(0, 0), C(2, 0), kValidate},
     {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}}, {{1, 2}, {2, 3}, {3, 4}, {1, 4}}, 1},
    {"circle by radius and centre", 420, {}, {}, {C(2, 0), C(0, 0), kValidate},
     {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}, {0, 0, 0}}, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}, 1},
    {"circle by diameter", 421, {}, {}, {C(0, 0), C(4, 0), kValidate},
     {{4, 0, 0}, {2, 2, 0}, {0, 0, 0}, {2, -2, 0}, {2, 0, 0}}, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}, 1},
    {"circle through three points", 423, {}, {}, {C(2, 0), C(0, 2), C(-2, 0), kValidate},
     {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}, {0, 0, 0}}, {{0, 1}, {1, 2}, {2, 3}, {0, 3}}, 1},
    {"three points on a line make nothing", 423, {}, {}, {C(0, 0), C(1, 0), C(2, 0), kValidate}, {}, {}, 0},
    {"arc through three points", 424, {}, {}, {C(2, 0), C(0, 2), C(-2, 0), kValidate},
     {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, 0, 0}}, {{0, 1}, {1, 2}}, 1},
    {"arc running clockwise", 424, {}, {}, {C(-2, 0), C(0, 2), C(2, 0), kValidate},
     {{-2, 0, 0}, {0, 2, 0}, {2, 0, 0}, {0, 0, 0}}, {{0, 1}, {1, 2}}, 1},
    {"centre of three points", 809, {}, {}, {C(2, 0), C(0, 2), C(-2, 0), kValidate}, {{0, 0, 0}}, {}, 0},
    {"arc by centre", 422, {}, {}, {C(0, 0), C(2, 0), C(0, 5), kValidate},
     {{0, 0, 0}, {2, 0, 0}, {kS, kS, 0}, {0, 2, 0}}, {{1, 2}, {2, 3}}, 1},
    {"parallel by a short click", 400, {{0, 0, 0}, {4, 0, 0}}, {{0, 1}}, {V(0, 1), C(0, 2), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {4, 2, 0}}, {{0, 1}, {2, 3}}, 0},
    {"parallel of a reference picked backwards", 400, {{0, 0, 0}, {4, 0, 0}}, {{0, 1}},
     {V(1, 0), C(0, 2), kValidate}, {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {-4, 2, 0}}, {{0, 1}, {2, 3}}, 0},
    {"parallel by a long click", 400, {{0, 0, 0}, {4, 0, 0}}, {{0, 1}}, {V(0, 1), L(0, 2), C(3, 2), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {3, 2, 0}}, {{0, 1}, {2, 3}}, 0},
    {"perpendicular", 401, {{0, 0, 0}, {4, 0, 0}}, {{0, 1}}, {V(0, 1), C(1, 3), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {1, 3, 0}, {1, 0, 0}}, {{0, 1}, {2, 3}}, 0},
    {"intersection node", 402, {{0, 0, 0}, {4, 0, 0}, {2, -2, 0}, {2, 2, 0}}, {{0, 1}, {2, 3}},
     {V(0, 1), V(2, 3), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {2, -2, 0}, {2, 2, 0}, {2, 0, 0}}, {{0, 1}, {2, 3}}, 0},
    {"extension to a line", 509, {{0, 0, 0}, {4, 0, 0}, {2, 1, 0}, {2, 3, 0}}, {{0, 1}, {2, 3}},
     {V(0, 1), V(2, 3), kValidate}, {{0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {2, 3, 0}}, {{0, 1}, {2, 3}}, 0},
    {"trim at a limit", 403, {{2, -2, 0}, {2, 2, 0}, {0, 0, 0}, {4, 0, 0}}, {{0, 1}, {2, 3}},
     {V(0, 1), V(2, 3), kValidate}, {{2, -2, 0}, {2, 2, 0}, {0, 0, 0}, {2, 0, 0}}, {{0, 1}, {2, 3}}, 0},
    {"trim lengthens up to a far limit", 403, {{6, -2, 0}, {6, 2, 0}, {0, 0, 0}, {4, 0, 0}}, {{0, 1}, {2, 3}},
     {V(0, 1), V(2, 3), kValidate}, {{6, -2, 0}, {6, 2, 0}, {0, 0, 0}, {6, 0, 0}}, {{0, 1}, {2, 3}}, 0},
    {"trim keeps an end another vector uses", 403, {{2, -2, 0}, {2, 2, 0}, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}},
     {{0, 1}, {2, 3}, {3, 4}}, {V(0, 1), V(2, 3), kValidate},
     {{2, -2, 0}, {2, 2, 0}, {0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 0, 0}}, {{0, 1}, {3, 4}, {2, 5}}, 0},
    {"opening by one point", 405, {{0, 0, 0}, {4, 0, 0}}, {{0, 1}}, {V(0, 1), C(1, 0), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {{1, 2}, {0, 3}}, 0},
    {"opening between two points", 405, {{0, 0, 0}, {4, 0, 0}}, {{0, 1}}, {V(0, 1), L(1, 0), C(2, 0), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {2, 0, 0}, {1, 0, 0}}, {{0, 2}, {1, 3}}, 0},
    {"shortening by one point", 406, {{0, 0, 0}, {4, 0, 0}}, {{0, 1}}, {V(0, 1), C(1, 0), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {{2, 3}}, 0},
    {"opening of a set width", 712, {{0, 0, 0}, {4, 0, 0}}, {{0, 1}}, {V(0, 1), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {1.5f, 0, 0}, {2.5f, 0, 0}}, {{0, 2}, {1, 3}}, 0},
    {"cut in two", 407, {{0, 0, 0}, {4, 0, 0}}, {{0, 1}}, {V(0, 1), kValidate},
     {{0, 0, 0}, {4, 0, 0}, {2, 0, 0}}, {{0, 2}, {1, 2}}, 0},
    {"polyline split in three", 678, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {{0, 1}, {1, 2}}, {C(0, 0)},
     {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {2, 0, 0}}, {{0, 1}, {1, 3}, {2, 3}}, 0},
    {"fillet", 426, {{10, 0, 0}, {0, 0, 0}, {0, 10, 0}}, {{0, 1}, {1, 2}}, {V(0, 1), V(2, 1), C(2, 2), kValidate},
     {{10, 0, 0}, {0, 0, 0}, {0, 10, 0}, {kC, kD, 0}, {kD, kC, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}},
     {{3, 4}, {2, 7}, {0, 6}, {3, 7}, {4, 6}}, 0},
    // An open run: its band's two ends are drawn too.
    {"wall", 410, {}, {}, {C(0, 0), L(10, 0)},
     {{0, 0, 0}, {10, 0, 0}, {0, -1, 0}, {10, -1, 0}}, {{0, 1}, {0, 2}, {2, 3}, {1, 3}}, 1},
    // A closed run: its last leg ends on the first corner, typed again or clicked again, and the outline is
    // mitred there as at every other corner.
    {"closed wall typed", 410, {}, {}, {T(0, 0), T(10, 0), T(10, 8), T(0, 8), T(0, 0), kValidate},
     {{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}, {-1, -1, 0}, {11, -1, 0}, {11, 9, 0}, {-1, 9, 0}},
     {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {4, 5}, {5, 6}, {6, 7}, {4, 7}}, 4},
    {"closed wall clicked", 410, {}, {}, {C(0, 0), C(10, 0), C(10, 8), C(0, 8), L(0, 0)},
     {{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}, {-1, -1, 0}, {11, -1, 0}, {11, 9, 0}, {-1, 9, 0}},
     {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {4, 5}, {5, 6}, {6, 7}, {4, 7}}, 4},
    {"thick polyline", 814, {}, {}, {C(0, 0), L(4, 0), kValidate},
     {{0, -0.5f, 0}, {4, -0.5f, 0}, {0, 0.5f, 0}, {4, 0.5f, 0}}, {{0, 1}, {2, 3}}, 0},
};

TEST_F(DrawToolsTest, EachToolRunAddsExactlyItsGeometryAndOneUndoTakesItBack) {
    iDDPolyStep = 4;
    iArcPolyStep = 3;
    iConge_Nb = 4;
    flConge_R = 1;
    iCutLine_Nb = 2, iCutLine_Type = 1, bCutLine_InsNode = 1;
    iDDPolySplit = 3, bPolySplitByLength = 0, bInsertPolySplitNodes = 1;
    bOpenVector_Centered = 1, flOpenVector_Width = 1;
    flDoubler_Epai1 = 1, bDoubler_2Epai = 0, iDoubler_Facette = 4;
    for (const RUN& r : kRuns) {
        SCOPED_TRACE(r.name);
        Reset();
        Prepare(r);
        ASSERT_EQ(Command_OnCommand(nullptr, r.command, 0, 0), 0);
        ASSERT_TRUE(bInteractive);
        ASSERT_TRUE(Play(r.acts));
        EXPECT_FALSE(bInteractive);
        ExpectModel(r);
        if (Unchanged(r)) continue;  // nothing to take back
        EXPECT_EQ(pUndoSystem->nbSteps, 1u);
        UNDO_Undo(pUndoSystem, 0);
        ExpectUnchanged(r);
    }
}

// Cancelling after some clicks, whether or not the tool has changed the model yet, leaves it as it was.
TEST_F(DrawToolsTest, CancellingMidwayLeavesTheModelUnchanged) {
    iDDPolyStep = 4;
    const RUN cases[] = {
        {"rectangle after one corner", 412, {}, {}, {C(0, 0)}, {}, {}, 0},
        {"polygon after two sides", 408, {{9, 9, 0}}, {}, {C(0, 0), C(4, 0), C(4, 3)}, {}, {}, 0},
        {"circle after its first circle", 419, {}, {}, {C(0, 0), C(2, 0), C(5, 5)}, {}, {}, 0},
        {"wall while picking", 410, {}, {}, {C(0, 0), C(10, 0)}, {}, {}, 0},
        {"opening after the vector went", 405, {{0, 0, 0}, {4, 0, 0}}, {{0, 1}}, {V(0, 1)}, {}, {}, 0},
        {"thick polyline while picking", 814, {}, {}, {C(0, 0), C(4, 0)}, {}, {}, 0},
    };
    for (const RUN& r : cases) {
        SCOPED_TRACE(r.name);
        Reset();
        Prepare(r);
        ASSERT_EQ(Command_OnCommand(nullptr, r.command, 0, 0), 0);
        ASSERT_TRUE(Play(r.acts));
        ASSERT_TRUE(bInteractive);
        Cancel();
        EXPECT_FALSE(bInteractive);
        ExpectUnchanged(r);
    }
}

// Curves are objects of their clicked nodes, their kind given by how they were ended.
TEST_F(DrawToolsTest, CurvesBecomeObjectsOfTheirKind) {
    struct Case {
        const char* name;
        int32_t command;
        std::vector<ACT> acts;
        int nodes, type;
    } cases[] = {
        {"spline ended by a long click", 413, {C(0, 0), C(1, 1), L(2, 0)}, 3, 2},
        {"spline ended by validate", 413, {C(0, 0), C(1, 1), C(2, 0), kValidate}, 3, 1},
        {"spline of four", 413, {C(0, 0), C(1, 1), C(2, 0), C(3, 1), kValidate}, 4, 1},
        {"fitted spline", 654, {C(0, 0), C(1, 1), C(2, 0), kValidate}, 3, 6},
        {"Bezier of two segments", 414, {C(0, 0), C(1, 1), C(2, 0), C(3, 1), L(4, 0)}, 7, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        Project();
        ASSERT_EQ(Command_OnCommand(nullptr, k.command, 0, 0), 0);
        ASSERT_TRUE(Play(k.acts));
        EXPECT_FALSE(bInteractive);
        const LAYER* l = LAY_GetPtr(1);
        EXPECT_EQ(l->iNbNode, k.nodes);
        ASSERT_EQ(l->iNbObject, 1);
        EXPECT_EQ(l->pObject[0].iDrawType, k.type);
        EXPECT_EQ(l->pObject[0].iNbNode, k.nodes);
    }
}

// The fillet's variants: a chamfer of two nodes, the corner on the far side of a line, the re-entrant way round,
// and the refusals (parallel lines, vectors of another layer) that change nothing.
TEST_F(DrawToolsTest, FilletVariantsAndRefusals) {
    struct Case {
        const char* name;
        int count;
        uint8_t reentrant;
        XYZF click;
        int layer;  // of the two vectors
        std::vector<XYZF> added;
        int vectors;
    } cases[] = {
        {"chamfer", 2, 0, {2, 2, 0}, 1, {{1, 0, 0}, {0, 1, 0}}, 3},
        {"corner beyond the first vector's end", 2, 0, {-2, 2, 0}, 1, {{-1, 0, 0}, {0, 1, 0}}, 3},
        {"re-entrant arc", 3, 1, {2, 2, 0}, 1, {{1 + std::sqrt(0.5f), 1 + std::sqrt(0.5f), 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}, 4},
        {"vectors of another layer", 4, 0, {2, 2, 0}, 2, {}, 2},
    };
    flConge_R = 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        iConge_Nb = k.count, bConge_Rentrant = k.reentrant;
        LAYER* l = k.layer == 1 ? LAY_GetPtr(1) : LAY_Create(2, 0, 0);
        for (XYZF p : {XYZF{10, 0, 0}, XYZF{0, 0, 0}, XYZF{0, 10, 0}}) Node_AddLone(l, p.x, p.y, p.z, 0);
        Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
        Vector_Add(l, 1, 2, 0, nullptr, 0, 0);
        Project();
        ASSERT_EQ(Command_OnCommand(nullptr, 426, 0, 0), 0);
        for (int v : {0, 2}) {
            ASSERT_TRUE(bFlag[8] == 1);
            Interactive_GhostClear();
            for (int node : {v, 1}) {
                DRAW_PushClic(DRAW_ClicFromNode(l, node));
                Interactive_AddInNode(&clic[0]);
            }
            bFlag[8] = 0;
            Interactive_ScriptAction(SCRIPT_RESUME);
        }
        Click(k.click.x, k.click.y, k.click.z, false);
        Validate();
        l = k.layer == 1 ? LAY_GetPtr(1) : LAY_GetPtr(2);
        ASSERT_EQ(l->iNbNode, 3 + int(k.added.size()));
        for (size_t i = 0; i < k.added.size(); ++i) {
            EXPECT_NEAR(l->pNode[3 + i].x, k.added[i].x, 1e-5) << i;
            EXPECT_NEAR(l->pNode[3 + i].y, k.added[i].y, 1e-5) << i;
        }
        EXPECT_EQ(l->iNbVector, k.vectors);
        EXPECT_EQ(LAY_GetPtr(1)->iNbNode, k.layer == 1 ? 3 + int(k.added.size()) : 0);
    }
    iConge_Nb = 20, bConge_Rentrant = 0;
}

// Settings that shape a tool's result: a cut into one part, an opening wider than its vector, two walls, and
// architectural mode turning a polygon clicked clockwise to face the viewer.
TEST_F(DrawToolsTest, SettingsShapeTheResult) {
    auto vectorLayer = [] {
        LAYER* l = LAY_GetPtr(1);
        Node_AddLone(l, 0, 0, 0, 0);
        Node_AddLone(l, 4, 0, 0, 0);
        Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
        Project();
    };
    {
        SCOPED_TRACE("cut into one part");
        Reset();
        vectorLayer();
        iCutLine_Nb = 1, iCutLine_Type = 1, bCutLine_InsNode = 1;
        Command_OnCommand(nullptr, 407, 0, 0);
        PickVector(0, 1);
        Validate();
        EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 2);
        EXPECT_GE(Vector_Exist(LAY_GetPtr(1), 0, 1, 1), 0);
        iCutLine_Nb = 2;
    }
    {
        SCOPED_TRACE("opening wider than the vector");
        Reset();
        vectorLayer();
        bOpenVector_Centered = 1, flOpenVector_Width = 6;
        Command_OnCommand(nullptr, 712, 0, 0);
        PickVector(0, 1);
        Validate();
        const LAYER* l = LAY_GetPtr(1);
        ASSERT_EQ(l->iNbNode, 4);
        EXPECT_NEAR(l->pNode[2].x, -1, 1e-6);
        EXPECT_NEAR(l->pNode[3].x, 5, 1e-6);
        flOpenVector_Width = 1;
    }
    {
        SCOPED_TRACE("two walls");
        Reset();
        Project();
        flDoubler_Epai1 = 1, flDoubler_Epai2 = 0.5f, bDoubler_2Epai = 1, iDoubler_Facette = -1;
        Command_OnCommand(nullptr, 410, 0, 0);
        ASSERT_TRUE(Play({C(0, 0), L(10, 0)}));
        const LAYER* l = LAY_GetPtr(1);
        ASSERT_EQ(l->iNbNode, 6);
        EXPECT_NEAR(l->pNode[3].y, -1, 1e-6);
        EXPECT_NEAR(l->pNode[5].y, 0.5f, 1e-6);
        EXPECT_EQ(l->iNbFacet, 0);
        EXPECT_EQ(l->iNbObject, 3);  // the right wall, the left wall, the whole
        bDoubler_2Epai = 0, iDoubler_Facette = 4;
    }
    {
        SCOPED_TRACE("architectural mode");
        Reset();
        Project();
        bArchiMode = 1;
        Command_OnCommand(nullptr, 408, 0, 0);
        ASSERT_TRUE(Play({C(0, 0), C(0, 4), L(4, 4), kValidate}));
        bArchiMode = 0;
        const LAYER* l = LAY_GetPtr(1);
        ASSERT_EQ(l->iNbFacet, 1);
        const uint32_t* w = FACET_NodeWords(&l->pFacet[0]);
        const NODE &a = l->pNode[w[0] & NODEWORD_INDEX], &b = l->pNode[w[1] & NODEWORD_INDEX],
                   &c = l->pNode[w[2] & NODEWORD_INDEX];
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0);  // counter-clockwise: faces +z
    }
}

namespace {

// The edges of the layer's facets that only one facet has: none on a closed solid.
int OpenEdges(const LAYER* l) {
    std::vector<std::pair<int, int>> edges;
    for (int f = 0; f < l->iNbFacet; ++f) {
        const uint32_t* w = FACET_NodeWords(&l->pFacet[f]);
        const int n = FACET_NodeCount(&l->pFacet[f]);
        for (int k = 0; k < n; ++k) {
            const int a = int(w[k] & NODEWORD_INDEX), b = int(w[(k + 1) % n] & NODEWORD_INDEX);
            edges.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    std::sort(edges.begin(), edges.end());
    int open = 0;
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        while (j < edges.size() && edges[j] == edges[i]) ++j;
        open += j - i == 1;
        i = j;
    }
    return open;
}

void ExtrudeAll(float height) {
    LAYER* l = LAY_GetPtr(1);
    Selection_Free(l);
    for (int i = 0; i < l->iNbNode; ++i) Selection_AddNode(l, i, 0, 0, 0);
    Selection_Elevation(1, 0, 0, height, 1, 1);
}

}  // namespace

// A wall of one leg, raised by an extrusion, is a closed solid: its band is closed at both ends. The same opening in
// both lines of the wall cuts its band in two, each part closed across the opening, so that the raised wall has a
// door through it and is closed on both sides of it.
TEST_F(DrawToolsTest, AnOpenWallAndAWallWithADoorRaiseIntoClosedSolids) {
    flDoubler_Epai1 = 1, bDoubler_2Epai = 0, iDoubler_Facette = 4;
    bOpenVector_Centered = 1, flOpenVector_Width = 1;
    for (bool door : {false, true}) {
        SCOPED_TRACE(door ? "with a door" : "one leg");
        Reset();
        Project();
        ASSERT_EQ(Command_OnCommand(nullptr, 410, 0, 0), 0);
        ASSERT_TRUE(Play({C(0, 0), L(10, 0)}));
        LAYER* l = LAY_GetPtr(1);
        ASSERT_EQ(l->iNbFacet, 1);
        if (door) {
            for (EDGE line : {EDGE{0, 1}, EDGE{2, 3}}) {
                ASSERT_EQ(Command_OnCommand(nullptr, 712, 0, 0), 0);
                PickVector(line.a, line.b);
                Validate();
            }
            l = LAY_GetPtr(1);
            ASSERT_EQ(l->iNbNode, 8);
            ASSERT_EQ(l->iNbFacet, 2);
            // No part spans the opening, 4.5 to 5.5 along the wall; its two sides are drawn across the wall.
            for (int f = 0; f < 2; ++f) {
                const uint32_t* w = FACET_NodeWords(&l->pFacet[f]);
                float lo = 1e9f, hi = -1e9f;
                for (int k = 0; k < FACET_NodeCount(&l->pFacet[f]); ++k) {
                    lo = std::min(lo, l->pNode[w[k] & NODEWORD_INDEX].x);
                    hi = std::max(hi, l->pNode[w[k] & NODEWORD_INDEX].x);
                }
                EXPECT_TRUE(hi <= 4.5f + 1e-4f || lo >= 5.5f - 1e-4f) << lo << " " << hi;
            }
            EXPECT_EQ(l->iNbVector, 8);   // each line in two, the band's ends, the opening's sides
        }
        ExtrudeAll(2.8f);
        l = LAY_GetPtr(1);
        EXPECT_EQ(l->iNbFacet, door ? 12 : 6);
        EXPECT_EQ(OpenEdges(l), 0);
    }
}

// The intersection that splits (402 given with the Option key): both vectors are cut at the new node, and a facet
// along one of them takes the node into its outline.
TEST_F(DrawToolsTest, TheSplittingIntersectionCutsBothVectorsAndTheirFacets) {
    LAYER* l = LAY_GetPtr(1);
    for (XYZF p : {XYZF{0, 0, 0}, XYZF{4, 0, 0}, XYZF{2, -2, 0}, XYZF{2, 2, 0}, XYZF{2, 3, 0}})
        Node_AddLone(l, p.x, p.y, p.z, 0);
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(l, 2, 3, 0, nullptr, 0, 0);
    Facet_Add(l, 0, 0, 3, 0, 1, 4, 0, nullptr, 0, 0);
    Project();
    Interactive_PlayScript(scriptCreateVectorIntersection, 0, 403, 0);
    PickVector(0, 1);
    PickVector(2, 3);
    Validate();
    l = LAY_GetPtr(1);
    ASSERT_EQ(l->iNbNode, 6);
    EXPECT_NEAR(l->pNode[5].x, 2, 1e-6);
    EXPECT_NEAR(l->pNode[5].y, 0, 1e-6);
    EXPECT_EQ(Vector_Exist(l, 0, 1, 1), -1);
    EXPECT_EQ(Vector_Exist(l, 2, 3, 1), -1);
    for (int end : {0, 1, 2, 3}) EXPECT_GE(Vector_Exist(l, end, 5, 1), 0) << end;
    ASSERT_EQ(FACET_NodeCount(&l->pFacet[0]), 4);
    const uint32_t* w = FACET_NodeWords(&l->pFacet[0]);
    EXPECT_EQ(w[1] & NODEWORD_INDEX, 5u);  // between 0 and 1
}

// In the side views the tools draw in the view's plane: a circle in YZ keeps its centre's x, a rectangle in XZ
// its corners' y; a camera view draws in the plane of the last orthographic view.
TEST_F(DrawToolsTest, ToolsDrawInThePlaneOfTheView) {
    iDDPolyStep = 4;
    struct Case {
        const char* name;
        int view, lastPlane;
        int32_t command;
        std::vector<ACT> acts;
        std::vector<XYZF> nodes;
    } cases[] = {
        {"circle in YZ", 2, 1, 419, {C(5, 0, 0), C(5, 2, 0), kValidate},
         {{5, 2, 0}, {5, 0, 2}, {5, -2, 0}, {5, 0, -2}, {5, 0, 0}}},
        {"rectangle in XZ", 3, 2, 412, {C(0, 7, 0), C(4, 7, 2), kValidate},
         {{0, 7, 0}, {4, 7, 0}, {4, 7, 2}, {0, 7, 2}}},
        {"circle in a camera view", 4, 1, 419, {C(5, 0, 0), C(5, 2, 0), kValidate},
         {{5, 2, 0}, {5, 0, 2}, {5, -2, 0}, {5, 0, -2}, {5, 0, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        iLastShow = k.view, iLastLastShow = k.lastPlane;
        Model_InitXYZ();
        Project();
        ASSERT_EQ(Command_OnCommand(nullptr, k.command, 0, 0), 0);
        ASSERT_TRUE(Play(k.acts));
        const LAYER* l = LAY_GetPtr(1);
        ASSERT_EQ(l->iNbNode, int(k.nodes.size()));
        for (int i = 0; i < l->iNbNode; ++i) {
            EXPECT_NEAR(l->pNode[i].x, k.nodes[size_t(i)].x, 1e-5) << i;
            EXPECT_NEAR(l->pNode[i].y, k.nodes[size_t(i)].y, 1e-5) << i;
            EXPECT_NEAR(l->pNode[i].z, k.nodes[size_t(i)].z, 1e-5) << i;
        }
    }
    iLastShow = 1, iLastLastShow = 0;
    Model_InitXYZ();
}

// Polish mode: a two-point circle from the last two clicks, in one turn of the loop.
TEST_F(DrawToolsTest, PolishModeTakesTheClicksMadeBefore) {
    iDDPolyStep = 4;
    PushClick(0, 0);
    PushClick(2, 0);
    bPolish = 1;
    Command_OnCommand(nullptr, 419, 0, 0);
    bPolish = 0;
    EXPECT_FALSE(bInteractive);
    const LAYER* l = LAY_GetPtr(1);
    ASSERT_EQ(l->iNbNode, 5);
    EXPECT_NEAR(l->pNode[0].x, 2, 1e-6);
    EXPECT_EQ(l->iNbVector, 4);
}

// The fillet in polish mode takes its two vectors from the four clicks made before, then waits for the corner
// click; its next turn waits for vectors again.
TEST_F(DrawToolsTest, PolishedFilletTakesItsVectorsFromTheClicksOnlyOnce) {
    iConge_Nb = 2, flConge_R = 1;
    LAYER* l = LAY_GetPtr(1);
    for (XYZF p : {XYZF{10, 0, 0}, XYZF{0, 0, 0}, XYZF{0, 10, 0}}) Node_AddLone(l, p.x, p.y, p.z, 0);
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(l, 1, 2, 0, nullptr, 0, 0);
    Project();
    for (int node : {0, 1, 2, 1}) DRAW_PushClic(DRAW_ClicFromNode(l, node));
    bPolish = 1;
    ASSERT_EQ(Command_OnCommand(nullptr, 426, 0, 0), 0);
    bPolish = 0;
    ASSERT_EQ(bFlag[7], 1);  // the vectors are taken: the corner click is awaited
    Click(2, 2, 0, false);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 5);  // the chamfer's two tangent points
    EXPECT_EQ(bFlag[8], 1);                // the next fillet waits for its first vector
    Validate();
    iConge_Nb = 20;
}

// Opening in a Vector Again takes the two nodes clicked before it: the vector they end is opened; two nodes that
// no vector joins (the tool's own picks of a vector opened before, say) change nothing and the tool says why.
TEST_F(DrawToolsTest, OpeningAgainOpensOnlyAVectorOfTheClickedNodes) {
    bOpenVector_Centered = 1, flOpenVector_Width = 1;
    plat::SetAlertResponder([](const plat::AlertSpec& spec) { return spec.defaultButton; });
    struct Case {
        const char* name;
        int first, second;  // the clicked nodes; the layer's one vector joins nodes 0 and 1
        int nodes, vectors;
        size_t alerts;
    } cases[] = {
        {"the two ends of the vector", 0, 1, 5, 2, 0},
        {"its ends clicked the other way", 1, 0, 5, 2, 0},
        {"two nodes of no vector", 0, 2, 3, 1, 1},
        {"one node clicked twice", 2, 2, 3, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        LAYER* l = LAY_GetPtr(1);
        for (XYZF p : {XYZF{0, 0, 0}, XYZF{4, 0, 0}, XYZF{0, 4, 0}}) Node_AddLone(l, p.x, p.y, p.z, 0);
        Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
        Project();
        DRAW_PushClic(DRAW_ClicFromNode(l, k.first));
        DRAW_PushClic(DRAW_ClicFromNode(l, k.second));
        plat::TakeAlertRecord();
        ASSERT_EQ(Command_OnCommand(nullptr, 713, 0, 0), 0);
        if (k.alerts == 0) { EXPECT_FALSE(bInteractive); }  // a refusal posts the tool's cancel, run by Reset here
        EXPECT_EQ(l->iNbNode, k.nodes);
        EXPECT_EQ(l->iNbVector, k.vectors);
        EXPECT_EQ(plat::TakeAlertRecord().size(), k.alerts);
        if (k.nodes == 5) {  // a gap of 1 in the middle
            EXPECT_NEAR(std::fmin(l->pNode[3].x, l->pNode[4].x), 1.5f, 1e-6);
            EXPECT_NEAR(std::fmax(l->pNode[3].x, l->pNode[4].x), 2.5f, 1e-6);
        }
    }
    plat::SetAlertResponder(nullptr);
}

// The adjust commands keep the segment counts between 3 and 999, and reverse the parallel's reference.
TEST_F(DrawToolsTest, ScannersClampCountsAndReverseTheReference) {
    iDDPolyStep = 998;
    for (int i = 0; i < 3; ++i) Interactive_CircleScanner(nullptr, 569);
    EXPECT_EQ(iDDPolyStep, 999);
    iArcPolyStep = 4;
    for (int i = 0; i < 3; ++i) Interactive_ArcScanner(nullptr, 570);
    EXPECT_EQ(iArcPolyStep, 3);
    iArcPolyStep = 36;

    LAYER* l = LAY_GetPtr(1);
    Node_AddLone(l, 0, 0, 0, 0);
    Node_AddLone(l, 4, 0, 0, 0);
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Project();
    Command_OnCommand(nullptr, 400, 0, 0);
    PickVector(0, 1);
    Interactive_ParalleleScanner(nullptr, 569);
    Click(0, 2, 0, false);
    Validate();
    ASSERT_EQ(LAY_GetPtr(1)->iNbNode, 4);
    EXPECT_EQ(LAY_GetPtr(1)->pNode[3].x, -4);
}

// Cutting into stairs: the nodes of the two staircase kinds and of the stair with one riser more.
TEST_F(DrawToolsTest, StairsClimbByTheirKind) {
    struct Case {
        int type;
        XYZF b;
        std::vector<XYZF> added;
    } cases[] = {
        {0, {2, 2, 0}, {{0, 1, 0}, {1, 1, 0}, {1, 2, 0}}},
        {2, {2, 2, 0}, {{1, 0, 0}, {1, 1, 0}, {2, 1, 0}}},
        {3, {2, 3, 0}, {{0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {2, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Reset();
        iCutLine_Nb = 2, iCutLine_Type = c.type, bCutLine_InsNode = 1;
        LAYER* l = LAY_GetPtr(1);
        Node_AddLone(l, 0, 0, 0, 0);
        Node_AddLone(l, c.b.x, c.b.y, c.b.z, 0);
        Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
        Project();
        Command_OnCommand(nullptr, 407, 0, 0);
        PickVector(0, 1);
        Validate();
        l = LAY_GetPtr(1);
        ASSERT_EQ(l->iNbNode, 2 + int(c.added.size()));
        for (size_t i = 0; i < c.added.size(); ++i) {
            EXPECT_NEAR(l->pNode[2 + i].x, c.added[i].x, 1e-6);
            EXPECT_NEAR(l->pNode[2 + i].y, c.added[i].y, 1e-6);
        }
        EXPECT_EQ(l->iNbVector, int(c.added.size()) + 1);  // the chain from A to B
        EXPECT_EQ(Vector_Exist(l, 0, 1, 1), -1);
    }
    iCutLine_Type = 1;
}

// Each shape of one run of a looping tool is its own object (and facet): the nodes of the one before are not in it.
TEST_F(DrawToolsTest, EachShapeOfARunIsItsOwnObject) {
    struct Case {
        const char* name;
        int32_t command;
        std::vector<ACT> acts;
        int facets, firstNodeOfSecond;
    } cases[] = {
        {"polygons", 408, {C(0, 0), C(4, 0), L(4, 3), C(10, 0), C(14, 0), L(14, 3), kValidate}, 2, 3},
        {"thick polylines", 814, {C(0, 0), L(4, 0), C(0, 5), L(4, 5), kValidate}, 0, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        Project();
        ASSERT_EQ(Command_OnCommand(nullptr, k.command, 0, 0), 0);
        ASSERT_TRUE(Play(k.acts));
        const LAYER* l = LAY_GetPtr(1);
        ASSERT_EQ(l->iNbFacet, k.facets);
        if (k.facets == 2) { EXPECT_EQ(FACET_NodeCount(&l->pFacet[1]), 3); }
        ASSERT_EQ(l->iNbObject, 2);
        EXPECT_EQ(l->pObject[1].iNbNode, l->iNbNode - k.firstNodeOfSecond);
        EXPECT_EQ(int(l->pObject[1].pNodeList[0] & NODEWORD_INDEX), k.firstNodeOfSecond);
    }
}

// Opening and cutting a vector that bounds a facet: the facet's outline takes the new nodes in order.
TEST_F(DrawToolsTest, OutlinesAlongAnEditedVectorTakeTheNewNodes) {
    LAYER* l = LAY_GetPtr(1);
    for (XYZF p : {XYZF{0, 0, 0}, XYZF{4, 0, 0}, XYZF{4, 4, 0}}) Node_AddLone(l, p.x, p.y, p.z, 0);
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Facet_Add(l, 0, 0, 3, 0, 1, 2, 0, nullptr, 0, 0);
    Project();
    iCutLine_Nb = 2, iCutLine_Type = 1, bCutLine_InsNode = 1;
    Command_OnCommand(nullptr, 407, 0, 0);
    PickVector(0, 1);
    Validate();
    l = LAY_GetPtr(1);
    ASSERT_EQ(l->iNbFacet, 1);
    const FACET& f = l->pFacet[0];
    ASSERT_EQ(FACET_NodeCount(&f), 4);
    const uint32_t* w = FACET_NodeWords(&f);
    EXPECT_EQ(w[0] & NODEWORD_INDEX, 0u);
    EXPECT_EQ(w[1] & NODEWORD_INDEX, 3u);  // the midpoint between 0 and 1
    EXPECT_EQ(w[2] & NODEWORD_INDEX, 1u);
}

// An area dimension over a square outline follows an edited side: the cut, the opening and the splitting
// intersection put their new nodes into its loop between the side's ends, as they do into facets.
TEST_F(DrawToolsTest, AreaDimensionsAlongAnEditedVectorTakeTheNewNodes) {
    struct Case {
        const char* name;
        void (*edit)();
        std::vector<int> loop;  // the dimension's nodes after the edit
    } cases[] = {
        {"the cut in two", [] {
             iCutLine_Nb = 2, iCutLine_Type = 1, bCutLine_InsNode = 1;
             Command_OnCommand(nullptr, 407, 0, 0);
             PickVector(0, 1);
             Validate();
         }, {0, 6, 1, 2, 3}},
        {"the opening", [] {
             bOpenVector_Centered = 1, flOpenVector_Width = 1;
             DRAW_PushClic(DRAW_ClicFromNode(LAY_GetPtr(1), 0));
             DRAW_PushClic(DRAW_ClicFromNode(LAY_GetPtr(1), 1));
             Command_OnCommand(nullptr, 713, 0, 0);
         }, {0, 6, 7, 1, 2, 3}},
        {"the splitting intersection", [] {
             Interactive_PlayScript(scriptCreateVectorIntersection, 0, 403, 0);
             PickVector(0, 1);
             PickVector(4, 5);
             Validate();
         }, {0, 6, 1, 2, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        LAYER* l = LAY_GetPtr(1);
        for (XYZF p : {XYZF{0, 0, 0}, XYZF{4, 0, 0}, XYZF{4, 4, 0}, XYZF{0, 4, 0}, XYZF{2, -2, 0}, XYZF{2, 2, 0}})
            Node_AddLone(l, p.x, p.y, p.z, 0);
        for (int n = 0; n < 4; ++n) Vector_Add(l, n, (n + 1) % 4, 0, nullptr, 0, 0);
        Vector_Add(l, 4, 5, 0, nullptr, 0, 0);
        CDS style;
        Cotation_CDSInit(&style);
        style.iType = 6;
        std::vector<CLICKNODE> picks;
        for (int n = 0; n < 4; ++n) picks.push_back(DRAW_ClicFromNode(l, n));
        ASSERT_EQ(Cotation_Add(l, 4, 0, int(picks.size()), picks.data(), &style), 1);
        Cotation_CDSFree(&style);
        Project();
        k.edit();
        l = LAY_GetPtr(1);
        ASSERT_EQ(l->iNbCotation, 1);
        const COTATION& d = l->pCotation[0];
        std::vector<int> loop;
        for (int i = 0; i < d.iNbNode; ++i) loop.push_back(d.piNode[i] & 0x3fffffff);
        EXPECT_EQ(loop, k.loop);
    }
}

}  // namespace

namespace {

// Splitting by a length keeps the chain's end; a closed square splits on its corners; a length not below the
// chain's is refused.
TEST_F(DrawToolsTest, PolylineSplitsByLengthAndAroundClosedChains) {
    bInsertPolySplitNodes = 1;
    LAYER* l = LAY_GetPtr(1);
    for (float x : {0.0f, 1.0f, 3.0f}) Node_AddLone(l, x, 0, 0, 0);
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(l, 1, 2, 0, nullptr, 0, 0);
    ASSERT_EQ(PolySplit_SplitPolyByLength(l, 0, 1.2f), 1);
    ASSERT_EQ(l->iNbNode, 5);
    EXPECT_NEAR(l->pNode[3].x, 1.2f, 1e-6);
    EXPECT_NEAR(l->pNode[4].x, 2.4f, 1e-6);
    std::vector<int32_t> walk;
    double total = 0;
    ASSERT_TRUE(PolySplit_MeasurePolyline(l, 0, &total, &walk));
    EXPECT_EQ(walk, (std::vector<int32_t>{0, 1, 3, 4, 2}));
    EXPECT_NEAR(total, 3, 1e-6);
    EXPECT_EQ(PolySplit_SplitPolyByLength(l, 0, 3.0f), 0);

    Reset();
    l = LAY_GetPtr(1);
    for (XYZF p : {XYZF{0, 0, 0}, XYZF{1, 0, 0}, XYZF{1, 1, 0}, XYZF{0, 1, 0}}) Node_AddLone(l, p.x, p.y, p.z, 0);
    for (int i = 0; i < 4; ++i) Vector_Add(l, i, (i + 1) % 4, 0, nullptr, 0, 0);
    ASSERT_EQ(PolySplit_SplitPoly(l, 0, 4), 1);
    EXPECT_EQ(l->iNbNode, 4);    // every split point is a corner
    EXPECT_EQ(l->iNbVector, 4);  // the square rebuilt through them
    ASSERT_GE(l->iNbObject, 1);
    EXPECT_EQ(l->pObject[l->iNbObject - 1].iNbNode, 4);  // the split points, the start once
}

}  // namespace
namespace {

// Every table holds its steps and ends where it should (a missing or extra step moves its end).
TEST(DrawToolTables, EachTableEndsAfterItsSteps) {
    struct Length {
        const SCRIPT* table;
        int steps;
    } lengths[] = {
        {scriptAddParalleleLine, 27}, {scriptAddParalleleLineImmediat, 24}, {scriptAddPerpendiculaireLine, 27},
        {scriptAddPerpendiculaireLineImmediat, 24}, {scriptCreateVectorIntersection, 28}, {scriptTrimVector, 19},
        {scriptOpenVector, 27}, {scriptOpenVectorNumeric, 18}, {scriptTruncVector, 27}, {scriptCutVector, 16},
        {scriptAddPolygon, 32}, {scriptWall, 23}, {scriptThickPoly, 28}, {scriptRectangle3Pts, 29},
        {scriptRectanglePerp2Points, 26}, {scriptRectangle, 26}, {scriptAddCircleCenterRadius, 27},
        {scriptAddCircleRadiusCenter, 26}, {scriptAddCircleDiameter, 26}, {scriptAddArcByCenter, 28},
        {scriptAddCircleBy3Pts, 27}, {scriptAddArcBy3Pts, 27}, {scriptAddCenterArcBy3Pts, 27},
        {scriptCreateConge, 30}, {scriptAddSpline, 58}, {scriptAddBezier, 27}, {scriptSplitPoly, 8},
    };
    DrawTools_ScriptInit();  // a second filling gives the same tables
    for (const Length& k : lengths) {
        int n = 0;
        while (n < kScriptRoom && k.table[n].iOpcode != DO_END) ++n;
        EXPECT_EQ(n, k.steps) << "table " << (&k - lengths);
    }
}

}  // namespace

namespace {

// A drawing tool that cannot draw says why and does not start: no current layer, or one locked for good. A
// layer locked for now is offered to be unlocked as before (its question answered by its default).
TEST_F(DrawToolsTest, AToolThatCannotDrawSaysWhyAndDoesNotStart) {
    std::vector<std::string> said;
    plat::SetAlertResponder([&](const plat::AlertSpec& s) {
        said.push_back(s.message);
        return s.defaultButton;
    });
    struct CASE {
        const char* name;
        uint16_t flags;  // of the current layer; 0xffff: none is current
        bool starts;
    };
    const CASE cases[] = {
        {"no current layer", 0xffff, false},
        {"locked", LAYER_VISIBLE | LAYER_LOCKED, false},
        {"plain", LAYER_VISIBLE, true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        said.clear();
        LAYER* layer = pLayerCur;
        if (c.flags == 0xffff) pLayerCur = nullptr;
        else layer->wFlags = c.flags;
        for (int32_t command : {410, 412}) {
            SCOPED_TRACE(command);
            Command_OnCommand(nullptr, command, 0, 0);
            EXPECT_EQ(bool(bInteractive), c.starts);
            if (bInteractive) Cancel();
        }
        EXPECT_EQ(said.size(), c.starts ? 0u : 2u);
        for (const std::string& m : said) EXPECT_NE(m.find("Nothing can be drawn"), std::string::npos) << m;
        pLayerCur = layer;
        layer->wFlags = LAYER_VISIBLE;
    }
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
}

}  // namespace
