// Dimensions drawn into an off-screen map: the horizontal and the aligned dimension with their extension lines,
// dimension line, end marks and text, at two dimension scales, and the end marks' kinds and extents.
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dimensions/cotdraw.h"
#include "drawing/dispatch.h"
#include "drawfixture.h"
#include "model/xmath.h"
#include "panels/dimfonts.h"
#include "panels/palette.h"
#include "platform/graphics.h"
#include "windowing/gdi.h"

namespace {

TEST_F(DimDrawTest, EndMarksHaveTheirBarbsAndExtents)
{
    Map m;
    plat::ErasePixelMap(m.map, {1, 1, 1, 1});
    plat::Context* c = plat::BeginContext(m.map);
    plat::SetAntialias(c, false);
    E_PEN pen{16, 1, 1, 1.0f};   // colour 1: black
    float extent = -1;
    Cotation_DrawExtremite(c, 100, 100, 2, 0.0f, &pen, 17.0f, 350, 100, 350, DRAWF_SCREEN, &extent, true);
    EXPECT_NEAR(extent, 334.7, 0.05);
    // Kind 4 turned by pi: barbs at x = 300 - 9.49, pointing away from the line.
    Cotation_DrawExtremite(c, 300, 100, 4, 0.0f, &pen, 17.0f, 350, 100, 350, DRAWF_SCREEN, &extent, true);
    plat::EndContext(c);
    const auto px = m.rgba();
    // L = 350 x 0.001 x 72 x 0.3937 = 9.92 px: barbs end at (109, 97) and (109, 103); the inside is filled.
    EXPECT_TRUE(InkedNear(px, 109, 97, 0));
    EXPECT_TRUE(InkedNear(px, 109, 103, 0));
    EXPECT_TRUE(Inked(px, 106, 100));
    EXPECT_FALSE(Inked(px, 112, 100));
    EXPECT_FALSE(Inked(px, 95, 100));
    EXPECT_TRUE(InkedNear(px, 291, 97));
    EXPECT_TRUE(InkedNear(px, 291, 103));
    EXPECT_FALSE(Inked(px, 309, 100));

    // The extents of every kind, in hundredths of a millimetre, whatever the zoom.
    struct Case {
        int kind;
        float extent;
    } cases[] = {{0, 334.7f}, {1, 334.7f}, {3, 334.7f}, {6, 334.7f}, {7, 200}, {8, 200}, {9, 494.9f}, {10, 494.9f},
                 {11, 494.9f}, {12, 494.9f}, {13, 494.9f}, {14, 334.7f}, {15, 200}, {16, 200}};
    plat::Context* c2 = plat::BeginContext(m.map);
    for (const Case& k : cases) {
        float e = -1;
        Cotation_DrawExtremite(c2, 50, 50, k.kind, 0.3f, &pen, 17.0f, 350, 100, 350, DRAWF_SCREEN, &e, true);
        EXPECT_NEAR(e, k.extent, 0.1) << "kind " << k.kind;
    }
    float e = 7;
    Cotation_DrawExtremite(c2, 50, 50, 17, 0.3f, &pen, 17.0f, 350, 100, 350, DRAWF_SCREEN, &e, true);
    EXPECT_EQ(e, 7) << "a kind outside the table leaves the extent";
    plat::EndContext(c2);
}

TEST_F(DimDrawTest, HorizontalDimensionAtTwoScales)
{
    ASSERT_EQ(Make(0, {0, 1, -3}, 2, "\\M"), 1);
    COTATION& d = layer->pCotation[0];
    d.flTextOffset[0] = 0;
    const float* off = d.pData->lin.flLineOffset;
    for (float viewScale : {0.0f, pCurPov->flOrthoScale / 2}) {
        flCotationViewScale = viewScale;
        const float r = Cotation_CalculViewScaleRatio(DRAWF_SCREEN);
        EXPECT_FLOAT_EQ(r, viewScale == 0 ? 1.0f : 2.0f);
        Map m;
        Draw(m);
        const auto px = m.rgba();
        float f1x, f1y, f2x, f2y, n1x, n1y;
        Screen(0, off[1], 0, &f1x, &f1y);
        Screen(100, off[1], 0, &f2x, &f2y);
        Screen(0, 0, 0, &n1x, &n1y);
        ASSERT_LT(f1x, f2x);
        // The dimension line, its extension line and the arrows of kind 2 at both feet (barbs 9.92 x r px long).
        const double L = 350 * 0.001 * 72 * 0.3937007784843445 * r, h = 17 * M_PI / 180;
        EXPECT_TRUE(InkedNear(px, (f1x + f2x) / 2, f1y));
        EXPECT_TRUE(InkedNear(px, n1x, (n1y + f1y) / 2));
        EXPECT_TRUE(InkedNear(px, f1x + L * std::cos(h), f1y - L * std::sin(h)));
        EXPECT_TRUE(InkedNear(px, f2x - L * std::cos(h), f2y + L * std::sin(h)));
        EXPECT_FALSE(Inked(px, int(f1x + L * std::cos(h)), int(f1y - L * std::sin(h) - 4 * r)));
        // The text: above the line, centred between the feet, horizontal; its box is the handle box.
        double hx[4], hy[4];
        Handles(d, hx, hy);
        const double W = hx[1] - hx[0], H = hy[3] - hy[0];
        EXPECT_GE(W, 20);
        EXPECT_EQ(hy[1], hy[0]) << "a horizontal text";
        EXPECT_NEAR(hx[0] + W / 2, (f1x + f2x) / 2, 1.5);
        EXPECT_NEAR(hy[3], f1y, 1.5) << "the box's lower edge on the line";
        // The text's size follows the scale: 10 points at 72 dpi are 10 pixels per unit ratio.
        EXPECT_NEAR(H, std::max(10.0, 10 * r * 1.15), 0.35 * 10 * r);
        bool ink = false;
        for (int y = int(hy[0]); y < int(hy[3]) && !ink; ++y)
            for (int x = int(hx[0]); x < int(hx[1]) && !ink; ++x)
                ink = Inked(px, x, y);
        EXPECT_TRUE(ink) << "the text is drawn in its box";
    }
}

TEST_F(DimDrawTest, AlignedDimensionTextFollowsTheLine)
{
    // Nodes 0 (0, 0) and 6 (300, 80): the line rises to the right on the screen.
    ASSERT_EQ(Make(2, {0, 6, -1}, 2, "\\M"), 1);
    COTATION& d = layer->pCotation[0];
    d.flTextOffset[0] = 0;
    Map m;
    Draw(m);
    const auto px = m.rgba();
    const float* off = d.pData->lin.flLineOffset;
    float qx, qy, qz;
    ASSERT_TRUE(Math_ProjectionOrthoPointSurDroite(off[0], off[1], off[2], 0, 0, 0, 300, 80, 0, &qx, &qy, &qz));
    const float e[3] = {off[0] - qx, off[1] - qy, off[2] - qz};
    float f1x, f1y, f2x, f2y;
    Screen(e[0], e[1], e[2], &f1x, &f1y);
    Screen(300 + e[0], 80 + e[1], e[2], &f2x, &f2y);
    const double theta = std::atan2(-(f2y - f1y), f2x - f1x);
    ASSERT_GT(theta, 0.1);
    EXPECT_TRUE(InkedNear(px, (f1x + f2x) / 2, (f1y + f2y) / 2));
    // Kind 2 arrows: the barb at the first foot along theta + half-angle.
    const double L = 350 * 0.001 * 72 * 0.3937007784843445, h = 17 * M_PI / 180;
    // Ends are drawn at the rounded feet.
    const double r1x = std::round(f1x), r1y = std::round(f1y), r2x = std::round(f2x), r2y = std::round(f2y);
    EXPECT_TRUE(InkedNear(px, r1x + L * std::cos(theta + h), r1y - L * std::sin(theta + h)));
    EXPECT_TRUE(InkedNear(px, r1x + L * std::cos(theta - h), r1y - L * std::sin(theta - h)));
    EXPECT_TRUE(InkedNear(px, r2x - L * std::cos(theta - h), r2y + L * std::sin(theta - h)));
    EXPECT_TRUE(InkedNear(px, r2x - L * std::cos(theta + h), r2y + L * std::sin(theta + h)));
    // The box turned by theta, its lower edge on the line, centred on the line's middle.
    double hx[4], hy[4];
    Handles(d, hx, hy);
    EXPECT_NEAR(std::atan2(-(hy[1] - hy[0]), hx[1] - hx[0]), theta, 0.02);
    const double W = std::hypot(hx[1] - hx[0], hy[1] - hy[0]);
    const double bx = hx[3] + (hx[2] - hx[3]) / 2, by = hy[3] + (hy[2] - hy[3]) / 2;   // middle of the lower edge
    EXPECT_GE(W, 20);
    EXPECT_NEAR(bx, (f1x + f2x) / 2, 2.0);
    EXPECT_NEAR(by, (f1y + f2y) / 2, 2.0);
    EXPECT_FLOAT_EQ(Cotation_GetDimLineAngle(&d, layer, &rectDrawWin), float(float(theta) * 57.29577951308232));
}

TEST_F(DimDrawTest, HiddenDimensionsDrawNothingAndInvalidatedHandles)
{
    ASSERT_EQ(Make(0, {0, 1, -3}, 2, "\\M"), 1);
    pCurPov->dwFlags &= ~0x2000u;
    Map m;
    Draw(m);
    const auto px = m.rgba();
    bool any = false;
    for (int y = 0; y < kH && !any; ++y)
        for (int x = 0; x < kW && !any; ++x)
            any = Inked(px, x, y);
    EXPECT_FALSE(any);
    Cotation_InvalidateHandles(layer);
    for (int32_t w : layer->pCotation[0].ptHandle)
        EXPECT_EQ(w, 32767);
    layer->pCotation[0].ptHandle[0] = 5;
    bComputeAllDimHandles = 1;
    Cotation_InvalidateHandles(layer);
    bComputeAllDimHandles = 0;
    EXPECT_EQ(layer->pCotation[0].ptHandle[0], 5);
}

}  // namespace

