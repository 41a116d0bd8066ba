// The 2D drawing context read back pixel by pixel: line ends, dashes, fills, gradients, clipping, regions, text
// extents, XOR drawing, raster copies and window ports.
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../pixelcolour.h"
#include "draw_env.h"
#include "platform/windows.h"

namespace {

struct MapDeleter {
    void operator()(plat::PixelMap* m) const { plat::DisposePixelMap(m); }
};
using Map = std::unique_ptr<plat::PixelMap, MapDeleter>;
Map NewMap(int w, int h, bool transparent = false) { return Map(plat::NewPixelMap(w, h, transparent)); }

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;

int DarkPixels(const plat::PixelMap* m, plat::Rect* bounds = nullptr) {
    int n = 0;
    plat::Rect b{1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y < plat::PixelMapHeight(m); ++y)
        for (int x = 0; x < plat::PixelMapWidth(m); ++x)
            if ((Rgb(m, x, y) & 0xFF) < 128) {
                ++n;
                b.left = std::min(b.left, x), b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1), b.bottom = std::max(b.bottom, y + 1);
            }
    if (bounds) *bounds = b;
    return n;
}

// A window's pixels as a grab of it shows them.
struct Grabbed {
    std::vector<uint8_t> px;
    int width = 0, height = 0;
    uint32_t At(int x, int y) const {
        const uint8_t* p = &px[(size_t(y) * width + x) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};
Grabbed GrabWindow(plat::Window* w) {
    Grabbed g;
    g.px = plat::GrabWindowRGBA(w, &g.width, &g.height);
    return g;
}

// The left half of a 160 x 120 window's port red.
void PaintLeftHalfRed(plat::Window* w) {
    plat::Context* c = plat::BeginWindowContext(w);
    plat::SetFillColour(c, {1, 0, 0, 1});
    plat::FillRect(c, {0, 0, 80, 120});
    plat::EndContext(c);
}

// The draws of a window's content, each painting its left half red, counted in g_draws.
int g_draws;
plat::HandlerRef CountRedDraws(plat::Window* w) {
    g_draws = 0;
    return plat::InstallEventHandler(
        plat::GetWindowEventTarget(w), {{plat::kEventClassWindow, plat::kEventWindowDrawContent}},
        [](plat::HandlerCall*, plat::Event&, void* user) -> plat::OSStatus {
            ++g_draws;
            PaintLeftHalfRed(static_cast<plat::Window*>(user));
            return plat::noErr;
        },
        w);
}

}  // namespace

class Graphics : public DrawTest {};

TEST_F(Graphics, LineEndsFollowTheCap) {
    struct Case {
        plat::LineCap cap;
        int firstInked, lastInked;
    };
    // A 4-pixel line from x 10 to x 30 on row 20: butt ends at the end points, square ends half a width beyond.
    for (Case c : {Case{plat::LineCap::Butt, 10, 29}, Case{plat::LineCap::Square, 8, 31}}) {
        Map m = NewMap(40, 40);
        plat::Context* ctx = plat::BeginContext(m.get());
        plat::SetLineWidth(ctx, 4);
        plat::SetLineCap(ctx, c.cap);
        plat::StrokeLine(ctx, 10, 20, 30, 20);
        plat::EndContext(ctx);
        EXPECT_EQ(Rgb(m.get(), c.firstInked - 1, 20), kWhite);
        EXPECT_EQ(Rgb(m.get(), c.firstInked, 20), kBlack);
        EXPECT_EQ(Rgb(m.get(), c.lastInked, 20), kBlack);
        EXPECT_EQ(Rgb(m.get(), c.lastInked + 1, 20), kWhite);
        EXPECT_EQ(Rgb(m.get(), 20, 17), kWhite);  // 4 wide: rows 18 to 21
        EXPECT_EQ(Rgb(m.get(), 20, 18), kBlack);
        EXPECT_EQ(Rgb(m.get(), 20, 21), kBlack);
        EXPECT_EQ(Rgb(m.get(), 20, 22), kWhite);
    }
}

TEST_F(Graphics, DashesKeepTheirLengthsInPixelsWhateverTheWidth) {
    for (double width : {1.0, 2.0}) {
        Map m = NewMap(40, 20);
        plat::Context* ctx = plat::BeginContext(m.get());
        plat::SetLineWidth(ctx, width);
        plat::SetLineDash(ctx, {4, 4}, 0);
        plat::SetLineWidth(ctx, width);  // a width set after the dash keeps the dash
        plat::StrokeLine(ctx, 0, 10, 40, 10);
        plat::EndContext(ctx);
        for (int x = 0; x < 24; ++x) EXPECT_EQ(Rgb(m.get(), x, 10), (x / 4) % 2 ? kWhite : kBlack) << width << " " << x;
    }
    // A phase shifts the pattern.
    Map m = NewMap(40, 20);
    plat::Context* ctx = plat::BeginContext(m.get());
    plat::SetLineDash(ctx, {4, 4}, 2);
    plat::StrokeLine(ctx, 0, 10.5, 40, 10.5);
    plat::EndContext(ctx);
    EXPECT_EQ(Rgb(m.get(), 1, 10), kBlack);
    EXPECT_EQ(Rgb(m.get(), 2, 10), kWhite);
    EXPECT_EQ(Rgb(m.get(), 6, 10), kBlack);
}

TEST_F(Graphics, FillsByRuleGradientsAndClipping) {
    Map m = NewMap(100, 100);
    plat::Context* ctx = plat::BeginContext(m.get());
    // Two squares drawn the same way round: the winding rule fills the inner one, even-odd leaves it empty.
    plat::SetFillColour(ctx, {1, 0, 0, 1});
    for (bool evenOdd : {false, true}) {
        double ox = evenOdd ? 50 : 0;
        plat::BeginPath(ctx);
        plat::AddRect(ctx, {ox + 0, 0, ox + 40, 40});
        plat::AddRect(ctx, {ox + 10, 10, ox + 30, 30});
        plat::FillPath(ctx, evenOdd);
    }
    EXPECT_EQ(Rgb(m.get(), 20, 20), 0xFF0000u);
    EXPECT_EQ(Rgb(m.get(), 70, 20), kWhite);
    EXPECT_EQ(Rgb(m.get(), 55, 5), 0xFF0000u);
    // A gradient from black to white across 100 pixels.
    plat::FillLinearGradient(ctx, {0, 50, 100, 60}, {0, 0}, {0, 0, 0, 1}, {100, 0}, {1, 1, 1, 1});
    EXPECT_LE(Rgb(m.get(), 0, 55) & 0xFF, 3u);
    EXPECT_NEAR(int(Rgb(m.get(), 50, 55) & 0xFF), 128, 4);
    EXPECT_GE(Rgb(m.get(), 99, 55) & 0xFF, 250u);
    // A clip keeps the fill inside it; restoring the state lifts it and gives the fill colour back.
    plat::SaveState(ctx);
    plat::ClipToRect(ctx, {10, 70, 20, 80});
    plat::SetFillColour(ctx, {0, 0, 1, 1});
    plat::FillRect(ctx, {0, 60, 100, 100});
    plat::RestoreState(ctx);
    EXPECT_EQ(Rgb(m.get(), 15, 75), 0x0000FFu);
    EXPECT_EQ(Rgb(m.get(), 25, 75), kWhite);
    EXPECT_EQ(Rgb(m.get(), 15, 85), kWhite);
    plat::FillRect(ctx, {0, 90, 100, 100});
    EXPECT_EQ(Rgb(m.get(), 50, 95), 0xFF0000u);
    plat::EndContext(ctx);
}

TEST_F(Graphics, RegionsCombineCompareAndTestPoints) {
    plat::Region* a = plat::NewRectRegion({0, 0, 10, 10});
    plat::Region* b = plat::NewRectRegion({5, 5, 15, 15});
    plat::Region* u = plat::NewRegion();
    plat::Region* i = plat::NewRegion();
    plat::UnionRegion(a, b, u);
    plat::IntersectRegion(a, b, i);
    EXPECT_TRUE(plat::PointInRegion(u, 12, 12));
    EXPECT_FALSE(plat::PointInRegion(u, 12, 2));
    EXPECT_EQ(plat::RegionBounds(u), (plat::Rect{0, 0, 15, 15}));
    plat::Region* expected = plat::NewRectRegion({5, 5, 10, 10});
    EXPECT_TRUE(plat::EqualRegion(i, expected));
    EXPECT_FALSE(plat::EqualRegion(u, expected));
    EXPECT_FALSE(plat::PointInRegion(i, 10, 10));  // right and bottom edges are outside
    // A region from the dark pixels of a map, and the same map's white pixels.
    Map m = NewMap(8, 8);
    plat::Context* ctx = plat::BeginContext(m.get());
    plat::SetFillColour(ctx, {0, 0, 0, 1});
    plat::FillRect(ctx, {2, 2, 4, 6});
    plat::EndContext(ctx);
    plat::Region* dark = plat::RegionFromPixelMap(m.get(), {0, 0, 8, 8}, false);
    plat::Region* light = plat::RegionFromPixelMap(m.get(), {0, 0, 8, 8}, true);
    EXPECT_EQ(plat::RegionBounds(dark), (plat::Rect{2, 2, 4, 6}));
    EXPECT_TRUE(plat::PointInRegion(light, 0, 0));
    EXPECT_FALSE(plat::PointInRegion(light, 3, 3));
    plat::InvertRegionIn(light, {0, 0, 8, 8});
    EXPECT_TRUE(plat::EqualRegion(light, dark));
    // Filling a region paints exactly its pixels.
    Map f = NewMap(20, 20);
    ctx = plat::BeginContext(f.get());
    plat::FillRegion(ctx, u);
    plat::EndContext(ctx);
    EXPECT_EQ(Rgb(f.get(), 12, 12), kBlack);
    EXPECT_EQ(Rgb(f.get(), 12, 2), kWhite);
    for (plat::Region* r : {a, b, u, i, expected, dark, light}) plat::DisposeRegion(r);
}

TEST_F(Graphics, TextStaysInsideItsMeasuredExtent) {
    Map m = NewMap(200, 60);
    plat::Context* ctx = plat::BeginContext(m.get());
    plat::SetFont(ctx, "Helvetica", 20);
    plat::TextExtent wide = plat::MeasureText(ctx, "WWWW"), narrow = plat::MeasureText(ctx, "iiii");
    EXPECT_GT(wide.width, narrow.width);
    EXPECT_GT(wide.ascent, 10);
    EXPECT_GT(wide.descent, 0);
    plat::TextExtent e = plat::MeasureText(ctx, "Hello, gy");
    plat::SetFillColour(ctx, {0, 0, 0, 1});
    plat::DrawText(ctx, 10, 40, "Hello, gy");
    plat::EndContext(ctx);
    plat::Rect ink;
    ASSERT_GT(DarkPixels(m.get(), &ink), 20);
    EXPECT_GE(ink.left, 9);
    EXPECT_LE(ink.right, 10 + int(e.width) + 2);
    EXPECT_GE(ink.top, 40 - int(e.ascent) - 1);
    EXPECT_LE(ink.bottom, 40 + int(e.descent) + 2);
    EXPECT_GT(ink.bottom, 40);  // the descenders go below the baseline
    // The measurement without a context is the same.
    EXPECT_DOUBLE_EQ(plat::MeasureTextWith("Helvetica", 20, false, "Hello, gy").width, e.width);
}

// Numbers are drawn glyph by glyph without laying the text out; a text with one more character (a space, which
// draws nothing) is laid out in full. Both give the same pixels, over any ground, at any place between pixels.
TEST_F(Graphics, NumbersDrawLikeTheTextLaidOutInFull) {
    struct Font {
        const char* family;
        double size;
        bool bold;
    };
    const Font fonts[] = {{"Helvetica", 9, false}, {"Helvetica", 20, true}, {"Times", 13, false}, {"Courier", 11, false}};
    const char* numbers[] = {"0", "7", "10", "1999", "4711", "8080", "1234567890", "99999"};
    const plat::Colour grounds[] = {{1, 1, 1, 1}, {0, 0, 0, 1}, {0.8, 0.8, 0.82, 1}};
    const plat::Colour inks[] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0.4, 0.4, 0.4, 1}};
    const double pens[] = {10, 10.25, 10.5, 13.8};
    Map fast = NewMap(160, 40), full = NewMap(160, 40);
    for (const Font& font : fonts)
        for (size_t g = 0; g < std::size(grounds); ++g)
            for (const char* number : numbers)
                for (double pen : pens) {
                    for (auto [map, text] : {std::pair{fast.get(), std::string(number)},
                                             std::pair{full.get(), std::string(number) + " "}}) {
                        plat::Context* ctx = plat::BeginContext(map);
                        plat::SetFillColour(ctx, grounds[g]);
                        plat::FillRect(ctx, plat::RectF{0, 0, 160, 40});
                        plat::SetFont(ctx, font.family, font.size, font.bold);
                        plat::SetFillColour(ctx, inks[g]);
                        plat::DrawText(ctx, pen, 28, text);
                        plat::EndContext(ctx);
                    }
                    int differ = 0, inked = 0;
                    for (int y = 0; y < 40; ++y)
                        for (int x = 0; x < 160; ++x) {
                            differ += Rgb(fast.get(), x, y) != Rgb(full.get(), x, y);
                            inked += Rgb(fast.get(), x, y) != Rgb(fast.get(), 0, 0);
                        }
                    EXPECT_EQ(differ, 0) << font.family << " " << font.size << " \"" << number << "\" at " << pen;
                    EXPECT_GT(inked, 0);
                }
}

