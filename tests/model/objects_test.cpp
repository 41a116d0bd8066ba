// Objects: names, the name dictionary, renaming, deletion, node deletion and the hierarchy.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "model/heap.h"
#include "model/block.h"
#include "model/hierarchy.h"
#include "model/object.h"
#include "panels/notebook.h"
#include "platform/alerts.h"
#include "view/selection.h"

namespace {

int32_t* List(std::initializer_list<int32_t> nodes)
{
    int32_t* list = nullptr;
    if (nodes.size() == 0)
        return nullptr;
    AllocPtr2_(&list, 0, static_cast<int>(nodes.size() * 4));
    int i = 0;
    for (int32_t v : nodes)
        list[i++] = v;
    return list;
}

LAYER* Grid(int num, int nodes)
{
    LAYER* layer = LAY_Create(num, 0, 0);
    for (int i = 0; i < nodes; ++i)
        Node_AddLone(layer, static_cast<float>(i), 0, 0, 0);
    return layer;
}

OBJECT* Add(LAYER* layer, const char* name, std::initializer_list<int32_t> nodes, bool hierarchy = true)
{
    return Object_Add(layer, name, List(nodes), static_cast<int>(nodes.size()), 0, hierarchy ? 0 : 1, 0, 0);
}

std::vector<int32_t> Children(const LAYER* layer, int i)
{
    const OBJECT* o = &layer->pObject[i];
    return std::vector<int32_t>(o->pChildList, o->pChildList + o->iNbChild);
}

bool Root(const LAYER* layer, int i) { return (layer->pObject[i].wFlags & OBJ_ROOT) != 0; }

class ObjectsTest : public ModelTest {};

}  // namespace

TEST_F(ObjectsTest, UniqueNames)
{
    LAYER* layer = Grid(1, 4);
    EXPECT_STREQ(Add(layer, "Wall", {0})->szName, "Wall");
    EXPECT_STREQ(Add(layer, "Wall", {1})->szName, "Wall#001");
    EXPECT_STREQ(Add(layer, "Wall", {2})->szName, "Wall#002");
    EXPECT_STREQ(Add(layer, "Wall#001", {3})->szName, "Wall#003");
    // A name no object bears is kept; the unique numbers grow.
    EXPECT_STREQ(Add(layer, "Door#007", {3})->szName, "Door#007");
    EXPECT_EQ(layer->pObject[4].iUniqueNum, layer->pObject[0].iUniqueNum + 4);
    // A 39-character base keeps its length, the number written over its end.
    std::string base(39, 'B');
    Add(layer, base.c_str(), {0});
    OBJECT* o = Add(layer, base.c_str(), {1});
    EXPECT_EQ(std::string(o->szName), std::string(35, 'B') + "#001");
    // Every object got an identifier.
    EXPECT_EQ(Object_HasUUID(o), 1);
}

TEST_F(ObjectsTest, NameDictionary)
{
    LAYER* layer = Grid(1, 4);
    Object_NameDictionnary(1);
    Object_NameDictionnary(1);  // nested
    EXPECT_STREQ(Add(layer, "Box", {0})->szName, "Box");
    EXPECT_EQ(iNbNameDic, 0);  // a name that nobody bears does not enter the dictionary
    EXPECT_STREQ(Add(layer, "Box", {1})->szName, "Box#001");
    EXPECT_EQ(iNbNameDic, 1);
    // An object named with the dictionary's next number without it: the name must still end unique.
    Object_AddToLayer(layer, "Box#002", List({2}), 1, 0, 1);
    EXPECT_STREQ(Add(layer, "Box", {3})->szName, "Box#003");
    EXPECT_STREQ(Add(layer, "Box", {3})->szName, "Box#004");
    Object_NameDictionnary(0);
    EXPECT_EQ(iNbNameDic, 1);
    Object_NameDictionnary(0);
    EXPECT_EQ(iNbNameDic, -1);
    EXPECT_EQ(pNameDic, nullptr);
}

