// The end marks of dimension lines: arrows, ticks, dots, slashes and squares, drawn at a screen point turned
// along the dimension line and sized in hundredths of a millimetre at the view's dimension scale.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

// What an end mark reads of the dimension's graphism.
struct DIMENDGRAPHISM {
    int32_t iColor;     // palette index of the end
    float flPenWidth;   // hundredths of a millimetre
};

// Draws end kind 0 to 16 at (x, y), the line going at angle (radians); writes the room the mark takes along the
// line (hundredths of a millimetre) to extent. Kinds beyond 16 draw nothing and leave extent as it was.
void Cotation_DrawExtremiteQUARTZ(plat::Context* c, float x, float y, unsigned kind, float angle,
                                  const DIMENDGRAPHISM* graphism, float halfAngleDegrees, float arrowLength,
                                  float size, float tickLength, int flags, float* extent, int contrast,
                                  float tickOffset, float squareOffset);
