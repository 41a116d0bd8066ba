// The layer browser's rows, sorts, selection of alike layers, copies of properties and clones, and the layouts of
// the layer icons (plain, closed up, by slices) and the clean-up of layer numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "managers/combination.h"
#include "managers/layerbrowser.h"
#include "managers/layermenu.h"
#include "managers/layerslices.h"
#include "shell/globals.h"
#include "managers/layerwin.h"
#include "model/layer.h"
#include "platform/windows.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/dialogbar.h"

namespace {

class LayerBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(LAY_InitTable(), 1);
        Pov_Init(&povPers);
        pCurPov = &povPers;
        iLayerAction = LAYERACTION_ALL;
        Combinaison_AllDelete();
    }
    void TearDown() override {
        if (hwndLayer) plat::DisposeWindow(hwndLayer);
        hwndLayer = nullptr;
        Combinaison_AllDelete();
        LAY_FreeTable();
    }
    static LAYER* Make(int number, const char* name, int colour = 1, uint16_t flags = LAYER_VISIBLE) {
        LAYER* l = LAY_GetPtr(number);
        if (!l) l = LAY_Create(number, 0, 0);
        std::snprintf(l->szName, sizeof l->szName, "%s", name);
        l->iColor = colour;
        l->wFlags = uint16_t((l->wFlags & ~(LAYER_VISIBLE | LAYER_ANYLOCK | LAYER_XRAY)) | flags);
        return l;
    }
    // The rows sorted by a column, as layer numbers (summary rows as -1).
    static std::vector<int> Sorted(uint32_t column) {
        uint32_t highest = 0;
        std::vector<uint32_t> rows = Info_RowIds(&highest);
        // Without the keys, then with them (as the browser sorts): the same order.
        std::vector<uint32_t> plain = rows;
        std::stable_sort(plain.begin(), plain.end(),
                         [&](uint32_t a, uint32_t b) { return Info_RowBefore(a, b, column, highest); });
        Info_SortKeys(column, true);
        std::stable_sort(rows.begin(), rows.end(),
                         [&](uint32_t a, uint32_t b) { return Info_RowBefore(a, b, column, highest); });
        Info_SortKeys(column, false);
        EXPECT_EQ(rows, plain);
        std::vector<int> out;
        for (uint32_t r : rows) out.push_back(r <= highest ? int(r) - 1 : -1);
        return out;
    }
    // A layer window of W x H (the layouts read its width and height).
    static void Window(int W, int H) {
        hwndLayer = plat::CreateWindow(plat::WindowClass::Plain, plat::Rect{0, 0, W, H});
        ASSERT_NE(hwndLayer, nullptr);
        iFirstLayerIconPosX = 30;  // where the window's sizing puts it
    }
    static std::pair<int, int> Cell(int number) {
        const LAYER* l = LAY_GetPtr(number);
        return l ? std::pair<int, int>{l->iIconX / 23, l->iIconY / -20} : std::pair<int, int>{-1, -1};
    }
};

}  // namespace

