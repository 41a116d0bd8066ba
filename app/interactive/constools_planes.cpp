// Working planes and projections from picked points: a new named entry (the name asked), or the first entry
// overwritten as the current one. Document data, not layers: nothing is recorded for undo.
#include <cstring>
#include <string>

#include "documents/filestate.h"
#include "drawing/drawwin.h"
#include "interactive/constools.h"
#include "interactive/constools_common.h"
#include "model/heap.h"
#include "model/xmath.h"
#include "platform/text.h"
#include "view/planes.h"
#include "windowing/messages.h"
#include "windowing/stddlg.h"

using namespace constools;

namespace {

XYZ point(int k) { return XYZ{pinNode[k].x, pinNode[k].y, pinNode[k].z}; }

// The plane of picks 0 to 2 and, for a projection, the direction of picks 3 and 4: the message of what is wrong,
// or 0.
int refusal(bool projection)
{
    const int needed = projection ? 5 : 3;
    if (inNbNode < needed || !pinNode)
        return projection ? 508 : 503;
    const XYZ a = point(0), b = point(1), c = point(2);
    if (Math_Colinear(double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z, double(a.x) - c.x,
                      double(a.y) - c.y, double(a.z) - c.z))
        return projection ? 508 : 503;
    if (!projection)
        return 0;
    const XYZ p = point(3), q = point(4);
    if (p.x == q.x && p.y == q.y && p.z == q.z)
        return 509;
    float x, y, z;
    if (!Math_IntersectionDroitePlan(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, p.x, p.y, p.z, q.x, q.y, q.z, &x,
                                     &y, &z))
        return 510;
    return 0;
}

void fill(PLAN& plan)
{
    plan.iSize = 80;
    plan.origin = point(0), plan.axis1 = point(1), plan.axis2 = point(2);
}

void fill(PROJ& proj)
{
    proj.iSize = 104;
    for (int k = 0; k < 5; ++k)
        proj.pts[k] = point(k);
}

std::string trimmed(const char* text)
{
    std::string s = text;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    size_t first = 0;
    while (first < s.size() && s[first] == ' ')
        ++first;
    return s.substr(first);
}

bool sameName(const char* a, const std::string& b)
{
    const std::string read = plat::StoredNameToUtf8(std::string(a, strnlen(a, 40)));
    return read.size() == b.size() && strncasecmp(read.c_str(), b.c_str(), read.size()) == 0;
}

// The new named entry: the name is asked until it is new; blanks around it go, a blank name adds nothing.
template <class T> void addNamed(T*& list, int& count, int& current, int caption, int notifyId)
{
    // The name as typed, in any letters, cut to the entry's field between two letters.
    char name[4 * 39 + 1] = "";
    for (;;) {
        if (StdDlg_DialogMain(-1, LS(caption), LS(506), STDDLG_UTF8TEXT, name, 39, 0, 0) == 2)
            return;
        if (hwndDraw)
            RedrawWindow(hwndDraw, nullptr, 0, 14);
        char kept[40];
        plat::StoreUtf8Name(kept, sizeof kept, trimmed(name));
        const std::string clean = trimmed(kept);
        if (clean.empty())
            return;
        bool exists = false;
        for (int i = 0; i < count; ++i)
            exists = exists || sameName(list[i].szName, clean);
        if (exists) {
            Refuse(505);
            continue;
        }
        if (!AllocPtr2_(&list, count * int(sizeof(T)), (count + 1) * int(sizeof(T))))
            return;
        File_FileNeedSave(1);
        T& entry = list[count];
        std::memset(&entry, 0, sizeof entry);
        fill(entry);
        plat::StoreUtf8Name(entry.szName, sizeof entry.szName, clean);
        current = count++;
        Selection_Draw(-1);
        XControl_Notify(113, notifyId, current + 1, 0);
        return;
    }
}

template <class T> void overwriteFirst(T*& list, int& count, int& current, int (*init)(), int notifyId)
{
    if (count <= 0 && !init())
        return;
    File_FileNeedSave(1);
    char name[40];
    std::memcpy(name, list[0].szName, sizeof name);
    fill(list[0]);
    std::memcpy(list[0].szName, name, sizeof name);
    current = 0;
    Selection_Draw(-1);
    XControl_Notify(113, notifyId, 1, 0);
}

}  // namespace

uint8_t Interactive_AddPlan(const SCRIPT*)
{
    if (const int m = refusal(false))
        Refuse(m);
    else
        addNamed(pPlan, iNbPlan, iNumCurPlan, 504, 363);
    return 1;
}

uint8_t Interactive_AddCurrentPlan(const SCRIPT*)
{
    if (const int m = refusal(false))
        Refuse(m);
    else
        overwriteFirst(pPlan, iNbPlan, iNumCurPlan, Plan_Init, 363);
    return 1;
}

uint8_t Interactive_AddProj(const SCRIPT*)
{
    if (const int m = refusal(true))
        Refuse(m);
    else
        addNamed(pProj, iNbProj, iNumCurProj, 507, 364);
    return 1;
}

uint8_t Interactive_AddCurrentProj(const SCRIPT*)
{
    if (const int m = refusal(true))
        Refuse(m);
    else
        overwriteFirst(pProj, iNbProj, iNumCurProj, Proj_Init, 364);
    return 1;
}
