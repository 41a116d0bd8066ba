/*
 * Strokes the working grid into a path context, and snaps points to it or moves it, all from the
 * same grid globals. Draw_GridQUARTZ begins the path and chooses between the polar grid, one
 * rectangular grid and three. Coordinates in the plane go through XX, YY and ZZ, so a change of
 * iLastLastShow has to be followed by Model_InitXYZ. Lines gather in the path and are stroked
 * before the pen changes, so that each batch keeps its own colour and width.
 */
#include "drawing/grids.h"

#include <cmath>

#include "drawing/axes.h"
#include "drawing/segclip.h"
#include "panels/grid.h"
#include "panels/palette.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "windowing/gdi.h"

namespace {

// The index into flThirdCote, which holds z for plane 0, x for plane 1 and y for plane 2.
int planeIndex() { return Model_PlaneIndexOfView(iLastShow); }

// Adds the segment between two points of the grid plane, given by their horizontal and vertical coordinates.
void segment(plat::Context* c, double h0, double v0, double h1, double v1, float depth, const MODELRECT* view) {
    NODE a{}, b{};
    (&a.x)[XX] = float(h0), (&a.x)[YY] = float(v0), (&a.x)[ZZ] = depth;
    (&b.x)[XX] = float(h1), (&b.x)[YY] = float(v1), (&b.x)[ZZ] = depth;
    Draw_DrawLocalVectorClippedQUARTZ(c, &a, &b, 0, view);
}

void pen(plat::Context* c, const RGBColor& colour, double width) {
    plat::SetStrokeColour(c, ColourOfRGB(colour));
    plat::SetLineWidth(c, width);
}

// Sub-division positions from first, stepping by d while keep(position), skipping the main lines.
template <class Keep, class Draw>
void subdivisions(double first, double d, int n, Keep keep, Draw draw) {
    // first lies one sub-division past a main line, which keeps the counter in phase: with n = 5,
    // positions 1 to 4 are drawn, 5 is skipped, then 6 to 9 follow. With n = 1 nothing is skipped.
    // d must be above zero.
    int counter = 1;
    for (double p = first; keep(p); p += d) {
        if (n > 1 && counter >= n) {
            p += d;
            counter = 1;
            // The loop tested the position just skipped, not this one, so the limit is checked
            // again.
            if (!keep(p)) break;
        }
        draw(p);
        ++counter;
    }
}

}  // namespace

void DRAW_1GridQUARTZ(plat::Context* c, const MODELRECT*, int, const MODELRECT* view) {
    const double oh = flGridOrg[XX], sh = flGridStep[XX], Lh = flGridSize[XX];
    const double ov = flGridOrg[YY], sv = flGridStep[YY], Lv = flGridSize[YY];
    const int nh = iGridSRatio[XX], nv = iGridSRatio[YY];
    const float depth = flThirdCote[planeIndex()];
    // Steps and counts of zero or less would never end the loops below.
    if (!(sh > 0) || !(sv > 0) || nh < 1 || nv < 1 || !(Lh >= 0) || !(Lv >= 0)) return;
    const double dh = sh / nh, dv = sv / nv;
    // 1. Border ticks.
    pen(c, GridRGBSColor, 0.2);
    // Ticks are half a main step long and run inwards from both opposite borders.
    subdivisions(ov + dv, dv, nv, [&](double v) { return v < ov + Lv - 0.00001; }, [&](double v) {
        segment(c, oh, v, oh + sh / 2, v, depth, view);
        segment(c, oh + Lh - sh / 2, v, oh + Lh, v, depth, view);
    });
    subdivisions(oh + dh, dh, nh, [&](double h) { return h <= oh + Lh; }, [&](double h) {
        segment(c, h, ov, h, ov + sv / 2, depth, view);
        segment(c, h, ov + Lv - sv / 2, h, ov + Lv, depth, view);
    });
    plat::StrokePath(c);
    // 2. Interior sub-grid.
    if (bGridSVisible == 1) {
        // The sub-grid stays one main step inside every border. A height of two main steps or less
        // leaves no room, and no horizontal line is drawn.
        subdivisions(ov + sv + dv, dv, nv, [&](double v) { return v < ov + Lv - sv - 0.00001; },
                     [&](double v) { segment(c, oh + sh, v, oh + Lh - sh, v, depth, view); });
        subdivisions(oh + sh + dh, dh, nh, [&](double h) { return h <= oh + Lh - sh - 0.00001; },
                     [&](double h) { segment(c, h, ov + sv, h, ov + Lv - sv, depth, view); });
        plat::StrokePath(c);
    }
    // 3. Main grid.
    pen(c, GridRGBColor, 0.4);
    // The small margin keeps the line on the far border when repeated adding of the step ends
    // slightly past it.
    for (double v = ov; v < ov + Lv + 0.00001; v += sv) segment(c, oh, v, oh + Lh, v, depth, view);
    for (double h = oh; h < oh + Lh + 0.00001; h += sh) segment(c, h, ov, h, ov + Lv, depth, view);
    plat::StrokePath(c);
}

