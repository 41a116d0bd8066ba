// The drawings a context writes straight into a map's pixels (plain rectangles, opaque pictures at their own size,
// runs of digits) must give the pixels the painter gives: each case is drawn twice, once as it is and once with a clip
// over the whole map, which leaves every drawing to the painter.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "main_env.h"
#include "platform/graphics.h"

namespace {

constexpr int kSide = 160;

// The map's pixels after `under` and then `draw`, drawn directly or by the painter.
std::vector<uint32_t> drawn(bool transparent, const std::function<void(plat::Context*)>& under,
                            const std::function<void(plat::Context*)>& draw, bool byPainter) {
    plat::PixelMap* map = plat::NewPixelMap(kSide, kSide, transparent);
    plat::Context* c = plat::BeginContext(map);
    under(c);
    if (byPainter) plat::ClipToRect(c, plat::RectF{0, 0, double(kSide), double(kSide)});
    draw(c);
    plat::EndContext(c);
    const uint32_t* bits = plat::PixelMapBits(map);
    const int stride = plat::PixelMapRowBytes(map) / 4;
    std::vector<uint32_t> pixels;
    for (int y = 0; y < kSide; ++y) pixels.insert(pixels.end(), bits + y * stride, bits + y * stride + kSide);
    plat::DisposePixelMap(map);
    return pixels;
}

std::string firstDifference(const std::vector<uint32_t>& direct, const std::vector<uint32_t>& painter) {
    for (size_t i = 0; i < direct.size(); ++i)
        if (direct[i] != painter[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "(%zu, %zu): %08x, by the painter %08x", i % kSide, i / kSide, direct[i],
                          painter[i]);
            return text;
        }
    return "same";
}

// What lies under the drawings: nothing, white, a noise of opaque colours, a noise of translucent ones.
struct Under {
    const char* what;
    bool transparent;
    std::function<void(plat::Context*)> paint;
};

std::vector<Under> unders() {
    auto noise = [](bool opaque) {
        return [opaque](plat::Context* c) {
            std::mt19937 random(opaque ? 7 : 11);
            for (int y = 0; y < kSide; y += 3)
                for (int x = 0; x < kSide; x += 2) {
                    const double a = opaque ? 1 : (random() % 256) / 255.0;
                    plat::SetFillColour(c, plat::Colour{(random() % 256) / 255.0, (random() % 256) / 255.0,
                                                        (random() % 256) / 255.0, a});
                    plat::FillRect(c, plat::RectF{double(x), double(y), x + 2.0, y + 3.0});
                }
        };
    };
    return {{"nothing", true, [](plat::Context*) {}},
            {"white", false, [](plat::Context*) {}},
            {"opaque colours", false, noise(true)},
            {"translucent colours", true, noise(false)}};
}

TEST(DirectPixels, RunsOfDigitsAreThoseThePainterDraws) {
    EnsureTestApplication();
    struct Font {
        const char* family;
        double size;
        bool bold;
    };
    const Font fonts[] = {{"Helvetica", 9, false}, {"Helvetica", 12, true}, {"Geneva", 10.5, false}};
    const plat::Colour colours[] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0.4, 0.4, 0.4, 1}, {0.9, 0.2, 0.35, 1}};
    for (const Under& under : unders())
        for (const Font& font : fonts) {
            SCOPED_TRACE(std::string(under.what) + ", " + font.family + " " + std::to_string(font.size));
            auto draw = [&](plat::Context* c) {
                plat::SetFont(c, font.family, font.size, font.bold);
                int n = 0;
                // Pens on every 64th of a pixel and between them, numbers of one to six digits, runs across the
                // map's edges.
                for (int row = 0; row < 14; ++row)
                    for (int column = 0; column < 6; ++column, ++n) {
                        plat::SetFillColour(c, colours[n % 4]);
                        const double x = -6 + 29 * column + (n % 3 == 2 ? 0.3 : (n * 7 % 64) / 64.0);
                        const double y = 4 + 12 * row;
                        plat::DrawText(c, x, y, std::to_string((n * 7919) % (n % 6 == 0 ? 10 : 999999)));
                    }
            };
            EXPECT_EQ(firstDifference(drawn(under.transparent, under.paint, draw, false),
                                      drawn(under.transparent, under.paint, draw, true)),
                      "same");
        }
}

// The digits of a font readied ahead on a thread of their own: the runs drawn and measured from them (the colours
// readied and one that is not) are those of the painter and of the font's own measure.
TEST(DirectPixels, RunsOfDigitsReadiedAheadAreThoseThePainterDraws) {
    EnsureTestApplication();
    const plat::Colour colours[] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0.33, 0.33, 0.33, 1}, {0.9, 0.2, 0.35, 1}};
    plat::PrepareDigitRuns("Helvetica", 9, {colours[0], colours[1], colours[2]});
    for (const Under& under : unders()) {
        SCOPED_TRACE(under.what);
        auto draw = [&](plat::Context* c) {
            plat::SetFont(c, "Helvetica", 9);
            int n = 0;
            // Right-aligned numbers on whole pixels (the pens the digits were readied for), others between, runs
            // across the map's edges.
            for (int row = 0; row < 14; ++row)
                for (int column = 0; column < 6; ++column, ++n) {
                    plat::SetFillColour(c, colours[n % 4]);
                    const std::string number = std::to_string((n * 7919) % (n % 6 == 0 ? 10 : 999999));
                    const double width = plat::MeasureText(c, number).width;
                    const double right = 18 + 29 * column - (column == 0 ? 20 : 0);
                    const double x = n % 5 == 4 ? right - width + 0.25 : n % 5 == 3 ? right - 2 : right - width;
                    plat::DrawText(c, x, -3 + 13 * row, number);
                }
        };
        EXPECT_EQ(firstDifference(drawn(under.transparent, under.paint, draw, false),
                                  drawn(under.transparent, under.paint, draw, true)),
                  "same");
    }
    // The measure of runs of digits, from the readied advances, is the font's own.
    plat::PixelMap* map = plat::NewPixelMap(8, 8);
    plat::Context* c = plat::BeginContext(map);
    plat::SetFont(c, "Helvetica", 9);
    for (const char* number : {"0", "7", "42", "1999", "1234567890"}) {
        const plat::TextExtent readied = plat::MeasureText(c, number);
        const plat::TextExtent own = plat::MeasureTextWith("Helvetica", 9, false, number);
        EXPECT_EQ(readied.width, own.width) << number;
        EXPECT_EQ(readied.ascent, own.ascent) << number;
        EXPECT_EQ(readied.descent, own.descent) << number;
    }
    plat::EndContext(c);
    plat::DisposePixelMap(map);
}

