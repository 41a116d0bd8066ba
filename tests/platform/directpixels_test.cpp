// The drawings a context writes straight into a map's pixels (plain rectangles, opaque pictures at their own size,
// runs of digits, small polygons filled with an opaque colour) must give the pixels the painter gives: each case is
// drawn twice, once as it is and once with a clip over the whole map, which leaves every drawing to the painter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <thread>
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
// readied and one that is not), one by one and many in a row, are those of the painter and of the font's own
// measure.
TEST(DirectPixels, RunsOfDigitsReadiedAheadAreThoseThePainterDraws) {
    EnsureTestApplication();
    const std::vector<plat::Colour> colours = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0.33, 0.33, 0.33, 1}, {0.9, 0.2, 0.35, 1}};
    plat::PrepareDigitRuns("Helvetica", 9, {colours[0], colours[1], colours[2]});
    for (const Under& under : unders())
        for (const bool inARow : {false, true}) {
            SCOPED_TRACE(std::string(under.what) + (inARow ? ", in a row" : ""));
            int runs = 0;
            auto draw = [&](plat::Context* c) {
                plat::SetFont(c, "Helvetica", 9);
                plat::DirectRun* row = inARow ? plat::BeginDirectRun(c, colours) : nullptr;
                int n = 0;
                // Right-aligned numbers on whole pixels (the pens the digits were readied for), others between, runs
                // across the map's edges.
                for (int line = 0; line < 14; ++line)
                    for (int column = 0; column < 6; ++column, ++n) {
                        const std::string number = std::to_string((n * 7919) % (n % 6 == 0 ? 10 : 999999));
                        const double width = plat::MeasureText(c, number).width;
                        const double right = 18 + 29 * column - (column == 0 ? 20 : 0);
                        const double x = n % 5 == 4 ? right - width + 0.25 : n % 5 == 3 ? right - 2 : right - width;
                        if (plat::DirectDigits(row, x, -3 + 13 * line, number.data(), number.size(), size_t(n % 4))) {
                            ++runs;
                            continue;
                        }
                        plat::SetFillColour(c, colours[size_t(n % 4)]);
                        plat::DrawText(c, x, -3 + 13 * line, number);
                    }
                plat::EndDirectRun(row);
            };
            EXPECT_EQ(firstDifference(drawn(under.transparent, under.paint, draw, false),
                                      drawn(under.transparent, under.paint, draw, true)),
                      "same");
            if (inARow) {
                EXPECT_GT(runs, 0) << "no run drawn in a row";
            }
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
    // A picture of opaque pixels at its own size, and one of translucent ones (drawn by the painter either way);
    // drawn one by one and many in a row.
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
    for (const Under& under : unders())
        for (const bool inARow : {false, true}) {
            SCOPED_TRACE(std::string(under.what) + (inARow ? ", in a row" : ""));
            int written = 0;
            auto draw = [&](plat::Context* c) {
                plat::DirectRun* row = inARow ? plat::BeginDirectRun(c, {}) : nullptr;
                const plat::RectF rects[] = {{10, 10, 40, 12}, {-5, 30, 20, 50}, {150, 150, 170, 175}, {60, 3, 60.5, 20},
                                             {70.25, 40, 90, 60}, {30, 80, 30, 90}, {100, 100, 101, 101},
                                             {-60, 10, -40, 20}, {400, 10, 420, 20}};
                const plat::Colour colours[] = {{0.1, 0.7, 0.3, 1}, {1, 1, 1, 1}, {0.5, 0.5, 0.5, 0.5}};
                int n = 0;
                for (const plat::RectF& r : rects)
                    for (const plat::Colour& colour : colours) {
                        const plat::RectF moved{r.left + n, r.top, r.right + n, r.bottom};
                        ++n;
                        if (plat::DirectFill(row, moved, colour)) {
                            ++written;
                            continue;
                        }
                        plat::SetFillColour(c, colour);
                        plat::FillRect(c, moved);
                    }
                const double places[][2] = {{5, 100}, {-7, 120}, {150, -4}, {80.5, 130}, {120, 140}};
                for (const auto& p : places) {
                    const bool whole = p[0] == int(p[0]);
                    if (whole && plat::DirectCopy(row, opaque, int(p[0]), int(p[1]))) ++written;
                    else plat::DrawPixelMap(c, opaque, plat::RectF{p[0], p[1], p[0] + 23, p[1] + 17}, nullptr, false, 1);
                    if (!whole || !plat::DirectCopy(row, translucent, int(p[0]) + 3, int(p[1]) + 4))
                        plat::DrawPixelMap(c, translucent, plat::RectF{p[0] + 3, p[1] + 4, p[0] + 26, p[1] + 21}, nullptr,
                                           false, 1);
                }
                plat::EndDirectRun(row);
                plat::DrawPixelMap(c, opaque, plat::RectF{40, 140, 63, 157}, nullptr, false, 0.5);
                plat::DrawPixelMap(c, opaque, plat::RectF{90, 20, 136, 54}, nullptr, true, 1);
            };
            EXPECT_EQ(firstDifference(drawn(under.transparent, under.paint, draw, false),
                                      drawn(under.transparent, under.paint, draw, true)),
                      "same");
            if (inARow) {
                EXPECT_GT(written, 0) << "nothing written in a row";
            }
        }
    plat::DisposePixelMap(opaque);
    plat::DisposePixelMap(translucent);
}

