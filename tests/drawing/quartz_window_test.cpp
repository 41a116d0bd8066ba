// The program's drawing window on a display, painted by the path-based pass: a test document (a box, vectors
// with line types, a polar grid) built here, drawn through the window's own paint, and the screenshot checked
// for the box's edges where the projection puts them, the dashes' period and the grid's rays.
#include <cmath>
#include <functional>
#include <vector>

#include "draw_env.h"
#include "platform/images.h"
#include "dimensions/cotation.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/grid.h"
#include "panels/palette.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "shell/run.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/dock.h"
#include "windowing/toolbar.h"

namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> px;
    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFF;
        const uint8_t* p = &px[(size_t(y) * width + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    // A pixel within one of (x, y) whose colour passes the test.
    template <class Test>
    bool near(float x, float y, Test test) const {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (test(at(int(x) + dx, int(y) + dy))) return true;
        return false;
    }
};

bool reddish(uint32_t c) { return (c >> 16) > 200 && ((c >> 8) & 0xFF) < 90 && (c & 0xFF) < 90; }
bool bluish(uint32_t c) { return int(c & 0xFF) - int(c >> 16) > 60; }
bool white(uint32_t c) { return c == 0xFFFFFF; }

void screen(float x, float y, float z, float* sx, float* sy) {
    float p[5] = {x, y, z, 0, 0};
    Model_GetScreenCoord(p, nullptr, &rectDrawWin);
    *sx = p[3], *sy = p[4];
}

LAYER* layer(int num, int colour, int thickness, int lineType) {
    LAYER* l = LAY_Create(num, 0, 0);
    l->iColor = colour, l->iThickness = thickness, l->iLineType = lineType;
    l->wFlags |= LAYER_VISIBLE;
    return l;
}

void segment(LAYER* l, float x0, float y0, float x1, float y1) {
    Node_AddLone(l, x0, y0, 0, 0);
    Node_AddLone(l, x1, y1, 0, 0);
    Vector_Add(l, l->iNbNode - 2, l->iNbNode - 1, 0, nullptr, 0, 0);
}

}  // namespace

class DrawQuartzWindow : public ::testing::Test {};