TEST(DirectPixels, StrokedRectanglesAreThoseThePainterDraws) {
    EnsureTestApplication();
    for (const Under& under : unders()) {
        SCOPED_TRACE(under.what);
        auto draw = [&](plat::Context* c) {
            // Corners on pixels' centres of every size from none, across the map's edges, and between centres.
            const plat::RectF rects[] = {{3.5, 5.5, 5.5, 8.5},   {10.5, 10.5, 40.5, 30.5}, {-4.5, 50.5, 20.5, 60.5},
                                         {150.5, 150.5, 170.5, 175.5}, {60.5, 3.5, 61.5, 20.5}, {70.5, 70.5, 70.5, 80.5},
                                         {90.5, 90.5, 91.5, 91.5}, {100, 100, 110, 110},   {120.25, 20.5, 130.5, 30.5}};
            const plat::Colour colours[] = {{0.86, 0.08, 0.08, 1}, {0, 0, 0, 1}, {0.5, 0.5, 0.5, 0.5}};
            int n = 0;
            for (double width : {1.0, 2.0})
                for (const plat::RectF& r : rects)
                    for (const plat::Colour& colour : colours) {
                        plat::SetStrokeColour(c, colour);
                        plat::SetLineWidth(c, width);
                        const double dy = (n / 27) * 2;
                        plat::StrokeRect(c, plat::RectF{r.left + n % 3, r.top + dy, r.right + n % 3, r.bottom + dy});
                        ++n;
                    }
        };
        EXPECT_EQ(firstDifference(drawn(under.transparent, under.paint, draw, false),
                                  drawn(under.transparent, under.paint, draw, true)),
                  "same");
    }
}

TEST(DirectPixels, PlainRectanglesAndOpaquePicturesAreThoseThePainterDraws) {
    EnsureTestApplication();
    // A picture of opaque pixels at its own size, and one of translucent ones (drawn by the painter either way).
    auto picture = [](bool opaque) {
        plat::PixelMap* map = plat::NewPixelMap(23, 17, true);
        uint32_t* bits = plat::PixelMapBits(map);
        const int stride = plat::PixelMapRowBytes(map) / 4;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x) {
                const uint32_t v = uint32_t(x * 11 + y * 13) & 0x7f;
                bits[y * stride + x] = opaque ? 0xff000000u | v << 16 | (v * 3 & 0xff) << 8 | 0x40 : v << 24 | v << 8;
            }
        if (opaque) plat::MarkPixelMapOpaque(map);
        return map;
    };
    plat::PixelMap* opaque = picture(true);
    plat::PixelMap* translucent = picture(false);
    for (const Under& under : unders()) {
        SCOPED_TRACE(under.what);
        auto draw = [&](plat::Context* c) {
            const plat::RectF rects[] = {{10, 10, 40, 12}, {-5, 30, 20, 50}, {150, 150, 170, 175}, {60, 3, 60.5, 20},
                                         {70.25, 40, 90, 60}, {30, 80, 30, 90}, {100, 100, 101, 101}};
            const plat::Colour colours[] = {{0.1, 0.7, 0.3, 1}, {1, 1, 1, 1}, {0.5, 0.5, 0.5, 0.5}};
            int n = 0;
            for (const plat::RectF& r : rects)
                for (const plat::Colour& colour : colours) {
                    plat::SetFillColour(c, colour);
                    plat::FillRect(c, plat::RectF{r.left + n, r.top, r.right + n, r.bottom});
                    ++n;
                }
            const double places[][2] = {{5, 100}, {-7, 120}, {150, -4}, {80.5, 130}, {120, 140}};
            for (const auto& p : places) {
                plat::DrawPixelMap(c, opaque, plat::RectF{p[0], p[1], p[0] + 23, p[1] + 17}, nullptr, false, 1);
                plat::DrawPixelMap(c, translucent, plat::RectF{p[0] + 3, p[1] + 4, p[0] + 26, p[1] + 21}, nullptr,
                                   false, 1);
            }
            plat::DrawPixelMap(c, opaque, plat::RectF{40, 140, 63, 157}, nullptr, false, 0.5);
            plat::DrawPixelMap(c, opaque, plat::RectF{90, 20, 136, 54}, nullptr, true, 1);
        };
        EXPECT_EQ(firstDifference(drawn(under.transparent, under.paint, draw, false),
                                  drawn(under.transparent, under.paint, draw, true)),
                  "same");
    }
    plat::DisposePixelMap(opaque);
    plat::DisposePixelMap(translucent);
}

}  // namespace
