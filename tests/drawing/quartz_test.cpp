// The path-based drawing pass and its drawers, each checked by the pixels it paints against positions computed
// here: segment clipping, dashed lines anchored on the infinite line, vectors with their colours, pens and rays,
// rectangular and polar grids, axes, arcs in a plane, the frame mapping, facets by priority, dimension line ends,
// and the whole pass in its layer order.
#include <cmath>
#include <cstring>
#include <vector>

#include "draw_env.h"
#include "overlay_window.h"
#include "platform/images.h"
#include "drawing/axes.h"
#include "dimensions/cotation.h"
#include "drawing/clipline.h"
#include "drawing/fastline.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "drawing/facetdraw.h"
#include "drawing/facetqd.h"
#include "drawing/gridfeedback.h"
#include "drawing/grids.h"
#include "drawing/overlay.h"
#include "drawing/lineends.h"
#include "drawing/nodes.h"
#include "drawing/priority.h"
#include "drawing/quartz.h"
#include "drawing/segclip.h"
#include "drawing/vectors.h"
#include "drawing/vectorsqd.h"
#include "model/facet.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/object.h"
#include "model/node.h"
#include "model/vector.h"
#include "panels/grid.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/gdi.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// A white pixel map with a context on it, a resolution of 254 dots per inch (a tenth of a pixel per hundredth of
// a millimetre) and a palette with known colours at 1 (red), 2 (blue), 3 (black), 4 (white), 5 (grey 128).
class Quartz : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        std::memcpy(savedPalette, peMillion, sizeof peMillion);
        savedPov = *pCurPov;
        peMillion[1] = {255, 0, 0, 0};
        peMillion[2] = {0, 0, 255, 0};
        peMillion[3] = {0, 0, 0, 0};
        peMillion[4] = {255, 255, 255, 0};
        peMillion[5] = {128, 128, 128, 0};
        flCurMediaHRes = flCurMediaVRes = 254;
        flHCorrector = 1;
        flCotationViewScale = 0;
        pCurPov->iBackColor = 4;
        pCurPov->dwFlags = 0x10;
        EditLine_Init();
        map = plat::NewPixelMap(200, 200);
        c = plat::BeginContext(map);
        plat::SetAntialias(c, false);
    }
    void TearDown() override {
        plat::EndContext(c);
        plat::DisposePixelMap(map);
        std::memcpy(peMillion, savedPalette, sizeof peMillion);
        *pCurPov = savedPov;
        DrawTest::TearDown();
    }
    // Ends the drawing so that the pixels can be read.
    void finish() {
        plat::EndContext(c);
        c = nullptr;
    }
    bool inked(int x, int y) const { return Rgb(map, x, y) != kWhite; }
    // Writes the map to a PNG under /tmp when VORNIK_TEST_DUMP is set (to look at a failing picture).
    void dump(const char* name) const {
        if (!std::getenv("VORNIK_TEST_DUMP")) return;
        std::vector<uint8_t> rgba = plat::PixelMapRGBA(map);
        std::vector<uint8_t> png = plat::EncodeImage(rgba.data(), 200, 200, "png");
        if (FILE* f = std::fopen((std::string("/tmp/") + name + ".png").c_str(), "wb")) {
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        }
    }

    PALETTEENTRY savedPalette[256];
    POV savedPov;
    plat::PixelMap* map = nullptr;
    plat::Context* c = nullptr;
    MODELRECT all{0, 0, 200, 200};
};

// A layer over a fixture's own node, vector and facet arrays (screen positions given directly).
struct FixtureLayer {
    LAYER l{};
    std::vector<NODE> nodes;
    std::vector<VECTOR> vectors;
    std::vector<FACET> facets;
    FixtureLayer() {
        l.iColor = 3;
        l.iPaintState = 2;
    }
    int node(float xs, float ys) {
        NODE n{};
        n.xs = xs, n.ys = ys;
        nodes.push_back(n);
        return int(nodes.size()) - 1;
    }
    void vector(int a, int b, uint32_t style = 0) { vectors.push_back({a, b, style}); }
    void facet(std::vector<int> idx, int colour, uint16_t flags = 0) {
        FACET f{};
        f.iColor = colour;
        f.wFlags = uint16_t(flags | (idx.size() == 3 ? FACET_TRIANGLE : 0));
        for (size_t i = 0; i < idx.size(); ++i) f.iNode[i] = uint32_t(idx[i]);
        facets.push_back(f);
    }
    LAYER* get() {
        l.pNode = nodes.data(), l.iNbNode = int(nodes.size());
        l.pVector = vectors.data(), l.iNbVector = int(vectors.size());
        l.pFacet = facets.data(), l.iNbFacet = int(facets.size());
        return &l;
    }
};

}  // namespace

namespace {

// A top view of the model around the origin at a known scale.
struct TopView {
    int savedShow = iLastShow, savedLast = iLastLastShow;
    MODELEXTREMA savedExtrema = globalModelExtrema;
    float savedV = flVPixPerCm;
    TopView() {
        iLastShow = 1;
        iLastLastShow = 0;
        Model_InitXYZ();
        globalModelExtrema = MODELEXTREMA{};
        // Eight pixels per model unit, the origin at the window's centre.
        pCurPov->flOrthoScale = 8 / (flHPixPerCm * flCurrentModelUnitToCm);
        flVPixPerCm = flHPixPerCm;
        pCurPov->flPanX = pCurPov->flPanY = 0;
    }
    ~TopView() {
        iLastShow = savedShow;
        iLastLastShow = savedLast;
        globalModelExtrema = savedExtrema;
        flVPixPerCm = savedV;
        Model_InitXYZ();
    }
    static void screen(float x, float y, float* sx, float* sy, const MODELRECT* r) {
        float p[5] = {x, y, 0, 0, 0};
        Model_GetScreenCoord(p, nullptr, r);
        *sx = p[3], *sy = p[4];
    }
};

struct GridSettings {
    float org[3], step[3], size[3], third[3];
    int ratio[3];
    unsigned char polar = bUsePolarGrid, sub = bGridSVisible, axes = bAxe2DVisible;
    float radius = flGridRadius, angle = flGridAngle, shift = flGridAngleShift, start = flGridAngleStart,
          end = flGridAngleEnd;
    RGBColor main = GridRGBColor, subc = GridRGBSColor;
    GridSettings() {
        std::memcpy(org, flGridOrg, sizeof org), std::memcpy(step, flGridStep, sizeof step);
        std::memcpy(size, flGridSize, sizeof size), std::memcpy(third, flThirdCote, sizeof third);
        std::memcpy(ratio, iGridSRatio, sizeof ratio);
    }
    ~GridSettings() {
        std::memcpy(flGridOrg, org, sizeof org), std::memcpy(flGridStep, step, sizeof step);
        std::memcpy(flGridSize, size, sizeof size), std::memcpy(flThirdCote, third, sizeof third);
        std::memcpy(iGridSRatio, ratio, sizeof ratio);
        bUsePolarGrid = polar, bGridSVisible = sub, bAxe2DVisible = axes;
        flGridRadius = radius, flGridAngle = angle, flGridAngleShift = shift, flGridAngleStart = start;
        flGridAngleEnd = end;
        GridRGBColor = main, GridRGBSColor = subc;
    }
};

}  // namespace

