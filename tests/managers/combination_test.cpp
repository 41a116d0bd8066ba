#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "exchange/ifccatalog.h"
#include "exchange/ifctags.h"
#include "managers/combination.h"
#include "managers/layerdlg.h"
#include "managers/layerwin.h"
#include "model/layer.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "view/undo.h"
#include "windowing/dialog.h"
#include "windowing/window.h"
#include "viewpoints/pov.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes name40(const char* s) {
    Bytes b(40, 0);
    std::memcpy(b.data(), s, std::strlen(s));
    return b;
}

// A current record as an independent writer lays it out: size, name, count, 4 meaningless bytes (written 0),
// scope, icon y and x, the state byte with its bits mirrored, the building type, two zero bytes.
Bytes record64(const char* name, uint32_t count, uint32_t scope, int16_t y, int16_t x, uint8_t fileState, uint8_t ifc) {
    return be32(64) + name40(name) + be32(count) + be32(0) + be32(scope) +
           Bytes{uint8_t(uint16_t(y) >> 8), uint8_t(y), uint8_t(uint16_t(x) >> 8), uint8_t(x), fileState, ifc, 0, 0};
}

class CombinationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(LAY_InitTable(), 1);
        Pov_Init(&povPers);
        pCurPov = &povPers;
        iLayerAction = LAYERACTION_ALL;
        Combinaison_AllDelete();
    }
    void TearDown() override {
        Combinaison_AllDelete();
        LAY_FreeTable();
    }
    static LAYER* Named(int number, const char* name) {
        LAYER* l = LAY_Create(number, 0, 0);
        std::snprintf(l->szName, sizeof l->szName, "%s", name);
        return l;
    }
};

}  // namespace

TEST_F(CombinationTest, CurrentRecordsReadAndWriteBackByteForByte) {
    // Two combinations, the second without layers; memory state 0x06 is stored as 0x60.
    const Bytes chunk = be32(2) + record64("Floors", 3, 506, -147, 194, 0x60, 7) + be32(12) + be32(3) + be32(40) +
                        record64("Empty", 0, 507, 0, 30, 0x80, 0);
    std::vector<COMBINAISON> read;
    ASSERT_TRUE(Combinaison_ReadChunk(chunk.data(), uint32_t(chunk.size()), &read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read[0].name, "Floors");
    EXPECT_EQ(read[0].layers, (std::vector<int>{12, 3, 40}));
    EXPECT_EQ(read[0].scope, 506);
    EXPECT_EQ(read[0].iconY, -147);
    EXPECT_EQ(read[0].iconX, 194);
    EXPECT_EQ(read[0].state, COMBI_COLLAPSED | COMBI_SHOWN);
    EXPECT_EQ(read[0].ifcType, 7);
    EXPECT_EQ(read[1].state, COMBI_ICONHIDDEN);
    EXPECT_TRUE(read[1].layers.empty());
    EXPECT_EQ(Combinaison_ChunkPayload(read), chunk);
}

TEST_F(CombinationTest, OlderRecordsBecomeCurrentOnes) {
    // 52-byte records (size word 52, or 0 in the oldest files) with 4 ignored bytes at +48.
    for (uint32_t size : {52u, 0u}) {
        const Bytes old = be32(52) + name40("Ground") + be32(1) + be32(0xDEADBEEF);
        Bytes chunk = be32(2) + old + be32(0) + (be32(size) + name40("All") + be32(2) + be32(7)) + be32(0) + be32(9);
        chunk[4 + 3] = uint8_t(size);
        std::vector<COMBINAISON> read;
        ASSERT_TRUE(Combinaison_ReadChunk(chunk.data(), uint32_t(chunk.size()), &read)) << size;
        ASSERT_EQ(read.size(), 2u);
        EXPECT_STREQ(read[1].name, "All");
        EXPECT_EQ(read[1].layers, (std::vector<int>{0, 9}));
        for (const COMBINAISON& c : read) {
            EXPECT_EQ(c.scope, 505);
            EXPECT_EQ(c.iconX, 0);
            EXPECT_EQ(c.iconY, 0);
            EXPECT_EQ(c.state, 0);
            EXPECT_EQ(c.ifcType, 0);
        }
        const Bytes written = Combinaison_ChunkPayload(read);
        EXPECT_EQ(written, be32(2) + record64("Ground", 1, 505, 0, 0, 0, 0) + be32(0) +
                               record64("All", 2, 505, 0, 0, 0, 0) + be32(0) + be32(9));
    }
}

TEST_F(CombinationTest, WindowsRecordsOfEachLayout) {
    // Little-endian; 52 bytes: scope 505; 56 bytes: the stored scope; 64 bytes: the count alone is big-endian.
    const Bytes r52 = le32(52) + name40("A") + le32(2) + le32(0);
    const Bytes r56 = le32(56) + name40("B") + le32(1) + le32(0) + le32(507);
    const Bytes r64 = le32(64) + name40("C") + be32(1) + le32(0) + le32(506) + Bytes{0xF6, 0xFF, 0x14, 0x00, 0x04, 3, 0, 0};
    struct Case {
        Bytes chunk;
        int scope;
        std::vector<int> layers;
    } cases[] = {
        {le32(1) + r52 + le32(4) + le32(8), 505, {4, 8}},
        {le32(1) + r56 + le32(6), 507, {6}},
        {le32(1) + r64 + le32(11), 506, {11}},
    };
    for (const Case& c : cases) {
        std::vector<COMBINAISON> read;
        ASSERT_TRUE(Combinaison_ReadWindowsChunk(c.chunk.data(), uint32_t(c.chunk.size()), &read));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].scope, c.scope);
        EXPECT_EQ(read[0].layers, c.layers);
    }
    std::vector<COMBINAISON> read;
    ASSERT_TRUE(Combinaison_ReadWindowsChunk(cases[2].chunk.data(), uint32_t(cases[2].chunk.size()), &read));
    EXPECT_EQ(read[0].iconY, -10);
    EXPECT_EQ(read[0].iconX, 20);
    EXPECT_EQ(read[0].state, COMBI_SHOWN);
    EXPECT_EQ(read[0].ifcType, 3);
    // A layout of no known size reads no combination; an empty chunk none either.
    const Bytes odd = le32(1) + le32(60) + Bytes(56, 0);
    ASSERT_TRUE(Combinaison_ReadWindowsChunk(odd.data(), uint32_t(odd.size()), &read));
    EXPECT_TRUE(read.empty());
}

