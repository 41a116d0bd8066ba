// The dimension palette: styles shown in its items and read back, the first mixed item that keeps a style from
// making a dimension, the palette loaded from the selection, its layout by type, its style pop-up, the selection
// by style, and hatching turned into vectors.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <cstdlib>
#include <unistd.h>
#include <sys/stat.h>
#include <fstream>
#include <utility>
#include <vector>

#include "dimensions/cotpalette.h"
#include "dimensions/cotstylefile.h"
#include "dimensions/motif.h"
#include "documents/filecmds.h"
#include "documents/natif.h"
#include "shell/globals.h"
#include "drawfixture.h"
#include "model/object.h"
#include "platform/interface.h"
#include "platform/menus.h"
#include "platform/images.h"
#include "platform/filedialogs.h"
#include "managers/imagepool.h"
#include "panels/userscale.h"
#include "platform/system.h"
#include "platform/tracking.h"
#include "platform/windows.h"
#include "panels/palette.h"
#include "platform/userpanes.h"
#include "windowing/dialogbar.h"
#include "windowing/files.h"
#include "windowing/messages.h"
#include "windowing/strings.h"
#include "view/depthfilter.h"
#include "view/undo.h"
#include "viewpoints/povarray.h"
#include "view/zoom.h"

#include "../scratch.h"

