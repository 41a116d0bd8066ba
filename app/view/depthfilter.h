// The depth filter, the change of the model origin and the saved drawing state.
#pragma once

#include <functional>

#include "model/model.h"

extern unsigned char bDepthFilterOn;
extern unsigned char bDepthFilterOnX, bDepthFilterOnY, bDepthFilterOnZ;
extern float flDepthFilterMinX, flDepthFilterMaxX;
extern float flDepthFilterMinY, flDepthFilterMaxY;
extern float flDepthFilterMinZ, flDepthFilterMaxZ;

// 1 when the point (three floats, as a NODE begins) passes the filter.
int DepthFilter_NodeInRange(const float* point);
// Runs the dialog on the nine values; 1 after OK, 2 after Cancel.
int DepthFilter_DialogMain(float* minX, float* maxX, unsigned char* onX, float* minY, float* maxY,
                           unsigned char* onY, float* minZ, float* maxZ, unsigned char* onZ);

// Asks for the new origin and moves the model to it.
void Model_SetOrigin();
// Runs the change-origin dialog; 1 after OK, 2 after Cancel.
int ChangeOrg_DialogMain(float* x, float* y, float* z, unsigned char* usePoint);
// Moves every unlocked user layer, the points of view, planes and projections by -origin; the grid's third
// coordinates become 0.
void Model_MoveToOrigin(float ox, float oy, float oz);

// The drawing-state stack: 0 push, 1 pop; other values do nothing.
void UTIL_SavDrawParam(int mode);
int Model_IsEmptyFromDrawStack();
int UTIL_DrawStackDepth();
// Runs `work` with the state pushed at `depth` (0 the first) in force, then puts back the state in force now; with
// no such push, runs it as things are. The layout editor writes the model's layers this way.
int UTIL_WithDrawParamAt(int depth, const std::function<int()>& work);
