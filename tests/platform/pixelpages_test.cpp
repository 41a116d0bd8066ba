// A transparent map of the system's zeroed pages gives its pages back and reads as nothing again, its context still
// drawing into it; any other map is left as it is.
#include <gtest/gtest.h>

#include <cstdint>

#include "main_env.h"
#include "platform/graphics.h"

namespace {

// Whether every pixel of the map is `pixel`.
bool allAre(plat::PixelMap* map, uint32_t pixel) {
    const uint32_t* bits = plat::PixelMapBits(map);
    const int stride = plat::PixelMapRowBytes(map) / 4;
    for (int y = 0; y < plat::PixelMapHeight(map); ++y)
        for (int x = 0; x < plat::PixelMapWidth(map); ++x)
            if (bits[y * stride + x] != pixel) return false;
    return true;
}

TEST(PixelMapPages, OnlyALargeTransparentMapGivesItsPagesBack) {
    struct Case {
        int side;
        bool transparent, givesBack;
    };
    constexpr uint32_t kRed = 0xFFFF0000u;
    for (const Case& c : {Case{600, true, true}, Case{600, false, false}, Case{40, true, false}}) {
        plat::PixelMap* map = plat::NewPixelMap(c.side, c.side, c.transparent);
        ASSERT_NE(map, nullptr);
        plat::Context* context = plat::BeginContext(map);
        plat::SetFillColour(context, plat::Colour{1, 0, 0, 1});
        const plat::RectF whole{0, 0, double(c.side), double(c.side)};
        plat::FillRect(context, whole);
        EXPECT_EQ(plat::GivePixelMapPagesBack(map), c.givesBack) << c.side << (c.transparent ? " transparent" : "");
        EXPECT_TRUE(allAre(map, c.givesBack ? 0u : kRed)) << c.side << (c.transparent ? " transparent" : "");
        // The context goes on drawing into the map.
        plat::FillRect(context, whole);
        EXPECT_TRUE(allAre(map, kRed)) << c.side << (c.transparent ? " transparent" : "");
        plat::EndContext(context);
        plat::DisposePixelMap(map);
    }
}

}  // namespace
