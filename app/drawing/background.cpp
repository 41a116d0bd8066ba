/*
 * Paints the current point of view's background, chosen by its iBackType, as a flat fill, colour
 * ramps, a brush pattern or a centred picture. DRAW_DrawBackGround works out the rectangles and
 * hands them to the ramp functions, which paint one-pixel rows. The functions ending in In draw
 * into a context the caller owns, so the dialog can share them; their counterparts open and end a
 * port context around the same work. The picture is shared through hBackgroundImage, which
 * DRAW_TakeBackgroundPicture replaces and frees.
 */
#include "drawing/background.h"
#include "panels/brush.h"

#include <algorithm>
#include <cmath>

#include "drawing/clipline.h"
#include "drawing/fastline.h"
#include "model/xmath.h"
#include "panels/palette.h"
#include "platform/images.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/clipboard.h"
#include "windowing/sound.h"

plat::PixelMap* hBackgroundImage = nullptr;

namespace {

constexpr int kMaxPictureSide = 8192;

plat::RectF rectF(const MODELRECT& r) { return plat::RectF{double(r.left), double(r.top), double(r.right), double(r.bottom)}; }

void fillRect(GrafPtr port, const MODELRECT& r, const RGBColor& c) {
    if (plat::Context* ctx = BeginPortContext(port)) {
        plat::SetFillColour(ctx, ColourOfRGB(c));
        plat::FillRect(ctx, rectF(r));
        plat::EndContext(ctx);
    }
}

RGBColor withLightness(const RGBColor& base, int lightness) { return Palette_WithLightness(base, lightness); }

// The sums are made as int, so they cannot wrap in 16 bits: 65535 + 65535 halves back to 65535.
RGBColor average(const RGBColor& a, const RGBColor& b) {
    return RGBColor{uint16_t((a.red + b.red) >> 1), uint16_t((a.green + b.green) >> 1),
                    uint16_t((a.blue + b.blue) >> 1)};
}

// The percentage is counted upwards from the bottom, and the row from 0 rather than from
// rect->top: a bottom of 600 at 25 percent gives row 450. Without a point of view it is the bottom
// itself.
int percentageRow(const MODELRECT* rect) {
    int percent = pCurPov ? pCurPov->iBackPercent : 0;
    return MulDiv(rect->bottom, 100 - percent, 100);
}

}  // namespace

bool DRAW_TakeBackgroundPicture() {
    std::optional<std::vector<uint8_t>> png = GetPasteboardAsImage();
    if (!png) return false;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!plat::DecodeImage(png->data(), png->size(), rgba, &w, &h) || w > kMaxPictureSide || h > kMaxPictureSide)
        return false;
    plat::PixelMap* m = plat::PixelMapFromRGBA(rgba.data(), w, h);
    if (!m) return false;
    // The old picture is released only once the new one exists, so every earlier return leaves it
    // in place.
    plat::DisposePixelMap(hBackgroundImage);
    hBackgroundImage = m;
    return true;
}

void Shadow_DegradeRectIn(plat::Context* c, const MODELRECT* rect, const RGBColor& base, int mode) {
    if (!c || !rect || mode < 0 || mode > 2) return;
    if (mode == 0) {
        plat::SetFillColour(c, ColourOfRGB(base));
        plat::FillRect(c, rectF(*rect));
        return;
    }
    int h = rect->bottom - rect->top;
    auto row = [&](int y, int i) {
        // Lightness climbs from 9830 at i = 0 towards 65535 at i = h; with h = 100, i = 20 gives
        // 9830 + 11141 = 20971. The divisor falls back to 1 because mode 2 runs its loop once even
        // when h is 0.
        plat::SetFillColour(c, ColourOfRGB(withLightness(base, 9830 + MulDiv(55705, i, h > 0 ? h : 1))));
        plat::FillRect(c, {double(rect->left), double(y), double(rect->right), double(y + 1)});
    };
    if (mode == 1)
        for (int i = 0; i < h; ++i) row(rect->top + i, i);
    else
        for (int i = 0; i <= h; ++i) row(rect->bottom - i, i);
}

