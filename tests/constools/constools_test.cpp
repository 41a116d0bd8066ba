// The construction and transform tools run as a user runs them: the command starts the tool, picks answer its
// waiting steps, validate ends a repeating tool. Each run is checked against the model expected afterwards, the
// single undo step it recorded and the model that step gives back; intersections and tangents are checked
// against values worked out here independently of the tools' geometry.
#include "../view/fixture.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/mouse.h"
#include "drawing/ghost.h"
#include "drawing/ghostfigures.h"
#include "drawing/ghostsel.h"
#include "drawing/match.h"
#include "interactive/constools.h"
#include "interactive/script.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/facet.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "modelling/patch.h"
#include "modelling/tube.h"
#include "view/planemenu.h"
#include "view/planes.h"
#include "panels/grid.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/graphics.h"
#include "platform/interface.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/stock.h"
#include "shell/variables.h"
#include "view/seltransform.h"
#include "view/undo.h"
#include "windowing/dialog.h"
#include "windowing/strings.h"

namespace {

std::vector<std::string> g_alerts;

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_constools";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& s) {
            g_alerts.push_back(s.message + "|" + s.explanation);
            return s.defaultButton;
        });
        ASSERT_TRUE(Init_LoadStock());
        Interactive_InstallHandlers();
        ConsTools_Install();
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// One user action on a running tool.
struct Act {
    enum Kind { Point, Node, Vector, Validate } kind;
    XYZ a{}, b{};
    int node = -1, node2 = -1;  // an existing node of layer 1 (Node; Vector ends)
    bool longClick = false;
};
Act pt(float x, float y, float z = 0) { return Act{Act::Point, {x, y, z}}; }
Act at(int node) { return Act{Act::Node, {}, {}, node}; }
Act vec(XYZ a, XYZ b) { return Act{Act::Vector, a, b}; }
Act longPt(float x, float y) { return Act{Act::Point, {x, y, 0}, {}, -1, -1, true}; }
const Act kValidate{Act::Validate};

class ConsToolTest : public ViewTest {
protected:
    LAYER* layer = nullptr;
    void SetUp() override
    {
        ViewTest::SetUp();
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.constools", "REDO.constools");
        ASSERT_NE(pUndoSystem, nullptr);
        layer = LAY_Create(1, 0, 0);
        ASSERT_NE(layer, nullptr);
        pLayerCur = layer;
        bInteractiveShot = 0;
        bPolish = 0;
        bRotateDims = 0;
        bBlockZinOrthoView = 1;
        iK_RotationAngleInScanner = 0;
        iDDPolyStep = 36;
        g_alerts.clear();
    }
    void TearDown() override
    {
        if (bInteractive) {
            bUserAbort = 1;
            Interactive_ScriptAction(SCRIPT_ABORT);
            Interactive_ScriptAction(SCRIPT_RESUME);
        }
        plat::DispatchPostedEvents();
        // A sheet is answered from the event loop: answer this test's before the next one counts its alerts.
        for (int i = 0; i < 200 && plat::OpenSheetCount() > 0; ++i)
            plat::RunLoopFor(0.01);
        if (ghostContext_)
            plat::EndContext(ghostContext_);
        if (ghostMap_)
            plat::DisposePixelMap(ghostMap_);
        ghostContext_ = nullptr, ghostMap_ = nullptr;
        i64nGhostMode = 0;
        bGhost = 0;
        Interactive_ResetPickedNodes();
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        ViewTest::TearDown();
    }

    // The selection's translation ghost for a move from the origin to (dx, 0), drawn into a context of the test's
    // own (kept for more figures): the selected nodes' screen places are the moved ones after it.
    plat::Context* DrawTranslateGhost(float dx)
    {
        if (!ghostMap_) {
            ghostMap_ = plat::NewPixelMap(800, 600, true);
            ghostContext_ = plat::BeginContext(ghostMap_);
        }
        EXPECT_NE(ghostContext_, nullptr);
        if (!ghostContext_)
            return nullptr;
        CLICKNODE base;
        base.x = 0, base.y = 0;
        Interactive_ResetPickedNodes();
        Interactive_AddInNode(&base);
        mouse = base;
        mouse.x = dx, mouse.y = 0;
        i64nGhostMode = GM_SELECTION_TRANSLATE | GM_RUBBERBAND;
        plat::BeginPath(ghostContext_);
        EXPECT_EQ(Ghost_GetFigure(GM_SELECTION_TRANSLATE)(ghostContext_, &mouse), 1);
        plat::StrokePath(ghostContext_);
        return ghostContext_;
    }
    plat::PixelMap* ghostMap_ = nullptr;
    plat::Context* ghostContext_ = nullptr;

    static CLICKNODE record(const XYZ& p, int node)
    {
        CLICKNODE c;
        LAYER* l = LAY_GetPtr(1);
        if (node >= 0) {
            c.x = l->pNode[node].x, c.y = l->pNode[node].y, c.z = l->pNode[node].z;
            c.layerCur = c.layer = l;
            c.iNode = node;
            c.iKind = 1;
        } else {
            c.x = p.x, c.y = p.y, c.z = p.z;
        }
        float s[5] = {c.x, c.y, c.z, 0, 0};
        Model_GetScreenCoord(s, nullptr, &rectDrawWin);
        c.xs = s[3], c.ys = s[4];
        return c;
    }

    // What the drawing window does with each action while the tool waits.
    static void Play(const std::vector<Act>& acts)
    {
        for (const Act& a : acts) {
            ASSERT_EQ(bInteractive, 1) << "the tool ended before all its picks";
            if (a.kind == Act::Validate) {
                Interactive_ScriptAction(SCRIPT_NEXT);
                Interactive_ScriptAction(SCRIPT_RESUME);
                continue;
            }
            if (a.kind == Act::Vector) {
                ASSERT_EQ(bFlag[8], 1) << "no vector awaited";
                for (const CLICKNODE& c : {record(a.a, a.node), record(a.b, a.node2)}) {
                    Interactive_AddInNode(&c);
                    DRAW_PushClic(c);
                }
                bFlag[8] = 0;
            } else {
                ASSERT_EQ(bFlag[7], 1) << "no node awaited";
                const CLICKNODE c = record(a.a, a.node);
                Interactive_AddInNode(&c);
                DRAW_PushClic(c);
                bFlag[7] = 0;
                if (i64nParam & SP_CLICTIME)  // only a timed step measures its click
                    dwClicTime = a.longClick ? 600 : 100;
            }
            mouse = pinNode[inNbNode - 1];
            Interactive_ScriptAction(SCRIPT_RESUME);
        }
    }

    static std::vector<XYZ> Nodes(int num = 1)
    {
        std::vector<XYZ> out;
        LAYER* l = LAY_GetPtr(num);
        for (int i = 0; l && i < l->iNbNode; ++i)
            out.push_back(XYZ{l->pNode[i].x, l->pNode[i].y, l->pNode[i].z});
        return out;
    }

    // An empty layer 1, current, and an empty undo journal.
    void Fresh()
    {
        LAY_FreeTable();
        ASSERT_EQ(LAY_InitTable(), 1);
        layer = pLayerCur = LAY_Create(1, 0, 0);
        UNDO_Reset(pUndoSystem);
    }

    // The unit square 0 (0,0) 1 (1,0) 2 (1,1) 3 (0,1) with its four sides, all selected.
    void Square()
    {
        for (XYZ p : {XYZ{0, 0, 0}, XYZ{1, 0, 0}, XYZ{1, 1, 0}, XYZ{0, 1, 0}})
            Node_AddLone(layer, p.x, p.y, p.z, 0);
        for (int i = 0; i < 4; ++i)
            Vector_Add(layer, i, (i + 1) % 4, 0, nullptr, 0, 0);
        for (int i = 0; i < 4; ++i)
            Selection_AddNode(layer, i, 0, 0, 1);
        Project();
    }
};

void ExpectNodes(const std::vector<XYZ>& got, const std::vector<XYZ>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-4) << "node " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-4) << "node " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-4) << "node " << i;
    }
}

