// Object marks from the selection, picking at a point, edge look-up, selection toggling and measures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../layernames.h"
#include "fixture.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "shell/globals.h"
#include "windowing/strings.h"

namespace {

// Copies the indices into a heap block of 4 bytes each, because Object_Add and Facet_Add are given
// a list pointer. The tests do not free the block after handing it over.
int32_t* List(std::initializer_list<int32_t> nodes)
{
    int32_t* list = nullptr;
    AllocPtr2_(&list, 0, static_cast<int>(nodes.size() * 4));
    int i = 0;
    for (int32_t v : nodes)
        list[i++] = v;
    return list;
}

OBJECT* Add(LAYER* layer, const char* name, std::initializer_list<int32_t> nodes, int type = 0)
{
    return Object_Add(layer, name, List(nodes), static_cast<int>(nodes.size()), type, 0, 0, 0);
}

// A closed cube of six quadrangles of side 1 at (ox, 0, 0); its nodes start at the layer's node count.
int Cube(LAYER* layer, float ox)
{
    // Taken before any node is added, so the facets below can refer to the cube's own corners even
    // when the layer already holds another cube.
    int b = layer->iNbNode;
    // x runs fastest, so corner (x, y, z) gets index b + x + 2y + 4z; corner (1, 0, 1) is b + 5.
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                Node_AddLone(layer, ox + static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 0);
    // Each face is listed so that its normal points outwards. Two faces that share an edge
    // therefore run along it in opposite directions: 0, 2, 3, 1 closes from 1 to 0, while 0, 1, 5,
    // 4 starts from 0 to 1.
    const int q[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : q)
        Facet_Add(layer, 1, 1, 4, static_cast<uint32_t>(b + f[0]), static_cast<uint32_t>(b + f[1]),
                  static_cast<uint32_t>(b + f[2]), static_cast<uint32_t>(b + f[3]), nullptr, 0, 0);
    return b;
}

class ObjectsSearch : public ModelTest {};

}  // namespace

TEST_F(ObjectsSearch, MarksFromTheSelection)
{
    LAYER* layer = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}});
    Add(layer, "Quad", {0, 1, 2, 3});
    Add(layer, "Tri", {0, 1, 2});
    Add(layer, "Empty", {});
    Add(layer, "Far", {4});
    for (int v : {0, 1, 2, 3})
        Selection_AddNode(layer, v, 0, 0, 0);
    int slot = -1, index = -1;
    // With a first argument of 1 the object must hold the whole selection. Quad has all four
    // selected nodes; Tri has only three of them and stays unmarked.
    EXPECT_EQ(Object_ObjectFlagBySelection(1, &slot, &index, 1), 1);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(layer->pObject[0].wFlags & OBJ_FLAGGED);
    EXPECT_FALSE(layer->pObject[1].wFlags & OBJ_FLAGGED);
    layer->pObject[3].wFlags |= OBJ_MARK2;
    // With 0 it is enough that all nodes of the object are selected. That holds for Empty too,
    // since it has no node outside the selection, but not for Far.
    EXPECT_EQ(Object_ObjectFlagBySelection(0, nullptr, nullptr, 1), 3);  // quad, triangle and the empty one
    EXPECT_TRUE(layer->pObject[3].wFlags & OBJ_MARK2);                   // a mark not requested stays
    Selection_Free(layer);
    // With nothing selected even the object without nodes is not counted. The mask 3 asks for both
    // marks, so both are cleared, including the one set by hand on Far.
    EXPECT_EQ(Object_ObjectFlagBySelection(0, nullptr, nullptr, 3), 0);
    EXPECT_FALSE(layer->pObject[0].wFlags & OBJ_FLAGGED);
    EXPECT_FALSE(layer->pObject[3].wFlags & OBJ_MARK2);
}

