// The primitive volumes by clicks: two opposite corners of the base in the working plane and a height point in
// the next plane build a box, pyramid, sphere, hemisphere, cylinder or cone in the current layer; the box and the
// pyramid also on a base of three points. The commands of the six volumes start these tools, or ask the sizes,
// by the primitive settings.
#pragma once

#include "interactive/drawtools.h"

extern SCRIPT scriptCube3Axes[kScriptRoom], scriptCube3Pts[kScriptRoom], scriptSphere[kScriptRoom],
    scriptHemisphere[kScriptRoom], scriptCylindre[kScriptRoom], scriptPyramide[kScriptRoom],
    scriptPyramide3Pts[kScriptRoom], scriptCone[kScriptRoom];

// The actions: each records the current layer for undo and builds there. The box-based ones span the
// component-wise box of the last three picks; the three-point ones take the base P1, P2, P3 (the fifth-, fourth-
// and second-to-last picks) and the height point P4 (the last).
uint8_t Interactive_Cube(const SCRIPT* step);
uint8_t Interactive_Pyramide(const SCRIPT* step);
uint8_t Interactive_Sphere(const SCRIPT* step);
uint8_t Interactive_Hemisphere(const SCRIPT* step);
uint8_t Interactive_Cylindre(const SCRIPT* step);
uint8_t Interactive_Cone(const SCRIPT* step);
uint8_t Interactive_Cube3Pts(const SCRIPT* step);
uint8_t Interactive_Pyramide3Pts(const SCRIPT* step);

// Fills the eight tables (filling twice gives the same tables).
void PrimTools_ScriptInit();
// The tables and the handlers of the commands 483-488 and of their settings 553-558.
void PrimTools_Install();