TEST(SegmentClip, RectangleCutsLineAndPoint) {
    const MODELRECT r{10, 10, 100, 100};  // top, left, bottom, right
    struct Case {
        float x0, y0, x1, y1;
        int result;
        float ex0, ey0, ex1, ey1;
    } cases[] = {
        {20, 20, 80, 80, 1, 20, 20, 80, 80},      // wholly inside: unchanged
        {0, 5, 200, 5, 0, 0, 0, 0, 0},            // above: rejected at once
        {0, 50, 200, 50, 1, 10, 50, 100, 50},     // across: cut at both sides
        {50, 0, 50, 200, 1, 50, 10, 50, 100},     // across vertically
        {0, 15, 15, 0, 0, 0, 0, 0, 0},            // through the corner region outside: rejected after the top cut
    };
    for (const Case& k : cases) {
        float x0 = k.x0, y0 = k.y0, x1 = k.x1, y1 = k.y1;
        ASSERT_EQ(DRAW_ClipLineByRectFloat(&r, &x0, &y0, &x1, &y1), k.result) << k.x0 << "," << k.y0;
        if (k.result) {
            EXPECT_FLOAT_EQ(x0, k.ex0);
            EXPECT_FLOAT_EQ(y0, k.ey0);
            EXPECT_FLOAT_EQ(x1, k.ex1);
            EXPECT_FLOAT_EQ(y1, k.ey1);
        } else {
            EXPECT_EQ(x0, k.x0);  // untouched
        }
    }
    EXPECT_EQ(DRAW_PointInRectFloat(&r, 10, 100), 1);
    EXPECT_EQ(DRAW_PointInRectFloat(&r, 9.9f, 50), 0);

    const MODELRECT saved = rectDrawWin;
    rectDrawWin = MODELRECT{0, 0, 100, 200};
    int a, b, cc, d;
    EXPECT_EQ(DRAW_ClipLine(5, 5, 5, 5, &a, &b, &cc, &d), 0);
    ASSERT_EQ(DRAW_ClipLine(30, 10, 30, 20, &a, &b, &cc, &d), 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(d, 100);
    // A line above the window ends on the top edge at both ends.
    ASSERT_EQ(DRAW_ClipLine(0, -10, 10, -30, &a, &b, &cc, &d), 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(d, 0);
    rectDrawWin = saved;

    LAYER l{};
    l.screenBox[0] = l.screenBox[2] = INT_MAX;
    l.screenBox[1] = l.screenBox[3] = INT_MIN;
    NODE n{};
    n.xs = 10.5f, n.ys = -3.4f;
    DRAW_UpdateLayerImageExtrema(&l, &n);
    EXPECT_EQ(l.screenBox[0], 11);
    EXPECT_EQ(l.screenBox[2], -3);
}

TEST_F(Quartz, DashesFollowTheLineTypeAndStayAnchored) {
    // Line type 1 (250, -250) at a tenth of a pixel per hundredth: 25 pixels on, 25 off, from x = 0.
    const EDITLINE* t = EditLine_Get(1);
    ASSERT_NE(t, nullptr);
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    plat::SetLineWidth(c, 3);
    Vector_DrawDottedLineQUARTZ(c, 0, 20.5f, 200, 20.5f, t, 1, 0, nullptr, 0, 0, 0);
    // The same line started at x = 30 (as if clipped): the dashes stay where the infinite line puts them.
    Vector_DrawDottedLineQUARTZ(c, 30, 60.5f, 200, 60.5f, t, 1, 0, nullptr, 0, 0, 0);
    // A clip rectangle cuts the segment, the pattern keeps its place.
    const MODELRECT clip{0, 80, 200, 200};
    Vector_DrawDottedLineQUARTZ(c, 0, 100.5f, 200, 100.5f, t, 1, 0, &clip, 0, 0, 0);
    // Two collinear vectors meeting at x = 60 show one continuous pattern (60 to 75 inked after the joint).
    Vector_DrawDottedLineQUARTZ(c, 0, 140.5f, 60, 140.5f, t, 1, 0, nullptr, 0, 0, 0);
    Vector_DrawDottedLineQUARTZ(c, 60, 140.5f, 200, 140.5f, t, 1, 0, nullptr, 0, 0, 0);
    // A pattern whose period is under one pixel draws nothing.
    flCurMediaHRes = flCurMediaVRes = 1;
    Vector_DrawDottedLineQUARTZ(c, 0, 180.5f, 200, 180.5f, t, 1, 0, nullptr, 0, 0, 0);
    finish();
    for (int period = 0; period < 4; ++period) {
        int base = period * 50;
        EXPECT_TRUE(inked(base + 3, 20)) << base;
        EXPECT_TRUE(inked(base + 22, 20)) << base;
        EXPECT_FALSE(inked(base + 28, 20)) << base;
        EXPECT_FALSE(inked(base + 47, 20)) << base;
    }
    EXPECT_FALSE(inked(35, 60));  // 30..50 is a gap of the anchored pattern
    EXPECT_TRUE(inked(55, 60));
    EXPECT_FALSE(inked(70, 100));  // outside the clip
    EXPECT_FALSE(inked(85, 100));  // 75..100 gap
    EXPECT_TRUE(inked(105, 100));
    EXPECT_TRUE(inked(55, 140));
    EXPECT_TRUE(inked(65, 140));
    EXPECT_FALSE(inked(80, 140));
    for (int x = 0; x < 200; x += 5) EXPECT_FALSE(inked(x, 180)) << x;
}

TEST_F(Quartz, DashesOfOneLengthAndOfDiagonals) {
    EDITLINE solid{};
    solid.flDash[0] = 100;
    solid.iNb = 1;
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    plat::SetLineWidth(c, 3);
    Vector_DrawDottedLineQUARTZ(c, 0, 10.5f, 200, 10.5f, &solid, 1, 0, nullptr, 0, 0, 0);
    // A diagonal line: the dashes lie at 25-pixel steps along it from the foot of the origin.
    Vector_DrawDottedLineQUARTZ(c, 0, 50, 150, 200, EditLine_Get(1), 1, 0, nullptr, 0, 0, 0);
    finish();
    for (int x = 0; x < 200; x += 7) EXPECT_TRUE(inked(x, 10)) << x;
    // The foot of (0, 0) on the line y = x + 50 is (-25, 25); along the line, s from (0, 50) is 25 * sqrt 2 / 2...
    // Points at distance d from the foot are inked when d mod 50 < 25.
    const double fx = -25, fy = 25, ux = std::sqrt(0.5), uy = std::sqrt(0.5);
    for (double d = 40; d < 200; d += 6) {
        double px = fx + ux * d, py = fy + uy * d;
        if (px < 2 || py > 198) continue;
        double m = std::fmod(d, 50);
        if (m > 3 && m < 22) { EXPECT_TRUE(inked(int(px), int(py))) << d; }
        if (m > 28 && m < 47) { EXPECT_FALSE(inked(int(px), int(py))) << d; }
    }
}

TEST_F(Quartz, VectorsTakeTheirColourPenAndContrast) {
    FixtureLayer f;
    f.l.iColor = 3;         // black
    f.l.iThickness = 20;    // 2 pixels
    int a = f.node(10, 20.5f), b = f.node(190, 20.5f);
    int c0 = f.node(10, 60.5f), d0 = f.node(190, 60.5f);
    int e = f.node(10, 100.5f), g = f.node(190, 100.5f);
    f.vector(a, b);
    // Own style: colour 1 (red), pen 1 of 100 hundredths (10 pixels), whatever the layer's thickness.
    tabUserPens.pen[1].flWidth = 100;
    f.vector(c0, d0, VEC_EXPLICIT | (1u << 8) | (1u << 24));
    f.vector(e, g, VEC_CONSTRUCTION);  // not drawn by the vector drawing
    Vector_DrawLayerQUARTZ(c, f.get(), DRAWF_SCREEN, &all);
    finish();
    EXPECT_EQ(Rgb(map, 100, 20), 0x000000u);
    EXPECT_EQ(Rgb(map, 100, 60), 0xFF0000u);
    EXPECT_EQ(Rgb(map, 100, 56), 0xFF0000u);  // 10 pixels wide
    EXPECT_EQ(Rgb(map, 100, 23), kWhite);       // 2 pixels wide
    EXPECT_FALSE(inked(100, 100));

    // On a dark background a black vector is drawn white, and a white one stays; printing keeps black.
    plat::ErasePixelMap(map, {0.5, 0.5, 0.5, 1});
    pCurPov->iBackColor = 3;
    c = plat::BeginContext(map);
    Vector_DrawLayerQUARTZ(c, f.get(), DRAWF_SCREEN, &all);
    finish();
    EXPECT_EQ(Rgb(map, 100, 20), kWhite);
    plat::ErasePixelMap(map, {0.5, 0.5, 0.5, 1});
    c = plat::BeginContext(map);
    Vector_DrawLayerQUARTZ(c, f.get(), DRAWF_PRINT, &all);
    finish();
    EXPECT_EQ(Rgb(map, 100, 20), 0x000000u);
}

TEST_F(Quartz, ScreenSegmentCacheAndDisplayModes) {
    FixtureLayer f;
    int a = f.node(10, 20.5f), b = f.node(190, 20.5f);
    f.vector(a, b);
    float cache[10] = {100.5f, 0, 100.5f, 200, 0, NAN, 0, 50, 50, 0};
    f.l.pClipSeg = cache;
    f.l.iNbClipSeg = 2;
    plat::SetLineWidth(c, 2);
    Vector_DrawLayerQUARTZ(c, f.get(), DRAWF_SCREEN, &all);
    finish();
    EXPECT_TRUE(inked(100, 150));   // the cache is drawn
    EXPECT_FALSE(inked(50, 20));    // not the vectors
    // Display mode 1 draws nothing.
    plat::ErasePixelMap(map, {1, 1, 1, 1});
    f.l.wFlags = LAYER_VIEWCONE_OUT;
    c = plat::BeginContext(map);
    Vector_DrawLayerQUARTZ(c, f.get(), DRAWF_SCREEN, &all);
    finish();
    EXPECT_FALSE(inked(100, 150));
}

TEST_F(Quartz, RaysGoFromTheirEndsToTheBorder) {
    TopView view;
    FixtureLayer f;
    f.l.iColor = 3;
    int a = f.node(80, 100), b = f.node(120, 100);
    f.nodes[size_t(a)].x = -2.5f, f.nodes[size_t(b)].x = 2.5f;  // 80 and 120 on the screen
    f.vector(a, b, VEC_RAYSECOND);
    Vector_RayXLineDrawLayerQUARTZ(c, f.get(), DRAWF_SCREEN, &all);
    finish();
    EXPECT_TRUE(inked(190, 100));
    EXPECT_TRUE(inked(130, 100));
    EXPECT_FALSE(inked(100, 100));  // between the ends: the vector drawing's part
    EXPECT_FALSE(inked(40, 100));
}


TEST_F(Quartz, RectangularGridMainLinesTicksAndSubGrid) {
    TopView view;
    GridSettings keep;
    // Main step 4 model units, 4 sub-divisions, extent 16: a 4 x 4 grid of cells; main lines red, sub-grid blue.
    for (int i = 0; i < 3; ++i) flGridOrg[i] = -8, flGridStep[i] = 4, flGridSize[i] = 16, iGridSRatio[i] = 4;
    flThirdCote[0] = 0;
    GridRGBColor = {0xFFFF, 0, 0};
    GridRGBSColor = {0, 0, 0xFFFF};
    bUsePolarGrid = 0;
    bGridSVisible = 0;
    Draw_GridQUARTZ(c, &all, &all);
    finish();
    dump("grid");
    float x0, y0, x1, y1, sx, sy;
    TopView::screen(-8, -8, &x0, &y0, &all);
    TopView::screen(8, 8, &x1, &y1, &all);
    ASSERT_GT(std::fabs(x1 - x0), 60.f) << "the view is too small to check the grid";
    // Main rows and columns every step.
    for (int k = 0; k <= 4; ++k) {
        TopView::screen(-8 + 4.f * k, 0, &sx, &sy, &all);
        float my = (y0 + y1) / 2 + 3;
        EXPECT_TRUE((Rgb(map, int(sx + 0.5f), int(my)) & 0xFF0000) == 0xFF0000 ||
                    (Rgb(map, int(sx), int(my)) & 0xFF0000) == 0xFF0000)
            << k;
    }
    // A border tick at the first sub-division column (x = -7) near the bottom border, none inside.
    TopView::screen(-7, -7.5f, &sx, &sy, &all);
    EXPECT_NE(Rgb(map, int(sx + 0.5f), int(sy)), kWhite);
    TopView::screen(-3, 0.5f, &sx, &sy, &all);
    EXPECT_EQ(Rgb(map, int(sx + 0.5f), int(sy)), kWhite);
}

TEST_F(Quartz, InteriorSubGridOnlyWhenAsked) {
    TopView view;
    GridSettings keep;
    for (int i = 0; i < 3; ++i) flGridOrg[i] = -8, flGridStep[i] = 4, flGridSize[i] = 16, iGridSRatio[i] = 4;
    bUsePolarGrid = 0;
    bGridSVisible = 1;
    Draw_GridQUARTZ(c, &all, &all);
    finish();
    float sx, sy;
    TopView::screen(-3, 0.5f, &sx, &sy, &all);  // a sub-grid column inside
    EXPECT_NE(Rgb(map, int(sx + 0.5f), int(sy)), kWhite);
    TopView::screen(-7, 0.5f, &sx, &sy, &all);  // the outermost ring of cells has ticks only
    EXPECT_EQ(Rgb(map, int(sx + 0.5f), int(sy)), kWhite);
}

TEST_F(Quartz, PolarGridRaysStartAtTheShift) {
    TopView view;
    GridSettings keep;
    flGridOrg[0] = flGridOrg[1] = flGridOrg[2] = 0;
    flGridStep[0] = 100;  // no ring inside the radius
    iGridSRatio[0] = 1;
    bGridSVisible = 0;
    bAxe2DVisible = 0;
    bUsePolarGrid = 1;
    flGridRadius = 9;
    flGridAngle = 30, flGridAngleShift = 0, flGridAngleStart = 45, flGridAngleEnd = 135;
    Draw_GridQUARTZ(c, &all, &all);
    finish();
    dump("polar");
    auto onRay = [&](double deg) {
        float sx, sy;
        double r = deg * M_PI / 180;
        TopView::screen(float(6 * std::cos(r)), float(6 * std::sin(r)), &sx, &sy, &all);
        int n = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) n += inked(int(sx + 0.5f) + dx, int(sy + 0.5f) + dy);
        return n > 0;
    };
    for (double d : {45.0, 60.0, 90.0, 120.0, 135.0}) EXPECT_TRUE(onRay(d)) << d;
    for (double d : {0.0, 30.0, 150.0, 180.0, 270.0}) EXPECT_FALSE(onRay(d)) << d;
}

TEST(FrameMapping, OrthonormalFramesMapByTheirAxes) {
    const double o1[3] = {0, 0, 0}, o2[3] = {1, 2, 3};
    const float a1[3] = {1, 0, 0}, b1[3] = {0, 1, 0};
    struct Frame {
        float u[3], v[3];
    } frames[] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}},
                  {{0.6f, 0.8f, 0}, {0, 0, 1}}, {{0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, -1, 0}}};
    for (const Frame& f : frames) {
        float w[3] = {f.u[1] * f.v[2] - f.u[2] * f.v[1], f.u[2] * f.v[0] - f.u[0] * f.v[2],
                      f.u[0] * f.v[1] - f.u[1] * f.v[0]};
        float p[3] = {0.5f, -2, 1.5f};
        float q[3] = {p[0], p[1], p[2]};
        Mapping_Point_RotateToVector(o1, a1, b1, o2, f.u, f.v, q);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(q[i], o2[i] + p[0] * f.u[i] + p[1] * f.v[i] + p[2] * w[i], 1e-5) << i;
    }
}

