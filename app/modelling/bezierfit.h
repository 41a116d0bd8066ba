// Cubic Bezier fitting of an ordered run of a layer's nodes within an error (P. J. Schneider's fitting of
// digitised curves): chord-length parameters, a least-squares segment with fixed end tangents, the maximum-error
// test, Newton-Raphson reparametrisation and recursive splitting at the worst point with a centre tangent. The
// result goes back into the layer: the inner control points become new nodes, and the layer's node selection is
// extended, in order, with the control polygon (the first node, then per segment its two inner control points and
// its end node).
#pragma once

#include <cstdint>
#include <vector>

#include "model/model.h"

// Fits nodes[first..last]. tangent1 points along the curve at the first node, tangent2 back into it at the last;
// error bounds the squared distance of every node to the curve.
void Spline_BezierFitCubic(LAYER* layer, const int32_t* nodes, int first, int last, const XYZD* tangent1,
                           const XYZD* tangent2, double error);
std::vector<double> Spline_ChordlengthParametrize(const LAYER* layer, const int32_t* nodes, int first, int last);
// The four control points of the least-squares segment.
std::vector<XYZD> Spline_GenerateBezier(const LAYER* layer, const int32_t* nodes, int first, int last,
                                        const std::vector<double>& u, const XYZD& tangent1, const XYZD& tangent2);
// The largest squared distance of an inner node to the segment, and the node where it is (ties: the later).
double Spline_BezierComputeMaxError(const LAYER* layer, const int32_t* nodes, int first, int last,
                                    const std::vector<XYZD>& bezier, const std::vector<double>& u, int* split);
double Spline_NewtonRaphsonRootFind(const LAYER* layer, const std::vector<XYZD>& bezier, int node, double u);
// The point at t of a Bezier curve of the given degree (degree + 1 control points).
XYZD Spline_Bezier(int degree, const XYZD* points, double t);

// Command 416: the selected nodes of every unlocked layer with three or more become the end points of a fitted
// Bezier curve object; refused with two beeps when the selected nodes all lie at one place.
void Curve_BezierCreateFromSelection();
