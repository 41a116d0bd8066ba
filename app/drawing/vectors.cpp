/*
 * Strokes a layer's vectors, their rays and patterned lines into a path-based graphics context.
 * The layer pass reads the cached clipped segments or, when there are none, the screen positions
 * held in the nodes, so these must be projected beforehand. Segments with a pattern go through the
 * dash walker, which only computes the pieces and hands them to a callback, so a different kind of
 * output can use it too. Widths, dash lengths and colours depend on shared state: the medium's
 * resolution, the printing flag and the current view.
 */
#include "drawing/vectors.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "drawing/dispatch.h"
#include "drawing/clipline.h"
#include "drawing/segclip.h"
#include "dimensions/cotation.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "shell/metrics.h"
#include "viewpoints/pov.h"

uint8_t bPrinting = 0;
uint8_t bShowCageWithMesh = 0;

namespace {

constexpr double kInchPerHundredthMm = 0.0003937007874015748;

int displayMode(const LAYER* l) { return (l->wFlags & LAYER_VIEWCONEMASK) >> 4; }

// Mode 1 draws nothing, and mode 2 draws only from the clip cache, so an empty cache ends it
// instead of falling back to the nodes.
bool nothingToDraw(const LAYER* l) {
    int mode = displayMode(l);
    return mode == 1 || (mode == 2 && l->iNbClipSeg == 0) || l->iNbVector <= 0;
}

bool hidesHidden() { return pCurPov && (pCurPov->dwFlags & POV_HIDEHIDDENVECTORS); }

// A cage edge is dropped only while meshes are shown and the cage was not asked for along with
// them; construction vectors are always dropped.
bool skipped(uint32_t style) {
    if (style & VEC_CONSTRUCTION) return true;
    if ((style & VEC_HIDDEN) && hidesHidden()) return true;
    return (style & VEC_CAGE) && bMeshesShown && !bShowCageWithMesh;
}

// The stroke state of one vector; set on the context only when it changes.
struct Stroke {
    // The -1 values stand for "nothing set yet", so the first vector's colour and width reach the
    // context.
    int colour = -1;
    double width = -1;
    RGBColor rgb{};
};

}  // namespace

// The result is not rounded: a width of 25 (0.25 mm) at 600 dots per inch gives about 5.9.
double Vector_DeviceWidth(double w) { return w * flCurMediaHRes * 0.39370078 * 0.001; }

RGBColor Vector_ContrastColour(int index, int flags) {
    RGBColor c = PALETTEINDEX(index);
    if ((flags & DRAWF_PRINT) || bPrinting) return Palette_OnPaper(c);
    if (bPaperSpaceActive) return c;
    // Without a current view, palette entry 0 serves as the background. Colours other than black
    // and white pass unchanged.
    RGBColor back = PALETTEINDEX(pCurPov ? pCurPov->iBackColor : 0);
    if (Palette_ColorUnderLevel(&back, iSeuilBlackWhite)) {
        if (Palette_IsColorEqual(&c, &COLOR_BLACK)) return COLOR_WHITE;
    } else if (Palette_IsColorEqual(&c, &COLOR_WHITE)) {
        return COLOR_BLACK;
    }
    return c;
}

