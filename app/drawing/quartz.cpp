/*
 * Paints a drawing window in one pass from back to front: background, grid and axes, horizon,
 * wireframe layers, ordered facets and dimensions. The steps share one context, pQuartzContext,
 * while some painters draw straight to the port and need that context ended first. Control
 * therefore alternates between ending and beginning contexts, and a step that follows a port
 * painter must make sure that one is open again. A stop by the user or a context that cannot be
 * begun abandons the rest of the pass with the context closed.
 */
#include "drawing/quartz.h"

#include <climits>
#include <vector>

#include "drawing/axes.h"
#include "drawing/background.h"
#include "drawing/drawwin.h"
#include "drawing/facetdraw.h"
#include "drawing/grids.h"
#include "drawing/overlay.h"
#include "drawing/priority.h"
#include "drawing/vectors.h"
#include "model/facetedge.h"
#include "model/layer.h"
#include "drawing/nodes.h"
#include "model/node.h"
#include "model/object.h"
#include "model/objsearch.h"
#include "modelling/curvedraw.h"
#include "panels/grid.h"
#include "panels/palette.h"
#include "shell/globals.h"
#include "view/projection.h"
#include "viewpoints/pov.h"
#include "windowing/sound.h"

// Null whenever no context is open. It must be cleared along with the ending of the context it
// names, or endContext would end that context twice.
plat::Context* pQuartzContext = nullptr;
// The painters of the wireframe stage are called through this table, and a null entry just skips
// its step.
QUARTZPASS quartzPass = {.nodeLayer = Node_DrawLayerQUARTZ, .nodeNumbers = Node_DrawNodeNbrsQUARTZ,
                         .curveLayer = Curve_DrawLayerQUARTZ};

