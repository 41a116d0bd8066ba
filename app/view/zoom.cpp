/*
 * Zooms, pans and fits the drawing by changing the current point of view, pCurPov, then has
 * Model_Calcul work the view out again. Orthographic views are held by a scale and a pan in
 * pixels, camera views by a focal length, half angles and a target, so most functions here branch
 * on Model_IsOrthoView(iLastShow). Fits, window zooms and pans in orthographic views also store a
 * level in a ring, through which Model_RestoreZoomLevel steps back and forward. Model_SetView
 * switches between views and may itself start a fit.
 */
#include "view/zoom.h"

#include "panels/aidenum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dimensions/cotation.h"
#include "dimensions/cotpalette.h"
#include "drawing/drawwin.h"
#include "model/heap.h"
#include "model/layer.h"
#include "model/xmath.h"
#include "shell/globals.h"
#include "view/extrema.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "viewpoints/print.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

// The ring of stored levels: iZoomLevelCur is the slot shown, or -1 while the ring is empty, and
// iZoomLevelBegin and iZoomLevelEnd are the oldest and newest slots that can be reached.
ZOOMLEVEL* pZoomLevel = nullptr;
int iZoomLevelCur = -1;
int iZoomLevelBegin = 0, iZoomLevelEnd = 0;

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// At least 1, so that the modulo in Model_AddToZoomLevel never divides by zero. The setting is
// read afresh at each call while the buffer keeps its allocated size, so Model_InitZoomLevels must
// run after the setting grows.
int ringSize() { return iZoomLevelNbMax > 0 ? iZoomLevelNbMax : 1; }

// The plane index camera views use, remembered while an orthographic view is shown.
int iLastPersShow = 0;

void statusTip(const char* text)
{
    SBAR_Action(0x801000, 2, text, 0, &COLOR_TIPYELLOW, 0, nullptr);
}

}  // namespace

// Empties the ring and allocates it anew for the present setting; 0 means the allocation failed.
int Model_InitZoomLevels()
{
    if (pZoomLevel)
        AllocPtr2_(&pZoomLevel, 0, 0);
    iZoomLevelCur = -1;
    iZoomLevelBegin = iZoomLevelEnd = 0;
    return AllocPtr2_(&pZoomLevel, 0, ringSize() * int(sizeof(ZOOMLEVEL)));
}

// Stores the current orthographic view after the level shown; camera views are not stored. The
// ring is allocated on first use.
void Model_AddToZoomLevel()
{
    if (!Model_IsOrthoView(iLastShow))
        return;
    if (!pZoomLevel && !Model_InitZoomLevels())
        return;
    int n = ringSize();
    if (iZoomLevelCur == -1) {
        iZoomLevelCur = iZoomLevelBegin = iZoomLevelEnd = 0;
    } else {
        // Adding after stepping back makes the new slot the end, so the levels that lay ahead can
        // no longer be reached. When the ring is full the oldest gives way: with 4 slots filled 0
        // to 3, the fifth level goes into slot 0 and the beginning moves to slot 1.
        iZoomLevelCur = (iZoomLevelCur + 1) % n;
        iZoomLevelEnd = iZoomLevelCur;
        if (iZoomLevelCur == iZoomLevelBegin)
            iZoomLevelBegin = (iZoomLevelBegin + 1) % n;
    }
    ZOOMLEVEL& z = pZoomLevel[iZoomLevelCur];
    z.flScale = pCurPov->flOrthoScale;
    z.flPanX = pCurPov->flPanX;
    z.flPanY = pCurPov->flPanY;
    z.iViewType = iLastShow;
    z.flDimScale = pCurPov->flDimViewScale;
}

