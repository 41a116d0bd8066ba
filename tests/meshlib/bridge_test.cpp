// The mesh bridge: the cage of a facet list, its bordering facets, and its generation.
#include <gtest/gtest.h>

#include <vector>

#include "meshlib/nusko.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "sculpt/meshbridge.h"

namespace {

class LayerBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(LAY_InitTable(), 1);
        ASSERT_EQ(NkPushContext(), 1);
    }
    void TearDown() override
    {
        NkPopContext();
        LAY_FreeTable();
    }
};

}  // namespace

TEST_F(LayerBridge, CageOfAListWithItsBorderingFacets)
{
    // Two quadrangles side by side, a triangle touching the second only at a node, and a far triangle.
    LAYER* layer = LAY_Create(1, 0, 0);
    const float p[][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {3, 2, 0},
                          {9, 9, 0}, {10, 9, 0}, {9, 10, 0}};
    for (const auto& q : p)
        Node_AddLone(layer, q[0], q[1], q[2], 0);
    Facet_Add(layer, 1, 3, 4, 0, 1 | NODEWORD_VIRTUAL, 4, 3, nullptr, 0, 0);
    Facet_Add(layer, 1, 4, 4, 1, 2, 5, 4, nullptr, 0, 0);
    Facet_Add(layer, 1, 5, 3, 5, 6, 7, 0, nullptr, 0, 0);
    Facet_Add(layer, 1, 6, 3, 8, 9, 10, 0, nullptr, 0, 0);
    layer->pFacet[0].wFlags |= FACET_TRANSPARENT;
    const int32_t list[] = {0};
    MESH* mesh = MESH_New();
    MESH_Init(mesh, layer);
    int32_t* nodes = nullptr;
    int nodeCount = 0;
    MESH_CollectFaces(mesh, layer, list, 1, 0, 1, &nodes, &nodeCount);
    ASSERT_EQ(mesh->quadCount, 2);
    EXPECT_EQ(mesh->triangleCount, 0);  // the triangle shares no node with the listed quadrangle
    EXPECT_EQ(mesh->quads[0].selected, 1);
    EXPECT_EQ(mesh->quads[1].selected, 0);
    // The library's winding, the model's reversed: (0, 3, 4, 1); the hidden mark kept without stripping, on the
    // side it marks (4 to 1).
    EXPECT_EQ(mesh->quads[0].index[1], 3u);
    EXPECT_EQ(mesh->quads[0].index[2], 4u | NODEWORD_VIRTUAL);
    EXPECT_EQ(mesh->quads[0].userWord, 3u | 0x80000000u);
    ASSERT_EQ(nodeCount, 6);
    EXPECT_EQ(std::vector<int32_t>(nodes, nodes + nodeCount), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    AllocPtr2_(&nodes, 0, 0);
    MESH_FreePointers(mesh, 1);
    EXPECT_EQ(mesh->quads, nullptr);
    EXPECT_EQ(MESH_Destroy(mesh), nullptr);

    // Generated from the second quadrangle with its neighbours: the triangle touching it joins, unselected.
    const int32_t second[] = {1};
    MESH* cage = MESH_GenerateCageWithFacetList(layer, 1, 1, second, 1, 0);
    ASSERT_NE(cage, nullptr);
    EXPECT_EQ(cage->failed, 0);
    EXPECT_EQ(cage->quads, nullptr);  // the cage arrays go once the library holds the mesh
    EXPECT_EQ(NkGetLevelCount(), 1);
    float lo[3], hi[3];
    ASSERT_EQ(NkGetMeshBoundingBox(0, lo, hi), 1);
    EXPECT_EQ(hi[0], 3.0f);
    MESH_Free(cage, 1, 0);
    EXPECT_EQ(NkGetLevelCount(), 0);
    EXPECT_EQ(MESH_Destroy(cage), nullptr);
    EXPECT_EQ(MESH_Destroy(nullptr), nullptr);
    MESH_Free(nullptr, 1, 0);
}
