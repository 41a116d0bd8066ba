// The stroke font: every character of the compiled table drawn at a known size and compared with the segments of
// the font's text source, the size table, the four right angles and a free angle, the walk through glyph data that
// is short or cut, and a dimension text drawn with the font.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dimensions/cotdraw.h"
#include "dimensions/cotfont.h"
#include "drawing/dispatch.h"
#include "fixture.h"
#include "platform/graphics.h"
#include "shell/globals.h"

namespace {

// One glyph of the text source: its advance and its segments in font units (a dot has both ends equal).
struct SourceGlyph {
    int advance = 0;
    std::vector<std::array<int, 4>> segments;
};

// The source read on its own terms: positions, pen lifts and lone positions.
std::map<int, SourceGlyph> ReadSource(SourceGlyph* missing)
{
    std::ifstream in(std::string(VORNIK_TEST_DATA) + "/../../resources/fonts/StrokeFont.txt");
    EXPECT_TRUE(in.good());
    std::map<int, SourceGlyph> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("size", 0) == 0)
            continue;
        std::istringstream f(line);
        std::string code;
        SourceGlyph g;
        if (line[0] == '\'') {
            code = line.substr(0, 3);
            f.seekg(3);
        } else {
            f >> code;
        }
        f >> g.advance;
        std::vector<std::vector<std::array<int, 2>>> runs(1);
        std::string t;
        while (f >> t) {
            if (t == "/")
                runs.emplace_back();
            else if (t != "-")
                runs.back().push_back({std::stoi(t), std::stoi(t.substr(t.find(',') + 1))});
        }
        for (const auto& r : runs) {
            if (r.size() == 1)
                g.segments.push_back({r[0][0], r[0][1], r[0][0], r[0][1]});
            for (size_t k = 1; k < r.size(); ++k)
                g.segments.push_back({r[k - 1][0], r[k - 1][1], r[k][0], r[k][1]});
        }
        if (code == "missing")
            *missing = g;
        else
            out[code[0] == '\'' ? uint8_t(code[1]) : std::stoi(code, nullptr, 0)] = g;
    }
    return out;
}

struct Canvas {
    int w, h;
    plat::PixelMap* map;
    plat::Context* c;
    Canvas(int width, int height) : w(width), h(height), map(plat::NewPixelMap(width, height))
    {
        plat::ErasePixelMap(map, {1, 1, 1, 1});
        c = plat::BeginContext(map);
        plat::SetStrokeColour(c, {0, 0, 0, 1});
    }
    ~Canvas()
    {
        plat::EndContext(c);
        plat::DisposePixelMap(map);
    }
    std::vector<bool> Ink()
    {
        plat::EndContext(c);
        const std::vector<uint8_t> px = plat::PixelMapRGBA(map);
        std::vector<bool> ink(size_t(w * h));
        for (int i = 0; i < w * h; ++i)
            ink[size_t(i)] = px[size_t(i) * 4] < 128;
        c = plat::BeginContext(map);
        plat::SetStrokeColour(c, {0, 0, 0, 1});
        return ink;
    }
};

bool InkNear(const std::vector<bool>& ink, int w, int h, double x, double y, int r)
{
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const int px = int(std::lround(x)) + dx, py = int(std::lround(y)) + dy;
            if (px >= 0 && py >= 0 && px < w && py < h && ink[size_t(py * w + px)])
                return true;
        }
    return false;
}

