// Dimension texts: the wild cards over a table of values, units and templates; freezing, tags and differential
// references; the text box and its handles.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dimensions/cotbloc.h"
#include "dimensions/cotops.h"
#include "dimensions/cotstylefile.h"
#include "dimensions/cottext.h"
#include "dimensions/cottolerance.h"
#include "fixture.h"
#include "platform/menus.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/variables.h"

namespace {

class DimTextTest : public DimTest {
protected:
    void SetUp() override
    {
        DimTest::SetUp();
        saved = iWorldUnitCode;
        iWorldUnitCode = 1;   // the model unit: the centimetre
        savedCm = flCurrentModelUnitToCm;
        flCurrentModelUnitToCm = 1.0f;
        bUseDiffentialDisplay = 0;
        Cotation_CDSInit(&style);
        style.Text.iUnit = 3;   // metres
        style.Text.iUnit2 = 0;  // millimetres
        std::strcpy(szCurFileName, "/home/u/plans/House A.vrk");
    }
    void TearDown() override
    {
        Cotation_CDSFree(&style);
        iWorldUnitCode = saved;
        flCurrentModelUnitToCm = savedCm;
        bUseDiffentialDisplay = 0;
        DimTest::TearDown();
    }
    std::string Expand(const char* t, double m, float m2 = 0, const COTATION* d = nullptr,
                       CotExpandMode mode = COTEXPAND_DRAW)
    {
        COTEXPANSION out;
        COTTEXTCONTEXT ctx;
        ctx.now = &when;
        Cotation_ExpandText(t, &style, d, layer, m, m2, mode, &out, &ctx);
        last = out;
        return out.text;
    }
    CDS style;
    int saved = 3;
    float savedCm = 100.0f;
    std::tm when{};
    COTEXPANSION last;
};

std::string Unit(int code) { return szWorldUnit[code]; }

}  // namespace

TEST_F(DimTextTest, MeasuresUnitsAndZeroDisplay)
{
    struct Case {
        const char* tmpl;
        double measure;
        int decimals;
        uint32_t flags;
        std::string want;
    };
    const Case cases[] = {
        {"\\M \\U", 1262, 2, 0x4461, "12.62 " + Unit(3)},
        {"\\M", 1262, 0, 0x4461, "13"},
        {"\\M", 1200, 2, 0x0461, "12."},
        {"\\M", 1200, 2, 0x1461, "12"},
        {"\\M", 1200, 2, 0x4461, "12.00"},
        {"\\M", 1250, 2, 0x0461, "12.50"},
        {"\\m \\u", 12.5, 1, 0x4461, "125.0 " + Unit(0)},
        {"\\(*2)\\M", 1000, 1, 0x4461, "20.0"},
        {"\\(2)\\M", 1000, 1, 0x4461, "20.0"},
        {"\\(/4)\\M", 1000, 2, 0x4461, "2.50"},
        {"\\(+10)\\M \\M", 1000, 1, 0x4461, "10.1 10.0"},
        {"\\(+5 and more", 1000, 1, 0x4461, "+5 and more"},
        {"\\\\M", 1000, 1, 0x4461, "M"},
        {"\\N(Wall A) \\M", 1000, 1, 0x4461, " 10.0"},
        {"\\Nx\\M", 1000, 1, 0x4461, "10.0"},
        {"\\Qa\\", 1000, 1, 0x4461, "a"},
        {"\\I-\\O", 0, 1, 0x4461, "0-"},
        {"\\F|\\f", 0, 1, 0x4461, "/home/u/plans/House A.vrk|House A"},
    };
    for (const Case& c : cases) {
        style.Text.iDecimals = c.decimals;
        style.Text.uTextFlags = c.flags;
        EXPECT_EQ(Expand(c.tmpl, c.measure), c.want) << c.tmpl;
    }
}

