/*
 * Checks the export of the current view as a picture, from the format codes and the options dialog
 * to the pixels of the written file. Each export test lets a responder answer the dialog, calls
 * PICT_FileSave and then looks at the result, the alerts, the stored options and the file. The
 * drawing is small enough for its picture to be worked out by hand: 110 by 60 pixels, with one
 * line on row 5. PictOptions outlives a single export, which some tests rely on and which SetUp
 * therefore resets.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "exchange/picture.h"
#include "fixture.h"
#include "model/vector.h"
#include "panels/grid.h"
#include "platform/alerts.h"
#include "platform/images.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "windowing/dialog.h"

namespace {

class PictureTest : public ExchangeTest {
protected:
    void SetUp() override
    {
        // The base class comes first because it points pCurPov at a fresh view, which the lines
        // below change.
        ExchangeTest::SetUp();
        PictOptions = {0, plat::FourCC("PICT"), 0};
        pCurPov->iRenderType = 0;
        pCurPov->dwFlags |= 0x10;
    }

    // A layer of one black horizontal vector from (100, 100) to (200, 100) and a node at (150, 150): the screen
    // extent is 100 x 50 pixels.
    LAYER* Drawing()
    {
        LAYER* l = LAY_Create(0, 0, 0);
        const float pts[3][2] = {{100, 100}, {200, 100}, {150, 150}};
        for (const auto& p : pts) {
            // The node's y is the negative of the screen's y, as screen rows count downwards. The
            // screen positions xs and ys are then written by hand, so the expected pixels follow
            // from the numbers above.
            Node_AddLone(l, p[0], -p[1], 0, 0);
            l->pNode[l->iNbNode - 1].xs = p[0];
            l->pNode[l->iNbNode - 1].ys = p[1];
        }
        Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
        l->iThickness = 100;
        // Has to follow the nodes and their screen positions, since the export rectangle is taken
        // from this extent.
        Model_CalculAllLayerImageExtrema();
        return l;
    }
};

TEST_F(PictureTest, TypeCodesGiveTheirExtensionsAndMenuTexts)
{
    const struct {
        uint32_t code;
        const char* extension;
    } cases[] = {{plat::FourCC("JPEG"), ".jpeg"}, {plat::FourCC("FPix"), ".Fpx"}, {plat::FourCC("qdgx"), ".qif"},
                 {plat::FourCC("PNG "), ".png"},  {plat::FourCC("jpg "), ".???"}};
    for (const auto& c : cases) {
        char ext[8] = {};
        EXPECT_EQ(ConvertType2Extension(c.code, ext), 1);
        EXPECT_STREQ(ext, c.extension) << c.extension;
    }
    // A Pascal string: the first byte is the length, here 3, and the letters follow without a
    // closing zero. That is why the result is read from text + 1 with text[0] as its length.
    unsigned char text[256] = {3, 'a', 'b', 'c'};
    EXPECT_EQ(ConvertType2String(plat::FourCC("jpg "), text), 0);
    EXPECT_EQ(std::memcmp(text, "\3abc", 4), 0) << "an unknown code leaves the text as it was";
    ASSERT_EQ(ConvertType2String(plat::FourCC("3DMF"), text), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "3DMF - 3D Web MetaFile ");
    // Every writer offered is one the dialog can name, and PNG and JPEG are always among them.
    std::vector<uint32_t> codes;
    int count = 0;
    EXPECT_EQ(AddComponentFileTypes(plat::FourCC("grex"), 0, &codes, &count), 0);
    EXPECT_EQ(count, int(codes.size()));
    EXPECT_NE(std::find(codes.begin(), codes.end(), plat::FourCC("PNG ")), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), plat::FourCC("JPEG")), codes.end());
    for (uint32_t code : codes)
        EXPECT_NE(Pict_WriterFormat(code), nullptr);
}

TEST_F(PictureTest, NothingInScopeExportsNothingAndSaysNothing)
{
    // No layer is made in this test, so the export has nothing to draw. It must answer 0 before a
    // dialog or an alert appears.
    int alerts = 0, dialogs = 0;
    plat::SetAlertResponder([&](const plat::AlertSpec& s) {
        ++alerts;
        return s.defaultButton;
    });
    SetModalDialogResponder([&](HWND) { ++dialogs; });
    FSSPEC spec = Spec("none.png");
    EXPECT_EQ(PICT_FileSave(&spec), 0);
    SetModalDialogResponder({});
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    EXPECT_EQ(alerts + dialogs, 0);
    struct stat st;
    // A stat that does not answer 0 shows that not even an empty file was left behind.
    EXPECT_NE(::stat(Path("none.png").c_str(), &st), 0);
}

// A bitmap format that no writer of this computer knows (none offered): the alert says so, and nothing is written.
TEST_F(PictureTest, AFormatThatCannotBeWrittenIsSaidInWords)
{
    Drawing();
    SetModalDialogResponder([](HWND w) {
        ComboBox_PurgeMenu(GrabCRef(w, plat::FourCC("Frmt"), 0), -1, 0);
        plat::PressControl(GrabCRef(w, kSigOK, 0));
    });
    std::vector<plat::AlertSpec> alerts;
    plat::SetAlertResponder([&](const plat::AlertSpec& s) {
        alerts.push_back(s);
        return s.defaultButton;
    });
    FSSPEC spec = Spec("unknown.vrxx");
    EXPECT_EQ(PICT_FileSave(&spec), 0);
    SetModalDialogResponder({});
    plat::SetAlertResponder([](const plat::AlertSpec& s) { return s.defaultButton; });
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].explanation,
              "Pictures of this format cannot be written on this computer: choose another format, or the vector "
              "picture.");
    // The failed export leaves the stored type as SetUp put it.
    EXPECT_EQ(PictOptions.exportType, plat::FourCC("PICT"));
}

TEST_F(PictureTest, CancelKeepsTheOptionsAndOkWritesTheViewInTheChosenFormat)
{
    Drawing();
    // Grid and axes are switched on so that the test can see two things: the empty part of the
    // picture stays plain, and both switches are still 1 after the export.
    bGridVisible = 1;
    bAxe2DVisible = 1;
    std::string sizeText;
    SetModalDialogResponder([&](HWND w) {
        char text[64] = {};
        Static_GetTextCtrl(GrabCRef(w, plat::FourCC("Size"), 0), text, sizeof text);
        sizeText = text;
        plat::PressControl(GrabCRef(w, kSigCancel, 0));
    });
    FSSPEC spec = Spec("view.vrxx");
    EXPECT_EQ(PICT_FileSave(&spec), 0);
    // 110 * 60 * 4 is 26,400 bytes. With a million bytes to the MB that is 0.0264, shown as 0.03.
    // The estimate is stored even though the dialog is cancelled, while the export type stays as
    // it was.
    EXPECT_EQ(sizeText, "(0.03 MB)") << "110 x 60 pixels of 4 bytes";
    EXPECT_FLOAT_EQ(PictOptions.flEstimatedMB, 0.0264f);
    EXPECT_EQ(PictOptions.exportType, plat::FourCC("PICT"));

    // OK with the PNG entry: the file takes the format's extension and holds the view, grown by 5 pixels.
    SetModalDialogResponder([](HWND w) {
        // The entry is looked up by its code, as its place in the menu depends on the writers this
        // computer offers.
        ControlRef formats = GrabCRef(w, plat::FourCC("Frmt"), 0);
        for (int i = 0; i < ComboBox_GetCount(formats); ++i)
            if (ComboBox_GetItemData(formats, i) == plat::FourCC("PNG "))
                ComboBox_SetCurSel(formats, i);
        plat::PressControl(GrabCRef(w, kSigOK, 0));
    });
    EXPECT_EQ(PICT_FileSave(&spec), 1);
    SetModalDialogResponder({});
    EXPECT_EQ(PictOptions.exportType, plat::FourCC("PNG "));
    EXPECT_EQ(bGridVisible, 1);
    EXPECT_EQ(bAxe2DVisible, 1);
    const std::string bytes = Read("view.png");
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(plat::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), rgba, &width, &height));
    EXPECT_EQ(width, 110);
    EXPECT_EQ(height, 60);
    // The vector runs along row 5 (screen y 100 less the rectangle's top 95) from x 5 to 105; the screen drawing
    // is put back where it was.
    auto pixel = [&](int x, int y) {
        // Four bytes a pixel, row after row from the top. Alpha is left out of the comparison.
        const uint8_t* p = &rgba[size_t(4 * (y * width + x))];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    // A point clear of the drawing: the vector is on row 5, and the node lies at (55, 55), 15 rows
    // further down.
    const uint32_t background = pixel(55, 40);
    // A column counts when row 4, 5 or 6 differs from the background, which allows for the line's
    // thickness. Of the 90 columns looked at, more than 80 must be drawn.
    int drawnOnRow = 0;
    for (int x = 10; x < 100; ++x)
        drawnOnRow += pixel(x, 5) != background || pixel(x, 4) != background || pixel(x, 6) != background;
    EXPECT_GT(drawnOnRow, 80) << "the vector is drawn along its row";
    int drawnElsewhere = 0;
    for (int y = 15; y < 50; ++y)
        for (int x = 10; x < 100; ++x)
            drawnElsewhere += pixel(x, y) != background;
    EXPECT_EQ(drawnElsewhere, 0) << "between the vector and the node the picture is the view's background";
    EXPECT_FLOAT_EQ(pLayer[iFirstLayer]->pNode[0].xs, 100);
    EXPECT_FLOAT_EQ(pLayer[iFirstLayer]->pNode[0].ys, 100);
}

// The vector picture: one PDF page of the export rectangle's size, the vector drawn as a line (no bitmap in it),
// which Ghostscript draws along its row; the choice is kept for the next export.
TEST_F(PictureTest, TheVectorPictureIsAPdfPageOfTheViewsLines)
{
    Drawing();
    // Starts at -1, a value that neither choice has, so a dialog that never opened would fail the
    // check.
    int checkedFirst = -1;
    SetModalDialogResponder([&](HWND w) {
        checkedFirst = GetCheckedRadioButtonCtl(w, plat::FourCC("Kind"), 0, 2);
        // The first button, number 0, is the vector picture; number 1 is the bitmap.
        plat::PressControl(GrabCRef(w, plat::FourCC("Kind"), 0));
        plat::PressControl(GrabCRef(w, kSigOK, 0));
    });
    FSSPEC spec = Spec("plan.vrxx");
    EXPECT_EQ(PICT_FileSave(&spec), 1);
    EXPECT_EQ(checkedFirst, 1) << "a run starts with the bitmap";
    EXPECT_EQ(PictOptions.bPicture, 1);
    // Opens the dialog a second time and cancels, just to read which button is checked now.
    SetModalDialogResponder([&](HWND w) {
        checkedFirst = GetCheckedRadioButtonCtl(w, plat::FourCC("Kind"), 0, 2);
        plat::PressControl(GrabCRef(w, kSigCancel, 0));
    });
    EXPECT_EQ(PICT_FileSave(&spec), 0);
    SetModalDialogResponder({});
    EXPECT_EQ(checkedFirst, 0) << "the vector picture stays chosen";
    const std::string pdf = Read("plan.pdf");
    // Searching backwards from position 0 can match only at the start, so this tests that the file
    // begins with "%PDF".
    ASSERT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_EQ(pdf.find("/Subtype /Image"), std::string::npos) << "the view is drawn as vectors";
    // Skipped this late on purpose: the checks above need no Ghostscript and have already run.
    if (std::system("gs --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Ghostscript is not installed";
    const std::string png = Path("plan.png");
    // At 72 dots per inch one point of the page becomes one pixel, so a page of 110 by 60 points
    // gives an image of 110 by 60.
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -r72 -sDEVICE=png16m -sOutputFile=" + png + " " +
                                Path("plan.pdf") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string bytes = Read("plan.png");
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(plat::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), rgba, &width, &height));
    EXPECT_EQ(width, 110);
    EXPECT_EQ(height, 60);
    auto dark = [&](int x, int y) {   // drawn: not the white page
        const uint8_t* p = &rgba[size_t(4 * (y * width + x))];
        return p[0] < 200 || p[1] < 200 || p[2] < 200;
    };
    // The same areas as in the bitmap test: the rows around 5 for the line, and rows 15 to 49 for
    // the empty space between it and the node at row 55.
    int onRow = 0, elsewhere = 0;
    for (int x = 10; x < 100; ++x)
        onRow += dark(x, 4) || dark(x, 5) || dark(x, 6);
    for (int y = 15; y < 50; ++y)
        for (int x = 10; x < 100; ++x)
            elsewhere += dark(x, y);
    EXPECT_GT(onRow, 80) << "the vector is drawn along its row";
    EXPECT_EQ(elsewhere, 0);
}

}  // namespace