TEST_F(Graphics, XorDrawingTwiceGivesThePixelsBack) {
    Map m = NewMap(30, 30);
    plat::Context* ctx = plat::BeginContext(m.get());
    plat::SetFillColour(ctx, {1, 0, 0, 1});
    plat::FillRect(ctx, {0, 0, 15, 30});
    plat::SetXorMode(ctx, true);
    plat::FillRect(ctx, {10, 10, 20, 20});
    EXPECT_EQ(Rgb(m.get(), 12, 12), 0x00FFFFu);  // red inverted
    EXPECT_EQ(Rgb(m.get(), 17, 12), kBlack);     // white inverted
    plat::FillRect(ctx, {10, 10, 20, 20});
    plat::EndContext(ctx);
    EXPECT_EQ(Rgb(m.get(), 12, 12), 0xFF0000u);
    EXPECT_EQ(Rgb(m.get(), 17, 12), kWhite);
}

// Fills through one context and strokes through a second one on the same map, in turn, give the pixels of the same
// figures drawn through one context; the map keeps its size while the second is open, and a context drawing on no
// map has no second.
TEST_F(Graphics, ASecondContextDrawsOnTheSamePixelsInTurn) {
    const int w = 40, h = 30;
    Map one = NewMap(w, h), two = NewMap(w, h);
    plat::ErasePixelMap(one.get(), {1, 1, 1, 1});
    plat::ErasePixelMap(two.get(), {1, 1, 1, 1});
    plat::Context* single = plat::BeginContext(one.get());
    plat::Context* fills = plat::BeginContext(two.get());
    plat::Context* lines = plat::BeginSecondContext(fills);
    ASSERT_NE(lines, nullptr);
    // Overlapping half-transparent triangles, each outlined: every figure partly covers the ones before it.
    for (int k = 0; k < 12; ++k) {
        const double x = 3 * k, y = (k * 7) % 20;
        const plat::PointF tri[3] = {{x, y}, {x + 9, y + 4}, {x + 2, y + 10}};
        const plat::Colour fill{k % 3 / 2.0, k % 2 * 1.0, 0.5, k % 2 ? 0.5 : 1.0};
        for (plat::Context* c : {single, fills}) {
            plat::SetFillColour(c, fill);
            plat::FillPolygon(c, tri, 3);
        }
        for (plat::Context* c : {single, lines}) {
            plat::SetStrokeColour(c, {0, 0, k % 4 / 3.0, k % 3 ? 1.0 : 0.6});
            plat::SetLineWidth(c, 1 + k % 3);
            for (int e = 0; e < 3; ++e) {
                const plat::PointF &a = tri[e], &b = tri[(e + 1) % 3];
                plat::StrokeSegment(c, a.x + 0.5, a.y + 0.5, b.x + 0.5, b.y + 0.5);
            }
        }
    }
    plat::EndContext(single);
    plat::EndContext(fills);
    EXPECT_FALSE(plat::ResizePixelMap(two.get(), 2 * w, h));
    EXPECT_EQ(plat::PixelMapWidth(two.get()), w);
    plat::EndContext(lines);
    int differing = 0, drawn = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            differing += plat::GetPixel(one.get(), x, y) != plat::GetPixel(two.get(), x, y);
            drawn += Rgb(two.get(), x, y) != kWhite;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 200);
    EXPECT_EQ(plat::BeginSecondContext(nullptr), nullptr);
}