TEST_F(DimTextTest, AreasVolumesAnglesAndCoordinates)
{
    style.Text.iDecimals = 2;
    style.iType = COT_AREA;
    EXPECT_EQ(Expand("\\M \\U", 20000), "2.00 " + Unit(3) + "2");   // 20000 cm2 are 2 m2
    style.iType = COT_VOLUMESTYLE;
    EXPECT_EQ(Expand("\\V \\U", 1e6), "1.00 " + Unit(3) + "3");
    // An unknown volume shows "???" in both units.
    EXPECT_EQ(Expand("\\V|\\v", -1), "???|???");
    style.iType = COT_ANGLE;
    style.Text.iUnit = 9;
    EXPECT_EQ(Expand("\\M", M_PI / 2), "90.00");
    style.Text.iUnit = 11;
    EXPECT_EQ(Expand("\\M", M_PI / 2), "100.00");
    // Coordinates of the first node, the height difference and the slope to the last one.
    ASSERT_EQ(Make(2, {5, 4, -1}, 2), 1);
    const COTATION* d = &layer->pCotation[0];
    style.iType = 2;
    style.Text.iUnit = 1;
    style.Text.iUnit2 = 0;
    style.Text.iDecimals = 1;
    EXPECT_EQ(Expand("\\X;\\y;\\Z", 0, 0, d), "40.0;200.0;5.0");
    style.Text.iUnit = 3;
    EXPECT_EQ(Expand("\\∆", 0, 0, d), "0.1");
    EXPECT_EQ(Expand("\\%", 0, 0, d), "2.4 %");
    // On one vertical the slope is 0.
    Node_AddLone(layer, 40, 20, 90, 0);
    layer->pCotation[0].piNode[1] = 9;
    EXPECT_EQ(Expand("\\%", 0, 0, &layer->pCotation[0]), "0.0 %");
}

TEST_F(DimTextTest, DatesTimesAndTheViewScale)
{
    when.tm_year = 109, when.tm_mon = 2, when.tm_mday = 5;
    EXPECT_EQ(Expand("\\d|\\D", 0), "03.05.09|05/03/2009");
    struct Clock {
        int h, m;
        const char* want;
    };
    // The twelve-hour clock: noon is pm and midnight is 12 am.
    for (const Clock& c : {Clock{12, 30, "12:30pm"}, Clock{0, 5, "12:05am"}, Clock{13, 5, "01:05pm"},
                           Clock{0, 0, "12:00am"}, Clock{12, 0, "12:00pm"}, Clock{11, 59, "11:59am"},
                           Clock{23, 59, "11:59pm"}, Clock{13, 5, "01:05pm"}}) {
        when.tm_hour = c.h, when.tm_min = c.m;
        EXPECT_EQ(Expand("\\t", 0), c.want);
    }
    EXPECT_EQ(Expand("\\T", 0), "13:05");
    style.Text.iDecimals = 0;
    pCurPov->flOrthoScale = 0.02f;
    EXPECT_EQ(Expand("\\S", 0), "1/50");
    COTATION perspective{};
    perspective.iView = 4;
    EXPECT_EQ(Expand("\\S", 0, 0, &perspective), "N/A");
}

