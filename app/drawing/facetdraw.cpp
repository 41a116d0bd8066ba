/*
 * Paints the facets of the global priority list into a graphics context, in list order, so that
 * later facets cover earlier ones. Both drawing functions hand a paint callback to one loop, which
 * polls for a stop, builds each facet's screen polygon from its nodes' xs and ys, and skips facets
 * outside the update rectangle. The callback picks a colour from the current viewpoint's flags,
 * fills, then strokes edges chosen by the flag bits of the node words. The nodes must already hold
 * their screen positions, since nothing here projects them.
 */
#include "drawing/facetdraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/drawwin.h"
#include "drawing/fastline.h"
#include "model/facet.h"
#include "model/facetsearch.h"
#include "panels/palette.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/gdi.h"
#include "windowing/sound.h"

namespace {

// Equals 1 / 16383.5, so either half of the light range scales to a factor from 0 to about 1.
constexpr double kShadeUnit = 6.103701895199438e-05;

// The screen polygon of one facet and its integer box.
struct Polygon {
    std::vector<plat::PointF> points;
    // Borrowed from the facet, not owned; word k goes with points[k].
    const uint32_t* words = nullptr;  // the facet's own node words
    MODELRECT box{};
};

// Returns false for an entry that cannot be painted: a missing layer, a facet index out of range,
// fewer than three nodes or a node past the layer's. The loop then passes over it, and p may be
// left partly filled.
bool buildPolygon(LAYER* l, int index, Polygon* p) {
    if (!l || index < 0 || index >= l->iNbFacet) return false;
    FACET* f = &l->pFacet[index];
    const uint32_t* w = FACET_NodeWords(f);
    int n = FACET_NodeCount(f);
    if (!w || n < 3) return false;
    p->points.resize(size_t(n));
    p->words = w;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < n; ++i) {
        // The node word also carries edge flags, so the index has to be masked out before use.
        uint32_t node = w[i] & NODEWORD_INDEX;
        if (int(node) >= l->iNbNode) return false;
        const NODE& nd = l->pNode[node];
        p->points[size_t(i)] = {nd.xs, nd.ys};
        x0 = std::min(x0, double(nd.xs)), x1 = std::max(x1, double(nd.xs));
        y0 = std::min(y0, double(nd.ys)), y1 = std::max(y1, double(nd.ys));
    }
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    auto clamp16 = [](double v) { return int16_t(std::clamp(v, -32768.0, 32767.0)); };
    p->box.left = clamp16(std::trunc(x0));
    p->box.top = clamp16(std::trunc(y0));
    // The extent is added to the truncated left side: x from 10.7 to 20.2 gives left 10 and right
    // 19. The box serves only the rectangle test; the fill uses the unrounded points.
    p->box.right = clamp16(std::trunc(p->box.left + (x1 - x0)));
    p->box.bottom = clamp16(std::trunc(p->box.top + (y1 - y0)));
    return true;
}

// The stop request every 101 entries; true to stop.
bool stopAsked(int* counter) {
    if (*counter == 100) {
        *counter = 0;
        // Reached on the 101st call, after 100 that only count, so a list of up to 100 entries
        // never asks.
        return UTIL_DidWeStop();
    }
    ++*counter;
    return false;
}

RGBColor paletteRGB(int index) {
    const PALETTEENTRY& e = peMillion[std::clamp(index, 0, 255)];
    return RGB(e.red, e.green, e.blue);
}

// Fills without anti-aliasing, so that adjacent facets meet without seams; with restore, anti-aliasing is on
// again after the fill (for strokes that follow it).
void fill(plat::Context* c, const Polygon& p, const RGBColor& colour, bool seeThrough, bool restore) {
    plat::Colour fc = ColourOfRGB(colour);
    fc.a = seeThrough ? 0.5 : 1.0;
    plat::SetFillColour(c, fc);
    // With restore false the caller has already switched anti-aliasing off for the whole list, and
    // it is left alone here.
    if (restore) plat::SetAntialias(c, false);
    plat::FillPolygon(c, p.points.data(), int(p.points.size()));
    if (restore) plat::SetAntialias(c, true);
}

