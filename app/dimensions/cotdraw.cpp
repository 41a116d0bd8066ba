/*
 * Draws the dimensions of a layer and records where their texts landed.
 * Cotation_DrawLayerInContext prepares one drawing state, copies the style of each visible
 * dimension and hands it to a routine for its type. That routine finds its points in model units,
 * projects them with toScreen, and strokes lines through setPen and segment. The linear and angle
 * routines draw the end marks before the text, because Cotation_FormatText needs the room the
 * marks take. Off the printer, the text step also stores the handle box that the optional frame
 * reads afterwards. Resolution, corrector and palette come from globals.
 */
#include "dimensions/cotdraw.h"
#include "drawing/lineends.h"
#include "modelling/spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "dimensions/cotation.h"
#include "dimensions/cotfont.h"
#include "dimensions/cotimage.h"
#include "dimensions/cottolerance.h"
#include "dimensions/cotsel.h"
#include "dimensions/cotstyle.h"
#include "dimensions/cottext.h"
#include "dimensions/cotdrawstep.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "drawing/fastline.h"
#include "drawing/vectors.h"
#include "model/layer.h"
#include "model/xmath.h"
#include "panels/dimfonts.h"
#include "panels/palette.h"
#include "platform/pathrecorder.h"
#include "platform/text.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/objcheck.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "viewpoints/print.h"

// Set again for each layer drawn: on when bUseVFonts is set and the output is neither print nor
// preview. Cotation_FormatText reads it, so a call that does not come through
// Cotation_DrawLayerInContext works with the value left by the last layer.
uint8_t bUseVectorialFonts = 0;