// Each wild card that the enlarged text's menu offers, inserted as its item gives it and carried into a dimension
// by its creation, shows what the item's words say. Every item of the menu is in the table; its last item holds
// the variables.
TEST_F(DimTextTest, TheWildCardMenuShowsWhatItsItemsSay)
{
    plat::Menu* menu = plat::MenuFromInterface("VRKNibRes", "PopUpMetaChars");
    ASSERT_NE(menu, nullptr);
    const int last = plat::MenuItemCount(menu) - 1;
    EXPECT_EQ(plat::GetMenuId(menu), 147);
    ASSERT_NE(plat::MenuItemSubmenu(menu, last), nullptr);
    EXPECT_EQ(plat::GetMenuId(plat::MenuItemSubmenu(menu, last)), 312);
    std::strcpy(szIndice, "A7");
    std::snprintf(CurrentOperators, sizeof CurrentOperators, "%s", "Ada");
    when.tm_year = 109, when.tm_mon = 2, when.tm_mday = 5, when.tm_hour = 13, when.tm_min = 5;
    pCurPov->flOrthoScale = 0.02f;
    style.iType = 2;
    style.Text.iDecimals = 2;
    style.Text.uTextFlags = 0x4000;
    struct Case {
        const char* words;   // what the item says after its "-"
        std::string shows;   // a measure of 1262 cm, from node (40, 20, 5) to node (250, 0, 10), metres and mm
    };
    const Case cases[] = {
        {"the measure", "12.62"},
        {"the measure in the second unit", "12620.00"},
        {"the unit", Unit(3)},
        {"the second unit", Unit(0)},
        {"the x of the first point", "0.40"},
        {"the y of the first point", "0.20"},
        {"the height of the first point", "0.05"},
        {"the height between the end points", "0.05"},
        {"the slope between the end points, in percent", "2.37 %"},
        {"the date, day/month/year", "05/03/2009"},
        {"the date, month.day.year", "03.05.09"},
        {"the time, 24-hour clock", "13:05"},
        {"the time, 12-hour clock", "01:05pm"},
        {"the document's file", "/home/u/plans/House A.vrk"},
        {"the document's name", "House A"},
        {"the automatic index", "A7"},
        {"the operator", "Ada"},
        {"the view scale", "1/50.00"},
    };
    size_t offered = 0;
    for (int i = 0; i < last; ++i) {
        const std::string item = plat::MenuItemAt(menu, i).title;
        if (item == "-")
            continue;
        ++offered;
        const size_t dash = item.find(" - ");
        ASSERT_NE(dash, std::string::npos) << item;
        const std::string words = item.substr(dash + 3);
        const Case* c = nullptr;
        for (const Case& k : cases)
            if (words == k.words)
                c = &k;
        ASSERT_NE(c, nullptr) << "an item the table does not know: " << item;
        // The item's text up to its "-", as the field holds it (UTF-8), in the text of a new dimension.
        const std::string inserted = Cotation_WildCardOfItem(item);
        EXPECT_EQ(inserted.back(), ' ') << item;
        // The palette's text gets the automatic index as a dimension is made with it.
        const std::string text = "<" + inserted + ">";
        CDS palette;
        std::memset(&palette, 0, sizeof palette);
        palette.pszText = static_cast<char*>(CloneMemoryBlock(text.c_str(), int(text.size() + 1)));
        Cotation_IndiceInsert(&palette);
        ASSERT_EQ(Make(2, {5, 4, -1}, 2, palette.pszText), 1);
        Cotation_CDSFree(&palette);
        const COTATION* d = &layer->pCotation[layer->iNbCotation - 1];
        EXPECT_EQ(Expand(Cotation_GetText(d), 1262, 0, d), "<" + c->shows + " >") << item;
    }
    EXPECT_EQ(offered, std::size(cases));
    plat::DisposeMenu(menu);
    CurrentOperators[0] = 0;
    // An item without "-" is inserted whole.
    EXPECT_EQ(Cotation_WildCardOfItem("\\M\\U"), "\\M\\U");
    EXPECT_EQ(Cotation_WildCardOfItem(std::string(150, 'x')), std::string(99, 'x'));
}

