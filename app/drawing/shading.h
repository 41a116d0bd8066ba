// Facet shading by the point of view's four lights: the light directions in view space for the current view kind,
// and each priority entry's shade level and value from its facet's plane and shade class.
#pragma once

#include "drawing/priority.h"

struct POV;

// The four light directions in view space, written by Light_PersLightSources.
extern float flLightDir[4][3];
// Reflectance of the shade classes, stored in the order class 0, class 3, class 2, class 1.
extern float flReflectance[4];

// One light's direction in the view space of the current view kind (angles in degrees).
void Light_CalcLightDir(float first, float second, float dir[3], const POV* pov);
void Light_PersLightSources(const POV* pov);
void Shadow_ZarShadow(int entry);
void Shadow_RecalcOmbresPropres();
