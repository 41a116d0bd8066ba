/*
 * Turns the clicked path into a band with two side lines, joined at the corners and optionally
 * crossed by a line at each node. THICKPOLY_ThickPolyServices, driven by script steps, copies the
 * settings into the clicked nodes as half widths, which must be in place before a corner is
 * computed. The ghost and the generator then take their points from the same two functions, one
 * for the begin and one for the end of a segment, so the vectors made follow the band that was
 * shown. The corners are worked out in two dimensions, in the plane of the view last shown, and
 * the elevation is added afterwards as the third coordinate.
 */
#include "interactive/thickpoly.h"

#include <cmath>
#include <cstring>

#include "drawing/cursor.h"
#include "drawing/match.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "shell/bigendian.h"
#include "view/extrema.h"
#include "view/optimize.h"
#include "view/projection.h"
#include "view/selection.h"
#include "windowing/messages.h"

// These starting values repeat those of THICKPOLY_Init; change both together.
THICKPOLY ThickPoly = {0, {0, 0, 0, 0}, 1.0f, 1.0f, 0.0f, 10.0f, 1, 0, 0, 0};

// Resets the settings but leaves rectWindow alone, so the palette keeps its place.
void THICKPOLY_Init(THICKPOLY* r) {
    if (!r) return;
    r->hwnd = 0;
    r->flWidthStart = 1.0f;
    r->flWidthEnd = 1.0f;
    r->flElevation = 0.0f;
    r->flJoinAngle = 10.0f;
    r->bChainWidths = 1;
    r->reserved29 = 0;
    r->bCrossLines = 0;
}

// The stored form, field by field in big-endian order: the window slot (always 0), the palette bounds, the four
// floats and the four bytes.
void THICKPOLY_Store(const THICKPOLY& r, uint8_t out[32]) {
    BE_Put32(out, 0);
    for (int i = 0; i < 4; ++i) BE_Put16(out + 4 + 2 * i, uint16_t(r.rectWindow[i]));
    BE_PutFloat(out + 12, r.flWidthStart);
    BE_PutFloat(out + 16, r.flWidthEnd);
    BE_PutFloat(out + 20, r.flElevation);
    BE_PutFloat(out + 24, r.flJoinAngle);
    out[28] = r.bChainWidths, out[29] = 0, out[30] = r.bCrossLines, out[31] = 0;
}

bool THICKPOLY_Load(THICKPOLY* r, const uint8_t* data, int size) {
    if (!r || !data || size != 32) return false;
    // Everything is read into a copy, and the record is replaced only after the checks, so refused
    // data leaves it unchanged. A NaN, an infinity or a negative width is refused; the elevation
    // and the joint angle may be negative.
    THICKPOLY read = *r;
    // The palette of the run that saved it is gone: the window slot is never taken.
    read.hwnd = 0;
    for (int i = 0; i < 4; ++i) read.rectWindow[i] = int16_t(BE_Get16(data + 4 + 2 * i));
    read.flWidthStart = BE_GetFloat(data + 12);
    read.flWidthEnd = BE_GetFloat(data + 16);
    read.flElevation = BE_GetFloat(data + 20);
    read.flJoinAngle = BE_GetFloat(data + 24);
    read.bChainWidths = data[28] ? 1 : 0;
    read.reserved29 = 0;
    read.bCrossLines = data[30] ? 1 : 0;
    if (!std::isfinite(read.flWidthStart) || !std::isfinite(read.flWidthEnd) || !std::isfinite(read.flElevation) ||
        !std::isfinite(read.flJoinAngle) || read.flWidthStart < 0 || read.flWidthEnd < 0)
        return false;
    *r = read;
    return true;
}