const std::vector<XYZ> kSquare{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

std::vector<XYZ> Mapped(const std::function<XYZ(XYZ)>& f)
{
    std::vector<XYZ> out;
    for (XYZ p : kSquare)
        out.push_back(f(p));
    return out;
}

std::vector<XYZ> Plus(std::vector<XYZ> a, const std::vector<XYZ>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The transforms of the selected square: each tool from its command, one undo step that gives the square back.
TEST_F(ConsToolTest, TransformToolsLeaveTheModelTheirPicksAsk)
{
    struct Run {
        const char* name;
        int command;
        std::vector<Act> acts;
        std::vector<XYZ> after;
        int selectedAfter;  // nodes selected when the tool ended
    };
    const Run runs[] = {
        {"move", 454, {pt(0, 0), pt(2, 3), kValidate}, Mapped([](XYZ p) { return XYZ{p.x + 2, p.y + 3, 0}; }), 4},
        {"move twice", 454, {pt(0, 0), pt(1, 0), pt(5, 5), pt(5, 6), kValidate},
         Mapped([](XYZ p) { return XYZ{p.x + 1, p.y + 1, 0}; }), 4},
        {"duplicate", 461, {pt(5, 0), kValidate},
         Plus(kSquare, Mapped([](XYZ p) { return XYZ{p.x + 5, p.y, 0}; })), 4},
        {"rotate about the view axis", 455, {pt(0, 0), pt(1, 0), pt(0, 1), kValidate},
         Mapped([](XYZ p) { return XYZ{-p.y, p.x, 0}; }), 4},
        {"rotate, long click draws the target direction", 455,
         {pt(0, 0), pt(1, 0), longPt(9, 9), pt(9, 8), kValidate},  // from (9,9) to (9,8): -90 degrees
         Mapped([](XYZ p) { return XYZ{p.y, -p.x, 0}; }), 4},
        {"rotate by a typed angle", 455, {pt(0, 0), pt(5, 5), pt(float(M_PI / 2), FLT_MAX), kValidate},
         Mapped([](XYZ p) { return XYZ{-p.y, p.x, 0}; }), 4},
        {"rotate about two points", 676, {pt(0, 0), pt(1, 0), pt(1, 1), pt(0, 0), kValidate},
         Mapped([](XYZ p) { return XYZ{p.x, 0, p.y}; }), 4},
        {"scale about the barycentre", 456, {pt(2, 2, 2)},
         Mapped([](XYZ p) { return XYZ{0.5f + 2 * (p.x - 0.5f), 0.5f + 2 * (p.y - 0.5f), 0}; }), 4},
        {"scale about a node", 677, {pt(0, 0), pt(3, 3, 3), kValidate},
         Mapped([](XYZ p) { return XYZ{3 * p.x, 3 * p.y, 0}; }), 4},
        {"point mirror in place", 547, {pt(2, 0, 1)}, Mapped([](XYZ p) { return XYZ{4 - p.x, -p.y, 2 - p.z}; }), 4},
        {"plane point mirror in place", 548, {pt(2, 0, 1)}, Mapped([](XYZ p) { return XYZ{4 - p.x, -p.y, p.z}; }), 4},
        {"point mirror copy", 457, {pt(2, 0)}, Plus(kSquare, Mapped([](XYZ p) { return XYZ{4 - p.x, -p.y, 0}; })), 4},
        {"half-turn about a line", 549, {vec({0, 2, 0}, {1, 2, 0})},
         Mapped([](XYZ p) { return XYZ{p.x, 4 - p.y, 0}; }), 4},
        {"line mirror copy", 460, {vec({0, 2, 0}, {1, 2, 0})},
         Plus(kSquare, Mapped([](XYZ p) { return XYZ{p.x, 4 - p.y, 0}; })), 4},
        {"align on a direction", 464, {vec({0, 2, 0}, {1, 2, 0})}, Mapped([](XYZ p) { return XYZ{p.x, 2, 0}; }), 4},
        {"align copies on a direction", 465, {vec({0, 2, 0}, {1, 2, 0})},
         Plus(kSquare, std::vector<XYZ>{{0, 2, 0}, {1, 2, 0}, {1, 2, 0}, {0, 2, 0}}), 4},
        {"align on a coordinate", 723, {pt(7, 9, 4), kValidate}, Mapped([](XYZ p) { return XYZ{p.x, 9, 0}; }), 4},
        {"rotate frame onto frame", 767, {pt(0, 0), pt(1, 0), pt(0, 1), pt(5, 5), pt(5, 6), pt(4, 5), kValidate},
         Mapped([](XYZ p) { return XYZ{5 - p.y, 5 + p.x, 0}; }), 4},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        Fresh();
        Square();
        Command_OnCommand(nullptr, r.command, 0, 0);
        Play(r.acts);
        plat::DispatchPostedEvents();
        EXPECT_EQ(bInteractive, 0);
        ExpectNodes(Nodes(), r.after);
        EXPECT_EQ(LAY_GetPtr(1)->selNode.iNb, r.selectedAfter);
        EXPECT_EQ(pUndoSystem->nbSteps, 1u);
        UNDO_Undo(pUndoSystem, 0);
        ExpectNodes(Nodes(), kSquare);
    }
}

// Locked layers keep their selected nodes; nothing selected ends the tool at once with its warning.
TEST_F(ConsToolTest, TransformsLeaveLockedLayersAndNeedASelection)
{
    Square();
    LAYER* locked = LAY_Create(2, 0, 0);
    Node_AddLone(locked, 9, 9, 0, 0);
    Selection_AddNode(locked, 0, 0, 0, 1);
    locked->wFlags |= LAYER_LOCKED;
    pLayerCur = LAY_GetPtr(1);
    Command_OnCommand(nullptr, 454, 0, 0);
    Play({pt(0, 0), pt(1, 1), kValidate});
    ExpectNodes(Nodes(1), Mapped([](XYZ p) { return XYZ{p.x + 1, p.y + 1, 0}; }));
    ExpectNodes(Nodes(2), {{9, 9, 0}});

    Selection_Free(nullptr);
    UNDO_Reset(pUndoSystem);
    for (int command : {454, 455, 456, 461, 807}) {
        Command_OnCommand(nullptr, command, 0, 0);
        EXPECT_EQ(bInteractive, 0) << command;
    }
    EXPECT_EQ(pUndoSystem->nbSteps, 0u);
}

// A mirror line of one point changes nothing; a move in the view plane keeps the depth of a snapped end; two
// rotation steps asked during the move turn the selection first.
TEST_F(ConsToolTest, DegenerateMirrorsDepthLockAndRotationSteps)
{
    Square();
    Command_OnCommand(nullptr, 549, 0, 0);
    Play({vec({1, 2, 0}, {1, 2, 0})});
    ExpectNodes(Nodes(), kSquare);
    Command_OnCommand(nullptr, 550, 0, 0);
    Play({vec({1, 2, 0}, {1, 2, 5})});  // apart in depth only: the same point as seen
    ExpectNodes(Nodes(), kSquare);

    Command_OnCommand(nullptr, 454, 0, 0);
    Play({pt(0, 0, 0), pt(1, 0, 7), kValidate});
    ExpectNodes(Nodes(), Mapped([](XYZ p) { return XYZ{p.x + 1, p.y, 0}; }));

    flContrainteAngle = 15;
    Command_OnCommand(nullptr, 454, 0, 0);
    Play({pt(1, 0)});
    iK_RotationAngleInScanner = 2;  // what the scanner counts
    Play({pt(1, 0), kValidate});
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    ExpectNodes(Nodes(), Mapped([&](XYZ p) {
                    const double x = p.x + 1 - 1, y = p.y;  // about (1,0), where the move starts
                    return XYZ{float(1 + x * c - y * s), float(x * s + y * c), 0};
                }));
    EXPECT_EQ(iK_RotationAngleInScanner, 0);
}

// The constructions: nodes (and vectors) added to the current layer, checked against values worked out here.
TEST_F(ConsToolTest, IntersectionsAndTangentsMatchIndependentGeometry)
{
    // Circle-circle: x = (d^2 - r2^2 + r1^2) / 2d on the line of the centres, y = +/- sqrt(r1^2 - x^2).
    auto circles = [](double d, double r1, double r2) {
        const double x = (d * d - r2 * r2 + r1 * r1) / (2 * d);
        return std::vector<XYZ>{{float(x), float(-std::sqrt(r1 * r1 - x * x)), 0},
                                {float(x), float(std::sqrt(r1 * r1 - x * x)), 0}};
    };
    struct Run {
        const char* name;
        int command;
        std::vector<Act> acts;
        std::vector<XYZ> nodes;  // empty: the message and no change
        int vectors;
    };
    const Run runs[] = {
        {"two circles", 427, {pt(0, 0), pt(5, 0), pt(8, 0), pt(13, 0)}, circles(8, 5, 5), 0},
        {"unequal circles", 427, {pt(0, 0), pt(0, 3), pt(4, 0), pt(4, 2)}, circles(4, 3, 2), 0},
        {"concentric circles", 427, {pt(0, 0), pt(5, 0), pt(0, 0), pt(3, 0)}, {}, 0},
        {"touching circles", 427, {pt(0, 0), pt(2, 0), pt(5, 0), pt(8, 0)}, {}, 0},
        {"circle and line", 428, {pt(0, 0), pt(5, 0), vec({-10, 3, 0}, {10, 3, 0})}, {{4, 3, 0}, {-4, 3, 0}}, 0},
        // One crossing lies in the -u direction from the centre, where the half-angle form has no value.
        {"circle and line through (-r, 0)", 428, {pt(0, 0), pt(5, 0), vec({-5, 0, 0}, {0, 5, 0})},
         {{0, 5, 0}, {-5, 0, 0}}, 0},
        {"line through the centre", 428, {pt(1, 1), pt(3, 1), vec({-4, 1, 0}, {6, 1, 0})}, {{3, 1, 0}, {-1, 1, 0}}, 0},
        {"line beside the circle", 428, {pt(0, 0), pt(5, 0), vec({-10, 6, 0}, {10, 6, 0})}, {}, 0},
        {"tangents from a point", 429, {pt(0, 0), pt(3, 0), pt(5, 0)}, {{1.8f, -2.4f, 0}, {1.8f, 2.4f, 0}}, 0},
        {"point inside the circle", 429, {pt(0, 0), pt(3, 0), pt(1, 1)}, {}, 0},
        {"point on the circle", 429, {pt(0, 0), pt(3, 0), pt(0, 3)}, {}, 0},
        {"nested circles", 430, {pt(0, 0), pt(5, 0), pt(1, 0), pt(2, 0)}, {}, 0},
        {"concentric circles, tangents", 430, {pt(0, 0), pt(5, 0), pt(0, 0), pt(2, 0)}, {}, 0},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        Fresh();
        g_alerts.clear();
        Command_OnCommand(nullptr, r.command, 0, 0);
        Play(r.acts);
        Play({kValidate});
        EXPECT_EQ(bInteractive, 0);
        ExpectNodes(Nodes(), r.nodes);
        EXPECT_EQ(LAY_GetPtr(1)->iNbVector, r.vectors);
        EXPECT_EQ(pUndoSystem->nbSteps, r.nodes.empty() ? 0u : 1u);
        // The refusal says in words why nothing was made (a text missing from the strings reads as its number).
        const char* apart = "The two circles do not cross: they lie apart, one inside the other, or touch.";
        const char* said = r.command == 427   ? apart
                           : r.command == 428 ? "The line does not cross the circle."
                           : r.command == 429 ? "The point lies on the circle or inside it: no tangent passes through it."
                                              : "One circle lies inside the other: they have no common tangent.";
        if (r.command != 427) {
            EXPECT_STREQ(LS(r.command + 25), said);
        }
        int shown = 0;
        for (const std::string& a : g_alerts)
            shown += a.find(said) != std::string::npos;
        EXPECT_EQ(shown, r.nodes.empty() ? 1 : 0) << (g_alerts.empty() ? "" : g_alerts[0]) << "|" << said;
        for (const XYZ& n : r.nodes)
            EXPECT_EQ(n.z, flThirdCote[0]);
    }
}

// The common tangents touch both circles: each vector's line lies at the radius from each centre, with its two
// ends on the circles.
TEST_F(ConsToolTest, CommonTangentsTouchBothCircles)
{
    struct Case {
        float x2, r1, r2;
        int nodes, vectors;
    } cases[] = {{5, 1, 2, 8, 4}, {3, 1, 2, 4, 2}, {2, 1, 2, 4, 2}, {4, 1.5f, 1.5f, 8, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x2);
        Fresh();
        // A point on the circle picked as an existing node: the tangents join it.
        Command_OnCommand(nullptr, 430, 0, 0);
        Play({pt(0, 0), pt(0, c.r1), pt(c.x2, 0), pt(c.x2 + c.r2, 0), kValidate});
        LAYER* l = LAY_GetPtr(1);
        ASSERT_EQ(l->iNbNode, c.nodes);
        ASSERT_EQ(l->iNbVector, c.vectors);
        for (int v = 0; v < l->iNbVector; ++v) {
            const NODE &a = l->pNode[l->pVector[v].iNode1], &b = l->pNode[l->pVector[v].iNode2];
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            ASSERT_GT(len, 1e-4);
            auto distance = [&](double cx, double cy) { return std::fabs((cx - a.x) * dy - (cy - a.y) * dx) / len; };
            EXPECT_NEAR(distance(0, 0), c.r1, 1e-4);
            EXPECT_NEAR(distance(c.x2, 0), c.r2, 1e-4);
            const double ra = std::hypot(a.x, a.y), rb = std::hypot(a.x - c.x2, a.y);
            EXPECT_TRUE(std::fabs(ra - c.r1) < 1e-4 || std::fabs(rb - c.r2) < 1e-4);
        }
        if (c.x2 == 4) {  // equal circles: the outer tangents run along the line of the centres
            const NODE &a = l->pNode[l->pVector[l->iNbVector - 1].iNode1],
                       &b = l->pNode[l->pVector[l->iNbVector - 1].iNode2];
            EXPECT_NEAR(a.y, b.y, 1e-4);
        }
    }
}

NODE At(float x, float y)
{
    NODE n{};
    n.x = x, n.y = y;
    return n;
}

// The tangent points from a picked node of the layer are joined to it; the rubber-band forms give the same points.
TEST_F(ConsToolTest, TangentsFromANodeAndTheRubberBandForms)
{
    Node_AddLone(layer, 5, 0, 0, 0);
    Command_OnCommand(nullptr, 429, 0, 0);
    Play({pt(0, 0), pt(3, 0), at(0), kValidate});
    ExpectNodes(Nodes(), {{5, 0, 0}, {1.8f, -2.4f, 0}, {1.8f, 2.4f, 0}});
    LAYER* l = LAY_GetPtr(1);
    ASSERT_EQ(l->iNbVector, 2);
    for (int v = 0; v < 2; ++v)
        EXPECT_TRUE(l->pVector[v].iNode1 == 0 || l->pVector[v].iNode2 == 0);

    // The rubber bands read the first picks while the last one follows the mouse.
    Interactive_ResetPickedNodes();
    for (XYZ p : {XYZ{0, 0, 0}, XYZ{3, 0, 0}}) {
        CLICKNODE c;
        c.x = p.x, c.y = p.y;
        Interactive_AddInNode(&c);
    }
    NODE point = At(5, 0), t1{}, t2{};
    ASSERT_EQ(Interactive_InterCircleTangentGetNodes(&point, &t1, &t2), 1);
    // The tool's rubber band draws both tangents from the mouse, dashed.
    plat::PixelMap* map = plat::NewPixelMap(800, 600, true);
    plat::Context* c = plat::BeginContext(map);
    ASSERT_NE(c, nullptr);
    Project();
    auto inkAt = [&](float x, float y) {
        float p[5] = {x, y, 0, 0, 0};
        Model_GetScreenCoord(p, nullptr, &rectDrawWin);
        uint32_t best = 0;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                best = std::max(best, plat::GetPixel(map, int(p[3] + 0.5f) + dx, int(p[4] + 0.5f) + dy) >> 24);
        return best;
    };
    DrawTools_InstallConstructionGhosts();  // as at start-up
    ASSERT_NE(Ghost_GetFigure(GM_DUALTANGENTS), nullptr);
    CLICKNODE m;
    m.x = 5, m.y = 0;
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    plat::SetLineWidth(c, 2);
    EXPECT_EQ(Ghost_GetFigure(GM_DUALTANGENTS)(c, &m), 1);
    plat::EndContext(c);
    int inked = 0;
    for (float k : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
        inked += (inkAt(5 + k * (1.8f - 5), k * -2.4f) > 0) + (inkAt(5 + k * (1.8f - 5), k * 2.4f) > 0);
    EXPECT_GE(inked, 6) << "along both tangents";
    EXPECT_EQ(inkAt(3.4f, 0), 0u) << "nothing between them";
    plat::DisposePixelMap(map);
    EXPECT_NEAR(t1.x, 1.8, 1e-4);
    EXPECT_NEAR(t1.y, -2.4, 1e-4);
    EXPECT_NEAR(t2.y, 2.4, 1e-4);
    NODE inside = At(1, 0);
    EXPECT_EQ(Interactive_InterCircleTangentGetNodes(&inside, &t1, &t2), 0);
    Interactive_ResetPickedNodes();
    for (XYZ p : {XYZ{0, 0, 0}, XYZ{1, 0, 0}, XYZ{5, 0, 0}}) {
        CLICKNODE c;
        c.x = p.x, c.y = p.y;
        Interactive_AddInNode(&c);
    }
    NODE o[8]{};
    NODE onSecond = At(7, 0);
    EXPECT_EQ(Interactive_Inter2CircleTangentGetNodes(&onSecond, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6],
                                                      &o[7]),
              1);
    EXPECT_NEAR(std::hypot(o[0].x - 5, o[0].y), 2, 1e-4);  // inner points on the big circle first
    EXPECT_NEAR(std::hypot(o[2].x, o[2].y), 1, 1e-4);
    // Its rubber band: the four common tangents of circles apart.
    map = plat::NewPixelMap(800, 600, true);
    c = plat::BeginContext(map);
    ASSERT_NE(c, nullptr);
    m.x = 7, m.y = 0;
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    plat::SetLineWidth(c, 2);
    EXPECT_EQ(Ghost_GetFigure(GM_EIGHTTANGENTS)(c, &m), 1);
    plat::EndContext(c);
    for (auto [a, b] : {std::pair{4, 6}, std::pair{5, 7}, std::pair{0, 2}, std::pair{1, 3}})
        EXPECT_GT(inkAt((o[a].x + o[b].x) / 2, (o[a].y + o[b].y) / 2), 0u) << "tangent " << a << "-" << b;
    plat::DisposePixelMap(map);
    NODE crossing = At(9.5f, 0), nesting = At(12, 0);
    EXPECT_EQ(Interactive_Inter2CircleTangentGetNodes(&crossing, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6],
                                                      &o[7]),
              0);
    EXPECT_EQ(Interactive_Inter2CircleTangentGetNodes(&nesting, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6],
                                                      &o[7]),
              -1);
    Interactive_ResetPickedNodes();
}

