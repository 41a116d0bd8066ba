/*
 * Draws vectors in whole pixels through the current port or the fast pixel lines. The layer pass
 * and the single-vector call both turn a vector into a style and two ends and pass them to one
 * shared routine, which picks printed or screen width, solid or dashed, and the output route. The
 * port's pen and the fast-line switch are shared state: code that changes them puts them back
 * before it returns. Rays have a pass of their own, as the layer pass leaves construction vectors
 * out.
 */
#include "drawing/vectorsqd.h"

#include <cmath>
#include <cstring>

#include "dimensions/cotation.h"
#include "drawing/clipline.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/fastline.h"
#include "drawing/segclip.h"
#include "drawing/vectors.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "shell/metrics.h"
#include "view/clip.h"
#include "view/projection.h"
#include "viewpoints/pov.h"

namespace {

// A one-pixel line through the fast pixel lines when they are on, else with the port's pen.
void line(int x0, int y0, int x1, int y1) {
    // The fast route takes its start from two globals, so both must be set before each line.
    // Either route narrows coordinates to 16 bits: 40000 would arrive as -25536, so far-off ends
    // need clipping first.
    if (bUseFastDraw) {
        mydraw_moveto_xo = x0;
        mydraw_moveto_yo = y0;
        MyDraw_LineTo(int16_t(x1), int16_t(y1));
    } else {
        MoveTo(int16_t(x0), int16_t(y0));
        LineTo(int16_t(x1), int16_t(y1));
    }
}

void foreColour(const RGBColor& c) {
    // The port's colour is set even when fast lines are on, because drawStyled may switch them off
    // after choosing the colour.
    RGBForeColor(&c);
    if (bUseFastDraw) MyDraw_SetColorbyRGB(&c);
}

bool hidesHidden() { return pCurPov && (pCurPov->dwFlags & POV_HIDEHIDDENVECTORS); }

// True proves the segment misses the rectangle; false proves nothing, as a diagonal may still pass
// a corner. Ends lying on the border count as inside.
bool sameOutsideSide(const MODELRECT* r, int x0, int y0, int x1, int y1) {
    return (x0 < r->left && x1 < r->left) || (x0 > r->right && x1 > r->right) || (y0 < r->top && y1 < r->top) ||
           (y0 > r->bottom && y1 > r->bottom);
}

struct Style {
    int colour, lineType;
    int pixels;        // screen pen width
    double hundredths; // width for printing
};

// An explicit style packs colour, line type and pen into its own bits, and both widths come from
// that pen. Otherwise the layer supplies them, with a screen width of at least 1.
Style styleOf(const LAYER* l, uint32_t s) {
    if (s & VEC_EXPLICIT) {
        double w = tabUserPens.pen[(s & VEC_PENMASK) >> 24].flWidth;
        return {int((s & VEC_COLORMASK) >> 8), int((s & VEC_LINETYPEMASK) >> 16), Vector_PixelWidth(w), w};
    }
    return {l->iColor, l->iLineType, std::max(1, int(l->iPenWidth)), double(l->iThickness)};
}

// Draws one segment (already rounded in ix, the float ends in fx) in the style; the shared body of the layer and
// single-vector drawings. nodeSegment: the unclipped ends used by printed dashes.
void drawStyled(const Style& st, const float fx[4], const int ix[4], const float nodeSeg[4], bool printing,
                const MODELRECT* paintTest, const MODELRECT* clip, float scale, int flags, bool dropZeroWidth) {
    // A preview may arrive with printing false but DRAWF_PRINT set; it still gets the paper
    // colour, since Vector_ContrastColour tests the flag itself.
    const RGBColor rgb = printing ? Palette_OnPaper(PALETTEINDEX(st.colour)) : Vector_ContrastColour(st.colour, flags);
    const EDITLINE* type = st.lineType ? EditLine_Get(st.lineType) : nullptr;
    if (printing) {
        // Rounded to the nearest dot: at 600 dots per inch a width of 25 gives 6, while 1 gives 0
        // and is either left out or raised to 1, as dropZeroWidth says.
        int w = int(st.hundredths * 0.0003937008 * flCurMediaHRes + 0.5);
        if (w == 0 && dropZeroWidth) return;
        w = std::max(w, 1);
        foreColour(rgb);
        if (type) {
            // PenSize acts on the port's lines only, so the fast lines must be off while the wide
            // pen draws the dashes. The unclipped node ends are used here with no clip rectangle.
            uint8_t fast = bUseFastDraw;
            bUseFastDraw = 0;
            PenSize(int16_t(w), int16_t(w));
            Vector_DrawDottedLine(0, nodeSeg[0], nodeSeg[1], nodeSeg[2], nodeSeg[3], type, scale, 0, nullptr, 0, 0, 0);
            PenSize(1, 1);
            bUseFastDraw = fast;
            return;
        }
        if (paintTest && sameOutsideSide(paintTest, ix[0], ix[1], ix[2], ix[3])) return;
        // Wide solid lines are built from one-pixel lines instead of a wide pen, so this route
        // works with the fast lines too.
        if (w > 1) Vector_DrawWitdhVector(0, ix[0], ix[1], ix[2], ix[3], w);
        else line(ix[0], ix[1], ix[2], ix[3]);
        return;
    }
    foreColour(rgb);
    if (st.pixels <= 1) {
        if (type) Vector_DrawDottedLine(0, fx[0], fx[1], fx[2], fx[3], type, scale, 0, clip, 0, 0, 0);
        else line(ix[0], ix[1], ix[2], ix[3]);
        return;
    }
    if (paintTest && sameOutsideSide(paintTest, ix[0], ix[1], ix[2], ix[3])) return;
    // A wide screen pen needs the port's lines. The size returns to 1 and the switch to its
    // earlier value, or later thin lines would come out thick or take the wrong route.
    uint8_t fast = bUseFastDraw;
    bUseFastDraw = 0;
    PenSize(int16_t(st.pixels), int16_t(st.pixels));
    if (type) Vector_DrawDottedLine(0, fx[0], fx[1], fx[2], fx[3], type, scale, 0, clip, 0, 0, 0);
    else line(ix[0], ix[1], ix[2], ix[3]);
    PenSize(1, 1);
    bUseFastDraw = fast;
}

}  // namespace