namespace {

constexpr double kInchPerCm = 0.3937007784843445;

using DrawState = COTDRAWSTATE;

// Only DRAWF_PRINT drops the screen corrector; a preview keeps it.
double correction(int flags) { return (flags & DRAWF_PRINT) ? 1.0 : double(flHCorrector); }

// A length in hundredths of a millimetre on paper, in pixels at the dimension scale.
float toPixels(const DrawState& s, float d)
{
    // A length of 1000 is one centimetre: at 96 pixels to the inch, with ratio and correction 1,
    // it gives 1000 * 0.001 * 96 * 0.3937 = 37.8 pixels.
    return float(d * 0.001 * (flCurMediaHRes * kInchPerCm) * s.ratio * correction(s.flags));
}

bool darkBackground()
{
    // Without a current point of view, palette entry 0 stands for the background.
    RGBColor back = PALETTEINDEX(pCurPov ? pCurPov->iBackColor : 0);
    return Palette_ColorUnderLevel(&back, iSeuilBlackWhite);
}

// A colour turned to stay visible on the view's background: black on a dark one becomes white, white on a light
// one black.
RGBColor contrasted(RGBColor colour)
{
    const bool dark = darkBackground();
    if (dark && Palette_IsColorEqual(&colour, &COLOR_BLACK))
        return COLOR_WHITE;
    if (!dark && Palette_IsColorEqual(&colour, &COLOR_WHITE))
        return COLOR_BLACK;
    return colour;
}

int penPixels(float width, int flags)
{
    // Pen widths leave out the view scale, unlike toPixels, so lines keep their thickness when the
    // scale changes. The lower bound matters because the value is truncated: a width of 20 at 96
    // pixels to the inch is 0.76 pixel, which would become 0.
    return std::max(1, int(width * 0.001 * (flCurMediaHRes * kInchPerCm) * correction(flags)));
}

// Must run before segment for each new pen. Besides the context's colour and width it stores
// penWidth in the state, which segment reads to decide on the half-pixel shift. The colour goes
// through the paper rule on print and preview, stays as it is in paper space, and is contrasted
// with the background elsewhere.
void setPen(DrawState& s, const E_PEN& pen)
{
    s.penWidth = penPixels(pen.flWidth, s.flags);
    RGBColor colour = PALETTEINDEX(pen.iColor);
    if (s.paper)
        colour = Palette_OnPaper(colour);
    else if (!bPaperSpaceActive)
        colour = contrasted(colour);
    if (!(s.flags & 0x10) && !s.paper && s.penWidth == 1 && bUseFastDraw)
        MyDraw_SetColorbyRGB(&colour);
    plat::SetStrokeColour(s.c, ColourOfRGB(colour));
    plat::SetLineWidth(s.c, s.penWidth);
}

// A segment in line type t: none, solid with its ends rounded (or truncated), or the dash pattern t - 2.
void segment(DrawState& s, int type, float x1, float y1, float x2, float y2, bool truncateEnds = false)
{
    if (type == 0)
        return;
    // Type 2 uses the first pattern of pLineStyle. When no patterns are loaded the test fails and
    // the line falls through to the solid case, so it is still drawn.
    if (type >= 2 && pLineStyle) {
        Vector_DrawDottedLineQUARTZ(s.c, x1, y1, x2, y2, &pLineStyle[type - 2], 1.0f, 0, s.clip, 0, x1, y1);
        return;
    }
    auto r = [&](float v) { return truncateEnds ? std::trunc(v) : std::round(v); };
    // Whole-pixel ends stroke through pixel centres, as pixel lines do.
    const double o = s.penWidth % 2 ? 0.5 : 0.0;
    // With a width of 1, ends at 10.4 and 20.6 become 10.5 and 21.5, the centres of pixels 10 and
    // 21. An even width needs no shift, since its edges already fall between pixels.
    plat::StrokeLine(s.c, r(x1) + o, r(y1) + o, r(x2) + o, r(y2) + o);
}

// On paper output the point goes on to the page being drawn.
void toScreen(const DrawState& s, COTSCREENPT* p)
{
    // The array holds x, y, z and then the screen pair. The projection fills the pair and the
    // second call adjusts it in place, so the order of the two calls matters. The model
    // coordinates of p are not changed.
    float q[5] = {p->x, p->y, p->z, 0, 0};
    Model_GetScreenCoord(q, nullptr, s.view);
    if (s.flags & (DRAWF_PRINT | DRAWF_PREVIEW))
        Print_AdjustNodeScreenCoord(q);
    else
        Print_MapScreenPoint(q);
    p->xs = q[3];
    p->ys = q[4];
}

COTSCREENPT nodePoint(const LAYER* l, int32_t index)
{
    // The screen pair is the one stored in the node, not a fresh projection, so the layer's nodes
    // must be projected for the current view before drawing. The index is not tested here: callers
    // run nodesValid first.
    const NODE& n = l->pNode[uint32_t(index) & COT_NODEINDEX];
    return {n.x, n.y, n.z, n.xs, n.ys};
}

// Must pass before nodePoint is used on the dimension. A dimension without nodes passes as well,
// which is why each drawing routine tests the number of nodes it needs.
bool nodesValid(const LAYER* l, const COTATION* d)
{
    for (int k = 0; k < d->iNbNode; ++k)
        if (int32_t(uint32_t(d->piNode[k]) & COT_NODEINDEX) >= l->iNbNode)
            return false;
    return true;
}

// r and d are two points of the line, not a point and a direction. The result has zero screen
// coordinates until toScreen is applied to it.
bool project(const COTSCREENPT& p, const float r[3], const float d[3], COTSCREENPT* out)
{
    float x, y, z;
    if (!Math_ProjectionOrthoPointSurDroite(p.x, p.y, p.z, r[0], r[1], r[2], d[0], d[1], d[2], &x, &y, &z))
        return false;
    *out = {x, y, z, 0, 0};
    return true;
}

// The left foot first (for a vertical line the lower one on the screen), with the nodes they came from.
void order(COTSCREENPT* f1, COTSCREENPT* f2, COTSCREENPT* n1, COTSCREENPT* n2)
{
    // The comparison is in whole pixels, so feet at x = 100.2 and 100.9 count as one above the
    // other and are ordered by y. The nodes are swapped together with the feet; otherwise the
    // extension lines would cross.
    const int x1 = int(f1->xs), x2 = int(f2->xs);
    if (x2 < x1 || (x2 == x1 && int(f1->ys) < int(f2->ys))) {
        std::swap(*f1, *f2);
        std::swap(*n1, *n2);
    }
}

// Returns the length and, for two points at the same place, a zero vector, so that a gap or an
// overshoot along it moves nothing instead of dividing by zero.
double unitVector(double x1, double y1, double x2, double y2, double* ux, double* uy)
{
    const double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
    *ux = len > 0 ? dx / len : 0;
    *uy = len > 0 ? dy / len : 0;
    return len;
}

// One extension line from its node towards its foot, shortened or fixed by the gap, past the line by the overshoot.
void extensionLine(DrawState& s, const CDS& st, const COTSCREENPT& foot, const COTSCREENPT& node, double ux,
                   double uy, bool truncateEnds)
{
    // The unit vector points from the foot to the node. With the foot at y = 100, the node at y =
    // 200, a gap of 10 and an overshoot of 5, flag 1 starts the line at 190, flag 2 starts it at
    // 110, and both end it at 95, beyond the dimension line.
    const float g = toPixels(s, st.TRappel.flGap), o = toPixels(s, st.TRappel.flOvershoot);
    double sx = node.xs, sy = node.ys;
    if (st.TRappel.flGap != 0) {
        if (st.TRappel.uFlags & 1) {
            sx = node.xs - g * ux;
            sy = node.ys - g * uy;
        } else if (st.TRappel.uFlags & 2) {
            sx = foot.xs + g * ux;
            sy = foot.ys + g * uy;
        }
    }
    double ex = foot.xs, ey = foot.ys;
    if (st.TRappel.flOvershoot != 0) {
        ex -= o * ux;
        ey -= o * uy;
    }
    segment(s, st.TRappel.Pen.iLineType, float(sx), float(sy), float(ex), float(ey), truncateEnds);
}

// The dimension line between two feet (screen) and its two ends; e1 and e2 get the ends' extents.
void lineWithEnds(DrawState& s, const CDS& st, COTSCREENPT f1, COTSCREENPT f2, double theta,
                  float* e1, float* e2)
{
    // Line type 0 leaves out the line alone; the two end marks below are still drawn.
    if (st.TCote.Pen.iLineType != 0) {
        setPen(s, st.TCote.Pen);
        double ax = f1.xs, ay = f1.ys, bx = f2.xs, by = f2.ys;
        // The overshoot lengthens the line at both ends but not the positions of the marks, which
        // stay on the feet.
        if (st.TCote.flOvershoot != 0) {
            double vx, vy;
            unitVector(f1.xs, f1.ys, f2.xs, f2.ys, &vx, &vy);
            const float o2 = toPixels(s, st.TCote.flOvershoot);
            ax -= o2 * vx, ay -= o2 * vy, bx += o2 * vx, by += o2 * vy;
        }
        segment(s, st.TCote.Pen.iLineType, float(ax), float(ay), float(bx), float(by));
    }
    const E_TCOTE& t = st.TCote;
    Cotation_DrawExtremite(s.c, int(std::round(f1.xs)), int(std::round(f1.ys)), t.iEnd1, float(theta), &t.Pen,
                           t.flArrowAngle, t.flArrowLength, t.flDotSize, t.flTickSize, s.flags, e1, true);
    // The second mark is turned by half a turn so that it faces the first, except for kind 13,
    // which takes the same angle at both ends.
    const double theta2 = t.iEnd2 == 13 ? theta : theta + M_PI;
    Cotation_DrawExtremite(s.c, int(std::round(f2.xs)), int(std::round(f2.ys)), t.iEnd2, float(theta2), &t.Pen,
                           t.flArrowAngle, t.flArrowLength, t.flDotSize, t.flTickSize, s.flags, e2, true);
}

// Flattens p onto `from` in the plane of the view code (the coordinate across the plane taken from `from`).
void flatten(int viewCode, const COTSCREENPT& from, COTSCREENPT* p)
{
    // Codes come in pairs that look across the same plane: 1 and 6 along z, 2 and 7 along x, 3 and
    // 8 along y. Other codes leave the point as it is.
    if (viewCode == 1 || viewCode == 6)
        p->z = from.z;
    else if (viewCode == 2 || viewCode == 7)
        p->x = from.x;
    else if (viewCode == 3 || viewCode == 8)
        p->y = from.y;
}

double distance(const COTSCREENPT& p, const COTSCREENPT& q)
{
    return std::sqrt(double(q.x - p.x) * (q.x - p.x) + double(q.y - p.y) * (q.y - p.y) +
                     double(q.z - p.z) * (q.z - p.z));
}

// One segment of a linear dimension: the feet f1, f2 on the dimension line (model units) of the nodes n1, n2,
// their extension lines, the dimension line, its ends and its text. An aligned dimension's extension lines share
// the direction of the first and end on whole pixels; its text measures the length projected in its view too.
void drawSegment(DrawState& s, COTATION* d, const CDS& st, COTSCREENPT f1, COTSCREENPT f2, COTSCREENPT n1,
                 COTSCREENPT n2, bool aligned)
{
    // The feet need their screen positions before order can compare them. After that call, first
    // and second mean the order on the screen and not the order of the nodes, and the flags 4 and
    // 0x10 and the two end kinds follow it.
    toScreen(s, &f1);
    toScreen(s, &f2);
    order(&f1, &f2, &n1, &n2);
    // Screen y grows downwards, so it is negated to get an angle that grows counter-clockwise.
    const double theta = Math_AngleAvecOX(f1.xs, -f1.ys, f2.xs, -f2.ys);
    if (st.TRappel.Pen.iLineType != 0) {
        setPen(s, st.TRappel.Pen);
        double ux, uy;
        // Computed even when flag 4 is off, because the second extension line of an aligned
        // dimension uses this direction too.
        unitVector(f1.xs, f1.ys, n1.xs, n1.ys, &ux, &uy);
        if (st.TRappel.uFlags & 4)
            extensionLine(s, st, f1, n1, ux, uy, aligned);
        if (!aligned)
            unitVector(f2.xs, f2.ys, n2.xs, n2.ys, &ux, &uy);
        if (st.TRappel.uFlags & 0x10)
            extensionLine(s, st, f2, n2, ux, uy, aligned);
    }
    float e1 = 0, e2 = 0;
    lineWithEnds(s, st, f1, f2, theta, &e1, &e2);
    const float* o = d->flTextOffset;
    // The same offset is added to both points, so it moves the text without changing the measured
    // length.
    COTSCREENPT t1 = {f1.x + o[0], f1.y + o[1], f1.z + o[2], 0, 0};
    COTSCREENPT t2 = {f2.x + o[0], f2.y + o[1], f2.z + o[2], 0, 0};
    const double len = distance(t1, t2);
    double second = len;
    // The second measure leaves out the depth of the view. From (0, 0, 0) to (30, 40, 120) in view
    // code 1 the length is 130, and after flattening z the second measure is 50.
    if (aligned && d->iView != 4) {
        flatten(d->iView, t1, &t2);
        second = distance(t1, t2);
    }
    Cotation_FormatText(s.c, s.layer, d, &st, &t1, &t2, len, float(second), float(theta), s.flags, s.clip, s.view,
                        e1, e2);
}

// Horizontal, vertical and along a direction: every pair of nodes projected onto one line.
void drawChained(DrawState& s, COTATION* d, const CDS& st)
{
    const COTLINEAR* lin = d->pData ? Cotation_Linear(d->pData, d->iType) : nullptr;
    if (d->iNbNode < 2 || !lin)
        return;
    const int plane = Model_PlaneIndexOfView(iLastShow);
    const COTSCREENPT first = nodePoint(s.layer, d->piNode[0]);
    // r is one point of the dimension line: the first node moved by the line offset. dir starts as
    // a copy of it and is then moved one step, which gives project the second point it needs.
    const float r[3] = {first.x + lin->flLineOffset[0], first.y + lin->flLineOffset[1],
                        first.z + lin->flLineOffset[2]};
    float dir[3] = {r[0], r[1], r[2]};
    if (st.iType == COT_HORIZONTAL) {
        // The axes depend on the plane of the view: horizontal is y for plane 1 and x for the
        // others, vertical is y for plane 0 and z for the others.
        dir[plane == 1 ? 1 : 0] += 1;
    } else if (st.iType == COT_VERTICAL) {
        dir[plane == 0 ? 1 : 2] += 1;
    } else {
        for (int i = 0; i < 3; ++i)
            dir[i] += d->pData->dir.flDirA[i] - d->pData->dir.flDirB[i];
    }
    // Neighbouring nodes are measured one after the other, so four nodes give three segments on
    // the same line, each with its own text. A segment whose nodes cannot be projected is left out
    // and the others are still drawn.
    for (int k = 1; k < d->iNbNode; ++k) {
        const COTSCREENPT n1 = nodePoint(s.layer, d->piNode[k - 1]), n2 = nodePoint(s.layer, d->piNode[k]);
        COTSCREENPT f1, f2;
        if (project(n1, r, dir, &f1) && project(n2, r, dir, &f2))
            drawSegment(s, d, st, f1, f2, n1, n2, false);
    }
}

// Aligned: the line parallel to the first two nodes, through the first node plus the line offset.
void drawAligned(DrawState& s, COTATION* d, const CDS& st)
{
    if (d->iNbNode < 2 || !d->pData)
        return;
    const COTLINEAR& lin = d->pData->lin;
    COTSCREENPT a = nodePoint(s.layer, d->piNode[0]);
    const COTSCREENPT b = nodePoint(s.layer, d->piNode[1]);
    const COTSCREENPT first = a;
    flatten(d->iView, b, &a);
    const float o[3] = {first.x + lin.flLineOffset[0], first.y + lin.flLineOffset[1], first.z + lin.flLineOffset[2]};
    float qx, qy, qz;
    if (!Math_ProjectionOrthoPointSurDroite(o[0], o[1], o[2], a.x, a.y, a.z, b.x, b.y, b.z, &qx, &qy, &qz))
        return;
    // e is the part of the line offset that stands across the measured line; the part along it is
    // removed. For nodes at (0, 0) and (100, 0) and an offset of (30, 20), the offset point
    // projects to (30, 0), e is (0, 20), and the feet are (0, 20) and (100, 20).
    const float e[3] = {o[0] - qx, o[1] - qy, o[2] - qz};
    for (int k = 0; k + 1 < d->iNbNode; ++k) {
        const COTSCREENPT n1 = nodePoint(s.layer, d->piNode[k]), n2 = nodePoint(s.layer, d->piNode[k + 1]);
        // The same shift serves every later pair, so the feet of each pair keep the length and
        // direction between its own nodes.
        const COTSCREENPT f1 = {n1.x + e[0], n1.y + e[1], n1.z + e[2], 0, 0};
        const COTSCREENPT f2 = {n2.x + e[0], n2.y + e[1], n2.z + e[2], 0, 0};
        drawSegment(s, d, st, f1, f2, n1, n2, true);
    }
}

// A hatched region: each family of spacing 50 or more, then a 20 x 10 handle box above and right of the first node.
void drawHatched(DrawState& s, COTATION* d, const CDS& st)
{
    if (d->iNbNode < 1)
        return;
    const E_HACHURES& hb = st.Hachures;
    const COTSCREENPT first = nodePoint(s.layer, d->piNode[0]);
    // With flag 1 the pattern is tied to the first node and moves with it; without it the pattern
    // starts from the origin of the screen.
    const float ax = (hb.uFlags & 1) ? first.xs : 0, ay = (hb.uFlags & 1) ? first.ys : 0;
    for (const MOTIFLINE& f : hb.family) {
        if (f.spacing < 50.0f)
            continue;
        EDITLINE type{};
        // The line style is copied because the fields below are overwritten for each family. Line
        // types 0 and 1 have no pattern and keep the zeroed one.
        if (hb.Pen.iLineType > 1 && pLineStyle)
            type = pLineStyle[hb.Pen.iLineType - 2];
        type.flPhase = f.xOrigin;
        // Cotation_DrawHachures passes this field on as the y origin of the hatch lines, so
        // whatever the line style held there must be replaced.
        type.flReserved = f.yOrigin;
        type.flPhaseStep = f.dx;
        Cotation_DrawHachures(s.c, s.layer, d->piNode, d->iNbNode, hb.flAngle + f.angle, f.spacing, hb.Pen.iColor,
                              hb.Pen.flWidth, &type, s.flags, s.clip, ax, ay);
    }
    COTSCREENPT a = {first.x + d->flTextOffset[0], first.y + d->flTextOffset[1], first.z + d->flTextOffset[2], 0, 0};
    toScreen(s, &a);
    const int x = int(a.xs), y = int(a.ys);
    // Handles are stored as y, x pairs. For x = 100 and y = 50 the corners are (50, 100), (50,
    // 120), (40, 120) and (40, 100).
    const int32_t pts[8] = {y, x, y, x + 20, y - 10, x + 20, y - 10, x};
    std::memcpy(d->ptHandle, pts, sizeof pts);
}

// A text at the first node, moved by a one-point designator or at the end of a leader.
void textAtFirstNode(DrawState& s, COTATION* d, const CDS& st, double measure, float second)
{
    COTSCREENPT anchor = nodePoint(s.layer, d->piNode[0]);
    const E_DESIGN& g = st.Design;
    // Callers make sure that pData is set and that there is a first node. The designator points
    // are offsets from that node in model units.
    const float* pts = d->pData->pBlocNode;
    if (pts && g.iNbBlocNode == 1) {
        anchor.x += pts[0], anchor.y += pts[1], anchor.z += pts[2];
    } else if (pts && g.iNbBlocNode >= 2) {
        // Draws the leader and moves the anchor to its end, so the text offset added below counts
        // from the end of the leader and not from the node.
        Cotation_DrawDesign(s.c, &g, pts, &anchor, s.flags, s.view);
    }
    anchor.x += d->flTextOffset[0], anchor.y += d->flTextOffset[1], anchor.z += d->flTextOffset[2];
    // There is no second point here. Cotation_FormatText does not read it for the styles it lays
    // out as point texts, which is what makes the null possible.
    Cotation_FormatText(s.c, s.layer, d, &st, &anchor, nullptr, measure, second, 0, s.flags, s.clip, s.view, 0, 0);
}

// A topographic point: its text at the first node.
void drawPoint(DrawState& s, COTATION* d, const CDS& st)
{
    if (d->iNbNode < 1 || !d->pData)
        return;
    textAtFirstNode(s, d, st, 0, 0);
}

// One extension line of an angle dimension from its node (or the lines' intersection x) to the arc point: y or z,
// whichever lies on the line a-b in two-line mode.
void angleWitnessLine(DrawState& s, const CDS& st, const COTSCREENPT& a, const COTSCREENPT& b,
                      const COTSCREENPT& x, const COTSCREENPT& y, const COTSCREENPT& z, bool twoLines)
{
    auto node = [](const COTSCREENPT& p) {
        NODE n{};
        n.xs = p.xs, n.ys = p.ys;
        return n;
    };
    COTSCREENPT t = z;
    const NODE na = node(a), nb = node(b), nz = node(z);
    if (twoLines && Math_PuissancePoint(&nz, &na, &nb) != 0)
        t = y;
    COTSCREENPT base = a;
    if (twoLines) {
        const double da = std::hypot(a.xs - x.xs, a.ys - x.ys), db = std::hypot(b.xs - x.xs, b.ys - x.ys);
        const COTSCREENPT& nearP = da <= db ? a : b;
        const COTSCREENPT& farP = da <= db ? b : a;
        const bool alongX = a.xs != b.xs;
        // The position along the line is 0 at the end farther from the intersection and 1 at the
        // nearer end. It is taken from x unless the line is vertical on the screen, where the x
        // difference would be a zero divisor.
        auto param = [&](const COTSCREENPT& q) {
            return alongX ? (double(q.xs) - farP.xs) / (double(nearP.xs) - farP.xs)
                          : (double(q.ys) - farP.ys) / (double(nearP.ys) - farP.ys);
        };
        const double tT = param(t), tX = param(x);
        // When the intersection lies on the drawn line, an arc point inside it needs no extension.
        // With the far end at 0, the near end at 100 and the arc point at 130, the position is 1.3
        // and the extension starts at the near end.
        if (tX >= 0 && tX <= 1) {
            if (tT <= 0)
                base = farP;
            else if (tT >= 1)
                base = nearP;
            else
                return;
        } else if (tT > tX) {
            base = x;
        } else if (tT <= 0) {
            base = farP;
        } else if (tT < 1 || tT == tX) {
            return;
        } else {
            base = nearP;
        }
    }
    double ux, uy;
    const double toBase = unitVector(t.xs, t.ys, base.xs, base.ys, &ux, &uy);
    double sx = base.xs, sy = base.ys;
    if (st.TRappel.flGap != 0) {
        const float g = toPixels(s, st.TRappel.flGap);
        if (st.TRappel.uFlags & 1)
            sx = base.xs - g * ux, sy = base.ys - g * uy;
        else if (st.TRappel.uFlags & 2)
            sx = t.xs + g * ux, sy = t.ys + g * uy;
        // A gap that would put the start farther from the arc than the base point is dropped, and
        // the line then starts at the base point.
        if (std::hypot(sx - t.xs, sy - t.ys) > toBase)
            sx = base.xs, sy = base.ys;
    }
    double ex = t.xs, ey = t.ys;
    if (st.TRappel.flOvershoot != 0) {
        const float o = toPixels(s, st.TRappel.flOvershoot);
        ex -= o * ux, ey -= o * uy;
    }
    segment(s, st.TRappel.Pen.iLineType, float(ex), float(ey), float(sx), float(sy), true);
}

// The arc of an angle dimension around (cx, cy) from the angle t0 (screen, y down) in n steps of step.
void angleArc(DrawState& s, const CDS& st, double cx, double cy, double r, double t0, double step, int n)
{
    const int type = st.TCote.Pen.iLineType;
    if (type == 0)
        return;
    setPen(s, st.TCote.Pen);
    // Each chord begins at the unrounded end of the one before, so after the same truncation in
    // segment both share a pixel and the arc has no breaks.
    double px = cx + r * std::cos(t0), py = cy + r * std::sin(t0), t = t0;
    for (int k = 0; k < n; ++k) {
        t += step;
        const double qx = cx + r * std::cos(t), qy = cy + r * std::sin(t);
        segment(s, type, float(px), float(py), float(qx), float(qy), true);
        px = qx, py = qy;
    }
}

void angleEnd(DrawState& s, const CDS& st, const COTSCREENPT& p, int kind, double angle, float* extent)
{
    const E_TCOTE& t = st.TCote;
    Cotation_DrawExtremite(s.c, int(std::round(p.xs)), int(std::round(p.ys)), kind, float(angle), &t.Pen,
                           t.flArrowAngle, t.flArrowLength, t.flDotSize, t.flTickSize, s.flags, extent, true);
}

// A screen position back in the model, moved by the dimension's text offset.
COTSCREENPT modelPoint(const DrawState& s, const COTATION* d, double x, double y, bool moved)
{
    // Undoes toScreen, so the steps run in the opposite order: first the page or window mapping,
    // then the projection. It is needed because Cotation_FormatText expects a model point and
    // projects it itself. With moved set, the text offset is added in model units.
    float page[5] = {0, 0, 0, float(x), float(y)};
    if (s.flags & (DRAWF_PRINT | DRAWF_PREVIEW))
        Print_AdjustBackNodeScreenCoord(page);
    else
        Print_MapBackScreenPoint(page);
    float q[3] = {0, 0, 0};
    Model_GetWorldCoord(page[3], page[4], q, s.view);
    COTSCREENPT p{q[0], q[1], q[2], float(x), float(y)};
    if (moved)
        p.x += d->flTextOffset[0], p.y += d->flTextOffset[1], p.z += d->flTextOffset[2];
    return p;
}

// An angle brought into [-pi/2, pi/2] by steps of pi.
double halfTurn(double a)
{
    // Keeps text from being upside down: 2.0 radians becomes 2.0 - 3.14 = -1.14, the same slope
    // read from the other side.
    while (a > M_PI / 2)
        a -= M_PI;
    while (a < -M_PI / 2)
        a += M_PI;
    return a;
}

COTSCREENPT placement(const DrawState& s, const COTATION* d)
{
    COTSCREENPT p = nodePoint(s.layer, d->piNode[0]);
    const float* o = d->pData->ang.lin.flLineOffset;
    p.x += o[0], p.y += o[1], p.z += o[2];
    toScreen(s, &p);
    return p;
}

// The angle between two lines: the arc around their intersection through the placement point, its ends, the
// text at the arc's middle turned across the radius there, and the extension lines to the arc's ends.
void drawAngle(DrawState& s, COTATION* d, const CDS& st)
{
    if (d->iNbNode < 4 || !d->pData)
        return;
    COTSCREENPT n[4];
    for (int k = 0; k < 4; ++k)
        n[k] = nodePoint(s.layer, d->piNode[k]);
    // The placement point is the first node moved by the line offset. It decides the radius and
    // which of the angles between the two lines is shown.
    const COTSCREENPT p = placement(s, d);
    COTSCREENPT k{}, a0{}, a1{};
    float a, b, r;
    if (!Cotation_AngleCalcul3D(n[0], n[1], n[2], n[3], p, &k, &a0, &a1, &a, &b, &r, d->iView))
        return;
    // A right angle is drawn as 36 chords of 2.5 degrees each.
    angleArc(s, st, k.xs, k.ys, r, a, (b - a) / 36.0, 36);
    float e1 = 0, e2 = 0;
    // The arc's angles count with y down and the end marks' with y up, hence the minus sign. The
    // quarter turn takes the radius to the tangent, and the two marks face opposite ways along the
    // arc.
    angleEnd(s, st, a0, st.TCote.iEnd2, -(a + M_PI / 2), &e1);
    angleEnd(s, st, a1, st.TCote.iEnd1, M_PI / 2 - b, &e2);
    const double m = a + (b - a) * 0.5;
    COTSCREENPT text = modelPoint(s, d, k.xs + r * std::cos(m), k.ys + r * std::sin(m), true);
    // The centre is passed without the text offset, because the text step may turn a moved text
    // according to its direction from this point.
    COTSCREENPT centre = modelPoint(s, d, k.xs, k.ys, false);
    Cotation_FormatText(s.c, s.layer, d, &st, &text, &centre, b - a, b - a, float(halfTurn(M_PI / 2 - m)), s.flags,
                        s.clip, s.view, e1, e2);
    if (st.TRappel.Pen.iLineType != 0) {
        setPen(s, st.TRappel.Pen);
        if (st.TRappel.uFlags & 4)
            angleWitnessLine(s, st, n[0], n[1], k, a0, a1, true);
        if (st.TRappel.uFlags & 0x10)
            angleWitnessLine(s, st, n[2], n[3], k, a0, a1, true);
    }
}

// The angle at a vertex (node 1) between the arms to nodes 0 and 3, on the placement point's side.
void drawAngle3(DrawState& s, COTATION* d, const CDS& st)
{
    if (d->iNbNode < 4 || !d->pData)
        return;
    // Node 2 is not read although four nodes are required; the vertex is node 1.
    const COTSCREENPT n0 = nodePoint(s.layer, d->piNode[0]), v = nodePoint(s.layer, d->piNode[1]),
                      n3 = nodePoint(s.layer, d->piNode[3]);
    const COTSCREENPT p = placement(s, d);
    COTSCREENPT q1 = n0, q2 = n3;
    float value, r;
    uint8_t f1 = 0, f2 = 0;
    const bool ok = Cotation_AngleCalcul3Pts3D(n0, v, n3, p, &q1, &q2, &value, &r, &f1, d->iView, &f2);
    const int vc = d->iView;
    const bool ortho = (vc >= 1 && vc <= 3) || (vc >= 6 && vc <= 8);
    if (ortho) {
        toScreen(s, &q1);
        toScreen(s, &q2);
    } else {
        // Outside the orthographic views the arc's ends are found on the screen.
        double ux, uy;
        unitVector(v.xs, v.ys, n0.xs, n0.ys, &ux, &uy);
        q1.xs = float(v.xs + r * ux), q1.ys = float(v.ys + r * uy);
        unitVector(v.xs, v.ys, n3.xs, n3.ys, &ux, &uy);
        q2.xs = float(v.xs + r * ux), q2.ys = float(v.ys + r * uy);
    }
    const double a1 = Math_AngleAvecOX(v.xs, v.ys, n0.xs, n0.ys), a2 = Math_AngleAvecOX(v.xs, v.ys, n3.xs, n3.ys);
    double sgn;
    if (ok) {
        // Picks the shorter way from a1 to a2 across the jump at pi. For a1 = 3.0 and a2 = -3.0,
        // a1 - pi is -0.14, which is not below a2, so the sweep is positive: through pi and on,
        // about 0.28 radian.
        if (a1 > 0 && a2 >= 0)
            sgn = a2 > a1 ? 1 : -1;
        else if (a1 > 0)
            sgn = a1 - M_PI < a2 ? -1 : 1;
        else if (a2 > 0)
            sgn = a1 + M_PI < a2 ? -1 : 1;
        else
            sgn = a2 > a1 ? 1 : -1;
        // Without f1 the arc goes round the other way from the same start, cut into twice as many
        // chords.
        if (!f1)
            sgn = -sgn;
        const int steps = f1 ? 36 : 72;
        angleArc(s, st, v.xs, v.ys, r, a1, sgn * value / steps, steps);
    } else {
        // Without a result the arc is a half circle, 72 steps of pi / 72 starting at q1. Its sense
        // comes from the two flags and is reversed for view codes 6, 7 and 8.
        sgn = (bool(f1) != bool(f2)) ? 1 : -1;
        if (vc == 6 || vc == 7 || vc == 8)
            sgn = -sgn;
        angleArc(s, st, v.xs, v.ys, r, Math_AngleAvecOX(v.xs, v.ys, q1.xs, q1.ys), sgn * M_PI / 72, 72);
    }
    // Quarter turns that bring the two end marks onto the tangent of the arc. They depend on the
    // sense of the sweep, so sgn must have its final value by now.
    const double c1 = sgn >= 0 ? -M_PI / 2 : M_PI / 2, c2 = sgn >= 0 ? M_PI / 2 : 3 * M_PI / 2;
    float e1 = 0, e2 = 0;
    angleEnd(s, st, q1, st.TCote.iEnd2, -(a1 + c2), &e1);
    angleEnd(s, st, q2, st.TCote.iEnd1, -(a2 + c1), &e2);
    // Turns the y-down angles into y-up ones from 0 to a full turn: pi / 2, which points down on
    // the screen, becomes 3 pi / 2.
    const double u1 = a1 > 0 ? 2 * M_PI - a1 : -a1, u2 = a2 > 0 ? 2 * M_PI - a2 : -a2;
    const double lo = std::min(u1, u2);
    double beta;
    if (ok) {
        double dd = std::max(u1, u2) - lo;
        if (dd < 0)
            dd += 2 * M_PI;
        // The middle of the smaller angle. For 10 and 350 degrees the difference is 340, and 10 +
        // 170 + 180 = 360, so the text lies between the two arms and not opposite them.
        beta = lo + dd / 2 + (dd > M_PI ? M_PI : 0);
    } else {
        beta = lo + M_PI / 2;
    }
    if (!f1)
        beta += M_PI;
    const bool mirrored = (vc == 6 || vc == 7 || vc == 8) && !ok && lo != 0;
    const double tx = mirrored ? v.xs - r * std::cos(beta) : v.xs + r * std::cos(beta);
    const double ty = mirrored ? v.ys + r * std::sin(beta) : v.ys - r * std::sin(beta);
    COTSCREENPT text = modelPoint(s, d, tx, ty, true);
    COTSCREENPT vertex = v;
    Cotation_FormatText(s.c, s.layer, d, &st, &text, &vertex, value, value, float(halfTurn(beta + M_PI / 2)),
                        s.flags, s.clip, s.view, e1, e2);
    if (st.TRappel.Pen.iLineType != 0) {
        setPen(s, st.TRappel.Pen);
        // In this mode the extension line joins the node itself to the last point given, q1 for
        // node 0 and q2 for node 3; the points p and the other arc end are not used.
        if (st.TRappel.uFlags & 4)
            angleWitnessLine(s, st, n0, v, p, q2, q1, false);
        if (st.TRappel.uFlags & 0x10)
            angleWitnessLine(s, st, n3, v, p, q1, q2, false);
    }
}

void drawFrame(DrawState& s, const COTATION* d)
{
    plat::SetLineWidth(s.c, 1);
    plat::SetStrokeColour(s.c, ColourOfRGB(COLOR_BLACK));
    plat::BeginPath(s.c);
    for (int k = 0; k <= 4; ++k) {
        const int i = k % 4;
        // Handles are y before x. The cast reads the low 16 bits as a signed number, so 65535
        // counts as -1. The half pixel puts the one-pixel stroke on pixel centres, and the fifth
        // pass returns to the first corner.
        const double x = int16_t(d->ptHandle[2 * i + 1]) + 0.5, y = int16_t(d->ptHandle[2 * i]) + 0.5;
        if (k == 0)
            plat::MoveTo(s.c, x, y);
        else
            plat::LineTo(s.c, x, y);
    }
    plat::StrokePath(s.c);
}

// rot(p, c, a): p turned about c through a, counter-clockwise on the screen.
void rotateAbout(float* x, float* y, float cx, float cy, double a)
{
    const double dx = *x - cx, dy = *y - cy, co = std::cos(a), si = std::sin(a);
    *x = float(cx + dx * co + dy * si);
    *y = float(cy - dx * si + dy * co);
}

int textPixels(float size, float ratio, int flags)
{
    return Cotation_TextPixels(size, ratio, bComputeAllDimHandles || (flags & DRAWF_PRINT));
}

// The font a text is drawn in. A stored name keeps the first 31 characters of a longer font name: an installed
// font that starts so gives the whole name, which joins the dimension-font list.
std::string DrawnFontName(const E_FONT& f)
{
    // The length is bounded because a stored name may fill its whole field without a closing NUL.
    const std::string name(f.szName, strnlen(f.szName, sizeof f.szName));
    if (name.empty() || !pDimFontData)
        return name;
    const std::vector<std::string>& installed = pDimFontData->systemFonts;
    // An installed family with exactly this name, whatever its case, wins over a longer one that
    // merely starts with it.
    for (const std::string& family : installed)
        if (strcasecmp(family.c_str(), name.c_str()) == 0)
            return name;
    char full[256];
    if (Cotation_RetreiveFullFontName(name.c_str(), installed, full) < 0)
        return name;
    if (CotationFonts_IsInDimFontMenu(full, pDimFontData) <= 0)
        CotationFonts_AddNameToDimFontMenu(full, pDimFontData);
    return full;
}

}  // namespace

