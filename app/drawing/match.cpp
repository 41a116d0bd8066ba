/*
 * Turns a mouse position in the drawing window into a model point and draws the overlay marks that
 * show what it caught. DRAW_GetMouseWorldCoord2 tries vectors, nodes, the angle constraint, the
 * grid and alignment in a fixed order, then ties the result to a plane; DRAW_GetMouseWorldCoord
 * wraps it and may try three planes. The steps share globals: alignOnNodes leaves its marks for
 * DRAW_XorMatchOrtho, and iActiveMatchCode names the rule that won. Clicks go into the history
 * clic, while a running tool collects its nodes in g_picked, published as pinNode and inNbNode.
 */
#include "drawing/match.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <new>
#include <vector>

#include "drawing/cursor.h"
#include "drawing/dispatch.h"
#include "drawing/overlay.h"
#include "interactive/script.h"
#include "model/layer.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "model/vector.h"
#include "model/xmath.h"
#include "panels/grid.h"
#include "panels/palette.h"
#include "platform/windows.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/depthfilter.h"
#include "view/fold.h"
#include "view/planes.h"
#include "view/selection.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/messages.h"
#include "windowing/sound.h"
#include "windowing/statusbar.h"
#include "windowing/strings.h"

// At 1 the closest node is looked for on every move, as if Command and Option were held.
uint8_t bClosestNode = 0;
// X stands for a node in the mouse's column, Y for one in its row. Both are cleared at the start
// of each DRAW_GetMouseWorldCoord2, as alignOnNodes only sets them.
uint8_t bMatchedOnX = 0, bMatchedOnY = 0;
// Both pairs hold the screen y at index 0 and the screen x at index 1; 32767 means no node.
int16_t PtMatchOnX[2] = {32767, 32767}, PtMatchOnY[2] = {32767, 32767};
// Screen place of the last snapped point, -1 and -1 for none. It lets the snap sound play once per
// new place rather than on every mouse move.
float bLastflX = -1, bLastflY = -1;
// 1 node, 9 vector, 10 grid, 12 working plane, 13 angle constraint, 14 alignment on both axes, 0
// none of these.
int32_t iActiveMatchCode = 0;
int32_t iPolygonMode = -1;
// The click history, newest at index 0; a seventh click pushes the oldest out.
CLICKNODE clic[6];
float iMarquageX = -1.0f, iMarquageY = -1.0f;
// An x of the largest float means that there is no reticule, and DRAW_Reticule then returns at
// once.
CLICKNODE spNodeReticule = [] {
    CLICKNODE c;
    c.x = std::numeric_limits<float>::max();
    return c;
}();
// Points into g_picked, so it must be set again after each change of that vector, which may move
// its storage.
CLICKNODE* pinNode = nullptr;

namespace {

std::vector<CLICKNODE> g_picked;

// The fixed coordinate of a plane: z for 0, x for 1, y for 2.
int fixedAxis(int plane) { return plane == 1 ? 0 : plane == 2 ? 1 : 2; }
// The two plane coordinates: plane 0 x, y; plane 1 y, z; plane 2 x, z.
void planeAxes(int plane, int* h, int* v) {
    if (plane == 1) *h = 1, *v = 2;
    else if (plane == 2) *h = 0, *v = 2;
    else *h = 0, *v = 1;
}
// A view that belongs to none of the three planes counts as plane 0, so the result can index
// arrays of three.
int planeOfView() {
    int p = Model_PlaneIndexOfView(iLastShow);
    return p >= 0 && p < 3 ? p : 0;
}

// Option 0 takes nodes of any layer, 1 those of the current layer, any other value none.
bool layerPassesScope(const LAYER* l) {
    if (match.bNodeLayerOption == 0) return true;
    if (match.bNodeLayerOption == 1) return l == pLayerCur;
    return false;
}

// Writes the model coordinates alone; kind, node, layer and screen place stay as they were.
void setPoint(CLICKNODE* out, const float p[3]) {
    out->x = p[0];
    out->y = p[1];
    out->z = p[2];
}

// Step 7: alignment on the nodes that share the mouse's row or column. 1 when one was found.
bool alignOnNodes(int mx, int my, const float w[3], int plane, CLICKNODE* out) {
    out->iKind = 4;
    PtMatchOnX[0] = PtMatchOnX[1] = PtMatchOnY[0] = PtMatchOnY[1] = 32767;
    // The largest int lets the first fitting node win. bestRow measures along the row (horizontal
    // distance), bestCol along the column (vertical distance).
    int bestRow = 2147483647, bestCol = 2147483647;
    const int a = match.iAperture;
    const int vAxis = plane == 0 ? 1 : 2;   // the vertical model coordinate
    const int hAxis = plane == 1 ? 1 : 0;   // the horizontal one
    const bool ghostMoves = DRAW_GhostMovesSelection();
    // Starts from the mouse's own point, so a coordinate that no node supplies stays the mouse's.
    float p[3] = {w[0], w[1], w[2]};
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l->iPaintState == 0 || l->iNbNode <= 0 || !LAY_Ok(l) || !layerPassesScope(l)) continue;
        for (int i = 0; i < l->iNbNode; ++i) {
            const NODE n = DRAW_NodeAsViewed(l->pNode[i], ghostMoves);
            const bool onScreen = n.xs >= 0 && n.xs <= rectDrawWin.right && n.ys >= 0 && n.ys <= rectDrawWin.bottom;
            bool rowDone = false;
            if (match.bAlignOnY && std::fabs(my - n.ys) < a) {
                int d = int(std::fabs(n.xs - mx));
                // The distance is cut to whole pixels, and <= gives a tie to the node met last.
                if (d <= bestRow && onScreen && DepthFilter_NodeInRange(&n.x)) {
                    const float* src = &n.x;
                    p[vAxis] = src[vAxis];
                    // With no column match yet, the other coordinates go back to the mouse's. With
                    // one they are kept, so the two matches cross: in plane 0 a row node at (10,
                    // 50) and a column node at (30, 5) give x 30 and y 50.
                    if (!bMatchedOnX)
                        for (int k = 0; k < 3; ++k)
                            if (k != vAxis) p[k] = w[k];
                    out->iKind = 0;
                    bMatchedOnY = 1;
                    PtMatchOnY[0] = int16_t(n.ys);
                    PtMatchOnY[1] = int16_t(n.xs);
                    bestRow = d;
                    // A node that has just given the row is not tried for the column; otherwise
                    // one node near the mouse would serve as both.
                    rowDone = true;
                }
            }
            if (!rowDone && match.bAlignOnX && std::fabs(mx - n.xs) < a) {
                int d = int(std::fabs(n.ys - my));
                if (d <= bestCol && onScreen && DepthFilter_NodeInRange(&n.x)) {
                    const float* src = &n.x;
                    p[hAxis] = src[hAxis];
                    if (!bMatchedOnY)
                        for (int k = 0; k < 3; ++k)
                            if (k != hAxis) p[k] = w[k];
                    out->iKind = 0;
                    bMatchedOnX = 1;
                    PtMatchOnX[0] = int16_t(n.ys);
                    PtMatchOnX[1] = int16_t(n.xs);
                    bestCol = d;
                }
            }
        }
    }
    // With a single axis matched the code stays as the caller set it, 0 or 13 after an angle
    // constraint.
    if (bMatchedOnX && bMatchedOnY) iActiveMatchCode = 14;
    if (bMatchedOnX || bMatchedOnY) {
        setPoint(out, p);
        return true;
    }
    return false;
}

