// Curves turned into model geometry: a chain of new nodes along a curve object, joined by vectors and grouped into
// a new plain object. Splines and Bezier curves are sampled per segment at the conversion step, fitted splines over
// their whole parameter range, or cut into pieces of equal arc length by count or by length (the regular split).
// The curve settings dialog edits the steps, the regular split and the split settings it shares with the polyline
// split.
#pragma once

#include <cstdint>

struct LAYER;
struct OBJECT;

// Fitted splines are converted by the regular split (not kept between runs).
extern uint8_t bSplineSplitRegular;
// The fraction of a parameter interval per chord when the split measures lengths (not kept between runs).
extern float flSplineSplitPrecision;

void Curve_SplineTransfertTo3D(LAYER* layer, const OBJECT* object);
void Curve_BezierTransfertTo3D(LAYER* layer, const OBJECT* object);
void Curve_FittedTransfertTo3D(LAYER* layer, const OBJECT* object);
// Always 0. A spacing not smaller than the curve's length, or a spacing or precision that is not positive, is
// refused on the status bar with two beeps and adds nothing.
int Curve_FittedSplitRegular(LAYER* layer, const OBJECT* object, float precision);

// The curve settings dialog: 1 OK, 2 Cancel. The precision arrows take effect at once, also when cancelled.
int SplineSetup_DialogMain();

// Installs the conversion command and the curve settings command.
void Curve3D_InstallCommands();