// Adds the edges whose first node word passes the test, from node k to node k + 1 (the last to the first).
template <class Test>
bool addEdges(plat::Context* c, const Polygon& p, Test test) {
    // Each edge starts with its own MoveTo, so skipped edges leave gaps. In a quadrilateral, word
    // 3 governs the edge from point 3 back to point 0. A false result tells the caller that there
    // is no path to stroke.
    bool any = false;
    const size_t n = p.points.size();
    for (size_t k = 0; k < n; ++k) {
        if (!test(p.words[k])) continue;
        const plat::PointF& a = p.points[k];
        const plat::PointF& b = p.points[(k + 1) % n];
        plat::MoveTo(c, a.x, a.y);
        plat::LineTo(c, b.x, b.y);
        any = true;
    }
    return any;
}

// Visits the list in order, polling the stop request; paint gets each facet whose box meets the rectangle.
// 0 when the user stopped, else 1.
template <class Paint>
int forEachPainted(const MODELRECT* updateRect, Paint paint) {
    // One polygon serves the whole list to reuse its storage, so paint must not keep a reference
    // to it.
    Polygon poly;
    int counter = 0;
    for (int i = 0; i < iNbPriority; ++i) {
        if (stopAsked(&counter)) return 0;
        const PRIORITY& e = pPriority[i];
        // This also checks the layer and the facet index, which the pFacet access below relies on.
        if (!buildPolygon(e.layer, e.facet, &poly)) continue;
        if (!Facet_ClipPolygontByRect(nullptr, nullptr, nullptr, &poly.box, updateRect)) continue;
        paint(e, e.layer->pFacet[e.facet], poly);
    }
    return 1;
}

}  // namespace

RGBColor Facet_ShadedColour(int index, float t) {
    const PALETTEENTRY& e = peMillion[std::clamp(index, 0, 255)];
    auto shade = [t](int c) {
        // The lower half scales the component towards 0, the upper half moves it towards 255. For
        // a component of 200, t = 24575.25 is halfway up: 200 + int(55 * 0.5) = 227.
        if (t <= 16383.5f) return int(c * double(t) * kShadeUnit);
        return c + int((255 - c) * (double(t) - 16383.5) * kShadeUnit);
    };
    return RGB(uint8_t(std::clamp(shade(e.red), 0, 255)), uint8_t(std::clamp(shade(e.green), 0, 255)),
               uint8_t(std::clamp(shade(e.blue), 0, 255)));
}

int Facet_DrawPriorityQUARTZ(plat::Context* c, const MODELRECT* updateRect, const MODELRECT* view) {
    if (iNbPriority <= 0 || !pPriority) return 1;
    if (pCurPov && pCurPov->iRenderType == 10) return Facet_DrawWireFramePlusFacet(c, updateRect, view);
    const uint32_t flags = pCurPov ? pCurPov->dwFlags : 0;
    const double pencilWidth = flCurMediaHRes * 0.39370078 * (pCurPov ? pCurPov->iPenWidth : 0) * 0.001;
    const RGBColor pencil = pCurPov ? RGBColor{pCurPov->edgeColor[0], pCurPov->edgeColor[1], pCurPov->edgeColor[2]}
                                    : COLOR_BLACK;
    plat::SetStrokeColour(c, ColourOfRGB(pencil));
    plat::SetLineWidth(c, pencilWidth);
    // Without outlines nothing is stroked between the fills: anti-aliasing stays off for the whole list.
    const bool outlines = flags & POV_OUTLINES;
    // Paired with the call after the loop, which is reached after a user stop too, because the
    // loop returns normally.
    if (!outlines) plat::SetAntialias(c, false);
    int done = forEachPainted(updateRect, [&](const PRIORITY& e, const FACET& f, const Polygon& poly) {
        // Without POV_COLOURS facets are still filled, in white, so that opaque ones hide what
        // lies behind them.
        RGBColor colour = COLOR_WHITE;
        if (flags & POV_COLOURS) {
            if (flags & POV_SHADING)
                colour = bMillionColor ? Facet_ShadedColour(f.iColor, e.light) : PALETTEINDEX(16 * f.iColor + e.shade);
            else
                colour = PALETTEINDEX(f.iColor);
        }
        fill(c, poly, colour, f.wFlags & FACET_TRANSPARENT, outlines);
        if (outlines) {
            plat::SetStrokeColour(c, ColourOfRGB(pencil));
            plat::SetLineWidth(c, pencilWidth);
            // Stroked right after its own fill, so that facets later in the list cover this
            // outline where they overlap it.
            if (addEdges(c, poly, [](uint32_t w) { return !(w & NODEWORD_VIRTUAL); })) plat::StrokePath(c);
        }
    });
    if (!outlines) plat::SetAntialias(c, true);
    return done;
}