namespace {

class PaletteTest : public DimTest {
protected:
    void SetUp() override
    {
        DimTest::SetUp();
        ASSERT_NE(Cotation_CreateBar(), nullptr);
        ASSERT_NE(hwndCotationDialogRef, nullptr);
        Show(Standard());
    }
    void TearDown() override
    {
        CotationStyle_FreeAll();
        // The bar goes with its window; the other tests make dimensions without a palette.
        XDialog_Delete(hwndCotationDialogbar, true);
        EXPECT_EQ(hwndCotationDialogRef, nullptr);
        DimTest::TearDown();
    }
    static CDS Standard(int type = 0)
    {
        CDS s;
        Cotation_CDSInit(&s);
        s.iType = type;
        return s;
    }
    static void Show(CDS s)
    {
        Cotation_SetStyle(&s);
        Cotation_CDSFree(&s);
    }
    static int Read(CDS* s)
    {
        std::memset(s, 0, sizeof *s);
        return Cotation_GetStyle(s);
    }
    static void Type(const char* text, int item)
    {
        Edit_SetTextCtl(Cotation_Item(item), text);
    }
    static void SetText(CDS& s, const char* text)
    {
        Cotation_CDSFree(&s);
        s.pszText = static_cast<char*>(CloneMemoryBlock(text, int(std::strlen(text) + 1)));
        s.Text.textSlot = 1;
    }
    static std::string Text(int item)
    {
        char t[100] = "";
        Edit_GetTextCtl(Cotation_Item(item), t, sizeof t);
        return t;
    }
};

// A style shown in the palette comes back whole, whatever its type.
TEST_F(PaletteTest, AStyleShownIsReadBack)
{
    for (int type : {0, 2, 6, 7, 8, 9, 10, 12}) {
        CDS s = Standard(type);
        s.TCote.Pen.iColor = 5;
        s.TCote.iEnd1 = 8;
        s.TCote.flArrowLength = 420;
        s.TCote.flOvershoot = 12.5f;
        s.Text.uColors = 0x00030007;
        s.Text.Font.iStyle = 1 | 4;
        s.Text.uTextFlags = (s.Text.uTextFlags & ~0x38u) | 0x20u;
        s.Fill.uFlags |= 0x1 | 0x400;
        s.Fill.uFillColor = 9;
        s.Hachures.family[2].spacing = 800;
        s.Hachures.flAngle = 30;
        s.Habillage.uFlags = 0x1000 | 0x20;
        s.Tolerance.iMode = 2;
        Cotation_SetStyle(&s);
        CDS r;
        EXPECT_EQ(Read(&r), 0) << "type " << type;
        EXPECT_EQ(r.iType, type);
        EXPECT_TRUE(Cotation_CompareStyles(&r, &s, type, 1)) << "type " << type;
        EXPECT_EQ(r.TCote.Pen.iColor, 5);
        EXPECT_EQ(r.TCote.iEnd1, 8);
        EXPECT_FLOAT_EQ(r.TCote.flOvershoot, 12.5f) << "a size keeps its decimals beside its arrows";
        EXPECT_EQ(r.Text.uColors, 0x00030007u);
        EXPECT_EQ(r.Text.Font.iStyle & 0xff, 1 | 4);
        EXPECT_EQ(r.Fill.uFillColor, 9u);
        EXPECT_EQ(r.Tolerance.iMode, 2);
        EXPECT_STREQ(r.pszText, "\\M \\U");
        EXPECT_EQ(Cotation_GetCurrentType(), type);
        Cotation_CDSFree(&r);
        Cotation_CDSFree(&s);
    }
}

// The first item whose mixed value matters for the style's type is reported; mixed values that do not matter
// for it are not.
TEST_F(PaletteTest, TheFirstMixedItemThatCountsIsReported)
{
    struct Case {
        const char* what;
        int type;
        void (*change)(CDS&);
        void (*after)();
        int expected;
    };
    const Case cases[] = {
        {"blank type", -1, nullptr, nullptr, 1},
        {"hatched region without text", 6, [](CDS& s) { Cotation_CDSFree(&s); }, nullptr, 0},
        {"linear without text", 0, [](CDS& s) { Cotation_CDSFree(&s); }, nullptr, 19},
        {"empty font size", 0, nullptr, [] { Edit_SetTextCtl(Cotation_Item(8), ""); }, 9},
        {"mixed outline line type", 7, [](CDS& s) { s.Fill.Pen.iLineType = -1; }, nullptr, 106},
        {"mixed fill colour, fill off", 7, [](CDS& s) { s.Fill.uFillColor = 0xffff, s.Fill.uFlags &= ~1u; }, nullptr, 0},
        {"mixed fill colour, fill on", 7, [](CDS& s) { s.Fill.uFillColor = 0xffff, s.Fill.uFlags |= 1u; }, nullptr, 99},
        {"point with blank units", 9, [](CDS& s) { s.Text.iUnit = s.Text.iUnit2 = -1; }, nullptr, 0},
        {"area without orientation", 7, [](CDS& s) { s.Text.uTextFlags &= ~0x38u; }, nullptr, 0},
        {"linear without orientation", 0, [](CDS& s) { s.Text.uTextFlags &= ~0x38u; }, nullptr, 30},
        {"mixed dimension-line colour", 2, [](CDS& s) { s.TCote.Pen.iColor = -1; }, nullptr, 56},
        {"mixed bold", 0, [](CDS& s) { s.Text.Font.iStyle |= 2; }, nullptr, 11},
    };
    for (const Case& c : cases) {
        CDS s = Standard(c.type);
        if (c.change)
            c.change(s);
        Cotation_SetStyle(&s);
        Cotation_CDSFree(&s);
        if (c.after)
            c.after();
        CDS r;
        EXPECT_EQ(Read(&r), c.expected) << c.what;
        Cotation_CDSFree(&r);
    }
}

// A style whose font the dimension-font list lacks still makes dimensions: the font joins the list.
TEST_F(PaletteTest, AFontOutsideTheListJoinsIt)
{
    CDS s = Standard(0);
    std::strcpy(s.Text.Font.szName, "Courier");
    Cotation_SetStyle(&s);
    CDS r;
    EXPECT_EQ(Read(&r), 0);
    EXPECT_STREQ(r.Text.Font.szName, "Courier");
    Cotation_CDSFree(&r);
    Cotation_CDSFree(&s);
}

// A font whose name is longer than a style holds is found by the first 31 characters the style keeps, and is not
// added again.
TEST_F(PaletteTest, ALongFontNameIsFoundByItsKeptStart)
{
    ControlRef fonts = Cotation_Item(7);
    ASSERT_NE(fonts, nullptr);
    const std::string longName = "Vornik Test Condensed Extra Light Oblique";
    const int at = ComboBox_AddString(fonts, longName.c_str());
    const int count = ComboBox_GetCount(fonts);
    CDS s = Standard(0);
    std::snprintf(s.Text.Font.szName, sizeof s.Text.Font.szName, "%s", longName.c_str());
    ASSERT_EQ(std::strlen(s.Text.Font.szName), 31u);
    Cotation_SetStyle(&s);
    EXPECT_EQ(ComboBox_GetCurSel(fonts), at);
    EXPECT_EQ(ComboBox_GetCount(fonts), count);
    Cotation_CDSFree(&s);
}

// The image well's name line: the style's image name, cut to the 40 characters a name holds; a style whose image
// differs across the selection shows slashes.
TEST_F(PaletteTest, AnImageStyleShowsItsImageName)
{
    auto nameLine = [] {
        char t[100] = "";
        Static_GetTextCtrl(Cotation_Item(201), t, sizeof t);
        return std::string(t);
    };
    CDS s = Standard(COT_IMAGE);
    std::memset(s.Picture.szName, 'a', sizeof s.Picture.szName);   // no terminator
    s.Picture.uFlags &= ~0x1000u;
    Cotation_SetStyle(&s);
    EXPECT_EQ(nameLine(), std::string(40, 'a'));
    std::strcpy(s.Picture.szName, "facade");
    Cotation_SetStyle(&s);
    EXPECT_EQ(nameLine(), "facade");
    s.Picture.uFlags |= 0x1000u;
    Cotation_SetStyle(&s);
    EXPECT_EQ(nameLine(), "//////////////");
    Cotation_CDSFree(&s);
}

// Pen widths: the dimension line's keeps its decimals, the others are whole numbers; the tolerance mode enables
// its fields.
TEST_F(PaletteTest, WidthsAndTheToleranceFields)
{
    Type("12.7", 55);
    Type("12.7", 82);
    CDS r;
    Read(&r);
    EXPECT_FLOAT_EQ(r.TCote.Pen.flWidth, 12.7f);
    EXPECT_FLOAT_EQ(r.TRappel.Pen.flWidth, 12.0f);
    Cotation_SetStyle(&r);
    EXPECT_EQ(Text(55), "12");
    r.Tolerance.iMode = 1;
    Cotation_SetStyle(&r);
    EXPECT_TRUE(plat::IsControlEnabled(Cotation_Item(45)));
    EXPECT_TRUE(plat::IsControlEnabled(Cotation_Item(46)));
    EXPECT_FALSE(plat::IsControlEnabled(Cotation_Item(48)));
    Cotation_CDSFree(&r);
}

// Loading from the selection: what the dimensions share is shown, what they differ in is mixed.
TEST_F(PaletteTest, TheSelectionIsShownWithItsDifferencesMixed)
{
    ASSERT_EQ(Make(0, {0, 1, -3}, 2), 1);
    ASSERT_EQ(Make(0, {1, 2, -3}, 2), 1);
    ASSERT_EQ(Make(7, {0, 1, 2, 3, -4}, 4), 1);
    layer->pCotation[1].pData->lin.Text.uColors = 0x00030009;
    Cotation_AddToSelection(layer, 0, false, false);
    Cotation_AddToSelection(layer, 1, false, false);
    Cotation_ResetDialog();
    EXPECT_NE(iTextColor & 0x8000, 0) << "the text colours differ";
    EXPECT_EQ(iTCoteColor, 5) << "the dimension-line colours agree";
    CDS r;
    EXPECT_EQ(Read(&r), 10);
    EXPECT_EQ(r.iType, 0);
    Cotation_CDSFree(&r);
    Cotation_AddToSelection(layer, 2, false, false);
    Cotation_ResetDialog();
    EXPECT_EQ(Cotation_GetCurrentType(), -1);
    EXPECT_EQ(Read(&r), 1);
    Cotation_CDSFree(&r);
    // With nothing selected the palette stays as it is.
    Cotation_SelectionFree(layer);
    Show(Standard(2));
    Cotation_ResetDialog();
    EXPECT_EQ(Cotation_GetCurrentType(), 2);
}

// The enlarged text hangs as a sheet of the palette with the palette's text: OK gives the palette the text of its
// field, an empty one too; Cancel leaves the palette's text as it was.
TEST_F(PaletteTest, TheEnlargedTextGivesItsTextOnOKOnly)
{
    Type("\\M \\U", 19);
    struct Case {
        const char* typed;
        int press;   // 1 OK, 2 Cancel
        const char* after;
    };
    for (const Case& c : {Case{"\\Z", 2, "\\M \\U"}, Case{"", 1, ""}, Case{"\\D \\T", 1, "\\D \\T"}}) {
        const std::string before = Text(19);
        std::string shown;
        plat::WindowClass cls = plat::WindowClass::Document;
        SetModalDialogResponder([&](HWND w) {
            cls = plat::GetWindowClass(w);
            char t[100] = "";
            Edit_GetTextCtl(GETDITEM(w, 3), t, sizeof t);
            shown = t;
            Edit_SetTextCtl(GETDITEM(w, 3), c.typed);
            plat::PressControl(GETDITEM(w, c.press));
        });
        EXPECT_EQ(Cotation_EnlargedTextDialogMain(hwndCotationDialogbar), c.press);
        EXPECT_EQ(cls, plat::WindowClass::Sheet);
        EXPECT_EQ(shown, before);
        EXPECT_EQ(Text(19), c.after) << c.typed;
    }
    SetModalDialogResponder({});
}

// Over the enlarged text the pointer is the arrow; a click beside its controls takes the keyboard from the text, a
// click in the text leaves it there.
TEST_F(PaletteTest, TheEnlargedTextSetsTheArrowAndDropsTheKeyboardBesideItsControls)
{
    std::string cursor;
    bool focusFirst = false, focusAfterText = false, focusAfterGap = true;
    SetModalDialogResponder([&](HWND w) {
        ControlRef text = GETDITEM(w, 3);
        focusFirst = plat::GetKeyboardFocus(w) == text;
        plat::SetThemeCursor(plat::ThemeCursor::Cross);
        plat::Event moved(plat::kEventClassMouse, plat::kEventMouseMoved);
        moved.set(plat::kParamWindowMouseLocation, plat::PointF{200, 217});
        plat::SendEventToTarget(moved, plat::GetWindowEventTarget(w));
        cursor = plat::CurrentCursorName();
        auto press = [&](float x, float y) {
            plat::Event down(plat::kEventClassMouse, plat::kEventMouseDown);
            down.set(plat::kParamWindowMouseLocation, plat::PointF{x, y});
            down.set(plat::kParamMouseButton, uint32_t(1));
            down.set(plat::kParamKeyModifiers, uint32_t(0));
            plat::SendEventToTarget(down, plat::GetWindowEventTarget(w));
        };
        const plat::Rect b = plat::GetControlBounds(text);
        press(float(b.left + 20), float(b.top + 20));
        focusAfterText = plat::GetKeyboardFocus(w) == text;
        press(float(b.left + 20), float(b.bottom + 5));
        focusAfterGap = plat::GetKeyboardFocus(w) != nullptr;
        plat::PressControl(GETDITEM(w, 2));
    });
    EXPECT_EQ(Cotation_EnlargedTextDialogMain(hwndCotationDialogbar), 2);
    SetModalDialogResponder({});
    EXPECT_TRUE(focusFirst);
    EXPECT_EQ(cursor, "arrow");
    EXPECT_TRUE(focusAfterText);
    EXPECT_FALSE(focusAfterGap);
}

// A wild card chosen from the menu takes the place of the field's selection; nothing chosen, or the variables'
// item itself, changes nothing.
TEST_F(PaletteTest, AChosenWildCardTakesTheSelectionsPlace)
{
    ControlRef field = Cotation_Item(19);
    Type("L = xx", 19);
    plat::SetControlSelection(field, 4, 6);
    int choose = -1;
    std::vector<std::string> offered;
    plat::SetPopUpResponder([&](const std::vector<std::string>& items, int, int) {
        offered = items;
        return choose;
    });
    Cotation_WildCardMenu(field, 10, 10);
    EXPECT_EQ(Text(19), "L = xx");
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.back(), "Variables");
    choose = int(offered.size()) - 1;
    Cotation_WildCardMenu(field, 10, 10);
    EXPECT_EQ(Text(19), "L = xx");
    for (size_t i = 0; i < offered.size(); ++i)
        if (offered[i].rfind("\\U - ", 0) == 0)
            choose = int(i);
    Cotation_WildCardMenu(field, 10, 10);
    EXPECT_EQ(Text(19), "L = \\U ");
    plat::SetPopUpResponder({});
}

