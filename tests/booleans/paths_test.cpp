/*
 * Checks how square paths in one layer are nested and joined into a single node loop. The fixture
 * gives each test a fresh layer; a test then starts the path system, adds its squares, builds the
 * hierarchy and only then asks for the bridged loop. Path and node numbers follow the order in
 * which the squares are added.
 */
#include "modelling/paths.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/heap.h"
#include "model/layer.h"
#include "model/node.h"
#include "view/projection.h"

namespace {

class Paths : public ::testing::Test {
protected:
    LAYER* layer = nullptr;
    void SetUp() override
    {
        ASSERT_EQ(LAY_InitTable(), 1);
        iLastShow = 1;
        Model_InitXYZ();
        layer = LAY_Create(0, 0, 0);
    }
    void TearDown() override
    {
        AFG_ClearPathSystem();
        LAY_FreeTable();
    }
    // Must return void for the ASSERT macros, and a failed one leaves only this helper: the
    // calling test runs on.
    void AddSquarePath(float x0, float y0, float x1, float y1)
    {
        // Read before the nodes are added, so that the second square of a test lists nodes 4 to 7,
        // not 0 to 3.
        int first = layer->iNbNode;
        for (auto [x, y] : std::vector<std::pair<float, float>>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
            Node_AddLone(layer, x, y, 0, 0);
        int32_t* list = nullptr;
        ASSERT_EQ(AllocPtr2_(&list, 0, 16), 1);
        for (int i = 0; i < 4; i++)
            list[i] = first + i;
        ASSERT_EQ(AFG_AddPNumNodeAsPath(list, 4, layer), 1);
    }
};

TEST_F(Paths, HoleBridgedToItsOuterPath)
{
    AFG_InitPathSystem();
    AddSquarePath(0, 0, 10, 10);
    AddSquarePath(7, 7, 9, 9);
    AFG_BuildPathHierarchy(layer);
    EXPECT_EQ(pPathTable[0].iState, PATH_OUTER);
    EXPECT_EQ(pPathTable[0].iNbChild, 1);
    EXPECT_EQ(pPathTable[1].iState, PATH_HOLE);
    int count = 0;
    int32_t* loop = AFG_MakepNumNodeUsingBridge(pPathTable, iNbPath, layer, &count);
    ASSERT_NE(loop, nullptr);
    // The loop leaves the outer path at node 2, goes round the hole from 6 back to 6, and returns
    // to 2 before 3. Both bridge ends appear twice, hence 4 + 4 + 2 = 10.
    ASSERT_EQ(count, 10);
    // The nearest pair of corners: (10, 10) of the outer path and (9, 9) of the hole.
    const int expected[10] = {0, 1, 2, 6, 7, 4, 5, 6, 2, 3};
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(loop[i], expected[i]) << i;
    AllocPtr2_(&loop, 0, 0);
    // The results tell three places apart: 0 on the side x = 10, 1 inside, 2 outside.
    EXPECT_EQ(AFG_PointInPath(10, 5, layer, 4, pPathTable[0].pNodeList), 0);
    EXPECT_EQ(AFG_PointInPath(5, 5, layer, 4, pPathTable[0].pNodeList), 1);
    EXPECT_EQ(AFG_PointInPath(15, 5, layer, 4, pPathTable[0].pNodeList), 2);
}

TEST_F(Paths, AnIslandInAHoleIsNotASecondHole)
{
    AFG_InitPathSystem();
    AddSquarePath(0, 0, 10, 10);
    AddSquarePath(2, 2, 8, 8);
    AddSquarePath(4, 4, 6, 6);
    AddSquarePath(20, 0, 21, 1);
    AFG_BuildPathHierarchy(layer);
    EXPECT_EQ(pPathTable[0].iState, PATH_OUTER);
    // Only the direct hole counts as a child; the island, two levels down, does not.
    ASSERT_EQ(pPathTable[0].iNbChild, 1);
    EXPECT_EQ(pPathTable[0].pChildList[0], 1);
    EXPECT_EQ(pPathTable[1].iState, PATH_HOLE);
    EXPECT_NE(pPathTable[2].iState, PATH_HOLE);
    EXPECT_EQ(pPathTable[3].iState, PATH_FREE);
    int count = 0;
    int32_t* loop = AFG_MakepNumNodeUsingBridge(pPathTable, iNbPath, layer, &count);
    // Outer path, hole and two repeated bridge ends: the island and the separate square add no
    // nodes.
    EXPECT_EQ(count, 4 + 4 + 2);
    AllocPtr2_(&loop, 0, 0);
}

}  // namespace
