// Booleans of objects of the model: the result object "BOOL" in the chosen layer as one undo step, the
// volume for dimensions, and bad operands that leave the model as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "booleans/kernel/boolobject.h"
#include "booleans/kernel/driver.h"
#include "booleans/kernel/options.h"
#include "booleans/kernel/orient.h"
#include "kernel_meshes.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "view/undo.h"
#include "platform/alerts.h"
#include "platform/interface.h"
#include "platform/events.h"
#include "windowing/dialog.h"
#include "windowing/strings.h"

using namespace kernel_test;

namespace {

class KernelModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(LAY_InitTable(), 1);
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.suite", "REDO.suite");
        ASSERT_NE(pUndoSystem, nullptr);
        layer = LAY_Create(0, 0, 0);
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override
    {
        UNDO_Free(pUndoSystem, 1);
        LAY_FreeTable();
    }
    // Adds the mesh's nodes and facets to the layer and an object over its nodes; the object's index.
    int AddSolid(const KMESH& m, const char* name)
    {
        const int base = layer->iNbNode;
        for (const XYZ& p : m.nodes)
            Node_AddLone(layer, p.x, p.y, p.z, 0);
        for (const KFACE& f : m.faces) {
            const int n = int(f.nodes.size());
            if (n > 4) {
                uint32_t* words = nullptr;
                AllocPtr2_(&words, 0, n * 4);
                for (int i = 0; i < n; i++)
                    words[i] = uint32_t(base + f.nodes[size_t(i)]);
                Facet_Add(layer, 1, 3, n, 0, 0, 0, 0, words, 0, 0);
            } else {
                const uint32_t w3 = uint32_t(base + f.nodes[n == 4 ? 3 : 2]);
                Facet_Add(layer, 1, 3, n, uint32_t(base + f.nodes[0]), uint32_t(base + f.nodes[1]),
                          uint32_t(base + f.nodes[2]), w3, nullptr, 0, 0);
            }
        }
        int32_t* list = nullptr;
        AllocPtr2_(&list, 0, int(m.nodes.size() * 4));
        for (size_t i = 0; i < m.nodes.size(); i++)
            list[i] = int32_t(base + int(i));
        Object_Add(layer, name, list, int(m.nodes.size()), 0, 1, 0, 1);
        return layer->iNbObject - 1;
    }
    static double VolumeOfLayer(LAYER* l)
    {
        std::vector<int32_t> all(size_t(l->iNbNode));
        for (int i = 0; i < l->iNbNode; i++)
            all[size_t(i)] = i;
        double v = 0;
        Booleen_ContenanceForDim(l, all.data(), int(all.size()), &v);
        return v;
    }
    LAYER* layer = nullptr;
};

}  // namespace

TEST_F(KernelModelTest, UnionIntersectionDifferenceIntoNewLayers)
{
    const int a = AddSolid(Box(0, 0, 0, 2, 2, 2), "A");
    const int b = AddSolid(Cylinder(0.5, -1, 3, 16, 1, 1), "B");
    const int slot = LAY_GetPos(layer);
    const double disc = 0.5 * 16 * 0.25 * std::sin(2 * M_PI / 16);
    struct Case {
        int operation, layer;
        double volume;
    } cases[] = {{0, 5, 8 + 2 * disc}, {1, 6, 2 * disc}, {2, 7, 8 - 2 * disc}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        ANotClosed = BNotClosed = COptimized = 0;
        iResultNumLayer = c.layer;
        ASSERT_EQ(Booleen_DoWithOptions(c.operation, slot, a, slot, b, 492 + c.operation), 1);
        LAYER* result = LAY_GetPtr(c.layer);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->iNbObject, 1);
        EXPECT_EQ(std::strncmp(result->pObject[0].szName, "BOOL", 4), 0);   // made unique by the object list
        EXPECT_EQ(result->pObject[0].iNbNode, result->iNbNode);
        EXPECT_GT(result->iNbFacet, 0);
        EXPECT_GT(result->iNbVector, 0);
        EXPECT_NEAR(VolumeOfLayer(result), c.volume, 1e-4 * c.volume);
        // The new nodes are the only selection.
        EXPECT_EQ(result->selNode.iNb, result->iNbNode);
        EXPECT_EQ(layer->selNode.iNb, 0);
    }
    // The operands are unchanged.
    EXPECT_EQ(layer->iNbObject, 2);
    EXPECT_NEAR(VolumeOfLayer(layer), 8 + 4 * disc, 1e-3);
    // Each boolean is one undo step: undoing the last removes the difference's layer content.
    UNDO_Undo(pUndoSystem, 1);
    LAYER* undone = LAY_GetPtr(7);
    EXPECT_TRUE(undone == nullptr || undone->iNbNode == 0);
    EXPECT_NE(LAY_GetPtr(6), nullptr);
}

