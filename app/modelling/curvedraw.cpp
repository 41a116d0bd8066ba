/*
 * Draws curves into a pixel port, as strokes of a graphics context, or as a ghost without an
 * object's style. The three families share the same drawers, which sample a curve at
 * flSplineDrawStep and pass the steps to a sink that strokes them. Splines and Beziers run on the
 * nodes' screen coordinates, which must be up to date; fitted splines can also run in model space
 * and project each sample. While a tool is interactive, a fitted spline may stop early and keep
 * its step count in a global of its family.
 */
#include "modelling/curvedraw.h"

#include <algorithm>
#include <cmath>

#include "dimensions/cotation.h"
#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/editline.h"
#include "drawing/vectors.h"
#include "drawing/vectorsqd.h"
#include "interactive/script.h"
#include "model/layer.h"
#include "model/object.h"
#include "modelling/curve.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "viewpoints/print.h"

namespace {

// Inches per hundredth of a millimetre: 2540 of them make one inch.
constexpr double kHundredthMmToInch = 0.001 * 0.39370078;

// Where the step segments of a curve go: the start point, each step from the previous sample to the new one,
// the start of every Bezier segment, and the end.
struct Sink {
    virtual ~Sink() = default;
    virtual void begin(double x, double y) = 0;
    virtual void step(double x0, double y0, double x1, double y1) = 0;
    virtual void segmentStart(double, double) {}
    virtual void end() {}
};

// Clamping comes before the cast, since a value outside the int16_t range has no defined
// conversion: 40000 becomes 32767, while -3.7 is cut towards zero to -3.
int16_t pixel(double v) { return int16_t(std::clamp(std::trunc(v), -32768.0, 32767.0)); }

// The port's pen: MoveTo and LineTo on truncated coordinates, or the line type's dashes per step.
struct PortSink : Sink {
    const EDITLINE* type = nullptr;
    float scale = 1;
    void begin(double x, double y) override {
        if (!type) MoveTo(pixel(x), pixel(y));
    }
    void step(double x0, double y0, double x1, double y1) override {
        if (!type) {
            // The line runs on from where the pen stands, so x0 and y0 go unused and begin() must
            // have come first.
            LineTo(pixel(x1), pixel(y1));
            return;
        }
        const uint8_t fast = bUseFastDraw;
        bUseFastDraw = 0;
        Vector_DrawDottedLine(0, float(x0), float(y0), float(x1), float(y1), type, scale, 0, nullptr, 0, 0, 0);
        bUseFastDraw = fast;
    }
};

// A context's path: one continuous path for solid lines, a separate piece per step with the dash set again
// before it for dashed ones. Bezier segments (when segments is set) are stroked one by one.
struct PathSink : Sink {
    plat::Context* c = nullptr;
    std::vector<double> dash;
    bool segments = false;
    void begin(double x, double y) override {
        plat::BeginPath(c);
        // A dashed path gets its moves from the steps.
        if (dash.empty()) plat::MoveTo(c, x, y);
    }
    void step(double x0, double y0, double x1, double y1) override {
        if (dash.empty()) {
            plat::LineTo(c, x1, y1);
            return;
        }
        plat::SetLineDash(c, dash, 0);
        plat::MoveTo(c, x0, y0);
        plat::LineTo(c, x1, y1);
    }
    void segmentStart(double x, double y) override {
        if (!segments) return;
        // Strokes what has been gathered and opens a new path at the joint, where the next segment
        // goes on.
        plat::StrokePath(c);
        begin(x, y);
    }
    void end() override { plat::StrokePath(c); }
};

// Takes the projected xs and ys, so nodes moved since the last projection would be drawn in their
// old place.
std::vector<CURVEPOINT> screenPoints(const std::vector<NODE>& nodes) {
    std::vector<CURVEPOINT> out;
    out.reserve(nodes.size());
    for (const NODE& n : nodes) out.push_back({n.xs, n.ys, 0});
    return out;
}

void drawSpline(Sink& s, const std::vector<NODE>& nodes, int type, bool keepLastEnd) {
    if (nodes.size() < 3) return;
    const std::vector<CURVEPOINT> p = screenPoints(nodes);
    // The start depends on the type, so it is asked for; drawBezier, by contrast, begins at p[0].
    CURVEPOINT prev = Curve_SplineStart(p.data(), type);
    s.begin(prev.x, prev.y);
    Curve_WalkSpline(p.data(), int(p.size()), type, keepLastEnd, flSplineDrawStep,
                     [&](const CURVEPOINT& q, int, float) {
                         s.step(prev.x, prev.y, q.x, q.y);
                         prev = q;
                         return true;
                     });
    s.end();
}

void drawBezier(Sink& s, const std::vector<NODE>& nodes) {
    if (nodes.size() < 4) return;
    const std::vector<CURVEPOINT> p = screenPoints(nodes);
    CURVEPOINT prev = p[0];
    s.begin(prev.x, prev.y);
    Curve_WalkBezier(p.data(), int(p.size()), flSplineDrawStep, [&](const CURVEPOINT& q, int k, float u) {
        // From the second segment on, u = 0 is the joint. The sink restarts there before the step,
        // which then has no length because prev is already that point.
        if (u == 0 && k > 0) s.segmentStart(q.x, q.y);
        s.step(prev.x, prev.y, q.x, q.y);
        prev = q;
        return true;
    });
    s.end();
}

// The steps drawn by the last interrupted pass of each fitted-spline family.
int g_stepsPort = 0, g_stepsPath = 0, g_stepsGhost = 0;

// The interruption of a fitted spline while an interactive tool runs.
struct Interruption {
    int* stored;
    bool repeat;
    plat::PointF at{};
    int count = 0;
    Interruption(int* s, int r, bool noteAlways) : stored(s), repeat(r == 1) {
        if (bInteractive || noteAlways) at = plat::GetGlobalMouse();
    }
    // A free pass stops once the mouse has left the place it had at construction. If that happens
    // after 37 steps, finish() stores 37, and a repeat pass stops after 37 too, so it covers the
    // same stretch. Without an interactive tool nothing stops.
    bool stop() const {
        if (!bInteractive) return false;
        if (repeat) return count >= *stored;
        const plat::PointF g = plat::GetGlobalMouse();
        return g.x != at.x || g.y != at.y;
    }
    void finish() {
        // A repeat pass leaves the stored count alone, so it can be repeated again; a pass outside
        // interactive use clears it.
        if (!bInteractive) *stored = 0;
        else if (!repeat) *stored = count;
    }
};

void drawFitted(Sink& s, const std::vector<NODE>& nodes, int type, bool flat, float sigma, float startAngle,
                float endAngle, const MODELRECT* rect, Interruption& in, bool printing = false) {
    if (nodes.size() < 2) return;
    std::vector<XYZ> points;
    points.reserve(nodes.size());
    // The nodes are taken last to first, so an interrupted pass shows the part of the curve next
    // to the last node.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        points.push_back(flat ? Curve_FlatPoint(*it) : XYZ{it->x, it->y, it->z});
    FittedSpline curve;
    // The reversed order takes the end angle at its start.
    if (!curve.Prepare(points, type, sigma, endAngle, startAngle)) return;
    const int plane = Model_PlaneIndexOfView(iLastShow);
    // For flat curves this undoes the mapping of Curve_FlatPoint: in plane 2 a node at screen (40,
    // 25) is fitted as (40, 0, 25) and read back from x and z.
    auto screen = [&](const XYZ& p) {
        if (flat) {
            if (plane == 1) return CURVEPOINT{p.y, p.z, 0};
            if (plane == 2) return CURVEPOINT{p.x, p.z, 0};
            return CURVEPOINT{p.x, p.y, 0};
        }
        // The projection reads the model point from the first three places and leaves the screen
        // position in the last two. Without a rectangle the drawing window's is used.
        float q[5] = {p.x, p.y, p.z, 0, 0};
        Model_GetScreenCoord(q, nullptr, rect ? rect : &rectDrawWin);
        if (printing) Print_AdjustNodeScreenCoord(q);  // into the page being printed
        return CURVEPOINT{q[3], q[4], 0};
    };
    CURVEPOINT prev = screen(curve.At(0, true));
    s.begin(prev.x, prev.y);
    Curve_WalkFitted(curve, flSplineDrawStep, [&](const XYZ& p, int, float) {
        // The test stands before the step and the count after it, so count equals the steps really
        // drawn, which a repeat pass relies on.
        if (in.stop()) return false;
        const CURVEPOINT q = screen(p);
        s.step(prev.x, prev.y, q.x, q.y);
        prev = q;
        ++in.count;
        return true;
    });
    in.finish();
    // Reached after an interruption too, so a context still strokes the part gathered so far.
    s.end();
}

// ---- Styles.

double penWidth(int pen) {
    // With no pens the upper bound below would be -1 and the clamp invalid. Otherwise a number out
    // of range takes the nearest entry: pen 20 of 5 gives entry 4.
    if (tabUserPens.iNb <= 0) return 0;
    return tabUserPens.pen[std::clamp(pen, 0, std::min(tabUserPens.iNb, 16) - 1)].flWidth;
}

// The port's pen of the curve's style, swapped into the current port for the call.
struct PortStyle {
    GrafPtr previous;
    PEN* pen = nullptr;
    bool window;
    PortSink sink;
    PortStyle(GrafPtr port, const LAYER* layer, const OBJECT* object, int flags) : window(!port) {
        previous = GetPort();
        // Without a port of its own the call draws into the window's port, which the destructor
        // then flushes.
        SetPort(port ? port : GetWindowPort(hwndDraw));
        LINESTYLE st{};
        Curve_GetStyle(layer, object, &st);
        const RGBColor rgb = Vector_ContrastColour(st.iColor, flags);
        // A width of 25 (0.25 mm) at a resolution of 300 and a corrector of 1 gives 2.95, cut to 2
        // pixels. The floor of 1 keeps a zero width visible.
        const int px = std::max(1, int(penWidth(st.iPen) * kHundredthMmToInch * flCurMediaHRes * flHCorrector));
        RGBForeColor(&rgb);
        // The port's transfer mode stays (the XOR curve of a spline being entered).
        const int16_t mode = GetPort() ? GetPort()->penMode : int16_t(patCopy);
        pen = SelectPen(GetPort(), Create1Pen(1, px, &rgb));
        if (mode == patXor) PenMode(patXor);
        if (st.iLineType != 0) sink.type = EditLine_Get(st.iLineType);
        sink.scale = Cotation_CalculViewScaleRatio(flags);
    }
    ~PortStyle() {
        // Pen and flush act on the current port, so they must come before the earlier port is set
        // again.
        SelectPen(GetPort(), pen);
        if (window && GetPort()) FlushPort(GetPort());
        SetPort(previous);
    }
};

// The context's stroke for the curve's style; rawLayerWidth takes the layer's own thickness when the curve
// follows its layer.
void pathStyle(PathSink& s, plat::Context* c, const LAYER* layer, const OBJECT* object, int flags,
               bool rawLayerWidth) {
    s.c = c;
    LINESTYLE st{};
    Curve_GetStyle(layer, object, &st);
    plat::SetStrokeColour(c, ColourOfRGB(Vector_ContrastColour(st.iColor, flags)));
    const bool ownStyle = object && st.iLayerStyle == 0;
    // The layer's thickness is a width itself, while iPen is an index into the pen table; both
    // count in hundredths of a millimetre.
    const double w = rawLayerWidth && !ownStyle && layer ? double(layer->iThickness) : penWidth(st.iPen);
    plat::SetLineWidth(c, w * kHundredthMmToInch * flCurMediaHRes);
    // A solid sink sets no dash of its own, so one left by an earlier curve has to be cleared
    // here.
    plat::SetLineDash(c, {});
    if (const EDITLINE* type = st.iLineType ? EditLine_Get(st.iLineType) : nullptr) {
        double total = 0;
        for (int i = 0; i < std::min(type->iNb, 16); ++i) {
            s.dash.push_back(std::fabs(type->flDash[i]) * kHundredthMmToInch * flCurMediaHRes * flHCorrector);
            total += s.dash.back();
        }
        // A pattern needs two entries and some length in total; otherwise the empty list makes the
        // curve solid.
        if (s.dash.size() < 2 || !(total > 0)) s.dash.clear();
    }
}

PathSink ghostSink(plat::Context* c, bool dashed) {
    PathSink s;
    // Colour and width are not set here, so the ghost is stroked with what the caller left in the
    // context.
    s.c = c;
    if (dashed) s.dash = {2, 8};
    return s;
}

bool ghostDashed(const LAYER* l) { return l && l->iLineType != 0; }

// Every curve object of the layer, in array order, with the drawer of its geometry (fitted splines flat).
template <auto Spline, auto Bezier, auto Fitted, class Dest>
void drawCurves(Dest dest, LAYER* layer, int flags, const MODELRECT* rect) {
    // The drawers are template arguments called with one fixed list, so a parameter moved in one
    // family must move in the other. A null layer draws nothing.
    for (int i = 0; layer && i < layer->iNbObject; ++i) {
        const OBJECT& o = layer->pObject[i];
        switch (o.iDrawType) {
        case 1: case 2: Spline(dest, layer, &o, flags, o.pNodeList, o.iNbNode, o.iDrawType, 0); break;
        case 3: Bezier(dest, layer, &o, flags, o.pNodeList, o.iNbNode, 3); break;
        // The 1 and 0 stand for flat and no repeat, so an interactive pass records its step count
        // and does not replay one.
        case 6: case 7: Fitted(dest, layer, &o, o.pNodeList, o.iNbNode, o.iDrawType, 1, 0, flags, rect); break;
        default: break;
        }
    }
}

}  // namespace

