// The drawing of dimensions over the 2D view: the loop over a layer's dimensions, the linear and aligned
// dimensions with their extension lines, dimension lines, end marks and texts, the place of a text beside its
// dimension line, and the handle points that hit testing reads.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/graphics.h"
#include "windowing/gdi.h"

struct LAYER;
struct COTATION;
struct CDS;
struct E_PEN;
struct E_DESIGN;
struct MODELRECT;

// Texts with the stroke font (set by each layer drawing from bUseVFonts and the output).
extern uint8_t bUseVectorialFonts;

// Draws the visible dimensions of the layer into the port; clip in window pixels, view the projection rectangle.
void Cotation_DrawLayer(GrafPtr port, LAYER* layer, int flags, const MODELRECT* clip, const MODELRECT* view);
// The same into an open context (the palette preview and off-screen output use it too).
void Cotation_DrawLayerInContext(plat::Context* c, LAYER* layer, int flags, const MODELRECT* clip,
                                 const MODELRECT* view);
// The window pixels the shown dimensions of every shown layer cover, as the window draws them (left, top, right,
// bottom); false when none is drawn.
bool Cotation_DrawnScreenBox(double box[4]);
// Marks the handles of every dimension of the layer as not computed, unless all handles are to be kept.
void Cotation_InvalidateHandles(LAYER* layer);

// One end mark of kind 0 to 16 at (x, y); angle is the direction from the end into the dimension line (radians,
// counter-clockwise, y up); sizes in hundredths of a millimetre; extent gets the room the mark takes along the
// line, in the same unit (unchanged for a kind outside the table).
void Cotation_DrawExtremite(plat::Context* c, int x, int y, int kind, float angle, const E_PEN* pen,
                            float halfAngleDegrees, float arrowLength, float dotSize, float tickSize, int flags,
                            float* extent, bool contrast);

// One family of hatch lines inside the closed loop of the given nodes (their screen positions current): lines at
// angle (degrees) every `spacing` hundredths of a millimetre, anchored at (ax, ay) in window pixels, drawn with the
// line type (its y origin shifts the lines across, its x origin and dx shift the dashes along) in the pen given.
struct EDITLINE;
void Cotation_DrawHachures(plat::Context* c, const LAYER* layer, const int32_t* nodes, int count, float angle,
                           float spacing, int colour, float penWidth, const EDITLINE* type, int flags,
                           const MODELRECT* clip, float ax, float ay);

// The scan behind both: the inside spans of the lines of one family across the loop (even-odd rule), each handed
// over in window pixels with its line number and the view-scale ratio; the resolution globals are made isotropic
// for the call. False for a loop whose turned points lie on one line.
using HATCHSPANPROC = std::function<void(float xa, float ya, float xb, float yb, int line, double ratio)>;
bool Cotation_ScanHatch(const LAYER* layer, const int32_t* nodes, int count, float angle, float spacing,
                        float yOrigin, int flags, float ax, float ay, const HATCHSPANPROC& span);

// The dressing of a topographic point's text: a circle, rectangle or rounded rectangle around the box whose
// upper-left corner is (left, top) in the text's frame, turned by angle (radians) about that corner; filled and
// framed as the style's dressing block asks.
void Cotation_DrawHabillage(plat::Context* c, const CDS* style, int left, int top, int height, int width,
                            float angle, int flags);

// A point as the drawing hands it on: x, y, z in model units, then its screen x and y.
struct COTSCREENPT {
    float x, y, z, xs, ys;
};

// Angle between the lines n0-n1 and n2-n3 on the side of the placement point p (projected points), in the view
// frame of the view code: the intersection and the arc's start and end on the screen (screen positions only), the
// start and end angles (screen, y down, end - start in [0, pi]) and the radius in pixels. False without an
// intersection.
bool Cotation_AngleCalcul3D(const COTSCREENPT& n0, const COTSCREENPT& n1, const COTSCREENPT& n2,
                            const COTSCREENPT& n3, const COTSCREENPT& p, COTSCREENPT* centre, COTSCREENPT* start,
                            COTSCREENPT* end, float* a, float* b, float* radius, int viewCode);