namespace {

TEST_F(DimDrawTest, TopographicPointOnItsLeaderWithItsDressing)
{
    ASSERT_EQ(Make(9, {5}, 1, "\\Z"), 1);
    COTATION& d = layer->pCotation[0];
    d.flTextOffset[0] = 0;
    COTPOINT& pt = d.pData->pt;
    // A straight leader from the node to 40 right and 30 up, then the text's box bottom-centre at its end.
    const float points[6] = {0, 0, 0, 40, 30, 0};
    ASSERT_EQ(Cotation_SetDesignPoints(d.pData, COT_POINT, points, 2), 1);
    pt.Design.uFlags = 1;
    pt.Design.Pen = {16, 1, 1, 1.0f};
    pt.Design.iEnd = 8;   // a dot at the designated point
    pt.Text.uTextFlags = 0x40 | 0x400 | 2;
    // A filled, framed rectangle 200 hundredths of a millimetre (5 pixels) around the text.
    const int fillIndex = 3;
    pt.Habillage.uFlags = 0x10 | 0x4000 | 0x1000;
    pt.Habillage.uFillColor = uint32_t(fillIndex);
    pt.Habillage.flMargin = 200;
    pt.Habillage.Pen = {16, 1, 1, 1.0f};
    Map m;
    Draw(m);
    const auto px = m.rgba();
    const NODE& n = layer->pNode[5];
    float ax, ay, ex, ey;
    Screen(n.x, n.y, n.z, &ax, &ay);
    Screen(n.x + 40, n.y + 30, n.z, &ex, &ey);
    EXPECT_TRUE(InkedNear(px, (ax + ex) / 2, (ay + ey) / 2)) << "the leader";
    EXPECT_TRUE(Inked(px, int(std::round(ax)), int(std::round(ay)))) << "the dot at the designated point";
    double hx[4], hy[4];
    Handles(d, hx, hy);
    const double W = hx[1] - hx[0], H = hy[3] - hy[0];
    EXPECT_NEAR(hx[0] + W / 2, ex, 1.5);
    EXPECT_NEAR(hy[0] + H, ey, 1.5);
    // The dressing: the fill colour just inside the grown box's corner, white just outside, the frame on its edge.
    const RGBColor fill = PALETTEINDEX(fillIndex);
    auto is = [&](int x, int y, const RGBColor& c) {
        const uint8_t* p = &px[size_t(y * kW + x) * 4];
        return std::abs(p[0] - c.red / 257) < 8 && std::abs(p[1] - c.green / 257) < 8 && std::abs(p[2] - c.blue / 257) < 8;
    };
    const int left = int(hx[0]) - 5, top = int(hy[0]) - 5;
    EXPECT_TRUE(is(left + 2, top + 2, fill));
    EXPECT_FALSE(Inked(px, left - 3, top + 2));
    EXPECT_TRUE(InkedNear(px, left, top + 4, 1)) << "the frame";
}

}  // namespace