TEST_F(Graphics, SegmentsStrokedTogetherGiveTheSegmentsStrokedOneByOne) {
    // Whole-pixel segments of every short extent across the map (at its edges and beyond them too), long ones,
    // and the same ones again so that pixels are struck several times; each pen stroked one segment at a time
    // into one map and all at once into another, both over the same pixels, must give the same bytes.
    const int w = 40, h = 30;
    std::vector<int16_t> xy;
    for (int y = -2; y < h + 2; y += 3)
        for (int x = -2; x < w + 2; x += 2)
            for (int dy = -9; dy <= 9; ++dy)
                for (int dx = -9; dx <= 9; ++dx)
                    xy.insert(xy.end(), {int16_t(x), int16_t(y), int16_t(x + dx), int16_t(y + dy)});
    const int16_t longOnes[][4] = {{0, 0, 39, 29}, {-50, 10, 90, 12}, {5, 40, 20, -30}, {39, 0, 0, 29}, {3, 3, 3, 3}};
    for (const auto& s : longOnes) xy.insert(xy.end(), std::begin(s), std::end(s));
    // Outlines of long edges, each edge starting where the one before ends, both ways round, and the thin far
    // facets of a wide view, whose edges go back and forth over one row.
    const int16_t corners[][2] = {{2, 2}, {30, 3}, {35, 25}, {4, 27}, {2, 2}, {4, 27}, {35, 25}, {30, 3}, {2, 2}};
    for (size_t k = 1; k < std::size(corners); ++k)
        xy.insert(xy.end(), {corners[k - 1][0], corners[k - 1][1], corners[k][0], corners[k][1]});
    const int16_t far[][4] = {{25, 16, 16, 16}, {16, 16, 25, 16}, {19, 16, 28, 15}, {19, 16, 19, 16}, {19, 16, 9, 16},
                              {9, 16, 19, 16},  {19, 16, 17, 15}, {30, 16, 20, 15}, {20, 15, 30, 16}, {28, 15, 19, 16},
                              {37, 20, 38, 20}, {38, 20, 37, 20}, {38, 21, 39, 21}, {39, 21, 38, 21}};
    for (int again = 0; again < 3; ++again)
        for (const auto& s : far) xy.insert(xy.end(), std::begin(s), std::end(s));
    xy.insert(xy.end(), xy.begin(), xy.begin() + 4 * 200);
    struct Pen {
        double width;
        plat::Colour colour;
        bool antialias, transparent;
    };
    const Pen pens[] = {{0.5, {0.44, 0.259, 0.0784, 0.5}, false, true}, {1, {0, 0, 1, 1}, false, false},
                        {1, {0.2, 0.7, 0.1, 0.3}, false, false}, {0.5, {1, 0, 0, 0.5}, true, true},
                        {2, {0, 0, 0, 0.5}, false, true}};
    // Ends at the pixels' corners, then at their middles.
    for (const bool centred : {false, true})
    for (const Pen& pen : pens) {
        Map one = NewMap(w, h, pen.transparent), all = NewMap(w, h, pen.transparent),
            banded = NewMap(w, h, pen.transparent);
        for (Map* m : {&one, &all, &banded}) {
            uint32_t* bits = plat::PixelMapBits(m->get());
            for (int i = 0; i < w * h; i += 7) bits[i] = 0x80402010;  // some pixels there before
        }
        plat::Context* a = plat::BeginContext(one.get());
        plat::Context* b = plat::BeginContext(all.get());
        plat::Context* t = plat::BeginContext(banded.get());
        for (plat::Context* c : {a, b, t}) {
            plat::SetLineWidth(c, pen.width);
            plat::SetStrokeColour(c, pen.colour);
            plat::SetAntialias(c, pen.antialias);
        }
        const double at = centred ? 0.5 : 0;
        for (size_t i = 0; i < xy.size(); i += 4)
            plat::StrokeSegment(a, xy[i] + at, xy[i + 1] + at, xy[i + 2] + at, xy[i + 3] + at);
        plat::StrokeSegments(b, xy.data(), xy.size() / 4, centred);
        // The same on four threads, a band of rows each.
        plat::StrokeSegments(t, xy.data(), xy.size() / 4, centred, 4);
        plat::EndContext(a);
        plat::EndContext(b);
        plat::EndContext(t);
        int differing = 0, drawn = 0, differingBanded = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                differing += plat::GetPixel(one.get(), x, y) != plat::GetPixel(all.get(), x, y);
                differingBanded += plat::GetPixel(one.get(), x, y) != plat::GetPixel(banded.get(), x, y);
                drawn += plat::GetPixel(all.get(), x, y) != (pen.transparent ? 0u : 0xFFFFFFFFu);
            }
        EXPECT_EQ(differing, 0) << "pen of width " << pen.width << (pen.antialias ? ", smoothed" : "")
                                << (centred ? ", ends in the pixels' middles" : "");
        EXPECT_EQ(differingBanded, 0) << "in bands, pen of width " << pen.width
                                      << (pen.antialias ? ", smoothed" : "") << (centred ? ", ends in the pixels' middles" : "");
        EXPECT_GT(drawn, w * h / 2);
    }
}

