/*
 * Turns the selected curve into new nodes and vectors of its own layer, grouped into a new object,
 * and edits the settings that steer this. The command handler finds the curve, records undo,
 * copies the object and picks a converter by draw type. The converters copy the curve's points,
 * empty the selection, feed samples to a chain that joins neighbours, and build the object from
 * what is then selected, so this order matters. Steps and split settings are globals which the
 * dialog writes and the next conversion reads.
 */
#include "modelling/curve3d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "drawing/drawwin.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/vector.h"
#include "modelling/curve.h"
#include "modelling/curvedraw.h"
#include "modelling/curvehit.h"
#include "modelling/dialogrun.h"
#include "modelling/spline.h"
#include "shell/command.h"
#include "shell/globals.h"
#include "view/selection.h"
#include "view/undo.h"
#include "viewpoints/pov.h"
#include "windowing/dialog.h"
#include "windowing/editfield.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

uint8_t bSplineSplitRegular = 0;
float flSplineSplitPrecision = 0.001f;

namespace {

// The chain of new nodes: every node after the first gets a vector from the one before.
class Chain {
public:
    // The node count at construction marks where the chain starts, so build the chain right before
    // the first add.
    explicit Chain(LAYER* l) : l_(l), first_(l->iNbNode) {}
    bool add(double x, double y, double z) {
        if (!Node_Add2(l_, float(x), float(y), float(z), nullptr)) return false;
        // The first node gets no vector, since the node before it in the layer does not belong to
        // this chain.
        if (l_->iNbNode - first_ > 1) Vector_Add(l_, -1, -2, 0, nullptr, 1, 0);
        return true;
    }
    int first() const { return first_; }
    int count() const { return l_->iNbNode - first_; }

private:
    LAYER* l_;
    int first_;
};

// The new object is made from the selection, so the old one is dropped before any node is added;
// otherwise its nodes would be grouped with the curve's.
void begin() { Selection_Free(nullptr); }

// The common end: the new nodes grouped into an object, the counts shown, the window redrawn.
void finish(LAYER* l) {
    Selection_Draw(-1);
    Object_CreateFromSelection(l, LS(162), 0, 0);
    LAY_SetPointCount();
    if (hwndDraw) RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// A null object or a bad node index yields an empty result, which the callers' minimum counts then
// reject.
std::vector<CURVEPOINT> modelPoints(const LAYER* l, const OBJECT* o) {
    std::vector<CURVEPOINT> out;
    std::vector<NODE> nodes;
    if (!o || !Curve_NodesOf(l, o->pNodeList, o->iNbNode, &nodes)) return out;
    for (const NODE& n : nodes) out.push_back({n.x, n.y, n.z});
    return out;
}

void status(const char* text) { SBAR_Action(SBAR_SETTEXT | SBAR_BACKCOLOR, 3, text, 0, &COLOR_TIPYELLOW, 0, nullptr); }

void refuse(double spacing, double length) {
    char text[200];
    std::snprintf(text, sizeof text, "%s %.3f > %.3f", LS(178), spacing, length);
    status(text);
    Sound(1);
}

// The curve prepared in double precision for the length measures: the nodes in their order, tension -1, end
// angles 0, open (type 6) or closed (7).
struct DoubleCurve {
    int n = 0;
    bool closed = false;
    std::vector<XYZD> p, m;
    std::vector<double> work;
    double S = 0, sigma = -1.0;
    int index = 0;
    double run = 0;

    bool prepare(const LAYER* l, const OBJECT* o) {
        std::vector<NODE> nodes;
        if (!o || o->iNbNode < 2 || !Curve_NodesOf(l, o->pNodeList, o->iNbNode, &nodes)) return false;
        closed = o->iDrawType == 7;
        n = int(nodes.size());
        // The points are numbered from 1: p[0] stays unused and p[n] is the last node.
        p.assign(size_t(n) + 1, XYZD{0, 0, 0});
        for (int i = 0; i < n; ++i) p[size_t(i) + 1] = XYZD{nodes[size_t(i)].x, nodes[size_t(i)].y, nodes[size_t(i)].z};
        // The purge may lower n, so the arrays below are sized after it and a curve left with
        // fewer than two nodes is turned away. From here on n, not p.size(), tells how many points
        // count.
        Spline_PurgeDoubleNodeList(p.data(), &n);
        if (n < 2) return false;
        m.assign(size_t(n) + 1, XYZD{0, 0, 0});
        work.assign(2 * (size_t(n) + 1), 0.0);
        double a = 0, b = 0;
        if (closed) Spline_ClosedPrepareDoubleData(n, p.data(), &a, &b, m.data(), work.data(), &S, &sigma);
        else Spline_PrepareDoubleData(n, p.data(), &a, &b, m.data(), work.data(), &S, &sigma);
        return std::isfinite(S) && S > 0;
    }
    // Measures up to t from a point already known, parameter t0 at length L0, so a search can go
    // on from its lower bound instead of from the curve's start.
    double lengthAt(double t, XYZD* out, double t0, double L0, double fraction) {
        return closed ? Spline_ClosedGetCurveLengthAtT(t, out, n, p.data(), m.data(), S, sigma, &index, &run, t0, L0,
                                                       fraction)
                      : Spline_GetCurveLengthAtT(t, out, n, p.data(), m.data(), S, sigma, &index, &run, t0, L0,
                                                 fraction);
    }
    XYZD at(double t) {
        XYZD out{0, 0, 0};
        if (closed) Spline_ClosedGetDouble3DNode(t, &out, n, p.data(), m.data(), S, sigma, &index, &run);
        else Spline_GetDouble3DNode(t, &out, n, p.data(), m.data(), S, sigma, &index, &run);
        return out;
    }
};

}  // namespace

void Curve_SplineTransfertTo3D(LAYER* l, const OBJECT* o) {
    const std::vector<CURVEPOINT> p = modelPoints(l, o);
    if (p.size() < 3) return;
    begin();
    Chain chain(l);
    // Every segment after the first starts where the one before ended: its first sample is left out.
    Curve_WalkSpline(p.data(), int(p.size()), o->iDrawType, false, flSplineTo3DStep,
                     [&](const CURVEPOINT& q, int segment, float u) {
                         if (segment > 0 && u == 0) return true;
                         return chain.add(q.x, q.y, q.z);
                     });
    finish(l);
}

void Curve_BezierTransfertTo3D(LAYER* l, const OBJECT* o) {
    const std::vector<CURVEPOINT> p = modelPoints(l, o);
    // Four points make one cubic segment; with fewer, the selection is left as it was.
    if (p.size() < 4) return;
    begin();
    Chain chain(l);
    Curve_WalkBezier(p.data(), int(p.size()), flSplineTo3DStep, [&](const CURVEPOINT& q, int segment, float u) {
        if (segment > 0 && u == 0) return true;
        return chain.add(q.x, q.y, q.z);
    });
    finish(l);
}

void Curve_FittedTransfertTo3D(LAYER* l, const OBJECT* o) {
    std::vector<NODE> nodes;
    if (!o || o->iNbNode < 2 || !Curve_NodesOf(l, o->pNodeList, o->iNbNode, &nodes)) return;
    FittedSpline curve;
    // The checks come before begin(), so a curve that cannot be prepared leaves selection and
    // layer untouched.
    if (!Curve_PrepareFitted(o, nodes, o->iDrawType, &curve)) return;
    begin();
    Chain chain(l);
    const XYZ start = curve.At(0, true);
    if (chain.add(start.x, start.y, start.z)) {
        // The step runs over the whole curve, whatever its number of nodes.
        const float s = flSplineTo3DStep;
        // A step of 0.25 gives t = 0.25, 0.5, 0.75 and 1. The half step of slack keeps the last
        // sample when the summed floats come out slightly above 1. A step of zero would loop
        // without end, hence the test.
        if (s > 0 && s <= 1)
            for (float t = s; t <= 1 + s / 2; t += s) {
                const XYZ q = curve.At(t, false);
                if (!chain.add(q.x, q.y, q.z)) break;
            }
    }
    finish(l);
}

// Places nodes at equal arc lengths: it measures the whole curve, then searches for the parameter
// of each target length in rising order.
int Curve_FittedSplitRegular(LAYER* l, const OBJECT* o, float precision) {
    DoubleCurve c;
    if (!l || !c.prepare(l, o)) return 0;
    Selection_Draw(-1);
    begin();
    XYZD end{0, 0, 0};
    c.index = 0;
    // The total is measured with a fixed fraction, not with the caller's precision, which is
    // checked further down.
    const double L = c.lengthAt(1, &end, 0, 0, 1e-4);
    const bool byLength = bPolySplitByLength != 0;
    const double h = flPolySplitLength;
    if (byLength && h >= L) {
        refuse(h, L);
        return 0;
    }
    // A spacing or a precision that is not positive would never reach the curve's end.
    if ((byLength && !(h > 0)) || !(precision > 0)) {
        status(byLength && !(h > 0) ? "Split: the spacing must be greater than zero"
                                    : "Split: the precision must be greater than zero");
        Sound(1);
        return 0;
    }
    Chain chain(l);
    const XYZD start = c.at(0);
    if (!chain.add(start.x, start.y, start.z)) return 0;
    double tPrev = 0, LPrev = 0;
    // The point at arc length T, found by bisection of the parameter from the previous node.
    auto place = [&](double T) {
        // Trace for a curve of length 8 covered at even speed, T = 2: t = 1 measures 8, too long;
        // t = 0.5 measures 4, too long; t = 0.25 measures 2, found. The next search starts from
        // here, so targets must increase.
        double lo = tPrev, loLength = LPrev, hi = 1, t = 1, u = 0;
        XYZD q{0, 0, 0};
        for (;;) {
            u = c.lengthAt(t, &q, lo, loLength, precision);
            if (std::fabs(u - T) < 1e-6) break;
            // Too long moves the upper bound; too short moves the lower bound together with its
            // length, because the next measure starts from there.
            if (u > T) hi = t;
            else lo = t, loLength = u;
            // Ends the search when the measure cannot come within 1e-6 of T; from a range of 1
            // that takes 34 halvings. Leaving before t moves keeps t, u and q describing the same
            // point.
            if (hi - lo <= 1e-10) break;
            t = (lo + hi) / 2;
        }
        tPrev = t, LPrev = u;
        return chain.add(q.x, q.y, q.z);
    };
    if (byLength) {
        // With L = 10 and h = 3 the nodes lie at 0, 3, 6 and 9.
        for (double T = h; T < L; T += h)
            if (!place(T)) break;
    } else {
        // N pieces of an open curve need N + 1 nodes: the start, N - 1 searched ones and the end.
        // For N = 4 and L = 10 the targets are 2.5, 5 and 7.5. A closed curve needs N nodes, as
        // its last piece runs back to the first.
        const int N = iDDPolySplit;
        bool ok = true;
        for (int k = 1; ok && k < N; ++k) ok = place(k * L / N);
        if (ok && !c.closed) {
            const XYZD& last = c.p[size_t(c.n)];
            chain.add(last.x, last.y, last.z);
        } else if (ok && chain.count() > 2) {
            // With two nodes the closing vector would repeat the one between them, so it takes at
            // least three.
            Vector_Add(l, l->iNbNode - 1, chain.first(), 0, nullptr, 1, 0);
        }
    }
    char length[64];
    std::snprintf(length, sizeof length, " : %.5f", L);
    status("");
    SBAR_SetPaneTextUtf8(3, UTIL_MacRomanToUtf8(LS(177)) + " " + Object_NameUtf8(*o) + length);
    finish(l);
    return 0;
}

namespace {

// The precision's exponent d, precision 10^-(d + 1), shown beside the arrows.
void showPrecisionDigits(HWND d, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%s%i", LS(185), digits);
    Static_SetText(d, 20, text);
}

plat::OSStatus setupHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    HWND d = static_cast<HWND>(user);
    const int item = GETDITEMFROMCONTROL(d, DialogRun_Control(e));
    switch (item) {
    case 1: {
        // In order, each setting stored once read; the first field that does not evaluate keeps the dialog open.
        int n = 0;
        double v = 0;
        if (!Edit_GetInt(d, 8, &n, 2, 10000, 1)) return plat::noErr;
        // The fields hold counts, the globals steps: 20 entered is stored as 0.05.
        flSplineDrawStep = 1.0f / float(n);
        if (!Edit_GetInt(d, 10, &n, 2, 10000, 1)) return plat::noErr;
        flSplineTo3DStep = 1.0f / float(n);
        if (!Edit_GetInt(d, 16, &n, 2, 10000, 1)) return plat::noErr;
        iDDPolySplit = n;
        if (!Edit_GetFloat(d, 17, &v, 1, 1)) return plat::noErr;
        flPolySplitLength = float(v);
        if (!Edit_GetFloat(d, 18, &v, 0, 1)) return plat::noErr;
        flSplineSplitPrecision = float(v);
        bSplineSplitRegular = Button_GetCheck(d, 12) == 1 ? 1 : 0;
        bPolySplitByLength = Button_GetCheck(d, 15) == 1 ? 1 : 0;
        UTIL_EndModalDialog(d, 1);
        return plat::noErr;
    }
    case 2: UTIL_EndModalDialog(d, 2); return plat::noErr;
    case 11: case 12: CheckRadioButton(d, 11, 2, item); return plat::noErr;
    case 14: case 15: CheckRadioButton(d, 14, 2, item); return plat::noErr;
    case 19: {
        // The arrows wrap round (6 up to 0, 0 down to 6); the precision follows at once.
        const int digits = UTIL_GetValueCtrl(GETDITEM(d, 19));
        flSplineSplitPrecision = float(1.0 / std::pow(10.0, digits + 1));
        showPrecisionDigits(d, digits);
        // OK reads this field back into the same global, so the field has to follow the arrows.
        Edit_SetFloat(d, 18, flSplineSplitPrecision, 0, 8);
        return plat::noErr;
    }
    default: return plat::eventNotHandledErr;
    }
}

}  // namespace