// A document's and an operator's names beyond Mac Roman show as written in every text (UTF-8), drawn, frozen or
// exported; the length and the lines are cut at whole letters.
TEST_F(DimTextTest, NamesShowAsWrittenInTheTextASystemFontDraws)
{
    std::strcpy(szCurFileName, "/home/u/Бюро 事务所 ł.vrxx");
    std::snprintf(CurrentOperators, sizeof CurrentOperators, "%s", "Łukasz 李");
    style.Text.iDecimals = 2;
    style.Text.uTextFlags = 0x4461;
    const char* tmpl = "°\\f|\\F|\\O \\M";
    const std::string shown = "°Бюро 事务所 ł|/home/u/Бюро 事务所 ł.vrxx|Łukasz 李 12.62";
    std::vector<std::string> measured;
    COTTEXTCONTEXT ctx;
    ctx.width = [&](const std::string& t) {
        measured.push_back(t);
        return int(t.size());
    };
    ctx.toleranceWidth = [](const std::string& t) { return int(t.size()); };
    COTEXPANSION out;
    Cotation_ExpandText(tmpl, &style, nullptr, layer, 1262, 0, COTEXPAND_DRAW, &out, &ctx);
    EXPECT_EQ(out.text, shown);
    // The tolerance room after the measure is measured on the line as drawn.
    style.Tolerance.iMode = 1;
    std::strcpy(style.Tolerance.szText1, "0.5");
    Cotation_ExpandText(tmpl, &style, nullptr, layer, 1262, 0, COTEXPAND_DRAW, &out, &ctx);
    ASSERT_FALSE(measured.empty());
    EXPECT_EQ(measured.back(), shown);
    EXPECT_EQ(out.toleranceOffset, int(shown.size()) + 2);
    EXPECT_EQ(out.text.substr(0, shown.size()), shown);
    style.Tolerance.iMode = 0;
    // Frozen and exported texts keep the letters too.
    for (CotExpandMode mode : {COTEXPAND_DRAW, COTEXPAND_FREEZE, COTEXPAND_EXPORT})
        EXPECT_EQ(Expand("°\\f|\\F|\\O", 0, 0, nullptr, mode), shown.substr(0, shown.size() - 6)) << mode;
    // The length and the lines are cut at whole letters.
    Cotation_ExpandText((std::string(990, 'x') + "\\f").c_str(), &style, nullptr, layer, 0, 0, COTEXPAND_DRAW, &out,
                        &ctx);
    EXPECT_EQ(out.text, std::string(990, 'x') + "Бюро 事务所 ");   // 999 letters
    std::string ells;
    for (int i = 0; i < 600; ++i)
        ells += "ł";
    const auto lines = Cotation_TextLines("a\r" + ells);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], ells.substr(0, 1024));
    CurrentOperators[0] = 0;
}