TEST_F(Graphics, RasterCopiesByTransferMode) {
    // Source: left half black, right half white; one pixel of grey (0x40) at (0, 0).
    Map src = NewMap(4, 1);
    uint32_t* s = plat::PixelMapBits(src.get());
    s[0] = 0xFF404040, s[1] = 0xFF000000, s[2] = 0xFFFFFFFF, s[3] = 0xFFFFFFFF;
    struct Case {
        plat::TransferMode mode;
        uint32_t expected[4];
    };
    const uint32_t d = 0x102030;  // the destination's colour
    Case cases[] = {
        {plat::TransferMode::SrcCopy, {0x404040, 0x000000, 0xFFFFFF, 0xFFFFFF}},
        {plat::TransferMode::SrcOr, {0x404040, 0x0000FF, d, d}},  // black takes the foreground colour
        {plat::TransferMode::NotSrcCopy, {0xBFBFBF, 0xFFFFFF, 0x000000, 0x000000}},
        {plat::TransferMode::NotSrcOr, {0xBFBFBF, d, 0x000000, 0x000000}},
        {plat::TransferMode::PatXor, {d ^ 0xFFFFFF, d ^ 0xFFFFFF, d, d}},
        {plat::TransferMode::AddOver, {0x506070, 0x102030, 0x0F1F2F, 0x0F1F2F}},
        {plat::TransferMode::Blend, {0x283038, 0x081018, 0x889098, 0x889098}},
    };
    for (const Case& c : cases) {
        Map dst = NewMap(4, 2);
        plat::ErasePixelMap(dst.get(), ColourOfPixel(0xFF000000u | d));
        plat::CopyColours colours;
        colours.foreground = {0, 0, 1, 1};
        colours.op = {0.5, 0.5, 0.5, 1};
        plat::CopyBits(src.get(), {0, 0, 4, 1}, dst.get(), {0, 0, 4, 1}, c.mode, colours);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Rgb(dst.get(), x, 0), c.expected[x]) << int(c.mode) << " at " << x;
        EXPECT_EQ(Rgb(dst.get(), 0, 1), d);  // outside the destination rectangle
    }
    // A clip region limits the copy.
    Map dst = NewMap(4, 1);
    plat::Region* clip = plat::NewRectRegion({1, 0, 2, 1});
    plat::CopyBits(src.get(), {0, 0, 4, 1}, dst.get(), {0, 0, 4, 1}, plat::TransferMode::SrcCopy, {}, clip);
    EXPECT_EQ(Rgb(dst.get(), 0, 0), kWhite);
    EXPECT_EQ(Rgb(dst.get(), 1, 0), kBlack);
    plat::DisposeRegion(clip);
}

