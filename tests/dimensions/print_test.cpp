// The page mapping of a print job and a dimension drawn for a printed page: the points the drawing projects itself
// land where the job has moved the nodes, and the dimension keeps its paper size at the print scale.
#include "drawfixture.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "viewpoints/print.h"
#include "viewpoints/printpreview.h"

namespace {

class DimPrintTest : public DimDrawTest {
protected:
    void TearDown() override
    {
        flScale = flScale_X = flScale_Y = flScaleAuto = 1;
        flPanPrintX = flPanPrintY = flCenterX = flCenterY = 0;
        iPrintPageXCumul = iPrintPageYCumul = 0;
        bScaleAuto = 1;
        bDrawPreview = 0;
        DimDrawTest::TearDown();
    }
};

TEST_F(DimPrintTest, PageMappingAndPrintScale)
{
    flScale_X = 2, flScale_Y = 3, flPanPrintX = 10, flPanPrintY = 20, flCenterX = 1, flCenterY = 2;
    iPrintPageXCumul = -100, iPrintPageYCumul = 50;
    float p[5] = {0, 0, 0, 5, 7};
    Print_AdjustNodeScreenCoord(p);
    EXPECT_FLOAT_EQ(p[3], -100 + 2 * 5 + 10 + 1);
    EXPECT_FLOAT_EQ(p[4], 50 + 3 * 7 + 20 + 2);
    Print_AdjustBackNodeScreenCoord(p);
    EXPECT_FLOAT_EQ(p[3], 5);
    EXPECT_FLOAT_EQ(p[4], 7);
    float e = 4, f = 5;
    Print_AdjustFLEXTENSION(&e, &f);
    EXPECT_FLOAT_EQ(e, 8);
    EXPECT_FLOAT_EQ(f, 10);
    Print_AdjustFLEXTENSION(&e, nullptr);
    EXPECT_FLOAT_EQ(e, 16);
    // The print scale: automatic, chosen over the calibration, automatic again for a chosen scale not above 0.
    flScaleAuto = 0.25f;
    EXPECT_FLOAT_EQ(Print_GetScale(), 0.25f);
    bScaleAuto = 0;
    flScale = 2;
    EXPECT_FLOAT_EQ(Print_GetScale(), 2.0f / flHCorrector);
    flScale = -1;
    EXPECT_FLOAT_EQ(Print_GetScale(), 0.25f);
    // The dimension scale: times the print scale on paper, the print preview as the print; 1 in the palette preview.
    flScale = 2;
    flCotationViewScale = pCurPov->flOrthoScale / 3;
    EXPECT_FLOAT_EQ(Cotation_CalculViewScaleRatio(DRAWF_SCREEN), 3);
    EXPECT_FLOAT_EQ(Cotation_CalculViewScaleRatio(DRAWF_PRINT), 6);
    EXPECT_FLOAT_EQ(Cotation_CalculViewScaleRatio(DRAWF_PRINT | DRAWF_PREVIEW), 6);
    bDrawPreview = 1;
    EXPECT_FLOAT_EQ(Cotation_CalculViewScaleRatio(0x10), 1);
}

TEST_F(DimPrintTest, TextGapsFollowThePrintScale)
{
    // A text 40 x 12 outside before its first anchor (100, 50): 10 pixels away on screen, 20 on a page at scale 2.
    CDS st;
    Cotation_CDSInit(&st);
    st.Text.uTextFlags = 0x20 | 0x200 | 0x80000 | 0x40;
    for (bool printing : {false, true}) {
        flScale_X = printing ? 2 : 1;
        COTSCREENPT a{0, 0, 0, 100, 50};
        COTSCREENPT b{200.0f / 1.5f, 250.0f / 1.5f, 0, 0, 0};
        float centre[2], corner[2];
        Cotation_FindTextStandardPositionCenter(&st, 0, 0, 1, 40, 12, &a, &b, &rect, 3, 4, printing, centre, corner);
        EXPECT_NEAR(centre[0], printing ? 60 : 70, 0.01);
        EXPECT_NEAR(b.xs, printing ? 600 : 300, 0.01) << "the second anchor on the page";
    }
    Cotation_CDSFree(&st);
}

TEST_F(DimPrintTest, DimensionOnThePrintedPage)
{
    ASSERT_EQ(Make(0, {0, 1, -3}, 2, "\\M"), 1);
    COTATION& d = layer->pCotation[0];
    d.flTextOffset[0] = 0;
    d.pData->lin.TRappel.Pen = {16, 1, 1, 1.0f};   // black: on paper no colour is turned to stay visible
    d.pData->lin.TRappel.uFlags = 0x14;
    d.pData->lin.TRappel.flGap = d.pData->lin.TRappel.flOvershoot = 0;
    const float off = d.pData->lin.flLineOffset[1];
    // The page: twice the screen size across, the screen point (100, 300) staying in place; the job has moved the
    // nodes there.
    flScale_X = flScale_Y = 2, flPanPrintX = -100, flPanPrintY = -300;
    for (int i = 0; i < layer->iNbNode; ++i)
        Print_AdjustNodeScreenCoord(&layer->pNode[i].x);
    Map m;
    plat::ErasePixelMap(m.map, {1, 1, 1, 1});
    plat::Context* c = plat::BeginContext(m.map);
    Cotation_DrawLayerInContext(c, layer, DRAWF_PRINT, &rect, &rect);
    plat::EndContext(c);
    const auto px = m.rgba();
    // Node 1 at (100, 0) is on the page at (400, 300); the foot at 1.5 off pixels above the node on the screen is
    // 3 off above it on the page.
    const double footY = 300 - 3 * off;
    ASSERT_GT(off, 10);
    EXPECT_TRUE(InkedNear(px, 250, footY)) << "the dimension line on the page";
    EXPECT_TRUE(InkedNear(px, 395, footY)) << "to the second foot";
    EXPECT_TRUE(InkedNear(px, 400, (300 + footY) / 2)) << "the extension line from the node to its foot";
    EXPECT_FALSE(InkedNear(px, 250, 300 - 1.5 * off, 0)) << "nothing where the screen would have it";
}

}  // namespace