// A text typed in any letters is kept wherever a dimension text is stored: documents (and undo and the clipboard,
// in host order), the document's styles and style files. A text that Mac Roman holds is stored in it, as older
// versions wrote and read it; any other is marked as UTF-8; an older record's Mac Roman text reads as before.
TEST_F(DimTextTest, TypedTextsInAnyLettersAreKeptWhereTheyAreStored)
{
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        std::string typed;    // UTF-8, as the text dialogs give it
        std::string stored;   // the bytes a record holds
    };
    const Case cases[] = {
        {"\\M \\U", "\\M \\U"},
        {"° ± \\∆ é€", "\xA1 \xB1 \\\xC6 \x8E\xDB"},   // older versions' bytes
        {"Бюро 事务所 ł \\M", mark + "Бюро 事务所 ł \\M"},
        {"¤", mark + "¤"},                     // Mac Roman's 0xDB reads back as the euro sign: not this letter
        {"\uFEFFx", mark + "\uFEFFx"},          // a text that begins with the mark itself
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(plat::StoreUtf8Text(c.typed), c.stored);
        EXPECT_EQ(plat::StoredTextToUtf8(c.stored), c.typed);
        // The dimension part of a document (big-endian) and of undo (host order), written and read back.
        ASSERT_EQ(Make(0, {0, 1, -1}, 2, c.typed.c_str()), 1);
        for (int big : {1, 0}) {
            std::vector<uint8_t> part = Part(layer, big);
            const std::string bytes(part.begin(), part.end());
            EXPECT_NE(bytes.find(c.stored + '\0'), std::string::npos);
            LAYER* other = LAY_Create(7, 0, 0);
            for (int i = 0; i < layer->iNbNode; ++i)
                Node_AddLone(other, 0, 0, 0, 0);
            uint8_t* p = part.data();
            ASSERT_EQ(Cotation_BlocToLayer(other, &p, part.size(), 0, big, 1.0f, 0, 1), 1);
            ASSERT_EQ(other->iNbCotation, 1);
            EXPECT_STREQ(Cotation_GetText(&other->pCotation[0]), c.typed.c_str()) << big;
            LAY_Delete(other, 0);
        }
        Cotation_DisposeHandle(layer, 1);
        // A style file and the document's styles.
        DimStyle style{};
        std::snprintf(style.szName, sizeof style.szName, "%s", "Typed");
        Cotation_CDSInit(&style.style);
        Cotation_CDSFree(&style.style);
        style.style.pszText = static_cast<char*>(CloneMemoryBlock(c.typed.c_str(), int(c.typed.size() + 1)));
        std::vector<uint8_t> file;
        ASSERT_TRUE(CotationStyle_SaveBytes(&style, 1, file));
        std::vector<DimStyle> read;
        ASSERT_TRUE(CotationStyle_LoadBytes(file.data(), file.size(), read));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_STREQ(read[0].style.pszText, c.typed.c_str());
        Cotation_CDSFree(&read[0].style);
        CotationStyle_FreeAll();
        ASSERT_EQ(CotationStyle_Append("Typed", 0, &style.style), 1);
        Cotation_CDSFree(&style.style);
        std::vector<uint8_t> payload;
        CotationStyle_NatifSaveBytes(payload);
        CotationStyle_FreeAll();
        ASSERT_TRUE(CotationStyle_NatifLoadBytes(payload.data(), payload.size()));
        ASSERT_GE(iNbStyle, 1);
        EXPECT_STREQ(pDimStyle[iNbStyle - 1].style.pszText, c.typed.c_str());
        CotationStyle_FreeAll();
    }
    // The tolerance texts' fields of 10 bytes keep a text as written, cut between letters; an older style's Mac
    // Roman reads as before.
    char field[11];
    Cotation_SetToleranceText(field, "±事务所");
    EXPECT_EQ(Cotation_ToleranceText(field), "±事务");
    const char old[11] = "\xA1" "0.5";
    EXPECT_EQ(Cotation_ToleranceText(old), "°0.5");
}

// Freezing and tags keep the letters; the frozen text's limit of 499 counts letters (a template of 499 letters
// gives 497 of its own and two of the value).
TEST_F(DimTextTest, FrozenTextsAndTagsKeepTheirLetters)
{
    std::string ells;
    for (int i = 0; i < 497; ++i)
        ells += "ł";
    ASSERT_EQ(Make(0, {0, 1, -1}, 2, "Бюро 事务所 ł \\M"), 1);
    ASSERT_EQ(Make(0, {0, 1, -1}, 2, (ells + "\\M").c_str()), 1);
    for (int i = 0; i < layer->iNbCotation; ++i) {
        layer->pCotation[i].pData->lin.Text.iUnit = 3;
        layer->pCotation[i].pData->lin.Text.iDecimals = 2;
        layer->pCotation[i].pData->lin.Text.uTextFlags = 0x4461;
        Cotation_AddToSelection(layer, i, false, false);
    }
    Cotation_FreezeSelectionText(true, true);
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[0]), "Бюро 事务所 ł 1.00");
    EXPECT_TRUE(Cotation_GetText(&layer->pCotation[1]) == ells + "1.") << "499 letters, each whole";
    EXPECT_EQ(Cotation_AppendTag(layer, 0, false, "Стена 1"), 1);
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[0]), "Бюро 事务所 ł 1.00 \\N(Стена 1)");
    // The tag is hidden in the text shown.
    style.Text.iDecimals = 2;
    EXPECT_EQ(Expand(Cotation_GetText(&layer->pCotation[0]), 0), "Бюро 事务所 ł 1.00 ");
}

