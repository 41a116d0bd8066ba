#include "drawing/ghost.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <string>

#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/ghostfigures.h"
#include "drawing/match.h"
#include "drawing/overlay.h"
#include "drawing/retained.h"
#include "model/xmath.h"
#include "panels/grid.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "windowing/window.h"

CLICKNODE mouseUse, mouseSav, node1Save, node2Save;
int32_t xa = 0, ya = 0;

namespace {
GHOSTFIGURE figures[64] = {};
plat::PointF g_mouseAtStart;  // the global mouse when the current draw began

int BitIndex(GHOSTMODE bit) {
    const uint64_t u = uint64_t(bit);
    if (u == 0 || (u & (u - 1)) != 0) return -1;  // exactly one bit
    return std::countr_zero(u);
}

// How many picked nodes a figure needs before it is drawn (0: none).
int guardOf(GHOSTMODE bit) {
    switch (bit) {
    case GM_CIRCLE_BY_3_PTS: case GM_ARC_BY_3_PTS: case GM_CUBE: case GM_ARC_BY_CENTER:
    case GM_PERPENDICULAIRE_VECTOR: case GM_CUBE3PTS:
        return 2;
    case GM_RECTANGLE_BY_3_PTS: case GM_OPENVECTOR1: case GM_TRUNCVECTOR1: case GM_PERPENDICULAIRE_PLAN:
        return 3;
    case GM_OPENVECTOR2: return 5;
    case GM_SELECTION_SCALE_BARYCENTER: case GM_SELECTION_SCALE_ON_NODE: case GM_COTATION_HORIZONTALE:
    case GM_COTATION_VERTICALE: case GM_COTATION_REELLE: case GM_BEZIER: case GM_ROTATE_VIEW:
    case GM_COTATION_HANDLE: case GM_COTATION_ANGLE: case GM_COTATION_ANGLE3PTS: case GM_DUALTANGENTS:
    case GM_EIGHTTANGENTS: case GM_GETPLANE: case GM_NODE_ON_VECTOR:
        return 0;
    default: return 1;
    }
}

bool guardHolds(GHOSTMODE bit) { return inNbNode >= guardOf(bit) && (guardOf(bit) == 0 || pinNode); }

// 1 when the figure of that bit is set in the mode, installed and its guard holds.
bool drawable(GHOSTMODE mode, GHOSTMODE bit) {
    return (mode & bit) && Ghost_GetFigure(bit) && guardHolds(bit);
}

// Runs one figure; false when it ended the whole draw.
bool run(plat::Context* c, GHOSTMODE mode, GHOSTMODE bit) {
    if (!drawable(mode, bit)) return true;
    return Ghost_GetFigure(bit)(c, &mouseUse) != 0;
}

// The first drawable mode of a group; 0 when none.
template <size_t N> GHOSTMODE firstOf(GHOSTMODE mode, const GHOSTMODE (&group)[N]) {
    for (GHOSTMODE b : group)
        if (drawable(mode, b)) return b;
    return 0;
}

constexpr GHOSTMODE kSelectionGroup[] = {GM_SELECTION_TRANSLATE, GM_SELECTION_ROTATE, GM_SELECTION_HORSE_TRANSLATE,
                                         GM_SELECTION_SCALE_BARYCENTER, GM_SELECTION_SCALE_ON_NODE};
constexpr GHOSTMODE kCircleGroup[] = {GM_CIRCLE_CENTER_RADIUS, GM_CIRCLE_RADIUS_CENTER, GM_CIRCLE_DIAMETER};
constexpr GHOSTMODE kThreePointGroup[] = {GM_CIRCLE_BY_3_PTS, GM_ARC_BY_3_PTS};
constexpr GHOSTMODE kTangentGroup[] = {GM_DUALTANGENTS, GM_EIGHTTANGENTS};
constexpr GHOSTMODE kConeGroup[] = {GM_CONE_FIXE, GM_CUBE, GM_CUBE3PTS};
constexpr GHOSTMODE kDimensionGroup[] = {GM_COTATION_HORIZONTALE, GM_COTATION_VERTICALE, GM_COTATION_REELLE,
                                         GM_COTATION_HANDLE, GM_COTATION_ANGLE, GM_COTATION_ANGLE3PTS};

void screenOf(CLICKNODE& n) {
    float p[5] = {n.x, n.y, n.z, 0, 0};
    Model_GetScreenCoord(p, nullptr, &rectDrawWin);
    n.xs = p[3], n.ys = p[4];
}

// The circle group, drawn with the state saved and short dashes. False when a figure ended the draw.
bool circles(plat::Context* c, GHOSTMODE mode) {
    GHOSTMODE b = firstOf(mode, kCircleGroup);
    const bool threePoints = !b && (b = firstOf(mode, kThreePointGroup)) != 0;
    if (!b && drawable(mode, GM_ARC_BY_CENTER)) b = GM_ARC_BY_CENTER;
    if (!b) return true;
    plat::SaveState(c);
    if (threePoints) {
        // The chord kept by the rubber band of the previous step.
        screenOf(node1Save);
        screenOf(node2Save);
        plat::BeginPath(c);
        plat::MoveTo(c, node1Save.xs, node1Save.ys);
        plat::LineTo(c, node2Save.xs, node2Save.ys);
        plat::StrokePath(c);
    }
    plat::SetLineDash(c, {2, 2});
    const bool go = Ghost_GetFigure(b)(c, &mouseUse) != 0;
    plat::RestoreState(c);
    return go;
}

// Step 8 of a draw: the style, then every figure in the fixed order. False when a figure ended the draw.
bool figuresInOrder(plat::Context* c, GHOSTMODE mode) {
    if (iSelCursorMode == 5) {
        plat::SetStrokeColour(c, {0, 0, 0, 0.75});
        plat::SetLineDash(c, {6, 2});
    } else {
        plat::SetLineDash(c, {});
        const double k = DRAW_MarkIsWhite(true) ? 1 : 0;
        plat::SetStrokeColour(c, {k, k, k, 0.5});
    }
    plat::SetFillColour(c, {0, 0, 1, 0.1});
    plat::SetAntialias(c, true);
    plat::SetLineWidth(c, 0.9);
    plat::BeginPath(c);
    for (GHOSTMODE b : {GM_RUBBERBAND, GM_GETPLANE, GM_RAY, GM_XLINE, GM_WALL, GM_THICKPOLY, GM_NODE_ON_VECTOR,
                        GM_ADD_NODE_IN_DIM, GM_PARALLEL_VECTOR, GM_RECTANGLE, GM_RECTANGLEPERP2POINTS, GM_ANGLE})
        if (!run(c, mode, b)) return false;
    if (GHOSTMODE b = firstOf(mode, kSelectionGroup)) {
        if (!Ghost_GetFigure(b)(c, &mouseUse)) return false;
        pDrawingsToPaint = RETAINEDGHOST_Draw(pDrawingsToPaint);
    }
    if (!circles(c, mode)) return false;
    if (GHOSTMODE b = firstOf(mode, kTangentGroup))
        if (!run(c, mode, b)) return false;
    if (!run(c, mode, GM_CONE_CUSTOM)) return false;
    if (GHOSTMODE b = firstOf(mode, kConeGroup))
        if (!run(c, mode, b)) return false;
    for (GHOSTMODE b : {GM_PERPENDICULAIRE_VECTOR, GM_PERPENDICULAIRE_PLAN, GM_RECTANGLE_BY_3_PTS, GM_OPENVECTOR1,
                        GM_OPENVECTOR2, GM_TRUNCVECTOR1, GM_TRUNCVECTOR2, GM_FITTEDSPLINE, GM_SPLINE, GM_BEZIER})
        if (!run(c, mode, b)) return false;
    if (GHOSTMODE b = firstOf(mode, kDimensionGroup)) Ghost_GetFigure(b)(c, &mouseUse);
    return true;
}

}  // namespace

