// The vectors of a layer drawn by the path-based pass: each stroked with its own or its layer's colour, pen width
// and line type; the ray parts of ray vectors extended to the view's border; and the dashed screen segment of a
// line type, anchored on the infinite line so that dashes stay in place when the ends move or are clipped.
#pragma once

#include <cstdint>
#include <functional>

#include "drawing/editline.h"
#include "model/model.h"
#include "platform/graphics.h"
#include "windowing/window.h"

extern uint8_t bPrinting;          // a printing pass is running (widths at the printer's resolution)
extern uint8_t bShowCageWithMesh;  // cage edges stay drawn while subdivided meshes are shown

// POV flag: hidden vectors are not drawn.
constexpr uint32_t POV_HIDEHIDDENVECTORS = 0x40000000;

// Device width of a width in hundredths of a millimetre at the current medium's horizontal resolution.
double Vector_DeviceWidth(double hundredthsOfMm);
// The colour of a palette index as vectors and marks are drawn: outside the layout editor and printing, black
// becomes white over a dark view background and white becomes black over a light one.
RGBColor Vector_ContrastColour(int paletteIndex, int flags);

void Vector_DrawLayerQUARTZ(plat::Context* c, LAYER* layer, int flags, const MODELRECT* updateRect);
void Vector_RayXLineDrawLayerQUARTZ(plat::Context* c, LAYER* layer, int flags, const MODELRECT* updateRect);
// Strokes the screen segment with the line type's pattern; scale multiplies the pattern, hatchLine selects the
// phase step of a hatch line, clip (may be null) cuts the segment first, (ax, ay) anchors the pattern.
void Vector_DrawDottedLineQUARTZ(plat::Context* c, float x0, float y0, float x1, float y1, const EDITLINE* type,
                                 float scale, int hatchLine, const MODELRECT* clip, int reserved, float ax, float ay);
// The dashes of a line type along the screen segment, anchored on the infinite line through it at (ax, ay): dash
// gets each drawn piece's ends in order. False when nothing is drawn (a zero length, a period under a pixel).
bool Vector_WalkDashes(float x0, float y0, float x1, float y1, const EDITLINE* type, float scale, int hatchLine,
                       float ax, float ay, const std::function<void(double, double, double, double)>& dash);
