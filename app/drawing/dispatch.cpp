/*
 * Paints one view into a port, choosing between several drawing paths. DRAW_Draw offers the paint
 * to the relief image, the engine of render type 11 and the path-based pass in that order, and the
 * first that takes it ends the call; otherwise DRAW_DrawQUICKDRAW draws background, grid or sheet,
 * layers, facets, dimensions and marks from back to front. The steps are reached through the
 * pointers in drawPass, each tested for null before its call. LAY_InitNeedPaint must run before
 * the layer loops, which read the paint state of each layer. The time of one pixel-port paint sets
 * bFlashDraw, which decides whether the next one flushes layer by layer.
 */
#include "drawing/dispatch.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <vector>

#include "drawing/background.h"
#include "drawing/clipline.h"
#include "drawing/drawwin.h"
#include "drawing/fastline.h"
#include "drawing/ghost.h"
#include "modelling/curvedraw.h"
#include "drawing/overlay.h"
#include "drawing/priority.h"
#include "drawing/axes.h"
#include "drawing/facetqd.h"
#include "drawing/grids.h"
#include "drawing/quartz.h"
#include "drawing/segclip.h"
#include "drawing/vectorsqd.h"
#include "model/layer.h"
#include "dimensions/cotdraw.h"
#include "exchange/relief.h"
#include "drawing/nodes.h"
#include "model/node.h"
#include "panels/grid.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "view/selection.h"
#include "viewpoints/pov.h"

// Entries not named here keep the defaults of DRAWPASS, so a new step needs a null test where it
// is called.
DRAWPASS drawPass = {.drawQuartz = DRAW_DrawQUARTZ, .grid = Draw_GridQUARTZ, .axes = DRAW_AxeQUARTZ,
                     .rayXLineLayer = Vector_RayXLineDrawLayer, .vectorLayer = Vector_DrawLayer,
                     .nodeLayer = Node_DrawLayer, .nodeNumbers = Node_DrawNodeNbrs,
                     .curveLayer = Curve_DrawLayer, .cotationLayer = Cotation_DrawLayer,
                     .cotationInvalidate = Cotation_InvalidateHandles,
                     .initPriority = DRAW_InitPriority, .facetPriority = Facet_DrawPriority,
                     .splineGhost = DRAW_SplineGhost, .reliefImage = ANA_DisplayImage};
uint8_t bPaperSpaceActive = 0;
uint8_t bMeshesShown = 0;
uint8_t bComputeAllDimHandles = 0;
uint8_t bGhost = 0, bGhostOnscreen = 0;
double nanoSecs0 = 0;

