// The boolean tool run as a user runs it: the command from its menu identifier, a click on the first object, a
// click on the second, the options dialog confirmed. The result is checked against volumes and counts worked out
// here from the result layer's own facets; a cancel leaves the model as it was and undo gives it back.
#include "../view/fixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "../booleans/kernel_meshes.h"
#include "booleans/kernel/driver.h"
#include "booleans/kernel/options.h"
#include "booleans/kernel/orient.h"
#include "drawing/dispatch.h"
#include "model/objsearch.h"
#include "drawing/cursor.h"
#include "drawing/match.h"
#include "drawing/mouse.h"
#include "interactive/booltools.h"
#include "interactive/script.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/stock.h"
#include "view/undo.h"
#include "windowing/dialog.h"

using namespace kernel_test;

namespace {

std::vector<std::string> g_alerts;

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_booltools";
        static char* argv[] = {name, nullptr};
        plat::InitApplication(argc, argv);
        plat::SetAlertResponder([](const plat::AlertSpec& s) {
            g_alerts.push_back(s.message + "|" + s.explanation);
            return s.defaultButton;
        });
        ASSERT_TRUE(Init_LoadStock());
        Interactive_InstallHandlers();
        BoolTools_Install();
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// What the result layer holds, worked out from its facets: the enclosed volume (divergence theorem over a fan of
// each facet), the corners (node places where three facet planes or more meet: seam nodes left on an edge or
// inside a face are not counted), the distinct facet planes, and whether every edge is met exactly
// once in each direction (closed and consistently wound).
struct Solid {
    double volume = 0;
    size_t corners = 0, planes = 0;
    bool closed = false;
};

Solid Measure(LAYER* l)
{
    Solid s;
    using Plane = std::tuple<long, long, long, long>;
    std::map<std::tuple<long, long, long>, std::set<Plane>> places;
    std::set<Plane> planes;
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    auto key = [&](int n) {
        const NODE& p = l->pNode[n];
        return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    };
    for (int f = 0; f < l->iNbFacet; ++f) {
        const FACET* facet = &l->pFacet[f];
        const int count = FACET_NodeCount(facet);
        const uint32_t* words = FACET_NodeWords(facet);
        std::vector<int> nodes;
        for (int i = 0; i < count; ++i)
            nodes.push_back(int(words[i] & 0x3FFFFFFF));
        const NODE& o = l->pNode[nodes[0]];
        double nx = 0, ny = 0, nz = 0;
        for (int i = 1; i + 1 < count; ++i) {
            const NODE &a = l->pNode[nodes[size_t(i)]], &b = l->pNode[nodes[size_t(i + 1)]];
            s.volume += (o.x * (a.y * b.z - a.z * b.y) - o.y * (a.x * b.z - a.z * b.x) + o.z * (a.x * b.y - a.y * b.x)) / 6;
            const double ux = a.x - o.x, uy = a.y - o.y, uz = a.z - o.z, vx = b.x - o.x, vy = b.y - o.y,
                         vz = b.z - o.z;
            nx += uy * vz - uz * vy, ny += uz * vx - ux * vz, nz += ux * vy - uy * vx;
        }
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        Plane plane{0, 0, 0, 0};
        if (len > 0) {
            nx /= len, ny /= len, nz /= len;
            const double d = nx * o.x + ny * o.y + nz * o.z;
            plane = {std::lround(nx * 1e3), std::lround(ny * 1e3), std::lround(nz * 1e3), std::lround(d * 1e3)};
            planes.insert(plane);
        }
        for (int i = 0; i < count; ++i) {
            places[key(nodes[size_t(i)])].insert(plane);
            const auto a = key(nodes[size_t(i)]), b = key(nodes[size_t((i + 1) % count)]);
            if (a != b)
                ++edges[{a, b}];
        }
    }
    s.closed = !edges.empty();
    for (const auto& [e, n] : edges) {
        const auto back = edges.find({e.second, e.first});
        if (n != 1 || back == edges.end() || back->second != 1)
            s.closed = false;
    }
    // The model winds its facets clockwise seen from outside: the sum comes out negative for a solid.
    s.volume = -s.volume;
    for (const auto& entry : places)
        s.corners += entry.second.size() >= 3;
    s.planes = planes.size();
    return s;
}

class BoolToolTest : public ViewTest {
protected:
    LAYER* layer = nullptr;
    void SetUp() override
    {
        ViewTest::SetUp();
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.booltools", "REDO.booltools");
        ASSERT_NE(pUndoSystem, nullptr);
        layer = LAY_Create(1, 0, 0);
        ASSERT_NE(layer, nullptr);
        pLayerCur = layer;
        bInteractiveShot = 1;
        bPolish = 0;
        bObjectChoise = 0;
        COptimized = 0;
        g_alerts.clear();
        SetModalDialogResponder([](HWND w) {
            Edit_SetTextCtl(GrabCRef(w, plat::FourCC("LyTo"), 0), "7");
            plat::PressControl(GrabCRef(w, kSigOK, 0));
        });
    }
    void TearDown() override
    {
        SetModalDialogResponder({});
        if (bInteractive)
            Cancel();
        plat::DispatchPostedEvents();
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        ViewTest::TearDown();
    }
    // The mesh as nodes, facets and an object of layer 1; the object's index.
    int AddSolid(const KMESH& m, const char* name)
    {
        const int base = layer->iNbNode;
        for (const XYZ& p : m.nodes)
            Node_AddLone(layer, p.x, p.y, p.z, 0);
        for (const KFACE& f : m.faces) {
            const auto w = [&](size_t i) { return uint32_t(base + f.nodes[i]); };
            Facet_Add(layer, 1, 3, int(f.nodes.size()), w(0), w(1), w(2), w(3), nullptr, 0, 0);
        }
        int32_t* list = nullptr;
        AllocPtr2_(&list, 0, int(m.nodes.size() * 4));
        for (size_t i = 0; i < m.nodes.size(); i++)
            list[i] = int32_t(base + int(i));
        Object_Add(layer, name, list, int(m.nodes.size()), 0, 1, 0, 1);
        Model_CalculLayerExtrema(layer);
        Project();
        return layer->iNbObject - 1;
    }
    // A click on a node of the object, as the drawing window hands it to a step that picks objects.
    static void ClickObject(LAYER* l, int object)
    {
        ASSERT_EQ(bInteractive, 1);
        ASSERT_EQ(bFlag[7], 1) << "no object pick awaited";
        ASSERT_TRUE(i64nParam & SP_OBJECTNODE);
        Selection_Free(nullptr);
        Object_AddToSelection(l, object, 0);
        CLICKNODE c = DRAW_ClicFromNode(l, l->pObject[object].pNodeList[0]);
        Interactive_AddInNode(&c);
        DRAW_PushClic(c);
        bFlag[7] = 0;
        mouse = pinNode[inNbNode - 1];
        Interactive_ScriptAction(SCRIPT_RESUME);
    }
    // What the cancel command does to the running tool, and the resume it posts.
    static void Cancel()
    {
        bUserAbort = 1;
        Interactive_ScriptAction(SCRIPT_ABORT);
        Interactive_ScriptAction(SCRIPT_RESUME);
    }
    static int Run(int command) { return Command_OnCommand(nullptr, command, 0, 0); }
};

}  // namespace