void DRAW_1GridPolarQUARTZ(plat::Context* c, const MODELRECT*, int, const MODELRECT* view) {
    const int plane = planeIndex();
    const float depth = flThirdCote[plane];
    const double R = flGridRadius, a = flGridAngle, phi = flGridAngleShift;
    const double from = phi + flGridAngleStart, to = phi + flGridAngleEnd;
    const double mh = flGridOrg[XX], mv = flGridOrg[YY];
    // An angle or ring step of zero would keep the loops below from ending. The negated tests also
    // refuse values that are not numbers.
    if (!(R > 0) || !(a > 0) || !(flGridStep[XX] > 0) || iGridSRatio[plane] < 1) return;
    auto ray = [&](double deg) {
        double r = deg * M_PI / 180.0;
        segment(c, mh, mv, mh + R * std::cos(r), mv + R * std::sin(r), depth, view);
    };
    // 1. Rays from the shift.
    pen(c, GridRGBColor, 0.4);
    for (double t = phi; t < phi + 360; t += a)
        if (t >= from && t <= to) ray(t);
    plat::StrokePath(c);
    // 2. The plane of the rings.
    double centre[3];
    // Here the centre is in model x, y, z order, matching the axes DRAW_GridPlaneAxes gives for
    // the same plane.
    if (plane == 1) centre[0] = depth, centre[1] = mh, centre[2] = mv;
    else if (plane == 2) centre[0] = mh, centre[1] = depth, centre[2] = mv;
    else centre[0] = mh, centre[1] = mv, centre[2] = depth;
    float u[3], v[3];
    DRAW_GridPlaneAxes(plane, u, v);
    auto rings = [&](double d) {
        for (double r = d; r <= R; r += d)
            Mapping_DrawACircleInAPlaneQUARTZ(centre, float(r), float(from), float(to), 5, u, v, 0, 0, view, c);
    };
    // 3. Sub-rings.
    if (bGridSVisible == 1) {
        pen(c, GridRGBSColor, 0.2);
        rings(flGridStep[XX] / iGridSRatio[plane]);
        plat::StrokePath(c);
    }
    // 4, 5. Main rings and the sector's boundary rays.
    pen(c, GridRGBColor, 0.4);
    rings(flGridStep[XX]);
    // The boundary rays close a sector whose end the angle step misses: with shift 15, sector 0 to
    // 90 and step 40, the rays above are at 15, 55 and 95, and these add 105.
    if (to != 360) {
        ray(from);
        ray(to);
    }
    plat::StrokePath(c);
    // 6. Polar axes.
    if (bAxe2DVisible) {
        plat::SetStrokeColour(c, ColourOfRGB(AxisRGBColor[0]));
        ray(phi);
        plat::StrokePath(c);
        plat::SetStrokeColour(c, ColourOfRGB(AxisRGBColor[1]));
        ray(phi + 90);
        plat::StrokePath(c);
    }
}

void Draw_GridQUARTZ(plat::Context* c, const MODELRECT* updateRect, const MODELRECT* view) {
    if (!c || !view) return;
    plat::BeginPath(c);
    // Tested before the three-plane case, so a polar grid is drawn in the current plane alone,
    // whatever b3Grid says.
    if (bUsePolarGrid) {
        DRAW_1GridPolarQUARTZ(c, updateRect, 0, view);
        return;
    }
    if (Model_IsOrthoView(iLastShow) || b3Grid != 1) {
        DRAW_1GridQUARTZ(c, updateRect, 0, view);
        return;
    }
    const int saved = iLastLastShow;
    for (int p = 0; p < 3; ++p) {
        iLastLastShow = p;
        Model_InitXYZ();
        DRAW_1GridQUARTZ(c, updateRect, 0, view);
    }
    // Code that runs after the drawing reads the same view state and axis indices, so both are put
    // back.
    iLastLastShow = saved;
    Model_InitXYZ();
}

void DRAW_GridPlaneAxes(int plane, float u[3], float v[3]) {
    u[0] = u[1] = u[2] = v[0] = v[1] = v[2] = 0;
    if (plane == 1) u[1] = 1, v[2] = 1;
    else if (plane == 2) u[0] = 1, v[2] = 1;
    else u[0] = 1, v[1] = 1;
}

void DRAW_NearestGridNode(const float p[3], float out[3]) {
    out[0] = p[0], out[1] = p[1], out[2] = p[2];
    for (int axis : {XX, YY}) {
        double s = flGridStep[axis];
        // Rounds to whole steps from the origin, without holding to the grid's extent: origin 1,
        // step 2 and coordinate 4.2 give 1.6 steps, rounded to 2, so 5. A step of zero or less
        // leaves the coordinate as it is.
        if (s > 0) out[axis] = float(flGridOrg[axis] + std::round((p[axis] - flGridOrg[axis]) / s) * s);
    }
    out[ZZ] = flThirdCote[planeIndex()];
}

void DRAW_GridChangeCenter(float x, float y, float z) {
    const float P[3] = {x, y, z};
    if (Model_IsOrthoView(iLastShow) || b3Grid != 1) {
        for (int i = 0; i < 3; ++i) flGridOrg[i] = P[i] - flGridSize[i] / 2;
        flThirdCote[0] = z, flThirdCote[1] = x, flThirdCote[2] = y;
        float node[3];
        DRAW_NearestGridNode(P, node);
        // Centring alone may leave the point between nodes, so the origin moves by the remainder.
        // With size 10, step 4 and the point at 0, the origin starts at -5, the nearest node is
        // -1, and the origin becomes -4, which puts a node on 0.
        for (int axis : {XX, YY}) flGridOrg[axis] += P[axis] - node[axis];
    } else {
        // The three planes move together by the distance from their former depths to the new
        // point, so this must come before flThirdCote is overwritten.
        flGridOrg[0] += x - flThirdCote[1];
        flGridOrg[1] += y - flThirdCote[2];
        flGridOrg[2] += z - flThirdCote[0];
        flThirdCote[0] = z, flThirdCote[1] = x, flThirdCote[2] = y;
    }
    // Replaces the origin worked out above, since a polar grid's origin is its centre; the depths
    // set above stay.
    if (bUsePolarGrid) flGridOrg[0] = x, flGridOrg[1] = y, flGridOrg[2] = z;
}