TEST_F(CombinationTest, DamagedChunksAreRefusedWithoutChange) {
    std::vector<COMBINAISON> kept(1);
    std::strcpy(kept[0].name, "kept");
    const Bytes good = be32(1) + record64("X", 2, 505, 0, 0, 0, 0) + be32(1) + be32(2);
    const Bytes cases[] = {
        Bytes(good.begin(), good.end() - 1),                      // a list cut short
        be32(3) + record64("X", 0, 505, 0, 0, 0, 0),              // more records than bytes
        be32(1) + record64("X", 0x40000000, 505, 0, 0, 0, 0),     // a count whose bytes would overflow
        be32(1) + be32(60) + Bytes(60, 0),                        // no known size
        Bytes{0, 0},                                              // no count
    };
    for (const Bytes& c : cases) {
        std::vector<COMBINAISON> out = kept;
        EXPECT_FALSE(Combinaison_ReadChunk(c.data(), uint32_t(c.size()), &out));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_STREQ(out[0].name, "kept");
        EXPECT_FALSE(Combinaison_ReadWindowsChunk(c.data(), uint32_t(c.size()), &out) && out.size() > 1);
    }
}

TEST_F(CombinationTest, ListOperations) {
    COMBINAISON c = Combinaison_New();
    EXPECT_EQ(c.scope, 505);
    EXPECT_EQ(c.state, COMBI_COLLAPSED);
    // Merge: into a combination without list the caller's whole list; else only the new numbers, in order.
    EXPECT_EQ(Combinaison_MergeLayerList(&c, {5, 7}), 1);
    EXPECT_EQ(Combinaison_MergeLayerList(&c, {3, 5}), 0);
    EXPECT_EQ(c.layers, (std::vector<int>{5, 7, 3}));
    // Add: a present number answers its place; -1 appends; a place inserts before the entry there.
    EXPECT_EQ(Combinaison_AddLayer(&c, 7, 0), 1);
    EXPECT_EQ(Combinaison_AddLayer(&c, 9, -1), 3);
    EXPECT_EQ(Combinaison_AddLayer(&c, 1, 1), 1);
    EXPECT_EQ(c.layers, (std::vector<int>{5, 1, 7, 3, 9}));
    EXPECT_EQ(Combinaison_AddLayer(nullptr, 1, 0), 0);
    // Unique names.
    for (const char* n : {"Walls", "Walls_1"}) {
        COMBINAISON w = Combinaison_New();
        std::strcpy(w.name, n);
        Combinaison_Add(w);
    }
    char name[40] = "Walls";
    Combinaison_DeAliasName(name);
    EXPECT_STREQ(name, "Walls_2");
    std::strcpy(name, "Roof");
    Combinaison_DeAliasName(name);
    EXPECT_STREQ(name, "Roof");
    EXPECT_EQ(Combinaison_GetCombinaisonID(&pCombinaison[1]), 1);
    EXPECT_EQ(Combinaison_GetCombinaisonID(&c), -1);
    EXPECT_EQ(Combinaison_Delete(5), 0);
    EXPECT_EQ(Combinaison_Delete(-1), 0);
    EXPECT_EQ(Combinaison_Delete(0), 1);
    EXPECT_STREQ(pCombinaison[0].name, "Walls_1");
}

