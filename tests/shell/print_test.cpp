// Printing the model view into PDF files: the pages of a grid of pages and of a chosen range, the drawing inside
// the page, the screen coordinates given back after the job, the reduced resolution of an over-large page and
// the print scale; the print commands through their dialogs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "../filelimit.h"
#include "drawing/dispatch.h"
#include "documents/natif.h"
#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/palette.h"
#include "platform/alerts.h"
#include "platform/filedialogs.h"
#include "platform/files.h"
#include "platform/images.h"
#include "platform/tracking.h"
#include "platform/userpanes.h"
#include "platform/printing.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell_env.h"
#include "view/extrema.h"
#include "viewpoints/print.h"
#include "viewpoints/printpreview.h"
#include "windowing/dialog.h"
#include "windowing/strings.h"

#include "../scratch.h"

namespace {

// The preview's title and the heading of its pages, which shows the size of the whole paper.
std::string PreviewShown(HWND d) {
    ControlRef heading = GETDITEM(d, 8);
    return plat::GetWindowTitle(d) + " | " + (heading ? plat::GetControlText(heading) : std::string("?"));
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pages of a PDF written by the print job: its page objects.
int pdfPages(const std::string& bytes) {
    int n = 0;
    for (size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
        n += bytes.compare(at, 12, "/Type /Pages") != 0;
    return n;
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        ShellTestCommands();
        Print_InitPrintEngin();
        ASSERT_FALSE(scratch_.path().empty());
        dir = scratch_.path();
        rectDrawWin = MODELRECT{0, 0, 400, 600};
        layer = LAY_Create(1, 0, 0);
        LAY_ChangeCur(layer, 0);
        const float xy[3][2] = {{100, 100}, {300, 100}, {300, 250}};
        for (const auto& p : xy) {
            Node_AddLone(layer, p[0] / 10, p[1] / 10, 0, 0);
            NODE& n = layer->pNode[layer->iNbNode - 1];
            n.xs = p[0], n.ys = p[1], n.bFlags = 0;
        }
        Vector_Add(layer, 0, 1, 0, nullptr, 0, 0);
        Vector_Add(layer, 1, 2, 0, nullptr, 0, 0);
        Model_CalculLayerImageExtrema(layer);
    }
    void TearDown() override {
        plat::SetPrintDialogResponder({});
        MAIN_RemoveHandlers();
        LAY_FreeTable();
        Print_InitPrintEngin();
    }
    ScratchFolder scratch_{"vornik-print"};  // removed after TearDown
    std::string dir;
    LAYER* layer = nullptr;
    ShellTestScreenAt72 screen;  // the sizes below are worked out for it
};

}  // namespace

TEST(PrintEngine, ReducedResolutionAndScale) {
    struct Row {
        int f, r;
    } rows[] = {{491, 360}, {300, 225}, {225, 72}, {200, 72}, {20000, 9600}, {601, 600}};
    for (const Row& r : rows) EXPECT_EQ(Print_ReducedResolution(r.f), r.r) << r.f;
    const float savedCorrector = flHCorrector;
    flHCorrector = 1;
    bScaleAuto = 0, flScale = 2, flScaleAuto = 0.5f;
    EXPECT_FLOAT_EQ(Print_GetScale(), 2.0f);
    flScale = -1;
    EXPECT_FLOAT_EQ(Print_GetScale(), 0.5f);
    bScaleAuto = 1, flScale = 1;
    EXPECT_FLOAT_EQ(Print_GetScale(), 0.5f);
    flHCorrector = savedCorrector;
}

TEST_F(Printing, APdfOfOnePageAndOfAGridOfPagesGivesTheScreenBack) {
    const std::string one = dir + "/one.pdf";
    // The A4 page at 300 dpi less its margins is about 2330 x 3358 pixels; the drawing (200 x 150 on the screen) is
    // scaled to 95 % of the page's width and centred: the horizontal vector lies on row 849 from column 58 to
    // 2272, the vertical one on column 2272.
    static int pages, inkOnLines, inkOff, width, height;
    pages = inkOnLines = inkOff = 0;
    plat::SetPrintPageObserver([](const plat::PixelMap* m) {
        ++pages;
        if (std::getenv("VORNIK_TEST_DUMP")) {
            std::vector<uint8_t> rgba = plat::PixelMapRGBA(m);
            std::vector<uint8_t> png = plat::EncodeImage(rgba.data(), plat::PixelMapWidth(m), plat::PixelMapHeight(m), "png");
            if (FILE* f = std::fopen("/tmp/print-page.png", "wb")) std::fwrite(png.data(), 1, png.size(), f), std::fclose(f);
        }
        width = plat::PixelMapWidth(m), height = plat::PixelMapHeight(m);
        auto inkNear = [m](int x, int y) {
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    if ((plat::GetPixel(m, x + dx, y + dy) & 0xFFFFFF) != 0xFFFFFF) return true;
            return false;
        };
        inkOnLines += inkNear(1165, 849) + inkNear(200, 849) + inkNear(2272, 1679);
        inkOff += inkNear(1165, 700) + inkNear(1165, 1679) + inkNear(2310, 1679);
    });
    ASSERT_TRUE(Print_Print(0, 2, one));
    plat::SetPrintPageObserver({});
    EXPECT_EQ(pages, 1);
    EXPECT_NEAR(width, 2330, 1);
    EXPECT_NEAR(height, 3358, 1);
    EXPECT_EQ(inkOnLines, 3);
    EXPECT_EQ(inkOff, 0);
    const std::string bytes = slurp(one);
    ASSERT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
    EXPECT_EQ(pdfPages(bytes), 1);
    // The drawing was scaled to fill the page: the scales are given back as reciprocals, the screen as it was.
    EXPECT_GT(1 / flScale_X, 1.0f);
    EXPECT_NEAR(layer->pNode[0].xs, 100, 1e-2);
    EXPECT_NEAR(layer->pNode[2].ys, 250, 1e-2);
    EXPECT_EQ(iPrintPageXCumul, 0);
    EXPECT_EQ(iPrintPageYCumul, 0);
    EXPECT_EQ(flCurMediaHRes, flScreenHRes);
    // Three pages across and two down.
    iNbPageX = 3, iNbPageY = 2;
    const std::string grid = dir + "/grid.pdf";
    ASSERT_TRUE(Print_Print(0, 2, grid));
    EXPECT_EQ(pdfPages(slurp(grid)), 6);
    EXPECT_NEAR(layer->pNode[1].xs, 300, 1e-2);
    EXPECT_NEAR(layer->pNode[1].ys, 100, 1e-2);
}

TEST_F(Printing, TheDialogsRangeAndCancelAndAnEmptyModel) {
    iNbPageX = 3, iNbPageY = 2;
    static std::string target;
    target = dir + "/range.pdf";
    static int offeredMax;
    plat::SetPrintDialogResponder([](plat::PrintSettings& s) {
        offeredMax = s.maxPage;
        s.destination = plat::PrintDestination::File;
        s.outputFile = target;
        s.firstPage = 2, s.lastPage = 3;
        return true;
    });
    Command_OnCommand(nullptr, 665, 0, 0);
    EXPECT_EQ(offeredMax, 6);
    EXPECT_EQ(pdfPages(slurp(target)), 2);
    // Print goes straight to the destination the dialog chose, every page.
    std::remove(target.c_str());
    plat::SetPrintDialogResponder([](plat::PrintSettings&) { return ADD_FAILURE(), false; });
    DocumentPrintData.settings.firstPage = 1;
    Command_OnCommand(nullptr, 304, 0, 0);
    EXPECT_EQ(pdfPages(slurp(target)), 6);
    // A cancelled dialog writes nothing.
    std::remove(target.c_str());
    plat::SetPrintDialogResponder([](plat::PrintSettings&) { return false; });
    Command_OnCommand(nullptr, 665, 0, 0);
    EXPECT_NE(access(target.c_str(), F_OK), 0);
    // A print that cannot be written whole (under a file-size limit, as on a full disk) leaves the file it was to
    // replace as it was, and nothing beside it.
    {
        std::ofstream(target, std::ios::binary) << "an older print";
        FileSizeLimit limit(2048);
        EXPECT_FALSE(Print_Print(0, 2, target));
    }
    EXPECT_EQ(slurp(target), "an older print");
    for (const std::string& name : plat::ListFolder(dir))
        EXPECT_EQ(name.find(".saving-"), std::string::npos) << name;
    EXPECT_TRUE(Print_Print(0, 2, target));
    EXPECT_EQ(pdfPages(slurp(target)), 6);
    // Nothing printable: no job.
    LAY_FreeTable();
    ASSERT_EQ(LAY_InitTable(), 1);
    EXPECT_FALSE(Print_Print(0, 2, dir + "/empty.pdf"));
    EXPECT_NE(access((dir + "/empty.pdf").c_str(), F_OK), 0);
}

TEST(PrintFormats, TheStoredFormsGoRoundAndForeignBytesAreRefused) {
    plat::PageFormat f;
    ASSERT_TRUE(plat::PageFormatForPaper("letter", &f));
    f.landscape = true, f.hRes = 600;
    std::vector<uint8_t> b = plat::FlattenPageFormat(f);
    plat::PageFormat back;
    ASSERT_TRUE(plat::UnflattenPageFormat(b.data(), b.size(), &back));
    EXPECT_EQ(back.paperId, f.paperId);
    EXPECT_TRUE(back.landscape);
    EXPECT_EQ(back.hRes, 600);
    EXPECT_FALSE(plat::UnflattenPageFormat(b.data(), b.size() - 3, &back));
    const uint8_t foreign[16] = {0, 0, 0, 12, 'P', 'M', 'T', 'K'};
    EXPECT_FALSE(plat::UnflattenPageFormat(foreign, sizeof foreign, &back));
    plat::PrintSettings s;
    s.outputFile = "/tmp/x.pdf", s.destination = plat::PrintDestination::File, s.lastPage = 4;
    b = plat::FlattenPrintSettings(s);
    plat::PrintSettings sb;
    ASSERT_TRUE(plat::UnflattenPrintSettings(b.data(), b.size(), &sb));
    EXPECT_EQ(sb.outputFile, "/tmp/x.pdf");
    EXPECT_EQ(sb.lastPage, 4);
}

namespace {

// Ink (anything but the paper's white) within r pixels of a point.
bool inkNear(const plat::PixelMap* m, int x, int y, int r = 2) {
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if ((plat::GetPixel(m, x + dx, y + dy) & 0xFFFFFF) != 0xFFFFFF) return true;
    return false;
}

// The preview pane drawn into a map of the given size, the page format at the screen resolution as while the
// preview is open.
plat::PixelMap* drawPane(int w, int h) {
    Print_SetupPageFormat(&DocumentPrintData);
    DocumentPrintData.format.hRes = flScreenHRes, DocumentPrintData.format.vRes = flScreenVRes;
    plat::PixelMap* map = plat::NewPixelMap(w, h);
    plat::Context* cx = plat::BeginContext(map);
    Print_Preview_DrawSheet(cx, w, h);
    plat::EndContext(cx);
    return map;
}

}  // namespace

TEST_F(Printing, ThePreviewDrawsTheSheetAndTheDrawingAtTheParameters) {
    ASSERT_EQ(flScreenHRes, 72.0f);
    // A4 at 72 dpi less its margins is 559 x 805: in a 400 x 500 pane the ratio is 805 / 500 and the sheet is
    // 347 x 499. The drawing (screen box 99..300 x 99..249) fills 95 % of its width, centred: the horizontal vector
    // lies on row 128 from column 10 to 338, the vertical one on column 338 down to row 374.
    plat::PixelMap* map = drawPane(400, 500);
    EXPECT_NEAR(flRatio, 1.612f, 1e-4);
    EXPECT_EQ(DocumentPrintData.sheet[2], 499);
    EXPECT_EQ(DocumentPrintData.sheet[3], 347);
    const uint32_t gray = plat::PixelOfColour(ColourOfRGB(COLOR_GRAY)) & 0xFFFFFF;
    for (auto [x, y] : {std::pair{0, 250}, {346, 250}, {170, 0}, {170, 498}})
        EXPECT_EQ(plat::GetPixel(map, x, y) & 0xFFFFFF, gray) << x << "," << y;
    EXPECT_EQ(plat::GetPixel(map, 360, 250) & 0xFFFFFF, 0xD8D8D8u);  // beside the sheet
    EXPECT_TRUE(inkNear(map, 170, 128));
    EXPECT_TRUE(inkNear(map, 338, 250));
    EXPECT_FALSE(inkNear(map, 170, 300));
    EXPECT_FALSE(inkNear(map, 5, 6, 3));  // one page: no page number
    plat::DisposePixelMap(map);
    // The screen is given back.
    EXPECT_NEAR(layer->pNode[0].xs, 100, 1e-2);
    EXPECT_NEAR(layer->pNode[2].ys, 250, 1e-2);
    EXPECT_EQ(flCurMediaHRes, flScreenHRes);

    // Chosen scale 1, not centred, panned by 20 across: 347 / 559 of the screen size, the top-left corner kept, so
    // the horizontal vector lies on row 62 from column 82 to 206.
    const float savedCorrector = flHCorrector, savedV = flVCorrector;
    flHCorrector = flVCorrector = 1;
    bScaleAuto = 0, bCenter = 0, flScale = 1, flPanX = 20;
    map = drawPane(400, 500);
    EXPECT_TRUE(inkNear(map, 140, 62));
    EXPECT_TRUE(inkNear(map, 204, 62));
    EXPECT_FALSE(inkNear(map, 75, 62));
    EXPECT_FALSE(inkNear(map, 140, 128));
    plat::DisposePixelMap(map);
    flHCorrector = savedCorrector, flVCorrector = savedV;

    // Two by two pages of 173 x 249 pixels, each numbered at its top-left corner.
    bScaleAuto = 1, bCenter = 1, flPanX = 0, iNbPageX = iNbPageY = 2;
    map = drawPane(400, 500);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            EXPECT_TRUE(inkNear(map, c * 173 + 5, r * 249 + 6, 3)) << c << "," << r;
            EXPECT_EQ(plat::GetPixel(map, c * 173 + 100, r * 249) & 0xFFFFFF, gray);
        }
    plat::DisposePixelMap(map);
    EXPECT_NEAR(layer->pNode[1].xs, 300, 1e-2);
}