TEST_F(KernelModelTest, BadOperandsLeaveTheModelUnchanged)
{
    KMESH open = Box(0.5, 0.5, 0.5, 3, 3, 3);
    open.faces.pop_back();
    const int a = AddSolid(Box(0, 0, 0, 2, 2, 2), "A");
    const int b = AddSolid(open, "B");
    const int slot = LAY_GetPos(layer);
    const int nodes = layer->iNbNode, facets = layer->iNbFacet, layers = LAY_CountLayers();
    iResultNumLayer = 9;
    ANotClosed = BNotClosed = 0;
    EXPECT_EQ(Booleen_DoWithOptions(0, slot, a, slot, b, 492), 0);
    EXPECT_EQ(CodeErreur, KERR_ANOTCLOSED + (SwappedObjects ? 0 : 1));
    EXPECT_EQ(LAY_GetPtr(9), nullptr);
    EXPECT_EQ(LAY_CountLayers(), layers);
    EXPECT_EQ(layer->iNbNode, nodes);
    EXPECT_EQ(layer->iNbFacet, facets);
    // The same object twice is refused before anything runs.
    EXPECT_EQ(Booleen_Do(0, slot, a, slot, a, 492), 0);
    EXPECT_EQ(LAY_CountLayers(), layers);
}

TEST_F(KernelModelTest, VolumeForDimensions)
{
    AddSolid(Box(0, 0, 0, 2, 2, 2), "cube");
    std::vector<int32_t> nodes(8);
    for (int i = 0; i < 8; i++)
        nodes[size_t(i)] = i;
    double v = 0;
    EXPECT_EQ(Booleen_ContenanceForDim(layer, nodes.data(), 8, &v), 1);
    EXPECT_NEAR(v, 8.0, 1e-9);
    // Without one of its facets the box is open.
    Facet_Del(layer, 0, 1);
    EXPECT_EQ(Booleen_ContenanceForDim(layer, nodes.data(), 8, &v), 0);
    EXPECT_EQ(v, -1.0);
}

TEST(KernelOptions, LayerNumberField)
{
    EXPECT_EQ(Dialog_LayerNumberFromText("12abc"), 12);
    EXPECT_EQ(Dialog_LayerNumberFromText("  7"), 7);
    EXPECT_EQ(Dialog_LayerNumberFromText("abc"), 0);
    EXPECT_EQ(Dialog_LayerNumberFromText(""), 0);
}

TEST(KernelBoolObject, RoundTripKeepsFacetsAndHiddenMarks)
{
    KMESH m = Cylinder(1, 0, 1, 7);
    m.faces[2].marks[0] = KMARK_HIDDEN;
    uint8_t* block = nullptr;
    int dropped = 1;
    ASSERT_EQ(BoolObject_FromMesh(m, &block, &dropped), KERR_OK);
    EXPECT_EQ(dropped, 0);
    KMESH back;
    ASSERT_EQ(BoolObject_ToMesh(block, &back), 1);
    ASSERT_EQ(back.faces.size(), m.faces.size());
    EXPECT_EQ(back.faces[0].nodes, m.faces[0].nodes);   // a polygon of seven nodes
    EXPECT_EQ(back.faces[2].marks[0], KMARK_HIDDEN);
    EXPECT_EQ(back.faces[2].nodes.size(), 4u);
    KillObj(&block);
    EXPECT_EQ(BoolObject_NodeCount(block), 0);
    BoolObject_Free(&block);
    // A result with more nodes than a bool object holds is refused with the kernel's code.
    KMESH big;
    big.nodes.resize(BOOLOBJECT_MAXRESULTNODES + 1);
    EXPECT_EQ(BoolObject_FromMesh(big, &block, &dropped), KERR_TOOCOMPLEX);
    EXPECT_EQ(block, nullptr);
}