TEST_F(ObjectsSearch, PickingCyclesAndDescends)
{
    LAYER* layer = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    pLayerCur = layer;
    // Picking works on the screen position, so it is set by hand: nodes 0 to 3 lie at x = 100,
    // 150, 200 and 250, all at y = 100.
    for (int i = 0; i < 4; ++i) {
        layer->pNode[i].xs = 100.0f + 50.0f * i;
        layer->pNode[i].ys = 100.0f;
    }
    Add(layer, "Outer", {0, 1, 2, 3});
    Add(layer, "Middle", {0, 1, 2});
    Add(layer, "Inner", {0, 1});
    Add(layer, "Other", {3});
    int slot, index, level;
    iLastLayerFound = -1;  // no pick before this one (an earlier test's pick is remembered)
    // Three objects hold node 0: repeated picks cycle through them.
    std::vector<int> hits;
    // The point is one unit beside node 0. The fourth pick comes back to the first object, and
    // Other never shows up because it holds only node 3.
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(Object_Search(101, 100, &slot, &index), 1);
        hits.push_back(index);
    }
    EXPECT_EQ(hits, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(Object_Search(400, 400, &slot, &index), 0);
    // The scan of nodes under the point and the objects holding them resumes where the caller left it.
    int node, object;
    // Node 3 at x = 250 is held by Outer (0) and Other (3), so the scan must report these two and
    // then end.
    ASSERT_EQ(Object_GetNearestObjectFromPoint(251, 100, &slot, &node, &object), 1);
    EXPECT_EQ(node, 3);
    EXPECT_EQ(object, 0);
    // The scan starts at the object index it is given, so the caller steps past the last hit to
    // avoid getting it again.
    ++object;
    ASSERT_EQ(Object_GetNextObject(251, 100, iLastLayer, &slot, &node, &object), 1);
    EXPECT_EQ(object, 3);
    ++object;
    EXPECT_EQ(Object_GetNextObject(251, 100, iLastLayer, &slot, &node, &object), 0);
    // The nesting is Outer at level 0, Middle at 1 and Inner at 2. Both search directions must
    // agree on it.
    for (unsigned char topDown : {0, 1}) {
        bSelectTopDown = topDown;
        // The last object found is remembered between picks; without this reset the search could
        // go on from it instead of starting afresh.
        iLastObjectFound = -1;
        ASSERT_EQ(Object_SearchObjectAtDeepestLevel(101, 100, &slot, &index, &level), 1);
        EXPECT_EQ(level, 2);
        EXPECT_EQ(index, 2);
        // The level is an input here: 1 asks for Middle.
        level = 1;
        iLastObjectFound = -1;
        ASSERT_EQ(Object_SearchObjectAtGivenLevel(101, 100, &slot, &index, &level), 1);
        EXPECT_EQ(index, 1);
    }
    // The setting is global and would otherwise carry over into later tests.
    bSelectTopDown = 0;
}

TEST_F(ObjectsSearch, EdgeLookUpAndToggling)
{
    LAYER* layer = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    Add(layer, "Contour", {0, 1, 2, 3});
    Add(layer, "SPN", {0, 1, 2, 3}, 1);
    int dir;
    // The result is the position in the object's list where the edge starts, and dir is 1 when the
    // edge runs as asked and 2 when it runs backwards. Asked for 0-3, the contour has 3-0,
    // starting at position 3.
    EXPECT_EQ(Object_ObjectFound(layer, 0, 0, 3, &dir), 3);  // b-a across the wrap
    EXPECT_EQ(dir, 2);
    EXPECT_EQ(Object_ObjectFound(layer, 0, 1, 2, &dir), 1);
    EXPECT_EQ(dir, 1);
    EXPECT_EQ(Object_ObjectFound(layer, 1, 1, 2, &dir), -1);  // a spline
    Selection_AddNode(layer, 1, 0, 0, 0);
    Selection_AddNode(layer, 3, 0, 0, 0);
    OBJECT* o = Add(layer, "Pair", {0, 1});
    // The last argument asks for toggling. With nodes 1 and 3 selected, the pair 0, 1 takes node 1
    // out and puts node 0 in, which leaves 3, 0.
    ASSERT_EQ(Object_AddpObjToSelection(layer, o, 1), 1);
    EXPECT_EQ(std::vector<int32_t>(layer->selNode.pList, layer->selNode.pList + layer->selNode.iNb),
              (std::vector<int32_t>{3, 0}));
    // Index 99 is beyond the three objects, so nothing is selected and 0 comes back.
    EXPECT_EQ(Object_AddToSelection(layer, 99, 0), 0);
}