TEST_F(CombinationTest, ChecksDropDeletedLayersAndEmptyCombinations) {
    LAY_Create(0, 0, 0);
    LAY_Create(3, 0, 0);
    LAYER* five = LAY_Create(5, 0, 0);
    COMBINAISON gone = Combinaison_New(), kept = Combinaison_New();
    std::strcpy(gone.name, "gone");
    gone.layers = {8, 9};
    std::strcpy(kept.name, "kept");
    kept.layers = {5, 8, 3};
    Combinaison_Add(gone);
    Combinaison_Add(kept);
    Combinaison_Add(Combinaison_New());  // made empty: gone at its first check
    Combinaison_CheckAll();
    ASSERT_EQ(pCombinaison.size(), 1u);
    EXPECT_STREQ(pCombinaison[0].name, "kept");
    EXPECT_EQ(pCombinaison[0].layers, (std::vector<int>{5, 3}));
    // Deleting a layer runs the check.
    LAY_Delete(five, 0);
    EXPECT_EQ(pCombinaison[0].layers, (std::vector<int>{3}));
}

TEST_F(CombinationTest, ShowingAndHidingStacks) {
    LAYER* zero = LAY_Create(0, 0, 0);
    LAYER* three = LAY_Create(3, 0, 0);
    LAYER* five = LAY_Create(5, 0, 0);
    LAYER* seven = LAY_Create(7, 0, 0);
    for (LAYER* l : {zero, three, five, seven}) l->wFlags |= LAYER_VISIBLE;
    LAY_ChangeCur(zero, 0);
    five->wFlags |= LAYER_ICONHIDDEN;
    COMBINAISON c = Combinaison_New();
    c.layers = {5, 3, 99};
    c.scope = LAYERACTION_GROUP;
    c.state = COMBI_COLLAPSED | COMBI_ICONHIDDEN;
    Combinaison_Add(c);
    Combinaison_Show(0, true);
    EXPECT_EQ(pLayerCur, five);
    EXPECT_TRUE(five->wFlags & LAYER_VISIBLE);
    EXPECT_FALSE(five->wFlags & LAYER_ICONHIDDEN);
    EXPECT_TRUE(three->wFlags & LAYER_VISIBLE);
    EXPECT_FALSE(zero->wFlags & LAYER_VISIBLE);
    EXPECT_FALSE(seven->wFlags & LAYER_VISIBLE);
    EXPECT_EQ(iLayerAction, LAYERACTION_GROUP);
    EXPECT_EQ(pCombinaison[0].layers, (std::vector<int>{5, 3}));  // the check dropped 99
    EXPECT_EQ(pCombinaison[0].state & (COMBI_COLLAPSED | COMBI_SHOWN), COMBI_SHOWN);
    // Hiding the stack that holds the current layer hands over to layer 0.
    Combinaison_SetStackVisibility(0, false);
    EXPECT_EQ(pLayerCur, zero);
    EXPECT_FALSE(five->wFlags & LAYER_VISIBLE);
    EXPECT_FALSE(three->wFlags & LAYER_VISIBLE);
    EXPECT_TRUE(Combinaison_AreAllLayersUnselected(&pCombinaison[0]));
    EXPECT_FALSE(Combinaison_AreAllLayersHidden(&pCombinaison[0]));
    // A combination whose layers have all gone is removed by showing it.
    COMBINAISON dead = Combinaison_New();
    dead.layers = {50};
    Combinaison_Add(dead);
    Combinaison_Show(1, true);
    EXPECT_EQ(pCombinaison.size(), 1u);
    EXPECT_EQ(pLayerCur, zero);
}

