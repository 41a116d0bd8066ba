// Blocks and instances: pure names, placement snaps, edits repeated on every instance, the stored payload.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fixture.h"
#include "model/block.h"
#include "model/heap.h"
#include "model/object.h"

namespace {

int32_t* List(std::initializer_list<int32_t> nodes)
{
    int32_t* list = nullptr;
    AllocPtr2_(&list, 0, static_cast<int>(nodes.size() * 4));
    int i = 0;
    for (int32_t v : nodes)
        list[i++] = v;
    return list;
}

OBJECT* Add(LAYER* layer, const char* name, std::initializer_list<int32_t> nodes)
{
    return Object_Add(layer, name, List(nodes), static_cast<int>(nodes.size()), 0, 0, 0, 1);
}

class ObjectsBlock : public ModelTest {};

}  // namespace

TEST_F(ObjectsBlock, PureName)
{
    char name[] = "Door#012";
    char* cut = INSTANCE_GetInstancePureName(name);
    ASSERT_NE(cut, nullptr);
    EXPECT_STREQ(name, "Door");
    EXPECT_EQ(cut, name + 4);
    char plain[] = "Door";
    EXPECT_EQ(INSTANCE_GetInstancePureName(plain), nullptr);
}

TEST_F(ObjectsBlock, PlacementSnaps)
{
    // Nodes: O, X, a colinear one, one at 30 degrees, one at 60 degrees, one at a right angle.
    const float r = static_cast<float>(M_PI / 180);
    LAYER* layer = LayerWithNodes(1, {{0, 0, 0},
                                      {1, 0, 0},
                                      {2, 0, 0},
                                      {std::cos(30 * r), std::sin(30 * r), 0},
                                      {std::cos(60 * r), std::sin(60 * r), 0},
                                      {0, 1, 0}});
    OBJECT* o = Add(layer, "A", {0, 1, 2, 3, 4, 5});
    SNAP snap;
    ASSERT_EQ(INSTANCE_MakeInstanceSnap(o, layer, &snap, "*i_snap"), 1);
    EXPECT_EQ(snap.iOrigin, 0);
    EXPECT_EQ(snap.iAxis, 1);
    EXPECT_EQ(snap.iPlane, 4);  // the colinear node is skipped, 30 degrees is too small, 60 degrees stops
    EXPECT_EQ(o->iNbSnap, 1);
    // Only right angles: the last non-colinear node.
    OBJECT* b = Add(layer, "B", {0, 1, 5, 2, 5});
    ASSERT_EQ(INSTANCE_MakeInstanceSnap(b, layer, &snap, "*i_snap"), 1);
    EXPECT_EQ(snap.iPlane, 5);
    // All colinear: nothing made.
    OBJECT* c = Add(layer, "C", {0, 1, 2});
    EXPECT_EQ(INSTANCE_MakeInstanceSnap(c, layer, &snap, "*i_snap"), 0);
    EXPECT_EQ(c->iNbSnap, 0);
    // An object with another snap gets a "*i_snap" copied from its first snap.
    SNAP other{SNAP_STOREDSIZE, "corner", 0x5, 3, 4, 5};
    c->pSnap = static_cast<SNAP*>(CloneMemoryBlock(&other, sizeof other));
    c->iNbSnap = 1;
    ASSERT_EQ(INSTANCE_GetInstanceSnap(c, layer, &snap), 1);
    EXPECT_STREQ(snap.szName, "*i_snap");
    EXPECT_EQ(snap.iOrigin, 3);
    EXPECT_EQ(snap.dwFlags, 0x5u);
    EXPECT_EQ(c->iNbSnap, 2);
    EXPECT_EQ(Object_FindISnapInObject(c), &c->pSnap[1]);
}

TEST_F(ObjectsBlock, EditsFollowEveryInstance)
{
    // Three instances of five nodes (origin, axis and plane nodes first); the second is turned a quarter
    // about z and twice as large, the third belongs to another block.
    LAYER* layer = LayerWithNodes(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 0},
                                      {10, 0, 0}, {10, 2, 0}, {8, 2, 0}, {8, 0, 0}, {9, 1, 0},
                                      {20, 0, 0}, {21, 0, 0}, {21, 1, 0}, {20, 1, 0}, {20.5f, 0.5f, 0}});
    Add(layer, "Box#001", {0, 1, 2, 3, 4});
    Add(layer, "Box#002", {5, 6, 7, 8, 9});
    Add(layer, "Crate#001", {10, 11, 12, 13, 14});
    SNAP snap;
    for (int i = 0; i < 3; ++i) {
        layer->pObject[i].wFlags |= OBJ_INSTANCE;
        ASSERT_EQ(INSTANCE_GetInstanceSnap(&layer->pObject[i], layer, &snap), 1);
        EXPECT_EQ(snap.iPlane, 5 * i + 2);
    }
    EXPECT_EQ(INSTANCE_CountInstancesWithName("Box"), 2);
    // Lift the middle node of the first instance by 1.
    Selection_AddNode(layer, 4, 0, 0, 0);
    layer->pNode[4].z = 1;
    ASSERT_EQ(INSTANCE_ModifyInstancesAfterTransform(layer, &layer->pObject[0]), 1);
    EXPECT_NEAR(layer->pNode[9].x, 9, 1e-5);
    EXPECT_NEAR(layer->pNode[9].y, 1, 1e-5);
    EXPECT_NEAR(layer->pNode[9].z, 2, 1e-5);
    EXPECT_EQ(layer->pNode[14].z, 0);  // the other block's instance does not move
    EXPECT_EQ(INSTANCE_CountInstancesWithSel(layer), 1);
    // Un-instancing the instance whose nodes are all selected.
    for (int v : {0, 1, 2, 3})
        Selection_AddNode(layer, v, 0, 0, 0);
    INSTANCE_UnIntanceObjectsInSelection(0);
    EXPECT_FALSE(layer->pObject[0].wFlags & OBJ_INSTANCE);
    EXPECT_TRUE(layer->pObject[1].wFlags & OBJ_INSTANCE);
    EXPECT_STREQ(layer->pObject[0].szName, "Box#001");
}