namespace {

void SelectAll(LAYER* layer)
{
    Selection_Free(layer);
    Selection_AddNodeNb(layer, layer->iNbNode);
    for (int i = 0; i < layer->iNbNode; i++)
        Selection_AddNode(layer, i, 1, 0, 0);
}

}  // namespace

TEST_F(KernelModelTest, OrientationTurnsFacetsToAgreeWithTheirPart)
{
    bVerboseOrient = 0;
    AddSolid(Box(0, 0, 0, 1, 1, 1), "cube");
    AddSolid(Box(3, 0, 0, 4, 1, 1), "other");
    Facet_Invert(layer, &layer->pFacet[2]);
    Facet_Invert(layer, &layer->pFacet[8]);
    SelectAll(layer);
    const int objects = layer->iNbObject;
    Booleen_OrientMat(LAY_GetPos(layer), 1, 0, kCommandOrientParts);
    EXPECT_EQ(orientReport.parts, 2);
    EXPECT_EQ(orientReport.dubiousFacets, 0);
    EXPECT_EQ(orientReport.borderEdges, 0);
    // Each part follows its first facet: one facet of each cube is turned back (or the five others).
    EXPECT_TRUE(orientReport.turned == 2 || orientReport.turned == 6 || orientReport.turned == 10);
    EXPECT_NEAR(VolumeOfLayer(layer), 2.0, 1e-9);   // closed and consistent again
    EXPECT_EQ(layer->iNbObject, objects);   // the parts are the objects that exist already
    // An open box: one part, its border reported.
    Facet_Del(layer, 0, 1);
    SelectAll(layer);
    Booleen_OrientMat(LAY_GetPos(layer), 0, 0, kCommandOrientCheck);
    EXPECT_EQ(orientReport.parts, 2);
    EXPECT_EQ(orientReport.borderEdges, 4);
    bVerboseOrient = 1;
}

namespace {

void Press(HWND w, uint32_t sig) { plat::PressControl(GrabCRef(w, sig, 0)); }

}  // namespace

TEST_F(KernelModelTest, BooleanThroughTheOptionsDialog)
{
    const int a = AddSolid(Box(0, 0, 0, 2, 2, 2), "first");
    const int b = AddSolid(Box(1, 1, 1, 3, 3, 3), "second");
    const int slot = LAY_GetPos(layer);
    LAYER* locked = LAY_Create(4, 0, 0);
    LAY_Lock(locked);
    static std::string shownA, shownB, proposed;
    static bool stayedOpen = false;
    SetModalDialogResponder([](HWND w) {
        shownA = plat::GetControlText(GrabCRef(w, plat::FourCC("NamA"), 0));
        shownB = plat::GetControlText(GrabCRef(w, plat::FourCC("NamB"), 0));
        proposed = plat::GetControlText(GrabCRef(w, plat::FourCC("LyTo"), 0));
        Edit_SetTextCtl(GrabCRef(w, plat::FourCC("LyTo"), 0), "4");   // locked: refused in place
        Press(w, kSigOK);
        stayedOpen = plat::IsInModalLoop(w);
        Edit_SetTextCtl(GrabCRef(w, plat::FourCC("LyTo"), 0), "12abc");
        Press(w, kSigOK);
    });
    ASSERT_EQ(Booleen_Do(0, slot, a, slot, b, 492), 1);
    EXPECT_EQ(shownA, "first");
    EXPECT_EQ(shownB, "second");
    EXPECT_EQ(proposed, "1");   // layers 0 and 4 exist: 1 is the first free number
    EXPECT_TRUE(stayedOpen);
    ASSERT_NE(LAY_GetPtr(12), nullptr);
    EXPECT_NEAR(VolumeOfLayer(LAY_GetPtr(12)), 15, 1e-4);
    // Cancel: nothing done.
    SetModalDialogResponder([](HWND w) { Press(w, kSigCancel); });
    const int layers = LAY_CountLayers();
    EXPECT_EQ(Booleen_Do(1, slot, a, slot, b, 493), 0);
    EXPECT_EQ(LAY_CountLayers(), layers);
    SetModalDialogResponder({});
}