// Against a plane of three picks: the crossing node of a line, the foot of perpendiculars that keep the plane.
TEST_F(ConsToolTest, LineAndPointAgainstAPlane)
{
    Command_OnCommand(nullptr, 431, 0, 0);
    Play({pt(0, 0, 2), pt(1, 0, 2), pt(0, 1, 2), vec({3, 3, 0}, {3, 3, 1})});
    Play({pt(0, 0, 2), pt(1, 0, 2), pt(0, 1, 2), vec({0, 0, 0}, {1, 0, 0}), kValidate});  // parallel: refused
    ExpectNodes(Nodes(), {{3, 3, 2}});
    EXPECT_EQ(LAY_GetPtr(1)->selNode.iNb, 1);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);

    UNDO_Reset(pUndoSystem);
    Command_OnCommand(nullptr, 643, 0, 0);
    Play({pt(0, 0, 2), pt(1, 0, 2), pt(0, 1, 2), pt(1, 1, 5), pt(2, 3, -1), kValidate});
    ExpectNodes(Nodes(), {{3, 3, 2}, {1, 1, 5}, {1, 1, 2}, {2, 3, -1}, {2, 3, 2}});
    EXPECT_EQ(LAY_GetPtr(1)->iNbVector, 2);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
}

// Measures change nothing and report on the clipboard; the grid move centres the grid on the pick.
TEST_F(ConsToolTest, MeasuresReportWithoutChangingTheModel)
{
    Square();
    iNbDecimales = 2;
    Command_OnCommand(nullptr, 478, 0, 0);
    Play({vec({1, 1, 0}, {1, 1, 5}), kValidate});
    EXPECT_EQ(bInteractive, 0);
    EXPECT_FLOAT_EQ(flMesureX, 0);
    EXPECT_FLOAT_EQ(flMesureY, 0);
    EXPECT_FLOAT_EQ(flMesureZ, 5);
    std::string text = ConsTools_LastMeasureText();
    EXPECT_NE(text.find(" 5.00 "), std::string::npos) << text;
    EXPECT_NE(text.find("oZ: 5.00"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');

    Command_OnCommand(nullptr, 479, 0, 0);
    Play({vec({0, 0, 0}, {1, 0, 0}), vec({0, 0, 0}, {0, 1, 0}), kValidate});
    text = ConsTools_LastMeasureText();
    EXPECT_NE(text.find("90.00"), std::string::npos) << text;
    EXPECT_NE(text.find("100.00 Gr"), std::string::npos) << text;
    EXPECT_NE(text.find("1.57 Rd"), std::string::npos) << text;
    ExpectNodes(Nodes(), kSquare);
    EXPECT_EQ(pUndoSystem->nbSteps, 0u);

    Command_OnCommand(nullptr, 355, 0, 0);
    Play({pt(3, 4, 0)});
    EXPECT_EQ(bInteractive, 0);
    EXPECT_FLOAT_EQ(flGridOrg[0] + flGridSize[0] / 2, 3);
    EXPECT_FLOAT_EQ(flGridOrg[1] + flGridSize[1] / 2, 4);
}

std::vector<XYZ> FirstFour()
{
    LAYER* l = LAY_GetPtr(1);
    std::vector<XYZ> out;
    for (int i = 0; i < 4 && i < l->iNbNode; ++i)
        out.push_back(XYZ{l->pNode[i].x, l->pNode[i].y, l->pNode[i].z});
    return out;
}

// The selection ghosts write moved screen positions into the nodes and stroke the vectors with a selected end.
TEST_F(ConsToolTest, SelectionGhostsMoveTheNodesOnScreen)
{
    Square();
    Node_AddLone(layer, 3, 0, 0, 0);
    Vector_Add(layer, 1, 4, 0, nullptr, 0, 0);  // from a selected node to an unselected one
    Project();
    const NODE before1 = layer->pNode[1], before4 = layer->pNode[4];
    plat::Context* c = DrawTranslateGhost(2);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(layer->pNode[1].xs, before1.xs + 80, 0.01);  // two units of 40 pixels
    EXPECT_EQ(layer->pNode[1].x, before1.x);                  // the model stays
    EXPECT_EQ(layer->pNode[4].xs, before4.xs);                 // the unselected end stays

    // The scale factor from the mouse column: the middle is 1, the left edge 0, the right edge e^3.
    iNbDecimales = 2;
    i64nGhostMode = GM_SELECTION_SCALE_BARYCENTER;
    for (float column : {400.0f, 0.0f, 800.0f}) {
        mouse.xs = column;
        Ghost_GetFigure(GM_SELECTION_SCALE_BARYCENTER)(c, &mouse);
        const double f = column == 400 ? 1 : column == 0 ? 0 : std::exp(3.0);
        char want[64];
        std::snprintf(want, sizeof want, "x %s\n(%.2f%%)", FloatToString(float(f), 0, 2), std::fabs(f - 1) * 100);
        EXPECT_STREQ(GhostSel_LastLabel(), want);
        if (column == 0) {  // every node on the centre
            float p[5] = {0.5f, 0.5f, 0, 0, 0};
            Model_GetScreenCoord(p, nullptr, &rectDrawWin);
            EXPECT_NEAR(layer->pNode[2].xs, p[3], 0.01);
        }
    }

    // The two-stage move: state 1 only moves, state 2 only turns, and the next draw starts from there.
    Interactive_ResetPickedNodes();
    for (XYZ p : {XYZ{0, 0, -1}, XYZ{1, 0, 0}, XYZ{0, 0, 0}}) {  // P3 behind P1, P2 the direction point, P1 the base
        CLICKNODE k;
        k.x = p.x, k.y = p.y, k.z = p.z;
        Interactive_AddInNode(&k);
    }
    i64nGhostMode = GM_SELECTION_HORSE_TRANSLATE;
    iHorseScannerState = 1;
    mouse.x = 1, mouse.y = 2, mouse.z = 0;
    Ghost_GetFigure(GM_SELECTION_HORSE_TRANSLATE)(c, &mouse);
    ExpectNodes(FirstFour(),
                Mapped([](XYZ p) { return XYZ{p.x, p.y + 2, 0}; }));
    iHorseScannerState = 2;
    mouse.x = 0, mouse.y = 3;  // P1 is now (0,2), P2 (1,2): a quarter turn about P1
    Ghost_GetFigure(GM_SELECTION_HORSE_TRANSLATE)(c, &mouse);
    ExpectNodes(FirstFour(),
                Mapped([](XYZ p) { return XYZ{-(p.y + 2 - 2), 2 + p.x, 0}; }));
}

// While the selection's ghost moves, the snaps find the nodes and vectors where the view shows them, not where the
// ghost drew the selected ones: a click on the node beside the moved one snaps onto it.
TEST_F(ConsToolTest, SnapsWhileTheGhostMovesTakeTheNodeBesideNotTheMovingOne)
{
    Square();
    Node_AddLone(layer, 3, 0, 0, 0);  // 4: where the ghost draws node 1
    Node_AddLone(layer, 3, 1, 0, 0);  // 5: where it draws node 2
    Vector_Add(layer, 4, 5, 0, nullptr, 0, 0);
    Project();
    const NODE beside = layer->pNode[4], above = layer->pNode[5];
    ASSERT_NE(DrawTranslateGhost(2), nullptr);
    ASSERT_NEAR(layer->pNode[1].xs, beside.xs, 0.01) << "the ghost draws node 1 on node 4";
    bGhost = 1;
    const MATCHINFO savedMatch = match;
    const int savedMode = iMatchMode;
    const uint8_t savedClosest = bClosestNode;
    struct Case {
        const char* name;
        int matchMode;
        uint8_t closest;
    } cases[] = {{"the snap to nodes", 1, 0}, {"the closest node", 0, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        iMatchMode = k.matchMode;
        match.bMatchNodes = 1;
        bClosestNode = k.closest;
        const float anchor[3] = {0, 0, 0};
        CLICKNODE out;
        DRAW_GetMouseWorldCoord2(int(beside.xs), int(beside.ys), anchor, &out, 0);
        EXPECT_EQ(out.iNode, 4);
        EXPECT_EQ(out.layer, layer);
    }
    LAYER* found = nullptr;
    int nearNode = -1, farNode = -1;
    ASSERT_EQ(Vector_Find(int(beside.xs), int((beside.ys + above.ys) / 2), &found, &nearNode, &farNode, 0, 1), 1);
    EXPECT_EQ(std::min(nearNode, farNode), 4) << "the vector beside, not the moving one";
    EXPECT_EQ(std::max(nearNode, farNode), 5);
    match = savedMatch;
    iMatchMode = savedMode;
    bClosestNode = savedClosest;
}

}  // namespace

namespace {

XYZ Up(XYZ p, float dy) { return XYZ{p.x, p.y + dy, p.z}; }

// The moves the drawing window starts and the two-stage moves, whose ghost moves the nodes live.
TEST_F(ConsToolTest, DirectAndTwoStageMovesAndTheirCancel)
{
    // A click on a selected node: the move runs once from the mouse point.
    Square();
    mouse = record({0, 0, 0}, 0);
    Command_OnCommand(nullptr, 454, kDirectMoveParam, 0);
    Play({pt(2, 0)});
    EXPECT_EQ(bInteractive, 0);
    ExpectNodes(Nodes(), Mapped([](XYZ p) { return XYZ{p.x + 2, p.y, 0}; }));
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);

    // Two-stage move, translation only: base, direction, then the ghost follows the mouse to the third click.
    Fresh();
    Square();
    Command_OnCommand(nullptr, 807, 0, 0);
    Play({pt(0, 0), pt(1, 0)});
    ASSERT_EQ(inNbNode, 3);
    iHorseScannerState = 1;
    mouse = record({1, 3, 0}, -1);
    plat::PixelMap* map = plat::NewPixelMap(800, 600, true);
    plat::Context* c = plat::BeginContext(map);
    GhostSel_Draw(c, &mouse);
    Play({pt(1, 3), kValidate});
    EXPECT_EQ(bInteractive, 0);
    ExpectNodes(Nodes(), Mapped([](XYZ p) { return Up(p, 3); }));
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
    UNDO_Undo(pUndoSystem, 0);
    ExpectNodes(Nodes(), kSquare);

    // The duplicating form: each pass copies the selection and places the copy; a long click ends the passes, and
    // a cancel takes back only what this command did (an earlier step stays).
    for (bool cancelIt : {false, true}) {
        SCOPED_TRACE(cancelIt ? "cancelled" : "ended by a long click");
        Fresh();
        Square();
        Undo_AddToUndo(1, 1, 394, 1, UNDO_ALL);  // an earlier command's step
        Node_AddLone(LAY_GetPtr(1), 9, 9, 0, 0);
        pdwHorseDuplicateMode = nullptr;
        Interactive_PlayScript(scriptHorseDuplicAndTranslate, 0, 808, 0);
        Play({pt(0, 0), pt(1, 0)});
        ASSERT_EQ(LAY_GetPtr(1)->iNbNode, 9);  // the first copy is made as the pass starts
        iHorseScannerState = 1;
        mouse = record({1, 2, 0}, -1);
        GhostSel_Draw(c, &mouse);
        if (cancelIt) {
            bUserAbort = 1;
            Interactive_ScriptAction(SCRIPT_ABORT);
            Interactive_ScriptAction(SCRIPT_RESUME);
            EXPECT_EQ(bInteractive, 0);
            std::vector<XYZ> before = kSquare;
            before.push_back({9, 9, 0});
            ExpectNodes(Nodes(), before);
            EXPECT_EQ(pUndoSystem->nbSteps, 1u);
            continue;
        }
        Play({pt(1, 2)});
        ASSERT_EQ(LAY_GetPtr(1)->iNbNode, 13);  // the second pass has copied the placed copy
        Play({longPt(5, 5)});
        EXPECT_EQ(bInteractive, 0);
        std::vector<XYZ> after = Plus(kSquare, {{9, 9, 0}});
        after = Plus(after, Mapped([](XYZ p) { return Up(p, 2); }));
        after = Plus(after, Mapped([](XYZ p) { return Up(p, 2); }));
        ExpectNodes(Nodes(), after);
        EXPECT_EQ(pUndoSystem->nbSteps, 2u);
    }
    plat::EndContext(c);
    plat::DisposePixelMap(map);

    // Placing an object just inserted: a cancel takes the insertion back.
    Fresh();
    Undo_AddToUndo(1, 1, 385, 1, UNDO_ALL);
    Square();
    Interactive_PlayScript(scriptTranslateBibObject, 1, 385, 0);
    ASSERT_EQ(bFlag[7], 1);
    bUserAbort = 1;
    Interactive_ScriptAction(SCRIPT_ABORT);
    Interactive_ScriptAction(SCRIPT_RESUME);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 0);

    // A move cancelled after its base point changes nothing and records nothing.
    Fresh();
    Square();
    Command_OnCommand(nullptr, 454, 0, 0);
    Play({pt(0, 0)});
    bUserAbort = 1;
    Interactive_ScriptAction(SCRIPT_ABORT);
    Interactive_ScriptAction(SCRIPT_RESUME);
    ExpectNodes(Nodes(), kSquare);
    EXPECT_EQ(pUndoSystem->nbSteps, 0u);
}

// In polish mode a mirror takes its centre from the last click and ends at once; a copy mirror leaves the copy
// selected, so a second mirror works on it.
TEST_F(ConsToolTest, PolishMirrorsAndMirrorsOfTheCopy)
{
    Square();
    DRAW_PushClic(record({2, 0, 0}, -1));
    bPolish = 1;
    Command_OnCommand(nullptr, 547, 0, 0);
    bPolish = 0;
    EXPECT_EQ(bInteractive, 0);
    ExpectNodes(Nodes(), Mapped([](XYZ p) { return XYZ{4 - p.x, -p.y, 0}; }));

    Fresh();
    Square();
    Command_OnCommand(nullptr, 457, 0, 0);
    Play({pt(2, 0)});
    Command_OnCommand(nullptr, 457, 0, 0);
    Play({pt(10, 0)});
    ExpectNodes(Nodes(), Plus(Plus(kSquare, Mapped([](XYZ p) { return XYZ{4 - p.x, -p.y, 0}; })),
                              Mapped([](XYZ p) { return XYZ{16 + p.x, p.y, 0}; })));
    EXPECT_EQ(LAY_GetPtr(1)->selNode.iNb, 4);
    EXPECT_EQ(LAY_GetPtr(1)->selNode.pList[0], 8);
}

// The volume and centre of a picked object, with the marker cube of command 639.
TEST_F(ConsToolTest, VolumeAndCentreOfAnObject)
{
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                Node_AddLone(layer, 2.0f * x, 2.0f * y, 2.0f * z, 0);
    const int q[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : q)
        Facet_Add(layer, 1, 1, 4, uint32_t(f[0]), uint32_t(f[1]), uint32_t(f[2]), uint32_t(f[3]), nullptr, 0, 0);
    for (int i = 0; i < 8; ++i)
        Selection_AddNode(layer, i, 0, 0, 1);
    Object_CreateFromSelection(layer, "Box", 1, 0);
    bObjectChoise = 0;
    iNbDecimales = 2;
    // The bundle's command table has no record for 639 (so no menu item starts it): the tool is played directly.
    Interactive_PlayScript(scriptVolumeGravite, 0, 639, 0);
    ASSERT_EQ(bFlag[7], 1);
    Object_AddToSelection(LAY_GetPtr(1), 0, 0);  // what the click on the object does
    Play({at(0)});
    EXPECT_EQ(bInteractive, 0);
    const std::string text = ConsTools_LastMeasureText();
    EXPECT_NE(text.find("=8.00"), std::string::npos) << text;   // the volume
    EXPECT_NE(text.find("=2.00"), std::string::npos) << text;   // the edge of the cube of that volume
    EXPECT_NE(text.find("X=1.00, Y=1.00, Z=1.00"), std::string::npos) << text;
    LAYER* l = LAY_GetPtr(1);
    ASSERT_EQ(l->iNbNode, 17);
    EXPECT_EQ(l->iNbVector, 12);
    ExpectNodes({{l->pNode[8].x, l->pNode[8].y, l->pNode[8].z}, {l->pNode[9].x, l->pNode[9].y, l->pNode[9].z},
                 {l->pNode[15].x, l->pNode[15].y, l->pNode[15].z}},
                {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}});
    EXPECT_EQ(l->iNbObject, 2);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
}

