// Cage objects: their settings, crease weights, freezing of their surfaces into plain geometry, quadrangulation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <tuple>
#include <vector>

#include "documents/endian.h"
#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objectdata.h"
#include "model/vector.h"
#include "platform/alerts.h"
#include "platform/events.h"
#include "sculpt/beveltool.h"
#include "sculpt/insetprofile.h"
#include "sculpt/meshbridge.h"
#include "sculpt/meshfreeze.h"
#include "sculpt/pushtool.h"
#include "sculpt/quadconnect.h"
#include "sculpt/cagepalette.h"
#include "sculpt/sculpttool.h"
#include "sculpt/subdivtool.h"
#include "view/selection.h"
#include "sculpt/sculpt3d.h"
#include "shell/bigendian.h"
#include "shell/globals.h"
#include "shapes.h"

namespace {

class Cage : public ::testing::Test {
public:
    void SetUp() override
    {
        // The writing of new bodies reports on the status bar: it needs the application.
        static int argc = 1;
        static char name[] = "test_sculpt";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(plat::InitApplication(argc, argv));
        // An alert of a refused operation is answered as a user would, and kept for the test to read: under a
        // display it would otherwise wait for a click that no one gives.
        plat::SetAlertResponder([](const plat::AlertSpec& a) { return a.defaultButton; });
        plat::TakeAlertRecord();
        ASSERT_EQ(LAY_InitTable(), 1);
        ASSERT_EQ(NkPushContext(), 1);
        layer = LAY_Create(1, 0, 0);
        ASSERT_NE(layer, nullptr);
        iMeshViewMaxLevel = 2;
        bMeshSimplifiedProfile = 1;
    }
    void TearDown() override
    {
        NkPopContext();
        LAY_FreeTable();
        plat::SetAlertResponder({});
    }
    void nodes(const std::vector<std::array<float, 3>>& p)
    {
        for (const auto& q : p)
            Node_AddLone(layer, q[0], q[1], q[2], 0);
    }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { Facet_Add(layer, 1, 5, 4, a, b, c, d, nullptr, 0, 0); }
    void tri(uint32_t a, uint32_t b, uint32_t c) { Facet_Add(layer, 1, 5, 3, a, b, c, 0, nullptr, 0, 0); }
    void cube() { shapes::Cube(layer); }
    void cylinder() { shapes::Cylinder(layer); }
    void grid() { shapes::Grid(layer); }
    OBJECT* cageObject(int16_t type, int16_t count)
    {
        int32_t* list = nullptr;
        EXPECT_TRUE(AllocPtr2_(&list, 0, layer->iNbNode * 4));
        for (int k = 0; k < layer->iNbNode; ++k)
            list[k] = k;
        OBJECT* o = Object_AddToLayer(layer, "cage", list, layer->iNbNode, DRAWTYPE_CAGE, 1);
        if (o && type)
            SCULPT3D_WriteKeys(o, type, count, 0.0f, 1);
        return o;
    }
    using Sides = shapes::Sides;
    Sides sides() const { return shapes::SidesOf(layer); }
    int quads() const { return shapes::QuadCount(layer); }
    LAYER* layer = nullptr;
};

}  // namespace

TEST_F(Cage, FreezingGivesTheSurfaceAsClosedOrientedGeometry)
{
    // Each quadrangle splits into four around a new centre node, each triangle into four; every edge gains a node.
    struct Case {
        const char* name;
        void (Cage::*make)();
        int16_t type, count;
        int nodes, facets, quads, edges, border;
    } cases[] = {
        {"cube, two smooth levels", &Cage::cube, 2, 2, 98, 96, 96, 192, 0},
        {"cube, two linear levels", &Cage::cube, 1, 2, 98, 96, 96, 192, 0},
        {"cylinder, one smooth level", &Cage::cylinder, 2, 1, 50, 72, 24, 120, 0},
        {"grid patch, one smooth level", &Cage::grid, 2, 1, 25, 16, 16, 40, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        (this->*c.make)();
        const NODE first = layer->pNode[0];
        OBJECT* o = cageObject(c.type, c.count);
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(MESH_FreezeObject(layer, o), 1);
        o = &layer->pObject[0];
        EXPECT_EQ(o->iDrawType, DRAWTYPE_PLAIN);
        EXPECT_EQ(o->iNbNode, c.nodes);
        EXPECT_EQ(layer->iNbNode, c.nodes);
        EXPECT_EQ(layer->iNbFacet, c.facets);
        EXPECT_EQ(quads(), c.quads);
        const Sides s = sides();
        EXPECT_EQ(s.twice, 0);
        EXPECT_EQ(s.border, c.border);
        EXPECT_EQ(s.inner + s.border, c.edges);
        EXPECT_EQ(layer->iNbVector, c.edges);  // virtual edges too
        // The cage's first node stays node 0, moved onto the surface (a corner of a smooth cube is pulled in).
        if (c.type == 2 && c.make == &Cage::cube) {
            EXPECT_GT(layer->pNode[0].x, first.x);
        }
        // The smoothing keys stay with the object.
        SCULPT3D kept{};
        SCULPT3D_InitSculptorFromCage(&kept, o, 0);
        EXPECT_EQ(kept.level, c.count);
        EXPECT_EQ(NkGetLevelCount(), 0);
    }
}

TEST_F(Cage, FreezingKeepsTheNeighbourAcrossAnEdgeAndLeavesARefusedCage)
{
    grid();
    // A triangle beyond the grid sharing the edge 2-5, outside the object, with its sides drawn.
    Node_AddLone(layer, 3, 1, 0, 0);
    tri(2, 9, 5);
    Vector_Add(layer, 2, 9, 0, nullptr, 1, 0), Vector_Add(layer, 9, 5, 0, nullptr, 1, 0),
        Vector_Add(layer, 5, 2, 0, nullptr, 1, 0);
    // And a far facet untouched by the cage.
    nodes({{10, 10, 0}, {11, 10, 0}, {10, 11, 0}});
    tri(10, 11, 12);
    int32_t* list = nullptr;
    ASSERT_TRUE(AllocPtr2_(&list, 0, 9 * 4));
    for (int k = 0; k < 9; ++k)
        list[k] = k;
    OBJECT* o = Object_AddToLayer(layer, "cage", list, 9, DRAWTYPE_CAGE, 1);
    SCULPT3D_WriteKeys(o, 2, 1, 0, 0);
    ASSERT_EQ(MESH_FreezeObject(layer, &layer->pObject[0]), 1);
    // 16 surface quadrangles, the neighbour and the far triangle, both carrying the excluded mark from now on.
    EXPECT_EQ(layer->iNbFacet, 18);
    int excluded = 0, neighbour = -1;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        excluded += (layer->pFacet[f].wFlags & FACET_CAGEMARK) != 0;
        if (Facet_FindNodePairInFacet(&layer->pFacet[f], 2, 9) >= 0 &&
            Facet_FindNodePairInFacet(&layer->pFacet[f], 9, 5) >= 0)
            neighbour = f;
    }
    EXPECT_EQ(excluded, 2);
    ASSERT_GE(neighbour, 0);
    // The neighbour takes the surface's new node on the edge 2-5 into its outline, so that no crack opens there: a
    // quadrangle 2 9 5 m, each of its sides drawn (the vector 5-2 giving way to the pieces 5-m and m-2).
    const FACET& beside = layer->pFacet[neighbour];
    ASSERT_EQ(FACET_NodeCount(&beside), 4);
    EXPECT_EQ(beside.wFlags & (FACET_POLYGON | FACET_TRIANGLE), 0);
    int m = -1;
    for (int j = 0; j < 4; ++j)
        if (int n = int(beside.iNode[j] & NODEWORD_INDEX); n != 2 && n != 9 && n != 5)
            m = n;
    ASSERT_GE(m, 13);  // a new node
    int drawn = 0, whole = 0;
    for (int v = 0; v < layer->iNbVector; ++v) {
        const VECTOR& vec = layer->pVector[v];
        for (auto [a, b] : {std::pair{2, 9}, {9, 5}, {5, m}, {m, 2}})
            drawn += (vec.iNode1 == a && vec.iNode2 == b) || (vec.iNode1 == b && vec.iNode2 == a);
        whole += std::min(vec.iNode1, vec.iNode2) == 2 && std::max(vec.iNode1, vec.iNode2) == 5;
    }
    EXPECT_EQ(drawn, 4);
    EXPECT_EQ(whole, 0);
    // Every edge has two facets but those of the outline: the grid's 16 pieces less the two along 2-5, the
    // neighbour's two other sides and the far triangle's three (the neighbour is wound apart from the grid, so the
    // edges are counted either way).
    std::map<std::pair<uint32_t, uint32_t>, int> facetsOf;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        const uint32_t* w = FACET_NodeWords(&layer->pFacet[f]);
        const int n = FACET_NodeCount(&layer->pFacet[f]);
        for (int j = 0; j < n; ++j) {
            const uint32_t a = w[j] & NODEWORD_INDEX, b = w[(j + 1) % n] & NODEWORD_INDEX;
            ++facetsOf[{std::min(a, b), std::max(a, b)}];
        }
    }
    int outline = 0;
    for (const auto& [edge, count] : facetsOf) {
        EXPECT_LE(count, 2);
        outline += count == 1;
    }
    EXPECT_EQ(outline, 14 + 2 + 3);

    // Two quadrangles over the same side twice: the library refuses the cage and nothing changes.
    TearDown();
    SetUp();
    nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 2, 0}, {0, 2, 0}});
    quad(0, 1, 2, 3), quad(0, 1, 4, 5), quad(1, 0, 5, 4);
    o = cageObject(2, 1);
    EXPECT_EQ(MESH_FreezeObject(layer, o), 0);
    EXPECT_EQ(layer->pObject[0].iDrawType, DRAWTYPE_CAGE);
    EXPECT_EQ(layer->iNbFacet, 3);
    EXPECT_EQ(layer->iNbNode, 6);
}

