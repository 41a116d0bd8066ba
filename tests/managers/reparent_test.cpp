// Giving instances another block: the block menus of the chosen object, the instances of the chosen object's
// block (or the selected ones) replaced by instances of the block chosen, each on its instance's frame and at its
// scale, the old ones gone with their nodes, one undo step; the refusals (instances of two blocks selected, no
// chosen object) and the block made first when the chosen object's block is not on the desk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "documents/natif.h"
#include "freshmodel.h"
#include "managers/desk.h"
#include "managers/objectbib.h"
#include "managers/objectmanager.h"
#include "model/block.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "platform/alerts.h"
#include "platform/databrowser.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "view/undo.h"
#include "windowing/dialog.h"

namespace {

class Reparent : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshModel();
        if (HasFatalFailure())
            return;
        saved = pUndoSystem;
        pUndoSystem = UNDO_New("UNDO.reparent", "REDO.reparent");
        bInterLayerSelect = 1;
        bIgnoreResetNeeded = 0;
        flScaleX = flScaleY = flScaleZ = 1;
        flRotX = flRotY = flRotZ = 0;
        layer = LAY_Create(1, 0, 0);
        LAY_ChangeCur(layer, 0);
        ASSERT_NE(ObjectManager_CreateBar(), nullptr);
        ObjectManager_On();
        plat::DispatchPostedEvents();
        // The block dialog accepts the name it proposes.
        SetModalDialogResponder([](HWND w) { plat::PressControl(GrabCRef(w, kSigOK, 0)); });
        // Two blocks: a square of side 10 at the origin, a right triangle of side 20 at (100, 0).
        square = shape("Square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
        triangle = shape("Tri", {{100, 0}, {120, 0}, {100, 20}});
        ASSERT_EQ(BLOCKS_Names(), (std::vector<std::string>{"Square", "Tri"}));
    }
    void TearDown() override
    {
        SetModalDialogResponder({});
        plat::SetAlertResponder({});
        flScaleX = flScaleY = flScaleZ = 1;
        flRotX = flRotY = flRotZ = 0;
        ObjectManager_Off();
        plat::DispatchPostedEvents();
        ObjOnDesk_AllDelete(ObjOnDesk_LayerDesk());
        UNDO_Free(pUndoSystem, 1);
        pUndoSystem = saved;
        LAY_FreeTable();
    }

    // An object of new nodes, made a block of the same name.
    int shape(const char* name, std::initializer_list<std::pair<float, float>> points)
    {
        Selection_Free(nullptr);
        const int first = layer->iNbNode;
        for (const auto& p : points)
            Node_AddLone(layer, p.first, p.second, 0, 0);
        for (int n = first; n < layer->iNbNode; ++n)
            Selection_AddNode(layer, n, 0, 0, 0);
        Object_CreateFromSelection(layer, name, 1, 0);
        EXPECT_EQ(BLOCKS_CreateBlockFromSelection(nullptr, 0, nullptr), 1);
        Selection_Free(nullptr);
        return first;
    }
    // An instance of the block, moved by (dx, dy), scaled by k and turned a quarter (with quarter) about its first
    // node; its first node's index.
    int place(int block, float dx, float dy, float k, bool quarter = false)
    {
        BIBOBJECT entry;
        EXPECT_TRUE(ObjOnDesk_LibraryObject(BLOCKS_GetBlockByIndex(block), &entry));
        const int first = layer->iNbNode;
        EXPECT_EQ(ObjOnDesk_ExtractBIBOToLayer(nullptr, &entry, layer->iNum, false), 1);
        ObjOnDesk_MakeInstanceOfSelection(entry);
        const NODE o = layer->pNode[first];
        for (int n = first; n < layer->iNbNode; ++n) {
            NODE& p = layer->pNode[n];
            const float x = k * (p.x - o.x), y = k * (p.y - o.y);
            p.x = o.x + dx + (quarter ? -y : x);
            p.y = o.y + dy + (quarter ? x : y);
        }
        Selection_Free(nullptr);
        return first;
    }
    int indexOf(const std::string& name)
    {
        for (int i = 0; i < layer->iNbObject; ++i)
            if (name == layer->pObject[i].szName)
                return i;
        return -1;
    }
    // The name of the block's last instance among the top objects of the tree.
    std::string instanceOf(const std::string& block)
    {
        std::string found;
        for (int i = 0; i < layer->iNbObject; ++i)
            if ((layer->pObject[i].wFlags & OBJ_INSTANCE) && (layer->pObject[i].wFlags & OBJ_ROOT) &&
                std::string(layer->pObject[i].szName).rfind(block + "#", 0) == 0)
                found = layer->pObject[i].szName;
        return found;
    }
    void choose(const std::string& name)
    {
        ObjectManager_ResetNeeded(0xffff);
        plat::DispatchPostedEvents();
        ControlRef tree = GrabCRef(hwndObjectManager, plat::FourCC("OLst"), 0);
        ASSERT_NE(tree, nullptr);
        ASSERT_GE(indexOf(name), 0) << name;
        plat::DataBrowserSetSelected(tree, ObjectManager_ItemId(indexOf(name), 0));
        ASSERT_NE(ObjectManager_TreeViewGetFirstSelectedItemObjPtr(), nullptr);
    }
    // The instances of the layer by block name, each as its nodes' points in order.
    std::map<std::string, std::vector<std::vector<std::pair<float, float>>>> instances()
    {
        std::map<std::string, std::vector<std::vector<std::pair<float, float>>>> out;
        for (int i = 0; i < layer->iNbObject; ++i) {
            const OBJECT& o = layer->pObject[i];
            if (!(o.wFlags & OBJ_INSTANCE))
                continue;
            std::string name = o.szName;
            EXPECT_NE(name.find('#'), std::string::npos) << name;
            std::vector<std::pair<float, float>> points;
            for (int k = 0; k < o.iNbNode; ++k)
                points.emplace_back(std::round(layer->pNode[o.pNodeList[k]].x * 100) / 100,
                                    std::round(layer->pNode[o.pNodeList[k]].y * 100) / 100);
            out[name.substr(0, name.find('#'))].push_back(points);
        }
        return out;
    }
    std::vector<std::pair<float, float>> pts(std::initializer_list<std::pair<float, float>> p) { return p; }