// Working planes and projections from picks: the current entry overwritten, degenerate picks refused.
TEST_F(ConsToolTest, CurrentPlaneAndProjectionFromPicks)
{
    Plan_Dispose();
    Proj_Dispose();
    Command_OnCommand(nullptr, 768, 0, 0);
    Play({pt(1, 2, 3), pt(4, 2, 3), pt(1, 5, 3), pt(0, 0), pt(1, 1), pt(2, 2), kValidate});  // the second colinear
    ASSERT_GE(iNbPlan, 1);
    EXPECT_EQ(iNumCurPlan, 0);
    EXPECT_EQ(pPlan[0].origin.x, 1);
    EXPECT_EQ(pPlan[0].axis1.x, 4);
    EXPECT_EQ(pPlan[0].axis2.y, 5);
    g_alerts.clear();
    Command_OnCommand(nullptr, 812, 0, 0);
    Play({pt(0, 0, 0), pt(1, 0, 0), pt(0, 1, 0), vec({0, 0, 5}, {0, 0, 4})});
    Play({pt(0, 0, 0), pt(1, 0, 0), pt(0, 1, 0), vec({0, 0, 5}, {1, 0, 5}), kValidate});  // parallel: refused
    ASSERT_GE(iNbProj, 1);
    EXPECT_EQ(pProj[0].pts[3].z, 5);
    EXPECT_EQ(pProj[0].pts[4].z, 4);
    int refused = 0;
    for (const std::string& a : g_alerts)
        refused += a.find(LS(510)) != std::string::npos;
    EXPECT_EQ(refused, 1);
}

}  // namespace