// At 72 dots per inch a width of 100 (1 mm) gives 3 pixels; very thin pens still give 1.
int Vector_PixelWidth(double w) { return std::max(1, int(w * 0.0003937008 * flCurMediaHRes + 0.5)); }

void Vector_DrawLayer(GrafPtr, LAYER* l, int flags, const MODELRECT* r) {
    if (!l || !r || l->iNbVector <= 0) return;
    const int mode = (l->wFlags & LAYER_VIEWCONEMASK) >> 4;
    if (mode == 1 || (mode == 2 && l->iNbClipSeg == 0)) return;
    const bool cache = l->iNbClipSeg > 0;
    if (!cache) Object_FlagVectorsOfAllCageObject(l);
    const int n = cache ? l->iNbClipSeg : l->iNbVector;
    const float scale = Cotation_CalculViewScaleRatio(flags);
    // With nodes as the source a preview counts as screen drawing; with cached segments
    // DRAWF_PRINT alone decides.
    const bool printing = cache ? (flags & DRAWF_PRINT) : ((flags & DRAWF_PRINT) && !(flags & DRAWF_PREVIEW));
    const MODELRECT* paintTest = l->iPaintState == 1 ? r : nullptr;
    for (int i = 0; i < n; ++i) {
        float fx[4], seg[4];
        uint32_t style;
        if (cache) {
            const float* e = l->pClipSeg + 5 * i;
            std::memcpy(fx, e, sizeof fx);
            std::memcpy(&style, &e[4], 4);
            std::memcpy(seg, fx, sizeof seg);
        } else {
            const VECTOR& v = l->pVector[i];
            if (v.iNode1 < 0 || v.iNode2 < 0 || v.iNode1 >= l->iNbNode || v.iNode2 >= l->iNbNode) continue;
            const NODE& a = l->pNode[v.iNode1];
            const NODE& b = l->pNode[v.iNode2];
            // seg keeps the node ends while fx is clipped below, so printed dashes can run over
            // the whole vector.
            seg[0] = fx[0] = a.xs, seg[1] = fx[1] = a.ys, seg[2] = fx[2] = b.xs, seg[3] = fx[3] = b.ys;
            style = v.dwStyle;
        }
        if (style & VEC_CONSTRUCTION) continue;
        if ((style & VEC_HIDDEN) && hidesHidden()) continue;
        if ((style & VEC_CAGE) && flags != DRAWF_SKETCH && !bShowCageWithMesh && bMeshesShown) continue;
        if (!cache && !DRAW_ClipLineByRectFloat(r, &fx[0], &fx[1], &fx[2], &fx[3])) continue;
        // Must come before the rounding, as converting NaN to int is undefined.
        if (cache && (std::isnan(fx[0]) || std::isnan(fx[1]) || std::isnan(fx[2]) || std::isnan(fx[3]))) continue;
        const int ix[4] = {int(std::roundf(fx[0])), int(std::roundf(fx[1])), int(std::roundf(fx[2])),
                           int(std::roundf(fx[3]))};
        drawStyled(styleOf(l, style), fx, ix, seg, printing, paintTest, r, scale, flags, true);
    }
}

