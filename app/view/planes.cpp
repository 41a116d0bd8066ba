/*
 * Both document lists are heap blocks with a count and a current index, managed by the same three
 * templates for creation, release and deletion. The creation gives an empty list one default
 * entry, and deletion never takes the last one, so an initialised list keeps a valid entry 0. The
 * remaining functions work on single records: they build a plane from nodes, scale records to
 * another unit or shift them to another origin.
 */
#include "view/planes.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "documents/povrecords.h"
#include "model/heap.h"
#include "model/xmath.h"
#include "windowing/sound.h"
#include "windowing/strings.h"

static_assert(sizeof(PLAN) == sizeof(PLANREC) && sizeof(PROJ) == sizeof(PROJREC),
              "the lists are stored with the documents' records");

PLAN* pPlan = nullptr;
int iNbPlan = 0;
int iNumCurPlan = 0;
PROJ* pProj = nullptr;
int iNbProj = 0;
int iNumCurProj = 0;

namespace {

void SetName(char* field, const char* name) { std::snprintf(field, 40, "%s", name); }

template <typename T>
int InitList(T*& list, int& count, int& current, void (*fill)(T&))
{
    if (list && count > 0)
        return 1;
    // A block left with a count of zero is released first, since the allocation below overwrites
    // the pointer.
    if (list)
        AllocPtr2_(&list, 0, 0);
    count = 0;
    current = 0;
    // When memory fails, the count is already 0, so the list reads as empty.
    if (!AllocPtr2_(&list, 0, int(sizeof(T))))
        return 0;
    fill(list[0]);
    count = 1;
    return 1;
}

template <typename T>
void DisposeList(T*& list, int& count)
{
    if (count == 0 && !list)
        return;
    if (list)
        AllocPtr2_(&list, 0, 0);
    count = 0;
}

template <typename T>
int DelCurrent(T*& list, int& count, int& current)
{
    if (!list || count <= 1 || current < 0 || current >= count) {
        Sound(1);
        return 0;
    }
    // The entries after the deleted one move down a place: with 4 entries and entry 1 deleted,
    // entries 2 and 3 move. This comes before the block shrinks, which would otherwise cut off the
    // last entry.
    std::memmove(&list[current], &list[current + 1], size_t(count - current - 1) * sizeof(T));
    --count;
    AllocPtr2_(&list, -1, count * int(sizeof(T)));
    current = 0;
    return 1;
}

void DefaultPlane(PLAN& p)
{
    p.iSize = 80;
    SetName(p.szName, LS(619));
    p.origin = {0, 0, 0};
    p.axis1 = {100, 0, 0};
    p.axis2 = {0, 100, 0};
}

void DefaultProjection(PROJ& p)
{
    p.iSize = 104;
    SetName(p.szName, LS(620));
    p.pts[0] = {0, 0, 10};
    p.pts[1] = {1, 0, 10};
    p.pts[2] = {0, 1, 10};
    p.pts[3] = {0, 0, 0};
    p.pts[4] = {0, 0, 1};
}

XYZ Minus(const NODE& a, const NODE& b) { return XYZ{a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

int Plan_Init() { return InitList(pPlan, iNbPlan, iNumCurPlan, DefaultPlane); }
int Proj_Init() { return InitList(pProj, iNbProj, iNumCurProj, DefaultProjection); }
void Plan_Dispose() { DisposeList(pPlan, iNbPlan); }
void Proj_Dispose() { DisposeList(pProj, iNbProj); }
int Plan_Del() { return DelCurrent(pPlan, iNbPlan, iNumCurPlan); }
int Proj_Del() { return DelCurrent(pProj, iNbProj, iNumCurProj); }

int Plan_SetCurrent(int index)
{
    if (!pPlan || index < 0 || index >= iNbPlan)
        return 0;
    iNumCurPlan = index;
    return 1;
}

int Proj_SetCurrent(int index)
{
    if (!pProj || index < 0 || index >= iNbProj)
        return 0;
    iNumCurProj = index;
    return 1;
}

void Plan_MakePlaneFromNodeList(const NODE* nodes, int n, PLAN* plan)
{
    if (!nodes || !plan || n < 3)
        return;
    const XYZ first = Minus(nodes[1], nodes[0]);
    XYZ second = Minus(nodes[2], nodes[0]);
    // The search runs backwards from the last node. For the square (0,0), (1,0), (1,1), (0,1) the
    // first direction is (1,0), and node 3 at once gives (0,1).
    for (int k = n - 1; k >= 2; --k) {
        const XYZ d = Minus(nodes[k], nodes[0]);
        if (!Math_Colinear(first.x, first.y, first.z, d.x, d.y, d.z)) {
            second = d;
            break;
        }
    }
    // The name is not written: a caller with a fresh record has to fill it.
    plan->iSize = 80;
    plan->origin = XYZ{nodes[0].x, nodes[0].y, nodes[0].z};
    plan->axis1 = first;
    plan->axis2 = second;
}

void Plan_ConvertToModelUnit(PLAN* p, float factor)
{
    for (XYZ* q : {&p->origin, &p->axis1, &p->axis2}) {
        q->x *= factor;
        q->y *= factor;
        q->z *= factor;
    }
}

void Proj_ConvertToModelUnit(PROJ* p, float factor)
{
    for (XYZ& q : p->pts) {
        q.x *= factor;
        q.y *= factor;
        q.z *= factor;
    }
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
    // All five points move by the same amount, so the direction from P3 to P4 stays as it was.
    for (XYZ& q : p->pts) {
        q.x -= dx;
        q.y -= dy;
        q.z -= dz;
    }
}