namespace {

TEST_F(DimDrawTest, HatchedRegionLinesAtTheirPeriod)
{
    // Nodes (0, 0) (100, 0) (100, 50) (0, 50): a 150 x 75 pixel box from (100, 225) to (250, 300).
    ASSERT_EQ(Make(6, {0, 1, 2, 3}, 4, nullptr), 1);
    COTATION& d = layer->pCotation[0];
    d.flTextOffset[0] = 0;
    E_HACHURES& h = d.pData->hach;
    h.flAngle = 0;
    h.uFlags = 1;   // anchored at the first node
    h.Pen = {16, 1, 1, 1.0f};
    for (MOTIFLINE& f : h.family)
        f = MOTIFLINE{};
    // 10 pixels between lines: 10 / (0.001 x 0.3937 x 72) hundredths of a millimetre.
    h.family[0].spacing = float(10 / (0.001 * 0.39370078 * 72));
    h.family[1].spacing = 49;   // too fine: not drawn
    h.family[1].angle = 90;
    Map m;
    Draw(m);
    auto px = m.rgba();
    for (int y = 230; y <= 300; y += 10) {
        EXPECT_TRUE(Inked(px, 175, y)) << "a line at y = " << y;
        EXPECT_TRUE(Inked(px, 102, y)) << "from the left edge, y = " << y;
        EXPECT_FALSE(Inked(px, 175, y - 5)) << "between lines above y = " << y;
        EXPECT_FALSE(Inked(px, 260, y)) << "outside the region, y = " << y;
    }
    EXPECT_FALSE(Inked(px, 175, 225)) << "no line along the top edge";
    EXPECT_FALSE(Inked(px, 178, 262)) << "the family of spacing 49 is not drawn";
    // The handle box: 20 x 10 pixels above and right of the first node.
    EXPECT_EQ(d.ptHandle[0], 300);
    EXPECT_EQ(d.ptHandle[1], 100);
    EXPECT_EQ(d.ptHandle[4], 290);
    EXPECT_EQ(d.ptHandle[5], 120);
    // At spacing 50 the second family (vertical lines, 50 x 0.0283 = 1.4 pixels apart) is drawn.
    h.family[1].spacing = 50;
    Draw(m);
    px = m.rgba();
    EXPECT_TRUE(InkedNear(px, 178, 262, 1));
}

}  // namespace