TEST_F(KernelModelTest, MergedResultKeepsItsVolumeWithFewerFacets)
{
    const int a = AddSolid(Box(0, 0, 0, 2, 2, 2), "A");
    const int b = AddSolid(Box(1, 1, 1, 3, 3, 3), "B");
    const int slot = LAY_GetPos(layer);
    ANotClosed = BNotClosed = 0;
    COptimized = 0;
    iResultNumLayer = 20;
    ASSERT_EQ(Booleen_DoWithOptions(0, slot, a, slot, b, 492), 1);
    COptimized = 1;
    iResultNumLayer = 21;
    ASSERT_EQ(Booleen_DoWithOptions(0, slot, a, slot, b, 492), 1);
    COptimized = 0;
    LAYER* plain = LAY_GetPtr(20);
    LAYER* merged = LAY_GetPtr(21);
    ASSERT_TRUE(plain && merged);
    EXPECT_LE(merged->iNbFacet, plain->iNbFacet);
    EXPECT_NEAR(VolumeOfLayer(merged), 15, 1e-4);
    EXPECT_NEAR(VolumeOfLayer(plain), 15, 1e-4);
}

TEST_F(KernelModelTest, OpenObjectIsProposedAsNotClosed)
{
    KMESH open = Box(0.5, 0.5, 0.5, 3, 3, 3);
    open.faces.pop_back();
    const int a = AddSolid(open, "open");
    const int b = AddSolid(Cylinder(0.5, 0, 2, 12, 1, 1), "closed");
    const int slot = LAY_GetPos(layer);
    static int checkedA = -1, checkedB = -1;
    SetModalDialogResponder([](HWND w) {
        checkedA = Button_GetCheckCtl(GrabCRef(w, plat::FourCC("NtCA"), 0));
        checkedB = Button_GetCheckCtl(GrabCRef(w, plat::FourCC("NtCB"), 0));
        Button_SetCheckCtl(GrabCRef(w, plat::FourCC("NtCA"), 0), 0);   // the user insists it is closed
        Press(w, kSigOK);
    });
    const int layers = LAY_CountLayers();
    EXPECT_EQ(Booleen_Do(0, slot, a, slot, b, 492), 0);
    EXPECT_EQ(checkedA, 1);
    EXPECT_EQ(checkedB, 0);
    EXPECT_TRUE(CodeErreur == KERR_ANOTCLOSED || CodeErreur == KERR_BNOTCLOSED);
    EXPECT_EQ(LAY_CountLayers(), layers);
    SetModalDialogResponder({});
}

namespace {

// A cube of side 2 with one of its facets turned over: turned back before the boolean.
KMESH CubeWithATurnedFacet()
{
    KMESH m = Box(0, 0, 0, 2, 2, 2);
    std::reverse(m.faces[0].nodes.begin(), m.faces[0].nodes.end());
    return m;
}

// A cube of side 2 with a triangle over three points of one line (its first edge and that edge's midpoint).
KMESH CubeWithAFlatTriangle()
{
    KMESH m = Box(0, 0, 0, 2, 2, 2);
    m.nodes.push_back(XYZ{1, 0, 0});
    KFACE flat;
    flat.nodes = {0, 8, 1};
    flat.marks.assign(3, 0);
    flat.flags = 0x0008;
    m.faces.push_back(flat);
    return m;
}

// A cube of side 2 whose first facet's sides cross (a bow tie through a fifth node).
KMESH CubeWithACrossingFacet()
{
    KMESH m = Box(0, 0, 0, 2, 2, 2);
    m.nodes.push_back(XYZ{3, 3, 0});
    m.faces[0].nodes = {0, 2, 1, 8};   // (0, 2) to (2, 0) crosses (3, 3) to (0, 0)
    return m;
}

KMESH Open(KMESH m)
{
    m.faces.pop_back();
    return m;
}

// The texts of the alerts shown since the last call.
std::vector<std::string> AlertTexts()
{
    std::vector<std::string> texts;
    for (const plat::AlertSpec& a : plat::TakeAlertRecord())
        texts.push_back(a.explanation);
    return texts;
}

}  // namespace