// Step 9: parallel or perpendicular forcing of the waiting step. 0 when a projection is impossible.
int applyForcing(CLICKNODE* out) {
    // 1 here means nothing to force: the point passes unchanged.
    if (bFlag[7] != 1 || !(i64nParam & (SP_FORCAGE_PARALLELE | SP_FORCAGE_PERPENDICULAIRE))) return 1;
    // Three picks are needed: the newest is where the new segment starts, the two before it give
    // the reference direction.
    if (inNbNode < 3 || !pinNode) return 1;
    const CLICKNODE &p1 = pinNode[inNbNode - 1], &p2 = pinNode[inNbNode - 2], &p3 = pinNode[inNbNode - 3];
    float fx, fy, fz;
    if (i64nParam & SP_FORCAGE_PARALLELE) {
        // Parallel: the point drops onto the line through p1 in the direction p3 to p2. With p3
        // (0,0,0), p2 (10,0,0), p1 (10,5,0) and the mouse at (17,9,0) the result is (17,5,0).
        if (!Math_ProjectionOrthoPointSurDroite(out->x, out->y, out->z, p1.x, p1.y, p1.z, p1.x + (p2.x - p3.x),
                                                p1.y + (p2.y - p3.y), p1.z + (p2.z - p3.z), &fx, &fy, &fz))
            return 0;
    } else {
        // Perpendicular: F is the foot of p1 on the line p2-p3, so the line p1-F runs at a right
        // angle to it.
        float F[3];
        if (!Math_ProjectionOrthoPointSurDroite(p1.x, p1.y, p1.z, p2.x, p2.y, p2.z, p3.x, p3.y, p3.z, &F[0], &F[1],
                                                &F[2]))
            return 0;
        double dx = p1.x - F[0], dy = p1.y - F[1], dz = p1.z - F[2];
        // When p1 lies on the reference line, F falls on p1 and gives no direction. Then p1 is
        // projected instead onto the parallel through the mouse point: with p3 (0,0,0), p1 and p2
        // at (10,0,0) and the mouse at (14,7,0) the result is (10,7,0).
        if (dx * dx + dy * dy + dz * dz >= 1e-5) {
            if (!Math_ProjectionOrthoPointSurDroite(out->x, out->y, out->z, p1.x, p1.y, p1.z, F[0], F[1], F[2], &fx,
                                                    &fy, &fz))
                return 0;
        } else if (!Math_ProjectionOrthoPointSurDroite(p1.x, p1.y, p1.z, out->x, out->y, out->z,
                                                       out->x + (p2.x - p3.x), out->y + (p2.y - p3.y),
                                                       out->z + (p2.z - p3.z), &fx, &fy, &fz)) {
            return 0;
        }
    }
    *out = CLICKNODE{};
    // The record was emptied first, so a forced point no longer names the node or layer it was
    // snapped to.
    out->x = fx, out->y = fy, out->z = fz;
    out->iKind = 0;
    return 1;
}

// Step 10: the line from the eye through the result meets the current working plane.
void projectOnWorkingPlane(CLICKNODE* out) {
    // Without a valid current plane or with the option off, the point stays as the earlier steps
    // left it.
    if (iNbPlan == 0 || match.bMatchWorkingPlane != 1 || !pPlan || iNumCurPlan < 0 || iNumCurPlan >= iNbPlan) return;
    const PLAN& pl = pPlan[iNumCurPlan];
    double ex, ey, ez;
    if (Model_IsOrthoView(iLastShow)) {
        // Parallel view: the line runs along the depth axis.
        double e[3] = {out->x, out->y, out->z};
        // One unit is enough, as the second point only gives the line its direction.
        e[ZZ] += 1.0;
        ex = e[0], ey = e[1], ez = e[2];
    } else {
        ex = pCurPov->flEyeX, ey = pCurPov->flEyeY, ez = pCurPov->flEyeZ;
    }
    float x, y, z;
    if (Math_IntersectionDroitePlan(ex, ey, ez, out->x, out->y, out->z, pl.origin.x, pl.origin.y, pl.origin.z,
                                    pl.axis1.x, pl.axis1.y, pl.axis1.z, pl.axis2.x, pl.axis2.y, pl.axis2.z, &x, &y,
                                    &z)) {
        *out = CLICKNODE{};
        out->x = x, out->y = y, out->z = z;
        out->iKind = 0;
        // Replaces the code of the earlier snap, which also keeps the snap sound from playing for
        // a projected point.
        iActiveMatchCode = 12;
    }
}

// A tool that waits for a vector takes the one under the mouse, whether the vector snap is on or not: without it
// a click on a line would be refused, as no node lies there.
bool awaitsVector() { return bInteractive == 1 && (bFlag[8] == 1 || bFlag[9] == 1); }