// Steps to the older level when back is 1 and to the newer one for other values. At either end, or
// with no level stored, it beeps, shows a tip and leaves the view alone.
void Model_RestoreZoomLevel(unsigned char back)
{
    int n = ringSize();
    if (!pZoomLevel || iZoomLevelCur == -1 || (back == 1 && iZoomLevelCur == iZoomLevelBegin) ||
        (back != 1 && iZoomLevelCur == iZoomLevelEnd)) {
        Sound(1);
        statusTip(LS800(355));
        return;
    }
    // The step wraps round the buffer: with 4 slots, going back from slot 0 leads to slot 3.
    if (back == 1)
        iZoomLevelCur = iZoomLevelCur == 0 ? n - 1 : iZoomLevelCur - 1;
    else
        iZoomLevelCur = iZoomLevelCur == n - 1 ? 0 : iZoomLevelCur + 1;
    char text[256];
    // The number shown is the slot in the buffer, not the age of the level.
    std::snprintf(text, sizeof text, "%s %d/%d", LS800(354), iZoomLevelCur + 1, n);
    statusTip(text);
    const ZOOMLEVEL& z = pZoomLevel[iZoomLevelCur];
    pCurPov->flOrthoScale = z.flScale;
    pCurPov->flPanX = z.flPanX;
    pCurPov->flPanY = z.flPanY;
    // The dimension scale is held both in this global and in the point of view, and the two are
    // set together.
    flCotationViewScale = z.flDimScale;
    pCurPov->flDimViewScale = z.flDimScale;
    Model_SetView(z.iViewType);
    Model_Calcul(CALC_DROPPRIORITY, &rectDrawWin);
    RedrawWindow(hwndDraw, nullptr, 0, 6);
    XControl_Notify(113, 365, intptr_t(plat::FourCC("aech")), 0);
    // The dimension-scale combos show the level's dimension scale.
    Cotation_Main_SetViewScaleComboBoxText();
    Cotation_Main_SyncDimScaleCombos();
}

// Multiplies the magnification by f; above 1 enlarges. It stores no zoom level, and R is the
// window the view is worked out for.
int Model_Zoom(float f, const MODELRECT* R, int /*flags*/, int /*value*/)
{
    // Paper space zooms its layout views; paper space is not part of this build, so the model view is zoomed.
    POV* p = pCurPov;
    if (Model_IsOrthoView(iLastShow)) {
        float s = p->flOrthoScale * f;
        // At the lower limit the scale is pinned and the pan left as it is, so the scale can't
        // reach zero or turn negative.
        if (s <= 0.000001f) {
            p->flOrthoScale = 0.000001f;
        } else {
            p->flOrthoScale = s;
            // The pan is an offset in pixels from the window's centre, so it must grow with the
            // scale for the point at the centre to stay there.
            p->flPanX *= f;
            p->flPanY *= f;
            if (bMimicAutoCadZoom) {
                float cx = float((R->left + R->right) / 2), cy = float((R->top + R->bottom) / 2);
                // Keeps the point under the mouse in place instead of the one at the centre. With
                // the mouse 100 pixels right of the centre and f = 2, that point would move to
                // 200, so the pan is lowered by 100.
                p->flPanX += (cx - mouse.xs) * (f - 1);
                p->flPanY += (cy - mouse.ys) * (f - 1);
            }
        }
        Model_Calcul(0, R);
        return 0;
    }
    // Enlarging narrows the field: a tangent of 1 (45 degrees) with f = 2 becomes 0.5, about 26.6
    // degrees. If either angle passes a limit, both are set to it.
    double h = std::atan(p->flTanH / f) / kDegToRad, v = std::atan(p->flTanV / f) / kDegToRad;
    if (h > 89.98 || v > 89.98)
        h = v = 89.98;
    else if (h <= 0.00001 || v <= 0.00001)
        h = v = 0.00001;
    p->flHalfAngleH = float(h);
    p->flHalfAngleV = float(v);
    p->flFocal *= f;
    // A facade view also has an orthographic scale, which is derived again now that the focal
    // length has changed.
    if (p->dwFlags & POV_FACADE)
        p->flOrthoScale = FACADE_GetViewScale(p);
    Pov_Calcul(p, POVCALC_PYRAMID);
    Model_Calcul(5, R);
    return 0;
}

