/*
 * Draws the nodes of a layer as small markers, and optionally their numbers, and runs the modal
 * dialog that sets the marker style and colour. The work is split between a pixel port, reached
 * through pen calls or the fast line routines, and a drawing context that strokes paths. Both
 * sides read the same globals, iNodeStyle and NodeRGBColor, so a style chosen in the dialog
 * applies to whatever is drawn next. The dialog edits a private copy of the style and writes both
 * globals back on OK alone, while its preview pane reuses the path code of the context side.
 */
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
#include "platform/userpanes.h"
#include "viewpoints/pov.h"
#include "windowing/colorctl.h"
#include "windowing/dialog.h"

namespace {

// The masked field is shifted down by 4 bits and compared with 1; a layer with any other value
// goes on to the tests made node by node.
bool wholeLayerOutside(const LAYER* l) { return ((l->wFlags & LAYER_VIEWCONEMASK) >> 4) == 1; }

RGBColor nodeColour() { return RGBColor{NodeRGBColor.red, NodeRGBColor.green, NodeRGBColor.blue}; }

// The segments of a marker around (x, y), as pen moves of the pixel port: each pair of points is one line, ends
// included.
void markerLines(int style, int x, int y, void (*line)(int, int, int, int)) {
    // A style outside 1 to 4 draws nothing.
    switch (style) {
    case 1:
        line(x - 3, y - 3, x + 3, y + 3);
        line(x + 3, y - 3, x - 3, y + 3);
        break;
    case 2:
        // At (10, 10) the four sides run between 9 and 11, which leaves the pixel (10, 10) itself
        // untouched for squareCentre to fill.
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
    // A line of zero length: penLine turns it into a one-pixel rectangle.
    case 4: line(x, y, x, y); break;
    default: break;
    }
}

void penLine(int x0, int y0, int x1, int y1) {
    if (x0 == x1 && y0 == y1) {  // a single pixel: the pen's square at the point
        // The fields go top, left, bottom, right, so y comes first: the point (10, 20) gives 20,
        // 10, 21, 11.
        const Rect r{int16_t(y0), int16_t(x0), int16_t(y0 + 1), int16_t(x0 + 1)};
        PaintRect(&r);
        return;
    }
    MoveTo(int16_t(x0), int16_t(y0));
    LineTo(int16_t(x1), int16_t(y1));
}

void fastLine(int x0, int y0, int x1, int y1) {
    // MyDraw_LineTo receives just the end point, so the start has to be put in these globals
    // before each call.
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
        // The node colour is put back because the caller sets it once before its loop, and the
        // next marker would otherwise come out white.
        const RGBColor c = nodeColour();
        MyDraw_SetColorbyRGB(&c);
    } else {
        RGBForeColor(&white);
        penLine(x, y, x, y);
        const RGBColor c = nodeColour();
        RGBForeColor(&c);
    }
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int rounded(float v) { return int(std::lround(v)); }

// A marker's figure around (x, y) added to the context's path, as its small picture would be placed.
void addMarker(plat::Context* c, int style, double x, double y) {
    switch (style) {
    case 1: {
        // With x = 10 the strokes span 8 to 13; positions stay fractional here, unlike in the
        // pixel drawing.
        const double o = 2.5;
        plat::MoveTo(c, x - o + 0.5, y - o + 0.5);
        plat::LineTo(c, x - o + 5.5, y - o + 5.5);
        plat::MoveTo(c, x - o + 5.5, y - o + 0.5);
        plat::LineTo(c, x - o + 0.5, y - o + 5.5);
        break;
    }
    case 2: plat::AddRect(c, {x - 1, y - 1, x + 0.5, y + 0.5}); break;  // 1.5 wide from 0.5 in, offset 1.5
    case 3: {
        // With x = 10 the horizontal arms run from 4.5 to 8 and from 12 to 15, leaving the middle
        // open.
        const double o = 5.5;
        plat::MoveTo(c, x - o, y), plat::LineTo(c, x - o + 3.5, y);
        plat::MoveTo(c, x - o + 7.5, y), plat::LineTo(c, x - o + 10.5, y);
        plat::MoveTo(c, x, y - o), plat::LineTo(c, x, y - o + 3.5);
        plat::MoveTo(c, x, y - o + 7.5), plat::LineTo(c, x, y - o + 10.5);
        break;
    }
    case 4: plat::AddRect(c, {x - 1, y - 1, x, y}); break;
    default: break;
    }
}

// Strokes (and for the square fills in half-transparent white) the markers added to the path.
void paintMarkers(plat::Context* c, int style, const RGBColor& colour) {
    plat::SetLineWidth(c, 1);
    plat::SetLineDash(c, {});
    plat::SetStrokeColour(c, ColourOfRGB(colour));
    plat::SetFillColour(c, plat::Colour{1, 1, 1, 0.5});
    // Smoothing is turned off for the square alone, which is also the one style that is filled.
    plat::SetAntialias(c, style != 2);
    if (style == 2) plat::FillAndStrokePath(c);
    else plat::StrokePath(c);
}

}  // namespace

// Draws one node at once; index -1 means the last node of the layer, and a null port means the
// drawing window's.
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
    // The test is on the marker's centre, so a node just outside the port is dropped even if its
    // arms would reach in. It also keeps the coordinates within the port's range before they are
    // narrowed to 16 bits.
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
    // Either of the flag bits 0x10 and 0x08 forces the pen calls even when fast drawing is on.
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
        // With the pen calls the centre of the square keeps what was drawn beneath it.
        if (fast && iNodeStyle == 2) squareCentre(x, y, true);
    }
}

