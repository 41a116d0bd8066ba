// The solid and the two-dimensional booleans of objects, run on a model.
#include "booleans/bsp/csgentry.h"
#include "booleans/clipper/bool2d.h"
#include "booleans/kernel/options.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "platform/alerts.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/dialog.h"

namespace {

// Runs solid and polygon booleans from the same entry call a menu command would use, and checks
// the layers, objects, undo steps and alerts that come out. The code under test works on program
// globals, so the fixture rebuilds the layer table, undo system, current layer and options before
// each test and releases the first two afterwards. Tests draw operands with the box and loop
// helpers, which return object indices, and pass them to CSG_BooleanDo with their layers' slots. A
// solid boolean asks for its result layer in a modal dialog, so a responder must be installed
// before the call. Results are judged by geometry, mainly volume and area, more than by exact
// facet lists.
class BooleanModel : public ::testing::Test {
protected:
    LAYER* layer = nullptr;
    void SetUp() override
    {
        ASSERT_EQ(LAY_InitTable(), 1);
        // The view number is set before Model_InitXYZ runs; PlaneProjectionAndHoleFlags repeats
        // the same pair of steps to switch to another plane.
        iLastShow = 1;
        iLastLastShow = 0;
        Model_InitXYZ();
        bInterLayerSelect = 1;
        iUndoNbMax = 100;
        pUndoSystem = UNDO_New("UNDO.booleans", "REDO.booleans");
        ASSERT_NE(pUndoSystem, nullptr);
        layer = LAY_Create(0, 0, 0);
        ASSERT_NE(layer, nullptr);
        // Polygon results go into the current layer, while a solid boolean makes its result layer
        // the current one. A test that wants its polygon result elsewhere must change this pointer
        // before the call.
        pLayerCur = layer;
        // With this set, the polygon booleans remove their operands once they have a result. The
        // solid ones leave theirs in place all the same, as the union test checks.
        bDeleteSourceObjects = 1;
        // Without facets a polygon boolean yields outlines only. Tests that measure a filled area
        // turn this on, and since it is a global it has to be put back here for the next test.
        bMakeFacet = 0;
        // Taking the record also empties it, so later counts cover only alerts raised by the test
        // itself.
        plat::TakeAlertRecord();
    }
    void TearDown() override
    {
        // The responder is global and would otherwise answer dialogs opened by the next test.
        SetModalDialogResponder({});
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = nullptr;
        LAY_FreeTable();
    }

    static int Slot(const LAYER* l) { return LAY_GetPos(l); }

    // An object over new nodes; its index.
    static int AddObject(LAYER* l, const char* name, int first, int count)
    {
        int32_t* list = nullptr;
        EXPECT_EQ(AllocPtr2_(&list, 0, count * 4), 1);
        for (int i = 0; i < count; i++)
            list[i] = first + i;
        OBJECT* o = Object_Add(l, name, list, count, 0, 0, 0, 1);
        EXPECT_NE(o, nullptr);
        // Callers need an index, but Object_Add gives a pointer, so the object is looked up by
        // name. The first match wins, so names must be unique within a layer; -1 means that the
        // name was not found.
        for (int i = 0; i < l->iNbObject; i++)
            if (std::strcmp(l->pObject[i].szName, name) == 0)
                return i;
        return -1;
    }

    // A box whose facets run clockwise seen from outside; the index of its object.
    static int AddBox(LAYER* l, const char* name, float x0, float y0, float z0, float x1, float y1, float z1,
                      int colour = 4)
    {
        // Taken before any node is added, so the box's corners are nodes b to b + 7 even when the
        // layer already holds other objects.
        const int b = l->iNbNode;
        // The bits of i choose the corner: bit 0 picks x, bit 1 picks y, bit 2 picks z. Corner 5
        // (binary 101) is therefore (x1, y0, z1). The face table below relies on this numbering.
        for (int i = 0; i < 8; i++)
            Node_AddLone(l, i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0, 0);
        // Counter-clockwise from outside, entered reversed.
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (const auto& f : faces)
            Facet_Add(l, 1, colour, 4, b + f[0], b + f[1], b + f[2], b + f[3], nullptr, 0, 1);
        Model_CalculLayerExtrema(l);
        return AddObject(l, name, b, 8);
    }