namespace {

constexpr float kHalfPi = 1.5707963705062866f;
constexpr double kDegrees = 57.29577791868205;

// The drawing-plane frame: two in-plane coordinates (a, b) of a model point, and back.
struct PT {
    float a, b;
};
// The plane follows the view last shown, so a change of view between two calls changes the frame
// in which the clicks are read.
int framePlane() { return Model_PlaneIndexOfView(iLastShow); }
// The exact counterpart of fromFrame: for plane 1, a is z and b is y in both. The coordinate left
// out, here x, is the one setDepth writes.
PT toFrame(const CLICKNODE& c, int plane) {
    switch (plane) {
    case 1: return {c.z, c.y};
    case 2: return {c.x, c.z};
    default: return {c.x, c.y};
    }
}
void fromFrame(CLICKNODE* out, PT p, int plane) {
    switch (plane) {
    case 1: out->z = p.a, out->y = p.b; break;
    case 2: out->x = p.a, out->z = p.b; break;
    default: out->x = p.a, out->y = p.b; break;
    }
}
// The normal angle of the segment A→B on the side, in single precision.
float normalAngle(PT a, PT b, uint8_t side) {
    const float theta = float(Math_AngleAvecOX(a.a, a.b, b.a, b.b));
    return side ? float(theta - kHalfPi) : float(theta + kHalfPi);
}
PT offset(PT n, float h, float phi) { return {n.a + h * std::cos(phi), n.b + h * std::sin(phi)}; }

// Half width with which the segment leaving the node starts; he() is the one with which the
// segment arriving there ends. The two differ where the band jumps in width.
float hs(const CLICKNODE& c) { return c.flHalfWidth[0]; }
float he(const CLICKNODE& c) { return c.flHalfWidth[1]; }

// The corner at node N between prev→N and N→next: the two offset lines and the turning angle.
struct CORNER {
    PT p1, p2, p3, p4;
    float turn;
    bool step;  // the width changes at N within the joint angle
};
// p1 to p2 is the side line of the arriving segment, p3 to p4 that of the leaving one. Both p2 and
// p3 belong to node N, each on the normal of its own segment.
CORNER corner(const CLICKNODE& prev, const CLICKNODE& n, const CLICKNODE& next, uint8_t side, int plane) {
    const PT a = toFrame(prev, plane), b = toFrame(n, plane), c = toFrame(next, plane);
    const float in = normalAngle(a, b, side), out = normalAngle(b, c, side);
    CORNER k;
    k.p1 = offset(a, hs(prev), in);
    k.p2 = offset(b, he(n), in);
    k.p3 = offset(b, hs(n), out);
    k.p4 = offset(c, he(next), out);
    k.turn = float(double(Math_AngleDeDeuxVecteurs(b.a - a.a, b.b - a.b, 0, c.a - b.a, c.b - b.b, 0)) * kDegrees);
    // When the path hardly turns, two side lines at different distances are almost parallel and
    // would meet far away or nowhere, so the width changes by a step instead. With half widths 1
    // and 2 and the default limit of 10 degrees, a turn of 6 makes a step and a turn of 30 a
    // mitre.
    k.step = he(n) != hs(n) && k.turn <= ThickPoly.flJoinAngle;
    return k;
}
// The meeting point X of the lines (p, q) and (r, s), and its place t on p→q.
bool meet(PT p, PT q, PT r, PT s, PT* x, float* t) {
    float xa, xb, xz;
    if (!Math_Intersection(p.a, p.b, 0, q.a, q.b, 0, r.a, r.b, 0, s.a, s.b, 0, &xa, &xb, &xz, 0, double(0.01f)))
        return false;
    *x = {xa, xb};
    *t = std::fabs(q.a - p.a) > 0.001f ? (xa - p.a) / (q.a - p.a) : (xb - p.b) / (q.b - p.b);
    return true;
}
// Refuses a meeting point behind the start of the segment, or more than three times its length
// away, which would make a long spike: on a side line of length 10, up to 30 from p1 is accepted.
bool mitre(const CORNER& k, PT* x) {
    float t;
    return meet(k.p1, k.p2, k.p3, k.p4, x, &t) && t > 0 && t <= 3;
}

}  // namespace

