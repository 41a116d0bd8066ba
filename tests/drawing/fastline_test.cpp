// Fast pixel lines against a reference Bresenham on a table of segments, clipped ones included; pixel widths,
// colour packing and the preparation rules.
#include <set>
#include <utility>
#include <vector>

#include "draw_env.h"
#include "drawing/fastline.h"
#include "panels/palette.h"
#include "shell/globals.h"

namespace {

using Pixel = std::pair<int, int>;

// The reference: the pixels of the segment by rounding half up along the major axis, measured from the start.
std::set<Pixel> Reference(int x0, int y0, int x1, int y1) {
    std::set<Pixel> out;
    int adx = std::abs(x1 - x0), ady = std::abs(y1 - y0), sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
    if (adx >= ady) {
        for (int i = 0; i <= adx; ++i)
            out.insert({x0 + sx * i, y0 + sy * (adx ? (2 * i * ady + adx) / (2 * adx) : 0)});
    } else {
        for (int i = 0; i <= ady; ++i) out.insert({x0 + sx * ((2 * i * adx + ady) / (2 * ady)), y0 + sy * i});
    }
    return out;
}

template <class T>
std::set<Pixel> Inked(const std::vector<T>& buf, int width, T background) {
    std::set<Pixel> out;
    for (size_t i = 0; i < buf.size(); ++i)
        if (buf[i] != background) out.insert({int(i % width), int(i / width)});
    return out;
}

struct Segment {
    int x0, y0, x1, y1;
    // The ends after clipping to 100 x 100 (as the clip truncates them); all -1000 for nothing drawn.
    int cx0, cy0, cx1, cy1;
};

}  // namespace

class FastLines : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        iBitsPixel = 32;
    }
    void TearDown() override {
        bUseFastDraw = 1;
        MyDraw_free_mylineto(nullptr);
        DrawTest::TearDown();
    }
};