// The palette's settings outlive it: written into the preferences, a new palette shows them again, text included;
// a stored record of another size is passed over.
TEST_F(PaletteTest, TheLastSettingsComeBackFromThePreferences)
{
    std::snprintf(szPrefFile, sizeof szPrefFile, "%s", "vornik-palette-test");
    CDS s = Standard(7);
    s.Fill.uFillColor = 12;
    s.Text.Font.flSize = 18;
    SetText(s, "Area \\A");
    Cotation_SetStyle(&s);
    Cotation_SaveLastStyle(szPrefFile);
    XDialog_Delete(hwndCotationDialogbar, true);
    ASSERT_NE(Cotation_CreateBar(), nullptr);
    CDS r;
    EXPECT_EQ(Read(&r), 0);
    EXPECT_TRUE(Cotation_CompareStyles(&r, &s, 7, 1));
    EXPECT_STREQ(r.pszText, "Area \\A");
    Cotation_CDSFree(&r);
    const uint8_t shortRecord[10] = {};
    plat::PrefsSet(szPrefFile, "Cotation Dialog Set 2", shortRecord, sizeof shortRecord);
    XDialog_Delete(hwndCotationDialogbar, true);
    ASSERT_NE(Cotation_CreateBar(), nullptr);
    EXPECT_EQ(Read(&r), 0);
    EXPECT_EQ(r.iType, 0) << "the standard settings";
    Cotation_CDSFree(&r);
    Cotation_CDSFree(&s);
}

// The image transparency colours A, B, A merge into a mixed colour.
TEST_F(PaletteTest, TransparencyColoursThatDifferOnceAreMixed)
{
    CDS m = Standard(10), n = Standard(10);
    const uint16_t a[3] = {100, 200, 300}, b[3] = {1, 2, 3};
    std::memcpy(m.Picture.rgb, a, sizeof a);
    std::memcpy(n.Picture.rgb, b, sizeof b);
    Cotation_MergeStyles(&m, &n, a);
    std::memcpy(n.Picture.rgb, a, sizeof a);
    Cotation_MergeStyles(&m, &n, a);
    EXPECT_EQ(m.Picture.cDeterminate, 0);
    Cotation_CDSFree(&m);
    Cotation_CDSFree(&n);
}

// The panes of a type: a hatched region shows only its pane and the preview, a mixed type every pane.
TEST_F(PaletteTest, ThePanesFollowTheType)
{
    auto shown = [](int group) {
        ControlRef c = GrabCRef(hwndCotationDialogRef, plat::FourCC("CPAN"), group);
        return c && plat::GetControlBounds(c).top > -1000;
    };
    auto height = [](int group) {
        const plat::Rect r = plat::GetControlBounds(GrabCRef(hwndCotationDialogRef, plat::FourCC("CPAN"), group));
        return r.bottom - r.top;
    };
    bShowPreview = 1;
    Show(Standard(6));
    for (int group : {6, 21, 52, 62, 79, 90, 98, 104, 110, 119, 130, 172, 192})
        EXPECT_FALSE(shown(group)) << group;
    EXPECT_TRUE(shown(144));
    EXPECT_TRUE(shown(96));
    const plat::Rect w = plat::GetWindowContentBounds(hwndCotationDialogbar);
    EXPECT_EQ(w.bottom - w.top, 36 + height(144) + height(96) + 3);
    Show(Standard(-1));
    for (int group : {6, 52, 79, 98, 104, 110, 119, 144, 172, 192})
        EXPECT_TRUE(shown(group)) << group;
    EXPECT_FALSE(shown(96)) << "no preview of a mixed type";
    EXPECT_FALSE(plat::IsControlEnabled(Cotation_Item(5)));
}

