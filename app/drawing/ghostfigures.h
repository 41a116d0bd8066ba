// What the ghost figures of the drawing tools share: the picked nodes counted from the last, screen points of
// model points in the current view, and the axes of the view's plane.
#pragma once

#include <initializer_list>

#include "drawing/drawwin.h"
#include "drawing/ghost.h"
#include "platform/events.h"
#include "platform/graphics.h"

namespace ghost {
// The picked node `back` places from the end (1 the last), null when there are fewer.
const CLICKNODE* Picked(int back);
plat::PointF Screen(float x, float y, float z);
plat::PointF Screen(const CLICKNODE& c);
plat::PointF At(const CLICKNODE& c);  // the record's own screen point
float& Axis(CLICKNODE& c, int i);
float Axis(const CLICKNODE& c, int i);
void Segment(plat::Context* c, plat::PointF a, plat::PointF b);
void Poly(plat::Context* c, std::initializer_list<plat::PointF> points);
int PlaneIndex();
// The in-plane axes u, v and the depth axis w of the view's plane (0 x, 1 y, 2 z).
void PlaneAxes(int* u, int* v, int* w);
}  // namespace ghost

// The figures of each family.
void DrawTools_InstallConstructionGhosts();
void DrawTools_InstallCurveGhosts();
void DrawTools_InstallWallGhost();
// The dimension figures (the dimension lines, handle frames and angle arcs while a dimension tool runs).
void Ghost_InstallDimensionFigures();
