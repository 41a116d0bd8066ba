// The small modal dialogs of the vector tools (the constrained vector, the numeric length, the triangle, the cut and
// the opening) and of the polygon constraint.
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

// The vector cut: the number of parts (at least 2), node insertion and the kind of cut (0 to 3); 1 OK, 2 Cancel.
int VectorCut_DialogMain(int* parts, uint8_t* insert, int* type);
// The opening in a vector: centred or from the end, its width and distance; 1 OK, 2 Cancel.
int VectorOpen_DialogMain(uint8_t* centred, float* width, float* distance);

// The polygon constraint (kept for the run): on or off, the mode in iPolygonMode (-1 none, 0 a range in x, 1 in y,
// 2 of lengths) and the ranges of the modes.
extern uint8_t bPolygonAuto;
extern float flPolygonXMin, flPolygonXMax, flPolygonYMin, flPolygonYMax, flPolygonLMin, flPolygonLMax;
// Its dialog; OK stores, Cancel leaves everything. Always 0.
int PolygonSetup_DialogMain();