// Every result code a boolean can end with, each reached by an input that should give it, and the message the
// user is shown for it (none on success). The codes of an open operand name the object as the user chose it, also
// when the kernel loads the one with more facets first.
TEST_F(KernelModelTest, EveryResultCodeFromItsInputWithItsMessage)
{
    const KMESH cube = Box(1, 1, 1, 3, 3, 3);
    const KMESH cylinder = Cylinder(0.5, -1, 3, 16, 1, 1);   // 18 facets
    // Two spheres of 8,972 nodes each, overlapping a little: their union has more nodes than a result holds.
    const KMESH sphereA = Sphere(1, 70, 130), sphereB = Sphere(1, 70, 130, 1.9, 0, 0);
    const KMESH huge = Sphere(1, 100, 170);   // 16,832 nodes: more than an operand holds
    struct Case {
        const char* name;
        const KMESH* a;
        const KMESH* b;
        int operation;     // Booleen_Do's operation number
        bool withDialog;   // through Booleen_Do (its checks come before the options dialog)
        int objectB;       // -1: the second object added
        int16_t code;
        int message;       // the string shown, 0 none
    };
    const KMESH turned = CubeWithATurnedFacet(), onAnEdge = CubesOnAnEdge(), flat = CubeWithAFlatTriangle(), crossing = CubeWithACrossingFacet();
    const KMESH openCube = Open(Box(0, 0, 0, 2, 2, 2)), openCylinder = Open(cylinder);
    const KMESH box = Box(0, 0, 0, 2, 2, 2);
    const Case cases[] = {
        {"success", &box, &cube, 0, false, -1, KERR_OK, 0},
        {"a turned facet, turned back", &turned, &cube, 0, false, -1, KERR_OK, 0},
        {"facets whose orientations clash", &onAnEdge, &cube, 0, false, -1, KERR_ORIENTATION, 3801},
        {"a facet of zero area", &flat, &cube, 0, false, -1, KERR_ZEROAREA, 3802},
        {"first object open", &openCylinder, &cube, 0, false, -1, KERR_ANOTCLOSED, 3803},
        {"first object open, loaded second", &openCube, &cylinder, 0, false, -1, KERR_ANOTCLOSED, 3803},
        {"second object open", &cylinder, &openCube, 0, false, -1, KERR_BNOTCLOSED, 3804},
        {"second object open, loaded first", &cube, &openCylinder, 0, false, -1, KERR_BNOTCLOSED, 3804},
        {"a self-crossing facet", &crossing, &cube, 1, false, -1, KERR_SELFCROSSING, 3805},
        {"a result too large for the model", &sphereA, &sphereB, 0, false, -1, KERR_TOOCOMPLEX, 3808},
        {"no such operation", &box, &cube, 7, false, -1, KERR_BADACTION, 3810},
        {"an object with too many nodes", &huge, &cube, 0, true, -1, KERR_TOOMANYNODES, 3811},
        {"the second object missing", &box, &cube, 0, true, 99, KERR_TWOOBJECTS, 3812},
    };
    int resultLayer = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LAYER* own = LAY_Create(resultLayer++, 0, 0);
        ASSERT_NE(own, nullptr);
        std::swap(layer, own);
        const int a = AddSolid(*c.a, "A");
        const int b = c.objectB >= 0 ? c.objectB : AddSolid(*c.b, "B");
        std::swap(layer, own);
        const int slot = LAY_GetPos(own);
        ANotClosed = BNotClosed = COptimized = 0;
        iResultNumLayer = resultLayer++;
        AlertTexts();
        CodeErreur = KERR_OK;
        int done;
        if (c.withDialog) {
            done = Booleen_Do(c.operation, slot, a, slot, b, 492);
            // the refusals before any run leave the code of the last run; the message is the code's
            EXPECT_EQ(done, 0);
        } else {
            done = Booleen_DoWithOptions(c.operation, slot, a, slot, b, 492);
            EXPECT_EQ(CodeErreur, c.code);
            EXPECT_EQ(done, c.code == KERR_OK ? 1 : 0);
        }
        const std::vector<std::string> shown = AlertTexts();
        if (c.message == 0) {
            EXPECT_TRUE(shown.empty());
            EXPECT_NE(LAY_GetPtr(iResultNumLayer), nullptr);
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], LS(c.message));
            // nothing was written
            const LAYER* result = LAY_GetPtr(iResultNumLayer);
            EXPECT_TRUE(result == nullptr || result->iNbNode == 0);
        }
    }
}