TEST_F(Graphics, ImagesScaleAndMapsResizeKeepingTheirContent) {
    Map m = NewMap(10, 10);
    plat::Context* ctx = plat::BeginContext(m.get());
    plat::SetFillColour(ctx, {0, 1, 0, 1});
    plat::FillRect(ctx, {0, 0, 5, 10});
    plat::EndContext(ctx);
    Map big = NewMap(40, 20);
    ctx = plat::BeginContext(big.get());
    plat::DrawPixelMap(ctx, m.get(), {0, 0, 40, 20}, nullptr, false);
    plat::EndContext(ctx);
    EXPECT_EQ(Rgb(big.get(), 5, 10), 0x00FF00u);
    EXPECT_EQ(Rgb(big.get(), 35, 10), kWhite);
    Map scaled(plat::ScaledPixelMap(m.get(), 100, 30));
    EXPECT_EQ(plat::PixelMapWidth(scaled.get()), 100);
    EXPECT_EQ(Rgb(scaled.get(), 10, 15), 0x00FF00u);
    ASSERT_TRUE(plat::ResizePixelMap(m.get(), 20, 5));
    EXPECT_EQ(Rgb(m.get(), 2, 2), 0x00FF00u);
    EXPECT_EQ(Rgb(m.get(), 15, 2), kWhite);
    EXPECT_EQ(plat::NewPixelMap(0, 10), nullptr);
    // A transparent map clears to nothing.
    Map t = NewMap(4, 4, true);
    EXPECT_EQ(Alpha(t.get(), 1, 1), 0u);
    ctx = plat::BeginContext(t.get());
    plat::FillRect(ctx, {0, 0, 4, 4});
    plat::ClearRect(ctx, {1, 1, 3, 3});
    plat::EndContext(ctx);
    EXPECT_EQ(Alpha(t.get(), 0, 0), 255u);
    EXPECT_EQ(Alpha(t.get(), 1, 1), 0u);
}

