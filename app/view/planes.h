// Working planes and projections: the document's two lists, their defaults, deletion and conversions.
#pragma once

#include <cstdint>

#include "model/model.h"

// A working plane: an origin, a point on its first axis and a point on its second axis (80 bytes, the layout
// of its stored form; the documents' converter Plan_ConvertEndian turns it to big-endian and back).
struct PLAN {
    int32_t iSize;     // 80
    char szName[40];
    XYZ origin;
    XYZ axis1;
    XYZ axis2;
};
static_assert(sizeof(PLAN) == 80, "a PLAN is 80 bytes");

// A projection: the plane P0, P1, P2 and the direction P3 to P4 (104 bytes, converted by Proj_ConvertEndian).
struct PROJ {
    int32_t iSize;     // 104
    char szName[40];
    XYZ pts[5];
};
static_assert(sizeof(PROJ) == 104, "a PROJ is 104 bytes");

extern PLAN* pPlan;
extern int iNbPlan;
extern int iNumCurPlan;
extern PROJ* pProj;
extern int iNbProj;
extern int iNumCurProj;

// An empty list gets its default entry (LS 619 / LS 620), made current. A list that holds entries (a document's
// own) is kept as it is, names included. 1 unless memory failed.
int Plan_Init();
int Proj_Init();
// Frees the list; the count becomes 0.
void Plan_Dispose();
void Proj_Dispose();
// Deletes the current entry and makes entry 0 current; the only entry is kept (two beeps). 1 when deleted.
int Plan_Del();
int Proj_Del();
// Entry `index` becomes current (the list's choice of the planes' and projections' menus); 0 outside the list.
int Plan_SetCurrent(int index);
int Proj_SetCurrent(int index);
// The working frame of n nodes (n at least 3): node 0 as origin, then the two directions from it, the second
// from the last node not colinear with the first direction (node 2 when all are).
void Plan_MakePlaneFromNodeList(const NODE* nodes, int n, PLAN* plan);
void Plan_ConvertToModelUnit(PLAN* plan, float factor);
void Proj_ConvertToModelUnit(PROJ* proj, float factor);
void Plan_ConvertToNewOrigin(PLAN* plan, float dx, float dy, float dz);
void Proj_ConvertToNewOrigin(PROJ* proj, float dx, float dy, float dz);