// Angle at the vertex v between the arms to a1 and a2 on the side of the placement point p: the convex angle when p
// lies inside it, else the reflex one. p1 and p2 get the arc's ends in the plane of an orthographic view code (model
// units, written back); radius the screen distance from v to p; inside whether p lies in the convex angle; order
// whether, for collinear points, the arm to a1 has the smaller angle. False (angle pi) for collinear points, and
// (angle 0) for p on the vertex.
bool Cotation_AngleCalcul3Pts3D(const COTSCREENPT& a1, const COTSCREENPT& v, const COTSCREENPT& a2,
                                const COTSCREENPT& p, COTSCREENPT* p1, COTSCREENPT* p2, float* angle,
                                float* radius, uint8_t* inside, int viewCode, uint8_t* order);
// The rubber-band versions on screen positions only: the angle between the lines n0-n1 and n2-n3 on the side of
// the mouse (false without an intersection), and the angle at the vertex v between the arms to a1 and a2 (p1 and
// p2 the arc's ends on the screen; false for collinear points, angle pi, and for the mouse on the vertex, nothing
// written but the radius).
bool Cotation_AngleCalcul(const COTSCREENPT& n0, const COTSCREENPT& n1, const COTSCREENPT& n2,
                          const COTSCREENPT& n3, const COTSCREENPT& mouse, COTSCREENPT* centre, COTSCREENPT* start,
                          COTSCREENPT* end, float* a, float* b, float* radius);
bool Cotation_AngleCalcul3Pts(const COTSCREENPT& a1, const COTSCREENPT& v, const COTSCREENPT& a2,
                              const COTSCREENPT& mouse, COTSCREENPT* p1, COTSCREENPT* p2, float* angle,
                              float* radius, uint8_t* inside, uint8_t* order);
// Whether d lies in the convex angle at v between the directions to a1 and a2 (screen positions, y up).
bool Cotation_PointInsideArcDimLine(const COTSCREENPT& v, const COTSCREENPT& a1, const COTSCREENPT& a2,
                                    const COTSCREENPT& d);

// The straight leader of a designator of two or more points and its end mark; anchor holds the dimension's first
// node on entry and the leader's last point (with its screen position) on return; a two-point leader shorter than
// 10 pixels draws nothing and answers its first point. A smooth leader is drawn through its points with straight
// segments until the curve service exists.
void Cotation_DrawDesign(plat::Context* c, const E_DESIGN* design, const float* points, COTSCREENPT* anchor,
                         int flags, const MODELRECT* view);

// The centre and the upper-left corner of a linear dimension's text box on the screen, for a text moved from its
// standard place: the box w by h (pixels) beside the anchors a and b for the text flags of the style; e and f the
// rooms of the end marks at a and b in pixels. b's screen position is recomputed (and left rotated by the angle).
void Cotation_FindTextStandardPositionCenter(const CDS* style, float angle, double s, double c, float w, float h,
                                             const COTSCREENPT* a, COTSCREENPT* b, const MODELRECT* view, float e,
                                             float f, bool printing, float* centre, float* corner);

// The screen angle of a dimension line in degrees.
float Cotation_GetDimLineAngle(const COTATION* dimension, const LAYER* layer, const MODELRECT* view);

// Turns the texts of the selected dimensions parallel to their dimension lines: a moved linear text takes its
// line's angle, one in its standard place and the texts of angles go back to automatic. 1 when an angle was set.
int Cotation_SetTextPositionParallelToDimLine();

// Lays out and draws the text of a dimension (one segment of a chained one) and records its handle corners.
// first and second are the ends of the dimension line (linear types); measure the value shown; lineAngle the
// screen angle of the dimension line (radians); room1 and room2 the end extents (hundredths of a millimetre).
void Cotation_FormatText(plat::Context* c, LAYER* layer, COTATION* dimension, const CDS* style, COTSCREENPT* first,
                         COTSCREENPT* second, double measure, float secondMeasure, float lineAngle, int flags,
                         const MODELRECT* clip, const MODELRECT* view, float room1, float room2);