TEST_F(DimTextTest, DifferentialReferencesAndToleranceClasses)
{
    style.Text.iDecimals = 1;
    style.Text.uTextFlags = 0x4461;
    EXPECT_EQ(Expand("\\M\\[1250]\\R2", 1262.5), "12.6");
    bUseDiffentialDisplay = 1;
    const std::string unit = Unit(1);
    EXPECT_EQ(Expand("\\M\\[1250]\\R2", 1262.5), "12.6[1250] + 12.5" + unit);
    EXPECT_TRUE(last.referenceRead);
    EXPECT_DOUBLE_EQ(last.difference, 12.5);
    EXPECT_EQ(Expand("\\M\\[1250]\\R2", 1250), "12.5[1250] = 0.0" + unit);
    EXPECT_EQ(Expand("\\M\\[abc]\\R2", 1250), "12.5Bad Ref ->[abc] ± ∆2");
}

TEST_F(DimTextTest, FreezingReplacesTheWildCardsAndKeepsSomeForExports)
{
    ASSERT_EQ(Make(0, {0, 1, -1}, 2, "\\M"), 1);
    ASSERT_EQ(Make(2, {0, 4, -1}, 2, "\\M/\\P"), 1);
    ASSERT_EQ(Make(0, {0, 1, 2, -1}, 3, "\\M"), 1);
    ASSERT_EQ(Make(0, {0, 1, -1}, 2, "no wild card"), 1);
    ASSERT_EQ(Make(0, {0, 1, -1}, 2, "\\N(Wall A) \\M"), 1);
    for (int i = 0; i < layer->iNbCotation; ++i) {
        layer->pCotation[i].pData->lin.Text.iUnit = 3;
        layer->pCotation[i].pData->lin.Text.iDecimals = 2;
        layer->pCotation[i].pData->lin.Text.uTextFlags = 0x4461;
    }
    // For an export: \M stays live on the horizontal dimension, the aligned one's \P becomes \M.
    Cotation_FreezeSelectionText(false, false);
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[0]), "\\M");
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[1]), "2.50/\\M");
    for (int i = 0; i < layer->iNbCotation; ++i)
        Cotation_AddToSelection(layer, i, false, false);
    Cotation_FreezeSelectionText(true, true);
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[0]), "1.00");
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[1]), "2.50/2.50");
    // A chain of two segments keeps its live text: one frozen value could not show both.
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[2]), "\\M");
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[3]), "no wild card");
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[4]), " 1.00");
}

TEST_F(DimTextTest, TagsAndTheTextTests)
{
    ASSERT_EQ(Make(9, {2}, 1, "\\Z"), 1);
    ASSERT_EQ(Make(10, {3}, 1, nullptr), 1);
    EXPECT_EQ(Cotation_AppendTag(layer, 0, false, "Wall A"), 1);
    EXPECT_STREQ(Cotation_GetText(&layer->pCotation[0]), "\\Z \\N(Wall A)");
    EXPECT_EQ(Cotation_AppendTag(layer, 1, true, "x"), 0);
    CDS s;
    std::memset(&s, 0, sizeof s);
    s.pszText = const_cast<char*>("area \\v");
    EXPECT_TRUE(Cotation_IsVolumeType(&s));
    EXPECT_TRUE(Cotation_HasATrueMeasurement(&s));
    s.pszText = const_cast<char*>("");
    EXPECT_FALSE(Cotation_IsVolumeType(&s));
    struct Ref {
        const char* text;
        bool has;
    };
    for (const Ref& r : {Ref{"\\[]", false}, Ref{"\\[12", false}, Ref{"\\[12.5]", true}}) {
        Cotation_SetText(layer->pCotation[0].pData, 9, r.text);
        double shown = 0, model = 0;
        EXPECT_EQ(Cotation_HasADifferentialValue(&layer->pCotation[0], &shown, &model), r.has) << r.text;
        if (r.has) {
            EXPECT_DOUBLE_EQ(shown, 12.5);
            EXPECT_DOUBLE_EQ(model, 12.5);
        }
    }
}