// What freezing keeps: at level 0 the cage's facets are its surface; a user's quadrangle on a cube's edge stays
// beside the frozen cube. The frozen body is closed and wound as the model's solids are (clockwise seen from
// outside: a negative volume by the right-hand rule).
TEST_F(Cage, FreezingKeepsTheLevelZeroFacetsAndTheUsersFacets)
{
    struct Case {
        const char* name;
        int16_t level;
        bool neighbour;
        int facets;
    } cases[] = {
        {"cube at level 0", 0, false, 6},
        {"cube at level 0, a quadrangle beside", 0, true, 7},
        {"cube at level 1, a quadrangle beside", 1, true, 25},
        {"cube at level 2", 2, false, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        cube();
        OBJECT* o = cageObject(2, c.level);
        ASSERT_NE(o, nullptr);
        if (c.neighbour) {
            // A wall standing on the cube's bottom edge 0-1, outside the object.
            nodes({{0, -1, 0}, {1, -1, 0}});
            quad(1, 0, 8, 9);
        }
        ASSERT_EQ(MESH_FreezeObject(layer, &layer->pObject[0]), 1);
        EXPECT_EQ(layer->pObject[0].iDrawType, DRAWTYPE_PLAIN);
        EXPECT_EQ(layer->iNbFacet, c.facets);
        if (c.neighbour) {
            int walls = 0;
            for (int f = 0; f < layer->iNbFacet; ++f)
                walls += Facet_FindNodePairInFacet(&layer->pFacet[f], 8, 9) >= 0;
            EXPECT_EQ(walls, 1);
        } else {
            const Sides s = sides();
            EXPECT_EQ(s.twice, 0);
            EXPECT_EQ(s.border, 0);
            EXPECT_LT(shapes::Volume(layer), -0.3);  // a smoothed cube shrinks
        }
    }
}

// Freezing every cage leaves the cages of a locked layer alone.
TEST_F(Cage, FreezingEveryCageSkipsLockedLayers)
{
    cube();
    cageObject(2, 1);
    LAYER* locked = LAY_Create(2, 0, 0);
    ASSERT_NE(locked, nullptr);
    std::swap(layer, locked);
    cube();
    cageObject(2, 1);
    std::swap(layer, locked);
    locked->wFlags |= LAYER_LOCKED;
    iLayerAction = LAYERACTION_ALL;
    iFirstLayer = LAY_GetPos(layer) < LAY_GetPos(locked) ? LAY_GetPos(layer) : LAY_GetPos(locked);
    iLastLayer = LAY_GetPos(layer) < LAY_GetPos(locked) ? LAY_GetPos(locked) : LAY_GetPos(layer);
    MESH_FreezeMeshes();
    EXPECT_EQ(layer->pObject[0].iDrawType, DRAWTYPE_PLAIN);
    EXPECT_EQ(layer->iNbFacet, 24);
    EXPECT_EQ(locked->pObject[0].iDrawType, DRAWTYPE_CAGE);
    EXPECT_EQ(locked->iNbFacet, 6);
}

TEST_F(Cage, WithoutVirtualsOnlyTheProfileGetsVectors)
{
    // Once subdivided, each of the cube's twelve edges is two profile edges; the edges inside its faces are hidden.
    for (uint8_t virtuals : {0, 1}) {
        SCOPED_TRACE(int(virtuals));
        TearDown();
        SetUp();
        cube();
        OBJECT* o = cageObject(2, 1);
        SCULPT3D_WriteKeys(o, 2, 1, 0, virtuals);
        ASSERT_EQ(MESH_FreezeObject(layer, o), 1);
        EXPECT_EQ(layer->iNbVector, virtuals ? 48 : 24);
    }
}

TEST_F(Cage, SettingsFromTheObjectKeys)
{
    cube();
    OBJECT* o = cageObject(0, 0);
    SCULPT3D s{};
    // Without keys: Stam-Loop at the preview level, virtual edges as the profile setting says.
    SCULPT3D_InitSculptorFromCage(&s, o, 1);
    EXPECT_EQ(s.type, 2);
    EXPECT_EQ(s.stamLoopLevel, 2);
    EXPECT_EQ(s.withVirtuals, 0);
    // Level 0 on an object without keys makes them: Stam-Loop, tolerance 0, virtual edges on.
    ObjectSetObjectSmoothingLevel(o, 0);
    SCULPT3D_InitSculptorFromCage(&s, o, 0);
    EXPECT_EQ(s.type, 2);
    EXPECT_EQ(s.level, 0);
    EXPECT_EQ(s.withVirtuals, 1);
    // A stored count of 4 is drawn at the preview level and frozen at 4.
    ObjectSetObjectSmoothingLevel(o, 4);
    SCULPT3D_InitSculptorFromCage(&s, o, 1);
    EXPECT_EQ(s.stamLoopLevel, 2);
    EXPECT_EQ(s.showEdges, 0);
    SCULPT3D_InitSculptorFromCage(&s, o, 0);
    EXPECT_EQ(s.stamLoopLevel, 4);
    EXPECT_EQ(s.showEdges, 1);
}

TEST_F(Cage, SettingsRecordStoredWhole)
{
    SUBDIV3D s{};
    s.window = reinterpret_cast<HWND>(uintptr_t(0x123456789abcULL));
    s.creaseStep = -4;  // the wheel steps are the user's and survive the defaults
    SUBDIV3D_Init(&s);
    EXPECT_EQ(s.withVirtuals, 0);
    EXPECT_EQ(s.type, 3);
    s.stamLoopLevel = 4;
    s.tolerance = 0.25f;
    s.rect[0] = 40, s.rect[1] = 50, s.rect[2] = 300, s.rect[3] = 400;
    uint8_t stored[SCULPT3D_STOREDSIZE];
    SCULPT3D_Store(s, stored);
    EXPECT_EQ(stored[0] | stored[1] | stored[2] | stored[3], 0);  // no window in the stored form
    EXPECT_EQ(stored[16], 0);
    EXPECT_EQ(stored[17], 3);  // big-endian kind
    SUBDIV3D back{};
    ASSERT_TRUE(SCULPT3D_Load(&back, stored, SCULPT3D_STOREDSIZE));
    EXPECT_EQ(back.window, nullptr);
    EXPECT_EQ(back.stamLoopLevel, 4);
    EXPECT_FLOAT_EQ(back.tolerance, 0.25f);
    EXPECT_EQ(back.rect[3], 400);
    EXPECT_EQ(back.creaseStep, -4);
    // A short record, an unknown kind or an absurd count change nothing.
    EXPECT_FALSE(SCULPT3D_Load(&back, stored, 67));
    uint8_t bad[SCULPT3D_STOREDSIZE];
    std::memcpy(bad, stored, sizeof bad);
    bad[17] = 9;
    EXPECT_FALSE(SCULPT3D_Load(&back, bad, SCULPT3D_STOREDSIZE));
    std::memcpy(bad, stored, sizeof bad);
    bad[22] = 0x7f;
    EXPECT_FALSE(SCULPT3D_Load(&back, bad, SCULPT3D_STOREDSIZE));
    EXPECT_EQ(back.stamLoopLevel, 4);
}

TEST_F(Cage, CreaseWeightsOfEdgesAndTheirStoredForm)
{
    nodes({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 2, 0}, {-1, 1, 0}});
    uint32_t* list = nullptr;
    ASSERT_TRUE(AllocPtr2_(&list, 0, 6 * 4));
    for (uint32_t k = 0; k < 6; ++k)
        list[k] = k;
    ASSERT_EQ(Facet_Add(layer, 1, 5, 6, 0, 0, 0, 0, list, 0, 0), 1);
    quad(0, 1, 2, 3);
    const int hexagon = 0, q = 1;
    float v = -1;
    // The sixth edge of a hexagon sets every slot; any edge from the fifth on reads slot 0.
    EXPECT_EQ(MESH_SetCreaseValueForEdge(layer, hexagon, 5, 0, 3.0f), 1);
    for (float c : Facet_Creases(layer, hexagon).w)
        EXPECT_EQ(c, 3.0f);
    ASSERT_EQ(Facet_SetCreases(layer, hexagon, FACETCREASE{{2.0f, 3.0f, 3.0f, 3.0f}}), 1);
    ASSERT_EQ(MESH_GetCreaseValueForEdge(layer, hexagon, 4, 5, &v), 1);
    EXPECT_EQ(v, 2.0f);
    // A quadrangle's edge by either direction; an edge it does not have.
    EXPECT_EQ(MESH_SetCreaseValueForEdge(layer, q, 2, 1, 5.0f), 1);
    EXPECT_EQ(Facet_Creases(layer, q).w[1], 5.0f);
    EXPECT_EQ(MESH_SetCreaseValueForEdge(layer, q, 0, 2, 1.0f), 0);
    // The cage records carry them.
    MESH mesh{};
    MESH_Init(&mesh, layer);
    const int32_t facets[] = {1};
    MESH_CollectFaces(&mesh, layer, facets, 1, 1, 0, nullptr, nullptr);
    ASSERT_EQ(mesh.quadCount, 1);
    EXPECT_EQ(mesh.quads[0].crease[2], 5.0f);  // the same side, in the library's winding (0, 3, 2, 1)
    MESH_FreePointers(&mesh, 1);
    // Stored and read back; a weight that is no number of zero or more reads as smooth.
    uint8_t stored[FACET_STOREDSIZE];
    FACETCREASE written = Facet_Creases(layer, q);
    written.w[3] = -2.0f;
    written.w[0] = std::nanf("");
    Facet_ConvertEndian(&layer->pFacet[q], stored, 0, &written, nullptr);
    FACET back{};
    FACETCREASE read{};
    Facet_ConvertEndian(&back, stored, 1, &read, nullptr);
    EXPECT_EQ(read.w[1], 5.0f);
    EXPECT_EQ(read.w[0], 0.0f);
    EXPECT_EQ(read.w[3], 0.0f);
}