int SplineSetup_DialogMain() {
    HWND d = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_SplineSetup", "SplineSetup", &d)) return 2;
    // The inverse of the arrows' formula: 0.001 has the logarithm -3, which gives 2. A typed
    // 0.0005 (about -3.3) rounds to 2 as well, and values finer than the arrows reach show as 6.
    const int digits = std::clamp(-int(std::lround(std::log10(double(flSplineSplitPrecision)))) - 1, 0, 6);
    UTIL_SetValueCtrl(GETDITEM(d, 19), digits);
    showPrecisionDigits(d, digits);
    Edit_SetFloat(d, 8, 1.0f / flSplineDrawStep, 0, 8);
    Edit_SetFloat(d, 10, 1.0f / flSplineTo3DStep, 0, 8);
    Edit_SetInt(d, 16, iDDPolySplit);
    Edit_SetFloat(d, 17, flPolySplitLength, 1, 8);
    Edit_SetFloat(d, 18, flSplineSplitPrecision, 0, 8);
    CheckRadioButton(d, 11, 2, bSplineSplitRegular ? 12 : 11);
    CheckRadioButton(d, 14, 2, bPolySplitByLength ? 15 : 14);
    return DialogRun_Modal(d, setupHandler, d, GETDITEM(d, 8), false);
}

