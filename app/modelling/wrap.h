// Wrapping: flat geometry bent onto a sphere, a cylinder or a cone whose axis is the model's z axis.
//
// The wrapped nodes (the current layer's selected nodes, or all of them) are read in the two axes of the current
// view and normalised in their bounding rectangle, (u, v) in 0 to 1. The horizontal position becomes the longitude
// θ = u·A − S1 degrees (direction −1) or −S1 − u·A (direction +1), A the swept angle; the vertical position the
// band fraction t = (T1 + v·(T2 − T1)) / 100, which is the polar angle π·t from the south pole on the sphere, the
// height H·t on the cylinder, and the height H·t at the radius R·(1 − t) on the cone. The "Wrapping" dialog sets
// the shape, its size and centre, and the angular range and height band, both shown and dragged in its preview.
#pragma once

#include <cstdint>

struct LAYER;

// Settings kept between uses for the run (not saved).
extern int32_t MapWraptype;  // 1 sphere, 2 cylinder, 3 cone
extern float WrapRadius, WrapHeigth, WrapCenterX, WrapCenterY, WrapCenterZ;
extern float WrapS1Angle, WrapS2Angle;  // start and end direction of the angular range, degrees as drawn
extern float WrapT1Angle, WrapT2Angle;  // lower and upper limit of the height band, percent
extern int32_t WrapDir;                 // direction of the angular range, +1 or -1
extern float WTheArc;                   // the swept angle, degrees (kept between uses)
extern int32_t WS_Selected;             // the preview shows 0 the top view, 1 the face view

// 1 when the command is to be disabled: the current layer selects fewer than two nodes, or selects none and has
// fewer than two.
int WRAP_ShouldDisableIcone();
// The swept angle of a range from s1 to s2 in the direction (+1 or -1).
float WRAP_SweptAngle(float s1, float s2, int direction);
// The mapping rectangle of the layer's wrapped nodes in the current view.
void WRAP_ComputeRectangle(const LAYER* layer);
// The mapping coefficients from the settings and the swept angle; false when the range or the band is empty
// (a swept angle of 0, T1 = T2), which leaves nothing to map onto.
bool WRAP_ComputeCoefficients();
// The dialog: 'OK__' or 'Canc'. OK leaves the rectangle and the coefficients ready for WRAP_DoWrapping.
uint32_t WRAP_DialogMain();
// Wraps the current layer's selected nodes, or all its nodes, in the node array of the layer; the view is
// recomputed and the drawing window redrawn.
void WRAP_DoWrapping(LAYER* layer);
// Moves one node onto the shape (1 sphere, 2 cylinder, 3 cone; any other leaves it).
void WRAP_WrapNode(LAYER* layer, int node, int shape);