TEST_F(Cage, QuadrangulatingTwoTrianglesOfASquare)
{
    nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    tri(0, 1, 2), tri(0, 2, 3);
    for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}})
        Vector_Add(layer, a, b, 0, nullptr, 1, 0);
    Facet_AddToSelection(layer, 0, 0, 0, 0, nullptr);
    Facet_AddToSelection(layer, 1, 0, 0, 0, nullptr);
    ASSERT_EQ(QUAD_Quadrangulate(layer), 1);
    ASSERT_EQ(layer->iNbFacet, 1);
    EXPECT_EQ(quads(), 1);
    EXPECT_EQ(layer->iNbNode, 4);
    EXPECT_EQ(layer->iNbVector, 4);
    EXPECT_EQ(Vector_Exist(layer, 0, 2, 1), -1);
}

TEST_F(Cage, QuadrangulatingPartOfAMeshKeepsItsEdgesWeights)
{
    // A square of two triangles beside a triangle that stays: the square's side shared with that triangle stays
    // smooth, and the weight set on its outer side 3-0 stays; the other outer sides stay smooth.
    nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0.5f, 0}});
    tri(0, 1, 2), tri(0, 2, 3), tri(1, 4, 2);
    ASSERT_EQ(Facet_SetCreases(layer, 1, FACETCREASE{{0, 0, 2.5f, 0}}), 1);  // the side from node 3 to node 0
    Facet_AddToSelection(layer, 0, 0, 0, 0, nullptr);
    Facet_AddToSelection(layer, 1, 0, 0, 0, nullptr);
    ASSERT_EQ(QUAD_Quadrangulate(layer), 1);
    ASSERT_EQ(layer->iNbFacet, 2);
    int square = -1;
    for (int f = 0; f < layer->iNbFacet; ++f)
        if (FACET_NodeCount(&layer->pFacet[f]) == 4)
            square = f;
    ASSERT_GE(square, 0);
    for (auto [a, b, want] : {std::tuple{1, 2, 0.0f}, {3, 0, 2.5f}, {0, 1, 0.0f}, {2, 3, 0.0f}}) {
        float v = -1;
        ASSERT_EQ(MESH_GetCreaseValueForEdge(layer, square, a, b, &v), 1);
        EXPECT_EQ(v, want) << a << "-" << b;
    }
}

