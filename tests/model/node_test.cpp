/*
 * Checks the node operations of a layer by building small layers with known coordinates, running
 * an operation and reading the layer's arrays directly. Vectors, facets, selections and node lists
 * refer to nodes by index, so many checks follow what an index becomes after a node is removed or
 * added or a list is turned. Each test builds its own layer through the ModelTest fixture, while a
 * few globals such as iLastShow are set by the test itself.
 */
#include "fixture.h"

#include "model/facet.h"
#include "model/heap.h"
#include "model/vector.h"

using NodeTest = ModelTest;

TEST_F(NodeTest, DeleteRenumbersVectorsFacetsAndSelection)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    // Removing node 2 moves nodes 3 and 4 down by one, so this vector 1-4 must become 1-3. The
    // next one, 2-3, loses an end and must go.
    Vector_Add(l, 1, 4, 0, nullptr, 0, 0);
    Vector_Add(l, 2, 3, 0, nullptr, 0, 0);
    Facet_Add(l, 1, 5, 4, 0, 1, 2, 3, nullptr, 0, 0);   // loses node 2: a triangle 0, 1, 2
    Facet_Add(l, 1, 5, 3, 1, 2 | NODEWORD_VIRTUAL, 4, 0, nullptr, 0, 0);   // loses node 2: gone
    Facet_Add(l, 1, 5, 3, 0, 1, 4, 0, nullptr, 0, 0);   // renumbered 0, 1, 3
    Facet_AddToSelection(l, 1, 0, 0, 0, nullptr);
    Facet_AddToSelection(l, 2, 0, 0, 0, nullptr);
    Selection_AddNode(l, 4, 0, 0, 1);
    Selection_AddNode(l, 2, 0, 0, 1);
    Selection_AddNode(l, 0, 0, 0, 1);

    ASSERT_EQ(Node_Del(l, 2, 0), 1);
    EXPECT_EQ(l->iNbNode, 4);
    EXPECT_EQ(l->pNode[2].x, 3.0f);
    ASSERT_EQ(l->iNbVector, 1);
    EXPECT_EQ(l->pVector[0].iNode1, 1);
    EXPECT_EQ(l->pVector[0].iNode2, 3);
    ASSERT_EQ(l->iNbFacet, 2);
    EXPECT_TRUE(l->pFacet[0].wFlags & FACET_TRIANGLE);
    EXPECT_EQ(l->pFacet[0].iNode[2], 2u);
    EXPECT_EQ(l->pFacet[1].iNode[2], 3u);
    // The selection of facets 1 and 2 loses facet 1 and follows facet 2 down to 1.
    ASSERT_EQ(l->selFacet.iNb, 1);
    EXPECT_EQ(l->selFacet.pList[0], 1);
    ASSERT_EQ(l->selNode.iNb, 2);
    EXPECT_EQ(l->selNode.pList[0], 3);
    EXPECT_EQ(l->selNode.pList[1], 0);
    EXPECT_EQ(l->extrema.xMax, 4.0f);
}

TEST_F(NodeTest, DeletingTheOnlyNodeEmptiesTheLayer)
{
    LAYER* l = LayerWithNodes(0, {{1, 2, 3}});
    Selection_AddNode(l, 0, 0, 0, 1);
    Node_Del(l, 0, 0);
    EXPECT_EQ(l->iNbNode, 0);
    EXPECT_EQ(l->pNode, nullptr);
    EXPECT_EQ(l->selNode.iNb, 0);
    EXPECT_EQ(l->selNode.pList, nullptr);
}

TEST_F(NodeTest, PreallocatedAdditions)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}});
    ASSERT_EQ(Node_AddNb(l, 10), 1);
    NODE* block = l->pNode;
    // Room for the 2 existing nodes plus 10 more, at 24 bytes a node. The additions below must
    // fill this block without moving it.
    EXPECT_EQ(_msize(block), 12 * 24);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Node_AddLone(l, static_cast<float>(i), 0, 0, 1), 1);
    EXPECT_EQ(l->pNode, block);
    EXPECT_EQ(l->iNbNode, 12);
    // One more with the flag but no room left grows all the same.
    ASSERT_EQ(Node_AddLone(l, 0, 0, 0, 1), 1);
    EXPECT_EQ(_msize(l->pNode), 13 * 24);
}

