/*
 * Drives the commands that change layers together or alter their state: visibility, scope, locks,
 * cloning, renumbering and picking with a rubber band. Results are read from the layers' flags and
 * numbers and from pLayerCur, which moves when the current layer is hidden. Locking asks the user,
 * so the test answers through an alert responder.
 */
#include "fixture.h"

#include "platform/alerts.h"
#include "managers/combination.h"
#include "viewpoints/povarray.h"
#include "platform/system.h"

using GroupTest = ModelTest;

TEST_F(GroupTest, HidingTheCurrentLayerMakesLayerZeroCurrent)
{
    LAYER* zero = LAY_Create(0, 0, 0);
    LAYER* four = LAY_Create(4, 0, 0);
    LAY_ChangeCur(four, 0);
    zero->wFlags &= ~LAYER_VISIBLE;
    // Layer 0 was hidden just before, so becoming current must also make it visible again. The
    // call returns the layer that is current afterwards.
    EXPECT_EQ(LAY_ToggleState(four), zero);
    EXPECT_EQ(pLayerCur, zero);
    EXPECT_TRUE(zero->wFlags & LAYER_VISIBLE);
    EXPECT_FALSE(four->wFlags & LAYER_VISIBLE);
    EXPECT_EQ(LAY_ToggleState(zero), zero);   // the current layer 0 is never hidden
    EXPECT_TRUE(zero->wFlags & LAYER_VISIBLE);
    LAY_ToggleState(four);
    EXPECT_TRUE(four->wFlags & LAYER_VISIBLE);
    // The value 1 stands for no layer: the call just returns the current one, which is still layer
    // 0 although four was shown again.
    EXPECT_EQ(LAY_ToggleState(reinterpret_cast<LAYER*>(1)), zero);
}

TEST_F(GroupTest, ScopeAndGroups)
{
    LAY_ChangeGroupage(508);
    EXPECT_EQ(iLayerAction, LAYERACTION_ALL);
    LAY_ChangeGroupage(507);
    EXPECT_EQ(iLayerAction, LAYERACTION_CURRENT);
    LAYER* l1 = LAY_Create(1, 0, 0);
    LAYER* l3 = LayerWithNodes(3, {{0, 0, 0}});
    LAYER* l7 = LayerWithNodes(7, {{0, 0, 0}});
    LAY_ChangeCur(l1, 0);
    // The scope was narrowed to the current layer above; the selection is to span two other
    // layers.
    iLayerAction = LAYERACTION_ALL;
    Selection_AddNode(l3, 0, 0, 0, 1);
    Selection_AddNode(l7, 0, 0, 0, 1);
    // Layers with something selected become the visible group and the rest are hidden. The current
    // layer l1 has no selection, so l7 takes its place.
    LAY_GroupFromSelection();
    EXPECT_EQ(iLayerAction, LAYERACTION_GROUP);
    EXPECT_FALSE(l1->wFlags & LAYER_VISIBLE);
    EXPECT_TRUE(l3->wFlags & LAYER_VISIBLE);
    EXPECT_TRUE(l7->wFlags & LAYER_VISIBLE);
    EXPECT_EQ(pLayerCur, l7);
    LAY_GroupInvert();
    EXPECT_TRUE(l1->wFlags & LAYER_VISIBLE);
    EXPECT_FALSE(l3->wFlags & LAYER_VISIBLE);
    EXPECT_EQ(pLayerCur, l1);
}

TEST_F(GroupTest, Locks)
{
    LAYER* zero = LAY_Create(0, 0, 0);
    LAYER* two = LAY_Create(2, 0, 0);
    int beeps = plat::BeepCount();
    EXPECT_EQ(LAY_Lock(zero), 0);
    EXPECT_EQ(LAY_LockTemporarily(zero), 0);
    EXPECT_EQ(LAY_UnLock(zero, 1), 0);
    // Layer 0 refuses all three calls, with two beeps each.
    EXPECT_EQ(plat::BeepCount() - beeps, 6);
    plat::SetAlertResponder([](const plat::AlertSpec&) { return 2; });
    EXPECT_EQ(LAY_Lock(two), 0);   // the user cancels
    EXPECT_FALSE(two->wFlags & LAYER_LOCKED);
    plat::SetAlertResponder([](const plat::AlertSpec&) { return 1; });
    EXPECT_EQ(LAY_Lock(two), 1);
    // The responder is global: from here on alerts get their default button, so the fixed answer
    // does not carry over into later tests.
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    EXPECT_TRUE(LAY_IsLocked(two));
    EXPECT_EQ(LAY_LockTemporarily(two), 0);
    // With 0 the call reports success but leaves the full lock in place; it takes 1 to remove
    // that.
    EXPECT_EQ(LAY_UnLock(two, 0), 1);
    EXPECT_TRUE(two->wFlags & LAYER_LOCKED);
    EXPECT_EQ(LAY_UnLock(two, 1), 1);
    EXPECT_FALSE(LAY_IsLocked(two));
    EXPECT_EQ(LAY_LockTemporarily(two), 1);
    // Masking with both lock bits shows that the temporary lock is set without the full one.
    EXPECT_EQ(two->wFlags & LAYER_ANYLOCK, LAYER_TEMPLOCKED);
}

