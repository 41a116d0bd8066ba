/*
 * Turns pairs of model points into screen segments and cuts them to what can be seen. Both segment
 * drawers start from projectSegment, which writes the screen positions back into the nodes; in a
 * camera view it cuts in eye coordinates before projecting. The path drawer then adds the result
 * as it is, while the port drawer also cuts it to the view rectangle. The line extension works
 * apart from these and reads the global rectDrawWin.
 */
#include "drawing/segclip.h"

#include <cmath>

#include "drawing/drawwin.h"
#include "drawing/fastline.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "view/clip.h"
#include "windowing/gdi.h"

namespace {

// Both ends on the same outer side of the rectangle in x.
template <class T>
bool outsideX(const MODELRECT* r, T x0, T x1) { return (x0 < r->left && x1 < r->left) || (x0 > r->right && x1 > r->right); }

// The rectangle cut shared by the integer and the float forms: top, bottom, left, right in turn. Off is how an
// intersection offset becomes a coordinate step (truncated for integers).
template <class T, class Off>
int clipByRect(const MODELRECT* r, T& x0, T& y0, T& x1, T& y1, Off off) {
    if (outsideX(r, x0, x1) || (y0 < r->top && y1 < r->top) || (y0 > r->bottom && y1 > r->bottom)) return 0;
    // Moves whichever end lies beyond the edge e along the segment. With top 0, the segment
    // (0,-10)-(20,10) gets x0 = 20 + 10 * (0 - 20) / 20 = 10 and y0 = 0. The rejection above has
    // removed segments with both ends beyond one edge, so y1 - y0 is not zero here.
    auto edgeY = [&](int e, bool above) {
        bool first = above ? y0 < e : y0 > e, second = above ? y1 < e : y1 > e;
        if (first) {
            x0 = x1 + off(double(y1 - e) * double(x0 - x1) / double(y1 - y0));
            y0 = T(e);
        } else if (second) {
            x1 = x0 + off(double(y0 - e) * double(x1 - x0) / double(y0 - y1));
            y1 = T(e);
        }
        // Cutting in y changes x, so a segment passing outside a corner shows itself here. This
        // test also keeps the divisor in edgeX from being zero.
        return !outsideX(r, x0, x1);
    };
    if (!edgeY(r->top, true) || !edgeY(r->bottom, false)) return 0;
    auto edgeX = [&](int e, bool left) {
        bool first = left ? x0 < e : x0 > e, second = left ? x1 < e : x1 > e;
        if (first) {
            y0 = y1 + off(double(x1 - e) * double(y0 - y1) / double(x1 - x0));
            x0 = T(e);
        } else if (second) {
            y1 = y0 + off(double(x0 - e) * double(y1 - y0) / double(x0 - x1));
            x1 = T(e);
        }
    };
    edgeX(r->left, true);
    edgeX(r->right, false);
    return 1;
}

// The screen position of an eye-coordinate point in a camera view, halves of the view in whole pixels.
void eyeToScreen(const float e[3], const MODELRECT* v, float* sx, float* sy) {
    const POV* p = pCurPov;
    // A facade view has one scale for all depths; otherwise the scale falls with depth, so focal
    // 500 at depth 1000 gives 0.5.
    float s = (p->dwFlags & POV_FACADE) ? p->flFocal / p->flDistance : p->flFocal / e[2];
    *sx = float((v->right - v->left) / 2) + e[0] * s;
    *sy = float((v->bottom - v->top) / 2) - e[1] * s;
}

// Projects both points for the view; false when the segment lies outside the view pyramid.
bool projectSegment(NODE* a, NODE* b, const MODELRECT* view) {
    if (Model_IsOrthoView(iLastShow) || !pCurPov) {
        Model_GetScreenCoord(&a->x, nullptr, view);
        Model_GetScreenCoord(&b->x, nullptr, view);
        return true;
    }
    float ea[3], eb[3];
    Pov_ModelToEye(pCurPov, a->x, a->y, a->z, ea);
    Pov_ModelToEye(pCurPov, b->x, b->y, b->z, eb);
    // The cut may move the ends, so the positions written back belong to the cut segment. On
    // rejection xs and ys keep their old values.
    if (Model_ClipVectorByPyramidInEyeCoord(&ea[0], &ea[1], &ea[2], &eb[0], &eb[1], &eb[2]) < 0) return false;
    eyeToScreen(ea, view, &a->xs, &a->ys);
    eyeToScreen(eb, view, &b->xs, &b->ys);
    return true;
}

}  // namespace

