// Projection of the model into the current view: the view type, the axes of the current plane, the screen
// position of every node, the view pyramid's window rectangle and the document's "CVAR" chunk.
#pragma once

#include <cstdint>

#include "model/model.h"

// VIEWTYPE: 1 XY, 2 YZ, 3 XZ, 6 minus XY, 7 minus YZ, 8 minus XZ, 4 perspective camera, 9 four views.
extern int iLastShow;
// The plane index of the current view: an orthographic view's own plane, or the plane a camera view had.
extern int iLastLastShow;
// Horizontal, vertical and depth axes (0 x, 1 y, 2 z) of the current plane.
extern int XX, YY, ZZ;
// The window rectangle covered by the perspective view pyramid.
extern MODELRECT ViewRect2D;

// Model_Calcul flags.
enum : int {
    CALC_EYE = 0x01,          // recompute the eye coordinates and drop the clipped-segment lists
    CALC_FITGROUP = 0x02,
    CALC_DROPPRIORITY = 0x04,
    CALC_NOMATCH = 0x10,      // do not ask the drawing window to re-evaluate the match system
    CALC_CLIPALWAYS = 0x20,   // build clipped-segment lists even when the render type is not 0
    CALC_NOSTAMP = 0x40,
    CALC_FITSELECTION = 0x80,
};

// 1 for the six orthographic view types.
int Model_IsOrthoView(int viewType);
// The plane index of a view type: 0 for 1 and 6, 1 for 2 and 7, 2 for 3 and 8, else iLastLastShow.
int Model_PlaneIndexOfView(int viewType);

void Model_Calcul(int flags, const MODELRECT* rect);
// point: five floats x, y, z, screen x, screen y (a NODE begins so). eyeOut: three floats or null.
void Model_GetScreenCoord(float* point, float* eyeOut, const MODELRECT* rect);
void Model_CalculNode(LAYER* layer, int node);
// The screen position of a point in eye coordinates of the current point of view, as the projection places nodes.
void Model_EyeToScreen(const float* eye, const MODELRECT* rect, float* xs, float* ys);
// out: five floats. 1, or 0 when the point lies behind the camera.
int Model_GetWorldCoord(float sx, float sy, float* out, const MODELRECT* rect);
void Model_FillImageStructures(int flags, float cx, float cy, unsigned char camera, const MODELRECT* rect,
                               const MODELEXTREMA* extrema);
void Model_InitXYZ();
void Model_SetWindowTitle();
// The window title text for the current document and view (what Model_SetWindowTitle sets), UTF-8.
void Model_WindowTitleText(char* out, int size);

// The document chunk "CVAR": view type, current layer number, command scope and model unit code, four
// big-endian 32-bit integers.
constexpr int kCVARSize = 16;
void Model_WriteCVAR(uint8_t out[kCVARSize]);
// Applies view type, scope and unit at once; the stored layer number is answered for the reader to make
// current once every chunk is read.
int Model_ReadCVAR(const uint8_t* in, int size, int* outLayerNumber);