    UNDOSYSTEM* saved = nullptr;
    LAYER* layer = nullptr;
    int square = 0, triangle = 0;
};

TEST_F(Reparent, TheBlockMenusOfferTheOtherBlocks)
{
    place(0, 50, 0, 1);
    plat::Menu* menu = plat::NewMenu();
    ASSERT_NE(menu, nullptr);
    struct Case {
        bool chosen;
        uint32_t command;
        std::vector<bool> enabled;
    } cases[] = {
        {false, plat::FourCC("BLOK"), {false, false}},  // no chosen object
        {false, plat::FourCC("BLKK"), {true, true}},
        {true, plat::FourCC("BLOK"), {false, true}},  // not the chosen object's own block
        {true, plat::FourCC("BLKK"), {true, true}},
    };
    for (const Case& c : cases) {
        if (c.chosen)
            choose(instanceOf("Square"));
        plat::AppendMenuItem(menu, "stale", plat::FourCC("BLOK"));
        BLOCKS_AddBlockstoMenu(menu, c.command);
        ASSERT_EQ(plat::MenuItemCount(menu), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(plat::MenuItemAt(menu, i).title, i ? "Tri" : "Square");
            EXPECT_EQ(plat::MenuItemAt(menu, i).command, c.command);
            EXPECT_EQ(plat::MenuItemAt(menu, i).enabled, c.enabled[size_t(i)]) << plat::FourCCText(c.command) << " " << i;
            int32_t index = -1;
            EXPECT_TRUE(plat::GetMenuItemProperty(menu, i, plat::FourCC("INDX"), &index));
            EXPECT_EQ(index, i);
        }
    }
    plat::DisposeMenu(menu);
}