TEST_F(Printing, APanInThePreviewMovesThePrintedDrawingAlike) {
    // The preview's drawing sets the page units per preview pixel (805 / 500 here); a pan of 50 preview pixels
    // down moves the printed drawing by 50 x 1.612 x 300 / 72 = 336 pixels of the 300 dpi page: the horizontal
    // vector goes from row 849 to row 1185.
    // The screen points come back exactly, so the drawing's whole-pixel extents, which place the job, are kept.
    MODELRECT before, after;
    Model_CalculGroupImageExtrema(&before, &rectDrawWin);
    plat::DisposePixelMap(drawPane(400, 500));
    Model_CalculGroupImageExtrema(&after, &rectDrawWin);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(layer->pNode[0].ys, 100.0f);
    flPanY = 50;
    static int moved, stayed;
    moved = stayed = 0;
    plat::SetPrintPageObserver([](const plat::PixelMap* m) {
        moved += inkNear(m, 1165, 1185, 3);
        stayed += inkNear(m, 1165, 849, 3);
    });
    ASSERT_TRUE(Print_Print(0, 2, dir + "/panned.pdf"));
    plat::SetPrintPageObserver({});
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(stayed, 0);
    EXPECT_EQ(layer->pNode[0].ys, 100.0f);
}

TEST_F(Printing, ThePreviewsControlsSetTheParameters) {
    // No page format and the page set-up cancelled: no preview.
    plat::SetPageSetupResponder([](plat::PageFormat&) { return false; });
    static int opened;
    opened = 0;
    SetModalDialogResponder([](HWND d) { ++opened, UTIL_EndModalDialog(d, 2); });
    EXPECT_EQ(Print_Preview(300), 0);
    EXPECT_EQ(opened, 0);
    plat::SetPageSetupResponder({});
    Print_SetupPageFormat(&DocumentPrintData);

    SetModalDialogResponder([](HWND d) {
        ++opened;
        char text[100];
        EXPECT_EQ(PreviewShown(d), "Print Preview | Pages: 210 × 297 mm");
        EXPECT_FALSE(plat::IsControlEnabled(GETDITEM(d, 28)));
        // Dragging inside the sheet pans by the mouse movement; outside it nothing moves.
        ControlRef pane = GETDITEM(d, 4);
        plat::DisposePixelMap(plat::RenderControl(pane));
        const plat::Rect b = plat::GetControlBounds(pane);
        plat::TrackedMouse m;
        m.kind = plat::kEventMouseDragged, m.window = d, m.local = {b.left + 80.0, b.top + 60.0};
        plat::FeedTrackedMouse(m);
        m.kind = plat::kEventMouseUp;
        plat::FeedTrackedMouse(m);
        plat::SendPaneMouse(pane, plat::PaneMouse::Down, {50, 50}, 1, 0);
        EXPECT_EQ(flPanX, 30);
        EXPECT_EQ(flPanY, 10);
        EXPECT_EQ(flPanPrintX, 30);
        Static_GetTextCtrl(GETDITEM(d, 18), text);
        EXPECT_STREQ(text, "30");
        plat::FeedTrackedMouse(m);
        plat::SendPaneMouse(pane, plat::PaneMouse::Down, {double(b.width() - 2), 10}, 1, 0);
        EXPECT_EQ(plat::FedTrackedMouseCount(), 1);
        while (plat::FedTrackedMouseCount()) plat::WaitNextMouseEvent();
        EXPECT_EQ(flPanX, 30);
        Print_OnWheelMove(d, 4, 1, 3);
        EXPECT_EQ(flPanY, 7);
        Print_Preview_OnCommand(d, 20, 0);
        EXPECT_EQ(flPanX, 0);
        EXPECT_EQ(flPanY, 0);
        // The little arrows keep the pages within 1 to 10; the title and the overall size follow.
        Print_Preview_OnCommand(d, 21, 20);
        EXPECT_EQ(iNbPageX, 2);
        EXPECT_EQ(PreviewShown(d), "Print Preview | Pages: 420 × 297 mm");
        Edit_GetText(d, 29, text);
        EXPECT_NEAR(std::atof(text), 420, 0.5);  // two A4 widths
        for (int i = 0; i < 12; ++i) Print_Preview_OnCommand(d, 23, 20);
        EXPECT_EQ(iNbPageY, 10);
        for (int i = 0; i < 12; ++i) Print_Preview_OnCommand(d, 23, 21);
        EXPECT_EQ(iNbPageY, 1);
        Static_GetTextCtrl(GETDITEM(d, 24), text);
        EXPECT_STREQ(text, "1");
        // The radio pairs.
        Print_Preview_OnCommand(d, 10, 0);
        Print_Preview_OnCommand(d, 14, 0);
        Print_Preview_OnCommand(d, 12, 0);
        EXPECT_EQ(bCenter, 0);
        EXPECT_EQ(bScaleAuto, 0);
        EXPECT_EQ(bPrintGroup, 0);
        EXPECT_EQ(Button_GetCheck(d, 9), 0);
        EXPECT_EQ(Button_GetCheck(d, 14), 1);
        // An orthographic view's scale is typed as the paper scale 1:N, as "1:N", "1/N" or "N"; anything else,
        // or N not above 0, changes nothing; the wheel steps N by one a notch.
        ASSERT_NE(pCurPov, nullptr);
        const int shown = iLastShow;
        const float zoom = pCurPov->flOrthoScale;
        iLastShow = 1;
        pCurPov->flOrthoScale = 0.01f;
        const struct { const char* typed; float factor; } paper[] = {
            {"1:100", 1.0f}, {"250", 0.4f}, {" 1/50 ", 2.0f}, {"1 : 200", 0.5f}, {"abc", 0.5f}, {"1:0", 0.5f},
            {"-3", 0.5f}, {"100x", 0.5f}};
        for (const auto& c : paper) {
            Edit_SetText(d, 15, c.typed);
            Print_Preview_OnCommand(d, 15, 0);
            EXPECT_NEAR(flScale, c.factor, 1e-5) << c.typed;
        }
        Edit_SetText(d, 15, "100");
        Print_OnWheelMove(d, 15, 1, 5);
        EXPECT_NEAR(flScale, 1 / 1.05f, 1e-5);
        Edit_GetText(d, 15, text);
        EXPECT_STREQ(text, "105");
        Edit_SetText(d, 15, "3");
        Print_OnWheelMove(d, 15, 1, -7);
        Edit_GetText(d, 15, text);
        EXPECT_STREQ(text, "1");
        // The perspective has no scale: there the field is the factor of the screen's size, a number is taken,
        // anything else changes nothing; the wheel never goes below 0.01.
        iLastShow = 4;
        Edit_SetText(d, 15, "2.5");
        Print_Preview_OnCommand(d, 15, 0);
        EXPECT_FLOAT_EQ(flScale, 2.5f);
        Edit_SetText(d, 15, "2.5+");
        Print_Preview_OnCommand(d, 15, 0);
        EXPECT_FLOAT_EQ(flScale, 2.5f);
        Edit_SetText(d, 15, "0.02");
        Print_OnWheelMove(d, 15, 1, 5);
        EXPECT_FLOAT_EQ(flScale, 0.01f);
        Edit_GetText(d, 15, text);
        EXPECT_STREQ(text, "0.01");
        iLastShow = shown;
        pCurPov->flOrthoScale = zoom;
        // The overall size: the wheel stops at 5 mm, a typed size below 5 mm beeps and changes nothing.
        Print_Preview_OnCommand(d, 21, 21);
        Edit_SetText(d, 29, "6");
        Print_OnWheelMove(d, 29, 1, 20);
        Edit_GetText(d, 29, text);
        EXPECT_STREQ(text, "5.0");
        EXPECT_EQ(PreviewShown(d), "Print Preview | Pages: 5 × 297 mm");
        Edit_SetText(d, 29, "4");
        Print_Preview_OnCommand(d, 29, 0);
        EXPECT_EQ(PreviewShown(d), "Print Preview | Pages: 5 × 297 mm");
        Edit_SetText(d, 30, "400");
        Print_Preview_OnCommand(d, 30, 0);
        EXPECT_EQ(PreviewShown(d), "Print Preview | Pages: 5 × 400 mm");
        // The resolution of the menu is taken by the outputs, not by cancel.
        ComboBox_SetCurSel(GETDITEM(d, 25), 5);
        plat::PressControl(GETDITEM(d, 2));
    });
    EXPECT_EQ(Print_Preview(300), 2);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(DocumentPrintData.hRes, 300);
    // Cancel keeps what was changed.
    EXPECT_EQ(bCenter, 0);
    EXPECT_FLOAT_EQ(flScale, 0.01f);
    SetModalDialogResponder([](HWND d) {
        EXPECT_EQ(ComboBox_GetCurSel(GETDITEM(d, 25)), 2);  // 300 dpi
        ComboBox_SetCurSel(GETDITEM(d, 25), 5);
        plat::PressControl(GETDITEM(d, 27));
    });
    EXPECT_EQ(Print_Preview(300), 6);
    EXPECT_EQ(DocumentPrintData.hRes, 600);
    SetModalDialogResponder({});
}