void Vector_RayXLineDrawLayer(GrafPtr, LAYER* l, int flags, const MODELRECT* r) {
    if (!l || !r || l->iNbVector <= 0) return;
    const int mode = (l->wFlags & LAYER_VIEWCONEMASK) >> 4;
    if (mode == 1 || (mode == 2 && l->iNbClipSeg == 0)) return;
    for (int i = 0; i < l->iNbVector; ++i) {
        const VECTOR& v = l->pVector[i];
        if (!(v.dwStyle & (VEC_RAYFIRST | VEC_RAYSECOND))) continue;
        if ((v.dwStyle & VEC_HIDDEN) && hidesHidden()) continue;
        if (v.iNode1 < 0 || v.iNode2 < 0 || v.iNode1 >= l->iNbNode || v.iNode2 >= l->iNbNode) continue;
        foreColour(PALETTEINDEX((v.dwStyle & VEC_EXPLICIT) ? int((v.dwStyle & VEC_COLORMASK) >> 8) : l->iColor));
        const NODE* a = &l->pNode[v.iNode1];
        const NODE* b = &l->pNode[v.iNode2];
        auto ray = [&](const NODE* from, const NODE* through) {
            int x0, y0, x1, y1, c0, c1, c2, c3;
            if (Vector_CalculRay(from, through, &x0, &y0, &x1, &y1, flags, r) &&
                DRAW_ClipLineByRect(r, x0, y0, x1, y1, &c0, &c1, &c2, &c3))
                line(c0, c1, c2, c3);
        };
        if (v.dwStyle & VEC_RAYFIRST) ray(b, a);
        if (v.dwStyle & VEC_RAYSECOND) ray(a, b);
        // The layer pass skips construction vectors, so the stretch between the nodes is added
        // here to join the two rays into one unbroken line.
        const uint32_t all = VEC_RAYFIRST | VEC_RAYSECOND | VEC_CONSTRUCTION;
        if ((v.dwStyle & all) == all)
            line(int(std::roundf(a->xs)), int(std::roundf(a->ys)), int(std::roundf(b->xs)), int(std::roundf(b->ys)));
    }
}