void Ghost_SetFigure(GHOSTMODE bit, GHOSTFIGURE figure) {
    const int i = BitIndex(bit);
    if (i >= 0) figures[i] = figure;
}

GHOSTFIGURE Ghost_GetFigure(GHOSTMODE bit) {
    const int i = BitIndex(bit);
    return i >= 0 ? figures[i] : nullptr;
}

int Ghost_PlaneIndex() {
    const int p = Model_PlaneIndexOfView(iLastShow);
    return p >= 0 && p < 3 ? p : 0;
}

int Ghost_RubberBand(plat::Context* c, const CLICKNODE* m) {
    if (inNbNode < 1 || !pinNode) return 1;
    const CLICKNODE& p1 = pinNode[inNbNode - 1];
    if (i64nParam & SP_FORCAGE_PARALLELE) {
        // The forced direction: the rubber band, and the mouse's point brought onto the working plane.
        plat::MoveTo(c, m->xs, m->ys);
        plat::LineTo(c, p1.xs, p1.ys);
        const int plane = Ghost_PlaneIndex();
        float a[5] = {m->x, m->y, m->z, 0, 0};
        a[ZZ] = flThirdCote[plane];
        Model_GetScreenCoord(a, nullptr, &rectDrawWin);
        plat::MoveTo(c, a[3], a[4]);
        plat::LineTo(c, m->xs, m->ys);
        const plat::PointF g = plat::GetGlobalMouse();
        Point pt{int16_t(g.y), int16_t(g.x)};
        if (hwndDraw) ScreenToClient(hwndDraw, &pt);
        xa = pt.h, ya = pt.v;
        plat::MoveTo(c, a[3], a[4]);
        plat::LineTo(c, xa, ya);
        plat::StrokePath(c);
        return 1;
    }
    plat::MoveTo(c, m->xs, m->ys);
    plat::LineTo(c, p1.xs, p1.ys);
    if (i64nParam & SP_GHOST_NOT_CLEAR) {
        node1Save = *m;
        node2Save = p1;
    }
    if (iSelCursorMode == 5) {  // the closing side of the selection polygon
        plat::MoveTo(c, m->xs, m->ys);
        plat::LineTo(c, pinNode[0].xs, pinNode[0].ys);
    }
    plat::StrokePath(c);
    if ((i64nParam & SP_NOD_GET_PLANEINTERSECT) && inNbNode >= 4) {
        // Where the line from the fourth pick to the mouse meets the plane of the first three.
        const CLICKNODE *p = pinNode, &k = p[3];
        float ix, iy, iz;
        if (Math_IntersectionDroitePlan(k.x, k.y, k.z, mouse.x, mouse.y, mouse.z, p[0].x, p[0].y, p[0].z, p[1].x,
                                        p[1].y, p[1].z, p[2].x, p[2].y, p[2].z, &ix, &iy, &iz)) {
            float s[5] = {ix, iy, iz, 0, 0};
            Model_GetScreenCoord(s, nullptr, &rectDrawWin);
            OVERLAYINFO* o = hwndDraw ? OVERLAY_GetOverlayInfoPtr(hwndDraw) : nullptr;
            if (o && o->nodeLayer) {
                const double x0 = std::round(s[3]) - 1.5, y0 = std::round(s[4]) - 1.5;
                const double w = plat::PixelMapWidth(o->nodeLayer), h = plat::PixelMapHeight(o->nodeLayer);
                plat::DrawPixelMap(c, o->nodeLayer, {x0, y0, x0 + w, y0 + h});
            }
        }
    }
    return 1;
}