TEST_F(Printing, TheCommandRestoresAndSavesTheParametersAndStartsTheOutput) {
    Print_SetupPageFormat(&DocumentPrintData);
    // The saved set comes back at opening; the set as it stands at closing is saved, cancel included.
    iNbPageX = 3;
    UTIL_SavPrintPreviewParams(0);
    iNbPageX = 1;
    static int opened, seenPages;
    opened = 0;
    SetModalDialogResponder([](HWND d) {
        ++opened, seenPages = iNbPageX;
        Print_Preview_OnCommand(d, 23, 20);
        plat::PressControl(GETDITEM(d, 2));
    });
    Command_OnCommand(nullptr, 305, 0, 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seenPages, 3);
    EXPECT_EQ(iNbPageY, 2);
    iNbPageX = iNbPageY = 1;
    UTIL_SavPrintPreviewParams(1);
    EXPECT_EQ(iNbPageX, 3);
    EXPECT_EQ(iNbPageY, 2);

    // Print posts the print command, whose dialog writes the six pages at the resolution of the menu.
    static std::string target;
    target = dir + "/preview.pdf";
    plat::SetPrintDialogResponder([](plat::PrintSettings& s) {
        s.destination = plat::PrintDestination::File;
        s.outputFile = target;
        return true;
    });
    SetModalDialogResponder([](HWND d) {
        ComboBox_SetCurSel(GETDITEM(d, 25), 0);
        plat::PressControl(GETDITEM(d, 1));
    });
    Command_OnCommand(nullptr, 305, 0, 0);
    EXPECT_NE(access(target.c_str(), F_OK), 0);
    plat::ProcessPendingEvents();
    EXPECT_EQ(DocumentPrintData.hRes, 72);
    EXPECT_EQ(pdfPages(slurp(target)), 6);

    // The system's preview: a PDF of the job in the desktop's viewer.
    static std::string shown;
    shown.clear();
    plat::SetViewerResponder([](const std::string& path) { return shown = path, true; });
    SetModalDialogResponder([](HWND d) { plat::PressControl(GETDITEM(d, 27)); });
    Command_OnCommand(nullptr, 305, 0, 0);
    plat::SetViewerResponder({});
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(pdfPages(slurp(shown)), 6);
    std::remove(shown.c_str());

    // A PDF file from an untitled document asks to save it first; refusing keeps the preview open.
    static int alerts;
    alerts = 0;
    plat::SetAlertResponder([](const plat::AlertSpec&) { return ++alerts, 2; });
    SetModalDialogResponder([](HWND d) {
        Print_Preview_OnCommand(d, 26, 0);
        EXPECT_TRUE(plat::IsWindowVisible(d));
        plat::PressControl(GETDITEM(d, 2));
    });
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s", LS(3));
    Command_OnCommand(nullptr, 305, 0, 0);
    EXPECT_EQ(alerts, 1);
    plat::SetAlertResponder({});
    // A titled document writes the PDF chosen in the save dialog.
    static std::string pdf;
    pdf = dir + "/chosen.pdf";
    plat::SetFileDialogResponder([](const plat::FileDialogSpec& spec) {
        EXPECT_EQ(spec.proposedName, "MyViewPDF.pdf");
        plat::FileDialogResult r;
        r.accepted = true, r.path = pdf;
        return r;
    });
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s", "Plan");
    SetModalDialogResponder([](HWND d) { plat::PressControl(GETDITEM(d, 26)); });
    Command_OnCommand(nullptr, 305, 0, 0);
    plat::SetFileDialogResponder({});
    EXPECT_EQ(pdfPages(slurp(pdf)), 6);
    std::snprintf(szCurFileName, sizeof szCurFileName, "%s", LS(3));

    // Page set-up closes the preview, runs the page set-up and opens the preview again.
    opened = 0;
    static int setups;
    setups = 0;
    plat::SetPageSetupResponder([](plat::PageFormat&) { return ++setups, true; });
    SetModalDialogResponder([](HWND d) { plat::PressControl(GETDITEM(d, ++opened == 1 ? 3 : 2)); });
    Command_OnCommand(nullptr, 305, 0, 0);
    EXPECT_EQ(bReshow, 1);
    for (int i = 0; i < 3; ++i) plat::ProcessPendingEvents();
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(bReshow, 0);
    plat::SetPageSetupResponder({});
    SetModalDialogResponder({});

    // Not in paper space; while the display engine renders the view, its picture goes onto a layout instead.
    auto enabled = [] { return (Command_CommandAndState(nullptr, 305, 0, 0, 0, 0) & kCmdDisabled) == 0; };
    EXPECT_TRUE(enabled());
    bPaperSpaceActive = 1;
    EXPECT_FALSE(enabled());
    bPaperSpaceActive = 0;
    pCurPov->iRenderType = 11;
    EXPECT_TRUE(enabled());
    pCurPov->iRenderType = 0;
}