TEST_F(ObjectsTest, CleanNames)
{
    struct Case {
        std::vector<const char*> in, out;
    };
    const Case cases[] = {
        {{"Box", "Box#004", "Box#009"}, {"Box", "Box#001", "Box#002"}},
        {{"Door#005", "Door#007"}, {"Door", "Door#001"}},
        {{"  Tree ", "Tree#3"}, {"Tree", "Tree#001"}},
    };
    for (const Case& c : cases) {
        LAY_InitTable();
        LAYER* layer = Grid(1, 1);
        for (const char* n : c.in)
            Object_AddToLayer(layer, n, List({0}), 1, 0, 1);
        Object_CleanNames();
        for (size_t i = 0; i < c.out.size(); ++i)
            EXPECT_STREQ(layer->pObject[i].szName, c.out[i]) << c.in[i];
    }
    // The notebook holds the report of the last run (Tree and Tree#3).
    EXPECT_NE(NoteBook_Text().find("0 Objects cleaned (project now contains 1 root objects and 1 renumbered) "),
              std::string::npos);
}

TEST_F(ObjectsTest, DeleteMovesTheLastObjectAndRenamesIt)
{
    LAYER* layer = Grid(1, 6);
    Add(layer, "A", {0, 1});
    Add(layer, "B", {3, 4, 5});
    Add(layer, "C", {3, 4});  // child of B
    ASSERT_EQ(Children(layer, 1), std::vector<int32_t>{2});
    ASSERT_EQ(Object_Delete(layer, 0), 1);
    ASSERT_EQ(layer->iNbObject, 2);
    EXPECT_STREQ(layer->pObject[0].szName, "C");
    EXPECT_EQ(Children(layer, 1), std::vector<int32_t>{0});
    EXPECT_FALSE(Root(layer, 0));
    EXPECT_EQ(iLastObjectFound, -1);
}

TEST_F(ObjectsTest, NodeDeletionCarriesOverToObjects)
{
    LAYER* layer = Grid(1, 5);
    Add(layer, "Only", {4});
    OBJECT* o = Add(layer, "Snapped", {0, 1, 2, 3});
    SNAP snap{};
    snap.iSize = SNAP_STOREDSIZE;
    std::strcpy(snap.szName, "*i_snap");
    snap.iOrigin = 0;
    snap.iAxis = 1;
    snap.iPlane = 2;
    o->pSnap = static_cast<SNAP*>(CloneMemoryBlock(&snap, sizeof snap));
    o->iNbSnap = 1;
    Add(layer, "Pair", {1, 2, 3});
    // Deleting node 4 deletes the object made of it alone.
    ASSERT_EQ(Node_Del(layer, 4, 0), 1);
    ASSERT_EQ(layer->iNbObject, 2);
    // Deleting node 0 removes the snap and leaves Snapped with Pair's node set: the root one goes.
    ASSERT_EQ(Node_Del(layer, 0, 0), 1);
    ASSERT_EQ(layer->iNbObject, 1);
    EXPECT_STREQ(layer->pObject[0].szName, "Pair");
    EXPECT_EQ(layer->pObject[0].pNodeList[0], 0);
    EXPECT_EQ(layer->pObject[0].iNbNode, 3);
}

TEST_F(ObjectsTest, SplitEdgeInsertsInContourOrder)
{
    LAYER* layer = Grid(1, 8);
    Add(layer, "Contour", {0, 1, 2, 3});  // a = 0 first, b = 3 last: the edge b-a wraps
    const int32_t objects[] = {0};
    const int32_t added[] = {6, 7};
    Object_InsertNodeListInObjectList(layer, objects, 1, added, 2, 0, 3);
    const OBJECT* o = &layer->pObject[0];
    EXPECT_EQ(std::vector<int32_t>(o->pNodeList, o->pNodeList + o->iNbNode),
              (std::vector<int32_t>{0, 1, 2, 3, 7, 6}));
    // Appending with verification skips the nodes held before the call; a node given twice comes twice.
    OBJECT* pair = Add(layer, "Pair", {4, 5});
    const int32_t more[] = {5, 1, 1};
    Object_InsertNodeListInObjectWithVerify(pair, more, 3);
    EXPECT_EQ(std::vector<int32_t>(pair->pNodeList, pair->pNodeList + pair->iNbNode),
              (std::vector<int32_t>{4, 5, 1, 1}));
}