bool Curve_NodesOf(const LAYER* layer, const int32_t* list, int count, std::vector<NODE>* out) {
    out->clear();
    if (!layer || !list || count <= 0) return false;
    for (int i = 0; i < count; ++i) {
        // On a bad index the output still holds the nodes copied before it, so callers must test
        // the result before using it.
        if (list[i] < 0 || list[i] >= layer->iNbNode) return false;
        out->push_back(layer->pNode[list[i]]);
    }
    return true;
}

// Puts the screen position into the plane of the current view, with the third coordinate 0. The
// fitted drawer reads back the matching pair, so both mappings have to change together.
XYZ Curve_FlatPoint(const NODE& n) {
    switch (Model_PlaneIndexOfView(iLastShow)) {
    case 1: return XYZ{0, n.xs, n.ys};
    case 2: return XYZ{n.xs, 0, n.ys};
    default: return XYZ{n.xs, n.ys, 0};
    }
}

// ---- The pixel-port family.

void Curve_SplineDraw(GrafPtr port, LAYER* layer, const OBJECT* object, int flags, const int32_t* list, int count,
                      int type, int keepLastEnd) {
    std::vector<NODE> nodes;
    if (count < 3 || !Curve_NodesOf(layer, list, count, &nodes)) return;
    PortStyle st(port, layer, object, flags);
    drawSpline(st.sink, nodes, type, keepLastEnd != 0);
}