// The style pop-up shows the style equal to the palette, and nothing once the palette differs from every style.
TEST_F(PaletteTest, TheStylePopUpFollowsThePalette)
{
    CDS s = Standard(2);
    s.TCote.Pen.iColor = 7;
    ASSERT_EQ(CotationStyle_Append("Site", 1, &s), 1);
    CotationStyle_RebuildCombos();
    Cotation_SetStyle(&s);
    CotationStyle_MatchCurrentStyleInCombos();
    char text[64] = "";
    ComboBox_GetLBText(Cotation_Item(189), ComboBox_GetCurSel(Cotation_Item(189)), text, sizeof text);
    EXPECT_STREQ(text, "Site");
    s.TCote.Pen.iColor = 8;
    Cotation_SetStyle(&s);
    CotationStyle_MatchCurrentStyleInCombos();
    EXPECT_EQ(ComboBox_GetCurSel(Cotation_Item(189)), 0);
    // Picked in the pop-up, the style comes back into the palette.
    CotationStyle_PickInPalette(2);
    CDS r;
    Read(&r);
    EXPECT_EQ(r.TCote.Pen.iColor, 7);
    Cotation_CDSFree(&r);
    Cotation_CDSFree(&s);
}

// The items of the style pop-ups: library styles first, document styles after a separator of their own.
TEST_F(PaletteTest, TheStylePopUpsListLibraryThenDocumentStyles)
{
    auto texts = [] {
        std::string t;
        for (const STYLEMENUITEM& i : CotationStyle_MenuLayout())
            t += (t.empty() ? "" : "|") + i.text;
        return t;
    };
    const std::string head = UTIL_MacRomanToUtf8(LS(645)) + "|-|",
                      tail = "|-|New Dimension Style...|Dimension Styles...|" +
                             UTIL_MacRomanToUtf8(LS(bCotationShowFrame ? 647 : 646));
    EXPECT_EQ(texts(), head + UTIL_MacRomanToUtf8(LS(644)) + tail);
    CDS s = Standard(0);
    CotationStyle_Append("Doc", 0, &s);
    EXPECT_EQ(texts(), head + "-|Doc" + tail) << "both separators with nothing between the first two";
    CotationStyle_Append("Lib", 1, &s);
    EXPECT_EQ(texts(), head + "Lib|-|Doc" + tail);
    CotationStyle_RemoveAt(0);
    EXPECT_EQ(texts(), head + "Lib" + tail) << "no second separator without document styles";
    EXPECT_EQ(CotationStyle_MenuLayout()[2].data, 0);
    Cotation_CDSFree(&s);
}

// Each criterion of the selection by style, and the whole style.
TEST_F(PaletteTest, TheCriteriaOfTheSelectionByStyle)
{
    CDS p = Standard(0);
    auto with = [&](void (*change)(CDS&)) {
        CDS d;
        Cotation_CDSToCDS(&d, &p);
        change(d);
        return d;
    };
    struct Case {
        const char* what;
        void (*change)(CDS&);
        uint32_t criteria;
        bool selected;
    };
    const Case cases[] = {
        {"other type, type asked", [](CDS& d) { d.iType = 2; }, 0x1, false},
        {"other type, font asked", [](CDS& d) { d.iType = 2; }, 0x2, true},
        {"font in other case", [](CDS& d) { std::strcpy(d.Text.Font.szName, "arial"); }, 0x2, false},
        {"other size", [](CDS& d) { d.Text.Font.flSize = 13; }, 0x4, false},
        {"other colours", [](CDS& d) { d.Text.uColors ^= 1; }, 0x8, false},
        {"other fill colour", [](CDS& d) { d.Fill.uFillColor = 4; }, 0x10, false},
        {"text containing the palette's", [](CDS& d) { SetText(d, "L = \\m \\U"); }, 0x20, true},
        {"text without it", [](CDS& d) { SetText(d, "\\A"); }, 0x20, false},
        {"other type, whole style", [](CDS& d) { d.iType = 2; }, 0x10000000, false},
        {"other text, whole style", [](CDS& d) { SetText(d, "\\A"); }, 0x10000000, true},
    };
    for (const Case& c : cases) {
        CDS d = with(c.change);
        EXPECT_EQ(CotationStyle_Matches(p, d, c.criteria), c.selected) << c.what;
        Cotation_CDSFree(&d);
    }
    // A palette without text selects nothing by text.
    CDS none = with([](CDS& d) { Cotation_CDSFree(&d); });
    EXPECT_FALSE(CotationStyle_Matches(none, p, 0x20));
    Cotation_CDSFree(&p);
}

// The command selects exactly the dimensions of the palette's kind; with Shift twice, none stays selected.
TEST_F(PaletteTest, SelectingByStyleTakesExactlyTheMatchingDimensions)
{
    ASSERT_EQ(Make(0, {0, 1, -3}, 2), 1);
    ASSERT_EQ(Make(2, {0, 4, -1}, 2), 1);
    ASSERT_EQ(Make(0, {1, 2, -3}, 2), 1);
    Show(Standard(0));
    iStyleSelectCriteria = 1;
    EXPECT_EQ(CotationStyle_SelectFromStyle(false), 2);
    ASSERT_EQ(layer->selCotation.iNb, 2);
    std::set<int> chosen(layer->selCotation.pList, layer->selCotation.pList + 2);
    EXPECT_EQ(chosen, (std::set<int>{0, 2}));
    Cotation_SelectionFree(layer);
    Show(Standard(0));
    CotationStyle_SelectFromStyle(true);
    Show(Standard(0));
    CotationStyle_SelectFromStyle(true);
    EXPECT_EQ(layer->selCotation.iNb, 0);
}

// The dimension view scale: its pop-up shows the scale set, the standard scale nearest to a scale is found, and
// choosing the item of no scale clears it.
TEST_F(PaletteTest, TheScalePopUpFollowsTheScale)
{
    const float saved = flCotationViewScale;
    flCotationViewScale = 1.0f / 120.0f;
    Cotation_Main_SetViewScaleComboBoxText();
    EXPECT_EQ(iNumCurDimScale, 22);
    char shown[64] = "", expected[64];
    ComboBox_GetLBText(Cotation_Item(2), 22, shown, sizeof shown);
    std::snprintf(expected, sizeof expected, "1:%.*f", int(iNbDecimales), 120.0);
    EXPECT_STREQ(shown, expected);
    EXPECT_EQ(Cotation_Main_LocateThisScaleValue(1.0f / 120.0f), 7) << "1:100";
    EXPECT_EQ(Cotation_Main_LocateThisScaleValue(kCotMixedFloat), 21);
    EXPECT_EQ(Cotation_Main_LocateThisScaleValue(1.0f / 2200.0f), 13) << "1:2000 before 1:2500";
    flCotationViewScale = 4.0f;
    Cotation_Main_SetViewScaleComboBoxText();
    ComboBox_GetLBText(Cotation_Item(2), 22, shown, sizeof shown);
    EXPECT_EQ(std::string(shown).find("1:"), std::string::npos) << "an enlargement shows without 1:";
    // The shared menu of the toolbars: 23 italic items, each "<-> " and its text, the count answered.
    plat::Menu* menu = plat::NewMenu();
    EXPECT_EQ(Cotation_Main_BuildMenu(menu), 23);
    ASSERT_EQ(plat::MenuItemCount(menu), 23);
    EXPECT_EQ(plat::MenuItemText(menu, 7), "<-> 1:100");
    EXPECT_EQ(plat::MenuItemText(menu, 21), "<-> " + UTIL_MacRomanToUtf8(LS(184)));
    std::snprintf(expected, sizeof expected, "<-> %.*f", int(iNbDecimales), 4.0);
    EXPECT_EQ(plat::MenuItemText(menu, 22), expected);
    for (auto [item, kind] : {std::pair{0, "iech"}, {20, "iech"}, {21, "aech"}, {22, "uech"}}) {
        int32_t tag = 0;
        EXPECT_TRUE(plat::GetMenuItemProperty(menu, item, plat::FourCC("SCSU"), &tag)) << item;
        EXPECT_EQ(uint32_t(tag), plat::FourCCFromText(kind)) << item;
    }
    plat::DisposeMenu(menu);
    Cotation_Main_ChooseScale(21);
    EXPECT_EQ(flCotationViewScale, kCotMixedFloat);
    EXPECT_EQ(iNumCurDimScale, 21);
    Cotation_Main_ChooseScale(3);
    EXPECT_FLOAT_EQ(flCotationViewScale, 0.1f);
    flCotationViewScale = saved;
}