// Enlarges the dragged rectangle D to fill the window W. D must have its left and top below its
// right and bottom, since only a zero size is turned away here.
void Model_ZoomFenetre(const MODELRECT* D, const MODELRECT* W)
{
    int dw = D->right - D->left, dh = D->bottom - D->top;
    // A click without a drag has no size to zoom onto.
    if (dw == 0 || dh == 0) {
        Sound(1);
        return;
    }
    // The smaller ratio keeps the whole rectangle visible: 200 x 100 dragged in an 800 x 600
    // window gives 4 and 6, so 4 is used.
    float k = std::fmin(float(W->right - W->left) / float(dw), float(W->bottom - W->top) / float(dh));
    float cx = float((D->left + D->right) / 2), cy = float((D->top + D->bottom) / 2);
    POV* p = pCurPov;
    if (Model_IsOrthoView(iLastShow)) {
        p->flOrthoScale *= k;
        // Brings the middle of D to the window's centre, taken as half of W's size, which supposes
        // that W starts at 0, 0. In a window 800 wide with no pan, a rectangle centred on 500 and
        // k = 4 give (0 - 500 + 400) * 4 = -400.
        p->flPanX = (p->flPanX - cx + float(W->right - W->left) * 0.5f) * k;
        p->flPanY = (p->flPanY - cy + float(W->bottom - W->top) * 0.5f) * k;
        Model_Calcul(0, W);
        Model_AddToZoomLevel();
        return;
    }
    float t[3];
    // The target is found before the focal length changes, because Model_GetNewTarget uses the
    // present one. If it fails, the point of view stays untouched.
    if (!Model_GetNewTarget(cx, cy, t, 0, W))
        return;
    p->flTargetX = t[0];
    p->flTargetY = t[1];
    p->flTargetZ = t[2];
    p->flFocal *= k;
    if (p->dwFlags & POV_FACADE)
        p->flOrthoScale = FACADE_GetViewScale(p);
    Pov_Calcul(p, POVCALC_FROMEYE);
    Model_Calcul(1, W);
}

// Finds the model point to aim at for screen point sx, sy: the ray from the eye through that point
// is met with the plane that faces the line of sight and passes through the centre of the drawn
// nodes' box. With selection set, only selected nodes count. Returns 0 when no such point can be
// worked out.
int Model_GetNewTarget(float sx, float sy, float* out, unsigned char selection, const MODELRECT* R)
{
    MODELEXTREMA box;
    // The bounds start inside out, and the tests below are independent, so the first node sets
    // both the minimum and the maximum.
    box.xMax = box.yMax = box.zMax = -3.4028235e38f;
    box.xMin = box.yMin = box.zMin = 3.4028235e38f;
    int count = 0;
    auto add = [&](const NODE& n) {
        if (n.x > box.xMax) box.xMax = n.x;
        if (n.x < box.xMin) box.xMin = n.x;
        if (n.y > box.yMax) box.yMax = n.y;
        if (n.y < box.yMin) box.yMin = n.y;
        if (n.z > box.zMax) box.zMax = n.z;
        if (n.z < box.zMin) box.zMin = n.z;
        ++count;
    };
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iNbNode <= 0 || !LAY_Ok(l) || (l->wFlags & LAYER_VIEWCONEMASK) == LAYER_VIEWCONE_OUT)
            continue;
        if (selection) {
            for (int i = 0; i < l->selNode.iNb && l->selNode.pList; ++i) {
                int n = l->selNode.pList[i];
                if (n >= 0 && n < l->iNbNode && !(l->pNode[n].bFlags & NODE_NOTDRAWN))
                    add(l->pNode[n]);
            }
        } else {
            for (int i = 0; i < l->iNbNode; ++i)
                if (!(l->pNode[i].bFlags & NODE_NOTDRAWN))
                    add(l->pNode[i]);
        }
    }
    // With no drawn node there is no box to give a depth, so Model_GetWorldCoord supplies the
    // point and the result.
    if (!count) {
        float w[5];
        int r = Model_GetWorldCoord(sx, sy, w, R);
        out[0] = w[0], out[1] = w[1], out[2] = w[2];
        return r;
    }
    Model_ExtremaFinish(&box);
    const POV* p = pCurPov;
    double E[3] = {p->flEyeX, p->flEyeY, p->flEyeZ};
    double T[3] = {p->flTargetX, p->flTargetY, p->flTargetZ};
    double M[3] = {box.xCenter, box.yCenter, box.zCenter};
    double D[3] = {T[0] - E[0], T[1] - E[1], T[2] - E[2]};
    double dl = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
    if (dl == 0)
        return 0;
    for (double& d : D) d /= dl;
    // The centre of the picture plane, flFocal ahead of the eye. One model unit on this plane
    // stands for one pixel, which is why screen offsets are added to it unscaled below.
    double P[3] = {E[0] + p->flFocal * D[0], E[1] + p->flFocal * D[1], E[2] + p->flFocal * D[2]};
    // The horizontal axis is the line of sight turned a quarter about z: looking along +y gives
    // +x. Looking straight up or down leaves no length, and the x axis is taken instead.
    double H[3] = {D[1], -D[0], 0};
    double hl = std::sqrt(H[0] * H[0] + H[1] * H[1]);
    if (hl == 0)
        H[0] = 1, H[1] = 0;
    else
        H[0] /= hl, H[1] /= hl;
    // The picture plane's vertical axis: the two unit axes' cross product, in the model's single precision.
    const XYZ d{float(D[0]), float(D[1]), float(D[2])}, h{float(H[0]), float(H[1]), float(H[2])};
    XYZ v;
    Math_VectorCrossProduct(&v, &d, &h);
    double V[3] = {v.x, v.y, v.z};
    double cx = double((R->left + R->right) / 2), cy = double((R->top + R->bottom) / 2);
    double Q[3], N[3];
    for (int k = 0; k < 3; ++k)
        Q[k] = P[k] + H[k] * (sx - cx) + V[k] * (sy - cy);
    for (int k = 0; k < 3; ++k)
        N[k] = Q[k] - E[k];
    double nl = std::sqrt(N[0] * N[0] + N[1] * N[1] + N[2] * N[2]);
    if (nl == 0)
        return 0;
    for (double& n : N) n /= nl;
    double dn = D[0] * N[0] + D[1] * N[1] + D[2] * N[2];
    if (dn == 0)
        return 0;
    // The depth of the box centre along the line of sight, divided by the cosine between that line
    // and the ray, gives the distance along the ray: a depth of 100 and a cosine of 0.8 give 125.
    double t = (D[0] * (M[0] - E[0]) + D[1] * (M[1] - E[1]) + D[2] * (M[2] - E[2])) / dn;
    for (int k = 0; k < 3; ++k)
        out[k] = float(E[k] + N[k] * t);
    return 1;
}

