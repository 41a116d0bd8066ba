// Guides that tools draw into the drawing window's overlay besides the rubber band: retained procedures, drawn
// again with every redraw of the selection, and actions that draw the newest piece once after a pick.
#include <cmath>

#include "drawing/cursor.h"
#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "drawing/overlay.h"
#include "interactive/tools.h"
#include "model/layer.h"
#include "panels/palette.h"
#include "shell/globals.h"
#include "view/projection.h"

// Strokes dashed or solid guide lines over the drawing from the picked nodes in pinNode, of which
// inNbNode are in use. Most guides join the stored screen positions xs and ys, so those must match
// the current view, which Interactive_RecalculNode restores; the circle instead projects its own
// model points. Every drawing routine takes the overlay context, saves its state, sets the pen,
// strokes, restores the state and flushes. Without a drawing window the context is null and
// nothing is drawn.
void (*ClientOfGetNodeScriptProc)() = nullptr;

namespace {

constexpr double kBlackGuide[4] = {0, 0, 0, 0.75};

plat::Context* guideContext() { return hwndDraw ? OVERLAY_GetOverlayContext(hwndDraw, 0) : nullptr; }
void flushGuides() {
    if (hwndDraw) OVERLAY_FlushOverlayOfWindow(hwndDraw, 0);
}

enum class Pen { Black, Contrast, Blue };
// Sets the stroke of a guide: long dashes, the colour and width of its kind.
void setPen(plat::Context* c, Pen pen, bool shortDashes = false) {
    // The pattern is dash then gap: 2 on and 2 off for the short form, otherwise 6 on and 2 off.
    plat::SetLineDash(c, shortDashes ? std::vector<double>{2, 2} : std::vector<double>{6, 2});
    switch (pen) {
    case Pen::Black:
        plat::SetStrokeColour(c, {kBlackGuide[0], kBlackGuide[1], kBlackGuide[2], kBlackGuide[3]});
        plat::SetLineWidth(c, 1.5);
        break;
    case Pen::Contrast: {
        // The grey level k is 1 or 0, so this pen is half-opaque white or half-opaque black, as
        // DRAW_MarkIsWhite answers.
        const double k = DRAW_MarkIsWhite(true) ? 1 : 0;
        plat::SetStrokeColour(c, {k, k, k, 0.5});
        plat::SetLineWidth(c, 0.9);
        break;
    }
    case Pen::Blue:
        plat::SetStrokeColour(c, {0, 0, 1, 0.75});
        plat::SetLineWidth(c, 0.75);
        break;
    }
}

// The polyline through the picked nodes first .. last (screen points), stroked.
void polyline(Pen pen, int first) {
    plat::Context* c = guideContext();
    // An index outside the picks draws nothing, so callers may pass a computed start without
    // checking it first.
    if (!c || !pinNode || first < 0 || first >= inNbNode) return;
    plat::SaveState(c);
    setPen(c, pen);
    plat::BeginPath(c);
    plat::MoveTo(c, pinNode[first].xs, pinNode[first].ys);
    for (int i = first + 1; i < inNbNode; ++i) plat::LineTo(c, pinNode[i].xs, pinNode[i].ys);
    plat::StrokePath(c);
    plat::RestoreState(c);
    flushGuides();
}

void lastSegment(Pen pen) {
    // Starting at the last node but one leaves exactly one segment: with 5 picks the start is 3
    // and the line runs from node 3 to node 4.
    if (inNbNode >= 2) polyline(pen, inNbNode - 2);
}

// The circle centred on picked node `centre` through node `centre` + 1, in the plane of the view.
uint8_t circleGuide(int centre) {
    if (!pinNode) return 0;
    plat::Context* c = guideContext();
    // Both the centre and the node after it must be picked, so centre 2 needs four picks. Too few
    // picks still return 1; only a missing pinNode returns 0.
    if (!c || inNbNode < centre + 2 || iDDPolyStep <= 0) return 1;
    const CLICKNODE &m = pinNode[centre], &p = pinNode[centre + 1];
    int plane = Model_PlaneIndexOfView(iLastShow);
    if (plane < 0 || plane > 2) plane = 0;
    // Indexing from x relies on x, y and z being consecutive floats in CLICKNODE.
    const float* mw = &m.x;
    const float* pw = &p.x;
    // Axes spanning the circle: plane 0 gives x and y, plane 1 gives y and z, plane 2 gives x and
    // z.
    const int u = plane == 1 ? 1 : 0, v = plane == 0 ? 1 : 2;
    // The third coordinate is left out of the radius: in plane 0, a centre (0, 0, 5) and a node
    // (3, 4, 9) give 5.
    const double r = std::hypot(pw[u] - mw[u], pw[v] - mw[v]);
    plat::SaveState(c);
    setPen(c, Pen::Blue, true);
    plat::BeginPath(c);
    for (int k = 0; k < iDDPolyStep; ++k) {
        const double a = k * 2 * M_PI / iDDPolyStep;
        // The axis across the plane keeps the centre's value; slots 3 and 4 receive the screen
        // position from the projection.
        float q[5] = {m.x, m.y, m.z, 0, 0};
        q[u] = float(mw[u] + r * std::cos(a));
        q[v] = float(mw[v] + r * std::sin(a));
        Model_GetScreenCoord(q, nullptr, &rectDrawWin);
        if (k == 0) plat::MoveTo(c, q[3], q[4]);
        else plat::LineTo(c, q[3], q[4]);
    }
    // The loop stops one step short of the full turn, at 315 degrees for 8 steps, so closing the
    // path draws the last side.
    plat::ClosePath(c);
    plat::StrokePath(c);
    plat::RestoreState(c);
    flushGuides();
    return 1;
}

plat::Colour axisColour(int axis) {
    // An axis outside 0 to 2 takes the colour of axis 0; the division brings 16-bit channels into
    // the range 0 to 1.
    const RGBColor& k = AxisRGBColor[axis < 0 || axis > 2 ? 0 : axis];
    return {k.red / 65535.0, k.green / 65535.0, k.blue / 65535.0, 1};
}

}  // namespace