int Facet_DrawWireFramePlusFacet(plat::Context* c, const MODELRECT* updateRect, const MODELRECT* /*view*/) {
    if (iNbPriority <= 0 || !pPriority) return 1;
    const uint32_t flags = pCurPov ? pCurPov->dwFlags : 0;
    // The model length of 50 pixels at the window centre.
    float centre[5] = {}, right[5] = {};
    const float cx = (rectDrawWin.left + rectDrawWin.right) / 2.0f, cy = (rectDrawWin.top + rectDrawWin.bottom) / 2.0f;
    bool haveCentre = Model_GetWorldCoord(cx, cy, centre, &rectDrawWin) &&
                      Model_GetWorldCoord(cx + 50, cy, right, &rectDrawWin);
    // Used below as the length of the step along a normal, so that the step follows the scale of
    // the view.
    const double len50 = haveCentre ? std::hypot(double(right[0]) - centre[0], double(right[1]) - centre[1],
                                                 double(right[2]) - centre[2])
                                    : 0;
    bool facing = false;
    return forEachPainted(updateRect, [&](const PRIORITY& e, const FACET& f, const Polygon& poly) {
        const bool orientation = iFilairePlusFacet & 0x10;
        if (orientation) {
            float nx, ny, nz;
            Facet_GetNormale(e.layer, e.facet, &nx, &ny, &nz);
            // In the numbered cases the sign of one component of the normal decides; 1 and 6, 2
            // and 7, 3 and 8 test opposite directions.
            switch (iLastShow) {
            case 1: facing = nz > 0; break;
            case 2: facing = nx > 0; break;
            case 3: facing = ny < 0; break;
            case 6: facing = nz < 0; break;
            case 7: facing = nx < 0; break;
            case 8: facing = ny > 0; break;
            default:
                if (haveCentre && pCurPov) {
                    float a[3], b[3];
                    // Otherwise the window centre and a point len50 along the normal are both
                    // taken to eye space, and the facet faces when the second has the smaller
                    // third coordinate. Facets with equal normals get the same answer wherever
                    // they lie.
                    Pov_ModelToEye(pCurPov, centre[0], centre[1], centre[2], a);
                    Pov_ModelToEye(pCurPov, float(centre[0] + nx * len50), float(centre[1] + ny * len50),
                                   float(centre[2] + nz * len50), b);
                    facing = a[2] > b[2];
                }
            }
        }
        RGBColor colour = COLOR_WHITE;
        if (flags & POV_COLOURS) {
            if (flags & POV_SHADING) {
                colour = Facet_ShadedColour(f.iColor, e.light);
                if (orientation) {
                    // The components hold 16 bits, so each is reduced to 8 before averaging: 200,
                    // 100 and 60 give a grey of 120. Facets not facing keep their shading this
                    // way, without their hue.
                    uint8_t g = uint8_t(((colour.red >> 8) + (colour.green >> 8) + (colour.blue >> 8)) / 3);
                    colour = facing ? RGB(255, 0, 0) : RGB(g, g, g);
                }
            } else {
                colour = orientation ? (facing ? RGB(255, 0, 0) : COLOR_WHITE) : paletteRGB(f.iColor);
            }
        }
        fill(c, poly, colour, f.wFlags & FACET_TRANSPARENT, true);
        if (hwndDraw) plat::FlushWindowPort(hwndDraw);
        const RGBColor edge = Palette_ColorUnderLevel(&colour, iSeuilBlackWhite) ? COLOR_DKGRAY : COLOR_BLACK;
        plat::SetStrokeColour(c, ColourOfRGB(edge));
        // Set again for each facet, because the unshared edges below leave the width at 3.5.
        plat::SetLineWidth(c, 0.5);
        if ((iFilairePlusFacet & 1) && addEdges(c, poly, [](uint32_t w) { return !(w & NODEWORD_VIRTUAL); }))
            plat::StrokePath(c);
        if (iFilairePlusFacet & 2) {
            plat::SetLineDash(c, {5, 3}, 0);
            if (addEdges(c, poly, [](uint32_t w) { return (w & NODEWORD_VIRTUAL) != 0; })) plat::StrokePath(c);
            // Back to a solid line, or the strokes that follow would be dashed too.
            plat::SetLineDash(c, {}, 0);
        }
        plat::SetLineWidth(c, 3.5);
        // The bits combine: a value of 5 strokes the real edges thin, then the edges not marked
        // shared over them at 3.5.
        if ((iFilairePlusFacet & 4) && addEdges(c, poly, [](uint32_t w) { return !(w & NODEWORD_SHARED); }))
            plat::StrokePath(c);
    });
}