TEST_F(BoolToolTest, OperationsOfTwoBoxesByClicks)
{
    struct Case {
        int command;
        KMESH a, b;
        double volume;
        size_t corners, planes;
    } cases[] = {
        // Two cubes overlapping at a corner.
        {492, Box(0, 0, 0, 2, 2, 2), Box(1, 1, 1, 3, 3, 3), 15, 20, 12},
        {493, Box(0, 0, 0, 2, 2, 2), Box(1, 1, 1, 3, 3, 3), 1, 8, 6},
        {494, Box(0, 0, 0, 2, 2, 2), Box(1, 1, 1, 3, 3, 3), 7, 14, 9},
        // The first with fewer facets than the second: still the first minus the second.
        {494, Box(1, 1, 1, 3, 3, 3), Box(0, 0, 0, 2, 2, 2, 0, 0, 0), 7, 14, 9},
        // A cube inside another.
        {494, Box(0, 0, 0, 4, 4, 4), Box(1, 1, 1, 2, 2, 2), 63, 16, 12},
        {492, Box(0, 0, 0, 4, 4, 4), Box(1, 1, 1, 2, 2, 2), 64, 8, 6},
        // Touching faces: one block.
        {492, Box(0, 0, 0, 1, 1, 1), Box(1, 0, 0, 2, 1, 1), 2, 8, 6},
        // A box turned about z through the other.
        {493, Box(0, 0, 0, 2, 2, 2), Box(0, 0, 0, 2, 2, 2, 0, 0, M_PI / 4), 8 * (std::sqrt(2.0) - 1) * 2, 16, 10},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.command);
        SCOPED_TRACE(c.volume);
        LAY_FreeTable();
        ASSERT_EQ(LAY_InitTable(), 1);
        layer = pLayerCur = LAY_Create(1, 0, 0);
        UNDO_Reset(pUndoSystem);
        const int a = AddSolid(c.a, "A");
        const int b = AddSolid(c.b, "B");
        ASSERT_EQ(Command_CommandAndState(nullptr, c.command, 0, 0, 0, 0) & kCmdDisabled, 0);
        Run(c.command);
        ClickObject(layer, a);
        ClickObject(layer, b);
        EXPECT_EQ(bInteractive, 0);
        LAYER* out = LAY_GetPtr(7);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->iNbObject, 1);
        EXPECT_STREQ(out->pObject[0].szName, "BOOL");
        const Solid s = Measure(out);
        EXPECT_TRUE(s.closed);
        EXPECT_NEAR(s.volume, c.volume, 1e-3);
        EXPECT_EQ(s.corners, c.corners);
        EXPECT_EQ(s.planes, c.planes);
        // The operands are left as they were; the result is one undo step, and undo takes it away.
        EXPECT_EQ(layer->iNbObject, 2);
        EXPECT_EQ(pUndoSystem->nbSteps, 1u);
        UNDO_Undo(pUndoSystem, 0);
        out = LAY_GetPtr(7);
        EXPECT_TRUE(!out || (out->iNbFacet == 0 && out->iNbObject == 0));
        EXPECT_EQ(layer->iNbObject, 2);
    }
}