TEST_F(ObjectsTest, HierarchyPlacementAndDeletion)
{
    LAYER* layer = Grid(1, 10);
    Add(layer, "X", {0, 1, 2, 3, 4, 5});
    Add(layer, "Y", {0, 1, 2});
    Add(layer, "Z", {0});
    EXPECT_EQ(Children(layer, 0), std::vector<int32_t>{1});
    EXPECT_EQ(Children(layer, 1), std::vector<int32_t>{2});
    // W with X > W > Y: a child of X and the father of Y.
    Add(layer, "W", {0, 1, 2, 3});
    EXPECT_EQ(Children(layer, 0), std::vector<int32_t>{3});
    EXPECT_EQ(Children(layer, 3), std::vector<int32_t>{1});
    // An object without nodes lies inside every object that has nodes.
    Add(layer, "Empty", {});
    EXPECT_EQ(Children(layer, 2), std::vector<int32_t>{4});
    EXPECT_FALSE(Root(layer, 4));
    // Deleting the middle of a chain hands its children to its father.
    Object_Delete(layer, 4);
    Object_Delete(layer, 3);  // W
    EXPECT_EQ(Children(layer, 0), std::vector<int32_t>{1});
    // Deleting a root whose child has no other father makes that child a root.
    Object_Delete(layer, 0);  // X; Z moves into its slot
    EXPECT_STREQ(layer->pObject[1].szName, "Y");
    EXPECT_TRUE(Root(layer, 1));
    EXPECT_EQ(Children(layer, 1), std::vector<int32_t>{0});
}

TEST_F(ObjectsTest, HierarchyReadsListsWithRepeatsStrayEntriesAndOutsideNodes)
{
    // Lists that repeat nodes, name nodes the layer does not have, and reach the nodes outside the new object
    // before or after all of its own.
    LAYER* layer = Grid(1, 10);
    Add(layer, "Father", {9, 0, 0, 1, 1, 2, 2, 3});
    Add(layer, "Wide", {0, 1, 2, 8, 8});
    Add(layer, "Near", {8, 0, 1, 1, 1, 42});
    Add(layer, "Inner", {1, 1, -3});
    Add(layer, "A", {0, 1, 2});
    EXPECT_EQ(Children(layer, 0), std::vector<int32_t>{4});
    EXPECT_EQ(Children(layer, 1), (std::vector<int32_t>{2, 4}));  // Wide holds all of A, then a node of its own
    EXPECT_EQ(Children(layer, 2), std::vector<int32_t>{3});       // Near holds only two of A's three
    EXPECT_EQ(Children(layer, 4), std::vector<int32_t>{3});
    EXPECT_TRUE(Children(layer, 3).empty());
    EXPECT_TRUE(Root(layer, 0));
    EXPECT_TRUE(Root(layer, 1));
    EXPECT_FALSE(Root(layer, 2));
    EXPECT_FALSE(Root(layer, 3));
    EXPECT_FALSE(Root(layer, 4));
}