namespace {

TEST_F(DimDrawTest, MovedTextPlacesBesideItsAnchors)
{
    // A from (100, 50) to B at (300, 50) on the screen, a text of 40 x 12.
    CDS st;
    Cotation_CDSInit(&st);
    struct Case {
        uint32_t flags;
        float cx, cy, kx, ky;
    } cases[] = {
        {0x20 | 0x400 | 0x40, 200, 44, 180, 38},             // centred above
        {0x20 | 0x200 | 0x80000 | 0x40, 70, 44, 50, 38},     // outside, before A
        {0x20 | 0x200 | 0x40, 100 + 20 + 5 + 3, 44, 108, 38}, // inside at A, 3 pixels of end room
        {0x20 | 0x100, 300 - 20 - 5 - 4, 50 + 2.5f + 6, 251, 52.5f},   // at B, below
        {0x400, 200, 50, 180, 44},                           // not along the line: centred between
    };
    for (const Case& k : cases) {
        st.Text.uTextFlags = k.flags;
        COTSCREENPT a{0, 0, 0, 100, 50};
        COTSCREENPT b{200.0f / 1.5f, 250.0f / 1.5f, 0, 0, 0};
        float centre[2], corner[2];
        Cotation_FindTextStandardPositionCenter(&st, 0, 0, 1, 40, 12, &a, &b, &rect, 3, 4, false, centre, corner);
        EXPECT_NEAR(b.xs, 300, 0.01);
        EXPECT_NEAR(centre[0], k.cx, 0.01) << std::hex << k.flags;
        EXPECT_NEAR(centre[1], k.cy, 0.01) << std::hex << k.flags;
        EXPECT_NEAR(corner[0], k.kx, 0.01) << std::hex << k.flags;
        EXPECT_NEAR(corner[1], k.ky, 0.01) << std::hex << k.flags;
    }
    // Along a line turned by 90 degrees the box turns about A: centred above means left of the upward line.
    st.Text.uTextFlags = 0x20 | 0x400 | 0x40;
    COTSCREENPT a{0, 0, 0, 100, 250};
    COTSCREENPT b{0, 250.0f / 1.5f, 0, 0, 0};   // (100, 50): 200 pixels above A
    float centre[2], corner[2];
    Cotation_FindTextStandardPositionCenter(&st, float(M_PI / 2), 1, 0, 40, 12, &a, &b, &rect, 0, 0, false, centre,
                                            corner);
    EXPECT_NEAR(centre[0], 100 - 6, 0.01);
    EXPECT_NEAR(centre[1], 150, 0.01);
    Cotation_CDSFree(&st);
}

// The upper-left corner of an angle's text box (w by h) centred on (x, y) and turned by phi; with the text flags
// 0x20 and 0x40 (above the line) moved out by half its height.
void AngleTextCorner(const COTATION& d, double x, double y, double w, double h, double phi, double* cx, double* cy)
{
    const double co = std::cos(phi), si = std::sin(phi);
    *cx = x - co * w / 2 - si * h / 2;
    *cy = si * w / 2 - co * h / 2 + y;
    const uint32_t fl = Cotation_TextBlock(d.pData, d.iType)->uTextFlags;
    ASSERT_EQ(fl & 0x118, 0x0u);
    if ((fl & 0x60) == 0x60)
        *cx -= si * h / 2, *cy -= co * h / 2;
    *cx = std::round(*cx), *cy = std::round(*cy);
}

TEST_F(DimDrawTest, AngleGeometryPicksTheSectorOfThePlacementPoint)
{
    // Screen positions only (view code 4): a horizontal line and one at 30 degrees through (100, 100).
    const double t = M_PI / 6;
    const COTSCREENPT n0{0, 0, 0, 100, 100}, n1{0, 0, 0, 200, 100}, n2{0, 0, 0, 100, 100},
        n3{0, 0, 0, float(100 + 100 * std::cos(t)), float(100 - 100 * std::sin(t))};
    struct Case {
        double placeAngle;   // y up, from the intersection
        double value;
    } cases[] = {{t / 2, t}, {t + 0.3, M_PI - t}, {M_PI + t / 2, t}, {-0.4, M_PI - t}};
    for (const Case& k : cases) {
        const COTSCREENPT p{0, 0, 0, float(100 + 50 * std::cos(k.placeAngle)), float(100 - 50 * std::sin(k.placeAngle))};
        COTSCREENPT c{}, s{}, e{};
        float a, b, r;
        ASSERT_TRUE(Cotation_AngleCalcul3D(n0, n1, n2, n3, p, &c, &s, &e, &a, &b, &r, 4));
        EXPECT_NEAR(b - a, k.value, 1e-5) << k.placeAngle;
        EXPECT_NEAR(r, 50, 1e-3);
        EXPECT_NEAR(std::hypot(s.xs - 100, s.ys - 100), 50, 1e-3);
        // The placement direction lies between start and end (screen angles, y down).
        double m = -k.placeAngle;
        while (m < a)
            m += 2 * M_PI;
        EXPECT_LE(m, b + 1e-5) << k.placeAngle;
    }
    COTSCREENPT c{}, s{}, e{};
    float a, b, r;
    const COTSCREENPT m1{0, 0, 0, 100, 150}, m2{0, 0, 0, 200, 150}, p{0, 0, 0, 150, 120};
    EXPECT_FALSE(Cotation_AngleCalcul3D(n0, n1, m1, m2, p, &c, &s, &e, &a, &b, &r, 4)) << "parallel lines";

    // At a vertex: a right angle measured inside and outside, collinear arms, the point on the vertex.
    const COTSCREENPT v{0, 0, 0, 100, 100}, up{0, 0, 0, 100, 50};
    float angle;
    uint8_t inside = 0, order = 0;
    COTSCREENPT q1{}, q2{};
    EXPECT_TRUE(Cotation_AngleCalcul3Pts3D(n1, v, up, {0, 0, 0, 120, 80}, &q1, &q2, &angle, &r, &inside, 4, &order));
    EXPECT_NEAR(angle, M_PI / 2, 1e-5);
    EXPECT_TRUE(Cotation_AngleCalcul3Pts3D(n1, v, up, {0, 0, 0, 80, 120}, &q1, &q2, &angle, &r, &inside, 4, &order));
    EXPECT_NEAR(angle, 3 * M_PI / 2, 1e-5);
    EXPECT_FALSE(inside);
    const COTSCREENPT left{0, 0, 0, 0, 100};
    EXPECT_FALSE(Cotation_AngleCalcul3Pts3D(n1, v, left, {0, 0, 0, 120, 80}, &q1, &q2, &angle, &r, &inside, 4, &order));
    EXPECT_FLOAT_EQ(angle, float(M_PI));
    EXPECT_FALSE(Cotation_AngleCalcul3Pts3D(n1, v, up, v, &q1, &q2, &angle, &r, &inside, 4, &order));
    EXPECT_EQ(angle, 0);
    // On an arm: inside a convex angle, outside a reflex one.
    EXPECT_TRUE(Cotation_PointInsideArcDimLine(v, n1, up, {0, 0, 0, 150, 100}));
    EXPECT_FALSE(Cotation_PointInsideArcDimLine(v, n1, {0, 0, 0, 100, 150}, {0, 0, 0, 150, 100}));
}

class DimAngleDrawTest : public DimDrawTest {
protected:
    // Node 9 at 30 degrees from node 0 on the first node's 100-unit circle; the dimension's arc and extension lines
    // solid without gap or overshoot, arrows at both ends.
    COTATION& MakeAngle(int type, std::initializer_list<int> nodes, float px, float py)
    {
        Node_AddLone(layer, float(100 * std::cos(M_PI / 6)), 50, 0, 0);
        NODE& n9 = layer->pNode[layer->iNbNode - 1];
        Screen(n9.x, n9.y, n9.z, &n9.xs, &n9.ys);
        EXPECT_EQ(Make(type, nodes, 4), 1);
        COTATION& d = layer->pCotation[0];
        COTLINEAR& lin = d.pData->ang.lin;
        const NODE& first = layer->pNode[d.piNode[0]];
        lin.flLineOffset[0] = px - first.x, lin.flLineOffset[1] = py - first.y, lin.flLineOffset[2] = -first.z;
        lin.TCote.Pen.iLineType = 1;
        lin.TCote.iEnd1 = lin.TCote.iEnd2 = 2;
        lin.TCote.flOvershoot = 0;
        lin.TRappel.Pen.iLineType = 1;
        lin.TRappel.uFlags = 0x14;
        lin.TRappel.flGap = lin.TRappel.flOvershoot = 0;
        std::memset(d.flTextOffset, 0, sizeof d.flTextOffset);
        return d;
    }
    // Screen (x, y) of model (x, y) in the view of the fixture: origin at (100, 300), 1.5 pixels a unit.
    static double SX(double x) { return 100 + 1.5 * x; }
    static double SY(double y) { return 300 - 1.5 * y; }
    // An arrow of kind 2 at (x, y) pointing along a (y up): both barbs inked, nothing on the far side.
    static void ExpectArrow(const std::vector<uint8_t>& px, double x, double y, double a, const char* where)
    {
        const double L = 350 * 0.001 * 72 * 0.3937007784843445, h = 17 * M_PI / 180;
        x = std::round(x), y = std::round(y);
        EXPECT_TRUE(InkedNear(px, x + L * std::cos(a + h), y - L * std::sin(a + h), 2)) << where;
        EXPECT_TRUE(InkedNear(px, x + L * std::cos(a - h), y - L * std::sin(a - h), 2)) << where;
        EXPECT_FALSE(InkedNear(px, x - L * std::cos(a + h), y + L * std::sin(a + h), 0)) << where;
    }
};

TEST_F(DimAngleDrawTest, AngleBetweenTwoLines)
{
    // Lines 0-1 (the x axis) and 0-9 (30 degrees) meet at node 0; the placement point (120, 30) lies in the
    // 30-degree sector, beyond both nodes: the extension lines bridge the nodes and the arc's ends.
    COTATION& d = MakeAngle(8, {0, 1, 0, 9, -4}, 120, 30);
    Map m;
    Draw(m);
    const auto px = m.rgba();
    const double r = 1.5 * std::hypot(120.0, 30.0), kx = SX(0), ky = SY(0);
    for (int k = 0; k <= 12; ++k) {
        const double t = -M_PI / 6 + k * M_PI / 72;
        EXPECT_TRUE(InkedNear(px, kx + r * std::cos(t), ky + r * std::sin(t))) << "arc at step " << k;
    }
    EXPECT_FALSE(InkedNear(px, kx + (r + 5) * std::cos(-0.4), ky + (r + 5) * std::sin(-0.4)));
    EXPECT_FALSE(InkedNear(px, kx + (r - 5) * std::cos(-0.4), ky + (r - 5) * std::sin(-0.4)));
    EXPECT_FALSE(InkedNear(px, kx + r * std::cos(0.15), ky + r * std::sin(0.15))) << "the arc stops at the line";
    // Ends: at the start (the 30-degree line) pointing along the arc, at the end (the x axis) back along it.
    ExpectArrow(px, kx + r * std::cos(M_PI / 6), ky - r * std::sin(M_PI / 6), -M_PI / 3, "start");
    ExpectArrow(px, kx + r, ky, M_PI / 2, "end");
    // Extension lines from node 1 and node 9 out to the arc; none between the intersection and the nodes.
    EXPECT_TRUE(InkedNear(px, (SX(100) + kx + r) / 2, ky, 0));
    EXPECT_TRUE(InkedNear(px, kx + (150 + r) / 2 * std::cos(M_PI / 6), ky - (150 + r) / 2 * std::sin(M_PI / 6)));
    EXPECT_FALSE(InkedNear(px, SX(50), ky, 0));
    // The text centred on the middle of the arc, turned across the radius there.
    const double mid = -M_PI / 12, phi = M_PI / 2 - mid - M_PI;
    double hx[4], hy[4], cx, cy;
    Handles(d, hx, hy);
    AngleTextCorner(d, kx + r * std::cos(mid), ky + r * std::sin(mid), hx[1] - hx[0], hy[3] - hy[0], phi, &cx, &cy);
    EXPECT_GE(hx[1] - hx[0], 20);
    EXPECT_NEAR(hx[0], cx, 1.5);
    EXPECT_NEAR(hy[0], cy, 1.5);
}

TEST_F(DimAngleDrawTest, ReflexAngleAtAVertex)
{
    // Vertex node 0, arms to node 1 (0 degrees) and node 9 (30 degrees); the placement point (-40, -10) lies
    // outside the convex angle: the arc runs the 330 degrees the other way round.
    COTATION& d = MakeAngle(12, {1, 0, 0, 9, -4}, -40, -10);
    Map m;
    Draw(m);
    const auto px = m.rgba();
    const double r = 1.5 * std::hypot(40.0, 10.0), vx = SX(0), vy = SY(0);
    for (int k = 0; k <= 11; ++k) {
        const double t = k * (11 * M_PI / 6) / 11;   // screen angles, y down: from the x axis through the bottom
        EXPECT_TRUE(InkedNear(px, vx + r * std::cos(t), vy + r * std::sin(t))) << "arc at step " << k;
    }
    EXPECT_FALSE(InkedNear(px, vx + r * std::cos(-M_PI / 12), vy + r * std::sin(-M_PI / 12), 2))
        << "no arc inside the convex angle";
    EXPECT_FALSE(InkedNear(px, vx, vy + r + 5));
    EXPECT_FALSE(InkedNear(px, vx, vy + r - 5));
    ExpectArrow(px, vx + r, vy, -M_PI / 2, "first arm");
    ExpectArrow(px, vx + r * std::cos(M_PI / 6), vy - r * std::sin(M_PI / 6), 2 * M_PI / 3, "second arm");
    // Extension lines from the arm points in to the arc.
    EXPECT_TRUE(InkedNear(px, (SX(100) + vx + r) / 2, vy, 0));
    EXPECT_TRUE(InkedNear(px, vx + (150 + r) / 2 * std::cos(M_PI / 6), vy - (150 + r) / 2 * std::sin(M_PI / 6)));
    // The text at the middle of the reflex arc, opposite the narrow sector.
    const double beta = 13 * M_PI / 12, phi = beta + M_PI / 2 - 2 * M_PI;
    double hx[4], hy[4], cx, cy;
    Handles(d, hx, hy);
    AngleTextCorner(d, vx + r * std::cos(beta), vy - r * std::sin(beta), hx[1] - hx[0], hy[3] - hy[0], phi, &cx, &cy);
    EXPECT_NEAR(hx[0], cx, 1.5);
    EXPECT_NEAR(hy[0], cy, 1.5);
}

}  // namespace

