/*
 * Checks the table of IFC building types, the menu built from it and the user's own tag
 * dictionaries. The catalogue tests go from type number to table row and back, then to names,
 * languages and older numberings. The menu test builds on the same numbers, stored as properties
 * of the items. The tag tests work on real files in the support folder: they write a known file
 * first, drive the code or its dialog, read the file again and delete it at the end. The language
 * and the alert and dialog responders are global, so a test that changes them sets them back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "exchange/ifccatalog.h"
#include "exchange/ifctags.h"
#include "platform/alerts.h"
#include "platform/files.h"
#include "platform/interface.h"
#include "platform/system.h"
#include "windowing/dialog.h"

namespace {

TEST(IfcCatalog, RowsFollowTheNumberingRule)
{
    // Negative numbers are the heads of categories and take rows of their own: -1 has row 1, so
    // type 1 comes at row 2. Numbers outside the table, such as 127 and -10, give row 0, the row
    // of type 0. Types 18 and -2 are both expected at row 19, so two numbers can share a row; the
    // loop further down therefore starts from the rows.
    const struct {
        int32_t type;
        int row;
    } cases[] = {{0, 0},    {1, 2},     {17, 18},   {18, 19},   {21, 20},  {30, 29},  {31, 31}, {48, 48},
                 {51, 50},  {56, 54},   {83, 81},   {84, 82},   {85, 83},  {101, 94}, {117, 110},
                 {120, 112}, {126, 118}, {127, 0},   {-10, 0},   {-1, 1},   {-2, 19},  {-9, 116}};
    for (const auto& c : cases)
        EXPECT_EQ(BO2GetBuildingIndexForType(c.type), c.row) << c.type;
    // Every catalogued number comes back from its row.
    for (int row = 0; row < kBuildingTypeRows; ++row)
        EXPECT_EQ(BO2GetBuildingIndexForType(BO2GetBuildingTypeForIndex(row)), row) << row;
    // The first type of category c is its head, -1 - c, so a category's count includes the head.
    // Row 0 belongs to no category, hence the 1 added to the sum. Category 9 would have the head
    // -10, which is not in the table, and so it has no types.
    int rows = 0;
    for (int c = 0; c < BO2GetBuildingCategoriesCount(); ++c) {
        rows += BO2GetBuildingCategoryTypesCount(c);
        EXPECT_EQ(*BO2GetBuildingCategoryFirstType(c), -1 - c);
    }
    EXPECT_EQ(rows + 1, kBuildingTypeRows);
    EXPECT_EQ(BO2GetBuildingCategoryTypesCount(9), 0);
}

TEST(IfcCatalog, NamesFlagsAndLanguages)
{
    // Type 6 is the one number in the range, heads included, for which the answer is 1. The menu
    // test finds the same type disabled.
    for (int32_t t = -9; t <= 126; ++t)
        EXPECT_EQ(BO2IsBuildingTypeRepresentationNotAMesh(t), t == 6 ? 1 : 0) << t;
    for (int32_t t = 101; t <= 117; ++t)
        EXPECT_STREQ(BO2GetBuildingTypeName(t), "IfcFurnishingElement");
    EXPECT_STREQ(BO2GetBuildingTypeName(500), "Undefined");
    EXPECT_STREQ(BO2GetBuildingTypeName(6), "IfcWallStandardCase");
    // Language 1 gives French texts and 2 English ones. The lower-case "fr" decides, so the region
    // FR in "en-FR" does not make it French.
    EXPECT_EQ(BO2LanguageForLocale("fr-CA"), 1);
    EXPECT_EQ(BO2LanguageForLocale("en-FR"), 2) << "the test is case-sensitive";
    bim_o2_language = 2;
    EXPECT_STREQ(BO2GetLocalizedBuildingTypeDescription(102), "Chair");
    EXPECT_STREQ(BO2GetLocalizedBuildingTypeDescription(0), "Undefined building type");
    bim_o2_language = 1;
    // The literal is in two parts because a hex escape takes in every hex digit that follows:
    // written in one piece, the f of "fini" would become part of the escape.
    EXPECT_STREQ(BO2GetLocalizedBuildingTypeDescription(0), "non d\x8e" "fini") << "Mac Roman";
    // The language is a global that later tests in the same run would inherit, so English is put
    // back.
    bim_o2_language = 2;
}

TEST(IfcCatalog, StoredTypesComeToTheCurrentNumbering)
{
    // A stored type comes with the eight bytes that identify its catalogue. With the current bytes
    // 16 stays 16; with the older ones the same 16 becomes 21. A change in the third byte, or a
    // fourth byte above the current one, makes the type unknown, and the answer is 0.
    const uint8_t current[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    const uint8_t older[8] = {1, 1, 1, 0, 0, 0, 0, 0};
    const uint8_t other[8] = {1, 1, 2, 1, 0, 0, 0, 0};
    const uint8_t later[8] = {1, 1, 1, 2, 0, 0, 0, 0};
    EXPECT_EQ(BO2GetBuildTypeFromBuildingTypeWithCatalog(16, current), 16);
    EXPECT_EQ(BO2GetBuildTypeFromBuildingTypeWithCatalog(16, older), 21);
    EXPECT_EQ(BO2GetBuildTypeFromBuildingTypeWithCatalog(121, older), -7);
    // A null catalogue is accepted and still converts: -3 becomes -8 and does not fall back to 0.
    EXPECT_EQ(BO2GetBuildTypeFromBuildingTypeWithCatalog(-3, nullptr), -8);
    EXPECT_EQ(BO2GetBuildTypeFromBuildingTypeWithCatalog(5, older), 0) << "not in the table";
    EXPECT_EQ(BO2GetBuildTypeFromBuildingTypeWithCatalog(16, other), 0);
    EXPECT_EQ(BO2GetBuildTypeFromBuildingTypeWithCatalog(16, later), 0);
    uint64_t id = BO2GetCurrentCatalogInfo();
    uint8_t stored[8];
    // Shifting takes the bytes out lowest first, whatever the byte order of the machine. The id
    // must therefore equal 0x01010101 to match the current bytes.
    for (int k = 0; k < 8; ++k)
        stored[k] = uint8_t(id >> (8 * k));
    EXPECT_EQ(std::memcmp(stored, current, 8), 0);
}

TEST(IfcMenu, SixCategoriesTheirPairsAndTheExtraItem)
{
    bim_o2_language = 2;
    // With a null menu a new one is made. The 77 is the caller's control value, and it is found
    // again below as a property of a submenu's item.
    plat::Menu* menu = IFC_BuildIFCmenu(nullptr, 77);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(plat::GetMenuId(menu), kIFCMenuId);
    // The default type and its alternate, then the six shown categories.
    ASSERT_EQ(plat::MenuItemCount(menu), 2 + 6);
    EXPECT_EQ(plat::MenuItemAt(menu, 0).title, "Undefined building type ~");
    EXPECT_EQ(plat::MenuItemAlternate(menu, 1), plat::kModOption);
    const char* shown[] = {"Building elements", "Structural elements", "Terrain & Vegetation",
                           "Furnishing Element", "Spatial elements", "Miscellaneous elements"};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(plat::MenuItemAt(menu, 2 + k).title, shown[k]);
    plat::Menu* building = plat::MenuItemSubmenu(menu, 2);
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(plat::GetMenuId(building), kIFCSubmenuId);
    // The first category has the types 1 to 17, each as an item and its alternate. Type n thus has
    // the items 2n - 2 and 2n - 1, which puts type 6 at 10 and 11.
    ASSERT_EQ(plat::MenuItemCount(building), 2 * 17);
    int32_t value = 0;
    ASSERT_TRUE(plat::GetMenuItemProperty(building, 0, kPropIFCControl, &value));
    EXPECT_EQ(value, 77);
    // Type 6 (the 6th pair) is disabled, both items; its head's help is its IFC name.
    ASSERT_TRUE(plat::GetMenuItemProperty(building, 10, kPropIFCType, &value));
    EXPECT_EQ(value, 6);
    EXPECT_FALSE(plat::MenuItemAt(building, 10).enabled);
    EXPECT_FALSE(plat::MenuItemAt(building, 11).enabled);
    EXPECT_TRUE(plat::MenuItemAt(building, 8).enabled);
    EXPECT_EQ(plat::MenuItemHelp(building, 10), "IfcWallStandardCase");
    EXPECT_EQ(plat::MenuItemAt(building, 11).title, "IfcWallStandardCase");

    EXPECT_EQ(IFC_GetLastIFCtypeFromMenu(menu), 0);
    // With no extra item there is nothing to take out, and the answer is 1, not a type number. The
    // count on the next line shows that the menu was left alone.
    EXPECT_EQ(IFC_RemoveLastIFCtypeFromMenu(menu), 1);
    EXPECT_EQ(plat::MenuItemCount(menu), 8) << "nothing removed";
    // Two calls leave a single extra item at index 8, behind the eight fixed ones. Its type is
    // what the get and remove calls then answer.
    IFC_AppendIFCtypeToMenu(menu, 11);
    IFC_AppendIFCtypeToMenu(menu, 102);
    EXPECT_EQ(plat::MenuItemCount(menu), 9) << "one extra item, for the second type";
    EXPECT_EQ(plat::MenuItemAt(menu, 8).title, "Chair");
    EXPECT_EQ(IFC_GetLastIFCtypeFromMenu(menu), 102);
    EXPECT_EQ(IFC_RemoveLastIFCtypeFromMenu(menu), 102);
    EXPECT_EQ(plat::MenuItemCount(menu), 8);
    // Built again into the same menu: the same items.
    EXPECT_EQ(IFC_BuildIFCmenu(menu, 1), menu);
    EXPECT_EQ(plat::MenuItemCount(menu), 8);
    plat::DisposeMenu(menu);
}

TEST(IfcTags, DictionaryFilesMenusAndTypedTags)
{
    // The last argument of the dictionary calls chooses the file: 2 stands for FaceTypes.tags and
    // 1 for ObjectTypes.tags.
    const std::string path = plat::SupportFolder() + "/FaceTypes.tags";
    plat::MakeFolder(plat::SupportFolder(), 0755);
    // 100 bytes: two entries and 20 bytes that are not read.
    std::string bytes(100, '\0');
    // Each entry is 40 bytes with the name at its start, and the zeros already in the string end
    // the name.
    std::memcpy(&bytes[0], "Concrete", 8);
    std::memcpy(&bytes[40], "Brick", 5);
    std::memcpy(&bytes[80], "ignored", 7);
    std::ofstream(path, std::ios::binary) << bytes;
    IFCTAGDICT dict;
    int count = 0;
    ASSERT_EQ(IFC_GetTagListAndCount(&count, &dict, 2), 1);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(dict[1].szName, "Brick");
    plat::Menu* menu = IFC_TagDictionaryBuildMenu(plat::NewMenu(), 2);
    // Two tags and the "No Type" item that comes before them.
    ASSERT_EQ(plat::MenuItemCount(menu), 3);
    EXPECT_EQ(plat::MenuItemAt(menu, 0).title, "000- No Type");
    EXPECT_EQ(plat::MenuItemAt(menu, 2).title, "Brick");
    plat::DisposeMenu(menu);
    // The last argument is the index of the last entry, not the count, so two entries are sorted
    // with 0 and 1.
    IFC_QuickSortTypeDictionary(dict, 0, count - 1);
    EXPECT_STREQ(dict[0].szName, "Brick");
    dict.push_back(IFC_TagFromText("   Timber frame  "));
    dict.push_back(IFC_TagFromText(std::string(45, 'x').c_str()));
    EXPECT_STREQ(dict[2].szName, "Timber frame");
    // 40 bytes hold 39 characters and the closing zero, so 45 letters are cut to 39.
    EXPECT_EQ(std::strlen(dict[3].szName), 39u);
    // A tag typed in other letters is kept as written, cut between two letters; an older Mac Roman one reads as its
    // letters.
    std::string l20;
    for (int i = 0; i < 20; ++i)
        l20 += "\u0142";
    EXPECT_EQ(IFC_TagNameUtf8(IFC_TagFromText(" \u041a\u0438\u0440\u043f\u0438\u0447 \u7816 ")), "\u041a\u0438\u0440\u043f\u0438\u0447 \u7816");
    // Each of these letters takes two bytes in UTF-8. After "xx" there is room for 37 more bytes,
    // which is 18 whole letters or 36 bytes; the odd byte stays unused, as it would be half a
    // letter.
    EXPECT_EQ(IFC_TagNameUtf8(IFC_TagFromText(("xx" + l20).c_str())), "xx" + l20.substr(0, 36));
    EXPECT_EQ(IFC_TagNameUtf8(IFC_TagFromText("Fen\x90tre")), "Fen\u00eatre");
    EXPECT_EQ(IFC_SaveTagDictionary(dict, 2), 1);
    IFCTAGDICT again;
    ASSERT_EQ(IFC_GetTagListAndCount(&count, &again, 2), 1);
    EXPECT_EQ(count, 4);
    EXPECT_STREQ(again[2].szName, "Timber frame");
    {
        // A save that cannot take the file's place (here a folder holding a file stands there): answered 0 and
        // told to the user.
        const std::string blocked = plat::SupportFolder() + "/ObjectTypes.tags";
        ASSERT_EQ(plat::MakeFolder(blocked, 0755), 0);
        std::ofstream(blocked + "/inside") << "x";
        std::vector<std::string> told;
        plat::SetAlertResponder([&](const plat::AlertSpec& s) {
            told.push_back(s.message + " " + s.explanation);
            return s.defaultButton;
        });
        EXPECT_EQ(IFC_SaveTagDictionary(dict, 1), 0);
        // The responder refers to told, so it is replaced before told goes out of scope.
        plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
        EXPECT_EQ(told.size(), 1u);
        // The folder can be removed only when it is empty, so the file inside goes first.
        std::remove((blocked + "/inside").c_str());
        std::remove(blocked.c_str());
    }

    // A document with three face types, here where the local file holds four: the user is asked, and the first
    // button takes the document's.
    const std::vector<uint8_t> ours = IFC_FaceTypesChunk();
    ASSERT_EQ(ours.size(), 8u + 4 * 40);
    // The chunk starts with two four-byte numbers, low byte last: the count of entries and the
    // size of the data after the header. Here these are 3 and 3 * 40 = 120, and both fit in their
    // last byte.
    std::vector<uint8_t> theirs(8 + 3 * 40, 0);
    theirs[3] = 3;
    theirs[7] = 120;
    std::memcpy(&theirs[8], "Glass", 5);
    std::vector<std::string> told;
    plat::SetAlertResponder([&](const plat::AlertSpec& s) {
        told.push_back(s.message + " " + s.explanation);
        return 1;
    });
    IFC_ReadFaceTypesChunk(theirs.data(), uint32_t(theirs.size()));
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("3"), std::string::npos);
    EXPECT_NE(told[0].find("4"), std::string::npos);
    // The answer to the alert reaches the disk: reading the list again gives the document's three
    // tags in place of the four saved above.
    ASSERT_EQ(IFC_GetTagListAndCount(&count, &again, 2), 1);
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(again[0].szName, "Glass");
    plat::FileDelete(path);
    // With no file the call answers 0 and also sets the count to 0, so the 3 from before does not
    // linger.
    EXPECT_EQ(IFC_GetTagListAndCount(&count, &again, 2), 0);
    EXPECT_EQ(count, 0);
}

TEST(IfcTags, InsertingGoesBeforeOrAfterTheSelectionAndElseAtTheEnd)
{
    // With B selected (1), before puts the new tag at 1 and gives ANBC, while after puts it at 2
    // and gives ABNC. No selection (-1) and a row past the end (7) both append, and the before
    // flag then makes no difference.
    const struct {
        int selected;
        bool before;
        int at;
        const char* order;
    } cases[] = {{0, true, 0, "NABC"},  {1, true, 1, "ANBC"}, {0, false, 1, "ANBC"}, {1, false, 2, "ABNC"},
                 {2, false, 3, "ABCN"}, {-1, true, 3, "ABCN"}, {-1, false, 3, "ABCN"}, {7, true, 3, "ABCN"}};
    for (const auto& c : cases) {
        IFCTAGDICT tags = {IFC_TagFromText("A"), IFC_TagFromText("B"), IFC_TagFromText("C")};
        EXPECT_EQ(IFC_InsertType(tags, c.selected, c.before), c.at) << c.selected << c.before;
        std::string order;
        for (const IFCTAG& t : tags)
            order += std::strcmp(t.szName, "New Type") == 0 ? 'N' : t.szName[0];
        EXPECT_EQ(order, c.order) << c.selected << c.before;
    }
}

// The editor as its buttons drive it: locked at first, then tags added, inserted, deleted and sorted; Cancel
// leaves the file as it was, OK writes it.
TEST(IfcTags, TheEditorChangesTheFileOnlyOnOK)
{
    const std::string path = plat::SupportFolder() + "/FaceTypes.tags";
    plat::MakeFolder(plat::SupportFolder(), 0755);
    std::string bytes(80, '\0');
    std::memcpy(&bytes[0], "Roof", 4);
    std::memcpy(&bytes[40], "Wall", 4);
    std::ofstream(path, std::ios::binary) << bytes;
    auto ctl = [](HWND w, const char* s) { return GrabCRef(w, plat::FourCCFromText(s), 0); };
    auto rows = [&](HWND w) {
        std::string all;
        for (int r = 0; r < plat::ListRowCount(ctl(w, "TAGS")); ++r)
            all += plat::ListGetCell(ctl(w, "TAGS"), r, 0) + ";";
        return all;
    };
    // Every row is set, not just the wanted one, so that an earlier selection is cleared.
    auto select = [&](HWND w, int row) {
        for (int r = 0; r < plat::ListRowCount(ctl(w, "TAGS")); ++r)
            plat::ListSetRowSelected(ctl(w, "TAGS"), r, r == row);
    };
    // Cancel has to come first: it must leave the file alone, and the run with OK then starts from
    // the same two tags and can expect the same five lists.
    for (const char* answer : {"Canc", "OK__"}) {
        std::vector<std::string> seen;
        // The responder stands in for the user while the dialog is open. It notes the rows after
        // each step, and the checks follow once the dialog has closed.
        SetModalDialogResponder([&](HWND w) {
            seen.push_back(rows(w));
            for (const char* s : {"ADDE", "ADDA", "ADDB", "DELE"})
                EXPECT_FALSE(plat::IsControlEnabled(ctl(w, s))) << s << " while locked";
            EXPECT_TRUE(plat::PressControl(ctl(w, "Cad3")));
            EXPECT_TRUE(plat::IsControlEnabled(ctl(w, "ADDE")));
            plat::PressControl(ctl(w, "ADDE"));
            // Ends any editing in the list, so that the new row is read with its final text.
            plat::ListEndEditing(ctl(w, "TAGS"));
            seen.push_back(rows(w));
            select(w, 0);
            plat::PressControl(ctl(w, "ADDA"));
            seen.push_back(rows(w));
            select(w, 2);
            plat::PressControl(ctl(w, "DELE"));
            seen.push_back(rows(w));
            plat::PressControl(ctl(w, "SORT"));
            seen.push_back(rows(w));
            plat::PressControl(ctl(w, answer));
        });
        IFC_TagDictionaryManager(nullptr, 2);
        // The responder refers to seen, which lasts for one round of the loop, so it is taken away
        // here.
        SetModalDialogResponder({});
        // Fatal on purpose: the checks below index five lists, and a dialog that never opened
        // would leave none.
        ASSERT_EQ(seen.size(), 5u);
        EXPECT_EQ(seen[0], "Roof;Wall;");
        EXPECT_EQ(seen[1], "Roof;Wall;New Type;");
        EXPECT_EQ(seen[2], "Roof;New Type;Wall;New Type;");
        EXPECT_EQ(seen[3], "Roof;New Type;New Type;") << "the selected tag is deleted";
        EXPECT_EQ(seen[4], "New Type;New Type;Roof;");
        IFCTAGDICT stored;
        int count = 0;
        ASSERT_EQ(IFC_GetTagListAndCount(&count, &stored, 2), 1);
        if (std::strcmp(answer, "Canc") == 0) {
            ASSERT_EQ(count, 2) << "Cancel wrote the file";
            EXPECT_STREQ(stored[1].szName, "Wall");
        } else {
            ASSERT_EQ(count, 3);
            EXPECT_STREQ(stored[2].szName, "Roof");
        }
    }
    // The last tag is not deleted: the list keeps one.
    std::ofstream(path, std::ios::binary) << std::string(40, '\0').replace(0, 4, "Roof");
    SetModalDialogResponder([&](HWND w) {
        plat::PressControl(ctl(w, "Cad3"));
        select(w, 0);
        plat::PressControl(ctl(w, "DELE"));
        // Delete was pressed with the single row selected, and the row is still there.
        EXPECT_EQ(rows(w), "Roof;");
        plat::PressControl(ctl(w, "OK__"));
    });
    EXPECT_EQ(IFC_TagDictionaryManager(nullptr, 2), 1);
    SetModalDialogResponder({});
    plat::FileDelete(path);
}

}  // namespace