double DistanceToSegment(double px, double py, double x0, double y0, double x1, double y1)
{
    const double dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy;
    const double t = l2 == 0 ? 0 : std::clamp(((px - x0) * dx + (py - y0) * dy) / l2, 0.0, 1.0);
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// The glyph drawn at (ox, oy) in direction angle (radians, counter-clockwise) at size 40 (3.7 and 4.8 pixels per
// unit): every segment of the source is inked along its length, and nothing is inked away from the segments.
void ExpectGlyph(int code, const SourceGlyph& g, double angle)
{
    SCOPED_TRACE("code " + std::to_string(code) + " at " + std::to_string(angle));
    constexpr int kW = 160, kH = 160;
    constexpr double ox = 80, oy = 80, sx = 3.7, sy = 4.8;
    Canvas cv(kW, kH);
    VFonts_SetVFontPort(40);
    VFonts_SetDirection(angle);
    VFonts_MoveToVFont_HV(float(ox), float(oy));
    VFonts_DrawVChar(cv.c, uint8_t(code));
    const std::vector<bool> ink = cv.Ink();
    const double co = std::cos(angle), si = std::sin(angle);
    auto screen = [&](int x, int y, double* X, double* Y) {
        const double u = x * sx, v = y * sy;   // right and up, in pixels
        *X = ox + u * co - v * si;
        *Y = oy - (u * si + v * co);
    };
    std::vector<std::array<double, 4>> expected;
    for (const auto& s : g.segments) {
        std::array<double, 4> e;
        screen(s[0], s[1], &e[0], &e[1]);
        screen(s[2], s[3], &e[2], &e[3]);
        expected.push_back(e);
        for (double t = 0; t <= 1.0001; t += 0.125)
            EXPECT_TRUE(InkNear(ink, kW, kH, e[0] + t * (e[2] - e[0]), e[1] + t * (e[3] - e[1]), 1))
                << "segment " << s[0] << "," << s[1] << " " << s[2] << "," << s[3] << " at " << t;
    }
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (!ink[size_t(y * kW + x)])
                continue;
            double best = 1e9;
            for (const auto& e : expected)
                best = std::min(best, DistanceToSegment(x, y, e[0], e[1], e[2], e[3]));
            ASSERT_LT(best, 1.6) << "stray pixel at " << x << "," << y;
        }
    // The advance: the width and the size's spacing, each rounded, along the text direction.
    const double a = std::round(g.advance * sx) + 9;
    EXPECT_NEAR(flRealPenLocation[1], ox + a * co, 1e-3);
    EXPECT_NEAR(flRealPenLocation[0], oy - a * si, 1e-3);
}

TEST(StrokeFont, EveryCharacterOfTheTableDrawsItsSourceSegments)
{
    SourceGlyph missing;
    const std::map<int, SourceGlyph> source = ReadSource(&missing);
    ASSERT_GE(source.size(), 95u);
    const VFONTDATA* data = VFonts_GetResource(503);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->records.size(), 224u);   // codes 32 to 255
    EXPECT_NE(VFonts_GetResource(500), nullptr);
    for (int code = 32; code <= 255; ++code) {
        const auto it = source.find(code);
        ExpectGlyph(code, it == source.end() ? missing : it->second, 0);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // Turned a quarter and a half turn, and at a free angle, a few shapes keep their segments.
    for (const char ch : {'A', 'L', 'g', '7'})
        for (const double angle : {M_PI / 2, M_PI, -M_PI / 2, M_PI / 6}) {
            ExpectGlyph(ch, source.at(ch), angle);
            if (::testing::Test::HasFatalFailure())
                return;
        }
}

TEST(StrokeFont, SizeTable)
{
    struct Case {
        int size;
        float sx, sy;
        int space;
    } cases[] = {{1, 0.1f, 0.1f, 1},   {0, 0.1f, 0.1f, 1},  {12, 1.2f, 1.3f, 2},   {40, 3.7f, 4.8f, 9},
                 {41, 3.8f, 4.9f, 10}, {80, 7.4f, 9.6f, 18}, {121, 11.2f, 14.5f, 28}};
    for (const Case& k : cases) {
        VFonts_SetVFontPort(k.size);
        EXPECT_NEAR(flDrawCurVFontScaleX, k.sx, 1e-5) << k.size;
        EXPECT_NEAR(flDrawCurVFontScaleY, k.sy, 1e-5) << k.size;
        EXPECT_EQ(DrawCurVFontSpace, k.space) << k.size;
        EXPECT_EQ(CurVFontPenSize, 1);
    }
}

TEST(StrokeFont, RightAnglesTurnTheGlyphAndTheAdvance)
{
    // 'L': up 6, down 6, right 4. At 90 degrees clockwise the upright stroke runs to the right with the vertical
    // scale, the foot runs down with the horizontal one, and the pen advances down the screen.
    struct Case {
        double angle;
        int16_t direction;
        double tipX, tipY, footX, footY, penX, penY;
    } cases[] = {{0, 0, 50, 21, 65, 50, 74, 50},
                 {-M_PI / 2, 90, 79, 50, 50, 65, 50, 74},
                 {M_PI, 180, 50, 79, 35, 50, 26, 50},
                 {M_PI / 2, -90, 21, 50, 50, 35, 50, 26}};
    for (const Case& k : cases) {
        Canvas cv(100, 100);
        VFonts_SetVFontPort(40);
        VFonts_SetDirection(k.angle);
        EXPECT_EQ(CurVFontDirection, k.direction);
        VFonts_MoveToVFont_HV(50, 50);
        VFonts_DrawStringVFont(cv.c, "L");
        const auto ink = cv.Ink();
        EXPECT_TRUE(InkNear(ink, 100, 100, k.tipX, k.tipY, 0)) << k.direction;
        EXPECT_TRUE(InkNear(ink, 100, 100, k.footX, k.footY, 0)) << k.direction;
        EXPECT_TRUE(InkNear(ink, 100, 100, (k.tipX + 50) / 2, (k.tipY + 50) / 2, 0)) << k.direction;
        EXPECT_EQ(RealPenLocation[1], k.penX) << k.direction;
        EXPECT_EQ(RealPenLocation[0], k.penY) << k.direction;
    }
}

