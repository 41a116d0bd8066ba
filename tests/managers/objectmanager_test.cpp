// The object manager's tree and commands on the palette made off screen: one deferred rebuild for a burst of
// requests, rows of an object under each of its fathers, the open branches kept across rebuilds, the selection
// both ways, the walks safe on a damaged hierarchy, the lists for the clipboard, deletions, renaming and finding;
// and the library panel's names and folder scan.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "freshmodel.h"
#include "../layernames.h"
#include "documents/natif.h"
#include "drawing/cursor.h"
#include "drawing/match.h"
#include "exchange/ifccatalog.h"
#include "exchange/ifctags.h"
#include "managers/desk.h"
#include "managers/imagepool.h"
#include "managers/objectbib.h"
#include "managers/objectbibtab.h"
#include "managers/objectbloctab.h"
#include "managers/objectdbtab.h"
#include "model/objectdata.h"
#include "windowing/files.h"
#include "windowing/strings.h"
#include "managers/objectmanager.h"
#include "managers/objectrename.h"
#include "managers/objectsnaptab.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/hierarchy.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/objsearch.h"
#include "model/object.h"
#include "panels/palette.h"
#include "platform/alerts.h"
#include "platform/databrowser.h"
#include "platform/drag.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/selection.h"
#include "view/zoom.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/messages.h"

namespace {

int32_t* nodeList(std::initializer_list<int> nodes)
{
    int32_t* list = nullptr;  // the object takes the list over
    AllocPtr2_(&list, 0, int(nodes.size()) * 4);
    int k = 0;
    for (int n : nodes)
        list[k++] = n;
    return list;
}

int pendingRebuilds()
{
    int n = 0;
    plat::RemovePendingEvents([&n](const plat::Event& e, plat::EventTarget*) {
        if (e.eventClass() == kEventClassNTFY && e.eventKind() == kNTFY_Refresh)
            ++n;
        return false;
    });
    return n;
}

class ObjectManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshModel();
        if (HasFatalFailure())
            return;
        bInterLayerSelect = 1;
        bIgnoreResetNeeded = 0;
        layer = LAY_Create(1, 0, 0);
        for (int i = 0; i < 12; ++i)
            Node_AddLone(layer, float(i), 0, 0, 0);
        LAY_ChangeCur(layer, 0);
        ASSERT_NE(ObjectManager_CreateBar(), nullptr);
        ObjectManager_On();
        plat::DispatchPostedEvents();
    }
    void TearDown() override
    {
        ObjectManager_Off();
        plat::DispatchPostedEvents();
        LAY_FreeTable();
    }

    int add(const char* name, std::initializer_list<int> nodes)
    {
        Object_Add(layer, name, nodeList(nodes), int(nodes.size()), 0, 0, 0, 1);
        return layer->iNbObject - 1;
    }
    int indexOf(const char* name)
    {
        for (int i = 0; i < layer->iNbObject; ++i)
            if (std::strcmp(layer->pObject[i].szName, name) == 0)
                return i;
        return -1;
    }
    void rebuild()
    {
        ObjectManager_ResetNeeded(0xffff);
        plat::DispatchPostedEvents();
    }
    std::vector<std::string> rowNames()
    {
        std::vector<std::string> out;
        for (uint32_t id : ObjectManager_TreeItems())
            out.push_back(layer->pObject[ObjectManager_ItemIndex(id)].szName);
        return out;
    }

    LAYER* layer = nullptr;
};

TEST_F(ObjectManagerTest, ABurstOfRequestsMakesOneRebuild)
{
    add("A", {0, 1});
    add("B", {2, 3});
    plat::DispatchPostedEvents();
    for (int i = 0; i < 20; ++i)
        ObjectManager_ResetNeeded(0xffff);
    EXPECT_EQ(pendingRebuilds(), 1);
    plat::DispatchPostedEvents();
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(pendingRebuilds(), 0);

    // 1 changes nothing; 6 appends the layer's last root object; 8 empties the tree.
    const int before = ObjectManager_TreeViewCountItems();
    ObjectManager_ResetNeeded(1);
    EXPECT_EQ(ObjectManager_TreeViewCountItems(), before);
    Object_Add(layer, "C", nodeList({4, 5}), 2, 0, 1, 0, 1);
    ObjectManager_ResetNeeded(6);
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"A", "B", "C"}));
    ObjectManager_ResetNeeded(8);
    EXPECT_EQ(ObjectManager_TreeViewCountItems(), 0);

    // Narrowed to the library's working layer, or while resets are held, nothing happens.
    const int first = iFirstLayer, last = iLastLayer;
    iFirstLayer = iLastLayer = LAYER_SLOT_OBJECTBIB;
    ObjectManager_ResetNeeded(0xffff);
    EXPECT_EQ(pendingRebuilds(), 0);
    iFirstLayer = first, iLastLayer = last;
    bIgnoreResetNeeded = 1;
    ObjectManager_ResetNeeded(0xffff);
    EXPECT_EQ(pendingRebuilds(), 0);
    bIgnoreResetNeeded = 0;

    // An empty layer gives an empty tree and an empty information line.
    Object_DisposeHandle(&layer->pObject, &layer->iNbObject);
    rebuild();
    EXPECT_EQ(ObjectManager_TreeViewCountItems(), 0);
    EXPECT_EQ(ObjectManager_InfoText(), "");
}

TEST_F(ObjectManagerTest, ASonOfTwoFathersIsListedUnderBoth)
{
    const int a = add("A", {0, 1, 2});
    const int b = add("B", {1, 2, 3});
    const int s = add("S", {1, 2});
    add("T", {1});  // S holds T: S is a branch of its own
    Object_DeleteHierarchy(layer);
    Object_RebuildHierarchyOfLayer(layer);
    ASSERT_EQ(layer->pObject[a].iNbChild, 1);
    ASSERT_EQ(layer->pObject[b].iNbChild, 1);
    rebuild();
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"A", "B"}));  // only the roots at first
    // Opening A's branch opens S under A, and so S under B too: the son shows twice, its second row with
    // occurrence 1.
    ObjectManager_TreeViewExpandItem(ObjectManager_ItemId(a, 0));
    EXPECT_TRUE(ObjectManager_RowIsOpen(ObjectManager_ItemId(a, 0)));
    const std::vector<uint32_t> rows = ObjectManager_TreeItems();
    std::vector<uint32_t> sons;
    for (uint32_t id : rows)
        if (ObjectManager_ItemIndex(id) == s)
            sons.push_back(id);
    ASSERT_EQ(sons.size(), 2u);
    EXPECT_EQ(sons[0] >> 20, 0u);
    EXPECT_EQ(sons[1] >> 20, 1u);
    EXPECT_TRUE(ObjectManager_RowIsOpen(ObjectManager_ItemId(b, 0)));

    // The open branches come back after a rebuild (the objects keep the expanded flag).
    rebuild();
    EXPECT_TRUE(ObjectManager_RowIsOpen(ObjectManager_ItemId(a, 0)));
    EXPECT_EQ(ObjectManager_TreeItems().size(), 6u);
    // Closing one closes every row of the object.
    ObjectManager_TreeViewToggleItem(ObjectManager_ItemId(a, 0));
    EXPECT_FALSE(ObjectManager_RowIsOpen(ObjectManager_ItemId(a, 0)));
    EXPECT_FALSE(layer->pObject[a].wFlags & OBJ_EXPANDED);
}