TEST_F(CombinationTest, NamesTextAndSorts) {
    Named(12, "Slab");
    Named(3, "Base");
    Named(4, "Wall");
    COMBINAISON c = Combinaison_New();
    std::strcpy(c.name, "Floors");
    c.layers = {12, 3};
    for (uint8_t alpha : {0, 1}) {
        bLayerListOrderAlpha = alpha;
        EXPECT_EQ(Combinaison_NamesText(&c), "Floors\r003 - Base\r012 - Slab\r") << int(alpha);
    }
    c.layers = {4, 12, 3};
    bLayerListOrderAlpha = 1;
    EXPECT_EQ(Combinaison_NamesText(&c), "Floors\r003 - Base\r012 - Slab\r004 - Wall\r");
    bLayerListOrderAlpha = 0;
    Combinaison_QuickSortLayerList(c.layers, 0, 2, false);
    EXPECT_EQ(c.layers, (std::vector<int>{3, 12, 4}));
    Combinaison_QuickSortLayerList(c.layers, 0, 2, true);
    EXPECT_EQ(c.layers, (std::vector<int>{3, 4, 12}));
    // Names as the user reads them: an older document's Mac Roman (0x8E is e acute there) and letters of other
    // scripts, as written, in the text and in the order by name.
    std::strcpy(LAY_GetPtr(3)->szName, "Caf\x8E");
    LAY_SetNameUtf8(LAY_GetPtr(4), "\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142");
    bLayerListOrderAlpha = 1;
    EXPECT_EQ(Combinaison_NamesText(&c),
              "Floors\r003 - Caf\u00e9\r012 - Slab\r004 - \u0421\u0442\u0435\u043d\u044b \u58c1 \u0142\r");
    Combinaison_QuickSortLayerList(c.layers, 0, 2, false);
    EXPECT_EQ(c.layers, (std::vector<int>{3, 12, 4}));
    std::vector<COMBINAISON> array;
    for (const char* n : {"m", "c", "x", "a", "q", "c"}) {
        COMBINAISON r = Combinaison_New();
        std::strcpy(r.name, n);
        array.push_back(r);
    }
    Combinaison_QuickSortCombin(array, 0, int(array.size()) - 1);
    std::string order;
    for (const COMBINAISON& r : array) order += r.name;
    EXPECT_EQ(order, "accmqx");
}