// Fills the handles with 32767 so that a box from an earlier drawing no longer counts. Nothing is
// changed while bComputeAllDimHandles is 1.
void Cotation_InvalidateHandles(LAYER* layer)
{
    if (!layer || bComputeAllDimHandles == 1)
        return;
    for (int i = 0; i < layer->iNbCotation; ++i)
        for (int32_t& w : layer->pCotation[i].ptHandle)
            w = 32767;
}

void Cotation_DrawExtremite(plat::Context* c, int x, int y, int kind, float a, const E_PEN* pen, float halfAngle,
                            float arrowLength, float dotSize, float tickSize, int flags, float* extent,
                            bool contrast)
{
    // The drawing is always on a context here: the end is drawn by its path-based twin, without offsets.
    if (kind < 0)
        return;
    const DIMENDGRAPHISM g{pen ? pen->iColor : 0, pen ? pen->flWidth : 0};
    Cotation_DrawExtremiteQUARTZ(pen ? c : nullptr, float(x), float(y), unsigned(kind), a, &g, halfAngle, arrowLength,
                                 dotSize, tickSize, flags, extent, contrast ? 1 : 0, 0, 0);
}

// A smooth leader: a spline under tension 0.15 through the designator's points, leaving the first point along the
// first segment and reaching the last along the last one (horizontally with a landing); the end mark aimed at the
// curve's point one arrow length along it. False when the points make no curve (the straight leader is drawn).
static bool smoothLeader(DrawState& s, const E_DESIGN* g, std::vector<COTSCREENPT>& p, int type, bool landing, float land,
                  double* angle, COTSCREENPT* anchor)
{
    const int n = int(p.size());
    // The spline routines count from 1, so entry 0 is left unused and the arrays have one extra
    // place.
    std::vector<XYZ> pts(size_t(n) + 1), coef(size_t(n) + 1);
    for (int i = 0; i < n; ++i)
        pts[size_t(i) + 1] = {p[size_t(i)].x, p[size_t(i)].y, p[size_t(i)].z};
    float start = float(Math_AngleAvecOX(p[0].xs, -p[0].ys, p[1].xs, -p[1].ys));
    float end = float(Math_AngleAvecOX(p[size_t(n - 2)].xs, -p[size_t(n - 2)].ys, p[size_t(n - 1)].xs,
                                       -p[size_t(n - 1)].ys));
    if (landing) {
        const float sign = p[size_t(n - 1)].xs > p[size_t(n - 2)].xs ? -1.0f : 1.0f;
        // The curve must arrive horizontally, from the side of the point before the last. When the
        // last point is on the right and the landing length is positive, sign is -1, the product
        // is negative and the end direction is 0, towards the right.
        end = sign * land >= 0 ? float(M_PI) : 0.0f;
    }
    int count = n;
    // The purge can lower the count, so the test for two points comes after it and the later calls
    // use count, not n.
    Spline_PurgeNodeList(pts.data(), &count);
    if (count < 2)
        return false;
    std::vector<float> work(2 * (size_t(count) + 1));
    float length = 0, sigma = 0.15f;
    if (!Spline_PrepareData(count, pts.data(), &start, &end, coef.data(), work.data(), &length, &sigma))
        return false;
    int index = 0;
    float run = 0;
    auto at = [&](float t, bool first) {
        XYZ q{};
        // All calls share index and run, and all but the first pass t negated. The curve is
        // therefore read from its start in rising order of t; the calls cannot be reordered.
        Spline_Get3DNode(first ? t : -t, &q, count, pts.data(), coef.data(), length, sigma, &index, &run);
        COTSCREENPT c{q.x, q.y, q.z, 0, 0};
        toScreen(s, &c);
        return c;
    };
    const COTSCREENPT a = at(0, true);
    std::vector<COTSCREENPT> curve{a};
    for (int k = 1; k < 200; ++k)
        curve.push_back(at(float(k) * 0.005f, false));
    // The end mark points along the curve to where it is one arrow length from its start.
    const float arrow = toPixels(s, g->flArrowLength);
    *angle = start;
    float sum = 0;
    for (size_t k = 1; k < curve.size(); ++k) {
        sum += std::hypot(curve[k].xs - curve[k - 1].xs, curve[k].ys - curve[k - 1].ys);
        // When the arrow is longer than the whole curve this is not reached, and the mark keeps
        // the starting direction of the first segment.
        if (sum >= arrow) {
            *angle = Math_AngleAvecOX(a.xs, -a.ys, curve[k].xs, -curve[k].ys);
            break;
        }
    }
    for (size_t k = 1; k < curve.size(); ++k)
        segment(s, type, curve[k - 1].xs, curve[k - 1].ys, curve[k].xs, curve[k].ys);
    *anchor = curve.back();
    // The caller draws the end mark at p[0], so that point is replaced by the curve's own start.
    p[0] = a;
    return true;
}