// Stepping through the zoom levels and making a saved view current bring their dimension scale back, and the
// scale pop-up shows that scale, not the one it showed before.
TEST_F(PaletteTest, RestoredZoomLevelsAndViewsShowTheirDimensionScale)
{
    const float saved = flCotationViewScale;
    auto scaleText = [](double denominator) {
        char text[64];
        std::snprintf(text, sizeof text, "1:%.*f", int(iNbDecimales), denominator);
        return std::string(text);
    };
    auto shown = [] {
        char text[64] = "";
        ComboBox_GetLBText(Cotation_Item(2), iNumCurDimScale, text, sizeof text);
        return std::string(text);
    };
    const std::string automatic = LS(184);
    // Three levels: 1:120, no scale of its own, 1:300; the pop-up follows each as it is set.
    iZoomLevelCur = -1;
    for (float scale : {1.0f / 120.0f, kCotMixedFloat, 1.0f / 300.0f}) {
        flCotationViewScale = pCurPov->flDimViewScale = scale;
        Cotation_Main_SetViewScaleComboBoxText();
        Model_AddToZoomLevel();
    }
    struct Step {
        unsigned char back;
        int item;
        std::string text;
    } steps[] = {{1, 21, automatic}, {1, 22, scaleText(120)}, {0, 21, automatic}, {0, 22, scaleText(300)}};
    for (const Step& s : steps) {
        Model_RestoreZoomLevel(s.back);
        EXPECT_EQ(iNumCurDimScale, s.item) << s.text;
        EXPECT_EQ(shown(), s.text);
    }
    // A saved view made current, as its menu item does.
    flCotationViewScale = pCurPov->flDimViewScale = 1.0f / 250.0f;
    Cotation_Main_SetViewScaleComboBoxText();
    const int index = Pov_AddCurrent(false);
    ASSERT_GE(index, 0);
    Cotation_Main_ChooseScale(21);
    EXPECT_EQ(shown(), automatic);
    ASSERT_TRUE(Pov_MakeSavedCurrent(index));
    Pov_UpdateInterfaceWithPOV(*pCurPov);
    EXPECT_FLOAT_EQ(flCotationViewScale, 1.0f / 250.0f);
    EXPECT_EQ(iNumCurDimScale, 22);
    EXPECT_EQ(shown(), scaleText(250));
    Pov_AllDelete();
    flCotationViewScale = saved;
}

// A drawing state popped after its dimension scale was changed, and a document opened, bring their dimension scale
// back: the palette's pop-up shows it and every scale pop-up of the toolbars is told to show that item.
TEST_F(PaletteTest, PoppedDrawingStatesAndOpenedDocumentsShowTheirDimensionScaleEverywhere)
{
    const float saved = flCotationViewScale;
    // The main window hears the toolkit's notifications: the item the toolbars' scale pop-ups are told to show.
    static std::vector<intptr_t> told;
    told.clear();
    plat::Window* main = plat::CreateWindow(plat::WindowClass::Document, {50, 50, 450, 350}, "main");
    ASSERT_NE(main, nullptr);
    DbInfoBar d;
    d.pfnEvent = [](plat::HandlerCall*, plat::Event& e, void*) {
        CommandMessage m;
        if (!GetCommandMessage(e, &m) || m.id != WM_XCONTROLNOTIFY)
            return plat::OSStatus(plat::eventNotHandledErr);
        const auto* n = reinterpret_cast<const CTRLNOTIFY*>(uintptr_t(m.param));
        if (n && n->code == XCN_COMBOSETVALUE && n->id == 607)
            told.push_back(n->value);
        return plat::OSStatus(plat::noErr);
    };
    SetWindowDescriptor(main, DbInfoBar_Copy(&d));
    HWND savedMain = hwndMain;
    hwndMain = main;
    auto shown = [] {
        char text[64] = "";
        ComboBox_GetLBText(Cotation_Item(2), iNumCurDimScale, text, sizeof text);
        return std::string(text);
    };
    char at120[64], at250[64];
    std::snprintf(at120, sizeof at120, "1:%.*f", int(iNbDecimales), 120.0);
    std::snprintf(at250, sizeof at250, "1:%.*f", int(iNbDecimales), 250.0);

    // Pushed at 1:120, the scale chosen away while pushed, then popped.
    Cotation_Main_ChooseScale(Cotation_Main_LocateThisScaleValue(1.0f / 120.0f));
    flCotationViewScale = pCurPov->flDimViewScale = 1.0f / 120.0f;
    Cotation_Main_SetViewScaleComboBoxText();
    UTIL_SavDrawParam(0);
    Cotation_Main_ChooseScale(21);
    ASSERT_EQ(shown(), LS(184));
    told.clear();
    UTIL_SavDrawParam(1);
    EXPECT_FLOAT_EQ(flCotationViewScale, 1.0f / 120.0f);
    EXPECT_EQ(iNumCurDimScale, 22);
    EXPECT_EQ(shown(), at120);
    ASSERT_FALSE(told.empty()) << "the toolbars' pop-ups were not told";
    EXPECT_EQ(told.back(), iNumCurDimScale + 1);
    // A pop that changes nothing tells nothing.
    UTIL_SavDrawParam(0);
    told.clear();
    UTIL_SavDrawParam(1);
    EXPECT_TRUE(told.empty());

    // A document saved at 1:250, opened while the pop-ups show no scale.
    const ScratchFolder scratch("vornik-dimscale");
    ASSERT_FALSE(scratch.path().empty());
    const std::string& folder = scratch.path();
    const std::string path = folder + "/scaled.vrxx";
    Node_AddLone(layer, 1, 2, 3, 0);
    flCotationViewScale = pCurPov->flDimViewScale = 1.0f / 250.0f;
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    Cotation_Main_ChooseScale(21);
    told.clear();
    FSRef ref{};
    std::snprintf(ref.path, sizeof ref.path, "%s", path.c_str());
    EXPECT_EQ(File_Open(0, &ref), 1);
    EXPECT_FLOAT_EQ(flCotationViewScale, 1.0f / 250.0f);
    EXPECT_EQ(shown(), at250);
    ASSERT_FALSE(told.empty()) << "the toolbars' pop-ups were not told";
    EXPECT_EQ(told.back(), iNumCurDimScale + 1);

    hwndMain = savedMain;
    DbInfoBar_Free(GetWindowDescriptor(main));
    plat::RemoveWindowProperty(main, kXWKR, kPropDescriptor);
    plat::DisposeWindow(main);
    flCotationViewScale = saved;
}

