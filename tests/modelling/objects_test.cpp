// Isolating objects (the outside moves onto copies of the shared nodes, the object keeps its own) and exploding
// them (each sub-object moves away from the centre by its factors), with the explode dialog and its stored form.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fixture.h"
#include "drawing/cursor.h"
#include "drawing/match.h"
#include "interactive/script.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "modelling/explode.h"
#include "modelling/isolate.h"

namespace {

class Objects : public ModellingTest {
protected:
    void node(float x, float y, float z = 0) { Node_AddLone(layer, x, y, z, 0); }
    int object(const char* name, std::vector<int32_t> nodes)
    {
        auto* list = static_cast<int32_t*>(CloneMemoryBlock(nodes.data(), int(nodes.size() * 4)));
        Object_AddToLayer(layer, name, list, int(nodes.size()), 0, 1);
        return layer->iNbObject - 1;
    }
    void hierarchy()
    {
        Object_DeleteHierarchy(layer);
        Object_RebuildHierarchyByQZR(layer);
    }
    void select(const std::vector<int>& nodes)
    {
        Node_SelectionFree(nullptr);
        for (int n : nodes)
            Selection_AddNode(layer, n, 0, 0, 0);
    }
    const OBJECT* named(const char* name) const
    {
        for (int i = 0; i < layer->iNbObject; ++i)
            if (std::strcmp(layer->pObject[i].szName, name) == 0)
                return &layer->pObject[i];
        return nullptr;
    }
    std::set<int> nodesOf(const char* name) const
    {
        const OBJECT* o = named(name);
        return o ? std::set<int>(o->pNodeList, o->pNodeList + o->iNbNode) : std::set<int>{};
    }
    std::set<int> facetNodes(int f) const
    {
        std::set<int> s;
        const FACET* facet = &layer->pFacet[f];
        for (int k = 0; k < FACET_NodeCount(facet); ++k)
            s.insert(int(FACET_NodeWords(facet)[k] & NODEWORD_INDEX));
        return s;
    }
    bool hasVector(int a, int b) const { return Vector_Exist(layer, a, b, 1) >= 0; }
    // Two unit squares side by side: A on nodes 0 1 2 3, B on 1 4 5 2, sharing the edge 1-2 and its vector.
    void twoWalls()
    {
        for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}})
            node(float(x), float(y));
        for (auto [a, b] : {std::pair{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 4}, {4, 5}, {5, 2}})
            Vector_Add(layer, a, b, 0, nullptr, 0, 0);
        Facet_Add(layer, 1, 7, 4, 0, 1, 2, 3, nullptr, 0, 0);
        Facet_Add(layer, 1, 8, 4, 1, 4, 5, 2, nullptr, 0, 0);
        object("A", {0, 1, 2, 3});
        object("B", {1, 4, 5, 2});
        hierarchy();
    }
};

