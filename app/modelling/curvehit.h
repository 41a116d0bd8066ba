// Curve hit tests and node insertion: a curve walked with its drawing samples, each step tested against a window
// point within the pick distance; the curve under a point; and the insertion of nodes at the picked place (open
// splines cut into pieces that keep their shape, Bezier curves split by de Casteljau, fitted splines given a node
// on the curve). A closed spline is cut open at the picked segment into two open splines of the same shape.
#pragma once

#include <cstdint>
#include <vector>

#include "interactive/script.h"
#include "model/model.h"

struct OBJECT;
class FittedSpline;

// A fitted spline prepared from its nodes in their order (the object's tension and angles, or the defaults), as
// the hit test, the insertion and the conversion to 3D take it.
bool Curve_PrepareFitted(const OBJECT* object, const std::vector<NODE>& nodes, int type, FittedSpline* curve);

// 1 on a hit, with the segment and the parameter of the sample that ended the step hit.
int Curve_SplineMatch(const LAYER* layer, const int32_t* nodes, int count, int type, int x, int y, int* segment,
                      float* parameter);
int Curve_BezierMatch(const LAYER* layer, const int32_t* nodes, int count, int type, int x, int y, int* segment,
                      float* parameter);
// Segment: the segment of the purged point list counted from 0, -1 the closing segment of a closed curve.
int Curve_FittedSplineMatch(const LAYER* layer, const OBJECT* object, const int32_t* nodes, int count, int type,
                            int x, int y, int* segment, float* parameter);
// The object's own hit test by its type; 0 for an object that is no curve.
int Curve_Match(const LAYER* layer, const OBJECT* object, int x, int y, int* segment, float* parameter);
// The first curve under the window point in the layers that selection searches.
int Curve_Search(int x, int y, int* layerSlot, int* object);

// The insertion at the running tool's last pick: 1, or 0 when the undo record is refused.
uint8_t Curve_InsertNode(const SCRIPT* step);
void Curve_SplineInsertNode(LAYER* layer, int object, int segment);
void Curve_BezierInsertNode(LAYER* layer, int object, int segment, float t);
void Curve_FittedSplineInsertNode(LAYER* layer, int object, int segment, float t);
