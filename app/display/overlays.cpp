// The GL overlays of the 3D view, drawn inside the engine's camera: the working grid (rectangular, three planes
// or polar), the clip plane's normal, and the vectors of the auxiliary layer in their own styles.
#include "display/overlays.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "display/scene.h"
#include "drawing/editline.h"
#include "model/layer.h"
#include "model/model.h"
#include "panels/grid.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "shell/globals.h"
#include "shell/metrics.h"
#include "view/projection.h"

namespace {

constexpr double kDeg = 0.017453292519943295;

struct Axes {
    int h, v, d;  // the plane's horizontal, vertical and depth axes
};

// Plane 0 is x and y with z as depth, plane 1 is y and z with x, plane 2 is x and z with y. Any
// other index is treated as plane 0.
Axes axesOfPlane(int p) {
    switch (p) {
        case 1: return {1, 2, 0};
        case 2: return {0, 2, 1};
        default: return {0, 1, 2};
    }
}

int planeOfView() { return Model_PlaneIndexOfView(iLastShow); }

void colour16(const RGBColor& c, float* out) { out[0] = c.red / 65535.0f, out[1] = c.green / 65535.0f, out[2] = c.blue / 65535.0f; }

// Gives two vertices for each line, so it may be used only between glBegin(GL_LINES) and glEnd.
struct Lines {
    Axes a;
    float depth;
    void line(double x0, double y0, double x1, double y1) const {
        float p[3], q[3];
        p[a.h] = float(x0), p[a.v] = float(y0), p[a.d] = depth;
        q[a.h] = float(x1), q[a.v] = float(y1), q[a.d] = depth;
        glVertex3fv(p);
        glVertex3fv(q);
    }
};

// In these views a single grid is drawn, even when the three-plane grid is switched on.
bool isOrthoView() {
    return iLastShow == 1 || iLastShow == 2 || iLastShow == 3 || iLastShow == 6 || iLastShow == 7 || iLastShow == 8;
}

}  // namespace

// Must be called between glBegin(GL_LINES) and glEnd. Minor marks come first and major lines last,
// so the major colour wins where they meet at equal depth under GL_LEQUAL. The count may be null.
void Tavrel_Draw_1GridVRK(int plane, TVGRIDCOUNT* count) {
    const Axes a = axesOfPlane(plane);
    const Lines L{a, flThirdCote[plane]};
    const double O[2] = {flGridOrg[a.h], flGridOrg[a.v]}, Z[2] = {flGridSize[a.h], flGridSize[a.v]};
    const double S[2] = {flGridStep[a.h], flGridStep[a.v]};
    // At least 1, so the division below cannot be by zero. A major step of 10 with ratio 5 gives
    // minor steps of 2; with ratio 1 every minor position is a major one and none is drawn.
    const int ratio[2] = {std::max(1, int(iGridSRatio[a.h])), std::max(1, int(iGridSRatio[a.v]))};
    const double s[2] = {S[0] / ratio[0], S[1] / ratio[1]};
    float minor[3], major[3];
    colour16(GridRGBSColor, minor);
    colour16(GridRGBColor, major);
    glColor3fv(minor);
    // Ticks at the minor positions, half a major step long, on both borders.
    if (s[1] > 0)
        for (int k = 1; O[1] + k * s[1] < O[1] + Z[1] - 1e-5; ++k) {
            // A major line lies here: with ratio 5, positions 1 to 4 get ticks and position 5 is
            // passed over.
            if (k % ratio[1] == 0) continue;
            const double y = O[1] + k * s[1];
            L.line(O[0], y, O[0] + 0.5 * S[0], y);
            L.line(O[0] + Z[0] - 0.5 * S[0], y, O[0] + Z[0], y);
            if (count) count->ticks += 2;
        }
    // A step of 0 would never bring the loop to the far border, hence this test before each of the
    // loops.
    if (s[0] > 0)
        for (int k = 1; O[0] + k * s[0] <= O[0] + Z[0]; ++k) {
            if (k % ratio[0] == 0) continue;
            const double x = O[0] + k * s[0];
            L.line(x, O[1], x, O[1] + 0.5 * S[1]);
            L.line(x, O[1] + Z[1] - 0.5 * S[1], x, O[1] + Z[1]);
            if (count) count->ticks += 2;
        }
    // The minor lines keep one major step away from the border, where the ticks are. A grid from 0
    // to 100 with step 10 has them run from 10 to 90.
    if (bGridSVisible == 1) {
        if (s[1] > 0)
            for (int k = 1; O[1] + S[1] + k * s[1] < O[1] + Z[1] - S[1] - 1e-5; ++k) {
                if (k % ratio[1] == 0) continue;
                const double y = O[1] + S[1] + k * s[1];
                L.line(O[0] + S[0], y, O[0] + Z[0] - S[0], y);
                if (count) ++count->minorH;
            }
        if (s[0] > 0)
            for (int k = 1; O[0] + S[0] + k * s[0] <= O[0] + Z[0] - S[0] - 1e-5; ++k) {
                if (k % ratio[0] == 0) continue;
                const double x = O[0] + S[0] + k * s[0];
                L.line(x, O[1] + S[1], x, O[1] + Z[1] - S[1]);
                if (count) ++count->minorV;
            }
    }
    glColor3fv(major);
    // The small allowance keeps the line on the far border despite rounding: size 100 with step 10
    // gives 11 lines, k from 0 to 10.
    if (S[1] > 0)
        for (int k = 0; O[1] + k * S[1] < O[1] + Z[1] + 1e-5; ++k) {
            L.line(O[0], O[1] + k * S[1], O[0] + Z[0], O[1] + k * S[1]);
            if (count) ++count->majorH;
        }
    if (S[0] > 0)
        for (int k = 0; O[0] + k * S[0] < O[0] + Z[0] + 1e-5; ++k) {
            L.line(O[0] + k * S[0], O[1], O[0] + k * S[0], O[1] + Z[1]);
            if (count) ++count->majorV;
        }
}

