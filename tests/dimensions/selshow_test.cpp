// The selection highlight: the handle box of a selected dimension is veiled in translucent blue, an unselected one
// is not, and the surface of a selected area is veiled too when asked.
#include "dimensions/cotdraw.h"
#include "dimensions/cotsel.h"
#include "drawing/dispatch.h"
#include "fixture.h"
#include "platform/graphics.h"
#include "shell/globals.h"

namespace {

class DimSelectionShown : public DimTest {};

TEST_F(DimSelectionShown, HandleBoxesAndAreasOfTheSelection)
{
    const MODELRECT rect{0, 0, 300, 400};
    ASSERT_TRUE(ViewAt(rect, 1.0f, 50, 250));
    flCotationViewScale = 0;
    ASSERT_EQ(Make(0, {0, 1, -3}, 2, "1"), 1);
    ASSERT_EQ(Make(1, {1, 2, -15}, 2, "2"), 1);   // its text away from the first one
    ASSERT_EQ(Make(7, {0, 1, 2, 3, -4}, 4, "A"), 1);   // the rectangle 100 x 50
    plat::PixelMap* map = plat::NewPixelMap(400, 300);
    plat::Context* c = plat::BeginContext(map);
    Cotation_DrawLayerInContext(c, layer, DRAWF_SCREEN, &rect, &rect);   // the handles
    plat::EndContext(c);
    Cotation_AddToSelection(layer, 0, false, false);
    Cotation_AddToSelection(layer, 2, false, false);
    auto veil = [&](uint8_t fill) {
        plat::ErasePixelMap(map, {1, 1, 1, 1});
        bFillSelectedSurfDims = fill;
        plat::Context* o = plat::BeginContext(map);
        EXPECT_EQ(Cotation_DrawSelection(o), 1);
        plat::EndContext(o);
        return plat::PixelMapRGBA(map);
    };
    auto blue = [](const std::vector<uint8_t>& px, double x, double y) {
        const uint8_t* p = &px[size_t(int(y) * 400 + int(x)) * 4];
        return p[2] == 255 && p[0] > 150 && p[0] < 230 && p[0] == p[1];   // white under a quarter of blue
    };
    auto centre = [&](const COTATION& d, double* x, double* y) {
        *x = *y = 0;
        for (int k = 0; k < 4; ++k)
            *x += int16_t(d.ptHandle[2 * k + 1]) / 4.0, *y += int16_t(d.ptHandle[2 * k]) / 4.0;
    };
    const uint8_t saved = bFillSelectedSurfDims;
    std::vector<uint8_t> px = veil(0);
    double x, y;
    centre(layer->pCotation[0], &x, &y);
    EXPECT_TRUE(blue(px, x, y));
    centre(layer->pCotation[1], &x, &y);
    EXPECT_FALSE(blue(px, x, y));
    // Inside the area's loop, away from its text: veiled only with the option.
    EXPECT_FALSE(blue(px, 50 + 80, 250 - 10));
    px = veil(1);
    EXPECT_TRUE(blue(px, 50 + 80, 250 - 10));
    EXPECT_FALSE(blue(px, 50 + 120, 250 - 10));
    bFillSelectedSurfDims = saved;
    plat::DisposePixelMap(map);
}

}  // namespace