// The unlocked vector under the mouse as a whole: 2, else 0.
int vectorSnap(int x, int y, CLICKNODE* out) {
    // The end nodes found are not handed on: the caller gets the kind and the mouse's screen
    // place, while the model coordinates stay as cleared.
    LAYER* layer = nullptr;
    int na = -1, nb = -1;
    if (Vector_Find(x, y, &layer, &na, &nb, 0, 1) && layer && !LAY_IsLocked(layer)) {
        out->iKind = 2;
        out->xs = float(x), out->ys = float(y);
        iActiveMatchCode = 9;
        return 2;
    }
    return 0;
}

// The object-snapping stage of a non-zero match mode: a node strictly inside the aperture square around the
// mouse (selected nodes first, the current layer first), else with the vector snap a vector as a whole.
// 1 node, 2 vector, 0 nothing.
int objectSnap(int x, int y, CLICKNODE* out) {
    // The first node that fits ends the search, not the nearest one: a selected node at the edge
    // of the aperture wins over an unselected one right under the mouse.
    const int a = match.iAperture;
    auto marked = [](const LAYER* l) { return l && l->iPaintState != 0 && l->iNbNode > 0 && LAY_Ok(l); };
    // While the selection's ghost moves with the pointer, the screen places kept with its nodes are the moved
    // ones: a node is matched where it lies in the model, else a move would snap onto its own ghost.
    const bool ghostMoves = DRAW_GhostMovesSelection();
    auto hit = [&](LAYER* l, int i) {
        const NODE n = DRAW_NodeAsViewed(l->pNode[i], ghostMoves);
        // The test is strict: with an aperture of 5, a node exactly 5 pixels away is not caught.
        if (!(std::fabs(n.xs - x) < a && std::fabs(n.ys - y) < a) || !DepthFilter_NodeInRange(&n.x)) return false;
        out->x = n.x, out->y = n.y, out->z = n.z;
        out->iNode = i;
        out->layer = l;
        out->iKind = 1;
        iActiveMatchCode = 1;
        return true;
    };
    if (match.bMatchNodes == 1) {
        auto selectedIn = [&](LAYER* l) {
            for (int k = 0; k < l->selNode.iNb && l->selNode.pList; ++k) {
                int i = l->selNode.pList[k];
                // The index is checked before hit reads the node array with it.
                if (i >= 0 && i < l->iNbNode && hit(l, i)) return true;
            }
            return false;
        };
        auto allIn = [&](LAYER* l) {
            for (int i = 0; i < l->iNbNode; ++i)
                if (hit(l, i)) return true;
            return false;
        };
        LAYER* cur = marked(pLayerCur) ? pLayerCur : nullptr;
        if (cur && selectedIn(cur)) return 1;
        // Selected nodes of other layers take part only with bInterLayerSelect at 1; their
        // unselected nodes depend on the layer option below, tested apart from it.
        if (bInterLayerSelect == 1)
            for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
                if (pLayer[s] != cur && marked(pLayer[s]) && selectedIn(pLayer[s])) return 1;
        if (cur && allIn(cur)) return 1;
        if (match.bNodeLayerOption == 0)
            for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s)
                if (pLayer[s] != cur && marked(pLayer[s]) && allIn(pLayer[s])) return 1;
    }
    // Outside a tool the vector snap follows its own switch; inside one it works only for a step
    // that waits for a vector.
    if (match.bMatchVectorEntity == 1 && bInteractive == 0) return vectorSnap(x, y, out);
    return awaitsVector() ? vectorSnap(x, y, out) : 0;
}

}  // namespace

bool DRAW_MarkIsWhite(bool paperSpaceCounts) {
    (void)paperSpaceCounts;  // paper space is never shown in the drawing window's model view here
    if (!pCurPov) return false;
    RGBColor c = PALETTEINDEX(pCurPov->iBackColor);
    // Darker than the black-and-white threshold (half brightness).
    double lum = (0.299 * c.red + 0.587 * c.green + 0.114 * c.blue) / 65535.0;
    // Pure blue weighs 0.114 and gets white marks, pure green 0.587 and gets black ones.
    return lum < 0.5;
}

// Draws the aperture as a square of half side iAperture, the same reach as the test in objectSnap.
// With clear at 1 the whole overlay is wiped first, so this call must come before
// DRAW_XorMatchOrtho, which adds to what is there.
void DRAW_XorMatchNode(float x, float y, int clear) {
    OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(hwndDraw);
    if (!o || !o->ctx1) return;
    plat::Context* c = o->ctx1;
    plat::SaveState(c);
    plat::SetLineDash(c, {});
    plat::SetLineWidth(c, 1);
    double k = DRAW_MarkIsWhite(true) ? 1 : 0;
    plat::SetStrokeColour(c, {k, k, k, 0.9});
    plat::SetAntialias(c, false);
    if (clear == 1) plat::ClearRect(c, {0, 0, double(o->rect1.width), double(o->rect1.height)});
    const double a = match.iAperture;
    plat::StrokeRect(c, {x - a, y - a, x + a, y + a});
    plat::RestoreState(c);
    plat::FlushWindowPort(o->hwnd1);
}

void DRAW_XorMatchOrtho(float x, float y) {
    if (!bMatchedOnX && !bMatchedOnY) return;
    OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(hwndDraw);
    if (!o || !o->ctx1) return;
    plat::Context* c = o->ctx1;
    plat::SaveState(c);
    double k = DRAW_MarkIsWhite(true) ? 1 : 0;
    plat::SetStrokeColour(c, {k, k, k, 0.5});
    plat::SetLineDash(c, {2, 2});
    plat::SetLineWidth(c, 1);
    plat::SetAntialias(c, false);
    plat::BeginPath(c);
    if (bMatchedOnX) {
        double nx = PtMatchOnX[1], ny = PtMatchOnX[0];
        plat::MoveTo(c, nx, ny);
        // The dashed line runs from the node past the mouse: for a node at y 100 it ends at 170
        // with the mouse at 150, and at 39 with the mouse at 60.
        plat::LineTo(c, nx, y >= ny ? y + 20 : y - 21);
    }
    if (bMatchedOnY) {
        double nx = PtMatchOnY[1], ny = PtMatchOnY[0];
        plat::MoveTo(c, nx, ny);
        plat::LineTo(c, x >= nx ? x + 20 : x - 21, ny);
    }
    plat::StrokePath(c);
    plat::RestoreState(c);
    plat::FlushWindowPort(o->hwnd1);
}