TEST_F(NodeTest, AddWithVectors)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}});
    // The new node gets index 2 and is joined to nodes 0 and 1; a slot holding INT_MAX adds no
    // vector.
    ASSERT_EQ(Node_Add(l, 0, 1, 0, 0, INT_MAX, 1, INT_MAX, 0), 1);
    ASSERT_EQ(l->iNbVector, 2);
    EXPECT_EQ(l->pVector[0].iNode1, 0);
    EXPECT_EQ(l->pVector[0].iNode2, 2);
    EXPECT_EQ(l->pVector[1].iNode1, 1);
}

TEST_F(NodeTest, Lists)
{
    int32_t list[3] = {4, 7, 9};
    // Turns the list until the value 9 comes first: 4, 7, 9 becomes 9, 4, 7.
    Node_ListRotate(list, 3, 0, 1, 9, 0);
    EXPECT_EQ(list[0], 9);
    EXPECT_EQ(list[1], 4);
    int32_t l2[3] = {4, 7, 9};
    // Without a value to look for, the list moves by one place, here to 7, 9, 4. The last argument
    // picks the direction: with 0 the next case gives 9 first.
    Node_ListRotate(l2, 3, 1, 0, 0, 1);
    EXPECT_EQ(l2[0], 7);
    EXPECT_EQ(l2[2], 4);
    int32_t l3[3] = {4, 7, 9};
    Node_ListRotate(l3, 3, 1, 0, 0, 0);
    EXPECT_EQ(l3[0], 9);
    int32_t l4[3] = {4, 7, 9};
    // 5 is not in the list, so 4 stays in front.
    Node_ListRotate(l4, 3, 0, 1, 5, 0);
    EXPECT_EQ(l4[0], 4);
    const int32_t hollow[] = {3, 5, 3};
    // The value 3 comes back at index 2. Cut to two entries, the list is 3, 5 and has no repeat.
    EXPECT_TRUE(Node_ListIsHollowed(hollow, 3));
    EXPECT_FALSE(Node_ListIsHollowed(hollow, 1));
    EXPECT_FALSE(Node_ListIsHollowed(hollow, 2));
    EXPECT_EQ(Node_IsInNodeList(hollow, 3, 5), 1);
    EXPECT_EQ(Node_IsInNodeList(hollow, 3, 6), -1);
}

TEST_F(NodeTest, NormalAndOrientation)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
    int32_t sq[4] = {0, 1, 2, 3};
    float x, y, z;
    Node_ListGetNormale(l, sq, 4, &x, &y, &z);
    EXPECT_FLOAT_EQ(z, 1.0f);
    iLastShow = 1;
    Node_ListOrient(l, sq, 4);
    EXPECT_EQ(sq[0], 0);
    // With 1 the loop kept its order; with 6 the same loop is reversed to 3, 2, 1, 0.
    iLastShow = 6;
    Node_ListOrient(l, sq, 4);
    EXPECT_EQ(sq[0], 3);
    EXPECT_EQ(sq[3], 0);
    // A loop of zero area gets no direction instead of a division by zero.
    int32_t line[3] = {0, 1, 4};
    Node_ListGetNormale(l, line, 3, &x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);
}

TEST_F(NodeTest, LoneNodesAndMarks)
{
    LAYER* l = LayerWithNodes(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {5, 5, 5}});
    // Node 2 carries a flag bit in the facet, which must be masked off before its index is
    // compared.
    Facet_Add(l, 1, 1, 3, 0, 1, 2 | NODEWORD_VIRTUAL, 0, nullptr, 0, 0);
    EXPECT_FALSE(Node_IsLone(l, 2));
    EXPECT_TRUE(Node_IsLone(l, 3));
    // Index -1 marks every node of the layer.
    Node_SetFlag(l, -1, 1);
    EXPECT_EQ(Node_GetFlag(l, 3), 1);
    // With a null layer the call still reaches this layer, and only node 3 loses its mark.
    Node_SetFlag(nullptr, 3, 0);
    EXPECT_EQ(Node_GetFlag(l, 3), 0);
    EXPECT_EQ(Node_GetFlag(l, 2), 1);
}