// Gives the start of segment i on one side. A result of 1 tells the caller that the previous
// segment's end serves as this start; 0 asks for a point of its own, joined to that end. Only the
// two in-plane coordinates of *out are written, so the caller passes a copy of a node and sets the
// depth itself.
uint8_t DRAW_ThickPolyGetNodeAtPointBegin(uint8_t side, int i, CLICKNODE* out, const CLICKNODE* trailing) {
    const int plane = framePlane();
    if (i <= 0) {
        // The first node has no corner, so its point lies square to the first segment. With a
        // single click so far, the direction comes from the trailing point.
        const CLICKNODE& next = inNbNode >= 2 ? pinNode[1] : *trailing;
        const PT n0 = toFrame(pinNode[0], plane);
        fromFrame(out, offset(n0, hs(pinNode[0]), normalAngle(n0, toFrame(next, plane), side)), plane);
        return 1;
    }
    const CLICKNODE& next = i == inNbNode - 1 ? *trailing : pinNode[i + 1];
    const CORNER k = corner(pinNode[i - 1], pinNode[i], next, side, plane);
    if (k.step) {
        fromFrame(out, k.p3, plane);
        return 0;
    }
    PT x;
    float t;
    if (!meet(k.p1, k.p2, k.p3, k.p4, &x, &t)) {
        // Without a meeting point the end of the arriving side line serves both segments. When the
        // path runs straight on at equal width, p2 and p3 are the same point anyway.
        fromFrame(out, k.p2, plane);
        return 1;
    }
    if (t > 0 && t <= 3) {
        fromFrame(out, x, plane);
        return 1;
    }
    fromFrame(out, k.p2, plane);
    return 0;
}

void DRAW_ThickPolyGetNodeAtPointEnd(uint8_t side, int i, CLICKNODE* out, const CLICKNODE* trailing, uint8_t final) {
    const int plane = framePlane();
    // The last segment ends square at the trailing point. With four clicks, the ghost passes final
    // = 0 and segment 3 runs to the mouse; the generator passes 1 and segment 2 is the last, its
    // trailing point being the fourth click.
    if (i == inNbNode - 1 || (final && i == inNbNode - 2)) {
        const PT n = toFrame(pinNode[i], plane), t = toFrame(*trailing, plane);
        fromFrame(out, offset(t, ThickPoly.flWidthEnd / 2, normalAngle(n, t, side)), plane);
        return;
    }
    const CLICKNODE& next = i + 2 == inNbNode ? *trailing : pinNode[i + 2];
    const CORNER k = corner(pinNode[i], pinNode[i + 1], next, side, plane);
    PT x;
    float t;
    if (k.step) {
        // On the outgoing segment's normal at the node, where Begin puts the next start.
        if (meet(k.p1, k.p2, k.p3, toFrame(pinNode[i + 1], plane), &x, &t)) {
            fromFrame(out, x, plane);
            return;
        }
    }
    // The limits on t in mitre() must stay those tested in DRAW_ThickPolyGetNodeAtPointBegin. If
    // they differed, a start reported as shared would no longer be the point computed here.
    fromFrame(out, mitre(k, &x) ? x : k.p2, plane);
}

namespace {

void setDepth(CLICKNODE* c, float elevation, int plane) {
    switch (plane) {
    case 1: c->x = elevation; break;
    case 2: c->y = elevation; break;
    default: c->z = elevation; break;
    }
}

// Returns the index of the new node, the last of the layer, or -1 if it could not be added. The
// node is also selected, because the optimisation at the end of THICKPOLY_Generate runs on the
// selection.
int addNode(LAYER* layer, const CLICKNODE& c) {
    if (!Node_AddLone(layer, c.x, c.y, c.z, 0)) return -1;
    Model_CalculNode(layer, -1);
    Selection_AddNode(layer, -1, 0, 0, 0);
    return layer->iNbNode - 1;
}

}  // namespace