TEST_F(Quartz, ArcsInAPlaneAndAnEmptyArc) {
    TopView view;
    const double centre[3] = {0, 0, 0};
    const float u[3] = {1, 0, 0}, v[3] = {0, 1, 0};
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    plat::SetLineWidth(c, 2);
    plat::BeginPath(c);
    Mapping_DrawACircleInAPlaneQUARTZ(centre, 6, 0, 360, 5, u, v, 0, 0, &all, c);
    plat::StrokePath(c);
    plat::BeginPath(c);
    Mapping_DrawACircleInAPlaneQUARTZ(centre, 3, 90, 10, 5, u, v, 0, 0, &all, c);  // start past end: nothing
    plat::StrokePath(c);
    finish();
    float sx, sy;
    for (double d = 0; d < 360; d += 37) {
        double r = d * M_PI / 180;
        TopView::screen(float(6 * std::cos(r)), float(6 * std::sin(r)), &sx, &sy, &all);
        int n = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) n += inked(int(sx) + dx, int(sy) + dy);
        EXPECT_GT(n, 0) << d;
    }
    TopView::screen(0, 3, &sx, &sy, &all);
    EXPECT_FALSE(inked(int(sx), int(sy)));
}

TEST_F(Quartz, AxesPassThroughTheCentreWithClampedLabels) {
    TopView view;
    const MODELRECT saved = rectDrawWin;
    rectDrawWin = all;
    POV keep = *pCurPov;
    pCurPov->flPanX = 5000;  // the plane origin far outside the window
    DRAW_AxeQUARTZ(c, &all);
    finish();
    // The horizontal axis through the window's centre row, visible only in the border band.
    EXPECT_NE(Rgb(map, 3, 100), kWhite);
    EXPECT_EQ(Rgb(map, 100, 100), kWhite);
    // The "X" label's box at the right edge, x = W - 7.
    EXPECT_NE(Rgb(map, 200 - 7 + 5, 100 - 6), kWhite);
    *pCurPov = keep;
    rectDrawWin = saved;
}