void Vector_DrawByNum(LAYER* l, int index, int, GrafPtr port, int flags, const MODELRECT* clip) {
    if (!l || index < 0 || index >= l->iNbVector || !pCurPov || !(pCurPov->dwFlags & 0x10)) return;
    const VECTOR& v = l->pVector[index];
    if (v.iNode1 < 0 || v.iNode2 < 0 || v.iNode1 >= l->iNbNode || v.iNode2 >= l->iNbNode) return;
    // Working on copies lets the clipping and projection below replace positions without touching
    // the model's nodes.
    NODE a = l->pNode[v.iNode1], b = l->pNode[v.iNode2];
    // An end not drawn may have no usable screen position, so the vector is cut in model space and
    // projected again; a negative result means nothing is left of it.
    if (((a.bFlags | b.bFlags) & NODE_NOTDRAWN) && iLastShow == 4) {
        float p[3] = {a.x, a.y, a.z}, q[3] = {b.x, b.y, b.z};
        if (Model_ClipVectorByPyramid(&p[0], &p[1], &p[2], &q[0], &q[1], &q[2]) < 0) return;
        a.x = p[0], a.y = p[1], a.z = p[2], b.x = q[0], b.y = q[1], b.z = q[2];
        Model_GetScreenCoord(&a.x, nullptr, &rectDrawWin);
        Model_GetScreenCoord(&b.x, nullptr, &rectDrawWin);
    }
    // The returns above come before the port changes. A return added below this point would have
    // to restore it.
    GrafPtr previous = GetPort();
    SetPort(port ? port : GetWindowPort(hwndDraw));
    const bool printing = flags & DRAWF_PRINT;
    const float fx[4] = {a.xs, a.ys, b.xs, b.ys};
    const int ix[4] = {int(std::roundf(a.xs)), int(std::roundf(a.ys)), int(std::roundf(b.xs)),
                       int(std::roundf(b.ys))};
    const Style st = styleOf(l, v.dwStyle);
    bool drawVector = true;
    if (!printing && match.bConstructionLines == 1 && (v.dwStyle & (VEC_RAYFIRST | VEC_RAYSECOND))) {
        foreColour(PALETTEINDEX(st.colour));
        auto ray = [&](const NODE& from, const NODE& away) {
            // The ray is lengthened by 100000 times the vector: from x 10 away from x 13 it
            // reaches -299990. Clipping to the window is therefore needed before line narrows the
            // ends.
            float ex = from.xs + (from.xs - away.xs) * 100000.0f, ey = from.ys + (from.ys - away.ys) * 100000.0f;
            float x0 = from.xs, y0 = from.ys;
            if (clip && !DRAW_ClipLineByRectFloat(clip, &x0, &y0, &ex, &ey)) return;
            if (!DRAW_ClipLineByRectFloat(&rectDrawWin, &x0, &y0, &ex, &ey)) return;
            line(int(x0), int(y0), int(ex), int(ey));
        };
        if (v.dwStyle & VEC_RAYFIRST) ray(a, b);
        if (v.dwStyle & VEC_RAYSECOND) ray(b, a);
        if (v.dwStyle & VEC_CONSTRUCTION) {
            if ((v.dwStyle & (VEC_RAYFIRST | VEC_RAYSECOND)) == (VEC_RAYFIRST | VEC_RAYSECOND))
                line(ix[0], ix[1], ix[2], ix[3]);
            // A construction vector is finished here; one with rays but without that bit goes on
            // to be drawn in its full style.
            drawVector = false;
        }
    }
    if (drawVector) {
        Style one = st;
        // Scale is 1 here, and a printed width of 0 is raised to 1 instead of dropping the vector.
        drawStyled(one, fx, ix, fx, printing, printing ? clip : (l->iPaintState == 1 ? clip : nullptr), clip, 1,
                   flags, false);
    }
    PenSize(1, 1);
    SetPort(previous);
}