TEST_F(Cage, PushingAFacetGivesAClosedBodyWeldedToTheMesh)
{
    // The selected facet moved out by one, joined by walls along its border; the base goes and the new body's
    // nodes that meet the old ones are welded to them.
    struct Case {
        const char* name;
        void (Cage::*make)();
        int facet, mode;
        int nodes, facets, border;
    } cases[] = {
        {"cube, top extruded", &Cage::cube, 1, 3, 12, 10, 0},
        {"cube, top pushed along z", &Cage::cube, 1, 2, 12, 10, 0},
        {"cylinder, a side pushed out", &Cage::cylinder, 0, 3, 18, 22, 0},
        {"grid patch, a corner quadrangle raised", &Cage::grid, 0, 3, 13, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        (this->*c.make)();
        const int facetsBefore = layer->iNbFacet;
        Facet_AddToSelection(layer, c.facet, 1, 0, 0, nullptr);
        PUSH3D s{};
        PUSH3D_Init(&s);
        s.mode = c.mode;
        s.direction[0] = 0, s.direction[1] = 0, s.direction[2] = 1;
        ASSERT_EQ(PUSH3D_BuildCage(&s, layer), 1);
        ASSERT_EQ(PUSH3D_Generate(&s, layer), 1);
        PUSH3D_FreeCage(&s);
        EXPECT_EQ(layer->iNbNode, c.nodes);
        EXPECT_EQ(layer->iNbFacet, c.facets);
        EXPECT_EQ(layer->iNbFacet, facetsBefore - 1 + 5);
        const Sides sd = sides();
        EXPECT_EQ(sd.twice, 0);
        EXPECT_EQ(sd.border, c.border);
        int skin = 0, wall = 0;
        for (int i = 0; i < layer->iNbObject; ++i) {
            skin += std::strncmp(layer->pObject[i].szName, "SKIN", 4) == 0;
            wall += std::strncmp(layer->pObject[i].szName, "WALL", 4) == 0;
        }
        EXPECT_EQ(skin, 1);
        EXPECT_EQ(wall, 1);
    }
}

// A face of a cage object pushed out, welded and in place of its base: the new body's nodes join the cage object and
// the object above it, so that the cage's facets are the whole pushed body and the new objects lie inside the cage
// in the hierarchy. Kept apart when the body is not welded, when the base stays, or when the faces are not the
// cage's.
TEST_F(Cage, AFacePushedOnACageJoinsTheCageObject)
{
    struct Case {
        const char* name;
        uint8_t weld, removeBase, cage;
        int cageNodes, cageFacets;
    } cases[] = {
        {"welded, base removed", 1, 1, 1, 12, 10},
        {"not welded", 0, 1, 1, 8, 5},
        {"base kept", 1, 0, 1, 8, 6},
        {"a plain object, not a cage", 1, 1, 0, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        cube();
        Node_AddLone(layer, 9, 9, 9, 0);  // a node of the group only
        int32_t* all = nullptr;
        ASSERT_TRUE(AllocPtr2_(&all, 0, layer->iNbNode * 4));
        for (int k = 0; k < layer->iNbNode; ++k)
            all[k] = k;
        ASSERT_NE(Object_AddToLayer(layer, "group", all, layer->iNbNode, DRAWTYPE_PLAIN, 1), nullptr);
        int32_t* box = nullptr;
        ASSERT_TRUE(AllocPtr2_(&box, 0, 8 * 4));
        for (int k = 0; k < 8; ++k)
            box[k] = k;
        ASSERT_NE(Object_AddToLayer(layer, "cage", box, 8, c.cage ? DRAWTYPE_CAGE : DRAWTYPE_PLAIN, 1), nullptr);
        Facet_AddToSelection(layer, 1, 1, 0, 0, nullptr);
        PUSH3D s{};
        PUSH3D_Init(&s);
        s.mode = 3;
        s.weld = c.weld, s.removeBase = c.removeBase;
        ASSERT_EQ(PUSH3D_BuildCage(&s, layer), 1);
        ASSERT_EQ(PUSH3D_Generate(&s, layer), 1);
        PUSH3D_FreeCage(&s);
        int cage = -1, group = -1, skin = -1, wall = -1;
        for (int i = 0; i < layer->iNbObject; ++i) {
            if (std::strcmp(layer->pObject[i].szName, "cage") == 0) cage = i;
            if (std::strcmp(layer->pObject[i].szName, "group") == 0) group = i;
            if (std::strncmp(layer->pObject[i].szName, "SKIN", 4) == 0) skin = i;
            if (std::strncmp(layer->pObject[i].szName, "WALL", 4) == 0) wall = i;
        }
        ASSERT_GE(wall, 0);
        ASSERT_GE(cage, 0);
        ASSERT_GE(group, 0);
        ASSERT_GE(skin, 0);
        const OBJECT& o = layer->pObject[cage];
        EXPECT_EQ(o.iNbNode, c.cageNodes);
        int count = 0;
        int32_t* facets = Facet_FacetListFromNodeList(layer, o.pNodeList, o.iNbNode, &count);
        EXPECT_EQ(count, c.cageFacets);
        AllocPtr2_(&facets, 0, 0);
        // The group still holds the cage (and with it every node of the layer when the body joined); the cage holds
        // the walls (which hold the moved face) when it took the body in.
        const bool joined = c.cageNodes == 12;
        EXPECT_EQ(layer->pObject[group].iNbNode, joined ? layer->iNbNode : 9);
        auto childOf = [&](int father, int child) {
            const OBJECT& f = layer->pObject[father];
            for (int k = 0; k < f.iNbChild; ++k)
                if (f.pChildList[k] == child)
                    return true;
            return false;
        };
        EXPECT_TRUE(childOf(group, cage));
        EXPECT_EQ(childOf(cage, wall), joined);
        EXPECT_EQ(childOf(wall, skin), true);
    }
}

// Whatever the switches, the pushed body is wound as the mesh it joins and as the model's solids are: on a cube
// wound clockwise seen from outside, pushing its top face out or in leaves a closed body (each side once each way)
// of the volume the push gives, negative by the right-hand rule.
TEST_F(Cage, PushedBodiesAreWoundAsTheModelsSolids)
{
    struct Case {
        const char* name;
        float distance;
        uint8_t removeBase, weld, neighbours;
        double volume;
    } cases[] = {
        {"out, base removed, welded", 1, 1, 1, 0, -2},
        {"out, base kept, welded", 1, 0, 1, 0, -2},
        {"out, base removed, welded, with neighbours", 1, 1, 1, 1, 0},  // the neighbours move too: no set volume
        {"in, base removed, welded", -0.5f, 1, 1, 0, -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        cube();
        Facet_AddToSelection(layer, 1, 1, 0, 0, nullptr);
        PUSH3D s{};
        PUSH3D_Init(&s);
        s.mode = 3;
        s.distance = c.distance;
        s.removeBase = c.removeBase, s.weld = c.weld, s.withNeighbours = c.neighbours;
        ASSERT_EQ(PUSH3D_BuildCage(&s, layer), 1);
        ASSERT_EQ(PUSH3D_Generate(&s, layer), 1);
        PUSH3D_FreeCage(&s);
        if (!c.removeBase)
            continue;  // the base stays inside the body: not a closed surface
        const Sides sd = sides();
        EXPECT_EQ(sd.twice, 0);
        EXPECT_EQ(sd.border, 0);
        if (c.volume != 0)
            EXPECT_NEAR(shapes::Volume(layer), c.volume, 1e-4);
        else
            EXPECT_LT(shapes::Volume(layer), -1);
    }
}

TEST_F(Cage, PushSwitchesChooseWhatIsWritten)
{
    // The cube's top extruded by one, with what is written chosen: the moved face, the walls, or neither (then the
    // nodes and the lines of the whole result, an "EXTR" object). The base goes and the new nodes weld to the cube.
    struct Case {
        const char* name;
        uint8_t moved, walls;
        int facets, border, skin, wall, extr;
    } cases[] = {
        {"everything", 1, 1, 10, 0, 1, 1, 0},
        {"the walls only", 0, 1, 9, 4, 0, 1, 0},
        {"the moved face only", 1, 0, 6, 8, 1, 0, 0},
        {"neither", 0, 0, 5, 4, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        cube();
        Facet_AddToSelection(layer, 1, 1, 0, 0, nullptr);
        PUSH3D s{};
        PUSH3D_Init(&s);
        s.mode = 3;
        s.withMovedFaces = c.moved;
        s.withBorderWalls = s.withInnerWalls = c.walls;
        ASSERT_EQ(PUSH3D_BuildCage(&s, layer), 1);
        ASSERT_EQ(PUSH3D_Generate(&s, layer), 1);
        PUSH3D_FreeCage(&s);
        EXPECT_EQ(layer->iNbNode, 12);
        EXPECT_EQ(layer->iNbFacet, c.facets);
        EXPECT_EQ(layer->iNbVector, 4);  // the new uprights: the cube has no lines, its sides are hidden edges
        const Sides sd = sides();
        EXPECT_EQ(sd.twice, 0);
        EXPECT_EQ(sd.border, c.border);
        int skin = 0, wall = 0, extr = 0;
        for (int i = 0; i < layer->iNbObject; ++i) {
            skin += std::strncmp(layer->pObject[i].szName, "SKIN", 4) == 0;
            wall += std::strncmp(layer->pObject[i].szName, "WALL", 4) == 0;
            extr += std::strncmp(layer->pObject[i].szName, "EXTR", 4) == 0;
        }
        EXPECT_EQ(skin, c.skin);
        EXPECT_EQ(wall, c.wall);
        EXPECT_EQ(extr, c.extr);
        // The result's box, which the model's extents take in while the palette shows it, reaches z = 2.
        EXPECT_FLOAT_EQ(BBoxMax[2], 2.0f);
        EXPECT_FLOAT_EQ(BBoxMin[2], 1.0f);
    }
    MESH_SetPreviewBox(nullptr);
    float lo[3], hi[3];
    EXPECT_FALSE(MESH_PreviewBox(lo, hi));
    // The wheel: the flatness stays within 0 to 10, the distance and the direction do not.
    EXPECT_DOUBLE_EQ(PUSH3D_WheelValue(0.0005, 1, -3, plat::FourCC("Plan")), 0.0);
    EXPECT_DOUBLE_EQ(PUSH3D_WheelValue(9.5, -1, 0, plat::FourCC("Plan")), 10.0);
    EXPECT_DOUBLE_EQ(PUSH3D_WheelValue(0.5, 1, 0, plat::FourCC("Bord")), -0.5);
    EXPECT_DOUBLE_EQ(PUSH3D_WheelValue(1.0, -2, -1, plat::FourCC("On_X")), 1.2);
}

TEST_F(Cage, ConnectingTwoFacesByABand)
{
    // Two squares one above the other, facing away from each other; a triangle aside.
    nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {5, 5, 0},
           {6, 5, 0}, {5, 6, 0}});
    quad(0, 3, 2, 1), quad(4, 5, 6, 7);
    tri(8, 9, 10);
    for (uint8_t open : {1, 0}) {
        SCOPED_TRACE(int(open));
        LAYER* keep = layer;
        if (!open) {
            TearDown();
            SetUp();
            nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {5, 5, 0},
                   {6, 5, 0}, {5, 6, 0}});
            quad(0, 3, 2, 1), quad(4, 5, 6, 7);
            tri(8, 9, 10);
        }
        (void)keep;
        // The squares' sides are drawn: a side without a vector is hidden and gets no band quadrangle.
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < 4; ++k)
                Vector_Add(layer, 4 * r + k, 4 * r + (k + 1) % 4, 0, nullptr, 1, 0);
        Facet_AddToSelection(layer, 0, 0, 0, 0, nullptr);
        Facet_AddToSelection(layer, 1, 0, 0, 0, nullptr);
        CONNECT3D s{};
        CONNECT_Init(&s);
        s.openEnds = open;
        s.colour = 7;
        ASSERT_EQ(CONNECT_Connect(layer, &s), 1);
        // Four band quadrangles; with open ends the squares go and the band is a tube open at both ends.
        EXPECT_EQ(layer->iNbFacet, open ? 5 : 7);
        EXPECT_EQ(layer->iNbNode, 11);
        int band = 0;
        for (int f = 0; f < layer->iNbFacet; ++f)
            band += layer->pFacet[f].iColor == 7;
        EXPECT_EQ(band, 4);
        // The band runs along each face's sides the way the face does, as the rim of a tunnel through them must:
        // open, it joins the two holes with eight border sides (and the triangle's three); kept, each face shares
        // its four sides with the band in the same direction.
        const Sides sd = sides();
        EXPECT_EQ(sd.twice, open ? 0 : 8);
        EXPECT_EQ(sd.border, 11);
    }
    // A quadrangle and a triangle cannot be joined: nothing changes.
    Facet_SelectionFree(layer);
    Facet_AddToSelection(layer, 1, 0, 0, 0, nullptr);
    Facet_AddToSelection(layer, 2, 0, 0, 0, nullptr);
    const int before = layer->iNbFacet;
    CONNECT3D s{};
    CONNECT_Init(&s);
    plat::TakeAlertRecord();
    EXPECT_EQ(CONNECT_Connect(layer, &s), 0);
    EXPECT_EQ(layer->iNbFacet, before);
    EXPECT_EQ(plat::TakeAlertRecord().size(), 1u) << "the refusal is told to the user";
    // Stored and read back; a damaged record is refused.
    s.colour = 12, s.transparent = 1;
    uint8_t stored[CONNECT3D_STOREDSIZE];
    CONNECT_Store(s, stored);
    CONNECT3D back{};
    ASSERT_TRUE(CONNECT_Load(&back, stored, CONNECT3D_STOREDSIZE));
    EXPECT_EQ(back.colour, 12);
    EXPECT_EQ(back.transparent, 1);
    stored[8] = 7;
    EXPECT_FALSE(CONNECT_Load(&back, stored, CONNECT3D_STOREDSIZE));
}