    // A closed contour of nodes in the XY plane (z), joined by nothing: only its node list matters here.
    static int AddLoop(LAYER* l, const char* name, std::vector<std::array<float, 3>> points)
    {
        const int b = l->iNbNode;
        for (const auto& p : points)
            Node_AddLone(l, p[0], p[1], p[2], 0);
        return AddObject(l, name, b, static_cast<int>(points.size()));
    }
    // The corners run counter-clockwise seen from +z, starting at (x0, y0). A z other than 0
    // places the square in a parallel plane, which lets a test check that the depth is kept.
    static int AddSquare(LAYER* l, const char* name, float x0, float y0, float x1, float y1, float z = 0)
    {
        return AddLoop(l, name, {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}});
    }

    // Volume of the facets (clockwise seen from outside) and the length of their vector area.
    static void Measure(const LAYER* l, double* volume, double* openness)
    {
        double v = 0, a[3] = {0, 0, 0};
        for (int f = 0; f < l->iNbFacet; f++) {
            const FACET* facet = &l->pFacet[f];
            const uint32_t* w = FACET_NodeWords(facet);
            int n = FACET_NodeCount(facet);
            // A node word holds more than the index, so it is masked before it is used to address
            // the node table.
            const NODE& p = l->pNode[w[0] & NODEWORD_INDEX];
            for (int j = 2; j < n; j++) {
                const NODE& q = l->pNode[w[j - 1] & NODEWORD_INDEX];
                const NODE& r = l->pNode[w[j] & NODEWORD_INDEX];
                double ux = q.x - p.x, uy = q.y - p.y, uz = q.z - p.z, vx = r.x - p.x, vy = r.y - p.y, vz = r.z - p.z;
                double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
                // Each facet is fanned into triangles from its first node, and each triangle adds
                // the tetrahedron it forms with the origin. Clockwise facets have normals pointing
                // inward, hence the subtraction. For a box from 0 to 2, the three faces through
                // the origin give 0 and the other three 8/3 each, 8 in all.
                v -= (p.x * nx + p.y * ny + p.z * nz) / 6;
                // Half the cross product is the triangle's area as a vector. Over a closed surface
                // these cancel to zero, whereas a cube lacking one unit face would leave a length
                // of 1.
                a[0] += nx / 2, a[1] += ny / 2, a[2] += nz / 2;
            }
        }
        *volume = v;
        *openness = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    }

    // Compares only the start of each name, so numbered names count too. "HOLE" does not pick up
    // "PNG_HOLES", because the match must begin at the first character.
    static int CountObjects(const LAYER* l, const char* prefix)
    {
        int n = 0;
        for (int i = 0; i < l->iNbObject; i++)
            n += std::strncmp(l->pObject[i].szName, prefix, std::strlen(prefix)) == 0;
        return n;
    }

    static void AnswerLayer(const char* text)
    {
        // The responder runs after this function has returned and captures nothing, so the text
        // has to live in a static.
        static std::string typed;
        typed = text;
        SetModalDialogResponder([](HWND w) {
            // Control 11 is the layer number field and control 1 accepts the dialog; elsewhere 2
            // cancels and 10 toggles the optimise option.
            plat::SetControlText(GETDITEM(w, 11), typed);
            plat::PressControl(GETDITEM(w, 1));
        });
    }
};