TEST_F(Objects, IsolatingAWallGivesItsNeighbourCopiesOfTheSharedEdge)
{
    twoWalls();
    select({0, 1, 2, 3});
    run(1173);
    ASSERT_EQ(layer->iNbNode, 8);
    EXPECT_EQ(layer->iNbVector, 8) << "one copy of the shared vector, for B";
    EXPECT_EQ(layer->iNbFacet, 2);
    EXPECT_EQ(nodesOf("A"), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(nodesOf("B"), (std::set<int>{6, 7, 4, 5}));
    EXPECT_EQ(facetNodes(0), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(facetNodes(1), (std::set<int>{6, 4, 5, 7}));
    EXPECT_TRUE(hasVector(1, 2)) << "A keeps its edge";
    EXPECT_TRUE(hasVector(6, 7)) << "B has its own";
    EXPECT_TRUE(hasVector(6, 4) && hasVector(5, 7)) << "B's other edges moved onto the copies";
    EXPECT_FALSE(hasVector(1, 4) || hasVector(5, 2));
    for (int c : {6, 7})
        EXPECT_FLOAT_EQ(layer->pNode[c].x, 1.0f);
    run(311);
    EXPECT_EQ(layer->iNbNode, 6) << "one undo takes the isolation back";
}

TEST_F(Objects, IsolationCases)
{
    // A vector from the object to a free node is re-attached to a copy of its inner end.
    node(0, 0), node(1, 0), node(5, 5);
    Vector_Add(layer, 0, 1, 0, nullptr, 0, 0);
    Vector_Add(layer, 1, 2, 0, nullptr, 0, 0);
    object("A", {0, 1});
    hierarchy();
    select({0, 1});
    run(1173);
    EXPECT_EQ(layer->iNbNode, 4);
    EXPECT_TRUE(hasVector(0, 1));
    EXPECT_TRUE(hasVector(3, 2));
    EXPECT_EQ(nodesOf("A"), (std::set<int>{0, 1}));

    // Nothing shared: no node added.
    fresh();
    node(0, 0), node(1, 0), node(1, 1);
    object("A", {0, 1, 2});
    hierarchy();
    select({0, 1, 2});
    run(1173);
    EXPECT_EQ(layer->iNbNode, 3);

    // A facet held by the isolated object and by a neighbour exists twice afterwards, alike.
    fresh();
    node(0, 0), node(1, 0), node(1, 1), node(0, 1), node(3, 3);
    Facet_Add(layer, 1, 9, 3, 0, 1, 2, 0, nullptr, 0, 0);
    object("A", {0, 1, 2, 3});
    object("B", {0, 1, 2, 4});
    hierarchy();
    select({0, 1, 2, 3});
    run(1173);
    ASSERT_EQ(layer->iNbFacet, 2);
    EXPECT_EQ(facetNodes(0), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(facetNodes(1), (std::set<int>{5, 6, 7}));
    EXPECT_EQ(layer->pFacet[1].iColor, 9);
    EXPECT_EQ(nodesOf("B"), (std::set<int>{5, 6, 7, 4}));
}

// A sub-object keeps sharing its father's nodes with 1173 and gets copies of them with 1174.
TEST_F(Objects, SubObjectsDetachOnlyWhenAsked)
{
    for (int32_t id : {1173, 1174}) {
        fresh();
        node(0, 0), node(1, 0), node(1, 1), node(0, 1);
        object("R", {0, 1, 2, 3});
        object("S", {0, 1});
        hierarchy();
        select({0, 1, 2, 3});
        run(id);
        if (id == 1173) {
            EXPECT_EQ(layer->iNbNode, 4);
            EXPECT_EQ(nodesOf("S"), (std::set<int>{0, 1}));
        } else {
            EXPECT_EQ(layer->iNbNode, 6);
            EXPECT_EQ(nodesOf("S"), (std::set<int>{4, 5}));
            EXPECT_EQ(nodesOf("R"), (std::set<int>{0, 1, 2, 3}));
        }
    }
}

class Explode : public Objects {
protected:
    void SetUp() override
    {
        Objects::SetUp();
        ObjectExplodeData = OBJECTEXPLODEDATA{};
    }
    // A root over two sub-objects whose barycentres lie at x = -1 and x = +1, and a middle one at the centre.
    void assembly()
    {
        for (float x : {-1.5f, -0.5f, 0.5f, 1.5f})
            node(x, 0, 2), node(x, 1, 2);
        node(0, 0.5f, 2);
        object("R", {0, 1, 2, 3, 4, 5, 6, 7, 8});
        object("L", {0, 1, 2, 3});
        object("Rt", {4, 5, 6, 7});
        object("M", {8});
        hierarchy();
        select({0, 1, 2, 3, 4, 5, 6, 7, 8});
    }
    float x(int n) const { return layer->pNode[n].x; }
};

TEST_F(Explode, SubObjectsMoveByTheirFactors)
{
    struct Case {
        float fx, fy, fz;
        int mode;
        float dLeft, dRight;
    };
    for (const Case& c : {Case{50, 50, 50, 1, -0.5f, 0.5f}, Case{100, 0, 0, 2, -1, 1}}) {
        fresh();
        assembly();
        ObjectExplodeData.fx = c.fx, ObjectExplodeData.fy = c.fy, ObjectExplodeData.fz = c.fz;
        ObjectExplodeData.mode = c.mode;
        EXPECT_EQ(Object_ExplodeObjectsOfSelection(), 4);
        EXPECT_FLOAT_EQ(x(0), -1.5f + c.dLeft);
        EXPECT_FLOAT_EQ(x(7), 1.5f + c.dRight);
        EXPECT_FLOAT_EQ(x(8), 0.0f) << "the sub-object at the centre stays";
        EXPECT_FLOAT_EQ(layer->pNode[0].y, 0.0f) << "mode 1: the y offset is 0; mode 2: the factor is 0";
        EXPECT_FLOAT_EQ(layer->pNode[0].z, 2.0f);
    }
    // Selected objects that are not roots are not exploded by themselves.
    fresh();
    assembly();
    select({0, 1, 2, 3});
    EXPECT_EQ(Object_ExplodeObjectsOfSelection(), 1);
    EXPECT_FLOAT_EQ(x(0), -1.5f);
}

// The dialog: the wheel over the X field with Option steps by 5, copied to Y and Z while the box is checked; OK
// stores the factors and the mode and explodes at once.
TEST_F(Explode, DialogWheelAndCommand)
{
    assembly();
    SetModalDialogResponder([](HWND d) {
        Button_SetCheckCtl(GrabCRef(d, plat::FourCC("ExEq"), 0), 1);
        DialogWheel(d, GrabCRef(d, plat::FourCC("ExVx"), 0), 2, plat::kModOption);
        DialogChosen(d, GrabCRef(d, plat::FourCC("ExCe"), 0), 1);
        plat::PressControl(GrabCRef(d, plat::FourCC("OK__"), 0));
    });
    run(1175);
    EXPECT_FLOAT_EQ(ObjectExplodeData.fx, 40);
    EXPECT_FLOAT_EQ(ObjectExplodeData.fy, 40);
    EXPECT_FLOAT_EQ(ObjectExplodeData.fz, 40);
    EXPECT_EQ(ObjectExplodeData.equal, 1);
    EXPECT_FLOAT_EQ(x(0), -1.5f - 0.4f);
    // Cancel: nothing stored, nothing moved.
    const std::string before = snapshot();
    SetModalDialogResponder([](HWND d) {
        Edit_SetTextCtl(GrabCRef(d, plat::FourCC("ExVx"), 0), "90");
        plat::PressControl(GrabCRef(d, plat::FourCC("Canc"), 0));
    });
    run(1175);
    EXPECT_FLOAT_EQ(ObjectExplodeData.fx, 40);
    EXPECT_EQ(snapshot(), before);
}

// Mode 3: the explosion waits for the user to pick the centre, then moves the sub-objects away from it.
TEST_F(Explode, PickedCentre)
{
    assembly();
    SetModalDialogResponder([](HWND d) {
        DialogChosen(d, GrabCRef(d, plat::FourCC("ExCe"), 0), 3);
        Edit_SetTextCtl(GrabCRef(d, plat::FourCC("ExVx"), 0), "100");
        Edit_SetTextCtl(GrabCRef(d, plat::FourCC("ExVy"), 0), "0");
        Edit_SetTextCtl(GrabCRef(d, plat::FourCC("ExVz"), 0), "0");
        plat::PressControl(GrabCRef(d, plat::FourCC("OK__"), 0));
    });
    run(1175);
    ASSERT_EQ(bInteractive, 1) << "waiting for the centre";
    EXPECT_FLOAT_EQ(x(0), -1.5f) << "nothing moves before the pick";
    CLICKNODE c;
    c.x = 3, c.y = 0.5f, c.z = 2;
    Interactive_AddInNode(&c);
    DRAW_PushClic(c);
    bFlag[7] = 0;
    Interactive_ScriptAction(SCRIPT_RESUME);
    plat::ProcessPendingEvents();
    EXPECT_FLOAT_EQ(ObjectExplodeData.px, 3);
    EXPECT_FLOAT_EQ(x(0), -1.5f - 4) << "the left square's barycentre lies 4 to the left of the pick";
    EXPECT_FLOAT_EQ(x(4), 0.5f - 2);
}

TEST_F(Explode, StoredSettingsRoundTripAndRejectBadRecords)
{
    ObjectExplodeData = OBJECTEXPLODEDATA{2, 1, 10, 20, 30, 1, 2, 3};
    uint8_t stored[kObjectExplodeStoredSize];
    ObjectExplode_Store(stored);
    EXPECT_EQ(stored[3], 2) << "big-endian";
    ObjectExplodeData = OBJECTEXPLODEDATA{};
    ASSERT_TRUE(ObjectExplode_Load(stored, kObjectExplodeStoredSize));
    EXPECT_EQ(ObjectExplodeData.mode, 2);
    EXPECT_FLOAT_EQ(ObjectExplodeData.fz, 30);
    EXPECT_FLOAT_EQ(ObjectExplodeData.pz, 3);
    uint8_t bad[kObjectExplodeStoredSize];
    std::memcpy(bad, stored, sizeof bad);
    bad[3] = 7;  // no such mode
    EXPECT_FALSE(ObjectExplode_Load(bad, kObjectExplodeStoredSize));
    EXPECT_FALSE(ObjectExplode_Load(stored, kObjectExplodeStoredSize - 1));
    EXPECT_EQ(ObjectExplodeData.mode, 2) << "a bad record keeps the settings";
}

}  // namespace
