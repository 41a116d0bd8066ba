// Tolerance texts beside a dimension's value: an upper and a lower text stacked from the line's top, one "±" text,
// in the system font or the stroke font.
#include "dimensions/cotdraw.h"
#include "dimensions/cotfont.h"
#include "dimensions/cotstyle.h"
#include "dimensions/cottolerance.h"
#include "drawing/dispatch.h"
#include "fixture.h"
#include "platform/graphics.h"
#include "shell/globals.h"

namespace {

constexpr int kW = 500, kH = 300;

class DimTolerance : public DimTest {
protected:
    void SetUp() override
    {
        DimTest::SetUp();
        ASSERT_TRUE(ViewAt(rect, 2.0f, 100, 200));
        pCurPov->iBackColor = 0;
        flCotationViewScale = 0;
        saved = {flCurMediaVRes, flHCorrector};
        flCurMediaVRes = 72, flHCorrector = 1;
        ASSERT_EQ(Make(0, {0, 1, -3}, 2, "\\M"), 1);
        d = &layer->pCotation[0];
        d->flTextOffset[0] = 0;
    }
    void TearDown() override
    {
        flCurMediaVRes = saved[0], flHCorrector = saved[1];
        DimTest::TearDown();
    }
    // The style changed: black text without a box, the tolerance mode, its texts and its size.
    void Tolerance(int mode, const char* a, const char* b)
    {
        CDS st;
        std::memset(&st, 0, sizeof st);
        Cotation_CotationToCDSNoText(d, &st);
        st.Text.uColors &= ~0xffu;
        st.Text.Font.iStyle |= 0x40;
        st.Tolerance.iMode = mode;
        st.Tolerance.iAlign = 0;
        st.Tolerance.Font = st.Text.Font;
        st.Tolerance.Font.flSize = 10;
        std::strcpy(st.Tolerance.szText1, a);
        std::strcpy(st.Tolerance.szText2, b);
        Cotation_CDSToCotation(&st, d);
        style = st;
    }
    std::vector<bool> Draw()
    {
        plat::PixelMap* m = plat::NewPixelMap(kW, kH);
        plat::ErasePixelMap(m, {1, 1, 1, 1});
        plat::Context* c = plat::BeginContext(m);
        Cotation_DrawLayerInContext(c, layer, DRAWF_SCREEN, &rect, &rect);
        plat::EndContext(c);
        const std::vector<uint8_t> px = plat::PixelMapRGBA(m);
        plat::DisposePixelMap(m);
        std::vector<bool> ink(size_t(kW * kH));
        for (size_t i = 0; i < ink.size(); ++i)
            ink[i] = px[i * 4] < 128 && px[i * 4 + 2] < 128;
        return ink;
    }
    // Inked pixels in the columns [x0, x1) and rows [y0, y1).
    static int Count(const std::vector<bool>& ink, int x0, int x1, int y0, int y1)
    {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(kH, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kW, x1); ++x)
                n += ink[size_t(y * kW + x)];
        return n;
    }
    MODELRECT rect{0, 0, kH, kW};
    COTATION* d = nullptr;
    CDS style{};
    std::array<float, 2> saved{};
};

TEST_F(DimTolerance, UpperAndLowerTextsStackBesideTheValue)
{
    Tolerance(2, "+1", "-2");
    const std::vector<bool> ink = Draw();
    const int left = int16_t(d->ptHandle[1]), top = int16_t(d->ptHandle[0]);
    const int right = int16_t(d->ptHandle[3]);
    COTTOLERANCE tol;
    ASSERT_TRUE(Cotation_ToleranceOf(&style, 10, &tol));
    const int Lt = tol.lineHeight;
    const int x0 = right - Cotation_ToleranceWidth(tol, "+1") - 4;
    // The upper text in the first tolerance line, the lower one in the second, nothing beyond.
    EXPECT_GT(Count(ink, x0, right + 2, top, top + Lt), 5);
    EXPECT_GT(Count(ink, x0, right + 2, top + Lt, top + 2 * Lt), 5);
    EXPECT_EQ(Count(ink, x0, right + 2, top + 2 * Lt + 1, top + 3 * Lt), 0);
    // The value itself is left of the room.
    EXPECT_GT(Count(ink, left, x0, top, top + 2 * Lt), 10);

    // One "±" text: only the first tolerance line.
    Tolerance(1, "1", "");
    const std::vector<bool> one = Draw();
    EXPECT_GT(Count(one, x0, right + 2, top, top + Lt), 5);
    EXPECT_EQ(Count(one, x0 + 4, right + 2, top + Lt + 1, top + 2 * Lt), 0);

    // No tolerance: no room and nothing right of the value.
    Tolerance(0, "+1", "-2");
    Draw();
    EXPECT_LT(int16_t(d->ptHandle[3]), right);
}

TEST_F(DimTolerance, DrawnWithTheStrokeFontOnTheScreen)
{
    Tolerance(1, "5", "");
    const uint8_t savedFonts = bUseVFonts;
    bUseVFonts = 1;
    const std::vector<bool> ink = Draw();
    bUseVFonts = savedFonts;
    COTTOLERANCE tol;
    ASSERT_TRUE(Cotation_ToleranceOf(&style, 10, &tol));
    const int top = int16_t(d->ptHandle[0]), right = int16_t(d->ptHandle[3]);
    const int x0 = right - VFonts_StringWidth("\xB1" "5", 10) - 3;   // after the value's last glyph
    // The room's ink is the stroke font's "±5" at the tolerance size from some start in it.
    plat::PixelMap* m = plat::NewPixelMap(kW, kH);
    bool matched = false;
    for (int sy = top; sy < top + tol.lineHeight + 2 && !matched; ++sy)
        for (int sx = x0; sx < right && !matched; ++sx) {
            plat::ErasePixelMap(m, {1, 1, 1, 1});
            plat::Context* c = plat::BeginContext(m);
            plat::SetStrokeColour(c, {0, 0, 0, 1});
            VFonts_SetVFontPort(10);
            VFonts_SetDirection(0);
            VFonts_MoveToVFont_HV(float(sx), float(sy));
            VFonts_DrawStringVFont(c, "\xB1" "5");
            plat::EndContext(c);
            const std::vector<uint8_t> px = plat::PixelMapRGBA(m);
            // From 3 pixels before the start: the value's last glyph ends earlier, by its spacing and the room.
            bool same = true;
            for (int y = top - 4; y < top + 2 * tol.lineHeight && same; ++y)
                for (int x = sx - 3; x < right + 4 && same; ++x)
                    same = (px[size_t(y * kW + x) * 4] < 128) == ink[size_t(y * kW + x)];
            matched = same;
        }
    plat::DisposePixelMap(m);
    EXPECT_TRUE(matched);
}

}  // namespace