void Curve_BezierDraw(GrafPtr port, LAYER* layer, const OBJECT* object, int flags, const int32_t* list, int count,
                      int) {
    std::vector<NODE> nodes;
    if (count < 4 || !Curve_NodesOf(layer, list, count, &nodes)) return;
    PortStyle st(port, layer, object, flags);
    drawBezier(st.sink, nodes);
}

void Curve_FittedSplineDraw(GrafPtr port, LAYER* layer, const OBJECT* object, const int32_t* list, int count,
                            int type, int flat, int repeat, int flags, const MODELRECT* rect) {
    std::vector<NODE> nodes;
    if (count < 2 || !Curve_NodesOf(layer, list, count, &nodes)) return;
    PortStyle st(port, layer, object, flags);
    // Two nodes are joined straight by their screen positions, without fitting. This returns
    // before the interruption is set up, so the stored step count stays as it was.
    if (count == 2) {
        st.sink.begin(nodes[0].xs, nodes[0].ys);
        st.sink.step(nodes[0].xs, nodes[0].ys, nodes[1].xs, nodes[1].ys);
        return;
    }
    float sigma, a, b;
    Curve_FittedParameters(object, &sigma, &a, &b);
    Interruption in(&g_stepsPort, repeat, false);
    drawFitted(st.sink, nodes, type, flat != 0, sigma, a, b, rect, in, (flags & DRAWF_PRINT) != 0);
}

