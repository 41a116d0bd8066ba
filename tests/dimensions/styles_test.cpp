// The dimension style record and named styles: standard values, mapping to and from dimensions, mixed values,
// comparisons, fonts, and the "STYL" chunk and ".sty" files with damaged inputs refused.
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dimensions/cotstylefile.h"
#include "documents/byteorder.h"
#include "documents/endian.h"
#include "fixture.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

class DimStyleTest : public DimTest {
protected:
    void TearDown() override
    {
        CotationStyle_FreeAll();
        DimTest::TearDown();
    }
    static std::vector<uint8_t> File(int count)
    {
        std::vector<DimStyle> styles(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::memset(&styles[size_t(i)], 0, sizeof(DimStyle));
            std::snprintf(styles[size_t(i)].szName, 40, "Style %d", i);
            Cotation_CDSInit(&styles[size_t(i)].style);
            styles[size_t(i)].style.Text.Font.flSize = float(10 + i);
        }
        std::vector<uint8_t> out;
        CotationStyle_SaveBytes(styles.data(), count, out);
        for (DimStyle& s : styles)
            Cotation_CDSFree(&s.style);
        return out;
    }
};

}  // namespace

TEST_F(DimStyleTest, TheStandardStyleAndItsText)
{
    CDS s;
    Cotation_CDSInit(&s);
    EXPECT_STREQ(s.pszText, "\\M \\U");
    EXPECT_STREQ(s.Text.Font.szName, "Arial");
    EXPECT_EQ(s.Text.uTextFlags, 0x4461u);
    EXPECT_EQ(s.Fill.uFlags, 0x104u);
    EXPECT_EQ(s.Tolerance.Font.flSize, 6.0f);
    CDS copy;
    Cotation_CDSToCDS(&copy, &s);
    EXPECT_NE(copy.pszText, s.pszText);
    Cotation_CDSFree(&copy);
    Cotation_CDSFree(&s);
    EXPECT_EQ(s.pszText, nullptr);
    // Without markers a reset changes nothing but the use-colour bit of the fill.
    Cotation_CDSInit(&s);
    CDS before;
    std::memcpy(&before, &s, sizeof s);
    s.Fill.uFlags &= ~4u;
    Cotation_CDSResetTristateToStandard(&s);
    EXPECT_EQ(std::memcmp(&before, &s, kCDSStoredSize), 0);
    // A mixed brush fill comes out on with the hatch origin at the first node.
    s.Fill.uFlags = 1u << 14;
    s.Text.uColors = 0x8000;
    s.iType = -1;
    s.TCote.Pen.flWidth = -1.0f;
    EXPECT_EQ(Cotation_CDSHasMixed(&s), 1);
    Cotation_CDSResetTristateToStandard(&s);
    EXPECT_EQ(s.Fill.uFlags & 0x10C, 0x10Cu);
    EXPECT_EQ(s.Text.uColors, 0x00010000u);
    EXPECT_EQ(s.iType, 0);
    EXPECT_EQ(s.TCote.Pen.flWidth, 10.0f);
    Cotation_CDSFree(&s);
}

TEST_F(DimStyleTest, DimensionsAndStylesMapBothWays)
{
    MakeEveryType();
    CDS palette;
    Cotation_CDSInit(&palette);
    palette.Tolerance.iMode = 2;
    palette.Habillage.uFlags = 0x1010;
    Cotation_SetStyle(&palette);
    Cotation_CDSFree(&palette);
    // An area: no tolerance, no dressing, whatever the palette holds.
    CDS s;
    std::memset(&s, 0, sizeof s);
    Cotation_CotationToCDS(&layer->pCotation[5], &s, 0);
    EXPECT_EQ(s.Tolerance.iMode, 0);
    EXPECT_EQ(s.Habillage.uFlags, 0u);
    EXPECT_STREQ(s.pszText, "\\M \\U");
    Cotation_CDSFree(&s);
    // An image has no text even when the palette has one.
    Cotation_CotationToCDS(&layer->pCotation[8], &s, 0);
    EXPECT_EQ(s.pszText, nullptr);
    // The borrowed form answers whether the text holds a wild card.
    std::memset(&s, 0, sizeof s);
    EXPECT_EQ(Cotation_CotationToCDSNoText(&layer->pCotation[0], &s), 1);
    EXPECT_EQ(s.pszText, layer->pCotation[0].pData->pszText);
    Cotation_SetText(layer->pCotation[0].pData, 0, "plain");
    EXPECT_EQ(Cotation_CotationToCDSNoText(&layer->pCotation[0], &s), 0);
    EXPECT_EQ(Cotation_CotationToCDSNoText(&layer->pCotation[4], &s), 1);
    // A type 12 dimension written from a style gets the bit 0x40 of its extension lines.
    Cotation_CDSInit(&s);
    s.iType = 12;
    COTATION d{};
    Cotation_CDSToCotation(&s, &d);
    EXPECT_EQ(d.pData->lin.TRappel.uFlags & 0x40, 0x40u);
    CDS back;
    std::memset(&back, 0, sizeof back);
    Cotation_CotationToCDS(&d, &back, 1);
    EXPECT_FALSE(Cotation_CompareStyles(&s, &back, 12, 1));
    Cotation_CDSFree(&back);
    Cotation_FreeHandle(&d, 1);
    // End sizes compared by the end type.
    CDS t;
    Cotation_CDSToCDS(&t, &s);
    t.TCote.flTickSize = 1;
    EXPECT_TRUE(Cotation_CompareStyles(&s, &t, 0, 1));
    s.TCote.iEnd1 = t.TCote.iEnd1 = 10;
    EXPECT_FALSE(Cotation_CompareStyles(&s, &t, 0, 1));
    // Two empty texts are equal whatever their fonts; a missing text differs from an empty one.
    E_TEXT a = s.Text, b = s.Text;
    b.Font.flSize = 99;
    EXPECT_TRUE(Cotation_CompareStylesText(&a, "", &b, "", 1));
    EXPECT_FALSE(Cotation_CompareStylesText(&a, nullptr, &b, "", 1));
    Cotation_CDSFree(&t);
    Cotation_CDSFree(&s);
}

