#include "drawing/nodes.h"

#include <cmath>
#include <cstdio>

#include "drawing/dispatch.h"
#include "drawing/drawwin.h"
#include "drawing/fastline.h"
#include "drawing/segclip.h"
#include "model/node.h"
#include "panels/linestyle.h"
#include "panels/palette.h"
#include "viewpoints/pov.h"

namespace {

bool wholeLayerOutside(const LAYER* l) { return ((l->wFlags & LAYER_VIEWCONEMASK) >> 4) == 1; }

RGBColor nodeColour() { return RGBColor{NodeRGBColor.red, NodeRGBColor.green, NodeRGBColor.blue}; }

// The segments of a marker around (x, y), as pen moves of the pixel port: each pair of points is one line, ends
// included.
void markerLines(int style, int x, int y, void (*line)(int, int, int, int)) {
    switch (style) {
    case 1:
        line(x - 3, y - 3, x + 3, y + 3);
        line(x + 3, y - 3, x - 3, y + 3);
        break;
    case 2:
        line(x - 1, y - 1, x + 1, y - 1);
        line(x + 1, y - 1, x + 1, y + 1);
        line(x + 1, y + 1, x - 1, y + 1);
        line(x - 1, y + 1, x - 1, y - 1);
        break;
    case 3:
        line(x - 5, y, x - 3, y);
        line(x + 3, y, x + 5, y);
        line(x, y - 5, x, y - 3);
        line(x, y + 3, x, y + 5);
        break;
    case 4: line(x, y, x, y); break;
    default: break;
    }
}

void penLine(int x0, int y0, int x1, int y1) {
    if (x0 == x1 && y0 == y1) {  // a single pixel: the pen's square at the point
        const Rect r{int16_t(y0), int16_t(x0), int16_t(y0 + 1), int16_t(x0 + 1)};
        PaintRect(&r);
        return;
    }
    MoveTo(int16_t(x0), int16_t(y0));
    LineTo(int16_t(x1), int16_t(y1));
}

void fastLine(int x0, int y0, int x1, int y1) {
    mydraw_moveto_xo = x0;
    mydraw_moveto_yo = y0;
    MyDraw_LineTo(int16_t(x1), int16_t(y1));
}

// The white centre of the square marker, drawn by the single-node and the fast pixel drawings.
void squareCentre(int x, int y, bool fast) {
    const RGBColor white = COLOR_WHITE;
    if (fast) {
        MyDraw_SetColorbyRGB(&white);
        fastLine(x, y, x, y);
        const RGBColor c = nodeColour();
        MyDraw_SetColorbyRGB(&c);
    } else {
        RGBForeColor(&white);
        penLine(x, y, x, y);
        const RGBColor c = nodeColour();
        RGBForeColor(&c);
    }
}

int rounded(float v) { return int(std::lround(v)); }

}  // namespace

void Node_Draw(LAYER* layer, int index, GrafPtr port) {
    if (!layer || layer->iNbNode <= 0 || !pCurPov || !(pCurPov->dwFlags & POV_SHOWNODES)) return;
    if (index == -1) index = layer->iNbNode - 1;
    if (index < 0 || index >= layer->iNbNode) return;
    if (!port) port = hwndDraw ? GetWindowPort(hwndDraw) : nullptr;
    if (!port) return;
    Rect bounds;
    GetPortBounds(port, &bounds);
    const NODE& n = layer->pNode[index];
    const int x = rounded(n.xs), y = rounded(n.ys);
    if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom) return;
    GrafPtr saved = GetPort();
    SetPort(port);
    const RGBColor c = nodeColour();
    RGBForeColor(&c);
    PenSize(1, 1);
    markerLines(iNodeStyle, x, y, penLine);
    if (iNodeStyle == 2) squareCentre(x, y, false);
    SetPort(saved);
}

