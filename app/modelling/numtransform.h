// The numeric transforms of the selection: a translation by a vector typed (with a live preview of the moved
// selection drawn over the model), a rotation by an angle about an axis, and a scaling by three factors about a
// centre. The dialogs only collect the numbers; the commands record undo and move the selection.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

// The power of ten that one mouse-wheel notch adds to a numeric field (-1: 0.1), shared with the rotation step.
extern int8_t sbSpeed_Digit;

// The translation: 1 after OK with the vector in dx, dy, dz; 2 after Cancel. Opens on the last measured vector
// from the selection's hot node; the distance, the vector, the start and the arrival follow one another as typed.
int NumericTranslate_DialogMain(float* dx, float* dy, float* dz);
// The rotation: the angle (degrees), the axis perpendicular to a view plane (ortho 1: plane 0 XY, 1 YZ, 2 XZ, where
// it crosses that plane o1, o2) or through two points. Proposed from the measured angle, the current view and the
// last two clicks; 1 after OK (all fields valid, all stored), 2 after Cancel.
int NumericRotate_DialogMain(float* angle, uint8_t* ortho, float* o1, float* o2, float* plane, float* x1, float* y1,
                             float* z1, float* x2, float* y2, float* z2);
// The scaling: three non-zero factors (typing the first proposes it for all three) about the centroid of the
// selection or about a point; 1 after OK, 2 after Cancel.
int NumericScale_DialogMain(uint8_t* barycentre, float* sx, float* sy, float* sz, float* cx, float* cy, float* cz);

// The rotation's axis as two points from what its dialog gives, and the angle in radians within [-pi, pi] (the axis
// of the XZ plane runs along +y, so its angle is negated to turn the way the view shows it).
void NumericRotate_Axis(uint8_t ortho, float o1, float o2, float plane, const float p1[3], const float p2[3],
                        float degrees, float axis[6], float* radians);

// An arrowhead with its tip at (x, y) pointing along the angle (radians): length and half width of the head, the
// back notched 5.5 deep; filled in the colour given.
void Transform_DrawArrow(plat::Context* c, float x, float y, float length, float halfWidth, float angle, float r,
                         float g, float b, float a);