// A window-sized overlay layer (its pixels mapped from the system) keeps across a resize what was drawn into it,
// wherever it lies (the first page, the last, the middle; through a context or the bits), and stays empty where it
// was only given a context or drawn and cleared again.
TEST_F(Graphics, LargeTransparentMapsKeepTheirPixelsWhenResized) {
    struct Case {
        const char* what;
        int x, y;          // the pixel drawn (x < 0: none)
        bool cleared;      // cleared again after drawing
        bool throughBits;  // written into the bits rather than through a context
    };
    const Case cases[] = {
        {"a context only", -1, 0, false, false},     {"the first pixel", 0, 0, false, false},
        {"the last pixel", 799, 599, false, false},  {"the middle", 400, 300, false, false},
        {"drawn and cleared", 400, 300, true, false}, {"through the bits", 123, 456, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Map m = NewMap(800, 600, true);
        ASSERT_NE(m, nullptr);
        if (c.throughBits) {
            plat::PixelMapBits(m.get())[size_t(c.y) * size_t(plat::PixelMapRowBytes(m.get()) / 4) + size_t(c.x)] =
                0xFF0000FFu;
        } else {
            plat::Context* ctx = plat::BeginContext(m.get());
            plat::SetFillColour(ctx, {0, 0, 1, 1});
            if (c.x >= 0) plat::FillRect(ctx, {double(c.x), double(c.y), c.x + 1.0, c.y + 1.0});
            if (c.cleared) plat::ClearRect(ctx, {double(c.x), double(c.y), c.x + 1.0, c.y + 1.0});
            plat::EndContext(ctx);
        }
        ASSERT_TRUE(plat::ResizePixelMap(m.get(), 900, 700));
        ASSERT_EQ(plat::PixelMapWidth(m.get()), 900);
        const bool kept = c.x >= 0 && !c.cleared;
        if (c.x >= 0) {
            EXPECT_EQ(Alpha(m.get(), c.x, c.y), kept ? 255u : 0u);
            if (kept) {
                EXPECT_EQ(Rgb(m.get(), c.x, c.y), 0x0000FFu);
            }
        }
        EXPECT_EQ(Alpha(m.get(), 850, 650), 0u);
        EXPECT_EQ(Alpha(m.get(), 1, 1), c.x == 1 && c.y == 1 ? 255u : 0u);
        // Resized again, the layer still holds the same.
        ASSERT_TRUE(plat::ResizePixelMap(m.get(), 820, 640));
        if (c.x >= 0) {
            EXPECT_EQ(Alpha(m.get(), c.x, c.y), kept ? 255u : 0u);
        }
    }
}

// A transparent map as large as a window (its pixels mapped from the system) cleared whole reads as nothing to its
// last pixel and is drawn into again as before; a clear of part of it, or through a clip, leaves the rest.
TEST_F(Graphics, ALargeTransparentMapClearedWholeReadsAsNothing) {
    constexpr int kW = 601, kH = 499;  // a size that is not a whole number of pages
    Map t = NewMap(kW, kH, true);
    plat::Context* ctx = plat::BeginContext(t.get());
    plat::SetFillColour(ctx, {0, 0, 0, 1});
    plat::FillRect(ctx, {0, 0, double(kW), double(kH)});
    plat::ClearRect(ctx, {0, 0, double(kW), double(kH)});
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {300, 250}, {kW - 1, kH - 2}, {kW - 1, kH - 1}})
        EXPECT_EQ(Alpha(t.get(), x, y), 0u) << x << "," << y;
    plat::FillRect(ctx, {10, 10, 20, 20});
    EXPECT_EQ(Alpha(t.get(), 15, 15), 255u);
    EXPECT_EQ(Rgb(t.get(), 15, 15), kBlack);
    // Part of it.
    plat::FillRect(ctx, {0, 0, double(kW), double(kH)});
    plat::ClearRect(ctx, {0, 0, double(kW), 100});
    EXPECT_EQ(Alpha(t.get(), 5, 50), 0u);
    EXPECT_EQ(Alpha(t.get(), 5, 150), 255u);
    // Through a clip.
    plat::FillRect(ctx, {0, 0, double(kW), double(kH)});
    plat::Region* clip = plat::NewRectRegion({0, 0, 50, 50});
    plat::ClipToRegion(ctx, clip);
    plat::ClearRect(ctx, {0, 0, double(kW), double(kH)});
    plat::DisposeRegion(clip);
    EXPECT_EQ(Alpha(t.get(), 5, 5), 0u);
    EXPECT_EQ(Alpha(t.get(), 300, 250), 255u);
    plat::EndContext(ctx);
}

