#include "drawing/drawwin.h"

#include <cmath>

#include "model/layer.h"
#include "panels/grid.h"
#include "platform/windows.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/messages.h"

HWND hwndDraw = nullptr;
MODELRECT rectDrawWin = {0, 0, 600, 800};
MOUSEINFO mouse = {0, 0};
MATCHINFO match = {5, 0, 0};

void RedrawWindow(HWND window, const MODELRECT* rect, int, int flags)
{
    if (!window || !plat::IsValidWindow(window))
        return;
    if (flags & (RDW_INVALIDATE | RDW_ERASENOW | RDW_UPDATENOW)) {
        if (rect)
            plat::InvalidateWindowRect(window, plat::Rect{rect->left, rect->top, rect->right, rect->bottom});
        else
            plat::InvalidateWindow(window);
    }
}

void DRAW_GetXYZ_Pers(float sx, float sy, float out[3])
{
    const POV* p = pCurPov;
    // The eye-space direction of the ray through the screen point; with the facade flag the rays are parallel
    // and start on the picture plane.
    double k = p->flFocal;
    double ex, ey, ez, ox = 0, oy = 0, oz = 0;
    if (p->dwFlags & POV_FACADE) {
        double s = p->flDistance / (p->flFocal != 0 ? p->flFocal : 1);
        ox = sx * s;
        oy = -sy * s;
        ex = 0, ey = 0, ez = 1;
    } else {
        ex = sx, ey = -sy, ez = k;
    }
    // Eye space to model space (the inverse of the camera transform); the eye is at eye z = 0.
    auto toModel = [&](double X, double Y, double Z, double m[3], bool point) {
        double Zp = point ? Z - p->flDistance : Z;
        double u = p->cr * X + p->sr * Y, v = p->cr * Y - p->sr * X;
        m[0] = (point ? p->flTargetX : 0) - p->sa * u - p->ceca * v - p->case_ * Zp;
        m[1] = (point ? p->flTargetY : 0) + p->ca * u - p->sace * v - p->sesa * Zp;
        m[2] = (point ? p->flTargetZ : 0) + p->se * v - p->ce * Zp;
    };
    double origin[3], dir[3];
    toModel(ox, oy, oz, origin, true);
    toModel(ex, ey, ez, dir, false);
    int zz = ZZ;
    double depth = flThirdCote[iLastLastShow >= 0 && iLastLastShow < 3 ? iLastLastShow : 0];
    double t = std::fabs(dir[zz]) > 1e-12 ? (depth - origin[zz]) / dir[zz] : 0.0;
    for (int i = 0; i < 3; ++i)
        out[i] = float(origin[i] + t * dir[i]);
    out[zz] = float(depth);
}

void DRAW_ResetMatchSystem()
{
    if (!hwndDraw)
        return;
    plat::PointF g = plat::GetGlobalMouse();
    ForwardMessage(hwndDraw, kEventClassMZLT, 7, uint32_t(int32_t(g.x)), uint32_t(int32_t(g.y)),
                   plat::CurrentModifiers());
}

void LAY_InitNeedPaint(const MODELRECT* area)
{
    for (int s = 0; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l)
            continue;
        l->iPaintState = 0;
        if (l->iNbNode <= 0 || l->screenBox[0] == INT32_MAX || !LAY_Ok(l) ||
            (l->wFlags & LAYER_VIEWCONEMASK) == LAYER_VIEWCONE_OUT)
            continue;
        int minX = l->screenBox[0], maxX = l->screenBox[1], minY = l->screenBox[2], maxY = l->screenBox[3];
        if (maxX < area->left || minX > area->right || maxY < area->top || minY > area->bottom)
            continue;
        bool inside = minX >= area->left && maxX <= area->right && minY >= area->top && maxY <= area->bottom;
        l->iPaintState = inside ? 2 : 1;
    }
}