TEST_F(ObjectsTest, HierarchyOfAscendingListsIsThatOfTheSameListsInAnyOrder)
{
    // Lists of distinct nodes in ascending order are looked for in each other by search; the same sets given in
    // descending order are compared node by node. Both layers must come out alike: nodes found at the far end of a
    // long list, past its last node, a set equal to another, an empty list, one naming a node the layer lacks.
    std::vector<int32_t> whole;
    for (int32_t v = 0; v < 200; ++v)
        whole.push_back(v);
    std::vector<int32_t> evens;
    for (int32_t v = 0; v < 200; v += 2)
        evens.push_back(v);
    const std::vector<std::vector<int32_t>> sets = {
        whole, {199}, {0, 199}, {5, 6, 7, 150}, {200}, {100, 101, 102, 103}, {50, 250}, evens, whole, {},
        {6, 150}, {3, 300}, {0, 2, 198}, {1, 2}};
    const auto build = [&](int num, bool descending) {
        LAYER* layer = Grid(num, 260);
        for (const std::vector<int32_t>& set : sets) {
            std::vector<int32_t> list = set;
            if (descending)
                std::reverse(list.begin(), list.end());
            int32_t* block = nullptr;
            if (!list.empty()) {
                AllocPtr2_(&block, 0, static_cast<int>(list.size() * 4));
                std::copy(list.begin(), list.end(), block);
            }
            Object_Add(layer, "Set", block, static_cast<int>(list.size()), 0, 0, 0, 0);
        }
        return layer;
    };
    const LAYER* ascending = build(1, false);
    const LAYER* descending = build(2, true);
    ASSERT_EQ(ascending->iNbObject, static_cast<int>(sets.size()));
    for (int i = 0; i < ascending->iNbObject; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Children(ascending, i), Children(descending, i));
        EXPECT_EQ(Root(ascending, i), Root(descending, i));
    }
    // The first holds every set of its nodes but those under another of them ({199} under {0, 199}, {6, 150} under
    // two); the node the layer lacks is passed over. The evens hold 6 and 150, and 0, 2 and 198, not 1 and 2.
    EXPECT_EQ(Children(ascending, 0), (std::vector<int32_t>{2, 3, 5, 7, 11, 13}));
    EXPECT_EQ(Children(ascending, 7), (std::vector<int32_t>{10, 12}));
    EXPECT_TRUE(Root(ascending, 0));
    EXPECT_TRUE(Root(ascending, 8));  // the same set as the first: neither holds the other
    EXPECT_FALSE(Root(ascending, 1));
}