TEST_F(Reparent, EveryInstanceOfTheChosenBlockTakesTheOtherOnItsFrame)
{
    place(0, 0, 30, 1);   // a square at (0, 30)
    place(0, 50, 0, 2);   // a square of side 20 at (50, 0)
    place(1, 0, 200, 1);  // a triangle, left alone
    const int turned = place(0, 200, 0, 1, true);  // a square at (200, 0) turned a quarter, inside a room
    std::vector<int32_t> room;
    for (int n = turned; n < turned + 4; ++n)
        room.push_back(n);
    Node_AddLone(layer, 300, 300, 0, 0);
    room.push_back(layer->iNbNode - 1);
    ASSERT_NE(Object_AddCopy(layer, "Room", room.data(), int(room.size()), 0, 0), nullptr);
    const int nodes = layer->iNbNode;
    flScaleX = flScaleY = flScaleZ = 1.5f;
    flRotZ = 0.25f;
    choose(instanceOf("Square"));
    INSTANCE_NewFather(1, 0);
    const auto after = instances();
    EXPECT_EQ(after.count("Square"), 0u);
    ASSERT_EQ(after.count("Tri"), 1u);
    // The triangle scaled as the square was, its right angle at the square's first node; the triangle placed
    // before is as it was.
    std::vector<std::vector<std::pair<float, float>>> expected = {pts({{100, 200}, {120, 200}, {100, 220}}),
                                                                  pts({{0, 30}, {20, 30}, {0, 50}}),
                                                                  pts({{50, 0}, {90, 0}, {50, 40}}),
                                                                  pts({{200, 0}, {200, 20}, {180, 0}})};
    auto got = after.at("Tri");
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    // The squares' nodes went with them, the plain objects stayed; nothing is left in the working layer, and the
    // insertion settings are the user's.
    EXPECT_EQ(layer->iNbNode, nodes - 3 * 4 + 3 * 3);
    // The room holds the new triangle in place of the square: its nodes, and the triangle as its child.
    const OBJECT& r = layer->pObject[indexOf("Room")];
    EXPECT_EQ(r.iNbNode, 4);
    ASSERT_EQ(r.iNbChild, 1);
    const OBJECT& child = layer->pObject[r.pChildList[0]];
    EXPECT_EQ(std::string(child.szName).rfind("Tri#", 0), 0u) << child.szName;
    EXPECT_FALSE(child.wFlags & OBJ_ROOT);
    EXPECT_GE(indexOf("Square"), 0);
    EXPECT_GE(indexOf("Tri"), 0);
    EXPECT_EQ(indexOf("*toDelete*"), -1);
    EXPECT_EQ(pLayer[LAYER_SLOT_WORKING]->iNbNode, 0);
    EXPECT_FLOAT_EQ(flScaleX, 1.5f);
    EXPECT_FLOAT_EQ(flRotZ, 0.25f);
    EXPECT_EQ(pLayerCur, layer);
    // One undo step brings the squares back.
    UNDO_Undo(pUndoSystem, 0);
    layer = pLayerCur;
    EXPECT_EQ(instances()["Square"].size(), 3u);
    EXPECT_EQ(instances()["Tri"].size(), 1u);
    EXPECT_EQ(layer->iNbNode, nodes);
}

TEST_F(Reparent, OnlyTheSelectedInstancesAndOnlyOfOneBlock)
{
    place(0, 0, 30, 1);
    const int first = layer->iNbNode;
    place(0, 50, 0, 1);
    place(1, 0, 200, 1);
    choose(instanceOf("Square"));
    // The selection holds the square at (50, 0) and the triangle: two blocks, nothing done.
    for (int n = first; n < layer->iNbNode; ++n)
        Selection_AddNode(layer, n, 0, 0, 0);
    const auto before = instances();
    INSTANCE_NewFather(1, 1);
    EXPECT_EQ(instances(), before);
    // The square alone.
    Selection_Free(nullptr);
    for (int n = first; n < first + 4; ++n)
        Selection_AddNode(layer, n, 0, 0, 0);
    INSTANCE_NewFather(1, 1);
    const auto after = instances();
    ASSERT_EQ(after.at("Square").size(), 1u);
    EXPECT_EQ(after.at("Square")[0], pts({{0, 30}, {10, 30}, {10, 40}, {0, 40}}));
    EXPECT_EQ(after.at("Tri").size(), 2u);
}