namespace {

// The arc by centre, the perpendicular and the three-corner figure, each after its picks in a table of its own
// (their tools belong to the drawing tools).
TEST_F(ConsToolTest, ArcPerpendicularAndThreeCornerFigures)
{
    struct Run {
        const char* name;
        INTERACTIVEACTION action;
        int picks, arcNodes;
        std::vector<Act> acts;
        std::vector<XYZ> nodes;
        int vectors;
    };
    const float h = float(std::sqrt(0.5));
    const Run runs[] = {
        {"quarter arc in 3 nodes", Interactive_AddArcByCenter, 3, 3, {pt(0, 0), pt(2, 0), pt(0, 5)},
         {{0, 0, 0}, {2, 0, 0}, {2 * h, 2 * h, 0}, {0, 2, 0}}, 2},
        {"one arc node", Interactive_AddArcByCenter, 3, 1, {pt(0, 0), pt(2, 0), pt(0, 5)}, {{0, 0, 0}, {2, 0, 0}}, 0},
        {"arc with no sweep is refused", Interactive_AddArcByCenter, 3, 5, {pt(0, 0), pt(2, 0), pt(4, 0)}, {}, 0},
        {"perpendicular foot", Interactive_AddPerpendiculaireVector, 3, 0, {pt(0, 0), pt(4, 0), pt(1, 3)},
         {{1, 3, 0}, {1, 0, 0}}, 1},
        {"parallelogram", Interactive_AddRectangleBy3Pts, 4, 0, {pt(0, 0), pt(2, 0), pt(2, 0), pt(3, 1)},
         {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 1, 0}}, 4},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        Fresh();
        iArcPolyStep = r.arcNodes;
        std::vector<SCRIPT> table{{LC_PLAIN, DO_SET_GLOBAL, ScriptAddr(&iInteractiveUndoLevel), 33, 4}};
        for (int i = 0; i < r.picks; ++i)
            table.push_back({LC_PLAIN, DO_GET_NODE, 0, 0x7fffffff, 0});
        table.push_back({LC_PLAIN, DO_CALL, ScriptAddr(r.action), 0, 0});
        table.push_back({0, DO_END, 0, 0, 0});
        Interactive_PlayScript(table.data(), 0, 422, 0);
        Play(r.acts);
        EXPECT_EQ(bInteractive, 0);
        ExpectNodes(Nodes(), r.nodes);
        EXPECT_EQ(LAY_GetPtr(1)->iNbVector, r.vectors);
    }
    iArcPolyStep = 36;
}

}  // namespace