// The message of every code, as the kernel's report shows it: the twelve of the table (6 and 7, out of memory, and
// 9, a node whose vectors the result cannot hold, come from no input the kernel can be given), the loading faults'
// negative codes with the message of their positive ones, none on success, and the general message carrying the
// code for the kernel's own failures.
TEST(KernelMessages, EveryCodeShowsItsMessage)
{
    struct Case {
        int code;
        int message;   // 0: nothing shown; -1: the general message with the code
    } cases[] = {
        {1, 3801}, {2, 3802}, {3, 3803}, {4, 3804}, {5, 3805}, {6, 3806}, {7, 3807}, {8, 3808}, {9, 3809},
        {10, 3810}, {11, 3811}, {12, 3812}, {-1, 3801}, {-2, 3802}, {KERR_OK, 0}, {KERR_INTERNAL, -1},
    };
    plat::TakeAlertRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        i3dglob_TraiteErreur(c.code);
        const std::vector<plat::AlertSpec> shown = plat::TakeAlertRecord();
        if (c.message == 0) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(BoolKernel_Message(c.code), nullptr);
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].message, LS(3800));
        if (c.message < 0) {
            EXPECT_EQ(BoolKernel_Message(c.code), nullptr);
            EXPECT_NE(shown[0].explanation.find(std::to_string(c.code)), std::string::npos);
        } else {
            EXPECT_STREQ(BoolKernel_Message(c.code), LS(c.message));
            EXPECT_EQ(shown[0].explanation, LS(c.message));
        }
    }
}

namespace {

// n nodes on a circle, every pair joined by an edge of the mesh's edge list.
KMESH CompleteGraph(int n)
{
    KMESH m;
    for (int i = 0; i < n; i++)
        m.nodes.push_back(XYZ{float(std::cos(2 * M_PI * i / n)), float(std::sin(2 * M_PI * i / n)), 0});
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            m.edges.push_back({i, j});
    return m;
}

KFACE Face(std::initializer_list<int32_t> nodes, std::initializer_list<uint16_t> marks = {})
{
    KFACE f;
    f.nodes = nodes;
    f.marks = marks;
    if (f.marks.empty())
        f.marks.assign(f.nodes.size(), 0);
    return f;
}

}  // namespace