TEST_F(ObjectsSearch, CubeMeasures)
{
    LAYER* layer = LAY_Create(1, 0, 0);
    int b = Cube(layer, 0);
    std::vector<int32_t> nodes;
    for (int i = 0; i < 8; ++i)
        nodes.push_back(b + i);
    double volume;
    float area, centroid[3];
    MODELEXTREMA extent;
    // The result counts the closed pieces, here 1; 0 and negative values say why there is no
    // volume.
    ASSERT_EQ(Object_GetTopologyDataFromNodeList(layer, nodes.data(), 8, &volume, &area, centroid, &extent), 1);
    EXPECT_NEAR(volume, 1.0, 1e-9);
    EXPECT_NEAR(area, 6.0f, 1e-5);
    EXPECT_NEAR(centroid[0], 0.5f, 1e-6);
    EXPECT_NEAR(centroid[1], 0.5f, 1e-6);
    EXPECT_NEAR(centroid[2], 0.5f, 1e-6);
    EXPECT_EQ(extent.xSize, 1.0f);
    // Two separate cubes: several pieces, and their volumes add up.
    int c = Cube(layer, 5);
    for (int i = 0; i < 8; ++i)
        nodes.push_back(c + i);
    // Outputs that are not wanted may be null.
    ASSERT_EQ(Object_GetTopologyDataFromNodeList(layer, nodes.data(), 16, &volume, nullptr, nullptr, nullptr), 2);
    EXPECT_NEAR(volume, 2.0, 1e-9);
    // Without one facet the first cube is not closed.
    Facet_Del(layer, 0, 1);
    // Only the first cube's nodes are passed, so the intact second cube does not take part.
    EXPECT_EQ(Object_GetTopologyDataFromNodeList(layer, nodes.data(), 8, &volume, nullptr, nullptr, nullptr), 0);
    // Nodes without facets.
    const int32_t lone[] = {0};
    LAYER* empty = LayerWithNodes(2, {{0, 0, 0}});
    // A result of -1 tells nodes without facets apart from an open surface, which gives 0.
    EXPECT_EQ(Object_GetTopologyDataFromNodeList(empty, lone, 1, &volume, nullptr, nullptr, nullptr), -1);
}

TEST_F(ObjectsSearch, QuadrangleWithADegenerateFirstHalfKeepsItsGoodHalf)
{
    // V0, V1, V2 on one line; V0, V2, V3 a right triangle of area 2.
    LAYER* layer = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}});
    // Split from V0, the quadrangle gives the triangle 0, 1, 2 of area zero and the triangle 0, 2,
    // 3 of area 2. Dropping the whole facet because of the first would lose the second.
    Facet_Add(layer, 1, 1, 4, 0, 1, 2, 3, nullptr, 0, 0);
    // Closing it needs the other side: the same quadrangle reversed.
    Facet_Add(layer, 1, 1, 4, 3, 2, 1, 0, nullptr, 0, 0);
    const int32_t nodes[] = {0, 1, 2, 3};
    float area = 0;
    double volume;
    ASSERT_GE(Object_GetTopologyDataFromNodeList(layer, nodes, 4, &volume, &area, nullptr, nullptr), 1);
    // Area 2 on each of the two sides.
    EXPECT_NEAR(area, 4.0f, 1e-5);
}

