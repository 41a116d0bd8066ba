// Orientation marks of a 2D view and arcs in any plane of the model: the 2D axes with their letter labels, the
// camera view's horizon, arcs and circles in a plane, the mapping of a point from one frame into another, and the
// default north definition.
#pragma once

#include <cstdint>

#include "model/model.h"
#include "platform/graphics.h"
#include "windowing/window.h"

// The north definition (its first field is the angle of north in degrees, read by the sun study).
struct NORTHDEFINITION {
    float flAngle;
    float fl1, fl2, fl3;
    int32_t i1;
    RGBColor colour1, colour2;
    uint8_t b1;
    int32_t i2;
};
extern NORTHDEFINITION* pNorthDefinition;
void DRAW_NorthDefinition_Init();

// The font of the axis labels.
extern const char* const kAxisLabelFont;

void DRAW_AxeQUARTZ(plat::Context* c, const MODELRECT* view);
// Adds the horizon (the circle of infinite radius in z = 0) to the path; the screen row of the last vertex found
// strictly inside the view's height, or 0.
float Mapping_DrawACircularHorizonQUARTZ(plat::Context* c, float step, const MODELRECT* view);
// Adds an arc of the circle around the centre in the plane of u and v (angles in degrees) to the path; with pie,
// joined to the centre at both ends.
void Mapping_DrawACircleInAPlaneQUARTZ(const double centre[3], float radius, float start, float end, float step,
                                       const float u[3], const float v[3], float height, int pie,
                                       const MODELRECT* view, plat::Context* c);
// Maps the point in place from the frame (origin o1, axes a1, b1) into the frame (o2, a2, b2).
void Mapping_Point_RotateToVector(const double o1[3], const float a1[3], const float b1[3], const double o2[3],
                                  const float a2[3], const float b2[3], float point[3]);