TEST(DirectPixels, SmallPolygonsAreThoseThePainterFills) {
    EnsureTestApplication();
    // Polygons of whole-pixel corners, each in a cell of its own (a wrong pixel is not hidden by the next one).
    std::vector<std::vector<plat::PointF>> polygons = {
        {{0, 0}, {1, 0}, {1, 1}},                    // a pixel's half
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}},            // one pixel
        {{0, 0}, {7, 0}, {7, 7}, {0, 7}},            // the largest written straight
        {{0, 0}, {8, 0}, {8, 3}, {0, 3}},            // too wide: the painter's
        {{0, 0}, {3, 1}, {1, 3}},                    // thin slopes
        {{2, 0}, {5, 5}, {0, 4}},                    // slopes of a third and of a fifth
        {{0, 0}, {4, 2}, {0, 4}, {2, 2}},            // concave
        {{0, 0}, {4, 4}, {4, 0}, {0, 4}},            // crossing itself
        {{0, 0}, {3, 3}, {6, 6}},                    // its corners on a line
        {{1, 1}, {1, 1}, {1, 1}},                    // one point
        {{0, 0}, {5, 0}, {5, 0}, {0, 2}},            // a corner repeated
        {{3, 0}, {6, 2}, {5, 6}, {1, 6}, {0, 2}},    // five corners
        {{0, 2}, {2, 0}, {4, 0}, {6, 2}, {6, 4}, {4, 6}, {2, 6}, {0, 4}},  // eight
        {{0, 2}, {2, 0}, {4, 0}, {6, 2}, {6, 4}, {4, 6}, {2, 6}, {0, 4}, {0, 3}},  // nine: the painter's
        {{0.5, 0}, {3, 0}, {3, 3}},                  // a corner between pixels: the painter's
    };
    // Many more of three to five corners, at random within a box of up to 7 pixels each way.
    std::mt19937 random(3);
    for (int n = 0; n < 1200; ++n) {
        std::vector<plat::PointF> p(size_t(3 + n % 3));
        const int side = 1 + n % 7;
        for (plat::PointF& corner : p) corner = {double(random() % (side + 1)), double(random() % (side + 1))};
        polygons.push_back(p);
    }
    const plat::Colour colours[] = {{0.1, 0.7, 0.3, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0.5, 0.5, 0.5, 0.5}};
    // Each polygon in turn, placed and coloured; the cells row by row, over and over at other offsets; the last row
    // and column reach past the map's edges (the painter's), and so do those moved up and left.
    auto eachPolygon = [&](const std::function<void(const std::vector<plat::PointF>&, const plat::Colour&)>& f) {
        constexpr int kCell = 10, kCells = kSide / kCell;
        for (size_t n = 0; n < polygons.size(); ++n) {
            const size_t cell = n % (kCells * kCells), pass = n / (kCells * kCells);
            const double x = double(cell % kCells) * kCell + double(pass % 4) - (cell % 7 == 0 ? 9 : 0);
            const double y = double(cell / kCells) * kCell + double(pass / 4 % 4) + (cell % 11 == 0 ? 4 : 0);
            std::vector<plat::PointF> placed;
            for (const plat::PointF& corner : polygons[n]) placed.push_back({corner.x + x, corner.y + y});
            // Opaque colours of every 16-bit part, and now and then a translucent one (the painter's).
            plat::Colour colour = colours[n % 4];
            auto part = [n](size_t k) { return double((n * 7919 + k * 104729) % 65536) / 65535; };
            if (n % 4 == 0) colour = {part(0), part(1), part(2), 1};
            f(placed, colour);
        }
    };
    for (const Under& under : unders()) {
        SCOPED_TRACE(under.what);
        auto draw = [&](plat::Context* c) {
            eachPolygon([c](const std::vector<plat::PointF>& placed, const plat::Colour& colour) {
                plat::SetFillColour(c, colour);
                plat::FillPolygon(c, placed.data(), int(placed.size()));
            });
        };
        EXPECT_EQ(firstDifference(drawn(under.transparent, under.paint, draw, false),
                                  drawn(under.transparent, under.paint, draw, true)),
                  "same");
    }
    // The same polygons outlined, as the drawing pass paints its facets: filled and stroked in a row, the checks
    // made once, through one context or a second one on the same map, in pens written straight (thin, opaque or
    // translucent) and not (wide); against the fills and strokes of the painter.
    struct Pen {
        double width;
        plat::Colour colour;
    };
    const Pen pens[] = {{1, {0, 0, 0, 1}}, {1, {0.8, 0.1, 0.2, 0.5}}, {2, {0.2, 0.2, 0.9, 1}}};
    for (const Under& under : unders())
        for (const Pen& pen : pens)
            for (const bool second : {false, true}) {
                SCOPED_TRACE(std::string(under.what) + ", pen of width " + std::to_string(pen.width) +
                             (second ? ", a second context" : ""));
                bool byPainter = false;
                auto draw = [&](plat::Context* c) {
                    plat::Context* lines = second ? plat::BeginSecondContext(c) : c;
                    if (byPainter && lines != c)
                        plat::ClipToRect(lines, plat::RectF{0, 0, double(kSide), double(kSide)});
                    plat::SetLineWidth(lines, pen.width);
                    plat::SetStrokeColour(lines, pen.colour);
                    plat::SmallFigures* figures = byPainter ? nullptr : plat::BeginSmallFigures(c, lines, true);
                    eachPolygon([&](const std::vector<plat::PointF>& placed, const plat::Colour& colour) {
                        std::vector<int32_t> xy;
                        std::vector<int16_t> edges;
                        for (size_t k = 0; k < placed.size(); ++k) {
                            const plat::PointF &a = placed[k], &b = placed[(k + 1) % placed.size()];
                            xy.insert(xy.end(), {int32_t(a.x), int32_t(a.y)});
                            edges.insert(edges.end(), {int16_t(a.x), int16_t(a.y), int16_t(b.x), int16_t(b.y)});
                        }
                        if (placed[0].x != std::floor(placed[0].x)) return;  // not of whole pixels
                        if (byPainter) {
                            plat::SetFillColour(c, colour);
                            plat::FillPolygon(c, placed.data(), int(placed.size()));
                            plat::StrokeSegments(lines, edges.data(), edges.size() / 4, true);
                        } else {
                            plat::FillSmallPolygon(figures, xy.data(), int(placed.size()), colour);
                            plat::StrokeSmallSegments(figures, edges.data(), edges.size() / 4);
                        }
                    });
                    plat::EndSmallFigures(figures);
                    if (lines != c) plat::EndContext(lines);
                };
                const std::vector<uint32_t> straight = drawn(under.transparent, under.paint, draw, false);
                byPainter = true;
                EXPECT_EQ(firstDifference(straight, drawn(under.transparent, under.paint, draw, true)), "same");
            }
}

