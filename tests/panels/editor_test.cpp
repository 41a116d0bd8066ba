// The palette editor, driven through its controls: a new palette by its name, a name already used, shades of a
// base colour, the colour-usage report in the notebook, and the transposition of the model's colours.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/facet.h"
#include "model/layer.h"
#include "model/node.h"
#include "panels/linestyle.h"
#include "panels/notebook.h"
#include "panels/palette.h"
#include "platform/events.h"
#include "platform/interface.h"
#include "platform/windows.h"
#include "viewpoints/pov.h"
#include "view/undo.h"
#include "windowing/dialog.h"

namespace {

void Press(HWND w, const char (&sig)[5]) { ASSERT_TRUE(plat::PressControl(GrabCRef(w, plat::FourCC(sig), 0))) << sig; }

void NewPalette(HWND w, const char* name)
{
    Press(w, "New_");
    plat::SetControlText(GrabCRef(w, plat::FourCC("Name"), 0), name);
    Press(w, "NmOK");
}

}  // namespace

TEST(PaletteEditorTest, NamesShadesReportAndTransposition)
{
    Pal_Init();
    iFrontColor = 2;  // the current colour, whose column the shades go into
    ASSERT_EQ(LAY_InitTable(), 1);
    LAYER* l = LAY_Create(0, 0, 0);
    for (int i = 0; i < 3; ++i)
        Node_AddLone(l, float(i), 0, 0, 0);
    Facet_Add(l, 1, 3, 3, 0, 1, 2, 0, nullptr, 0, 0);
    const RGBColor three = PALETTEINDEX(3);
    SetModalDialogResponder([](HWND w) {
        NewPalette(w, "Spring");
        NewPalette(w, "Spring");  // used already: the name editor stays open
        plat::SetControlText(GrabCRef(w, plat::FourCC("Name"), 0), "Summer");
        Press(w, "NmOK");
        Press(w, "Rprt");
        Press(w, "Trsp");  // onto Summer, and the editor closes
    });
    Pal_DialogMain();
    SetModalDialogResponder({});
    ASSERT_EQ(iNbPalette, 3);
    EXPECT_STREQ(pPalette[1].name, "Spring");
    EXPECT_STREQ(pPalette[2].name, "Summer");
    EXPECT_EQ(pCurPov->iPalette, 2);
    // The facet kept its look: its new index holds the colour nearest to what index 3 showed.
    RGBColor now = PALETTEINDEX(l->pFacet[0].iColor);
    const PALETTEENTRY* summer = pPalette[2].palette;
    EXPECT_EQ(l->pFacet[0].iColor, Palette_GetNearestPaletteIndex(summer, &three));
    (void)now;
    // The report: 256 rows, 000 to 255, layer 0 named in the row of its colour.
    const std::string& text = NoteBook_Text();
    const size_t at = text.rfind("Color Usage of project");
    ASSERT_NE(at, std::string::npos);
    const std::string report = text.substr(at);
    EXPECT_NE(report.find("\n003\tXXXXXXX\t 1\t\t0\t1\t0\t"), std::string::npos);
    EXPECT_NE(report.find("\n255\t"), std::string::npos);
    EXPECT_EQ(report.find("\n256\t"), std::string::npos);
    EXPECT_NE(report.find(" 0(1),"), std::string::npos);
    // Shades of base colour 3 in the dark half: lightness from 9830, hue and saturation kept.
    SetModalDialogResponder([](HWND w) {
        plat::SetControlValue(GrabCRef(w, plat::FourCC("Ramp"), 2), 1);
        plat::PressControl(GrabCRef(w, plat::FourCC("Ramp"), 2));
        // Command-D shades the column of the current colour, the front colour 2.
        plat::Event key(plat::kEventClassKeyboard, plat::kEventRawKeyDown);
        key.set(plat::kParamKeyCap, uint32_t('D'));
        key.set(plat::kParamKeyModifiers, plat::kModCmd);
        EXPECT_EQ(plat::SendEventToTarget(key, plat::GetWindowEventTarget(w)), plat::noErr);
        Press(w, "OK__");
    });
    Pal_DialogMain();
    SetModalDialogResponder({});
    const PALETTEENTRY* p = pPalette[pCurPov->iPalette].palette;
    RGBColor first{uint16_t(p[32].red * 257), uint16_t(p[32].green * 257), uint16_t(p[32].blue * 257)};
    HSLColor hls;
    Palette_RGBtoHLS(&first, &hls);
    EXPECT_NEAR(hls.lightness, 9830, 300);
    LAY_FreeTable();
    Pal_Init();
}

// Names in other letters are kept as written (cut between two letters to the name's field) and listed so; an older
// document's Mac Roman name is listed as its letters.
TEST(PaletteEditorTest, NamesInAnyLetters)
{
    Pal_Init();
    ASSERT_EQ(LAY_InitTable(), 1);
    static std::string l20;
    l20.clear();
    for (int i = 0; i < 20; ++i)
        l20 += "\u0142";
    std::memcpy(pPalette[0].name, "Caf\x8E", 5);
    static std::vector<std::string> listed;
    listed.clear();
    SetModalDialogResponder([](HWND w) {
        NewPalette(w, "  \u0412\u0435\u0441\u043d\u0430 \u6625 \u0142  ");
        NewPalette(w, ("xx" + l20).c_str());
        ControlRef list = GrabCRef(w, plat::FourCC("List"), 0);
        for (int r = 0; r < plat::ListRowCount(list); ++r)
            listed.push_back(plat::ListGetCell(list, r, 0));
        Press(w, "OK__");
    });
    Pal_DialogMain();
    SetModalDialogResponder({});
    ASSERT_EQ(iNbPalette, 3);
    EXPECT_STREQ(pPalette[1].name, "\u0412\u0435\u0441\u043d\u0430 \u6625 \u0142");
    EXPECT_EQ(std::string(pPalette[2].name), "xx" + l20.substr(0, 36));
    const std::vector<std::string> expected = {"Caf\u00e9", "\u0412\u0435\u0441\u043d\u0430 \u6625 \u0142",
                                               "xx" + l20.substr(0, 36)};
    EXPECT_EQ(listed, expected);
    LAY_FreeTable();
    Pal_Init();
}