// Wipes the overlay in both cases, so one arrow at most is visible; with clearOnly nothing new is
// drawn.
void DRAW_XorMatchVector(float x1, float y1, float x2, float y2, int clearOnly) {
    OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(hwndDraw);
    if (!o || !o->ctx1) return;
    plat::Context* c = o->ctx1;
    plat::ClearRect(c, {0, 0, double(o->rect1.width), double(o->rect1.height)});
    if (!clearOnly) {
        plat::SaveState(c);
        double k = DRAW_MarkIsWhite(true) ? 1 : 0;
        plat::SetStrokeColour(c, {k, k, k, 1});
        plat::SetFillColour(c, {k, k, k, 1});
        plat::SetLineWidth(c, 1.5);
        plat::SetLineDash(c, {});
        plat::SetAntialias(c, true);
        plat::BeginPath(c);
        plat::MoveTo(c, x1, y1);
        plat::LineTo(c, x2, y2);
        plat::StrokePath(c);
        // The head: 15.5 long, 3.5 on each side of the line.
        const double a = std::atan2(y2 - y1, x2 - x1), L = 15.5, W = 3.5;
        // The middle of the head's base. An arrow pointing right and ending at (100, 50) has it at
        // (84.5, 50), with the corners at y 53.5 and 46.5.
        const double bx = x2 - L * std::cos(a), by = y2 - L * std::sin(a);
        plat::BeginPath(c);
        plat::MoveTo(c, x2, y2);
        plat::LineTo(c, bx - W * std::sin(a), by + W * std::cos(a));
        plat::LineTo(c, bx + W * std::sin(a), by - W * std::cos(a));
        plat::ClosePath(c);
        plat::FillPath(c);
        plat::RestoreState(c);
    }
    plat::FlushWindowPort(o->hwnd1);
}

void DRAW_Reticule(int clear) {
    if (spNodeReticule.x == std::numeric_limits<float>::max()) return;
    OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(hwndDraw);
    if (!o || !o->ctx1) return;
    plat::Context* c = o->ctx1;
    if (clear == 1) {
        plat::ClearRect(c, {0, 0, double(o->rect1.width), double(o->rect1.height)});
        plat::FlushWindowPort(o->hwnd1);
        return;
    }
    const int plane = planeOfView(), H = XX, V = YY, D = ZZ;
    // The level onto which the reticule drops its node: the current plane's own level, or 0.
    const float g = bReticuleOnGrid == 1 ? flThirdCote[plane] : 0;
    // Three model coordinates, then two places that Model_GetScreenCoord fills with the screen
    // position.
    float P[5] = {spNodeReticule.x, spNodeReticule.y, spNodeReticule.z, 0, 0};
    float A[5], B[5], G[5], K[5], L[5];
    std::memcpy(A, P, sizeof P), std::memcpy(B, P, sizeof P), std::memcpy(G, P, sizeof P);
    // A and B are P with one plane coordinate set to 0, and G is P moved to level g. With the axes
    // at 0, 1, 2 and g at 0, P (4,3,2) gives A (4,0,2), B (0,3,2), G (4,3,0), and below K (4,0,0)
    // and L (0,3,0).
    A[V] = 0, B[H] = 0, G[D] = g;
    // K and L start from G, so they are copied after G has its level.
    std::memcpy(K, G, sizeof G), std::memcpy(L, G, sizeof G);
    K[V] = 0, L[H] = 0;
    for (float* q : {P, A, B, G, K, L}) Model_GetScreenCoord(q, nullptr, &rectDrawWin);
    const std::vector<double> shortDash = {2, 3}, medium = {5, 5}, longDash = {10, 5};
    auto line = [&](const float* p, const float* q, const std::vector<double>& dash) {
        plat::SetLineDash(c, dash);
        plat::BeginPath(c);
        plat::MoveTo(c, p[3], p[4]);
        plat::LineTo(c, q[3], q[4]);
        plat::StrokePath(c);
    };
    plat::SaveState(c);
    plat::SetAntialias(c, true);
    plat::SetLineWidth(c, 1);
    plat::SetStrokeColour(c, {0, 0, 0, 0.9});
    // Per plane: P-A, P-B; then for a node off the plane level P-G, G-K, G-L.
    const std::vector<double>* toAxes[3][2] = {{&medium, &shortDash}, {&longDash, &medium}, {&longDash, &shortDash}};
    const std::vector<double>* toPlane[3][3] = {
        {&medium, &longDash, &shortDash}, {&shortDash, &longDash, &medium}, {&longDash, &medium, &shortDash}};
    line(P, A, *toAxes[plane][0]);
    line(P, B, *toAxes[plane][1]);
    const float* pd = &spNodeReticule.x;
    // A point already at level g has G equal to P, and the further lines would only repeat the
    // first two.
    if (spNodeReticule.iKind == 1 && pd[D] != g) {
        plat::SetStrokeColour(c, {0, 0, 0, 0.5});
        line(P, G, *toPlane[plane][0]);
        line(G, K, *toPlane[plane][1]);
        line(G, L, *toPlane[plane][2]);
    }
    plat::RestoreState(c);
    plat::FlushWindowPort(o->hwnd1);
}

// Linear up to half the window width, exponential beyond, and both parts meet at 1. In a window
// 800 wide, 200 gives 0.5, 400 gives 1 and 600 gives exp(1.5), about 4.48. A window without width
// gives 0.
float DRAW_GetScaleRatio(float d) {
    float half = rectDrawWin.right * 0.5f;
    float r = half > 0 ? d / half : 0;
    return r <= 1 ? r : std::exp(3 * (r - 1));
}