// Every value of 16 bits of each part of an opaque colour: a pixel each, filled straight and by the painter.
TEST(DirectPixels, SmallPolygonsTakeThePaintersPixelOfEveryColour) {
    EnsureTestApplication();
    constexpr int kPixels = kSide * kSide;
    for (int first = 0; first < 65536; first += kPixels) {
        auto draw = [first](plat::Context* c) {
            plat::SmallFigures* figures = plat::BeginSmallFigures(c, c, true);
            for (int k = first; k < std::min(first + kPixels, 65536); ++k) {
                const int x = (k - first) % kSide, y = (k - first) / kSide;
                const int32_t xy[8] = {x, y, x + 1, y, x + 1, y + 1, x, y + 1};
                const plat::Colour colour{k / 65535.0, (k * 40503 % 65536) / 65535.0, (65535 - k) / 65535.0, 1};
                plat::FillSmallPolygon(figures, xy, 4, colour);
            }
            plat::EndSmallFigures(figures);
        };
        SCOPED_TRACE(first);
        EXPECT_EQ(firstDifference(drawn(false, [](plat::Context*) {}, draw, false),
                                  drawn(false, [](plat::Context*) {}, draw, true)),
                  "same");
    }
}

// The shapes of small polygons and the pixels of short segments read by one thread serve the threads after it (the
// painting threads are new for each picture): each new thread draws the same pixels as the painter.
TEST(DirectPixels, SmallFiguresOfNewThreadsAreThoseThePainterDraws) {
    EnsureTestApplication();
    std::mt19937 random(5);
    std::vector<std::vector<int32_t>> polygons;
    for (int n = 0; n < 600; ++n) {
        std::vector<int32_t> p;
        const int side = 1 + n % 7, x = n % 16 * 10, y = n / 16 % 16 * 10;
        for (int k = 0; k < 3 + n % 3; ++k) p.insert(p.end(), {x + int(random() % (side + 1)), y + int(random() % (side + 1))});
        polygons.push_back(p);
    }
    auto figuresOn = [&](plat::Context* c, bool byPainter) {
        plat::SetLineWidth(c, 1);
        plat::SetStrokeColour(c, plat::Colour{0.2, 0.1, 0.6, 1});
        plat::SmallFigures* figures = byPainter ? nullptr : plat::BeginSmallFigures(c, c, true);
        for (size_t n = 0; n < polygons.size(); ++n) {
            const std::vector<int32_t>& p = polygons[n];
            const int count = int(p.size() / 2);
            std::vector<int16_t> edges;
            for (int k = 0; k < count; ++k) {
                const int next = (k + 1) % count;
                edges.insert(edges.end(), {int16_t(p[2 * k]), int16_t(p[2 * k + 1]), int16_t(p[2 * next]),
                                           int16_t(p[2 * next + 1])});
            }
            const plat::Colour colour{double(n * 977 % 65536) / 65535, double(n * 131 % 65536) / 65535, 0.5, 1};
            if (byPainter) {
                std::vector<plat::PointF> corners;
                for (int k = 0; k < count; ++k) corners.push_back({double(p[2 * k]), double(p[2 * k + 1])});
                plat::SetFillColour(c, colour);
                plat::FillPolygon(c, corners.data(), count);
                plat::StrokeSegments(c, edges.data(), edges.size() / 4, true);
            } else {
                plat::FillSmallPolygon(figures, p.data(), count, colour);
                plat::StrokeSmallSegments(figures, edges.data(), edges.size() / 4);
            }
        }
        plat::EndSmallFigures(figures);
    };
    const std::vector<uint32_t> byPainter =
        drawn(false, [](plat::Context*) {}, [&](plat::Context* c) { figuresOn(c, true); }, true);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<uint32_t> straight;
        std::thread([&] {
            straight = drawn(false, [](plat::Context*) {}, [&](plat::Context* c) { figuresOn(c, false); }, false);
        }).join();
        EXPECT_EQ(firstDifference(straight, byPainter), "same");
    }
}

}  // namespace