TEST_F(LayerBrowserTest, RowsAndCells) {
    // No user layer: the separator and the totals only, as rows 1 and 2.
    uint32_t highest = 99;
    EXPECT_EQ(Info_RowIds(&highest), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(highest, 0u);
    EXPECT_EQ(Info_CellText(1, kInfoColumnNumber, highest), "-----");
    EXPECT_EQ(Info_CellText(2, kInfoColumnNumber, highest), "0");
    LAY_ChangeCur(Make(0, "Ground"), 0);
    Make(7, "Roof", 12, 0);
    Make(3, "Walls", 5, LAYER_VISIBLE | LAYER_LOCKED);
    EXPECT_EQ(Info_RowIds(&highest), (std::vector<uint32_t>{1, 4, 8, 9, 10}));
    EXPECT_EQ(highest, 8u);
    struct Case { uint32_t row, column; std::string text; } cases[] = {
        {4, kInfoColumnNumber, "3"},       {4, kInfoColumnName, "Walls"},   {4, kInfoColumnLock, "locked"},
        {8, kInfoColumnLock, ""},          {8, kInfoColumnState, ""},       {4, kInfoColumnState, "\u2713"},
        {4, kInfoColumnColour, "005"},     {8, kInfoColumnXRay, "\u2713"},  {1, kInfoColumnLineType, "solid"},
        {4, kInfoColumnCounts, "N:0 V:0 C:0 F:0 O:0 D:0"},
        {9, kInfoColumnNumber, "-----"},   {9, kInfoColumnName, "------"},  {9, kInfoColumnColour, ""},
        {10, kInfoColumnNumber, "3"},      {10, kInfoColumnName, "2 visible"},
        {11, kInfoColumnName, ""},         {2, kInfoColumnName, ""},  // neither a layer nor a summary row
    };
    for (const Case& c : cases) EXPECT_EQ(Info_CellText(c.row, c.column, highest), c.text) << c.row << " " << c.column;
    EXPECT_EQ(Info_CellText(1, kInfoColumnState, highest), "\u2714 current");
    int colour = -1;
    Info_CellText(8, kInfoColumnColour, highest, &colour);
    EXPECT_EQ(colour, 12);
}

TEST_F(LayerBrowserTest, EditedCellsTrimTheNameAndKeepTheThicknessInRange) {
    Make(3, "Walls");
    struct Case {
        uint32_t column;
        std::string typed;
        std::string name;
        int thickness;
    } cases[] = {
        {kInfoColumnName, "  Attic  ", "Attic", 25},
        {kInfoColumnName, std::string(60, 'x'), std::string(39, 'x'), 25},
        {kInfoColumnThickness, " 42 ", std::string(39, 'x'), 42},
        {kInfoColumnThickness, "0", std::string(39, 'x'), 1},
        {kInfoColumnThickness, "-7", std::string(39, 'x'), 1},
        {kInfoColumnThickness, "5000", std::string(39, 'x'), 1000},
        {kInfoColumnThickness, "99999999999999", std::string(39, 'x'), 1000},
    };
    LAY_GetPtr(3)->iThickness = 25;
    for (const Case& c : cases) {
        EXPECT_TRUE(Info_EditCell(4, c.column, c.typed)) << c.typed;
        EXPECT_EQ(LAY_GetPtr(3)->szName, c.name) << c.typed;
        EXPECT_EQ(LAY_GetPtr(3)->iThickness, c.thickness) << c.typed;
    }
    // Not a layer row, not an editable column.
    EXPECT_FALSE(Info_EditCell(5, kInfoColumnName, "None"));
    EXPECT_FALSE(Info_EditCell(4, kInfoColumnColour, "12"));
}

// A name typed in the name cell is stored as written, cut to the field between letters, and shown, in the cell and
// the layer menus, as typed; an older document's Mac Roman name still reads right.
TEST_F(LayerBrowserTest, NamesAreKeptAsWrittenAndOldOnesReadAsBefore) {
    Make(3, "Walls");
    std::string ideographs, accented = "xx";
    for (int k = 0; k < 20; ++k) ideographs += "\u58c1", accented += "\u0142";
    struct Case { std::string typed, stored; } cases[] = {
        {"  \u0421\u0442\u0435\u043d\u044b \u58c1 \u0142 ", "\u0421\u0442\u0435\u043d\u044b \u58c1 \u0142"},
        {ideographs, ideographs.substr(0, 39)},  // 13 letters of three bytes fill the 39 bytes
        {accented, accented.substr(0, 38)},      // the 39th byte would split a letter: 18 letters kept
    };
    uint32_t highest = 0;
    for (const Case& c : cases) {
        EXPECT_TRUE(Info_EditCell(4, kInfoColumnName, c.typed)) << c.typed;
        EXPECT_EQ(std::string(LAY_GetPtr(3)->szName), c.stored) << c.typed;
        Info_RowIds(&highest);
        EXPECT_EQ(Info_CellText(4, kInfoColumnName, highest), c.stored);
        EXPECT_EQ(LAY_MenuItemText(LAY_GetPtr(3)), "003 - " + c.stored);
    }
    // A name of an older document, in Mac Roman (0x8E is e acute there): shown as it always was.
    Make(5, "Caf\x8E");
    Info_RowIds(&highest);
    EXPECT_EQ(Info_CellText(6, kInfoColumnName, highest), "Caf\u00e9");
    EXPECT_EQ(LAY_MenuItemText(LAY_GetPtr(5)), "005 - Caf\u00e9");
    EXPECT_EQ(LAY_NameUtf8(LAY_GetPtr(5)), "Caf\u00e9");
}

TEST_F(LayerBrowserTest, SortsKeepTheSummaryRowsLast) {
    Make(0, "Ground", 9);
    Make(1, "walls", 3, 0);
    Make(2, "Attic", 3, LAYER_VISIBLE | LAYER_TEMPLOCKED);
    Make(3, "Base", 1, 0);
    LAY_GetPtr(2)->wFlags |= LAYER_XRAY;
    for (int n = 0; n < 4; ++n) LAY_GetPtr(n)->iThickness = n == 1 ? 50 : 10;
    struct Case { uint32_t column; std::vector<int> order; } cases[] = {
        {kInfoColumnNumber, {0, 1, 2, 3, -1, -1}},
        {kInfoColumnName, {2, 3, 0, 1, -1, -1}},    // the names in the reader's order, case aside
        {kInfoColumnState, {0, 2, 1, 3, -1, -1}},   // shown first; the hidden ones as they came
        {kInfoColumnLock, {0, 1, 3, 2, -1, -1}},    // unlocked first
        {kInfoColumnColour, {3, 1, 2, 0, -1, -1}},  // ties by number
        {kInfoColumnXRay, {2, 0, 1, 3, -1, -1}},
    };
    for (const Case& c : cases) EXPECT_EQ(Sorted(c.column), c.order) << plat::FourCCText(c.column);
    const std::vector<int> byThickness = Sorted(kInfoColumnThickness);
    EXPECT_EQ(byThickness.back(), -1);
    EXPECT_EQ(byThickness[3], 1);
}

TEST_F(LayerBrowserTest, SimilarLayersAndCopiedProperties) {
    Make(0, "Ground", 4);
    Make(1, "A", 4, 0);
    Make(2, "B", 4, LAYER_VISIBLE | LAYER_XRAY);
    Make(3, "C", 8);
    EXPECT_EQ(Info_SimilarLayers(1, kInfoSameColour), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Info_SimilarLayers(1, kInfoSameColour | kInfoSameVisibility), (std::vector<int>{1}));
    EXPECT_EQ(Info_SimilarLayers(3, 0), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(Info_SimilarLayers(42, 0).empty());

    // Layer 1 (hidden, colour 4) gives its colour, visibility and X-ray to 0 (current) and 3: the current layer
    // stays shown and keeps its X-ray; 3 takes everything.
    LAY_ChangeCur(LAY_GetPtr(0), 0);
    LAY_GetPtr(1)->wFlags |= LAYER_XRAY;
    LAY_GetPtr(1)->iColor = 6;
    Info_CopyProperties(1, {0, 3}, kInfoSameColour | kInfoSameVisibility | kInfoSameXRay);
    const LAYER* zero = LAY_GetPtr(0);
    const LAYER* three = LAY_GetPtr(3);
    EXPECT_EQ(zero->iColor, 6);
    EXPECT_TRUE(zero->wFlags & LAYER_VISIBLE);
    EXPECT_FALSE(zero->wFlags & LAYER_XRAY);
    EXPECT_EQ(three->iColor, 6);
    EXPECT_FALSE(three->wFlags & LAYER_VISIBLE);
    EXPECT_TRUE(three->wFlags & LAYER_XRAY);
}

TEST_F(LayerBrowserTest, ClonesAndInsertions) {
    Make(0, "Ground");
    LAYER* five = Make(5, "Five", 17);
    five->iThickness = 35;
    Make(6, "Six");
    // New: the first free number, with the reference's look.
    const int made = Info_CloneLayer(5, false);
    EXPECT_EQ(made, 1);
    ASSERT_NE(LAY_GetPtr(1), nullptr);
    EXPECT_EQ(LAY_GetPtr(1)->iColor, 17);
    EXPECT_EQ(LAY_GetPtr(1)->iThickness, 35);
    // Insert after 5 while 6 exists: the old 6 becomes 7 and the copy is 6.
    EXPECT_EQ(Info_CloneLayer(5, true), 6);
    ASSERT_NE(LAY_GetPtr(7), nullptr);
    EXPECT_STREQ(LAY_GetPtr(7)->szName, "Six");
    EXPECT_EQ(LAY_GetPtr(6)->iColor, 17);
    // Insert after 7 where 8 is free: no renumbering.
    EXPECT_EQ(Info_CloneLayer(7, true), 8);
    EXPECT_STREQ(LAY_GetPtr(7)->szName, "Six");
    EXPECT_EQ(Info_CloneLayer(123, true), -1);
}

TEST_F(LayerBrowserTest, IconLayouts) {
    Window(30 + 5 * 23, 200);  // five icons a row
    for (int n : {0, 1, 2, 3, 6, 12}) Make(n, "L");
    LAY_Align(false, false);
    EXPECT_EQ(iNbLayerParLigne, 5);
    EXPECT_EQ(Cell(6), (std::pair<int, int>{1, 1}));
    EXPECT_EQ(Cell(12), (std::pair<int, int>{2, 2}));
    EXPECT_EQ(iFirstLayerIconPosY, 200 - 21);
    LAY_Align(true, false);  // closed up: by rank
    EXPECT_EQ(Cell(6), (std::pair<int, int>{4, 0}));
    EXPECT_EQ(Cell(12), (std::pair<int, int>{0, 1}));
}

TEST_F(LayerBrowserTest, SlicesOfLayerNumbers) {
    Window(30 + 10 * 23, 300);  // ten icons a row
    for (int n = 0; n < 40; ++n)
        if (n != 7) Make(n, "L");
    // One slice 0 to 19 by five: four rows of five, the layers from 20 on in full rows above.
    int row = LAY_AlignBySlice(0, 19, 5, 0, 0, false);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(Cell(4), (std::pair<int, int>{4, 0}));
    EXPECT_EQ(Cell(19), (std::pair<int, int>{4, 3}));
    EXPECT_EQ(Cell(20), (std::pair<int, int>{0, 4}));
    EXPECT_EQ(Cell(35), (std::pair<int, int>{5, 5}));
    // Two slices, 0 to 9 by ten then 20 to 29 by five: 10 to 19 in a full row between them; the missing 7 leaves
    // its cell empty.
    row = LAY_AlignBySlice(0, 9, 10, 0, 0, false);
    EXPECT_EQ(row, 1);
    row = LAY_AlignBySlice(20, 29, 5, 10, row, false);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(Cell(8), (std::pair<int, int>{8, 0}));
    EXPECT_EQ(Cell(15), (std::pair<int, int>{5, 1}));
    EXPECT_EQ(Cell(20), (std::pair<int, int>{0, 2}));
    EXPECT_EQ(Cell(29), (std::pair<int, int>{4, 3}));
    EXPECT_EQ(Cell(30), (std::pair<int, int>{0, 4}));
}

TEST_F(LayerBrowserTest, CleaningUpNumbersKeepsTheCombinations) {
    Make(0, "Ground");
    LAY_Create(2, 0, 0)->iNbNode = 0;
    LAYER* four = Make(4, "Four");
    LAYER* nine = Make(9, "Nine");
    // Nodes are what keep a layer: give 4 and 9 one each through the layer's count only.
    four->iNbNode = 1;
    nine->iNbNode = 1;
    COMBINAISON c = Combinaison_New();
    c.layers = {9, 2, 4};
    Combinaison_Add(c);
    ASSERT_EQ(LAY_Optimize(), 1);
    four->iNbNode = 0;
    nine->iNbNode = 0;
    EXPECT_STREQ(LAY_GetPtr(1)->szName, "Four");
    EXPECT_STREQ(LAY_GetPtr(2)->szName, "Nine");
    Combinaison_CheckAll();
    ASSERT_EQ(pCombinaison.size(), 1u);
    EXPECT_EQ(pCombinaison[0].layers, (std::vector<int>{2, 1}));
}

TEST_F(LayerBrowserTest, SliceSettingsEditedStoredAndApplied) {
    LAYERSLICE s{5, 9, 10};
    struct Case { uint32_t column; const char* text; bool taken; LAYERSLICE after; } cases[] = {
        {plat::FourCC("LFst"), "2001", false, {5, 9, 10}},
        {plat::FourCC("LFst"), "-1", false, {5, 9, 10}},
        {plat::FourCC("LFst"), "12", true, {12, 13, 10}},  // above the last: the last follows it
        {plat::FourCC("LLst"), "11", false, {12, 13, 10}},  // below the first
        {plat::FourCC("LLst"), "40", true, {12, 40, 10}},
        {plat::FourCC("LNbr"), "0", false, {12, 40, 10}},
        {plat::FourCC("LNbr"), "2001", false, {12, 40, 10}},
        {plat::FourCC("LNbr"), "three", false, {12, 40, 10}},
        {plat::FourCC("LNbr"), "2*3", true, {12, 40, 6}},  // evaluated
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ALIGN_SetCell(&s, c.column, c.text), c.taken) << c.text;
        EXPECT_EQ(s.first, c.after.first) << c.text;
        EXPECT_EQ(s.last, c.after.last) << c.text;
        EXPECT_EQ(s.perRow, c.after.perRow) << c.text;
    }

    // Stored as three big-endian integers each; a count above what the payload holds takes what is there.
    pAlignData = {{0, 9, 10}, {20, 29, 5}};
    const std::vector<uint8_t> payload = ALIGN_Payload();
    ASSERT_EQ(payload.size(), 24u);
    EXPECT_EQ(payload[11], 10);
    EXPECT_EQ(payload[23], 5);
    pAlignData.clear();
    ALIGN_Load(payload.data(), payload.size(), 7);
    ASSERT_EQ(pAlignData.size(), 2u);
    EXPECT_EQ(iNbAlignData, 2);
    EXPECT_EQ(pAlignData[1].first, 20);
    ALIGN_Load(payload.data(), payload.size(), 1);
    EXPECT_EQ(pAlignData.size(), 1u);

    // Applied in order: the same layout as the two slices laid out one after the other.
    Window(30 + 10 * 23, 300);
    for (int n = 0; n < 40; ++n) Make(n, "L");
    EXPECT_EQ(ALIGN_Apply({{0, 9, 10}, {20, 29, 5}}), 4);
    EXPECT_EQ(Cell(15), (std::pair<int, int>{5, 1}));
    EXPECT_EQ(Cell(29), (std::pair<int, int>{4, 3}));
    EXPECT_EQ(ALIGN_Default().last, 39);
    pAlignData.clear();
}
