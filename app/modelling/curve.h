// Curve objects: objects of a layer whose draw type makes their node list the control polygon of a curve (1 open
// spline "SPN", 2 closed spline "SPC", 3 Bezier "BEZ", 6 open fitted spline "SPF", 7 closed fitted spline "SCF").
// Their geometry, shared by drawing, hit tests and node insertion; the draw style they carry; the optional tension
// data of fitted splines; making curves from the node selection; finding and counting curves.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/model.h"
#include "panels/linestyle.h"

struct OBJECT;

// ---- Geometry. The same formulas serve screen positions (z 0) and model coordinates.
struct CURVEPOINT {
    double x, y, z;
};
// A sample of a curve: the point, its segment and its parameter in the segment (or along the whole curve for
// fitted splines). Answers false to stop the walk.
using CURVESAMPLE = std::function<bool(const CURVEPOINT& p, int segment, float u)>;

// Splines (types 1, 2; at least 3 nodes): every segment sampled at u = 0, s, 2s, ... while u <= 1 + s/2 (s the
// step). keepLastEnd leaves the last control point of an open spline as it is (the curve ends at the middle of
// its last two nodes). False when the walk was stopped or there is no curve.
bool Curve_WalkSpline(const CURVEPOINT* nodes, int count, int type, bool keepLastEnd, float step,
                      const CURVESAMPLE& sample);
// Where a drawn spline starts: the first node (open) or the middle of the first two (closed).
CURVEPOINT Curve_SplineStart(const CURVEPOINT* nodes, int type);
// The point of one spline segment from its three control points.
CURVEPOINT Curve_SplinePoint(const CURVEPOINT& l, const CURVEPOINT& m, const CURVEPOINT& r, double u);
// Bezier curves (type 3; at least 4 nodes): segment k of nodes 3k..3k+3, sampled as splines are.
bool Curve_WalkBezier(const CURVEPOINT* nodes, int count, float step, const CURVESAMPLE& sample);
CURVEPOINT Curve_BezierPoint(const CURVEPOINT* p4, double t);

// A fitted spline (types 6, 7) prepared for sequential evaluation: the points purged, the spline under tension
// prepared open or closed with the tension and the start and end angles.
class FittedSpline {
public:
    // points in curve order. False when there is no curve: fewer than two purged points, a failed open
    // preparation, or a coefficient that is not finite.
    bool Prepare(const std::vector<XYZ>& points, int type, float sigma, float startAngle, float endAngle);
    int Count() const { return n_; }
    // The point at t; restart resets the sequential search (the first evaluation of a pass).
    XYZ At(float t, bool restart);
    // The segment of the last evaluation, counted from 0 (-1 the closing segment of a closed curve).
    int Segment() const { return index_ - 2; }

private:
    bool closed_ = false;
    int n_ = 0;
    std::vector<XYZ> p_, m_;
    std::vector<float> work_;
    float S_ = 0, sigma_ = 0;
    int index_ = 2;
    float run_ = 0;
};
// The samples of a prepared fitted spline after its start: t = s/n, 2s/n, ... while t <= 1 + s/(2n) (n the purged
// count); none when s/n > 1. sample gets the segment of each evaluation. False when stopped.
bool Curve_WalkFitted(FittedSpline& curve, float step, const std::function<bool(const XYZ& p, int segment, float t)>& sample);
// The tension and angles a fitted-spline operation uses: the object's data when it has all three fields (finite;
// a tension nearer zero than 0.05 taken as 0.05 of its sign), else sigma -0.15 and both angles 0.
void Curve_FittedParameters(const OBJECT* object, float* sigma, float* startAngle, float* endAngle);

// ---- Style and data.
// The curve's own style when it has one that does not follow the layer, else the layer's colour, the pen nearest
// to its thickness and its line type. Always 1.
int Curve_GetStyle(const LAYER* layer, const OBJECT* object, LINESTYLE* style);
// The fitted-spline data: 1 when the tension and both tangents are there. sigma and the start angle are written
// as soon as they are read. Angles: atan2(-y, x) - pi of the start tangent, atan2(-y, x) + pi of the end one.
int Curve_GetFittedData(const OBJECT* object, float* sigma, float* startAngle, float* endAngle);

// ---- Queries.
// The first curve of the layer whose node list holds every selected node; -1 when none.
int Curve_Find(const LAYER* layer);
int Curve_GetCurveCount(const LAYER* layer);
// The one unlocked user layer with at least that many selected nodes; null when there is none or more than one.
LAYER* Curve_SingleSelectedLayer(int least);

// ---- Making curves from the selection (commands 415 and 655; 416, the Bezier curve, in bezierfit.h): in every
// unlocked user layer with selected nodes
// an object with exactly those nodes becomes the curve, else a new object is made. With draw the curve is drawn
// at once in the drawing window.
void Curve_SplineCreateFromSelection(int draw);
void Curve_FittedCreateFromSelection(int draw);
// Installs the handlers of the commands that make curves from the selection, turn them into geometry and set
// them up.
void Curve_InstallCommands();