namespace {

int32_t toGeometry(COMMANDCALL& call) {
    LAYER* l = Curve_SingleSelectedLayer(1);
    const int k = l ? Curve_Find(l) : -1;
    const int32_t off = !l ? Command_Off("select nodes in one unlocked layer (the selection lies in none or several)")
                        : k < 0 ? Command_Off("the selection holds no curve")
                                : 0;
    if (Command_Gate(call, off)) return call.state;
    Undo_AddToUndo(l->iNum, 1, 417, 1, UNDO_NODES | UNDO_VECTORS | UNDO_OBJECTS | UNDO_SELECTION);
    // A copy: the conversion adds an object, which may move the layer's object array.
    OBJECT o = l->pObject[k];
    // The struct copy still shares the layer's node list, so the list is copied too and o pointed
    // at it. Both live until the converter is done.
    std::vector<int32_t> nodes(o.pNodeList, o.pNodeList + o.iNbNode);
    o.pNodeList = nodes.data();
    switch (o.iDrawType) {
    case 1: case 2: Curve_SplineTransfertTo3D(l, &o); break;
    case 3: Curve_BezierTransfertTo3D(l, &o); break;
    case 6: case 7:
        if (bSplineSplitRegular) Curve_FittedSplitRegular(l, &o, flSplineSplitPrecision);
        else Curve_FittedTransfertTo3D(l, &o);
        break;
    default: break;
    }
    return Command_Finish(call, CommandOutcome::ActedRedraw);
}

// The view shows curves.
constexpr uint32_t kPovShowsCurves = 0x20;

int32_t settings(COMMANDCALL& call) {
    if (Command_Gate(call, 0)) return call.state;
    // OK may have changed the drawing step, which shows in a view with curves; after Cancel this
    // command repaints nothing.
    if (SplineSetup_DialogMain() == 1 && pCurPov && (pCurPov->dwFlags & kPovShowsCurves) && hwndDraw)
        RedrawWindow(hwndDraw, nullptr, 0, 6);
    return Command_Finish(call, CommandOutcome::Acted);
}

}  // namespace

void Curve3D_InstallCommands() {
    // 417 is also the number toGeometry hands to its undo record; keep the two equal.
    Command_SetHandler(417, toGeometry);
    Command_SetHandler(545, settings);
}