TEST_F(ObjectsTest, RebuildKeepsOnlyDirectRelations)
{
    LAYER* layer = Grid(1, 10);
    Add(layer, "X", {0, 1, 2, 3}, false);
    Add(layer, "Z", {2}, false);
    Add(layer, "Y", {1, 2, 3}, false);
    Add(layer, "V", {2, 3, 4, 5}, false);  // overlaps X, also holds Z
    Add(layer, "Same", {1, 3, 2}, false);  // same set as Y: unrelated to it
    Add(layer, "None", {}, false);
    ASSERT_EQ(Object_RebuildHierarchyOfLayer(layer), 1);
    EXPECT_EQ(Children(layer, 0), (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(Children(layer, 2), std::vector<int32_t>{1});
    EXPECT_EQ(Children(layer, 4), std::vector<int32_t>{1});
    EXPECT_EQ(Children(layer, 3), std::vector<int32_t>{1});
    EXPECT_EQ(Children(layer, 1), std::vector<int32_t>{5});
    EXPECT_TRUE(Root(layer, 0));
    EXPECT_TRUE(Root(layer, 3));
    EXPECT_FALSE(Root(layer, 1));
    // Sorting by name keeps the same hierarchy under the new indices (the object check of the sort would
    // drop the object without nodes).
    Object_Delete(layer, 5);
    Object_SortLayerObjects(layer);
    std::vector<std::string> names;
    for (int i = 0; i < layer->iNbObject; ++i)
        names.push_back(layer->pObject[i].szName);
    EXPECT_EQ(names, (std::vector<std::string>{"Same", "V", "X", "Y", "Z"}));
    EXPECT_EQ(Children(layer, 2), (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(Children(layer, 3), std::vector<int32_t>{4});
    EXPECT_EQ(Children(layer, 1), std::vector<int32_t>{4});
}

TEST_F(ObjectsTest, RebuildRefusesTooManyObjects)
{
    LAYER* layer = Grid(1, 1);
    const int n = HIERARCHY_MAXOBJECTS + 1;
    AllocPtr2_(&layer->pObject, 0, n * static_cast<int>(sizeof(OBJECT)));
    layer->iNbObject = n;
    plat::SetAlertResponder([](const plat::AlertSpec& spec) { return spec.defaultButton; });
    plat::TakeAlertRecord();
    EXPECT_EQ(Object_RebuildHierarchyOfLayer(layer), 0);
    EXPECT_EQ(plat::TakeAlertRecord().size(), 1u);
    plat::SetAlertResponder(nullptr);
    EXPECT_EQ(layer->pObject[0].iNbChild, 0);
}

// A clone is a stand-alone record sharing the source's lists; freeing it leaves them with the source.
TEST_F(ObjectsTest, ClonesShareTheListsAndAreFreedAlone)
{
    LAYER* layer = Grid(1, 4);
    OBJECT* source = Add(layer, "Wall", {0, 1, 2});
    source->wFlags |= OBJ_FLAGGED;
    const int32_t unique = source->iUniqueNum;
    OBJECT* clone = Object_Clone(source, 7, "Copy");
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->szName, "Copy");
    EXPECT_EQ(clone->iSize, 84);
    EXPECT_EQ(clone->iDrawType, 7);
    EXPECT_EQ(clone->pNodeList, layer->pObject[0].pNodeList);
    EXPECT_EQ(clone->iNbNode, 3);
    EXPECT_EQ(clone->wFlags, layer->pObject[0].wFlags & OBJ_ROOT);  // the root bit only
    EXPECT_NE(clone->iUniqueNum, unique);
    EXPECT_EQ(layer->iNbObject, 1);  // not put in the layer
    Object_DeleteClone(clone);
    EXPECT_EQ(layer->pObject[0].pNodeList[2], 2);  // the shared list is still the source's
    EXPECT_EQ(Object_Clone(nullptr, 0, "x"), nullptr);
    Object_DeleteClone(nullptr);
}

// Every flagged object of every unlocked layer goes, with or without a node selection; a locked layer keeps its own.
TEST_F(ObjectsTest, DeletingAllFlaggedObjects)
{
    LAYER* open = Grid(1, 4);
    LAYER* locked = Grid(2, 4);
    Add(open, "A", {0, 1});
    Add(open, "B", {2, 3});
    Add(locked, "C", {0, 1});
    open->pObject[0].wFlags |= OBJ_FLAGGED;
    locked->pObject[0].wFlags |= OBJ_FLAGGED;
    locked->wFlags |= LAYER_LOCKED;
    ASSERT_EQ(open->selNode.iNb, 0);
    Object_DelAllFlaggedObjects();
    ASSERT_EQ(open->iNbObject, 1);
    EXPECT_STREQ(open->pObject[0].szName, "B");
    EXPECT_EQ(locked->iNbObject, 1);
}

TEST_F(ObjectsTest, InstancePrefixLeavesNamesAlone)
{
    LAYER* layer = Grid(1, 2);
    Add(layer, "Door#2", {0, 1});
    INSTANCE_AddInstancePrefixName();
    EXPECT_STREQ(layer->pObject[0].szName, "Door#2");
}

// An object from a node list, as from the same node selection: its own copy of the list, its place in the
// hierarchy, and no object for no nodes or for a node set an object already has.
TEST_F(ObjectsTest, AnObjectFromNodesIsTheObjectOfTheSameSelection)
{
    LAYER* layer = Grid(1, 6);
    Add(layer, "Wall", {0, 1, 2, 3});
    std::vector<int32_t> nodes = {1, 2};
    OBJECT* o = Object_CreateFromNodes(layer, "Door", nodes.data(), int(nodes.size()), 0);
    ASSERT_NE(o, nullptr);
    nodes[0] = 5;  // the caller's list stays its own
    EXPECT_STREQ(o->szName, "Door");
    EXPECT_EQ(std::vector<int32_t>(o->pNodeList, o->pNodeList + o->iNbNode), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Children(layer, 0), (std::vector<int32_t>{1}));
    EXPECT_FALSE(Root(layer, 1));
    const int32_t same[] = {2, 1};
    EXPECT_EQ(Object_CreateFromNodes(layer, "Again", same, 2, 0), nullptr);
    EXPECT_EQ(Object_CreateFromNodes(layer, "None", same, 0, 0), nullptr);
    EXPECT_EQ(layer->iNbObject, 2);
    // The selection's way to the same nodes makes the same object.
    const int32_t window[] = {4, 5};
    for (int32_t n : window)
        Selection_AddNode(layer, n, 0, 0, 0);
    Object_CreateFromSelection(layer, "Window", 0, 0);
    ASSERT_EQ(layer->iNbObject, 3);
    EXPECT_EQ(Object_CreateFromNodes(layer, "Window", window, 2, 0), nullptr);
}