// Makes v the view shown and picks the plane index that goes with it.
void Model_SetView(int v)
{
    // Must run before iLastShow is overwritten. A camera view's plane survives several plane
    // views: from plane 1, views 1 and then 3 use planes 0 and 2, and the next camera view gets
    // plane 1 back.
    if (!Model_IsOrthoView(iLastShow))
        iLastPersShow = iLastLastShow;
    iLastShow = v;
    if (pCurPov)
        pCurPov->iViewKind = v;
    switch (v) {
    case 1: case 6: iLastLastShow = 0; break;
    case 2: case 7: iLastLastShow = 1; break;
    case 3: case 8: iLastLastShow = 2; break;
    default: iLastLastShow = iLastPersShow; break;
    }
    Model_InitXYZ();
    Model_SetWindowTitle();
    LAY_SetLastShow(v);
    AideNum_SetGridZColor();  // the level field takes the colour of the axis normal to the plane
    // View 9 ends here, with neither a recalculation nor a redraw.
    if (v == 9)
        return;
    if (bAutoScale) {
        Model_FitAll();
    } else {
        Model_Calcul(5, &rectDrawWin);
    }
    RedrawWindow(hwndDraw, nullptr, 0, 6);
}

// Fits the model, or the selection when selection is 1, into R. A rectangle under 10 pixels either
// way is refused with 0 before anything changes.
int Model_FitInWindow(const MODELRECT* R, unsigned char selection)
{
    if (R->right - R->left < 10 || R->bottom - R->top < 10)
        return 0;
    pCurPov->flPanX = pCurPov->flPanY = 0;
    // The extrema are refreshed first so that the fit below doesn't work from old bounds.
    Model_CalculGroupExtrema(&globalModelExtrema);
    Model_Calcul(selection == 1 ? 0x91 : 0x13, R);
    if (!Model_IsOrthoView(iLastShow)) {
        if (pCurPov->dwFlags & POV_FACADE)
            pCurPov->flOrthoScale = FACADE_GetViewScale(pCurPov);
    } else {
        Model_AddToZoomLevel();
    }
    return 1;
}

MODELRECT Model_FitFrame()
{
    MODELRECT r = rectDrawWin;
    // A tenth of the shorter side, at most 50: an 800 x 600 window gets 50, a 300 x 200 one gets
    // 20.
    const int margin = std::min(50, std::min(r.right - r.left, r.bottom - r.top) / 10);
    r.left = int16_t(r.left + margin);
    r.top = int16_t(r.top + margin);
    r.right = int16_t(r.right - margin);
    r.bottom = int16_t(r.bottom - margin);
    return r;
}