namespace {

// Bits of the viewpoint's dwFlags, tested in the wire pass.
constexpr uint32_t kShowVectors = 0x10, kShowCurves = 0x20;

// The steady clock never runs backwards, so a difference of two readings cannot be negative; the
// origin has no meaning by itself.
double upTimeNanoseconds() {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

bool needsPaint(const LAYER* l) { return l->iPaintState != 0; }

void drawDimensions(GrafPtr port, const std::vector<LAYER*>& layers, int flags, const MODELRECT* paintRect,
                    const MODELRECT* clientRect) {
    for (LAYER* l : layers) {
        // A layer outside the paint is still drawn when bComputeAllDimHandles asks for the handles
        // of all layers. A layer that is not wanted has its handles invalidated, while a wanted
        // one in a sketch paint is neither drawn nor invalidated.
        bool wanted = (needsPaint(l) || bComputeAllDimHandles) && LAY_Ok(l);
        if (wanted && !(flags & DRAWF_SKETCH)) {
            if (drawPass.cotationLayer) drawPass.cotationLayer(port, l, flags, paintRect, clientRect);
        } else if (!wanted && drawPass.cotationInvalidate) {
            drawPass.cotationInvalidate(l);
        }
    }
}

std::vector<LAYER*> layersByNumber() {
    // Sized for every slot first, then cut to the count actually written; the max keeps an empty
    // slot range from giving a negative size.
    std::vector<LAYER*> out(size_t(std::max(0, iLastLayer - iFirstLayer + 1)));
    out.resize(size_t(DRAW_LayersByNumber(out.data(), int(out.size()))));
    return out;
}

}  // namespace

// Selects by repeated search: each round takes the smallest iNum above the previous one, so slots
// numbered 7, 2, 5 come out as 2, 5, 7. Null slots are skipped. Because the comparison is strict,
// slots sharing a number yield just the first of them. At most capacity entries are written.
int DRAW_LayersByNumber(LAYER** out, int capacity) {
    int n = 0;
    long previous = LONG_MIN;
    while (n < capacity && pLayer) {
        LAYER* best = nullptr;
        for (int s = iFirstLayer; s <= iLastLayer; ++s) {
            LAYER* l = pLayer[s];
            if (l && l->iNum > previous && (!best || l->iNum < best->iNum)) best = l;
        }
        if (!best) break;
        out[n++] = best;
        previous = best->iNum;
    }
    return n;
}

void DRAW_DrawHorizon(const MODELRECT* clientRect) {
    if (!pCurPov || !(pCurPov->dwFlags & POV_HORIZON) || iLastShow == 1 || iLastShow == 6) return;
    RGBForeColor(&COLOR_LTGRAY);
    MyDraw_SetColorbyRGB(&COLOR_LTGRAY);
    if (iLastShow == 4) {
        // The circle of the farthest points, each side projected and cut by the view pyramid, then by the rectangle.
        const double R = 3.4028234663852886e38;
        NODE prev{};
        // Seven points 60 degrees apart give six sides; the point at k = 6 repeats the direction
        // of k = 0 and closes the figure.
        for (int k = 0; k <= 6; ++k) {
            double a = k * 60.0 * M_PI / 180.0;
            NODE p{float(std::sin(a) * R), float(std::cos(a) * R), 0, 0, 0, 0, {}};
            Model_GetScreenCoord(&p.x, nullptr, clientRect);
            if (k > 0) {
                // The clipper gets copies, so whatever it does to its ends, p stays intact as the
                // start of the next side.
                NODE from = prev, to = p;
                DRAW_DrawLocalVectorClipped(0, &from, &to, 0, clientRect);
            }
            prev = p;
        }
        return;
    }
    float origin[5] = {0, 0, 0, 0, 0};
    Model_GetScreenCoord(origin, nullptr, clientRect);
    // The projection of the model origin gives the height of a level line across the window. The
    // bottom edge is excluded: with top 0 and bottom 400, y = 399 is drawn and y = 400 is not.
    int y = int(origin[4]);
    if (y < clientRect->top || y >= clientRect->bottom) return;
    mydraw_moveto_xo = 0;
    mydraw_moveto_yo = y;
    MyDraw_LineTo(int16_t(clientRect->right), int16_t(y));
}

void DRAW_DrawQUICKDRAW(HWND window, GrafPtr port, const MODELRECT* paintRect, int flags,
                        const MODELRECT* clientRect) {
    const int render = pCurPov ? pCurPov->iRenderType : 0;
    const uint32_t povFlags = pCurPov ? pCurPov->dwFlags : 0;
    bMeshesShown = pCurPov && (pCurPov->wDisplayBits & POV_SHOWSURFACES) ? 1 : 0;
    // 1. Background: a printed page keeps the paper's white.
    if (!(flags & (DRAWF_SKETCH | DRAWF_PRINT))) DRAW_DrawBackGround(paintRect, port);
    // 2. Screen paint: overlays, paper sheet or grid and axes, horizon.
    if (flags & DRAWF_SCREEN) {
        // The background is already painted at this point; only what follows is skipped.
        if (bNoDisplay) return;
        OVERLAY_EraseOverlayOfWindow(window, 0);
        OVERLAY_EraseOverlayOfWindow(window, 1);
        if (bPaperSpaceActive) {
            if (drawPass.paperSheet) drawPass.paperSheet(port);
        } else {
            if (bGridVisible || bAxe2DVisible) {
                plat::Context* c = BeginPortContext(port);
                if (c) {
                    plat::SetAntialias(c, true);
                    if (bGridVisible && drawPass.grid) drawPass.grid(c, paintRect, clientRect);
                    if (bAxe2DVisible) {
                        if (!bGridVisible && iLastShow == 4) {
                            if (drawPass.planeTriad) drawPass.planeTriad(c);
                        } else if (drawPass.axes) {
                            drawPass.axes(c, clientRect);
                        }
                    }
                    plat::EndContext(c);
                }
            }
            DRAW_DrawHorizon(clientRect);
        }
    } else if (flags & DRAWF_SKETCH) {
        Shadow_DegradeRect(port, paintRect, pCurPov ? pCurPov->iBackColor : 0, 0);
    }
    // 3. Need-paint marks.
    LAY_InitNeedPaint(paintRect);
    // Ascending layer number is also the painting order, so higher numbers cover lower ones.
    std::vector<LAYER*> layers = layersByNumber();
    const bool dimsLast = povFlags & POV_DIMENSIONSLAST;
    // 4. Wire pass.
    if (render == 0 || render == 10 || (flags & DRAWF_SKETCH)) {
        // Render type 0 draws wires only, type 10 draws wires and then facets, and a sketch draws
        // wires whatever the type.
        for (LAYER* l : layers) {
            if (!LAY_Ok(l)) continue;
            if ((povFlags & kShowVectors) && match.bConstructionLines == 1 && drawPass.rayXLineLayer)
                drawPass.rayXLineLayer(port, l, flags, paintRect);
            // Vectors are drawn despite a cleared view flag while bFlag[0] is set with box style
            // 2; the same condition suppresses nodes and their numbers below.
            if (needsPaint(l) && ((povFlags & kShowVectors) || (bFlag[0] && iBoxStyle == 2)) && drawPass.vectorLayer)
                drawPass.vectorLayer(port, l, flags, paintRect);
            // Unless bNodesOfTheGroup is set, only the current layer shows nodes. The numbers do
            // not depend on POV_SHOWNODES, so they can appear without the nodes.
            bool nodesWanted = !(flags & DRAWF_SKETCH) && needsPaint(l) && (bNodesOfTheGroup || l == pLayerCur) &&
                               !(bFlag[0] && iBoxStyle == 2);
            if (nodesWanted && (povFlags & POV_SHOWNODES) && drawPass.nodeLayer)
                drawPass.nodeLayer(port, l, flags, paintRect);
            if (nodesWanted && bNodesNumbers && drawPass.nodeNumbers) drawPass.nodeNumbers(port, l, flags, paintRect);
            if (needsPaint(l) && (povFlags & kShowCurves)) {
                if (drawPass.curveLayer) drawPass.curveLayer(port, l, flags, clientRect);
                if (needsPaint(l) && !(flags & DRAWF_SKETCH) && bMeshesShown && drawPass.meshLayer)
                    drawPass.meshLayer(port, l, flags, clientRect);
            }
            if (!dimsLast) {
                if ((needsPaint(l) || bComputeAllDimHandles) && LAY_Ok(l)) {
                    if (!(flags & DRAWF_SKETCH) && drawPass.cotationLayer)
                        drawPass.cotationLayer(port, l, flags, paintRect, clientRect);
                } else if (drawPass.cotationInvalidate) {
                    drawPass.cotationInvalidate(l);
                }
            }
            // With bFlashDraw at 0 each finished layer is sent to the screen at once, so a slow
            // paint is seen to progress.
            if (!(flags & DRAWF_SKETCH) && bFlashDraw == 0) {
                OVERLAY_FlushOverlayOfWindow(window, 0);
                FlushPort(port);
            }
        }
    }
    // 5. Facet pass.
    if (render != 0 && render != 11 && !(flags & DRAWF_SKETCH)) {
        for (LAYER* l : layers) {
            // The bit is cleared before the call, so facetFlags runs once per layer for each time
            // the bit is set.
            if (l->wFlags & 0x80) {
                l->wFlags &= uint16_t(~0x80);
                if (drawPass.facetFlags) drawPass.facetFlags(l);
            }
        }
        // Facets are drawn from a priority order, which is prepared first when iNbPriority is 0. A
        // failure here or in the drawing itself leaves the function, so dimensions and end marks
        // are skipped as well.
        if (iNbPriority == 0) {
            if (!drawPass.initPriority || !drawPass.initPriority(window, port, flags, clientRect)) return;
        }
        if (!drawPass.facetPriority || !drawPass.facetPriority(port, paintRect, clientRect, flags)) return;
        // Drawn after the facets so that these do not cover them; with dimsLast the shared call
        // below does it instead.
        if (!dimsLast) drawDimensions(port, layers, flags, paintRect, clientRect);
    }
    // 6. Dimensions last.
    if (dimsLast) drawDimensions(port, layers, flags, paintRect, clientRect);
    // 7. End-of-paint marks.
    if (flags & DRAWF_SCREEN) {
        if (bGhost && bGhostOnscreen) bGhostOnscreen = 0;
        // Selection marks come after all layers and dimensions, so later drawing cannot hide them;
        // DRAWF_NOMARKS leaves them out together with the grid cursor and the reticule.
        if (!(flags & DRAWF_NOMARKS)) {
            if (bCursOnGrid && drawPass.gridCursor) drawPass.gridCursor(port);
            if (iSelCursorMode == 14 && drawPass.reticule) drawPass.reticule(0);
            Selection_Draw(-1);
        }
        if (bGhost && (i64nGhostMode & 0x800000) && drawPass.splineGhost) drawPass.splineGhost(port);
    }
}

void DRAW_Draw(HWND window, GrafPtr port, const MODELRECT* paintRect, int flags, const MODELRECT* clientRect) {
    if (bNoDisplay || !port || !paintRect || !clientRect) return;
    if (bDisplayImage && (flags & DRAWF_SCREEN) && drawPass.reliefImage && drawPass.reliefImage(port, clientRect))
        return;
    const int render = pCurPov ? pCurPov->iRenderType : 0;
    // An engine that answers false lets the paint go on to the paths below.
    if (render == 11 && drawPass.drawEngine && drawPass.drawEngine(window, port, paintRect, flags, clientRect)) return;
    if (bDrawWithQuartz || (pCurPov && (pCurPov->dwFlags & POV_QUARTZ))) {
        if (drawPass.drawQuartz) {
            drawPass.drawQuartz(window, port, paintRect, flags, clientRect);
            // On this path the selection is added here, since DRAW_DrawQUICKDRAW, which draws it
            // for the other path, is not run.
            if (!(flags & (DRAWF_NOSELECTION | DRAWF_PREVIEW | DRAWF_SKETCH)) && !bFlag[1]) Selection_Draw(-1);
            return;
        }
        // Without the path-based pass the pixel-port pass draws the view.
    }
    // MyDraw_InitMyLineto and MyDraw_free_mylineto bracket the drawing, so an early return added
    // between them would skip the release and the restoring of the previous port.
    bUseFastDraw = MyDraw_InitMyLineto(flags, port);
    double t0 = upTimeNanoseconds();
    GrafPtr previous = GetPort();
    SetPort(port);
    DRAW_DrawQUICKDRAW(window, port, paintRect, flags, clientRect);
    SetPort(previous);
    nanoSecs0 = upTimeNanoseconds() - t0;
    // The threshold is half a second: with bFlashMode 1, a paint of 600 ms gives 6e8 > 5e8 and
    // sets 0, one of 400 ms sets 1. The paint just finished used the old value.
    bFlashDraw = (bFlashMode == 1 && nanoSecs0 > 500000000.0) ? 0 : 1;
    MyDraw_free_mylineto(port);
    FlushPort(port);
}