void Cotation_DrawDesign(plat::Context* c, const E_DESIGN* g, const float* pts, COTSCREENPT* anchor, int flags,
                         const MODELRECT* view)
{
    const int n = g->iNbBlocNode;
    if (!c || !pts || n < 2)
        return;
    DrawState s;
    s.c = c;
    s.flags = flags;
    s.paper = flags & (DRAWF_PRINT | DRAWF_PREVIEW);
    s.ratio = Cotation_CalculViewScaleRatio(flags);
    s.view = view;
    std::vector<COTSCREENPT> p(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The points are offsets from the anchor in model units, projected one by one. The anchor
        // itself is changed only when the leader is finished.
        p[size_t(i)] = {anchor->x + pts[3 * i], anchor->y + pts[3 * i + 1], anchor->z + pts[3 * i + 2], 0, 0};
        toScreen(s, &p[size_t(i)]);
    }
    // A two-point leader shorter than 10 pixels, counted as the sum of its x and y extents, is not
    // drawn; the text then goes to its first point.
    if (n == 2 && std::fabs(p[1].xs - p[0].xs) + std::fabs(p[1].ys - p[0].ys) < 10) {
        *anchor = p[0];
        return;
    }
    setPen(s, g->Pen);
    // Line types 0 and 1 both become solid, so a leader that is long enough is drawn even when its
    // pen has no line type.
    const int type = g->Pen.iLineType < 2 ? 1 : g->Pen.iLineType;
    const bool landing = g->uFlags & 4;
    const float land = toPixels(s, g->flTickSize);
    COTSCREENPT last = p[size_t(n - 1)];
    double angle = 0;
    // Flag 1 asks for straight segments. A spline that cannot be built leaves the anchor and the
    // points as they were, so the straight version below can start from them.
    if (!(g->uFlags & 1) && smoothLeader(s, g, p, type, landing, land, &angle, anchor)) {
        float extent = 0;
        Cotation_DrawExtremite(c, int(p[0].xs), int(p[0].ys), g->iEnd, float(angle), &g->Pen, g->flArrowAngle,
                               g->flArrowLength, g->flDotSize, g->flTickSize, flags, &extent, true);
        return;
    }
    for (int i = 1; i < n; ++i) {
        COTSCREENPT q = p[size_t(i)];
        // The last segment stops short by the landing length, and a horizontal piece covers the
        // rest. Coming from x = 100 to a last point at x = 200 with a landing of 15, the leader
        // goes to 185 at the final height and then straight to 200.
        if (landing && i == n - 1)
            q.xs += (q.xs > p[size_t(i - 1)].xs ? -1.0f : 1.0f) * land;
        if (i == 1)
            angle = Math_AngleAvecOX(p[0].xs, -p[0].ys, q.xs, -q.ys);
        segment(s, type, p[size_t(i - 1)].xs, p[size_t(i - 1)].ys, q.xs, q.ys);
        if (landing && i == n - 1)
            segment(s, type, q.xs, q.ys, last.xs, last.ys);
    }
    *anchor = last;
    float extent = 0;
    Cotation_DrawExtremite(c, int(p[0].xs), int(p[0].ys), g->iEnd, float(angle), &g->Pen, g->flArrowAngle,
                           g->flArrowLength, g->flDotSize, g->flTickSize, flags, &extent, true);
}

