// The small dialogs of the vector-editing tools: a vector's new length, a segment at an angle to a vector, and the
// two other sides of a triangle on a vector.
#pragma once

#include <cstdint>

// The length typed for a vector of the given length: 'OK__' with *out set, or 'Canc' (0x43616e63).
uint32_t VectorChangeLengthNumeric_DialogMain(double length, double* out);
// The angle (degrees), the length and the altitude of a segment, edited in place: 1 OK, 2 cancelled.
int VectorContraint_DialogMain(float* angle, float* length, float* altitude);
// The distances from the two ends of a vector of the given length to the third vertex, edited in place; a triangle
// that cannot exist is refused with a message and the dialog stays: 1 OK, 2 cancelled.
int Triangulation_DialogMain(double length, float* l1, float* l2);

// The last values of the segment dialog, kept for the next use.
extern float flLineByAngle_Angle, flLineByAngle_Longueur, flLineByAngle_Altitude;
