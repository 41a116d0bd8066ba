/*
 * Cuts an integer segment down to the part inside a rectangle, rounding the ends only when they
 * are stored. DRAW_ClipLineByRect asks Code which sides each end lies beyond, moves one outside
 * end onto an edge per pass and codes it again, until both ends are inside or share an outer side.
 * The outputs are written on success only.
 */
#include "drawing/clipline.h"

#include <cmath>

namespace {

enum { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

int Code(const MODELRECT* r, double x, double y)
{
    int c = 0;
    if (x < r->left) c |= kLeft;
    else if (x > r->right) c |= kRight;
    if (y < r->top) c |= kTop;
    else if (y > r->bottom) c |= kBottom;
    return c;
}

}  // namespace

int DRAW_ClipLineByRect(const MODELRECT* r, int x1, int y1, int x2, int y2, int* ox1, int* oy1, int* ox2, int* oy2)
{
    // Cohen and Sutherland's clipping, in double so that far ends of rays do not overflow.
    double ax = x1, ay = y1, bx = x2, by = y2;
    int ca = Code(r, ax, ay), cb = Code(r, bx, by);
    for (int guard = 0; guard < 8; ++guard) {
        if (!(ca | cb)) {
            *ox1 = static_cast<int>(std::lround(ax));
            *oy1 = static_cast<int>(std::lround(ay));
            *ox2 = static_cast<int>(std::lround(bx));
            *oy2 = static_cast<int>(std::lround(by));
            return 1;
        }
        if (ca & cb)
            return 0;
        int c = ca ? ca : cb;
        double x, y;
        // The divisor cannot be zero: the other end lacks this side's bit, so the ends differ
        // along that axis. With top = 0, (10, -10)-(30, 10) gets its first end at x = 10 + 20 * 10
        // / 20 = 20.
        if (c & kTop) {
            x = ax + (bx - ax) * (r->top - ay) / (by - ay);
            y = r->top;
        } else if (c & kBottom) {
            x = ax + (bx - ax) * (r->bottom - ay) / (by - ay);
            y = r->bottom;
        } else if (c & kLeft) {
            y = ay + (by - ay) * (r->left - ax) / (bx - ax);
            x = r->left;
        } else {
            y = ay + (by - ay) * (r->right - ax) / (bx - ax);
            x = r->right;
        }
        if (c == ca) {
            ax = x;
            ay = y;
            ca = Code(r, ax, ay);
        } else {
            bx = x;
            by = y;
            cb = Code(r, bx, by);
        }
    }
    return 0;
}
