// The small modal dialogs of the vector tools: the constrained vector, the numeric length and the triangle.
#pragma once

#include <cstdint>

// Angle (degrees), length and altitude of a constrained vector; 1 OK, 2 Cancel. The fields start from the
// measured angle and distance and the depth of the newest click.
int VectorContraint_DialogMain(float* angle, float* length, float* altitude);
// The new length of a vector of the present length; 'OK__' or 'Canc' (the new length untouched then).
uint32_t VectorChangeLengthNumeric_DialogMain(double present, double* newLength);
// The distances of a triangle's apex from the two ends of a base of the given length; 1 OK, 2 Cancel. OK is
// refused with a message while the distances cannot make a triangle.
int Triangulation_DialogMain(float base, float* first, float* second);
// The refusal of two distances over a base, as the dialog shows it; null when they make a triangle.
const char* Triangulation_Refusal(float base, float first, float second, char* text, int size);
