// Fill patterns: the index-to-pattern map, pattern images, and filling a path with a tiled pattern.
#include <gtest/gtest.h>

#include <cstring>

#include "../pixelcolour.h"
#include "panels/brush.h"
#include "panels/palette.h"
#include "platform/graphics.h"

// Checks pattern lookup and drawing on two levels: first the index arithmetic and the raw 8-byte
// patterns, then pixels read back from images and filled paths. Pattern 45 serves throughout the
// drawing checks, because its single set column makes tiling and scaling visible in one row.
TEST(BrushTest, IndicesMapToTheirListsAndPositions)
{
    struct {
        // Positions count from 1, so list 132 starting at index 160 puts 234 at 234 - 160 + 1 =
        // 75; indices outside 0 to 234 fall back to the first pattern.
        int index, list, position;
    } cases[] = {{0, 128, 1},   {31, 128, 32},  {32, 129, 1},  {159, 131, 64}, {160, 132, 1},
                 {234, 132, 75}, {235, 128, 1}, {255, 128, 1}, {-3, 128, 1}};
    for (auto c : cases) {
        int list = 0, position = 0;
        Brush_ListOfIndex(c.index, &list, &position);
        EXPECT_EQ(list, c.list) << c.index;
        EXPECT_EQ(position, c.position) << c.index;
    }
    uint8_t a[8], b[8];
    EXPECT_EQ(std::memcmp(BRUSHINDEX(235, a), BRUSHINDEX(0, b), 8), 0);
    EXPECT_EQ(a[0], 0xFF);  // the first pattern is solid
}

TEST(BrushTest, PatternImagesAndTiledFills)
{
    uint8_t bits[8];
    ASSERT_EQ(BRUSHINDEX(45, bits)[0], 0x80);  // vertical lines every eight pixels
    plat::PixelMap* image = Brush_PatternToImage(45, &COLOR_RED);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ColourOfPixel(plat::GetPixel(image, 0, 0)), (plat::Colour{1, 0, 0, 1}));
    // 0x80 sets only the high bit, which is the leftmost pixel; clear bits come out white.
    for (int x = 1; x < 8; ++x)
        EXPECT_EQ(ColourOfPixel(plat::GetPixel(image, x, 0)), (plat::Colour{1, 1, 1, 1})) << x;
    plat::DisposePixelMap(image);
    auto fill = [](int transparency, float scale) {
        plat::PixelMap* map = plat::NewPixelMap(64, 8);
        // Green is neither pattern colour, so a pixel left unpainted can be told from a white one.
        plat::ErasePixelMap(map, plat::Colour{0, 1, 0, 1});
        plat::Context* ctx = plat::BeginContext(map);
        plat::BeginPath(ctx);
        plat::AddRect(ctx, plat::RectF{0, 0, 64, 8});
        Brush_FillPathWithImage(45, &COLOR_RED, transparency, ctx, 0, scale);
        plat::EndContext(ctx);
        return map;
    };
    plat::PixelMap* opaque = fill(0, 1);
    EXPECT_EQ(ColourOfPixel(plat::GetPixel(opaque, 8, 3)), (plat::Colour{1, 0, 0, 1}));
    EXPECT_EQ(ColourOfPixel(plat::GetPixel(opaque, 9, 3)), (plat::Colour{1, 1, 1, 1}));
    plat::PixelMap* none = fill(100, 1);
    EXPECT_EQ(ColourOfPixel(plat::GetPixel(none, 8, 3)), (plat::Colour{0, 1, 0, 1}));
    plat::PixelMap* doubled = fill(0, 2);
    // At scale 2 the period is 16 and the line two pixels wide: 16 and 17 are red, 8 is white.
    EXPECT_EQ(ColourOfPixel(plat::GetPixel(doubled, 16, 3)), (plat::Colour{1, 0, 0, 1}));
    EXPECT_EQ(ColourOfPixel(plat::GetPixel(doubled, 17, 3)), (plat::Colour{1, 0, 0, 1}));
    EXPECT_EQ(ColourOfPixel(plat::GetPixel(doubled, 8, 3)), (plat::Colour{1, 1, 1, 1}));
    for (plat::PixelMap* m : {opaque, none, doubled})
        plat::DisposePixelMap(m);
    EXPECT_EQ(Brush_CellAt(4 + 2 * 22 + 10, 4 + 5 * 22 + 10), 37);
    // This point lies inside the 4-unit margin before the first cell.
    EXPECT_EQ(Brush_CellAt(1, 1), -1);
}