TEST_F(DimStyleTest, FontsByNameAndMixedBits)
{
    const std::string longName = "Helvetica Neue Condensed Black Oblique";
    const std::vector<std::string> menu = {"Arial", longName};
    char out[256];
    EXPECT_EQ(Cotation_RetreiveFullFontName(longName.substr(0, 31).c_str(), menu, out), 1);
    EXPECT_EQ(std::string(out), longName);
    EXPECT_EQ(Cotation_RetreiveFullFontName("ARIAL", menu, out), 0);
    EXPECT_EQ(Cotation_RetreiveFullFontName("Times", menu, out), -1);
    EXPECT_EQ(out[0], 0);
    E_FONT target{44, "Arial", 12, 1};
    const E_FONT mixed{44, "", 3.4028235e38f, 0xAA};
    EXPECT_FALSE(Cotation_FontModify(&mixed, &target));
    EXPECT_STREQ(target.szName, "Arial");
    const E_FONT italic{44, "Times", 10, 4};
    EXPECT_TRUE(Cotation_FontModify(&italic, &target));
    EXPECT_EQ(target.iStyle, 4);
}

TEST_F(DimStyleTest, TheDocumentChunkHoldsTheDocumentStyles)
{
    CDS s;
    Cotation_CDSInit(&s);
    ASSERT_EQ(CotationStyle_Append("Library", 1, &s), 1);
    ASSERT_EQ(CotationStyle_Append("One", 0, &s), 1);
    Cotation_CDSFree(&s);
    std::memset(&s, 0, sizeof s);
    Cotation_CDSInit(&s);
    Cotation_CDSFree(&s);
    ASSERT_EQ(CotationStyle_Append("Two", 0, &s), 1);   // no text
    std::vector<uint8_t> payload;
    CotationStyle_NatifSaveBytes(payload);
    EXPECT_EQ(Endian_GetBE32(payload.data()), 2u);
    EXPECT_EQ(Endian_GetBE32(payload.data() + 4), 1004u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload.data() + 8)), "One");
    EXPECT_EQ(Endian_GetBE32(payload.data() + 4 + 1004), 6u);   // "\M \U" and its NUL
    EXPECT_EQ(payload.size(), 4 + 1004 + 4 + 6 + 1004u);
    CotationStyle_FreeAll();
    ASSERT_TRUE(CotationStyle_NatifLoadBytes(payload.data(), payload.size()));
    ASSERT_EQ(iNbStyle, 2);
    EXPECT_EQ(pDimStyle[0].keep, 0);
    EXPECT_STREQ(pDimStyle[0].style.pszText, "\\M \\U");
    EXPECT_EQ(pDimStyle[1].style.pszText, nullptr);
    // Equal styles whose names differ in case collapse into the first.
    CDS same = pDimStyle[0].style;
    same.pszText = nullptr;
    Cotation_CDSToCDS(&same, &pDimStyle[0].style);
    ASSERT_EQ(CotationStyle_Append("ONE", 0, &same), 1);
    same.Text.Font.flSize = 30;
    ASSERT_EQ(CotationStyle_Append("one", 0, &same), 1);
    Cotation_CDSFree(&same);
    CotationStyle_DeleteAliases();
    EXPECT_EQ(iNbStyle, 3);
    // Damaged payloads: cut, a text length of 0 or past the end.
    std::vector<uint8_t> bad = payload;
    bad.resize(bad.size() - 10);
    const int n = iNbStyle;
    EXPECT_FALSE(CotationStyle_NatifLoadBytes(bad.data(), bad.size()));
    bad = payload;
    Endian_PutBE32(bad.data() + 4 + 1004, 0);
    EXPECT_FALSE(CotationStyle_NatifLoadBytes(bad.data(), bad.size()));
    Endian_PutBE32(bad.data() + 4 + 1004, 0x7fffffff);
    EXPECT_FALSE(CotationStyle_NatifLoadBytes(bad.data(), bad.size()));
    EXPECT_EQ(iNbStyle, n);
    // A text without its NUL ends with its bytes.
    bad = payload;
    bad[4 + 1004 + 4 + 5] = 'x';
    CotationStyle_FreeAll();
    ASSERT_TRUE(CotationStyle_NatifLoadBytes(bad.data(), bad.size()));
    EXPECT_STREQ(pDimStyle[0].style.pszText, "\\M \\Ux");
    // Dropping the document styles keeps the library ones.
    ASSERT_EQ(CotationStyle_Append("Lib", 1, &pDimStyle[0].style), 1);
    iNumCurDimStyle = 0;
    CotationStyle_PurgeDocumentStyles();
    ASSERT_EQ(iNbStyle, 1);
    EXPECT_STREQ(pDimStyle[0].szName, "Lib");
}

