// Guides of the construction tools in the drawing window's overlay: the circles and the line of the intersection
// and tangent tools, the tangents just made, the triangle of a picked plane and the pairs of picked points of the
// angle measure. Each draws from the picked nodes' screen points and flushes the overlay.
#include <cmath>
#include <vector>

#include "drawing/overlay.h"
#include "interactive/constools.h"
#include "interactive/constools_common.h"
#include "panels/palette.h"
#include "shell/globals.h"

using namespace constools;

namespace {

// Draws temporary guides over the drawing window and leaves the model unchanged. Each action asks
// overlay() for the context, sets colour, dash and width, builds a path and ends with finish(),
// which strokes it and flushes the overlay. The circles are computed in model coordinates and
// projected point by point; the other guides use the screen positions already stored in the picks
// or nodes. A missing context is not treated as a failure: the action just returns 1.
const plat::Colour kBlue{0, 0, 1, 0.75};
const plat::Colour kBlack{0, 0, 0, 0.75};

// A null result also covers a missing window, so callers test only the context, and finish() can
// use hwndDraw once they have one.
plat::Context* overlay()
{
    return hwndDraw ? OVERLAY_GetOverlayContext(hwndDraw, 1) : nullptr;
}

// Sets all three attributes together so that nothing is carried over from the guide drawn before.
void style(plat::Context* c, const plat::Colour& colour, std::vector<double> dash, double width)
{
    plat::SetStrokeColour(c, colour);
    plat::SetLineDash(c, dash);
    plat::SetLineWidth(c, width);
}

void segment(plat::Context* c, double x0, double y0, double x1, double y1)
{
    plat::MoveTo(c, x0, y0);
    plat::LineTo(c, x1, y1);
}

// Strokes only the path begun last, so it must come after the final segment; paths in other
// colours have to be stroked before it.
void finish(plat::Context* c)
{
    plat::StrokePath(c);
    OVERLAY_FlushOverlayOfWindow(hwndDraw, 1);
}

// The circle centred on pick `centre` through the next pick, in the plane of the view.
uint8_t circle(int centre)
{
    if (inNbNode <= 0 || !pinNode)
        return 0;
    plat::Context* c = overlay();
    // Both the centre and the pick after it must exist: centre 2 needs four picks. The step count
    // is a divisor below, so it must be positive.
    if (!c || inNbNode < centre + 2 || iDDPolyStep <= 0)
        return 1;
    const int plane = Plane(), u = AxisU(plane), v = AxisV(plane);
    const float* m = &pinNode[centre].x;
    const float* p = &pinNode[centre + 1].x;
    // The radius ignores depth: in the XY plane, centre (0,0,0) and pick (3,4,12) give 5, not 13.
    const double du = double(m[u]) - p[u], dv = double(m[v]) - p[v];
    const double r = du * du + dv * dv > 0 ? std::sqrt(du * du + dv * dv) : 0;
    style(c, kBlue, {2, 2}, 0.75);
    plat::BeginPath(c);
    // Stops one step short of the full turn, as ClosePath draws the last side: 4 steps give points
    // at 0, 90, 180 and 270 degrees.
    for (int k = 0; k < iDDPolyStep; ++k) {
        const double a = k * 6.283185307179586 / iDDPolyStep;
        // The first three entries are the model point, at the centre's depth; the screen position
        // is read back from the last two after the projection.
        float q[5] = {m[0], m[1], m[2], 0, 0};
        q[u] = float(m[u] + r * std::cos(a));
        q[v] = float(m[v] + r * std::sin(a));
        Model_GetScreenCoord(q, nullptr, &rectDrawWin);
        if (k == 0)
            plat::MoveTo(c, q[3], q[4]);
        else
            plat::LineTo(c, q[3], q[4]);
    }
    plat::ClosePath(c);
    finish(c);
    return 1;
}

}  // namespace

// The first circle uses picks 0 and 1, the second picks 2 and 3.
uint8_t Interactive_InterCircleCircleDrawGhost(const SCRIPT*) { return circle(0); }
uint8_t Interactive_InterCircleCircleDrawGhost2(const SCRIPT*) { return circle(2); }