namespace {

// The patch tool: four short-clicked corners a quadrangular patch, a long third click or a validate after three
// corners the triangular one; each patch grouped as the object "DEC".
TEST_F(ConsToolTest, PatchesOfThreeAndFourCorners)
{
    struct Run {
        const char* name;
        int kind;
        std::vector<Act> acts;
        int nodes, vectors, facets, triangles;
    };
    const Run runs[] = {
        {"four corners, two triangles a cell", 3, {pt(0, 0), pt(2, 0), pt(2, 2), pt(0, 2), kValidate}, 9, 12, 8, 8},
        {"four corners, quadrangles", 0, {pt(0, 0), pt(2, 0), pt(2, 2), pt(0, 2), kValidate}, 9, 12, 4, 0},
        {"long third click", 0, {pt(0, 2), pt(2, 0), longPt(0, 0), kValidate}, 6, 0, 3, 2},
        {"validate after three corners", 0, {pt(0, 2), pt(2, 0), pt(0, 0), kValidate}, 6, 0, 3, 2},
        {"long third click, triangles", 3, {pt(0, 2), pt(2, 0), longPt(0, 0), kValidate}, 6, 0, 4, 4},
    };
    iDecoupeAuto_PasX = iDecoupeAuto_PasY = 2;
    bDecoupeAuto_Liaison = 1;
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        Fresh();
        iDecoupeAuto_Facette = r.kind;
        Command_OnCommand(nullptr, 448, 0, 0);
        Play(r.acts);
        EXPECT_EQ(bInteractive, 0);
        LAYER* l = LAY_GetPtr(1);
        EXPECT_EQ(l->iNbNode, r.nodes);
        if (r.vectors) {
            EXPECT_EQ(l->iNbVector, r.vectors);
        }
        EXPECT_EQ(l->iNbFacet, r.facets);
        int triangles = 0;
        for (int f = 0; f < l->iNbFacet; ++f)
            triangles += FACET_NodeCount(&l->pFacet[f]) == 3;
        EXPECT_EQ(triangles, r.triangles);
        ASSERT_EQ(l->iNbObject, 1);
        EXPECT_STREQ(l->pObject[0].szName, "DEC");
        EXPECT_EQ(pUndoSystem->nbSteps, 1u);
    }
    // The square's centre and midpoints, by bilinear interpolation of the corners.
    Fresh();
    iDecoupeAuto_Facette = -1;
    Command_OnCommand(nullptr, 448, 0, 0);
    Play({pt(0, 0), pt(4, 0), pt(4, 2), pt(0, 2), kValidate});
    ExpectNodes(Nodes(), {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 1, 0}, {4, 1, 0}, {2, 0, 0}, {2, 1, 0},
                          {2, 2, 0}});
    iDecoupeAuto_PasX = iDecoupeAuto_PasY = 10;
    iDecoupeAuto_Facette = 3;
}

}  // namespace

