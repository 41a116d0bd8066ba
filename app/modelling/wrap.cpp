/*
 * Bends nodes onto a sphere, cylinder or cone and runs the dialog that sets this up.
 * WRAP_ComputeRectangle and WRAP_ComputeCoefficients fill file-wide values that WRAP_WrapNode
 * reads, so both must run before WRAP_DoWrapping; the dialog runs the first on opening and the
 * second on OK. While the dialog is open, edits and handle drags change the working copy W, which
 * OK copies to the Wrap settings and Cancel leaves behind. MapWraptype, WTheArc and WS_Selected
 * are not part of W: they change at once and keep their values after Cancel.
 */
#include "modelling/wrap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "drawing/drawwin.h"
#include "drawing/match.h"
#include "model/layer.h"
#include "model/model.h"
#include "modelling/dialogrun.h"
#include "platform/tracking.h"
#include "platform/userpanes.h"
#include "shell/globals.h"
#include "shell/variables.h"
#include "view/projection.h"
#include "windowing/capture.h"
#include "windowing/editfield.h"
#include "windowing/msgbox.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

int32_t MapWraptype = 1;
float WrapRadius = 1, WrapHeigth = 1, WrapCenterX = 0, WrapCenterY = 0, WrapCenterZ = 0;
float WrapS1Angle = 0, WrapS2Angle = 0, WrapT1Angle = 0, WrapT2Angle = 100;
// With equal start and end directions, as here, -1 means a full turn and +1 an empty range; see
// WRAP_SweptAngle.
int32_t WrapDir = -1;
float WTheArc = 360;
int32_t WS_Selected = 0;

namespace {

// The mapping rectangle in the view's horizontal (XX) and vertical (YY) axes, and the coefficients.
float MapXmin, MapYMin, MapXMax, MapYMax, MapdX, MapdY;
// MapS1 and MapS2 are the values of u at which the longitude is 0 and one full turn; MapT1 and
// MapT2 are the values of v at the bottom and the top of the whole shape. They lie outside 0 to 1
// when the range or band covers only part of the shape. Mapds and Mapdt are the differences, used
// as divisors.
float MapS1, MapS2, Mapds, MapT1, MapT2, Mapdt;

// The working values of the open dialog.
struct Working {
    float radius, height, xc, yc, zc, s1, s2, t1, t2;
    int dir;
};
// One copy serves the single modal dialog; WRAP_DialogMain reloads it from the settings at each
// opening.
Working W;

constexpr double kDegree = 0.017453292519943295;

// Divides by WTheArc and by t2 - t1, so callers first check that the arc is above 0 and the limits
// differ. It leaves Mapds and Mapdt alone; only WRAP_ComputeCoefficients sets those.
void coefficientsOf(const Working& w)
{
    // With direction -1, s1 = 90 and an arc of 180, MapS1 is -1.5 and MapS2 is 0.5. Then u = 0
    // gives 1.5 / 2 = 0.75 turn (270 degrees, the same as -90) and u = 1 gives 1.25 turns (90
    // degrees).
    MapS1 = float(w.dir) * (360.0f - w.s1) / WTheArc;
    MapS2 = -(float(w.dir) * w.s1) / WTheArc;
    // With limits 25 and 75, MapT1 is -0.5 and MapT2 is 1.5, so v = 0 lands at 0.25 of the shape
    // and v = 1 at 0.75. Limits in reverse order, 75 and 25, give 1.5 and -0.5 and turn the
    // geometry upside down.
    MapT1 = -w.t1 / (w.t2 - w.t1);
    MapT2 = (100.0f - w.t1) / (w.t2 - w.t1);
}

Working fromSettings()
{
    // The direction is a factor in the coefficients, so it is reduced to exactly -1 or +1; zero
    // counts as +1.
    return Working{WrapRadius, WrapHeigth, WrapCenterX, WrapCenterY, WrapCenterZ, WrapS1Angle,
                   WrapS2Angle, WrapT1Angle, WrapT2Angle, WrapDir < 0 ? -1 : 1};
}

}  // namespace

int WRAP_ShouldDisableIcone()
{
    const LAYER* l = pLayerCur;
    if (!l)
        return 1;
    if (l->selNode.iNb > 0)
        return l->selNode.iNb < 2 ? 1 : 0;
    return l->iNbNode < 2 ? 1 : 0;
}