TEST_F(ObjectsSearch, DimensionVolumeKeepsTheListFlags)
{
    LAYER* layer = LAY_Create(1, 0, 0);
    Cube(layer, 0);
    std::vector<int32_t> list;
    for (int i = 0; i < 8; ++i)
        list.push_back(static_cast<int32_t>(static_cast<uint32_t>(i) | NODEWORD_VIRTUAL));
    // The measure needs bare indices, while the caller's list has a flag bit on each entry. The
    // copy shows that the list comes back unchanged.
    std::vector<int32_t> before = list;
    double volume;
    ASSERT_EQ(Object_GetVolumeForDim(layer, list.data(), 8, &volume), 1);
    EXPECT_NEAR(volume, 1.0, 1e-9);
    EXPECT_EQ(list, before);
}

TEST_F(ObjectsSearch, ConcavePrismAndNonManifoldMeasures)
{
    // An L-shaped prism with polygon ends: the polygons are triangulated, so the concave ends measure right.
    LAYER* layer = LAY_Create(1, 0, 0);
    const float l[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (int z = 0; z < 2; ++z)
        for (const auto& p : l)
            Node_AddLone(layer, p[0], p[1], static_cast<float>(z), 0);
    for (int z = 0; z < 2; ++z) {
        // A facet of six nodes takes them from a heap list, so the four direct node arguments are
        // just zeros; the quadrangles below do the reverse.
        uint32_t* list = nullptr;
        AllocPtr2_(&list, 0, 6 * 4);
        // The lower end runs backwards, 5 to 0, so that its normal points down and out, while the
        // upper end runs forwards from 6 to 11.
        for (uint32_t k = 0; k < 6; ++k)
            list[k] = z ? 6 + k : 5 - k;
        Facet_Add(layer, 1, 1, 6, 0, 0, 0, 0, list, 0, 0);
    }
    for (uint32_t k = 0; k < 6; ++k)
        Facet_Add(layer, 1, 1, 4, k, (k + 1) % 6, 6 + (k + 1) % 6, 6 + k, nullptr, 0, 0);
    std::vector<int32_t> nodes;
    for (int32_t i = 0; i < 12; ++i)
        nodes.push_back(i);
    double volume = 0;
    float area = 0, centroid[3];
    ASSERT_EQ(Object_GetTopologyDataFromNodeList(layer, nodes.data(), 12, &volume, &area, centroid, nullptr), 1);
    // The L has area 2 + 1 = 3 and the height is 1. The surface is two ends of 3 plus a perimeter
    // of 8, which makes 14.
    EXPECT_NEAR(volume, 3.0, 1e-6);
    EXPECT_NEAR(area, 14.0f, 1e-4);
    EXPECT_NEAR(centroid[2], 0.5f, 1e-5);
    // A third facet on one edge: no surface can be made of them.
    Node_AddLone(layer, 1, -1, 0.5f, 0);
    nodes.push_back(12);
    // Edge 0-1 already belongs to the lower end and to the first side, so this triangle is its
    // third facet.
    Facet_Add(layer, 1, 1, 3, 0, 1, 12, 0, nullptr, 0, 0);
    EXPECT_EQ(Object_GetTopologyDataFromNodeList(layer, nodes.data(), 13, &volume, nullptr, nullptr, nullptr), -2);
}

TEST_F(ObjectsSearch, AConcaveFacetIsMeasuredWhole)
{
    // An L-shaped prism of height 1: two L faces of area 3 and six sides along a perimeter of 8.
    const float lx[6] = {0, 2, 2, 1, 1, 0}, ly[6] = {0, 0, 1, 1, 2, 2};
    LAYER* layer = LAY_Create(1, 0, 0);
    for (int z = 0; z < 2; ++z)
        for (int i = 0; i < 6; ++i)
            Node_AddLone(layer, lx[i], ly[i], static_cast<float>(z), 0);
    // The faces start at each of their nodes in turn, so that one fan starts from the reflex corner.
    for (int start = 0; start < 6; ++start) {
        // Only the facets are made anew for each start; the same 12 nodes serve all six rounds.
        while (layer->iNbFacet)
            Facet_Del(layer, 0, 1);
        int32_t* bottom = List({0, 0, 0, 0, 0, 0});
        int32_t* top = List({0, 0, 0, 0, 0, 0});
        for (int i = 0; i < 6; ++i) {
            // Runs backwards from the start node to face down. For start 1 the list is 1, 0, 5, 4,
            // 3, 2, and the top list is 7, 8, 9, 10, 11, 6.
            bottom[i] = (start + 6 - i) % 6;
            top[i] = 6 + (start + i) % 6;
        }
        Facet_Add(layer, 1, 1, 6, 0, 0, 0, 0, reinterpret_cast<uint32_t*>(bottom), 0, 0);
        Facet_Add(layer, 1, 1, 6, 0, 0, 0, 0, reinterpret_cast<uint32_t*>(top), 0, 0);
        for (uint32_t i = 0; i < 6; ++i)
            Facet_Add(layer, 1, 1, 4, i, (i + 1) % 6, 6 + (i + 1) % 6, 6 + i, nullptr, 0, 0);
        std::vector<int32_t> nodes;
        for (int i = 0; i < 12; ++i)
            nodes.push_back(i);
        double volume;
        float area, centroid[3];
        ASSERT_EQ(Object_GetTopologyDataFromNodeList(layer, nodes.data(), 12, &volume, &area, centroid, nullptr), 1);
        // A plain fan from node 1 at (2, 0) has triangles of signed area 0.5, -0.5, 1 and 2. They
        // add up to 3 only if the one outside the L counts as negative; adding sizes would give 4.
        EXPECT_NEAR(volume, 3.0, 1e-9) << start;
        EXPECT_NEAR(area, 14.0f, 1e-5) << start;
        // The centroid is that of the surface, not of the solid: the two ends give 2.5 each and
        // the sides 7, so x = 12 / 14 = 0.857. The solid's own would be 2.5 / 3 = 0.833.
        EXPECT_NEAR(centroid[0], 12.0f / 14, 1e-5) << start;
        EXPECT_NEAR(centroid[1], 12.0f / 14, 1e-5) << start;
        EXPECT_NEAR(centroid[2], 0.5f, 1e-5) << start;
    }
}

TEST_F(ObjectsSearch, IdentityTextsNameTheLayerTheObjectAndItsIfcType)
{
    LAYER* layer = LayerWithNodes(7, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    std::snprintf(layer->szName, sizeof layer->szName, "%s", "Walls");
    Add(layer, "First", {0, 1});
    OBJECT* wall = Add(layer, "North", {2, 0, 1});
    ASSERT_NE(wall, nullptr);
    // The type sits in the high byte of the flags, so the low bits must be kept. An object with 0
    // there reads as Undefined.
    wall->wFlags = static_cast<uint16_t>(wall->wFlags | 5 << 8);  // IfcWall
    // The fixed words are fetched through LS as the code under test is expected to do, so the
    // expected texts follow the string table instead of one wording.
    struct Case {
        int index;
        std::string status, label;
    } cases[] = {
        {1, std::string(LS(29)) + " 007 - Walls " + LS(391) + "=1 (North) " + LS(392) + "=3 IFC: IfcWall",
         "North\n007 - Walls\nIfcWall"},
        {0, std::string(LS(29)) + " 007 - Walls " + LS(391) + "=0 (First) " + LS(392) + "=2 IFC: Undefined",
         "First\n007 - Walls\nUndefined"},
    };
    for (const Case& c : cases) {
        std::string status, label;
        Object_IdentityTexts(layer, c.index, &status, &label);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(label, c.label);
    }
    // The layer's name as its user reads it.
    for (const LAYERNAMECASE& c : LayerNameCases()) {
        // Only the layer's name changes between rounds, so the rest of both texts must stay as it
        // was.
        NameLayer(layer, c);
        std::string status, label;
        Object_IdentityTexts(layer, 1, &status, &label);
        EXPECT_EQ(status, std::string(LS(29)) + " 007 - " + c.shown + " " + LS(391) + "=1 (North) " + LS(392) +
                              "=3 IFC: IfcWall");
        EXPECT_EQ(label, "North\n007 - " + c.shown + "\nIfcWall");
    }
}