// Fills the polygon of the nodes' screen positions with parallel lines. The corners are turned
// into a frame where each hatch line has a constant v, the crossings with the edges are found line
// by line, and each inside piece is turned back and given to span. False when there are no nodes
// or the polygon has no extent in one direction.
bool Cotation_ScanHatch(const LAYER* layer, const int32_t* nodes, int count, float angle, float spacing,
                        float yOrigin, int flags, float ax, float ay, const HATCHSPANPROC& span)
{
    if (!layer || !nodes || count <= 0)
        return false;
    // The dashes are measured isotropically for the call.
    const float savedV = flCurMediaVRes, savedVC = flVCorrector, savedHC = flHCorrector;
    // These globals are changed for the whole call, including the calls to span. Every way out
    // after this point must go through restore, or later drawing would use the wrong resolution.
    flCurMediaVRes = flCurMediaHRes;
    flVCorrector = flHCorrector = 1.0f;
    const float a = float(angle * 0.017453292519943295);
    const double co = std::cos(a), si = std::sin(a);
    const double H = flCurMediaHRes, R = std::sqrt(H * co * H * co + H * si * H * si);
    const double r = Cotation_CalculViewScaleRatio(flags);
    double step = r * 0.001 * (spacing * 0.39370078 * R);
    struct Edge {
        double u1, v1, u2, v2;
    };
    std::vector<Edge> edges(static_cast<size_t>(count));
    std::vector<double> us(static_cast<size_t>(count)), vs(static_cast<size_t>(count));
    double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
    for (int i = 0; i < count; ++i) {
        const uint32_t n = uint32_t(nodes[i]) & COT_NODEINDEX;
        const double sx = n < uint32_t(layer->iNbNode) ? layer->pNode[n].xs : 0;
        const double sy = n < uint32_t(layer->iNbNode) ? layer->pNode[n].ys : 0;
        // Turns the corner by the hatch angle; the formulas for xa and ya below are the exact
        // inverse. At angle 0, v is the screen y and the lines are horizontal.
        us[size_t(i)] = sx * co - sy * si;
        vs[size_t(i)] = sx * si + sy * co;
        uMin = std::min(uMin, us[size_t(i)]), uMax = std::max(uMax, us[size_t(i)]);
        vMin = std::min(vMin, vs[size_t(i)]), vMax = std::max(vMax, vs[size_t(i)]);
    }
    auto restore = [&] {
        flCurMediaVRes = savedV, flVCorrector = savedVC, flHCorrector = savedHC;
    };
    if (uMin == uMax || vMin == vMax) {
        restore();
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const size_t j = size_t((i + 1) % count);
        Edge e{us[size_t(i)], vs[size_t(i)], us[j], vs[j]};
        // Edges are stored with the smaller v first, so that the crossing test below needs a
        // single form.
        if (e.v1 > e.v2)
            e = {e.u2, e.v2, e.u1, e.v1};
        edges[size_t(i)] = e;
    }
    // Lines closer than a hundredth of a pixel are set one pixel apart. This also covers a spacing
    // of 0, which would divide by zero below and never advance the loop.
    if (std::fabs(step) <= 0.01)
        step = step > 0 ? 1.0 : -1.0;
    // The line number 0 passes through the anchor, moved by the y origin. All others are counted
    // from it, so the pattern keeps its place when the polygon changes shape.
    const double v0 = ax * si + ay * co + r * 0.001 * (yOrigin * 0.39370078 * R);
    // Lines at v = v0 - k step: the first inside the loop's range, then towards the other end.
    long long k = 0;
    double v = v0;
    if (step > 0) {
        // Jumps near the first line, then corrects for rounding. With v0 = 0, vMax = 100 and step
        // = 30, k starts at -4 and v at 120; one correction gives k = -3 and v = 90, the highest
        // line inside.
        k = (long long)std::floor((v0 - vMax) / step);
        v = v0 - double(k) * step;
        while (v > vMax) v -= step, ++k;
        while (v + step <= vMax) v += step, --k;
    } else {
        k = (long long)std::floor((v0 - vMin) / step);
        v = v0 - double(k) * step;
        while (v < vMin) v -= step, ++k;
        while (v + step >= vMin) v += step, --k;
    }
    constexpr double kNone = 3.4028234663852886e38;
    std::vector<double> cross(edges.size());
    std::vector<bool> used(edges.size());
    for (; step > 0 ? v > vMin : v < vMax; v -= step, ++k) {
        for (size_t i = 0; i < edges.size(); ++i) {
            const Edge& e = edges[i];
            // The range is open at the lower end and closed at the upper one. A corner between a
            // rising pair of edges is thus counted once, and an edge parallel to the lines matches
            // no v, so v2 - v1 is not 0 when it divides.
            cross[i] = (e.v1 < v && v <= e.v2) ? e.u1 + (e.u2 - e.u1) / (e.v2 - e.v1) * (v - e.v1) : kNone;
            used[i] = false;
        }
        auto smallest = [&]() -> double {
            size_t best = cross.size();
            for (size_t i = 0; i < cross.size(); ++i)
                if (!used[i] && cross[i] != kNone && (best == cross.size() || cross[i] < cross[best]))
                    best = i;
            if (best == cross.size())
                return kNone;
            used[best] = true;
            return cross[best];
        };
        for (;;) {
            // Crossings are taken in rising order, two at a time, which gives the even-odd rule:
            // 10, 20, 40 and 50 give the pieces 10 to 20 and 40 to 50, with the hole between them
            // left free. A crossing without a partner draws nothing.
            const double ua = smallest();
            if (ua == kNone)
                break;
            const double ub = smallest();
            if (ub == kNone)
                break;
            const float xa = float(ua * co + v * si), ya = float(v * co - ua * si);
            const float xb = float(ub * co + v * si), yb = float(v * co - ub * si);
            span(xa, ya, xb, yb, int(k), r);
        }
    }
    restore();
    return true;
}