TEST_F(Cage, PushSettingsStoredWhole)
{
    PUSH3D s{};
    PUSH3D_Init(&s);
    s.window = reinterpret_cast<HWND>(uintptr_t(0xfeedface1234ULL));
    s.mode = 2, s.distance = -2.5f, s.direction[2] = 3.0, s.weld = 0, s.wallColour = 17;
    s.hideVectors = 1, s.hideVirtualEdges = 0, s.mergePolygons = 1, s.withNeighbours = 1;
    s.distanceDigit = -2, s.toleranceDigit = -4, s.directionDigit = 1;
    uint8_t stored[PUSH3D_STOREDSIZE];
    PUSH3D_Store(s, stored);
    EXPECT_EQ(stored[0] | stored[1] | stored[2] | stored[3], 0);
    PUSH3D back{};
    ASSERT_TRUE(PUSH3D_Load(&back, stored, PUSH3D_STOREDSIZE));
    EXPECT_EQ(back.window, nullptr);
    EXPECT_EQ(back.mode, 2);
    EXPECT_EQ(back.distance, -2.5f);
    EXPECT_EQ(back.direction[2], 3.0);
    EXPECT_EQ(back.weld, 0);
    EXPECT_EQ(back.wallColour, 17);
    EXPECT_EQ(back.hideVectors, 1);
    EXPECT_EQ(back.hideVirtualEdges, 0);
    EXPECT_EQ(back.mergePolygons, 1);
    EXPECT_EQ(back.withNeighbours, 1);
    EXPECT_EQ(back.removeBase, 1);
    EXPECT_EQ(back.distanceDigit, -2);
    EXPECT_EQ(back.toleranceDigit, -4);
    EXPECT_EQ(back.directionDigit, 1);
    EXPECT_EQ(stored[150] << 24 | stored[151] << 16 | stored[152] << 8 | stored[153], 17);  // unaligned, as stored
    EXPECT_FALSE(PUSH3D_Load(&back, stored, 155));
    stored[23] = 9;  // no such operation
    EXPECT_FALSE(PUSH3D_Load(&back, stored, PUSH3D_STOREDSIZE));
}