void Node_DrawLayer(GrafPtr, LAYER* l, int flags, const MODELRECT* r) {
    if (!l || !r || l->iNbNode <= 0 || !l->pNode || wholeLayerOutside(l)) return;
    const bool fast = bUseFastDraw && !(flags & (0x10 | 0x08));
    const RGBColor c = nodeColour();
    RGBForeColor(&c);
    if (fast) MyDraw_SetColorbyRGB(&c);
    PenSize(1, 1);
    for (int i = 0; i < l->iNbNode; ++i) {
        const NODE& n = l->pNode[i];
        if ((n.bFlags & 1) || !DRAW_PointInRectFloat(r, n.xs, n.ys)) continue;
        const int x = rounded(n.xs), y = rounded(n.ys);
        markerLines(iNodeStyle, x, y, fast ? fastLine : penLine);
        if (fast && iNodeStyle == 2) squareCentre(x, y, true);
    }
}

void Node_DrawLayerQUARTZ(plat::Context* c, LAYER* l, int, const MODELRECT*) {
    if (!c || !l || l->iNbNode <= 0 || !l->pNode || wholeLayerOutside(l)) return;
    if (iNodeStyle < 1 || iNodeStyle > 4) return;
    plat::SaveState(c);
    plat::SetLineWidth(c, 1);
    plat::SetLineDash(c, {});
    plat::SetStrokeColour(c, ColourOfRGB(nodeColour()));
    plat::SetFillColour(c, plat::Colour{1, 1, 1, 0.5});
    plat::SetAntialias(c, iNodeStyle != 2);
    // One path for every marker of the layer, placed as the marker's small picture would be.
    plat::BeginPath(c);
    for (int i = 0; i < l->iNbNode; ++i) {
        const NODE& n = l->pNode[i];
        if (n.bFlags & 1) continue;
        const double x = n.xs, y = n.ys;
        switch (iNodeStyle) {
        case 1: {
            const double o = 2.5;
            plat::MoveTo(c, x - o + 0.5, y - o + 0.5);
            plat::LineTo(c, x - o + 5.5, y - o + 5.5);
            plat::MoveTo(c, x - o + 5.5, y - o + 0.5);
            plat::LineTo(c, x - o + 0.5, y - o + 5.5);
            break;
        }
        case 2: plat::AddRect(c, {x - 1.5 + 0.5, y - 1.5 + 0.5, 1.5, 1.5}); break;
        case 3: {
            const double o = 5.5;
            plat::MoveTo(c, x - o, y), plat::LineTo(c, x - o + 3.5, y);
            plat::MoveTo(c, x - o + 7.5, y), plat::LineTo(c, x - o + 10.5, y);
            plat::MoveTo(c, x, y - o), plat::LineTo(c, x, y - o + 3.5);
            plat::MoveTo(c, x, y - o + 7.5), plat::LineTo(c, x, y - o + 10.5);
            break;
        }
        case 4: plat::AddRect(c, {x - 1, y - 1, 1, 1}); break;
        }
    }
    if (iNodeStyle == 2) plat::FillAndStrokePath(c);
    else plat::StrokePath(c);
    plat::RestoreState(c);
}

void Node_DrawNodeNbrs(GrafPtr, LAYER* l, int, const MODELRECT* r) {
    if (!bNodesNumbers || !l || !r || l->iNbNode <= 0 || !l->pNode || wholeLayerOutside(l)) return;
    const RGBColor c = PALETTEINDEX(iFrontColor);
    RGBForeColor(&c);
    TextSize(12);
    char text[16];
    for (int i = 0; i < l->iNbNode; ++i) {
        const NODE& n = l->pNode[i];
        if ((n.bFlags & 1) || !DRAW_PointInRectFloat(r, n.xs, n.ys)) continue;
        std::snprintf(text, sizeof text, "%i", i);
        MoveTo(int16_t(rounded(n.xs) + 2), int16_t(rounded(n.ys) + 1));
        DrawString(text);
    }
}

void Node_DrawNodeNbrsQUARTZ(plat::Context* c, LAYER* l, int, const MODELRECT*) {
    if (!bNodesNumbers || !c || !l || l->iNbNode <= 0 || !l->pNode || wholeLayerOutside(l)) return;
    plat::SaveState(c);
    plat::SetFillColour(c, ColourOfRGB(PALETTEINDEX(iFrontColor)));
    char text[16];
    for (int i = 0; i < l->iNbNode; ++i) {
        const NODE& n = l->pNode[i];
        if (n.bFlags & 1) continue;
        std::snprintf(text, sizeof text, "%i", i);
        plat::DrawText(c, n.xs + 2, n.ys + 1, text);
    }
    plat::RestoreState(c);
}