// Expects both angles within one turn of each other. From 350 to 10 the difference is -340, which
// gives 20 in direction +1 and 340 in direction -1. Equal angles give 0 for +1 but 360 for -1, so
// a full turn can only be expressed with direction -1.
float WRAP_SweptAngle(float s1, float s2, int direction)
{
    const float d = s2 - s1;
    if (direction > 0)
        return d > 0 ? d : d == 0 ? 0 : d + 360;
    return d > 0 ? 360 - d : d == 0 ? 360 : -d;
}

// Leaves the rectangle all zero when there is no layer or no selected index is valid; the zero
// width and height are then handled in WRAP_WrapNode.
void WRAP_ComputeRectangle(const LAYER* layer)
{
    Model_InitXYZ();
    MapXmin = MapYMin = MapXMax = MapYMax = 0;
    if (!layer)
        return;
    if (layer->selNode.iNb > 0) {
        bool first = true;
        for (int k = 0; k < layer->selNode.iNb; ++k) {
            const int n = layer->selNode.pList[k];
            if (n < 0 || n >= layer->iNbNode)
                continue;
            const float p[3] = {layer->pNode[n].x, layer->pNode[n].y, layer->pNode[n].z};
            if (first) {
                // The first valid node sets both ends of the rectangle; starting from the zeros
                // above would wrongly pull the origin into it.
                MapXmin = MapXMax = p[XX], MapYMin = MapYMax = p[YY], first = false;
                continue;
            }
            MapXmin = std::min(MapXmin, p[XX]), MapXMax = std::max(MapXMax, p[XX]);
            MapYMin = std::min(MapYMin, p[YY]), MapYMax = std::max(MapYMax, p[YY]);
        }
    } else {
        // Without a selection the nodes are not scanned: the stored extrema of the layer are used,
        // so they have to match its nodes.
        const MODELEXTREMA& e = layer->extrema;
        const float lo[3] = {e.xMin, e.yMin, e.zMin}, hi[3] = {e.xMax, e.yMax, e.zMax};
        MapXmin = lo[XX], MapXMax = hi[XX], MapYMin = lo[YY], MapYMax = hi[YY];
    }
    MapdX = MapXMax - MapXmin;
    MapdY = MapYMax - MapYMin;
}

// Reads the settings, not W, so the dialog has to store its values first. On false the earlier
// coefficients stay as they were.
bool WRAP_ComputeCoefficients()
{
    const Working w = fromSettings();
    // Both conditions would make a divisor zero in coefficientsOf. The negated comparison also
    // turns away a swept angle that is not a number.
    if (!(WTheArc > 0) || w.t1 == w.t2)
        return false;
    coefficientsOf(w);
    Mapds = MapS2 - MapS1;
    Mapdt = MapT2 - MapT1;
    return true;
}

// Only the two view axes of the node count; its depth along the third is dropped, so nodes that
// overlap in the view land on the same point. An index outside the node array is ignored.
void WRAP_WrapNode(LAYER* layer, int node, int shape)
{
    if (!layer || node < 0 || node >= layer->iNbNode)
        return;
    NODE& n = layer->pNode[node];
    // The array form lets XX and YY pick the view's axes by index.
    float p[3] = {n.x, n.y, n.z};
    // A rectangle without width or height puts every node on its one edge instead of dividing by zero.
    const float u = MapdX != 0 ? (p[XX] - MapXmin) / MapdX : 0.0f;
    const float v = MapdY != 0 ? (p[YY] - MapYMin) / MapdY : 0.0f;
    // Dividing by Mapds turns the fraction of the width into turns. Its sign is opposite to the
    // direction, so u runs towards growing longitude for -1 and towards falling longitude for +1.
    const double theta = double((u - MapS1) / Mapds) * 2 * M_PI;
    const double st = std::sin(theta), ct = std::cos(theta);
    const double R = WrapRadius, H = WrapHeigth;
    switch (shape) {
    case 1: {
        // The band fraction 0 is the south pole (z = centre - R), 0.5 the equator and 1 the north
        // pole. WrapHeigth plays no part on the sphere.
        const double phi = double((v - MapT1) / Mapdt) * M_PI;
        n.x = float(WrapCenterX + R * std::sin(phi) * ct);
        n.y = float(WrapCenterY + R * std::sin(phi) * st);
        n.z = float(WrapCenterZ - R * std::cos(phi));
        break;
    }
    case 2:
        // The centre is the middle of the base, not of the body: the band fraction 0 lies at
        // WrapCenterZ and 1 at WrapCenterZ + WrapHeigth.
        n.z = (v - MapT1) / Mapdt * WrapHeigth + WrapCenterZ;
        n.y = float(WrapCenterY + st * R);
        n.x = float(WrapCenterX + ct * R);
        break;
    case 3:
        if (std::fabs(v - MapT2) > 0.001f) {
            // (MapT2 - v) / Mapdt equals 1 minus the band fraction, so the radius shrinks from R
            // at the base to 0 at the apex. With limits 0 and 100, v = 0.25 gives 0.75 R at a
            // height of 0.25 H.
            const double rho = double(MapT2 - v) * (1.0 / Mapdt) * R;
            n.x = float(WrapCenterX + ct * rho);
            n.y = float(WrapCenterY + st * rho);
            n.z = float(double(v - MapT1) * (1.0 / Mapdt) * H + WrapCenterZ);
        } else {
            // Within 0.001 of the apex the node is put exactly on it, so nodes meeting there share
            // identical coordinates.
            n.x = WrapCenterX, n.y = WrapCenterY, n.z = WrapCenterZ + WrapHeigth;
        }
        break;
    default:
        break;
    }
}