TEST_F(BoolToolTest, CancelsAndRefusalsLeaveTheModel)
{
    const int a = AddSolid(Box(0, 0, 0, 1, 1, 1), "A");
    const int b = AddSolid(Box(3, 0, 0, 4, 1, 1), "B");
    const int nodes = layer->iNbNode, facets = layer->iNbFacet, layers = LAY_CountLayers();
    auto unchanged = [&] {
        EXPECT_EQ(layer->iNbNode, nodes);
        EXPECT_EQ(layer->iNbFacet, facets);
        EXPECT_EQ(LAY_CountLayers(), layers);
        EXPECT_EQ(pUndoSystem->nbSteps, 0u);
    };
    // Cancel while the second object is awaited.
    Run(492);
    ClickObject(layer, a);
    ASSERT_EQ(bInteractive, 1);
    Cancel();
    EXPECT_EQ(bInteractive, 0);
    unchanged();
    // The options dialog cancelled.
    SetModalDialogResponder([](HWND w) { plat::PressControl(GrabCRef(w, kSigCancel, 0)); });
    Run(492);
    ClickObject(layer, a);
    ClickObject(layer, b);
    unchanged();
    // Disjoint boxes intersected: an empty result is refused with a message.
    SetModalDialogResponder([](HWND w) { plat::PressControl(GrabCRef(w, kSigOK, 0)); });
    g_alerts.clear();
    Run(493);
    ClickObject(layer, a);
    ClickObject(layer, b);
    unchanged();
    EXPECT_EQ(g_alerts.size(), 1u);
    // The same object twice.
    g_alerts.clear();
    Run(492);
    ClickObject(layer, a);
    ClickObject(layer, a);
    unchanged();
    EXPECT_EQ(g_alerts.size(), 1u);
}