// A designator's leader through three points: straight segments with flag 1, otherwise a smooth curve through the
// same points that leaves the straight segments between them.
TEST_F(DimDrawTest, DesignatorLeadersStraightAndSmooth)
{
    E_DESIGN g{};
    g.iSize = 68;
    g.Pen = E_PEN{16, 3, 1, 0};
    g.iEnd = 0;
    g.iNbBlocNode = 3;
    // Offsets from the anchor (model units): a tent over 160 units.
    const float pts[9] = {0, 0, 0, 80, 80, 0, 160, 0, 0};
    float ax, ay, mx, my, tx, ty;
    Screen(0, 0, 0, &ax, &ay);
    Screen(40, 40, 0, &mx, &my);  // the middle of the first straight segment
    Screen(80, 80, 0, &tx, &ty);  // the top point
    for (uint32_t flags : {1u, 0u}) {
        g.uFlags = flags;
        Map m;
        plat::ErasePixelMap(m.map, {1, 1, 1, 1});
        plat::Context* c = plat::BeginContext(m.map);
        COTSCREENPT anchor{0, 0, 0, 0, 0};
        Cotation_DrawDesign(c, &g, pts, &anchor, DRAWF_SCREEN, &rect);
        plat::EndContext(c);
        const std::vector<uint8_t> px = m.rgba();
        EXPECT_TRUE(InkedNear(px, ax, ay, 1)) << flags;
        EXPECT_TRUE(InkedNear(px, tx, ty, 1)) << flags;  // both pass through the points
        EXPECT_EQ(InkedNear(px, mx, my, 1), flags == 1) << flags;
        float ex, ey;
        Screen(160, 0, 0, &ex, &ey);
        // The anchor ends at the last point drawn: the point itself, or the curve's last sample just before it.
        EXPECT_NEAR(anchor.xs, ex, 2.0) << flags;
        EXPECT_NEAR(anchor.ys, ey, 2.0) << flags;
    }
}