TEST_F(Quartz, FacetsByPriorityShadeOutlineAndSeeThrough) {
    EXPECT_EQ(Facet_ShadedColour(1, 16383.5f).red, 0xFFFF);
    EXPECT_EQ(Facet_ShadedColour(1, 0).red, 0);
    peMillion[6] = {100, 100, 100, 0};
    EXPECT_EQ(Facet_ShadedColour(6, 32767).red >> 8, 255);
    EXPECT_EQ(Facet_ShadedColour(6, 24575.25f).red >> 8, 177);
    EXPECT_EQ(Facet_ShadedColour(6, 8191.75f).red >> 8, 50);

    FixtureLayer f;
    int a = f.node(20, 20), b = f.node(120, 20), cc = f.node(120, 120), d = f.node(20, 120);
    int e = f.node(80, 80), g = f.node(180, 80), h = f.node(180, 180), k = f.node(80, 180);
    f.facet({a, b, cc, d}, 1);                       // red, behind
    f.facet({e, g, h, k}, 2, FACET_TRANSPARENT);     // blue, in front, see-through
    LAYER* l = f.get();
    PRIORITY list[2] = {{0, 16383.5f, l, 0}, {0, 16383.5f, l, 1}};
    PRIORITY* savedList = pPriority;
    int savedCount = iNbPriority;
    pPriority = list, iNbPriority = 2;
    pCurPov->dwFlags = POV_COLOURS | POV_SHADING | POV_OUTLINES;
    pCurPov->iPenWidth = 30;  // 3 pixels
    pCurPov->edgeColor[0] = pCurPov->edgeColor[1] = pCurPov->edgeColor[2] = 0;
    pCurPov->iRenderType = 2;
    uint8_t savedMillion = bMillionColor;
    bMillionColor = 1;
    EXPECT_EQ(Facet_DrawPriorityQUARTZ(c, &all, &all), 1);
    finish();
    EXPECT_EQ(Rgb(map, 50, 50), 0xFF0000u);                 // red alone
    uint32_t mix = Rgb(map, 100, 100);                      // blue at half over red
    EXPECT_NEAR(int(mix >> 16), 128, 3);
    EXPECT_NEAR(int(mix & 0xFF), 128, 3);
    EXPECT_EQ(Rgb(map, 150, 150) & 0xFF, 0xFFu);            // blue over white
    EXPECT_EQ(Rgb(map, 70, 20), 0x000000u);                 // the pencil outline
    // Colours off: white facets with their outlines only.
    plat::ErasePixelMap(map, {1, 1, 1, 1});
    pCurPov->dwFlags = POV_OUTLINES;
    c = plat::BeginContext(map);
    EXPECT_EQ(Facet_DrawPriorityQUARTZ(c, &all, &all), 1);
    finish();
    EXPECT_EQ(Rgb(map, 50, 50), kWhite);
    EXPECT_EQ(Rgb(map, 70, 20), 0x000000u);
    // An empty list draws nothing and answers 1.
    iNbPriority = 0;
    EXPECT_EQ(Facet_DrawPriorityQUARTZ(nullptr, &all, &all), 1);
    pPriority = savedList, iNbPriority = savedCount;
    bMillionColor = savedMillion;
}

TEST_F(Quartz, WireframePlusFacetsColoursByOrientation) {
    TopView view;
    FixtureLayer f;
    // Upward (counter-clockwise in the model's xy) and downward squares.
    auto add = [&](float x0, float y0, bool up) {
        std::vector<int> ids;
        float xs[4] = {x0, x0 + 2, x0 + 2, x0}, ys[4] = {y0, y0, y0 + 2, y0 + 2};
        for (int i = 0; i < 4; ++i) {
            int n = up ? i : 3 - i;
            NODE nd{};
            nd.x = xs[n], nd.y = ys[n];
            Model_GetScreenCoord(&nd.x, nullptr, &all);
            f.nodes.push_back(nd);
            ids.push_back(int(f.nodes.size()) - 1);
        }
        f.facet(ids, 5);
    };
    add(-4, -1, true);
    add(2, -1, false);
    LAYER* l = f.get();
    PRIORITY list[2] = {{0, 16383.5f, l, 0}, {0, 16383.5f, l, 1}};
    PRIORITY* savedList = pPriority;
    int savedCount = iNbPriority, savedOptions = iFilairePlusFacet;
    pPriority = list, iNbPriority = 2;
    iFilairePlusFacet = 0x10;
    pCurPov->dwFlags = POV_COLOURS | POV_SHADING;
    pCurPov->iRenderType = 10;
    EXPECT_EQ(Facet_DrawPriorityQUARTZ(c, &all, &all), 1);
    finish();
    float sx, sy;
    TopView::screen(-3, 0, &sx, &sy, &all);
    EXPECT_EQ(Rgb(map, int(sx), int(sy)), 0xFF0000u);
    TopView::screen(3, 0, &sx, &sy, &all);
    EXPECT_EQ(Rgb(map, int(sx), int(sy)), 0x808080u);
    pPriority = savedList, iNbPriority = savedCount, iFilairePlusFacet = savedOptions;
}

TEST_F(Quartz, LineEndsAndTheirExtents) {
    DIMENDGRAPHISM g{3, 10};
    struct Case {
        unsigned kind;
        float extent;
    } cases[] = {{0, 100 * std::cos(float(M_PI) / 6)}, {1, 100 * std::cos(float(M_PI) / 6)}, {7, 40},
                 {9, 50 * 1.414f}, {10, 50 * 1.414f}, {13, 50 * 1.414f}, {15, 40}, {16, 40}, {17, -1}};  // 17: left as it was
    for (const Case& k : cases) {
        float extent = -1;
        Cotation_DrawExtremiteQUARTZ(c, 100, 100, k.kind, 0, &g, 30, 100, 20, 50, DRAWF_SCREEN, &extent, 0, 0, 0);
        EXPECT_NEAR(extent, k.extent, 1e-3) << k.kind;
    }
    finish();
    // A closed arrow at (40, 40) along +x: L = 100 hundredths = 10 pixels, opening 30 degrees; a filled point
    // inside the triangle at 7 pixels along the line; kind 5 points the other way.
    plat::ErasePixelMap(map, {1, 1, 1, 1});
    c = plat::BeginContext(map);
    Cotation_DrawExtremiteQUARTZ(c, 40, 40, 2, 0, &g, 30, 100, 20, 50, DRAWF_SCREEN, nullptr, 0, 0, 0);
    Cotation_DrawExtremiteQUARTZ(c, 40.4f, 140, 5, 0, &g, 30, 100, 20, 50, DRAWF_SCREEN, nullptr, 0, 0, 0);
    // A tick across a vertical line at (140, 40): it runs along x, T = 5 pixels.
    Cotation_DrawExtremiteQUARTZ(c, 140, 40, 10, float(M_PI / 2), &g, 30, 100, 20, 50, DRAWF_SCREEN, nullptr, 0, 0,
                                 0);
    finish();
    EXPECT_EQ(Rgb(map, 47, 40), 0x000000u);
    EXPECT_EQ(Rgb(map, 33, 40), kWhite);
    EXPECT_EQ(Rgb(map, 33, 140), 0x000000u);  // origin rounded to 40.5, pointing toward -x
    EXPECT_EQ(Rgb(map, 47, 140), kWhite);
    EXPECT_NE(Rgb(map, 142, 40), kWhite);
    EXPECT_EQ(Rgb(map, 140, 44), kWhite);
}