void Node_DrawLayerQUARTZ(plat::Context* c, LAYER* l, int, const MODELRECT*) {
    if (!c || !l || l->iNbNode <= 0 || !l->pNode || wholeLayerOutside(l)) return;
    // Leaving here for an unknown style avoids painting a path with no marker in it.
    if (iNodeStyle < 1 || iNodeStyle > 4) return;
    plat::SaveState(c);
    // One path for every marker of the layer, placed as the marker's small picture would be.
    plat::BeginPath(c);
    // Nodes with flag bit 1 are left out; the rectangle is not consulted, so the others are added
    // wherever they lie.
    for (int i = 0; i < l->iNbNode; ++i)
        if (!(l->pNode[i].bFlags & 1)) addMarker(c, iNodeStyle, l->pNode[i].xs, l->pNode[i].ys);
    paintMarkers(c, iNodeStyle, nodeColour());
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
        // The number shown is the node's index, counted from 0; the longest int takes 11
        // characters, which fits the 16 bytes.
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

// ---- The node style dialog: items 1 OK, 2 Cancel, 3 to 6 the styles 1 to 4, 7 the colour swatch, 8 the markers
// drawn beside the styles' buttons.

namespace {

// State shared by the dialog's handler and its preview through their user pointer; it lives on the
// stack of Node_DialogMain, and style holds the pending choice.
struct NodeDialog {
    HWND dialog;
    int style;
};

void paintPreview(plat::Control* pane, plat::Context* c, void* user) {
    auto* st = static_cast<NodeDialog*>(user);
    RGBColor colour = nodeColour();
    // Reading the swatch lets the preview show a colour not yet confirmed by OK.
    UTIL_GetColorControl(GETDITEM(st->dialog, 7), &colour, nullptr);
    const plat::Rect paneBounds = plat::GetControlBounds(pane);
    for (int style = 1; style <= 4; ++style) {
        const plat::Rect radio = plat::GetControlBounds(GETDITEM(st->dialog, 2 + style));
        // Centres the marker on its radio button, in the pane's own coordinates: a button from 40
        // to 60 in a pane starting at 30 gives y = 20.
        const double y = (radio.top + radio.bottom) / 2.0 - paneBounds.top;
        plat::BeginPath(c);
        addMarker(c, style, paneBounds.width() / 2.0, y);
        paintMarkers(c, style, colour);
    }
}

plat::OSStatus nodeDialogHandler(plat::HandlerCall*, plat::Event& e, void* user) {
    if (e.eventClass() != plat::kEventClassControl || e.eventKind() != plat::kEventControlHit)
        return plat::eventNotHandledErr;
    auto* st = static_cast<NodeDialog*>(user);
    auto* hit = reinterpret_cast<ControlRef>(uintptr_t(e.value<uint64_t>(plat::kParamControlRef)));
    const int item = GETDITEMFROMCONTROL(st->dialog, hit);
    if (item >= 3 && item <= 6) {
        CheckRadioButton(st->dialog, 3, 4, item);
        // Items 3 to 6 map to styles 1 to 4, so item 5 gives style 3; the pane is then redrawn.
        st->style = item - 2;
        plat::InvalidateControl(GETDITEM(st->dialog, 8));
    } else if (item == 1 || item == 2) {
        UTIL_EndModalDialog(st->dialog, item);
    }
    return plat::noErr;
}

}  // namespace

// Returns 1 when OK stored the new settings, and 2 on Cancel or when the dialog could not be
// loaded.
int Node_DialogMain() {
    HWND dialog = nullptr;
    if (!UTIL_GetDialogFromNIB("VRKNib_NodeStyle", "Dialog149", &dialog)) return 2;
    NodeDialog st{dialog, iNodeStyle};
    if (st.style >= 1 && st.style <= 4) CheckRadioButton(dialog, 3, 4, 2 + st.style);
    const RGBColor colour = nodeColour();
    UTIL_InstallColorControl(dialog, GETDITEM(dialog, 7), &colour, Palette_GetNearestPaletteIndex(hPalette, &colour));
    plat::SetUserPaneProcs(GETDITEM(dialog, 8), paintPreview, nullptr, &st);
    if (hwndDraw) CenterDialog(dialog, hwndDraw);
    plat::InstallEventHandler(plat::GetWindowEventTarget(dialog), {{plat::kEventClassControl, plat::kEventControlHit}},
                              nodeDialogHandler, &st);
    const int result = UTIL_ShowModalDialog(dialog, false);
    if (result == 1) {
        // Starts from the old colour, so that one is kept if the control does not fill in another.
        RGBColor chosen = colour;
        UTIL_GetColorControl(GETDITEM(dialog, 7), &chosen, nullptr);
        NodeRGBColor = {chosen.red, chosen.green, chosen.blue};
        iNodeStyle = st.style;
    }
    // The pane's callback holds a pointer to the local st, so it is detached before the dialog
    // closes and the function returns.
    plat::SetUserPaneProcs(GETDITEM(dialog, 8), nullptr, nullptr, nullptr);
    UTIL_CloseModalDialog(dialog, false);
    return result == 1 ? 1 : 2;
}