// Draws the arc as separate segments inside the caller's glBegin(GL_LINES). Angles are in degrees,
// and a negative step runs backwards. From 0 to 90 in steps of 5 there are 19 points and 18
// segments; an end that no step reaches is not drawn to.
void Tavrel_DrawACircleInAPlane(const float* centre, float radius, float start, float end, float step, int plane) {
    // A step of 0 would keep the loop from ever moving on.
    if (step == 0) return;
    const Axes a = axesOfPlane(plane);
    bool first = true;
    float prev[3] = {0, 0, 0};
    for (float t = start; step > 0 ? t <= end + 1e-4f : t >= end - 1e-4f; t += step) {
        float p[3];
        p[a.h] = centre[a.h] + radius * float(std::cos(t * kDeg));
        p[a.v] = centre[a.v] + radius * float(std::sin(t * kDeg));
        p[a.d] = centre[a.d];
        if (!first) {
            glVertex3fv(prev);
            glVertex3fv(p);
        }
        std::copy(p, p + 3, prev);
        first = false;
    }
}

// Like the rectangular grid, this needs an open glBegin(GL_LINES). The start and end angles are
// turned by the shift together with the radii, so the sector rotates as a whole.
void Tavrel_DRAW_1GridPolar(int plane, TVGRIDCOUNT* count) {
    const Axes a = axesOfPlane(plane);
    float centre[3];
    centre[a.h] = flGridOrg[a.h], centre[a.v] = flGridOrg[a.v], centre[a.d] = flThirdCote[plane];
    const float R = flGridRadius, shift = flGridAngleShift, start = flGridAngleStart + shift, end = flGridAngleEnd + shift;
    float minor[3], major[3];
    colour16(GridRGBSColor, minor);
    colour16(GridRGBColor, major);
    auto radial = [&](float deg) {
        float p[3];
        p[a.h] = centre[a.h] + R * float(std::cos(deg * kDeg));
        p[a.v] = centre[a.v] + R * float(std::sin(deg * kDeg));
        p[a.d] = centre[a.d];
        glVertex3fv(centre);
        glVertex3fv(p);
        if (count) ++count->radials;
    };
    // The candidates run once round from the shift, and only those within the sector are drawn: an
    // angle of 30 and a sector from 0 to 90 give radii at 0, 30, 60 and 90.
    glColor3fv(major);
    if (flGridAngle > 0)
        for (float t = shift; t < shift + 360; t += flGridAngle)
            if (start <= t && t <= end) radial(t);
    const float S = flGridStep[a.h];
    const int ratio = std::max(1, int(iGridSRatio[plane]));
    if (bGridSVisible == 1 && S > 0) {
        glColor3fv(minor);
        // Multiples of the ratio are left to the major circles. With step 10, ratio 2 and radius
        // 25, the minor circles are at 5, 15 and 25 and the major ones at 10 and 20.
        for (int k = 1; k * S / ratio <= R; ++k)
            if (k % ratio) Tavrel_DrawACircleInAPlane(centre, k * S / ratio, start, end, 5, plane);
    }
    glColor3fv(major);
    if (S > 0)
        for (int k = 1; k * S <= R; ++k) Tavrel_DrawACircleInAPlane(centre, k * S, start, end, 5, plane);
    // The two edges of the sector are drawn unless it ends at exactly 360.
    if (end != 360.0f) {
        radial(start);
        radial(end);
    }
    // Drawn last, so the axis colours cover grid radii at the same angles.
    if (bAxe2DVisible) {
        float c[3];
        colour16(AxisRGBColor[0], c);
        glColor3fv(c);
        radial(shift);
        colour16(AxisRGBColor[1], c);
        glColor3fv(c);
        radial(shift + 90);
    }
}

