// Emboss: the nodes of the current layer that lie inside a sphere or a cylinder pushed out onto its surface, like a
// ball or a roller pressed into the model from inside. A chooser gives the kind; clicks give the shape.
#pragma once

#include <cstdint>

struct SCRIPT;

extern int32_t iEmbosType;  // the kind chosen last: 1 spherical elastic, 2 spherical directional, 3 cylindrical

// Spherical elastic: centre c, radius |r - c|; the nodes inside move radially onto the sphere.
void Embossage_DoSphericalElastic(const float c[3], const float r[3]);
// Spherical directional: the nodes inside move along r - c onto the sphere.
void Embossage_DoSphericalDirectional(const float c[3], const float r[3]);
// Cylindrical: the axis through c and r, radius |p - r|; the nodes inside move along p - r onto the cylinder.
void Embossage_DoCylindrical(const float c[3], const float r[3], const float p[3]);
// The deformation of iEmbosType on the current layer, then its extents and the view. A radius of 0 beeps and
// changes nothing.
void Embossage_Do(const float c[3], const float r[3], const float p[3]);

// Command 726: the chooser, then the clicks of the kind chosen (two for the spheres, three for the cylinder).
void Embossage_DialogMain();
// The tools' last step: one undo step for the current layer, then the deformation with the points clicked.
uint8_t Interactive_Emboss(const SCRIPT* step);
// The two tools, built once.
void Embossage_InstallScripts();