// The vectors of a result: each edge once, however many facets meet it; none for a hidden edge; a node with more
// than four, held by its neighbours; and a node that no neighbour can help (all ten nodes joined to each other need
// 45 vectors where they have 40 slots) loses a vector, which the result reports without failing.
TEST(KernelBoolObject, ResultVectors)
{
    KMESH fan;   // six triangles about a centre: 6 spokes and 6 rim edges
    fan.nodes.push_back(XYZ{0, 0, 0});
    for (int i = 0; i < 6; i++)
        fan.nodes.push_back(XYZ{float(std::cos(M_PI * i / 3)), float(std::sin(M_PI * i / 3)), 0});
    for (int i = 0; i < 6; i++)
        fan.faces.push_back(Face({0, 1 + i, 1 + (i + 1) % 6}));
    KMESH split;   // a square cut along a hidden diagonal
    split.nodes = {XYZ{0, 0, 0}, XYZ{1, 0, 0}, XYZ{1, 1, 0}, XYZ{0, 1, 0}};
    split.faces = {Face({0, 1, 2}, {0, 0, KMARK_HIDDEN}), Face({0, 2, 3}, {KMARK_HIDDEN, 0, 0})};
    KMESH pentagon;   // one facet of five nodes
    for (int i = 0; i < 5; i++)
        pentagon.nodes.push_back(XYZ{float(std::cos(2 * M_PI * i / 5)), float(std::sin(2 * M_PI * i / 5)), 0});
    pentagon.faces = {Face({0, 1, 2, 3, 4})};
    const KMESH complete = CompleteGraph(10);
    struct Case {
        const char* name;
        const KMESH* mesh;
        int vectors;
        int dropped;
    } cases[] = {
        {"six facets about a node", &fan, 12, 0},
        {"a hidden diagonal", &split, 4, 0},
        {"a polygon", &pentagon, 5, 0},
        {"ten nodes all joined", &complete, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t* block = nullptr;
        int dropped = -1;
        ASSERT_EQ(BoolObject_FromMesh(*c.mesh, &block, &dropped), KERR_OK);
        EXPECT_EQ(dropped, c.dropped);
        KMESH back;
        ASSERT_EQ(BoolObject_ToMesh(block, &back), 1);
        EXPECT_EQ(int(back.edges.size()), c.vectors);
        ASSERT_EQ(back.faces.size(), c.mesh->faces.size());
        for (size_t i = 0; i < back.faces.size(); i++) {
            EXPECT_EQ(back.faces[i].nodes, c.mesh->faces[i].nodes);
            // a triangle comes back as one, a polygon of five as a polygon
            const size_t n = back.faces[i].nodes.size();
            EXPECT_EQ(back.faces[i].flags & 0x000c, n == 3 ? 0x0008 : (n >= 5 ? 0x0004 : 0));
        }
        BoolObject_Free(&block);
    }
}

// An object whose vectors its nodes cannot hold (ten nodes all joined to each other) is refused before the kernel
// runs, with a message, and the model is left as it was.
TEST_F(KernelModelTest, ObjectWithMoreVectorsThanItsNodesHold)
{
    const KMESH complete = CompleteGraph(10);
    for (const XYZ& p : complete.nodes)
        Node_AddLone(layer, p.x, p.y, p.z, 0);
    for (auto [a, b] : complete.edges)
        Vector_Add(layer, a, b, 0, nullptr, 0, 0);
    ASSERT_EQ(layer->iNbVector, 45);
    int32_t* list = nullptr;
    AllocPtr2_(&list, 0, 10 * 4);
    for (int i = 0; i < 10; i++)
        list[i] = i;
    Object_Add(layer, "K10", list, 10, 0, 1, 0, 1);
    plat::TakeAlertRecord();
    uint8_t* block = nullptr;
    EXPECT_EQ(Boolean_ObjectToBoolObject(LAY_GetPos(layer), 0, &block), 0);
    const std::vector<plat::AlertSpec> shown = plat::TakeAlertRecord();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].explanation, "Not enought room");
    BoolObject_Free(&block);
    EXPECT_EQ(layer->iNbVector, 45);
}

// An object of two pieces, one of them with its facets turned inwards, measures as the sum of its pieces: each piece
// of the mesh is oriented on its own, where the kernel's signed sum would take the turned piece away.
TEST_F(KernelModelTest, AnObjectOfSeveralPiecesMeasuresAsTheSumOfItsPieces)
{
    KMESH turned = Box(5, 0, 0, 6, 1, 1);
    for (KFACE& f : turned.faces)
        std::reverse(f.nodes.begin(), f.nodes.end());
    const int o = AddSolid(Joined(Box(0, 0, 0, 2, 2, 2), turned), "two");
    const OBJECT& object = layer->pObject[o];
    double v = 0;
    EXPECT_EQ(Object_GetTopologyDataFromNodeList(layer, object.pNodeList, object.iNbNode, &v, nullptr, nullptr,
                                                 nullptr),
              2);
    v = 0;
    EXPECT_EQ(Object_GetMeasures(LAY_GetPos(layer), o, &v, nullptr, nullptr, nullptr), 1);
    EXPECT_NEAR(v, 9.0, 1e-6);
    v = 0;
    EXPECT_EQ(Object_GetVolumeForDim(layer, object.pNodeList, object.iNbNode, &v), 1);
    EXPECT_NEAR(v, 9.0, 1e-6);
}