TEST_F(BooleanModel, SolidUnionGoesIntoANewLayerAsOneWeldedObject)
{
    int a = AddBox(layer, "A", 0, 0, 0, 2, 2, 2, 4);
    int b = AddBox(layer, "B", 1, 1, 1, 3, 3, 3, 9);
    const int nodes = layer->iNbNode, facets = layer->iNbFacet;
    // A node selection left in the operands' layer takes no part in the result's edges and merge.
    for (int i = 0; i < nodes; i++)
        Selection_AddNode(layer, i, 0, 0, 1);
    AnswerLayer("5");
    CSG_BooleanDo(0, Slot(layer), a, Slot(layer), b, kCommandCsgUnion);
    // Had the leftover selection been used, edges made for the result could have ended up here as
    // vectors.
    EXPECT_EQ(layer->iNbVector, 0);
    EXPECT_STREQ(szNameObjetA, "A");
    EXPECT_STREQ(szNameObjetB, "B");

    LAYER* result = LAY_GetPtr(5);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(pLayerCur, result);
    ASSERT_EQ(result->iNbObject, 1);
    EXPECT_EQ(std::string(result->pObject[0].szName).rfind("BOOL", 0), 0u);
    double volume, openness;
    Measure(result, &volume, &openness);
    // The cubes hold 8 each and share a unit cube: 8 + 8 - 1 = 15.
    EXPECT_NEAR(volume, 15, 1e-4);
    EXPECT_NEAR(openness, 0, 1e-4);
    // Welded and merged: far fewer nodes than three per triangle, and the faces are polygons again.
    EXPECT_LT(result->iNbNode, 3 * result->iNbFacet);
    // The union has 12 flat faces, six of them L-shaped. The limit of 24 leaves room for two
    // pieces per face but not for a fully triangulated result.
    EXPECT_LE(result->iNbFacet, 24);
    for (int f = 0; f < result->iNbFacet; f++) {
        EXPECT_TRUE(result->pFacet[f].iColor == 4 || result->pFacet[f].iColor == 9);
        EXPECT_EQ(result->pFacet[f].bAttr, 0);
    }
    // The operands are untouched.
    EXPECT_EQ(layer->iNbNode, nodes);
    EXPECT_EQ(layer->iNbFacet, facets);

    // One undo step takes the new layer away again.
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_EQ(LAY_GetPtr(5), nullptr);
}

TEST_F(BooleanModel, SolidSubtractionIntoAnExistingLayerAndRefusedNumbers)
{
    int a = AddBox(layer, "A", 0, 0, 0, 2, 2, 2);
    int b = AddBox(layer, "B", 1, 1, 1, 3, 3, 3);
    LAYER* locked = LAY_Create(7, 0, 0);
    locked->wFlags |= LAYER_LOCKED;
    LAYER* target = LAY_Create(3, 0, 0);
    static int refusals = 0;
    // The initialiser of a static runs once per process, so the count is cleared again in case the
    // test is repeated.
    refusals = 0;
    SetModalDialogResponder([](HWND w) {
        for (const char* text : {"7", "2500", "-1"}) {
            int beeps = plat::BeepCount();
            plat::SetControlText(GETDITEM(w, 11), text);
            plat::PressControl(GETDITEM(w, 1));
            // A refusal counts only if the dialog beeped and is still open. Layer 7 is refused
            // because it is locked, the other two because of their values.
            refusals += plat::IsInModalLoop(w) && plat::BeepCount() > beeps;
        }
        // Text after the digits is ignored, so this is read as 3 and the result goes into the
        // existing layer.
        plat::SetControlText(GETDITEM(w, 11), "3abc");
        plat::PressControl(GETDITEM(w, 1));
    });
    CSG_BooleanDo(2, Slot(layer), a, Slot(layer), b, kCommandCsgSubtract);
    EXPECT_EQ(refusals, 3);
    EXPECT_EQ(iResultNumLayer, 3);
    double volume, openness;
    Measure(target, &volume, &openness);
    EXPECT_NEAR(volume, 7, 1e-4);
    EXPECT_NEAR(openness, 0, 1e-4);
    EXPECT_EQ(locked->iNbNode, 0);
}

TEST_F(BooleanModel, NothingChangesWithoutAResult)
{
    int a = AddBox(layer, "A", 0, 0, 0, 1, 1, 1);
    int b = AddBox(layer, "B", 5, 5, 5, 6, 6, 6);
    const int layers = LAY_CountLayers();
    const int undoIndex = pUndoSystem->undoLastIndex;

    // The same object twice: an alert.
    CSG_BooleanDo(0, Slot(layer), a, Slot(layer), a, kCommandCsgUnion);
    EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);

    // Cancelled.
    SetModalDialogResponder([](HWND w) { plat::PressControl(GETDITEM(w, 2)); });
    CSG_BooleanDo(0, Slot(layer), a, Slot(layer), b, kCommandCsgUnion);

    // The intersection of disjoint solids is empty: a beep, no layer, no undo step.
    AnswerLayer("8");
    int beeps = plat::BeepCount();
    CSG_BooleanDo(1, Slot(layer), a, Slot(layer), b, kCommandCsgIntersect);
    EXPECT_GT(plat::BeepCount(), beeps);
    // These last checks cover all three attempts above, since the counts were taken before the
    // first of them.
    EXPECT_EQ(LAY_CountLayers(), layers);
    EXPECT_EQ(LAY_GetPtr(8), nullptr);
    EXPECT_EQ(pUndoSystem->undoLastIndex, undoIndex);
}