namespace {

// The whole pass over real layers of the table, into an off-screen world.
class QuartzPass : public Quartz {
protected:
    void SetUp() override {
        Quartz::SetUp();
        ASSERT_EQ(LAY_InitTable(), 1);
        world = NewGWorld(Rect{0, 0, 200, 200});
        ASSERT_NE(world, nullptr);
        savedGrid = bGridVisible, savedAxes = bAxe2DVisible;
        bGridVisible = 0, bAxe2DVisible = 0;
        savedAction = iLayerAction;
        iLayerAction = 506;  // every layer in scope
    }
    void TearDown() override {
        DisposeGWorld(world);
        LAY_FreeTable();
        bGridVisible = savedGrid, bAxe2DVisible = savedAxes;
        iLayerAction = savedAction;
        Quartz::TearDown();
    }
    // A horizontal vector of the colour in a new layer of that number.
    LAYER* layerWithVector(int num, int colour, float y) {
        LAYER* l = LAY_Create(num, 0, 0);
        Node_AddLone(l, 0, 0, 0, 0);
        Node_AddLone(l, 1, 0, 0, 0);
        const int a = 0, b = 1;
        Vector_Add(l, a, b, 0, nullptr, 0, 0);
        l->pNode[a].xs = 20, l->pNode[a].ys = y;
        l->pNode[b].xs = 180, l->pNode[b].ys = y;
        l->iColor = colour;
        l->iThickness = 60;
        l->wFlags |= LAYER_VISIBLE;
        l->screenBox[0] = 20, l->screenBox[1] = 180, l->screenBox[2] = l->screenBox[3] = int(y);
        return l;
    }
    GWorldPtr world = nullptr;
    uint8_t savedGrid, savedAxes;
    int savedAction = 0;
};

}  // namespace

TEST_F(QuartzPass, LayersInAscendingNumberOverTheBackground) {
    // Slots in the order 5, 2, 9: the same segment, so the highest number is seen.
    layerWithVector(5, 1, 100.5f);
    layerWithVector(2, 2, 100.5f);
    layerWithVector(9, 3, 100.5f);
    pCurPov->iRenderType = 0;
    pCurPov->iBackType = 1;
    pCurPov->iBackColor = 4;     // white at the top
    pCurPov->iBackColorB = 3;    // black at the bottom
    pCurPov->iBackPercent = 50;
    pCurPov->dwFlags = 0x10;
    MODELRECT rect{0, 0, 200, 200};
    DRAW_DrawQUARTZ(nullptr, world, &rect, DRAWF_SCREEN, &rect);
    EXPECT_EQ(pQuartzContext, nullptr);
    for (int n : {2, 5, 9}) {
        LAYER* l = LAY_GetPtr(n);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(LAY_Ok(l), 1) << n;
        EXPECT_EQ(l->iNbVector, 1) << n;
        EXPECT_NE(l->iPaintState, 0) << n;
    }
    plat::PixelMap* m = GetGWorldPixMap(world);
    uint32_t mid = Rgb(m, 10, 100);
    EXPECT_NEAR(int(mid >> 16), 127, 3);  // the averaged colour in the middle
    EXPECT_GE(Rgb(m, 10, 0) >> 16, 0xFEu);
    EXPECT_EQ(Rgb(m, 100, 100), 0x000000u);  // layer 9's black last
    LAY_Delete(LAY_GetPtr(9), 0);
    DRAW_DrawQUARTZ(nullptr, world, &rect, DRAWF_SCREEN, &rect);
    EXPECT_EQ(Rgb(m, 100, 100), 0xFF0000u);  // then layer 5's red over layer 2's blue
}

namespace {

// The drawing window in a main window, for the overlay outlines of the grid drags.
class GridFeedback : public Quartz {
protected:
    void SetUp() override {
        Quartz::SetUp();
        main = plat::CreateWindow(plat::WindowClass::Document, {50, 50, 450, 350}, "main");
        plat::ShowWindow(main);
        hwndMain = main;
        hwndDraw = DRAW_Create(main, 0);
        ASSERT_NE(hwndDraw, nullptr);
        savedRect = rectDrawWin;
        plat::Rect content = plat::GetWindowContentBounds(hwndDraw);
        rectDrawWin = MODELRECT{0, 0, int16_t(content.height()), int16_t(content.width())};
        for (int i = 0; i < 3; ++i) flGridOrg[i] = -8, flGridStep[i] = 4, flGridSize[i] = 16, iGridSRatio[i] = 4;
        flThirdCote[0] = 0;
        bUsePolarGrid = 0;
    }
    void TearDown() override {
        iGridChanging = 0;
        rectDrawWin = savedRect;
        DRAW_Dispose(hwndDraw, 1);
        plat::DisposeWindow(main);
        hwndMain = nullptr;
        hwndDraw = nullptr;
        Quartz::TearDown();
    }
    uint32_t alphaAt(float mx, float my) {
        float sx, sy;
        TopView::screen(mx, my, &sx, &sy, &rectDrawWin);
        plat::PixelMap* m = plat::WindowPort(OverlayWindow(hwndDraw, 1));
        uint32_t best = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) best = std::max(best, Alpha(m, int(sx + 0.5f) + dx, int(sy + 0.5f) + dy));
        return best;
    }
    void pointer(float mx, float my, int* x, int* y) {
        float sx, sy;
        TopView::screen(mx, my, &sx, &sy, &rectDrawWin);
        *x = int(std::lround(sx)), *y = int(std::lround(sy));
    }
    HWND main = nullptr;
    MODELRECT savedRect;
    GridSettings keep;
};

}  // namespace

TEST_F(GridFeedback, ResizeMoveAndAltitudeOutlines) {
    TopView view;
    int x, y;
    // Dragging the top edge to y = 12: the outline runs from the old top corners up to the new row.
    iGridChanging = 0x8;
    pointer(0, 12, &x, &y);
    DRAW_DrawGridSizing(x, y);
    EXPECT_TRUE(iGridChanging & 0x40);
    EXPECT_GT(alphaAt(0, 12), 100u);    // the new edge
    EXPECT_GT(alphaAt(-8, 10), 100u);   // the left side prolonged
    EXPECT_EQ(alphaAt(0, 0), 0u);       // stroked only, never filled
    EXPECT_EQ(alphaAt(0, 8), 0u);       // the old edge is not drawn
    // A move in the plane by the bottom-left corner: the moved rectangle, filled.
    iGridChanging = 0x10 | 0x1 | 0x2;
    pointer(-4, -4, &x, &y);
    DRAW_DrawGridMovingOnPlan(x, y);
    EXPECT_GT(alphaAt(12, 4), 100u);    // the moved right edge at x = -4 + 16
    EXPECT_GT(alphaAt(4, 4), 10u);      // the translucent fill
    EXPECT_EQ(alphaAt(-8, 10), 0u);     // the earlier outline was cleared
    DRAW_DrawGridMovingOnPlan(-1, -1);
    EXPECT_EQ(alphaAt(12, 4), 0u);
    // The altitude in a top view stays at the depth of the drag's start point.
    nodeGridMove[0] = 1, nodeGridMove[1] = 2, nodeGridMove[2] = 7;
    iGridChanging = 0x20;
    pointer(3, 3, &x, &y);
    DRAW_DrawGridMovingAlti(x, y);
    EXPECT_FLOAT_EQ(flThirdCote[0], 7);
    EXPECT_EQ(iLastLastShow, 0);
    // A polar move without rim or centre bit draws nothing.
    bUsePolarGrid = 1;
    DRAW_DrawGridMovingOnPlan(-1, -1);
    iGridChanging = 0x10;
    DRAW_DrawGridMovingOnPlan(x, y);
    EXPECT_EQ(iGridChanging & 0x40, 0);
}