TEST_F(ObjectManagerTest, TheSelectionBothWays)
{
    const int a = add("A", {0, 1});
    const int b = add("B", {2, 3});
    rebuild();
    // A click on a row selects the object's nodes in place of the selection.
    Selection_AddNode(layer, 5, 0, 0, 0);
    ObjectManager_OnItemClicked(ObjectManager_ItemId(a, 0), 0);
    EXPECT_EQ(layer->selNode.iNb, 2);
    EXPECT_TRUE(layer->pObject[a].wFlags & OBJ_MARK2);
    EXPECT_EQ(ObjectManager_InfoText().rfind("Nodes: 2", 0), 0u);
    // Shift adds; shift on a fully selected object takes its nodes out; control changes nothing.
    ObjectManager_OnItemClicked(ObjectManager_ItemId(b, 0), plat::kModShift);
    EXPECT_EQ(layer->selNode.iNb, 4);
    ObjectManager_OnItemClicked(ObjectManager_ItemId(a, 0), plat::kModShift);
    EXPECT_EQ(layer->selNode.iNb, 2);
    EXPECT_FALSE(layer->pObject[a].wFlags & OBJ_MARK2);
    ObjectManager_OnItemClicked(ObjectManager_ItemId(a, 0), plat::kModControl);
    EXPECT_EQ(layer->selNode.iNb, 2);
    // A selection made elsewhere: the rows follow at once with 4.
    Selection_Free(nullptr);
    Selection_AddNode(layer, 0, 0, 0, 0);
    Selection_AddNode(layer, 1, 0, 0, 0);
    ObjectManager_ResetNeeded(4);
    EXPECT_TRUE(layer->pObject[a].wFlags & OBJ_MARK2);
    EXPECT_FALSE(layer->pObject[b].wFlags & OBJ_MARK2);
}

TEST_F(ObjectManagerTest, DamagedHierarchiesDoNotLoop)
{
    add("P", {0, 1, 2});
    add("Q", {0, 1, 2, 3});
    rebuild();
    // Each the other's child: a cycle that a plain recursion would follow for ever.
    OBJECT* p = &layer->pObject[0];
    OBJECT* q = &layer->pObject[1];
    auto setChildren = [](OBJECT* o, std::initializer_list<int> kids) {
        if (o->pChildList)
            AllocPtr2_(&o->pChildList, 0, 0);
        o->pChildList = nodeList(kids);
        o->iNbChild = int(kids.size());
    };
    setChildren(p, {1});
    setChildren(q, {0});
    uint8_t found = 0;
    EXPECT_EQ(ObjectManager_IsParentOf(0, 1, layer, &found), 1);
    found = 0;
    ObjectManager_IsParentOf(0, 0, layer, &found);  // reached through the cycle
    EXPECT_EQ(found, 1);
    const std::string list = ObjectManager_MakeExportList(layer);
    EXPECT_LT(list.size(), 300u);
    layer->pObject[0].wFlags |= OBJ_MARK2;
    EXPECT_LE(ObjectManager_MakeNameListOfSelected(layer).size(), 3u);
    ObjectManager_RecursiveMarkAllChildren(layer, 0);
    EXPECT_TRUE(layer->pObject[1].wFlags & OBJ_FLAGGED);
    // A child index out of range is reported and answers no.
    setChildren(p, {7});
    found = 0;
    EXPECT_EQ(ObjectManager_IsParentOf(0, 1, layer, &found), 0);
    EXPECT_EQ(found, 0);
    // Opening the branches of the cycle ends.
    setChildren(p, {1});
    ObjectManager_TreeViewExpandItem(ObjectManager_ItemId(0, 0));
    EXPECT_LT(ObjectManager_TreeViewCountItems(), 10);
}

// The layer's name as its user reads it: at the head of the exported list, and in the store dump that the clipboard
// takes.
TEST_F(ObjectManagerTest, ListsAndDumpsNameTheLayerAsWritten)
{
    add("R1", {0, 1});
    Object_DeleteHierarchy(layer);
    Object_RebuildHierarchyOfLayer(layer);
    for (const LAYERNAMECASE& c : LayerNameCases()) {
        NameLayer(layer, c);
        EXPECT_EQ(ObjectManager_MakeExportList(layer),
                  "------------------\nObjects of the layer \"" + c.shown + "\"\n------------------\n\tR1\r");
        const std::string dump = ObjectDataBase_PutToClipBoard(layer, &layer->pObject[0]);
        EXPECT_EQ(dump.rfind("\r\rDataBase of object R1 in Layer " + c.shown + "\r", 0), 0u) << dump;
        const std::optional<std::string> plain = plat::ClipboardGetText();
        ASSERT_TRUE(plain.has_value());
        EXPECT_NE(plain->find("DataBase of object R1 in Layer " + c.shown + "\n"), std::string::npos) << *plain;
    }
}