// Makes n - 1 segments from n clicks, and nothing for fewer than two. Three clicks with shared
// corners and no cross lines give 6 nodes and 4 vectors; cross lines add 3 more vectors.
void THICKPOLY_Generate(THICKPOLY* record) {
    LAYER* layer = pLayerCur;
    const int n = inNbNode;
    if (!layer || !pinNode || n < 2 || !record) return;
    const int plane = framePlane();
    CLICKNODE trailing = pinNode[n - 1];
    setDepth(&trailing, record->flElevation, plane);
    // The undo record has to be taken before the first node is added.
    Interactive_AddToUndo(layer);
    bool optimise = false;
    // With a half width of 0 the two sides fall on the same point and leave coincident nodes, so
    // the optimisation is run afterwards.
    for (int i = 0; i < n; ++i) optimise = optimise || hs(pinNode[i]) == 0 || he(pinNode[i]) == 0;
    int prevEnd[2] = {-1, -1};
    for (int i = 0; i <= n - 2; ++i) {
        int begin[2], end[2];
        // Side 1 goes first because the cross line, drawn during side 0, needs begin[1] to exist
        // already.
        for (uint8_t side : {uint8_t(1), uint8_t(0)}) {
            CLICKNODE p = pinNode[i];
            const uint8_t shared = DRAW_ThickPolyGetNodeAtPointBegin(side, i, &p, &trailing);
            setDepth(&p, record->flElevation, plane);
            if (i == 0 || !shared) {
                begin[side] = addNode(layer, p);
                if (begin[side] < 0) return;
                if (i > 0) Vector_Add(layer, prevEnd[side], begin[side], 0, nullptr, 0, 0);
            } else {
                // Taking over the index of the previous end keeps the side line connected through
                // the corner, with no second node there.
                begin[side] = prevEnd[side];
            }
            if (side == 0 && record->bCrossLines) {
                // From the second segment on, the cross line joins the ends of the previous one.
                // The end of the last segment has no successor to do this, so its line is added
                // after the loop.
                if (i == 0) Vector_Add(layer, begin[0], begin[1], 0, nullptr, 0, 0);
                else Vector_Add(layer, prevEnd[0], prevEnd[1], 0, nullptr, 0, 0);
            }
            CLICKNODE q = pinNode[i];
            DRAW_ThickPolyGetNodeAtPointEnd(side, i, &q, &trailing, 1);
            setDepth(&q, record->flElevation, plane);
            end[side] = addNode(layer, q);
            if (end[side] < 0) return;
            Vector_Add(layer, begin[side], end[side], 0, nullptr, 0, 0);
        }
        prevEnd[0] = end[0], prevEnd[1] = end[1];
    }
    if (record->bCrossLines) Vector_Add(layer, prevEnd[0], prevEnd[1], 0, nullptr, 0, 0);
    if (optimise) Model_OptimizeSelection(0, flEcartPtsOptimize, nullptr, nullptr);
    Model_CalculLayerExtrema(layer);
    Model_Calcul(5, &rectDrawWin);
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
}

uint8_t THICKPOLY_ThickPolyServices(const SCRIPT* step) {
    if (!step) return 1;
    THICKPOLY* r = reinterpret_cast<THICKPOLY*>(intptr_t(step->i64Param2));
    // A step that carries no record works on the shared settings.
    if (!r) r = &ThickPoly;
    const int n = inNbNode;
    switch (step->i64Param1) {
    case 1:
        // At the first click both halves are set, as no segment has arrived there yet.
        if (n >= 1 && pinNode) pinNode[0].flHalfWidth[0] = r->flWidthStart / 2, pinNode[0].flHalfWidth[1] = r->flWidthEnd / 2;
        break;
    case 3:
        if (n >= 2 && pinNode) {
            // The segment just closed gets its own two widths first, and only then may chaining
            // replace the start width. With start 2 and end 4 chained, the segment goes from half
            // width 1 to 2 and the next one starts at 2; unchained, it would start at 1 again.
            pinNode[n - 2].flHalfWidth[0] = r->flWidthStart / 2;
            pinNode[n - 1].flHalfWidth[1] = r->flWidthEnd / 2;
            if (r->bChainWidths) r->flWidthStart = r->flWidthEnd;
            pinNode[n - 1].flHalfWidth[0] = r->flWidthStart / 2;
        }
        THICKPOLY_FillPalette(r);
        break;
    case 5:
        if (n >= 1 && pinNode) pinNode[n - 1].flHalfWidth[0] = r->flWidthStart / 2;
        break;
    case 2: THICKPOLY_DialogShow(r, false); break;
    case 4: THICKPOLY_DialogClose(r); break;
    case 6: THICKPOLY_Generate(r); break;
    default: break;
    }
    return 1;
}


