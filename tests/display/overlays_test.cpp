/*
 * Checks the line overlays of the 3D view: how many lines the rectangular and polar grids report,
 * how dash widths become a 16-bit OpenGL stipple, and what a missing auxiliary layer or a hidden
 * grid leaves out. The grids and the vector style depend on global settings, so a test writes
 * those globals first, calls the drawing code and then looks at its counts, the OpenGL state or
 * the pixels. Several of the changed globals are put back by hand at the end of a test.
 */
#include <GL/gl.h>

#include "display/overlays.h"
#include "drawing/editline.h"
#include "fixture.h"
#include "panels/grid.h"
#include "shell/globals.h"
#include "shell/metrics.h"

TEST_F(View3DTest, RectangularGridLines) {
    const float step[3] = {flGridStep[0], flGridStep[1], flGridStep[2]};
    const int ratio[3] = {iGridSRatio[0], iGridSRatio[1], iGridSRatio[2]};
    flGridOrg[0] = flGridOrg[1] = 0;
    flGridSize[0] = flGridSize[1] = 10;
    flGridStep[0] = flGridStep[1] = 1;
    iGridSRatio[0] = iGridSRatio[1] = 5;
    bGridSVisible = 1;
    TVGRIDCOUNT n;
    glBegin(GL_LINES);
    Tavrel_Draw_1GridVRK(0, &n);
    glEnd();
    EXPECT_EQ(n.majorH, 11);
    EXPECT_EQ(n.majorV, 11);
    EXPECT_EQ(n.minorH, 32) << "1.2 to 8.8 without the whole numbers";
    bGridSVisible = 0;
    for (int i = 0; i < 3; ++i) flGridStep[i] = step[i], iGridSRatio[i] = ratio[i];
}

TEST_F(View3DTest, PolarGridBoundaries) {
    const float shift = flGridAngleShift, start = flGridAngleStart, end = flGridAngleEnd, angle = flGridAngle;
    flGridAngle = 90, flGridAngleStart = 0, flGridAngleEnd = 360, flGridAngleShift = 0;
    TVGRIDCOUNT full;
    glBegin(GL_LINES);
    Tavrel_DRAW_1GridPolar(0, &full);
    flGridAngleShift = 30;
    TVGRIDCOUNT shifted;
    Tavrel_DRAW_1GridPolar(0, &shifted);
    glEnd();
    // A step of 90 degrees gives 360 / 90 = 4 radials; the two axes count as radials too when they
    // are shown.
    EXPECT_EQ(full.radials, 4 + (bAxe2DVisible ? 2 : 0)) << "no boundary lines for a whole turn";
    EXPECT_EQ(shifted.radials, 4 + 2 + (bAxe2DVisible ? 2 : 0)) << "both boundaries at 30 degrees";
    flGridAngleShift = shift, flGridAngleStart = start, flGridAngleEnd = end, flGridAngle = angle;
}

TEST(View3DOverlays, StipplesFromDashWidths) {
    const double dashes[2] = {4.2, -4.2};
    // A positive width is a dash and a negative one a gap, laid down from bit 0: 4.2 counts as 4
    // pixels, so four bits set and four clear fill the 16 bits twice.
    EXPECT_EQ(Tavrel_StipplePattern(dashes, 2), 0x0F0F);
    const double one[1] = {4.2};
    EXPECT_EQ(Tavrel_StipplePattern(one, 1), 0);
    const double thin[2] = {0.6, -2.0};
    EXPECT_EQ(Tavrel_StipplePattern(thin, 2), 0x0000) << "a dash under a pixel leaves its bit clear";
}

// The auxiliary layer's vectors take their line type as a stipple: the layer's, or the vector's own.
TEST_F(View3DTest, AVectorOfADashedLineTypeIsStippled) {
    const float res = flCurMediaHRes;
    const int32_t type = layer->iLineType;
    flCurMediaHRes = 72;
    if (!EditLine_Get(1)) EditLine_Init();   // the built-in line types, as at start-up
    VECTOR v{};
    // Applies the style, then reads it back from OpenGL, so the checks see the state the next line
    // would be drawn with.
    auto stipple = [&](GLint* pattern) {
        Tavrel_SetVectorStyle(layer, &v);
        GLboolean on = GL_FALSE;
        glGetBooleanv(GL_LINE_STIPPLE, &on);
        glGetIntegerv(GL_LINE_STIPPLE_PATTERN, pattern);
        return on == GL_TRUE;
    };
    GLint pattern = 0;
    layer->iLineType = 0;
    EXPECT_FALSE(stipple(&pattern)) << "a solid line";
    // Line type 1: 2.5 mm dashes and gaps, 7.09 pixels at 72 to the inch: 7 bits drawn, 6 clear, 7 drawn.
    layer->iLineType = 1;
    ASSERT_TRUE(stipple(&pattern));
    // Bits 0 to 6 are set and 7 to 12 clear; the second dash has room for just bits 13 to 15.
    EXPECT_EQ(pattern, 0xE07F);
    // A vector with its own style and a solid line type is solid on a dashed layer.
    v.dwStyle = VEC_EXPLICIT;
    EXPECT_FALSE(stipple(&pattern));
    glDisable(GL_LINE_STIPPLE);
    layer->iLineType = type;
    flCurMediaHRes = res;
}

TEST_F(View3DTest, AuxiliaryLayerThatDoesNotExistDrawsNothing) {
    tvScene.auxiliaryLayer = 1234;
    tvScene.displayFlags |= TVF_AUXLAYERSHOWN;
    std::vector<uint32_t> with = Frame();
    tvScene.displayFlags &= ~uint32_t(TVF_AUXLAYERSHOWN);
    std::vector<uint32_t> without = Frame();
    EXPECT_EQ(with, without);
}

TEST_F(View3DTest, GridBoxOnlyWhenTheGridIsShown) {
    float box[6];
    bGridVisible = 0;
    EXPECT_FALSE(Tavrel_GridBox(box));
    bGridVisible = 1;
    iLastShow = 1;
    ASSERT_TRUE(Tavrel_GridBox(box));
    // The box holds the low x, y and z, then the high ones, so the same depth at 2 and 5 makes it
    // flat.
    EXPECT_FLOAT_EQ(box[2], flThirdCote[0]);
    EXPECT_FLOAT_EQ(box[5], flThirdCote[0]) << "a flat box at the plane's depth";
    EXPECT_FLOAT_EQ(box[3], flGridOrg[0] + flGridSize[0]);
    iLastShow = 4;
}
