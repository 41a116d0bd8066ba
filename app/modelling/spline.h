// Splines under tension through an ordered list of 3D points, open or closed, in single and double precision:
// the parametric spline under tension of A. K. Cline (CACM algorithm 476), carried to three coordinates.
//
// Lists are used from index 1 to n (element 0 is never read or written). Calling order: purge the list, prepare
// once, then evaluate. A pass along one curve gives its first parameter as a non-negative value (which resets
// the state: index and running length) and every later one as the negative of a larger parameter, so that each
// evaluation continues the segment search where the previous one stopped.
//
// The tension sigma shapes the curve (near 0 a cubic spline, large the polygon); for an open curve its sign says
// where the end slopes come from: negative, from the first and last three points; otherwise the caller's angles
// (radians in the x-y plane, counter-clockwise from x, the positive sense from P1 towards Pn).
#pragma once

#include "model/model.h"

// Consecutive equal points are dropped (exact comparison), then a last point equal to the first; n is updated.
void Spline_PurgeNodeList(XYZ* points, int* n);
void Spline_PurgeDoubleNodeList(XYZD* points, int* n);

// The open curve. work: 2(n + 1) scalars. Writes the coefficients, the polygon length S and, for a negative
// tension, the computed end angles. The single-precision form answers 0 when a segment after the first has no
// length or the first diagonal term is zero or not a number, else 1.
int Spline_PrepareData(int n, XYZ* points, float* theta1, float* thetan, XYZ* coefficients, float* work, float* S,
                       float* sigma);
void Spline_PrepareDoubleData(int n, XYZD* points, double* theta1, double* thetan, XYZD* coefficients, double* work,
                              double* S, double* sigma);
// The closed curve (the closing segment Pn to P1 included in S).
void Spline_ClosedPrepareData(int n, XYZ* points, XYZ* coefficients, float* work, float* S, float* sigma);
void Spline_ClosedPrepareDoubleData(int n, XYZD* points, double* unused1, double* unused2, XYZD* coefficients,
                                    double* work, double* S, double* sigma);

// The point at parameter t (0 the first point, 1 the end) with the state (segment index, running length).
void Spline_Get3DNode(float t, XYZ* out, int n, const XYZ* points, const XYZ* coefficients, float S, float sigma,
                      int* index, float* length);
void Spline_GetDouble3DNode(double t, XYZD* out, int n, const XYZD* points, const XYZD* coefficients, double S,
                            double sigma, int* index, double* length);
void Spline_ClosedGet3DNode(float t, XYZ* out, int n, const XYZ* points, const XYZ* coefficients, float S,
                            float sigma, int* index, float* length);
void Spline_ClosedGetDouble3DNode(double t, XYZD* out, int n, const XYZD* points, const XYZD* coefficients,
                                  double S, double sigma, int* index, double* length);

// The arc length at t, measured from t0 (whose length L0 is known) with chords of the parameter step
// (t - t0) * fraction, the piece up to t included; out receives the point at t.
double Spline_GetCurveLengthAtT(double t, XYZD* out, int n, const XYZD* points, const XYZD* coefficients, double S,
                                double sigma, int* index, double* length, double t0, double L0, double fraction);
double Spline_ClosedGetCurveLengthAtT(double t, XYZD* out, int n, const XYZD* points, const XYZD* coefficients,
                                      double S, double sigma, int* index, double* length, double t0, double L0,
                                      double fraction);
