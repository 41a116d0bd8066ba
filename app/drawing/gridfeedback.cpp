/*
 * Shows, at each pointer move, a translucent blue outline of the grid being dragged. Every entry
 * point first turns the pointer into a point of a plane, then builds an Outline, whose constructor
 * clears the overlay and whose destructor flushes it. The in-plane move and the resize choose
 * their case from the bits of iGridChanging, which must be set beforehand, and leave the grid's
 * own values alone. The move along the normal writes flThirdCote at once.
 */
#include "drawing/gridfeedback.h"

#include <cmath>

#include "drawing/axes.h"
#include "drawing/drawwin.h"
#include "drawing/grids.h"
#include "drawing/overlay.h"
#include "drawing/segclip.h"
#include "panels/grid.h"
#include "view/projection.h"

int32_t iGridChanging = 0;
float nodeGridMove[3] = {0, 0, 0};

namespace {

int planeIndex() { return Model_PlaneIndexOfView(iLastShow); }

// The point of the working plane under the pointer.
bool pointUnder(int x, int y, float out[3]) {
    float p[5];
    if (!Model_GetWorldCoord(float(x), float(y), p, &rectDrawWin)) return false;
    // out is filled before the finite test, so a false answer can leave infinities in it; callers
    // must check the result first.
    out[0] = p[0], out[1] = p[1], out[2] = p[2];
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// The overlay context prepared for an outline, or null; end() synchronises and restores it.
struct Outline {
    plat::Context* c = nullptr;
    Outline() {
        // Set even when no context comes back. In this code the bit is cleared by the (-1, -1)
        // call of DRAW_DrawGridMovingOnPlan.
        iGridChanging |= 0x40;
        c = OVERLAY_GetOverlayContext(hwndDraw, 1);
        if (!c) return;
        plat::SaveState(c);
        OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(hwndDraw);
        plat::ClearRect(c, o ? plat::RectF{0, 0, o->rect1.width, o->rect1.height}
                             : plat::RectF{0, 0, double(rectDrawWin.right), double(rectDrawWin.bottom)});
        plat::SetLineWidth(c, 2);
        plat::SetStrokeColour(c, {0, 0, 1, 0.75});
        plat::SetFillColour(c, {0, 0, 1, 0.15});
        plat::SetLineDash(c, {}, 0);
    }
    // Drawing has to happen while the Outline is alive: leaving its scope flushes the overlay and
    // undoes the pen and fill set above.
    ~Outline() {
        if (!c) return;
        OVERLAY_FlushOverlayOfWindow(hwndDraw, 1);
        plat::RestoreState(c);
    }
};

void planePoint(double h, double v, float depth, NODE* n) {
    *n = NODE{};
    (&n->x)[XX] = float(h), (&n->x)[YY] = float(v), (&n->x)[ZZ] = depth;
}

// A closed polygon of plane points: its clipped segments stroked; with fill, the projected polygon filled.
void polygon(plat::Context* c, const double (*hv)[2], int n, float depth, bool fill, bool close) {
    std::vector<plat::PointF> screen;
    plat::BeginPath(c);
    // An open path has n - 1 segments, a closed one n, the last wrapping to corner 0: four points
    // give three sides open and four closed.
    for (int i = 0; i + (close ? 0 : 1) < n; ++i) {
        NODE a, b;
        planePoint(hv[i][0], hv[i][1], depth, &a);
        planePoint(hv[(i + 1) % n][0], hv[(i + 1) % n][1], depth, &b);
        Draw_DrawLocalVectorClippedQUARTZ(c, &a, &b, 0, &rectDrawWin);
        // Read after the clipping call, since planePoint sets model coordinates only.
        screen.push_back({a.xs, a.ys});
    }
    plat::StrokePath(c);
    if (fill && screen.size() >= 3) plat::FillPolygon(c, screen.data(), int(screen.size()));
}

// The polar grid's arc around the centre given by its plane coordinates.
void arc(plat::Context* c, double h, double v, float depth, double radius, bool fill) {
    const int plane = planeIndex();
    double centre[3];
    centre[XX] = h, centre[YY] = v, centre[ZZ] = depth;
    float u[3], w[3];
    DRAW_GridPlaneAxes(plane, u, w);
    plat::BeginPath(c);
    Mapping_DrawACircleInAPlaneQUARTZ(centre, float(radius), flGridAngleStart + flGridAngleShift,
                                      flGridAngleEnd + flGridAngleShift, 5, u, w, 0, 1, &rectDrawWin, c);
    if (fill) plat::FillAndStrokePath(c);
    else plat::StrokePath(c);
}

void rectangle(plat::Context* c, double dx, double dy, float depth) {
    const double ox = flGridOrg[XX] + dx, oy = flGridOrg[YY] + dy, sx = flGridSize[XX], sy = flGridSize[YY];
    const double hv[4][2] = {{ox, oy}, {ox + sx, oy}, {ox + sx, oy + sy}, {ox, oy + sy}};
    polygon(c, hv, 4, depth, true, true);
}

int lastX = 0, lastY = 0;

}  // namespace

void DRAW_DrawGridMovingOnPlan(int x, int y) {
    if (x == -1 && y == -1) {
        // The end of the drag: the outline is taken off.
        if (plat::Context* c = OVERLAY_GetOverlayContext(hwndDraw, 1)) {
            OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(hwndDraw);
            if (o) plat::ClearRect(c, {0, 0, o->rect1.width, o->rect1.height});
            OVERLAY_FlushOverlayOfWindow(hwndDraw, 1);
        }
        iGridChanging &= ~0x40;
        return;
    }
    float M[3];
    if (!pointUnder(x, y, M)) return;
    const float depth = flThirdCote[planeIndex()];
    if (bUsePolarGrid) {
        if (!(iGridChanging & (0x80 | 0x100))) return;
        double qh = flGridOrg[XX], qv = flGridOrg[YY];
        if (iGridChanging & 0x80) {
            double dh = M[XX] - qh, dv = M[YY] - qv, d = std::hypot(dh, dv);
            // The centre slides along the line to the pointer until the rim passes under it:
            // radius 5 and a pointer 8 away move it by 3. At distance 0 there is no direction, so
            // it stays.
            if (d > 0) qh += dh * (d - flGridRadius) / d, qv += dv * (d - flGridRadius) / d;
        } else {
            qh = M[XX], qv = M[YY];
        }
        Outline o;
        if (o.c) arc(o.c, qh, qv, depth, flGridRadius, true);
        return;
    }
    double dx = 0, dy = 0;
    // The dragged edge lands on the pointer and the size is kept. With origin 10, size 20 and the
    // pointer at 34, the high edge gives dx = 4, an outline from 14 to 34.
    if (iGridChanging & 0x1) dx = M[XX] - flGridOrg[XX];
    else if (iGridChanging & 0x4) dx = M[XX] - flGridOrg[XX] - flGridSize[XX];
    if (iGridChanging & 0x2) dy = M[YY] - flGridOrg[YY];
    else if (iGridChanging & 0x8) dy = M[YY] - flGridOrg[YY] - flGridSize[YY];
    Outline o;
    if (o.c) rectangle(o.c, dx, dy, depth);
}

void DRAW_DrawGridMovingAlti(int x, int y) {
    if (x == -1) x = lastX, y = lastY;
    const int plane = planeIndex();
    const int savedLast = iLastLastShow;
    // The pointer is read on a plane through the drag's start point: perpendicular to the grid's outside the
    // orthographic views, the view's own plane in them.
    int aux = Model_IsOrthoView(iLastShow) ? plane : (plane + 1) % 3;
    // The model axis normal to each plane: z for XY, x for YZ, y for XZ. For an XY grid in a
    // camera view aux is 1, so the pointer is read on the YZ plane at the start point's x, and its
    // z becomes the new depth.
    static const int kNormalAxis[3] = {2, 0, 1};
    const float savedDepth = flThirdCote[aux];
    if (!Model_IsOrthoView(iLastShow)) {
        iLastLastShow = aux;
        Model_InitXYZ();
    }
    flThirdCote[aux] = nodeGridMove[kNormalAxis[aux]];
    float M[3];
    bool ok = pointUnder(x, y, M);
    // The depth, view and axis indices go back before the result is tested, so a failed read
    // changes nothing of the grid. M[ZZ] below also needs ZZ to be the grid's own normal again.
    flThirdCote[aux] = savedDepth;
    iLastLastShow = savedLast;
    Model_InitXYZ();
    lastX = x, lastY = y;
    if (!ok) return;
    flThirdCote[plane] = M[ZZ];
    Outline o;
    if (!o.c) return;
    if (bUsePolarGrid) arc(o.c, flGridOrg[XX], flGridOrg[YY], flThirdCote[plane], flGridRadius, true);
    else rectangle(o.c, 0, 0, flThirdCote[plane]);
}

void DRAW_DrawGridSizing(int x, int y) {
    float W[3], M[3];
    if (!pointUnder(x, y, W)) return;
    // The nearest node may lie outside the present grid, which lets an edge be pulled outwards by
    // whole steps.
    DRAW_NearestGridNode(W, M);
    const float depth = flThirdCote[planeIndex()];
    const double ox = flGridOrg[XX], oy = flGridOrg[YY], sx = flGridSize[XX], sy = flGridSize[YY];
    const double mx = M[XX], my = M[YY];
    if (bUsePolarGrid) {
        if (!(iGridChanging & 0x80)) return;
        Outline o;
        if (o.c) arc(o.c, ox, oy, depth, std::hypot(mx - ox, my - oy), false);
        return;
    }
    const int edges = iGridChanging & 0xF;
    const bool horizontal = edges & (0x1 | 0x4), vertical = edges & (0x2 | 0x8);
    Outline o;
    if (!o.c) return;
    if (horizontal && vertical) {
        // A corner: the fixed corner is the opposite one.
        const double fx = (edges & 0x4) ? ox : ox + sx, fy = (edges & 0x8) ? oy : oy + sy;
        const double dxE = (edges & 0x4) ? ox + sx : ox, dyE = (edges & 0x8) ? oy + sy : oy;
        // Five points, left open along the present grid. For a grid from (0, 0) to (10, 10) with
        // both high edges dragged to (14, 12): (0, 10), (0, 12), (14, 12), (14, 0), (10, 0).
        const double hv[5][2] = {{fx, dyE}, {fx, my}, {mx, my}, {mx, fy}, {dxE, fy}};
        polygon(o.c, hv, 5, depth, false, false);
        return;
    }
    if (vertical) {
        const double e = (edges & 0x2) ? oy : oy + sy;  // the low edge wins when both are set
        // Three sides, open at the dragged edge: with oy = 0, sy = 10 and the high edge pulled to
        // 14, they run from 10 up to 14, across, and back to 10.
        const double hv[4][2] = {{ox, e}, {ox, my}, {ox + sx, my}, {ox + sx, e}};
        polygon(o.c, hv, 4, depth, false, false);
    } else if (horizontal) {
        const double e = (edges & 0x1) ? ox : ox + sx;
        const double hv[4][2] = {{e, oy}, {mx, oy}, {mx, oy + sy}, {e, oy + sy}};
        polygon(o.c, hv, 4, depth, false, false);
    }
}