void Tavrel_DrawGridVRK(TvScene*) {
    glLineWidth(0.9f);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Width, blending and smoothing are set before this line because OpenGL does not accept such
    // changes until glEnd. The grid functions issue only colours and vertices.
    glBegin(GL_LINES);
    const int p = planeOfView();
    // The polar grid takes precedence over the three-plane setting and is drawn in one plane.
    if (bUsePolarGrid) Tavrel_DRAW_1GridPolar(p, nullptr);
    else if (isOrthoView() || !b3Grid) Tavrel_Draw_1GridVRK(p, nullptr);
    else
        for (int plane = 0; plane < 3; ++plane) Tavrel_Draw_1GridVRK(plane, nullptr);
    glEnd();
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
}

// The box holds the three minima, then the three maxima. With the grid hidden the result is false
// and the box is left as it was.
bool Tavrel_GridBox(float box[6]) {
    if (bGridVisible != 1) return false;
    const int p = planeOfView();
    const Axes a = axesOfPlane(p);
    if (bUsePolarGrid) {
        for (int i = 0; i < 3; ++i) box[i] = flGridOrg[i] - flGridRadius, box[3 + i] = flGridOrg[i] + flGridRadius;
        // Replaces the depth axis set by the loop: a polar grid's depth comes from flThirdCote,
        // with a radius of room on both sides.
        box[a.d] = flThirdCote[p] - flGridRadius, box[3 + a.d] = flThirdCote[p] + flGridRadius;
    } else if (isOrthoView() || !b3Grid) {
        box[a.h] = flGridOrg[a.h], box[3 + a.h] = flGridOrg[a.h] + flGridSize[a.h];
        box[a.v] = flGridOrg[a.v], box[3 + a.v] = flGridOrg[a.v] + flGridSize[a.v];
        box[a.d] = box[3 + a.d] = flThirdCote[p];
    } else {
        // x with the depth of plane 1, y with that of plane 2, z with that of plane 0.
        const float third[3] = {flThirdCote[1], flThirdCote[2], flThirdCote[0]};
        for (int i = 0; i < 3; ++i) {
            // The depth may lie outside the grid's extent: an origin of 0, a size of 100 and a
            // depth of 150 give 0 to 150 on this axis.
            const float v[3] = {flGridOrg[i], flGridOrg[i] + flGridSize[i], third[i]};
            box[i] = *std::min_element(v, v + 3);
            box[3 + i] = *std::max_element(v, v + 3);
        }
    }
    return true;
}