int DRAW_ClipLineByRectFloat(const MODELRECT* r, float* x0, float* y0, float* x1, float* y1) {
    float a = *x0, b = *y0, c = *x1, d = *y1;
    if (!clipByRect(r, a, b, c, d, [](double v) { return float(v); })) return 0;
    *x0 = a, *y0 = b, *x1 = c, *y1 = d;
    return 1;
}

int DRAW_ClipLine(int x0, int y0, int x1, int y1, int* ox0, int* oy0, int* ox1, int* oy1) {
    if (x0 == x1 && y0 == y1) return 0;
    const int W = rectDrawWin.right, H = rectDrawWin.bottom;
    if (x0 == x1) {
        *ox0 = x0, *oy0 = 0, *ox1 = x0, *oy1 = H;
        return 1;
    }
    float m = float(y1 - y0) / float(x1 - x0);
    float q = float(y0) - float(x0) * m;
    // Finds one end from the line y = m * x + q. In a 200 by 100 window, the line through (0,-50)
    // and (100,0) has m = 0.5 and q = -50: the left end slides to (100,0), and the right end is
    // (200,50).
    auto end = [&](float x, float y, int* ox, int* oy) {
        if (y < 0) x = -q / m, y = 0;
        else if (y > H) x = (float(H) - q) / m, y = float(H);
        *ox = int(x), *oy = int(y);
    };
    end(0, std::floor(q), ox0, oy0);
    end(float(W), std::floor(float(W) * m + q), ox1, oy1);
    return 1;
}

int DRAW_PointInRectFloat(const MODELRECT* r, float x, float y) {
    return x >= r->left && x <= r->right && y >= r->top && y <= r->bottom;
}

void DRAW_UpdateLayerImageExtrema(LAYER* l, const NODE* n) {
    // The box is ordered least x, greatest x, least y, greatest y. It can just grow here, so its
    // starting values must be set before the first node.
    int x = int(std::roundf(n->xs)), y = int(std::roundf(n->ys));
    if (x < l->screenBox[0]) l->screenBox[0] = x;
    if (x > l->screenBox[1]) l->screenBox[1] = x;
    if (y < l->screenBox[2]) l->screenBox[2] = y;
    if (y > l->screenBox[3]) l->screenBox[3] = y;
}

void Draw_DrawLocalVectorClippedQUARTZ(plat::Context* c, NODE* a, NODE* b, int, const MODELRECT* view) {
    if (!projectSegment(a, b, view)) return;
    if (std::isnan(a->xs) || std::isnan(a->ys)) return;
    // The half pixel puts the line on pixel centres: position 10 becomes 10.5.
    plat::MoveTo(c, a->xs + 0.5, a->ys + 0.5);
    plat::LineTo(c, b->xs + 0.5, b->ys + 0.5);
}

void DRAW_DrawLocalVectorClipped(int, NODE* a, NODE* b, int, const MODELRECT* view) {
    if (!projectSegment(a, b, view)) return;
    // The rectangle cut works on copies, so the nodes keep their projected positions.
    float x0 = a->xs, y0 = a->ys, x1 = b->xs, y1 = b->ys;
    if (!DRAW_ClipLineByRectFloat(view, &x0, &y0, &x1, &y1)) return;
    if (bUseFastDraw) {
        mydraw_moveto_xo = int(x0);
        mydraw_moveto_yo = int(y0);
        MyDraw_LineTo(int16_t(x1), int16_t(y1));
    } else {
        MoveTo(int16_t(x0), int16_t(y0));
        LineTo(int16_t(x1), int16_t(y1));
    }
}