// Moves the point in place to the grid and refreshes its screen coordinates; the depth coordinate
// is not changed. A non-zero refuse keeps to the main grid even when the secondary one is visible.
void DRAW_GetCloserNodeOnGrid(float point[5], int refuse) {
    const int H = XX, V = YY;
    const bool secondary = refuse == 0 && bGridSVisible;
    // Subdivisions of a main step; 1 when the secondary grid does not count, so the divisions
    // below never meet 0.
    auto ratio = [&](int axis) { return secondary && iGridSRatio[axis] > 0 ? iGridSRatio[axis] : 1; };
    if (bUsePolarGrid) {
        double dx = point[H] - flGridOrg[H], dy = point[V] - flGridOrg[V];
        double a = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy);
        double t = flGridAngle * 0.017453292;
        // An angle step of 0 leaves the direction free, and a radius step of 0 leaves the distance
        // free.
        double angle = t > 0 ? ftoi(float(a / t)) * t : a;
        double step = flGridStep[H] / ratio(H);
        double radius = step > 0 ? ftoi(float(r / step)) * step : r;
        point[H] = float(flGridOrg[H] + radius * std::cos(angle));
        point[V] = float(flGridOrg[V] + radius * std::sin(angle));
    } else {
        for (int axis : {H, V}) {
            double s = flGridStep[axis];
            if (s <= 0) continue;  // no grid on that axis: the coordinate stays
            int n = ratio(axis);
            // Counts in sub-steps from the origin: with origin 0, step 10 and ratio 4, 7.6 becomes
            // 3.04 sub-steps, then 3, which is 7.5.
            point[axis] = float(flGridOrg[axis] + ftoi(float(n * (point[axis] - flGridOrg[axis]) / s)) * (s / n));
        }
    }
    Model_GetScreenCoord(point, nullptr, &rectDrawWin);
}

// Tells whether the mouse is on the grid's border, and leaves in iGridChange which part it is on
// and what the modifier keys ask for.
int DRAW_ScanGridBorder(int x, int y, uint32_t modifiers) {
    iGridChange = 0;
    // While an automatic-node tool in polygon mode already has a node, the border does not react.
    if (bFlag[7] == 1 && (i64nParam & SP_NODEAUTO) && iPolygonMode != -1 && inNbNode >= 1) return 0;
    const int H = XX, V = YY, plane = planeOfView();
    const bool cmd = modifiers & plat::kModCmd, shift = modifiers & plat::kModShift, opt = modifiers & plat::kModOption;
    if (!bUsePolarGrid) {
        float c0[5] = {0}, c1[5] = {0};
        c0[ZZ] = c1[ZZ] = flThirdCote[plane];
        const float o[2] = {flGridOrg[H], flGridOrg[V]}, e[2] = {flGridOrg[H] + flGridSize[H], flGridOrg[V] + flGridSize[V]};
        // Sides in the order of the bits: x = origin, y = origin, x = origin + size, y = origin + size.
        const float sides[4][4] = {{o[0], o[1], o[0], e[1]}, {o[0], o[1], e[0], o[1]}, {e[0], o[1], e[0], e[1]},
                                   {o[0], e[1], e[0], e[1]}};
        for (int i = 0; i < 4; ++i) {
            c0[H] = sides[i][0], c0[V] = sides[i][1], c1[H] = sides[i][2], c1[V] = sides[i][3];
            Model_GetScreenCoord(c0, nullptr, &rectDrawWin);
            Model_GetScreenCoord(c1, nullptr, &rectDrawWin);
            // One bit per side, so a corner sets two: the origin corner touches sides 0 and 1 and
            // gives 3.
            if (Vector_Match(x, y, int(c0[3]), int(c0[4]), int(c1[3]), int(c1[4]))) iGridChange |= 1 << i;
        }
        if (iGridChange) {
            // Command with Shift, or bFlag[4], adds 0x10; Command alone adds 0x20. The two are
            // never both set here.
            if ((cmd && shift && !opt) || bFlag[4]) iGridChange |= 0x10;
            else if (cmd && !shift && !opt) iGridChange |= 0x20;
        }
    } else {
        float w[5];
        if (!Model_GetWorldCoord(float(x), float(y), w, &rectDrawWin)) return 0;
        double dx = w[H] - flGridOrg[H], dy = w[V] - flGridOrg[V], r = std::sqrt(dx * dx + dy * dy);
        // Brings the tolerance of 3 to the scale of r, which is a model distance; without a point
        // of view the factor is 1.
        double px = pCurPov ? Metrics_CalcPix(pCurPov->flOrthoScale, flCurrentModelUnitToCm, flHPixPerCm) : 1;
        // 0x80 is the outer circle; the centre gives 0x110, which already holds 0x10.
        if (std::fabs(r - flGridRadius) < 3 * px) iGridChange = 0x80;
        else if (r <= 3 * px) iGridChange = 0x110;
        if (iGridChange) {
            // At the centre, Command alone turns 0x110 into 0x120: the old 0x10 has to go before
            // 0x20 is set.
            if ((cmd && shift && !opt && !(iGridChange & 0x100)) || bFlag[4]) iGridChange |= 0x10;
            else if (cmd && !shift && !opt) iGridChange = (iGridChange & ~0x30) | 0x20;
        }
    }
    if (iGridChange) SBAR_Action(0x801000, 3, LS800(13), 0, &COLOR_TIPYELLOW, 0, nullptr);
    else SBAR_Action(0x201000, 3, nullptr, 0, nullptr, 0, nullptr);
    return iGridChange != 0;
}