namespace {

// Copies along a path picked by its start node: shifted along each segment and turned in plan, half of a corner's
// turn before it and half after; a closed path is refused.
TEST_F(ConsToolTest, CopiesAlongAPath)
{
    struct Run {
        const char* name;
        std::vector<XYZ> path;
        bool closed;
        std::vector<XYZ> copies;
    };
    const float q = float(std::sqrt(0.125));
    const Run runs[] = {
        {"straight path", {{0, 0, 0}, {2, 0, 0}, {4, 0, 1}}, false,
         {{1.5f, 0, 0}, {2.5f, 0, 0}, {3.5f, 0, 1}, {4.5f, 0, 1}}},
        {"corner", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false, {{2 - q, -q, 0}, {2 + q, q, 0}, {2, 1.5f, 0}, {2, 2.5f, 0}}},
        {"closed path", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, true, {}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        Fresh();
        Node_AddLone(layer, -0.5f, 0, 0, 0);
        Node_AddLone(layer, 0.5f, 0, 0, 0);
        Vector_Add(layer, 0, 1, 0, nullptr, 0, 0);
        for (const XYZ& p : r.path)
            Node_AddLone(layer, p.x, p.y, p.z, 0);
        for (int i = 0; i + 1 < int(r.path.size()); ++i)
            Vector_Add(layer, 2 + i, 3 + i, 0, nullptr, 0, 0);
        if (r.closed)
            Vector_Add(layer, 2 + int(r.path.size()) - 1, 2, 0, nullptr, 0, 0);
        Selection_AddNode(layer, 0, 0, 0, 1);
        Selection_AddNode(layer, 1, 0, 0, 1);
        Project();
        Command_OnCommand(nullptr, 691, 0, 0);
        Play({at(2)});
        EXPECT_EQ(bInteractive, 0);
        std::vector<XYZ> got = Nodes();
        ASSERT_EQ(got.size(), 2 + r.path.size() + r.copies.size());
        ExpectNodes(std::vector<XYZ>(got.begin() + 2 + long(r.path.size()), got.end()), r.copies);
        if (!r.copies.empty()) {
            EXPECT_EQ(LAY_GetPtr(1)->selNode.iNb, int(r.copies.size()));
            EXPECT_EQ(LAY_GetPtr(1)->iNbVector, int(r.path.size()) - 1 + 1 + int(r.copies.size()) / 2);
            EXPECT_EQ(pUndoSystem->nbSteps, 1u);
        }
    }
}

}  // namespace

namespace {

// The tube: a circle of 12 nodes swept along a path of 4 edges gives 4 rings, their links and two triangles a cell;
// scaled and twisted sweeps end on the scaled and turned profile; a one-edge path is refused.
TEST_F(ConsToolTest, TubesAlongAPath)
{
    struct Run {
        const char* name;
        bool closed, scale, twist;
        int pathNodes;
        int rings;
        float angle = 90;
        bool progressive = false;
        float factor = 2;  // the final scale factor on the three axes
    };
    const Run runs[] = {
        {"open path", false, false, false, 5, 4}, {"closed square", true, false, false, 4, 4},
        {"scaled", false, true, false, 5, 4},     {"twisted", false, false, true, 5, 4},
        {"one edge", false, false, false, 2, 0},
        // A negative progressive twist turns back as far: it writes no undefined coordinates.
        {"twisted back progressively", false, false, true, 5, 4, -90, true},
        // Scaled through 0 on the way (the ring size would pass through nothing): refused with a message.
        {"scaled to -1 progressively", false, true, false, 5, 0, 90, true, -1},
        {"scaled to -1 linearly", false, true, false, 5, 0, 90, false, -1},
        {"scaled to 0", false, true, false, 5, 0, 90, false, 0},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        Fresh();
        bTubage_Dim = r.scale, bTubage_DimLin = r.progressive ? 0 : 1, flTubage_SX = flTubage_SY = flTubage_SZ = r.factor;
        bTubage_Rot = r.twist, bTubage_RotLin = r.progressive ? 0 : 1, flTubage_AnglePar = r.angle;
        for (int i = 0; i < 12; ++i)
            Node_AddLone(layer, 0, float(std::cos(i * M_PI / 6)), float(std::sin(i * M_PI / 6)), 0);
        for (int i = 0; i < 12; ++i)
            Vector_Add(layer, i, (i + 1) % 12, 0, nullptr, 0, 0);
        for (int k = 0; k < r.pathNodes; ++k)
            if (r.closed)
                Node_AddLone(layer, k == 1 || k == 2 ? 4.f : 0.f, 0, k >= 2 ? 4.f : 0.f, 0);
            else
                Node_AddLone(layer, float(k), 0, 0, 0);
        for (int k = 0; k + 1 < r.pathNodes; ++k)
            Vector_Add(layer, 12 + k, 13 + k, 0, nullptr, 0, 0);
        if (r.closed)
            Vector_Add(layer, 12 + r.pathNodes - 1, 12, 0, nullptr, 0, 0);
        for (int i = 0; i < 12; ++i)
            Selection_AddNode(layer, i, 0, 0, 1);
        Project();
        g_alerts.clear();
        Command_OnCommand(nullptr, 453, 0, 0);
        Play({at(12)});
        EXPECT_EQ(bInteractive, 0);
        LAYER* l = LAY_GetPtr(1);
        const int before = 12 + r.pathNodes;
        ASSERT_EQ(l->iNbNode, before + 12 * r.rings);
        for (int i = 0; i < l->iNbNode; ++i)
            EXPECT_TRUE(std::isfinite(l->pNode[i].x) && std::isfinite(l->pNode[i].y) && std::isfinite(l->pNode[i].z));
        EXPECT_EQ(g_alerts.size(), size_t(r.scale && !(r.factor > 0) ? 1 : 0))
            << (g_alerts.empty() ? std::string() : g_alerts.front());
        if (r.rings == 0)
            continue;  // refused: the model as it was
        EXPECT_EQ(l->selNode.iNb, 48);
        EXPECT_EQ(l->iNbVector, 12 + r.pathNodes - 1 + int(r.closed) + 48 + 48);
        EXPECT_EQ(l->iNbFacet, 96);
        // Every band faces one way, the closing edge's too: no side runs twice the same way.
        std::map<std::pair<uint32_t, uint32_t>, int> sides;
        int repeated = 0;
        for (int f = 0; f < l->iNbFacet; ++f) {
            const uint32_t* w = FACET_NodeWords(&l->pFacet[f]);
            const int c = FACET_NodeCount(&l->pFacet[f]);
            for (int j = 0; j < c; ++j)
                repeated += ++sides[{w[j] & NODEWORD_INDEX, w[(j + 1) % c] & NODEWORD_INDEX}] == 2;
        }
        EXPECT_EQ(repeated, 0);
        const NODE* last = l->pNode + before + 36;  // the last ring
        double cx = 0, cy = 0, cz = 0;
        for (int i = 0; i < 12; ++i)
            cx += last[i].x / 12, cy += last[i].y / 12, cz += last[i].z / 12;
        EXPECT_NEAR(cx, r.closed ? 0 : 4, 1e-4);
        EXPECT_NEAR(cy, 0, 1e-4);
        EXPECT_NEAR(cz, 0, 1e-4);
        for (int i = 0; i < 12; ++i) {
            const double y = std::cos(i * M_PI / 6), z = std::sin(i * M_PI / 6);
            if (r.closed) {  // back around the start node, on its mitre plane x = z (from -z to +x)
                EXPECT_NEAR(last[i].x, last[i].z, 1e-4);
            } else if (r.scale) {
                EXPECT_NEAR(last[i].x, 4, 1e-4);
                EXPECT_NEAR(last[i].y, 2 * y, 1e-4);
                EXPECT_NEAR(last[i].z, 2 * z, 1e-4);
            } else if (r.twist) {  // a quarter turn about the path direction
                EXPECT_NEAR(last[i].x, 4, 1e-4);
                EXPECT_NEAR(std::fabs(last[i].y), std::fabs(z), 1e-4);
                EXPECT_NEAR(std::fabs(last[i].z), std::fabs(y), 1e-4);
            } else {
                EXPECT_NEAR(last[i].x, 4, 1e-4);
                EXPECT_NEAR(last[i].y, y, 1e-4);
                EXPECT_NEAR(last[i].z, z, 1e-4);
            }
        }
    }
    bTubage_Dim = bTubage_Rot = 0;
    bTubage_RotLin = 1;
    flTubage_SX = flTubage_SY = flTubage_SZ = 1;
    flTubage_AnglePar = 0;
}

}  // namespace

namespace {

// A copy mirror of selections in three layers puts the three mirrored copies into the current layer, selected
// alone; a cancelled direct move gives back the working depth it set.
TEST_F(ConsToolTest, CopyMirrorOfThreeLayersAndACancelledDirectMove)
{
    for (int num = 1; num <= 3; ++num) {
        LAYER* l = num == 1 ? layer : LAY_Create(num, 0, 0);
        Node_AddLone(l, float(num), 1, 0, 0);
        Selection_AddNode(l, 0, 0, 0, 1);
    }
    pLayerCur = LAY_GetPtr(1);
    Command_OnCommand(nullptr, 458, 0, 0);
    Play({pt(0, 0)});
    ExpectNodes(Nodes(1), {{1, 1, 0}, {-1, -1, 0}, {-2, -1, 0}, {-3, -1, 0}});
    ExpectNodes(Nodes(2), {{2, 1, 0}});
    ExpectNodes(Nodes(3), {{3, 1, 0}});
    EXPECT_EQ(LAY_GetPtr(1)->selNode.iNb, 3);
    EXPECT_EQ(LAY_GetPtr(2)->selNode.iNb, 0);
    EXPECT_EQ(LAY_GetPtr(3)->selNode.iNb, 0);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);