void Curve_DrawLayer(GrafPtr port, LAYER* layer, int flags, const MODELRECT* rect) {
    drawCurves<Curve_SplineDraw, Curve_BezierDraw, Curve_FittedSplineDraw>(port, layer, flags, rect);
}

// ---- The path-based family.

void Curve_SplineDrawQUARTZ(plat::Context* c, LAYER* layer, const OBJECT* object, int flags, const int32_t* list,
                            int count, int type, int keepLastEnd) {
    std::vector<NODE> nodes;
    if (!c || count < 3 || !Curve_NodesOf(layer, list, count, &nodes)) return;
    PathSink s;
    // With true, a curve that follows its layer is as wide as the layer's thickness; the Bezier
    // drawer passes false and takes the pen table's width.
    pathStyle(s, c, layer, object, flags, true);
    drawSpline(s, nodes, type, keepLastEnd != 0);
}

void Curve_BezierDrawQUARTZ(plat::Context* c, LAYER* layer, const OBJECT* object, int flags, const int32_t* list,
                            int count, int) {
    std::vector<NODE> nodes;
    if (!c || count < 4 || !Curve_NodesOf(layer, list, count, &nodes)) return;
    PathSink s;
    pathStyle(s, c, layer, object, flags, false);
    s.segments = true;
    drawBezier(s, nodes);
}