// A window readied for its port before it is drawn: its first paint draws into the pixels and shows them, with no
// second paint; a paint that draws nothing shows the port white, also over a window resized since it was readied.
TEST_F(Graphics, APreparedWindowPortIsShownByItsFirstPaint) {
    plat::Window* w = plat::CreateWindow(plat::WindowClass::Document, {100, 100, 260, 220}, "port");
    ASSERT_NE(w, nullptr);
    plat::ShowWindow(w);
    for (auto [draws, resized] : {std::pair{true, false}, std::pair{false, false}, std::pair{false, true}}) {
        plat::Window* child = plat::CreateChildWindow(w, {0, 0, resized ? 100 : 160, resized ? 80 : 120});
        ASSERT_NE(child, nullptr);
        plat::PrepareWindowPort(child);
        if (resized) plat::SizeWindow(child, 160, 120);
        static int paints;
        paints = 0;
        plat::HandlerRef h = plat::InstallEventHandler(
            plat::GetWindowEventTarget(child), {{plat::kEventClassWindow, plat::kEventWindowDrawContent}},
            [](plat::HandlerCall*, plat::Event&, void* user) -> plat::OSStatus {
                ++paints;
                if (user) PaintLeftHalfRed(static_cast<plat::Window*>(user));
                return plat::noErr;
            },
            draws ? child : nullptr);
        const Grabbed g = GrabWindow(child);
        ASSERT_EQ(g.width, 160);
        ASSERT_EQ(g.height, 120);
        EXPECT_EQ(paints, 1) << draws;
        EXPECT_EQ(g.At(10, 10), draws ? 0xFF0000u : kWhite) << draws;
        EXPECT_EQ(g.At(150, 10), kWhite) << draws;
        EXPECT_EQ(g.At(150, 110), kWhite) << resized;
        plat::PixelMap* port = plat::WindowPort(child);
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(plat::PixelMapWidth(port), 160);
        EXPECT_EQ(plat::PixelMapHeight(port), 120);
        plat::RemoveEventHandler(h);
        plat::DisposeWindow(child);
    }
    plat::DisposeWindow(w);
}

// A window's content drawn ahead of its first paint: that paint shows the drawing without drawing again, unless the
// window was resized meanwhile; the paints after it draw as ever.
TEST_F(Graphics, ContentDrawnAheadIsShownByTheNextPaint) {
    plat::Window* w = plat::CreateWindow(plat::WindowClass::Document, {100, 100, 260, 220}, "ahead");
    ASSERT_NE(w, nullptr);
    plat::ShowWindow(w);
    for (bool resized : {false, true}) {
        SCOPED_TRACE(resized);
        plat::Window* child = plat::CreateChildWindow(w, {0, 0, 160, 120});
        ASSERT_NE(child, nullptr);
        plat::PrepareWindowPort(child);
        int& draws = g_draws;
        plat::HandlerRef h = CountRedDraws(child);
        plat::DrawWindowContentAhead(child);
        EXPECT_EQ(draws, 1);
        if (resized) plat::SizeWindow(child, 150, 110);
        const Grabbed g = GrabWindow(child);
        EXPECT_EQ(draws, resized ? 2 : 1);
        ASSERT_EQ(g.width, resized ? 150 : 160);
        EXPECT_EQ(g.At(10, 10), 0xFF0000u);
        EXPECT_EQ(g.At(140, 10), kWhite);
        GrabWindow(child);
        EXPECT_EQ(draws, resized ? 3 : 2);
        plat::RemoveEventHandler(h);
        plat::DisposeWindow(child);
    }
    plat::DisposeWindow(w);
}

