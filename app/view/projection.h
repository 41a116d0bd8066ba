// The kind of the current view and the last orthographic plane.
#pragma once

// VIEWTYPE: 1 XY, 2 YZ, 3 XZ, 6 minus XY, 7 minus YZ, 8 minus XZ, 4 perspective camera, 9 four views.
extern int iLastShow;
// The last orthographic plane: 0 XY, 1 YZ, 2 XZ.
extern int iLastLastShow;

// 1 for the six orthographic view types.
int Model_IsOrthoView(int viewType);