// The rectangle is read without a null test when iPaintState is 1 and may be null otherwise.
void Vector_DrawLayerQUARTZ(plat::Context* c, LAYER* l, int flags, const MODELRECT* r) {
    if (!c || !l || nothingToDraw(l)) return;
    const bool cache = l->iNbClipSeg > 0;
    if (!cache) Object_FlagVectorsOfAllCageObject(l);
    const int n = cache ? l->iNbClipSeg : l->iNbVector;
    const float scale = Cotation_CalculViewScaleRatio(flags);
    const bool partly = l->iPaintState == 1;
    Stroke cur;
    for (int i = 0; i < n; ++i) {
        float x0, y0, x1, y1;
        uint32_t style;
        if (cache) {
            // Each cached segment takes five floats: two ends, then the style's bits stored in the
            // fifth. They are copied bitwise, as a numeric conversion would scramble the flags.
            const float* e = l->pClipSeg + 5 * i;
            x0 = e[0], y0 = e[1], x1 = e[2], y1 = e[3];
            std::memcpy(&style, &e[4], 4);
        } else {
            const VECTOR& v = l->pVector[i];
            if (v.iNode1 < 0 || v.iNode2 < 0 || v.iNode1 >= l->iNbNode || v.iNode2 >= l->iNbNode) continue;
            const NODE& a = l->pNode[v.iNode1];
            const NODE& b = l->pNode[v.iNode2];
            x0 = a.xs, y0 = a.ys, x1 = b.xs, y1 = b.ys;
            style = v.dwStyle;
        }
        if (skipped(style)) continue;
        const bool own = style & VEC_EXPLICIT;
        int colour = own ? int((style & VEC_COLORMASK) >> 8) : l->iColor;
        int lineType = own ? int((style & VEC_LINETYPEMASK) >> 16) : l->iLineType;
        double w;
        if (own) {
            int pen = int((style & VEC_PENMASK) >> 24);
            w = Vector_DeviceWidth(tabUserPens.pen[pen].flWidth);
        } else {
            w = Vector_DeviceWidth(l->iThickness);
        }
        // Cached segments print at whole device widths: 5.9 becomes 5.
        if (cache && (flags & DRAWF_PRINT)) w = std::trunc(w);
        // Comparing the index is enough, since flags and the view stay the same through the loop
        // and so give one index one colour.
        if (colour != cur.colour) {
            cur.colour = colour;
            cur.rgb = Vector_ContrastColour(colour, flags);
            plat::SetStrokeColour(c, ColourOfRGB(cur.rgb));
        }
        if (w != cur.width) {
            cur.width = w;
            plat::SetLineWidth(c, w);
        }
        // A line type that cannot be found falls through to a solid stroke.
        if (lineType != 0) {
            if (const EDITLINE* type = EditLine_Get(lineType)) {
                Vector_DrawDottedLineQUARTZ(c, x0, y0, x1, y1, type, scale, 0, r, 0, 0, 0);
                continue;
            }
        }
        if (cache && (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1))) continue;
        // Only segments with both ends beyond the same side are dropped. With a rectangle from 0
        // to 100, (-5,50)-(-2,80) goes, while (-5,50)-(50,-5) stays though it may miss the
        // rectangle.
        if (partly) {
            long ix0 = std::lround(x0), iy0 = std::lround(y0), ix1 = std::lround(x1), iy1 = std::lround(y1);
            if ((ix0 < r->left && ix1 < r->left) || (ix0 > r->right && ix1 > r->right) ||
                (iy0 < r->top && iy1 < r->top) || (iy0 > r->bottom && iy1 > r->bottom))
                continue;
        }
        plat::StrokeSegment(c, x0, y0, x1, y1);
    }
}

void Vector_RayXLineDrawLayerQUARTZ(plat::Context* c, LAYER* l, int flags, const MODELRECT* r) {
    if (!c || !l || nothingToDraw(l)) return;
    plat::SetLineWidth(c, 0.3);
    for (int i = 0; i < l->iNbVector; ++i) {
        const VECTOR& v = l->pVector[i];
        if (!(v.dwStyle & (VEC_RAYFIRST | VEC_RAYSECOND))) continue;
        if ((v.dwStyle & VEC_HIDDEN) && hidesHidden()) continue;
        if (v.iNode1 < 0 || v.iNode2 < 0 || v.iNode1 >= l->iNbNode || v.iNode2 >= l->iNbNode) continue;
        int colour = (v.dwStyle & VEC_EXPLICIT) ? int((v.dwStyle & VEC_COLORMASK) >> 8) : l->iColor;
        plat::SetStrokeColour(c, ColourOfRGB(PALETTEINDEX(colour)));
        const NODE* a = &l->pNode[v.iNode1];
        const NODE* b = &l->pNode[v.iNode2];
        // The ray leaves the second argument's node, away from the first, so VEC_RAYFIRST passes
        // (b, a). The pieces only join the path; one stroke after both calls draws them in this
        // vector's colour.
        auto ray = [&](const NODE* from, const NODE* through) {
            int x0, y0, x1, y1, cx0, cy0, cx1, cy1;
            if (!Vector_CalculRay(from, through, &x0, &y0, &x1, &y1, flags, r)) return;
            if (!DRAW_ClipLineByRect(r, x0, y0, x1, y1, &cx0, &cy0, &cx1, &cy1)) return;
            plat::MoveTo(c, cx0, cy0);
            plat::LineTo(c, cx1, cy1);
        };
        if (v.dwStyle & VEC_RAYFIRST) ray(b, a);
        if (v.dwStyle & VEC_RAYSECOND) ray(a, b);
        plat::StrokePath(c);
    }
}