// A combination's name in any letters: made from the new-layers dialog's name as written, its number kept after a
// cut between letters, made unique as read, shown so in the Layers menu and the clipboard text; an older document's
// Mac Roman name reads as before.
TEST_F(CombinationTest, NamesInAnyLettersAreKeptAsWritten) {
    UNDOSYSTEM* saved = pUndoSystem;
    pUndoSystem = UNDO_New("UNDO.managers", "REDO.managers");
    std::string ideographs;
    for (int k = 0; k < 13; ++k) ideographs += "\u58c1";  // 39 bytes
    const struct {
        std::string base, combination;
    } cases[] = {
        {"\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142", "\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142 0"},
        {ideographs, ideographs.substr(0, 36) + " 0"},  // " 0" takes one letter's room, never half of one
    };
    int first = 20;
    for (const auto& c : cases) {
        NEWLAYERBLOCK block;
        block.first = first, block.name = c.base, block.perRun = 2, block.step = 2, block.combine = true;
        ASSERT_EQ(NewLayer_MakeBlock(block), 2) << c.base;
        EXPECT_EQ(std::string(pCombinaison.back().name), c.combination);
        EXPECT_EQ(Combinaison_NameUtf8(pCombinaison.back()), c.combination);
        first += 10;
    }
    COMBINAISON old = Combinaison_New();
    std::strcpy(old.name, "Caf\x8E");  // an older document's Mac Roman: e acute
    old.layers = {20};
    Combinaison_Add(old);
    EXPECT_EQ(Combinaison_NameUtf8(pCombinaison.back()), "Caf\u00e9");
    char name[40] = {};
    plat::StoreUtf8Name(name, sizeof name, "Caf\u00e9");
    Combinaison_DeAliasName(name);
    EXPECT_STREQ(name, "Caf\u00e9_1");
    plat::StoreUtf8Name(name, sizeof name, ideographs.substr(0, 36) + " 0");
    Combinaison_DeAliasName(name);
    EXPECT_EQ(std::string(name), ideographs.substr(0, 36) + " _1");  // cut between letters, the blank one of them
    EXPECT_EQ(Combinaison_NamesText(&pCombinaison.back()).substr(0, 6), "Caf\u00e9\r");
    plat::Menu* layers = plat::NewMenu();
    Combinaison_FillLayersMenu(layers);
    plat::Menu* sub = plat::MenuItemSubmenu(layers, plat::MenuItemCount(layers) - 1);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(plat::MenuItemCount(sub), 3);
    EXPECT_EQ(plat::MenuItemAt(sub, 0).title, cases[0].combination);
    EXPECT_EQ(plat::MenuItemAt(sub, 2).title, "Caf\u00e9");
    plat::DisposeMenu(layers);
    UNDO_Free(pUndoSystem, 1);
    pUndoSystem = saved;
}

TEST_F(CombinationTest, NewLayerBlocks) {
    UNDOSYSTEM* saved = pUndoSystem;
    pUndoSystem = UNDO_New("UNDO.managers", "REDO.managers");
    Named(12, "Wall");
    // One layer whose name is taken gets its number after it.
    NEWLAYERBLOCK one;
    one.first = 13;
    one.name = "Wall";
    EXPECT_EQ(NewLayer_MakeBlock(one), 1);
    EXPECT_STREQ(LAY_GetPtr(13)->szName, "Wall 13");
    // Two runs of three from 20 with step 5, one combination per run.
    NEWLAYERBLOCK block;
    block.first = 20;
    block.name = "Storey";
    block.perRun = 3;
    block.runs = 2;
    block.step = 5;
    block.combine = true;
    EXPECT_EQ(NewLayer_MakeBlock(block), 6);
    EXPECT_STREQ(LAY_GetPtr(21)->szName, "Storey 0-1");
    EXPECT_STREQ(LAY_GetPtr(27)->szName, "Storey 1-2");
    EXPECT_EQ(LAY_GetPtr(23), nullptr);
    ASSERT_EQ(pCombinaison.size(), 2u);
    EXPECT_STREQ(pCombinaison[1].name, "Storey 1");
    EXPECT_EQ(pCombinaison[1].layers, (std::vector<int>{25, 26, 27}));
    // A block that needs a used number or one past 1999 makes nothing.
    NEWLAYERBLOCK taken = block;
    taken.first = 10;
    EXPECT_EQ(NewLayer_MakeBlock(taken), 0);
    EXPECT_EQ(LAY_GetPtr(10), nullptr);
    NEWLAYERBLOCK high;
    high.first = 1998;
    high.perRun = 3;
    high.step = 3;
    EXPECT_EQ(NewLayer_MakeBlock(high), 0);
    high.first = 1997;
    EXPECT_EQ(NewLayer_MakeBlock(high), 3);
    UNDO_Free(pUndoSystem, 1);
    pUndoSystem = saved;
}