// Answers 0 when the mouse has no model point or a forcing fails. The kind left in out is 1 for a
// node, 2 a vector, 4 a free point, 8 the grid, 16 the closest node, 32 no point, and 0 a point
// that was computed or moved.
int DRAW_GetMouseWorldCoord2(int x, int y, const float anchor[3], CLICKNODE* out, uint32_t modifiers) {
    const int plane = planeOfView();
    const uint32_t mods = modifiers == kModifiersNow ? plat::CurrentModifiers() : modifiers;
    *out = CLICKNODE{};
    iActiveMatchCode = 0;
    float w[5] = {0};
    // A miss is not fatal yet, as a node can still be caught without a model point for the mouse.
    const bool haveW = Model_GetWorldCoord(float(x), float(y), w, &rectDrawWin) != 0;
    LAY_InitNeedPaint(&rectDrawWin);
    bMatchedOnX = bMatchedOnY = 0;
    // The screen place used for alignment; the angle constraint may move it away from the real
    // mouse.
    int mx = x, my = y;
    bool snapped = false;  // a result other than the unsnapped one: steps 8 on

    // The object-snapping stage.
    if (iMatchMode != 0) {
        int hit = objectSnap(x, y, out);
        // A vector ends the run here: it has no single point to tie to a plane, force or mark.
        if (hit == 2) return 1;
        if (hit == 1) snapped = true;
    } else if (awaitsVector() && vectorSnap(x, y, out) == 2) {
        return 1;
    }
    // 3. The closest node.
    int slot = -1, node = -1;
    if (!snapped && (bClosestNode == 1 || ((mods & plat::kModCmd) && (mods & plat::kModOption))) &&
        Model_GetClosestNode(x, y, &slot, &node, 1)) {
        const NODE& n = pLayer[slot]->pNode[node];
        out->x = n.x, out->y = n.y, out->z = n.z;
        out->iNode = node;
        out->layer = pLayer[slot];
        out->iKind = 16;
        iActiveMatchCode = 1;
        snapped = true;
    }
    if (!snapped) {
        // 4.
        if (!haveW) {
            out->iKind = 32;
            return 0;
        }
        bool constrained = false;
        // 5. The angle constraint of a running tool.
        if (bInteractive == 1 && iCurCursorMode != 28 &&
            (bHorizVerti == 1 || ((mods & plat::kModShift) && !(i64nGhostMode & GM_ARC_BY_CENTER)))) {
            int h, v;
            planeAxes(plane, &h, &v);
            double a = std::atan2(double(w[v]) - anchor[v], double(w[h]) - anchor[h]);
            // Angles run from 0 to a full turn, so the step count k is never negative.
            if (a < 0) a += 2 * M_PI;
            double s = flContrainteAngle * M_PI / 180.0;
            if (s > 0) {
                long k = long(a / s);
                // Goes to the nearest step: at 45 degrees, 100 leaves 10 over 90 and stays there,
                // while 115 leaves 25, more than 22.5, and goes to 135.
                if (a - k * s > s / 2) ++k;
                double r = std::hypot(double(w[h]) - anchor[h], double(w[v]) - anchor[v]);
                double deg = double(flContrainteAngle) * k, cs, sn;
                if (deg == std::floor(deg) && std::fmod(deg, 90.0) == 0) {
                    // Quarter turns take exact values from the tables, as a computed cosine of 90
                    // degrees is not quite 0 and would tilt the line. A full turn of 360 comes
                    // back to entry 0.
                    int q = int(std::fmod(deg, 360.0)) / 90;
                    const double C[4] = {1, 0, -1, 0}, S[4] = {0, 1, 0, -1};
                    cs = C[q], sn = S[q];
                } else {
                    cs = std::cos(float(k * s)), sn = std::sin(float(k * s));
                }
                // The distance from the anchor is kept; only the direction changes.
                w[h] = float(anchor[h] + r * cs);
                w[v] = float(anchor[v] + r * sn);
                setPoint(out, w);
                out->iKind = 0;
                iActiveMatchCode = 13;
                constrained = true;
                Model_GetScreenCoord(w, nullptr, &rectDrawWin);
                // With alignment on in a parallel view the constrained point is not final:
                // alignment then searches around it rather than around the mouse. Otherwise it
                // counts as snapped.
                if (Model_IsOrthoView(iLastShow) && (match.bAlignOnX || match.bAlignOnY)) {
                    mx = int(w[3]), my = int(w[4]);
                } else {
                    snapped = true;
                }
            }
        }
        // 6. The grid.
        if (!constrained && bCursOnGrid == 1 && bInteractive == 1) {
            // Skipped after an angle constraint, which the grid would pull off its direction.
            DRAW_GetCloserNodeOnGrid(w, 0);
            setPoint(out, w);
            out->iKind = 8;
            iActiveMatchCode = 10;
            snapped = true;
        }
        // 7. Alignment.
        if (!snapped) {
            // Only in a parallel view does a screen row or column stand for one fixed model
            // coordinate.
            if (Model_IsOrthoView(iLastShow) && (match.bAlignOnX || match.bAlignOnY) &&
                alignOnNodes(mx, my, w, plane, out)) {
                snapped = true;
            } else {
                setPoint(out, w);
                out->iKind = 4;
                out->xs = float(mx), out->ys = float(my);
                if (constrained) {
                    out->xs = w[3], out->ys = w[4];
                    iActiveMatchCode = 13;
                }
            }
        }
    }
    // 8. The plane tie.
    if (snapped) {
        // Reads x, y and z as an array, so they must stay three consecutive floats in CLICKNODE.
        float* p = &out->x;
        const int fa = fixedAxis(plane);
        // Mode 2 keeps the depth of the snapped point, mode 1 only when it already lies at the
        // plane's level. Otherwise it is flattened: in plane 0 at level 0, a node at (4,3,2) gives
        // (4,3,0) with kind 0.
        bool stays = iMatchMode == 2 || (iMatchMode == 1 && p[fa] == flThirdCote[plane]);
        if (stays) {
            if (out->layer && out->layer == pLayerCur) out->layerCur = out->layer;
        } else {
            p[fa] = flThirdCote[plane];
            out->iKind = 0;
        }
    }
    // 9. Forcing.
    if (bFlag[7] == 1 && (i64nParam & (SP_FORCAGE_PARALLELE | SP_FORCAGE_PERPENDICULAIRE))) {
        if (!haveW) return 0;
        if (!applyForcing(out)) return 0;
    }
    // 10. The working plane.
    projectOnWorkingPlane(out);
    // 11. Finish.
    if (out->iKind == 4) {
        // A constrained point already carries its own screen place, which the mouse's must not
        // overwrite.
        if (iActiveMatchCode != 13) out->xs = float(mx), out->ys = float(my);
        // Leaving a snapped point takes its marks off.
        if ((bLastflX != -1 || bLastflY != -1) && hwndDraw) OVERLAY_EraseOverlayOfWindow(hwndDraw, 1);
        // Forgetting the place lets the sound play again when the mouse returns to the same point.
        bLastflX = bLastflY = -1;
    } else {
        float p[5] = {out->x, out->y, out->z, 0, 0};
        Model_GetScreenCoord(p, nullptr, &rectDrawWin);
        out->xs = p[3], out->ys = p[4];
        DRAW_XorMatchNode(float(ftoi(p[3])), float(ftoi(p[4])), 1);
        DRAW_XorMatchOrtho(float(mx), float(my));
        const bool soundCode = (iActiveMatchCode >= 1 && iActiveMatchCode <= 7) || iActiveMatchCode == 14;
        if (out->xs != bLastflX || out->ys != bLastflY) {
            bLastflX = out->xs, bLastflY = out->ys;
            if (bSoundSnaps && soundCode) Sound(8);
        }
    }
    return 1;
}