void Vector_Draw(LAYER* l, int a, int b, int colour, int xorMode, GrafPtr port) {
    if (!l || a < 0 || b < 0 || a >= l->iNbNode || b >= l->iNbNode) return;
    NODE p = l->pNode[a], q = l->pNode[b];
    int x0, y0, x1, y1;
    if (!DRAW_ClipLineByRect(&rectDrawWin, int(p.xs), int(p.ys), int(q.xs), int(q.ys), &x0, &y0, &x1, &y1)) return;
    GrafPtr previous = GetPort();
    SetPort(port ? port : GetWindowPort(hwndDraw));
    RGBColor c = PALETTEINDEX(colour);
    RGBForeColor(&c);
    // In this mode, drawing the same line again removes it. The mode belongs to the port, so the
    // line goes there directly, and patCopy is set back afterwards.
    if (xorMode == 1) PenMode(patXor);
    MoveTo(int16_t(x0), int16_t(y0));
    LineTo(int16_t(x1), int16_t(y1));
    PenMode(patCopy);
    SetPort(previous);
}

void Vector_DrawDottedLine(int, float x1, float y1, float x2, float y2, const EDITLINE* type, float scale,
                           int lineIndex, const MODELRECT* clip, int, float ox, float oy) {
    if (!type || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    // Clipping first spares walking dashes outside the rectangle and does not shift the pattern,
    // which is anchored on the infinite line.
    if (clip && !DRAW_ClipLineByRectFloat(clip, &x1, &y1, &x2, &y2)) return;
    if (type->iNb < 2) {
        line(int(std::roundf(x1)), int(std::roundf(y1)), int(std::roundf(x2)), int(std::roundf(y2)));
        return;
    }
    Vector_WalkDashes(x1, y1, x2, y2, type, scale, lineIndex, ox, oy, [](double a, double b, double c, double d) {
        line(int(std::lround(a)), int(std::lround(b)), int(std::lround(c)), int(std::lround(d)));
    });
}

void Vector_DrawWitdhVector(int, int x0, int y0, int x1, int y1, int width) {
    if (width <= 0) return;
    line(x0, y0, x1, y1);
    if (width == 1) return;
    const double a = std::atan2(double(y1 - y0), double(x1 - x0)) * 180.0 / M_PI;
    enum { H, V, DA, DB } family;
    // Opposite directions share a family, so swapping the ends keeps the same shifts: 45 and -135
    // degrees are both DA. A zero-length line has angle 0 and counts as H.
    if (a < -157.5 || (a >= -22.5 && a < 22.5) || a >= 157.5) family = H;
    else if ((a >= -112.5 && a < -67.5) || (a >= 67.5 && a < 112.5)) family = V;
    else if ((a >= -157.5 && a < -112.5) || (a >= 22.5 && a < 67.5)) family = DA;
    else family = DB;
    // Neighbouring diagonals lie only about 0.7 pixel apart, so more are needed: width 4 takes 6
    // lines.
    const int n = (family == H || family == V) ? width : int(width * 1.4142135 + 0.5);
    // Each side's cumulative shift.
    int odx = 0, ody = 0, edx = 0, edy = 0;
    // Odd steps widen one side and even steps the other, keeping the first line central. A
    // horizontal line at y 10 with width 3 adds y 9, then y 11.
    for (int k = 1; k < n; ++k) {
        const bool odd = k & 1;
        int& dx = odd ? odx : edx;
        int& dy = odd ? ody : edy;
        switch (family) {
        case H: dy += odd ? -1 : 1; break;
        case V: dx += odd ? -1 : 1; break;
        case DA:
            // Moving one axis at a time leaves no holes between diagonals. The shifts run (0,1),
            // (1,0), (-1,1), (1,-1).
            if (k % 4 == 2) ++dx;
            else if (k % 4 == 0) --dy;
            else if (k % 4 == 1) ++dy;
            else --dx;
            break;
        case DB:
            // Mirrored for the other diagonal: (0,-1), (1,0), (-1,-1), (1,1).
            if (k % 4 == 2) ++dx;
            else if (k % 4 == 0) ++dy;
            else if (k % 4 == 1) --dy;
            else --dx;
            break;
        }
        line(x0 + dx, y0 + dy, x1 + dx, y1 + dy);
    }
}
