// Working planes and projections as the view code moves them: the records and the document's arrays.
#pragma once

#include <cstdint>

#include "model/model.h"

// A working plane: an origin, a point on its first axis and a point on its second axis.
struct PLAN {
    int32_t iSize;     // 80
    char szName[40];
    XYZ origin;
    XYZ axis1;
    XYZ axis2;
};

// A projection: its name and five points.
struct PROJ {
    int32_t iSize;     // 104
    char szName[40];
    XYZ pts[5];
};

extern PLAN* pPlan;
extern int iNbPlan;
extern int iNumCurPlan;
extern PROJ* pProj;
extern int iNbProj;
extern int iNumCurProj;

// The document's planes with the ground plane XY as the only one, and no projection.
int Plan_Init();
int Proj_Init();
void Plan_ConvertToNewOrigin(PLAN* plan, float dx, float dy, float dz);
void Proj_ConvertToNewOrigin(PROJ* proj, float dx, float dy, float dz);