TEST_F(FastLines, MatchTheReferenceOnATableOfSegments) {
    const int W = 100, H = 100;
    const Segment table[] = {
        {0, 0, 3, 1, 0, 0, 3, 1},          // the gentle slope: (0,0) (1,0) (2,1) (3,1)
        {5, 5, 5, 5, 5, 5, 5, 5},          // one pixel
        {10, 10, 90, 30, 10, 10, 90, 30},  // every octant from here on
        {90, 30, 10, 10, 90, 30, 10, 10},
        {10, 90, 30, 10, 10, 90, 30, 10},
        {30, 10, 10, 90, 30, 10, 10, 90},
        {50, 50, 99, 0, 50, 50, 99, 0},
        {0, 99, 99, 0, 0, 99, 99, 0},
        {20, 40, 70, 40, 20, 40, 70, 40},
        {33, 2, 33, 97, 33, 2, 33, 97},
        {1, 1, 98, 2, 1, 1, 98, 2},        // a tie every other step
        // Clipped.
        {-10, 5, 10, 5, 0, 5, 10, 5},
        {-5, -5, 20, 20, 0, 0, 20, 20},
        {50, 50, 150, 60, 50, 50, 99, 54},
        {10, -20, 10, 120, 10, 0, 10, 99},
        {120, 50, -20, 70, 99, 53, 0, 67},
        // Rejected.
        {-10, 5, -1, 50, -1000, -1000, -1000, -1000},
        {-10, 5, 5, -10, -1000, -1000, -1000, -1000},
        {100, 0, 120, 99, -1000, -1000, -1000, -1000},
        {0, 100, 99, 100, -1000, -1000, -1000, -1000},
    };
    for (const Segment& s : table) {
        std::vector<uint32_t> buf(W * H, 0);
        ASSERT_EQ(MyDraw_InitMyLinetoOnPixels(buf.data(), W * 4, 32, W, H), 1);
        bUseFastDraw = 1;
        RGBColor red{0xFFFF, 0, 0};
        MyDraw_SetColorbyRGB(&red);
        mydraw_moveto_xo = s.x0;
        mydraw_moveto_yo = s.y0;
        MyDraw_LineTo(int16_t(s.x1), int16_t(s.y1));
        EXPECT_EQ(mydraw_moveto_xo, s.x1);  // the pen moves to the end whether or not anything was drawn
        EXPECT_EQ(mydraw_moveto_yo, s.y1);
        std::set<Pixel> inked = Inked(buf, W, 0u);
        std::set<Pixel> expected = s.cx0 == -1000 ? std::set<Pixel>{} : Reference(s.cx0, s.cy0, s.cx1, s.cy1);
        EXPECT_EQ(inked, expected) << s.x0 << "," << s.y0 << " - " << s.x1 << "," << s.y1;
        if (!inked.empty()) {
            EXPECT_EQ(buf[size_t(inked.begin()->second) * W + inked.begin()->first], 0xFFFF0000u);  // opaque red
        }
        MyDraw_free_mylineto(nullptr);
    }
    // The gentle slope of the table, spelled out.
    EXPECT_EQ(Reference(0, 0, 3, 1), (std::set<Pixel>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
}

TEST_F(FastLines, EightAndSixteenBitPortsAndColourPacking) {
    RGBColor c{65535, 32768, 0};
    iBitsPixel = 16;
    MyDraw_SetColorbyRGB(&c);
    EXPECT_EQ(iMyDrawColor, 0x7E00);
    iBitsPixel = 32;
    MyDraw_SetColorbyRGB(&c);
    EXPECT_EQ(iMyDrawColor, 0xFF8000);
    // By an entry of the current palette: packed as its colour is; an index outside the palette takes entry 0.
    {
        PALETTEOBJECT saved = hPalette;
        PALETTEOBJECT pal = Palette_New();
        pal[5] = PALETTEENTRY{0x12, 0x34, 0x56, 0};
        pal[0] = PALETTEENTRY{0xAA, 0, 0, 0};
        hPalette = pal;
        MyDraw_SetColorbyPalIndex(5);
        EXPECT_EQ(iMyDrawColor, 0x123456);
        MyDraw_SetColorbyPalIndex(300);
        EXPECT_EQ(iMyDrawColor, 0xAA0000);
        iBitsPixel = 16;
        MyDraw_SetColorbyPalIndex(0);
        RGBColor same{0xAAAA, 0, 0};
        const int32_t packed = iMyDrawColor;
        MyDraw_SetColorbyRGB(&same);
        EXPECT_EQ(packed, iMyDrawColor);  // the 16-bit packing of the entry's colour
        iBitsPixel = 32;
        hPalette = saved;
        Palette_Dispose(pal);
    }
    // The same segment in a 16-bit and an 8-bit port with rows wider than the port.
    std::vector<uint16_t> b16(64 * 20, 0);
    ASSERT_EQ(MyDraw_InitMyLinetoOnPixels(b16.data(), 64 * 2, 16, 40, 20), 1);
    EXPECT_EQ(resx, 64);
    iMyDrawColor = 0x1234;
    mydraw_moveto_xo = -3, mydraw_moveto_yo = 2;
    MyDraw_LineTo(50, 12);
    std::set<Pixel> got16 = Inked(b16, 64, uint16_t(0));
    for (const Pixel& p : got16) EXPECT_LT(p.first, 40);  // clipped to the port's 40 columns
    std::vector<uint8_t> b8(64 * 20, 0);
    ASSERT_EQ(MyDraw_InitMyLinetoOnPixels(b8.data(), 64, 8, 40, 20), 1);
    iMyDrawColor = 7;
    mydraw_moveto_xo = -3, mydraw_moveto_yo = 2;
    MyDraw_LineTo(50, 12);
    EXPECT_EQ(Inked(b8, 64, uint8_t(0)), got16);
    EXPECT_EQ(b8[size_t(got16.begin()->second) * 64 + got16.begin()->first], 7);
    // A depth the routines do not write keeps the port's own line.
    EXPECT_EQ(MyDraw_InitMyLinetoOnPixels(b8.data(), 64, 24, 40, 20), 0);
    EXPECT_EQ(MyDraw_LineTo, &MyDraw_SystemLineTo);
}

TEST_F(FastLines, PreparationFollowsThePreferenceAndThePrintFlags) {
    GWorldPtr world = NewGWorld(Rect{0, 0, 30, 40});
    ASSERT_NE(world, nullptr);
    uint8_t saved = bDrawWithFastDraw;
    bDrawWithFastDraw = 0;
    EXPECT_EQ(MyDraw_InitMyLineto(1, world), 0);
    bDrawWithFastDraw = 1;
    EXPECT_EQ(MyDraw_InitMyLineto(8, world), 0);     // printing
    EXPECT_EQ(MyDraw_InitMyLineto(0x48, world), 1);  // print preview
    EXPECT_EQ(wresx, 40);
    EXPECT_EQ(wresy, 30);
    bUseFastDraw = 1;
    RGBColor blue{0, 0, 0xFFFF};
    MyDraw_SetColorbyRGB(&blue);
    mydraw_moveto_xo = 0, mydraw_moveto_yo = 0;
    MyDraw_LineTo(39, 29);
    MyDraw_free_mylineto(world);
    EXPECT_EQ(bUseFastDraw, 0);
    EXPECT_EQ(MyDraw_LineTo, &MyDraw_SystemLineTo);
    EXPECT_EQ(Rgb(GetGWorldPixMap(world), 39, 29), 0x0000FFu);
    EXPECT_EQ(Rgb(GetGWorldPixMap(world), 39, 0), 0xFFFFFFu);
    // The port's own line draws the same ends when fast lines are off.
    SetPort(world);
    mydraw_moveto_xo = 0, mydraw_moveto_yo = 29;
    RGBForeColor(&blue);
    MyDraw_LineTo(20, 29);
    EXPECT_EQ(Rgb(GetGWorldPixMap(world), 0, 29), 0x0000FFu);
    EXPECT_EQ(Rgb(GetGWorldPixMap(world), 20, 29), 0x0000FFu);
    EXPECT_EQ(Rgb(GetGWorldPixMap(world), 21, 29), 0xFFFFFFu);
    SetPort(nullptr);
    bDrawWithFastDraw = saved;
    DisposeGWorld(world);
}