TEST_F(DimTextTest, TextBoxesLinesAndHandles)
{
    const auto lines = Cotation_TextLines("one\r\rthree\n" + std::string(600, 'x'));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].empty());
    EXPECT_EQ(lines[2].size(), 512u);
    COTATION d{};
    Cotation_SetHandles(&d, COTTEXTBOX{10, 20, 5, 4, 0});
    const int box[8] = {20, 10, 20, 30, 30, 30, 30, 10};   // at least 20 x 10, (v, h) each
    EXPECT_EQ(std::memcmp(d.ptHandle, box, sizeof box), 0);
    float tx, ty;
    Cotation_PlacePointText(0x40 | 0x400, 100, 100, 40, 12, 0, &tx, &ty);
    EXPECT_FLOAT_EQ(tx, 80);
    EXPECT_FLOAT_EQ(ty, 88);
}

TEST_F(DimTextTest, TextPlacementOfLinearAndAngleDimensions)
{
    E_TEXT t = style.Text;
    t.flAngle = 0;
    const COTPOINT2 p1{100, 200}, p2{300, 200};
    // At the first end: the box centre e1 + W/2 + 4 pixels after it.
    t.uTextFlags = 0x8 | 0x200;
    COTPOINT2 leader[2];
    COTPOINT2 c = Cotation_PlaceLinearText(t, p1, p2, p2, 0, 0, 40, 12, 10, 10, 1, leader);
    EXPECT_FLOAT_EQ(c.x + 20, 100 + 10 + 20 + 4);
    EXPECT_FLOAT_EQ(c.y, 194);
    EXPECT_TRUE(std::isnan(leader[0].x));
    // With a leader the box lies before the first end, on a leader of 10 + W.
    t.uTextFlags = 0x8 | 0x200 | 0x80000;
    c = Cotation_PlaceLinearText(t, p1, p2, p2, 0, 0, 40, 12, 10, 10, 1, leader);
    EXPECT_FLOAT_EQ(c.x + 20, 100 - 20 - 10);
    EXPECT_FLOAT_EQ(leader[0].x, 100 - 50);
    EXPECT_FLOAT_EQ(leader[1].x, 100);
    // A vertical text: the corner (Q.x - H/2, Q.y + W/2), Q at the middle.
    t.uTextFlags = 0x10 | 0x400;
    c = Cotation_PlaceLinearText(t, p1, p2, p2, 0, float(M_PI / 2), 40, 12, 0, 0, 1, nullptr);
    EXPECT_FLOAT_EQ(c.x, 200 - 6);
    EXPECT_FLOAT_EQ(c.y, 200 + 20);
    // Above a horizontal line, parallel: the box sits over the middle.
    t.uTextFlags = 0x20 | 0x40 | 0x400;
    c = Cotation_PlaceLinearText(t, p1, p2, p2, 0, 0, 40, 12, 0, 0, 1, nullptr);
    EXPECT_FLOAT_EQ(c.x, 180);
    EXPECT_FLOAT_EQ(c.y, 200 - 12);
    // An angle's text centred on its anchor when the line angle is 0.
    t.uTextFlags = 0;
    c = Cotation_PlaceAngleText(t, COTPOINT2{50, 50}, 0, 0, false, 40, 12);
    EXPECT_FLOAT_EQ(c.x, 30);
    EXPECT_FLOAT_EQ(c.y, 44);
    // Pixel sizes are bounded on screen.
    EXPECT_EQ(Cotation_TextPixels(0, 1, false), 1);
    EXPECT_EQ(Cotation_TextPixels(1e6f, 1, false), 510);
    EXPECT_GT(Cotation_TextPixels(1e6f, 1, true), 510);
}