uint8_t Interactive_RedrawPinNodePoints(int) {
    if (!pinNode) return 0;
    polyline(Pen::Black, 0);
    return 1;
}

uint8_t Interactive_RedrawPinNodePointsForTextDim(int) {
    if (!pinNode) return 0;
    // Node 0 is left out of the line, so three picks are needed before there is a segment, from
    // node 1 to node 2.
    if (inNbNode > 2) polyline(Pen::Contrast, 1);
    return 1;
}

uint8_t Interactive_RedrawPinNodePointsForSurfaceDim(int) {
    if (!pinNode) return 0;
    // inRegA is the index of the first node to join; with 3 there, nothing shows until five picks
    // exist.
    if (inNbNode >= inRegA + 2) polyline(Pen::Contrast, inRegA);
    return 1;
}

uint8_t Interactive_RedrawPinNodePointsAsSegments(int) {
    if (!pinNode) return 0;
    plat::Context* c = guideContext();
    if (!c) return 1;
    plat::SaveState(c);
    setPen(c, Pen::Black);
    plat::BeginPath(c);
    // Nodes are taken in separate pairs, and an odd last one waits for its partner: 5 picks give
    // 0-1 and 2-3.
    for (int i = 0; i < inNbNode - 1; i += 2) {
        plat::MoveTo(c, pinNode[i].xs, pinNode[i].ys);
        plat::LineTo(c, pinNode[i + 1].xs, pinNode[i + 1].ys);
    }
    plat::StrokePath(c);
    plat::RestoreState(c);
    flushGuides();
    return 1;
}
// The literal 0 matches int exactly, so this calls the other overload and not itself.
uint8_t Interactive_RedrawPinNodePointsAsSegments(const SCRIPT*) { return Interactive_RedrawPinNodePointsAsSegments(0); }