TEST_F(Cage, CreasedEdgesStaySharpThroughTheSurface)
{
    // The cube's top square creased fully: its corners and edge points keep z = 1 once smoothed; uncreased, the
    // smooth surface leaves the top plane everywhere but at the top face's centre (the mean of its corners).
    for (bool creased : {false, true}) {
        SCOPED_TRACE(creased);
        TearDown();
        SetUp();
        cube();
        for (int k = 0; k < 4; ++k)
            Vector_Add(layer, 4 + k, 4 + (k + 1) % 4, 0, nullptr, 1, 0);
        if (creased) {
            for (int n = 4; n < 8; ++n)
                Selection_AddNode(layer, n, 0, 0, 0);
            SUBDIV3D s{};
            SUBDIV3D_Init(&s);
            s.creaseValue = 1000.0f;
            SUBDIV3D_ApplyCreaseToSelectedEdges(&s, layer);
            // Each creased edge's weight lies in one facet only.
            int slots = 0;
            for (int f = 0; f < layer->iNbFacet; ++f)
                for (float c : Facet_Creases(layer, f).w)
                    slots += c == 1000.0f;
            EXPECT_EQ(slots, 4);
            Selection_Free(layer);
        }
        OBJECT* o = cageObject(2, 1);
        ASSERT_EQ(MESH_FreezeObject(layer, o), 1);
        int onTop = 0;
        for (int n = 0; n < layer->iNbNode; ++n)
            onTop += std::fabs(layer->pNode[n].z - 1.0f) < 1e-5f;
        EXPECT_EQ(onTop, creased ? 9 : 1);
    }
}