// One paint request of a window whose content and a translucent layer inside it both changed paints the window twice
// (once for itself, once below the layer): its content is drawn once, and the second paint shows the port. The next
// request draws again, and so does a paint outside a request (a grab). Drawn ahead, the request draws nothing.
TEST_F(Graphics, APaintRequestDrawsTheContentOnceBelowALayerThatChangedToo) {
    plat::Window* w = plat::CreateWindow(plat::WindowClass::Document, {100, 100, 260, 220}, "once");
    ASSERT_NE(w, nullptr);
    plat::ShowWindow(w);
    plat::Window* child = plat::CreateChildWindow(w, {0, 0, 160, 120});
    ASSERT_NE(child, nullptr);
    plat::Window* layer = plat::CreateWindow(plat::WindowClass::Overlay, plat::GetWindowContentBounds(child), "", child);
    ASSERT_NE(layer, nullptr);
    plat::ShowWindow(layer);
    plat::Context* ink = plat::BeginWindowContext(layer);
    ASSERT_NE(ink, nullptr);
    plat::SetFillColour(ink, {0, 0, 1, 1});
    int& draws = g_draws;
    plat::HandlerRef h = CountRedDraws(child);
    plat::RunLoopFor(0.1);
    struct Case {
        bool ahead;
        int drawn;  // by the request
    };
    for (const Case& c : {Case{false, 1}, Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.ahead);
        plat::InvalidateWindow(child);
        if (c.ahead) plat::DrawWindowContentAhead(child);
        plat::FillRect(ink, {140, 100, 150, 110});
        plat::FlushWindowPort(layer);
        draws = 0;
        plat::PaintWindowNow(child);
        EXPECT_EQ(draws, c.drawn);
        const Grabbed g = GrabWindow(child);
        EXPECT_EQ(draws, c.drawn + 1);
        EXPECT_EQ(g.At(10, 10), 0xFF0000u);
        EXPECT_EQ(g.At(145, 105), 0x0000FFu);
        EXPECT_EQ(g.At(150, 10), kWhite);
    }
    plat::RemoveEventHandler(h);
    plat::EndContext(ink);
    plat::DisposeWindow(w);
}

TEST_F(Graphics, WindowPortIsShownWhenTheWindowPaints) {
    plat::Window* w = plat::CreateWindow(plat::WindowClass::Document, {100, 100, 260, 220}, "port");
    ASSERT_NE(w, nullptr);
    plat::ShowWindow(w);
    plat::Window* child = plat::CreateChildWindow(w, {0, 0, 160, 120});
    ASSERT_NE(child, nullptr);
    plat::PixelMap* port = plat::WindowPort(child);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(plat::PixelMapWidth(port), 160);
    PaintLeftHalfRed(child);
    plat::FlushWindowPort(child);
    const Grabbed g = GrabWindow(child);
    ASSERT_EQ(g.width, 160);
    ASSERT_EQ(g.height, 120);
    EXPECT_EQ(g.At(10, 10), 0xFF0000u);
    EXPECT_EQ(g.At(150, 10), kWhite);
    plat::DisposeWindow(w);
}

// An overlay layer inside a window shows what is drawn on it over the window's own picture, and nothing once it is
// cleared (whole or in part, through a context or the bits), for a layer as large as a window (its pixels mapped
// from the system) and a small one.
TEST_F(Graphics, AnOverlayLayerShowsItsInkAndNothingOnceCleared) {
    for (int size : {640, 40}) {
        SCOPED_TRACE(size);
        const int h = size * 3 / 4;
        plat::Window* w = plat::CreateWindow(plat::WindowClass::Document, {100, 100, 100 + size, 100 + h}, "layers");
        ASSERT_NE(w, nullptr);
        plat::ShowWindow(w);
        plat::Window* child = plat::CreateChildWindow(w, {0, 0, size, h});
        ASSERT_NE(child, nullptr);
        plat::Context* below = plat::BeginWindowContext(child);
        plat::SetFillColour(below, {1, 0, 0, 1});
        plat::FillRect(below, {0, 0, double(size), double(h)});
        plat::EndContext(below);
        plat::Window* layer =
            plat::CreateWindow(plat::WindowClass::Overlay, plat::GetWindowContentBounds(child), "", child);
        ASSERT_NE(layer, nullptr);
        plat::ShowWindow(layer);
        plat::Context* ink = plat::BeginWindowContext(layer);  // held open, as the drawing window's layers are
        ASSERT_NE(ink, nullptr);
        const int x = size / 2, y = h - 3;
        auto at = [&](int px, int py) { return GrabWindow(child).At(px, py); };
        EXPECT_EQ(at(x, y), 0xFF0000u);
        plat::SetFillColour(ink, {0, 0, 1, 1});
        plat::FillRect(ink, {double(x), double(y), x + 2.0, y + 2.0});
        plat::FlushWindowPort(layer);
        EXPECT_EQ(at(x, y), 0x0000FFu);
        EXPECT_EQ(at(1, 1), 0xFF0000u);
        plat::ClearRect(ink, {0, 0, double(size), double(h)});
        plat::FlushWindowPort(layer);
        EXPECT_EQ(at(x, y), 0xFF0000u);
        // Drawn again after the clear, then cleared in part.
        plat::FillRect(ink, {0, 0, 4, 4});
        plat::FillRect(ink, {double(x), double(y), x + 2.0, y + 2.0});
        plat::ClearRect(ink, {0, 0, 8, 8});
        EXPECT_EQ(at(1, 1), 0xFF0000u);
        EXPECT_EQ(at(x, y), 0x0000FFu);
        plat::ClearRect(ink, {0, 0, double(size), double(h)});
        // Written into the bits.
        plat::PixelMap* port = plat::WindowPort(layer);
        plat::PixelMapBits(port)[size_t(y) * size_t(plat::PixelMapRowBytes(port) / 4) + size_t(x)] = 0xFF00FF00u;
        EXPECT_EQ(at(x, y), 0x00FF00u);
        plat::EndContext(ink);
        plat::DisposeWindow(w);
    }
}