uint8_t Interactive_DrawGhostOnOverlay(const SCRIPT*) {
    lastSegment(Pen::Black);
    return 1;
}

uint8_t Interactive_DrawGhostOnOverlayForTextDim(const SCRIPT*) {
    if (inNbNode > 2) lastSegment(Pen::Contrast);
    return 1;
}

uint8_t Interactive_DrawGhostOnOverlayForSurfaceDim(const SCRIPT*) {
    if (inNbNode >= inRegA + 2) lastSegment(Pen::Contrast);
    return 1;
}

uint8_t Interactive_InterCircleLineDrawGhost(int) {
    lastSegment(Pen::Blue);
    return 1;
}

uint8_t Interactive_InterCircleTangentDrawGhost(const SCRIPT*) {
    if (!pLayerCur || pLayerCur->iNbNode <= 0) return 0;
    plat::Context* c = guideContext();
    if (!c || inNbNode < 1 || !pinNode) return 1;
    const CLICKNODE& p = pinNode[inNbNode - 1];
    plat::SaveState(c);
    setPen(c, Pen::Blue);
    plat::BeginPath(c);
    const int n = pLayerCur->iNbNode;
    // Joins the newest pick to the last two nodes of the current layer, or to the only one when
    // the layer has a single node.
    for (int k = n - 1; k >= 0 && k >= n - 2; --k) {
        plat::MoveTo(c, p.xs, p.ys);
        plat::LineTo(c, pLayerCur->pNode[k].xs, pLayerCur->pNode[k].ys);
    }
    plat::StrokePath(c);
    plat::RestoreState(c);
    flushGuides();
    return 1;
}

uint8_t Interactive_InterCircleCircleDrawGhost(int) { return circleGuide(0); }
uint8_t Interactive_InterCircleCircleDrawGhost(const SCRIPT*) { return circleGuide(0); }
// The second circle uses nodes 2 and 3, leaving the first pair to the forms above.
uint8_t Interactive_InterCircleCircleDrawGhost2(int) { return circleGuide(2); }

uint8_t Interactive_PlaneDrawGhost(int) {
    if (!pinNode) return 0;
    plat::Context* c = guideContext();
    if (!c || inNbNode < 3) return 1;
    const CLICKNODE* p = pinNode;
    plat::SaveState(c);
    plat::SetLineDash(c, {});
    plat::SetStrokeColour(c, {0, 0, 0, 0.75});
    plat::SetFillColour(c, {0, 0, 1, 0.1});
    plat::SetLineWidth(c, 0.9);
    plat::BeginPath(c);
    plat::MoveTo(c, p[0].xs, p[0].ys);
    plat::LineTo(c, p[1].xs, p[1].ys);
    plat::LineTo(c, p[2].xs, p[2].ys);
    plat::FillAndStrokePath(c);
    // The first two sides are stroked again, thicker and in the axis colours, so they must come
    // after the filled outline.
    plat::SetLineWidth(c, 1.5);
    plat::SetStrokeColour(c, axisColour(XX));
    plat::StrokeLine(c, p[0].xs, p[0].ys, p[1].xs, p[1].ys);
    plat::SetStrokeColour(c, axisColour(YY));
    plat::StrokeLine(c, p[1].xs, p[1].ys, p[2].xs, p[2].ys);
    plat::RestoreState(c);
    flushGuides();
    return 1;
}
uint8_t Interactive_PlaneDrawGhost(const SCRIPT*) { return Interactive_PlaneDrawGhost(0); }

uint8_t Interactive_StandardGetNode(const SCRIPT*) {
    // The client hook is optional; the step returns 1 with or without it.
    if (ClientOfGetNodeScriptProc) ClientOfGetNodeScriptProc();
    return 1;
}