uint8_t Interactive_InterCircleLineDrawGhost(const SCRIPT*)
{
    plat::Context* c = overlay();
    if (!c || inNbNode < 2 || !pinNode)
        return 1;
    style(c, kBlue, {6, 2}, 0.75);
    plat::BeginPath(c);
    segment(c, FromEnd(2).xs, FromEnd(2).ys, FromEnd(1).xs, FromEnd(1).ys);
    finish(c);
    return 1;
}

uint8_t Interactive_InterCircleTangentDrawGhost(const SCRIPT*)
{
    if (!pLayerCur || pLayerCur->iNbNode <= 0)
        return 0;
    plat::Context* c = overlay();
    if (!c || inNbNode < 1 || !pinNode)
        return 1;
    const CLICKNODE& p = FromEnd(1);
    style(c, kBlue, {6, 2}, 0.75);
    plat::BeginPath(c);
    // Takes the last two nodes of the layer as the tangent points, so it has to run before other
    // nodes are appended. The second bound covers a layer with a single node.
    for (int k = 1; k <= 2 && k <= pLayerCur->iNbNode; ++k) {
        const NODE& n = pLayerCur->pNode[pLayerCur->iNbNode - k];
        segment(c, p.xs, p.ys, n.xs, n.ys);
    }
    finish(c);
    return 1;
}

uint8_t Interactive_PlaneDrawGhost(const SCRIPT*)
{
    if (inNbNode <= 0 || !pinNode)
        return 0;
    plat::Context* c = overlay();
    if (!c || inNbNode < 3)
        return 1;
    const CLICKNODE* k = pinNode;
    plat::SetLineDash(c, {});
    plat::SetStrokeColour(c, kBlack);
    plat::SetFillColour(c, plat::Colour{0, 0, 1, 0.1});
    plat::SetLineWidth(c, 0.9);
    plat::BeginPath(c);
    plat::MoveTo(c, k[0].xs, k[0].ys);
    plat::LineTo(c, k[1].xs, k[1].ys);
    plat::LineTo(c, k[2].xs, k[2].ys);
    plat::ClosePath(c);
    plat::FillAndStrokePath(c);
    auto axisColour = [](int axis) {
        // An axis number outside 0 to 2 falls back to entry 0, and the 16-bit components are
        // scaled to 0..1, 65535 becoming 1.
        const RGBColor& a = AxisRGBColor[axis >= 0 && axis < 3 ? axis : 0];
        return plat::Colour{a.red / 65535.0, a.green / 65535.0, a.blue / 65535.0, 1};
    };
    plat::SetLineWidth(c, 1.5);
    plat::SetStrokeColour(c, axisColour(XX));
    // The two coloured sides need separate paths because a stroke applies one colour to the whole
    // path. They come after the triangle so that they cover its black outline.
    plat::BeginPath(c);
    segment(c, k[0].xs, k[0].ys, k[1].xs, k[1].ys);
    plat::StrokePath(c);
    plat::SetStrokeColour(c, axisColour(YY));
    plat::BeginPath(c);
    segment(c, k[1].xs, k[1].ys, k[2].xs, k[2].ys);
    finish(c);
    return 1;
}

uint8_t Interactive_RedrawPinNodePointsAsSegments(const SCRIPT*)
{
    if (inNbNode <= 0 || !pinNode)
        return 0;
    plat::Context* c = overlay();
    if (!c)
        return 1;
    style(c, kBlack, {6, 2}, 1.5);
    plat::BeginPath(c);
    // Steps by two, so the pairs are 0-1, 2-3 and so on; a last pick without a partner is left
    // out, three picks giving one segment.
    for (int i = 0; i < inNbNode - 1; i += 2)
        segment(c, pinNode[i].xs, pinNode[i].ys, pinNode[i + 1].xs, pinNode[i + 1].ys);
    finish(c);
    return 1;
}