namespace {

// Bits of the point of view's dwFlags.
constexpr uint32_t kShowVectors = 0x10, kShowCurves = 0x20, kClipToContour = 0x20000000;

plat::RectF rectF(const MODELRECT& r) {
    return plat::RectF{double(r.left), double(r.top), double(r.right), double(r.bottom)};
}

void endContext() {
    if (pQuartzContext) plat::EndContext(pQuartzContext);
    pQuartzContext = nullptr;
}

// Ends any context still open first, so that one at most is held. On failure it sounds, returns
// false and leaves pQuartzContext null. The drawing defaults are set here but no clip, which the
// caller has to set on the new context.
bool beginContext(GrafPtr port) {
    endContext();
    pQuartzContext = BeginPortContext(port);
    if (!pQuartzContext) {
        Sound(1);
        return false;
    }
    DRAW_DrawQUARTZInitContext(pQuartzContext);
    return true;
}

// The contour polygon of the layer's clipping object, when the view clips to it.
bool contour(LAYER* l, std::vector<plat::PointF>* out) {
    // The contour applies in render type 0 alone, and it takes at least three nodes to enclose an
    // area.
    if (!pCurPov || !(pCurPov->dwFlags & kClipToContour) || pCurPov->iRenderType != 0 || !l) return false;
    const OBJECT* o = Object_GetSpecialObjectOfLayer(l, 12);
    if (!o || o->iNbNode <= 2 || !o->pNodeList) return false;
    out->clear();
    for (int i = 0; i < o->iNbNode; ++i) {
        int n = o->pNodeList[i];
        // One node number out of range gives up the whole contour, so the layer is drawn unclipped
        // rather than clipped to part of a polygon. The points gathered so far stay in out, which
        // callers ignore on false.
        if (n < 0 || n >= l->iNbNode) return false;
        out->push_back({l->pNode[n].xs, l->pNode[n].ys});
    }
    return true;
}

// Reads pts[0] without a test, so the list must not be empty; contour returns true with three
// points or more.
void clipToPolygon(plat::Context* c, const std::vector<plat::PointF>& pts) {
    plat::BeginPath(c);
    plat::MoveTo(c, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) plat::LineTo(c, pts[i].x, pts[i].y);
    plat::ClosePath(c);
    plat::ClipToPath(c);
}

// Makes room for each slot of the layer range, then shrinks to the number DRAW_LayersByNumber
// returns. The lower bound of 0 keeps an empty range from turning into a huge unsigned size.
std::vector<LAYER*> layersByNumber() {
    std::vector<LAYER*> out(size_t(std::max(0, iLastLayer - iFirstLayer + 1)));
    out.resize(size_t(DRAW_LayersByNumber(out.data(), int(out.size()))));
    return out;
}

// The dimensions of the layers, drawn through the port while no context is open, or their handles invalidated.
// False when the user asked to stop.
bool dimensions(GrafPtr port, const std::vector<LAYER*>& layers, int flags, const MODELRECT* updateRect,
                const MODELRECT* view, bool reopen) {
    for (LAYER* l : layers) {
        bool inScope = LAY_Ok(l);
        bool wanted = inScope && (l->iPaintState != 0 || bComputeAllDimHandles);
        if (!wanted) {
            if (drawPass.cotationInvalidate) drawPass.cotationInvalidate(l);
            continue;
        }
        // A sketch leaves the dimensions out before the context is touched, so the context stays
        // as it was.
        if (flags & DRAWF_SKETCH) continue;
        endContext();
        if (UTIL_DidWeStop()) return false;
        if (drawPass.cotationLayer) drawPass.cotationLayer(port, l, flags, updateRect, view);
        // False also comes back when no new context can be had. In both cases of false the context
        // is already closed.
        if (reopen && !beginContext(port)) return false;
    }
    return true;
}

void horizon(plat::Context* c, const MODELRECT* view) {
    if (!pCurPov || !(pCurPov->dwFlags & POV_HORIZON)) return;
    plat::SetStrokeColour(c, {0.75, 0.75, 0.75, 1});
    if (iLastShow == 1 || iLastShow == 6) return;
    plat::BeginPath(c);
    if (iLastShow == 4) {
        Mapping_DrawACircularHorizonQUARTZ(c, 60, view);
    } else {
        // The line is level, at the height read from o[4] once Model_GetScreenCoord has worked on
        // the zeroed array.
        float o[5] = {0, 0, 0, 0, 0};
        Model_GetScreenCoord(o, nullptr, view);
        plat::MoveTo(c, 0, o[4]);
        plat::LineTo(c, view->right, o[4]);
    }
    plat::StrokePath(c);
}

}  // namespace

// These settings belong to a context and go with it, so each newly begun context has to pass
// through here before it is drawn in.
void DRAW_DrawQUARTZInitContext(plat::Context* c) {
    plat::SetAntialias(c, true);
    plat::SetLineJoin(c, plat::LineJoin::Round);
    plat::SetLineCap(c, plat::LineCap::Round);
    plat::SetLineWidth(c, 0.75);
    plat::SetFont(c, "Helvetica", 12);
}