TEST_F(Cage, BevellingACubeCutsEveryEdgeAndCornerIntoAClosedBody)
{
    // Every facet selected: six shrunk faces, twelve edge bands and eight corner triangles, the eight old nodes
    // kept (moved in) and sixteen new ones, no line left on a side the result does not have.
    struct Case {
        const char* name;
        bool asObject;  // the node selection is an object's node set: the object gives the result its name
        const char* objectName;  // a new object is numbered as the tool's objects are
    } cases[] = {{"a plain selection", false, "BEVEL#001"}, {"the selection of an object", true, "cube"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        cube();
        if (c.asObject) {
            int32_t* list = nullptr;
            ASSERT_TRUE(AllocPtr2_(&list, 0, 8 * 4));
            for (int k = 0; k < 8; ++k) list[k] = k;
            ASSERT_NE(Object_AddToLayer(layer, "cube", list, 8, DRAWTYPE_PLAIN, 1), nullptr);
        }
        for (int f = 0; f < 6; ++f) Facet_AddToSelection(layer, f, 1, 0, 0, nullptr);
        Node_SelectionFree(layer);
        ASSERT_EQ(Selection_AddNodeNb(layer, 8), 1);
        for (int k = 0; k < 8; ++k) Selection_AddNode(layer, k, 1, 0, 0);
        BEVEL3D s{};
        BEVEL3D_Init(&s);
        s.width = 0.1f, s.angle = 10;
        ASSERT_EQ(BEVEL3D_BuildCage(&s, layer, false), 1);
        BEVEL3D_Generate(&s, layer);
        s.cage = MESH_Destroy(s.cage);
        EXPECT_EQ(layer->iNbNode, 24);
        EXPECT_EQ(layer->iNbFacet, 26);
        const Sides sd = sides();
        EXPECT_EQ(sd.twice, 0);
        EXPECT_EQ(sd.border, 0);
        EXPECT_EQ(layer->iNbVector, 48) << "one line per side of the result";
        // Every node lies on a face of the cube and 0.1 inside it on the two other axes.
        for (int k = 0; k < layer->iNbNode; ++k) {
            int onFace = 0, inset = 0;
            for (float x : {layer->pNode[k].x, layer->pNode[k].y, layer->pNode[k].z}) {
                onFace += std::fabs(x) < 1e-5f || std::fabs(x - 1) < 1e-5f;
                inset += std::fabs(x - 0.1f) < 1e-5f || std::fabs(x - 0.9f) < 1e-5f;
            }
            EXPECT_EQ(onFace, 1) << k;
            EXPECT_EQ(inset, 2) << k;
        }
        ASSERT_EQ(layer->iNbObject, 1);
        EXPECT_EQ(layer->pObject[0].iNbNode, 24);
        EXPECT_STREQ(layer->pObject[0].szName, c.objectName);
    }
}

TEST_F(Cage, BevelWheelStepsAndSettingsRecord)
{
    // The wheel steps by the field's digit and keeps each value in its range; a typed value is not clamped.
    struct Step {
        double value;
        int step;
        int8_t digit;
        const char* field;
        double expected;
    } steps[] = {{1.0, -1, 0, "Bord", 2.0},   {1.0, 1, -1, "Bord", 0.9},   {0.05, 1, -1, "Bord", 0},
                 {179.5, -1, 0, "Angl", 180}, {9.5, -1, 0, "Plan", 10},    {400, -1, 0, "Bord", 401}};
    for (const Step& t : steps)
        EXPECT_NEAR(BEVEL3D_WheelValue(t.value, t.step, t.digit, plat::FourCC(*reinterpret_cast<const char(*)[5]>(t.field))),
                    t.expected, 1e-9)
            << t.field << " " << t.value;
    BEVEL3D s{};
    BEVEL3D_Init(&s);
    s.width = 0.25f, s.angle = 12, s.mergePolygons = 1, s.hideVectors = 1, s.widthDigit = -2;
    s.rect[0] = 40, s.rect[1] = 50, s.rect[2] = 400, s.rect[3] = 380;
    uint8_t stored[BEVEL3D_STOREDSIZE];
    BEVEL3D_Store(s, stored);
    BEVEL3D back{};
    ASSERT_TRUE(BEVEL3D_Load(&back, stored, BEVEL3D_STOREDSIZE));
    EXPECT_EQ(back.width, 0.25f);
    EXPECT_EQ(back.angle, 12.0f);
    EXPECT_EQ(back.mergePolygons, 1);
    EXPECT_EQ(back.hideVectors, 1);
    EXPECT_EQ(back.showBevelFaces, 1);
    EXPECT_EQ(back.widthDigit, -2);
    EXPECT_EQ(back.rect[2], 400);
    EXPECT_EQ(back.window, nullptr);
    EXPECT_FALSE(BEVEL3D_Load(&back, stored, BEVEL3D_STOREDSIZE - 1));
    BE_PutFloat(stored + 12, std::nanf(""));
    EXPECT_FALSE(BEVEL3D_Load(&back, stored, BEVEL3D_STOREDSIZE)) << "a width that is no number";
}

TEST_F(Cage, InsetProfileOfASquareFacet)
{
    // A square of side 10, inset by 1: the inner square of side 8 and its frame, of trapezoids or, with square
    // corners, of four corner squares of side 1 and four strips of 8 by 1; with a hole, no inner facet; extruded,
    // a prism of the inner square standing on the frame; with the frame raised too, its outer walls and its rim
    // around the prism's top. The raised frame keeps the flat frame under it and the prism's sides inside it, so
    // the walls run the frame's outer sides and the rim the prism's top sides the same way.
    struct Case {
        const char* what;
        uint8_t square, hole, extrude, pyramid, all;
        int nodes, facets;
        double innerArea;  // of the facet over the inner contour (0: none)
        double ringArea;   // of the level facets but the inner one: the frame, and a raised frame's top
        int twice;
    } cases[] = {
        {"trapezoids", 0, 0, 0, 0, 0, 8, 5, 64, 36, 0},
        {"square corners", 1, 0, 0, 0, 0, 16, 9, 64, 36, 0},
        {"with a hole", 0, 1, 0, 0, 0, 8, 4, 0, 36, 0},
        {"extruded", 0, 0, 1, 0, 0, 12, 4 + 1 + 4, 64, 36, 0},
        {"extruded on the outer contour", 0, 0, 1, 1, 0, 8, 1 + 4, 64, 0, 0},
        {"extruded with the frame raised", 0, 0, 1, 0, 1, 16, 4 + 1 + 4 + 4 + 4, 64, 72, 8},
        {"extruded with square corners raised", 1, 0, 1, 0, 1, 32, 8 + 1 + 4 + 8 + 4 + 4 + 4, 64, 72, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        nodes({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
        quad(0, 1, 2, 3);
        Facet_AddToSelection(layer, 0, 1, 0, 0, nullptr);
        INNERPROFILE s{};
        INSIDEHOLE_Init(&s);
        s.width = 1, s.height = 3;
        s.squareCorners = c.square, s.openHole = c.hole, s.extrude = c.extrude, s.pyramid = c.pyramid;
        s.extrudeAll = c.all;
        bInsideProfile = c.extrude;
        ASSERT_EQ(INSIDEHOLE_Generate(&s), 1);
        bInsideProfile = 0;
        EXPECT_EQ(layer->iNbNode, c.nodes);
        EXPECT_EQ(layer->iNbFacet, c.facets);
        // No facet keeps the treated square's four corners, and the frame's facets cover the ring of area 36.
        double ring = 0, inner = 0;
        for (int f = 0; f < layer->iNbFacet; ++f) {
            const FACET& facet = layer->pFacet[f];
            const uint32_t* w = FACET_NodeWords(&facet);
            const int n = FACET_NodeCount(&facet);
            double area = 0, zmin = 1e9, zmax = -1e9;
            for (int j = 0; j < n; ++j) {
                const NODE& a = layer->pNode[w[j] & NODEWORD_INDEX];
                const NODE& b = layer->pNode[w[(j + 1) % n] & NODEWORD_INDEX];
                area += double(a.x) * b.y - double(b.x) * a.y;
                zmin = std::min(zmin, double(a.z)), zmax = std::max(zmax, double(a.z));
            }
            area = std::fabs(area) / 2;
            if (zmax - zmin > 1e-6) continue;  // a side of the prism
            const bool isInner = std::fabs(area - 64) < 1e-3 && n == 4;
            (isInner ? inner : ring) += area;
        }
        EXPECT_NEAR(ring, c.ringArea, 1e-3);
        EXPECT_NEAR(inner, c.innerArea, 1e-3);
        if (c.extrude) {
            float top = -1;
            for (int k = 0; k < layer->iNbNode; ++k) top = std::max(top, std::fabs(layer->pNode[k].z));
            EXPECT_NEAR(top, 3, 1e-4) << "the extrusion goes the height along the normal";
        }
        const Sides sd = sides();
        EXPECT_EQ(sd.twice, c.twice);
    }
}

TEST_F(Cage, InsetProfileSettingsStoredWhole)
{
    INNERPROFILE s{};
    INSIDEHOLE_Init(&s);
    s.width = 0.25f, s.height = -2, s.pyramid = 1, s.colour = 12, s.heightDigit = -1;
    uint8_t stored[INNERPROFILE_STOREDSIZE];
    INSIDEHOLE_Store(s, stored);
    INNERPROFILE back{};
    ASSERT_TRUE(INSIDEHOLE_Load(&back, stored, INNERPROFILE_STOREDSIZE));
    EXPECT_EQ(back.width, 0.25f);
    EXPECT_EQ(back.height, -2.0f);
    EXPECT_EQ(back.pyramid, 1);
    EXPECT_EQ(back.squareCorners, 1);
    EXPECT_EQ(back.colour, 12);
    EXPECT_EQ(back.heightDigit, -1);
    EXPECT_FALSE(INSIDEHOLE_Load(&back, stored, INNERPROFILE_STOREDSIZE - 1));
    BE_PutFloat(stored + 16, std::nanf(""));
    EXPECT_FALSE(INSIDEHOLE_Load(&back, stored, INNERPROFILE_STOREDSIZE)) << "a height that is no number";
}

TEST_F(Cage, TheSculptSurfaceReplacesTheCageOrGoesBesideTheModel)
{
    // One smooth level: each quadrangle gives four, each triangle four; every edge gains a node.
    struct Case {
        const char* name;
        void (Cage::*make)();
        int cageNodes, cageFacets, nodes, facets, edges, border;
    } cases[] = {
        {"cube", &Cage::cube, 8, 6, 26, 24, 48, 0},
        {"cylinder", &Cage::cylinder, 14, 18, 50, 72, 120, 0},
        {"grid patch", &Cage::grid, 9, 4, 25, 16, 40, 16},
    };
    for (const Case& c : cases)
        for (bool beside : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (beside ? ", beside" : ", in place"));
            TearDown();
            SetUp();
            (this->*c.make)();
            SCULPT3D s{};
            SCULPT3D_Init(&s);
            s.type = 2;
            s.stamLoopLevel = 1;
            s.withVirtuals = 1;
            s.cage = MESH_GenerateCage(layer, 1, 0, 1, nullptr, nullptr);
            ASSERT_NE(s.cage, nullptr);
            ASSERT_FALSE(s.cage->failed);
            CAGEPALETTE_Subdivide(&s);
            EXPECT_EQ(s.level, 2);
            const int cageBorder = sides().border;
            float cageRight = layer->pNode[0].x;
            for (int k = 0; k < layer->iNbNode; ++k)
                cageRight = std::max(cageRight, layer->pNode[k].x);
            if (!beside) {
                ASSERT_EQ(SCULPT3D_Generate(&s, layer), 1);
                EXPECT_EQ(layer->iNbNode, c.nodes);
                EXPECT_EQ(layer->iNbFacet, c.facets);
                const Sides sd = sides();
                EXPECT_EQ(sd.twice, 0);
                EXPECT_EQ(sd.border, c.border);
                EXPECT_EQ(sd.inner + sd.border, c.edges);
                EXPECT_EQ(layer->iNbVector, c.edges);
            } else {
                ASSERT_EQ(SCULPT3D_GenerateAsObject(&s, layer), 1);
                EXPECT_EQ(layer->iNbNode, c.cageNodes + c.nodes);
                EXPECT_EQ(layer->iNbFacet, c.cageFacets + c.facets);
                // The new facets stay out of the cage, which is unchanged.
                int excluded = 0;
                for (int f = 0; f < layer->iNbFacet; ++f)
                    excluded += (layer->pFacet[f].wFlags & FACET_CAGEMARK) != 0;
                EXPECT_EQ(excluded, c.facets);
                ASSERT_EQ(layer->iNbObject, 1);
                EXPECT_STREQ(layer->pObject[0].szName, "MESH");
                EXPECT_EQ(layer->pObject[0].iNbNode, c.nodes);
                // The surface lies wholly to the right of the cage.
                for (int k = c.cageNodes; k < layer->iNbNode; ++k)
                    EXPECT_GT(layer->pNode[k].x, cageRight);
                const Sides sd = sides();
                EXPECT_EQ(sd.twice, 0);
                EXPECT_EQ(sd.border, cageBorder + c.border);
            }
            s.cage = MESH_Destroy(s.cage);
        }
}

TEST_F(Cage, SculptWheelStepsStayInTheirRanges)
{
    constexpr uint32_t crease = plat::FourCC("CrsV"), tolerance = plat::FourCC("Tole"), count = plat::FourCC("Subd");
    struct Case {
        uint32_t field;
        double value;
        int32_t step;
        int8_t power;
        double expected;
    } cases[] = {
        {crease, 9.5, -1, 0, 10.0},     // never above 10
        {crease, 0.25, 1, -1, 0.15},    // by tenths
        {crease, 0.05, 1, -1, 0.0},     // never below 0
        {tolerance, 0.095, -1, -2, 0.1},
        {tolerance, 0.002, 1, -3, 0.001},
        {count, 5, -1, 0, 5},
        {count, 0, 1, 0, 0},
        {count, 2, -1, 0, 3},
        {plat::FourCC("Help"), 7, 1, 0, 7},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CAGEPALETTE_WheelValue(c.field, c.value, c.step, c.power), c.expected, 1e-9)
            << plat::FourCCText(c.field) << " " << c.value;
}

TEST_F(Cage, SculptCreasesGoIntoBothFacetsAndTheBorderReadsHard)
{
    grid();
    // The edge between the first two quadrangles (nodes 1 and 4), and the grid's border edge 0-1.
    Vector_Add(layer, 1, 4, 0, nullptr, 0, 0);
    Vector_Add(layer, 0, 1, 0, nullptr, 0, 0);
    iFirstLayer = iLastLayer = LAY_GetPos(layer);
    SCULPT3D s{};
    SCULPT3D_Init(&s);
    s.creaseValue = 2.5f;
    ASSERT_TRUE(Selection_AddNodeNb(layer, 2));
    Selection_AddNode(layer, 1, 1, 0, 0);
    Selection_AddNode(layer, 4, 1, 0, 0);
    CAGEPALETTE_ApplyCrease(&s, layer, true);
    int creased = 0;
    for (int f = 0; f < layer->iNbFacet; ++f) {
        float w = 0;
        if (MESH_GetCreaseValueForEdge(layer, f, 1, 4, &w) && w == 2.5f)
            ++creased;
    }
    EXPECT_EQ(creased, 2);
    float read = 0;
    EXPECT_TRUE(CAGEPALETTE_CreaseOfSelectedEdge(layer, &read));
    EXPECT_EQ(read, 2.5f);
    Selection_Free(layer);
    ASSERT_TRUE(Selection_AddNodeNb(layer, 2));
    Selection_AddNode(layer, 0, 1, 0, 0);
    Selection_AddNode(layer, 1, 1, 0, 0);
    EXPECT_TRUE(CAGEPALETTE_CreaseOfSelectedEdge(layer, &read));
    EXPECT_EQ(read, 10.0f);
}

TEST(CageLabels, CreaseWeightsAreLabelledWithoutTrailingZeros)
{
    const struct {
        float weight;
        bool border;
        const char* label;
    } cases[] = {{0.0f, false, ""}, {-1.0f, false, ""}, {2.5f, false, "2.5"}, {1.0f, false, "1"},
                 {0.125f, false, "0.125"}, {3.0f, true, "!M!"}, {0.0f, true, "!M!"}};
    for (const auto& c : cases)
        EXPECT_EQ(CAGEPALETTE_CreaseLabel(c.weight, c.border), c.label) << c.weight;
}
