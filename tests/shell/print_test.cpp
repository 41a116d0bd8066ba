// Printing the model view into PDF files: the pages of a grid of pages and of a chosen range, the drawing inside
// the page, the screen coordinates given back after the job, the reduced resolution of an over-large page and
// the print scale; the print commands through their dialogs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "platform/images.h"
#include "platform/printing.h"
#include "shell/command.h"
#include "shell/metrics.h"
#include "shell_env.h"
#include "view/extrema.h"
#include "viewpoints/print.h"
#include "viewpoints/printpreview.h"

namespace {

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
        char tmpl[] = "/tmp/vornik-print-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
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
        std::string cmd = "rm -rf '" + dir + "'";
        (void)std::system(cmd.c_str());
    }
    std::string dir;
    LAYER* layer = nullptr;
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