// The selection and the node count come from the current layer, while the moved nodes are those of
// the given layer; WRAP_WrapNode skips indices the latter lacks. The rectangle is not measured
// again here, so the view axes must be the ones it was measured in.
void WRAP_DoWrapping(LAYER* layer)
{
    LAYER* cur = pLayerCur;
    if (!layer || !cur)
        return;
    Model_InitXYZ();
    if (cur->selNode.iNb > 0) {
        for (int k = 0; k < cur->selNode.iNb; ++k)
            WRAP_WrapNode(layer, cur->selNode.pList[k], MapWraptype);
    } else {
        for (int i = 0; i < cur->iNbNode; ++i)
            WRAP_WrapNode(layer, i, MapWraptype);
    }
    // The recalculation comes before the redraw, so the window shows the moved nodes.
    Model_Calcul(0, &rectDrawWin);
    if (hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// ---- The dialog and its preview pane.

namespace {

ControlRef ctl(HWND w, const char (&sig)[5]) { return GrabCRef(w, plat::FourCCFromText(sig), 0); }

// The pane's geometry, in its own coordinates: the outer square, the inner one inset by 10, their centre.
struct PaneGeometry {
    double left, top, right, bottom;        // inner square
    double outerRight, outerBottom;
    double cx, cy, rIn, rOut, height;
};

// A pane 120 wide gives an inner square from 10 to 110, a centre at 60, an inner radius of 50 and
// an outer one of 59. The margin of 10 leaves room for the handles, which sit outside the shape.
PaneGeometry geometryOf(ControlRef pane)
{
    const plat::Rect b = plat::GetControlBounds(pane);
    PaneGeometry g{};
    const double w = b.right - b.left, h = b.bottom - b.top;
    g.left = 10, g.top = 10, g.right = w - 10, g.bottom = h - 10;
    g.outerRight = w, g.outerBottom = h;
    g.cx = (g.left + g.right) / 2, g.cy = (g.top + g.bottom) / 2;
    g.rIn = (g.right - g.left) / 2;
    g.rOut = w / 2 - 1;
    g.height = g.bottom - g.top;
    return g;
}

// The band limits are percent of the inner square's height, whatever the pane's size.
double bandY(const PaneGeometry& g, float t) { return g.bottom - t * g.height / 100.0; }

struct Handles {
    plat::PointF s1, s2;  // the handles of the shown view
};

// Painting and hit testing both take the positions from here, so what is drawn is what can be
// grabbed. Since y grows downwards in the pane, growing angles turn clockwise on the screen.
Handles handlesOf(const PaneGeometry& g)
{
    Handles h{};
    if (WS_Selected == 1) {
        h.s1 = {g.right + 5, bandY(g, W.t1)};
        h.s2 = {g.right, bandY(g, W.t2)};
    } else {
        h.s1 = {g.cx + (g.rIn + 5) * std::cos(W.s1 * kDegree), g.cy + (g.rIn + 5) * std::sin(W.s1 * kDegree)};
        h.s2 = {g.cx + (g.rIn + 5) * std::cos(W.s2 * kDegree), g.cy + (g.rIn + 5) * std::sin(W.s2 * kDegree)};
    }
    return h;
}

// In the face view the second handle is a line running outwards from the shape's edge, so its hit
// area starts at that edge and extends 10 to the right; the other handles are tested as squares of
// 5 around their centre.
bool inHandle(const PaneGeometry&, const Handles& h, plat::PointF at, int which)
{
    if (which == 1)
        return std::fabs(at.x - h.s1.x) <= 5 && std::fabs(at.y - h.s1.y) <= 5;
    if (WS_Selected == 1)
        return at.x >= h.s2.x && at.x <= h.s2.x + 10 && std::fabs(at.y - h.s2.y) <= 5;
    return std::fabs(at.x - h.s2.x) <= 5 && std::fabs(at.y - h.s2.y) <= 5;
}

const plat::Colour kBlack{0, 0, 0, 1}, kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

void circle(plat::Context* c, double cx, double cy, double r)
{
    plat::AddEllipse(c, plat::RectF{cx - r, cy - r, cx + r, cy + r});
}

void drawTop(plat::Context* c, const PaneGeometry& g, const Handles& h)
{
    plat::SetStrokeColour(c, kBlack);
    plat::BeginPath(c);
    circle(c, g.cx, g.cy, g.rIn);
    plat::StrokePath(c);
    // Painting this view updates WTheArc from the working angles, so a change of S1, S2 or
    // direction reaches the swept angle here. The value is used by the displays, the check on OK
    // and the coefficients.
    WTheArc = WRAP_SweptAngle(W.s1, W.s2, W.dir);
    // The arc covers the longitudes the rectangle's width receives, as seen in a top view: counterclockwise on
    // the screen from S1 for direction -1, clockwise for +1.
    plat::SetStrokeColour(c, kRed);
    plat::SetLineWidth(c, 2.5);
    plat::BeginPath(c);
    if (WTheArc >= 360) {
        circle(c, g.cx, g.cy, g.rIn);
    } else if (WTheArc > 0) {
        // One segment for every 3 degrees, at least two: an arc of 90 is drawn with 30 segments.
        // The loop includes the last step, so the line ends exactly at the end direction.
        const int steps = std::max(2, int(WTheArc / 3));
        for (int k = 0; k <= steps; ++k) {
            const double a = (W.s1 + (W.dir > 0 ? 1 : -1) * WTheArc * k / steps) * kDegree;
            const double x = g.cx + g.rIn * std::cos(a), y = g.cy + g.rIn * std::sin(a);
            if (k == 0)
                plat::MoveTo(c, x, y);
            else
                plat::LineTo(c, x, y);
        }
    }
    plat::StrokePath(c);
    plat::SetStrokeColour(c, kBlue);
    plat::SetLineWidth(c, 1.5);
    plat::BeginPath(c);
    circle(c, h.s1.x, h.s1.y, 5);
    plat::StrokePath(c);
    // The end direction: a tick across the ring.
    const double ex = g.cx + g.rOut * std::cos(W.s2 * kDegree), ey = g.cy + g.rOut * std::sin(W.s2 * kDegree);
    const double ix = g.cx + (g.rIn - 1) * std::cos(W.s2 * kDegree), iy = g.cy + (g.rIn - 1) * std::sin(W.s2 * kDegree);
    plat::StrokeLine(c, ix, iy, ex, ey);
}

// Adds the closed outline of the shape to the current path without drawing it; drawFace uses it
// once as a clip and once to fill and stroke.
void silhouette(plat::Context* c, const PaneGeometry& g)
{
    if (MapWraptype == 3) {
        plat::MoveTo(c, g.cx, g.top);
        plat::LineTo(c, g.right, g.bottom);
        plat::LineTo(c, g.left, g.bottom);
        plat::ClosePath(c);
    } else if (MapWraptype == 2) {
        plat::AddRect(c, plat::RectF{g.left, g.top, g.right, g.bottom});
    } else {
        circle(c, g.cx, g.cy, g.rIn);
    }
}

void drawFace(plat::Context* c, const PaneGeometry& g, const Handles& h)
{
    plat::SetStrokeColour(c, kBlack);
    plat::BeginPath(c);
    if (MapWraptype == 3) {
        plat::MoveTo(c, g.left, g.bottom);
        plat::LineTo(c, g.cx, g.top);
        plat::LineTo(c, g.right, g.bottom);
        plat::AddEllipse(c, plat::RectF{g.left, g.bottom - 2.5, g.right, g.bottom + 2.5});
    } else if (MapWraptype == 2) {
        plat::MoveTo(c, g.left, g.top);
        plat::LineTo(c, g.left, g.bottom);
        plat::MoveTo(c, g.right, g.top);
        plat::LineTo(c, g.right, g.bottom);
        plat::AddEllipse(c, plat::RectF{g.left, g.top - 2.5, g.right, g.top + 2.5});
        plat::AddEllipse(c, plat::RectF{g.left, g.bottom - 2.5, g.right, g.bottom + 2.5});
    } else {
        circle(c, g.cx, g.cy, g.rIn);
        plat::AddEllipse(c, plat::RectF{g.left, g.cy - 2.5, g.right, g.cy + 2.5});
    }
    plat::StrokePath(c);
    const double y1 = bandY(g, W.t1), y2 = bandY(g, W.t2);
    plat::StrokeLine(c, g.left, y1, g.right, y1);
    plat::StrokeLine(c, g.left, y2, g.right, y2);
    plat::SetStrokeColour(c, kBlue);
    plat::SetLineWidth(c, 1.5);
    plat::BeginPath(c);
    circle(c, h.s1.x, h.s1.y, 5);
    plat::StrokePath(c);
    plat::StrokeLine(c, g.right, y2, g.outerRight, y2);
    // The band: the part of the shape between the two heights, in red.
    plat::SaveState(c);
    plat::BeginPath(c);
    silhouette(c, g);
    plat::ClipToPath(c);
    // The limits may be in either order, hence the minimum and maximum. The clip also cuts the red
    // outline, so only its part inside the band shows.
    plat::ClipToRect(c, plat::RectF{g.left - 1, std::min(y1, y2), g.right + 1, std::max(y1, y2)});
    plat::SetFillColour(c, plat::Colour{1, 0, 0, 0.5});
    plat::SetStrokeColour(c, kRed);
    plat::SetLineWidth(c, 2.5);
    plat::BeginPath(c);
    silhouette(c, g);
    plat::FillAndStrokePath(c);
    // Removes the clip and the red colours, which would otherwise affect later drawing in this
    // context.
    plat::RestoreState(c);
}

// The format must take exactly one double. Text that is too long is cut to the buffer, suffix
// included.
void setTextf(ControlRef c, const char* format, double value, const char* suffix = "")
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    std::strncat(text, suffix, sizeof text - std::strlen(text) - 1);
    Static_SetTextCtrl(c, text);
}

// The value displays and the coefficients, refreshed with each paint.
void refreshDisplays(HWND w)
{
    if (WS_Selected == 1) {
        setTextf(ctl(w, "Spcn"), "%.1f%%", W.t1);
        setTextf(ctl(w, "Tpcn"), "%.1f%%", W.t2);
    } else {
        setTextf(ctl(w, "Spcn"), "%.1f", W.s1, "\xA1");
        setTextf(ctl(w, "Tpcn"), "%.1f", W.s2, "\xA1");
    }
    // With an empty range or band the division is impossible, so the displays keep showing the
    // last valid coefficients.
    if (WTheArc > 0 && W.t1 != W.t2)
        coefficientsOf(W);
    setTextf(ctl(w, "S1__"), "%.3f", MapS1);
    setTextf(ctl(w, "S2__"), "%.3f", MapS2);
    setTextf(ctl(w, "T1__"), "%.3f", MapT1);
    setTextf(ctl(w, "T2__"), "%.3f", MapT2);
    // Takes the height from the visible field, which for the sphere is the radius; W.height
    // therefore holds the radius while a sphere is chosen. Text that is not accepted as a number
    // leaves it unchanged.
    double h = 0;
    if (Edit_GetFloat(ctl(w, MapWraptype == 1 ? "Radi" : "Heig"), -1, &h, 1, 0))
        W.height = float(h);
    // The field being typed in keeps its text.
    ControlRef typing = plat::GetKeyboardFocus(w);
    if (ctl(w, "ArcT") != typing)
        setTextf(ctl(w, "ArcT"), "%.2f", WTheArc);
    // The band's height in model units: limits of 25 and 75 percent with a height of 4 show 2.000.
    if (ctl(w, "TrcT") != typing)
        setTextf(ctl(w, "TrcT"), "%.3f", (std::max(W.t1, W.t2) - std::min(W.t1, W.t2)) * W.height * 0.01);
}

HWND g_dialog = nullptr;

void paintPane(plat::Control* c, plat::Context* ctx, void*)
{
    const PaneGeometry g = geometryOf(c);
    const Handles h = handlesOf(g);
    plat::SaveState(ctx);
    plat::SetAntialias(ctx, true);
    plat::SetLineJoin(ctx, plat::LineJoin::Round);
    plat::SetLineCap(ctx, plat::LineCap::Round);
    plat::SetLineWidth(ctx, 0.65);
    plat::SetFillColour(ctx, plat::Colour{0.8784314, 0.8784314, 0.8784314, 1});
    plat::FillRect(ctx, plat::RectF{-1, -1, g.outerRight + 1, g.outerBottom + 1});
    if (WS_Selected == 1)
        drawFace(ctx, g, h);
    else
        drawTop(ctx, g, h);
    plat::RestoreState(ctx);
}

void repaint(HWND w)
{
    refreshDisplays(w);
    plat::InvalidateControl(ctl(w, "PanO"));
}

// A handle follows the pointer until the button is released.
void dragHandle(HWND w, ControlRef pane, int which)
{
    const plat::Rect b = plat::GetControlBounds(pane);
    const PaneGeometry g = geometryOf(pane);
    for (;;) {
        Point at{};
        int16_t result = 0, axis = 0;
        int32_t dx = 0, dy = 0;
        MyTrackMouseLocation(w, &at, &result, &axis, &dx, &dy);
        if (result == kMouseTrackingUserCancelled || result == kMouseTrackingMouseUp)
            break;
        if (result != kMouseTrackingMouseDragged && result != kMouseTrackingMouseMoved)
            continue;
        // The pointer comes in window coordinates and the geometry in those of the pane, so the
        // pane's origin is subtracted.
        const double x = at.h - b.left, y = at.v - b.top;
        if (WS_Selected == 1) {
            const double above = g.bottom - y;
            // Positions above or below the inner square are skipped, which keeps the limits within
            // 0 to 100; the handle stays at the last position inside.
            if (above < 0 || above > g.height)
                continue;
            (which == 1 ? W.t1 : W.t2) = float(above * 100.0 / g.height);
        } else {
            const double dx = x - g.cx, dy = y - g.cy;
            // The centre itself has no direction, so 270, straight up on the screen, is used
            // there. Elsewhere the angle is rounded to whole degrees and brought into 0 to 359:
            // -90 becomes 270.
            int deg = 270;
            if (dx != 0 || dy != 0)
                deg = (int(std::lround(std::atan2(dy, dx) / kDegree)) + 360) % 360;
            (which == 1 ? W.s1 : W.s2) = float(deg);
        }
        repaint(w);
    }
}

void paneMouse(plat::Control* c, plat::PaneMouse kind, plat::PointF at, uint32_t, uint32_t, void* user)
{
    HWND w = static_cast<HWND>(user);
    const PaneGeometry g = geometryOf(c);
    const Handles h = handlesOf(g);
    // Handle 1 is tested first, so it is the one taken where the two overlap, for example when
    // both angles are equal.
    const int which = inHandle(g, h, at, 1) ? 1 : inHandle(g, h, at, 2) ? 2 : 0;
    if (kind == plat::PaneMouse::Moved) {
        if (which)
            SetCursor(hCurREADYTOHANDLE);
        else
            SetCursorArrow();
        return;
    }
    if (kind == plat::PaneMouse::Exited)
        SetCursorArrow();
    if (kind == plat::PaneMouse::Down && which)
        dragHandle(w, c, which);
}

// Switches the preview between the top view (0) and the face view (1), keeping the two buttons in
// step with WS_Selected. Any other mode just removes the keyboard focus.
void setControlDisplay(HWND w, int mode)
{
    if (mode == 0 || mode == 1) {
        WS_Selected = mode;
        Button_SetCheckCtl(ctl(w, "Top_"), mode == 0 ? 1 : 0);
        Button_SetCheckCtl(ctl(w, "Fac_"), mode == 1 ? 1 : 0);
        // The direction arrows and their images concern the angular range, so they are shown only
        // with the top view.
        for (const char* s : {"UpDn", "FUp_", "FDwn"})
            UTIL_SetItemVisibilityCtrl(GrabCRef(w, plat::FourCCFromText(s), 0), mode == 0);
        repaint(w);
    }
    plat::SetKeyboardFocus(w, nullptr);
}

void showShapeFields(HWND w)
{
    UTIL_SetItemVisibilityCtrl(ctl(w, "Heig"), MapWraptype != 1);
    UTIL_SetItemVisibilityCtrl(ctl(w, "Haut"), MapWraptype != 1);
}

void writeField(ControlRef c, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    Edit_SetTextCtl(c, text);
}

// Set while the code itself changes the arrows' value, so that a hit event caused by that change
// is not taken for a click.
bool g_settingArrows = false;

// Typing in a field takes effect as soon as its text is a number.
void onTyped(HWND w, ControlRef c)
{
    double v = 0;
    if (!Edit_GetFloat(c, -1, &v, c == ctl(w, "ArcT") || c == ctl(w, "TrcT") ? 0 : 1, 0))
        return;
    if (c == ctl(w, "Radi")) {
        W.radius = float(v);
    } else if (c == ctl(w, "Heig")) {
        W.height = float(v);
    } else if (c == ctl(w, "ArcT")) {
        // The typed arc moves the end direction, not the start. From s1 = 30 an arc of 90 gives s2
        // = 120 in direction +1 and 300 in direction -1; WRAP_SweptAngle turns both back into 90
        // at the next paint.
        WTheArc = float(v);
        W.s2 = UTIL_Modulo360(W.dir > 0 ? W.s1 + WTheArc : 360 - WTheArc + W.s1);
        WS_Selected = 0;
        Button_SetCheckCtl(ctl(w, "Top_"), 1);
        Button_SetCheckCtl(ctl(w, "Fac_"), 0);
        plat::InvalidateControl(ctl(w, "PanO"));
        return;
    } else if (c == ctl(w, "TrcT")) {
        // The band cannot be higher than the shape, so a larger entry is replaced by the full
        // height, with a sound.
        if (v > W.height) {
            Sound(2);
            writeField(c, W.height);
            v = W.height;
        }
        // The typed height moves the upper limit only, which stops at the top. With height 4 and a
        // lower limit of 20, an entry of 2 gives 70, while 4 would give 120 and is held at 100.
        W.t2 = float(std::min(v / W.height * 100 + W.t1, 100.0));
        if (WS_Selected != 1) {
            WS_Selected = 1;
            Button_SetCheckCtl(ctl(w, "Top_"), 0);
            Button_SetCheckCtl(ctl(w, "Fac_"), 1);
        }
        plat::InvalidateControl(ctl(w, "PanO"));
        return;
    } else {
        // The centre fields end up here: their text is read only on OK.
        return;
    }
    repaint(w);
}

// Text input is used through onTyped but still reported as not handled; hits on the controls are
// dispatched by their signature.
plat::OSStatus wrapHandler(plat::HandlerCall*, plat::Event& e, void* user)
{
    HWND w = static_cast<HWND>(user);
    ControlRef c = DialogRun_Control(e);
    if (!c)
        return plat::eventNotHandledErr;
    if (e.eventClass() == plat::kEventClassTextInput) {
        onTyped(w, c);
        return plat::eventNotHandledErr;
    }
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    const uint32_t sig = e.value<uint32_t>(plat::kParamControlSignature);
    auto is = [&](const char (&s)[5]) { return sig == plat::FourCCFromText(s); };
    if (is("Wrap")) {
        // The clamp keeps the shape within the three that WRAP_WrapNode knows, whatever the
        // control returns.
        MapWraptype = std::clamp(int(UTIL_GetValueCtrl(c)), 1, 3);
        showShapeFields(w);
        repaint(w);
    } else if (is("Rayo") || is("Haut")) {
        const float m = Variable_GetMesure();
        writeField(ctl(w, is("Rayo") ? "Radi" : "Heig"), m);
        (is("Rayo") ? W.radius : W.height) = m;
        repaint(w);
    } else if (is("Cntr")) {
        // Only the fields are filled; OK reads the centre from their text.
        writeField(ctl(w, "CntX"), clic[0].x);
        writeField(ctl(w, "CntY"), clic[0].y);
        writeField(ctl(w, "CntZ"), clic[0].z);
    } else if (is("Arc_")) {
        // Direction -1 is essential: with equal angles +1 would make the range empty at the next
        // paint.
        WTheArc = 360, W.s1 = W.s2 = 0, W.dir = -1;
        setControlDisplay(w, 0);
    } else if (is("UpDn")) {
        if (g_settingArrows)
            return plat::noErr;
        const int32_t value = UTIL_GetValueCtrl(c);
        // The control rests at 1, the middle of its range 0 to 2. A click moves it to 2 (direction
        // -1) or 0 (direction +1), and it is set back to 1 so that the next click again shows as a
        // change.
        if (value != 1) {
            W.dir = value > 1 ? -1 : 1;  // the up part turns the range one way, the down part the other
            g_settingArrows = true;
            UTIL_SetValueCtrl(c, 1);
            g_settingArrows = false;
            WTheArc = WRAP_SweptAngle(W.s1, W.s2, W.dir);
            repaint(w);
        }
    } else if (is("Top_")) {
        setControlDisplay(w, 0);
    } else if (is("Fac_")) {
        setControlDisplay(w, 1);
    } else if (is("TrcH")) {
        W.t1 = 0, W.t2 = 100;
        setControlDisplay(w, 1);
    } else if (sig == kSigOK) {
        double x = 0, y = 0, z = 0;
        // The dialog stays open, with nothing stored, until all three centre fields are accepted.
        if (!Edit_GetFloat(ctl(w, "CntX"), -1, &x, 1, 1) || !Edit_GetFloat(ctl(w, "CntY"), -1, &y, 1, 1) ||
            !Edit_GetFloat(ctl(w, "CntZ"), -1, &z, 1, 1))
            return plat::noErr;
        // The same test as in WRAP_ComputeCoefficients, which is why its result can be ignored
        // further down.
        if (!(WTheArc > 0) || W.t1 == W.t2) {
            // Nothing to map onto: an empty angular range or an empty band.
            Sound(2);
            MessageBox(w,
                       WTheArc > 0 ? "The height band is empty: give its two limits different values."
                                   : "The angular range is empty: give it a swept angle greater than 0.",
                       LS(7), MB_ONEBUTTON);
            return plat::noErr;
        }
        W.xc = float(x), W.yc = float(y), W.zc = float(z);
        // The settings must be stored before the coefficients are computed, since
        // WRAP_ComputeCoefficients reads them and not W.
        WrapRadius = W.radius, WrapHeigth = W.height;
        WrapCenterX = W.xc, WrapCenterY = W.yc, WrapCenterZ = W.zc;
        WrapS1Angle = W.s1, WrapS2Angle = W.s2, WrapT1Angle = W.t1, WrapT2Angle = W.t2, WrapDir = W.dir;
        WRAP_ComputeCoefficients();
        // Both ways out detach the pane's callbacks before ending the dialog, so the pane no
        // longer calls back with this window.
        plat::SetUserPaneProcs(ctl(w, "PanO"), nullptr, nullptr, nullptr);
        UTIL_EndModalDialog(w, 1);
    } else if (sig == kSigCancel) {
        plat::SetUserPaneProcs(ctl(w, "PanO"), nullptr, nullptr, nullptr);
        UTIL_EndModalDialog(w, 2);
    }
    return plat::noErr;
}

}  // namespace

uint32_t WRAP_DialogMain()
{
    HWND w = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_Wraping", "Wrapping", &w))
        return kSigCancel;
    g_dialog = w;
    W = fromSettings();
    writeField(ctl(w, "Radi"), W.radius);
    writeField(ctl(w, "Heig"), W.height);
    writeField(ctl(w, "CntX"), W.xc);
    writeField(ctl(w, "CntY"), W.yc);
    writeField(ctl(w, "CntZ"), W.zc);
    UTIL_SetValueCtrl(ctl(w, "Wrap"), MapWraptype);
    // The range has to allow 0 to 2 before the resting value 1 is set.
    plat::SetControlMinMax(ctl(w, "UpDn"), 0, 2);
    g_settingArrows = true;
    UTIL_SetValueCtrl(ctl(w, "UpDn"), 1);
    g_settingArrows = false;
    showShapeFields(w);
    // Measured once on opening, from the current layer and view, for the wrapping that follows OK;
    // the preview does not use it.
    WRAP_ComputeRectangle(pLayerCur);
    plat::SetUserPaneProcs(ctl(w, "PanO"), paintPane, paneMouse, w);
    // Comes after W is loaded and the pane's callbacks are set, because it fills the displays and
    // requests the first paint.
    setControlDisplay(w, WS_Selected == 1 ? 1 : 0);
    const int result = DialogRun_Modal(w, wrapHandler, w, ctl(w, "Radi"), true);
    g_dialog = nullptr;
    return result == 1 ? kSigOK : kSigCancel;
}