void Cotation_DrawHachures(plat::Context* c, const LAYER* layer, const int32_t* nodes, int count, float angle,
                           float spacing, int colour, float penWidth, const EDITLINE* type, int flags,
                           const MODELRECT* clip, float ax, float ay)
{
    if (!c || !layer || !nodes || count <= 0 || !type)
        return;
    const double H = flCurMediaHRes;
    // The width is worked out before the scan, because Cotation_ScanHatch sets flHCorrector to 1
    // while it runs.
    const int width = std::max(1, int(penWidth * 0.001 * (H * kInchPerCm) * ((flags & DRAWF_PRINT) ? 1.0 : flHCorrector)));
    RGBColor rgb = PALETTEINDEX(colour);
    if (flags & DRAWF_PRINT)
        rgb = Palette_OnPaper(rgb);
    else if (!bPaperSpaceActive)
        rgb = contrasted(rgb);
    if (!(flags & 0x18) && width == 1 && bUseFastDraw)
        MyDraw_SetColorbyRGB(&rgb);
    plat::SaveState(c);
    plat::SetStrokeColour(c, ColourOfRGB(rgb));
    plat::SetLineWidth(c, width);
    Cotation_ScanHatch(layer, nodes, count, angle, spacing, type->flReserved, flags, ax, ay,
                       [&](float xa, float ya, float xb, float yb, int k, double r) {
                           // The line number k and the anchor go along with each piece, so that
                           // the dash pattern can be placed in relation to the whole hatch and not
                           // to the piece.
                           Vector_DrawDottedLineQUARTZ(c, xa, ya, xb, yb, type, float(r), k, clip, 0, ax, ay);
                       });
    plat::RestoreState(c);
}

void Cotation_DrawHabillage(plat::Context* c, const CDS* st, int left, int top, int height, int width, float angle,
                            int flags)
{
    const E_HABILLAGE& hb = st->Habillage;
    // The shape bits must be exactly one of the three values, 2 for a circle and 0x10 or 0x20 for
    // a box; any other combination draws nothing. Bit 0x4000 asks for a fill and 0x1000 for a
    // frame, and at least one of them is needed.
    const uint32_t shape = hb.uFlags & 0xFFE;
    if (!c || !(hb.uFlags & (0x1000 | 0x4000)) || (shape != 2 && shape != 0x10 && shape != 0x20))
        return;
    const double r = Cotation_CalculViewScaleRatio(flags);
    const double p = 0.001 * (flCurMediaHRes * kInchPerCm) * r * flHCorrector;
    const int m = int(hb.flMargin * p);
    const double frame = std::max(1, int(hb.Pen.flWidth * p));
    // The transparency is a percentage kept in the top byte of the fill colour and used only with
    // flag 0x10000. It is capped at 99, so a fill keeps an opacity of at least 0.01; a value of 40
    // gives 0.6.
    const int t = (hb.uFlags & 0x10000) ? int(std::min<uint32_t>((hb.uFillColor >> 24) & 0x7f, 99)) : 0;
    plat::SaveState(c);
    plat::BeginPath(c);
    if (angle == 0) {
        if (shape == 2) {
            const int cx = left + width / 2, cy = top + height / 2, R = m + int(std::lround(width * 0.5));
            plat::AddEllipse(c, {double(cx - R), double(cy - R), double(cx + R), double(cy + R)});
        } else {
            const plat::RectF box{double(left - m), double(top - m), double(left + width + m), double(top + height + m)};
            if (shape == 0x20)
                plat::AddRoundedRect(c, box, 28 * r);
            else
                plat::AddRect(c, box);
        }
    } else {
        const double co = std::cos(angle), si = std::sin(angle);
        const double W = width + 2 * m, H = height + 2 * m;
        // The four corners follow the turned text: p0 is its top left corner moved out by the
        // margin along both turned axes, then come bottom left, bottom right and top right. At
        // angle 0 this gives the same box as the branch above.
        const int p0x = int(left - (si + co) * m), p0y = int(top + (si - co) * m);
        const int p1x = p0x + int(H * si), p1y = p0y + int(H * co);
        const int p2x = p1x + int(W * co), p2y = p1y - int(W * si);
        const int p3x = p0x + int(W * co), p3y = p0y - int(W * si);
        if (shape == 2) {
            const int cx = (p0x + p2x) / 2, cy = (p0y + p2y) / 2, R = m + int(std::lround(width * 0.5));
            plat::AddEllipse(c, {double(cx - R), double(cy - R), double(cx + R), double(cy + R)});
        } else {
            plat::MoveTo(c, p0x, p0y);
            plat::LineTo(c, p1x, p1y);
            plat::LineTo(c, p2x, p2y);
            plat::LineTo(c, p3x, p3y);
            plat::ClosePath(c);
        }
    }
    // One translucency rule for every shape and output.
    plat::Colour fill = ColourOfRGB(PALETTEINDEX(int(hb.uFillColor & 0xffff)));
    fill.a = (100 - t) * 0.01;
    plat::SetFillColour(c, fill);
    plat::SetStrokeColour(c, ColourOfRGB(PALETTEINDEX(int(hb.Pen.iColor & 0xffff))));
    plat::SetLineWidth(c, frame);
    const bool filled = hb.uFlags & 0x4000, framed = hb.uFlags & 0x1000;
    if (filled && framed)
        plat::FillAndStrokePath(c);
    else if (filled)
        plat::FillPath(c);
    else
        plat::StrokePath(c);
    plat::RestoreState(c);
}

// Finds the centre and the top left corner of a text on a dimension line. In this function s and c
// are the sine and cosine of the angle. The second end is projected here, but a must already have
// its screen position.
void Cotation_FindTextStandardPositionCenter(const CDS* st, float angle, double s, double c, float w, float h,
                                             const COTSCREENPT* a, COTSCREENPT* b, const MODELRECT* view, float e,
                                             float f, bool printing, float* centre, float* corner)
{
    float q[5] = {b->x, b->y, b->z, 0, 0};
    Model_GetScreenCoord(q, nullptr, view);
    if (printing)
        Print_AdjustNodeScreenCoord(q);
    else
        Print_MapScreenPoint(q);
    b->xs = q[3];
    b->ys = q[4];
    const float hw = w * 0.5f, hh = h * 0.5f;
    const uint32_t fl = st->Text.uTextFlags;
    // The gap to an anchor of a text outside and to the end mark of a text inside, at the print scale on paper.
    float lead = 10, gap = 5;
    if (printing)
        Print_AdjustFLEXTENSION(&lead, &gap);
    float x, y;
    // Without flag 0x20 the text is centred between the two ends, whatever the other placement
    // flags say.
    if (!(fl & 0x20)) {
        x = (a->xs + b->xs) * 0.5f;
        y = (a->ys + b->ys) * 0.5f;
        centre[0] = x, centre[1] = y, corner[0] = x - hw, corner[1] = y - hh;
        return;
    }
    // Turns the second end about the first so that the line becomes horizontal. The placement
    // below then needs only left, right, above and below, and back undoes the turn on the results.
    if (angle != 0)
        Math_2DRotationPoint(b->xs, b->ys, a->xs, a->ys, s, c, &b->xs, &b->ys);
    float base;
    if (fl & 0x200) {
        // For a first end at x = 100, a text 40 wide and a mark that takes 8, the centre is 100 +
        // 20 + 5 + 8 = 133 inside the line, or 100 - 20 - 10 = 70 outside it.
        x = (fl & 0x80000) ? a->xs - hw - lead : a->xs + hw + gap + e;
        base = a->ys;
    } else if (fl & 0x400) {
        x = (a->xs + b->xs) * 0.5f;
        base = (a->ys + b->ys) * 0.5f;
    } else {
        x = (fl & 0x80000) ? b->xs + hw + lead : b->xs - hw - gap - f;
        base = b->ys;
    }
    // Screen y grows downwards: flag 0x40 puts the text above the line, 0x100 puts it below with
    // 2.5 pixels between, and without either it is centred on the line.
    y = (fl & 0x40) ? base - hh : (fl & 0x100) ? base + 5 * 0.5f + hh : base;
    float cx = x, cy = y, kx = x - hw, ky = y - hh;
    if (angle != 0) {
        auto back = [&](float* px, float* py) {
            const double dx = *px - a->xs, dy = *py - a->ys;
            *px = float(a->xs + dx * c + dy * s);
            *py = float(a->ys - dx * s + dy * c);
        };
        back(&cx, &cy);
        back(&kx, &ky);
    }
    centre[0] = cx, centre[1] = cy, corner[0] = kx, corner[1] = ky;
}

// The angle in degrees. Horizontal, vertical and non-linear types have a fixed answer; for the
// others the feet are rebuilt in the same way as in drawChained and drawAligned, so a change there
// has to be made here too.
float Cotation_GetDimLineAngle(const COTATION* d, const LAYER* layer, const MODELRECT* view)
{
    if (d->iType != COT_ALIGNED && d->iType != COT_DIRECTION)
        return d->iType == COT_VERTICAL ? 90.0f : 0.0f;
    if (!d->pData || d->iNbNode < 2 || !nodesValid(layer, d))
        return 0;
    COTSCREENPT n1 = nodePoint(layer, d->piNode[0]), n2 = nodePoint(layer, d->piNode[1]);
    const float* off = d->pData->lin.flLineOffset;
    COTSCREENPT f1, f2;
    if (d->iType == COT_DIRECTION) {
        const float r[3] = {n1.x + off[0], n1.y + off[1], n1.z + off[2]};
        float dd[3];
        for (int i = 0; i < 3; ++i)
            dd[i] = r[i] + d->pData->dir.flDirA[i] - d->pData->dir.flDirB[i];
        if (!project(n1, r, dd, &f1) || !project(n2, r, dd, &f2))
            return 0;
    } else {
        COTSCREENPT a = n1;
        flatten(d->iView, n2, &a);
        float qx, qy, qz;
        const float o[3] = {n1.x + off[0], n1.y + off[1], n1.z + off[2]};
        if (!Math_ProjectionOrthoPointSurDroite(o[0], o[1], o[2], a.x, a.y, a.z, n2.x, n2.y, n2.z, &qx, &qy, &qz))
            return 0;
        f1 = {n1.x + o[0] - qx, n1.y + o[1] - qy, n1.z + o[2] - qz, 0, 0};
        f2 = {n2.x + o[0] - qx, n2.y + o[1] - qy, n2.z + o[2] - qz, 0, 0};
    }
    DrawState s;
    s.view = view;
    toScreen(s, &f1);
    toScreen(s, &f2);
    double rad;
    const int v = iLastShow;
    // In these views a directional dimension is measured in model coordinates and not on the
    // screen, so the angle does not depend on zoom or on pixel rounding.
    if (d->iType == COT_DIRECTION && v >= 1 && v <= 8 && v != 4 && v != 5) {
        const int plane = Model_PlaneIndexOfView(v);
        auto u = [&](const COTSCREENPT& p) { return plane == 1 ? p.y : p.x; };
        auto w = [&](const COTSCREENPT& p) { return plane == 0 ? p.y : p.z; };
        const COTSCREENPT* from = &f1;
        const COTSCREENPT* to = &f2;
        // Codes 1 to 3 start from the foot with the smaller horizontal coordinate, codes 6 to 8
        // from the larger one.
        if (v <= 3) {
            if (u(f2) < u(f1) || (u(f2) == u(f1) && w(f2) < w(f1)))
                std::swap(from, to);
        } else if (u(f2) > u(f1)) {
            std::swap(from, to);
        }
        rad = Math_AngleAvecOX(u(*from), w(*from), u(*to), w(*to));
    } else {
        // The same whole-pixel rule as in order, so the angle belongs to the line direction that
        // the drawing uses.
        if (int(f2.xs) < int(f1.xs) || (int(f2.xs) == int(f1.xs) && int(f2.ys) > int(f1.ys)))
            std::swap(f1, f2);
        rad = Math_AngleAvecOX(f1.xs, -f1.ys, f2.xs, -f2.ys);
    }
    return float(float(rad) * 57.29577951308232);
}

