// The dimension figures of the rubber-band ghost: the line a horizontal, vertical or aligned dimension will sit
// on, the handle frames of the selected dimensions being dragged, and the arc and sector of an angle dimension.
// Each sets short dashes and strokes or fills its own path.
#include <cmath>

#include "dimensions/cotation.h"
#include "dimensions/cotdraw.h"
#include "drawing/cursor.h"
#include "drawing/ghostfigures.h"
#include "drawing/match.h"
#include "model/layer.h"
#include "shell/globals.h"
#include "view/projection.h"

using namespace ghost;

namespace {

COTSCREENPT screenPoint(const CLICKNODE& c) { return {c.x, c.y, c.z, c.xs, c.ys}; }

void dashes(plat::Context* c) { plat::SetLineDash(c, {2, 2}); }

void stroke(plat::Context* c, double x1, double y1, double x2, double y2)
{
    plat::BeginPath(c);
    plat::MoveTo(c, x1, y1);
    plat::LineTo(c, x2, y2);
    plat::StrokePath(c);
}

double right() { return rectDrawWin.right; }
double bottom() { return rectDrawWin.bottom; }

bool keepsLine() { return (i64nParam & SP_GHOST_NOT_CLEAR) != 0; }

int horizontal(plat::Context* c, const CLICKNODE* m)
{
    dashes(c);
    if (!keepsLine() && iCommandOriginal == 4)
        stroke(c, 0, node1Save.ys, right(), node1Save.ys);
    stroke(c, 0, m->ys, right(), m->ys);
    if (keepsLine())
        node1Save.ys = m->ys;
    return 1;
}

int vertical(plat::Context* c, const CLICKNODE* m)
{
    dashes(c);
    if (!keepsLine() && iCommandOriginal == 5)
        stroke(c, node1Save.xs, 0, node1Save.xs, bottom());
    stroke(c, m->xs, 0, m->xs, bottom());
    if (keepsLine())
        node1Save.xs = m->xs;
    return 1;
}

// The line through the mouse parallel to the first two picked nodes, across the window.
int aligned(plat::Context* c, const CLICKNODE* m)
{
    if (inNbNode < 2 || !pinNode)
        return 1;
    dashes(c);
    const int dx = int(pinNode[1].xs - pinNode[0].xs), dy = int(pinNode[1].ys - pinNode[0].ys);
    double x1, y1, x2, y2;
    if (dx == 0) {
        x1 = x2 = m->xs, y1 = 0, y2 = bottom();
    } else if (dy == 0) {
        x1 = 0, x2 = right(), y1 = y2 = m->ys;
    } else {
        const double g = double(dy) / dx, h = m->ys - g * m->xs;
        if (std::fabs(g) > 1)
            x1 = (bottom() - h) / g, y1 = bottom(), x2 = -h / g, y2 = 0;
        else
            x1 = 0, y1 = h, x2 = right(), y2 = h + g * right();
    }
    stroke(c, x1, y1, x2, y2);
    if (keepsLine()) {
        node1Save.xs = float(x1), node1Save.ys = float(y1);
        node2Save.xs = float(x2), node2Save.ys = float(y2);
    } else if (iCommandOriginal == 11) {
        stroke(c, node1Save.xs, node1Save.ys, node2Save.xs, node2Save.ys);
    }
    return 1;
}

// The handle frames of the selected dimensions of the current view, moved by the mouse from the last pick.
int handles(plat::Context* c, const CLICKNODE* m)
{
    const CLICKNODE* p1 = Picked(1);
    if (!p1 || !pLayer)
        return 1;
    dashes(c);
    const int ddx = int(m->xs) - int(p1->xs), ddy = int(m->ys) - int(p1->ys);
    for (int l = iFirstLayer; l <= iLastLayer; ++l) {
        const LAYER* layer = pLayer[l];
        if (!layer || !layer->pCotation)
            continue;
        for (int k = 0; k < layer->selCotation.iNb; ++k) {
            const int i = layer->selCotation.pList[k];
            if (i < 0 || i >= layer->iNbCotation || layer->pCotation[i].iView != iLastShow)
                continue;
            const int32_t* h = layer->pCotation[i].ptHandle;
            plat::BeginPath(c);
            for (int j = 0; j < 5; ++j) {
                const double x = h[2 * (j % 4) + 1] + ddx, y = h[2 * (j % 4)] + ddy;
                if (j == 0)
                    plat::MoveTo(c, x, y);
                else
                    plat::LineTo(c, x, y);
            }
            plat::FillPath(c);
        }
    }
    return 1;
}

// An arc of n steps around (vx, vy) from the angle t0 (screen, y down) stroked from `from`, then the sector from
// the centre filled.
void arcAndSector(plat::Context* c, double vx, double vy, double r, const COTSCREENPT& from, double t0,
                  double step, int n)
{
    for (int pass = 0; pass < 2; ++pass) {
        plat::BeginPath(c);
        if (pass == 0) {
            plat::MoveTo(c, from.xs, from.ys);
        } else {
            plat::MoveTo(c, vx, vy);
            plat::LineTo(c, from.xs, from.ys);
        }
        for (int k = 1; k <= n; ++k)
            plat::LineTo(c, vx + r * std::cos(t0 + k * step), vy + r * std::sin(t0 + k * step));
        if (pass == 0)
            plat::StrokePath(c);
        else
            plat::FillPath(c);
    }
}

int angle(plat::Context* c, const CLICKNODE* m)
{
    if (inNbNode < 4 || !pinNode)
        return 1;
    dashes(c);
    COTSCREENPT k{}, s{}, e{};
    float a, b, r;
    if (!Cotation_AngleCalcul(screenPoint(pinNode[0]), screenPoint(pinNode[1]), screenPoint(pinNode[2]),
                              screenPoint(pinNode[3]), screenPoint(*m), &k, &s, &e, &a, &b, &r))
        return 1;
    if (std::fabs(b - a) > M_PI) {
        if (b <= a)
            b += float(2 * M_PI);
        else
            a += float(2 * M_PI);
    }
    arcAndSector(c, k.xs, k.ys, r, s, a, (b - a) / 36.0, 36);
    return 1;
}

// The angle at a vertex. The tool's picks read end, vertex, vertex, other end: the arms are the first and the
// fourth, the vertex the third.
int angle3(plat::Context* c, const CLICKNODE* m)
{
    if (inNbNode < 4 || !pinNode)
        return 1;
    dashes(c);
    const COTSCREENPT v = screenPoint(pinNode[2]);
    COTSCREENPT l1 = v, l2 = v;
    float value = 0, r = 0;
    uint8_t f1 = 0, f2 = 0;
    const bool ok = Cotation_AngleCalcul3Pts(screenPoint(pinNode[0]), v, screenPoint(pinNode[3]), screenPoint(*m),
                                             &l1, &l2, &value, &r, &f1, &f2);
    const double u = std::atan2(l1.ys - v.ys, l1.xs - v.xs);
    if (!ok) {
        const double step = (bool(f1) != bool(f2) ? 1 : -1) * M_PI / 72;
        arcAndSector(c, v.xs, v.ys, r, l1, u, step, 72);
        return 1;
    }
    const double w = std::atan2(l2.ys - v.ys, l2.xs - v.xs);
    const bool increasing = (u > 0 && w >= 0 && w > u) || (u > 0 && w < 0 && w <= u - M_PI) ||
                            (u <= 0 && w > 0 && w <= u + M_PI) || (u <= 0 && w <= 0 && w > u);
    const double sigma = increasing ? 1 : -1;
    if (f1)
        arcAndSector(c, v.xs, v.ys, r, l1, u, sigma * value / 36, 36);
    else
        arcAndSector(c, v.xs, v.ys, r, l1, u, -sigma * value / 72, 72);
    return 1;
}

}  // namespace

void Ghost_InstallDimensionFigures()
{
    Ghost_SetFigure(GM_COTATION_HORIZONTALE, horizontal);
    Ghost_SetFigure(GM_COTATION_VERTICALE, vertical);
    Ghost_SetFigure(GM_COTATION_REELLE, aligned);
    Ghost_SetFigure(GM_COTATION_HANDLE, handles);
    Ghost_SetFigure(GM_COTATION_ANGLE, angle);
    Ghost_SetFigure(GM_COTATION_ANGLE3PTS, angle3);
}
