// The direction dials of the pipe palette: a unit direction drawn as a hand on a disc (the unit sphere seen along
// +z, the hand dashed when the direction points away), set by pressing and dragging on the disc. Theta (the turn
// about z) or phi (the angle from z) can be kept while dragging: by the dial's locks, or with Command held (phi
// kept, Ctrl on this system) or Control held (theta kept, the Super key); Option (Alt) takes the back half of the
// sphere.
#pragma once

#include <cstdint>

#include "platform/interface.h"

// The angles, in degrees, of a direction: theta from the x axis towards y, phi from the z axis.
void PIPEDIAL_AnglesOf(const float d[3], double* theta, double* phi);
// The unit direction of two angles in degrees.
void PIPEDIAL_DirectionOf(double theta, double phi, float d[3]);

// One drag of a dial: the direction at the press and its planar length, the mouse mapped onto the sphere at each
// step.
struct PIPEDIALDRAG {
    float start[3] = {0, 0, 1};
    float planar = 0;
};
// The direction a mouse point (already on the unit sphere, z turned for Option) gives while dragging: with phi
// kept the planar length of the start stays and its z too; with theta kept the hand stays on the line of the start
// (across the centre it turns over); otherwise the direction moves freely and becomes the new start.
void PIPEDIAL_Drag(PIPEDIALDRAG* drag, const float mouse[3], bool keepPhi, bool keepTheta, float out[3]);

// Makes the control (a user pane) dial number `dial` (0 the start frame, 1 the current stage) showing the
// direction, with its locks.
void PIPEDIAL_Install(plat::Control* c, int dial);
void PIPEDIAL_SetDirection(plat::Control* c, const float d[3]);
void PIPEDIAL_GetDirection(const plat::Control* c, float d[3]);
void PIPEDIAL_SetLocks(plat::Control* c, bool theta, bool phi);