// Fits the model, then in a plane view corrects the fit up to three times so that the dimensions
// are inside the frame as well. Returns 0 only when the first fit is refused.
int Model_FitAll()
{
    const MODELRECT r = Model_FitFrame();
    if (!Model_FitInWindow(&r, 0))
        return 0;
    // The dimensions drawn beside the model are part of the drawing: in a plane view the frame takes them too.
    // Their texts keep their size on screen whatever the scale, so the frame is fitted again once they have moved.
    float l, t, rt, b;
    int nodes, vectors, facets, curves, objects, dimensions;
    Model_GetEntityCounts(&nodes, &vectors, &facets, &curves, &objects, &dimensions);
    if (dimensions == 0 || !Model_IsOrthoView(iLastShow) || (pCurPov && pCurPov->iRenderType != 0) ||
        !Model_CalculGroupImageFloatExtrema(&l, &t, &rt, &b))
        return 1;
    const double fw = r.right - r.left, fh = r.bottom - r.top;
    const double cx = 0.5 * (r.left + r.right), cy = 0.5 * (r.top + r.bottom);
    bool moved = false;
    for (int pass = 0; pass < 3; ++pass) {
        double box[4];
        Print_GroupScreenBox(box);
        // The model's own drawing (a tool's preview among it) stays in the frame beside the dimensions.
        if (Model_CalculGroupImageFloatExtrema(&l, &t, &rt, &b)) {
            box[0] = std::fmin(box[0], double(l));
            box[1] = std::fmin(box[1], double(t));
            box[2] = std::fmax(box[2], double(rt));
            box[3] = std::fmax(box[3], double(b));
        }
        const double bw = box[2] - box[0], bh = box[3] - box[1];
        if (!(bw > 0 || bh > 0))
            break;
        // A side without extent gets a huge ratio, so the other side decides. A box of 875 x 500
        // in a frame of 700 x 500 gives 0.8.
        const double k = std::fmin(bw > 0 ? fw / bw : 1e9, bh > 0 ? fh / bh : 1e9);
        const double dx = 0.5 * (box[0] + box[2]) - cx, dy = 0.5 * (box[1] + box[3]) - cy;
        // Close enough: within 1% in scale and one pixel in position.
        if (std::fabs(k - 1) < 0.01 && std::fabs(dx) < 1 && std::fabs(dy) < 1)
            break;
        POV* p = pCurPov;
        p->flOrthoScale = std::max(0.000001f, float(p->flOrthoScale * k));
        // dx is how far the box centre lies from the frame's. With no pan, dx = 30 and k = 0.8,
        // the pan becomes -24.
        p->flPanX = float((p->flPanX - dx) * k);
        p->flPanY = float((p->flPanY - dy) * k);
        // Needed before the next pass, which measures the drawing as it now stands on screen.
        Model_Calcul(0, &r);
        moved = true;
    }
    // Model_FitInWindow has already stored a level for this fit, so that one is corrected rather
    // than a second added; stepping back then skips the intermediate passes.
    if (moved && pZoomLevel && iZoomLevelCur >= 0) {  // the fit's own level, as it ends
        pZoomLevel[iZoomLevelCur].flScale = pCurPov->flOrthoScale;
        pZoomLevel[iZoomLevelCur].flPanX = pCurPov->flPanX;
        pZoomLevel[iZoomLevelCur].flPanY = pCurPov->flPanY;
    }
    return 1;
}

// True as well when there is nothing to measure; a drawing that just touches the window's edge
// counts as shown.
bool Model_WhollyShown()
{
    float left, top, right, bottom;
    if (!Model_CalculGroupImageFloatExtrema(&left, &top, &right, &bottom))
        return true;
    return left >= rectDrawWin.left && top >= rectDrawWin.top && right <= rectDrawWin.right &&
           bottom <= rectDrawWin.bottom;
}

void Model_FitInQDPLane()
{
    // Nearly the full range of 16-bit coordinates. The dimensions are not taken into account, as
    // Model_FitAll is not used.
    MODELRECT r = {-32767, -32767, 32767, 32767};
    Model_FitInWindow(&r, 0);
}

int Model_Pan(int dx, int dy)
{
    if (Model_IsOrthoView(iLastShow)) {
        pCurPov->flPanX += float(dx);
        pCurPov->flPanY += float(dy);
        // Each call stores a level, so a movement sent as many small pans takes as many slots and
        // pushes older levels out.
        Model_AddToZoomLevel();
    } else {
        Pov_Pan(pCurPov, dx, dy, &rectDrawWin);
    }
    Model_Calcul(1, &rectDrawWin);
    return 1;
}