// For a free point in a perspective view with the three-plane grid changing by itself, the search
// is repeated on each plane and one is chosen by depth. In other cases the first result stands.
int DRAW_GetMouseWorldCoord(int x, int y, const float anchor[3], CLICKNODE* out, uint32_t modifiers) {
    int r = DRAW_GetMouseWorldCoord2(x, y, anchor, out, modifiers);
    if (Model_IsOrthoView(iLastShow) || !bGridVisible || !b3Grid || !b3GridAutoChange || out->iKind != 4 || !pCurPov)
        return r;
    // Each trial switches iLastLastShow, and Model_InitXYZ must follow each switch so that the
    // axes match. On failure the saved plane is put back.
    const int saved = iLastLastShow;
    CLICKNODE cand[3];
    bool ok[3];
    double depth[3];
    const POV* p = pCurPov;
    // The camera's viewing axis, from the eye towards the target.
    double ax = p->flTargetX - p->flEyeX, ay = p->flTargetY - p->flEyeY, az = p->flTargetZ - p->flEyeZ;
    double len = std::sqrt(ax * ax + ay * ay + az * az);
    if (len > 0) ax /= len, ay /= len, az /= len;
    for (int i = 0; i < 3; ++i) {
        iLastLastShow = i;
        Model_InitXYZ();
        ok[i] = DRAW_GetMouseWorldCoord2(x, y, anchor, &cand[i], modifiers) != 0;
        // Depth along the viewing axis, counted from the eye: with flDistance 10, a point 4 beyond
        // the target gives 14, and one 12 in front of it gives -2, behind the eye.
        depth[i] = p->flDistance + ((p->flTargetX - cand[i].x) * -ax + (p->flTargetY - cand[i].y) * -ay +
                                    (p->flTargetZ - cand[i].z) * -az);
    }
    int chosen = -1;
    // Planes 0 and 1 must lie in front of the eye with no other found point nearer; on a tie the
    // lower one wins. Plane 2 is the fallback when neither qualifies.
    for (int i = 0; i < 2 && chosen < 0; ++i) {
        if (!ok[i] || depth[i] <= 0) continue;
        bool smallest = true;
        for (int j = 0; j < 3; ++j)
            if (j != i && ok[j] && depth[j] < depth[i]) smallest = false;
        if (smallest) chosen = i;
    }
    if (chosen < 0 && ok[2]) chosen = 2;
    if (chosen < 0) {
        iLastLastShow = saved;
        Model_InitXYZ();
        return 0;
    }
    *out = cand[chosen];
    // The chosen plane stays current after the call, and the window is redrawn only when it
    // differs from the one before.
    iLastLastShow = chosen;
    Model_InitXYZ();
    Model_SetWindowTitle();
    if (chosen != saved) RedrawWindow(hwndDraw, nullptr, 0, 6);
    return 1;
}

// The point that angles and distances are measured from: the running tool's last pick, else the
// newest click.
void DRAW_CurrentAnchor(float anchor[3]) {
    const CLICKNODE& c = (bInteractive && inNbNode > 0 && pinNode) ? pinNode[inNbNode - 1] : clic[0];
    anchor[0] = c.x, anchor[1] = c.y, anchor[2] = c.z;
}

void DRAW_PushClic(const CLICKNODE& c) {
    // Runs from the end down; going upwards would copy the newest click into every place.
    for (int i = 5; i > 0; --i) clic[i] = clic[i - 1];
    clic[0] = c;
}

CLICKNODE DRAW_ClicFromNode(LAYER* layer, int node) {
    CLICKNODE c;
    c.iKind = 0;
    if (!layer || !layer->pNode || layer->iNbNode <= 0) return c;
    // A negative number counts from the end: with 5 nodes, -1 is node 4.
    int i = node < 0 ? layer->iNbNode + node : node;
    const NODE& n = (i >= 0 && i < layer->iNbNode) ? layer->pNode[i] : layer->pNode[0];
    c.x = n.x, c.y = n.y, c.z = n.z, c.xs = n.xs, c.ys = n.ys;
    c.layerCur = layer == pLayerCur ? layer : nullptr;
    c.iNode = i;
    c.layer = layer;
    int slot = -1, object = -1;
    c.iObject = Object_SearchFatherObjectAtPoint(int(n.xs), int(n.ys), &slot, &object) ? object : -1;
    return c;
}

void DRAW_SaveNode(LAYER* layer, int node) {
    if (!layer || !layer->pNode || layer->iNbNode <= 0) return;
    DRAW_PushClic(DRAW_ClicFromNode(layer, node));
}

void DRAW_SaveNodeDirect(const CLICKNODE& record) { DRAW_PushClic(record); }

// Records a click and marks it; answers 1 when the order of a selection changed, not when the
// click was taken.
int DRAW_Pointage(int x, int y) {
    // Kinds 4 and 32 mean that nothing was snapped, so the closest node is taken instead, unless
    // its layer is locked.
    if (mouse.iKind == 4 || mouse.iKind == 32) {
        int slot = -1, node = -1;
        if (!Model_GetClosestNode(x, y, &slot, &node, 0)) return 0;
        LAYER* l = pLayer[slot];
        if (!LAY_IsLocked(l)) {
            DRAW_SaveNode(l, node);
            iMarquageX = l->pNode[node].xs, iMarquageY = l->pNode[node].ys;
            Node_ShowNumber(l, node);
        }
    } else {
        mouse.iObject = -1;
        DRAW_PushClic(mouse);
        iMarquageX = mouse.xs, iMarquageY = mouse.ys;
    }
    if (iMarquageX == -1.0f) return 0;
    if (OVERLAYINFO* o = OVERLAY_GetOverlayInfoPtr(hwndDraw); o && o->ctx0) {
        plat::Context* c = o->ctx0;
        plat::SaveState(c);
        plat::SetStrokeColour(c, {1, 0, 0, 1});
        plat::SetLineWidth(c, 1);
        plat::SetLineDash(c, {});
        const double mx = iMarquageX, my = iMarquageY;
        plat::BeginPath(c);
        // A small triangle just below the point: tip 1 under it, base 4 under it and 6 wide.
        plat::MoveTo(c, mx, my + 1);
        plat::LineTo(c, mx + 3, my + 4);
        plat::LineTo(c, mx - 3, my + 4);
        plat::ClosePath(c);
        plat::StrokePath(c);
        plat::RestoreState(c);
        plat::FlushWindowPort(o->hwnd0);
    }
    // The node of the newest click becomes the first of its layer's selection.
    int changed = 0;
    for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
        LAYER* l = pLayer[s];
        if (!l || l != clic[0].layer || LAY_IsLocked(l) || !l->selNode.pList) continue;
        // Starts at 1, as a node already in first place needs no move. The swap changes the order
        // alone, not what is selected.
        for (int k = 1; k < l->selNode.iNb; ++k)
            if (l->selNode.pList[k] == clic[0].iNode) {
                std::swap(l->selNode.pList[0], l->selNode.pList[k]);
                changed = 1;
                break;
            }
    }
    return changed;
}

