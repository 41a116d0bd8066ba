/*
 * Draws the mark at the end of a dimension line and reports how much of the line it takes up.
 * Sizes come in as paper lengths and are scaled to pixels by one common factor, while the reported
 * extent stays in the incoming units. Colour, pen width and fill are settled first; a path is then
 * built in a frame turned along the line, and the switch on the kind strokes or fills it.
 */
#include "drawing/lineends.h"

#include <cmath>
#include <vector>

#include "dimensions/cotation.h"
#include "drawing/dispatch.h"
#include "drawing/fastline.h"
#include "panels/palette.h"
#include "shell/metrics.h"
#include "viewpoints/pov.h"
#include "windowing/gdi.h"

namespace {

// The frame of the mark: origin on the pixel centre, x along the dimension line.
struct Frame {
    double ox, oy, cs, sn;
    // Turns the point, then moves it to the origin. At a dimension angle of pi/2 the turn is
    // -pi/2, so cs is 0, sn is -1 and the local point (10, 0) lands on (ox, oy - 10).
    void map(double lx, double ly, double* x, double* y) const {
        *x = ox + lx * cs - ly * sn;
        *y = oy + lx * sn + ly * cs;
    }
    void move(plat::Context* c, double lx, double ly) const {
        double x, y;
        map(lx, ly, &x, &y);
        plat::MoveTo(c, x, y);
    }
    void line(plat::Context* c, double lx, double ly) const {
        double x, y;
        map(lx, ly, &x, &y);
        plat::LineTo(c, x, y);
    }
};

bool darkBackground() {
    RGBColor back = PALETTEINDEX(pCurPov ? pCurPov->iBackColor : 0);
    return Palette_ColorUnderLevel(&back, iSeuilBlackWhite);
}

}  // namespace