class HatchGeometryTest : public DimDrawTest {};

// A hatched rectangle becomes vectors along the family's angle, one hatch step apart across it, ending on its
// sides; a family of spacing under one millimetre makes nothing; the vectors form one new object.
TEST_F(HatchGeometryTest, HatchedRegionsBecomeVectorsAtTheirSpacingAndAngle)
{
    for (float angle : {0.0f, 30.0f, 90.0f}) {
        LAY_FreeTable();
        DimTest::SetUp();
        rectDrawWin = rect;
        ASSERT_TRUE(ViewAt(rect, 1.5f, 100, 300));
        ASSERT_EQ(Make(6, {0, 1, 2, 3}, 4, nullptr), 1);
        E_HACHURES& h = layer->pCotation[0].pData->hach;
        h.flAngle = angle;
        h.uFlags = 0;
        h.Pen.iLineType = 1;
        h.family[0] = MOTIFLINE{};
        h.family[0].spacing = 600;
        h.family[1] = MOTIFLINE{};
        h.family[1].spacing = 99;
        h.family[1].angle = 45;
        h.family[2].spacing = 0;
        Model_Calcul(CALC_EYE | CALC_NOMATCH, &rect);
        Cotation_AddToSelection(layer, 0, false, false);
        const int nodes = layer->iNbNode, vectors = layer->iNbVector, objects = layer->iNbObject;
        EXPECT_EQ(Motif_HatchToLayer(), 1) << angle;
        ASSERT_GT(layer->iNbVector, vectors) << angle;
        EXPECT_EQ(layer->iNbObject, objects + 1);
        EXPECT_STREQ(layer->pObject[layer->iNbObject - 1].szName, LS(172));
        // One hatch step: 6 mm at 72 dots to the inch, in model units at 1.5 pixels a unit.
        const double step = 600 * 0.001 * 0.39370078 * 72 / 1.5;
        const double a = angle * M_PI / 180, nx = -std::sin(a), ny = std::cos(a);
        std::vector<double> offsets;
        for (int v = vectors; v < layer->iNbVector; ++v) {
            const NODE& p = layer->pNode[layer->pVector[v].iNode1];
            const NODE& q = layer->pNode[layer->pVector[v].iNode2];
            ASSERT_GE(layer->pVector[v].iNode1, nodes);
            const double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
            ASSERT_GT(len, 0.1);
            EXPECT_NEAR(std::fabs(dx * nx + dy * ny) / len, 0, 1e-3) << "along the family, angle " << angle;
            for (const NODE* e : {&p, &q}) {
                const bool onSide = std::fabs(e->x) < 0.05 || std::fabs(e->x - 100) < 0.05 || std::fabs(e->y) < 0.05 ||
                                    std::fabs(e->y - 50) < 0.05;
                EXPECT_TRUE(onSide) << "an end inside the region: " << e->x << " " << e->y;
            }
            offsets.push_back(p.x * nx + p.y * ny);
        }
        std::sort(offsets.begin(), offsets.end());
        EXPECT_GE(offsets.size(), 2u) << angle;
        for (size_t i = 1; i < offsets.size(); ++i) {
            const double gap = offsets[i] - offsets[i - 1];
            EXPECT_NEAR(gap, step * std::round(gap / step), 0.02) << "angle " << angle;
            EXPECT_NEAR(gap, step, 0.02) << "lines next to each other, angle " << angle;
        }
        // The rectangle's extent across the lines holds as many lines as steps fit.
        const double across = 100 * std::fabs(nx) + 50 * std::fabs(ny);
        EXPECT_NEAR(double(offsets.size()), across / step, 1.0) << angle;
    }
}

}  // namespace

// The wheel over an item: one notch towards the user (d = -1) or away (d = 1), the step and range of the item.
TEST_F(PaletteTest, TheWheelStepsEachKindOfItemWithinItsRange)
{
    struct Case {
        const char* what;
        int item;
        const char* before;
        int d;
        const char* after;
    } fields[] = {
        {"a width by tenths", 55, "1.00", 1, "0.90"},
        {"a width never down to 0", 55, "0.05", 1, "1.00"},
        {"the decimals up to 6", 26, "6", -1, "6"},
        {"the decimals down to 0", 26, "0", 1, "0"},
        {"an angle by halves, no bound", 15, "0.25", 1, "-0.25"},
        {"a scale by hundredths, not to 0", 118, "0.01", 1, "0.01"},
    };
    for (const Case& c : fields) {
        Type(c.before, c.item);
        Cotation_OnWheelMove(c.d, c.item);
        EXPECT_EQ(Text(c.item), c.after) << c.what;
    }
    // A line-type pop-up stops at its second item; its swatch follows.
    const int line = 53;
    ComboBox_SetCurSel(Cotation_Item(line), 2);
    Cotation_OnWheelMove(1, line + 1);
    EXPECT_EQ(ComboBox_GetCurSel(Cotation_Item(line)), 1);
    Cotation_OnWheelMove(1, line);
    EXPECT_EQ(ComboBox_GetCurSel(Cotation_Item(line)), 1) << "never onto its first item";
    int32_t type = -9;
    plat::GetControlProperty(Cotation_Item(line + 1), plat::FourCC("XWKR"), plat::FourCC("LTYP"), &type, sizeof type);
    EXPECT_EQ(type, 0);
    // An end-type pop-up stays within 1 to 16.
    ComboBox_SetCurSel(Cotation_Item(57), 16);
    Cotation_OnWheelMove(-3, 57);
    EXPECT_EQ(ComboBox_GetCurSel(Cotation_Item(57)), 16);
    // The view scale: from 1:1 one notch towards the user goes to the next standard scale; past the last, 1:1.
    flCotationViewScale = 1.0f;
    Cotation_OnWheelMove(-1, 2);
    EXPECT_FLOAT_EQ(flCotationViewScale, 1.0f / float(tabEchelle[1]));
    flCotationViewScale = 1.0f / float(tabEchelle[20]);
    Cotation_OnWheelMove(-1, 2);
    EXPECT_FLOAT_EQ(flCotationViewScale, 1.0f) << "past 1:" << tabEchelle[20];
}