TEST_F(DimStyleTest, StyleFilesRoundTripAndDamagedFilesAddNothing)
{
    std::vector<uint8_t> file = File(3);
    EXPECT_EQ(std::memcmp(file.data(), "DSTY", 4), 0);
    std::vector<DimStyle> styles;
    ASSERT_TRUE(CotationStyle_LoadBytes(file.data(), file.size(), styles));
    ASSERT_EQ(styles.size(), 3u);
    EXPECT_STREQ(styles[2].szName, "Style 2");
    EXPECT_EQ(styles[2].keep, 1);
    EXPECT_EQ(styles[2].style.Text.Font.flSize, 12.0f);
    EXPECT_STREQ(styles[2].style.pszText, "\\M \\U");
    for (DimStyle& s : styles)
        Cotation_CDSFree(&s.style);
    // -1: no text; 0: an empty text.
    CDS s;
    Cotation_CDSInit(&s);
    Cotation_CDSFree(&s);
    DimStyle none{};
    none.style = s;
    DimStyle empty{};
    empty.style = s;
    empty.style.pszText = const_cast<char*>("");
    const DimStyle pair[2] = {none, empty};
    std::vector<uint8_t> two;
    CotationStyle_SaveBytes(pair, 2, two);
    EXPECT_EQ(Endian_GetBE32(two.data() + 16 + 1004), 0xffffffffu);
    EXPECT_EQ(Endian_GetBE32(two.data() + 16 + 1008 + 1004), 0u);
    ASSERT_TRUE(CotationStyle_LoadBytes(two.data(), two.size(), styles));
    EXPECT_EQ(styles[0].style.pszText, nullptr);
    EXPECT_STREQ(styles[1].style.pszText, "");
    for (DimStyle& st : styles)
        Cotation_CDSFree(&st.style);
    // A wrong magic, a cut in the third record, a huge count, a length below -1.
    const std::string path = testing::TempDir() + "/styles.sty";
    struct Bad {
        std::vector<uint8_t> bytes;
        const char* why;
    };
    std::vector<uint8_t> magic = file, cut = file, count = file, length = file;
    magic[0] = 'X';
    cut.resize(16 + 2 * 1008 + 500);
    Endian_PutBE32(count.data() + 12, 0x10000000);
    Endian_PutBE32(length.data() + 16 + 1004, uint32_t(-2));
    for (const Bad& b : {Bad{magic, "magic"}, Bad{cut, "cut"}, Bad{count, "count"}, Bad{length, "length"}}) {
        int16_t err = 0;
        ASSERT_TRUE(plat::WriteFileSafely(path, b.bytes.data(), b.bytes.size(), &err));
        EXPECT_FALSE(CotationStyle_Load(path)) << b.why;
        EXPECT_EQ(iNbStyle, 0) << b.why;
    }
    // Written over a longer file, a style file holds only its own bytes.
    int16_t err = 0;
    ASSERT_TRUE(plat::WriteFileSafely(path, file.data(), file.size(), &err));
    CotationStyle_Append("Only", 1, &s);
    ASSERT_TRUE(CotationStyle_SaveAs(path, pDimStyle, iNbStyle));
    CotationStyle_FreeAll();
    ASSERT_TRUE(CotationStyle_Load(path));
    ASSERT_EQ(iNbStyle, 1);
    EXPECT_STREQ(pDimStyle[0].szName, "Only");
}