int Cotation_SetTextPositionParallelToDimLine()
{
    int written = 0;
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        LAYER* layer = pLayer ? pLayer[l] : nullptr;
        if (!layer)
            continue;
        for (int k = 0; k < layer->selCotation.iNb; ++k) {
            const int i = layer->selCotation.pList[k];
            if (i < 0 || i >= layer->iNbCotation)
                continue;
            COTATION* d = &layer->pCotation[i];
            E_TEXT* text = d->pData ? Cotation_TextBlock(d->pData, d->iType) : nullptr;
            if (!text)
                continue;
            const bool moved = d->flTextOffset[0] != 0 || d->flTextOffset[1] != 0 || d->flTextOffset[2] != 0;
            if (d->iType >= COT_HORIZONTAL && d->iType <= COT_DIRECTION) {
                // A text that was not moved gets 0, which leaves its direction to the style flags
                // in Cotation_FormatText. A moved one gets the line's angle as a fixed value, so
                // it does not follow later changes of the line until this is run again.
                text->flAngle = moved ? Cotation_GetDimLineAngle(d, layer, &rectDrawWin) : 0.0f;
                written = 1;
            } else if (d->iType == COT_ANGLE || d->iType == COT_ANGLE3PTS) {
                text->flAngle = 0;
                written = 1;
            }
        }
    }
    return written;
}

// Expands the text template, measures its lines, finds the angle and the top left corner, then
// draws boxes, text and tolerance and stores the handles. p1 is projected here, and p2 only for
// linear and angle styles. room1 and room2 are the lengths the end marks take, in hundredths of a
// millimetre.
void Cotation_FormatText(plat::Context* c, LAYER* layer, COTATION* d, const CDS* st, COTSCREENPT* p1,
                         COTSCREENPT* p2, double measure, float secondMeasure, float lineAngle, int flags,
                         const MODELRECT* clip, const MODELRECT* view, float room1, float room2)
{
    (void)clip;
    DrawState s;
    s.c = c;
    s.flags = flags;
    s.view = view;
    s.ratio = Cotation_CalculViewScaleRatio(flags);
    toScreen(s, p1);
    const bool printing = flags & DRAWF_PRINT;
    const char* templ = st->pszText ? st->pszText : Cotation_GetText(d);
    COTTEXTBOX box{};
    if (!templ || !*templ) {
        // A dimension without text still gets a box of 20 by 10 at its anchor, so it keeps usable
        // handles on the screen.
        box = {std::round(p1->xs), std::round(p1->ys), 20, 10, 0};
        if (!printing)
            Cotation_SetHandles(d, box);
        return;
    }
    // Three ways of placing a text: 0 along a dimension line, 1 at a point, 2 at an angle. Any
    // other type leaves without drawing.
    const int family = (st->iType >= 0 && st->iType <= 3) ? 0
                       : (st->iType == 7 || st->iType == 9 || st->iType == COT_VOLUMESTYLE) ? 1
                       : (st->iType == 8 || st->iType == 12) ? 2
                                                               : -1;
    if (family < 0)
        return;
    const E_TEXT& tx = st->Text;
    const int size = textPixels(tx.Font.flSize, s.ratio, flags);
    const bool bold = tx.Font.iStyle & 1, italic = tx.Font.iStyle & 4;
    // Sizes are pixels: the platform's points are 96 to the inch on screens and pictures, and the job's
    // resolution on a printed page, where the sizes are pixels of the page.
    const double perPoint = (flags & DRAWF_PRINT) ? plat::ContextPixelsPerPoint(c) : 96.0 / 72.0;
    const std::string fontName = DrawnFontName(tx.Font);
    // The font must be set before the first measurement, since widthOf and the line height below
    // ask the context for the current font.
    plat::SetFont(c, fontName, size / perPoint, bold, italic);
    // Widths in the font the text is drawn with, so that its box and its tolerance room fit it. The text is UTF-8;
    // the stroke font draws the letters of its Mac Roman codes and the dimension's font the others.
    const COTFALLBACKFONT fallback{fontName, size / perPoint, bold, italic};
    auto widthOf = [&](const std::string& t) {
        return bUseVectorialFonts ? Cotation_StrokeTextWidth(t, size, fallback) : int(plat::MeasureText(c, t).width);
    };
    COTTEXTCONTEXT ctx;
    ctx.width = widthOf;
    COTTOLERANCE tol;
    const bool withTolerance = Cotation_ToleranceOf(st, textPixels(st->Tolerance.Font.flSize, s.ratio, flags), &tol);
    const COTFALLBACKFONT toleranceFallback{tol.font, tol.size / perPoint, tol.bold, tol.italic};
    ctx.toleranceWidth = [&](const std::string& t) {
        return bUseVectorialFonts ? Cotation_StrokeTextWidth(t, tol.size, toleranceFallback) : Cotation_ToleranceWidth(tol, t);
    };
    COTEXPANSION ex;
    Cotation_ExpandText(templ, st, d, layer, measure, secondMeasure, COTEXPAND_DRAW, &ex, &ctx);
    const std::vector<std::string> lines = Cotation_TextLines(ex.text);
    const plat::TextExtent fm = plat::MeasureText(c, "Hg");
    const double ascent = std::ceil(fm.ascent);
    // Ascent and descent are rounded up separately so that each line starts on a whole pixel: 11.2
    // and 3.1 give a line height of 12 + 4 = 16.
    const int L = int(std::ceil(fm.ascent) + std::ceil(fm.descent));
    int W = 0;
    std::vector<int> widths;
    for (const std::string& l : lines) {
        widths.push_back(widthOf(l));
        W = std::max(W, widths.back());
    }
    const int H = int(lines.size()) * L;
    const float w2 = W * 0.5f, h2 = H * 0.5f;
    const uint32_t fl = tx.uTextFlags;
    const double styleAngle = tx.flAngle * M_PI / 180.0;
    const bool moved = d->flTextOffset[0] != 0 || d->flTextOffset[1] != 0 || d->flTextOffset[2] != 0;
    double h = 0;
    // An angle set in the style wins over everything else. After it, flag 0x20 makes a linear text
    // follow its line, and without that flag the value 0x10 in the bits 0x18 stands the text
    // upright at 90 degrees.
    if (family == 0 || family == 1 || (family == 2 && !(styleAngle == 0 && (fl & 0x20) && moved))) {
        if (styleAngle != 0)
            h = styleAngle;
        else if (fl & 0x20)
            h = family == 0 ? lineAngle : 0;
        else if ((fl & 0x18) == 0x10)
            h = M_PI / 2;
    } else if (family == 2) {
        // A moved angle text with no angle of its own is turned across the line to the centre. To
        // the right of the centre at the same height, t is pi and the text stands at pi / 2;
        // straight above or below, it stays horizontal.
        toScreen(s, p2);
        const double t = std::atan2(p1->ys - p2->ys, p2->xs - p1->xs);
        h = p2->xs == p1->xs ? 0 : t >= 0 ? t - M_PI / 2 : t + M_PI / 2;
    }
    if (st->iType == COT_VOLUMESTYLE)
        h = 0;
    const float e1 = float(flCurMediaHRes * 0.39370078 * 0.001 * room1 * s.ratio * flHCorrector);
    const float e2 = float(flCurMediaHRes * 0.39370078 * 0.001 * room2 * s.ratio * flHCorrector);
    float Tx = 0, Ty = 0;
    RGBColor textColour = PALETTEINDEX(int(tx.uColors & 0xff));
    if (family == 0) {
        if (d->iView == 4 || moved) {
            float q[2], k[2];
            Cotation_FindTextStandardPositionCenter(st, lineAngle, std::sin(lineAngle), std::cos(lineAngle),
                                                    float(W), float(H), p1, p2, view, e1, e2, printing, q, k);
            // The text is later drawn by moving to its top left corner and turning there, so the
            // corner itself must first be turned about the centre of the text.
            Tx = q[0] - w2, Ty = q[1] - h2;
            if (h != 0)
                rotateAbout(&Tx, &Ty, q[0], q[1], h);
        } else {
            toScreen(s, p2);
            // The second end laid on the horizontal through the first: the dimension line turned by -a.
            const double len = std::hypot(p2->xs - p1->xs, p2->ys - p1->ys);
            const COTPOINT2 first{p1->xs, p1->ys}, second{float(p1->xs + len), p1->ys}, drawn{p2->xs, p2->ys};
            // The leader and the text gap are at the print scale on paper.
            float gapScale = 1;
            if (printing)
                Print_AdjustFLEXTENSION(&gapScale, nullptr);
            COTPOINT2 leader[2];
            const COTPOINT2 t = Cotation_PlaceLinearText(tx, first, second, drawn, lineAngle, float(h), W, H, e1, e2,
                                                         gapScale, leader);
            // A leader whose first x is not a number means that the placement needs none.
            if (!std::isnan(leader[0].x)) {
                plat::SetStrokeColour(c, ColourOfRGB(contrasted(textColour)));
                plat::SetLineWidth(c, 1);
                plat::StrokeLine(c, std::round(leader[0].x) + 0.5, std::round(leader[0].y) + 0.5,
                                 std::round(leader[1].x) + 0.5, std::round(leader[1].y) + 0.5);
            }
            Tx = t.x, Ty = t.y;
        }
    } else if (family == 1) {
        Cotation_PlacePointText(fl, p1->xs, p1->ys, W, H, float(h), &Tx, &Ty);
    } else {
        const COTPOINT2 t = Cotation_PlaceAngleText(tx, COTPOINT2{p1->xs, p1->ys}, lineAngle, float(h), moved, W, H);
        Tx = t.x, Ty = t.y;
    }
    // The corner is rounded before anything is drawn, so background, text and handles use the same
    // whole-pixel place.
    Tx = std::round(Tx), Ty = std::round(Ty);
    // Colours: the differential classes, then the contrast with the view when the text has no box of its own.
    if (bUseDiffentialDisplay && ex.referenceRead && !bDrawPreview) {
        // The difference must exceed the tolerance: with a tolerance of 2, a difference of 3 takes
        // the colour for above, -3 the one for under, and exactly 2 keeps the text's own colour.
        if (ex.difference > 0 && ex.difference > ex.tolerance)
            textColour = AboveToleranceColor;
        else if (ex.difference < 0 && -ex.difference > ex.tolerance)
            textColour = UnderToleranceColor;
    }
    const bool withBox = !(tx.Font.iStyle & 0x40);
    if (printing && !withBox)
        textColour = Palette_OnPaper(textColour);
    else if (!printing && !withBox && !(st->Habillage.uFlags & 0x4000) && !bPaperSpaceActive)
        textColour = contrasted(textColour);
    // Drawn before the text, which would otherwise be covered by the fill.
    if (d->iType == COT_POINT)
        Cotation_DrawHabillage(c, st, int(Tx), int(Ty), H, W, float(h), flags);
    const RGBColor back = PALETTEINDEX(int((tx.uColors >> 16) & 0xff));
    // Each unit of the six bits takes away two percent: 25 gives an opacity of 0.5.
    const double opacity = (100.0 - 2.0 * ((tx.uColors >> 24) & 0x3f)) / 100.0;
    plat::SaveState(c);
    plat::Translate(c, Tx, Ty);
    if (h != 0)
        plat::Rotate(c, -h);
    std::vector<COTSTROKELINE> strokeLines, toleranceLines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int wl = widths[i];
        const int left = (fl & 3) == 1 ? 0 : (fl & 3) == 2 ? int((W - wl) * 0.5) : W - wl;
        const int top = int(i) * L;
        if (withBox && wl > 0) {
            plat::Colour bc = ColourOfRGB(back);
            bc.a = opacity;
            plat::SetFillColour(c, bc);
            plat::FillRect(c, {double(left), double(top), double(left + wl), double(top + L)});
        }
        plat::SetFillColour(c, ColourOfRGB(textColour));
        if (bUseVectorialFonts)
            strokeLines.push_back(Cotation_StrokeLineAt(Tx, Ty, left, top, ascent, h, lines[i]));
        else
            plat::DrawText(c, left, top + ascent, lines[i]);
        if (withTolerance && int(i) == ex.toleranceLine) {
            int x;
            std::vector<int> y;
            Cotation_TolerancePlaces(tol, left, ex.toleranceOffset, top, L, &x, &y);
            plat::SetFont(c, tol.font, tol.size / perPoint, tol.bold, tol.italic);
            for (size_t k = 0; k < y.size(); ++k) {
                if (bUseVectorialFonts)
                    toleranceLines.push_back(Cotation_StrokeLineAt(Tx, Ty, x, y[k], 0, h, tol.texts[k]));
                else
                    plat::DrawText(c, x, y[k], tol.texts[k]);
            }
            // The tolerance was drawn in its own font; the next line of the text needs the
            // dimension's font back.
            plat::SetFont(c, fontName, size / perPoint, bold, italic);
        }
    }
    plat::RestoreState(c);
    // Stroke lines are collected in the loop and drawn after the state is restored, because their
    // positions already include the corner and the angle. Drawn inside, they would be moved and
    // turned twice.
    Cotation_DrawStrokeLines(c, strokeLines, size, h, ColourOfRGB(textColour), fallback);
    Cotation_DrawStrokeLines(c, toleranceLines, tol.size, h, ColourOfRGB(textColour), toleranceFallback);
    // Printing does not touch the handles, so those on the screen stay usable.
    if (!printing) {
        box = {Tx, Ty, W, H, float(h)};
        Cotation_SetHandles(d, box);
    }
}