TEST_F(BoolToolTest, RepeatingToolCancelUndoesOnlyItsOwnBoolean)
{
    const int a = AddSolid(Box(0, 0, 0, 2, 2, 2), "A");
    const int b = AddSolid(Box(1, 1, 1, 3, 3, 3), "B");
    bInteractiveShot = 0;
    // An earlier step of the user's, which the tool must not undo.
    Undo_AddToUndo(layer->iNum, 1, 999, 1, UNDO_ALL);
    Node_AddLone(layer, 9, 9, 9, 0);
    const int nodes = layer->iNbNode;
    // A refused boolean first (dialog cancelled), then cancel: nothing of the tool's to undo.
    SetModalDialogResponder([](HWND w) { plat::PressControl(GrabCRef(w, kSigCancel, 0)); });
    Run(492);
    ClickObject(layer, a);
    ClickObject(layer, b);
    ASSERT_EQ(bInteractive, 1);   // waits for the next pair
    Cancel();
    EXPECT_EQ(layer->iNbNode, nodes);
    // A union made, then cancel: the tool's own step is undone.
    SetModalDialogResponder([](HWND w) {
        Edit_SetTextCtl(GrabCRef(w, plat::FourCC("LyTo"), 0), "7");
        plat::PressControl(GrabCRef(w, kSigOK, 0));
    });
    Run(492);
    ClickObject(layer, a);
    ClickObject(layer, b);
    ASSERT_NE(LAY_GetPtr(7), nullptr);
    EXPECT_GT(LAY_GetPtr(7)->iNbFacet, 0);
    Cancel();
    EXPECT_TRUE(!LAY_GetPtr(7) || LAY_GetPtr(7)->iNbFacet == 0);
    EXPECT_EQ(layer->iNbNode, nodes);
}

TEST_F(BoolToolTest, CommandStatesAndOrientation)
{
    // One object only: the booleans are disabled; nothing selected: the orientation too.
    KMESH flipped = Box(0, 0, 0, 1, 1, 1);
    std::reverse(flipped.faces[0].nodes.begin(), flipped.faces[0].nodes.end());
    AddSolid(flipped, "A");
    EXPECT_NE(Command_CommandAndState(nullptr, 492, 0, 0, 0, 0) & kCmdDisabled, 0);
    EXPECT_NE(Command_CommandAndState(nullptr, 489, 0, 0, 0, 0) & kCmdDisabled, 0);
    AddSolid(Box(3, 0, 0, 4, 1, 1), "B");
    bInterLayerSelect = 0;
    EXPECT_EQ(Command_CommandAndState(nullptr, 498, 0, 0, 0, 0) & kCmdDisabled, 0);
    bPaperSpaceActive = 1;
    EXPECT_NE(Command_CommandAndState(nullptr, 498, 0, 0, 0, 0) & kCmdDisabled, 0);
    bPaperSpaceActive = 0;
    bInterLayerSelect = 1;
    // The orientation of the first box's nodes turns its one reversed facet back, as one undo step.
    for (int i = 0; i < 8; ++i)
        Selection_AddNode(layer, i, 0, 0, 1);
    ASSERT_EQ(Command_CommandAndState(nullptr, 489, 0, 0, 0, 0) & kCmdDisabled, 0);
    Run(489);
    // The report's line names the layer as the user reads it: an older document's Mac Roman name (0x8E is e acute
    // there), letters of other scripts.
    const struct { const char* stored; std::string shown; } names[] = {
        {"Caf\x8E", "Caf\u00e9"},
        {"\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142", "\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142"},
    };
    for (const auto& n : names) {
        std::snprintf(layer->szName, sizeof layer->szName, "%s", n.stored);
        EXPECT_EQ(COrient_ReportLine(layer).rfind("Layer \"" + n.shown + "\": ", 0), 0u) << COrient_ReportLine(layer);
    }
    Solid s = Measure(layer);
    EXPECT_TRUE(s.closed);
    EXPECT_NEAR(s.volume, 2, 1e-4);
    EXPECT_EQ(pUndoSystem->nbSteps, 1u);
    UNDO_Undo(pUndoSystem, 0);
    EXPECT_FALSE(Measure(layer).closed);
}