TEST_F(DimStyleTest, LibraryStylesTravelThroughThePreferences)
{
    CDS s;
    Cotation_CDSInit(&s);
    ASSERT_EQ(CotationStyle_Append("Lib", 1, &s), 1);
    ASSERT_EQ(CotationStyle_Append("Doc", 0, &s), 1);
    Cotation_CDSFree(&s);
    Cotation_CDSInit(&s);
    Cotation_CDSFree(&s);
    ASSERT_EQ(CotationStyle_Append("Bare", 1, &s), 1);
    std::map<std::string, std::vector<uint8_t>> store;
    for (auto& [key, bytes] : CotationStyle_PrefsRecords())
        if (!bytes.empty())
            store[key] = bytes;
    EXPECT_EQ(store.size(), 3u);   // two records and one text
    EXPECT_EQ(store["DimStyles 0"].size(), 1004u);
    store["DimStyles 1"][112] = 0x55;   // a stored slot is never used
    store["DimStyles T0"].back() = 'x'; // a text without its NUL ends with its bytes
    store["DimStyles 2"] = std::vector<uint8_t>(10, 0);   // a record of another size is passed over
    store["DimStyles 3"] = store["DimStyles 1"];
    CotationStyle_FreeAll();
    CotationStyle_LoadPrefs([&](const std::string& key) -> std::optional<std::vector<uint8_t>> {
        auto found = store.find(key);
        if (found == store.end())
            return std::nullopt;
        return found->second;
    });
    ASSERT_EQ(iNbStyle, 2);   // the copy of "Bare" collapses into the first
    EXPECT_STREQ(pDimStyle[0].szName, "Lib");
    EXPECT_STREQ(pDimStyle[0].style.pszText, "\\M \\Ux");
    EXPECT_STREQ(pDimStyle[1].szName, "Bare");
    EXPECT_EQ(pDimStyle[1].style.pszText, nullptr);
    EXPECT_EQ(pDimStyle[1].keep, 1);
}

TEST_F(DimStyleTest, NewStylesTakeTrimmedUniqueNamesAndThePalettesSettings)
{
    CDS p;
    Cotation_CDSInit(&p);
    p.Text.Font.flSize = 20;
    p.TCote.Pen.iColor = -1;   // mixed: reset to the standard value
    Cotation_SetStyle(&p);
    Cotation_CDSFree(&p);
    ASSERT_EQ(CotationStyle_NewFromPalette("   House   ", 1), 0);
    EXPECT_STREQ(pDimStyle[0].szName, "House");
    EXPECT_EQ(pDimStyle[0].style.Text.Font.flSize, 20.0f);
    EXPECT_EQ(pDimStyle[0].style.TCote.Pen.iColor, 0);
    const int beeps = plat::BeepCount();
    EXPECT_EQ(CotationStyle_NewFromPalette("HOUSE", 0), -1);
    EXPECT_EQ(CotationStyle_NewFromPalette("   ", 0), -1);
    EXPECT_EQ(plat::BeepCount(), beeps + 2);
    EXPECT_EQ(CotationStyle_TrimmedName(std::string(60, 'x').c_str()).size(), 39u);
    ASSERT_EQ(CotationStyle_NewFromPalette("Plan", 0), 1);
    EXPECT_EQ(CotationStyle_Rename(1, " Section ", 0), 1);
    EXPECT_EQ(CotationStyle_FindName("section"), 1);
    // A name in other letters is kept as written, cut between two letters; an older file's Mac Roman reads as its
    // letters.
    EXPECT_EQ(CotationStyle_Rename(1, " \u0424\u0430\u0441\u0430\u0434 \u7acb\u9762 \u0142 ", 0), 1);
    EXPECT_EQ(CotationStyle_NameUtf8(1), "\u0424\u0430\u0441\u0430\u0434 \u7acb\u9762 \u0142");
    EXPECT_EQ(CotationStyle_FindName("\u0424\u0430\u0441\u0430\u0434 \u7acb\u9762 \u0142"), 1);
    std::string l20;
    for (int i = 0; i < 20; ++i)
        l20 += "\u0142";
    EXPECT_EQ(CotationStyle_TrimmedName(("xx" + l20).c_str()), "xx" + l20.substr(0, 36));
    std::memcpy(pDimStyle[1].szName, "Caf\x8E", 5);
    EXPECT_EQ(CotationStyle_NameUtf8(1), "Caf\u00e9");
    CotationStyle_AllToLibrary();
    EXPECT_EQ(pDimStyle[1].keep, 1);
    Cotation_CDSFree(&cdsPaletteStyle);
    std::memset(&cdsPaletteStyle, 0, sizeof cdsPaletteStyle);
}