TEST_F(ObjectManagerTest, ListsDeletionsRenamingAndFinding)
{
    add("R1", {0, 1, 2, 3, 4, 5});
    add("R2", {0, 1, 2, 3});
    add("R3", {0, 1});
    add("Lone", {8, 9});
    Object_DeleteHierarchy(layer);
    Object_RebuildHierarchyOfLayer(layer);
    std::snprintf(layer->szName, sizeof layer->szName, "Walls");
    const std::string list = ObjectManager_MakeExportList(layer);
    const std::string head = "------------------\nObjects of the layer \"Walls\"\n------------------\n";
    EXPECT_EQ(list, head + "\tR1\r\t\tR2\r\t\t\tR3\r\tLone\r");

    // The descendants of R1 go, R1 stays; an object without children loses nothing.
    rebuild();
    ObjectManager_DeleteChildren(layer, indexOf("Lone"));
    EXPECT_EQ(layer->iNbObject, 4);
    ObjectManager_DeleteChildren(layer, indexOf("R1"));
    EXPECT_EQ(layer->iNbObject, 2);
    EXPECT_GE(indexOf("R1"), 0);
    EXPECT_GE(indexOf("Lone"), 0);

    // Renaming: the object's own name is accepted, another object's (in any layer) refused, a long one cut.
    LAYER* other = LAY_Create(2, 0, 0);
    Node_AddLone(other, 0, 0, 0, 0);
    Object_Add(other, "Taken", nodeList({0}), 1, 0, 0, 0, 1);
    rebuild();
    ControlRef tree = GrabCRef(hwndObjectManager, plat::FourCC("OLst"), 0);
    ControlRef field = GrabCRef(hwndObjectManager, plat::FourCC("ONam"), 0);
    ASSERT_TRUE(tree && field);
    const int r1 = indexOf("R1");
    plat::DataBrowserSetSelected(tree, ObjectManager_ItemId(r1, 0));
    struct Case {
        const char* typed;
        const char* stored;
    };
    // A name in other letters is kept as written, and cut between two letters.
    const Case cases[] = {{"R1", "R1"},
                          {"Taken", "R1"},
                          {"AbcdefghijAbcdefghijAbcdefghijAbcdefghij12345", "AbcdefghijAbcdefghijAbcdefghijAbcdefghi"},
                          {" \u0421\u0442\u043e\u043b \u6905\u5b50 \u0142 ", "\u0421\u0442\u043e\u043b \u6905\u5b50 \u0142"},
                          {"xx\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142", "xx\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142\u0142"}};
    for (const Case& c : cases) {
        ObjectManager_BeginEdit(1015);
        EXPECT_EQ(plat::GetControlText(field), layer->pObject[r1].szName);
        plat::SetControlText(field, c.typed);
        ObjectManager_EndEdit(10);
        EXPECT_STREQ(layer->pObject[r1].szName, c.stored) << c.typed;
        ObjectManager_EndEdit(8);
    }
    // An older document's Mac Roman name reads as its letters, in the field and in the list.
    std::memcpy(layer->pObject[r1].szName, "Caf\x8E", 5);
    ObjectManager_BeginEdit(1015);
    EXPECT_EQ(plat::GetControlText(field), "Caf\u00e9");
    ObjectManager_EndEdit(8);
    EXPECT_NE(ObjectManager_MakeExportList(layer).find("\tCaf\u00e9\r"), std::string::npos);
    // Finding: the nodes of every object whose name holds the text, case-sensitive, the earlier selection gone.
    add("slab", {6, 7});
    add("SLAB", {10, 11});
    rebuild();
    Selection_AddNode(other, 0, 0, 0, 0);
    ObjectManager_BeginEdit(1027);
    plat::SetControlText(field, "la");
    ObjectManager_EndEdit(10);
    EXPECT_EQ(other->selNode.iNb, 0);
    ASSERT_EQ(layer->selNode.iNb, 2);
    EXPECT_EQ(layer->selNode.pList[0] + layer->selNode.pList[1], 13);

    // Delete all in a layer without objects beeps and leaves the rows alone.
    ObjectManager_Delete(1018);
    EXPECT_EQ(layer->iNbObject, 0);
    ObjectManager_Delete(1018);
    EXPECT_EQ(layer->iNbObject, 0);
}