TEST_F(PaletteTest, TheTransparencyPickerFollowsTheDragAndKeepsTheLevelWhenNotMoved)
{
    // The bar opens with the starting level under the pointer; 50 of its 200 pixels up is a quarter.
    const plat::PointF pointer{600, 600};
    auto fed = [&pointer](uint32_t kind, double dy) {
        const plat::PointF at = pointer;
        plat::TrackedMouse m;
        m.kind = kind;
        m.global = plat::PointF{at.x, at.y + dy};
        return m;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, double>> moves;
        int scaleFlag;
        uint32_t topByte;  // the destination's top byte afterwards
        double fraction;
    };
    const Case cases[] = {
        {"released at once", {{plat::kEventMouseUp, 0}}, 0, 0x12, 0.0},
        {"a quarter up", {{plat::kEventMouseDragged, -50}, {plat::kEventMouseUp, -50}}, 0, 25, 0.25},
        {"past the top: pinned, not taken", {{plat::kEventMouseDragged, -50}, {plat::kEventMouseDragged, -400},
                                             {plat::kEventMouseUp, -400}}, 0, 25, 0.25},
        {"counted in fifty steps", {{plat::kEventMouseDragged, -100}, {plat::kEventMouseUp, 0}}, 1, 25, 0.5},
    };
    for (const Case& c : cases) {
        for (const auto& [kind, dy] : c.moves) plat::FeedTrackedMouse(fed(kind, dy));
        int32_t word = int32_t(0x12000105);
        const double f = Cotation_Text_GetTransparency(pointer, RGBColor{65535, 65535, 65535}, &word, c.scaleFlag);
        EXPECT_NEAR(f, c.fraction, 1e-9) << c.what;
        EXPECT_EQ(uint32_t(word) >> 24, c.topByte) << c.what;
        EXPECT_EQ(word & 0xffffff, 0x105) << c.what;
        EXPECT_FALSE(CommonDialog_IsModal()) << c.what;
    }
    // Option on the fill swatch opens the picker on its percentage; released at once, the colour and the
    // percentage stay.
    iFillColor = int32_t((40u << 24) | 7u);
    plat::TrackedMouse up;
    up.kind = plat::kEventMouseUp;
    up.global = plat::GetGlobalMouse();
    plat::FeedTrackedMouse(up);
    Cotation_OnCommand(hwndCotationDialogbar, 99, Cotation_Item(99), 0x800);
    EXPECT_EQ(plat::FedTrackedMouseCount(), 0) << "the picker took the release";
    EXPECT_EQ(uint32_t(iFillColor), (40u << 24) | 7u);
}

TEST_F(PaletteTest, TheEyedropperTakesThePaletteEntryNearestTheScreensPixel)
{
    int width = 0, height = 0;
    const std::vector<uint8_t> screen = plat::GrabScreenRGBA(&width, &height);
    if (screen.empty()) GTEST_SKIP() << "no picture of the screen here";
    const double scale = plat::MainScreenScale();
    const plat::PointF at{5, 5};
    const uint8_t* px = &screen[(size_t(at.y * scale) * size_t(width) + size_t(at.x * scale)) * 4];
    const RGBColor rgb{uint16_t(px[0] * 257), uint16_t(px[1] * 257), uint16_t(px[2] * 257)};
    const int want = Palette_GetNearestPaletteIndex(hPalette ? hPalette : peMillion, &rgb);
    struct Case {
        const char* what;
        bool cancel;
        int32_t after;
    };
    const int32_t before = int32_t((3u << 24) | 0x0002u);
    for (const Case& c : {Case{"taken at the release", false, int32_t((3u << 24) | uint32_t(want))},
                          Case{"Escape keeps the colour", true, before}}) {
        iFillColor = before;
        plat::TrackedMouse m;
        m.kind = plat::kEventMouseMoved;
        m.global = at;
        plat::FeedTrackedMouse(m);
        m.kind = plat::kEventMouseUp;
        m.cancelled = c.cancel;
        plat::FeedTrackedMouse(m);
        Cotation_OnCommand(hwndCotationDialogbar, 100, Cotation_Item(100), 0);
        EXPECT_EQ(iFillColor, c.after) << c.what;
        int32_t shown = -9;
        plat::GetControlProperty(Cotation_Item(99), plat::FourCC("XWKR"), plat::FourCC("COLO"), &shown, sizeof shown);
        EXPECT_EQ(shown, c.after) << c.what << ": the swatch";
    }
}