void Curve_FittedSplineDrawQUARTZ(plat::Context* c, LAYER* layer, const OBJECT* object, const int32_t* list,
                                  int count, int type, int flat, int repeat, int flags, const MODELRECT* rect) {
    std::vector<NODE> nodes;
    if (!c || count < 2 || !Curve_NodesOf(layer, list, count, &nodes)) return;
    PathSink s;
    pathStyle(s, c, layer, object, flags, true);
    float sigma, a, b;
    Curve_FittedParameters(object, &sigma, &a, &b);
    Interruption in(&g_stepsPath, repeat, true);
    drawFitted(s, nodes, type, flat != 0, sigma, a, b, rect, in, (flags & DRAWF_PRINT) != 0);
}

void Curve_DrawLayerQUARTZ(plat::Context* c, LAYER* layer, int flags, const MODELRECT* rect) {
    if (!c || !layer || layer->iNbObject <= 0) return;
    // The drawers change stroke colour, width and dash; saving the state around the layer hides
    // that from the caller. A drawer called directly leaves its settings in the context.
    plat::SaveState(c);
    drawCurves<Curve_SplineDrawQUARTZ, Curve_BezierDrawQUARTZ, Curve_FittedSplineDrawQUARTZ>(c, layer, flags, rect);
    plat::RestoreState(c);
}

// ---- The ghost family.

void Curve_SplineGhostNodes(plat::Context* c, bool dashed, const std::vector<NODE>& nodes, int type,
                            int keepLastEnd) {
    if (!c) return;
    PathSink s = ghostSink(c, dashed);
    drawSpline(s, nodes, type, keepLastEnd != 0);
}

void Curve_BezierGhostNodes(plat::Context* c, bool dashed, const std::vector<NODE>& nodes) {
    if (!c) return;
    PathSink s = ghostSink(c, dashed);
    s.segments = true;
    drawBezier(s, nodes);
}

void Curve_FittedGhostNodes(plat::Context* c, bool dashed, const std::vector<NODE>& nodes, int type, int flat,
                            int repeat, int, const MODELRECT* rect) {
    if (!c) return;
    PathSink s = ghostSink(c, dashed);
    // The ghost's own counter keeps its passes apart from those of the port and path drawers.
    Interruption in(&g_stepsGhost, repeat, true);
    // There is no object to read from here, so the ghost takes a fixed tension of -0.15 and end
    // angles of 0, and may differ from a curve with values of its own.
    drawFitted(s, nodes, type, flat != 0, -0.15f, 0, 0, rect, in);
}

void Curve_SplineDrawGhost(plat::Context* c, const LAYER* layer, const int32_t* list, int count, int type,
                           int keepLastEnd) {
    std::vector<NODE> nodes;
    // The count needs no further test: drawSpline draws nothing for fewer than three nodes.
    if (Curve_NodesOf(layer, list, count, &nodes)) Curve_SplineGhostNodes(c, ghostDashed(layer), nodes, type, keepLastEnd);
}

void Curve_BezierDrawGhost(plat::Context* c, const LAYER* layer, const int32_t* list, int count, int) {
    std::vector<NODE> nodes;
    if (Curve_NodesOf(layer, list, count, &nodes)) Curve_BezierGhostNodes(c, ghostDashed(layer), nodes);
}

void Curve_FittedSplineDrawGhost(plat::Context* c, LAYER* layer, const int32_t* list, int count, int type, int flat,
                                 int repeat, int flags, const MODELRECT* rect) {
    std::vector<NODE> nodes;
    // The flags have no effect past this call, as the callee leaves them unnamed: a ghost gets no
    // page adjustment for printing.
    if (Curve_NodesOf(layer, list, count, &nodes))
        Curve_FittedGhostNodes(c, ghostDashed(layer), nodes, type, flat, repeat, flags, rect);
}