// A stored font name keeps the first 31 characters of a longer one: the text is drawn in the installed font that
// starts so, whose whole name joins the dimension-font list once; a name installed as it is, or one that starts no
// installed font, adds nothing.
TEST_F(DimDrawTest, ALongFontNameIsDrawnByItsWholeName)
{
    const std::string longName = "Draw Test Sans Extra Condensed Light Oblique";
    struct Case {
        std::string stored;
        std::vector<std::string> after;
    } cases[] = {
        {longName.substr(0, 31), {"Arial", longName, ""}},
        {"draw test sans extra condensed ", {"Arial", longName, ""}},
        {"Draw Test Serif", {"Arial", ""}},
        {"Missing Test Sans", {"Arial", ""}},
    };
    ASSERT_EQ(Make(0, {0, 1, -3}, 2, "\\M"), 1);
    E_TEXT* text = Cotation_TextBlock(layer->pCotation[0].pData, layer->pCotation[0].iType);
    ASSERT_NE(text, nullptr);
    DIMFONTS* kept = pDimFontData;
    for (const Case& c : cases) {
        DIMFONTS fonts;
        fonts.systemFonts = {"Draw Test Serif", longName, "Draw Test Mono"};
        fonts.fonts = {DIMFONTENTRY{"Arial", 0}, DIMFONTENTRY{}};
        pDimFontData = &fonts;
        std::memset(text->Font.szName, 0, sizeof text->Font.szName);
        std::memcpy(text->Font.szName, c.stored.data(), c.stored.size());
        for (int pass = 0; pass < 2; ++pass) {
            Map m;
            Draw(m);
        }
        std::vector<std::string> names;
        for (const DIMFONTENTRY& e : fonts.fonts)
            names.push_back(e.name);
        EXPECT_EQ(names, c.after) << c.stored;
    }
    pDimFontData = kept;
}