TEST_F(Quartz, LocalVectorsInTheCameraView) {
    const int savedShow = iLastShow;
    POV keep = *pCurPov;
    Pov_Init(pCurPov);
    iLastShow = 4;
    const float ex = pCurPov->flEyeX, ey = pCurPov->flEyeY, ez = pCurPov->flEyeZ;
    const float tx = pCurPov->flTargetX, ty = pCurPov->flTargetY, tz = pCurPov->flTargetZ;
    plat::SetStrokeColour(c, {0, 0, 0, 1});
    plat::SetLineWidth(c, 3);
    // Behind the camera: nothing.
    NODE a{}, b{};
    a.x = ex + (ex - tx), a.y = ey + (ey - ty), a.z = ez + (ez - tz);
    b.x = a.x + 50, b.y = a.y, b.z = a.z;
    plat::BeginPath(c);
    Draw_DrawLocalVectorClippedQUARTZ(c, &a, &b, 0, &all);
    plat::StrokePath(c);
    // Through the target: drawn through the view's centre, with the screen positions written back.
    NODE p{}, q{};
    p.x = tx - 10, p.y = ty, p.z = tz;
    q.x = tx + 10, q.y = ty, q.z = tz;
    plat::BeginPath(c);
    Draw_DrawLocalVectorClippedQUARTZ(c, &p, &q, 0, &all);
    plat::StrokePath(c);
    finish();
    EXPECT_NEAR((p.xs + q.xs) / 2, 100, 1);
    EXPECT_NEAR((p.ys + q.ys) / 2, 100, 1);
    EXPECT_TRUE(inked(100, 100));
    int n = 0;
    for (int y = 0; y < 200; y += 2)
        for (int x = 0; x < 200; x += 2) n += inked(x, y);
    EXPECT_LT(n, 200);  // only the one segment
    *pCurPov = keep;
    iLastShow = savedShow;
}

TEST_F(Quartz, PixelPortVectorsWideLinesAndDashes) {
    GWorldPtr world = NewGWorld(Rect{0, 0, 200, 200});
    ASSERT_NE(world, nullptr);
    GrafPtr previous = GetPort();
    SetPort(world);
    const uint8_t fast = bUseFastDraw;
    bUseFastDraw = 0;
    FixtureLayer f;
    f.l.iColor = 3, f.l.iPenWidth = 1, f.l.iLineType = 1;
    int a = f.node(0, 20), b = f.node(199, 20);
    f.vector(a, b);  // dashed: 25 on, 25 off from x = 0
    int c0 = f.node(30, 60), d0 = f.node(199, 60);
    f.vector(c0, d0);  // the same pattern, anchored on the line
    Vector_DrawLayer(world, f.get(), DRAWF_SCREEN, &all);
    // A horizontal wide line of 3 pixels: the line, one above, one below.
    Vector_DrawWitdhVector(0, 20, 100, 180, 100, 3);
    // A diagonal of width 2: two lines on a staircase.
    Vector_DrawWitdhVector(0, 20, 130, 60, 170, 2);
    bUseFastDraw = fast;
    SetPort(previous);
    plat::PixelMap* m = GetGWorldPixMap(world);
    for (int base : {0, 50, 100}) {
        EXPECT_NE(Rgb(m, base + 10, 20), kWhite) << base;
        EXPECT_EQ(Rgb(m, base + 37, 20), kWhite) << base;
    }
    EXPECT_EQ(Rgb(m, 40, 60), kWhite);
    EXPECT_NE(Rgb(m, 60, 60), kWhite);
    for (int y : {99, 100, 101}) EXPECT_NE(Rgb(m, 100, y), kWhite) << y;
    EXPECT_EQ(Rgb(m, 100, 98), kWhite);
    EXPECT_EQ(Rgb(m, 100, 102), kWhite);
    int diag = 0;
    for (int dx = -2; dx <= 2; ++dx) diag += Rgb(m, 40 + dx, 150) != kWhite;
    EXPECT_EQ(diag, 3);  // round(2 sqrt 2) = 3 lines: the segment, one a row lower, one a column right
    DisposeGWorld(world);
}

TEST_F(Quartz, PixelPortFacetsAndSelection) {
    GWorldPtr world = NewGWorld(Rect{0, 0, 200, 200});
    ASSERT_NE(world, nullptr);
    FixtureLayer f;
    int a = f.node(20, 20), b = f.node(90, 20), cc = f.node(90, 90), d = f.node(20, 90);
    int e = f.node(110, 20), g = f.node(180, 20), h = f.node(180, 90), k = f.node(110, 90);
    f.facet({a, b, cc, d}, 2);                       // blue, opaque
    f.facet({e, g, h, k}, 1, FACET_TRANSPARENT);     // see-through of colour 1: outline only
    f.facets[0].iNode[1] |= NODEWORD_VIRTUAL;        // no outline on its right edge
    LAYER* l = f.get();
    PRIORITY list[2] = {{0, 16383.5f, l, 0}, {0, 16383.5f, l, 1}};
    PRIORITY* savedList = pPriority;
    int savedCount = iNbPriority;
    pPriority = list, iNbPriority = 2;
    pCurPov->dwFlags = POV_COLOURS | POV_OUTLINES;
    pCurPov->iRenderType = 2;
    pCurPov->iPenWidth = 30;  // 3 pixels at 254 dpi... rounded: max(1, 254 * 0.3937 * 30 * 0.001 + 0.5) = 3
    pCurPov->edgeColor[0] = pCurPov->edgeColor[1] = pCurPov->edgeColor[2] = 0;
    EXPECT_EQ(Facet_DrawPriority(world, &all, &all, DRAWF_SCREEN), 1);
    plat::PixelMap* m = GetGWorldPixMap(world);
    EXPECT_EQ(Rgb(m, 50, 50), 0x0000FFu);
    EXPECT_EQ(Rgb(m, 150, 50), kWhite);           // not filled
    EXPECT_EQ(Rgb(m, 150, 20), 0x000000u);        // but outlined
    EXPECT_EQ(Rgb(m, 50, 20), 0x000000u);
    EXPECT_EQ(Rgb(m, 89, 50), 0x0000FFu);         // the virtual edge has no outline
    // Colours off with shading: a grey of the light level.
    pCurPov->dwFlags = POV_SHADING;
    FACET plain{};
    EXPECT_EQ(Facet_PriorityColour(&plain, 16383.5f, 0).red, 32767);
    pPriority = savedList, iNbPriority = savedCount;

    // The selection highlight: planar facets blue at a quarter, the others red at a half.
    ASSERT_EQ(LAY_InitTable(), 1);
    LAYER* sel = LAY_Create(1, 0, 0);
    for (int i = 0; i < 4; ++i) Node_AddLone(sel, float(i), float(i * i), 0, 0);
    float xy[4][2] = {{20, 120}, {90, 120}, {90, 190}, {20, 190}};
    for (int i = 0; i < 4; ++i) sel->pNode[i].xs = xy[i][0], sel->pNode[i].ys = xy[i][1];
    Facet_Add(sel, 0, 2, 4, 0, 1, 2, 3, nullptr, 0, 0);
    ASSERT_EQ(sel->iNbFacet, 1);
    sel->pFacet[0].bState = FACET_STATE_NOTPLANAR;
    int32_t one[1] = {0};
    sel->selFacet.pList = one, sel->selFacet.iNb = 1;
    EXPECT_EQ(Facet_DrawSelection(c, &all), 1);
    sel->selFacet.pList = nullptr;
    finish();
    uint32_t red = Rgb(map, 50, 150);
    EXPECT_EQ(red >> 16, 0xFFu);
    EXPECT_NEAR(int(red & 0xFF), 127, 2);
    sel->selFacet.iNb = 0;
    LAY_FreeTable();
    DisposeGWorld(world);
}