void Shadow_DegradeRect(GrafPtr port, const MODELRECT* rect, int32_t paletteIndex, int mode) {
    if (!rect || mode < 0 || mode > 2) return;
    plat::Context* c = BeginPortContext(port);
    Shadow_DegradeRectIn(c, rect, PALETTEINDEX(paletteIndex), mode);
    plat::EndContext(c);
}

void Shadow_ColorToColorRectIn(plat::Context* c, const MODELRECT* rect, const RGBColor& a, const RGBColor& b) {
    if (!c || !rect) return;
    double h = rect->bottom - rect->top;
    int n = int(std::lround(h));
    // An empty rectangle must leave here, before the steps are divided by its height.
    if (n <= 0) return;
    double cur[3] = {double(a.red), double(a.green), double(a.blue)};
    double step[3] = {(b.red - cur[0]) / h, (b.green - cur[1]) / h, (b.blue - cur[2]) / h};
    // Each band is painted before the step is added, so the last one stops a step short of b: 0 to
    // 400 over 4 rows gives 0, 100, 200, 300. The running colour stays in doubles and only the
    // painted value is rounded.
    for (int k = 0; k < n; ++k) {
        RGBColor col{uint16_t(std::lround(cur[0])), uint16_t(std::lround(cur[1])), uint16_t(std::lround(cur[2]))};
        plat::SetFillColour(c, ColourOfRGB(col));
        plat::FillRect(c, {double(rect->left), double(rect->top + k), double(rect->right), double(rect->top + k + 1)});
        for (int i = 0; i < 3; ++i) cur[i] += step[i];
    }
}

void Shadow_ColorToColorRect(int, const MODELRECT* rect, const RGBColor* a, const RGBColor* b) {
    if (!rect || !a || !b) return;
    // The ramp goes to whichever port is current, so the caller has to set it first.
    plat::Context* c = BeginPortContext(GetPort());
    Shadow_ColorToColorRectIn(c, rect, *a, *b);
    plat::EndContext(c);
}

RGBColor DRAW_AverageColour(const RGBColor& a, const RGBColor& b) { return average(a, b); }

void DRAW_FillWithBrush(plat::Context* c, const plat::RectF& r, const RGBColor& a, int32_t brush) {
    // The brush: the fill pattern of that index in colour A on white.
    plat::PixelMap* pattern = c ? Brush_PatternToImage(brush, &a) : nullptr;
    // A null context and a pattern that could not be made both end here with nothing painted.
    if (!pattern) return;
    plat::FillRectWithPattern(c, r, pattern);
    plat::DisposePixelMap(pattern);
}

int DRAW_BackgroundSplitRow(const MODELRECT* rect) {
    int y = percentageRow(rect);
    if (!pCurPov || !(pCurPov->dwFlags & POV_HORIZON) || iLastShow == 1 || iLastShow == 6) return y;
    double candidate = 0;
    if (iLastShow == 4) {
        // The horizon is traced as a hexagon of practically infinite radius in z = 0: seven points
        // 60 degrees apart, the last repeating the first.
        const double R = 3.4028234663852886e38;
        float prev[5] = {};
        for (int k = 0; k <= 6; ++k) {
            double a = k * 60.0 * M_PI / 180.0;
            float p[5] = {float(std::sin(a) * R), float(std::cos(a) * R), 0, 0, 0};
            Model_GetScreenCoord(p, nullptr, rect);
            if (k >= 1) {
                int x0, y0, x1, y1;
                if (DRAW_ClipLineByRect(rect, int(prev[3]), int(prev[4]), int(p[3]), int(p[4]), &x0, &y0, &x1, &y1)) {
                    mydraw_moveto_xo = x0;
                    mydraw_moveto_yo = y0;
                    MyDraw_LineTo(int16_t(x1), int16_t(y1));
                    // The clipped start replaces the projected one, so the row tested below is
                    // where the visible part of the edge begins. The last such row strictly inside
                    // the rectangle wins.
                    prev[3] = float(x0);
                    prev[4] = float(y0);
                }
                if (prev[4] > 0 && prev[4] < rect->bottom) candidate = prev[4];
            }
            std::copy(p, p + 5, prev);
        }
    } else {
        float origin[5] = {0, 0, 0, 0, 0};
        Model_GetScreenCoord(origin, nullptr, rect);
        // Views that reach this branch take the row of the model's origin as their horizon.
        candidate = origin[4];
    }
    int c = int(candidate);
    // A row outside the rectangle, or the 0 left when no edge gave one, falls back to the
    // percentage row.
    return (c > 0 && c < rect->bottom) ? c : y;
}