void Cotation_DrawExtremiteQUARTZ(plat::Context* c, float x, float y, unsigned kind, float angle,
                                  const DIMENDGRAPHISM* g, float halfAngle, float arrowLength, float size,
                                  float tickLength, int flags, float* extent, int contrast, float tickOffset,
                                  float squareOffset) {
    const double theta = halfAngle * M_PI / 180.0;
    const float arrowExtent = float(std::fabs(arrowLength * std::cos(theta)));
    if (kind > 16) return;  // the extent is left as it was
    // These two kinds draw nothing, but their extent is written before the null test below, so it
    // can be had without a context or graphism.
    if (kind == 0 || kind == 14) {
        if (extent) *extent = arrowExtent;
        return;
    }
    if (!c || !g) return;
    const bool screen = !(flags & (DRAWF_PRINT | DRAWF_PREVIEW));
    // 0.001 * 0.39370078 is 1/2540, and 2540 hundredths of a millimetre make an inch, so a length
    // times 0.001 * res is in pixels. At a resolution of 72 and a corrector of 1, a pen of 25
    // gives about 0.71, which is below 1 and becomes 0.75.
    const double res = flCurMediaHRes * 0.39370078;
    double width = g->flPenWidth * 0.001 * res * ((flags & DRAWF_PRINT) ? 1.0 : flHCorrector);
    if (width < 1) width = 0.75;
    RGBColor colour = PALETTEINDEX(g->iColor);
    if (contrast && screen && !bPaperSpaceActive) {
        bool dark = darkBackground();
        if (dark && Palette_IsColorEqual(&colour, &COLOR_BLACK)) colour = COLOR_WHITE;
        else if (!dark && Palette_IsColorEqual(&colour, &COLOR_WHITE)) colour = COLOR_BLACK;
    }
    if (!screen) colour = Palette_OnPaper(colour);
    plat::SetStrokeColour(c, ColourOfRGB(colour));
    plat::SetLineWidth(c, width);
    if (!(flags & 0x10) && width == 1 && screen && bUseFastDraw) MyDraw_SetColorbyRGB(&colour);
    const bool hollow = kind == 3 || kind == 6;
    RGBColor fill = colour;
    // A hollow head is filled in black or white to suit the background, not left open, so it
    // covers the line beneath it.
    if (hollow) fill = (screen && darkBackground()) ? COLOR_BLACK : COLOR_WHITE;
    plat::SetFillColour(c, ColourOfRGB(fill));

    const double r = Cotation_CalculViewScaleRatio(flags);
    const double unit = 0.001 * res * r * flHCorrector;
    const double L = arrowLength * unit, D = size * unit, T = tickLength * unit;
    // Kinds 4 to 6 use the paths of 1 to 3, turned half a turn about the tip.
    const double turn = (kind >= 4 && kind <= 6) ? -(double(angle) + M_PI) : -double(angle);
    Frame f{std::round(x) + 0.5, std::round(y) + 0.5, std::cos(turn), std::sin(turn)};
    const double lc = L * std::cos(theta), ls = L * std::sin(theta);
    plat::BeginPath(c);
    auto circle = [&] {
        // The radius stops at 0, so a size under one pixel cannot make it negative.
        plat::AddArc(c, f.ox, f.oy, std::max(D - 1, 0.0), 0, 2 * M_PI, false);
        plat::ClosePath(c);
    };
    auto tick = [&] {
        f.move(c, -2.1855694e-8 * T, 0.5 * T);
        f.line(c, -2.1855694e-8 * T, -0.5 * T);
    };
    auto slash = [&] {
        // The ends lie T / 2 from the centre at 45 degrees, so the slash is as long as the tick.
        f.move(c, 0.35355338 * T, -0.35355338 * T);
        f.line(c, -0.35355338 * T, 0.35355338 * T);
    };
    auto square = [&] {
        const double s = squareOffset * unit;
        // The square is centred on the line's end, moved across the line by s. With D = 5 and s =
        // 0 it runs from -4 to 4, a side of 8.
        const double x0 = 1 - D, y0 = s + 1 - D, side = 2 * D - 2;
        f.move(c, x0, y0);
        f.line(c, x0 + side, y0);
        f.line(c, x0 + side, y0 + side);
        f.line(c, x0, y0 + side);
        plat::ClosePath(c);
    };
    float ext = arrowExtent;
    switch (kind) {
    case 1:
    case 4:
        f.move(c, 0, 0);
        f.line(c, lc, -ls);
        f.move(c, 0, 0);
        f.line(c, lc, ls);
        plat::StrokePath(c);
        break;
    case 2:
    case 3:
    case 5:
    case 6:
        f.move(c, 0, 0);
        f.line(c, lc, -ls);
        f.line(c, lc, ls);
        plat::ClosePath(c);
        plat::FillAndStrokePath(c);
        break;
    case 7:
        circle();
        plat::StrokePath(c);
        ext = 2 * size;
        break;
    case 8:
        circle();
        plat::FillAndStrokePath(c);
        ext = 2 * size;
        break;
    case 9:
        circle();
        tick();
        plat::StrokePath(c);
        ext = tickLength * 1.414f;
        break;
    case 10:
        tick();
        plat::StrokePath(c);
        ext = tickLength * 1.414f;
        break;
    case 11:
        slash();
        plat::StrokePath(c);
        ext = tickLength * 1.414f;
        break;
    case 12:
        tick();
        slash();
        plat::StrokePath(c);
        ext = tickLength * 1.414f;
        break;
    case 13: {
        const double h = tickOffset * unit;
        // Two hooked strokes mirrored in x: each has a leg of 1.5 T at 60 degrees and a hook of
        // 0.5 T, and the legs cross at (0, h).
        f.move(c, -0.25 * T, 0.4330127 * T + h);
        f.line(c, 0.5 * T, h - 0.8660254 * T);
        f.line(c, 0.75 * T, h - 0.4330127 * T);
        f.move(c, 0.25 * T, 0.4330127 * T + h);
        f.line(c, -0.5 * T, h - 0.8660254 * T);
        f.line(c, -0.75 * T, h - 0.4330127 * T);
        plat::StrokePath(c);
        ext = tickLength * 1.414f;
        break;
    }
    case 15:
        square();
        plat::StrokePath(c);
        ext = 2 * size;
        break;
    case 16:
        square();
        plat::FillAndStrokePath(c);
        ext = 2 * size;
        break;
    default:
        break;
    }
    if (extent) *extent = ext;
}