TEST_F(BooleanModel, OptionsDialogProposesTheFirstFreeLayerAndCancelKeepsTheOptions)
{
    for (int n = 1; n <= 4; n++)
        LAY_Create(n, 0, 0);
    static std::string proposed;
    COptimized = 0;
    SetModalDialogResponder([](HWND w) {
        proposed = plat::GetControlText(GETDITEM(w, 11));
        plat::PressControl(GETDITEM(w, 10));   // toggled, then cancelled
        plat::PressControl(GETDITEM(w, 2));
    });
    // The return value is the number of the button that closed the dialog, 2 for cancel and 1 for
    // accept.
    EXPECT_EQ(Dialog_Saisie(nullptr), 2);
    EXPECT_EQ(proposed, "5");
    EXPECT_EQ(COptimized, 0);
    SetModalDialogResponder([](HWND w) {
        plat::PressControl(GETDITEM(w, 10));
        plat::PressControl(GETDITEM(w, 1));
    });
    EXPECT_EQ(Dialog_Saisie(nullptr), 1);
    EXPECT_EQ(COptimized, 1);
    // The field was not typed into, so accepting takes the proposed number: layer 0 comes from
    // SetUp and 1 to 4 were created above.
    EXPECT_EQ(iResultNumLayer, 5);
}

TEST_F(BooleanModel, FacetListsCarryOnlyTheObjectsFacets)
{
    int a = AddBox(layer, "A", 0, 0, 0, 1, 1, 1, 12);
    AddBox(layer, "Other", 4, 0, 0, 5, 1, 1);
    // Distinct values on the object's first facet show below that flag and attribute are carried
    // into the list, and the flag on into the engine's vertices.
    layer->pFacet[0].wFlags |= 1;
    layer->pFacet[0].bAttr = 7;
    CSGOBJECT* object = CSG_ObjectToCSGObject(layer, a);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->iNbRecord, 6);
    EXPECT_EQ(object->iNbNodeTotal, 0);
    // The block is sized exactly: an 8-byte header, then for each facet 24 bytes plus 12 for each
    // of its four positions, 8 + 6 x 72 = 440.
    EXPECT_EQ(_msize(object), 8 + 6 * (24 + 12 * 4));
    const CSGFACET* first = CSG_FirstFacet(object);
    EXPECT_EQ(first->bFlag, 1);
    EXPECT_EQ(first->iColor, 12);
    EXPECT_EQ(first->iAttribute, 7);
    EXPECT_EQ(first->iNbNode, 4);
    // A quadrangle enters the engine as two triangles fanned around its last node.
    csgjs_model model = CSG_CSGObjetToCSGModel(object);
    EXPECT_EQ(model.indices.size(), 6u * 2 * 3);
    const float* xyz = CSG_FacetPositions(first);
    // Positions are packed three floats to a node, so entry 9 is the x of the fourth node, where
    // the fan starts.
    EXPECT_EQ(model.vertices[0].pos.x, xyz[9]);
    EXPECT_EQ(model.vertices[0].flag, 1);
    CSG_Free(&object);
    EXPECT_EQ(CSG_Do(nullptr, nullptr, 3), nullptr);
}