// Returns the context to go on drawing with, which may differ from c or be null when a new one
// could not be begun. The caller must replace its own pointer by the result, since c may have been
// ended.
plat::Context* DRAW_DrawBackGroundQuartz(const MODELRECT* rect, plat::Context* c, GrafPtr port) {
    if (!pCurPov || !rect) return c;
    const RGBColor a = PALETTEINDEX(pCurPov->iBackColor);
    switch (pCurPov->iBackType) {
    case 0:
        plat::SetFillColour(c, ColourOfRGB(a));
        plat::FillRect(c, rectF(*rect));
        return c;
    case 1: {
        const RGBColor b = PALETTEINDEX(pCurPov->iBackColorB);
        // The sums are made in int, so two full components do not overflow: 65535 + 65535 halves
        // back to 65535.
        const RGBColor mid{uint16_t((a.red + b.red) / 2), uint16_t((a.green + b.green) / 2),
                           uint16_t((a.blue + b.blue) / 2)};
        const double top = rect->top, bottom = rect->bottom, h = bottom - top;
        // The middle colour sits iBackPercent of the height above the bottom: from top 0 to bottom
        // 400, 25 percent puts it at 300. At 0 percent the lower band is empty and at 100 the
        // upper one, and the tests below skip an empty band.
        const double stop = top + h * (1.0 - pCurPov->iBackPercent / 100.0);
        plat::RectF upper{double(rect->left), top, double(rect->right), stop};
        plat::RectF lower{double(rect->left), stop, double(rect->right), bottom};
        if (stop > top)
            plat::FillLinearGradient(c, upper, {0, top}, ColourOfRGB(a), {0, stop}, ColourOfRGB(mid));
        if (bottom > stop)
            plat::FillLinearGradient(c, lower, {0, stop}, ColourOfRGB(mid), {0, bottom}, ColourOfRGB(b));
        return c;
    }
    default:
        if (pCurPov->iBackType > 5) return c;
        // Sky and ground ramps, brush and picture: the pixel-port painter, with this context closed meanwhile.
        plat::EndContext(c);
        // When c is the shared context, the pointer is cleared at once, so that a later endContext
        // does not end it again.
        if (c == pQuartzContext) pQuartzContext = nullptr;
        DRAW_DrawBackGround(rect, port);
        plat::Context* again = BeginPortContext(port);
        // The clip and the drawing defaults went with the old context and are set anew.
        if (again) {
            DRAW_DrawQUARTZInitContext(again);
            plat::ClipToRect(again, rectF(*rect));
        }
        return again;
    }
}

void LAY_ClipToObjQUARTZ(plat::Context* c, LAYER* l) {
    std::vector<plat::PointF> pts;
    if (c && contour(l, &pts)) clipToPolygon(c, pts);
}

// Clips to the same contour with y mirrored over the given height: with height 600, a point at y
// 100 goes to 500.
void LAY_ClipToObjForDimQUARTZ(plat::Context* c, LAYER* l, float height) {
    std::vector<plat::PointF> pts;
    if (!c || !contour(l, &pts)) return;
    for (plat::PointF& p : pts) p.y = height - p.y;
    clipToPolygon(c, pts);
}