TEST_F(PaletteTest, AnImageChosenFromAFileGoesIntoThePoolAndTheWell)
{
    ImagePool_Clear(ImagePool_GetDesk());
    const std::string dir = testing::TempDir() + "/wellimage" + std::to_string(::getpid());
    mkdir(dir.c_str(), 0755);
    std::vector<uint8_t> rgba(30 * 10 * 4, 200);
    const std::vector<uint8_t> png = plat::EncodeImage(rgba.data(), 30, 10, "PNG");
    ASSERT_FALSE(png.empty());
    const std::string path = dir + "/wall.png";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const std::string junk = dir + "/notes.png";
    std::ofstream(junk) << "no picture";
    static std::string answer;
    plat::SetFileDialogResponder([](const plat::FileDialogSpec&) {
        plat::FileDialogResult r;
        r.accepted = !answer.empty();
        r.path = answer;
        return r;
    });
    auto label = [] {
        char t[100] = "";
        Static_GetTextCtrl(Cotation_Item(201), t, sizeof t);
        return std::string(t);
    };
    const std::string before = label();
    struct Case {
        const char* what;
        std::string file;
        int images;        // in the pool afterwards
        std::string shown; // the well's label
    };
    for (const Case& c : {Case{"cancelled", "", 0, before}, Case{"no picture", junk, 0, before},
                          Case{"an image", path, 1, "wall.png (30 x 10)"},
                          Case{"the same file again: the pool's entry", path, 1, "wall.png (30 x 10)"}}) {
        answer = c.file;
        Cotation_OnCommand(hwndCotationDialogbar, 194, Cotation_Item(194), 0);
        EXPECT_EQ(ImagePool_Count(ImagePool_GetDesk()), c.images) << c.what;
        EXPECT_EQ(label(), c.shown) << c.what;
    }
    // The palette's style takes the pool's image.
    CDS s;
    Show(Standard(10));
    answer = path;
    Cotation_OnCommand(hwndCotationDialogbar, 194, Cotation_Item(194), 0);
    Read(&s);
    EXPECT_EQ(s.Picture.iPoolId, ImagePool_EntryAt(ImagePool_GetDesk(), 0)->iPoolId);
    EXPECT_STREQ(s.Picture.szName, "wall.png");
    Cotation_CDSFree(&s);
    plat::SetFileDialogResponder({});
    ImagePool_Clear(ImagePool_GetDesk());
    std::system(("rm -rf '" + dir + "'").c_str());
}
// The image well finds the style's image by its name, then by its file's name, then by its pool identifier: an
// identifier handed to another image since the style was made does not change what the well shows.
TEST_F(PaletteTest, TheImageWellFindsItsImageByNameThenFileThenIdentifier)
{
    ImagePool_Clear(ImagePool_GetDesk());
    const std::string dir = testing::TempDir() + "/wellfind" + std::to_string(::getpid());
    mkdir(dir.c_str(), 0755);
    // Three plain images of a colour each, in the pool.
    struct Plain {
        const char* name;
        int r, g, b;
        int32_t id = 0;
    } plains[] = {{"red.png", 255, 0, 0}, {"green.png", 0, 255, 0}, {"blue.png", 0, 0, 255}};
    for (Plain& p : plains) {
        std::vector<uint8_t> rgba(20 * 20 * 4, 255);
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i] = uint8_t(p.r), rgba[i + 1] = uint8_t(p.g), rgba[i + 2] = uint8_t(p.b);
        const std::vector<uint8_t> png = plat::EncodeImage(rgba.data(), 20, 20, "PNG");
        const std::string path = dir + "/" + p.name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        FSRef ref;
        UTIL_SetFSRef(&ref, path);
        const PICTPOOLENTRY* e = ImagePool_Add(ImagePool_GetDesk(), ImportPicture(&ref));
        ASSERT_NE(e, nullptr) << p.name;
        p.id = e->iPoolId;
    }
    struct Case {
        const char* what;
        const char* name;
        const char* file;
        int32_t id;
        int shown;   // the plain image shown, -1 none
    } cases[] = {
        {"by name", "red.png", "green.png", plains[2].id, 0},
        {"renamed: by its file", "wall.png", "green.png", plains[2].id, 1},
        {"neither: by identifier", "wall.png", "wall.png", plains[2].id, 2},
        {"none of them", "wall.png", "wall.png", 12345, -1},
    };
    for (const Case& c : cases) {
        CDS s = Standard(10);
        std::memset(s.Picture.szName, 0, sizeof s.Picture.szName);
        std::snprintf(s.Picture.szName, sizeof s.Picture.szName, "%s", c.name);
        ImagePool_MakeSpec(c.file, s.Picture.fileSpec);
        s.Picture.iPoolId = c.id;
        Show(s);
        plat::PixelMap* well = plat::RenderControl(Cotation_Item(193));
        ASSERT_NE(well, nullptr);
        const int w = plat::PixelMapWidth(well), h = plat::PixelMapHeight(well);
        const std::vector<uint8_t> px = plat::PixelMapRGBA(well);
        plat::DisposePixelMap(well);
        const uint8_t* mid = &px[size_t((h / 2) * w + w / 2) * 4];
        const int want[3] = {c.shown < 0 ? 255 : plains[c.shown].r, c.shown < 0 ? 255 : plains[c.shown].g,
                             c.shown < 0 ? 255 : plains[c.shown].b};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(mid[k], want[k], 40) << c.what << " channel " << k;
    }
    ImagePool_Clear(ImagePool_GetDesk());
    std::system(("rm -rf '" + dir + "'").c_str());
}


namespace {

// The preview draws a sample of each type through the dimension drawing, each type its own, and leaves the view,
// the current layer and the working layer as they were.
TEST_F(PaletteTest, ThePreviewDrawsASampleOfEachType)
{
    bShowPreview = 1;
    XDialog_SetVisible(hwndCotationDialogbar, 1);
    ASSERT_TRUE(Cotation_PaletteVisible());
    const POV pov = *pCurPov;
    const int lastShow = iLastShow;
    LAYER* current = pLayerCur;
    auto dark = [](plat::PixelMap* m) {
        int n = 0;
        for (int y = 2; y < plat::PixelMapHeight(m) - 2; ++y)
            for (int x = 2; x < plat::PixelMapWidth(m) - 2; ++x) {
                const uint32_t p = plat::GetPixel(m, x, y);
                if (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) < 3 * 150) ++n;
            }
        return n;
    };
    std::vector<std::vector<uint8_t>> seen;
    for (int type : {0, 1, 3, 4, 6, 7, 8, 12}) {
        Show(Standard(type));
        plat::PixelMap* m = plat::RenderControl(Cotation_Item(97));
        ASSERT_NE(m, nullptr);
        EXPECT_GT(dark(m), 20) << "type " << type << " draws nothing";
        const std::vector<uint8_t> rgba = plat::PixelMapRGBA(m);
        for (const std::vector<uint8_t>& other : seen) EXPECT_NE(rgba, other) << "type " << type;
        seen.push_back(rgba);
        plat::DisposePixelMap(m);
        EXPECT_EQ(iLastShow, lastShow);
        EXPECT_EQ(pLayerCur, current);
        EXPECT_EQ(std::memcmp(pCurPov, &pov, sizeof pov), 0);
        EXPECT_EQ(pLayer[LAYER_SLOT_COTATION]->iNbNode, 0);
        EXPECT_EQ(pLayer[LAYER_SLOT_COTATION]->iNbCotation, 0);
    }
}

}  // namespace

// The size, bold and centre set in the palette reach a selected dimension, drawn with them, and one undo of the
// step the command records gives the dimension its own text back.
TEST_F(PaletteTest, TheTextSizeBoldAndCentreApplyToTheSelectionAsOneUndoStep)
{
    iUndoNbMax = 100;
    pUndoSystem = UNDO_New("UNDO.dimpalette", "REDO.dimpalette");
    ASSERT_EQ(Make(0, {0, 1, -1}, 2), 1);
    Cotation_AddToSelection(layer, 0, false, false);
    const E_TEXT before = layer->pCotation[0].pData->lin.Text;
    ASSERT_NE(before.Font.flSize, 24.0f);
    ASSERT_EQ(before.Font.iStyle & 1, 0);
    ASSERT_EQ(before.uTextFlags & 7, 1u) << "the text starts on the left";
    Type("24", 8);
    plat::SetControlValue(Cotation_Item(11), 1);
    plat::SetControlValue(Cotation_Item(17), 1);
    Undo_AddToUndo(layer->iNum, 1, 470, 1, 48);
    Cotation_Modify();
    const E_TEXT& after = layer->pCotation[0].pData->lin.Text;
    EXPECT_FLOAT_EQ(after.Font.flSize, 24.0f);
    EXPECT_EQ(after.Font.iStyle & 1, 1);
    EXPECT_EQ(after.uTextFlags & 7, 2u);
    E_FONT drawn;
    Cotation_CotationToCDSForFont(&layer->pCotation[0], &drawn);
    EXPECT_FLOAT_EQ(drawn.flSize, 24.0f);
    EXPECT_EQ(drawn.iStyle & 1, 1);
    UNDO_Undo(pUndoSystem, 1);
    ASSERT_EQ(layer->iNbCotation, 1);
    const E_TEXT& undone = layer->pCotation[0].pData->lin.Text;
    EXPECT_FLOAT_EQ(undone.Font.flSize, before.Font.flSize);
    EXPECT_EQ(undone.Font.iStyle & 1, 0);
    EXPECT_EQ(undone.uTextFlags & 7, 1u);
    UNDO_Free(pUndoSystem, 1);
    pUndoSystem = nullptr;
}
