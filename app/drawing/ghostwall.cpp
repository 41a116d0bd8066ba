// The wall figure of the rubber-band ghost: the rubber band and, for each wall side, the outline parallel to the
// picked polyline (and the mouse) at the wall thickness, with mitred corners; and the thick-polyline figure.
#include <cmath>

#include "drawing/cursor.h"
#include "drawing/ghostfigures.h"
#include "drawing/match.h"
#include "interactive/thickpoly.h"
#include "model/xmath.h"
#include "modelling/doubler.h"

using namespace ghost;

// The outline corner at the vertex cur between the segments from prev and to next (either may be missing).
void DRAW_WallGhostGetNode(char side, float thickness, const CLICKNODE* prev, const CLICKNODE& cur,
                           const CLICKNODE* next, float* outU, float* outV) {
    int u, v, w;
    PlaneAxes(&u, &v, &w);
    // Side 0 lies a quarter turn counter-clockwise from the direction of travel in (u, v), the
    // other side a quarter turn clockwise.
    const double delta = side == 0 ? M_PI / 2 : -M_PI / 2;
    double ou = 0, ov = 0, nu = 0, nv = 0, ru = 0, rv = 0, eu = 0, ev = 0;
    const double vu = Axis(cur, u), vv = Axis(cur, v);
    if (next) {
        // The segment leaving cur, moved sideways by the thickness: o is its start and n its end.
        // From (0,0) to (10,0) with thickness 2 on side 0, they are (0,2) and (10,2).
        const double a = std::atan2(Axis(*next, v) - vv, Axis(*next, u) - vu);
        ou = vu + thickness * std::cos(a + delta), ov = vv + thickness * std::sin(a + delta);
        nu = ou + (Axis(*next, u) - vu), nv = ov + (Axis(*next, v) - vv);
    }
    if (prev) {
        const double pu = Axis(*prev, u), pv = Axis(*prev, v);
        // The same for the segment arriving at cur, with r its start and e its end beside cur.
        const double b = std::atan2(vv - pv, vu - pu);
        ru = pu + thickness * std::cos(b + delta), rv = pv + thickness * std::sin(b + delta);
        eu = ru + (vu - pu), ev = rv + (vv - pv);
    }
    if (prev && next) {
        float x, y, z;
        // The mitred corner is where the two moved lines cross. Picks (0,0), (10,0), (10,10) with
        // thickness 2 on side 0 give the lines v = 2 and u = 8, hence the corner (8,2). Without a
        // crossing, the end of the arriving segment serves.
        if (Math_Intersection(ru, rv, 0, eu, ev, 0, ou, ov, 0, nu, nv, 0, &x, &y, &z, 0, 0.01)) {
            *outU = x, *outV = y;
            return;
        }
        *outU = float(eu), *outV = float(ev);
    } else if (prev) {
        *outU = float(eu), *outV = float(ev);
    } else if (next) {
        *outU = float(ou), *outV = float(ov);
    } else {
        *outU = *outV = 0;
    }
}

void DRAW_WallGhost(plat::Context* c, const CLICKNODE* m, float thickness, char side) {
    const int n = inNbNode;
    if (n <= 0 || !pinNode || !m) return;
    // Numbers the polyline with the mouse as vertex n after the picks 0 to n - 1; null outside
    // that range tells the corner function that a neighbour is missing.
    auto vertex = [&](int k) -> const CLICKNODE* { return k < 0 || k > n ? nullptr : (k == n ? m : &pinNode[k]); };
    int u, v, w;
    PlaneAxes(&u, &v, &w);
    auto world = [&](float cu, float cv) {
        float p[3];
        // The outline lies at the doubler's altitude on the depth axis, not at the depth of the
        // picks.
        p[u] = cu, p[v] = cv, p[w] = flDoubler_Altitude;
        return Screen(p[0], p[1], p[2]);
    };
    // With n picks there are n segments, the last ending at the mouse. Neighbouring segments
    // compute their shared corner from the same three vertices, so they meet.
    for (int k = 0; k < n; ++k) {
        float au, av, bu, bv;
        DRAW_WallGhostGetNode(side, thickness, vertex(k - 1), *vertex(k), vertex(k + 1), &au, &av);
        DRAW_WallGhostGetNode(side, thickness, vertex(k), *vertex(k + 1), k + 2 <= n ? vertex(k + 2) : nullptr, &bu,
                              &bv);
        Segment(c, world(bu, bv), world(au, av));
    }
}

namespace {

int wallFigure(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE* p1 = Picked(1);
    if (!p1) return 1;
    Segment(c, At(*m), At(*p1));
    DRAW_WallGhost(c, m, flDoubler_Epai1, 1);
    // The second thickness goes on the opposite side, and only when two are asked for.
    if (bDoubler_2Epai == 1) DRAW_WallGhost(c, m, flDoubler_Epai2, 0);
    return 1;
}

int thickPolyFigure(plat::Context* c, const CLICKNODE* m) {
    const CLICKNODE* p1 = Picked(1);
    if (!p1) return 1;
    Segment(c, At(*m), At(*p1));
    // A copy, so that the half widths set for the ghost do not reach the caller's record.
    CLICKNODE trailing = *m;
    trailing.flHalfWidth[0] = ThickPoly.flWidthStart / 2;
    trailing.flHalfWidth[1] = ThickPoly.flWidthEnd / 2;
    DRAW_ThickPolyGhost(c, &trailing, ThickPoly.flWidthStart, ThickPoly.flWidthEnd, ThickPoly.flElevation);
    return 1;
}

}  // namespace

void DrawTools_InstallWallGhost() {
    Ghost_SetFigure(GM_WALL, wallFigure);
    Ghost_SetFigure(GM_THICKPOLY, thickPolyFigure);
}