TEST_F(Reparent, ABlockMissingFromTheDeskIsMadeFirstWhenTheUserAgrees)
{
    // An instance of a block that is not on the desk (its block deleted).
    place(0, 50, 0, 1);
    int instance = -1;
    for (int i = 0; i < layer->iNbObject; ++i)
        if (layer->pObject[i].wFlags & OBJ_INSTANCE)
            instance = i;
    ASSERT_GE(instance, 0);
    std::snprintf(layer->pObject[instance].szName, OBJECT_NAMELEN, "Ghost#001");
    choose("Ghost#001");
    int asked = 0;
    for (int answer : {2, 1}) {
        plat::SetAlertResponder([&](const plat::AlertSpec& a) {
            ++asked;
            EXPECT_NE((a.message + a.explanation).find("Ghost"), std::string::npos);
            return answer;
        });
        INSTANCE_NewFather(1, 0);
        plat::SetAlertResponder({});
        EXPECT_EQ(BLOCKS_Names().size(), answer == 2 ? 2u : 3u) << answer;
        EXPECT_EQ(instances().count("Ghost"), answer == 2 ? 1u : 0u) << answer;
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(BLOCKS_Names()[2], "Ghost");
    ASSERT_EQ(instances().at("Tri").size(), 1u);
    EXPECT_EQ(instances().at("Tri")[0], pts({{50, 0}, {70, 0}, {50, 20}}));
    // Without a chosen object nothing happens.
    ObjectManager_ResetNeeded(0xffff);
    plat::DispatchPostedEvents();
    plat::DataBrowserSetSelected(GrabCRef(hwndObjectManager, plat::FourCC("OLst"), 0), 0);
    const auto before = instances();
    INSTANCE_NewFather(0, 0);
    EXPECT_EQ(instances(), before);
}

// With VORNIK_REPARENT_DOC_DIR set: leaves "blocks.vrx" there for the running program (else the same document is
// saved and read back): layer 0 "Shapes", current, holds two instances of a block "Square" that the document's
// desk does not have ("Square#001" at the origin, "Square#002" beside it, squares of side 100) and a plain
// triangle "Tri", each drawn by its edges; layer 1 "Other" holds one line.
TEST(ReparentDocument, TwoSquareInstancesAndATriangle)
{
    FreshModel();
    LAYER* shapes = LAY_Create(0, 0, 0);
    LAYER* other = LAY_Create(1, 0, 0);
    ASSERT_TRUE(shapes && other);
    std::snprintf(shapes->szName, sizeof shapes->szName, "Shapes");
    std::snprintf(other->szName, sizeof other->szName, "Other");
    shapes->wFlags |= LAYER_VISIBLE;
    other->wFlags |= LAYER_VISIBLE;
    struct Shape {
        const char* name;
        bool instance;
        std::vector<std::pair<float, float>> points;
    } made[] = {{"Square#001", true, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
                {"Square#002", true, {{200, 0}, {300, 0}, {300, 100}, {200, 100}}},
                {"Tri", false, {{400, 0}, {600, 0}, {400, 200}}}};
    for (const Shape& sh : made) {
        const int first = shapes->iNbNode;
        std::vector<int32_t> nodes;
        for (const auto& p : sh.points) {
            Node_AddLone(shapes, p.first, p.second, 0, 0);
            nodes.push_back(shapes->iNbNode - 1);
        }
        for (size_t k = 0; k < nodes.size(); ++k)
            Vector_Add(shapes, nodes[k], nodes[(k + 1) % nodes.size()], 0, nullptr, 0, 0);
        OBJECT* o = Object_AddCopy(shapes, sh.name, nodes.data(), int(nodes.size()), 0, 0);
        ASSERT_NE(o, nullptr);
        std::snprintf(o->szName, OBJECT_NAMELEN, "%s", sh.name);
        if (sh.instance)
            o->wFlags |= OBJ_INSTANCE;
        ASSERT_EQ(first + int(sh.points.size()), shapes->iNbNode);
    }
    Node_AddLone(other, 0, -100, 0, 0);
    Node_AddLone(other, 600, -100, 0, 0);
    Vector_Add(other, 0, 1, 0, nullptr, 0, 0);
    LAY_ChangeCur(shapes, 0);
    const char* dir = std::getenv("VORNIK_REPARENT_DOC_DIR");
    const std::string path = std::string(dir && *dir ? dir : testing::TempDir().c_str()) + "/blocks.vrx";
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    ASSERT_EQ(LAY_InitTable(), 1);
    ASSERT_EQ(Natif_LoadFromPath(path), 1);
    LAYER* back = LAY_GetPtr(0);
    ASSERT_NE(back, nullptr);
    std::vector<std::string> instances;
    for (int i = 0; i < back->iNbObject; ++i)
        if (back->pObject[i].wFlags & OBJ_INSTANCE)
            instances.push_back(back->pObject[i].szName);
    std::sort(instances.begin(), instances.end());
    EXPECT_EQ(instances, (std::vector<std::string>{"Square#001", "Square#002"}));
    LAY_FreeTable();
}

}  // namespace