// The two widths passed in are unnamed and not used: the band is drawn from the half widths held
// by the clicked nodes and by the mouse node.
void DRAW_ThickPolyGhost(plat::Context* c, const CLICKNODE* mouse, float, float, float elevation) {
    const int n = inNbNode;
    if (!c || !mouse || n < 1 || !pinNode) return;
    const int plane = framePlane();
    plat::StrokePath(c);
    plat::SaveState(c);
    plat::SetLineWidth(c, 1);
    plat::SetLineDash(c, {2, 2});
    plat::BeginPath(c);
    plat::MoveTo(c, pinNode[0].xs, pinNode[0].ys);
    for (int i = 1; i < n; ++i) plat::LineTo(c, pinNode[i].xs, pinNode[i].ys);
    plat::StrokePath(c);
    // This inner state keeps the red fill and the undashed line to the dot on the last click.
    plat::SaveState(c);
    plat::SetLineDash(c, {});
    plat::SetFillColour(c, plat::Colour{1, 0, 0, 1});
    plat::BeginPath(c);
    plat::AddEllipse(c, plat::RectF{pinNode[n - 1].xs - 2.0, pinNode[n - 1].ys - 2.0, pinNode[n - 1].xs + 2.0, pinNode[n - 1].ys + 2.0});
    plat::FillPath(c);
    plat::RestoreState(c);
    plat::SetLineDash(c, {6, 2});
    plat::BeginPath(c);
    // Takes the node by value, so setting its depth leaves the caller's copy alone. The band is
    // shown at the one elevation the generator will use, whatever depth the clicks have. The
    // projected point comes back in q[3] and q[4].
    auto screen = [&](CLICKNODE p) {
        setDepth(&p, elevation, plane);
        float q[5] = {p.x, p.y, p.z, 0, 0};
        Model_GetScreenCoord(q, nullptr, &rectDrawWin);
        return plat::PointF{q[3], q[4]};
    };
    plat::PointF prevEnd[2] = {}, begin[2] = {}, end[2] = {};
    // Runs one segment further than the generator, since the piece from the last click to the
    // mouse is drawn too.
    for (int i = 0; i < n; ++i) {
        for (uint8_t side : {uint8_t(1), uint8_t(0)}) {
            CLICKNODE p = pinNode[i], q = pinNode[i];
            const uint8_t shared = DRAW_ThickPolyGetNodeAtPointBegin(side, i, &p, mouse);
            DRAW_ThickPolyGetNodeAtPointEnd(side, i, &q, mouse, 0);
            begin[side] = screen(p), end[side] = screen(q);
            // With cross lines on, the joining piece is left out: at a step in width the old ends
            // and the new starts lie on one line through the node, which the cross line covers.
            if (i > 0 && !shared && !ThickPoly.bCrossLines) {
                plat::MoveTo(c, prevEnd[side].x, prevEnd[side].y);
                plat::LineTo(c, begin[side].x, begin[side].y);
            }
            plat::MoveTo(c, begin[side].x, begin[side].y);
            plat::LineTo(c, end[side].x, end[side].y);
        }
        if (ThickPoly.bCrossLines) {
            // Picks the wider pair, so the cross line spans the whole step. With an arriving half
            // width of 2 and a leaving one of 1, the previous ends are used and the line also
            // passes over the two new starts.
            const bool widening = i > 0 && he(pinNode[i]) > hs(pinNode[i]);
            const plat::PointF* k = widening ? prevEnd : begin;
            plat::MoveTo(c, k[0].x, k[0].y);
            plat::LineTo(c, k[1].x, k[1].y);
            // The far end at the mouse has no following segment to draw its cross line.
            if (i == n - 1) {
                plat::MoveTo(c, end[0].x, end[0].y);
                plat::LineTo(c, end[1].x, end[1].y);
            }
        }
        prevEnd[0] = end[0], prevEnd[1] = end[1];
    }
    plat::StrokePath(c);
    plat::RestoreState(c);
}