// The link of two curves: two polylines of five nodes each, clicked one after the other, are joined by five vectors
// and a band of four quadrangles or eight triangles; one undo step takes the link back. The same curve twice, or
// curves of different node counts, are refused with a message and change nothing.
TEST_F(BoolToolTest, LinkTwoCurvesByClicks)
{
    auto polyline = [&](float y, int nodes, const char* name) {
        const int base = layer->iNbNode;
        int32_t* list = nullptr;
        AllocPtr2_(&list, 0, nodes * 4);
        for (int i = 0; i < nodes; ++i) {
            Node_AddLone(layer, float(i), y, 0, 0);
            list[i] = base + i;
            if (i > 0)
                Vector_Add(layer, base + i - 1, base + i, 0, nullptr, 0, 0);
        }
        Object_Add(layer, name, list, nodes, 0, 1, 0, 1);
        Model_CalculLayerExtrema(layer);
        Project();
        return layer->iNbObject - 1;
    };
    struct Case {
        const char* name;
        int secondNodes;
        bool same;
        uint8_t edges, facets, triangles;
        int newVectors, newFacets, alerts;
    } cases[] = {
        {"vectors and quadrangles", 5, false, 1, 1, 0, 5, 4, 0},
        {"vectors and triangles", 5, false, 1, 1, 1, 5, 8, 0},
        {"facets only", 5, false, 0, 1, 0, 0, 4, 0},
        {"nothing asked", 5, false, 0, 0, 0, 0, 0, 0},
        {"the same curve twice", 5, true, 1, 1, 0, 0, 0, 1},
        {"different node counts", 4, false, 1, 1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LAY_FreeTable();
        ASSERT_EQ(LAY_InitTable(), 1);
        layer = pLayerCur = LAY_Create(1, 0, 0);
        UNDO_Reset(pUndoSystem);
        g_alerts.clear();
        const int a = polyline(0, 5, "A");
        const int b = polyline(2, c.secondNodes, "B");
        const int vectors = layer->iNbVector;
        bLinkWithEdges = c.edges, bLinkWithFacets = c.facets, bLinkTriangulate = c.triangles;
        ASSERT_EQ(Command_CommandAndState(nullptr, 782, 0, 0, 0, 0) & kCmdDisabled, 0);
        Run(782);
        ClickObject(layer, a);
        ClickObject(layer, c.same ? a : b);
        if (c.alerts)
            Cancel();  // what the cancel command a refusal posts does
        EXPECT_EQ(bInteractive, 0);
        EXPECT_EQ(layer->iNbVector - vectors, c.newVectors);
        EXPECT_EQ(layer->iNbFacet, c.newFacets);
        EXPECT_EQ(int(g_alerts.size()), c.alerts);
        if (c.alerts) {
            EXPECT_EQ(pUndoSystem->nbSteps, 0u);
            continue;
        }
        EXPECT_EQ(pUndoSystem->nbSteps, 1u);
        UNDO_Undo(pUndoSystem, 0);
        EXPECT_EQ(layer->iNbVector, vectors);
        EXPECT_EQ(layer->iNbFacet, 0);
    }
    bLinkWithEdges = 1, bLinkWithFacets = 1, bLinkTriangulate = 0;
    // One curve in the layer: the command is off.
    LAY_FreeTable();
    ASSERT_EQ(LAY_InitTable(), 1);
    layer = pLayerCur = LAY_Create(1, 0, 0);
    polyline(0, 3, "A");
    EXPECT_NE(Command_CommandAndState(nullptr, 782, 0, 0, 0, 0) & kCmdDisabled, 0);
}