bool Vector_WalkDashes(float x0, float y0, float x1, float y1, const EDITLINE* type, float scale, int hatchLine,
                       float ax, float ay, const std::function<void(double, double, double, double)>& dash) {
    const double dx = double(x1) - x0, dy = double(y1) - y0;
    const float len = float(std::sqrt(dx * dx + dy * dy));
    if (len == 0) return false;
    const double ux = dx / len, uy = dy / len;
    const double corr = bPrinting ? 1.0 : flHCorrector;
    const double k = std::fabs(corr * scale) * kInchPerHundredthMm;
    const double hres = flCurMediaHRes, vres = flCurMediaVRes;
    // Device length of one pattern unit along the line, allowing for unequal resolutions. At 72 by
    // 72, with scale and corrector 1, u is about 0.0283, so an element of 500 covers some 14.2
    // pixels.
    const double u = k * std::sqrt((hres * ux) * (hres * ux) + (vres * uy) * (vres * uy));
    const int count = std::min(type->iNb, 16);
    double steps[16], period = 0;
    for (int i = 0; i < count; ++i) {
        // The sign tells dash from gap and only the magnitude gives the length; a zero element
        // becomes a drawn dot of one unit.
        double L = type->flDash[i] == 0 ? 1.0 : std::fabs(type->flDash[i]);
        steps[i] = L * u;
        period += steps[i];
    }
    // An empty pattern has period 0 and leaves here, before the loop's modulo by count.
    if (std::fabs(period * ux) < 1 && std::fabs(period * uy) < 1) return false;
    // The anchor on the infinite line, as a distance from the first end along the direction.
    const double Y = (double(hatchLine) * type->flPhaseStep + type->flPhase) * k;
    const bool vertical = std::fabs(ux) < 0.001, horizontal = std::fabs(uy) < 0.001;
    if (vertical && horizontal) return false;
    double sA;
    if (vertical) sA = (ay + vres * uy * Y - y0) * uy;
    else if (horizontal) sA = (ax + hres * ux * Y - x0) * ux;
    else sA = (ax - x0) * ux + (ay - y0) * uy + (hres * ux * ux + vres * uy * uy) * Y;
    // Whole periods back, to the last start at or before the first end.
    double s = sA - period * std::ceil(sA / period);
    // With sA 25 and period 10, s is -5. Rounding could leave s just above 0, which would lose the
    // start of the line.
    if (s > 0) s -= period;
    bool any = false;
    auto emit = [&](double from, double to) {
        // The first element may begin before the segment: from -5 to 3 is drawn as 0 to 3.
        from = std::max(from, 0.0);
        dash(x0 + ux * from, y0 + uy * from, x0 + ux * to, y0 + uy * to);
        any = true;
    };
    // The guard bounds the loop; normally it ends at the element reaching len, which is cut there.
    for (int i = 0, guard = 0; guard < 4000000; ++guard, i = (i + 1) % count) {
        const bool drawn = type->flDash[i] >= 0;
        const double e = s + steps[i];
        if (e >= len) {
            if (drawn) emit(s, len);
            break;
        }
        if (drawn && e > 0) emit(s, e);
        s = e;
    }
    return any;
}

void Vector_DrawDottedLineQUARTZ(plat::Context* c, float x0, float y0, float x1, float y1, const EDITLINE* type,
                                 float scale, int hatchLine, const MODELRECT* clip, int, float ax, float ay) {
    if (!c || !type || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) ||
        !std::isfinite(scale))
        return;
    // The ends are copies, so the caller's stay unclipped.
    if (clip && !DRAW_ClipLineByRectFloat(clip, &x0, &y0, &x1, &y1)) return;
    plat::SetLineCap(c, plat::LineCap::Butt);
    if (type->iNb < 2) {
        plat::StrokeSegment(c, x0, y0, x1, y1);
        return;
    }
    bool any = Vector_WalkDashes(x0, y0, x1, y1, type, scale, hatchLine, ax, ay,
                                 [c](double a, double b, double e, double f) {
                                     plat::MoveTo(c, a, b);
                                     plat::LineTo(c, e, f);
                                 });
    if (any) plat::StrokePath(c);
}