TEST_F(DrawQuartzWindow, TestDocumentDrawnAsTheProjectionPutsIt) {
    DrawTestApplication();
    if (!plat::HasDisplay()) GTEST_SKIP() << "runs under a display (test drawing_quartz_window)";
    // The drawing window alone in the main window: the positions below are those of the whole content.
    ASSERT_TRUE(StartProgramAlone());

    // The document: a box of 20 x 12 x 5 (red, layer 1), a dashed and a dot-dash vector (blue, layer 2, line
    // types 1 and 4), and a polar grid of radius 25 with rays every 30 degrees, seen from the top at 10 pixels
    // per model unit on a white background.
    peMillion[1] = {255, 0, 0, 0};
    peMillion[2] = {0, 0, 255, 0};
    peMillion[7] = {255, 255, 255, 0};
    bDrawWithQuartz = 1;
    iLayerAction = 506;
    Command_OnCommand(hwndMain, 327, 0, 0);  // the top view, by its command
    ASSERT_EQ(iLastShow, 1);
    pCurPov->iRenderType = 0;
    pCurPov->iBackType = 0;
    pCurPov->iBackColor = 7;
    pCurPov->dwFlags = 0x10;
    EditLine_Init();
    flCotationViewScale = 0;  // no dimension view scale: line types at their own lengths
    LAYER* box = layer(1, 1, 30, 0);
    const float bx[2] = {-10, 10}, by[2] = {-6, 6}, bz[2] = {0, 5};
    for (int k = 0; k < 8; ++k) Node_AddLone(box, bx[k & 1], by[(k >> 1) & 1], bz[k >> 2], 0);
    for (int k = 0; k < 8; ++k)
        for (int bit : {1, 2, 4})
            if (!(k & bit)) Vector_Add(box, k, k | bit, 0, nullptr, 0, 0);
    ASSERT_EQ(box->iNbVector, 12);
    LAYER* dashes = layer(2, 2, 30, 1);
    segment(dashes, -30, -20, 30, -20);
    segment(dashes, -30, 20, 30, 20);
    dashes->pVector[1].dwStyle = VEC_EXPLICIT | (2u << 8) | (4u << 16);
    pLayerCur = box;
    bGridVisible = 1, bAxe2DVisible = 0, bUsePolarGrid = 1, bGridSVisible = 0;
    flGridOrg[0] = flGridOrg[1] = flGridOrg[2] = 0;
    flThirdCote[0] = 0;
    flGridRadius = 25, flGridStep[0] = 100, iGridSRatio[0] = 1;  // no ring inside the radius
    flGridAngle = 30, flGridAngleShift = 0, flGridAngleStart = 0, flGridAngleEnd = 360;
    GridRGBColor = {0, 0x8000, 0};
    pCurPov->flOrthoScale = 10 / (flHPixPerCm * flCurrentModelUnitToCm);
    flVPixPerCm = flHPixPerCm;
    pCurPov->flPanX = pCurPov->flPanY = 0;
    Model_Calcul(CALC_EYE, &rectDrawWin);
    RedrawWindow(hwndDraw, nullptr, 0, 12);
    plat::RunLoopFor(0.2);
    Shot s;
    s.px = plat::GrabWindowRGBA(hwndDraw, &s.width, &s.height);
    ASSERT_EQ(s.width, rectDrawWin.right);
    if (std::getenv("VORNIK_TEST_DUMP")) {
        std::vector<uint8_t> png = plat::EncodeImage(s.px.data(), s.width, s.height, "png");
        if (FILE* f = std::fopen("/tmp/quartz_window.png", "wb")) {
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        }
    }

    // The box's edges: the rectangle of its projected corners.
    float x0, y0, x1, y1, sx, sy;
    screen(-10, -6, 0, &x0, &y0);
    screen(10, 6, 0, &x1, &y1);
    ASSERT_NEAR(std::fabs(x1 - x0), 200, 1);
    for (float t : {0.2f, 0.5f, 0.8f}) {
        float mx = x0 + (x1 - x0) * t, my = y0 + (y1 - y0) * t;
        EXPECT_TRUE(s.near(mx + 0.5f, y0 + 0.5f, reddish)) << t;
        EXPECT_TRUE(s.near(mx + 0.5f, y1 + 0.5f, reddish)) << t;
        EXPECT_TRUE(s.near(x0 + 0.5f, my + 0.5f, reddish)) << t;
        EXPECT_TRUE(s.near(x1 + 0.5f, my + 0.5f, reddish)) << t;
    }
    screen(0, 0, 0, &sx, &sy);
    EXPECT_FALSE(s.near(sx + 15, sy + 20, reddish));  // inside the box: no edge

    // The dashes of line type 1 (250, -250 hundredths of a millimetre): runs of half the period along the row.
    const double period = 500 * 0.0003937007874015748 * flCurMediaHRes * flHCorrector;
    screen(-30, -20, 0, &x0, &y0);
    screen(30, -20, 0, &x1, &y1);
    std::vector<int> runs;
    bool on = false;
    int run = 0;
    for (int x = int(std::min(x0, x1)) + 2; x < int(std::max(x0, x1)) - 2; ++x) {
        bool b = bluish(s.at(x, int(y0))) || bluish(s.at(x, int(y0) - 1));
        if (b == on) {
            ++run;
        } else {
            if (run) runs.push_back(run);
            on = b, run = 1;
        }
    }
    ASSERT_GE(runs.size(), 6u) << "period " << period;
    for (size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_NEAR(runs[i], period / 2, 1.5) << i;
    // The dot-dash vector of line type 4 (500, -300, 100, -300): long and short dashes alternate.
    screen(-30, 20, 0, &x0, &y0);
    runs.clear(), on = false, run = 0;
    std::vector<int> dashesOn;
    for (int x = int(std::min(x0, x1)) + 2; x < int(std::max(x0, x1)) - 2; ++x) {
        bool b = bluish(s.at(x, int(y0))) || bluish(s.at(x, int(y0) - 1));
        if (b == on) {
            ++run;
        } else {
            if (run && on) dashesOn.push_back(run);
            on = b, run = 1;
        }
    }
    ASSERT_GE(dashesOn.size(), 4u);
    const double unit = 0.0003937007874015748 * flCurMediaHRes * flHCorrector;
    int longOnes = 0, shortOnes = 0;
    for (size_t i = 1; i + 1 < dashesOn.size(); ++i) {
        if (std::fabs(dashesOn[i] - 500 * unit) <= 1.5) ++longOnes;
        else if (std::fabs(dashesOn[i] - 100 * unit) <= 1.5) ++shortOnes;
        else ADD_FAILURE() << "dash of " << dashesOn[i];
    }
    EXPECT_GT(longOnes, 0);
    EXPECT_GT(shortOnes, 0);

    // The polar grid's rays every 30 degrees at radius 22, none between them.
    auto greenish = [](uint32_t c) { return c != 0xFFFFFF && ((c >> 8) & 0xFF) >= (c >> 16); };
    for (int deg = 0; deg < 360; deg += 30) {
        double r = deg * M_PI / 180;
        float gx = float(22 * std::cos(r)), gy = float(22 * std::sin(r));
        screen(gx, gy, 0, &sx, &sy);
        EXPECT_TRUE(s.near(sx + 0.5f, sy + 0.5f, greenish)) << deg;
        screen(float(22 * std::cos(r + M_PI / 12)), float(22 * std::sin(r + M_PI / 12)), 0, &sx, &sy);
        EXPECT_TRUE(s.near(sx + 0.5f, sy + 0.5f, white)) << deg + 15;
    }

    bDrawWithQuartz = 0;
    Shell_Shutdown();
    plat::SetAlertResponder({});
}