TEST_F(BooleanModel, PlaneProjectionAndHoleFlags)
{
    Node_AddLone(layer, 1, 5, 2, 0);
    Node_AddLone(layer, 3, 5, 4, 0);
    iLastShow = 3;   // XZ
    Model_InitXYZ();
    const int32_t list[2] = {0, 1};
    double depth = 0;
    CLIPVERTEX* v = CSG_MakeNodeListFromPNodes(layer, list, 2, &depth);
    ASSERT_NE(v, nullptr);
    // In the XZ view, a node's x and z become the plane's x and y, and its y, shared by both
    // nodes, becomes the depth. Node (1, 5, 2) gives (1, 2) at depth 5.
    EXPECT_EQ(v[0].x, 1);
    EXPECT_EQ(v[0].y, 2);
    EXPECT_EQ(v[1].x, 3);
    EXPECT_EQ(v[1].y, 4);
    EXPECT_EQ(depth, 5);
    Node_AddNb(layer, 2);
    CSG_BooleanPolyNodeAdd(layer, v, 2, depth, 1);
    AllocPtr2_(&v, 0, 0);
    ASSERT_EQ(layer->iNbNode, 4);
    // The way back: plane coordinates (1, 2) at depth 5 become node (1, 5, 2) again.
    EXPECT_EQ(layer->pNode[2].x, 1);
    EXPECT_EQ(layer->pNode[2].y, 5);
    EXPECT_EQ(layer->pNode[3].z, 4);

    // A flag of 0 marks an outer contour and 1 a hole. The first set has one outer contour, at
    // index 0, and two holes; in the second the last outer contour is at index 2. The two counters
    // may be null.
    int32_t flags1[3] = {0, 1, 1}, flags2[3] = {1, 0, 0};
    CLIPPOLYGON set = {3, flags1, nullptr};
    int last = -1, outer = -1, holes = -1;
    EXPECT_EQ(CSG_BooleanPolyHasHoles(&set, &last, &outer, &holes), 1);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(holes, 2);
    set.hole = flags2;
    CSG_BooleanPolyHasHoles(&set, &last, nullptr, nullptr);
    EXPECT_EQ(last, 2);
}

TEST_F(BooleanModel, PolygonUnionOfOverlappingSquares)
{
    int a = AddSquare(layer, "S1", 0, 0, 2, 2);
    int b = AddSquare(layer, "S2", 1, 1, 3, 3);
    CSG_BooleanDo(0, Slot(layer), a, Slot(layer), b, kCommandPolyUnion);
    ASSERT_EQ(layer->iNbObject, 1);
    EXPECT_EQ(std::string(layer->pObject[0].szName).rfind("CONTOUR", 0), 0u);
    // Each square keeps three corners and the outlines cross at two points, 3 + 3 + 2 = 8. The two
    // sources also had 8 nodes together, so the object and vector counts are what tell the states
    // before and after the undo apart.
    EXPECT_EQ(layer->iNbNode, 8);     // the sources are gone
    EXPECT_EQ(layer->iNbVector, 8);   // a closed loop
    EXPECT_EQ(layer->iNbFacet, 0);
    UNDO_Undo(pUndoSystem, 1);
    EXPECT_EQ(layer->iNbObject, 2);
    EXPECT_EQ(layer->iNbNode, 8);
    EXPECT_EQ(layer->iNbVector, 0);
}

TEST_F(BooleanModel, PolygonOutlineLeavesOutTheCentreNodeOfACircle)
{
    // S1 drawn as a circle is: its corners joined by vectors, then its centre, joined to nothing, in its list.
    int a = AddLoop(layer, "S1", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 0}});
    // Only the four corners are joined; node 4, the centre, stays without a vector, and that is
    // what sets it apart from the outline.
    for (int i = 0; i < 4; i++)
        Vector_Add(layer, i, (i + 1) % 4, 0, nullptr, 0, 0);
    int b = AddSquare(layer, "S2", 1.5f, 0.5f, 3, 1.5f);
    CSG_BooleanDo(0, Slot(layer), a, Slot(layer), b, kCommandPolyUnion);
    ASSERT_EQ(CountObjects(layer, "CONTOUR"), 1);
    // The union's eight corners, none at the centre, which lies inside it; its area 4 + 1.5 x 1 - 0.5 x 1.
    ASSERT_EQ(layer->iNbNode, 8);
    double area = 0;
    // The shoelace sum takes the nodes in index order, so it also requires them to be stored in
    // the order of the outline. Its sign depends on the direction, which is not checked here.
    for (int i = 0; i < 8; i++) {
        const NODE &p = layer->pNode[i], &q = layer->pNode[(i + 1) % 8];
        EXPECT_FALSE(p.x == 1 && p.y == 1) << "the outline runs to the centre";
        area += (double(p.x) * q.y - double(q.x) * p.y) / 2;
    }
    EXPECT_NEAR(std::fabs(area), 5, 1e-5);
}