// The pass's facets shaded in millions of colours, each one's colour its palette colour at its light's lightness
// (many facets of the same few lightnesses, and of two colours in turn) and its corners rounded to the nearest pixel
// (halves away from zero): the same pixels as each facet filled in turn by the painter with that colour and those
// corners.
TEST_F(Quartz, PixelPortShadedFacetsAreTheirColoursAtTheirCorners) {
    GWorldPtr world = NewGWorld(Rect{0, 0, 200, 200});
    ASSERT_NE(world, nullptr);
    FixtureLayer f;
    const float halves[] = {0.5f, 0.49999997f, 0.50000006f, 0.25f, 0.75f, 0};
    for (int n = 0; n < 120; ++n) {
        const float x = float(n % 12 * 16) + halves[n % 6], y = float(n / 12 * 19) + halves[(n + 3) % 6];
        const int a = f.node(x, y), b = f.node(x + 11.5f, y + 1), cc = f.node(x + 9, y + 12.5f);
        if (n % 3 == 0) f.facet({a, b, cc}, 2 + n % 2);
        else f.facet({a, b, cc, f.node(x - 0.5f, y + 10)}, 2 + n % 2);
    }
    LAYER* l = f.get();
    std::vector<PRIORITY> list;
    for (int n = 0; n < 120; ++n) list.push_back(PRIORITY{0, float((n * 7 % 5) * 6000 + n % 2 * 1000 + 3000), l, n});
    PRIORITY* savedList = pPriority;
    const int savedCount = iNbPriority;
    const uint8_t savedMillion = bMillionColor;
    pPriority = list.data(), iNbPriority = int(list.size());
    pCurPov->dwFlags = POV_COLOURS | POV_SHADING;
    pCurPov->iRenderType = 2;
    bMillionColor = 1;
    EXPECT_EQ(Facet_DrawPriority(world, &all, &all, DRAWF_SCREEN), 1);
    for (const PRIORITY& e : list) {
        const FACET& facet = l->pFacet[e.facet];
        std::vector<plat::PointF> corners;
        for (int k = 0; k < FACET_NodeCount(&facet); ++k) {
            const NODE& nd = l->pNode[facet.iNode[k]];
            corners.push_back({double(std::lround(nd.xs)), double(std::lround(nd.ys))});
        }
        plat::SetFillColour(c, ColourOfRGB(Palette_WithLightness(PALETTEINDEX(facet.iColor), int(e.light * 2.00003051851))));
        plat::FillPolygon(c, corners.data(), int(corners.size()));
    }
    finish();
    plat::PixelMap* m = GetGWorldPixMap(world);
    int differ = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) differ += Rgb(m, x, y) != Rgb(map, x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_NE(Rgb(map, 5, 5), Rgb(map, 21, 5));  // of other colours
    pPriority = savedList, iNbPriority = savedCount;
    bMillionColor = savedMillion;
    DisposeGWorld(world);
}

namespace {

std::vector<int> g_dimensionCalls, g_invalidated;
bool g_contextOpenDuringDimensions = false;

}  // namespace

TEST_F(QuartzPass, DimensionsTwiceInWireframePlusFacetsAndOnTop) {
    LAYER* a = layerWithVector(5, 1, 50.5f);
    LAYER* b = layerWithVector(2, 2, 60.5f);
    b->screenBox[2] = b->screenBox[3] = 500;  // outside the window: repaint mark 0
    (void)a;
    const DRAWPASS saved = drawPass;
    drawPass.cotationLayer = [](GrafPtr, LAYER* l, int, const MODELRECT*, const MODELRECT*) {
        g_dimensionCalls.push_back(l->iNum);
        g_contextOpenDuringDimensions |= pQuartzContext != nullptr;
    };
    drawPass.cotationInvalidate = [](LAYER* l) { g_invalidated.push_back(l->iNum); };
    drawPass.initPriority = [](HWND, GrafPtr, int, const MODELRECT*) { return 1; };
    FixtureLayer f;
    int p = f.node(0, 0), q = f.node(10, 0), r = f.node(10, 10);
    f.facet({p, q, r}, 1);
    PRIORITY one{0, 16383.5f, f.get(), 0};
    PRIORITY* savedList = pPriority;
    int savedCount = iNbPriority;
    pPriority = &one, iNbPriority = 1;
    MODELRECT rect{0, 0, 200, 200};
    // Render type 10: the wireframe stage and the facet stage each draw the dimensions.
    pCurPov->iRenderType = 10;
    pCurPov->dwFlags = 0x10;
    g_dimensionCalls.clear(), g_invalidated.clear(), g_contextOpenDuringDimensions = false;
    DRAW_DrawQUARTZ(nullptr, world, &rect, DRAWF_SCREEN, &rect);
    EXPECT_EQ(g_dimensionCalls, (std::vector<int>{5, 5}));
    EXPECT_EQ(g_invalidated, (std::vector<int>{2, 2}));  // not painted: its handles invalidated
    EXPECT_FALSE(g_contextOpenDuringDimensions);
    // Dimensions on top: once, after everything.
    pCurPov->dwFlags = 0x10 | POV_DIMENSIONSLAST;
    g_dimensionCalls.clear(), g_invalidated.clear();
    DRAW_DrawQUARTZ(nullptr, world, &rect, DRAWF_SCREEN, &rect);
    EXPECT_EQ(g_dimensionCalls, (std::vector<int>{5}));
    // A reduced drawing draws no dimensions and no facets.
    g_dimensionCalls.clear();
    DRAW_DrawQUARTZ(nullptr, world, &rect, DRAWF_SKETCH, &rect);
    EXPECT_TRUE(g_dimensionCalls.empty());
    // Nothing after the background while the display is off.
    plat::PixelMap* m = GetGWorldPixMap(world);
    bNoDisplay = 1;
    pCurPov->iRenderType = 0;
    DRAW_DrawQUARTZ(nullptr, world, &rect, DRAWF_SCREEN, &rect);
    bNoDisplay = 0;
    EXPECT_EQ(Rgb(m, 100, 50), kWhite);
    EXPECT_EQ(pQuartzContext, nullptr);
    pPriority = savedList, iNbPriority = savedCount;
    drawPass = saved;
}

TEST_F(Quartz, LocalVectorThroughThePixelPort) {
    TopView view;
    GWorldPtr world = NewGWorld(Rect{0, 0, 200, 200});
    GrafPtr previous = GetPort();
    SetPort(world);
    const uint8_t fast = bUseFastDraw;
    bUseFastDraw = 0;
    NODE a{}, b{};
    a.x = -30, a.y = 2;  // beyond the left edge: cut to the view
    b.x = 5, b.y = 2;
    DRAW_DrawLocalVectorClipped(0, &a, &b, 0, &all);
    bUseFastDraw = fast;
    SetPort(previous);
    plat::PixelMap* m = GetGWorldPixMap(world);
    float sx, sy;
    TopView::screen(0, 2, &sx, &sy, &all);
    EXPECT_NE(Rgb(m, int(sx), int(sy)), kWhite);
    EXPECT_NE(Rgb(m, 1, int(sy)), kWhite);
    TopView::screen(8, 2, &sx, &sy, &all);
    EXPECT_EQ(Rgb(m, int(sx), int(sy)), kWhite);
    EXPECT_FLOAT_EQ(a.xs, 100 - 30 * 8);  // the screen positions are written back, before the cut
    DisposeGWorld(world);
}