TEST(StrokeFont, ShortOrCutDataIsWalkedSafely)
{
    // Head, then: code 32 a dot (one drawing stroke of length 0), code 33 no strokes, code 34 right 7.
    const uint8_t bytes[] = {12, 0, 0, 2, 0, 1, 0x40, 0, 5, 0, 0, 0, 4, 0, 1, 0x40 | (7 << 3) | 2, 0, 9, 0, 5, 1};
    VFONTDATA f;
    ASSERT_TRUE(VFonts_ParseData(bytes, sizeof bytes, &f));
    EXPECT_EQ(f.records.size(), 3u);   // the fourth record is cut short
    VFONTDATA none;
    EXPECT_FALSE(VFonts_ParseData(bytes, 5, &none));
    EXPECT_FALSE(VFonts_ParseData(bytes, 1, &none));
    const VFONTDATA* saved = CurVFontHandle;
    struct Case {
        unsigned char ch;
        bool dot, line;
        int advance;
    } cases[] = {{32, true, false, 4}, {9, true, false, 4}, {0, true, false, 4}, {33, false, false, 0},
                 {34, false, true, 7}, {35, true, false, 4}, {0xC6, true, false, 4}, {255, true, false, 4}};
    for (const Case& k : cases) {
        Canvas cv(60, 20);
        VFonts_SetVFontPort(12);   // 1.2 by 1.3, spacing 2
        CurVFontHandle = &f;
        VFonts_SetDirection(0);
        VFonts_MoveToVFont_HV(10, 10);
        VFonts_DrawVChar(cv.c, k.ch);
        const auto ink = cv.Ink();
        int count = 0;
        for (bool b : ink)
            count += b;
        EXPECT_EQ(InkNear(ink, 60, 20, 10, 10, 0), k.dot || k.line) << int(k.ch);
        EXPECT_EQ(count > 1, k.line) << int(k.ch);
        EXPECT_EQ(RealPenLocation[1], 10 + k.advance) << int(k.ch);
    }
    CurVFontHandle = saved;
}

// The stroke font's codes are Mac Roman's: in a text it draws, a letter beyond them is drawn by the fallback font
// on the same base line, and the pen and the width go on past it; the stroke font's letters stay its own.
TEST(StrokeFont, LettersBeyondItsCodesAreDrawnByTheFallbackFont)
{
    const COTFALLBACKFONT fallback{"Sans", 12, false, false};
    const int ax = Cotation_StrokeTextWidth("A", 20, fallback);
    EXPECT_EQ(ax, VFonts_StringWidth("A", 20));
    EXPECT_EQ(Cotation_StrokeTextWidth("°", 20, fallback), VFonts_StringWidth("\xA1", 20));
    // A letter whose nearest Mac Roman code stands for another letter (0xDB is the euro sign) is not drawn as it.
    EXPECT_EQ(Cotation_StrokeTextWidth("¤", 20, fallback),
              int(std::ceil(plat::MeasureTextWith("Sans", 12, false, "¤").width)));
    const int be = int(std::ceil(plat::MeasureTextWith("Sans", 12, false, "Бж").width));
    ASSERT_GT(be, 0);
    EXPECT_EQ(Cotation_StrokeTextWidth("AБжA", 20, fallback), 2 * ax + be);
    auto draw = [&](const std::string& text) {
        Canvas cv(200, 60);
        Cotation_DrawStrokeLines(cv.c, {COTSTROKELINE{10, 40, text}}, 20, 0, {0, 0, 0, 1}, fallback);
        const float end = flRealPenLocation[1];
        return std::make_pair(cv.Ink(), end);
    };
    const auto [strokes, strokesEnd] = draw("AA");
    const auto [mixed, mixedEnd] = draw("AБжA");
    EXPECT_NEAR(strokesEnd, 10 + 2 * ax, 1);
    EXPECT_NEAR(mixedEnd, 10 + 2 * ax + be, 1);
    // The first A alike; ink between the two As where the fallback letters go, above the base line.
    int fallbackInk = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool a = strokes[size_t(y * 200 + x)], b = mixed[size_t(y * 200 + x)];
            if (x < 10 + ax - 2) {
                EXPECT_EQ(a, b) << x << "," << y;
            }
            if (b && x >= 10 + ax && x < 10 + ax + be) {
                ++fallbackInk;
                EXPECT_LT(y, 42) << x;
            }
        }
    EXPECT_GT(fallbackInk, 10);
}