void Cotation_DrawLayerInContext(plat::Context* c, LAYER* layer, int flags, const MODELRECT* clip,
                                 const MODELRECT* view)
{
    if (!c || !layer || layer->iNbCotation <= 0)
        return;
    // With this flag in the point of view, only the current layer shows its dimensions.
    if (pCurPov && (pCurPov->dwFlags & 0x4000000) && layer != pLayerCur)
        return;
    DrawState s;
    s.c = c;
    s.layer = layer;
    s.flags = flags;
    s.paper = flags & (DRAWF_PRINT | DRAWF_PREVIEW);
    s.ratio = Cotation_CalculViewScaleRatio(flags);
    s.clip = clip;
    s.view = view;
    bUseVectorialFonts = !s.paper && bUseVFonts;
    if (layer->wFlags & LAYER_DIMSCHANGED) {
        // The flag is cleared before the check, and the number of dimensions is tested again
        // afterwards because the check may have changed it.
        layer->wFlags &= uint16_t(~LAYER_DIMSCHANGED);
        if (!Cotation_SetLayerVirtualFlag(layer))
            Model_CheckCotations(layer, 1, 1, 0);
        if (layer->iNbCotation <= 0)
            return;
    }
    Cotation_FlagBySelection(layer);
    plat::SaveState(c);
    plat::SetAntialias(c, false);
    if (clip)
        plat::ClipToRect(c, {double(clip->left), double(clip->top), double(clip->right), double(clip->bottom)});
    CDS st;
    std::memset(&st, 0, sizeof st);
    for (int i = 0; i < layer->iNbCotation; ++i) {
        COTATION* d = &layer->pCotation[i];
        if (!Cotation_IsVisible(layer, d) || !nodesValid(layer, d))
            continue;
        // One style record serves the whole loop and is filled again for each dimension, so
        // nothing may keep a pointer to it after its turn.
        Cotation_CotationToCDSNoText(d, &st);
        st.pszText = nullptr;   // the dimension's own text is read in place
        if (bUseVectorialFonts)
            VFonts_InitForDim(&st, flags);
        switch (st.iType) {
            case COT_HORIZONTAL:
            case COT_VERTICAL:
            case COT_DIRECTION:
                drawChained(s, d, st);
                break;
            case COT_ALIGNED:
                drawAligned(s, d, st);
                break;
            case COT_POINT:
                drawPoint(s, d, st);
                break;
            case COT_HATCH:
                drawHatched(s, d, st);
                break;
            case COT_AREA:
                Cotation_DrawAreaDimension(s, d, st);
                break;
            case COT_ANGLE:
                drawAngle(s, d, st);
                break;
            case COT_ANGLE3PTS:
                drawAngle3(s, d, st);
                break;
            case COT_IMAGE:
                Cotation_DrawImage(c, layer, d, &st, flags, clip, view);
                break;
            default:
                continue;
        }
        // The frame comes last because it shows the handles that the drawing above has just
        // stored.
        if (bCotationShowFrame == 1 && !s.paper)
            drawFrame(s, d);
    }
    plat::RestoreState(c);
}

void Cotation_DrawLayer(GrafPtr port, LAYER* layer, int flags, const MODELRECT* clip, const MODELRECT* view)
{
    if (!layer || layer->iNbCotation <= 0)
        return;
    plat::Context* c = BeginPortContext(port);
    if (!c)
        return;
    Cotation_DrawLayerInContext(c, layer, flags, clip, view);
    plat::EndContext(c);
}

// This and the two functions below give the file-local helpers outside names, so that drawing code
// elsewhere shares the same pen, rounding and leader rules.
void CotDraw_SetPen(COTDRAWSTATE& s, const E_PEN& pen) { setPen(s, pen); }

void CotDraw_Segment(COTDRAWSTATE& s, int type, float x1, float y1, float x2, float y2, bool truncateEnds)
{
    segment(s, type, x1, y1, x2, y2, truncateEnds);
}

void CotDraw_TextAtFirstNode(COTDRAWSTATE& s, COTATION* d, const CDS& st, double measure, float second)
{
    textAtFirstNode(s, d, st, measure, second);
}

// The box is found by really drawing each layer into a recording and taking the extremes of its
// paths. The usual effects of drawing happen too, such as clearing LAYER_DIMSCHANGED. When nothing
// was recorded the result is false and box is left as it was.
bool Cotation_DrawnScreenBox(double box[4])
{
    bool any = false;
    for (int i = iFirstLayer; pLayer && i <= iLastLayer; ++i) {
        LAYER* layer = pLayer[i];
        if (!layer || !LAY_Ok(layer) || layer->iNbNode <= 0 || layer->iNbCotation <= 0 ||
            (layer->wFlags & LAYER_VIEWCONEMASK) == LAYER_VIEWCONE_OUT)
            continue;
        const int w = rectDrawWin.right - rectDrawWin.left, h = rectDrawWin.bottom - rectDrawWin.top;
        plat::PathRecording recording(std::max(1, w), std::max(1, h));
        if (!recording.context())
            continue;
        // No clip is passed, so parts that reach beyond the window count in the box.
        Cotation_DrawLayerInContext(recording.context(), layer, DRAWF_SCREEN | 0x10 | DRAWF_NOMARKS | DRAWF_NOSELECTION,
                                    nullptr, &rectDrawWin);
        for (const plat::RecordedPath& p : recording.take()) {
            // A stroke covers half its width on each side: a vertical line at x = 10 with width 3
            // reaches from 8.5 to 11.5. A fill ends at its contour.
            const double half = p.fill ? 0 : p.width / 2;
            for (const std::vector<plat::PointF>& c : p.contours)
                for (const plat::PointF& q : c) {
                    if (!any) {
                        box[0] = box[2] = q.x, box[1] = box[3] = q.y;
                        any = true;
                    }
                    box[0] = std::min(box[0], q.x - half), box[1] = std::min(box[1], q.y - half);
                    box[2] = std::max(box[2], q.x + half), box[3] = std::max(box[3], q.y + half);
                }
        }
    }
    return any;
}