TEST_F(GridFeedback, SelectedFacetsNormalsAndContour) {
    TopView view;
    ASSERT_EQ(LAY_InitTable(), 1);
    LAYER* l = LAY_Create(1, 0, 0);
    // A square in the XY plane at the origin, its normal along z: seen from the top the arrow has no length.
    Node_AddLone(l, -3, -3, 0, 0);
    Node_AddLone(l, 3, -3, 0, 0);
    Node_AddLone(l, 3, 3, 0, 0);
    Node_AddLone(l, -3, 3, 0, 0);
    for (int i = 0; i < 4; ++i) Model_GetScreenCoord(&l->pNode[i].x, nullptr, &rectDrawWin);
    Facet_Add(l, 0, 1, 4, 0, 1, 2, 3, nullptr, 0, 0);
    Vector_Add(l, 0, 1, 0, nullptr, 0, 0);
    int32_t one[1] = {0};
    l->selFacet.pList = one, l->selFacet.iNb = 1;
    plat::PixelMap* overlay = plat::WindowPort(OverlayWindow(hwndDraw, 0));
    OVERLAY_EraseOverlayOfWindow(hwndDraw, 0);
    Facet_SelectionShowNormale();
    float cx, cy;
    TopView::screen(0, 0, &cx, &cy, &rectDrawWin);
    int n = 0;
    for (int dy = -25; dy <= 25; ++dy)
        for (int dx = -25; dx <= 25; ++dx) n += Alpha(overlay, int(cx) + dx, int(cy) + dy) > 0;
    EXPECT_EQ(n, 0);  // an edge-on normal draws nothing
    // The contour of the selection in the window's port: the edge on a vector in colour 2 (blue).
    Facet_SelectionShowContour();
    plat::PixelMap* port = GetPortPixMap(GetWindowPort(hwndDraw));
    float sx, sy;
    TopView::screen(0, -3, &sx, &sy, &rectDrawWin);
    bool blue = false;
    for (int dy = -1; dy <= 1; ++dy) blue |= Rgb(port, int(sx), int(sy) + dy) == 0x0000FFu;
    EXPECT_TRUE(blue);
    l->selFacet.pList = nullptr, l->selFacet.iNb = 0;
    LAY_FreeTable();
}

// The node markers in each style, in both passes, at pixels worked out from the marker shapes; hidden nodes and
// nodes outside the rectangle are left out, and node numbers are written beside the nodes only when asked.
TEST_F(Quartz, NodeMarkersInEachStyleAndTheNodeNumbers) {
    const int savedStyle = iNodeStyle;
    const NODERGB savedColour = NodeRGBColor;
    NodeRGBColor = {0xffff, 0, 0};
    constexpr uint32_t kRed = 0xFF0000;
    struct Case {
        int style;
        std::vector<std::pair<int, int>> inked, clear;  // offsets from the node
    };
    const Case cases[] = {
        {1, {{-3, -3}, {3, 3}, {-1, -1}, {0, 0}}, {{0, -3}, {-3, 0}, {5, 5}, {-5, 5}}},
        {2, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {{2, 0}, {0, 2}}},
        {3, {{-5, 0}, {-3, 0}, {5, 0}, {0, -5}, {0, 5}}, {{0, 0}, {-1, 0}, {0, 1}, {-6, 0}}},
        {4, {{0, 0}}, {{1, 0}, {0, 1}, {-1, 0}}},
    };
    for (const Case& k : cases) {
        iNodeStyle = k.style;
        GWorldPtr world = NewGWorld(Rect{0, 0, 200, 200});
        ASSERT_NE(world, nullptr);
        GrafPtr previous = GetPort();
        SetPort(world);
        const uint8_t fast = bUseFastDraw;
        bUseFastDraw = 0;
        FixtureLayer f;
        f.node(50, 50);
        f.node(120, 80);
        const int hidden = f.node(150, 150);
        f.nodes[hidden].bFlags = NODE_NOTDRAWN;
        f.node(250, 20);  // outside the rectangle
        Node_DrawLayer(world, f.get(), DRAWF_SCREEN, &all);
        bUseFastDraw = fast;
        SetPort(previous);
        plat::PixelMap* m = GetGWorldPixMap(world);
        for (auto [x, y] : {std::pair{50, 50}, std::pair{120, 80}}) {
            for (auto [dx, dy] : k.inked) EXPECT_EQ(Rgb(m, x + dx, y + dy), kRed) << k.style << " " << dx << "," << dy;
            for (auto [dx, dy] : k.clear) EXPECT_NE(Rgb(m, x + dx, y + dy), kRed) << k.style << " " << dx << "," << dy;
        }
        if (k.style == 2) { EXPECT_EQ(Rgb(m, 50, 50), kWhite); }  // the square's white centre
        int around = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) around += Rgb(m, 150 + dx, 150 + dy) != kWhite;
        EXPECT_EQ(around, 0) << k.style;
        DisposeGWorld(world);
        // The path-based pass puts the marker on the same node; nothing at the hidden one.
        plat::EndContext(c);
        plat::DisposePixelMap(map);
        map = plat::NewPixelMap(200, 200);
        c = plat::BeginContext(map);
        plat::SetFillColour(c, {1, 1, 1, 1});
        plat::FillRect(c, {0, 0, 200, 200});
        Node_DrawLayerQUARTZ(c, f.get(), DRAWF_SCREEN, &all);
        finish();
        int red = 0, stray = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
                const uint32_t p = Rgb(map, 50 + dx, 50 + dy);
                red += (p & 0xFF0000) == 0xFF0000 && (p & 0xFFFF) < 0x8080;
                stray += Rgb(map, 150 + dx, 150 + dy) != kWhite;
            }
        EXPECT_GT(red, 0) << k.style;
        EXPECT_EQ(stray, 0) << k.style;
        EXPECT_EQ(Rgb(map, 25, 25), kWhite) << k.style;  // nothing between the nodes
        EXPECT_EQ(Rgb(map, 85, 65), kWhite) << k.style;
        c = plat::BeginContext(map);
    }
    // Node numbers: none unless asked; then ink right of each drawn node.
    FixtureLayer f;
    f.node(40, 100);
    plat::SetFillColour(c, {1, 1, 1, 1});
    plat::FillRect(c, {0, 0, 200, 200});
    bNodesNumbers = 0;
    Node_DrawNodeNbrsQUARTZ(c, f.get(), DRAWF_SCREEN, &all);
    bNodesNumbers = 1;
    f.node(100, 100);
    Node_DrawNodeNbrsQUARTZ(c, f.get(), DRAWF_SCREEN, &all);
    bNodesNumbers = 0;
    finish();
    auto inkRightOf = [&](int x, int y) {
        int n = 0;
        for (int dy = -14; dy <= 4; ++dy)
            for (int dx = 2; dx <= 12; ++dx) n += Rgb(map, x + dx, y + dy) != kWhite;
        return n;
    };
    EXPECT_GT(inkRightOf(40, 100), 0);
    EXPECT_GT(inkRightOf(100, 100), 0);
    iNodeStyle = savedStyle;
    NodeRGBColor = savedColour;
}

// The layer's clipping contour for a context whose y grows upward from the given height: the contour's screen
// points turned over that height, then the clip; without the view's contour switch nothing is clipped.
TEST_F(Quartz, TheClippingContourOfAnUpwardContext) {
    ASSERT_EQ(LAY_InitTable(), 1);
    LAYER* l = LAY_Create(1, 0, 0);
    ASSERT_NE(l, nullptr);
    const float corners[4][2] = {{20, 20}, {80, 20}, {80, 60}, {20, 60}};
    int32_t* nodes = nullptr;
    ASSERT_EQ(AllocPtr2_(&nodes, 0, 4 * 4), 1);
    for (int i = 0; i < 4; ++i) {
        Node_AddLone(l, 0, 0, 0, 0);
        l->pNode[i].xs = corners[i][0], l->pNode[i].ys = corners[i][1];
        nodes[i] = i;
    }
    ASSERT_NE(Object_Add(l, "Contour", nodes, 4, 12, 1, 0, 0), nullptr);
    pCurPov->iRenderType = 0;
    pCurPov->dwFlags |= 0x20000000;
    plat::SaveState(c);
    LAY_ClipToObjForDimQUARTZ(c, l, 200);  // y 20..60 becomes 140..180
    plat::SetFillColour(c, {1, 0, 0, 1});
    plat::FillRect(c, {0, 0, 200, 200});
    plat::RestoreState(c);
    pCurPov->dwFlags &= ~0x20000000u;
    plat::SaveState(c);
    LAY_ClipToObjForDimQUARTZ(c, l, 200);
    plat::SetFillColour(c, {0, 0, 1, 1});
    plat::FillRect(c, {150, 0, 200, 10});  // no contour switch: drawn where the contour is not
    plat::RestoreState(c);
    finish();
    EXPECT_EQ(Rgb(map, 50, 160), 0xFF0000u);
    EXPECT_EQ(Rgb(map, 50, 40), kWhite);
    EXPECT_EQ(Rgb(map, 10, 160), kWhite);
    EXPECT_EQ(Rgb(map, 175, 5), 0x0000FFu);
    LAY_FreeTable();
}