TEST_F(BooleanModel, PolygonResultInTheCurrentLayerUndoneInOneStep)
{
    LAYER* sources = LAY_Create(1, 0, 0);
    int a = AddSquare(sources, "S1", 0, 0, 2, 2);
    int b = AddSquare(sources, "S2", 1, 1, 3, 3);
    CSG_BooleanDo(3, Slot(sources), a, Slot(sources), b, kCommandPolyXor);
    EXPECT_EQ(sources->iNbNode, 0);
    // The squares' overlap is cut away, leaving two L-shaped contours that are grouped under one
    // parent object.
    EXPECT_EQ(CountObjects(layer, "CONTOUR"), 2);
    EXPECT_EQ(CountObjects(layer, "BOOL2D"), 1);
    UNDO_Undo(pUndoSystem, 1);
    // The layer is looked up again by number, so the check does not depend on a pointer obtained
    // before the undo.
    EXPECT_EQ(LAY_GetPtr(1)->iNbNode, 8);
    EXPECT_EQ(LAY_GetPtr(1)->iNbObject, 2);
    EXPECT_EQ(layer->iNbNode, 0);
    EXPECT_EQ(layer->iNbObject, 0);
}

TEST_F(BooleanModel, PolygonDifferenceWithAHoleAndFacets)
{
    bMakeFacet = 1;
    int a = AddSquare(layer, "Big", 0, 0, 10, 10, 2);
    int b = AddSquare(layer, "Small", 3, 3, 5, 5, 2);
    CSG_BooleanDo(2, Slot(layer), a, Slot(layer), b, kCommandPolyUnion + 2);
    EXPECT_EQ(CountObjects(layer, "CONTOUR"), 1);
    EXPECT_EQ(CountObjects(layer, "HOLE"), 1);
    ASSERT_EQ(CountObjects(layer, "PNG_HOLES"), 1);
    for (int i = 0; i < layer->iNbObject; i++) {
        if (std::strncmp(layer->pObject[i].szName, "PNG_HOLES", 9) == 0) {
            EXPECT_EQ(layer->pObject[i].iNbNode, 4 + 4 + 2);
        }
    }
    // The fill covers the ring and all its facets face one way.
    double area = 0;
    for (int f = 0; f < layer->iNbFacet; f++) {
        float nx, ny, nz;
        Facet_GetNormale(layer, f, &nx, &ny, &nz);
        const FACET* facet = &layer->pFacet[f];
        const uint32_t* w = FACET_NodeWords(facet);
        int n = FACET_NodeCount(facet);
        double s = 0;
        for (int i = 0; i < n; i++) {
            const NODE& p = layer->pNode[w[i] & NODEWORD_INDEX];
            const NODE& q = layer->pNode[w[(i + 1) % n] & NODEWORD_INDEX];
            s += p.x * q.y - q.x * p.y;
            EXPECT_FLOAT_EQ(p.z, 2);
        }
        // s is twice the signed area, positive when the facet runs counter-clockwise seen from +z.
        // The sum must be the big square less the small one, 100 - 4 = 96, so overlapping or
        // missing facets would show.
        EXPECT_GT(s, 0) << "facet " << f;
        area += s / 2;
    }
    EXPECT_NEAR(area, 96, 1e-4);
}