void Tavrel_DrawCutPlane(TvScene* s) {
    const float t = 2 * s->clipThickness;
    const float p[3] = {s->clipPoint[0], s->clipPoint[1], s->clipPoint[2]};
    const float q[3] = {p[0] + s->clipNormal[0] * t, p[1] + s->clipNormal[1] * t, p[2] + s->clipNormal[2] * t};
    // Half the colour, because the line is drawn twice. Where it is visible the second pass adds
    // the other half and gives the full colour; where something hides it, only one half is added
    // to the picture.
    glColor3f(s->sectionColour[0] * 0.5f, s->sectionColour[1] * 0.5f, s->sectionColour[2] * 0.5f);
    glLineWidth(3.0f);
    if (s->renderFlags2 & 1) glEnable(GL_LINE_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBegin(GL_LINES);
    glVertex3fv(p);
    glVertex3fv(q);
    glEnd();
    // Again through what hides it, added to the picture.
    glDisable(GL_DEPTH_TEST);
    // The second pass ignores depth, so it must not write depth either.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glBegin(GL_LINES);
    glVertex3fv(p);
    glVertex3fv(q);
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_LINE_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Bits are filled from the lowest up, a positive width setting them and a negative one skipping
// them, and the list repeats until 16 are used. Widths 4 and -4 give 0x0F0F.
uint16_t Tavrel_StipplePattern(const double* widths, int count) {
    if (count < 2) return 0;
    uint16_t pattern = 0;
    int bit = 0;
    // The limit of 64 ends the loop for lists whose entries use up no bits, such as all zeros.
    for (int guard = 0; bit < 16 && guard < 64; ++guard) {
        const double h = widths[guard % count];
        if (h > 0) {
            int on = int(h);
            if (on == 0) {
                ++bit;  // one bit left clear
                continue;
            }
            for (; on > 0 && bit < 16; --on) pattern = uint16_t(pattern | (1u << bit++));
        } else {
            for (int off = int(-h); off > 0 && bit < 16; --off) ++bit;
        }
    }
    return pattern;
}

void Tavrel_SetVectorStyle(const LAYER* layer, const VECTOR* v) {
    // Bit 0x80 says that the vector carries its own style instead of the layer's. A style of
    // 0x03000580 means colour 5 and pen 3.
    const bool own = v->dwStyle & 0x80;
    const int colour = own ? int((v->dwStyle >> 8) & 0xFF) : layer->iColor;
    const PALETTEENTRY& e = peMillion[colour & 0xFF];
    // Multiplying by 257 stretches 8 bits to 16: 255 * 257 = 65535, which gives exactly 1.
    glColor3f(e.red * 257 / 65535.0f, e.green * 257 / 65535.0f, e.blue * 257 / 65535.0f);
    float width = float(layer->iThickness);
    if (own) {
        const int pen = int((v->dwStyle >> 24) & 0xF);
        width = tabUserPens.pen[pen].flWidth;
    }
    // A width of 100 at a resolution of 72 gives 2.83 pixels; a width of 25 gives 0.71 and is
    // raised to 1.
    glLineWidth(std::max(1.0f, float(width * 0.39370078 * flCurMediaHRes * 0.001)));
    // The previous vector may have left its dashes on. The early return below depends on this to
    // give a solid line.
    glDisable(GL_LINE_STIPPLE);
    // A dashed line type: its dashes and gaps in pixels, as the bits of the stipple.
    const int type = own ? int((v->dwStyle & VEC_LINETYPEMASK) >> 16) : layer->iLineType;
    const EDITLINE* dashes = type ? EditLine_Get(type) : nullptr;
    if (!dashes || dashes->iNb < 2) return;
    double widths[16];
    const int n = std::min(dashes->iNb, 16);
    // The added 0.5 makes the later cut to whole pixels round a dash: 3.7 becomes 4.2 and then 4.
    for (int i = 0; i < n; ++i) widths[i] = dashes->flDash[i] * 0.39370078 * flCurMediaHRes * 0.001 + 0.5;
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, Tavrel_StipplePattern(widths, n));
}

void Tavrel_DrawAuxiliaryLayer(TvScene* s) {
    LAYER* layer = LAY_GetPtr(s->auxiliaryLayer);
    if (!layer || layer->iNbVector <= 0 || !layer->pVector || !layer->pNode) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Tavrel_SetVectorStyle changes line width and stipple for each vector; the matching pop takes
    // both back.
    glPushAttrib(GL_LINE_BIT);
    for (int i = 0; i < layer->iNbVector; ++i) {
        const VECTOR& v = layer->pVector[i];
        // A vector that names a node outside the layer's table is skipped, so pNode is never read
        // beyond its count.
        if (v.iNode1 < 0 || v.iNode2 < 0 || v.iNode1 >= layer->iNbNode || v.iNode2 >= layer->iNbNode) continue;
        // The style has to be set outside glBegin and glEnd, so each vector gets a pair of its
        // own.
        Tavrel_SetVectorStyle(layer, &v);
        glBegin(GL_LINES);
        // OpenGL reads three floats starting at x, so the node's other two coordinates must follow
        // it directly in memory.
        glVertex3fv(&layer->pNode[v.iNode1].x);
        glVertex3fv(&layer->pNode[v.iNode2].x);
        glEnd();
    }
    glPopAttrib();
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
}

void Tavrel_DrawOverlays(TvScene* s) {
    // The parts below change depth, blending and line state freely and do not restore all of it;
    // the pop at the end gives the engine its own state back.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
    // With lighting and texture off, the colours given with glColor are the ones that appear.
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    if (bGridVisible == 1) Tavrel_DrawGridVRK(s);
    if (s->cutPlaneShown) Tavrel_DrawCutPlane(s);
    if (s->displayFlags & TVF_AUXLAYERSHOWN) Tavrel_DrawAuxiliaryLayer(s);
    glPopAttrib();
}