class StrokeFontDim : public DimTest {};

// A horizontal dimension's text on the screen is the stroke font's drawing of the text, from a start inside its
// box; printing keeps the system font.
TEST_F(StrokeFontDim, DimensionTextsUseTheFontOnScreenOnly)
{
    const MODELRECT rect{0, 0, 300, 500};
    ASSERT_TRUE(ViewAt(rect, 2.0f, 100, 200));
    pCurPov->iBackColor = 0;
    flCotationViewScale = 0;
    const float savedRes = flCurMediaVRes, savedCorrector = flHCorrector;
    flCurMediaVRes = 72, flHCorrector = 1;   // text sizes in pixels as given
    ASSERT_EQ(Make(0, {0, 1, -3}, 2, "AHV"), 1);
    COTATION& d = layer->pCotation[0];
    d.flTextOffset[0] = 0;
    CDS st;
    std::memset(&st, 0, sizeof st);
    Cotation_CotationToCDSNoText(&d, &st);
    st.Text.uColors &= ~0xffu;   // black text
    st.Text.Font.iStyle |= 0x40;   // without a box
    Cotation_CDSToCotation(&st, &d);
    const int size = int(st.Text.Font.flSize);
    auto draw = [&](int flags) {
        Canvas cv(500, 300);
        Cotation_DrawLayerInContext(cv.c, layer, flags, &rect, &rect);
        return cv.Ink();
    };
    const uint8_t saved = bUseVFonts;
    bUseVFonts = 1;
    const std::vector<bool> withFont = draw(DRAWF_SCREEN);
    EXPECT_EQ(bUseVectorialFonts, 1);
    int32_t box[8];
    std::memcpy(box, d.ptHandle, sizeof box);
    draw(DRAWF_PRINT);
    EXPECT_EQ(bUseVectorialFonts, 0);
    bUseVFonts = saved;
    flCurMediaVRes = savedRes, flHCorrector = savedCorrector;
    int x0 = 10000, y0 = 10000, x1 = -10000, y1 = -10000;
    for (int k = 0; k < 4; ++k) {
        x0 = std::min<int>(x0, int16_t(box[2 * k + 1])), x1 = std::max<int>(x1, int16_t(box[2 * k + 1]));
        y0 = std::min<int>(y0, int16_t(box[2 * k])), y1 = std::max<int>(y1, int16_t(box[2 * k]));
    }
    ASSERT_GT(x1 - x0, 10);
    // The ink of the box against the font's own drawing from each start in it: one start matches exactly.
    auto boxInk = [&](const std::vector<bool>& ink, int x, int y) { return bool(ink[size_t(y * 500 + x)]); };
    Canvas alone(500, 300);
    bool matched = false;
    for (int sy = y0; sy <= y1 && !matched; ++sy)
        for (int sx = x0; sx <= x0 + 4 && !matched; ++sx) {
            plat::ErasePixelMap(alone.map, {1, 1, 1, 1});
            VFonts_SetVFontPort(size);
            VFonts_SetDirection(0);
            VFonts_MoveToVFont_HV(float(sx), float(sy));
            VFonts_DrawStringVFont(alone.c, "AHV");
            const std::vector<bool> ink = alone.Ink();
            bool same = true;
            for (int y = y0 + 1; y < y1 && same; ++y)
                for (int x = x0 + 1; x < x1 && same; ++x)
                    same = boxInk(ink, x, y) == boxInk(withFont, x, y);
            matched = same;
        }
    EXPECT_TRUE(matched) << "text box at " << x0 << "," << y0 << ", size " << size;
}

}  // namespace