TEST_F(BooleanModel, PolygonBooleansOfGroupsAndDisjointSquares)
{
    bMakeFacet = 1;
    AddSquare(layer, "A1", 0, 0, 4, 4);
    AddSquare(layer, "A2", 10, 0, 14, 4);
    // The node list covers nodes 0 to 7, those of A1 and A2, which makes both squares children of
    // this object. The second group does the same with nodes 8 to 15.
    int groupA = AddObject(layer, "GA", 0, 8);
    AddSquare(layer, "B1", 1, 1, 2, 2);
    AddSquare(layer, "B2", 11, 1, 12, 2);
    int groupB = AddObject(layer, "GB", 8, 8);
    ASSERT_EQ(layer->pObject[groupA].iNbChild, 2);
    ASSERT_EQ(layer->pObject[groupB].iNbChild, 2);
    CSG_BooleanDo(2, Slot(layer), groupA, Slot(layer), groupB, kCommandPolyUnion + 2);
    EXPECT_EQ(CountObjects(layer, "CONTOUR"), 2);
    EXPECT_EQ(CountObjects(layer, "HOLE"), 2);
    double area = 0;
    for (int f = 0; f < layer->iNbFacet; f++) {
        const FACET* facet = &layer->pFacet[f];
        const uint32_t* w = FACET_NodeWords(facet);
        int n = FACET_NodeCount(facet);
        for (int i = 0; i < n; i++) {
            const NODE& p = layer->pNode[w[i] & NODEWORD_INDEX];
            const NODE& q = layer->pNode[w[(i + 1) % n] & NODEWORD_INDEX];
            area += (p.x * q.y - q.x * p.y) / 2;
        }
    }
    // Each 4 x 4 square loses its own unit square, 16 - 1 = 15, so both members of each group must
    // have taken part.
    EXPECT_NEAR(area, 2 * 15, 1e-4);
    auto alerts = plat::TakeAlertRecord();
    ASSERT_FALSE(alerts.empty());   // the strips message

    // Disjoint squares: two contours under one "BOOL2D".
    bMakeFacet = 0;
    LAYER* other = LAY_Create(1, 0, 0);
    pLayerCur = other;
    int c = AddSquare(other, "C", 0, 0, 1, 1);
    int d = AddSquare(other, "D", 5, 5, 6, 6);
    CSG_BooleanDo(0, Slot(other), c, Slot(other), d, kCommandPolyUnion);
    EXPECT_EQ(CountObjects(other, "CONTOUR"), 2);
    EXPECT_EQ(CountObjects(other, "BOOL2D"), 1);
}

TEST_F(BooleanModel, PolygonOperandsInDifferentPlanesAreRefused)
{
    int a = AddSquare(layer, "XY", 0, 0, 1, 1);
    int b = AddLoop(layer, "XZ", {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
    const int nodes = layer->iNbNode, objects = layer->iNbObject;
    CSG_BooleanDo(0, Slot(layer), a, Slot(layer), b, kCommandPolyUnion);
    EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);
    EXPECT_EQ(layer->iNbNode, nodes);
    EXPECT_EQ(layer->iNbObject, objects);

    // An empty intersection changes nothing and shows nothing.
    int c = AddSquare(layer, "Far", 50, 50, 51, 51);
    CSG_BooleanDo(1, Slot(layer), a, Slot(layer), c, kCommandPolyUnion + 1);
    EXPECT_TRUE(plat::TakeAlertRecord().empty());
    // The one extra object and the four extra nodes are the far square itself. The sources stay
    // although deletion is switched on, since there is no result to replace them.
    EXPECT_EQ(layer->iNbObject, objects + 1);
    EXPECT_EQ(layer->iNbNode, nodes + 4);
}

TEST_F(BooleanModel, PolygonOperandsTiltedOutOfThePlaneAskFirst)
{
    // The far side rises by only 0.05 over a length of 1, so the loop is neither flat nor in
    // another main plane. That leads to a question rather than the refusal tested above.
    int t = AddLoop(layer, "Tilted", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0.05f}, {0, 1, 0.05f}});
    int u = AddSquare(layer, "Flat", 0.5f, 0.5f, 2, 2, 0);
    // Answers with the cancel button if the alert has one, otherwise with button 2, so that the
    // boolean is declined.
    plat::SetAlertResponder([](const plat::AlertSpec& spec) { return spec.cancelButton ? spec.cancelButton : 2; });
    CSG_BooleanDo(0, Slot(layer), u, Slot(layer), t, kCommandPolyUnion);
    // TearDown does not reset the alert responder, so the default-button answer is restored here
    // for the tests that follow.
    plat::SetAlertResponder([](const plat::AlertSpec& spec) { return spec.defaultButton; });
    EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);
    EXPECT_EQ(layer->iNbObject, 2);   // stopped at the question
}

}  // namespace