TEST_F(CombinationTest, NumberShiftAndTheNamesList) {
    Named(3, "Slab");
    Named(4, "Base");
    Named(7, "Wall");
    COMBINAISON c = Combinaison_New();
    c.layers = {7, 3};
    Combinaison_Add(c);
    EXPECT_EQ(MoveHI_Apply(4, 2), 1);
    EXPECT_STREQ(LAY_GetPtr(6)->szName, "Base");
    EXPECT_STREQ(LAY_GetPtr(9)->szName, "Wall");
    EXPECT_EQ(LAY_GetPtr(4), nullptr);
    EXPECT_EQ(pCombinaison[0].layers, (std::vector<int>{9, 3}));
    EXPECT_EQ(MoveHI_Apply(100, 5), 1);  // above every layer: nothing moves
    EXPECT_STREQ(LAY_GetPtr(9)->szName, "Wall");
    EXPECT_EQ(MoveHI_Apply(3, 51), 0);
    Named(1995, "High");
    EXPECT_EQ(MoveHI_Apply(10, 5), 0);  // 1995 + 5 reaches 2000
    EXPECT_EQ(MoveHI_Apply(10, 4), 1);
    EXPECT_NE(LAY_GetPtr(1999), nullptr);
    bLayerListOrderAlpha = 0;
    EXPECT_EQ(LAY_NamesText(), "003 - Slab\r006 - Base\r009 - Wall\r1999 - High\r");
    bLayerListOrderAlpha = 1;
    EXPECT_EQ(LAY_NamesText(), "006 - Base\r1999 - High\r003 - Slab\r009 - Wall\r");
    bLayerListOrderAlpha = 0;
}

TEST_F(CombinationTest, StacksArePlacedCentredOnTheClick) {
    iFirstLayerStackIconPosX = -8;
    iFirstLayerStackIconPosY = 236;
    const std::string sixty(60, 's');
    const int index = STACK_Place(sixty.substr(0, 39).c_str(), 200, 100);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(pCombinaison[0].iconX, 194);
    EXPECT_EQ(pCombinaison[0].iconY, -147);
    EXPECT_EQ(std::string(pCombinaison[0].name), std::string(39, 's'));
    EXPECT_EQ(pCombinaison[0].state, COMBI_COLLAPSED);
    EXPECT_TRUE(pCombinaison[0].layers.empty());
    // An empty stack does not survive its first check.
    Combinaison_CheckAll();
    EXPECT_TRUE(pCombinaison.empty());
}

// The edit dialog's building-type button starts from the layer's type; the type chosen in its menu (here its first
// item, the default type) is the layer's after OK; choosing nothing, or Cancel, leaves the layer's type.
TEST_F(CombinationTest, TheEditDialogStoresTheBuildingTypeChosen) {
    struct Case {
        int answer;  // the menu's answer: an item, or -1 for nothing chosen
        bool ok;
        int expected;
    };
    const int start = 7;
    const int def = BO2GetDefaultBuildingType();
    ASSERT_NE(start, def);
    LAYER* l = Named(5, "Slab");
    pLayerCur = l;
    for (const Case& c : {Case{0, true, def}, Case{-1, true, start}, Case{0, false, start}}) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer << (c.ok ? " OK" : " Cancel"));
        l->cIFCType = int8_t(start);
        int shown = -2;
        std::string title;
        ControlRef button = nullptr;
        SetModalDialogResponder([&](HWND w) {
            button = GrabCRef(w, plat::FourCC("ITyp"), 0);
            if (!button) {
                plat::PressControl(GrabCRef(w, kSigCancel, 0));
                return;
            }
            shown = IFC_GetIFCtypeOfCombo(button);
            title = plat::GetControlText(button);
            plat::SetPopUpResponder([&](const std::vector<std::string>&, int, int) { return c.answer; });
            plat::PressControl(button);
            plat::SetPopUpResponder(nullptr);
            plat::PressControl(GrabCRef(w, c.ok ? kSigOK : kSigCancel, 0));
        });
        EXPECT_EQ(RenameLayer_DialogMain(), c.ok ? 1 : 0);
        SetModalDialogResponder({});
        EXPECT_EQ(shown, start);
        EXPECT_EQ(title, plat::MacRomanToUtf8(BO2GetLocalizedBuildingTypeDescription(start)));
        EXPECT_EQ(l->cIFCType, c.expected);
        EXPECT_STREQ(l->szName, "Slab");
        // The button's menu went with the dialog: its address (only looked up) holds no type any more.
        EXPECT_EQ(IFC_GetIFCtypeOfCombo(button), def);
    }
    pLayerCur = nullptr;
}
