// The GL overlays of the 3D view: the working grid, the clip plane's normal and the auxiliary layer, drawn in
// model coordinates inside the engine's camera (tvBeginAngularCamera ... tvEndCamera).
#pragma once

#include <cstdint>

struct TvScene;
struct LAYER;
struct VECTOR;

// Lines drawn by the grid calls (for the tests).
struct TVGRIDCOUNT {
    int ticks = 0, minorH = 0, minorV = 0, majorH = 0, majorV = 0, radials = 0;
};

// All overlays the record and the grid settings ask for.
void Tavrel_DrawOverlays(TvScene* s);
void Tavrel_DrawGridVRK(TvScene* s);
// One rectangular grid plane (0 XY, 1 YZ, 2 XZ) and the polar grid, as GL lines (inside glBegin(GL_LINES)).
void Tavrel_Draw_1GridVRK(int plane, TVGRIDCOUNT* count);
void Tavrel_DRAW_1GridPolar(int plane, TVGRIDCOUNT* count);
void Tavrel_DrawACircleInAPlane(const float* centre, float radius, float start, float end, float step, int plane);
// The box the auto-depth render must include for the grid; false when the grid is hidden.
bool Tavrel_GridBox(float box[6]);
void Tavrel_DrawCutPlane(TvScene* s);
void Tavrel_DrawAuxiliaryLayer(TvScene* s);
void Tavrel_SetVectorStyle(const LAYER* layer, const VECTOR* v);
// The 16-bit stipple of dash widths in pixels (positive drawn, negative gaps), repeated over the 16 bits; the
// empty pattern for fewer than two dashes.
uint16_t Tavrel_StipplePattern(const double* widths, int count);