void DRAW_ShowNameAtHierarchy(float x, float y, int keep) {
    const int savedLayer = iLastLayerFound, savedObject = iLastObjectFound;
    int slot = -1, object = -1, level = 0;
    int found = bSelectTopDown == 0
                    ? Object_SearchObjectAtDeepestLevel(int(x), int(y), &slot, &object, &level)
                    : Object_SearchFatherObjectAtPoint(int(x), int(y), &slot, &object);
    if (found && slot >= 0) {
        Object_ShowNumber(pLayer[slot], object, 1);
        if (mouse.iKind != 4) {
            // Drawn without clearing, so that nothing already in the overlay is lost.
            DRAW_XorMatchNode(float(ftoi(mouse.xs)), float(ftoi(mouse.ys)), 0);
            DRAW_XorMatchOrtho(float(ftoi(mouse.xs)), float(ftoi(mouse.ys)));
        }
    }
    // With keep, a mere display does not change which object counts as the last one found.
    if (keep) iLastLayerFound = savedLayer, iLastObjectFound = savedObject;
}

// Feeds a point given by its coordinates to the waiting tool as if it had been picked; answers 0
// when no step waits for one.
int Draw_AideNumAddNode(float x, float y, float z) {
    if (bFlag[7] != 1 && bFlag[8] != 1) return 0;
    Interactive_GhostClear();
    CLICKNODE c;
    std::memset(static_cast<void*>(&c), 0, sizeof c);
    c.x = x, c.y = y, c.z = z;
    float p[5] = {x, y, z, 0, 0};
    Model_GetScreenCoord(p, nullptr, &rectDrawWin);
    c.xs = p[3], c.ys = p[4];
    if (!Interactive_AddInNode(&c)) return 0;
    // A y of the largest float is a special value: the pick is kept for the tool but stays out of
    // the click history.
    if (y != std::numeric_limits<float>::max()) {
        c.iObject = -1;
        DRAW_PushClic(c);
    }
    // bFlag[7] marks the last node awaited, so the tool's command is sent; with bFlag[8] alone
    // this was the first, and the tool goes on to wait for the second.
    if (bFlag[7] == 1) {
        bFlag[7] = 0;
        ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, 576, 0, 0);
        return 1;
    }
    DRAW_WaitSecondNode();
    return 1;
}

void DRAW_WaitSecondNode() {
    SBAR_Action(0x801000, 3, LS(449), 0, &COLOR_TIPYELLOW, 0, nullptr);
    bFlag[8] = 0;
    bFlag[7] = 1;
    bGhost = 1;
    bGhostOnscreen = 0;
    i64nGhostMode = GM_RUBBERBAND;
    iCurCursorMode = 17;
    if (hwndDraw) ForwardMessage(hwndDraw, kEventClassMZLT, kMZLT_Cursor, 0, 1, 0);
}

int Interactive_AddInNode(const CLICKNODE* node) {
    try {
        // Cuts the store to the published count first, so picks dropped by lowering inNbNode do
        // not come back.
        g_picked.resize(size_t(inNbNode));
        g_picked.push_back(node ? *node : CLICKNODE{});
        // A null node still takes a place, filled with zeros rather than with the defaults of
        // CLICKNODE.
        if (!node) std::memset(static_cast<void*>(&g_picked.back()), 0, sizeof(CLICKNODE));
    } catch (const std::bad_alloc&) {
        // The pick cannot be kept: the tool is cancelled rather than left waiting on it.
        Sound(1);
        if (bInteractive) ForwardMessage(HWND_APPLICATION, kEventClassMZLT, kMZLT_Command, kCommandCancelTool, 0, 0);
        return 0;
    }
    pinNode = g_picked.data();
    inNbNode = int32_t(g_picked.size());
    return 1;
}

void Interactive_ResetPickedNodes() {
    g_picked.clear();
    pinNode = nullptr;
    inNbNode = 0;
}

void Interactive_KeepPickedNodes(int first, int count) {
    // Both values are clamped to what exists: with 5 picks, first 3 and count 9 keep picks 3 and
    // 4.
    first = std::max(0, std::min(first, int(g_picked.size())));
    count = std::max(0, std::min(count, int(g_picked.size()) - first));
    // The tail goes before the head, as removing the head first would shift the positions the tail
    // is found by.
    g_picked.erase(g_picked.begin() + first + count, g_picked.end());
    g_picked.erase(g_picked.begin(), g_picked.begin() + first);
    pinNode = g_picked.empty() ? nullptr : g_picked.data();
    inNbNode = int32_t(g_picked.size());
}

void Interactive_GhostClear() {
    if (bGhost != 1) return;
    // In a script that may take its nodes from the click history, p1 of the step is a click index, not a mask.
    if (!(i64nParam & SP_GHOST_NOT_CLEAR)) DRAW_XorGhost(1, SINT64MINUSONE);
    else if (!bPolishAllowed && i64nParam1 != 0) DRAW_XorGhost(1, i64nParam1);
    // Cleared even when the ghost was left on screen, so a second call does nothing.
    bGhost = 0;
}