void DRAW_DrawBackGround(const MODELRECT* rect, GrafPtr port) {
    if (!rect || !pCurPov) return;
    const POV* p = pCurPov;
    RGBColor A = PALETTEINDEX(p->iBackColor), B = PALETTEINDEX(p->iBackColorB);
    MODELRECT r = *rect;
    switch (p->iBackType) {
        case 0: fillRect(port, r, A); break;
        case 1: {
            int y = percentageRow(rect);
            // Both ramps meet in the average colour, so no edge shows at the split even when the
            // parts differ in height. With 600 rows and 25 percent, A fades to the average over
            // 450 rows and the average to B over 150.
            RGBColor m = average(A, B);
            // Shadow_ColorToColorRect takes no port, so this one is made current for the two calls
            // and the previous one put back.
            GrafPtr previous = GetPort();
            SetPort(port);
            MODELRECT top{r.top, r.left, int16_t(y), r.right}, bottom{int16_t(y), r.left, r.bottom, r.right};
            Shadow_ColorToColorRect(0, &top, &A, &m);
            Shadow_ColorToColorRect(0, &bottom, &m, &B);
            SetPort(previous);
            break;
        }
        case 2: {
            int y = DRAW_BackgroundSplitRow(rect);
            MODELRECT top{r.top, r.left, int16_t(y), r.right}, bottom{int16_t(y), r.left, r.bottom, r.right};
            Shadow_DegradeRect(port, &top, p->iBackColor, p->iSkyMode);
            Shadow_DegradeRect(port, &bottom, p->iBackColorB, p->iGroundMode);
            break;
        }
        case 3:
            if (plat::Context* c = BeginPortContext(port)) {
                DRAW_FillWithBrush(c, rectF(r), A, p->iBackBrush);
                plat::EndContext(c);
            }
            break;
        case 4:
        case 5: {
            // Colour A fills the margins around the picture, and is all that shows when there is
            // none.
            fillRect(port, r, A);
            if (!hBackgroundImage) break;
            double w = plat::PixelMapWidth(hBackgroundImage), h = plat::PixelMapHeight(hBackgroundImage);
            if (p->iBackType == 5) {
                // The smaller ratio fits the whole picture and keeps its proportions: 1000 by 500
                // in 800 by 600 scales by 0.8 to 800 by 400, which leaves 100 rows above and
                // below.
                double s = std::min((r.right - r.left) / w, (r.bottom - r.top) / h);
                w = std::trunc(w * s);
                h = std::trunc(h * s);
            }
            double left = r.left + ((r.right - r.left) - w) / 2, top = r.top + ((r.bottom - r.top) - h) / 2;
            left = std::trunc(left);
            top = std::trunc(top);
            if (plat::Context* c = BeginPortContext(port)) {
                // A picture of kind 4 keeps its own size and may be larger than the rectangle. Its
                // left or top then falls outside, and the clip cuts off the excess.
                plat::ClipToRect(c, rectF(r));
                plat::DrawPixelMap(c, hBackgroundImage, {left, top, left + w, top + h});
                plat::EndContext(c);
            }
            break;
        }
        default: break;  // other kinds paint nothing
    }
}