TEST(ObjectLibraryPanel, UniqueNames)
{
    struct Case {
        const char* candidate;
        std::vector<std::string> rows;
        const char* result;
    };
    const Case cases[] = {
        {"Chair", {"Chair", "Chair#7"}, "Chair#8"},
        {"Chair", {"Chair#7"}, "Chair"},
        {"Chair", {"Chair", "Chair#3"}, "Chair#4"},
        {"Door#2", {"Door#2"}, "Door#3"},
        {"Lamp", {}, "Lamp"},
        {"Lamp", {"Lamp", "Lampshade#9"}, "Lamp#1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectBib_ObjectCheckName(c.candidate, c.rows), c.result) << c.candidate;
    EXPECT_EQ(ObjectBib_ObjectCheckName(std::string(50, 'x'), {std::string(39, 'x')}).size(), 39u);
}

TEST(ObjectLibraryPanel, TheLibrariesOfAFolder)
{
    const std::string dir = testing::TempDir() + "/libfolder";
    const std::string other = testing::TempDir() + "/libfolder2";
    mkdir(dir.c_str(), 0755);
    mkdir(other.c_str(), 0755);
    auto touch = [](const std::string& path, mode_t mode) {
        std::ofstream(path) << "x";
        chmod(path.c_str(), mode);
    };
    touch(dir + "/a.bib", 0644);
    touch(dir + "/B.BIB", 0644);
    touch(dir + "/notes.txt", 0644);
    touch(dir + "/.hidden.bib", 0644);
    touch(dir + "/program.bib", 0755);
    touch(other + "/a.bib", 0644);
    unlink((dir + "/link.bib").c_str());
    symlink((dir + "/a.bib").c_str(), (dir + "/link.bib").c_str());
    const std::vector<std::string> found = ObjectBib_BibAddFromSameFolder(dir);
    EXPECT_EQ(found, (std::vector<std::string>{dir + "/B.BIB", dir + "/a.bib"}));
    // The same file name in two folders: both libraries stay, the one asked for is current, and a library listed
    // twice (also through another path to its folder) stays once.
    const std::string linked = testing::TempDir() + "/libfolder-link";
    unlink(linked.c_str());
    symlink(other.c_str(), linked.c_str());
    int keep = -2;
    const std::vector<std::string> purged = ObjectBib_BibPurge(
        {dir + "/a.bib", dir + "/B.BIB", other + "/a.bib", dir + "/a.bib", linked + "/a.bib"}, other + "/a.bib", &keep);
    EXPECT_EQ(purged, (std::vector<std::string>{dir + "/a.bib", dir + "/B.BIB", other + "/a.bib"}));
    EXPECT_EQ(keep, 2);
    ObjectBib_BibPurge(purged, linked + "/a.bib", &keep);
    EXPECT_EQ(keep, 2) << "the same library reached through a linked folder";
    ObjectBib_BibPurge(purged, dir + "/a.bib", &keep);
    EXPECT_EQ(keep, 0);
    // The popup tells them apart by their folders; a name of its own is shown alone.
    EXPECT_EQ(ObjectBib_LibraryLabels(purged),
              (std::vector<std::string>{"a.bib (libfolder)", "B.BIB", "a.bib (libfolder2)"}));
    EXPECT_EQ(ObjectBib_LibraryLabels({"/x/lib/a.bib", "/y/lib/a.bib", "/y/b.bib"}),
              (std::vector<std::string>{"a.bib (/x/lib)", "a.bib (/y/lib)", "b.bib"}));
}

// A library of the G5 machines is left out of the list, with an alert that names it and shows its header.
TEST(LibraryFolder, ATooOldLibraryIsToldAndLeftOut) {
    const std::string path = testing::TempDir() + "/g5.bib";
    std::vector<uint8_t> b(320, 0);
    b[0] = 320 & 0xff;
    b[1] = 320 >> 8;
    std::memcpy(&b[4], "01/02/03", 8);
    std::memcpy(&b[14], "g5 mac", 6);
    std::memcpy(&b[64], "old", 3);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    ASSERT_EQ(ObjectBib_LibraryRelease(path), 2);
    std::vector<plat::AlertSpec> shown;
    plat::SetAlertResponder([&shown](const plat::AlertSpec& spec) {
        shown.push_back(spec);
        return spec.defaultButton;
    });
    int keep = -2;
    EXPECT_TRUE(ObjectBib_BibPurge({path}, path, &keep).empty());
    plat::SetAlertResponder(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, "Information");
    EXPECT_EQ(shown[0].explanation, "g5.bib : Too old library built on G5 machine\n\tSize: 320\n\tDate: 01/02/03\n\t"
                                    "Creator: g5 mac\n\tComment: old\nShould have been converted years ago.... ");
}

}  // namespace

namespace {

TEST(ObjectBrowser, NameReplacement)
{
    struct Case {
        const char* name;
        const char* find;
        const char* by;
        bool matchCase;
        const char* result;
    };
    const Case cases[] = {
        {"front door_door", "door", "Door", false, "front Door_Door"},
        {"front DOOR_door", "door", "Door", true, "front DOOR_Door"},
        {"WallWall", "Wall", "", false, ""},  // repetitions of the text leave nothing
        {"aaa", "aa", "b", true, "ba"},                      // from the left, not overlapping
        {"Chair", "", "x", false, "Chair"},
        {"Chair", "Table", "x", false, "Chair"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectRename_ModifyName(c.name, c.find, c.by, c.matchCase), c.result) << c.name;
}

class ObjectBrowserTest : public ObjectManagerTest {};

TEST_F(ObjectBrowserTest, FiltersSortsAndOneRebuildPerBurst)
{
    add("Wall", {0, 1});
    add("wardrobe", {2, 3});
    add("Window", {4, 5});
    struct Case {
        const char* pattern;
        bool contains, matchCase;
        std::vector<std::string> names;
    };
    const Case cases[] = {{"Wa", true, false, {"wardrobe", "Wall"}},
                          {"Wa", false, true, {"Wall"}},
                          {"", true, false, {"wardrobe", "Wall", "Window"}},
                          {"dow", true, true, {"Window"}}};
    for (const Case& c : cases) {
        OBJECTRENAMEFILTER f;
        f.pattern = c.pattern;
        f.contains = c.contains;
        f.matchCase = c.matchCase;
        std::vector<std::string> names;
        for (const OBJECTRENAMEENTRY& e : ObjectRename_BuildObjectList(f))
            names.push_back(layer->pObject[e.objectIndex].szName);
        std::sort(names.begin(), names.end());
        std::vector<std::string> want = c.names;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(names, want) << c.pattern;
    }
    // By building type: the objects of that type only.
    layer->pObject[0].wFlags = uint16_t((layer->pObject[0].wFlags & 0xff) | (7 << 8));
    for (auto [type, want] : {std::pair{7, std::vector<std::string>{"Wall"}},
                              {0, std::vector<std::string>{"wardrobe", "Window"}}, {9, std::vector<std::string>{}}}) {
        OBJECTRENAMEFILTER f;
        f.filter = 3;
        f.buildingType = type;
        f.sortKey = 2;
        std::vector<std::string> names;
        for (const OBJECTRENAMEENTRY& e : ObjectRename_BuildObjectList(f))
            names.push_back(layer->pObject[e.objectIndex].szName);
        std::sort(names.begin(), names.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(names, want) << type;
    }
    layer->pObject[0].wFlags &= 0xff;
    // Key 3 puts the mixed (and colourless) objects first, key 5 the X-ray ones; equal keys go by name.
    OBJECTRENAMEENTRY a{1, 0, 0, 5, 0, 0}, b{1, 0, 1, -1, 1, 0};
    EXPECT_GT(ObjectRename_CompareSortObject(a, b, 3), 0);
    EXPECT_GT(ObjectRename_CompareSortObject(a, b, 5), 0);
    const int slot = LAY_GetPos(layer);
    OBJECTRENAMEENTRY c{1, slot, 0, 5, 0, 0}, d{1, slot, 2, 5, 0, 0};  // Wall and Window
    EXPECT_LT(ObjectRename_CompareSortObject(c, d, 3), 0);
    EXPECT_GT(ObjectRename_CompareSortObject(d, c, 5), 0);

    // Ten requests in one command: one rebuild posted.
    ObjectRename_DialogMain();
    ASSERT_TRUE(ObjectRename_IsVisible());
    plat::DispatchPostedEvents();
    auto posted = [] {
        int n = 0;
        plat::RemovePendingEvents([&n](const plat::Event& e, plat::EventTarget* t) {
            if (e.eventClass() == kEventClassMZLT && t == plat::GetWindowEventTarget(hWndObjectInspector))
                ++n;
            return false;
        });
        return n;
    };
    for (int i = 0; i < 10; ++i)
        ObjectRename_UpdateFromExternalCommand(0x20);
    EXPECT_EQ(posted(), 1);
    plat::DispatchPostedEvents();
    EXPECT_EQ(ObjectRename_Entries().size(), 3u);
    // Closing makes the names unique, even when none changed.
    std::strcpy(layer->pObject[2].szName, "Wall");
    ObjectRename_Off();
    EXPECT_STRNE(layer->pObject[0].szName, layer->pObject[2].szName);
}

}  // namespace

namespace {

// The palette's height goes into documents and comes back with them; the tree takes the room.
TEST_F(ObjectManagerTest, ThePaletteHeightTravelsWithTheDocument)
{
    ControlRef tree = GrabCRef(hwndObjectManager, plat::FourCC("OLst"), 0);
    ControlRef create = GrabCRef(hwndObjectManager, plat::FourCC("OCrt"), 0);
    ASSERT_TRUE(tree && create);
    const plat::Rect treeBefore = plat::GetControlBounds(tree), createBefore = plat::GetControlBounds(create);
    const int height = plat::GetWindowContentBounds(hwndObjectManager).height();
    ObjectManager_SetStoredHeight(uint32_t(height + 100));
    EXPECT_EQ(plat::GetWindowContentBounds(hwndObjectManager).height(), height + 100);
    EXPECT_EQ(plat::GetControlBounds(tree).height(), treeBefore.height() + 100);
    EXPECT_EQ(plat::GetControlBounds(create).top, createBefore.top + 100);
    EXPECT_EQ(plat::GetControlBounds(create).left, createBefore.left);
    EXPECT_EQ(ObjectManager_StoredHeight(), uint32_t(height + 100));

    const std::string path = testing::TempDir() + "/palette_height.vrx";
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    ObjectManager_SetStoredHeight(uint32_t(height));
    EXPECT_EQ(plat::GetControlBounds(tree).height(), treeBefore.height());
    ASSERT_EQ(Natif_LoadFromPath(path), 1);
    EXPECT_EQ(ObjectManager_StoredHeight(), uint32_t(height + 100));
    // A height no palette can take is brought within what it can.
    ObjectManager_SetStoredHeight(5);
    EXPECT_EQ(ObjectManager_StoredHeight(), 210u);
    // The window is sized within 235 x 210 and 500 by the bottom of the usable screen less 100, the user's resizes
    // as well as a height the document brings.
    const plat::Rect screen = plat::MainScreenAvailableBounds();
    ObjectManager_SetStoredHeight(uint32_t(height));
    const int treeHeight = plat::GetControlBounds(tree).height();
    ObjectManager_SetStoredHeight(2000);
    EXPECT_EQ(plat::GetWindowContentBounds(hwndObjectManager).height(), screen.height() - 100);
    EXPECT_EQ(plat::GetControlBounds(tree).height(), treeHeight + screen.height() - 100 - height)
        << "the tree does not take the room the window has";
    plat::SizeWindow(hwndObjectManager, 1000, 100);
    EXPECT_EQ(plat::GetWindowContentBounds(hwndObjectManager).width(), 500);
    EXPECT_EQ(plat::GetWindowContentBounds(hwndObjectManager).height(), 210);
    plat::SizeWindow(hwndObjectManager, 100, 300);
    EXPECT_EQ(plat::GetWindowContentBounds(hwndObjectManager).width(), 235);
    ObjectManager_SetStoredHeight(uint32_t(height));
}

}  // namespace

namespace {

// Every fully selected root object becomes an entry of its own, named after it and made unique.
TEST_F(ObjectManagerTest, EverySelectedObjectStoredAsItsOwnEntry)
{
    add("Door", {0, 1});
    add("Window", {2, 3});
    add("Wall", {4, 5});
    const std::string path = testing::TempDir() + "/each.bib";
    ASSERT_EQ(ObjectBib_CreateLibrary(path), 1);
    std::snprintf(szCurBibName, kPathBytes, "%s", path.c_str());
    ObjectBib_Object_ObjectLoadList();
    ASSERT_TRUE(ObjectBibTab_Rows().empty());
    for (int n : {0, 1, 2, 3})
        Selection_AddNode(layer, n, 0, 0, 0);
    ObjectManager_OnCommand(1040, 0);
    EXPECT_EQ(ObjectBibTab_Rows(), (std::vector<std::string>{"Door", "Window"}));
    EXPECT_EQ(layer->selNode.iNb, 4);  // the selection is back
    ObjectManager_OnCommand(1040, 0);
    EXPECT_EQ(ObjectBibTab_Rows(), (std::vector<std::string>{"Door", "Window", "Door#1", "Window#1"}));
    std::vector<BIBLISTENTRY> list;
    ASSERT_EQ(ObjectBib_ListEntries(path, &list), 1);
    EXPECT_EQ(list.size(), 4u);
    // Removing every picture of a library without pictures changes nothing.
    const int64_t size = plat::PlainFileSize(path);
    ObjectManager_OnCommand(1044, 0);
    EXPECT_EQ(plat::PlainFileSize(path), size);
}

}  // namespace

namespace {

void setField(const char* sig, const std::string& text)
{
    plat::SetControlText(GrabCRef(hwndObjectManager, plat::FourCCFromText(sig), 0), text);
}

// The snapshots panel isolates the selected object in the working layer; frames are made from exactly three
// selected nodes (a second frame of one name refused), named, replaced in their names and deleted (the last one
// takes the deleted one's place); leaving the panel writes them into the model object in its own node numbers.
TEST_F(ObjectManagerTest, TheSnapshotsPanelEditsTheFramesOfTheSelectedObject)
{
    add("Other", {0, 1, 2});
    const int box = add("Box", {4, 5, 6, 7, 8});
    const int first = iFirstLayer, last = iLastLayer;
    for (int v : {1, 3}) {  // the view of before comes back: the top and the front views
        Model_SetView(v);
        Model_Calcul(CALC_EYE, &rectDrawWin);
        const float xs = layer->pNode[8].xs, ys = layer->pNode[8].ys;
        Selection_Free(nullptr);
        Object_AddToSelection(layer, box, 0);
        ObjectManager_OnCommand(0, 3);
        ASSERT_EQ(iCurrentPanel, 2);
        ObjectManager_OnCommand(0, 1);
        EXPECT_FLOAT_EQ(layer->pNode[8].xs, xs) << v;
        EXPECT_FLOAT_EQ(layer->pNode[8].ys, ys) << v;
    }
    Selection_Free(nullptr);
    Object_AddToSelection(layer, box, 0);
    ObjectManager_OnCommand(0, 3);
    ASSERT_EQ(iCurrentPanel, 2);
    LAYER* work = pLayer[LAYER_SLOT_OBJECTBIB];
    ASSERT_EQ(work->iNbNode, 5);
    ASSERT_NE(ObjectBib_Snap_Object(), nullptr);
    EXPECT_EQ(bFlag[10], 1);
    EXPECT_EQ(iFirstLayer, int(LAYER_SLOT_OBJECTBIB));
    auto pick = [&](std::initializer_list<int> nodes) {
        Selection_Free(nullptr);
        for (int n : nodes)
            Selection_AddNode(work, n, 0, 0, 1);
    };
    using Rows = std::vector<std::string>;
    pick({0, 1});
    ObjectManager_OnCommand(31, 0);  // two nodes: refused
    EXPECT_EQ(ObjectBib_Snap_Rows(), Rows{});
    pick({0, 1, 2});
    ObjectManager_OnCommand(31, 0);
    pick({2, 3, 4});
    ObjectManager_OnCommand(73, 0);
    ObjectManager_OnCommand(73, 0);  // a second texture frame: refused
    EXPECT_EQ(ObjectBib_Snap_Rows(), (Rows{"*i_snap", "UV_snap"}));
    pick({1, 3, 4});
    ObjectManager_OnCommand(30, 0);
    setField("SNam", "UV_snap");
    ObjectManager_OnCommand(39, 0);  // the name is taken: the zone stays open
    EXPECT_EQ(ObjectBib_Snap_Rows().size(), 2u);
    setField("SNam", "AXA");
    ObjectManager_OnCommand(39, 0);
    EXPECT_EQ(ObjectBib_Snap_Rows(), (Rows{"*i_snap", "UV_snap", "AXA"}));
    ObjectManager_OnCommand(35, 0);  // the new row is the chosen one
    setField("SNam", "A");
    setField("SInf", "B");
    ObjectManager_OnCommand(39, 0);
    EXPECT_EQ(ObjectBib_Snap_Rows(), (Rows{"*i_snap", "UV_snap", "BXA"}));
    plat::ListSetRowSelected(GrabCRef(hwndObjectManager, plat::FourCCFromText("SLst"), 0), 0, true);
    ObjectManager_OnCommand(32, 0);
    ObjectManager_OnCommand(39, 0);
    EXPECT_EQ(ObjectBib_Snap_Rows(), (Rows{"BXA", "UV_snap"}));

    // Letters typed in the list choose the next frame beginning with them; the frame shown is labelled at its nodes.
    ControlRef list = GrabCRef(hwndObjectManager, plat::FourCCFromText("SLst"), 0);
    plat::SetKeyboardFocus(hwndObjectManager, list);
    auto type = [](char c) {
        plat::Event key(plat::kEventClassKeyboard, plat::kEventRawKeyDown);
        key.set(plat::kParamKeyChar, uint32_t(c));
        key.set(plat::kParamKeyCap, uint32_t(std::toupper(c)));
        return plat::SendEventToTarget(key, plat::GetWindowEventTarget(hwndObjectManager));
    };
    auto labels = [] {
        std::string t;
        for (const SnapLabel& l : ObjectBib_Snap_Labels())
            t += l.text;
        return t;
    };
    for (auto [c, row, shown] : {std::tuple{'u', 1, "OUV"}, {'B', 0, "OXY"}, {'b', 0, "OXY"}, {'z', 0, "OXY"}}) {
        EXPECT_EQ(type(c), plat::noErr) << c;
        EXPECT_EQ(plat::ListSelectedRows(list), std::vector<int>{row}) << c;
        EXPECT_EQ(labels(), shown) << c;
    }

    ObjectManager_OnCommand(0, 1);
    EXPECT_TRUE(ObjectBib_Snap_Labels().empty());
    EXPECT_EQ(iCurrentPanel, 0);
    EXPECT_EQ(bFlag[10], 0);
    EXPECT_EQ(iFirstLayer, first);
    EXPECT_EQ(iLastLayer, last);
    EXPECT_EQ(pLayer[LAYER_SLOT_OBJECTBIB]->iNbNode, 0);
    const OBJECT& o = layer->pObject[box];
    ASSERT_EQ(o.iNbSnap, 2);
    EXPECT_STREQ(o.pSnap[0].szName, "BXA");
    EXPECT_EQ(o.pSnap[0].iOrigin, 5);
    EXPECT_EQ(o.pSnap[0].iAxis, 7);
    EXPECT_EQ(o.pSnap[0].iPlane, 8);
    EXPECT_STREQ(o.pSnap[1].szName, "UV_snap");
    EXPECT_EQ(o.pSnap[1].iOrigin, 6);
    EXPECT_EQ(layer->pObject[0].iNbSnap, 0);
}

// Without a single designated object the panel is refused and the palette stays where it was.
TEST_F(ObjectManagerTest, TheSnapshotsPanelWantsOneObject)
{
    add("One", {0, 1});
    add("Two", {2, 3});
    Selection_Free(nullptr);
    Object_AddToSelection(layer, 0, 0);
    Object_AddToSelection(layer, 1, 0);
    plat::SetAlertResponder([](const plat::AlertSpec& spec) { return spec.defaultButton; });
    ObjectManager_OnCommand(0, 3);
    plat::SetAlertResponder(nullptr);
    EXPECT_EQ(iCurrentPanel, 0);
    EXPECT_EQ(bFlag[10], 0);
    EXPECT_EQ(pLayer[LAYER_SLOT_OBJECTBIB]->iNbNode, 0);
}

}  // namespace

namespace {

// The hot-node pick: a selected node of the object chosen in the tree becomes its first node and the first selected
// node; a node outside the selection asks for another pick, one the object does not hold changes nothing.
TEST_F(ObjectManagerTest, ThePickedNodeBecomesTheHotNode)
{
    const int door = add("Door", {4, 5, 6, 7});
    rebuild();
    ControlRef tree = GrabCRef(hwndObjectManager, plat::FourCC("OLst"), 0);
    ASSERT_NE(tree, nullptr);
    plat::DataBrowserSetSelected(tree, ObjectManager_ItemId(door, 0));
    struct Case {
        int picked;
        std::vector<int32_t> list, selection;
        int asksAgain;
    } cases[] = {
        {6, {6, 7, 4, 5}, {6, 1, 5}, 0},
        {9, {6, 7, 4, 5}, {6, 1, 5}, 1},  // not selected
        {1, {6, 7, 4, 5}, {6, 1, 5}, 0},  // selected, not the door's
        {5, {5, 6, 7, 4}, {5, 1, 6}, 0},
    };
    Selection_Free(nullptr);
    for (int n : {5, 1, 6})
        Selection_AddNode(layer, n, 0, 0, 0);
    std::swap(layer->selNode.pList[0], layer->selNode.pList[2]);  // 6, 1, 5
    std::vector<CLICKNODE> pick(1);
    for (const Case& c : cases) {
        plat::DispatchPostedEvents();
        pick[0] = CLICKNODE{};
        pick[0].layer = layer;
        pick[0].iNode = c.picked;
        CLICKNODE* keptPins = pinNode;
        const int32_t keptCount = inNbNode;
        pinNode = pick.data();
        inNbNode = 1;
        Object_ChangeHotNodeScriptProc();
        pinNode = keptPins;
        inNbNode = keptCount;
        const OBJECT& o = layer->pObject[door];
        EXPECT_EQ(std::vector<int32_t>(o.pNodeList, o.pNodeList + o.iNbNode), c.list) << c.picked;
        EXPECT_EQ(std::vector<int32_t>(layer->selNode.pList, layer->selNode.pList + layer->selNode.iNb), c.selection)
            << c.picked;
        int posted = 0;
        plat::RemovePendingEvents([&posted](const plat::Event& e, plat::EventTarget*) {
            if (e.eventClass() == kEventClassMZLT && e.eventKind() == kMZLT_Command &&
                GetMessageParams(e).p1 == 1188)
                ++posted;
            return true;
        });
        EXPECT_EQ(posted, c.asksAgain) << c.picked;
    }
}

}  // namespace

namespace {

// The building type: the button shows the chosen object's type; a type goes to the chosen object alone, or with
// "All selected" to every fully selected one; the type that wants a closed volume is refused for an open one.
TEST_F(ObjectManagerTest, BuildingTypesOfTheChosenOrSelectedObjects)
{
    // A closed cube on nodes 12 to 19 and an open square on nodes 0 to 3.
    for (int k = 0; k < 8; ++k)
        Node_AddLone(layer, (k & 1) ? 2.f : 0.f, (k & 2) ? 2.f : 0.f, (k & 4) ? 2.f : 0.f, 0);
    static const int q[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : q)
        Facet_Add(layer, 1, 3, 4, uint32_t(12 + f[0]), uint32_t(12 + f[1]), uint32_t(12 + f[2]), uint32_t(12 + f[3]),
                  nullptr, 0, 0);
    Facet_Add(layer, 1, 3, 4, 0, 1, 2, 3, nullptr, 0, 0);
    const int cube = add("Cube", {12, 13, 14, 15, 16, 17, 18, 19});
    const int sheet = add("Sheet", {0, 1, 2, 3});
    rebuild();
    ControlRef tree = GrabCRef(hwndObjectManager, plat::FourCC("OLst"), 0);
    ControlRef button = GrabCRef(hwndObjectManager, plat::FourCC("ITyp"), 0);
    ControlRef all = GrabCRef(hwndObjectManager, plat::FourCC("OAll"), 0);
    ASSERT_TRUE(tree && button && all);
    auto typeOf = [&](int i) { return int(layer->pObject[i].wFlags >> 8); };

    plat::DataBrowserSetSelected(tree, ObjectManager_ItemId(sheet, 0));
    ObjectManager_SetIFCType(7);
    EXPECT_EQ(typeOf(sheet), 7);
    EXPECT_EQ(typeOf(cube), 0);
    Selection_Free(nullptr);
    Object_AddToSelection(layer, sheet, 0);
    ObjectManager_SetSelectionInfo();
    EXPECT_EQ(IFC_GetIFCtypeOfCombo(button), 7);
    EXPECT_EQ(plat::GetControlText(button), plat::MacRomanToUtf8(BO2GetLocalizedBuildingTypeDescription(7)));

    // Every fully selected object; the open sheet refuses the closed-volume type, the cube takes it.
    int alerts = 0;
    plat::SetAlertResponder([&alerts](const plat::AlertSpec& spec) {
        ++alerts;
        return spec.defaultButton;
    });
    Object_AddToSelection(layer, cube, 0);
    Object_ObjectFlagBySelection(0, nullptr, nullptr, 2);
    plat::SetControlValue(all, 1);
    ObjectManager_SetIFCType(kIFCTypeNeedsClosedVolume);
    plat::SetAlertResponder(nullptr);
    plat::SetControlValue(all, 0);
    EXPECT_EQ(typeOf(cube), kIFCTypeNeedsClosedVolume);
    EXPECT_EQ(typeOf(sheet), 7);
    EXPECT_EQ(alerts, 1);

    // Chosen from the button's menu (its first item is the default type).
    plat::SetPopUpResponder([](const std::vector<std::string>&, int, int) { return 0; });
    plat::DataBrowserSetSelected(tree, ObjectManager_ItemId(cube, 0));
    ObjectManager_OnCommand(81, 0);
    plat::SetPopUpResponder(nullptr);
    EXPECT_EQ(typeOf(cube), BO2GetDefaultBuildingType());
    EXPECT_EQ(IFC_GetIFCtypeOfCombo(button), BO2GetDefaultBuildingType());
}

}  // namespace

namespace {

// The blocks panel lists the block objects of the layer desk and shows the chosen one's picture scaled into the
// well less 3 pixels all round; a desk without blocks leaves the list empty and nothing chosen.
TEST_F(ObjectManagerTest, TheBlocksPanelListsTheDesksBlocks)
{
    DESK* desk = ObjOnDesk_LayerDesk();
    ASSERT_NE(desk, nullptr);
    ObjOnDesk_AllDelete(desk);
    ObjectManager_OnCommand(0, 5);
    ASSERT_EQ(iCurrentPanel, 4);
    EXPECT_TRUE(ObjectBib_Block_Rows().empty());
    EXPECT_EQ(iSelectedBlock, -1);
    ObjectManager_OnCommand(0, 1);

    BIBOBJECT entry;
    ObjectBib_InitRecord(&entry, "Window frame", kBibKindBlock, 0, 1.0f, nullptr);
    std::vector<uint8_t> rgba(200 * 100 * 4, 255);
    ObjectBib_SetPicture(&entry, plat::EncodeImage(rgba.data(), 200, 100, "PNG"), 200, 100);
    DeskObject block;
    block.kind = kDeskBLOK;
    block.payloadSize = kBibEntrySize;
    block.payload = new std::vector<uint8_t>(ObjectBib_ObjectSerialize(entry));
    ObjOnDesk_Add(block, desk);
    DeskObject other;  // not a block
    other.kind = kDeskBIBO;
    other.payloadSize = kBibEntrySize;
    other.payload = new std::vector<uint8_t>(ObjectBib_ObjectSerialize(entry));
    ObjOnDesk_Add(other, desk);

    ObjectManager_OnCommand(0, 5);
    EXPECT_EQ(ObjectBib_Block_Rows(), std::vector<std::string>{"Window frame"});
    EXPECT_EQ(iSelectedBlock, 0);
    EXPECT_EQ(ObjectBib_Block_WellState(), "picture 294x144");  // the 328 x 150 well: 300 x 150, less 3 all round
    const uint8_t shown = bDisplayBlocksOnDesk;
    ObjectManager_OnCommand(48, 0);
    EXPECT_EQ(bDisplayBlocksOnDesk, shown ? 0 : 1);
    ObjectManager_OnCommand(48, 0);
    ObjectManager_OnCommand(0, 1);
    EXPECT_EQ(iSelectedBlock, -1);
    ObjOnDesk_AllDelete(desk);
}

}  // namespace

namespace {

uint8_t smoothingOf(OBJECT& o)
{
    int16_t type = 0;
    void* data = nullptr;
    return ObjectDataBase_GetFieldData(&o.pData, "TAVREL/Lissage", &type, &data, nullptr, nullptr, 0, nullptr) ==
                   DB_OK && data
               ? *static_cast<uint8_t*>(data)
               : 255;
}

// The database panel: refused without a designated object; two objects whose smoothing disagrees show it mixed and
// applying then writes nothing; the IFC fields land in the current object's store; quarter turns of the image wrap
// round; deleting the last rubric frees the store and the panel says it is empty.
TEST_F(ObjectManagerTest, TheDatabasePanelShowsAndEditsTheDesignatedObjects)
{
    const int a = add("Left", {0, 1, 2, 3});
    const int b = add("Right", {4, 5, 6, 7});
    rebuild();
    auto field = [](const char* sig) { return GrabCRef(hwndObjectManager, plat::FourCCFromText(sig), 0); };

    plat::SetAlertResponder([](const plat::AlertSpec& spec) { return spec.defaultButton; });
    Selection_Free(nullptr);
    ObjectManager_OnCommand(0, 4);
    plat::SetAlertResponder(nullptr);
    EXPECT_EQ(iCurrentPanel, 0);
    EXPECT_EQ(bFlag[11], 0);

    for (auto [index, value] : {std::pair{a, uint8_t(1)}, {b, uint8_t(0)}}) {
        OBJECT& o = layer->pObject[index];
        ObjectDataBase_CreateField(&o.pData, "TAVREL", DBTYPE_DIRECTORY, nullptr, 0);
        ObjectDataBase_WriteFieldData(&o.pData, "TAVREL/Lissage", DBTYPE_BYTE, &value, 1);
        Object_AddToSelection(layer, index, 0);
    }
    ObjectDataBase_WriteFieldData(&layer->pObject[a].pData, "TAVREL/Texture", DBTYPE_STRING, "brick.png", 10);
    // Left's picture is in the image pool: the panel shows it without asking where it is.
    FSRef brick;
    UTIL_SetFSRef(&brick, WritePicture(testing::TempDir(), "brick.png", 8, 8, 180, 60, 40));
    ASSERT_NE(ImagePool_TakeFile(&brick), nullptr);
    ObjectManager_OnCommand(0, 4);
    ASSERT_EQ(iCurrentPanel, 3);
    EXPECT_EQ(bFlag[11], 1);
    ObjectDBTabState s = ObjectBib_DB_State();
    EXPECT_EQ(s.objects, (std::vector<std::string>{"Left", "Right"}));
    EXPECT_EQ(s.smoothing, "0");
    ObjectManager_OnCommand(42, 0);  // mixed: nothing written
    EXPECT_EQ(smoothingOf(layer->pObject[a]), 1);
    EXPECT_EQ(smoothingOf(layer->pObject[b]), 0);

    // The IFC fields into the current object, the rubric then shown.
    plat::SetControlText(field("ETyp"), "IfcWall");
    plat::SetControlText(field("BDsc"), "Outer leaf");
    ObjectManager_OnCommand(84, 0);
    s = ObjectBib_DB_State();
    EXPECT_EQ(s.rubrics, (std::vector<std::string>{"UUID", "TAVREL", "IDIFC"}));
    EXPECT_NE(s.dump.find("Outer leaf"), std::string::npos);
    EXPECT_EQ(ObjectBib_DB_CurrentObject(), &layer->pObject[a]);

    // Quarter turns of Left's texture (the well shows the texture of the object shown, whatever its rubric): +90
    // four times comes back to 0, -90 from 0 gives 270; each is written. With several objects the texture fields
    // keep what the palette showed last (this test's own last turn when it runs again): Left's rubric "TAVREL"
    // shown fills them from Left.
    EXPECT_EQ(ObjectBib_DB_State().texture, "brick.png");
    plat::SetControlValue(field("DRub"), 2);
    ObjectManager_OnCommand(45, 0);
    for (auto [id, expected] : {std::pair{79, "90"}, {79, "180"}, {79, "270"}, {79, "0"}, {80, "270"}}) {
        plat::SetControlValue(field("DSmo"), 2);
        ObjectManager_OnCommand(id, 0);
        EXPECT_EQ(ObjectBib_DB_State().rotation, expected);
        int16_t type = 0;
        void* data = nullptr;
        int32_t stored = -1;
        ASSERT_EQ(ObjectDataBase_GetFieldData(&layer->pObject[a].pData, "TAVREL/ImageRotation", &type, &data, nullptr,
                                              nullptr, 0, nullptr), DB_OK);
        std::memcpy(&stored, data, 4);
        EXPECT_EQ(std::to_string(stored), expected);
    }
    EXPECT_EQ(ObjectBib_DB_State().texture, "brick.png");

    // Right, shown next, has no texture: the well is empty and applying to Right leaves Left's texture alone.
    plat::SetControlValue(field("DObj"), 2);
    ObjectManager_OnCommand(44, 0);
    EXPECT_EQ(ObjectBib_DB_State().texture, "");
    ObjectManager_OnCommand(43, 0);
    EXPECT_EQ(smoothingOf(layer->pObject[b]), 1);
    int16_t kind = 0;
    EXPECT_EQ(ObjectDataBase_GetFieldData(&layer->pObject[a].pData, "TAVREL/Texture", &kind, nullptr, nullptr, nullptr,
                                          0, nullptr), DB_OK);
    EXPECT_NE(ObjectDataBase_GetFieldData(&layer->pObject[b].pData, "TAVREL/Texture", &kind, nullptr, nullptr, nullptr,
                                          0, nullptr), DB_OK);
    plat::SetControlValue(field("DObj"), 1);
    ObjectManager_OnCommand(44, 0);

    // Deleting every rubric of Left frees its store.
    for (int guard = 0; guard < 4 && layer->pObject[a].pData; ++guard)
        ObjectManager_OnCommand(46, 0);
    EXPECT_EQ(layer->pObject[a].pData, nullptr);
    EXPECT_EQ(ObjectBib_DB_State().rubrics, std::vector<std::string>{LS(657)});
    EXPECT_EQ(ObjectBib_DB_State().dump, LS(656));

    ObjectManager_OnCommand(0, 1);
    EXPECT_EQ(iCurrentPanel, 0);
    EXPECT_EQ(bFlag[11], 0);
    ImagePool_Clear(ImagePool_GetDesk());
}

}  // namespace

namespace {

// A press on the library's well drags the loaded entry ('PKOL', its stored form; an entry without a model only
// beeps); one on the blocks' well drags the block shown ('BKOB'), recorded as the desk object dragged.
TEST_F(ObjectManagerTest, TheWellsDragTheirEntryAndTheirBlock)
{
    plat::SetDragResponder([](const plat::DragRequest&) { return plat::noErr; });
    plat::TakeDragRecord();
    auto dragged = [](uint32_t flavour) {
        std::vector<std::string> names;
        for (const plat::DragRequest& r : plat::TakeDragRecord()) {
            BIBOBJECT back;
            if (!r.flavours.empty() && r.flavours.front().type == flavour &&
                ObjectBib_ObjectDeSerialize(r.flavours.front().data.data(), r.flavours.front().data.size(), &back))
                names.emplace_back(back.rec.name);
        }
        return names;
    };
    ObjectManager_OnCommand(0, 2);
    ControlRef well = GrabCRef(hwndObjectManager, plat::FourCCFromText("BWel"), 0);
    ObjectBib_InitRecord(&ob, "Shelf", kBibKindObject, 0, 1.0f, nullptr);
    bObjectLoaded = 1;
    ObjectBib__Object_OnDragStart(well);  // no model yet
    EXPECT_TRUE(plat::TakeDragRecord().empty());
    ObjectBib_SetModel(&ob, std::vector<uint8_t>(64, 7), false);
    ObjectBib__Object_OnDragStart(well);
    EXPECT_EQ(dragged(plat::FourCC("PKOL")), std::vector<std::string>{"Shelf"});
    // A row dragged out carries the loaded entry's record alone: the receivers know it as the loaded entry's, and
    // no other record (another name, a byte short, nothing loaded) as such.
    std::vector<uint8_t> record = ObjectBib_ObjectSerialize(ob);
    record.resize(kBibEntrySize);
    BIBOBJECT found;
    ASSERT_TRUE(ObjectBib_LoadedEntryOfRecord(record, &found));
    EXPECT_STREQ(found.rec.name, "Shelf");
    EXPECT_EQ(found.model, ob.model);
    std::vector<uint8_t> other = record;
    other[4] = 'C';
    EXPECT_FALSE(ObjectBib_LoadedEntryOfRecord(other, nullptr));
    EXPECT_FALSE(ObjectBib_LoadedEntryOfRecord(std::vector<uint8_t>(record.begin(), record.end() - 1), nullptr));
    bObjectLoaded = 0;
    EXPECT_FALSE(ObjectBib_LoadedEntryOfRecord(record, nullptr));
    ob = BIBOBJECT{};
    bObjectLoaded = 0;

    DESK* desk = ObjOnDesk_LayerDesk();
    ObjOnDesk_AllDelete(desk);
    BIBOBJECT entry;
    ObjectBib_InitRecord(&entry, "Door", kBibKindBlock, 0, 1.0f, nullptr);
    std::vector<uint8_t> rgba(60 * 40 * 4, 200);
    ObjectBib_SetPicture(&entry, plat::EncodeImage(rgba.data(), 60, 40, "PNG"), 60, 40);
    DeskObject block;
    block.kind = kDeskBLOK;
    block.payloadSize = kBibEntrySize;
    block.payload = new std::vector<uint8_t>(ObjectBib_ObjectSerialize(entry));
    ObjOnDesk_Add(block, desk);
    ObjectManager_OnCommand(0, 5);
    ASSERT_EQ(iSelectedBlock, 0);
    ObjectBib_Block_OnDragStart();
    EXPECT_EQ(dragged(plat::FourCC("BKOB")), std::vector<std::string>{"Door"});
    EXPECT_EQ(pObjOnDeskSelect, &desk->objects[0]);
    ObjectManager_OnCommand(0, 1);
    ObjOnDesk_AllDelete(desk);
    plat::SetDragResponder(nullptr);
}

}  // namespace