    flThirdCote[0] = 0;
    bBlockZinOrthoView = 1;
    mouse = record({1, 1, 6}, -1);
    Command_OnCommand(nullptr, 454, kDirectMoveParam, 0);
    EXPECT_EQ(flThirdCote[0], 6);  // the move stays in the view plane through its start
    bUserAbort = 1;
    Interactive_ScriptAction(SCRIPT_ABORT);
    Interactive_ScriptAction(SCRIPT_RESUME);
    EXPECT_EQ(bInteractive, 0);
    EXPECT_EQ(flThirdCote[0], 0);
}

}  // namespace

namespace {

// A named working plane: the name asked is stored without the blanks around it; a name of blanks adds nothing; a
// name that differs from an existing one only by case is refused and asked again. A name in other letters is kept as
// written, cut to the entry's field between two letters.
TEST_F(ConsToolTest, NamedWorkingPlanes)
{
    static std::vector<std::string> typed;
    static size_t answer = 0;
    SetModalDialogResponder([](HWND w) {
        plat::SetControlText(GrabCRef(w, kSigMessage, 0), typed[answer++ % typed.size()]);
        plat::PressControl(GrabCRef(w, kSigOK, 0));
    });
    Plan_Dispose();
    Plan_Init();
    const int first = iNbPlan;
    std::string l20;
    for (int i = 0; i < 20; ++i)
        l20 += "\u0142";
    typed = {"  South wall ", "   ", "SOUTH WALL", "Roof", " \u0424\u0430\u0441\u0430\u0434 \u7acb\u9762 \u0142 ", "xx" + l20};
    answer = 0;
    g_alerts.clear();
    Command_OnCommand(nullptr, 608, 0, 0);
    Play({pt(0, 0), pt(1, 0), pt(0, 1)});   // "  South wall "
    Play({pt(0, 0), pt(2, 0), pt(0, 2)});   // blanks: nothing
    Play({pt(0, 0), pt(3, 0), pt(0, 3)});   // the same name in capitals, refused, then "Roof"
    Play({pt(0, 0), pt(4, 0), pt(0, 4)});
    Play({pt(0, 0), pt(5, 0), pt(0, 5)});
    Play({kValidate});
    SetModalDialogResponder({});
    ASSERT_EQ(iNbPlan, first + 4);
    EXPECT_STREQ(pPlan[first].szName, "South wall");
    EXPECT_EQ(pPlan[first].axis1.x, 1);
    EXPECT_STREQ(pPlan[first + 1].szName, "Roof");
    EXPECT_EQ(pPlan[first + 1].axis1.x, 3);
    EXPECT_STREQ(pPlan[first + 2].szName, "\u0424\u0430\u0441\u0430\u0434 \u7acb\u9762 \u0142");
    EXPECT_EQ(std::string(pPlan[first + 3].szName), "xx" + l20.substr(0, 36));
    EXPECT_EQ(PlaneMenu_EntryText(pPlan[first + 2].szName, 0), "\u0424\u0430\u0441\u0430\u0434 \u7acb\u9762 \u0142");
    EXPECT_EQ(PlaneMenu_EntryText("Caf\x8E", 0), "Caf\u00e9");
    EXPECT_EQ(iNumCurPlan, first + 3);
    int refused = 0;
    for (const std::string& a : g_alerts)
        refused += a.find(LS(505)) != std::string::npos;
    EXPECT_EQ(refused, 1);
}

}  // namespace