void DRAW_DrawQUARTZ(HWND window, GrafPtr port, const MODELRECT* updateRect, int flags, const MODELRECT* view) {
    // 1. A context left over from a stopped pass.
    endContext();
    bMeshesShown = pCurPov && (pCurPov->wDisplayBits & POV_SHOWSURFACES) ? 1 : 0;
    if (!port || !updateRect || !view) return;
    const plat::RectF clip = rectF(*updateRect);
    const int render = pCurPov ? pCurPov->iRenderType : 0;
    const uint32_t povFlags = pCurPov ? pCurPov->dwFlags : 0;
    // 3. Background: a printed page keeps the paper's white.
    if (!(flags & DRAWF_PRINT)) {
        if (!beginContext(port)) return;
        plat::ClipToRect(pQuartzContext, clip);
        // The result is stored back because the background painter may have put another context,
        // or null, in place of the one passed.
        pQuartzContext = DRAW_DrawBackGroundQuartz(updateRect, pQuartzContext, port);
        endContext();
    }
    // 4, 5. Overlays and the paper sheet.
    OVERLAY_EraseOverlayOfWindow(window, 0);
    OVERLAY_EraseOverlayOfWindow(window, 1);
    if ((flags & DRAWF_SCREEN) && bPaperSpaceActive && drawPass.paperSheet) drawPass.paperSheet(port);
    // 6.
    if (bNoDisplay == 1) return;
    // 7.
    if (!beginContext(port)) return;
    // 8. Grid and axes.
    if ((flags & DRAWF_SCREEN) && !bPaperSpaceActive) {
        if (bGridVisible == 1) Draw_GridQUARTZ(pQuartzContext, updateRect, view);
        if (bAxe2DVisible == 1) {
            if (bGridVisible != 1 && iLastShow == 4) {
                if (drawPass.planeTriad) drawPass.planeTriad(pQuartzContext);
            } else {
                DRAW_AxeQUARTZ(pQuartzContext, view);
            }
        }
    }
    // 9. Horizon.
    horizon(pQuartzContext, view);
    // 10.
    LAY_InitNeedPaint(updateRect);
    const std::vector<LAYER*> layers = layersByNumber();
    // Without this flag each stage draws the dimensions itself, so render type 10, which runs both
    // stages, draws them again after its facets. With it they wait until everything else is
    // painted.
    const bool dimsLast = povFlags & POV_DIMENSIONSLAST;
    // 11. Wireframe stage.
    if (render == 0 || render == 10 || (flags & DRAWF_SKETCH)) {
        for (LAYER* l : layers) {
            if (LAY_Ok(l)) {
                plat::Context* c = pQuartzContext;
                // Set inside the loop, since the dimensions of the layer before may have led to a
                // new context without a clip.
                plat::ClipToRect(c, clip);
                LAY_ClipToObjQUARTZ(c, l);
                if ((povFlags & kShowVectors) && match.bConstructionLines == 1)
                    Vector_RayXLineDrawLayerQUARTZ(c, l, flags, updateRect);
                // In this box style the vector painter runs even with vectors switched off, and
                // nodes and their numbers are left out.
                const bool boxOnly = bFlag[0] == 1 && iBoxStyle == 2;
                // Nodes show for the current layer alone, unless those of the whole group are
                // asked for.
                const bool nodes = !(flags & DRAWF_SKETCH) && (bNodesOfTheGroup == 1 || l == pLayerCur) && !boxOnly;
                if (l->iPaintState && ((povFlags & kShowVectors) || boxOnly))
                    Vector_DrawLayerQUARTZ(c, l, flags, updateRect);
                if (l->iPaintState && nodes && (povFlags & POV_SHOWNODES) && quartzPass.nodeLayer)
                    quartzPass.nodeLayer(c, l, flags, updateRect);
                if (l->iPaintState && nodes && bNodesNumbers == 1 && quartzPass.nodeNumbers)
                    quartzPass.nodeNumbers(c, l, flags, updateRect);
                if (l->iPaintState && (povFlags & kShowCurves) && quartzPass.curveLayer)
                    quartzPass.curveLayer(c, l, flags, view);
                if (l->iPaintState && !(flags & DRAWF_SKETCH) && bMeshesShown && quartzPass.meshLayer)
                    quartzPass.meshLayer(c, l, flags, view);
            }
            if (!dimsLast && !dimensions(port, {l}, flags, updateRect, view, true)) return endContext();
            // The next layer draws through pQuartzContext without testing it, so a context must be
            // open before the loop goes round.
            if (!pQuartzContext && !beginContext(port)) return;
        }
    }
    // 12. Facet stage.
    if (render != 0 && render != 11 && !(flags & DRAWF_SKETCH)) {
        for (int s = iFirstLayer; pLayer && s <= iLastLayer; ++s) {
            LAYER* l = pLayer[s];
            if (l && (l->wFlags & LAYER_FACETSCHANGED)) {
                // The mark is cleared as the two facet flags are worked out again, so later
                // redraws skip this until the facets change once more.
                l->wFlags &= uint16_t(~LAYER_FACETSCHANGED);
                Facet_SetLayerVirtualFlag(l);
                Facet_SetLayerMultipleFlag(l);
            }
        }
        // A list already filled is used again. A new one is made for the whole view, not just the
        // update rectangle, so that it also serves redraws of other parts.
        if (iNbPriority == 0) {
            if (!drawPass.initPriority || !drawPass.initPriority(window, port, flags, view)) return endContext();
        }
        if (!pQuartzContext && !beginContext(port)) return;
        if (!Facet_DrawPriorityQUARTZ(pQuartzContext, updateRect, view)) return endContext();
        if (!dimsLast && !dimensions(port, layers, flags, updateRect, view, true)) return endContext();
    }
    // 14. Dimensions on top.
    if (dimsLast) {
        endContext();
        // Nothing is drawn in a context after this, so none is reopened between layers, and a stop
        // can return directly with the context already closed.
        if (!dimensions(port, layers, flags, updateRect, view, false)) return;
    }
    // 15.
    endContext();
}