void Ghost_InstallEngineFigures() {
    Ghost_SetFigure(GM_RUBBERBAND, &Ghost_RubberBand);
    Ghost_InstallDimensionFigures();
}

uint8_t DRAW_XorGhostChangeFixCoord(GHOSTMODE mode) {
    return (mode & (GM_SELECTION_TRANSLATE | GM_SELECTION_ROTATE | GM_SELECTION_SCALE_BARYCENTER |
                    GM_SELECTION_SCALE_ON_NODE)) != 0;
}

bool DRAW_GhostMovesSelection() { return bGhost && DRAW_XorGhostChangeFixCoord(i64nGhostMode); }

NODE DRAW_NodeAsViewed(const NODE& node, bool ghostMoves) {
    NODE n = node;
    if (ghostMoves) Model_GetScreenCoord(&n.x, nullptr, &rectDrawWin);
    return n;
}

CLICKNODE* DRAW_GetMouseUse() { return &mouseUse; }

void DRAW_XorGhost(char erase, GHOSTMODE mode) {
    const bool forCall = mode != SINT64MINUSONE;
    const GHOSTMODE remembered = forCall ? i64nGhostMode : 0;
    if (forCall) i64nGhostMode = mode;
    if (!bGhostOnscreen) {
        bGhostOnscreen = 1;
        if (forCall && !erase) i64nGhostMode = remembered;
        return;
    }
    g_mouseAtStart = plat::GetGlobalMouse();
    mouseUse = erase == 1 ? mouseSav : mouse;
    OVERLAYINFO* o = hwndDraw ? OVERLAY_GetOverlayInfoPtr(hwndDraw) : nullptr;
    plat::Context* c = o ? o->ctx1 : nullptr;
    if (!c) {
        if (forCall && !erase) i64nGhostMode = remembered;
        return;
    }
    if (erase) {
        OVERLAY_EraseOverlayOfWindow(hwndDraw, 1);
        mouseSav = mouseUse;
        return;  // a mode given with an erase stays
    }
    plat::SaveState(c);
    // Every way out of the figures ends the same: what is in the path stroked, the context shown, the record in
    // use saved and the mode of the call put back.
    if (figuresInOrder(c, i64nGhostMode)) plat::StrokePath(c);
    plat::RestoreState(c);
    plat::FlushWindowPort(o->hwnd1);
    mouseSav = mouseUse;
    if (forCall) i64nGhostMode = remembered;
}
