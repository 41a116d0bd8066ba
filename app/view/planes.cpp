#include "view/planes.h"

#include <cstring>
#include <initializer_list>

#include "model/heap.h"

PLAN* pPlan = nullptr;
int iNbPlan = 0;
int iNumCurPlan = 0;
PROJ* pProj = nullptr;
int iNbProj = 0;
int iNumCurProj = 0;

int Plan_Init()
{
    if (pPlan)
        AllocPtr2_(&pPlan, 0, 0);
    iNbPlan = 0;
    iNumCurPlan = 0;
    if (!AllocPtr2_(&pPlan, 0, int(sizeof(PLAN))))
        return 0;
    PLAN& p = pPlan[0];
    p.iSize = 80;
    std::strcpy(p.szName, "XY");
    p.origin = {0, 0, 0};
    p.axis1 = {1, 0, 0};
    p.axis2 = {0, 1, 0};
    iNbPlan = 1;
    return 1;
}

int Proj_Init()
{
    if (pProj)
        AllocPtr2_(&pProj, 0, 0);
    iNbProj = 0;
    iNumCurProj = 0;
    return 1;
}

void Plan_ConvertToNewOrigin(PLAN* p, float dx, float dy, float dz)
{
    for (XYZ* q : {&p->origin, &p->axis1, &p->axis2}) {
        q->x -= dx;
        q->y -= dy;
        q->z -= dz;
    }
}

void Proj_ConvertToNewOrigin(PROJ* p, float dx, float dy, float dz)
{
    for (XYZ& q : p->pts) {
        q.x -= dx;
        q.y -= dy;
        q.z -= dz;
    }
}