TEST_F(GroupTest, CloneTakesTheAttributes)
{
    LAYER* src = LAY_Create(3, 0, 0);
    src->iColor = 200;
    src->iThickness = 35;
    src->wFlags |= LAYER_TEMPLOCKED;
    src->iGraphic = 50;
    LAYER* c = LAY_Clone(4, 0, src);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->iColor, 200);
    EXPECT_EQ(c->iThickness, 35);
    EXPECT_TRUE(c->wFlags & LAYER_TEMPLOCKED);
    // Unlike colour, thickness and the lock, this field is not taken over.
    EXPECT_EQ(c->iGraphic, 0);
    EXPECT_EQ(LAY_Clone(2000, 0, src), nullptr);
}

TEST_F(GroupTest, OptimizeAndShift)
{
    LAY_Create(0, 0, 0);
    LayerWithNodes(2, {{0, 0, 0}});
    LAY_Create(5, 0, 0);
    LayerWithNodes(9, {{0, 0, 0}});
    // The empty layer 5 is dropped and the gaps are closed: 2 becomes 1 and 9 becomes 2. Layer 0
    // stays although it is empty.
    ASSERT_EQ(LAY_Optimize(), 1);
    ASSERT_EQ(iNbLayer, 3);
    EXPECT_EQ(pLayer[7]->iNum, 0);
    EXPECT_EQ(pLayer[8]->iNum, 1);
    EXPECT_EQ(pLayer[9]->iNum, 2);
    EXPECT_EQ(pLayerCur, pLayer[7]);

    // The second half starts from a new table, which the fixture's teardown then frees.
    LAY_FreeTable();
    LAY_InitTable();
    LAY_Create(0, 0, 0);
    LAY_Create(4, 0, 0);
    LAY_Create(7, 0, 0);
    // A saved point of view and a combination naming the layers follow them to their new numbers.
    POVENTRY saved{};
    // The top bit is a flag beside the layer number; renumbering must change 7 to 8 and keep the
    // flag.
    saved.layers = {0, 4, 7 | 0x80000000u};
    pPov.push_back(saved);
    COMBINAISON comb{};
    comb.layers = {4, 7};
    pCombinaison.push_back(comb);
    // Layers numbered 4 or higher move up by one, 4 to 5 and 7 to 8, while 0 stays.
    EXPECT_EQ(LAY_MoveHI(4, 1), 1);
    EXPECT_EQ(pLayer[8]->iNum, 5);
    EXPECT_EQ(pLayer[9]->iNum, 8);
    EXPECT_EQ(pPov.back().layers, (std::vector<uint32_t>{0, 5, 8 | 0x80000000u}));
    EXPECT_EQ(pCombinaison.back().layers, (std::vector<int>{5, 8}));
    pPov.clear();
    pCombinaison.clear();
    // No layer number may go below 0 by a shift down.
    EXPECT_EQ(LAY_MoveHI(4, -6), 0);
    EXPECT_EQ(pLayer[8]->iNum, 5);
    EXPECT_EQ(LAY_MoveHI(4, -1), 1);
    EXPECT_EQ(pLayer[8]->iNum, 4);
    LAY_Create(1999, 0, 0);
    // 1999 is the highest number allowed, so moving that layer up stops the shift for all.
    EXPECT_EQ(LAY_MoveHI(4, 1), 0);
}

TEST_F(GroupTest, OptimizeWithoutLayerZero)
{
    LAYER* three = LAY_Create(3, 0, 0);
    LAY_Create(5, 0, 0);
    // Without a layer 0 nothing is renumbered, and the empty layers stay too.
    EXPECT_EQ(LAY_Optimize(), 0);
    EXPECT_EQ(iNbLayer, 2);
    EXPECT_EQ(three->iNum, 3);
}

TEST_F(GroupTest, RubberBandInTheLayerWindow)
{
    LAYER* l0 = LAY_Create(0, 0, 0);   // icon at x 0 (window offset -1)
    LAYER* l1 = LAY_Create(1, 0, 0);   // icon at x 23
    LAYER* l5 = LAY_Create(5, 0, 0);   // icon at x 115
    (void)l0;
    // The band from x 20 to 60 meets layer 1's icon at 23 but not layer 5's at 115. With
    // selectGroupage 1 it hides the layers it meets, with 0 it shows them, and the result tells
    // whether any changed.
    selectX = 20;
    selectXdown = 60;
    selectY = 2;
    selectYdown = 10;
    selectGroupage = 1;
    EXPECT_EQ(LAY_SelectGroup(), 1);
    EXPECT_FALSE(l1->wFlags & LAYER_VISIBLE);
    EXPECT_TRUE(l5->wFlags & LAYER_VISIBLE);
    EXPECT_EQ(LAY_SelectGroup(), 0);   // nothing left to hide there
    selectGroupage = 0;
    EXPECT_EQ(LAY_SelectGroup(), 1);
    EXPECT_TRUE(l1->wFlags & LAYER_VISIBLE);
}