// The document of the preview's session under a display (tests/shell/print_preview.sh): a square with its
// diagonal, about 380 pixels wide about the window's centre in the view a new document opens in, saved where VORNIK_PREVIEW_DOC says; skipped otherwise.
TEST(PreviewDocument, ASquareWithItsDiagonal) {
    const char* path = std::getenv("VORNIK_PREVIEW_DOC");
    if (!path || !*path) GTEST_SKIP() << "VORNIK_PREVIEW_DOC names the document to make";
    ShellTestCommands();
    LAYER* l = LAY_Create(1, 0, 0);
    ASSERT_NE(l, nullptr);
    LAY_ChangeCur(l, 0);
    const float xy[4][2] = {{-0.05f, -0.05f}, {0.05f, -0.05f}, {0.05f, 0.05f}, {-0.05f, 0.05f}};
    for (const auto& p : xy) Node_AddLone(l, p[0], p[1], 0, 0);
    for (int i = 0; i < 4; ++i) Vector_Add(l, i, (i + 1) % 4, 0, nullptr, 0, 0);
    Vector_Add(l, 0, 2, 0, nullptr, 0, 0);
    // White lines (on the black view the test chooses): printed, they must show dark on the paper's white.
    int white = -1;
    for (int i = 0; i < 256 && white < 0; ++i) {
        const RGBColor c = PALETTEINDEX(i);
        if (Palette_IsColorEqual(&c, &COLOR_WHITE)) white = i;
    }
    ASSERT_GE(white, 0);
    l->iColor = white;
    ASSERT_EQ(Natif_SaveToPath(path), 1);
    LAY_FreeTable();
}

// A drawing far larger than the window (screen positions beyond the 16-bit range) still fills 95 % of the page.
TEST_F(Printing, ADrawingBeyondTheSixteenBitRangeStillFillsThePage) {
    for (int i = 0; i < layer->iNbNode; ++i) {
        layer->pNode[i].xs *= 1000;
        layer->pNode[i].ys *= 1000;
    }
    Model_CalculLayerImageExtrema(layer);
    ASSERT_TRUE(Print_Print(0, 2, dir + "/large.pdf"));
    // Width 200000 on the screen into about 2330 pixels of page: 0.95 x 2330 / 200000.
    EXPECT_NEAR(1 / flScale_X, 0.95 * 2330 / 200000, 1e-4);
    EXPECT_NEAR(layer->pNode[1].xs, 300000, 1);
}
